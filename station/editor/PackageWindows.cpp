/*
 * Shows the print packages in lists, edits one at a time and stores it back. The item grid, the
 * quantity box and the editor work on one shared copy, gPrintPackage: choosing a package in the
 * chooser list or opening the editor fills it, the grid draws its cells straight from it, and
 * adding, removing or changing an item alters it in memory. Nothing is stored until the editor
 * closes with its save flag set; WritePackage then collects the fields and hands the whole record
 * over. The editor therefore needs a fixed order of calls: SetPackageNumber, PoseModally, SetSave,
 * and Close last. List rows carry no data of their own: row n stands for package n.
 */
#include "station/editor/PackageWindows.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/CanvasSlotPopup.h"
#include "station/editor/FittedText.h"
#include "widgets/TFloatText.h"

#include <algorithm>
#include <cstring>
#include <string>

MA_DEFINE_CLASS(TPackageListView)
MA_DEFINE_CLASS(TPackageItemGridView)
MA_DEFINE_CLASS(TPackageEditWindow)
MA_DEFINE_CLASS(TPackageWindow)

tPrintPackage gPrintPackage;

namespace {

// The same list class serves the chooser and the package window. This identifier marks the
// chooser's list, which selects its first row at opening and shows each chosen package in the
// grid.
constexpr IDType kChooserList = FOUR_CHAR_CODE("pcsl");
constexpr IDType kItemGrid = FOUR_CHAR_CODE("pack");
constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kCanvasPopup = FOUR_CHAR_CODE("size");
constexpr IDType kNameField = FOUR_CHAR_CODE("name");
constexpr IDType kProductCodeField = FOUR_CHAR_CODE("upcc");
constexpr IDType kPriceField = FOUR_CHAR_CODE("pric");
constexpr IDType kMediaBox = FOUR_CHAR_CODE("cdpc");
constexpr IDType kMediaGroup = FOUR_CHAR_CODE("cdvw");
constexpr IDType kMinimumField = FOUR_CHAR_CODE("min ");
constexpr IDType kMaximumField = FOUR_CHAR_CODE("max ");
constexpr IDType kAddButton = FOUR_CHAR_CODE("addi");
constexpr IDType kRemoveButton = FOUR_CHAR_CODE("deli");
constexpr IDType kListScroller = FOUR_CHAR_CODE("scrl");
constexpr IDType kEditButton = FOUR_CHAR_CODE("edpc");
constexpr IDType kDeleteButton = FOUR_CHAR_CODE("dlpc");
constexpr IDType kQuantityField = FOUR_CHAR_CODE("numb");
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
// A window whose item grid only shows.
constexpr IDType kShowOnlyWindow = FOUR_CHAR_CODE("sswd");
// The event a list's scroller sends when the list's selection was cleared.
constexpr EventNumber kSelectionClearedEvent = 102;
constexpr SInt16 kItemRowHeight = 16;
// Printer kind, canvas name and quantity, in the order of cases 1 to 3 of GetText.
constexpr SInt16 kItemColumnWidths[] = {92, 129, 20};
// The application's commands that read the packages from a file and write them into one.
constexpr CommandNumber kWritePackagesFileCommand = 1216;
constexpr CommandNumber kReadPackagesFileCommand = 1217;
// The product code field holds a length byte and the characters in 15 bytes together.
constexpr size_t kLongestProductCode = 14;
constexpr const char* kMediaBoxTitle = "Flash Card (All)";
constexpr const char* kPackageFullText = "A package holds at most 10 items.";
constexpr const char* kNoTemplateText = "This canvas does not have a valid template file associated with it\xC9";

// Null when the parent is null, when no sub-view has the identifier, and when the sub-view is of
// another class, so callers make one test for all three.
template <class T> T* Find(TView* view, IDType id) {
    return view != nullptr ? dynamic_cast<T*>(view->FindSubView(id)) : nullptr;
}

// A source that is not a view gives kNoIdentifier, which sends the event to the default case of
// the switches below.
IDType SourceID(TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : kNoIdentifier;
}

CStr255_AC PackageNameText(SInt16 number) {
    return CStr255_AC("Package " + std::to_string(number));
}

// Writes the length byte and at most `longest` characters, so the field must have room for longest
// + 1 bytes. With a longest of 14, a text of 20 characters stores the length 14 and its first 14
// characters. Bytes after the text keep what they held.
void SetPascalText(unsigned char* field, const CStr255_AC& text, size_t longest) {
    const size_t length = std::min<size_t>(text.Length(), longest);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.Ptr() + 1, length);
}

