/*
 * Runs the keying window, where a person loads two pictures, picks a mode, clicks to shape the
 * key, and accepts or cancels. TestChromaKey2 copies both images to one working size, gives the
 * view's own keyer the caller's parameters and opens the window. Clicks and buttons reach
 * TChromaKeyView, which changes its keyer directly or through posted commands, and Refresh shows
 * the result. The caller's keyer gets the new parameters in ~TChromaKeyWindow, provided the window
 * was accepted. The matte values and masks are process-wide globals instead, changed as soon as a
 * dialog is accepted or a file is loaded.
 */
#include "station/layoutkeying/KeyingWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TViewServer.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/layoutkeying/ColorTuningWindow.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyParameterFiles.h"
#include "station/layoutkeying/MaskDialogs.h"
#include "station/layoutkeying/MaskEditorViews.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TFloatText.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Filled by InstallKeyingWindowCalls. Until then keyItemsFolder may be empty, which is why
// startInKeyItemsFolder tests it before the call.
KeyingWindowCalls gCalls;
const bool gCallsRegistered =
    RegisterHookTable("KeyingWindowCalls", gCalls, HookMemberOf("keyItemsFolder", &KeyingWindowCalls::keyItemsFolder));

// The open tuning window doubles as a lock: RefusedForTuning looks it up by this identifier and
// holds back the other controls while it exists.
constexpr IDType kTuningWindowID = ID("cotu");
// Both limits are powers of two, as are the steps of ZoomStep, so the zoom is halved and doubled
// without rounding. From 1 there are four steps in and two steps out.
constexpr float kMaxZoom = 16.0f;
constexpr float kMinZoom = 0.25f;
constexpr const char kCloseTuningFirst[] = "Please close Color Tuning window first\xC9";
constexpr const char kSelectBackground[] = "Please Select BG Image";
constexpr const char kSelectForeground[] = "Please Select ForeGround Image";

// Null for a null view, for a missing subview and for one of another class, so callers test the
// result and simply skip a picture the template lacks.
TOffscreenPicture* pictureIn(TView* view, IDType identifier) {
    return view != nullptr ? dynamic_cast<TOffscreenPicture*>(view->FindSubView(identifier)) : nullptr;
}

// A missing image has an empty rectangle. In sameSize it therefore differs from a real image, but
// two missing ones count as equal.
Rect boundsOf(GWorldPtr image) {
    return image != nullptr ? myGetPortRect(image) : Rect{};
}

// The picture shows a copy of its own of the image; what it showed before goes only when it was its own (the
// window's pictures show the view's working images, which the view frees).
void ShowCopyIn(TOffscreenPicture* picture, GWorldPtr image) {
    // The order matters. The old image is let go while the old ownership flag still holds, so a
    // borrowed one survives; then the flag is set for the copy that follows.
    picture->SetOffscreen(nullptr);
    picture->SetDoDisposeOffscreen(true);
    picture->SetOffscreen(myDuplicateGWorld(image));
}

// The image scaled into a new one of the working size, its centre part of the working proportions; null when the
// new one cannot be made.
GWorldPtr toWorkingSize(GWorldPtr image, const Rect& working) {
    // The rectangle is moved to the origin, as the new image has its own coordinates; only the
    // height and width of the working rectangle count.
    const Rect size{0, 0, SInt16(working.bottom - working.top), SInt16(working.right - working.left)};
    GWorldPtr scaled = myNewGWorld(&size);
    if (scaled == nullptr)
        return nullptr;
    const Rect part = CropAndResize(boundsOf(image), size, 1);
    myCopyBits(image, scaled, &part, &size, srcCopy, nullptr);
    return scaled;
}

bool sameSize(GWorldPtr a, GWorldPtr b) {
    // Extents are compared, not corners: {0, 0, 480, 640} and {10, 10, 490, 650} are the same
    // size.
    const Rect ra = boundsOf(a);
    const Rect rb = boundsOf(b);
    return ra.right - ra.left == rb.right - rb.left && ra.bottom - ra.top == rb.bottom - rb.top;
}

// The file dialogs start where the chroma-key items folder lies (its volume and folder).
FSSpec startInKeyItemsFolder() {
    // Without a hook or a folder, volume and folder stay zero, and the name is left empty in
    // either case.
    FSSpec start{};
    if (gCalls.keyItemsFolder)
        if (const std::optional<FSSpec> folder = gCalls.keyItemsFolder()) {
            start.vRefNum = folder->vRefNum;
            start.parID = folder->parID;
        }
    return start;
}

} // namespace

void InstallKeyingWindowCalls(KeyingWindowCalls calls) {
    (void)gCallsRegistered;
    gCalls = std::move(calls);
}

// TChromaKeyView

TChromaKeyView::TChromaKeyView(const TChromaKeyView& other) : TView(other), fZoom(other.fZoom) {}

TChromaKeyView::~TChromaKeyView() {
    // The order of this teardown matters. The tuning window goes first because GotoFineTuneMode
    // gave it this view and its keyer; then the pictures let go of the borrowed images, then the
    // images are freed, and the keyer is deleted last.
    FreeBalloons(fBalloons);
    if (TWindow* tuning = FindWindowWithIdentifier(kTuningWindowID))
        tuning->Close();
    // The pictures show the images without owning them; they must not draw them once they are gone.
    for (IDType identifier : {ID("comp"), ID("fgim"), ID("bgim")})
        if (TOffscreenPicture* picture = pictureIn(this, identifier);
            picture != nullptr && !picture->GetDoDisposeOffscreen())
            picture->SetOffscreen(nullptr);
    if (fForeground != nullptr)
        myDisposeGWorld(fForeground, true);
    if (fBackground != nullptr)
        myDisposeGWorld(fBackground, true);
    if (fOutput != nullptr)
        myDisposeGWorld(fOutput, true);
    fForeground = fBackground = fOutput = nullptr;
    delete fKeyer;
    fKeyer = nullptr;
}

