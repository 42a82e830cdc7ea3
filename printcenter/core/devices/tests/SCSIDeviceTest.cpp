// The SCSI device over the simulated target: the command blocks it builds, the refused oversize read, the time-out
// of one command, the decoding of completion codes, task status and sense data, the unit-attention loop, the
// device list's arrivals and removals, and the driver base's wait.
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/SCSITaskDevice.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/testing/SimulatedSCSITarget.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimulatedSCSITarget::Reply;
using Bytes = std::vector<UInt8>;

// The owner's log holds the line (each line is ended with "\r").
bool Logged(const pctest::RecordingOwner& owner, const std::string& line) {
    // A message that itself ends in "\r", like the sense texts in SenseRows, is therefore looked
    // up with two of them at its end.
    return owner.hasError(line + "\r");
}

// Runs the main run loop until `done` answers true or 20 seconds have passed.
bool RunUntil(const std::function<bool()>& done) {
    return cocoa::NSRunLoop::mainRunLoop().runUntil(done, 20.0);
}

class SCSIDeviceTest : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        // The base set-up runs first, because alerted() and the alert counts read fAlerts, which
        // this fixture uses but does not declare.
        PrintCenterWorld::SetUp();
        // The main run loop is shared by the whole process, so it is reset to keep one test's
        // leftovers out of the next.
        cocoa::NSRunLoop::mainRunLoop().reset();
        fTarget = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"KODAK", "DS 8650", "1.23", 3});
        fDevice = std::make_unique<SCSITaskDevice>(fTarget->makeService());
        fDevice->SetOwner(&fOwner);
        // Drops whatever the target recorded while the device was made, so that a test can count
        // commands from zero and find its own first command at index 0.
        fTarget->clearCommands();
    }

    bool alerted(const std::string& text) {
        // Searches for a part of the message in all the requests held, so a test that checks
        // several cases must clear fAlerts between them or an earlier alert will match.
        for (const AlertRequest& request : fAlerts->requests())
            if (request.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the device goes first, while the owner it was
    // given still exists. Keep fOwner declared ahead of fDevice.
    pctest::RecordingOwner fOwner;
    std::shared_ptr<SimulatedSCSITarget> fTarget;
    std::unique_ptr<SCSITaskDevice> fDevice;
};

TEST_F(SCSIDeviceTest, ASixByteReadCarriesItsTwentyFourBitLength) {
    fTarget->queueReply(Reply::Good(Bytes(258, 0x41)));
    // 0x0102 is 258, and the block carries it high byte first in bytes 2 to 4 as 00 01 02. The
    // queued reply has exactly that many bytes, so the transfer count must come back as 258 too.
    fDevice->ReadWithDefaults(0x03, 0x0102ul);
    const auto commands = fTarget->commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].cdb, (Bytes{0x03, 0x00, 0x00, 0x01, 0x02, 0x00}));
    EXPECT_EQ(commands[0].length, 258u);
    EXPECT_EQ(commands[0].direction, SCSIDataDirection::FromTargetToInitiator);
    EXPECT_EQ(fDevice->fResults.transferCount, 258u);
    EXPECT_EQ(fDevice->fDataBuffer[257], 0x41);
    // The data fills indexes 0 to 257, so index 258 is the first byte past the reply and must read
    // as zero.
    EXPECT_EQ(fDevice->fDataBuffer[258], 0x00);
    EXPECT_EQ(fDevice->CheckForScsiErrors(1), 0);
}

TEST_F(SCSIDeviceTest, AReadLongerThanTheBufferIsRefusedBeforeTheUnitSeesIt) {
    fDevice->fDataBuffer[kSCSIDataBufferSize - 1] = 0x77;
    // The form that takes a length does not throw. It logs the refusal and records a bad-argument
    // return code, so a caller that only checks for errors afterwards still gets -100 and cannot
    // take old buffer contents for data.
    fDevice->ReadWithDefaults(0x08, 6000ul);
    EXPECT_TRUE(fTarget->commands().empty()) << "nothing was sent";
    EXPECT_EQ(fDevice->fResults.returnCode, kIOReturnBadArgument);
    EXPECT_EQ(fDevice->CheckForScsiErrors(1), -100);
    EXPECT_TRUE(Logged(fOwner, "SCSIDevice::ReadWithDefaults => refused: 6000 bytes do not fit the 5120-byte buffer"));
    // The forms without arguments take their length from fDataLength. With 6000 there against a
    // 5120-byte buffer they throw LogicError, and again no command reaches the target.
    fDevice->fDataLength = 6000;
    EXPECT_THROW(fDevice->ReadWithDefaults(), LogicError);
    EXPECT_THROW(fDevice->WriteWithDefaults(), LogicError);
    EXPECT_TRUE(fTarget->commands().empty());
}

