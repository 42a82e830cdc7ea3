#include "processor/imaging/ColorPlanes.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"

#include <cstddef>

namespace processor {

namespace {

constexpr SInt16 kMissingPlaneItem = 1; // of kPixelBufferErrorStrings

// Where a plane code's byte lies in a pixel (alpha, red, green, blue in memory order) and whether it goes through
// the table; false for a code outside 1 to 6.
bool PlaneSource(SInt16 channel, int& offset, bool& complement) {
    if (channel < kPlaneRed || channel > kPlaneYellow)
        return false;
    complement = channel >= kPlaneCyan;
    offset = complement ? channel - kPlaneCyan + 1 : channel;
    return true;
}

} // namespace

void myColorUtils::initializeRGBToCMYTable() {
    for (int t = 0; t < 3; ++t)
        for (int v = 0; v < 256; ++v)
            fTables[t][v] = UInt8(255 - v);
}

Boolean getOneChannelFromGWorldToOneHandleNew(SInt16 channel, GWorldPtr offscreen, char** plane, SInt16) {
    if (plane == nullptr || *plane == nullptr || offscreen == nullptr) {
        DisplayNormalMessage(kPixelBufferErrorStrings, kMissingPlaneItem);
        return false;
    }
    const LockedGWorldInfo locked(offscreen); // shows 4101/3 or 4101/4 when it cannot
    if (!locked.ok)
        return false;
    int offset = 0;
    bool complement = false;
    if (!PlaneSource(channel, offset, complement))
        return true;
    // The three tables are one rule (255 − v); red, green and blue each go through their own.
    const myColorUtils table;
    UInt8 lookup[256];
    for (int v = 0; v < 256; ++v)
        lookup[v] = !complement   ? UInt8(v)
                    : offset == 1 ? table.getCyanFromRed(UInt8(v))
                    : offset == 2 ? table.getMagentaFromGreen(UInt8(v))
                                  : table.getYellowFromBlue(UInt8(v));
    auto* out = reinterpret_cast<UInt8*>(*plane);
    const int width = locked.info.width;
    for (int row = 0; row < locked.info.height; ++row) {
        const auto* pixel = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, row)) + offset;
        for (int x = 0; x < width; ++x)
            *out++ = lookup[pixel[4 * x]];
    }
    return true;
}

Boolean getOneChannelFromGWorldToOneHandle(SInt16 channel, GWorldPtr offscreen, char** plane, SInt16 order) {
    if (channel < kPlaneRed || channel > kPlaneBlue)
        return true;
    return getOneChannelFromGWorldToOneHandleNew(channel, offscreen, plane, order);
}

} // namespace processor
