// The event queue and input state, and the virtual clock and scripted input that tests of mouse tracking and key
// handling are built on.
#include "platform/carbon/Events.h"

#include "platform/carbon/DateTime.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Runs the event calls on a virtual clock that starts at tick 100, so a test can name the exact
// tick at which an event is stamped or a wait ends. Tests either set the input state and post
// events themselves, or script input for later ticks, which happens as the clock is moved by
// advance, Delay or WaitNextEvent. The results are read back from the queue and from the state
// calls such as Button and GetMouse. The clock is declared before the script, which is built on
// it, and so is destroyed after it. The last two tests work without the fixture.
class EventsTest : public testing::Test {
protected:
    // With a start of 100, a time that was never stamped shows up as the 0 of an empty record.
    ScopedVirtualClock fClock{100};
    ScriptedInput fInput{fClock};
};

// Used inside EXPECT_TRUE, because Point is declared outside this unnamed namespace and the
// templates behind EXPECT_EQ would not find the operator through it.
bool operator==(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}

// Time, mouse and modifiers are taken when the event is posted, not when it is read: both events
// are read at tick 105, yet the first still says 100.
TEST_F(EventsTest, PostEventStampsTimeMouseAndModifiers) {
    input::SetMouse({20, 30});
    input::SetModifiers(shiftKey);
    ASSERT_EQ(PostEvent(keyDown, 'a'), noErr);
    // Changes the state but queues nothing; the second event read below is the one posted at 105,
    // not one from tick 100.
    input::SetButton(true);
    fClock->advance(5);
    ASSERT_EQ(PostEvent(mouseDown, 0), noErr);

    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, keyDown);
    EXPECT_EQ(e.message, UInt32('a'));
    EXPECT_EQ(e.when, 100u);
    EXPECT_TRUE(e.where == (Point{20, 30}));
    EXPECT_EQ(e.modifiers, shiftKey | btnState); // btnState: the button was up
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_EQ(e.when, 105u);
    EXPECT_EQ(e.modifiers, shiftKey);
}

TEST_F(EventsTest, OnlyLowLevelEventsCanBePosted) {
    for (UInt16 what : std::initializer_list<UInt16>{nullEvent, 16, kHighLevelEvent})
        EXPECT_EQ(PostEvent(what, 0), evtNotEnb) << what;
    // The refused events left nothing behind. A null record is allowed when only the answer
    // matters.
    EXPECT_FALSE(EventAvail(everyEvent, nullptr));
}

// The mouse-down sits between the two keys and is passed over, not lost, while the mask asks for
// keys only.
TEST_F(EventsTest, MasksSelectEventsInQueueOrder) {
    PostEvent(keyDown, '1');
    PostEvent(mouseDown, 0);
    PostEvent(keyDown, '2');
    // PostEvent refuses this kind, so the record is put into the queue whole.
    input::Enqueue(EventRecord{kHighLevelEvent, FOUR_CHAR_CODE("aevt"), 0, {0, 0}, 0});

    EventRecord e{};
    ASSERT_TRUE(EventAvail(keyDownMask, &e)); // looking does not take
    EXPECT_EQ(e.message, UInt32('1'));
    ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
    EXPECT_EQ(e.message, UInt32('1'));
    ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
    EXPECT_EQ(e.message, UInt32('2'));
    EXPECT_FALSE(GetNextEvent(keyDownMask, &e));
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
    EXPECT_EQ(e.what, kHighLevelEvent);
    // Older than the high-level event but read after it, since the narrower masks skipped it.
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
}

TEST_F(EventsTest, NoEventGivesANullEventWithTheInputState) {
    input::SetMouse({7, 8});
    input::SetModifiers(optionKey);
    input::SetButton(true);
    fClock->advance(3);
    // Filled with other values first, so a field that GetNextEvent failed to write would show.
    EventRecord e{keyDown, 99, 0, {0, 0}, 0};
    EXPECT_FALSE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, nullEvent);
    EXPECT_EQ(e.message, 0u);
    EXPECT_EQ(e.when, 103u);
    EXPECT_TRUE(e.where == (Point{7, 8}));
    // The button is down, so btnState is absent.
    EXPECT_EQ(e.modifiers, optionKey);
}

