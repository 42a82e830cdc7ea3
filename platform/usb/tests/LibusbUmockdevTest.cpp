// The libusb bus against umockdev's emulated devices: a printer whose descriptors lie in an emulated sysfs is
// found at start, with its ids, speed, printer interface and pipes; a printer whose usbdevfs requests are answered
// from a script (a usbmon capture that the test writes) gives its strings and its IEEE-1284 device id and takes
// part in a bulk write and read; and a printer added and removed through umockdev's events reaches the bus's
// callbacks. umockdev works by LD_PRELOAD, so the test runs itself again under umockdev-wrapper; where the wrapper
// is missing it says so and skips.
#include "platform/usb/LibusbBus.h"

#include "platform/appkit/NSRunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A script of the printer's side of the usbdevfs traffic, in the form umockdev replays in order: a pcap file of
// usbmon's mmapped records (link type 220), each a 64-byte header of the submission ('S') or completion ('C') of one
// transfer, followed by the bytes it carried. A submission is matched against what libusb submits (type,
// endpoint, length, the setup packet and any outgoing bytes); its completion hands back status and incoming bytes.
class UsbmonScript {
public:
    UsbmonScript(UInt16 bus, UInt8 device) : fBus(bus), fDevice(device) {}

    // A control transfer: the setup packet, then the answer of an IN request (empty for none).
    void control(UInt8 requestType, UInt8 request, UInt16 value, UInt16 index, UInt16 length,
                 const std::vector<UInt8>& answer) {
        const UInt8 setup[8] = {requestType,  request,           UInt8(value),  UInt8(value >> 8),
                                UInt8(index), UInt8(index >> 8), UInt8(length), UInt8(length >> 8)};
        const UInt8 endpoint = requestType & 0x80;
        record('S', 2, endpoint, length, {}, setup);
        record('C', 2, endpoint, UInt32(answer.size()), answer, nullptr);
        ++fId;
    }
    // A bulk transfer out: the bytes libusb must send.
    void bulkOut(UInt8 endpoint, const std::vector<UInt8>& bytes) {
        record('S', 3, endpoint, UInt32(bytes.size()), bytes, nullptr);
        record('C', 3, endpoint, UInt32(bytes.size()), {}, nullptr);
        ++fId;
    }
    // A bulk transfer in: a read of `asked` bytes, answered with `bytes`.
    void bulkIn(UInt8 endpoint, UInt32 asked, const std::vector<UInt8>& bytes) {
        record('S', 3, endpoint, asked, {}, nullptr);
        record('C', 3, endpoint, UInt32(bytes.size()), bytes, nullptr);
        ++fId;
    }

