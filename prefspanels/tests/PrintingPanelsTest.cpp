// The printing, Noritsu, Olmec OP800, DNP and old-time photo panels from their view descriptions: what each shows,
// what it writes back into which record and when, the delete option that follows the remove option, the DNP model
// switch, the old-time Apply that applies only the tint and the opacity, and the list rows that lead to them.
#include "cmake/TestPaths.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/NoritsuOlmecPrinterPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TDNPPrinterPrefs.h"
#include "prefspanels/TGraphicsPrefs.h"
#include "prefspanels/TNoritsuOlmecPrinterPrefs.h"
#include "prefspanels/TOldTimePhotoPrefs.h"
#include "prefspanels/TPrintingPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The identifier spelled by four characters.
IDType idOf(const char* text) {
    // Each character goes through UInt8 first, so a character above 0x7F can't sign-extend into
    // the bytes beside it. The first character lands in the top byte: "depr" gives 0x64657072.
    // Four characters are read without a length check, so the text must have at least that many.
    return IDType(UInt32(UInt8(text[0])) << 24 | UInt32(UInt8(text[1])) << 16 | UInt32(UInt8(text[2])) << 8 |
                  UInt32(UInt8(text[3])));
}

// Drives one open panel at a time through fPanel: the helpers find views in it by identifier and
// send it the events an operator would cause. The records come from the program's own getMy...
// calls, so a test sets up its record before opening the panel and reads the same pointer after
// closing it.
class PrintingPanels : public paneltest::PanelWindowFixture {
protected:
    PrintingPanels() {
        RegisterPrefsClasses();
        // The previous hooks are kept so that the destructor can put them back. The second hook
        // counts its calls, which is how the old-time test sees that Apply reached the program.
        fHooksBefore = SetGraphicsPanelHooks({{}, [this] { ++fApplied; }});
        openWindow();
    }
    // After the panel and its window are gone.
    ~PrintingPanels() override { SetGraphicsPanelHooks(fHooksBefore); }
    // Gives null when the identifier is missing or names a view of another class. The array
    // reference makes the compiler reject a literal that is not exactly four characters long.
    template <class T> T* view(const char (&id)[5]) { return dynamic_cast<T*>(fPanel->FindSubView(ID(id))); }
    bool on(const char (&id)[5]) { return view<TCheckBox>(id)->IsOn(); }
    // A check box clicked as the operator clicks it.
    void click(const char* id) {
        auto* box = dynamic_cast<TCheckBox*>(fPanel->FindSubView(idOf(id)));
        ASSERT_NE(box, nullptr) << id;
        // The box changes before the event is sent, so a handler that reads the box finds the new
        // state. slide and choose keep the same order.
        box->SetState(!box->IsOn(), false);
        fPanel->DoEvent(mCheckBoxHit, box, nullptr);
    }
    void choose(const char (&id)[5], SInt16 choice) {
        auto* popup = view<TPopup>(id);
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(choice, false);
        fPanel->DoEvent(mPopupHit, popup, nullptr);
    }
    // The identifier must name a TNumberText in the open panel, because the cast result is used
    // unchecked.
    long number(const char* id) { return dynamic_cast<TNumberText*>(fPanel->FindSubView(idOf(id)))->GetValue(); }
    long sliderValue(const char (&id)[5]) { return view<TCtlMgr>(id)->GetValue(); }
    // The number beside a slider.
    long shownBeside(const char (&id)[5]) {
        // The numbers beside the sliders share the identifier "valu", so the search starts at the
        // slider's own superview. A search from the panel could find another slider's number.
        return dynamic_cast<TNumberText*>(view<TView>(id)->GetSuperView()->FindSubView(ID("valu")))->GetValue();
    }
    // A slider moved as the operator moves it.
    void slide(const char (&id)[5], long value) {
        auto* control = view<TCtlMgr>(id);
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(value, false);
        fPanel->DoEvent(mControlHit, control, nullptr);
    }
    void press(const char (&id)[5]) { fPanel->DoEvent(mButtonHit, view<TView>(id), nullptr); }

