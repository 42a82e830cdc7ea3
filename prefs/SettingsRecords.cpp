/*
 * Holds settings records in memory and moves them to and from streams. The getters return pointers
 * to the shared records, so a change made through one is seen by later calls; nothing here locks
 * or copies them. The stream objects hold no settings of their own: WriteTo and ReadFrom work on
 * the shared record, as a raw memory image, field by field, or through a layout or table function.
 * The media, Mitsubishi and print-to-file classes need SetPrinter first, which selects what they
 * stream.
 */
#include "prefs/SettingsRecords.h"

#include "platform/macapp/CException_AC.h"
#include "prefs/MediaTables.h"
#include "prefs/Print2FileSets.h"

#include <array>
#include <cstring>

namespace {

// The least stream form: the record's bytes as they lie in memory.
template <class Record> void WriteImage(CStream_AC& stream, const Record& record) {
    // Copying raw bytes is defined only for trivially copyable types. The stored form is the
    // struct's own layout, so adding, removing or reordering a member changes how values stored
    // earlier are read back.
    static_assert(std::is_trivially_copyable_v<Record>);
    stream.WriteBytes(&record, long(sizeof record));
}
template <class Record> void ReadImage(CStream_AC& stream, Record& record) {
    stream.ReadBytes(&record, long(sizeof record));
}
// A record whose reader stops quietly: a value cut short keeps what the record held.
template <class Record> void ReadImageQuietly(CStream_AC& stream, Record& record) {
    try {
        ReadImage(stream, record);
    } catch (const CException_AC&) {
    }
}

tResizePrefStruct gResizePrefs{};
tNikonCameraSettings gNikonCameraSettings{};
tCanonCameraSettings gCanonCameraSettings{};
tFloppyWritePrefs gFloppyWritePrefs{};
tNoritsuPrinterSettings gNoritsuPrinterPrefs{};
tOlmecOP800PrinterSettings gOlmecOP800PrinterPrefs{};
tSelectImagePrefStruct gSelectImagePrefs{};
tCustomerOrderPref gCustomerOrderPrefs{};
tAdvanced2Prefs gAdvanced2Prefs{};
tPrintCountPrefs gPrintCountPrefs{};
tOldTimePhotoPrefs gOldTimePhotoPrefs{};
myCocoaImageColorAdjustInfo gCocoaImageColorDefaults{};
myUpdColorAdjustInfo2 gKodak86xx{}, gKodak6800{}, gKodak8500{}, gKodak9810{};
tShinkoPrinterSettings gShinko1245{}, gShinko9045{}, gShinko2145{};
tDNPPrinterSettings gDNPDS40{}, gDNPDS80{};
myFujiColorAdjustInfo gFuji3000{}, gFuji4000{}, gFujiNC600{}, gFuji3500{};
tMitsubishiPref gMitsubishi8000Media{};
std::array<tPrint2FileSetPref, 4> gPrint2FileSets{};

// The position in this list is the index into gMediaTables: kind 24 is the sixth entry and uses
// gMediaTables[5]. A kind added here gets its table through std::size. Kinds 25 to 28 are absent
// because the print-to-file sets have their own array.
constexpr tPrinterType kMediaKinds[] = {9,  11, 15, 16, 21, 24, 29, 30, 31, 32, 33, 36,
                                        37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
std::array<tDefaultMediaTypePref, std::size(kMediaKinds)> gMediaTables{};

} // namespace

// These nine records have external linkage and are reached by name, while the ones above are
// reached through getters.
myUpdColorAdjustInfo2 gCurUpd8800ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUpd5500ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUpdR150ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUpd50ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUpdR100ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUPCX1ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUPCR10LColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUPGR700ColorAdjSettings{};
myUpdColorAdjustInfo2 gCurUpdR200ColorAdjSettings{};

tResizePrefStruct* getMyResizePrefs() {
    return &gResizePrefs;
}
// Fills the record passed in, which need not be the shared one, so defaults can be prepared
// without changing the live settings. Null is refused with false.
bool setMyResizePrefToFactoryDefaults(tResizePrefStruct* record) {
    if (record == nullptr)
        return false;
    record->fields[0] = 2; // reductions
    record->fields[1] = 2; // enlargements
    return true;
}
tNikonCameraSettings* getMyNikonCameraSettings() {
    return &gNikonCameraSettings;
}
tCanonCameraSettings* getMyCanonCameraSettings() {
    return &gCanonCameraSettings;
}
tFloppyWritePrefs* getMyFloppyWritePrefs() {
    return &gFloppyWritePrefs;
}
tNoritsuPrinterSettings* getMyNoritsuPrinterPrefs() {
    return &gNoritsuPrinterPrefs;
}
tOlmecOP800PrinterSettings* getMyOlmecOP800PrinterPrefs() {
    return &gOlmecOP800PrinterPrefs;
}
tSelectImagePrefStruct* getMySelectImagePrefs() {
    return &gSelectImagePrefs;
}
tCustomerOrderPref* getMyCustomerOrderPrefs() {
    return &gCustomerOrderPrefs;
}
tAdvanced2Prefs* getMyAdvanced2Prefs() {
    return &gAdvanced2Prefs;
}
tPrintCountPrefs* getMyPrintCountPrefs() {
    return &gPrintCountPrefs;
}
bool setMyPrintCountPrefToFactoryDefaults(tPrintCountPrefs* record) {
    if (record == nullptr)
        return false;
    record->fields[0] = 0;
    record->fields[1] = 0;
    return true;
}
tOldTimePhotoPrefs* getMyOldTimePhotoPrefs() {
    return &gOldTimePhotoPrefs;
}
myCocoaImageColorAdjustInfo* getMyCocoaImageColorDefaults() {
    return &gCocoaImageColorDefaults;
}

tGeneralPrefs* getMyGeneralPrefs() {
    // A local static is created at the first call, so the getter also works while the globals of
    // other files are still being initialized.
    static tGeneralPrefs record{};
    return &record;
}
KodakSettings gKodakSettings{};
// The lamination choice of the Sony panel: 1 until a panel or a legacy file sets it.
SInt16 gSonyLamination = 1;
myUpdColorAdjustInfo2* getMyKodak86xxPrinterPrefs() {
    return &gKodak86xx;
}
myUpdColorAdjustInfo2* getMyKodak6800PrinterPrefs() {
    return &gKodak6800;
}
myUpdColorAdjustInfo2* getMyKodak8500PrinterPrefs() {
    return &gKodak8500;
}
myUpdColorAdjustInfo2* getMyKodak9810PrinterPrefs() {
    return &gKodak9810;
}
tShinkoPrinterSettings* getMyShinko1245PrinterPrefs() {
    return &gShinko1245;
}
tShinkoPrinterSettings* getMyShinko9045PrinterPrefs() {
    return &gShinko9045;
}
tShinkoPrinterSettings* getMyShinko2145PrinterPrefs() {
    return &gShinko2145;
}
tDNPPrinterSettings* getMyDNPDS40PrinterPrefs() {
    return &gDNPDS40;
}
tDNPPrinterSettings* getMyDNPDS80PrinterPrefs() {
    return &gDNPDS80;
}
// A kind outside the three cases falls back to gFuji3000, so the result is never null, whereas
// getMyMediaPrefsForKind answers null for a kind it does not list.
myFujiColorAdjustInfo* getMyFujiPrinterPrefs(tPrinterType kind) {
    switch (kind) {
    case kFujiPictrography4000Kind:
        return &gFuji4000;
    case kFujiNC600Kind:
        return &gFujiNC600;
    case kFujiPictrography3500Kind:
        return &gFuji3500;
    default:
        return &gFuji3000;
    }
}
tDefaultMediaTypePref* getMyMediaPrefsForKind(tPrinterType kind) {
    for (size_t i = 0; i < std::size(kMediaKinds); ++i)
        if (kMediaKinds[i] == kind)
            return &gMediaTables[i];
    return nullptr;
}
tMitsubishiPref* getMyMitsubishiPrefs() {
    return &gMitsubishi8000Media;
}
tPrint2FileSetPref* getMyPrint2FileSetPref(tPrinterType kind) {
    // Sets count from 1 and the array from 0, hence the subtraction. The kind is tested first so
    // that only a print-to-file kind is turned into an index.
    return IsPrintToFileSetKind(kind) ? &gPrint2FileSets[size_t(PrintToFileSetOfKind(kind) - 1)] : nullptr;
}

void TResizeObject::WriteTo(CStream_AC& stream) const {
    stream.WriteInteger(getMyResizePrefs()->fields[0]);
    stream.WriteInteger(getMyResizePrefs()->fields[1]);
}
// The integers come in the order WriteTo puts them. Each is stored at once, so a stream that ends
// after the first leaves the first field new and the second old.
void TResizeObject::ReadFrom(CStream_AC& stream) {
    getMyResizePrefs()->fields[0] = stream.ReadInteger();
    getMyResizePrefs()->fields[1] = stream.ReadInteger();
}

void TNikonCameraObject::WriteTo(CStream_AC& stream) const {
    WriteImage(stream, *getMyNikonCameraSettings());
}
void TNikonCameraObject::ReadFrom(CStream_AC& stream) {
    ReadImage(stream, *getMyNikonCameraSettings());
}
void TCanonCameraObject::WriteTo(CStream_AC& stream) const {
    WriteImage(stream, *getMyCanonCameraSettings());
}
void TCanonCameraObject::ReadFrom(CStream_AC& stream) {
    ReadImage(stream, *getMyCanonCameraSettings());
}
void TPrintServerPrefObject::WriteTo(CStream_AC& stream) const {
    // ReadFrom takes the same layout function, so a field added to the layout is written and read
    // alike.
    WriteRecordFields(stream, getMyPrintServerPrefs(), PrintServerPrefsLayout());
}
void TPrintServerPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyPrintServerPrefs(), PrintServerPrefsLayout());
    // The check works on the shared record and so has to wait until all fields are in; a read that
    // raises leaves before this line.
    validatePrintServerPrefs(getMyPrintServerPrefs());
}
void TFloppyWritePrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyFloppyWritePrefs(), FloppyWritePrefsLayout());
}
void TFloppyWritePrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyFloppyWritePrefs(), FloppyWritePrefsLayout());
}
void TSelectImagePrefObject::WriteTo(CStream_AC& stream) const {
    const tSelectImagePrefStruct& r = *getMySelectImagePrefs();
    // The order of this list is the stored order: four 16-bit integers, then the reserved bytes
    // raw. ReadFrom repeats the list, and the two must be changed together.
    for (SInt16 field : {r.picturesPerPage, r.allFolders, r.previewAfterPrompt, r.thirdCheckBox})
        stream.WriteInteger(field);
    stream.WriteBytes(r.reserved, long(sizeof r.reserved));
}
void TSelectImagePrefObject::ReadFrom(CStream_AC& stream) {
    tSelectImagePrefStruct& r = *getMySelectImagePrefs();
    // Pointers, so that the loop assigns to the shared record and not to copies of its fields.
    for (SInt16* field : {&r.picturesPerPage, &r.allFolders, &r.previewAfterPrompt, &r.thirdCheckBox})
        *field = stream.ReadInteger();
    stream.ReadBytes(r.reserved, long(sizeof r.reserved));
}
void TCustomerOrderPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyCustomerOrderPrefs(), CustomerOrderPrefLayout());
}
void TCustomerOrderPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyCustomerOrderPrefs(), CustomerOrderPrefLayout());
}

