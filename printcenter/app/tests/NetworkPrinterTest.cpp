// The network printer end to end: the launch search finds the fake minilab at the configured loopback address,
// its queue prints jobs dropped into the inbox, and each of the minilab's faults ends the job in "Jobs Not
// Printed" within the time-out. Also the search's settings rules and its log lines.
#include "printcenter/app/GenericTCPIP_Device.h"
#include "printcenter/app/MyApplicationDelegate.h"

#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/noritsu/NoritsuQSS_Printer.h"
#include "printcenter/testsupport/FakeMinilab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

namespace fs = std::filesystem;
using pctest::FakeMinilab;
using pctest::Names;
using pctest::WaitFor;

void Set(const std::string& key, const cocoa::PlistValue& value) {
    cocoa::NSUserDefaults::standardUserDefaults().setObject(value, key);
}

class NetworkPrinterTest : public pctest::AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1); // keep printed jobs in "Jobs Printed"
        setDefault("deviceTimeOut", 2);
        setDefault("networkPrinter", true);
        setDefault("networkPrinterAddress", "127.0.0.1");
        setDefault("networkPrinterPort", fLab.port());
        fDelegate = std::make_unique<MyApplicationDelegate>(nullptr);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
    }
    void TearDown() override {
        fDelegate.reset();
        AppWorld::TearDown();
    }

    MyApplicationDelegate& delegate() { return *fDelegate; }

    // The search on its own thread, as at launch; true when it has ended.
    bool scan() {
        std::atomic<bool> done{false};
        cocoa::DetachNewThread([&done] {
            GenericTCPIP_Device::ScanForDevices();
            done = true;
        });
        return WaitFor([&] { return done.load(); }, 60);
    }

    // A small minilab job: a 1800 x 1200 page at 300 dpi on 6-inch paper (media type 4, surface 2), its image
    // the given bytes as a JPEG file would be.
    void drop(const std::string& name, const std::string& image, SInt16 resolution = 300) {
        tPrintInfoStruct header{};
        header.version = kPrintInfoVersion;
        header.width = 1800;
        header.height = 1200;
        header.resolution = resolution;
        header.printerIndex = 30;
        header.printQuantity = 1;
        header.dataType = kDataTypeJPEG;
        header.dataSize = UInt32(image.size());
        header.media.mediaType = 4;
        header.media.finish = 2;
        std::strncpy(header.jobName, name.c_str(), sizeof header.jobName - 1);
        std::string bytes(kPrinterDataImageOffset, '\0');
        WritePrinterDataFileStart(header, reinterpret_cast<UInt8*>(bytes.data()));
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, bytes + image);
    }
    void pass() {
        ASSERT_TRUE(WaitFor([&] { return !delegate().isRunningWaitThread(); }));
        cocoa::SleepForTimeInterval(0.5);
        delegate().doIdle();
    }
    // Passes until the job is in the folder (or the real seconds have passed).
    bool passUntilIn(const char* folder, const std::string& name, double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const auto names = Names(jobFolder(folder));
            if (std::find(names.begin(), names.end(), name) != names.end())
                return true;
            pass();
        }
        return false;
    }

    FakeMinilab fLab;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(NetworkPrinterTest, TheSearchFindsTheMinilabAndItsQueuePrintsJobs) {
    ASSERT_TRUE(scan());
    ASSERT_TRUE(WaitFor([&] { return delegate().getPrinterQueueList().size() == 1; }));
    const auto& queue = delegate().getPrinterQueueList().front();
    EXPECT_EQ(queue->getPrinterID(), 70);
    EXPECT_EQ(queue->getPrinterDisplayName(), "QSS-3301 @ 127.0.0.1");
    EXPECT_NE(delegate().getErrorLog().find("Noritsu @ 127.0.0.1\r"), std::string::npos);

    const auto start = std::chrono::steady_clock::now();
    std::string first(200000, 'a'), second(150000, 'b');
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = char(i * 31);
    drop("first", first);
    drop("second", second);
    EXPECT_TRUE(passUntilIn("Jobs Printed", "first"));
    EXPECT_TRUE(passUntilIn("Jobs Printed", "second"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(fLab.image(), first + second);
    EXPECT_TRUE(WaitFor([&] { return fLab.spooledOrders() == 2; }));
    std::printf("[ figures  ] 2 jobs, %zu image bytes, %zu bytes to and %zu from the minilab, %.2f s real\n",
                first.size() + second.size(), fLab.peer().bytesReceived(), fLab.peer().bytesSent(), seconds);
}

TEST_F(NetworkPrinterTest, FaultsEndTheJobAsNotPrintedWithinTheTimeOut) {
    struct Case {
        const char* name;
        FakeMinilab::Fault fault;
        std::uint32_t ack;
    };
    const Case cases[] = {
        {"refused", FakeMinilab::Fault::None, 5},
        {"silent", FakeMinilab::Fault::SilentAfterReady, 0},
        {"cut", FakeMinilab::Fault::CutDuringImage, 0},
    };
    ASSERT_TRUE(scan());
    ASSERT_TRUE(WaitFor([&] { return delegate().getPrinterQueueList().size() == 1; }));
    for (const Case& c : cases) {
        fLab.setAckCode(c.ack);
        drop(c.name, std::string(100000, 'x'));
        fLab.setFault(c.fault);
        EXPECT_TRUE(passUntilIn("Jobs Not Printed", c.name, 90)) << c.name;
        EXPECT_TRUE(Names(jobFolder("Jobs Printed")).empty()) << c.name;
        EXPECT_EQ(fLab.spooledOrders(), 0) << c.name;
        fLab.setFault(FakeMinilab::Fault::None);
    }
}

TEST_F(NetworkPrinterTest, AJobWithoutAResolutionIsNotValid) {
    ASSERT_TRUE(scan());
    drop("nodpi", std::string(1000, 'r'), 0);
    EXPECT_TRUE(passUntilIn("Jobs Not Valid", "nodpi"));
    EXPECT_TRUE(fLab.image().empty());
}

TEST_F(NetworkPrinterTest, TheSettingsDecideWhetherAndWhereToSearch) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> lines; // in the general log, in order
        bool found;
    };
    const int port = fLab.port();
    int closedPort = 0;
    {
        FakeMinilab gone;
        closedPort = gone.port();
    }
    const Case cases[] = {
        {"off", []() { Set("networkPrinter", false); }, {}, false},
        {"no address",
         []() { cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey("networkPrinterAddress"); },
         {"GenericTCPIP_Device::ScanForDevices\r", "network printer specified\r",
          "NSString* networkPrinterAddress is NILL\r", "Did NOT Scan for Network Printer!!!\r"},
         false},
        {"empty address",
         []() { Set("networkPrinterAddress", ""); },
         {"NSString* networkPrinterAddress has zero length\r", "Did NOT Scan for Network Printer!!!\r"},
         false},
        {"port 0 is 5001",
         []() {
             Set("networkPrinterPort", 0);
             Set("deviceTimeOut", 1);
         },
         {"Looking for NORITSU Printer AT:\r  IP: 127.0.0.1\rPort: 5001\rLooking....\r"},
         false},
        {"nobody there",
         [closedPort]() { Set("networkPrinterPort", closedPort); },
         {"FAILED To Find Printer At:\r  IP: 127.0.0.1\rPort: " + std::to_string(closedPort) + "\r"},
         false},
        {"found", [port]() { Set("networkPrinterPort", port); }, {"Noritsu @ 127.0.0.1\r"}, true},
    };
    for (const Case& c : cases) {
        setDefault("networkPrinter", true);
        setDefault("networkPrinterAddress", "127.0.0.1");
        c.set();
        const std::size_t before = delegate().getErrorLog().size();
        const std::size_t queues = delegate().getPrinterQueueList().size();
        ASSERT_TRUE(scan()) << c.name;
        const std::string log = delegate().getErrorLog().substr(before);
        if (c.lines.empty()) {
            EXPECT_EQ(log, "") << c.name;
        }
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << line;
            if (at == std::string::npos)
                break;
        }
        EXPECT_EQ(delegate().getPrinterQueueList().size(), queues + (c.found ? 1 : 0)) << c.name;
    }
}