// The printer kind the item of the printer pop-up names; 0 without the pop-up.
tPrinterType KindOfPrinterItem(TPopup* printers, SInt16 item) {
    // Pop-up items count from 1, so a current item of 0 gives kind 0, as a number past the end
    // does.
    if (printers == nullptr || item < 1 || item > printers->CountItems())
        return 0;
    // The kind is found from the item's text, not from its position, so the order of the menu need
    // not follow the numbers of the kinds.
    CStr255_AC name;
    printers->GetItemText(item, name);
    return GetPrinterTypeFromMenu(name.Ptr());
}

// The canvas of an item, when its kind has canvases and its slot lies in 1..40.
bool CanvasOfItem(const tPackageItem& item, tNewCanvasSizesVersion14& canvas) {
    // On false the canvas is left untouched; callers hand in a zeroed one and may then read an
    // empty name from it. The slot and the kind are tested before the master list is asked.
    if (item.slot < 1 || item.slot > kCanvasesPerPrinter || item.kind == 0 || getThePrinterCanvas(item.kind) == nullptr)
        return false;
    getCanvasFromMasterList(item.kind, item.slot, &canvas);
    return true;
}

// Dims and disables together, so that IsDimmed can be asked elsewhere as the one sign of whether a
// button is in use.
void SetDimmed(TView* view, bool dimmed) {
    if (view == nullptr)
        return;
    view->DimState(dimmed, true);
    view->ViewEnable(!dimmed, true);
}

} // namespace

// TPackageListView

void TPackageListView::DoPostCreate(TDocument* itsDocument) {
    TTextListView::DoPostCreate(itsDocument);
    Reload();
    // The chooser opens with a package already chosen; through SelectItem this also fills the grid
    // beside the list.
    if (GetIdentifier() == kChooserList && GetNumberOfItems() > 0)
        SelectItem(1, false, true, true);
}

// Makes as many rows as there are packages; the names are fetched by GetItemText when a row needs
// its text. The package file is settled before the packages are counted, and without one the list
// stays empty.
void TPackageListView::Reload() {
    DelAllItems();
    if (SpecifyPackageFile() && GetNumberOfPackages() > 0)
        InsItemLast(GetNumberOfPackages());
    ForceRedraw();
}

void TPackageListView::GetItemText(long item, CStr255_AC& text) {
    Str255 name;
    GetPackageName(SInt16(item), name);
    text = CStr255_AC(ConstStr255Param(name));
}

// Replaces the shared gPrintPackage as a side effect, since the grid loads the package into it.
// Does nothing in a window without the grid.
void TPackageListView::ShowInGrid(SInt16 item) {
    if (auto* grid = Find<TPackageItemGridView>(GetWindow(), kItemGrid))
        grid->SetPackageNumber(item);
}

// Mouse-free selections (the arrow keys, the first row at opening, the package preset by
// ChoosePackageFromList) pass through here, which keeps the grid in step with the list. A call
// that deselects leaves the grid as it is.
void TPackageListView::SelectItem(SInt16 item, bool extend, bool highlight, bool select) {
    TTextListView::SelectItem(item, extend, highlight, select);
    if (GetIdentifier() == kChooserList && select)
        ShowInGrid(item);
}

