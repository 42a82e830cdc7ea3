// The user's Trash laid out as freedesktop.org's Trash convention says, the one both the file manager
// (NSFileManager) and the File Manager's Trash folder use: a folder holding files/ (the trashed items) and info/
// (a restore record <name>.trashinfo per item with its original path and the deletion time). The record is made
// first, exclusively, so that it reserves the name; an item is never in files/ without its record.
#pragma once

#include "platform/posix/FileError.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace posix {

// The Trash folder: the one set by SetTrashFolder, else <data home>/Trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash); empty when the user has no home folder.
std::filesystem::path TrashFolder();
// Uses `folder` as the Trash in place of the user's (tests); empty restores the user's.
void SetTrashFolder(const std::filesystem::path& folder);

// The Trash's files/ folder, with the Trash, files/ and info/ made (mode 0700) when they are missing; nothing, with
// the reason, when there is no Trash or it cannot be made.
std::optional<std::filesystem::path> TrashFilesFolder(FileError* error = nullptr);

// True when the name can stand in files/: one path component, not "." or "..".
bool IsTrashName(std::string_view name);

// Writes info/<nameInTrash>.trashinfo for an item that is (or is about to be) files/<nameInTrash>, created with
// O_EXCL: false with the reason when the Trash holds a record of that name already or it cannot be written (a
// record that was begun is removed then).
bool WriteTrashInfo(std::string_view nameInTrash, const std::filesystem::path& originalPath,
                    FileError* error = nullptr);
// Removes the record of a name (after a move that did not happen).
void RemoveTrashInfo(std::string_view nameInTrash);

// Puts `item` into the Trash as files/<nameInTrash>: writes its record, then lets `move` move the item to the
// destination it is given (the caller's own move, which must not replace anything there). When the record
// cannot be written nothing is moved; when the move fails the record is removed. False with the reason.
using TrashMove = std::function<bool(const std::filesystem::path& destination, FileError* error)>;
bool MoveToTrash(const std::filesystem::path& item, std::string_view nameInTrash, const TrashMove& move,
                 FileError* error = nullptr);

} // namespace posix
