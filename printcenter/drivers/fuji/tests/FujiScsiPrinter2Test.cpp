// The Pictrography driver against a simulated printer: model matching, the vendor command blocks, its sense
// decoding, the mode pages it sends (bytes kept and replaced), readiness, paper selection, the order of the commands
// of a job and the image bytes of its bands (built here, turned by a rotation of the test's own), and the failures
// that end a job as not sent within the time-out or at once on Stop.
#include "printcenter/drivers/fuji/FujiScsiPrinter2.h"

#include "platform/testing/SimulatedSCSITarget.h"
#include "printcenter/core/devices/SCSIDevice.h"
#include "printcenter/drivers/tests/SCSIDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using Reply = SimulatedSCSITarget::Reply;
using Bytes = std::vector<UInt8>;
using Command = SimulatedSCSITarget::Command;

// The printer: five pages, a unit status, the loaded paper width code, and the paper each size code stands for.
struct FujiModel {
    // Sent as byte 2 of the answer to status type 3, the byte the readiness check reads.
    UInt8 unitStatus = 2; // READY
    // Returned as byte 5 of the answer to type 9; the paper selection tests change it to steer
    // which size codes the driver tries.
    UInt8 paperWidthCode = 1;
    // Width and height by size code. Code 1 is small so that a tiny test image fits, and codes 13
    // and 14 repeat the sizes of 2 and 3.
    std::map<int, std::pair<int, int>> paperSizes = {
        {1, {100, 200}}, {2, {1240, 1844}}, {3, {2000, 3000}}, {13, {1240, 1844}}, {14, {2000, 3000}}};
    // MODE SENSE answers from these pages and MODE SELECT overwrites them, so after a job they
    // show what the driver sent.
    std::map<int, Bytes> pages;
    std::vector<Bytes> writes;        // the data of each WRITE(6)
    std::vector<UInt8> selectedSizes; // byte 8 of every header page selected
    // Gets the first look at a command; an empty result lets the normal answer follow, so a test
    // can disturb one command and leave the rest alone.
    std::function<std::optional<Reply>(const Command&)> override;

    FujiModel() {
        const std::pair<int, int> sizes[] = {{0x20, 13}, {0x21, 25}, {0x22, 23}, {0x23, 22}, {0x25, 7}};
        for (auto [page, size] : sizes) {
            Bytes p(std::size_t(size), 0);
            p[0] = UInt8(page);
            // The length byte does not count itself or the page code, hence the 2 less than the
            // size.
            p[1] = UInt8(size - 2);
            // Each byte gets a value that tells its position, so a test can see whether it was
            // kept: byte 17 starts as 0x91.
            for (int i = 2; i < size; ++i)
                p[std::size_t(i)] = UInt8(0x80 + i); // the printer's own values
            pages[page] = p;
        }
        // Has to follow the fill, because it replaces bytes 8 to 12 of the header page.
        select(1);
    }
    // Acts out the loading of a paper: the code goes into byte 8 and its size into bytes 9 to 12,
    // high byte first. A code not in the map gives size 0 by 0, which the readiness check refuses.
    void select(int code) {
        Bytes& h = pages[0x20];
        h[8] = UInt8(code);
        const auto [w, hgt] = paperSizes.count(code) ? paperSizes[code] : std::pair<int, int>{0, 0};
        h[9] = UInt8(w >> 8);
        h[10] = UInt8(w);
        h[11] = UInt8(hgt >> 8);
        h[12] = UInt8(hgt);
    }

