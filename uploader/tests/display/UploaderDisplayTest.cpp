// The uploader's main window with its status lines and the settings panel, locked and then unlocked with a real
// click from xdotool, a pause during an upload, and the settings saved to a file and loaded back through the file
// panels, on a virtual X display; screenshots go to the test's output folder for a person to look at. Skips where
// Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"
#include "records/UploadImageMetadata.h"
#include "uploader/AppController.h"
#include "uploader/MainWindow.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <sys/wait.h>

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

TEST_F(UploaderDisplayTest, APauseDuringAnUploadEndsAsAnEnabledResumeThatResumes) {
    testing_support::LoopbackHttpServer server;
    server.addReply({200, "<reply><status>OK</status><message>Saved</message></reply>", 4.0}); // a slow service
    Preferences::setText(kPrefQelURL, server.url());
    cocoa::NSUserDefaults::standardUserDefaults().setObject(true, kPrefAllowPlainHttpLogin);
    cocoa::NSUserDefaults::standardUserDefaults().setObject(0.2, kPrefSecondsUnchangedBeforeUpload);
    ASSERT_TRUE(Preferences::setCurUserLoginPassword("s3cret"));
    for (const char* name : {"1.jpg", "2.jpg"}) {
        const fs::path file = root / "Source/Sitting" / name;
        testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(16, 8));
        ASSERT_TRUE(processor::WriteUploadMetadataToJpeg(
            file, processor::MakeUploadImageMetadata(processor::kUploadMetadataVersion, "/Output/x.jpg")));
    }
    MainWindow& w = *controller->mainWindow();
    QWidget* main = cocoa::QtWidget(w.mainWindow().window().object());
    w.closePanel();
    main->move(20, 20);
    ASSERT_TRUE(waitFor([&] { return displaytest::ShownOnDisplay(main) && !w.isPanelOnScreen(); }));
    waitFor([] { return false; }, 0.5); // the window settles where it was moved
    controller->ibUserClickedOnSynchronize();
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; })) << "the first picture is being sent";

    // Pause while it is sent: the button waits, disabled, for the picture to finish.
    QWidget* pause = cocoa::QtWidget(w.pauseResumeButton().object());
    main->activateWindow();
    // A click the display drops (the window just moved) is clicked again; more clicks while the picture is still
    // being sent only ask for the pause again.
    for (int attempt = 0; attempt < 5 && !controller->wantsToHaltProcess(); ++attempt) {
        ASSERT_TRUE(clickAt(pause->mapToGlobal(pause->rect().center())));
        waitFor([&] { return controller->wantsToHaltProcess(); }, 0.5);
    }
    ASSERT_TRUE(controller->wantsToHaltProcess());
    ASSERT_EQ(server.requests().size(), 1u) << "the pause came while the first picture was being sent";
    EXPECT_FALSE(w.pauseResumeButton().isEnabled());
    EXPECT_TRUE(screenshot(main, "uploader-pausing-during-upload.png"));

    // The upload's end halts the round and makes the button an enabled Resume.
    ASSERT_TRUE(waitFor([&] {
        return controller->didHaltProcess() && w.pauseResumeButton().isEnabled() &&
               w.pauseResumeButton().title() == "Resume";
    })) << "title ["
        << w.pauseResumeButton().title() << "], enabled " << w.pauseResumeButton().isEnabled();
    EXPECT_TRUE(screenshot(main, "uploader-paused-resume.png"));
    EXPECT_EQ(server.requests().size(), 1u);

    // A second click resumes: the other picture is sent.
    ASSERT_TRUE(clickAt(pause->mapToGlobal(pause->rect().center())));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; })) << "resumed";
    EXPECT_EQ(w.pauseResumeButton().title(), "Pause");
    EXPECT_TRUE(screenshot(main, "uploader-resumed.png"));
    ASSERT_TRUE(waitFor([&] { return controller->completedLoops() > 0 && controller->roundThreadCount() == 0; }));
}