void TChromaKeyView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The keyer has to exist before InitializeModes, which does nothing without one.
    // TestChromaKey2 also counts on it being there as soon as the window has been built from its
    // template.
    fKeyer = new TPrimatteMgr2();
    Show(true, true);
    InitializeBalloonBehavior();
    InitializeModes();
}

void TChromaKeyView::SetFGImagePtr(GWorldPtr image, bool replace) {
    // The view takes the image over and frees it in its destructor. The image held before is not
    // freed here, so the caller must have disposed of it already, as the load in DoEvent does.
    fForeground = image;
    if (TOffscreenPicture* picture = pictureIn(this, ID("fgim")); picture != nullptr && image != nullptr)
        ShowCopyIn(picture, image);
    // The keyer writes its result pixel for pixel into the output image, so it always has the foreground's size.
    if (image != nullptr && (fOutput == nullptr || !sameSize(fOutput, image))) {
        // The result picture lets go of the old output before it is freed, so that it is not left
        // drawing a dead image.
        if (TOffscreenPicture* comp = pictureIn(this, ID("comp")))
            comp->SetOffscreen(nullptr);
        if (fOutput != nullptr)
            myDisposeGWorld(fOutput, true);
        // The duplicate is taken for its size and format; its pixels are a starting content that
        // the keyer writes over.
        fOutput = myDuplicateGWorld(image);
    }
    if (TOffscreenPicture* comp = pictureIn(this, ID("comp"))) {
        // The view owns fOutput, so the picture must not free it. The flag is cleared before the
        // image is handed over.
        comp->SetDoDisposeOffscreen(false);
        comp->SetDrawForPrinting(true);
        comp->SetOffscreen(fOutput);
    }
    if (fKeyer == nullptr)
        return;
    fKeyer->SetFGGWorldPtr(fForeground);
    fKeyer->SetOutGWorldPtr(fOutput);
    if (fForeground != nullptr && fBackground != nullptr) {
        // When a picture is swapped for one of the size the keyer already works in, converting its
        // pixels is enough. Otherwise the keyer starts afresh: a 640-wide image after 320-wide
        // maps goes to Initialize, and so does the first image, for which replace is false.
        if (replace && sameSize(fForeground, fBackground) && fKeyer->GetForegroundMap() != nullptr &&
            fKeyer->GetImageSizeX() == boundsOf(fForeground).right - boundsOf(fForeground).left) {
            fKeyer->ConvertFGGWorldToPIXELMap();
            Refresh(false);
        } else {
            fKeyer->Initialize();
        }
    }
}

void TChromaKeyView::SetBGImagePtr(GWorldPtr image, bool replace) {
    // As with the foreground, the image is taken over and the previous one is not freed. The
    // output image is left as it is, since its size follows the foreground.
    fBackground = image;
    if (TOffscreenPicture* picture = pictureIn(this, ID("bgim")); picture != nullptr && image != nullptr)
        ShowCopyIn(picture, image);
    if (fKeyer == nullptr)
        return;
    fKeyer->SetBGGWorldPtr(fBackground);
    if (fForeground != nullptr && fBackground != nullptr) {
        // While the foreground is missing neither branch runs; the keyer just holds the pointer,
        // and SetFGImagePtr starts it once both images are there.
        if (replace && fKeyer->GetBackgroundMap() != nullptr &&
            fKeyer->GetImageSizeX() == boundsOf(fBackground).right - boundsOf(fBackground).left) {
            fKeyer->ConvertBGGWorldToPIXELMap();
            Refresh(false);
        } else {
            fKeyer->Initialize();
        }
    }
}

void TChromaKeyView::Refresh(bool) {
    // The keyer renders first and the picture is redrawn after it; the other way round the window
    // would show the previous result.
    if (fKeyer != nullptr)
        fKeyer->DisplayImage();
    if (TOffscreenPicture* comp = pictureIn(this, ID("comp"))) {
        comp->ForceRedraw();
        comp->Update();
    }
}

// Modes

void TChromaKeyView::ShowModeName(IDType cluster, IDType radioBase, SInt16 item, SInt16 index) {
    // Item numbers in a string list start at 1, so 0 can stand for a mode without a name. Such a
    // mode, or an entry missing from the list, shows as "Unknown?".
    Str255 name{};
    if (item > 0)
        GetIndString(name, kKeyingModeNames, item);
    const CStr255_AC text = item > 0 && name[0] != 0 ? CStr255_AC(name) : CStr255_AC("Unknown?");
    TView* clusterView = FindSubView(cluster);
    // The radio identifiers are consecutive codes, so base plus index names the button: 'rad1' + 2
    // is 'rad3'. A negative index leaves the present choice alone.
    if (auto* radios = dynamic_cast<TCluster*>(clusterView); radios != nullptr && index >= 0)
        radios->SetCurrentChoice(IDType(radioBase + UInt32(index)), true);
    if (clusterView != nullptr)
        if (auto* label = dynamic_cast<TStaticText*>(clusterView->FindSubView(ID("text"))))
            label->SetText(text, true);
    // The display mode is also written in a second label outside its cluster.
    if (cluster == ID("clu2"))
        if (auto* second = dynamic_cast<TStaticText*>(FindSubView(ID("1txt"))))
            second->SetText(text, true);
}

