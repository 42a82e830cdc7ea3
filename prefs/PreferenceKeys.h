// The vocabulary of the preference store: every user-defaults key the station writes, with the operation pair that
// writes and reads the record it holds. Keys are case-sensitive and spelled exactly as stored, spaces included
// ("exernalVideoPrefs" is spelled so); the family operations pick the key and the record by printer kind.
//
// Every write takes `synchronize` last (true writes the database to disk at once). Reads return how they ended: an
// absent key leaves its record as it was. A record whose reader stops quietly keeps the fields read from a value
// cut short and answers kRead; for the others a short value is the error of the read (kShort), written to the debug
// log with the key, and the caller goes on with its other keys.
#pragma once

#include "prefs/PrefValueStore.h"
#include "prefs/PrinterKinds.h"

#include <string>

struct myUpdColorAdjustInfo2;

// One key each
void myWriteResizePref(bool synchronize);
PrefReadResult myReadResizePref();
void myWriteColorSyncPref(bool synchronize);
PrefReadResult myReadColorSyncPref();
void myWriteNikonCameraPref(bool synchronize);
PrefReadResult myReadNikonCameraPref();
void myWriteCanonCameraPref(bool synchronize);
PrefReadResult myReadCanonCameraPref();
void myWriteInputPref(bool synchronize);
PrefReadResult myReadInputPrefs();
void myWriteStartSittingPrefs(bool synchronize);
PrefReadResult myReadStartSittingPrefs();
void myWritePrintServerPrefs(bool synchronize);
PrefReadResult myReadPrintServerPrefs();
void myWriteChromaKeyPrefs(bool synchronize);
PrefReadResult myReadChromaKeyPrefs();
void myWriteGeneralPrintingPref(bool synchronize);
PrefReadResult myReadGeneralPrintingPrefs();
void myWriteBarcodeAppPref(bool synchronize);
PrefReadResult myReadBarcodeAppPrefs();
void myWriteCDWritePref(bool synchronize);
PrefReadResult myReadCDWritePrefs();
void myWriteFloppyWritePref(bool synchronize);
PrefReadResult myReadFloppyWritePrefs();
void myWritePreviewPref(bool synchronize);
PrefReadResult myReadPreviewPref();
void myWriteDatabasePref(bool synchronize);
PrefReadResult myReadDatabasePref();
void myWriteNoritsuPrinterPref(bool synchronize);
PrefReadResult myReadNoritsuPrinterPref();
void myWriteOlmecOP800PrinterPref(bool synchronize);
PrefReadResult myReadOlmecOP800PrinterPref();
void myWriteChooserPref(bool synchronize);
PrefReadResult myReadChooserPrefs();
void myWriteExternalVideoPref(bool synchronize);
PrefReadResult myReadExternalVideoPref();
void myWriteSlideShowPref(bool synchronize);
PrefReadResult myReadSlideShowPref();
void myWriteOutputFilePref(bool synchronize);
PrefReadResult myReadOutputFilePref();
void myWritePromptForImagePref(bool synchronize);
PrefReadResult myReadPromptForImagePref();
void myWriteSelectGraphicPref(bool synchronize);
PrefReadResult myReadSelectGraphicPref();
void myWriteLogFilePref(bool synchronize);
PrefReadResult myReadLogFilePref();
void myWriteCustomerOrderPref(bool synchronize);
PrefReadResult myReadCustomerOrderPref();
void myWritePrintToFilePref(bool synchronize);
PrefReadResult myReadPrintToFilePref();
void myWriteSittingDirectoryPref(bool synchronize);
PrefReadResult myReadSittingDirectoryPref();
void myWriteFlashCardPref(bool synchronize);
PrefReadResult myReadFlashCardPref();
void myWriteAdvanced2Pref(bool synchronize);
PrefReadResult myReadAdvanced2Pref();

// Values the operations compose themselves
void myWritePrintCountPref(bool synchronize);
PrefReadResult myReadPrintCountPref();
void myWriteSepiaTonePrefs(bool synchronize);
PrefReadResult myReadSepiaTonePref();
void myWriteOldTimeColorPrefs(bool synchronize);
PrefReadResult myReadOldTimeColorPref();
void myWritePreviewImagePref(bool synchronize);
PrefReadResult myReadPreviewImagePref();
void myWriteCocoaImageColorAdjustDefaults(bool synchronize);
// The flag has no effect.
PrefReadResult myReadCocoaImageColorAdjustDefaults(bool flag);

