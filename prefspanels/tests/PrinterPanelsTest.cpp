// The printer settings panels from their view descriptions: what each shows, what it writes back into which record
// when a model is changed and when it goes, its change check, Revert and Factory Settings, and the model layouts
// that keep or dim their fields.
#include "cmake/TestPaths.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TChooserPreferences.h"
#include "prefspanels/TFujiPrinterPrefs.h"
#include "prefspanels/TKodakPrinterPrefs.h"
#include "prefspanels/TMitsubishiPrinterPrefs.h"
#include "prefspanels/TShinkoPrinterPrefs.h"
#include "prefspanels/TSonyPrinterPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

#include <cstring>

namespace {

namespace fs = std::filesystem;

class PrinterPanel : public paneltest::PanelWindowFixture {
protected:
    PrinterPanel() {
        RegisterPrefsClasses();
        openWindow();
    }
    template <class T> T* view(const char (&id)[5]) { return dynamic_cast<T*>(fPanel->FindSubView(ID(id))); }
    long number(const char (&id)[5]) { return view<TNumberText>(id)->GetValue(); }
    void setNumber(const char (&id)[5], long value) { view<TNumberText>(id)->SetValue(value, false); }
    SInt16 item(const char (&id)[5]) { return view<TPopup>(id)->GetCurrentItem(); }
    // A choice in a pop-up, as the operator makes it.
    void choose(const char (&id)[5], SInt16 choice) {
        auto* popup = view<TPopup>(id);
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(choice, false);
        fPanel->DoEvent(mPopupHit, popup, nullptr);
    }
    void arrow(const char (&id)[5], EventNumber which) { fPanel->DoEvent(which, view<TView>(id), nullptr); }
};

// System print path

TEST_F(PrinterPanel, SystemPrintShowsItsRecordAndWritesCheckBoxesBackAsBooleans) {
    tChooserPreferences* record = getMyChooserPrefs();
    setMyChooserPrefToFactoryDefaults(record);
    record->mirrorImage = 5; // counts as on
    record->printResolution = 300;
    auto* panel = openPanel<TChooserPreferences>(1054);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(view<TCheckBox>("mirr")->IsOn());
    EXPECT_TRUE(view<TCheckBox>("matc")->IsOn());
    EXPECT_FALSE(view<TCheckBox>("pone")->IsOn());
    EXPECT_EQ(number("fdpi"), 300);
    EXPECT_FALSE(panel->IsChanged());

    view<TCheckBox>("proc")->SetState(true, false);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(view<TCheckBox>("proc")->IsOn());
    setNumber("fdpi", 150);
    EXPECT_TRUE(panel->IsChanged());
    setNumber("fdpi", 300);
    EXPECT_FALSE(panel->IsChanged());

    closePanel();
    tChooserPreferences expected{};
    setMyChooserPrefToFactoryDefaults(&expected);
    expected.mirrorImage = 1; // the only change: the check box gives 0 or 1
    expected.printResolution = 300;
    EXPECT_EQ(std::memcmp(record, &expected, sizeof expected), 0);

    panel = openPanel<TChooserPreferences>(1054);
    setNumber("fdpi", 7);
    panel->SetFactorySettings();
    EXPECT_EQ(number("fdpi"), 72);
    EXPECT_FALSE(view<TCheckBox>("mirr")->IsOn());
    EXPECT_EQ(record->mirrorImage, 0);
}

// Shinko

TEST_F(PrinterPanel, ShinkoFactorySettingsResetTheRecordOfTheModelShown) {
    tShinkoPrinterSettings* s1245 = getMyShinko1245PrinterPrefs();
    tShinkoPrinterSettings* s2145 = getMyShinko2145PrinterPrefs();
    setMyShinkoPrinterPrefToFactoryDefaults(s1245);
    setMyShinkoPrinterPrefToFactoryDefaults(s2145);
    s1245->colorAdjust.slots[0].value = 9;
    s1245->matteLevel = -7;
    s2145->colorAdjust.slots[0].value = 12;
    s2145->printMode = 2;
    auto* panel = openPanel<TShinkoPrinterPrefs>(1058);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(number("num1"), 9);
    EXPECT_EQ(view<TCtlMgr>("matt")->GetValue(), -7);
    EXPECT_EQ(number("valu"), -7);
    EXPECT_TRUE(view<TView>("wuma")->IsShown());

    choose("prtr", 3); // the CHC-S2145
    EXPECT_EQ(panel->GetShownModel(), 3);
    EXPECT_FALSE(view<TView>("wuma")->IsShown());
    EXPECT_TRUE(view<TView>("1245")->IsShown());
    EXPECT_EQ(number("num1"), 12);
    EXPECT_EQ(item("prmd"), 2);

    panel->SetFactorySettings();
    EXPECT_EQ(s2145->colorAdjust.slots[0].value, 0);
    EXPECT_EQ(s2145->printMode, 1);
    EXPECT_EQ(number("num1"), 0);
    EXPECT_EQ(item("prmd"), 1);
    EXPECT_EQ(s1245->colorAdjust.slots[0].value, 9) << "the CHC-S1245 record is untouched";
    EXPECT_EQ(s1245->matteLevel, -7);

    // The CHC-S9045 shows neither group; its views go into its own record when another model is chosen.
    choose("prtr", 2);
    EXPECT_FALSE(view<TView>("1245")->IsShown());
    setNumber("num8", 4);
    choose("prtr", 1);
    EXPECT_EQ(getMyShinko9045PrinterPrefs()->colorAdjust.slots[9].value, 4);
    EXPECT_FALSE(panel->IsChanged());
}

// Kodak

TEST_F(PrinterPanel, KodakSharpnessItemNIsStoredAsNPlusOneEverywhere) {
    setMyKodakPrinterPrefToFactoryDefaults(getMyKodakPrinterPrefs());
    auto* panel = openPanel<TKodakPrinterPrefs>(1052);
    ASSERT_NE(panel, nullptr);
    // The factory level 3 shows as item 2 and is no change.
    EXPECT_EQ(item("shrp"), 2);
    EXPECT_FALSE(panel->IsChanged());
    struct Row {
        SInt16 item;
        SInt16 stored;
    };
    for (const Row& r : {Row{1, 2}, Row{2, 3}, Row{3, 4}}) {
        SCOPED_TRACE(r.item);
        choose("prtr", 1);
        view<TPopup>("shrp")->SetCurrentItem(r.item, false);
        EXPECT_EQ(panel->IsChanged(), r.item != 2);
        choose("prtr", 4); // written back on the model change
        EXPECT_EQ(getMyKodak86xxPrinterPrefs()->slots[5].value, r.stored);
        EXPECT_EQ(getMyKodakPrinterPrefs()->sharpness, r.stored);
        // The 9810 the same way.
        view<TPopup>("shrp")->SetCurrentItem(r.item, false);
        choose("prtr", 1);
        EXPECT_EQ(getMyKodak9810PrinterPrefs()->slots[5].value, r.stored);
        choose("prtr", 4);
        EXPECT_EQ(item("shrp"), r.item) << "shown again from the stored level";
    }
    // Revert shows the snapshot's level 3 as item 2.
    choose("prtr", 1);
    view<TPopup>("shrp")->SetCurrentItem(3, false);
    panel->Revert();
    EXPECT_EQ(item("shrp"), 2);
    EXPECT_FALSE(panel->IsChanged());
}

TEST_F(PrinterPanel, KodakCopiesFactorySettingsAndTheKeptSlots) {
    KodakSettings* options = getMyKodakPrinterPrefs();
    setMyKodakPrinterPrefToFactoryDefaults(options);
    options->copies = 0;
    auto* panel = openPanel<TKodakPrinterPrefs>(1052);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(number("num8"), 1);
    closePanel();
    EXPECT_EQ(options->copies, 1);

    // Factory Settings with the 86xx shown.
    panel = openPanel<TKodakPrinterPrefs>(1052);
    options->sharpness = 4;
    options->copies = 5;
    getMyKodak86xxPrinterPrefs()->slots[0].value = 9;
    panel->SetFactorySettings();
    EXPECT_EQ(options->copies, 1);
    EXPECT_EQ(options->sharpness, 3);
    myUpdColorAdjustInfo2 factory{};
    factory.slots[9].value = 1;
    EXPECT_EQ(std::memcmp(getMyKodak86xxPrinterPrefs(), &factory, sizeof factory), 0);
    EXPECT_EQ(number("num1"), 0);

    // The 9810 keeps its copies; switching from the 8500 to the 6800 keeps the 8500's slot 9.
    getMyKodak9810PrinterPrefs()->slots[9].value = 6;
    getMyKodak8500PrinterPrefs()->slots[8].value = 3;
    choose("prtr", 4);
    EXPECT_EQ(number("num8"), 6);
    choose("prtr", 3);
    EXPECT_EQ(getMyKodak9810PrinterPrefs()->slots[9].value, 6);
    EXPECT_TRUE(view<TView>("shla")->IsShown());
    EXPECT_EQ(number("num9"), 3);
    choose("prtr", 2);
    EXPECT_EQ(getMyKodak8500PrinterPrefs()->slots[8].value, 3);
    EXPECT_FALSE(view<TView>("shla")->IsShown());
    EXPECT_FALSE(view<TView>("shl2")->IsShown());

    // Factory Settings with the 9810 shown: the value of the bundle's factory file, one copy at the medium level.
    choose("prtr", 4);
    view<TPopup>("shrp")->SetCurrentItem(3, false);
    setNumber("num8", 7);
    panel->SetFactorySettings();
    EXPECT_EQ(getMyKodak9810PrinterPrefs()->slots[5].value, 3);
    EXPECT_EQ(getMyKodak9810PrinterPrefs()->slots[9].value, 1);
    EXPECT_EQ(item("shrp"), 2);
    EXPECT_EQ(number("num8"), 1);
}

// Sony

TEST_F(PrinterPanel, SonyModelsKeepTheirOwnRecordsAndLayouts) {
    initializeSonySettingsToFactory();
    gCurUpd8800ColorAdjSettings.laminationType = 3;
    auto* panel = openPanel<TSonyPrinterPrefs>(1051);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetShownKind(), 1);
    EXPECT_EQ(item("type"), 3);
    EXPECT_FALSE(panel->IsChanged());

