/*
 * Lets an operator build, reorder and run a list of print requests: a PrintQueue object holds the
 * requests, and the grid shows them by row number. Pictures arrive through two drop paths that
 * both end in Added, which brings the rows up to date, opens the window if needed and saves. Start
 * puts the queue in its running state, and DoIdleQueue then handles one request per call, dropping
 * the first row after a print or asking the operator after a failure. Rows and requests are both
 * counted from 1, and the cells read the queue as they draw, so a change to the queue has to be
 * matched in the grid.
 */
#include "station/printing/TPrintQueueWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TToolboxEvent.h"
#include "prefs/PrinterKinds.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printcount/PrintLog.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"

#include <algorithm>
#include <string>

MA_DEFINE_CLASS(TPrintQueueWindow)
MA_DEFINE_CLASS(TPrintQueueGridView)
MA_DEFINE_CLASS(TPrintQDeselectScroller)

namespace {

constexpr IDType kListID = FOUR_CHAR_CODE("queu");
constexpr IDType kScrollerID = FOUR_CHAR_CODE("scrl");
constexpr IDType kStartButton = FOUR_CHAR_CODE("strt");
constexpr IDType kRemoveButton = FOUR_CHAR_CODE("rmve");
constexpr IDType kSendAllButton = FOUR_CHAR_CODE("aj2s");
constexpr IDType kUpButton = FOUR_CHAR_CODE("up  ");
constexpr IDType kDownButton = FOUR_CHAR_CODE("down");
constexpr IDType kStatusText = FOUR_CHAR_CODE("stat");
constexpr long kQueueIdleTicks = 120;
// One width per column, in the order of the column numbers that GetText and DrawCell switch on:
// column 1 is the picture, 40 wide, and column 6 the canvas name, 157 wide. Together they take 410
// pixels. A column added or moved here needs the same change in those methods and in the cell that
// ChangeQuantity redraws.
constexpr SInt16 kColumnWidths[] = {40, 18, 100, 20, 75, 157};
// The answers of the failure alert: its first button removes the request, its third stops the queue.
constexpr SInt16 kFailedRemoveItem = 1;
constexpr SInt16 kFailedStopItem = 3;
constexpr SInt16 kDuplicateCancelItem = 2;
// A screen this small gets the window at the bottom left of its first 480 pixels.
constexpr SInt16 kSmallScreenWidth = 640;
constexpr SInt16 kSmallScreenHeight = 460;
constexpr long kSmallScreenBottom = 480;

TNELVFileHandler* InputHandler() {
    return getCurrentInputHandler();
}

// Picture numbers start at 1. The range is checked on the long before it is narrowed to SInt16, so
// a number too large for 16 bits gives null instead of wrapping round to some other picture.
TImageFileObject* ImageNumbered(long number) {
    TNELVFileHandler* handler = InputHandler();
    if (handler == nullptr || number < 1 || number > handler->GetNumberOfFiles())
        return nullptr;
    return handler->ImageAt(SInt16(number));
}

// An empty string stands for no picture, no file, or a file whose place cannot be turned into a
// path. NumberOfFile relies on this to tell "no file" from a real path.
std::string FileOf(const TImageFileObject* image) {
    if (image == nullptr || image->GetFile() == nullptr)
        return {};
    FSSpec spec{};
    image->GetFile()->GetFileSpec(spec);
    const std::optional<std::filesystem::path> path = files::SpecPath(spec);
    return path ? path->string() : std::string();
}

// Finds the picture by comparing full paths from the first one on, so the lowest number wins when
// a file is listed twice, and 0 means not found. The empty string is refused first because it
// would otherwise match a picture that has no file.
long NumberOfFile(const std::string& file) {
    TNELVFileHandler* handler = InputHandler();
    if (handler == nullptr || file.empty())
        return 0;
    for (SInt16 n = 1; n <= handler->GetNumberOfFiles(); ++n)
        if (FileOf(handler->ImageAt(n)) == file)
            return n;
    return 0;
}

std::vector<long> MarkedNumbers() {
    std::vector<long> numbers;
    TNELVFileHandler* handler = InputHandler();
    if (handler == nullptr)
        return numbers;
    for (SInt16 n = 1; n <= handler->GetNumberOfFiles(); ++n)
        if (TImageFileObject* image = handler->ImageAt(n); image != nullptr && image->IsImageMarked())
            numbers.push_back(n);
    return numbers;
}

// Makes the marks equal to the given numbers: all marks are cleared first, then the listed
// pictures are marked. Numbers that are no longer in the list are skipped. The file list is told
// once, after the last mark.
void MarkOnly(const std::vector<long>& numbers) {
    TNELVFileHandler* handler = InputHandler();
    if (handler == nullptr)
        return;
    handler->MarkAllImages(false, false);
    for (long number : numbers)
        if (TImageFileObject* image = ImageNumbered(number))
            image->MarkImage(true);
    if (TImageFileList* list = handler->GetFileList())
        list->Changed(kImageMarkChanged, nullptr);
}

// Prints one request with a dispatcher that lives only for this call. The dispatcher is given the
// address of the entry's own canvas, so the entry must stay in place until PrintForQueue returns.
// The picture number is passed only for a request of a selected picture; the other modes do not
// use it here.
SInt16 PrintEntry(const tPrintQueueStruct& entry, bool throughProcessor) {
    TGeneralPrintHandler dispatcher;
    dispatcher.PrintWhat(cPrint_Canvas, throughProcessor, false);
    dispatcher.SetCanvasToPrint(&entry.canvas, entry.printerKind);
    if (entry.canvas.printMode == PrintQueue::kModeSelectedImage)
        dispatcher.SetImageNumberToPrint(SInt16(entry.imageNumber));
    return dispatcher.PrintForQueue(entry.quantity);
}

// Connects the queue to the station. The callbacks capture nothing and ask for the input handler
// at the time of each call, so the queue does not keep a pointer to a handler that has since been
// replaced, and they do not depend on the window.
PrintQueueCalls StationQueueCalls() {
    PrintQueueCalls calls;
    calls.processorRunning = [] { return IsProcessorRunning(); };
    calls.printerKind = [] { return getMyPrinterType(); };
    calls.currentCanvas = []() -> const tNewCanvasSizesVersion14* { return getCurrentCanvas(); };
    calls.imageCount = [] {
        TNELVFileHandler* handler = InputHandler();
        return handler != nullptr ? long(handler->GetNumberOfFiles()) : 0L;
    };
    calls.markedImages = MarkedNumbers;
    calls.addDuplicateAnyway = [](const tPrintQueueStruct&) {
        // Any answer but Cancel adds the duplicate.
        return MacAppAlert(kPrintQueueDuplicateAlert) != kDuplicateCancelItem;
    };
    calls.markOnly = MarkOnly;
    calls.print = PrintEntry;
    calls.pictureFile = [](long number) { return FileOf(ImageNumbered(number)); };
    calls.pictureNumber = NumberOfFile;
    return calls;
}

// The buffer starts with a length byte of 0, so it is already a valid empty Pascal string before
// the resource is read.
CStr255_AC IndexedString(SInt16 list, SInt16 item) {
    Str255 text{0};
    GetIndString(text, list, item);
    return CStr255_AC(ConstStr255Param(text));
}

// The copies of a row asked on the pass after the double click, out of the click's own handling.
class TChangeCopiesCommand : public TCommand {
public:
    TChangeCopiesCommand(TPrintQueueWindow* window, SInt16 row) : TCommand(cNoCommand, window), fRow(row) {}
    void DoIt() override {
        // The window travels as the command's context, and the cast gives null if that context is
        // not a queue window; the command then does nothing.
        if (auto* window = dynamic_cast<TPrintQueueWindow*>(GetContext()))
            window->ChangeQuantity(fRow);
    }

private:
    SInt16 fRow;
};

} // namespace

