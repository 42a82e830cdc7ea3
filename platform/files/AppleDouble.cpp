// Reading and writing AppleDouble sidecars. Every offset and length read from a sidecar is checked against the
// sidecar's size before it is used: sidecars come from memory cards and shares.

#include "platform/files/AppleDouble.h"

#include "platform/carbon/Endian.h"
#include "platform/files/FilesInternal.h"
#include "platform/posix/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kAppleDoubleVersion1 = 0x00010000;
constexpr char kFiller[] = "Mac OS X        ";
static_assert(sizeof(kFiller) == 17);
// A sidecar larger than this is not read (resource forks of the programs' files are far smaller).
constexpr size_t kMaxSidecarSize = 64u << 20;

// A sidecar that is not a regular file (a link, a FIFO planted at its name) is not read, and never waited on.
bool readWhole(const fs::path& file, std::vector<UInt8>* bytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxSidecarSize;
    if (ok) {
        bytes->resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (n <= 0) {
                ok = n == 0 && done == bytes->size();
                break;
            }
            done += size_t(n);
        }
        bytes->resize(done);
    }
    ::close(fd);
    return ok;
}

} // namespace

bool AppleDoubleContents::isEmpty() const {
    bool zeroInfo = std::all_of(finderInfo.begin(), finderInfo.end(), [](UInt8 b) { return b == 0; });
    return zeroInfo && finderInfoTail.empty() && !creationDate && resourceFork.empty() && others.empty();
}

std::optional<AppleDoubleContents> ParseAppleDouble(const UInt8* bytes, size_t size) {
    if (bytes == nullptr || size < sizeof(AppleDoubleHeader))
        return std::nullopt;
    AppleDoubleHeader header;
    std::memcpy(&header, bytes, sizeof header);
    UInt32 version = LoadUInt32BE(header.version);
    if (LoadUInt32BE(header.magic) != kAppleDoubleMagic ||
        (version != kAppleDoubleVersion2 && version != kAppleDoubleVersion1))
        return std::nullopt;
    size_t count = LoadUInt16BE(header.numEntries);
    if (count > (size - sizeof header) / sizeof(AppleDoubleEntry))
        return std::nullopt;
    AppleDoubleContents contents;
    // Entries may not take more bytes together than the sidecar has: each one is copied, and entries that cover
    // the same bytes many times would make a small sidecar cost gigabytes. Writers give each entry its own bytes.
    UInt64 copied = 0;
    for (size_t i = 0; i < count; ++i) {
        AppleDoubleEntry entry;
        std::memcpy(&entry, bytes + sizeof header + i * sizeof entry, sizeof entry);
        UInt32 id = LoadUInt32BE(entry.entryID);
        UInt64 offset = LoadUInt32BE(entry.offset);
        UInt64 length = LoadUInt32BE(entry.length);
        copied += length;
        if (offset + length > size || copied > size)
            return std::nullopt;
        const UInt8* data = bytes + offset;
        switch (id) {
        case kAppleDoubleFinderInfo: {
            size_t n = std::min<size_t>(length, contents.finderInfo.size());
            std::memcpy(contents.finderInfo.data(), data, n);
            if (length > contents.finderInfo.size())
                contents.finderInfoTail.assign(data + contents.finderInfo.size(), data + length);
            break;
        }
        case kAppleDoubleFileDates:
            if (length >= sizeof(AppleDoubleDates)) {
                SInt32 created = LoadSInt32BE(data);
                if (created != kAppleDoubleUnknownDate)
                    contents.creationDate = created;
            }
            break;
        case kAppleDoubleResourceFork:
            contents.resourceFork.assign(data, data + length);
            break;
        default:
            contents.others.push_back({id, std::vector<UInt8>(data, data + length)});
            break;
        }
    }
    return contents;
}

