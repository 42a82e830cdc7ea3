// Resource files in memory: the map is read whole when the file opens (every offset and count checked against the
// fork's size, since forks come from other machines), resources are loaded into handles on demand, and the whole
// fork is written anew by UpdateResFile and CloseResFile, through the sidecar's write-then-rename.

#include "platform/files/ResourceHandles.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/FilesInternal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kDataStart = 256; // the Mac leaves the first 256 bytes of a fork for the header and the system
constexpr UInt16 kMapReadOnly = 128;
constexpr UInt16 kNoName = 0xFFFF;

struct Resource {
    ResType type = 0;
    SInt16 id = 0;
    bool hasName = false;
    std::string name; // Mac OS Roman
    UInt8 attributes = 0;
    std::vector<UInt8> data;
    Handle handle = nullptr;
    bool changed = false;
};

struct ResFile {
    fs::path file;
    bool writable = false;
    UInt16 mapAttributes = 0;
    std::vector<Resource> resources;
    bool mapChanged = false;
};

std::recursive_mutex gLock;
std::map<SInt16, ResFile> gFiles;
std::vector<SInt16> gOpenOrder;
SInt16 gCurrent = -1;
constexpr SInt16 kFirstRefNum = 20000;
constexpr SInt16 kLastRefNum = 32767;
SInt16 gNextRefNum = kFirstRefNum;

// True when two of the byte ranges [first, second) overlap.
bool anyOverlap(std::vector<std::pair<UInt64, UInt64>>& ranges) {
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return true;
    return false;
}

// Every type's reference list, and every resource's data, has bytes of its own: a fork whose type entries share a
// list, or whose references share data, is refused (mapReadErr), since each reference is copied and a small fork
// could otherwise stand for millions of resources. No writer of resource maps shares them.
OSErr parseFork(const std::vector<UInt8>& fork, ResFile* out) {
    if (fork.empty())
        return eofErr;
    if (fork.size() < sizeof(ResourceForkHeader))
        return mapReadErr;
    ResourceForkHeader header;
    std::memcpy(&header, fork.data(), sizeof header);
    UInt64 dataOffset = LoadUInt32BE(header.dataOffset), dataLength = LoadUInt32BE(header.dataLength);
    UInt64 mapOffset = LoadUInt32BE(header.mapOffset), mapLength = LoadUInt32BE(header.mapLength);
    if (dataOffset + dataLength > fork.size() || mapOffset + mapLength > fork.size() ||
        mapLength < sizeof(ResourceMapHead) + 2)
        return mapReadErr;
    const UInt8* map = fork.data() + mapOffset;
    ResourceMapHead head;
    std::memcpy(&head, map, sizeof head);
    out->mapAttributes = LoadUInt16BE(head.attributes);
    UInt64 typeList = LoadUInt16BE(head.typeListOffset);
    UInt64 nameList = LoadUInt16BE(head.nameListOffset);
    if (typeList + 2 > mapLength || nameList > mapLength)
        return mapReadErr;
    UInt16 typeCount = UInt16(LoadUInt16BE(map + typeList) + 1); // 0xFFFF + 1: no types
    if (typeList + 2 + UInt64(typeCount) * sizeof(ResourceTypeEntry) > mapLength)
        return mapReadErr;

    // The reference lists first, so that shared ones are refused before any of them is read.
    std::vector<std::pair<UInt64, UInt64>> ranges;
    for (UInt16 t = 0; t < typeCount; ++t) {
        ResourceTypeEntry type;
        std::memcpy(&type, map + typeList + 2 + t * sizeof type, sizeof type);
        UInt64 count = UInt64(LoadUInt16BE(type.countMinusOne)) + 1;
        UInt64 refs = typeList + LoadUInt16BE(type.referenceListOffset);
        if (refs + count * sizeof(ResourceReferenceEntry) > mapLength)
            return mapReadErr;
        ranges.emplace_back(refs, refs + count * sizeof(ResourceReferenceEntry));
    }
    if (anyOverlap(ranges))
        return mapReadErr;

    // Then every reference, with its data's place checked; the data is copied once none overlaps.
    struct Place {
        UInt64 offset;
        UInt64 length;
    };
    std::vector<Place> places;
    ranges.clear();
    for (UInt16 t = 0; t < typeCount; ++t) {
        ResourceTypeEntry type;
        std::memcpy(&type, map + typeList + 2 + t * sizeof type, sizeof type);
        UInt32 count = UInt32(LoadUInt16BE(type.countMinusOne)) + 1;
        UInt64 refs = typeList + LoadUInt16BE(type.referenceListOffset);
        for (UInt32 r = 0; r < count; ++r) {
            ResourceReferenceEntry ref;
            std::memcpy(&ref, map + refs + r * sizeof ref, sizeof ref);
            Resource res;
            res.type = LoadUInt32BE(type.type);
            res.id = LoadSInt16BE(ref.id);
            res.attributes = UInt8(ref.attributes & ~resChanged);
            UInt16 nameOffset = LoadUInt16BE(ref.nameOffset);
            if (nameOffset != kNoName) {
                UInt64 at = nameList + nameOffset;
                if (at + 1 > mapLength || at + 1 + map[at] > mapLength)
                    return mapReadErr;
                res.hasName = true;
                res.name.assign(reinterpret_cast<const char*>(map + at + 1), map[at]);
            }
            UInt64 offset = (UInt64(ref.dataOffset[0]) << 16) | (UInt64(ref.dataOffset[1]) << 8) | ref.dataOffset[2];
            if (offset + 4 > dataLength)
                return mapReadErr;
            UInt64 length = LoadUInt32BE(fork.data() + dataOffset + offset);
            if (offset + 4 + length > dataLength)
                return mapReadErr;
            places.push_back({offset + 4, length});
            ranges.emplace_back(offset, offset + 4 + length);
            out->resources.push_back(std::move(res));
        }
    }
    if (anyOverlap(ranges)) {
        out->resources.clear();
        return mapReadErr;
    }
    for (size_t i = 0; i < places.size(); ++i) {
        const UInt8* bytes = fork.data() + dataOffset + places[i].offset;
        out->resources[i].data.assign(bytes, bytes + places[i].length);
    }
    return noErr;
}

