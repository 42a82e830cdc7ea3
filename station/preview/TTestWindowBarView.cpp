/*
 * Lays the bar and its items out from the master window's width, and passes the folder text and
 * the mode to the controls inside. Widths flow from window to bar to strip, and the items are then
 * placed by the strip, so AlignItems must keep its order. SetDoShowRSET stores the choice and
 * shows or hides the item but moves nothing; the new place comes with the next alignment.
 */
#include "station/preview/TTestWindowBarView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"

namespace {

constexpr IDType kStrip = FOUR_CHAR_CODE("shad");
constexpr IDType kReset = FOUR_CHAR_CODE("rset");
constexpr IDType kFolder = FOUR_CHAR_CODE("fold");
constexpr IDType kCentred = FOUR_CHAR_CODE("ssss");

CLongRect_AC frameOf(const TView* view) {
    CLongRect_AC frame;
    view->GetFrame(frame);
    return frame;
}

// Keeps the view's left, top and bottom; its right edge at left + width. Not redrawn.
void giveWidth(TView* view, long width) {
    CLongRect_AC frame = frameOf(view);
    frame.right = frame.left + width;
    view->SetFrame(frame, false);
}

} // namespace

bool TTestWindowBarView::SetDoShowRSET(bool show) {
    // The choice is kept even when the bar has no reset item, and the answer is the value just
    // given.
    fShowRSET = show;
    if (TView* pages = FindSubView(kReset))
        pages->Show(show, true);
    return fShowRSET;
}

void TTestWindowBarView::AlignItems() {
    Locate(CLongPoint_AC(0, 0), true);
    if (fMasterWindow == nullptr)
        return;
    giveWidth(this, fMasterWindow->GetSize().h);
    TView* strip = FindSubView(kStrip);
    if (strip == nullptr)
        return;
    giveWidth(strip, frameOf(this).GetWidth());
    // The reset item is placed first, because the folder item is measured from its left edge.
    AlignItemRSET();
    AlignItemFOLD();
    AlignItemSSSS();
}

void TTestWindowBarView::AlignItemRSET() {
    TView* reset = FindSubView(kReset);
    TView* strip = FindSubView(kStrip);
    if (reset == nullptr || strip == nullptr)
        return;
    const CLongRect_AC stripFrame = frameOf(strip);
    // In a strip 800 wide, a shown item 120 wide starts at 800 - 120 - 5 = 675. A hidden one
    // starts at 795, so the folder item then ends at 790 instead of 670 and takes over the freed
    // room.
    if (fShowRSET)
        reset->Locate(CLongPoint_AC(stripFrame.GetWidth() - frameOf(reset).GetWidth() - 5, 4), true);
    else
        reset->Locate(CLongPoint_AC(stripFrame.GetWidth() - 5, stripFrame.bottom + 1), true);
}

void TTestWindowBarView::AlignItemFOLD() {
    TView* folder = FindSubView(kFolder);
    TView* reset = FindSubView(kReset);
    if (folder == nullptr || reset == nullptr)
        return;
    folder->Locate(CLongPoint_AC(frameOf(reset).left - 5 - frameOf(folder).GetWidth(), 4), true);
}

void TTestWindowBarView::AlignItemSSSS() {
    TView* centred = FindSubView(kCentred);
    TView* strip = FindSubView(kStrip);
    if (centred == nullptr || strip == nullptr)
        return;
    const long dw = frameOf(strip).GetWidth() - frameOf(centred).GetWidth();
    const long dh = frameOf(strip).GetHeight() - frameOf(centred).GetHeight();
    // An item of 100 by 16 on a strip of 800 by 24 leaves 700 and 8 to spare and goes to (350, 4).
    if (dw != 0 && dh != 0)
        centred->Locate(CLongPoint_AC(dw / 2, dh / 2), true);
}

void TTestWindowBarView::SetFolderText(const CStr255_AC& text) {
    if (auto* fold = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("fold"))))
        fold->SetText(text, true);
}

void TTestWindowBarView::SetMode(SInt16 mode) {
    if (auto* modes = dynamic_cast<TPopup*>(FindSubView(FOUR_CHAR_CODE("pmod"))))
        modes->SetCurrentItem(mode, true);
}

MA_DEFINE_CLASS(TTestWindowBarView)

void RegisterTestWindowBarViewClass() {
    RegisterClass_TTestWindowBarView();
}
