// Small helpers of the tests that draw: a world that frees itself, the current port put back, rectangles written
// left, top, right, bottom, and pixel access by column and row.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace qdtest {

// The 32-bit pixel of an offscreen world at a column and a row counted from its top-left pixel.
inline UInt32& PixelAt(GWorldPtr world, int column, int row) {
    PixMapHandle pm = GetGWorldPixMap(world);
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + std::ptrdiff_t(row) * GetPixRowBytes(pm))[column];
}

class World {
public:
    explicit World(int width, int height, int left = 0, int top = 0) {
        const Rect r{SInt16(top), SInt16(left), SInt16(top + height), SInt16(left + width)};
        EXPECT_EQ(NewGWorld(&world_, 32, &r, nullptr, nullptr, 0), noErr);
    }
    ~World() { DisposeGWorld(world_); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GWorldPtr get() const { return world_; }
    operator GWorldPtr() const { return world_; }
    const BitMap* bits() const { return GetPortBitMapForCopyBits(world_); }
    Rect bounds() const {
        Rect r;
        GetPortBounds(world_, &r);
        return r;
    }
    UInt32* row(int y) const { return &PixelAt(world_, 0, y - bounds().top); }
    UInt32& at(int x, int y) const { return row(y)[x - bounds().left]; }
    void fill(UInt32 value) const {
        const Rect r = bounds();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                at(x, y) = value;
    }

private:
    GWorldPtr world_ = nullptr;
};

// Makes a port current for the scope and puts the previous one back.
class CurrentPort {
public:
    explicit CurrentPort(GWorldPtr port) { SetGWorld(port, nullptr); }

private:
    KeptGWorld kept_;
};

constexpr UInt32 kWhite = ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
constexpr UInt32 kBlack = ARGBPixel(0xFF, 0, 0, 0);
constexpr UInt32 kRed = ARGBPixel(0xFF, 0xFF, 0, 0);
constexpr UInt32 kGreen = ARGBPixel(0xFF, 0, 0xFF, 0);
constexpr UInt32 kBlue = ARGBPixel(0xFF, 0, 0, 0xFF);
constexpr RGBColor kRGBRed = {0xFFFF, 0, 0};
constexpr RGBColor kRGBBlue = {0, 0, 0xFFFF};
constexpr RGBColor kRGBBlack = {0, 0, 0};
constexpr RGBColor kRGBWhite = {0xFFFF, 0xFFFF, 0xFFFF};

inline Rect R(int left, int top, int right, int bottom) {
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

} // namespace qdtest
