/*
 * Renders one text object into an offscreen of its own and copies that picture onto the page's
 * canvas when asked. Render stores the object and placement and hands over to Rerender, which
 * finds the rectangle, draws the string upright, then turns, greys and mirrors the result.
 * DrawInto uses just the finished offscreen and fShown, so a changed string or placement appears
 * only after another rendering.
 */
#include "station/composition/TDropTextView.h"

#include "foundation/GrayScale.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Rotation.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/layout/TBaseTextObject.h"
#include "station/layout/TLayoutObject.h"

#include <cmath>

namespace {

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

} // namespace

TDropTextView::TDropTextView() {
    SetIdentifier(kIdentifier);
}

// The object, offscreen and shown rectangle keep their empty defaults, so Rerender does nothing on
// a copy until Render gives it an object.
TDropTextView::TDropTextView(const TDropTextView& other) : TView(other), fPlacement(other.fPlacement) {}

TDropTextView::~TDropTextView() {
    myDisposeGWorld(fOffscreen, false);
}

void TDropTextView::Render(TBaseTextObject* object, const Placement& placement, CPoint_AC offset) {
    fObject = object;
    fPlacement = placement;
    Rerender(offset);
}

void TDropTextView::Rerender(CPoint_AC offset) {
    if (fObject == nullptr)
        return;
    const Placement& p = fPlacement;
    CRect_AC rect(fObject->GetPlacementRect(72));
    // Constant 3 means no turn, so the rectangle is then used as it is.
    if (p.nodeRotation != 3)
        rect = getNewRectInNodeWithRotation(rect, p.nodeSize, p.nodeRotation);
    // The degrees are added and wrapped before going back to a constant: 270 and 180 make 450,
    // which becomes 90.
    const SInt16 combined =
        degreesToConstant(SInt16((constantToDegrees(p.nodeRotation) + constantToDegrees(p.extraRotation)) % 360));
    // The node's offset is a place on the page at 72 dpi like the rectangle, so both are scaled together: a text
    // of a node stays with the node's frames whatever the display factor.
    ::OffsetRect(&rect, offset.h, offset.v);
    const Rect pageRect = rect;
    // The canvas rectangle is scaled while the view's frame stays in 72-dpi points: at scale 1.5 a
    // left edge of 100 is shown at 150.
    fShown = Rect{SInt16(float(rect.top) * p.scale), SInt16(float(rect.left) * p.scale),
                  SInt16(float(rect.bottom) * p.scale), SInt16(float(rect.right) * p.scale)};
    SetFrame(CLongRect_AC(pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), false);

    // Released before the size test, so an empty rectangle leaves no outdated picture behind.
    fOffscreen = myDisposeGWorld(fOffscreen, false);
    const SInt16 width = SInt16(fShown.right - fShown.left), height = SInt16(fShown.bottom - fShown.top);
    if (width <= 0 || height <= 0)
        return;
    const Rect own{0, 0, height, width};
    const bool quarterTurn = combined == 1 || combined == 2;
    // A quarter turn swaps the sides: a text shown 40 wide and 200 high is drawn in a 200 by 40
    // buffer first. Otherwise drawn and shown are the same buffer.
    const Rect upright = quarterTurn ? Rect{0, 0, width, height} : own;
    GWorldPtr shown = myNewColoredGWorld(&own, &kWhite);
    GWorldPtr drawn = quarterTurn ? myNewColoredGWorld(&upright, &kWhite) : shown;
    if (shown == nullptr || drawn == nullptr) {
        myDisposeGWorld(shown, false);
        return;
    }
    {
        KeptGWorld kept;
        SetGWorld(drawn, nullptr);
        const SInt16 size = SInt16(std::lround(float(fObject->fTextInfo.size) * p.scale));
        fObject->DrawTextInRect(fObject->GetStringToDrawForPreview(), upright, size, size, false);
    }
    if (quarterTurn) {
        rotateImage90Degrees(combined, drawn, shown);
        myDisposeGWorld(drawn, false);
    } else if (combined == 4) {
        rotateImage180Degrees(shown);
    }
    if (!p.colour)
        doGrayScaleTheImageInGWorld(shown);
    // Mirrored after the turn, so the flip follows the page's axes and not those of the upright
    // text.
    if (p.mirror)
        doMirrorTheImageInGWorld(shown);
    fOffscreen = shown;
}

void TDropTextView::DrawInto(GWorldPtr destination) const {
    DrawInto(destination, fShown);
}

void TDropTextView::DrawInto(GWorldPtr destination, const Rect& at) const {
    if (destination == nullptr || fOffscreen == nullptr)
        return;
    const Rect whole = myGetPortRect(fOffscreen);
    KeptGWorld kept;
    SetGWorld(destination, nullptr);
    // Transparent mode leaves out pixels of the destination's background colour, so that colour
    // has to be white here.
    RGBBackColor(&kWhite);
    myCopyBits(fOffscreen, destination, &whole, &at, transparent, nullptr);
}

TDropTextView* PlaceTextOnDropPage(TView* page, TBaseTextObject& object, const TDropTextView::Placement& placement,
                                   CPoint_AC offset) {
    if (page == nullptr)
        return nullptr;
    auto* view = new TDropTextView;
    view->Render(&object, placement, offset);
    page->AddSubView(view);
    view->HandlePostCreate(nullptr);
    return view;
}