std::filesystem::path PrintQueueFile() {
    const FSSpec application = StationApplicationFolder();
    // A volume and a directory that are both 0 mean that the application folder is not known.
    // Callers test the returned path for being empty and then neither read nor write the queue.
    if (application.vRefNum == 0 && application.parID == 0)
        return {};
    const std::optional<std::filesystem::path> folder = files::FolderPath(application.vRefNum, application.parID);
    if (!folder)
        return {};
    // The folder name is kept in Mac Roman and has to be converted, since the path is built from
    // UTF-8 text.
    return *folder / MacRomanToUTF8(kStationPreferencesFolderName) / "Print Queue.plist";
}

// TPrintQueueWindow

TPrintQueueWindow::TPrintQueueWindow(const TPrintQueueWindow& other) : TAlignWindow(other) {}

// The window owns its drag handler. The copy constructor copies only the base class, so a clone
// starts with a null handler and no queue, and the two windows never delete the same handler.
TPrintQueueWindow::~TPrintQueueWindow() {
    delete fDragHandler;
}

// Gives null when the view has no such grid. Callers check for this and still carry out the change
// to the queue where they can.
TGridView* TPrintQueueWindow::GetList() {
    return dynamic_cast<TGridView*>(FindSubView(kListID));
}

void TPrintQueueWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    // The list's columns are made before its rows are.
    if (TGridView* list = GetList())
        list->HandlePostCreate(itsDocument);
    fQueue = std::make_shared<PrintQueue>(StationQueueCalls());
    // Dropping an earlier handler first keeps a repeated call from leaking it. The pointer is
    // cleared because the scroller may be absent, and the destructor would otherwise delete the
    // old handler again.
    delete fDragHandler;
    fDragHandler = nullptr;
    if (TView* scroller = FindSubView(kScrollerID))
        fDragHandler = NewSimpleDragHandler(scroller, HandleAddToPrintQueue, FOUR_CHAR_CODE("prim"));
    Rect screen{};
    if (GetMaxIntersectedDevice(screen) != nullptr && screen.right - screen.left == kSmallScreenWidth &&
        screen.bottom - screen.top == kSmallScreenHeight) {
        CLongRect_AC frame;
        GetFrame(frame);
        // The top is counted back from the bottom edge: a window 300 high is placed at left 0, top
        // 180.
        Locate(CLongPoint_AC(0, kSmallScreenBottom - frame.GetHeight()), false);
    }
    // All three buttons start dimmed. Start and send all are enabled below only if requests came
    // back from the file, while Remove waits for a click on a row.
    for (IDType id : {kStartButton, kRemoveButton, kSendAllButton})
        EnableButton(id, false);
    // The requests of the last run come back as they were left, stopped.
    if (const std::filesystem::path file = PrintQueueFile(); !file.empty())
        ReadPrintQueueFile(*fQueue, file);
    SyncRows();
    if (fQueue->Count() > 0) {
        EnableButton(kStartButton, true);
        EnableButton(kSendAllButton, true);
    }
}

