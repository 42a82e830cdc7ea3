// The catalog over POSIX paths: names, lookups, item information, creating, deleting, moving, locking and the
// Finder information of items, the special folders and the path-based attribute calls.
//
// A locked file is one whose owner may not write it (the Mac's lock had no other place to live); deleting or
// opening it for writing is refused as the Mac refused it. Items whose names begin with '.' are invisible, as Mac
// OS X showed them. Sidecars of existing items are part of their item and never appear in a folder's listing.

#include "platform/files/Files.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/FilesInternal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace files {

namespace {

std::mutex gHookLock;
FaultHook gFaultHook;

// Guards gSpecialPaths, which SetSpecialFolderPath changes and specialPathOverride reads. An entry
// there wins over the default place that trashFolder or FindFolder would work out.
std::mutex gSpecialLock;
std::map<OSType, fs::path> gSpecialPaths;

// Listings

struct CachedListing {
    // Device, inode and modification time must all match before the stored items are used again. A
    // folder deleted and made anew at the same path differs in inode, and adding, removing or
    // renaming an entry moves the time.
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    std::vector<detail::ListedItem> items;
};

// Held for the lookup and for the store but not while the directory is read, so two threads may
// read the same folder at once and the later store wins.
std::mutex gListingLock;
std::map<std::string, CachedListing> gListings;
constexpr size_t kMaxCachedListings = 64;
// A listing is trusted again only when the folder was last changed this long before it was read: a change made
// by another process in the same clock tick as the read would not move the folder's time.
constexpr long kRacyListingSeconds = 2;

// Folds only the 26 ASCII letters, whatever the locale. The bytes of multi-byte UTF-8 characters
// pass unchanged, so names that differ in the case of an accented letter stay different names.
std::string lowerASCII(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Uses lstat, so a dangling symbolic link counts as an existing item and its name as taken.
bool itemExists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool statItem(const fs::path& p, struct stat* st) {
    // Symbolic links stand for what they point to, as aliases did; a dangling one is seen as itself.
    if (::stat(p.c_str(), st) == 0)
        return true;
    // If this fails too, errno comes from lstat, and factsOf turns it into its result.
    return ::lstat(p.c_str(), st) == 0;
}

// A Pascal string has its length in the first byte and no ending zero. A null pointer gives an
// empty name, which ResolveSpec reads as the folder itself.
std::string macName(ConstStr255Param p) {
    if (p == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The capacity leaves out the length byte, so dst needs capacity + 1 bytes: 64 for a name of 63. A
// longer name is cut without an error; callers that must refuse one check its size first.
void setName(StringPtr dst, std::string_view name, size_t capacity) {
    size_t n = std::min(name.size(), capacity);
    dst[0] = UInt8(n);
    std::memcpy(dst + 1, name.data(), n);
}

// Finder information between host records and the big-endian bytes of a sidecar.
void finfoToBytes(const FInfo& f, UInt8* b) {
    // Fills exactly 16 bytes, the first half of the sidecar's Finder information. What follows
    // from byte 16 on is left as it was. The vertical coordinate comes before the horizontal one.
    StoreUInt32BE(b, f.fdType);
    StoreUInt32BE(b + 4, f.fdCreator);
    StoreUInt16BE(b + 8, f.fdFlags);
    StoreSInt16BE(b + 10, f.fdLocation.v);
    StoreSInt16BE(b + 12, f.fdLocation.h);
    StoreSInt16BE(b + 14, f.fdFldr);
}

FInfo finfoFromBytes(const UInt8* b) {
    FInfo f;
    f.fdType = LoadUInt32BE(b);
    f.fdCreator = LoadUInt32BE(b + 4);
    f.fdFlags = LoadUInt16BE(b + 8);
    f.fdLocation.v = LoadSInt16BE(b + 10);
    f.fdLocation.h = LoadSInt16BE(b + 12);
    f.fdFldr = LoadSInt16BE(b + 14);
    return f;
}

// Reads the second 16 bytes of a file's Finder information; callers pass the data pointer advanced
// by 16.
FXInfo fxinfoFromBytes(const UInt8* b) {
    FXInfo x;
    x.fdIconID = LoadSInt16BE(b);
    for (int i = 0; i < 3; ++i)
        x.fdReserved[i] = LoadSInt16BE(b + 2 + 2 * i);
    x.fdScript = SInt8(b[8]);
    x.fdXFlags = SInt8(b[9]);
    x.fdComment = LoadSInt16BE(b + 10);
    x.fdPutAway = LoadSInt32BE(b + 12);
    return x;
}

DInfo dinfoFromBytes(const UInt8* b) {
    DInfo d;
    // Braces fill the members in their declared order, so the byte order here relies on how the
    // rectangle and the point are declared.
    d.frRect = {LoadSInt16BE(b), LoadSInt16BE(b + 2), LoadSInt16BE(b + 4), LoadSInt16BE(b + 6)};
    d.frFlags = LoadUInt16BE(b + 8);
    d.frLocation = {LoadSInt16BE(b + 10), LoadSInt16BE(b + 12)};
    d.frView = LoadSInt16BE(b + 14);
    return d;
}

DXInfo dxinfoFromBytes(const UInt8* b) {
    DXInfo d;
    d.frScroll = {LoadSInt16BE(b), LoadSInt16BE(b + 2)};
    d.frOpenChain = LoadSInt32BE(b + 4);
    d.frScript = SInt8(b[8]);
    d.frXFlags = SInt8(b[9]);
    d.frComment = LoadSInt16BE(b + 10);
    d.frPutAway = LoadSInt32BE(b + 12);
    return d;
}

// The path must equal the mount point exactly, so specForPath passes a canonical one. The two
// results are optional and are written only on success.
bool isMountRoot(const fs::path& path, SInt16* vRefNum, MountedVolume* volume) {
    SInt16 v = 0;
    MountedVolume mv;
    if (!VolumeOfPath(path, &v, &mv) || mv.mountPoint != path)
        return false;
    if (vRefNum)
        *vRefNum = v;
    if (volume)
        *volume = mv;
    return true;
}

std::string volumeMacName(const MountedVolume& v) {
    std::string name = UTF8ToMacRoman(v.name);
    // A colon separates the parts of a Mac path, so one inside a volume's name is shown as a
    // slash, as DiskNameToMacName does for items.
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

// The folder a catalog call means by (vRefNum, dirID): 0 stands for the root, as the volume's default folder.
std::optional<fs::path> folderOf(SInt16 vRefNum, SInt32 dirID) {
    return FolderPath(vRefNum, dirID == 0 ? SInt32(fsRtDirID) : dirID);
}

// The file specification of an existing item (or of one that would be at `path`, whose folder exists).
OSErr specForPath(const fs::path& path, FSSpec* spec) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return paramErr;
    // A path ending in a slash has an empty last part: "/a/b/" becomes "/a/b" here. The root "/"
    // is left alone, as it has no parent to fall back to.
    if (absolute.filename().empty() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    // The canonical path serves only the test for a volume's root. The specification itself is
    // built from the path as spelled, so a symbolic link keeps its own name and parent folder.
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        canonical = absolute;
    SInt16 vRefNum = 0;
    MountedVolume volume;
    if (itemExists(absolute) && isMountRoot(canonical, &vRefNum, &volume)) {
        spec->vRefNum = vRefNum;
        spec->parID = fsRtParID;
        // A volume's root has no parent folder on the volume, so it is written as fsRtParID plus
        // the volume's name. ResolveSpec turns that form back into the root.
        setName(spec->name, volumeMacName(volume), 63);
        return noErr;
    }
    SInt32 dirID = 0;
    if (!FolderID(absolute.parent_path(), &vRefNum, &dirID))
        return dirNFErr;
    spec->vRefNum = vRefNum;
    spec->parID = dirID;
    std::string diskName = absolute.filename().string();
    // An existing item may get a shortened name with its file number in it. One that does not
    // exist has no number yet, so its name is only converted.
    std::string name =
        itemExists(absolute) ? detail::MacNameOf(absolute.parent_path(), diskName) : DiskNameToMacName(diskName);
    // Only a name that does not exist yet can be refused here, since MacNameOf keeps its result
    // within 63 bytes.
    if (name.size() > 63)
        return bdNamErr;
    setName(spec->name, name, 63);
    return noErr;
}

// Must follow each change this process makes to an item's folder, so that the next listing does
// not depend on the folder's time having moved.
void forgetListingOf(const fs::path& item) {
    detail::ForgetListing(item.parent_path());
}

double modificationSeconds(const struct stat& st) {
    return double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

// The creation date of an item in Unix seconds: the one set in its sidecar, else the file system's birth time.
std::optional<double> creationSeconds(const fs::path& path, const AppleDoubleContents& sidecar) {
    if (sidecar.creationDate)
        return double(kAppleDoubleEpoch + *sidecar.creationDate);
    // Not every file system records a birth time, so a successful call is not enough: the mask
    // tells whether the field was filled. With neither date the result is empty, and the catalog
    // calls fall back to the modification time.
    struct statx stx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME))
        return double(stx.stx_btime.tv_sec) + stx.stx_btime.tv_nsec / 1e9;
    return std::nullopt;
}

UTCDateTime toUTCDateTime(double unixSeconds) {
    double mac = unixSeconds + detail::kSeconds1904To1970;
    // The whole seconds are split into 16 high and 32 low bits, and the rest is counted in 1/65536
    // of a second: a quarter of a second becomes 16384.
    UInt64 whole = mac < 0 ? 0 : UInt64(mac);
    UTCDateTime d;
    d.highSeconds = UInt16(whole >> 32);
    d.lowSeconds = UInt32(whole);
    d.fraction = UInt16((mac - double(whole)) * 65536.0);
    return d;
}

double fromUTCDateTime(const UTCDateTime& d) {
    return double((UInt64(d.highSeconds) << 32) | d.lowSeconds) + d.fraction / 65536.0 - detail::kSeconds1904To1970;
}

// Fills what both forms of the catalog record share for an existing item.
struct ItemFacts {
    // For a symbolic link these are the facts of what it points to, or of the link itself when it
    // dangles.
    struct stat st {};
    bool isFolder = false;
    AppleDoubleContents sidecar;
    std::string macName;
    SInt32 parentID = 0;
    SInt32 ownID = 0; // folder ID or file number
    UInt16 valence = 0;
};

OSErr factsOf(const fs::path& path, ItemFacts* facts) {
    if (!statItem(path, &facts->st))
        return ErrnoToOSErr(errno);
    facts->isFolder = S_ISDIR(facts->st.st_mode);
    facts->sidecar = ReadSidecar(path);
    FSSpec spec;
    // Name and parent come from the same routine that FSMakeFSSpec uses, so a catalog record and a
    // file specification agree. For a volume's root this gives the volume's name and fsRtParID.
    if (OSErr err = specForPath(path, &spec); err != noErr)
        return err;
    facts->macName = macName(spec.name);
    facts->parentID = spec.parID;
    if (facts->isFolder) {
        SInt16 v = 0;
        if (!FolderID(path, &v, &facts->ownID))
            return dirNFErr;
        auto items = detail::ListFolder(path);
        // A folder that cannot be listed counts as having no items instead of failing the call.
        // The count stops at 65535, the most the field holds.
        facts->valence = items ? UInt16(std::min<size_t>(items->size(), 0xFFFF)) : 0;
    } else {
        facts->ownID = SInt32(detail::FileNumber(facts->st));
    }
    return noErr;
}

void fillCatalogRecord(const ItemFacts& f, const fs::path& path, CInfoPBRec* pb) {
    // The invisible flag follows from the leading dot each time a record is filled. It is added to
    // the answer only and is not written to the sidecar here.
    bool invisible = !f.macName.empty() && f.macName.front() == '.';
    UInt32 created = detail::UnixToMacLocal(creationSeconds(path, f.sidecar).value_or(modificationSeconds(f.st)));
    UInt32 modified = detail::UnixToMacLocal(modificationSeconds(f.st));
    if (f.isFolder) {
        DirInfo& d = pb->dirInfo;
        d.ioFlAttrib = ioDirMask;
        d.ioDrUsrWds = dinfoFromBytes(f.sidecar.finderInfo.data());
        if (invisible)
            d.ioDrUsrWds.frFlags |= kIsInvisible;
        // The sidecar holds 32 bytes of Finder information: the basic record in the first 16 and
        // the extended one in the next 16. Folders and files read the same bytes in different
        // layouts.
        d.ioDrFndrInfo = dxinfoFromBytes(f.sidecar.finderInfo.data() + 16);
        d.ioDrDirID = f.ownID;
        d.ioDrNmFls = f.valence;
        d.ioDrCrDat = created;
        d.ioDrMdDat = modified;
        d.ioDrBkDat = 0;
        d.ioDrParID = f.parentID;
    } else {
        HFileInfo& h = pb->hFileInfo;
        h.ioFlAttrib = detail::IsLockedMode(f.st.st_mode) ? kioFlAttribLockedMask : 0;
        if (detail::IsOpenInProcess(path))
            h.ioFlAttrib = SInt8(h.ioFlAttrib | kioFlAttribFileOpenMask);
        h.ioFlFndrInfo = finfoFromBytes(f.sidecar.finderInfo.data());
        if (invisible)
            h.ioFlFndrInfo.fdFlags |= kIsInvisible;
        h.ioFlXFndrInfo = fxinfoFromBytes(f.sidecar.finderInfo.data() + 16);
        // On entry ioDirID was the folder to look in; now it holds the file's own number. A caller
        // stepping through a folder by index must set it again before each call.
        h.ioDirID = f.ownID;
        h.ioFlStBlk = 0;
        // The classic fields are signed 32-bit numbers, so sizes stop at 2147483647: a file of 3
        // GB is shown as one byte less than 2 GB. FSGetCatalogInfo gives the full size.
        h.ioFlLgLen = SInt32(std::min<off_t>(f.st.st_size, 0x7FFFFFFF));
        // st_blocks counts units of 512 bytes whatever block size the file system uses, so 8 of
        // them mean 4096 bytes on disk.
        h.ioFlPyLen = SInt32(std::min<off_t>(off_t(f.st.st_blocks) * 512, 0x7FFFFFFF));
        h.ioFlRStBlk = 0;
        h.ioFlRLgLen = SInt32(std::min<size_t>(f.sidecar.resourceFork.size(), 0x7FFFFFFF));
        h.ioFlRPyLen = h.ioFlRLgLen;
        h.ioFlCrDat = created;
        h.ioFlMdDat = modified;
        h.ioFlBkDat = 0;
        h.ioFlParID = f.parentID;
        h.ioFlClpSiz = 0;
    }
}

// Only an absolute path is accepted from either variable; a relative one would depend on the
// current directory. An empty result means there is no such folder, and callers must test for it.
fs::path dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".local" / "share";
    return {};
}

std::optional<fs::path> specialPathOverride(OSType type) {
    std::lock_guard guard(gSpecialLock);
    auto it = gSpecialPaths.find(type);
    if (it == gSpecialPaths.end())
        return std::nullopt;
    return it->second;
}

// The freedesktop Trash folder (holding "files" and "info").
fs::path trashFolder() {
    // An override names the Trash folder itself, the one above "files" and "info"; callers add
    // those names themselves.
    if (auto set = specialPathOverride(kTrashFolderType))
        return *set;
    fs::path data = dataHome();
    return data.empty() ? fs::path() : data / "Trash";
}

std::string percentEncode(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be out of range for isalnum and would give
    // a wrong index into the digits. A space, byte 0x20, becomes "%20", and slashes stay so the
    // path keeps its parts.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

OSErr writeTrashInfo(const fs::path& trashedItem, const fs::path& originalPath) {
    fs::path trash = trashFolder();
    // The record describes an item lying directly in the Trash's "files" folder. Anything else, or
    // having no Trash at all, is refused.
    if (trash.empty() || trashedItem.parent_path() != trash / "files")
        return paramErr;
    std::error_code ec;
    // An error here needs no test of its own: without the folder the open below fails and its
    // errno is returned.
    fs::create_directories(trash / "info", ec);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    // The original path is written in full, as a relative one would mean nothing to the program
    // that later restores the item. The date is local time without a zone.
    std::string text = "[Trash Info]\nPath=" + percentEncode(fs::absolute(originalPath).lexically_normal().string()) +
                       "\nDeletionDate=" + when + "\n";
    // The record is matched to its item by name, extension included: "a.txt" goes with
    // "a.txt.trashinfo". An older record of the same name is overwritten.
    fs::path info = trash / "info" / (trashedItem.filename().string() + ".trashinfo");
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    // A short write counts as a failure, since half a record could not lead the item back to its
    // place.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok ? OSErr(noErr) : OSErr(ioErr);
}

// Renames an item with its sidecar; on failure nothing moved.
OSErr renameWithSidecar(const fs::path& from, const fs::path& to) {
    if (OSErr fault = detail::CheckFault(Operation::Rename, from))
        return fault;
    // POSIX rename replaces an existing file at the target without asking, so the caller must have
    // ruled out a duplicate, as PBCatMoveSync does.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno == EXDEV ? OSErr(badMovErr) : ErrnoToOSErr(errno);
    fs::path fromSidecar = SidecarPath(from);
    if (itemExists(fromSidecar)) {
        if (::rename(fromSidecar.c_str(), SidecarPath(to).c_str()) != 0) {
            // Saved before the item is renamed back, because that second rename may set errno
            // itself and hide the real cause.
            int error = errno;
            ::rename(to.c_str(), from.c_str());
            return ErrnoToOSErr(error);
        }
    }
    forgetListingOf(from);
    forgetListingOf(to);
    return noErr;
}

} // namespace

namespace detail {

OSErr CheckFault(Operation operation, const fs::path& path) {
    FaultHook hook;
    {
        // The hook is copied under the lock and called after it is released, so a hook may itself
        // call SetFaultHook without waiting on itself.
        std::lock_guard guard(gHookLock);
        hook = gFaultHook;
    }
    return hook ? hook(operation, path) : OSErr(noErr);
}

bool IsSidecarName(std::string_view diskName) {
    // The prefix alone is not a sidecar name; at least one character of the item's own name must
    // follow it.
    return diskName.size() > kSidecarPrefix.size() && diskName.substr(0, kSidecarPrefix.size()) == kSidecarPrefix;
}

fs::path SidecarPathFor(const fs::path& item) {
    return item.parent_path() / (std::string(kSidecarPrefix) + item.filename().string());
}

std::optional<std::vector<ListedItem>> ListFolder(const fs::path& folder) {
    struct stat st {};
    // The folder's time is taken before its entries are read. A change during the reading then
    // leaves an older time in the cache than the folder has, and the next call reads it again.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    std::string key = folder.string();
    {
        std::lock_guard guard(gListingLock);
        auto it = gListings.find(key);
        if (it != gListings.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
            it->second.modified.tv_sec == st.st_mtim.tv_sec && it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
            return it->second.items;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (dirent* d = ::readdir(dir)) {
        std::string_view name = d->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(std::string(name), d->d_type);
    }
    ::closedir(dir);
    // Sorted so that the lookup below can search by halves; otherwise each sidecar name would mean
    // a walk over the whole folder.
    std::sort(entries.begin(), entries.end());
    auto exists = [&](const std::string& name) {
        // The type 0 sorts before or level with any entry of the same name, so the search lands on
        // that name whatever its type is.
        auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(name, (unsigned char)0));
        return it != entries.end() && it->first == name;
    };
    std::vector<ListedItem> items;
    for (auto& [name, type] : entries) {
        // A sidecar is hidden only while its item is there. One left without an item is listed
        // like an ordinary file, so it can still be seen and deleted.
        if (IsSidecarName(name) && exists(name.substr(kSidecarPrefix.size())))
            continue;
        ListedItem item;
        item.diskName = name;
        if (type == DT_DIR || type == DT_REG) {
            item.isFolder = type == DT_DIR;
        } else {
            // Links stand for what they point to; some file systems give no type at all.
            struct stat ist {};
            item.isFolder = ::stat((folder / name).c_str(), &ist) == 0 && S_ISDIR(ist.st_mode);
        }
        items.push_back(std::move(item));
    }
    // The order must be the same from call to call, because PBGetCatInfoSync addresses items by
    // their place in it. Case is ignored first and the raw bytes settle ties: "b", "a", "A" become
    // "A", "a", "b".
    std::sort(items.begin(), items.end(), [](const ListedItem& a, const ListedItem& b) {
        std::string la = lowerASCII(a.diskName), lb = lowerASCII(b.diskName);
        return la != lb ? la < lb : a.diskName < b.diskName;
    });
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A folder changed at second 100 and read at 102 is not stored, as the difference must be more
    // than 2; read at 103 it is. Until then each call reads the directory anew.
    if (now.tv_sec - st.st_mtim.tv_sec > kRacyListingSeconds) {
        std::lock_guard guard(gListingLock);
        // A full cache is emptied as a whole instead of tracking which entry is oldest. The cost
        // is one fresh read for each folder still in use.
        if (gListings.size() >= kMaxCachedListings)
            gListings.clear();
        gListings[key] = CachedListing{st.st_dev, st.st_ino, st.st_mtim, items};
    }
    return items;
}

void ForgetListing(const fs::path& folder) {
    std::lock_guard guard(gListingLock);
    gListings.erase(folder.string());
}

UInt32 FileNumber(const struct stat& st) {
    // Keeping 31 bits makes the number positive when it is stored as a signed 32-bit ID. Inodes
    // that differ only in higher bits get the same number.
    return UInt32(st.st_ino & 0x7FFFFFFF);
}

std::string MacNameOf(const fs::path& folder, const std::string& diskName) {
    std::string mac = DiskNameToMacName(diskName);
    // The name is used as it is only if it fits and converts back to the very same disk name.
    // Characters lost in Mac Roman would otherwise give a name that cannot find its item again.
    if (mac.size() <= 63 && MacNameToDiskName(mac) == diskName)
        return mac;
    struct stat st {};
    if (!statItem(folder / diskName, &st))
        return mac.substr(0, 63);
    char number[16];
    std::snprintf(number, sizeof number, "#%X", unsigned(FileNumber(st)));
    std::string extension;
    size_t dot = mac.rfind('.');
    // An extension is kept only up to 16 bytes with its dot, and a dot at the very start does not
    // begin one, so ".profile" has none.
    if (dot != std::string::npos && dot > 0 && mac.size() - dot <= 16)
        extension = mac.substr(dot);
    std::string base = mac.substr(0, mac.size() - extension.size());
    // For 66 letters plus ".txt" and file number 1A2B, the room is 63 - 4 - 5 = 54: 54 letters,
    // "#1A2B" and ".txt" make exactly 63. With at most 16 bytes of extension and 9 of number, the
    // room does not fall below 38.
    size_t room = 63 - extension.size() - std::strlen(number);
    if (base.size() > room)
        base.resize(room);
    return base + number + extension;
}

// A missing item is not an error: the result is noErr with exists false and the path where the
// item would be created. Callers must test exists themselves.
OSErr ResolveName(const fs::path& folder, std::string_view name, Resolved* out) {
    if (!IsValidComponentName(name) || name.size() > 255)
        return bdNamErr;
    std::string disk = MacNameToDiskName(name);
    // Checked again after conversion, because a Mac Roman character beyond ASCII takes two or
    // three bytes in UTF-8 and a name that fitted may have grown.
    if (disk.size() > 255)
        return bdNamErr;
    out->path = folder / disk;
    if (OSErr fault = CheckFault(Operation::Lookup, out->path))
        return fault;
    // The exact spelling wins before any folding, so on a disk holding both "Read" and "read" each
    // can still be reached.
    if (itemExists(out->path)) {
        out->exists = true;
        return noErr;
    }
    out->exists = false;
    auto items = ListFolder(folder);
    if (!items)
        return noErr;
    std::string wanted = lowerASCII(disk);
    for (auto& item : *items) {
        // If several items differ only in case and none matches exactly, the first in listing
        // order is taken.
        if (lowerASCII(item.diskName) == wanted) {
            out->path = folder / item.diskName;
            out->exists = true;
            return noErr;
        }
    }
    // A shortened name "<start>#<hex><ext>" names the item with that file number.
    size_t hash = name.rfind('#');
    // Only a name with '#' gets this search, since working out the Mac name of every item may need
    // a stat for each one.
    if (hash != std::string_view::npos) {
        std::string wantedName = lowerASCII(std::string(name));
        for (auto& item : *items) {
            std::string itemName = MacNameOf(folder, item.diskName);
            if (itemName.find('#') != std::string::npos && lowerASCII(itemName) == wantedName) {
                out->path = folder / item.diskName;
                out->exists = true;
                return noErr;
            }
        }
    }
    return noErr;
}

OSErr ResolveSpec(const FSSpec& spec, Resolved* out) {
    std::string name = macName(spec.name);
    // The name is not looked at here; the volume number alone decides which root is meant.
    if (spec.parID == fsRtParID) {
        auto root = VolumeRoot(spec.vRefNum);
        if (!root)
            return nsvErr;
        out->path = *root;
        out->exists = true;
        return noErr;
    }
    auto folder = folderOf(spec.vRefNum, spec.parID);
    // Tells a volume that is not there from a folder missing on a volume that is.
    if (!folder)
        return VolumeRoot(spec.vRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr);
    // An empty name means the folder itself. Calls that create items therefore have to refuse an
    // empty name on their own.
    if (name.empty()) {
        out->path = *folder;
        out->exists = true;
        return noErr;
    }
    return ResolveName(*folder, name, out);
}

UInt32 UnixToMacLocal(double unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    // Classic dates are local time counted from 1904, so the zone's offset at that moment is
    // added: one hour ahead of UTC adds 3600. The 32 bits run out in 2040, and dates beyond either
    // end stay at the nearest limit.
    double mac = unixSeconds + kSeconds1904To1970 + double(local.tm_gmtoff);
    if (mac < 0)
        return 0;
    if (mac > 4294967295.0)
        return 0xFFFFFFFFu;
    return UInt32(mac);
}

double MacLocalToUnix(UInt32 macSeconds) {
    double guess = double(macSeconds) - kSeconds1904To1970;
    std::time_t t = std::time_t(guess);
    std::tm local{};
    ::localtime_r(&t, &local);
    // The offset was looked up as if local time were UTC, which is wrong near a clock change. Take
    // a zone going from +1 to +2 at 01:00 UTC and local 01:30: the first pass finds +2 and 23:30
    // UTC, where the offset is +1, so the second pass gives 00:30 UTC.
    double result = guess - double(local.tm_gmtoff);
    t = std::time_t(result);
    ::localtime_r(&t, &local);
    return guess - double(local.tm_gmtoff);
}

bool IsLockedMode(mode_t mode) {
    // Only the owner's write bit of a regular file counts. A folder is not locked whatever its
    // mode.
    return S_ISREG(mode) && (mode & S_IWUSR) == 0;
}

} // namespace detail

std::string MacNameToDiskName(std::string_view macRomanName) {
    std::string utf8 = MacRomanToUTF8(macRomanName);
    // A Mac name may hold a slash but not a colon, and on disk it is the other way round, so the
    // two trade places: "1/2" is stored as "1:2". Both are ASCII and cannot occur inside a longer
    // UTF-8 sequence.
    std::replace(utf8.begin(), utf8.end(), '/', ':');
    return utf8;
}

std::string DiskNameToMacName(std::string_view diskName) {
    std::string mac = UTF8ToMacRoman(diskName);
    std::replace(mac.begin(), mac.end(), ':', '/');
    return mac;
}

bool IsValidComponentName(std::string_view name) {
    // The two dot names would lead to another folder, and a zero byte would cut the path short in
    // the system calls.
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

// Returns a path for an item that does not exist too; the result is empty only when the volume,
// the folder or the name cannot be resolved.
std::optional<fs::path> SpecPath(const FSSpec& spec) {
    detail::Resolved r;
    if (detail::ResolveSpec(spec, &r) != noErr)
        return std::nullopt;
    return r.path;
}

OSErr ErrnoToOSErr(int error) {
    struct Mapping {
        int error;
        OSErr code;
    };
    // Several errno values share one Mac code, so the mapping cannot be undone. FSpDelete relies
    // on ENOTEMPTY giving fBsyErr. An errno without an entry ends as ioErr.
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

void SetSpecialFolderPath(OSType folderType, const fs::path& path) {
    std::lock_guard guard(gSpecialLock);
    if (path.empty())
        gSpecialPaths.erase(folderType);
    else
        gSpecialPaths[folderType] = path;
}

// A dangling link has no dates here, since stat must succeed. The creation date may stay empty
// even on success; unlike the catalog calls, this one does not put the modification date in its
// place.
std::optional<FileDates> GetFileDates(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileDates dates;
    dates.modification = modificationSeconds(st);
    dates.creation = creationSeconds(path, ReadSidecar(path));
    return dates;
}

namespace {

// The real state of the file is tested before the fault hook is asked, so a missing or locked file
// is reported as such even with a hook set.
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
    // The lower bound itself is refused as well, because that value is the sidecar's mark for a
    // date that is not known.
    if (since2000 <= double(kAppleDoubleUnknownDate) || since2000 > 2147483647.0)
        return paramErr;
    // The whole sidecar is read, changed in one field and written back, so the Finder information
    // and the resource fork stay with the file.
    AppleDoubleContents sidecar = ReadSidecar(path);
    sidecar.creationDate = SInt32(since2000);
    return WriteSidecar(path, sidecar);
}

OSErr SetModificationDate(const fs::path& path, double secondsSince1970) {
    if (OSErr err = checkSettable(path))
        return err;
    struct timespec times[2];
    // Leaves the access time as it is; only the second entry, the modification time, is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = std::time_t(secondsSince1970);
    // The part after the whole seconds, in nanoseconds: 10.25 gives 10 seconds and 250000000
    // nanoseconds.
    times[1].tv_nsec = long((secondsSince1970 - double(times[1].tv_sec)) * 1e9);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        return ErrnoToOSErr(errno);
    return noErr;
}

// Follows links, so a link to a folder is a folder here. A dangling link exists for
// ItemExistsAtPath but is not a folder.
bool IsFolderPath(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ItemExistsAtPath(const fs::path& path) {
    return itemExists(path);
}

OSErr CreateFolderAtPath(const fs::path& path) {
    if (OSErr fault = detail::CheckFault(Operation::Create, path))
        return fault;
    // No test comes first: mkdir itself fails with EEXIST when the name is taken, and that becomes
    // dupFNErr.
    if (::mkdir(path.c_str(), 0777) != 0)
        return ErrnoToOSErr(errno);
    forgetListingOf(path);
    return noErr;
}

OSErr SetItemComment(const fs::path& path, std::string_view macRomanComment) {
    if (OSErr fault = detail::CheckFault(Operation::SetInfo, path))
        return fault;
    std::string utf8 = MacRomanToUTF8(macRomanComment);
    // The comment is kept in the extended attribute freedesktop programs use, as UTF-8. The flags
    // of 0 mean it is created or replaced as needed.
    if (::setxattr(path.c_str(), "user.xdg.comment", utf8.data(), utf8.size(), 0) != 0)
        return ErrnoToOSErr(errno);
    return noErr;
}

OSErr RecordTrashedItem(const FSSpec& trashed, const fs::path& originalPath) {
    auto path = SpecPath(trashed);
    if (!path)
        return fnfErr;
    return writeTrashInfo(*path, originalPath);
}

OSErr ReplaceFile(const FSSpec& replacement, const FSSpec& target) {
    detail::Resolved from, to;
    if (OSErr err = detail::ResolveSpec(replacement, &from))
        return err;
    if (OSErr err = detail::ResolveSpec(target, &to))
        return err;
    if (!from.exists)
        return fnfErr;
    // Both must lie in one folder, so that a single rename can put the new file in place.
    if (from.path.parent_path() != to.path.parent_path())
        return paramErr;
    struct stat st {};
    // The target is looked at without following a link, because the rename below replaces the link
    // itself and not the file behind it.
    if (to.exists && ::lstat(to.path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return notAFileErr;
        if (detail::IsLockedMode(st.st_mode))
            return fLckdErr;
    }
    if (OSErr fault = detail::CheckFault(Operation::Rename, to.path))
        return fault;
    // The rename swaps the files in one step: other programs find either the old or the new
    // content under the name, not a gap.
    if (::rename(from.path.c_str(), to.path.c_str()) != 0)
        return ErrnoToOSErr(errno);
    fs::path fromSidecar = SidecarPath(from.path);
    fs::path toSidecar = SidecarPath(to.path);
    // The old target's sidecar has to go either way. Left behind, it would give the new file the
    // old one's resource fork and Finder information.
    if (itemExists(fromSidecar))
        ::rename(fromSidecar.c_str(), toSidecar.c_str());
    else
        ::unlink(toSidecar.c_str());
    forgetListingOf(to.path);
    detail::NoteWrittenFile(to.path);
    return noErr;
}

} // namespace files

using files::detail::Resolved;

// Naming

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
    if (spec == nullptr)
        return paramErr;
    std::string name = files::macName(fileName);
    std::optional<fs::path> start;
    if (dirID == fsRtParID) {
        start = files::VolumeRoot(vRefNum);
        if (!start)
            return nsvErr;
        // The parent of the root names the root by the volume's name.
        return files::specForPath(*start, spec);
    }
    // "Disk:a:b" is a full path because its colon is not the first character; ":a:b" starts from
    // the given folder, and a name without colons is an item in it.
    bool fullPath = !name.empty() && name.front() != ':' && name.find(':') != std::string::npos;
    if (fullPath) {
        // "Volume:folder:file" names its volume by name.
        std::string volumeName = name.substr(0, name.find(':'));
        XVolumeParam pb{};
        Str255 vname;
        StringToPascal(volumeName, vname);
        pb.ioNamePtr = vname;
        // With a negative index the volume is looked up by the name in ioNamePtr.
        pb.ioVolIndex = -1;
        if (PBXGetVolInfoSync(&pb) != noErr)
            return nsvErr;
        start = files::VolumeRoot(pb.ioVRefNum);
        // What remains keeps its leading colon: "Disk:a:b" leaves ":a:b", which the code below
        // treats like any partial path, now starting at the volume's root.
        name = name.substr(name.find(':'));
    } else {
        start = files::folderOf(vRefNum, dirID);
    }
    if (!start)
        return files::VolumeRoot(vRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr);
    if (name.empty())
        return files::specForPath(*start, spec);
    if (name.find(':') == std::string::npos && name.size() > 255)
        return bdNamErr;

    // A name with colons is a partial path from the folder: "a:b", ":a:b" (a leading colon only marks it
    // relative). An empty part (as in "::", the Mac's way up) is refused.
    if (name.front() == ':')
        name.erase(0, 1);
    // A colon at the end only marks a folder, so "a:b:" is handled as "a:b".
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    fs::path current = *start;
    std::string_view rest = name;
    while (true) {
        size_t colon = rest.find(':');
        std::string_view part = rest.substr(0, colon);
        Resolved r;
        if (OSErr err = files::detail::ResolveName(current, part, &r); err != noErr)
            return err;
        if (colon == std::string_view::npos) {
            if (r.exists)
                return files::specForPath(r.path, spec);
            if (part.size() > 63)
                return bdNamErr;
            // For a missing last part the specification is filled and fnfErr returned. That pair
            // is how a caller learns the name is free and gets the specification to create the
            // item with, so fnfErr must not be taken as a useless spec.
            OSErr err = files::specForPath(r.path, spec);
            if (err != noErr)
                return err;
            // The name stays as given for an item that does not exist yet.
            files::setName(spec->name, part, 63);
            return fnfErr;
        }
        // Each part before the last must be a folder that exists, so a path is not followed
        // through a file or a gap.
        if (!r.exists || !files::IsFolderPath(r.path))
            return dirNFErr;
        current = r.path;
        rest.remove_prefix(colon + 1);
    }
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
    if (source == nullptr || newRef == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*source, &r); err != noErr)
        return err;
    if (!r.exists)
        return fnfErr;
    std::string s = r.path.string();
    // A reference holds the path itself, ending in a zero, so a path as long as the buffer is
    // already too long. It names a place: once the item is moved, the reference still points to
    // where it was.
    if (s.size() >= sizeof(newRef->path))
        return bdNamErr;
    std::memcpy(newRef->path, s.c_str(), s.size() + 1);
    return noErr;
}

OSErr FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectoryOut) {
    if (path == nullptr || ref == nullptr)
        return paramErr;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(reinterpret_cast<const char*>(path)), ec);
    if (ec || !files::itemExists(p))
        return fnfErr;
    p = p.lexically_normal();
    std::string s = p.string();
    // A slash at the end is dropped, so that the last part of the stored path is the item's name
    // when FSGetCatalogInfo asks for it.
    if (s.size() > 1 && s.back() == '/')
        s.pop_back();
    if (s.size() >= sizeof(ref->path))
        return bdNamErr;
    std::memcpy(ref->path, s.c_str(), s.size() + 1);
    if (isDirectoryOut)
        *isDirectoryOut = files::IsFolderPath(p);
    return noErr;
}

OSErr FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
    if (ref == nullptr || path == nullptr)
        return paramErr;
    size_t n = std::strlen(ref->path);
    // The ending zero must fit too: a path of 10 bytes needs a buffer of 11.
    if (n + 1 > maxPathSize)
        return -2110; // the path does not fit the buffer
    std::memcpy(path, ref->path, n + 1);
    return noErr;
}

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info, HFSUniStr255* outName,
                       FSSpec* fsSpec, FSRef* parentRef) {
    if (ref == nullptr)
        return paramErr;
    fs::path p(ref->path);
    if (!files::itemExists(p))
        return fnfErr;
    if (outName) {
        std::string fileName = p.filename().string();
        SInt16 v = 0;
        files::MountedVolume volume;
        if (files::isMountRoot(p, &v, &volume))
            fileName = volume.name;
        std::replace(fileName.begin(), fileName.end(), ':', '/');
        // The on-disk name is UTF-8; the catalog answers it as UTF-16.
        std::u16string u16 = UTF8ToUTF16(fileName);
        // The length counts UTF-16 units, not characters, and a longer name is cut at 255, the
        // size of the classic Unicode name.
        outName->length = UInt16(std::min<size_t>(u16.size(), 255));
        std::memcpy(outName->unicode, u16.data(), outName->length * sizeof(UniChar));
    }
    if (fsSpec) {
        if (OSErr err = files::specForPath(p, fsSpec); err != noErr)
            return err;
    }
    // The bits only decide whether the record is wanted at all. Once any bit is set the record is
    // filled as a whole, including the count of items, which means listing a folder.
    if (info && whichInfo != kFSCatInfoNone) {
        files::ItemFacts facts;
        if (OSErr err = files::factsOf(p, &facts); err != noErr)
            return err;
        std::memset(info, 0, sizeof *info);
        info->nodeFlags = UInt16((facts.isFolder ? kFSNodeIsDirectoryMask : 0) |
                                 (files::detail::IsLockedMode(facts.st.st_mode) ? kFSNodeLockedMask : 0));
        SInt16 v = 0;
        files::VolumeOfPath(fs::weakly_canonical(p), &v, nullptr);
        info->volume = v;
        info->parentDirID = UInt32(facts.parentID);
        info->nodeID = UInt32(facts.ownID);
        info->createDate = files::toUTCDateTime(
            files::creationSeconds(p, facts.sidecar).value_or(files::modificationSeconds(facts.st)));
        info->contentModDate = files::toUTCDateTime(files::modificationSeconds(facts.st));
        info->valence = facts.valence;
        info->dataLogicalSize = facts.isFolder ? 0 : UInt64(facts.st.st_size);
        info->rsrcLogicalSize = facts.sidecar.resourceFork.size();
        CInfoPBRec pb{};
        // The classic record is filled first and its Finder parts copied from it, so both forms of
        // the catalog agree, the flag for names beginning with a dot included.
        files::fillCatalogRecord(facts, p, &pb);
        if (facts.isFolder) {
            // These are host records, not the sidecar's big-endian bytes. FSSetCatalogInfo copies
            // them back the same way and converts them only on writing.
            std::memcpy(info->finderInfo, &pb.dirInfo.ioDrUsrWds, 16);
            std::memcpy(info->extFinderInfo, &pb.dirInfo.ioDrFndrInfo, 16);
        } else {
            std::memcpy(info->finderInfo, &pb.hFileInfo.ioFlFndrInfo, 16);
            std::memcpy(info->extFinderInfo, &pb.hFileInfo.ioFlXFndrInfo, 16);
        }
    }
    if (parentRef) {
        std::string s = p.parent_path().string();
        std::memcpy(parentRef->path, s.c_str(), std::min(s.size() + 1, sizeof(parentRef->path)));
        parentRef->path[sizeof(parentRef->path) - 1] = 0;
    }
    return noErr;
}

OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info) {
    if (ref == nullptr || info == nullptr)
        return paramErr;
    fs::path p(ref->path);
    if (!files::itemExists(p))
        return fnfErr;
    // The parts asked for are applied one after another. If a later one fails, the earlier ones
    // stay in effect.
    if (whichInfo & kFSCatInfoCreateDate) {
        if (OSErr err = files::SetCreationDate(p, files::fromUTCDateTime(info->createDate)))
            return err;
    }
    if (whichInfo & kFSCatInfoContentMod) {
        if (OSErr err = files::SetModificationDate(p, files::fromUTCDateTime(info->contentModDate)))
            return err;
    }
    if (whichInfo & kFSCatInfoFinderInfo) {
        files::AppleDoubleContents sidecar = files::ReadSidecar(p);
        FInfo f;
        std::memcpy(&f, info->finderInfo, 16);
        // Replaces the first 16 bytes only; the extended Finder information and everything else
        // read from the sidecar is written back as it was.
        files::finfoToBytes(f, sidecar.finderInfo.data());
        if (OSErr err = files::WriteSidecar(p, sidecar))
            return err;
    }
    return noErr;
}

