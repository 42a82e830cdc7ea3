/*
 * Saves and reloads the whole set of preferences in a fixed order. A save calls one writer after
 * another, then stores the held folder aliases and synchronises. A read first resets the records,
 * then lays the stored values over them, mostly through run, which puts a record back when its
 * value was cut short and notes the key in gRejected. The validators and the clearing of the
 * barcode switch are placed between and after the reads, so their order matters.
 */
#include "prefs/AllPreferences.h"

#include "foundation/DebugLog.h"
#include "prefs/CanvasCodec.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/SettingsValidation.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// These tables drive both the write loops and the read loops, so a kind added to one is saved and
// read alike, and a kind left out is skipped by both.
constexpr tPrinterType kSonyKinds[] = {1, 2, 18, 21, 9, 42, 37, 39, 41, 24, 29, 33, 7};
constexpr tPrinterType kShinkoKinds[] = {15, 40, 16};
constexpr tPrinterType kDNPKinds[] = {45, 46};
constexpr tPrinterType kMitsubishiKinds[] = {11, 23, 31, 43, 44, 32, 36, 47};
constexpr tPrinterType kFujiKinds[] = {12, 20, 13, 19};
// The record is looked up by model, so the printer kind is mapped to its model first.
tMitsubishiSettings* mitsubishiRecord(tPrinterType kind) {
    return getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind));
}

// Keys in the order their reads failed, kept until the next read clears them. A name can occur
// twice, because the kinds of some printer families share one.
std::vector<std::string> gRejected;

// One key of the read: the read, and the record it fills (none for the families that keep their own).
struct ReadStep {
    // Only the pointer is kept, so the text must outlive the call to run.
    const char* key;
    std::function<PrefReadResult()> read;
    // When this is null, run can still report a short value but has nothing to copy or put back.
    void* record = nullptr;
    size_t size = 0;
};

// The size comes from the pointer's type, so the pointer must be to the whole record and not to
// its first field.
template <class T> ReadStep step(const char* key, PrefReadResult (*read)(), T* record) {
    return {key, read, record, sizeof(T)};
}

// A value cut short leaves its record as the reset made it; the reads after it go on.
void run(const ReadStep& s) {
    // The copy is taken before the read, because a read that ends short may already have
    // overwritten part of the record.
    std::vector<UInt8> before;
    if (s.record != nullptr)
        before.assign(static_cast<UInt8*>(s.record), static_cast<UInt8*>(s.record) + s.size);
    // Any other result counts as done: the record stays as the read left it and no key is noted.
    if (s.read() != PrefReadResult::kShort)
        return;
    if (s.record != nullptr)
        std::memcpy(s.record, before.data(), s.size);
    gRejected.push_back(s.key);
    std::string message = std::string("Settings read: \"") + s.key + "\" was cut short; its factory values are kept";
    writeToDebugLogFile(message.c_str());
}

} // namespace

// Not everything that myNewReadPrefs reads is written here: the Nikon and Canon camera settings,
// the operator password and the colour-adjust defaults have no call in this list.
void myNewWritePrefs() {
    myWriteOutputCanvases(false);
    myWriteMediaPrefs(false);
    myWriteMitsu8000MediaPrefs(false);
    myWritePrintToFilePrefs(false);
    myWriteResizePref(false);
    myWriteColorSyncPref(false);
    myWriteInputPref(false);
    myWriteStartSittingPrefs(false);
    myWritePrintServerPrefs(false);
    myWriteChromaKeyPrefs(false);
    myWriteGeneralPrintingPref(false);
    myWriteBarcodeAppPref(false);
    myWriteCDWritePref(false);
    myWriteFloppyWritePref(false);
    myWriteGeneralDefaultsPref(false);
    myWriteUsePrinterDefaultsPref(false);
    myWritePrintCountPref(false);
    myWritePreviewPref(false);
    myWriteSepiaTonePrefs(false);
    myWriteOldTimeColorPrefs(false);
    myWriteDatabasePref(false);
    myWriteChooserPref(false);
    myWriteExternalVideoPref(false);
    myWriteSlideShowPref(false);
    myWriteOutputFilePref(false);
    myWritePreviewImagePref(false);
    myWritePromptForImagePref(false);
    myWriteSelectGraphicPref(false);
    myWriteLogFilePref(false);
    myWriteCustomerOrderPref(false);
    // One letter apart from myWritePrintToFilePrefs above, and a separate call: its counterpart is
    // the read reported as "OldPrintToFilePrefs".
    myWritePrintToFilePref(false);
    myWriteSittingDirectoryPref(false);
    for (tPrinterType kind : kSonyKinds)
        myWriteSonyPrinterPref(kind, false);
    for (tPrinterType kind : kShinkoKinds)
        myWriteShinkoPrinterPref(kind, false);
    for (tPrinterType kind : kDNPKinds)
        myWriteDNPPrinterPref(kind, false);
    myWriteNoritsuPrinterPref(false);
    myWriteOlmecOP800PrinterPref(false);
    for (tPrinterType kind : kMitsubishiKinds)
        myWriteMitsubishiPrinterPref(kind, false);
    for (tPrinterType kind : kFujiKinds)
        myWriteFujiPrinterPref(kind, false);
    myWriteBackupFolderPref(false);
    myWriteFlashCardPref(false);
    myWriteAdvanced2Pref(false);
    // The folders chosen in the settings windows are stored with the records that name them.
    SaveHeldFolderAliases();
    // Stays last, so that the records and the folder aliases have all been handed over before it.
    SynchronizeMyUserDefaults();
}