void TPrintQueueWindow::EnableButton(IDType id, bool enable) {
    if (TView* button = FindSubView(id)) {
        button->ViewEnable(enable, false);
        button->DimState(!enable, true);
    }
}

void TPrintQueueWindow::EnableRemove(bool enable) {
    EnableButton(kRemoveButton, enable);
}

void TPrintQueueWindow::ShowStatus(SInt16 item) {
    if (auto* status = dynamic_cast<TStaticText*>(FindSubView(kStatusText)))
        status->SetText(IndexedString(kPrintQueueStatusStrings, item), true);
}

void TPrintQueueWindow::SetStartTitle(const char* title) {
    if (auto* button = dynamic_cast<TButton*>(FindSubView(kStartButton)))
        button->SetTitle(CStr255_AC(title), true);
}

// Matches only the number of rows: with 3 rows and 5 requests it appends 2 rows. Rows are added
// and removed at the end, so a caller that took out another request deletes that row itself
// beforehand, which keeps the selection of the remaining rows with the right requests.
void TPrintQueueWindow::SyncRows() {
    TGridView* list = GetList();
    if (list == nullptr || fQueue == nullptr)
        return;
    const SInt16 rows = list->GetNumberOfRows();
    if (rows > fQueue->Count())
        list->DelRowLast(SInt16(rows - fQueue->Count()));
    else if (rows < fQueue->Count())
        list->InsRowLast(SInt16(fQueue->Count() - rows), kPrintQueueRowHeight);
    if (TScroller* scroller = list->GetScroller(true)) {
        CLongRect_AC extent;
        scroller->GetExtent(extent);
        // The scroll limit is the height of the rows that does not fit: 10 requests take 320
        // pixels, and in a scroller 200 high that leaves 120. With 3 requests the difference is
        // negative and the limit becomes 0.
        const long limit = std::max(0L, long(fQueue->Count()) * kPrintQueueRowHeight - extent.GetHeight());
        scroller->SetScrollLimit(CLongPoint_AC(0, limit));
        scroller->ScrollTo(scroller->GetTranslation(), false);
        scroller->ForceRedraw();
    }
    list->ForceRedraw();
}

