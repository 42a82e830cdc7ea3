// The printing, Noritsu, Olmec OP800, old-time photo and DNP panels in the preferences window, and the second
// advanced settings' panel in a window of its own, on a real X display (Xvfb) through the display presenter, worked
// with real input from xdotool: each panel shown; removing printed pictures clicked off, which switches deleting off
// and dims it; the DS80 chosen from the DNP printer menu and put back to its factory values by the window's Factory
// Settings button while the DS40 keeps its values. Screenshots go to the test's output folder for a person to look
// at. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefs/Advanced2Prefs.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/NoritsuOlmecPrinterPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefspanels/TAdvanced2Preferences.h"

#include "platform/macapp/TControl.h"

namespace {

using namespace paneldisplay;

// Every test here starts from records put in a known state by SetUp, because the panels read and
// write the program's shared preference records and would otherwise show what an earlier test left
// there.
class PrintingPanelsDisplayTest : public PanelDisplayFixture {
protected:
    void SetUp() override {
        PanelDisplayFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be looked
        // for here before the records are touched.
        if (IsSkipped())
            return;
        setMyPrintingPrefToFactoryDefaults(getMyPrintingPrefs());
        // Removing and deleting are both switched on so that the printing panel opens with its
        // delete box on and undimmed, which the click test needs as its starting point.
        getMyPrintingPrefs()->removePrinted = 1;
        getMyPrintingPrefs()->deletePrinted = 1;
        setMyNoritsuPrinterPrefToFactoryDefaults(getMyNoritsuPrinterPrefs());
        // This record is cleared byte by byte instead of through a factory function, so the size
        // must stay that of the type the getter points to.
        std::memset(getMyOlmecOP800PrinterPrefs(), 0, sizeof(tOlmecOP800PrinterSettings));
        setMyOldTimePhotoPrefToFactoryDefaults(getMyOldTimePhotoPrefs());
        setMyDNPPrinterPrefToFactoryDefaults(getMyDNPDS40PrinterPrefs());
        setMyDNPPrinterPrefToFactoryDefaults(getMyDNPDS80PrinterPrefs());
    }
    // The identifier is taken as an array of five characters, four and the terminator, so a
    // literal of another length does not compile. The result is null both when the view is missing
    // and when it is of another class.
    template <class T> T* Find(TView* panel, const char (&id)[5]) {
        return dynamic_cast<T*>(panel->FindSubView(ID(id)));
    }
    // The list row of an area, as the window's list shows it.
    static SInt16 RowOf(SInt16 area) { return getItemNumberFromConstant(area); }
};

TEST_F(PrintingPanelsDisplayTest, EachPanelIsShownInThePreferencesWindow) {
    struct Case {
        SInt16 area;
        const char* name;
    };
    const Case cases[] = {
        {10, "printing"}, {45, "noritsu"}, {46, "olmec-op800"}, {47, "old-time-photo"}, {49, "dnp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(RowOf(c.area), 0) << "no list row";
        TPreferencesWindow* window = ShownPreferencesWindow(RowOf(c.area));
        ASSERT_NE(window, nullptr) << "the window was not shown";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        // A view called "note" marks the empty panel, so finding none shows that the area's own
        // panel was built.
        EXPECT_EQ(panel->FindSubView(ID("note")), nullptr) << "the empty panel was shown";
        EXPECT_TRUE(Screenshot((std::string("settings-") + c.name + ".png").c_str()));
        EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
        // The panel goes before its window, and both go before the next case, which opens a window
        // of its own.
        window->GetList()->DestroyShownPanel();
        window->Close();
    }
}

TEST_F(PrintingPanelsDisplayTest, ClickingRemovingOffSwitchesDeletingOffAndDimsIt) {
    TPreferencesWindow* window = ShownPreferencesWindow(RowOf(10));
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    auto* remove = Find<TCheckBox>(panel, "aurm");
    auto* erase = Find<TCheckBox>(panel, "depr");
    ASSERT_TRUE(remove && erase);
    EXPECT_TRUE(erase->IsOn());
    EXPECT_FALSE(erase->IsDimmed());

    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(remove))));
    // The click arrives as a real X event, so the box changes only while events are being served.
    // The wait ends as soon as the box is off, or fails when time runs out.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !remove->IsOn(); })) << "the click did not reach the check box";
    // There is no further wait here: the delete box must have followed within the handling of the
    // same click.
    EXPECT_FALSE(erase->IsOn());
    EXPECT_TRUE(erase->IsDimmed());
    TView* revert = window->FindSubView(ID("rvrt"));
    ASSERT_NE(revert, nullptr);
    EXPECT_FALSE(revert->IsDimmed()) << "Revert did not light";
    EXPECT_TRUE(Screenshot("printing-removing-off.png"));

    // A dimmed box takes no click.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(erase))));
    // The condition is never true, so events are served for the full 300 ms. A click that did get
    // through would have changed the box by then, which gives the next check its meaning.
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_FALSE(erase->IsOn());
    window->GetList()->DestroyShownPanel();
    // The record is read after the panel is destroyed, so this checks what is left once the panel
    // is gone, not what its boxes showed.
    EXPECT_EQ(getMyPrintingPrefs()->removePrinted, 0);
    EXPECT_EQ(getMyPrintingPrefs()->deletePrinted, 0);
    window->Close();
}

