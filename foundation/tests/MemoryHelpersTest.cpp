/*
 * Checks the handle and pointer helpers against the Memory Manager's own view: a helper changes a
 * block, and HGetState or GetHandleSize then tells what really happened. The recorded alerts are
 * the second witness, so each test also proves how many messages its calls caused. Null input must
 * stay silent, while a failed allocation or release must show one string from the memory error
 * list.
 */
#include "foundation/MemoryHelpers.h"

#include "foundation/Messages.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/carbon/MacMemory.h"

namespace {

class MemoryHelpers : public FoundationTest {};

TEST_F(MemoryHelpers, CreateHandleKeepsResizesOrFrees) {
    Handle h = createHandle(nullptr, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 100);
    SInt8 state = HGetState(h);
    EXPECT_TRUE(state & (1 << kHandleLockedBit));
    EXPECT_FALSE(state & (1 << kHandlePurgeableBit));

    // After the next resize h names a freed block, so only bigger may be used from there on.
    EXPECT_EQ(createHandle(h, 100), h); // same size: the same handle

    Handle bigger = createHandle(h, 200); // another size: the old one is freed, a new one made
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(GetHandleSize(bigger), 200);
    EXPECT_TRUE(HGetState(bigger) & (1 << kHandleLockedBit));

    EXPECT_EQ(createHandle(bigger, 0), nullptr); // size 0 frees and answers null
    EXPECT_EQ(createHandle(nullptr, -5), nullptr);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(MemoryHelpers, CreateHandleReportsAFailedAllocation) {
    // The request is 2^50 bytes, far more than can be allocated, so this reaches the failure path
    // without any test hook.
    Handle h = createHandle(nullptr, Size(1) << 50);
    EXPECT_EQ(h, nullptr);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), listText(kMemoryErrorStrings, 5));
}

TEST_F(MemoryHelpers, StateWrappersAcceptNull) {
    // 99 is a marker: reading 0 afterwards proves the helper wrote the state even though it
    // answered false.
    SInt8 state = 99;
    EXPECT_FALSE(myGetHandleState(nullptr, &state));
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(myRestoreHandleState(nullptr, 0));
    EXPECT_EQ(myHLock(nullptr), noErr);
    EXPECT_EQ(myHUnlock(nullptr), noErr);
    EXPECT_EQ(myHNoPurge(nullptr), noErr);
    EXPECT_EQ(myDisposeHandle(nullptr), nullptr);
    EXPECT_EQ(myDisposePtr(nullptr), nullptr);
    EXPECT_EQ(myReleaseResource(nullptr), nullptr);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(MemoryHelpers, StateRoundTripAndDispose) {
    Handle h = NewHandle(16);
    ASSERT_EQ(myHLock(h), noErr);
    SInt8 saved = 0;
    ASSERT_TRUE(myGetHandleState(h, &saved));
    EXPECT_TRUE(saved & (1 << kHandleLockedBit));
    ASSERT_EQ(myHUnlock(h), noErr);
    EXPECT_FALSE(HGetState(h) & (1 << kHandleLockedBit));
    // The state was saved while the handle was locked, so putting it back after the unlock must
    // set the lock bit again.
    EXPECT_TRUE(myRestoreHandleState(h, saved));
    EXPECT_TRUE(HGetState(h) & (1 << kHandleLockedBit));
    EXPECT_EQ(myDisposeHandle(h), nullptr); // locked handles are unlocked and freed
    EXPECT_EQ(myDisposePtr(NewPtr(8)), nullptr);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(MemoryHelpers, ReleasingAHandleThatIsNoResourceReportsIt) {
    Handle h = NewHandle(4);
    EXPECT_EQ(myReleaseResource(h), nullptr);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), listText(kMemoryErrorStrings, 13)); // -192: not a resource
    // The null answer does not mean the block is gone: the failed release left it with the test,
    // which frees it here.
    DisposeHandle(h);
}

} // namespace
