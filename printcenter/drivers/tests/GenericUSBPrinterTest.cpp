// The common USB job path: the order of its stages, what a failure at each does to the job, the checked bulk
// transfers, and the grey test picture.
#include "printcenter/drivers/GenericUSBPrinter.h"

#include "platform/imaging/JPEGFiles.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include "printcenter/drivers/DumpFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

namespace {

using namespace usbrig;

// A driver whose stages record their calls and answer as told.
class StagePrinter : public GenericUSBPrinter {
public:
    using GenericUSBPrinter::GenericUSBPrinter;

    // The preset answers let each stage succeed, so a test changes just the stage it wants to
    // fail.
    bool setupAnswer = true;
    short transferAnswer = 0, imageAnswer = 0, printAnswer = 0;
    // Stages append their names in the order they run, which lets a test see both the order and
    // where a job stopped.
    std::vector<std::string> calls;
    // Holds one entry per transferred band, so its length is the number of bands and its values
    // are their row counts.
    std::vector<short> bandRows;

    short MatchPrinterDevice() override { return SetPrinterType(99); }
    bool CheckIfPrinterFreeAndReady() override { return true; }
    short ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) override {
        calls.push_back("image");
        return imageAnswer;
    }
    bool SetupDataTransfer(onePlaneStruct* plane) override {
        calls.push_back("setup");
        // The plane must still point at the start of the page when setup runs.
        EXPECT_EQ(plane->dataOffset, 0);
        return setupAnswer;
    }
    short TransferDataInOneShot(onePlaneStruct* plane) override {
        calls.push_back("transfer");
        bandRows.push_back(plane->lineCount);
        // The chunk size doesn't depend on the page: even a band of 45 bytes carries this value.
        EXPECT_EQ(plane->chunkSize, 0x3E400);
        // Three bytes per pixel: 3 rows of 5 pixels make 45 bytes. The cast makes the
        // multiplication run in long.
        EXPECT_EQ(plane->byteCount, long(plane->lineCount) * plane->pixelsPerLine * 3);
        return transferAnswer;
    }
    short IssuePrintCommand() override {
        calls.push_back("print");
        return printAnswer;
    }
};

// The clock is a member, so it is in place before a test body creates its driver and stays until
// after that driver is gone.
class JobPath : public pctest::PrintCenterWorld {
protected:
    ScopedVirtualClock fClock;
};

// A failed image stage is ignored and the job goes on. A failure of setup, transfer or print ends
// the job at that stage, and the caller gets -5 whatever the stage itself answered: the band's
// -200 comes out as -5 too. The print command is never issued after a failed band.
TEST_F(JobPath, EachStageDecidesTheOutcome) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        bool setup;
        short transfer, image, print;
        int height;
        short result;
        Calls calls;
    };
    for (const Case& c : {
             Case{"printed", true, 0, 0, 0, 3, 0, {"image", "setup", "transfer", "print"}},
             Case{"failed sharpening still prints", true, 0, -1, 0, 3, 0, {"image", "setup", "transfer", "print"}},
             Case{"refused setup", false, 0, 0, 0, 3, -5, {"image", "setup"}},
             Case{"failed band", true, -200, 0, 0, 3, -5, {"image", "setup", "transfer"}},
             Case{"refused print command", true, 0, 0, -1, 3, -5, {"image", "setup", "transfer", "print"}},
             Case{"no rows", true, 0, 0, 0, 0, 0, {"image", "setup", "transfer", "print"}},
         }) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh driver, because recorded calls and log lines would otherwise
        // carry over from the case before.
        Rig<StagePrinter> rig("Stage");
        rig.driver->setupAnswer = c.setup;
        rig.driver->transferAnswer = c.transfer;
        rig.driver->imageAnswer = c.image;
        rig.driver->printAnswer = c.print;
        tPrintInfoStruct header = Header(5, c.height);
        // A page without rows would have no bytes to point at, so the buffer keeps at least one
        // row while the header still says 0.
        Bytes page = ConstantPage(5, std::max(c.height, 1));
        EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), c.result);
        EXPECT_EQ(rig.driver->calls, c.calls);
        if (c.transfer != 0) {
            // The single band failed, so no row counts as transferred.
            EXPECT_TRUE(rig.logged("Transferred 0 Lines"));
        }
        if (!c.setup) {
            EXPECT_EQ(fAlerts.presenter().count(), 1u) << "the cancel alert";
        }
        // More than two calls means that the transfer stage was reached. A page of 0 rows still
        // sends one band, with a row count of 0.
        if (c.calls.size() > 2) {
            EXPECT_EQ(rig.driver->bandRows, std::vector<short>{short(c.height)}) << "the page goes in one band";
        }
    }
}

