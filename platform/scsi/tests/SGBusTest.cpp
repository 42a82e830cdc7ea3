// The SCSI generic bus: the walk of a fake sysfs tree (which units it takes and in which order), the refusals of
// the command path before the kernel sees a command, and, where this machine has a SCSI generic unit, one real
// command through SG_IO.
#include "platform/scsi/SGBus.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Parent folders come first, because an output stream makes no folders. The stream is a temporary,
// so the text is flushed and the file closed before the function returns.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// class/scsi_generic/<name>/device/{type,vendor,model}
void AddUnit(const fs::path& sysfs, const std::string& name, const std::string& type, const std::string& vendor,
             const std::string& model) {
    const fs::path device = sysfs / "class" / "scsi_generic" / name / "device";
    // Sysfs ends its attributes with a line feed, so the fake tree does the same and the walk has
    // to cut it off.
    WriteText(device / "type", type + "\n");
    WriteText(device / "vendor", vendor + "\n");
    WriteText(device / "model", model + "\n");
}

class SGBusWalk : public ::testing::Test {
protected:
    // The device folder is made here but the sysfs folder is not, so a test that adds no unit has
    // no tree at all. With udev watching off, what is plugged into this machine stays out of the
    // results.
    void SetUp() override {
        ASSERT_FALSE(fRoot.path().empty());
        fPaths.sysfsRoot = fRoot.path() / "sys";
        fPaths.deviceRoot = fRoot.path() / "dev";
        fPaths.watchUdev = false;
        fs::create_directories(fPaths.deviceRoot);
    }

    TempFolder fRoot;
    SGBusPaths fPaths;
};

TEST(SGRegistryEntry, NumbersOfSgNamesOnly) {
    EXPECT_EQ(SGRegistryEntryID("sg0"), 0u);
    EXPECT_EQ(SGRegistryEntryID("sg12"), 12u);
    EXPECT_EQ(SGRegistryEntryID("sg"), std::nullopt);
    EXPECT_EQ(SGRegistryEntryID("sda"), std::nullopt);
    EXPECT_EQ(SGRegistryEntryID("sg1x"), std::nullopt);
    // 12345678901 does not fit in 32 bits (the limit is 4294967295), and the name must be refused
    // rather than cut to some other number.
    EXPECT_EQ(SGRegistryEntryID("sg12345678901"), std::nullopt);
}

TEST(SGPeripheralTypes, UnitsOfKernelDriversAreLeftAlone) {
    struct Case {
        int type;
        bool taken;
    };
    // The kernel has drivers of its own for disks (0x00), tapes (0x01) and optical drives (0x05).
    // Printers (0x02), processors (0x03) and scanners (0x06) are taken, and so is the value -1,
    // which is no SCSI type.
    for (const Case c : {Case{0x00, false}, Case{0x01, false}, Case{0x02, true}, Case{0x03, true}, Case{0x05, false},
                         Case{0x06, true}, Case{0x0D, false}, Case{0x0E, false}, Case{-1, true}})
        EXPECT_EQ(IsSCSITaskUserClientType(c.type), c.taken) << "type " << c.type;
}

TEST_F(SGBusWalk, ListsTheEntriesInNumberOrderWithTheirInquiryFields) {
    // The units are added out of order. Sorted as text, sg10 would come before sg2; the test wants
    // 1, 2, 10.
    AddUnit(fPaths.sysfsRoot, "sg10", "3", "KODAK   ", "DS 8650         ");
    AddUnit(fPaths.sysfsRoot, "sg2", "0", "ATA", "SSD");
    AddUnit(fPaths.sysfsRoot, "sg1", "2", "FUJIFILM", "PICTROGRAPHY4000");
    // This entry has a valid type, so its name alone must keep it out of the three units expected
    // below.
    WriteText(fPaths.sysfsRoot / "class" / "scsi_generic" / "bogus" / "device" / "type", "3\n");
    const std::vector<SGUnitInfo> units = ListSCSIGenericUnits(fPaths);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].name, "sg1");
    EXPECT_EQ(units[0].node, fPaths.deviceRoot / "sg1");
    EXPECT_EQ(units[0].peripheralType, 2);
    EXPECT_EQ(units[0].vendor, "FUJIFILM");
    // A type 0 unit is still listed: the listing does not choose by type, that is left to Start.
    EXPECT_EQ(units[1].name, "sg2");
    EXPECT_EQ(units[2].name, "sg10");
    // INQUIRY pads the model to 16 characters with blanks. Blanks and line feed must go at the
    // end, while the blank inside the name stays.
    EXPECT_EQ(units[2].model, "DS 8650");
}

