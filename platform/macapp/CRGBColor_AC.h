// The framework's colour class over QuickDraw's RGBColor: 16-bit red, green and blue.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

class CRGBColor_AC : public RGBColor {
public:
    constexpr CRGBColor_AC() : RGBColor{0, 0, 0} {}
    constexpr CRGBColor_AC(UInt16 itsRed, UInt16 itsGreen, UInt16 itsBlue) : RGBColor{itsRed, itsGreen, itsBlue} {}
    constexpr CRGBColor_AC(const RGBColor& c) : RGBColor(c) {}
    // A grey of the given level in all three components.
    static constexpr CRGBColor_AC Gray(UInt16 level) { return CRGBColor_AC(level, level, level); }

    constexpr bool operator==(const CRGBColor_AC& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
    constexpr bool operator!=(const CRGBColor_AC& o) const { return !(*this == o); }
};

inline constexpr CRGBColor_AC kRGBBlack_AC{0, 0, 0};
inline constexpr CRGBColor_AC kRGBWhite_AC{0xFFFF, 0xFFFF, 0xFFFF};
