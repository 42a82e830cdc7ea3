/*
 * Checks the bytes exchanged with the printer: the escape commands, the 48-byte pages in both
 * directions and the error code taken from the status page. Commands and built pages are compared
 * with bytes written out by hand, so a change in field order, byte order or padding fails here.
 * Decoders and builders each mask their bits, which is tested by giving them more bits than they
 * may pass on. The page decoders do not judge whether an answer is the right page; IsPageAnswer
 * does that and has to come first.
 */
#include "printcenter/drivers/mitsubishi/CP9000Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace cp9000;

// Copies an object's memory as it lies, so padding inside a command structure would show up as
// extra bytes. The data must be readable for the whole length.
std::vector<UInt8> Bytes(const void* data, std::size_t length) {
    const UInt8* p = static_cast<const UInt8*>(data);
    return std::vector<UInt8>(p, p + length);
}

TEST(CP9000Commands, TheEscapeCommandsHaveTheirBytes) {
    const auto read = PageReadCommand(0x24);
    EXPECT_EQ(std::vector<UInt8>(read.begin(), read.end()), (std::vector<UInt8>{0x1B, 0x56, 0x24, 0x00}));
    const auto print = PrintCommandBytes(kPrintByteCP9550);
    EXPECT_EQ(std::vector<UInt8>(print.begin(), print.end()), (std::vector<UInt8>{0x1B, 0x50, 0x46, 0x00}));
    // The sizes go out high byte first whatever the host's order: 1572 is 06 24 and 2128 is 08 50.
    // The first argument lands in byte 3, ahead of the four two-byte values.
    const PrintHeaderCommand header = MakePrintHeader(0x10, 0, 0, 1572, 2128);
    EXPECT_EQ(Bytes(&header, sizeof header),
              (std::vector<UInt8>{0x1B, 0x5A, 0x54, 0x10, 0, 0, 0, 0, 0x06, 0x24, 0x08, 0x50}));
    Page page{};
    page[0] = 0x21;
    page[47] = 0x01;
    // Two command bytes precede the page, so page byte 0 lands at 2 and page byte 47 at 49. The
    // page's own code serves as the third byte of the command.
    const PageWriteCommand write = MakePageWrite(page);
    const std::vector<UInt8> bytes = Bytes(&write, sizeof write);
    EXPECT_EQ(bytes[0], 0x1B);
    EXPECT_EQ(bytes[1], 0x57);
    EXPECT_EQ(bytes[2], 0x21);
    EXPECT_EQ(bytes[49], 0x01);
}

TEST(CP9000Commands, OnlyAWholeAnswerForThePageAskedIsAPage) {
    Page page{};
    page[0] = 0x30;
    page[1] = 0x2E;
    EXPECT_TRUE(IsPageAnswer(page.data(), 48, 0x30));
    EXPECT_FALSE(IsPageAnswer(page.data(), 47, 0x30)) << "short answer";
    EXPECT_FALSE(IsPageAnswer(page.data(), 48, 0x24)) << "another page";
    // The second byte must be 0x2E, the 46 bytes that follow the first two; one less is refused
    // even when 48 bytes arrived.
    page[1] = 0x2D;
    EXPECT_FALSE(IsPageAnswer(page.data(), 48, 0x30)) << "wrong length byte";
    EXPECT_FALSE(IsPageAnswer(nullptr, 48, 0x30));
}

