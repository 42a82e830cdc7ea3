// How a student is named: the barcode collector tells a scanner's run of keys from what passes on to the window by
// the keys' time stamps (a table of key timings), the time-range helpers of the student ID window, and the field
// that forgets stale input.
#include "station/orders/StudentIdentification.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/VirtualClock.h"
#include "station/camerabase/TCameraHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The window's own handling: the keys the collector passed on.
class TKeyRecorder : public TEventHandler {
public:
    void DoKeyEvent(TToolboxEvent* event) override { keys.push_back(event->GetCharacter()); }
    void DoKeyUp(TToolboxEvent*) override { ++ups; }
    std::string keys;
    int ups = 0;
};

// An entry such as {'1', 1000} is a plain key press without modifiers, since the last two members
// have defaults; a release has to name both, as in {'1', 1100, 0, keyUp}.
struct Key {
    unsigned char ch;
    UInt32 when;
    UInt16 modifiers = 0;
    UInt16 what = keyDown;
};

// Only the character goes into the message, so the key code bits stay zero and the tests depend on
// characters, time stamps and modifiers alone.
TToolboxEvent EventOf(const Key& key) {
    EventRecord record{};
    record.what = key.what;
    record.message = UInt32(key.ch);
    record.when = key.when;
    record.modifiers = key.modifiers;
    return TToolboxEvent(record);
}

// Keys typed `gap` ticks apart from `start`, a Return at the end.
std::vector<Key> Typed(const std::string& text, UInt32 start, UInt32 gap) {
    std::vector<Key> keys;
    UInt32 when = start;
    for (char c : text) {
        keys.push_back({static_cast<unsigned char>(c), when});
        when += gap;
    }
    // The Return comes one gap after the last character: Typed("34", 1121, 1) gives '3' at 1121,
    // '4' at 1122 and the Return at 1123. With a gap of 0 all keys share one time stamp.
    keys.push_back({chReturn, when});
    return keys;
}

// The first run is taken by value, so it can be extended and returned without touching the
// caller's. The time stamps are not shifted; the caller picks them so that the second run follows
// the first.
std::vector<Key> Join(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Collector : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        collector = new TKeyEventBehavior(FOUR_CHAR_CODE("keye"));
        // Each ID the collector reports is appended here, so a test sees how many IDs came, and in
        // which order, as well as their text.
        collector->SetIDReceiver([this](const CStr255_AC& id) { ids.push_back(id.ToString()); });
        window.AddBehavior(collector);
    }
    // Events enter by the window's Handle methods, where its behaviors get them first; what the
    // collector does not take ends in TKeyRecorder's DoKeyEvent. The time comes from the event, so
    // no clock has to be set.
    void Type(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            TToolboxEvent event = EventOf(key);
            if (key.what == keyUp)
                window.HandleKeyUp(&event);
            else
                window.HandleKeyEvent(&event);
        }
    }

    TKeyRecorder window;
    TKeyEventBehavior* collector = nullptr;
    std::vector<std::string> ids;
};

