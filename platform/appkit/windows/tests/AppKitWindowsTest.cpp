// The Cocoa-side windows on Qt's offscreen platform: window descriptions checked against the code's connections,
// outlets and actions by object name, sheets, tables over a data source, toolbars with validation, customisation
// and autosave, the status item, the run loop serving the display, and opening a folder in the file manager.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/windows/NSStatusBar.h"
#include "platform/appkit/windows/NSTableView.h"
#include "platform/appkit/windows/NSToolbar.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/TempFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process
// (platform/quickdraw says the same for its own use; this binary does not link it).
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name, so nothing here calls it. Being weak, it gives
    // way to a strong definition elsewhere in the program instead of failing the link.
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using namespace cocoa;

const fs::path kData = NELV_TEST_DATA_DIR;

// The smallest controls the outlet lookup takes: a wrapped widget of one class.
struct TestButton {
    // The Qt meta-object tells the outlet lookup which widget class the wrapper accepts. Asking
    // for a QLabel through TestButton therefore fails with both class names in the message.
    static const NSObjectKind& Kind() {
        static const NSObjectKind kind{&QPushButton::staticMetaObject};
        return kind;
    }
    // The pointer is only borrowed: the wrapper never deletes the widget, so it must not be used
    // after the window holding it is gone.
    explicit TestButton(const NSObjectRef& object) : button(QtObjectAs<QPushButton>(object)) {}
    QPushButton* button;
};
struct TestLabel {
    static const NSObjectKind& Kind() {
        static const NSObjectKind kind{&QLabel::staticMetaObject};
        return kind;
    }
    explicit TestLabel(const NSObjectRef& object) : label(QtObjectAs<QLabel>(object)) {}
    QLabel* label;
};

// The connections that fit TestWindow.ui. "goButton" is listed twice because being an outlet and
// sending an action are separate claims. The order matters to the mismatch test, which replaces
// entry 1, "statusView". The window also has a "disclosure" object, which is reached by name
// without being listed.
std::vector<NSConnection> TestConnections() {
    return {Outlet<NSTableView>("tableView"), Outlet<TestLabel>("statusView"), Outlet<TestButton>("goButton"),
            ActionSender("goButton")};
}

