// Photoshop files: the flattened composite that follows the layers (grey or RGB, 8 or 16 bits a channel, raw or
// PackBits), with the resolution and colour profile of the image resources; written as an RGB composite without
// layers. Every length in the file is checked against what is left of it before it is followed.
#include "platform/carbon/Endian.h"
#include "platform/imaging/ImageCodecs.h"

#include <algorithm>
#include <cstring>

namespace imaging::codecs {

namespace {

// Decoding moves one cursor forward through the header, colour-mode data, image resources and
// layers, using each section's own length, until it stands at the composite. There the channels
// lie one after another, and their samples are spread into the raster's alpha, red, green and blue
// bytes. The resources get a second cursor confined to their section, which supplies resolution
// and profile. With a null raster the work ends once the composite is known to be large enough,
// leaving just the description. Encoding appends the same sections in the same order, with raw
// planes at the end.
constexpr std::size_t kHeaderBytes = 26;
constexpr UInt16 kResolutionInfo = 0x03ED;
constexpr UInt16 kICCProfile = 0x040F;

// Keeps fAt at or below fSize, so the subtraction in Has cannot wrap. Skip upholds this by
// refusing to move too far; U16 and U32 advance without a test, so callers must have established
// that the bytes are there.
class Cursor {
public:
    Cursor(const UInt8* data, std::size_t size) : fData(data), fSize(size) {}
    bool Has(std::size_t length) const { return length <= fSize - fAt; }
    bool Skip(std::size_t length) {
        if (!Has(length))
            return false;
        fAt += length;
        return true;
    }
    UInt16 U16() {
        const UInt16 v = LoadUInt16BE(fData + fAt);
        fAt += 2;
        return v;
    }
    UInt32 U32() {
        const UInt32 v = LoadUInt32BE(fData + fAt);
        fAt += 4;
        return v;
    }
    const UInt8* Here() const { return fData + fAt; }
    std::size_t at() const { return fAt; }

private:
    const UInt8* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
};

// Unpacks one PackBits row into `out` (exactly `length` bytes); false when it does not fit.
bool UnpackRow(const UInt8* in, std::size_t inLength, UInt8* out, std::size_t length) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (o < length) {
        if (i >= inLength)
            return false;
        // The control byte is signed: 0 to 127 announces n + 1 literal bytes, -127 to -1 one byte
        // repeated 1 - n times, and -128 is passed over. Thus 02 A B C unpacks to A B C, and FE 07
        // (n = -2) to 07 07 07.
        const int n = SInt8(in[i++]);
        if (n >= 0) {
            const std::size_t count = std::size_t(n) + 1;
            // Written as subtractions because i and o never exceed their lengths, so neither side
            // can overflow.
            if (count > inLength - i || count > length - o)
                return false;
            std::memcpy(out + o, in + i, count);
            i += count;
            o += count;
        } else if (n != -128) {
            const std::size_t count = std::size_t(1 - n);
            if (i >= inLength || count > length - o)
                return false;
            std::memset(out + o, in[i++], count);
            o += count;
        }
    }
    // Packed bytes left over once the row is full are ignored.
    return true;
}

// Walks the resource blocks, passing over ids it does not use. A wrong signature, a length past
// the section or an oversized profile returns false, which DecodePhotoshop turns into
// codecBadDataErr; a tail under 12 bytes just ends the walk.
bool ReadResources(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info) {
    Cursor c(data, size);
    while (c.Has(12)) {
        if (std::memcmp(c.Here(), "8BIM", 4) != 0)
            return false;
        c.Skip(4);
        const UInt16 id = c.U16();
        // The name is a length byte plus its characters, padded to an even total: length 0 takes 2
        // bytes, 3 takes 4 and 4 takes 6.
        const std::size_t nameBytes = (std::size_t(*c.Here()) + 2) & ~std::size_t(1);
        if (!c.Skip(nameBytes) || !c.Has(4))
            return false;
        const std::size_t length = c.U32();
        if (!c.Has(length))
            return false;
        const UInt8* body = c.Here();
        if (id == kResolutionInfo && length >= 16) {
            // Resolutions are 16.16 fixed point, so 0x00480000 is 72.0. Unit 2 counts per
            // centimetre and is scaled by 2.54 to give pixels per inch.
            const double h = LoadUInt32BE(body) / 65536.0;
            const double v = LoadUInt32BE(body + 8) / 65536.0;
            const double perInch = LoadUInt16BE(body + 4) == 2 ? 2.54 : 1.0;
            if (h > 0 && v > 0) {
                info.hRes = h * perInch;
                info.vRes = v * perInch;
            }
        }
        if (id == kICCProfile) {
            if (length > limits.maxProfileBytes)
                return false;
            info.iccProfile.assign(body, body + length);
        }
        c.Skip(length);
        // Bodies of odd length carry a pad byte. If the section ends without it, Skip stays put
        // and the loop ends.
        c.Skip(length & 1);
    }
    return true;
}

void PutU16(std::vector<UInt8>& out, UInt16 v) {
    out.push_back(UInt8(v >> 8));
    out.push_back(UInt8(v));
}
void PutU32(std::vector<UInt8>& out, UInt32 v) {
    PutU16(out, UInt16(v >> 16));
    PutU16(out, UInt16(v));
}

} // namespace

