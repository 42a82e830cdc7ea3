// The main window and the settings panel on Qt's offscreen platform: made from the bundle's descriptions at launch,
// the status lines, the lock, pause and resume, closing the panel, the table-driven alerts and the folder choosers.
#include "uploader/MainWindow.h"
#include "cmake/TestPaths.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace {

namespace fs = std::filesystem;

// Alerts answered from a queue of button indexes (0 the default), each one recorded.
class RecordingAlerts final : public cocoa::NSAlertPresenter {
public:
    // One answer serves every modal panel until a test changes it: 0 gives the first button's
    // code, 1 the code after it, which is the second button.
    cocoa::NSModalResponse runModal(const cocoa::NSAlertRequest& request) override {
        std::lock_guard lock(fLock);
        shown.push_back(request);
        return cocoa::NSAlertFirstButtonReturn + answer;
    }
    // Sheets ignore `answer`: each is recorded and then answered at once with its first button,
    // inside this very call, so the code that opened it sees its callback run before beginSheet
    // returns.
    void beginSheet(const cocoa::NSAlertRequest& request, const cocoa::NSWindow*,
                    std::function<void(cocoa::NSModalResponse)> done) override {
        {
            // The lock ends with this block, before `done` runs. The callback may open another
            // alert, and that alert would lock the same non-recursive mutex on the same thread and
            // hang.
            std::lock_guard lock(fLock);
            shown.push_back(request);
        }
        done(cocoa::NSAlertFirstButtonReturn);
    }
    std::mutex fLock;
    std::vector<cocoa::NSAlertRequest> shown;
    long answer = 0;
};

// Stands in for the folder chooser: it hands back whatever the test put in `chosen` and keeps each
// request, so a test can check the message and the starting folder.
class ChosenFolder final : public cocoa::NSOpenPanelPresenter {
public:
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        requests.push_back(request);
        return chosen;
    }
    // Without a value the chooser counts as cancelled. That is the starting state, so a test that
    // wants a choice made has to set one first.
    std::optional<std::string> chosen;
    std::vector<cocoa::NSOpenPanelRequest> requests;
};