std::optional<std::vector<UInt8>> SerializeAppleDouble(const AppleDoubleContents& contents) {
    struct Part {
        UInt32 id;
        std::vector<UInt8> bytes;
    };
    std::vector<Part> parts;
    std::vector<UInt8> info(contents.finderInfo.begin(), contents.finderInfo.end());
    info.insert(info.end(), contents.finderInfoTail.begin(), contents.finderInfoTail.end());
    parts.push_back({kAppleDoubleFinderInfo, std::move(info)});
    if (contents.creationDate) {
        AppleDoubleDates dates;
        StoreSInt32BE(dates.create, *contents.creationDate);
        StoreSInt32BE(dates.modify, kAppleDoubleUnknownDate);
        StoreSInt32BE(dates.backup, kAppleDoubleUnknownDate);
        StoreSInt32BE(dates.access, kAppleDoubleUnknownDate);
        std::vector<UInt8> bytes(sizeof dates);
        std::memcpy(bytes.data(), &dates, sizeof dates);
        parts.push_back({kAppleDoubleFileDates, std::move(bytes)});
    }
    for (auto& other : contents.others)
        parts.push_back({other.id, other.bytes});
    // The resource fork goes last, as Mac OS X places it.
    parts.push_back({kAppleDoubleResourceFork, contents.resourceFork});

    // The entry count is 16 bits and every offset and length 32: a sidecar that does not fit is not written,
    // rather than written with a count that wrapped and lost its last entry, the resource fork.
    UInt64 total = sizeof(AppleDoubleHeader) + parts.size() * sizeof(AppleDoubleEntry);
    for (auto& part : parts)
        total += part.bytes.size();
    if (parts.size() > 0xFFFF || total > UINT32_MAX)
        return std::nullopt;

    AppleDoubleHeader header;
    StoreUInt32BE(header.magic, kAppleDoubleMagic);
    StoreUInt32BE(header.version, kAppleDoubleVersion2);
    std::memcpy(header.filler, kFiller, sizeof header.filler);
    StoreUInt16BE(header.numEntries, UInt16(parts.size()));
    std::vector<UInt8> out(sizeof header + parts.size() * sizeof(AppleDoubleEntry));
    std::memcpy(out.data(), &header, sizeof header);
    UInt32 offset = UInt32(out.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        AppleDoubleEntry entry;
        StoreUInt32BE(entry.entryID, parts[i].id);
        StoreUInt32BE(entry.offset, offset);
        StoreUInt32BE(entry.length, UInt32(parts[i].bytes.size()));
        std::memcpy(out.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
        offset += UInt32(parts[i].bytes.size());
    }
    for (auto& part : parts)
        out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    return out;
}

fs::path SidecarPath(const fs::path& item) {
    return detail::SidecarPathFor(item);
}

AppleDoubleContents ReadSidecar(const fs::path& item) {
    std::vector<UInt8> bytes;
    if (!readWhole(SidecarPath(item), &bytes))
        return {};
    auto parsed = ParseAppleDouble(bytes.data(), bytes.size());
    return parsed ? std::move(*parsed) : AppleDoubleContents{};
}

OSErr WriteSidecar(const fs::path& item, const AppleDoubleContents& contents) {
    fs::path sidecar = SidecarPath(item);
    if (OSErr fault = detail::CheckFault(Operation::Write, sidecar))
        return fault;
    if (contents.isEmpty()) {
        if (::unlink(sidecar.c_str()) != 0 && errno != ENOENT)
            return ErrnoToOSErr(errno);
        detail::ForgetListing(item.parent_path());
        return noErr;
    }
    std::optional<std::vector<UInt8>> bytes = SerializeAppleDouble(contents);
    if (!bytes)
        return paramErr;
    posix::FileError failure;
    if (!posix::WriteFileAtomically(sidecar, bytes->data(), bytes->size(), 0644, &failure))
        return ErrnoToOSErr(failure.code);
    detail::ForgetListing(item.parent_path());
    return noErr;
}

} // namespace files
