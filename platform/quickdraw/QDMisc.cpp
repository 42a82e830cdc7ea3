// The small calls of the drawing layer: fixed-point arithmetic, StuffHex and the flush of a port to the screen.
#include "platform/quickdraw/FixMath.h"
#include "platform/quickdraw/QDInternal.h"

#include <cstdint>
#include <limits>

namespace {

// Products and quotients are worked out in 64 bits, rounded to the nearest with halves upward,
// then clamped, so overflow pins to the Fixed limits instead of wrapping. A port flush only works
// out a rectangle and hands it to the one registered handler; until one is set, it does nothing.
constexpr Fixed kFixedMax = std::numeric_limits<Fixed>::max();
constexpr Fixed kFixedMin = std::numeric_limits<Fixed>::min();

Fixed Saturate(std::int64_t v) {
    if (v > kFixedMax)
        return kFixedMax;
    if (v < kFixedMin)
        return kFixedMin;
    return Fixed(v);
}

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

qd::PortFlushHandler gFlushHandler = nullptr;

} // namespace

Fixed FixMul(Fixed a, Fixed b) {
    const std::int64_t product = std::int64_t(a) * std::int64_t(b);
    // Adding half a unit before the shift sends halves upward for both signs: 0x8000 × 1 gives 1,
    // 0x8000 × -1 gives 0.
    return Saturate((product + 0x8000) >> 16);
}

Fixed FixDiv(Fixed a, Fixed b) {
    if (b == 0)
        return a < 0 ? kFixedMin : kFixedMax;
    const std::int64_t n = std::int64_t(a) * 65536;
    std::int64_t q = n / b;
    const std::int64_t rem = n % b;
    // Rounded to the nearest, halves upward: compare twice the remainder with the divisor.
    if (rem != 0) {
        // The sign comes from the operands, since a quotient truncated to 0 has none: 1 / 0x20000
        // is an exact half and becomes 1, -1 / 0x20000 stays 0.
        const bool negative = (n < 0) != (b < 0);
        const std::int64_t twice = 2 * (rem < 0 ? -rem : rem);
        const std::int64_t divisor = b < 0 ? -std::int64_t(b) : std::int64_t(b);
        if (negative ? twice > divisor : twice >= divisor)
            q += negative ? -1 : 1;
    }
    return Saturate(q);
}

void StuffHex(void* thingPtr, ConstStr255Param s) {
    if (thingPtr == nullptr || s == nullptr)
        return;
    auto* out = static_cast<UInt8*>(thingPtr);
    for (int i = 1; i <= s[0]; ++i) {
        const int digit = HexDigit(s[i]);
        // Bytes stored before the bad digit stay changed.
        if (digit < 0)
            return;
        // High half first; an odd digit count leaves the last byte's low half as it was.
        UInt8& byte = out[(i - 1) / 2];
        if ((i - 1) % 2 == 0)
            byte = UInt8((byte & 0x0F) | (digit << 4));
        else
            byte = UInt8((byte & 0xF0) | digit);
    }
}

void qd::SetPortFlushHandler(PortFlushHandler handler) {
    gFlushHandler = handler;
}

void QDFlushPortBuffer(CGrafPtr port, RgnHandle region) {
    if (port == nullptr || gFlushHandler == nullptr)
        return;
    Rect area = port->portRect;
    // The handler gets the region's bounding box cut to the port, not its shape.
    if (region != nullptr) {
        const Rect bounds = qd::RegionBounds(*region);
        if (!SectRect(&bounds, &port->portRect, &area))
            return;
    }
    gFlushHandler(port, area);
}