// Each test runs against a launched uploader whose bundle, settings and picture folders all lie in
// one temporary folder. SetUp changes process-wide state (main thread, run loop, bundle path,
// settings, console, presenters), which TearDown has to put back or clear for the next test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocoa::SetMainThreadToCurrent();
        cocoa::NSRunLoop::mainRunLoop().reset();
        // The canonical path has its links resolved. Tests compare paths as plain text, so a
        // temporary folder reached through a link could otherwise appear under two spellings.
        root = fs::weakly_canonical(folder.path());
        fs::path resources = root / "Nelv-FTPUploader.app/Contents/Resources";
        fs::create_directories(resources);
        // The resources are copied into a bundle layout, and the executable path set next points
        // into the same bundle, so the uploader finds its descriptions and text tables at
        // Contents/Resources beside Contents/MacOS.
        fs::copy(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader", resources, fs::copy_options::recursive);
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        // The settings folder comes first, then the reset, so the shared defaults object starts
        // over in this test's folder and the factory defaults and texts below are stored there.
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(setupFactoryDefaults(resources / "FactoryDefault.plist"));
        source = root / "Source";
        mirror = root / "Mirror";
        fs::create_directories(source);
        fs::create_directories(mirror);
        Preferences::setText(kPrefLocalSourceUploadFolder, source.string());
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, mirror.string());
        // The service is on the loopback interface, so a round that starts by itself during a test
        // reaches no other machine.
        Preferences::setText(kPrefQelURL, "https://127.0.0.1:9/upload");
        Preferences::setText(kUserEnteredEventName, "Spring Day");
        Preferences::setText(kUserLoginName, "anna");
        // Worker threads write console lines too, hence the lock. The sink holds `this`, so
        // TearDown must replace it before the fixture is destroyed.
        cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        });
        // Both presenters are in place before the controller exists, so an alert raised during
        // launch is recorded as well. The ones they replace are kept for TearDown.
        previousAlerts = cocoa::SetAlertPanelPresenter(alerts);
        previousPanel = cocoa::SetOpenPanelPresenter(panel);
        // The controller comes last because launching reads what was set up above: the bundle's
        // descriptions, the folders and the login name. The main window exists only after
        // applicationWillFinishLaunching().
        controller = std::make_unique<AppController>();
        controller->applicationWillFinishLaunching();
        ASSERT_TRUE(controller->mainWindow());
    }
    void TearDown() override {
        // The quit ends the watcher first, so no round starts while the threads are waited for.
        controller->applicationWillTerminate();
        // The threads must have ended before the controller is destroyed on the next line, since
        // they may still call into it.
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(20));
        controller.reset();
        cocoa::SetAlertPanelPresenter(previousAlerts);
        cocoa::SetOpenPanelPresenter(previousPanel);
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::SetConsoleSink({});
        // These settings belong to the process, not to the fixture. Left as they are, they would
        // point the next user of the defaults at a temporary folder that is about to go.
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }
    // Valid from the end of SetUp, which asserts that the window exists, until TearDown resets the
    // controller.
    MainWindow& window() { return *controller->mainWindow(); }
    // Serves both loops in turn, because a step taken from the main run loop can post Qt events
    // and a Qt event can queue a new step. Five rounds let such chains settle. Call it on the main
    // thread.
    static void pump() {
        for (int i = 0; i < 5; ++i) {
            cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
            QApplication::processEvents();
        }
    }
    // True when no control found in the changeable views differs from `expected`. Controls with
    // tag -99 and the DownloadReveal buttons are left out, as the lock does not decide their
    // state. A view without controls counts as matching.
    bool viewsEnabled(bool expected) {
        for (cocoa::NSView* view : window().changeableViews())
            for (const cocoa::NSView& sub : view->subviews())
                if (sub.isControl() && sub.tag() != -99 && sub.imageName() != "DownloadReveal" &&
                    sub.isEnabled() != expected)
                    return false;
        return true;
    }
    // Returns a copy made under the lock, so the caller can search it while worker threads go on
    // writing.
    std::string consoleText() {
        std::lock_guard lock(consoleLock);
        return console;
    }

    // Declared first and so destroyed last: the folder on disk outlives the other members, which
    // hold paths into it.
    TempFolder folder;
    fs::path root, source, mirror;
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<ChosenFolder> panel = std::make_shared<ChosenFolder>();
    std::shared_ptr<cocoa::NSAlertPresenter> previousAlerts;
    std::shared_ptr<cocoa::NSOpenPanelPresenter> previousPanel;
    std::unique_ptr<AppController> controller;
    std::mutex consoleLock;
    std::string console;
};

TEST_F(MainWindowTest, LaunchShowsTheWindowTheVersionsAndTheLockedPanel) {
    EXPECT_TRUE(window().isMainWindowOnScreen());
    EXPECT_TRUE(window().isPanelOnScreen()) << "the panel opens as a free panel at start-up";
    EXPECT_FALSE(window().displayAsSheet());
    EXPECT_EQ(window().macOSVersionField().stringValue(), controller->getMacOsVersionString());
    // The version string is in Mac OS Roman while the system's name comes as UTF-8, so the
    // expected text is converted before the two are compared.
    EXPECT_EQ(controller->getMacOsVersionString(), UTF8ToMacRoman(cocoa::RunningSystemName()))
        << "the system's own name, not the kernel's numbers as a Mac OS version";
    EXPECT_EQ(window().versionField().stringValue(), "Version: " + controller->getAppVersionString());
    EXPECT_EQ(window().lockButton().state(), 0);
    EXPECT_TRUE(viewsEnabled(false)) << "the lock is closed";
    EXPECT_EQ(window().tabView().indexOfSelectedTabViewItem(), 0);
    // The login field is bound to the settings; the password field never shows the stored password.
    EXPECT_EQ(window().settingsPanel().stringValue("ibFtpUploadNameField"), "anna");
    EXPECT_EQ(window().passwordField().stringValue(), "");
    EXPECT_EQ(window().settingsPanel().stringValue("ibLoginSite"), "http://anna.example.com");
}

