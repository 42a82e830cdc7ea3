/*
 * Shows the print center's main window and passes what the user does on to the application
 * delegate. Both tables take their rows from this object, which forwards each question to the
 * delegate, while the delegate pushes status, log and title texts in through the show and set
 * methods. Menu, toolbar, disclosure button and status item look up the delegate at the moment of
 * use and do nothing with it while it is null. Texts that arrive in Mac OS Roman are converted to
 * UTF-8 on their way to the controls.
 */
#include "printcenter/app/PrintCenterMainWindow.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/windows/NSAboutPanel.h"
#include "platform/appkit/windows/NSMenu.h"
#include "platform/carbon/TextEncoding.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterToolbar.h"

#include <algorithm>

namespace {

constexpr const char* kWaitingJobList = "waitingJobList";

// The logs and the status break their lines with "\r"; the text views break them with "\n".
std::string Lines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// The disclosure button is listed twice because it is used in two ways: its state is read as an
// outlet, and its click is connected as an action.
std::vector<cocoa::NSConnection> MainWindowConnections() {
    using namespace cocoa;
    return {Outlet<NSTableView>("tableView"),
            Outlet<NSTableView>(kWaitingJobList),
            LabelOutlet("statusView"),
            TextViewOutlet("errorView"),
            LabelOutlet("ibOwnerOfLogTitleView"),
            ButtonOutlet("ibDisclosureButton1"),
            ActionSender("ibDisclosureButton1"),
            LabelOutlet("ibVersion"),
            LabelOutlet("ibCopyright")};
}

} // namespace

PrintCenterMainWindow::PrintCenterMainWindow()
    : fController(cocoa::NSWindowController::DescriptionPath("PrintCenterWindow"), MainWindowConnections()),
      fWindow(fController.window()) {
    // Until setDelegate supplies a delegate, the data source methods answer with zero rows and
    // empty cells, so the tables can be connected this early.
    for (cocoa::NSTableView table : {printerTable(), waitingJobTable()})
        table.setDataSource(this);
    fController.connectAction("ibDisclosureButton1", [this] {
        // The button's state is read at the click, and the delegate gets the new state instead of
        // keeping its own count of clicks.
        if (fDelegate != nullptr)
            fDelegate->ibToggleDisclosureButton1(fController.buttonState("ibDisclosureButton1"));
    });
    setupMainMenu();
}

void PrintCenterMainWindow::setupMainMenu() {
    // The program's menu as a Linux desktop has it: About and Preferences as the toolbar's items do them, and Quit,
    // which ends the print center in order (the printing threads are stopped and waited for).
    cocoa::SetMainMenu(
        window(), {{"Nelv-PrintCenter",
                    {{"About Nelv-PrintCenter", 0,
                      [this] {
                          // The panel takes a pointer to a window, and window() returns a value,
                          // so a named local supplies the address.
                          cocoa::NSWindow shown = window();
                          cocoa::OrderFrontStandardAboutPanel(&shown);
                      }},
                     {"Preferences\xC9", ',',
                      [this] {
                          if (fDelegate != nullptr)
                              fDelegate->doOpenPreferencesPanel();
                      }},
                     {},
                     {"Quit Nelv-PrintCenter", 'Q', [] { cocoa::NSApplication::sharedApplication().terminate(); }}}}});
}

// Detaches this object from everything that calls back into it. The toolbar is shared with the
// window and may outlive this object, so its delegate pointer has to be cleared before the memory
// goes.
PrintCenterMainWindow::~PrintCenterMainWindow() {
    fDelegate = nullptr;
    for (cocoa::NSTableView table : {printerTable(), waitingJobTable()})
        table.setDataSource(nullptr);
    if (fToolbar)
        fToolbar->setDelegate(nullptr);
}

// Reloads both tables so their rows come from the new delegate at once. Passing null empties them,
// since the row count is then zero.
void PrintCenterMainWindow::setDelegate(MyApplicationDelegate* delegate) {
    fDelegate = delegate;
    reloadPrinterTable();
    reloadWaitingJobList();
}

