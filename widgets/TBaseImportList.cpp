/*
 * Draws the cells of a picture grid and turns clicks into row-selection commands. DrawCell
 * converts the cell to drawing coordinates, then either takes a picture from GetPictureHandle,
 * places it with PictureRect and frees it, or takes a string from GetText and places it with
 * TextRect. The base versions of both suppliers give nothing, so content appears only through
 * overrides. DoMouseCommand changes no selection itself; it posts a command to the application.
 */
#include "widgets/TBaseImportList.h"

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextUtils.h"

namespace {
constexpr SInt16 kListTextSize = 9;
constexpr SInt16 kListFont = 3; // Geneva
constexpr SInt16 kOneLineWidth = 120;
} // namespace

// Both scales are whole percentages of picture size over cell size, and the larger one rules so
// that the other side fits too. A picture 300 wide and 100 high in a cell 100 by 50 gives
// horizontal 300 and vertical 200, so it is drawn 100 wide and 10005 / 300 = 33 high.
Rect TBaseImportList::PictureRect(const Rect& cell, SInt16 width, SInt16 height) {
    const long cellHeight = long(cell.bottom) - cell.top;
    const long cellWidth = long(cell.right) - cell.left;
    long vertical = 100;
    long horizontal = 100;
    // A cell without height keeps the scale 100, which avoids a division by zero.
    if (height > cellHeight && cellHeight > 0)
        vertical = (long(height) * 100 + 5) / cellHeight;
    if (width > cellWidth && cellWidth > 0)
        horizontal = (long(width) * 100 + 5) / cellWidth;
    long drawnWidth = width;
    long drawnHeight = height;
    if (vertical == 100 && horizontal == 100) {
        // its own size
    } else if (vertical > horizontal) {
        drawnHeight = cellHeight;
        drawnWidth = (long(width) * 100 + 5) / vertical;
    } else {
        drawnWidth = cellWidth;
        drawnHeight = (long(height) * 100 + 5) / horizontal;
    }
    Rect r;
    r.left = SInt16((cell.left + cell.right - drawnWidth) / 2);
    r.top = SInt16((cell.top + cell.bottom - drawnHeight) / 2);
    r.right = SInt16((cell.left + cell.right + drawnWidth) / 2);
    r.bottom = SInt16((cell.top + cell.bottom + drawnHeight) / 2);
    return r;
}

Rect TBaseImportList::TextRect(const Rect& cell, SInt16 lineHeight, SInt16 rowHeight, SInt16 textWidth) {
    // With a row of 40 and a line of 12 the offset is 14, so a cell from 0 to 40 gives text from
    // 14 to 26, or from 4 to 36 for a wide name.
    const SInt16 offset = SInt16((rowHeight - lineHeight) / 2);
    Rect r{SInt16(cell.top + offset), cell.left, SInt16(cell.bottom - offset), SInt16(cell.right - 1)};
    if (textWidth > kOneLineWidth) {
        r.top -= 10;
        r.bottom += 10;
    }
    return r;
}

void TBaseImportList::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    const Rect area = ViewToQD(rect);
    if (cell.h == 1) {
        PicHandle picture = GetPictureHandle(cell);
        if (picture == nullptr)
            return;
        // The frame's bottom and right are taken as the picture's height and width.
        const Rect frame = (*picture)->picFrame;
        const Rect drawn = PictureRect(area, frame.right, frame.bottom);
        DrawPicture(picture, &drawn);
        KillPicture(picture);
        return;
    }
    CStr255_AC text;
    GetText(cell, text);
    // Size and font are set before measuring, because GetFontInfo and StringWidth answer for the
    // port's current font.
    TextSize(kListTextSize);
    TextFont(kListFont);
    ForeColor(blackColor);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 lineHeight = SInt16(info.ascent + info.descent + info.leading);
    const Rect box = TextRect(area, lineHeight, GetRowHeight(1), StringWidth(text.Ptr()));
    MADrawString(text, CRect_AC(box), teCenter);
    PenNormal();
}

void TBaseImportList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || !CanSelectCell(cell) || gApplication == nullptr)
        return;
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    gApplication->PostCommand(new TRowSelectCommand(this, theMouse, shift, command));
}

PicHandle TBaseImportList::GetPictureHandle(const GridCell&) {
    return nullptr;
}

void TBaseImportList::GetText(const GridCell&, CStr255_AC& text) {
    text = CStr255_AC();
}

void TBaseImportList::AddRecord(PicHandle, PicHandle, ConstStr255Param, SInt32) {}

void TBaseImportList::Delete() {}
