// The combine-sitting panel: whether a direct-connect sitting first asks which pair of input settings and
// start-sitting settings to use, and the sets its pop-ups name; and the view that names the ten stored sets in the
// pop-ups it holds.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "prefs/CombineSittingPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TCombineSittingPrefs : public TPreferencesView {
public:
    TCombineSittingPrefs() = default;
    TCombineSittingPrefs(const TCombineSittingPrefs& other) = default;
    // Writes the views back into the record.
    ~TCombineSittingPrefs() override;
    TCombineSittingPrefs* Clone() const override { return new TCombineSittingPrefs(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override { return false; }

    void SetSettings(const tCombineSittingPrefs* record);

private:
    tCombineSittingPrefs fSnapshot{};
};

// Items 1 to 10 of its pop-up 'inpt' are named after the input sets, those of 'sitt' after the start-sitting sets,
// as they are named when the view is made.
class TCombineSittingPopupView : public TView {
public:
    TCombineSittingPopupView() = default;
    TCombineSittingPopupView(const TCombineSittingPopupView& other) = default;
    ~TCombineSittingPopupView() override = default;
    TCombineSittingPopupView* Clone() const override { return new TCombineSittingPopupView(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
};

MA_DECLARE_CLASS(TCombineSittingPrefs)
MA_DECLARE_CLASS(TCombineSittingPopupView)
