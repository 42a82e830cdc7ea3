// The colour panel on Qt's offscreen platform: its sliders take the published ranges and the current values, a
// slider moved by the operator changes its value (as a single-precision number) and tells the station once, an
// unchanged one tells nothing; the reset and load buttons put the values back and tell the station each time;
// Cancel restores the values the panel opened with, OK keeps them; a missing or broken description gives the
// alerts and no panel, or the plain dialog where the station ships it. The live picture is fitted, centred and upright
// on its grey ground and shows the filtered colours.
#include "cmake/TestPaths.h"
#include "foundation/StringUtils.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedHelper.h"
#include "platform/testing/TempFolder.h"
#include "station/input/CImageFile.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/colour/GenericUtilityController.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Registered during static initialisation, so that googletest sets the environment up before the
// first test runs. The framework takes ownership of the object, and the pointer exists merely to
// have something to initialise.
[[maybe_unused]] testing::Environment* const gQt = testing::AddGlobalTestEnvironment(new OffscreenQtEnvironment);

// Creates the folder with access for its owner alone, as the XDG base directory specification
// demands of a runtime folder.
fs::path MakePrivate(const fs::path& folder) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

// A picture whose top half is one colour and bottom half another, as the colour chain takes it.
imaging::BitmapImageRef TwoColourPicture(int width, int height, const UInt8 (&top)[3], const UInt8 (&bottom)[3]) {
    auto image = imaging::CreateBitmapImage(width, height, imaging::BitmapImage::Layout::kRGBPremultipliedLast,
                                            imaging::CreateDeviceRGBSpace());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            UInt8* p = image->pixels.data() + std::size_t(y) * image->rowBytes + std::size_t(x) * 4;
            // With an odd height the middle row belongs to the bottom colour: at height 5 rows 0
            // and 1 are top, rows 2 to 4 bottom.
            const UInt8(&c)[3] = y < height / 2 ? top : bottom;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            // Full alpha makes premultiplied and plain colour the same, so the checks can use the
            // colours as given.
            p[3] = 0xFF;
        }
    return image;
}

// Each channel may be off by 3, which leaves room for rounding in the filter chain and in the
// painting.
bool Near(QRgb pixel, int r, int g, int b, int tolerance = 3) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

// Gives each test an application bundle in a temporary folder with its own copy of the panel's
// description, so a test may delete or rewrite that file. The colour values, the picture and the
// transform are process-wide, which is why both the constructor and the destructor put them back.
class ColorPanel : public testing::Test {
protected:
    ColorPanel() : fRuntime("XDG_RUNTIME_DIR", MakePrivate(fTemp.path() / "run").c_str()) {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fResources = fTemp.path() / "Nelv-X.app/Contents/Resources";
        fs::create_directories(fTemp.path() / "Nelv-X.app/Contents/MacOS");
        fs::create_directories(fResources);
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/GenericUtilityDialog.ui",
                      fResources / "GenericUtilityDialog.ui");
        // The bundle's Resources folder is found from the executable's path, so this points the
        // loading of descriptions at the temporary copy. No program has to exist at that path.
        cocoa::SetExecutablePath(fTemp.path() / "Nelv-X.app/Contents/MacOS/Nelv-X");
        ResetColorValuesToNeutral();
        mImage = nullptr;
        myCTM = CGAffineTransformIdentity;
    }
    ~ColorPanel() override {
        // A panel that is up holds itself, so dropping fPanel alone would leave it alive into the
        // next test. It is dismissed with tag 1, the OK path, so that the clean-up does not run
        // Cancel's restoring and notice.
        if (fPanel && fPanel->isSheetUp())
            fPanel->dismisserHit(1);
        fPanel.reset();
        mImage = nullptr;
        ResetColorValuesToNeutral();
        cocoa::SetExecutablePath({});
        SetResourcesFolders({});
    }

    GenericUtilityController& open() {
        std::shared_ptr<DialogController> made = GenericUtilityController::controller();
        // The factory may also answer with the plain dialog or with nothing; the cast turns both
        // into null.
        fPanel = std::dynamic_pointer_cast<GenericUtilityController>(made);
        // Throws instead of using ASSERT, which works only in functions returning void.
        if (fPanel == nullptr)
            throw std::runtime_error("no colour panel");
        EXPECT_TRUE(fPanel->beginSheetModalForWindow(
            nullptr, [this](long code) { fEndCode = code; }, nullptr));
        return *fPanel;
    }
    QWidget* widget(const char* name) const { return cocoa::QtWidget(fPanel->windowController().findObject(name)); }
    // Finds the text field through Qt rather than through the controller, so that the pairing by
    // tag is checked independently. The text returned when no field matches makes the failed
    // comparison explain itself.
    std::string field(const char* slider) const {
        const long tag = fPanel->windowController().tag(slider);
        for (QLineEdit* edit : widget(slider)->parentWidget()->findChildren<QLineEdit*>())
            if (edit->property("tag").toLongLong() == tag + 50)
                return edit->text().toStdString();
        return "<no field>";
    }
    // The operator moves the slider to a step of its track.
    void move(const char* slider, int step) { static_cast<QSlider*>(widget(slider))->setValue(step); }
    // The station's notices, waited for briefly when some are expected.
    std::size_t notices(const SimulatedHelper& station, std::size_t expected) {
        // Polls for up to 200 × 10 ms, two seconds, and stops as soon as the expected number is
        // there. The fixed pause afterwards lets a surplus notice arrive, so a test can also prove
        // that nothing more was sent.
        for (int i = 0; i < 200 && station.countOf("SELF", "SELF") < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Whatever is still on its way after the expected ones.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return station.countOf("SELF", "SELF");
    }
    // Grabbing renders the widget afresh, so the picture reflects the values and the transform of
    // this moment without waiting for a paint event.
    QImage picture() { return widget("mImageView")->grab().toImage(); }

    // Must stay the first member: fRuntime is built from this folder's path, and since members are
    // destroyed in reverse order the folder outlives what uses it.
    TempFolder fTemp;
    ScopedEnv fRuntime;
    fs::path fResources;
    ScopedScriptedAlerts fAlerts;
    std::shared_ptr<GenericUtilityController> fPanel;
    long fEndCode = -1;
};

