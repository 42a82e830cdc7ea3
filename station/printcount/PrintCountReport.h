// The count report: a tab-separated table of what the station or the processor printed per printer kind and canvas,
// today and in total, from that program's count files, saved where the operator chooses.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/printcount/PrintCountFiles.h"

#include <string>

constexpr SInt16 kReportPrinterKinds = 47;
constexpr SInt16 kReportCanvasSlots = 40;

// The name the save dialog proposes: the date (the system's abbreviated long form), then " - Processor" or
// " - Nelv-X".
CStr255_AC PrintCountReportName(bool processor, UInt32 date);

// The report's lines: for every printer kind 1 to 47 and canvas 1 to 40 (kind outer) whose cumulative count is not
// zero, the date text, the printer's name, the canvas's name, today's count and the cumulative count, tab-separated
// and each ended by a carriage return; no header.
std::string PrintCountReportText(const tPrintQuantityInfo& cumulative, const tPrintQuantityInfo& today,
                                 const CStr255_AC& dateText);

// Reads the chosen program's cumulative and day counts, asks where to save and writes the report there ('TEXT',
// 'HVKz', permission bits 0777). A failed read is reported and nothing is asked. The file is written beside its
// final place and then put there in one rename, so a report the operator replaces stays whole until the new one is.
void createReport(bool processor);