OSErr FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec) {
    if (spec == nullptr)
        return paramErr;
    return FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, nullptr, spec, nullptr);
}

namespace {

// A catalog Unicode name as one on-disk component: '/' and ':' both become ':'.
OSErr unicodeDiskName(UniCharCount length, const UniChar* name, std::string* disk) {
    if (name == nullptr || length == 0 || length > 255)
        return bdNamErr;
    std::string utf8 = UTF16ToUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(name), length));
    std::replace(utf8.begin(), utf8.end(), '/', ':');
    if (!files::IsValidComponentName(utf8))
        return bdNamErr;
    *disk = utf8;
    return noErr;
}

} // namespace

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
    if (parentRef == nullptr || newRef == nullptr)
        return paramErr;
    std::string disk;
    if (OSErr err = unicodeDiskName(nameLength, name, &disk))
        return err;
    fs::path folder(parentRef->path);
    if (!files::IsFolderPath(folder))
        return dirNFErr;
    fs::path candidate = folder / disk;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Lookup, candidate))
        return fault;
    // The exact name is tried first, then one that differs only in ASCII case. Shortened "#" names
    // are not looked for, as they belong to the 63-byte names of file specifications.
    if (!files::itemExists(candidate)) {
        auto items = files::detail::ListFolder(folder);
        bool found = false;
        std::string wanted = files::lowerASCII(disk);
        // A folder that cannot be listed is treated as empty, so the search ends in fnfErr.
        for (auto& item : items.value_or(std::vector<files::detail::ListedItem>{})) {
            if (files::lowerASCII(item.diskName) == wanted) {
                candidate = folder / item.diskName;
                found = true;
                break;
            }
        }
        if (!found)
            return fnfErr;
    }
    std::string s = candidate.string();
    if (s.size() >= sizeof(newRef->path))
        return bdNamErr;
    std::memcpy(newRef->path, s.c_str(), s.size() + 1);
    return noErr;
}

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, FSCatalogInfoBitmap,
                          const FSCatalogInfo*, FSRef* newRef, FSSpec* newSpec) {
    if (parentRef == nullptr)
        return paramErr;
    std::string disk;
    if (OSErr err = unicodeDiskName(nameLength, name, &disk))
        return err;
    fs::path folder(parentRef->path);
    if (!files::IsFolderPath(folder))
        return dirNFErr;
    fs::path file = folder / disk;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Create, file))
        return fault;
    // O_EXCL makes the test for an existing item and the creation one step, so a file made by
    // another process in between gives dupFNErr and is not opened.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return files::ErrnoToOSErr(errno);
    ::close(fd);
    files::forgetListingOf(file);
    if (newRef) {
        std::string s = file.string();
        if (s.size() >= sizeof(newRef->path))
            return bdNamErr;
        std::memcpy(newRef->path, s.c_str(), s.size() + 1);
    }
    if (newSpec)
        return files::specForPath(file, newSpec);
    return noErr;
}

