// The main window as the application delegate reaches it: its outlets (title, tables, status line, log pane,
// disclosure button, version and copyright fields, toolbar and status-bar item) behind one interface, so that the
// delegate runs the same with a window on a display and without one. HeadlessPrintCenterWindow keeps what it was
// told, for a headless run and for tests.
#pragma once

#include "printcenter/app/PrinterQueue.h"

#include <string>
#include <vector>

namespace cocoa {
class NSWindow;
}

// The printer table's columns, by identifier; the waiting-job table shows the job's name in every column.
inline constexpr const char* PrinterNameColumnIdentifier = "Printer Name";
inline constexpr const char* StatusColumnIdentifier = "Status";
inline constexpr const char* JobNameColumnIdentifier = "Job Name";

class PrintCenterWindow : public PrinterTableView {
public:
    // Window
    virtual void setTitle(const std::string& title) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    // Tables: the printer table (one row per queue; redraw() of PrinterTableView redraws it at once) and the
    // waiting-job table.
    virtual void reloadPrinterTable() = 0;
    virtual void reloadWaitingJobList() = 0;
    // The row of the printer whose log the pane shows, -1 for the general log.
    virtual int selectedPrinterRow() const = 0;
    // The selected rows of the waiting-job table, in ascending order.
    virtual std::vector<int> selectedWaitingJobRows() const = 0;
    // Texts
    virtual void showStatus(const std::string& text) = 0;
    virtual void showLog(const std::string& text) = 0;
    virtual void showLogTitle(const std::string& text) = 0;
    virtual void setDisclosureToolTip(const std::string& text) = 0;
    virtual void setVersionText(const std::string& text) = 0;
    virtual void setCopyrightText(const std::string& text) = 0;
    // Toolbar and status-bar item
    virtual void setupToolbar() = 0;
    virtual void hideToolbarButton() = 0;
    virtual void setupStatusMenu() = 0;
    // The application and its window to the front, ahead of other programs.
    virtual void bringToFront() = 0;
    // The window the delegate's alert sheets (NSAlert) hang from; null without one, and then they are free panels.
    virtual const cocoa::NSWindow* sheetWindow() const = 0;
};

class HeadlessPrintCenterWindow final : public PrintCenterWindow {
public:
    void redraw() override { ++redraws; }
    void setTitle(const std::string& text) override { title = text; }
    void makeKeyAndOrderFront() override { inFront = true; }
    void reloadPrinterTable() override { ++printerTableReloads; }
    void reloadWaitingJobList() override { ++waitingListReloads; }
    int selectedPrinterRow() const override { return selectedRow; }
    std::vector<int> selectedWaitingJobRows() const override { return selectedJobRows; }
    void showStatus(const std::string& text) override { status = text; }
    void showLog(const std::string& text) override { log = text; }
    void showLogTitle(const std::string& text) override { logTitle = text; }
    void setDisclosureToolTip(const std::string& text) override { disclosureToolTip = text; }
    void setVersionText(const std::string& text) override { version = text; }
    void setCopyrightText(const std::string& text) override { copyright = text; }
    void setupToolbar() override { toolbarMade = true; }
    void hideToolbarButton() override { toolbarButtonHidden = true; }
    void setupStatusMenu() override { statusMenuMade = true; }
    void bringToFront() override { inFront = true; }
    // Headless, a sheet is the headless alert: the alert presenter answers it, and the answer comes on a later pass
    // of the main run loop.
    const cocoa::NSWindow* sheetWindow() const override { return nullptr; }

    std::string title, status, log, logTitle, disclosureToolTip, version, copyright;
    bool inFront = false, toolbarMade = false, toolbarButtonHidden = false, statusMenuMade = false;
    int redraws = 0, printerTableReloads = 0, waitingListReloads = 0;
    int selectedRow = -1;
    std::vector<int> selectedJobRows;
};
