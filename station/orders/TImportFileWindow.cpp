/*
 * Runs the customer database window: five tab panels for browsing, finding, adding and editing
 * records and for the database itself, all working on one sorted record list. Control comes in
 * through DoEvent or DoKeyEvent, goes to HandleWhichTab, which tries the commands shared by the
 * panels and then the handler of the current panel, and ends in AdjustView, which enables what the
 * new state allows. fCurrent is the position in the list and fDisplayed the record last put in a
 * panel; sorting changes positions, so a sort is followed by a fresh lookup and SetPanelData.
 * InstallPanels must have run before any panel is looked up. Other code poses the window modally
 * to pick or edit a customer, and hiding it is the moment its data is exported.
 */
#include "station/orders/TImportFileWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/DatabaseWindowParts.h"
#include "widgets/LettersNotKept.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WindowLookup.h"

#include <cstdio>

namespace {

using database::Code;
using database::IsPreviewWindowOpen;
constexpr IDType kOKItem = database::kOKButton;
constexpr IDType kCancelItem = database::kCancelButton;
constexpr IDType kTabView = FOUR_CHAR_CODE("tab1");
constexpr IDType kNumber = FOUR_CHAR_CODE("num ");
constexpr IDType kTotal = FOUR_CHAR_CODE("totl");
constexpr IDType kSearchGroup = FOUR_CHAR_CODE("brws");
// Stands for no single field: FindRecord replaces it with the first filled field of the search
// group.
constexpr IDType kAllFields = FOUR_CHAR_CODE(" all");

// The answers are tested by item number: item 1 of the add and replace alerts stops the operation,
// while the delete alert deletes on item 4 alone.
enum : SInt16 {
    kDeleteAlert = 1060,
    kAddAlert = 1067,
    kReplaceAlert = 1068,
};

// A view that is missing or is no static text is passed over, so panels without a counter need no
// check by the caller.
void SetNumberText(TView* view, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(view))
        text->SetText(CStr255_AC(std::to_string(value)), true);
}

void EnableView(TView* view, bool enable) {
    if (view != nullptr)
        view->ViewEnable(enable, true);
}

} // namespace

// True when the text holds no ASCII letter or digit, so empty text and "--" give true and "-7"
// gives false. Accented letters do not count as letters here. The index starts at 1 because
// position 0 of a Pascal string is its length.
bool CheckForNonAlpaNumString(const CStr255_AC& value) {
    for (size_t i = 1; i <= value.Length(); ++i) {
        const unsigned char c = value[i];
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}

TImportFileWindow::TImportFileWindow() {
    SetIdentifier(kImportFileWindowID);
}

// A copy is a new window of the same description: no records, no importer file, nothing changed.
TImportFileWindow::TImportFileWindow(const TImportFileWindow& other) : TWindow(other) {}

TImportFileWindow::~TImportFileWindow() = default;

TImportFileWindow* FindImportFileWindow() {
    return dynamic_cast<TImportFileWindow*>(FindWindowWithIdentifier(kImportFileWindowID));
}

// Gives the one window of this kind, making it on first use. Null when there is no view server,
// the template cannot be made or the template yields another class.
TImportFileWindow* FindOrCreateImportFileWindow() {
    if (TImportFileWindow* window = FindImportFileWindow())
        return window;
    if (gViewServer == nullptr)
        return nullptr;
    TWindow* made = nullptr;
    try {
        made = gViewServer->NewTemplateWindow(kImportFileWindowView, nullptr);
    } catch (const CException_AC&) {
        return nullptr;
    }
    auto* window = dynamic_cast<TImportFileWindow*>(made);
    if (window == nullptr && made != nullptr) {
        // A window of the wrong class is of no use here; it is set to free itself so that closing
        // it also disposes of it.
        made->SetFreeOnClosing(true);
        made->Close();
        return nullptr;
    }
    // Kept, hidden between uses: the look-ups find it among the application's windows while it is hidden too.
    window->SetFreeOnClosing(false);
    window->Open();
    // The base class's Show is called by name: this class's own Show would treat the hiding as the
    // end of a use, and export the data when no preview window is open.
    window->TWindow::Show(false, false);
    return window;
}

void TImportFileWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The panels come first, since AdjustView and the record display look them up.
    InstallPanels();
    fEditPanelFilled = false;
    if (!IsPreviewWindowOpen())
        ReopenLastDatabase();
    AdjustView();
}