    Reply answer(const Command& c) {
        if (override)
            if (std::optional<Reply> r = override(c))
                return *r;
        switch (c.cdb[0]) {
        case 0x03: {
            // Fixed-format sense with key 0, so a request for sense finds nothing pending and
            // ClearUnitAttention ends on its first try.
            Bytes sense(26, 0);
            sense[0] = 0x70;
            return Reply::Good(sense);
        }
        case 0xE0:
            if (c.cdb[2] == 3)
                return Reply::Good({3, 0, unitStatus, 0, 0, 0, 0, 0});
            if (c.cdb[2] == 9)
                return Reply::Good({9, 0, 0, 0, 0, paperWidthCode, 0});
            // Other types get zeros of the full length asked for, so that the driver does not take
            // the answer for a short one.
            return Reply::Good(Bytes(c.length, 0));
        case 0x1A: {
            // A 4-byte mode header comes first, as the driver skips that many bytes before it
            // copies the page.
            Bytes answer = {0, 0, 0x10, 0};
            const Bytes& page = pages[c.cdb[2]];
            answer.insert(answer.end(), page.begin(), page.end());
            return Reply::Good(answer);
        }
        case 0x15: {
            // Drops the mode header, so the stored page begins with its code and can be found
            // again under it.
            const Bytes page(c.written.begin() + 4, c.written.end());
            pages[page[0]] = page;
            if (page[0] == 0x20) {
                selectedSizes.push_back(page[8]);
                // Refreshes the paper size from the new code, so the next read of the header page
                // reports the paper just chosen.
                select(page[8]);
            }
            return Reply::Good();
        }
        case 0x0A:
            writes.push_back(c.written);
            return Reply::Good();
        default:
            return Reply::Good();
        }
    }
};

