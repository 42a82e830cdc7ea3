// The Kodak 8600-series driver against a simulated printer: the status block parser and its bounds, the status
// fields, the job header with its media lines and colour tables, the ready check, and a small job of each model
// whose command blocks are built here from the printer's tables; then every failure ending the job as not sent.
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/testing/SimulatedSCSITarget.h"
#include "printcenter/drivers/kodak/tests/KodakPrinterModel.h"
#include "printcenter/drivers/tests/SCSIDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kodaktest;

// The header text of a job as the printer's raster language has it, without colour tables.
std::string ExpectedHeader(int width, int height, int copies, const std::string& size, bool laminate) {
    // The size line is passed without its newline, which this text adds, while the driver's own
    // fPaperSizeLine ends in one. DIMENSIONS gives width before height, so 1800 by 2400 reads
    // "DIMENSIONS 1800 2400". The IST lines are the form the header takes when no colour table
    // goes with the job.
    return "%KDKRaster Image Version B\nMODE PLANAR_PROCESS\nNUMBER_OF_COPIES " + std::to_string(copies) + "\n" + size +
           "\nPAPER_TYPE REFLECTIVE\n" + (laminate ? "LAMINATE YES\n" : "LAMINATE NO\n") +
           "FORMAT BGR_PLANAR\nDIMENSIONS " + std::to_string(width) + " " + std::to_string(height) +
           "\nBEGIN_PROLOG VERSION 2.0\nROTATE90 NO\nMIRROR_IMAGE NO\nSCALE_X NO\nSCALE_Y NO\nIST NO\nISTR()\nISTG()\n"
           "ISTB()\nISTK()\nSHARPEN HIGH\nCENTER YES\nEND_PROLOG\n";
}

Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Ties the driver to KodakModel: tests change fModel or call fPrinter directly, then look at the
// blocks the model recorded, the driver's fields or the log. The fixture starts every test as a DS
// 8650, and a test of another model calls use() again.
class KodakTest : public scsirig::SCSIDriverTest<KodakScsiPrinter, KodakModel> {
public:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        use("DS 8650");
    }
    // Loops call this once per case and rely on getting an unchanged model and driver, since an
    // override, a counter or an idle status left by the previous case would spoil the next one.
    void use(const std::string& name) { SCSIDriverTest::use({"KODAK", name, "1.00", 3}); }

    tPrintInfoStruct header(short width, short height, UInt32 dataType = kDataTypeBGRPlanes) {
        tPrintInfoStruct h{};
        h.width = width;
        h.height = height;
        h.printQuantity = 1;
        h.dataType = dataType;
        // Three bytes per pixel, whichever of the two data types is chosen: 600 by 1000 gives
        // 1800000. The fields not set here stay zero, so a job has no laminate or mirroring unless
        // the test asks for it.
        h.dataSize = UInt32(width) * UInt32(height) * 3;
        return h;
    }

    // The queue's order: ready check with the header, then the job.
    short print(tPrintInfoStruct& h, std::vector<UInt8>& image) {
        // The driver keeps a bare pointer to the caller's header, so it has to be set before the
        // ready check and cleared before that header goes out of scope.
        fPrinter->fPrintInfo = &h;
        // The check also reads the media and sets the paper lines that the job header will carry.
        // EXPECT is used because ASSERT cannot return from a function with a result, so a failed
        // check is reported and the job still runs.
        const bool ready = fPrinter->CheckIfPrinterFreeAndReady();
        EXPECT_TRUE(ready) << "the printer should be ready before the job";
        fModel->blocks.clear();
        const short result = fPrinter->SendJobToPrinter(image.data(), &h);
        fPrinter->fPrintInfo = nullptr;
        return result;
    }
};

// The status block

TEST(KodakSIB, BlocksLandInTheirFields) {
    SIBSpec s;
    s.activePort = 0x80;
    s.portStatus[7] = 0x24;
    // In order these are copies, media type, media size, jobs, memory, donor and surface, so 22 is
    // the surface. The PIB starts at byte 26 (17 of fixed header, 9 of CIB) and the SMB at 35. A
    // parser that moved on by only the seven bytes it keeps would begin the SMB with 99 and 98.
    s.pib = {0, 1, 2, 0, 9, 4, 22, 99, 98}; // nine bytes: the first seven are kept
    s.smb = "status: idle";
    s.emb = "no error";
    s.db = {1, 2, 3};
    const Bytes sib = MakeSIB(s);
    kodakPrinterStatusInfo record;
    const KodakSIBParse parse = ParseKodakSIB(sib.data(), sib.size(), &record);
    EXPECT_EQ(parse.result, 0);
    EXPECT_EQ(record.statusVersion, 0x13);
    EXPECT_EQ(record.activePort, 0x80);
    EXPECT_EQ(record.portStatus[7], 0x24);
    EXPECT_EQ(record.mediaSize, 2);
    EXPECT_EQ(record.donorType, 4);
    EXPECT_EQ(record.surfaceType, 22);
    EXPECT_EQ(std::string(record.smb.begin(), record.smb.end()), "status: idle") << "the SMB starts after all nine";
    EXPECT_EQ(std::string(record.emb.begin(), record.emb.end()), "no error");
    EXPECT_EQ(record.db, (Bytes{1, 2, 3}));
}

