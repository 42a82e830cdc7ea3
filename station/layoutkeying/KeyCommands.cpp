/*
 * Turns clicks, drags and palette buttons into changes of a chroma keyer that can be undone by
 * copying a coefficient block back. A drag ends in TReshapeTracker, which posts a
 * TReshapeRectCommand; the commands reach their keyer through KeyCommandTarget, which asks the
 * keying view each time whether it still holds that keyer. A changed keyer is followed by the
 * view's Refresh, which in TChromaKeyTools keys, redraws and saves the picture in that order. What
 * the page's picture object must answer or take goes through the shared table gPictureCalls; it
 * has to be filled by InstallKeyedPictureCalls first, and an empty entry is skipped.
 */
#include "station/layoutkeying/KeyCommands.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"
#include "station/layoutkeying/MaskDialogs.h"
#include "station/layoutkeying/MaskEditorViews.h"
#include "widgets/TFloatText.h"
#include "widgets/WindowLookup.h"

#include <algorithm>

namespace {

// Shared by the commands and the palette view below. Each entry is tested before it is called, so
// code added here must do the same.
KeyedPictureCalls gPictureCalls;
// Must stay below gPictureCalls: globals of one source file are initialised in the order of their
// definitions, and this initialiser is handed the table.
const bool gPictureCallsRegistered = RegisterHookTable(
    "KeyedPictureCalls", gPictureCalls, HookMemberOf("saveKeyProperties", &KeyedPictureCalls::saveKeyProperties),
    HookMemberOf("matteValues", &KeyedPictureCalls::matteValues),
    HookMemberOf("setMatteValues", &KeyedPictureCalls::setMatteValues),
    HookMemberOf("setExclusionMask", &KeyedPictureCalls::setExclusionMask),
    HookMemberOf("imageFile", &KeyedPictureCalls::imageFile),
    HookMemberOf("prepareForDrawing", &KeyedPictureCalls::prepareForDrawing),
    HookMemberOf("exclusionMask", &KeyedPictureCalls::exclusionMask),
    HookMemberOf("preparedImage", &KeyedPictureCalls::preparedImage));

// Never returns null: without a keyer the block is all zero. That is why the undo methods can
// dereference fBefore without a test.
std::unique_ptr<fixcoef> copyOf(TPrimatteMgr2* keyer) {
    auto block = std::make_unique<fixcoef>();
    if (keyer != nullptr)
        *block = keyer->GetParameters();
    return block;
}

// Gives no file in three cases: no picture, no installed imageFile call, or a picture that answers
// with none. Callers need only test the result.
std::optional<FSSpec> imageFileOf(TView* picture) {
    if (picture == nullptr || !gPictureCalls.imageFile)
        return std::nullopt;
    return gPictureCalls.imageFile(picture);
}

// A dotted outline drawn by exclusive-or: drawn twice, it is gone.
const Pattern kFeedbackPattern = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

} // namespace

void InstallKeyedPictureCalls(KeyedPictureCalls calls) {
    (void)gPictureCallsRegistered;
    // Replaces the whole table at once; nothing is merged with what was installed before.
    gPictureCalls = std::move(calls);
}

// A null mask means "leave the exclusion mask as it is", not "clear it". The callers in the
// commands and the defocus dialog pass null for that reason.
void KeyedPictureTakesMatte(TView* picture, SInt16 defocus, SInt16 inward, float shrink, const tChromaKeyMask* mask) {
    if (picture == nullptr)
        return;
    if (gPictureCalls.setMatteValues)
        gPictureCalls.setMatteValues(picture, defocus, inward, shrink);
    if (mask != nullptr && gPictureCalls.setExclusionMask)
        gPictureCalls.setExclusionMask(picture, *mask);
}

// KeyCommandTarget

KeyCommandTarget::KeyCommandTarget(TPrimatteMgr2* keyer, TView* refreshView) : fKeyer(keyer), fView(refreshView) {}

