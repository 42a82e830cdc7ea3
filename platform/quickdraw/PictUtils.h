// What a picture says about itself: its version, frame, source rectangle and resolution, read from its
// header.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

struct PictInfo {
    SInt16 version; // 1 or 2
    SInt32 uniqueColors;
    void* thePalette;
    void* theColorTable;
    Fixed hRes;
    Fixed vRes;
    SInt16 depth;    // deepest pixel image in the picture, 0 when it has none
    Rect sourceRect; // the frame at the picture's own resolution
    SInt32 textCount;
    SInt32 lineCount;
    SInt32 rectCount;
    SInt32 rRectCount;
    SInt32 ovalCount;
    SInt32 arcCount;
    SInt32 polyCount;
    SInt32 regionCount;
    SInt32 bitMapCount;
    SInt32 pixMapCount;
    SInt32 commentCount;
    SInt32 uniqueComments;
    void* commentHandle;
    void* fontHandle;
    void* fontNamesHandle;
    SInt32 reserved1;
    SInt32 reserved2;
};

enum : SInt16 { returnColorTable = 1, returnPalette = 2, recordComments = 4, recordFontInfo = 8 };

// Fills the record from the picture's header and counts its pixel images; the verb, colour and method
// arguments are accepted as on the Mac and nothing is returned for them. paramErr for a picture that cannot
// be read.
OSErr GetPictInfo(PicHandle pic, PictInfo* info, SInt16 verb, SInt16 colorsRequested, SInt16 colorPickMethod,
                  SInt16 version);