void TChromaKeyView::SetOperationMode(SInt16 mode) {
    // This changes the controls, not the keyer. Mode 2 shows item 3 and turns on 'rad3'; mode 7
    // shows "Unknown?" and turns on nothing.
    const bool named = mode >= 0 && mode <= 3;
    ShowModeName(ID("clu1"), ID("rad1"), named ? SInt16(mode + 1) : SInt16(0), named ? mode : SInt16(-1));
}

void TChromaKeyView::SetDisplayMode(SInt16 mode) {
    // The two display names follow the four operation names in the same list, hence the offset of
    // 5: mode 1 takes item 6 and 'radb'.
    const bool named = mode == 0 || mode == 1;
    ShowModeName(ID("clu2"), ID("rada"), named ? SInt16(mode + 5) : SInt16(0), named ? mode : SInt16(-1));
}

void TChromaKeyView::SwitchDisplayMode(SInt16 mode) {
    // Unlike SetDisplayMode, this changes the keyer as well as the controls.
    if (fKeyer != nullptr)
        fKeyer->SetDisplayMode(mode);
    SetDisplayMode(mode);
}

void TChromaKeyView::SetModes(SInt16 operationMode) {
    if (fKeyer == nullptr)
        return;
    // Keyer and controls are set together so that they cannot disagree. Modes 0 and 3 go with
    // display mode 0, modes 1 and 2 with display mode 1. Nothing is redrawn here; the caller
    // refreshes afterwards.
    fKeyer->SetOperationMode(operationMode);
    SetOperationMode(operationMode);
    SwitchDisplayMode(operationMode == 0 || operationMode == 3 ? 0 : 1);
}

void TChromaKeyView::InitializeModes() {
    if (fKeyer == nullptr)
        return;
    fKeyer->SetOperationMode(0);
    fKeyer->SetDisplayMode(0);
    SetOperationMode(0);
    SetDisplayMode(fKeyer->GetDisplayMode());
}

// Balloons

void TChromaKeyView::AddABehavior(IDType identifier, SInt16 list, SInt16 item) {
    TView* control = FindSubView(identifier);
    if (control == nullptr || gApplication == nullptr)
        return;
    auto* balloon = new TIconShowBalloonBehavior(control, list, item, 9);
    // The pointer is kept here as well as given to the application, because the destructor passes
    // the collected balloons to FreeBalloons.
    fBalloons.push_back(balloon);
    gApplication->AddBehavior(balloon);
}

void TChromaKeyView::InitializeBalloonBehavior() {
    // The item numbers are the ones the mode names use, so the balloons and the labels read from
    // the same list and must stay in step with it.
    const std::pair<IDType, SInt16> pairs[] = {{ID("rad1"), 1}, {ID("rad2"), 2}, {ID("rad3"), 3},
                                               {ID("rad4"), 4}, {ID("rada"), 5}, {ID("radb"), 6}};
    for (const auto& [identifier, item] : pairs)
        AddABehavior(identifier, kKeyingModeNames, item);
}

// Clicks

bool TChromaKeyView::PointInSubView(TView* view, CLongPoint_AC point, IDType identifier, CLongPoint_AC& local) {
    // A hidden picture is not hit, so a click falls through to whichever of the pictures is
    // visible at that place.
    TView* picture = view != nullptr ? view->FindSubView(identifier) : nullptr;
    if (picture == nullptr || !picture->IsShown())
        return false;
    // Through the window, so that a picture inside a scrolled scroller is hit where it is drawn.
    local = picture->WindowToLocal(LocalToWindow(point));
    const CLongPoint_AC size = picture->GetSize();
    // The right and bottom edges lie outside: in a picture 100 wide, 99 is a hit and 100 is not.
    return local.h >= 0 && local.v >= 0 && local.h < size.h && local.v < size.v;
}

CLongPoint_AC TChromaKeyView::ImagePointOf(const CLongPoint_AC& picturePoint) const {
    // The zoom is divided out and the fraction dropped: at zoom 2 the picture point 301 is image
    // pixel 150, and at zoom 0.25 the point 10 is pixel 40.
    long h = long(float(picturePoint.h) / fZoom);
    long v = long(float(picturePoint.v) / fZoom);
    // Held inside the image: a picture frame larger than its image, or a zoom that does not match it, never
    // reaches past the image's pixels.
    const Rect image = boundsOf(fKeyer != nullptr ? fKeyer->GetFGGWorldPtr() : fForeground);
    const long width = image.right - image.left;
    const long height = image.bottom - image.top;
    // For an image 640 wide, h ends between 0 and 639. An empty image gives 0 without calling
    // std::clamp, whose upper bound would then lie below its lower one.
    h = width > 0 ? std::clamp(h, 0L, width - 1) : 0;
    v = height > 0 ? std::clamp(v, 0L, height - 1) : 0;
    return CLongPoint_AC(h, v);
}

bool TChromaKeyView::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (!IsShown() || !ContainsMouse(theMouse) || !IsViewEnabled() || IsDimmed())
        return false;
    // Clicks on the three pictures are taken here, before the subviews get them, so that the view
    // can treat them as keying actions. Clicks elsewhere go the usual way through TView.
    for (IDType identifier : {ID("comp"), ID("fgim"), ID("bgim")}) {
        CLongPoint_AC local;
        if (PointInSubView(this, theMouse, identifier, local)) {
            // DoMouseCommand takes a reference it may change, while theMouse is const here.
            CLongPoint_AC where = theMouse;
            DoMouseCommand(where, event, hysteresis);
            return true;
        }
    }
    return TView::HandleMouseDown(theMouse, event, hysteresis);
}