// The fork of the file's resources; false when they do not fit the map's fields (more than 65,535 types or 65,536
// resources of one type, a map of more than 64 KB, names past 64 KB of name list, data past 16 MB, or more than
// 4 GB in all), which the Mac could not read back either.
bool serializeFork(const ResFile& f, std::vector<UInt8>* out) {
    // Resources grouped by type, in the order the types first appear.
    std::vector<ResType> types;
    std::vector<std::vector<const Resource*>> members;
    std::map<ResType, size_t> typeIndex;
    for (auto& r : f.resources) {
        auto [it, added] = typeIndex.try_emplace(r.type, types.size());
        if (added) {
            types.push_back(r.type);
            members.emplace_back();
        }
        members[it->second].push_back(&r);
    }
    if (types.size() > 0xFFFF)
        return false;
    std::vector<UInt8> data;
    std::vector<UInt8> names;
    std::vector<UInt8> typeList(2 + types.size() * sizeof(ResourceTypeEntry));
    std::vector<UInt8> refList;
    StoreUInt16BE(typeList.data(), UInt16(types.size() - 1)); // 0xFFFF for none
    for (size_t t = 0; t < types.size(); ++t) {
        size_t count = 0;
        size_t refsStart = typeList.size() + refList.size();
        if (refsStart > 0xFFFF)
            return false;
        for (const Resource* member : members[t]) {
            const Resource& r = *member;
            ResourceReferenceEntry ref{};
            StoreSInt16BE(ref.id, r.id);
            if (r.hasName) {
                if (names.size() > 0xFFFE) // 0xFFFF means no name
                    return false;
                StoreUInt16BE(ref.nameOffset, UInt16(names.size()));
                names.push_back(UInt8(std::min<size_t>(r.name.size(), 255)));
                names.insert(names.end(), r.name.begin(), r.name.begin() + std::min<size_t>(r.name.size(), 255));
            } else {
                StoreUInt16BE(ref.nameOffset, kNoName);
            }
            ref.attributes = UInt8(r.attributes & ~resChanged);
            if (data.size() > 0xFFFFFF || r.data.size() > UINT32_MAX - 4 - kDataStart - data.size())
                return false;
            UInt32 offset = UInt32(data.size());
            ref.dataOffset[0] = UInt8(offset >> 16);
            ref.dataOffset[1] = UInt8(offset >> 8);
            ref.dataOffset[2] = UInt8(offset);
            UInt8 length[4];
            StoreUInt32BE(length, UInt32(r.data.size()));
            data.insert(data.end(), length, length + 4);
            data.insert(data.end(), r.data.begin(), r.data.end());
            const UInt8* p = reinterpret_cast<const UInt8*>(&ref);
            refList.insert(refList.end(), p, p + sizeof ref);
            ++count;
        }
        if (count > 0x10000)
            return false;
        ResourceTypeEntry entry{};
        StoreUInt32BE(entry.type, types[t]);
        StoreUInt16BE(entry.countMinusOne, UInt16(count - 1));
        StoreUInt16BE(entry.referenceListOffset, UInt16(refsStart));
        std::memcpy(typeList.data() + 2 + t * sizeof entry, &entry, sizeof entry);
    }
    const size_t nameListOffset = sizeof(ResourceMapHead) + typeList.size() + refList.size();
    if (nameListOffset > 0xFFFF)
        return false;
    ResourceForkHeader header{};
    UInt32 mapOffset = kDataStart + UInt32(data.size());
    UInt32 mapLength = UInt32(nameListOffset + names.size());
    if (UInt64(mapOffset) + mapLength > UINT32_MAX)
        return false;
    StoreUInt32BE(header.dataOffset, kDataStart);
    StoreUInt32BE(header.mapOffset, mapOffset);
    StoreUInt32BE(header.dataLength, UInt32(data.size()));
    StoreUInt32BE(header.mapLength, mapLength);
    ResourceMapHead head{};
    head.headerCopy = header;
    StoreUInt16BE(head.attributes, UInt16(f.mapAttributes & ~kMapReadOnly & ~0x0020));
    StoreUInt16BE(head.typeListOffset, UInt16(sizeof(ResourceMapHead)));
    StoreUInt16BE(head.nameListOffset, UInt16(nameListOffset));

    std::vector<UInt8>& fork = *out;
    fork.assign(kDataStart, 0);
    std::memcpy(fork.data(), &header, sizeof header);
    fork.insert(fork.end(), data.begin(), data.end());
    const UInt8* h = reinterpret_cast<const UInt8*>(&head);
    fork.insert(fork.end(), h, h + sizeof head);
    fork.insert(fork.end(), typeList.begin(), typeList.end());
    fork.insert(fork.end(), refList.begin(), refList.end());
    fork.insert(fork.end(), names.begin(), names.end());
    return true;
}

