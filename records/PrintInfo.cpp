// The byte order of the printer-data header: the fields that are stored big-endian and the few stored low byte
// first, by their offsets in the header. Reading and writing walk the same tables, so a header written and read
// again is the header that was written, byte for byte.
#include "records/PrintInfo.h"

#include "foundation/ByteOrder.h"
#include "platform/carbon/Endian.h"

#include <cstring>
#include <vector>

namespace {

// Byte offsets from the start of the header, grouped by width and stored order. Bytes in no list,
// such as the reserved pair at 22, are copied as they lie, so a new multi-byte field has to be
// entered in MakeLayout or it keeps its stored order in memory.
struct Layout {
    std::vector<std::size_t> bigEndian16;
    std::vector<std::size_t> bigEndian32; // integers and IEEE floats
    std::vector<std::size_t> littleEndian16;
};

// Each record is three 32-bit values, 12 bytes in all: ten records from 36 cover bytes 36 to 155,
// the last value at 152.
void AddValueRecs(std::vector<std::size_t>& out, std::size_t at, int count) {
    for (int i = 0; i < count * 3; ++i)
        out.push_back(at + 4 * std::size_t(i));
}

// A myUpdColorAdjustInfo2 at `at`: words at 0, 2 and 124, ten value records from 4.
void AddColorAdjustInfo2(Layout& l, std::size_t at) {
    l.bigEndian16.insert(l.bigEndian16.end(), {at, at + 2, at + 124});
    AddValueRecs(l.bigEndian32, at + 4, 10);
}

// A myUpdColorAdjustInfo at `at`: ten value records, then a word at 120.
void AddColorAdjustInfo(Layout& l, std::size_t at) {
    AddValueRecs(l.bigEndian32, at, 10);
    l.bigEndian16.push_back(at + 120);
}

Layout MakeLayout() {
    Layout l;
    l.bigEndian16 = {0, 2, 4, 6, 8, 14, 18, 20};
    l.bigEndian32 = {24, 28};
    // These stay out of the big-endian list: an offset in both would end up low byte first, since
    // that pass runs last.
    l.littleEndian16 = {10, 12, 16, 11128 + 124};
    AddColorAdjustInfo2(l, 32);
    AddColorAdjustInfo2(l, 208);
    for (std::size_t word : {0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 22, 28, 30}) // bytes 18-19, 24-27 are bytes
        l.bigEndian16.push_back(384 + word);
    l.bigEndian16.insert(l.bigEndian16.end(), {416, 418, 420, 416 + 150, 416 + 152});
    AddValueRecs(l.bigEndian32, 416 + 6, 12);
    for (std::size_t word = 0; word < 8; ++word)
        l.bigEndian16.push_back(698 + 2 * word);
    // Seven words fill 0 to 12 and bytes 14 and 15 are in no list. Three value records fill 16 to
    // 51, and the adjust info from 58 ends with its word at 178, so the words at 180 to 184 close
    // the 186 bytes.
    constexpr std::size_t kMitsubishi = 832;
    for (std::size_t word = 0; word < 7; ++word)
        l.bigEndian16.push_back(kMitsubishi + 2 * word);
    AddValueRecs(l.bigEndian32, kMitsubishi + 16, 3);
    l.bigEndian16.insert(l.bigEndian16.end(), {kMitsubishi + 52, kMitsubishi + 54, kMitsubishi + 56});
    AddColorAdjustInfo(l, kMitsubishi + 58);
    l.bigEndian16.insert(l.bigEndian16.end(), {kMitsubishi + 180, kMitsubishi + 182, kMitsubishi + 184});
    constexpr std::size_t kShinko = 11128;
    AddColorAdjustInfo(l, kShinko);
    l.bigEndian16.push_back(kShinko + 122);
    for (std::size_t value = 0; value < 10; ++value)
        l.bigEndian32.push_back(11508 + 4 * value);
    return l;
}

// Built on the first call and shared by later ones; the language makes this initialisation
// thread-safe.
const Layout& TheLayout() {
    static const Layout layout = MakeLayout();
    return layout;
}

void StoreHost16(UInt8* p, UInt16 v) {
    std::memcpy(p, &v, 2);
}
// Copies bytes because a 32-bit field need not lie on a multiple of 4: the Mitsubishi adjust
// values start at 890. Floats pass through as bit patterns, so no value is altered on the way.
void StoreHost32(UInt8* p, UInt32 v) {
    std::memcpy(p, &v, 4);
}
UInt16 LoadHost16(const UInt8* p) {
    UInt16 v;
    std::memcpy(&v, p, 2);
    return v;
}
UInt32 LoadHost32(const UInt8* p) {
    UInt32 v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

void ReadPrintInfo(const UInt8* stored, tPrintInfoStruct& header) {
    auto* out = reinterpret_cast<UInt8*>(&header);
    // The whole copy comes first and carries the names and raw bytes; the passes then overwrite
    // the listed fields, reading from `stored` and not from the copy. The two buffers must not
    // overlap.
    std::memcpy(out, stored, kPrintInfoHeaderSize);
    const Layout& l = TheLayout();
    for (std::size_t at : l.bigEndian16)
        StoreHost16(out + at, LoadUInt16BE(stored + at));
    for (std::size_t at : l.bigEndian32)
        StoreHost32(out + at, LoadUInt32BE(stored + at));
    for (std::size_t at : l.littleEndian16)
        StoreHost16(out + at, LoadUInt16LE(stored + at));
}

void WritePrintInfo(const tPrintInfoStruct& header, UInt8* stored) {
    const auto* in = reinterpret_cast<const UInt8*>(&header);
    std::memcpy(stored, in, kPrintInfoHeaderSize);
    const Layout& l = TheLayout();
    for (std::size_t at : l.bigEndian16)
        StoreUInt16BE(stored + at, LoadHost16(in + at));
    for (std::size_t at : l.bigEndian32)
        StoreUInt32BE(stored + at, LoadHost32(in + at));
    for (std::size_t at : l.littleEndian16)
        StoreUInt16LE(stored + at, LoadHost16(in + at));
}

// The caller provides 12945 bytes: the length takes 0 to 3, the header 4 to 12943 and the filler
// 12944.
void WritePrinterDataFileStart(const tPrintInfoStruct& header, UInt8* fileStart) {
    StoreUInt32BE(fileStart, kPrintInfoHeaderSize);
    WritePrintInfo(header, fileStart + kPrinterDataHeaderOffset);
    fileStart[kPrinterDataFillerOffset] = kPrinterDataFillerByte;
}

UInt64 RequiredImageBytes(const tPrintInfoStruct& header) {
    // Tested before the casts below, which would turn a negative side into a huge unsigned number.
    if (header.width <= 0 || header.height <= 0)
        return 0;
    switch (header.dataType) {
    case kDataTypeJPEG:
        return 1;
    case kDataTypeRGBInterleaved:
    case kDataTypeRGBPlanes:
    case kDataTypeCMYPlanes:
    case kDataTypeYMCPlanes:
    case kDataTypeBGRPlanes:
        // Widened before multiplying: 32767 × 32767 × 3 is 3221028867, more than a signed 32-bit
        // integer holds.
        return UInt64(header.width) * UInt64(header.height) * 3;
    default:
        return 0;
    }
}

// Turns the floats in place. ReadPrintInfo already turns the ten at 11508, so a record taken from
// a header it has read must not be turned again.
void swapMyCocoaImageColorAdjustInfoSettings(myCocoaImageColorAdjustInfo& record, bool flag) {
    for (Float32& value : record.values)
        swapFloat32(value, flag);
}

bool IsPrinterDataTemporaryName(std::string_view diskName) {
    const std::string_view base = kPrinterDataTemporaryBase;
    // The length test runs first, so the index of the underscore is within the name.
    // "Tempfile_0042" has 13 characters and passes; "Tempfile_42" does not.
    if (diskName.size() != base.size() + 5 || diskName.substr(0, base.size()) != base || diskName[base.size()] != '_')
        return false;
    for (char c : diskName.substr(base.size() + 1))
        if (c < '0' || c > '9')
            return false;
    return true;
}
