// Nelv-PrintCenter-Demo: the print center's application delegate (with its window on a display, else headless), with
// simulated printers announced at launch in place of attached ones (they take every job and print it into nothing),
// and a faster clock if asked. scripts/demo and the reliability test start it; its arguments are in
// printcenter/demo/SimulatedPrinters.h.
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/DisplaySession.h"
#include "platform/testing/ScaledClock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/RunPrintCenter.h"
#include "printcenter/demo/SimulatedPrinters.h"

#include "platform/carbon/DateTime.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kSimulatedPrintersUsage, stdout);
        return 0;
    }
    std::string error;
    const std::optional<SimulatedPrinterSetup> setup = SimulatedPrintersFromArguments(arguments, error);
    if (!setup) {
        std::fprintf(stderr, "Nelv-PrintCenter-Demo: %s\n%s", error.c_str(), kSimulatedPrintersUsage);
        return 2;
    }
    if (setup->clockScale != 1.0)
        SetClock(std::make_shared<ScaledClock>(setup->clockScale));
    // A spool folder of its own unless its settings name one: beside the program, the program's default folder
    // would hand the program's jobs to printers that print nothing.
    cocoa::NSUserDefaults::standardUserDefaults().registerDefaults(
        {{"spool folder", cocoa::PlistValue((cocoa::ApplicationFolder() / "Nelv-PrintCenter Demo Folder").string())}});
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    // As with the print center itself, a launch while a copy runs with these settings brings that copy's window
    // forward and ends.
    if (MyApplicationDelegate::AskRunningCopyToReopen())
        return 0;
    const auto prepare = [&setup](MyApplicationDelegate& delegate) {
        delegate.setPrinterDiscovery([&delegate, &setup] { AnnounceSimulatedPrinters(delegate, *setup); });
        delegate.setServesReopen(true);
    };
    return display ? RunPrintCenterOnDisplay(prepare) : RunHeadlessPrintCenter(prepare);
}