// A driver that overrides no stage must not reach the printer: the job ends in -5 with nothing
// written. A null header is refused with its own code, -1.
TEST_F(JobPath, TheDefaultStagesFailTheJobWithoutSendingAnything) {
    Rig<GenericUSBPrinter> rig("Plain");
    tPrintInfoStruct header = Header(4, 2);
    Bytes page = ConstantPage(4, 2);
    EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), -5);
    EXPECT_TRUE(rig.unit->written().empty());
    EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), nullptr), -1);
    short orientation = 0;
    tPrintInfoStruct wide = Header(6, 2), tall = Header(2, 6);
    // The return value is 0 for both shapes; the answer comes back through the first argument: 1
    // for a page wider than tall, 2 for one taller than wide.
    EXPECT_EQ(rig.driver->CheckIfValidImageOrientation(orientation, &wide), 0);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(rig.driver->CheckIfValidImageOrientation(orientation, &tall), 0);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(rig.driver->GetPrinterInfo(), "not really a printer driver");
}

TEST_F(JobPath, TransfersClearTheStallAndReportIt) {
    // The setting bounds the read further down, for which no reply is queued at first.
    setDefault("deviceTimeOut", 1);
    Rig<GenericUSBPrinter> rig("Plain");
    unsigned char data[3] = {1, 2, 3};
    // The stall hits just the next write. That write fails with -102, and the same data can be
    // sent again without the caller resetting anything.
    rig.unit->stallNextWrite();
    EXPECT_EQ(rig.driver->SendOutputData(data, 3), -102);
    EXPECT_EQ(rig.driver->SendOutputData(data, 3), 0) << "the stall was cleared";
    // The bytes arrived once, so the stalled attempt delivered none of them.
    EXPECT_EQ(rig.unit->written(), B({1, 2, 3}));
    unsigned char buffer[8] = {};
    // The length goes in as the room in the buffer and comes out as the bytes received. A failed
    // read leaves it at 8, so it can be used for the next call; the two-byte reply sets it to 2,
    // and a short reply is no error.
    unsigned long length = sizeof buffer;
    EXPECT_EQ(rig.driver->GetInputData(buffer, length), -102) << "nothing to read within the time-out";
    EXPECT_EQ(length, 8u);
    rig.unit->queueReply({7, 8});
    EXPECT_EQ(rig.driver->GetInputData(buffer, length), 0);
    EXPECT_EQ(length, 2u);
    EXPECT_TRUE(rig.logged("Error Found in GenericUSBPrinter::GetInputData"));
    // Without a device both directions return -1, distinct from the -102 of a transfer that was
    // tried and failed.
    GenericUSBPrinter none("No device", nullptr);
    EXPECT_EQ(none.SendOutputData(data, 3), -1);
    EXPECT_EQ(none.GetInputData(buffer, length), -1);
}

TEST_F(JobPath, TheGreyTestPicture) {
    Rig<GenericUSBPrinter> rig("Plain");
    unsigned char* buffer = nullptr;
    rig.driver->CreateTestUSBImage(buffer, 2, 200, 2);
    ASSERT_NE(buffer, nullptr);
    std::vector<int> levels;
    // A row is 2 pixels of 3 bytes, so row * 6 picks the first byte of each row.
    for (int row = 0; row < 200; ++row)
        levels.push_back(buffer[row * 6]);
    // The level falls by one per row, from 127 in row 0 to 64 in row 63. Row 64 then jumps to 255
    // and the fall starts over from there.
    EXPECT_EQ(levels[0], 127);
    EXPECT_EQ(levels[63], 64);
    EXPECT_EQ(levels[64], 255);
    EXPECT_EQ(levels[65], 254);
    // The last byte of row 0 equals the first: a row has one level in all pixels and colours.
    EXPECT_EQ(buffer[5], 127);
    // The picture is allocated with new[] and belongs to the caller. It must be freed here,
    // because the next call puts a new pointer into the same variable.
    delete[] buffer;
    rig.driver->CreateTestUSBImage(buffer, 2, 3, 8); // planes
    ASSERT_NE(buffer, nullptr);
    // In planes, each colour takes 2 x 3 = 6 bytes and begins again at 127, so the same six bytes
    // appear three times.
    EXPECT_EQ(Bytes(buffer, buffer + 18),
              B({127, 127, 126, 126, 125, 125, 127, 127, 126, 126, 125, 125, 127, 127, 126, 126, 125, 125}));
    delete[] buffer;
}

namespace fs = std::filesystem;

