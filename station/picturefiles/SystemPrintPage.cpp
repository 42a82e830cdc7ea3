/*
 * Puts a composed picture on one printer page and hands that page to the print layer as a PNG
 * file. PrintOnSystemPrinter asks for the printer's page, DrawOnPrinterPage makes a white
 * offscreen of that size, and rescaleImageForChooserPrinting picks the picture or a turned copy,
 * with computeAdjustedRect working out where it goes. The placement travels as a Rect that goes in
 * as the space available and comes out as the space used. Offscreens made on the way are disposed
 * here, but the caller's image never is.
 */
#include "station/picturefiles/SystemPrintPage.h"

#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/posix/TemporaryFile.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdio>
#include <filesystem>

namespace {

// The current port, given back when the page has been drawn.
long widthOf(const Rect& r) {
    return long(r.right) - long(r.left);
}
long heightOf(const Rect& r) {
    return long(r.bottom) - long(r.top);
}

} // namespace

bool computeAdjustedRect(const Rect& imageRect, Rect& target, float dpiH, float dpiV, float resH, float resV) {
    const long W = widthOf(target);
    const long H = heightOf(target);
    // The size in printer pixels is the pixel count divided by dpi over printer resolution: 600
    // pixels at 300 dpi on a 600 dpi printer give 600 / 0.5 = 1200.
    const long w = long(float(widthOf(imageRect)) / (dpiV / resV));
    const long h = long(float(heightOf(imageRect)) / (dpiH / resH));
    if (w <= W && h <= H) {
        const long left = W - w > 1 ? (W - w) / 2 : 0;
        const long top = H - h > 1 ? (H - h) / 2 : 0;
        target = Rect{SInt16(top), SInt16(left), SInt16(top + h), SInt16(left + w)};
        return true;
    }
    long width = 0, height = 0;
    const auto fitWidth = [&] {
        width = W;
        height = long(double(h) * double(W) / double(w));
    };
    const auto fitHeight = [&] {
        height = H;
        width = long(double(w) * double(H) / double(h));
    };
    // A picture 3000 by 2000 on a page 2550 by 3300 is too wide only, so it becomes 2550 by 1700
    // with its top at 800. When both sides are too long, the one with the larger overshoot
    // decides: 3000 by 4000 on 2400 by 3000 compares 133 with 125 and fits the height, giving 2250
    // by 3000.
    if (w > W && h <= H)
        fitWidth();
    else if (h > H && w <= W)
        fitHeight();
    else if (long(100.0 * double(h) / double(H)) > long(100.0 * double(w) / double(W)))
        fitHeight();
    else
        fitWidth();
    const double left = double(W - width) / 2.0, top = double(H - height) / 2.0;
    target = Rect{SInt16(long(top)), SInt16(long(left)), SInt16(long(double(height) + top)),
                  SInt16(long(double(width) + left))};
    return true;
}

GWorldPtr rescaleImageForChooserPrinting(GWorldPtr image, SInt16 dpi, Rect& target, SInt16 printerResolution,
                                         bool rotate) {
    if (image == nullptr)
        return nullptr;
    const Rect bounds = myGetPortRect(image);
    const bool imagePortrait = widthOf(bounds) < heightOf(bounds);
    const bool targetPortrait = widthOf(target) < heightOf(target);
    // The first fit overwrites target, so the full space is kept for a second fit with the sides
    // exchanged.
    const Rect original = target;
    computeAdjustedRect(bounds, target, float(dpi), float(dpi), float(printerResolution), float(printerResolution));
    if (!rotate || imagePortrait == targetPortrait)
        return image;
    // Rect lists top, left, bottom, right, so the old width becomes the bottom and the old height
    // the right.
    const Rect turnedBounds{0, 0, SInt16(widthOf(bounds)), SInt16(heightOf(bounds))};
    GWorldPtr turned = myNewGWorld(&turnedBounds);
    if (turned == nullptr || !protectAndLockGworld(turned) || !rotateImage90Degrees(2, image, turned)) {
        // The page prints unturned rather than not at all.
        std::fprintf(stderr, "rescaleImageForChooserPrinting: the page could not be turned\n");
        myDisposeGWorld(turned, false);
        // Here target still holds the placement of the unturned image from the first fit, so the
        // two match.
        return image;
    }
    target = original;
    computeAdjustedRect(turnedBounds, target, float(dpi), float(dpi), float(printerResolution),
                        float(printerResolution));
    return turned;
}

GWorldPtr DrawOnPrinterPage(GWorldPtr image, SInt16 dpi, bool rotate, const printing::PrinterPage& printerPage) {
    // Rect coordinates are 16-bit, so a side above 32767 cannot be expressed.
    if (image == nullptr || printerPage.width <= 0 || printerPage.height <= 0 || printerPage.width > 32767 ||
        printerPage.height > 32767)
        return nullptr;
    const Rect pageBounds{0, 0, SInt16(printerPage.height), SInt16(printerPage.width)};
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    GWorldPtr printed = myNewColoredGWorld(&pageBounds, &white);
    if (printed == nullptr)
        return nullptr;
    Rect placement = pageBounds;
    GWorldPtr drawn = rescaleImageForChooserPrinting(image, dpi > 0 ? dpi : SInt16(72), placement,
                                                     SInt16(printerPage.resolution), rotate);
    {
        // The inner block ends kept's life once the drawing is done, before the turned copy is
        // disposed.
        KeptGWorld kept;
        SetGWorld(printed, nullptr);
        const Rect source = myGetPortRect(drawn);
        simpleDraw(drawn, &source, &placement);
    }
    // Only a turned copy belongs to this function; otherwise drawn is the caller's own image.
    if (drawn != image)
        myDisposeGWorld(drawn, false);
    return printed;
}

int PrintOnSystemPrinter(const printing::PrintSettings& settings, GWorldPtr image, SInt16 dpi, bool rotate,
                         const std::string& title, std::string& why) {
    if (image == nullptr) {
        why = "nothing to print";
        return 0;
    }
    // A printer that does not tell its resolution prints the page at its own.
    printing::PrinterPage printerPage;
    if (!printing::GetPrinterPage(settings, dpi, printerPage, &why))
        return 0;
    GWorldPtr printed = DrawOnPrinterPage(image, dpi, rotate, printerPage);
    if (printed == nullptr) {
        why = "the printer's page could not be made";
        return 0;
    }
    // The page goes to the printer as a picture file at the printer's resolution.
    const std::optional<std::filesystem::path> temporary = posix::MakeTemporaryFile("nelv-system-print-");
    if (!temporary) {
        myDisposeGWorld(printed, false);
        why = "no temporary file for the page";
        return 0;
    }
    imaging::ImageWriteOptions options;
    options.dpi = printerPage.resolution;
    const OSErr written = imaging::WriteImageFile(*temporary, printed, imaging::ImageFileFormat::png, options);
    myDisposeGWorld(printed, false);
    // The job stays 0 when writing fails, and both outcomes go on to remove the temporary file.
    int job = 0;
    if (written != noErr)
        why = "the page could not be written for the printer";
    else
        job = printing::PrintFile(settings, *temporary, "image/png", title, &why);
    // With an error code, remove reports a failure instead of throwing, so a leftover file does
    // not change the result.
    std::error_code ignored;
    std::filesystem::remove(*temporary, ignored);
    return job;
}
