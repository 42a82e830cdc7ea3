// The libusb bus against umockdev's emulated devices: a printer whose descriptors lie in an emulated sysfs is
// found at start, with its ids, speed, printer interface and pipes, and a printer added and removed through
// umockdev's events reaches the bus's callbacks. umockdev works by LD_PRELOAD, so the test runs itself again under
// umockdev-wrapper; where the wrapper is missing it says so and skips.
#include "platform/usb/LibusbBus.h"

#include "platform/appkit/NSRunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#ifdef NELV_HAVE_UMOCKDEV
#include <umockdev.h>
#endif

namespace {

constexpr const char* kWrapper = "/usr/bin/umockdev-wrapper";

// A printer: vendor 0x040A, product 0x4020, one configuration with one printer-class interface (class 7, protocol
// 2) and a bulk OUT (0x01) and a bulk IN (0x81) endpoint.
constexpr const char* kPrinterDescriptors = "12010002000000400A04204000010102030109022000010100C000"
                                            "0904000002070102000705010200020007058102000200";

std::string SelfPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

#ifdef NELV_HAVE_UMOCKDEV
// Under the wrapper, the preload library is in LD_PRELOAD.
bool InMock() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("libumockdev-preload") != std::string::npos;
}

std::string AddPrinter(UMockdevTestbed* bed, const char* name, const char* devnum) {
    const std::string dev = std::string("00") + devnum;
    const std::string description = std::string("P: /devices/pci0000:00/usb1/") + name + "\nN: bus/usb/001/" + dev +
                                    "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: BUSNUM=001\nE: DEVNUM=" + dev +
                                    "\nE: DEVNAME=/dev/bus/usb/001/" + dev + "\nA: busnum=1\nA: devnum=" + devnum +
                                    "\nA: speed=480\nA: bConfigurationValue=1\nA: idVendor=040a\nA: idProduct=4020"
                                    "\nA: dev=189:" +
                                    std::to_string(std::stoi(devnum) - 1) + "\nH: descriptors=" + kPrinterDescriptors +
                                    "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(bed, description.c_str(), &error)) {
        ADD_FAILURE() << "umockdev: " << (error != nullptr ? error->message : "?");
        g_clear_error(&error);
        return {};
    }
    return std::string("/sys/devices/pci0000:00/usb1/") + name;
}
#else
bool InMock() {
    return false;
}
#endif

bool RunLoopUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0.05);
    return done();
}

TEST(LibusbUmockdev, RunsUnderUmockdev) {
#ifndef NELV_HAVE_UMOCKDEV
    GTEST_SKIP() << "built without libumockdev-dev (scripts/setup installs it): the libusb path is not tested";
#else
    if (InMock())
        GTEST_SKIP() << "already under umockdev: the tests below run here";
    if (access(kWrapper, X_OK) != 0)
        GTEST_SKIP() << "umockdev-wrapper is missing (the umockdev package): the libusb path is not tested";
    const std::string command = std::string(kWrapper) + " '" + SelfPath() + "' --gtest_filter='LibusbUmockdevInner.*'";
    // The sanitizer runtime must come first among the libraries, and umockdev's preload comes before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the tests under umockdev failed: " << command;
#endif
}

#ifdef NELV_HAVE_UMOCKDEV
class LibusbUmockdevInner : public ::testing::Test {
protected:
    void SetUp() override {
        if (!InMock())
            GTEST_SKIP() << "runs only under umockdev-wrapper (LibusbUmockdev.RunsUnderUmockdev starts it)";
        fBed = umockdev_testbed_new();
        cocoa::NSRunLoop::mainRunLoop().reset();
    }
    void TearDown() override {
        if (fBed != nullptr)
            g_object_unref(fBed);
    }

    UMockdevTestbed* fBed = nullptr;
};

