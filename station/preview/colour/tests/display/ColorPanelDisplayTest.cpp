// The colour panel on a real X display (Xvfb), worked with real input from xdotool: the saturation slider's
// handle dragged to the left end of its track takes the saturation to its published minimum, the value's field
// follows and the live picture is drawn again in grey. Screenshots before and after go to the test's output folder
// for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/colour/GenericUtilityController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

// Drives one GUI test against a display shared by the whole suite. Suite setup starts the display
// and records any reason to skip, and each test's setup then builds a temporary bundle and
// switches the panels to real Qt windows. The test alternates between sending mouse input and
// serving Qt events until a global or a screen pixel shows the expected result. The colour values,
// the image and the presenters are process-wide, so teardown puts them back. The leak suppression
// below is a weak symbol, so a strong definition elsewhere in the program takes its place.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Qt handles input and repaints only while events are processed, so the waits below are given this
// pump, which spends at most 10 ms a turn.
const displaytest::Driver kDriver([] { QApplication::processEvents(QEventLoop::AllEvents, 10); }, 2ms);

// A picture whose top half is a strong red and bottom half a strong blue.
imaging::BitmapImageRef RedOverBlue(int width, int height) {
    auto image = imaging::CreateBitmapImage(width, height, imaging::BitmapImage::Layout::kRGBPremultipliedLast,
                                            imaging::CreateDeviceRGBSpace());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by rowBytes, not width * 4, because a row may be padded. With alpha
            // at 0xFF the premultiplied and plain colour values are the same.
            UInt8* p = image->pixels.data() + std::size_t(y) * image->rowBytes + std::size_t(x) * 4;
            const bool top = y < height / 2;
            p[0] = top ? 210 : 30;
            p[1] = 30;
            p[2] = top ? 30 : 210;
            p[3] = 0xFF;
        }
    return image;
}

// The screen's pixel at a point of the widget.
QRgb ScreenPixel(const QWidget* widget, QPoint local) {
    // Reads the display itself through window 0, not the widget's own rendering, so a change
    // counts only once it has reached the screen.
    const QPoint global = widget->mapToGlobal(local);
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0);
}

// Neighbouring channels may differ by up to 7: (100, 107, 100) is grey, while the picture's red
// (210, 30, 30) is 180 apart and is not.
bool Grey(QRgb p) {
    return std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qGreen(p) - qBlue(p)) < 8;
}

class ColorPanelDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        gSkipReason = displaytest::StartQtUnderXvfb("station_preview_colour_display_tests");
    }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    ColorPanelDisplayTest() : fRuntime("XDG_RUNTIME_DIR", nullptr) {}

    void SetUp() override {
        // GoogleTest still calls TearDown after a skip here, which is why TearDown tests the same
        // reason before undoing anything.
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(fOutput);
        // The XDG rules want the runtime folder private to its user. create_directories follows
        // the umask, so the mode is set to 0700 before the variable points there.
        const fs::path run = fTemp.path() / "run";
        fs::create_directories(run);
        ::chmod(run.c_str(), 0700);
        fRuntimeFolder.emplace("XDG_RUNTIME_DIR", run.c_str());
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // Only the bundle's layout matters: the dialog description is really copied into
        // Resources, but no file is made at the executable path set below.
        const fs::path contents = fTemp.path() / "Nelv-X.app/Contents";
        fs::create_directories(contents / "MacOS");
        fs::create_directories(contents / "Resources");
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/GenericUtilityDialog.ui",
                      contents / "Resources/GenericUtilityDialog.ui");
        cocoa::SetExecutablePath(contents / "MacOS/Nelv-X");
        cocoa::InstallQtPanelPresenters();
        ResetColorValuesToNeutral();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        mImage = nullptr;
        ResetColorValuesToNeutral();
        cocoa::RestoreHeadlessPanelPresenters();
        cocoa::SetExecutablePath({});
        SetResourcesFolders({});
    }
    // A reported failure is added without stopping the test, so callers assert on the result when
    // later steps depend on the input.
    bool Xdotool(std::vector<std::string> args) {
        std::string failure;
        const bool ok = kDriver.RunXdotool(std::move(args), &failure);
        if (!failure.empty())
            ADD_FAILURE() << failure;
        return ok;
    }
    bool Screenshot(const char* name) { return displaytest::SaveScreenshot(fOutput / name); }

    // Empty means that the display is running. It is static because the suite's setup, which has
    // no test object, fills it.
    static inline std::string gSkipReason;
    const fs::path fOutput = NELV_TEST_OUTPUT_DIR;
    ScopedEnv fRuntime;
    // Filled in SetUp, once the folder exists. Members are destroyed in reverse order, so this
    // setting goes before fRuntime, which was made first.
    std::optional<ScopedEnv> fRuntimeFolder;
    TempFolder fTemp;
};

