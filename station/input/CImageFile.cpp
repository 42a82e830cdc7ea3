// Picture files read through the imaging layer into offscreens, with their descriptions.
#include "station/input/CImageFile.h"

#include "foundation/ColorProfiles.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/imaging/PixelBuffer.h"
#include "station/input/InputHandlerReaders.h"
#include "station/picturefiles/PerImageRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// An empty result covers both a null reference and one that FSRefMakePath cannot turn into a path
// within the 4096 bytes; Read treats either as a file that cannot be read.
std::optional<std::filesystem::path> RefPath(FSRef* file) {
    if (file == nullptr)
        return std::nullopt;
    UInt8 path[4096];
    if (FSRefMakePath(file, path, sizeof path) != noErr)
        return std::nullopt;
    return std::filesystem::path(reinterpret_cast<const char*>(path));
}

// The side reduced so that the longer one is at most `limit`, never below one pixel.
int Reduced(int side, int longer, int limit) {
    if (longer <= limit)
        return side;
    // Adding half of `longer` rounds to the nearest pixel, and the 64-bit product cannot overflow.
    // For 4000 × 3000 and a limit of 160, the short side gives (480000 + 2000) / 4000 = 120. A
    // 10000 × 20 strip would give 0 for its short side, which is raised to 1.
    return std::max(1, int((std::int64_t(side) * limit + longer / 2) / longer));
}

// Matches the picture from the RGB profile it carries into the station's working space, when the colour settings
// apply embedded profiles ('apem'; the colour matching reads the switch). A profile of another space (a CMYK
// picture's, which the reader used already) is left alone.
void ApplyOwnProfile(GWorldPtr world, const std::vector<UInt8>& profile) {
    // An ICC header is 128 bytes long and names its colour space at offset 16. The length is
    // tested first so that the comparison stays inside the data.
    if (profile.size() < 128 || std::memcmp(profile.data() + 16, "RGB ", 4) != 0)
        return;
    Handle bytes = nullptr;
    // PtrToHand makes a copy, which belongs to this function and is disposed of after the
    // matching. If the copy fails, the picture keeps the values it was drawn with.
    if (PtrToHand(profile.data(), &bytes, long(profile.size())) != noErr || bytes == nullptr)
        return;
    applyProfile(world, bytes);
    DisposeHandle(bytes);
}

} // namespace

CImageFile::CImageFile(FSRef* file) {
    Read(file, Size::whole);
}
CImageFile::CImageFile(FSRef* file, short, short) {
    Read(file, Size::half);
}
CImageFile::CImageFile(short, FSRef* file) {
    Read(file, Size::thumbnail);
}
CImageFile::CImageFile(FSRef* file, bool) {
    Read(file, Size::none);
}
CImageFile::CImageFile(FSRef* file, FitIn box) {
    Read(file, Size::fit, box.width, box.height);
}

CImageFile::~CImageFile() {
    // Only a picture that TakeImage has not handed over is still here to be freed.
    if (fImage != nullptr)
        DisposeGWorld(fImage);
}

