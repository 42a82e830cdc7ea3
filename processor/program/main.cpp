// Nelv-Processor, the print processor: it lists the job files the station leaves in the spool folder and works
// through them one at a time on its job thread. With a display it shows its status window (Start, Pause, Resume);
// without one it runs headless and ends on SIGTERM, processing off first, so that a job in hand runs again from its
// start at the next run. Other programs end it with the quit event on its command socket, which it refuses while a
// job is under way. It takes no arguments of its own.
#include "foundation/MPJobs.h"
#include "platform/qt/DisplaySession.h"
#include "prefspanels/PrefsClasses.h"
#include "processor/app/ProcessorCommands.h"
#include "processor/app/ProcessorPreferencesWindow.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/program/ProcessorHooks.h"

#include <memory>

int main(int argc, char** argv) {
    // Every hook table first, before anything can read one.
    InstallProcessorHooks();
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    if (display)
        InstallProcessorDisplayPanels();
    MPJobs_Init();
    RegisterFrameworkClasses();
    // The processor's own forms of the settings panels first: a class name registered twice keeps its first class.
    RegisterProcessorAppClasses();
    RegisterPrefsClasses();
    RegisterProcessorClasses();
    auto application = std::make_unique<TBackgroundPrintApp>();
    application->HandleTerminationSignals(cProcessorQuitNow);
    // Other programs' commands: only peers of this user are served, from the moment this copy is the one copy.
    application->ServeCommandsOn(processor::ProcessorCommandSocket());
    application->Run();
    return 0;
}