// The resource a handle stands for, in any open file.
bool findHandle(Handle h, SInt16* refNum, Resource** resource) {
    if (h == nullptr)
        return false;
    for (auto& [n, f] : gFiles) {
        for (auto& r : f.resources) {
            if (r.handle == h) {
                *refNum = n;
                *resource = &r;
                return true;
            }
        }
    }
    return false;
}

void takeHandleContents(Resource& r) {
    if (r.handle == nullptr || !r.changed)
        return;
    Size size = GetHandleSize(r.handle);
    r.data.assign(reinterpret_cast<UInt8*>(*r.handle), reinterpret_cast<UInt8*>(*r.handle) + size);
}

OSErr writeFile(ResFile& f) {
    bool anyChange = f.mapChanged;
    for (auto& r : f.resources) {
        if (r.changed) {
            takeHandleContents(r);
            anyChange = true;
        }
    }
    if (!anyChange)
        return noErr;
    if (!f.writable)
        return resAttrErr;
    files::AppleDoubleContents sidecar = files::ReadSidecar(f.file);
    // A map that cannot hold the resources is not written: the fork on disk stays as it was and readable.
    if (!serializeFork(f, &sidecar.resourceFork))
        return addResFailed;
    OSErr err = files::WriteSidecar(f.file, sidecar);
    if (err == noErr) {
        f.mapChanged = false;
        for (auto& r : f.resources) {
            r.changed = false;
            r.attributes = UInt8(r.attributes & ~resChanged);
        }
    }
    return err;
}

Handle loadHandle(Resource& r) {
    if (r.handle != nullptr)
        return r.handle;
    Handle h = NewHandle(Size(r.data.size()));
    if (h == nullptr) {
        SetResError(memFullErr);
        return nullptr;
    }
    if (!r.data.empty())
        std::memcpy(*h, r.data.data(), r.data.size());
    HSetResourceFlag(h, true);
    r.handle = h;
    return h;
}

