// The settings part of a background job's header, taken from the current settings of the station when the job is
// written: copies of the records in their stored order, the settings themselves never changed.
#pragma once

#include "prefs/PrinterKinds.h"
#include "records/JobFileFormat.h"

// Fills the printer kind, canvas number, printing option, the colour-correction and media records, the resize
// options, the ColorSync and special print-to-file records, the sepia colour, the print-to-file flag, the output
// option, the old-time photo record, with the database flag the labels block, and the crop and rotation of the
// pictures in their frames (the preview settings and the preview window's mode, 1 without the window). The media record
// is the canvas's slot of its model's table, found by the canvas name (entry 0 when no slot has that name).
void FillJobHeaderSettings(tPrinterType kind, const tNewCanvasSizesVersion14& canvas, tJobHeader& header);

// What a job takes from its page's first picture, picture `firstImage` of the current input list, once the job
// writer knows it: for a yearbook print to file the output name, the picture's name without its extension; and,
// when the job carries the database blocks, the values block: the customer database record of the picture's
// customer, whole and as the database holds it (field n in entry n - 1). Without such a record the block is left
// as it is (FillJobHeaderSettings made it zero).
void FillJobFirstPictureFields(tJobHeader& header, SInt16 firstImage);
