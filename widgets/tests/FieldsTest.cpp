// Formatted and validated text fields, and the number and time helpers behind them.
#include "widgets/tests/WidgetTestSupport.h"

#include "widgets/RuleTextFields.h"
#include "widgets/TDateTimeText.h"
#include "widgets/TFloatText.h"

#include <cstring>

namespace {

// Fills the fields of window 203 through Type and then either asks for the validation code
// directly or moves the target to another field. The direct call yields only a code; leaving a
// field also brings the window event or the alert.
class FieldsTest : public WidgetTest {
protected:
    FieldsTest() { fWindow = OpenWindow(203); }

    // Types the text into the field (as the operator would after clicking it) without leaving it.
    static void Type(TEditText* field, const char* text) { field->SetText(CStr255_AC(text), false); }

    TRecordingWindow* fWindow = nullptr;
};

TEST_F(FieldsTest, NumberHelpersFormatAndAnswerAQuestionMarkForBadFormats) {
    EXPECT_EQ(floatToString(2.5f).ToString(), "2.50");
    CStr255_AC result;
    // An empty format, one without digits and one with two decimal points each give a question
    // mark in place of a number.
    for (const char* format : {"", "abc", "0.0.0"}) {
        Float2String(1.0, CStr255_AC(format), result);
        EXPECT_EQ(result.ToString(), "?") << format;
    }
    Float2String(1234.5, CStr255_AC("#,##0.0"), result);
    EXPECT_EQ(result.ToString(), "1,234.5");
    Time2String(LongSeconds(2009, 3, 14, 10, 30, 5), true, result);
    EXPECT_EQ(result.ToString(), "10:30:05 AM");
    EXPECT_NE(gGeneralFormat.fVersion, 0); // "GeneralFormat" was found
}

TEST_F(FieldsTest, AFloatFieldChecksItsLimitsAndKeepsAValidText) {
    auto* field = Find<TFloatText>(fWindow, "flt1");
    field->SetMin(0, false);
    field->SetMax(100, false);
    struct Case {
        const char* typed;
        long code;
    };
    // The codes tell the reasons apart: 3 is above the maximum, 2 below the minimum, 1 not a
    // number, 0 valid.
    for (Case c : {Case{"150", 3}, {"-1", 2}, {"abc", 1}, {"4.2.1", 1}, {"42", 0}}) {
        SCOPED_TRACE(c.typed);
        Type(field, c.typed);
        EXPECT_EQ(field->GetValidationError(), c.code);
    }
    double value;
    field->GetValue(value);
    EXPECT_EQ(value, 42);
    // A value set from code is limited rather than refused: 150 is stored and shown as 100.
    field->SetValue(150, false);
    field->GetValue(value);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(field->GetText().ToString(), "100");
    // Lowering the maximum also pulls in the value already held, from 100 to 10.
    field->SetMax(10, false);
    field->GetValue(value);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(field->GetText().ToString(), "10");
    field->SetFormat(CStr255_AC("0.00"), false);
    EXPECT_EQ(field->GetText().ToString(), "10.00");
    // An unusable format is ignored and the earlier one stays in force, so the text does not
    // change.
    field->SetFormat(CStr255_AC("nonsense"), false);
    EXPECT_EQ(field->GetText().ToString(), "10.00");
}

TEST_F(FieldsTest, LeavingAValidFloatFieldTellsTheWindowOnce) {
    auto* field = Find<TFloatText>(fWindow, "flt1");
    auto* other = Find<TEditText>(fWindow, "othr");
    field->SetTarget();
    Type(field, "12.5");
    // Moving the target away is what makes the field validate itself and tell the window.
    other->SetTarget();
    EXPECT_EQ(fWindow->EventsFrom(ID("flt1")), (std::vector<EventNumber>{kFloatTextLeft}));
    EXPECT_EQ(field->GetText().ToString(), "12.5");

    fWindow->fEvents.clear();
    field->SetTarget();
    // Text that is not a number raises the validation alert and sends no event.
    Type(field, "twelve");
    other->SetTarget();
    EXPECT_TRUE(fWindow->EventsFrom(ID("flt1")).empty());
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{TApplication::kValidationAlertID}));
}

TEST_F(FieldsTest, RuleFieldsRefuseWhatTheirRuleSays) {
    struct Case {
        const char* field;
        const char* text;
        long code;
    };
    // The apostrophe alone makes nam1 refuse a name. An empty text is refused by nemp and ndsh
    // with different codes, and a leading dash is accepted by ndsh.
    const Case cases[] = {
        {"nam1", "O'Brien", 1}, {"nam1", "OBrien", 0}, {"nam1", "'", 1},     {"nemp", "", kEmptyTextCode},
        {"nemp", "x", 0},       {"ndsh", "", 1},       {"ndsh", "-left", 0}, {"ndsh", "ok", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // The table holds plain pointers, but the macro is given an array of five characters, so
        // the cast restores that type. Each field name must therefore be exactly four characters
        // long.
        auto* field = dynamic_cast<TEditText*>(
            fWindow->FindSubView(FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.field))));
        ASSERT_NE(field, nullptr);
        Type(field, c.text);
        EXPECT_EQ(field->GetValidationError(), c.code);
    }
}

