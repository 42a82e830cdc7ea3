// File operations of the Foundation's file manager as the print center uses them: folders, the deep listing of a
// folder as relative paths, moves that never replace an existing item, removal, attributes, and the user's Trash
// (the freedesktop.org Trash of platform/posix/FreedesktopTrash.h, the same one the File Manager's Trash folder
// is). Paths are POSIX paths (UTF-8 on disk).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace cocoa {

struct NSFileAttributes {
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    UInt64 size = 0;
    // Seconds since 1970-01-01 UTC, to the nanosecond.
    double modificationDate = 0;
    // When the item's status (its permissions, owner, links) last changed, same count.
    double statusChangeDate = 0;
    // When the item was made (its birth time), same count; 0 when the file system does not keep it.
    double creationDate = 0;
    unsigned posixPermissions = 0;
    // Which file this is: the same device and inode number is the same file, whatever its name is now.
    UInt64 device = 0;
    UInt64 inode = 0;

    bool operator==(const NSFileAttributes&) const = default;
};

// The attributes of a stat or fstat answer (the birth time is left 0: only a path lookup gives it).
NSFileAttributes FileAttributesFromStat(const struct ::stat& st);

class NSFileManager {
public:
    static NSFileManager& defaultManager();

    // Looking
    // Whether something exists at the path (links followed); isDirectory tells whether it is a folder.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    bool isReadableFileAtPath(const std::string& path) const;
    // Whether this process may create and remove items in the folder (or write the file) at the path.
    bool isWritableFileAtPath(const std::string& path) const;
    // The absolute path of an existing item with every symbolic link followed; empty when it cannot be resolved.
    std::string resolvedPathOfItemAtPath(const std::string& path) const;
    // The item's attributes, following a symbolic link when traverseLink is set; nothing when it cannot be read.
    std::optional<NSFileAttributes> attributesOfItemAtPath(const std::string& path, bool traverseLink) const;
    // Every entry below the folder, each as a path relative to it ("a", "a/b", ...), folders before what they
    // hold, names of one folder in byte order; links are listed, not followed. Empty when the folder cannot be read.
    std::vector<std::string> subpathsAtPath(const std::string& path) const;

    // Changing. Each answers false on failure and leaves a short reason in `error` when one is given.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, std::string* error = nullptr);
    // Sets the item's permission bits (the NSFilePosixPermissions attribute); a link is followed.
    bool setPosixPermissionsOfItemAtPath(const std::string& path, unsigned permissions, std::string* error = nullptr);
    // Moves (renames) an item; fails when something already exists at the destination, which is never replaced.
    // Across file systems a file or folder is copied and the original then removed.
    bool moveItemAtPath(const std::string& source, const std::string& destination, std::string* error = nullptr);
    // Removes a file, link or whole folder.
    bool removeItemAtPath(const std::string& path, std::string* error = nullptr);
    // Removes a folder only while it is empty (rmdir): something put into it meanwhile makes this fail, and stays.
    bool removeEmptyDirectoryAtPath(const std::string& path, std::string* error = nullptr);

    // The Trash
    // The files folder of the user's Trash, made (mode 0700, as the freedesktop.org Trash rules ask) when it is
    // missing; nothing, with the reason in `error`, when it cannot be found or made.
    std::optional<std::string> userTrashFolder(std::string* error = nullptr) const;
    // Moves the item into the Trash under `nameInTrash` with its restore record (info/<name>.trashinfo holding
    // the original path and the deletion time), the record first; fails when the Trash holds that name already or
    // the record cannot be written, and then nothing is moved.
    bool trashItemAtPath(const std::string& path, const std::string& nameInTrash, std::string* error = nullptr);
};

// The Trash folder to use in place of the user's (tests); empty restores the user's. It is the Trash module's one
// override (posix::SetTrashFolder), so the File Manager's Trash follows it too.
void SetUserTrashFolder(const std::filesystem::path& trashFolder);

} // namespace cocoa
