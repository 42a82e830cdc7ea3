// The Memory Manager: sizes, states, copies, and the errors that callers read through MemError.
#include "platform/carbon/MacMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>

namespace {

// Takes handles and pointers through creation, resizing, state changes, copying and disposal, and
// checks the error that each step leaves in MemError. A later call can replace that error, so it
// is read straight after the call it belongs to. Data is reached through the handle again after a
// resize, because the master pointer may have changed. The constants are the state bits that
// HGetState reports.
constexpr SInt8 kLocked = SInt8(0x80);
// This bit and the next fit a signed byte as they are; the lock bit, 0x80, is above 127 and has to
// be cast, which makes it -128.
constexpr SInt8 kPurgeable = 0x40;
constexpr SInt8 kResource = 0x20;

TEST(Memory, NewBlocksHaveTheSizeAskedFor) {
    // Size 0 is a valid request, and the size reported is the one asked for, not a rounded one.
    for (Size size : {Size(0), Size(1), Size(1000), Size(1) << 20}) {
        SCOPED_TRACE(size);
        Handle h = NewHandle(size);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(MemError(), noErr);
        EXPECT_NE(*h, nullptr); // even a block of size 0 has its master pointer set
        EXPECT_EQ(GetHandleSize(h), size);
        EXPECT_EQ(HGetState(h), 0);
        EXPECT_TRUE(IsHandleValid(h));
        DisposeHandle(h);
        EXPECT_EQ(MemError(), noErr);

        Ptr p = NewPtr(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetPtrSize(p), size);
        DisposePtr(p);
    }
}

TEST(Memory, ClearBlocksAreZero) {
    Handle h = NewHandleClear(4096);
    Ptr p = NewPtrClear(4096);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 4096; ++i) {
        // ASSERT stops at the first byte that is not zero instead of reporting thousands.
        ASSERT_EQ((*h)[i], 0);
        ASSERT_EQ(p[i], 0);
    }
    DisposeHandle(h);
    DisposePtr(p);
}

// Sizes no allocation can satisfy give null and an error, never a crash.
TEST(Memory, RefusedSizesGiveNullAndTheError) {
    struct Case {
        Size size;
        OSErr err;
    };
    // A negative size is a bad argument; a size that is merely too large counts as lack of memory.
    // 1 << 40, a terabyte, fits in Size but is still refused.
    const Case cases[] = {{-1, paramErr}, {LONG_MIN, paramErr}, {LONG_MAX, memFullErr}, {Size(1) << 40, memFullErr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(NewHandle(c.size), nullptr);
        EXPECT_EQ(MemError(), c.err);
        EXPECT_EQ(NewHandleClear(c.size), nullptr);
        EXPECT_EQ(MemError(), c.err);
        EXPECT_EQ(NewPtr(c.size), nullptr);
        EXPECT_EQ(MemError(), c.err);
        EXPECT_EQ(NewPtrClear(c.size), nullptr);
        EXPECT_EQ(MemError(), c.err);
    }
    // A good call afterwards clears the error.
    Handle h = NewHandle(8);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
}

TEST(Memory, ResizingKeepsTheContents) {
    Handle h = NewHandle(4);
    std::memcpy(*h, "abcd", 4);
    HLock(h); // a locked handle may be resized too

    SetHandleSize(h, 1 << 16);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 1 << 16);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    EXPECT_EQ(HGetState(h), kLocked);

    // Shrinking keeps the front of the data: "abcd" cut to 2 leaves "ab".
    SetHandleSize(h, 2);
    EXPECT_EQ(GetHandleSize(h), 2);
    EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);

    SetHandleSize(h, 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    // A resize to 0 keeps a master pointer, unlike EmptyHandle, which sets it to null.
    EXPECT_NE(*h, nullptr);
    DisposeHandle(h);
}

// A handle whose resize failed stays usable: size and bytes are as before, so a caller can go on
// with the old data.
TEST(Memory, AFailedResizeLeavesTheHandleAlone) {
    Handle h = NewHandle(3);
    std::memcpy(*h, "xyz", 3);
    for (Size size : {Size(-5), LONG_MAX}) {
        SetHandleSize(h, size);
        EXPECT_EQ(MemError(), size < 0 ? paramErr : memFullErr);
        EXPECT_EQ(GetHandleSize(h), 3);
        EXPECT_EQ(std::memcmp(*h, "xyz", 3), 0);
    }
    DisposeHandle(h);
}

TEST(Memory, StateBitsAndTheirRoundTrip) {
    Handle h = NewHandle(10);
    HLock(h);
    EXPECT_EQ(HGetState(h), kLocked);
    HPurge(h);
    // In a signed byte the two bits are -128 and 64; together they are -64, the byte 0xC0.
    EXPECT_EQ(HGetState(h), SInt8(kLocked | kPurgeable));
    HSetResourceFlag(h, true);
    const SInt8 saved = HGetState(h);
    EXPECT_EQ(saved, SInt8(kLocked | kPurgeable | kResource));

    HUnlock(h);
    HNoPurge(h);
    HSetResourceFlag(h, false);
    EXPECT_EQ(HGetState(h), 0);

    // Replaces all the bits at once, which lets a caller save the state, lock the handle and put
    // everything back.
    HSetState(h, saved);
    EXPECT_EQ(HGetState(h), saved);
    // 0x1F has none of the three bits, so the state that was just restored is cleared, not left
    // alone.
    HSetState(h, 0x1F); // bits the Memory Manager does not keep
    EXPECT_EQ(HGetState(h), 0);
    DisposeHandle(h);
}

