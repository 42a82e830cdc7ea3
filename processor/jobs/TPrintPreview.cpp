/*
 * Keeps a scaled copy of a page in an offscreen and draws only that copy, so Draw never needs the
 * caller's page. DoPostCreate has to run first: without an offscreen, SetOffscreen and Draw return
 * at once. SetOffscreen changes only the offscreen; a later Draw brings it to the screen.
 */
#include "processor/jobs/TPrintPreview.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/TWindow.h"
#include "processor/jobs/StatusWindow.h"

MA_DEFINE_CLASS(TPrintPreview)

namespace {
constexpr UInt32 kWhitePixel = 0xFFFFFFFF;
}

TPrintPreview::~TPrintPreview() {
    fOffscreen = myDisposeGWorld(fOffscreen, false);
}

void TPrintPreview::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect bounds{0, 0, SInt16(extent.GetHeight()), SInt16(extent.GetWidth())};
    // Running this again replaces the earlier offscreen instead of leaking it.
    fOffscreen = myDisposeGWorld(fOffscreen, false);
    fOffscreen = myNewGWorld(&bounds);
    if (fOffscreen != nullptr) {
        protectTheGworld(fOffscreen);
        fillPixelMap(fOffscreen, kWhitePixel);
    }
}

void TPrintPreview::SetOffscreen(GWorldPtr page) {
    if (fOffscreen == nullptr)
        return;
    // The fitted page may leave margins, where the page shown before would otherwise remain.
    fillPixelMap(fOffscreen, kWhitePixel);
    if (page == nullptr)
        return;
    const Rect own = myGetPortRect(fOffscreen);
    const Rect source = myGetPortRect(page);
    // A page 200 wide and 100 high in a 100 by 100 view becomes 100 by 50, with white above and
    // below.
    const Rect fitted = CalculateMaximumRect(own, source, true);
    copyGWorldToGWorld(page, fOffscreen, &source, &fitted);
}

void TPrintPreview::Draw(const CLongRect_AC&) {
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect source = myGetPortRect(fOffscreen);
    const Rect destination = ViewToQD(extent);
    simpleDraw(fOffscreen, &source, &destination);
}

void RegisterProcessorClasses() {
    RegisterClass_TPrintPreview();
    RegisterClass_TBackgroundPrintWindow();
    RegisterClass_TJobsListView();
    RegisterClass_TErrorListView();
}
