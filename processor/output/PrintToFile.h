// Print to file in the processor: a finished page of a file-output job written as image files, into the
// processor's print-to-file folder (printer kind 17), into a yearbook folder with its log, or into the folder of
// one of the four print-to-file sets (kinds 25 to 28) with the upload metadata and the web-upload copy. Names
// made from job text (customer, folder and database values) become exactly one path component each, so they
// never leave the folder they are made in.
#pragma once

#include "foundation/ReaderSlots.h"
#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "records/SittingBlock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace processor {

// Results of the outputs: 0 done, 106 no usable folder, no page image, or a file that could not be written.
enum : SInt16 { kPrintToFileDone = 0, kPrintToFileFailed = 106 };

// What a file-output job gives its output (read from the job file).
struct tPrintToFileJob {
    SInt16 printerKind = 17;
    SInt16 quantity = 1;
    SInt16 resolution = 300;
    SInt16 quality = 75;            // the station's JPEG quality value
    bool nameWithoutNumber = false; // the station named by input file
    std::string canvasName;         // Mac OS Roman
    std::string graphicsName;       // extension already cut
    std::string currentImageName;   // as CurrentImageNameForPrintToFile keeps it
    tSpecialPrintToFilePref special{};
    tPrint2FileItem setItem{};
    std::vector<UInt8> databaseLabels; // 41 entries of 256 bytes, or empty
    std::vector<UInt8> databaseValues;
    std::string pathField; // the job's own path text (Mac OS Roman), for the set outputs' metadata
    SittingBlock sitting{};
    // The renderer's saver of the raw pixel file (5) and of its own TIFF (6), which the image writer does not
    // write; without it such pages are reported as not written.
    std::function<bool(SInt16 kind, GWorldPtr page, const FSSpec& file, SInt16 resolution, SInt16 quality)> saveOther;
};

// Where the outputs go and whom they tell. The processor's start-up fills it from its settings.
struct tPrintToFileDestination {
    // Folders as folder references: their own directory ID in the parent field; volume 0 while unknown.
    FSSpec printToFileFolder{};
    FSSpec workingFolder{};
    FSSpec desktopFolder{}; // where "Yearbook Photos" is made
    bool copyThroughWorkingFolder = false;
    // The record of set n (1 to 4) and its folder; false when there is no such set or its folder cannot be found.
    HookSlot<bool(SInt16 set, tSpecialPrintToFilePref& record, FSSpec& folder)> setOfNumber;
    // The customer name in a base name.
    HookSlot<CStr255_AC(const CStr255_AC& name)> customerNameOf;
    // The per-image default records written into a set's last file unless the set says not to.
    HookSlot<void(const FSSpec& file)> writeImageRecords;
    HookSlot<void(const std::string& text)> setStatus;
    HookSlot<void(GWorldPtr page)> showPage;
    HookSlot<void(const std::string& text)> showMessage;
};

void SetPrintToFileDestination(tPrintToFileDestination destination);
const tPrintToFileDestination& GetPrintToFileDestination();

// The three outputs. Each owns the page from the call on and releases it before it returns.
SInt16 DoNewPrintToFile(GWorldPtr page, const tPrintToFileJob& job);
SInt16 Print2File(GWorldPtr page, const tPrintToFileJob& job);
SInt16 DoSpecialPrintToFile(GWorldPtr page, const tPrintToFileJob& job);

// Naming
// The base name by the record's naming mode (0 to 6, else empty), at most 255 characters.
CStr255_AC GetNewBaseNameForPrintToFile(const tSpecialPrintToFilePref& record, const tPrintToFileJob& job);
// The image name as the outputs keep it: "No File" leaves `previous`; otherwise up to the first "_t", else up to
// the last period, else whole.
std::string CurrentImageNameForPrintToFile(const std::string& name, const std::string& previous);
// Text from a job or a customer as one name inside a folder: nothing for "", "." and ".." and names with a NUL;
// a '/' stays in the name (the file layer stores it as ':'), so the name never reaches another folder.
std::optional<CStr255_AC> ComponentName(const CStr255_AC& text);
// A name no item of the folder bears: base + extension, base + " copy" + extension, then base " copy " n
// extension for n = 1 to 4999. 0 with the name, -1 when none is free or the name cannot be made.
SInt16 newGetUniqueNameWithCopy(const FSSpec& folder, const CStr255_AC& base, const CStr255_AC& extension,
                                CStr255_AC& name);
SInt16 newGetUniqueNameWithCopy(FSSpec& file, const CStr255_AC& base, const CStr255_AC& extension);
// Renames the file to base, "_", the number in `width` digits and the extension (63 characters at most), counting
// the number up while the name is taken; the reference follows the file. True when renamed; after 99999 tries
// false, the file keeping its name.
bool getUniqueNameForPrintToFileNew(const CStr255_AC& base, SInt32& number, const CStr255_AC& extension, SInt16 width,
                                    FSSpec& file);
// Appends the yearbook log line (and the header line first when the log is empty) beside the file.
bool writeLogForYearbookFile(const FSSpec& file, const std::vector<UInt8>& labels, const std::vector<UInt8>& values);

} // namespace processor
