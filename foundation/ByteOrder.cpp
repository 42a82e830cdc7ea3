// Byte order of stored records. Each record has one walk over the fields that its stored form keeps
// big-endian; the write side and the read side run the same walk with their own single-value functions, so
// the two sides cannot drift apart.
#include "foundation/ByteOrder.h"

#include "platform/carbon/Endian.h"

#include <bit>
#include <cstring>
#include <initializer_list>

// Single values

bool isRunningOnIntelCPU() {
    return std::endian::native == std::endian::little;
}

void swapFromHost_UInt16(UInt16& value, bool flag) {
    if (flag)
        value = EndianU16_Swap(value);
}

void swapFromHost_UInt32(UInt32& value, bool flag) {
    if (flag)
        value = EndianU32_Swap(value);
}

// Floats are turned as raw bytes and never loaded as numbers, so a stored value whose bytes form a signalling
// or invalid number in this processor's order comes through unchanged.
void swapFromHost_Float32(Float32& value, bool flag) {
    if (!flag)
        return;
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = EndianU32_Swap(bits);
    std::memcpy(&value, &bits, sizeof bits);
}

void swapFromHost_Double(Float64& value, bool flag) {
    if (!flag)
        return;
    UInt64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = EndianU64_Swap(bits);
    std::memcpy(&value, &bits, sizeof bits);
}

// A reading conversion that, like the write side, does not ask the processor.
void swapToHost_UInt32(UInt32& value, bool flag) {
    swapFromHost_UInt32(value, flag);
}

void swapUInt16(UInt16& value, bool flag) {
    swapFromHost_UInt16(value, flag && isRunningOnIntelCPU());
}

void swapUInt32(UInt32& value, bool flag) {
    swapFromHost_UInt32(value, flag && isRunningOnIntelCPU());
}

void swapFloat32(Float32& value, bool flag) {
    swapFromHost_Float32(value, flag && isRunningOnIntelCPU());
}

namespace {

template <typename Record> UInt8* bytesOf(Record& record) {
    return reinterpret_cast<UInt8*>(&record);
}

// Stored records are packed, so a 32-bit field or a float may lie at an offset that is not a multiple of
// four: the field is copied out, turned by its single-value function and copied back.
template <typename Value, void (*turn)(Value&, bool)> void turnAt(UInt8* at, bool flag) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    turn(value, flag);
    std::memcpy(at, &value, sizeof value);
}

// The write side: turns whenever its flag is set.
struct ToStored {
    static void word(UInt8* at, bool flag) { turnAt<UInt16, swapFromHost_UInt16>(at, flag); }
    static void longWord(UInt8* at, bool flag) { turnAt<UInt32, swapFromHost_UInt32>(at, flag); }
    static void float32(UInt8* at, bool flag) { turnAt<Float32, swapFromHost_Float32>(at, flag); }
};

// The read side: turns when its flag is set and this processor is little-endian.
struct ToHost {
    static void word(UInt8* at, bool flag) { turnAt<UInt16, swapUInt16>(at, flag); }
    static void longWord(UInt8* at, bool flag) { turnAt<UInt32, swapUInt32>(at, flag); }
    static void float32(UInt8* at, bool flag) { turnAt<Float32, swapFloat32>(at, flag); }
};

template <class Side> void words(UInt8* record, std::initializer_list<int> offsets, bool flag) {
    for (int at : offsets)
        Side::word(record + at, flag);
}

template <class Side> void longWords(UInt8* record, std::initializer_list<int> offsets, bool flag) {
    for (int at : offsets)
        Side::longWord(record + at, flag);
}

// The walks, one per record, in the order the fields are turned.

template <class Side> void walk(myImageColorAdjustInfo& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4, 6, 8, 10}, flag);
}

template <class Side> void walk(tTextInfo& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4, 6, 8, 10, 12}, flag);
}

template <class Side> void walk(myValueRec& record, bool flag) {
    longWords<Side>(bytesOf(record), {0, 4, 8}, flag);
}

template <class Side> void walk(myUpdColorAdjustInfo& record, bool flag) {
    for (myValueRec& slot : record.slots)
        walk<Side>(slot, flag);
    words<Side>(bytesOf(record), {120}, flag);
}

template <class Side> void walk(myUpdColorAdjustInfo2& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2}, flag);
    for (myValueRec& slot : record.slots)
        walk<Side>(slot, flag);
    // The 50 reserved bytes after the lamination type are not part of the stored numbers.
    words<Side>(bytesOf(record), {124}, flag);
}