ResFile* currentFile() {
    auto it = gFiles.find(gCurrent);
    return it == gFiles.end() ? nullptr : &it->second;
}

// The open resource file of that reference number; null, with ResError resFNotFound, when there is none.
ResFile* openFile(SInt16 refNum) {
    auto it = gFiles.find(refNum);
    if (it == gFiles.end()) {
        SetResError(resFNotFound);
        return nullptr;
    }
    return &it->second;
}

// The first resource of the current file that `matches`, in a handle: resFNotFound without a current file,
// resNotFound when none matches, memFullErr when it cannot be loaded.
template <typename Matches> Handle loadFirst(Matches&& matches) {
    ResFile* f = currentFile();
    if (f == nullptr) {
        SetResError(resFNotFound);
        return nullptr;
    }
    for (auto& r : f->resources) {
        if (matches(r)) {
            Handle h = loadHandle(r);
            if (h)
                SetResError(noErr);
            return h;
        }
    }
    SetResError(resNotFound);
    return nullptr;
}

// The resource a handle is and the reference number of its file; null, with ResError `notOne`, when the handle is
// no resource of an open file.
Resource* resourceOf(Handle theResource, SInt16* home, OSErr notOne = resNotFound) {
    Resource* r = nullptr;
    if (!findHandle(theResource, home, &r)) {
        SetResError(notOne);
        return nullptr;
    }
    return r;
}

// Registers a parsed file as open and current; -1 with the error as ResError when the parse failed.
SInt16 openParsed(ResFile&& file, OSErr err);

// The file a file specification names, ready to be opened: 0 when it is to be read, else the answer to give (-1 with
// ResError set for a file that cannot be opened, the reference number of a file already open, made current).
SInt16 resolveForOpen(const FSSpec* spec, files::detail::Resolved* r) {
    if (spec == nullptr) {
        SetResError(paramErr);
        return -1;
    }
    OSErr err = files::detail::ResolveSpec(*spec, r);
    if (err == noErr && (!r->exists || spec->name[0] == 0 || files::IsFolderPath(r->path)))
        err = fnfErr;
    // Only a regular file has forks; a link, a FIFO or a device at the name is not opened.
    struct stat st {};
    if (err == noErr && (::lstat(r->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
        err = notAFileErr;
    if (err == noErr)
        err = files::detail::CheckFault(files::Operation::Open, r->path);
    if (err != noErr) {
        SetResError(err);
        return -1;
    }
    for (auto& [n, f] : gFiles) {
        if (f.file == r->path) {
            gCurrent = n;
            SetResError(noErr);
            return n;
        }
    }
    return 0;
}

} // namespace

SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission) {
    std::lock_guard guard(gLock);
    files::detail::Resolved r;
    if (SInt16 n = resolveForOpen(spec, &r); n != 0)
        return n;
    OSErr err = noErr;
    ResFile file;
    file.file = r.path;
    bool wantWrite = permission != fsRdPerm;
    struct stat st {};
    file.writable = wantWrite && ::stat(r.path.c_str(), &st) == 0 && !files::detail::IsLockedMode(st.st_mode) &&
                    ::access(r.path.parent_path().c_str(), W_OK) == 0;
    if ((permission == fsWrPerm || permission == fsRdWrPerm) && !file.writable) {
        SetResError(permErr);
        return -1;
    }
    err = parseFork(files::ReadSidecar(r.path).resourceFork, &file);
    return openParsed(std::move(file), err);
}

SInt16 FSpOpenDataForkResFile(const FSSpec* spec) {
    std::lock_guard guard(gLock);
    files::detail::Resolved r;
    if (SInt16 n = resolveForOpen(spec, &r); n != 0)
        return n;
    OSErr err = noErr;
    std::vector<UInt8> bytes;
    {
        const int fd = files::detail::OpenRegularFile(r.path, O_RDONLY, &err);
        if (fd < 0) {
            SetResError(err);
            return -1;
        }
        UInt8 chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                bytes.insert(bytes.end(), chunk, chunk + n);
        ::close(fd);
        if (n < 0) {
            SetResError(ioErr);
            return -1;
        }
    }
    ResFile file;
    file.file = r.path;
    // Read only: a change would have to go back into the data fork, which the station never asks for.
    file.writable = false;
    err = parseFork(bytes, &file);
    return openParsed(std::move(file), err);
}

namespace {
SInt16 openParsed(ResFile&& file, OSErr err) {
    if (err != noErr) {
        SetResError(err);
        return -1;
    }
    if (file.mapAttributes & kMapReadOnly)
        file.writable = false;
    // Numbers are handed out in turn and used again once their file is closed: a program that opens a file's fork
    // for each picture would otherwise count past the largest number, to -1 (the failure answer) and to the
    // numbers of files still open, whose maps the new file would take over.
    SInt16 n = -1;
    for (int tries = 0; tries <= kLastRefNum - kFirstRefNum && n == -1; ++tries) {
        const SInt16 candidate = gNextRefNum;
        gNextRefNum = SInt16(gNextRefNum >= kLastRefNum ? kFirstRefNum : gNextRefNum + 1);
        if (!gFiles.count(candidate))
            n = candidate;
    }
    if (n == -1) {
        SetResError(tmfoErr);
        return -1;
    }
    gFiles[n] = std::move(file);
    gOpenOrder.push_back(n);
    gCurrent = n;
    SetResError(noErr);
    return n;
}
} // namespace

void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag) {
    std::lock_guard guard(gLock);
    if (spec == nullptr) {
        SetResError(paramErr);
        return;
    }
    OSErr err = FSpCreate(spec, creator, fileType, scriptTag);
    if (err != noErr && err != dupFNErr) {
        SetResError(err);
        return;
    }
    auto path = files::SpecPath(*spec);
    if (!path) {
        SetResError(fnfErr);
        return;
    }
    files::AppleDoubleContents sidecar = files::ReadSidecar(*path);
    if (!sidecar.resourceFork.empty()) {
        SetResError(dupFNErr);
        return;
    }
    ResFile empty;
    serializeFork(empty, &sidecar.resourceFork);
    SetResError(files::WriteSidecar(*path, sidecar));
}