TEST_F(SCSIDeviceTest, StandardCommandBlocks) {
    struct Case {
        std::function<void(SCSIDevice&)> run;
        Bytes cdb;
        UInt64 length;
    };
    // Each row holds a call, the six bytes it must send and the transfer length. The ModeSense row
    // shows the argument order: 17 is the length in byte 4, 0x08 goes to byte 1 and 0x20 to byte
    // 2.
    const Case cases[] = {
        {[](SCSIDevice& d) { d.TestUnitReady(); }, {0x00, 0, 0, 0, 0, 0}, 0},
        {[](SCSIDevice& d) { d.RequestSense(19); }, {0x03, 0, 0, 0, 19, 0}, 19},
        {[](SCSIDevice& d) { d.Inquiry(static_cast<unsigned char>(36)); }, {0x12, 0, 0, 0, 36, 0}, 36},
        {[](SCSIDevice& d) { d.ModeSense(17, 0x08, 0x20); }, {0x1A, 0x08, 0x20, 0, 17, 0}, 17},
        {[](SCSIDevice& d) { d.ReserveUnit(); }, {0x16, 0, 0, 0, 0, 0}, 0},
        {[](SCSIDevice& d) { d.ReleaseUnit(); }, {0x17, 0, 0, 0, 0, 0}, 0},
        {[](SCSIDevice& d) {
             // FormModeSelect only prepares the block; WriteWithDefaults sends it together with
             // the buffer. The check for exactly one command would fail if both of them sent.
             d.FormModeSelect(17, 0x10);
             d.fDataBuffer[0] = 0xAB;
             d.WriteWithDefaults();
         },
         {0x15, 0x10, 0, 0, 17, 0},
         17},
    };
    for (const Case& c : cases) {
        // Clearing per row makes commands[0] the command of this row.
        fTarget->clearCommands();
        c.run(*fDevice);
        const auto commands = fTarget->commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].cdb, c.cdb);
        EXPECT_EQ(commands[0].length, c.length);
    }
    // After the loop the target holds only the last row's command, so the mode select row has to
    // stay last for this check of the written data.
    EXPECT_EQ(fTarget->commands()[0].written[0], 0xAB);
}

TEST_F(SCSIDeviceTest, TheDeviceNameIsTheTrimmedProductOfTheInquiry) {
    // Inquiry text fields have a fixed width and are padded with spaces. The device name is
    // trimmed, while fInquiry keeps the raw bytes: the vendor field starts at byte 8 and is 8
    // wide, so "KODAK" is followed by three spaces.
    EXPECT_EQ(fDevice->GetDeviceName(), "DS 8650");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fDevice->fInquiry + 8), 8), "KODAK   ");
}

TEST_F(SCSIDeviceTest, ALongerTimeOutHoldsForTheNextCommandOnly) {
    // The value is in milliseconds and is used up by one command: the first goes out with 120000,
    // the second with the usual 10000 again.
    fDevice->SetScsiTimeoutValue(120000);
    fDevice->TestUnitReady();
    fDevice->TestUnitReady();
    const auto commands = fTarget->commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].timeoutMs, 120000u);
    EXPECT_EQ(commands[1].timeoutMs, 10000u);
}

TEST_F(SCSIDeviceTest, CompletionCodes) {
    struct Case {
        UInt32 code;
        long flags;
        short result;
        const char* alert; // null: none
    };
    // A flag lets the caller accept one particular code as success: 1 accepts 0xE00002E7, 8
    // accepts 0xE00002BC and 2 accepts 0xE00002E8. The same codes with flags 0 answer -100. The
    // last row shows the fallback alert, which prints the low 16 bits of the code.
    const Case cases[] = {
        {0, 0, 0, nullptr},
        {0xE00002E7u, 1, 0, nullptr},
        {0xE00002E7u, 0, -100, nullptr},
        {0xE00002BCu, 8, 0, nullptr},
        {0xE00002BCu, 0, -100, nullptr},
        {0xE00002D8u, 0, -100, nullptr},
        {0xE00002E8u, 2, 0, nullptr},
        {0xE00002E8u, 0, -100, "kIOReturnOVERrun"},
        {0xE00002D6u, 0, -100, "kIOReturnTimeout"},
        {0xE00002C0u, 0, -100, "kIOReturnNoDevice"},
        {0xE00002FFu, 0, -100, "Error = 0x02ff"},
    };
    for (const Case& c : cases) {
        // Without this, an alert of an earlier row would spoil the zero count or satisfy the text
        // search of a later one.
        fAlerts->clear();
        EXPECT_EQ(CheckIOReturnValue(int(c.code), c.flags), c.result) << std::hex << c.code;
        if (c.alert == nullptr)
            EXPECT_EQ(fAlerts->count(), 0u) << std::hex << c.code;
        else
            EXPECT_TRUE(alerted(c.alert)) << c.alert;
    }
}

