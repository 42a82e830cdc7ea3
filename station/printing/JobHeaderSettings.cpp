#include "station/printing/JobHeaderSettings.h"

#include "foundation/ByteOrder.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SonyPrinterPrefs.h"

#include <cstring>
#include <memory>

namespace {

// A copy of the record turned into its stored order; empty for none.
template <class T, class Swap> std::vector<UInt8> storedCopy(const T* record, Swap swap) {
    if (!record)
        return {};
    auto copy = std::make_unique<T>(*record);
    swap(*copy, true);
    std::vector<UInt8> bytes(sizeof(T));
    std::memcpy(bytes.data(), copy.get(), sizeof(T));
    return bytes;
}

void sized(std::vector<UInt8>& bytes, long size) {
    bytes.resize(size_t(size), 0);
}

} // namespace

static_assert(sizeof(myUpdColorAdjustInfo2) == 176 && sizeof(KodakSettings) == 32);
static_assert(sizeof(myFujiColorAdjustInfo) == 282 && sizeof(tColorSyncPrefs) == kColorSyncPrefsSize);
static_assert(sizeof(tSpecialPrintToFilePref) == kSpecialPrintToFileSize);
static_assert(sizeof(tOldTimePhotoPrefs) == kOldTimePhotoSize);

void FillJobHeaderSettings(tPrinterType kind, const tNewCanvasSizesVersion14& canvas, tJobHeader& header) {
    header.printerKind = UInt16(kind);
    header.canvasNumber = UInt16(getCurrentCanvasNumber());
    header.printingOption = UInt16(getMyPrintingPrefs()->printerDataFlag);

    const tKindRecordSizes sizes = JobRecordSizesForKind(UInt16(kind));
    header.colorCorrection.clear();
    switch (kind) {
    case 5:
    case 6:
    case 7:
        // FIXME: the Kodak 86xx colour record that follows the printer settings is not chosen yet (zero).
        header.colorCorrection = storedCopy(getMyKodakPrinterPrefs(), swapFromHost_KodakSettings);
        break;
    case 12:
    case 13:
    case 19:
    case 20:
        header.colorCorrection = storedCopy(getMyFujiPrinterPrefs(kind), swapFromHost_myFujiColorAdjustInfo);
        break;
    default:
        if (sizes.colorCorrection == 176)
            header.colorCorrection = storedCopy(getMyUpdColorAdjustInfoPtr(kind), swapFromHost_MyUpdColorAdjustInfo2);
        // FIXME: the Mitsubishi, Shinko, Noritsu, Olmec and DNP settings records are not gathered yet (zero).
        break;
    }
    sized(header.colorCorrection, sizes.colorCorrection);
    // FIXME: the media slot of the canvas in its model's media table is not looked up yet; entry 0's place is
    // written zero-filled, so the record is always there for the reader.
    header.media.assign(size_t(sizes.media), 0);

    const tResizePrefStruct* resize = getMyResizePrefs();
    header.resizeOption1 = UInt16(resize->fields[0]);
    header.resizeOption2 = UInt16(resize->fields[1]);
    header.colorSyncPrefs = storedCopy(getMyColorSyncPrefs(), swapFromHost_MyColorSyncPrefs);
    sized(header.colorSyncPrefs, kColorSyncPrefsSize);

    auto special = std::make_unique<tSpecialPrintToFilePref>();
    getMySpecialPrintToFilePrefs(special.get(), &canvas, PrintToFileSource{});
    header.specialPrintToFile = storedCopy(special.get(), swapFromHost_SpecialPrintToFilePref);
    // FIXME: the database label and value blocks (the predefined-string labels, the customer record of the page's
    // first image) are not gathered yet; they travel zero-filled when the record's database flag is set.
    header.databaseLabels.assign(kRecordStructSize, 0);
    header.databaseValues.assign(kRecordStructSize, 0);

    myImageColorAdjustInfo sepia = getMySepiatonePrefs()->tone;
    swapFromHost_ImageColorAdjustInfo(sepia, true);
    std::memcpy(header.sepiaColor.data(), &sepia, sizeof sepia);
    header.printToFileFlag = getMyPrintToFilePrefs()->namingMode == 3 ? 1 : 0;
    header.outputOption = UInt16(getMyOutputPrefs()->jpegQuality);
    header.oldTimePhoto = storedCopy(getMyOldTimePhotoPrefs(), swapFromHost_MyOldTimePhotoPrefs);
    sized(header.oldTimePhoto, kOldTimePhotoSize);
}
