/*
 * Fills the extent with one solid colour; a new colour is stored first, then the redraw shows it.
 */
#include "prefspanels/TColorControl.h"

MA_DEFINE_CLASS(TColorControl)

void TColorControl::Draw(const CLongRect_AC& area) {
    TControl::Draw(area);
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect r = ViewToQD(extent);
    RGBForeColor(&fColor);
    PaintRect(&r);
    ForeColor(blackColor);
}

void TColorControl::SetColor(const RGBColor& color) {
    fColor = color;
    ForceRedraw();
}
