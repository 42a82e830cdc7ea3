// Fuzz target: the Noritsu minilab's QSS replies. The driver connects to a loopback peer that reads each request
// (its header, its data, and the image that follows a frame header) and answers it with the next of the fuzzer's
// answers, written as they are; the spool order gets none, as on the minilab, and a driver that waits for a
// reply without a request (the next of a series) gets the next answer after a twentieth of a second. The input: byte 0
// picks the media type, then the answers, each a two-byte big-endian length and that many bytes. When the answers run
// out the peer closes the connection. The job runs as the printer queue runs one and must end without a crash or a
// hang.
#include "printcenter/drivers/noritsu/NoritsuQSS_Printer.h"

#include "platform/testing/SimulatedTcpPeer.h"
#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | std::uint8_t(s[at + i]);
    return v;
}

// The answers, cut from the input: a two-byte length, then the bytes.
class Replies {
public:
    Replies(const std::uint8_t* data, std::size_t size) : fBytes(data, data + size) {}
    bool next(std::string& reply) {
        if (fAt + 2 > fBytes.size())
            return false;
        const std::size_t length = (std::size_t(fBytes[fAt]) << 8) | fBytes[fAt + 1];
        fAt += 2;
        const std::size_t take = std::min(length, fBytes.size() - fAt);
        reply.assign(reinterpret_cast<const char*>(fBytes.data()) + fAt, take);
        fAt += take;
        return true;
    }

private:
    std::vector<std::uint8_t> fBytes;
    std::size_t fAt = 0;
};

void Session(testing_support::PeerConnection& c, Replies& replies) {
    for (;;) {
        std::string header(16, '\0');
        if (!c.ReadExact(header.data(), header.size(), 0.05)) {
            // No request: the driver waits for another reply of a series (or has gone); it gets the next answer.
            std::string reply;
            if (c.Stopping() || !replies.next(reply) || !c.Write(reply))
                return;
            continue;
        }
        const std::uint16_t command = std::uint16_t((std::uint8_t(header[6]) << 8) | std::uint8_t(header[7]));
        const std::uint32_t length = Get32(header, 8);
        if (length > 65536)
            return;
        std::string data(length, '\0');
        if (length > 0 && !c.ReadExact(data.data(), length, 5))
            return;
        if (command == 0x0200 && data.size() >= 96 + 28) { // the frame header: its image follows
            const std::uint32_t image = Get32(data, 96 + 24);
            if (image > (1u << 20))
                return;
            std::string bytes(image, '\0');
            if (image > 0 && !c.ReadExact(bytes.data(), image, 5))
                return;
        }
        if (command == 0x0300)
            continue; // the spool order has no answer
        std::string reply;
        if (!replies.next(reply) || !c.Write(reply))
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    usbfuzz::World();
    ScopedVirtualClock clock;
    Replies replies(data + 1, size - 1);
    testing_support::SimulatedTcpPeer lab([&replies](testing_support::PeerConnection& c) { Session(c, replies); });
    pctest::RecordingOwner owner;
    std::atomic<bool> stop{false};
    auto printer = std::make_unique<NoritsuQSS_Printer>("127.0.0.1", lab.port());
    printer->SetOwner(&owner);
    printer->SetStopRequest(&stop);
    {
        usbfuzz::Watchdog watchdog(stop, std::chrono::milliseconds(2000));
        printer->Init();
        tPrintInfoStruct header{};
        header.version = kPrintInfoVersion;
        header.width = 1800;
        header.height = 1200;
        header.resolution = 300;
        header.printerIndex = 30;
        header.printQuantity = 2;
        header.dataType = kDataTypeJPEG;
        header.dataSize = 64;
        header.media.mediaType = SInt16(data[0] % 8);
        header.media.finish = 2;
        std::strcpy(header.jobName, "Smith");
        std::strcpy(header.canvasName, "4x6");
        std::strcpy(header.packageName, "B");
        std::vector<unsigned char> image(64, 0xAB);
        usbfuzz::RunAsTheQueue(*printer, header, image.data());
    }
    printer.reset();
    cocoa::NSRunLoop::mainRunLoop().reset();
    return 0;
}
