/*
 * Tunes a chroma keyer around a sampled core colour, using two keyers: the one belonging to the
 * keying view, and a private preview keyer that works on a single pixel. SetAttributes has to come
 * first, since it takes the keyer and view, keeps the starting coefficients and builds the
 * preview. DoEvent then moves the surfaces: a surface slider being dragged reshapes just the
 * preview, and the view's keyer follows when the mouse button is up. The view's keyer is used only
 * after Keyer() has confirmed that the view still holds it, so this window may outlive either. The
 * destructor decides between keeping and reverting by the fSaved flag.
 */
#include "station/layoutkeying/ColorTuningWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/quickdraw/ColorPicker.h"
#include "prefspanels/TColorControl.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/layoutkeying/KeyingWindow.h"

#include <algorithm>
#include <string>

namespace {

// Surface sliders pass their position to the keyer as it is, from -32000 to 32000. Step sliders
// count whole steps, from -100 to 100.
constexpr long kSliderRange = 32000;
constexpr long kStepRange = 100;
// Each click of a step button moves the surface three steps.
constexpr int kStepsPerClick = 3;
constexpr EventNumber kStepButtonReleased = 105;

TCtlMgr* controlIn(TView* view, IDType identifier) {
    return dynamic_cast<TCtlMgr*>(view->FindSubView(identifier));
}

// Calls nothing when the count is 0 or negative, so the caller picks the direction through the
// member function and passes a positive count.
void repeat(TPrimatteMgr2* keyer, void (TPrimatteMgr2::*step)(), long times) {
    for (long i = 0; i < times; ++i)
        (keyer->*step)();
}

// The matte passes are off while the one-pixel preview keys: there is nothing to soften.
struct WithoutMatte {
    // The flag is global and applies to every keyer, so this object should live only while the
    // preview draws. The destructor sets it to true whatever it was before; two of them must not
    // be nested, or the end of the inner one would turn the passes on for the rest of the outer
    // one.
    WithoutMatte() { gUseDefocus = false; }
    ~WithoutMatte() { gUseDefocus = true; }
    WithoutMatte(const WithoutMatte&) = delete;
    WithoutMatte& operator=(const WithoutMatte&) = delete;
};

} // namespace

TColorTuningWindow::~TColorTuningWindow() {
    // Null when the view has gone or holds another keyer; then there is nothing left to put back
    // and only the preview is cleaned up.
    if (TPrimatteMgr2* keyer = Keyer()) {
        if (!fSaved && fAtStart != nullptr) {
            keyer->SetParameters(*fAtStart);
            keyer->SetReshaped(1);
            RefreshView(false);
        }
        keyer->SetOperationMode(kModeCoreColour);
    }
    // The images have to go first, because the pointers to them are read from the preview keyer.
    FreePreviewImages();
    fPreview.reset();
}

TPrimatteMgr2* TColorTuningWindow::Keyer() const {
    const auto* view = dynamic_cast<const TChromaKeyView*>(fView.Get());
    // fKeyer is a bare pointer that this window does not own. It is handed out only while the view
    // exists and confirms that it holds that same keyer; callers ask again for each event and do
    // not keep the result.
    return view != nullptr && view->HoldsKeyer(fKeyer) ? fKeyer : nullptr;
}

void TColorTuningWindow::RefreshView(bool keyedPicture) const {
    auto* view = dynamic_cast<TChromaKeyView*>(fView.Get());
    if (view == nullptr || Keyer() == nullptr)
        return;
    if (keyedPicture)
        view->SwitchDisplayMode(0);
    view->Refresh(false);
}

void TColorTuningWindow::FreePreviewImages() {
    if (fPreview == nullptr)
        return;
    for (GWorldPtr image : {fPreview->GetFGGWorldPtr(), fPreview->GetBGGWorldPtr(), fPreview->GetOutGWorldPtr()})
        if (image != nullptr)
            myDisposeGWorld(image, true);
    // Cleared so that a second call, such as the destructor's after one in SetAttributes, does not
    // free the same images twice.
    fPreview->SetFGGWorldPtr(nullptr);
    fPreview->SetBGGWorldPtr(nullptr);
    fPreview->SetOutGWorldPtr(nullptr);
}

void TColorTuningWindow::ShowNumber(IDType identifier, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(identifier)))
        text->SetText(CStr255_AC(std::to_string(value)), true);
}

long TColorTuningWindow::NumberShown(IDType identifier) const {
    auto* text = dynamic_cast<TStaticText*>(const_cast<TColorTuningWindow*>(this)->FindSubView(identifier));
    if (text == nullptr)
        return 0;
    // std::stol throws both for a text that does not start with a number and for one too large for
    // a long; either reads as 0. Trailing text is ignored, so "12 steps" would read as 12.
    try {
        return std::stol(text->GetText().ToString());
    } catch (const std::exception&) {
        return 0;
    }
}

