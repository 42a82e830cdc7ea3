// The customer database window ('ipwd', view 1286): the loaded school database one record at a time in a tab view
// of five panels — browse, find, add, edit (all four from view 1715) and the database panel (view 1717), where the
// school database is chosen, a text file is imported and merged, the database is exported and the labels are saved
// or loaded. The look-ups find the window by its identifier and search its record list; the preview window drives
// it for finding and editing customers. The window is made once and kept, hidden between uses.
#pragma once

#include "platform/macapp/TGridView.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TWindow.h"
#include "station/orders/DatabaseRecords.h"
#include "station/orders/TImporter.h"

#include <memory>
#include <vector>

class TStaticText;

enum : SInt16 {
    kImportFileWindowView = 1286,
    kRecordPanelView = 1715,
    kDatabasePanelView = 1717,
};
constexpr IDType kImportFileWindowID = FOUR_CHAR_CODE("ipwd");
constexpr IDType kBrowsePanel = FOUR_CHAR_CODE("pan1");
constexpr IDType kFindPanel = FOUR_CHAR_CODE("pan2");
constexpr IDType kAddPanel = FOUR_CHAR_CODE("pan3");
constexpr IDType kEditPanel = FOUR_CHAR_CODE("pan4");
constexpr IDType kDatabasePanel = FOUR_CHAR_CODE("pan5");

// Label n and field n of a record panel: 'tt00' and 'st00' with n - 1 added.
constexpr IDType LabelID(SInt16 n) {
    return IDType(UInt32(FOUR_CHAR_CODE("tt00")) + UInt32(n - 1));
}
constexpr IDType FieldID(SInt16 n) {
    return IDType(UInt32(FOUR_CHAR_CODE("st00")) + UInt32(n - 1));
}

// True when the value is empty or holds no ASCII letter or digit.
bool CheckForNonAlpaNumString(const CStr255_AC& value);

class TDatabaseTabbedView : public TSmallTabbedView {
public:
    TDatabaseTabbedView* Clone() const override { return new TDatabaseTabbedView(*this); }
};

// The labels of the import fields, with a check mark for the fields imported (the flags and the order have no
// effect on the import: fields are always taken in file order).
class TLabelListView : public TTextGridView {
public:
    TLabelListView();
    TLabelListView* Clone() const override { return new TLabelListView(*this); }
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // One row per predefined label 1 to 20, imported, in order.
    void InitializeLabelView();
    // The twenty labels, and for fields 21 to n an empty row that is not imported.
    void SetNumberOfImportFields(SInt16 n);
    // The import order of each row, 0 for a row not imported.
    std::vector<long> GetImportOrder() const;
    // Replaces label n (1 to 20) and redraws its row.
    void SetLabel(SInt16 n, const CStr255_AC& label);
    CStr255_AC GetLabel(SInt16 n) const;
    SInt16 CountLabels() const { return SInt16(fLabels.size()); }

private:
    std::vector<CStr255_AC> fLabels;
    std::vector<long> fImportOrder;
    std::vector<bool> fImportFlags;
};

// The values of the previewed record of the import file, one field per row.
class TImportListView : public TTextGridView {
public:
    TImportListView();
    TImportListView* Clone() const override { return new TImportListView(*this); }
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    void DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) override {}

    // Reads the first ten records of the importer's file when none are held; direction 0 steps to the next
    // record, 1 to the previous one (a beep at either end); then shows the record's fields.
    void SetImporter(TImporter* importer, SInt16 direction);
    void CloseImportFile();
    SInt16 GetFieldCount() const { return fFieldCount; }
    long GetPreviewIndex() const { return fIndex; }
    bool HasPreview() const { return fPreview != nullptr; }

private:
    std::vector<CStr255_AC> fValues;
    std::shared_ptr<TDataList> fPreview; // shared so that a copy of the view shows the same records
    long fIndex = 0;
    SInt16 fFieldCount = 0;
};