    GraphicsPanelHooks fHooksBefore;
    int fApplied = 0;
};

// Printing

TEST_F(PrintingPanels, DeletingFollowsRemovingAndTheBoxesGoBackAsZeroOrOne) {
    tPrintingPrefs* record = getMyPrintingPrefs();
    setMyPrintingPrefToFactoryDefaults(record);
    record->removePrinted = 1;
    record->deletePrinted = 1;
    record->askPackageNumber = 7; // counts as on
    // Differs from the factory value 5, so the checks below can tell a kept field from a reset
    // one.
    record->printingValue9 = 9;
    auto* panel = openPanel<TPrintingPrefs>(1050);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(on("shst"));
    EXPECT_TRUE(on("aurm"));
    EXPECT_TRUE(on("depr"));
    EXPECT_TRUE(on("prpa"));
    EXPECT_TRUE(on("prtx"));
    EXPECT_FALSE(on("ausa"));
    EXPECT_FALSE(view<TView>("depr")->IsDimmed());
    // The record holds 7 where the box would write 1, yet that difference does not count as an
    // edit.
    EXPECT_FALSE(panel->IsChanged());

    // Removing off: deleting off and dimmed; on again: undimmed, still off.
    click("aurm");
    EXPECT_FALSE(on("depr"));
    EXPECT_TRUE(view<TView>("depr")->IsDimmed());
    click("aurm");
    EXPECT_FALSE(on("depr"));
    EXPECT_FALSE(view<TView>("depr")->IsDimmed());
    // Removing is back on as it began, so what differs now is deleting: it was on at opening and
    // did not come back with removing.
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_TRUE(on("depr"));
    EXPECT_FALSE(panel->IsChanged());

    // Each box alone lights Revert, the two the window's lock leaves out among them.
    for (const char* id : {"prpa", "grou", "mtmm", "ovef"}) {
        SCOPED_TRACE(id);
        click(id);
        EXPECT_TRUE(panel->IsChanged());
        click(id);
        EXPECT_FALSE(panel->IsChanged());
    }

    // Left unreverted, so closing has an edit to store: saveToSitting becomes 1 in the expected
    // record.
    click("ausa");
    closePanel();
    tPrintingPrefs expected{};
    setMyPrintingPrefToFactoryDefaults(&expected);
    expected.removePrinted = 1;
    expected.deletePrinted = 1;
    expected.askPackageNumber = 1;
    expected.saveToSitting = 1;
    expected.printingValue9 = 9; // no view: kept
    // Compares the first 24 bytes at once, so a stray write to a neighbouring field fails too. The
    // 7 in askPackageNumber must have come back as 1.
    EXPECT_EQ(std::memcmp(record, &expected, 24), 0);

    panel = openPanel<TPrintingPrefs>(1050);
    panel->SetFactorySettings();
    EXPECT_FALSE(on("aurm"));
    EXPECT_FALSE(on("depr"));
    EXPECT_TRUE(view<TView>("depr")->IsDimmed());
    // Read while the panel is still open: Factory Settings writes the record at once, including
    // this field without a view, which goes from 9 to 5.
    EXPECT_EQ(record->printingValue9, 5);
}

TEST_F(PrintingPanels, ALockedPrintingPanelTakesNoEditAndUnlockingOffersDeletingOnlyWithRemoving) {
    tPrintingPrefs* record = getMyPrintingPrefs();
    setMyPrintingPrefToFactoryDefaults(record);
    auto* panel = openPanel<TPrintingPrefs>(1050);
    panel->ViewsEnable(false);
    for (const char* id : {"shst", "ausa", "ovef", "shqd", "mtmm", "aurm", "prtx", "prov", "depr", "grou", "prpa"})
        EXPECT_TRUE(fPanel->FindSubView(idOf(id))->IsDimmed()) << id;
    panel->ViewsEnable(true);
    EXPECT_FALSE(view<TView>("aurm")->IsDimmed());
    EXPECT_TRUE(view<TView>("depr")->IsDimmed()); // removing is off
    // With removing on, a second lock and unlock must bring deleting back undimmed, which shows
    // that unlocking looks at the remove option and does not simply leave deleting dimmed.
    click("aurm");
    panel->ViewsEnable(false);
    panel->ViewsEnable(true);
    EXPECT_FALSE(view<TView>("depr")->IsDimmed());
}

