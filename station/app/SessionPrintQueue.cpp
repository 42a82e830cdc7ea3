/*
 * Keeps a queue of package prints, passes it to the point of sale as an order and prints what
 * comes back. AddItem fills the records; the send button writes them to an order file and opens an
 * authorization window; a release, by that window's button or by a command of the point of sale,
 * makes the order window read the reply, show it for confirmation and print it. The queue windows
 * share one array, gSessionPrintRecords, but each has its own entry count and grid rows, so code
 * that moves entries between windows copies them out first.
 */
#include "station/app/SessionPrintQueue.h"

#include "foundation/ConfinedFiles.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/DateTimeUtils.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/posix/XdgFolders.h"
#include "platform/quickdraw/Fonts.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/app/AppleScripts.h"
#include "station/app/HelperApplications.h"
#include "station/app/OrderPropertyList.h"
#include "station/app/ProcessLookup.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/CDOutput.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace fs = std::filesystem;

// Used by the palette, the zoomed window and the confirmation window alike. A window's entries are
// records 0 to fEntryCount - 1, shown in grid rows 1 to fEntryCount; the records beyond may still
// hold earlier entries.
tSessionPrintStruct gSessionPrintRecords[kSessionPrintEntries];
// Switched by the session button, and held off while PrepareForSendJobsToSpooler runs.
bool gSessionPrinting = false;
// Not owned. The palette enters itself in DoPostCreate and takes itself out in its destructor, so
// null means that no palette exists, not that it is hidden.
TSessionPrintWindow* gSessionPrintWindow = nullptr;

namespace {

constexpr char kPOSFolderName[] = "Tarnomyx";
constexpr tPrinterType kCDPrinterKind = 22;
constexpr SInt16 kMarkedPrintMode = 2;
constexpr EventNumber kScrollerChanged = 102;
// The Apple Event Manager's error for a direct parameter that is not the list the command expects.
constexpr OSErr kCommandDescriptorNotFound = -1701;

constexpr IDType kQueueGrid = FOUR_CHAR_CODE("queu");
constexpr IDType kQueueScroller = FOUR_CHAR_CODE("scrl");
constexpr IDType kQueueTotal = FOUR_CHAR_CODE("pric");
constexpr IDType kRemoveButton = FOUR_CHAR_CODE("rmve");
constexpr IDType kRemoveAllButton = FOUR_CHAR_CODE("rmal");
constexpr IDType kSessionButton = FOUR_CHAR_CODE("nwod");
constexpr IDType kSendButton = FOUR_CHAR_CODE("prnt");
constexpr IDType kDownButton = FOUR_CHAR_CODE("down");
constexpr IDType kUpButton = FOUR_CHAR_CODE("up  ");
constexpr IDType kZoomButton = FOUR_CHAR_CODE("zoom");
constexpr IDType kStartButton = FOUR_CHAR_CODE("strt");
constexpr IDType kAdjustButton = FOUR_CHAR_CODE("aj2s");
constexpr IDType kStatusText = FOUR_CHAR_CODE("stat");
constexpr IDType kPOSFrontButton = FOUR_CHAR_CODE("mpos");
constexpr IDType kQueueCancelButton = FOUR_CHAR_CODE("canc");
constexpr IDType kNumberField = FOUR_CHAR_CODE("numb");
constexpr IDType kOKButton = FOUR_CHAR_CODE("ok  ");

// Widths of the six columns in order: picture, line number, picture name, quantity, package,
// price. GetText and DrawCell go by the same order, and DoPostCreate reads exactly six values.
constexpr SInt16 kPaletteColumns[6] = {40, 18, 91, 17, 81, 43};
constexpr SInt16 kBigColumns[6] = {64, 36, 195, 25, 170, 86};

// The window that waits for the point of sale while it is open, so that a queue window freed first is not
// printed from.
TAuthorizationWindow* gAuthorizationWindow = nullptr;

void sessionLog(const std::string& line) {
    std::fprintf(stderr, "Nelv-X: %s\n", line.c_str());
}

// A view that the window's template lacks is passed over, so callers need not know which buttons a
// window has.
void sessionEnable(TView* window, IDType id, bool enabled) {
    if (TView* view = window->FindSubView(id)) {
        view->ViewEnable(enabled, true);
        view->DimState(!enabled, true);
    }
}

// Picture numbers start at 1. They are unsigned here, so a -1 ("not found") turned into one is
// 4294967295 and fails the upper bound, while 0 fails the lower. Null stands for a line without a
// picture in the current list, which the grid shows as "Other Product".
TImageFileObject* sessionPicture(UInt32 imageNumber) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || imageNumber < 1 || imageNumber > UInt32(handler->GetNumberOfFiles()))
        return nullptr;
    return handler->ImageAt(SInt16(imageNumber));
}

CStr255_AC sessionPictureName(UInt32 imageNumber) {
    const TImageFileObject* picture = sessionPicture(imageNumber);
    return picture != nullptr ? picture->GetFileName() : CStr255_AC();
}

// Posted as a command instead of closed on the spot, because the callers are inside the window's
// own DoEvent, which is still running.
void sessionPostClose(TWindow* window) {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, window));
}

