// What the display tests of the preview window share: a suite's Qt under Xvfb, the display presenter with the
// framework, the widgets, the preview window's classes and those of the windows it opens from other folders (as the
// station registers them) over the preview tree, an alert failing the test rather than waiting for an answer, each
// test's output folder for its screenshots, and the count of a colour's pixels on the screen. A test adds what its own
// window needs in registerClasses (called before the tree is made) and in its own SetUp and TearDown around these.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/ColorProfiles.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "prefs/PrintPackages.h"
#include "prefspanels/PrefsClasses.h"
#include "station/camera/TMyCanonCameraControlWindow.h"
#include "station/input/CardSearch.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/WidgetClasses.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace previewdisplay {

// How many pixels of the area are near the colour, every second one each way (JPEG and scaling move colours a
// little).
inline int pixelsNear(const QImage& screen, const QRect& area, const UInt8 (&rgb)[3], int tolerance = 24) {
    int count = 0;
    const QRect r = area.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = screen.pixel(x, y);
            if (std::abs(qRed(p) - rgb[0]) < tolerance && std::abs(qGreen(p) - rgb[1]) < tolerance &&
                std::abs(qBlue(p) - rgb[2]) < tolerance)
                ++count;
        }
    return count;
}

class PreviewDisplayTest : public testing::Test, protected previewtest::PreviewTree {
protected:
    static void SetUpTestSuite() { startSuite("station_preview_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }
    // Qt on an Xvfb of the suite's own; `program` is the test binary's name.
    static void startSuite(const char* program) { gSkipReason = displaytest::StartQtUnderXvfb(program); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        std::filesystem::create_directories(kOutput);
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<displaytest::UnexpectedAlerts>());
        fApp = std::make_unique<TApplication>();
        RefreshDisplays();
        RegisterFrameworkClasses();
        RegisterColorProfileClasses();
        RegisterPrefsClasses();
        RegisterWidgetClasses();
        RegisterCardSearchClasses();
        RegisterCameraClasses();
        registerClasses();
        makePreviewTree();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        removePreviewTree();
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }
    // False where the suite skips (no Xvfb): a test's own SetUp and TearDown then do nothing more.
    static bool onDisplay() { return gSkipReason.empty(); }

    // The classes the test's windows are made of, beyond the framework's and the widgets'.
    virtual void registerClasses() { RegisterPreviewClasses(); }
    // A plain view stands in for the page composition's drop view, the page of the template modes.
    static void registerStandInPage() {
        CClassRegistration_AC::RegisterClass_AC("TDropView", &makeStandInPage, typeid(TView).name());
    }

    static inline std::string gSkipReason;
    static inline const std::filesystem::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;

private:
    static MStreamable_AC* makeStandInPage() { return new TView; }
};

// The print toolbar's windows beside the preview window: their classes, the palettes' readers, the user defaults
// of the test's own domain in the tree and a package file of `packageNames` (package n is the nth name).
class ToolbarDisplayTest : public PreviewDisplayTest {
protected:
    ToolbarDisplayTest(const char* domain, std::vector<std::string> packageNames)
        : fDomain(domain), fPackageNames(std::move(packageNames)) {}

    void registerClasses() override {
        RegisterPreviewClasses();
        RegisterPrintToolbarClasses();
    }
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSavedReaders = InstallPreviewPaletteReaders();
        std::filesystem::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain(fDomain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= SInt16(fPackageNames.size()); ++n) {
            tPrintPackage package;
            const std::string& name = fPackageNames[size_t(n - 1)];
            package.name[0] = UInt8(name.size());
            std::memcpy(package.name + 1, name.data(), name.size());
            ASSERT_TRUE(writePackage(package, n, true));
        }
    }
    void TearDown() override {
        if (onDisplay()) {
            SetPreviewWindowCalls({});
            SetPaletteReaders(fSavedReaders);
            cocoa::NSUserDefaults::resetStandardUserDefaults();
            cocoa::SetUserDefaultsFolder({});
            cocoa::SetApplicationDomain({});
        }
        PreviewDisplayTest::TearDown();
    }

    // The centre of a view of the window on the screen.
    QPoint centreOnScreen(const TWindow& window, TView& view) const {
        CLongRect_AC frame;
        view.GetFrame(frame);
        const CLongPoint_AC inWindow = view.LocalToWindow(CLongPoint_AC(frame.GetWidth() / 2, frame.GetHeight() / 2));
        const CLongRect_AC content = window.GetContentBounds();
        return fPresenter->ToQt(Point{SInt16(content.top), SInt16(content.left)}) +
               QPoint(int(inWindow.h), int(inWindow.v));
    }

    // The preview window's print requests kept in `requests` (each answered as printed).
    static void recordPrintRequests(std::vector<PreviewPrintRequest>& requests) {
        PreviewWindowCalls calls;
        calls.print = [&requests](const PreviewPrintRequest& request) {
            requests.push_back(request);
            return SInt16(0);
        };
        SetPreviewWindowCalls(calls);
    }

    PaletteReaders fSavedReaders;

private:
    const char* fDomain;
    std::vector<std::string> fPackageNames;
};

} // namespace previewdisplay
