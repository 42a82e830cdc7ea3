// Emptying folders, removing single files, hiding and showing files, moving files between folders and to the
// Trash, and clearing away empty folders. Each walk reads the folder's item count, walks the items by index,
// decides per item by its folder bit, its invisible flag and its name, unlocks and deletes (or moves) it, and
// reports each failing platform call through the file-system message as it happens; a locked or write-protected
// volume ends the walk. The result is the last platform result.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

class TFile;

// The alert that asks before the files of a folder on the program's own volumes are deleted; item 1 cancels.
constexpr SInt16 kConfirmDeleteOnProgramVolumeAlert = 1061;

OSErr myFSpDelete(const FSSpec& spec);
OSErr specialDeleteAllFilesInFolder(const FSSpec& folderRef);
OSErr deleteAllFilesInSubFolders(const FSSpec& folderRef);
OSErr deleteAllValidImageFilesInFolder(const FSSpec& folderRef);
OSErr deleteAllFilesInFolder(const FSSpec& folderRef);
OSErr deleteAllVisAndInvisFilesInFolder(const FSSpec& folderRef);
// Deletes the visible files of the picture `spec` names in its folder: the file of that name and the files that
// add an extension to it ("IMG_1" takes "IMG_1.jpg" and "IMG_1.TIF", not "IMG_10.jpg"), letters compared without
// regard to case or accents.
OSErr deleteFileInFolder(const FSSpec& spec);
Boolean findFileInFolder(FSSpec& spec);
Boolean myFSSpecIsTempFSSpec(const FInfo& info);
OSErr myFSShowHideFile(const FSSpec* spec, Boolean show);
OSErr myTFileMoveFile(TFile* file, SInt32 dirID);
OSErr myTFileMoveFile(TFile* file, SInt16 vRefNum, SInt32 dirID);
OSErr moveFileToTrash(const FSSpec& spec);
OSErr moveAllFilesInFoldertoDestFolder(const FSSpec& sourceFolderRef, const FSSpec& destinationFolderRef);
OSErr DeleteFolderIfEmpty(const FSSpec& folderRef);
OSErr DeleteFolderAndContents(const FSSpec& folderRef);
OSErr DeleteEmptyFoldersInFolder(const FSSpec& folderRef);
