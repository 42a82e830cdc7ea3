// Masks and alpha channels: plain loops over the rows of locked offscreens, each addressed with its own
// stride, every offscreen's pixel state put back from its own saved state when the loop ends.
#include "foundation/Masks.h"

#include "foundation/Messages.h"

#include <algorithm>
#include <cstddef>

namespace {

bool SameSize(const LockedGWorldInfo& a, const LockedGWorldInfo& b) {
    return a.ok && b.ok && a.info.width == b.info.width && a.info.height == b.info.height;
}

// 0.3 × red + 0.59 × green + 0.11 × blue in single precision, summed in that order, held within 0 to 255 and
// truncated. Written with plain comparisons so that it vectorises.
inline UInt32 Luminance(UInt32 pixel) {
    Float32 l =
        0.3f * Float32(PixelRed(pixel)) + 0.59f * Float32(PixelGreen(pixel)) + 0.11f * Float32(PixelBlue(pixel));
    l = l < 0.0f ? 0.0f : l;
    l = l > 255.0f ? 255.0f : l;
    return UInt32(SInt32(l));
}

// Each pixel's alpha ORed with the luminance of the mask pixel, in blocks of 16 pixels so that the compiler
// vectorises the arithmetic, then the rest one by one. The image and the mask are different offscreens or the
// same one; the luminance of a pixel does not depend on its own alpha, so either way the result is the same.
void OrLuminanceIntoAlpha(UInt32* to, const UInt32* from, int width) {
    constexpr int kBlock = 16;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        UInt32 l[kBlock];
        for (int k = 0; k < kBlock; ++k)
            l[k] = Luminance(from[x + k]);
        for (int k = 0; k < kBlock; ++k)
            to[x + k] |= ARGBPixel(UInt8(l[k]), 0, 0, 0);
    }
    for (; x < width; ++x)
        to[x] |= ARGBPixel(UInt8(Luminance(from[x])), 0, 0, 0);
}

template <class Fn> Boolean ForEachRow(GWorldPtr offscreen, Fn&& fn) {
    LockedGWorldInfo image(offscreen);
    if (!image.ok)
        return false;
    for (int y = 0; y < image.info.height; ++y)
        fn(GWorldInfoRow(image.info, y), image.info.width);
    return true;
}

// The same over the rows of two offscreens of one size, the first locked first; false when either cannot be locked
// or their sizes differ.
template <class Fn> Boolean ForEachRowPair(GWorldPtr first, GWorldPtr second, Fn&& fn) {
    LockedGWorldInfo a(first);
    if (!a.ok)
        return false;
    LockedGWorldInfo b(second);
    if (!SameSize(a, b))
        return false;
    for (int y = 0; y < a.info.height; ++y)
        fn(GWorldInfoRow(a.info, y), GWorldInfoRow(b.info, y), a.info.width);
    return true;
}

} // namespace

UInt32 get4ByteRGBValue(const theGworldInfoStruct* info, SInt16 column, SInt16 row) {
    if (info == nullptr || info->baseAddr == nullptr)
        return 0;
    if (column < 0 || row < 0 || column >= info->width || row >= info->height)
        return 0;
    return GWorldInfoRow(*info, row)[column];
}

Boolean myClearOffscreen(GWorldPtr offscreen) {
    return ForEachRow(offscreen, [](UInt32* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] &= ~kPixelAlphaMask;
    });
}

Boolean myFillOffscreen(GWorldPtr offscreen) {
    return ForEachRow(offscreen, [](UInt32* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] |= kPixelAlphaMask;
    });
}

Boolean myInvertOffscreenAlpha(GWorldPtr offscreen) {
    return ForEachRow(offscreen, [](UInt32* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] ^= kPixelAlphaMask;
    });
}

Boolean myCreateMaskBits(GWorldPtr source, GWorldPtr mask) {
    return ForEachRowPair(source, mask, [](const UInt32* from, UInt32* to, int width) {
        for (int x = 0; x < width; ++x) {
            const UInt8 a = PixelAlpha(from[x]);
            to[x] = ARGBPixel(0, a, a, a);
        }
    });
}

