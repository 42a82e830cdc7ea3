// The printer-data header byte for byte: a stored header built from the offsets reads into the right fields, every
// byte outside the turned fields is copied as it is, and writing gives back the stored bytes.
#include "records/PrintInfo.h"

#include "platform/carbon/Endian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<UInt8> StoredHeader() {
    return std::vector<UInt8>(kPrintInfoHeaderSize, 0);
}

void Put(std::vector<UInt8>& stored, std::size_t at, std::initializer_list<UInt8> bytes) {
    std::size_t i = at;
    for (UInt8 b : bytes)
        stored[i++] = b;
}

TEST(PrintInfo, ReadsEachFieldAtItsOffset) {
    std::vector<UInt8> stored = StoredHeader();
    Put(stored, 0, {0xC3, 0x19});                            // version
    Put(stored, 2, {0x07, 0x08});                            // width 1800
    Put(stored, 4, {0x04, 0xB0});                            // height 1200
    Put(stored, 6, {0x00, 0x21});                            // printer index 33
    Put(stored, 8, {0x01, 0x2C});                            // 300 dpi
    Put(stored, 10, {0x01, 0x00});                           // mirror flag, low byte first
    Put(stored, 12, {0x01, 0x00});                           // colour flag, low byte first
    Put(stored, 16, {0x00, 0x01});                           // colour settings flag, low byte first: 256
    Put(stored, 18, {0x00, 0x02});                           // quantity
    Put(stored, 24, {0x00, 0x62, 0xE0, 0x80});               // data size 6480000
    Put(stored, 28, {0x00, 0x00, 0x00, 0x20});               // data type 32
    Put(stored, 208 + 4 + 5 * 12, {0x00, 0x00, 0x00, 0x07}); // record 5 of the second colour record
    Put(stored, 384 + 4, {0x00, 0x01});                      // the Kodak laminate word
    Put(stored, 384 + 18, {0x12, 0x34});                     // Kodak bytes 18-19 are not a number
    Put(stored, 416, {0x10, 0x02});                          // Fuji record version
    Put(stored, 698 + 2, {0x00, 0x03});                      // media type
    Put(stored, 832 + 58 + 120, {0x00, 0x09});               // the word after the Mitsubishi colour adjustment
    Put(stored, 832 + 184, {0x00, 0x01});                    // the last Mitsubishi word
    Put(stored, 832 + 186, {0xAA, 0xBB});                    // the station's settings beyond: raw bytes
    Put(stored, 11128 + 122, {0x00, 0x05});                  // the Shinko word at 122, big-endian
    Put(stored, 11128 + 124, {0x02, 0x00});                  // the Shinko matte level, low byte first
    Put(stored, 11508, {0x3F, 0x80, 0x00, 0x00});            // saturation 1.0
    Put(stored, 12556, {'C', 'a', 'n', 'v', 'a', 's'});

    tPrintInfoStruct header{};
    ReadPrintInfo(stored.data(), header);
    EXPECT_EQ(header.version, kPrintInfoVersion);
    EXPECT_EQ(header.width, 1800);
    EXPECT_EQ(header.height, 1200);
    EXPECT_EQ(header.printerIndex, 33);
    EXPECT_EQ(header.resolution, 300);
    EXPECT_EQ(header.mirrorFlag, 1);
    EXPECT_EQ(header.colorFlag, 1);
    EXPECT_EQ(header.useColorSettings, 256);
    EXPECT_EQ(header.printQuantity, 2);
    EXPECT_EQ(header.dataSize, 6480000u);
    EXPECT_EQ(header.dataType, kDataTypeBGRPlanes);
    EXPECT_EQ(header.colorAdjustInfo2.slots[5].value, 7);
    EXPECT_EQ(header.kodakSettings.laminate, 1);
    EXPECT_EQ(std::memcmp(&header.kodakSettings.word18, "\x12\x34", 2), 0) << "copied, not turned";
    EXPECT_EQ(header.fujiColorAdjustInfo.recordTag, 0x1002);
    EXPECT_EQ(header.media.mediaType, 3);
    EXPECT_EQ(header.mitsubishiPrinterPrefs.colorAdjust.tailValue, 9);
    EXPECT_EQ(header.mitsubishiPrinterPrefs.printOption0, 1);
    EXPECT_EQ(header.mitsubishiPrinterPrefs.printerData[0], 0xAA);
    EXPECT_EQ(header.mitsubishiPrinterPrefs.printerData[1], 0xBB);
    EXPECT_EQ(header.shinkoPrinterSettings.printMode, 5);
    EXPECT_EQ(header.shinkoPrinterSettings.matteLevel, 2);
    EXPECT_EQ(header.cocoaColorAdjustInfo.values[kCocoaSaturation], 1.0f);
    EXPECT_STREQ(header.canvasName, "Canvas");
}