void TChromaKeyView::ShowNumber(IDType identifier, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(identifier)))
        text->SetText(CStr255_AC(std::to_string(value)), true);
}

void TChromaKeyView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) {
    TView* clicked = nullptr;
    CLongPoint_AC point;
    // The search repeats the one in HandleMouseDown, in the same order, because DoMouseCommand is
    // given just the point and not the picture that was hit.
    for (IDType identifier : {ID("comp"), ID("fgim"), ID("bgim")})
        if (PointInSubView(this, theMouse, identifier, point)) {
            clicked = FindSubView(identifier);
            break;
        }
    if (clicked == nullptr)
        return;
    // The position shown is in picture coordinates, before the zoom is taken out; the colours
    // below are read at the converted image point.
    ShowNumber(ID("xxx1"), point.h);
    ShowNumber(ID("yyy1"), point.v);
    if (fKeyer == nullptr || fKeyer->GetFGGWorldPtr() == nullptr)
        return;
    const CLongPoint_AC image = ImagePointOf(point);
    pixeli colour{};
    // Zero means the pixel was read. On any other result the fields keep their former numbers
    // instead of showing the zeroed colour.
    if (fKeyer->GetPixelValueFromGWorld(fKeyer->GetFGGWorldPtr(), SInt16(image.h), SInt16(image.v), &colour) == 0) {
        ShowNumber(ID("rrr1"), colour.r);
        ShowNumber(ID("ggg1"), colour.g);
        ShowNumber(ID("bbb1"), colour.b);
    }
    // The same image point serves for the background, because the two working images are kept at
    // one size.
    pixeli behind{};
    if (fKeyer->GetBGGWorldPtr() != nullptr &&
        fKeyer->GetPixelValueFromGWorld(fKeyer->GetBGGWorldPtr(), SInt16(image.h), SInt16(image.v), &behind) == 0) {
        ShowNumber(ID("rrr2"), behind.r);
        ShowNumber(ID("ggg2"), behind.g);
        ShowNumber(ID("bbb2"), behind.b);
    }
    switch (fKeyer->GetOperationMode()) {
    case kModeSelectBackground:
        // Reshaping from a single click needs the pixel itself, so this command gets the point in
        // image coordinates.
        gApplication->PostCommand(new TReshapeCommand(kReshapeCommandNumber, fKeyer, this, image, this));
        break;
    case kModeCleanBackground:
    case kModeCleanForeground:
        // The tracker follows the mouse within the clicked picture, so it gets the picture, the
        // unconverted point and the zoom to convert with.
        gApplication->PostCommand(new TReshapeTracker(kReshapeRectCommandNumber, fKeyer, clicked, point, this, fZoom));
        break;
    // Here the colour comes from the keyed output, not from the foreground, and tuning opens only
    // if that pixel could be read.
    case kModeCoreColour: {
        pixeli output{};
        if (fKeyer->GetOutGWorldPtr() != nullptr &&
            fKeyer->GetPixelValueFromGWorld(fKeyer->GetOutGWorldPtr(), SInt16(image.h), SInt16(image.v), &output) == 0)
            GotoFineTuneMode(&output, image);
        break;
    }
    default:
        break;
    }
}

void TChromaKeyView::GotoFineTuneMode(pixeli* colour, CLongPoint_AC point) {
    // A tuning window that is already open is used again with the new colour and point; a new one
    // is built from the template when there is none.
    auto* tuning = dynamic_cast<TColorTuningWindow*>(FindWindowWithIdentifier(kTuningWindowID));
    if (tuning == nullptr)
        tuning = dynamic_cast<TColorTuningWindow*>(gViewServer->NewTemplateWindow(kColorTuningWindowView, nullptr));
    if (tuning == nullptr)
        return;
    tuning->Select();
    // Colour, keyer, view and point are set before Open, so the window has its values when it
    // appears.
    tuning->SetAttributes(colour, fKeyer, this, point);
    tuning->Open();
}

// Events

bool TChromaKeyView::RefusedForTuning() {
    if (FindWindowWithIdentifier(kTuningWindowID) == nullptr)
        return false;
    // The beep and message belong to the refusal, so callers need only return when this gives
    // true.
    SysBeep(1);
    DisplayNormalMessage(kCloseTuningFirst);
    return true;
}

bool TChromaKeyView::BothImagesOrSay() const {
    // The background is checked first, so with both pictures missing a single message appears,
    // asking for the background.
    if (fBackground == nullptr) {
        DisplayNormalMessage(kSelectBackground);
        return false;
    }
    if (fForeground == nullptr) {
        DisplayNormalMessage(kSelectForeground);
        return false;
    }
    return true;
}

