// Nelv-PrintCenter: the print center runs headless here (its window comes with a display presenter). Two settings
// of a headless run come from the environment: NELV_CLOCK_SCALE runs the program's clock faster than the wall
// clock (tests), and the simulated printers of SimulatedPrinters.h stand in for attached ones.
#include "platform/appkit/NSApplication.h"
#include "platform/testing/ScaledClock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/SimulatedPrinters.h"

#include "platform/carbon/DateTime.h"

#include <cstdlib>
#include <memory>

int main(int, char**) {
    if (const char* scale = std::getenv("NELV_CLOCK_SCALE"); scale && *scale) {
        char* end = nullptr;
        const double factor = std::strtod(scale, &end);
        if (end != scale && *end == '\0' && factor > 0)
            SetClock(std::make_shared<ScaledClock>(factor));
    }

    auto window = std::make_shared<HeadlessPrintCenterWindow>();
    MyApplicationDelegate delegate(window);
    const std::optional<SimulatedPrinterSetup> simulated = SimulatedPrintersFromEnvironment();
    if (simulated)
        delegate.setPrinterDiscovery([&delegate, setup = *simulated] { AnnounceSimulatedPrinters(delegate, setup); });

    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    application.installTerminationSignalHandlers();
    application.setDelegate(&delegate);
    const int status = application.run();
    application.setDelegate(nullptr);
    return status;
}
