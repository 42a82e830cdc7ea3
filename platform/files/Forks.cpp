// Open forks by file reference number. A data fork is the file itself; a resource fork is held in memory while it
// is open and stored in the file's sidecar when it is closed after a write, so the sidecar always holds a whole
// fork, the old one or the new one.

#include "platform/carbon/TextEncoding.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/FilesInternal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;

// Serves the File Manager calls that open, read, write, size, position and close file forks by
// number. openFork builds an OpenFork and files it in gForks, where the other calls look it up
// under gForkLock, so calls on different forks also wait for one another. Paths of written data
// files gather in gWritten until FlushWrittenFiles syncs those under a given root. FSClose takes
// the entry out of the table first and only then stores a changed resource fork.
struct OpenFork {
    fs::path file;
    bool resource = false;
    // The access granted, which can be less than was asked: an fsCurPerm open may end up reading
    // only.
    bool canWrite = false;
    bool sharedWrite = false; // opened with fsRdWrShPerm
    SInt16 vRefNum = 0;       // the file's volume and folder, as the open named them
    SInt32 parID = 0;
    // Stays -1 for a resource fork. The struct has no destructor, so whoever drops an entry must
    // close this itself.
    int fd = -1;              // data fork
    std::vector<UInt8> bytes; // resource fork
    bool dirty = false;
    // Offset of the next read or write. pread and pwrite are given it explicitly, so the
    // descriptor's own position plays no part.
    SInt64 mark = 0;
};

std::mutex gForkLock;
std::map<SInt16, OpenFork> gForks;
std::set<fs::path> gWritten; // data forks written since their volume was last flushed
SInt16 gNextRefNum = 2;

// Hands out 2 to 32000 in turn and then starts at 2 again, so a number just closed is not reused
// at once. The tries outnumber the candidates, so 0 means that all are taken. The caller must hold
// gForkLock until the number is in gForks.
SInt16 allocateRefNum() {
    for (int tries = 0; tries < 32767; ++tries) {
        SInt16 candidate = gNextRefNum;
        gNextRefNum = SInt16(gNextRefNum >= 32000 ? 2 : gNextRefNum + 1);
        if (!gForks.count(candidate))
            return candidate;
    }
    return 0;
}