TEST_F(SGBusWalk, StartReportsOnlyThePrinterLikeUnitsBeforeItAnswers) {
    AddUnit(fPaths.sysfsRoot, "sg0", "0", "ATA", "DISK");
    AddUnit(fPaths.sysfsRoot, "sg4", "3", "KODAK", "XLS 8600");
    AddUnit(fPaths.sysfsRoot, "sg5", "2", "FUJIFILM", "PICTROGRAPHY3500");
    auto bus = MakeSGBus(fPaths);
    std::vector<std::string> seen;
    std::vector<UInt64> ids;
    // Nothing waits between Start and Stop, so units that are present at the start must be
    // reported before Start returns. The callbacks write to locals of this test.
    ASSERT_TRUE(bus->Start(
        [&](std::shared_ptr<SCSIService> service) {
            seen.push_back(service->GetPath());
            ids.push_back(service->GetRegistryEntryID());
        },
        [](UInt64, UInt32) {}));
    bus->Stop();
    EXPECT_EQ(seen,
              (std::vector<std::string>{(fPaths.deviceRoot / "sg4").string(), (fPaths.deviceRoot / "sg5").string()}));
    // The registry ID is the number in the unit's name: sg4 gives 4.
    EXPECT_EQ(ids, (std::vector<UInt64>{4, 5}));
}

TEST_F(SGBusWalk, NoTreeNoUnits) {
    EXPECT_TRUE(ListSCSIGenericUnits(fPaths).empty());
}

TEST_F(SGBusWalk, ANodeThatIsMissingOrNotSCSIIsRefused) {
    IOReturn error = kIOReturnSuccess;
    // No node sg9 was made, so opening fails and the reason comes back through the error argument.
    EXPECT_EQ(MakeSGService(fPaths.deviceRoot / "sg9", 9)->CreateTaskDeviceInterface(error), nullptr);
    EXPECT_EQ(error, kIOReturnNoDevice);

    // A plain file opens but takes no SG_IO; the command is refused without data moving.
    WriteText(fPaths.deviceRoot / "sg3", "not a unit");
    auto unit = MakeSGService(fPaths.deviceRoot / "sg3", 3)->CreateTaskDeviceInterface(error);
    ASSERT_NE(unit, nullptr);
    const UInt8 testUnitReady[6] = {0, 0, 0, 0, 0, 0};
    SCSITask task;
    task.cdb = testUnitReady;
    task.cdbLength = 6;
    SCSITaskResult result;
    EXPECT_EQ(unit->ExecuteTaskSync(task, result), kIOReturnUnsupported);

    // A command block of a length SCSI has not, or data without a buffer, never reaches the kernel.
    task.cdbLength = 7;
    EXPECT_EQ(unit->ExecuteTaskSync(task, result), kIOReturnBadArgument);
    task.cdbLength = 6;
    // The block length is valid again and no buffer was ever set, so the ten bytes asked for are
    // the one thing left to refuse. The same file gave Unsupported above, so BadArgument shows
    // that the arguments are checked before SG_IO is tried.
    task.length = 10;
    task.direction = SCSIDataDirection::FromTargetToInitiator;
    EXPECT_EQ(unit->ExecuteTaskSync(task, result), kIOReturnBadArgument);
}

// The real path: the first SCSI generic unit of this machine that this user may open answers INQUIRY.
TEST(SGRealUnit, InquiryThroughSGIO) {
    SGBusPaths paths;
    // Declared before the unit and so destroyed after it: the service outlives the interface made
    // from it.
    std::shared_ptr<SCSIService> service;
    std::unique_ptr<SCSITaskDeviceInterface> unit;
    for (const SGUnitInfo& info : ListSCSIGenericUnits(paths)) {
        IOReturn error = kIOReturnSuccess;
        service = MakeSGService(info.node, *SGRegistryEntryID(info.name));
        unit = service->CreateTaskDeviceInterface(error);
        if (unit)
            break;
    }
    if (!unit)
        GTEST_SKIP() << "this machine has no SCSI generic unit that can be opened; the real SG_IO path is not tried";
    // Byte 4 is the allocation length, 96, the same as the size of the data buffer.
    const UInt8 inquiry[6] = {0x12, 0, 0, 0, 96, 0};
    UInt8 data[96] = {};
    UInt8 sense[kSenseDefaultSize] = {};
    SCSITask task;
    task.cdb = inquiry;
    task.cdbLength = 6;
    task.data = data;
    task.length = sizeof data;
    task.direction = SCSIDataDirection::FromTargetToInitiator;
    task.sense = sense;
    SCSITaskResult result;
    const IOReturn rc = unit->ExecuteTaskSync(task, result);
    // A unit may have fewer than 96 bytes to give, so an underrun counts as success here.
    EXPECT_TRUE(rc == kIOReturnSuccess || rc == kIOReturnUnderrun) << std::hex << rc;
    EXPECT_EQ(result.taskStatus, kSCSITaskStatus_GOOD);
    EXPECT_GE(result.transferCount, 36u) << "the standard INQUIRY data has at least 36 bytes";
}

} // namespace
