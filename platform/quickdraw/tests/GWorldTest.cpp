// Offscreen graphics worlds: padded rows, worlds over the caller's memory, the lock and purge states, and the
// current port and device.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/QDTesting.h"

using namespace qdtest;

namespace {

// Four bytes a pixel, rounded up to a multiple of 16: width 5 needs 20 bytes and gets 32, width 4
// fills its 16 exactly, and 6001 needs 24004 and gets 24016.
TEST(GWorld, RowsArePaddedToSixteenBytes) {
    struct Case {
        int width;
        SInt32 rowBytes;
    } cases[] = {{1, 16}, {3, 16}, {4, 16}, {5, 32}, {6000, 24000}, {6001, 24016}};
    for (const Case& c : cases) {
        World w(c.width, 2);
        PixMapHandle pm = GetGWorldPixMap(w);
        EXPECT_EQ(GetPixRowBytes(pm), c.rowBytes) << c.width;
        EXPECT_EQ(QTGetPixMapHandleRowBytes(pm), c.rowBytes);
        EXPECT_EQ(GetPixDepth(pm), 32);
        // Read straight from the record, the field still carries the top bit, so code that steps
        // through rows must take the stride from GetPixRowBytes.
        EXPECT_NE((**pm).rowBytes & kPixMapFlag, 0u); // the flag is there, and stripped by the calls
    }
}

TEST(GWorld, CreationFailuresAnswerTheirCodes) {
    GWorldPtr w = nullptr;
    const Rect empty = R(0, 0, 0, 5), good = R(0, 0, 4, 4);
    EXPECT_EQ(NewGWorld(&w, 32, &empty, nullptr, nullptr, 0), paramErr);
    // A failed creation leaves the caller's pointer null here.
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(NewGWorld(&w, 8, &good, nullptr, nullptr, 0), cDepthErr);
    // Armed only after the two refusals above, so the count of 1 is used up by the creation of
    // `first`; the next call fails and the one after it succeeds.
    qdtesting::FailNewGWorldAfter(1);
    GWorldPtr first = nullptr;
    // Depth 0 is accepted as well as 32, while 8 was refused with cDepthErr.
    EXPECT_EQ(NewGWorld(&first, 0, &good, nullptr, nullptr, 0), noErr);
    EXPECT_EQ(NewGWorld(&w, 32, &good, nullptr, nullptr, 0), memFullErr);
    EXPECT_EQ(NewGWorld(&w, 32, &good, nullptr, nullptr, 0), noErr); // the failure happens once
    DisposeGWorld(first);
    DisposeGWorld(w);
}

TEST(GWorld, WorldOverCallerMemoryKeepsItsStride) {
    // Rows of 7 pixels under a picture 5 wide: the last two columns keep the filler value unless
    // drawing strays past the bounds.
    std::vector<UInt32> memory(3 * 7, 0xDEADBEEF);
    GWorldPtr w = nullptr;
    const Rect bounds = R(0, 0, 5, 3);
    ASSERT_EQ(NewGWorldFromPtr(&w, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(memory.data()), 7 * 4),
              noErr);
    // The caller's 28 bytes are kept as given, not rounded up to 32 as a world's own rows would
    // be.
    EXPECT_EQ(GetPixRowBytes(GetGWorldPixMap(w)), 28);
    {
        // The inner block ends the CurrentPort before DisposeGWorld takes the world away.
        CurrentPort port(w);
        RGBColor red = kRGBRed;
        RGBBackColor(&red);
        EraseRect(&bounds);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(memory[std::size_t(y * 7 + x)], x < 5 ? kRed : 0xDEADBEEF) << x << "," << y;
    DisposeGWorld(w);
    // The vector still owns the pixels after the world is disposed, so the same memory can be
    // offered again; 5 pixels need 20 bytes and 16 are too few.
    EXPECT_EQ(NewGWorldFromPtr(&w, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(memory.data()), 16),
              paramErr); // rows shorter than the width
}

TEST(GWorld, LockAndPurgeStatesAreKept) {
    World w(4, 4);
    PixMapHandle pm = GetGWorldPixMap(w);
    EXPECT_EQ(GetPixelsState(pm), 0u);
    EXPECT_TRUE(LockPixels(pm));
    AllowPurgePixels(pm);
    // Locking and purgeability are separate bits: AllowPurgePixels leaves the lock in place, and
    // UnlockPixels below leaves the pixels purgeable.
    EXPECT_EQ(GetPixelsState(pm), pixelsLocked | pixelsPurgeable);
    EXPECT_FALSE(qdtesting::PurgeGWorldPixels(w)); // locked pixels stay
    UnlockPixels(pm);
    EXPECT_EQ(GetPixelsState(pm), GWorldFlags(pixelsPurgeable));
    // SetPixelsState replaces the whole state, so the purgeable bit set earlier is gone
    // afterwards.
    SetPixelsState(pm, pixelsLocked);
    EXPECT_EQ(GetPixelsState(pm), GWorldFlags(pixelsLocked));
    // This drops the lock and makes the pixels purgeable again, so the purge refused above now
    // succeeds.
    SetPixelsState(pm, pixelsPurgeable);
    ASSERT_TRUE(qdtesting::PurgeGWorldPixels(w));
    EXPECT_EQ(GetPixBaseAddr(pm), nullptr);
    EXPECT_FALSE(LockPixels(pm));
    SetPixelsState(pm, pixelsLocked); // cannot lock what is gone
    EXPECT_EQ(GetPixelsState(pm) & pixelsLocked, 0u);
    // Drawing into purged pixels does nothing, and does not crash.
    CurrentPort port(w);
    const Rect r = w.bounds();
    PaintRect(&r);
}

TEST(GWorld, CurrentWorldAndDevice) {
    World a(2, 2), b(3, 3);
    CurrentPort keep(a);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, a.get());
    EXPECT_EQ(device, GetGWorldDevice(a));
    SetGWorld(b, GetMainDevice()); // a world's own device takes the place of the one given
    GetGWorld(&port, &device);
    EXPECT_EQ(device, GetGWorldDevice(b));
    EXPECT_EQ((**device).gdPMap, GetGWorldPixMap(b));
    {
        GWorldPtr temporary = nullptr;
        const Rect r = R(0, 0, 1, 1);
        ASSERT_EQ(NewGWorld(&temporary, 32, &r, nullptr, nullptr, 0), noErr);
        SetGWorld(temporary, nullptr);
        // Counted while `temporary` is alive, so the check holds however many other worlds exist.
        const int live = qdtesting::LiveGWorldCount();
        DisposeGWorld(temporary); // the current port goes with it rather than dangling
        EXPECT_EQ(qdtesting::LiveGWorldCount(), live - 1);
        GetGWorld(&port, &device);
        EXPECT_EQ(port, nullptr);
        EXPECT_EQ(device, GetMainDevice());
    }
}

TEST(GWorld, OnePixelWorldAndOffsetBounds) {
    World one(1, 1);
    CurrentPort port(one);
    RGBColor blue = kRGBBlue;
    SetCPixel(0, 0, &blue);
    RGBColor back;
    GetCPixel(0, 0, &back);
    // The colour comes back at full 16-bit range although the pixel holds one byte a channel: 0xFF
    // reads as 0xFFFF.
    EXPECT_EQ(back.blue, 0xFFFF);
    EXPECT_EQ(one.at(0, 0), kBlue);
    SetCPixel(1, 0, &blue); // outside: ignored
    World offset(4, 3, 10, 20);
    Rect r;
    GetPortBounds(offset, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    CurrentPort second(offset);
    // Coordinates start at the bounds' corner, not at zero: columns run 10 to 13 and rows 20 to
    // 22, so this is the last pixel of the world.
    SetCPixel(13, 22, &blue);
    EXPECT_EQ(offset.at(13, 22), kBlue);
}

} // namespace
