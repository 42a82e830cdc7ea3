// The custom file-name window over the shipping view description, worked with scripted clicks and keys: the mode
// cluster shows its option group and adjusts the number options, the digit count is held within 1 to 6 with the
// examples following it, the Custom1 example follows the check boxes, school photography locks the numbering, OK
// stores and validates the start-sitting settings and Cancel leaves them as they were.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "widgets/TCustomFileNameWindow.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes into the shared input preferences, so the flag outlasts the test unless it is put back.
void SetSchoolPhotography(bool on) {
    const SInt16 flag = on ? 1 : 0;
    getMyInputPrefs()->schoolPhotography = flag;
}

// The identifier of a four-character text.
IDType Code(const char* text) {
    // The text needs at least four characters. The first goes to the top byte and the last to the
    // lowest, which lets ShownGroup count through 'vue1', 'vue2' and so on by adding to the code.
    // The UInt8 casts keep a character above 127 from spreading its sign over the other bytes.
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

// Writes a Pascal string: the length byte, then the characters, with no terminator. "Smith"
// becomes 5 followed by five letters. The length is not checked, so the text must not exceed 31
// characters.
void SetStr31(Str31 field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

class CustomFileNameWindowTest : public WidgetTest {
protected:
    // Each test starts from this one record, and many expected values below are read off it. It is
    // written before any window opens, because the controls take their state from it.
    CustomFileNameWindowTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        *getMyStartSittingPrefs() = {};
        SetSchoolPhotography(false);
        getMyInternetUploadPrefs()->locationID = 42;
        // A record as the operator might have left it: Custom1 with a prefix and the date, three padded digits.
        tBaseNameStruct& name = Name();
        // The stored choices count from 0 while the radios count from 1: mode 2 shows as 'rad3',
        // sub-mode 1 as 'fff2' and existing-name option 1 as 'wri2'.
        name.namingMode = 2;
        SetStr31(name.baseText, "Studio");
        name.prefixOn = 1;
        name.dateOn = 1;
        SetStr31(name.prefixText, "Smith");
        name.subMode = 1;
        name.existingNameOption = 1;
        name.padWithZeros = 1;
        name.digitCount = 3;
    }
    // The preferences are shared by the whole test program, so they are cleared again; otherwise a
    // later test would start with this record, the location number or the school flag.
    ~CustomFileNameWindowTest() override {
        SetSchoolPhotography(false);
        *getMyStartSittingPrefs() = {};
        getMyInternetUploadPrefs()->locationID = 0;
    }

    static tBaseNameStruct& Name() { return getMyStartSittingPrefs()->copyImages.baseName; }

    // When this returns the controls already show the stored settings, so a test must change
    // Name() before the call; a later change is not what the controls were filled from.
    TCustomFileNameWindow* Open() {
        auto* window = OpenWindow<TCustomFileNameWindow>(TCustomFileNameWindow::kViewID);
        Serve();
        return window;
    }
    // A real click in the middle of the view, then the loop.
    void Click(TWindow* window, const char* id) {
        TView* view = window->FindSubView(Code(id));
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // goes on without the click.
        ASSERT_NE(view, nullptr) << id;
        fInput.click(CenterOf(view));
        Serve();
    }
    // Clicks the field (which selects its whole text) and types the characters.
    void Type(TWindow* window, const char* id, const std::string& text) {
        Click(window, id);
        // The loop runs after each character, so the window reacts to every key by itself, as it
        // would to an operator, and not just to the finished text.
        for (char c : text) {
            fInput.pressKey(static_cast<unsigned char>(c));
            Serve();
        }
    }
    static std::string Text(TWindow* window, const char* id) {
        // Works for the edit fields as well as the plain labels. A missing view gives a readable
        // "<missing>" in the failure message instead of a crash.
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(Code(id)));
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    static IDType Choice(TWindow* window, const char* id) {
        // The identifier must name a cluster that is there, since the cast is used unchecked. A
        // cluster without a chosen radio answers kNoIdentifier.
        return dynamic_cast<TCluster*>(window->FindSubView(Code(id)))->GetCurrentChoice();
    }
    static bool Enabled(TWindow* window, const char* id) {
        TView* view = window->FindSubView(Code(id));
        // A view that is missing counts as not enabled, so an expectation of false does not prove
        // that the view exists. Dimming counts as well as the view's own enabled state.
        return view != nullptr && view->IsViewEnabled() && !view->IsDimmed();
    }
    static bool On(TWindow* window, const char* id) {
        return dynamic_cast<TCheckBox*>(window->FindSubView(Code(id)))->IsOn();
    }
    // Reads the number the field holds, which may differ from what was typed once the window has
    // corrected it.
    static long Digits(TWindow* window) { return Find<TNumberText>(window, "digi")->GetValue(); }
    // The one option group at the home location; the others are away.
    static int ShownGroup(TWindow* window) {
        int shown = 0;
        for (int k = 1; k <= 7; ++k) {
            // The number is added to the last character of the code: 'vue0' plus 3 is 'vue3'.
            // 'vue0' itself is not looked at. The answer is 0 when no group is at home.
            const CLongPoint_AC at = window->FindSubView(ID("vue0") + IDType(k))->GetLocation();
            if (at == CLongPoint_AC(8, 16)) {
                EXPECT_EQ(shown, 0) << "two groups at home";
                shown = k;
            } else {
                EXPECT_EQ(at, CLongPoint_AC(200, 200)) << "vue" << k;
            }
        }
        return shown;
    }
    // The examples are shown with their quotation marks, so these belong to the expected text: 001
    // gives "baseName_001.ext" in quotes.
    static std::string Quoted(const std::string& number) { return "\"baseName_" + number + ".ext\""; }

    // While the window is posed by its opener: `work` works it, then `dismisser` is pressed.
    void WhilePosed(std::function<void(TWindow*)> work, const char (&dismisser)[5]) {
        // The code is worked out now and copied into the callback, as `work` is, because the
        // callback runs after this function has returned.
        const IDType button = ID(dismisser);
        // This must be called before the function that poses the window, since that one does not
        // return until the window is dismissed. The callback falls due five ticks later, inside
        // the posed window's own event loop.
        fClock->schedule(TickCount() + 5, [this, work, button] {
            ASSERT_FALSE(fApp->GetWindows().empty());
            TWindow* window = fApp->GetWindows().front();
            work(window);
            // No Serve follows this click: it is left for the loop that poses the window, which
            // then ends with the pressed button.
            fInput.click(CenterOf(window->FindSubView(button)));
        });
    }
};

TEST_F(CustomFileNameWindowTest, TheDescriptionHoldsTheWindowAndItsViews) {
    // A window that was merely constructed has its home at the origin; only a set-up one has (8,
    // 16), the place where ShownGroup expects the visible group.
    EXPECT_EQ(TCustomFileNameWindow().GetHomeLocation(), CLongPoint_AC(0, 0)) << "before set-up";
    TCustomFileNameWindow* window = Open();
    ASSERT_NE(window, nullptr);
    for (const char* id :
         {"clus", "rad1", "rad2", "rad3", "rad4", "rad5", "rad6", "rad7", "rad8", "flnm", "bas3", "uscn", "usdt",
          "uslo", "cls2", "padz", "digi", "eg.3", "smp1", "smp2", "vue0", "vue1", "vue2", "vue3", "vue4", "vue5",
          "vue6", "vue7", "frmt", "cls3", "cls4", "ask1", "ask2", "figa", "mmmm", "ctop", "vvv2", "ok  ", "cncl"})
        EXPECT_NE(window->FindSubView(Code(id)), nullptr) << id;
    EXPECT_EQ(window->GetHomeLocation(), CLongPoint_AC(8, 16));
    EXPECT_FALSE(Enabled(window, "rad8"));
    EXPECT_TRUE(Find<TRadio>(window, "rad8")->IsDimmed());
    window->Close();
}

TEST_F(CustomFileNameWindowTest, TheControlsShowTheStoredSettings) {
    // Two settings the common record leaves at 0 are switched on, so that 'ask1' and 'figa' have
    // something to show, while 'ask2' stays off as the counterpart.
    getMyStartSittingPrefs()->copyImages.askOption1 = 1;
    getMyStartSittingPrefs()->numberFromOne = 1;
    TCustomFileNameWindow* window = Open();
    EXPECT_EQ(Choice(window, "clus"), ID("rad3"));
    EXPECT_EQ(ShownGroup(window), 3);
    CStr255_AC title;
    Find<TRadio>(window, "rad7")->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Custom4 (Tamsell)");
    EXPECT_TRUE(On(window, "uscn"));
    EXPECT_TRUE(On(window, "usdt"));
    EXPECT_FALSE(On(window, "uslo"));
    EXPECT_EQ(Text(window, "flnm"), "Studio");
    EXPECT_EQ(Text(window, "bas3"), "Smith");
    EXPECT_EQ(Choice(window, "cls2"), ID("fff2"));
    EXPECT_EQ(Choice(window, "cls3"), ID("wri2"));
    EXPECT_TRUE(On(window, "padz"));
    EXPECT_EQ(Digits(window), 3);
    EXPECT_TRUE(On(window, "ask1"));
    EXPECT_FALSE(On(window, "ask2"));
    EXPECT_TRUE(On(window, "figa"));
    // Three padded digits run from 001 to 999: the first number is filled up with zeros, the
    // highest is all nines.
    EXPECT_EQ(Text(window, "smp1"), Quoted("001"));
    EXPECT_EQ(Text(window, "smp2"), Quoted("999"));
    // The example is there from the start.
    EXPECT_EQ(Text(window, "eg.3"), "Smith_" + getCurrentDateString(3).ToString());
    window->Close();
}

TEST_F(CustomFileNameWindowTest, EachModeShowsItsGroupAndSetsTheNumberOptions) {
    struct Case {
        const char* radio;
        int group;
        IDType subMode;   // after the click
        long digits;      // after the click
        bool moreOptions; // 'mmmm'
        bool subModes;    // 'cls2'
        const char* format;
    };
    // Stored: sub-mode 'fff2', three digits.
    const Case cases[] = {
        {"rad1", 1, ID("fff2"), 3, true, true, ""},  {"rad2", 2, ID("fff2"), 3, true, true, ""},
        {"rad4", 4, ID("fff2"), 5, false, true, ""}, {"rad5", 5, ID("fff1"), 3, true, false, ""},
        {"rad6", 6, ID("fff1"), 3, true, false, ""}, {"rad7", 7, ID("fff2"), 3, true, true, "YYYYMMDDHHMMSS"},
    };
    // A fresh window for each case, closed without storing, so that each click starts from 'rad3'
    // and three digits and not from what the case before left. 'rad3' has no case because it is
    // already chosen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        TCustomFileNameWindow* window = Open();
        // Set to the second sub-mode explicitly, so that the 'fff1' found after 'rad5' and 'rad6'
        // must come from the click.
        Find<TCluster>(window, "cls2")->SetCurrentChoice(ID("fff2"));
        Click(window, c.radio);
        EXPECT_EQ(Choice(window, "clus"), Code(c.radio));
        EXPECT_EQ(ShownGroup(window), c.group);
        EXPECT_EQ(Choice(window, "cls2"), c.subMode);
        EXPECT_EQ(Digits(window), c.digits);
        EXPECT_EQ(Enabled(window, "mmmm"), c.moreOptions);
        EXPECT_EQ(Enabled(window, "cls2"), c.subModes);
        EXPECT_EQ(Enabled(window, "fff3"), c.subModes) << "the radios follow their cluster";
        EXPECT_TRUE(Enabled(window, "cls3"));
        EXPECT_TRUE(Enabled(window, "digi"));
        // An empty format in the table means that the case makes no claim about 'frmt', not that
        // the label is empty.
        if (*c.format) {
            EXPECT_EQ(Text(window, "frmt"), c.format);
        }
        window->Close();
    }
}

