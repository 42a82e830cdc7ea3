// The print toolbar on a real X display (Xvfb) beside the preview window: its plain form and its school form are
// shown and saved as screenshots in the test's output folder, and a click on the print button made with xdotool
// becomes one print request of the preview window. Skips where Xvfb is missing.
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

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace toolbardisplay {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class PrintToolbarDisplayTest : public testing::Test, protected previewtest::PreviewTree {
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
        cocoa::SetApplicationDomain("com.nelv.tests.print-toolbar.display");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= 5; ++n) {
            tPrintPackage package;
            const std::string name = "Package " + std::string(1, char('A' + n - 1));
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
        const CLongPoint_AC local(frame.GetWidth() / 2, frame.GetHeight() / 2);
        const CLongPoint_AC inWindow = view.LocalToWindow(local);
        const CLongRect_AC content = window.GetContentBounds();
        const QPoint topLeft = fPresenter->ToQt(Point{SInt16(content.top), SInt16(content.left)});
        return topLeft + QPoint(int(inWindow.h), int(inWindow.v));
    }

    PaletteReaders fSavedReaders;
    static inline std::string gSkipReason;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
};

TEST_F(PrintToolbarDisplayTest, TheToolbarIsShownAndItsPrintButtonPrints) {
    addSamplePictures(3, 480);
    std::vector<PreviewPrintRequest> requests;
    PreviewWindowCalls calls;
    calls.print = [&](const PreviewPrintRequest& request) {
        requests.push_back(request);
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);
    getMyPreviewPrefs()->thumbnailSize = 1;
    getMyPreviewPrefs()->defaultPreviewMode = kPreviewModeSingleImage;
    SetupGlobal4WindowSizes();

    for (SInt16 layout : {SInt16(1), SInt16(4)}) {
        SCOPED_TRACE(layout);
        getMyPreviewPrefs()->printToolbarKind = layout;
        auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
        ASSERT_NE(window, nullptr);
        window->Open();
        // The window opens the toolbar of its layout itself.
        auto* toolbar = dynamic_cast<TPrintToolbarWindow*>(window->GetPrintToolbar());
        ASSERT_NE(toolbar, nullptr);
        QWidget* widget = fPresenter->GetWidget(*toolbar);
        ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));
        toolbar->Select();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_TRUE(displaytest::SaveScreenshot(
            kOutput / (layout == 1 ? "print-toolbar-plain.png" : "print-toolbar-school.png")));
        // A click on the print button prints the canvas once.
        TView* print = toolbar->FindSubView(FOUR_CHAR_CODE("prnt"));
        ASSERT_NE(print, nullptr);
        requests.clear();
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(*toolbar, *print))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return !requests.empty(); }));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].what, 0);
        EXPECT_FALSE(requests[0].preview);
        toolbar->Close();
        window->Close();
    }
}

} // namespace toolbardisplay
