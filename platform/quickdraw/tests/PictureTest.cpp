// Pictures: what is drawn while one is open goes into it, closing keeps those pixels as version 2 'PICT'
// data, and drawing it again, at its own size or scaled, gives them back. Picture data from outside is read
// within its bounds: damaged or cut data is refused, never read past.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstring>

using namespace qdtest;

namespace {

std::vector<UInt8> Bytes(PicHandle pic) {
    const Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
    const auto* p = reinterpret_cast<const UInt8*>(*pic);
    return std::vector<UInt8>(p, p + n);
}

PicHandle FromBytes(const std::vector<UInt8>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return reinterpret_cast<PicHandle>(h);
}

// Records a red rectangle, a blue pixel and a copied gradient into a picture of the frame.
PicHandle RecordPicture(const World& port, const Rect& frame) {
    CurrentPort current(port);
    PicHandle pic = OpenPicture(&frame);
    EXPECT_NE(pic, nullptr);
    RGBColor red = kRGBRed, blue = kRGBBlue;
    RGBForeColor(&red);
    Rect r = R(frame.left + 1, frame.top + 1, frame.left + 4, frame.top + 3);
    PaintRect(&r);
    SetCPixel(SInt16(frame.left + 6), SInt16(frame.top + 1), &blue);
    World gradient(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            gradient.at(x, y) = ARGBPixel(0xFF, UInt8(40 * x), UInt8(100 * y), 7);
    const Rect from = gradient.bounds();
    const Rect to = R(frame.left + 5, frame.top + 3, frame.left + 8, frame.top + 5);
    CopyBits(gradient.bits(), GetPortBitMapForCopyBits(port), &from, &to, srcCopy, nullptr);
    ClosePicture();
    EXPECT_EQ(QDError(), noErr);
    return pic;
}

TEST(Pictures, RecordingDrawsIntoThePictureNotThePort) {
    World port(10, 6);
    port.fill(kGreen);
    PicHandle pic = RecordPicture(port, R(0, 0, 10, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(port.at(x, y), kGreen);
    const std::vector<UInt8> data = Bytes(pic);
    ASSERT_GE(data.size(), 14u);
    EXPECT_EQ(LoadUInt16BE(&data[10]), 0x0011); // version 2
    EXPECT_EQ(LoadUInt16BE(&data[12]), 0x02FF);
    EXPECT_EQ(LoadUInt16BE(&data[0]), UInt16(data.size()));
    EXPECT_EQ(LoadUInt16BE(&data[data.size() - 2]), 0x00FF);
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    const Rect portBounds = port.bounds();
    EXPECT_TRUE(EqualRect(&frame, &portBounds));
    PictInfo info;
    ASSERT_EQ(GetPictInfo(pic, &info, 0, 0, 0, 0), noErr);
    EXPECT_EQ(info.version, 2);
    EXPECT_EQ(info.depth, 32);
    EXPECT_GT(info.pixMapCount, 0);
    EXPECT_EQ(info.hRes, Long2Fix(72));
    KillPicture(pic);
}

TEST(Pictures, DrawingGivesBackTheDrawnPixelsAndLeavesTheRest) {
    World port(10, 6), target(10, 6);
    PicHandle pic = RecordPicture(port, R(0, 0, 10, 6));
    target.fill(kGreen);
    {
        CurrentPort current(target);
        const Rect r = target.bounds();
        DrawPicture(pic, &r);
        EXPECT_EQ(QDError(), noErr);
    }
    EXPECT_EQ(target.at(1, 1), kRed);
    EXPECT_EQ(target.at(3, 2), kRed);
    EXPECT_EQ(target.at(6, 1), kBlue);
    EXPECT_EQ(target.at(6, 4), ARGBPixel(0xFF, 40, 100, 7));
    EXPECT_EQ(target.at(0, 0), kGreen); // nothing was drawn there
    EXPECT_EQ(target.at(9, 5), kGreen);
    KillPicture(pic);
}

TEST(Pictures, DrawingScalesFromTheFrame) {
    World port(10, 6, 100, 50), target(20, 12);
    PicHandle pic = RecordPicture(port, R(100, 50, 110, 56)); // a frame away from the origin
    target.fill(kGreen);
    {
        CurrentPort current(target);
        const Rect r = target.bounds();
        DrawPicture(pic, &r);
    }
    EXPECT_EQ(target.at(2, 2), kRed);
    EXPECT_EQ(target.at(7, 5), kRed);
    EXPECT_EQ(target.at(12, 2), kBlue);
    EXPECT_EQ(target.at(13, 3), kBlue);
    EXPECT_EQ(target.at(1, 1), kGreen);
    KillPicture(pic);
}

TEST(Pictures, WideAndOnePixelPicturesRoundTrip) {
    // Wider than one stored pixel image can be (4095 pixels), and a single pixel (stored unpacked).
    for (int width : {5000, 1}) {
        World port(width, 2), target(width, 2);
        {
            CurrentPort current(port);
            const Rect frame = port.bounds();
            PicHandle pic = OpenPicture(&frame);
            for (int x = 0; x < width; ++x) {
                RGBColor c{UInt16((x % 251) * 257), UInt16((x / 251) * 257), 0x1234};
                SetCPixel(SInt16(x), 1, &c);
            }
            ClosePicture();
            CurrentPort into(target);
            DrawPicture(pic, &frame);
            KillPicture(pic);
        }
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(target.at(x, 1), ARGBPixel(0xFF, UInt8(x % 251), UInt8(x / 251), 0x12)) << width << ":" << x;
    }
}

TEST(Pictures, HighResolutionPictureKeepsItsPixelSizeEvenWhenItsFrameRoundsToNothing) {
    // At 300 dpi a 3 x 2 picture has a 72-dpi frame of 0 x 0; a 30 x 20 one has 7 x 4. Both keep their pixels.
    for (const int side : {3, 30}) {
        World port(side, side * 2 / 3), target(side, side * 2 / 3);
        target.fill(kGreen);
        const Rect bounds = port.bounds();
        PicHandle pic = nullptr;
        {
            CurrentPort current(port);
            const OpenCPicParams params{bounds, Long2Fix(300), Long2Fix(300), -2, 0, 0};
            pic = OpenCPicture(&params);
            ASSERT_NE(pic, nullptr);
            RGBColor red = kRGBRed;
            RGBForeColor(&red);
            PaintRect(&bounds);
            ClosePicture();
        }
        PictInfo info;
        ASSERT_EQ(GetPictInfo(pic, &info, 0, 0, 0, 0), noErr) << side;
        EXPECT_TRUE(EqualRect(&info.sourceRect, &bounds)) << side;
        EXPECT_EQ(info.hRes, Long2Fix(300));
        {
            CurrentPort current(target);
            DrawPicture(pic, &bounds);
            EXPECT_EQ(QDError(), noErr);
        }
        EXPECT_EQ(target.at(0, 0), kRed) << side;
        EXPECT_EQ(target.at(side - 1, side * 2 / 3 - 1), kRed) << side;
        KillPicture(pic);
    }
}

TEST(Pictures, BitmapOfAnotherProgramIsDrawn) {
    // A 4 × 2 one-bit bitmap, unpacked, as older pictures hold them.
    std::vector<UInt8> pict = {0,    0,    0,    0,    0,    0,    0, 2, 0, 4, // size, frame
                               0x00, 0x11, 0x02, 0xFF,                         // version 2
                               0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4,
                               0,    0,    0,    0,    0,    0,    0, 0,             // header, version -1
                               0x00, 0x90, 0x00, 0x02, 0,    0,    0, 0, 0, 2, 0, 4, // BitsRect, row bytes, bounds
                               0,    0,    0,    0,    0,    2,    0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 0, 0, // src, dst, mode
                               0xA0, 0x00, 0x50, 0x00,                                                 // the rows
                               0x00, 0xFF};
    StoreUInt16BE(pict.data(), UInt16(pict.size()));
    PicHandle pic = FromBytes(pict);
    World target(4, 2);
    target.fill(kGreen);
    {
        CurrentPort current(target);
        const Rect r = target.bounds();
        DrawPicture(pic, &r);
        EXPECT_EQ(QDError(), noErr);
    }
    EXPECT_EQ(target.at(0, 0), kBlack);
    EXPECT_EQ(target.at(1, 0), kWhite);
    EXPECT_EQ(target.at(2, 0), kBlack);
    EXPECT_EQ(target.at(1, 1), kBlack);
    EXPECT_EQ(target.at(0, 1), kWhite);
    KillPicture(pic);
}

TEST(Pictures, CutOrDamagedDataIsRefusedWithinItsBounds) {
    World port(30, 20), target(30, 20);
    PicHandle pic = RecordPicture(port, R(0, 0, 30, 20));
    const std::vector<UInt8> whole = Bytes(pic);
    KillPicture(pic);
    CurrentPort current(target);
    const Rect r = target.bounds();
    // Every shorter piece is refused (the sanitizers see any read past the end).
    for (std::size_t n = 0; n < whole.size(); ++n) {
        PicHandle cut = FromBytes(std::vector<UInt8>(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
        DrawPicture(cut, &r);
        EXPECT_EQ(QDError(), paramErr) << n;
        PictInfo info;
        EXPECT_EQ(GetPictInfo(cut, &info, 0, 0, 0, 0), paramErr) << n;
        KillPicture(cut);
    }
    // A pixel image claiming more rows than the data could hold.
    std::vector<UInt8> damaged = whole;
    for (std::size_t i = 0; i + 1 < damaged.size(); ++i)
        if (LoadUInt16BE(&damaged[i]) == 0x009A) {
            StoreUInt16BE(&damaged[i + 2 + 4 + 2 + 4], 0x7000); // bounds.bottom
            break;
        }
    PicHandle bad = FromBytes(damaged);
    DrawPicture(bad, &r);
    EXPECT_EQ(QDError(), paramErr);
    KillPicture(bad);
}

TEST(Pictures, OpenWithoutPortOrTwiceIsRefused) {
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(nullptr, nullptr);
    const Rect frame = R(0, 0, 4, 4);
    EXPECT_EQ(OpenPicture(&frame), nullptr);
    EXPECT_EQ(QDError(), paramErr);
    SetGWorld(saved, device);
    World port(4, 4);
    CurrentPort current(port);
    PicHandle first = OpenPicture(&frame);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenPicture(&frame), nullptr);
    KillPicture(first); // killing an open picture ends its recording
    Rect r = frame;
    port.fill(kWhite);
    PaintRect(&r);
    EXPECT_EQ(port.at(0, 0), kBlack);
}

TEST(Pictures, KillingAPictureOpenOnAnotherPortEndsItsRecording) {
    World a(4, 4), b(4, 4);
    a.fill(kWhite);
    const Rect frame = R(0, 0, 4, 4);
    PicHandle pic;
    {
        CurrentPort onA(a);
        pic = OpenPicture(&frame);
        ASSERT_NE(pic, nullptr);
    }
    {
        CurrentPort onB(b);
        KillPicture(pic);
    }
    CurrentPort onA(a);
    ClosePicture(); // nothing open any more: nothing happens
    Rect r = frame;
    PaintRect(&r);
    EXPECT_EQ(a.at(3, 3), kBlack); // drawing reaches the port again
}

} // namespace
