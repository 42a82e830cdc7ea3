/*
 * Draws the shared picture through the colour chain, fitted and centred, and turns an offscreen
 * into the bitmap that chain takes. Each drawing builds a new filter from the process-wide colour
 * values, so a changed value shows after a mere redraw. The placing is done by two free functions
 * in a fixed order: ImageTransformToFit adds the scale, then CenteredImageTransform shifts the
 * scaled result.
 */
#include "station/preview/colour/ImageView.h"

#include "platform/imaging/ImageFilter.h"
#include "station/picturefiles/PerImageRecords.h"

#include <algorithm>
#include <memory>

imaging::BitmapImageRef mImage;
CGAffineTransform myCTM = CGAffineTransformIdentity;
// Points at a local filter inside drawImage, so it may be used only while that drawing runs.
ImageFilter* mFilteredImage = nullptr;

namespace {

constexpr CGFloat kFitMargin = 10;
constexpr cocoa::NSColor kGround{0.75, 0.75, 0.75, 1.0};

CGRect AsCGRect(const cocoa::NSRect& rect) {
    return CGRectMake(rect.x, rect.y, rect.width, rect.height);
}

} // namespace

CGAffineTransform ImageTransformToFit(CGAffineTransform transform, int width, int height, const CGRect& bounds) {
    // The box after the transform decides the fit: a 300 × 100 picture turned a quarter measures
    // 100 × 300 here.
    const CGRect size = CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), transform);
    const CGFloat roomWidth = bounds.size.width - 2 * kFitMargin, roomHeight = bounds.size.height - 2 * kFitMargin;
    // A view smaller than its margins, or a picture of no size, shows nothing rather than a mirrored picture.
    CGFloat scale = 0;
    // The smaller ratio wins so that both sides fit: 300 × 100 in bounds of 420 × 320 has room for
    // 400 × 300, giving the smaller of 1.33 and 3.
    if (size.size.width > 0 && size.size.height > 0 && roomWidth > 0 && roomHeight > 0)
        scale = std::min(roomWidth / size.size.width, roomHeight / size.size.height);
    // The scale comes after the transform, so the transform's translation is scaled along with the
    // picture.
    return CGAffineTransformConcat(transform, CGAffineTransformMakeScale(scale, scale));
}

CGAffineTransform CenteredImageTransform(CGAffineTransform fitting, int width, int height, const CGRect& bounds) {
    const CGRect size = CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), fitting);
    // Only the size of the box is used, so the transform must already place its corner at the
    // origin. A picture 400 wide in bounds 420 wide moves by 10.
    fitting.tx += (bounds.size.width - size.size.width) / 2 + bounds.origin.x;
    fitting.ty += (bounds.size.height - size.size.height) / 2 + bounds.origin.y;
    return fitting;
}

imaging::BitmapImageRef BitmapImageFromGWorld(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return nullptr;
    PixMapHandle pixels = GetGWorldPixMap(offscreen);
    Rect area{};
    GetPixBounds(pixels, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    std::shared_ptr<imaging::BitmapImage> image = imaging::CreateBitmapImage(
        width, height, imaging::BitmapImage::Layout::kRGBPremultipliedLast, imaging::CreateDeviceRGBSpace());
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
    // Rows are stepped by each side's own row length, which may be larger than four bytes per
    // pixel.
    const std::size_t rowBytes = std::size_t(GetPixRowBytes(pixels));
    for (int y = 0; y < height; ++y) {
        const UInt8* from = base + std::size_t(y) * rowBytes;
        UInt8* to = image->pixels.data() + std::size_t(y) * image->rowBytes;
        // Memory order alpha, red, green, blue; an offscreen's alpha byte means nothing, so the picture is opaque.
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
            to[0] = from[1];
            to[1] = from[2];
            to[2] = from[3];
            to[3] = 0xFF;
        }
    }
    return image;
}

ImageView::ImageView(cocoa::NSObjectRef object) : fView(std::move(object)) {
    fView.setDrawRect(
        [this](cocoa::NSGraphicsContext& context, const cocoa::NSRect& dirtyRect) { drawRect(&context, dirtyRect); });
}

ImageView::~ImageView() {
    // The draw callback captured this object, and the view underneath can outlive it.
    fView.setDrawRect(nullptr);
}

void ImageView::drawRect(cocoa::NSGraphicsContext* context, const cocoa::NSRect&) {
    if (context == nullptr)
        return;
    // The whole bounds are painted, whatever part is dirty, which also clears the previous
    // picture.
    context->fillRect(fView.bounds(), kGround);
    drawImage(context);
}

CGAffineTransform ImageView::imageTransformToFitView() const {
    const int width = mImage != nullptr ? mImage->width : 0, height = mImage != nullptr ? mImage->height : 0;
    return ImageTransformToFit(myCTM, width, height, AsCGRect(fView.bounds()));
}

void ImageView::drawImage(cocoa::NSGraphicsContext* context) {
    if (context == nullptr || mImage == nullptr)
        return;
    ImageFilter filter(mImage);
    // Set for the time of the filtering and cleared before any return below, as the filter dies
    // with this function.
    mFilteredImage = &filter;
    filter.setSaturation(mySaturation);
    filter.setBrightness(myBrightness);
    filter.setContrast(myContrast);
    filter.setSharpness(float(mySharpness));
    filter.setGamma(float(myGamma));
    filter.setExposure(float(myExposure));
    filter.setHue(float(myHue));
    filter.setAllColor(myRedness, myGreenness, myBlueness);
    const imaging::BitmapImageRef filtered = filter.createCGImage();
    mFilteredImage = nullptr;
    // The drawing below has formats for grey and RGB pixels, so a CMYK result leaves the grey
    // ground.
    if (filtered == nullptr || filtered->layout == imaging::BitmapImage::Layout::kCMYK)
        return;
    const CGAffineTransform placed =
        CenteredImageTransform(imageTransformToFitView(), mImage->width, mImage->height, AsCGRect(fView.bounds()));
    context->concatCTM({placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty});
    context->setImageInterpolation(false);
    const cocoa::NSBitmapPixels pixels{filtered->width, filtered->height, filtered->rowBytes, filtered->pixels.data(),
                                       filtered->layout == imaging::BitmapImage::Layout::kGray
                                           ? cocoa::NSBitmapPixels::Format::kGray
                                           : cocoa::NSBitmapPixels::Format::kRGBPremultipliedLast};
    // The picture is drawn at its own pixel size from the origin; the transform joined to the
    // context does the scaling, turning and centring.
    context->drawImage(pixels, cocoa::NSRect{0, 0, double(filtered->width), double(filtered->height)});
}