TEST_F(SCSIDeviceTest, TaskStatuses) {
    struct Case {
        UInt8 status;
        short result;
        const char* alert;
    };
    // Failures are negative, but 0x02 answers the positive 1 and raises no alert, since the
    // details of a check condition are in its sense data. The final row is a status the function
    // does not know, which is reported by its number.
    const Case cases[] = {
        {0x00, 0, nullptr},
        {0x02, 1, nullptr},
        {0x04, -100, "kSCSITaskStatus_CONDITION_MET"},
        {0x05, -105, nullptr},
        {0x08, -100, nullptr},
        {0x18, -101, nullptr},
        {0x30, -100, "kSCSITaskStatus_ACA_ACTIVE"},
        {0xFF, -103, "kSCSITaskStatus_No_Status"},
        {0x28, -100, "Unknown scsiTaskStatus: 0x28"},
    };
    for (const Case& c : cases) {
        fAlerts->clear();
        // The cast prints the status as a number; a UInt8 would be streamed as a character.
        EXPECT_EQ(CheckScsiTaskStatus(c.status), c.result) << int(c.status);
        if (c.alert == nullptr)
            EXPECT_EQ(fAlerts->count(), 0u) << int(c.status);
        else
            EXPECT_TRUE(alerted(c.alert)) << c.alert;
    }
}

TEST_F(SCSIDeviceTest, SenseRows) {
    struct Case {
        Bytes sense; // bytes 0, 2, 3, 12, 13
        short result;
        const char* line; // null: nothing logged
    };
    // Sets only the five bytes that the rows vary and leaves the rest of the sense block zero.
    auto make = [](UInt8 b0, UInt8 b2, UInt8 b3, UInt8 b12, UInt8 b13) {
        Bytes s(kSenseDefaultSize, 0);
        s[0] = b0;
        s[2] = b2;
        s[3] = b3;
        s[12] = b12;
        s[13] = b13;
        return s;
    };
    // In fixed-format sense data the low seven bits of byte 0 are the response code and the low
    // four bits of byte 2 the sense key. So 0xF0 is decoded like 0x70, and 0x42 has key 2. An
    // unlisted combination answers -99 and logs bytes 2, 12 and 13, so that it can be identified.
    const Case cases[] = {
        {make(0x70, 0x06, 0, 0x29, 0x00), 1, "Sense Error Detected!!\rUnit Attention\r"},
        {make(0xF0, 0x02, 0, 0x3B, 0x05), 5, "Sense Error Detected!!\rPaper Jam\r"},
        {make(0x70, 0x42, 0, 0x81, 0x80), 13, "Sense Error Detected!!\rOut of Paper\r"},
        {make(0x70, 0x05, 0, 0x84, 0x80), 27, "Sense Error Detected!!\rInvalid command under condition\r"},
        {make(0x70, 0x00, 0, 0x00, 0x00), 0, nullptr},
        {make(0x70, 0x05, 0, 0x99, 0x01), -99,
         "Sense Error Detected!!\rUnknown Sense Key Error:\rByte02: 0x005\rByte12: 0x099\rByte13: 0x001\r\r"},
        {make(0x71, 0x06, 0, 0x29, 0x00), 0, "Should not be here SCSIDevice::CheckSenseData"},
    };
    for (const Case& c : cases) {
        // A new owner for each row, so that the empty-log check sees only what this row logged.
        pctest::RecordingOwner owner;
        fDevice->SetOwner(&owner);
        // The rows are const, so a copy supplies the writable bytes that are passed on.
        Bytes sense = c.sense;
        EXPECT_EQ(fDevice->CheckSenseData(sense.data()), c.result);
        if (c.line == nullptr)
            EXPECT_TRUE(owner.errors().empty());
        else
            EXPECT_TRUE(Logged(owner, c.line)) << c.line;
    }
    EXPECT_EQ(fDevice->CheckSenseData(nullptr), -1);
    fDevice->SetOwner(&fOwner);
}

