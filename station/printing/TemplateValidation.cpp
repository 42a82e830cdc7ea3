// The checks made before a print on the layout templates the request uses: the group photos the templates need,
// the editable texts the operator fills in, the attributes only the chroma-key modes take, the file overlays that ask
// for their category, and which printer kinds a package holds.
#include "station/printing/TGeneralPrintHandler.h"

#include "foundation/FileDeleting.h"
#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CList_AC.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintingPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// MacAppAlert's result is compared with this item number; an answer with another item lets the
// print go on.
constexpr SInt16 kStopItem = 2;
// The predefined string that carries the barcode station's location.
constexpr int kLocationStringNumber = 20;

// The canvas's template file in the templates folder.
FSSpec templateOf(const tNewCanvasSizesVersion14& canvas) {
    // The name comes from the canvas record, while volume and directory are replaced, so the
    // template is looked up in the current templates folder whatever location the record holds.
    FSSpec file = canvas.templateFile;
    const FSSpec folder = StationTemplatesFolder();
    file.vRefNum = folder.vRefNum;
    file.parID = folder.parID;
    return file;
}

// The folder of the first picture of the current input list.
std::optional<FSSpec> firstPictureFolder() {
    // A missing handler, list, first image or image file each ends in nullopt. ImageAt counts from
    // 1. The returned spec still carries the picture's own name; a caller that wants the folder
    // takes vRefNum and parID from it.
    const TNELVFileHandler* input = getCurrentInputHandler();
    const TImageFileList* list = input ? input->GetFileList() : nullptr;
    const TImageFileObject* first = list ? list->ImageAt(1) : nullptr;
    if (!first || !first->GetFile())
        return std::nullopt;
    FSSpec spec{};
    first->GetFile()->GetFileSpec(spec);
    return spec;
}

// The templates of the package's items, in item order; items of kind 0 or of no canvas are skipped.
std::vector<FSSpec> packageTemplates(SInt16 packageNumber) {
    std::vector<FSSpec> templates;
    tPrintPackage package;
    // A package that cannot be read gives an empty list, so the sums over it are 0 and the
    // attribute check finds nothing to refuse.
    if (!GetPackage(packageNumber, package))
        return templates;
    // The stored count is not used as it is: clamping keeps the loop inside package.items even
    // when the count is negative or above kMaxPackageItems.
    const SInt16 count = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
    for (SInt16 i = 0; i < count; ++i) {
        const tPackageItem& item = package.items[i];
        // Slots run from 1 to kCanvasesPerPrinter, and the range is tested before GetCanvasByIndex
        // is called with the slot.
        if (item.kind == 0 || !getThePrinterCanvas(item.kind) || item.slot < 1 || item.slot > kCanvasesPerPrinter)
            continue;
        tNewCanvasSizesVersion14 canvas{};
        GetCanvasByIndex(item.kind, item.slot, &canvas);
        // Duplicates stay in the list: two items on one canvas give its template twice, and a
        // summing check then adds its result twice.
        templates.push_back(templateOf(canvas));
    }
    return templates;
}

// The sum of the positive results of the package's templates.
SInt16 sumOverPackage(SInt16 packageNumber, const std::function<SInt16(const FSSpec&)>& check) {
    SInt16 total = 0;
    for (const FSSpec& file : packageTemplates(packageNumber)) {
        const SInt16 found = check(file);
        // A template check may return -1 for a file it cannot read, which must not lower the sum:
        // results of 2, -1 and 3 give 5, not 4. The loop goes on after such a result, so the
        // remaining templates are still checked.
        if (found > 0)
            total = static_cast<SInt16>(total + found);
    }
    return total;
}