// Builds the five tabs and gives each panel its own identifier, by which GetPanel tells apart the
// four panels made from the same description. Throws when the tab view or a panel is missing,
// since the window cannot work without them.
void TImportFileWindow::InstallPanels() {
    fTabView = dynamic_cast<TDatabaseTabbedView*>(FindSubView(kTabView));
    if (fTabView == nullptr)
        throw CException_AC(resNotFound, 0, "the database window has no tab view 'tab1'");
    const IDType panels[] = {kBrowsePanel, kFindPanel, kAddPanel, kEditPanel, kDatabasePanel};
    for (SInt16 tab = 1; tab <= 5; ++tab) {
        fTabView->SetTabPanel(tab, tab == 5 ? kDatabasePanelView : kRecordPanelView);
        TView* panel = fTabView->GetTabPanel(tab);
        if (panel == nullptr)
            throw CException_AC(resNotFound, 0, "a panel of the database window could not be made");
        // Tabs count from 1 and the array from 0: tab 4 takes panels[3], the edit panel.
        panel->SetIdentifier(panels[tab - 1]);
    }
    // The record panels share one description; each shows the buttons of its own commands, in a row from the
    // place of the first button.
    const auto only = [](TView* panel, std::initializer_list<const char*> shown) {
        TView* first = panel->FindSubView(Code("prev"));
        // The starting place is read before any button moves, and it counts even on panels where
        // 'prev' itself is hidden.
        const CLongPoint_AC start = first != nullptr ? first->GetLocation() : CLongPoint_AC(10, 308);
        CLongPoint_AC place = start;
        // The row follows this fixed order, not the order of the caller's list, which only says
        // which buttons are shown.
        for (const char* id :
             {"prev", "next", "edit", "find", "addr", "save", "delr", "copy", "sync", "clea", "brow"}) {
            TView* button = panel->FindSubView(Code(id));
            if (button == nullptr)
                continue;
            bool show = false;
            for (const char* s : shown)
                show = show || std::string_view(s) == id;
            button->Show(show, false);
            if (!show)
                continue;
            // Wraps to a new row when the button would come within 10 of the panel's right edge.
            // From h = 10, a button 70 wide puts the next one at 86; in a panel 150 wide, a second
            // one of 70 would end at 156, past 140, and so starts the next row.
            if (place.h + button->GetSize().h > panel->GetSize().h - 10) {
                place.h = start.h;
                place.v += button->GetSize().v + 6;
            }
            button->Locate(place, false);
            place.h += button->GetSize().h + 6;
        }
    };
    only(GetPanel(kBrowsePanel), {"next", "prev", "edit", "sync", "find", "copy", "delr", "addr"});
    only(GetPanel(kFindPanel), {"find", "clea", "brow"});
    only(GetPanel(kAddPanel), {"addr", "clea", "brow"});
    only(GetPanel(kEditPanel), {"save", "next", "prev"});
    // Needs the identifiers set above, because ClearPanelData decides by them whether the fields
    // may be typed in.
    for (IDType id : {kBrowsePanel, kFindPanel, kAddPanel, kEditPanel})
        ClearPanelData(GetPanel(id), true);
    if (TLabelListView* labels = GetLabelList())
        labels->InitializeLabelView();
    ShowImportControls(false);
    // Without a record list the window opens on the database tab, where one can be loaded; with a
    // list it opens on the find tab.
    fTabView->SetValue(fDataList != nullptr ? 2 : 5, false);
    ShowWindowButton(kCancelItem, false);
    ShowDatabaseName();
}

TView* TImportFileWindow::GetPanel(IDType panel) const {
    if (fTabView == nullptr)
        return nullptr;
    for (SInt16 tab = 1; tab <= fTabView->CountTabs(); ++tab)
        if (TView* view = fTabView->GetTabPanel(tab); view != nullptr && view->GetIdentifier() == panel)
            return view;
    return nullptr;
}

// The first record panel that is shown, in this fixed order; when none is, the database panel
// stands in, so the result is null only if that panel does not exist either.
TView* TImportFileWindow::GetCurrentPanel() const {
    for (IDType id : {kBrowsePanel, kFindPanel, kAddPanel, kEditPanel})
        if (TView* panel = GetPanel(id); panel != nullptr && panel->IsShown())
            return panel;
    return GetPanel(kDatabasePanel);
}

IDType TImportFileWindow::GetCurrentPanelIDType() const {
    TView* panel = GetCurrentPanel();
    return panel != nullptr ? panel->GetIdentifier() : FOUR_CHAR_CODE("    ");
}

TLabelListView* TImportFileWindow::GetLabelList() const {
    TView* panel = GetPanel(kDatabasePanel);
    return panel != nullptr ? dynamic_cast<TLabelListView*>(panel->FindSubView(Code("labl"))) : nullptr;
}

TImportListView* TImportFileWindow::GetImportList() const {
    TView* panel = GetPanel(kDatabasePanel);
    return panel != nullptr ? dynamic_cast<TImportListView*>(panel->FindSubView(Code("impt"))) : nullptr;
}

// Goes through the window's own subviews instead of searching by identifier, so a view with the
// same identifier inside a panel is left alone.
void TImportFileWindow::ShowWindowButton(IDType id, bool shown) {
    // The window's own 'ok  ' and 'canc' lie outside the panels.
    for (TView* view : GetSubViews())
        if (view->GetIdentifier() == id)
            view->Show(shown, true);
}

