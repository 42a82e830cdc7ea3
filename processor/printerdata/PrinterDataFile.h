// The printer-data file: the finished page of a job for a photo printer, handed to the print center through its
// "Jobs To Be Printed" folder. The renderer fills one request with the page and the job's values and calls
// WritePrinterDataFileForJob, which counts the prints, fits the page to the printer's output size and orientation,
// applies the printer's colour settings, writes the header record (records/PrintInfo.h) and the pixels in the
// layout the printer family takes under a "Tempfile" name, renames the file when it is complete and closed (the
// print center never takes a file whose name begins "Tempfile"), and launches the print center hidden.
#pragma once

#include "foundation/PrinterKindTable.h"
#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "records/PrintInfo.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace processor {

// The job step's answer when the file could not be written.
constexpr SInt16 kCouldNotWritePrinterFile = 107; // "Could not write printer file!"

// The print center's application file in the application folder.
inline constexpr const char* kPrintCenterBundleName = "Nelv-PrintCenter.app";

// The count kinds the print counts take.
enum : SInt16 {
    kCountSystemPrinter = 1,
    kCountPrintToFile = 3,
    kCountPrinter = 4,
};

// Everything of one job that the file, its fitting and its colour settings read. One member per record of the job
// (the job reader fills the ones of the job's printer kind; the others stay zero).
struct tPrinterDataRequest {
    // The finished page. It passes to the writer, which may replace it while fitting; after the call it is released
    // and the member is null.
    GWorldPtr page = nullptr;

    SInt16 printerKind = 0;
    SInt16 resolution = 0;     // dots per inch
    UInt16 mirror = 0;         // the job's mirror flag, 0 or 1
    UInt16 color = 1;          // the job's colour flag, 1 colour, 0 grey
    SInt16 printingOption = 0; // the job's printing option
    UInt16 printOptionByte = 0;
    SInt16 quantity = 1;
    SInt16 dualMode = 0; // the print server's dual-mode setting
    SInt16 canvasNumber = 0;

    // Colour and media records of the printer families.
    myUpdColorAdjustInfo2 sonyColor{};  // kinds 1, 2, 3, 9, 10, 18, 21, 37, 39, 41, 42
    myUpdColorAdjustInfo2 kodakColor{}; // kinds 5, 6, 7, 24, 29, 33
    KodakSettings kodakSettings{};      // kinds 5, 6, 7
    myFujiColorAdjustInfo fujiColor{};  // kinds 12, 13, 19, 20
    tMitsubishiSettings mitsubishiSettings{};
    tShinkoPrinterSettings shinkoSettings{};
    tNoritsuPrinterSettings noritsuSettings{};  // kind 30
    tOlmecOP800PrinterSettings olmecSettings{}; // kind 38
    tDNPPrinterSettings dnpSettings{};          // kinds 45, 46
    tMediaTypePref media{};                     // the media record of the kinds that carry one
    tMediaTypePref kodakMedia{};                // kinds 24, 29, 33
    tMitsubishiMediaPref mitsubishiMedia{};     // kind 23

    std::string canvasName;
    std::string imageName; // the job's current image name
    std::string packageName;

    // Where the file goes: the processed-jobs folder (its own directory ID in the parent field), normally "Jobs To Be
    // Printed".
    FSSpec folder{};
    // Where the print center's bundle lies: the application folder.
    std::filesystem::path applicationFolder;

    // The print counts (quantity, count kind, printer kind, canvas number); made once the file has its final name,
    // never for a file that was not written.
    std::function<void(SInt16 quantity, SInt16 countKind, SInt16 printerKind, SInt16 canvas)> addToPrintCount;
    // Called with the complete file under its temporary name just before it takes its final one; false keeps the
    // file from the print center (it is deleted and the write fails). May be empty.
    std::function<bool(const std::filesystem::path& pending)> beforeNaming;
    // Status lines of the progress indicator ("Applying Color Settings…", "Finishing…"); may be empty.
    std::function<void(const std::string& text)> setStatus;
};

// The hand-on for every photo printer: fits, writes and names the file, counts the prints, then launches the print
// center hidden (whatever the launch does). 0, or kCouldNotWritePrinterFile when the file could not be written
// (nor opened again once written): then no file of the job is left, nothing is counted and the print center is not
// launched.
SInt16 WritePrinterDataFileForJob(tPrinterDataRequest& request);

// The parts, for the renderer and the tests

// The count kind of a printer kind: 3 for print to file (17, 25 to 28), 1 for the system printer (8), else 4.
SInt16 PrintCountKindFor(SInt16 printerKind);
// The data type of a printer kind: 5, 6, 33 → 32; 23, 32, 36, 44, 47 → 4; 30 → 1 (JPEG); every other → 2.
UInt32 DataTypeForPrinterKind(SInt16 printerKind);
// The header of the request's job (without page size, data size and type): version, kind, resolution, flags,
// option, option byte, quantity, dual mode, the records with their replacements by kind, the three names cut to 127
// bytes.
tPrintInfoStruct FillPrinterDataHeader(const tPrinterDataRequest& request);
// The output size for the header's kind and media (width in right, height in bottom, top and left 0); `page` is
// the page's own rectangle, `mitsubishiMediaType` the word at byte 2 of kind 23's media record.
Rect GetOutputRect(const tPrintInfoStruct& header, const Rect& page, SInt16 mitsubishiMediaType);
// Fits the page to the output (turned when exactly one of them is landscape, cut and scaled to fit centred),
// applies the kind's colour settings and, for kinds 44 to 46, mirrors it; kinds 45 and 46 also take the DNP values
// into the header and, when asked, the page of twice the height. The page may be replaced; null when it could not be
// fitted.
GWorldPtr FitPageToPrinter(tPrinterDataRequest& request, tPrintInfoStruct& header);
// Writes the file of the header and page into `folder`: the header's version, width, height and data size set, the
// file made under "Tempfile_nnnn", then renamed to "<YYYYMMDD>_<time>_<canvas name's first 15>" (or that cut to 25
// with "_nnnn" when taken). 0 or the file-system error; on an error (a file that cannot be opened again once
// written among them, "Something's wrong") no file of it is left. `finalName`, when given, receives the name;
// `beforeNaming`, when given, is asked with the complete temporary file before it is named (see the request's).
OSErr WriteDataToFile(tPrintInfoStruct& header, GWorldPtr page, const FSSpec& folder, std::string* finalName = nullptr,
                      const std::function<bool(const std::filesystem::path& pending)>& beforeNaming = {});

// The image data of a raw data type (2, 4, 8, 16, 32) for a page: what follows the filler byte. 0; -1 ("Out of
// Memory!") when the buffer cannot be had; paramErr for a page that cannot be read or a type outside the list
// ("Please specify a dataType!").
OSErr MakePrinterDataImage(UInt32 dataType, GWorldPtr page, std::vector<UInt8>& data);

} // namespace processor