// Bytes 18 and 19 and the memory reference at 24 are carried as the writer left them.
template <class Side> void walk(KodakSettings& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 22, 28, 30}, flag);
}

template <class Side> void walk(myFujiColorAdjustInfo& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4}, flag);
    for (myValueRec& slot : record.slots)
        walk<Side>(slot, flag);
    words<Side>(bytesOf(record), {150, 152}, flag);
}

// The padding at 14 and the 10108 bytes of printer data from 186 on stay as they are.
template <class Side> void walk(tMitsubishiSettings& record, bool flag) {
    UInt8* bytes = bytesOf(record);
    words<Side>(bytes, {0, 2, 4, 6, 8, 10, 12}, flag);
    longWords<Side>(bytes, {16, 20, 24, 28, 32, 36, 40, 44, 48}, flag);
    words<Side>(bytes, {52, 54, 56}, flag);
    walk<Side>(record.colorAdjust, flag);
    words<Side>(bytes, {180, 182, 184}, flag);
}

// The matte level at 124 is not turned: it is stored low byte first and the printer driver reads it that way.
template <class Side> void walk(tShinkoPrinterSettings& record, bool flag) {
    words<Side>(bytesOf(record), {122}, flag);
    walk<Side>(record.colorAdjust, flag);
}

template <class Side> void walk(tNoritsuPrinterSettings& record, bool flag) {
    walk<Side>(record.colorAdjust, flag);
}

template <class Side> void walk(tOlmecOP800PrinterSettings& record, bool flag) {
    walk<Side>(record.colorAdjust, flag);
}

template <class Side> void walk(tDNPPrinterSettings& record, bool flag) {
    UInt8* bytes = bytesOf(record);
    words<Side>(bytes, {0, 2}, flag);
    for (int at = 4; at <= 40; at += 4)
        Side::float32(bytes + at, flag);
}

template <class Side> void walk(tMediaTypePref& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4, 6, 8, 10, 12, 14}, flag);
}

template <class Side> void walk(tMitsubishiMediaPref& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}, flag);
}

// Only the first three words of an item are stored big-endian; the sub-folder flags at 6 and 8 keep the order
// of the machine that wrote them. Stored sets of earlier versions and the print processor rely on this.
template <class Side> void walk(tPrint2FileItem& record, bool flag) {
    words<Side>(bytesOf(record), {0, 2, 4}, flag);
}

// A table turns its entries one after the other; the reserved bytes after them stay as they are.
template <class Side, typename Table> void walkEntries(Table& table, bool flag) {
    for (auto& entry : table.entries)
        walk<Side>(entry, flag);
}

template <class Side> void walk(tClassID& record, bool flag) {
    longWords<Side>(bytesOf(record), {0, 4}, flag);
}

// The names at 6 and 70, the label and the reserved bytes are byte runs and stay as they are.
template <class Side> void walk(tFolderFSSpec& record, bool flag) {
    UInt8* bytes = bytesOf(record);
    words<Side>(bytes, {0}, flag);
    longWords<Side>(bytes, {2}, flag);
    words<Side>(bytes, {102, 104, 106}, flag);
}

// The strings, the word at 684 and the reserved bytes after it are stored as they lie in memory.
template <class Side> void walk(tSpecialPrintToFilePref& record, bool flag) {
    walk<Side>(record.folder, flag);
    words<Side>(bytesOf(record), {362, 396, 398, 400, 402, 500, 502, 504, 506, 508, 510, 512, 554}, flag);
}

// The two strings at 0 and 32 are byte runs; the float at 66 is not four-byte aligned.
template <class Side> void walk(tJobInfo& record, bool flag) {
    UInt8* bytes = bytesOf(record);
    words<Side>(bytes, {64}, flag);
    Side::float32(bytes + 66, flag);
    words<Side>(bytes, {70, 72, 74}, flag);
}

template <typename Record> void toStored(Record& record, bool flag) {
    walk<ToStored>(record, flag);
}

template <typename Record> void toHost(Record& record, bool flag) {
    if (!flag)
        return;
    walk<ToHost>(record, flag);
}

template <typename Table> void tableToStored(Table& table, bool flag) {
    walkEntries<ToStored>(table, flag);
}

template <typename Table> void tableToHost(Table& table, bool flag) {
    if (!flag)
        return;
    walkEntries<ToHost>(table, flag);
}

} // namespace