TEST_F(Collector, AFastRunEndedByReturnIsAnIDAndAPauseOfTwoSecondsStartsAgain) {
    struct Row {
        const char* what;
        std::vector<Key> keys;
        std::vector<std::string> ids;
        std::string passedOn;
    };
    const std::string id22(22, '7');
    // The time-out is 120 ticks, counted from the last collected key or its release. After '2' at
    // 1001 a key at 1120 is 119 ticks later and joins it, while one at 1121 drops "12". In the tab
    // row '2' at 1125 is 125 ticks after '1', so '1' is lost although delete came only 7 ticks
    // before. In the release row '2' comes 210 ticks after the press but 110 after the release, so
    // both stay. Across the wrap, 0xFFFFFFFF to 0 counts as one tick.
    const Row rows[] = {
        // A wedge scanner at 5 ms a key: all within one tick.
        {"a scan", Typed("1234567", 1000, 0), {"1234567"}, ""},
        {"typing within the time-out", Typed("1234567", 1000, 30), {"1234567"}, ""},
        {"a gap of 119 ticks keeps what came before",
         Join({{'1', 1000}, {'2', 1001}}, Typed("3", 1120, 0)),
         {"123"},
         ""},
        {"a pause of 120 ticks discards it", Join({{'1', 1000}, {'2', 1001}}, Typed("34", 1121, 1)), {"34"}, ""},
        {"exactly 22 characters", Typed(id22, 1000, 1), {id22}, ""},
        {"a Return alone is collected and leads the next ID",
         Join({{chReturn, 1000}}, Typed("12", 1001, 1)),
         {"\r12"},
         ""},
        {"tab, escape, arrows and delete pass on without restarting the time-out",
         {{'1', 1000},
          {chTab, 1100},
          {chEscape, 1110},
          {chLeft, 1115},
          {chDelete, 1118},
          {'2', 1125},
          {chReturn, 1126}},
         {"2"},
         std::string{char(chTab), char(chEscape), char(chLeft), char(chDelete)}},
        {"option and control keys pass on",
         {{'a', 1000, optionKey}, {'b', 1001, controlKey}, {'1', 1002}, {'2', 1003}, {chReturn, 1004}},
         {"12"},
         "ab"},
        {"a key's release counts as its time",
         {{'1', 1000}, {'1', 1100, 0, keyUp}, {'2', 1210}, {chReturn, 1211}},
         {"12"},
         ""},
        // The tick count wraps between two keys of a scan.
        {"a scan across the tick count's wrap", Typed("98", 0xFFFFFFFFu, 1), {"98"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ids.clear();
        window.keys.clear();
        // Each row starts after a long pause.
        Type({{chReturn, 500}, {'x', 900}, {chReturn, 901}});
        // The lead-in itself yields an ID: 'x' at 900 is 400 ticks after the Return and starts a
        // new run, which the Return at 901 ends as "x". It is dropped here so that only the row's
        // own IDs are compared.
        ids.clear();
        Type(row.keys);
        EXPECT_EQ(ids, row.ids);
        EXPECT_EQ(window.keys, row.passedOn);
        // The Return that completes an ID must also empty the collected text, or the next scan
        // would be appended to this one.
        EXPECT_TRUE(collector->GetCollectedText().IsEmpty());
    }
}

// One character over the limit of 22: the receiver gets nothing, and a single alert gives both the
// length and the text.
TEST_F(Collector, AnIDOfMoreThan22CharactersIsRefusedWithItsLength) {
    ScopedScriptedAlerts alerts;
    Type(Typed(std::string(23, '5'), 1000, 1));
    EXPECT_TRUE(ids.empty());
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("ID is Too Long - 23 Chars:"), std::string::npos);
    EXPECT_NE(alerts->requests()[0].message.find(std::string(23, '5')), std::string::npos);
    EXPECT_TRUE(collector->GetCollectedText().IsEmpty()) << "nothing of it is kept";
    // The refused run ended with its Return at 1023, only 77 ticks before this one. The time-out
    // cannot have cleared it, so a clean "42" shows that the refusal itself emptied the text.
    Type(Typed("42", 1100, 1));
    EXPECT_EQ(ids, std::vector<std::string>{"42"});
}

TEST(StudentWindowHelpers, TheClockOnTheTwelveHourDialAndTheAmPmText) {
    struct Hour {
        int in;
        int out;
        const char* ampm;
    };
    // The hour is converted in place. Midnight stays 0 with AM and does not become 12, noon stays
    // 12 with PM, and from 13 on 12 is taken off, so 23 gives 11 PM.
    for (const Hour& h :
         std::initializer_list<Hour>{{0, 0, "AM"}, {11, 11, "AM"}, {12, 12, "PM"}, {13, 1, "PM"}, {23, 11, "PM"}}) {
        int hour = h.in;
        char ampm[3] = {};
        ASSERT_TRUE(convert24HourTo12AMPM(hour, ampm));
        EXPECT_EQ(hour, h.out) << h.in;
        EXPECT_STREQ(ampm, h.ampm) << h.in;
    }
    int hour = 5;
    // Without a buffer for the AM/PM text the conversion reports failure.
    EXPECT_FALSE(convert24HourTo12AMPM(hour, nullptr));

    struct Text {
        const char* in;
        bool valid;
        const char* out;
    };
    // The text is rewritten in place: letters become capitals and a lone "p" is completed to "PM".
    // Text that is refused is changed too, as "x" comes back as "X".
    for (const Text& t : std::initializer_list<Text>{
             {"am", true, "AM"}, {"p", true, "PM"}, {"Pm", true, "PM"}, {"x", false, "X"}, {"", false, ""}}) {
        // The buffer must be larger than the input, because a single letter can grow to two and
        // the terminator.
        char text[8] = {};
        std::strcpy(text, t.in);
        EXPECT_EQ(validateAmPmCString(text), t.valid) << t.in;
        EXPECT_STREQ(text, t.out) << t.in;
    }

    DateTimeRec now{};
    now.year = 2026;
    now.month = 3;
    now.day = 9;
    now.hour = 7;
    now.minute = 5;
    now.second = 4;
    // The ID is built from the time first and the date after it, each part padded with zeros: 07
    // 05 04, then 2026 03 09.
    EXPECT_EQ(timeBasedStudentID(now).ToString(), "07050420260309");
}

// A window with the range's fields, as description 1240 holds them.
class RangeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (IDType id :
             {FOUR_CHAR_CODE("mon "), FOUR_CHAR_CODE("day "), FOUR_CHAR_CODE("year"), FOUR_CHAR_CODE("hhh1"),
              FOUR_CHAR_CODE("mmm1"), FOUR_CHAR_CODE("hhh2"), FOUR_CHAR_CODE("mmm2")}) {
            auto* field = new TNumberText;
            field->SetIdentifier(id);
            // 9999 leaves room for the year 2026 and also for a minute of 75, which
            // validateTimeRangeInfo has to refuse by itself.
            field->SetMaximum(9999);
            window.AddSubView(field);
        }
        for (IDType id : {FOUR_CHAR_CODE("apm1"), FOUR_CHAR_CODE("apm2")}) {
            auto* field = new TEditText;
            field->SetIdentifier(id);
            window.AddSubView(field);
        }
        // The accepted range lives in globals that outlast a test. Zero means that none has been
        // accepted, which decides what setupTimeRangeInfo proposes.
        gBegDate = gEndDate = 0;
        gDoNewSearchByTime = false;
    }
    void TearDown() override { gBegDate = gEndDate = 0; }
    void Set(IDType id, const char* text) {
        // Number and text fields are both reached through TStaticText. The result is used
        // unchecked, so the identifier must be one that SetUp added.
        dynamic_cast<TStaticText*>(window.FindSubView(id))->SetText(CStr255_AC(text), false);
    }
    std::string Get(IDType id) { return dynamic_cast<TStaticText*>(window.FindSubView(id))->GetText().ToString(); }
    // The window has one date for both ends, so a range cannot run past midnight; only the times
    // differ between rows.
    void Range(const char* h1, const char* m1, const char* a1, const char* h2, const char* m2, const char* a2) {
        Set(FOUR_CHAR_CODE("mon "), "3");
        Set(FOUR_CHAR_CODE("day "), "9");
        Set(FOUR_CHAR_CODE("year"), "2026");
        Set(FOUR_CHAR_CODE("hhh1"), h1);
        Set(FOUR_CHAR_CODE("mmm1"), m1);
        Set(FOUR_CHAR_CODE("apm1"), a1);
        Set(FOUR_CHAR_CODE("hhh2"), h2);
        Set(FOUR_CHAR_CODE("mmm2"), m2);
        Set(FOUR_CHAR_CODE("apm2"), a2);
    }

    TWindow window;
};

