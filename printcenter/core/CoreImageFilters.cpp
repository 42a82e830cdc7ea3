// The sharpening routines and the picture wrapper over the imaging layer's filters.
#include "printcenter/core/CoreImageFilters.h"

#include "platform/imaging/CIFilters.h"
#include "platform/imaging/PixelBuffer.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"

#include <cmath>
#include <new>

namespace {

// The result only points into the bitmap's own bytes, so it is usable while the bitmap lives and
// its pixel vector is not resized, and the vector must already hold width × height × 4 bytes. The
// four channel pointers start one byte apart and step by 4: the green of pixel 2 in the first row
// is at byte 1 + 2 × 4 = 9.
imaging::PixelBuffer RGBABuffer(NSBitmapImageRep& bitmap) {
    imaging::PixelBuffer b;
    UInt8* p = bitmap.pixels.data();
    b.red = p;
    b.green = p + 1;
    b.blue = p + 2;
    b.alpha = p + 3;
    b.width = bitmap.width;
    b.height = bitmap.height;
    b.pixelStep = 4;
    b.rowBytes = bitmap.bytesPerRow();
    return b;
}

struct SharpenLayout {
    imaging::PixelBuffer buffer;
    bool planar = false;
};

// The buffer as the header describes it; an invalid buffer when the header holds no picture.
SharpenLayout WrapPrintBuffer(unsigned char* buffer, const tPrintInfoStruct* info, bool planar) {
    SharpenLayout layout;
    // These checks come first because the width and height are read through the header. Returning
    // the untouched layout is how a refusal is reported; both callers test it with IsValid before
    // they sharpen.
    if (buffer == nullptr || info == nullptr || info->width <= 0 || info->height <= 0)
        return layout;
    layout.planar = planar;
    layout.buffer = planar ? imaging::PlanarRGBBuffer(buffer, info->width, info->height)
                           : imaging::InterleavedRGBBuffer(buffer, info->width, info->height);
    return layout;
}

// Sharpens in place and logs the timings; false when the working memory could not be had.
bool Sharpen(MessageOwner* owner, const SharpenLayout& layout, float intensity, float radius) {
    myTimer timer;
    timer.fOwner = owner;
    // The filter takes the radius before the intensity, the reverse of this function's own
    // parameters. Both are floats, so a swap would compile without a word.
    const bool done = imaging::CIUnsharpMask(layout.buffer, radius, intensity);
    // The time is logged whether or not the filter succeeded.
    timer.showTotalElapsedTime(">>>> total time to perform UNSharp Mask filter");
    return done;
}

} // namespace

// The wrapper

Image Filter::FilterImage(Image image) {
    // The recursion goes to the end of the chain before anything is applied. An unsharp mask whose
    // next is an affine filter therefore sharpens the picture already turned and scaled.
    if (fNext != nullptr)
        image = fNext->FilterImage(image);
    // The Apply methods use the bitmap pointer unchecked, and it is null for an empty image. As a
    // failed Apply returns an empty image, this test also makes the rest of the chain pass the
    // failure on.
    if (image.IsEmpty())
        return image;
    return Apply(image);
}

Image AffineFilter::Apply(const Image& image) {
    const NSBitmapImageRep* source = image.BitmapImageRep();
    // Scale first, then turn, as the transform is built.
    const CGAffineTransform t =
        CGAffineTransformRotate(CGAffineTransformMakeScale(fScale, fScale), double(fDegrees) * M_PI / 180.0);
    const CGRect extent = imaging::CIAffineTransformExtent(source->width, source->height, t);
    try {
        auto result = std::make_shared<NSBitmapImageRep>();
        // The conversion drops any fraction, 100.7 becoming 100. An extent below one pixel becomes
        // 0 and ends as an empty image in the check that follows.
        result->width = int(extent.size.width);
        result->height = int(extent.size.height);
        if (result->width <= 0 || result->height <= 0)
            return Image();
        // Each side is widened before the multiplication, so the product is not formed in int. The
        // zero fill makes every pixel transparent black until the transform writes it.
        result->pixels.assign(std::size_t(result->width) * std::size_t(result->height) * 4, 0);
        // The source bitmap is const and may be shared by other images, while RGBABuffer needs one
        // it can point into for writing. The copy costs a second picture's memory, which is why it
        // is made inside the try.
        NSBitmapImageRep input = *source;
        if (!imaging::CIAffineTransform(RGBABuffer(input), t, RGBABuffer(*result)))
            return Image();
        return Image(std::move(result));
    } catch (const std::bad_alloc&) {
        // Lack of memory is reported like a failed filter, so a caller has only IsEmpty to test.
        return Image();
    }
}