cocoa::NSTableView PrintCenterMainWindow::printerTable() const {
    return fController.outlet<cocoa::NSTableView>("tableView");
}

cocoa::NSTableView PrintCenterMainWindow::waitingJobTable() const {
    return fController.outlet<cocoa::NSTableView>(kWaitingJobList);
}

// The window

void PrintCenterMainWindow::redraw() {
    reloadPrinterTable();
}

void PrintCenterMainWindow::setTitle(const std::string& title) {
    window().setTitle(MacRomanToUTF8(title));
}

void PrintCenterMainWindow::makeKeyAndOrderFront() {
    window().makeKeyAndOrderFront();
}

void PrintCenterMainWindow::bringToFront() {
    window().makeKeyAndOrderFront();
}

void PrintCenterMainWindow::reloadPrinterTable() {
    printerTable().reloadData();
}

void PrintCenterMainWindow::reloadWaitingJobList() {
    waitingJobTable().reloadData();
}

// Passes on the table's own answer, so a caller has to allow for there being no selected row.
int PrintCenterMainWindow::selectedPrinterRow() const {
    return int(printerTable().selectedRow());
}

// Returns a copy of the selection, which stays unchanged when the table is reloaded or its rows
// are deleted.
std::vector<int> PrintCenterMainWindow::selectedWaitingJobRows() const {
    std::vector<int> rows;
    for (const cocoa::NSInteger row : waitingJobTable().selectedRowIndexes())
        rows.push_back(int(row));
    return rows;
}

// A text such as "Ready\rPaper low" appears on two lines, because the breaks are replaced before
// it is converted and shown.
void PrintCenterMainWindow::showStatus(const std::string& text) {
    fController.setStringValue("statusView", MacRomanToUTF8(Lines(text)));
}

void PrintCenterMainWindow::showLog(const std::string& text) {
    fController.setStringValue("errorView", MacRomanToUTF8(Lines(text)));
}

void PrintCenterMainWindow::showLogTitle(const std::string& text) {
    fController.setStringValue("ibOwnerOfLogTitleView", MacRomanToUTF8(text));
}

void PrintCenterMainWindow::setDisclosureToolTip(const std::string& text) {
    fController.setToolTip("ibDisclosureButton1", MacRomanToUTF8(text));
}

void PrintCenterMainWindow::setVersionText(const std::string& text) {
    fController.setStringValue("ibVersion", MacRomanToUTF8(text));
}

void PrintCenterMainWindow::setCopyrightText(const std::string& text) {
    fController.setStringValue("ibCopyright", MacRomanToUTF8(text));
}

// The toolbar

void PrintCenterMainWindow::setupToolbar() {
    // The toolbar is fully set up, delegate included, before the window receives it, because the
    // delegate supplies its items and identifiers. The member keeps it reachable for the
    // destructor.
    fToolbar = std::make_shared<cocoa::NSToolbar>(MyToolbarIdentifier);
    fToolbar->setAllowsUserCustomization(true);
    fToolbar->setAutosavesConfiguration(true);
    fToolbar->setDisplayMode(cocoa::NSToolbarDisplayModeIconAndLabel);
    fToolbar->setDelegate(this);
    window().setToolbar(fToolbar);
}

void PrintCenterMainWindow::hideToolbarButton() {
    window().setShowsToolbarButton(false);
}

