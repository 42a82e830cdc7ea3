// The flash-media output of printer kind 4: the pictures of a print written as image files into the working
// folder "Flash Card Folder ƒ" of the miscellaneous folder (the composed page, or with the keep-original format
// the picture's own file), then copied into the customer folder of the flash-card settings, under the day's folder
// and the student's. The CD output's record lookup shares the same rule.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "prefs/CDWritePrefs.h"
#include "station/printing/PrinterHandlers.h"

#include <functional>

// The save-file record of a canvas: the canvas's position (1 to 40) among the canvases of its kind with that name,
// else the current canvas number.
SInt16 getFloppyItemNumberFromCanvasName(const tNewCanvasSizesVersion14& canvas);
SInt16 getCDItemNumberFromCanvasName(const tNewCanvasSizesVersion14& canvas);
// The flash-write record of that number (1 to 40; others give entry 0). A record never set (format 0) is taken
// with the factory naming.
tSaveFilePref FlashSaveFileRecord(SInt16 item);
// Whether the canvas's CD-write or flash-write record keeps the pictures' own files.
bool CDSavesOriginals(const tNewCanvasSizesVersion14& canvas);
bool FlashSavesOriginals(const tNewCanvasSizesVersion14& canvas);

// What the flash output needs of the station: its miscellaneous folder (its volume, and its own directory ID in
// the parent field) and the current student's name, which names the customer's folder.
struct FlashOutputCalls {
    std::function<FSSpec()> miscellaneousFolder;
    std::function<CStr255_AC()> studentName;
};
void InstallFlashOutputCalls(const FlashOutputCalls& calls);
void ResetFlashOutputCalls();

// A working folder of that name inside the miscellaneous folder, found or made (its volume, and its own directory ID
// in the parent field); volume 0 when it cannot be.
FSSpec MediaWorkingFolder(const CStr255_AC& name);
// The working folder, found or made (its volume, and its own directory ID in the parent field); volume 0 when it
// cannot be.
FSSpec FlashWorkingFolder();
// Before a kind-4 print: the working folder found or made, the image files left in it from the last print deleted.
void Prepare4WriteFloppy();
// After a kind-4 print: the working folder's contents copied into the customer folder, under the day's folder and
// the student's (the day's folder itself without a student; a write error is shown); nothing when the customer
// folder cannot be found. Always 0.
SInt16 FinishWriteFloppy();
// The working folder's contents copied onto a removable volume (a flash card) at its root, the card's writes
// flushed, the volume unmounted and powered off, and the safe-to-remove notice posted; a failed copy shows the
// write error instead of the notice, a failed unmount its own message. What was written before a failure stays on
// the card and in the working folder. Always 0.
SInt16 FinishWriteFlashCard2(SInt16 vRefNum);
// Copies the visible files and, recursively, the folders of the source folder into the destination folder; both
// are given by volume and their own directory ID. A file of the same name there is never replaced: the copy takes a
// free " copy" name. The first failure ends it with its result.
OSErr copyAllItemsInSrcDirectoryToDestination(const FSSpec& source, const FSSpec& destination);

// Where the flash and CD outputs write a print: the working folder (by volume and its own directory ID), the
// canvas's save-file record, whether a copy tries the plain name before the numbered ones (flash) or is numbered
// from 1 (CD), and what each picture or page counts (count kind 0: nothing) under which printer kind.
struct tMediaOutput {
    FSSpec folder;
    tSaveFilePref record;
    bool plainNameFirst;
    SInt16 countKind;
    SInt16 printerKind;
};
// The pictures' own files of the canvas's print mode copied into the working folder, one per copy, never over a
// file there: 0, -1 without a folder or an input list.
SInt16 CopyOriginalsToMedia(const tNewCanvasSizesVersion14& canvas, SInt16 imageNumber, const tMediaOutput& media);
// The page saved into the working folder in the record's format, one file per copy, turned first to the record's
// orientation when it asks (the page then is the turned one, still the caller's): 0, or -1 when a file could not
// be saved (after the message) or there is no page or folder.
SInt16 SavePageToMedia(GWorldPtr& page, const tNewCanvasSizesVersion14& canvas, const tMediaOutput& media);

class TFloppyPrintHandler : public TNelvPrintHandler {
public:
    // With the keep-original format the pictures' own files are copied into the working folder and there is no page
    // (a preview is refused with its message); otherwise the page is composed as every handler composes it.
    GWorldPtr PrepareForPrint(SInt16 imageNumber, bool preview) override;
    // Saves the page into the working folder, one file per copy, turned to the record's orientation when it asks,
    // and disposes it: 0, or -1 without a page or when a file could not be saved.
    SInt16 DoPrint(GWorldPtr page, bool preview) override;
    // Copies the pictures' own files of the canvas's print mode into the working folder: 0, -1 in preview.
    SInt16 CopyOriginals(SInt16 imageNumber, bool preview);
};