void TColorTuningWindow::TakeCoreColour(const RGBColor& colour) {
    TPrimatteMgr2* keyer = Keyer();
    if (keyer == nullptr)
        return;
    // The sample and the mode are in place before Reshape is called. SetAttributes makes the same
    // three calls on the preview keyer, so a change to this sequence belongs in both places.
    keyer->SetSamplePixel(pixeli{colour.red, colour.green, colour.blue, 0});
    keyer->SetOperationMode(kModeCoreColour);
    keyer->Reshape(0, 0, false);
}

void TColorTuningWindow::SetAttributes(pixeli* colour, TPrimatteMgr2* keyer, TChromaKeyView* view,
                                       CLongPoint_AC point) {
    // Both are set before anything else because Keyer() checks one against the other.
    fKeyer = keyer;
    fView = CHandlerRef_AC<TView>(view);
    for (IDType slider : {ID("scr1"), ID("scr2"), ID("scr3")})
        if (TCtlMgr* control = controlIn(this, slider)) {
            control->SetMinimum(-kSliderRange, true);
            control->SetMaximum(kSliderRange, true);
        }
    for (IDType slider : {ID("scr4"), ID("scr5"), ID("scr6")})
        if (TCtlMgr* control = controlIn(this, slider)) {
            control->SetMinimum(-kStepRange, true);
            control->SetMaximum(kStepRange, true);
        }
    // Without a colour, or with a view that does not hold this keyer, only the slider ranges have
    // been set: no coefficients are kept and no preview is built.
    if (colour == nullptr || Keyer() == nullptr)
        return;
    // Each byte as a 16-bit channel: trunc(c / 255 × 65535) in single precision, which is c × 257.
    const auto channel = [](UInt16 byte) { return UInt16(float(byte) / 255.0f * 65535.0f); };
    fColour = RGBColor{channel(colour->r), channel(colour->g), channel(colour->b)};
    TakeCoreColour(fColour);
    fPoint = point;
    if (fPreview == nullptr) {
        // Read after TakeCoreColour, so the state that Revert restores already includes the first
        // colour. A later colour finds fPreview in place and leaves these coefficients alone.
        fAtStart = std::make_unique<fixcoef>(keyer->GetParameters());
        fPreview = std::make_unique<TPrimatteMgr2>();
        fPreview->SetParameters(*fAtStart);
    }
    bool started = true;
    if (fPreview->GetFGGWorldPtr() == nullptr) {
        const Rect one{0, 0, 1, 1};
        // For a second colour the output image of the first is still held by the preview keyer and
        // is let go here; its front and back were already dropped below.
        FreePreviewImages();
        GWorldPtr front = myNewGWorld(&one);
        GWorldPtr back = myNewGWorld(&one);
        GWorldPtr out = myNewGWorld(&one);
        for (GWorldPtr image : {front, back, out})
            if (image != nullptr)
                protectTheGworld(image);
        // A Rect lists top, left, bottom, right, so the vertical coordinate comes first: a point
        // with h 40 and v 25 gives 25, 40, 26, 41, exactly the one pixel that was sampled.
        const Rect pixel{SInt16(point.v), SInt16(point.h), SInt16(point.v + 1), SInt16(point.h + 1)};
        if (front != nullptr && keyer->GetFGGWorldPtr() != nullptr)
            myCopyBits(keyer->GetFGGWorldPtr(), front, &pixel, &one, srcCopy, nullptr);
        if (back != nullptr && keyer->GetBGGWorldPtr() != nullptr)
            myCopyBits(keyer->GetBGGWorldPtr(), back, &pixel, &one, srcCopy, nullptr);
        fPreview->SetFGGWorldPtr(front);
        fPreview->SetBGGWorldPtr(back);
        // InitializeNew runs only when all three images could be made, and 0 is its success.
        started = front != nullptr && back != nullptr && out != nullptr && fPreview->InitializeNew() == 0;
        // What starting over did not take is freed here.
        for (GWorldPtr left : {fPreview->GetFGGWorldPtr(), fPreview->GetBGGWorldPtr()})
            if (left != nullptr)
                myDisposeGWorld(left, true);
        // The images are freed, so the keyer must not keep pointers to them. The null front also
        // makes the next call build new images for its own point.
        fPreview->SetFGGWorldPtr(nullptr);
        fPreview->SetBGGWorldPtr(nullptr);
        if (started) {
            // An output image the keyer already has is freed before this one takes its place, as
            // nothing would point to it afterwards.
            if (GWorldPtr old = fPreview->GetOutGWorldPtr())
                myDisposeGWorld(old, true);
            fPreview->SetOutGWorldPtr(out);
        } else if (out != nullptr) {
            // On failure this image was never given to the keyer, so FreePreviewImages would not
            // find it.
            myDisposeGWorld(out, true);
        }
    }
    if (!started) {
        // The main keyer has taken the core colour already; the sliders and swatch stay as they were.
        DisplayNormalMessage("Not enough memory availabe\xC9");
        return;
    }
    {
        // The enclosing braces end this object right after the drawing, so the matte passes are on
        // again for whatever is keyed next.
        WithoutMatte matteOff;
        fPreview->DisplayImage();
    }
    fPreview->SetSamplePixel(pixeli{fColour.red, fColour.green, fColour.blue, 0});
    fPreview->SetOperationMode(kModeCoreColour);
    fPreview->Reshape(0, 0, false);
    ResetSliders();
    if (auto* swatch = dynamic_cast<TColorControl*>(FindSubView(ID("clor"))))
        swatch->SetColor(fColour);
}