// Noritsu and Olmec

TEST_F(PrintingPanels, NoritsuAndOlmecShowTheirSlotsMoveThemWithTheArrowsAndWriteThemBackOnClose) {
    // The two panels are different classes, so each case opens its own through a function
    // returning the common base. The colours pointer leads into the live record, so it still shows
    // the result after the panel closes.
    struct PanelCase {
        const char* name;
        myUpdColorAdjustInfo* colours;
        std::function<TPreferencesView*()> open;
    };
    const PanelCase cases[] = {
        {"Noritsu", &getMyNoritsuPrinterPrefs()->colorAdjust, [this] { return openPanel<TNoritsuPrinterPrefs>(1085); }},
        {"Olmec OP800", &getMyOlmecOP800PrinterPrefs()->colorAdjust,
         [this] { return openPanel<TOlmecOP800PrinterPrefs>(1086); }},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        myUpdColorAdjustInfo& colours = *c.colours;
        std::memset(&colours, 0, sizeof colours);
        // Slot n holds 3n, so a number on the panel tells which slot it came from: 21 can only be
        // slot 7.
        for (int slot = 1; slot <= 10; ++slot)
            colours.slots[slot - 1] = {slot * 3, -100, 100};
        TPreferencesView* panel = c.open();
        ASSERT_NE(panel, nullptr);
        // View names and slots part ways after five: num6 shows slot 7 (21) and num8 shows slot 10
        // (30).
        const struct {
            const char* field;
            int slot;
        } shown[] = {{"num1", 1}, {"num2", 2}, {"num3", 3}, {"num4", 4}, {"num5", 5}, {"num6", 7}, {"num8", 10}};
        for (const auto& s : shown)
            EXPECT_EQ(number(s.field), s.slot * 3) << s.field;
        // One step each: num1 goes from 3 up to 4, and num6 from 21 down to 20, which closing
        // stores in slot 7, at index 6.
        fPanel->DoEvent(mUpArrowHit, view<TView>("arr1"), nullptr);
        fPanel->DoEvent(mDownArrowHit, view<TView>("arr6"), nullptr);
        EXPECT_EQ(number("num1"), 4);
        EXPECT_EQ(number("num6"), 20);
        EXPECT_FALSE(panel->IsChanged()); // no snapshot: Revert stays off
        panel->Revert();
        EXPECT_EQ(number("num1"), 4);
        closePanel();
        EXPECT_EQ(colours.slots[0].value, 4);
        EXPECT_EQ(colours.slots[6].value, 20);
        EXPECT_EQ(colours.slots[5].value, 18); // slots 6, 8 and 9 are carried
        EXPECT_EQ(colours.slots[0].minimum, -100);

        panel = c.open();
        panel->SetFactorySettings();
        EXPECT_EQ(number("num1"), 0);
        EXPECT_EQ(number("num8"), 1);
        // Slot 6 has no view, yet it drops from 18 to 0 before the panel closes, so the reset
        // works on the record and not just on the numbers shown.
        EXPECT_EQ(colours.slots[5].value, 0);
        closePanel();
    }
}

TEST_F(PrintingPanels, OpeningAndClosingTheOlmecPanelLeavesAZeroRecordZero) {
    // Zero is not the factory state, where slot 10 is 1. A panel that filled in defaults on
    // opening or closing would therefore show up here.
    std::memset(getMyOlmecOP800PrinterPrefs(), 0, sizeof(tOlmecOP800PrinterSettings));
    ASSERT_NE(openPanel<TOlmecOP800PrinterPrefs>(1086), nullptr);
    EXPECT_EQ(number("num8"), 0);
    closePanel();
    const tOlmecOP800PrinterSettings zero{};
    EXPECT_EQ(std::memcmp(getMyOlmecOP800PrinterPrefs(), &zero, sizeof zero), 0);
}

