// The text style record of the classic text services: font, face, size and colour of a run of text.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

struct TextStyle {
    SInt16 tsFont;
    Style tsFace;
    SInt16 tsSize;
    RGBColor tsColor;
};
