// Targa files: true-colour (15, 16, 24 and 32 bits), grey and colour-mapped pictures, raw or run-length coded,
// stored from either corner; written as raw 24- or 32-bit true colour from the top left, with the version 2
// footer. Every read is checked against the data.
#include "platform/carbon/Endian.h"
#include "platform/imaging/ImageCodecs.h"

#include <cstring>

namespace imaging::codecs {

namespace {

constexpr std::size_t kHeaderBytes = 18;

// The 18 header bytes as numbers, without the origin fields, which nothing here uses. Bit 3 of
// `imageType` marks run-length coding, so 10 is coded true colour (2 + 8).
struct Header {
    UInt8 idLength, mapType, imageType;
    UInt16 mapFirst, mapLength;
    UInt8 mapEntryBits;
    UInt16 width, height;
    UInt8 bits, descriptor;
};

// Needs 18 readable bytes at `d`, so callers test the size first. Bytes 8 to 11 are skipped.
Header ReadHeader(const UInt8* d) {
    return Header{
        d[0],  d[1], d[2], LoadUInt16LE(d + 3), LoadUInt16LE(d + 5), d[7], LoadUInt16LE(d + 12), LoadUInt16LE(d + 14),
        d[16], d[17]};
}

// Accepts only the combinations the decoder can unpack, so later code can rely on a nonzero size
// and known bit depths.
bool Sensible(const Header& h) {
    const int kind = h.imageType & 7;
    if (h.mapType > 1 || (h.imageType & ~8) < 1 || (h.imageType & ~8) > 3 || h.width == 0 || h.height == 0)
        return false;
    // Indexes must be 8 bits because the decoder reads a single byte per index.
    if (kind == 1)
        return h.mapType == 1 && h.bits == 8 && h.mapLength > 0 &&
               (h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 || h.mapEntryBits == 32);
    if (kind == 2)
        return h.bits == 15 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    return h.bits == 8 || h.bits == 16; // grey, with alpha at 16
}

// One stored pixel (or map entry) of `bits` as alpha, red, green, blue.
void Unpack(const UInt8* p, int bits, bool grey, UInt8* out) {
    if (grey) {
        // Grey with alpha stores the grey byte first and its alpha second.
        out[0] = bits == 16 ? p[1] : 0xFF;
        out[1] = out[2] = out[3] = p[0];
    } else if (bits <= 16) {
        const UInt16 v = LoadUInt16LE(p);
        out[0] = 0xFF;
        // Stretches five bits to the full byte range with truncation: 31 gives 255, 16 gives 131.
        // The top bit of the 16 is ignored and the pixel stays opaque.
        out[1] = UInt8(((v >> 10) & 31) * 255 / 31);
        out[2] = UInt8(((v >> 5) & 31) * 255 / 31);
        out[3] = UInt8((v & 31) * 255 / 31);
    } else {
        // Stored order is blue, green, red, alpha, the reverse of `out`.
        out[0] = bits == 32 ? p[3] : 0xFF;
        out[1] = p[2];
        out[2] = p[1];
        out[3] = p[0];
    }
}

void Put16(std::vector<UInt8>& out, UInt16 v) {
    out.push_back(UInt8(v));
    out.push_back(UInt8(v >> 8));
}

} // namespace

// The format has no signature at its start, so this is only a plausibility test on the header; the
// length of the pixel data is left to DecodeTarga.
bool LooksLikeTarga(const UInt8* data, std::size_t size) {
    return data != nullptr && size >= kHeaderBytes && Sensible(ReadHeader(data));
}

// Fills `info` from the header and, when `raster` is not null, decodes the pixels too. Damage
// found midway returns an error with `info` set and the raster partly written.
OSErr DecodeTarga(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    if (!LooksLikeTarga(data, size))
        return codecBadDataErr;
    const Header h = ReadHeader(data);
    if (!WithinLimits(limits, h.width, h.height))
        return codecSizeErr;
    const bool mapped = (h.imageType & 7) == 1;
    const bool grey = (h.imageType & 7) == 3;
    const bool rle = (h.imageType & 8) != 0;
    const int pixelBytes = (h.bits + 7) / 8;
    const int entryBits = mapped ? h.mapEntryBits : h.bits;
    // A true-colour or grey picture may carry a map too; its bytes must be counted so that they
    // are skipped. Entries round up to whole bytes, so 15 bits take 2.
    const std::size_t mapBytes = h.mapType == 1 ? std::size_t(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
    std::size_t at = kHeaderBytes + h.idLength;
    if (at + mapBytes > size)
        return codecBadDataErr;
    const UInt8* map = data + at;
    at += mapBytes;
    const std::size_t pixels = std::size_t(h.width) * h.height;
    // Raw data must all be there; coded data needs at least one byte for each 128 pixels.
    if (rle ? pixels / 128 > size - at : pixels * std::size_t(pixelBytes) > size - at)
        return codecBadDataErr;
    info.width = h.width;
    info.height = h.height;
    // Mapped pictures take their depth from the map entries, not from the 8-bit index.
    info.depth = (entryBits == 32 || (grey && h.bits == 16)) ? 32 : 24;
    if (raster == nullptr)
        return noErr;
    const OSErr allocated = raster->Allocate(h.width, h.height);
    if (allocated != noErr)
        return allocated;
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    UInt8 pixel[4] = {0xFF, 0, 0, 0};
    // The next stored pixel into `pixel`; false when the data ends or a map index lies outside the map.
    auto readPixel = [&]() {
        if (std::size_t(pixelBytes) > size - at)
            return false;
        if (mapped) {
            const std::size_t index = data[at];
            // The first test keeps the unsigned subtraction from wrapping. With `mapFirst` 16 and
            // `mapLength` 4, indexes 16 to 19 pass.
            if (index < h.mapFirst || index - h.mapFirst >= h.mapLength)
                return false;
            Unpack(map + (index - h.mapFirst) * std::size_t((h.mapEntryBits + 7) / 8), h.mapEntryBits, false, pixel);
        } else {
            Unpack(data + at, h.bits, grey, pixel);
        }
        at += std::size_t(pixelBytes);
        return true;
    };
    // The run state lives outside the pixel loop, so a run may continue from one row into the
    // next.
    std::size_t runLeft = 0;
    bool runRepeats = false;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (rle) {
            if (runLeft == 0) {
                if (at >= size)
                    return codecBadDataErr;
                runRepeats = (data[at] & 0x80) != 0;
                // The low seven bits hold the count less one: 0x83 is a repeat of 4 pixels, 0x03
                // announces 4 separate ones.
                runLeft = std::size_t(data[at] & 0x7F) + 1;
                ++at;
                // A repeated pixel is read once, here; the rest of its run reuses what is left in
                // `pixel`.
                if (runRepeats && !readPixel())
                    return codecBadDataErr;
            }
            if (!runRepeats && !readPixel())
                return codecBadDataErr;
            --runLeft;
        } else if (!readPixel()) {
            return codecBadDataErr;
        }
        const std::size_t row = i / h.width;
        const std::size_t column = i % h.width;
        // Without the top-down bit the first stored row is the lowest: at height 10, row 0 goes to
        // y 9.
        const int y = topDown ? int(row) : int(h.height - 1 - row);
        const int x = rightToLeft ? int(h.width - 1 - column) : int(column);
        UInt8* out = raster->Row(y) + std::size_t(x) * 4;
        std::memcpy(out, pixel, 4);
        if (info.depth == 24)
            out[0] = 0xFF;
    }
    return noErr;
}

std::vector<UInt8> EncodeTarga(const RGBRows& rows) {
    // Width and height are two-byte fields, so larger pictures cannot be written; an empty vector
    // reports the refusal.
    if (rows.width <= 0 || rows.height <= 0 || rows.width > 65535 || rows.height > 65535)
        return {};
    const int channels = rows.alpha ? 4 : 3;
    std::vector<UInt8> out;
    // The last 26 bytes are the footer: two four-byte offsets and an 18-byte signature.
    out.reserve(kHeaderBytes + std::size_t(rows.width) * std::size_t(rows.height) * std::size_t(channels) + 26);
    out.insert(out.end(), {0, 0, 2}); // no id, no map, true colour
    out.insert(out.end(), 5, 0);      // map fields
    Put16(out, 0);                    // origin
    Put16(out, 0);
    Put16(out, UInt16(rows.width));
    Put16(out, UInt16(rows.height));
    out.push_back(UInt8(channels * 8));
    out.push_back(UInt8(0x20 | (rows.alpha ? 8 : 0))); // from the top left; alpha bits
    for (int y = 0; y < rows.height; ++y) {
        const UInt8* in = rows.Row(y);
        for (int x = 0; x < rows.width; ++x, in += channels) {
            // Rows come in as red, green, blue; the file wants blue first.
            out.insert(out.end(), {in[2], in[1], in[0]});
            if (rows.alpha)
                out.push_back(in[3]);
        }
    }
    out.insert(out.end(), 8, 0); // no extension area, no developer area
    static const char kFooter[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), kFooter, kFooter + sizeof kFooter); // with its NUL
    return out;
}

} // namespace imaging::codecs