TEST_F(MainWindowTest, StatusLinesTakeTheirTextAndColourFromAnyThread) {
    // Called on the main thread, the update shows at once: the next checks read it without a pump.
    // The flag `true` makes the line red.
    controller->ibUpdateFTPCallbackStatusTextField("HTTP Server Returned Status Code: 500", true);
    EXPECT_EQ(window().serverStatusField().stringValue(), "HTTP Server Returned Status Code: 500");
    EXPECT_EQ(window().serverStatusField().textColor(), cocoa::NSColor::redColor());
    cocoa::DetachNewThread([this] {
        controller->ibUpdateUploadStatusTextField("Uploading...");
        controller->ibUpdateFileNameField("Sitting 1/0001.jpg");
        controller->ibUpdateSourceFolderPath(source.string());
        // The flag `false` has to turn the line back to black after the red one above, which the
        // last check of this test confirms.
        controller->ibUpdateFTPCallbackStatusTextField("Waiting For New Images...", false);
    });
    ASSERT_TRUE(cocoa::WaitForDetachedThreads(20));
    // Updates made on another thread reach the fields through the main run loop, so they are read
    // only after it has run.
    pump();
    EXPECT_EQ(window().uploadStatusField().stringValue(), "Uploading...");
    EXPECT_EQ(window().fileNameField().stringValue(), "Sitting 1/0001.jpg");
    EXPECT_EQ(window().sourceFolderPathField().stringValue(), source.string());
    EXPECT_EQ(cocoa::QtWidget(window().sourceFolderPathField().object())->toolTip().toStdString(), source.string());
    EXPECT_EQ(window().serverStatusField().textColor(), cocoa::NSColor::blackColor());
}

TEST_F(MainWindowTest, TheLockEnablesTheSettingsExceptTheOrderBoxWhileChecksAreOff) {
    // Order checks are switched off before the click, because opening the lock decides from this
    // setting whether the order box is enabled.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(false, kPrefDoCheckOrders);
    window().lockButton().performClick();
    EXPECT_EQ(window().lockButton().state(), 1);
    auto box = findSubView(window().changeableViews()[2], "nsbox1");
    ASSERT_TRUE(box);
    for (const cocoa::NSView& control : box->subviews()) {
        if (control.isControl() && control.imageName() != "DownloadReveal") {
            EXPECT_FALSE(control.isEnabled());
        }
    }
    // The counterpart to the loop above: a control outside the order box did get enabled. It is
    // read straight from Qt's property, not through the wrapper classes.
    EXPECT_TRUE(
        cocoa::QtObject(window().settingsPanel().findObject("ibFtpUploadNameField"))->property("enabled").toBool());
    // Code can close the lock too, without a click, and the controls must follow the icon.
    controller->forceLockedIcon(0);
    EXPECT_EQ(window().lockButton().state(), 0);
    EXPECT_TRUE(viewsEnabled(false));
}

TEST_F(MainWindowTest, SaveAndCloseChecksFirstAndThePasswordGoesToTheSecretStore) {
    // The beep count runs on for the whole process, so only its growth since this point says
    // anything.
    const int beeps = input::BeepCount();
    controller->saveLoginInfo();
    EXPECT_GT(input::BeepCount(), beeps) << "no password stored yet";
    EXPECT_TRUE(window().isPanelOnScreen());
    window().passwordField().setStringValue("pa55-Word");
    // With a password typed in, the same call now stores it, empties the field and closes the
    // panel. The console is then searched from launch onwards, so no line so far may hold the
    // password.
    controller->saveLoginInfo();
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "pa55-Word");
    EXPECT_EQ(window().passwordField().stringValue(), "");
    EXPECT_FALSE(window().isPanelOnScreen());
    EXPECT_EQ(consoleText().find("pa55-Word"), std::string::npos);

    // From the Preferences button the panel is a sheet of the main window.
    controller->ibClickedOnOpenPref(true);
    pump();
    EXPECT_TRUE(window().displayAsSheet());
    // The password field is empty this time, yet the sheet closes, because the password stored
    // earlier in this test satisfies the check.
    controller->saveLoginInfo();
    pump();
    EXPECT_FALSE(window().displayAsSheet());
}