TEST(KodakSIB, ABadCIBLengthClearsThePortsAndLeavesThePIB) {
    SIBSpec s;
    // Only the length byte is changed: MakeSIB still writes all nine CIB bytes, so the refusal
    // comes from the stated length and not from missing data.
    s.cibLength = 8;
    s.activePort = 0x80;
    const Bytes sib = MakeSIB(s);
    kodakPrinterStatusInfo record;
    // Both fields are given values beforehand to tell clearing from leaving alone: the port must
    // go from 0x40 to 0, neither kept nor filled with the 0x80 sent, and the media type must stay
    // 7.
    record.activePort = 0x40;
    record.mediaType = 7;
    EXPECT_EQ(ParseKodakSIB(sib.data(), sib.size(), &record).result, -4);
    EXPECT_EQ(record.activePort, 0);
    EXPECT_EQ(record.mediaType, 7);
}

TEST(KodakSIB, AShortPIBFillsOnlyItsFields) {
    SIBSpec s;
    s.pib = {0, 1, 3, 0};
    const Bytes sib = MakeSIB(s);
    kodakPrinterStatusInfo record;
    // A four-byte PIB ends before memory and donor. The old donor value must become 0, so that a
    // record used for several reads does not report a donor left from an earlier status.
    record.donorType = 5;
    EXPECT_EQ(ParseKodakSIB(sib.data(), sib.size(), &record).result, 0);
    EXPECT_EQ(record.jobsToPrint, 0);
    EXPECT_EQ(record.memorySize, 0);
    EXPECT_EQ(record.donorType, 0);
    s.pib.clear();
    const Bytes empty = MakeSIB(s);
    EXPECT_EQ(ParseKodakSIB(empty.data(), empty.size(), &record).result, -5);
}

TEST(KodakSIB, BlockLengthsBeyondTheBytesReadAreRefused) {
    SIBSpec s;
    s.smb = std::string(200, 'x');
    Bytes sib = MakeSIB(s);
    // The PIB ends at byte 32, so an SMB of 200 would end at 232, far beyond the 60 that remain.
    // The parser has to compare the stated length with the bytes read before it copies, which is
    // why the record's SMB stays empty.
    sib.resize(60); // the read brought only 60 bytes
    kodakPrinterStatusInfo record;
    EXPECT_EQ(ParseKodakSIB(sib.data(), sib.size(), &record).result, -1);
    EXPECT_TRUE(record.smb.empty());
    EXPECT_EQ(ParseKodakSIB(sib.data(), 10, &record).result, -1) << "not even the fixed header";

    // A DB that claims more than came (5000 bytes) is cut to what came, never read past it.
    SIBSpec big;
    big.db = Bytes(100, 0xDB);
    big.dbLength = 5000;
    const Bytes withDB = MakeSIB(big);
    const KodakSIBParse parse = ParseKodakSIB(withDB.data(), withDB.size(), &record);
    EXPECT_EQ(parse.result, 0);
    EXPECT_TRUE(parse.dbCut);
    // dataLength keeps the length the printer claimed, while db holds only the bytes that came.
    // Code that walks the data must go by db.size().
    EXPECT_EQ(record.dataLength, 5000u);
    EXPECT_EQ(record.db.size(), 100u);
}

TEST(KodakStatusField, CopiesUpToTheSemicolonAndNeverPastItsBuffer) {
    char field[255];
    short length = 0;
    const std::string text = "status: idle; x";
    getAKodakStatusField(text.data(), text.size(), field, &length);
    EXPECT_STREQ(field, "status: idle");
    EXPECT_EQ(length, 12);
    // The literal is split because a hexadecimal escape takes every hex digit after it: "\x01b" in
    // one piece would be a single character. The control character is left out of the field but
    // still counted, so the text is "ab" and the length 3.
    const std::string controls = "a\x01"
                                 "b;";
    getAKodakStatusField(controls.data(), controls.size(), field, &length);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(length, 3);
    // The length counts source characters up to the semicolon or the end, not characters stored.
    // Here it is 400 while the field holds 254 and a terminator, so it must not be used as an
    // index into the field.
    const std::string endless(400, 'z'); // no ";" at all
    getAKodakStatusField(endless.data(), endless.size(), field, &length);
    EXPECT_EQ(std::strlen(field), 254u);
    EXPECT_EQ(length, 400);
}

