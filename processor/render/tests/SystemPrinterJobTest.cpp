// The system printer (printer kind 8): the placement of a page on the printer's page (the table of the placement
// rules), and a job printed through a CUPS server of the test's own: the page turned to the printer page's
// orientation and centred, with the print settings the job file keeps, and a printer that is not there failing
// the job instead of reporting it printed.
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/printing/SystemPrinter.h"
#include "platform/testing/PrivateCupsServer.h"
#include "processor/render/ChooserPrint.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"

#include <cstdlib>

using namespace rendertest;
using processor::TSpoolerPrintView;

namespace {

using namespace std::chrono_literals;

// The placements the rules give: the size at the printer's resolution, centred unless the difference is 1 pixel,
// scaled down with the proportions kept when it does not fit.
TEST(ChooserPrintPlacement, PagesKeepTheirSizeWhenTheyFitAndAreScaledDownWhenNot) {
    const struct {
        const char* what;
        Rect image;
        SInt16 dpi, resolution;
        Rect target, placement;
    } cases[] = {
        {"fits, centred", {0, 0, 1000, 1500}, 300, 300, {0, 0, 3200, 2400}, {1100, 450, 2100, 1950}},
        {"one pixel narrower: no shift", {0, 0, 1000, 2399}, 300, 300, {0, 0, 3200, 2400}, {1100, 0, 2100, 2399}},
        {"at a lower resolution, larger", {0, 0, 500, 600}, 150, 300, {0, 0, 3200, 2400}, {1100, 600, 2100, 1800}},
        {"too wide", {0, 0, 1000, 4800}, 300, 300, {0, 0, 3200, 2400}, {1350, 0, 1850, 2400}},
        {"too tall", {0, 0, 6400, 1000}, 300, 300, {0, 0, 3200, 2400}, {0, 950, 3200, 1450}},
        {"too wide and tall, height fitted", {0, 0, 6400, 3600}, 300, 300, {0, 0, 3200, 2400}, {0, 300, 3200, 2100}},
        {"too wide and tall, width fitted", {0, 0, 4000, 4800}, 300, 300, {0, 0, 3200, 2400}, {600, 0, 2600, 2400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect target = c.target;
        EXPECT_TRUE(processor::computeAdjustedRect(c.image, target, c.dpi, c.dpi, c.resolution, c.resolution));
        EXPECT_EQ(target.top, c.placement.top);
        EXPECT_EQ(target.left, c.placement.left);
        EXPECT_EQ(target.bottom, c.placement.bottom);
        EXPECT_EQ(target.right, c.placement.right);
    }
}

// A landscape page of 1500 by 1000 at 300 dpi on a portrait printable area of 2400 by 3200 at 300: turned by 90
// degrees and centred at 1000 by 1500, unscaled; without rotation it is placed as it is.
TEST(ChooserPrintPlacement, APageOfTheOtherOrientationIsTurned) {
    const Rect bounds{0, 0, 1000, 1500};
    GWorldPtr page = myNewGWorld(&bounds);
    ASSERT_NE(page, nullptr);
    Rect target{0, 0, 3200, 2400};
    GWorldPtr turned = processor::rescaleImageForChooserPrinting(page, 300, target, 300, true);
    ASSERT_NE(turned, nullptr);
    EXPECT_NE(turned, page);
    EXPECT_EQ(boundsOf(turned).right, 1000);
    EXPECT_EQ(boundsOf(turned).bottom, 1500);
    EXPECT_EQ(target.left, 700);
    EXPECT_EQ(target.top, 850);
    EXPECT_EQ(target.right, 1700);
    EXPECT_EQ(target.bottom, 2350);
    myDisposeGWorld(turned, false);
    Rect plain{0, 0, 3200, 2400};
    EXPECT_EQ(processor::rescaleImageForChooserPrinting(page, 300, plain, 300, false), page);
    EXPECT_EQ(plain.left, 450);
    EXPECT_EQ(plain.top, 1100);
    EXPECT_EQ(processor::rescaleImageForChooserPrinting(nullptr, 300, plain, 300, true), nullptr);
    myDisposeGWorld(page, false);
}

class SystemPrinterJob : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        processor::tPrinterDataDestination to;
        to.addToPrintCount = [this](SInt16 quantity, SInt16 kind, SInt16, SInt16) {
            fCounted.push_back({quantity, kind});
        };
        processor::SetPrinterDataDestination(to);
    }
    void TearDown() override {
        processor::SetPrinterDataDestination({});
        RenderTest::TearDown();
    }
    // A 6 × 4 inch job of printer kind 8 with one picture frame, as a file in the jobs folder, with the print
    // settings record when given.
    FSSpec writeJob(const char* jobName, const printing::PrintSettings* settings) {
        pictures(1);
        std::filesystem::copy_file(tree() / "Pictures" / name(1), tree() / "Spool/Images" / name(1),
                                   std::filesystem::copy_options::overwrite_existing);
        JobBytes job;
        job.header = settingsHeader(8, 1, 1);
        ::TImageObject* frame = frameAt(36, 36, 180, 216);
        filetest::setName(frame->fImageFile, name(1));
        job.entries = {entryOf(frame)};
        const Bytes bytes = job.build();
        filetest::writeFile(tree() / "Spool/Jobs" / jobName, std::string(bytes.begin(), bytes.end()));
        const FSSpec spec = specIn(tree() / "Spool/Jobs", jobName);
        if (settings != nullptr) {
            FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("BGPJ"), smSystemScript);
            const SInt16 refNum = FSpOpenResFile(&spec, fsRdWrPerm);
            EXPECT_NE(refNum, -1);
            const std::vector<unsigned char> record = printing::EncodePrintSettings(*settings);
            Handle data = NewHandle(Size(record.size()));
            std::memcpy(*data, record.data(), record.size());
            AddResource(data, FOUR_CHAR_CODE("PRNT"), 128, reinterpret_cast<const UInt8*>("\0"));
            CloseResFile(refNum);
        }
        return spec;
    }