OSErr DecodePhotoshop(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info,
                      Raster* raster) {
    // The extra 12 bytes are the three 4-byte lengths of the sections after the header, so every
    // header field and the first length can be read without further tests.
    if (data == nullptr || size < kHeaderBytes + 12 || std::memcmp(data, "8BPS", 4) != 0)
        return codecBadDataErr;
    Cursor c(data, size);
    c.Skip(4);
    if (c.U16() != 1)
        return noCodecErr; // the large-document form
    c.Skip(6);
    const UInt16 channels = c.U16();
    const UInt32 height = c.U32();
    const UInt32 width = c.U32();
    const UInt16 depth = c.U16();
    const UInt16 mode = c.U16();
    if (channels < 1 || channels > 56 || (depth != 8 && depth != 16) || (mode != 1 && mode != 3))
        return codecBadDataErr;
    if (!WithinLimits(limits, width, height))
        return codecSizeErr;
    const int colours = mode == 3 ? 3 : 1;
    if (channels < colours)
        return codecBadDataErr;
    // Any channel beyond the colours makes the first extra one alpha; further ones are counted in
    // the file but not decoded.
    const bool alpha = channels > colours;
    // The description is filled in as the sections are read, so a later error can leave it partly
    // set.
    info.width = int(width);
    info.height = int(height);
    info.depth = alpha ? 32 : 24;
    const std::size_t modeData = c.U32();
    if (!c.Skip(modeData) || !c.Has(4))
        return codecBadDataErr;
    const std::size_t resourceBytes = c.U32();
    if (!c.Has(resourceBytes) || !ReadResources(c.Here(), resourceBytes, limits, info))
        return codecBadDataErr;
    c.Skip(resourceBytes);
    if (!c.Has(4))
        return codecBadDataErr;
    const std::size_t layerBytes = c.U32();
    if (!c.Skip(layerBytes) || !c.Has(2))
        return codecBadDataErr;
    const UInt16 compression = c.U16();
    if (compression > 1)
        return noCodecErr; // zip-compressed composites
    const int used = colours + (alpha ? 1 : 0);
    const std::size_t rowLength = std::size_t(width) * (depth / 8);
    // Counts the rows of all channels, even unused ones, because the table of packed row lengths
    // lists them all.
    const std::size_t rowCount = std::size_t(height) * channels;
    // What the used channels need at the least, before anything is allocated for them.
    if (compression == 0 ? rowLength * height * std::size_t(used) > size - c.at() : rowCount * 2 > size - c.at())
        return codecBadDataErr;
    if (raster == nullptr)
        return noErr;
    const OSErr allocated = raster->Allocate(int(width), int(height));
    if (allocated != noErr)
        return allocated;
    std::vector<UInt8> row(rowLength);
    const UInt8* counts = c.Here();
    // Packed rows begin behind the whole table: 3 channels of 100 rows put 600 bytes of counts
    // first. The position is a running sum, so rows must be visited in file order; unused channels
    // come last and can be left out.
    std::size_t packedAt = c.at() + (compression == 1 ? rowCount * 2 : 0);
    for (int channel = 0; channel < used; ++channel) {
        // Grey goes to red, green and blue; the channel after the colours is alpha.
        const int first = channel < colours ? 1 + channel : 0;
        // For grey, channel 0 fills bytes 1 to 3 and channel 1 goes to byte 0; for RGB, channels
        // 0, 1, 2 go to bytes 1, 2, 3 and channel 3 to byte 0.
        const int last = colours == 1 && channel == 0 ? 3 : first;
        for (UInt32 y = 0; y < height; ++y) {
            const UInt8* source;
            if (compression == 0) {
                source = data + c.at() + (std::size_t(channel) * height + y) * rowLength;
            } else {
                const std::size_t packed = LoadUInt16BE(counts + (std::size_t(channel) * height + y) * 2);
                if (packed > size - packedAt || !UnpackRow(data + packedAt, packed, row.data(), rowLength))
                    return codecBadDataErr;
                packedAt += packed;
                source = row.data();
            }
            UInt8* out = raster->Row(int(y));
            for (UInt32 x = 0; x < width; ++x) {
                const UInt8 value = source[std::size_t(x) * (depth / 8)]; // the high byte of 16-bit samples
                for (int b = first; b <= last; ++b)
                    out[std::size_t(x) * 4 + std::size_t(b)] = value;
            }
        }
    }
    // No channel has written byte 0 in this case, so it is made opaque here.
    if (!alpha)
        for (UInt32 y = 0; y < height; ++y) {
            UInt8* out = raster->Row(int(y));
            for (UInt32 x = 0; x < width; ++x)
                out[std::size_t(x) * 4] = 0xFF;
        }
    return noErr;
}