TEST(Memory, NullHandlesReportNilHandleErr) {
    // 0 is also the size of an empty handle; only MemError tells the two apart.
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    SetHandleSize(nullptr, 10);
    EXPECT_EQ(MemError(), nilHandleErr);
    for (void (*call)(Handle) : {HLock, HUnlock, HPurge, HNoPurge, EmptyHandle, DisposeHandle}) {
        DisposeHandle(NewHandle(1)); // MemError back to noErr between the calls
        ASSERT_EQ(MemError(), noErr);
        call(nullptr);
        EXPECT_EQ(MemError(), nilHandleErr);
    }
    EXPECT_EQ(HGetState(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    EXPECT_FALSE(IsHandleValid(nullptr));
}

TEST(Memory, DisposedHandlesAreRecognised) {
    Handle h = NewHandle(16);
    DisposeHandle(h);
    // The variable still holds the old value after the dispose. Such a handle gives memWZErr,
    // while a null one gives nilHandleErr.
    EXPECT_FALSE(IsHandleValid(h));
    DisposeHandle(h); // a second dispose is refused, not a double free
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_EQ(MemError(), memWZErr);
}

TEST(Memory, HandToHandMakesAnIndependentPlainCopy) {
    Handle original = NewHandle(5);
    std::memcpy(*original, "hello", 5);
    HLock(original);
    HSetResourceFlag(original, true);

    // HandToHand overwrites the handle it is given with the new one, so the original must be kept
    // in a variable of its own.
    Handle copy = original;
    ASSERT_EQ(HandToHand(&copy), noErr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(GetHandleSize(copy), 5);
    EXPECT_EQ(std::memcmp(*copy, "hello", 5), 0);
    // Neither the lock nor the resource flag goes over to the copy.
    EXPECT_EQ(HGetState(copy), 0);
    (*copy)[0] = 'J';
    EXPECT_EQ((*original)[0], 'h');

    Handle none = nullptr;
    // A null handle and a null address for it are different errors.
    EXPECT_EQ(HandToHand(&none), nilHandleErr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(HandToHand(nullptr), paramErr);

    DisposeHandle(copy);
    DisposeHandle(original);
}

TEST(Memory, PtrToHandCopiesOrFailsWithNull) {
    // Starts as a value that is neither null nor a real handle, so the checks show that the call
    // wrote its result, on failure too.
    Handle h = reinterpret_cast<Handle>(1);
    ASSERT_EQ(PtrToHand("data", &h, 4), noErr);
    EXPECT_EQ(GetHandleSize(h), 4);
    EXPECT_EQ(std::memcmp(*h, "data", 4), 0);
    DisposeHandle(h);

    struct Case {
        const void* src;
        long size;
        OSErr err;
    };
    // The last size is refused before the source is read, which has only two bytes.
    const Case cases[] = {{"x", -1, paramErr}, {nullptr, 4, paramErr}, {"x", LONG_MAX, memFullErr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Handle out = reinterpret_cast<Handle>(1);
        EXPECT_EQ(PtrToHand(c.src, &out, c.size), c.err);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(MemError(), c.err);
    }
    EXPECT_EQ(PtrToHand("x", nullptr, 1), paramErr);
}

TEST(Memory, EmptyHandleFreesTheDataButKeepsTheHandle) {
    Handle h = NewHandle(100);
    EmptyHandle(h);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, nullptr);
    // The handle stays valid with size 0, and SetHandleSize can fill it again.
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_TRUE(IsHandleValid(h));

    SetHandleSize(h, 8); // gives it data again
    EXPECT_EQ(MemError(), noErr);
    ASSERT_NE(*h, nullptr);
    std::memset(*h, 1, 8);

    HLock(h);
    EmptyHandle(h);
    // The lock protects the data: the call is refused and all 8 bytes stay.
    EXPECT_EQ(MemError(), memPurErr);
    EXPECT_EQ(GetHandleSize(h), 8);
    DisposeHandle(h);
}

TEST(Memory, PointerEdgeCases) {
    // Disposing of a null pointer is no error, unlike disposing of a null handle.
    DisposePtr(nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetPtrSize(nullptr), 0);
    EXPECT_NE(MemError(), noErr);
}

// In the first move the target lies above the source. Copying upwards byte by byte would read
// bytes already overwritten and give "abababab". The second move has the opposite overlap, where
// copying downwards would go wrong.
TEST(Memory, BlockMoveHandlesOverlapBothWays) {
    char forward[] = "abcdefgh";
    BlockMove(forward, forward + 2, 6);
    EXPECT_STREQ(forward, "ababcdef");

    char backward[] = "abcdefgh";
    BlockMoveData(backward + 2, backward, 6);
    EXPECT_STREQ(backward, "cdefghgh");

    char untouched[] = "abc";
    BlockMove(untouched + 1, untouched, 0);
    // A negative count moves nothing, just like 0 or a null source.
    BlockMove(untouched + 1, untouched, -3);
    BlockMove(nullptr, untouched, 3);
    EXPECT_STREQ(untouched, "abc");
}

TEST(Memory, MemErrorBelongsToTheThread) {
    EXPECT_EQ(NewHandle(-1), nullptr);
    ASSERT_EQ(MemError(), paramErr);
    // Starts at 1, so the noErr expected below must come from the thread.
    OSErr seenByOther = 1;
    OSErr otherAfterFailure = 1;
    std::thread other([&] {
        seenByOther = MemError();
        NewPtr(LONG_MAX);
        otherAfterFailure = MemError();
    });
    // The join has to come before the two results are read, as the other thread writes them.
    other.join();
    EXPECT_EQ(seenByOther, noErr);
    EXPECT_EQ(otherAfterFailure, memFullErr);
    // The failure in the other thread did not replace this thread's error.
    EXPECT_EQ(MemError(), paramErr);
}

} // namespace
