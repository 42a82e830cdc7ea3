/*
 * Holds what the input handlers share for the whole program: one settings record, the reader that
 * refreshes it, the table of calls into the parts above, and the polling flag. Asking for the
 * settings first runs the installed reader over the record and then hands out a reference to that
 * same record, so a value set by hand lasts only until the reader next writes that field.
 * ReadInputHandlerSettingsFromPrefs has the shape of such a reader and can be installed as one.
 * The reader and the call table are replaced by swapping, which gives the caller the previous one
 * to put back later.
 */
#include "station/input/InputHandlerReaders.h"

#include "prefs/BackupFolderPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <utility>

namespace {
// Keeps its values between reads: a field that the reader does not write stays as it was last set,
// beginning with the header's defaults.
tInputHandlerSettings gSettings;
InputHandlerSettingsReader gSettingsReader;
InputHandlerCalls gCalls;
// The constant exists so that its initialiser makes the registration at start-up. It stands after
// gCalls because objects in one source file are constructed in order of declaration, so the table
// is ready when it is passed on. A slot added to InputHandlerCalls needs its own entry here to be
// registered.
[[maybe_unused]] const bool kInputHandlerCallsRegistered = RegisterHookTable(
    "InputHandlerCalls", gCalls, HookMemberOf("createCustomFolder", &InputHandlerCalls::createCustomFolder),
    HookMemberOf("createAllInFolders", &InputHandlerCalls::createAllInFolders),
    HookMemberOf("setIdleFrequency", &InputHandlerCalls::setIdleFrequency),
    HookMemberOf("hasCameraSide", &InputHandlerCalls::hasCameraSide),
    HookMemberOf("cameraBaseName", &InputHandlerCalls::cameraBaseName),
    HookMemberOf("cameraExtension", &InputHandlerCalls::cameraExtension),
    HookMemberOf("setCameraStartValue", &InputHandlerCalls::setCameraStartValue),
    HookMemberOf("runBackup", &InputHandlerCalls::runBackup),
    HookMemberOf("backupFolder", &InputHandlerCalls::backupFolder),
    HookMemberOf("runWriteToCDScript", &InputHandlerCalls::runWriteToCDScript),
    HookMemberOf("poseWindow", &InputHandlerCalls::poseWindow),
    HookMemberOf("previewMode", &InputHandlerCalls::previewMode),
    HookMemberOf("addToPrintCount", &InputHandlerCalls::addToPrintCount),
    HookMemberOf("releaseCard", &InputHandlerCalls::releaseCard),
    HookMemberOf("barcodeHelperRunning", &InputHandlerCalls::barcodeHelperRunning),
    HookMemberOf("openWithBarcodeHelper", &InputHandlerCalls::openWithBarcodeHelper),
    HookMemberOf("clearBarcodeFlags", &InputHandlerCalls::clearBarcodeFlags),
    HookMemberOf("barcodeAborted", &InputHandlerCalls::barcodeAborted),
    HookMemberOf("doFinalStep", &InputHandlerCalls::doFinalStep),
    HookMemberOf("newPictureKeyingRecord", &InputHandlerCalls::newPictureKeyingRecord),
    HookMemberOf("professionalRawImage", &InputHandlerCalls::professionalRawImage),
    HookMemberOf("professionalRawColorBalance", &InputHandlerCalls::professionalRawColorBalance),
    HookMemberOf("showOnExternalMonitors", &InputHandlerCalls::showOnExternalMonitors));
bool gInputPolling = false;
} // namespace

tInputHandlerSettings& InputHandlerSettings() {
    // Calling an empty std::function throws, so the test is what lets the settings be read with no
    // reader installed.
    if (gSettingsReader)
        gSettingsReader(gSettings);
    return gSettings;
}

InputHandlerSettingsReader SetInputHandlerSettingsReader(InputHandlerSettingsReader reader) {
    // After the swap the by-value parameter holds the replaced reader, which is then returned.
    std::swap(reader, gSettingsReader);
    return reader;
}

