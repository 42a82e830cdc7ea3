// The controls, an alert sheet and a modal alert from a printing thread on a real X display (Xvfb), worked with
// real input from xdotool: a click turns the check box on and runs its action, typed text reaches the bound
// field, Return answers the sheet's default button, a click answers the worker thread's alert with its second
// button; names in several scripts read from file names and a property list show as they were read, and a name
// typed in a field reads back as typed; a short-code field upper-cases what is typed and refuses a fifth character,
// a click with the control key held leaves a field (or a whole window) alone, and a button opens a web address
// through the desktop. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or
// xdotool is missing.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTableView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace cocoa;
using namespace std::chrono_literals;

// Qt's events, served while the test waits a generous minute.
const displaytest::Driver kDriver([] { QApplication::processEvents(QEventLoop::AllEvents, 10); }, 2ms);

// xdotool with the arguments, Qt's events served meanwhile; true when it ended well, a failure when it ended
// badly.
bool Xdotool(std::vector<std::string> args) {
    std::string failure;
    const bool ok = kDriver.RunXdotool(std::move(args), &failure);
    if (!failure.empty())
        ADD_FAILURE() << failure;
    return ok;
}

// At the centre, or for a check box on its box (a click beside its title does not turn it).
std::vector<std::string> ClickOn(const QWidget* widget) {
    const QPoint local =
        qobject_cast<const QCheckBox*>(widget) != nullptr ? QPoint(8, widget->height() / 2) : widget->rect().center();
    return displaytest::ClickAt(widget->mapToGlobal(local));
}

QDialog* ShownAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == "NSAlert")
            return dialog;
    return nullptr;
}

class AppKitDisplayTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        InstallQtPanelPresenters();
    }
    void TearDown() override {
        if (OnDisplay())
            RestoreHeadlessPanelPresenters();
    }
    static bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }
};

TEST_F(AppKitDisplayTest, ControlsAndAlertsTakeRealInput) {
    QWidget window;
    window.setWindowTitle("Nelv AppKit controls");
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox("Check orders for originals");
    auto* edit = new QLineEdit;
    auto* bar = new QProgressBar;
    auto* remove = new QPushButton("Delete");
    for (QWidget* w : std::initializer_list<QWidget*>{box, edit, bar, remove})
        layout->addWidget(w);
    window.setGeometry(80, 80, 420, 220);
    window.show();
    ASSERT_TRUE(kDriver.ServeUntil(
        [&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));

    NSButton check(ObjectRef(box));
    int clicks = 0;
    check.setAction([&](NSButton&) { ++clicks; });
    NSTextField login(ObjectRef(edit));
    NSProgressIndicator progress(ObjectRef(bar));
    progress.startAnimation();

    ASSERT_TRUE(Xdotool(ClickOn(box)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return clicks == 1; }));
    EXPECT_EQ(check.state(), NSOnState);
    ASSERT_TRUE(Xdotool(ClickOn(edit)));
    ASSERT_TRUE(Xdotool(displaytest::TypeArgs("Kodak", 20)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return login.stringValue() == "Kodak"; })) << login.stringValue();
    EXPECT_TRUE(Screenshot("appkit-controls.png"));

    // The delete confirmation as a sheet of the window: Return answers the default button.
    NSAlert confirm;
    confirm.setMessageText("DELETE the Hilited Job(s)???");
    confirm.setInformativeText("Deleted Job(s) Will Need To Be RE-SENT From Nelv-X...");
    confirm.addButtonWithTitle("OK - Delete");
    confirm.addButtonWithTitle("NO - Do NOT Delete");
    NSModalResponse answer = 0;
    const NSWindow host(ObjectRef(&window));
    confirm.beginSheetModalForWindow(&host, [&](NSModalResponse code) { answer = code; });
    ASSERT_TRUE(
        kDriver.ServeUntil([] { return ShownAlert() != nullptr && ShownAlert()->windowHandle()->isExposed(); }));
    EXPECT_TRUE(Screenshot("appkit-alert-sheet.png"));
    ASSERT_TRUE(Xdotool(ClickOn(ShownAlert())));
    ASSERT_TRUE(Xdotool(displaytest::KeyArgs("Return")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, NSAlertFirstButtonReturn);

    // A printing thread's alert: the main thread shows it, the operator clicks the second button.
    std::atomic<NSModalResponse> threadAnswer{0};
    std::thread printing([&] {
        NSAlert alert;
        alert.setAlertStyle(NSInformationalAlertStyle);
        alert.setMessageText("Utility for Kodak 6800");
        alert.addButtonWithTitle("Close");
        alert.addButtonWithTitle("Update Firmware");
        threadAnswer = alert.runModal();
    });
    // The modal alert runs its own loop inside Qt's event handling: a timer there starts xdotool once it shows.
    pid_t clicker = -1;
    auto* timer = new QTimer(&window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        QDialog* shown = ShownAlert();
        if (shown == nullptr || !shown->windowHandle()->isExposed())
            return;
        timer->stop();
        Screenshot("appkit-alert-from-thread.png");
        clicker = displaytest::SpawnXdotool(ClickOn(static_cast<QtAlertPanel*>(shown)->button(1)));
    });
    timer->start();
    const bool ended = kDriver.ServeUntil([&] { return threadAnswer.load() != 0; });
    if (!ended)
        QApplication::closeAllWindows();
    printing.join();
    int status = 0;
    EXPECT_GT(clicker, 0);
    if (clicker > 0)
        waitpid(clicker, &status, 0);
    EXPECT_EQ(threadAnswer, NSAlertSecondButtonReturn);
}

} // namespace