// Makes the line's entry the only marked pictures of the list: a package of marked pictures prints those its own
// queued print recorded, not what an earlier entry left marked.
void sessionMarkPictures(const tSessionPrintStruct& entry) {
    // An entry with no recorded marks leaves the present marks as they are.
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || entry.markedCount <= 0)
        return;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
        if (TImageFileObject* picture = handler->ImageAt(i))
            picture->MarkImage(false);
    // The count is held to the size of the array, and a negative number becomes 0, for which
    // sessionPicture gives null; a record with such values just marks fewer pictures.
    for (SInt16 k = 0; k < std::min<SInt16>(entry.markedCount, kSessionMarkedImages); ++k)
        if (TImageFileObject* picture = sessionPicture(UInt32(std::max<SInt16>(entry.markedImages[k], 0))))
            picture->MarkImage(true);
}

// Cuts the text at its end, with an ellipsis, until it fits the width.
void sessionFitText(Str255 text, SInt16 width) {
    if (StringWidth(text) <= width)
        return;
    while (text[0] > 0) {
        text[text[0]] = 0xC9; // the ellipsis in place of the last character
        if (StringWidth(text) <= width)
            return;
        --text[0];
    }
}

// Only a to z change; accented letters keep their case. CreatePrintDataList uses this to get one
// key from names that differ in case.
std::string sessionUpper(const CStr255_AC& text) {
    std::string upper = text.ToString();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

} // namespace

// The exchange folder

std::optional<fs::path> POSDirectoryPath() {
    const fs::path config = posix::ConfigHome();
    if (config.empty())
        return std::nullopt;
    const fs::path folder = config / "Nelv" / kPOSFolderName;
    posix::FileError error;
    if (!posix::MakePrivateFolders(folder, &error)) {
        sessionLog("no point-of-sale folder " + folder.string() + ": " + error.message);
        return std::nullopt;
    }
    // A folder left from before with wider rights is narrowed: the point of sale's reply is taken as the order.
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return folder;
}

// The volume and directory ID name the exchange folder itself, and the file name stays empty. All
// fields are zero when there is no folder.
FSSpec getPOSDirectory() {
    FSSpec spec{};
    if (const std::optional<fs::path> folder = POSDirectoryPath()) {
        SInt16 volume = 0;
        SInt32 id = 0;
        if (files::FolderID(*folder, &volume, &id)) {
            spec.vRefNum = volume;
            spec.parID = id;
        }
    }
    return spec;
}

// The path arrives in an event from another program, so it is used only if ConfinedRegularFile
// accepts it with the exchange folder as the one permitted root. Without that folder nothing is
// accepted, and the same line is logged.
std::optional<fs::path> ConfinedPOSFile(const std::string& utf8Path) {
    const std::optional<fs::path> root = POSDirectoryPath();
    std::optional<fs::path> real;
    if (root)
        real = ConfinedRegularFile(utf8Path, {*root});
    if (!real)
        sessionLog("refused the point of sale's file \"" + utf8Path + "\": not a file of the point-of-sale folder");
    return real;
}

SInt16 getImageNumberFromFileName(const CStr255_AC& name) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return -1;
    // The search moves the handler's current file along: it ends on the match or, without one, on
    // the last file. The first of two equal names wins.
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        handler->SetCurrentFile(i);
        if (const TImageFileObject* picture = handler->ImageAt(i); picture != nullptr && picture->GetFileName() == name)
            return i;
    }
    return -1;
}

bool IsSessionPrinting() {
    return gSessionPrinting;
}

bool AddSessionPrintItem(long imageNumber, long packageNumber) {
    if (gSessionPrintWindow == nullptr) {
        DisplayNormalMessage("Session printing is on, but the session window is not open: nothing was queued.");
        return false;
    }
    return gSessionPrintWindow->AddItem(imageNumber, packageNumber);
}

// The grids

const SInt16* TSessionPrintGridView::ColumnWidths() const {
    return kPaletteColumns;
}

const SInt16* TBigSessionGridView::ColumnWidths() const {
    return kBigColumns;
}

void TSessionPrintGridView::DoPostCreate(TDocument* itsDocument) {
    TTextGridView::DoPostCreate(itsDocument);
    // The template's own rows and columns are removed first, so that column numbers match the
    // width table and no row stands without a record. AddItem and SetNewPrintRecords add the rows
    // later.
    DelRowFirst(GetNumberOfRows());
    DelColFirst(GetNumberOfColumns());
    for (int column = 0; column < 6; ++column)
        InsColLast(1, ColumnWidths()[column]);
    fTextBandHeight = TextBandHeight();
}

void TSessionPrintGridView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    if (cell.v < 1 || cell.v > kSessionPrintEntries)
        return;
    const tSessionPrintStruct& entry = gSessionPrintRecords[cell.v - 1];
    // The confirmation window shows the name and price stored in the record. The other windows
    // look both up by the package number, so they show the package as it is set up now.
    const bool confirmation = GetWindow() != nullptr && GetWindow()->GetIdentifier() == kOrderConfirmationIdentifier;
    // Column 1 has no text, because DrawCell paints the picture there.
    switch (cell.h) {
    case 2:
        text = CStr255_AC(std::to_string(cell.v).c_str());
        break;
    case 3:
        text = sessionPicture(entry.imageNumber) != nullptr ? sessionPictureName(entry.imageNumber)
                                                            : CStr255_AC("Other Product");
        break;
    case 4:
        text = CStr255_AC(std::to_string(entry.quantity).c_str());
        break;
    case 5:
        text = confirmation ? CStr255_AC(ConstStr255Param(entry.displayName)) : GetMyPackageName(entry.packageNumber);
        break;
    case 6:
        text = confirmation ? CStr255_AC(ConstStr255Param(entry.extPriceText))
                            : floatToString(GetPackagePrice(entry.packageNumber));
        break;
    default:
        break;
    }
}