// Null both when the view is gone and when the view given was not a keying view, since
// dynamic_cast passes a null through.
TChromaKeyView* KeyCommandTarget::View() const {
    return dynamic_cast<TChromaKeyView*>(fView.Get());
}

// fKeyer is borrowed and may outlive its object, so it is handed out only after the live view
// confirms it. Call this anew in each method rather than keeping the result from one command run
// to the next.
TPrimatteMgr2* KeyCommandTarget::Keyer() const {
    const TChromaKeyView* view = View();
    return view != nullptr && view->HoldsKeyer(fKeyer) ? fKeyer : nullptr;
}

void KeyCommandTarget::Refresh() const {
    if (TChromaKeyView* view = View(); view != nullptr && Keyer() != nullptr)
        view->Refresh(false);
}

void KeyCommandTarget::Restore(const fixcoef& block) const {
    TPrimatteMgr2* keyer = Keyer();
    if (keyer == nullptr)
        return;
    keyer->SetParameters(block);
    // The mark is set after the new block and before the refresh, so the keying that the refresh
    // starts finds both in place.
    keyer->SetReshaped(1);
    Refresh();
}

// TReshapeCommand

TReshapeCommand::TReshapeCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, CLongPoint_AC imagePoint,
                                 TView* refreshView)
    : TCommand(number, context, true, false), fTarget(keyer, refreshView), fImagePoint(imagePoint),
      fBefore(copyOf(keyer)) {}

// Tests the same condition as DoIt, so a command whose view has closed or changed keyer counts as
// invalid before it is run.
bool TReshapeCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fTarget.Keyer() != nullptr;
}

void TReshapeCommand::DoIt() {
    TPrimatteMgr2* keyer = fTarget.Keyer();
    if (keyer == nullptr)
        return;
    // The point is already in image pixels and is narrowed to 16 bits, so it must lie within the
    // SInt16 range.
    keyer->Reshape(SInt16(fImagePoint.h), SInt16(fImagePoint.v), true);
    fTarget.Refresh();
}

// Needs no test of its own: Restore does nothing when the keyer can no longer be reached.
void TReshapeCommand::UndoIt() {
    fTarget.Restore(*fBefore);
}

// TReshapeTracker

TReshapeTracker::TReshapeTracker(CommandNumber number, TPrimatteMgr2* keyer, TView* picture, CLongPoint_AC mouse,
                                 TView* refreshView, float zoom)
    : TTracker(number, picture, false, false, nullptr, picture, nullptr, mouse),
      fRectangle(mouse.h, mouse.v, mouse.h, mouse.v), fKeyer(keyer), fRefreshView(refreshView), fZoom(zoom) {}

// Keeps fRectangle ordered whichever way the mouse goes: an anchor at (50, 40) dragged to (20, 70)
// gives left 20, top 40, right 50, bottom 70. Until the mouse moves, the rectangle is the
// zero-size one at the mouse point that the constructor set. Other phases, the release among them,
// leave the last rectangle for DoIt.
TTracker* TReshapeTracker::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC&,
                                      CLongPoint_AC& nextPoint, bool mouseDidMove) {
    if (aTrackPhase == trackBegin)
        fMoved = false;
    else if (aTrackPhase == trackContinue && mouseDidMove) {
        fMoved = true;
        fRectangle = CLongRect_AC(std::min(anchorPoint.h, nextPoint.h), std::min(anchorPoint.v, nextPoint.v),
                                  std::max(anchorPoint.h, nextPoint.h), std::max(anchorPoint.v, nextPoint.v));
    }
    return this;
}