// The file is opened (its data fork) or checked (its resource fork) and its sidecar read before the fork lock is
// taken: what is opened may come from an outside folder, and nothing met there (a FIFO, a link, a device) may hold
// up the other threads' forks or the program. Only a regular file, not a link to one, is opened.
OSErr openFork(const FSSpec* spec, SInt8 permission, SInt16* refNum, bool resource) {
    if (spec == nullptr || refNum == nullptr)
        return paramErr;
    *refNum = 0;
    files::detail::Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*spec, &r))
        return err;
    // An empty name leaves the spec pointing at a folder, which has no forks to open.
    if (!r.exists || spec->name[0] == 0)
        return fnfErr;
    // lstat judges a link as itself, so a link fails the regular file test below instead of being
    // followed.
    struct stat st {};
    if (::lstat(r.path.c_str(), &st) != 0)
        return files::ErrnoToOSErr(errno);
    if (!S_ISREG(st.st_mode))
        return notAFileErr;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Open, r.path))
        return fault;
    // fsCurPerm is not a demand for writing: on a file that can't be written it gives a read-only
    // fork, where fsRdWrPerm gives an error.
    bool wantWrite = permission == fsWrPerm || permission == fsRdWrPerm || permission == fsRdWrShPerm;
    bool mayWrite = !files::detail::IsLockedMode(st.st_mode) && ::access(r.path.c_str(), W_OK) == 0;
    if (wantWrite && files::detail::IsLockedMode(st.st_mode))
        return permErr;
    // A locked file has already returned permErr, so access() was called and failed here, and
    // errno tells a read-only file system from missing rights.
    if (wantWrite && !mayWrite)
        return errno == EROFS ? OSErr(wPrErr) : OSErr(afpAccessDenied);
    bool canWrite = wantWrite || (permission == fsCurPerm && mayWrite);

    OpenFork fork;
    fork.file = r.path;
    fork.resource = resource;
    fork.vRefNum = spec->vRefNum;
    fork.parID = spec->parID;
    OSErr openErr = noErr;
    // A resource fork needs no writable descriptor even when it may be written, since its bytes go
    // out through WriteSidecar.
    const int fd = files::detail::OpenRegularFile(r.path, canWrite && !resource ? O_RDWR : O_RDONLY, &openErr);
    if (fd < 0)
        return openErr;
    if (resource) {
        ::close(fd); // the file itself is only checked: the fork is its sidecar's
        fork.bytes = files::ReadSidecar(r.path).resourceFork;
    } else {
        fork.fd = fd;
    }
    auto refuse = [&](OSErr err) {
        if (fork.fd >= 0)
            ::close(fork.fd);
        return err;
    };

    // The search for another writer and the insertion below must share one hold of the lock, or
    // two opens could both find no writer and both get write access.
    std::lock_guard guard(gForkLock);
    if (canWrite && permission != fsRdWrShPerm) {
        for (auto& [n, f] : gForks) {
            if (f.file == r.path && f.resource == resource && f.canWrite) {
                // A caller that insisted on writing gets opWrErr together with the number of the
                // fork that already writes. That number still belongs to the earlier open. An
                // fsCurPerm caller is lowered to reading instead.
                if (wantWrite) {
                    *refNum = n;
                    return refuse(opWrErr);
                }
                canWrite = false;
            }
        }
    }
    // The descriptor was opened for writing before the other writer was found. It is replaced
    // because PBGetFCBInfoSync reports a data fork's access from its descriptor.
    if (!canWrite && fork.fd >= 0 && (::fcntl(fork.fd, F_GETFL) & O_ACCMODE) != O_RDONLY) {
        // Another fork of the process writes the file already: this one reads only, as its access says.
        const int readOnly = files::detail::OpenRegularFile(r.path, O_RDONLY, &openErr);
        if (readOnly < 0)
            return refuse(openErr);
        ::close(fork.fd);
        fork.fd = readOnly;
    }
    fork.canWrite = canWrite;
    fork.sharedWrite = canWrite && permission == fsRdWrShPerm;
    SInt16 n = allocateRefNum();
    if (n == 0)
        return refuse(tmfoErr);
    // The table now owns the descriptor, and FSClose is what closes it.
    gForks[n] = std::move(fork);
    *refNum = n;
    return noErr;
}

// Call with gForkLock held. A data fork's size is asked of the system each time, so changes made
// through other descriptors count; a failed fstat gives 0.
SInt64 forkLength(const OpenFork& f) {
    if (f.resource)
        return SInt64(f.bytes.size());
    struct stat st {};
    return ::fstat(f.fd, &st) == 0 ? SInt64(st.st_size) : 0;
}

} // namespace

namespace files::detail {

// Either fork counts. Paths are compared as text, so the same file reached by another spelling is
// not matched.
bool IsOpenInProcess(const fs::path& file) {
    std::lock_guard guard(gForkLock);
    return std::any_of(gForks.begin(), gForks.end(), [&](const auto& entry) { return entry.second.file == file; });
}

void NoteWrittenFile(const fs::path& file) {
    std::lock_guard guard(gForkLock);
    gWritten.insert(file);
}

// Takes the matching paths out under the lock and syncs them after releasing it, so slow disk work
// does not hold up other forks. A write during the sync puts its path back for the next flush.
OSErr FlushWrittenFiles(const fs::path& root) {
    std::vector<fs::path> files;
    {
        std::lock_guard guard(gForkLock);
        for (auto it = gWritten.begin(); it != gWritten.end();) {
            // The test is on path text alone. For /v/a/f, root /v gives a/f and matches, while
            // root /v/b gives ../a/f and does not.
            auto rel = it->lexically_relative(root);
            if (!rel.empty() && rel.begin()->string() != "..") {
                files.push_back(*it);
                it = gWritten.erase(it);
            } else {
                ++it;
            }
        }
    }
    OSErr result = noErr;
    std::set<fs::path> folders;
    for (auto& file : files) {
        folders.insert(file.parent_path());
        // A read-only descriptor is enough: fsync writes out the file's data whichever descriptor
        // wrote it.
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // gone since: nothing to keep
        // EINVAL means that the file does not support syncing, which is not counted as a failure.
        if (::fsync(fd) != 0 && errno != EINVAL)
            result = ioErr;
        ::close(fd);
    }
    // Syncing the parent folders makes the names of new files last as well; the set visits each
    // folder once.
    for (auto& folder : folders) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fsync(fd);
        ::close(fd);
    }
    return result;
}

} // namespace files::detail

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
    return openFork(spec, permission, refNum, false);
}

OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
    return openFork(spec, permission, refNum, true);
}

OSErr FSRead(SInt16 refNum, long* count, void* buffPtr) {
    if (count == nullptr || *count < 0 || (buffPtr == nullptr && *count > 0))
        return paramErr;
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end()) {
        *count = 0;
        return rfNumErr;
    }
    OpenFork& f = it->second;
    long wanted = *count;
    *count = 0;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Read, f.file))
        return fault;
    if (f.resource) {
        // With 10 bytes, the mark at 8 and 5 wanted, 2 bytes are copied, the mark moves to 10,
        // count becomes 2 and eofErr is returned.
        SInt64 available = std::max<SInt64>(0, SInt64(f.bytes.size()) - f.mark);
        long n = long(std::min<SInt64>(available, wanted));
        if (n > 0)
            std::memcpy(buffPtr, f.bytes.data() + f.mark, size_t(n));
        f.mark += n;
        *count = n;
        return n < wanted ? OSErr(eofErr) : OSErr(noErr);
    }
    long done = 0;
    while (done < wanted) {
        ssize_t n = ::pread(f.fd, static_cast<char*>(buffPtr) + done, size_t(wanted - done), off_t(f.mark + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error still count, so the mark and the count agree with what
            // is in the buffer.
            f.mark += done;
            *count = done;
            return ioErr;
        }
        if (n == 0)
            break;
        done += long(n);
    }
    f.mark += done;
    *count = done;
    return done < wanted ? OSErr(eofErr) : OSErr(noErr);
}

OSErr FSWrite(SInt16 refNum, long* count, const void* buffPtr) {
    if (count == nullptr || *count < 0 || (buffPtr == nullptr && *count > 0))
        return paramErr;
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end()) {
        *count = 0;
        return rfNumErr;
    }
    OpenFork& f = it->second;
    long wanted = *count;
    *count = 0;
    if (!f.canWrite)
        return wrPermErr;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Write, f.file))
        return fault;
    if (f.resource) {
        // Writing 5 bytes at mark 8 of a 10-byte fork grows it to 13; a write that ends earlier
        // leaves the tail as it was.
        size_t end = size_t(f.mark) + size_t(wanted);
        if (end > f.bytes.size())
            f.bytes.resize(end);
        if (wanted > 0)
            std::memcpy(f.bytes.data() + f.mark, buffPtr, size_t(wanted));
        f.mark += wanted;
        f.dirty = true;
        *count = wanted;
        return noErr;
    }
    // Noted before writing, so a write that fails partway is still flushed.
    gWritten.insert(f.file);
    long done = 0;
    while (done < wanted) {
        ssize_t n =
            ::pwrite(f.fd, static_cast<const char*>(buffPtr) + done, size_t(wanted - done), off_t(f.mark + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            f.mark += done;
            *count = done;
            return files::ErrnoToOSErr(error);
        }
        done += long(n);
    }
    f.mark += done;
    *count = done;
    return noErr;
}

OSErr GetEOF(SInt16 refNum, long* logEOF) {
    if (logEOF == nullptr)
        return paramErr;
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end())
        return rfNumErr;
    *logEOF = long(forkLength(it->second));
    return noErr;
}

OSErr SetEOF(SInt16 refNum, long logEOF) {
    if (logEOF < 0)
        return paramErr;
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end())
        return rfNumErr;
    OpenFork& f = it->second;
    if (!f.canWrite)
        return wrPermErr;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Write, f.file))
        return fault;
    if (f.resource) {
        f.bytes.resize(size_t(logEOF));
        f.dirty = true;
    } else if (::ftruncate(f.fd, off_t(logEOF)) != 0) {
        return files::ErrnoToOSErr(errno);
    }
    // Shortening pulls the mark back to the new end; lengthening leaves it alone, and the added
    // bytes read as zeros.
    f.mark = std::min<SInt64>(f.mark, logEOF);
    return noErr;
}

