#include "station/editor/EditorShell.h"

namespace {

EditorShellCalls gShellCalls;
[[maybe_unused]] const bool kEditorShellCallsRegistered = RegisterHookTable(
    "EditorShellCalls", gShellCalls, HookMemberOf("showUtilitiesWindow", &EditorShellCalls::showUtilitiesWindow),
    HookMemberOf("openLayoutFile", &EditorShellCalls::openLayoutFile),
    HookMemberOf("navigationServicesAvailable", &EditorShellCalls::navigationServicesAvailable),
    HookMemberOf("askSaveChanges", &EditorShellCalls::askSaveChanges),
    HookMemberOf("chooseLayoutSaveFile", &EditorShellCalls::chooseLayoutSaveFile),
    HookMemberOf("openCanvasPreferences", &EditorShellCalls::openCanvasPreferences),
    HookMemberOf("setReloadTemplate", &EditorShellCalls::setReloadTemplate),
    HookMemberOf("bringFinderToFront", &EditorShellCalls::bringFinderToFront),
    HookMemberOf("chooseNodeFile", &EditorShellCalls::chooseNodeFile),
    HookMemberOf("testImagesFolder", &EditorShellCalls::testImagesFolder));
bool gShellCallsFilled = false;

// Only empty slots are replaced, so a caller may install just the calls it cares about.
EditorShellCalls WithDefaults(EditorShellCalls calls) {
    if (!calls.showUtilitiesWindow)
        calls.showUtilitiesWindow = [](bool) {};
    if (!calls.openLayoutFile)
        calls.openLayoutFile = [](unsigned long, const FSSpec&, TWindow*) {};
    if (!calls.navigationServicesAvailable)
        calls.navigationServicesAvailable = [] { return false; };
    // Answering "save" lets a caller that asks without a dialog go on as if the operator had
    // agreed.
    if (!calls.askSaveChanges)
        calls.askSaveChanges = [](const CStr255_AC&) { return SInt16(kAnswerSave); };
    if (!calls.chooseLayoutSaveFile)
        calls.chooseLayoutSaveFile = [](unsigned long, const CStr255_AC&, const FSSpec&, FSSpec&) { return false; };
    if (!calls.openCanvasPreferences)
        calls.openCanvasPreferences = [](TView&) {};
    if (!calls.setReloadTemplate)
        calls.setReloadTemplate = [](bool) {};
    if (!calls.bringFinderToFront)
        calls.bringFinderToFront = [] {};
    if (!calls.chooseNodeFile)
        calls.chooseNodeFile = [](FSSpec*, SInt16) { return OSErr(userCanceledErr); };
    if (!calls.testImagesFolder)
        calls.testImagesFolder = [] { return FSSpec{}; };
    return calls;
}

} // namespace

EditorShellCalls SetEditorShellCalls(EditorShellCalls calls) {
    // Read through the getter, so that even the first installation gives back a table with its
    // defaults filled in, ready to be reinstalled later.
    EditorShellCalls previous = GetEditorShellCalls();
    gShellCalls = WithDefaults(std::move(calls));
    gShellCallsFilled = true;
    return previous;
}

// The reference is to the global itself, so a later SetEditorShellCalls changes what a holder of
// it sees.
const EditorShellCalls& GetEditorShellCalls() {
    if (!gShellCallsFilled) {
        gShellCalls = WithDefaults({});
        gShellCallsFilled = true;
    }
    return gShellCalls;
}