TEST(KodakCommandBlock, FiveCommands) {
    unsigned char b[8];
    // Four different length bytes show a wrong byte order at once: the block must end in 01 02 03
    // 04, high byte first, after 47 06, the code and the sub-code.
    FormKodakCommandBlock(b, kKodakCommandWriteRequest, 0, 0x01020304);
    EXPECT_EQ(Bytes(b, b + 8), Block(0x05, 0x00, 0x01020304));
    FormKodakCommandBlock(b, kKodakCommandNewJob, 0x0C, 0);
    EXPECT_EQ(Bytes(b, b + 8), (Bytes{0x47, 0x06, 0x01, 0x0C, 0, 0, 0, 0}));
}

// Matching

TEST_F(KodakTest, ModelsByNamePrefix) {
    struct Case {
        const char* name;
        short type;
        short model;
    };
    // The type is shared between models and the model code is not: 8650, 8670 and 8660 all have
    // type 11 but codes 11, 13 and 14. Text after the number is ignored, as in "DS 8650 PLUS",
    // while a name that stops short, as "DS 86" does, matches nothing and leaves both at 0.
    for (const Case c :
         {Case{"XLS-8600", 10, 10}, Case{"XLS 8600", 10, 10}, Case{"DS 8650 PLUS", 11, 11}, Case{"DS 8657", 12, 12},
          Case{"8670", 11, 13}, Case{"8660", 11, 14}, Case{"DS 86", 0, 0}, Case{"PICTROGRAPHY3500", 0, 0}}) {
        KodakScsiPrinter printer(c.name, nullptr);
        EXPECT_EQ(printer.MatchPrinterDevice(), c.type) << c.name;
        EXPECT_EQ(printer.fModelCode, c.model) << c.name;
    }
}

TEST_F(KodakTest, PrinterInfoFromTheInquiry) {
    // Vendor and model keep the padding of the fixed inquiry fields, 8 and 16 characters wide, so
    // "KODAK" is followed by three spaces and "DS 8650" by nine.
    EXPECT_EQ(fPrinter->GetPrinterInfo(), "Vendor : KODAK   \rModel  : DS 8650         \rVersion: [1.00]");
}

// The header

TEST_F(KodakTest, TheDefaultHeaderOfOneCopy) {
    tPrintInfoStruct h = header(1800, 2400);
    // A quantity of 0 is raised to 1 in the caller's own header, not only in the text, so later
    // users of the header see the same count.
    h.printQuantity = 0;
    h.mirrorFlag = 1; // the page arrives mirrored already: the header does not mirror again
    fPrinter->fPaperSizeLine = "PAPER_SIZE A_SPECIAL\n";
    fPrinter->fPaperTypeLine = "PAPER_TYPE REFLECTIVE\n";
    ASSERT_EQ(fPrinter->FillKodakJobHeaderForPlanar(&fPrinter->fKodakSettings, &h), 1);
    EXPECT_EQ(h.printQuantity, 1) << "the job header itself holds 1 copy";
    // Height comes before width here, the reverse of ExpectedHeader. The text is built behind
    // eight bytes kept for the command block, and the returned length leaves those eight out.
    const short n = fPrinter->BuildHeader2(&fPrinter->fKodakSettings, 2400, 1800);
    const std::string built(reinterpret_cast<const char*>(fPrinter->fKodakBlockDataHandle.data() + 8), std::size_t(n));
    EXPECT_EQ(built, ExpectedHeader(1800, 2400, 1, "PAPER_SIZE A_SPECIAL", false));
}

