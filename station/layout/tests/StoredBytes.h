// Expected stored bytes built from (offset, width, value) rows written out in a test, independently of the codecs.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace layouttest {

struct StoredBytes {
    explicit StoredBytes(size_t size) : bytes(size, 0) {}

    // A big-endian number of `width` bytes.
    StoredBytes& be(size_t offset, int width, std::uint64_t value) {
        for (int i = 0; i < width; ++i)
            bytes.at(offset + size_t(i)) = UInt8(value >> (8 * (width - 1 - i)));
        return *this;
    }
    StoredBytes& floatBE(size_t offset, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return be(offset, 4, bits);
    }
    // Characters as they are.
    StoredBytes& chars(size_t offset, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i)
            bytes.at(offset + i) = UInt8(text[i]);
        return *this;
    }
    // A length-prefixed string.
    StoredBytes& pascal(size_t offset, const std::string& text) {
        bytes.at(offset) = UInt8(text.size());
        return chars(offset + 1, text);
    }

    std::vector<UInt8> bytes;
};

// The framing of a record: class identifier (version, type, 32 zero bytes) and the size, then the record.
inline std::vector<UInt8> framed(SInt32 version, const char* type, const std::vector<UInt8>& record) {
    StoredBytes all(44 + record.size());
    all.be(0, 4, std::uint32_t(version)).chars(4, type).be(40, 4, record.size());
    for (size_t i = 0; i < record.size(); ++i)
        all.bytes[44 + i] = record[i];
    return all.bytes;
}

constexpr long kPoint = 65536; // one point in 16.16 fixed point

} // namespace layouttest