// Each preference record is fetched and tested separately, and a null one leaves its fields
// untouched instead of resetting them. Stored switches count as on for any nonzero value. Backup
// choices are rebuilt, not copied: a chosen entry 3 puts kBackupChoiceBase + 3 into
// backupEntries[2], and one not chosen puts 0 there.
void ReadInputHandlerSettingsFromPrefs(tInputHandlerSettings& settings) {
    if (const tInputPrefs* input = getMyInputPrefs()) {
        settings.sourceIsHotFolder = input->sourceKind == kCameraSourceKind;
        settings.cardInput = input->memoryCardInput != 0;
        settings.takeDelaySeconds = input->hotFolderDelay;
        settings.deleteOldAtStart = input->clearHotFolderAtStart != 0;
        settings.deleteAtEnd = input->clearHotFolderAtEnd != 0;
        settings.trimHotFolder = input->restartAfter30 != 0;
        settings.deleteAfterCopy = input->deleteAfterTakeIn != 0;
        settings.schoolPhotography = input->schoolPhotography != 0;
        settings.markNewImages = input->autoMark != 0;
        settings.rotationCode = input->rotation;
        settings.rotateByMetadata = input->rotateByMetadata != 0;
    }
    if (const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs())
        settings.ckReadOnly = oneUp->ckPropertiesReadOnly != 0;
    if (const tPrintingPrefs* printing = getMyPrintingPrefs())
        settings.savePrintedIntoSitting = printing->saveToSitting != 0;
    if (const tStartSittingPrefStruct* sitting = getMyStartSittingPrefs()) {
        settings.sittingMode = sitting->sittingFolderMode;
        settings.scanWholeFolder = sitting->searchSubFolders != 0;
        settings.deleteEmptySittingFolder = sitting->deleteEmptySittingFolder != 0;
        settings.copyIntoSittingFolder = sitting->copyImages.copyToSittingFolder != 0;
        settings.onlyNewPictures = sitting->copyImages.onlyNewPictures != 0;
        settings.makeSubFolders = sitting->copyImages.createSubFolders != 0;
        // The custom file-name window's two ask switches: the photographer's ID first, then the card's.
        settings.askPhotographerID = sitting->copyImages.askOption1 != 0;
        settings.askCardID = sitting->copyImages.askOption2 != 0;
        settings.useStoredBaseName = sitting->dontPromptForNames != 0;
        settings.numberingMode = sitting->copyImages.baseName.subMode;
        // A stored word that is not the entry's own choice is off; it is not narrowed, so no large word can alias one.
        for (SInt16 entry = 1; entry <= 5; ++entry)
            settings.backupEntries[entry - 1] =
                IsBackupFolderChosen(*sitting, entry) ? SInt16(kBackupChoiceBase + entry) : 0;
        settings.backupEnto = sitting->copyImages.entoOption != 0;
    }
    if (const tPreviewPrefStruct* preview = getMyPreviewPrefs()) {
        settings.keepImagesAtEnd = preview->keepImagesAtEnd != 0;
        // Needs two records at once: a preview size other than 3 and the input record's own
        // switch. The null test must stay ahead of the dereference, since && stops at the first
        // false term.
        settings.useFileThumbnails =
            preview->thumbnailSize != 3 && getMyInputPrefs() != nullptr && getMyInputPrefs()->useThumbnails != 0;
        // A QuickDraw Point lists the vertical part first, hence V before H.
        settings.defaultShift = Point{preview->oneUpOffsetV, preview->oneUpOffsetH};
        settings.defaultZoom = preview->oneUpZoom;
        settings.defaultCropKind = preview->cropMarkKind;
        settings.defaultHScale = preview->customCropWidth;
        settings.defaultVScale = preview->customCropHeight;
        settings.defaultMode = preview->cropAnchor;
    }
}

// Replaces the table as a whole. A slot left empty in the new table is empty afterwards, even if
// the old one had it filled.
InputHandlerCalls SetInputHandlerCalls(InputHandlerCalls calls) {
    std::swap(calls, gCalls);
    return calls;
}

const InputHandlerCalls& GetInputHandlerCalls() {
    return gCalls;
}

bool InputPollingFlag() {
    return gInputPolling;
}

void SetInputPollingFlag(bool on) {
    gInputPolling = on;
}