    // Reads and draws the job's page; the page's copy is the caller's.
    GWorldPtr drawJob(TSpoolerPrintView& spooler, const FSSpec& job) {
        EXPECT_EQ(spooler.ReadObjects(job), 0);
        EXPECT_EQ(spooler.CreateOffscreens(), 0);
        EXPECT_EQ(spooler.DrawNextObject(), processor::kPageComplete);
        return spooler.Page() != nullptr ? myDuplicateGWorld(spooler.Page()) : nullptr;
    }
    std::vector<std::pair<SInt16, SInt16>> fCounted;
};

// The page prints on the queue the job's settings name (here the server's default printer too) with the copies and
// the paper the settings hold, turned to the printer page's portrait and centred at its own size on that paper, at
// the page's resolution (the queue tells none). One print is counted, as the system printer counts.
TEST_F(SystemPrinterJob, APageIsPrintedTurnedAndCentredOnThePrintersPage) {
    PrivateCupsServer server(tree() / "cups", "Photo_Printer");
    if (!server.Running())
        GTEST_SKIP() << "no private CUPS server: " << server.Why();
    const printing::PrintSettings settings{"Photo_Printer", "job-priority=60 copies=2 media=A4"};
    const FSSpec job = writeJob("System job", &settings);
    TSpoolerPrintView spooler(&fHost);
    GWorldPtr page = drawJob(spooler, job);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(spooler.FinishJob(), 0);
    EXPECT_EQ(spooler.Page(), nullptr); // passed to the print
    EXPECT_EQ(fCounted, (std::vector<std::pair<SInt16, SInt16>>{{1, 1}}));
    ASSERT_TRUE(server.WaitForJobFile(1, 10s)) << "the printer got no job";
    const std::string options = server.JobOptions(1);
    EXPECT_EQ(options.rfind("copies=2 ", 0), 0u) << options;
    EXPECT_NE(options.find("media=A4"), std::string::npos) << options;

    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(server.JobFile(1), &info), noErr);
    // A4 at 300 dpi.
    ASSERT_EQ(info.width, 2480);
    ASSERT_EQ(info.height, 3507);
    EXPECT_NEAR(info.hRes, 300.0, 0.01); // stored per metre
    const Rect printedBounds{0, 0, 3507, 2480};
    GWorldPtr printed = myNewGWorld(&printedBounds);
    ASSERT_EQ(imaging::DrawImageFile(server.JobFile(1), printed, &info), noErr);
    savePage(printed, "system-printer-page");
    // The 1800 × 1200 page turned to 1200 × 1800, at (640, 853).
    GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(2, page);
    ASSERT_NE(turned, nullptr);
    long differing = 0;
    for (int y = 0; y < 1800; y += 3)
        for (int x = 0; x < 1200; x += 3)
            differing += !(pixelAt(printed, 640 + x, 853 + y) == pixelAt(turned, x, y));
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(isWhite(pixelAt(printed, 635, 848)));
    EXPECT_TRUE(isWhite(pixelAt(printed, 1845, 2658)));
    myDisposeGWorld(turned, false);
    myDisposeGWorld(printed, false);
    myDisposeGWorld(page, false);
}

// A job without print settings prints on the default printer; a job naming a printer that is not there, or a
// processor that reaches no print server, fails (108) with the reason on the status line: it is never reported
// as printed.
TEST_F(SystemPrinterJob, APrinterThatIsNotThereFailsTheJob) {
    {
        PrivateCupsServer server(tree() / "cups", "Photo_Printer");
        if (!server.Running())
            GTEST_SKIP() << "no private CUPS server: " << server.Why();
        TSpoolerPrintView plain(&fHost);
        GWorldPtr page = drawJob(plain, writeJob("Plain job", nullptr));
        myDisposeGWorld(page, false);
        EXPECT_EQ(plain.FinishJob(), 0);
        EXPECT_TRUE(server.WaitForJobFile(1, 10s));

        const printing::PrintSettings gone{"Gone_Printer", ""};
        TSpoolerPrintView spooler(&fHost);
        page = drawJob(spooler, writeJob("Gone job", &gone));
        myDisposeGWorld(page, false);
        fHost.statuses.clear();
        EXPECT_EQ(spooler.FinishJob(), processor::kSystemPrinterFailed);
        ASSERT_FALSE(fHost.statuses.empty());
        EXPECT_NE(fHost.statuses.back().find("Gone_Printer"), std::string::npos) << fHost.statuses.back();
    }
    // No server at all.
    setenv("CUPS_SERVER", (tree() / "no-server.sock").c_str(), 1);
    TSpoolerPrintView spooler(&fHost);
    GWorldPtr page = drawJob(spooler, writeJob("Lonely job", nullptr));
    myDisposeGWorld(page, false);
    EXPECT_EQ(spooler.FinishJob(), processor::kSystemPrinterFailed);
    unsetenv("CUPS_SERVER");
}

} // namespace