    // The gamma alone changes, and back.
    setNumber("num6", 4);
    EXPECT_TRUE(panel->IsChanged());
    setNumber("num6", 0);
    EXPECT_FALSE(panel->IsChanged());

    // The UP-D5500 after the UP-D8800 at lamination 3: its pop-up is dimmed at item 1 and closing writes 1.
    choose("prtr", 2);
    EXPECT_EQ(panel->GetShownKind(), 2);
    EXPECT_EQ(item("type"), 1);
    EXPECT_TRUE(view<TView>("type")->IsDimmed());
    EXPECT_EQ(gCurUpd8800ColorAdjSettings.laminationType, 3);
    EXPECT_EQ(view<TNumberText>("num1")->GetMaximum(), 7);

    // On the UP-D50 the gamma cannot leave 0.
    choose("prtr", 4);
    EXPECT_EQ(panel->GetShownKind(), 18);
    EXPECT_EQ(gCurUpd5500ColorAdjSettings.laminationType, 1);
    arrow("arr6", mUpArrowHit);
    EXPECT_EQ(number("num6"), 0);
    EXPECT_TRUE(view<TView>("num6")->IsDimmed());

    // The UP-GR700 hides the lamination pop-up; the UP-D8800 shows it again.
    choose("prtr", 10);
    EXPECT_EQ(panel->GetShownKind(), 41);
    EXPECT_FALSE(view<TView>("type")->IsShown());
    choose("prtr", 1);
    EXPECT_TRUE(view<TView>("type")->IsShown());

