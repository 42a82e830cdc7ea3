// The user's home folder and the XDG base folders, found one way for the whole layer. As the XDG base directory
// rules say, a variable that is unset, empty or holds a relative path is ignored, and so is such a $HOME.
#pragma once

#include "platform/posix/FileError.h"

#include <filesystem>

namespace posix {

// $HOME when it is an absolute path, else the home folder of the user database; empty when neither is.
std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config: the user's settings.
std::filesystem::path ConfigHome();
// $XDG_DATA_HOME, else ~/.local/share: the user's data (the Trash, colour profiles).
std::filesystem::path DataHome();
// $XDG_STATE_HOME, else ~/.local/state: state kept across restarts (the folder-id registry).
// Each is empty when the variable is not an absolute path and the user has no home folder.
std::filesystem::path StateHome();
// $XDG_DOCUMENTS_DIR, else ~/Documents: the user's documents (the Documents folder of the user domain).
std::filesystem::path DocumentsFolder();
// $XDG_RUNTIME_DIR: the user's folder for sockets and other runtime files (owned by the user, mode 0700, gone at
// logout). The rules give it no default: empty when the variable is not an absolute path.
std::filesystem::path RuntimeFolder();
// The user's Desktop as the XDG user-dirs rules find it: $XDG_DESKTOP_DIR when absolute, else the XDG_DESKTOP_DIR
// line of $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/…" or an absolute path), else ~/Desktop; empty without a home.
std::filesystem::path DesktopFolder();

// Makes `folder` and the folders above it that are missing, each with mode 0700 as the XDG rules ask of folders
// made for the user's files (folders that exist are left as they are). False with the reason when one cannot be
// made or something other than a folder is in the way.
bool MakePrivateFolders(const std::filesystem::path& folder, FileError* error = nullptr);

} // namespace posix