void CloseResFile(SInt16 refNum) {
    std::lock_guard guard(gLock);
    ResFile* f = openFile(refNum);
    if (f == nullptr)
        return;
    OSErr err = f->writable ? writeFile(*f) : OSErr(noErr);
    for (auto& r : f->resources) {
        if (r.handle != nullptr) {
            HSetResourceFlag(r.handle, false);
            DisposeHandle(r.handle);
        }
    }
    gFiles.erase(refNum);
    gOpenOrder.erase(std::remove(gOpenOrder.begin(), gOpenOrder.end(), refNum), gOpenOrder.end());
    if (gCurrent == refNum)
        gCurrent = gOpenOrder.empty() ? SInt16(-1) : gOpenOrder.back();
    SetResError(err);
}

void UseResFile(SInt16 refNum) {
    std::lock_guard guard(gLock);
    if (openFile(refNum) == nullptr)
        return;
    gCurrent = refNum;
    SetResError(noErr);
}

SInt16 CurResFile() {
    std::lock_guard guard(gLock);
    return gCurrent;
}

void UpdateResFile(SInt16 refNum) {
    std::lock_guard guard(gLock);
    if (ResFile* f = openFile(refNum))
        SetResError(writeFile(*f));
}

Handle Get1Resource(ResType theType, SInt16 theID) {
    std::lock_guard guard(gLock);
    return loadFirst([&](const Resource& r) { return r.type == theType && r.id == theID; });
}

Handle Get1NamedResource(ResType theType, ConstStr255Param name) {
    std::lock_guard guard(gLock);
    std::string wanted = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
    return loadFirst([&](const Resource& r) { return r.type == theType && r.hasName && r.name == wanted; });
}

SInt16 Count1Resources(ResType theType) {
    std::lock_guard guard(gLock);
    ResFile* f = currentFile();
    SetResError(f ? noErr : resFNotFound);
    if (f == nullptr)
        return 0;
    return SInt16(
        std::count_if(f->resources.begin(), f->resources.end(), [&](const Resource& r) { return r.type == theType; }));
}

// The types of the current file, in the order they first appear.
static std::vector<ResType> typesOfCurrentFile() {
    std::vector<ResType> types;
    if (ResFile* f = currentFile())
        for (const Resource& r : f->resources)
            if (std::find(types.begin(), types.end(), r.type) == types.end())
                types.push_back(r.type);
    return types;
}

