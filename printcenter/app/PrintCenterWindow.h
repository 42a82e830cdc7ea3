// The main window as the application delegate reaches it: its outlets (title, tables, status line, log pane,
// disclosure button, version and copyright fields, toolbar and status-bar item) behind one interface, so that the
// delegate runs the same with a window on a display and without one. HeadlessPrintCenterWindow keeps what it was
// told, for a headless run and for tests.
#pragma once

#include "printcenter/app/PrinterQueue.h"

#include <string>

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
    // Texts
    virtual void showStatus(const std::string& text) = 0;
    virtual void showLog(const std::string& text) = 0;
    virtual void setDisclosureToolTip(const std::string& text) = 0;
    virtual void setVersionText(const std::string& text) = 0;
    virtual void setCopyrightText(const std::string& text) = 0;
    // Toolbar and status-bar item
    virtual void setupToolbar() = 0;
    virtual void hideToolbarButton() = 0;
    virtual void setupStatusMenu() = 0;
};

class HeadlessPrintCenterWindow final : public PrintCenterWindow {
public:
    void redraw() override { ++redraws; }
    void setTitle(const std::string& text) override { title = text; }
    void makeKeyAndOrderFront() override { inFront = true; }
    void reloadPrinterTable() override { ++printerTableReloads; }
    void reloadWaitingJobList() override { ++waitingListReloads; }
    int selectedPrinterRow() const override { return selectedRow; }
    void showStatus(const std::string& text) override { status = text; }
    void showLog(const std::string& text) override { log = text; }
    void setDisclosureToolTip(const std::string& text) override { disclosureToolTip = text; }
    void setVersionText(const std::string& text) override { version = text; }
    void setCopyrightText(const std::string& text) override { copyright = text; }
    void setupToolbar() override { toolbarMade = true; }
    void hideToolbarButton() override { toolbarButtonHidden = true; }
    void setupStatusMenu() override { statusMenuMade = true; }

    std::string title, status, log, disclosureToolTip, version, copyright;
    bool inFront = false, toolbarMade = false, toolbarButtonHidden = false, statusMenuMade = false;
    int redraws = 0, printerTableReloads = 0, waitingListReloads = 0;
    int selectedRow = -1;
};
