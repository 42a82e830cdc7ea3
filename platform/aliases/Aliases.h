// The Alias Manager: a record that names a file or folder so that it is found again after it moved or was renamed,
// kept as opaque bytes in a handle (and, by its owners, in a settings value or an alias file's 'alis' resource).
//
// An alias is data. Resolving one looks only at what is mounted now: by the stored path, then by the volume's
// identity or name and the names below its root, then by the item's own identity (a folder's ID, which follows a
// moved or renamed folder; a file's inode inside its parent folder, which follows a renamed file). It never mounts
// a volume, asks the operator or opens the item. The record's bytes are little-endian, written through the
// framework's streams.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using AliasHandle = Handle;

// Which name GetAliasInfo answers.
using AliasInfoType = SInt16;
enum : AliasInfoType {
    asiZoneName = -3,   // the network zone (always empty here)
    asiServerName = -2, // the file server of a network volume, else empty
    asiVolumeName = -1,
    asiAliasName = 0, // the target's own name
    asiParentName = 1 // 1: the target's folder, 2: that folder's folder, …
};

// Resolution flags; resolution never mounts and never shows anything, whatever is asked.
enum : UInt32 {
    kResolveAliasFileNoUI = 0x00000001,
    kResolveAliasTryFileIDFirst = 0x00000002,
};

// Creating. Only absolute aliases (fromFile null); paramErr for a relative one or a null result, fnfErr for a
// target that does not exist.
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias);
OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* alias);

// Resolving. wasChanged is set when the item was found elsewhere than at its stored path (the handle is not
// updated). paramErr for a handle that holds no alias, nsvErr when the item's volume is not mounted, fnfErr when
// the item is gone.
OSErr FSResolveAliasWithMountFlags(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged,
                                   UInt32 mountFlags);
OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged);
OSErr ResolveAlias(const FSSpec* fromFile, AliasHandle alias, FSSpec* target, Boolean* wasChanged);

// One name recorded in the alias (Mac OS Roman, up to 63 characters); an index past the folders recorded answers
// an empty name. paramErr for a handle that holds no alias.
OSErr GetAliasInfo(AliasHandle alias, AliasInfoType index, Str63 theString);
Size GetAliasSize(AliasHandle alias);

// Finder alias files: a file with the alias bit in its Finder flags and the alias as its resource 'alis' 0. When
// the item is one, the FSSpec is replaced by its target (following up to 10 alias files when
// resolveAliasChains is set); wasAliased tells whether it was one. The target is resolved as above.
OSErr ResolveAliasFile(FSSpec* theSpec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased);

enum : OSType {
    kAliasResourceType = FOUR_CHAR_CODE("alis"),
    kAliasFileType = FOUR_CHAR_CODE("adrp"), // the file type of an alias of a file of an application
};

namespace aliases {

// What an alias holds, for tests and for the layer's own code.
struct AliasRecord {
    bool isFolder = false;
    std::string path;                    // UTF-8, absolute, symbolic links resolved
    std::string volumeName;              // Mac OS Roman
    std::string volumeIdentity;          // the file system's UUID where it has one
    std::string serverName;              // Mac OS Roman; empty unless on a network volume
    std::vector<std::string> components; // UTF-8 names below the volume's root, the target's last
    SInt16 vRefNum = 0;
    SInt32 folderID = 0; // a folder's own ID, a file's parent's
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

std::vector<UInt8> EncodeAlias(const AliasRecord& record);
// Nothing for bytes that are no alias record (short, another signature, counts or lengths out of bounds).
std::optional<AliasRecord> DecodeAlias(const UInt8* bytes, size_t length);

} // namespace aliases
