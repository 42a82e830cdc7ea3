// Items: creating, deleting, moving (with the sidecar), locking, the Finder information of items, replacing a
// file in one rename, the path-based attribute calls and the flush of a volume.
//
// A locked file is one whose owner may not write it (the Mac's lock had no other place to live); deleting or
// opening it for writing is refused as the Mac refused it.
#include "platform/carbon/TextEncoding.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/Files.h"
#include "platform/files/FilesInternal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace fs = std::filesystem;

namespace files {

namespace {

// Renames an item with its sidecar; on failure nothing moved.
OSErr renameWithSidecar(const fs::path& from, const fs::path& to) {
    if (OSErr fault = detail::CheckFault(Operation::Rename, from))
        return fault;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno == EXDEV ? OSErr(badMovErr) : ErrnoToOSErr(errno);
    fs::path fromSidecar = SidecarPath(from);
    if (detail::ItemExists(fromSidecar)) {
        if (::rename(fromSidecar.c_str(), SidecarPath(to).c_str()) != 0) {
            int error = errno;
            ::rename(to.c_str(), from.c_str());
            return ErrnoToOSErr(error);
        }
    }
    detail::ForgetListingOf(from);
    detail::ForgetListingOf(to);
    return noErr;
}

} // namespace

namespace detail {

bool IsLockedMode(mode_t mode) {
    return S_ISREG(mode) && (mode & S_IWUSR) == 0;
}

int OpenRegularFile(const fs::path& file, int flags, OSErr* err) {
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // O_NOFOLLOW's answer for a link; a folder opened for writing answers EISDIR.
        *err = code == ELOOP || code == EISDIR || code == ENXIO ? OSErr(notAFileErr) : ErrnoToOSErr(code);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *err = notAFileErr;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *err = noErr;
    return fd;
}

} // namespace detail

std::optional<FileDates> GetFileDates(const fs::path& path) {
    // Through a symbolic link the dates are the target's, its sidecar's creation date included.
    std::error_code ec;
    const fs::path item = fs::canonical(path, ec);
    if (ec)
        return std::nullopt;
    struct stat st {};
    if (::stat(item.c_str(), &st) != 0)
        return std::nullopt;
    FileDates dates;
    dates.modification = detail::ModificationSeconds(st);
    dates.creation = detail::CreationSeconds(item, ReadSidecar(item));
    return dates;
}

namespace {

OSErr checkSettable(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return ErrnoToOSErr(errno);
    if (detail::IsLockedMode(st.st_mode))
        return fLckdErr;
    return detail::CheckFault(Operation::SetInfo, path);
}

} // namespace

OSErr SetCreationDate(const fs::path& path, double secondsSince1970) {
    if (OSErr err = checkSettable(path))
        return err;
    // The sidecar holds seconds from 2000 in 32 bits (1931 to 2068); a date outside cannot be kept.
    double since2000 = secondsSince1970 - double(kAppleDoubleEpoch);
    if (since2000 <= double(kAppleDoubleUnknownDate) || since2000 > 2147483647.0)
        return paramErr;
    AppleDoubleContents sidecar = ReadSidecar(path);
    sidecar.creationDate = SInt32(since2000);
    return WriteSidecar(path, sidecar);
}

OSErr SetModificationDate(const fs::path& path, double secondsSince1970) {
    if (OSErr err = checkSettable(path))
        return err;
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = std::time_t(secondsSince1970);
    times[1].tv_nsec = long((secondsSince1970 - double(times[1].tv_sec)) * 1e9);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        return ErrnoToOSErr(errno);
    return noErr;
}

bool IsFolderPath(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ItemExistsAtPath(const fs::path& path) {
    return detail::ItemExists(path);
}

bool IsLinkPath(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

OSErr CreateFolderAtPath(const fs::path& path) {
    if (OSErr fault = detail::CheckFault(Operation::Create, path))
        return fault;
    if (::mkdir(path.c_str(), 0777) != 0)
        return ErrnoToOSErr(errno);
    detail::ForgetListingOf(path);
    return noErr;
}

OSErr SetItemComment(const fs::path& path, std::string_view macRomanComment) {
    if (OSErr fault = detail::CheckFault(Operation::SetInfo, path))
        return fault;
    std::string utf8 = MacRomanToUTF8(macRomanComment);
    if (::setxattr(path.c_str(), "user.xdg.comment", utf8.data(), utf8.size(), 0) != 0)
        return ErrnoToOSErr(errno);
    return noErr;
}

std::optional<std::string> GetItemComment(const fs::path& path) {
    char value[1024];
    const ssize_t length = ::getxattr(path.c_str(), "user.xdg.comment", value, sizeof value);
    if (length < 0)
        return std::nullopt;
    return UTF8ToMacRoman(std::string_view(value, size_t(length)));
}

OSErr ReplaceFile(const FSSpec& replacement, const FSSpec& target) {
    detail::Resolved from, to;
    if (OSErr err = detail::ResolveSpec(replacement, &from))
        return err;
    if (OSErr err = detail::ResolveSpec(target, &to))
        return err;
    if (!from.exists)
        return fnfErr;
    if (from.path.parent_path() != to.path.parent_path())
        return paramErr;
    struct stat st {};
    if (to.exists && ::lstat(to.path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return notAFileErr;
        if (detail::IsLockedMode(st.st_mode))
            return fLckdErr;
    }
    if (OSErr fault = detail::CheckFault(Operation::Rename, to.path))
        return fault;
    const fs::path fromSidecar = SidecarPath(from.path);
    const fs::path toSidecar = SidecarPath(to.path);
    // A file replaced by one written beside it keeps its Finder information, creation date and resource fork,
    // unless the writer gave new ones: a writer that only writes the data (a temporary file made without type or
    // creator) must not leave the file without its type, which is how the station's open dialogs find it.
    std::optional<AppleDoubleContents> merged;
    if (to.exists && detail::ItemExists(toSidecar)) {
        const AppleDoubleContents kept = ReadSidecar(to.path);
        AppleDoubleContents given = ReadSidecar(from.path);
        const bool noFinderInfo =
            std::all_of(given.finderInfo.begin(), given.finderInfo.end(), [](UInt8 byte) { return byte == 0; });
        if (noFinderInfo) {
            given.finderInfo = kept.finderInfo;
            given.finderInfoTail = kept.finderInfoTail;
        }
        if (!given.creationDate)
            given.creationDate = kept.creationDate;
        if (given.resourceFork.empty())
            given.resourceFork = kept.resourceFork;
        merged = std::move(given);
    }
    if (::rename(from.path.c_str(), to.path.c_str()) != 0)
        return ErrnoToOSErr(errno);
    OSErr result = noErr;
    if (merged) {
        result = WriteSidecar(to.path, *merged);
        ::unlink(fromSidecar.c_str());
    } else if (detail::ItemExists(fromSidecar)) {
        ::rename(fromSidecar.c_str(), toSidecar.c_str());
    } else {
        ::unlink(toSidecar.c_str());
    }
    detail::ForgetListingOf(to.path);
    detail::NoteWrittenFile(to.path);
    return result;
}

} // namespace files

using files::detail::Resolved;

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, FSCatalogInfoBitmap,
                          const FSCatalogInfo*, FSRef* newRef, FSSpec* newSpec) {
    if (parentRef == nullptr)
        return paramErr;
    fs::path file;
    if (OSErr err = files::detail::UnicodeItemPath(parentRef, nameLength, name, &file))
        return err;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Create, file))
        return fault;
    // A reference that cannot hold the path is refused before anything is made: a failed create leaves nothing.
    const std::string s = file.string();
    if (newRef && s.size() >= sizeof(newRef->path))
        return bdNamErr;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return files::ErrnoToOSErr(errno);
    ::close(fd);
    files::detail::ForgetListingOf(file);
    if (newRef)
        std::memcpy(newRef->path, s.c_str(), s.size() + 1);
    if (newSpec) {
        if (OSErr err = files::detail::SpecForPath(file, newSpec); err != noErr) {
            ::unlink(file.c_str());
            files::detail::ForgetListingOf(file);
            return err;
        }
    }
    return noErr;
}

