// Comparing and printing the keyer's 16-bit pixels in tests.
#pragma once

#include "station/keyer/KeyerCore.h"

#include <cstdio>
#include <string>

inline bool samePixel(const pixeli& a, const pixeli& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::string describe(const pixeli& p) {
    char text[40];
    std::snprintf(text, sizeof text, "(%u, %u, %u, %u)", p.r, p.g, p.b, p.a);
    return text;
}