GWorldPtr myCreateMaskGWorld(GWorldPtr source) {
    if (source == nullptr)
        return nullptr;
    protectTheGworld(source);
    const Rect r = myGetPortRect(source);
    GWorldPtr mask = myNewGWorld(&r, 32);
    if (mask == nullptr)
        return nullptr;
    protectTheGworld(mask);
    myCreateMaskBits(source, mask);
    return mask;
}

Boolean myCopyOverlayWithMask(SInt16 useMask, GWorldPtr overlay, GWorldPtr destination, const Rect* sourceRect,
                              const Rect* destinationRect) {
    if (overlay == nullptr || destination == nullptr)
        return true;
    KeptGWorld kept;
    Boolean done;
    if (useMask != 0) {
        GWorldPtr mask = myCreateMaskGWorld(overlay);
        done = mask != nullptr &&
               myCopyDeepMask(overlay, mask, destination, sourceRect, sourceRect, destinationRect, srcCopy, nullptr);
        myDisposeGWorld(mask, false);
    } else {
        done = myCopyBits(overlay, destination, sourceRect, destinationRect, transparent, nullptr);
    }
    return done;
}

Boolean myCopyMaskGworldToAlphaChannel(GWorldPtr image, GWorldPtr mask) {
    return ForEachRowPair(image, mask,
                          [](UInt32* to, const UInt32* from, int width) { OrLuminanceIntoAlpha(to, from, width); });
}

Boolean myCopyGWorldToGWorldPixelByPixel(GWorldPtr source, GWorldPtr destination) {
    return ForEachRowPair(source, destination,
                          [](const UInt32* from, UInt32* to, int width) { std::copy_n(from, width, to); });
}

namespace {

// The key colour as drawing stores it, learnt on a scratch pixel of its own so that no pixel of the caller's
// picture is touched.
bool StoredPixelOf(const RGBColor& color, UInt32& value) {
    GWorldPtr scratch = nullptr;
    const Rect one{0, 0, 1, 1};
    if (NewGWorld(&scratch, 32, &one, nullptr, nullptr, 0) != noErr)
        return false;
    {
        KeptGWorld kept;
        SetGWorld(scratch, nullptr);
        SetCPixel(0, 0, &color);
    }
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = scratch;
    const bool ok = getMyGworldInfo(&info);
    if (ok) {
        value = get4ByteRGBValue(&info, 0, 0);
        mySetPixelsState(info.pixMap, info.savedState);
    }
    DisposeGWorld(scratch);
    return ok;
}

} // namespace

Boolean myCopyGWorldToGWorldPixelByPixel2(GWorldPtr source, GWorldPtr destination, const Rect* rect,
                                          const RGBColor* keyColor) {
    if (rect == nullptr || keyColor == nullptr)
        return false;
    LockedGWorldInfo s(source);
    if (!s.ok)
        return false;
    LockedGWorldInfo d(destination);
    if (!d.ok)
        return false;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const bool fits = width == s.info.width && height == s.info.height && rect->left >= 0 && rect->top >= 0 &&
                      rect->right <= d.info.width && rect->bottom <= d.info.height;
    if (!fits)
        return false;
    UInt32 key;
    if (!StoredPixelOf(*keyColor, key))
        return false;
    for (int y = rect->top; y < rect->bottom; ++y) {
        const UInt32* from = GWorldInfoRow(s.info, y - rect->top);
        UInt32* to = GWorldInfoRow(d.info, y) + rect->left;
        for (int i = 0; i < width; ++i)
            if (from[i] == key)
                to[i] = from[i];
    }
    return true;
}

GWorldPtr myDuplicateGWorldWithMask(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return nullptr;
    const Rect r = myGetPortRect(offscreen);
    GWorldPtr copy = myNewGWorld(&r);
    if (copy == nullptr)
        return nullptr;
    protectTheGworld(copy);
    myCopyGWorldToGWorldPixelByPixel(offscreen, copy);
    return copy;
}
