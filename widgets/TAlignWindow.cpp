#include "widgets/TAlignWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/WindowLookup.h"

namespace {

// The display that shows the largest part of the window; the main display for a window that lies on none.
Rect DisplayOf(const TWindow& window) {
    Rect bounds;
    if (window.GetMaxIntersectedDevice(bounds) == nullptr)
        if (GDHandle main = GetMainScreenDevice())
            bounds = GetDisplayBounds(main);
    return bounds;
}

} // namespace

void TAlignWindow::DoPostCreate(TDocument* itsDocument) {
    TFloatWindow::DoPostCreate(itsDocument);
    CLongRect_AC remembered;
    bool found = false;
    if (TFloatWindowHandler* keeper = getFloatWindowHandler(); keeper != nullptr && IsFloating())
        found = keeper->GetFrame4Window(GetIdentifier(), remembered);
    if (!found || remembered == CLongRect_AC() || GetAlignmentChoice() == kWholeDisplayChoice) {
        AlignForChoice();
        return;
    }
    // The remembered size is not used: the description's size holds.
    const CLongPoint_AC topLeft = remembered.GetTopLeft();
    SetFrame(CLongRect_AC(topLeft, topLeft + GetSize()), true);
}

void TAlignWindow::AlignForChoice() {
    const Rect d = DisplayOf(*this);
    const long w = GetSize().h, h = GetSize().v;
    // The left-edge places start at the global 0, not at the display's left, and the middle places at half the
    // display's bottom coordinate; halves are cut toward zero.
    CLongRect_AC frame;
    switch (GetAlignmentChoice()) {
    case 1:
        frame = CLongRect_AC(0, d.top + 10, w, d.top + 10 + h);
        break;
    case 2:
        frame = CLongRect_AC(0, d.bottom / 2 - h / 2, w, d.bottom / 2 + h / 2);
        break;
    case 3:
        frame = CLongRect_AC(0, d.bottom - h - 1, w, d.bottom - 1);
        break;
    case 4:
        frame = CLongRect_AC(d.right - w, d.top + 10, d.right, d.top + 10 + h);
        break;
    case 5:
        frame = CLongRect_AC(d.right - w, d.bottom / 2 - h / 2, d.right, d.bottom / 2 + h / 2);
        break;
    case 6:
        frame = CLongRect_AC(d.right - w, d.bottom - h - 1, d.right, d.bottom - 1);
        break;
    case kWholeDisplayChoice:
        frame = CLongRect_AC(d.left, d.top, d.right, d.bottom);
        break;
    default:
        // Any other choice gives an all-zero frame moved by the offset: a window without size, as the
        // descriptions have always had it.
        break;
    }
    const CPoint_AC offset = GetOffset();
    frame.Offset(CLongPoint_AC(offset.h, offset.v));
    SetFrame(frame, true);
}

void TAlignWindow::Show(bool state, bool redraw) {
    if (IsShown() && !state)
        if (TFloatWindowHandler* keeper = getFloatWindowHandler()) {
            CLongRect_AC frame;
            GetFrame(frame);
            keeper->SetFrame4Window(GetIdentifier(), frame);
        }
    TFloatWindow::Show(state, redraw);
}

CPoint_AC TColorAdjustWindow::GetOffset() const {
    return CPoint_AC(0, SInt16(getThumbNailWindowHeight() + getPrintToolbarWindowHeight()));
}

void TTopBarWindow::DoPostCreate(TDocument* itsDocument) {
    TFloatWindow::DoPostCreate(itsDocument);
    const Rect d = DisplayOf(*this);
    CLongRect_AC frame;
    GetFrame(frame);
    frame.left = d.left + 1;
    frame.right = d.right;
    if (TWindow* preview = FindWindowWithIdentifier(ID("prev")); preview != nullptr && preview->IsOpen()) {
        TView* second = GetPreviewMainView(preview, 2);
        if (PreviewWindowFlagIsOn()) {
            CLongRect_AC previewFrame;
            preview->GetFrame(previewFrame);
            frame.right = previewFrame.right;
            if (second != nullptr)
                frame.right -= kPreviewSideViewsWidth;
        } else if (second != nullptr) {
            ShowPreviewFloatWindows(preview, false, true);
        }
    }
    frame.Offset(CLongPoint_AC(0, 2));
    SetFrame(frame, true);
    if (GetIdentifier() != ID("natw"))
        SetDragBounds(frame);
}

MA_DEFINE_CLASS(TAlignWindow)
MA_DEFINE_CLASS(TCoordinatesWindow)
MA_DEFINE_CLASS(TLayoutSizeInfoWindow)
MA_DEFINE_CLASS(TColorAdjustWindow)
MA_DEFINE_CLASS(TLayoutObjectListWindow)
MA_DEFINE_CLASS(TTopBarWindow)
