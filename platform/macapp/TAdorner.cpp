/*
 * Draws view decorations: the base adorner draws nothing, and the frame adorner outlines the
 * view's adorn extent. The frame is skipped when that extent misses the area being drawn, and is
 * converted to QuickDraw coordinates before drawing.
 */
#include "platform/macapp/TAdorner.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QuickDraw.h"

TAdorner::TAdorner(IDType itsIdentifier, bool freeOnDeletion)
    : fIdentifier(itsIdentifier), fFreeOnDeletion(freeOnDeletion) {}

void TAdorner::Draw(TView*, const CLongRect_AC&) {}

TFrameAdorner::TFrameAdorner(IDType itsIdentifier, bool freeOnDeletion) : TAdorner(itsIdentifier, freeOnDeletion) {}

void TFrameAdorner::Draw(TView* itsView, const CLongRect_AC& area) {
    CLongRect_AC extent;
    itsView->GetAdornExtent(extent);
    if (!extent.Intersects(area))
        return;
    CRect_AC r = itsView->ViewToQD(extent);
    FrameRect(&r);
}

MA_DEFINE_CLASS(TAdorner)
MA_DEFINE_CLASS(TFrameAdorner)
