// The print-to-file, CD-write, database, CD-burn, barcode-station and flash-card folder panels in the preferences
// window on a real X display (Xvfb) through the display presenter, worked with real input from xdotool: each panel
// shown from its row of the list, and a click on the control that changes other views at once. Screenshots go to the
// test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "platform/macapp/TButton.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "widgets/FieldFormatting.h"

#include <functional>

namespace {

using namespace paneldisplay;

class OutputPanelsDisplayTest : public PanelDisplayFixture {};

TEST_F(OutputPanelsDisplayTest, EachPanelIsShownAndItsSwitchWorksWithRealClicks) {
    struct PanelRow {
        const char* item;
        const char* className;
        const char* screenshot;
        const char* box;    // a check box clicked on, or null
        const char* follow; // a view that the click undims
        std::function<bool()> recorded;
    };
    const std::vector<PanelRow> rows = {
        {"  Print To File", "TPrintToFilePrefs", "print-to-file", "foor", nullptr,
         [] { return getMyPrintToFilePrefs()->forceOrientation == 1; }},
        {"CD-Write Prefs", "TCDWritePreferences", "cd-write", nullptr, nullptr, nullptr},
        {"Database Prefs", "TDatabasePreferences", "database", "usdb", "clus",
         [] { return getMyDatabasePrefs()->useDatabase == 1; }},
        {"CD-Burn Prefs", "TCDBurnPrefs", "cd-burn", nullptr, nullptr, nullptr},
        {"Advanced Prefs 1", "TBarcodeAppPreferences", "barcode-station", "prs2", "prom",
         [] { return getMyBarcodeAppPrefs()->printSecondPackage == 1; }},
        {"Flash Card Write Prefs", "TFlashCardWritePrefs", "flash-card-folders", nullptr, nullptr, nullptr},
    };
    // The delay fields of the barcode panel are the formatted number fields, set up as the station's start-up does.
    InitUFields();
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    setMyCDWritePrefToFactoryDefaults(getMyCDWritePrefs());
    setMyCDBurnPrefsToFactoryDefaults(getMyCDBurnPrefs());
    setMyFlashCardWritePrefsToFactoryDefaults(getMyFlashCardWritePrefs());
    setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
    setMyBarcodeAppPrefToFactoryDefaults(getMyBarcodeAppPrefs());
    for (const PanelRow& row : rows) {
        SCOPED_TRACE(row.item);
        const SInt16 position = RowOf(row.item);
        ASSERT_GT(position, 0) << "no row in the list";
        TPreferencesWindow* window = ShownPreferencesWindow(position);
        ASSERT_NE(window, nullptr) << "the window was not shown";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetClassName(), std::string(row.className));
        EXPECT_TRUE(Screenshot((std::string(row.screenshot) + ".png").c_str()));
        if (row.box != nullptr) {
            auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(IdOf(row.box)));
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->IsOn());
            TView* follower = row.follow != nullptr ? panel->FindSubView(IdOf(row.follow)) : nullptr;
            if (follower != nullptr) {
                EXPECT_TRUE(follower->IsDimmed());
            }
            ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(box))));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return box->IsOn(); })) << "the click did not reach the switch";
            if (follower != nullptr) {
                EXPECT_FALSE(follower->IsDimmed()) << "the click did not undim " << row.follow;
            }
            EXPECT_TRUE(Screenshot((std::string(row.screenshot) + "-on.png").c_str()));
        }
        EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
        window->GetList()->DestroyShownPanel();
        if (row.recorded) {
            EXPECT_TRUE(row.recorded()) << "the panel did not write the switch back";
        }
        window->Close();
    }
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
    std::memset(getMyBarcodeAppPrefs(), 0, sizeof(tBarcodeAppPrefs));
}

} // namespace
