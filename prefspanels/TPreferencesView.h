// The base of every settings panel of the preferences window: the window's Revert and Factory Settings buttons
// follow the panel's change check, and the hooks every panel fills (factory settings, revert, change check,
// enabling its own controls).
//
// The pattern every panel follows: post-create takes a snapshot of its record (through the record's accessor) and
// shows the record; Factory Settings puts the factory values into the record and shows them; Revert shows the
// snapshot again (the views only); the change check compares the views with the snapshot; the destructor writes
// the views back into the record. No panel writes to the user defaults: the application saves every record when
// the window closes with OK and re-reads every record after Cancel, which also undoes Factory Settings.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "prefs/PrefValueStore.h"

#include <string>

class TPreferencesView : public TView {
public:
    // A 4-by-4 view at the origin; the view description gives the frame and the subviews.
    TPreferencesView();
    TPreferencesView(const TPreferencesView& other) = default;
    ~TPreferencesView() override = default;
    TPreferencesView* Clone() const override { return new TPreferencesView(*this); }

    // Creation: the view's own post-create, then the window's Revert button disabled and dimmed, the panel's
    // 'type' view disabled, and the window's lock picture showing the lock of the last selected list position.
    void DoPostCreate(TDocument* itsDocument) override;

    // The panel's hooks
    virtual void SetFactorySettings() {}
    virtual void Revert() {}
    // Revert is available exactly while IsChanged answers true.
    virtual void CheckIfChanged();
    virtual bool IsChanged() { return true; }
    // Revert (only while changed) and Factory Settings follow `enable`; panels then switch their own controls.
    virtual void ViewsEnable(bool enable);

    // Reads the bundle's factory-default value of the shown area's key (the area of the window's selected list
    // position, its key from gPreferencesKeyList) into the area's record through its reader. The user defaults
    // are not touched: the value is stored only when the window closes with OK. False when the window has no
    // panel list, when the area has no key, when the bundle's file is missing or has no value for the key, or when
    // the value does not read whole; the panel then takes its code factory values.
    bool CopyFromDefaultPrefFile(const PrefReader& reader);
    // The same for a key given.
    bool CopyFromDefaultPrefFile(const std::string& key, const PrefReader& reader);

protected:
    // The identifier of the main radio button chosen when the panel was created (panels with one main cluster).
    SInt32 fSavedChoice = 0;

    // A view of the window the panel lies in, or null.
    TView* FindWindowView(IDType identifier) const;
};

MA_DECLARE_CLASS(TPreferencesView)
