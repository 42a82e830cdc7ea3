// The print log: a line for every canvas and every package the print dispatcher prints, in a text file per day in
// the log folder of the log-file settings, named after the station's location and the date.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>
#include <string>

// What a log line records.
enum : SInt16 { kPrintLogCanvasLine = 1, kPrintLogPackageLine = 2 };

// The printer kind's name (string list 4002).
CStr255_AC getStringFromPrinterType(SInt16 printerKind);
// The name of the canvas in slot 1 to 40 of the printer kind's list; empty for a kind without one or another slot.
CStr255_AC getCanvasString(SInt16 printerKind, SInt16 canvas);

// The line's text without its carriage return: "C", printer, canvas, time, quantity for a canvas, "P", package name,
// an empty field, time, quantity for a package, tab-separated.
std::string PrintLogLine(SInt16 recordKind, const CStr255_AC& printerOrPackage, const CStr255_AC& canvas,
                         const CStr255_AC& time, SInt16 quantity);

// Appends the line of a print to today's log file, the header line first when the file is new: a canvas line
// (recordKind 1) names the printer kind and the canvas, any other kind the package. 0 while the log is off, 1
// otherwise, also when nothing could be written; a log folder that cannot be found is reported and printing goes on.
// The canvas's name is `canvasName` when the caller knows the canvas printed, else slot `canvas` of the kind's list.
SInt16 writeLog(SInt16 recordKind, SInt16 printerKind, SInt16 canvas, SInt16 packageNumber, SInt16 quantity,
                const CStr255_AC* canvasName = nullptr);

// A finished package print's log line and its package count, recorded as one: the day, what the count files held
// for the package before and then the log line are kept in a pending file beside the count files while they are
// written, so that a program ended between them (SIGKILL, a crash, a power cut) neither loses nor doubles either:
// the next record completes the one left pending. `writeLogLine` writes the log line (the dispatcher's log call).
void recordPackagePrint(SInt16 package, SInt16 quantity, const std::function<void()>& writeLogLine);
// Completes the print record a program that ended left pending: its log line when the log has not grown by it, its
// counts in the files that still hold what they held before it; a record ended before its log line was written is
// dropped, as nothing of it was counted. True when there was one.
bool FinishPendingPrintRecord();