TEST_F(ColorPanel, SlidersTakeTheirRangesAndTheCurrentValues) {
    // The values are set before the panel opens, because showing it is what fills the sliders from
    // them.
    mySaturation = 1.234;
    myBrightness = -0.5;
    myContrast = 2;
    myRedness = 0.5;
    myGreenness = 1.5;
    myBlueness = 2;
    mySharpness = 0.4;
    myGamma = 0.8;
    myExposure = -1.25;
    myHue = 0.3;
    GenericUtilityController& panel = open();
    struct Row {
        const char* slider;
        double minimum, maximum, value;
        const char* shown;
    };
    // Saturation 1.234 shows as 1.23, yet the slider must still hold 1.234: the rounding belongs
    // to the text alone.
    const Row rows[] = {
        {"mSaturationSlider", 0, 2, 1.234, "1.23"}, {"mBrightnessSlider", -1, 1, -0.5, "-0.50"},
        {"mContrastSlider", 0.25, 4, 2, "2.00"},    {"mRedSlider", 0, 2, 0.5, "0.50"},
        {"mGreenSlider", 0, 2, 1.5, "1.50"},        {"mBlueSlider", 0, 2, 2, "2.00"},
        {"mSharpnessSlider", 0, 2, 0.4, "0.40"},    {"mGammaSlider", 0.25, 4, 0.8, "0.80"},
        {"mExposureSlider", -2, 2, -1.25, "-1.25"}, {"mHueSlider", -1, 1, 0.3, "0.30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slider);
        cocoa::NSSlider& slider = panel.slider(row.slider);
        EXPECT_EQ(slider.minValue(), row.minimum);
        EXPECT_EQ(slider.maxValue(), row.maximum);
        EXPECT_EQ(slider.doubleValue(), row.value);
        EXPECT_EQ(field(row.slider), row.shown);
        // The track shows the value in its place.
        const double fraction = (row.value - row.minimum) / (row.maximum - row.minimum);
        // Brightness -0.5 on a track from -1 to 1 is a quarter of the way, which is step 250 of
        // 1000.
        EXPECT_EQ(static_cast<QSlider*>(widget(row.slider))->value(), std::lround(fraction * cocoa::NSSlider::kSteps));
    }
    EXPECT_TRUE(cocoa::QtWidget(panel.window().object())->isVisible());
}

TEST_F(ColorPanel, AMovedSliderChangesItsValueAndTellsTheStationOnce) {
    // Plays the running station under its name and records the events it receives.
    SimulatedHelper station("Nelv-X");
    ASSERT_TRUE(station.running()) << station.failure();
    GenericUtilityController& panel = open();
    struct Row {
        const char* slider;
        double* value;
        int step;
        double expected;
    };
    // The expected value is the minimum plus step/1000 of the range: contrast at step 400 is 0.25
    // + 0.4 × 3.75 = 1.75. Each step must differ from the opening position, because QSlider
    // signals nothing when its value stays the same.
    const Row rows[] = {
        {"mSaturationSlider", &mySaturation, 435, 0.87}, {"mBrightnessSlider", &myBrightness, 750, 0.5},
        {"mContrastSlider", &myContrast, 400, 1.75},     {"mRedSlider", &myRedness, 250, 0.5},
        {"mGreenSlider", &myGreenness, 900, 1.8},        {"mBlueSlider", &myBlueness, 100, 0.2},
        {"mSharpnessSlider", &mySharpness, 500, 1.0},    {"mGammaSlider", &myGamma, 0, 0.25},
        {"mExposureSlider", &myExposure, 1000, 2.0},     {"mHueSlider", &myHue, 250, -0.5},
    };
    std::size_t expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slider);
        move(row.slider, row.step);
        // The handler stores the slider's float reading, so 0.87 ends up as the double nearest to
        // that float, not as the double 0.87.
        EXPECT_EQ(*row.value, double(float(row.expected)));
        // The count runs on over the rows, so a slider that told the station twice would fail at
        // its own row.
        EXPECT_EQ(notices(station, ++expected), expected);
    }
    const std::vector<ipc::AppleEvent> events = station.events();
    ASSERT_FALSE(events.empty());
    const ipc::AppleEvent& event = events.back();
    ASSERT_TRUE(event.directObject.has_value());
    EXPECT_EQ(event.directObject->text, "CancelOrder");
    EXPECT_EQ(field("mSaturationSlider"), "0.87");

    // A slider at the value it already has tells nothing; its field still follows it.
    panel.handleSlider1(panel.slider("mSaturationSlider"));
    panel.handleSliderHue(panel.slider("mHueSlider"));
    // The expected count is already reached, so this comes down to the short pause in which a
    // wrong notice could still turn up.
    EXPECT_EQ(notices(station, expected), expected);
}