void TPackageListView::DoKeyEvent(TToolboxEvent* event) {
    // A null event gives key 0, which is no arrow key and so goes to the inherited method.
    const unsigned char key = event != nullptr ? event->GetCharacter() : 0;
    if (key != chUp && key != chDown) {
        TTextListView::DoKeyEvent(event);
        return;
    }
    const SInt16 selected = FirstSelectedItem();
    // With five packages, Up on row 1 and Down on row 5 change nothing. With no selection the row
    // is 0: Up does nothing, and Down picks row 1 unless the list is empty, where 0 equals the
    // number of items.
    if (key == chUp && selected >= 2)
        SelectItem(SInt16(selected - 1), false, true, true);
    else if (key == chDown && selected != GetNumberOfItems())
        SelectItem(SInt16(selected + 1), false, true, true);
    ScrollSelectionIntoView(true);
    ForceRedraw();
}

void TPackageListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // Handling the click, and the modal editor further down, can end with this view gone. The
    // reference tells, and is tested before members are used again.
    CHandlerRef_AC<TPackageListView> self(this);
    TTextListView::DoMouseCommand(theMouse, event, hysteresis);
    if (!self || GetIdentifier() == kChooserList)
        return;
    auto* window = dynamic_cast<TPackageWindow*>(GetWindow());
    if (window == nullptr)
        return;
    // A double click counts when a row is selected; one on the empty part of the list, with
    // nothing selected, opens no editor.
    if (event != nullptr && event->GetClickCount() > 1 && FirstSelectedItem() != 0) {
        window->OpenEditPackageWindow();
        if (!self)
            return;
    }
    // The Edit button's state stands for both buttons, because EnableEditButtons switches them as
    // a pair.
    TView* edit = window->FindSubView(kEditButton);
    if (edit != nullptr && edit->IsDimmed() && FirstSelectedItem() != 0) {
        SetDimmed(edit, false);
        SetDimmed(window->FindSubView(kDeleteButton), false);
    }
}

// TPackageItemGridView

void TPackageItemGridView::DoPostCreate(TDocument* itsDocument) {
    TTextGridView::DoPostCreate(itsDocument);
    // Whatever rows and columns the template brought are dropped, so that column numbers 1 to 3
    // match the cases of GetText. Rows come later, with a package.
    DelColFirst(GetNumberOfColumns());
    DelRowFirst(GetNumberOfRows());
    for (SInt16 width : kItemColumnWidths)
        InsColLast(1, width);
}

void TPackageItemGridView::SetPackageNumber(SInt16 number) {
    tPrintPackage package;
    GetPackage(number, package);
    gPrintPackage = package;
    // The stored count is held to the size of the item array, so the grid never gets a row here
    // without an item behind it. The rows are then adjusted by the difference: 3 rows and a
    // package of 7 items add 4.
    const SInt16 wanted = std::clamp<SInt16>(gPrintPackage.itemCount, 0, kMaxPackageItems);
    if (GetNumberOfRows() < wanted)
        InsRowLast(SInt16(wanted - GetNumberOfRows()), kItemRowHeight);
    else if (GetNumberOfRows() > wanted)
        DelRowLast(SInt16(GetNumberOfRows() - wanted));
    ForceRedraw();
}

void TPackageItemGridView::GetText(const GridCell& cell, CStr255_AC& text) {
    // Starting empty makes a row out of range, an unknown column and an item without a valid
    // canvas all draw as blank cells.
    text = CStr255_AC();
    if (cell.v < 1 || cell.v > kMaxPackageItems)
        return;
    const tPackageItem& item = gPrintPackage.items[cell.v - 1];
    // Four less than the column, so that the text keeps clear of its edge: the 92 wide printer
    // column fits its text to 88.
    const SInt16 width = SInt16(GetColWidth(cell.h) - 4);
    switch (cell.h) {
    case 1: {
        Str255 name;
        GetStringFromPrinterType(item.kind, name);
        text = FittedToWidth(CStr255_AC(ConstStr255Param(name)), width);
        break;
    }
    case 2: {
        tNewCanvasSizesVersion14 canvas{};
        if (CanvasOfItem(item, canvas))
            text = FittedToWidth(CStr255_AC(ConstStr255Param(canvas.name)), width);
        break;
    }
    case 3:
        text = CStr255_AC(std::to_string(item.quantity));
        break;
    default:
        break;
    }
}

