#include "processor/render/TSpoolerPrintView.h"

#include "foundation/GrayScale.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PrinterKindTable.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/imaging/ColorHelpers.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/output/PrintToFile.h"
#include "processor/printerdata/PrinterDataFile.h"
#include "processor/render/OutputImageNames.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/SpoolerImageSavers.h"
#include "processor/render/SpoolerPrintView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace processor {

namespace {

tPrinterDataDestination& destination() {
    static tPrinterDataDestination value;
    return value;
}

// The picture files the page's frames read, in the page's order, each with its frame's resize to do ahead; none
// when the frames show the sub-job's page. The plans hold copies of the frames and of the job's settings, so a
// plan asked late (a decode begins when an earlier one is taken) reads nothing the view may have replaced.
std::vector<tPictureRequest> framePictures(const TBGPrintView& view, const Rect& page) {
    std::vector<tPictureRequest> pictures;
    if (view.HasSubJob() && (view.GetPrintMode() == 5 || view.GetPrintMode() == 6))
        return pictures;
    const TImageObject::tPlacementSettings settings = TImageObject::PlacementSettingsOf(view);
    const SInt16 resolution = SInt16(view.Header().resolution);
    for (const auto& object : view.PageObjects()) {
        const auto* frame = dynamic_cast<const TImageObject*>(object.get());
        if (frame == nullptr || frame->IsNoFile() || !frame->PictureIsAPlainFile())
            continue;
        auto copy = std::make_shared<const TImageObject>(*frame);
        pictures.push_back(tPictureRequest{frame->PictureInImagesFolder(),
                                           [copy, page, resolution, settings](SInt32 width, SInt32 height) {
                                               return copy->PlanResizeAhead(width, height, page, resolution, settings);
                                           },
                                           [copy, page, resolution, settings](SInt32 width, SInt32 height) {
                                               return copy->DecodeEighths(width, height, page, resolution, settings);
                                           }});
    }
    return pictures;
}

} // namespace

TSpoolerPrintView::TSpoolerPrintView(TJobPageHost* host) : TBGPrintView(host) {}

TSpoolerPrintView::~TSpoolerPrintView() {
    ReleasePrefetchedPictures();
}

SInt16 TSpoolerPrintView::CreateOffscreens() {
    fObjectCount = SInt16(PageObjects().size());
    fCurrentObject = 1;
    // Each side is resolution × inches in single precision, truncated, as the station sizes its pages.
    const Float32 resolution = Float32(Header().resolution);
    const double width = std::trunc(double(resolution * Header().widthInches));
    const double height = std::trunc(double(resolution * Header().heightInches));
    myDisposeGWorld(fPage, false);
    // A page larger than any printer takes is refused before anything is allocated for it: its memory could
    // exhaust the machine's, and past 32767 pixels a side it has no rectangle at all.
    if (!(std::fabs(width) <= kMaxPageSide && std::fabs(height) <= kMaxPageSide &&
          std::fabs(width * height) <= kMaxPagePixels)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The page of %.0f x %.0f pixels is larger than any printer takes; the job is "
                      "not printed",
                      std::isfinite(width) ? width : -1.0, std::isfinite(height) ? height : -1.0);
        DisplayNormalMessage(text);
        return kJobUnreadable;
    }
    const Rect bounds{0, 0, SInt16(std::max(height, 0.0)), SInt16(std::max(width, 0.0))};
    // The pictures start decoding before the page is made and erased, so that the erasing runs beside them.
    StartPicturePrefetch(framePictures(*this, bounds));
    fPage = bounds.right > 0 && bounds.bottom > 0 ? myNewGWorld(&bounds) : nullptr;
    if (fPage == nullptr) {
        ReleasePrefetchedPictures();
        return kPageOutOfMemory;
    }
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
    while (object->fType == kNodeObjectType && static_cast<TNodeViewObject*>(object)->HasNoObjects()) {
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
        ConvertOffscreenToSepiaSpooler(fPage, fSepiaColor, fPage, SInt16(Header().tone), fOldTimePhoto);
        Host().SetImage(fPage, CurrentImageName());
    }
    const SInt16 kind = PrinterKind();
    if (fPage != nullptr && fColorSync->useColorSync != 0 && kind >= 0 && kind < kColorSyncPrinterEntries) {
        // Both profiles are looked up among the installed ones by their class, so a renamed or moved profile of
        // the same name is still found; the match then runs between the found files.
        auto record = std::make_unique<tColorSyncPrefs>(*fColorSync);
        FSSpec& input = record->inputProfile;
        FSSpec& output = record->printers[kind].outputProfile;
        if (FindProfile(FOUR_CHAR_CODE("scnr"), &input, fColorSync->inputProfile.name) &&
            FindProfile(FOUR_CHAR_CODE("prtr"), &output, fColorSync->printers[kind].outputProfile.name)) {
            Host().SetStatus("Applying ColorSync\xC9");
            if (matchInputAndOutput(fPage, record.get(), kind) && kind == kMitsubishi9800Kind)
                fMitsubishi->printOption0 = 1; // byte 184 of the settings: the page is matched already
        }
    }
    return PrepareForPrinter();
}

