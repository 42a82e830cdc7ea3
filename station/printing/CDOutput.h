// The CD output of printer kind 22: the pictures of a print written as image files into the CD working folder of
// the miscellaneous folder (the composed page, or with the keep-original format the picture's own file), then
// handed to the disc-burning helper, whose statuses (script commands 1801 to 1808) the burn-status window shows
// with the first page burned.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/CDWritePrefs.h"
#include "station/printing/PrinterHandlers.h"

// What the CD output needs of the station: handing a folder to the disc-burning helper (the station's launch of
// Nelv-DataBurn.app with the folder as its document); noErr when it took it.
struct CDOutputCalls {
    HookSlot<OSErr(const FSSpec& folder)> burnFolder;
};
void InstallCDOutputCalls(CDOutputCalls calls);

// The working folder named by the CD-write settings' folder name inside the miscellaneous folder, found or made
// (its volume, and its own directory ID in the parent field); volume 0 when it cannot be.
FSSpec CDWorkingFolder();
// The CD-write record of that number (1 to 40; others give entry 0); a record never set takes the factory naming.
tSaveFilePref CDSaveFileRecord(SInt16 item);

// Before a kind-22 print: the working folder found or made, its image files deleted, the kept CD picture released.
void Prepare4WriteCD();
// After a kind-22 print, and "try again": the working folder handed to the disc-burning helper. Always 0.
SInt16 FinishWriteCD();
void burnAgain();

// The first page of the CD, kept for the burn-status window: kept when none is yet (otherwise the page given is
// released); none releases the kept one.
void setCDOffscreen(GWorldPtr page);
GWorldPtr getCDOffscreen();

// The disc-burning helper's status (1801 to 1808) in the burn-status window 'bcdw' (view 1390): its text, the
// success or failure picture in front, and a copy of the kept CD picture; 1801 counts one CD.
void showCDImageThatWasBurned(SInt16 status);
// The text a status shows; empty for a status outside 1801 to 1808.
const char* BurnStatusText(SInt16 status);

class TCDPrintHandler : public TNelvPrintHandler {
public:
    // With the keep-original format the pictures' own files are copied into the working folder and there is no
    // page ("Can not do a preview!" in preview); otherwise the page is composed as every handler composes it.
    GWorldPtr PrepareForPrint(SInt16 imageNumber, bool preview) override;
    // Saves the page into the working folder, one file per copy, counts the print and keeps the first page of the
    // CD: 0 (a failed save has shown its message and the files saved before are burned), -1 without a page.
    SInt16 DoPrint(GWorldPtr page, bool preview) override;
    SInt16 CopyOriginals(SInt16 imageNumber, bool preview);
};

// The burn-status window: 'abrt' and 'done' close it, 'burn' and 'trya' close it and burn the folder again.
class TShowBurnedImageWindow : public TWindow {
public:
    TShowBurnedImageWindow() = default;
    TShowBurnedImageWindow(const TShowBurnedImageWindow&) = default;
    ~TShowBurnedImageWindow() override = default;
    TShowBurnedImageWindow* Clone() const override { return new TShowBurnedImageWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
MA_DECLARE_CLASS(TShowBurnedImageWindow)