// Sets the editor's two pop-ups to what an item holds, as if the operator had chosen them. The
// printer must come first, since the canvas pop-up's contents depend on it.
void TPackageItemGridView::ShowItemInPopups(SInt16 row) {
    TWindow* window = GetWindow();
    auto* printers = Find<TPopup>(window, kPrinterPopup);
    if (printers == nullptr || row < 1 || row > kMaxPackageItems)
        return;
    const tPackageItem& item = gPrintPackage.items[row - 1];
    Str255 name;
    GetStringFromPrinterType(item.kind, name);
    const SInt16 printerItem = FindStringInResourceMenu(name, kPrinterMenuID);
    // A printer kind missing from the menu leaves both pop-ups as they were.
    if (printerItem < 1)
        return;
    printers->SetCurrentItem(printerItem, true);
    // The editor rebuilds its canvas pop-up for the printer as after a choice.
    TView* layout = window->FindSubView(FOUR_CHAR_CODE("layo"));
    (layout != nullptr ? static_cast<TView*>(layout) : window)->HandleEvent(mPopupHit, printers, nullptr);
    // This has to follow the event above: the editor answers it by rebuilding the canvas pop-up
    // and setting it to item 1, which would undo the choice. Item number and slot are the same, as
    // AddItemToPackage also assumes.
    if (auto* canvases = Find<TPopup>(window, kCanvasPopup))
        canvases->SetCurrentItem(item.slot, true);
}

void TPackageItemGridView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    TWindow* window = GetWindow();
    // In the show-only window, or while the grid is disabled, a click neither selects nor opens
    // the quantity box.
    if (window == nullptr || window->GetIdentifier() == kShowOnlyWindow || !IsEnabledInTree())
        return;
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell))
        return;
    // The selection is posted as a command, not made here, so the pop-ups below are set from the
    // clicked cell and not from the selected one.
    if (CanSelectCell(cell) && !IsCellSelected(cell) && gApplication != nullptr)
        gApplication->PostCommand(new TRowSelectCommand(this, theMouse, event != nullptr && event->IsShiftKeyPressed(),
                                                        event != nullptr && event->IsCommandKeyPressed()));
    if (TView* remove = window->FindSubView(kRemoveButton); remove != nullptr && remove->IsDimmed())
        SetDimmed(remove, false);
    ShowItemInPopups(cell.v);
    if (event != nullptr && event->GetClickCount() > 1)
        EditQuantity();
}

// Asks for the quantity of the last selected row. The answer changes the shared package in memory;
// it reaches the stored package when the editor is closed with OK. False when the box was
// cancelled or could not be shown.
bool TPackageItemGridView::EditQuantity() {
    const SInt16 row = LastSelectedCell().v;
    if (row < 1 || row > kMaxPackageItems || gViewServer == nullptr)
        return false;
    TWindow* window = gViewServer->NewTemplateWindow(kPackageItemQuantityView, nullptr);
    if (window == nullptr)
        return false;
    auto* field = Find<TNumberText>(window, kQuantityField);
    if (field != nullptr)
        field->SetValue(gPrintPackage.items[row - 1].quantity, false);
    const bool entered = window->PoseModally() == kOK && field != nullptr;
    if (entered) {
        // The field is read before Close, because the window is set to be freed on closing and
        // takes the field with it.
        gPrintPackage.items[row - 1].quantity = SInt16(field->GetValue());
        ForceRedraw();
    }
    window->SetFreeOnClosing(true);
    window->Close();
    return entered;
}

// TPackageEditWindow

void TPackageEditWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (auto* price = Find<TFloatText>(this, kPriceField)) {
        price->SetFormat(CStr255_AC("###0.00"), false);
        price->SetMin(0, false);
        price->SetMax(999.99, false);
    }
    // A printer kind of 0 or above 46 is replaced by kind 1 in the setting itself, not just in
    // this window.
    if (getMyPrinterType() == 0 || getMyPrinterType() > 46)
        setMyPrinterType(1);
    // Stays at the first item when the setting's printer is not in the pop-up.
    SInt16 printerItem = 1;
    if (auto* printers = Find<TPopup>(this, kPrinterPopup)) {
        Str255 name;
        GetStringFromPrinterType(getMyPrinterType(), name);
        const CStr255_AC wanted{ConstStr255Param(name)};
        for (SInt16 item = 1; item <= printers->CountItems(); ++item) {
            CStr255_AC text;
            printers->GetItemText(item, text);
            if (text == wanted) {
                printerItem = item;
                break;
            }
        }
        printers->SetCurrentItem(printerItem, false);
    }
    // Choosing the pop-up's item in code does not rebuild the canvases, so the menu is set up by
    // hand.
    SetupCanvasMenu(printerItem);
    if (TView* group = FindSubView(kMediaGroup))
        group->Show(false, false);
    SetDimmed(FindSubView(kRemoveButton), true);
    if (auto* media = Find<TCheckBox>(this, kMediaBox)) {
        media->Show(false, false);
        media->Show(true, false);
        media->SetTitle(CStr255_AC(kMediaBoxTitle), false);
    }
}

// An item that names no printer kind leaves the canvas pop-up with its former contents.
void TPackageEditWindow::SetupCanvasMenu(SInt16 printerItem) {
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    if (printers == nullptr || Find<TPopup>(this, kCanvasPopup) == nullptr)
        return;
    const tPrinterType kind = KindOfPrinterItem(printers, printerItem);
    if (kind != 0)
        SetupCanvasSlotPopup(this, kCanvasPopup, kind);
}

void TPackageEditWindow::SetPackageNumber(SInt16 number, bool newPackage) {
    // Kept for WritePackage, which stores under this number and passes on whether the package is
    // new.
    fPackageNumber = number;
    fNewPackage = newPackage;
    auto* nameField = Find<TEditText>(this, kNameField);
    if (newPackage) {
        // A new package starts empty: nothing of a package shown or edited before (a cancelled edit's items and
        // quantities among them) goes into it.
        std::memset(static_cast<void*>(&gPrintPackage), 0, sizeof gPrintPackage);
        // The name is proposed from the number: with four packages stored, the new one starts as
        // "Package 5".
        if (nameField != nullptr)
            nameField->SetText(PackageNameText(number), true);
        return;
    }
    GetPackage(number, gPrintPackage);
    if (nameField != nullptr)
        nameField->SetText(CStr255_AC(ConstStr255Param(gPrintPackage.name)), true);
    if (auto* code = Find<TEditText>(this, kProductCodeField)) {
        // The stored length byte is limited to 14 before the characters are read, so a byte of 200
        // cannot lead past the field.
        const size_t length = std::min<size_t>(gPrintPackage.upc[0], kLongestProductCode);
        code->SetText(CStr255_AC(std::string(reinterpret_cast<const char*>(gPrintPackage.upc + 1), length)), true);
    }
    if (auto* price = Find<TFloatText>(this, kPriceField))
        price->SetValue(gPrintPackage.price, true);
    if (auto* grid = Find<TPackageItemGridView>(this, kItemGrid)) {
        grid->DelRowFirst(grid->GetNumberOfRows());
        if (gPrintPackage.itemCount > 0)
            grid->InsRowLast(gPrintPackage.itemCount, kItemRowHeight);
        grid->ForceRedraw();
    }
    if (auto* media = Find<TCheckBox>(this, kMediaBox))
        media->SetState(gPrintPackage.mediaPackage != 0, true);
    // A media package gets usable limits where none were stored: a minimum of 0 becomes 1 and a
    // maximum of 0 becomes 5, while a stored maximum of 3 stays. It happens before the fields are
    // filled, because WritePackage reads the limits back from them.
    if (gPrintPackage.mediaPackage != 0) {
        if (gPrintPackage.mediaMinimum == 0)
            gPrintPackage.mediaMinimum = 1;
        if (gPrintPackage.mediaMaximum == 0)
            gPrintPackage.mediaMaximum = 5;
    }
    if (auto* minimum = Find<TNumberText>(this, kMinimumField))
        minimum->SetValue(gPrintPackage.mediaMinimum, true);
    if (auto* maximum = Find<TNumberText>(this, kMaximumField))
        maximum->SetValue(gPrintPackage.mediaMaximum, true);
}

