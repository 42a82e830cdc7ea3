// Names: Mac names and their on-disk components, the shortened form of long names, lookups of a name in a folder
// (exact, without case, by shortened form), file specifications of paths and the naming calls (FSMakeFSSpec and
// the FSRef calls that make references).
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/files/FilesInternal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

namespace files {

namespace {

std::string volumeMacName(const MountedVolume& v) {
    std::string name = UTF8ToMacRoman(v.name);
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

} // namespace

namespace detail {

std::string LowerASCII(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

bool ItemExists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool StatItem(const fs::path& p, struct stat* st) {
    // Symbolic links stand for what they point to, as aliases did; a dangling one is seen as itself.
    if (::stat(p.c_str(), st) == 0)
        return true;
    return ::lstat(p.c_str(), st) == 0;
}

std::string MacName(ConstStr255Param p) {
    if (p == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void SetName(StringPtr dst, std::string_view name, size_t capacity) {
    size_t n = std::min(name.size(), capacity);
    dst[0] = UInt8(n);
    std::memcpy(dst + 1, name.data(), n);
}

bool IsMountRoot(const fs::path& path, SInt16* vRefNum, MountedVolume* volume) {
    MountedVolume mv;
    if (!VolumeOfPath(path, nullptr, &mv) || mv.mountPoint != path)
        return false;
    if (vRefNum)
        *vRefNum = VRefNumForVolume(mv);
    if (volume)
        *volume = mv;
    return true;
}

// The folder a catalog call means by (vRefNum, dirID): 0 stands for the root, as the volume's default folder.
std::optional<fs::path> FolderOf(SInt16 vRefNum, SInt32 dirID) {
    return FolderPath(vRefNum, dirID == 0 ? SInt32(fsRtDirID) : dirID);
}

// The file specification of an existing item (or of one that would be at `path`, whose folder exists).
OSErr SpecForPath(const fs::path& path, FSSpec* spec, const struct stat* linkStatus) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return paramErr;
    if (absolute.filename().empty() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    struct stat lst {};
    bool exists = false;
    if (linkStatus != nullptr && absolute.native() == path.native()) {
        lst = *linkStatus;
        exists = true;
    } else {
        exists = ::lstat(absolute.c_str(), &lst) == 0;
    }
    const fs::path parent = absolute.parent_path();
    // An item that is no link is its canonical folder's item of the same name: the folder is resolved once, for
    // both the mount test and its ID.
    std::optional<fs::path> canonicalParent;
    SInt16 parentVRefNum = 0;
    SInt32 parentID = 0;
    bool recalled = false;
    if (absolute != absolute.root_path() && (!exists || !S_ISLNK(lst.st_mode))) {
        fs::path recalledCanonical;
        recalled = RecalledFolderID(parent, &recalledCanonical, &parentVRefNum, &parentID);
        if (recalled) {
            canonicalParent = std::move(recalledCanonical);
        } else {
            canonicalParent = fs::canonical(parent, ec);
            if (ec)
                canonicalParent.reset();
        }
    }
    fs::path canonical;
    if (canonicalParent) {
        canonical = *canonicalParent / absolute.filename();
    } else {
        canonical = fs::weakly_canonical(absolute, ec);
        if (ec)
            canonical = absolute;
    }
    SInt16 vRefNum = 0;
    MountedVolume volume;
    if (exists && IsMountRoot(canonical, &vRefNum, &volume)) {
        spec->vRefNum = vRefNum;
        spec->parID = fsRtParID;
        SetName(spec->name, volumeMacName(volume), 63);
        return noErr;
    }
    SInt32 dirID = 0;
    if (recalled) {
        vRefNum = parentVRefNum;
        dirID = parentID;
    } else if (canonicalParent) {
        if (!FolderIDOfCanonical(*canonicalParent, &vRefNum, &dirID))
            return dirNFErr;
        RememberFolderID(parent, *canonicalParent, vRefNum, dirID);
    } else if (!FolderID(parent, &vRefNum, &dirID)) {
        return dirNFErr;
    }
    spec->vRefNum = vRefNum;
    spec->parID = dirID;
    std::string diskName = absolute.filename().string();
    std::string name = exists ? MacNameOf(parent, diskName) : DiskNameToMacName(diskName);
    if (name.size() > 63)
        return bdNamErr;
    SetName(spec->name, name, 63);
    return noErr;
}

bool IsSidecarName(std::string_view diskName) {
    return diskName.size() > kSidecarPrefix.size() && diskName.substr(0, kSidecarPrefix.size()) == kSidecarPrefix;
}

fs::path SidecarPathFor(const fs::path& item) {
    return item.parent_path() / (std::string(kSidecarPrefix) + item.filename().string());
}

UInt32 FileNumber(const struct stat& st) {
    return UInt32(st.st_ino & 0x7FFFFFFF);
}

std::string MacNameOf(const fs::path& folder, const std::string& diskName) {
    std::string mac = DiskNameToMacName(diskName);
    if (mac.size() <= 63 && MacNameToDiskName(mac) == diskName)
        return mac;
    struct stat st {};
    if (!StatItem(folder / diskName, &st))
        return mac.substr(0, 63);
    char number[16];
    std::snprintf(number, sizeof number, "#%X", unsigned(FileNumber(st)));
    std::string extension;
    size_t dot = mac.rfind('.');
    if (dot != std::string::npos && dot > 0 && mac.size() - dot <= 16)
        extension = mac.substr(dot);
    std::string base = mac.substr(0, mac.size() - extension.size());
    size_t room = 63 - extension.size() - std::strlen(number);
    if (base.size() > room)
        base.resize(room);
    return base + number + extension;
}

OSErr ResolveName(const fs::path& folder, std::string_view name, Resolved* out) {
    if (!IsValidComponentName(name) || name.size() > 255)
        return bdNamErr;
    std::string disk = MacNameToDiskName(name);
    if (disk.size() > 255)
        return bdNamErr;
    out->path = folder / disk;
    if (OSErr fault = CheckFault(Operation::Lookup, out->path))
        return fault;
    if (ItemExists(out->path)) {
        out->exists = true;
        return noErr;
    }
    out->exists = false;
    auto items = ListFolder(folder);
    if (!items)
        return noErr;
    std::string wanted = LowerASCII(disk);
    for (auto& item : *items) {
        if (LowerASCII(item.diskName) == wanted) {
            out->path = folder / item.diskName;
            out->exists = true;
            return noErr;
        }
    }
    // A shortened name "<start>#<hex><ext>" names the item with that file number.
    size_t hash = name.rfind('#');
    if (hash != std::string_view::npos) {
        std::string wantedName = LowerASCII(std::string(name));
        for (auto& item : *items) {
            std::string itemName = MacNameOf(folder, item.diskName);
            if (itemName.find('#') != std::string::npos && LowerASCII(itemName) == wantedName) {
                out->path = folder / item.diskName;
                out->exists = true;
                return noErr;
            }
        }
    }
    return noErr;
}

OSErr ResolveSpec(const FSSpec& spec, Resolved* out) {
    std::string name = MacName(spec.name);
    if (spec.parID == fsRtParID) {
        auto root = VolumeRoot(spec.vRefNum);
        if (!root)
            return nsvErr;
        out->path = *root;
        out->exists = true;
        return noErr;
    }
    auto folder = FolderOf(spec.vRefNum, spec.parID);
    if (!folder)
        return VolumeRoot(spec.vRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr);
    if (name.empty()) {
        out->path = *folder;
        out->exists = true;
        return noErr;
    }
    return ResolveName(*folder, name, out);
}

OSErr UnicodeItemPath(const FSRef* parentRef, UniCharCount length, const UniChar* name, fs::path* item) {
    if (name == nullptr || length == 0 || length > 255)
        return bdNamErr;
    // '/' and ':' both become ':', as in every on-disk name.
    std::string utf8 = UTF16ToUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(name), length));
    std::replace(utf8.begin(), utf8.end(), '/', ':');
    if (!files::IsValidComponentName(utf8))
        return bdNamErr;
    const fs::path folder(parentRef->path);
    if (!files::IsFolderPath(folder))
        return dirNFErr;
    *item = folder / utf8;
    return noErr;
}

} // namespace detail

std::string MacNameToDiskName(std::string_view macRomanName) {
    std::string utf8 = MacRomanToUTF8(macRomanName);
    std::replace(utf8.begin(), utf8.end(), '/', ':');
    return utf8;
}

std::string DiskNameToMacName(std::string_view diskName) {
    std::string mac = UTF8ToMacRoman(diskName);
    std::replace(mac.begin(), mac.end(), ':', '/');
    return mac;
}

bool IsValidComponentName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

std::optional<fs::path> SpecPath(const FSSpec& spec) {
    detail::Resolved r;
    if (detail::ResolveSpec(spec, &r) != noErr)
        return std::nullopt;
    return r.path;
}

} // namespace files

using files::detail::Resolved;

// Naming

// The name is one item of the folder whatever it holds. The Mac read colons in it as a path (":folder:file", or
// "Volume:folder:file" from a volume); names here come from operators, barcodes and other programs' files
// ("Smith: wedding"), and read as paths they named something else than the catalog, the forks and the Unicode calls
// name by the same text, or a place outside the folder.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
    if (spec == nullptr)
        return paramErr;
    files::detail::CallScope scope;
    const std::string name = files::detail::MacName(fileName);
    if (dirID == fsRtParID) {
        std::optional<fs::path> root = files::VolumeRoot(vRefNum);
        if (!root)
            return nsvErr;
        // The parent of the root names the root by the volume's name.
        return files::detail::SpecForPath(*root, spec);
    }
    std::optional<fs::path> folder = files::detail::FolderOf(vRefNum, dirID);
    if (!folder)
        return files::VolumeRoot(vRefNum) ? OSErr(dirNFErr) : OSErr(nsvErr);
    if (name.empty())
        return files::detail::SpecForPath(*folder, spec);
    Resolved r;
    if (OSErr err = files::detail::ResolveName(*folder, name, &r); err != noErr)
        return err;
    if (r.exists)
        return files::detail::SpecForPath(r.path, spec);
    if (name.size() > 63)
        return bdNamErr;
    if (OSErr err = files::detail::SpecForPath(r.path, spec); err != noErr)
        return err;
    // The name stays as given for an item that does not exist yet.
    files::detail::SetName(spec->name, name, 63);
    return fnfErr;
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
    if (ec || !files::detail::ItemExists(p))
        return fnfErr;
    p = p.lexically_normal();
    std::string s = p.string();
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
    if (n + 1 > maxPathSize)
        return -2110; // the path does not fit the buffer
    std::memcpy(path, ref->path, n + 1);
    return noErr;
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
    if (parentRef == nullptr || newRef == nullptr)
        return paramErr;
    fs::path candidate;
    if (OSErr err = files::detail::UnicodeItemPath(parentRef, nameLength, name, &candidate))
        return err;
    const fs::path folder = candidate.parent_path();
    const std::string disk = candidate.filename().string();
    if (OSErr fault = files::detail::CheckFault(files::Operation::Lookup, candidate))
        return fault;
    if (!files::detail::ItemExists(candidate)) {
        auto items = files::detail::ListFolder(folder);
        bool found = false;
        std::string wanted = files::detail::LowerASCII(disk);
        static const std::vector<files::detail::ListedItem> kNone;
        for (auto& item : items ? *items : kNone) {
            if (files::detail::LowerASCII(item.diskName) == wanted) {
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