// Makes a new item for each request from the table of known items; an identifier not in that table
// gives null.
std::shared_ptr<cocoa::NSToolbarItem>
PrintCenterMainWindow::itemForItemIdentifier(cocoa::NSToolbar&, const std::string& identifier, bool) {
    const PrintCenterToolbarItem* spec = FindPrintCenterToolbarItem(identifier);
    if (spec == nullptr)
        return nullptr;
    auto item = std::make_shared<cocoa::NSToolbarItem>(identifier);
    item->setLabel(MacRomanToUTF8(LocalizedToolbarText(spec->labelKey, spec->label)));
    item->setPaletteLabel(spec->paletteLabel);
    item->setToolTip(MacRomanToUTF8(LocalizedToolbarText(spec->toolTipKey, spec->toolTip)));
    item->setImage(spec->image); // a missing image leaves the item without one
    item->setTarget(this);
    // A copy of the name goes into the lambda, which runs on later clicks and so does not depend
    // on the table entry found here.
    const std::string action = spec->action;
    item->setAction(action, [this, action] {
        // Handled before the delegate test, so the About panel opens even when no delegate is set.
        // It returns early because it changes nothing in the tables.
        if (action == kAboutAction) {
            cocoa::NSWindow shown = window();
            cocoa::OrderFrontStandardAboutPanel(&shown);
            return;
        }
        if (fDelegate == nullptr)
            return;
        if (action == kStartAction)
            fDelegate->startSCSIThread();
        else if (action == kStopAction)
            fDelegate->stopSCSIThread();
        else if (action == kDeleteAction)
            fDelegate->deletePrinterJob();
        else if (action == kPrinterInfoAction)
            fDelegate->printerInfo();
        else if (action == kSpoolFolderAction)
            fDelegate->doShowNelvPrintCenterFolderInFinder();
        else if (action == kPreferencesAction)
            fDelegate->doOpenPreferencesPanel();
        // Runs after each of the delegate's actions, since starting, stopping or deleting may
        // change what the rows show.
        fDelegate->redrawTableView();
    });
    return item;
}

std::vector<std::string> PrintCenterMainWindow::toolbarAllowedItemIdentifiers(cocoa::NSToolbar&) {
    return PrintCenterAllowedToolbarIdentifiers();
}

std::vector<std::string> PrintCenterMainWindow::toolbarDefaultItemIdentifiers(cocoa::NSToolbar&) {
    return PrintCenterDefaultToolbarIdentifiers();
}

// Follows the same rule as the item's action: About is enabled without a delegate, the other items
// need one and its consent.
bool PrintCenterMainWindow::validateToolbarItem(cocoa::NSToolbarItem& item) {
    if (item.action() == kAboutAction)
        return true;
    return fDelegate != nullptr && fDelegate->validateToolbarItem(item.action());
}

// The tables

cocoa::NSInteger PrintCenterMainWindow::numberOfRowsInTableView(cocoa::NSTableView& tableView) {
    // One data source serves both tables and tells them apart by name; a table not named as the
    // waiting job list is treated as the printer table. objectValueForTableColumn uses the same
    // test, and the two must agree or the row count would belong to other data than the cells.
    if (fDelegate == nullptr)
        return 0;
    return fDelegate->numberOfRowsInTableView(tableView.name() == kWaitingJobList
                                                  ? MyApplicationDelegate::Table::kWaitingJobs
                                                  : MyApplicationDelegate::Table::kPrinters);
}

std::string PrintCenterMainWindow::objectValueForTableColumn(cocoa::NSTableView& tableView,
                                                             const std::string& columnIdentifier,
                                                             cocoa::NSInteger row) {
    if (fDelegate == nullptr)
        return {};
    return fDelegate->tableObjectValue(tableView.name() == kWaitingJobList ? MyApplicationDelegate::Table::kWaitingJobs
                                                                           : MyApplicationDelegate::Table::kPrinters,
                                       columnIdentifier, int(row));
}

// The status item

void PrintCenterMainWindow::setupStatusMenu() {
    fStatusItem = cocoa::NSStatusBar::systemStatusBar().statusItemWithLength(cocoa::NSVariableStatusItemLength);
    fStatusItem->setHighlightMode(true);
    // This title is a stand-by for the icon: it is cleared below only if the image could be set,
    // so the item never ends up with neither text nor picture.
    fStatusItem->setTitle("JustLaunched");
    fStatusItem->setToolTip("Nelv-PrintCenter is Running...\rClick Here To Bring Nelv-PrintCenter to the Front...");
    const auto bringToFront = [this] {
        if (fDelegate != nullptr)
            fDelegate->doActionBringToFront();
    };
    // Single and double click share one action, so either brings the window forward through the
    // delegate.
    fStatusItem->setAction(bringToFront);
    fStatusItem->setDoubleAction(bringToFront);
    if (fStatusItem->setImage("nelvPrinterIcon.tif"))
        fStatusItem->setTitle("");
}