// The catalog

OSErr PBGetCatInfoSync(CInfoPBPtr pb) {
    if (pb == nullptr)
        return paramErr;
    HFileInfo& h = pb->hFileInfo;
    // Classic callers read the result from the record and others from the return value, so from
    // here on each exit goes through this and sets both.
    auto finish = [&](OSErr err) {
        h.ioResult = err;
        return err;
    };
    // Taken out first, because filling the record later overwrites ioDirID with the item's own
    // number.
    SInt32 folderID = h.ioDirID;
    auto folder = files::folderOf(h.ioVRefNum, folderID);
    if (!folder)
        return finish(files::VolumeRoot(h.ioVRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr));
    fs::path item;
    bool writeName = false;
    // A positive index picks that item of the folder, counted from 1; zero looks up the name; a
    // negative index means the folder itself. A caller walks a folder by counting up until fnfErr.
    if (h.ioFDirIndex > 0) {
        auto items = files::detail::ListFolder(*folder);
        if (!items)
            return finish(dirNFErr);
        if (size_t(h.ioFDirIndex) > items->size())
            return finish(fnfErr);
        item = *folder / (*items)[size_t(h.ioFDirIndex) - 1].diskName;
        writeName = true;
    } else if (h.ioFDirIndex < 0 || h.ioNamePtr == nullptr || h.ioNamePtr[0] == 0) {
        item = *folder;
        // The name is written back only when the item was chosen by index. The caller's buffer
        // then has to hold 64 bytes.
        writeName = h.ioFDirIndex < 0;
    } else {
        std::string name = files::macName(h.ioNamePtr);
        if (name.find(':') != std::string::npos) {
            FSSpec spec;
            OSErr err = FSMakeFSSpec(h.ioVRefNum, folderID, h.ioNamePtr, &spec);
            if (err != noErr)
                return finish(err);
            auto path = files::SpecPath(spec);
            if (!path)
                return finish(fnfErr);
            item = *path;
        } else {
            Resolved r;
            if (OSErr err = files::detail::ResolveName(*folder, name, &r); err != noErr)
                return finish(err);
            if (!r.exists)
                return finish(fnfErr);
            item = r.path;
        }
    }
    files::ItemFacts facts;
    // The folder asked about was already found, so a missing folder at this stage concerns the
    // item itself and is reported as a missing item.
    if (OSErr err = files::factsOf(item, &facts); err != noErr)
        return finish(err == dirNFErr ? OSErr(fnfErr) : err);
    files::fillCatalogRecord(facts, item, pb);
    if (writeName && h.ioNamePtr != nullptr)
        files::setName(h.ioNamePtr, facts.macName, 63);
    return finish(noErr);
}

