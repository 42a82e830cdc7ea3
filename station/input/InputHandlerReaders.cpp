#include "station/input/InputHandlerReaders.h"

#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <utility>

namespace {
tInputHandlerSettings gSettings;
InputHandlerSettingsReader gSettingsReader;
InputHandlerCalls gCalls;
bool gInputPolling = false;
} // namespace

tInputHandlerSettings& InputHandlerSettings() {
    if (gSettingsReader)
        gSettingsReader(gSettings);
    return gSettings;
}

InputHandlerSettingsReader SetInputHandlerSettingsReader(InputHandlerSettingsReader reader) {
    std::swap(reader, gSettingsReader);
    return reader;
}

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
    }
    if (const tStartSittingPrefStruct* sitting = getMyStartSittingPrefs()) {
        settings.sittingMode = sitting->sittingFolderMode;
        settings.scanWholeFolder = sitting->searchSubFolders != 0;
        settings.deleteEmptySittingFolder = sitting->deleteEmptySittingFolder != 0;
        settings.copyIntoSittingFolder = sitting->copyImages.copyToSittingFolder != 0;
        settings.onlyNewPictures = sitting->copyImages.onlyNewPictures != 0;
        settings.makeSubFolders = sitting->copyImages.createSubFolders != 0;
    }
}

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
