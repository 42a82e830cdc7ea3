// The kiosk's package window on a real X display (Xvfb): it opens with the preview window when the kiosk option
// is on, in its large form (palettes over the preview window) and its small one, each saved as a screenshot in the
// test's output folder; a click made with xdotool on its print button becomes one print request of the preview
// window. Skips where Xvfb is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kioskdisplay {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class KioskPackageWindowDisplayTest : public testing::Test, protected previewtest::PreviewTree {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("station_preview_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<QtAlertPresenter>());
        fApp = std::make_unique<TApplication>();
        RefreshDisplays();
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        RegisterPrintToolbarClasses();
        makePreviewTree();
        fSavedReaders = InstallPreviewPaletteReaders();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.kiosk-packages.display");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= 3; ++n) {
            tPrintPackage package;
            const std::string name = "Family " + std::to_string(n);
            package.name[0] = UInt8(name.size());
            std::memcpy(package.name + 1, name.data(), name.size());
            ASSERT_TRUE(writePackage(package, n, true));
        }
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        SetPreviewWindowCalls({});
        SetPaletteReaders(fSavedReaders);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removePreviewTree();
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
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

    PaletteReaders fSavedReaders;
    static inline std::string gSkipReason;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
};

TEST_F(KioskPackageWindowDisplayTest, ItOpensWithThePreviewWindowAndItsPrintButtonPrints) {
    addSamplePictures(3, 480);
    std::vector<PreviewPrintRequest> requests;
    PreviewWindowCalls calls;
    calls.print = [&](const PreviewPrintRequest& request) {
        requests.push_back(request);
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);
    for (SInt16 palettesOver : {SInt16(1), SInt16(0)}) {
        SCOPED_TRACE(palettesOver);
        // Closing the preview window reads the settings back from the defaults: they are set for each window.
        tPreviewPrefStruct* prefs = getMyPreviewPrefs();
        prefs->thumbnailSize = 1;
        prefs->defaultPreviewMode = kPreviewModeSingleImage;
        prefs->printToolbarKind = 1;
        prefs->kioskWindow = 1;
        prefs->palettesOverPreview = palettesOver;
        SetupGlobal4WindowSizes();
        auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
        ASSERT_NE(window, nullptr);
        window->Open();
        auto* kiosk = dynamic_cast<TPrintToolbarWindow*>(FindWindowWithIdentifier(kKioskPackageWindowID));
        ASSERT_NE(kiosk, nullptr);
        QWidget* widget = fPresenter->GetWidget(*kiosk);
        ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));
        kiosk->Select();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_TRUE(displaytest::SaveScreenshot(
            kOutput / (palettesOver != 0 ? "kiosk-packages-large.png" : "kiosk-packages-small.png")));
        // A click on its print button prints once through the preview window.
        TView* print = kiosk->FindSubView(FOUR_CHAR_CODE("prnp"));
        ASSERT_NE(print, nullptr);
        requests.clear();
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(*kiosk, *print))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return !requests.empty(); }));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FALSE(requests[0].preview);
        // It closes with the preview window.
        window->Close();
        EXPECT_EQ(FindWindowWithIdentifier(kKioskPackageWindowID), nullptr);
    }
}

} // namespace kioskdisplay
