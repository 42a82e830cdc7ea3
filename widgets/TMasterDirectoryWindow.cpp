#include "widgets/TMasterDirectoryWindow.h"

#include "foundation/ReaderSlots.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "prefs/PanelHelpers.h"

namespace {
FolderChooser gFolderChooser;
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("FolderChooser", [] { return bool(gFolderChooser); });
    return true;
}();
constexpr SInt16 kChooseDestinationPrompt = 13;
} // namespace

void InstallFolderChooser(FolderChooser chooser) {
    gFolderChooser = std::move(chooser);
}

bool ChooseFolderWithShell(SInt16& volume, SInt32& directoryID, bool flag, SInt16 prompt) {
    return ReadOr("FolderChooser", gFolderChooser, false, volume, directoryID, flag, prompt);
}

void TMasterDirectoryWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (GetIdentifier() == ID("dstw")) {
        // The system's folder dialog is always available on the systems the station runs on.
        if (source != nullptr && source->GetIdentifier() == ID("chng")) {
            // FSSpec is packed: its fields go through locals.
            SInt16 volume = fFolder.vRefNum;
            SInt32 directoryID = fFolder.parID;
            if (ReadOr("FolderChooser", gFolderChooser, false, volume, directoryID, true, kChooseDestinationPrompt)) {
                // The stored name is left as it was: the backup command reads only the volume and the ID.
                fFolder.vRefNum = volume;
                fFolder.parID = directoryID;
            }
        }
        Str255 folderName;
        Str255 volumeName;
        getFolderName(fFolder.vRefNum, fFolder.parID, folderName, volumeName);
        if (auto* volume = dynamic_cast<TStaticText*>(FindSubView(ID("volu"))))
            volume->SetText(CStr255_AC(ConstStr255Param(volumeName)), true);
        if (auto* folder = dynamic_cast<TStaticText*>(FindSubView(ID("fldr"))))
            folder->SetText(CStr255_AC(ConstStr255Param(folderName)), true);
    }
    TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TMasterDirectoryWindow)