TEST_F(RangeWindow, ARangeIsCheckedAndKeptOnlyWhenValid) {
    struct Row {
        const char* what;
        const char* h1;
        const char* m1;
        const char* a1;
        const char* h2;
        const char* m2;
        const char* a2;
        int error;
    };
    // Each kind of mistake has its own code: 101 and 102 for the AM/PM text of begin and end, 104
    // for a time that does not exist, 105 for a begin later than the end. Equal times pass, and so
    // does hour 0 with AM.
    const Row rows[] = {
        {"an hour in the afternoon", "1", "30", "pm", "2", "30", "PM", 0},
        {"equal times", "9", "00", "AM", "9", "00", "AM", 0},
        {"midnight as 0 AM", "0", "10", "AM", "1", "10", "AM", 0},
        {"begin's AM/PM", "1", "30", "xm", "2", "30", "PM", 101},
        {"end's AM/PM", "1", "30", "AM", "2", "30", "q", 102},
        {"begin after end", "3", "00", "PM", "2", "00", "PM", 105},
        {"no such minute", "3", "75", "PM", "4", "00", "PM", 104},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, as a range accepted by the row before would otherwise look like
        // one kept from a refused row.
        gBegDate = gEndDate = 0;
        Range(row.h1, row.m1, row.a1, row.h2, row.m2, row.a2);
        EXPECT_EQ(validateTimeRangeInfo(&window), row.error);
        EXPECT_EQ(gBegDate != 0, row.error == 0) << "only a valid range is kept";
        if (row.error == 0) {
            EXPECT_LE(gBegDate, gEndDate);
        }
    }
    Range("1", "30", "PM", "2", "30", "PM");
    ASSERT_EQ(validateTimeRangeInfo(&window), 0);
    DateTimeRec begin{};
    SecondsToDate(gBegDate, &begin);
    EXPECT_EQ(begin.hour, 13);
    EXPECT_EQ(begin.minute, 30);
    // 1:30 PM to 2:30 PM is one hour, and the dates count in seconds.
    EXPECT_EQ(gEndDate - gBegDate, 3600u);
    // A student given by name turns the camera side's date window off.
    setSchoolDateWindow({true, 1, 2});
    // The date window was switched on just before, so finding it off afterwards is the work of
    // this call.
    EXPECT_TRUE(setCurrentStudent(CStr255_AC("ANY_ID")));
    EXPECT_FALSE(getSchoolDateWindow().on);
    EXPECT_FALSE(gDoNewSearchByTime);
    EXPECT_EQ(validateTimeRangeInfo(nullptr), -1);
    EXPECT_EQ(setupTimeRangeInfo(nullptr), -1);
}

