/*
 * Turns a file or folder into a flat little-endian record held in a handle, and finds the item
 * again from that record. Creation collects the path, the volume, the names below its root, the
 * folder ID and the inode into an AliasRecord, which EncodeAlias writes. The resolving calls
 * decode the handle anew and pass the record to resolveRecord, which tries those clues in a fixed
 * order. FSSpec calls are wrappers that convert to and from FSRef, and ResolveAliasFile adds the
 * reading of an alias from a file's resource. Encoder and decoder must keep the same field order
 * and limits.
 */
#include "platform/aliases/Aliases.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/MountedVolumes.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CStream_AC.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace aliases {

namespace {

// Written little-endian, so the stored bytes begin 31 41 6C 4E, the letters in reverse.
constexpr UInt32 kSignature = 0x4E6C4131; // "NlA1"
// DecodeAlias accepts this number only. Raising it makes every alias stored earlier unreadable,
// unless the decoder learns to take both.
constexpr UInt16 kVersion = 1;
// Bounds a record read from outside must keep.
constexpr UInt16 kMaxTextLength = 4096;
// The encoder cuts to these limits and the decoder refuses anything above them, so both sides must
// change together.
constexpr UInt16 kMaxComponents = 256;

// Writes a 16-bit byte count and then the bytes without a closing zero: "/v/a" becomes 04 00 and
// four characters. A text over 4096 bytes is cut, so readText never refuses what was written here.
void writeText(CStream_AC& stream, const std::string& text) {
    UInt16 length = UInt16(std::min<size_t>(text.size(), kMaxTextLength));
    stream.WriteUnsignedShort(length);
    stream.WriteBytes(text.data(), length);
}

// Reverses writeText. The count comes from outside and could be up to 65535, so it is checked
// before memory is taken; Failure leaves by an exception, which DecodeAlias turns into "no alias".
std::string readText(CStream_AC& stream) {
    UInt16 length = stream.ReadUnsignedShort();
    if (length > kMaxTextLength)
        Failure(paramErr, 0, "an alias text of " + std::to_string(length) + " bytes");
    std::string text(length, '\0');
    stream.ReadBytes(text.data(), length);
    return text;
}

} // namespace

std::vector<UInt8> EncodeAlias(const AliasRecord& record) {
    CBufferStream_AC stream;
    // The filter fixes the byte order and has to be in place before the first number is written.
    stream.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    stream.WriteUnsignedLong(kSignature);
    stream.WriteUnsignedShort(kVersion);
    stream.WriteUnsignedShort(record.isFolder ? 1 : 0);
    writeText(stream, record.path);
    writeText(stream, record.volumeName);
    writeText(stream, record.volumeIdentity);
    writeText(stream, record.serverName);
    // At most 256 names are written, and the count is that of the names that follow, not of the
    // whole list.
    UInt16 count = UInt16(std::min<size_t>(record.components.size(), kMaxComponents));
    stream.WriteUnsignedShort(count);
    for (UInt16 i = 0; i < count; ++i)
        writeText(stream, record.components[i]);
    stream.WriteInteger(record.vRefNum);
    stream.WriteLong(record.folderID);
    // A 64-bit value goes out as two 32-bit halves, low half first. With little-endian halves,
    // 0x1122334455667788 is stored as 88 77 66 55 44 33 22 11, the same bytes as one 64-bit write.
    stream.WriteUnsignedLong(UInt32(record.device));
    stream.WriteUnsignedLong(UInt32(record.device >> 32));
    stream.WriteUnsignedLong(UInt32(record.inode));
    stream.WriteUnsignedLong(UInt32(record.inode >> 32));
    return stream.GetBuffer();
}