void TImportFileWindow::SetFieldText(TView* panel, SInt16 n, const CStr255_AC& text) {
    if (panel == nullptr)
        return;
    if (auto* field = dynamic_cast<TStaticText*>(panel->FindSubView(FieldID(n))))
        field->SetText(text, true);
}

// A missing panel or field reads as empty text, the same as a field left blank.
CStr255_AC TImportFileWindow::GetFieldText(TView* panel, SInt16 n) const {
    if (panel == nullptr)
        return CStr255_AC();
    auto* field = dynamic_cast<TStaticText*>(panel->FindSubView(FieldID(n)));
    return field != nullptr ? field->GetText() : CStr255_AC();
}

void TImportFileWindow::SetDefaultButtons(IDType panel) {
    // The panel's default command is what Return sends (DoKeyEvent); the window's default stays 'ok  '.
    (void)panel;
}

// Shows record n in the current panel, so a caller that wants another panel must select its tab
// first. A number outside the list blanks the fields and shows 0 of 0 but leaves fCurrent alone,
// unless the list is empty: with 12 records, 13 blanks the panel and the position stays.
void TImportFileWindow::SetPanelData(SInt16 n) {
    TView* panel = GetCurrentPanel();
    SetDefaultButtons(GetCurrentPanelIDType());
    fDisplayed = nullptr;
    const long size = fDataList != nullptr ? fDataList->GetSize() : 0;
    if (fDataList != nullptr && n >= 1 && n <= size) {
        fCurrent = n;
        const TRecordObject* record = fDataList->At(n);
        for (SInt16 f = 1; f <= kShownFields; ++f)
            SetFieldText(panel, f, record->Get(f));
        // ReplacePanelData finds the record to replace through this pointer, not through the
        // position, which a sort may change.
        fDisplayed = record;
    } else {
        for (SInt16 f = 1; f <= kShownFields; ++f)
            SetFieldText(panel, f, CStr255_AC());
    }
    if (size == 0)
        fCurrent = 0;
    if (panel != nullptr) {
        const bool shown = fDisplayed != nullptr;
        SetNumberText(panel->FindSubView(kNumber), shown ? n : 0);
        SetNumberText(panel->FindSubView(kTotal), shown ? size : 0);
    }
    ForceRedraw();
}

// Fills the named panel whether or not it is the current one. Unlike the form above it does not
// set fDisplayed, so a later save still refers to the record that form showed last.
void TImportFileWindow::SetPanelData(SInt16 n, IDType panelID) {
    TView* panel = GetPanel(panelID);
    if (panel == nullptr)
        return;
    const long size = fDataList != nullptr ? fDataList->GetSize() : 0;
    const TRecordObject* record = fDataList != nullptr && n >= 1 && n <= size ? fDataList->At(n) : nullptr;
    if (record != nullptr)
        fCurrent = n;
    for (SInt16 f = 1; f <= kShownFields; ++f)
        SetFieldText(panel, f, record != nullptr ? record->Get(f) : CStr255_AC());
    SetNumberText(panel->FindSubView(kNumber), record != nullptr ? n : 0);
    SetNumberText(panel->FindSubView(kTotal), record != nullptr ? size : 0);
    ForceRedraw();
}

// Empties the fields and, when asked, rewrites the labels from the predefined ones. The fields of
// the browse panel are disabled, as records are changed only through the add and edit panels.
void TImportFileWindow::ClearPanelData(TView* panel, bool withLabels) {
    if (panel == nullptr)
        return;
    for (SInt16 n = 1; n <= kShownFields; ++n) {
        if (withLabels) {
            CStr255_AC label;
            getPredefinedLabel(n, label);
            if (auto* text = dynamic_cast<TStaticText*>(panel->FindSubView(LabelID(n))))
                text->SetText(label, true);
        }
        SetFieldText(panel, n, CStr255_AC());
        if (TView* field = panel->FindSubView(FieldID(n)))
            field->ViewEnable(panel->GetIdentifier() != kBrowsePanel, true);
    }
}

// Makes a new record, owned by the caller, from the text of the current panel. It must be taken
// before the tab changes, or it would hold another panel's text.
std::unique_ptr<TRecordObject> TImportFileWindow::GetPanelData() const {
    TView* panel = GetCurrentPanel();
    if (panel == nullptr)
        return nullptr;
    auto record = std::make_unique<TRecordObject>();
    for (SInt16 n = 1; n <= kShownFields; ++n)
        record->Set(n, GetFieldText(panel, n));
    return record;
}

