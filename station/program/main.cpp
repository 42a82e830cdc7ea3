// Nelv-X, the station: with a display it shows its splash, its start window and its menu bar; without one it runs
// headless (the display layer's choice, see platform/qt/DisplaySession.h) and ends on SIGTERM as on its own quit.
// It takes no arguments of its own.
#include "foundation/MPJobs.h"
#include "platform/qt/DisplaySession.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/ScriptCommands.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/program/StationHooks.h"

#include <memory>

int main(int argc, char** argv) {
    // Every hook table first, before anything can read one.
    InstallStationHooks();
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    InstallStationDisplayPanels();
    // The installation's default operator password; the stored one, read with the settings, wins.
    InitOperatorPasswordFromInstallation();
    // The framework's units need no initialisation of their own in this layer.
    MPJobs_Init();
    RegisterMacAppClasses();
    RegisterPrintToolbarClasses();
    auto application = std::make_unique<TNelv2000Application>();
    application->HandleTerminationSignals(cQuitWithoutQuestions);
    // The helper programs' commands: only peers of this user are served, and only by the copy that holds the
    // single-instance lock, so a second copy never touches the first one's socket (its start-up refuses it).
    const std::unique_ptr<ipc::CommandServer> commands =
        TakeStationInstanceLock() ? StartScriptCommandServer(StationCommandSocket()) : nullptr;
    application->Run();
    return 0;
}