// Draws or erases, depending on whether the same rectangle is already on screen. Callers must
// therefore keep the calls in pairs, with fDrawn and fDrawnRect telling what is showing.
void TReshapeTracker::FrameFeedback(const CLongRect_AC& rect) {
    TView* view = GetView();
    if (view == nullptr || !view->Focus())
        return;
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    const RGBColor ink{0, 0, 0};
    RGBForeColor(&ink);
    PenMode(patXor);
    PenPat(&kFeedbackPattern);
    // FrameRect draws inside its rectangle, so right and bottom grow by one to take in the last
    // point. A zero-size rectangle at (30, 30) becomes (30, 30, 31, 31) and still shows as one
    // pixel.
    const CRect_AC frame = view->ViewToQD(CLongRect_AC(rect.left, rect.top, rect.right + 1, rect.bottom + 1));
    FrameRect(&frame);
    myBlackPattern();
    SetPenState(&saved);
    // The reported area covers the enlarged frame plus one pixel all round: for (20, 40, 50, 70)
    // the frame reaches to 51 and 71, and the area noted is (19, 39) to (52, 72) in window
    // coordinates.
    if (TWindow* window = view->GetWindow())
        window->NoteDrawnArea(CLongRect_AC(view->LocalToWindow(rect.GetTopLeft()) - CLongPoint_AC(1, 1),
                                           view->LocalToWindow(rect.GetBotRight()) + CLongPoint_AC(2, 2)));
}

void TReshapeTracker::TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                                    bool turnItOn) {
    // A plain click draws no outline, because fMoved is set only by a move during tracking.
    if (!fMoved)
        return;
    if (!turnItOn) {
        if (fDrawn)
            FrameFeedback(fDrawnRect);
        fDrawn = false;
        return;
    }
    // The old outline is erased from fDrawnRect, not fRectangle, since TrackMouse may have moved
    // the latter on already. Erasing with any other rectangle would leave both outlines on the
    // screen.
    if (fDrawn)
        FrameFeedback(fDrawnRect);
    fDrawnRect = fRectangle;
    FrameFeedback(fDrawnRect);
    fDrawn = true;
}

// With zoom 2, the picture rectangle (21, 40, 101, 70) becomes (10, 20, 50, 35) in image pixels,
// as 10.5 and 50.5 lose their fraction. With zoom 0.5 the coordinate 30 becomes 60. The zoom must
// not be zero, and the results must fit 16 bits.
CRect_AC TReshapeTracker::ImageRectangle(const CLongRect_AC& pictureRect, float zoom) {
    const auto scaled = [zoom](long coordinate) { return SInt16(long(float(coordinate) / zoom)); };
    CRect_AC rect;
    rect.left = scaled(pictureRect.left);
    rect.top = scaled(pictureRect.top);
    rect.right = scaled(pictureRect.right);
    rect.bottom = scaled(pictureRect.bottom);
    return rect;
}

void TReshapeTracker::DoIt() {
    // An outline left over from tracking is taken away first, before the posted command can redraw
    // the picture beneath it.
    if (fDrawn) {
        FrameFeedback(fDrawnRect);
        fDrawn = false;
    }
    // The tracker changes no key itself. The change goes into a command of its own, which copies
    // the keyer's block while it is being constructed, before any sampling.
    if (gApplication != nullptr)
        gApplication->PostCommand(new TReshapeRectCommand(kReshapeRectCommandNumber, fKeyer, GetView(),
                                                          ImageRectangle(fRectangle, fZoom), fRefreshView));
}

// TReshapeRectCommand

TReshapeRectCommand::TReshapeRectCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, CRect_AC rectangle,
                                         TView* refreshView)
    : TCommand(number, context, true, false), fRectangle(rectangle), fTarget(keyer, refreshView),
      fBefore(copyOf(keyer)) {}

bool TReshapeRectCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fTarget.Keyer() != nullptr;
}

void TReshapeRectCommand::DoIt() {
    TPrimatteMgr2* keyer = fTarget.Keyer();
    if (keyer == nullptr)
        return;
    keyer->Reshape(fRectangle);
    // Taken straight after the sampling, so that redo brings back this very result even if the
    // keyer's images have changed since.
    fAfter = copyOf(keyer);
    fTarget.Refresh();
}