void TChromaKeyView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // A source that is not a view has no identifier; it matches none of the buttons and ends in
    // the default case.
    const auto* view = dynamic_cast<const TView*>(source);
    const IDType identifier = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    // This list decides what the tuning window blocks. A button handled below but not entered here
    // would still act while a colour is being tuned, as 'rada' and 'radb' do.
    static const IDType kAnswered[] = {ID("rad1"), ID("rad2"), ID("rad3"), ID("rad4"), ID("draw"), ID("butf"),
                                       ID("butb"), ID("init"), ID("dflt"), ID("lddf"), ID("test"), ID("zoom"),
                                       ID("rdky"), ID("wrky"), ID("wrk2"), ID("rdrw"), ID("okay")};
    const bool answered = std::find(std::begin(kAnswered), std::end(kAnswered), identifier) != std::end(kAnswered);
    // Only the display modes may change while a colour is being tuned; the controls this view does not answer
    // (the clusters' own reports among them) pass on untouched.
    if (answered && RefusedForTuning()) {
        // A radio button turned itself on before it asked: it shows the keyer's mode again.
        if (fKeyer != nullptr)
            SetOperationMode(fKeyer->GetOperationMode());
        return;
    }
    // The range test and the subtraction rest on the four codes being consecutive: 'rad3' gives
    // mode 2.
    if (identifier >= ID("rad1") && identifier <= ID("rad4") && fKeyer != nullptr) {
        const auto mode = SInt16(identifier - ID("rad1"));
        fKeyer->SetOperationMode(mode);
        SetOperationMode(mode);
        // The same pairing as in SetModes: operation modes 1 and 2 switch to display mode 1, the
        // others to 0.
        SwitchDisplayMode(mode == 1 || mode == 2 ? 1 : 0);
        Refresh(false);
        return;
    }
    if ((identifier == ID("rada") || identifier == ID("radb")) && fKeyer != nullptr) {
        fKeyer->SetDisplayMode(identifier == ID("rada") ? 0 : 1);
        SetDisplayMode(fKeyer->GetDisplayMode());
        Refresh(false);
        return;
    }
    switch (identifier) {
    case ID("draw"):
        Refresh(false);
        return;
    case ID("butf"):
    case ID("butb"): {
        const bool front = identifier == ID("butf");
        // A reference to the member, so that clearing it further down clears the view's own
        // pointer and not a local copy.
        GWorldPtr& image = front ? fForeground : fBackground;
        // Noted before the load, because the member is cleared afterwards. It becomes the replace
        // argument, which lets the keyer keep its maps.
        const bool present = image != nullptr;
        GWorldPtr loaded = image;
        FSSpec file{};
        if (PromptAndLoadImage(loaded, &file) == noErr && loaded != nullptr) {
            // The old image went with the load: nothing may show or key it any more.
            image = nullptr;
            if (TOffscreenPicture* shown = pictureIn(this, front ? ID("fgim") : ID("bgim"));
                shown != nullptr && !shown->GetDoDisposeOffscreen())
                shown->SetOffscreen(nullptr);
            // The keyer keys the two pictures pixel for pixel: a new one takes the other's working size.
            GWorldPtr other = front ? fBackground : fForeground;
            // With a 640 by 480 picture on the other side, a loaded one of 3000 by 2000 is cropped
            // at its centre and scaled to 640 by 480. The full-size image is then freed, whether
            // or not the scaling worked.
            if (other != nullptr && !sameSize(loaded, other)) {
                GWorldPtr scaled = toWorkingSize(loaded, boundsOf(other));
                myDisposeGWorld(loaded, true);
                loaded = scaled;
                if (loaded == nullptr) {
                    // No image is left on this side: the old one went with the load and the new
                    // one could not be scaled. The keyer must drop its pointer too.
                    if (fKeyer != nullptr && front)
                        fKeyer->SetFGGWorldPtr(nullptr);
                    else if (fKeyer != nullptr)
                        fKeyer->SetBGGWorldPtr(nullptr);
                    return;
                }
            }
            if (front)
                SetFGImagePtr(loaded, present);
            else
                SetBGImagePtr(loaded, present);
        }
        return;
    }
    case ID("init"):
        if (BothImagesOrSay() && fKeyer != nullptr)
            fKeyer->Initialize();
        return;
    case ID("dflt"):
        if (fKeyer == nullptr)
            return;
        fKeyer->GetDefocusValues();
        {
            // The keyer's mask goes into the global record, whose flag field holds the shape,
            // before the keyer's parameters are stored as the defaults.
            const tKeyerMaskRecord mask = fKeyer->GetExclusionMask();
            gExclusionMaskRect.rect = mask.rect;
            gExclusionMaskRect.flag = mask.shape;
        }
        setDefaultChromaKeySettings(fKeyer->GetParameters(), false);
        fKeyer->SetReshaped(1);
        return;
    case ID("lddf"):
        if (fKeyer != nullptr)
            gApplication->PostCommand(new TLoadDefaultCommand(kLoadDefaultCommandNumber, fKeyer, this, this));
        return;
    case ID("test"):
        DefocusDialog();
        return;
    case ID("zoom"):
        // The plain click zooms in; with the option key held it zooms out.
        ZoomStep((GetCurrentKeyModifiers() & optionKey) != 0);
        return;
    case ID("rdky"):
        LoadKeyParameters();
        return;
    case ID("wrky"):
    case ID("wrk2"):
        SaveKeyParameters(identifier == ID("wrk2"));
        return;
    case ID("rdrw"):
        JunkMaskDialog();
        return;
    case ID("okay"):
        // Unlike 'oka1' in TChromaKeyWindow::DoEvent, this button does not set fAccepted, so the
        // caller's keyer stays as it was. The close is posted because this view belongs to the
        // window and is still handling its event.
        ShowMenuBar();
        if (TWindow* window = GetWindow())
            gApplication->PostCommand(new TCloseWindowCommand(0, window));
        return;
    default:
        TView::DoEvent(eventNumber, source, event);
        return;
    }
}

