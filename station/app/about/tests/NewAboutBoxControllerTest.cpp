// The about window from its description on Qt's offscreen platform: the title, product texts, serial number and
// second tab it opens with; the alerts of a missing description and of a missing logo; the e-mail buttons with their
// busy message, the support e-mail carrying the system profile and the sales one none; the dismiss button.
#include "station/app/about/NewAboutBoxController.h"

#include "cmake/TestPaths.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/testing/TempFolder.h"
#include "station/app/AboutBoxTexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The initializer is here for its side effect: it registers the offscreen Qt environment before
// main runs, so that it is set up before the first test makes a widget. GoogleTest owns the object
// from then on and deletes it.
[[maybe_unused]] testing::Environment* const gQt = testing::AddGlobalTestEnvironment(new OffscreenQtEnvironment);

// Stands in for the alert panel: it answers with the first button at once, so no test waits for a
// click. Each alert is kept as its message, a blank and its informative text, which the tests
// compare as one string.
class RecordingAlerts : public cocoa::NSAlertPresenter {
public:
    cocoa::NSModalResponse runModal(const cocoa::NSAlertRequest& request) override {
        fShown.push_back(request.messageText + " " + request.informativeText);
        return cocoa::NSAlertFirstButtonReturn;
    }
    // A sheet goes through runModal so that it lands in the same list, and its completion is
    // called before this returns.
    void beginSheet(const cocoa::NSAlertRequest& request, const cocoa::NSWindow*,
                    std::function<void(cocoa::NSModalResponse)> done) override {
        runModal(request);
        done(cocoa::NSAlertFirstButtonReturn);
    }
    std::vector<std::string> fShown;
};

class AboutBox : public testing::Test {
protected:
    // Builds a small application bundle in the temporary folder and points the bundle lookup at
    // it. The executable itself is never created; its path alone leads to Contents. The property
    // list has neither "NelvSupportURL" nor "NelvAboutLogo", and the tests of the update button
    // and of the missing logo depend on that.
    AboutBox() {
        fResources = fTemp.path() / "Nelv-X.app/Contents/Resources";
        fs::create_directories(fTemp.path() / "Nelv-X.app/Contents/MacOS");
        fs::create_directories(fResources);
        // The stream is a temporary, closed at the end of this statement, so the property list is
        // complete on disk before the executable path is set.
        std::ofstream(fTemp.path() / "Nelv-X.app/Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleDisplayName</key><string>Nelv-X</string>
<key>CFBundleExecutable</key><string>Nelv-X</string><key>CFBundleShortVersionString</key><string>14.2</string>
</dict></plist>
)";
        cocoa::SetExecutablePath(fTemp.path() / "Nelv-X.app/Contents/MacOS/Nelv-X");
        fPresenterBefore = cocoa::SetAlertPanelPresenter(fAlerts);
        // The replacement holds this fixture's address and reports success without opening
        // anything. It is process-wide, so the destructor has to take it out again.
        NewAboutBoxController::SetOpenURLForTests([this](const std::string& url) {
            fOpened.push_back(url);
            return true;
        });
    }
    ~AboutBox() override {
        // A controller whose window is up holds itself, so resetting fAbout alone would leave it
        // alive into the next test. Dismissing it first drops that hold, and the reset then
        // releases the last reference while the recording presenter and the test bundle are still
        // in place.
        if (fAbout && fAbout->isUp())
            fAbout->dismisserHit();
        fAbout.reset();
        NewAboutBoxController::SetOpenURLForTests({});
        cocoa::SetAlertPanelPresenter(fPresenterBefore);
        cocoa::SetExecutablePath({});
    }
    // Copies the description the program ships from the source tree, so the object names used
    // below are checked against the real window. A test that leaves this call out has the case of
    // the missing description.
    void shipDescription() {
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/NewAboutBoxController.ui",
                      fResources / "NewAboutBoxController.ui");
    }
    void shipLogo() {
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // A failed ASSERT_TRUE leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(logo.save(QString::fromStdString((fResources / "aboutLogo.jpg").string()), "JPG"));
    }
    QWidget* widget(const char* name) { return cocoa::QtWidget(fAbout->windowController().findObject(name)); }
    // The cast is not checked at run time, so the name has to be that of a line edit; click()
    // likewise needs the name of a push button.
    std::string text(const char* name) { return static_cast<QLineEdit*>(widget(name))->text().toStdString(); }
    void click(const char* name) { static_cast<QPushButton*>(widget(name))->click(); }

    TempFolder fTemp;
    fs::path fResources;
    std::shared_ptr<RecordingAlerts> fAlerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<cocoa::NSAlertPresenter> fPresenterBefore;
    std::vector<std::string> fOpened;
    std::shared_ptr<NewAboutBoxController> fAbout;
};