// The flush walks the queue from the front, removes events in the first mask and ends at the first
// one in the second. Here '1' and '2' go, the mouse-down is passed over, the mouse-up ends it, and
// '3' is never reached.
TEST_F(EventsTest, FlushEventsStopsAtTheStopMask) {
    PostEvent(keyDown, '1');
    PostEvent(mouseDown, 0);
    PostEvent(keyDown, '2');
    PostEvent(mouseUp, 0);
    PostEvent(keyDown, '3');
    FlushEvents(keyDownMask, mUpMask);

    std::vector<UInt32> left;
    EventRecord e{};
    while (GetNextEvent(everyEvent, &e))
        left.push_back(e.what == keyDown ? e.message : e.what);
    EXPECT_EQ(left, (std::vector<UInt32>{mouseDown, mouseUp, '3'}));

    PostEvent(keyDown, '4');
    // A stop mask of 0 matches no event, so nothing can end this flush early.
    FlushEvents(everyEvent, 0);
    EXPECT_FALSE(EventAvail(everyEvent, nullptr));
}

// Button reads the state alone. StillDown also needs the queue to hold no mouse-up, and
// WaitMouseUp asks the same but removes the mouse-up it finds.
TEST_F(EventsTest, ButtonStillDownAndWaitMouseUp) {
    EXPECT_FALSE(Button());
    EXPECT_FALSE(StillDown());
    fInput.mouseDown({10, 10});
    EXPECT_TRUE(Button());
    EXPECT_TRUE(StillDown());
    EXPECT_TRUE(WaitMouseUp());

    fInput.mouseUp();
    fInput.mouseDown({10, 10}); // pressed again, but the first release still waits
    EXPECT_TRUE(Button());
    EXPECT_FALSE(StillDown());
    EXPECT_FALSE(WaitMouseUp()); // takes the mouse-up ...
    EXPECT_TRUE(StillDown());    // ... so the new press counts
    EventRecord e{};
    // Both presses are still queued; only the mouse-up was taken.
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_FALSE(GetNextEvent(everyEvent, &e));
}

TEST_F(EventsTest, KeyModifiersBeepsAndReset) {
    input::SetModifiers(cmdKey | shiftKey | btnState | activeFlag);
    // Only key bits pass; btnState and activeFlag are filtered out.
    EXPECT_EQ(GetCurrentKeyModifiers(), UInt32(cmdKey | shiftKey));
    EXPECT_EQ(GetDblTime(), 30u);

    SysBeep(1);
    SysBeep(30);
    // One for each call, whatever its argument.
    EXPECT_EQ(input::BeepCount(), 2);
    input::ResetBeepCount();
    EXPECT_EQ(input::BeepCount(), 0);

    // Every state checked below is set before the reset; the modifiers are still held from the top
    // of the test.
    SysBeep(1);
    input::SetButton(true);
    input::SetMouse({1, 2});
    PostEvent(keyDown, 'x');
    input::Reset();
    EXPECT_EQ(input::BeepCount(), 0);
    EXPECT_FALSE(Button());
    EXPECT_EQ(GetCurrentKeyModifiers(), 0u);
    Point p{};
    GetMouse(&p);
    EXPECT_TRUE(p == (Point{0, 0}));
    EXPECT_FALSE(EventAvail(everyEvent, nullptr));
}