TEST_F(FieldsTest, AnEmptyNoEmptyFieldShowsTheFirstValidationText) {
    auto* field = Find<TNoEmptyStringEditText>(fWindow, "nemp");
    field->SetTarget();
    Type(field, "");
    // The other field cannot become the target while this one refuses to be left, so the call
    // answers false.
    EXPECT_FALSE(Find<TEditText>(fWindow, "othr")->SetTarget());
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message, "The entry is not valid.");
}

TEST_F(FieldsTest, ACheckNumberFieldBeepsAndReportsEveryValidation) {
    auto* field = Find<TCheckNumberText>(fWindow, "chkn");
    struct Case {
        const char* text;
        long code;
    };
    int validations = 0;
    for (Case c : {Case{"5", 0}, {"0", 2}, {"12", 3}, {"x", 4}}) {
        SCOPED_TRACE(c.text);
        Type(field, c.text);
        EXPECT_EQ(field->GetValidationError(), c.code);
        ++validations;
        // The beep and the event come with valid entries too. Neither is cleared in the loop, so
        // after the third text there are three of each.
        EXPECT_EQ(input::BeepCount(), validations);
        EXPECT_EQ(fWindow->EventsFrom(ID("chkn")).size(), size_t(validations));
    }
    EXPECT_EQ(fWindow->EventsFrom(ID("chkn")).back(), kCheckNumberValidated);
}

TEST_F(FieldsTest, DateAndTimeFieldsShowTheirValueInTheirFormAndReadItBack) {
    auto* date = Find<TDateText>(fWindow, "date");
    auto* time = Find<TTimeText>(fWindow, "time");
    EXPECT_EQ(date->GetFormat(), 1); // from the user area
    EXPECT_TRUE(time->GetWithSeconds());
    LongDateTime value;
    date->GetValue(value);
    // A date field with nothing entered answers the zero date.
    EXPECT_EQ(value, gZeroDateTime);

    const LongDateTime when = LongSeconds(2009, 3, 14, 10, 30, 5);
    date->SetValue(when, false);
    EXPECT_EQ(date->GetText().ToString(), "Saturday, March 14, 2009");
    EXPECT_EQ(date->GetValidationError(), 0);
    date->GetValue(value);
    // Only the date is kept: 10:30:05 is dropped and the value is midnight of the same day.
    EXPECT_EQ(value, LongSeconds(2009, 3, 14, 0, 0, 0));
    EXPECT_EQ(date->GetLastDate().ld.day, 14);
    Type(date, "February 30, 2009");
    EXPECT_EQ(date->GetValidationError(), 1);

    time->SetValue(when, false);
    EXPECT_EQ(time->GetText().ToString(), "10:30:05 AM");
    Type(time, "14:05");
    EXPECT_EQ(time->GetValidationError(), 0);
    time->GetValue(value);
    // A plain time field counts from the zero date: 14:05 is 50400 + 300 = 50700 seconds after it.
    EXPECT_EQ(value, gZeroDateTime + 14 * 3600 + 5 * 60);
    // The typed 24-hour entry has been rewritten in the field's own form, with seconds and PM.
    EXPECT_EQ(time->GetText().ToString(), "2:05:00 PM");
    Type(time, "25:00");
    EXPECT_EQ(time->GetValidationError(), 1);
}

TEST_F(FieldsTest, ASpecialTimeFieldReadsTheTimeOnItsBaseDate) {
    auto* field = Find<TSpecialTimeText>(fWindow, "spec");
    LongDateRec base{};
    base.ld.year = 2009;
    base.ld.month = 3;
    base.ld.day = 14;
    // The hour in the base record must not matter: the result is 10:30 on that date, with nothing
    // left of the 7.
    base.ld.hour = 7;
    field->SetCurrentDateRec(base);
    Type(field, "10:30");
    EXPECT_EQ(field->GetValidationError(), 0);
    LongDateTime value;
    field->GetValue(value);
    EXPECT_EQ(value, LongSeconds(2009, 3, 14, 10, 30, 0));
}

TEST_F(FieldsTest, InitUFieldsRegistersTheFormattedFields) {
    for (const char* name : {"TFloatText", "TDateText", "TTimeText", "TSpecialTimeText"})
        EXPECT_TRUE(CClassRegistration_AC::IsRegistered(name)) << name;
    // This name stays unregistered, unlike the four above.
    EXPECT_FALSE(CClassRegistration_AC::IsRegistered("TDateTimeText"));
}

} // namespace