void TReshapeRectCommand::RedoIt() {
    // fAfter stays null when DoIt found no keyer; there is then nothing to redo.
    if (fAfter != nullptr)
        fTarget.Restore(*fAfter);
}

void TReshapeRectCommand::UndoIt() {
    fTarget.Restore(*fBefore);
}

// TLoadDefaultCommand

TLoadDefaultCommand::TLoadDefaultCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, TView* refreshView)
    : TCommand(number, context, true, false), fTarget(keyer, refreshView), fBefore(copyOf(keyer)) {}

bool TLoadDefaultCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fTarget.Keyer() != nullptr;
}

void TLoadDefaultCommand::DoIt() {
    TPrimatteMgr2* keyer = fTarget.Keyer();
    if (keyer == nullptr)
        return;
    fixcoef block{};
    // When no default block can be had, the keyer keeps its present coefficients, yet the matte
    // values below are set all the same.
    if (getDefaultChromaKeySettings(&block))
        keyer->SetParameters(block);
    keyer->SetDefocusValues(gDefocusValue, gInwardFlag, gShrinkValue);
    TChromaKeyView* view = fTarget.View();
    TView* picture = view != nullptr ? view->GetDropImage() : nullptr;
    // The picture takes the matte values only if one of these two palettes is open. With both open
    // it takes the same values twice, which changes nothing, and each window shows them.
    for (IDType palette : {ID("ckto"), ID("natw")})
        if (TWindow* window = FindWindowWithIdentifier(palette)) {
            KeyedPictureTakesMatte(picture, gDefocusValue, gInwardFlag, gShrinkValue, nullptr);
            TChromaKeyView::ShowMatteValues(window, gDefocusValue, gInwardFlag, gShrinkValue);
        }
    // The default must be in the picture's file before the picture prepares itself, because
    // preparing reads the masks anew.
    if (const std::optional<FSSpec> file = imageFileOf(picture)) {
        readFromDefaultAndSaveToImage(&*file);
        if (gPictureCalls.prepareForDrawing)
            gPictureCalls.prepareForDrawing(picture);
    }
    keyer->SetReshaped(1);
    fTarget.Refresh();
}

void TLoadDefaultCommand::UndoIt() {
    fTarget.Restore(*fBefore);
}

// TMyIconRadio

bool TMyIconRadio::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // The click is refused only if it would have hit this visible button, so clicks elsewhere
    // cause no beep. Returning true marks it as handled, and the mode stays as it was.
    if (IsShown() && ContainsMouse(theMouse) && FindWindowWithIdentifier(ID("cotu")) != nullptr) {
        SysBeep(1);
        DisplayNormalMessage("Please close Color Tuning window first\xC9");
        return true;
    }
    const bool handled = TIconRadio::HandleMouseDown(theMouse, event, hysteresis);
    // The surrounding view is redrawn as well, whether or not the base class handled the click,
    // because choosing one radio button also changes the look of its neighbours.
    if (TView* superView = GetSuperView())
        superView->ForceRedraw();
    return handled;
}

// TChromaKeyTools

TChromaKeyTools::~TChromaKeyTools() {
    // Borrowed from the picture: they stay with it.
    fKeyer = nullptr;
    fForeground = fBackground = fOutput = nullptr;
    fDropImage = nullptr;
}

// Calls TView's version directly and passes over that of TChromaKeyView, then runs the two set-up
// steps wanted here.
void TChromaKeyTools::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    InitializeBalloonBehavior();
    InitializeModes();
}

// Adds the picture's life to the base class's test. Once a picture that was handed over is gone,
// this answers false, and through KeyCommandTarget::Keyer the commands still in the undo history
// stop acting. Without a picture ever set, the base answer stands.
bool TChromaKeyTools::HoldsKeyer(const TPrimatteMgr2* keyer) const {
    return TChromaKeyView::HoldsKeyer(keyer) && (!fPicture.WasSet() || fPicture.Get() != nullptr);
}