void TSessionPrintGridView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    const Rect box = ViewToQD(rect);
    if (cell.h == 1) {
        const TImageFileObject* picture = cell.v >= 1 && cell.v <= kSessionPrintEntries
                                              ? sessionPicture(gSessionPrintRecords[cell.v - 1].imageNumber)
                                              : nullptr;
        GWorldPtr offscreen = picture != nullptr ? picture->GetOffscreen() : nullptr;
        if (offscreen == nullptr || GetWindow() == nullptr)
            return;
        // The fitted rectangle is moved by the cell's top left corner before the copy, as the
        // picture would otherwise be drawn away from its cell.
        Rect fitted = CalculateMaximumRect(box, myGetPortRect(offscreen), false);
        OffsetRect(&fitted, box.left, box.top);
        CopyWorldBits(offscreen, GetWindow()->GetMacWindow(), &fitted);
        return;
    }
    CStr255_AC text;
    GetText(cell, text);
    TextStyle style = GetTextStyle();
    style.tsColor = RGBColor{0, 0, 0};
    SetTextStyle(style, false);
    SetPortTextStyle();
    Str255 shown;
    // The length byte and the characters, copied because sessionFitText shortens its text in
    // place.
    std::memcpy(shown, text.Ptr(), size_t(text.Length()) + 1);
    // The 4 pixels taken off leave 2 free on either side of the text, which starts 2 pixels inside
    // the cell.
    if (cell.h == 3 || cell.h == 5)
        sessionFitText(shown, SInt16(GetColWidth(cell.h) - 4));
    FontInfo font{};
    GetFontInfo(&font);
    const SInt16 band = std::min<SInt16>(fTextBandHeight, SInt16(box.bottom - box.top));
    // Centres the font's full height in the text band and goes down to the baseline from there.
    // With a band of 20, ascent 9, descent 2 and leading 1 the gap is (20 - 12) / 2 = 4, and the
    // baseline lies 4 + 9 + 1 = 14 below the top of the cell.
    const SInt16 baseline =
        SInt16(box.top + (band - (font.ascent + font.descent + font.leading)) / 2 + font.ascent + font.leading);
    const SInt16 width = StringWidth(shown);
    // Prices are placed from the right edge, so their last digits line up; the other columns start
    // at the left.
    MoveTo(cell.h == 6 ? SInt16(box.right - 2 - width) : SInt16(box.left + 2), baseline);
    DrawString(shown);
}

void TSessionPrintGridView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell))
        return;
    auto* window = dynamic_cast<TSessionPrintWindow*>(GetWindow());
    // A double click edits the quantity instead of selecting. The total is worked out again only
    // when the edit was confirmed.
    if (event != nullptr && event->GetClickCount() > 1) {
        if (EditQuantity(cell.v) && window != nullptr)
            window->ComputeTotalPrice();
        return;
    }
    // A click on a row that is already selected leaves the selection as it is, even with a
    // modifier key down.
    if (IsRowSelected(cell.v))
        return;
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    // Command adds the row to the selection, Shift extends it from the first selected row, and a
    // plain click replaces it. With row 2 selected, Shift and a click on row 5 select rows 2 to 5.
    // Shift with nothing selected acts as a plain click.
    if (command)
        SelectRows(cell.v, cell.v, true, true, true);
    else if (shift && AnyCellSelected())
        SelectRows(FirstSelectedCell().v, cell.v, true, true, true);
    else
        SelectRows(cell.v, cell.v, false, true, true);
    if (window != nullptr)
        sessionEnable(window, kRemoveButton, true);
}

// True once the operator has pressed OK, even if the number is the same as before. The total is
// left to the caller; only the quantity cell is redrawn here.
bool TSessionPrintGridView::EditQuantity(SInt16 line) {
    if (line < 1 || line > GetNumberOfRows() || line > kSessionPrintEntries || gViewServer == nullptr)
        return false;
    TWindow* number = gViewServer->NewTemplateWindow(kSessionQuantityWindowView, nullptr);
    if (number == nullptr)
        return false;
    auto* field = dynamic_cast<TNumberText*>(number->FindSubView(kNumberField));
    if (field != nullptr) {
        field->SetValue(gSessionPrintRecords[line - 1].quantity, false);
        field->SetTarget();
        field->SetSelection(0, 255, false);
    }
    const bool changed = number->PoseModally() == kOKButton && field != nullptr;
    // Read before Close, which frees the window and the field with it. Typed quantities are held
    // between 0 and 32767, so 40000 becomes 32767, and a negative quantity cannot be entered this
    // way.
    if (changed)
        gSessionPrintRecords[line - 1].quantity =
            SInt16(std::clamp<long>(field->GetValue(), 0, std::numeric_limits<SInt16>::max()));
    number->SetFreeOnClosing(true);
    number->Close();
    if (changed)
        InvalidateCell(GridCell(4, line));
    return changed;
}

// The queue windows

TSessionPrintWindow::~TSessionPrintWindow() {
    // Both pointers that may still lead to this window are cleared, so that neither a newly queued
    // print nor a later release of the order reaches a freed object.
    if (gSessionPrintWindow == this)
        gSessionPrintWindow = nullptr;
    if (gAuthorizationWindow != nullptr && gAuthorizationWindow->GetOrderWindow() == this)
        gAuthorizationWindow->SetOrderWindow(nullptr);
}

