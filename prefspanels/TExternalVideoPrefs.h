// The external-monitor settings panel: the monitors in use, the turn of pictures to their display, how new pictures
// move along the displays, print previews on the displays, the four stamps' in-use boxes with their stamp dialogs,
// the display labels and the background colour. The stamp dialog (view 1271) edits one stamp of a record in place
// when it ends with OK; the slide-show settings use it on their own record.
#pragma once

#include "platform/macapp/TWindow.h"
#include "prefs/MonitorPrefs.h"
#include "prefspanels/TPreferencesView.h"

constexpr SInt16 kMonitorStampWindowView = 1271;

// The stamp dialog on `stamp`; `inUse` is the caller's in-use check box of that stamp, or null. The stamp's in-use
// field takes the box's state before the dialog shows; on OK the dialog's values go into the stamp, and on any other
// ending the stamp keeps every field it had, the in-use field included. The box then shows the stamp's state and
// kind. True when it ended with OK.
bool EditMonitorStamp(tMonitorStamp& stamp, TView* inUse);
// The in-use check box of a stamp: its state and the stamp's title by kind.
void ShowStampBox(TView* box, const tMonitorStamp& stamp);

class TVideoMonitorStampWindow : public TWindow {
public:
    TVideoMonitorStampWindow* Clone() const override { return new TVideoMonitorStampWindow(*this); }
    // 'hiex' shows only while the kind pop-up 'stmp' stands at the file name.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TExternalVideoPrefs : public TPreferencesView {
public:
    TExternalVideoPrefs() = default;
    TExternalVideoPrefs(const TExternalVideoPrefs& other) = default;
    // The panel's values go back into the global record.
    ~TExternalVideoPrefs() override;
    TExternalVideoPrefs* Clone() const override { return new TExternalVideoPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tExternalVideoPrefStruct* record);
    // The stamp dialog on stamp slot n (1 to 4) of the global record.
    void GotoVideoMonitorStampWindow(SInt16 n);
    const RGBColor& GetPanelColor() const { return fColor; }

private:
    void EnableGroups(bool enable);

    tExternalVideoPrefStruct fSnapshot{};
    RGBColor fColor{0, 0, 0};
};