// Gives each test its own application bundle layout and its own defaults folder, so images,
// descriptions and saved toolbars cannot leak from one test into another. The QApplication is the
// one thing the tests share.
class AppKitWindowsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt picks its platform plugin while the application object is constructed, so the
        // variable has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and uses argv for as long as it lives. Both are
        // static because the application outlasts this function.
        static int argc = 1;
        static char name[] = "platform_appkit_tests";
        static char* argv[] = {name, nullptr};
        // Qt permits one application object per process, so one that already exists is kept.
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv); // lives to the end of the process, as a program's does
    }
    void SetUp() override {
        fs::create_directories(fHome.path() / "Test.app/Contents/MacOS");
        fs::create_directories(fHome.path() / "Test.app/Contents/Resources");
        // Only the folders are created, not the executable: the path serves to locate
        // Contents/Resources beside Contents/MacOS.
        SetExecutablePath(fHome.path() / "Test.app/Contents/MacOS/Test");
        SetUserDefaultsFolder(fHome.path() / "defaults");
        // Drops the shared defaults object after the folder is set, so that the next use starts
        // from this test's folder and not from values an earlier test left in memory.
        NSUserDefaults::resetStandardUserDefaults();
    }
    // Runs before fHome is destroyed, so the shared defaults object and the executable path are
    // replaced while the folder they refer to still exists.
    void TearDown() override {
        NSUserDefaults::resetStandardUserDefaults();
        SetExecutablePath({});
    }
    // Where the code under test looks for images and window descriptions, given the executable
    // path from SetUp. Tests put their PNG files here.
    fs::path resources() const { return fHome.path() / "Test.app/Contents/Resources"; }
    // Loads a description only for its error text. "(loaded)" contains none of the parts the cases
    // look for, so a load that wrongly succeeds fails the comparison and shows up in its message.
    // An exception of another type is not caught and fails the test.
    static std::string Failure(const fs::path& description, const std::vector<NSConnection>& connections) {
        try {
            NSWindowController controller(description, connections);
        } catch (const WindowDescriptionError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    // GoogleTest constructs a new fixture for each test, so each one gets a new folder.
    TempFolder fHome;
};

TEST_F(AppKitWindowsTest, OutletsAndActionsAreConnectedByObjectName) {
    NSWindowController controller(kData / "TestWindow.ui", TestConnections());
    NSTableView table = controller.outlet<NSTableView>("tableView");
    EXPECT_EQ(table.name(), "tableView");
    EXPECT_EQ(table.columnIdentifiers(), (std::vector<std::string>{"Name", "Size"}));
    // Identifier and title are separate: column 0 is addressed as "Name" but shows "File Name".
    // Column 1 shows the text it is addressed by.
    EXPECT_EQ(QtObjectAs<QTableView>(table.object())->model()->headerData(0, Qt::Horizontal).toString(), "File Name");
    EXPECT_EQ(QtObjectAs<QTableView>(table.object())->model()->headerData(1, Qt::Horizontal).toString(), "Size")
        << "the identifier";
    int clicks = 0;
    // click() emits its signal synchronously, so the count can be checked on the next line without
    // running an event loop.
    controller.connectAction("goButton", [&] { ++clicks; });
    controller.outlet<TestButton>("goButton").button->click();
    EXPECT_EQ(clicks, 1);

    // The bullet and the ellipsis are three UTF-8 bytes each. A conversion through a single-byte
    // encoding on the way into or out of the label would change them. The space after \xA2 also
    // ends the hex escape, which would otherwise take in any hex digit that follows.
    controller.setStringValue("statusView", "Printer \xE2\x80\xA2 ready\xE2\x80\xA6"); // bullet and ellipsis
    EXPECT_EQ(controller.outlet<TestLabel>("statusView").label->text().toStdString(),
              "Printer \xE2\x80\xA2 ready\xE2\x80\xA6");
    EXPECT_EQ(controller.stringValue("statusView"), "Printer \xE2\x80\xA2 ready\xE2\x80\xA6");
    controller.setToolTip("disclosure", "Click to OPEN...");
    EXPECT_EQ(controller.toolTip("disclosure"), "Click to OPEN...");
    EXPECT_EQ(controller.buttonState("disclosure"), 0);
    EXPECT_EQ(controller.window().title(), "Test");
}

// Each case breaks the fit between description and code in one way, and the message must contain
// every listed part. Object names are matched with their quotation marks, so a name that merely
// occurs inside another word does not count.
TEST_F(AppKitWindowsTest, DescriptionsThatDoNotFitTheCodeFailNamingFileAndObject) {
    const fs::path window = kData / "TestWindow.ui";
    struct Case {
        const char* what;
        fs::path description;
        std::vector<NSConnection> connections;
        std::vector<std::string> named;
    };
    std::vector<NSConnection> needsMore = TestConnections();
    needsMore.push_back(Outlet<TestLabel>("logTitleView"));
    std::vector<NSConnection> wrongKind = TestConnections();
    // Entry 1 is the "statusView" outlet, a QLabel in the description, now claimed as a push
    // button.
    wrongKind[1] = Outlet<TestButton>("statusView");
    std::vector<NSConnection> noSender = TestConnections();
    // "statusView" stays a valid outlet here, so only the added sender claim can fail: a label has
    // no action to send.
    noSender.push_back(ActionSender("statusView"));
    // Drops both claims on "goButton", leaving an object in the description that the code does not
    // account for.
    std::vector<NSConnection> lacksOne = {Outlet<NSTableView>("tableView"), Outlet<TestLabel>("statusView")};
    const std::vector<Case> cases = {
        {"missing file", kData / "Missing.ui", {}, {"Missing.ui", "cannot be read"}},
        {"not a description", kData / "Broken.ui", {}, {"Broken.ui"}},
        {"an outlet the description lacks", window, needsMore, {"TestWindow.ui", "\"logTitleView\"", "needs"}},
        {"an outlet of another class", window, wrongKind, {"TestWindow.ui", "\"statusView\"", "QLabel", "QPushButton"}},
        {"a sender that sends no action", window, noSender, {"TestWindow.ui", "\"statusView\"", "no action"}},
        {"an object the code does not have", window, lacksOne, {"TestWindow.ui", "\"goButton\"", "no outlet"}},
    };
    for (const Case& c : cases) {
        const std::string message = Failure(c.description, c.connections);
        for (const std::string& part : c.named)
            EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
    }
    // The same rules hold after a successful load: asking for an unknown name, the wrong class or
    // an action from a label throws at the call instead of returning an empty wrapper.
    NSWindowController controller(window, TestConnections());
    try {
        controller.outlet<TestButton>("runButton");
        ADD_FAILURE() << "no such object";
    } catch (const WindowDescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find("TestWindow.ui"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\"runButton\""), std::string::npos);
    }
    EXPECT_THROW(controller.outlet<TestButton>("statusView"), WindowDescriptionError);
    EXPECT_THROW(controller.connectAction("statusView", [] {}), WindowDescriptionError);
    // The path is only composed from the bundle's location. No such file exists in this test's
    // folder.
    EXPECT_EQ(NSWindowController::DescriptionPath("PrintCenterWindow"), resources() / "PrintCenterWindow.ui");
}