// The sum of the positive results of the packages that the order prints (quantity above 0).
SInt16 sumOverOrder(const tStudentOrderStruct* order, const std::function<SInt16(SInt16 package)>& check) {
    if (!order)
        return 0;
    SInt16 total = 0;
    // Quantity only decides whether an entry takes part and does not multiply: a package finding 2
    // texts adds 2, whether 1 or 5 copies are ordered.
    for (const tStudentOrderEntry& entry : order->entries)
        if (entry.quantity > 0) {
            const SInt16 found = check(entry.package);
            if (found > 0)
                total = static_cast<SInt16>(total + found);
        }
    return total;
}

// Reads the template's objects and hands them to `count`; nothing when it cannot be read.
std::optional<SInt16> countInTemplate(const FSSpec& file, const std::function<SInt16(const CList_AC&)>& count) {
    // The list owns nothing by itself, so the objects read into it are released by
    // DeleteLayoutObjectList once `count` has returned. `count` must therefore hand back a plain
    // number and keep no pointer to an object.
    CList_AC objects;
    if (!ReadLayoutObjectsFromFileToList(kTemplateFileType, file, &objects))
        return std::nullopt;
    const SInt16 result = count(objects);
    DeleteLayoutObjectList(&objects);
    return result;
}

// Positions run from 1 to GetSize(). The elements must be TLayoutObjects for the static_cast to
// hold; the dynamic_cast then gives null for an object of another type, so callers test the
// result.
template <class T> const T* objectAt(const CList_AC& objects, ArrayIndex_AC i) {
    return dynamic_cast<const T*>(static_cast<TLayoutObject*>(objects.At(i)));
}

// The check of the request's templates by its what-code: the canvas's template, the package's or the order's;
// nothing for the codes that use no template.
std::optional<SInt16> checkByRequest(SInt16 what, const std::function<SInt16()>& canvas,
                                     const std::function<SInt16()>& package, const std::function<SInt16()>& order) {
    // At most one of the three callables runs, so messages and tallies come only from the
    // templates this request uses. The empty result stays distinct from 0 and -1, and each caller
    // chooses what it means.
    switch (what) {
    case cPrint_Canvas:
    case cPrint_SessionCanvas:
        return canvas();
    case cPrint_Package:
    case cPrint_PackageForAllImages:
    case cPrint_PackageForMarkedImages:
    case cPrint_SessionPackage:
        return package();
    case cPrint_Order:
        return order();
    default:
        return std::nullopt;
    }
}

// These values are compared with the dispatcher's previewMode. All three lead to a refresh of the
// preview's texts; only the chroma-key and special modes also allow the restricted attributes and
// a search of the preview's own template.
constexpr SInt16 kDragAndDropPreviewMode = 3;
constexpr SInt16 kChromaKeyPreviewMode = 5;
constexpr SInt16 kSpecialPreviewMode = 6;

} // namespace

bool TGeneralPrintHandler::CheckForPrinterItemInPackage(tPrinterType printerType) const {
    tPrintPackage package;
    if (!GetPackage(fPackageNumber, package))
        return false;
    // Only the kind is compared. Canvas and slot are not looked at, so an item that
    // packageTemplates skips for its slot can still match here.
    const SInt16 count = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
    return std::any_of(package.items, package.items + count,
                       [printerType](const tPackageItem& item) { return item.kind == printerType; });
}

// Unlike the other template checks, which return -1 without a message, a file that cannot be read
// is reported here and counts as 0.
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

// One `numbers` list is passed to every template's check, so that the files can be looked up once,
// after the whole request has been gone through.
SInt16 TGeneralPrintHandler::ValidateForGroupPhotoForPackage(SInt16 packageNumber, CLongintList_AC* numbers) {
    return sumOverPackage(
        packageNumber, [this, numbers](const FSSpec& file) { return ValidateForGroupPhotoForTemplate(file, numbers); });
}

SInt16 TGeneralPrintHandler::ValidateForGroupPhotoForOrder(const tStudentOrderStruct* order, CLongintList_AC* numbers) {
    return sumOverOrder(order,
                        [this, numbers](SInt16 package) { return ValidateForGroupPhotoForPackage(package, numbers); });
}

