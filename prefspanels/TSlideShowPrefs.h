// The slide-show settings panel: the delay, the show-slides flag, the simple or expert show, the marked pictures
// only, the start after the mouse rested and its idle time, and the picture size. The grid, the display, the
// fitting and the stamps belong to the full-screen configuration window that 'conf' opens.
#pragma once

#include "platform/macapp/TWindow.h"
#include "prefs/MonitorPrefs.h"
#include "prefspanels/TPreferencesView.h"

constexpr SInt16 kConfigureSlideShowView = 1287;

class TSlideShowPrefs : public TPreferencesView {
public:
    TSlideShowPrefs() = default;
    TSlideShowPrefs(const TSlideShowPrefs& other) = default;
    // The panel's values go back into the global record (the delay in whole seconds).
    ~TSlideShowPrefs() override;
    TSlideShowPrefs* Clone() const override { return new TSlideShowPrefs(*this); }

    // 'conf' is enabled exactly while the expert show ('rad2') is chosen.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tSlideShowPrefStruct* record);
    // The configuration window on the global record, posed modally: its values go into the record on OK (and the
    // extra displays make the show an expert one), on any other ending the record stays as it was.
    void GotoFullScreenSlideShowMode();

private:
    void EnableConfigure();

    tSlideShowPrefStruct fSnapshot{};
};

// The full-screen configuration window: the grid, the display, the fitting, jumping to the last picture and the five
// stamps, whose dialogs edit the global record's stamps as soon as they end with OK.
class TConfigureSlideShowWindow : public TWindow {
public:
    TConfigureSlideShowWindow* Clone() const override { return new TConfigureSlideShowWindow(*this); }
    // 'stp1' to 'stp5' open their stamp's dialog; 'slas' is enabled exactly while the main display is chosen.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void GotoSlideShowStampWindow(SInt16 stamp);
};