// The test picture comes from the Desktop of a home folder of the test's own.
class TestPicture : public JobPath {
protected:
    void SetUp() override {
        // The base fixture is set up before fRoot is used for the home folder.
        JobPath::SetUp();
        fHome.emplace("HOME", (fRoot / "home").c_str());
        fs::create_directories(desktop());
        // Saving is switched on for these tests; the one about the missing setting turns it off
        // again.
        setDefault("savePrintDataDumps", true);
    }
    fs::path desktop() const { return fRoot / "home" / "Desktop"; }
    // Dumps go to the print center's own folder, never to the Desktop.
    fs::path saved() const { return applicationFolder() / "FilteredOutput2.jpg"; }

    // A picture `width` wide whose left half is red and right half blue.
    void writePicture(const char* name, int width, int height) {
        // Everything starts at 255 and the loops write three of the four bytes, so the fourth,
        // alpha, stays opaque.
        std::vector<UInt8> rgba(std::size_t(width) * height * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                UInt8* p = &rgba[(std::size_t(y) * width + x) * 4];
                p[0] = x < width / 2 ? 255 : 0;
                p[1] = 0;
                p[2] = x < width / 2 ? 0 : 255;
            }
        // JPEG loses detail even at quality 100, which is why the tests compare colours with a
        // tolerance of 12.
        writeFile(name, imaging::EncodeJPEG(rgba.data(), width, height, long(width) * 4, 100));
    }
    void writeFile(const char* name, const std::vector<UInt8>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when a driver opens it.
        std::ofstream(desktop() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Optional, because its value is known only in SetUp. The override ends with the fixture, so
    // later tests don't inherit this home folder.
    std::optional<ScopedEnv> fHome;
    // These two variables could otherwise lead the lookup of folders away from the test's own
    // home.
    ScopedEnv fConfig{"XDG_CONFIG_HOME", nullptr};
    ScopedEnv fDesktop{"XDG_DESKTOP_DIR", nullptr};
};

TEST_F(TestPicture, APictureOfTheOtherOrientationIsTurnedCopiedAndSaved) {
    writePicture("wide.jpg", 32, 16);
    Rig<GenericUSBPrinter> rig("Plain");
    rig.driver->SetTestImageFileName("wide.jpg");
    unsigned char* buffer = nullptr;
    ASSERT_EQ(rig.driver->OpenTestUSBImage(buffer, 16, 32, 2), 0); // a tall page wants a tall picture
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(rig.logged("myCIImage is good"));
    EXPECT_TRUE(rig.logged("NEED TO ROTATE IMAGE!!!"));
    // A quarter turn counter-clockwise: the right (blue) half is on top, the left (red) half below.
    const auto pixel = [&](int x, int y) {
        const unsigned char* p = buffer + (std::size_t(y) * 16 + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // After the turn the picture is 16x32 with the colour border at row 16. The sampled rows 2, 5,
    // 26 and 29 lie well away from it, where compression blurs the colours least.
    for (const auto& [x, y, red] : {std::tuple{1, 2, false}, {14, 5, false}, {1, 29, true}, {14, 26, true}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const std::vector<int> p = pixel(x, y);
        EXPECT_NEAR(p[0], red ? 255 : 0, 12);
        EXPECT_NEAR(p[1], 0, 12);
        EXPECT_NEAR(p[2], red ? 0 : 255, 12);
    }
    delete[] buffer;
    EXPECT_TRUE(rig.logged("Success in writeToFile!!!!"));
    imaging::RGBAPicture written;
    ASSERT_EQ(imaging::ReadJPEGFile(saved(), 1000, written), imaging::PictureRead::read);
    EXPECT_EQ(written.width, 16);
    EXPECT_EQ(written.height, 32);
    // The first saved pixel is blue, as in the buffer, so the file holds the turned picture and
    // not the source.
    EXPECT_NEAR(written.pixels[0], 0, 12);
    EXPECT_NEAR(written.pixels[2], 255, 12);
}

TEST_F(TestPicture, WithoutTheDumpSettingNothingIsSaved) {
    setDefault("savePrintDataDumps", false);
    writePicture("wide.jpg", 32, 16);
    Rig<GenericUSBPrinter> rig("Plain");
    rig.driver->SetTestImageFileName("wide.jpg");
    unsigned char* buffer = nullptr;
    ASSERT_EQ(rig.driver->OpenTestUSBImage(buffer, 16, 32, 2), 0);
    delete[] buffer;
    EXPECT_FALSE(fs::exists(saved()));
    // The Desktop is checked too, so a dump written to the wrong folder would also be noticed.
    EXPECT_FALSE(fs::exists(desktop() / "FilteredOutput2.jpg"));
}

TEST_F(TestPicture, APictureOfTheWantedOrientationIsCopiedAsItIs) {
    writePicture("tall.jpg", 16, 24);
    Rig<GenericUSBPrinter> rig("Plain");
    rig.driver->SetTestImageFileName("tall.jpg");
    unsigned char* buffer = nullptr;
    ASSERT_EQ(rig.driver->OpenTestUSBImage(buffer, 20, 30, 2), 0); // the buffer is bigger than the picture
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(rig.logged("NEED TO ROTATE IMAGE!!!"));
    EXPECT_NEAR(buffer[3 * 2], 255, 12);      // row 0, x 2: red
    EXPECT_NEAR(buffer[3 * 13 + 2], 255, 12); // row 0, x 13: blue
    // The picture's rows are packed at its own width of 16, not at the buffer's 20, so it ends at
    // byte 16 x 24 x 3 = 1152. A pattern row is 60 bytes long, which puts that byte in row 19 with
    // level 108.
    EXPECT_EQ(buffer[16 * 24 * 3], 127 - 19); // past the picture the grey pattern stays (row 19 of 20)
    delete[] buffer;
    EXPECT_TRUE(fs::exists(saved()));
}

// An unusable file is no failure: the call returns 0 with a full grey buffer that the caller must
// free, and just the log tells that the picture wasn't used.
TEST_F(TestPicture, AMissingOrDamagedFileGivesTheGreyPatternAndSavesNothing) {
    writePicture("cut.jpg", 32, 32);
    std::vector<UInt8> whole;
    {
        std::ifstream in(desktop() / "cut.jpg", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Half a file still begins like a proper JPEG. The picture must be refused as a whole, with no
    // decoded part of it left in the buffer.
    writeFile("cut.jpg", std::vector<UInt8>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    writeFile("noise.jpg", std::vector<UInt8>(300, 0x5A));
    writeFile("empty.jpg", {});
    for (const char* name : {"missing.jpg", "cut.jpg", "noise.jpg", "empty.jpg", ""}) { // "": the Desktop itself
        SCOPED_TRACE(name);
        Rig<GenericUSBPrinter> rig("Plain");
        rig.driver->SetTestImageFileName(name);
        unsigned char* buffer = nullptr;
        ASSERT_EQ(rig.driver->OpenTestUSBImage(buffer, 8, 4, 2), 0);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::vector<int>(buffer, buffer + 3), (std::vector<int>{127, 127, 127}));
        // Byte 72 starts row 3 of the 8-pixel-wide pattern: 127 - 3 = 124.
        EXPECT_EQ(buffer[8 * 3 * 3], 124);
        delete[] buffer;
        EXPECT_TRUE(rig.logged("Unable to Open the source sample image file:  [" + (desktop() / name).string() + "]"));
        EXPECT_TRUE(rig.logged("===> Creating Default GrayScale Sample Image..."));
        EXPECT_FALSE(fs::exists(saved()));
    }
}

TEST_F(TestPicture, APictureLargerThanTheBufferFails) {
    writePicture("big.jpg", 40, 30);
    Rig<GenericUSBPrinter> rig("Plain");
    rig.driver->SetTestImageFileName("big.jpg");
    unsigned char* buffer = nullptr;
    EXPECT_EQ(rig.driver->OpenTestUSBImage(buffer, 30, 39, 2), -1); // one row too few, whichever way it is turned
    // On failure the pointer stays null, so the caller has nothing to free.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_TRUE(rig.logged("Source Sample File is LARGER than allocated buffer!!!"));
    EXPECT_FALSE(fs::exists(saved()));
}

TEST_F(TestPicture, SavingIntoAMissingFolderIsOnlyReported) {
    pctest::RecordingOwner owner;
    auto bitmap = std::make_shared<NSBitmapImageRep>();
    bitmap->width = 2;
    bitmap->height = 2;
    // Two by two pixels of four bytes each need 16 bytes.
    bitmap->pixels.assign(16, 200);
    Image image(bitmap);
    // Saving reports through the owner's messages and doesn't throw, so a failed dump can't end
    // the job around it. The two messages differ: this one means the file couldn't be written, the
    // one for the empty image that there was nothing to write.
    SaveAsJPEG(&owner, image, desktop() / "nowhere" / "out.jpg");
    EXPECT_TRUE(owner.hasError("Unable to writeToFile!!!!\r"));
    Image empty;
    SaveAsJPEG(&owner, empty, saved());
    EXPECT_TRUE(owner.hasError("Unable to create outputData!!!!\r"));
    EXPECT_FALSE(fs::exists(saved()));
}

} // namespace
