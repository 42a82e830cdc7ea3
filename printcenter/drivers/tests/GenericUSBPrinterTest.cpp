// The common USB job path: the order of its stages, what a failure at each does to the job, the checked bulk
// transfers, and the grey test picture.
#include "printcenter/drivers/GenericUSBPrinter.h"

#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

namespace {

using namespace usbrig;

// A driver whose stages record their calls and answer as told.
class StagePrinter : public GenericUSBPrinter {
public:
    using GenericUSBPrinter::GenericUSBPrinter;

    bool setupAnswer = true;
    short transferAnswer = 0, imageAnswer = 0, printAnswer = 0;
    std::vector<std::string> calls;
    std::vector<short> bandRows;

    short MatchPrinterDevice() override { return SetPrinterType(99); }
    bool CheckIfPrinterFreeAndReady() override { return true; }
    short ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) override {
        calls.push_back("image");
        return imageAnswer;
    }
    bool SetupDataTransfer(onePlaneStruct* plane) override {
        calls.push_back("setup");
        EXPECT_EQ(plane->dataOffset, 0);
        return setupAnswer;
    }
    short TransferDataInOneShot(onePlaneStruct* plane) override {
        calls.push_back("transfer");
        bandRows.push_back(plane->lineCount);
        EXPECT_EQ(plane->chunkSize, 0x3E400);
        EXPECT_EQ(plane->byteCount, long(plane->lineCount) * plane->pixelsPerLine * 3);
        return transferAnswer;
    }
    short IssuePrintCommand() override {
        calls.push_back("print");
        return printAnswer;
    }
};

class JobPath : public pctest::PrintCenterWorld {
protected:
    ScopedVirtualClock fClock;
};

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
        Rig<StagePrinter> rig("Stage");
        rig.driver->setupAnswer = c.setup;
        rig.driver->transferAnswer = c.transfer;
        rig.driver->imageAnswer = c.image;
        rig.driver->printAnswer = c.print;
        tPrintInfoStruct header = Header(5, c.height);
        Bytes page = ConstantPage(5, std::max(c.height, 1));
        EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), c.result);
        EXPECT_EQ(rig.driver->calls, c.calls);
        if (c.transfer != 0) {
            EXPECT_TRUE(rig.logged("Transferred 0 Lines"));
        }
        if (!c.setup) {
            EXPECT_EQ(fAlerts.presenter().count(), 1u) << "the cancel alert";
        }
        if (c.calls.size() > 2) {
            EXPECT_EQ(rig.driver->bandRows, std::vector<short>{short(c.height)}) << "the page goes in one band";
        }
    }
}

TEST_F(JobPath, TheDefaultStagesFailTheJobWithoutSendingAnything) {
    Rig<GenericUSBPrinter> rig("Plain");
    tPrintInfoStruct header = Header(4, 2);
    Bytes page = ConstantPage(4, 2);
    EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), -5);
    EXPECT_TRUE(rig.unit->written().empty());
    EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), nullptr), -1);
    short orientation = 0;
    tPrintInfoStruct wide = Header(6, 2), tall = Header(2, 6);
    EXPECT_EQ(rig.driver->CheckIfValidImageOrientation(orientation, &wide), 0);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(rig.driver->CheckIfValidImageOrientation(orientation, &tall), 0);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(rig.driver->GetPrinterInfo(), "not really a printer driver");
}

TEST_F(JobPath, TransfersClearTheStallAndReportIt) {
    setDefault("deviceTimeOut", 1);
    Rig<GenericUSBPrinter> rig("Plain");
    unsigned char data[3] = {1, 2, 3};
    rig.unit->stallNextWrite();
    EXPECT_EQ(rig.driver->SendOutputData(data, 3), -102);
    EXPECT_EQ(rig.driver->SendOutputData(data, 3), 0) << "the stall was cleared";
    EXPECT_EQ(rig.unit->written(), B({1, 2, 3}));
    unsigned char buffer[8] = {};
    unsigned long length = sizeof buffer;
    EXPECT_EQ(rig.driver->GetInputData(buffer, length), -102) << "nothing to read within the time-out";
    EXPECT_EQ(length, 8u);
    rig.unit->queueReply({7, 8});
    EXPECT_EQ(rig.driver->GetInputData(buffer, length), 0);
    EXPECT_EQ(length, 2u);
    EXPECT_TRUE(rig.logged("Error Found in GenericUSBPrinter::GetInputData"));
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
    for (int row = 0; row < 200; ++row)
        levels.push_back(buffer[row * 6]);
    EXPECT_EQ(levels[0], 127);
    EXPECT_EQ(levels[63], 64);
    EXPECT_EQ(levels[64], 255);
    EXPECT_EQ(levels[65], 254);
    EXPECT_EQ(buffer[5], 127);
    delete[] buffer;
    rig.driver->CreateTestUSBImage(buffer, 2, 3, 8); // planes
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer, buffer + 18),
              B({127, 127, 126, 126, 125, 125, 127, 127, 126, 126, 125, 125, 127, 127, 126, 126, 125, 125}));
    delete[] buffer;
    rig.driver->SetTestImageFileName("missing.jpg");
    EXPECT_EQ(rig.driver->OpenTestUSBImage(buffer, 4, 3, 2), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], 127);
    delete[] buffer;
}

} // namespace
