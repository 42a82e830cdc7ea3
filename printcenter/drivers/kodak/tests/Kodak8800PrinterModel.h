// A Kodak 8800/9810 as its command tables describe it, for the tests: it answers each "RTP1" block with a header
// that echoes it (and the answer data of the command), keeps the page-command stream the write-data commands carry,
// and makes the faults it is told to at the n-th block of a kind. Also the byte strings of the blocks and page
// commands, written out from the tables.
#pragma once

#include "platform/carbon/DateTime.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rtpmodel {

using namespace usbrig;

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The block as the command table gives it.
inline Bytes Block(int code, int p1, unsigned long answerLength, unsigned long dataLength) {
    return Text("RTP1") + B({code, p1, 0, 0}) + BE32(answerLength) + BE32(dataLength);
}
inline Bytes Status(int type, unsigned long job = 0) {
    const unsigned long answer = type == 3 ? 14 : type == 4 || type == 0x80 ? 8 : type == 0x40 ? 16 : 0;
    return type == 3 ? Block(6, 3, answer, 4) + BE32(job) : Block(6, type, answer, 0);
}
inline Bytes Checks(unsigned long job) {
    return Status(4) + Status(3, job);
}
// A page command: escape, flush field, blank-padded names, the 64-bit length (or 8 hex digits), the data.
inline Bytes Command(const char* flush, const char* name, const char* sub, const Bytes& data, unsigned long extra = 0) {
    const unsigned long length = data.size() + extra;
    return B({0x1B}) + Text(flush) + Text(name) + Text(sub) + Zeros(4) + BE32(length) + data;
}
inline Bytes WriteData(const Bytes& data) {
    return Block(0, 0, 0, data.size()) + data;
}
inline Bytes Paged(const Bytes& command, unsigned long job) {
    return WriteData(command) + Checks(job);
}
inline const Bytes kLangID =
    B({0x1B}) + Text("MndROSETTA V001.001") + Text("00000020") + Text("525072696E746572") + Text("42696E4D6F74726C");

// What the simulated printer answers, and the faults it can be told to make.
struct RtpPrinter {
    enum class Fault {
        None,
        WrongEcho,
        ShortHeader,
        Silent,
        HeaderError,
        CmdError,
        JobError,
        ShortData,
        NoRoom,
        Full,
        Stop
    };
    struct Script {
        int code = -1, p1 = -1; // the block the fault hits (-1: any)
        int occurrence = 1;     // its n-th such block
        Fault fault = Fault::None;
        UInt8 group = 0x04, errorCode = 0x01;
    };

    UInt32 jobNumber = 0x0102;
    UInt32 freeBuffer = 0x00100000;
    UInt8 deviceStatus = 0, progress = 0;
    Bytes media = BE16(3) + BE16(2) + BE16(1) + BE16(0) + BE32(1400) + BE32(120);
    Bytes sensors = B({1, 2, 3, 4, 5, 6, 7, 8});
    Bytes productInfo =
        Padded(Text("Kodak"), 64) + Padded(Text("9810"), 64) + Padded(Text("SN1"), 64) + Padded(Text("1.0"), 64);
    Bytes productVersions = Padded(Text("dsp1"), 12) + Padded(Text("eng2"), 12) + Padded(Text("sys3"), 12) +
                            Padded(Text("hlc4"), 12) + Text("controller55");
    short cutter = -3, head = 260;
    std::string serial = "PRN-42", headSerial = "HEAD-7";
    std::vector<Script> scripts;
    std::atomic<bool>* stop = nullptr;
    std::atomic<int> bufferQueries{0};
    std::vector<UInt32> queryTicks; // the clock at each buffer query

    // What it saw
    std::vector<Bytes> blocks; // each block with the data that came in its transfer
    Bytes stream;              // every byte of write data, in order (the page-command stream)
    std::size_t pending = 0;
    Bytes pendingBlock;
    std::map<std::pair<int, int>, int> seen;