TEST_F(ColorPanel, TheResetAndLoadButtonsSetEveryValueAndTellTheStationEachTime) {
    SimulatedHelper station("Nelv-X");
    ASSERT_TRUE(station.running()) << station.failure();
    GenericUtilityController& panel = open();
    // Two values are moved off neutral so that the reset has something to undo. These moves
    // account for the first two notices.
    move("mRedSlider", 900);
    move("mHueSlider", 900);
    ASSERT_EQ(notices(station, 2), 2u);
    panel.handleDefaultButton();
    // The second press changes no value but must tell the station again, which brings the count
    // from 2 to 4.
    panel.handleDefaultButton();
    EXPECT_EQ(notices(station, 4), 4u);
    EXPECT_TRUE(ColorValuesAreNeutral());
    EXPECT_EQ(panel.slider("mRedSlider").doubleValue(), 1.0);
    EXPECT_EQ(field("mHueSlider"), "0.00");

    myCocoaImageColorAdjustInfo* defaults = getMyCocoaImageColorDefaults();
    // The defaults are changed in place through the pointer, and other tests share them. They are
    // put back right after the press, ahead of the checks, so a failing check cannot leave them
    // altered.
    const myCocoaImageColorAdjustInfo kept = *defaults;
    // These numbers are all exact in single precision, so the checks can compare them with double
    // literals for equality. Slot 8 is the exposure, whose -0.5 occurs just once in the list.
    const Float32 stored[10] = {1.5f, 0.25f, 1.25f, 0.75f, 1.0f, 1.25f, 0.5f, 1.5f, -0.5f, 0.25f};
    std::copy(std::begin(stored), std::end(stored), defaults->values);
    panel.handleLoadDefaultsButton();
    *defaults = kept;
    EXPECT_EQ(notices(station, 5), 5u);
    EXPECT_EQ(mySaturation, 1.5);
    EXPECT_EQ(myHue, 0.25);
    EXPECT_EQ(panel.slider("mSaturationSlider").doubleValue(), 1.5);
    EXPECT_EQ(panel.slider("mExposureSlider").doubleValue(), -0.5);
    EXPECT_EQ(field("mGammaSlider"), "1.50");
}

