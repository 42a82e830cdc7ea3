/*
 * Finds the volume of the memory card, waiting in a modal window when it is not there yet.
 * myNewCheckForPCCard chooses by the settings between a search by name, by card kind or by a newly
 * mounted volume, and leaves the card in gPCCardVRefNum. The waiting windows poll the volumes in
 * their idle handlers and dismiss themselves with kFound, which poseAndFree returns and waitResult
 * turns into the result code. The search for a new volume relies on gNumberOfMountedVolumes being
 * counted before its window is posed. TFindFlashCardWindow keeps what it finds in its own fields
 * instead of the global.
 */
#include "station/input/CardSearch.h"

#include "foundation/ShellCalls.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <algorithm>
#include <cstring>

// The count that the wait for a new volume starts from; TFindPCCardWindow::DoIdle takes a higher
// count as the card's arrival.
SInt16 gNumberOfMountedVolumes = 0;

namespace {

// Empty until SetBringApplicationToFront installs a call, so it is tested before use.
BringApplicationToFrontCall gBringToFront;

constexpr IDType kFound = FOUR_CHAR_CODE("foun");
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCancel = FOUR_CHAR_CODE("canc");
// The chooser's volume buttons are 'but1' to 'but5'.
constexpr SInt16 kChooserButtons = 5;

IDType chooserButton(SInt16 n) {
    // The digit is the lowest byte of the identifier, so adding 3 to 'but0' gives 'but3'. This
    // holds for a single digit only.
    return FOUR_CHAR_CODE("but0") + IDType(n);
}

// The start-sitting settings' card flag: with it the card is found through the volume helpers by its kind, without
// it by the card volume name of the settings.
bool cardFlagOn() {
    return getMyStartSittingPrefs()->wholeCard != 0;
}

// The card is looked for by its kind when files are the source or the camera source is its memory card.
bool cardByKind() {
    const tInputPrefs* input = getMyInputPrefs();
    return input->sourceKind == kFileSourceKind || input->memoryCardInput != 0;
}

// The operator confirms a wait without a card with command and control held, shift and option up.
void enableOKByKeys(TWindow& window) {
    TView* ok = window.FindSubView(kOK);
    if (ok == nullptr)
        return;
    const UInt32 modifiers = GetCurrentKeyModifiers();
    const bool held = (modifiers & cmdKey) != 0 && (modifiers & controlKey) != 0 && (modifiers & shiftKey) == 0 &&
                      (modifiers & optionKey) == 0;
    // This runs on idle passes, so the button is touched only when its state has to change.
    // Letting go of the keys disables it again.
    if (ok->IsViewEnabled() != held)
        ok->ViewEnable(held, true);
}

void advance(TWindow& window, IDType progress) {
    if (auto* bar = dynamic_cast<TProgressIndicator*>(window.FindSubView(progress)))
        bar->SetValue(bar->GetValue() + 1, true);
}

void finishWait(TWindow& window) {
    // The dismisser given here is what PoseModally returns to poseAndFree. The idle interval goes
    // back to its maximum because the polling is over.
    window.Dismiss(kFound);
    window.ForceRedraw();
    window.SetIdleFreq(kMaxIdleTime);
}

// Poses the window of that description and frees it after: its dismisser, or no identifier when it could not be
// made or was freed while posed.
IDType poseAndFree(SInt16 viewID, const std::function<void(TWindow&)>& prepare = {}) {
    TWindow* window = gViewServer->NewTemplateWindow(viewID, nullptr);
    if (window == nullptr)
        return kNoIdentifier;
    // The reference tells after the posing whether the window still exists; closing it through the
    // plain pointer could reach a freed object.
    CHandlerRef_AC<TWindow> ref(window);
    if (prepare)
        prepare(*window);
    const IDType result = window->PoseModally();
    if (TWindow* still = ref.Get()) {
        // Must be set before Close, so that closing also frees the window.
        still->SetFreeOnClosing(true);
        still->Close();
    }
    return result;
}

SInt16 waitResult(IDType dismisser) {
    if (dismisser == kFound)
        return kCardSearchFound;
    if (dismisser == kOK)
        return kCardSearchConfirmed;
    // Any other dismisser counts as a cancel, including kNoIdentifier from a window that could not
    // be made.
    return kCardSearchCancelled;
}

// Several cards: the operator picks one by its button.
SInt16 chooseCardVolume(SInt16 count, Str255 names[kMaxCountedVolumes + 1], const SInt16 refs[kMaxCountedVolumes + 1]) {
    // Names and references are counted from 1, matching the button numbers. With three cards,
    // 'but1' to 'but3' get the volume names, and 'but4' and 'but5' are hidden and disabled.
    const IDType result = poseAndFree(kCardVolumeChooserWindow, [&](TWindow& window) {
        for (SInt16 n = 1; n <= count; ++n)
            if (auto* button = dynamic_cast<TButton*>(window.FindSubView(chooserButton(n))))
                button->SetTitle(CStr255_AC(names[n]), false);
        for (SInt16 n = SInt16(count + 1); n <= kChooserButtons; ++n)
            if (TView* button = window.FindSubView(chooserButton(n))) {
                button->Show(false, false);
                button->ViewEnable(false, false);
            }
    });
    if (result == kCancel)
        return kCardSearchCancelled;
    // Only the buttons the window has can answer, so the count's sixth volume cannot be chosen.
    for (SInt16 n = 1; n <= std::min<SInt16>(count, kChooserButtons); ++n)
        if (result == chooserButton(n)) {
            gPCCardVRefNum = refs[n];
            return kCardSearchFound;
        }
    // Reached when no button answered, for instance because the window could not be made;
    // gPCCardVRefNum keeps its former value.
    return kCardSearchCancelled;
}

} // namespace