// Can be called again while the program runs, and then starts over from the reset, so changes not
// yet saved are replaced. For example, if the value of "resizePrefs" is cut short, run restores
// the bytes the record had after the reset, adds the key to gRejected, logs it and lets the next
// read go on.
tBarcodeAppPrefs* myNewReadPrefs() {
    gRejected.clear();
    // Folders chosen since the last save go with the records that named them.
    DropHeldFolderAliases();
    // Must come before the reads: run copies the records as they stand, and without the reset a
    // short value would fall back to what an earlier read had left.
    setAllMyDefaults();
    // The operator password's hash stands over the configured default.
    myReadOperatorPasswordPref();
    // This read answers with a bool, so it does not go through run: a failure adds the key here,
    // but this function neither logs it nor restores anything.
    if (!myReadOutputCanvases())
        gRejected.push_back("OutputCanvases");
    // These three families are read directly, so no failure of theirs is added to gRejected here.
    myReadMediaPrefs();
    myReadMitsu8000MediaPrefs();
    myReadPrintToFilePrefs();
    run(step("resizePrefs", myReadResizePref, getMyResizePrefs()));
    run(step("colorsyncPrefs", myReadColorSyncPref, getMyColorSyncPrefs()));
    run(step("Nikon Camera Prefs", myReadNikonCameraPref, getMyNikonCameraSettings()));
    run(step("CanonCameraPrefs", myReadCanonCameraPref, getMyCanonCameraSettings()));
    run(step("inputPref", myReadInputPrefs, getMyInputPrefs()));
    // Validation follows run, so it sees the record in its final state, whether newly read or put
    // back after a short value. The other validators below are placed the same way.
    validateInputPrefs(getMyInputPrefs());
    run(step("startSittingPref2", myReadStartSittingPrefs, getMyStartSittingPrefs()));
    validateStartSittingPrefs(getMyStartSittingPrefs());
    run(step("printServerPref", myReadPrintServerPrefs, getMyPrintServerPrefs()));
    // The chroma key value fills the one-up record, which is why the one-up validation follows it.
    run(step("chromaKeyModePref", myReadChromaKeyPrefs, getMyNewOneUpPrefs()));
    validatetMyNewOneUpPrefs(getMyNewOneUpPrefs());
    run(step("generalPrintingPrefs", myReadGeneralPrintingPrefs, getMyPrintingPrefs()));
    run(step("barcodeAPPrefs", myReadBarcodeAppPrefs, getMyBarcodeAppPrefs()));
    validateBarcodeAppPrefs(getMyBarcodeAppPrefs());
    run(step("CDWritePrefs", myReadCDWritePrefs, getMyCDWritePrefs()));
    run(step("floppyWritePrefs", myReadFloppyWritePrefs, getMyFloppyWritePrefs()));
    // No record is given, so a short value is only reported and whatever the read changed stays.
    run({"generalDefaultsPref", myReadGeneralDefaultsPref});
    run({"usePrinterDefaultsPref", myReadUsePrinterDefaultsPref, gUsePrinter, sizeof gUsePrinter});
    run(step("printCountPref", myReadPrintCountPref, getMyPrintCountPrefs()));
    run(step("previewWindowPref", myReadPreviewPref, getMyPreviewPrefs()));
    validatePreviewPrefs(getMyPreviewPrefs());
    run(step("sepiaTonePref", myReadSepiaTonePref, getMySepiatonePrefs()));
    run(step("oldTimeColorPref", myReadOldTimeColorPref, getMyOldTimePhotoPrefs()));
    run(step("databasePrefs", myReadDatabasePref, getMyDatabasePrefs()));
    validateMyDatabasePrefs(getMyDatabasePrefs());
    run(step("OSPrintCenterPrefs", myReadChooserPrefs, getMyChooserPrefs()));
    run(step("exernalVideoPrefs", myReadExternalVideoPref, getMyExternalVideoPref()));
    run(step("slideShowPrefs", myReadSlideShowPref, getMySlideShowPrefs()));
    run(step("outputFilesPref", myReadOutputFilePref, getMyOutputPrefs()));
    run(step("previewImagesPref", myReadPreviewImagePref, getMyPreviewImagePrefs()));
    run(step("promptForImagesPref", myReadPromptForImagePref, getMySelectImagePrefs()));
    run(step("graphicsPref", myReadSelectGraphicPref, getMySelectOverlayfolderPrefs()));
    run(step("logFilePrefs", myReadLogFilePref, getMyLogFilePrefs()));
    run(step("customerOrderPrefs", myReadCustomerOrderPref, getMyCustomerOrderPrefs()));
    run(step("OldPrintToFilePrefs", myReadPrintToFilePref, getMyPrintToFilePrefs()));
    run(step("sittingFoldersPref", myReadSittingDirectoryPref, getMySittingDirectoryPrefs()));
    // The Sony and Kodak records: a value cut short leaves the kind's record whole at its factory values, and the
    // log names the kind's own key.
    for (tPrinterType kind : kSonyKinds) {
        // The string lives until run has returned, as the step holds only a pointer to it;
        // gRejected makes its own copy.
        const std::string key = SonyPrinterPrefKey(kind);
        run({key.c_str(), [kind] { return myReadSonyPrinterPref(kind, false); }, SonyPrinterPrefRecord(kind),
             sizeof(myUpdColorAdjustInfo2)});
    }
    // The lambda carries the kind, since a step's read takes no arguments. The name is shared by
    // the family, so two short values give two equal "Shinko printer" entries; the DNP, Mitsubishi
    // and Fuji loops report in the same way.
    for (tPrinterType kind : kShinkoKinds)
        run({"Shinko printer", [kind] { return myReadShinkoPrinterPref(kind); }, getMyShinkoPrinterPrefsOfKind(kind),
             sizeof(tShinkoPrinterSettings)});
    for (tPrinterType kind : kDNPKinds)
        run({"DNP printer", [kind] { return myReadDNPPrinterPref(kind); }, getMyDNPPrinterPrefsOfKind(kind),
             sizeof(tDNPPrinterSettings)});
    run(step("NoritsuNetOrderPrefs", myReadNoritsuPrinterPref, getMyNoritsuPrinterPrefs()));
    run({"OlmecOP800Prefs", myReadOlmecOP800PrinterPref, getMyOlmecOP800PrinterPrefs(),
         sizeof(tOlmecOP800PrinterSettings)});
    for (tPrinterType kind : kMitsubishiKinds)
        run({"Mitsubishi printer", [kind] { return myReadMitsubishiPrinterPref(kind); }, mitsubishiRecord(kind),
             sizeof(tMitsubishiSettings)});
    for (tPrinterType kind : kFujiKinds)
        run({"Fuji printer", [kind] { return myReadFujiPrinterPref(kind); }, getMyFujiPrinterPrefs(kind),
             sizeof(myFujiColorAdjustInfo)});
    // Read outside run, so nothing is put back or noted here if it fails.
    myReadBackupFolderPref();
    run(step("flashCardDefaults", myReadFlashCardPref, getMyFlashCardWritePrefs()));
    run(step("advanced2Prefs", myReadAdvanced2Pref, getMyAdvanced2Prefs()));
    // Also covers a record that run has put back: a folder whose volume and directory are both 0
    // becomes unset here.
    validateMyAdvanced2Prefs(getMyAdvanced2Prefs());
    // The colour-adjust defaults are cleared again just before their key is read.
    std::memset(static_cast<void*>(getMyCocoaImageColorDefaults()), 0, sizeof(myCocoaImageColorAdjustInfo));
    // The copy in run is taken after the clearing, so a short value leaves this record all zero,
    // not at the values of the reset.
    run({"cocoaColorDefaults", [] { return myReadCocoaImageColorAdjustDefaults(false); },
         getMyCocoaImageColorDefaults(), sizeof(myCocoaImageColorAdjustInfo)});
    // The barcode switch never survives a restart or a re-read.
    clearBarcodeSwitch();
    return getMyBarcodeAppPrefs();
}

void ReadPreferences() {
    myNewReadPrefs();
}

void SavePreferences() {
    myNewWritePrefs();
}

// Refers to the live list, which the next read clears and fills again; a caller that needs the
// keys longer must copy them.
const std::vector<std::string>& KeysRejectedByLastRead() {
    return gRejected;
}
