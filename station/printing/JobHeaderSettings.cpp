/*
 * Gathers the station's current settings into a job header, each record copied and turned into its
 * stored byte order so that the job carries its own snapshot. The work has two stages:
 * FillJobHeaderSettings fills everything that depends on the printer kind and canvas, then
 * FillJobFirstPictureFields adds what depends on the page's first picture. The second stage reads
 * the special print-to-file record the first one stored, so the order cannot be reversed.
 * Printer-specific records are chosen through the kind's table entry, then brought to the length
 * the job format gives for that kind.
 */
#include "station/printing/JobHeaderSettings.h"

#include "foundation/ByteOrder.h"
#include "foundation/ImageFileNames.h"
#include "platform/macapp/TFile.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MediaTables.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/NoritsuOlmecPrinterPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/Print2FileSets.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/DatabaseRecords.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A copy of the record turned into its stored order; empty for none.
template <class T, class Swap> std::vector<UInt8> storedCopy(const T* record, Swap swap) {
    // A null record is not an error: it gives no bytes, and the callers that need a fixed length
    // fill the block with zeros through sized().
    if (!record)
        return {};
    // The swap works in place, so it must run on a copy; swapping the live record would leave the
    // station's own settings in stored order.
    auto copy = std::make_unique<T>(*record);
    swap(*copy, true);
    std::vector<UInt8> bytes(sizeof(T));
    std::memcpy(bytes.data(), copy.get(), sizeof(T));
    return bytes;
}

// The same for the records whose stored form is made by their owner's own conversion (mixed byte orders).
template <class T, class ToStored> std::vector<UInt8> ownedCopy(const T* record, ToStored toStored) {
    // The owner's conversion goes one way only, so the direction flag storedCopy passes is dropped
    // here.
    return storedCopy(record, [toStored](T& copy, bool) { toStored(copy); });
}

// Makes a block exactly the length the header needs: a short or empty one is filled up with zeros,
// a longer one is cut at the end. A missing colour record with a size of 282 thus becomes 282 zero
// bytes.
void sized(std::vector<UInt8>& bytes, long size) {
    bytes.resize(size_t(size), 0);
}

void append(std::vector<UInt8>& to, const std::vector<UInt8>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The colour record of the printers that keep a 176-byte colour-adjust record, null for the others.
const myUpdColorAdjustInfo2* colorAdjustRecordOfKind(tPrinterType kind) {
    // Kinds with a record of their own are named here; all others go to the general lookup, whose
    // null result becomes an empty block in storedCopy.
    switch (kind) {
    case kSonyUPDR150Kind:
        return &gCurUpdR150ColorAdjSettings;
    case kKodak6800Kind:
        return getMyKodak6800PrinterPrefs();
    case kKodak8500Kind:
        return getMyKodak8500PrinterPrefs();
    case kKodak9810Kind:
        return getMyKodak9810PrinterPrefs();
    case kSonyUPCX1Kind:
        return &gCurUPCX1ColorAdjSettings;
    case kSonyUPCR10LKind:
        return &gCurUPCR10LColorAdjSettings;
    case kSonyUPGR700Kind:
        return &gCurUPGR700ColorAdjSettings;
    case kSonyUPDR200Kind:
        return &gCurUpdR200ColorAdjSettings;
    default:
        return getMyUpdColorAdjustInfoPtr(kind);
    }
}

std::vector<UInt8> colorCorrectionOfKind(tPrinterType kind) {
    switch (PrinterKindInfo(kind).settings) {
    case tKindSettingsRecord::kodak86xx: {
        // The 86xx options (the job form leaves out the writer's memory reference), then its colour record.
        std::vector<UInt8> bytes =
            ownedCopy(getMyKodakPrinterPrefs(), [](KodakSettings& copy) { copy = KodakSettingsForJob(copy); });
        // The order is part of the layout: the 32 bytes of options come first, so the 176-byte
        // colour record starts at offset 32 and the whole is 208 bytes.
        append(bytes, storedCopy(getMyKodak86xxPrinterPrefs(), swapFromHost_MyUpdColorAdjustInfo2));
        return bytes;
    }
    case tKindSettingsRecord::mitsubishi:
        return storedCopy(getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind)), swapFromHost_tMitsubishiSettings);
    case tKindSettingsRecord::fuji:
        return storedCopy(getMyFujiPrinterPrefs(kind), swapFromHost_myFujiColorAdjustInfo);
    case tKindSettingsRecord::shinko:
        return ownedCopy(getMyShinkoPrinterPrefsOfKind(kind), ShinkoSettingsToStored);
    case tKindSettingsRecord::noritsu:
        return storedCopy(getMyNoritsuPrinterPrefs(), swapFromHost_tNoritsuPrinterSettings);
    case tKindSettingsRecord::olmec:
        return storedCopy(getMyOlmecOP800PrinterPrefs(), swapFromHost_tOlmecOP800PrinterSettings);
    case tKindSettingsRecord::dnp:
        return storedCopy(getMyDNPPrinterPrefsOfKind(kind), swapFromHost_MyDNPPrinterSettings);
    case tKindSettingsRecord::colorAdjust:
    case tKindSettingsRecord::none:
        break;
    }
    // Reached by both the colour-adjust kinds and those without a settings record.
    return storedCopy(colorAdjustRecordOfKind(kind), swapFromHost_MyUpdColorAdjustInfo2);
}