// Works in two passes: the templates are read first to get the count and the photo numbers, then
// each number is looked up as a file beside the first input picture. A missing photo does not
// lower the returned count; the result becomes kPrintFailed only when the operator stops at an
// alert.
SInt16 TGeneralPrintHandler::ValidateAllTemplatesForGroupPhoto() {
    CLongintList_AC numbers;
    const std::optional<SInt16> counted = checkByRequest(
        fWhatToPrint, [&] { return ValidateForGroupPhotoForTemplate(templateOf(fCanvas), &numbers); },
        [&] { return ValidateForGroupPhotoForPackage(fPackageNumber, &numbers); },
        [&] { return ValidateForGroupPhotoForOrder(fOrderData, &numbers); });
    if (!counted)
        return 0;
    const SInt16 count = *counted;
    if (numbers.IsEmpty())
        return count;
    // Without a picture in the list there is no folder to find the group photos in: each is reported missing.
    const std::optional<FSSpec> folder = firstPictureFolder();
    for (long number : numbers) {
        // The number is written without padding and no extension is added: 3 gives "GROUP PHOTO
        // 3", and that exact name is searched for.
        const std::string name = "GROUP PHOTO " + std::to_string(number);
        bool found = false;
        if (folder) {
            FSSpec spec{};
            spec.vRefNum = folder->vRefNum;
            spec.parID = folder->parID;
            const CStr255_AC fileName{std::string_view(name)};
            // A Pascal string keeps its length in byte 0, hence the + 1: "GROUP PHOTO 3" has 13
            // characters, so 14 bytes are copied.
            std::copy(fileName.Ptr(), fileName.Ptr() + fileName.Length() + 1, spec.name);
            found = findFileInFolder(spec);
        }
        if (found)
            continue;
        const CStr255_AC first{std::string_view(name)};
        const CStr255_AC empty;
        // ParamText has to come before the alert, since it sets the text that replaces ^0 there;
        // the other three parameters are cleared.
        ParamText(first, empty, empty, empty);
        // Stopping ends the check at once, and later numbers are not asked about.
        if (MacAppAlert(kGroupPhotoMissingAlert) == kStopItem)
            return kPrintFailed;
    }
    return count;
}

// The canvas's template is tried first, and a positive count there settles the result. Otherwise,
// in the two chroma-key modes, the template open in the preview window is counted instead. When
// that is not possible, the first result, 0 or -1, is returned unchanged.
SInt16 TGeneralPrintHandler::ValidateForEditableTextForTemplate(const FSSpec& file, SInt16* counters) {
    const auto editTexts = [counters](const CList_AC& objects) {
        return FindAllEditableTextOnTemplate(&objects, counters);
    };
    const SInt16 count = countInTemplate(file, editTexts).value_or(SInt16(-1));
    if (count > 0)
        return count;
    // The template modes print the chroma-key template the preview window has open: its texts are the ones to fill.
    const SInt16 mode =
        ReadOr("PrintDispatcherCalls.previewMode", InstalledPrintDispatcherCalls().previewMode, SInt16(0));
    if (mode != kChromaKeyPreviewMode && mode != kSpecialPreviewMode)
        return count;
    // The cast gives null both when no such window is open and when the window found is of another
    // class, so one test below covers both.
    const auto* preview =
        dynamic_cast<const TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    if (preview == nullptr || preview->GetTemplateSpec().name[0] == 0)
        return count;
    const FSSpec chromaKey = preview->GetTemplateSpec();
    CList_AC objects;
    if (!ReadLayoutObjectsFromFileToList(kChromaKeyTemplateFileType, chromaKey, &objects))
        return count;
    // The same lambda is used, so these texts go into the same counters as those of the canvas
    // templates.
    const SInt16 keyed = editTexts(objects);
    DeleteLayoutObjectList(&objects);
    return keyed;
}