class FujiTest : public scsirig::SCSIDriverTest<FujiScsiPrinter2, FujiModel> {
public:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        // Tests begin with a 4000; those about another model call use again.
        use("PICTROGRAPHY4000");
    }
    void use(const std::string& name) { SCSIDriverTest::use({"FUJIFILM", name, "2.0", 2}); }
    tPrintInfoStruct header(short width, short height, short resolution = 300) {
        tPrintInfoStruct h{};
        h.width = width;
        h.height = height;
        h.resolution = resolution;
        h.printQuantity = 1;
        h.dataType = kDataTypeRGBInterleaved;
        return h;
    }
    // Looks for a part of the message, so the wording around the text does not matter.
    bool alerted(const std::string& text) {
        for (const AlertRequest& request : fAlerts->requests())
            if (request.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Commands as opcode, with the page or type for the vendor and page commands.
    std::vector<std::string> sequence() {
        // Gives strings such as "1A/20" for MODE SENSE of page 0x20, "E0/03" for the status
        // command and "03" for REQUEST SENSE, so the order of a job can be compared as one list.
        std::vector<std::string> out;
        for (const Command& c : fTarget->commands()) {
            char text[16];
            if (c.cdb[0] == 0x1A || c.cdb[0] == 0xE0)
                std::snprintf(text, sizeof text, "%02X/%02X", c.cdb[0], c.cdb[2]);
            else if (c.cdb[0] == 0x15)
                std::snprintf(text, sizeof text, "15/%02X", c.written.size() > 4 ? c.written[4] : 0);
            else
                std::snprintf(text, sizeof text, "%02X", c.cdb[0]);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(FujiTest, ModelsByNamePrefix) {
    struct Case {
        const char* name;
        short type, model;
    };
    for (const Case c :
         {Case{"PICTROGRAPHY3500", 21, 23}, Case{"PICTROGRAPHY4000 EXTRA", 21, 21}, Case{"PICTROGRAPHY3000", 20, 20},
          Case{"NC-600", 22, 22}, Case{"NC-660", 22, 22}, Case{"PICTROGRAPHY4500", 0, 0}}) {
        // Matching needs the name alone, so the printer is built without a device.
        FujiScsiPrinter2 printer(c.name, nullptr);
        EXPECT_EQ(printer.MatchPrinterDevice(), c.type) << c.name;
        EXPECT_EQ(printer.fModelCode, c.model) << c.name;
    }
}

TEST_F(FujiTest, VendorCommandBlocks) {
    EXPECT_EQ(fPrinter->GetInformation(4, 0, 0), -99);
    // The refused type must not reach the printer at all, which the empty command list proves.
    EXPECT_TRUE(fTarget->commands().empty());
    EXPECT_EQ(fPrinter->GetInformation(3, 0, 0), 0);
    EXPECT_EQ(fPrinter->GetInformation(9, 1, 0), 0);
    EXPECT_EQ(fPrinter->FrameMemoryClearCommand(1), 0);
    EXPECT_EQ(fPrinter->FrameMemoryClearCommand(255, 255, 255), 0);
    const auto commands = fTarget->commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].cdb, (Bytes{0xE0, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00}));
    EXPECT_EQ(commands[1].cdb, (Bytes{0xE0, 0x00, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00}));
    // The argument 1 is shifted by six bits into the last byte, giving 0x40.
    EXPECT_EQ(commands[2].cdb, (Bytes{0xC0, 0, 0, 0, 0, 0x40}));
    EXPECT_EQ(commands[2].length, 0u);
    EXPECT_EQ(commands[3].cdb, (Bytes{0xC0, 0, 255, 255, 255, 0}));
    fTarget->clearCommands();
    EXPECT_EQ(fPrinter->ReadFujiModeSense(0x21), 0);
    // Byte 4 is 29: the 25 bytes of page 0x21 and the 4 of the mode header.
    EXPECT_EQ(fTarget->commands()[0].cdb, (Bytes{0x1A, 0x08, 0x21, 0x00, 29, 0x00}));
    // Page 0x24 has no size in the driver's table, so it is refused.
    EXPECT_EQ(fPrinter->ReadFujiModeSense(0x24), -5);
}

TEST_F(FujiTest, SenseKeys) {
    struct Case {
        UInt8 b0, b2;
        short result;
        const char* line;
    };
    // The 0xF0 case shows that the top bit of byte 0 is ignored. In the last two cases the result
    // is 0, once for the response code 0x71 and once for key 0, and no line is expected.
    for (const Case c : {Case{0x70, 0x06, 1, "Sense Error Detected!!\rSense Key: UNIT ATTENTION"},
                         Case{0xF0, 0x02, 513, "Sense Error Detected!!\rSense Key: NOT READY"},
                         Case{0x70, 0x04, -100, "Sense Error Detected!!\rSense Key: HARDWARE ERROR"},
                         Case{0x71, 0x06, 0, nullptr}, Case{0x70, 0x00, 0, nullptr}}) {
        Bytes sense(18, 0);
        sense[0] = c.b0;
        sense[2] = c.b2;
        EXPECT_EQ(fPrinter->CheckSenseData(sense.data()), c.result) << int(c.b0) << "/" << int(c.b2);
        if (c.line != nullptr) {
            EXPECT_TRUE(logged(c.line)) << c.line;
        }
    }
}

TEST_F(FujiTest, TheHeaderPageCarriesCopiesAndResolution) {
    tPrintInfoStruct h = header(10, 10);
    h.printQuantity = 2;
    // The copy count is read through this pointer, which refers to a local variable; it is
    // therefore set back to null at the end of the test.
    fPrinter->fPrintInfo = &h;
    fPrinter->fResolutionCode = 3;
    ASSERT_EQ(fPrinter->SetupModeSelectParameter(10, 10, 0, 0, 1, 0, 5, 0x20), 0);
    const auto& p = fPrinter->fModeData.header;
    EXPECT_EQ(p[5], 0x00);
    EXPECT_EQ(p[6], 0x02);
    EXPECT_EQ(p[7], 3);
    // These bytes carry the paper code and size, which must return to the printer untouched.
    for (int i : {8, 9, 10, 11, 12})
        EXPECT_EQ(p[std::size_t(i)], fModel->pages[0x20][std::size_t(i)]) << "byte " << i << " as the printer said";
    // 13 page bytes and 4 of the mode header.
    unsigned char buffer[17];
    ASSERT_EQ(fPrinter->CopyModeSelectParamToBuffer(&fPrinter->fModeData, buffer, 0x20), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0, 0, 0x10, 0}));
    fPrinter->fPrintInfo = nullptr;
}

TEST_F(FujiTest, TheInputPageCarriesTheFrame) {
    ASSERT_EQ(fPrinter->SetupModeSelectParameter(1200, 1800, 20, 22, 1, 0, 5, 0x21), 0);
    const auto& p = fPrinter->fModeData.input;
    // 1200 by 1800 appears as the last coordinates 0x04AF and 0x0707, that is 1199 and 1799, in
    // two places. The values 0x82 and 0x91 to 0x93 are the printer's own at bytes 2 and 17 to 19,
    // and the offsets 20 and 22 go out as given.
    const Bytes expected = {0x21, 23,   0x82, 0,    5,    0x04, 0xAF, 0x07, 0x07, 0, 0,  0, 0,
                            0x04, 0xAF, 0x07, 0x07, 0x91, 0x92, 0x93, 0,    20,   0, 22, 2};
    EXPECT_EQ(Bytes(p.begin(), p.end()), expected);
}

