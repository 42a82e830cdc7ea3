// Conversion between offscreen pixels and keyer maps, row by row over the view's padded rows.
#include "station/keyer/KeyerPixelView.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A zero width or height passes; the loops then do nothing and the call returns 0. A width of 3
// needs rowBytes of at least 12, and with 16 the last 4 bytes are padding that neither conversion
// touches.
bool usable(const KeyerPixelView& view) {
    return view.baseAddr != nullptr && view.width >= 0 && view.height >= 0 && view.rowBytes >= 4L * view.width;
}

} // namespace

int copyPixelViewToMap(const KeyerPixelView& view, pixeli* map) {
    if (map == nullptr || !usable(view))
        return -1;
    for (int y = 0; y < view.height; ++y) {
        const UInt8* source = view.baseAddr + long(y) * view.rowBytes;
        // Map rows are packed at width pixels while view rows step by rowBytes, so both pointers
        // are worked out afresh for each row.
        pixeli* target = map + long(y) * view.width;
        for (int x = 0; x < view.width; ++x, source += 4)
            target[x] =
                pixeli{UInt16(source[1] << 8), UInt16(source[2] << 8), UInt16(source[3] << 8), UInt16(source[0] << 8)};
    }
    return 0;
}

int copyMapToPixelView(const pixeli* map, const KeyerPixelView& view) {
    if (map == nullptr || !usable(view))
        return -1;
    for (int y = 0; y < view.height; ++y) {
        UInt8* target = view.baseAddr + long(y) * view.rowBytes;
        const pixeli* source = map + long(y) * view.width;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: each channel's high byte, moved up one channel so that alpha becomes 0 in front.
        for (; x + 4 <= view.width; x += 4, target += 16) {
            const auto high = [&](int at) {
                const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x + at));
                return _mm_slli_epi64(_mm_srli_epi16(two, 8), 16);
            };
            // Each word is at most 255 after the shift, so the saturating pack changes none. The
            // 16 bytes written are exactly the four pixels x advances by, which keeps the store
            // off the padding.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(high(0), high(2)));
        }
#endif
        for (; x < view.width; ++x, target += 4) {
            target[0] = 0;
            target[1] = UInt8(source[x].r >> 8);
            target[2] = UInt8(source[x].g >> 8);
            target[3] = UInt8(source[x].b >> 8);
        }
    }
    return 0;
}
