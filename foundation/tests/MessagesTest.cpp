/*
 * Calls the message and error helpers and compares each recorded alert with the string list item
 * it should have come from. Error codes are checked through tables, plain texts character by
 * character, and the stop poll by queueing key presses first. Alerts pile up within a test, so
 * cases clear them in between, whereas beeps are a running total and are compared with a reading
 * taken earlier.
 */
#include "foundation/Messages.h"

#include "foundation/StringUtils.h"
#include "foundation/tests/FoundationTestSupport.h"

#include <cstring>

namespace {

class Messages : public FoundationTest {};

TEST_F(Messages, FileErrorsShowTheirListItem) {
    // Codes without an item of their own share the last one: -1 and -9999 both give 32.
    struct Case {
        OSErr code;
        SInt16 item;
    } cases[] = {{-5025, 15}, {-5000, 14}, {-120, 17}, {-61, 31}, {-51, 27}, {-50, 26},  {-49, 25},
                 {-48, 19},   {-46, 29},   {-45, 20},  {-44, 30}, {-43, 21}, {-42, 28},  {-38, 22},
                 {-37, 16},   {-36, 23},   {-35, 24},  {-34, 18}, {-1, 32},  {-9999, 32}};
    for (auto& c : cases) {
        alerts->clear();
        checkFileError(c.code);
        ASSERT_EQ(alerts->count(), 1u) << c.code;
        EXPECT_EQ(alertText(0), listText(kFileErrorStrings, c.item)) << c.code;
        EXPECT_FALSE(alertText(0).empty()) << c.code;
    }
    // Success must stay silent in all three entry points, or each good file call would raise an
    // alert.
    alerts->clear();
    checkFileError(noErr);
    checkCatErr(noErr);
    displayFileResultCode(noErr);
    EXPECT_EQ(alerts->count(), 0u);
}

// Both reporters run on the same code and their alerts are compared as one ordered list. For -109
// only the resource check speaks, with item 8; for -1 the list is item 15 from the memory check,
// then 16 from the resource check.
TEST_F(Messages, MemoryAndResourceErrorsDifferOnNilHandleAndUnknownCodes) {
    struct Case {
        OSErr code;
        SInt16 memItem; // 0: nothing shown
        SInt16 resItem;
    } cases[] = {{0, 0, 0},      {-109, 0, 8},   {-108, 7, 7},   {-111, 9, 9},   {-112, 10, 10},
                 {-117, 11, 11}, {-194, 12, 12}, {-192, 13, 13}, {-193, 14, 14}, {-1, 15, 16}};
    for (auto& c : cases) {
        alerts->clear();
        checkMyMemError(c.code);
        myCheckResError(c.code);
        std::vector<std::string> expected;
        if (c.memItem)
            expected.push_back(listText(kMemoryErrorStrings, c.memItem));
        if (c.resItem)
            expected.push_back(listText(kMemoryErrorStrings, c.resItem));
        std::vector<std::string> shown;
        for (size_t i = 0; i < alerts->count(); ++i)
            shown.push_back(alertText(i));
        EXPECT_EQ(shown, expected) << c.code;
    }
}

TEST_F(Messages, TextsShowExactlyTheirCharacters) {
    // Bytes past the length must not show, nor the length byte itself.
    unsigned char text[16] = {5, 'H', 'e', 'l', 'l', 'o', 'X', 'Y', 'Z'};
    DisplayNormalMessagePascal(text);
    DisplayNormalMessage(static_cast<ConstStr255Param>(text));
    // 300 characters come out as 255, the most that the length byte of a Pascal string can count.
    std::string longText(300, 'w');
    DisplayNormalMessage(longText.c_str());
    newDisplayNormalMessage("Problem with FSpDelete! Error Code = -48");
    ASSERT_EQ(alerts->count(), 4u);
    EXPECT_EQ(alertText(0), "Hello");
    EXPECT_EQ(alertText(1), "Hello");
    EXPECT_EQ(alertText(2), std::string(255, 'w'));
    EXPECT_EQ(alertText(3), "Problem with FSpDelete! Error Code = -48");
}

TEST_F(Messages, TwoTextsAndWarnings) {
    unsigned char first[] = {6, 'F', 'i', 'l', 'e', ':', ' '};
    unsigned char second[] = {3, 'a', 'b', 'c'};
    DisplayNormalMessage(first, second);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), "File: abc");

    alerts->clear();
    DisplayWarningMessage(second); // a text without a flag shows nothing
    DisplayWarningMessage(second, 0);
    DisplayWarningMessage(kFileErrorStrings, 21, 0);
    EXPECT_EQ(alerts->count(), 0u);
    DisplayWarningMessage(second, 1);
    DisplayWarningMessage(kFileErrorStrings, 21, 1);
    // The two forms differ when the flag is left out: a list item is shown, a bare text is not.
    DisplayWarningMessage(kFileErrorStrings, 21);
    ASSERT_EQ(alerts->count(), 3u);
    EXPECT_EQ(alertText(0), "abc");
    EXPECT_EQ(alertText(1), listText(kFileErrorStrings, 21));
    EXPECT_EQ(alertText(2), listText(kFileErrorStrings, 21));
}

TEST_F(Messages, MissingListItemShowsAnEmptyTextAndMissingAlertBeeps) {
    // The alert still appears when the list item cannot be found; only its text is empty.
    DisplayNormalMessage(4999, 3);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), "");

    alerts->clear();
    int beeps = input::BeepCount();
    // An alert that does not exist answers -1 and beeps, so the caller can tell that nobody saw a
    // message.
    EXPECT_EQ(MacAppAlert(3999), -1);
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(input::BeepCount(), beeps + 1);
}

TEST_F(Messages, StopPollTakesWhateverKeyWaits) {
    EXPECT_FALSE(checkForCmdDot());

    input.pressKey('a');
    EXPECT_FALSE(checkForCmdDot());
    EventRecord evt;
    // EventAvail looks without removing, so false proves that the poll itself had emptied the
    // queue. A caller that polls therefore loses ordinary typing.
    EXPECT_FALSE(EventAvail(keyDownMask, &evt)); // the 'a' was taken and dropped

    input.pressKey('.'); // a plain period is no stop request
    EXPECT_FALSE(checkForCmdDot());

    int beeps = input::BeepCount();
    input.pressKey('.', cmdKey);
    EXPECT_TRUE(checkForCmdDot());
    EXPECT_EQ(input::BeepCount(), beeps + 1);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), listText(kCopyErrorStrings, 4));

    alerts->clear();
    // 27 is the Escape character, which stops without the command key. The beep still sounds with
    // the alert turned off, hence two beeps in total since the reading above.
    input.pressKey(27);
    EXPECT_TRUE(checkForCmdDot(false)); // no alert when not asked to show
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(input::BeepCount(), beeps + 2);
}

TEST_F(Messages, FlushingAnUnknownVolumeReportsTwice) {
    int beeps = input::BeepCount();
    flushOneVolume(-32000);
    EXPECT_EQ(input::BeepCount(), beeps + 1);
    ASSERT_EQ(alerts->count(), 2u);
    // One failed flush gives two alerts but a single beep: first the item for the flush itself,
    // then the one for its error code, the same item 24 that the table of file errors expects for
    // -35.
    EXPECT_EQ(alertText(0), listText(kFileErrorStrings, 9));
    EXPECT_EQ(alertText(1), listText(kFileErrorStrings, 24)); // -35: no such volume
}

} // namespace
