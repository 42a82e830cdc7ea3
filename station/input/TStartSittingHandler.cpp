/*
 * Starts a sitting: makes its folder, settles a base name and a first number, and later names the
 * pictures from these two. TCustomServerCopyHandler::ProcessFunction1 runs GetBaseName, which
 * leaves its results in fBaseName and fStartNumber for GetFileName to read; until then the
 * constructor's values apply. Other parts of the program are reached through the optional
 * functions of GetInputHandlerCalls, each tested before it is called.
 */
#include "station/input/TStartSittingHandler.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/TimeStrings.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TNELVFileHandler.h"

#include <string>

namespace {

constexpr OSType kOK = FOUR_CHAR_CODE("ok  ");
constexpr OSType kCancel = FOUR_CHAR_CODE("canc");
// Not interchangeable with kOK: the ID windows are confirmed with 'okay', while ProcessFunction1
// lets the sitting go on only for 'ok  '.
constexpr OSType kOkay = FOUR_CHAR_CODE("okay");

// Without an installed function the folder counts as not made, so the sitting does not start.
bool CreateSittingFolder() {
    const auto& create = GetInputHandlerCalls().createCustomFolder;
    return create && create();
}

void ClearImageList() {
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->ClearFileList();
}

} // namespace

SInt16 TStartSittingHandler::ProcessFunction1() {
    if (!CreateSittingFolder()) {
        ClearImageList();
        return 0;
    }
    return 1;
}

bool TStartSittingHandler::GetFileName(long, CStr255_AC&) {
    return false;
}

TCustomServerCopyHandler::TCustomServerCopyHandler() {
    fStartNumber = 1;
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (calls.hasCameraSide && calls.hasCameraSide() && calls.cameraBaseName)
        fBaseName = calls.cameraBaseName();
}

SInt16 TCustomServerCopyHandler::ProcessFunction1() {
    if (!CreateSittingFolder())
        return 0;
    // Stays kOK when the naming step is skipped, so the sitting then starts with the name and
    // number the handler already has.
    OSType result = kOK;
    const SInt16 namingMode = getBaseNamePrefPtr()->namingMode;
    if (namingMode != 4 && namingMode != 5 && InputHandlerSettings().copyIntoSittingFolder)
        result = GetBaseName();
    if (result != kOK) {
        ClearImageList();
        return 0;
    }
    // Made only after the name is settled, so a cancelled window leaves no sub-folders behind.
    if (InputHandlerSettings().makeSubFolders)
        if (const auto& make = GetInputHandlerCalls().createAllInFolders)
            if (TNELVFileHandler* handler = getCurrentInputHandler())
                make(handler->GetStartSittingFSSpec());
    return 1;
}

OSType TCustomServerCopyHandler::GetBaseName() {
    if (IsSchoolPhotographyMode())
        return kOK;
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    fStartNumber = 1;
    OSType result = kOK;
    if (settings.numberingMode == 2) {
        SInt16 photographer = 0, card = 0;
        bool asked = false;
        if (settings.askPhotographerID) {
            SInt16 digits = 1;
            if (GetPhotographerIDWindow(photographer, digits) != kOkay)
                return kCancel;
            asked = true;
        }
        if (settings.askCardID) {
            SInt16 digits = 2;
            if (GetPCCardNumberWindow(card, digits) != kOkay)
                return kCancel;
            asked = true;
        }
        // With no ID asked the formula would give 0 and overwrite the default of 1.
        if (asked)
            fStartNumber = StartNumberFromIDs(photographer, card);
    }
    const SInt16 namingMode = getBaseNamePrefPtr()->namingMode;
    // ProcessFunction1 filters these modes too; a direct call ends here with fBaseName unchanged
    // and nothing sent to the camera side.
    if (namingMode == 4 || namingMode == 5)
        return result;
    const CStr255_AC formed = getBaseNameNew(getBaseNamePrefPtr());
    if (settings.useStoredBaseName && !formed.IsEmpty()) {
        fBaseName = formed;
    } else if (namingMode == 6 || namingMode == 7) {
        // Two sittings started in the same second get the same base name, as they always did; the camera side
        // makes the pictures' names unique.
        char stamp[64] = {};
        getStdCDateTime(stamp, "%Y%m%d%H%M%S");
        fBaseName = CStr255_AC(stamp);
        // Drops a number made from the IDs: photographer 3 with card 12 gave 31200, but a
        // time-stamped sitting starts at 1.
        fStartNumber = 1;
    } else {
        tChoiceAnswer preset;
        preset.number1 = fStartNumber;
        if (settings.numberingMode == 1) {
            SInt16 files = 0;
            if (TNELVFileHandler* handler = getCurrentInputHandler()) {
                const FSSpec& sitting = handler->GetStartSittingFSSpec();
                files = GetNumberOfFilesInDirectory(sitting.vRefNum, sitting.parID);
            }
            // Continues after the files already in the folder: 7 files propose 8, and without a
            // current handler the proposal is 1.
            preset.number1 = files + 1;
        }
        preset.text = formed;
        const tChoiceAnswer answer =
            calls.poseWindow ? calls.poseWindow(kBaseNameWindow, preset, CStr255_AC()) : tChoiceAnswer{};
        // The answer's number and name are taken over whatever the dismiss code is; only the
        // returned code tells the caller of a cancel.
        result = answer.dismisser;
        fStartNumber = answer.number1;
        fBaseName = answer.text;
    }
    // All three ways of naming come through here; the earlier returns leave the camera side's
    // number as it was.
    if (calls.hasCameraSide && calls.hasCameraSide() && calls.setCameraStartValue)
        calls.setCameraStartValue(fStartNumber);
    return result;
}

