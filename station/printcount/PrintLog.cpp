/*
 * Appends lines to the print log and keeps a pending record with which a package print cut short
 * can be completed. recordPackagePrint first saves that record with the counts as they were, then
 * runs the caller's log callback; while gRecording is set, writeLog adds its lines and the log's
 * length to the record before appending. The counts follow, and the record is removed last.
 * FinishPendingPrintRecord, run before the next unrecorded line or package print, compares the
 * saved figures with the files and supplies what is missing.
 */
#include "station/printcount/PrintLog.h"

#include "foundation/Messages.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/DateTime.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/files/Files.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrinterKinds.h"
#include "station/printcount/PrintCountFiles.h"

#include <optional>
#include <string>

namespace {

constexpr OSType kLogFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kLogFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr char kLineEnd = '\r';

// Writes the whole text at the end of the open file.
bool append(SInt16 refNum, const std::string& line) {
    if (SetFPos(refNum, fsFromLEOF, 0) != noErr)
        return false;
    long count = static_cast<long>(line.size());
    return FSWrite(refNum, &count, line.data()) == noErr && count == static_cast<long>(line.size());
}

// The pending print record: beside the count files, in the spool folder.
constexpr const char kPendingRecordName[] = ".Nelv-X pending print";
// Whether a package print is being recorded: its log line goes into the pending record before the log.
bool gRecording = false;

std::optional<FSSpec> pendingRecordFile() {
    const tPrintServerPrefs* folders = getMyPrintServerPrefs();
    if (folders->spoolVRefNum == kUnsetSpoolVolume)
        return std::nullopt;
    FSSpec spec{};
    const OSErr made = FSMakeFSSpec(folders->spoolVRefNum, folders->spoolDirID, CStr255_AC(kPendingRecordName), &spec);
    if (made != noErr && made != fnfErr)
        return std::nullopt;
    return spec;
}

std::optional<cocoa::PlistValue> readPending() {
    const std::optional<FSSpec> file = pendingRecordFile();
    const std::optional<std::filesystem::path> path = file ? files::SpecPath(*file) : std::nullopt;
    return path ? cocoa::PlistValue::fromFile(*path) : std::nullopt;
}

bool writePending(const cocoa::PlistValue& record) {
    const std::optional<FSSpec> file = pendingRecordFile();
    const std::optional<std::filesystem::path> path = file ? files::SpecPath(*file) : std::nullopt;
    return path && record.writeToFile(*path, 0600);
}

void removePending() {
    if (const std::optional<FSSpec> file = pendingRecordFile())
        FSpDelete(&*file);
}

// Gives -1 for a missing or non-integer value. As a saved size or count, -1 matches nothing on
// disk, because those are not negative, so the step that depends on it is skipped.
std::int64_t integerIn(const cocoa::PlistValue& record, const char* key) {
    const cocoa::PlistValue* value = record.find(key);
    return value != nullptr && value->isInteger() ? value->integer() : -1;
}

std::string bytesIn(const cocoa::PlistValue& record, const char* key) {
    const cocoa::PlistValue* value = record.find(key);
    return value != nullptr && value->isData() ? std::string(value->data().begin(), value->data().end())
                                               : std::string();
}

// The package's count in this program's cumulative file (no date) or day file; nothing when it cannot be read.
std::optional<UInt32> packageCount(SInt16 package, const CStr255_AC* dateText) {
    if (package < 0 || package > kAllOrdersPackageSlot)
        return std::nullopt;
    tPrintQuantityInfo record{};
    const SInt16 read = dateText != nullptr ? getPrintCountForSpecificDay(&record, *dateText, false)
                                            : getPrintCount(&record, false, false);
    if (read != noErr)
        return std::nullopt;
    return record.packageCounts[package];
}

// Appends the text to the log file the record names when the file is still as long as it was before.
void appendIfNotGrown(const cocoa::PlistValue& record, const std::string& text) {
    FSSpec file{};
    const std::string name = bytesIn(record, "LogName");
    if (name.empty() || FSMakeFSSpec(SInt16(integerIn(record, "LogVolume")), SInt32(integerIn(record, "LogFolder")),
                                     CStr255_AC(name.c_str()), &file) != noErr)
        return;
    const long sizeBefore = long(integerIn(record, "LogSize"));
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdWrPerm, &refNum) != noErr)
        return;
    long size = 0;
    // If the log was 120 bytes long and the lines take 40, a length of 120 means they never
    // arrived and they are appended; at 160 they are already there. Any other length also leaves
    // the log alone.
    if (GetEOF(refNum, &size) == noErr && size == sizeBefore)
        append(refNum, text);
    FSClose(refNum);
}

} // namespace

