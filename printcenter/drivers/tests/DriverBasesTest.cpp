// The driver frame: byte helpers, exceptions, the printer type table, the life of a driver and its device, the
// bounded wait.
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/PrinterTypes.h"

#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

namespace {

using pctest::RecordingOwner;

// One buffer serves the whole test, so each getter reads what the setter above it left there and
// the lines can't be reordered freely. The setters put the most significant byte first: 0xABCD is
// stored as 0xAB, 0xCD.
TEST(DriverBytes, BigEndianFieldsAndNullPointers) {
    unsigned char b[8] = {};
    EXPECT_EQ(SetUInt16(0xABCD, b), 0);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(b[1], 0xCD);
    EXPECT_EQ(GetUInt16(b), 0xABCD);
    // The masks only drop high bits: 0xABCD & 0x0FFF is 0x0BCD, and 0xABCD & 0x7FFF is 0x2BCD.
    EXPECT_EQ(GetUInt16_0x0fff(b), 0x0BCD);
    EXPECT_EQ(GetUInt16_0x7fff(b), 0x2BCD);
    EXPECT_EQ(SetUInt32(0x01020304ul, b), 0);
    EXPECT_EQ(std::vector<unsigned char>(b, b + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(GetUInt32(b), 0x01020304ul);
    EXPECT_EQ(SetUInt64(0x0102030405060708ull, b), 0);
    EXPECT_EQ(std::vector<unsigned char>(b, b + 8), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(GetUInt16_MSB(0xABCD), 0xAB);
    EXPECT_EQ(GetUInt16_LSB(0xABCD), 0xCD);

    // A null pointer is answered, not dereferenced: setters return -1 and getters return all ones.
    // For the plain getters that is also a legal field value, so the result alone can't tell the
    // two apart. The masked getters return 0xFFFF unmasked, which no real field can give.
    unsigned char* none = nullptr;
    EXPECT_EQ(SetUInt16(1, none), -1);
    EXPECT_EQ(SetUInt32(1, none), -1);
    EXPECT_EQ(SetUInt64(1, none), -1);
    EXPECT_EQ(GetUInt16(none), 0xFFFF);
    EXPECT_EQ(GetUInt32(none), 0xFFFFFFFFul);
    EXPECT_EQ(GetUInt16_0x0fff(none), 0xFFFF);
    EXPECT_EQ(GetUInt16_0x7fff(none), 0xFFFF);
}

TEST(DriverExceptions, ThrowOnlyForErrors) {
    EXPECT_NO_THROW(IOKitError::ThrowIfIOError(0));
    EXPECT_NO_THROW(Exception::ThrowIfError(0, "fine"));
    try {
        // The throw must skip the next line; FAIL is reached only when a non-zero code passes
        // without an exception.
        IOKitError::ThrowIfIOError(kIOReturnNoDevice);
        FAIL() << "no exception";
    } catch (const IOKitError& e) {
        // The cast is needed because the code has its top bit set and would otherwise compare as a
        // negative number.
        EXPECT_EQ(unsigned(e.GetExceptionNumber()), 0xE00002C0u);
        EXPECT_EQ(e.GetExceptionText(), "kIOReturnNoDevice: no such device");
    }
    EXPECT_EQ(IOKitError::TextForIOReturn(kIOReturnBadArgument), "kIOReturnBadArgument: invalid argument");
    EXPECT_EQ(IOKitError::TextForIOReturn(1), "unknown error");
    try {
        Exception::ThrowIfError(-36, "socket");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetExceptionNumber(), -36);
        EXPECT_EQ(e.GetExceptionText(), "socket");
    }
    EXPECT_EQ(LogicError("device already open").GetExceptionNumber(), 2);
    int system = 0, subsystem = 0, code = 0;
    // The code splits by bits: the top 6 of 0xE00002C0 give 0x38, the next 12 give 0 and the low
    // 14 give 0x2C0.
    IOKitError::SplitIOReturn(kIOReturnNoDevice, system, subsystem, code);
    EXPECT_EQ(system, 0x38);
    EXPECT_EQ(subsystem, 0);
    EXPECT_EQ(code, 0x2C0);
}

// Several indices may share a type (1 and 10 both give 1), and types overlap with indices, so the
// conversion must be applied exactly once: 7 gives 12, but converting that again would give 20.
TEST(PrinterTypes, FromPrinterIndex) {
    struct Case {
        short index, type;
    };
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{20, 21}, Case{13, 21}, Case{2, 2}, Case{5, 10}, Case{6, 11},
                          Case{9, 6}, Case{29, 32}, Case{30, 70}, Case{33, 33}, Case{36, 65}, Case{47, 57},
                          // the station's kinds 7, 12 and 19 print on the Kodak DS 8657 and the Fuji printers
                          Case{7, 12}, Case{12, 20}, Case{19, 22},
                          // indices without a printer of their own come back unchanged
                          Case{0, 0}, Case{3, 3}, Case{14, 14}, Case{48, 48}, Case{-3, -3}})
        EXPECT_EQ(GetPrinterTypeFromPrinterIndex(c.index), c.type) << "index " << c.index;
}

// The destructor reports through a flag the test owns, since the object itself can't be asked once
// it is deleted. The flag must therefore outlive the device.
class FakeDevice : public AbstractDevice {
public:
    explicit FakeDevice(bool* deleted, bool throwOnClose = false) : fDeleted(deleted), fThrowOnClose(throwOnClose) {}
    ~FakeDevice() override { *fDeleted = true; }
    std::string GetDeviceName() override { return "fake"; }
    void Close() override {
        // The base class closes first, so its own state is settled even when the throw below
        // follows.
        AbstractDevice::Close();
        if (fThrowOnClose)
            throw LogicError("close failed");
    }

private:
    bool* fDeleted;
    bool fThrowOnClose;
};

class FakeDriver : public AbstractPrinter {
public:
    FakeDriver(std::string name, AbstractDevice* device) : AbstractPrinter(std::move(name), device) {}
    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    short SendJobToPrinter(unsigned char*, tPrintInfoStruct*) override { return 0; }
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    bool CheckIfPrinterFreeAndReady() override { return true; }
    // rfind with position 0 can match only at the start, so this is a prefix test: "UP-D8800" gets
    // type 1 and "XYZ" gets 0. The chosen type is also the return value.
    short MatchPrinterDevice() override { return SetPrinterType(fPrinterName.rfind("UP-D", 0) == 0 ? 1 : 0); }
    std::string GetPrinterInfo() override { return {}; }
    short UploadFirmware() override { return 0; }
};

class DriverFrame : public pctest::PrintCenterWorld {};

// The inner block ends the driver's life before the flag is checked. The test never deletes the
// device itself; that would free it twice.
TEST_F(DriverFrame, ADriverOwnsItsOpenedDevice) {
    bool deleted = false;
    auto* device = new FakeDevice(&deleted);
    {
        FakeDriver driver("UP-D8800", device);
        // Constructing the driver has already opened the device, which is why the explicit Open
        // below must throw.
        EXPECT_TRUE(device->IsOpen());
        EXPECT_THROW(device->Open(), LogicError) << "a device opened twice";
        EXPECT_EQ(driver.GetPrinterType(), kUnmatchedPrinterType);
        EXPECT_EQ(driver.fOrientation, 2);
        EXPECT_FALSE(driver.GetSupportsFirmwareOption());
        EXPECT_FALSE(driver.IgnorePrinter());
        RecordingOwner queue;
        driver.SetOwner(&queue);
        EXPECT_EQ(device->GetOwner(), &queue);
        EXPECT_EQ(driver.MatchPrinterDevice(), 1);
        EXPECT_EQ(driver.GetPrinterType(), 1);
        EXPECT_EQ(driver.DoUtility(), 0);
        driver.DoDebugTest();
        EXPECT_EQ(driver.UploadFirmwareNew(nullptr, 0), -1);
        // The log is compared whole and in call order. It starts at SetOwner, so moving or adding
        // a logging call above changes the expected list.
        EXPECT_EQ(queue.errors(), (std::vector<std::string>{"AbstractPrinter::SetPrinterType to: [1]\r",
                                                            "AbstractPrinter::DoUtility Does Nothing...\r",
                                                            "AbstractPrinter::DoDebugTest Does Nothing...\r",
                                                            "AbstractPrinter::UploadFirmwareNew Does Nothing...\r"}));
    }
    EXPECT_TRUE(deleted);

    // This driver lives until the test ends, and its device then writes to the flag once more; the
    // flag is declared first and so still exists.
    FakeDriver other("XYZ", new FakeDevice(&deleted));
    EXPECT_EQ(other.MatchPrinterDevice(), 0) << "not one of the driver's models";
    EXPECT_EQ(other.GetPrinterType(), 0);
}

// The check after the block is reached only if the exception from Close doesn't escape the
// driver's destruction.
TEST_F(DriverFrame, ADeviceThatThrowsOnCloseIsStillDeleted) {
    bool deleted = false;
    { FakeDriver driver("UP-D8800", new FakeDevice(&deleted, true)); }
    EXPECT_TRUE(deleted);
}

TEST_F(DriverFrame, PollingEndsOnReadyTimeOutOrStop) {
    ScopedVirtualClock clock;
    bool deleted = false;
    FakeDriver driver("UP-D8800", new FakeDevice(&deleted));
    int asked = 0;
    // The question is asked again until it answers true. The third answer ends the wait, and the
    // count shows that nothing is asked after that.
    EXPECT_EQ(driver.PollUntil([&] { return ++asked == 3; }, 10.0, 0.1), AbstractPrinter::WaitResult::Ready);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(driver.PollUntil([] { return false; }, 0.5, 0.1), AbstractPrinter::WaitResult::TimedOut);
    // The condition used with this flag is already true, so a result of Stopped proves that the
    // flag is looked at before the question.
    std::atomic<bool> stop{true};
    driver.SetStopRequest(&stop);
    EXPECT_EQ(driver.PollUntil([] { return true; }, 10.0, 0.1), AbstractPrinter::WaitResult::Stopped)
        << "a raised stop request is seen before anything else";
    setDefault("deviceTimeOut", 7);
    EXPECT_EQ(AbstractPrinter::DeviceTimeOut(), 7.0);
}

} // namespace
