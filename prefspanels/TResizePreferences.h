// Three small panels: "Resizing" (the scaling method for reductions and for enlargements), "  Prompt For Images"
// (how many pictures the school prompt window shows, whether it searches at once, what follows it) and
// "  Editable Text" (the editors of the 20 predefined labels and strings; no record of its own).
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/TPreferencesView.h"

class TResizePreferences : public TPreferencesView {
public:
    TResizePreferences() = default;
    TResizePreferences(const TResizePreferences& other) = default;
    // Writes both pop-ups' items back.
    ~TResizePreferences() override;
    TResizePreferences* Clone() const override { return new TResizePreferences(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // The pop-ups' items are the method numbers.
    void SetSettings(const tResizePrefStruct* record);

private:
    tResizePrefStruct fSnapshot{};
};

class TSelectImagePrefs : public TPreferencesView {
public:
    TSelectImagePrefs() = default;
    TSelectImagePrefs(const TSelectImagePrefs& other) = default;
    // The chosen button's digit (the count of pictures), then the three check boxes. With no button chosen (a
    // stored value no button stands for) the count stays as it was.
    ~TSelectImagePrefs() override;
    TSelectImagePrefs* Clone() const override { return new TSelectImagePrefs(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // The button 'up_' followed by the stored digit; a value without a button leaves the choice as it is.
    void SetSettings(const tSelectImagePrefStruct* record);

private:
    tSelectImagePrefStruct fSnapshot{};
};

class TPredefinedTextPrefs : public TPreferencesView {
public:
    TPredefinedTextPrefs() = default;
    TPredefinedTextPrefs(const TPredefinedTextPrefs& other) = default;
    TPredefinedTextPrefs* Clone() const override { return new TPredefinedTextPrefs(*this); }

    // 'edlb' opens the labels editor, 'edst' the strings editor.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Nothing to reset. Revert and the change check stay the base's: Revert is enabled and does nothing.
    void SetFactorySettings() override {}
    void ViewsEnable(bool enable) override;
};

// The layout options of "Advanced Prefs": an orientation, a switch and two offsets, kept in memory only.
class TAdvancedPreferences : public TPreferencesView {
public:
    TAdvancedPreferences() = default;
    TAdvancedPreferences(const TAdvancedPreferences& other) = default;
    // Orientation 1 for 'horz', 2 for 'vert' (kept with neither on), then the switch and both offsets.
    ~TAdvancedPreferences() override;
    TAdvancedPreferences* Clone() const override { return new TAdvancedPreferences(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    // 'shst' is not switched.
    void ViewsEnable(bool enable) override;

    // Orientation 1 selects 'horz', 2 'vert', any other value leaves the cluster as it is.
    void SetSettings(const tAdvancedPrefs* record);

private:
    tAdvancedPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TResizePreferences)
MA_DECLARE_CLASS(TSelectImagePrefs)
MA_DECLARE_CLASS(TPredefinedTextPrefs)
MA_DECLARE_CLASS(TAdvancedPreferences)