OSErr PBCatMoveSync(CMovePBRec* pb) {
    if (pb == nullptr)
        return paramErr;
    auto finish = [&](OSErr err) {
        pb->ioResult = err;
        return err;
    };
    auto sourceFolder = files::folderOf(pb->ioVRefNum, pb->ioDirID);
    auto destFolder = files::folderOf(pb->ioVRefNum, pb->ioNewDirID);
    if (!sourceFolder || !destFolder)
        return finish(files::VolumeRoot(pb->ioVRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr));
    // ioNewName does not rename the item. It names a folder inside ioNewDirID that becomes the
    // destination, and the item keeps its own name.
    if (pb->ioNewName != nullptr && pb->ioNewName[0] > 0) {
        Resolved d;
        if (OSErr err = files::detail::ResolveName(*destFolder, files::macName(pb->ioNewName), &d))
            return finish(err);
        if (!d.exists || !files::IsFolderPath(d.path))
            return finish(dirNFErr);
        destFolder = d.path;
    }
    Resolved s;
    if (OSErr err = files::detail::ResolveName(*sourceFolder, files::macName(pb->ioNamePtr), &s))
        return finish(err);
    if (!s.exists)
        return finish(fnfErr);
    fs::path target = *destFolder / s.path.filename();
    // Moving an item to where it already is succeeds at once; the duplicate test below would
    // otherwise find the item itself.
    if (target == s.path)
        return finish(noErr);
    std::error_code ec;
    fs::path canonicalSource = fs::weakly_canonical(s.path, ec);
    fs::path canonicalDest = fs::weakly_canonical(*destFolder, ec);
    if (files::IsFolderPath(s.path)) {
        // A folder cannot go into itself or below. From "/a/b" the destination "/a/b/c" is "c" and
        // "/a/b" is ".", both refused, while "/a/x" is "../x" and allowed. Canonical paths keep a
        // link from hiding such a case.
        auto rel = canonicalDest.lexically_relative(canonicalSource);
        if (!rel.empty() && rel.begin()->string() != "..")
            return finish(badMovErr);
    }
    if (files::itemExists(target))
        return finish(dupFNErr);
    if (OSErr err = files::renameWithSidecar(s.path, target))
        return finish(err);
    fs::path trash = files::trashFolder();
    // The record is written only after the move has succeeded. Its result is not used, as the item
    // is already in the Trash.
    if (!trash.empty() && *destFolder == trash / "files")
        files::writeTrashInfo(target, s.path);
    return finish(noErr);
}

