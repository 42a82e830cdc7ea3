/*
 * Shows one shared colour-management record in the panel's views and takes edits back by two
 * routes. Profile choices and the switch of a printer kind go into the record as they happen,
 * while the three panel-wide check boxes are read when the panel is destroyed. DoPostCreate fills
 * the views and copies the record into a snapshot, which Revert shows again and IsChanged compares
 * with. fShownKind selects the printer entry that 'ppro', 'usep' and 'pdes' stand for, so it is
 * checked against the table before it is used as an index.
 */
#include "prefspanels/TColorSyncPreferences.h"

#include "foundation/ColorProfiles.h"
#include "foundation/FileLookup.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "prefs/PrinterKinds.h"
#include "widgets/ControlHelpers.h"

#include <cstring>

MA_DEFINE_CLASS(TColorSyncPreferences)

namespace {

// These groups are dimmed together with the master switch. The switch 'use ' is not listed, since
// it has to stay usable to turn them on again.
constexpr IDType kGroups[] = {FOUR_CHAR_CODE("clsA"), FOUR_CHAR_CODE("cls1"), FOUR_CHAR_CODE("cls2"),
                              FOUR_CHAR_CODE("cls3")};

// Valid kinds run from 0 to kColorSyncPrinterEntries - 1; another value must not index printers or
// printerDescriptions.
bool validKind(SInt16 kind) {
    return kind >= 0 && kind < kColorSyncPrinterEntries;
}

// A missing view and a view of another type both make the cast give null, and the call then does
// nothing.
void setText(TView* panel, IDType id, ConstStr255Param text) {
    if (auto* view = dynamic_cast<TStaticText*>(panel->FindSubView(id)))
        view->SetText(CStr255_AC(text), true);
}

TCheckBox* checkBox(TView* panel, IDType id) {
    return dynamic_cast<TCheckBox*>(panel->FindSubView(id));
}

void setCheck(TView* panel, IDType id, SInt16 value) {
    if (TCheckBox* box = checkBox(panel, id))
        box->SetState(value != 0, true);
}

} // namespace

TColorSyncPreferences::~TColorSyncPreferences() {
    // The base part of the object still exists while this body runs, so the boxes can be looked up
    // here. A missing box leaves its flag as stored.
    tColorSyncPrefs* prefs = getMyColorSyncPrefs();
    if (TCheckBox* box = checkBox(this, FOUR_CHAR_CODE("use ")))
        prefs->useColorSync = box->IsOn() ? 1 : 0;
    if (TCheckBox* box = checkBox(this, FOUR_CHAR_CODE("apem")))
        prefs->applyEmbeddedProfiles = box->IsOn() ? 1 : 0;
    // A stored proof flag of another non-zero value than 1 (earlier versions wrote 3) is kept while the box still
    // shows it on: only a change by the operator writes the flag.
    if (TCheckBox* box = checkBox(this, FOUR_CHAR_CODE("usmo")))
        if (box->IsOn() != (prefs->proofOnMonitor != 0))
            prefs->proofOnMonitor = box->IsOn() ? 1 : 0;
}

void TColorSyncPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Has to be set before SetSettings, which picks the printer entry by it.
    fShownKind = 1;
    SetSettings(getMyColorSyncPrefs());
    fSnapshot = *getMyColorSyncPrefs();
}

// Takes the live record or the snapshot and writes to neither. The printer views show the given
// record's entry for the kind already chosen.
void TColorSyncPreferences::SetSettings(const tColorSyncPrefs* record) {
    setCheck(this, FOUR_CHAR_CODE("use "), record->useColorSync);
    setCheck(this, FOUR_CHAR_CODE("apem"), record->applyEmbeddedProfiles);
    setCheck(this, FOUR_CHAR_CODE("usmo"), record->proofOnMonitor);
    setText(this, FOUR_CHAR_CODE("mpro"), record->monitorProfile.name);
    setText(this, FOUR_CHAR_CODE("spro"), record->inputProfile.name);
    setText(this, FOUR_CHAR_CODE("mdes"), record->monitorDescription);
    setText(this, FOUR_CHAR_CODE("sdes"), record->inputDescription);
    ShowKind(record);
    EnableGroups(record->useColorSync != 0);
}