SInt16 myNewCheckForPCCard() {
    // With the flag off nothing is looked up here; the result depends on how the posed window is
    // dismissed.
    if (!cardFlagOn())
        return waitResult(poseAndFree(kFindNamedCardWindow));
    if (cardByKind()) {
        Str255 names[kMaxCountedVolumes + 1] = {};
        SInt16 refs[kMaxCountedVolumes + 1] = {};
        // Only two or more cards need a choice. With one or none, returnFlashCardVolume decides
        // whether the card is ready or a wait is needed.
        const SInt16 count = countNumberOfVolumes(kFlashCardVolumeType, names, refs);
        if (count > 1)
            return chooseCardVolume(count, names, refs);
        Str255 name = {};
        const SInt16 card = returnFlashCardVolume(kFlashCardVolumeType, name);
        if (card != kNoCardVolume) {
            gPCCardVRefNum = card;
            return kCardSearchFound;
        }
        return waitResult(poseAndFree(kFindCardWindow));
    }
    // Unmounting comes before counting, so that the count holds just the volumes that stayed. If
    // two stay, a count of three during the wait means a new one. Counted the other way round, the
    // start would be too high and a returning card could go unnoticed.
    unmountAllVolumes();
    SInt16 last = 0;
    gNumberOfMountedVolumes = CountMountedVolumes(&last);
    return waitResult(poseAndFree(kFindCardWindow));
}

// TFindPCCardWindow

TFindPCCardWindow::~TFindPCCardWindow() {
    // Also covers a window closed without a find, where finishWait never ran.
    SetIdleFreq(kMaxIdleTime);
}

void TFindPCCardWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The bar starts at 0 because each idle pass adds one to its value. A template without the bar
    // or the name text is accepted.
    if (auto* bar = dynamic_cast<TProgressIndicator*>(FindSubView(FOUR_CHAR_CODE("pbar"))))
        bar->SetValue(0, false);
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("volu"))))
        text->SetText(CStr255_AC(getMyStartSittingPrefs()->cardVolumeName), false);
    Open();
    // The shorter idle interval sets the pace of the polling in DoIdle.
    SetIdleFreq(kCardWaitIdleTicks);
}