// Serves as data source and delegate at once. The table is given plain pointers to it, so it must
// stay alive for as long as the table may ask it anything.
class Rows : public NSTableViewDataSource, public NSTableViewDelegate {
public:
    NSInteger numberOfRowsInTableView(NSTableView&) override { return NSInteger(names.size()); }
    // "Name" answers from the list and any other column answers the row number, so row 2 of "Size"
    // reads "2". The row is not checked here: the table must ask only for rows below the count it
    // was given.
    std::string objectValueForTableColumn(NSTableView&, const std::string& column, NSInteger row) override {
        ++asked;
        return column == "Name" ? names[std::size_t(row)] : std::to_string(row);
    }
    // Records the selected row at each announcement, with -1 for no selection, so the tests can
    // check both how often and with what the delegate was told.
    void tableViewSelectionDidChange(NSTableView& table) override { selections.push_back(table.selectedRow()); }

    std::vector<std::string> names;
    std::vector<NSInteger> selections;
    int asked = 0;
};

TEST_F(AppKitWindowsTest, TablesAskTheirDataSourceAtEachReloadAndKeepTheSelection) {
    NSWindowController controller(kData / "TestWindow.ui", TestConnections());
    NSTableView table = controller.outlet<NSTableView>("tableView");
    Rows rows;
    rows.names = {"a", "b", "c"};
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    // Setting the data source is enough to load the rows; no reloadData is needed first.
    EXPECT_EQ(table.numberOfRows(), 3);
    EXPECT_EQ(table.textAt(1, "Name"), "b");
    EXPECT_EQ(table.textAt(2, "Size"), "2");
    // The source would answer "2" for any column it does not know, so the empty text shows that
    // the table itself turns away an unknown column.
    EXPECT_EQ(table.textAt(2, "Other"), "");
    EXPECT_EQ(QtObjectAs<QTableView>(table.object())
                  ->model()
                  ->data(QtObjectAs<QTableView>(table.object())->model()->index(0, 0))
                  .toString(),
              "a");
    EXPECT_EQ(table.selectedRow(), -1);

    // The false means the selection is replaced, not extended. A selection made by code is
    // announced to the delegate too, as the record shows.
    table.selectRowIndexes({2}, false);
    EXPECT_EQ(table.selectedRow(), 2);
    EXPECT_EQ(rows.selections, std::vector<NSInteger>{2});
    rows.names[2] = "changed";
    table.reloadData();
    EXPECT_EQ(table.textAt(2, "Name"), "changed") << "asked again";
    EXPECT_EQ(table.selectedRow(), 2) << "kept across the reload";
    EXPECT_EQ(rows.selections.size(), 1u) << "an unchanged selection is not announced";

    // Two rows remain, 0 and 1, so the selected row 2 no longer exists. The reload clears the
    // selection and, since this is a change, announces it with -1.
    rows.names.resize(2); // the selected row went away
    table.reloadData();
    EXPECT_EQ(table.selectedRow(), -1);
    EXPECT_EQ(rows.selections.back(), -1);

    table.setAllowsMultipleSelection(true);
    // Given as 1, 0 and read back as 0, 1: the selected rows come in ascending order, whatever
    // order they were set in.
    table.selectRowIndexes({1, 0}, false);
    EXPECT_EQ(table.selectedRowIndexes(), (std::vector<NSInteger>{0, 1}));
    table.deselectAll();
    EXPECT_TRUE(table.selectedRowIndexes().empty());

    // Starts at -2 so that neither a real row nor -1, the value for no row, can match by accident.
    NSInteger doubled = -2;
    table.setDoubleAction([&](NSInteger row) { doubled = row; });
    // Emits the view's own signal in place of simulated mouse events, which would depend on the
    // layout. The action receives the row of the index, here 1.
    Q_EMIT QtObjectAs<QTableView>(table.object())
        ->doubleClicked(QtObjectAs<QTableView>(table.object())->model()->index(1, 0));
    EXPECT_EQ(doubled, 1);

    NSTableView again(ObjectRef(QtObjectAs<QTableView>(table.object()))); // a second handle sees the same table
    EXPECT_EQ(again.numberOfRows(), 2);
    // Detaching the source empties the table, and the second handle sees it because the state
    // belongs to the widget, not to the handle.
    table.setDataSource(nullptr);
    EXPECT_EQ(again.numberOfRows(), 0);
}

