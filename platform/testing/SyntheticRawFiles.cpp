/*
 * Builds a small uncompressed raw picture in memory as a little-endian TIFF with DNG tags, and can
 * write it to a file. Each pixel holds one 16-bit sample of a red, green, green, blue mosaic,
 * taken from the caller's function or from an even grey. The output runs header, pixels,
 * directory, then the values too long for the directory, and the offsets are worked out ahead from
 * that order, so a change to one part must keep them in step.
 */
#include "platform/testing/SyntheticRawFiles.h"

#include "platform/testing/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testing_support {

namespace {

enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10 };

// The count is of values, not bytes: one rational has a count of 1 and 8 bytes of data.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<unsigned char> data; // the value's bytes, little-endian
};

// Low byte first, and only the low 16 bits are kept: 0x1234 becomes 0x34, 0x12.
void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

Entry Shorts(uint16_t tag, std::vector<uint32_t> values) {
    Entry e{tag, kShort, uint32_t(values.size()), {}};
    for (uint32_t v : values)
        Put16(e.data, v);
    return e;
}
Entry Longs(uint16_t tag, std::vector<uint32_t> values) {
    Entry e{tag, kLong, uint32_t(values.size()), {}};
    for (uint32_t v : values)
        Put32(e.data, v);
    return e;
}
Entry Bytes(uint16_t tag, std::vector<unsigned char> values) {
    return Entry{tag, kByte, uint32_t(values.size()), std::move(values)};
}
Entry Text(uint16_t tag, const std::string& text) {
    // The count includes the closing zero byte: "AB" has a count of 3.
    Entry e{tag, kAscii, uint32_t(text.size() + 1), {text.begin(), text.end()}};
    e.data.push_back(0);
    return e;
}
Entry Rationals(uint16_t tag, uint16_t type, const std::vector<double>& values) {
    Entry e{tag, type, uint32_t(values.size()), {}};
    for (double v : values) {
        // Each value is a fraction over 1000000, so 0.5 is stored as 500000 / 1000000. The
        // numerator must fit 32 signed bits, which limits values to about 2147 either way.
        Put32(e.data, uint32_t(int32_t(std::lround(v * 1000000))));
        Put32(e.data, 1000000);
    }
    return e;
}

} // namespace

std::function<unsigned(int, int, int)> GreyAsShot(const SyntheticRaw& raw, double level) {
    // Copied so that the returned function does not depend on raw staying alive. With level 0.4, a
    // neutral of 0.5 and a white level of 1000, that channel reads 200.
    const std::array<double, 3> neutral = raw.asShotNeutral;
    const unsigned white = raw.whiteLevel;
    return [=](int, int, int c) { return unsigned(std::lround(std::clamp(level * neutral[c], 0.0, 1.0) * white)); };
}

std::vector<unsigned char> EncodeSyntheticRaw(const SyntheticRaw& raw) {
    const auto sample = raw.sample ? raw.sample : GreyAsShot(raw, 0.4);
    std::vector<unsigned char> pixels;
    pixels.reserve(size_t(raw.width) * raw.height * 2);
    for (int y = 0; y < raw.height; ++y)
        for (int x = 0; x < raw.width; ++x) {
            // Red, green / green, blue.
            const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            // Samples above the white level are clipped to it.
            Put16(pixels, std::min(sample(x, y, c), raw.whiteLevel));
        }

    const uint32_t headerSize = 8;
    std::vector<Entry> entries = {
        Longs(254, {0}),
        Longs(256, {uint32_t(raw.width)}),
        Longs(257, {uint32_t(raw.height)}),
        Shorts(258, {16}),
        Shorts(259, {1}),
        Shorts(262, {32803}), // colour filter array
        Text(271, raw.make),
        Text(272, raw.model),
        Longs(273, {headerSize}),
        Shorts(274, {1}),
        Shorts(277, {1}),
        Longs(278, {uint32_t(raw.height)}),
        Longs(279, {uint32_t(pixels.size())}),
        Shorts(284, {1}),
        Shorts(33421, {2, 2}),
        Bytes(33422, {0, 1, 1, 2}),
        Bytes(50706, {1, 4, 0, 0}),
        Text(50708, raw.make + " " + raw.model),
        Longs(50717, {raw.whiteLevel}),
        // The camera's colours are taken as the reference's: a neutral camera value renders neutral.
        Rationals(50721, kSRational, {1, 0, 0, 0, 1, 0, 0, 0, 1}),
        Rationals(50728, kRational, {raw.asShotNeutral[0], raw.asShotNeutral[1], raw.asShotNeutral[2]}),
        Shorts(50778, {21}),
    };
    // TIFF wants the directory in ascending tag order; sorting keeps that true wherever an entry
    // is added above.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

    std::vector<unsigned char> out = {'I', 'I', 42, 0};
    const uint32_t ifdOffset = headerSize + uint32_t(pixels.size());
    Put32(out, ifdOffset);
    out.insert(out.end(), pixels.begin(), pixels.end());
    // A 2-byte entry count, 12 bytes for each entry and the 4-byte offset of the next directory:
    // 22 entries take 270 bytes.
    const uint32_t ifdSize = 2 + 12 * uint32_t(entries.size()) + 4;
    uint32_t dataOffset = ifdOffset + ifdSize;
    std::vector<unsigned char> extra;
    Put16(out, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        // A value of up to 4 bytes sits in the entry itself, padded with zeros at the end; a
        // longer one is replaced by its offset in the file.
        if (e.data.size() <= 4) {
            std::vector<unsigned char> inline4 = e.data;
            inline4.resize(4, 0);
            out.insert(out.end(), inline4.begin(), inline4.end());
        } else {
            Put32(out, dataOffset + uint32_t(extra.size()));
            extra.insert(extra.end(), e.data.begin(), e.data.end());
            // Keeps the next value on an even offset, as TIFF requires; the entry's count leaves
            // the padding out.
            if (extra.size() % 2)
                extra.push_back(0);
        }
    }
    // A zero offset marks this as the last directory. The long values must follow it directly,
    // since dataOffset points there.
    Put32(out, 0);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

void WriteSyntheticRaw(const std::filesystem::path& file, const SyntheticRaw& raw) {
    WriteBytes(file, EncodeSyntheticRaw(raw));
}

} // namespace testing_support