CStr255_AC getStringFromPrinterType(SInt16 printerKind) {
    Str255 name{0};
    GetStringFromPrinterType(printerKind, name);
    return CStr255_AC(ConstStr255Param(name));
}

CStr255_AC getCanvasString(SInt16 printerKind, SInt16 canvas) {
    const tNewCanvasSizesVersion14* list = getThePrinterCanvas(printerKind);
    // Canvases are numbered from 1 and the list from 0, so canvas 1 is list[0]. No list or a
    // number out of range gives an empty name.
    if (list == nullptr || canvas < 1 || canvas > kCanvasesPerPrinter)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(list[canvas - 1].name));
}

// Both kinds of line have five fields, matching the header row. A package line leaves the canvas
// empty but keeps its tab, so time and quantity stay in their columns: P, the package name,
// nothing, the time, 2.
std::string PrintLogLine(SInt16 recordKind, const CStr255_AC& printerOrPackage, const CStr255_AC& canvas,
                         const CStr255_AC& time, SInt16 quantity) {
    const bool canvasLine = recordKind == kPrintLogCanvasLine;
    std::string line = canvasLine ? "C" : "P";
    for (const std::string& field : {printerOrPackage.ToString(), canvasLine ? canvas.ToString() : std::string(),
                                     time.ToString(), std::to_string(quantity)})
        line += '\t' + field;
    return line;
}

// Returns 0 only when logging is off; 1 covers success and failure alike. An earlier pending
// record is completed even with logging off, but not while gRecording is set, because then the
// record on disk is the one being made and finishing it would remove it.
SInt16 writeLog(SInt16 recordKind, SInt16 printerKind, SInt16 canvas, SInt16 packageNumber, SInt16 quantity,
                const CStr255_AC* canvasName) {
    // A print record a program that ended left pending is completed before a later line follows it.
    if (!gRecording)
        FinishPendingPrintRecord();
    if (getMyLogFilePrefs()->printLogEnabled == 0)
        return 0;
    FSSpec file{};
    if (!GetPrintLogFileFSSpec(&file)) {
        DisplayNormalMessage("Please point to a valid directory to save the log-file\xC9");
        return 1;
    }
    const OSErr created = FSpCreate(&file, kLogFileCreator, kLogFileType, smSystemScript);
    if (created != noErr && created != dupFNErr)
        return 1;
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdWrPerm, &refNum) != noErr)
        return 1;
    CStr255_AC canvasText;
    CStr255_AC first;
    if (recordKind == kPrintLogCanvasLine) {
        first = getStringFromPrinterType(printerKind);
        canvasText = canvasName != nullptr ? *canvasName : getCanvasString(printerKind, canvas);
    } else {
        first = GetMyPackageName(packageNumber);
    }
    long size = 0;
    std::string lines;
    if (GetEOF(refNum, &size) == noErr && size == 0)
        lines = std::string("RecType\tPrinter\tCanvas\tTime\tQTY") + kLineEnd;
    lines += PrintLogLine(recordKind, first, canvasText, getCurrentTimeString2(), quantity) + kLineEnd;
    // A print being recorded keeps its lines and where they go first, so that they are written once however the
    // program ends.
    if (gRecording)
        if (std::optional<cocoa::PlistValue> pending = readPending()) {
            pending->dictionary()["LogVolume"] = int(file.vRefNum);
            pending->dictionary()["LogFolder"] = std::int64_t(file.parID);
            pending->dictionary()["LogName"] = cocoa::PlistData(file.name + 1, file.name + 1 + file.name[0]);
            // This is the length before the append below; appendIfNotGrown later compares against
            // it to tell whether the lines reached the log.
            pending->dictionary()["LogSize"] = std::int64_t(size);
            pending->dictionary()["Lines"] = cocoa::PlistData(lines.begin(), lines.end());
            writePending(*pending);
        }
    append(refNum, lines);
    FSClose(refNum);
    return 1;
}