// The wait itself moves the clock, so TickCount shows how long each call took. Time runs on from
// step to step: 100, 160, 170, 190.
TEST_F(EventsTest, WaitNextEventWaitsOnlyWhileNothingComes) {
    EventRecord e{};
    // A waiting event returns at once.
    PostEvent(keyDown, 'a');
    EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 60, nullptr));
    EXPECT_EQ(TickCount(), 100u);

    // Nothing comes: the whole sleep passes.
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 60, nullptr));
    EXPECT_EQ(e.what, nullEvent);
    EXPECT_EQ(TickCount(), 160u);

    // A key arrives after 10 ticks: the wait ends then, with it.
    fInput.keyDownAfter(10, 'k');
    EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 60, nullptr));
    EXPECT_EQ(e.what, keyDown);
    EXPECT_EQ(e.when, 170u);
    EXPECT_EQ(TickCount(), 170u);

    // An event outside the mask does not end the wait.
    fInput.keyDownAfter(5, 'm');
    // The key comes at tick 175 but the mask does not select it, so the wait runs on to 190 and
    // the key stays queued.
    EXPECT_FALSE(WaitNextEvent(mDownMask, &e, 20, nullptr));
    EXPECT_EQ(TickCount(), 190u);
    EXPECT_TRUE(EventAvail(keyDownMask, nullptr));

    // The longest sleep is one jump on the virtual clock.
    FlushEvents(everyEvent, 0);
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0xFFFFFFFFu, nullptr));
    // 190 + 0xFFFFFFFF does not fit in 32 bits, so the clock's own count is compared instead of
    // TickCount.
    EXPECT_EQ(fClock->ticks(), 190u + 0xFFFFFFFFull);
}

TEST_F(EventsTest, HoldEndsAtTheScriptedRelease) {
    fInput.hold({50, 60}, 33);
    const UInt32 start = TickCount();
    UInt32 t = 0;
    int rounds = 0;
    // The script runs inside Delay. The 33rd round moves the clock to the release, which queues
    // the mouse-up, and the next StillDown is false.
    while (StillDown()) {
        Delay(1, &t);
        ++rounds;
    }
    EXPECT_EQ(TickCount(), start + 33);
    EXPECT_EQ(rounds, 33);
    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_EQ(e.when, start);
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseUp);
    EXPECT_EQ(e.when, start + 33);
    EXPECT_TRUE(e.where == (Point{50, 60}));
}

TEST_F(EventsTest, DragMovesTheMouseTickByTick) {
    // Over 10 ticks v grows by 10 and h by 5 a tick. The position is read before each Delay, so
    // the loop sees 0 to 90; the end point arrives together with the release at tick 110.
    fInput.drag({0, 0}, {100, 50}, 10);
    std::vector<SInt16> heights;
    Point p{};
    while (StillDown()) {
        GetMouse(&p);
        heights.push_back(p.v);
        Delay(1, nullptr);
    }
    EXPECT_EQ(heights, (std::vector<SInt16>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    GetMouse(&p);
    EXPECT_TRUE(p == (Point{100, 50}));
    EXPECT_EQ(TickCount(), 110u);
}

TEST_F(EventsTest, ScriptedChangesApplyInTickOrder) {
    // Written out of order; they happen by tick.
    fInput.modifiersAfter(20, 0)
        .mouseUpAfter(15, {5, 5})
        .modifiersAfter(5, shiftKey)
        .mouseMoveAfter(8, {3, 4})
        .mouseDownAfter(10, {3, 4});
    // Ticks here are absolute while the script counts from 100, so modifiersAfter(5) shows at 105.
    struct Expect {
        UInt32 tick;
        UInt32 modifiers;
        bool button;
        Point mouse;
    };
    const Expect steps[] = {
        {104, 0, false, {0, 0}},       {105, shiftKey, false, {0, 0}}, {108, shiftKey, false, {3, 4}},
        {110, shiftKey, true, {3, 4}}, {115, shiftKey, false, {5, 5}}, {120, 0, false, {5, 5}},
    };
    for (const Expect& s : steps) {
        SCOPED_TRACE(s.tick);
        // Advances by the gap to the next step: 4, 1, 3, 2, 5, 5. The steps must stay in rising
        // order, as the unsigned difference would wrap.
        fClock->advance(s.tick - TickCount());
        EXPECT_EQ(GetCurrentKeyModifiers(), s.modifiers);
        EXPECT_EQ(bool(Button()), s.button);
        Point p{};
        GetMouse(&p);
        EXPECT_TRUE(p == s.mouse);
    }
    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    // Shift was released at 120, before this read; the event keeps what held at 110.
    EXPECT_EQ(e.modifiers, shiftKey);
    EXPECT_EQ(e.when, 110u);
}

TEST_F(EventsTest, ImmediateClickAndKey) {
    fInput.click({12, 34}, optionKey);
    fInput.pressKey('.', cmdKey, 0x2F);
    EXPECT_FALSE(Button());
    EXPECT_EQ(GetCurrentKeyModifiers(), 0u); // the click's modifiers were not left held

    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_EQ(e.modifiers, optionKey);
    EXPECT_TRUE(e.where == (Point{12, 34}));
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseUp);
    EXPECT_EQ(e.modifiers, optionKey | btnState);
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, keyDown);
    EXPECT_EQ(e.message & charCodeMask, UInt32('.'));
    // The key code lies in the byte above the character: 0x2F and '.' give 0x2F2E.
    EXPECT_EQ((e.message & keyCodeMask) >> 8, 0x2Fu);
    EXPECT_EQ(e.modifiers, cmdKey | btnState);
}