TEST_F(CustomFileNameWindowTest, Custom2SetsFiveDigitsAndLeavesTheOtherOptionsAlone) {
    TCustomFileNameWindow* window = Open();
    // The sub-mode and a prompt switch are first moved away from their stored values, so that the
    // checks after 'rad4' show the operator's own choices being kept, not merely the stored ones
    // loaded again.
    Click(window, "fff3");
    Click(window, "ask2");
    Click(window, "rad4");
    EXPECT_EQ(Digits(window), 5);
    EXPECT_FALSE(Enabled(window, "mmmm"));
    // Five digits replace the stored three, and the examples follow at once: 1 becomes 00001, and
    // the highest becomes 99999.
    EXPECT_EQ(Text(window, "smp1"), Quoted("00001"));
    EXPECT_EQ(Text(window, "smp2"), Quoted("99999"));
    EXPECT_EQ(Choice(window, "cls2"), ID("fff3"));
    EXPECT_EQ(Choice(window, "cls3"), ID("wri2"));
    EXPECT_TRUE(On(window, "padz"));
    EXPECT_TRUE(On(window, "ask2"));
    // Back to another mode, the more-options label is enabled again.
    Click(window, "rad1");
    EXPECT_TRUE(Enabled(window, "mmmm"));
    window->Close();
}

