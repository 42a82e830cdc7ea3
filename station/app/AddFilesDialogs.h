// The navigation dialogs with which the operator adds pictures to the input list (files or folders, or one folder
// with its sub-folders) and names the copy of a picture saved under a new name. The station's start-up installs them
// for the input handlers (station/input/InputHandlerHooks.h, ImageCopyCalls.h), which cannot reach the shell's
// dialogs themselves.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/navigation/Navigation.h"

// Files or folders, opening in `start` (its volume and directory ID); true with the selection when confirmed.
bool myChooseFilesOrFolders(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection);
// One folder, opening in `start`; true with the folder's volume and own directory ID when confirmed.
bool myChooseFolderFrom(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID);
// The save dialog of a picture's Save As, opening in `start`: the name proposed ends in `extension` (the save-as
// pop-up's first item), and the type chosen in the pop-up becomes the current save-as type. True with the file to
// write when confirmed.
bool mySaveImageCopyAs(const FSSpec& start, SInt16 prompt, const CStr255_AC& extension, FSSpec& chosen);
