#include "prefspanels/THotFolderOptionsWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/ShellDialogs.h"
#include "platform/aliases/Aliases.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/InputPrefs.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/TInputPreferences.h"

#include <string>

MA_DEFINE_CLASS(THotFolderOptionsWindow)

namespace {

// Where the camera application's dialog starts: at the application the first alias file of the camera-application
// folder names, so that the operator finds the one chosen before; empty (the dialog's own default) without one.
FSSpec cameraApplicationStart() {
    if (std::optional<FSSpec> held = HeldCameraApplication())
        return *held;
    FSSpec start{};
    const std::optional<FSSpec> folder = HelperFolder(kCameraApplicationFolder);
    if (!folder)
        return start;
    for (SInt16 i = 1; i < 0x7FFF; ++i) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder->vRefNum, folder->parID, i, name, &pb) != noErr)
            break;
        FSSpec file{};
        if (IsFolder(pb) || FSMakeFSSpec(folder->vRefNum, folder->parID, name, &file) != noErr)
            continue;
        Boolean isFolder = false;
        Boolean wasAliased = false;
        if (ResolveAliasFile(&file, true, &isFolder, &wasAliased) == noErr && wasAliased && !isFolder)
            return file;
    }
    return start;
}

} // namespace

void THotFolderOptionsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr && source->GetIdentifier() == ID("chap")) {
        FSSpec chosen = cameraApplicationStart();
        if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("APPL"), kCameraApplicationPrompt) == noErr) {
            tInputPrefs& r = *getMyInputPrefs();
            const std::string name(reinterpret_cast<const char*>(chosen.name + 1), chosen.name[0]);
            panelviews::CopyToField(CStr255_AC(name.substr(0, 20).c_str()), r.cameraAppName, sizeof r.cameraAppName);
            panelviews::SetText(this, ID("app "), ConstStr255Param(r.cameraAppName));
            // Its alias file is written with the settings window's OK, not at once.
            HoldCameraApplication(chosen);
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}
