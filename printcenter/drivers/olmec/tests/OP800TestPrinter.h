// What the OP800 and GR700 tests share: the commands and answers written out here from the protocol's tables (not
// from the driver's encoders), a simulated printer that answers each command from its state and takes the page data
// the image data header announced, a tone-curve table file for the anti-smear filter, and the planes a page must
// become.
#pragma once

#include "platform/cocoa/NSBundle.h"
#include "platform/testing/SimulatedUSBPrinter.h"
#include "printcenter/drivers/olmec/AntiSmearFilter.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace op800test {

using Bytes = std::vector<UInt8>;

inline Bytes B(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values)
        bytes.push_back(UInt8(v));
    return bytes;
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes BE16(unsigned v) {
    return B({int(v >> 8) & 0xFF, int(v) & 0xFF});
}
inline Bytes BE32(unsigned long v) {
    return B({int(v >> 24) & 0xFF, int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF});
}

// ESC, operation, three parameter bytes, the length byte, 0.
inline Bytes Cmd(int op, int length = 0, int p1 = 0) {
    return B({0x1B, op, p1, 0, 0, length, 0});
}
const Bytes kStatus = Cmd(0xE0, 0x0E);
const Bytes kPrintModeSense = Cmd(0xE2, 0x0B);
const Bytes kDataModeSense = Cmd(0x1A, 0x0D);
const Bytes kInquiry = Cmd(0x12, 0x19, 1);
const Bytes kPrint = Cmd(0x0A);
const Bytes kPrintCount = Cmd(0x20, 8);
const Bytes kTakeUp1 = Cmd(0x2B, 12) + B({0xF3, 0x21, 'R', 'B', 'N', 'D', 0, 0, 0, 0, 0, 0});
const Bytes kTakeUp2 = Cmd(0x29, 0);
inline Bytes Quantity(int n) {
    return Cmd(0xEE, 2) + B({0, n});
}
inline Bytes PrintMode(int mode, unsigned width, unsigned height) {
    return Cmd(0xE1, 0x0B) + B({0, mode, 0, 0, 0, 0, 0}) + BE16(width) + BE16(height);
}
inline Bytes DataMode(unsigned width, unsigned height) {
    return Cmd(0x15, 0x0D) + B({0, 0, 0, 0, 0x60, 0, 0, 0, 0}) + BE16(width) + BE16(height);
}
inline Bytes ImageHeader(unsigned long bytes) {
    return B({0x1B, 0xEA, 0, 0, 0, 0}) + BE32(bytes) + B({0});
}

// What the simulated printer answers.
struct State {
    UInt8 errorCode = 0, printingColor = 0, status1 = 0, status2 = 0, commStatus = 0;
    UInt8 ribbon = 2, paper = 1;
    UInt8 statusCount = 13;
    unsigned printWidth = 0, printHeight = 0; // from the last print mode page
    unsigned dataWidth = 0, dataHeight = 0;   // from the last data mode page
    std::string version = "1.02A";
    std::string takeUp = "%MC0D!RBND+0000286"; // the GR700's take-up answer
    unsigned long printCount = 1234;
    // Faults: the command (by operation code) whose answer is cut to this many bytes; the answer then stays short.
    int shortAnswerOp = -1;
    std::size_t shortAnswerBytes = 0;
    // Bytes of page data still to come after an image data header.
    unsigned long dataToCome = 0;
    unsigned long dataReceived = 0;
    std::vector<Bytes> commands; // every command received (page data not included)
};

inline Bytes StatusAnswerOf(const State& s) {
    return B({s.statusCount, s.errorCode, s.printingColor, 0, s.status1, s.status2, s.commStatus, 0, s.ribbon,
              s.paper}) +
           BE16(2444) + BE16(s.ribbon == 3 ? 3644 : 3044);
}

inline Bytes Answer(State& s, const Bytes& w) {
    if (s.dataToCome > 0) {
        const unsigned long n = std::min<unsigned long>(s.dataToCome, w.size());
        s.dataToCome -= n;
        s.dataReceived += n;
        return {};
    }
    s.commands.push_back(w);
    if (w.size() < 7 || w[0] != 0x1B)
        return {};
    Bytes answer;
    switch (w[1]) {
    case 0xE0:
        answer = StatusAnswerOf(s);
        break;
    case 0xE1:
        if (w.size() >= 18) {
            s.printWidth = unsigned(w[14] << 8 | w[15]);
            s.printHeight = unsigned(w[16] << 8 | w[17]);
        }
        break;
    case 0xE2:
        answer = B({10, 0, 0, 0, 4, 0, 0}) + BE16(s.printWidth) + BE16(s.printHeight);
        break;
    case 0x15:
        if (w.size() >= 20) {
            s.dataWidth = unsigned(w[16] << 8 | w[17]);
            s.dataHeight = unsigned(w[18] << 8 | w[19]);
        }
        break;
    case 0x1A:
        answer = B({12, 0, 0, 0, 0x60, 0, 0, 0, 0}) + BE16(s.dataWidth) + BE16(s.dataHeight);
        break;
    case 0x12:
        answer = Bytes(20, 0) + Bytes(s.version.begin(), s.version.end());
        answer.resize(25, 0);
        break;
    case 0xEA:
        if (w.size() >= 11)
            s.dataToCome = (unsigned long)w[6] << 24 | (unsigned long)w[7] << 16 | (unsigned long)w[8] << 8 | w[9];
        break;
    case 0x20:
        answer = B({2, 0, 0, 4}) + BE32(s.printCount);
        break;
    case 0x29:
        answer = Bytes(s.takeUp.begin(), s.takeUp.end());
        answer.resize(40, ' ');
        break;
    default:
        break;
    }
    if (!answer.empty() && int(w[1]) == s.shortAnswerOp)
        answer.resize(s.shortAnswerBytes);
    return answer;
}