void TPrintQueueWindow::Save() const {
    if (const std::filesystem::path file = PrintQueueFile(); fQueue != nullptr && !file.empty())
        WritePrintQueueFile(*fQueue, file);
}

bool TPrintQueueWindow::AddItem(long imageNumber) {
    return fQueue != nullptr && Added(fQueue->Add(imageNumber));
}

bool TPrintQueueWindow::AddDroppedItem(long imageNumber) {
    return fQueue != nullptr && Added(fQueue->AddDropped(imageNumber));
}

// Both ways of adding a request end here. Every refusal returns before the list, the buttons or
// the file are touched; a cancelled request and an unknown picture are refused without a message.
// Only Yes leaves the switch.
bool TPrintQueueWindow::Added(PrintQueue::Added added) {
    switch (added) {
    case PrintQueue::Added::Yes:
        break;
    case PrintQueue::Added::ProcessorRunning:
        SysBeep(1);
        DisplayNormalMessage("Can not use Queue Printing while Spooler Application is running\xC9");
        return false;
    case PrintQueue::Added::KindWithoutQueue:
        MessageAlert(kPrintQueueMessages, kPrintQueueKindItem);
        return false;
    case PrintQueue::Added::Full:
        MessageAlert(kPrintQueueMessages, kPrintQueueFullItem);
        return false;
    case PrintQueue::Added::TooFewMarked: {
        SysBeep(1);
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        // The minimum goes into the first of the alert's four text parameters. The other three are
        // given a Pascal string of length 0, so that no text from an earlier alert is left in
        // them.
        const CStr255_AC minimum(std::to_string(canvas != nullptr ? canvas->minimumMarked : 0).c_str());
        const unsigned char none[1] = {0};
        ParamText(minimum.Ptr(), none, none, none);
        MacAppAlert(kTooFewMarkedAlert);
        return false;
    }
    case PrintQueue::Added::Cancelled:
    case PrintQueue::Added::NoSuchImage:
        return false;
    }
    // The rows have to be synchronised before scrolling, because that raises the scroll limit to
    // include the new row; scrolling first would stop at the old limit.
    SyncRows();
    if (TGridView* list = GetList())
        if (TScroller* scroller = list->GetScroller(true))
            scroller->ScrollBy(CLongPoint_AC(0, kPrintQueueRowHeight), true);
    if (!IsShown())
        Open();
    EnableButton(kStartButton, true);
    EnableButton(kSendAllButton, true);
    Save();
    return true;
}

// Sets the queue running and leaves the printing to the idle calls. The idle interval is changed
// only if it still has its maximum value, so an interval set by someone else is kept; 120 ticks
// are about two seconds.
void TPrintQueueWindow::StartQueue() {
    if (fQueue == nullptr)
        return;
    fQueue->Start();
    if (gApplication != nullptr && gApplication->GetIdleFreq() == kMaxIdleTime)
        gApplication->SetIdleFreq(kQueueIdleTicks);
    SetStartTitle("Pause");
}

void TPrintQueueWindow::StopQueue() {
    if (fQueue == nullptr)
        return;
    fQueue->Stop();
    ShowStatus(kPrintQueueStoppedItem);
    // The title tells whether there is something to go on with: requests left over give Resume, an
    // empty queue gives Start.
    SetStartTitle(fQueue->Count() > 0 ? "Resume" : "Start");
}

bool TPrintQueueWindow::RefusedWhilePrinting() const {
    // The request being printed stays first until its print ends: the idle call then takes it out of the queue.
    if (fQueue == nullptr || fQueue->IsReadyForNext())
        return false;
    SysBeep(1);
    return true;
}

// The printing test comes last in the condition, so the beep is heard only for a row that could
// have been removed. Remove is dimmed afterwards because the removed row was deselected.
void TPrintQueueWindow::RemoveItemFromQueue(SInt16 row) {
    TGridView* list = GetList();
    if (fQueue == nullptr || row < 1 || row > fQueue->Count() || RefusedWhilePrinting())
        return;
    // The last argument being false deselects the row. This is done while the row still exists, so
    // that its selection does not pass to the row that moves up into its place.
    if (list != nullptr)
        list->SelectRows(row, row, true, true, false);
    fQueue->Remove(row);
    if (list != nullptr)
        list->DelRowAt(row, 1);
    SyncRows();
    EnableButton(kRemoveButton, false);
    if (fQueue->Count() == 0) {
        EnableButton(kStartButton, false);
        EnableButton(kSendAllButton, false);
    }
    Save();
}