TEST_F(FujiTest, TheGradationPageTakesTheJobsColourRecordWhenItApplies) {
    myFujiColorAdjustInfo record{};
    initializePictrographySettingToFactory(&record);
    record.useSettings = 1;
    // Kind 13 counts as a Fuji printer for the driver; the change to 14 further down makes the
    // same record stop applying.
    record.printerKind = 13;
    record.slots[6].value = -5;
    record.slots[7].value = 7;
    fPrinter->fFujiColorAdjustInfo = record;
    ASSERT_EQ(fPrinter->SetupModeSelectParameter(10, 10, 0, 0, 1, 0, 5, 0x23), 0);
    // The low byte of -5.
    EXPECT_EQ(fPrinter->fModeData.gradation[15], 0xFB);
    EXPECT_EQ(fPrinter->fModeData.gradation[16], 7);
    EXPECT_EQ(fPrinter->fModeData.gradation[17], 4);
    EXPECT_EQ(fPrinter->fModeData.gradation[14], 0);
    fPrinter->fFujiColorAdjustInfo.printerKind = 14;
    fPrinter->SetupModeSelectParameter(10, 10, 0, 0, 1, 0, 5, 0x23);
    // Without a valid record the byte is again the one the printer reported, not the setting from
    // the first pass.
    EXPECT_EQ(fPrinter->fModeData.gradation[15], fModel->pages[0x23][15]);

    use("PICTROGRAPHY3500");
    fPrinter->SetupModeSelectParameter(10, 10, 0, 0, 1, 0, 5, 0x23);
    // The 3500 takes the other branch of the page 0x23 set-up: a fixed 3 in byte 14, where the
    // 4000 had 0.
    EXPECT_EQ(fPrinter->fModeData.gradation[14], 3);
    EXPECT_EQ(fPrinter->fModeData.gradation[17], fModel->pages[0x23][17]) << "the 3500 keeps its own byte 17";
}

TEST_F(FujiTest, Readiness) {
    struct Case {
        UInt8 status;
        bool ready;
    };
    // Of the codes tried, 1, 2 and 4 are ready. Code 11 lies just past the table of status names
    // and has to be refused without a lookup.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, true}, Case{7, false},
                         Case{8, false}, Case{9, false}, Case{11, false}}) {
        fModel->unitStatus = c.status;
        EXPECT_EQ(fPrinter->CheckIfPrinterFreeAndReady(), c.ready) << int(c.status);
    }
    EXPECT_TRUE(logged(std::string(2, kBulletByte) + "  Unit Status -> Door Open"));
    fModel->unitStatus = 1;
    // The height stays valid, so the test shows that a width of 0 alone is enough to refuse the
    // printer.
    fModel->paperSizes[1] = {0, 1844};
    // The header page still holds the old size; selecting the code again copies the changed one
    // into it.
    fModel->select(1);
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_TRUE(logged(std::string(2, kBulletByte) + " NOT READY - Unable to Get Valid Paper Sizes"));
}

TEST_F(FujiTest, ResolutionCodesPerModel) {
    struct Case {
        const char* model;
        short resolution, code;
    };
    for (const Case c :
         {Case{"PICTROGRAPHY3500", 300, 4}, Case{"PICTROGRAPHY4000", 300, 5}, Case{"PICTROGRAPHY4000", 150, 2},
          Case{"PICTROGRAPHY3500", 150, 3}, Case{"PICTROGRAPHY4000", 400, 5}, Case{"PICTROGRAPHY4000", 100, 1}}) {
        use(c.model);
        // The two models are given different width codes, 6 for the 3500 and 1 for the 4000; the
        // last test step on paper selection shows a 4000 refusing a 3500 code.
        fModel->paperWidthCode = std::string(c.model) == "PICTROGRAPHY3500" ? 6 : 1;
        tPrintInfoStruct h = header(50, 80, c.resolution);
        fPrinter->InitializePrinter(&h);
        // The expected code depends on the model as well as the resolution: 300 gives 4 on the
        // 3500 and 5 on the 4000, and 400 gives the 4000 the same 5.
        EXPECT_EQ(fPrinter->fResolutionCode, c.code) << c.model << " " << c.resolution;
    }
}