    // The UP-DR200 and UP-DR150 share a layout, not a record.
    choose("prtr", 7);
    EXPECT_EQ(panel->GetShownKind(), 42);
    setNumber("num8", 5);
    choose("prtr", 6);
    EXPECT_EQ(panel->GetShownKind(), 9);
    EXPECT_EQ(gCurUpdR200ColorAdjSettings.slots[9].value, 5);
    EXPECT_NE(number("num8"), 5);
}

// Fuji

// A slot value of a Fuji record (0-based), read by value: the record's fields lie unaligned.
SInt32 fujiSlot(tPrinterType kind, int slot) {
    return getMyFujiPrinterPrefs(kind)->slots[slot].value;
}

TEST_F(PrinterPanel, FujiGroupsFollowTheModelAndKeepTheEdits) {
    initializeFujiSettingsToFactory();
    auto* panel = openPanel<TFujiPrinterPrefs>(1053);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetGroup(), nullptr);
    EXPECT_EQ(number("num1"), 100);
    EXPECT_NE(view<TNumberText>("num4"), nullptr);

    choose("prtr", 3); // the NC600
    EXPECT_EQ(panel->GetShownKind(), 19);
    EXPECT_NE(view<TCheckBox>("nois"), nullptr);
    setNumber("num0", 5);
    view<TCheckBox>("nois")->SetState(true, false);
    EXPECT_TRUE(panel->IsChanged());
    choose("prtr", 1);
    EXPECT_EQ(fujiSlot(19, 11), 5);
    EXPECT_EQ(SInt16(getMyFujiPrinterPrefs(19)->noiseOption), 1);
    EXPECT_EQ(number("num1"), 100);

    // The Pictrography 3500 and 4000 show no 'num4'-'num6'; their slots 4-6 stay zero.
    choose("prtr", 4);
    EXPECT_EQ(panel->GetShownKind(), 20);
    EXPECT_EQ(view<TNumberText>("num4"), nullptr);
    setNumber("num1", 3);
    choose("prtr", 2);
    EXPECT_EQ(fujiSlot(20, 0), 3);
    for (int slot = 3; slot < 6; ++slot) {
        EXPECT_EQ(fujiSlot(20, slot), 0);
        EXPECT_EQ(fujiSlot(13, slot), 0);
    }
    setNumber("num1", 4);
    panel->SetFactorySettings();
    EXPECT_EQ(number("num1"), 0);
    EXPECT_FALSE(panel->IsChanged());
}

