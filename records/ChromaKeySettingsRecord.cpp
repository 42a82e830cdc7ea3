#include "records/ChromaKeySettingsRecord.h"

#include "platform/carbon/Endian.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"

#include <cstring>
#include <vector>

namespace {

// Offsets inside the coefficient block.
constexpr long kKeyColour = 0;            // 3 floats
constexpr long kOptionWords = 12;         // flag, foreground and background defocus levels: 3 × 32 bits
constexpr long kFileNames = 24;           // 2 × 256 bytes
constexpr long kTransparent = 536;        // 4 × 16 bits
constexpr long kRadii = 544;              // inner, middle, outer: 3 arrays of 66 floats
constexpr long kTriangleValues = 1336;    // a in, mid, out, b in, mid, out: 6 arrays of 128 floats
constexpr long kPlanes = 4408;            // inner, middle, outer: 3 arrays of 128 planes of 4 floats
constexpr long kColourCorrection = 10552; // 24 floats
constexpr long kWipes = 10648;            // 12 × 32 bits
constexpr int kAxes = 66;
constexpr int kTriangles = 128;

// One direction of the form: the writer moves host values into stored bytes, the reader back. Every field of the
// form is visited in the same order by both, so the two cannot disagree about where a field lies.
struct Writer {
    std::vector<UInt8> bytes;
    void float32(void* at) {
        UInt32 bits;
        std::memcpy(&bits, at, 4);
        UInt8 out[4];
        StoreUInt32BE(out, bits);
        bytes.insert(bytes.end(), out, out + 4);
    }
    void word(void* at) {
        SInt16 value;
        std::memcpy(&value, at, 2);
        UInt8 out[2];
        StoreSInt16BE(out, value);
        bytes.insert(bytes.end(), out, out + 2);
    }
    // A 32-bit field as its low 16 bits.
    void lowWord(void* at) {
        SInt32 value;
        std::memcpy(&value, at, 4);
        UInt8 out[2];
        StoreSInt16BE(out, SInt16(value));
        bytes.insert(bytes.end(), out, out + 2);
    }
    void longWord(void* at) {
        UInt32 value;
        std::memcpy(&value, at, 4);
        UInt8 out[4];
        StoreUInt32BE(out, value);
        bytes.insert(bytes.end(), out, out + 4);
    }
    void raw(void* at, long count) {
        const auto* from = static_cast<const UInt8*>(at);
        bytes.insert(bytes.end(), from, from + count);
    }
};

struct Reader {
    const UInt8* next;
    void float32(void* at) {
        const UInt32 bits = LoadUInt32BE(next);
        std::memcpy(at, &bits, 4);
        next += 4;
    }
    void word(void* at) {
        const SInt16 value = LoadSInt16BE(next);
        std::memcpy(at, &value, 2);
        next += 2;
    }
    void lowWord(void* at) {
        const SInt32 value = LoadSInt16BE(next);
        std::memcpy(at, &value, 4);
        next += 2;
    }
    void longWord(void* at) {
        const UInt32 value = LoadUInt32BE(next);
        std::memcpy(at, &value, 4);
        next += 4;
    }
    void raw(void* at, long count) {
        std::memcpy(at, next, size_t(count));
        next += count;
    }
};

// The rectangle in the stream's order (right before bottom) and the flag word.
template <class Side> void visitMask(Side& side, tChromaKeyMask& mask) {
    side.word(&mask.rect.top);
    side.word(&mask.rect.left);
    side.word(&mask.rect.right);
    side.word(&mask.rect.bottom);
    side.longWord(&mask.flag);
}

template <class Side> void visit(Side& side, tChromaKeySettings& settings) {
    UInt8* block = settings.coefficients;
    for (int i = 0; i < 3; ++i)
        side.float32(block + kKeyColour + 4 * i);
    for (int i = 0; i < 3; ++i)
        side.lowWord(block + kOptionWords + 4 * i);
    side.raw(block + kFileNames, 512);
    for (int i = 0; i < 4; ++i)
        side.word(block + kTransparent + 2 * i);
    for (int axis = 0; axis < kAxes; ++axis)
        for (int radius = 0; radius < 3; ++radius)
            side.float32(block + kRadii + 4 * (radius * kAxes + axis));
    for (int triangle = 0; triangle < kTriangles; ++triangle)
        for (int value = 0; value < 6; ++value)
            side.float32(block + kTriangleValues + 4 * (value * kTriangles + triangle));
    for (int triangle = 0; triangle < kTriangles; ++triangle)
        for (int plane = 0; plane < 3; ++plane)
            for (int part = 0; part < 4; ++part)
                side.float32(block + kPlanes + 16 * (plane * kTriangles + triangle) + 4 * part);
    for (int i = 0; i < 24; ++i)
        side.float32(block + kColourCorrection + 4 * i);
    for (int i = 0; i < 12; ++i)
        side.lowWord(block + kWipes + 4 * i);
    visitMask(side, settings.exclusionMask);
    side.word(&settings.defocus);
    side.word(&settings.inward);
    side.float32(&settings.shrink);
    visitMask(side, settings.masks[1]);
    visitMask(side, settings.masks[2]);
    for (Point& point : settings.exclusionPoints) {
        side.word(&point.h);
        side.word(&point.v);
    }
    for (Point& point : settings.garbagePoints) {
        side.word(&point.h);
        side.word(&point.v);
    }
}

} // namespace

void WriteChromaKeySettingsStream(CStream_AC* stream, const tChromaKeySettings& settings) {
    Writer writer;
    writer.bytes.reserve(size_t(kChromaKeySettingsStreamSize));
    tChromaKeySettings copy = settings; // the visit takes fields by address
    visit(writer, copy);
    stream->WriteBytes(writer.bytes.data(), long(writer.bytes.size()));
}

void ReadChromaKeySettingsStream(CStream_AC* stream, tChromaKeySettings& settings) {
    if (stream->GetSize() - stream->GetPosition() < kChromaKeySettingsStreamSize)
        Failure(eofErr, 0, "the job ends inside its chroma-key settings");
    std::vector<UInt8> bytes(static_cast<size_t>(kChromaKeySettingsStreamSize));
    stream->ReadBytes(bytes.data(), kChromaKeySettingsStreamSize);
    std::memset(&settings, 0, sizeof settings);
    Reader reader{bytes.data()};
    visit(reader, settings);
}
