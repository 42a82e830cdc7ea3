// The framework's text drawing in a rectangle: the text box the layouts draw their texts with, and the string
// drawing of list cells and messages. Both wrap the text to the rectangle's width, justify each line (0 left,
// 1 centre, -1 right) and draw over what the port holds, without erasing; drawing is clipped to the rectangle.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/TextUtils.h"

void OldTextBox_AC(const void* text, SInt32 length, const CRect_AC& box, SInt16 justification);
void MADrawString(const CStr255_AC& theString, const CRect_AC& area, SInt16 justification = teFlushDefault);