    std::optional<Script> faultFor(int code, int p1) {
        const int count = ++seen[{code, p1}];
        const int any = ++seen[{code, 1000}];
        for (const Script& s : scripts)
            if (s.code == code && (s.p1 < 0 || s.p1 == p1) && s.occurrence == (s.p1 < 0 ? any : count))
                return s;
        return std::nullopt;
    }

    Bytes answer(const Bytes& block) {
        const int code = block[4], p1 = block[5];
        std::optional<Script> fault = faultFor(code, p1);
        const Fault f = fault ? fault->fault : Fault::None;
        if (f == Fault::Silent)
            return {};
        if (f == Fault::Stop && stop != nullptr)
            *stop = true;
        if (f == Fault::NoRoom)
            freeBuffer = 128;
        if (f == Fault::Full)
            freeBuffer = 0;
        Bytes header =
            Bytes(block.begin(), block.begin() + 8) + B({0, 0, 0, 0}) + B({deviceStatus, 0, progress, 0}) + Zeros(4);
        if (f == Fault::WrongEcho)
            header[4] ^= 0x40;
        if (f == Fault::HeaderError) {
            header[9] = 0x02;
            header[10] = fault->group;
            header[11] = fault->errorCode;
        }
        if (f == Fault::ShortHeader)
            return Bytes(header.begin(), header.begin() + 10);
        if (f == Fault::WrongEcho) // a refusal is the header alone
            return header;
        Bytes data;
        const Bytes error = fault && (f == Fault::CmdError || f == Fault::JobError)
                                ? B({2, fault->group, fault->errorCode})
                                : B({0, 0, 0});
        switch (code) {
        case 0x01:
            ++bufferQueries;
            queryTicks.push_back(TickCount());
            data = BE32(freeBuffer);
            break;
        case 0x06:
            if (p1 == 3)
                data = Bytes(block.begin() + 16, block.begin() + 20) + B({0}) + error + Zeros(6);
            else if (p1 == 4)
                data = Zeros(5) + error;
            else if (p1 == 0x40)
                data = media;
            else if (p1 == 0x80)
                data = sensors;
            break;
        case 0x10:
            data = BE32(jobNumber);
            break;
        case 0x13:
            data = p1 == 0x80 ? productVersions : productInfo;
            break;
        case 0x81:
            if (p1 == 0x17)
                data = BE16(UInt16(cutter));
            else if (p1 == 0x21)
                data = BE16(UInt16(head));
            else if (p1 == 0x01)
                data = Padded(Text(block[6] == 0 ? serial : headSerial), 64);
            else if (p1 == 0x55) // a long answer, as no diagnostic of the driver asks for
                data = Bytes(1500, 0xAB);
            break;
        default:
            break;
        }
        if (f == Fault::ShortData && data.size() > 2)
            data.resize(2);
        return header + data;
    }

    Bytes respond(const Bytes& written) {
        if (pending > 0) {
            const std::size_t take = std::min(pending, written.size());
            if (pendingBlock[4] == 0)
                stream.insert(stream.end(), written.begin(), written.begin() + long(take));
            pending -= take;
            return pending == 0 ? answer(pendingBlock) : Bytes{};
        }
        if (written.size() < 16 || std::memcmp(written.data(), "RTP1", 4) != 0)
            return {};
        blocks.push_back(written);
        const std::size_t length = (std::size_t(written[12]) << 24) | (std::size_t(written[13]) << 16) |
                                   (std::size_t(written[14]) << 8) | written[15];
        const std::size_t inline_ = written.size() - 16;
        if (written[4] == 0)
            stream.insert(stream.end(), written.begin() + 16, written.end());
        if (inline_ < length) {
            pending = length - inline_;
            pendingBlock = written;
            return {};
        }
        return answer(written);
    }
};

} // namespace rtpmodel
