// What the panels with stored folders share: the folder's own file reference, the choice of another folder through
// the shell's chooser, and the text that names a stored folder (its name, "<Root>" for a volume, or why there is
// none).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

// The first 70 bytes of the stored folder.
FSSpec FileReferenceOf(const tFolderFSSpec& folder);
// Asks the shell's chooser for a folder, starting in the stored one. When a folder is chosen and its file
// reference can be made, `folder` takes it and its volume's name and the answer is true; otherwise `folder` is left
// as it was.
bool ChooseStoredFolder(tFolderFSSpec& folder, SInt16 prompt);
// The folder's directory id, or -9999 when it cannot be found.
SInt32 StoredFolderDirectory(const tFolderFSSpec& folder);
// "No directory selected" for an unset folder, "[Can not find directory]" for one that cannot be found, else the
// folder's name as the catalog has it now ("<Root>" for a volume's root); `volumeName` takes the volume's name as it
// is now when the folder is found.
CStr255_AC StoredFolderText(const tFolderFSSpec& folder, CStr255_AC* volumeName);
