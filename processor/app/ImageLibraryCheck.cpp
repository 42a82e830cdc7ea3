/*
 * Runs a probe picture through each required image library and reports the ones that fail.
 * CheckIfQuickTimeInstalled asks UnusableImageFormats, which calls the round trip once per
 * required format; the trip is passed in as a function, so a caller can put another test in its
 * place. RoundTripImage does the default work in memory: draw, encode, decode into a second world,
 * compare pixels.
 */
#include "processor/app/ImageLibraryCheck.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdio>

namespace processor {

namespace {

// The square covers 0 to 3 each way, so pixel (1, 1) lies inside it and pixel (7, 7) outside.
constexpr SInt16 kProbeSide = 8;

const char* FormatName(imaging::ImageFileFormat format) {
    switch (format) {
    case imaging::ImageFileFormat::jpeg:
        return "JPEG";
    case imaging::ImageFileFormat::tiff:
        return "TIFF";
    case imaging::ImageFileFormat::png:
        return "PNG";
    default:
        return "another format";
    }
}

// The pixel at (h, v) as 0xRRGGBB.
UInt32 PixelAt(GWorldPtr world, int h, int v) {
    // Four bytes a pixel, the first of which is skipped; rows are stepped by the pixel map's own
    // row length, which may exceed width times four. Pixel (7, 7) starts at byte 28 of the eighth
    // row.
    PixMapHandle pixels = GetGWorldPixMap(world);
    const auto* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + size_t(v) * GetPixRowBytes(pixels);
    const UInt8* pixel = row + size_t(h) * 4;
    return (UInt32(pixel[1]) << 16) | (UInt32(pixel[2]) << 8) | pixel[3];
}

// A picture with a coloured square in its upper left quarter: a reader that drops or shifts rows shows it.
void DrawProbe(GWorldPtr world) {
    KeptGWorld kept;
    SetGWorld(world, nullptr);
    const RGBColor colour{0xC000, 0x4000, 0x2000};
    RGBForeColor(&colour);
    const Rect square{0, 0, kProbeSide / 2, kProbeSide / 2};
    PaintRect(&square);
}

} // namespace

const std::vector<imaging::ImageFileFormat>& RequiredImageFormats() {
    static const std::vector<imaging::ImageFileFormat> kFormats = {
        imaging::ImageFileFormat::jpeg, imaging::ImageFileFormat::tiff, imaging::ImageFileFormat::png};
    return kFormats;
}

// Both worlds are disposed of whichever of them could be made, and a world that could not be made
// counts as a failed trip.
bool RoundTripImage(imaging::ImageFileFormat format) {
    const Rect bounds{0, 0, kProbeSide, kProbeSide};
    GWorldPtr source = myNewGWorld(&bounds);
    GWorldPtr back = myNewGWorld(&bounds);
    bool whole = false;
    if (source != nullptr && back != nullptr) {
        DrawProbe(source);
        const std::vector<UInt8> data = imaging::EncodeImage(source, format, imaging::ImageWriteOptions{});
        imaging::ImageFileInfo info;
        // The order matters: empty data is never handed to the decoder, and the info is looked at
        // only after a successful draw.
        whole = !data.empty() && imaging::DrawImageData(data.data(), data.size(), back, &info) == noErr &&
                info.format == format && info.width == kProbeSide && info.height == kProbeSide;
        // The lossless formats must return both sample pixels exactly. For JPEG the square's red
        // is about 192 and its blue about 32, so 192 > 32 + 64 leaves room for compression error.
        if (whole && format != imaging::ImageFileFormat::jpeg)
            whole = PixelAt(back, 1, 1) == PixelAt(source, 1, 1) &&
                    PixelAt(back, kProbeSide - 1, kProbeSide - 1) == PixelAt(source, kProbeSide - 1, kProbeSide - 1);
        else if (whole)
            // Lossy, but the square is still there: far more red than blue in it, white beside it.
            whole = ((PixelAt(back, 1, 1) >> 16) & 0xFF) > (PixelAt(back, 1, 1) & 0xFF) + 64 &&
                    (PixelAt(back, kProbeSide - 1, kProbeSide - 1) & 0xFF) > 0xC0;
    }
    if (source != nullptr)
        myDisposeGWorld(source, false);
    if (back != nullptr)
        myDisposeGWorld(back, false);
    return whole;
}

std::vector<std::string> UnusableImageFormats(const ImageRoundTrip& roundTrip) {
    std::vector<std::string> failed;
    for (imaging::ImageFileFormat format : RequiredImageFormats())
        if (!roundTrip(format))
            failed.emplace_back(FormatName(format));
    return failed;
}

void CheckIfQuickTimeInstalled(const ImageRoundTrip& roundTrip) {
    const std::vector<std::string> failed = UnusableImageFormats(roundTrip);
    if (failed.empty())
        return;
    // The operator's message names no format, so these lines are where the failing ones can be
    // told apart.
    for (const std::string& name : failed)
        std::fprintf(stderr, "Nelv-Processor: the %s library does not write and read back a picture\n", name.c_str());
    SysBeep(1);
    DisplayNormalMessage("Warning: QuickTime is NOT Installed\xC9\r\rNOT All Features Will Work Properly!");
}

} // namespace processor