TEST(CP9000Pages, DecodersKeepOnlyTheNamedBits) {
    Page page;
    // With every bit set, each decoded field shows its mask. Byte 0 is 0xFF too, which is no page
    // code asked for here, and decoding goes ahead regardless.
    page.fill(0xFF);
    const DataTransferPage transfer = DecodeDataTransferPage(page);
    EXPECT_EQ(transfer.byte3Bits, 0x0A);
    EXPECT_EQ(transfer.byte4Bit, 0x10);
    EXPECT_EQ(transfer.totalPrints, 0xFFFFFFFFu);
    EXPECT_EQ(transfer.byte47Bit, 0x08);
    const PrintPage print = DecodePrintPage(page);
    EXPECT_EQ(print.overcoat, 0xC0);
    EXPECT_EQ(print.byte42Flag, 0x80);
    EXPECT_EQ(print.byte42Value, 0x7FFF);
    EXPECT_EQ(print.byte44Value, 0x1F);
    EXPECT_EQ(print.mirror, 0x10);
    const ColorCoordinatePage colour = DecodeColorCoordinatePage(page);
    EXPECT_EQ(colour.sharpness, 0x0F);
    EXPECT_EQ(colour.byte3Bit4, 0x10);

    Page media{};
    media[14] = 0x11;
    // Capacity takes two bytes, 01 90 for 400, but the remaining count takes four, 00 00 01 2C for
    // 300. The media code keeps its high nibble here; CheckRollPaperDim is what drops it.
    media[28] = 0x01;
    media[29] = 0x90;
    media[30] = 0;
    media[31] = 0;
    media[32] = 0x01;
    media[33] = 0x2C;
    const MediaPage m = DecodeMediaPage(media);
    EXPECT_EQ(m.mediaCode, 0x11);
    EXPECT_EQ(m.ribbonCapacity, 400);
    EXPECT_EQ(m.ribbonRemaining, 300u);

    Page status{};
    status[10] = 0x08;
    // 0x41 sets bits 0x40 and 0x01 together, enough for both questions below to be answered with
    // yes.
    status[16] = 0x41;
    const StatusPage s = DecodeStatusPage(status);
    EXPECT_EQ(s.errorBytes[0], 0x08);
    EXPECT_TRUE(s.dataReceiveEnabled());
    EXPECT_TRUE(s.frameBufferHoldsImage());
}

TEST(CP9000Pages, BuildersWriteOnlyTheNamedBytes) {
    DataTransferPage transfer;
    // Builders mask as well: of this 0xFF only 0x0A goes out, so a stray bit in a record cannot
    // reach the printer.
    transfer.byte3Bits = 0xFF;
    transfer.horizontalTransmissionPixels = 1812;
    transfer.verticalTransmissionPixels = 2452;
    transfer.transmissionColor = 0x50;
    transfer.totalPrints = 1234; // read only
    Page expected{};
    expected[0] = 0x20;
    expected[1] = 0x2E;
    expected[3] = 0x0A;
    expected[12] = 0x07;
    expected[13] = 0x14;
    expected[14] = 0x09;
    expected[15] = 0x94;
    expected[19] = 0x50;
    EXPECT_EQ(BuildDataTransferPage(transfer), expected);

    // A job without mirror, overcoat or cut: byte 8 0x40, byte 30 0, byte 46 0.
    PrintPage print;
    // Flag fields hold their bit already in place, and the builder joins them without shifting:
    // 0x02 and 0x01 make byte 7 0x03.
    print.byte5Bit5 = 0x20;
    print.multiCut1Bit = 0x02;
    print.byte7Bit1 = 0x02;
    print.byte7Bit0 = 0x01;
    print.overcoat = 0x40;
    print.quantity = 2;
    print.byte42Flag = 0x80;
    print.byte42Value = 0x0123;
    print.byte44Value = 0x05;
    print.byte47Bit0 = 0x01;
    // The page expected before is reused, so it has to be zeroed or its transfer page bytes would
    // remain.
    expected.fill(0);
    expected[0] = 0x21;
    expected[1] = 0x2E;
    expected[3] = 0x80;
    expected[5] = 0x22;
    expected[6] = 0x08;
    expected[7] = 0x03;
    expected[8] = 0x40;
    // The quantity is in byte 27 here, whereas the CP8000D's print page has it in byte 26.
    expected[27] = 0x02;
    expected[42] = 0x81;
    expected[43] = 0x23;
    expected[44] = 0x05;
    expected[47] = 0x01;
    EXPECT_EQ(BuildPrintPage(print), expected);

    ColorCoordinatePage colour;
    colour.sharpnessGiven = 0x80;
    colour.sharpness = 0x18; // only the low four bits go out
    colour.byte10 = 0x33;
    expected.fill(0);
    expected[0] = 0x22;
    expected[1] = 0x2E;
    expected[3] = 0xC0; // bit 6 always, even with gamma 0
    expected[8] = 0x08;
    expected[10] = 0x33;
    EXPECT_EQ(BuildColorCoordinatePage(colour), expected);
}