// Treats the bytes as unknown data: signature, version, kind, counts and names are each checked
// before use, and a refusal of whatever sort gives nothing, never a half-filled record. Bytes
// after the inode are not looked at.
std::optional<AliasRecord> DecodeAlias(const UInt8* bytes, size_t length) {
    // The upper bound keeps the cast to long below from overflowing where long has 32 bits.
    if (bytes == nullptr || length == 0 || length > 0x7FFFFFFF)
        return std::nullopt;
    CBufferStream_AC stream(bytes, long(length));
    stream.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    try {
        AliasRecord record;
        // Both reads advance the stream, so the signature must stay on the left; the version is
        // read only when the signature matched.
        if (stream.ReadUnsignedLong() != kSignature || stream.ReadUnsignedShort() != kVersion)
            return std::nullopt;
        UInt16 kind = stream.ReadUnsignedShort();
        if (kind > 1)
            return std::nullopt;
        record.isFolder = kind == 1;
        record.path = readText(stream);
        record.volumeName = readText(stream);
        record.volumeIdentity = readText(stream);
        record.serverName = readText(stream);
        UInt16 count = stream.ReadUnsignedShort();
        if (count > kMaxComponents)
            return std::nullopt;
        for (UInt16 i = 0; i < count; ++i) {
            std::string name = readText(stream);
            // A component is one name: nothing in it may climb out of the volume or into another folder.
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
                name.find('\0') != std::string::npos)
                return std::nullopt;
            record.components.push_back(std::move(name));
        }
        record.vRefNum = stream.ReadInteger();
        record.folderID = stream.ReadLong();
        // The low half is read in a statement of its own because the order of two reads within one
        // expression is not fixed. The high half is widened before the shift, as shifting a 32-bit
        // value by 32 is undefined.
        UInt32 low = stream.ReadUnsignedLong();
        record.device = low | (std::uint64_t(stream.ReadUnsignedLong()) << 32);
        low = stream.ReadUnsignedLong();
        record.inode = low | (std::uint64_t(stream.ReadUnsignedLong()) << 32);
        return record;
    } catch (const CException_AC&) {
        // The stream's failure on a record that ends early arrives here too, so callers have one
        // case to handle.
        return std::nullopt;
    }
}

} // namespace aliases

using aliases::AliasRecord;

namespace {

// Decodes the handle's current bytes on each call; nothing is cached. A null handle, an emptied
// one and one with foreign bytes all give nothing, which the callers report as paramErr.
std::optional<AliasRecord> aliasOfHandle(AliasHandle alias) {
    if (alias == nullptr || *alias == nullptr)
        return std::nullopt;
    return aliases::DecodeAlias(reinterpret_cast<const UInt8*>(*alias), size_t(GetHandleSize(alias)));
}

// The host of a network mount's source: "server:/export", "//server/share", "server.local:/x".
std::string serverOfDevice(const std::string& device) {
    std::string s = device;
    if (s.rfind("//", 0) == 0) {
        // "//server/share" loses its slashes and is cut at the next one, leaving "server". Without
        // a further slash the whole rest is the host.
        s = s.substr(2);
        return s.substr(0, s.find('/'));
    }
    size_t colon = s.find(':');
    // "labserver:/export/orders" gives "labserver"; a source with no colon, such as "/dev/sdc1",
    // has no host.
    return colon == std::string::npos ? std::string() : s.substr(0, colon);
}

// True when the path exists and is of the recorded kind. stat follows symbolic links, so the kind
// is that of the link's target; a device or pipe is neither kind. The optional info is filled as
// soon as the item exists, even if the kind is wrong, so read it only after a true result.
bool kindMatches(const fs::path& path, bool isFolder, struct stat* info = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (info)
        *info = st;
    return isFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The mounted volume that holds the alias's item: the same file system by its identity, else one of the same
// name; nothing when none of them is mounted.
std::optional<files::MountedVolume> mountedVolumeOf(const AliasRecord& record) {
    std::vector<files::MountedVolume> mounts = files::CurrentVolumeSource().mounts();
    // An empty identity must be skipped, or it would match the first volume that has none. Both
    // searches run backwards, so the later entry wins among equals.
    if (!record.volumeIdentity.empty())
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            if (it->identity == record.volumeIdentity)
                return *it;
    // The name is converted and cut to 27 characters exactly as FSNewAlias stored it; comparing
    // the full name would miss volumes with longer ones. Only listed volumes count here, while an
    // identity match does not ask for that.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
        if (it->listed && UTF8ToMacRoman(it->name).substr(0, 27) == record.volumeName)
            return *it;
    return std::nullopt;
}

// A file renamed inside its folder: the regular file there with the recorded device and inode. A "._name" sidecar
// is never the file: it can hold the inode of a file since deleted, and taking it would read its header as data.
std::optional<fs::path> fileByInode(const fs::path& folder, const AliasRecord& record) {
    std::error_code ec;
    size_t looked = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Bounds the time spent in a huge folder; an item past 10000 entries counts as not found.
        if (++looked > 10000)
            break;
        if (it->path().filename().string().starts_with("._"))
            continue;
        // lstat keeps a symbolic link to the file from being taken for the file. The device is
        // compared as well because inode numbers are unique only within one file system.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_dev) == record.device &&
            std::uint64_t(st.st_ino) == record.inode)
            return it->path();
    }
    return std::nullopt;
}

