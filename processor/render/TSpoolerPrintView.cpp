#include "processor/render/TSpoolerPrintView.h"

#include "foundation/GrayScale.h"
#include "foundation/OffscreenImages.h"
#include "processor/render/ProcessorImaging.h"
#include "processor/render/SpoolerPrintView.h"

#include <cstdio>
#include <cstring>

namespace processor {

namespace {

// Kept as one table with the kinds' records, so that a kind cannot take another family's values.
enum class ColorSource { None, Sony, Kodak, Mitsubishi, Shinko, Noritsu, Olmec };

ColorSource colorSourceOf(SInt16 kind) {
    switch (kind) {
    case 9:
    case 37:
    case 39:
    case 41:
    case 42:
        return ColorSource::Sony;
    case 5:
    case 6:
    case 7:
    case 24:
    case 29:
    case 33:
        return ColorSource::Kodak;
    case 11:
    case 23:
    case 31:
    case 32:
    case 36:
    case 43:
    case 44:
    case 47:
        return ColorSource::Mitsubishi;
    case 15:
    case 16:
    case 40:
        return ColorSource::Shinko;
    case 30:
        return ColorSource::Noritsu;
    case 38:
        return ColorSource::Olmec;
    default:
        return ColorSource::None;
    }
}

// The six values of a Sony or Kodak record: the low 16 bits of the first number of value records 1 to 5 and 7.
myImageColorAdjustInfo sixValues(const myUpdColorAdjustInfo2& record) {
    auto low = [&](int slot) { return SInt16(record.slots[slot].value & 0xFFFF); };
    return myImageColorAdjustInfo{low(0), low(1), low(2), low(3), low(4), low(6)};
}

} // namespace

TSpoolerPrintView::TSpoolerPrintView(TJobPageHost* host) : TBGPrintView(host) {}

TSpoolerPrintView::~TSpoolerPrintView() = default;

SInt16 TSpoolerPrintView::CreateOffscreens() {
    fObjectCount = SInt16(PageObjects().size());
    fCurrentObject = 1;
    const Float32 resolution = Float32(Header().resolution);
    const Rect bounds{0, 0, SInt16(resolution * Header().heightInches), SInt16(resolution * Header().widthInches)};
    myDisposeGWorld(fPage, false);
    fPage = bounds.right > 0 && bounds.bottom > 0 ? myNewGWorld(&bounds) : nullptr;
    if (fPage == nullptr)
        return kPageOutOfMemory;
    protectAndLockGworld(fPage);
    return 0;
}

SInt16 TSpoolerPrintView::DrawNextObject() {
    const auto& objects = PageObjects();
    std::fprintf(stderr, "TSpoolerPrintView::DrawNextObject => fCurrentObject is [%i]...\n", int(fCurrentObject));
    if (fCurrentObject < 1) {
        std::fprintf(stderr, "TSpoolerPrintView::DrawNextObject => WHAT???? fCurrentObject is [%i]???\n",
                     int(fCurrentObject));
        return kJobUnreadable;
    }
    if (fCurrentObject > fObjectCount || size_t(fObjectCount) > objects.size())
        return kPageComplete;
    TLayoutObject* object = objects[size_t(fCurrentObject - 1)].get();
    if (IgnoreOverlays() && object->fType == kFileOverlayObjectType) {
        ++fCurrentObject;
        return fCurrentObject > fObjectCount ? kPageComplete : 0;
    }
    while (object->fType == kNodeObjectType && static_cast<TNodeObject*>(object)->HasNoObjects()) {
        ++fCurrentObject;
        if (fCurrentObject > fObjectCount)
            return kPageComplete;
        object = objects[size_t(fCurrentObject - 1)].get();
    }
    const SInt16 resolution = SInt16(Header().resolution);
    const bool drawn = object->Draw4Printing(fPage, resolution, this);
    const OSType type = object->fType;
    if (drawn && (type == kNodeObjectType || type == kOverlayObjectType || type == kImageObjectType ||
                  type == kFileOverlayObjectType || type == kGroupPhotoObjectType)) {
        Host().SetImage(fPage, CurrentImageName());
        Host().SetStatus(std::string());
    }
    ++fCurrentObject;
    if (!drawn)
        return kSubJobObjectFailed;
    return fCurrentObject > fObjectCount ? kPageComplete : kObjectDrawn;
}

SInt16 TSpoolerPrintView::FinishJob() {
    if (fPage != nullptr && Header().mirror != 0) {
        doMirrorTheImageInGWorld(fPage);
        Host().SetImage(fPage, CurrentImageName());
    }
    if (fPage != nullptr && Header().color == 0) {
        doGrayScaleTheImageInGWorld(fPage);
        Host().SetImage(fPage, CurrentImageName());
    }
    if (fPage != nullptr && (Header().tone == 99 || Header().tone == 98)) {
        Host().SetStatus("Doing Sepiatone Conversion\xC9");
        ConvertPageTone(fPage, fSepiaColor, SInt16(Header().tone), fOldTimePhoto);
        Host().SetImage(fPage, CurrentImageName());
    }
    const SInt16 kind = PrinterKind();
    if (fPage != nullptr && fColorSync->useColorSync != 0 && kind >= 0 && kind < kColorSyncPrinterEntries) {
        FSSpec input{}, output{};
        if (FindPageProfile(fColorSync->inputProfile, FOUR_CHAR_CODE("scnr"), input) &&
            FindPageProfile(fColorSync->printers[kind].outputProfile, FOUR_CHAR_CODE("prtr"), output)) {
            Host().SetStatus("Applying ColorSync\xC9");
            MatchPage(fPage, input, output);
            if (kind == 43)
                fMitsubishi->printOption0 = 1; // byte 184 of the settings: the page is matched already
        }
    }
    return PrepareForPrinter();
}

SInt16 TSpoolerPrintView::PrepareForPrinter() {
    const SInt16 kind = PrinterKind();
    // FIXME: the print counts (addToPrintCount) are not counted in the processor yet.
    if (kind == 17 || (kind >= 25 && kind <= 28))
        return kPrintToFileNotBuilt; // FIXME: print to file and the print-to-file sets are not built
    if (kind == 8)
        return kSystemPrinterNotBuilt; // FIXME: the system printer's hand-on is not built
    if (fPage == nullptr)
        return kPrinterFileNotWritten;
    // FIXME: the printer-data file writer (processor/printerdata) lands separately.
    return kPrinterFileNotWritten;
}

void TSpoolerPrintView::ApplyColorSettings(SInt16 kind) {
    Host().SetStatus("Applying Color Settings\xC9");
    if (fPage != nullptr) {
        switch (colorSourceOf(kind)) {
        case ColorSource::Sony:
            ApplyColorAdjustment(fPage, sixValues(fSonyColor));
            break;
        case ColorSource::Kodak:
            ApplyColorAdjustment(fPage, sixValues(fKodakColor));
            break;
        case ColorSource::Mitsubishi:
            ApplyPrinterColorAdjustment(fPage, fMitsubishi->colorAdjust);
            break;
        case ColorSource::Shinko:
            ApplyPrinterColorAdjustment(fPage, fShinko.colorAdjust);
            break;
        case ColorSource::Noritsu:
            ApplyPrinterColorAdjustment(fPage, fNoritsu.colorAdjust);
            break;
        case ColorSource::Olmec:
            ApplyPrinterColorAdjustment(fPage, fOlmec.colorAdjust);
            break;
        case ColorSource::None:
            break;
        }
    }
    Host().SetStatus("Finishing\xC9");
}

void TSpoolerPrintView::ResetJob() {
    fPage = myDisposeGWorld(fPage, false);
    Host().SetImage(nullptr, std::string());
    Host().SetStatus(std::string());
    Host().SetJobFileName(std::string());
    Host().SetPrinterAndTemplate(0, std::string(), std::string());
    Host().SetStatus("Idle\xC9");
}

} // namespace processor

std::unique_ptr<TJobPageView> MakeSpoolerPrintView(TJobPageHost* host) {
    return std::make_unique<processor::TSpoolerPrintView>(host);
}
