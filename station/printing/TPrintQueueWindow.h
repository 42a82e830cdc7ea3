// The print queue's floating window (view 1003): the list of the queue's requests ('queu' inside the scroller
// 'scrl', which takes pictures dragged from the thumbnails and numbers dropped from outside), Start / Pause /
// Resume ('strt'), Remove ('rmve'), send all to the processor ('aj2s'), move up and down ('up  ', 'down') and a
// status line ('stat'). A double click on a row asks for its number of copies in window 1028. The one window is
// made on first use and kept for the rest of the run; while it is shown and running, the application's idle call
// prints the first request and removes it. The queue is kept in a file of the station's preferences folder after
// every change, so that the requests are still there when the station starts again.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "station/printing/PrintQueue.h"
#include "widgets/IconChoices.h"
#include "widgets/TAlignWindow.h"

#include <filesystem>
#include <memory>

class TDragHandler;
class TDataPackage;

constexpr SInt16 kPrintQueueView = 1003;
// What the operator is told.
enum : SInt16 {
    kPrintQueueMessages = 4001,
    kPrintQueueFullItem = 11,
    kPrintQueueKindItem = 17,
    kPrintQueueStatusStrings = 4005,
    kPrintQueuePrintingItem = 10,
    kPrintQueueStoppedItem = 12,
    kPrintQueueDuplicateAlert = 1027,
    kPrintQueueFailedAlert = 1010,
};
// Window 1028, the number of copies of a request.
constexpr SInt16 kPrintQueueQuantityWindow = 1028;
constexpr SInt16 kPrintQueueRowHeight = 32;
// The flavour of a picture dropped from outside the station; its flags carry the picture's number.
constexpr OSType kPrintQueueImageFlavor = FOUR_CHAR_CODE("imag");

// The queue's file in the station's preferences folder; empty while the application folder is not known.
std::filesystem::path PrintQueueFile();

class TPrintQueueWindow : public TAlignWindow {
public:
    TPrintQueueWindow() = default;
    TPrintQueueWindow(const TPrintQueueWindow& other);
    ~TPrintQueueWindow() override;
    TPrintQueueWindow* Clone() const override { return new TPrintQueueWindow(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Builds the list, dims what has nothing to act on and takes back the queue the station kept.
    void DoPostCreate(TDocument* itsDocument) override;

    void StartQueue();
    void StopQueue();
    void RemoveItemFromQueue(SInt16 row);
    void SendAllJobsToSpooler();
    // Adds the current canvas of the current printer kind for the picture of that number; true when added.
    bool AddItem(long imageNumber);
    // A number dropped from outside: only a picture of the current list is added.
    bool AddDroppedItem(long imageNumber);
    void DoFailure();
    // One idle call while the window is shown and the queue runs.
    void DoIdleQueue();
    // Asks for the number of copies of the row in window 1028.
    void ChangeQuantity(SInt16 row);
    void MoveSelected(bool up);
    // 'rmve' follows the selection of the list.
    void EnableRemove(bool enable);

    bool IsRunning() const { return fQueue != nullptr && fQueue->IsRunning(); }
    PrintQueue* GetQueue() const { return fQueue.get(); }
    TGridView* GetList();

private:
    // While a print of the queue is in progress (the print serves events), the queue's order is not changed: a beep.
    bool RefusedWhilePrinting() const;
    // Tells the operator why a request was not added; true when it was, after the list shows it.
    bool Added(PrintQueue::Added added);
    void EnableButton(IDType id, bool enable);
    void ShowStatus(SInt16 item);
    void SetStartTitle(const char* title);
    // The list shows one row per request.
    void SyncRows();
    void Save() const;

    std::shared_ptr<PrintQueue> fQueue;
    TDragHandler* fDragHandler = nullptr;
};

// The list: a picture, the row number, what is printed, the copies, the printer and the canvas of each request.
class TPrintQueueGridView : public TTextGridView {
public:
    TPrintQueueGridView() = default;
    TPrintQueueGridView(const TPrintQueueGridView&) = default;
    TPrintQueueGridView* Clone() const override { return new TPrintQueueGridView(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // A click selects the row (Shift and Command extend the selection) and enables 'rmve'; a double click on a row
    // asks for its copies.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    CStr255_AC GetPrinterName(SInt16 printerKind);

private:
    TPrintQueueWindow* QueueWindow() const;
};

// A cell's text cut to the cell's width less 4 pixels with the system's truncation, drawn in black and centred in
// the row.
void DrawPrintQueueCellText(const CStr255_AC& text, const Rect& cell);

// The list's scroller: a click beside the rows clears the selection; drops from outside add a picture.
class TPrintQDeselectScroller : public TDeselectCellScroller {
public:
    TPrintQDeselectScroller() = default;
    TPrintQDeselectScroller(const TPrintQDeselectScroller&) = default;
    TPrintQDeselectScroller* Clone() const override { return new TPrintQDeselectScroller(*this); }
    bool WillAcceptDrop(DragRef drag) override;
    TCommand* DoMakeDragDropCommand(CommandNumber itsCommandNumber, DragRef drag) override;
};

// The drop of a picture dragged from the thumbnails onto the queue's scroller.
void HandleAddToPrintQueue(TView* view, const CLongPoint_AC& pointInView, TDataPackage* package);

MA_DECLARE_CLASS(TPrintQueueWindow)
MA_DECLARE_CLASS(TPrintQueueGridView)
MA_DECLARE_CLASS(TPrintQDeselectScroller)
