// Pixel buffers: packed buffers without row padding, the alpha kept on reading, the camera buffer's high
// bytes, and the refusals and reports of missing or too small buffers.
#include "foundation/PixelBuffers.h"

#include "foundation/Messages.h"
#include "foundation/tests/OffscreenTestSupport.h"
#include "platform/carbon/MacMemory.h"

#include <vector>

namespace {

class PixelBuffers : public OffscreenTest {
protected:
    // Every pixel its own value, in the pattern the expected bytes of these tests are written for.
    static void Paint(GWorldPtr w) {
        const Rect r = myGetPortRect(w);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                At(w, x, y) = ARGBPixel(UInt8(0xA0 + x), UInt8(10 * x + y), UInt8(100 + y), UInt8(x * y));
    }
};

TEST_F(PixelBuffers, ThreeChannelBufferHasNoRowPadding) {
    GWorldPtr w = Make(3, 2); // rows of 4 pixels in the offscreen
    Paint(w);
    std::vector<UInt8> buffer(18, 0xEE);
    ASSERT_TRUE(convertGWorldToDKC(w, buffer.data(), buffer.size()));
    EXPECT_EQ(buffer[3], 10); // red of the second pixel of the top row
    EXPECT_EQ(buffer[9], 1);  // red of the first pixel of the second row
    EXPECT_EQ(buffer[17], 2); // blue of the last pixel: 2 × 1

    Handle h = NewHandle(18);
    ASSERT_TRUE(convertGWorldToDotSeqHandle(w, h));
    EXPECT_EQ(std::vector<UInt8>(*h, *h + 18), buffer);
    EXPECT_EQ(HGetState(h) & (1 << kHandleLockedBit), 0); // the handle's state is put back
    DisposeHandle(h);
}

TEST_F(PixelBuffers, FourChannelRoundTripKeepsEveryByte) {
    GWorldPtr w = Make(5, 3);
    Paint(w);
    Handle h = NewHandle(5 * 3 * 4);
    ASSERT_TRUE(convertGWorldToDotSeqHandle4Channels(w, h));
    const auto* pixels = reinterpret_cast<const UInt32*>(*h);
    EXPECT_EQ(pixels[5], At(w, 0, 1));
    GWorldPtr back = Make(5, 3);
    ASSERT_TRUE(convertDotSeqBuffer4ChannelsToGworld(pixels, 5 * 3 * 4, back));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(back, x, y), At(w, x, y));
    DisposeHandle(h);
}

TEST_F(PixelBuffers, ReadingThreeChannelsKeepsTheAlpha) {
    GWorldPtr w = Make(2, 1);
    At(w, 0, 0) = ARGBPixel(0, 1, 2, 3);
    At(w, 1, 0) = ARGBPixel(0x77, 1, 2, 3);
    const UInt8 rgb[6] = {10, 20, 30, 40, 50, 60};
    for (auto read : {convertDKCtoGworld2, convertDKCtoGworld3, convertDKCtoGworld4Sepia}) {
        ASSERT_TRUE(read(rgb, sizeof rgb, w));
        EXPECT_EQ(At(w, 0, 0), ARGBPixel(0, 10, 20, 30));
        EXPECT_EQ(At(w, 1, 0), ARGBPixel(0x77, 40, 50, 60));
    }
}