// Gathers from all fields the letters Mac Roman cannot hold, each once and in order of first
// appearance, and reports them in a single message. It reads the panel, so it has to run while the
// typed text is still there.
void TImportFileWindow::SayLettersNotKeptInPanel() const {
    TView* panel = GetCurrentPanel();
    if (panel == nullptr)
        return;
    std::u32string letters;
    for (SInt16 n = 1; n <= kShownFields; ++n)
        if (auto* field = dynamic_cast<TStaticText*>(panel->FindSubView(FieldID(n))))
            for (char32_t letter : UTF8ToUTF32(field->GetLettersOutsideMacRoman()))
                if (letters.find(letter) == std::u32string::npos)
                    letters += letter;
    if (const std::string message = LettersNotKeptMessage(UTF32ToUTF8(letters), "customer record"); !message.empty())
        DisplayNormalMessage(message.c_str());
}

// Refreshes only the position and the total, leaving the fields as they are. A number outside the
// list keeps the old position.
void TImportFileWindow::SetPanelControls(SInt16 n) {
    const long size = fDataList != nullptr ? fDataList->GetSize() : 0;
    if (n >= 1 && n <= size)
        fCurrent = n;
    if (TView* panel = GetCurrentPanel()) {
        SetNumberText(panel->FindSubView(kNumber), fCurrent);
        SetNumberText(panel->FindSubView(kTotal), size);
    }
}

// Brings buttons and tabs in line with the records, the database name and the importer's open
// file. It runs after each event, so a lasting enable state has to follow from the conditions
// here.
void TImportFileWindow::AdjustView() {
    const bool records = fDataList != nullptr && fDataList->GetSize() > 0;
    if (TView* panel = GetPanel(kDatabasePanel)) {
        EnableView(panel->FindSubView(Code("xprt")), records);
        EnableView(panel->FindSubView(Code("open")), !fDatabaseName.IsEmpty());
        EnableView(panel->FindSubView(Code("load")), fImporter.HasOpenFile());
        // Merging needs a list to merge into, loading only an open file.
        EnableView(panel->FindSubView(Code("merg")), fImporter.HasOpenFile() && fDataList != nullptr);
    }
    if (TView* panel = GetCurrentPanel()) {
        for (const char* id : {"vue1", "delr", "edit"})
            EnableView(panel->FindSubView(Code(id)), records);
        if (panel->GetIdentifier() == kBrowsePanel)
            EnableView(panel->FindSubView(Code("find")), records);
    }
    // Tab 1 serves as the sign that the tabs are not locked. Without that test, the first event
    // after PrepareNewRecord would open the find tab again in the middle of the entry.
    if (fTabView != nullptr)
        fTabView->EnableTab(2, records && fTabView->IsTabEnabled(1), true);
    SetPanelControls(fCurrent);
}

// Switches the tab and prepares the panel: the find panel starts empty, and leaving the edit panel
// drops fEditPanelFilled so that the next visit loads the current record again.
void TImportFileWindow::SelectTab(SInt16 tab) {
    if (fTabView == nullptr)
        return;
    fTabView->SetValue(tab, true);
    const IDType panel = GetCurrentPanelIDType();
    if (panel == kFindPanel)
        ClearPanelData(GetPanel(kFindPanel), false);
    if (panel != kEditPanel)
        fEditPanelFilled = false;
    SetDefaultButtons(panel);
}

// Leaves out tab 3, the add tab, because it is the one in use while the others are locked for a
// new record.
void TImportFileWindow::EnableOtherTabs(bool enable) {
    if (fTabView == nullptr)
        return;
    for (SInt16 tab : {1, 2, 4, 5})
        fTabView->EnableTab(tab, enable, true);
}

// Editing

OSErr TImportFileWindow::AddPanelData() {
    // The record is copied from the panel first; it is dropped again if the alert is answered with
    // item 1 or the key is already taken.
    std::unique_ptr<TRecordObject> record = GetPanelData();
    if (record == nullptr || fDataList == nullptr)
        return -1;
    if (Alert(kAddAlert, nullptr) == 1)
        return -1;
    const CStr255_AC key = record->Get(1);
    // The whole key decides (any case): SMITH is a duplicate of smith, SMI is not.
    if (fDataList->GetExactItemNo(key, 1) <= fDataList->GetSize()) {
        // A number within the list means the key exists: with 12 records, 7 is a duplicate and 13
        // is none. The typed data stays in the panel and the key field becomes the target for
        // correction.
        SysBeep(1);
        char text[320];
        std::snprintf(text, sizeof text,
                      "AddPanelData:\r"
                      "A Record With Key Field\r"
                      "[%s]\r"
                      "Already Exists!",
                      key.ToString().c_str());
        DisplayNormalMessage(text);
        if (TView* panel = GetCurrentPanel())
            if (TView* field = panel->FindSubView(FieldID(1)))
                field->SetTarget();
        return -1;
    }
    // Ownership passes to the list here, so the record may not be used after this line; what is
    // still needed is read from the panel.
    fDataList->Insert(std::move(record));
    SayLettersNotKeptInPanel();
    fChanged = true;
    SysBeep(1);
    EnableOtherTabs(true);
    ShowWindowButton(kOKItem, true);
    // Looks up the key still standing in the add panel, so it must come before the switch to tab
    // 1. It also sorts by the key, and the number it returns is the new record's place after that
    // sort.
    const long found = FindRecord(FieldID(1));
    SelectTab(1);
    SetPanelData(SInt16(found));
    return noErr;
}