// Mitsubishi

TEST_F(PrinterPanel, MitsubishiGroupsMoveIntoViewAndTheNinetyEightHundredShowsItsGamma) {
    initializeMitsubishiSettingsToFactory();
    auto* panel = openPanel<TMitsubishiPrinterPrefs>(1077);
    ASSERT_NE(panel, nullptr);
    auto located = [&](const char(&id)[5]) { return view<TView>(id)->GetLocation(); };
    EXPECT_EQ(located("9000"), CLongPoint_AC(9, 27));
    EXPECT_EQ(located("8000"), CLongPoint_AC(0, 400));
    TView* group = panel->GetShownGroup();
    auto* density = dynamic_cast<TPopup*>(group->FindSubView(ID("dens")));
    auto* label = dynamic_cast<TStaticText*>(group->FindSubView(ID("str1")));
    EXPECT_EQ(density->GetMenuID(), 1201);

    choose("prtr", 6); // the 9800
    EXPECT_EQ(located("9000"), CLongPoint_AC(9, 27));
    EXPECT_EQ(density->GetMenuID(), 1080);
    EXPECT_EQ(density->GetCurrentItem(), 2);
    EXPECT_EQ(label->GetText().ToString(), "Gamma:");
    choose("prtr", 1);
    EXPECT_EQ(density->GetMenuID(), 1201);
    EXPECT_EQ(label->GetText().ToString(), "Density:");

    // The 9550 to the 9000/9500: group '9000' stays in view, refilled with the 9000/9500 record.
    getMyMitsubishiPrinterPrefs(4)->printOption1 = 3;
    dynamic_cast<TPopup*>(group->FindSubView(ID("prm1")))->SetCurrentItem(2, false);
    choose("prtr", 4);
    EXPECT_EQ(located("9000"), CLongPoint_AC(9, 27));
    EXPECT_EQ(getMyMitsubishiPrinterPrefs(1)->printOption1, 2);
    EXPECT_EQ(dynamic_cast<TPopup*>(group->FindSubView(ID("prm1")))->GetCurrentItem(), 3);

    // The 3020DAU's group and its mirror box; copies into the shown model's record.
    choose("prtr", 2);
    EXPECT_EQ(located("3dau"), CLongPoint_AC(9, 27));
    EXPECT_EQ(located("9000"), CLongPoint_AC(0, 400));
    dynamic_cast<TCheckBox*>(panel->GetShownGroup()->FindSubView(ID("mirr")))->SetState(true, false);
    setNumber("num8", 3);
    choose("prtr", 5);
    EXPECT_EQ(getMyMitsubishiPrinterPrefs(2)->mirror, 1);
    EXPECT_EQ(getMyMitsubishiPrinterPrefs(2)->copies, 3);
    panel->SetFactorySettings();
    EXPECT_EQ(number("num8"), 1);
    EXPECT_FALSE(panel->IsChanged());
}

} // namespace
