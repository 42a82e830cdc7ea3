// The File Manager's result codes for the system's errno values, and the fault seam that tests use to make an
// operation fail as a disk would.
#include "platform/files/Files.h"
#include "platform/files/FilesInternal.h"

#include <cerrno>
#include <mutex>

namespace fs = std::filesystem;

namespace files {

namespace {

std::mutex gHookLock;
FaultHook gFaultHook;

} // namespace

namespace detail {

OSErr CheckFault(Operation operation, const fs::path& path) {
    FaultHook hook;
    {
        std::lock_guard guard(gHookLock);
        hook = gFaultHook;
    }
    return hook ? hook(operation, path) : OSErr(noErr);
}

} // namespace detail

OSErr ErrnoToOSErr(int error) {
    struct Mapping {
        int error;
        OSErr code;
    };
    static constexpr Mapping kTable[] = {
        {ENOENT, fnfErr},         {ENOTDIR, dirNFErr},   {EEXIST, dupFNErr},        {ENOSPC, dskFulErr},
        {EDQUOT, dskFulErr},      {EROFS, wPrErr},       {EACCES, afpAccessDenied}, {EPERM, afpAccessDenied},
        {ENAMETOOLONG, bdNamErr}, {EISDIR, notAFileErr}, {ENOTEMPTY, fBsyErr},      {EBUSY, fBsyErr},
        {EMFILE, tmfoErr},        {ENFILE, tmfoErr},     {EXDEV, badMovErr},        {EINVAL, paramErr},
        {ELOOP, bdNamErr},
    };
    if (error == 0)
        return noErr;
    for (auto& m : kTable) {
        if (m.error == error)
            return m.code;
    }
    return ioErr;
}

void SetFaultHook(FaultHook hook) {
    std::lock_guard guard(gHookLock);
    gFaultHook = std::move(hook);
}

} // namespace files
