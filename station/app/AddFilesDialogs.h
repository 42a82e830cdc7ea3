// The navigation dialogs with which the operator adds pictures to the input list: files or folders, or one folder
// with its sub-folders. The station's start-up installs them for the input handlers (station/input/
// InputHandlerHooks.h), which cannot reach the shell's dialogs themselves.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/navigation/Navigation.h"

// Files or folders, opening in `start` (its volume and directory ID); true with the selection when confirmed.
bool myChooseFilesOrFolders(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection);
// One folder, opening in `start`; true with the folder's volume and own directory ID when confirmed.
bool myChooseFolderFrom(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID);