// Fills fProperties first and fImage last. A failure in between leaves the description usable
// without a picture, so callers test HasImage and the description separately.
void CImageFile::Read(FSRef* file, Size size, int maxWidth, int maxHeight) {
    const std::optional<std::filesystem::path> path = RefPath(file);
    if (!path) {
        std::fprintf(stderr, "CImageFile(FSRef *fileFSRef) CFURLCreateFromFSRef returned NIL???\n");
        return;
    }
    // The description stays local until it proves readable with positive sides. On failure
    // fProperties remains null, which the getters answer with -1 or 0, and the scaling below can
    // divide by the sides.
    auto info = std::make_unique<imaging::ImageFileInfo>();
    if (imaging::ReadImageFileInfo(*path, info.get()) != noErr || info->width <= 0 || info->height <= 0) {
        std::fprintf(stderr, "CImageFile(FSRef *fileFSRef) CGImageSourceCreateWithURL returned NIL???\n");
        return;
    }
    fProperties = std::move(info);
    if (size == Size::none)
        return;

    const int w = fProperties->width;
    const int h = fProperties->height;
    int width = w;
    int height = h;
    switch (size) {
    case Size::half:
        width = std::max(1, w / 2);
        height = std::max(1, h / 2);
        break;
    case Size::thumbnail:
        width = Reduced(w, std::max(w, h), kImageFileThumbnailSide);
        height = Reduced(h, std::max(w, h), kImageFileThumbnailSide);
        break;
    case Size::fit:
        // A picture already inside the box, or a box without a positive width and height, keeps
        // the full size.
        if (maxWidth > 0 && maxHeight > 0 && (w > maxWidth || h > maxHeight)) {
            // The side that limits decides the scale; the other follows it.
            if (std::int64_t(w) * maxHeight >= std::int64_t(h) * maxWidth) {
                // The test above compares w / maxWidth with h / maxHeight by cross-multiplying,
                // which avoids fractions. For 4000 × 3000 in a box of 800 × 800 it finds 3200000
                // >= 2400000, so the width becomes 800 and the height (2400000 + 2000) / 4000 =
                // 600.
                width = maxWidth;
                height = std::max(1, int((std::int64_t(h) * maxWidth + w / 2) / w));
            } else {
                height = maxHeight;
                width = std::max(1, int((std::int64_t(w) * maxHeight + h / 2) / h));
            }
        }
        break;
    default:
        break;
    }
    // A Rect is written top, left, bottom, right, so the height comes before the width.
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr world = myNewGWorld(&bounds);
    if (world == nullptr) {
        std::fprintf(stderr, "Memory not allocated!\n");
        return;
    }
    OSErr err = noErr;
    // The file's own thumbnail is drawn into an offscreen whose size was worked out from the full
    // picture. If there is none, or it fails to draw, the picture itself is drawn into the same
    // offscreen, and that second result replaces err.
    const std::vector<UInt8>& own = fProperties->exifThumbnail;
    if (size == Size::thumbnail && !own.empty())
        err = imaging::DrawImageData(own.data(), own.size(), world);
    if (size != Size::thumbnail || own.empty() || err != noErr)
        err = imaging::DrawImageFile(*path, world);
    if (err != noErr) {
        std::fprintf(stderr, "CImageFile(FSRef *fileFSRef) CGImageSourceCreateImageAtIndex returned NIL???\n");
        // The offscreen is not yet in fImage, so the destructor would not free it.
        DisposeGWorld(world);
        return;
    }
    ApplyOwnProfile(world, fProperties->iccProfile);
    // The turn of a picture told by its orientation is the image object's rotation; the mirror that some
    // orientations ask for first is made here, so that every reader's picture (whole, reduced or thumbnail) is the
    // same before it is turned.
    if (InputHandlerSettings().rotateByMetadata && UprightTurnForOrientation(GetOrientation()).mirrored)
        doMirrorTheImageInGWorld(world);
    // From here the object owns the offscreen, with profile and mirroring already applied.
    fImage = world;
}

// Clearing the field keeps the destructor from freeing the caller's picture. A second call returns
// null, and GetImageRect is empty from then on.
GWorldPtr CImageFile::TakeImage() {
    GWorldPtr image = fImage;
    fImage = nullptr;
    return image;
}

Rect CImageFile::GetImageRect() const {
    if (fImage == nullptr)
        return Rect{0, 0, 0, 0};
    Rect bounds;
    GetPortBounds(fImage, &bounds);
    // The bounds are moved to start at 0, 0, which lets callers read right and bottom as the width
    // and height.
    return Rect{0, 0, SInt16(bounds.bottom - bounds.top), SInt16(bounds.right - bounds.left)};
}

SInt16 CImageFile::GetOrientation() const {
    if (!fProperties)
        return -1;
    // A file that was read but carries no orientation tag also answers -1, so -1 does not prove
    // that the description is missing.
    if (!fProperties->orientationTagged)
        return -1;
    // The imaging layer keeps 1 for a value out of range.
    const int orientation = fProperties->orientation;
    return orientation < 1 || orientation > 8 ? 1 : SInt16(orientation);
}

float CImageFile::GetDpiWidth() const {
    if (!fProperties)
        return 0;
    return fProperties->hRes == 0 ? 72.0f : float(fProperties->hRes);
}

CGAffineTransform CImageFile::GetImageTransform() const {
    // The size is that of the picture held, so the offsets fit a reduced picture too; without a
    // picture they are zero.
    const Rect rect = GetImageRect();
    return ImageTransformForOrientation(GetOrientation(), rect.right, rect.bottom);
}

tUprightTurn UprightTurnForOrientation(long orientation) {
    // For 5, the stored first column belongs at the top. Mirroring puts it at the right, and 270
    // degrees clockwise then brings the right edge to the top.
    switch (orientation) {
    case 2:
        return {0, true};
    case 3:
        return {180, false};
    case 4:
        return {180, true};
    case 5:
        return {270, true};
    case 6:
        return {90, false};
    case 7:
        return {90, true};
    case 8:
        return {270, false};
    default:
        return {0, false};
    }
}

