#include "processor/render/ChooserPrint.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/posix/TemporaryFile.h"
#include "platform/quickdraw/QuickDraw.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/TBGPrintView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace processor {

namespace {

constexpr long cPrintOneCopy = 177;
constexpr ResType kPrintSettingsType = FOUR_CHAR_CODE("PRNT");
constexpr SInt16 kPrintSettingsID = 128;

} // namespace

bool computeAdjustedRect(const Rect& imageRect, Rect& target, float dpiH, float dpiV, float resH, float resV) {
    const long W = widthOf(target);
    const long H = heightOf(target);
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
    const Rect original = target;
    computeAdjustedRect(bounds, target, float(dpi), float(dpi), float(printerResolution), float(printerResolution));
    if (!rotate || imagePortrait == targetPortrait)
        return image;
    const Rect turnedBounds{0, 0, SInt16(widthOf(bounds)), SInt16(heightOf(bounds))};
    GWorldPtr turned = myNewGWorld(&turnedBounds);
    if (turned == nullptr || !protectAndLockGworld(turned) || !rotateImage90Degrees(2, image, turned)) {
        // The page prints unturned rather than not at all.
        std::fprintf(stderr, "rescaleImageForChooserPrinting: the page could not be turned\n");
        myDisposeGWorld(turned, false);
        return image;
    }
    target = original;
    computeAdjustedRect(turnedBounds, target, float(dpi), float(dpi), float(printerResolution),
                        float(printerResolution));
    return turned;
}

TChooserPrint::~TChooserPrint() {
    myDisposeGWorld(fOffscreen, false);
}

void TChooserPrint::SetOffScreen(GWorldPtr page, SInt16 dpi) {
    if (fOffscreen != page)
        myDisposeGWorld(fOffscreen, false);
    fOffscreen = page;
    fDPI = dpi > 0 ? dpi : 72;
}

GWorldPtr TChooserPrint::Draw(const printing::PrinterPage& printerPage) {
    if (fOffscreen == nullptr || printerPage.width <= 0 || printerPage.height <= 0 || printerPage.width > 32767 ||
        printerPage.height > 32767)
        return nullptr;
    const Rect pageBounds{0, 0, SInt16(printerPage.height), SInt16(printerPage.width)};
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    GWorldPtr printed = myNewColoredGWorld(&pageBounds, &white);
    if (printed == nullptr)
        return nullptr;
    Rect placement = pageBounds;
    GWorldPtr image = rescaleImageForChooserPrinting(fOffscreen, fDPI, placement, SInt16(printerPage.resolution), true);
    {
        KeptPort kept;
        SetGWorld(printed, nullptr);
        const Rect source = myGetPortRect(image);
        simpleDraw(image, &source, &placement);
    }
    if (image != fOffscreen)
        myDisposeGWorld(image, false);
    myDisposeGWorld(fOffscreen, false);
    fOffscreen = nullptr;
    return printed;
}

bool TNelvChooserPrintHandler::RestorePrintInfo(const FSSpec& jobFile) {
    const SInt16 previous = CurResFile();
    const SInt16 refNum = FSpOpenResFile(&jobFile, fsRdPerm);
    if (refNum == -1)
        return false;
    bool restored = false;
    if (Handle record = Get1Resource(kPrintSettingsType, kPrintSettingsID); record != nullptr) {
        printing::PrintSettings settings;
        if (printing::DecodePrintSettings(reinterpret_cast<const unsigned char*>(*record),
                                          size_t(GetHandleSize(record)), settings)) {
            fSettings = settings;
            restored = true;
        }
    }
    CloseResFile(refNum);
    if (previous != -1)
        UseResFile(previous);
    return restored;
}

bool TNelvChooserPrintHandler::DoPrintCommand(long command, std::string& why) {
    if (command != cPrintOneCopy || fView == nullptr || fView->GetOffScreen() == nullptr) {
        why = "nothing to print";
        return false;
    }
    // A printer that does not tell its resolution prints the page at its own.
    printing::PrinterPage printerPage;
    if (!printing::GetPrinterPage(fSettings, fView->GetDPI(), printerPage, &why))
        return false;
    GWorldPtr printed = fView->Draw(printerPage);
    if (printed == nullptr) {
        why = "the printer's page could not be made";
        return false;
    }
    // The page goes to the printer as a picture file at the printer's resolution.
    std::error_code ignored;
    const std::optional<std::filesystem::path> temporary = posix::MakeTemporaryFile("nelv-system-print-");
    if (!temporary) {
        myDisposeGWorld(printed, false);
        why = "no temporary file for the page";
        return false;
    }
    const std::filesystem::path file = *temporary;
    imaging::ImageWriteOptions options;
    options.dpi = printerPage.resolution;
    const OSErr written = imaging::WriteImageFile(file, printed, imaging::ImageFileFormat::png, options);
    myDisposeGWorld(printed, false);
    bool printedOK = false;
    if (written != noErr)
        why = "the page could not be written for the printer";
    else
        printedOK = printing::PrintFile(fSettings, file, "image/png", fDocName, &why) > 0;
    std::filesystem::remove(file, ignored);
    return printedOK;
}

} // namespace processor