// Creating, deleting, locking, Finder information

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode) {
    if (spec == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*spec, &r))
        return err;
    // Comes before the duplicate test, since an empty name resolves to the existing folder and
    // would be answered as dupFNErr.
    if (spec->name[0] == 0)
        return bdNamErr;
    if (r.exists)
        return dupFNErr;
    if (OSErr fault = files::detail::CheckFault(files::Operation::Create, r.path))
        return fault;
    // The file may have appeared since the name was resolved; O_EXCL refuses it here instead of
    // opening it.
    int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return files::ErrnoToOSErr(errno);
    ::close(fd);
    files::forgetListingOf(r.path);
    // A sidecar left behind by an item of the same name no longer belongs to anything.
    ::unlink(files::SidecarPath(r.path).c_str());
    if (creator != 0 || fileType != 0) {
        files::AppleDoubleContents sidecar;
        FInfo f{};
        f.fdType = fileType;
        f.fdCreator = creator;
        files::finfoToBytes(f, sidecar.finderInfo.data());
        // If the type and creator cannot be kept, the new file is removed again, so the caller
        // gets either the whole item or none.
        if (OSErr err = files::WriteSidecar(r.path, sidecar); err != noErr) {
            ::unlink(r.path.c_str());
            return err;
        }
    }
    return noErr;
}