SInt16 TSpoolerPrintView::PrepareForPrinter() {
    const SInt16 kind = PrinterKind();
    const tPrinterDataDestination& to = destination();
    const tKindOutput output = PrinterKindOutput(kind);
    if (output == tKindOutput::printToFile || output == tKindOutput::systemPrinter) {
        SInt16 result = 0;
        if (output == tKindOutput::systemPrinter) {
            // The page passes to the print. A page the printer did not take is not reported as printed.
            GWorldPtr page = fPage;
            fPage = nullptr;
            result = DoChooserPrint(page, SInt16(Header().resolution)) ? SInt16(0) : SInt16(kSystemPrinterFailed);
        } else {
            result = WritePrintToFileOutput(kind);
        }
        // Only an output that was made is counted, once it is marked made: a run that ends in between counts it at
        // its next start instead of making the output again.
        if (result == 0) {
            Host().MarkOutputMade(tHandOverCount{SInt16(Header().quantity), PrintCountKindFor(kind), kind,
                                                 SInt16(Header().canvasNumber)});
            if (to.addToPrintCount)
                to.addToPrintCount(SInt16(Header().quantity), PrintCountKindFor(kind), kind,
                                   SInt16(Header().canvasNumber));
        }
        return result;
    }
    tPrinterDataRequest request;
    request.printerKind = kind;
    request.resolution = SInt16(Header().resolution);
    request.mirror = Header().mirror;
    request.color = Header().color;
    request.printingOption = SInt16(Header().printingOption);
    request.printOptionByte = Header().printOptionByte;
    request.quantity = SInt16(Header().quantity);
    request.dualMode = getMyPrintServerPrefs()->dualMode;
    request.canvasNumber = SInt16(Header().canvasNumber);
    request.sonyColor = fSonyColor;
    request.kodakColor = fKodakColor;
    request.kodakSettings = fKodakSettings;
    request.fujiColor = fFujiColor;
    request.mitsubishiSettings = *fMitsubishi;
    request.shinkoSettings = fShinko;
    request.noritsuSettings = fNoritsu;
    request.olmecSettings = fOlmec;
    request.dnpSettings = fDNP;
    request.media = fMedia;
    request.kodakMedia = fKodakMedia;
    request.mitsubishiMedia = fMitsubishiMedia;
    request.canvasName = Header().canvasName;
    request.imageName = OutputImageName(CurrentImageName(), CurrentPath());
    request.packageName = Header().packageName;
    request.folder = to.folder;
    request.applicationFolder = to.applicationFolder;
    request.addToPrintCount = to.addToPrintCount;
    request.setStatus = [this](const std::string& text) { Host().SetStatus(text); };
    const tHandOverCount count{request.quantity, PrintCountKindFor(kind), kind, request.canvasNumber};
    request.beforeNaming = [this, count](const std::filesystem::path& pending) {
        return Host().MarkHandOver(pending, count);
    };
    if (fPage == nullptr || to.folder.vRefNum == 0)
        return kPrinterFileNotWritten; // nothing is written (nor counted) from a missing page or into no folder
    // The page passes to the writer, which releases it.
    request.page = fPage;
    fPage = nullptr;
    return WritePrinterDataFileForJob(request);
}

SInt16 TSpoolerPrintView::WritePrintToFileOutput(SInt16 kind) {
    tPrintToFileJob job;
    job.printerKind = kind;
    job.quantity = SInt16(Header().quantity);
    job.resolution = SInt16(Header().resolution);
    job.quality = SInt16(Header().outputOption);
    job.nameWithoutNumber = Header().printToFileFlag != 0;
    job.canvasName = Header().canvasName;
    const std::string& graphics = Header().graphicsName;
    job.graphicsName = graphics.substr(0, graphics.rfind('.'));
    job.currentImageName = OutputImageName(PrintToFileImageName(), CurrentPath());
    if (fSpecial)
        job.special = *fSpecial;
    job.setItem = fPrint2File;
    job.databaseLabels = Header().databaseLabels;
    job.databaseValues = Header().databaseValues;
    job.pathField = CurrentPath();
    std::copy_n(CustomerBuffer().begin(), std::min(CustomerBuffer().size(), job.sitting.size()), job.sitting.begin());
    job.saveOther = [](SInt16 fileKind, GWorldPtr page, const FSSpec& file, SInt16 resolution, SInt16 quality) {
        return NewSaveOffscreenToFile(fileKind, page, CFSSpec_AC(file), false, resolution, quality);
    };
    // The page passes to the output, which releases it.
    GWorldPtr page = fPage;
    fPage = nullptr;
    return kind == kPrintToFileKind ? Print2File(page, job) : DoNewPrintToFile(page, job);
}

void TSpoolerPrintView::ResetJob() {
    ReleasePrefetchedPictures();
    fPage = myDisposeGWorld(fPage, false);
    Host().SetImage(nullptr, std::string());
    Host().SetStatus(std::string());
    Host().SetJobFileName(std::string());
    Host().SetPrinterAndTemplate(0, std::string(), std::string());
    Host().SetStatus("Idle\xC9");
}

void SetPrinterDataDestination(tPrinterDataDestination value) {
    destination() = std::move(value);
}

const tPrinterDataDestination& GetPrinterDataDestination() {
    return destination();
}

} // namespace processor

std::unique_ptr<TJobPageView> MakeSpoolerPrintView(TJobPageHost* host) {
    return std::make_unique<processor::TSpoolerPrintView>(host);
}