// A kind without a media table clears an earlier choice. WriteTo then writes nothing and ReadFrom
// takes nothing from the stream, both without an error, so only the false returned here tells the
// caller.
bool tMyMediaWriteClass::SetPrinter(tPrinterType kind) {
    fTable = getMyMediaPrefsForKind(kind);
    return fTable != nullptr;
}
void tMyMediaWriteClass::WriteTo(CStream_AC& stream) const {
    if (fTable != nullptr)
        WriteMediaTable(stream, *fTable);
}
void tMyMediaWriteClass::ReadFrom(CStream_AC& stream) {
    if (fTable != nullptr)
        ReadMediaTable(stream, *fTable);
}
// There is a single table of this form, so the choice is a flag and not a pointer. Any other kind
// turns both stream calls into no-ops.
bool tMitsu8000WriteClass::SetPrinter(tPrinterType kind) {
    fSelected = kind == kMitsubishi8000Kind;
    return fSelected;
}
void tMitsu8000WriteClass::WriteTo(CStream_AC& stream) const {
    if (fSelected)
        WriteMitsubishiMediaTable(stream, *getMyMitsubishiPrefs());
}
void tMitsu8000WriteClass::ReadFrom(CStream_AC& stream) {
    if (fSelected)
        ReadMitsubishiMediaTable(stream, *getMyMitsubishiPrefs());
}
bool tPrintToFileWriteClass::SetPrinter(SInt16 set) {
    // Sets 1 to 4 become kinds 25 to 28, so set 2 gives 26. Numbers outside the range clear the
    // choice; 0 and 5 would give 24 and 29, which are media table kinds.
    fSet = (set >= 1 && set <= 4) ? getMyPrint2FileSetPref(tPrinterType(24 + set)) : nullptr;
    return fSet != nullptr;
}
void tPrintToFileWriteClass::WriteTo(CStream_AC& stream) const {
    if (fSet != nullptr)
        WritePrint2FileSet(stream, *fSet);
}
void tPrintToFileWriteClass::ReadFrom(CStream_AC& stream) {
    if (fSet != nullptr)
        ReadPrint2FileSet(stream, *fSet);
}
