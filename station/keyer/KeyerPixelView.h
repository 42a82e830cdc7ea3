// A plain view of 32-bit offscreen pixels (bytes alpha, red, green, blue in memory order, rows padded to rowBytes)
// and its conversion to and from the keyer's 16-bit maps, so the whole-picture passes can be fed from any
// offscreen image without depending on how it is held.
#pragma once

#include "station/keyer/KeyerCore.h"

struct KeyerPixelView {
    UInt8* baseAddr;
    long rowBytes;
    int width;
    int height;
};

// Each byte times 256 into a map of width × height records. 0, or -1 for a null view or map, or rows shorter than
// the width.
int copyPixelViewToMap(const KeyerPixelView& view, pixeli* map);
// The high bytes of red, green and blue back into the view, alpha 0. 0 or -1 as above.
int copyMapToPixelView(const pixeli* map, const KeyerPixelView& view);
