// The general-options, customer-order, resizing, prompt-for-images, editable-text and advanced panels in the
// preferences window on a real X display (Xvfb) through the display presenter, worked with real input from
// xdotool: each panel shown from its row of the list, a control changed with a real click (a pop-up item chosen
// from the menu Qt shows), the record written back and stored, and the panel reopened on the stored value; the
// general panel's Revert clicked. Screenshots go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "platform/macapp/TButton.h"
#include "prefs/AllPreferences.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TResizePreferences.h"
#include "widgets/FieldFormatting.h"

#include <functional>
#include <string>

namespace {

using namespace paneldisplay;

// Reads a check box or a radio alike, so the row loop and the Revert test can poll either kind. A
// view that is neither, or a null pointer, gives false, since both casts then yield null; a
// control that was not found therefore looks the same as one that is off.
bool isOn(TView* view) {
    if (auto* box = dynamic_cast<TCheckBox*>(view))
        return box->IsOn();
    auto* radio = dynamic_cast<TRadio*>(view);
    return radio != nullptr && radio->IsOn();
}

// The records these panels edit are reached through global getters and outlast a test, so the
// fixture puts them to known values both before and after each one. A change left by one test
// would otherwise be the starting state of the next.
class GeneralPanelsDisplayTest : public PanelDisplayFixture {
protected:
    void SetUp() override {
        PanelDisplayFixture::SetUp();
        // Returning from the base set-up does not tell whether the test goes on; with a skip
        // reason set, the records are left alone here and in TearDown.
        if (!gSkipReason.empty())
            return;
        InitUFields();
        setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs());
        // The customer-order record is zeroed instead of given factory values, so that its box
        // starts off: the test needs it off before the click and then looks for showAllPictures ==
        // 1.
        std::memset(getMyCustomerOrderPrefs(), 0, sizeof(tCustomerOrderPref));
        setMyResizePrefToFactoryDefaults(getMyResizePrefs());
        setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
        setMyAdvancedPrefToFactoryDefaults(getMyAdvancedPrefs());
    }
    void TearDown() override {
        if (gSkipReason.empty()) {
            setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs());
            std::memset(getMyCustomerOrderPrefs(), 0, sizeof(tCustomerOrderPref));
            setMyResizePrefToFactoryDefaults(getMyResizePrefs());
            setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
            setMyAdvancedPrefToFactoryDefaults(getMyAdvancedPrefs());
        }
        PanelDisplayFixture::TearDown();
    }
};