Image UnsharpMaskFilter::Apply(const Image& image) {
    try {
        // The mask overwrites its input, so it runs on a full copy of the bitmap; images sharing
        // the original keep their unsharpened pixels.
        auto result = std::make_shared<NSBitmapImageRep>(*image.BitmapImageRep());
        if (!imaging::CIUnsharpMask(RGBABuffer(*result), fRadius, fIntensity))
            return Image();
        return Image(std::move(result));
    } catch (const std::bad_alloc&) {
        return Image();
    }
}

// The routines

int TestCoreImageUnsharpMask(MessageOwner* owner, unsigned char* buffer, tPrintInfoStruct* info, signed char level) {
    SetErrorMessage(owner, "TestCoreImageUnsharpMask");
    float intensity = 0, radius = 0;
    switch (level) {
    case 6:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> Low");
        intensity = 0.1f;
        radius = 10;
        break;
    case 7:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> Medium");
        intensity = 0.15f;
        radius = 15;
        break;
    case 8:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> High");
        intensity = 0.2f;
        radius = 20;
        break;
    default:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> NONE");
        // This return comes before the buffer and the header are looked at, so with any other
        // level even a null buffer counts as success.
        return 0;
    }
    SetErrorMessage(owner, "Performing TestCoreImageUnsharpMask");
    bool planar = false;
    // A null header is looked up as type 0 instead of being dereferenced. WrapPrintBuffer then
    // refuses it and the call returns -1.
    switch (info != nullptr ? info->dataType : 0) {
    case kDataTypeRGBPlanes:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> NELV_FORMAT_PlanarRGB8");
        planar = true;
        break;
    case kDataTypeCMYPlanes:
        // The unsharp mask works on each plane alone, so cyan, magenta and yellow planes sharpen as red, green
        // and blue ones do.
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> NELV_FORMAT_PlanarCMY8");
        planar = true;
        break;
    case kDataTypeRGBInterleaved:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> NELV_FORMAT_SeqRGB8");
        break;
    default:
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> Using Default of NELV_FORMAT_SeqRGB8");
        break;
    }
    const SharpenLayout layout = WrapPrintBuffer(buffer, info, planar);
    if (!layout.buffer.IsValid()) {
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> UNABLE to allocate NSBitmapImageRep *imageRep...");
        return -1;
    }
    // The samples in one plane. A page of 1800 × 1200 gives 2,160,000, logged as it is for a
    // planar page and as 6,480,000 for an interleaved one, whose single plane holds all three
    // colours.
    const long plane = long(layout.buffer.width) * layout.buffer.height;
    SetErrorMessage(owner, FormatMessage("imageRep->isPlanar = %i\rimageRep->samplesPerPixel = %i\r"
                                         "imageRep->bitsPerPixel = %i\rimageRep->bytesPerRow = %i\r"
                                         "imageRep->bytesPerPlane = %i\rimageRep->numberOfPlanes = %i",
                                         int(planar), 3, planar ? 8 : 24, int(layout.buffer.rowBytes),
                                         int(planar ? plane : plane * 3), planar ? 3 : 1));
    if (!Sharpen(owner, layout, intensity, radius)) {
        SetErrorMessage(owner, "TestCoreImageUnsharpMask -> Unable to allocate new myImage...");
        return -1;
    }
    // The result is written where the picture was read, in its own layout, so the buffer's size is the result's.
    SetErrorMessage(owner, "Both Buffer are same size!!!!");
    return 0;
}

int TestCoreImageAlgorithm2(MessageOwner* owner, unsigned char* buffer, tPrintInfoStruct* info) {
    SetErrorMessage(owner, "TestCoreImageAlgorithm2 => DEBUG TEST Sharpen Tools");
    const SharpenLayout layout = WrapPrintBuffer(buffer, info, false);
    // Unlike TestCoreImageUnsharpMask, a buffer that is no picture is not an error here.
    if (!layout.buffer.IsValid())
        return 0;
    // The intensity of level 8 with the radius of level 6.
    if (!Sharpen(owner, layout, 0.2f, 10))
        return -1;
    SetErrorMessage(owner, "Both Buffer are same size!!!!");
    return 0;
}
