/*
 * Runs two panels of the same make, each over the colour adjustments of its own record. The
 * helpers showSlots and takeSlots carry the values between record and number fields for both, so
 * the classes differ only in the record they fetch. Values are loaded when the panel is created
 * and stored when it is destroyed; in between, edits live in the views alone.
 */
#include "prefspanels/TNoritsuOlmecPrinterPrefs.h"

#include "prefs/NoritsuOlmecPrinterPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"

MA_DEFINE_CLASS(TNoritsuPrinterPrefs)
MA_DEFINE_CLASS(TOlmecOP800PrinterPrefs)

using namespace printerpanel;

namespace {

// The number fields and the slot (1-based) each shows; slots 6, 8 and 9 are carried but not shown.
struct FieldSlot {
    IDType field;
    int slot;
};
// Field numbers and slots part ways after 'num5': 'num6' is slot 7, so slots[6], and 'num8' is
// slot 10, so slots[9].
constexpr FieldSlot kFields[] = {{FOUR_CHAR_CODE("num1"), 1}, {FOUR_CHAR_CODE("num2"), 2}, {FOUR_CHAR_CODE("num3"), 3},
                                 {FOUR_CHAR_CODE("num4"), 4}, {FOUR_CHAR_CODE("num5"), 5}, {FOUR_CHAR_CODE("num6"), 7},
                                 {FOUR_CHAR_CODE("num8"), 10}};

void showSlots(TView* panel, const myUpdColorAdjustInfo& colours) {
    for (const FieldSlot& f : kFields)
        SetNumber(panel, f.field, colours.slots[f.slot - 1].value);
}

void takeSlots(TView* panel, myUpdColorAdjustInfo& colours) {
    for (const FieldSlot& f : kFields) {
        // A reference, so the stored value serves as the fallback and is then overwritten in
        // place.
        SInt32& value = colours.slots[f.slot - 1].value;
        value = SInt32(GetNumber(panel, f.field, value));
    }
}

// The arrows' editing after the framework's handling; the change check follows it.
void arrowsEdit(TPreferencesView* panel, EventNumber eventNumber, TEventHandler* source) {
    // Other events stop at the first test and never reach HandleValueRecEvent from here.
    if ((eventNumber == mUpArrowHit || eventNumber == mDownArrowHit) && HandleValueRecEvent(eventNumber, source))
        panel->CheckIfChanged();
}

} // namespace

TNoritsuPrinterPrefs::~TNoritsuPrinterPrefs() {
    GetSettings();
}
void TNoritsuPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    SetSettings();
}
void TNoritsuPrinterPrefs::SetSettings() {
    showSlots(this, getMyNoritsuPrinterPrefs()->colorAdjust);
}
void TNoritsuPrinterPrefs::GetSettings() {
    takeSlots(this, getMyNoritsuPrinterPrefs()->colorAdjust);
}
void TNoritsuPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    arrowsEdit(this, eventNumber, source);
}
void TNoritsuPrinterPrefs::SetFactorySettings() {
    setMyNoritsuPrinterPrefToFactoryDefaults(getMyNoritsuPrinterPrefs());
    // Needed for more than display: the destructor stores whatever the fields show, and stale
    // fields would undo the defaults.
    SetSettings();
}

TOlmecOP800PrinterPrefs::~TOlmecOP800PrinterPrefs() {
    GetSettings();
}
void TOlmecOP800PrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    SetSettings();
}
void TOlmecOP800PrinterPrefs::SetSettings() {
    showSlots(this, getMyOlmecOP800PrinterPrefs()->colorAdjust);
}
void TOlmecOP800PrinterPrefs::GetSettings() {
    // Writes the colour adjustments only; the rest of the record isn't touched.
    takeSlots(this, getMyOlmecOP800PrinterPrefs()->colorAdjust);
}
void TOlmecOP800PrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    arrowsEdit(this, eventNumber, source);
}
void TOlmecOP800PrinterPrefs::SetFactorySettings() {
    setMyOlmecOP800PrinterPrefToFactoryDefaults(getMyOlmecOP800PrinterPrefs());
    // As in the Noritsu panel, the fields must show the defaults before the destructor reads them.
    SetSettings();
}