TEST_F(KodakTest, FitToMediaRotatesAndScales) {
    struct Case {
        short width, height;
        const char* rotate;
        const char* scaleX;
        const char* scaleY;
    };
    KodakJobSettings s;
    s.fitToMedia = 1;
    s.useColorTable = 0;
    fPrinter->fKodakXmax = 2400;
    fPrinter->fKodakYmax = 3000;
    // An image wider than it is high is rotated, so its width is measured against the 3000 side;
    // then one factor serves both directions. For 3600 by 1200 the factors are 3000/3600 and
    // 2400/1200; the smaller gives 3000 by 1000. For 1000 by 2000, unrotated, they are 2.4 and
    // 1.5, giving 1500 by 3000. A square image is not rotated.
    for (const Case c : {Case{3000, 2000, "ROTATE90 YES", "SCALE_X YES 3000", "SCALE_Y YES 2000"},
                         Case{1000, 2000, "ROTATE90 NO", "SCALE_X YES 1500", "SCALE_Y YES 3000"},
                         Case{2000, 2000, "ROTATE90 NO", "SCALE_X YES 2400", "SCALE_Y YES 2400"},
                         Case{3600, 1200, "ROTATE90 YES", "SCALE_X YES 3000", "SCALE_Y YES 1000"}}) {
        std::string text;
        fPrinter->BuildHeaderText(s, c.height, c.width, text);
        // The newlines on both sides make this a match of the whole line, so a longer number that
        // begins with the same digits does not pass.
        for (const char* line : {c.rotate, c.scaleX, c.scaleY})
            EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos)
                << c.width << "x" << c.height << " " << line;
    }
}

// The colour tables in the bundle's resources.
class KodakTableTest : public KodakTest {
protected:
    // Writes a table file of 16-bit words, zero except for the mark, two header words and the
    // first red entry. Only the mark 'i' puts the low byte first; any other mark, even one that is
    // not valid, gets the high byte first.
    void writeTable(const char* name, UInt8 mark, UInt16 entryBits, UInt8 firstHigh, UInt8 firstLow) {
        Bytes file(kodakLutTableSize, 0);
        file[0] = file[1] = mark;
        const bool little = mark == 'i';
        auto put = [&](int index, UInt16 value) {
            file[2 * index] = little ? UInt8(value) : UInt8(value >> 8);
            file[2 * index + 1] = little ? UInt8(value >> 8) : UInt8(value);
        };
        put(1, 0x0200);
        put(7, entryBits);
        // The first entry goes in as raw bytes and not through put, so the same pair 01 23 reads
        // as 0123 under 'm' and as 2301 under 'i'. It is word 41, at byte 82.
        file[2 * 41] = firstHigh;
        file[2 * 41 + 1] = firstLow;
        pctest::WriteFile(cocoa::BundleResourcesFolder() / name, std::string(file.begin(), file.end()));
    }
    std::string redLine() {
        std::string text;
        fPrinter->BuildHeaderText(fPrinter->fKodakSettings, 2, 2, text);
        // Ten characters cover "ISTR(", four digits and a comma, which is just the first entry.
        // The header is built anew on each call, so a test can replace the file and ask again.
        const std::size_t at = text.find("ISTR(");
        return at == std::string::npos ? std::string() : text.substr(at, 10);
    }
};

TEST_F(KodakTableTest, EntriesAreWrittenInHexadecimalInTheFilesByteOrder) {
    writeTable(kodakLutTableName1, 'm', 12, 0x01, 0x23);
    EXPECT_EQ(redLine(), "ISTR(0123,");
    writeTable(kodakLutTableName1, 'i', 12, 0x01, 0x23);
    EXPECT_EQ(redLine(), "ISTR(2301,");
    writeTable(kodakLutTableName1, 'm', 16, 0xFF, 0xFF);
    EXPECT_EQ(redLine(), "ISTR(0FFF,") << "16-bit entries are reduced to 12 bits";
    // The same bytes as before but marked as 12-bit: the word is now written as it stands, so only
    // the 16-bit form is reduced.
    writeTable(kodakLutTableName1, 'm', 12, 0xFF, 0xFF);
    EXPECT_EQ(redLine(), "ISTR(FFFF,");
    std::string text;
    fPrinter->BuildHeaderText(fPrinter->fKodakSettings, 2, 2, text);
    EXPECT_NE(text.find("\nIST YES\nISTR("), std::string::npos);
    EXPECT_NE(text.find(")\nSHARPEN HIGH\n"), std::string::npos);
    // The buffer is exactly as large as the result: eight bytes for the command block and four
    // lines of 1286. A line of 256 entries comes to that: 5 for "ISTR(", 1024 digits, 255 commas,
    // the bracket and the newline.
    unsigned char lines[8 + 4 * 1286];
    EXPECT_EQ(fPrinter->BuildColorTableNew(lines, 0), 8 + 4 * 1286);
}