// Saves the edit panel by taking the displayed record out and inserting a new one built from the
// fields, since a changed key can change its place in the list. Gives -1 and changes nothing when
// no record is displayed, the alert is answered with item 1 or the key belongs to another record.
OSErr TImportFileWindow::ReplacePanelData() {
    std::unique_ptr<TRecordObject> record = GetPanelData();
    if (record == nullptr || fDataList == nullptr)
        return -1;
    // The record is found by identity, which holds even if the list was sorted since it was shown;
    // 0 means it is no longer in the list.
    const long current = fDataList->GetIdentityItemNo(fDisplayed);
    if (fDisplayed == nullptr || current == 0)
        return -1;
    bool changed = false;
    for (SInt16 n = 1; n <= kShownFields; ++n)
        changed = changed || record->Get(n) != fDisplayed->Get(n);
    if (changed && Alert(kReplaceAlert, nullptr) == 1)
        return -1;
    const CStr255_AC key = record->Get(1);
    // Another customer with this whole key (any case) makes the new key not unique; one whose key only begins
    // with it is another customer.
    const long clash = fDataList->GetExactItemNo(key, 1);
    // A match at the record's own position is no clash, otherwise a record could not be saved with
    // its key unchanged.
    if (clash <= fDataList->GetSize() && clash != current) {
        SysBeep(1);
        DisplayNormalMessage("Record is not unique!");
        if (TView* panel = GetCurrentPanel())
            if (TView* field = panel->FindSubView(FieldID(1)))
                field->SetTarget();
        return -1;
    }
    tRecordStruct fields{};
    // A copy of the fields is kept because the record itself is handed to the list below, while
    // the customer's info file still needs its values.
    record->GetAll(&fields);
    fDataList->Remove(current);
    // The pointer named the record just removed and must not be used again.
    fDisplayed = nullptr;
    fDataList->Insert(std::move(record));
    SayLettersNotKeptInPanel();
    if (changed)
        fChanged = true;
    // With the preview window open, the change is carried into the customer's info file in the
    // current folder. The file is looked up under the key as saved, and only one that already
    // exists is updated; none is made.
    if (changed && IsPreviewWindowOpen())
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            FSSpec folder{};
            handler->GetCurrentFolderFSSpec(folder);
            FSSpec file{};
            tCustOrder info{};
            const CStr255_AC customer(ConstStr255Param(fields.fields[0]));
            if (makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, customer, file) == noErr &&
                readCustomerInfoDoNotCreate(file, &info) == noErr) {
                for (int n = 0; n < kCustomerDatabaseFields; ++n)
                    setCustomerField(info.databaseFields[n], sizeof(Str255),
                                     CStr255_AC(ConstStr255Param(fields.fields[n])));
                info.hasDatabaseFields = 1;
                setCustomerField(info.databaseName, sizeof info.databaseName, fDatabaseName);
                writeCustomerInfo(file, &info);
            }
        }
    SysBeep(1);
    const long found = FindRecord(FieldID(1));
    SelectTab(1);
    SetPanelData(SInt16(found));
    return noErr;
}

// Removes the current record and moves the position; showing the record there is left to the
// caller. Does nothing when the position lies outside the list.
void TImportFileWindow::RemovePanelData() {
    if (fDataList == nullptr || fCurrent < 1 || fCurrent > fDataList->GetSize())
        return;
    fDataList->Remove(fCurrent);
    fDisplayed = nullptr;
    fChanged = true;
    // One past the deleted position, held within the list: the record after the one that followed it.
    const long size = fDataList->GetSize();
    // Deleting 4 of 10 leaves 9 and gives 5, the record that was 6; deleting 10 of 10 gives 9, the
    // new last one; deleting the only record gives 0.
    fCurrent = SInt16(size == 0 ? 0 : std::min<long>(fCurrent + 1, size));
    SysBeep(1);
}

// The first filled field of the search group decides, and text in later fields plays no part in
// the search. With all of them empty, the key field is used.
IDType TImportFileWindow::FindSearchData(TView* panel) const {
    TView* group = panel != nullptr ? panel->FindSubView(kSearchGroup) : nullptr;
    if (group != nullptr)
        for (SInt16 n = 1; n <= kShownFields; ++n)
            if (auto* field = dynamic_cast<TStaticText*>(group->FindSubView(FieldID(n)));
                field != nullptr && !field->GetText().IsEmpty())
                return FieldID(n);
    return FieldID(1);
}

