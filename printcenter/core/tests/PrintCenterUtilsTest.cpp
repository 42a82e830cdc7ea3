// The print center's helpers, the large-buffer pool and the RGB to CMY tables.
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/TLargeMemoryManager.h"
#include "printcenter/core/myColorUtils.h"

#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using namespace printcenter;

namespace {

// Exercises the handle, string, byte, timing, rotation and system-query helpers, then the
// large-buffer pool and the RGB to CMY conversion. The helper tests call free functions directly.
// The pool is static state shared by the process, so its tests use a fixture that resets it before
// and after. They follow one path: AdaptSize picks or adds a pool, Allocate takes a block of the
// size it answered, and Release gives the block back for reuse. Tests that install a stop flag or
// override a system code put the default back before they end.
constexpr unsigned long MiB = 1048576;

TEST(HandleHelpers, CreateReuseAndDispose) {
    EXPECT_EQ(createHandle(nullptr, 0), nullptr);
    EXPECT_EQ(createHandle(nullptr, -5), nullptr);
    char** h = createHandle(nullptr, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 100);
    EXPECT_NE(HGetState(h) & (1 << kHandleLockedBit), 0) << "a new block is locked";
    EXPECT_EQ(createHandle(h, 100), h) << "a block of the right size is kept";
    EXPECT_EQ(createHandle2(h, 100, 1), h);
    // h is handed in for replacement and not touched again. A caller must go on with the returned
    // handle only.
    char** bigger = createHandle(h, 200);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(GetHandleSize(bigger), 200);
    EXPECT_EQ(createHandle(bigger, 0), nullptr) << "size 0 disposes the old block and answers null";
    // Null is accepted by the dispose, lock, unlock and no-purge calls, so cleanup can run on a
    // handle that was never made.
    EXPECT_EQ(myDisposeHandle(nullptr), nullptr);
    EXPECT_EQ(myHLock(nullptr), 0);
    EXPECT_EQ(myHUnlock(nullptr), 0);
    EXPECT_EQ(myHNoPurge(nullptr), 0);
    char** other = createHandle(nullptr, 10);
    EXPECT_EQ(myHUnlock(other), noErr);
    // The null answer lets a caller store the result over its own handle variable and keep no
    // stale pointer.
    EXPECT_EQ(myDisposeHandle(other), nullptr);
}

TEST(StringHelpers, CompareAndMatch) {
    const auto* abc = reinterpret_cast<const unsigned char*>("abc");
    EXPECT_TRUE(mystrcmp(abc, reinterpret_cast<const unsigned char*>("abc"), false));
    // A prefix is not a match, even with the third argument true: "abcd" still has a 'd' where
    // "abc" ends.
    EXPECT_FALSE(mystrcmp(abc, reinterpret_cast<const unsigned char*>("abcd"), true));
    EXPECT_FALSE(mystrcmp(abc, reinterpret_cast<const unsigned char*>("ABC"), false)) << "case counts";

    // A length of 0 or less answers false even for equal strings; comparing nothing does not count
    // as a match.
    EXPECT_FALSE(matchTwoStrings("UP-DR150", "UP-DR150", 0));
    EXPECT_FALSE(matchTwoStrings("UP-DR150", "UP-DR150", -1));
    // Only the first 8 bytes are compared, the length of "UP-DR150", so a name with a suffix still
    // matches.
    EXPECT_TRUE(matchTwoStrings("UP-DR150 extra", "UP-DR150", 8));
    EXPECT_FALSE(matchTwoStrings("UP-DR15", "UP-DR150", 8)) << "a shorter name differs at its zero byte";
    // The arrays agree in bytes 0 to 2 and differ in byte 3, with a zero at byte 1. Length 4 can
    // only answer false if the comparison goes on past that zero.
    const char a[4] = {'x', 0, 'y', 'z'};
    const char b[4] = {'x', 0, 'y', 'q'};
    EXPECT_TRUE(matchTwoStrings(a, b, 3)) << "the comparison does not stop at a zero byte";
    EXPECT_FALSE(matchTwoStrings(a, b, 4));

    // Both ends of the range 32 to 126 belong to it, and the neighbours 31 and 127 do not.
    EXPECT_TRUE(isAscii(32));
    EXPECT_TRUE(isAscii(126));
    EXPECT_FALSE(isAscii(31));
    EXPECT_FALSE(isAscii(127));
}

TEST(StringHelpers, NumbersAndHex) {
    struct Case {
        long value;
        std::string text;
    };
    // Numbers are padded with zeros to four characters and the minus sign counts as one of them,
    // so -7 has three digits after it. 12345 is longer than the padding and is not cut.
    for (const Case& c : {Case{7, "0007"}, Case{12345, "12345"}, Case{-7, "-007"}, Case{0, "0000"}}) {
        unsigned char out[256] = {};
        myNumToString(c.value, out);
        // The result is a Pascal string: out[0] holds the length and the text starts at out[1].
        // For 7, out[0] is 4.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text) << c.value;
    }
    unsigned char high = 0, low = 0;
    // The byte is split into two four-bit digits: 0xA5 is 10 and 5, written 'A' and '5'. 0x0F
    // below shows that a zero high digit is still written as '0'.
    cnvtUInt8ToHex(0xA5, &high, &low);
    EXPECT_EQ(high, 'A');
    EXPECT_EQ(low, '5');
    cnvtUInt8ToHex(0x0F, &high, &low);
    EXPECT_EQ(high, '0');
    EXPECT_EQ(low, 'F');
}

TEST(ByteHelpers, BitPositionMoveAndClear) {
    struct Case {
        unsigned char value;
        short position;
        short result;
    };
    // Only a byte with exactly one bit set has a position: 0x10 gives 4. Two bits (0x11) or none
    // give -1, and position is then still written, as 7. The start value -99 would show a call
    // that left it alone.
    for (const Case& c : {Case{0x10, 4, 0}, Case{0x01, 0, 0}, Case{0x80, 7, 0}, Case{0x11, 7, -1}, Case{0, 7, -1}}) {
        short position = -99;
        EXPECT_EQ(getBitPositionFromByte(c.value, &position), c.result) << int(c.value);
        EXPECT_EQ(position, c.position) << int(c.value);
    }
    unsigned char data[6] = {1, 2, 3, 4, 5, 6};
    // Source bytes 0 to 3 and target bytes 2 to 5 share two bytes. A plain forward copy would
    // reread what it had just written and end in 1 2 1 2 1 2 instead of 1 2 1 2 3 4.
    myBlockMove(data, data + 2, 4); // overlapping
    EXPECT_EQ(std::vector<unsigned char>(data, data + 6), (std::vector<unsigned char>{1, 2, 1, 2, 3, 4}));
    // A null source and a count of 0 must both change nothing. Had the second call copied even one
    // byte, data[1] would now be 1.
    myBlockMove(nullptr, data, 3);
    myBlockMove(data, data + 1, 0);
    EXPECT_EQ(data[1], 2);
    char buffer[4] = {1, 1, 1, 1};
    // A null buffer is an error, but a length of 0 is a success that writes nothing. Length 3 then
    // clears three bytes and leaves the fourth.
    EXPECT_EQ(clearDataBuffer(nullptr, 4), -1);
    EXPECT_EQ(clearDataBuffer(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(clearDataBuffer(buffer, 3), 0);
    EXPECT_EQ(std::vector<char>(buffer, buffer + 4), (std::vector<char>{0, 0, 0, 1}));
    EXPECT_FALSE(checkForCmdDot(1));
}

// A driver loop asking for a stop ends once its own queue halts; other threads and queues are not stopped by it.
TEST(Timing, TheStopQuestionAnswersForTheCallingPrintingThreadsQueue) {
    // Ticks come from the virtual clock, so the timeouts below can be measured without depending
    // on real time.
    ScopedVirtualClock clock;
    std::atomic<bool> halting{false};
    // The thread keeps a pointer to the flag, not its value, which is why setting halting later
    // changes the answer. The flag must therefore outlive the request, which is withdrawn with
    // null further down.
    SetThreadStopRequest(&halting);
    EXPECT_FALSE(checkForCmdDot(0));
    halting = true;
    EXPECT_TRUE(checkForCmdDot(0));
    const UInt32 start = TickCount();
    EXPECT_TRUE(checkForCmdDotWithTimeOut(600));
    EXPECT_EQ(TickCount(), start) << "a halting queue does not wait out the time";
    // Starts as true so that the false checked below can only come from the call on the new
    // thread, which has no stop request of its own.
    bool otherThread = true;
    std::thread([&] { otherThread = checkForCmdDot(0); }).join();
    EXPECT_FALSE(otherThread);
    SetThreadStopRequest(nullptr);
    EXPECT_FALSE(checkForCmdDot(0));
    // With no request set, the call lets its 3 ticks pass before it answers false.
    EXPECT_FALSE(checkForCmdDotWithTimeOut(3));
    EXPECT_GT(TickCount(), start + 3);
}

TEST(Rotation, TurnsCounterClockwiseAndBack) {
    // One row of two pixels P0, P1: two rows, P1 on top.
    char source[6] = {1, 2, 3, 4, 5, 6};
    char turned[6] = {};
    // Width, height and bytes per pixel of the source. Pixels move whole: the result is 4 5 6 then
    // 1 2 3, with the bytes inside a pixel in their old order.
    bufferInfo info{2, 1, 3};
    ASSERT_TRUE(rotateBuffer90Degrees(1, info, source, turned));
    EXPECT_EQ(std::vector<char>(turned, turned + 6), (std::vector<char>{4, 5, 6, 1, 2, 3}));
    EXPECT_FALSE(rotateBuffer90Degrees(1, info, nullptr, turned));

    // A 3 x 2 image turned counter-clockwise and then clockwise is itself again.
    char image[18];
    for (int i = 0; i < 18; ++i)
        image[i] = char(i);
    char once[18] = {};
    char back[18] = {};
    bufferInfo wide{3, 2, 3};
    // The first turn swaps width and height, so the way back needs its own description of a source
    // 2 wide and 3 high.
    bufferInfo tall{2, 3, 3};
    ASSERT_TRUE(rotateBuffer90Degrees(1, wide, image, once));
    ASSERT_TRUE(rotateBuffer90Degrees(2, tall, once, back));
    EXPECT_EQ(std::memcmp(image, back, 18), 0);
    // The source's right edge is the top: top-left of the turned image is the source's top-right pixel.
    EXPECT_EQ(once[0], image[6]);
}

TEST(SystemQueries, AnswerForThisMachine) {
    pctest::RecordingOwner owner;
    long version = 0;
    EXPECT_EQ(GetRunningOSVersion(&owner, version), 0);
    EXPECT_EQ(version, cocoa::kLayerSystemVersionCode);
    EXPECT_TRUE(CheckIfTigerVersion(&owner));
    EXPECT_TRUE(IsRunningOnIntel()) << "a native little-endian run";

    // The version test is a lower bound: 0x1039 lies just below it and 0x1040 is accepted.
    cocoa::SetSystemVersionCodeForTesting(0x1039);
    EXPECT_FALSE(CheckIfTigerVersion(&owner));
    cocoa::SetSystemVersionCodeForTesting(0x1040);
    EXPECT_TRUE(CheckIfTigerVersion(&owner));
    cocoa::SetSystemVersionCodeForTesting(0);
    EXPECT_EQ(GetRunningOSVersion(&owner, version), -1);
    EXPECT_TRUE(owner.hasError("Unable to Get OSVersion\r"));
    // -1 ends the override, so that later tests see the layer's own code again.
    cocoa::SetSystemVersionCodeForTesting(-1);

    struct Case {
        long code;
        short result;
        const char* text;
    };
    for (const Case& c :
         {Case{2, 0, "GetNativeArchitecture => gestaltPowerPC"}, Case{10, 0, "GetNativeArchitecture => gestaltIntel"},
          Case{1, 0, "GetNativeArchitecture => gestalt68k"}, Case{0, -1, "GetNativeArchitecture => UNKNOWN"}}) {
        cocoa::SetNativeArchitectureCodeForTesting(c.code);
        // An unknown architecture answers -1 but still writes the code: in the last row arch goes
        // from -5 to 0.
        long arch = -5;
        EXPECT_EQ(GetNativeArchitecture(&owner, arch), c.result);
        EXPECT_EQ(arch, c.code);
        EXPECT_TRUE(owner.hasError(std::string(c.text) + "\r")) << c.text;
    }
    cocoa::SetNativeArchitectureCodeForTesting(-1);
}

// Pools and their free blocks outlive a single test, so the list is emptied on both sides of each
// one. Otherwise the order of the tests would decide which pools AdaptSize finds.
class LargeMemory : public ::testing::Test {
protected:
    void SetUp() override { TLargeMemoryManager::Reset(); }
    void TearDown() override { TLargeMemoryManager::Reset(); }

    // Lists block sizes in pool order, which matters because AdaptSize takes the first pool that
    // is large enough.
    static std::vector<unsigned long> sizes() {
        std::vector<unsigned long> result;
        for (const auto& pool : TLargeMemoryManager::Pools())
            result.push_back(pool.blockSize);
        return result;
    }
};

TEST_F(LargeMemory, RoundsToMegabytesAndAddsPools) {
    // The call does more than round: it adds a pool when none fits. One byte makes the 1 MiB pool,
    // and 3 MiB does not fit there and makes the second.
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(1), MiB);
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(3 * MiB), 3 * MiB);
    EXPECT_EQ(sizes(), (std::vector<unsigned long>{MiB, 3 * MiB}));
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(MiB + 1), 3 * MiB) << "the first pool large enough";
}