TEST_F(ColorPanel, CancelRestoresTheOpeningValuesAndOKKeepsTheNewOnes) {
    SimulatedHelper station("Nelv-X");
    ASSERT_TRUE(station.running()) << station.failure();
    // Tag 0 is Cancel and tag 1 is OK, with the same steps before either.
    for (long tag : {0L, 1L}) {
        SCOPED_TRACE(tag);
        ResetColorValuesToNeutral();
        // Fills the restore values directly, each slot with a different number so that a mix-up of
        // slots would show. Slot 2, the contrast, gets 0.5 + 0.05 × 2 = 0.6.
        for (int i = 0; i < 10; ++i)
            tmpColorSettings[i] = 0.5 + 0.05 * i;
        GenericUtilityController& panel = open();
        move("mContrastSlider", 1000);
        ASSERT_EQ(myContrast, 4.0);
        // Passing the present count as the expected one merely adds the pause, so that the
        // slider's own notice is in before the baseline is taken.
        const std::size_t before = notices(station, station.countOf("SELF", "SELF"));
        // Clicking through Qt runs the action connected to the button, not just the controller's
        // method. The call returns after the dismissal, so the end code can be checked at once.
        QMetaObject::invokeMethod(widget(tag == 1 ? "okButton" : "cancelButton"), "click");
        EXPECT_EQ(fEndCode, tag);
        EXPECT_FALSE(panel.isSheetUp());
        EXPECT_FALSE(cocoa::QtWidget(panel.window().object())->isVisible());
        if (tag == 1) {
            EXPECT_EQ(myContrast, 4.0);
            EXPECT_EQ(notices(station, before), before);
        } else {
            EXPECT_EQ(myContrast, 0.6);
            EXPECT_EQ(mySaturation, 0.5);
            EXPECT_EQ(notices(station, before), before) << "no order waits: the station is not told of a cancel";
        }
        // Lets go of the dismissed panel, so the next round opens a new one.
        fPanel.reset();
    }
}

// With the window that waits for the point-of-sale order open, Cancel tells the station, which cancels that order.
TEST_F(ColorPanel, CancelTellsTheStationOnlyWhileAnOrderWaits) {
    SimulatedHelper station("Nelv-X");
    ASSERT_TRUE(station.running()) << station.failure();
    TApplication application;
    // The same cancel is made twice, first without the waiting window and then with it, so the
    // window is the one difference between the rounds.
    for (bool orderWaits : {false, true}) {
        SCOPED_TRACE(orderWaits);
        TWindow* authorization = nullptr;
        if (orderWaits) {
            authorization = new TWindow;
            authorization->SetIdentifier(kAuthorizationWindowIdentifier);
            authorization->Open();
        }
        GenericUtilityController& panel = open();
        const std::size_t before = station.countOf("SELF", "SELF");
        QMetaObject::invokeMethod(widget("cancelButton"), "click");
        EXPECT_FALSE(panel.isSheetUp());
        // One notice more when the window is open, none otherwise. No slider is moved here, so
        // Cancel is the sole source of events.
        const std::size_t after = orderWaits ? before + 1 : before;
        EXPECT_EQ(notices(station, after), after);
        if (orderWaits) {
            const std::vector<ipc::AppleEvent> events = station.events();
            ASSERT_FALSE(events.empty());
            ASSERT_TRUE(events.back().directObject.has_value());
            EXPECT_EQ(events.back().directObject->text, "CancelOrder");
            // The window was created with new; with this set, Close also frees it and no delete is
            // needed.
            authorization->SetFreeOnClosing(true);
            authorization->Close();
        }
        fPanel.reset();
    }
}