void TSessionPrintWindow::DoPostCreate(TDocument* itsDocument) {
    if (GetIdentifier() == kOrderConfirmationIdentifier)
        TWindow::DoPostCreate(itsDocument);
    else
        TAlignWindow::DoPostCreate(itsDocument);
    // On a screen area of exactly 640 by 460 the window goes to the left edge with its bottom at
    // 480: a window 200 high gets its top at 280.
    Rect screen{};
    if (GetMaxIntersectedDevice(screen) != nullptr && screen.right - screen.left == 640 &&
        screen.bottom - screen.top == 460) {
        CLongRect_AC frame;
        GetFrame(frame);
        const long height = frame.bottom - frame.top, width = frame.right - frame.left;
        SetFrame(CLongRect_AC(0, 480 - height, width, 480), true);
    }
    // Only this window's count starts at 0. The shared records keep their contents, so making a
    // second window does not by itself disturb the palette's queue.
    fEntryCount = 0;
    for (IDType id : {kStartButton, kRemoveButton, kAdjustButton})
        sessionEnable(this, id, false);
    // The zoomed and confirmation windows come through here too, but only the palette may become
    // the window that AddSessionPrintItem queues into.
    if (GetIdentifier() == kSessionPaletteIdentifier) {
        gSessionPrintWindow = this;
        ShowTitle(kSessionButton, gSessionPrinting ? "Disable Session" : "Enable Session");
    }
}

TSessionPrintGridView* TSessionPrintWindow::GetGrid() {
    return dynamic_cast<TSessionPrintGridView*>(FindSubView(kQueueGrid));
}

void TSessionPrintWindow::ShowTitle(IDType button, const char* title) {
    if (auto* control = dynamic_cast<TButton*>(FindSubView(button)))
        control->SetTitle(CStr255_AC(title), true);
}

// The remove button is left out because it depends on the selection, not on the number of entries.
void TSessionPrintWindow::EnableQueueButtons() {
    const bool any = fEntryCount > 0;
    sessionEnable(this, kStartButton, any);
    sessionEnable(this, kAdjustButton, any);
}

// Does more than check: for a package that prints marked pictures it also stores their numbers in
// the record at index fEntryCount, the one AddItem is about to fill. It therefore has to run
// before AddItem raises the count.
bool TSessionPrintWindow::ValidatePackage(long packageNumber) {
    tPrintPackage package;
    GetPackage(SInt16(packageNumber), package);
    fHasCDItem = false;
    tSessionPrintStruct& entry = gSessionPrintRecords[std::min<SInt16>(fEntryCount, kSessionPrintEntries - 1)];
    TNELVFileHandler* handler = getCurrentInputHandler();
    // A stored item count outside the array is held to its bounds.
    for (SInt16 i = 0; i < std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems); ++i) {
        const tPackageItem& item = package.items[i];
        tNewCanvasSizesVersion14 canvas{};
        getCanvasFromMasterList(item.kind, item.slot, &canvas);
        if (item.kind == kCDPrinterKind)
            fHasCDItem = true;
        if (canvas.printMode != kMarkedPrintMode)
            continue;
        const SInt16 marked = handler != nullptr ? handler->GetNumberOfMarkedImages() : SInt16(0);
        // Too few marks refuse the whole package: with 3 pictures marked and a minimum of 4, the
        // alert shows 4 and AddItem queues nothing.
        if (marked < canvas.minimumMarked) {
            SysBeep(2);
            const CStr255_AC minimum(std::to_string(canvas.minimumMarked).c_str());
            ParamText(minimum.Ptr(), nullptr, nullptr, nullptr);
            MacAppAlert(kTooFewMarkedAlert);
            return false;
        }
        entry.markedCount = 0;
        std::fill(std::begin(entry.markedImages), std::end(entry.markedImages), SInt16(0));
        // Each search starts just after the last find and stops at a result that is not positive.
        // The limit is tested before the write, so a 50th marked picture brings up the message
        // while the first 49 stay recorded.
        for (SInt16 found = handler->FindNextMarkedFile(1); found > 0; found = handler->FindNextMarkedFile(found + 1)) {
            if (entry.markedCount == kSessionMarkedImages) {
                DisplayNormalMessage("A queued package takes at most 49 marked pictures; the others are left out.");
                break;
            }
            entry.markedImages[entry.markedCount++] = found;
        }
        break;
    }
    return true;
}

