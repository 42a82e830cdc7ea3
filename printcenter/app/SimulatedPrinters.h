// Simulated printers for a headless run of the print center (its tests and demonstrations), described in the
// environment, since the program itself takes no arguments:
//   NELV_SIMULATED_PRINTERS        how many simulated printers to announce at launch (none when unset)
//   NELV_SIMULATED_PRINTER_TYPE    the printer type code they print (1 when unset: the jobs of printer index 1)
//   NELV_SIMULATED_PRINT_SECONDS   how long a page takes to print (0.5 when unset)
//   NELV_SIMULATED_JOURNAL         a file to which each unit appends one line per printed page
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MyApplicationDelegate;
class SimulatedPrinterDevice;

struct SimulatedPrinterSetup {
    int count = 0;
    short printerType = 1;
    double printSeconds = 0.5;
    std::filesystem::path journal;
};

// The setup the environment describes; nothing when it asks for no simulated printer. `lookup` answers an
// environment variable (std::getenv by default).
std::optional<SimulatedPrinterSetup>
SimulatedPrintersFromEnvironment(const std::function<const char*(const char*)>& lookup = {});

// Makes the units and announces a driver for each to the delegate; answers the units.
std::vector<std::shared_ptr<SimulatedPrinterDevice>> AnnounceSimulatedPrinters(MyApplicationDelegate& delegate,
                                                                               const SimulatedPrinterSetup& setup);
