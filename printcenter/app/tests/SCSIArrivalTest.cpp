// SCSI printers in the running print center: a Kodak on the bus at start is walked by the printer list, gets its
// driver and queue and prints a job into "Jobs Printed"; a job the printer does not take whole ends in "Jobs Not
// Printed"; a unit that arrives later gets a queue and loses it when it goes; a unit no driver serves is left out.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"
#include "printcenter/drivers/kodak/tests/KodakPrinterModel.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace kodaktest;
using pctest::WaitFor;

class SCSIArrivalTest : public pctest::AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1); // keep printed jobs in "Jobs Printed"
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
        SCSIDeviceList::DisposeDeviceList(); // a list an earlier test made without a bus
        SCSIDeviceList::SetBus(fBus);
    }
    void TearDown() override {
        SCSIDeviceList::SetListener({});
        fDelegate.reset();
        fList.reset();
        SCSIDeviceList::DisposeDeviceList();
        SCSIDeviceList::SetBus(nullptr);
        AppWorld::TearDown();
    }

    // The printer list as the program makes it: it walks the units present, then takes later ones.
    void startList() {
        fList = std::make_unique<PrinterList>();
        SCSIDeviceList::SetListener({[this](SCSIDevice* d) { return fList->DeviceAdded(d); },
                                     [this](AbstractDevice* d) { fList->DeviceRemoved(d); }});
    }

    std::shared_ptr<SimulatedSCSITarget> plugIn(const std::string& product, std::shared_ptr<KodakModel> model) {
        auto target = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"KODAK", product, "1.0", 3});
        std::weak_ptr<KodakModel> weak = model;
        target->setResponder([weak](const Command& c) {
            if (auto m = weak.lock())
                return m->answer(c);
            return Reply::Good();
        });
        fBus->plugIn(target);
        return target;
    }
    void drop(const std::string& name) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = 6; // the DS 8650's kind
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name, spec);
    }
    bool passUntil(const std::function<bool()>& done) {
        return WaitFor(
            [&] {
                if (!fDelegate->isRunningWaitThread())
                    fDelegate->doIdle();
                return done();
            },
            60);
    }
    bool has(const char* folder, const std::string& name) const { return fs::exists(jobFolder(folder) / name); }

    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    std::unique_ptr<PrinterList> fList;
    std::shared_ptr<SimulatedSCSIBus> fBus = std::make_shared<SimulatedSCSIBus>();
};

TEST_F(SCSIArrivalTest, AKodakPresentAtStartPrintsAJob) {
    auto model = std::make_shared<KodakModel>();
    plugIn("DS 8650", model);
    startList();
    ASSERT_EQ(fList->Printers().size(), 1u);
    AbstractPrinter* printer = fList->Printers()[0];
    EXPECT_NE(dynamic_cast<KodakScsiPrinter*>(printer), nullptr);
    EXPECT_EQ(printer->fDisplayName, "DS 8650");
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 11);
    drop("kodak");
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "kodak"); }));
    EXPECT_EQ(model->ends, 1);
    // The job's interleaved page went out as three planes of 8 bytes after the header.
    int planes = 0;
    for (const Bytes& block : model->blocks)
        if (block.size() == 16 && block[2] == 0x00)
            ++planes;
    EXPECT_EQ(planes, 3);
}

TEST_F(SCSIArrivalTest, AJobThePrinterDoesNotTakeWholeIsNotPrinted) {
    auto model = std::make_shared<KodakModel>();
    model->override = [](const Command& c) -> std::optional<Reply> {
        if (c.cdb[0] == 0x0A && c.written.size() == 16 && c.written[2] == 0x00) {
            Reply r = Reply::Good();
            r.accept = 3;
            return r;
        }
        return std::nullopt;
    };
    plugIn("DS 8650", model);
    startList();
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("cut");
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "cut"); }));
    EXPECT_FALSE(has("Jobs Printed", "cut"));
    EXPECT_EQ(model->cancels, 1);
}

TEST_F(SCSIArrivalTest, ALaterUnitGetsAQueueAndLosesItWhenItGoes) {
    startList();
    EXPECT_TRUE(fList->Printers().empty());
    auto model = std::make_shared<KodakModel>();
    auto target = plugIn("XLS 8600", model);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 10);
    fBus->pullOut(target);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
    EXPECT_TRUE(fList->Printers().empty());
}

TEST_F(SCSIArrivalTest, AUnitNoDriverServesIsLeftOut) {
    auto model = std::make_shared<KodakModel>();
    plugIn("SCANMASTER", model);
    startList();
    EXPECT_TRUE(fList->Printers().empty());
    EXPECT_TRUE(SCSIDeviceList::GetDeviceList()->Devices().empty()) << "its device was freed";
}

} // namespace
