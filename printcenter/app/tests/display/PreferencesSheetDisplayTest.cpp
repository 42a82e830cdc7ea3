// The settings sheet on a real X display (Xvfb), used as the operator uses it: a click on the toolbar's Preferences
// item opens it over the main window showing the stored settings; each click on a radio button or the check box
// stores its setting at once; "Delete All Printed Jobs Now" empties "Jobs Printed"; Choose… takes a folder typed
// into the folder panel and sets the print center up on it; Close ends the sheet, and the next opening shows what
// was stored. Screenshots go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/tests/AppTestSupport.h"

#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/FolderPanelAnswer.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;

// The run loop (and with it the display) served while xdotool runs, as WaitFor serves it.
const displaytest::Driver kDriver(
    [] {
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        CurrentClock().sleepTicks(1);
    },
    std::chrono::steady_clock::duration::zero());

long Stored(const char* key) {
    return Preferences::integerForKey(key);
}

class PreferencesSheetDisplayTest : public displaytest::DisplayTestOn<pctest::SheetWorld> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        cocoa::ConnectRunLoopToDisplay();
        cocoa::InstallQtPanelPresenters(); // the folder panel is the real one, worked by xdotool
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        DisplayTest::TearDown();
        cocoa::RestoreHeadlessPanelPresenters();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    }

    static bool ClickOn(const QWidget* widget) {
        return kDriver.RunXdotool(displaytest::ClickAt(widget->mapToGlobal(widget->rect().center())));
    }
    static bool Screenshot(const std::string& name) { return displaytest::SaveScreenshot(kOutput / name); }

    // The operator clicks the toolbar's Preferences item; the sheet shown over the main window, or null.
    QWidget* openFromToolbar() {
        QWidget* item = cocoa::QtWidget(fMainWindow->toolbar()->widgetForItem(OpenPreferencesItemIdentifier));
        if (item == nullptr || !WaitFor([&] { return item->isEnabled(); }, 60) || !ClickOn(item))
            return nullptr;
        QWidget* sheet = nullptr;
        WaitFor(
            [&] {
                PreferencesSheet* shown = fDelegate->preferencesSheet();
                sheet = shown != nullptr ? cocoa::QtWidget(shown->window().object()) : nullptr;
                return sheet != nullptr && displaytest::ShownOnDisplay(sheet);
            },
            60);
        WaitFor([] { return false; }, 1.0); // let the sheet be drawn
        return sheet;
    }
    template <class Widget> static Widget* child(QWidget* sheet, const char* name) {
        Widget* widget = sheet->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static bool checked(QWidget* sheet, const char* name) { return child<QAbstractButton>(sheet, name)->isChecked(); }
};