// The media record of the canvas's slot in its model's table (entry 0 when the name matches no slot); empty for a
// kind without one.
std::vector<UInt8> mediaRecordOfCanvas(tPrinterType kind, const tNewCanvasSizesVersion14& canvas) {
    // A lookup result outside the table, such as -1 or kMediaTableEntries itself, falls back to
    // entry 0, so the index is valid for each table below.
    auto entry = [](SInt16 slot) { return size_t(slot >= 0 && slot < kMediaTableEntries ? slot : 0); };
    // The tables are tried in a fixed order and the first that applies wins: Mitsubishi media,
    // then a print-to-file set, then the default media table.
    if (PrinterKindInfo(kind).media == tKindMediaRecord::mitsubishiMedia)
        return storedCopy(&getMyMitsubishiPrefs()->entries[entry(findCanvasNameInMitsubishiList(canvas.name))],
                          swapFromHost_MitsuMediaData);
    if (tPrint2FileSetPref* set = getMyPrint2FileSetPref(kind))
        return ownedCopy(&set->entries[entry(findCanvasNameInPrint2FileSetList(canvas.name, kind))],
                         Print2FileItemToStored);
    if (tDefaultMediaTypePref* table = getMyMediaPrefsForKind(kind))
        return storedCopy(&table->entries[entry(findCanvasNameInPrinterList(kind, canvas.name))],
                          swapFromHost_MediaData);
    return {};
}

// Entries 1 to 20 of the labels block: the predefined strings' labels, each cut to 31 characters.
std::vector<UInt8> databaseLabels() {
    // The block is zeroed first, so entry 0 and the tail of each entry stay zero. Label n starts
    // at byte 256 * n, label 1 at 256, so the table must have more entries than there are
    // predefined strings.
    std::vector<UInt8> block(size_t(kRecordStructSize), 0);
    TPredefinedStringHandler strings;
    // The handler is only read here, so it is told not to save when it goes out of scope.
    strings.SetSaveOnDelete(false);
    for (int n = 1; n <= kPredefinedStringCount; ++n) {
        CStr255_AC label;
        strings.GetLabel(n, label);
        const std::string text = label.ToString().substr(0, 31);
        UInt8* entry = block.data() + 256 * size_t(n);
        // Each label is a Pascal string: a length byte, then at most 31 characters, using 32 of
        // the entry's 256 bytes.
        entry[0] = UInt8(text.size());
        std::memcpy(entry + 1, text.data(), text.size());
    }
    return block;
}

} // namespace

// Run after FillJobHeaderSettings. Pictures count from 1; with no input list, a number outside it,
// or a special record of the wrong size, the header is left untouched. The size test also keeps
// the copy below within the header's bytes.
void FillJobFirstPictureFields(tJobHeader& header, SInt16 firstImage) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || firstImage < 1 || firstImage > handler->GetNumberOfFiles() ||
        header.specialPrintToFile.size() != sizeof(tSpecialPrintToFilePref))
        return;
    // A yearbook file is named after its picture.
    auto special = std::make_unique<tSpecialPrintToFilePref>();
    std::memcpy(special.get(), header.specialPrintToFile.data(), sizeof *special);
    // The header holds the record in stored order, so it is brought back to host order before its
    // method is compared.
    swapMySpecialPrintToFilePref(*special, true);
    const TImageFileObject* image = handler->ImageAt(firstImage);
    if ((special->method == kPrintToFileMethodYearbookNext || special->method == kPrintToFileMethodYearbookFirst) &&
        image != nullptr && image->GetFile() != nullptr) {
        const std::string base = getBaseNameFromName(image->GetFile()->GetName()).ToString();
        // The length byte takes one place of the field, so the name is cut to the field's size
        // less one. A base name "IMG_0042" gives length 8 followed by its eight characters.
        special->outputName[0] = UInt8(std::min<size_t>(base.size(), sizeof special->outputName - 1));
        std::memcpy(special->outputName + 1, base.data(), special->outputName[0]);
        // The record is in host order now and has to be stored again; for other methods the
        // header's bytes stay as they were.
        header.specialPrintToFile = storedCopy(special.get(), swapFromHost_SpecialPrintToFilePref);
    }
    auto record = std::make_unique<tRecordStruct>();
    // The flag is tested first, so the customer database is searched only for a job that carries
    // the database blocks.
    if (!JobDatabaseFlag(header.specialPrintToFile) || !FindStringAndReturnRecord(record.get(), firstImage))
        return;
    header.databaseValues.assign(kRecordStructSize, 0);
    // Copied without a swap, unlike the settings records.
    std::memcpy(header.databaseValues.data(), record.get(), sizeof(tRecordStruct));
}