OSErr PBCatMoveSync(CMovePBRec* pb) {
    if (pb == nullptr)
        return paramErr;
    auto finish = [&](OSErr err) {
        pb->ioResult = err;
        return err;
    };
    auto sourceFolder = files::detail::FolderOf(pb->ioVRefNum, pb->ioDirID);
    auto destFolder = files::detail::FolderOf(pb->ioVRefNum, pb->ioNewDirID);
    if (!sourceFolder || !destFolder)
        return finish(files::VolumeRoot(pb->ioVRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr));
    if (pb->ioNewName != nullptr && pb->ioNewName[0] > 0) {
        Resolved d;
        if (OSErr err = files::detail::ResolveName(*destFolder, files::detail::MacName(pb->ioNewName), &d))
            return finish(err);
        if (!d.exists || !files::IsFolderPath(d.path))
            return finish(dirNFErr);
        destFolder = d.path;
    }
    Resolved s;
    if (OSErr err = files::detail::ResolveName(*sourceFolder, files::detail::MacName(pb->ioNamePtr), &s))
        return finish(err);
    if (!s.exists)
        return finish(fnfErr);
    fs::path target = *destFolder / s.path.filename();
    if (target == s.path)
        return finish(noErr);
    std::error_code ec;
    fs::path canonicalSource = fs::weakly_canonical(s.path, ec);
    fs::path canonicalDest = fs::weakly_canonical(*destFolder, ec);
    if (files::IsFolderPath(s.path)) {
        auto rel = canonicalDest.lexically_relative(canonicalSource);
        if (!rel.empty() && rel.begin()->string() != "..")
            return finish(badMovErr);
    }
    if (files::detail::ItemExists(target))
        return finish(dupFNErr);
    // Into the Trash the restore record goes first: an item whose record cannot be written stays where it is.
    if (files::detail::IsTrashFilesFolder(*destFolder))
        return finish(
            files::detail::MoveIntoTrash(s.path, target.filename().string(), [&](const fs::path& destination) {
                return files::renameWithSidecar(s.path, destination);
            }));
    return finish(files::renameWithSidecar(s.path, target));
}