TEST_F(UploaderDisplayTest, TheSettingsAreSavedToAFileAndLoadedBackThroughTheFilePanels) {
    const fs::path desktop = root / "Desktop";
    fs::create_directories(desktop);
    ScopedEnv desktopDir("XDG_DESKTOP_DIR", desktop.c_str());
    cocoa::InstallQtPanelPresenters();
    MainWindow& w = *controller->mainWindow();
    QWidget* panel = cocoa::QtWidget(w.settingsPanel().window().object());
    panel->move(20, 20);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible(); }));
    EXPECT_TRUE(screenshot(panel, "uploader-settings-file-buttons.png"));

    // Clicks a button of the panel; once the file panel it opens shows, a screenshot and the keys typed into it.
    auto throughPanel = [&](const char* button, const char* panelName, const std::string& typed, const char* shot) {
        pid_t typist = -1, confirmer = -1;
        auto* timer = new QTimer(panel);
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || shown->objectName() != panelName || !displaytest::ShownOnDisplay(shown))
                return;
            timer->stop();
            shown->grab().save(QString::fromStdString((kOutput / shot).string()), "PNG");
            shown->activateWindow();
            // Keys go to the window under the pointer: the pointer moves onto the panel first. A panel that never
            // gets its keys is cancelled, so the test fails instead of waiting for ever.
            const QPoint centre = shown->mapToGlobal(shown->rect().center());
            std::vector<std::string> keys = {"mousemove", "--sync", std::to_string(centre.x()),
                                             std::to_string(centre.y())};
            for (const std::string& key : displaytest::TypeArgs(typed, 20))
                keys.push_back(key);
            // "type" takes the rest of its line as text: the Return that confirms is its own run, once typed.
            QTimer::singleShot(2000, shown,
                               [&confirmer] { confirmer = displaytest::SpawnXdotool(displaytest::KeyArgs("Return")); });
            QTimer::singleShot(30000, shown, [shown, shot] {
                shown->grab().save(QString::fromStdString((kOutput / ("unanswered-" + std::string(shot))).string()),
                                   "PNG");
                shown->close();
            });
            typist = displaytest::SpawnXdotool(keys);
        });
        timer->start();
        auto* widget = cocoa::QtWidget(w.settingsPanel().findObject(button));
        EXPECT_TRUE(widget) << button;
        if (!widget)
            return;
        panel->activateWindow();
        EXPECT_TRUE(clickAt(widget->mapToGlobal(widget->rect().center())));
        EXPECT_GT(typist, 0) << panelName << " never showed";
        for (pid_t child : {typist, confirmer}) {
            int status = 0;
            if (child > 0)
                waitpid(child, &status, 0);
        }
        timer->deleteLater();
    };

    // Saved under a name typed without its ending: ".plist" is added, the login is there and no other key.
    throughPanel("ibSavePrefToFileButton", "NSSavePanel", "station-settings", "uploader-save-settings-panel.png");
    const fs::path saved = desktop / "station-settings.plist";
    ASSERT_TRUE(waitFor([&] { return fs::exists(saved); }, 10));
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<key>userLoginName</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>anna</string>"), std::string::npos);
    EXPECT_EQ(text.find("prefQelURL"), std::string::npos);
    EXPECT_EQ(text.find("userLoginPassword"), std::string::npos);

    // Changed, then loaded back from the file chosen in the open panel: the panel's field shows it at once.
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().setValueForKey(std::string("bob"),
                                                                                   "values.userLoginName");
    ASSERT_TRUE(waitFor([&] {
        return cocoa::QtObject(w.settingsPanel().findObject("ibFtpUploadNameField"))->property("text") == "bob";
    }));
    throughPanel("ibLoadPrefFromFileButton", "NSOpenPanel", saved.string(), "uploader-load-settings-panel.png");
    EXPECT_TRUE(waitFor([&] { return Preferences::getCurUserLoginName() == "anna"; }, 10));
    EXPECT_TRUE(waitFor([&] {
        return cocoa::QtObject(w.settingsPanel().findObject("ibFtpUploadNameField"))->property("text").toString() ==
               "anna";
    }));
    EXPECT_TRUE(screenshot(panel, "uploader-settings-loaded.png"));
    cocoa::RestoreHeadlessPanelPresenters();
}

// What a person sees of the main window and the order settings: the window keeps its height when the progress bar
// shows, the copyright line shows its beginning, the system is named as it names itself, and the Orders tab's box
// shows no name of its own (its title "nsbox1" is what the settings code finds it by, never drawn).
TEST_F(UploaderDisplayTest, TheWindowKeepsItsHeightAndShowsItsTextsWhole) {
    MainWindow& w = *controller->mainWindow();
    QWidget* main = cocoa::QtWidget(w.mainWindow().window().object());
    QWidget* panel = cocoa::QtWidget(w.settingsPanel().window().object());
    main->move(20, 20);
    panel->move(20, 360);
    ASSERT_TRUE(waitFor([&] { return displaytest::ShownOnDisplay(main) && displaytest::ShownOnDisplay(panel); }));
    waitFor([] { return false; }, 0.5);
    const int height = main->height();
    controller->ibUpdateProgressBar("YES");
    ASSERT_TRUE(waitFor([&] { return cocoa::QtWidget(w.progressBar().object())->isVisible(); }));
    waitFor([] { return false; }, 0.5);
    EXPECT_EQ(main->height(), height) << "the window changed its height when the progress bar showed";
    auto* copyright = cocoa::QtObjectAs<QLineEdit>(w.copyrightField().object());
    ASSERT_NE(copyright, nullptr);
    w.copyrightField().setStringValue("Copyright Nelv 2006-2026. All rights reserved, in every country of the world.");
    EXPECT_EQ(copyright->cursorPosition(), 0) << "a long text shows its beginning";
    EXPECT_EQ(w.macOSVersionField().stringValue().find("Mac OS"), std::string::npos);
    EXPECT_EQ(w.macOSVersionField().stringValue(), UTF8ToMacRoman(cocoa::RunningSystemName()));
    EXPECT_TRUE(screenshot(main, "uploader-main-window-uploading.png"));
    controller->ibUpdateProgressBar("NO");

    // The Orders tab, chosen with the mouse.
    auto* tabs = panel->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    panel->activateWindow();
    QTabBar* bar = tabs->tabBar();
    ASSERT_TRUE(clickAt(bar->mapToGlobal(bar->tabRect(2).center())));
    ASSERT_TRUE(waitFor([&] { return tabs->currentIndex() == 2; }));
    auto* box = panel->findChild<QGroupBox*>("nsbox1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("nsbox1")) << "the settings code finds the box by its title";
    waitFor([] { return false; }, 0.3);
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QImage drawn = box->grab().toImage();
    int dark = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (drawn.valid(x, y) && qGray(drawn.pixel(x, y)) < 120)
                ++dark;
    EXPECT_EQ(dark, 0) << "the box's title is drawn";
    EXPECT_TRUE(screenshot(panel, "uploader-orders-tab.png"));
}

} // namespace