TEST_F(ColorPanel, TheStationIsToldThroughItsCommandInterfaceWhenItRuns) {
    // No station runs yet, so the sending reports failure. This attempt also must not appear among
    // the events counted below.
    EXPECT_FALSE(mySendAppleEventWithDataStringNoReply(kColorsChangedReceiver, kSelfEventClass, kSelfEventID,
                                                       kColorsChangedCommand, 2));
    SimulatedHelper station("Nelv-X");
    ASSERT_TRUE(station.running()) << station.failure();
    // A null text is allowed and gives an event without a direct object, as the check on the first
    // event shows. Sixty ticks are about one second, more patience than the sliders have.
    EXPECT_TRUE(
        mySendAppleEventWithDataStringNoReply(kColorsChangedReceiver, kSelfEventClass, kSelfEventID, nullptr, 60));
    EXPECT_TRUE(mySendAppleEventWithDataStringNoReply(kColorsChangedReceiver, kSelfEventClass, kSelfEventID,
                                                      kColorsChangedCommand, 60));
    const std::vector<ipc::AppleEvent> events = station.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventClass, "SELF");
    EXPECT_EQ(events[0].eventID, "SELF");
    EXPECT_FALSE(events[0].directObject.has_value());
    ASSERT_TRUE(events[1].directObject.has_value());
    EXPECT_EQ(events[1].directObject->text, "CancelOrder");
}

// Inside the framework's loop a dismissed panel, window and all, goes on the next command pass, once the click of
// its button is over.
TEST_F(ColorPanel, ADismissedPanelGoesOnTheNextCommandPass) {
    TApplication application;
    open();
    // A QPointer turns null when Qt deletes its widget, which lets the test watch for the deletion
    // without owning the window.
    QPointer<QWidget> window = cocoa::QtWidget(fPanel->window().object());
    QMetaObject::invokeMethod(widget("okButton"), "click");
    // The test's own reference goes here, yet the window must survive, hidden, until the pending
    // command has run. Deleting it earlier would destroy the button in the middle of its own
    // click.
    fPanel.reset();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(application.CountPendingCommands(), 1u);
    // One pass performs the pending command, and the window goes with it.
    application.PollEvent(false);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ColorPanel, AMissingOrBrokenDescriptionGivesTheAlertAndNoPanel) {
    fs::remove(fResources / "GenericUtilityDialog.ui");
    // The temporary bundle holds no plain dialog description either, so the fallback also yields
    // nothing.
    EXPECT_EQ(GenericUtilityController::controller(), nullptr);
    // A description without the saturation slider.
    std::ifstream original(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/GenericUtilityDialog.ui");
    std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    const std::string name = "name=\"mSaturationSlider\"";
    // Renaming the control keeps the description well formed but takes away a required outlet, so
    // the failure comes from the check of the connections and not from parsing.
    text.replace(text.find(name), name.size(), "name=\"mSaturation\"");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next load reads it.
    std::ofstream(fResources / "GenericUtilityDialog.ui") << text;
    EXPECT_EQ(GenericUtilityController::controller(), nullptr);
    const std::vector<AlertRequest> shown = fAlerts->requests();
    // One alert for each of the two attempts, in order: first the missing description, then the
    // one that does not load.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].message.find("Unable to Find The Required Nib File:"), std::string::npos) << shown[0].message;
    EXPECT_NE(shown[0].message.find("GenericUtilityDialog.nib"), std::string::npos) << shown[0].message;
    EXPECT_NE(shown[1].message.find("Problem With Loading the Nib File:"), std::string::npos) << shown[1].message;
    EXPECT_NE(shown[1].message.find("GenericUtilityDialog.nib"), std::string::npos) << shown[1].message;
}

// Without the panel's description the plain dialog of the station's resources stands in, after the alert: its OK
// and Cancel end it with their tags, and Cancel puts back the colour values of the opening.
TEST_F(ColorPanel, WithoutThePanelThePlainDialogStandsIn) {
    fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/DialogController.ui",
                  fResources / "DialogController.ui");
    fs::remove(fResources / "GenericUtilityDialog.ui");
    for (const char* button : {"okButton", "cancelButton"}) {
        SCOPED_TRACE(button);
        std::shared_ptr<DialogController> plain = GenericUtilityController::controller();
        ASSERT_NE(plain, nullptr);
        // The answer has to be the plain dialog and not a colour panel.
        EXPECT_EQ(std::dynamic_pointer_cast<GenericUtilityController>(plain), nullptr);
        long ended = -1;
        // The opening values, which the caller keeps for Cancel (saturation first).
        tmpColorSettings[0] = 0.75;
        // The current saturation differs from the one to restore, so the value left at the end
        // tells which button path ran: 0.25 after OK, 0.75 after Cancel.
        mySaturation = 0.25;
        ASSERT_TRUE(plain->beginSheetModalForWindow(
            nullptr, [&](long code) { ended = code; }, nullptr));
        QMetaObject::invokeMethod(cocoa::QtWidget(plain->windowController().findObject(button)), "click");
        EXPECT_EQ(ended, std::string(button) == "okButton" ? 1 : 0);
        EXPECT_FALSE(plain->isSheetUp());
        EXPECT_EQ(mySaturation, std::string(button) == "okButton" ? 0.25 : 0.75);
        ResetColorValuesToNeutral();
    }
    EXPECT_EQ(fAlerts->requests().size(), 2u) << "the missing panel is told each time";
}