TEST_F(PrintingPanelsDisplayTest, DNPFactorySettingsPutBackTheModelShownOnly) {
    // Each model gets a different value off its factory setting, so the controls tell which record
    // is shown: saturation 120 means the DS40, brightness -5 the DS80.
    getMyDNPDS40PrinterPrefs()->saturation = 1.2f;
    getMyDNPDS80PrinterPrefs()->brightness = -0.05f;
    TPreferencesWindow* window = ShownPreferencesWindow(RowOf(49));
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    auto* printers = Find<TPopup>(panel, "prtr");
    auto* saturation = Find<TCtlMgr>(panel, "satu");
    auto* brightness = Find<TCtlMgr>(panel, "brig");
    ASSERT_TRUE(printers && saturation && brightness);
    // The controls show hundredths of the stored value: 1.2 reads as 120 and -0.05 as -5.
    EXPECT_EQ(saturation->GetValue(), 120);

    ASSERT_TRUE(ChooseFromPopup(printers, "DNP DS80", "dnp-printer-menu.png"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return printers->GetCurrentItem() == 2; })) << "the DS80 was not chosen";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return brightness->GetValue() == -5; })) << "the DS80 values are not shown";
    // The DS80's saturation was left at its factory value, so 100 here proves that the DS40's 120
    // did not stay behind when the printer changed.
    EXPECT_EQ(saturation->GetValue(), 100);
    EXPECT_TRUE(Screenshot("dnp-ds80.png"));

    // The button belongs to the window and not to the panel, so it is looked up from the window.
    TView* factory = window->FindSubView(ID("fact"));
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(factory))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return brightness->GetValue() == 0; })) << "the DS80 was not put back";
    // The record is checked while the panel is still up: the button must change the stored value
    // as well as the control.
    EXPECT_EQ(getMyDNPDS80PrinterPrefs()->brightness, 0.0f);
    EXPECT_EQ(getMyDNPDS40PrinterPrefs()->saturation, 1.2f) << "the DS40 record changed";
    EXPECT_TRUE(Screenshot("dnp-ds80-factory.png"));
    window->GetList()->DestroyShownPanel();
    // Looked at again because taking the panel down could still store values, and those of the
    // DS80 on show must not land in the DS40's record.
    EXPECT_EQ(getMyDNPDS40PrinterPrefs()->saturation, 1.2f);
    window->Close();
}

TEST_F(PrintingPanelsDisplayTest, TheSecondAdvancedPanelInAWindowOfItsOwn) {
    setMyAdvanced2PrefToFactoryDefaults(getMyAdvanced2Prefs());
    static const char kAddress[] = "192.168.1.20";
    // The address is a Pascal string: a length byte, then the characters with no terminator.
    // sizeof counts the literal's terminator, so 13 - 1 gives a length of 12, and the same 12
    // bytes are copied behind it.
    getMyAdvanced2Prefs()->serverAddress[0] = UInt8(sizeof kAddress - 1);
    std::memcpy(getMyAdvanced2Prefs()->serverAddress + 1, kAddress, sizeof kAddress - 1);
    auto* window = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(9600, nullptr));
    ASSERT_NE(window, nullptr);
    TView* panel =
        gViewServer->DoCreateViews(nullptr, window->FindSubView(ID("view")), kAdvanced2PanelView, CLongPoint_AC(1, 18));
    // The cast checks that the template produced the panel's own class and not just some view; it
    // fails for a null panel too.
    ASSERT_NE(dynamic_cast<TAdvanced2Preferences*>(panel), nullptr);
    window->Open();
    // Clicks are aimed at screen positions, so the window has to be on the display before a
    // position is worked out.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* production = Find<TCheckBox>(panel, "nwst");
    ASSERT_NE(production, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(production))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return production->IsOn(); })) << "the click did not reach the check box";
    EXPECT_TRUE(Screenshot("settings-second-advanced.png"));
    // The panel is taken out of its container before it is deleted, so the container keeps no
    // pointer to it. The check box pointer dangles from here on, and what follows looks at the
    // record.
    panel->GetSuperView()->RemoveSubView(panel);
    delete panel;
    EXPECT_EQ(getMyAdvanced2Prefs()->productionStation, 1);
    window->Close();
}

} // namespace
