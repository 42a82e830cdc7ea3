/*
 * The two name windows answer a default button by filling a field and then pass the event on to
 * TWindow, so the framework sees the button as well. The base-name window has to be given its
 * starting number before 'defb' is pressed, or the button offers 1. The arrows move from idle
 * calls, and only while their running flag is set.
 */
#include "prefspanels/SittingStartWindows.h"

#include "foundation/ImageFileNames.h"
#include "platform/macapp/TEditText.h"
#include "prefs/CustomFolderName.h"
#include "prefs/StartSittingPrefs.h"

MA_DEFINE_CLASS(TBaseNameWindow)
MA_DEFINE_CLASS(TCreateSittingFolderWindow)
MA_DEFINE_CLASS(TMyChasingArrows)

namespace {

// An event without a source gets kNoIdentifier, so the handlers compare identifiers without a null
// test of their own.
IDType sourceID(const TEventHandler* source) {
    return source != nullptr ? source->GetIdentifier() : kNoIdentifier;
}

} // namespace

// TBaseNameWindow

void TBaseNameWindow::SetStartingNumber(long number) {
    // A negative number becomes 1, not 0: -5 gives 1, while 1000000 gives 999999. The limits are
    // applied to the long, before it is narrowed.
    if (number < 0)
        number = 1;
    if (number > 999999)
        number = 999999;
    fStartingNumber = SInt32(number);
}

void TBaseNameWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = sourceID(source);
    if (id == ID("defa")) {
        if (auto* name = dynamic_cast<TStaticText*>(FindSubView(ID("bsnm"))))
            name->SetText(getBaseNameNew(&getMyStartSittingPrefs()->copyImages.baseName), true);
    } else if (id == ID("defb")) {
        if (auto* number = dynamic_cast<TNumberText*>(FindSubView(ID("stno"))))
            number->SetValue(fStartingNumber, true);
    }
    TWindow::DoEvent(eventNumber, source, event);
}

// TCreateSittingFolderWindow

void TCreateSittingFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (sourceID(source) == ID("defa"))
        if (auto* name = dynamic_cast<TStaticText*>(FindSubView(ID("ctnm"))))
            name->SetText(FormDefaultSittingFolderName(), true);
    TWindow::DoEvent(eventNumber, source, event);
}

// TMyChasingArrows

bool TMyChasingArrows::DoIdle(IdlePhase) {
    if (fRunning) {
        Focus();
        Animate();
    }
    return false;
}

void TMyChasingArrows::SetRunning(bool running) {
    fRunning = running;
    // The framework's arrows turn only while animating.
    if (running)
        StartAnimation();
    else
        StopAnimation();
}