// A minilab that takes the connection and never answers holds no part of the main thread beyond half a second: not
// when its queue is made (the model query), not on any dispatch pass while a job waits for it; and quitting does
// not wait for it. The device time-out is long, so any wait for the device shows.
TEST_F(NetworkPrinterTest, ASilentMinilabNeverHoldsTheMainThread) {
    setDefault("deviceTimeOut", 15);
    fLab.setFault(FakeMinilab::Fault::Silent);
    auto printer = std::make_unique<NoritsuQSS_Printer>("127.0.0.1", fLab.port());
    ASSERT_TRUE(printer->GetDevice() != nullptr && printer->GetDevice()->IsOpen());
    printer->Init();
    const auto held = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double attach = held([&] { delegate().printerAdded(std::move(printer)); });
    drop("waiting", std::string(1000, 'w'));
    double longestPass = 0;
    int passes = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (passes < 3 || std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(WaitFor([&] { return !delegate().isRunningWaitThread(); }, 60));
        cocoa::SleepForTimeInterval(0.5);
        longestPass = std::max(longestPass, held([&] { delegate().doIdle(); }));
        ++passes;
    }
    const std::vector<std::string> spooled = Names(jobFolder("Jobs In Spool"));
    EXPECT_NE(std::find(spooled.begin(), spooled.end(), "waiting"), spooled.end()) << "the job waits for its printer";
    const double quit = held([&] { delegate().applicationWillTerminate(); });
    std::printf("[ figures  ] silent minilab, 15 s time-out: attach %.3f s, longest of %d passes %.3f s, quit %.3f s\n",
                attach, passes, longestPass, quit);
    // The model query's half second and the queue's start; the margins are for a loaded machine, the device's
    // 15 s would show.
    EXPECT_LE(attach, 2.5);
    EXPECT_LE(longestPass, 2.0);
    EXPECT_LE(quit, 2.0);
}

} // namespace
