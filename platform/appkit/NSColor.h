// A colour as the controls take it: red, green, blue and alpha from 0 to 1 (device RGB).
#pragma once

namespace cocoa {

struct NSColor {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static constexpr NSColor blackColor() { return {0, 0, 0, 1}; }
    static constexpr NSColor redColor() { return {1, 0, 0, 1}; }
    static constexpr NSColor whiteColor() { return {1, 1, 1, 1}; }
    friend constexpr bool operator==(const NSColor&, const NSColor&) = default;
};

} // namespace cocoa
