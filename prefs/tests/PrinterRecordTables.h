// The printer settings records as stored, written out cell by cell: a fixture fills each record with values whose
// every byte differs, and the tables say where each value must lie in the record's job-file (and legacy) form and in
// its user-defaults value, and in which byte order. The station's tests check the records' conversions against
// these tables; the print center's tests check the same cells inside a printer-data header, so both programs are
// held to one layout. The tables are built from the records' stored layouts, never from the conversion code.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace printertables {

enum class Order {
    kBig,    // turned: most significant byte first
    kLittle, // left in the writer's order, which is low byte first: the readers rely on it
    kRaw,    // a byte as it is
};

struct Cell {
    size_t offset;
    size_t width; // 1, 2 or 4
    SInt64 value; // the width's low bytes are compared
    Order order;
};
using Table = std::vector<Cell>;

// Empty when every cell lies in `bytes` (from `base` on) as the table says; else the first difference.
inline std::string CheckCells(const UInt8* bytes, size_t size, const Table& table, size_t base = 0) {
    for (const Cell& c : table) {
        const size_t at = base + c.offset;
        if (at + c.width > size)
            return "cell at " + std::to_string(c.offset) + " lies beyond the bytes";
        const UInt64 value = UInt64(c.value);
        for (size_t i = 0; i < c.width; ++i) {
            const size_t shift = (c.order == Order::kBig ? c.width - 1 - i : i) * 8;
            const UInt8 want = UInt8(value >> shift);
            if (bytes[at + i] != want) {
                std::ostringstream out;
                out << "byte " << at + i << " (cell at " << c.offset << ", width " << c.width
                    << "): " << int(bytes[at + i]) << ", want " << int(want);
                return out.str();
            }
        }
    }
    return {};
}

inline void AddValueRecs(Table& t, size_t at, const myValueRec* slots, int count, Order order) {
    for (int i = 0; i < count; ++i) {
        t.push_back({at + 12 * size_t(i), 4, slots[i].value, order});
        t.push_back({at + 12 * size_t(i) + 4, 4, slots[i].minimum, order});
        t.push_back({at + 12 * size_t(i) + 8, 4, slots[i].maximum, order});
    }
}

inline void FillSlots(myValueRec* slots, int count, SInt32 seed) {
    for (int i = 0; i < count; ++i)
        slots[i] = {seed + 0x01020300 + i, -(seed + i + 1), 0x7F000000 + seed + i};
}

// The colour-adjust record of the Sony and Kodak printers (176 bytes).
inline myUpdColorAdjustInfo2 ColorAdjustInfo2Fixture(SInt32 seed = 0) {
    myUpdColorAdjustInfo2 r{};
    r.recordTag = SInt16(0x1234 + seed);
    r.useSettings = 1;
    FillSlots(r.slots, 10, seed);
    r.laminationType = 3;
    r.reserved[0] = 0xAB;
    r.reserved[49] = 0xCD;
    return r;
}
// Every number big-endian; the 50 reserved bytes as they are.
inline Table ColorAdjustInfo2JobTable(const myUpdColorAdjustInfo2& r) {
    Table t = {{0, 2, r.recordTag, Order::kBig}, {2, 2, r.useSettings, Order::kBig}};
    AddValueRecs(t, 4, r.slots, 10, Order::kBig);
    t.push_back({124, 2, r.laminationType, Order::kBig});
    t.push_back({126, 1, r.reserved[0], Order::kRaw});
    t.push_back({175, 1, r.reserved[49], Order::kRaw});
    return t;
}
// The user-defaults value: the same fields little-endian, without the reserved bytes (126 bytes).
inline Table ColorAdjustInfo2StreamTable(const myUpdColorAdjustInfo2& r) {
    Table t = {{0, 2, r.recordTag, Order::kLittle}, {2, 2, r.useSettings, Order::kLittle}};
    AddValueRecs(t, 4, r.slots, 10, Order::kLittle);
    t.push_back({124, 2, r.laminationType, Order::kLittle});
    return t;
}