OSErr FSpDirCreate(const FSSpec* spec, ScriptCode, SInt32* createdDirID) {
    if (spec == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*spec, &r))
        return err;
    if (spec->name[0] == 0)
        return bdNamErr;
    if (r.exists)
        return dupFNErr;
    if (OSErr err = files::CreateFolderAtPath(r.path))
        return err;
    ::unlink(files::SidecarPath(r.path).c_str());
    SInt16 v = 0;
    SInt32 id = 0;
    // The folder's ID is needed for the result, so the folder must be made before it can be asked
    // for.
    if (!files::FolderID(r.path, &v, &id))
        return ioErr;
    if (createdDirID)
        *createdDirID = id;
    return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
    if (spec == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*spec, &r))
        return err;
    if (!r.exists)
        return fnfErr;
    if (spec->parID == fsRtParID)
        return fBsyErr; // a volume's root
    struct stat st {};
    // Looks at the item itself, so deleting a link removes the link and leaves what it points to.
    if (::lstat(r.path.c_str(), &st) != 0)
        return files::ErrnoToOSErr(errno);
    if (OSErr fault = files::detail::CheckFault(files::Operation::Delete, r.path))
        return fault;
    if (S_ISDIR(st.st_mode)) {
        // Only an empty folder can be removed. POSIX allows EEXIST as well as ENOTEMPTY for a full
        // one; without the exchange the first would come out as dupFNErr instead of fBsyErr.
        if (::rmdir(r.path.c_str()) != 0)
            return files::ErrnoToOSErr(errno == EEXIST ? ENOTEMPTY : errno);
    } else {
        // Needed because POSIX asks for write permission on the folder, not the file, to unlink
        // it. The open-file test below is there for a like reason: unlink would remove an open
        // file too.
        if (files::detail::IsLockedMode(st.st_mode))
            return fLckdErr;
        if (files::detail::IsOpenInProcess(r.path))
            return fBsyErr;
        // The file goes before its sidecar, so a refused delete leaves both in place.
        if (::unlink(r.path.c_str()) != 0)
            return files::ErrnoToOSErr(errno);
    }
    ::unlink(files::SidecarPath(r.path).c_str());
    files::forgetListingOf(r.path);
    return noErr;
}

