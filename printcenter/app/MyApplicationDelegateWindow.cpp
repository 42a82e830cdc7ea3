// The application delegate's window: the toolbar and status menu set-up, the printer table's idle statuses, the
// log, and the data source of both tables.
#include "platform/carbon/TextEncoding.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/drivers/AbstractPrinter.h"

// The window

void MyApplicationDelegate::setupToolbar() {
    if (myWindow)
        myWindow->setupToolbar();
}

// Without a window this does nothing, so the set-up has to be asked for again once one exists.
void MyApplicationDelegate::doSetupForStatusMenu() {
    if (myWindow)
        myWindow->setupStatusMenu();
}

// Recomputes the status of each queue that holds no running job, then redraws. The statuses are
// stored even when there is no window, since only the last step needs one.
void MyApplicationDelegate::redrawTableView() {
    for (const std::shared_ptr<PrinterQueue>& queue : printerQueueList) {
        if (queue->hasJobsRunning())
            continue;
        // The driver is the printing thread's only while its queue holds a job; this one holds none.
        const AbstractPrinter* printer = queue->getMyPrinter();
        const std::string driverStatus = printer != nullptr ? printer->fStatusText : std::string();
        // No value means the queue keeps the status it has; only a returned text replaces it.
        if (const std::optional<std::string> text = IdleQueueStatus(false, driverStatus, queue->getStatus()))
            SetStatusMessage(queue.get(), *text);
    }
    if (myWindow)
        myWindow->redraw();
}

void MyApplicationDelegate::forceErrorLogRedraw() {
    if (!myWindow)
        return;
    // The copy is refreshed only when a window is there to show it, so displayedErrorLog always
    // matches the text last handed to showLog.
    displayedErrorLog = getErrorLog();
    myWindow->showLog(displayedErrorLog);
}

// The tables' data source

int MyApplicationDelegate::numberOfRowsInTableView(Table table) {
    return int(table == Table::kWaitingJobs ? waitingJobQueue.size() : printerQueueList.size());
}

// Rows index the same lists that numberOfRowsInTableView counts. A row outside the list gives an
// empty cell: with two waiting jobs, row 2 meets 2 >= 2 and returns no text.
std::string MyApplicationDelegate::tableObjectValue(Table table, const std::string& columnIdentifier, int row) {
    if (row < 0)
        return {};
    if (table == Table::kWaitingJobs) {
        if (std::size_t(row) >= waitingJobQueue.size())
            return {};
        const std::string& path = waitingJobQueue[std::size_t(row)]->GetJobPath();
        // The lookup needs the full path, although the cell shows only its last component. A job
        // without an entry passes nullopt, which keeps "waits for nothing" distinct from an empty
        // text.
        const auto waitsFor = fWaitsFor.find(path);
        return WaitingJobRowText(
            LastPathComponent(path),
            waitsFor == fWaitsFor.end() ? std::nullopt : std::optional<std::string>(MacRomanToUTF8(waitsFor->second)));
    }
    if (std::size_t(row) >= printerQueueList.size())
        return {};
    PrinterQueue& queue = *printerQueueList[std::size_t(row)];
    // Queue names and statuses are converted from Mac Roman here, at the edge to the table.
    if (columnIdentifier == PrinterNameColumnIdentifier)
        return MacRomanToUTF8(queue.getPrinterDisplayName());
    if (columnIdentifier == StatusColumnIdentifier)
        return MacRomanToUTF8(queue.getStatus());
    if (columnIdentifier == JobNameColumnIdentifier) {
        const std::optional<std::string> job = queue.getPrintJobName();
        return job ? LastPathComponent(*job) : std::string();
    }
    return {};
}
