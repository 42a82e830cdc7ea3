/*
 * Fills the buffer row by row from a counter that wraps after 64, so the ramp repeats every 192
 * rows.
 */
#include "printcenter/drivers/shinko/ShinkoTestImage.h"

#include <algorithm>

void FillShinkoGreyRamp(unsigned char* buffer, std::size_t hPix, std::size_t vPix) {
    const std::size_t rowBytes = hPix * 3;
    int level = 255;
    for (std::size_t row = 0; row < vPix; ++row) {
        std::fill_n(buffer + row * rowBytes, rowBytes, static_cast<unsigned char>(level));
        level = level - 1 <= 63 ? 255 : level - 1;
    }
}