SInt16 Count1Types() {
    std::lock_guard guard(gLock);
    SetResError(currentFile() ? noErr : resFNotFound);
    return SInt16(std::min<size_t>(typesOfCurrentFile().size(), 0x7FFF));
}

void Get1IndType(ResType* theType, SInt16 index) {
    std::lock_guard guard(gLock);
    if (theType == nullptr)
        return;
    std::vector<ResType> types = typesOfCurrentFile();
    if (index < 1 || size_t(index) > types.size()) {
        *theType = 0;
        SetResError(currentFile() ? resNotFound : resFNotFound);
        return;
    }
    *theType = types[size_t(index - 1)];
    SetResError(noErr);
}

Handle Get1IndResource(ResType theType, SInt16 index) {
    std::lock_guard guard(gLock);
    SInt16 n = 0;
    return loadFirst([&](const Resource& r) { return r.type == theType && ++n == index; });
}

void AddResource(Handle theData, ResType theType, SInt16 theID, ConstStr255Param name) {
    std::lock_guard guard(gLock);
    ResFile* f = currentFile();
    SInt16 home = 0;
    Resource* existing = nullptr;
    if (f == nullptr || theData == nullptr || !IsHandleValid(theData) || findHandle(theData, &home, &existing) ||
        (HGetState(theData) & (1 << kHandleIsResourceBit)) != 0) {
        SetResError(addResFailed);
        return;
    }
    if (!f->writable) {
        SetResError(resAttrErr);
        return;
    }
    Resource r;
    r.type = theType;
    r.id = theID;
    if (name != nullptr) {
        // The Mac stored an empty name as no name at all.
        r.hasName = name[0] > 0;
        r.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    r.attributes = resChanged;
    r.handle = theData;
    r.changed = true;
    HSetResourceFlag(theData, true);
    f->resources.push_back(std::move(r));
    f->mapChanged = true;
    SetResError(noErr);
}

void RemoveResource(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = resourceOf(theResource, &home, rmvResFailed);
    if (r == nullptr)
        return;
    ResFile& f = gFiles[home];
    if (!f.writable || (r->attributes & resProtected)) {
        SetResError(rmvResFailed);
        return;
    }
    HSetResourceFlag(theResource, false);
    f.resources.erase(f.resources.begin() + (r - f.resources.data()));
    f.mapChanged = true;
    SetResError(noErr);
}

void DetachResource(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = resourceOf(theResource, &home);
    if (r == nullptr)
        return;
    takeHandleContents(*r);
    r->handle = nullptr;
    HSetResourceFlag(theResource, false);
    SetResError(noErr);
}

void ReleaseResource(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = nullptr;
    if (findHandle(theResource, &home, &r)) {
        takeHandleContents(*r);
        r->handle = nullptr;
    } else if (theResource == nullptr || !IsHandleValid(theResource) ||
               (HGetState(theResource) & (1 << kHandleIsResourceBit)) == 0) {
        SetResError(resNotFound);
        return;
    }
    HSetResourceFlag(theResource, false);
    DisposeHandle(theResource);
    SetResError(noErr);
}

void ChangedResource(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = resourceOf(theResource, &home);
    if (r == nullptr)
        return;
    if (!gFiles[home].writable) {
        SetResError(resAttrErr);
        return;
    }
    r->changed = true;
    r->attributes = UInt8(r->attributes | resChanged);
    SetResError(noErr);
}

void WriteResource(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = resourceOf(theResource, &home);
    if (r == nullptr)
        return;
    SetResError(r->changed ? writeFile(gFiles[home]) : OSErr(noErr));
}

void GetResInfo(Handle theResource, SInt16* theID, ResType* theType, StringPtr name) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    Resource* r = resourceOf(theResource, &home);
    if (r == nullptr)
        return;
    if (theID)
        *theID = r->id;
    if (theType)
        *theType = r->type;
    if (name) {
        size_t n = std::min<size_t>(r->name.size(), 255);
        name[0] = UInt8(n);
        std::memcpy(name + 1, r->name.data(), n);
    }
    SetResError(noErr);
}

SInt16 HomeResFile(Handle theResource) {
    std::lock_guard guard(gLock);
    SInt16 home = 0;
    if (resourceOf(theResource, &home) == nullptr)
        return -1;
    SetResError(noErr);
    return home;
}
