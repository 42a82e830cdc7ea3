// AppleDouble sidecars: the header file "._name" that sits beside a file or folder and holds what a Mac kept with
// it besides the data fork: the resource fork, the Finder information (type, creator, flags) and the file dates.
// The format is Apple's AppleSingle/AppleDouble version 2 (big-endian): a 26-byte header with magic 0x00051607,
// then 12-byte entry descriptors (id, offset, length). Mac OS X writes the Finder information (id 9) first, padded
// to hold its extended-attribute block, and the resource fork (id 2) last; sidecars written here have the same
// shape, add the dates (id 8) when a creation date was set, and carry any other entry (and the Mac's extended
// attributes after the Finder information) through unchanged, so a Mac reads them as its own.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace files {

#pragma pack(push, 1)

struct AppleDoubleHeader {
    UInt8 magic[4];
    UInt8 version[4];
    UInt8 filler[16]; // "Mac OS X        " from Mac OS X
    UInt8 numEntries[2];
};

struct AppleDoubleEntry {
    UInt8 entryID[4];
    UInt8 offset[4];
    UInt8 length[4];
};

// Entry 8: seconds since 2000-01-01 00:00 UTC; 0x80000000 means unknown.
struct AppleDoubleDates {
    UInt8 create[4];
    UInt8 modify[4];
    UInt8 backup[4];
    UInt8 access[4];
};

#pragma pack(pop)

static_assert(sizeof(AppleDoubleHeader) == 26);
static_assert(sizeof(AppleDoubleEntry) == 12);
static_assert(sizeof(AppleDoubleDates) == 16);

constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kAppleDoubleVersion2 = 0x00020000;
enum : UInt32 {
    kAppleDoubleResourceFork = 2,
    kAppleDoubleFileDates = 8,
    kAppleDoubleFinderInfo = 9,
};
constexpr SInt32 kAppleDoubleUnknownDate = SInt32(0x80000000u);
// Seconds from 1970-01-01 to 2000-01-01, both UTC.
constexpr SInt64 kAppleDoubleEpoch = 946684800;

struct AppleDoubleContents {
    // FInfo and FXInfo (or DInfo and DXInfo) as stored: big-endian.
    std::array<UInt8, 32> finderInfo{};
    // Whatever followed the 32 bytes in the Finder information entry (Mac OS X keeps its extended attributes
    // there), carried as it was.
    std::vector<UInt8> finderInfoTail;
    std::optional<SInt32> creationDate; // seconds since 2000, UTC
    std::vector<UInt8> resourceFork;
    // Entries this layer does not use, kept as they were.
    struct OtherEntry {
        UInt32 id;
        std::vector<UInt8> bytes;
    };
    std::vector<OtherEntry> others;

    // Nothing worth a sidecar: no Finder information, no date, no resource fork, nothing carried.
    bool isEmpty() const;
};

// Reads a sidecar's bytes; nothing when they are not AppleDouble version 1 or 2, an entry lies outside them, or the
// entries take more bytes together than the sidecar has (entries that share bytes).
std::optional<AppleDoubleContents> ParseAppleDouble(const UInt8* bytes, size_t size);
// Nothing when the contents do not fit the format: more than 65,535 entries or more than 4 GB.
std::optional<std::vector<UInt8>> SerializeAppleDouble(const AppleDoubleContents& contents);

// The sidecar of an item: "._name" in the same folder.
std::filesystem::path SidecarPath(const std::filesystem::path& item);
// What an item's sidecar holds (empty contents when it has none or it cannot be read as AppleDouble).
AppleDoubleContents ReadSidecar(const std::filesystem::path& item);
// Stores the contents as the item's sidecar, written to a temporary file and renamed over the old one; empty
// contents remove the sidecar. noErr or the platform code, paramErr for contents the format cannot hold (the old
// sidecar stays on failure).
OSErr WriteSidecar(const std::filesystem::path& item, const AppleDoubleContents& contents);

} // namespace files