CGAffineTransform ImageTransformForOrientation(SInt16 orientation, CGFloat w, CGFloat h) {
    // A point goes to x' = a·x + c·y + tx and y' = b·x + d·y + ty, with y running upwards. The
    // offsets bring the result back to start at 0, 0. For 6 with 400 × 300, (400, 0) goes to (0,
    // 0) and (0, 300) to (300, 400), so the result is 300 wide and 400 high.
    switch (orientation) {
    case 2:
        return {-1, 0, 0, 1, w, 0};
    case 3:
        return {-1, 0, 0, -1, w, h};
    case 4:
        return {1, 0, 0, -1, 0, h};
    case 5:
        return {0, -1, -1, 0, h, w};
    case 6:
        return {0, -1, 1, 0, 0, w};
    case 7:
        return {0, 1, 1, 0, 0, 0};
    case 8:
        return {0, 1, -1, 0, h, 0};
    default:
        return {1, 0, 0, 1, 0, 0};
    }
}

bool ColorAdjustmentIsNeutral() {
    return mySaturation == mySaturationDefault && myBrightness == myBrightnessDefault &&
           myContrast == myContrastDefault && myRedness == myRednessDefault && myGreenness == myGreennessDefault &&
           myBlueness == myBluenessDefault && mySharpness == mySharpnessDefault && myGamma == myGammaDefault &&
           myExposure == myExposureDefault && myHue == myHueDefault;
}

bool ApplyColorAdjustment(GWorldPtr world) {
    // The pixels go through a premultiplied RGBA copy and come back straight. The offscreen is
    // written only after the filter's result has been checked, which is why a false return leaves
    // it unchanged.
    const imaging::PixelBuffer pixels = imaging::OffscreenBuffer(world);
    if (!pixels.IsValid())
        return false;
    using Layout = imaging::BitmapImage::Layout;
    std::shared_ptr<imaging::BitmapImage> source = imaging::CreateBitmapImage(
        pixels.width, pixels.height, Layout::kRGBPremultipliedLast, imaging::CreateDeviceRGBSpace());
    for (int y = 0; y < pixels.height; ++y) {
        UInt8* out = source->pixels.data() + std::size_t(y) * source->rowBytes;
        for (int x = 0; x < pixels.width; ++x, out += 4) {
            // One offset serves all the channels, since each has its own base pointer. Without an
            // alpha channel the pixel counts as opaque.
            const std::ptrdiff_t at = y * pixels.rowBytes + x * pixels.pixelStep;
            const unsigned alpha = pixels.alpha != nullptr ? pixels.alpha[at] : 255u;
            out[0] = UInt8(pixels.red[at] * alpha / 255);
            out[1] = UInt8(pixels.green[at] * alpha / 255);
            out[2] = UInt8(pixels.blue[at] * alpha / 255);
            out[3] = UInt8(alpha);
        }
    }
    // The order of the setters is the station's: the matrix takes the three gains at once.
    ImageFilter filter(source);
    filter.setSaturation(mySaturation);
    filter.setBrightness(myBrightness);
    filter.setContrast(myContrast);
    filter.setAllColor(myRedness, myGreenness, myBlueness);
    filter.setSharpness(float(mySharpness));
    filter.setGamma(float(myGamma));
    filter.setExposure(float(myExposure));
    filter.setHue(float(myHue));
    const imaging::BitmapImageRef adjusted = filter.createCGImage();
    // The loop below walks the result by the offscreen's size at four bytes a pixel, so layout,
    // width and height must match before the first write.
    if (adjusted == nullptr || adjusted->layout != Layout::kRGBPremultipliedLast || adjusted->width != pixels.width ||
        adjusted->height != pixels.height)
        return false;
    for (int y = 0; y < pixels.height; ++y) {
        const UInt8* in = adjusted->pixels.data() + std::size_t(y) * adjusted->rowBytes;
        for (int x = 0; x < pixels.width; ++x, in += 4) {
            const std::ptrdiff_t at = y * pixels.rowBytes + x * pixels.pixelStep;
            const unsigned alpha = in[3];
            // Undoes the premultiplication with rounding. A value of 200 at alpha 128 went in as
            // 100 and, if the filter leaves it so, returns as (25500 + 64) / 128 = 199. Alpha 0
            // would divide by zero and gives black; the cap holds a colour that exceeds its alpha.
            const auto straight = [alpha](UInt8 v) {
                return alpha == 0 ? UInt8(0) : UInt8(std::min(255u, (v * 255u + alpha / 2) / alpha));
            };
            pixels.red[at] = straight(in[0]);
            pixels.green[at] = straight(in[1]);
            pixels.blue[at] = straight(in[2]);
            if (pixels.alpha != nullptr)
                pixels.alpha[at] = UInt8(alpha);
        }
    }
    return true;
}

void CImageFile::ApplyColorCorrection() {
    // Neutral settings skip the round trip through the filter, which can shift translucent pixels
    // slightly. A failed adjustment is not reported; the picture just stays as read.
    if (fImage != nullptr && !ColorAdjustmentIsNeutral())
        ApplyColorAdjustment(fImage);
}