TEST_F(CustomFileNameWindowTest, Mode8CannotBeClickedButAStoredMode7ChoosesIt) {
    TCustomFileNameWindow* window = Open();
    // The click on the disabled radio must leave the choice at 'rad3', the stored mode 2.
    Click(window, "rad8");
    EXPECT_EQ(Choice(window, "clus"), ID("rad3"));
    window->Close();

    Name().namingMode = 7;
    window = Open();
    EXPECT_EQ(Choice(window, "clus"), ID("rad8"));
    // Modes 6 and 7, 'rad7' and 'rad8', share group 7; what tells them apart on screen is the
    // format text, which ends in NNNN for 'rad8'.
    EXPECT_EQ(ShownGroup(window), 7);
    EXPECT_EQ(Text(window, "frmt"), "YYYYMMDDHHMMSSNNNN");
    EXPECT_EQ(Choice(window, "cls2"), ID("fff2"));
    window->Close();
}

TEST_F(CustomFileNameWindowTest, TypedDigitCountsAreHeldWithinOneToSix) {
    struct Case {
        const char* typed;
        long digits;
        const char *first, *highest; // padded
        const char *firstSpaces, *highestSpaces;
    };
    // 0 is raised to 1 and 9 lowered to 6, while 4 is kept. With six digits the first number is
    // 000001, or five spaces and a 1 without zeros. The highest number is all nines, so the
    // padding makes no difference to it.
    const Case cases[] = {
        {"0", 1, "1", "9", "1", "9"},
        {"9", 6, "000001", "999999", "     1", "999999"},
        {"4", 4, "0001", "9999", "   1", "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TCustomFileNameWindow* window = Open();
        // The click selects the stored 3, so the typed digit replaces it; were it added instead, 4
        // would make 34 and be held at 6.
        Type(window, "digi", c.typed);
        EXPECT_EQ(Digits(window), c.digits);
        EXPECT_EQ(Text(window, "smp1"), Quoted(c.first));
        EXPECT_EQ(Text(window, "smp2"), Quoted(c.highest));
        // Padding off: the examples follow the check box at once, padded with spaces.
        Click(window, "padz");
        EXPECT_FALSE(On(window, "padz"));
        // 'cls4' belongs to the padding: it is disabled while 'padz' is off and comes back with
        // it.
        EXPECT_FALSE(Enabled(window, "cls4"));
        EXPECT_EQ(Text(window, "smp1"), Quoted(c.firstSpaces));
        EXPECT_EQ(Text(window, "smp2"), Quoted(c.highestSpaces));
        Click(window, "padz");
        EXPECT_TRUE(Enabled(window, "cls4"));
        window->Close();
    }
}

TEST_F(CustomFileNameWindowTest, TheCustom1ExampleFollowsTheCheckBoxes) {
    const std::string date = getCurrentDateString(3).ToString();
    struct Case {
        bool prefix, date, location;
        std::string example;
    };
    // The parts come in the order prefix, date, location, joined by underscores, and a part that
    // is off takes its underscore with it. Location 42 is written with four digits, as L0042. With
    // everything off the example is empty.
    const Case cases[] = {
        {false, false, true, "L0042"},
        {true, false, true, "Smith_L0042"},
        {false, true, true, date + "_L0042"},
        {true, true, false, "Smith_" + date},
        {true, true, true, "Smith_" + date + "_L0042"},
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        Name().prefixOn = c.prefix;
        Name().dateOn = c.date;
        // The location is stored as the opposite of what the case wants, so that a real click
        // brings it to the wanted state and the example has to be rebuilt by the window's
        // reaction, not by opening.
        Name().locationOn = !c.location; // the click below turns it over
        TCustomFileNameWindow* window = Open();
        Click(window, "uslo");
        EXPECT_EQ(Text(window, "eg.3"), c.example);
        window->Close();
    }
    // Typing into the prefix rebuilds it too.
    Name().prefixOn = 1;
    Name().dateOn = 0;
    Name().locationOn = 0;
    TCustomFileNameWindow* window = Open();
    // The typed name replaces the stored "Smith"; with the date and location off, the prefix
    // stands alone, without an underscore.
    Type(window, "bas3", "Lee");
    EXPECT_EQ(Text(window, "eg.3"), "Lee");
    window->Close();
}

TEST_F(CustomFileNameWindowTest, ThePromptSwitchesFollowTheSubMode) {
    struct Case {
        const char* radio;
        bool prompt, fromOne;
    };
    // 'fff1' needs neither switch group, 'fff2' enables only 'figa', and 'fff3' and 'fff4' enable
    // only the prompt 'vvv2' with its check boxes.
    const Case cases[] = {
        {"fff1", false, false},
        {"fff2", false, true},
        {"fff3", true, false},
        {"fff4", true, false},
    };
    // One window serves all the cases, so each click must also undo the state of the one before:
    // going from 'fff2' to 'fff3' has to disable 'figa' as well as enable the prompt.
    TCustomFileNameWindow* window = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Click(window, c.radio);
        EXPECT_EQ(Choice(window, "cls2"), Code(c.radio));
        EXPECT_EQ(Enabled(window, "vvv2"), c.prompt);
        EXPECT_EQ(Enabled(window, "ask1"), c.prompt) << "the prompt's check boxes follow it";
        EXPECT_EQ(Enabled(window, "figa"), c.fromOne);
        EXPECT_EQ(Choice(window, "clus"), ID("rad3")) << "the mode stays";
    }
    window->Close();
}