TEST_F(SCSIDeviceTest, ABusyUnitReadsAsDataNotTransferredWithoutAnAlert) {
    fTarget->queueReply(Reply::Busy());
    fDevice->TestUnitReady();
    // One busy answer shows up in three places: the task status, a not-ready return code, and
    // sense data that decodes to 7. The overall check answers -100 here and not the 7, and none of
    // these checks may raise an alert.
    EXPECT_EQ(fDevice->fResults.taskStatus, kSCSITaskStatus_BUSY);
    EXPECT_EQ(fDevice->fResults.returnCode, kIOReturnNotReady);
    EXPECT_EQ(fDevice->CheckSenseData(fDevice->fSenseData), 7);
    EXPECT_EQ(CheckIOReturnValue(fDevice->fResults.returnCode, 0), -100);
    EXPECT_EQ(fDevice->CheckForScsiErrors(0), -100);
    EXPECT_EQ(fAlerts->count(), 0u);
}

TEST_F(SCSIDeviceTest, ACheckConditionIsDecodedFromTheSenseThatCameWithIt) {
    // The sense bytes arrive with the reply itself, so no separate request sense is queued. The
    // overall check answers the sense result 6 and not the plain 1 that CheckScsiTaskStatus gives
    // for a check condition.
    fTarget->queueReply(Reply::CheckCondition(Reply::Sense(0x02, 0x3A, 0x00)));
    fDevice->TestUnitReady();
    EXPECT_EQ(fDevice->CheckForScsiErrors(0), 6);
    EXPECT_TRUE(Logged(fOwner, "Sense Error Detected!!\rCheck Paper Tray, Cover, or Ribbon\r"));
}

TEST_F(SCSIDeviceTest, ATimedOutCommandAlertsAndFails) {
    fTarget->queueReply(Reply::TimedOut());
    fDevice->TestUnitReady();
    EXPECT_EQ(fDevice->fResults.returnCode, kIOReturnTimeout);
    // The alert is already there before CheckForScsiErrors is called, so it comes from running the
    // command and not from checking it.
    EXPECT_TRUE(alerted("taskStatus == kSCSITaskStatus_TaskTimeoutOccurred"));
    EXPECT_NE(fDevice->CheckForScsiErrors(0), 0);
}

TEST_F(SCSIDeviceTest, AHangingUnitEndsAtTheStopRequest) {
    ScopedVirtualClock clock;
    // The stop is set before the command starts, so the hanging reply must end as aborted and not
    // as a time-out.
    std::atomic<bool> stop{true};
    fDevice->SetStopRequest(&stop);
    fTarget->queueReply(Reply::Hang());
    fDevice->TestUnitReady();
    EXPECT_EQ(fDevice->fResults.returnCode, kIOReturnAborted);
    // The flag is a local variable and the fixture's device outlives it, so the pointer has to be
    // taken back here.
    fDevice->SetStopRequest(nullptr);
}

TEST_F(SCSIDeviceTest, UnitAttentionsAreClearedUpToTwentyTimes) {
    // Every request sense (0x03) reports another unit attention, so the loop can end only at its
    // bound: 20 commands, the result 1 and a log line.
    fTarget->setResponder([](const SimulatedSCSITarget::Command& c) {
        Bytes sense = Reply::Sense(0x06, 0x29, 0x00);
        return c.cdb[0] == 0x03 ? Reply::Good(sense) : Reply::Good();
    });
    EXPECT_EQ(fDevice->ClearUnitAttention(), 1);
    EXPECT_EQ(fTarget->commands().size(), 20u);
    EXPECT_TRUE(Logged(fOwner, "SCSIDevice::ClearUnitAttention=> Unable to Clear Unit Attention!"));

    fTarget->clearCommands();
    // Now the condition does clear: two attentions, then a sense block with key 0. The loop stops
    // at the first block without an attention, which makes three commands and the result 0.
    for (int i = 0; i < 2; ++i)
        fTarget->queueReply(Reply::Good(Reply::Sense(0x06, 0x29, 0x00)));
    fTarget->setResponder({});
    Bytes clean(kSenseDefaultSize, 0);
    clean[0] = 0x70;
    fTarget->queueReply(Reply::Good(clean));
    EXPECT_EQ(fDevice->ClearUnitAttention(), 0);
    EXPECT_EQ(fTarget->commands().size(), 3u);
    EXPECT_EQ(fTarget->commands()[0].cdb, (Bytes{0x03, 0, 0, 0, 19, 0}));
}