// Creating, deleting, locking, Finder information

namespace {

// Where a new item of the FSSpec goes: paramErr, the lookup's error, bdNamErr for an empty name, dupFNErr
// when something of that name is there.
OSErr resolveNew(const FSSpec* spec, Resolved* r) {
    if (spec == nullptr)
        return paramErr;
    if (OSErr err = files::detail::ResolveSpec(*spec, r))
        return err;
    if (spec->name[0] == 0)
        return bdNamErr;
    return r->exists ? OSErr(dupFNErr) : OSErr(noErr);
}

// The existing item of the FSSpec: paramErr, the lookup's error, or fnfErr when there is none.
OSErr resolveExisting(const FSSpec* spec, Resolved* r) {
    if (spec == nullptr)
        return paramErr;
    if (OSErr err = files::detail::ResolveSpec(*spec, r))
        return err;
    return r->exists ? OSErr(noErr) : OSErr(fnfErr);
}

} // namespace

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode) {
    Resolved r;
    if (OSErr err = resolveNew(spec, &r))
        return err;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Create, r.path))
        return fault;
    int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return files::ErrnoToOSErr(errno);
    ::close(fd);
    files::detail::ForgetListingOf(r.path);
    // A sidecar left behind by an item of the same name no longer belongs to anything.
    ::unlink(files::SidecarPath(r.path).c_str());
    if (creator != 0 || fileType != 0) {
        files::AppleDoubleContents sidecar;
        FInfo f{};
        f.fdType = fileType;
        f.fdCreator = creator;
        files::detail::FInfoToBytes(f, sidecar.finderInfo.data());
        if (OSErr err = files::WriteSidecar(r.path, sidecar); err != noErr) {
            ::unlink(r.path.c_str());
            return err;
        }
    }
    return noErr;
}

OSErr FSpDirCreate(const FSSpec* spec, ScriptCode, SInt32* createdDirID) {
    Resolved r;
    if (OSErr err = resolveNew(spec, &r))
        return err;
    if (OSErr err = files::CreateFolderAtPath(r.path))
        return err;
    ::unlink(files::SidecarPath(r.path).c_str());
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(r.path, &v, &id))
        return ioErr;
    if (createdDirID)
        *createdDirID = id;
    return noErr;
}

