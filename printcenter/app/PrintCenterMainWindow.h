// The main window on a display: loaded from the bundle's window description "PrintCenterWindow" (the printer
// table, the waiting-job table, the status line, the log pane with its title, the disclosure button, the version
// and copyright lines), with the program's menu (About, Preferences, Quit), the toolbar of seven items and the
// status item; the delegate's alerts are sheets of it.
// The tables ask the application delegate for their rows at each reload and keep nothing of a queue or job themselves,
// so a queue that went away is never reached through the window. Every call is on the main thread.
#pragma once

#include "platform/appkit/windows/NSStatusBar.h"
#include "platform/appkit/windows/NSTableView.h"
#include "platform/appkit/windows/NSToolbar.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "printcenter/app/PrintCenterWindow.h"

#include <memory>

class MyApplicationDelegate;

class PrintCenterMainWindow final : public PrintCenterWindow,
                                    public cocoa::NSTableViewDataSource,
                                    public cocoa::NSToolbarDelegate,
                                    public cocoa::NSToolbarItemValidation {
public:
    // Loads the descriptions; throws cocoa::WindowDescriptionError naming the file and the object that does not
    // fit. Needs a QApplication.
    PrintCenterMainWindow();
    ~PrintCenterMainWindow() override;

    // The delegate whose actions the window sends and whose data it shows; null while there is none (then the
    // tables are empty and the actions do nothing).
    void setDelegate(MyApplicationDelegate* delegate);

    // PrinterTableView
    void redraw() override;
    // PrintCenterWindow
    void setTitle(const std::string& title) override;
    void makeKeyAndOrderFront() override;
    void reloadPrinterTable() override;
    void reloadWaitingJobList() override;
    int selectedPrinterRow() const override;
    std::vector<int> selectedWaitingJobRows() const override;
    void showStatus(const std::string& text) override;
    void showLog(const std::string& text) override;
    void showLogTitle(const std::string& text) override;
    void setDisclosureToolTip(const std::string& text) override;
    void setVersionText(const std::string& text) override;
    void setCopyrightText(const std::string& text) override;
    void setupToolbar() override;
    void hideToolbarButton() override;
    void setupStatusMenu() override;
    void bringToFront() override;
    const cocoa::NSWindow* sheetWindow() const override { return &fWindow; }

    // NSTableViewDataSource
    cocoa::NSInteger numberOfRowsInTableView(cocoa::NSTableView& tableView) override;
    std::string objectValueForTableColumn(cocoa::NSTableView& tableView, const std::string& columnIdentifier,
                                          cocoa::NSInteger row) override;
    // NSToolbarDelegate
    std::shared_ptr<cocoa::NSToolbarItem> itemForItemIdentifier(cocoa::NSToolbar& toolbar,
                                                                const std::string& identifier,
                                                                bool willBeInsertedIntoToolbar) override;
    std::vector<std::string> toolbarAllowedItemIdentifiers(cocoa::NSToolbar& toolbar) override;
    std::vector<std::string> toolbarDefaultItemIdentifiers(cocoa::NSToolbar& toolbar) override;
    // NSToolbarItemValidation
    bool validateToolbarItem(cocoa::NSToolbarItem& item) override;

    // What the window shows (tests)
    cocoa::NSWindow window() const { return fController.window(); }
    cocoa::NSTableView printerTable() const;
    cocoa::NSTableView waitingJobTable() const;
    cocoa::NSToolbar* toolbar() const { return fToolbar.get(); }
    cocoa::NSStatusItem* statusItem() const { return fStatusItem.get(); }
    const cocoa::NSWindowController& controller() const { return fController; }

private:
    void setupMainMenu();

    cocoa::NSWindowController fController;
    cocoa::NSWindow fWindow; // the controller's window
    std::shared_ptr<cocoa::NSToolbar> fToolbar;
    std::shared_ptr<cocoa::NSStatusItem> fStatusItem;
    MyApplicationDelegate* fDelegate = nullptr;
};