// The Kodak 86xx options (32 bytes).
inline KodakSettings KodakSettingsFixture() {
    KodakSettings r{};
    r.word0 = 0x0102;
    r.rotate = 1;
    r.laminate = 1;
    r.copies = 2;
    r.word8 = 0x0A0B;
    r.sharpness = 4;
    r.words12[0] = 0x0C01;
    r.words12[1] = 0x0E01;
    r.words12[2] = 0x1001;
    r.word18 = 0x1234;
    r.word20 = 0x2021;
    r.word22 = 0x2223;
    const UInt8 reference[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::memcpy(r.memoryReference, reference, 4);
    r.words28[0] = 0x2829;
    r.words28[1] = 0x3031;
    return r;
}
// The legacy form: the words big-endian except the one at 18, which keeps its writer's order, and the memory
// reference at 24, which stays as it is. The job form is the same with the reference written as 0.
inline Table KodakSettingsTable(const KodakSettings& r, bool job) {
    Table t = {
        {0, 2, r.word0, Order::kBig},       {2, 2, r.rotate, Order::kBig},      {4, 2, r.laminate, Order::kBig},
        {6, 2, r.copies, Order::kBig},      {8, 2, r.word8, Order::kBig},       {10, 2, r.sharpness, Order::kBig},
        {12, 2, r.words12[0], Order::kBig}, {14, 2, r.words12[1], Order::kBig}, {16, 2, r.words12[2], Order::kBig},
        {18, 2, r.word18, Order::kLittle},  {20, 2, r.word20, Order::kBig},     {22, 2, r.word22, Order::kBig},
        {28, 2, r.words28[0], Order::kBig}, {30, 2, r.words28[1], Order::kBig}};
    for (size_t i = 0; i < 4; ++i)
        t.push_back({24 + i, 1, job ? 0 : r.memoryReference[i], Order::kRaw});
    return t;
}

// The Fuji colour-adjust record (282 bytes).
inline myFujiColorAdjustInfo FujiFixture() {
    myFujiColorAdjustInfo r{};
    r.recordTag = 4098;
    r.useSettings = 1;
    r.printerKind = 13;
    FillSlots(r.slots, 12, 0x10);
    r.noiseOption = 1;
    r.imageOption = 0x0102;
    r.reserved[0] = 0x5A;
    r.reserved[127] = 0xA5;
    return r;
}
// Job and legacy form big-endian, reserved bytes as they are; the user-defaults value is the same fields
// little-endian with the reserved bytes raw (282 bytes).
inline Table FujiTable(const myFujiColorAdjustInfo& r, Order order) {
    Table t = {{0, 2, r.recordTag, order}, {2, 2, r.useSettings, order}, {4, 2, r.printerKind, order}};
    AddValueRecs(t, 6, r.slots, 12, order);
    t.push_back({150, 2, r.noiseOption, order});
    t.push_back({152, 2, r.imageOption, order});
    t.push_back({154, 1, r.reserved[0], Order::kRaw});
    t.push_back({281, 1, r.reserved[127], Order::kRaw});
    return t;
}

// The Mitsubishi settings (10296 bytes).
inline tMitsubishiSettings MitsubishiFixture() {
    tMitsubishiSettings r{};
    r.copies = 2;
    r.density = 3;
    r.sharpness = 4;
    r.coefficient = 0x0506;
    r.offset = 0x0708;
    r.printMode = 2;
    r.word12 = 0x0C0D;
    r.padding14[0] = 0x77;
    r.padding14[1] = 0x88;
    // Numbers that fit 16 bits (the stored value keeps only those), one negative.
    const SInt32 rgb[9] = {0x0102, 0x0304, -5, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10, 0x1112};
    for (int i = 0; i < 9; ++i)
        r.rgb[i / 3].number[i % 3] = rgb[i];
    r.word52 = 0x5253;
    r.lamination = 3;
    r.gamma = 2;
    FillSlots(r.colorAdjust.slots, 10, 0x20);
    r.colorAdjust.tailValue = 0x7879;
    r.printOption1 = 2;
    r.mirror = 1;
    r.printOption0 = 3;
    r.printerData[0] = 0x11;
    r.printerData[10107] = 0x22;
    r.padding10294[0] = 0x33;
    r.padding10294[1] = 0x44;
    return r;
}
// Job and legacy form: the numbers big-endian; the padding at 14, the printer data from 186 and the padding at
// 10294 as they are.
inline Table MitsubishiJobTable(const tMitsubishiSettings& r) {
    Table t = {
        {0, 2, r.copies, Order::kBig},      {2, 2, r.density, Order::kBig},       {4, 2, r.sharpness, Order::kBig},
        {6, 2, r.coefficient, Order::kBig}, {8, 2, r.offset, Order::kBig},        {10, 2, r.printMode, Order::kBig},
        {12, 2, r.word12, Order::kBig},     {14, 1, r.padding14[0], Order::kRaw}, {15, 1, r.padding14[1], Order::kRaw}};
    for (size_t i = 0; i < 9; ++i)
        t.push_back({16 + 4 * i, 4, r.rgb[i / 3].number[i % 3], Order::kBig});
    t.push_back({52, 2, r.word52, Order::kBig});
    t.push_back({54, 2, r.lamination, Order::kBig});
    t.push_back({56, 2, r.gamma, Order::kBig});
    AddValueRecs(t, 58, r.colorAdjust.slots, 10, Order::kBig);
    t.push_back({178, 2, r.colorAdjust.tailValue, Order::kBig});
    t.push_back({180, 2, r.printOption1, Order::kBig});
    t.push_back({182, 2, r.mirror, Order::kBig});
    t.push_back({184, 2, r.printOption0, Order::kBig});
    t.push_back({186, 1, r.printerData[0], Order::kRaw});
    t.push_back({10293, 1, r.printerData[10107], Order::kRaw});
    t.push_back({10294, 1, r.padding10294[0], Order::kRaw});
    t.push_back({10295, 1, r.padding10294[1], Order::kRaw});
    return t;
}
// The user-defaults value (10274 bytes), little-endian: the words of 0-13, the nine numbers of 16-51 as 16-bit
// integers, the words at 52 and 54, the colour adjustments, the words at 180, 182, 184 and then the gamma (56), the
// printer data raw. The padding bytes are not stored.
inline Table MitsubishiStreamTable(const tMitsubishiSettings& r) {
    const Order le = Order::kLittle;
    Table t = {{0, 2, r.copies, le}, {2, 2, r.density, le},    {4, 2, r.sharpness, le}, {6, 2, r.coefficient, le},
               {8, 2, r.offset, le}, {10, 2, r.printMode, le}, {12, 2, r.word12, le}};
    for (size_t i = 0; i < 9; ++i)
        t.push_back({14 + 2 * i, 2, r.rgb[i / 3].number[i % 3], le});
    t.push_back({32, 2, r.word52, le});
    t.push_back({34, 2, r.lamination, le});
    AddValueRecs(t, 36, r.colorAdjust.slots, 10, le);
    t.push_back({156, 2, r.colorAdjust.tailValue, le});
    t.push_back({158, 2, r.printOption1, le});
    t.push_back({160, 2, r.mirror, le});
    t.push_back({162, 2, r.printOption0, le});
    t.push_back({164, 2, r.gamma, le});
    t.push_back({166, 1, r.printerData[0], Order::kRaw});
    t.push_back({10273, 1, r.printerData[10107], Order::kRaw});
    return t;
}

// The Shinko settings (380 bytes).
inline tShinkoPrinterSettings ShinkoFixture() {
    tShinkoPrinterSettings r{};
    FillSlots(r.colorAdjust.slots, 10, 0x30);
    r.colorAdjust.tailValue = 0x7A7B;
    r.printMode = 2;
    r.matteLevel = -3;
    r.reserved[0] = 0x66;
    r.reserved[253] = 0x99;
    return r;
}
// Job and legacy form: the colour adjustments and the print mode big-endian; the matte level is not turned and
// keeps its writer's order (low byte first), which the print center's Shinko driver reads; reserved as they are.
inline Table ShinkoJobTable(const tShinkoPrinterSettings& r) {
    Table t;
    AddValueRecs(t, 0, r.colorAdjust.slots, 10, Order::kBig);
    t.push_back({120, 2, r.colorAdjust.tailValue, Order::kBig});
    t.push_back({122, 2, r.printMode, Order::kBig});
    t.push_back({124, 2, r.matteLevel, Order::kLittle});
    t.push_back({126, 1, r.reserved[0], Order::kRaw});
    t.push_back({379, 1, r.reserved[253], Order::kRaw});
    return t;
}
// The user-defaults value (18 bytes): the print mode, the low 16 bits of the values of slots 1-5, 7 and 10, the
// matte level, little-endian.
inline Table ShinkoStreamTable(const tShinkoPrinterSettings& r) {
    Table t = {{0, 2, r.printMode, Order::kLittle}};
    size_t at = 2;
    for (int slot : {1, 2, 3, 4, 5, 7, 10}) {
        t.push_back({at, 2, r.colorAdjust.slots[slot - 1].value, Order::kLittle});
        at += 2;
    }
    t.push_back({16, 2, r.matteLevel, Order::kLittle});
    return t;
}

} // namespace printertables