// DNP

TEST_F(PrintingPanels, DNPSlidersShowTheFactorsTimesAHundredAndEachModelKeepsItsEdits) {
    tDNPPrinterSettings* ds40 = getMyDNPDS40PrinterPrefs();
    tDNPPrinterSettings* ds80 = getMyDNPDS80PrinterPrefs();
    setMyDNPPrinterPrefToFactoryDefaults(ds40);
    setMyDNPPrinterPrefToFactoryDefaults(ds80);
    // Shown as -5 once the DS80 is chosen. These DS80 values differ from the factory ones so that
    // the model switch visibly loads another record.
    ds80->brightness = -0.05f;
    ds80->resolutionMode = 2;
    ds80->notStored[3] = 0x44;
    auto* panel = openPanel<TDNPPrinterPrefs>(1089);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetShownModel(), 1);
    EXPECT_EQ(sliderValue("brig"), 0);
    EXPECT_EQ(sliderValue("gamm"), 100);
    EXPECT_EQ(shownBeside("gamm"), 100);
    EXPECT_EQ(view<TCtlMgr>("satu")->GetMinimum(), 70);
    EXPECT_EQ(view<TCtlMgr>("expo")->GetMaximum(), 50);

    slide("satu", 117);
    EXPECT_EQ(shownBeside("satu"), 117);
    choose("shar", 3);
    // Switching models first stores the sliders and pop-ups into the DS40 record, then shows the
    // DS80 record. Without the store, the 117 and the sharpness choice would be lost.
    choose("prtr", 2);
    EXPECT_EQ(panel->GetShownModel(), 2);
    // An exact float comparison: 117 divided back by a hundred must give the very float that the
    // literal 1.17f has.
    EXPECT_EQ(ds40->saturation, 1.17f);
    EXPECT_EQ(ds40->sharpnessMode, 3);
    EXPECT_EQ(sliderValue("brig"), -5);
    EXPECT_EQ(shownBeside("brig"), -5);
    EXPECT_EQ(view<TPopup>("reso")->GetCurrentItem(), 2);
    EXPECT_EQ(sliderValue("satu"), 100);
    slide("hue ", 7);
    choose("prtr", 1);
    EXPECT_EQ(sliderValue("satu"), 117);
    EXPECT_EQ(ds80->hue, 0.07f);

    // Factory Settings while the DS80 is shown reset only the DS80.
    choose("prtr", 2);
    panel->SetFactorySettings();
    EXPECT_EQ(ds80->hue, 0.0f);
    EXPECT_EQ(ds80->brightness, 0.0f);
    EXPECT_EQ(ds80->notStored[3], 0);
    EXPECT_EQ(ds40->saturation, 1.17f);
    EXPECT_FALSE(panel->IsChanged());

    // Closing writes the shown model; opening again shows the DS40, every value as it was left.
    slide("cont", 95);
    closePanel();
    EXPECT_EQ(ds80->contrast, 0.95f);
    panel = openPanel<TDNPPrinterPrefs>(1089);
    EXPECT_EQ(panel->GetShownModel(), 1);
    EXPECT_EQ(sliderValue("satu"), 117);
    closePanel();
    // Opening and closing without an edit takes 1.17 to 117 and back, and the stored float must
    // not drift.
    EXPECT_EQ(ds40->saturation, 1.17f);
    EXPECT_EQ(ds40->gamma, 1.0f);
}

// Old-time photo