TEST(CP9000Status, TheErrorTableGivesTheFirstRuleThatApplies) {
    struct Case {
        UInt8 b[6];
        short code;
    };
    // The six columns are status bytes 10 to 15. Combinations count, not single bits: 0x01 in byte
    // 10 gives 5, but 0x03 gives 36. Likewise 0x04 in byte 11 gives 33 alone, 35 together with
    // 0x02 in byte 10, and an unlisted state together with 0x08. Reordering or loosening a rule
    // can therefore change the code of another row.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0},
        {{0x01, 0, 0, 0, 0, 0}, 5},
        {{0x02, 0x04, 0, 0, 0, 0}, 35},
        {{0x03, 0, 0, 0, 0, 0}, 36},
        {{0x08, 0, 0, 0, 0, 0}, 34},
        {{0, 0x02, 0, 0, 0, 0}, 9},
        {{0, 0x04, 0, 0, 0, 0}, 33},
        {{0, 0, 0, 0x01, 0, 0}, 36},
        {{0, 0, 0, 0x08, 0, 0}, 37},
        {{0, 0, 0, 0x80, 0, 0}, 13},
        {{0, 0, 0x05, 0, 0, 0}, 12},
        {{0, 0, 0, 0, 0x01, 0x50}, 38},
        {{0, 0, 0, 0, 0x02, 0x01}, 39},
        {{0, 0, 0, 0, 0x02, 0x03}, 40},
        {{0, 0, 0, 0, 0x02, 0x10}, 41},
        {{0, 0, 0, 0, 0x02, 0xF0}, 31},
        {{0, 0, 0, 0, 0x08, 0x01}, 42},
        {{0, 0, 0, 0, 0x08, 0x02}, 43},
        {{0, 0, 0, 0, 0x08, 0x03}, 44},
        {{0, 0, 0, 0, 0x08, 0x09}, 45},
        {{0, 0, 0, 0, 0x10, 0x77}, 46},
        {{0, 0, 0, 0, 0x20, 0}, 47},
        // Unlisted pairs of bytes 14 and 15 stay ready.
        {{0, 0, 0, 0, 0x02, 0x02}, 0},
        {{0, 0, 0, 0, 0x01, 0x51}, 0},
        {{0, 0, 0, 0, 0, 0x50}, 0},
        // Unlisted non-zero states of bytes 10, 11 and 13 are not ready.
        {{0x08, 0x04, 0, 0, 0, 0}, kUnlistedState},
        {{0x04, 0, 0, 0, 0, 0}, kUnlistedState},
        {{0, 0x01, 0, 0, 0, 0}, kUnlistedState},
        {{0, 0, 0x05, 0x02, 0, 0}, kUnlistedState},
    };
    for (const Case& c : cases) {
        // The old text must be gone after a listed code and replaced after an unlisted one, so a
        // caller can reuse the string.
        std::string text = "old";
        EXPECT_EQ(ErrorCodeFromStatus(c.b, &text), c.code)
            << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]) << " " << int(c.b[3]) << " " << int(c.b[4])
            << " " << int(c.b[5]);
        EXPECT_EQ(text.empty(), c.code != kUnlistedState);
    }
    std::string text;
    // Byte 10 as 0x08 alone would be code 34; the added 0x04 in byte 11 makes the pair unlisted,
    // and the text then gives all six bytes in two-digit hex.
    const UInt8 odd[6] = {0x08, 0x04, 0, 0, 0, 0};
    ErrorCodeFromStatus(odd, &text);
    EXPECT_EQ(text, "Unknown printer state: status bytes 10-15 = [08 04 00 00 00 00]");
}

} // namespace