// Tries the clues in order and stops at the first that leads to an item: the stored path, the
// names below the mounted volume, then the folder ID. Only the first leaves changed false, and a
// failure leaves it true with found untouched.
OSErr resolveRecord(const AliasRecord& record, fs::path* found, bool* changed) {
    *changed = false;
    if (!record.path.empty() && kindMatches(record.path, record.isFolder)) {
        *found = record.path;
        return noErr;
    }
    *changed = true;
    std::optional<files::MountedVolume> volume = mountedVolumeOf(record);
    if (volume) {
        // With no components the candidate is the mount point itself, which is right for an alias
        // of a volume's root.
        fs::path candidate = volume->mountPoint;
        for (const std::string& name : record.components)
            candidate /= name;
        if (kindMatches(candidate, record.isFolder)) {
            *found = candidate;
            return noErr;
        }
    }
    // The item's own identity: the folder ID follows a moved or renamed folder (and a file's moved folder).
    if (record.folderID != 0) {
        if (std::optional<fs::path> folder = files::FolderPath(record.vRefNum, record.folderID)) {
            // For a folder the ID is its own, so the search ends here; for a file it is the
            // parent's, and the file must still be found inside.
            if (record.isFolder) {
                *found = *folder;
                return noErr;
            }
            if (!record.components.empty()) {
                fs::path candidate = *folder / record.components.back();
                struct stat st {};
                // The old name in the moved folder counts only with the recorded inode; otherwise
                // a new file under that name would be taken.
                if (kindMatches(candidate, false, &st) && std::uint64_t(st.st_ino) == record.inode) {
                    *found = candidate;
                    return noErr;
                }
            }
            if (std::optional<fs::path> renamed = fileByInode(*folder, record)) {
                *found = *renamed;
                return noErr;
            }
        }
    }
    // A mounted volume means the item is gone; without one the item may still exist, so the caller
    // hears that the volume is missing.
    return volume ? fnfErr : nsvErr;
}

OSErr pathToRef(const fs::path& path, FSRef* ref) {
    std::string text = path.string();
    // A length equal to the field is refused too, since the closing zero needs a byte. The
    // clearing below supplies that zero.
    if (text.size() >= sizeof ref->path)
        return paramErr;
    std::memset(ref->path, 0, sizeof ref->path);
    std::memcpy(ref->path, text.data(), text.size());
    return noErr;
}

} // namespace

// Collects every clue that resolveRecord can use; a clue that cannot be had stays empty and its
// step is skipped later. On success the caller owns the new handle. After the argument check the
// result is null on failure.
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias) {
    if (fromFile != nullptr || target == nullptr || inAlias == nullptr)
        return paramErr;
    *inAlias = nullptr;
    std::error_code ec;
    // canonical needs an existing path and resolves symbolic links, so the names recorded below
    // are real folders.
    fs::path path = fs::canonical(fs::path(target->path), ec);
    struct stat st {};
    if (ec || ::stat(path.c_str(), &st) != 0)
        return fnfErr;
    AliasRecord record;
    record.isFolder = S_ISDIR(st.st_mode);
    record.path = path.string();
    record.device = std::uint64_t(st.st_dev);
    record.inode = std::uint64_t(st.st_ino);
    files::MountedVolume volume;
    SInt16 vRefNum = 0;
    if (files::VolumeOfPath(path, &vRefNum, &volume)) {
        record.volumeName = UTF8ToMacRoman(volume.name).substr(0, 27);
        record.volumeIdentity = volume.identity;
        if (volume.network)
            record.serverName = UTF8ToMacRoman(serverOfDevice(volume.device)).substr(0, 63);
        // "/card/DCIM/100EOS" on a volume at "/card" gives "DCIM" and "100EOS". The root itself
        // gives ".", which is dropped.
        fs::path relative = path.lexically_relative(volume.mountPoint);
        for (const fs::path& part : relative)
            if (part != "." && !part.empty())
                record.components.push_back(part.string());
    }
    SInt32 dirID = 0;
    fs::path folder = record.isFolder ? path : path.parent_path();
    // If no ID can be had, folderID stays 0, which resolveRecord reads as "no ID recorded".
    if (files::FolderID(folder, &vRefNum, &dirID)) {
        record.vRefNum = vRefNum;
        record.folderID = dirID;
    }
    std::vector<UInt8> bytes = aliases::EncodeAlias(record);
    Handle h = nullptr;
    OSErr err = PtrToHand(bytes.data(), &h, long(bytes.size()));
    if (err != noErr)
        return err;
    *inAlias = h;
    return noErr;
}

OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* alias) {
    if (fromFile != nullptr || target == nullptr || alias == nullptr)
        return paramErr;
    FSRef ref;
    OSErr err = FSpMakeFSRef(target, &ref);
    if (err != noErr) {
        *alias = nullptr;
        return err;
    }
    return FSNewAlias(nullptr, &ref, alias);
}

