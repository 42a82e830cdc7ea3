// The "  Graphics" panel, which chooses the overlay category (a sub-folder of the program's overlay folder) and two
// display switches, and the "  Sepiatone Prefs" panel, which edits the colour shift of a sepia print and can apply
// it to the pictures on screen at once.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefspanels/TPreferencesView.h"

#include <functional>

// The menu the graphics pop-up is built in at run time.
constexpr SInt16 kOverlayCategoryMenu = 2034;

// What the panels ask of the station above them: where the overlay folder is, and telling the current image list
// that the sepia tone changed (its change 1354, on which a previewed sepia or old-time picture reloads). The shell
// installs them; a missing reader answers a folder of nothing, a missing announcer does nothing.
struct GraphicsPanelHooks {
    HookSlot<FSSpec()> overlayFolder;  // gOverlayFilesFSSpec
    HookSlot<void()> sepiaToneApplied; // the image list's change 1354
};
// Installs the hooks; the hooks before are given back.
GraphicsPanelHooks SetGraphicsPanelHooks(GraphicsPanelHooks hooks);

class TSelectOverlayfolderPrefs : public TPreferencesView {
public:
    TSelectOverlayfolderPrefs() = default;
    TSelectOverlayfolderPrefs(const TSelectOverlayfolderPrefs& other) = default;
    // The current item's text becomes the category ("Don't Use Any Graphic" for the first); the two switches.
    ~TSelectOverlayfolderPrefs() override;
    TSelectOverlayfolderPrefs* Clone() const override { return new TSelectOverlayfolderPrefs(*this); }

    // Fills the pop-up with "Don't Use Any Graphic" and the visible sub-folders of the overlay folder.
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Only the two switches count.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // The item whose text is the category becomes current (a later equal item wins; none keeps the current one).
    void SetSettings(const tSelectOverlayfolderPrefStruct* record);

private:
    tSelectOverlayfolderPrefStruct fSnapshot{};
};

class TSepiatonePrefs : public TPreferencesView {
public:
    TSepiatonePrefs() = default;
    TSepiatonePrefs(const TSepiatonePrefs& other) = default;
    // Writes all six values back.
    ~TSepiatonePrefs() override;
    TSepiatonePrefs* Clone() const override { return new TSepiatonePrefs(*this); }

    // 'appl' puts red, green and blue into the record at once and announces the change; a moved slider shows its
    // value in the 'valu' view beside it (and goes no further).
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Always false: Revert stays disabled for this panel.
    bool IsChanged() override { return false; }
    // The six values and Apply follow the lock too.
    void ViewsEnable(bool enable) override;

    void SetSettings(const tSepiatonePrefs* record);

private:
    tSepiatonePrefs fSnapshot{};
};

MA_DECLARE_CLASS(TSelectOverlayfolderPrefs)
MA_DECLARE_CLASS(TSepiatonePrefs)