SInt16 TGeneralPrintHandler::ValidateForEditableTextForPackage(SInt16 packageNumber, SInt16* counters) {
    return sumOverPackage(packageNumber, [this, counters](const FSSpec& file) {
        return ValidateForEditableTextForTemplate(file, counters);
    });
}

SInt16 TGeneralPrintHandler::ValidateForEditableTextForOrder(const tStudentOrderStruct* order, SInt16* counters) {
    return sumOverOrder(
        order, [this, counters](SInt16 package) { return ValidateForEditableTextForPackage(package, counters); });
}

// Returns 0 when nothing has to be asked, kEditTextsCancelled when the prompt does not succeed,
// and otherwise the number of texts found.
SInt16 TGeneralPrintHandler::ValidateAllTemplatesForEditableText() {
    // The barcode station's location text is predefined string 20, whether or not the texts are asked for.
    if (const tBarcodeAppPrefs* barcode = getMyBarcodeAppPrefs(); barcode->setLocationText != 0)
        setPredefinedString(kLocationStringNumber, CStr255_AC(ConstStr255Param(barcode->locationName)));
    if (getMyPrintingPrefs()->checkEditableText == 0)
        return 0;
    // The tallies start at zero and are shared by all templates of the request, so a package or an
    // order builds up one set of counts.
    std::array<SInt16, kEditTextCounterCount> counters{};
    // The array is handed on as a bare pointer without a length, so its size is checked here at
    // compile time.
    static_assert(kEditTextCounterCount >= kPredefinedStringTallySize);
    const SInt16 total =
        checkByRequest(
            fWhatToPrint, [&] { return ValidateForEditableTextForTemplate(templateOf(fCanvas), counters.data()); },
            [&] { return ValidateForEditableTextForPackage(fPackageNumber, counters.data()); },
            [&] { return ValidateForEditableTextForOrder(fOrderData, counters.data()); })
            .value_or(SInt16(0));
    if (total < 1)
        return 0;
    // The prompt must succeed before the preview is reset below, because the reset is there to
    // show the new strings.
    if (!ReadOr("PrintDispatcherCalls.editTextStrings", InstalledPrintDispatcherCalls().editTextStrings, false))
        return kEditTextsCancelled;
    // The page the preview window shows takes the strings just typed.
    const SInt16 mode =
        ReadOr("PrintDispatcherCalls.previewMode", InstalledPrintDispatcherCalls().previewMode, SInt16(0));
    if (mode == kDragAndDropPreviewMode || mode == kChromaKeyPreviewMode || mode == kSpecialPreviewMode)
        CallIfInstalled("PrintDispatcherCalls.resetPreviewEditTexts",
                        InstalledPrintDispatcherCalls().resetPreviewEditTexts);
    return total;
}

// The result is either kAttributeRefused or -1, and -1 covers an allowed mode, no flagged
// attribute and an unreadable file alike. The mode is tested first, so in the chroma-key modes the
// file is not read at all.
SInt16 TGeneralPrintHandler::ValidateForAttributeForTemplate(const FSSpec& file) {
    const SInt16 mode =
        ReadOr("PrintDispatcherCalls.previewMode", InstalledPrintDispatcherCalls().previewMode, SInt16(0));
    if (mode == kChromaKeyPreviewMode || mode == kSpecialPreviewMode)
        return -1;
    const std::optional<SInt16> result = countInTemplate(file, [](const CList_AC& objects) {
        for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
            const auto* attribute = objectAt<TAttributeObject>(objects, i);
            // One flagged attribute is enough to refuse. The return leaves only the lambda, so
            // countInTemplate still deletes the objects.
            if (attribute && (attribute->fAsIsFlag != 0 || attribute->fIgnoFlag != 0))
                return kAttributeRefused;
        }
        return SInt16(-1);
    });
    // An empty optional is unequal to any value, so a template that could not be read also leaves
    // here, without the message.
    if (result != kAttributeRefused)
        return -1;
    DisplayNormalMessage(
        "You can only use the'Save CK Template As IS' or 'Save Scaled Original Image For Web'-attribute "
        "in Chroma Key or Special New Mode!");
    return kAttributeRefused;
}

