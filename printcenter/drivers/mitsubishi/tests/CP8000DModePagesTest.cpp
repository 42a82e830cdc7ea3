// The CP8000D's mode pages: decoding pages written out here byte by byte, encoding what a job sets while the
// printer's own bits are carried through, and the equal cut positions.
#include "printcenter/drivers/mitsubishi/CP8000DModePages.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Page = std::array<UInt8, 48>;

// Answer of the print page as a printer might send it: page code 0x21, then the length byte 0x2E,
// 46, which counts the bytes after the first two of the 48. Bytes set to 0xFF make a decoder or
// encoder that lets an unnamed bit through show up in the comparison.
Page PrintPageAsRead() {
    Page p{};
    p[0] = 0x21;
    p[1] = 0x2E;
    p[4] = 0xFF; // only bit 0x80 is the printer's
    p[5] = 0xFF;
    p[6] = 0xFF;
    p[7] = 0xFF;
    // Two-byte values are big-endian, so 12 34 decodes to 0x1234. The page written for a job has
    // zeros in bytes 18 to 21.
    p[18] = 0x12;
    p[19] = 0x34;
    p[20] = 0x56;
    p[21] = 0x78;
    p[26] = 9;
    p[30] = 0x8F; // cut 1: flag and 0x0FFF
    p[31] = 0xFF;
    p[36] = 0xAB;
    p[37] = 0xCD;
    // Bytes 42 and 43 share a flag and a number: 81 23 splits into flag 0x80 and value 0x0123, and
    // encoding has to join them again.
    p[42] = 0x81;
    p[43] = 0x23;
    p[44] = 0x8C;
    p[47] = 0xFF;
    return p;
}

TEST(CP8000DModePages, APrintPageDecodedAndPreparedForAJob) {
    const Page read = PrintPageAsRead();
    mitsuPrintCP record{};
    ASSERT_EQ(ExtractPrintCP(read.data(), &record), 0);
    EXPECT_EQ(record.cuts[0].flag, 0x80);
    EXPECT_EQ(record.cuts[0].position, 0x0FFF);
    EXPECT_EQ(record.value18, 0x1234);
    EXPECT_EQ(record.value42, 0x0123);
    EXPECT_EQ(record.byte42Flag, 0x80);
    EXPECT_EQ(record.byte44Flag, 0x80);
    EXPECT_EQ(record.byte44Value, 0x0C);
    // Two copies with a cut on paper code 1: byte 26 = 2, cut 1 = 83 80 (flag and 896), the other cuts zero.
    PreparePrintPageForJob(record, 2, true, 1);
    Page written{};
    ASSERT_EQ(CopyMitsuPrintCPPtrToBuffer(&record, written.data()), 0);
    Page expected{};
    expected[0] = 0x21;
    expected[1] = 0x2E;
    // Bytes 4 to 7 were read as 0xFF each; just the bits 80 22 A8 09 may reach the printer.
    expected[4] = 0x80;
    expected[5] = 0x22;
    expected[6] = 0xA8;
    expected[7] = 0x09;
    // The job's copy count replaces the 9 that was read.
    expected[26] = 2;
    // 896 is 0x0380; with the flag 0x80 in the high byte it becomes 83 80, in place of the 8F FF
    // read.
    expected[30] = 0x83;
    expected[31] = 0x80;
    expected[36] = 0xCD; // the low byte of bytes 36-37; byte 37 written as 0
    expected[42] = 0x81;
    expected[43] = 0x23;
    expected[44] = 0x8C;
    expected[47] = 0x01;
    EXPECT_EQ(written, expected);
    // The same job on paper code 3: no cut.
    PreparePrintPageForJob(record, 2, true, 3);
    // The record still holds the cut of the preparation before, so this proves that preparing a
    // job clears old cuts. Bytes 30 to 35 are three cuts of two bytes.
    ASSERT_EQ(CopyMitsuPrintCPPtrToBuffer(&record, written.data()), 0);
    EXPECT_EQ(std::vector<UInt8>(written.begin() + 30, written.begin() + 36), std::vector<UInt8>(6, 0));
}

