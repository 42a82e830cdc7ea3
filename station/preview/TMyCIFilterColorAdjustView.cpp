/*
 * Lets three sliders correct the colours of the current picture and shows the result small.
 * DoPostCreate sets the sliders and the first picture; after that DoEvent stores a moved slider's
 * value and calls GetAdjustedImage, which reads the file again, corrects it and draws it into
 * fOffscreen. The window's picture view only borrows that offscreen, so it must be given the
 * result of every call: the call may have disposed of the one it showed before.
 */
#include "station/preview/TMyCIFilterColorAdjustView.h"

#include "foundation/OffscreenImages.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TWindow.h"
#include "station/input/CImageFile.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/RotatedDrawing.h"
#include "station/picturefiles/PerImageRecords.h"
#include "widgets/TOffscreenPicture.h"

MA_DEFINE_CLASS(TMyCIFilterColorAdjustView)

namespace {

// A slider, its range and its start value.
struct Slider {
    IDType id;
    SInt16 minimum, maximum, start;
};

} // namespace

// The offscreen pointer is left out on purpose: with it, both views would dispose of the same
// offscreen.
TMyCIFilterColorAdjustView::TMyCIFilterColorAdjustView(const TMyCIFilterColorAdjustView& other)
    : TView(other), fSaturation(other.fSaturation), fContrast(other.fContrast), fBrightness(other.fBrightness) {}

TMyCIFilterColorAdjustView::~TMyCIFilterColorAdjustView() {
    if (fOffscreen != nullptr)
        fOffscreen = myDisposeGWorld(fOffscreen, false);
}

namespace {

// The picture is searched for from the window, so it need not lie inside this view. Null when the
// view is in no window or 'pict' is of another class.
TOffscreenPicture* PictureOf(TView& view) {
    TWindow* window = view.GetWindow();
    return window != nullptr
               ? dynamic_cast<TOffscreenPicture*>(window->FindSubView(TMyCIFilterColorAdjustView::kPictureView))
               : nullptr;
}

} // namespace

void TMyCIFilterColorAdjustView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The values are hundredths: contrast from 25 to 400 stands for 0.25 to 4.0 once DoEvent has
    // divided it by 100.
    const Slider sliders[] = {
        {FOUR_CHAR_CODE("satu"), 0, 300, 100},
        {FOUR_CHAR_CODE("brgh"), -100, 100, 0},
        {FOUR_CHAR_CODE("cont"), 25, 400, 100},
    };
    if (fOffscreen != nullptr)
        fOffscreen = myDisposeGWorld(fOffscreen, false);
    for (const Slider& s : sliders)
        if (auto* control = dynamic_cast<TCtlMgr*>(FindSubView(s.id))) {
            control->SetMaximum(s.maximum, false);
            control->SetMinimum(s.minimum, false);
            control->SetValue(s.start, true);
        }
    // These match the sliders' start values, so that DoEvent can tell a real change from an event
    // that leaves the slider where it was.
    fSaturation = 100;
    fContrast = 100;
    fBrightness = 0;
    if (TOffscreenPicture* picture = PictureOf(*this)) {
        // Ownership is given up before the offscreen is handed over; otherwise the picture view
        // could free a world that this view still keeps.
        picture->SetDoDisposeOffscreen(false);
        picture->SetOffscreen(GetAdjustedImage());
    }
}

void TMyCIFilterColorAdjustView::DoEvent(EventNumber, TEventHandler* source, TEvent*) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    const struct {
        IDType id;
        double* value;
        SInt16* stored;
    } sliders[] = {
        {FOUR_CHAR_CODE("satu"), &mySaturation, &fSaturation},
        {FOUR_CHAR_CODE("brgh"), &myBrightness, &fBrightness},
        {FOUR_CHAR_CODE("cont"), &myContrast, &fContrast},
    };
    auto* control = dynamic_cast<TCtlMgr*>(source);
    if (control == nullptr)
        return;
    // A slider at its stored value is passed over, which saves reading the file again. Saturation
    // moved from 100 to 150 is stored as 150 and sets mySaturation to 1.5; brightness at -50 gives
    // -0.5.
    for (const auto& s : sliders) {
        if (s.id != id || control->GetValue() == *s.stored)
            continue;
        *s.stored = SInt16(control->GetValue());
        *s.value = double(*s.stored) / 100.0;
        if (TOffscreenPicture* picture = PictureOf(*this))
            picture->SetOffscreen(GetAdjustedImage());
        return;
    }
}

GWorldPtr TMyCIFilterColorAdjustView::GetAdjustedImage() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return nullptr;
    FSSpec spec{};
    FSRef ref{};
    if (handler->GetCurrentFile(&spec) != 0 || FSpMakeFSRef(&spec, &ref) != noErr)
        return nullptr;
    CImageFile file(&ref);
    if (!file.HasImage())
        return nullptr;
    file.ApplyColorCorrection();
    // The image is taken out of the file object and belongs to this method from here on, so it is
    // disposed of below once its small copy is drawn.
    GWorldPtr picture = file.TakeImage();
    if (picture == nullptr)
        return nullptr;
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(picture));
    // Rect lists top, left, bottom, right: a picture 3000 wide and 2000 high gives bottom 500 and
    // right 750. A side under 4 pixels gives 0; then no offscreen is made and the result is null.
    const Rect target{0, 0, SInt16((whole.bottom - whole.top) / 4), SInt16((whole.right - whole.left) / 4)};
    // An offscreen of another picture's size is made again: drawn into it, this picture would take its shape.
    if (fOffscreen != nullptr) {
        const Rect kept = myGetPortRect(reinterpret_cast<GrafPtr>(fOffscreen));
        if (kept.right - kept.left != target.right || kept.bottom - kept.top != target.bottom)
            fOffscreen = myDisposeGWorld(fOffscreen, false);
    }
    if (fOffscreen == nullptr && target.right > 0 && target.bottom > 0)
        fOffscreen = myNewGWorld(&target);
    if (fOffscreen != nullptr)
        DrawRotatedGWorld(0, fOffscreen, picture, CRect_AC(target));
    myDisposeGWorld(picture, false);
    return fOffscreen;
}

void RegisterMyCIFilterColorAdjustViewClass() {
    RegisterClass_TMyCIFilterColorAdjustView();
}