void TColorSyncPreferences::ShowKind(const tColorSyncPrefs* record) {
    if (!validKind(fShownKind))
        return;
    const tPrinterColorSyncPrefs& entry = record->printers[fShownKind];
    // A missing profile file leaves the text shown before.
    if (IsExistingFile(entry.outputProfile))
        setText(this, FOUR_CHAR_CODE("ppro"), entry.outputProfile.name);
    setCheck(this, FOUR_CHAR_CODE("usep"), entry.useProfile);
    setText(this, FOUR_CHAR_CODE("pdes"), record->printerDescriptions[fShownKind]);
}

void TColorSyncPreferences::EnableGroups(bool enable) {
    for (IDType id : kGroups)
        EnableControl(FindSubView(id), enable);
}

void TColorSyncPreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    tColorSyncPrefs* prefs = getMyColorSyncPrefs();
    // An event without a source gets kNoIdentifier, so the tests below need no null check.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == FOUR_CHAR_CODE("slmp")) {
        // The search works on the record's own fields, and both texts are then read back from
        // them.
        MyProfileSearch(FOUR_CHAR_CODE("mntr"), prefs->monitorProfile, 0, prefs->monitorDescription);
        setText(this, FOUR_CHAR_CODE("mpro"), prefs->monitorProfile.name);
        setText(this, FOUR_CHAR_CODE("mdes"), prefs->monitorDescription);
    } else if (eventNumber == mButtonHit && id == FOUR_CHAR_CODE("slpp") && validKind(fShownKind)) {
        MyProfileSearch(FOUR_CHAR_CODE("prtr"), prefs->printers[fShownKind].outputProfile, 0,
                        prefs->printerDescriptions[fShownKind]);
        setText(this, FOUR_CHAR_CODE("ppro"), prefs->printers[fShownKind].outputProfile.name);
        setText(this, FOUR_CHAR_CODE("pdes"), prefs->printerDescriptions[fShownKind]);
    } else if (eventNumber == mButtonHit && id == FOUR_CHAR_CODE("slsp")) {
        MyProfileSearch(FOUR_CHAR_CODE("scnr"), prefs->inputProfile, 0, prefs->inputDescription);
        setText(this, FOUR_CHAR_CODE("spro"), prefs->inputProfile.name);
        setText(this, FOUR_CHAR_CODE("sdes"), prefs->inputDescription);
    } else if (eventNumber == mPopupHit && id == FOUR_CHAR_CODE("prtr")) {
        if (auto* popup = dynamic_cast<TPopup*>(source)) {
            // A kind outside the table is stored too; ShowKind, the 'slpp' button and the 'usep'
            // box then ignore it until a valid one is chosen.
            fShownKind = GetPrinterTypeFromMenu(popup->GetMenuID(), popup->GetCurrentItem());
            ShowKind(prefs);
        }
    } else if (eventNumber == mCheckBoxHit && id == FOUR_CHAR_CODE("usep") && validKind(fShownKind)) {
        // Written at once: the flag belongs to the kind shown now, which the pop-up may change before the panel
        // goes.
        if (auto* box = dynamic_cast<TCheckBox*>(source))
            prefs->printers[fShownKind].useProfile = box->IsOn() ? 1 : 0;
    } else if (eventNumber == mCheckBoxHit && id == FOUR_CHAR_CODE("use ")) {
        // Only the dimming follows the click; the flag reaches the record in the destructor.
        if (auto* box = dynamic_cast<TCheckBox*>(source))
            EnableGroups(box->IsOn());
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

bool TColorSyncPreferences::IsChanged() {
    // Reads the box and not the record, because a click on it is not in the record yet.
    TCheckBox* box = checkBox(this, FOUR_CHAR_CODE("use "));
    return box != nullptr && box->IsOn() != (fSnapshot.useColorSync != 0);
}

void TColorSyncPreferences::Revert() {
    SetSettings(&fSnapshot);
}

void TColorSyncPreferences::SetFactorySettings() {
    // Overwrites the live record at once. The snapshot keeps the values the panel opened with.
    setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
    SetSettings(getMyColorSyncPrefs());
}

void TColorSyncPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    EnableControl(FindSubView(FOUR_CHAR_CODE("use ")), enable);
    EnableGroups(enable);
}