// Marks the sort field's label green and sets the others among the first five, the ones that can
// be clicked to sort, back to black.
void TImportFileWindow::ColourSortLabels(SInt16 field) {
    TView* browse = GetPanel(kBrowsePanel);
    if (browse == nullptr)
        return;
    for (SInt16 n = 1; n <= kShownFields; ++n) {
        if (n > 5 && n != field)
            continue;
        TView* label = browse->FindSubView(LabelID(n));
        if (label == nullptr)
            continue;
        TextStyle style = label->GetTextStyle();
        style.tsColor = n == field ? RGBColor{0, 65535, 0} : RGBColor{0, 0, 0};
        label->SetTextStyle(style, true);
    }
}

// Sorts the list by the given field and looks up the text the current panel holds in it. 0 means
// there is no list or no such field; a number above the size can also come back, which callers
// hold within the list or show as blank. Positions from before the call no longer count, as the
// sort may have moved the records.
long TImportFileWindow::FindRecord(IDType fieldID) {
    if (fDataList == nullptr)
        return 0;
    TView* panel = GetCurrentPanel();
    if (fieldID == kAllFields)
        fieldID = FindSearchData(panel);
    // Relies on field identifiers being consecutive codes: the third field's identifier minus the
    // first's, plus 1, gives 3.
    const SInt16 n = SInt16(UInt32(fieldID) - UInt32(FieldID(1)) + 1);
    if (n < 1 || n > kShownFields)
        return 0;
    ColourSortLabels(n);
    fDataList->SetSortField(n);
    fDataList->SortList();
    return fDataList->GetEqualItemNo(GetFieldText(panel, n), n);
}

void TImportFileWindow::SortByColumn(SInt16 field) {
    if (fDataList == nullptr)
        return;
    ColourSortLabels(field);
    // The key is read before the sort, because afterwards the old position may belong to another
    // customer.
    const CStr255_AC key = GetFieldText(GetPanel(kBrowsePanel), 1);
    fDataList->SetSortField(field);
    fDataList->SortList();
    // The customer shown stays shown: the record of the same whole key.
    const long found = fDataList->GetExactItemNo(key, 1);
    // When no record has the whole key, as with a blank panel, the nearest lookup decides what is
    // shown.
    SetPanelData(SInt16(found <= fDataList->GetSize() ? found : fDataList->GetEqualItemNoUnique(key, 1)));
}

// The button is enabled as soon as one field holds a letter or digit, so a record of blanks or
// punctuation alone cannot be added.
void TImportFileWindow::UpdateAddButton(TView* panel) {
    if (panel == nullptr)
        return;
    bool empty = true;
    for (SInt16 n = 1; n <= kShownFields && empty; ++n)
        empty = CheckForNonAlpaNumString(GetFieldText(panel, n));
    if (TView* add = panel->FindSubView(Code("addr")))
        add->ViewEnable(!empty, true);
}

void TImportFileWindow::CopyCurrentToPredefinedStrings() {
    if (fDataList == nullptr || fDataList->At(fCurrent) == nullptr)
        return;
    const TRecordObject* record = fDataList->At(fCurrent);
    TPredefinedStringHandler strings;
    for (SInt16 n = 1; n <= kShownFields; ++n)
        strings.SetString(n, record->Get(n));
    strings.SetSaveOnDelete(true);
}

// Starts a new record under a given key and locks the window to it: the other tabs and OK are off,
// Cancel is on. A successful add or the 'brow' command unlocks the tabs and brings OK back.
void TImportFileWindow::PrepareNewRecord(const CStr255_AC& key) {
    SelectTab(3);
    TView* add = GetPanel(kAddPanel);
    ClearPanelData(add, false);
    SetFieldText(add, 1, key);
    // The key is already filled in, so typing starts in the second field.
    if (add != nullptr)
        if (TView* second = add->FindSubView(FieldID(2)))
            second->SetTarget();
    EnableOtherTabs(false);
    ShowWindowButton(kOKItem, false);
    ShowWindowButton(kCancelItem, true);
    UpdateAddButton(add);
}

// Poses the window so that the operator can find a customer; true when it ends with OK, and the
// current record is then copied to the predefined strings. What counts is the record at fCurrent
// at that moment, not the text in the find fields.
bool TImportFileWindow::PoseToFindCustomer() {
    if (fDataList == nullptr || fTabView == nullptr)
        return false;
    // The window may be gone when the modal loop returns; this reference tells, and no member or
    // button is touched before it is checked.
    CHandlerRef_AC<TWindow> self(this);
    HandleEventTab1(Code("find"));
    for (SInt16 tab : {1, 3, 4, 5})
        fTabView->EnableTab(tab, false, true);
    TView* find = GetPanel(kFindPanel);
    ClearPanelData(find, false);
    if (find != nullptr)
        if (TView* first = find->FindSubView(FieldID(1)))
            first->SetTarget();
    auto* ok = dynamic_cast<TButton*>(FindSubView(kOKItem));
    if (ok != nullptr)
        ok->SetTitle(CStr255_AC("Display"), true);
    ShowWindowButton(kCancelItem, true);
    Select();
    Show(true, true);
    const IDType answer = PoseModally();
    if (!self)
        return false;
    // Title, Cancel button and tabs are put back before the answer is looked at, so a cancelled
    // search leaves the window ready for ordinary use too.
    if (ok != nullptr)
        ok->SetTitle(CStr255_AC("OK"), true);
    ShowWindowButton(kCancelItem, false);
    EnableOtherTabs(true);
    Show(false, true);
    if (answer != kOKItem)
        return false;
    CopyCurrentToPredefinedStrings();
    return true;
}