TEST_F(FujiTest, PaperSelectionTriesTheCodesOfTheLoadedWidth) {
    fModel->paperWidthCode = 4;
    tPrintInfoStruct h = header(3000, 1900); // fits only the second code, turned
    EXPECT_EQ(fPrinter->InitializePrinter(&h), 0);
    // Code 13 is 1240 by 1844 and too small either way. Code 14 is 2000 by 3000, and the image
    // turned to 1900 by 3000 just fits, so the search ends there.
    EXPECT_EQ(fModel->selectedSizes, (std::vector<UInt8>{13, 14}));
    EXPECT_TRUE(logged("need to rotate"));
    EXPECT_TRUE(logged("does fit"));
    EXPECT_EQ(fPrinter->fOrientation, 2);

    use("PICTROGRAPHY4000");
    fModel->paperWidthCode = 7; // a 3500 code
    // No size code belongs to this width on a 4000, so the set-up fails and the user is told.
    EXPECT_EQ(fPrinter->InitializePrinter(&h), -3);
    EXPECT_TRUE(alerted("Unknown Paper Code!"));
    EXPECT_TRUE(logged(std::string(1, kBulletByte) + "   Image Does NOT Fit On Paper!"));
}

TEST_F(FujiTest, AJobSendsItsBandsInOrder) {
    tPrintInfoStruct h = header(30, 45);
    std::vector<UInt8> image(30 * 45 * 3);
    // A pattern that differs from byte to byte, so a shifted or swapped band would show in the
    // comparison.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = UInt8(i * 7);
    ASSERT_EQ(fPrinter->InitializePrinter(&h), 0);
    fPrinter->fPrintInfo = &h;
    // Marks where the job's commands begin, leaving out those of InitializePrinter.
    const auto before = fTarget->commands().size();
    ASSERT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), 0);
    fPrinter->fPrintInfo = nullptr;
    // 45 lines in bands of 20 make 20, 20 and 5. A full band is 20 × 30 × 3 = 1800 bytes and the
    // last one 450.
    ASSERT_EQ(fModel->writes.size(), 3u);
    EXPECT_EQ(fModel->writes[0], Bytes(image.begin(), image.begin() + 1800));
    EXPECT_EQ(fModel->writes[1], Bytes(image.begin() + 1800, image.begin() + 3600));
    EXPECT_EQ(fModel->writes[2], Bytes(image.begin() + 3600, image.end()));
    EXPECT_TRUE(logged("Transferred 45 Lines"));
    // The frame: the ready check, then the pages read and sent in the printer's order.
    std::vector<std::string> all = sequence();
    const std::vector<std::string> job(all.begin() + long(before), all.end());
    // The first three entries are the readiness check, whose own read of page 0x20 precedes the
    // read of all five pages. When they are sent back, the input page 0x21 goes last.
    const std::vector<std::string> frame = {"03",    "E0/03", "1A/20", "03",    "1A/20", "1A/21", "1A/22", "1A/23",
                                            "1A/25", "03",    "15/20", "15/22", "15/23", "15/25", "15/21"};
    ASSERT_GE(job.size(), frame.size());
    EXPECT_EQ(std::vector<std::string>(job.begin(), job.begin() + long(frame.size())), frame);
    // The input page went with the frame: 30 × 45 centred on 100 × 200.
    const Bytes& input = fModel->pages[0x21];
    // The last column and row are one less than the size. The offsets are (100 - 30) / 2 = 35 and
    // (200 - 45) / 2 = 77, the half dropped.
    EXPECT_EQ(input[5] * 256 + input[6], 29);
    EXPECT_EQ(input[7] * 256 + input[8], 44);
    EXPECT_EQ(input[20] * 256 + input[21], 35);
    EXPECT_EQ(input[22] * 256 + input[23], 77);
}

