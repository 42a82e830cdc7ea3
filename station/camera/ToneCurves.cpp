/*
 * Turns one adjustment per channel into a 256-entry power curve and rewrites the pixel buffer in
 * place through the three tables. SCadjustRGB checks its input and builds the tables, then leaves
 * the pixel loop to SCcurveRGB, which also accepts ready-made tables and wider pixels.
 */
#include "station/camera/ToneCurves.h"

#include <array>
#include <cmath>

namespace {

std::array<unsigned char, 256> curve(double adjustment) {
    // Positive values brighten and negative ones darken: entry 64 becomes 102 at 0.5 (exponent
    // 2/3) and 32 at -0.5 (exponent 1.5). At 0 each entry maps to itself.
    const double exponent = adjustment > 0 ? 1.0 / (1.0 + adjustment) : 1.0 - adjustment;
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double value = std::trunc(0.5 + 256.0 * std::pow(i / 256.0, exponent));
        table[i] = static_cast<unsigned char>(value > 255 ? 255 : value);
    }
    return table;
}

} // namespace

int SCadjustRGB(unsigned char* buffer, long size, double red, double green, double blue) {
    if (!buffer || size < 0 || size % 3 != 0)
        return -1;
    for (double v : {red, green, blue})
        if (!(std::fabs(v) < 1.0))
            return -1;
    const std::array<unsigned char, 256> tables[3] = {curve(red), curve(green), curve(blue)};
    return SCcurveRGB(buffer, size, tables[0].data(), tables[1].data(), tables[2].data(), 3);
}

int SCcurveRGB(unsigned char* buffer, long size, const unsigned char* red, const unsigned char* green,
               const unsigned char* blue, int pixelSize) {
    if (!buffer || !red || !green || !blue || pixelSize < 3 || size < 0 || size % pixelSize != 0)
        return -1;
    // Bytes after the third, such as the fourth of a 4-byte pixel, stay unchanged.
    for (long i = 0; i < size; i += pixelSize) {
        buffer[i] = red[buffer[i]];
        buffer[i + 1] = green[buffer[i + 1]];
        buffer[i + 2] = blue[buffer[i + 2]];
    }
    return 0;
}
