// The test picture of the Shinko USB models: a grey ramp, one level a row, from white down to a mid grey and round
// again, so that banding and a missing row show at a glance.
#pragma once

#include <cstddef>

// Fills `vPix` rows of `hPix` RGB pixels: every pixel of a row has R = G = B; the first row is 255, each next row one
// less, and after 64 the next row is 255 again.
void FillShinkoGreyRamp(unsigned char* buffer, std::size_t hPix, std::size_t vPix);