std::vector<UInt8> EncodePhotoshop(const RGBRows& rows, double dpi) {
    if (rows.width <= 0 || rows.height <= 0 || rows.width > 30000 || rows.height > 30000)
        return {};
    const int channels = rows.alpha ? 4 : 3;
    std::vector<UInt8> out;
    const std::size_t plane = std::size_t(rows.width) * std::size_t(rows.height);
    out.reserve(64 + plane * std::size_t(channels));
    out.insert(out.end(), {'8', 'B', 'P', 'S'});
    PutU16(out, 1);
    out.insert(out.end(), 6, 0);
    PutU16(out, UInt16(channels));
    PutU32(out, UInt32(rows.height));
    PutU32(out, UInt32(rows.width));
    PutU16(out, 8);
    PutU16(out, 3);  // RGB
    PutU32(out, 0);  // no colour-mode data
    // 4 signature, 2 id, 2 name, 4 length and 16 body bytes make 28; this must change with the
    // block below.
    PutU32(out, 28); // one resource: the resolution
    out.insert(out.end(), {'8', 'B', 'I', 'M'});
    PutU16(out, kResolutionInfo);
    PutU16(out, 0); // empty name, padded
    PutU32(out, 16);
    // Rounded 16.16 fixed point, 72 becoming 4718592 (0x00480000). The clamp keeps the whole part
    // within 15 bits and above zero, as ReadResources ignores zero resolutions.
    const auto fixed = UInt32(std::clamp(dpi, 1.0, 32767.0) * 65536.0 + 0.5);
    PutU32(out, fixed);
    PutU16(out, 1); // pixels per inch
    PutU16(out, 1); // widths in inches
    PutU32(out, fixed);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, 0); // no layers
    PutU16(out, 0); // raw composite
    // Separates the interleaved input into full planes, red first and alpha last, the order
    // DecodePhotoshop expects.
    for (int channel = 0; channel < channels; ++channel)
        for (int y = 0; y < rows.height; ++y) {
            const UInt8* in = rows.Row(y);
            for (int x = 0; x < rows.width; ++x)
                out.push_back(in[std::size_t(x) * std::size_t(channels) + std::size_t(channel)]);
        }
    return out;
}

} // namespace imaging::codecs
