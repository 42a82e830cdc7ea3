/*
 * Keeps three tables of calls into higher folders, for dialogs, order rules and previews, and
 * wraps each slot in a plain function. Start-up code fills the tables through the install
 * functions, and the wrappers read them through ReadOr, which supplies a fixed answer for an empty
 * slot. Input code can therefore call the wrappers without testing whether a slot is filled.
 */
#include "station/input/InputHandlerHooks.h"

#include "foundation/ReaderSlots.h"

namespace {

InputHandlerDialogs gDialogs;
InputOrderCalls gOrderCalls;
InputPreviewCalls gPreviewCalls;

// The tables are defined before these registrations because initialization within a file follows
// definition order.
[[maybe_unused]] const bool kDialogsRegistered = RegisterHookTable(
    "InputHandlerDialogs", gDialogs, HookMemberOf("chooseFilesOrFolders", &InputHandlerDialogs::chooseFilesOrFolders),
    HookMemberOf("chooseFolder", &InputHandlerDialogs::chooseFolder));
[[maybe_unused]] const bool kOrderCallsRegistered =
    RegisterHookTable("InputOrderCalls", gOrderCalls, HookMemberOf("matchImage", &InputOrderCalls::matchImage),
                      HookMemberOf("getAllFilesInFolder", &InputOrderCalls::getAllFilesInFolder));
[[maybe_unused]] const bool kPreviewCallsRegistered = RegisterHookTable(
    "InputPreviewCalls", gPreviewCalls, HookMemberOf("doPrintPreview", &InputPreviewCalls::doPrintPreview),
    HookMemberOf("doPrintPreviewNew", &InputPreviewCalls::doPrintPreviewNew));

} // namespace

void InstallInputHandlerDialogs(const InputHandlerDialogs& dialogs) {
    InstallEachGiven(gDialogs, dialogs, &InputHandlerDialogs::chooseFilesOrFolders, &InputHandlerDialogs::chooseFolder);
}

// Assigning a fresh table clears every slot, which installing an empty table cannot do, since
// empty members are passed over there.
void ResetInputHandlerDialogs() {
    gDialogs = {};
}

// The text names the table and member as registered above, so a renamed slot needs both changed.
// The selection is meaningful only after true.
bool InputChooseFilesOrFolders(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection) {
    return ReadOr("InputHandlerDialogs.chooseFilesOrFolders", gDialogs.chooseFilesOrFolders, false, start, prompt,
                  title, selection);
}

bool InputChooseFolder(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID) {
    return ReadOr("InputHandlerDialogs.chooseFolder", gDialogs.chooseFolder, false, start, prompt, vRefNum, dirID);
}

void InstallInputOrderCalls(const InputOrderCalls& calls) {
    InstallEachGiven(gOrderCalls, calls, &InputOrderCalls::matchImage, &InputOrderCalls::getAllFilesInFolder);
}

void ResetInputOrderCalls() {
    gOrderCalls = {};
}

// False covers both a name without that number and an empty slot; the caller cannot tell them
// apart.
bool InputMatchImage(const CStr255_AC& name, long number) {
    return ReadOr("InputOrderCalls.matchImage", gOrderCalls.matchImage, false, name, number);
}

// An empty slot gives 0, the same as a finished gathering, and not the -99 of an operator's stop,
// so 0 does not prove that pictures were added.
SInt16 InputGetAllFilesInFolder(const FSSpec& folder) {
    return ReadOr("InputOrderCalls.getAllFilesInFolder", gOrderCalls.getAllFilesInFolder, SInt16(0), folder);
}

void InstallInputPreviewCalls(const InputPreviewCalls& calls) {
    InstallEachGiven(gPreviewCalls, calls, &InputPreviewCalls::doPrintPreview, &InputPreviewCalls::doPrintPreviewNew);
}

void ResetInputPreviewCalls() {
    gPreviewCalls = {};
}

// The fallback of false also settles ownership: with no preview installed the picture stays with
// the caller, which must dispose of it. After true the caller must not touch it.
bool InputDoPrintPreview(GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
    return ReadOr("InputPreviewCalls.doPrintPreview", gPreviewCalls.doPrintPreview, false, picture, name, image);
}

bool InputDoPrintPreviewNew(GWorldPtr picture, SInt16 viewID, const CStr255_AC& title) {
    return ReadOr("InputPreviewCalls.doPrintPreviewNew", gPreviewCalls.doPrintPreviewNew, false, picture, viewID,
                  title);
}
