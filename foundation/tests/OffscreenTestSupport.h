// What the tests of offscreen images, masks and pixel buffers share: offscreens made for one test and freed after
// it, with a check that the test freed every other offscreen it made; pixel access; and a picture whose every pixel,
// alpha included, has its own value.
#pragma once

#include "foundation/OffscreenImages.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/quickdraw/QDTesting.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include <vector>

using qdtest::R;

class OffscreenTest : public FoundationTest {
protected:
    ~OffscreenTest() override {
        for (GWorldPtr w : made)
            myDisposeGWorld(w, false);
        EXPECT_EQ(qdtesting::LiveGWorldCount(), liveAtStart);
    }

    // An offscreen of that size at the origin, freed after the test.
    GWorldPtr Make(int width, int height) {
        const Rect r = R(0, 0, width, height);
        GWorldPtr w = myNewGWorld(&r);
        EXPECT_NE(w, nullptr);
        made.push_back(w);
        return w;
    }
    // Frees an offscreen made by the code under test after the test.
    GWorldPtr Keep(GWorldPtr w) {
        made.push_back(w);
        return w;
    }

    static UInt32& At(GWorldPtr w, int x, int y) { return qdtest::PixelAt(w, x, y); }
    static UInt32 NumberAt(int x, int y) { return ARGBPixel(UInt8(7 * x + y), UInt8(x), UInt8(y), UInt8(x ^ y)); }
    static void Number(GWorldPtr w) {
        const Rect r = myGetPortRect(w);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                At(w, x, y) = NumberAt(x, y);
    }

    int liveAtStart = qdtesting::LiveGWorldCount();
    std::vector<GWorldPtr> made;
};