// The record is filled before fEntryCount is raised, and the grid gets its row in the same call,
// which keeps row n on record n - 1. A full queue or a refused package changes neither the count
// nor the grid.
bool TSessionPrintWindow::AddItem(long imageNumber, long packageNumber, SInt16 quantity) {
    if (fEntryCount >= kSessionPrintEntries) {
        DisplayNormalMessage("The session queue is full: it holds 30 prints.");
        return false;
    }
    if (!ValidatePackage(packageNumber))
        return false;
    tSessionPrintStruct& entry = gSessionPrintRecords[fEntryCount];
    entry.imageNumber = UInt32(imageNumber);
    entry.packageNumber = SInt16(packageNumber);
    entry.quantity = quantity;
    std::memcpy(entry.upcText, GetMyPackageUPC(entry.packageNumber).Ptr(), sizeof(Str255));
    std::memcpy(entry.displayName, GetMyPackageName(entry.packageNumber).Ptr(), sizeof(Str255));
    // A length byte of 0 makes an empty Pascal string, so that prices of an earlier entry in this
    // record do not show up again.
    entry.unitPriceText[0] = 0;
    entry.extPriceText[0] = 0;
    ++fEntryCount;
    if (TSessionPrintGridView* grid = GetGrid()) {
        grid->InsRowLast(1, grid->GetPreferredRowHeigt());
        if (auto* scroller = dynamic_cast<TScroller*>(FindSubView(kQueueScroller))) {
            // The new line is at the end, so the grid is scrolled down by its whole height, which
            // is far enough from any position.
            CLongRect_AC extent;
            grid->GetExtent(extent);
            scroller->ScrollBy(CLongPoint_AC(0, extent.bottom - extent.top), true);
        }
    }
    if (!IsShown())
        Open();
    EnableQueueButtons();
    ComputeTotalPrice();
    return true;
}

void TSessionPrintWindow::ComputeTotalPrice() {
    Float32 total = 0;
    for (SInt16 i = 0; i < fEntryCount; ++i)
        total += GetPackagePrice(gSessionPrintRecords[i].packageNumber) * Float32(gSessionPrintRecords[i].quantity);
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(kQueueTotal)))
        text->SetText(total > 0 ? floatToString(total) : CStr255_AC(), true);
}

void TSessionPrintWindow::RemoveItemFromQueue(SInt16 line) {
    if (line < 1 || line > fEntryCount)
        return;
    if (TSessionPrintGridView* grid = GetGrid()) {
        grid->DeselectAll(true);
        if (line <= grid->GetNumberOfRows())
            grid->DelRowAt(line, 1);
    }
    for (SInt16 i = line; i < kSessionPrintEntries; ++i)
        gSessionPrintRecords[i - 1] = gSessionPrintRecords[i];
    --fEntryCount;
    sessionEnable(this, kRemoveButton, false);
    EnableQueueButtons();
    ComputeTotalPrice();
}

void TSessionPrintWindow::RemoveAllItemFromQueue() {
    // Every line goes: the records beyond the count are no entries any more and need not move.
    if (TSessionPrintGridView* grid = GetGrid()) {
        grid->DeselectAll(true);
        grid->DelRowFirst(grid->GetNumberOfRows());
    }
    fEntryCount = 0;
    sessionEnable(this, kRemoveButton, false);
    EnableQueueButtons();
    ComputeTotalPrice();
}

// Takes over whole records, so their stored names, prices and marks survive, where AddItem would
// build them anew from the package. Packages are not validated here, and the window is not opened.
void TSessionPrintWindow::SetNewPrintRecords(const tSessionPrintStruct* entries, SInt16 n) {
    n = std::clamp<SInt16>(n, 0, kSessionPrintEntries);
    // The entries may be the queue's own records: copied out before the queue is emptied.
    std::vector<tSessionPrintStruct> taken(entries, entries + n);
    RemoveAllItemFromQueue();
    std::copy(taken.begin(), taken.end(), gSessionPrintRecords);
    fEntryCount = n;
    if (TSessionPrintGridView* grid = GetGrid()) {
        grid->InsRowLast(n, grid->GetPreferredRowHeigt());
        if (auto* scroller = dynamic_cast<TScroller*>(FindSubView(kQueueScroller))) {
            CLongRect_AC extent;
            grid->GetExtent(extent);
            scroller->ScrollBy(CLongPoint_AC(0, extent.bottom - extent.top), true);
        }
    }
    EnableQueueButtons();
    ComputeTotalPrice();
}

// Picture names are fetched through the function passed in, so an entry without a picture yields
// an empty name. The result tells whether the file was written.
bool TSessionPrintWindow::CreatePOSFile() {
    UInt32 seconds = 0;
    GetDateTime(&seconds);
    const LongDateTime now = LongDateTime(seconds);
    Str255 date{}, time{};
    LongDateString(&now, shortDate, date, nullptr);
    LongTimeString(&now, false, time, nullptr);
    const std::string text =
        FormatPOSOrderFile(gSessionPrintRecords, fEntryCount, CStr255_AC(ConstStr255Param(date)),
                           CStr255_AC(ConstStr255Param(time)), [](UInt32 image) { return sessionPictureName(image); });
    return WritePOSOrderFile(getPOSDirectory(), text);
}

// Sends the order off and returns without printing; that waits until the authorization window
// calls SendAllJobsToSpooler. The order file has to be written before the start event is sent. An
// empty queue beeps and stops here, while a missing script beeps and the work goes on.
void TSessionPrintWindow::PrepareForSendJobsToSpooler() {
    if (fEntryCount == 0) {
        SysBeep(2);
        return;
    }
    if (!ScriptExists(kLaunchPointOfSaleScript))
        SysBeep(2);
    // The point of sale is not started on an order it cannot read: the writer has said why.
    if (!CreatePOSFile())
        return;
    testCocoaScript1();
    mySendStartOrderEvent();
    if (gViewServer == nullptr)
        return;
    auto* authorization =
        dynamic_cast<TAuthorizationWindow*>(gViewServer->NewTemplateWindow(kAuthorizationWindowView, nullptr));
    if (authorization == nullptr)
        return;
    // The link runs both ways: the authorization window knows which window to print from, and the
    // global lets that window's destructor break the link if it goes first.
    authorization->SetOrderWindow(this);
    gAuthorizationWindow = authorization;
    Rect screen{};
    if (authorization->GetMaxIntersectedDevice(screen) != nullptr)
        authorization->SetFrame(CLongRect_AC(screen.left, screen.top, screen.right, screen.bottom), true);
    authorization->Open();
}