// Poses the edit panel for the student's record or, without an exact one, the place the lookup
// gives. With 12 records a result of 13 becomes 12; an empty list gives 0 and the window is not
// posed.
void TImportFileWindow::PoseToEditCustomer(const CStr255_AC& student) {
    if (fDataList == nullptr || fTabView == nullptr)
        return;
    fDataList->SetSortField(1);
    fDataList->SortList();
    long number = fDataList->GetEqualItemNo(student, 1);
    if (number > fDataList->GetSize())
        number = fDataList->GetSize();
    if (number < 1)
        return;
    CHandlerRef_AC<TWindow> self(this);
    // Set before the 'edit' command, which loads the record at fCurrent and makes it the displayed
    // one that a save replaces.
    fCurrent = SInt16(number);
    HandleEventTab1(Code("edit"));
    fTabView->ForceRedraw();
    SetPanelData(SInt16(number), kEditPanel);
    Select();
    Show(true, true);
    PoseModally();
    if (self)
        Show(false, true);
}

// Events

void TImportFileWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType sourceID = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (source == fTabView && fTabView != nullptr) {
        // The tab is selected first so that the command then goes to the new panel, not to the one
        // being left.
        SelectTab(fTabView->GetCurrentTab());
        HandleWhichTab(GetCurrentPanelIDType(), kTabView);
    } else if (eventNumber == mButtonHit || eventNumber == mStaticTextHit) {
        HandleWhichTab(GetCurrentPanelIDType(), sourceID);
    } else if (eventNumber == mEditTextHit) {
        const IDType panel = GetCurrentPanelIDType();
        if (panel == kAddPanel || panel == kEditPanel)
            UpdateAddButton(GetCurrentPanel());
    }
    // The base class sees the event after the window's own handling, and AdjustView comes last to
    // pick up whatever either of them changed.
    TWindow::DoEvent(eventNumber, source, event);
    AdjustView();
}

// Return and Enter run 'find' on the find panel and 'addr' on the add panel, while Escape takes
// both back to browsing. These keys are used up here; on the browse panel they go on to the window
// as usual.
void TImportFileWindow::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char ch = event->GetCharacter();
    const IDType panel = GetCurrentPanelIDType();
    const bool enter = ch == chReturn || ch == chEnter;
    if ((enter || ch == chEscape) && panel != kBrowsePanel) {
        IDType command = Code("brow");
        if (enter && panel == kFindPanel)
            command = Code("find");
        else if (enter && panel == kAddPanel)
            command = Code("addr");
        HandleWhichTab(panel, command);
        // Keys do not pass through DoEvent, so the buttons and tabs have to be adjusted here.
        AdjustView();
        return;
    }
    TWindow::DoKeyEvent(event);
}

void TImportFileWindow::HandleWhichTab(IDType panel, IDType command) {
    if (HandleEventTabCommon(command))
        return;
    if (panel == kBrowsePanel)
        HandleEventTab1(command);
    else if (panel == kFindPanel)
        HandleEventTab2(command);
    else if (panel == kAddPanel)
        HandleEventTab3(command);
    else if (panel == kEditPanel)
        HandleEventTabEdit(command);
    else if (panel == kDatabasePanel)
        HandleEventTab4(command);
}

// Handles the commands that mean the same on several panels; true means the command is used up and
// no panel handler sees it.
bool TImportFileWindow::HandleEventTabCommon(IDType command) {
    const long size = fDataList != nullptr ? fDataList->GetSize() : 0;
    const IDType panel = GetCurrentPanelIDType();
    if (command == Code("next") || command == Code("prev")) {
        const bool next = command == Code("next");
        // At either end the command beeps and still counts as handled. An empty list has position
        // 0 of 0, so both directions end here.
        if ((next && fCurrent >= size) || (!next && fCurrent <= 1)) {
            SysBeep(1);
            return true;
        }
        SetPanelData(SInt16(fCurrent + (next ? 1 : -1)));
        return true;
    }
    if (command == Code("clos")) {
        ShowMenuBar();
        Dismiss(command);
        return true;
    }
    if (command == Code("brow") && (panel == kFindPanel || panel == kAddPanel || panel == kDatabasePanel)) {
        EnableOtherTabs(true);
        ShowWindowButton(kOKItem, true);
        SelectTab(1);
        SetPanelData(fCurrent);
        return true;
    }
    return false;
}

