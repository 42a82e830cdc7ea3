/*
 * Checks the byte layer of the 8x10 printers without a device: command builders return bare bytes,
 * Packet frames them for sending, and DecodePrinterStatus reads the 8-byte reply. Expected bytes
 * are spelled out in full, so a change of order, width or sign in a builder shows at once. The
 * last test maps USB device names to a printer type.
 */
#include "printcenter/drivers/mitsubishi/Mitsu8x10Wire.h"

#include <gtest/gtest.h>

namespace {

using namespace mitsu8x10;
using Bytes = std::vector<UInt8>;

TEST(Mitsu8x10Packets, TheLeadByteAndTheBlockFormFrameEveryCommand) {
    EXPECT_EQ(Packet(GetPrinterStatusCommand(), true, false), (Bytes{0x03, 0x1B, 0x72, 0x00, 0x00}));
    EXPECT_EQ(Packet(GetPrinterStatusCommand(), false, false), (Bytes{0x1B, 0x72, 0x00, 0x00}));
    const Bytes quantity = Packet(SetPrintQuantityCommand(3), true, true);
    ASSERT_EQ(quantity.size(), 65u);
    EXPECT_EQ(Bytes(quantity.begin(), quantity.begin() + 4), (Bytes{0x03, 0x1B, 0x4E, 0x03}));
    for (std::size_t i = 4; i < quantity.size(); ++i)
        ASSERT_EQ(quantity[i], 0) << i;
    // A block is 65 bytes with or without the lead byte, so without it the zero padding is one
    // byte longer.
    const Bytes unpadded = Packet(SetPrintQuantityCommand(3), false, true);
    ASSERT_EQ(unpadded.size(), 65u);
    EXPECT_EQ(unpadded[0], 0x1B);
}

TEST(Mitsu8x10Packets, TheCommandsHaveTheirBytes) {
    EXPECT_EQ(ResetAllCommand(), (Bytes{0x1B, 0x51}));
    EXPECT_EQ(SetTransferFormatCommand(1), (Bytes{0x1B, 0x5A, 0x46, 0x01}));
    EXPECT_EQ(SetGammaCommand(2), (Bytes{0x1B, 0x46, 0x43, 0x02}));
    EXPECT_EQ(SetSharpnessCommand(-1), (Bytes{0x1B, 0x46, 0x50, 0xFF}));
    // The table number is reduced to a flag: 5 sends 1, 0 sends 0.
    EXPECT_EQ(SelectContrastTableCommand(5), (Bytes{0x1B, 0x46, 0x47, 0x01}));
    EXPECT_EQ(SelectContrastTableCommand(0), (Bytes{0x1B, 0x46, 0x47, 0x00}));
    // Sizes go out as 16-bit values, high byte first: 2508 is 0x09CC and 3762 is 0x0EB2.
    EXPECT_EQ(SetPrintSizeCommand(2508, 3762), (Bytes{0x1B, 0x5A, 0x53, 0x09, 0xCC, 0x0E, 0xB2}));
    EXPECT_EQ(PrintHeaderCommand(0, 0, 2508, 3134), (Bytes{0x1B, 0x5A, 0x54, 0, 0, 0, 0, 0x09, 0xCC, 0x0C, 0x3E}));
    EXPECT_EQ(SendPrintCommand(52), (Bytes{0x1B, 0x50}));
    EXPECT_EQ(SendPrintCommand(54), (Bytes{0x1B, 0x50, 0x51, 0x00}));
    struct Case {
        UInt8 type;
        int level;
        Bytes bytes;
    };
    // The level counts for type 1 alone and is held within -5 to 5, so -9 becomes -5, sent as
    // 0xFB. Types 0 and 2 send level 0, and the unlisted type 7 is sent as type 0.
    for (const Case& c :
         {Case{1, 9, {0x1B, 0x59, 1, 5}}, Case{1, -9, {0x1B, 0x59, 1, 0xFB}}, Case{1, 3, {0x1B, 0x59, 1, 3}},
          Case{0, 4, {0x1B, 0x59, 0, 0}}, Case{2, 4, {0x1B, 0x59, 2, 0}}, Case{7, 4, {0x1B, 0x59, 0, 0}}})
        EXPECT_EQ(SetLaminationTypeCommand(c.type, c.level, true), c.bytes) << int(c.type) << " " << c.level;
    EXPECT_EQ(SetLaminationTypeCommand(1, 3, false), (Bytes{0x1B, 0x59, 1})) << "type 65 sends no level";
}

TEST(Mitsu8x10Status, OnlyAValidIdleReplyIsReady) {
    struct Case {
        Bytes reply;
        bool notReady;
        const char* text;
    };
    // The last three bytes must be zero for a ready printer. A code without a text, such as 0, 0,
    // 0x01, still means not ready, so callers must go by the flag and not by an empty text.
    const Case cases[] = {
        {{0xE4, 0x72, 0, 0, 0x03, 0, 0, 0}, false, ""},
        {{0xE4, 0x72, 0, 0, 0x03, 0, 0, 0x01}, true, ""},
        {{0xE4, 0x72, 0, 0, 0x03, 0x02, 0x92, 0x02}, true, "GetPrinterStatus => Out Of Paper"},
        {{0xE4, 0x72, 0, 0, 0x03, 0x00, 0x50, 0x59}, true, "GetPrinterStatus => Printing Yellow"},
        {{0xE4, 0x72, 0, 0, 0x03, 0x02, 0x90, 0x90},
         true,
         "GetPrinterStatus => 3020DA Need to Get Status Info Page for Details"},
        {{0xE4, 0x72, 0, 0, 0x03, 0x0B, 0x94, 0x02}, true, "GetPrinterStatus => Mecha Reset"},
        {{0xE4, 0x73, 0, 0, 0x03, 0, 0, 0}, true, "GetPrinterStatus => IsValidPrinterStatusHeader returned false"},
        // A short reply is no status at all.
        {{0xE4, 0x72, 0, 0, 0x03, 0, 0}, true, "GetPrinterStatus => IsValidPrinterStatusHeader returned false"},
    };
    for (const Case& c : cases) {
        const StatusDecoding d = DecodePrinterStatus(c.reply.data(), c.reply.size());
        EXPECT_EQ(d.notReady, c.notReady) << c.text;
        EXPECT_EQ(d.text, c.text);
    }
    // A null reply counts as not ready even when the length claims a full 8 bytes.
    EXPECT_TRUE(DecodePrinterStatus(nullptr, 8).notReady);
}

TEST(Mitsu8x10Match, TheGenericDeviceNamesGiveType65) {
    EXPECT_EQ(PrinterTypeOfDeviceName("USB PRNT"), 65);
    EXPECT_EQ(PrinterTypeOfDeviceName("USB PRINTER"), 65);
    // Text after the known name does no harm, but a name cut short, as in the next line, gives 0.
    EXPECT_EQ(PrinterTypeOfDeviceName("USB PRINTER 2"), 65);
    EXPECT_EQ(PrinterTypeOfDeviceName("USB PRN"), 0);
    EXPECT_EQ(PrinterTypeOfDeviceName("CP9550D"), 0);
    EXPECT_EQ(PrinterTypeOfDeviceName(""), 0);
}

} // namespace