void TPackageEditWindow::AddItemToPackage() {
    auto* grid = Find<TPackageItemGridView>(this, kItemGrid);
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    auto* canvases = Find<TPopup>(this, kCanvasPopup);
    if (grid == nullptr || printers == nullptr || canvases == nullptr)
        return;
    // While the editor is open the number of grid rows is the true item count;
    // gPrintPackage.itemCount follows in WritePackage. With 3 rows the new item goes into items[3]
    // and appears as row 4.
    const SInt16 rows = grid->GetNumberOfRows();
    if (rows >= kMaxPackageItems) {
        DisplayNormalMessage(kPackageFullText);
        return;
    }
    tPackageItem item{};
    item.kind = KindOfPrinterItem(printers, printers->GetCurrentItem());
    // No current item (0) becomes slot 1, and a number above the last slot becomes the last.
    item.slot = std::clamp<SInt16>(canvases->GetCurrentItem(), 1, kCanvasesPerPrinter);
    item.quantity = 1;
    tNewCanvasSizesVersion14 canvas{};
    FSSpec templateFile{};
    if (CanvasOfItem(item, canvas))
        templateFile = canvas.templateFile;
    // An item without a valid canvas ends here too, since its template specification is still
    // zeroed. The empty name is tested first, so the file check is not asked about it.
    if (templateFile.name[0] == 0 || !IsExistingTemplateFile(templateFile)) {
        DisplayNormalMessage(kNoTemplateText);
        return;
    }
    // The item is in place before its row exists, because the grid reads the array as soon as it
    // draws the row.
    gPrintPackage.items[rows] = item;
    grid->InsRowLast(1, kItemRowHeight);
    grid->ForceRedraw();
}

// Removing row 2 of 4 moves items 3 and 4 to places 2 and 3. Place 4 keeps a stale copy, which
// does no harm because the row count, stored later as the item count, is then 3.
void TPackageEditWindow::RemoveItemFromPackage(SInt16 row) {
    auto* grid = Find<TPackageItemGridView>(this, kItemGrid);
    if (grid == nullptr || row < 1 || row > grid->GetNumberOfRows())
        return;
    grid->DeselectAll(true);
    grid->DelRowAt(row, 1);
    // The items after it move one place down; the tenth keeps what it held.
    for (SInt16 i = row; i < kMaxPackageItems; ++i)
        gPrintPackage.items[i - 1] = gPrintPackage.items[i];
    grid->ForceRedraw();
    // Nothing is selected any more, so Remove waits for the next click on a row.
    SetDimmed(FindSubView(kRemoveButton), true);
}

// Collects the fields into the shared package and stores it. A field the window lacks leaves its
// value as loaded, and everything must be collected before writePackage takes the record.
void TPackageEditWindow::WritePackage() {
    if (auto* nameField = Find<TEditText>(this, kNameField))
        SetPascalText(gPrintPackage.name, nameField->GetText(), 31);
    if (auto* price = Find<TFloatText>(this, kPriceField)) {
        double value = 0;
        price->GetValue(value);
        gPrintPackage.price = Float32(value);
    }
    // Here the rows added and removed during the edit become the package's item count.
    if (auto* grid = Find<TPackageItemGridView>(this, kItemGrid))
        gPrintPackage.itemCount = grid->GetNumberOfRows();
    if (auto* minimum = Find<TNumberText>(this, kMinimumField))
        gPrintPackage.mediaMinimum = SInt16(minimum->GetValue());
    if (auto* maximum = Find<TNumberText>(this, kMaximumField))
        gPrintPackage.mediaMaximum = SInt16(maximum->GetValue());
    if (auto* media = Find<TCheckBox>(this, kMediaBox))
        gPrintPackage.mediaPackage = media->IsOn() ? 1 : 0;
    // Codes of up to 14 characters are kept whole; a longer one keeps its first 14, so that the length byte never
    // claims more than the field holds.
    if (auto* code = Find<TEditText>(this, kProductCodeField))
        SetPascalText(gPrintPackage.upc, code->GetText(), kLongestProductCode);
    writePackage(gPrintPackage, fPackageNumber, fNewPackage);
}