TEST_F(LargeMemory, HalfSizePoolsAndTheFourPoolCap) {
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(10 * MiB), 10 * MiB);
    // 3 MiB fits into half of the 10 MiB pool, so a 5 MiB pool is added and used. 6 MiB is more
    // than half and takes a 10 MiB block as it is.
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(3 * MiB), 5 * MiB) << "a half-size pool in front";
    EXPECT_EQ(sizes(), (std::vector<unsigned long>{5 * MiB, 10 * MiB}));
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(6 * MiB), 10 * MiB);
    EXPECT_EQ(sizes().size(), 2u) << "nothing added";

    TLargeMemoryManager::Reset();
    for (unsigned long mb : {1ul, 2ul, 3ul, 4ul})
        TLargeMemoryManager::AdaptSize(mb * MiB * 8); // 8, 16, 24, 32: each larger than every pool so far
    ASSERT_EQ(sizes(), (std::vector<unsigned long>{8 * MiB, 16 * MiB, 24 * MiB, 32 * MiB}));
    // Gives the first pool a free block, so that dropping the pool below has to deal with memory
    // as well as a list entry.
    void* block = TLargeMemoryManager::Allocate(8 * MiB);
    TLargeMemoryManager::Release(block, 8 * MiB);
    ASSERT_EQ(TLargeMemoryManager::Pools().front().freeBlocks, 1u);
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(40 * MiB), 40 * MiB);
    EXPECT_EQ(sizes(), (std::vector<unsigned long>{16 * MiB, 24 * MiB, 32 * MiB, 40 * MiB}))
        << "a fifth pool drops the first with its free block";
}