TEST_F(RangeWindow, TheProposedRangeIsTheLastHourOrTheOneAcceptedBefore) {
    ScopedVirtualClock clock;
    DateTimeRec now{};
    now.year = 2026;
    now.month = 3;
    now.day = 9;
    now.hour = 15;
    now.minute = 20;
    clock->setLocalDate(now);
    // No range has been accepted yet, so the proposal comes from the clock: at 15:20 it runs from
    // 2:20 PM to 3:20 PM.
    ASSERT_EQ(setupTimeRangeInfo(&window), 0);
    EXPECT_EQ(Get(FOUR_CHAR_CODE("mon ")), "3");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("day ")), "9");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("year")), "2026");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh1")), "2");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("mmm1")), "20");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("apm1")), "PM");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh2")), "3");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("apm2")), "PM");

    // Shortly after midnight the hour before lies on the day before: on today's date it comes after the end.
    now.hour = 0;
    now.minute = 15;
    clock->setLocalDate(now);
    // At 0:15 the hour before is 23:15, shown as 11 PM, while the end is shown as hour 0.
    ASSERT_EQ(setupTimeRangeInfo(&window), 0);
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh1")), "11");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("apm1")), "PM");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh2")), "0");
    EXPECT_EQ(validateTimeRangeInfo(&window), 105);

    // An accepted range is proposed again, on today's date.
    Range("8", "05", "AM", "9", "45", "AM");
    ASSERT_EQ(validateTimeRangeInfo(&window), 0);
    // Other times are put in the fields first, so the 8:05 and 9:45 read below can only come from
    // the accepted range. The clock still says 0:15, which would have proposed 11 PM.
    Range("1", "1", "PM", "1", "1", "PM");
    ASSERT_EQ(setupTimeRangeInfo(&window), 0);
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh1")), "8");
    // Entered as "05" but proposed as "5": the minute is written back as a plain number without a
    // leading zero.
    EXPECT_EQ(Get(FOUR_CHAR_CODE("mmm1")), "5");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("hhh2")), "9");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("mmm2")), "45");
    EXPECT_EQ(Get(FOUR_CHAR_CODE("apm2")), "AM");
}

TEST(SpecialEditText, ValidationForgetsInputOlderThanTwoSecondsAndShowsNoMessage) {
    ScopedVirtualClock clock(1000);
    ScopedScriptedAlerts alerts;
    TSpecialEditText field;
    field.DoPostCreate(nullptr);
    field.SetText(CStr255_AC("1234"), false);
    // Called for its effect on the text; the error it returns is not looked at. The clock has not
    // moved since set-up, so it is not age that empties the field here.
    field.GetValidationError();
    EXPECT_TRUE(field.GetText().IsEmpty()) << "the first validation after set-up empties the field";
    field.SetText(CStr255_AC("5678"), false);
    clock->advance(119);
    field.GetValidationError();
    EXPECT_EQ(field.GetText().ToString(), "5678");
    // By now 239 ticks have passed since the text was set and 120 since the last validation, so
    // the limit is reached from whichever of the two it is counted.
    clock->advance(120);
    field.GetValidationError();
    EXPECT_TRUE(field.GetText().IsEmpty());
    EXPECT_EQ(alerts->count(), 0u) << "typing or validating shows no alert";
}

} // namespace
