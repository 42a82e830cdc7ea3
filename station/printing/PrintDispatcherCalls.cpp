/*
 * Keeps the one table of functions through which the print dispatcher reaches the rest of the
 * print road. The table starts empty, is registered by member name while the program's statics are
 * set up, and is then filled by InstallPrintDispatcherCalls. Readers take it from
 * InstalledPrintDispatcherCalls by reference, so they see whatever was installed last.
 * ResetPrintDispatcherCalls empties it again, after which an install is needed before the calls
 * can do any work.
 */
#include "station/printing/PrintDispatcherCalls.h"

#include "foundation/ReaderSlots.h"

namespace {

// Stands above gRegistered because the statics of one file are initialised from top to bottom: the
// registration is handed an object that already exists.
PrintDispatcherCalls gCalls;

// Makes the name and the member pointer from one word, so the two cannot drift apart: previewMode
// gives "previewMode" and &PrintDispatcherCalls::previewMode.
#define NELV_PRINT_CALL(member) HookMemberOf(#member, &PrintDispatcherCalls::member)
// The bool is there for its initialiser, which makes the registration run without a call from
// elsewhere; nothing in this file reads it, hence maybe_unused.
[[maybe_unused]] const bool gRegistered = RegisterHookTable(
    "PrintDispatcherCalls", gCalls, NELV_PRINT_CALL(canMakePrintHandler), NELV_PRINT_CALL(writeBackgroundJob),
    NELV_PRINT_CALL(printInForeground), NELV_PRINT_CALL(copyOriginals), NELV_PRINT_CALL(chooseSaveFile),
    NELV_PRINT_CALL(chooserPrint), NELV_PRINT_CALL(dropPageShowsPicture), NELV_PRINT_CALL(writeDropPageJob),
    NELV_PRINT_CALL(composeDropPage), NELV_PRINT_CALL(dropPageToFirstPage), NELV_PRINT_CALL(writeTemplateSubJob),
    NELV_PRINT_CALL(writeKeyingSettings), NELV_PRINT_CALL(composeOneUpPage), NELV_PRINT_CALL(writeTemplateFileSubJob),
    NELV_PRINT_CALL(printToFileNamingMode), NELV_PRINT_CALL(printToFileFolderValid), NELV_PRINT_CALL(cdSavesOriginals),
    NELV_PRINT_CALL(flashSavesOriginals), NELV_PRINT_CALL(saveEditedImageSettings),
    NELV_PRINT_CALL(promptForPackageNumber), NELV_PRINT_CALL(previewImageToPrint), NELV_PRINT_CALL(quantityFromPrefs),
    NELV_PRINT_CALL(promptForQuantity), NELV_PRINT_CALL(quantityKeysHeld), NELV_PRINT_CALL(editTextStrings),
    NELV_PRINT_CALL(resetPreviewEditTexts), NELV_PRINT_CALL(previewMode), NELV_PRINT_CALL(promptForOverlayCategory),
    NELV_PRINT_CALL(promptForBaseName), NELV_PRINT_CALL(discBurnerRunning), NELV_PRINT_CALL(prepareCD),
    NELV_PRINT_CALL(finishCD), NELV_PRINT_CALL(prepareFlash), NELV_PRINT_CALL(finishFlash),
    NELV_PRINT_CALL(sessionPrinting), NELV_PRINT_CALL(addSessionItem), NELV_PRINT_CALL(savePrintedFiles),
    NELV_PRINT_CALL(writeLog));
#undef NELV_PRINT_CALL

// F is deduced from both arguments, so a pair with different signatures does not compile. Two
// members of the same signature, such as prepareCD and prepareFlash, would compile when crossed,
// so check the names on both sides of a line.
template <class F> void take(std::function<F>& slot, const std::function<F>& given) {
    InstallIfGiven(slot, given);
}

} // namespace

// Goes member by member instead of assigning the whole struct, so that InstallIfGiven decides for
// each slot. A member added to the struct needs its own line here, or the function given for it
// does not reach gCalls.
void InstallPrintDispatcherCalls(const PrintDispatcherCalls& c) {
    take(gCalls.canMakePrintHandler, c.canMakePrintHandler);
    take(gCalls.writeBackgroundJob, c.writeBackgroundJob);
    take(gCalls.printInForeground, c.printInForeground);
    take(gCalls.copyOriginals, c.copyOriginals);
    take(gCalls.chooseSaveFile, c.chooseSaveFile);
    take(gCalls.chooserPrint, c.chooserPrint);
    take(gCalls.dropPageShowsPicture, c.dropPageShowsPicture);
    take(gCalls.previewPageFirstImage, c.previewPageFirstImage);
    take(gCalls.writeDropPageJob, c.writeDropPageJob);
    take(gCalls.composeDropPage, c.composeDropPage);
    take(gCalls.dropPageToFirstPage, c.dropPageToFirstPage);
    take(gCalls.writeTemplateSubJob, c.writeTemplateSubJob);
    take(gCalls.writeKeyingSettings, c.writeKeyingSettings);
    take(gCalls.composeOneUpPage, c.composeOneUpPage);
    take(gCalls.writeTemplateFileSubJob, c.writeTemplateFileSubJob);
    take(gCalls.printToFileNamingMode, c.printToFileNamingMode);
    take(gCalls.printToFileFolderValid, c.printToFileFolderValid);
    take(gCalls.cdSavesOriginals, c.cdSavesOriginals);
    take(gCalls.flashSavesOriginals, c.flashSavesOriginals);
    take(gCalls.saveEditedImageSettings, c.saveEditedImageSettings);
    take(gCalls.promptForPackageNumber, c.promptForPackageNumber);
    take(gCalls.previewImageToPrint, c.previewImageToPrint);
    take(gCalls.quantityFromPrefs, c.quantityFromPrefs);
    take(gCalls.promptForQuantity, c.promptForQuantity);
    take(gCalls.quantityKeysHeld, c.quantityKeysHeld);
    take(gCalls.editTextStrings, c.editTextStrings);
    take(gCalls.resetPreviewEditTexts, c.resetPreviewEditTexts);
    take(gCalls.previewMode, c.previewMode);
    take(gCalls.promptForOverlayCategory, c.promptForOverlayCategory);
    take(gCalls.promptForBaseName, c.promptForBaseName);
    take(gCalls.discBurnerRunning, c.discBurnerRunning);
    take(gCalls.prepareCD, c.prepareCD);
    take(gCalls.finishCD, c.finishCD);
    take(gCalls.prepareFlash, c.prepareFlash);
    take(gCalls.finishFlash, c.finishFlash);
    take(gCalls.sessionPrinting, c.sessionPrinting);
    take(gCalls.addSessionItem, c.addSessionItem);
    take(gCalls.savePrintedFiles, c.savePrintedFiles);
    take(gCalls.writeLog, c.writeLog);
}

// Assigning a fresh struct empties the slots and destroys the functions they held, along with
// anything those had captured.
void ResetPrintDispatcherCalls() {
    gCalls = PrintDispatcherCalls{};
}

const PrintDispatcherCalls& InstalledPrintDispatcherCalls() {
    return gCalls;
}
