// Printer type codes: a 16-bit number naming a printer model family, set by a driver's MatchPrinterDevice and kept
// by its queue; job dispatch sends a job only to a queue whose type is the one its printer index maps to.
#pragma once

#include <string>

// The printer type code for a job's printer index (the station's printer kind). An index without a printer of its
// own is answered unchanged, after a console line naming it.
short GetPrinterTypeFromPrinterIndex(short index);

// The printer models of a type code, as the operator knows them ("UP-DR150", "CHC-S9045"): the models whose
// drivers report that code, or "unknown printer" for a code no driver reports.
std::string PrinterTypeName(short type);