namespace {

// The names of a sitting's files as the operator's customers spell them.
const std::vector<std::string> kNames = {
    "M\xC3\xBCller",                    // Müller
    "H\xC3\xA9l\xC3\xA8ne",             // Hélène
    "\xC5\x81\xC3\xB3\x64\xC5\xBA",     // Łódź
    "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", // Żółć
    "\xE5\x86\x99\xE7\x9C\x9F",         // 写真
};
const std::string kCopyright = "Copyright \xC2\xA9 Nelv"; // ©

// The table lists the files of a folder by their names on disk.
class FolderListing : public NSTableViewDataSource {
public:
    explicit FolderListing(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".jpg")
                fNames.push_back(entry.path().stem().string());
        std::sort(fNames.begin(), fNames.end());
    }
    NSInteger numberOfRowsInTableView(NSTableView&) override { return NSInteger(fNames.size()); }
    std::string objectValueForTableColumn(NSTableView&, const std::string& column, NSInteger row) override {
        return column == "Name" ? fNames[std::size_t(row)] : "1 KB";
    }
    std::vector<std::string> fNames;
};

TEST_F(AppKitDisplayTest, NamesShowAsTheyWereReadFromDiskAndPropertyLists) {
    TempFolder folder;
    for (const std::string& name : kNames)
        std::ofstream(folder.path() / (name + ".jpg")) << "picture";
    ASSERT_TRUE(cocoa::PlistValue(cocoa::PlistDictionary{{"NSHumanReadableCopyright", cocoa::PlistValue(kCopyright)},
                                                         {"CFBundleDisplayName", cocoa::PlistValue(kNames[4])}})
                    .writeToFile(folder.path() / "Info.plist"));
    const std::optional<cocoa::PlistValue> info = cocoa::PlistValue::fromFile(folder.path() / "Info.plist");
    ASSERT_TRUE(info && info->find("NSHumanReadableCopyright") && info->find("CFBundleDisplayName"));

    NSWindowController controller(
        fs::path(NELV_TEST_DATA_DIR) / "TestWindow.ui",
        {Outlet<NSTableView>("tableView"), LabelOutlet("statusView"), ButtonOutlet("goButton")});
    FolderListing listing(folder.path());
    NSTableView table = controller.outlet<NSTableView>("tableView");
    table.setDataSource(&listing);
    table.reloadData();
    controller.setStringValue("statusView", info->find("NSHumanReadableCopyright")->string());
    controller.window().setTitle(info->find("CFBundleDisplayName")->string() + " - " + kNames[0]);
    auto* shown = QtWidget(controller.window().object());
    shown->setGeometry(80, 80, 460, 320);
    controller.window().makeKeyAndOrderFront();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return shown->windowHandle() && shown->windowHandle()->isExposed(); }));

    const QAbstractItemModel* model = QtObjectAs<QTableView>(table.object())->model();
    ASSERT_EQ(model->rowCount(), int(kNames.size()));
    std::vector<std::string> sorted = kNames;
    std::sort(sorted.begin(), sorted.end());
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(model->data(model->index(row, 0)).toString(), QString::fromStdString(sorted[std::size_t(row)]));
    EXPECT_EQ(shown->findChild<QLabel*>("statusView")->text(), QString::fromStdString(kCopyright));
    EXPECT_EQ(shown->windowTitle(), QString::fromStdString(kNames[4] + " - " + kNames[0]));
    EXPECT_EQ(controller.window().title(), kNames[4] + " - " + kNames[0]);

    // The operator types a customer's name: it reads back as typed, in UTF-8.
    QWidget window;
    window.setWindowTitle(QString::fromStdString(kCopyright));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    window.setGeometry(80, 440, 460, 80);
    window.show();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    NSTextField customer(ObjectRef(edit));
    const std::string typed = kNames[1] + " " + kNames[3];
    ASSERT_TRUE(Xdotool(ClickOn(edit)));
    // The letters the keyboard map lacks (é, ż, ł, ć) get keys of their own first: bound only for their press,
    // as xdotool would, a loaded machine loses some of them.
    ASSERT_TRUE(displaytest::BindLettersFor(typed));
    ASSERT_TRUE(Xdotool(displaytest::TypeArgs(typed, 40)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return customer.stringValue() == typed; })) << customer.stringValue();
    EXPECT_TRUE(Screenshot("appkit-names.png"));
    table.setDataSource(nullptr);
}

