#include "prefs/FactoryDefaults.h"

#include "foundation/FileLookup.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/MediaTables.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/Print2FileSets.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/ResourceRecords.h"
#include "prefs/SettingsFiles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

SInt16 gPackAppvRefNum = 0;
SInt32 gPackAppDirID = 0;

namespace {

std::function<void()> gCameraSettingsReset;
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("CameraSettingsReset", [] { return bool(gCameraSettingsReset); });
    return true;
}();

void genericCanvases(tPrinterType kind, SInt16 resolution) {
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
    if (list == nullptr)
        return;
    Str255 printer;
    GetIndString(printer, kPrinterNameStrings, kind);
    for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
        tNewCanvasSizesVersion14& c = list[slot - 1];
        std::string name(reinterpret_cast<const char*>(printer + 1), printer[0]);
        name += " print " + std::to_string(slot);
        c.name[0] = UInt8(std::min<size_t>(name.size(), 31));
        std::memcpy(c.name + 1, name.data(), c.name[0]);
        initializeCanvasStruct(&c);
        c.resolution = resolution;
    }
}

// The steps both resets share, up to the records.
void resetCanvasesAndFlags(SInt16 resolution, bool legacy) {
    if (getMyPrinterType() == 0)
        setMyPrinterType(1);
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        genericCanvases(kind, resolution);
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        // The legacy set predates the Sony UP-CX1 and UP-GR700 factory canvases.
        if (legacy && (kind == kSonyUPCX1Kind || kind == kSonyUPGR700Kind))
            continue;
        doPrinterFactoryCanvasSettings(kind);
    }
    doSony2500FactorySettings();
    doSony2550FactorySettings();
    doSonyM55FactorySettings();
    initializeSonySettingsToFactory();
    if (tNewCanvasSizesVersion14* chooser = getThePrinterCanvas(8))
        chooser[0].inUse = 1;
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        gCanvasChanged[kind] = 1;
    for (int i = 0; i <= kMaxPrinterType; ++i)
        gUsePrinter[i] = 1;
    // The records whose factory values are built: a fresh store reads them, not zeros (a JPEG quality of 0).
    setMyResizePrefToFactoryDefaults(getMyResizePrefs());
    setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
    setMyInputPrefToFactoryDefaults(getMyInputPrefs());
    setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
    setMyNewBackupPrefsToFactoryDefaults();
    setMyChooserPrefToFactoryDefaults(getMyChooserPrefs());
    initializeFujiSettingsToFactory();
    initializeMitsubishiSettingsToFactory();
    initializeShinkoSettingsToFactory();
    setMyKodakPrinterPrefToFactoryDefaults(getMyKodakPrinterPrefs());
    initializeMediaTablesToFactory();
    initializePrint2FileSetsToFactory();
    setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
    setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
    setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs());
    setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs());
    setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
    setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
    // The Olmec OP800 settings and the second advanced settings are left out: they stay zero until the store reads
    // them, and only their panels' Factory Settings give them factory values.
    setMyPrintingPrefToFactoryDefaults(getMyPrintingPrefs());
    setMyDNPPrinterPrefToFactoryDefaults(getMyDNPDS40PrinterPrefs());
    setMyDNPPrinterPrefToFactoryDefaults(getMyDNPDS80PrinterPrefs());
    setMyNoritsuPrinterPrefToFactoryDefaults(getMyNoritsuPrinterPrefs());
    setMyOldTimePhotoPrefToFactoryDefaults(getMyOldTimePhotoPrefs());
    // No user-defaults value of its own: these are its values at every start.
    setMyInternetUploadPrefToFactoryDefaults(getMyInternetUploadPrefs());
    setMyCombineSittingPrefToFactoryDefaults(getMyCombineSittingPrefs());
    // Its folders come back through their stored aliases whenever its panel opens.
    setMyCDBurnPrefsToFactoryDefaults(getMyCDBurnPrefs());
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    setMyCDWritePrefToFactoryDefaults(getMyCDWritePrefs());
    setMyFlashCardWritePrefsToFactoryDefaults(getMyFlashCardWritePrefs());
    setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs());
    setMyAdvancedPrefToFactoryDefaults(getMyAdvancedPrefs());
    setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
    setMyCustomerOrderPrefToFactoryDefaults(getMyCustomerOrderPrefs());
    setMyFloppyWritePrefToFactoryDefaults(getMyFloppyWritePrefs());
    setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref());
    setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
    setMyKodak760SettingsToFactoryDefaults(getMyKodak760Settings());
    // The Nikon and Canon camera settings: their factory values are the camera side's. Each program's start-up
    // installs the reset (its start-up test checks that); a settings test without cameras leaves them alone.
    if (gCameraSettingsReset)
        gCameraSettingsReset();
    // The Mitsubishi settings of model index 2 and the Shinko CHC-S2145 settings are never reset.
}

} // namespace

void SetCameraSettingsReset(std::function<void()> reset) {
    gCameraSettingsReset = std::move(reset);
}

void setGenericFactoryCanvases(tPrinterType kind) {
    genericCanvases(kind, 150);
}

void clearBarcodeSwitch() {
    getMyBarcodeAppPrefs()->lookForPictures = 0;
}

tBarcodeAppPrefs* setAllMyDefaults() {
    resetCanvasesAndFlags(150, false);
    doAllPrinterFactorySettings();
    setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
    LoadFromNELVXv14PreferencesFile();
    clearBarcodeSwitch();
    return getMyBarcodeAppPrefs();
}

void INelv1000Preferences() {
    resetCanvasesAndFlags(300, true);
}

bool copyPrinterCanvasesFromPrefFile(tPrinterType kind) {
    FSSpec spec;
    // No start folder recorded (the application has not set it): no file to look for.
    if ((gPackAppvRefNum == 0 && gPackAppDirID == 0) ||
        FSMakeFSSpec(gPackAppvRefNum, gPackAppDirID, v13PrefFileName, &spec) != noErr || !IsExistingFile(spec))
        return false;
    SInt16 saved = CurResFile();
    SInt16 file = OpenLegacyPrefFile(&spec);
    if (file == -1)
        return false;
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
    SInt16 base = getResSaveNumberFromPrinterType(kind);
    if (list != nullptr && base > 0) {
        ReadCanvasResourcesVersion14(list, base);
        if (getMediaPrefResIDFromPrinterType(kind) != -99)
            readInAssociatedMediaPref(kind);
    }
    CloseResFile(file);
    UseResFile(saved);
    return true;
}

void doAllPrinterFactorySettings() {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        copyPrinterCanvasesFromPrefFile(kind);
}

bool CopyPrinterCanvasesFromDefaultPrefFile(tPrinterType kind) {
    if (!CopyOneObjectFromFactoryDefaultToNSUserDefaults(OutputCanvasesKey(kind)) ||
        !CopyOneObjectFromFactoryDefaultToNSUserDefaults(MediaPrefsKey(kind)))
        return false;
    myReadOutputCanvasesForPrinter(kind);
    myReadMediaPrefsForPrinter(kind);
    myReadMediaPrefsForMitsu8000Printer(kind);
    return true;
}
