/*
 * Copies one record into the panel's views and back, with most edits stored only when the panel is
 * destroyed. DoPostCreate takes the snapshot for Revert, fills the canvas menu, sets the views and
 * then fills the label menu. The database switch is an exception: DoEvent stores it at once and
 * dims the database group to match. The naming choice shows or hides the field group straight
 * away, but is itself stored at the end.
 */
#include "prefspanels/TDatabasePreferences.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/TPopup.h"
#include "prefspanels/CanvasSlotPopup.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/PredefinedStrings.h"

#include <vector>

MA_DEFINE_CLASS(TDatabasePreferences)

using namespace panelviews;

namespace {

constexpr IDType kSeparator = ID("dlmt");
constexpr IDType kConfirm = ID("conf");
constexpr IDType kExact = ID("exct");
constexpr IDType kUse = ID("usdb");
constexpr IDType kCanvas = ID("size");
constexpr IDType kDatabaseGroup = ID("clus");
constexpr IDType kNaming = ID("fvue");
constexpr IDType kByFields = ID("spec");
constexpr IDType kByImageName = ID("imnm");
constexpr IDType kFieldGroup = ID("view");
constexpr IDType kFields[4] = {ID("fld1"), ID("fld2"), ID("fld3"), ID("fld4")};
constexpr IDType kParts[4] = {ID("txt1"), ID("txt2"), ID("txt3"), ID("txt4")};

} // namespace

TDatabasePreferences::~TDatabasePreferences() {
    tDatabasePrefs& r = *getMyDatabasePrefs();
    // Item 1 stands for the tab and any other item for the comma. Without the pop-up the stored
    // separator stays.
    if (Has(this, kSeparator))
        r.fieldSeparator = PopupItem(this, kSeparator, 1) == 1 ? kDatabaseTab : kDatabaseComma;
    r.confirmStudent = CheckValue(this, kConfirm, r.confirmStudent);
    r.exactMatch = CheckValue(this, kExact, r.exactMatch);
    r.useDatabase = CheckValue(this, kUse, r.useDatabase);
    r.yearbookCanvas = PopupItem(this, kCanvas, r.yearbookCanvas);
    // A panel without the 'spec' button keeps the stored choice; with it, any choice but 'spec' is
    // stored as 0.
    if (Has(this, kByFields))
        r.nameByFields = ChoiceOf(this, kNaming) == kByFields ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        r.nameField[i] = PopupItem(this, kFields[i], r.nameField[i]);
        if (Has(this, kParts[i]))
            CopyToField(TextValue(this, kParts[i]), r.namePart[i], sizeof r.namePart[i]);
    }
}

void TDatabasePreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyDatabasePrefs();
    // The canvas menu has to be filled before SetSettings selects the stored canvas in it by
    // number.
    SetupCanvasMenu();
    SetSettings(getMyDatabasePrefs());
    InitializeLabelPopup();
    ShowView(this, kFieldGroup, getMyDatabasePrefs()->nameByFields != 0);
}

void TDatabasePreferences::SetSettings(const tDatabasePrefs* record) {
    // A separator that is neither tab nor comma leaves the pop-up on the item it had.
    if (record->fieldSeparator == kDatabaseTab)
        SetPopupItem(this, kSeparator, 1);
    else if (record->fieldSeparator == kDatabaseComma)
        SetPopupItem(this, kSeparator, 2);
    SetCheck(this, kConfirm, record->confirmStudent);
    SetCheck(this, kExact, record->exactMatch);
    SetCheck(this, kUse, record->useDatabase);
    SetPopupItem(this, kCanvas, record->yearbookCanvas);
    ShowInUse(record->useDatabase != 0);
    for (int i = 0; i < 4; ++i) {
        SetPopupItem(this, kFields[i], record->nameField[i]);
        SetText(this, kParts[i], ConstStr255Param(record->namePart[i]));
    }
    ShowView(this, kFieldGroup, record->nameByFields != 0);
    SetChoice(this, kNaming, record->nameByFields == 1 ? kByFields : kByImageName);
}

void TDatabasePreferences::ShowInUse(bool inUse) {
    if (TView* group = FindSubView(kDatabaseGroup)) {
        EnableControl(group, inUse);
        EnableSubViews(group, inUse);
    }
}

void TDatabasePreferences::SetupCanvasMenu() {
    SetupCanvasSlotPopup(this, kCanvas, kPrintToFileKind);
}

// Builds 21 items with "Leave Empty" first, so predefined label n stands at item n + 1: label 1 is
// item 2 and label 20 is item 21. If the menu cannot be had, nothing changes.
void InitializeLabelPopup() {
    // Read into the menu list the way the pop-ups read their menus, so that it is freed with theirs.
    TPopup loader;
    loader.SetMenuID(kDatabaseLabelMenu);
    MenuHandle menu = loader.GetMenu();
    if (menu == nullptr)
        return;
    std::vector<CStr255_AC> items{CStr255_AC("Leave Empty")};
    for (int n = 1; n <= 20; ++n) {
        CStr255_AC label;
        getPredefinedLabel(n, label);
        items.push_back(label);
    }
    ReplaceMenuItems(menu, items);
}

void TDatabasePreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // Takes events from the switch whatever their number. The box is read anew each time, so a
    // repeated event stores the same value again.
    if (id == kUse) {
        // Only the switch and the dimming follow at once: showing the whole record again would throw away what
        // was edited in the other views since the panel opened.
        getMyDatabasePrefs()->useDatabase = CheckValue(this, kUse, getMyDatabasePrefs()->useDatabase);
        ShowInUse(getMyDatabasePrefs()->useDatabase != 0);
    }
    // A hit on any radio button other than 'spec' hides the field group, so a second set of radio
    // buttons in this panel would need a test of its own here.
    if (eventNumber == mRadioHit)
        ShowView(this, kFieldGroup, id == kByFields);
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TDatabasePreferences::Revert() {
    // Only the views go back to the snapshot; the record follows when the destructor reads them.
    SetSettings(&fSnapshot);
}

void TDatabasePreferences::SetFactorySettings() {
    setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
    // The views have to follow the record, as the destructor reads them and would put the old
    // values over the defaults.
    SetSettings(getMyDatabasePrefs());
}

void TDatabasePreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kSeparator, kConfirm, kExact, kCanvas, kDatabaseGroup})
        EnableControl(FindSubView(id), enable);
}