namespace {

OSErr changeLock(const FSSpec* spec, bool lock) {
    if (spec == nullptr)
        return paramErr;
    Resolved r;
    if (OSErr err = files::detail::ResolveSpec(*spec, &r))
        return err;
    if (!r.exists)
        return fnfErr;
    struct stat st {};
    if (::stat(r.path.c_str(), &st) != 0)
        return files::ErrnoToOSErr(errno);
    if (!S_ISREG(st.st_mode))
        return noErr; // folders carry no lock here
    if (OSErr fault = files::detail::CheckFault(files::Operation::SetInfo, r.path))
        return fault;
    // Locking takes the write bits of owner, group and others; unlocking gives back the owner's
    // alone. A file of mode 0664 becomes 0444 and then 0644.
    mode_t mode = lock ? mode_t(st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : mode_t(st.st_mode | S_IWUSR);
    // st_mode also holds the file's type, which is masked off for chmod. A file already in the
    // wanted state is not touched.
    if (mode != st.st_mode && ::chmod(r.path.c_str(), mode & 07777) != 0)
        return files::ErrnoToOSErr(errno);
    // A read-only volume cannot be unlocked, whatever the file's bits say.
    if (!lock && ::access(r.path.c_str(), W_OK) != 0 && errno == EROFS)
        return wPrErr;
    return noErr;
}

OSErr resolveFile(const FSSpec* spec, Resolved* r) {
    if (spec == nullptr)
        return paramErr;
    if (OSErr err = files::detail::ResolveSpec(*spec, r))
        return err;
    // A folder is answered as a missing file, because the file layout of the Finder information
    // does not fit the bytes a folder keeps there.
    if (!r->exists || files::IsFolderPath(r->path))
        return fnfErr;
    return noErr;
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
    *fndrInfo = files::finfoFromBytes(sidecar.finderInfo.data());
    // The flag is worked out from the name, so it appears even when the sidecar does not have it.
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
    // Only a read-only volume is refused here. A file that merely lacks the write permission goes
    // on, as the information is written to the sidecar and not to the file.
    if (::access(r.path.c_str(), W_OK) != 0 && errno == EROFS)
        return wPrErr;
    files::AppleDoubleContents sidecar = files::ReadSidecar(r.path);
    files::finfoToBytes(*fndrInfo, sidecar.finderInfo.data());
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

// Special folders

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID) {
    fs::path folder;
    switch (folderType) {
    case kTrashFolderType:
    case kWhereToEmptyTrashFolderType: {
        fs::path trash = files::trashFolder();
        if (trash.empty())
            return fnfErr;
        // Items lie in "files", so that is the folder callers get. PBCatMoveSync compares its
        // destination with this same path to know when to write a Trash record.
        folder = trash / "files";
        // The Mac's system disk always had its Trash; the freedesktop one is made when it is first needed.
        if (!files::IsFolderPath(folder)) {
            // These errors are not tested here; if the folder could not be made, FolderID below
            // fails and the answer is fnfErr.
            std::error_code ec;
            fs::create_directories(trash / "info", ec);
            fs::create_directories(folder, ec);
        }
        break;
    }
    case kPreferencesFolderType:
        // An override set for the preferences wins over the folder where the user defaults are
        // kept.
        folder = files::specialPathOverride(folderType).value_or(cocoa::UserDefaultsFolder());
        break;
    case kColorSyncProfilesFolderType:
        if (auto set = files::specialPathOverride(folderType))
            folder = *set;
        else if (vRefNum == kUserDomain)
            folder = files::dataHome().empty() ? fs::path() : files::dataHome() / "icc";
        else
            folder = "/usr/share/color/icc";
        break;
    default:
        return fnfErr;
    }
    if (folder.empty())
        return fnfErr;
    if (createFolder && !files::IsFolderPath(folder)) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    SInt16 v = 0;
    SInt32 id = 0;
    // Without createFolder a folder that does not exist ends here as fnfErr, and neither result is
    // written.
    if (!files::FolderID(folder, &v, &id))
        return fnfErr;
    if (foundVRefNum)
        *foundVRefNum = v;
    if (foundDirID)
        *foundDirID = id;
    return noErr;
}
