// What the vendor 0x1343 driver tests share: the command blocks, answers and bitmap headers written out here from
// the printers' command tables (not from the driver's encoders), a simulated printer that answers the command
// language from a script, and the parsing of what it received into requests.
#pragma once

#include "platform/testing/SimulatedUSBPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dnptest {

using Bytes = std::vector<UInt8>;

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::string Pad(const std::string& text, std::size_t n) {
    std::string padded = text.substr(0, n);
    padded.resize(n, ' ');
    return padded;
}
// ESC 'P', the command in 6 characters, the argument in 16, the length as 8 digits or 8 spaces.
inline Bytes Block(const std::string& command, const std::string& argument, long length = -1) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08ld", length);
    return Text("\x1bP" + Pad(command, 6) + Pad(argument, 16) + (length < 0 ? std::string(8, ' ') : digits));
}
inline Bytes Digits(const char* format, long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return Text(text);
}

// The answers, as the printer sends them: the 8-digit length, then the data.
inline Bytes StatusAnswer(const std::string& code) {
    return Text("00000008" + code + "   ");
}
inline Bytes MediaAnswer(const std::string& code) {
    return Text("00000008MT" + code + " ");
}
inline Bytes RemainingAnswer(int prints) {
    return Text("00000012MQTY") + Digits("%05ld", prints) + Text("   ");
}
inline Bytes FreeBufferAnswer(int buffers) {
    return Text("00000008FPB") + Digits("%03ld", buffers) + Text("  ");
}
inline Bytes VersionAnswer(const std::string& version) {
    return Text("00000012" + Pad(version, 12));
}

inline void LE32(Bytes& b, std::size_t at, UInt32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = UInt8(v >> (8 * i));
}
// The 1088-byte bitmap header of a plane, from its table.
inline Bytes BitmapHeader(UInt32 width, UInt32 height, bool sixHundred) {
    Bytes b(1088, 0);
    b[0] = 'B';
    b[1] = 'M';
    LE32(b, 2, 1088 + height * ((width + 3) / 4 * 4));
    LE32(b, 10, 1088);
    LE32(b, 14, 40);
    LE32(b, 18, width);
    LE32(b, 22, height);
    b[26] = 1;
    b[28] = 8;
    LE32(b, 38, 11808);
    LE32(b, 42, sixHundred ? 23616 : 11808);
    LE32(b, 46, 256);
    for (int i = 0; i < 256; ++i) {
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = UInt8(255 - i);
        b[57 + 4 * i] = 0;
    }
    return b;
}

// A printer of the command language: it answers STATUS and the INFO queries from its script and takes the rest
// without an answer. The STATUS codes are given in turn; the last one repeats. It prints a job only on the print
// start that follows its planes.
struct Script {
    std::vector<std::string> statuses{"00000"};
    Bytes media = MediaAnswer("00301");
    Bytes remaining = RemainingAnswer(100);
    Bytes freeBuffers = FreeBufferAnswer(3);
    Bytes version = VersionAnswer("V1.02 DS40");
    std::string statusAfterPlanes; // when not empty: the status once a plane has come
    std::size_t statusAsked = 0;
    std::size_t planesReceived = 0;
    std::size_t printsStarted = 0; // print starts that came after a job's planes
};

inline std::function<Bytes(const Bytes&)> Responder(std::shared_ptr<Script> script) {
    return [script](const Bytes& written) -> Bytes {
        if (written.size() < 32 || written[0] != 0x1B || written[1] != 'P')
            return {};
        const std::string command(written.begin() + 2, written.begin() + 8);
        const std::string argument(written.begin() + 8, written.begin() + 24);
        if (command == "IMAGE " && argument.compare(1, 5, "PLANE") == 0)
            ++script->planesReceived;
        if (command == "CNTRL " && argument == Pad("START", 16) && script->planesReceived >= 3)
            ++script->printsStarted;
        if (command == "STATUS" && script->planesReceived > 0 && !script->statusAfterPlanes.empty())
            return StatusAnswer(script->statusAfterPlanes);
        if (command == "STATUS") {
            const std::size_t i = std::min(script->statusAsked++, script->statuses.size() - 1);
            return StatusAnswer(script->statuses[i]);
        }
        if (command != "INFO  ")
            return {};
        if (argument == Pad("MEDIA", 16))
            return script->media;
        if (argument == Pad("MQTY", 16))
            return script->remaining;
        if (argument == Pad("FREE_PBUFFER", 16))
            return script->freeBuffers;
        if (argument == Pad("FVER", 16))
            return script->version;
        return {};
    };
}

// What the printer received, cut into requests: each begins with a command block, and its data is as long as the
// block's length field says.
struct Request {
    std::string command, argument;
    Bytes data;
};
inline std::vector<Request> Requests(const Bytes& written) {
    std::vector<Request> requests;
    std::size_t at = 0;
    while (at + 32 <= written.size()) {
        Request r;
        r.command = std::string(written.begin() + long(at) + 2, written.begin() + long(at) + 8);
        r.argument = std::string(written.begin() + long(at) + 8, written.begin() + long(at) + 24);
        while (!r.command.empty() && r.command.back() == ' ')
            r.command.pop_back();
        while (!r.argument.empty() && r.argument.back() == ' ')
            r.argument.pop_back();
        const std::string field(written.begin() + long(at) + 24, written.begin() + long(at) + 32);
        std::size_t length = field == std::string(8, ' ') ? 0 : std::size_t(std::stoul(field));
        at += 32;
        length = std::min(length, written.size() - at);
        r.data.assign(written.begin() + long(at), written.begin() + long(at + length));
        at += length;
        requests.push_back(std::move(r));
    }
    return requests;
}
// The requests as "COMMAND ARGUMENT" names, for comparing sequences.
inline std::vector<std::string> Names(const std::vector<Request>& requests) {
    std::vector<std::string> names;
    for (const Request& r : requests)
        names.push_back(r.argument.empty() ? r.command : r.command + " " + r.argument);
    return names;
}

// The ready check, job set-up, plane sends and print start of one job, by name.
inline std::vector<std::string> JobRoad() {
    return {"STATUS",         "INFO MEDIA", "INFO MQTY",    "INFO FREE_PBUFFER",
            "IMAGE MULTICUT", "STATUS",     "CNTRL QTY",    "STATUS",
            "IMAGE CPLANE",   "STATUS",     "IMAGE MPLANE", "STATUS",
            "IMAGE YPLANE",   "STATUS",     "CNTRL START"};
}

} // namespace dnptest