bool TCustomServerCopyHandler::GetFileName(long, CStr255_AC& name) {
    const auto& extension = GetInputHandlerCalls().cameraExtension;
    name = createName(fBaseName, fStartNumber, extension ? extension() : CStr255_AC(), true, 4);
    return true;
}

SInt16 TCustomServerCopyHandler::ProcessFunction2() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const auto& run = GetInputHandlerCalls().runBackup;
    // A slot counts only when it holds its own code: entry 3 runs when backupEntries[2] is 5503.
    // The backups' outcome does not change the result.
    for (SInt16 entry = 1; entry <= 5; ++entry)
        if (settings.backupEntries[entry - 1] == 5500 + entry && run)
            run(entry, !settings.backupEnto);
    return 1;
}

TStartSittingHandler* createStartSittingHandler() {
    return new TCustomServerCopyHandler();
}

void deleteStartSittingHandler(TStartSittingHandler* handler) {
    delete handler;
}

SInt32 StartNumberFromIDs(SInt32 photographerID, SInt32 cardID) {
    // One photographer digit and two card digits stay below the modulus (9 and 99 give 99900). A
    // longer ID loses its top: 12 and 7 give 120700, then 20700.
    return (photographerID * 10000 + cardID * 100) % 100000;
}

OSType GetStartSittingIDWindow(SInt16& id, SInt16& digits, const CStr255_AC& prompt) {
    const auto& pose = GetInputHandlerCalls().poseWindow;
    if (!pose)
        return kCancel;
    if (digits < 1 || digits > 3)
        digits = 1;
    tChoiceAnswer preset;
    preset.number1 = digits;
    preset.text = prompt.IsEmpty() ? CStr255_AC("Please Enter Your ID Number") : prompt;
    const std::string note = "Note: Maximum of " + std::to_string(digits) + " Digit(s).";
    const tChoiceAnswer answer = pose(kStartSittingIDWindow, preset, CStr255_AC(note));
    if (answer.dismisser == kOkay) {
        // The field takes no more than `digits` characters.
        SInt32 limit = 1;
        for (SInt16 i = 0; i < digits; ++i)
            limit *= 10;
        // With 2 digits the limit is 100, so 1234 would become 34; at most 3 digits keep the value
        // within SInt16. The ID is written only on 'okay', so a cancel leaves the caller's value.
        id = SInt16(answer.number1 % limit);
    }
    return answer.dismisser;
}

OSType GetPhotographerIDWindow(SInt16& id, SInt16& digits) {
    return GetStartSittingIDWindow(id, digits, CStr255_AC("Please Enter Your Photographer ID:"));
}

OSType GetPCCardNumberWindow(SInt16& id, SInt16& digits) {
    return GetStartSittingIDWindow(id, digits, CStr255_AC("Please Enter The PC-Card ID:"));
}