// Only stores the pointers: nothing is freed, keyed or redrawn. The picture is kept twice, as a
// plain pointer and as fPicture, which can tell when the picture has gone.
void TChromaKeyTools::SetWorkingEnvironMent(TPrimatteMgr2* keyer, GWorldPtr foreground, GWorldPtr background,
                                            GWorldPtr output, TView* dropImage) {
    fKeyer = keyer;
    fForeground = foreground;
    fBackground = background;
    fOutput = output;
    fDropImage = dropImage;
    fPicture = CHandlerRef_AC<TView>(dropImage);
}

void TChromaKeyTools::Refresh(bool) {
    TView* picture = fPicture.Get();
    if (fPicture.WasSet() && picture == nullptr) {
        // The picture went: nothing of it may be touched any more.
        SetWorkingEnvironMent(nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // Keying comes before the redraw, otherwise the picture would be drawn with its former key.
    if (fKeyer != nullptr)
        fKeyer->DisplayImage();
    if (picture == nullptr)
        return;
    picture->ForceRedraw();
    picture->Update();
    // The parent is also made to redraw the picture's frame, so that what it draws in that area
    // matches the new key.
    if (TView* superView = picture->GetSuperView()) {
        CLongRect_AC frame;
        picture->GetFrame(frame);
        superView->InvalidateRect(frame);
        superView->Update();
    }
    // Since undo and redo end in this method too, the file follows them: the restored key is
    // written just as a new one is.
    if (gPictureCalls.saveKeyProperties)
        gPictureCalls.saveKeyProperties(picture);
}

// Decides by the identifier of the view that sent the event and does not look at the event number.
// The palette's own buttons end here; everything else goes on to the base class.
void TChromaKeyTools::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const auto* view = dynamic_cast<const TView*>(source);
    // A source that is not a view has no identifier and so falls through to the base class.
    const IDType identifier = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    TView* picture = fPicture.Get();
    switch (identifier) {
    case ID("lddf"):
        // The picture is the command's context and this view its refresh target, so the command
        // goes dead with this palette.
        if (fKeyer != nullptr && picture != nullptr && gApplication != nullptr)
            gApplication->PostCommand(new TLoadDefaultCommand(kLoadDefaultCommandNumber, fKeyer, picture, this));
        return;
    case ID("dflt"):
        if (const std::optional<FSSpec> file = imageFileOf(picture))
            saveCurrentImageSettingsToFactoryDefault(&*file);
        return;
    case ID("test"):
        DefocusDialog();
        return;
    case ID("excl"):
        MaskEditor(kExclusionMaskDialogView);
        return;
    case ID("rdrw"):
        MaskEditor(kJunkMaskDialogView);
        return;
    case ID("old "):
        ExclusionOutlineDialog();
        return;
    default:
        TChromaKeyView::DoEvent(eventNumber, source, event);
        return;
    }
}

// Applies the matte values directly, not through a command, so undo does not bring the former ones
// back. The dialog starts from the picture's present values and therefore does not open without
// them; a cancelled dialog changes nothing.
void TChromaKeyTools::DefocusDialog() {
    TView* picture = fPicture.Get();
    SInt16 defocus = 0;
    SInt16 inward = 0;
    float shrink = 0;
    if (picture == nullptr || !gPictureCalls.matteValues ||
        !gPictureCalls.matteValues(picture, &defocus, &inward, &shrink))
        return;
    if (!PoseDefocusDialog(defocus, inward, shrink))
        return;
    ShowMatteValues(GetWindow(), defocus, inward, shrink);
    // Keyer and picture each hold these values, so both are told. Updating one alone would leave
    // the keying and the saved properties at odds.
    if (fKeyer != nullptr)
        fKeyer->SetDefocusValues(defocus, inward, shrink);
    KeyedPictureTakesMatte(picture, defocus, inward, shrink, nullptr);
    if (gPictureCalls.saveKeyProperties)
        gPictureCalls.saveKeyProperties(picture);
    if (fKeyer != nullptr)
        fKeyer->SetReshaped(1);
    Refresh(false);
}

void TChromaKeyTools::MaskEditor(SInt16 dialogView) {
    TView* picture = fPicture.Get();
    const std::optional<FSSpec> file = imageFileOf(picture);
    GWorldPtr image =
        picture != nullptr && gPictureCalls.preparedImage ? gPictureCalls.preparedImage(picture) : nullptr;
    // Without a picture and its file there is nothing to draw on or to store into.
    if (!file || image == nullptr)
        return;
    const bool accepted = PoseMaskEditorDialog(dialogView, image, *file);
    if (accepted) {
        // After an accepted edit the picture prepares itself first, then the keyer learns whether
        // the file now has an external mask, and only then does Refresh key with both.
        if (gPictureCalls.prepareForDrawing)
            gPictureCalls.prepareForDrawing(picture);
        if (fKeyer != nullptr) {
            fKeyer->SetDoExternalMask(hasExternalMask(&*file));
            fKeyer->SetReshaped(1);
        }
        Refresh(false);
    }
    // Runs after cancelling as well, but not when the dialog could not be opened for want of an
    // image or a file.
    AfterMaskDialog();
}

// Unlike the mask editor this needs no image file: the mask comes from the picture object and
// returns to it, while Refresh does the saving.
void TChromaKeyTools::ExclusionOutlineDialog() {
    TView* picture = fPicture.Get();
    GWorldPtr image =
        picture != nullptr && gPictureCalls.preparedImage ? gPictureCalls.preparedImage(picture) : nullptr;
    if (image == nullptr)
        return;
    MaskRecords records{};
    tChromaKeyMask mask = gPictureCalls.exclusionMask ? gPictureCalls.exclusionMask(picture).value_or(tChromaKeyMask{})
                                                      : tChromaKeyMask{};
    // A picture without a mask yields an empty record, whose flag names neither shape. It becomes
    // a rectangle, so the dialog is given one of the two shapes tested here.
    if (mask.flag != FOUR_CHAR_CODE("oval") && mask.flag != FOUR_CHAR_CODE("rect"))
        mask.flag = FOUR_CHAR_CODE("rect");
    // The exclusion mask travels in the record at index 1, and the edited one is read back from
    // the same place below.
    records[1] = mask;
    MaskPoints points{};
    const bool accepted = PoseExclusionOutlineDialog(image, records, points);
    std::copy(points.begin(), points.end(), exclusionMaskPoints);
    if (!accepted) {
        AfterMaskDialog();
        return;
    }
    if (gPictureCalls.setExclusionMask)
        gPictureCalls.setExclusionMask(picture, records[1]);
    if (gPictureCalls.prepareForDrawing)
        gPictureCalls.prepareForDrawing(picture);
    if (fKeyer != nullptr)
        fKeyer->SetReshaped(1);
    Refresh(false);
    AfterMaskDialog();
}

// With both windows open, the second one named is selected last and ends up in front.
void TChromaKeyTools::AfterMaskDialog() {
    for (IDType identifier : {ID("natw"), ID("pabu")})
        if (TWindow* window = FindWindowWithIdentifier(identifier))
            window->Select();
    TWindow* palette = GetWindow();
    // The close is posted rather than done here, because this view lives in that window and its
    // own method is still running.
    if (palette != nullptr && palette->GetIdentifier() != ID("ddtw") && gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(20, palette));
}

MA_DEFINE_CLASS(TMyIconRadio)
MA_DEFINE_CLASS(TMyScrollbar)
MA_DEFINE_CLASS(TChromaKeyTools)

void RegisterKeyCommandClasses() {
    // Each class defined by the macros above is registered here by name, so a class added there
    // needs its own call in this list.
    RegisterClass_TMyIconRadio();
    RegisterClass_TMyScrollbar();
    RegisterClass_TChromaKeyTools();
}