TEST_F(SCSIDeviceTest, AUnitThatCannotBeOpenedIsNotMade) {
    auto refusing = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{});
    refusing->failNextOpens(1);
    // The constructor opens the unit, and its failure leaves as an exception, so no half-made
    // device can exist.
    EXPECT_THROW(SCSITaskDevice device(refusing->makeService()), IOKitError);
}

TEST_F(SCSIDeviceTest, EveryCommandOpensAndClosesAClosedUnit) {
    // The count is taken relative to this value because making the device has already opened the
    // unit.
    const int before = fTarget->openCount();
    fDevice->TestUnitReady();
    fDevice->TestUnitReady();
    EXPECT_EQ(fTarget->openCount(), before + 2);
    EXPECT_FALSE(fDevice->IsOpen());
    // This explicit open is the third. The refused second Open does not add to the count, and the
    // command after it uses the open unit and leaves it open, so the total stays at three.
    fDevice->Open();
    EXPECT_THROW(fDevice->Open(), LogicError);
    fDevice->TestUnitReady();
    EXPECT_EQ(fTarget->openCount(), before + 3);
    EXPECT_TRUE(fDevice->IsOpen());
    fDevice->Close();
}

TEST_F(SCSIDeviceTest, AGoneUnitFailsItsCommandsWithoutPassingForSuccess) {
    fTarget->vanish();
    fDevice->TestUnitReady(); // the open fails: logged, and the outcome says so
    // The exception of the failed open is caught and logged, not passed to the caller. The line
    // names ReadWithDefaults because TestUnitReady runs through it.
    EXPECT_TRUE(Logged(fOwner, "Error Found in ReadWithDefaults"));
    EXPECT_EQ(fDevice->fResults.returnCode, kIOReturnNoDevice);
    EXPECT_EQ(fDevice->CheckForScsiErrors(0), -100);
}

// The device list: units present at start are listed only; later ones go to the listener, which may refuse them;
// removals are reported once.
TEST_F(SCSIDeviceTest, TheDeviceListListsStartUnitsAndReportsLaterOnes) {
    auto bus = std::make_shared<SimulatedSCSIBus>();
    auto first = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"KODAK", "8670"});
    auto broken = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"KODAK", "8660"});
    broken->failNextOpens(1);
    bus->plugIn(first);
    bus->plugIn(broken);
    // Any earlier list is disposed of first, and the bus and listener are set before
    // GetDeviceList, because the new list takes in the units already attached when it is made.
    SCSIDeviceList::DisposeDeviceList();
    SCSIDeviceList::SetBus(bus);
    std::vector<SCSIDevice*> offered;
    std::vector<AbstractDevice*> removed;
    SCSIDeviceList::SetListener({[&](SCSIDevice* d) {
                                     offered.push_back(d);
                                     // Answering false refuses the arrival and the list then frees
                                     // it, so the pointers in offered may be counted but not used.
                                     return false;
                                 },
                                 [&](AbstractDevice* d) { removed.push_back(d); }});
    SCSIDeviceList* list = SCSIDeviceList::GetDeviceList();
    ASSERT_EQ(list->Devices().size(), 1u) << "the unit that cannot be opened is dropped";
    EXPECT_TRUE(offered.empty()) << "start-up units are only listed";
    SCSIDevice* kept = list->UnclaimedDevices().front();
    // Claiming the device moves its ownership to the caller, while the list goes on listing it
    // until the unit is removed.
    list->DeviceTaken(kept);
    std::unique_ptr<SCSIDevice> owned(kept); // as a driver would own it

    auto later = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"FUJIFILM", "NC-600"});
    bus->plugIn(later);
    // Arrivals and removals are delivered on the main run loop, so the loop must run before the
    // result can be checked.
    EXPECT_TRUE(RunUntil([&] { return offered.size() == 1; }));
    EXPECT_EQ(list->Devices().size(), 1u) << "the refused arrival is freed";

    bus->pullOut(first);
    EXPECT_TRUE(RunUntil([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed[0], kept);
    EXPECT_TRUE(list->Devices().empty());
    // The device is freed only after its removal was reported, so the pointer compared above was
    // still valid.
    owned.reset();
    // The listener's lambdas refer to local vectors, so it must be taken away before the test
    // returns.
    SCSIDeviceList::SetListener({});
    SCSIDeviceList::DisposeDeviceList();
    SCSIDeviceList::SetBus(nullptr);
}

} // namespace