// The package is written before the inherited Close, while the fields can still be read. Whoever
// closes the window must have called SetSave first.
void TPackageEditWindow::Close() {
    if (fSave)
        WritePackage();
    TWindow::Close();
}

void TPackageEditWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event passed to the inherited method may close the window, so the reference is tested
    // before the redraw at the end.
    CHandlerRef_AC<TPackageEditWindow> self(this);
    auto* grid = Find<TPackageItemGridView>(this, kItemGrid);
    switch (SourceID(source)) {
    case kPrinterPopup:
        if (auto* printers = Find<TPopup>(this, kPrinterPopup)) {
            SetupCanvasMenu(printers->GetCurrentItem());
            // The old slot belonged to the other printer's canvases, so the choice starts again at
            // the first one.
            if (auto* canvases = Find<TPopup>(this, kCanvasPopup))
                canvases->SetCurrentItem(1, true);
        }
        TWindow::DoEvent(eventNumber, source, event);
        break;
    case kMediaBox: {
        const bool on = Find<TCheckBox>(this, kMediaBox) != nullptr && Find<TCheckBox>(this, kMediaBox)->IsOn();
        // A field being typed in gives up the keyboard before its group is hidden; otherwise keys
        // would go on to a field no one sees.
        if (!on)
            for (IDType id : {kMinimumField, kMaximumField})
                if (TView* field = FindSubView(id); field != nullptr && field->IsTarget())
                    field->ResignTarget();
        if (TView* group = FindSubView(kMediaGroup))
            group->Show(on, true);
        break;
    }
    case kAddButton:
        AddItemToPackage();
        break;
    case kRemoveButton:
        if (grid != nullptr && grid->GetNumberOfRows() > 0 && grid->AnyCellSelected())
            RemoveItemFromPackage(grid->LastSelectedCell().v);
        break;
    case kListScroller:
        if (eventNumber == kSelectionClearedEvent)
            SetDimmed(FindSubView(kRemoveButton), true);
        break;
    default:
        TWindow::DoEvent(eventNumber, source, event);
        break;
    }
    // When this window is gone the source may be gone with it, so the box is touched only while
    // the window lives.
    if (self && eventNumber == mCheckBoxHit)
        if (auto* view = dynamic_cast<TView*>(source))
            view->ForceRedraw();
}

// TPackageWindow

TPackageWindow::~TPackageWindow() {
    // Deleting packages or reading another file can leave the current package beyond the end: with
    // 5 as the current one and 3 left, it goes back to 1.
    tPreviewPrefStruct* preview = getMyPreviewPrefs();
    if (preview != nullptr && preview->currentPackage > GetNumberOfPackages())
        preview->currentPackage = 1;
}

void TPackageWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    EnableEditButtons(false);
}

// This identifier differs from the chooser's, so selecting a row here does not load the package
// into the grid.
TPackageListView* TPackageWindow::List() {
    return Find<TPackageListView>(this, FOUR_CHAR_CODE("pckl"));
}

void TPackageWindow::EnableEditButtons(bool enable) {
    SetDimmed(FindSubView(kEditButton), !enable);
    SetDimmed(FindSubView(kDeleteButton), !enable);
}

void TPackageWindow::OpenNewPackageWindow() {
    if (gViewServer == nullptr)
        return;
    auto* editor = dynamic_cast<TPackageEditWindow*>(gViewServer->NewTemplateWindow(kPackageEditWindowView, nullptr));
    if (editor == nullptr)
        return;
    // The new package takes the number after the last one, which is also the row added below.
    editor->SetPackageNumber(SInt16(GetNumberOfPackages() + 1), true);
    const bool save = editor->PoseModally() == kOK;
    // Close does the writing, so the answer must be set before it; freeing on closing ends the
    // editor's life there.
    editor->SetSave(save);
    editor->SetFreeOnClosing(true);
    editor->Close();
    // A row is added only for a saved package, which keeps row numbers equal to package numbers.
    if (TPackageListView* list = List(); list != nullptr && save) {
        list->InsItemLast(1);
        list->ForceRedraw();
    }
}

