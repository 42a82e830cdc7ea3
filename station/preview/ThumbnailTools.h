// The button strip beside the thumbnail grid: paging the grid, jumping to a picture by list position, image number
// or file name (the jump-to dialog and its remembered setting), and adding pictures to the list or repeating the
// start of the sitting.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "prefs/GeneralPrefs.h"

#include <cstddef>
#include <functional>

// The remembered find setting is the preference store's (getMyFindPrefs, prefs/GeneralPrefs.h), which the legacy
// preference file reads and writes.

// What the strip asks of the application and the camera side; an unset call does nothing (a camera not found).
// Beeps and alerts go through the preview window's calls.
struct ThumbnailToolsCalls {
    HookSlot<void()> selectImages;                  // gotoSelectImageWindow
    HookSlot<SInt16()> findCamera;                  // the current camera handler's FindCamera (0 found)
    HookSlot<void()> copyCardPictures;              // its ProcessFunction7
    HookSlot<void()> deleteCardAndUnmount;          // DeletePCCardAndUnmount
    HookSlot<void()> clearHotFolderSeenList;        // ClearDummyFileList
    HookSlot<void()> startDirectConnectWithoutCard; // StartDirectConnectWithoutCard
    HookSlot<void()> rescanHotFolder;               // the hot folder's remembered date back to 0
    HookSlot<void(SInt16)> newPCCardSitting;        // NewPCCardSitting(kind)
    HookSlot<FSSpec()> sittingFolder;               // the global sitting folder reference, read …
    HookSlot<void(const FSSpec&)> setSittingFolder; // … and written back
};
void InstallThumbnailToolsCalls(const ThumbnailToolsCalls& calls);
void ResetThumbnailToolsCalls();

class TThumbnailToolsView : public TView {
public:
    TThumbnailToolsView* Clone() const override { return new TThumbnailToolsView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFrame(const CLongRect_AC& frame, bool invalidate) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The six buttons in two columns of three rows, 3 pixels apart, the strip taken as at most 200 high.
    void CalculateButtonLocations(const CLongRect_AC& frame);
    void DoStartSittingChoice(SInt16 choice);
    void DoPreviewImagesChoice(SInt16 choice);
    void JumpToImage();

    static constexpr SInt16 kAddMenu = 2032;
    static constexpr SInt16 kClearListAlert = 1032;
    static constexpr SInt16 kJumpToView = 1022;
};

class TJumpToWindow : public TWindow {
public:
    TJumpToWindow* Clone() const override { return new TJumpToWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The window's own event when it opens: the field of the stored kind becomes the target.
    static constexpr EventNumber kWindowOpened = 26;
};

void RegisterThumbnailToolsClasses();