namespace {

OSErr deleteItem(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return files::ErrnoToOSErr(errno);
    if (OSErr fault = files::detail::CheckFault(files::Operation::Delete, path))
        return fault;
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) != 0)
            return files::ErrnoToOSErr(errno == EEXIST ? ENOTEMPTY : errno);
    } else {
        if (files::detail::IsLockedMode(st.st_mode))
            return fLckdErr;
        if (files::detail::IsOpenInProcess(path))
            return fBsyErr;
        if (::unlink(path.c_str()) != 0)
            return files::ErrnoToOSErr(errno);
    }
    ::unlink(files::SidecarPath(path).c_str());
    files::detail::ForgetListingOf(path);
    return noErr;
}

} // namespace

OSErr FSpDelete(const FSSpec* spec) {
    Resolved r;
    if (OSErr err = resolveExisting(spec, &r))
        return err;
    if (spec->parID == fsRtParID)
        return fBsyErr; // a volume's root
    return deleteItem(r.path);
}

OSErr FSDeleteObject(const FSRef* ref) {
    if (ref == nullptr || ref->path[0] != '/' || std::memchr(ref->path, 0, sizeof ref->path) == nullptr)
        return paramErr;
    SInt16 v = 0;
    files::MountedVolume volume;
    if (files::detail::IsMountRoot(ref->path, &v, &volume))
        return fBsyErr; // a volume's root
    return deleteItem(ref->path);
}

namespace {

OSErr changeLock(const FSSpec* spec, bool lock) {
    Resolved r;
    if (OSErr err = resolveExisting(spec, &r))
        return err;
    struct stat st {};
    if (::stat(r.path.c_str(), &st) != 0)
        return files::ErrnoToOSErr(errno);
    if (!S_ISREG(st.st_mode))
        return noErr; // folders carry no lock here
    if (OSErr fault = files::detail::CheckFault(files::Operation::SetInfo, r.path))
        return fault;
    mode_t mode = lock ? mode_t(st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : mode_t(st.st_mode | S_IWUSR);
    if (mode != st.st_mode && ::chmod(r.path.c_str(), mode & 07777) != 0)
        return files::ErrnoToOSErr(errno);
    // A read-only volume cannot be unlocked, whatever the file's bits say.
    if (!lock && ::access(r.path.c_str(), W_OK) != 0 && errno == EROFS)
        return wPrErr;
    return noErr;
}

OSErr resolveFile(const FSSpec* spec, Resolved* r) {
    if (OSErr err = resolveExisting(spec, r))
        return err;
    return files::IsFolderPath(r->path) ? OSErr(fnfErr) : OSErr(noErr);
}

} // namespace

OSErr FSpSetFLock(const FSSpec* spec) {
    return changeLock(spec, true);
}

OSErr FSpRstFLock(const FSSpec* spec) {
    return changeLock(spec, false);
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo) {
    if (fndrInfo == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = resolveFile(spec, &r))
        return err;
    files::AppleDoubleContents sidecar = files::ReadSidecar(r.path);
    *fndrInfo = files::detail::FInfoFromBytes(sidecar.finderInfo.data());
    if (r.path.filename().string().front() == '.')
        fndrInfo->fdFlags |= kIsInvisible;
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo) {
    if (fndrInfo == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = resolveFile(spec, &r))
        return err;
    if (OSErr fault = files::detail::CheckFault(files::Operation::SetInfo, r.path))
        return fault;
    if (::access(r.path.c_str(), W_OK) != 0 && errno == EROFS)
        return wPrErr;
    files::AppleDoubleContents sidecar = files::ReadSidecar(r.path);
    files::detail::FInfoToBytes(*fndrInfo, sidecar.finderInfo.data());
    return files::WriteSidecar(r.path, sidecar);
}

OSErr FlushVol(ConstStringPtr, SInt16 vRefNum) {
    auto root = files::VolumeRoot(vRefNum);
    if (!root)
        return nsvErr;
    // What this process wrote on the volume goes to the disk, file by file with its folder: a flush of the whole
    // file system would wait for every other program's writes as well.
    return files::detail::FlushWrittenFiles(*root);
}