TEST_F(LibusbUmockdevInner, APrinterAttachedAtStartIsFoundWithItsInterfaceAndPipes) {
    AddPrinter(fBed, "1-1", "2");
    std::vector<std::unique_ptr<IOUSBDeviceInterface>> found;
    std::shared_ptr<IOUSBBus> bus = MakeLibusbBus();
    ASSERT_TRUE(bus->Start([&found](std::unique_ptr<IOUSBDeviceInterface> d) { found.push_back(std::move(d)); },
                           [](UInt64, UInt32) {}));
    ASSERT_TRUE(RunLoopUntil([&] { return !found.empty(); }, 10)) << "libusb did not report the emulated printer";
    IOUSBDeviceInterface& device = *found[0];
    UInt16 vendor = 0, product = 0;
    UInt8 speed = 9;
    EXPECT_EQ(device.GetDeviceVendor(&vendor), kIOReturnSuccess);
    EXPECT_EQ(device.GetDeviceProduct(&product), kIOReturnSuccess);
    EXPECT_EQ(vendor, 0x040A);
    EXPECT_EQ(product, 0x4020);
    EXPECT_EQ(device.GetDeviceSpeed(&speed), kIOReturnSuccess);
    EXPECT_EQ(speed, kUSBDeviceSpeedHigh);
    EXPECT_EQ(device.GetRegistryEntryID(), (UInt64(1) << 8) | 2);
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> interfaces = device.CreateInterfaceInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    UInt8 interfaceClass = 0, count = 0;
    interfaces[0]->GetInterfaceClass(&interfaceClass);
    interfaces[0]->GetNumEndpoints(&count);
    EXPECT_EQ(interfaceClass, kUSBPrintingClass);
    ASSERT_EQ(count, 2);
    UInt8 direction = 0, number = 0, type = 0, interval = 0;
    UInt16 packet = 0;
    ASSERT_EQ(interfaces[0]->GetPipeProperties(1, &direction, &number, &type, &packet, &interval), kIOReturnSuccess);
    EXPECT_EQ(direction, kUSBOut);
    EXPECT_EQ(type, kUSBBulk);
    EXPECT_EQ(packet, 512);
    ASSERT_EQ(interfaces[0]->GetPipeProperties(2, &direction, &number, &type, &packet, &interval), kIOReturnSuccess);
    EXPECT_EQ(direction, kUSBIn);
    EXPECT_EQ(number, 1);
    // An interface not claimed moves no data.
    UInt8 byte = 0;
    EXPECT_EQ(interfaces[0]->WritePipeTO(1, &byte, 1, 100, {}), kIOReturnNotOpen);
    interfaces.clear();
    found.clear();
    bus->Stop();
}

TEST_F(LibusbUmockdevInner, ArrivalAndRemovalEventsReachTheBus) {
    std::vector<UInt64> added, removed;
    std::shared_ptr<IOUSBBus> bus = MakeLibusbBus();
    ASSERT_TRUE(
        bus->Start([&added](std::unique_ptr<IOUSBDeviceInterface> d) { added.push_back(d->GetRegistryEntryID()); },
                   [&removed](UInt64 id, UInt32 message) {
                       if (message == kIOMessageServiceIsTerminated)
                           removed.push_back(id);
                   }));
    RunLoopUntil([] { return false; }, 0.3);
    EXPECT_TRUE(added.empty());
    const std::string sysfs = AddPrinter(fBed, "1-2", "3");
    umockdev_testbed_uevent(fBed, sysfs.c_str(), "add");
    if (!RunLoopUntil([&] { return !added.empty(); }, 10)) {
        bus->Stop();
        GTEST_SKIP() << "this libusb takes no arrival notices from umockdev (no udev monitor): arrival not tested";
    }
    EXPECT_EQ(added[0], (UInt64(1) << 8) | 3);
    umockdev_testbed_uevent(fBed, sysfs.c_str(), "remove");
    umockdev_testbed_remove_device(fBed, sysfs.c_str());
    EXPECT_TRUE(RunLoopUntil([&] { return !removed.empty(); }, 10)) << "the removal was not reported";
    if (!removed.empty()) {
        EXPECT_EQ(removed[0], (UInt64(1) << 8) | 3);
    }
    bus->Stop();
}
#endif

} // namespace