TEST_F(PrintingPanels, OldTimeApplyTakesTheTintAndOpacityAndClosingTakesEverySlider) {
    tOldTimePhotoPrefs* record = getMyOldTimePhotoPrefs();
    setMyOldTimePhotoPrefToFactoryDefaults(record);
    auto* panel = openPanel<TOldTimePhotoPrefs>(1087);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(sliderValue("red "), 43);
    EXPECT_EQ(sliderValue("gree"), -9);
    EXPECT_EQ(sliderValue("blue"), -31);
    EXPECT_EQ(sliderValue("opac"), 20);
    EXPECT_EQ(shownBeside("opac"), 20);
    EXPECT_EQ(view<TCtlMgr>("red ")->GetMinimum(), -100);
    EXPECT_EQ(view<TCtlMgr>("opac")->GetMinimum(), 0);
    EXPECT_EQ(view<TCtlMgr>("opac")->GetMaximum(), 100);

    // Moved before Apply on purpose, so that the untouched record value afterwards proves Apply
    // passes this slider over.
    slide("dark", 12);
    slide("red ", 60);
    slide("opac", 55);
    EXPECT_EQ(shownBeside("dark"), 12);
    EXPECT_EQ(record->tone.red, 43); // nothing yet
    press("appl");
    EXPECT_EQ(fApplied, 1);
    EXPECT_EQ(record->tone.red, 60);
    EXPECT_EQ(record->opacity, 55);
    EXPECT_EQ(record->tone.dark, 0); // not applied
    // Apply leaves the panel counted as unchanged, although red went from 43 to 60 since it
    // opened.
    EXPECT_FALSE(panel->IsChanged());

    // Revert shows the record as the panel found it; the applied values stay until the panel goes.
    panel->Revert();
    EXPECT_EQ(sliderValue("red "), 43);
    EXPECT_EQ(record->tone.red, 60);
    // Moved again after Revert so that closing has a new value to write. Closing stores the
    // sliders as they stand, so the reverted red of 43 replaces the applied 60.
    slide("dark", 12);
    closePanel();
    EXPECT_EQ(record->tone.dark, 12);
    EXPECT_EQ(record->tone.red, 43);

    panel = openPanel<TOldTimePhotoPrefs>(1087);
    slide("gree", 0);
    panel->SetFactorySettings();
    EXPECT_EQ(sliderValue("gree"), -9);
    EXPECT_EQ(sliderValue("dark"), 0);
    EXPECT_EQ(record->tone.dark, 0);
}

// The list rows

TEST_F(PrintingPanels, TheNewListRowsLeadToTheirAreasAndPanels) {
    struct RowCase {
        const char* text;
        SInt16 area;
    };
    // The leading spaces belong to the row text, and \xC9 is the ellipsis in Mac Roman. Both must
    // match the string list byte for byte.
    const RowCase rows[] = {{"Setup Printing\xC9", 10},
                            {"  Noritsu", 45},
                            {"  Olmec OP800", 46},
                            {"  Old Time Color Prefs", 47},
                            {"  DNP Printer", 49}};
    for (const RowCase& r : rows) {
        SCOPED_TRACE(r.text);
        // String list positions count from 1, so a position of 0 or less can't name a row.
        const SInt16 position = getItemNumberFromConstant(r.area);
        ASSERT_GT(position, 0);
        Str255 item;
        GetIndString(item, 4000, position);
        EXPECT_EQ(GetPreferenceAreaFromName(CStr255_AC(ConstStr255Param(item))), r.area);
        EXPECT_EQ(CStr255_AC(ConstStr255Param(item)), CStr255_AC(r.text));
        // The area's panel is its own class, not the empty panel of area 0.
        fPanel = gViewServer->DoCreateViews(nullptr, fWindow->FindSubView(ID("view")),
                                            SInt16(kFirstPreferencePanelView + r.area), CLongPoint_AC(1, 18));
        // The view is made directly because a row gives an area number and not a panel class.
        // Keeping it in fPanel lets closePanel take it down before the next row.
        ASSERT_NE(dynamic_cast<TPreferencesView*>(fPanel), nullptr);
        EXPECT_EQ(fPanel->FindSubView(ID("note")), nullptr);
        closePanel();
    }
}

} // namespace
