// The slide-show settings panel: the delay, the show-slides flag, the simple or expert show, the marked pictures
// only, the start after the mouse rested and its idle time, and the picture size. The grid, the display, the
// fitting and the stamps belong to the full-screen configuration window that 'conf' opens.
#pragma once

#include "prefs/MonitorPrefs.h"
#include "prefspanels/TPreferencesView.h"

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

private:
    void EnableConfigure();

    tSlideShowPrefStruct fSnapshot{};
};
