// Finding the memory card before a card sitting starts: a card that is mounted already is taken, several let the
// operator pick one, none poses a window that waits until one is mounted. The three wait windows poll from their
// idle calls while posed, so the event loop goes on being served; each ends its modal run with 'foun' when what it
// waits for is there, or through its buttons with 'ok  ' or 'canc'.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TWindow.h"

#include <functional>

// The number of mounted volumes counted before waiting for a new one to appear.
extern SInt16 gNumberOfMountedVolumes;

// Window descriptions: the wait for the card named in the start-sitting settings, the wait for any card, and the
// chooser between several mounted cards.
enum : SInt16 {
    kFindNamedCardWindow = 1292,
    kFindCardWindow = 1158,
    kCardVolumeChooserWindow = 2151,
};

// Answers of myNewCheckForPCCard.
enum : SInt16 {
    kCardSearchConfirmed = 1, // the operator confirmed the wait without a card
    kCardSearchCancelled = 2,
    kCardSearchFound = 3, // the card's reference is in gPCCardVRefNum
};

// The volume kind of the card volumes.
constexpr SInt16 kFlashCardVolumeType = 101;
// The reference the volume helpers answer when no card volume is mounted.
constexpr SInt16 kNoCardVolume = -99;
// The wait windows' idle frequency, in ticks.
constexpr long kCardWaitIdleTicks = 10;

SInt16 myNewCheckForPCCard();

// Waits for the card: by kind and the count of volumes, or by the start-sitting settings' card volume name.
class TFindPCCardWindow : public TWindow {
public:
    ~TFindPCCardWindow() override;
    TFindPCCardWindow* Clone() const override { return new TFindPCCardWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    bool DoIdle(IdlePhase phase) override;
};

// Waits for a volume of the window's volume type; the window that uses it sets the type.
class TFindFlashCardWindow : public TWindow {
public:
    TFindFlashCardWindow() = default;
    TFindFlashCardWindow(const TFindFlashCardWindow& other);
    ~TFindFlashCardWindow() override;
    TFindFlashCardWindow* Clone() const override { return new TFindFlashCardWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    bool DoIdle(IdlePhase phase) override;

    void SetVolumeType(SInt16 type) { fVolumeType = type; }
    SInt16 GetVolumeType() const { return fVolumeType; }
    // The volume found, kNoCardVolume until then.
    SInt16 GetVolumeRefNum() const { return fVolumeRefNum; }
    void GetVolumeName(Str255 name) const;

private:
    Str255 fVolumeName = {};
    SInt16 fVolumeRefNum = kNoCardVolume;
    SInt16 fVolumeType = 0;
};

// Stays up while the operator works in the barcode helper: the posed window's loop keeps serving the helper's
// Apple events; its 'ok  ' button brings the helper to the front.
class TCheck4AppleEventsWindow : public TWindow {
public:
    // Its idle calls come as often as the other waits' (the description sets no frequency).
    TCheck4AppleEventsWindow() { SetIdleFreq(kCardWaitIdleTicks); }
    ~TCheck4AppleEventsWindow() override = default;
    TCheck4AppleEventsWindow* Clone() const override { return new TCheck4AppleEventsWindow(*this); }
    bool DoIdle(IdlePhase phase) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// The barcode helper's signature and type.
constexpr OSType kBarcodeHelperSignature = FOUR_CHAR_CODE("barc");
constexpr OSType kApplicationType = FOUR_CHAR_CODE("APPL");

// Bringing another application to the front is the shell's (the process list is above this folder); the shell
// installs it. Until then the call does nothing, so the wait window stays usable. Answers the call replaced.
using BringApplicationToFrontCall = std::function<void(OSType signature, OSType type)>;
BringApplicationToFrontCall SetBringApplicationToFront(BringApplicationToFrontCall call);

void RegisterCardSearchClasses();
