/*
 * Empties folders, copies a file together with its sidecar, and offers two small helpers for names
 * and folder references. Both clean-up walks pass isUnsetOrRoot before touching anything, and
 * since the deleting walk calls itself for sub-folders, the check is repeated at every level.
 */
#include "processor/app/ProcessorFileUtilities.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr SInt16 kUnset = -9999;

// The plain number tests come first; then the reference is resolved to a path, because a root can
// also be reached through other ids. A reference that resolves to no path is refused too.
bool isUnsetOrRoot(const FSSpec& folderRef) {
    if (folderRef.vRefNum == 0 || folderRef.vRefNum == kUnset || folderRef.parID == 0 || folderRef.parID == kUnset ||
        folderRef.parID == fsRtDirID || folderRef.parID == fsRtParID)
        return true;
    const auto folder = files::FolderPath(folderRef.vRefNum, folderRef.parID);
    const auto root = files::VolumeRoot(folderRef.vRefNum);
    return !folder || (root && *folder == *root) || *folder == folder->root_path();
}

// The number of items to visit: the folder's valence, else its count of visible items.
SInt16 itemCount(const FSSpec& folderRef) {
    // A valence of 0 may mean an empty folder or a failed catalog call, so both fall back to
    // counting.
    CInfoPBRec pb{};
    SInt16 count = 0;
    if (readFolderItself(folderRef.vRefNum, folderRef.parID, nullptr, &pb) == noErr)
        count = SInt16(pb.dirInfo.ioDrNmFls);
    return count != 0 ? count : GetSpecialNumberOfFiles(folderRef.vRefNum, folderRef.parID);
}

bool isVolumeLocked(OSErr err) {
    return err == vLckdErr || err == wPrErr;
}

} // namespace

namespace processor {

OSErr specialDeleteAllFilesInFolder2(const FSSpec& folderRef) {
    if (isUnsetOrRoot(folderRef))
        return paramErr;
    OSErr result = noErr;
    // Runs from the last item down: deleting item 5 moves item 6 to its place, so an upward walk
    // would skip items.
    for (SInt16 index = itemCount(folderRef); index >= 1; --index) {
        Str255 name{};
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folderRef.vRefNum, folderRef.parID, index, name, &pb) != noErr)
            continue;
        FSSpec item{};
        // Tested before visibility, so invisible sub-folders are entered as well; only invisible
        // files are passed over.
        if (IsFolder(pb)) {
            FSMakeFSSpec(folderRef.vRefNum, folderRef.parID, name, &item);
            FSSpec sub = item;
            // The walk expects the directory id of the folder itself, whereas the new reference
            // holds that of its parent.
            sub.parID = GetFolderDirID(item);
            result = specialDeleteAllFilesInFolder2(sub);
            continue;
        }
        if (!IsVisible(pb))
            continue;
        result = FSMakeFSSpec(folderRef.vRefNum, folderRef.parID, name, &item);
        displayFileResultCode(result);
        // A locked file cannot be deleted, so its lock is taken off first.
        result = FSpRstFLock(&item);
        displayFileResultCode(result);
        // Every further file here would fail in the same way. Only this folder's loop ends; a
        // calling walk goes on with its next item.
        if (isVolumeLocked(result))
            break;
        result = FSpDelete(&item);
        displayFileResultCode(result);
    }
    return result;
}

OSErr deleteAllFilesInSubFolders(const FSSpec& folderRef) {
    if (isUnsetOrRoot(folderRef))
        return paramErr;
    OSErr result = noErr;
    const SInt16 count = itemCount(folderRef);
    // Counting upward is fine here, as nothing directly in this folder is removed and the indexes
    // stay put.
    for (SInt16 index = 1; index <= count; ++index) {
        Str255 name{};
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folderRef.vRefNum, folderRef.parID, index, name, &pb) != noErr || !IsFolder(pb) ||
            !IsVisible(pb))
            continue;
        FSSpec standard{};
        FSMakeFSSpec(folderRef.vRefNum, folderRef.parID, name, &standard);
        FSSpec sub = standard;
        sub.parID = GetFolderDirID(standard);
        result = specialDeleteAllFilesInFolder2(sub);
    }
    return result;
}

bool doNSCopyTheFile(const FSSpec* source, const FSSpec* folder, const char* name, bool) {
    namespace fs = std::filesystem;
    if (source == nullptr || folder == nullptr || name == nullptr || !files::IsValidComponentName(name))
        return false;
    const std::optional<fs::path> from = files::SpecPath(*source);
    const std::optional<fs::path> into = files::SpecPath(*folder);
    std::error_code ec;
    if (!from || !into || !fs::is_regular_file(*from, ec) || !fs::is_directory(*into, ec))
        return false;
    // With no copy option set, an existing file of that name is an error, so it is never
    // overwritten.
    const fs::path to = *into / files::MacNameToDiskName(name);
    if (!fs::copy_file(*from, to, fs::copy_options::none, ec))
        return false;
    // What the Mac kept beside the data (type, creator, resource fork) goes with it.
    const fs::path fromSidecar = from->parent_path() / ("._" + from->filename().string());
    // The sidecar's name is the file's with "._" in front: "Print.jpg" has "._Print.jpg". One
    // already at the destination is replaced, since the copied data would not match it.
    const fs::path toSidecar = to.parent_path() / ("._" + to.filename().string());
    if (fs::exists(fromSidecar, ec) &&
        !fs::copy_file(fromSidecar, toSidecar, fs::copy_options::overwrite_existing, ec)) {
        // Data without its sidecar would be half a copy, so the data file is taken back.
        fs::remove(to, ec);
        return false;
    }
    return true;
}

} // namespace processor

// Positions past a name's end count as zero: "AB" and "ABC" are the same for n = 2 but differ for
// n = 3. With n = 0 any two names match; a null name or negative n never does.
bool myStringCompare(ConstStr255Param a, ConstStr255Param b, SInt16 n) {
    if (a == nullptr || b == nullptr || n < 0)
        return false;
    for (SInt16 i = 1; i <= n; ++i) {
        const UInt8 ca = i <= a[0] ? a[i] : 0;
        const UInt8 cb = i <= b[0] ? b[i] : 0;
        if (ca != cb)
            return false;
    }
    return true;
}

OSErr GetParFSSpecInfoFromFSSpec(FSSpec& spec) {
    Str255 name{};
    CInfoPBRec pb{};
    const OSErr err = readFolderItself(spec.vRefNum, spec.parID, name, &pb);
    if (err != noErr)
        return err;
    // The name field holds 63 characters: a name of 70 has its length byte and first 63 characters
    // copied, and the length is then set to 63.
    std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1u);
    spec.name[0] = std::min<UInt8>(name[0], 63);
    spec.parID = pb.dirInfo.ioDrParID;
    return noErr;
}
