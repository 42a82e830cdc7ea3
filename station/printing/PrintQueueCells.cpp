/*
 * Draws a cell's text in black, cut to the cell's width and centred on its height.
 */
#include "station/printing/TPrintQueueWindow.h"

#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextUtils.h"

#include <algorithm>

void DrawPrintQueueCellText(const CStr255_AC& text, const Rect& cell) {
    if (text.IsEmpty())
        return;
    Str255 cut{0};
    std::copy(text.Ptr(), text.Ptr() + text.Length() + 1, cut);
    TruncString(SInt16(cell.right - cell.left - 4), cut, truncEnd);
    ForeColor(blackColor);
    FontInfo info;
    GetFontInfo(&info);
    // A cell 16 high with ascent 9 and descent 3 has its baseline 11 below the top.
    MoveTo(SInt16(cell.left + 2), SInt16(cell.top + (cell.bottom - cell.top + info.ascent - info.descent) / 2));
    DrawString(cut);
}