TEST_F(AppKitWindowsTest, ASheetHoldsItsWindowUntilItEndsWithItsCode) {
    NSWindowController main(kData / "TestWindow.ui", TestConnections());
    NSWindowController sheet(kData / "Sheet.ui");
    // A second window from the same description, used to show that sheets are told apart by window
    // and not by description.
    NSWindowController other(kData / "Sheet.ui");
    NSWindow window = main.window();
    window.setTitle("Nelv-PrintCenter - v1.0");
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.title(), "Nelv-PrintCenter - v1.0");

    std::vector<NSInteger> codes;
    // beginSheet returns at once; the handler runs later, when endSheet delivers the code. While
    // attached, the sheet is a child of its window and blocks only that window.
    ASSERT_TRUE(window.beginSheet(sheet.window(), [&](NSInteger code) { codes.push_back(code); }));
    EXPECT_TRUE(sheet.window().isVisible());
    EXPECT_EQ(QtWidget(sheet.window().object())->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QtWidget(sheet.window().object())->parentWidget(), QtWidget(window.object()));
    ASSERT_TRUE(window.attachedSheet());
    EXPECT_TRUE(*window.attachedSheet() == sheet.window());
    // The refused handler would record -1, so the exact comparison of codes further down also
    // proves that it never ran.
    EXPECT_FALSE(window.beginSheet(other.window(), [&](NSInteger) { codes.push_back(-1); })) << "one at a time";

    // Sends the close event a window manager would cause, then runs pending events so that a
    // delayed reaction would also have happened before the check.
    QCloseEvent byTheWindowManager;
    QApplication::sendEvent(QtWidget(sheet.window().object()), &byTheWindowManager);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.attachedSheet()) << "only endSheet ends a sheet";

    // Ending a window that is not the attached sheet does nothing: no handler runs, and the real
    // sheet can still be ended afterwards.
    window.endSheet(other.window(), NSAlertSecondButtonReturn); // not its sheet
    EXPECT_TRUE(codes.empty());
    window.endSheet(sheet.window(), NSAlertSecondButtonReturn);
    EXPECT_EQ(codes, std::vector<NSInteger>{NSAlertSecondButtonReturn});
    EXPECT_FALSE(window.attachedSheet());
    EXPECT_FALSE(sheet.window().isVisible());
    EXPECT_EQ(QtWidget(sheet.window().object())->parentWidget(), nullptr) << "back with its controller";
    window.close();
    EXPECT_FALSE(window.isVisible());
}