TEST_F(LargeMemory, ReusesTheBlockGivenBack) {
    // 100 bytes become 1 MiB. Allocate and Release are both given this adapted size, because the
    // size is what leads Release to the right pool.
    const unsigned long size = TLargeMemoryManager::AdaptSize(100);
    void* first = TLargeMemoryManager::Allocate(size);
    TLargeMemoryManager::Release(first, size);
    EXPECT_EQ(TLargeMemoryManager::Allocate(size), first);
    TLargeMemoryManager::Release(first, size);
    EXPECT_EQ(TLargeMemoryManager::AdaptSize(100), size) << "a pool with a free block is chosen";
    void* stray = TLargeMemoryManager::Allocate(7 * MiB);
    TLargeMemoryManager::Release(stray, 7 * MiB); // no pool of that size: freed
    TLargeMemoryManager::Release(nullptr, size);
    EXPECT_EQ(TLargeMemoryManager::Pools().size(), 1u);
}

// Free blocks wait for the next job for a while, then go back to the system: two large pages no longer keep their
// memory for the rest of the run.
TEST_F(LargeMemory, IdleBlocksGoBackToTheSystem) {
    ScopedVirtualClock clock;
    const unsigned long size = TLargeMemoryManager::AdaptSize(3 * MiB);
    void* first = TLargeMemoryManager::Allocate(size);
    void* second = TLargeMemoryManager::Allocate(size);
    TLargeMemoryManager::Release(first, size);
    // Makes the first block half the idle time older than the second, so one later sweep can tell
    // them apart.
    clock->advance(TLargeMemoryManager::kIdleTicks / 2);
    TLargeMemoryManager::Release(second, size);
    TLargeMemoryManager::ReleaseIdleBlocks(TLargeMemoryManager::kIdleTicks);
    EXPECT_EQ(TLargeMemoryManager::Pools().front().freeBlocks, 2u) << "both were given back recently";
    // The first block has now waited just over kIdleTicks and the second only a little over half
    // of that, so the sweep takes one block.
    clock->advance(TLargeMemoryManager::kIdleTicks / 2 + 1);
    TLargeMemoryManager::ReleaseIdleBlocks(TLargeMemoryManager::kIdleTicks);
    EXPECT_EQ(TLargeMemoryManager::Pools().front().freeBlocks, 1u) << "the older one went";
    EXPECT_EQ(TLargeMemoryManager::Allocate(size), second) << "the other is still reused";
    TLargeMemoryManager::Release(second, size);
    clock->advance(TLargeMemoryManager::kIdleTicks + 1);
    TLargeMemoryManager::ReleaseIdleBlocks(TLargeMemoryManager::kIdleTicks);
    EXPECT_EQ(TLargeMemoryManager::Pools().front().freeBlocks, 0u);
    EXPECT_EQ(sizes(), std::vector<unsigned long>{size}) << "the pool itself stays";
}

