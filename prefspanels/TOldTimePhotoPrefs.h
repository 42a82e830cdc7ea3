// The old-time photo panel ("  Old Time Color Prefs"): seven sliders over the old-time record (tint red, green and
// blue, dark, light, gamma, and the opacity of the look), each with its number 'valu' beside it. 'appl' applies the
// tint and the opacity at once so that the preview redraws with them; dark, light and gamma reach the record when
// the panel goes, as every slider does.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TOldTimePhotoPrefs : public TPreferencesView {
public:
    TOldTimePhotoPrefs() = default;
    TOldTimePhotoPrefs(const TOldTimePhotoPrefs& other) = default;
    // Writes all seven sliders back into the record.
    ~TOldTimePhotoPrefs() override;
    TOldTimePhotoPrefs* Clone() const override { return new TOldTimePhotoPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    // Shows the record as the panel found it; what 'appl' applied stays in the record until the panel goes.
    void Revert() override;
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override { TPreferencesView::ViewsEnable(enable); }

    void SetSettings(const tOldTimePhotoPrefs* record);

private:
    tOldTimePhotoPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TOldTimePhotoPrefs)
