// The window in which the operator chooses a destination folder (the backup command's): it shows the chosen
// folder's volume and folder names, and its 'chng' button asks for another folder.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TWindow.h"

#include <functional>

// The application shell's folder chooser (myChooseFolder): starts in the folder, writes the chosen one back and
// answers true, or answers false and leaves both as they were. The station's start-up installs the shell's; without
// it no folder is chosen and the empty slot is reported.
using FolderChooser = std::function<bool(SInt16& volume, SInt32& directoryID, bool flag, SInt16 prompt)>;
void InstallFolderChooser(FolderChooser chooser);
// Asks the installed chooser (the settings panels' folder buttons do); false without one.
bool ChooseFolderWithShell(SInt16& volume, SInt32& directoryID, bool flag, SInt16 prompt);

class TMasterDirectoryWindow : public TWindow {
public:
    TMasterDirectoryWindow() = default;
    TMasterDirectoryWindow(const TMasterDirectoryWindow&) = default;
    ~TMasterDirectoryWindow() override = default;
    TMasterDirectoryWindow* Clone() const override { return new TMasterDirectoryWindow(*this); }

    // Only in the window 'dstw': 'chng' chooses a folder (its volume and ID replace the stored ones; the stored
    // name is left as it was), and every event then shows the stored folder's names in 'volu' and 'fldr'.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void SetDirectory(const FSSpec& folder) { fFolder = folder; }
    FSSpec GetDirectory() const { return fFolder; }

private:
    FSSpec fFolder{};
};
