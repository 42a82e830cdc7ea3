// Colour spaces, data providers and images: reference-counted records; an image keeps the cairo surfaces made
// from it until it is released.
#include "platform/quartz/QuartzInternal.h"

// Hands out records that start with one reference owned by the caller; retain and release count
// from there, accept null, and the last release frees the record. Creating an image checks the
// pixel layout against the provider's size and takes its own reference to the provider, so the
// caller may release the provider straight afterwards. The pixels are not copied, so they must
// stay in place for as long as the image uses them.
CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
    return new CGColorSpace;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) {
    if (space != nullptr)
        ++space->references;
    return space;
}

void CGColorSpaceRelease(CGColorSpaceRef space) {
    if (space != nullptr && --space->references == 0)
        delete space;
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
    // Null data passes only with a size of 0, and such a provider is too short for any image.
    if (data == nullptr && size != 0)
        return nullptr;
    auto* provider = new CGDataProvider;
    provider->info = info;
    provider->data = data;
    provider->size = size;
    provider->release = releaseData;
    return provider;
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider) {
    if (provider != nullptr)
        ++provider->references;
    return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) {
    if (provider == nullptr || --provider->references != 0)
        return;
    // The callback is given fields of the record, so it must run before the delete.
    if (provider->release != nullptr)
        provider->release(provider->info, provider->data, provider->size);
    delete provider;
}

CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                         std::size_t bytesPerRow, CGColorSpaceRef, CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                         const CGFloat*, bool shouldInterpolate, CGColorRenderingIntent) {
    const CGBitmapInfo alpha = bitmapInfo & kCGBitmapAlphaInfoMask;
    const CGBitmapInfo order = bitmapInfo & kCGBitmapByteOrderMask;
    // The limit on width keeps width * pixelBytes from overflowing, and both sides fit the int
    // casts in MakeImageSurface.
    if (provider == nullptr || width == 0 || height == 0 || width > 32767 || height > 32767 || bitsPerComponent != 8)
        return nullptr;
    // LayoutOf takes an unknown alpha value for alpha first, so values above 6 are refused here.
    if (alpha > kCGImageAlphaNoneSkipFirst || (order != kCGBitmapByteOrderDefault && order != kCGBitmapByteOrder32Big))
        return nullptr;
    const std::size_t pixelBytes = alpha == kCGImageAlphaNone ? 3 : 4;
    // This also keeps bytesPerRow above zero for the division below. The last row needs only its
    // pixels: 10 × 3 pixels of 4 bytes, 40 bytes apart, fit 120 bytes (120 − 80 = 40), while a
    // fourth row would find 120 − 120 = 0 left.
    if (bitsPerPixel != pixelBytes * 8 || bytesPerRow < width * pixelBytes)
        return nullptr;
    // Every row read must lie inside the provider's bytes.
    if (provider->size / bytesPerRow < height - 1 || provider->size - (height - 1) * bytesPerRow < width * pixelBytes)
        return nullptr;
    auto* image = new CGImage;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    image->bytesPerRow = bytesPerRow;
    image->alphaInfo = alpha;
    image->shouldInterpolate = shouldInterpolate;
    image->provider = CGDataProviderRetain(provider);
    return image;
}

CGImageRef CGImageRetain(CGImageRef image) {
    if (image != nullptr)
        ++image->references;
    return image;
}

void CGImageRelease(CGImageRef image) {
    if (image == nullptr || --image->references != 0)
        return;
    for (auto& [factor, surface] : image->surfaces)
        cairo_surface_destroy(surface);
    CGDataProviderRelease(image->provider);
    delete image;
}

std::size_t CGImageGetWidth(CGImageRef image) {
    return image != nullptr ? image->width : 0;
}

std::size_t CGImageGetHeight(CGImageRef image) {
    return image != nullptr ? image->height : 0;
}