TEST_F(CustomFileNameWindowTest, SchoolPhotographyLocksTheNumberingInEveryMode) {
    SetSchoolPhotography(true);
    // Covers each stored mode that has a radio, 0 for 'rad1' up to 7 for 'rad8', including the one
    // that cannot be chosen by a click.
    for (SInt16 mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Name().namingMode = mode;
        TCustomFileNameWindow* window = Open();
        for (const char* id : {"ctop", "cls2", "cls3", "fff1", "wri1"})
            EXPECT_FALSE(Enabled(window, id)) << id;
        // The choice is read from the open window instead of being assumed, because the mode may
        // have a say in it; what matters is that the click does not change it.
        const IDType before = Choice(window, "cls3");
        Click(window, "wri3");
        EXPECT_EQ(Choice(window, "cls3"), before) << "its radios take no clicks";
        window->Close();
    }
}

TEST_F(CustomFileNameWindowTest, OkStoresTheControlsAndTheLocationDoesNotSurvive) {
    // Only schedules the work; the clicks happen inside GoToCustomFileNameWindow below, whose
    // answer is true for OK.
    WhilePosed(
        [this](TWindow* window) {
            Click(window, "uslo");
            EXPECT_NE(Text(window, "eg.3").find("L0042"), std::string::npos) << "shown in the example";
            Click(window, "rad1");
            Type(window, "flnm", "Gym");
            Click(window, "fff4");
            Click(window, "wri3");
            Click(window, "padz");
            Type(window, "digi", "4");
            Click(window, "ask2");
            Click(window, "figa"); // disabled with 'fff4': stays off
        },
        "ok  ");
    EXPECT_TRUE(GoToCustomFileNameWindow());
    EXPECT_TRUE(fApp->GetWindows().empty()) << "closed and freed";
    const tBaseNameStruct& name = Name();
    // The radios are stored counting from 0: 'rad1' gives mode 0, 'fff4' sub-mode 3 and 'wri3'
    // option 2.
    EXPECT_EQ(name.namingMode, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.baseText + 1), name.baseText[0]), "Gym");
    // The location was on in the window and showed in the example, yet it is stored as off.
    EXPECT_EQ(name.locationOn, 0);
    // The prefix and date were not touched, so they keep their stored values although the mode is
    // now another one.
    EXPECT_EQ(name.prefixOn, 1);
    EXPECT_EQ(name.dateOn, 1);
    EXPECT_EQ(name.subMode, 3);
    EXPECT_EQ(name.existingNameOption, 2);
    EXPECT_EQ(name.padWithZeros, 0);
    EXPECT_EQ(name.digitCount, 4);
    EXPECT_EQ(getMyStartSittingPrefs()->copyImages.askOption2, 1);
    EXPECT_EQ(getMyStartSittingPrefs()->numberFromOne, 0);
}

