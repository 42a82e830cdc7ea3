// The catalog: item information by name and by index (PBGetCatInfoSync, FSGetCatalogInfo), setting dates and
// Finder information (FSSetCatalogInfo), the Finder information between host records and a sidecar's big-endian
// bytes, and the conversions of the dates the catalog answers.
#include "platform/carbon/Endian.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/Files.h"
#include "platform/files/FilesInternal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace fs = std::filesystem;

namespace files {

namespace {

// Decodes the second 16 bytes of a file's Finder information; callers pass finderInfo.data() + 16.
// The offsets follow the stored record, so b needs 16 readable bytes, and the all-zero bytes of an
// item without a sidecar give a zeroed record.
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

// The folder counterpart of FInfoFromBytes, for the first 16 bytes. The braces rely on member
// order: top, left, bottom, right for the rectangle, and vertical before horizontal for the point.
DInfo dinfoFromBytes(const UInt8* b) {
    DInfo d;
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

// Splits a date into a 48-bit count of seconds since 1904 and a fraction in 1/65536 s. The high 16
// bits carry on where 32 bits run out, and half a second is stored as 0.5 * 65536 = 32768.
UTCDateTime toUTCDateTime(double unixSeconds) {
    double mac = unixSeconds + detail::kSeconds1904To1970;
    UInt64 whole = mac < 0 ? 0 : UInt64(mac);
    UTCDateTime d;
    d.highSeconds = UInt16(whole >> 32);
    d.lowSeconds = UInt32(whole);
    d.fraction = UInt16((mac - double(whole)) * 65536.0);
    return d;
}

// Joins the two halves of the seconds before the epoch is moved back to 1970. A fraction of 32768
// comes back as 0.5 s.
double fromUTCDateTime(const UTCDateTime& d) {
    return double((UInt64(d.highSeconds) << 32) | d.lowSeconds) + d.fraction / 65536.0 - detail::kSeconds1904To1970;
}

// Fills what both forms of the catalog record share for an existing item.
struct ItemFacts {
    // After listedFileFactsOf this holds just mode, size, blocks, inode, device and modification
    // time; the other fields are zero there.
    struct stat st {};
    bool isFolder = false;
    AppleDoubleContents sidecar;
    std::string macName;
    SInt32 parentID = 0;
    SInt32 ownID = 0; // folder ID or file number
    UInt16 valence = 0;
    // Set by listedFileFactsOf alone. After factsOf it is empty, and fillCatalogRecord asks
    // CreationSeconds instead.
    std::optional<double> birth; // the file system's birth time, when it was read with the status
};

// `listed` is the item's entry in its folder's listing, when the call found it there: an item without a sidecar in
// the listing has none to read.
OSErr factsOf(const fs::path& path, ItemFacts* facts, const detail::ListedItem* listed = nullptr) {
    // The link's own status serves the name lookup; an item that is no link has it as its status too.
    struct stat linkStatus {};
    // The result is kept because a failed lstat must not hand its empty status to SpecForPath,
    // which gets a null pointer in that case.
    const bool found = ::lstat(path.c_str(), &linkStatus) == 0;
    if (found && !S_ISLNK(linkStatus.st_mode))
        facts->st = linkStatus;
    else if (!detail::StatItem(path, &facts->st))
        return ErrnoToOSErr(errno);
    facts->isFolder = S_ISDIR(facts->st.st_mode);
    // Without a listing entry nothing is known about a sidecar, so a read is tried; a missing one
    // gives empty contents, not an error.
    if (listed == nullptr || listed->hasSidecar)
        facts->sidecar = ReadSidecar(path);
    FSSpec spec;
    if (OSErr err = detail::SpecForPath(path, &spec, found ? &linkStatus : nullptr); err != noErr)
        return err;
    facts->macName = detail::MacName(spec.name);
    facts->parentID = spec.parID;
    if (facts->isFolder) {
        SInt16 v = 0;
        if (!FolderID(path, &v, &facts->ownID))
            return dirNFErr;
        // A folder that cannot be listed still has its other facts, so the call goes on with a
        // valence of 0. The count is capped to its 16-bit field: 70,000 items are answered as
        // 65,535.
        auto items = detail::ListFolder(path);
        facts->valence = items ? UInt16(std::min<size_t>(items->size(), 0xFFFF)) : 0;
    } else {
        facts->ownID = SInt32(detail::FileNumber(facts->st));
    }
    return noErr;
}

// The facts of a plain file of a folder listing, from one status call: its folder (volume, ID) is the one the
// listing is of, so it need not be looked up again. A link, a folder or an item of another device (a mount point)
// takes the general road.
OSErr listedFileFactsOf(const fs::path& path, const detail::ListedItem& listed, SInt32 folderID, dev_t folderDevice,
                        ItemFacts* facts) {
    struct statx stx {};
    // A failed status also goes to factsOf, which makes its own status calls and turns their errno
    // into the error code.
    if (!detail::ItemStatus(path, &stx))
        return factsOf(path, facts, &listed);
    if (!S_ISREG(stx.stx_mode) || makedev(stx.stx_dev_major, stx.stx_dev_minor) != folderDevice)
        return factsOf(path, facts, &listed);
    const std::string name = detail::MacNameOf(path.parent_path(), listed.diskName);
    // Checked before any fact is stored. ReadCatalogEntries leaves out an item with such a name,
    // whereas a read by index reports it.
    if (name.size() > 63)
        return bdNamErr;
    // The status is rebuilt from the statx fields that fillCatalogRecord and FileNumber work from.
    // Code that needs another field of st must copy it here as well, or it will read zero for
    // listed files.
    facts->st = {};
    facts->st.st_mode = stx.stx_mode;
    facts->st.st_size = off_t(stx.stx_size);
    facts->st.st_blocks = blkcnt_t(stx.stx_blocks);
    facts->st.st_ino = ino_t(stx.stx_ino);
    facts->st.st_dev = folderDevice;
    facts->st.st_mtim.tv_sec = stx.stx_mtime.tv_sec;
    facts->st.st_mtim.tv_nsec = stx.stx_mtime.tv_nsec;
    // The call can succeed on a file system that keeps no birth time; the mask tells whether the
    // field was filled.
    if (stx.stx_mask & STATX_BTIME)
        facts->birth = double(stx.stx_btime.tv_sec) + stx.stx_btime.tv_nsec / 1e9;
    facts->isFolder = false;
    if (listed.hasSidecar)
        facts->sidecar = ReadSidecar(path);
    facts->macName = name;
    facts->parentID = folderID;
    facts->ownID = SInt32(detail::FileNumber(facts->st));
    return noErr;
}

// The folder of the last read by index on this thread, with the identity it had. An enumeration by index reads
// one folder item after item: the folder is resolved once, and at each further read only checked to be the same
// folder at the same place (its status, which the listing's own check then takes from the call's scope).
struct IndexedFolder {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    fs::path path;
    dev_t device = 0;
    UInt64 inode = 0;
    // In nanoseconds. An inode number can be given out again after a folder is deleted, so device
    // and inode alone would not tell a new folder from the remembered one.
    SInt64 birth = 0;
    UInt64 registryGeneration = 0;
};
// One folder per thread, so no lock is needed. Reading two folders by turns on one thread replaces
// the entry at each switch and resolves the folder anew.
thread_local std::optional<IndexedFolder> tIndexedFolder;

// Gives what tells one folder from another at the same path. It fails when the file system reports
// no birth time, and indexedFolderOf then remembers nothing. A birth of 5 s and 7 ns becomes
// 5000000007.
bool folderIdentity(const fs::path& folder, dev_t* device, UInt64* inode, SInt64* birth) {
    struct statx stx {};
    if (!detail::ItemStatus(folder, &stx) || !S_ISDIR(stx.stx_mode) || !(stx.stx_mask & STATX_BTIME))
        return false;
    *device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    *inode = stx.stx_ino;
    *birth = SInt64(stx.stx_btime.tv_sec) * 1000000000 + SInt64(stx.stx_btime.tv_nsec);
    // A birth of zero counts as unknown, like a missing one.
    return *birth != 0;
}

// Answers the folder and, in `device`, the device it is on. A device of 0 means that its identity
// could not be read, which keeps PBGetCatInfoSync off the short road of listedFileFactsOf.
std::optional<fs::path> indexedFolderOf(SInt16 vRefNum, SInt32 dirID, dev_t* device) {
    // Taken before the folder is resolved: if the registry changes during FolderOf, the entry is
    // stored with the older generation and the next read resolves again.
    const UInt64 generation = detail::FolderRegistryGeneration();
    if (tIndexedFolder && tIndexedFolder->vRefNum == vRefNum && tIndexedFolder->dirID == dirID &&
        tIndexedFolder->registryGeneration == generation) {
        dev_t d = 0;
        UInt64 inode = 0;
        SInt64 birth = 0;
        // The remembered path may by now lead to another folder, so it is used again just when
        // device, inode and birth all agree.
        if (folderIdentity(tIndexedFolder->path, &d, &inode, &birth) && d == tIndexedFolder->device &&
            inode == tIndexedFolder->inode && birth == tIndexedFolder->birth) {
            *device = d;
            return tIndexedFolder->path;
        }
    }
    // Dropped before resolving, so a lookup that fails leaves no outdated folder behind.
    tIndexedFolder.reset();
    auto folder = detail::FolderOf(vRefNum, dirID);
    if (!folder)
        return folder;
    IndexedFolder recalled;
    if (folderIdentity(*folder, &recalled.device, &recalled.inode, &recalled.birth)) {
        recalled.vRefNum = vRefNum;
        recalled.dirID = dirID;
        recalled.path = *folder;
        recalled.registryGeneration = generation;
        *device = recalled.device;
        tIndexedFolder = std::move(recalled);
    } else {
        *device = 0;
    }
    return folder;
}

// Writes the file or the folder form of the record, as isFolder says. The name, the volume and
// ioResult are left to the caller.
void fillCatalogRecord(const ItemFacts& f, const fs::path& path, CInfoPBRec* pb) {
    // A leading dot hides an item by Unix custom, so the answer carries the invisible flag too. It
    // is added to the record alone; the sidecar is not changed.
    bool invisible = !f.macName.empty() && f.macName.front() == '.';
    // A date set in the sidecar wins over the birth time already read. CreationSeconds returns it
    // without a status call, and makes one when neither is at hand.
    const std::optional<double> birth =
        f.sidecar.creationDate || !f.birth ? detail::CreationSeconds(path, f.sidecar) : f.birth;
    // An item with no known creation date is given its modification date.
    UInt32 created = detail::UnixToMacLocal(birth.value_or(detail::ModificationSeconds(f.st)));
    UInt32 modified = detail::UnixToMacLocal(detail::ModificationSeconds(f.st));
    if (f.isFolder) {
        DirInfo& d = pb->dirInfo;
        d.ioFlAttrib = ioDirMask;
        d.ioDrUsrWds = dinfoFromBytes(f.sidecar.finderInfo.data());
        if (invisible)
            d.ioDrUsrWds.frFlags |= kIsInvisible;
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
        h.ioFlFndrInfo = detail::FInfoFromBytes(f.sidecar.finderInfo.data());
        if (invisible)
            h.ioFlFndrInfo.fdFlags |= kIsInvisible;
        h.ioFlXFndrInfo = fxinfoFromBytes(f.sidecar.finderInfo.data() + 16);
        // This field named the folder on entry and now holds the file number. A caller that walks
        // a folder by index has to set it again before the next call.
        h.ioDirID = f.ownID;
        h.ioFlStBlk = 0;
        // The record's lengths are signed 32-bit, so a 3 GB file is answered as 2147483647 rather
        // than a negative length.
        h.ioFlLgLen = SInt32(std::min<off_t>(f.st.st_size, 0x7FFFFFFF));
        // st_blocks counts units of 512 bytes whatever the file system's own block size: 8 blocks
        // are 4096 bytes. A sparse file can thus have a physical length below its logical one.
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

} // namespace

namespace detail {

// Finder information between host records and the big-endian bytes of a sidecar.
void FInfoToBytes(const FInfo& f, UInt8* b) {
    // Writes exactly 16 bytes, the first half of a sidecar's Finder information. The field offsets
    // must stay the same as in FInfoFromBytes, or what is written will not read back.
    StoreUInt32BE(b, f.fdType);
    StoreUInt32BE(b + 4, f.fdCreator);
    StoreUInt16BE(b + 8, f.fdFlags);
    StoreSInt16BE(b + 10, f.fdLocation.v);
    StoreSInt16BE(b + 12, f.fdLocation.h);
    StoreSInt16BE(b + 14, f.fdFldr);
}

FInfo FInfoFromBytes(const UInt8* b) {
    FInfo f;
    f.fdType = LoadUInt32BE(b);
    f.fdCreator = LoadUInt32BE(b + 4);
    f.fdFlags = LoadUInt16BE(b + 8);
    f.fdLocation.v = LoadSInt16BE(b + 10);
    f.fdLocation.h = LoadSInt16BE(b + 12);
    f.fdFldr = LoadSInt16BE(b + 14);
    return f;
}

double ModificationSeconds(const struct stat& st) {
    return double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

// The creation date of an item in Unix seconds: the one set in its sidecar, else the file system's birth time.
std::optional<double> CreationSeconds(const fs::path& path, const AppleDoubleContents& sidecar) {
    // The stored date counts from 2000, so a value of 0 becomes 946684800 in Unix time.
    if (sidecar.creationDate)
        return double(kAppleDoubleEpoch + *sidecar.creationDate);
    struct statx stx {};
    // With flags 0 statx follows a link, so the date is that of its target. Success alone does not
    // prove a birth time, hence the mask test.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME))
        return double(stx.stx_btime.tv_sec) + stx.stx_btime.tv_nsec / 1e9;
    return std::nullopt;
}

// Catalog dates are local time, so the zone's offset is added, and it is the offset in force on
// that date: a summer date reads the same in winter. Dates outside the unsigned 32-bit range are
// clamped to 0 or 0xFFFFFFFF, and fractions are dropped.
UInt32 UnixToMacLocal(double unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    double mac = unixSeconds + kSeconds1904To1970 + double(local.tm_gmtoff);
    if (mac < 0)
        return 0;
    if (mac > 4294967295.0)
        return 0xFFFFFFFFu;
    return UInt32(mac);
}

// The offset depends on the UTC time being sought, so it is looked up twice: first as if the local
// time were UTC, then at the result. Take a zone going from UTC+1 to UTC+2 at 01:00 UTC, and local
// 01:30 that day. The first lookup finds +2 and gives 23:30 the day before; there the offset is
// +1, so the answer is 00:30 UTC.
double MacLocalToUnix(UInt32 macSeconds) {
    double guess = double(macSeconds) - kSeconds1904To1970;
    std::time_t t = std::time_t(guess);
    std::tm local{};
    ::localtime_r(&t, &local);
    double result = guess - double(local.tm_gmtoff);
    t = std::time_t(result);
    ::localtime_r(&t, &local);
    // Subtracted from the guess, not from the first result, which already has an offset taken off.
    return guess - double(local.tm_gmtoff);
}

} // namespace detail

} // namespace files

using files::detail::Resolved;

// Each output may be null and is then skipped. They are filled in turn, so an error in a later
// step leaves the earlier ones written.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info, HFSUniStr255* outName,
                       FSSpec* fsSpec, FSRef* parentRef) {
    if (ref == nullptr)
        return paramErr;
    files::detail::CallScope scope;
    fs::path p(ref->path);
    if (!files::detail::ItemExists(p))
        return fnfErr;
    if (outName) {
        // The root of a mounted volume answers the volume's name, not the name of its mount
        // folder.
        std::string fileName = p.filename().string();
        SInt16 v = 0;
        files::MountedVolume volume;
        if (files::detail::IsMountRoot(p, &v, &volume))
            fileName = volume.name;
        // A colon separates folders in Mac paths and a slash does so on disk, so the two trade
        // places: "a:b" on disk is answered as "a/b".
        std::replace(fileName.begin(), fileName.end(), ':', '/');
        // The on-disk name is UTF-8; the catalog answers it as UTF-16.
        std::u16string u16 = UTF8ToUTF16(fileName);
        // The length counts UTF-16 units and the copy counts bytes: 3 units are 6 bytes.
        outName->length = UInt16(std::min<size_t>(u16.size(), 255));
        std::memcpy(outName->unicode, u16.data(), outName->length * sizeof(UniChar));
    }
    if (fsSpec) {
        if (OSErr err = files::detail::SpecForPath(p, fsSpec); err != noErr)
            return err;
    }
    // The bits are not looked at one by one: any request other than kFSCatInfoNone fills the whole
    // record, and fields without a value here stay zero from the memset.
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
            files::detail::CreationSeconds(p, facts.sidecar).value_or(files::detail::ModificationSeconds(facts.st)));
        info->contentModDate = files::toUTCDateTime(files::detail::ModificationSeconds(facts.st));
        info->valence = facts.valence;
        info->dataLogicalSize = facts.isFolder ? 0 : UInt64(facts.st.st_size);
        info->rsrcLogicalSize = facts.sidecar.resourceFork.size();
        // Built for its Finder records, so that the invisible flag for dotted names is set in one
        // place. They are copied in host byte order, the form FSSetCatalogInfo takes back.
        CInfoPBRec pb{};
        files::fillCatalogRecord(facts, p, &pb);
        if (facts.isFolder) {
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

// Applies the creation date, the modification date and the Finder information; other bits are
// ignored. The steps run in this order and stop at the first error, without undoing what was
// already set.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info) {
    if (ref == nullptr || info == nullptr)
        return paramErr;
    fs::path p(ref->path);
    if (!files::detail::ItemExists(p))
        return fnfErr;
    if (whichInfo & kFSCatInfoCreateDate) {
        if (OSErr err = files::SetCreationDate(p, files::fromUTCDateTime(info->createDate)))
            return err;
    }
    if (whichInfo & kFSCatInfoContentMod) {
        if (OSErr err = files::SetModificationDate(p, files::fromUTCDateTime(info->contentModDate)))
            return err;
    }
    if (whichInfo & kFSCatInfoFinderInfo) {
        // The sidecar is read, changed and written back whole, so its resource fork, extended
        // attributes and other entries survive. Reading it after the dates were set keeps a
        // creation date stored there. The 16 extended bytes keep their old values, and contents
        // that end up empty remove the sidecar.
        files::AppleDoubleContents sidecar = files::ReadSidecar(p);
        FInfo f;
        std::memcpy(&f, info->finderInfo, 16);
        files::detail::FInfoToBytes(f, sidecar.finderInfo.data());
        if (OSErr err = files::WriteSidecar(p, sidecar))
            return err;
    }
    return noErr;
}

OSErr FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec) {
    if (spec == nullptr)
        return paramErr;
    // A null ref is refused by the called function. With no record asked for, no sidecar is read.
    return FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, nullptr, spec, nullptr);
}

// The catalog

OSErr PBGetCatInfoSync(CInfoPBPtr pb) {
    // The index picks the item: above 0 the item at that place in the folder's listing, counted
    // from 1; 0 the item named, or the folder itself without a name; below 0 the folder itself.
    if (pb == nullptr)
        return paramErr;
    // Opened before the first lookup, so the folder status read by indexedFolderOf can serve the
    // listing's check as well.
    files::detail::CallScope scope;
    HFileInfo& h = pb->hFileInfo;
    // The result goes both into the record and back to the caller, so every return after this
    // point must pass through here.
    auto finish = [&](OSErr err) {
        h.ioResult = err;
        return err;
    };
    // Copied now because fillCatalogRecord overwrites the field with the item's own ID.
    SInt32 folderID = h.ioDirID;
    dev_t folderDevice = 0;
    auto folder = h.ioFDirIndex > 0 ? files::indexedFolderOf(h.ioVRefNum, folderID, &folderDevice)
                                    : files::detail::FolderOf(h.ioVRefNum, folderID);
    // A volume that has a root means the folder ID was wrong; otherwise the volume itself is
    // unknown.
    if (!folder)
        return finish(files::VolumeRoot(h.ioVRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr));
    fs::path item;
    bool writeName = false;
    // Declared out here because `listed` points into it and is used until the facts are read.
    files::detail::Listing items;
    const files::detail::ListedItem* listed = nullptr;
    if (h.ioFDirIndex > 0) {
        items = files::detail::ListFolder(*folder);
        if (!items)
            return finish(dirNFErr);
        // This is how a walk by index ends: with 3 items, index 4 answers fnfErr.
        if (size_t(h.ioFDirIndex) > items->size())
            return finish(fnfErr);
        listed = &(*items)[size_t(h.ioFDirIndex) - 1];
        item = *folder / listed->diskName;
        writeName = true;
    } else if (h.ioFDirIndex < 0 || h.ioNamePtr == nullptr || h.ioNamePtr[0] == 0) {
        item = *folder;
        writeName = h.ioFDirIndex < 0;
    } else {
        // The name is one item of the folder, colons and all, as every other lookup takes it.
        Resolved r;
        if (OSErr err = files::detail::ResolveName(*folder, files::detail::MacName(h.ioNamePtr), &r); err != noErr)
            return finish(err);
        if (!r.exists)
            return finish(fnfErr);
        item = r.path;
    }
    files::ItemFacts facts;
    // A plain entry of a folder with a known device takes the short road. A folder ID of 0 stands
    // for the root and is replaced by its real ID, since it becomes the file's parent ID.
    const OSErr err = listed != nullptr && !listed->isFolder && folderDevice != 0
                          ? files::listedFileFactsOf(item, *listed, folderID == 0 ? SInt32(fsRtDirID) : folderID,
                                                     folderDevice, &facts)
                          : files::factsOf(item, &facts, listed);
    // The folder asked for was found, so dirNFErr here concerns the item itself and is reported as
    // an item not found.
    if (err != noErr)
        return finish(err == dirNFErr ? OSErr(fnfErr) : err);
    files::fillCatalogRecord(facts, item, pb);
    // A name passed in for a lookup is left as it was; just the forms that use an index write one
    // back.
    if (writeName && h.ioNamePtr != nullptr)
        files::detail::SetName(h.ioNamePtr, facts.macName, 63);
    return finish(noErr);
}

namespace files {

// Reads a folder in one pass instead of one call per index. Entries that are left out make the
// result shorter than the listing, so a position in it is not an index for PBGetCatInfoSync.
OSErr ReadCatalogEntries(SInt16 vRefNum, SInt32 dirID, std::vector<CatalogEntry>* entries) {
    if (entries == nullptr)
        return paramErr;
    // Cleared first, so any error after this leaves the list empty.
    entries->clear();
    detail::CallScope scope;
    auto folder = detail::FolderOf(vRefNum, dirID);
    if (!folder)
        return VolumeRoot(vRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr);
    const detail::Listing items = detail::ListFolder(*folder);
    if (!items)
        return dirNFErr;
    entries->reserve(items->size());
    for (const detail::ListedItem& listed : *items) {
        const std::string name = detail::MacNameOf(*folder, listed.diskName);
        if (name.size() > 63)
            continue;
        CatalogEntry entry;
        detail::SetName(entry.name, name, 63);
        entry.isFolder = listed.isFolder;
        const fs::path item = *folder / listed.diskName;
        // Without a sidecar the entry keeps its default Finder information, and no file is opened.
        if (listed.hasSidecar)
            entry.finderInfo = detail::FInfoFromBytes(ReadSidecar(item).finderInfo.data());
        if (name.front() == '.')
            entry.finderInfo.fdFlags |= kIsInvisible;
        // A folder without an ID cannot be read by index either.
        SInt16 v = 0;
        if (entry.isFolder && !FolderID(item, &v, &entry.dirID))
            continue;
        entries->push_back(entry);
    }
    return noErr;
}

} // namespace files