TEST_F(AppKitDisplayTest, ShortCodesTheControlKeyAndAWebAddressOpenedThroughTheDesktop) {
    // The desktop's opener, as Qt's desktop services start it: it writes down the address it was given.
    TempFolder home;
    const fs::path bin = home.path() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.seen\"\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string search = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ScopedEnv path("PATH", search.c_str());

    QWidget window;
    window.setWindowTitle("Nelv About");
    auto* layout = new QVBoxLayout(&window);
    auto* codeEdit = new QLineEdit;
    auto* keptEdit = new QLineEdit;
    auto* support = new QPushButton("Check for Updates");
    for (QWidget* w : std::initializer_list<QWidget*>{codeEdit, keptEdit, support})
        layout->addWidget(w);
    window.setGeometry(80, 80, 420, 160);
    window.show();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    NSTextField code(ObjectRef(codeEdit));
    code.setFormatter(std::make_shared<ShortCodeFormatter>());
    NSTextField kept(ObjectRef(keptEdit));
    kept.setStringValue("KEEP");
    kept.setIgnoresControlKeyEvents(true);
    NSButton update(ObjectRef(support));
    std::string openError;
    bool opened = false;
    update.setAction([&](NSButton&) {
        opened =
            NSWorkspace::sharedWorkspace().openURL("https://support.example.com/nelv?serial=Undetermined", &openError);
    });

    ASSERT_TRUE(Xdotool(ClickOn(codeEdit)));
    ASSERT_TRUE(Xdotool(displaytest::TypeArgs("ab12c", 30)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return code.stringValue() == "AB12"; })) << code.stringValue();

    // The Mac's control key is Meta (the Super key) here: a click with it held does not reach the field.
    const QPoint at = keptEdit->mapToGlobal(keptEdit->rect().center());
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "keydown", "super",
                         "click", "1", "keyup", "super"}));
    kDriver.ServeUntil([] { return false; }, 200ms);
    EXPECT_FALSE(keptEdit->hasFocus()) << "the control-click reached the field";
    ASSERT_TRUE(Xdotool(displaytest::TypeArgs("z", 30)));
    kDriver.ServeUntil([] { return false; }, 200ms);
    EXPECT_EQ(kept.stringValue(), "KEEP");
    EXPECT_EQ(code.stringValue(), "AB12") << "a fifth character is refused";
    EXPECT_TRUE(Screenshot("appkit-short-code.png"));

    // The about window's controller drops control-clicks and control-keys anywhere in its window.
    NSWindow about(ObjectRef(&window));
    about.setIgnoresControlKeyEvents(true);
    // Beside the centre, where the plain click goes next (xdotool's synchronous move waits for a move).
    const QPoint button = support->mapToGlobal(support->rect().center() + QPoint(40, 0));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(button.x()), std::to_string(button.y()), "keydown",
                         "super", "click", "1", "keyup", "super"}));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_FALSE(opened) << "the control-click pressed the button";
    about.setIgnoresControlKeyEvents(false);

    ASSERT_TRUE(Xdotool(ClickOn(support)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fs::exists(bin / "xdg-open.seen"); })) << openError;
    EXPECT_TRUE(opened) << openError;
    std::ifstream seen(bin / "xdg-open.seen");
    std::stringstream given;
    given << seen.rdbuf();
    EXPECT_EQ(given.str(), "https://support.example.com/nelv?serial=Undetermined\n");
    EXPECT_FALSE(NSWorkspace::sharedWorkspace().openURL("--help", &openError)) << "an option is no address";
    EXPECT_FALSE(NSWorkspace::sharedWorkspace().openURL("https://a b", &openError)) << "a blank splits nothing";
}

} // namespace
