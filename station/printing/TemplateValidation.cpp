// The checks made before a print on the layout templates the request uses: here the group photos the templates
// need, and which printer kinds a package holds.
#include "station/printing/TGeneralPrintHandler.h"

#include "foundation/FileDeleting.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CList_AC.h"
#include "prefs/PrintPackages.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr SInt16 kStopItem = 2;

// The canvas's template file in the templates folder.
FSSpec templateOf(const tNewCanvasSizesVersion14& canvas) {
    FSSpec file = canvas.templateFile;
    const FSSpec folder = StationTemplatesFolder();
    file.vRefNum = folder.vRefNum;
    file.parID = folder.parID;
    return file;
}

// The folder of the first picture of the current input list.
std::optional<FSSpec> firstPictureFolder() {
    const TNELVFileHandler* input = getCurrentInputHandler();
    const TImageFileList* list = input ? input->GetFileList() : nullptr;
    const TImageFileObject* first = list ? list->ImageAt(1) : nullptr;
    if (!first || !first->GetFile())
        return std::nullopt;
    FSSpec spec{};
    first->GetFile()->GetFileSpec(spec);
    return spec;
}

} // namespace

bool TGeneralPrintHandler::CheckForPrinterItemInPackage(tPrinterType printerType) const {
    tPrintPackage package;
    if (!GetPackage(fPackageNumber, package))
        return false;
    const SInt16 count = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
    return std::any_of(package.items, package.items + count,
                       [printerType](const tPackageItem& item) { return item.kind == printerType; });
}

SInt16 TGeneralPrintHandler::ValidateForGroupPhotoForTemplate(const FSSpec& file, CLongintList_AC* numbers) {
    CList_AC objects;
    if (!ReadLayoutObjectsFromFileToList(kTemplateFileType, file, &objects)) {
        DisplayNormalMessage("Unable to ReadLayoutObjectsFromFileToList");
        return 0;
    }
    SInt16 count = 0;
    getNumberOfOverlayGroupPhotoObjectType(&objects, count, numbers);
    DeleteLayoutObjectList(&objects);
    return count;
}

SInt16 TGeneralPrintHandler::ValidateForGroupPhotoForPackage(SInt16 packageNumber, CLongintList_AC* numbers) {
    tPrintPackage package;
    if (!GetPackage(packageNumber, package))
        return 0;
    SInt16 total = 0;
    const SInt16 count = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
    for (SInt16 i = 0; i < count; ++i) {
        const tPackageItem& item = package.items[i];
        if (item.kind == 0 || !getThePrinterCanvas(item.kind) || item.slot < 1 || item.slot > kCanvasesPerPrinter)
            continue;
        tNewCanvasSizesVersion14 canvas{};
        GetCanvasByIndex(item.kind, item.slot, &canvas);
        const SInt16 found = ValidateForGroupPhotoForTemplate(templateOf(canvas), numbers);
        if (found > 0)
            total = static_cast<SInt16>(total + found);
    }
    return total;
}

SInt16 TGeneralPrintHandler::ValidateForGroupPhotoForOrder(const tStudentOrderStruct* order, CLongintList_AC* numbers) {
    if (!order)
        return 0;
    SInt16 total = 0;
    for (const tStudentOrderEntry& entry : order->entries)
        if (entry.quantity > 0) {
            const SInt16 found = ValidateForGroupPhotoForPackage(entry.package, numbers);
            if (found > 0)
                total = static_cast<SInt16>(total + found);
        }
    return total;
}

SInt16 TGeneralPrintHandler::ValidateAllTemplatesForGroupPhoto() {
    CLongintList_AC numbers;
    SInt16 count = 0;
    switch (fWhatToPrint) {
    case cPrint_Canvas:
    case cPrint_SessionCanvas:
        count = ValidateForGroupPhotoForTemplate(templateOf(fCanvas), &numbers);
        break;
    case cPrint_Package:
    case cPrint_PackageForAllImages:
    case cPrint_PackageForMarkedImages:
    case cPrint_SessionPackage:
        count = ValidateForGroupPhotoForPackage(fPackageNumber, &numbers);
        break;
    case cPrint_Order:
        count = ValidateForGroupPhotoForOrder(fOrderData, &numbers);
        break;
    default:
        return 0;
    }
    if (numbers.IsEmpty())
        return count;
    // Without a picture in the list there is no folder to find the group photos in: each is reported missing.
    const std::optional<FSSpec> folder = firstPictureFolder();
    for (long number : numbers) {
        const std::string name = "GROUP PHOTO " + std::to_string(number);
        bool found = false;
        if (folder) {
            FSSpec spec{};
            spec.vRefNum = folder->vRefNum;
            spec.parID = folder->parID;
            const CStr255_AC fileName{std::string_view(name)};
            std::copy(fileName.Ptr(), fileName.Ptr() + fileName.Length() + 1, spec.name);
            found = findFileInFolder(spec);
        }
        if (found)
            continue;
        const CStr255_AC first{std::string_view(name)};
        const CStr255_AC empty;
        ParamText(first, empty, empty, empty);
        if (MacAppAlert(kGroupPhotoMissingAlert) == kStopItem)
            return kPrintFailed;
    }
    return count;
}