TEST_F(PixelBuffers, MissingBuffersAndOffscreensAreReported) {
    GWorldPtr w = Make(2, 2);
    UInt8 buffer[12] = {};
    Handle h = NewHandle(16);
    EXPECT_FALSE(convertGWorldToDotSeqHandle4Channels(nullptr, h));
    EXPECT_FALSE(convertGWorldToDotSeqHandle(w, nullptr));
    EXPECT_EQ(shownItems(kPixelBufferErrorStrings), (std::vector<SInt16>{1, 1}));
    alerts->clear();
    EXPECT_FALSE(convertGWorldToDKC(w, nullptr, 12));
    EXPECT_FALSE(convertDKCtoGworld2(nullptr, 12, w));
    EXPECT_FALSE(convertDotSeqBuffer4ChannelsToGworld(nullptr, 16, w));
    EXPECT_FALSE(convertGWorldToDKC(nullptr, buffer, 12));
    EXPECT_FALSE(convertDKCtoGworld4Sepia(buffer, 12, nullptr));
    EXPECT_EQ(shownItems(kOffscreenErrorStrings), (std::vector<SInt16>{1, 1, 1, 2, 2}));
    alerts->clear();
    AllowPurgePixels(GetGWorldPixMap(w));
    ASSERT_TRUE(qdtesting::PurgeGWorldPixels(w));
    EXPECT_FALSE(convertGWorldToDKC(w, buffer, 12));
    EXPECT_FALSE(convertGWorldToDotSeqHandle4Channels(w, h)); // shows the lock failure, nothing of its own
    EXPECT_EQ(shownItems(kOffscreenErrorStrings), (std::vector<SInt16>{3, 3}));
    DisposeHandle(h);
}

TEST_F(PixelBuffers, BufferSmallerThanTheImageIsACallerMistake) {
    GWorldPtr w = Make(3, 2);
    std::vector<UInt8> small(17, 0xEE);
    EXPECT_DEBUG_DEATH(
        {
            EXPECT_FALSE(convertGWorldToDKC(w, small.data(), small.size()));
            EXPECT_EQ(small, std::vector<UInt8>(17, 0xEE));
        },
        "smaller than the image");
    Handle h = NewHandle(23);
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(convertGWorldToDotSeqHandle4Channels(w, h)), "smaller than the image");
    DisposeHandle(h);
}

TEST_F(PixelBuffers, CameraBufferKeepsTheHighBytes) {
    // 2 × 1 pixels of 16-bit samples: 0x1234 0x5678 0x9ABC, 0xDEF0 0x0102 0xFFEE.
    std::vector<UInt8> camera = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0xFF, 0xEE};
    GWorldPtr w = nullptr;
    ASSERT_EQ(myConvert16bitBufferToGWorld(w, camera.data(), camera.size(), 2, 1), 0);
    made.push_back(w);
    EXPECT_EQ(PixelRed(At(w, 0, 0)), 0x12);
    EXPECT_EQ(PixelGreen(At(w, 0, 0)), 0x56);
    EXPECT_EQ(PixelBlue(At(w, 0, 0)), 0x9A);
    EXPECT_EQ(At(w, 1, 0) & kPixelRGBMask, ARGBPixel(0, 0xDE, 0x01, 0xFF));
    EXPECT_EQ(PixelAlpha(At(w, 1, 0)), 0); // the alpha of a fresh offscreen
    // The front of the caller's buffer now holds the reduced samples.
    EXPECT_EQ(std::vector<UInt8>(camera.begin(), camera.begin() + 6),
              (std::vector<UInt8>{0x12, 0x56, 0x9A, 0xDE, 0x01, 0xFF}));
    const Rect r = myGetPortRect(w);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 1);
}

TEST_F(PixelBuffers, CameraBufferRefusals) {
    std::vector<UInt8> camera(12, 0x42);
    GWorldPtr w = nullptr;
    EXPECT_EQ(myConvert16bitBufferToGWorld(w, camera.data(), camera.size(), 2, 0), -1);
    EXPECT_EQ(myConvert16bitBufferToGWorld(w, camera.data(), camera.size(), -1, 1), -1);
    EXPECT_EQ(myConvert16bitBufferToGWorld(w, nullptr, 12, 2, 1), -1);
    EXPECT_EQ(camera, std::vector<UInt8>(12, 0x42));
    qdtesting::FailNewGWorldAfter(0);
    EXPECT_EQ(myConvert16bitBufferToGWorld(w, camera.data(), camera.size(), 2, 1), -1);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(alerts->count(), 0u); // nothing shown
}

} // namespace