// Supplies the toolbar's items and, as their target, decides which are enabled. Run and Stop
// exclude each other through the running flag, and performed records the actions in the order they
// ran.
class ToolbarDelegate : public NSToolbarDelegate, public NSToolbarItemValidation {
public:
    std::shared_ptr<NSToolbarItem> itemForItemIdentifier(NSToolbar&, const std::string& identifier, bool) override {
        // Null tells the toolbar that there is no such item.
        if (identifier != "Run" && identifier != "Stop" && identifier != "About")
            return nullptr;
        auto item = std::make_shared<NSToolbarItem>(identifier);
        item->setLabel(identifier);
        item->setPaletteLabel(identifier + " palette");
        item->setToolTip(identifier + " tip");
        // Only "run" gets an image file in the test; "missing" exercises an item whose image
        // cannot be found.
        item->setImage(identifier == "Run" ? "run" : "missing");
        item->setTarget(this);
        // The identifier is captured by value because the action runs long after this call. It
        // also captures this, so an item's action must not run once the delegate is gone.
        item->setAction(identifier + ":", [this, identifier] { performed.push_back(identifier); });
        return item;
    }
    std::vector<std::string> toolbarAllowedItemIdentifiers(NSToolbar&) override {
        return {"Run", "Stop", NSToolbarSeparatorItemIdentifier, "About", NSToolbarFlexibleSpaceItemIdentifier};
    }
    std::vector<std::string> toolbarDefaultItemIdentifiers(NSToolbar&) override {
        return {"Run", "Stop", NSToolbarFlexibleSpaceItemIdentifier, "About"};
    }
    bool validateToolbarItem(NSToolbarItem& item) override {
        // About is valid in both states. With running false, "Run:" compares true == true and is
        // enabled, while "Stop:" compares false == true and is disabled; with running true the two
        // swap.
        return item.action() == "About:" || (item.action() == "Run:") == !running;
    }

    bool running = false;
    std::vector<std::string> performed;
};