TEST_F(ColorPanel, OpensOnAPictureFileWithItsPixels) {
    QImage file(8, 6, QImage::Format_RGB32);
    file.fill(QColor(20, 120, 220));
    const fs::path path = fTemp.path() / "IMG 1.png";
    // PNG keeps pixels without loss, so the colour can be compared exactly after loading.
    ASSERT_TRUE(file.save(QString::fromStdString(path.string()), "PNG"));
    // A recognisable value in every restore slot, to show afterwards that a file without settings
    // leaves them untouched.
    for (int i = 0; i < 10; ++i)
        tmpColorSettings[i] = 0.25;
    FSSpec spec{};
    ASSERT_EQ(myMakeFSSpecFromPath(path.c_str(), &spec), noErr);
    ASSERT_TRUE(OpenColorPanelForFile(spec));
    ASSERT_NE(mImage, nullptr);
    EXPECT_EQ(mImage->width, 8);
    EXPECT_EQ(mImage->height, 6);
    EXPECT_EQ((std::vector<UInt8>{mImage->pixels.begin(), mImage->pixels.begin() + 4}),
              (std::vector<UInt8>{20, 120, 220, 255}));
    // The file keeps no colour settings: the values Cancel restores stay as they were.
    EXPECT_EQ(tmpColorSettings[0], 0.25);
    bool shown = false;
    // Opening from a file returns only success or failure, so the panel has to be found among Qt's
    // top-level widgets by its object name. It must also be dismissed here, since the fixture
    // holds no pointer to it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "GenericUtilityDialog" && top->isVisible()) {
            shown = true;
            // Put away as the operator would: OK.
            for (QWidget* ok : top->findChildren<QWidget*>("okButton"))
                QMetaObject::invokeMethod(ok, "click");
        }
    EXPECT_TRUE(shown);
}

TEST(ColorPanelPicture, IsFittedWithItsMarginAndCentredForEveryOrientation) {
    const CGRect bounds = CGRectMake(0, 0, 420, 320);
    // Covers the eight EXIF orientations; from 5 on they include a quarter turn, which swaps width
    // and height.
    for (SInt16 orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const int width = 300, height = 100;
        const CGAffineTransform upright = ImageTransformForOrientation(orientation, width, height);
        const CGAffineTransform placed =
            CenteredImageTransform(ImageTransformToFit(upright, width, height, bounds), width, height, bounds);
        const CGRect shown = CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), placed);
        // The longer side fills the room less the margins, and the picture sits in the middle.
        const bool turned = orientation >= 5;
        // The room is 400 × 300 after the margins. Unturned, 300 × 100 is limited by its width,
        // 400/300; turned, it measures 100 × 300 and is limited by its height, 300/300.
        const double scale = turned ? 300.0 / 300.0 : 400.0 / 300.0;
        EXPECT_NEAR(shown.size.width, (turned ? height : width) * scale, 1e-9);
        EXPECT_NEAR(shown.size.height, (turned ? width : height) * scale, 1e-9);
        // The bounds are 420 × 320, so their middle is at 210, 160.
        EXPECT_NEAR(shown.origin.x + shown.size.width / 2, 210, 1e-9);
        EXPECT_NEAR(shown.origin.y + shown.size.height / 2, 160, 1e-9);
    }
    // A view no bigger than its margins shows nothing rather than a mirrored picture.
    const CGAffineTransform none = ImageTransformToFit(CGAffineTransformIdentity, 300, 100, CGRectMake(0, 0, 15, 15));
    EXPECT_EQ(none.a, 0);
    EXPECT_EQ(none.d, 0);
}

