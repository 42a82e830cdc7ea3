// Stored folder references: the folders the operator chose are kept in their owners' records as tFolderFSSpec and,
// in addition, as the file system's alias under the user-defaults key "AliasHandle N", so that they are found again
// after a restart even when moved or renamed. Also the Finder alias files the station writes for its helper
// applications and for the customer database, and the e-mail addresses linked to a picture.
//
// Stored aliases and the files they name come from outside the program: resolving one never mounts a volume or asks
// the operator, and a file named by a picture's alias is read only when it is a regular file inside the station's
// folder tree.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/aliases/Aliases.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Alias ids of the stored folders.
enum : SInt16 {
    kUploadFolderAliasID = 4500,
    kPrintToFileFolderAliasID = 4501,
    kMainImagesFolderAliasID = 4505,
    kPrintServerFolderAliasID = 4506,
    kSpecialImagesFolderAliasID = 4509,
    kLogFolderAliasID = 4515,
    kCustomerCDFolderAliasID = 4526,
    kCDBurnFolderAliasID = 4527,
    kBackupFolderAliasBase = 4550,
    kFlashCustomerFolderAliasID = 4556,
    kFlashWriteFolderAliasID = 4557,
    kMasterServerFolderAliasID = 4558,
};
// The alias id of backup folder n: 4550 + n for 2 to 5, 4551 for any other number.
SInt16 BackupFolderAliasID(SInt16 backupNumber);

// Volume and directory of an unset reference.
constexpr SInt16 kUnsetFolderValue = -9999;

std::string AliasHandleKey(SInt16 aliasID);

// The stored form of a reference inside its owner's value (little-endian): volume, directory, the 64 name bytes
// raw, the shown name, alias id, the two flags, the label, the 222 reserved bytes raw.
void WriteFolderFSSpecTo(CStream_AC& stream, const tFolderFSSpec& folder);
void ReadFolderFSSpecFrom(CStream_AC& stream, tFolderFSSpec& folder);

// Saving: the alias of the item, stored at once under its key. A failed alias shows "SaveFSSpecAsAliasHandle
// FAILED???" and keeps the alias stored before.
void SaveFSSpecAsAliasHandle(const FSRef& item, SInt16 aliasID);
void SaveFSSpecAsAliasHandle(const FSSpec& item, SInt16 aliasID);
void SaveFSSpecAsAliasHandle(const tFolderFSSpec& folder);
// A new handle with the stored bytes (the caller's), or null.
Handle ReadAliasHandle(SInt16 aliasID);

// Resolving: writes the found volume, directory and name into the first 70 bytes (shown name, flags and label
// stay); false, the reference untouched, when no alias is stored or it does not resolve.
bool validateIfAliasHandle(tFolderFSSpec& folder);
bool validateIfAliasHandle(FSSpec& spec, SInt16 aliasID);
// The server name recorded in the stored alias (up to 63 characters); -1 without one.
OSErr getServerNameFromAliasHandleID(SInt16 aliasID, StringPtr serverName);
// 0, or -1 without an alias.
OSErr getAliasInfo(AliasHandle alias, StringPtr serverName, StringPtr volumeName, StringPtr targetName);
// The file's creator, '????' when it cannot be read.
OSType getCreatorTypeFromFSSpec(const FSSpec& file);

// Finder alias files
enum : SInt16 { kImageEditorFolder = 1, kBackupApplicationFolder = 2, kCameraApplicationFolder = 3 };
// The helper folders of the station's folder tree, installed by the station's start-up (none installed: no folder,
// reported as a read of an empty slot).
void SetHelperFolderReader(std::function<std::optional<FSSpec>(SInt16 folderKind)> reader);
// The helper folder of that kind, as the installed reader answers it.
std::optional<FSSpec> HelperFolder(SInt16 folderKind);
// Writes "<target name> alias" into the helper folder; false when a file of that name exists (it is left alone) or
// any step fails (nothing half-made is left).
bool writeAliasFile(const FSSpec& target, SInt16 folderKind);
// Writes "Database File Alias" into the folder, replacing an older one.
bool writeAliasFileForDatabase(const FSSpec& target, const FSSpec& folder);
// The Finder alias file itself: type 'adrp', the alias bit, the alias as resource 'alis' 0 named after the file.
bool WriteFinderAliasFile(const FSSpec& target, const FSSpec& aliasFile, OSType creator);

// E-mail addresses linked to a picture
constexpr SInt16 kPictureEmailAliasID = 1000; // 'Pref' 1000 of the picture's resource fork
constexpr size_t kEmailBufferSize = 1000;
// Hands the customer e-mail loader (Buffer2EmailStruct) the buffer read; installed by the station's start-up.
void SetEmailBufferLoader(std::function<void(const char* buffer, size_t size)> loader);
// Reads the picture's alias 'Pref' 1000, resolves it without mounting, and hands the first 1000 bytes of the file
// it names (the rest of the buffer zero) to the loader; only a regular file inside the station's folder tree is
// read. False when any step fails; callers do not use the answer.
bool checkIfFileIsAlreadSaved(const FSSpec& picture);