TEST_F(KodakTableTest, TheMatteSurfaceSelectsTheMatteTableAndABadFileGivesNoTables) {
    writeTable(kodakLutTableName1, 'm', 12, 0x01, 0x23);
    writeTable(kodakLutTableName2, 'm', 12, 0x0A, 0xBC);
    fPrinter->fSurfaceCode = 22;
    EXPECT_EQ(redLine(), "ISTR(0ABC,");
    fPrinter->fSurfaceCode = 0;
    // This file begins with a valid mark, so it is not the mark that refuses it. The header must
    // fall back to empty lines and IST NO rather than carry part of a table.
    pctest::WriteFile(cocoa::BundleResourcesFolder() / kodakLutTableName1, std::string(2129, 'm'));
    std::string text;
    fPrinter->BuildHeaderText(fPrinter->fKodakSettings, 2, 2, text);
    EXPECT_NE(text.find("\nIST NO\nISTR()\nISTG()\nISTB()\nISTK()\n"), std::string::npos);
    writeTable(kodakLutTableName1, 'x', 12, 0x01, 0x23);
    kodakTableData table;
    EXPECT_EQ(fPrinter->ReadColorTableFromResource(table), -3);
}

// Media

TEST_F(KodakTest, MediaCodesGiveThePaperLinesAndTheArea) {
    struct Case {
        short model;
        UInt8 type, size;
        bool ok;
        const char* sizeLine;
        short x, y;
    };
    // The same codes give another area on another model: 1/1 is 2400 by 2680 on model 11 and 2480
    // by 2850 on model 14. Refused codes leave the size line empty and the area at 2400 by 3000.
    // Size 5 is accepted with that same empty line and area, so an empty line alone does not mean
    // failure.
    const Case cases[] = {
        {11, 1, 1, true, "PAPER_SIZE A_PAPER\n", 2400, 2680},
        {14, 1, 1, true, "PAPER_SIZE A_PAPER\n", 2480, 2850},
        {11, 2, 9, true, "PAPER_SIZE FIVE_BY_SEVEN\n", 2100, 1500},
        {14, 2, 4, true, "PAPER_SIZE A4_SPECIAL\n", 2400, 3750},
        {11, 1, 5, true, "", 2400, 3000},
        {11, 1, 0, false, "", 2400, 3000},
        {11, 1, 10, false, "", 2400, 3000},
        {11, 0, 3, false, "", 2400, 3000},
    };
    for (const Case& c : cases) {
        KodakScsiPrinter printer("x", nullptr);
        printer.fModelCode = c.model;
        printer.fStatusInfo->mediaType = c.type;
        printer.fStatusInfo->mediaSize = c.size;
        EXPECT_EQ(printer.GetKodakPaperSizeAndType(), c.ok) << int(c.type) << "/" << int(c.size);
        EXPECT_EQ(printer.fPaperSizeLine, c.sizeLine);
        EXPECT_EQ(printer.fKodakXmax, c.x);
        EXPECT_EQ(printer.fKodakYmax, c.y);
    }
    KodakScsiPrinter printer("x", nullptr);
    printer.fStatusInfo->mediaType = 1;
    printer.fStatusInfo->mediaSize = 3;
    printer.fStatusInfo->pibLength = 7;
    printer.fStatusInfo->surfaceType = 22;
    printer.GetKodakPaperSizeAndType();
    EXPECT_EQ(printer.fSurfaceCode, 22);
    // With six bytes the PIB ends before the surface. The record's surface is set to 0 so that a
    // driver which ignored the length would show it by losing the 22.
    printer.fStatusInfo->pibLength = 6;
    printer.fStatusInfo->surfaceType = 0;
    printer.GetKodakPaperSizeAndType();
    EXPECT_EQ(printer.fSurfaceCode, 22) << "a 6-byte PIB leaves the surface in force";
}

// Readiness

TEST_F(KodakTest, AnIdlePrinterWithMediaIsReady) {
    tPrintInfoStruct h = header(4, 2);
    fPrinter->fPrintInfo = &h;
    EXPECT_TRUE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fPrinter->fPaperSizeLine, "PAPER_SIZE A_SPECIAL\n");
    fPrinter->fPrintInfo = nullptr;
}

