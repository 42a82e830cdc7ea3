// Files and folders over the catalog: item counts, existence tests (aware of long Unicode names), finding a
// sub-folder or a stored folder again after it was moved or remounted, creating files and folders, the default
// folders made at start-up, and the small catalog helpers.
//
// A folder is named two ways: a standard file specification (volume, parent folder ID, name) or a folder reference
// (volume, the folder's own ID in the parent field, the folder's name). Each function says which it takes.
// Counts and indexes are 16-bit, as the callers store them: a folder of more than 32,767 items is beyond them.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include "platform/macapp/CStr255_AC.h"

#include <cstddef>

class TView;

#pragma pack(push, 2)

// A stored folder: its standard file specification followed by the name of its volume.
struct tmyFSSpec {
    FSSpec spec;
    Str31 volumeName;
};

#pragma pack(pop)

static_assert(sizeof(tmyFSSpec) == 102 && offsetof(tmyFSSpec, volumeName) == 70);

// Mac OS Roman upper-casing: letters to capitals with their accents kept, or to the plain capital letters.
void myUpperString(StringPtr text);
void myUppercaseStripDiacritics(StringPtr text);

// Counting (0 when the folder cannot be read)
SInt16 GetNumberOfFilesInDirectory(SInt16 vRefNum, SInt32 dirID);
SInt16 GetNumberOfFilesInDirectory(const FSSpec& folderRef);
SInt16 GetSpecialNumberOfFiles(SInt16 vRefNum, SInt32 dirID);
SInt16 GetNumberOfFilesOnly(SInt16 vRefNum, SInt32 dirID);
SInt16 GetNumberOfFolders(SInt16 vRefNum, SInt32 dirID);
OSErr myGetTotalItemsInDirectory(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt16& total, SInt16& files,
                                 SInt16& visibleFiles, SInt16& folders);

// Existence tests
Boolean IsExistingFileNew(const FSSpec& spec);
Boolean IsExistingFSSpecLow(const FSSpec& spec);
Boolean IsExistingFile(const FSSpec& spec);
Boolean IsExistingDirectory(const FSSpec& spec);
Boolean IsExistingDirectory(SInt16 vRefNum, SInt32 dirID);
Boolean IsExistingDirectoryLow(SInt16 vRefNum, SInt32 dirID);
Boolean IsExistingTemplateFile(FSSpec& spec);
Boolean IsExistingNodeFile(FSSpec& spec);
Boolean IsExistingTemplateFile2(FSSpec& spec);

// Long names and files
OSErr GetValidFileFSSpec(const CStr255_AC& longName, FSSpec& spec, Boolean create, Boolean returnSpec);
OSErr createNewFile(FSSpec& spec);
Boolean getXFileInfoStuff(const FSSpec& spec, CInfoPBRec& pb);
OSErr myFSClose(SInt16* refNum);
OSErr SetFolderInfoString(SInt16 vRefNum, SInt32 dirID, ConstStr255Param itemName, ConstStr255Param comment);

// Folders
SInt32 GetFolderDirID(const FSSpec& spec);
OSErr GetFolderFSSpec(SInt16 vRefNum, SInt32 dirID, FSSpec* spec);
SInt32 GetParIDFromDirID(FSSpec& folderRef);
void getFolderName(const FSSpec& folderRef, StringPtr name);
CStr255_AC getFolderName(const FSSpec& folderRef);
SInt32 FindFolderParID(const FSSpec& folderRef, ConstStr255Param name);
// Upper-cases `name` in place (callers see it changed, as they always have).
SInt32 findFolder(const FSSpec& folderRef, StringPtr name);
OSErr createNewFolder(ConstStr255Param name, SInt16 vRefNum, SInt32 dirID, FSSpec* folderRef);
OSErr createNewFolder2(ConstStr255Param name, SInt16 vRefNum, SInt32 dirID, FSSpec* spec);
Boolean AttemptToFindFolder(SInt16 storedVRefNum, SInt32& dirID, tmyFSSpec& stored, SInt16& foundVRefNum);
Boolean AttemptToCreateDefaultFolder(Boolean create, SInt16& vRefNum, SInt32& dirID, tmyFSSpec* stored,
                                     ConstStr255Param defaultName, ConstStr255Param description, TView* splash);
Boolean selectedAValidFolder(const FSSpec& mainImagesFolder, ConstStr255Param chosenName, Boolean show);
OSErr addFoldersToPopup(const FSSpec& folderRef, SInt16 menuID);

// Catalog helpers
Boolean IsFolder(const CInfoPBRec& pb);
Boolean IsFile(const CInfoPBRec& pb);
Boolean IsVisible(const CInfoPBRec& pb);
OSErr myPBGetCatInfoSyncName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, CInfoPBRec* pb);
OSErr myPBGetCatInfoSyncIndex(SInt16 vRefNum, SInt32 dirID, SInt16 index, StringPtr name, CInfoPBRec* pb);
// The catalog record of the folder dirID itself, its name written to `name` (which may be null); the catalog's result.
OSErr readFolderItself(SInt16 vRefNum, SInt32 dirID, StringPtr name, CInfoPBRec* pb);
Boolean compareFSSpec(const FSSpec& a, const FSSpec& b);
