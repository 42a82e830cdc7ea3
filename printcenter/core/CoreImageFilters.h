// The sharpening of print buffers just before a driver sends them, and the small picture-and-filter wrapper the
// drivers' test pictures are turned with. The filters themselves are the imaging layer's (platform/imaging).
//
// The two sharpening routines work on the print buffer in place, in the layout it came in: a planar page stays
// planar, an interleaved one interleaved, and nothing past width × height × 3 bytes is read or written. A failure
// (no working memory, a header that does not describe a picture) leaves the buffer as it was, and the driver goes
// on printing the page unsharpened.
#pragma once

#include "records/PrintInfo.h"

#include <memory>
#include <vector>

// A rendered picture: 8-bit red, green, blue and alpha, rows packed (32 bits a pixel).
struct NSBitmapImageRep {
    int width = 0;
    int height = 0;
    std::vector<UInt8> pixels;

    int bitsPerPixel() const { return 32; }
    long bytesPerRow() const { return long(width) * 4; }
};

// A picture, shared by the copies made of it; empty when made without one.
class Image {
public:
    Image() = default;
    explicit Image(std::shared_ptr<const NSBitmapImageRep> bitmap) : fBitmap(std::move(bitmap)) {}
    virtual ~Image() = default;

    bool IsEmpty() const { return fBitmap == nullptr; }
    // The rendered form; null for an empty image. The same object on every call.
    const NSBitmapImageRep* BitmapImageRep() const { return fBitmap.get(); }

private:
    std::shared_ptr<const NSBitmapImageRep> fBitmap;
};

// A chain of filters: each runs on what the filter before it (`next`, owned) made of the picture.
class Filter {
public:
    explicit Filter(Filter* next) : fNext(next) {}
    virtual ~Filter() { delete fNext; }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // The chain runs innermost first; an empty image stays empty.
    virtual Image FilterImage(Image image);

protected:
    virtual Image Apply(const Image& image) = 0;

private:
    Filter* fNext;
};

// Scale, then turn by `degrees` (counter-clockwise); the result is the whole turned picture.
class AffineFilter : public Filter {
public:
    AffineFilter(float scale, float degrees, Filter* next = nullptr) : Filter(next), fScale(scale), fDegrees(degrees) {}

protected:
    Image Apply(const Image& image) override;

private:
    float fScale;
    float fDegrees;
};

// c + intensity × (c − blur(c)) per channel, the blur a Gaussian of `radius` pixels.
class UnsharpMaskFilter : public Filter {
public:
    UnsharpMaskFilter(float intensity, float radius, Filter* next = nullptr)
        : Filter(next), fIntensity(intensity), fRadius(radius) {}

protected:
    Image Apply(const Image& image) override;

private:
    float fIntensity;
    float fRadius;
};

class MessageOwner;

// Unsharp mask at the strength of the level (6 Low, 7 Medium, 8 High; any other level: nothing), on the buffer
// in the layout of the header's data type. 0 when done or nothing to do, -1 when the buffer cannot be taken as a
// picture or there is no memory to sharpen it.
int TestCoreImageUnsharpMask(MessageOwner* owner, unsigned char* buffer, tPrintInfoStruct* info, signed char level);
// Unsharp mask of intensity 0.2 and radius 10 on the buffer taken as interleaved RGB whatever the data type.
// 0, also when the buffer cannot be taken as a picture; -1 when there is no memory to sharpen it.
int TestCoreImageAlgorithm2(MessageOwner* owner, unsigned char* buffer, tPrintInfoStruct* info);
