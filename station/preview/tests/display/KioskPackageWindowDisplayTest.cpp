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
#include "station/preview/tests/display/PreviewDisplayFixture.h"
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

class KioskPackageWindowDisplayTest : public previewdisplay::ToolbarDisplayTest {
protected:
    KioskPackageWindowDisplayTest()
        : ToolbarDisplayTest("com.nelv.tests.kiosk-packages.display", {"Family 1", "Family 2", "Family 3"}) {}
};

TEST_F(KioskPackageWindowDisplayTest, ItOpensWithThePreviewWindowAndItsPrintButtonPrints) {
    addSamplePictures(3, 480);
    std::vector<PreviewPrintRequest> requests;
    recordPrintRequests(requests);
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
