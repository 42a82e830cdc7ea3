// The string array keeps its strings in the order inserted, duplicates and all; the leading-zeros adorner pads
// edit and number texts to their maximum length, making the padded text the field's own, and leaves other views
// and full fields alone.
#include "station/app/ShellClasses.h"

#include "platform/macapp/TEditText.h"

#include <gtest/gtest.h>

namespace {

TEST(StringArray, KeepsTheStringsInTheOrderInsertedWithDuplicates) {
    TStringArray strings;
    EXPECT_TRUE(strings.IsEmpty());
    EXPECT_EQ(strings.GetElementSize(), 256u);
    const std::string full(255, 'x');
    for (const char* text : {"Smith", "Adams", "Smith", ""})
        strings.Insert(CStr255_AC(text));
    strings.Insert(CStr255_AC(full.c_str()));
    ASSERT_EQ(strings.GetSize(), 5);
    EXPECT_EQ(strings.At(1), CStr255_AC("Smith")) << "the first string is unchanged after further inserts";
    EXPECT_EQ(strings.At(2), CStr255_AC("Adams")) << "no sorting";
    EXPECT_EQ(strings.At(3), CStr255_AC("Smith")) << "no duplicate check";
    EXPECT_EQ(strings.At(4).Length(), 0);
    EXPECT_EQ(strings.At(5).Length(), 255);
    EXPECT_EQ(strings.At(0).Length(), 0);
    EXPECT_EQ(strings.At(6).Length(), 0);
}

TEST(LeadingZerosAdorner, PadsTheFieldsOwnTextToItsMaximumLength) {
    struct Case {
        SInt16 maximum;
        const char* text;
        const char* shown;
    } cases[] = {
        {5, "42", "00042"}, {5, "123456", "123456"}, {5, "", "00000"}, {5, "12345", "12345"}, {1, "", "0"},
    };
    TLeadingZerosAdorner adorner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TEditText field;
        field.SetMaxChars(c.maximum);
        field.SetText(CStr255_AC(c.text), false);
        adorner.Draw(&field, CLongRect_AC());
        EXPECT_EQ(field.GetText(), CStr255_AC(c.shown));
    }
    // A number text too; its value stays the number.
    TNumberText number;
    number.SetMaxChars(5);
    number.SetMaximum(99999);
    number.SetValue(42, false);
    adorner.Draw(&number, CLongRect_AC());
    EXPECT_EQ(number.GetText(), CStr255_AC("00042"));
    EXPECT_EQ(number.GetValue(), 42);
    // Any other view is left alone.
    TStaticText label;
    label.SetText(CStr255_AC("7"), false);
    adorner.Draw(&label, CLongRect_AC());
    EXPECT_EQ(label.GetText(), CStr255_AC("7"));
}

} // namespace