// True means a record was found and dealt with, not that anything was added; a record that is not
// a dictionary is deleted and gives false. Each addition is first tested against the files, and
// the record is removed last, so a run that is itself cut short can be repeated.
bool FinishPendingPrintRecord() {
    const std::optional<cocoa::PlistValue> pending = readPending();
    if (!pending || !pending->isDictionary()) {
        if (pending)
            removePending();
        return false;
    }
    const std::string lines = bytesIn(*pending, "Lines");
    // LogDone stands in for Lines when there is no line to write, because logging was off or the
    // callback stored none.
    const bool logged = !lines.empty() || integerIn(*pending, "LogDone") == 1;
    // Ended before its log line: nothing of it was written or counted yet.
    if (logged) {
        if (!lines.empty())
            appendIfNotGrown(*pending, lines);
        const SInt16 package = SInt16(integerIn(*pending, "Package"));
        const SInt16 quantity = SInt16(integerIn(*pending, "Quantity"));
        // The day comes from the record, so a print completed the next morning is still counted in
        // the file of the day it was made.
        const CStr255_AC day(bytesIn(*pending, "Day").c_str());
        const std::optional<UInt32> cumulative = packageCount(package, nullptr);
        // With CumulativeBefore 40 and quantity 3, a file still at 40 lacks the print and gets it,
        // while 43 shows it was counted. The day file is tested on its own, since the program may
        // have ended between the two.
        if (cumulative && std::int64_t(*cumulative) == integerIn(*pending, "CumulativeBefore"))
            addToPrintCount(quantity, kCountPackage, package, 0, 0, 0);
        const std::optional<UInt32> ofDay = packageCount(package, &day);
        if (ofDay && std::int64_t(*ofDay) == integerIn(*pending, "DayBefore"))
            addToPrintCountForDay(quantity, kCountPackage, package, 0, day);
    }
    removePending();
    return true;
}

void recordPackagePrint(SInt16 package, SInt16 quantity, const std::function<void()>& writeLogLine) {
    // This has to come first: writePending replaces the single record, and the counts read below
    // must already include the earlier print.
    FinishPendingPrintRecord();
    UInt32 now = 0;
    GetDateTime(&now);
    const CStr255_AC day = PrintCountDateText(now);
    const std::string dayText = day.ToString();
    const std::optional<UInt32> cumulative = packageCount(package, nullptr);
    const std::optional<UInt32> ofDay = packageCount(package, &day);
    const bool logOff = getMyLogFilePrefs()->printLogEnabled == 0;
    const bool kept = writePending(cocoa::PlistValue(cocoa::PlistDictionary{
        {"Package", cocoa::PlistValue(int(package))},
        {"Quantity", cocoa::PlistValue(int(quantity))},
        {"Day", cocoa::PlistValue(cocoa::PlistData(dayText.begin(), dayText.end()))},
        {"CumulativeBefore", cocoa::PlistValue(cumulative ? std::int64_t(*cumulative) : std::int64_t(-1))},
        {"DayBefore", cocoa::PlistValue(ofDay ? std::int64_t(*ofDay) : std::int64_t(-1))},
        {"LogDone", cocoa::PlistValue(logOff ? 1 : 0)},
    }));
    // If the record could not be saved, writeLog treats the line as an ordinary one and the counts
    // are still added, only without a way to complete them later.
    gRecording = kept;
    if (writeLogLine)
        writeLogLine();
    gRecording = false;
    // A log line that went nowhere (no log folder) still lets the counts be completed.
    if (kept && !logOff)
        if (std::optional<cocoa::PlistValue> pending = readPending(); pending && bytesIn(*pending, "Lines").empty()) {
            pending->dictionary()["LogDone"] = 1;
            writePending(*pending);
        }
    // Canvas 0 keeps the package number from being taken for a printer kind in the canvas table.
    // The record is removed only after both files have been dealt with.
    addToPrintCount(quantity, kCountPackage, package, 0);
    if (kept)
        removePending();
}
