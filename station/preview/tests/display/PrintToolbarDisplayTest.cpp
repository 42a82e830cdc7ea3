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
#include "station/preview/tests/display/PreviewDisplayFixture.h"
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

class PrintToolbarDisplayTest : public previewdisplay::ToolbarDisplayTest {
protected:
    PrintToolbarDisplayTest()
        : ToolbarDisplayTest("com.nelv.tests.print-toolbar.display",
                             {"Package A", "Package B", "Package C", "Package D", "Package E"}) {}
};

TEST_F(PrintToolbarDisplayTest, TheToolbarIsShownAndItsPrintButtonPrints) {
    addSamplePictures(3, 480);
    std::vector<PreviewPrintRequest> requests;
    recordPrintRequests(requests);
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