// Writing what was read gives the stored bytes back exactly, whatever they are; and a field that is turned on
// reading holds in memory the value of its stored bytes, so the tables have no entry twice.
TEST(PrintInfo, WritingReproducesTheStoredBytes) {
    std::mt19937 random(1234);
    for (int round = 0; round < 8; ++round) {
        std::vector<UInt8> stored = StoredHeader();
        for (UInt8& b : stored)
            b = UInt8(random());
        tPrintInfoStruct header{};
        ReadPrintInfo(stored.data(), header);
        std::vector<UInt8> again = StoredHeader();
        WritePrintInfo(header, again.data());
        EXPECT_EQ(again, stored) << "round " << round;
        EXPECT_EQ(header.version, LoadUInt16BE(stored.data()));
        EXPECT_EQ(header.dataSize, LoadUInt32BE(stored.data() + 24));
        EXPECT_EQ(header.mirrorFlag, LoadUInt16LE(stored.data() + 10));
        EXPECT_EQ(UInt16(header.shinkoPrinterSettings.matteLevel), LoadUInt16LE(stored.data() + 11128 + 124));
    }
}

TEST(PrintInfo, TheFileStartsWithLengthHeaderAndFiller) {
    tPrintInfoStruct header{};
    header.version = kPrintInfoVersion;
    header.printerIndex = 2;
    header.dataSize = 1800u * 1200u * 3u;
    std::vector<UInt8> start(kPrinterDataImageOffset, 0);
    WritePrinterDataFileStart(header, start.data());
    EXPECT_EQ(std::vector<UInt8>(start.begin(), start.begin() + 4), (std::vector<UInt8>{0x00, 0x00, 0x32, 0x8C}));
    EXPECT_EQ(start[4], 0xC3);
    EXPECT_EQ(start[5], 0x19);
    EXPECT_EQ(start[4 + 6 + 1], 2);
    EXPECT_EQ(LoadUInt32BE(start.data() + 4 + 24), 6480000u);
    EXPECT_EQ(start[kPrinterDataFillerOffset], 238);
}

TEST(PrintInfo, RequiredImageBytesByDataType) {
    struct Case {
        SInt16 width, height;
        UInt32 dataType;
        UInt64 needed;
    };
    for (const Case& c :
         {Case{1800, 1200, kDataTypeRGBInterleaved, 6480000}, Case{2, 3, kDataTypeRGBPlanes, 18},
          Case{2, 3, kDataTypeCMYPlanes, 18}, Case{2, 3, kDataTypeYMCPlanes, 18}, Case{2, 3, kDataTypeBGRPlanes, 18},
          Case{2, 3, kDataTypeJPEG, 1}, Case{2, 3, 3, 0}, Case{0, 3, kDataTypeRGBInterleaved, 0},
          Case{2, -3, kDataTypeRGBInterleaved, 0}, Case{32767, 32767, kDataTypeRGBInterleaved, 3221028867ull}}) {
        tPrintInfoStruct header{};
        header.width = c.width;
        header.height = c.height;
        header.dataType = c.dataType;
        EXPECT_EQ(RequiredImageBytes(header), c.needed) << c.width << "x" << c.height << " type " << c.dataType;
    }
}

// The DNP colour record as a job carries it: the ten floats big-endian; with the flag they read as the numbers
// written, without it they stay as stored; the bytes after them are never touched.
TEST(PrintInfo, TheDNPColourRecordReadsItsTenFloatsInHostOrder) {
    const Float32 values[10] = {1.5f, -0.25f, 1.0f, 0.5f, 2.0f, 0.75f, 3.0f, 1.25f, -1.0f, 0.125f};
    myCocoaImageColorAdjustInfo stored{};
    auto* bytes = reinterpret_cast<UInt8*>(&stored);
    for (int i = 0; i < 10; ++i) {
        UInt32 bits = 0;
        std::memcpy(&bits, &values[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = UInt8(bits >> (24 - 8 * b));
    }
    for (std::size_t i = 0; i < sizeof stored.reserved; ++i)
        stored.reserved[i] = UInt8(i * 7);
    myCocoaImageColorAdjustInfo turned = stored;
    swapMyCocoaImageColorAdjustInfoSettings(turned, true);
    Float32 read[10];
    std::memcpy(read, &turned, sizeof read);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(read[i], values[i]) << i;
    EXPECT_EQ(std::memcmp(turned.reserved, stored.reserved, sizeof stored.reserved), 0);
    myCocoaImageColorAdjustInfo kept = stored;
    swapMyCocoaImageColorAdjustInfoSettings(kept, false);
    EXPECT_EQ(std::memcmp(&kept, &stored, sizeof stored), 0);
}

} // namespace