void TPrintQueueWindow::SendAllJobsToSpooler() {
    if (fQueue == nullptr || RefusedWhilePrinting())
        return;
    // The queue may send only some of its requests. As many rows as were sent are taken from the
    // top, but no more than the list has, and the buttons stay enabled while requests remain.
    const SInt16 sent = fQueue->SendAllToProcessor();
    if (TGridView* list = GetList(); list != nullptr && sent > 0)
        list->DelRowFirst(std::min(sent, list->GetNumberOfRows()));
    SyncRows();
    if (fQueue->Count() == 0) {
        EnableButton(kRemoveButton, false);
        EnableButton(kStartButton, false);
        EnableButton(kSendAllButton, false);
        SetStartTitle("Start");
    }
    Save();
}

// The queue is told the answer before the window is changed, because StopQueue and SyncRows read
// the number of requests left. Any answer other than stop or remove counts as a retry, which
// leaves the list and the file as they are.
void TPrintQueueWindow::DoFailure() {
    if (fQueue == nullptr)
        return;
    const SInt16 answer = MacAppAlert(kPrintQueueFailedAlert);
    if (answer == kFailedStopItem) {
        fQueue->ResolveFailure(PrintQueue::AfterFailure::Stop);
        StopQueue();
        return;
    }
    if (answer == kFailedRemoveItem) {
        fQueue->ResolveFailure(PrintQueue::AfterFailure::RemoveEntry);
        if (TGridView* list = GetList(); list != nullptr && list->GetNumberOfRows() > 0)
            list->DelRowFirst(1);
        SyncRows();
        Save();
        return;
    }
    fQueue->ResolveFailure(PrintQueue::AfterFailure::Retry);
}

void TPrintQueueWindow::DoIdleQueue() {
    if (fQueue == nullptr || !fQueue->IsRunning())
        return;
    // A queue still running after its last request is stopped here by the next idle call, which
    // also sets the status line and returns the button's title to Start.
    if (fQueue->Count() == 0) {
        StopQueue();
        return;
    }
    // A print serves events, so an idle call can arrive in the middle of one. Without this test a
    // second print would be started inside the first.
    if (!fQueue->IsReadyForNext())
        return;
    ShowStatus(kPrintQueuePrintingItem);
    switch (fQueue->DoIdleStep()) {
    case PrintQueue::Step::Printed:
        // The step has printed the first request, so the first row goes with it, and SyncRows then
        // corrects any difference that is left. Saving afterwards keeps the printed request from
        // coming back at the next start.
        if (TGridView* list = GetList(); list != nullptr && list->GetNumberOfRows() > 0)
            list->DelRowFirst(1);
        SyncRows();
        if (fQueue->Count() == 0)
            for (IDType id : {kStartButton, kRemoveButton, kSendAllButton})
                EnableButton(id, false);
        Save();
        break;
    case PrintQueue::Step::Failed:
        DoFailure();
        break;
    case PrintQueue::Step::Stopped:
        StopQueue();
        break;
    case PrintQueue::Step::Busy:
        break;
    }
}

// The row is checked here and not only at the click, because the call comes from a posted command
// and the queue may have become shorter in between.
void TPrintQueueWindow::ChangeQuantity(SInt16 row) {
    if (fQueue == nullptr || row < 1 || row > fQueue->Count())
        return;
    const std::optional<long> asked = AskForNumber(nullptr, fQueue->Row(row).quantity);
    if (!asked)
        return;
    // The number is limited while it is still a long: 0 becomes 1, and 70000 becomes the maximum,
    // where narrowing it first would have wrapped it to 4464.
    fQueue->SetQuantity(row, SInt16(std::clamp(*asked, 1L, long(kMaxPrintQuantity))));
    if (TGridView* list = GetList())
        list->InvalidateCell(GridCell(4, row));
    Save();
}

