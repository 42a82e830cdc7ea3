// The SCSI printers' part of the family fuzz targets (USBReplyFuzz.h has the rest): a driver over a simulated SCSI
// target that answers every command but INQUIRY from the fuzzer's bytes. Each answer: a kind byte (0 to 4 good,
// 5 check condition, 6 busy, 7 timed out), a length byte and that many bytes (the data of a read, the sense data of
// a check condition). When the answers run out the queue's stop request is raised and every later command is good
// with zeros.
#pragma once

#include "platform/testing/SimulatedSCSITarget.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace usbfuzz {

inline SimulatedSCSITarget::Reply NextScsiReply(Answers& answers, std::atomic<bool>& stop) {
    using Reply = SimulatedSCSITarget::Reply;
    std::vector<UInt8> kind;
    std::vector<UInt8> bytes;
    if (!answers.nextByte(kind) || !answers.next(bytes)) {
        stop = true;
        return Reply::Good();
    }
    switch (kind[0] % 8) {
    case 5:
        return Reply::CheckCondition(bytes);
    case 6:
        return Reply::Busy();
    case 7:
        return Reply::TimedOut();
    default:
        return Reply::Good(bytes);
    }
}

template <class Driver>
void RunScsiJob(const char* vendor, const char* product, int mediaType, const std::uint8_t* data, std::size_t size) {
    World();
    ScopedVirtualClock clock;
    pctest::RecordingOwner owner;
    std::atomic<bool> stop{false};
    auto target = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{vendor, product, "1.00", 2});
    auto answers = std::make_shared<Answers>(data, size);
    target->setResponder(
        [answers, &stop](const SimulatedSCSITarget::Command&) { return NextScsiReply(*answers, stop); });
    auto driver = std::make_unique<Driver>(product, new SCSITaskDevice(target->makeService()));
    driver->SetOwner(&owner);
    driver->SetStopRequest(&stop);
    driver->MatchPrinterDevice();
    tPrintInfoStruct header = usbrig::Header(4, 3, mediaType);
    usbrig::Bytes page = usbrig::ConstantPage(4, 3);
    {
        Watchdog watchdog(stop, std::chrono::milliseconds(250));
        RunAsTheQueue(*driver, header, page.data());
    }
    driver.reset();
    cocoa::NSRunLoop::mainRunLoop().reset();
}

} // namespace usbfuzz
