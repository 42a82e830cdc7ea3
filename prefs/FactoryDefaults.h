// The reset that runs before every read of all settings: every record and every canvas to a known value, from three
// sources that overwrite each other in this order: the code's own defaults, the canvases and media records of an
// older preference file in the start folder, and the keys of the bundle's factory file that the user defaults do
// not hold yet.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecords.h"

#include <functional>

// The volume and folder current when the application started (its start folder), recorded by the application at
// launch; an older preference file lying there feeds the factory canvases.
extern SInt16 gPackAppvRefNum;
extern SInt32 gPackAppDirID;

// The factory values of the camera settings records (Nikon, Canon), which the camera side owns; the reset calls it.
void SetCameraSettingsReset(std::function<void()> reset);

// Slot 1 to 40 of the list: the generic factory canvas (150 dots per inch), named list 4002 item kind, then
// " print " and the slot number.
void setGenericFactoryCanvases(tPrinterType kind);

// Answers the barcode-station record, which callers ignore.
tBarcodeAppPrefs* setAllMyDefaults();
// The legacy preference set's own reset: the same with 300 dots per inch and without the later additions (no
// canvases of the start folder, no factory file).
void INelv1000Preferences();

// The kind's canvases and media record from the older preference file in the start folder: true when the file was
// found and opened. Each call opens and closes the file.
bool copyPrinterCanvasesFromPrefFile(tPrinterType kind);
void doAllPrinterFactorySettings();
// The factory file's canvas key and media key of the kind, forced into the user defaults and read back; true when
// both copies succeeded.
bool CopyPrinterCanvasesFromDefaultPrefFile(tPrinterType kind);

// The offset of the barcode record's switch, cleared by the reset and after every read of all settings.
constexpr size_t kBarcodeSwitchOffset = 38;
static_assert(offsetof(tBarcodeAppPrefs, lookForPictures) == kBarcodeSwitchOffset);
void clearBarcodeSwitch();