// Follows one window from loading to dismissal. fAbout keeps its own reference throughout, which
// is why the controller can still be asked about its state after the dismiss button has made it
// let go of itself.
TEST_F(AboutBox, OpensWithTheProgramsNameVersionAndSerialNumberOnItsSecondTab) {
    shipDescription();
    shipLogo();
    fAbout = NewAboutBoxController::controller();
    ASSERT_NE(fAbout, nullptr);
    EXPECT_TRUE(fAlerts->fShown.empty());
    EXPECT_EQ(fAbout->windowController().window().title(), "About Nelv-X (14.2)");
    EXPECT_EQ(text("ibProductInfoTextField"), "Nelv-X - 14.2");
    EXPECT_EQ(text("ibProductInfoTextField2"), "Nelv-X - 14.2");
    EXPECT_EQ(text("supportProductInfo"), "Nelv-X - 14.2") << "the view with tag 887";
    // The expected serial number comes from the same function on the same machine, starting from
    // the same default, so the test passes on computers with and without one.
    std::string serial = kUndeterminedSerialNumber;
    getThisMachinesSerialNumber(serial);
    EXPECT_EQ(text("ibSerialNumberTextField"), serial);
    // Tab indexes count from 0, so 1 is the second tab.
    EXPECT_EQ(fAbout->tabView().indexOfSelectedTabViewItem(), 1);
    EXPECT_TRUE(fAbout->beginSheetModalForWindow());
    EXPECT_FALSE(fAbout->beginSheetModalForWindow()) << "already up";
    EXPECT_TRUE(fAbout->windowController().window().isVisible());
    click("dismissButton");
    EXPECT_FALSE(fAbout->isUp());
    EXPECT_FALSE(fAbout->windowController().window().isVisible());
}

// Both cases share one fixture: the first call finds no description and returns nothing, then the
// description is added and only the logo is missing, which is reported but does not stop the
// window.
TEST_F(AboutBox, AMissingDescriptionOrLogoIsToldByItsAlert) {
    EXPECT_EQ(NewAboutBoxController::controller(), nullptr);
    ASSERT_EQ(fAlerts->fShown.size(), 1u);
    EXPECT_EQ(fAlerts->fShown[0], "Unable to Find The Required Nib File: NewAboutBoxController.nib");
    shipDescription();
    fAbout = NewAboutBoxController::controller();
    ASSERT_NE(fAbout, nullptr) << "the window opens without a logo";
    // The list is not cleared in between, so a size of 2 means that the second attempt raised
    // exactly one alert.
    ASSERT_EQ(fAlerts->fShown.size(), 2u);
    EXPECT_EQ(fAlerts->fShown[1], "Problem With Loading the Logo File: aboutForNelvBrask.jpg");
}

TEST_F(AboutBox, TheEmailButtonsOpenTheirFormsEMailWhileTheBusyMessageShows) {
    shipDescription();
    shipLogo();
    // Both forms use the body format "%@ %@", whose single blank separates the product part from
    // the Info text. The one-letter Info makes the end of each body easy to recognize.
    std::ofstream(fResources / "registerEmailForm.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ForSupport</key><dict><key>To</key><string>help@station.test</string><key>SubjectFormat</key>
<string>Support %@</string><key>BodyFormat</key><string>%@ %@</string><key>Info</key><string>i</string></dict>
<key>ForSales</key><dict><key>To</key><string>sales@station.test</string><key>SubjectFormat</key>
<string>Sales %@</string><key>BodyFormat</key><string>%@ %@</string><key>Info</key><string>i</string></dict>
</dict></plist>
)";
    fAbout = NewAboutBoxController::controller();
    ASSERT_NE(fAbout, nullptr);
    std::vector<std::string> busy;
    // Replaces the fixture's opener with one that also notes the status message at the moment the
    // URL is opened. The message is gone again once the click returns, so looking at it afterwards
    // could not show that it had been there.
    NewAboutBoxController::SetOpenURLForTests([&](const std::string& url) {
        busy.push_back(fAbout->statusMessage());
        fOpened.push_back(url);
        return true;
    });
    click("emailSalesButton");
    click("emailSupportButton");
    ASSERT_EQ(fOpened.size(), 2u);
    EXPECT_EQ(busy, (std::vector<std::string>{"Preparing email...", "Preparing email..."}));
    EXPECT_EQ(fAbout->statusMessage(), "");
    // rfind with position 0 can match only at the very start, so a result of 0 means the URL
    // begins with this text. What follows the encoded blank is the serial number, which differs
    // between machines and is left out.
    EXPECT_EQ(fOpened[0].rfind("mailto:sales@station.test?subject=Sales%20", 0), 0u) << fOpened[0];
    EXPECT_EQ(fOpened[1].rfind("mailto:help@station.test?subject=Support%20", 0), 0u) << fOpened[1];
    // The sales body ends with the Info text; the support one carries the profile after it (none here).
    EXPECT_EQ(fOpened[0].substr(fOpened[0].size() - 4), "%20i");
    // The profile text follows the Info letter "i" with nothing between them; each blank is
    // encoded as %20 and each question mark as %3F.
    EXPECT_NE(fOpened[1].find("iNO%20INFO%20FOUND%3F%3F%3F%3F"), std::string::npos) << fOpened[1];
    // No support page is set: the button opens nothing.
    click("checkForUpdateButton");
    EXPECT_EQ(fOpened.size(), 2u);
}

} // namespace
