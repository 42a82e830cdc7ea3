// The hook slots' registry and the report of a read while empty: the registry says which slots hold nothing, a read
// of an empty slot answers the caller's fallback, names the slot to the listener at every read and in the log once.
#include "foundation/ReaderSlots.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "platform/appkit/NSLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The two slots cover both ways of reading: count returns a value, so its reads need a fallback,
// while note returns nothing and is simply skipped when empty.
struct TestReaders {
    std::function<int()> count;
    std::function<void(int)> note;
};

TestReaders gTestReaders;
// Registration runs during static initialisation, after gTestReaders is constructed because that
// is defined above it. The tests spell a slot as the table name, a dot and the member name given
// here, so the strings must change together.
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "TestReaders", gTestReaders, HookMemberOf("count", &TestReaders::count), HookMemberOf("note", &TestReaders::note));

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The console lines written while it lives.
struct CapturedConsole {
    CapturedConsole() {
        // The sink captures this, so the object must stay where it was built until the destructor
        // puts the previous sink back.
        before = cocoa::SetConsoleSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~CapturedConsole() { cocoa::SetConsoleSink(before); }
    cocoa::ConsoleSink before;
    std::vector<std::string> lines;
};

TEST(ReaderSlots, TheRegistryNamesEachMemberAndWhetherItIsFilled) {
    // The table is shared by all tests in this file, so each one sets the slots it depends on
    // first.
    gTestReaders = {};
    EXPECT_TRUE(Contains(RegisteredHookSlots(), "TestReaders.count"));
    EXPECT_TRUE(Contains(RegisteredHookSlots(), "TestReaders.note"));
    EXPECT_TRUE(Contains(EmptyHookSlots(), "TestReaders.count"));

    gTestReaders.count = [] { return 3; };
    EXPECT_FALSE(Contains(EmptyHookSlots(), "TestReaders.count"));
    EXPECT_TRUE(Contains(EmptyHookSlots(), "TestReaders.note"));
    gTestReaders = {};
}

TEST(ReaderSlots, AnEmptyReadAnswersTheFallbackAndIsReportedAtEveryReadButLoggedOnce) {
    gTestReaders = {};
    const RecordedEmptyHookReads reads;
    const CapturedConsole console;
    EXPECT_EQ(ReadOr("TestReaders.count", gTestReaders.count, -1), -1);
    EXPECT_EQ(ReadOr("TestReaders.count", gTestReaders.count, -1), -1);
    CallIfInstalled("TestReaders.note", gTestReaders.note, 5);
    EXPECT_EQ(reads.slots(), (std::vector<std::string>{"TestReaders.count", "TestReaders.count", "TestReaders.note"}));
    // Three reads give two lines: the second read of count adds none, and note still gets its own
    // because logging once is counted per slot.
    EXPECT_EQ(console.lines, (std::vector<std::string>{
                                 "hook slot TestReaders.count was read while empty: the program's start-up installs "
                                 "nothing there",
                                 "hook slot TestReaders.note was read while empty: the program's start-up installs "
                                 "nothing there"}));
}

TEST(ReaderSlots, AFilledSlotAnswersAndIsNotReported) {
    int noted = 0;
    gTestReaders.count = [] { return 3; };
    // The lambda refers to the local noted, so the table has to be emptied before this test
    // returns, or the slot would keep a dangling reference.
    gTestReaders.note = [&](int value) { noted = value; };
    const RecordedEmptyHookReads reads;
    // The fallback -1 differs from the 3 the slot returns, so the result shows which of them
    // answered.
    EXPECT_EQ(ReadOr("TestReaders.count", gTestReaders.count, -1), 3);
    CallIfInstalled("TestReaders.note", gTestReaders.note, 5);
    EXPECT_EQ(noted, 5);
    EXPECT_TRUE(reads.slots().empty());
    gTestReaders = {};
}

} // namespace