TEST_F(KodakTest, NotReadyStates) {
    struct Case {
        const char* what;
        std::function<void(KodakModel&)> set;
    };
    // Each case changes one thing in a status that is otherwise ready, so the refusal can be laid
    // to that change. In the PIB, byte 0 is the copies pending, byte 1 the media and byte 5 the
    // donor.
    const Case cases[] = {
        {"busy", [](KodakModel& m) { m.idle.smb = "status: busy"; }},
        {"error", [](KodakModel& m) { m.idle.smb = "status: printererror"; }},
        {"no SMB", [](KodakModel& m) { m.idle.smb = ""; }},
        {"another host", [](KodakModel& m) { m.idle.activePort = 0x01; }},
        {"copies pending", [](KodakModel& m) { m.idle.pib[0] = 1; }},
        {"no media", [](KodakModel& m) { m.idle.pib[1] = 0; }},
        {"no donor", [](KodakModel& m) { m.idle.pib[5] = 0; }},
        {"unit busy",
         [](KodakModel& m) {
             // Opcode 0x00 is TEST UNIT READY. An override that returns nothing hands the command
             // back to the model, so the status read would still say idle.
             m.override = [](const Command& c) -> std::optional<Reply> {
                 return c.cdb[0] == 0x00 ? std::optional<Reply>(Reply::Busy()) : std::nullopt;
             };
         }},
        {"unit attention forever",
         [](KodakModel& m) {
             m.override = [](const Command& c) -> std::optional<Reply> {
                 if (c.cdb[0] == 0x00)
                     return Reply::CheckCondition(Reply::Sense(0x05, 0x20, 0x00));
                 return std::nullopt;
             };
         }},
        {"status read times out",
         [](KodakModel& m) {
             m.override = [](const Command& c) -> std::optional<Reply> {
                 return c.cdb[0] == 0x08 ? std::optional<Reply>(Reply::TimedOut()) : std::nullopt;
             };
         }},
        {"status longer than what came",
         [](KodakModel& m) {
             m.override = [&m](const Command& c) -> std::optional<Reply> {
                 if (c.cdb[0] != 0x08)
                     return std::nullopt;
                 Bytes sib = MakeSIB(m.idle);
                 // Byte 11 is the SMB length, after the eight lead bytes, the version and the CIB
                 // and PIB lengths. The SMB starts at 32, so 250 bytes would end at 282 while the
                 // answer has only 44.
                 sib[11] = 250; // the SMB claims 250 bytes; the answer has 12
                 return Reply::Good(sib);
             };
         }},
    };
    for (const Case& c : cases) {
        use("DS 8650");
        c.set(*fModel);
        tPrintInfoStruct h = header(4, 2);
        fPrinter->fPrintInfo = &h;
        EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady()) << c.what;
        fPrinter->fPrintInfo = nullptr;
    }
}

TEST_F(KodakTest, The8660ChecksItsStatusFieldsWhenCopiesArePending) {
    use("8660");
    // One copy is pending, which alone makes a DS 8650 not ready. The 8660 goes on to the fields
    // of the SMB and is ready if jobsinpipe is 0.
    fModel->idle.pib = {1, 1, 3, 0, 8, 1};
    fModel->idle.smb = "status: idle; a: 1; b: 2; jobsinpipe: 0; ";
    tPrintInfoStruct h = header(4, 2);
    fPrinter->fPrintInfo = &h;
    EXPECT_TRUE(fPrinter->CheckIfPrinterFreeAndReady());
    fModel->idle.smb = "status: idle; a: 1; b: 2; jobsinpipe: 1; ";
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_TRUE(logged("CheckKodakPrinterPIB2 Error => jobsInPipeString is jobsinpipe: 1"));
    fModel->idle.smb = "status: wait; a: 1; b: 2; jobsinpipe: 0; ";
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady()) << "the whole check wants an idle SMB";
    fPrinter->fPrintInfo = nullptr;
}

// Jobs