TEST_F(AppKitWindowsTest, ToolbarItemsComeFromTheDelegateAndAskTheirTarget) {
    {
        // The file must be in the bundle before the delegate builds its items, because the Run
        // item looks for its image then.
        QPixmap image(8, 8);
        image.fill(Qt::green);
        image.save(QString::fromStdString((resources() / "run.png").string()), "PNG");
    }
    NSWindowController main(kData / "TestWindow.ui", TestConnections());
    ToolbarDelegate delegate;
    auto toolbar = std::make_shared<NSToolbar>("Test Toolbar");
    toolbar->setAllowsUserCustomization(true);
    toolbar->setDisplayMode(NSToolbarDisplayModeIconAndLabel);
    toolbar->setDelegate(&delegate);
    main.window().setToolbar(toolbar);
    main.window().setShowsToolbarButton(false);
    EXPECT_FALSE(main.window().showsToolbarButton());
    EXPECT_EQ(main.window().toolbar(), toolbar);
    ASSERT_NE(QtObject(toolbar->toolBarObject()), nullptr);
    EXPECT_EQ(toolbar->itemIdentifiers(),
              (std::vector<std::string>{"Run", "Stop", NSToolbarFlexibleSpaceItemIdentifier, "About"}));
    // Plain pointers into the toolbar, usable only while it keeps these items.
    NSToolbarItem* run = toolbar->itemWithIdentifier("Run");
    NSToolbarItem* stop = toolbar->itemWithIdentifier("Stop");
    ASSERT_TRUE(run && stop);
    EXPECT_TRUE(run->hasImage());
    EXPECT_FALSE(stop->hasImage()) << "the bundle has no such image: the item goes on without";
    EXPECT_EQ(stop->paletteLabel(), "Stop palette");
    EXPECT_EQ(QtObjectAs<QToolBar>(toolbar->toolBarObject())->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QWidget* stopButton = QtWidget(toolbar->widgetForItem("Stop"));
    ASSERT_NE(stopButton, nullptr);
    EXPECT_EQ(stopButton->toolTip().toStdString(), "Stop tip");

    // Validation asks each item's target and passes the answer on to the Qt button as well, so
    // item and button are checked separately. Changing running has no effect on them until the
    // next validation.
    toolbar->validateVisibleItems();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(stopButton->isEnabled());
    stop->performClick(); // disabled: nothing
    run->performClick();
    EXPECT_EQ(delegate.performed, std::vector<std::string>{"Run"});
    delegate.running = true;
    toolbar->validateVisibleItems();
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(stopButton->isEnabled());
    // Clicking the Qt button must reach the same action as performClick on the item.
    qobject_cast<QToolButton*>(stopButton)->click();
    EXPECT_EQ(delegate.performed, (std::vector<std::string>{"Run", "Stop"}));
}

// One toolbar saves its configuration and goes away; a second with the same identifier must
// restore it. Both turn autosaving on before setting the delegate, which is when the items are
// first built.
TEST_F(AppKitWindowsTest, TheOperatorsToolbarIsSavedAndComesBack) {
    ToolbarDelegate delegate;
    {
        NSToolbar toolbar("Saved Toolbar");
        toolbar.setAllowsUserCustomization(true);
        toolbar.setAutosavesConfiguration(true);
        toolbar.setDelegate(&delegate);
        EXPECT_FALSE(toolbar.insertItemWithItemIdentifier("Customize", 0)) << "not allowed";
        // One unknown identifier rejects the whole list, so Run is not applied alone and the set
        // stays as it was.
        EXPECT_FALSE(toolbar.setItemIdentifiers({"Run", "Bogus"}));
        // From Run, Stop, flexible space, About, the insertion at 1 gives Run, separator, Stop,
        // flexible space, About. The flexible space has thereby moved from index 2 to 3, where the
        // next line removes it.
        EXPECT_TRUE(toolbar.insertItemWithItemIdentifier(NSToolbarSeparatorItemIdentifier, 1));
        toolbar.removeItemAtIndex(3); // the flexible space
        EXPECT_EQ(toolbar.itemIdentifiers(),
                  (std::vector<std::string>{"Run", NSToolbarSeparatorItemIdentifier, "Stop", "About"}));
        toolbar.setDisplayMode(NSToolbarDisplayModeLabelOnly);
        EXPECT_TRUE(toolbar.setItemIdentifiers({"About", "Run"}));
    }
    // Without this the second toolbar could be served from memory, and the test would not show
    // that anything reached the disk.
    NSUserDefaults::resetStandardUserDefaults(); // as a new run reads the file
    NSToolbar again("Saved Toolbar");
    again.setAutosavesConfiguration(true);
    again.setDelegate(&delegate);
    EXPECT_EQ(again.itemIdentifiers(), (std::vector<std::string>{"About", "Run"}));
    EXPECT_EQ(again.displayMode(), NSToolbarDisplayModeLabelOnly);

    // The configuration is stored under the toolbar's identifier, so another name starts with the
    // delegate's four default items.
    NSToolbar other("Another Toolbar"); // its own configuration: the default set
    other.setAutosavesConfiguration(true);
    other.setDelegate(&delegate);
    EXPECT_EQ(other.itemIdentifiers().size(), 4u);
}

TEST_F(AppKitWindowsTest, TheStatusItemKeepsItsTextsAndRunsItsAction) {
    {
        QPixmap image(16, 16);
        image.fill(Qt::blue);
        image.save(QString::fromStdString((resources() / "icon.png").string()), "PNG");
    }
    std::shared_ptr<NSStatusItem> item =
        NSStatusBar::systemStatusBar().statusItemWithLength(NSVariableStatusItemLength);
    item->setHighlightMode(true);
    item->setTitle("JustLaunched");
    item->setToolTip("Running...\rClick Here...");
    EXPECT_FALSE(item->setImage("missing.tif"));
    EXPECT_FALSE(item->hasImage());
    // Only icon.png exists in the resources, so a name ending in .tif is also looked up as PNG.
    EXPECT_TRUE(item->setImage("icon.tif")) << "its PNG form";
    EXPECT_TRUE(item->hasImage());
    int clicks = 0;
    // The sum shows which action ran: 1 for the click, 1 for the double click that falls back to
    // the plain action, then 10 for the double action, 12 in all.
    item->setAction([&] { ++clicks; });
    item->performClick();
    item->performDoubleClick(); // no double action: the action
    item->setDoubleAction([&] { clicks += 10; });
    item->performDoubleClick();
    EXPECT_EQ(clicks, 12);
    EXPECT_EQ(item->title(), "JustLaunched");
    EXPECT_TRUE(item->highlightMode());
    EXPECT_EQ(item->isShownInTray(), NSStatusBar::isAvailable()) << "the offscreen platform has no tray";
}

TEST_F(AppKitWindowsTest, TheRunLoopServesTheDisplayWhileItWaits) {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    // The main run loop is shared by the whole process, so it is reset before and after, and the
    // event pump is taken out again at the end.
    loop.reset();
    ConnectRunLoopToDisplay();
    bool fired = false;
    // A Qt timer fires only when Qt's events are processed, so it proves that the run loop pumps
    // them while waiting. The 30 seconds are only an upper limit.
    QTimer::singleShot(10, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 30.0)) << "Qt's timer fired while the run loop waited";
    loop.setEventPump(nullptr);
    loop.reset();
}