void TChromaKeyView::ZoomStep(bool out) {
    TView* comp = FindSubView(ID("comp"));
    if (comp == nullptr)
        return;
    CLongPoint_AC size = comp->GetSize();
    if (!out) {
        // The limit is tested before the step: at 8 a step leads to 16, and the next one beeps and
        // changes nothing.
        if (fZoom >= kMaxZoom) {
            SysBeep(1);
            return;
        }
        size = CLongPoint_AC(size.h * 2, size.v * 2);
        // Frame and zoom change together by the same factor; ImagePointOf would otherwise convert
        // clicks to the wrong pixels.
        fZoom *= 2.0f;
    } else {
        if (fZoom <= kMinZoom) {
            SysBeep(1);
            return;
        }
        size = CLongPoint_AC(size.h / 2, size.v / 2);
        fZoom /= 2.0f;
    }
    const CLongPoint_AC at = comp->GetLocation();
    comp->SetFrame(CLongRect_AC(at.h, at.v, at.h + size.h, at.v + size.v), true);
    if (TScroller* scroller = comp->GetScroller(true)) {
        const CLongPoint_AC shown = scroller->GetSize();
        // The limit is what sticks out of the scroller: a picture 1280 wide in a 640-wide scroller
        // may scroll by 640, a smaller one by 0.
        scroller->SetScrollLimit(CLongPoint_AC(std::max(0L, size.h - shown.h), std::max(0L, size.v - shown.v)));
    }
    comp->ForceRedraw();
}

void TChromaKeyView::ShowMatteValues(TWindow* window, SInt16 defocus, SInt16 inward, float shrink) {
    // The window may be closed and a template may lack a field, so whatever is missing is passed
    // over.
    if (window == nullptr)
        return;
    if (auto* field = dynamic_cast<TFloatText*>(window->FindSubView(ID("shri"))))
        field->SetValue(shrink, true);
    if (auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(ID("inwa"))))
        box->SetState(inward != 0, true);
    if (auto* control = dynamic_cast<TCtlMgr*>(window->FindSubView(ID("defo"))))
        control->SetValue(defocus, true);
}

void TChromaKeyView::LoadKeyParameters() {
    if (!BothImagesOrSay() || fKeyer == nullptr)
        return;
    FSSpec file = startInKeyItemsFolder();
    if (ShellChooseFile(&file, kKeyParameterFileType, kKeyFilePromptItem) != noErr)
        return;
    KeyParameterFile contents;
    const OSErr read = ReadKeyParameterFile(file, contents);
    // Too short a file gets a message of its own, and its contents are not used.
    if (read == eofErr)
        DisplayNormalMessage("This key parameter file is too short to hold a key.");
    if (read == noErr) {
        fKeyer->SetParameters(contents.block);
        // A file holding nothing but the block leaves the matte values and the exclusion mask as
        // they stand.
        if (contents.hasMatte) {
            gInwardFlag = contents.inward;
            gDefocusValue = contents.defocus;
            gShrinkValue = contents.shrink;
            // The globals alone do not reach the keyer, so the loaded values are handed to it
            // explicitly.
            fKeyer->SetDefocusValues(gDefocusValue, gInwardFlag, gShrinkValue);
            // The rectangle is emptied first, so a 10704-byte file, which has matte values but no
            // mask, does not go on using the mask of an earlier key.
            gExclusionMaskRect.rect = Rect{};
            if (contents.hasExclusionMask)
                gExclusionMaskRect = contents.exclusionMask;
            // The keyed picture and the two windows below show the same values, so each is brought
            // up to date if it is there.
            if (fDropImage != nullptr)
                KeyedPictureTakesMatte(fDropImage, gDefocusValue, gInwardFlag, gShrinkValue, &gExclusionMaskRect);
            ShowMatteValues(FindWindowWithIdentifier(ID("ckto")), gDefocusValue, gInwardFlag, gShrinkValue);
            ShowMatteValues(FindWindowWithIdentifier(ID("natw")), gDefocusValue, gInwardFlag, gShrinkValue);
        }
    }
    fKeyer->SetReshaped(1);
    fKeyer->SetParameters(fKeyer->GetParameters());
    Refresh(false);
}

void TChromaKeyView::SaveKeyParameters(bool asText) {
    if (!BothImagesOrSay() || fKeyer == nullptr)
        return;
    FSSpec file = startInKeyItemsFolder();
    // Both proposed names end with a blank, as the station has always proposed them.
    const CStr255_AC name(asText ? "keyParameter.word " : "keyParameter.txt ");
    const CStr255_AC title("Save Key Parameter");
    if (ShellSaveFile(&file, name.Ptr(), kKeyParameterFileType, title.Ptr()) != noErr)
        return;
    fKeyer->GetDefocusValues();
    const fixcoef block = fKeyer->GetParameters();
    // The text dump holds the block alone; the binary one adds the matte values and the exclusion
    // mask, which it takes from the globals.
    const OSErr written = asText ? SaveKeyParameterToAsciiFile(&file, block) : SaveKeyParameterToFile(&file, block);
    if (written != noErr)
        DisplayNormalMessage("The key parameters could not be saved; the file there before is unchanged.");
}

bool PoseDefocusDialog(SInt16& defocus, SInt16& inward, float& shrink) {
    // The three arguments are the starting values and are written back after OK alone. A missing
    // template counts as a cancel, and a missing control leaves its argument unchanged.
    TWindow* dialog = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kDefocusDialogView, nullptr) : nullptr;
    if (dialog == nullptr)
        return false;
    auto* shrinkField = dynamic_cast<TFloatText*>(dialog->FindSubView(ID("shri")));
    auto* inwardBox = dynamic_cast<TCheckBox*>(dialog->FindSubView(ID("inwa")));
    auto* defocusControl = dynamic_cast<TCtlMgr*>(dialog->FindSubView(ID("defo")));
    if (shrinkField != nullptr) {
        // Format and range are set before the value, so that the field takes the value under its
        // own limits of 0 to 1.
        shrinkField->SetFormat("0.00", false);
        shrinkField->SetMin(0.0, false);
        shrinkField->SetMax(1.0, false);
        shrinkField->SetValue(shrink, false);
    }
    if (inwardBox != nullptr)
        inwardBox->SetState(inward != 0, false);
    if (defocusControl != nullptr)
        defocusControl->SetValue(defocus, false);
    // Identifiers have four characters, so the two blanks belong to the name.
    const bool accepted = dialog->PoseModally() == ID("ok  ");
    if (accepted) {
        if (shrinkField != nullptr) {
            double value = 0;
            shrinkField->GetValue(value);
            shrink = float(value);
        }
        if (inwardBox != nullptr)
            inward = inwardBox->IsOn() ? 1 : 0;
        if (defocusControl != nullptr)
            defocus = SInt16(defocusControl->GetValue());
    }
    // The fields have been read by now; closing frees the dialog together with its controls.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
    return accepted;
}