// Moves one request by one place. With several rows selected only the first of them moves.
void TPrintQueueWindow::MoveSelected(bool up) {
    TGridView* list = GetList();
    if (list == nullptr || fQueue == nullptr || !list->AnyCellSelected() || RefusedWhilePrinting())
        return;
    const SInt16 row = list->FirstSelectedCell().v;
    const SInt16 other = SInt16(up ? row - 1 : row + 1);
    // The ends of the list are tested before Swap is called: row 1 cannot go up and the last row
    // cannot go down. From row 3, up exchanges rows 3 and 2.
    if ((up && row <= 1) || (!up && row >= list->GetNumberOfRows()) || !fQueue->Swap(row, other))
        return;
    // The selection follows the request: the old row is deselected and the new one selected, so
    // that pressing the button again moves the same request further.
    list->SelectRows(row, row, true, true, false);
    list->SelectRows(other, other, true, true, true);
    list->ForceRedraw();
    Save();
}

void TPrintQueueWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == kListSelectionCleared && id == kScrollerID) {
        EnableRemove(false);
    } else if (eventNumber == mButtonHit) {
        switch (id) {
        case kStartButton:
            if (IsRunning())
                StopQueue();
            else
                StartQueue();
            break;
        case kRemoveButton:
            // The rows are gone through from the bottom up because a removal renumbers those below
            // it. With rows 2 and 4 selected, 4 goes first and 2 keeps its number; from the top
            // down, row 4 would have become 3 by the time it was reached.
            if (TGridView* list = GetList())
                for (SInt16 row = list->GetNumberOfRows(); row >= 1; --row)
                    if (list->IsCellSelected(GridCell(1, row)))
                        RemoveItemFromQueue(row);
            break;
        case kSendAllButton:
            SendAllJobsToSpooler();
            break;
        case kUpButton:
            MoveSelected(true);
            break;
        case kDownButton:
            MoveSelected(false);
            break;
        default:
            break;
        }
    }
    // The event is passed on to the base class whether or not it was handled above.
    TAlignWindow::DoEvent(eventNumber, source, event);
}

// TPrintQueueGridView

TPrintQueueWindow* TPrintQueueGridView::QueueWindow() const {
    return dynamic_cast<TPrintQueueWindow*>(GetWindow());
}

void TPrintQueueGridView::DoPostCreate(TDocument* itsDocument) {
    TTextGridView::DoPostCreate(itsDocument);
    // Rows and columns that are already there are dropped first, so a repeated call ends with the
    // same six columns and not with twelve. As this also empties the list, it has to happen before
    // SyncRows makes the rows.
    if (GetNumberOfRows() > 0)
        DelRowFirst(GetNumberOfRows());
    if (GetNumberOfColumns() > 0)
        DelColFirst(GetNumberOfColumns());
    for (SInt16 width : kColumnWidths)
        InsColLast(1, width);
}

void TPrintQueueGridView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    GridCell cell;
    if (!IsEnabledInTree() || !IdentifyPoint(theMouse, cell))
        return;
    TPrintQueueWindow* window = QueueWindow();
    if (event != nullptr && event->GetClickCount() > 1) {
        if (window != nullptr && gApplication != nullptr)
            gApplication->PostCommand(new TChangeCopiesCommand(window, cell.v));
        return;
    }
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    // A plain click on a row that is already selected posts no selection command, so a selection
    // of several rows survives it. With Shift or Command the command is always posted, since the
    // click may change the selection.
    if ((shift || command || !IsRowSelected(cell.v)) && gApplication != nullptr)
        gApplication->PostCommand(new TRowSelectCommand(this, theMouse, shift, command));
    if (window != nullptr)
        window->EnableRemove(true);
}

CStr255_AC TPrintQueueGridView::GetPrinterName(SInt16 printerKind) {
    return getStringFromPrinterType(printerKind);
}