// Colours and text

void swapFromHost_ImageColorAdjustInfo(myImageColorAdjustInfo& record, bool flag) {
    toStored(record, flag);
}
void swapMyImageColorAdjustInfo(myImageColorAdjustInfo& record, bool flag) {
    toHost(record, flag);
}

void swapFromHost_tTextInfo(tTextInfo* record, bool flag) {
    if (record == nullptr)
        return;
    toStored(*record, flag);
}

// Printer colour adjustments

void swapFromHost_ValueRec(myValueRec& record, bool flag) {
    toStored(record, flag);
}
void swapMyValueRec(myValueRec& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_MyUpdColorAdjustInfo(myUpdColorAdjustInfo& record, bool flag) {
    toStored(record, flag);
}
void swapMyUpdColorAdjustInfo(myUpdColorAdjustInfo& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_MyUpdColorAdjustInfo2(myUpdColorAdjustInfo2& record, bool flag) {
    toStored(record, flag);
}
void swapMyUpdColorAdjustInfo2(myUpdColorAdjustInfo2& record, bool flag) {
    toHost(record, flag);
}

// Printer settings

void swapFromHost_KodakSettings(KodakSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyKodakSettings(KodakSettings& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_myFujiColorAdjustInfo(myFujiColorAdjustInfo& record, bool flag) {
    toStored(record, flag);
}
void swapMyFujiColorAdjustInfo(myFujiColorAdjustInfo& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_tMitsubishiSettings(tMitsubishiSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyMitsubishiSettings(tMitsubishiSettings& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_tShinkoPrinterSettings(tShinkoPrinterSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyShinkoPrinterSettings(tShinkoPrinterSettings& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_tNoritsuPrinterSettings(tNoritsuPrinterSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyNoritsuPrinterSettings(tNoritsuPrinterSettings& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_tOlmecOP800PrinterSettings(tOlmecOP800PrinterSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyOlmecOP800PrinterSettings(tOlmecOP800PrinterSettings& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_MyDNPPrinterSettings(tDNPPrinterSettings& record, bool flag) {
    toStored(record, flag);
}
void swapMyDNPPrinterSettings(tDNPPrinterSettings& record, bool flag) {
    toHost(record, flag);
}

// Media tables and print-to-file sets

void swapFromHost_MediaData(tMediaTypePref& record, bool flag) {
    toStored(record, flag);
}
void swapMyMediaData(tMediaTypePref& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_AllMediaData(tDefaultMediaTypePref& record, bool flag) {
    tableToStored(record, flag);
}
void swapAllMediaData(tDefaultMediaTypePref& record, bool flag) {
    tableToHost(record, flag);
}
void swapFromHost_MitsuMediaData(tMitsubishiMediaPref& record, bool flag) {
    toStored(record, flag);
}
void swapMyMitsuMediaData(tMitsubishiMediaPref& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_AllMitsubishiMediaData(tMitsubishiPref& record, bool flag) {
    tableToStored(record, flag);
}
void swapAllMitsubishiMediaData(tMitsubishiPref& record, bool flag) {
    tableToHost(record, flag);
}
void swapFromHost_Print2FileMediaData(tPrint2FileItem& record, bool flag) {
    toStored(record, flag);
}
void swapMyPrint2FileMediaData(tPrint2FileItem& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_AllPrint2FileMediaData(tPrint2FileSetPref& record, bool flag) {
    tableToStored(record, flag);
}
void swapAllPrint2FileMediaData(tPrint2FileSetPref& record, bool flag) {
    tableToHost(record, flag);
}

// Layout files, folders and jobs

void swapFromHost_ClassID(tClassID& record, bool flag) {
    toStored(record, flag);
}
void swapFromHost_FolderFSSpec(tFolderFSSpec& record, bool flag) {
    toStored(record, flag);
}
void swapMyFolderFSSpec(tFolderFSSpec& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_SpecialPrintToFilePref(tSpecialPrintToFilePref& record, bool flag) {
    toStored(record, flag);
}
void swapMySpecialPrintToFilePref(tSpecialPrintToFilePref& record, bool flag) {
    toHost(record, flag);
}
void swapFromHost_JobInfo(tJobInfo& record, bool flag) {
    toStored(record, flag);
}
void swapMyJobInfo(tJobInfo& record, bool flag) {
    toHost(record, flag);
}