TEST_F(KodakTest, ASmallJobOfEachModel) {
    struct Case {
        const char* model;
        UInt32 dataType;
        short type;
    };
    for (const Case c : {Case{"XLS 8600", kDataTypeBGRPlanes, 10}, Case{"DS 8650", kDataTypeBGRPlanes, 11},
                         Case{"DS 8657", kDataTypeRGBInterleaved, 12}, Case{"8670", kDataTypeBGRPlanes, 11},
                         Case{"8660", kDataTypeBGRPlanes, 11}}) {
        use(c.model);
        EXPECT_EQ(fPrinter->GetPrinterType(), c.type);
        tPrintInfoStruct h = header(4, 2, c.dataType);
        h.kodakSettings.laminate = 1;
        std::vector<UInt8> image(24);
        // Each byte holds its own index, so a swapped plane or a shifted byte shows in the
        // comparison. Interleaved, the blue plane is 2, 5, 8 up to 23; in planar data it is simply
        // 0 to 7.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = UInt8(i);
        // The three planes in the order they go out: blue, green, red.
        Bytes planes[3];
        if (c.dataType == kDataTypeRGBInterleaved) {
            for (int p = 0; p < 8; ++p) {
                planes[0].push_back(image[3 * p + 2]);
                planes[1].push_back(image[3 * p + 1]);
                planes[2].push_back(image[3 * p]);
            }
        } else {
            for (int k = 0; k < 3; ++k)
                planes[k].assign(image.begin() + 8 * k, image.begin() + 8 * (k + 1));
        }
        ASSERT_EQ(print(h, image), 0) << c.model;
        const std::string text = ExpectedHeader(4, 2, 1, "PAPER_SIZE A_SPECIAL", true);
        // A write request asks for the payload and its eight-byte command block together, while
        // the data block states the payload alone: a plane of 8 bytes is requested as 16 and sent
        // with length 8. Each data block needs a request of its own before it.
        const std::vector<Bytes> expected = {
            Block(0x01, 0x0C, 0),
            Block(0x05, 0x00, UInt32(text.size() + 8)),
            Block(0x00, 0x00, UInt32(text.size()), AsBytes(text)),
            Block(0x05, 0x00, 16),
            Block(0x00, 0x00, 8, planes[0]),
            Block(0x05, 0x00, 16),
            Block(0x00, 0x00, 8, planes[1]),
            Block(0x05, 0x00, 16),
            Block(0x00, 0x00, 8, planes[2]),
            Block(0x02, 0x00, 0),
        };
        EXPECT_EQ(fModel->blocks, expected) << c.model;
        // Every block went as the data of a WRITE(6) of its own length.
        for (const Command& command : fTarget->commands())
            if (command.cdb[0] == 0x0A) {
                EXPECT_EQ(command.cdb[1], 0);
                // Bytes 2 to 4 of the command hold the length, high byte first, and it counts the
                // command block too: 254984 goes as 03 E4 08.
                EXPECT_EQ(UInt64((command.cdb[2] << 16) | (command.cdb[3] << 8) | command.cdb[4]), command.length);
                EXPECT_EQ(command.cdb[5], 0);
            }
        EXPECT_TRUE(logged("\rTKodakScsiPrinterDevice::SendJobToPrinter ==============> DONE Successfully! "
                           "=============\r"));
    }
}

TEST_F(KodakTest, APlaneGoesInChunksOfAtMost254976Bytes) {
    tPrintInfoStruct h = header(600, 1000);
    std::vector<UInt8> image(600000 * 3, 0x11);
    ASSERT_EQ(print(h, image), 0);
    std::vector<UInt32> requests;
    for (const Bytes& b : fModel->blocks)
        if (b[2] == 0x05)
            requests.push_back(UInt32((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]));
    // One request for the header and three for each of the three planes. A plane of 600000 bytes
    // splits into 254976, 254976 and 90048, and each request adds eight for the command block.
    ASSERT_EQ(requests.size(), 10u);
    EXPECT_EQ(std::vector<UInt32>(requests.begin() + 1, requests.begin() + 4),
              (std::vector<UInt32>{254984, 254984, 90056}));
}