    bool write(const std::filesystem::path& file) const {
        std::vector<UInt8> out;
        put(out, 0xA1B2C3D4u, 4); // pcap, microseconds
        put(out, 2, 2);
        put(out, 4, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, 65535, 4);
        put(out, 220, 4); // USB with the mmapped usbmon header
        out.insert(out.end(), fRecords.begin(), fRecords.end());
        std::ofstream stream(file, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return bool(stream);
    }

private:
    static void put(std::vector<UInt8>& out, UInt64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(UInt8(value >> (8 * i)));
    }

    void record(char event, UInt8 type, UInt8 endpoint, UInt32 length, const std::vector<UInt8>& data,
                const UInt8* setup) {
        ++fMicroseconds;
        std::vector<UInt8> header;
        put(header, fId, 8);
        header.push_back(UInt8(event));
        header.push_back(type);
        header.push_back(endpoint);
        header.push_back(fDevice);
        put(header, fBus, 2);
        header.push_back(setup != nullptr ? 0 : '-'); // setup packet present
        header.push_back(data.empty() ? '<' : 0);     // data present
        put(header, 0, 8);                            // seconds
        put(header, fMicroseconds, 4);                // microseconds
        put(header, 0, 4);                            // status
        put(header, length, 4);                       // transfer length
        put(header, data.size(), 4);                  // bytes captured
        for (int i = 0; i < 8; ++i)
            header.push_back(setup != nullptr ? setup[i] : 0);
        put(header, 0, 4); // interval
        put(header, 0, 4); // start frame
        put(header, 0, 4); // transfer flags
        put(header, 0, 4); // iso descriptors
        const std::size_t size = header.size() + data.size();
        put(fRecords, 0, 4);
        put(fRecords, fMicroseconds, 4);
        put(fRecords, size, 4);
        put(fRecords, size, 4);
        fRecords.insert(fRecords.end(), header.begin(), header.end());
        fRecords.insert(fRecords.end(), data.begin(), data.end());
    }

    UInt16 fBus;
    UInt8 fDevice;
    UInt64 fId = 0xFFFF880012340000ull;
    UInt32 fMicroseconds = 0;
    std::vector<UInt8> fRecords;
};

// A string descriptor of ASCII text.
std::vector<UInt8> StringDescriptor(const std::string& text) {
    std::vector<UInt8> out{UInt8(2 + 2 * text.size()), 3};
    for (char c : text) {
        out.push_back(UInt8(c));
        out.push_back(0);
    }
    return out;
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

// At quit the bus stops while a driver still holds its unit (a printing thread that has not ended yet): the unit
// must stay usable until the driver lets go of it, and letting go afterwards must not touch a libusb that has
// ended (the sanitizer build catches a use after free here).
TEST_F(LibusbUmockdevInner, AUnitHeldWhenTheBusStopsIsLetGoSafelyLater) {
    AddPrinter(fBed, "1-2", "3");
    std::vector<std::unique_ptr<IOUSBDeviceInterface>> found;
    std::shared_ptr<IOUSBBus> bus = MakeLibusbBus();
    ASSERT_TRUE(bus->Start([&found](std::unique_ptr<IOUSBDeviceInterface> d) { found.push_back(std::move(d)); },
                           [](UInt64, UInt32) {}));
    ASSERT_TRUE(RunLoopUntil([&] { return !found.empty(); }, 10)) << "libusb did not report the emulated printer";
    std::vector<std::unique_ptr<IOUSBDeviceInterface>> held = std::move(found);
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> interfaces = held[0]->CreateInterfaceInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    bus->Stop();
    bus.reset();
    // The driver goes on with what it holds, then lets go.
    UInt16 vendor = 0;
    EXPECT_EQ(held[0]->GetDeviceVendor(&vendor), kIOReturnSuccess);
    EXPECT_EQ(vendor, 0x040A);
    UInt8 speed = 9;
    EXPECT_EQ(held[0]->GetDeviceSpeed(&speed), kIOReturnSuccess);
    interfaces.clear();
    held.clear();
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
}

TEST_F(LibusbUmockdevInner, APrinterGivesItsStringsAndDeviceIdAndExchangesBulkData) {
    const std::string sysfs = AddPrinter(fBed, "1-3", "4");
    const std::string deviceID = "MFG:Nelv;MDL:Photo 8500;CMD:RAW;CLS:PRINTER;";
    const std::vector<UInt8> job{'P', 'R', 'I', 'N', 'T', ' ', '1', '\n'};
    const std::vector<UInt8> status{'R', 'E', 'A', 'D', 'Y'};
    std::vector<UInt8> idAnswer{UInt8((deviceID.size() + 2) >> 8), UInt8(deviceID.size() + 2)};
    idAnswer.insert(idAnswer.end(), deviceID.begin(), deviceID.end());

    UsbmonScript script(1, 4);
    // The product name that libusb reads at arrival; libusb asks for the language table with 4 or with 255 bytes
    // depending on its version, and the replay passes over the request it does not make.
    script.control(0x80, 6, 0x0300, 0, 4, {4, 3, 0x09, 0x04});
    script.control(0x80, 6, 0x0300, 0, 255, {4, 3, 0x09, 0x04});
    script.control(0x80, 6, 0x0302, 0x0409, 255, StringDescriptor("Photo 8500"));
    // What the print center asks: the manufacturer, then the device id in two steps (its length, then all of it).
    script.control(0x80, 6, 0x0301, 0x0409, 256, StringDescriptor("Nelv Imaging"));
    script.control(0xA1, 0, 0, 0, 2, {idAnswer[0], idAnswer[1]});
    script.control(0xA1, 0, 0, 0, UInt16(idAnswer.size()), idAnswer);
    script.bulkOut(0x01, job);
    script.bulkIn(0x81, 64, status);
    gchar* root = umockdev_testbed_get_root_dir(fBed);
    const std::string file = std::string(root) + "/printer.pcap";
    g_free(root);
    ASSERT_TRUE(script.write(file));
    GError* error = nullptr;
    if (!umockdev_testbed_load_pcap(fBed, sysfs.c_str(), file.c_str(), &error)) {
        ADD_FAILURE() << "umockdev cannot replay the script: " << (error != nullptr ? error->message : "?");
        g_clear_error(&error);
        return;
    }

    std::vector<std::unique_ptr<IOUSBDeviceInterface>> found;
    std::shared_ptr<IOUSBBus> bus = MakeLibusbBus();
    ASSERT_TRUE(bus->Start([&found](std::unique_ptr<IOUSBDeviceInterface> d) { found.push_back(std::move(d)); },
                           [](UInt64, UInt32) {}));
    ASSERT_TRUE(RunLoopUntil([&] { return !found.empty(); }, 10)) << "libusb did not report the emulated printer";
    IOUSBDeviceInterface& device = *found[0];
    EXPECT_EQ(device.GetRegistryName(), "Photo 8500");

    UInt8 manufacturer = 0;
    ASSERT_EQ(device.USBGetManufacturerStringIndex(&manufacturer), kIOReturnSuccess);
    EXPECT_EQ(manufacturer, 1);
    UInt8 text[256] = {};
    IOUSBDevRequest strings;
    strings.bmRequestType = 0x80;
    strings.bRequest = 6;
    strings.wValue = UInt16(0x0300 | manufacturer);
    strings.wIndex = 0x0409;
    strings.wLength = sizeof text;
    strings.pData = text;
    ASSERT_EQ(device.DeviceRequest(strings), kIOReturnSuccess);
    EXPECT_EQ(std::vector<UInt8>(text, text + strings.wLenDone), StringDescriptor("Nelv Imaging"));

    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> interfaces = device.CreateInterfaceInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    IOUSBInterfaceInterface& printer = *interfaces[0];
    ASSERT_EQ(printer.USBInterfaceOpen(), kIOReturnSuccess);
    UInt8 prefix[2] = {};
    IOUSBDevRequest id;
    id.bmRequestType = 0xA1;
    id.bRequest = 0;
    id.wValue = 0;
    id.wIndex = 0;
    id.wLength = 2;
    id.pData = prefix;
    ASSERT_EQ(printer.ControlRequest(0, id), kIOReturnSuccess);
    ASSERT_EQ(id.wLenDone, 2u);
    const UInt16 length = UInt16((prefix[0] << 8) | prefix[1]);
    ASSERT_EQ(length, idAnswer.size());
    std::vector<UInt8> whole(length);
    id.wLength = length;
    id.pData = whole.data();
    ASSERT_EQ(printer.ControlRequest(0, id), kIOReturnSuccess);
    EXPECT_EQ(std::string(whole.begin() + 2, whole.begin() + id.wLenDone), deviceID);

    EXPECT_EQ(printer.WritePipeTO(1, job.data(), UInt32(job.size()), 5000, {}), kIOReturnSuccess);
    UInt8 answer[64] = {};
    UInt32 size = sizeof answer;
    EXPECT_EQ(printer.ReadPipeTO(2, answer, size, 5000, {}), kIOReturnSuccess);
    EXPECT_EQ(std::vector<UInt8>(answer, answer + size), status);
    EXPECT_EQ(printer.USBInterfaceClose(), kIOReturnSuccess);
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
