// The uploader's main window with its status lines and the settings panel, locked and then unlocked with a real
// click from xdotool, on a virtual X display; screenshots go to the test's output folder for a person to look at.
// Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/MainWindow.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

// Qt's events and the run loop, served while xdotool runs, as the test's waits serve them.
const displaytest::Driver kDriver(
    [] {
        QApplication::processEvents();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(1.0 / 60.0);
    },
    std::chrono::steady_clock::duration::zero());

class UploaderDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("uploader_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }
    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        cocoa::SetMainThreadToCurrent();
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::ConnectRunLoopToDisplay();
        root = fs::weakly_canonical(folder.path());
        fs::path resources = root / "Nelv-FTPUploader.app/Contents/Resources";
        fs::create_directories(resources);
        fs::copy(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader", resources, fs::copy_options::recursive);
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(setupFactoryDefaults(resources / "FactoryDefault.plist"));
        fs::create_directories(root / "Source");
        fs::create_directories(root / "Mirror");
        Preferences::setText(kPrefLocalSourceUploadFolder, (root / "Source").string());
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, (root / "Mirror").string());
        Preferences::setText(kUserLoginName, "anna");
        Preferences::setText(kUserEnteredEventName, "Spring Day");
        controller = std::make_unique<AppController>();
        controller->applicationWillFinishLaunching();
        ASSERT_TRUE(controller->mainWindow());
    }
    void TearDown() override {
        if (!controller)
            return;
        // The quit ends the watcher first, so no round starts while the threads are waited for.
        controller->applicationWillTerminate();
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(20));
        controller.reset();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }
    static bool waitFor(const std::function<bool()>& done, double seconds = 30) {
        return cocoa::NSRunLoop::mainRunLoop().runUntil(
            [&] {
                QApplication::processEvents();
                return done();
            },
            seconds);
    }
    static bool screenshot(QWidget* window, const char* name) {
        waitFor([] { return false; }, 0.3);
        return window->grab().save(QString::fromStdString((kOutput / name).string()), "PNG");
    }
    bool clickAt(QPoint p) { return kDriver.RunXdotool(displaytest::ClickAt(p)); }

    static inline std::string gSkipReason;
    TempFolder folder;
    fs::path root;
    std::unique_ptr<AppController> controller;
};

TEST_F(UploaderDisplayTest, TheMainWindowWithItsStatusLinesAndTheSettingsPanelLockedAndUnlocked) {
    MainWindow& w = *controller->mainWindow();
    QWidget* main = cocoa::QtWidget(w.mainWindow().window().object());
    QWidget* panel = cocoa::QtWidget(w.settingsPanel().window().object());
    main->move(20, 20);
    panel->move(20, 360);
    ASSERT_TRUE(waitFor([&] { return main->isVisible() && panel->isVisible(); }));

    controller->ibUpdateFileNameField("Sitting 7/12345_001.jpg");
    controller->ibUpdateUploadStatusTextField("Uploading...");
    controller->ibUpdateFTPCallbackStatusTextField("HTTP Server Returned Status Code: 500", true);
    controller->ibUpdateLoginName("anna");
    controller->ibUpdateUploadMainPath((root / "Mirror").string());
    controller->ibUpdateSourceFolderPath((root / "Source").string());
    controller->ibUpdateProgressBar("YES");
    waitFor([] { return false; }, 0.5);
    EXPECT_EQ(w.serverStatusField().stringValue(), "HTTP Server Returned Status Code: 500");
    EXPECT_TRUE(screenshot(main, "uploader-main-window.png"));

    EXPECT_EQ(w.lockButton().state(), 0);
    EXPECT_FALSE(cocoa::QtObject(w.settingsPanel().findObject("ibFtpUploadNameField"))->property("enabled").toBool());
    EXPECT_TRUE(screenshot(panel, "uploader-settings-locked.png"));

    QWidget* lock = cocoa::QtWidget(w.lockButton().object());
    panel->activateWindow();
    ASSERT_TRUE(clickAt(lock->mapToGlobal(lock->rect().center())));
    ASSERT_TRUE(waitFor([&] { return w.lockButton().state() == 1; }));
    EXPECT_TRUE(cocoa::QtObject(w.settingsPanel().findObject("ibFtpUploadNameField"))->property("enabled").toBool());
    EXPECT_TRUE(screenshot(panel, "uploader-settings-unlocked.png"));
    for (const char* name :
         {"uploader-main-window.png", "uploader-settings-locked.png", "uploader-settings-unlocked.png"})
        EXPECT_GT(fs::file_size(kOutput / name), 1000u) << name;
}

} // namespace
