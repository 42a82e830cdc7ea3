#include "station/keyer/KeyerByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>

namespace {

// A run of `count` fields of `width` bytes from `offset`.
struct FieldRun {
    std::size_t offset;
    std::size_t width;
    std::size_t count;
};

// The option words (flag, FGdefocuslevel, BGdefocuslevel) and the twelve wipe words: 32-bit fields.
constexpr FieldRun kOptionWords[] = {
    {offsetof(fixcoef, flag), 4, 3},
    {offsetof(fixcoef, g1xs), 4, 12},
};
// Everything else that is wider than a byte: the key colour, "PIXEL trans", the radii, the plane terms and planes
// and the colour correction. The two file names are bytes.
constexpr FieldRun kPlainFields[] = {
    {offsetof(fixcoef, center_r), 4, 3},
    {offsetof(fixcoef, trans), 2, 4},
    {offsetof(fixcoef, l_in), 4, (offsetof(fixcoef, g1xs) - offsetof(fixcoef, l_in)) / 4},
};
static_assert(offsetof(fixcoef, g1xs) + 12 * 4 == sizeof(fixcoef));
static_assert(offsetof(fixcoef, trans) + sizeof(pixeli) == offsetof(fixcoef, l_in));

void reverseRuns(UInt8* bytes, const FieldRun* runs, std::size_t runCount, std::size_t reversedWidth) {
    for (std::size_t r = 0; r < runCount; ++r)
        for (std::size_t i = 0; i < runs[r].count; ++i) {
            UInt8* field = bytes + runs[r].offset + i * runs[r].width;
            std::reverse(field, field + std::min(runs[r].width, reversedWidth));
        }
}

} // namespace

void swapfixcoefBytes(void* block) {
    if constexpr (std::endian::native == std::endian::big)
        return;
    if (block == nullptr)
        return;
    auto* bytes = static_cast<UInt8*>(block);
    reverseRuns(bytes, kPlainFields, std::size(kPlainFields), 4);
    // Only the first two bytes of each option and wipe word: stored blocks were written so.
    reverseRuns(bytes, kOptionWords, std::size(kOptionWords), 2);
}

void swapfixcoef(fixcoef* block) {
    swapfixcoefBytes(block);
}

void swapFromHost_fixcoef(fixcoef* block) {
    swapfixcoefBytes(block);
}

void fixcoefHostToLittleEndian(void* bytes) {
    if constexpr (std::endian::native == std::endian::little)
        return;
    auto* b = static_cast<UInt8*>(bytes);
    reverseRuns(b, kPlainFields, std::size(kPlainFields), 4);
    reverseRuns(b, kOptionWords, std::size(kOptionWords), 4);
}