void TPrintQueueGridView::GetText(const GridCell& cell, CStr255_AC& text) {
    // The text is cleared first, so the picture column and a row without a request come out empty
    // instead of keeping what the caller passed in.
    text = CStr255_AC();
    TPrintQueueWindow* window = QueueWindow();
    PrintQueue* queue = window != nullptr ? window->GetQueue() : nullptr;
    if (queue == nullptr || cell.v < 1 || cell.v > queue->Count())
        return;
    const tPrintQueueStruct& entry = queue->Row(cell.v);
    switch (cell.h) {
    case 2:
        text = CStr255_AC(std::to_string(cell.v).c_str());
        break;
    case 3:
        // The name comes from the picture that now has this number. If the current list has no
        // such number, the file name is taken from the path kept with the request and converted
        // from UTF-8 for drawing.
        if (entry.canvas.printMode == PrintQueue::kModeSelectedImage) {
            if (TImageFileObject* image = ImageNumbered(entry.imageNumber))
                text = image->GetFileName();
            else if (!entry.picture.empty())
                text = CStr255_AC(UTF8ToMacRoman(std::filesystem::path(entry.picture).filename().string()).c_str());
        } else if (entry.canvas.printMode == PrintQueue::kModeMarkedImages) {
            // The number shown is the canvas's minimum, not a count of the pictures marked at the
            // moment.
            text = CStr255_AC((std::to_string(entry.canvas.minimumMarked) + " Marked Images").c_str());
        } else {
            text = CStr255_AC("All Images");
        }
        break;
    case 4:
        text = CStr255_AC(std::to_string(entry.quantity).c_str());
        break;
    case 5:
        text = GetPrinterName(entry.printerKind);
        break;
    case 6:
        text = CStr255_AC(ConstStr255Param(entry.canvas.name));
        break;
    default:
        break;
    }
}

// Columns 2 to 6 are drawn as text. Column 1 shows a thumbnail only for a request of a selected
// picture; it stays blank for marked or all pictures and while the picture has no offscreen image.
void TPrintQueueGridView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    const Rect inPort = ViewToQD(rect);
    if (cell.h != 1) {
        CStr255_AC text;
        GetText(cell, text);
        DrawPrintQueueCellText(text, inPort);
        return;
    }
    TPrintQueueWindow* window = QueueWindow();
    PrintQueue* queue = window != nullptr ? window->GetQueue() : nullptr;
    if (queue == nullptr || cell.v < 1 || cell.v > queue->Count())
        return;
    const tPrintQueueStruct& entry = queue->Row(cell.v);
    if (entry.canvas.printMode != PrintQueue::kModeSelectedImage)
        return;
    TImageFileObject* image = ImageNumbered(entry.imageNumber);
    GWorldPtr thumbnail = image != nullptr ? image->GetOffscreen() : nullptr;
    if (thumbnail == nullptr)
        return;
    const Rect source = myGetPortRect(thumbnail);
    Rect drawn = CalculateMaximumRect(inPort, source, true);
    // The fitted rectangle is moved by the cell's left and top corner to bring it to the cell's
    // place in the port. The thumbnail is only read here and is not disposed of.
    OffsetRect(&drawn, inPort.left, inPort.top);
    simpleDraw(thumbnail, &source, &drawn);
}

// TPrintQDeselectScroller

bool TPrintQDeselectScroller::WillAcceptDrop(DragRef) {
    // Every drag is accepted at this point; whether it carries a picture number is found out when
    // the drop is made.
    return true;
}

// Only the first item of the drag is looked at, and a drag without the picture flavour is ignored.
// The request is added directly and the result is null in every case, so the drop leaves no
// command behind to be performed or undone.
TCommand* TPrintQDeselectScroller::DoMakeDragDropCommand(CommandNumber itsCommandNumber, DragRef drag) {
    if (itsCommandNumber != cDrop)
        return nullptr;
    DragItemRef item = 0;
    FlavorFlags flags = 0;
    if (GetDragItemReferenceNumber(drag, 1, &item) != noErr ||
        GetFlavorFlags(drag, item, kPrintQueueImageFlavor, &flags) != noErr)
        return nullptr;
    if (auto* window = dynamic_cast<TPrintQueueWindow*>(GetWindow()))
        window->AddDroppedItem(long(flags));
    return nullptr;
}

// The view is the scroller, and its window is the queue to add to. The dragged picture is turned
// into its number in the current file list; one that is not found there gives no positive number
// and adds nothing.
void HandleAddToPrintQueue(TView* view, const CLongPoint_AC&, TDataPackage* package) {
    auto* pictures = dynamic_cast<TLayoutObjectPackage*>(package);
    auto* window = view != nullptr ? dynamic_cast<TPrintQueueWindow*>(view->GetWindow()) : nullptr;
    TNELVFileHandler* handler = InputHandler();
    if (pictures == nullptr || window == nullptr || handler == nullptr || handler->GetFileList() == nullptr)
        return;
    const long number = handler->GetFileList()->GetEqualItemNo(pictures->GetImageFileObject());
    if (number > 0)
        window->AddItem(number);
}
