// The log-file panel in the preferences window on a real X display (Xvfb) through the display presenter, worked
// with real input from xdotool: the panel shown from its row of the list, and its switch clicked on. Screenshots go
// to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "platform/macapp/TButton.h"
#include "prefs/LogFilePrefs.h"

namespace {

using namespace paneldisplay;

constexpr SInt16 kLogFileRow = 17;

class LogFilePanelDisplayTest : public PanelDisplayFixture {};

TEST_F(LogFilePanelDisplayTest, ThePanelIsShownAndItsSwitchClickedOn) {
    setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
    TPreferencesWindow* window = ShownPreferencesWindow(kLogFileRow);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetClassName(), std::string("TLogFilePrefs"));
    EXPECT_TRUE(Screenshot("log-file.png"));

    auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(ID("enlo")));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsOn());
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(box))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return box->IsOn(); })) << "the click did not reach the switch";
    EXPECT_TRUE(Screenshot("log-file-on.png"));
    EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
    window->GetList()->DestroyShownPanel();
    EXPECT_EQ(getMyLogFilePrefs()->printLogEnabled, 1);
    window->Close();
    setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
}

} // namespace
