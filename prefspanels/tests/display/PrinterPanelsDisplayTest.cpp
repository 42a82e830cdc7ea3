// The printer settings panels in the preferences window on a real X display (Xvfb) through the display presenter,
// worked with real input from xdotool: each panel shown (with a second model of the families whose layout follows
// the model), the Shinko CHC-S2145 chosen from the printer pop-up's menu, its first colour raised with a click on
// its upper arrow and put back by the window's Factory Settings button while the CHC-S1245 keeps its values, and
// the Kodak sharpness "High" chosen from its menu, which the panel stores as level 4. Screenshots go to the test's
// output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefs/KodakPrinterPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"

namespace {

using namespace paneldisplay;

class PrinterPanelsDisplayTest : public PanelDisplayFixture {
protected:
    template <class T> T* Find(TView* panel, const char (&id)[5]) {
        return dynamic_cast<T*>(panel->FindSubView(ID(id)));
    }
    // A point of a view given in its own coordinates, on the screen.
    QPoint OnScreen(const TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
};

TEST_F(PrinterPanelsDisplayTest, EachPrinterPanelIsShownInThePreferencesWindow) {
    struct Case {
        SInt16 row;
        const char* name;
        const char* secondModel; // chosen from the printer pop-up for a second screenshot, or null
    };
    const Case cases[] = {
        {7, "sony", "Sony 1500"},      {8, "kodak", "Kodak 8500"},         {9, "fuji", "Fuji NC600"},
        {10, "system-print", nullptr}, {11, "shinko", "Shinko CHC-S9045"}, {12, "mitsubishi", "Mitsubishi 3020DAU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPreferencesWindow* window = ShownPreferencesWindow(c.row);
        ASSERT_NE(window, nullptr) << "the window was not shown";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Screenshot((std::string("printer-") + c.name + ".png").c_str()));
        if (c.secondModel != nullptr) {
            auto* printers = Find<TPopup>(panel, "prtr");
            ASSERT_NE(printers, nullptr);
            EXPECT_TRUE(
                ChooseFromPopup(printers, c.secondModel, (std::string("printer-") + c.name + "-menu.png").c_str()));
            EXPECT_TRUE(kDriver.ServeUntil([&] {
                return ItemText(printers, printers->GetCurrentItem()) == c.secondModel;
            })) << "the model was not chosen";
            EXPECT_TRUE(Screenshot((std::string("printer-") + c.name + "-second-model.png").c_str()));
        }
        EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
        window->GetList()->DestroyShownPanel();
        window->Close();
    }
}

TEST_F(PrinterPanelsDisplayTest, ShinkoFactorySettingsPutBackTheModelShownOnly) {
    tShinkoPrinterSettings* s1245 = getMyShinko1245PrinterPrefs();
    tShinkoPrinterSettings* s2145 = getMyShinko2145PrinterPrefs();
    s1245->colorAdjust.slots[0].value = 9;
    s2145->colorAdjust.slots[0].value = 12;
    TPreferencesWindow* window = ShownPreferencesWindow(11); // Shinko
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    auto* printers = Find<TPopup>(panel, "prtr");
    auto* red = Find<TNumberText>(panel, "num1");
    auto* redArrows = Find<TView>(panel, "arr1");
    ASSERT_TRUE(printers && red && redArrows);
    EXPECT_EQ(red->GetValue(), 9);

    ASSERT_TRUE(ChooseFromPopup(printers, "Shinko CHC-S2145", "shinko-printer-menu.png"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return printers->GetCurrentItem() == 3; })) << "the model was not chosen";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return red->GetValue() == 12; })) << "the CHC-S2145 values are not shown";

    // The upper half of the arrows raises the field.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(OnScreen(redArrows, 6, 5))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return red->GetValue() > 12; })) << "the arrow did not raise the field";
    EXPECT_TRUE(Screenshot("shinko-raised.png"));

    // Factory Settings: the record of the model shown and its field back to 0; the CHC-S1245 keeps its 9.
    TView* factory = window->FindSubView(ID("fact"));
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(factory))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return red->GetValue() == 0; })) << "the field was not put back";
    EXPECT_EQ(s2145->colorAdjust.slots[0].value, 0);
    EXPECT_EQ(s1245->colorAdjust.slots[0].value, 9) << "the CHC-S1245 record changed";
    EXPECT_TRUE(Screenshot("shinko-factory.png"));
    window->GetList()->DestroyShownPanel();
    EXPECT_EQ(s2145->colorAdjust.slots[0].value, 0);
    EXPECT_EQ(s1245->colorAdjust.slots[0].value, 9);
    window->Close();
}

TEST_F(PrinterPanelsDisplayTest, KodakHighSharpnessIsStoredAsLevelFour) {
    TPreferencesWindow* window = ShownPreferencesWindow(8); // Kodak
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    auto* sharpness = Find<TPopup>(panel, "shrp");
    ASSERT_NE(sharpness, nullptr);
    EXPECT_EQ(ItemText(sharpness, sharpness->GetCurrentItem()), "Normal") << "the factory level 3";

    ASSERT_TRUE(ChooseFromPopup(sharpness, "High", "kodak-sharpness-menu.png"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return sharpness->GetCurrentItem() == 3; })) << "High was not chosen";
    EXPECT_TRUE(Screenshot("kodak-high.png"));
    window->GetList()->DestroyShownPanel();
    EXPECT_EQ(getMyKodak86xxPrinterPrefs()->slots[5].value, 4);
    EXPECT_EQ(getMyKodakPrinterPrefs()->sharpness, 4);
    window->Close();
}

} // namespace