void TChromaKeyView::JunkMaskDialog() {
    // The dialog works on a copy, so cancelling leaves the last accepted rectangle in place.
    Rect rectangle = gJunkMaskRect;
    if (PoseJunkMaskRectangleDialog(fOutput, rectangle) && fKeyer != nullptr) {
        fKeyer->SetDoExternalMask(true);
        fKeyer->RedoExternalMask(rectangle, 1);
        gJunkMaskRect = rectangle;
        if (fOutput != nullptr) {
            const Rect bounds = myGetPortRect(fOutput);
            // A Point holds the vertical value first, so the height comes before the width: an
            // output 640 wide and 480 high gives {480, 640}.
            gForeGroundSize = Point{SInt16(bounds.bottom - bounds.top), SInt16(bounds.right - bounds.left)};
        }
        fKeyer->SetReshaped(1);
        Refresh(false);
    }
    // The keying window closes after the dialog whatever its answer, without handing its key back.
    if (TWindow* window = GetWindow(); window != nullptr && gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(20, window));
}

void TChromaKeyView::DefocusDialog() {
    // The dialog starts from the station's values as they stand, not from the keyer's.
    float shrink = gShrinkValue;
    // On OK the dialog writes defocus and inward straight into the globals, while shrink comes
    // back through the local. On cancel all three stay as they were.
    if (!PoseDefocusDialog(gDefocusValue, gInwardFlag, shrink))
        return;
    gShrinkValue = shrink;
    if (fKeyer != nullptr) {
        fKeyer->SetDefocusValues(gDefocusValue, gInwardFlag, gShrinkValue);
        fKeyer->SetReshaped(1);
        Refresh(false);
    }
}

// TChromaKeyWindow

TChromaKeyWindow::TChromaKeyWindow() {
    if (gApplication == nullptr)
        return;
    // Only floating windows that are visible now are noted, so the destructor does not show one
    // that was hidden before this window came up.
    for (TWindow* window : gApplication->GetWindows())
        if (window->IsFloating() && window->IsShown())
            fHiddenFloats.emplace_back(window);
    // The entries are references that are tested at each use, because a floating window may be
    // gone by the time it is needed.
    for (auto& window : fHiddenFloats)
        if (TWindow* shown = window.Get())
            shown->Show(false, true);
}

// Just the TWindow part is copied. The list of hidden floats stays with the original, so the copy
// does not show them a second time.
TChromaKeyWindow::TChromaKeyWindow(const TChromaKeyWindow& other) : TWindow(other) {}

TChromaKeyWindow::~TChromaKeyWindow() {
    for (auto& window : fHiddenFloats)
        if (TWindow* hidden = window.Get())
            hidden->Show(true, true);
    fHiddenFloats.clear();
    // The view can still be asked here, because subviews go with the base class, whose destructor
    // runs after this body.
    auto* view = dynamic_cast<TChromaKeyView*>(FindSubView(ID("tool")));
    // The caller's keyer lives with the caller's view: a caller gone meanwhile takes nothing.
    TView* caller = fCallerView.Get();
    // Without a view given there is nothing to judge by, and the keyer is taken to be there. With
    // a view that has gone since, the keyer pointer must not be touched.
    const bool callerThere = !fCallerView.WasSet() || caller != nullptr;
    if (fAccepted && view != nullptr && view->GetKeyer() != nullptr && fCallerKeyer != nullptr && callerThere) {
        fCallerKeyer->SetParameters(view->GetKeyer()->GetParameters());
        fCallerKeyer->SetReshaped(1);
        // The caller's picture is rendered again when its keyer has both images; otherwise the new
        // parameters wait for its next rendering.
        if (fCallerKeyer->GetFGGWorldPtr() != nullptr && fCallerKeyer->GetOutGWorldPtr() != nullptr)
            fCallerKeyer->DisplayImage();
        if (caller != nullptr)
            caller->ForceRedraw();
        // An accepted key is also stored as the default settings.
        setDefaultChromaKeySettings(fCallerKeyer->GetParameters(), false);
    }
    // These windows serve the keying window and must not outlive it, so they are freed as well as
    // closed.
    for (IDType identifier : {ID("cotu"), ID("ckto")})
        if (TWindow* window = FindWindowWithIdentifier(identifier)) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
}

void TChromaKeyWindow::SetVariables(TPrimatteMgr2* keyer, TView* view) {
    // The keyer is a bare pointer and the view a reference that notices when its object goes; the
    // destructor uses the view to tell whether the keyer may still be used.
    fCallerKeyer = keyer;
    fCallerView = CHandlerRef_AC<TView>(view);
}

void TChromaKeyWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const auto* view = dynamic_cast<const TView*>(source);
    const IDType identifier = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    if (identifier == ID("oka1")) {
        // Acceptance is only noted here; the destructor passes the parameters on. The close is
        // posted, so this event can still run on through TWindow below.
        fAccepted = true;
        gApplication->PostCommand(new TCloseWindowCommand(20, this));
    } else if (identifier == ID("canc")) {
        gApplication->PostCommand(new TCloseWindowCommand(20, this));
    }
    TWindow::DoEvent(eventNumber, source, event);
}