void TPackageWindow::OpenEditPackageWindow() {
    TPackageListView* list = List();
    const SInt16 number = list != nullptr ? list->FirstSelectedItem() : SInt16(0);
    if (number == 0 || gViewServer == nullptr)
        return;
    auto* editor = dynamic_cast<TPackageEditWindow*>(gViewServer->NewTemplateWindow(kPackageEditWindowView, nullptr));
    if (editor == nullptr)
        return;
    editor->SetPackageNumber(number, false);
    // The number of rows stays the same after an edit; a redraw is enough to fetch a changed name.
    editor->SetSave(editor->PoseModally() == kOK);
    editor->SetFreeOnClosing(true);
    editor->Close();
    if (list != nullptr)
        list->ForceRedraw();
}

void TPackageWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPackageListView* list = List();
    switch (SourceID(source)) {
    case FOUR_CHAR_CODE("nwpc"):
        OpenNewPackageWindow();
        break;
    case kEditButton:
        if (list != nullptr && list->FirstSelectedItem() != 0)
            OpenEditPackageWindow();
        break;
    case kDeleteButton: {
        const SInt16 number = list != nullptr ? list->FirstSelectedItem() : SInt16(0);
        if (number == 0)
            break;
        Str255 name;
        GetPackageName(number, name);
        const unsigned char none[1] = {0};
        ParamText(name, none, none, none);
        SysBeep(1);
        // Answer 2 deletes; any other leaves the package alone.
        if (Alert(kDeletePackageAlert, nullptr) == 2) {
            DeletePackage(number);
            list->DeselectAll(true);
            // The row goes with the package, so that the rows after it again match the numbers of
            // their packages. With the selection cleared, Edit and Delete are switched off.
            list->DelItemAt(number, 1);
            list->ForceRedraw();
            EnableEditButtons(false);
        }
        break;
    }
    case FOUR_CHAR_CODE("load"):
        // The list is emptied before the command reads the file, so no row asks for a package name
        // meanwhile. Reload then counts the packages afresh, also when the command has read
        // nothing.
        if (list != nullptr)
            list->DelAllItems();
        if (gApplication != nullptr)
            gApplication->DoMenuCommand(kReadPackagesFileCommand);
        if (list != nullptr)
            list->Reload();
        break;
    case FOUR_CHAR_CODE("save"):
        if (gApplication != nullptr)
            gApplication->DoMenuCommand(kWritePackagesFileCommand);
        break;
    case kListScroller:
        // The clearing event may come when the buttons are already off; then nothing is switched
        // again.
        if (eventNumber == kSelectionClearedEvent)
            if (TView* edit = FindSubView(kEditButton); edit != nullptr && !edit->IsDimmed())
                EnableEditButtons(false);
        break;
    default:
        // The window's own buttons (Done) dismiss it.
        TWindow::DoEvent(eventNumber, source, event);
        break;
    }
}

// `package` goes in as the row to preset and comes out as the selected one, whichever button
// closed the window, so the caller must judge by the returned identifier. If the chooser cannot be
// made, it is unchanged and kNoIdentifier is returned.
IDType ChoosePackageFromList(SInt16& package) {
    TWindow* chooser =
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kPackageChooserWindowView, nullptr) : nullptr;
    if (chooser == nullptr)
        return kNoIdentifier;
    auto* list = Find<TPackageListView>(chooser, kChooserList);
    // A number out of range keeps the first row, which the list selected when it was created.
    if (list != nullptr && package >= 1 && package <= list->GetNumberOfItems())
        list->SelectItem(package, false, true, true);
    const IDType dismisser = chooser->PoseModally();
    // The selection must be read before Close, which frees the list along with its window.
    if (list != nullptr && list->FirstSelectedItem() != 0)
        package = list->FirstSelectedItem();
    chooser->SetFreeOnClosing(true);
    chooser->Close();
    return dismisser;
}

// Must run before the first of these windows is made from its template, since the view server
// creates views by their registered classes.
void RegisterPackageWindowClasses() {
    RegisterClass_TPackageListView();
    RegisterClass_TPackageItemGridView();
    RegisterClass_TPackageEditWindow();
    RegisterClass_TPackageWindow();
}