TEST_F(PreferencesSheetDisplayTest, ClicksStoreTheSettingsAtOnceAndTheNextOpeningShowsThem) {
    setDefault("deleteJobMode", 1); // kKeepJobs
    fMainWindow->setupToolbar();
    fMainWindow->makeKeyAndOrderFront();
    QWidget* main = cocoa::QtWidget(fMainWindow->window().object());
    ASSERT_TRUE(WaitFor([&] { return main->isVisible(); }, 60));
    WaitFor([] { return false; }, 1.0); // let the window be drawn

    QWidget* sheet = openFromToolbar();
    ASSERT_NE(sheet, nullptr) << "the Preferences item opens the sheet";
    EXPECT_TRUE(Screenshot("preferences-opened.png"));
    // What the store holds (an empty store but for the kept jobs): the defaults of the getters.
    EXPECT_EQ(child<QLineEdit>(sheet, "spoolFolder")->text().toStdString(), spoolFolder().string());
    EXPECT_TRUE(checked(sheet, "keepJobsButton"));
    EXPECT_TRUE(checked(sheet, "onePerPrinterButton"));
    EXPECT_TRUE(checked(sheet, "dualBuffersButton"));
    EXPECT_TRUE(checked(sheet, "threadLockUseButton"));
    EXPECT_FALSE(checked(sheet, "enableNSLogButton"));

    // Each click stores its setting at once: the chosen tag plus 1, the check box's state.
    struct Click {
        const char* button;
        const char* key;
        long stored;
        std::function<bool()> reads; // what the settings' reader answers then
    };
    const Click clicks[] = {
        {"deleteOnExitButton", "deleteJobMode", 3, [] { return Preferences::getDeleteJobMode() == kDeleteOnExit; }},
        {"oneAtATimeButton", "spoolJobMode", 2, [] { return Preferences::getSpoolJobMode() == kOneAtATime; }},
        {"oneBufferButton", "dualBufferMode", 1, [] { return !Preferences::supportDualBuffers(); }},
        {"threadLockDontUseButton", "lockThreadMode1", 2,
         [] { return Preferences::getDoLockThread1() == kUseThreadLockDontUse; }},
        {"enableNSLogButton", "enableNSLog", 1, [] { return Preferences::getEnableNSLog() == 1; }},
    };
    for (const Click& c : clicks) {
        ASSERT_TRUE(ClickOn(child<QAbstractButton>(sheet, c.button))) << c.button;
        EXPECT_TRUE(WaitFor([&] { return Stored(c.key) == c.stored; }, 30)) << c.button << ": " << Stored(c.key);
        EXPECT_TRUE(c.reads()) << c.button;
    }
    EXPECT_FALSE(checked(sheet, "keepJobsButton")) << "one button of a group is on";

    // Delete All Printed Jobs Now empties "Jobs Printed", whatever the mode.
    pctest::WriteFile(jobFolder("Jobs Printed") / "printed-1", "x");
    pctest::WriteFile(jobFolder("Jobs Printed") / "printed-2", "y");
    ASSERT_TRUE(ClickOn(child<QPushButton>(sheet, "deleteAllJobsButton")));
    EXPECT_TRUE(WaitFor([&] { return pctest::Names(jobFolder("Jobs Printed")).empty(); }, 30));

    // Choose…: the operator types another folder into the folder panel and confirms it with Return.
    const fs::path chosen = applicationFolder() / "Other Spool";
    fs::create_directories(chosen);
    displaytest::FolderPanelAnswer answer(
        chosen, [] { Screenshot("preferences-folder-panel.png"); },
        [] { Screenshot("preferences-folder-panel-stuck.png"); });
    ASSERT_TRUE(ClickOn(child<QPushButton>(sheet, "setButton")));
    EXPECT_TRUE(
        WaitFor([&] { return child<QLineEdit>(sheet, "spoolFolder")->text().toStdString() == chosen.string(); }, 60))
        << "the chosen folder is shown";
    answer.Stop();
    if (!WaitFor([&] { return !answer.Typing(); }, 30))
        answer.EndTyping();
    EXPECT_EQ(Preferences::getSpoolFolder(), chosen.string());
    EXPECT_TRUE(fs::is_directory(chosen / "Jobs To Be Printed")) << "the print center is set up on the new folder";
    EXPECT_TRUE(Screenshot("preferences-changed.png"));

    // Close ends the sheet; the next opening shows what was stored.
    QPointer<QWidget> shown = sheet;
    ASSERT_TRUE(ClickOn(child<QPushButton>(sheet, "closeButton")));
    EXPECT_TRUE(WaitFor([&] { return shown.isNull() || !shown->isVisible(); }, 60)) << "Close ends the sheet";
    EXPECT_FALSE(fDelegate->preferences().controls().sheetShown);
    setDefault("spoolJobMode", 1); // changed elsewhere meanwhile: the sheet reads the store anew
    sheet = openFromToolbar();
    ASSERT_NE(sheet, nullptr) << "the sheet opens again";
    EXPECT_TRUE(Screenshot("preferences-reopened.png"));
    EXPECT_EQ(child<QLineEdit>(sheet, "spoolFolder")->text().toStdString(), chosen.string());
    EXPECT_TRUE(checked(sheet, "deleteOnExitButton"));
    EXPECT_TRUE(checked(sheet, "onePerPrinterButton"));
    EXPECT_TRUE(checked(sheet, "oneBufferButton"));
    EXPECT_TRUE(checked(sheet, "threadLockDontUseButton"));
    EXPECT_TRUE(checked(sheet, "enableNSLogButton"));
    shown = sheet;
    ASSERT_TRUE(ClickOn(child<QPushButton>(sheet, "closeButton")));
    EXPECT_TRUE(WaitFor([&] { return shown.isNull() || !shown->isVisible(); }, 60));
}

} // namespace
