// One colour plane of an offscreen into a caller's buffer, and the cyan-magenta-yellow table it is made through:
// the planar layouts of the printer-data file are written plane by plane from these.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

// Three 256-entry tables, cyan from red, magenta from green, yellow from blue; entry v holds 255 − v.
class myColorUtils {
public:
    myColorUtils() { initializeRGBToCMYTable(); }

    UInt8 getCyanFromRed(UInt8 red) const { return fTables[0][red]; }
    UInt8 getMagentaFromGreen(UInt8 green) const { return fTables[1][green]; }
    UInt8 getYellowFromBlue(UInt8 blue) const { return fTables[2][blue]; }

private:
    void initializeRGBToCMYTable();

    UInt8 fTables[3][256];
};

// Plane codes.
enum : SInt16 {
    kPlaneRed = 1,
    kPlaneGreen = 2,
    kPlaneBlue = 3,
    kPlaneCyan = 4,
    kPlaneMagenta = 5,
    kPlaneYellow = 6,
};

// Every pixel of the offscreen, rows top to bottom, left to right, gives one byte to the next place of the plane
// (width × height bytes the caller provides): its red, green or blue, or cyan, magenta or yellow through the table.
// Any other code leaves the plane's bytes as they were. `order` is 0 at every caller (plain row order). False (with
// the message) for a missing plane or offscreen (4106/1), pixels that cannot be locked (4101/3) or have no base
// address (4101/4).
Boolean getOneChannelFromGWorldToOneHandleNew(SInt16 channel, GWorldPtr offscreen, char** plane, SInt16 order);
// The same for codes 1 to 3; any other code writes nothing and answers true.
Boolean getOneChannelFromGWorldToOneHandle(SInt16 channel, GWorldPtr offscreen, char** plane, SInt16 order);

} // namespace processor