OSErr FSResolveAliasWithMountFlags(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged,
                                   UInt32 /*mountFlags*/) {
    (void)fromFile; // every alias here is absolute
    if (target == nullptr)
        return paramErr;
    std::optional<AliasRecord> record = aliasOfHandle(alias);
    if (!record)
        return paramErr;
    fs::path found;
    bool changed = false;
    OSErr err = resolveRecord(*record, &found, &changed);
    // Set on failure as well, but not when the handle holds no alias. The target is written only
    // on success.
    if (wasChanged)
        *wasChanged = changed;
    if (err != noErr)
        return err;
    return pathToRef(found, target);
}

OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged) {
    return FSResolveAliasWithMountFlags(fromFile, alias, target, wasChanged, kResolveAliasFileNoUI);
}

OSErr ResolveAlias(const FSSpec* /*fromFile*/, AliasHandle alias, FSSpec* target, Boolean* wasChanged) {
    if (target == nullptr)
        return paramErr;
    FSRef ref;
    OSErr err = FSResolveAlias(nullptr, alias, &ref, wasChanged);
    if (err != noErr)
        return err;
    return FSRefMakeFSSpec(&ref, target);
}

// Names are counted from the end of the path: with "DCIM" and "100EOS" recorded, index 0 is
// "100EOS", 1 is "DCIM" and 2 is empty. The result is cleared first, so a refused handle leaves an
// empty name. Volume and server names were converted when the alias was made; components are still
// in disk form and are converted here.
OSErr GetAliasInfo(AliasHandle alias, AliasInfoType index, Str63 theString) {
    if (theString == nullptr)
        return paramErr;
    theString[0] = 0;
    std::optional<AliasRecord> record = aliasOfHandle(alias);
    if (!record)
        return paramErr;
    std::string name;
    switch (index) {
    case asiZoneName:
        break;
    case asiServerName:
        name = record->serverName;
        break;
    case asiVolumeName:
        name = record->volumeName;
        break;
    default:
        if (index < asiZoneName)
            return paramErr;
        if (size_t(index) < record->components.size())
            name = UTF8ToMacRoman(
                files::DiskNameToMacName(record->components[record->components.size() - 1 - size_t(index)]));
        break;
    }
    StringToPascal(name, theString, 63);
    return noErr;
}

Size GetAliasSize(AliasHandle alias) {
    return alias ? GetHandleSize(alias) : 0;
}

OSErr ResolveAliasFile(FSSpec* theSpec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased) {
    if (theSpec == nullptr)
        return paramErr;
    if (wasAliased)
        *wasAliased = false;
    // Each round follows one alias file. The bound ends a ring of alias files that name each
    // other.
    for (int depth = 0; depth < 10; ++depth) {
        std::optional<fs::path> path = files::SpecPath(*theSpec);
        if (!path)
            return fnfErr;
        struct stat st {};
        if (::stat(path->c_str(), &st) != 0)
            return fnfErr;
        if (targetIsFolder)
            *targetIsFolder = S_ISDIR(st.st_mode);
        if (S_ISDIR(st.st_mode))
            return noErr;
        FInfo info{};
        // A file whose Finder info cannot be read is treated as a plain file, not as an error.
        if (FSpGetFInfo(theSpec, &info) != noErr || (info.fdFlags & kIsAlias) == 0)
            return noErr;
        // Opening a resource file makes it the current one, and Get1Resource searches only the
        // current file, so the caller's file is noted and restored afterwards.
        SInt16 saved = CurResFile();
        SInt16 ref = FSpOpenResFile(theSpec, fsRdPerm);
        if (ref == -1)
            return ResError() != noErr ? ResError() : OSErr(resFNotFoundErr);
        Handle alias = Get1Resource(kAliasResourceType, 0);
        OSErr err = noErr;
        FSSpec target{};
        if (alias == nullptr) {
            err = resNotFound;
        } else {
            Boolean changed = false;
            err = ResolveAlias(nullptr, alias, &target, &changed);
        }
        // The handle belongs to the resource file and goes with it, so the alias must be resolved
        // before this call; the target is a separate FSSpec.
        CloseResFile(ref);
        if (saved != -1)
            UseResFile(saved);
        if (err != noErr)
            return err;
        *theSpec = target;
        if (wasAliased)
            *wasAliased = true;
        if (!resolveAliasChains) {
            // With chains the next round would set this from the target; here the loop ends, so it
            // is worked out now, and a target without a path counts as no folder.
            if (targetIsFolder) {
                std::optional<fs::path> found = files::SpecPath(target);
                *targetIsFolder = found && files::IsFolderPath(*found);
            }
            return noErr;
        }
    }
    return noErr;
}