TEST_F(EventsTest, VirtualClockSchedule) {
    std::vector<int> order;
    std::vector<UInt64> seenAt;
    VirtualClock& clock = fClock.clock();
    // Takes an absolute tick. Actions for the same tick run in the order they were scheduled, so 2
    // comes before 3. They refer to locals of this test, so none may still be pending when it
    // ends.
    clock.schedule(110, [&] {
        order.push_back(2);
        seenAt.push_back(TickCount());
    });
    clock.schedule(105, [&] {
        order.push_back(1);
        seenAt.push_back(TickCount());
    });
    clock.schedule(110, [&] { order.push_back(3); });
    const auto dropped = clock.schedule(107, [&] { order.push_back(99); });
    clock.schedule(100, [&] { order.push_back(0); }); // already due: runs at the next advance
    clock.cancel(dropped);

    UInt64 next = 0;
    ASSERT_TRUE(clock.nextActionTick(next));
    EXPECT_EQ(next, 100u);
    clock.advance(0);
    EXPECT_EQ(order, (std::vector<int>{0}));
    clock.advance(20);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // During an action the clock stands at that action's tick, not at the 120 that advance is
    // heading for.
    EXPECT_EQ(seenAt, (std::vector<UInt64>{105, 110}));
    EXPECT_EQ(clock.ticks(), 120u);
    EXPECT_FALSE(clock.nextActionTick(next));
}

TEST(ScriptedInputLifetime, DroppedScriptLeavesNothingBehind) {
    ScopedVirtualClock clock;
    {
        ScriptedInput script(clock);
        script.keyDownAfter(10, 'a').mouseDownAfter(20, {1, 1});
        EXPECT_EQ(clock->pendingActions(), 2u);
    }
    // The end of the script's scope cancelled both actions; advancing past their ticks then
    // changes nothing.
    EXPECT_EQ(clock->pendingActions(), 0u);
    clock->advance(30);
    EXPECT_FALSE(EventAvail(everyEvent, nullptr));
    EXPECT_FALSE(Button());
}

// A presenter thread feeds the queue while the main thread reads it.
TEST(EventQueue, PostingFromAnotherThreadLosesNothing) {
    // No fixture here, so events left by earlier tests are cleared by hand.
    input::Reset();
    constexpr int kCount = 2000;
    std::thread producer([] {
        for (int i = 0; i < kCount; ++i)
            PostEvent(keyDown, UInt32(i));
    });
    int received = 0;
    UInt32 expected = 0;
    bool inOrder = true;
    EventRecord e{};
    while (received < kCount) {
        if (GetNextEvent(keyDownMask, &e)) {
            // Each message is its own index, so a gap or a swap shows at once. The result is only
            // noted, since leaving the test before the join would destroy a running thread and end
            // the program.
            inOrder = inOrder && e.message == expected;
            ++expected;
            ++received;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(EventAvail(everyEvent, nullptr));
}

} // namespace