SInt16 TGeneralPrintHandler::ValidateForAttributeForPackage(SInt16 packageNumber) {
    // This is a loop and not sumOverPackage because the first refusal must end it: the operator
    // then sees the message once, even if several templates carry the attribute.
    for (const FSSpec& file : packageTemplates(packageNumber))
        if (ValidateForAttributeForTemplate(file) == kAttributeRefused)
            return kAttributeRefused;
    return -1;
}

SInt16 TGeneralPrintHandler::ValidateForAttributeForOrder(const tStudentOrderStruct* order) {
    if (order)
        for (const tStudentOrderEntry& entry : order->entries)
            if (entry.quantity > 0 && ValidateForAttributeForPackage(entry.package) == kAttributeRefused)
                return kAttributeRefused;
    return -1;
}

// A request without templates gives 0 and an accepted one -1, so a refusal is recognised by
// comparing with kAttributeRefused.
SInt16 TGeneralPrintHandler::ValidateAllTemplatesForAttribute() {
    return checkByRequest(
               fWhatToPrint, [this] { return ValidateForAttributeForTemplate(templateOf(fCanvas)); },
               [this] { return ValidateForAttributeForPackage(fPackageNumber); },
               [this] { return ValidateForAttributeForOrder(fOrderData); })
        .value_or(SInt16(0));
}

SInt16 TGeneralPrintHandler::ValidateForFileOverlayForTemplate(const FSSpec& file) {
    return countInTemplate(file,
                           [](const CList_AC& objects) {
                               SInt16 count = 0;
                               for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
                                   const auto* overlay = objectAt<TFileOverlayObject>(objects, i);
                                   // Overlays of the two named kinds need no category from the
                                   // operator. A template with one kOwnCategory, one
                                   // kStaticGraphic and one overlay of another kind counts 1.
                                   if (overlay && overlay->fOverlayKind != TFileOverlayObject::kOwnCategory &&
                                       overlay->fOverlayKind != TFileOverlayObject::kStaticGraphic)
                                       ++count;
                               }
                               return count;
                           })
        .value_or(SInt16(-1));
}

SInt16 TGeneralPrintHandler::ValidateForFileOverlayForPackage(SInt16 packageNumber) {
    return sumOverPackage(packageNumber,
                          [this](const FSSpec& file) { return ValidateForFileOverlayForTemplate(file); });
}

SInt16 TGeneralPrintHandler::ValidateForFileOverlayForOrder(const tStudentOrderStruct* order) {
    return sumOverOrder(order, [this](SInt16 package) { return ValidateForFileOverlayForPackage(package); });
}

// The operator is prompted once for the whole request, however many overlays were counted. Without
// the preference no template is read.
SInt16 TGeneralPrintHandler::ValidateAllTemplatesForFileOverlay() {
    if (getMyPrintingPrefs()->checkFileOverlays == 0)
        return 0;
    const SInt16 count = checkByRequest(
                             fWhatToPrint, [this] { return ValidateForFileOverlayForTemplate(templateOf(fCanvas)); },
                             [this] { return ValidateForFileOverlayForPackage(fPackageNumber); },
                             [this] { return ValidateForFileOverlayForOrder(fOrderData); })
                             .value_or(SInt16(0));
    // An unreadable canvas template arrives as -1 and is treated like one without overlays: no
    // prompt, result 0.
    if (count <= 0)
        return 0;
    if (!ReadOr("PrintDispatcherCalls.promptForOverlayCategory",
                InstalledPrintDispatcherCalls().promptForOverlayCategory, false))
        return kPrintFailed;
    return count;
}