OSErr GetFPos(SInt16 refNum, long* filePos) {
    if (filePos == nullptr)
        return paramErr;
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end())
        return rfNumErr;
    *filePos = long(it->second.mark);
    return noErr;
}

// With length 100 and mark 40, fsFromMark by 70 aims at 110, so the mark stops at 100 with eofErr.
// By -80 it aims at -40, which gives posErr and leaves the mark at 40.
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff) {
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end())
        return rfNumErr;
    OpenFork& f = it->second;
    SInt64 length = forkLength(f);
    SInt64 target = 0;
    switch (posMode) {
    case fsAtMark:
        return noErr;
    case fsFromStart:
        target = posOff;
        break;
    case fsFromLEOF:
        target = length + posOff;
        break;
    case fsFromMark:
        target = f.mark + posOff;
        break;
    default:
        return paramErr;
    }
    if (target < 0)
        return posErr;
    if (target > length) {
        f.mark = length;
        return eofErr;
    }
    f.mark = target;
    return noErr;
}

OSErr PBGetFCBInfoSync(FCBPBRec* pb) {
    if (pb == nullptr)
        return paramErr;
    // Only lookup by reference number is served; a nonzero index is refused.
    if (pb->ioFCBIndx != 0) {
        pb->ioResult = paramErr;
        return paramErr;
    }
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(pb->ioRefNum);
    if (it == gForks.end()) {
        pb->ioResult = rfNumErr;
        return rfNumErr;
    }
    const OpenFork& f = it->second;
    // A data fork's access is that of its descriptor, which the system granted at the open.
    bool writes = f.canWrite;
    if (!f.resource) {
        const int flags = ::fcntl(f.fd, F_GETFL);
        writes = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
    }
    pb->ioFCBFlags = UInt16((writes ? kioFCBWriteMask : 0) | (f.resource ? kioFCBResourceMask : 0) |
                            (writes && f.sharedWrite ? kioFCBSharedWriteMask : 0));
    pb->ioFCBVRefNum = f.vRefNum;
    pb->ioFCBParID = f.parID;
    if (pb->ioNamePtr != nullptr)
        StringToPascal(files::DiskNameToMacName(f.file.filename().string()), pb->ioNamePtr, 63);
    pb->ioResult = noErr;
    return noErr;
}

// Starts write-out of the range without waiting for it to finish. It is only a hint: its outcome
// is ignored, the path stays in gWritten, and a resource fork or an unusable range returns noErr
// untouched.
OSErr StartWritingForkRange(SInt16 refNum, SInt64 offset, SInt64 length) {
    std::lock_guard guard(gForkLock);
    auto it = gForks.find(refNum);
    if (it == gForks.end())
        return rfNumErr;
    const OpenFork& f = it->second;
    if (!f.resource && f.fd >= 0 && offset >= 0 && length > 0)
        ::sync_file_range(f.fd, off64_t(offset), off64_t(length), SYNC_FILE_RANGE_WRITE);
    return noErr;
}

OSErr FSClose(SInt16 refNum) {
    OpenFork fork;
    {
        std::lock_guard guard(gForkLock);
        auto it = gForks.find(refNum);
        if (it == gForks.end())
            return rfNumErr;
        // Once moved out, the number is invalid even if storing fails below, and the disk work
        // runs without the lock.
        fork = std::move(it->second);
        gForks.erase(it);
    }
    if (!fork.resource)
        return ::close(fork.fd) == 0 ? OSErr(noErr) : OSErr(ioErr);
    if (!fork.dirty)
        return noErr;
    // The sidecar is read again so that only its resource fork is replaced and the rest of its
    // contents is written back as it stands now.
    files::AppleDoubleContents sidecar = files::ReadSidecar(fork.file);
    sidecar.resourceFork = std::move(fork.bytes);
    return files::WriteSidecar(fork.file, sidecar);
}
