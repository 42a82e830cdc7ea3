// The chroma-key settings record that travels behind a keyed image frame in a background job: the keyer's
// coefficient block with the exclusion mask, the matte defocus, inward and shrink values, the garbage-mask records
// and the mask points, and its stream form. The station's job writer and every reader of jobs go through the one
// pair of functions below, so that a reader takes exactly the bytes a writer gave and the record after it starts
// where it should.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

class CStream_AC;

constexpr long kCoefficientBlockSize = 10696;
constexpr long kChromaKeySettingsSize = 11276;
// The stream form's length: the block's fields as the stream lists them (10666 bytes), the exclusion mask, the
// matte values, two mask records and the points.
constexpr long kChromaKeySettingsStreamSize = 10666 + 12 + 8 + 2 * 12 + 2 * 25 * 4;

#pragma pack(push, 2)

// A garbage-mask record: a rectangle (top, left, bottom, right) and a 32-bit flag word.
struct tChromaKeyMask {
    Rect rect;
    UInt32 flag;
};

// Host order throughout; the coefficient block as its bytes (its fields lie at the keyer's offsets).
struct tChromaKeySettings {
    UInt8 coefficients[kCoefficientBlockSize];
    tChromaKeyMask exclusionMask;
    SInt16 defocus;
    SInt16 inward;
    Float32 shrink;
    tChromaKeyMask masks[4]; // the second and third travel in the stream form
    Point exclusionPoints[25];
    Point garbagePoints[25];
    UInt8 reserved[312];
};

#pragma pack(pop)

static_assert(sizeof(tChromaKeyMask) == 12);
static_assert(sizeof(tChromaKeySettings) == kChromaKeySettingsSize);
static_assert(offsetof(tChromaKeySettings, defocus) == 10708 && offsetof(tChromaKeySettings, masks) == 10716);
static_assert(offsetof(tChromaKeySettings, exclusionPoints) == 10764 &&
              offsetof(tChromaKeySettings, reserved) == 10964);

// The stream form, all big-endian: the block field by field (its three option words and twelve wipe words as
// their low 16 bits), the exclusion mask as top, left, right, bottom and its flag word, defocus, inward, shrink, the
// second and third mask records the same way, then each set of 25 points as h, v.
void WriteChromaKeySettingsStream(CStream_AC* stream, const tChromaKeySettings& settings);
// Reads what the writer wrote (the 16-bit option and wipe words sign-extended, so 999999 comes back as 16959 and
// −1 as −1); the first and fourth mask records and the reserved bytes are zero. Raises eofErr for a stream that
// ends first.
void ReadChromaKeySettingsStream(CStream_AC* stream, tChromaKeySettings& settings);
