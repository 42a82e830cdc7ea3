/*
 * Fills small tables of callbacks and hands them to the foundation, which reaches the shell's
 * globals and functions through them. The lambdas capture nothing and read the globals at each
 * call, so a value changed after installation is still seen.
 */
#include "station/app/FoundationReaders.h"

#include "foundation/ColorProfiles.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "station/app/FileDialogs.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StartUpSplash.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"

void InstallShellFoundationReaders() {
    StationFolderReaders folders;
    // parID carries the application folder's own directory ID, not its parent's, and the name
    // stays empty.
    folders.applicationFolder = [] {
        FSSpec folder{};
        folder.vRefNum = appvRefNum;
        folder.parID = appDirID;
        return folder;
    };
    folders.templatesFolder = [] { return gTemplateFSSpec; };
    folders.oneUpTemplatesFolder = [] { return gTemplateFSSpec2; };
    folders.nodesFolder = [] { return gNodeFSSpec; };
    InstallStationFolderReaders(folders);

    ShellCalls calls;
    calls.serveEventsOnce = doApplicationPollEvent;
    calls.redrawAllWindows = myNewApplicationPollEvent;
    calls.splashStatus = MyStartUpSplashWindowUpdateStatus;
    InstallShellCalls(calls);

    ColorSyncReaders colorSync;
    colorSync.status = [](ConstStr255Param text) {
        // Tested at each call: while no indicator exists, the status text is dropped.
        if (gProgressIndicator != nullptr)
            gProgressIndicator->SetStatus(CStr255_AC(text));
    };
    InstallColorSyncReaders(colorSync);

    InstallShellFileDialogs();
}