// The queued records are passed along with the reply file, so they should still be those of the
// order that was sent. When the reply yields no entries the result is false and the queue stays as
// it was.
bool TSessionPrintWindow::ReadUpdatedPOSFile() {
    tSessionPrintStruct entries[kSessionPrintEntries];
    const SInt16 n =
        ReadPOSReplyFile(getPOSDirectory(), gSessionPrintRecords, fEntryCount, getImageNumberFromFileName, entries);
    if (n == 0)
        return false;
    InterpretNewOrderFile(entries, n);
    return true;
}

// The confirmation window takes the entries first and holds things up until it is dismissed; the
// palette and this window follow. As the records are shared, the later calls write the same data
// again, but each window needs its own count and grid rows brought up to date.
void TSessionPrintWindow::InterpretNewOrderFile(const tSessionPrintStruct* entries, SInt16 n) {
    const std::vector<tSessionPrintStruct> taken(entries, entries + n);
    if (gViewServer != nullptr)
        if (auto* confirmation = dynamic_cast<TSessionPrintWindow*>(
                gViewServer->NewTemplateWindow(kOrderConfirmationWindowView, nullptr))) {
            confirmation->SetNewPrintRecords(taken.data(), n);
            confirmation->PoseModally();
            confirmation->SetFreeOnClosing(true);
            confirmation->Close();
        }
    auto* palette = dynamic_cast<TSessionPrintWindow*>(FindWindowWithIdentifier(kSessionPaletteIdentifier));
    if (palette != nullptr && palette != this)
        palette->SetNewPrintRecords(taken.data(), n);
    // The window that prints the order holds it too, whichever window sent it.
    SetNewPrintRecords(taken.data(), n);
}

// Prints from the front of the queue and removes each line once it is done, so a failure leaves
// the failed line and those after it queued while the printed ones are gone. Lines without a
// package or with a quantity of 0 or less are removed unprinted.
void TSessionPrintWindow::SendAllJobsToSpooler() {
    if (!ReadUpdatedPOSFile())
        return;
    // With this setting on, a single negative line changes the method for the entire order: its
    // prints have to be taken off other lines, which printing line by line cannot do. With it off,
    // a negative line is merely dropped in the loop below.
    if (getMyBarcodeAppPrefs()->stopOnNegative != 0)
        for (SInt16 i = 0; i < fEntryCount; ++i)
            if (gSessionPrintRecords[i].quantity < 0) {
                CreatePrintDataList();
                return;
            }
    Prepare4WriteCD();
    while (fEntryCount > 0) {
        const tSessionPrintStruct entry = gSessionPrintRecords[0];
        if (entry.packageNumber > 0 && entry.quantity > 0) {
            StationPrintRequest request;
            request.what = cPrint_SessionPackage;
            request.imageNumber = SInt16(entry.imageNumber);
            request.packageNumber = entry.packageNumber;
            request.packageQuantity = entry.quantity;
            // Has to come before StationPrint, so that a package of marked pictures finds this
            // entry's marks and not those of the line before.
            sessionMarkPictures(entry);
            if (StationPrint(request) != 0)
                return;
        }
        RemoveItemFromQueue(1);
    }
    fEntryCount = 0;
    if (fHasCDItem)
        FinishWriteCD();
}

void TSessionPrintWindow::CreatePrintDataList() {
    // One canvas print for each picture, printer kind and canvas, its quantity the sum over the lines: a negative
    // line cancels prints of the same picture and canvas from the others.
    struct PrintData {
        std::string key;
        SInt16 imageNumber, printerKind, canvasNumber;
        long quantity;
    };
    std::vector<PrintData> list;
    for (SInt16 i = 0; i < fEntryCount; ++i) {
        const tSessionPrintStruct& entry = gSessionPrintRecords[i];
        if (entry.packageNumber <= 0)
            continue;
        tPrintPackage package;
        GetPackage(entry.packageNumber, package);
        const std::string name = sessionPictureName(entry.imageNumber).ToString();
        for (SInt16 k = 0; k < std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems); ++k) {
            const tPackageItem& item = package.items[k];
            char codes[16];
            // The key is the picture name with kind and slot in three digits each: "Img1" with
            // kind 22 and slot 5 gives "IMG1022005". The padding keeps kind 2 with slot 25
            // (002025) apart from kind 22 with slot 5 (022005), and the remainder by 1000 keeps
            // the codes within the buffer.
            std::snprintf(codes, sizeof codes, "%03i%03i", int(item.kind) % 1000, int(item.slot) % 1000);
            const std::string key = sessionUpper(CStr255_AC((name + codes).c_str()));
            // Three packages with 2 prints of the item add 6; a line of -1 for the same picture
            // and package adds -2, which leaves 4. The sum is a long because the product can
            // exceed 16 bits.
            const long add = long(entry.quantity) * item.quantity;
            auto found = std::find_if(list.begin(), list.end(), [&](const PrintData& d) { return d.key == key; });
            if (found == list.end())
                list.push_back({key, SInt16(entry.imageNumber), SInt16(item.kind), item.slot, add});
            else
                found->quantity += add;
        }
    }
    // Prints go out in the order in which their keys first appeared. A total of 0 or less means
    // that the negative lines cancelled them all.
    for (const PrintData& data : list) {
        if (data.quantity <= 0)
            continue;
        // The current canvas number and printer type are settings outside the request, so they are
        // set for each print before StationPrint is called.
        setCurrentCanvasNumber(data.canvasNumber);
        tNewCanvasSizesVersion14 canvas{};
        getCanvasFromMasterList(data.printerKind, data.canvasNumber, &canvas);
        setMyPrinterType(data.printerKind);
        StationPrintRequest request;
        request.what = cPrint_SessionCanvas;
        request.imageNumber = data.imageNumber;
        // Points to the local canvas above, which lasts until the end of this pass and so outlives
        // the call.
        request.canvas = &canvas;
        request.printerKind = data.printerKind;
        // A total of 40000 is held to 32767 instead of wrapping round to a negative quantity.
        request.canvasQuantity = SInt16(std::min<long>(data.quantity, std::numeric_limits<SInt16>::max()));
        // A failed print leaves the order queued, so that it can be sent again.
        if (StationPrint(request) != 0)
            return;
    }
    RemoveAllItemFromQueue();
}