void TColorTuningWindow::ResetSliders() {
    for (IDType slider : {ID("scr1"), ID("scr2"), ID("scr3"), ID("scr4"), ID("scr5"), ID("scr6")})
        if (TCtlMgr* control = controlIn(this, slider))
            control->SetValue(0, true);
    // All three value fields are named 'valu', so each is looked up from the superview of its own
    // slider and not from the window.
    for (IDType slider : {ID("scr1"), ID("scr2"), ID("scr3")})
        if (TView* control = FindSubView(slider); control != nullptr && control->GetSuperView() != nullptr)
            if (auto* value = dynamic_cast<TStaticText*>(control->GetSuperView()->FindSubView(ID("valu"))))
                value->SetText(CStr255_AC("0"), true);
    // The step algorithm counts from the position shown, which is 0 again.
    fLastSpill = fLastMatte = fLastDetail = 0;
    for (IDType field : {ID("num4"), ID("num5"), ID("num6")})
        ShowNumber(field, 0);
}

void TColorTuningWindow::StepSlider(IDType field, long value, long& last, void (TPrimatteMgr2::*plus)(),
                                    void (TPrimatteMgr2::*minus)()) {
    ShowNumber(field, value);
    TPrimatteMgr2* keyer = Keyer();
    if (keyer == nullptr)
        return;
    // The keyer can only be moved step by step, so the new position is turned into a difference
    // from the last one. With last at 10, a slider at 25 runs plus 15 times; going on to 5 runs
    // minus 20 times.
    const long steps = value - last;
    if (steps > 0)
        repeat(keyer, plus, steps);
    else if (steps < 0)
        repeat(keyer, minus, -steps);
    // The reference is to the caller's member, so the next move counts from here. Without a keyer
    // this line is not reached and the steps remain to be made.
    last = value;
    keyer->SetReshaped(1);
    RefreshView(true);
}

void TColorTuningWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent*) {
    auto* view = dynamic_cast<TView*>(source);
    const IDType identifier = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    TPrimatteMgr2* keyer = Keyer();
    static const IDType kStepButtons[] = {ID("spup"), ID("spdo"), ID("maup"), ID("mado"), ID("deup"), ID("dedo")};
    const bool stepButton =
        std::find(std::begin(kStepButtons), std::end(kStepButtons), identifier) != std::end(kStepButtons);
    // A step button of this window's own reports its click as the release of a held button does.
    if (eventNumber == kStepButtonReleased || (eventNumber == mButtonHit && stepButton)) {
        struct Step {
            IDType button;
            IDType count;
            int direction;
            void (TPrimatteMgr2::*operation)();
        };
        static const Step kSteps[] = {
            {ID("spup"), ID("num1"), 1, &TPrimatteMgr2::SpillPlus},
            {ID("spdo"), ID("num1"), -1, &TPrimatteMgr2::SpillMinus},
            {ID("maup"), ID("num2"), 1, &TPrimatteMgr2::MattePlus},
            {ID("mado"), ID("num2"), -1, &TPrimatteMgr2::MatteMinus},
            {ID("deup"), ID("num3"), 1, &TPrimatteMgr2::DetailPlus},
            {ID("dedo"), ID("num3"), -1, &TPrimatteMgr2::DetailMinus},
        };
        for (const Step& step : kSteps)
            if (step.button == identifier) {
                // The field counts clicks, not steps: two clicks on 'spup' from 0 show 2, while
                // SpillPlus has run six times. The count has no member behind it and is read back
                // from the text.
                ShowNumber(step.count, NumberShown(step.count) + step.direction);
                if (keyer != nullptr)
                    repeat(keyer, step.operation, kStepsPerClick);
            }
        if (keyer != nullptr) {
            keyer->SetReshaped(1);
            RefreshView(true);
        }
        return;
    }
    auto* control = dynamic_cast<TCtlMgr*>(view);
    const long value = control != nullptr ? control->GetValue() : 0;
    const bool surface = identifier == ID("scr1") || identifier == ID("scr2") || identifier == ID("scr3");
    if (eventNumber == mControlHit && surface) {
        if (TView* superView = view->GetSuperView())
            if (auto* shown = dynamic_cast<TStaticText*>(superView->FindSubView(ID("valu"))))
                shown->SetText(CStr255_AC(std::to_string(value)), true);
        // During a drag only the preview keyer is reshaped; the keyer of the view is left alone
        // until the switch below.
        if (fPreview != nullptr) {
            WithoutMatte matteOff;
            if (identifier == ID("scr1"))
                fPreview->Reshape_for_spill_slider(float(value));
            else if (identifier == ID("scr2"))
                fPreview->Reshape_for_trans_slider(float(value));
            else
                fPreview->Reshape_for_detail_slider(float(value));
            fPreview->SetReshaped(1);
            fPreview->DisplayImage();
        }
        ForceRedraw();
    }
    // True while the mouse button is held. Every case below waits for its release, so the whole
    // picture is not keyed again for each report of a drag.
    if (Button())
        return;
    switch (identifier) {
    case ID("scr1"):
    case ID("scr2"):
    case ID("scr3"):
        if (keyer == nullptr)
            return;
        // The matte and detail sliders start from the coefficients at start; spill builds on what is there.
        if (identifier != ID("scr1") && fAtStart != nullptr)
            keyer->SetParameters(*fAtStart);
        if (identifier == ID("scr1"))
            keyer->Reshape_for_spill_slider(float(value));
        else if (identifier == ID("scr2"))
            keyer->Reshape_for_trans_slider(float(value));
        else
            keyer->Reshape_for_detail_slider(float(value));
        if (TView* swatch = FindSubView(ID("clor")))
            swatch->ForceRedraw();
        keyer->SetReshaped(1);
        // Only the spill slider switches the view to display mode 0; for the other two the view
        // stays in the mode it is in.
        RefreshView(identifier == ID("scr1"));
        return;
    case ID("scr4"):
        // Each step slider has its own last position, passed by reference, so moving one does not
        // disturb the differences of the others.
        StepSlider(ID("num4"), value, fLastSpill, &TPrimatteMgr2::SpillPlus, &TPrimatteMgr2::SpillMinus);
        return;
    case ID("scr5"):
        StepSlider(ID("num5"), value, fLastMatte, &TPrimatteMgr2::MattePlus, &TPrimatteMgr2::MatteMinus);
        return;
    case ID("scr6"):
        StepSlider(ID("num6"), value, fLastDetail, &TPrimatteMgr2::DetailPlus, &TPrimatteMgr2::DetailMinus);
        return;
    case ID("clor"): {
        RGBColor chosen = fColour;
        const Point where{100, 100};
        const CStr255_AC prompt("Pick color");
        // False when the picker was cancelled; the colour, the sliders and the keyer then stay as
        // they are.
        if (!GetColor(where, prompt.Ptr(), &fColour, &chosen))
            return;
        fColour = chosen;
        if (auto* swatch = dynamic_cast<TColorControl*>(FindSubView(ID("clor"))))
            swatch->SetColor(fColour);
        // Only the surface sliders return to 0. The step sliders keep their positions, which have
        // to go on matching fLastSpill, fLastMatte and fLastDetail.
        for (IDType slider : {ID("scr1"), ID("scr2"), ID("scr3")})
            if (TCtlMgr* surfaceSlider = controlIn(this, slider)) {
                surfaceSlider->SetValue(0, true);
                if (TView* superView = surfaceSlider->GetSuperView())
                    if (auto* shown = dynamic_cast<TStaticText*>(superView->FindSubView(ID("valu"))))
                        shown->SetText(CStr255_AC("0"), true);
            }
        TakeCoreColour(fColour);
        return;
    }
    case ID("save"):
    case ID("rvrt"):
        // Nothing is restored here: the destructor reads the flag once the posted close command
        // has taken the window down. A window closed in another way has the flag still false and
        // reverts too.
        fSaved = identifier == ID("save");
        gApplication->PostCommand(new TCloseWindowCommand(30, this));
        return;
    default:
        return;
    }
}

MA_DEFINE_CLASS(TColorTuningWindow)

void RegisterColorTuningClasses() {
    RegisterClass_TColorTuningWindow();
}