bool TImportFileWindow::HandleEventTab1(IDType command) {
    const UInt32 code = UInt32(command);
    // A click on one of the first five labels sorts by that column; the label codes must be
    // consecutive for the range test and the subtraction to hold.
    if (code >= UInt32(LabelID(1)) && code <= UInt32(LabelID(5))) {
        SortByColumn(SInt16(code - UInt32(LabelID(1)) + 1));
        return true;
    }
    if (command == Code("edit")) {
        // The tab must change first, since SetPanelData fills whichever panel is current. Setting
        // the flag afterwards keeps a later click on the edit tab from loading the record over
        // typed changes.
        SelectTab(4);
        SetPanelData(fCurrent);
        fEditPanelFilled = true;
        return true;
    }
    if (command == Code("sync")) {
        SynchronizeDatabaseWithInfoFiles();
        return true;
    }
    if (command == kTabView) {
        SetPanelData(fCurrent);
        return true;
    }
    if (command == Code("find")) {
        SelectTab(2);
        return true;
    }
    if (command == Code("copy")) {
        CopyCurrentToPredefinedStrings();
        return true;
    }
    if (command == Code("delr")) {
        if (fDataList != nullptr && fDataList->At(fCurrent) != nullptr && Alert(kDeleteAlert, nullptr) == 4) {
            RemovePanelData();
            // RemovePanelData has already moved the position, so this shows the record now
            // standing there, or a blank panel when the list is empty.
            SetPanelData(fCurrent);
        }
        return true;
    }
    if (command == Code("addr")) {
        SelectTab(3);
        ClearPanelData(GetPanel(kAddPanel), false);
        UpdateAddButton(GetPanel(kAddPanel));
        return true;
    }
    return false;
}

bool TImportFileWindow::HandleEventTab2(IDType command) {
    if (command == Code("find")) {
        // The search runs while the find panel is still current, because it reads the typed text
        // from there.
        const long found = FindRecord(kAllFields);
        if (found == 0)
            return true;
        SelectTab(1);
        const long size = fDataList != nullptr ? fDataList->GetSize() : 0;
        // A result past the end shows the last record: with 12 records, 13 becomes 12.
        SetPanelData(SInt16(found > size ? size : found));
        return true;
    }
    if (command == Code("clea")) {
        ClearPanelData(GetPanel(kFindPanel), false);
        return true;
    }
    return false;
}

bool TImportFileWindow::HandleEventTab3(IDType command) {
    TView* panel = GetPanel(kAddPanel);
    if (command == Code("addr")) {
        TView* add = panel != nullptr ? panel->FindSubView(Code("addr")) : nullptr;
        // The Return key gets here even when the button is disabled, so its state is checked again
        // and an empty record is refused with a beep.
        if (add != nullptr && !add->IsViewEnabled())
            SysBeep(1);
        else
            AddPanelData();
    } else if (command == Code("clea")) {
        ClearPanelData(panel, false);
    } else {
        return false;
    }
    // Asks for the current panel anew, since a successful add has moved on to the browse panel.
    UpdateAddButton(GetCurrentPanel());
    return true;
}

bool TImportFileWindow::HandleEventTabEdit(IDType command) {
    if (command == Code("save")) {
        ReplacePanelData();
        return true;
    }
    if (command == kTabView) {
        // The record is loaded only on entering the panel; clicking the tab again keeps what has
        // been typed.
        if (!fEditPanelFilled)
            SetPanelData(fCurrent);
        fEditPanelFilled = true;
        return true;
    }
    return false;
}

// Hiding a shown window ends its use: the tabs and OK are put back for the next time, and the data
// is exported unless a preview window is open. Hiding one that is already hidden skips this.
void TImportFileWindow::Show(bool show, bool redraw) {
    if (!show && IsShown()) {
        EnableOtherTabs(true);
        ShowWindowButton(kOKItem, true);
        if (!IsPreviewWindowOpen())
            ExportData(false);
    }
    TWindow::Show(show, redraw);
}

MA_DEFINE_CLASS(TImportFileWindow)

void RegisterClass_TDatabaseTabbedView();
void RegisterClass_TLabelListView();
void RegisterClass_TImportListView();

void RegisterClass_TConfirmDbWindow();

// Has to run before the window is first made, because the view template creates its views by their
// registered classes.
void RegisterCustomerDatabaseClasses() {
    RegisterClass_TImportFileWindow();
    RegisterClass_TConfirmDbWindow();
    RegisterClass_TDatabaseTabbedView();
    RegisterClass_TLabelListView();
    RegisterClass_TImportListView();
}
