/*
 * Checks how the settings in a job's header become the codes sent to the printer, and how a media
 * code becomes a roll size. Single settings go through translators that replace an invalid value
 * with a default and report it to the message owner. GetAllJobInfo first puts factory values into
 * the job information, then fills it from the header through those translations, correcting the
 * header's copy count on the way. The roll lookups work apart from the header, from codes or
 * dimensions alone.
 */
#include "printcenter/drivers/mitsubishi/CP9000JobSettings.h"

#include "printcenter/testsupport/PrintCenterTestSupport.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace cp9000;

TEST(CP9000Translations, EachSettingGivesItsCodeAndAnInvalidOneTheDefault) {
    pctest::RecordingOwner owner;
    struct Case {
        UInt8 setting;
        int media, gamma, sharp, mode;
    };
    // One number is fed to all four translators, so it can be valid for one and invalid for
    // another. Sharpness 1 to 8 becomes 0 to 7, while 0, 9 and 255 fall back to 4. Media settings
    // 1 and 3 swap to codes 3 and 1.
    for (const Case c : {Case{0, 3, 0, 4, 1}, Case{1, 3, 1, 0, 1}, Case{2, 2, 0, 1, 2}, Case{3, 1, 0, 2, 1},
                         Case{4, 4, 0, 3, 1}, Case{8, 3, 0, 7, 1}, Case{9, 3, 0, 4, 1}, Case{255, 3, 0, 4, 1}}) {
        EXPECT_EQ(TranslateMediaCode(c.setting, &owner), c.media) << int(c.setting);
        EXPECT_EQ(TranslateGammaValue(c.setting, &owner), c.gamma) << int(c.setting);
        EXPECT_EQ(TranslateSharpValue(c.setting, &owner), c.sharp) << int(c.setting);
        EXPECT_EQ(TranslatePrintingModeValue(c.setting, &owner), c.mode) << int(c.setting);
    }
    // The loop above has already caused such messages, so a new owner is needed to tie each one to
    // the calls below.
    pctest::RecordingOwner fresh;
    TranslateSharpValue(9, &fresh);
    TranslateMediaCode(5, &fresh);
    TranslateGammaValue(3, &fresh);
    TranslatePrintingModeValue(0, &fresh);
    for (const char* line : {"Invalid Sharp Value - Default Used!", "Invalid Paper Media Value - Default Used!",
                             "Invalid Gamma Value - Default Used!", "Invalid PrintingMode Value - Default Used!"})
        EXPECT_TRUE(fresh.hasError(std::string(line) + "\r")) << line;
}

TEST(CP9000JobInfo, TheHeaderFillsTheJobInformation) {
    pctest::RecordingOwner owner;
    mitsuJobInfo info;
    // The stale 99 shows that the factory values are written even when the call returns false.
    info.printQuantity = 99;
    EXPECT_FALSE(GetAllJobInfo(nullptr, &info, &owner));
    EXPECT_EQ(info.printQuantity, 1) << "the factory values stay without a header";
    EXPECT_EQ(info.doOPPrint, 1);
    EXPECT_EQ(info.mediaCode, kMitsu_X_5x7);
    EXPECT_FALSE(GetAllJobInfoFactoryDefault(nullptr, &owner));
    EXPECT_TRUE(owner.hasError("MitsubishiUsbPrinter::GetAllJobInfoFactoryDefault is NIL\r"));

    struct Case {
        SInt16 quantity, expectedQuantity;
        SInt16 overcoat;
        UInt8 doOPPrint;
    };
    // Quantities are held between 1 and 680: 0 and -3 become 1, and 700 becomes 680. Overcoat
    // setting 2 alone turns doOPPrint on. As info is reused, the second row also proves that the 1
    // of the first is cleared.
    for (const Case c : {Case{0, 1, 2, 1}, Case{-3, 1, 1, 0}, Case{700, 680, 0, 0}, Case{5, 5, 3, 0}}) {
        tPrintInfoStruct header{};
        header.printQuantity = c.quantity;
        header.mitsubishiPrinterPrefs.lamination = c.overcoat;
        header.mitsubishiPrinterPrefs.mirror = 1;
        header.mitsubishiPrinterPrefs.sharpness = 0x0108; // the low byte is the setting
        header.mitsubishiPrinterPrefs.density = 1;
        header.mitsubishiPrinterPrefs.printMode = 2;
        header.media.mediaType = 3;
        ASSERT_TRUE(GetAllJobInfo(&header, &info, &owner));
        EXPECT_EQ(header.printQuantity, c.expectedQuantity) << "written back";
        EXPECT_EQ(info.printQuantity, c.expectedQuantity);
        EXPECT_EQ(info.doOPPrint, c.doOPPrint) << "overcoat setting " << c.overcoat;
        EXPECT_EQ(info.mirrorMode, 1);
        // The low byte of 0x0108 is 8, which translates to 7.
        EXPECT_EQ(info.sharpness, 7);
        EXPECT_EQ(info.gammaValue, kMitsu_Gamma_HiContrast);
        EXPECT_EQ(info.printingMode, 2);
        EXPECT_EQ(info.mediaCode, kMitsu_M_3x5);
    }
    tPrintInfoStruct header{};
    header.mitsubishiPrinterPrefs.density = 1;
    // A translator passed as the last argument takes the place of the common one; density 1 would
    // otherwise give kMitsu_Gamma_HiContrast.
    GetAllJobInfo(&header, &info, &owner, [](UInt8, MessageOwner*) -> UInt8 { return 0x42; });
    EXPECT_EQ(info.gammaValue, 0x42) << "the model's own gamma translation";
}

TEST(CP9000Rolls, MediaCodesGiveRollSizesAndSizesGiveTypes) {
    struct Case {
        short code;
        UInt16 width, height;
    };
    // The media byte's high nibble carries flags: 0x41 is code 1, 0x11 (17) too.
    for (const Case c :
         {Case{1, 1812, 1240}, Case{2, 2152, 1416}, Case{3, 2152, 1416}, Case{4, 1812, 2452}, Case{5, 2152, 3146},
          Case{0, 0, 0}, Case{17, 1812, 1240}, Case{0x41, 1812, 1240}, Case{0x44, 1812, 2452}, Case{0x45, 2152, 3146},
          Case{0x40, 0, 0}, Case{0x46, 0, 0}, Case{0x49, 0, 0}}) {
        // Starting at 9 proves that an unknown code sets both sizes to 0 rather than leaving them.
        // Code 0x46 has low nibble 6, which no roll uses, so it fails like 0x40.
        UInt16 width = 9, height = 9;
        EXPECT_EQ(CheckRollPaperDim(c.code, width, height), c.width != 0) << c.code;
        EXPECT_EQ(width, c.width) << c.code;
        EXPECT_EQ(height, c.height) << c.code;
    }
    short type = -1;
    EXPECT_TRUE(CheckRollPaperType(2152, 2792, &type));
    EXPECT_EQ(type, 4);
    // Width and height are not interchangeable: the swapped size is refused and the type is set to
    // 0.
    EXPECT_FALSE(CheckRollPaperType(2792, 2152, &type));
    EXPECT_EQ(type, 0);
}

} // namespace