TEST_F(GeneralPanelsDisplayTest, EachPanelIsChangedWithRealInputStoredAndReopened) {
    struct PanelRow {
        const char* item;
        const char* className;
        const char* screenshot;
        const char* control; // clicked (a check box or radio), or a pop-up whose item `popupItem` is chosen
        const char* popupItem;
        // Looks at the record in memory once the panel is destroyed. A row that names a control
        // must set it, because the loop calls it without a check and an empty std::function
        // throws.
        std::function<bool()> recorded;
        // May be empty: the panel is then reopened on the record as it stands in memory.
        std::function<void()> storeAndForget; // saves the record's key and reads it back over a cleared record
    };
    const std::vector<PanelRow> rows = {
        {"General Options", "TGeneralPreferences", "general-options", "memo", nullptr,
         [] { return getMyGeneralPrefs()->speedChoice == 0; }, nullptr},
        {"Customer Order Prefs", "TCustomerOrderPrefs", "customer-order", "shem", nullptr,
         [] { return GetCustomerOrderFields(*getMyCustomerOrderPrefs()).showAllPictures == 1; },
         [] {
             myWriteCustomerOrderPref(false);
             // Without the clearing, the reopened panel would show the change even if nothing had
             // been stored, because the record would still hold it.
             std::memset(getMyCustomerOrderPrefs(), 0, sizeof(tCustomerOrderPref));
             EXPECT_EQ(myReadCustomerOrderPref(), PrefReadResult::kRead);
         }},
        {"Resizing", "TResizePreferences", "resizing", "out1", "Lanczos, 3 lobes",
         [] { return getMyResizePrefs()->fields[0] == 4; },
         [] {
             myWriteResizePref(false);
             *getMyResizePrefs() = {};
             EXPECT_EQ(myReadResizePref(), PrefReadResult::kRead);
         }},
        {"  Prompt For Images", "TSelectImagePrefs", "prompt-for-images", "up_7", nullptr,
         [] { return getMySelectImagePrefs()->picturesPerPage == 7; },
         [] {
             myWritePromptForImagePref(false);
             *getMySelectImagePrefs() = {};
             EXPECT_EQ(myReadPromptForImagePref(), PrefReadResult::kRead);
         }},
        {"  Editable Text", "TPredefinedTextPrefs", "editable-text", nullptr, nullptr, nullptr, nullptr},
        {"Advanced Prefs", "TAdvancedPreferences", "advanced", "horz", nullptr,
         [] { return getMyAdvancedPrefs()->orientation == 1; }, nullptr},
    };
    for (const PanelRow& row : rows) {
        SCOPED_TRACE(row.item);
        // The row is looked up by its text, so the table does not depend on the order of the list.
        const SInt16 position = RowOf(row.item);
        ASSERT_GT(position, 0) << "no row in the list";
        TPreferencesWindow* window = ShownPreferencesWindow(position);
        ASSERT_NE(window, nullptr) << "the window was not shown";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        // The std::string makes this a comparison of characters, not of two pointers.
        EXPECT_EQ(panel->GetClassName(), std::string(row.className));
        EXPECT_TRUE(Screenshot((std::string(row.screenshot) + ".png").c_str()));
        // A row without a control is only shown and shot; it leaves here, before anything that
        // would use its null members.
        if (row.control == nullptr) {
            window->GetList()->DestroyShownPanel();
            window->Close();
            continue;
        }
        TView* control = panel->FindSubView(IdOf(row.control));
        ASSERT_NE(control, nullptr);
        if (row.popupItem != nullptr) {
            auto* popup = dynamic_cast<TPopup*>(control);
            ASSERT_NE(popup, nullptr);
            EXPECT_TRUE(ChooseFromPopup(popup, row.popupItem, (std::string(row.screenshot) + "-menu.png").c_str()));
        } else {
            // The control has to start off: if it were on already, the wait after the click could
            // pass without the click having done anything, and a check box would be turned off by
            // it.
            EXPECT_FALSE(isOn(control));
            ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(control))));
            // xdotool ending does not mean the program has handled the click, so the state is
            // polled while events are served.
            EXPECT_TRUE(kDriver.ServeUntil([&] { return isOn(control); })) << "the click did not reach the control";
        }
        // The change enables Revert.
        auto* revert = dynamic_cast<TButton*>(window->FindSubView(ID("rvrt")));
        ASSERT_NE(revert, nullptr);
        EXPECT_TRUE(kDriver.ServeUntil([&] { return revert->IsViewEnabled(); })) << "Revert stayed disabled";
        EXPECT_TRUE(Screenshot((std::string(row.screenshot) + "-changed.png").c_str()));
        EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
        // Destroying the panel moves its views' values into the record, so this has to come before
        // recorded() looks there.
        window->GetList()->DestroyShownPanel();
        EXPECT_TRUE(row.recorded()) << "the panel did not write the change back";
        window->Close();
        // Runs only after recorded() has seen the change, as it wipes the record and fills it
        // again from the store. For Resizing, fields[0] goes from 4 to 0 and back to 4.
        if (row.storeAndForget)
            row.storeAndForget();

        // Reopened: the panel shows the stored value.
        window = ShownPreferencesWindow(position);
        ASSERT_NE(window, nullptr) << "the window was not shown again";
        // The earlier panel and control pointers belong to views that are gone, so both are
        // fetched again from the new window.
        panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        control = panel->FindSubView(IdOf(row.control));
        // A control missing from the reopened panel ends in the else branch, where isOn(nullptr)
        // is false and the check fails.
        if (auto* popup = dynamic_cast<TPopup*>(control)) {
            // Compares the item's text, not its number: for Resizing the current item must read
            // "Lanczos, 3 lobes".
            EXPECT_EQ(ItemText(popup, popup->GetCurrentItem()), row.popupItem);
        } else {
            EXPECT_TRUE(isOn(control)) << "the reopened panel does not show the stored value";
        }
        EXPECT_TRUE(Screenshot((std::string(row.screenshot) + "-reopened.png").c_str()));
        window->GetList()->DestroyShownPanel();
        window->Close();
    }
}

// The general panel's Revert, clicked: the radio the operator chose goes back and Revert is disabled again.
TEST_F(GeneralPanelsDisplayTest, RevertClickedPutsTheGeneralChoiceBack) {
    TPreferencesWindow* window = ShownPreferencesWindow(RowOf("General Options"));
    ASSERT_NE(window, nullptr);
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    TView* memory = panel->FindSubView(ID("memo"));
    TView* speed = panel->FindSubView(ID("spee"));
    auto* revert = dynamic_cast<TButton*>(window->FindSubView(ID("rvrt")));
    ASSERT_TRUE(memory && speed && revert);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(memory))));
    // Waits for both, since Revert starts out disabled and a click that came before it was enabled
    // would be lost.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return isOn(memory) && revert->IsViewEnabled(); }));
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(revert))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return isOn(speed) && !revert->IsViewEnabled(); }))
        << "Revert did not put speed back";
    EXPECT_TRUE(Screenshot("general-options-reverted.png"));
    // The write-back happens here, so the check after closing sees what the reverted panel leaves:
    // 1 for speed, where the memory choice would have left 0.
    window->GetList()->DestroyShownPanel();
    window->Close();
    EXPECT_EQ(getMyGeneralPrefs()->speedChoice, 1);
}

} // namespace
