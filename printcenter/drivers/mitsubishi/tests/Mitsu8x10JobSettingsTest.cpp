/*
 * Checks the free functions that turn a job's print settings into values for the 8x10 printers.
 * Menu numbers go through the Translate functions, a paper size becomes a page size in pixels, and
 * GetAllJobInfo gathers a header into a mitsuJobInfo. Input outside the tables falls back to a
 * default, and the RecordingOwner keeps the log lines, so that values and messages can be checked
 * together.
 */
#include "printcenter/drivers/mitsubishi/Mitsu8x10JobSettings.h"

#include "printcenter/testsupport/PrintCenterTestSupport.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace mitsu8x10;

TEST(Mitsu8x10Translations, MenuValuesGiveThePrinterCodes) {
    pctest::RecordingOwner owner;
    struct Case {
        UInt8 menu;
        UInt8 lamination65, laminationOther, gamma;
        eMitsuPaperSizes media;
    };
    // Menu value 3 is where the types part: type 65 gets lamination 0, the other type gets 1. The
    // values 7 and 0 have no entry and show the defaults: lamination 2, gamma 0 and A4.
    for (const Case c : {Case{1, 2, 2, 1, kMitsu_A4}, Case{2, 0, 0, 0, kMitsu_Letter}, Case{3, 0, 1, 2, kMitsu_8x12},
                         Case{7, 2, 2, 0, kMitsu_A4}, Case{0, 2, 2, 0, kMitsu_A4}}) {
        EXPECT_EQ(TranslateLaminationValue(c.menu, 65, &owner), c.lamination65) << int(c.menu);
        EXPECT_EQ(TranslateLaminationValue(c.menu, 0, &owner), c.laminationOther) << int(c.menu);
        EXPECT_EQ(TranslateGammaValue(c.menu, &owner), c.gamma) << int(c.menu);
        EXPECT_EQ(TranslateMediaCode(c.menu, &owner), c.media) << int(c.menu);
    }
    for (const char* line : {"Invalid Lamination Value - Default Used!\r", "Invalid Gamma Value - Default Used!\r",
                             "Invalid Paper Media Value - Default Used!\r",
                             "Lamination Value is [k8500_OPType_Matte]\r", "Paper Media paperCode is [kMitsu_8x12]\r"})
        EXPECT_TRUE(owner.hasError(line)) << line;
    UInt16 width = 0, height = 0;
    // The value 9 is no listed paper size; the call still returns 0 and gives the A4 height, 3134.
    for (const auto& [size, expected] : {std::pair{kMitsu_Letter, 3134}, std::pair{kMitsu_8x12, 3762},
                                         std::pair{kMitsu_A4, 3134}, std::pair{eMitsuPaperSizes(9), 3134}}) {
        EXPECT_EQ(GetPixelValueFromPaperSize(size, width, height), 0);
        EXPECT_EQ(width, 2508);
        EXPECT_EQ(height, expected) << size;
    }
}

TEST(Mitsu8x10JobInfo, TheHeaderFillsTheJobInformation) {
    pctest::RecordingOwner owner;
    mitsuJobInfo info;
    // Any count but 1 would do: the check below shows that a null header resets the count even
    // though the call returns false.
    info.printQuantity = 9;
    EXPECT_FALSE(GetAllJobInfo(nullptr, &info, 52, 65, &owner));
    EXPECT_EQ(info.printQuantity, 1);
    EXPECT_EQ(info.paperSize, kMitsu_A4);
    EXPECT_FALSE(GetAllJobInfoFactoryDefault(nullptr, &owner));
    EXPECT_TRUE(owner.hasError("Mitsubishi8x10BaseUSBPrinter::GetAllJobInfoFactoryDefault is NIL\r"));

    struct Case {
        SInt16 copies, held;
        SInt16 overcoat;
        bool doOPPrint;
        UInt16 model;
        bool mirror;
    };
    // Copies are held within 1 to 50: 0 and -2 become 1, 75 becomes 50, 12 stays.
    for (const Case c : {Case{0, 1, 3, true, 52, false}, Case{75, 50, 1, false, 54, true},
                         Case{-2, 1, 7, false, 52, false}, Case{12, 12, 2, true, 54, true}}) {
        tPrintInfoStruct header{};
        header.printQuantity = c.copies;
        header.mitsubishiPrinterPrefs.lamination = c.overcoat;
        header.mitsubishiPrinterPrefs.mirror = 1;
        header.mitsubishiPrinterPrefs.gamma = 3;
        header.mitsubishiPrinterPrefs.sharpness = 0x01FE; // the low byte, signed
        header.media.mediaType = 2;
        ASSERT_TRUE(GetAllJobInfo(&header, &info, c.model, 65, &owner));
        // The corrected count is written back into the caller's header too, not just into the job
        // information.
        EXPECT_EQ(header.printQuantity, c.held);
        EXPECT_EQ(info.printQuantity, c.held);
        EXPECT_EQ(info.doOPPrint, c.doOPPrint) << c.overcoat;
        EXPECT_EQ(info.mirrorMode, c.mirror) << "only the 3020DA takes the mirror flag";
        EXPECT_EQ(info.gammaValue, kMitsu_Gamma_Natural);
        // 0x01FE loses its high byte, and 0xFE as a signed byte is 254 - 256 = -2.
        EXPECT_EQ(info.sharpness, -2);
        EXPECT_EQ(info.paperSize, kMitsu_Letter);
    }
}

TEST(Mitsu8x10Orientation, OnlyUprightOrSquarePagesPrint) {
    short orientation = 0;
    EXPECT_EQ(PageOrientation(2508, 3134, orientation), 0);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(PageOrientation(3134, 2508, orientation), -1);
    EXPECT_EQ(orientation, 1);
    // Equal sides count as upright. The orientation is written on refusal too: 1 goes with the -1
    // above.
    EXPECT_EQ(PageOrientation(2000, 2000, orientation), 0);
    EXPECT_EQ(orientation, 2);
}

} // namespace