TEST_F(ColorPanel, ThePictureIsDrawnUprightOnGreyWithTheCurrentColours) {
    GenericUtilityController& panel = open();
    QWidget* view = widget("mImageView");
    // A fixed size makes the pixel positions checked below valid.
    view->setFixedSize(400, 300);
    // No picture: the grey ground only.
    QImage shown = picture();
    // The ground of 0.75 is 191.25 of 255, hence 191.
    EXPECT_TRUE(Near(shown.pixel(200, 150), 191, 191, 191)) << std::hex << shown.pixel(200, 150);

    mImage = TwoColourPicture(40, 20, {200, 40, 40}, {40, 40, 200});
    panel.imageView().setNeedsDisplay();
    shown = picture();
    // 40 × 20 fitted into 380 × 280: scale 9.5, 380 × 190 centred, so from y 55 to 245.
    EXPECT_TRUE(Near(shown.pixel(5, 5), 191, 191, 191));
    EXPECT_TRUE(Near(shown.pixel(200, 40), 191, 191, 191));
    // The picture spans y 55 to 245 with its colours meeting at 150, so 80 lies in the top colour
    // and 220 in the bottom one. A picture drawn upside down would swap them.
    EXPECT_TRUE(Near(shown.pixel(200, 80), 200, 40, 40)) << std::hex << shown.pixel(200, 80);
    EXPECT_TRUE(Near(shown.pixel(200, 220), 40, 40, 200)) << std::hex << shown.pixel(200, 220);

    // Saturation 0 through the slider: the picture turns to its grey (Rec. 709 luminance).
    move("mSaturationSlider", 0);
    ASSERT_EQ(mySaturation, 0.0);
    shown = picture();
    // Comes to 42.5 + 28.616 + 2.884 = 74.
    const int topGrey = int(std::lround(0.2125 * 200 + 0.7154 * 40 + 0.0721 * 40));
    EXPECT_TRUE(Near(shown.pixel(200, 80), topGrey, topGrey, topGrey)) << std::hex << shown.pixel(200, 80);

    // A quarter turn: the top of the picture is on the right.
    myCTM = ImageTransformForOrientation(6, 40, 20);
    // The saturation is still 0 from the step before, and in grey the two halves could not be
    // matched with their colours.
    ResetColorValuesToNeutral();
    shown = picture();
    EXPECT_TRUE(Near(shown.pixel(215, 150), 200, 40, 40) || Near(shown.pixel(185, 150), 200, 40, 40));
    // Together with the line before, exactly one side shows the top colour, which proves that the
    // halves lie side by side.
    EXPECT_FALSE(Near(shown.pixel(215, 150), 200, 40, 40) && Near(shown.pixel(185, 150), 200, 40, 40));
}

TEST(ColorPanelPicture, AnOffscreenBecomesAnOpaqueRGBSource) {
    qdtest::World world(3, 2);
    qdtest::PixelAt(world, 0, 0) = ARGBPixel(0, 10, 20, 30);
    // The second pixel has a half alpha and the first has none. Both must come out with alpha 255
    // and their colours unscaled, as the offscreen's alpha is ignored.
    qdtest::PixelAt(world, 2, 1) = ARGBPixel(0x80, 200, 100, 50);
    const imaging::BitmapImageRef image = BitmapImageFromGWorld(world);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->layout, imaging::BitmapImage::Layout::kRGBPremultipliedLast);
    const UInt8* first = image->pixels.data();
    // Second row, third pixel: one row length plus two pixels of four bytes.
    const UInt8* last = image->pixels.data() + image->rowBytes + 8;
    EXPECT_EQ((std::vector<UInt8>{first, first + 4}), (std::vector<UInt8>{10, 20, 30, 255}));
    EXPECT_EQ((std::vector<UInt8>{last, last + 4}), (std::vector<UInt8>{200, 100, 50, 255}));
    EXPECT_EQ(BitmapImageFromGWorld(nullptr), nullptr);
}

} // namespace