TEST_F(FujiTest, ALandscapeImageOnPortraitPaperIsTurned) {
    const int w = 45, hgt = 30;
    // 45 wide and 30 high on paper of 100 by 200: the image would fit as it is, yet it is turned
    // to match the paper's longer side.
    tPrintInfoStruct h = header(short(w), short(hgt));
    std::vector<UInt8> image(std::size_t(w * hgt * 3));
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = UInt8(i * 13 + 1);
    ASSERT_EQ(fPrinter->InitializePrinter(&h), 0);
    ASSERT_EQ(fPrinter->fOrientation, 2);
    ASSERT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), 0);
    // Turned a quarter counter-clockwise: the source's right edge is the top row.
    Bytes turned;
    for (int row = 0; row < w; ++row)
        for (int col = 0; col < hgt; ++col)
            for (int k = 0; k < 3; ++k)
                turned.push_back(image[std::size_t(((col * w) + (w - 1 - row)) * 3 + k)]);
    Bytes sent;
    for (const Bytes& b : fModel->writes)
        sent.insert(sent.end(), b.begin(), b.end());
    EXPECT_EQ(sent, turned);
    // A band holds 20 × 45 × 3 = 2700 bytes and the whole image 4050, so the second band carries
    // the remaining 1350.
    EXPECT_EQ(fModel->writes.size(), 2u) << "bands of the job's 20 lines of 45 pixels: 20 and 10";
    const Bytes& input = fModel->pages[0x21];
    // The frame is that of the turned image, 30 wide and 45 high.
    EXPECT_EQ(input[5] * 256 + input[6], hgt - 1);
    EXPECT_EQ(input[7] * 256 + input[8], w - 1);
}

TEST_F(FujiTest, APrinterThatStaysNotReadyEndsTheJobWithinTheTimeOutOrAtOnceOnStop) {
    tPrintInfoStruct h = header(30, 45);
    std::vector<UInt8> image(30 * 45 * 3, 1);
    ASSERT_EQ(fPrinter->InitializePrinter(&h), 0);
    // Changed after InitializePrinter has succeeded, so it is the job's own wait that meets the
    // open door.
    fModel->unitStatus = 7; // door open
    const UInt64 start = CurrentClock().ticks();
    EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -5);
    const UInt64 waited = CurrentClock().ticks() - start;
    // The limit is 120 seconds at 60 ticks each, 7200 ticks; one second more is allowed for the
    // last pause.
    EXPECT_GE(waited, UInt64(120 * 60));
    EXPECT_LE(waited, UInt64(121 * 60));
    EXPECT_TRUE(alerted("Need To CANCEL This JOB!!!!!"));
    EXPECT_TRUE(fModel->writes.empty());

    fStop = true;
    const UInt64 again = CurrentClock().ticks();
    EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -5);
    // The clock has not moved at all, so the stop request is seen before the first pause.
    EXPECT_EQ(CurrentClock().ticks(), again);
    fStop = false;
}

TEST_F(FujiTest, ABandThePrinterDoesNotTakeWholeFailsTheJob) {
    tPrintInfoStruct h = header(30, 45);
    std::vector<UInt8> image(30 * 45 * 3, 1);
    ASSERT_EQ(fPrinter->InitializePrinter(&h), 0);
    // The counter is shared, so it survives the copies std::function makes of the lambda.
    auto count = std::make_shared<int>(0);
    fModel->override = [count](const Command& c) -> std::optional<Reply> {
        if (c.cdb[0] == 0x0A && ++*count == 2) {
            Reply r = Reply::Good();
            // The second band has 1800 bytes and the printer takes 100 of them with a good status.
            // PrintCommand finds the short count, and the job ends with -5.
            r.accept = 100;
            return r;
        }
        return std::nullopt;
    };
    EXPECT_EQ(fPrinter->SendJobToPrinter(image.data(), &h), -5);
    EXPECT_TRUE(alerted("Unable to Send PrintCommand!"));
    // The first band was counted as sent; the failed one must not be, so the line for 40 is
    // absent.
    EXPECT_TRUE(logged("Transferred 20 Lines"));
    EXPECT_FALSE(logged("Transferred 40 Lines"));
}

} // namespace
