// The Kodak 9810 preference sheet on Qt's offscreen platform: shown over a host view's window, its controls only
// write console lines and change no stored preference; ending it before its window is set changes nothing.
#include "printcenter/app/Kodak9810PreferenceController.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the preference sheet's controller over a plain Qt widget and records what reaches the
// console. SetUp swaps in a sink that appends each line to fLines, and TearDown puts the previous
// one back. The test ends the sheet before it has a window, then shows it, works its controls,
// compares the stored defaults before and after, and ends it again.
class Kodak9810Preference : public pctest::PrintCenterWorld {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps referring to argc and argv for as long as it lives,
        // which is beyond this function.
        static int argc = 1;
        static char name[] = "printcenter_app_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv);
    }
    void SetUp() override {
        PrintCenterWorld::SetUp();
        fPrevious = cocoa::SetConsoleSink([this](const std::string& line) { fLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be gone before the fixture is destroyed.
        cocoa::SetConsoleSink(fPrevious);
        PrintCenterWorld::TearDown();
    }
    std::vector<std::string> fLines;
    cocoa::ConsoleSink fPrevious;
};

TEST_F(Kodak9810Preference, TheSheetOnlyTalksToTheConsole) {
    QWidget host;
    host.show();
    std::unique_ptr<Kodak9810PreferenceController> sheet = Kodak9810PreferenceController::init();
    ASSERT_NE(sheet, nullptr);
    sheet->setSuperView(cocoa::NSView(cocoa::ObjectRef(&host)));
    sheet->endSheetWindow(); // no window yet
    EXPECT_EQ(fLines, std::vector<std::string>{"Inside endSheetWindow is NULL"});
    EXPECT_FALSE(cocoa::NSWindow(cocoa::ObjectRef(&host)).attachedSheet().has_value());

    fLines.clear();
    sheet->setMainWindow();
    sheet->windowDidLoad();
    EXPECT_TRUE(cocoa::NSWindow(cocoa::ObjectRef(&host)).attachedSheet().has_value());
    // Taken once the sheet is up, so a difference could only come from the two controls used next.
    const auto before = cocoa::NSUserDefaults::standardUserDefaults().dictionaryRepresentation();
    sheet->colorWell().chooseColor(cocoa::NSColor::redColor());
    sheet->checkBox().performClick();
    EXPECT_EQ(cocoa::NSUserDefaults::standardUserDefaults().dictionaryRepresentation(), before);
    sheet->endSheetWindow();
    EXPECT_FALSE(cocoa::NSWindow(cocoa::ObjectRef(&host)).attachedSheet().has_value());
    // The whole list is compared, so an extra, missing or reordered line fails; red arrives as the
    // components 1 0 0 1.
    EXPECT_EQ(fLines, (std::vector<std::string>{"Nib File is loaded", "Color changed: NSDeviceRGBColorSpace 1 0 0 1",
                                                "CheckBox Changed:", "sheetDidEnd: Return Code = 1",
                                                "Inside endSheetWindow okay"}));
}

} // namespace
