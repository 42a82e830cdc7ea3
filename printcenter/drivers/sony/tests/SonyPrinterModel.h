// A simulated Sony UP-D printer on USB for the tests of the driver and of the print center: its state, and the
// responder of a simulated USB printer that answers each command from that state as the command tables give it.
#pragma once

#include "printcenter/drivers/tests/USBDriverRig.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sonytest {

using namespace usbrig;

// The printer's state; the responder answers from it.
struct SonyState {
    std::string product;
    // Status block fields
    int selection = 2, errors = 0, state = 0, queue = 0, ribbon = 1, roll = 0x88, width = 1844, height = 1240;
    int remainingMarker = 5, remaining = 100;
    Bytes colors = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool keepsColors = false;
    Bytes printMode = {10, 0x80, 0x04, 0, 0, 0, 0, 0, 0, 0, 0};
    UInt8 cutMode = 0;
    Bytes grayPage = {2, 2, 0, 3, 11, 22, 33};
    long headCount = 0x012345, headLife = 0x0BCDEF;
    int busyStatuses = 0;                  // status answers with a full memory queue before it frees
    std::map<int, std::size_t> shortReply; // operation code → bytes answered
    std::vector<std::size_t> writeSizes;   // every write, as it came
};

inline Bytes StatusOf(const SonyState& s, bool busy) {
    return B({14, 0, s.selection, 0, s.errors, s.state, busy ? (s.queue | 0x80) : s.queue, 0, s.ribbon, s.roll}) +
           BE16(unsigned(s.width)) + BE16(unsigned(s.height)) + B({0});
}

inline Bytes Text(const std::string& text, std::size_t n) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(n, ' ');
    return bytes;
}

inline Bytes Answer(SonyState& s, const Bytes& w) {
    s.writeSizes.push_back(w.size());
    if (w.size() < 7 || w.size() > 24 || w[0] != 0x1B)
        return {};
    const int op = w[1];
    Bytes reply;
    switch (op) {
    case 0x12:
        reply = w[2] == 1 ? Zeros(20) + Text("1.02a", 5)
                          : B({0}) + Zeros(7) + Text("SONY", 8) + Text(s.product, 16) + Text("1.10", 4);
        break;
    case 0xE0: {
        const bool busy = s.busyStatuses > 0;
        if (busy)
            --s.busyStatuses;
        reply = StatusOf(s, busy);
        break;
    }
    case 0xE2:
        reply = s.printMode;
        break;
    case 0xE5:
        if (!s.keepsColors)
            s.colors = Bytes(w.begin() + 7, w.end());
        break;
    case 0xE6:
        // The colour-adjust sense answers 8 bytes: byte 0 and the seven values (the set command carries 9).
        reply = Bytes(s.colors.begin(), s.colors.begin() + long(std::min<std::size_t>(s.colors.size(), 8)));
        break;
    case 0xEF:
        reply = B({s.remainingMarker, 0, 0, 0}) + BE16(unsigned(s.remaining));
        break;
    case 0xC0:
        if (w[3] == 3)
            s.cutMode = w.back();
        break;
    case 0xC1:
        reply = w[3] == 3 ? B({2, 3, 0, 1, s.cutMode}) : w[3] == 2 ? s.grayPage : Zeros(7);
        break;
    case 0xF3: {
        const long counter = w[3] == 1 ? s.headCount : s.headLife;
        reply = B({2, w[3], 0, 0, int(counter >> 16) & 0xFF, int(counter >> 8) & 0xFF, int(counter) & 0xFF});
        break;
    }
    default:
        break;
    }
    if (auto it = s.shortReply.find(op); it != s.shortReply.end() && !reply.empty())
        reply.resize(std::min(reply.size(), it->second));
    return reply;
}

// A Sony firmware image of the model code: the signed header states the body's length, carries the version and the
// complement of the body's 16-bit sum at bytes 30-31.
inline Bytes FirmwareImage(std::size_t bodyLength, int model, UInt8 major, UInt8 minor) {
    Bytes image(128 + bodyLength, 0);
    const UInt8 signature[5] = {0x00, 0x21, 0x50, 0x47, 0x4D};
    std::copy(signature, signature + 5, image.begin());
    image[6] = UInt8(model);
    image[10] = major;
    image[11] = minor;
    for (int i = 0; i < 4; ++i)
        image[26 + std::size_t(i)] = UInt8(bodyLength >> (24 - 8 * i));
    unsigned sum = 0;
    for (std::size_t i = 0; i < bodyLength; ++i) {
        image[128 + i] = UInt8(i * 37 + 11);
        sum += image[128 + i];
    }
    const unsigned complement = (0x10000 - (sum & 0xFFFF)) & 0xFFFF;
    image[30] = UInt8(complement >> 8);
    image[31] = UInt8(complement);
    return image;
}

} // namespace sonytest