class TImportFileWindow : public TWindow {
public:
    TImportFileWindow();
    TImportFileWindow(const TImportFileWindow& other);
    ~TImportFileWindow() override;
    TImportFileWindow* Clone() const override { return new TImportFileWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    // Hiding enables the tabs again, shows 'ok  ' and saves the database unless the preview window is open.
    void Show(bool show, bool redraw) override;

    // The database
    TDataList* GetDataList() const { return fDataList.get(); }
    TImporter& GetImporter() { return fImporter; }
    const CStr255_AC& GetDatabaseName() const { return fDatabaseName; }
    SInt16 GetCurrentRecordNumber() const { return fCurrent; }
    bool IsChanged() const { return fChanged; }
    TDatabaseTabbedView* GetTabView() const { return fTabView; }

    // Record display
    void SetPanelData(SInt16 n);
    void SetPanelData(SInt16 n, IDType panel);
    void ClearPanelData(TView* panel, bool withLabels);
    std::unique_ptr<TRecordObject> GetPanelData() const;
    // The record keeps Mac OS Roman only: the letters of the panel's fields it could not keep are named.
    void SayLettersNotKeptInPanel() const;
    TView* GetCurrentPanel() const;
    IDType GetCurrentPanelIDType() const;
    TView* GetPanel(IDType panel) const;
    void SetPanelControls(SInt16 n);
    void AdjustView();
    // Switches to tab 1..5, the panel's default set as a tab click does.
    void SelectTab(SInt16 tab);

    // Record editing: 0, or -1 when nothing changed.
    OSErr AddPanelData();
    OSErr ReplacePanelData();
    void RemovePanelData();
    IDType FindSearchData(TView* panel) const;
    long FindRecord(IDType field);

    // Commands
    void HandleWhichTab(IDType panel, IDType command);
    bool HandleEventTabCommon(IDType command);
    bool HandleEventTab1(IDType command);
    bool HandleEventTab2(IDType command);
    bool HandleEventTab3(IDType command);
    bool HandleEventTabEdit(IDType command);
    bool HandleEventTab4(IDType command);

    // The files of the database
    void LoadData();
    void MergeData();
    void MyNewSpecify(const CStr255_AC& name);
    void OpenDatabaseForThisSittingFolder();
    // False only when a write failed (reported; the old file is kept).
    bool ExportData(bool withDialog);
    void Backup();
    void SynchronizeDatabaseWithInfoFiles();
    void ChooseSchoolDatabase();
    // Reopens the database of the stored alias (when the preview window is not open at creation).
    void ReopenLastDatabase();
    // The record list the window searches; a list given here replaces the one held (tests and the loaders).
    void SetDataList(std::unique_ptr<TDataList> list);
    void SetDatabaseName(const CStr255_AC& name);
    // The add panel prepared for a new customer of that key (the look-up's 'adnw').
    void PrepareNewRecord(const CStr255_AC& key);
    // The preview window's customer commands, posed modally. Finding: the find panel alone, with 'ok  ' shown as
    // "Display"; true when ended with 'ok  ', the found record then copied into the predefined strings. Editing:
    // the edit panel with the record of the student (the first key not below it, sorted by key).
    bool PoseToFindCustomer();
    void PoseToEditCustomer(const CStr255_AC& student);
    // Copies fields 1 to 20 of the current record into the predefined strings (saved).
    void CopyCurrentToPredefinedStrings();
    TLabelListView* GetLabelList() const;
    TImportListView* GetImportList() const;

private:
    void InstallPanels();
    void ShowDatabaseName();
    void ShowImportControls(bool shown);
    void EnableImportStepping(bool enable);
    void SetDefaultButtons(IDType panel);
    void SetFieldText(TView* panel, SInt16 n, const CStr255_AC& text);
    CStr255_AC GetFieldText(TView* panel, SInt16 n) const;
    void UpdateAddButton(TView* panel);
    void SortByColumn(SInt16 field);
    void ColourSortLabels(SInt16 field);
    void EnableOtherTabs(bool enable);
    void ShowWindowButton(IDType id, bool shown);

    std::unique_ptr<TDataList> fDataList;
    SInt16 fCurrent = 0;
    TImporter fImporter;
    bool fChanged = false;
    const TRecordObject* fDisplayed = nullptr;
    bool fEditPanelFilled = false;
    TDatabaseTabbedView* fTabView = nullptr;
    CStr255_AC fDatabaseName;
};

// The window, made once from view 1286 and kept (found while hidden too); null without a view server.
TImportFileWindow* FindImportFileWindow();
TImportFileWindow* FindOrCreateImportFileWindow();
// Registers the window and list view classes with the class registry.
void RegisterCustomerDatabaseClasses();

// The label template file: 20 labels of 256 bytes.
void saveLabelsAsTemplate(TWindow* window, bool withDialog);
void loadLabelsFromTemplate(TWindow* window, bool withDialog);
