// What the Mitsubishi USB driver tests share: the CP-9000 family's commands and pages and the CW-D70D's requests,
// answers and transfer header, written out here from the printers' tables (not from the drivers' encoders), and
// simulated printers that answer them from a script.
#pragma once

#include "platform/testing/SimulatedUSBPrinter.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mitsutest {

using Bytes = std::vector<UInt8>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline void Put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = UInt8(v >> 8);
    b[at + 1] = UInt8(v);
}
inline Bytes Be16(unsigned v) {
    return {UInt8(v >> 8), UInt8(v)};
}

// Whether some line the driver wrote to its owner contains the text.
inline bool Logged(const pctest::RecordingOwner& owner, const std::string& text) {
    const std::vector<std::string> lines = owner.errors();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
// Whether the bytes hold the sequence.
inline bool Holds(const Bytes& bytes, const Bytes& sequence) {
    return std::search(bytes.begin(), bytes.end(), sequence.begin(), sequence.end()) != bytes.end();
}

// The family's rig

// What became of a job, and every byte the driver wrote to the printer.
struct Job {
    usbrig::Outcome outcome = usbrig::Outcome::NotReady;
    Bytes written;
};

// A job as the printer queue's printing thread runs it: readiness with the job's header, the initialisation,
// `beforeSend`, then the job path.
template <class Driver>
Job RunJob(usbrig::Rig<Driver>& rig, tPrintInfoStruct& header, Bytes& page,
           const std::function<void()>& beforeSend = {}) {
    Job job;
    usbrig::OnPrintingThread([&] {
        rig.driver->fPrintInfo = &header;
        if (rig.driver->CheckIfPrinterFreeAndReady()) {
            short code = rig.driver->InitializePrinter(&header);
            if (code == 0) {
                if (beforeSend)
                    beforeSend();
                code = rig.driver->SendJobToPrinter(page.data(), &header);
            }
            job.outcome = code == 0 ? usbrig::Outcome::Printed : usbrig::Outcome::NotPrinted;
        }
        rig.driver->fPrintInfo = nullptr;
    });
    job.written = rig.unit->written();
    return job;
}

// A driver over a printer whose script is set before the driver is made (the driver asks for the status at once),
// and its jobs run on a printing thread.
template <class Driver, class Script> struct ScriptedRig : usbrig::Rig<Driver> {
    std::shared_ptr<Script> script;
    ScriptedRig(const std::string& name, std::function<Bytes(const Bytes&)> (*responder)(std::shared_ptr<Script>),
                std::shared_ptr<Script> made = std::make_shared<Script>())
        : usbrig::Rig<Driver>(name, kUSBDeviceSpeedHigh, responder(made)), script(made) {}
    usbrig::Outcome run(tPrintInfoStruct& header, Bytes& page, const std::function<void()>& beforeSend = {}) {
        return RunJob(*this, header, page, beforeSend).outcome;
    }
};

// Three planes of varied bytes, so that a plane from the wrong place shows.
inline Bytes PlanarPage(int width, int height) {
    Bytes page(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8(i * 7 + i / 5);
    return page;
}

// The CP-9000 family

// A 48-byte page: the code, the length 0x2E, and the bytes given by offset.
inline Bytes Page(UInt8 code, std::initializer_list<std::pair<int, int>> bytes = {}) {
    Bytes page(48, 0);
    page[0] = code;
    page[1] = 0x2E;
    for (const auto& [at, value] : bytes)
        page[std::size_t(at)] = UInt8(value);
    return page;
}
inline Bytes PageRead(UInt8 code) {
    return {0x1B, 0x56, code, 0x00};
}
inline Bytes PageWrite(const Bytes& page) {
    return Bytes{0x1B, 0x57} + page;
}
inline Bytes PrintHeader(unsigned width, unsigned lines, UInt8 type = 0) {
    return Bytes{0x1B, 0x5A, 0x54, type, 0, 0, 0, 0} + Be16(width) + Be16(lines);
}
inline Bytes Print(UInt8 byte) {
    return {0x1B, 0x50, byte, 0x00};
}

// A CP-9000 family printer: it answers each page read with its page from the script (a page it does not hold is
// not answered: the read times out) and takes every other write without an answer.
struct CP9000Script {
    std::map<UInt8, Bytes> pages{
        {0x20, Page(0x20, {{3, 0xFF}, {4, 0xFF}, {8, 0x11}, {12, 0x12}, {13, 0x34}, {19, 0x77}, {47, 0x08}})},
        {0x21, Page(0x21, {{7, 0x08}, {42, 0x85}, {43, 0x66}, {44, 0x9F}})},
        {0x22, Page(0x22, {{3, 0x30}, {10, 0x0A}, {11, 0x0B}})},
        {0x24, Page(0x24, {{14, 0x41}})}, // media code 1 (the 1812 × 1240 roll) with the flag 0x40
        {0x26, Page(0x26)},
        {0x30, Page(0x30)},
    };
    // The status page after the print command, when set.
    Bytes statusAfterPrint;
    bool printed = false;
};

inline std::function<Bytes(const Bytes&)> CP9000Responder(std::shared_ptr<CP9000Script> script) {
    return [script](const Bytes& written) -> Bytes {
        if (written.size() == 4 && written[0] == 0x1B && written[1] == 0x50)
            script->printed = true;
        if (written.size() != 4 || written[0] != 0x1B || written[1] != 0x56)
            return {};
        if (written[2] == 0x30 && script->printed && !script->statusAfterPrint.empty())
            return script->statusAfterPrint;
        const auto page = script->pages.find(written[2]);
        return page == script->pages.end() ? Bytes{} : page->second;
    };
}

// The CW-D70D

inline Bytes WakeUp() {
    return {0x1B, 0x45, 0x57, 0x55};
}
inline Bytes StatusRequest() {
    return {0x1B, 0x56, 0x32, 0x31};
}
inline Bytes MemoryRequest(unsigned width, unsigned height) {
    return Bytes{0x1B, 0x56, 0x33, 0x00} + Be16(width) + Be16(height) + Bytes{0, 0};
}
// The 192-byte status page with the three error bytes at 131.
inline Bytes StatusAnswer(UInt8 b131 = 0, UInt8 b132 = 0, UInt8 b133 = 0) {
    Bytes page(192, 0);
    page[0] = 0xE4;
    page[1] = 0x56;
    page[2] = 0x32;
    page[3] = 0x31;
    page[131] = b131;
    page[132] = b132;
    page[133] = b133;
    return page;
}
inline Bytes MemoryAnswer(UInt8 full = 0, UInt8 refused = 0) {
    return {0xE4, 0x56, 0x33, full, refused, 0};
}
inline Bytes TransferHeader(unsigned width, unsigned height, UInt8 lamination) {
    Bytes header(512, 0);
    header[0] = 0x1B;
    header[1] = 0x5A;
    header[2] = 0x54;
    header[3] = 0x01;
    Put16(header, 16, width);
    Put16(header, 18, height);
    header[40] = lamination;
    return header;
}
// The converted planes of a planar RGB page: yellow from blue, magenta from green, cyan from red, each sample
// inverted and written twice, each plane padded with zeros to a multiple of 512 bytes.
inline Bytes ConvertedPlanes(const Bytes& planar, std::size_t pixels) {
    Bytes out;
    for (int p = 2; p >= 0; --p) {
        Bytes plane;
        for (std::size_t i = 0; i < pixels; ++i) {
            const UInt8 v = UInt8(255 - planar[std::size_t(p) * pixels + i]);
            plane.push_back(v);
            plane.push_back(v);
        }
        plane.resize((plane.size() + 511) / 512 * 512, 0);
        out = out + plane;
    }
    return out;
}

struct CWD70DScript {
    Bytes status = StatusAnswer();
    Bytes memory = MemoryAnswer();
};

inline std::function<Bytes(const Bytes&)> CWD70DResponder(std::shared_ptr<CWD70DScript> script) {
    return [script](const Bytes& written) -> Bytes {
        if (written == StatusRequest())
            return script->status;
        if (written.size() == 10 && written[0] == 0x1B && written[1] == 0x56 && written[2] == 0x33)
            return script->memory;
        return {};
    };
}

} // namespace mitsutest
