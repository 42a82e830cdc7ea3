// What the USB driver tests share: a driver made over a simulated printer, a job run as the printer queue runs one
// (readiness with the job's header, initialise, the job path), byte strings written out from the printers' command
// tables, and the outcomes a job can have.
#pragma once

#include "platform/appkit/NSThread.h"
#include "platform/testing/SimulatedUSBPrinter.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

namespace usbrig {

using Bytes = std::vector<UInt8>;

inline Bytes B(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values)
        bytes.push_back(UInt8(v));
    return bytes;
}
inline Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes BE16(unsigned v) {
    return B({int(v >> 8) & 0xFF, int(v) & 0xFF});
}
inline Bytes LE16(unsigned v) {
    return B({int(v) & 0xFF, int(v >> 8) & 0xFF});
}
inline Bytes BE32(unsigned long v) {
    return B({int(v >> 24) & 0xFF, int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF});
}
// The bytes padded with zeros to n.
inline Bytes Padded(Bytes bytes, std::size_t n) {
    bytes.resize(n, 0);
    return bytes;
}

// What became of a job: not ready (it stays queued), printed (0), not printed (any other result).
enum class Outcome { NotReady, Printed, NotPrinted };

inline const char* OutcomeName(Outcome o) {
    return o == Outcome::NotReady ? "not ready" : o == Outcome::Printed ? "printed" : "not printed";
}

// A page of constant colour, which sharpening leaves as it is.
inline Bytes ConstantPage(int width, int height, UInt8 r = 10, UInt8 g = 200, UInt8 b = 77) {
    Bytes page;
    for (int i = 0; i < width * height; ++i)
        page.insert(page.end(), {r, g, b});
    return page;
}

// What the USB driver tests stand in: the test's thread is the main thread, the device time-out is a second and the
// clock is virtual, so the drivers' pauses pass at once.
class USBDriverWorld : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        cocoa::SetMainThreadToCurrent();
        setDefault("deviceTimeOut", 1);
    }
    ScopedVirtualClock fClock;
};

// Runs the body as the printer queue's printing thread would: on a thread of its own, not the main thread, so the
// drivers wait as they do there.
template <class F> void OnPrintingThread(F&& body) {
    std::thread thread(std::forward<F>(body));
    thread.join();
}

template <class Driver> struct Rig {
    pctest::RecordingOwner owner; // outlives the driver, which writes to it to the end
    std::atomic<bool> stop{false};
    std::shared_ptr<SimulatedUSBPrinter> unit;
    std::unique_ptr<Driver> driver;

    // A printer that answers from `responder` from the start, when one is given: some drivers ask as they are made.
    explicit Rig(const std::string& name, UInt8 speed = kUSBDeviceSpeedHigh,
                 std::function<Bytes(const Bytes&)> responder = {}) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = name;
        identity.speed = speed;
        unit = std::make_shared<SimulatedUSBPrinter>(identity);
        if (responder)
            unit->setResponder(std::move(responder));
        std::unique_ptr<USBDevice> device = USBDevice::USBFindInterfaces(unit->makeDeviceInterface());
        driver = std::make_unique<Driver>(name, device.release());
        driver->fUSBSpeed = speed;
        driver->SetOwner(&owner);
        driver->SetStopRequest(&stop);
        driver->MatchPrinterDevice();
    }

    // As the printer queue runs a job.
    Outcome run(tPrintInfoStruct& header, Bytes& page) {
        driver->fPrintInfo = &header;
        Outcome outcome = Outcome::NotReady;
        if (driver->CheckIfPrinterFreeAndReady()) {
            short result = driver->InitializePrinter(&header);
            if (result == 0)
                result = driver->SendJobToPrinter(page.data(), &header);
            outcome = result == 0 ? Outcome::Printed : Outcome::NotPrinted;
        }
        driver->fPrintInfo = nullptr;
        return outcome;
    }

    // A line the driver wrote to its owner (each ends in a line break).
    bool logged(const std::string& text) const { return owner.hasError(text + "\r"); }
};

inline tPrintInfoStruct Header(int width, int height, int mediaType = 0, int quantity = 1) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.dataType = 2;
    header.dataSize = UInt32(width * height * 3);
    header.printQuantity = SInt16(quantity);
    header.media.mediaType = SInt16(mediaType);
    return header;
}

// The written bytes as hex, for a failure message.
inline std::string Hex(const Bytes& bytes, std::size_t limit = 96) {
    std::string text;
    char part[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(part, sizeof part, "%02x ", bytes[i]);
        text += part;
    }
    if (bytes.size() > limit)
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

// The real seconds a readiness question takes on the calling thread when the printer takes nothing and answers
// nothing (on the real clock: a virtual one would not count the transfers' waits); it must answer not ready.
template <class Driver> double SilentReadinessSeconds(const std::string& name) {
    Rig<Driver> rig(name);
    rig.unit->hangTransfers(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady()) << name;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace usbrig