// Several printing threads take and give back blocks at once; a block is never handed to two of them.
TEST_F(LargeMemory, ServesSeveralThreadsAtOnce) {
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &clashes] {
            for (int round = 0; round < 200; ++round) {
                // The requests are 0.5, 1.5 and 2.5 MiB in turn, so the threads race in adding
                // pools as well as in taking blocks.
                const unsigned long size = TLargeMemoryManager::AdaptSize(MiB / 2 + MiB * unsigned(round % 3));
                auto* block = static_cast<unsigned char*>(TLargeMemoryManager::Allocate(size));
                // Each thread marks the block with its own number, yields to let others run, then
                // samples every 512th byte. A foreign number means two threads held the block at
                // once.
                std::memset(block, t, 4096);
                std::this_thread::yield();
                for (int i = 0; i < 4096; i += 512)
                    if (block[i] != t)
                        ++clashes;
                TLargeMemoryManager::Release(block, size);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(clashes, 0);
    EXPECT_LE(TLargeMemoryManager::Pools().size(), TLargeMemoryManager::kMaxPools);
}

TEST(ColorUtils, ConvertsThreePlanesWhenThereIsEnoughData) {
    myColorUtils utils;
    EXPECT_EQ(utils.fTables[3][0], 255);
    std::vector<unsigned char> planes(300);
    // Each plane of 100 bytes starts with 0 and 255 and goes on with 7, so both ends of the range
    // are tested at the start of every plane.
    for (int i = 0; i < 300; ++i)
        planes[std::size_t(i)] = i % 100 == 0 ? 0 : (i % 100 == 1 ? 255 : 7);
    const std::vector<unsigned char> original = planes;
    // 299 is one byte short of 3 x 100. The call must refuse before it writes, so the planes are
    // compared with their copy.
    EXPECT_EQ(utils.convertRGBPlanarToCMYPlanar(planes.data(), 299, 100, 3), -1);
    EXPECT_EQ(planes, original);
    EXPECT_EQ(utils.convertRGBPlanarToCMYPlanar(planes.data(), 300, 100, 3), 0);
    for (int plane = 0; plane < 3; ++plane) {
        // Each byte becomes 255 minus itself: 0 gives 255, 255 gives 0 and 7 gives 248.
        EXPECT_EQ(planes[std::size_t(plane * 100)], 255);
        EXPECT_EQ(planes[std::size_t(plane * 100 + 1)], 0);
        EXPECT_EQ(planes[std::size_t(plane * 100 + 2)], 248);
    }
    // Three planes are always converted, so a buffer of fewer planes is refused rather than overrun.
    std::vector<unsigned char> one(100, 1);
    EXPECT_EQ(utils.convertRGBPlanarToCMYPlanar(one.data(), 100, 100, 1), -1);
    EXPECT_EQ(one, std::vector<unsigned char>(100, 1));
}

} // namespace