// Records kept per printer kind; a kind outside the family writes and reads nothing. The family's key of a kind, or
// an empty string.
std::string SonyPrinterPrefKey(tPrinterType kind);
// The record the Sony and Kodak store keeps under a kind's key, or null for a kind without one.
myUpdColorAdjustInfo2* SonyPrinterPrefRecord(tPrinterType kind);
std::string ShinkoPrinterPrefKey(tPrinterType kind);
std::string DNPPrinterPrefKey(tPrinterType kind);
std::string MitsubishiPrinterPrefKey(tPrinterType kind);
std::string FujiPrinterPrefKey(tPrinterType kind);
// The key that holds the settings record of a kind, whatever its family; empty for a kind with none.
std::string PrinterSettingsPrefKey(tPrinterType kind);

void myWriteSonyPrinterPref(tPrinterType kind, bool synchronize);
// With the flag, the kind's key is first copied from the bundle's factory file (the panels' Factory Settings).
PrefReadResult myReadSonyPrinterPref(tPrinterType kind, bool flag);
void myWriteShinkoPrinterPref(tPrinterType kind, bool synchronize);
PrefReadResult myReadShinkoPrinterPref(tPrinterType kind);
void myWriteDNPPrinterPref(tPrinterType kind, bool synchronize);
PrefReadResult myReadDNPPrinterPref(tPrinterType kind);
void myWriteMitsubishiPrinterPref(tPrinterType kind, bool synchronize);
PrefReadResult myReadMitsubishiPrinterPref(tPrinterType kind);
void myWriteFujiPrinterPref(tPrinterType kind, bool synchronize);
PrefReadResult myReadFujiPrinterPref(tPrinterType kind);

// Factory Settings of a printer panel: copies the factory file's value of the kind's own key and reads it. The
// table holds the real key of every kind with a settings record (for the DNP models the key of the model shown);
// a kind without one copies nothing. False when nothing was copied.
bool CopyPrinterFactorySettings(tPrinterType kind);

// Media tables: "mediaPrefs " and the kind in decimal.
std::string MediaPrefsKey(tPrinterType kind);
void myWriteMediaPrefs(bool synchronize);
void myReadMediaPrefs();
PrefReadResult myReadMediaPrefsForPrinter(tPrinterType kind);
void myWriteMitsu8000MediaPrefs(bool synchronize);
void myReadMitsu8000MediaPrefs();
PrefReadResult myReadMediaPrefsForMitsu8000Printer(tPrinterType kind);

// Print-to-file sets 1 to 4 (kinds 25 to 28): "print2FileSetPrefs " and the set number.
std::string Print2FileSetKey(SInt16 set);
void myWritePrintToFilePrefs(bool synchronize);
void myReadPrintToFilePrefs();

// Backup destinations 1 to 10: "BackupFolder  " (two spaces) and the number in two digits.
std::string BackupFolderKey(SInt16 n);
void myWriteBackupFolderPref(bool synchronize);
void myReadBackupFolderPref();

// Keys that other parts of the station keep in the same store.
// ("AliasHandle " and the alias id: AliasHandleKey of the stored folder references; "Package " and the package
// number: PackageKey of the print packages.)
std::string FloatWindowKey(SInt16 slot); // "floatWindow  " (two spaces) and the slot 0 to 24 in two digits
std::string EditableTextKey(SInt16 n);   // "Editable Text  " (two spaces) and 1 to 20 in two digits
constexpr const char* kChromaKeySettingsKey = "chromaKeySettings";
constexpr const char* kExclusionMaskSettingsKey = "exclusionMaskSettings";
constexpr const char* kPackageIDInfoKey = "packageIDInfo";

// The general-settings record of the legacy preference file, as far as its byte order is concerned.
constexpr size_t kGeneralSettingsSize = 226;
void swap_MyGeneralSettings(void* record, bool flag);
void swapFromHost_MyGeneralSettings(void* record, bool flag);
