// The system printer (printer kind 8) as the Printing Manager's print session offered it to the programs: the print
// settings record a job keeps (which printer, with which options), the page that printer prints on (its device
// resolution and printable area), and a print job of one page. On CUPS: a destination is a queue of the CUPS server
// the process talks to (CUPS_SERVER, else the system's), the settings' options are CUPS job options.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace printing {

// The print settings record ('PRNT' 128 of a job's resources): the destination (empty: the system's default
// printer) and its options as "name=value" pairs separated by spaces. Stored as two zero-terminated UTF-8 texts.
struct PrintSettings {
    std::string destination;
    std::string options;
};
std::vector<unsigned char> EncodePrintSettings(const PrintSettings& settings);
// False for bytes that are not two zero-terminated texts (the settings are left as they were).
bool DecodePrintSettings(const unsigned char* bytes, size_t size, PrintSettings& settings);

// One option of the settings ("copies", "media" …): its value, empty when the settings do not name it.
std::string GetPrintOption(const PrintSettings& settings, const std::string& name);
// Sets the option (an empty value takes it out); the options are written in name order.
void SetPrintOption(PrintSettings& settings, const std::string& name, const std::string& value);

// The page a printer prints on: its device resolution in dots per inch and the printable area in device pixels.
struct PrinterPage {
    std::string destination; // the queue that prints
    int resolution = 0;
    long width = 0;
    long height = 0;
};
// The page of the settings' destination with the media the settings name ("media=A4", as the printer or the PWG
// media table knows it), else its default media; turned to landscape for "orientation-requested=4" or 5. A destination
// that does not tell its resolution prints at `fallbackResolution`; one that tells no media prints on US Letter without
// margins. False (with why) when there is no such destination, or no default one.
bool GetPrinterPage(const PrintSettings& settings, int fallbackResolution, PrinterPage& page, std::string* error);

// Prints the file (its format given by its MIME type, such as "image/png") as one job of that title on the
// settings' destination with their options. The job's id, or 0 (with why) when it was not accepted.
int PrintFile(const PrintSettings& settings, const std::filesystem::path& file, const std::string& mimeType,
              const std::string& title, std::string* error);

} // namespace printing
