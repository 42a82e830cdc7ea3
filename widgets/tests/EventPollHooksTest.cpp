// The application shell's hooks the widgets call: serving events, redrawing every window, finding a window.
#include "widgets/tests/WidgetTestSupport.h"

#include "widgets/EventPollHooks.h"
#include "widgets/WindowLookup.h"

namespace {

// Compares the polling hooks by their effect on an invalid window and on a posted command, and
// looks windows up by identifier.
class EventPollHooksTest : public WidgetTest {};

TEST_F(EventPollHooksTest, FindWindowWithIdentifierAnswersTheFrontmostOpenOne) {
    EXPECT_EQ(FindWindowWithIdentifier(ID("popw")), nullptr);
    TRecordingWindow* back = OpenWindow(200);
    // Both windows carry the same identifier, so the answer depends only on which is in front;
    // selecting the back one changes it.
    TRecordingWindow* front = OpenWindow(200);
    EXPECT_EQ(FindWindowWithIdentifier(ID("popw")), front);
    back->Select();
    EXPECT_EQ(FindWindowWithIdentifier(ID("popw")), back);
    EXPECT_EQ(FindWindowWithIdentifier(ID("none")), nullptr);
}

TEST_F(EventPollHooksTest, TheHooksServeEventsOnceAndRedrawEveryWindow) {
    TRecordingWindow* window = OpenWindow(200);
    EXPECT_TRUE(window->HasInvalidArea());
    myNewApplicationPollEvent();
    EXPECT_FALSE(window->HasInvalidArea());

    int runs = 0;
    fApp->PostCommand(new TCountingCommand(runs));
    myApplicationPollEvent(); // empty in the station
    myPollEvent();
    // The command is still queued after both calls, so only the next hook can run it.
    EXPECT_EQ(runs, 0);
    doApplicationPollEvent();
    EXPECT_EQ(runs, 1);
}

} // namespace
