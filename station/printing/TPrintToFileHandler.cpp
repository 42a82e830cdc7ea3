#include "station/printing/TPrintToFileHandler.h"

#include "foundation/ColorProfiles.h"
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Rotation.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintToFilePrefs.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/PrintImageInfo.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr SInt16 kWantLandscape = 1;
constexpr SInt16 kWantPortrait = 2;
constexpr UInt32 kOrderSentTicks = 60;

void showStatus(const char* text) {
    if (gProgressIndicator)
        gProgressIndicator->SetStatus(CStr255_AC(text));
}

void showPage(GWorldPtr page) {
    if (gProgressIndicator)
        gProgressIndicator->SetImage(page);
}

// The print-to-file folder of the settings as its own directory (its directory ID in the parent field); volume 0
// when its stored reference finds no folder.
FSSpec printToFileFolder() {
    tFolderFSSpec reference = getMyPrintToFilePrefs()->folder;
    if (!validateIfAliasHandle(reference))
        return {};
    FSSpec item{};
    std::memcpy(&item, &reference, sizeof item);
    const SInt32 folder = GetFolderDirID(item);
    return folder != 0 ? FSSpec{item.vRefNum, folder, {}} : FSSpec{};
}

// A page of the other orientation than the settings want is turned a quarter in their direction; when the new page
// cannot be made, the page stays as it is.
GWorldPtr turnToWantedOrientation(GWorldPtr page, const tPrintToFilePrefs& settings) {
    const bool landscape = isLandscape(myGetPortRect(page));
    const bool turn = (landscape && settings.wantedOrientation == kWantPortrait) ||
                      (!landscape && settings.wantedOrientation == kWantLandscape);
    if (!turn)
        return page;
    GWorldPtr turned = rotateGWorld90Degrees(settings.rotateDirection, page);
    if (turned != page)
        showPage(turned);
    return turned;
}

// A free numbered name in the folder: base, "_", the number without padding, extension, within 31 characters, the
// number counted up while the name is taken. False when every number was taken.
bool freeNumberedName(const FSSpec& folder, const CStr255_AC& base, SInt32& number, const CStr255_AC& extension,
                      FSSpec& file) {
    file = FSSpec{folder.vRefNum, folder.parID, {}};
    Boolean isFree = false;
    getUniqueNameForPrintToFile(base, number, extension, 1, file, isFree);
    return isFree;
}

} // namespace

bool TPrintToFileHandler::IsOrderMode() const {
    return fPrinterType == kPrintToFileKind && getMyPrintToFilePrefs()->namingMode == kPrintToFileNameCopyPicture;
}

GWorldPtr TPrintToFileHandler::PrepareForPrint(SInt16 imageNumber, bool preview) {
    if (IsOrderMode()) {
        SendOrderFile(imageNumber, preview);
        return nullptr;
    }
    return TNelvPrintHandler::PrepareForPrint(imageNumber, preview);
}

SInt16 TPrintToFileHandler::SendOrderFile(SInt16 imageNumber, bool preview) {
    if (preview) {
        DisplayNormalMessage("Can not do a preview!");
        return -1;
    }
    const FSSpec folder = printToFileFolder();
    TNELVFileHandler* input = getCurrentInputHandler();
    const TImageFileObject* image = input != nullptr ? input->ImageAt(imageNumber) : nullptr;
    if (folder.vRefNum == 0 || image == nullptr || image->GetFile() == nullptr)
        return -1;
    SInt16 quantity = 1;
    getPrintImageInfoDoPrintQuantity(&quantity);
    FSSpec source{};
    image->GetFile()->GetFileSpec(source);
    const CStr255_AC sourceName(ConstStr255Param(source.name));
    const CStr255_AC base = getPrintToFileName(fCanvas, quantity, input->GetFileName());
    SInt32 number = 1;
    FSSpec destination{};
    if (!freeNumberedName(folder, base, number, getExtensionFromSourceFile(sourceName), destination))
        return -1;
    // A copy that failed is an order that was not sent: nothing is counted and the dispatcher hears of it.
    if (doCopyTheFileInChunks(source, destination, false) != noErr) {
        DisplayNormalMessage("An error occured while trying to save the file!");
        return -1;
    }
    addToPrintCount(quantity, kCountOriginalsCopied, kPrintToFileKind, getCurrentCanvasNumber());
    if (gProgressIndicator) {
        gProgressIndicator->SetTitle(CStr255_AC("Order has been sent!"));
        gProgressIndicator->SetStatus(CStr255_AC("Order has been sent!"));
    }
    doApplicationPollEvent();
    UInt32 ignored = 0;
    Delay(kOrderSentTicks, &ignored);
    return 0;
}

SInt16 TPrintToFileHandler::DoPrint(GWorldPtr page, bool preview) {
    // A preview shows the page on screen, which takes it over: 0, or 102 when the operator killed it.
    if (preview) {
        if (gProgressIndicator)
            gProgressIndicator->Stop();
        return DoPrintPreview(page, true, CStr255_AC(), nullptr);
    }
    if (IsOrderMode()) {
        if (page)
            myDisposeGWorld(page, false);
        return 0;
    }
    const FSSpec folder = printToFileFolder();
    if (!page || folder.vRefNum == 0) {
        if (page)
            myDisposeGWorld(page, false);
        return -1;
    }
    showStatus("Saving File(s)");
    const tPrintToFilePrefs settings = *getMyPrintToFilePrefs();
    if (settings.forceOrientation == 1)
        page = turnToWantedOrientation(page, settings);
    if (matchInputAndOutput(page))
        showPage(page);

    TNELVFileHandler* input = getCurrentInputHandler();
    const CStr255_AC base = getPrintToFileName(fCanvas, input != nullptr ? input->GetFileName() : CStr255_AC());
    const CStr255_AC extension(ConstStr255Param(settings.extension));
    SInt16 quantity = 1;
    getPrintImageInfoDoPrintQuantity(&quantity);
    SInt32 number = 1;
    SInt16 written = 0;
    for (SInt16 copy = 0; copy < std::max<SInt16>(quantity, 1); ++copy) {
        FSSpec file{};
        if (!freeNumberedName(folder, base, number, extension, file) ||
            !NewSaveOffscreenToFile(settings.fileFormat, page, CFSSpec_AC(file), false)) {
            DisplayNormalMessage("An error occured while trying to save the file!");
            break;
        }
        ++written;
    }
    myDisposeGWorld(page, false);
    // Only the copies saved are counted, and a copy that could not be saved makes the print a failed one: the
    // dispatcher then keeps the pictures to be printed again instead of taking the print as done.
    if (written > 0)
        addToPrintCount(written, kCountFileOutput, kPrintToFileKind, getCurrentCanvasNumber());
    return written == std::max<SInt16>(quantity, 1) ? 0 : -1;
}