// The empty body takes the place of TWindow's menu setup, so the window enables no menu items.
void TChromaKeyWindow::DoSetupMenus() {}

// Opening

void TestChromaKey2(GWorldPtr foreground, GWorldPtr background, TPrimatteMgr2* keyer, TView* callerView,
                    SInt16 operationMode) {
    // The foreground belongs to this function from the call on, and each way out frees it,
    // refusals and exceptions included. The background stays the caller's and is only copied.
    if (foreground == nullptr || background == nullptr || keyer == nullptr || gViewServer == nullptr) {
        if (foreground != nullptr)
            myDisposeGWorld(foreground, true);
        return;
    }
    // A copy of the caller's parameters: the window works on this, and the caller's keyer is left
    // alone until acceptance.
    const fixcoef block = keyer->GetParameters();
    TChromaKeyWindow* window = nullptr;
    try {
        window = dynamic_cast<TChromaKeyWindow*>(gViewServer->NewTemplateWindow(kChromaKeyWindowView, nullptr));
    } catch (...) {
        // The picture was handed over: it goes whatever the failure, which the framework then shows.
        myDisposeGWorld(foreground, true);
        throw;
    }
    auto* view = window != nullptr ? dynamic_cast<TChromaKeyView*>(window->FindSubView(ID("tool"))) : nullptr;
    TView* comp = window != nullptr ? window->FindSubView(ID("comp")) : nullptr;
    if (view == nullptr || comp == nullptr) {
        // The window is not open yet, so it is deleted directly; deleting null does nothing.
        delete window;
        myDisposeGWorld(foreground, true);
        return;
    }
    Rect screen{};
    if (window->GetMaxIntersectedDevice(screen) != nullptr)
        window->SetFrame(CLongRect_AC(screen.left, screen.top, screen.right, screen.bottom), true);
    // Working size: the background's proportions fitted into the result picture.
    CLongRect_AC extent;
    comp->GetExtent(extent);
    const Rect compRect{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
    // A 3:2 background in a result picture of 600 by 600 gives 600 by 400. The next line moves
    // this to the origin, as both working images start at 0, 0.
    const Rect working = CalculateMaximumRect(compRect, boundsOf(background), true);
    const Rect workingRect{0, 0, SInt16(working.bottom - working.top), SInt16(working.right - working.left)};
    if (TView* scroller = window->FindSubView(ID("scrl"))) {
        const CLongPoint_AC at = scroller->GetLocation();
        // Scroller and result picture both take the working size, so the whole picture is visible
        // at first without scrolling.
        scroller->SetFrame(CLongRect_AC(at.h, at.v, at.h + workingRect.right, at.v + workingRect.bottom), true);
    }
    comp->SetFrame(CLongRect_AC(0, 0, workingRect.right, workingRect.bottom), true);
    GWorldPtr workingFront = myNewGWorld(&workingRect);
    GWorldPtr workingBack = myNewGWorld(&workingRect);
    if (workingFront == nullptr || workingBack == nullptr) {
        // Either image may have been made, so each is tested; the view has not taken them over yet
        // and would not free them.
        if (workingFront != nullptr)
            myDisposeGWorld(workingFront, true);
        if (workingBack != nullptr)
            myDisposeGWorld(workingBack, true);
        myDisposeGWorld(foreground, true);
        delete window;
        return;
    }
    // The foreground is cropped to the working proportions, while the background is copied whole,
    // because those proportions are its own.
    const Rect frontPart = CropAndResize(boundsOf(foreground), workingRect, 1);
    myCopyBits(foreground, workingFront, &frontPart, &workingRect, srcCopy, nullptr);
    const Rect backBounds = boundsOf(background);
    myCopyBits(background, workingBack, &backBounds, &workingRect, srcCopy, nullptr);
    myDisposeGWorld(foreground, true);
    // The parameters go in before the images, since the second image makes the keyer initialize.
    // The first call finds no background yet, so Initialize runs once, with both pictures set.
    view->GetKeyer()->SetParameters(block);
    view->SetFGImagePtr(workingFront, false);
    view->SetBGImagePtr(workingBack, false);
    view->SetModes(operationMode);
    view->Refresh(false);
    for (const auto& [identifier, image] : {std::pair{ID("fgim"), workingFront}, std::pair{ID("bgim"), workingBack}})
        if (auto* picture = pictureIn(window, identifier)) {
            // SetFGImagePtr and SetBGImagePtr gave these pictures copies of their own. Setting the
            // working image while the ownership flag is still on lets the copy go; the flag is
            // then cleared, because the view frees the working images.
            picture->SetOffscreen(image);
            picture->SetDoDisposeOffscreen(false);
            picture->SetDrawForPrinting(true);
        }
    if (auto* result = pictureIn(window, ID("comp")))
        result->SetDrawForPrinting(true);
    // Set before opening, so the window knows whom to hand the key to however soon it is closed.
    window->SetVariables(keyer, callerView);
    window->Open();
}

MA_DEFINE_CLASS(TChromaKeyWindow)
MA_DEFINE_CLASS(TChromaKeyView)

void RegisterKeyingWindowClasses() {
    // Templates name their view classes, so these registrations must be done before
    // NewTemplateWindow can build the keying window.
    RegisterClass_TChromaKeyWindow();
    RegisterClass_TChromaKeyView();
    RegisterKeyCommandClasses();
    RegisterColorTuningClasses();
    RegisterMaskEditorClasses();
    RegisterChromaKeyOrderClasses();
}