TEST_F(KodakTest, FailuresEndTheJobAsNotSent) {
    struct Case {
        const char* what;
        std::function<void(KodakTest&)> set;
        const char* line; // a line the log must hold
        bool cancelled;   // the session was cancelled before it ended
    };
    const Case cases[] = {
        {"no session opens", [](KodakTest& t) { t.fModel->sessionRefusals = 100; },
         "Unable to open new job session with the Kodak Printer.", false},
        {"the header is not granted", [](KodakTest& t) { t.fModel->grantNever = true; },
         "Unable to get write permission!", false},
        {"the second plane's data write is cut short",
         [](KodakTest& t) {
             // The counter is shared through a pointer because std::function copies the lambda,
             // and because a lambda that is not mutable may change what the pointer refers to but
             // not a captured number.
             auto count = std::make_shared<int>(0);
             t.fModel->override = [count](const Command& c) -> std::optional<Reply> {
                 // The count comes last in the condition, so only data blocks with a payload raise
                 // it: the header is 1, blue 2 and green 3. Only 4 bytes of the green block are
                 // then accepted.
                 if (c.cdb[0] == 0x0A && c.written.size() > 8 && c.written[2] == 0x00 && ++*count == 3) {
                     Reply r = Reply::Good();
                     r.accept = 4;
                     return r;
                 }
                 return std::nullopt;
             };
         },
         "\r\rKodakScsiPrinter::TransferOnePlaneOfData=========>FAILED\r\r", true},
        {"the printer reports a parse error after a plane",
         [](KodakTest& t) {
             auto count = std::make_shared<int>(0);
             t.fModel->override = [count, &t](const Command& c) -> std::optional<Reply> {
                 if (c.cdb[0] == 0x0A && c.written.size() > 8 && c.written[2] == 0x00)
                     ++*count;
                 // The error shows only after the header and the first plane have gone, and only
                 // while the session is open. Once the job is ended the status comes from the
                 // model again.
                 if (c.cdb[0] == 0x08 && *count == 2 && t.fModel->session) {
                     SIBSpec s = t.fModel->idle;
                     s.activePort = 0x80;
                     s.portStatus[7] = 0x08;
                     return Reply::Good(MakeSIB(s));
                 }
                 return std::nullopt;
             };
         },
         " -----------> ParseError", true},
        {"stop mid-job",
         [](KodakTest& t) {
             auto count = std::make_shared<int>(0);
             t.fModel->override = [count, &t](const Command& c) -> std::optional<Reply> {
                 // The stop is raised while the first plane's block is being written. That write
                 // itself still succeeds, so the driver must notice the stop afterwards.
                 if (c.cdb[0] == 0x0A && c.written.size() > 8 && c.written[2] == 0x00 && ++*count == 2)
                     t.fStop = true;
                 return std::nullopt;
             };
         },
         "\r\rKodakScsiPrinter::TransferOnePlaneOfData=========>FAILED\r\r", true},
    };
    for (const Case& c : cases) {
        use("DS 8650");
        fStop = false;
        tPrintInfoStruct h = header(4, 2);
        std::vector<UInt8> image(24, 0x22);
        fPrinter->fPrintInfo = &h;
        // The printer must pass the ready check before the fault is set; otherwise the case would
        // test the check and not the job.
        ASSERT_TRUE(fPrinter->CheckIfPrinterFreeAndReady()) << c.what;
        c.set(*this);
        const UInt64 start = CurrentClock().ticks();
        EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -2) << c.what;
        // The clock counts 60 ticks a second, so the bound is 108000 ticks or thirty minutes.
        EXPECT_LE(CurrentClock().ticks() - start, UInt64(60 * 60 * 30)) << c.what << ": every wait is bounded";
        EXPECT_TRUE(logged(c.line)) << c.what << ": " << c.line;
        EXPECT_EQ(fModel->cancels, c.cancelled ? 1 : 0) << c.what;
        EXPECT_TRUE(logged("\rTKodakScsiPrinterDevice::SendJobToPrinter ==============> DONE with an Error! "
                           "===============\r"))
            << c.what;
        fPrinter->fPrintInfo = nullptr;
    }
    fStop = false;
}

TEST_F(KodakTest, ANeverGrantingPrinterTimesOutAfterTenMinutes) {
    // The session is opened in the model directly, so the only thing left to wait for is the
    // grant. Ten minutes are 36000 ticks, and the upper bound leaves 960 more, or 16 seconds, for
    // the wait to run over.
    fModel->session = true;
    fModel->grantNever = true;
    const UInt64 start = CurrentClock().ticks();
    EXPECT_FALSE(fPrinter->GetWritePermissionNew(16));
    const UInt64 waited = CurrentClock().ticks() - start;
    EXPECT_GE(waited, 36000u);
    EXPECT_LE(waited, 36000u + 2 * 480u);
}

TEST_F(KodakTest, AWriteThatFailsIsReported) {
    fModel->override = [](const Command& c) -> std::optional<Reply> {
        if (c.cdb[0] == 0x0A) {
            Reply r;
            // The transport fails while the SCSI status still says GOOD, so a driver that looked
            // at the status alone would take the write as done.
            r.ioReturn = kIOReturnNotResponding;
            r.status = kSCSITaskStatus_GOOD;
            return r;
        }
        return std::nullopt;
    };
    unsigned char block[8];
    EXPECT_NE(fPrinter->Kodak_EndJob(block), 0);
    EXPECT_EQ(fPrinter->Kodak_EndJob(nullptr), -1);
}

} // namespace

namespace {

TEST_F(KodakTest, AUnitThatNeverAnswersEndsTheJobWithinItsTimeOutsAndAtOnceOnStop) {
    fModel->override = [](const Command&) -> std::optional<Reply> { return Reply::Hang(); };
    tPrintInfoStruct h = header(4, 2);
    std::vector<UInt8> image(24, 0x33);
    // The stop is set before the call, so the clock must not move at all, even though the unit
    // answers nothing. The second run, without the stop, has to get out through its time-outs.
    fStop = true;
    UInt64 start = CurrentClock().ticks();
    EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -2);
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(CurrentClock().ticks(), start) << "the stop ends every wait at once";
    fStop = false;
    start = CurrentClock().ticks();
    // The bound below comes to 21636 ticks, about six minutes; each 601 is ten seconds and one
    // tick over.
    EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -2);
    // 18 tests of the unit, each its 10-second time-out and a 10-second pause.
    EXPECT_LE(CurrentClock().ticks() - start, UInt64(18 * (601 + 601)));
    EXPECT_TRUE(logged("XXXX => TestUnitReadyCommandLoop timedOut"));
}

} // namespace