// The responder of a simulated printer with the state (shared with the test).
inline std::function<Bytes(const Bytes&)> Responder(std::shared_ptr<State> state) {
    return [state](const Bytes& written) { return Answer(*state, written); };
}

// A driver of the protocol over the simulated printer with its state, asked as the printing thread asks it.
template <class Driver> struct ScriptedRig : usbrig::Rig<Driver> {
    std::shared_ptr<State> state = std::make_shared<State>();
    explicit ScriptedRig(const std::string& name, UInt8 speed = kUSBDeviceSpeedHigh)
        : usbrig::Rig<Driver>(name, speed) {
        this->unit->setResponder(Responder(state));
    }
    // The job as the printing thread runs it.
    usbrig::Outcome print(tPrintInfoStruct& header, Bytes& page) {
        usbrig::Outcome outcome = usbrig::Outcome::NotReady;
        usbrig::OnPrintingThread([&] { outcome = this->run(header, page); });
        return outcome;
    }
    bool ready(tPrintInfoStruct* header) {
        this->driver->fPrintInfo = header;
        bool answer = false;
        usbrig::OnPrintingThread([&] { answer = this->driver->CheckIfPrinterFreeAndReady(); });
        this->driver->fPrintInfo = nullptr;
        return answer;
    }
};

// The tone-curve table file: curve c's entry k is ((255 - k) × 256 + c × 40) clamped to 8.8; the file stores each
// curve from its last entry to its first, little-endian, and two bytes more.
inline std::vector<UInt16> TestCurves() {
    std::vector<UInt16> curves(768);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k)
            curves[std::size_t(c * 256 + k)] = UInt16(std::min(65280, (255 - k) * 256 + c * 40));
    return curves;
}
inline std::string TableFile(std::size_t size = AntiSmearFilter::kTableFileSize) {
    const std::vector<UInt16> curves = TestCurves();
    std::string bytes(size, '\0');
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) {
            const std::size_t at = std::size_t(c * 256 + 255 - k) * 2;
            if (at + 1 < size) {
                bytes[at] = char(curves[std::size_t(c * 256 + k)] & 0xFF);
                bytes[at + 1] = char(curves[std::size_t(c * 256 + k)] >> 8);
            }
        }
    return bytes;
}
inline void WriteTableFile(std::size_t size = AntiSmearFilter::kTableFileSize) {
    pctest::WriteFile(cocoa::BundleResourcesFolder() / AntiSmearFilter::kTableFileName, TableFile(size));
}
inline void RemoveTableFile() {
    std::error_code ec;
    std::filesystem::remove(cocoa::BundleResourcesFolder() / AntiSmearFilter::kTableFileName, ec);
}

// The three planes the OP800 sends for an interleaved page: the page on a white canvas, its samples reversed, the
// filter with the test curves, split into planes.
inline Bytes OP800Planes(const Bytes& page, unsigned width, unsigned height, unsigned canvasWidth,
                         unsigned canvasHeight) {
    Bytes canvas(std::size_t(canvasWidth) * canvasHeight * 3, 0xFF);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(canvas.data() + std::size_t(y) * canvasWidth * 3, page.data() + std::size_t(y) * width * 3,
                    std::size_t(width) * 3);
    const std::size_t n = std::size_t(canvasWidth) * canvasHeight;
    Bytes swapped(n * 3);
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            swapped[i * 3 + std::size_t(k)] = canvas[i * 3 + std::size_t(2 - k)];
    const std::vector<UInt16> curves = TestCurves();
    const SInt32 params[11] = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};
    AntiSmearFilter::SmearControlDib(swapped.data(), curves.data(), canvasWidth, canvasHeight, params);
    Bytes planes(n * 3);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            planes[k * n + i] = swapped[i * 3 + k];
    return planes;
}

} // namespace op800test