bool TFindPCCardWindow::DoIdle(IdlePhase phase) {
    if (phase != idleContinue)
        return false;
    advance(*this, FOUR_CHAR_CODE("pbar"));
    bool found = false;
    // The same three cases as in myNewCheckForPCCard, with the settings read again on each pass:
    // by kind, by a grown volume count, or by the volume name.
    if (cardFlagOn() && cardByKind()) {
        Str255 name = {};
        const SInt16 card = returnFlashCardVolume(kFlashCardVolumeType, name);
        if (card != kNoCardVolume) {
            gPCCardVRefNum = card;
            found = true;
        }
    } else if (cardFlagOn()) {
        SInt16 last = 0;
        // Only a count above the starting one is a find, and the volume reported in `last` is then
        // taken as the card.
        if (CountMountedVolumes(&last) > gNumberOfMountedVolumes) {
            gPCCardVRefNum = last;
            found = true;
        }
    } else {
        SInt16 ref = 0;
        if (FindNewMountedVolume(&ref, getMyStartSittingPrefs()->cardVolumeName) == noErr) {
            gPCCardVRefNum = ref;
            found = true;
        }
    }
    if (found) {
        finishWait(*this);
        return false;
    }
    enableOKByKeys(*this);
    return false;
}

// TFindFlashCardWindow

TFindFlashCardWindow::TFindFlashCardWindow(const TFindFlashCardWindow& other)
    : TWindow(other), fVolumeRefNum(other.fVolumeRefNum), fVolumeType(other.fVolumeType) {
    std::memcpy(fVolumeName, other.fVolumeName, sizeof fVolumeName);
}

TFindFlashCardWindow::~TFindFlashCardWindow() {
    SetIdleFreq(kMaxIdleTime);
}

void TFindFlashCardWindow::GetVolumeName(Str255 name) const {
    // The size comes from the member, since the array parameter is only a pointer here. The
    // caller's buffer must hold a full Str255.
    std::memcpy(name, fVolumeName, sizeof fVolumeName);
}

void TFindFlashCardWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (auto* bar = dynamic_cast<TProgressIndicator*>(FindSubView(FOUR_CHAR_CODE("prog"))))
        bar->SetValue(0, false);
    Open();
    SetIdleFreq(kCardWaitIdleTicks);
}

bool TFindFlashCardWindow::DoIdle(IdlePhase phase) {
    // The bar moves in every idle phase here, while the search below runs only in idleContinue.
    advance(*this, FOUR_CHAR_CODE("prog"));
    if (phase != idleContinue)
        return false;
    Str255 name = {};
    const SInt16 card = returnFlashCardVolume(fVolumeType, name);
    if (card != kNoCardVolume) {
        // Name and reference are stored before the window is dismissed, so they are ready to be
        // read once the posing ends.
        std::memcpy(fVolumeName, name, sizeof fVolumeName);
        fVolumeRefNum = card;
        finishWait(*this);
        return false;
    }
    enableOKByKeys(*this);
    return false;
}

// TCheck4AppleEventsWindow

bool TCheck4AppleEventsWindow::DoIdle(IdlePhase phase) {
    if (phase == idleContinue)
        ShellRedrawAllWindows();
    return false;
}

void TCheck4AppleEventsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // The other application is brought forward before TWindow handles the event. An event without
    // a source is only passed on.
    if (source != nullptr && source->GetIdentifier() == kOK && gBringToFront)
        gBringToFront(kBarcodeHelperSignature, kApplicationType);
    TWindow::DoEvent(eventNumber, source, event);
}

BringApplicationToFrontCall SetBringApplicationToFront(BringApplicationToFrontCall call) {
    // The swap hands back the previous call, so a caller can restore it later; an empty one
    // switches the step off.
    std::swap(gBringToFront, call);
    return call;
}

MA_DEFINE_CLASS(TFindPCCardWindow)
MA_DEFINE_CLASS(TFindFlashCardWindow)
MA_DEFINE_CLASS(TCheck4AppleEventsWindow)

void RegisterCardSearchClasses() {
    // Templates name their window classes, so this has to run before a window of one of these
    // classes is made from its template.
    RegisterClass_TFindPCCardWindow();
    RegisterClass_TFindFlashCardWindow();
    RegisterClass_TCheck4AppleEventsWindow();
}