TEST_F(MainWindowTest, PauseWhileIdleHaltsAtOnceAndResumeStartsAScan) {
    window().pauseResumeButton().performClick();
    // Nothing is being uploaded, so the halt holds as soon as the click returns. The button's
    // title and the status line are read after a pump.
    EXPECT_TRUE(controller->didHaltProcess());
    pump();
    EXPECT_EQ(window().pauseResumeButton().title(), "Resume");
    EXPECT_EQ(window().serverStatusField().stringValue(), "Process Paused...");
    window().pauseResumeButton().performClick();
    pump();
    EXPECT_FALSE(controller->didHaltProcess());
    EXPECT_EQ(window().pauseResumeButton().title(), "Pause");
}

TEST_F(MainWindowTest, AlertsComeFromTheTableOfThePreferredLanguage) {
    alerts->answer = 1; // the alternate button
    // Answer 1 is the second button, Cancel, which comes back as 0. Answer 0, the default button,
    // comes back as 1 further down.
    EXPECT_EQ(myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_1002"), 0);
    // Stops the test before shown[0] is read from an empty list, and shows that launching raised
    // no alert of its own.
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].messageText, "Pause Uploading?");
    EXPECT_EQ(alerts->shown[0].buttons, (std::vector<std::string>{"Pause", "Cancel"}));
    alerts->answer = 0;
    EXPECT_EQ(myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_9007", "%@ /Source"), 1);
    EXPECT_NE(alerts->shown[1].informativeText.find("[%@ /Source]"), std::string::npos)
        << "an argument is a text, never a format";
    // A key the table does not have yields -2, whichever button is pressed. The panel shown
    // instead names the table and the key that were looked for.
    EXPECT_EQ(myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_4242"), -2);
    EXPECT_EQ(alerts->shown.back().messageText, "Unable to Find Resource For:");
    EXPECT_NE(alerts->shown.back().informativeText.find("name.strings = \"myLocalDictionary\"\rkey = "
                                                        "\"NSAlertWindow_4242\""),
              std::string::npos);
    // Another language has no table here: the resource panel again.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(cocoa::PlistArray{std::string("fr")}, "AppleLanguages");
    EXPECT_EQ(getPreferredLanguage(), "fr");
    EXPECT_EQ(myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_1002"), -2);
}

TEST_F(MainWindowTest, FolderChoosersStoreTheChoiceAndRefuseAVolumeRootAsSearchFolder) {
    const fs::path chosen = root / "New Source";
    fs::create_directories(chosen);
    panel->chosen = chosen.string();
    controller->ibClickedOnChangeLocalSourceFolder();
    ASSERT_EQ(panel->requests.size(), 1u);
    EXPECT_EQ(panel->requests[0].message, "Please Select Your LOCAL SOURCE (To Be Uploaded) Folder");
    EXPECT_EQ(panel->requests[0].directory, source.string());
    // The prompt takes only the last part of the path: "/a/Event" gives "Event".
    EXPECT_EQ(panel->requests[0].promptForPath("/a/Event"), "Choose \"Event\"");
    EXPECT_EQ(Preferences::getLocalSourceUploadFolder(), chosen.string());
    EXPECT_TRUE(Preferences::getBoolean("prefIsValidLocalSourceUploadFolder"));

    // From here on the chooser acts as if cancelled, so the mirror folder set in SetUp has to
    // survive the call.
    panel->chosen.reset();
    controller->ibClickedOnChangeLocalMirrorSiteFolder();
    EXPECT_EQ(Preferences::getLocalMasterMirrorSiteFolder(), mirror.string()) << "a cancelled choice stores nothing";

    panel->chosen = "/";
    controller->ibClickedOnChangeQelSearchPath1();
    // A search path that was never set reads as empty text here, so the check fails only if the
    // volume root was really stored.
    EXPECT_FALSE(Preferences::getPrefQelHiResAlternatePath1().value_or("") == "/");
    EXPECT_EQ(alerts->shown.back().messageText, "Volume Not Allowed");
    controller->ibClickedOnChangeLocalMirrorSiteFolder();
    EXPECT_EQ(Preferences::getLocalMasterMirrorSiteFolder(), "/") << "the mirror takes a volume root";
}

} // namespace
