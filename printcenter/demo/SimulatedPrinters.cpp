// The demonstration's command line, read strictly: an unknown argument or a value that is not a number in its range
// is refused rather than replaced by a default, so a mistyped run says so.
#include "printcenter/demo/SimulatedPrinters.h"

#include "platform/testing/SimulatedPrinterDevice.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/simulated/SimulatedPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns the demo's arguments into a SimulatedPrinterSetup, and a setup into announced printers.
// SimulatedPrintersFromArguments walks the arguments as pairs of name and value, finds the name in
// a table and lets that entry's reader check the value and store it. The numeric readers all rest
// on Number. AnnounceSimulatedPrinters then makes one unit and one driver for each printer in the
// setup; it leaves the clock scale alone, which the program applies to the clock itself.
const char* const kSimulatedPrintersUsage =
    "Usage: Nelv-PrintCenter-Demo [--printers N] [--printer-type T] [--print-seconds S] [--journal FILE]\n"
    "                             [--clock-scale F]\n"
    "  --printers N        how many simulated printers it announces at launch (1 to 16; 2)\n"
    "  --printer-type T    the printer type code they print (0 to 32767; 1)\n"
    "  --print-seconds S   how long a page takes to print (0.5)\n"
    "  --journal FILE      a file to which each unit appends one line per printed page\n"
    "  --clock-scale F     runs the clock F times faster than the wall clock (1)\n";

namespace {

// The whole text as a finite number, or nothing.
std::optional<double> Number(const std::string& text) {
    // For empty text strtod stops where it began, which is also the end of the text, so the test
    // below would accept it as 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "2x" leaves the end pointer on the x and is refused. "nan" and "inf" parse to their last
    // character, so they need the finite test.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Any spelling of a whole number passes: "1e1" is 10, while "2.5" fails the floor test. The range
// is tested on the double, before the conversion to long.
std::optional<long> Whole(const std::string& text, long low, long high) {
    const std::optional<double> value = Number(text);
    if (!value || *value != std::floor(*value) || *value < double(low) || *value > double(high))
        return std::nullopt;
    return long(*value);
}

} // namespace

std::optional<SimulatedPrinterSetup> SimulatedPrintersFromArguments(const std::vector<std::string>& arguments,
                                                                    std::string& error) {
    // Each option's reader takes the value into the setup, or answers false when it is out of range.
    using Reader = bool (*)(const std::string&, SimulatedPrinterSetup&);
    static const std::pair<const char*, Reader> kOptions[] = {
        {"--printers",
         [](const std::string& value, SimulatedPrinterSetup& setup) {
             const std::optional<long> count = Whole(value, 1, 16);
             // A refused value still writes this fallback; that does no harm because the caller
             // then drops the whole setup.
             setup.count = int(count.value_or(0));
             return count.has_value();
         }},
        {"--printer-type",
         [](const std::string& value, SimulatedPrinterSetup& setup) {
             const std::optional<long> type = Whole(value, 0, 32767);
             setup.printerType = short(type.value_or(0));
             return type.has_value();
         }},
        {"--print-seconds",
         [](const std::string& value, SimulatedPrinterSetup& setup) {
             const std::optional<double> seconds = Number(value);
             setup.printSeconds = seconds.value_or(0);
             return seconds && *seconds >= 0;
         }},
        {"--journal",
         [](const std::string& value, SimulatedPrinterSetup& setup) {
             setup.journal = value;
             return !value.empty();
         }},
        {"--clock-scale",
         [](const std::string& value, SimulatedPrinterSetup& setup) {
             const std::optional<double> scale = Number(value);
             setup.clockScale = scale.value_or(1);
             return scale && *scale > 0;
         }},
    };
    SimulatedPrinterSetup setup;
    // Each step takes a name and its value. An option given twice is read twice, and the later
    // value stays.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const auto& entry) { return name == entry.first; });
        // The name is looked up before a value is asked for, so a lone "2" is reported as unknown
        // and not as lacking a value.
        if (option == std::end(kOptions)) {
            error = "unknown argument \"" + name + "\"";
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (!option->second(arguments[i + 1], setup)) {
            error = "bad value for " + name + ": \"" + arguments[i + 1] + "\"";
            return std::nullopt;
        }
    }
    return setup;
}

std::vector<std::shared_ptr<SimulatedPrinterDevice>> AnnounceSimulatedPrinters(MyApplicationDelegate& delegate,
                                                                               const SimulatedPrinterSetup& setup) {
    std::vector<std::shared_ptr<SimulatedPrinterDevice>> units;
    for (int i = 0; i < setup.count; ++i) {
        auto unit = std::make_shared<SimulatedPrinterDevice>("Simulated Printer " + std::to_string(i + 1));
        // The unit gets its print time and journal before the delegate hears of it, since it may
        // be put to use from then on.
        unit->setPrintSeconds(setup.printSeconds);
        if (!setup.journal.empty())
            unit->setJournal(setup.journal);
        units.push_back(unit);
        delegate.printerAdded(std::make_unique<SimulatedPrinter>(unit, setup.printerType));
    }
    return units;
}