// Goes by the identifier of the source whatever the event number, except for the scroller, where
// the number counts too. Unknown sources are left to TAlignWindow.
void TSessionPrintWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TSessionPrintGridView* grid = GetGrid();
    // Lists of fewer than 5 lines do not scroll. The height of row 1 serves as the step for the
    // whole list.
    const auto scrollByLine = [&](long direction) {
        if (grid == nullptr || grid->GetNumberOfRows() < 5)
            return;
        if (auto* scroller = dynamic_cast<TScroller*>(FindSubView(kQueueScroller)))
            scroller->ScrollBy(CLongPoint_AC(0, direction * grid->GetRowHeight(1)), true);
    };
    switch (id) {
    case kRemoveAllButton:
        RemoveAllItemFromQueue();
        return;
    case kSessionButton:
        // The title names what the next press will do, so it reads "Disable Session" while the
        // mode is on.
        gSessionPrinting = !gSessionPrinting;
        ShowTitle(kSessionButton, gSessionPrinting ? "Disable Session" : "Enable Session");
        return;
    case kSendButton: {
        // The earlier mode is put back rather than switched on, since an order can also be sent
        // with session printing off.
        const bool session = gSessionPrinting;
        gSessionPrinting = false;
        PrepareForSendJobsToSpooler();
        gSessionPrinting = session;
        return;
    }
    case kDownButton:
        scrollByLine(1);
        return;
    case kUpButton:
        scrollByLine(-1);
        return;
    case kZoomButton: {
        if (gViewServer == nullptr)
            return;
        // The zoomed window counts from 0 but writes the same records, so the entries are copied
        // out below before its first AddItem. This window keeps its own count and rows meanwhile;
        // the palette gets them renewed in TBigSessionWindow::Close.
        auto* big = dynamic_cast<TBigSessionWindow*>(gViewServer->NewTemplateWindow(kBigSessionWindowView, nullptr));
        if (big == nullptr)
            return;
        // Each entry keeps the quantity the operator gave it.
        const std::vector<tSessionPrintStruct> entries(gSessionPrintRecords, gSessionPrintRecords + fEntryCount);
        for (const tSessionPrintStruct& entry : entries)
            big->AddItem(long(entry.imageNumber), entry.packageNumber, entry.quantity);
        big->Open();
        return;
    }
    case kRemoveButton:
        if (grid != nullptr && grid->AnyCellSelected())
            for (SInt16 line = grid->GetNumberOfRows(); line >= 1; --line)
                if (grid->IsRowSelected(line))
                    RemoveItemFromQueue(line);
        return;
    case kQueueScroller:
        if (eventNumber == kScrollerChanged)
            sessionEnable(this, kRemoveButton, false);
        return;
    default:
        TAlignWindow::DoEvent(eventNumber, source, event);
    }
}

void TBigSessionWindow::DoPostCreate(TDocument* itsDocument) {
    TSessionPrintWindow::DoPostCreate(itsDocument);
    CLongRect_AC frame;
    GetFrame(frame);
    // Only the top edge moves, so the window becomes 12 lower in height while its bottom stays in
    // place.
    frame.top += 12;
    SetFrame(frame, true);
}

void TBigSessionWindow::Close() {
    // The palette's count and rows know nothing of lines added or removed here, so its queue is
    // rebuilt from this window's entries. They are copied first because AddItem writes to the
    // records they come from, and this precedes the inherited Close, after which the window may no
    // longer exist.
    if (TSessionPrintWindow* palette = gSessionPrintWindow; palette != nullptr && palette != this) {
        const std::vector<tSessionPrintStruct> entries(gSessionPrintRecords, gSessionPrintRecords + fEntryCount);
        palette->RemoveAllItemFromQueue();
        for (const tSessionPrintStruct& entry : entries)
            palette->AddItem(long(entry.imageNumber), entry.packageNumber, entry.quantity);
    }
    TSessionPrintWindow::Close();
}

TAuthorizationWindow::~TAuthorizationWindow() {
    // Cleared only if it is this window; a newer authorization window may have taken its place.
    if (gAuthorizationWindow == this)
        gAuthorizationWindow = nullptr;
}

