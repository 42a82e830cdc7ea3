// Icon families of the program's resources drawn into the current port: PlotIconID and PtInIconID. A family is
// the set of resources of one id among 'il32' with 'l8mk', 'icl8', 'icl4' and 'ICN#' (32 × 32 pixels) and 'is32'
// with 's8mk', 'ics8', 'ics4' and 'ics#' (16 × 16), each the bytes of the Mac resource as the data of its bundle
// resource file ("ICN#/1101.plist"). 'ICN#' and 'ics#' hold the one-bit icon and its mask; 'l8mk' and 's8mk'
// the 8-bit masks of the 32-bit members; the 4- and 8-bit members index the system's 16- and 256-colour tables.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

using IconAlignmentType = SInt16;
using IconTransformType = SInt16;

// Where the icon's square goes in a rectangle that is not square: the vertical choice in the low two bits, the
// horizontal one in the next two; kAlignNone centres it.
enum : IconAlignmentType {
    kAlignNone = 0x00,
    kAlignVerticalCenter = 0x01,
    kAlignTop = 0x02,
    kAlignBottom = 0x03,
    kAlignHorizontalCenter = 0x04,
    kAlignAbsoluteCenter = kAlignVerticalCenter | kAlignHorizontalCenter,
    kAlignCenterTop = kAlignTop | kAlignHorizontalCenter,
    kAlignCenterBottom = kAlignBottom | kAlignHorizontalCenter,
    kAlignLeft = 0x08,
    kAlignCenterLeft = kAlignVerticalCenter | kAlignLeft,
    kAlignTopLeft = kAlignTop | kAlignLeft,
    kAlignBottomLeft = kAlignBottom | kAlignLeft,
    kAlignRight = 0x0C,
    kAlignCenterRight = kAlignVerticalCenter | kAlignRight,
    kAlignTopRight = kAlignTop | kAlignRight,
    kAlignBottomRight = kAlignBottom | kAlignRight,
};

// ttSelected darkens the icon to half its brightness, ttDisabled draws it at half strength over what is
// there; the label colours and the offline and open looks are drawn as ttNone.
enum : IconTransformType {
    ttNone = 0x0000,
    ttDisabled = 0x0001,
    ttOffline = 0x0002,
    ttOpen = 0x0003,
    ttLabel1 = 0x0100,
    ttLabel2 = 0x0200,
    ttLabel3 = 0x0300,
    ttLabel4 = 0x0400,
    ttLabel5 = 0x0500,
    ttLabel6 = 0x0600,
    ttLabel7 = 0x0700,
    ttSelected = 0x4000,
    ttSelectedDisabled = ttSelected | ttDisabled,
    ttSelectedOffline = ttSelected | ttOffline,
    ttSelectedOpen = ttSelected | ttOpen,
};

enum : OSErr { noMaskFoundErr = -1000 };

// Draws the family's member that fits the rectangle best (the 32 × 32 ones for a square side above 16, else
// the 16 × 16 ones; the deepest member of that size, the other size when it has none), scaled to the largest
// square the rectangle holds and placed there by the alignment, through its mask. paramErr for a null or
// empty rectangle, resNotFound for an id without members (or whose members are malformed), noMaskFoundErr for
// a family without a mask.
OSErr PlotIconID(const Rect* theRect, IconAlignmentType align, IconTransformType transform, SInt16 theResID);
// True when the point lies on a pixel the icon, drawn as PlotIconID would draw it, covers (its mask is set).
Boolean PtInIconID(Point testPt, const Rect* iconRect, IconAlignmentType align, SInt16 iconID);