// storedCopy writes whole structures, so their size in memory is their size in the job. These
// checks stop the build when a changed field or padding would shift the header's layout.
static_assert(sizeof(tRecordStruct) == kRecordStructSize);
static_assert(sizeof(myUpdColorAdjustInfo2) == 176 && sizeof(KodakSettings) == 32);
static_assert(sizeof(myFujiColorAdjustInfo) == 282 && sizeof(tColorSyncPrefs) == kColorSyncPrefsSize);
static_assert(sizeof(tMitsubishiSettings) == 10296 && sizeof(tShinkoPrinterSettings) == 380);
static_assert(sizeof(tSpecialPrintToFilePref) == kSpecialPrintToFileSize);
static_assert(sizeof(tOldTimePhotoPrefs) == kOldTimePhotoSize);
static_assert(kRecordStructSize == 256 * kMediaTableEntries);

void FillJobHeaderSettings(tPrinterType kind, const tNewCanvasSizesVersion14& canvas, tJobHeader& header) {
    header.printerKind = UInt16(kind);
    header.canvasNumber = UInt16(getCurrentCanvasNumber());
    header.printingOption = UInt16(getMyPrintingPrefs()->printerDataFlag);

    const tKindRecordSizes sizes = JobRecordSizesForKind(UInt16(kind));
    // A size of 0 means the kind has no such block, and its settings are not looked up at all; the
    // same holds for the media record.
    header.colorCorrection = sizes.colorCorrection > 0 ? colorCorrectionOfKind(kind) : std::vector<UInt8>();
    sized(header.colorCorrection, sizes.colorCorrection);
    header.media = sizes.media > 0 ? mediaRecordOfCanvas(kind, canvas) : std::vector<UInt8>();
    sized(header.media, sizes.media);

    const tResizePrefStruct* resize = getMyResizePrefs();
    header.resizeOption1 = UInt16(resize->fields[0]);
    header.resizeOption2 = UInt16(resize->fields[1]);
    header.colorSyncPrefs = storedCopy(getMyColorSyncPrefs(), swapFromHost_MyColorSyncPrefs);
    sized(header.colorSyncPrefs, kColorSyncPrefsSize);

    auto special = std::make_unique<tSpecialPrintToFilePref>();
    // No picture is known yet, so an empty source is passed; a yearbook name is put in later from
    // the first picture.
    getMySpecialPrintToFilePrefs(special.get(), &canvas, PrintToFileSource{});
    header.specialPrintToFile = storedCopy(special.get(), swapFromHost_SpecialPrintToFilePref);
    // The flag is read from the stored bytes, so the record must be in the header before this
    // test. Both branches give a block of kRecordStructSize bytes.
    if (JobDatabaseFlag(header.specialPrintToFile))
        header.databaseLabels = databaseLabels();
    else
        header.databaseLabels.assign(kRecordStructSize, 0);
    // The values follow the page's first picture, which the job writer knows (FillJobFirstPictureFields).
    header.databaseValues.assign(kRecordStructSize, 0);

    // How the processor crops and turns the pictures into their frames: as the station does on its own pages.
    const tPreviewPrefStruct* preview = getMyPreviewPrefs();
    // The cast gives null both when no window has that identifier and when the one found is of
    // another class; mode 1 then stands in.
    const auto* window =
        dynamic_cast<const TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    const SInt16 mode = window != nullptr ? window->GetMode() : SInt16(1);
    // In drag-and-drop mode matching is switched off whatever the preference says.
    header.matchRotation = mode == kPreviewModeDragAndDrop ? UInt16(0) : UInt16(preview->matchOrientation);
    header.rotationForPrint = UInt16(preview->rotateDirection);
    header.cropWhere = UInt16(preview->cropAnchor);
    header.previewMode = UInt16(mode);
    header.cropMode = UInt16(preview->cropMarkKind);
    header.cropWidth = Float32(preview->customCropWidth);
    header.cropHeight = Float32(preview->customCropHeight);
    header.finalCropWhere = UInt16(preview->printCropAnchor);

    // Taken by value, so the swap below leaves the preference alone.
    myImageColorAdjustInfo sepia = getMySepiatonePrefs()->tone;
    swapFromHost_ImageColorAdjustInfo(sepia, true);
    std::memcpy(header.sepiaColor.data(), &sepia, sizeof sepia);
    // Only naming mode 3 sets the flag; any other mode gives 0.
    header.printToFileFlag = getMyPrintToFilePrefs()->namingMode == 3 ? 1 : 0;
    header.outputOption = UInt16(getMyOutputPrefs()->jpegQuality);
    header.oldTimePhoto = storedCopy(getMyOldTimePhotoPrefs(), swapFromHost_MyOldTimePhotoPrefs);
    sized(header.oldTimePhoto, kOldTimePhotoSize);
}