TEST_F(CustomFileNameWindowTest, CancelLeavesTheSettingsAsTheyWere) {
    // A copy of the whole record, compared byte by byte afterwards, so that a change to a setting
    // this test does not name would show as well.
    const tStartSittingPrefStruct before = *getMyStartSittingPrefs();
    WhilePosed(
        [this](TWindow* window) {
            Click(window, "rad4");
            Click(window, "uslo");
            Type(window, "bas3", "Other");
            Type(window, "digi", "2");
        },
        "cncl");
    EXPECT_FALSE(GoToCustomFileNameWindow());
    EXPECT_EQ(std::memcmp(&before, getMyStartSittingPrefs(), sizeof before), 0);
    EXPECT_TRUE(fApp->GetWindows().empty());
}

TEST_F(CustomFileNameWindowTest, StoringValidatesWhatTheControlsHold) {
    struct Case {
        const char* name;
        bool school;
        const char* mode;
        long digits;
        SInt16 subMode, option, pad, storedDigits;
    };
    // The controls hold sub-mode 'fff2', option 'wri2', padding off and the digits below (set without the
    // window's own correction).
    const Case cases[] = {
        {"digits above 6", false, "rad1", 9, 1, 1, 0, 6},
        {"digits below 1", false, "rad1", 0, 1, 1, 0, 6},
        {"date-coded outside school photography", false, "rad4", 2, 0, 2, 1, 5},
        {"date-coded in school photography", true, "rad4", 2, 1, 1, 0, 2},
    };
    // Each case stores into the record that the next window opens from. That does no harm, because
    // every control a case depends on is set again first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSchoolPhotography(c.school);
        TCustomFileNameWindow* window = Open();
        // Choosing through the cluster, not by a click, keeps the window from reacting: a click on
        // 'rad4' would have put five digits in the field and hidden what storing does by itself.
        Find<TCluster>(window, "clus")->SetCurrentChoice(Code(c.mode));
        Find<TCluster>(window, "cls2")->SetCurrentChoice(ID("fff2"));
        Find<TCluster>(window, "cls3")->SetCurrentChoice(ID("wri2"));
        Find<TCheckBox>(window, "padz")->SetState(false, false);
        Find<TCheckBox>(window, "uslo")->SetState(true, false);
        Find<TNumberText>(window, "digi")->SetValue(c.digits, false);
        // Copies the controls into the stored settings without closing the window; this is the
        // step under test.
        window->GetSettings();
        EXPECT_EQ(Name().subMode, c.subMode);
        EXPECT_EQ(Name().existingNameOption, c.option);
        EXPECT_EQ(Name().padWithZeros, c.pad);
        // Storing turns both 9 and 0 into 6, whereas typing 0 gives 1. The date-coded mode outside
        // school photography overrides the controls with sub-mode 0, option 2, zeros and five
        // digits; with school photography on, the controls count, and the two digits are kept.
        EXPECT_EQ(Name().digitCount, c.storedDigits);
        EXPECT_EQ(Name().locationOn, 0);
        window->Close();
    }
}

TEST_F(CustomFileNameWindowTest, AClusterWithNoChoiceLeavesItsFieldAlone) {
    // A stored mode no radio stands for: the cluster shows none, and storing keeps the stored value.
    Name().namingMode = 12;
    // Modes 0 to 7 have the radios 'rad1' to 'rad8'; 12 lies beyond them.
    TCustomFileNameWindow* window = Open();
    EXPECT_EQ(Choice(window, "clus"), kNoIdentifier);
    window->GetSettings();
    EXPECT_EQ(Name().namingMode, 12);
    window->Close();
}

} // namespace