TEST_F(ColorPanelDisplayTest, ADraggedSliderChangesTheValueAndTheLivePicture) {
    for (int i = 0; i < 10; ++i)
        tmpColorSettings[i] = 0;
    ASSERT_TRUE(OpenColorPanel(RedOverBlue(60, 40), CGAffineTransformIdentity, nullptr));
    // The panel's window goes with its controller once dismissed.
    QPointer<QWidget> panel;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "GenericUtilityDialog" && top->isVisible())
            panel = top;
    ASSERT_NE(panel, nullptr);
    panel->move(40, 40);
    // Screen coordinates are of use only once the window is really on the display, so the move is
    // served before anything is measured or clicked.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(panel); }));
    auto* slider = panel->findChild<QSlider*>("mSaturationSlider");
    QWidget* picture = panel->findChild<QWidget*>("mImageView");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(picture, nullptr);
    // The top half of the picture, a quarter of the way down the view.
    const QPoint red(picture->width() / 2, picture->height() / 2 - picture->height() / 8);
    // The sample point lies an eighth of the view's height above its middle: in a view 200 high,
    // row 100 - 25 = 75. The red half has 210 in this channel and the blue half 30, so 150
    // separates them.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return qRed(ScreenPixel(picture, red)) > 150; }))
        << std::hex << ScreenPixel(picture, red);
    EXPECT_TRUE(Screenshot("colour-panel-before.png"));

    // The handle dragged to the left end of the track.
    QStyleOptionSlider option;
    // initFrom copies only the general widget state, and QSlider's own initStyleOption is
    // protected. The range and position are therefore set by hand; without them the style would
    // not work out the handle's place from the slider's real value.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint from = slider->mapToGlobal(handle.center());
    // The handle's centre can't reach x = 0. With a handle 20 wide, the centre stops near 10, so
    // the pointer ends past the track's end and the slider holds at its minimum.
    const QPoint to = slider->mapToGlobal(QPoint(0, handle.center().y()));
    // One xdotool run keeps the button down through both moves. The stop 40 pixels to the left and
    // the pauses make it a gradual drag, and --sync waits for the pointer to arrive before the
    // next step.
    ASSERT_TRUE(Xdotool({"mousemove",
                         "--sync",
                         std::to_string(from.x()),
                         std::to_string(from.y()),
                         "mousedown",
                         "1",
                         "sleep",
                         "0.2",
                         "mousemove",
                         "--sync",
                         std::to_string(from.x() - 40),
                         std::to_string(from.y()),
                         "sleep",
                         "0.2",
                         "mousemove",
                         "--sync",
                         std::to_string(to.x()),
                         std::to_string(to.y()),
                         "sleep",
                         "0.2",
                         "mouseup",
                         "1"}));
    ASSERT_TRUE(kDriver.ServeUntil([] { return mySaturation == 0; })) << mySaturation;
    QLineEdit* shown = nullptr;
    // A value field is matched to its slider by tag, 50 above it: a slider tagged 3 would have
    // field 53. A field without the property reads as 0.
    for (QLineEdit* field : slider->parentWidget()->findChildren<QLineEdit*>())
        if (field->property("tag").toLongLong() == slider->property("tag").toLongLong() + 50)
            shown = field;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), "0.00");
    // Drawn again: the red half is grey now.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return Grey(ScreenPixel(picture, red)); }))
        << std::hex << ScreenPixel(picture, red);
    EXPECT_TRUE(Screenshot("colour-panel-after.png"));

    // OK closes the panel and keeps the value.
    auto* ok = panel->findChild<QWidget*>("okButton");
    ASSERT_TRUE(Xdotool(displaytest::ClickAt(ok->mapToGlobal(ok->rect().center()))));
    // The QPointer turns null if the panel is deleted, so that is tested before isVisible is
    // called. Either a deleted or a hidden panel counts as closed.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return panel == nullptr || !panel->isVisible(); }));
    EXPECT_EQ(mySaturation, 0);
}

} // namespace
