#include "prefs/panels/THotFolderOptionsWindow.h"

#include "foundation/FileDeleting.h"
#include "foundation/ShellDialogs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/panels/PanelViews.h"
#include "prefs/panels/TInputPreferences.h"

#include <string>

MA_DEFINE_CLASS(THotFolderOptionsWindow)

void THotFolderOptionsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr && source->GetIdentifier() == ID("chap")) {
        // FIXME: the dialog is to open in the folder of the application the first alias file of the
        // camera-application folder names; it opens where the shell's dialog opens by default.
        FSSpec chosen{};
        if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("APPL"), kCameraApplicationPrompt) == noErr) {
            tInputPrefs& r = *getMyInputPrefs();
            const std::string name(reinterpret_cast<const char*>(chosen.name + 1), chosen.name[0]);
            panelviews::CopyToField(CStr255_AC(name.substr(0, 20).c_str()), r.cameraAppName, sizeof r.cameraAppName);
            panelviews::SetText(this, ID("app "), ConstStr255Param(r.cameraAppName));
            if (std::optional<FSSpec> folder = HelperFolder(kCameraApplicationFolder))
                deleteAllFilesInFolder(*folder);
            writeAliasFile(chosen, kCameraApplicationFolder);
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}
