/*
 * Draws bevelled frames around views. The two Draw methods share one routine and differ only in
 * the order of the two colours: dark first looks sunken, light first looks raised.
 */
#include "widgets/T3DFrameAdorner.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QuickDraw.h"

TInFrameAdorner::TInFrameAdorner() : TFrameAdorner(ID("fram"), true) {}

T3DFrameAdorner::T3DFrameAdorner() : TFrameAdorner(ID("frme"), true) {}

T3DButtonAdorner::T3DButtonAdorner() : TFrameAdorner(ID("fram"), true) {}

void DrawBevel(TView* itsView, const CLongRect_AC& area, const RGBColor& first, const RGBColor& second) {
    CLongRect_AC extent;
    itsView->GetAdornExtent(extent);
    if (extent.Intersects(area)) {
        CRect_AC r = itsView->ViewToQD(extent);
        // The lines lie on the extent's last row and column.
        r.bottom = SInt16(r.bottom - 1);
        r.right = SInt16(r.right - 1);
        // Each ring is one pen path: up the left side and along the top in the first colour, then
        // down the right and back along the bottom in the second. A 100 by 20 extent at 0,0 puts
        // the far corner at 99,19 and then at 98,18.
        for (int ring = 0; ring < 2; ++ring) {
            RGBForeColor(&first);
            MoveTo(r.left, r.bottom);
            LineTo(r.left, r.top);
            LineTo(r.right, r.top);
            RGBForeColor(&second);
            LineTo(r.right, r.bottom);
            LineTo(r.left, r.bottom);
            r.Inset(1, 1);
        }
    }
    // Done even when nothing was drawn, so the foreground colour is black afterwards either way.
    ForeColor(blackColor);
}

void T3DFrameAdorner::Draw(TView* itsView, const CLongRect_AC& area) {
    DrawBevel(itsView, area, kBevelDark, kBevelLight);
}

void T3DButtonAdorner::Draw(TView* itsView, const CLongRect_AC& area) {
    DrawBevel(itsView, area, kBevelLight, kBevelDark);
}

MA_DEFINE_CLASS(TInFrameAdorner)
MA_DEFINE_CLASS(T3DFrameAdorner)
MA_DEFINE_CLASS(T3DButtonAdorner)