TEST_F(AppKitWindowsTest, AFolderOpensInTheFileManagerWithItsPathAsTheOneArgument) {
    const fs::path record = fHome.path() / "arguments";
    const fs::path opener = fHome.path() / "fake-xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    ::chmod(opener.c_str(), 0755);
    // A space, a semicolon, $HOME and backquotes: a shell would split or expand this name, so it
    // arrives unchanged only if it is passed directly as an argument.
    const fs::path folder = fHome.path() / "Spool; rm -rf $HOME `x`";
    fs::create_directories(folder);
    NSWorkspace workspace;
    workspace.setOpener(opener.string());
    std::string error;
    ASSERT_TRUE(workspace.openFile(folder.string(), &error)) << error;
    std::string text;
    // The opener is a separate process and may finish after openFile returns. The wait is bounded
    // at 3000 steps of 10 ms, about 30 seconds.
    for (int i = 0; i < 3000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    // The text contains no NUL, so this reads the whole file, newlines included. A second argument
    // would add another line and fail the comparison.
    std::getline(in, text, '\0');
    EXPECT_EQ(text, folder.string() + "\n") << "one argument, as it is";
    EXPECT_TRUE(fs::exists(folder));

    EXPECT_FALSE(workspace.openFile((fHome.path() / "missing").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    // The folder exists this time, so the failure can only come from starting the opener, and the
    // message must say so.
    workspace.setOpener((fHome.path() / "no-such-opener").string());
    EXPECT_FALSE(workspace.openFile(folder.string(), &error));
    EXPECT_NE(error.find("cannot start"), std::string::npos);
}

} // namespace
