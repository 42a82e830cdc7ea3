// The environment's description of simulated printers, read strictly: a value that is not a number is ignored.
#include "printcenter/app/SimulatedPrinters.h"

#include "platform/testing/SimulatedPrinterDevice.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/drivers/SimulatedPrinter.h"

#include <cstdlib>

namespace {

// The whole text must be a number: "12" gives 12, while "12x", where strtod stops before the end,
// gives nothing.
std::optional<double> Number(const char* text) {
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<SimulatedPrinterSetup>
SimulatedPrintersFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    auto get = [&](const char* name) { return lookup ? lookup(name) : std::getenv(name); };
    const std::optional<double> count = Number(get("NELV_SIMULATED_PRINTERS"));
    // A fraction below one counts as no printers, so 0.5 answers nothing, just as 0 does.
    if (!count || *count < 1)
        return std::nullopt;
    SimulatedPrinterSetup setup;
    // Capped while still a double, so a huge number cannot overflow the int: 40 gives 16, and 2.9
    // is cut to 2.
    setup.count = int(std::min(*count, 16.0));
    // The range is tested before the cast so that the value fits a short; a type outside it leaves
    // the default in place.
    if (const std::optional<double> type = Number(get("NELV_SIMULATED_PRINTER_TYPE"));
        type && *type >= 0 && *type < 32768)
        setup.printerType = short(*type);
    if (const std::optional<double> seconds = Number(get("NELV_SIMULATED_PRINT_SECONDS")); seconds && *seconds >= 0)
        setup.printSeconds = *seconds;
    if (const char* journal = get("NELV_SIMULATED_JOURNAL"); journal && *journal)
        setup.journal = journal;
    return setup;
}

std::vector<std::shared_ptr<SimulatedPrinterDevice>> AnnounceSimulatedPrinters(MyApplicationDelegate& delegate,
                                                                               const SimulatedPrinterSetup& setup) {
    std::vector<std::shared_ptr<SimulatedPrinterDevice>> units;
    for (int i = 0; i < setup.count; ++i) {
        // Each unit gets its print time and journal before its driver is announced, so the
        // delegate never meets a half-configured one. The same unit goes to the driver and into
        // the answer, which lets the caller watch or steer it.
        auto unit = std::make_shared<SimulatedPrinterDevice>("Simulated Printer " + std::to_string(i + 1));
        unit->setPrintSeconds(setup.printSeconds);
        if (!setup.journal.empty())
            unit->setJournal(setup.journal);
        units.push_back(unit);
        delegate.printerAdded(std::make_unique<SimulatedPrinter>(unit, setup.printerType));
    }
    return units;
}
