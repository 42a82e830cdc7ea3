/*
 * Loads the chooser record into the panel's views on creation and writes the views back on
 * destruction. In between, edits live only in the views, while a copy of the record taken at
 * creation serves comparison and Revert. A factory reset is the exception, since it changes the
 * record at once.
 */
#include "prefspanels/TChooserPreferences.h"

#include "prefspanels/PrinterPanelViews.h"

MA_DEFINE_CLASS(TChooserPreferences)

using namespace printerpanel;

namespace {

constexpr IDType kResolution = FOUR_CHAR_CODE("fdpi");

// The check boxes with their fields.
struct BoxField {
    IDType box;
    SInt16 tChooserPreferences::*field;
};
// Loading, storing, comparing and enabling all loop over this table, so a new check box needs just
// a row here; the resolution is handled separately in each.
constexpr BoxField kBoxes[] = {
    {FOUR_CHAR_CODE("pone"), &tChooserPreferences::dialogOnlyOnce},
    {FOUR_CHAR_CODE("matc"), &tChooserPreferences::matchOrientation},
    {FOUR_CHAR_CODE("shpr"), &tChooserPreferences::dialogForPackages},
    {FOUR_CHAR_CODE("mirr"), &tChooserPreferences::mirrorImage},
    {FOUR_CHAR_CODE("togg"), &tChooserPreferences::toggleDesktopPrinters},
    {FOUR_CHAR_CODE("proc"), &tChooserPreferences::alwaysPrintThroughProcessor},
};

} // namespace

TChooserPreferences::~TChooserPreferences() {
    tChooserPreferences* record = getMyChooserPrefs();
    for (const BoxField& b : kBoxes)
        record->*b.field = GetBox(this, b.box, record->*b.field);
    // The resolution is taken as the field holds it.
    record->printResolution = SInt16(GetNumber(this, kResolution, record->printResolution));
}

void TChooserPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Copied by value, so a later factory reset of the record leaves the opening values intact for
    // Revert.
    fSnapshot = *getMyChooserPrefs();
    SetSettings(getMyChooserPrefs());
}

void TChooserPreferences::SetSettings(const tChooserPreferences* record) {
    for (const BoxField& b : kBoxes)
        SetBox(this, b.box, record->*b.field);
    SetNumber(this, kResolution, record->printResolution);
}

bool TChooserPreferences::IsChanged() {
    // The stored value is reduced to 0 or 1 first: a field holding 2 compares as 1, so a ticked
    // box counts as unchanged.
    for (const BoxField& b : kBoxes)
        if (GetBox(this, b.box, 0) != (fSnapshot.*b.field != 0 ? 1 : 0))
            return true;
    return GetNumber(this, kResolution, fSnapshot.printResolution) != fSnapshot.printResolution;
}

void TChooserPreferences::Revert() {
    // Touches the views alone; the record gets these values back when the destructor stores them.
    SetSettings(&fSnapshot);
}

void TChooserPreferences::SetFactorySettings() {
    setMyChooserPrefToFactoryDefaults(getMyChooserPrefs());
    SetSettings(getMyChooserPrefs());
}

void TChooserPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (const BoxField& b : kBoxes)
        EnableView(this, b.box, enable);
    EnableView(this, kResolution, enable);
}
