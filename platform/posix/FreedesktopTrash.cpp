// The freedesktop.org Trash: its place, its folders and the restore records.
#include "platform/posix/FreedesktopTrash.h"

#include "platform/posix/AtomicFile.h"
#include "platform/posix/XdgFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace posix {

namespace fs = std::filesystem;

namespace {

// Guards the override below, which TrashFolder reads and SetTrashFolder writes; an empty override
// stands for the user's own Trash.
std::mutex gTrashLock;
fs::path gTrashOverride;

// The record's Path key: the absolute path, every byte outside the unreserved characters and '/' as %XX.
std::string PercentEncoded(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, so that the shift below gives an index from 0 to 15 for bytes over 0x7F
    // too. A space (0x20) becomes "%20" and 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("/-_.~", c))
            out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

fs::path InfoFile(const fs::path& trash, std::string_view nameInTrash) {
    // The ending is added to the whole name, not put in place of its extension: "a.txt" gives
    // "a.txt.trashinfo", so "a.txt" and "a.pdf" have separate records.
    return trash / "info" / (std::string(nameInTrash) + ".trashinfo");
}

// Writes the record into <trash>/info, created exclusively; a record that was begun and not finished is removed.
bool WriteInfoIn(const fs::path& trash, std::string_view nameInTrash, const fs::path& originalPath, FileError* error) {
    const fs::path info = InfoFile(trash, nameInTrash);
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(error, info, errno);
    std::error_code ec;
    // Normalised by its text alone: "/x/a/../b" is recorded as "/x/b", and links in the path are
    // not resolved.
    const fs::path absolute = fs::absolute(originalPath, ec).lexically_normal();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    // Local time without a zone; with a four-digit year it takes 19 characters, which the buffer
    // holds with room to spare.
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record =
        "[Trash Info]\nPath=" + PercentEncoded(absolute.string()) + "\nDeletionDate=" + date + "\n";
    int err = WriteAll(fd, record.data(), record.size());
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // A record left here would keep the name taken, because the exclusive open above refuses a
    // name that has one.
    if (err != 0) {
        ::unlink(info.c_str());
        return Fail(error, info, err);
    }
    return true;
}

} // namespace

fs::path TrashFolder() {
    {
        // The lock covers only the copying of the override and is released before DataHome is
        // asked.
        std::lock_guard lock(gTrashLock);
        if (!gTrashOverride.empty())
            return gTrashOverride;
    }
    const fs::path data = DataHome();
    // An empty data folder is passed on as it is; joined with "Trash" it would become a relative
    // path in the current folder.
    return data.empty() ? data : data / "Trash";
}

void SetTrashFolder(const fs::path& folder) {
    std::lock_guard lock(gTrashLock);
    gTrashOverride = folder;
}

std::optional<fs::path> TrashFilesFolder(FileError* error) {
    const fs::path trash = TrashFolder();
    if (trash.empty()) {
        Fail(error, "Trash", ENOENT, "the user has no home folder");
        return std::nullopt;
    }
    // Both folders are made here, so WriteInfoIn can count on info/ being there.
    if (!MakePrivateFolders(trash / "files", error) || !MakePrivateFolders(trash / "info", error))
        return std::nullopt;
    return trash / "files";
}

bool IsTrashName(std::string_view name) {
    // A slash would lead out of files/ or info/, and a NUL would cut the name short when it is
    // handed to a system call.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool WriteTrashInfo(std::string_view nameInTrash, const fs::path& originalPath, FileError* error) {
    if (!IsTrashName(nameInTrash))
        return Fail(error, std::string(nameInTrash), EINVAL, "not a name for the Trash");
    const std::optional<fs::path> files = TrashFilesFolder(error);
    // The Trash is taken from the files/ path just found, not looked up again, so a SetTrashFolder
    // in between cannot send the record to another Trash.
    return files && WriteInfoIn(files->parent_path(), nameInTrash, originalPath, error);
}

void RemoveTrashInfo(std::string_view nameInTrash) {
    // Works on the folder as it is and makes nothing; a record that is not there is passed over.
    const fs::path trash = TrashFolder();
    if (!trash.empty() && IsTrashName(nameInTrash))
        ::unlink(InfoFile(trash, nameInTrash).c_str());
}

bool MoveToTrash(const fs::path& item, std::string_view nameInTrash, const TrashMove& move, FileError* error) {
    if (!IsTrashName(nameInTrash))
        return Fail(error, std::string(nameInTrash), EINVAL, "not a name for the Trash");
    const std::optional<fs::path> files = TrashFilesFolder(error);
    if (!files || !WriteInfoIn(files->parent_path(), nameInTrash, item, error))
        return false;
    // On failure the record is removed by way of the folder found above, since RemoveTrashInfo
    // would look the Trash up again and might find another one. The error stays as `move` left it.
    if (!move(*files / std::string(nameInTrash), error)) {
        ::unlink(InfoFile(files->parent_path(), nameInTrash).c_str());
        return false;
    }
    return true;
}

} // namespace posix