// The point of sale's commands press these same buttons through sessionPressAuthorization. Cancel
// only drops the link to the order window, so the entries stay queued and can be sent again.
void TAuthorizationWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kPOSFrontButton) {
        MyBringApplicationToFront(kPointOfSaleSignature, kApplicationProcessType);
    } else if (id == kSendButton) {
        TSessionPrintWindow* order = fOrderWindow;
        fOrderWindow = nullptr; // printed once, even when the release comes twice
        if (order != nullptr)
            order->SendAllJobsToSpooler();
        sessionPostClose(this);
    } else if (id == kQueueCancelButton) {
        fOrderWindow = nullptr;
        sessionPostClose(this);
    } else {
        TWindow::DoEvent(eventNumber, source, event);
    }
}

// The macros supply the RegisterClass_ functions called below, so a new view or window class needs
// a line in both places.
MA_DEFINE_CLASS(TSessionPrintGridView)
MA_DEFINE_CLASS(TBigSessionGridView)
MA_DEFINE_CLASS(TSessionPrintWindow)
MA_DEFINE_CLASS(TBigSessionWindow)
MA_DEFINE_CLASS(TAuthorizationWindow)

void RegisterSessionPrintClasses() {
    RegisterClass_TSessionPrintGridView();
    RegisterClass_TBigSessionGridView();
    RegisterClass_TSessionPrintWindow();
    RegisterClass_TBigSessionWindow();
    RegisterClass_TAuthorizationWindow();
}

TSessionPrintWindow* OpenSessionPrintWindow() {
    // The new window's pointer is not kept here because the palette sets gSessionPrintWindow
    // itself in DoPostCreate. Null is returned when the palette could not be made.
    if (gSessionPrintWindow == nullptr && gViewServer != nullptr)
        gViewServer->NewTemplateWindow(kSessionPrintWindowView, nullptr);
    if (gSessionPrintWindow != nullptr) {
        gSessionPrintWindow->Open();
        gSessionPrintWindow->Select();
    }
    return gSessionPrintWindow;
}

// The point of sale's commands

namespace {

// The command and its argument: a 'TEXT' parameter is the command; a direct parameter is a list whose first item
// is the command and whose third is the argument, or a plain text that is the command.
OSErr sessionCommandOf(const ipc::AppleEvent& event, std::string& command, std::string& argument) {
    constexpr size_t kMaxText = 512;
    if (const ipc::AEDescriptor* text = event.paramForKeyword("TEXT"); text != nullptr && !text->isList)
        command = text->text;
    const std::optional<ipc::AEDescriptor>& direct = event.directObject;
    // A list takes precedence over a 'TEXT' parameter and must have items 1 and 3, so a list of
    // two is refused. An event with neither form gives an empty command and noErr, and the caller
    // then finds no match.
    if (direct && direct->isList) {
        const std::optional<std::string> first = direct->stringAtIndex(1);
        const std::optional<std::string> third = direct->stringAtIndex(3);
        if (!first || !third)
            return kCommandDescriptorNotFound;
        command = first->substr(0, kMaxText);
        argument = third->substr(0, kMaxText);
    } else if (command.empty() && direct && !direct->isRecord) {
        command = direct->text.substr(0, kMaxText);
    }
    return noErr;
}

// Acts like a click on the button, through the window's own DoEvent. Without a shown authorization
// window nothing happens, so a command that comes too early or after the window has closed has no
// effect.
void sessionPressAuthorization(IDType button) {
    TWindow* authorization = FindWindowWithIdentifier(kAuthorizationIdentifier);
    if (authorization == nullptr || !authorization->IsShown())
        return;
    if (TView* control = authorization->FindSubView(button))
        authorization->DoEvent(mButtonHit, control, nullptr);
}

void sessionShowStatus(const char* status) {
    TWindow* authorization = FindWindowWithIdentifier(kAuthorizationIdentifier);
    if (authorization == nullptr || !authorization->IsShown())
        return;
    if (auto* text = dynamic_cast<TStaticText*>(authorization->FindSubView(kStatusText)))
        text->SetText(CStr255_AC(status), true);
}

} // namespace

// An error tells of the form of the event alone. An unknown command, or one that finds no
// authorization window, still returns noErr.
OSErr DoHandleDoScriptCommandFromTarnomyApp(const ipc::AppleEvent& event) {
    std::string command, argument;
    if (const OSErr err = sessionCommandOf(event, command, argument); err != noErr)
        return err;
    if (command == "TestVeskelOrder") {
        // The argument is used by this command alone. A path that ConfinedPOSFile refuses is
        // logged there, and the file is not read.
        if (const std::optional<fs::path> list = ConfinedPOSFile(argument))
            getDictionary(*list);
    } else if (command == "OrderStarted") {
        sessionShowStatus("Order File Accepted");
    } else if (command == "OrderInProgress") {
        sessionShowStatus("Order in Progress");
    } else if (command == "OrderHasError") {
        DisplayNormalMessage("Order has an error; please check...");
        sessionPressAuthorization(kQueueCancelButton);
    } else if (command == "CancelOrder") {
        DisplayNormalMessage("Tarnomy cancelled the order...");
        sessionPressAuthorization(kQueueCancelButton);
    } else if (command == "ReleaseOrder") {
        // Leads through the send button to SendAllJobsToSpooler, which reads the reply file at
        // once; the point of sale therefore has to finish that file before it sends this command.
        sessionPressAuthorization(kSendButton);
    }
    return noErr;
}