TEST(CP8000DModePages, TheDataTransferAndColourPages) {
    Page read{};
    read[0] = 0x20;
    read[1] = 0x2E;
    read[3] = 0xFF;
    read[4] = 0xFF;
    for (int i = 8; i < 12; ++i)
        read[std::size_t(i)] = UInt8(i);
    read[12] = 0x06;
    read[13] = 0x38; // 1592
    read[14] = 0x08;
    read[15] = 0x80; // 2176
    read[19] = 0x77;
    // The paper size sits in bytes 32 to 35, apart from the image size in bytes 12 to 15; a job
    // changes the latter alone.
    read[32] = 0x06;
    read[33] = 0x38;
    read[34] = 0x08;
    read[35] = 0x80;
    read[36] = 1;
    read[39] = 4;
    read[47] = 0xFF;
    mitsuDataTransferCP transfer{};
    ASSERT_EQ(ExtractTransferDataCP(read.data(), &transfer), 0);
    EXPECT_EQ(transfer.paperWidth, 1592);
    EXPECT_EQ(transfer.paperHeight, 2176);
    EXPECT_EQ(transfer.printing, 0x08);
    transfer.width = 1592;
    transfer.height = 1000;
    transfer.byte19 = 0;
    Page written{};
    ASSERT_EQ(CopyMitsuDataTransferCPPtrToBuffer(&transfer, written.data()), 0);
    // Starting from the page read shows what must be carried through unchanged: bytes 8 to 11, the
    // paper size, and bytes 36 and 39. The height 1000 goes out as 03 E8.
    Page expected = read;
    expected[3] = 0x0A;
    expected[4] = 0x10;
    expected[14] = 0x03;
    expected[15] = 0xE8;
    expected[19] = 0;
    expected[47] = 0x08;
    EXPECT_EQ(written, expected);

    Page colour{};
    colour[0] = 0x22;
    colour[1] = 0x2E;
    colour[3] = 0xFF;
    colour[8] = 5;
    colour[9] = 6;
    colour[10] = 7;
    mistuColorCoordinateCP coordinates{};
    ASSERT_EQ(ExtractColorCoordinateCP(colour.data(), &coordinates), 0);
    // The buffer still holds the transfer page, with 06 38 03 E8 in bytes 12 to 15. The expected
    // zeros there require the encoder to overwrite all 48 bytes. Byte 9, read as 6, is not sent
    // back.
    ASSERT_EQ(CopyMistuColorCoordinateCPPtrToBuffer(&coordinates, written.data()), 0);
    Page expectedColour{};
    expectedColour[0] = 0x22;
    expectedColour[1] = 0x2E;
    expectedColour[3] = 0xA0;
    expectedColour[8] = 5;
    expectedColour[10] = 7;
    EXPECT_EQ(written, expectedColour);
}

TEST(CP8000DModePages, EncodingRefusesTheWrongPage) {
    mitsuModeData data{};
    Page buffer{};
    const Page transfer = [] {
        Page p{};
        p[0] = 0x20;
        p[1] = 0x2E;
        return p;
    }();
    // Decoding keeps the code 0x20 in the print record, and the encoder is what refuses it, so a
    // record filled from another page cannot go out as a print page.
    ExtractPrintCP(transfer.data(), &data.printCP);
    EXPECT_EQ(CopyMitsuPrintCPPtrToBuffer(&data.printCP, buffer.data()), -2) << "a print record of page code 0x20";
    EXPECT_EQ(CopyModeSelectParamToBuffer(&data, buffer.data(), 0x23), -5);
    EXPECT_EQ(CopyModeSelectParamToBuffer(nullptr, buffer.data(), 0x20), -1);
    EXPECT_EQ(ExtractPrintCP(transfer.data(), nullptr), -3);
    ExtractTransferDataCP(transfer.data(), &data.dataTransferCP);
    EXPECT_EQ(CopyModeSelectParamToBuffer(&data, buffer.data(), 0x20), 0);
}

TEST(CP8000DModePages, EqualCutPositions) {
    struct Case {
        UInt8 paper, asked, cuts;
        std::array<float, 4> positions;
    };
    // Position 0 stays 0 and the cuts start at index 1. Later cuts are multiples of the first, as
    // in 572, 1144, 1716 for three cuts on paper 4. A request beyond what the paper allows is
    // lowered: three asked on paper 1 give two, and on paper 2 one. Papers 3 and 0 get none.
    const Case cases[] = {
        {1, 1, 1, {0, 896, 0, 0}},  {1, 2, 2, {0, 593, 1186, 0}}, {1, 3, 2, {0, 593, 1186, 0}},
        {2, 1, 1, {0, 51, 0, 0}},   {2, 3, 1, {0, 51, 0, 0}},     {3, 1, 0, {0, 0, 0, 0}},
        {4, 1, 1, {0, 1145, 0, 0}}, {4, 2, 2, {0, 763, 1526, 0}}, {4, 3, 3, {0, 572, 1144, 1716}},
        {0, 2, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.paper) * 10 + c.asked);
        // The count goes in as the number asked and comes back as the number made. The 7s make
        // sure that unused positions are reset to 0.
        mitsuCutInfo info{c.paper, c.asked, {7, 7, 7, 7}};
        // The result is true even where no cut is possible, so a caller has to look at the count.
        EXPECT_TRUE(mitsu_AutoComputeEqualCutDimensions(info));
        EXPECT_EQ(info.numberOfCuts, c.cuts);
        const std::array<float, 4> positions = {info.positions[0], info.positions[1], info.positions[2],
                                                info.positions[3]};
        EXPECT_EQ(positions, c.positions);
    }
}

} // namespace
