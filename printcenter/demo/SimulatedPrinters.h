// The demonstration program's simulated printers and clock, as its command line describes them:
//   --printers N        how many simulated printers it announces at launch (1 to 16; 2 when not given)
//   --printer-type T    the printer type code they print (0 to 32767; 1, the jobs of printer index 1, when not given)
//   --print-seconds S   how long a page takes to print (0.5 when not given)
//   --journal FILE      a file to which each unit appends one line per printed page
//   --clock-scale F     runs the program's clock F times faster than the wall clock (1 when not given)
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MyApplicationDelegate;
class SimulatedPrinterDevice;

struct SimulatedPrinterSetup {
    int count = 2;
    short printerType = 1;
    double printSeconds = 0.5;
    std::filesystem::path journal;
    double clockScale = 1.0;
};

// What the lines above say, for a usage message.
extern const char* const kSimulatedPrintersUsage;

// The setup the arguments (without the program's name) describe; nothing when one is unknown, lacks its value or
// has a value out of its range, with `error` naming the argument and the value.
std::optional<SimulatedPrinterSetup> SimulatedPrintersFromArguments(const std::vector<std::string>& arguments,
                                                                    std::string& error);

// Makes the units and announces a driver for each to the delegate; answers the units.
std::vector<std::shared_ptr<SimulatedPrinterDevice>> AnnounceSimulatedPrinters(MyApplicationDelegate& delegate,
                                                                               const SimulatedPrinterSetup& setup);
