/*
 * Binds each settings record to its key in the user defaults, with one function to write it and
 * one to read it back. Most pairs hand a stream class to WriteObject and ReadObject, while a few
 * records are written field by field here. Printer records are found through tables from printer
 * kind to key, and media tables, print-to-file sets and backup folders use numbered keys. The
 * functions work on the settings records in memory, so a read changes them at once and a write
 * stores what they hold at that moment. The last part changes the byte order of the legacy
 * general-settings record.
 */
#include "prefs/PreferenceKeys.h"

#include "foundation/ByteOrder.h"
#include "prefs/MediaTables.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"

#include <cstring>
#include <utility>

namespace {

// A reader that stops quietly has already caught the short value; what reaches here is a whole read.
template <class Stream> void WriteObject(const char* key, long initialSize, bool synchronize) {
    // Stream must be default-constructible and find its record by itself, since nothing but the
    // byte stream is passed to it. initialSize is the starting size of the buffer, and the whole
    // buffer becomes the stored value.
    WritePrefRecord(
        key, initialSize, [](CStream_AC& s) { Stream().WriteTo(s); }, synchronize);
}
template <class Stream> PrefReadResult ReadObject(const char* key) {
    // The object lives for this one read; what it reads has to end up in the shared settings
    // record. When the value runs out the exception leaves through ReadFrom, and ReadPrefValue
    // turns it into kShort.
    return ReadPrefRecord(key, [](CStream_AC& s) {
        Stream stream;
        stream.ReadFrom(s);
    });
}

} // namespace

void myWriteResizePref(bool synchronize) {
    // Here and in the pairs below, the key must be spelled alike in the write and the read
    // function. Stored values are found by it, so a changed key would leave them behind and the
    // read would answer kAbsent.
    WriteObject<TResizeObject>("resizePrefs", 4, synchronize);
}
PrefReadResult myReadResizePref() {
    return ReadObject<TResizeObject>("resizePrefs");
}
void myWriteColorSyncPref(bool synchronize) {
    WriteObject<TColorSyncPrefObject>("colorsyncPrefs", 47550, synchronize);
}
PrefReadResult myReadColorSyncPref() {
    return ReadObject<TColorSyncPrefObject>("colorsyncPrefs");
}
void myWriteNikonCameraPref(bool synchronize) {
    WriteObject<TNikonCameraObject>("Nikon Camera Prefs", 264, synchronize);
}
PrefReadResult myReadNikonCameraPref() {
    return ReadObject<TNikonCameraObject>("Nikon Camera Prefs");
}
void myWriteCanonCameraPref(bool synchronize) {
    WriteObject<TCanonCameraObject>("CanonCameraPrefs", 280, synchronize);
}
PrefReadResult myReadCanonCameraPref() {
    return ReadObject<TCanonCameraObject>("CanonCameraPrefs");
}
void myWriteInputPref(bool synchronize) {
    WriteObject<TInputPrefs>("inputPref", 166, synchronize);
}
PrefReadResult myReadInputPrefs() {
    return ReadObject<TInputPrefs>("inputPref");
}
void myWriteStartSittingPrefs(bool synchronize) {
    WriteObject<TStartSittingPrefObject>("startSittingPref2", 2072, synchronize);
}
PrefReadResult myReadStartSittingPrefs() {
    return ReadObject<TStartSittingPrefObject>("startSittingPref2");
}
void myWritePrintServerPrefs(bool synchronize) {
    WriteObject<TPrintServerPrefObject>("printServerPref", 350, synchronize);
}
PrefReadResult myReadPrintServerPrefs() {
    return ReadObject<TPrintServerPrefObject>("printServerPref");
}
void myWriteChromaKeyPrefs(bool synchronize) {
    WriteObject<TChromaKeyModePrefs>("chromaKeyModePref", 166, synchronize);
}
PrefReadResult myReadChromaKeyPrefs() {
    return ReadObject<TChromaKeyModePrefs>("chromaKeyModePref");
}
void myWriteGeneralPrintingPref(bool synchronize) {
    WriteObject<TPrintingPrefObject>("generalPrintingPrefs", 152, synchronize);
}
PrefReadResult myReadGeneralPrintingPrefs() {
    return ReadObject<TPrintingPrefObject>("generalPrintingPrefs");
}
void myWriteBarcodeAppPref(bool synchronize) {
    WriteObject<TBarcodeAppPref>("barcodeAPPrefs", 260, synchronize);
}
PrefReadResult myReadBarcodeAppPrefs() {
    return ReadObject<TBarcodeAppPref>("barcodeAPPrefs");
}
void myWriteCDWritePref(bool synchronize) {
    WriteObject<TCDWritePrefObject>("CDWritePrefs", 13818, synchronize);
}
PrefReadResult myReadCDWritePrefs() {
    return ReadObject<TCDWritePrefObject>("CDWritePrefs");
}
void myWriteFloppyWritePref(bool synchronize) {
    WriteObject<TFloppyWritePrefObject>("floppyWritePrefs", 13786, synchronize);
}
PrefReadResult myReadFloppyWritePrefs() {
    return ReadObject<TFloppyWritePrefObject>("floppyWritePrefs");
}
void myWritePreviewPref(bool synchronize) {
    WriteObject<TPreviewWindowPrefClass>("previewWindowPref", 170, synchronize);
}
PrefReadResult myReadPreviewPref() {
    return ReadObject<TPreviewWindowPrefClass>("previewWindowPref");
}
void myWriteDatabasePref(bool synchronize) {
    WriteObject<TDatabasePrefs>("databasePrefs", 260, synchronize);
}
PrefReadResult myReadDatabasePref() {
    return ReadObject<TDatabasePrefs>("databasePrefs");
}
void myWriteNoritsuPrinterPref(bool synchronize) {
    WriteObject<TNoritsuPrinterPrefObject>("NoritsuNetOrderPrefs", 634, synchronize);
}
PrefReadResult myReadNoritsuPrinterPref() {
    return ReadObject<TNoritsuPrinterPrefObject>("NoritsuNetOrderPrefs");
}
void myWriteOlmecOP800PrinterPref(bool synchronize) {
    WriteObject<TOlmecOP800PrinterPrefObject>("OlmecOP800Prefs", 634, synchronize);
}
PrefReadResult myReadOlmecOP800PrinterPref() {
    return ReadObject<TOlmecOP800PrinterPrefObject>("OlmecOP800Prefs");
}
void myWriteChooserPref(bool synchronize) {
    WriteObject<TChooserPrefObject>("OSPrintCenterPrefs", 142, synchronize);
}
PrefReadResult myReadChooserPrefs() {
    return ReadObject<TChooserPrefObject>("OSPrintCenterPrefs");
}
void myWriteExternalVideoPref(bool synchronize) {
    // The spelling of this key is part of the stored data. Both functions use it as it stands;
    // correcting it in one or both would lose sight of values already saved.
    WriteObject<TExternalVideoPrefObject>("exernalVideoPrefs", 4, synchronize);
}
PrefReadResult myReadExternalVideoPref() {
    return ReadObject<TExternalVideoPrefObject>("exernalVideoPrefs");
}
void myWriteSlideShowPref(bool synchronize) {
    WriteObject<TSlideShowPrefObject>("slideShowPrefs", 1050, synchronize);
}
PrefReadResult myReadSlideShowPref() {
    return ReadObject<TSlideShowPrefObject>("slideShowPrefs");
}
void myWriteOutputFilePref(bool synchronize) {
    WriteObject<TOutputPrefObject>("outputFilesPref", 150, synchronize);
}
PrefReadResult myReadOutputFilePref() {
    return ReadObject<TOutputPrefObject>("outputFilesPref");
}
void myWritePromptForImagePref(bool synchronize) {
    WriteObject<TSelectImagePrefObject>("promptForImagesPref", 136, synchronize);
}
PrefReadResult myReadPromptForImagePref() {
    return ReadObject<TSelectImagePrefObject>("promptForImagesPref");
}
void myWriteSelectGraphicPref(bool synchronize) {
    WriteObject<TSelectGraphicPrefObject>("graphicsPref", 166, synchronize);
}
PrefReadResult myReadSelectGraphicPref() {
    return ReadObject<TSelectGraphicPrefObject>("graphicsPref");
}
void myWriteLogFilePref(bool synchronize) {
    WriteObject<TLogFilePrefObject>("logFilePrefs", 908, synchronize);
}
PrefReadResult myReadLogFilePref() {
    return ReadObject<TLogFilePrefObject>("logFilePrefs");
}
void myWriteCustomerOrderPref(bool synchronize) {
    WriteObject<TCustomerOrderPrefObject>("customerOrderPrefs", 336, synchronize);
}
PrefReadResult myReadCustomerOrderPref() {
    return ReadObject<TCustomerOrderPrefObject>("customerOrderPrefs");
}
void myWritePrintToFilePref(bool synchronize) {
    // This single record has a key of its own and is separate from the four numbered sets that
    // myWritePrintToFilePrefs stores.
    WriteObject<TPrintToFilePrefObject>("OldPrintToFilePrefs", 570, synchronize);
}
PrefReadResult myReadPrintToFilePref() {
    return ReadObject<TPrintToFilePrefObject>("OldPrintToFilePrefs");
}
void myWriteSittingDirectoryPref(bool synchronize) {
    WriteObject<TSittingDirectoryPrefObject>("sittingFoldersPref", 348, synchronize);
}
PrefReadResult myReadSittingDirectoryPref() {
    return ReadObject<TSittingDirectoryPrefObject>("sittingFoldersPref");
}
void myWriteFlashCardPref(bool synchronize) {
    WriteObject<TFlashWritePrefObject>("flashCardDefaults", 1236, synchronize);
}
PrefReadResult myReadFlashCardPref() {
    return ReadObject<TFlashWritePrefObject>("flashCardDefaults");
}
void myWriteAdvanced2Pref(bool synchronize) {
    WriteObject<TAdvancedPrefObject>("advanced2Prefs", 876, synchronize);
}
PrefReadResult myReadAdvanced2Pref() {
    return ReadObject<TAdvancedPrefObject>("advanced2Prefs");
}
// Values composed here

void myWritePrintCountPref(bool synchronize) {
    // Two 2-byte integers take 4 of the 132 bytes, which leaves 128 for the reserved block.
    WritePrefRecord(
        "printCountPref", 132,
        [](CStream_AC& s) {
            const tPrintCountPrefs* r = getMyPrintCountPrefs();
            s.WriteInteger(r->fields[0]);
            s.WriteInteger(r->fields[1]);
            s.WriteBytes(r->reserved, sizeof r->reserved);
        },
        synchronize);
}
PrefReadResult myReadPrintCountPref() {
    // The reserved bytes are written but not read back.
    return ReadPrefRecord("printCountPref", [](CStream_AC& s) {
        // Each field is stored as soon as it is read. A value of just 2 bytes sets fields[0], then
        // ends, and the result is kShort with fields[1] unchanged.
        tPrintCountPrefs* r = getMyPrintCountPrefs();
        r->fields[0] = s.ReadInteger();
        r->fields[1] = s.ReadInteger();
    });
}

namespace {
// The arrays are taken by reference, so N is deduced from the caller's list and sizeof reserved is
// the full 128 bytes; as a plain pointer parameter it would give the size of a pointer.
template <size_t N>
void WriteWordsAndReserved(const char* key, long initial, const SInt16 (&words)[N], const UInt8 (&reserved)[128],
                           bool synchronize) {
    // Capturing by reference works because WritePrefRecord runs the writer before it returns,
    // while the caller's arrays still exist.
    WritePrefRecord(
        key, initial,
        [&](CStream_AC& s) {
            for (SInt16 w : words)
                s.WriteInteger(w);
            s.WriteBytes(reserved, sizeof reserved);
        },
        synchronize);
}
} // namespace

void myWriteSepiaTonePrefs(bool synchronize) {
    tSepiatonePrefs* r = getMySepiatonePrefs();
    // The order of this list is the stored format, and the read function lists the same fields in
    // the same order. Six words of 2 bytes and 128 reserved bytes make the 140 given as the size.
    const SInt16 words[] = {r->tone.red, r->tone.green, r->tone.blue, r->tone.dark, r->tone.light, r->tone.gamma};
    WriteWordsAndReserved("sepiaTonePref", 140, words, r->reserved, synchronize);
}
PrefReadResult myReadSepiaTonePref() {
    // The reserved bytes are written but not read back; a value cut short keeps the words read.
    return ReadPrefRecord("sepiaTonePref", [](CStream_AC& s) {
        // The reader goes through pointers to the fields, so each number lands in the record at
        // once and the list can be compared with the writer's.
        myImageColorAdjustInfo& tone = getMySepiatonePrefs()->tone;
        for (SInt16* word : {&tone.red, &tone.green, &tone.blue, &tone.dark, &tone.light, &tone.gamma})
            *word = s.ReadInteger();
    });
}
void myWriteOldTimeColorPrefs(bool synchronize) {
    tOldTimePhotoPrefs* r = getMyOldTimePhotoPrefs();
    // The first six words are in the same order as in the sepia record and the opacity follows as
    // the seventh: 7 x 2 + 128 = 142 bytes.
    const SInt16 words[] = {r->tone.red,   r->tone.green, r->tone.blue, r->tone.dark,
                            r->tone.light, r->tone.gamma, r->opacity};
    WriteWordsAndReserved("oldTimeColorPref", 142, words, r->reserved, synchronize);
}
PrefReadResult myReadOldTimeColorPref() {
    // The reserved bytes are written but not read back; extra bytes after the seven words are ignored.
    return ReadPrefRecord("oldTimeColorPref", [](CStream_AC& s) {
        tOldTimePhotoPrefs* r = getMyOldTimePhotoPrefs();
        for (SInt16* word :
             {&r->tone.red, &r->tone.green, &r->tone.blue, &r->tone.dark, &r->tone.light, &r->tone.gamma, &r->opacity})
            *word = s.ReadInteger();
    });
}

void myWritePreviewImagePref(bool synchronize) {
    WritePrefRecord(
        "previewImagesPref", 130,
        [](CStream_AC& s) {
            const tPreviewImagePrefStruct* r = getMyPreviewImagePrefs();
            s.WriteInteger(r->previewImagesChoice);
            s.WriteBytes(r->reserved, sizeof r->reserved);
        },
        synchronize);
}
PrefReadResult myReadPreviewImagePref() {
    return ReadPrefRecord("previewImagesPref", [](CStream_AC& s) {
        // Unlike the tone records above, the reserved bytes are read back as well. A value of 2
        // bytes therefore still sets the choice, but the result is kShort because the reserved
        // bytes are missing.
        tPreviewImagePrefStruct* r = getMyPreviewImagePrefs();
        r->previewImagesChoice = s.ReadInteger();
        s.ReadBytes(r->reserved, sizeof r->reserved);
    });
}

void myWriteCocoaImageColorAdjustDefaults(bool synchronize) {
    WritePrefRecord(
        "cocoaColorDefaults", 1048,
        [](CStream_AC& s) {
            const myCocoaImageColorAdjustInfo* r = getMyCocoaImageColorDefaults();
            // The number of floats comes from the record's own array, here and in the reader. A
            // longer array would move the reserved bytes, and older stored values would then be
            // read at the wrong places.
            for (Float32 v : r->values)
                s.WriteFloat(v);
            s.WriteBytes(r->reserved, sizeof r->reserved);
        },
        synchronize);
}
PrefReadResult myReadCocoaImageColorAdjustDefaults(bool) {
    return ReadPrefRecord("cocoaColorDefaults", [](CStream_AC& s) {
        myCocoaImageColorAdjustInfo* r = getMyCocoaImageColorDefaults();
        for (Float32& v : r->values)
            v = s.ReadFloat();
        s.ReadBytes(r->reserved, sizeof r->reserved);
    });
}

// Records kept per printer kind

namespace {

// Ties a printer kind to its key and to the function that gives its record. A function is used
// rather than a pointer because some records are reached through a getter; the lambdas capture
// nothing and so convert to the same function pointer type.
struct SonyEntry {
    tPrinterType kind;
    const char* key;
    myUpdColorAdjustInfo2* (*record)();
};
// The Kodak kinds stand here because their records have the same type and are streamed by the same
// class. A kind may appear in just one of the printer tables of this file: the lookups stop at the
// first match, and the choice of the read function depends on it.
const SonyEntry kSonyEntries[] = {
    {1, "Sony 8800 Prefs", [] { return &gCurUpd8800ColorAdjSettings; }},
    {2, "Sony 5500 Prefs", [] { return &gCurUpd5500ColorAdjSettings; }},
    {7, "Kodak 86xx Prefs", getMyKodak86xxPrinterPrefs},
    {9, "Sony UPDR150 Prefs", [] { return &gCurUpdR150ColorAdjSettings; }},
    {18, "Sony D50 Prefs", [] { return &gCurUpd50ColorAdjSettings; }},
    {21, "Sony UPDR100 Prefs", [] { return &gCurUpdR100ColorAdjSettings; }},
    {24, "Kodak 6800 Prefs", getMyKodak6800PrinterPrefs},
    {29, "Kodak 8500 Prefs", getMyKodak8500PrinterPrefs},
    {33, "Kodak 9810 Prefs", getMyKodak9810PrinterPrefs},
    {37, "Sony CX1 Prefs", [] { return &gCurUPCX1ColorAdjSettings; }},
    {39, "Sony CR10 Prefs", [] { return &gCurUPCR10LColorAdjSettings; }},
    {41, "Sony UPGR700 Prefs", [] { return &gCurUPGR700ColorAdjSettings; }},
    {42, "Sony UPDR200 Prefs", [] { return &gCurUpdR200ColorAdjSettings; }},
};

// For families whose stream class is given the kind with each call, so that the table needs no
// record function.
struct KindKey {
    tPrinterType kind;
    const char* key;
};
const KindKey kShinkoKeys[] = {{15, "Shinko 1245 Prefs"}, {16, "Shinko 9045 Prefs"}, {40, "Shinko 2145 Prefs"}};
const KindKey kDNPKeys[] = {{45, "DNP DS-40 Prefs"}, {46, "DNP DS-80 Prefs"}};
const KindKey kMitsubishiKeys[] = {{11, "Mitsu90009500Prefs"}, {23, "Mitsu8000Prefs"},    {31, "Mitsu9550Prefs"},
                                   {32, "Mitsu3020Prefs"},     {36, "Mitsu3020DAUPrefs"}, {43, "Mitsu9800Prefs"},
                                   {44, "Mitsu3800Prefs"},     {47, "MitsuCPD70DWPrefs"}};
const KindKey kFujiKeys[] = {
    {12, "FujiPG3000Prefs"}, {13, "FujiPG4000Prefs"}, {19, "FujiNC600Prefs"}, {20, "FujiPG3500Prefs"}};

// An empty string means that the kind is not in this table, and callers use that as the test for
// the family. With kDNPKeys, 46 gives "DNP DS-80 Prefs" and 47 gives an empty string.
template <size_t N> std::string KeyOf(const KindKey (&table)[N], tPrinterType kind) {
    for (const KindKey& entry : table)
        if (entry.kind == kind)
            return entry.key;
    return std::string();
}

// The pointer leads into the constant table, so it stays valid and must not be freed; null means
// that the kind is not listed.
const SonyEntry* SonyEntryOf(tPrinterType kind) {
    for (const SonyEntry& entry : kSonyEntries)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

} // namespace

std::string SonyPrinterPrefKey(tPrinterType kind) {
    const SonyEntry* entry = SonyEntryOf(kind);
    return entry != nullptr ? entry->key : std::string();
}
myUpdColorAdjustInfo2* SonyPrinterPrefRecord(tPrinterType kind) {
    const SonyEntry* entry = SonyEntryOf(kind);
    return entry != nullptr ? entry->record() : nullptr;
}
std::string ShinkoPrinterPrefKey(tPrinterType kind) {
    return KeyOf(kShinkoKeys, kind);
}
std::string DNPPrinterPrefKey(tPrinterType kind) {
    return KeyOf(kDNPKeys, kind);
}
std::string MitsubishiPrinterPrefKey(tPrinterType kind) {
    return KeyOf(kMitsubishiKeys, kind);
}
std::string FujiPrinterPrefKey(tPrinterType kind) {
    return KeyOf(kFujiKeys, kind);
}
std::string PrinterSettingsPrefKey(tPrinterType kind) {
    // The kinds in the five tables do not overlap, so at most one of these keys is not empty and
    // their order does not affect the result. Kind 43 gives "Mitsu9800Prefs"; kind 3 is in none of
    // the tables and gives an empty string.
    for (std::string key : {SonyPrinterPrefKey(kind), ShinkoPrinterPrefKey(kind), DNPPrinterPrefKey(kind),
                            MitsubishiPrinterPrefKey(kind), FujiPrinterPrefKey(kind)})
        if (!key.empty())
            return key;
    return std::string();
}

void myWriteSonyPrinterPref(tPrinterType kind, bool synchronize) {
    const SonyEntry* entry = SonyEntryOf(kind);
    if (entry == nullptr)
        return;
    // One stream class serves all kinds of this table, so the record has to be passed to it along
    // with the stream.
    myUpdColorAdjustInfo2* record = entry->record();
    WritePrefRecord(
        entry->key, 126, [&](CStream_AC& s) { TUpdColorAdjustObject().WriteTo(s, *record); }, synchronize);
}
PrefReadResult myReadSonyPrinterPref(tPrinterType kind, bool flag) {
    const SonyEntry* entry = SonyEntryOf(kind);
    if (entry == nullptr)
        return PrefReadResult::kAbsent;
    // The factory value has to be copied before the read; the other way round, the record would
    // still hold the value stored earlier.
    if (flag)
        CopyOneObjectFromFactoryDefaultToNSUserDefaults(entry->key);
    myUpdColorAdjustInfo2* record = entry->record();
    // The record is changed directly while reading, so after kShort it holds a mix of new and old
    // fields.
    return ReadPrefRecord(entry->key, [&](CStream_AC& s) { TUpdColorAdjustObject().ReadFrom(s, *record); });
}

void myWriteShinkoPrinterPref(tPrinterType kind, bool synchronize) {
    // The key lookup is also the check of the kind: a printer of another family gets an empty key,
    // and nothing is written.
    std::string key = ShinkoPrinterPrefKey(kind);
    if (!key.empty())
        WritePrefRecord(
            key, kShinkoStreamSize, [&](CStream_AC& s) { TShinkoPrinterPrefObj().WriteDataTo(s, kind); }, synchronize);
}
PrefReadResult myReadShinkoPrinterPref(tPrinterType kind) {
    std::string key = ShinkoPrinterPrefKey(kind);
    if (key.empty())
        return PrefReadResult::kAbsent;
    // The kind is passed on with the stream, because this class serves several printers and needs
    // to know which one's data is being read.
    return ReadPrefRecord(key, [&](CStream_AC& s) { TShinkoPrinterPrefObj().ReadDataFrom(s, kind); });
}

void myWriteDNPPrinterPref(tPrinterType kind, bool synchronize) {
    std::string key = DNPPrinterPrefKey(kind);
    // As with the other families, a kind outside the table is passed over silently, so a caller
    // may try a kind without checking it first.
    if (!key.empty())
        WritePrefRecord(
            key, 1308, [&](CStream_AC& s) { TDNPPrinterPrefObj().WriteDataTo(s, kind); }, synchronize);
}
PrefReadResult myReadDNPPrinterPref(tPrinterType kind) {
    std::string key = DNPPrinterPrefKey(kind);
    if (key.empty())
        return PrefReadResult::kAbsent;
    return ReadPrefRecord(key, [&](CStream_AC& s) { TDNPPrinterPrefObj().ReadDataFrom(s, kind); });
}

void myWriteMitsubishiPrinterPref(tPrinterType kind, bool synchronize) {
    std::string key = MitsubishiPrinterPrefKey(kind);
    if (!key.empty())
        WritePrefRecord(
            key, kMitsubishiStreamSize, [&](CStream_AC& s) { TMitsubishiPrinterPrefObj().WriteDataTo(s, kind); },
            synchronize);
}
PrefReadResult myReadMitsubishiPrinterPref(tPrinterType kind) {
    std::string key = MitsubishiPrinterPrefKey(kind);
    if (key.empty())
        return PrefReadResult::kAbsent;
    // The lambda refers to the local kind, which is fine because the reader has finished when
    // ReadPrefRecord returns.
    return ReadPrefRecord(key, [&](CStream_AC& s) { TMitsubishiPrinterPrefObj().ReadDataFrom(s, kind); });
}

void myWriteFujiPrinterPref(tPrinterType kind, bool synchronize) {
    // The Fuji stream class uses WriteTo and ReadFrom with the kind, where the three families
    // above have WriteDataTo and ReadDataFrom.
    std::string key = FujiPrinterPrefKey(kind);
    if (!key.empty())
        WritePrefRecord(
            key, 282, [&](CStream_AC& s) { TFujiPrinterPrefObject().WriteTo(s, kind); }, synchronize);
}
PrefReadResult myReadFujiPrinterPref(tPrinterType kind) {
    std::string key = FujiPrinterPrefKey(kind);
    if (key.empty())
        return PrefReadResult::kAbsent;
    return ReadPrefRecord(key, [&](CStream_AC& s) { TFujiPrinterPrefObject().ReadFrom(s, kind); });
}

bool CopyPrinterFactorySettings(tPrinterType kind) {
    // For this family the read function copies the factory value and reads it in one call; the
    // others need the two steps below.
    if (!SonyPrinterPrefKey(kind).empty())
        return myReadSonyPrinterPref(kind, true) == PrefReadResult::kRead;
    const std::string key = PrinterSettingsPrefKey(kind);
    if (key.empty())
        return false; // a kind without its own record: nothing to copy
    // When the copy fails the function stops before the read, so the record in memory keeps its
    // settings.
    if (!CopyOneObjectFromFactoryDefaultToNSUserDefaults(key))
        return false;
    PrefReadResult result = PrefReadResult::kAbsent;
    // The last branch needs no test of its own: the key is not empty and the other four families
    // are ruled out by then, so just the Fuji kinds are left, for example 19.
    if (!ShinkoPrinterPrefKey(kind).empty())
        result = myReadShinkoPrinterPref(kind);
    else if (!DNPPrinterPrefKey(kind).empty())
        result = myReadDNPPrinterPref(kind);
    else if (!MitsubishiPrinterPrefKey(kind).empty())
        result = myReadMitsubishiPrinterPref(kind);
    else
        result = myReadFujiPrinterPref(kind);
    // A short value counts as a failure, although the fields read before its end have already been
    // changed in the record.
    return result == PrefReadResult::kRead;
}

// Media tables

std::string MediaPrefsKey(tPrinterType kind) {
    // The space belongs to the prefix and the number is not padded: kind 5 gives "mediaPrefs 5".
    return PrefKeyNumber("mediaPrefs ", kind);
}

void myWriteMediaPrefs(bool synchronize) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        tMyMediaWriteClass media;
        // SetPrinter picks the table for the kind and answers false when the class has none for
        // it; such kinds get no key. A fresh object is used for each kind, so nothing carries over
        // from the one before.
        if (media.SetPrinter(kind))
            WritePrefRecord(
                MediaPrefsKey(kind), 5750, [&](CStream_AC& s) { media.WriteTo(s); }, false);
    }
    // The values in the loop are stored without synchronizing and the database is written once at
    // the end, which saves a disk write for each printer.
    if (synchronize)
        SynchronizeMyUserDefaults();
}
PrefReadResult myReadMediaPrefsForPrinter(tPrinterType kind) {
    tMyMediaWriteClass media;
    // The same test as in the writer, so a kind without a table is not looked up at all.
    if (!media.SetPrinter(kind))
        return PrefReadResult::kAbsent;
    return ReadPrefRecord(MediaPrefsKey(kind), [&](CStream_AC& s) { media.ReadFrom(s); });
}
void myReadMediaPrefs() {
    // The results are dropped on purpose of the loop: a missing or short value for one printer
    // does not stop the reading of the others, and ReadPrefRecord has already logged a short one.
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        myReadMediaPrefsForPrinter(kind);
}

void myWriteMitsu8000MediaPrefs(bool synchronize) {
    tMitsu8000WriteClass media;
    // The key "mediaPrefs 23" is formed as in myWriteMediaPrefs, but the value is laid out by
    // another class. One key holds one value, so kind 23 must be read with the class that wrote
    // it.
    if (media.SetPrinter(23))
        WritePrefRecord(
            MediaPrefsKey(23), kMitsubishiMediaStreamSize, [&](CStream_AC& s) { media.WriteTo(s); }, synchronize);
}
PrefReadResult myReadMediaPrefsForMitsu8000Printer(tPrinterType kind) {
    tMitsu8000WriteClass media;
    // SetPrinter decides whether the kind passed in belongs to this class; if not, the store is
    // not touched.
    if (!media.SetPrinter(kind))
        return PrefReadResult::kAbsent;
    return ReadPrefRecord(MediaPrefsKey(kind), [&](CStream_AC& s) { media.ReadFrom(s); });
}
void myReadMitsu8000MediaPrefs() {
    myReadMediaPrefsForMitsu8000Printer(23);
}

// Print-to-file sets

std::string Print2FileSetKey(SInt16 set) {
    // Gives "print2FileSetPrefs 1" to "print2FileSetPrefs 4" for the sets used below.
    return PrefKeyNumber("print2FileSetPrefs ", set);
}
void myWritePrintToFilePrefs(bool synchronize) {
    for (SInt16 n = 1; n <= 4; ++n) {
        tPrintToFileWriteClass sets;
        // SetPrinter receives the set number here, not a printer kind. The object has to be
        // pointed at its set before WriteTo or ReadFrom is called.
        if (sets.SetPrinter(n))
            WritePrefRecord(
                Print2FileSetKey(n), 5586, [&](CStream_AC& s) { sets.WriteTo(s); }, false);
    }
    if (synchronize)
        SynchronizeMyUserDefaults();
}
void myReadPrintToFilePrefs() {
    for (SInt16 n = 1; n <= 4; ++n) {
        tPrintToFileWriteClass sets;
        // Each set is read by itself, so a missing or short one leaves the reading of the rest
        // unaffected.
        if (sets.SetPrinter(n))
            ReadPrefRecord(Print2FileSetKey(n), [&](CStream_AC& s) { sets.ReadFrom(s); });
    }
}

// Backup destinations

std::string BackupFolderKey(SInt16 n) {
    // The prefix ends in two spaces and the number has at least two digits: 3 gives "BackupFolder
    // 03" and 10 gives "BackupFolder  10". Both spaces are part of the stored key.
    return PrefKey2Digits("BackupFolder  ", n);
}
void myWriteBackupFolderPref(bool synchronize) {
    // The folders are numbered from 1 to 10, in the key as well as in getMyBackUpPrefs; the reader
    // must cover the same range.
    for (SInt16 n = 1; n <= 10; ++n) {
        const tBackupFilesStruct* record = getMyBackUpPrefs(n);
        WritePrefRecord(
            BackupFolderKey(n), 422,
            [&](CStream_AC& s) { TStartSittingPrefObject::WriteMyBackupFilesStruct(*record, s); }, false);
    }
    if (synchronize)
        SynchronizeMyUserDefaults();
}
void myReadBackupFolderPref() {
    for (SInt16 n = 1; n <= 10; ++n) {
        // A value cut short is refused whole: the folder keeps what it held, the other folders are read on.
        tBackupFilesStruct* record = getMyBackUpPrefs(n);
        // The copy is needed because the reader fills the record directly, field by field. It is
        // put back after kShort alone: kRead is complete, and kAbsent has changed nothing.
        const tBackupFilesStruct before = *record;
        if (ReadPrefRecord(BackupFolderKey(n), [&](CStream_AC& s) {
                TStartSittingPrefObject::ReadMyBackupFilesStruct(*record, s);
            }) == PrefReadResult::kShort)
            *record = before;
    }
}

// Other holders' keys

std::string FloatWindowKey(SInt16 slot) {
    // Forms the key and nothing else; slot 4 gives "floatWindow  04", with two spaces before the
    // number.
    return PrefKey2Digits("floatWindow  ", slot);
}
std::string EditableTextKey(SInt16 n) {
    return PrefKey2Digits("Editable Text  ", n);
}

// The general-settings record

namespace {
// Turns the record in place, number by number: a 32-bit value at offset 0, words at 4, 6 and 8, a
// hundred words from 10 to 208, and eight words from 210 to 224. The last word ends at byte 225,
// so the record must have at least 226 bytes. The widths matter, because swapping with the wrong
// one would mix neighbouring fields. fromHost picks the direction, and flag is handed on to the
// swap functions.
void TurnGeneralSettings(void* record, bool flag, bool fromHost) {
    auto* bytes = static_cast<UInt8*>(record);
    // Each word is copied to a local and back, since the record is plain bytes and an offset need
    // not be aligned for direct access as a 16-bit number.
    auto word = [&](size_t offset) {
        UInt16 value;
        std::memcpy(&value, bytes + offset, 2);
        fromHost ? swapFromHost_UInt16(value, flag) : swapUInt16(value, flag);
        std::memcpy(bytes + offset, &value, 2);
    };
    // The first field is 4 bytes wide and is turned as one unit; two word swaps would leave its
    // halves in the wrong order. For bytes 01 02 03 04 a full swap gives 04 03 02 01, two word
    // swaps 02 01 04 03.
    UInt32 first;
    std::memcpy(&first, bytes, 4);
    fromHost ? swapFromHost_UInt32(first, flag) : swapUInt32(first, flag);
    std::memcpy(bytes, &first, 4);
    word(4);
    word(6);
    word(8);
    // The one-byte use-printer flags are turned as fifty 16-bit units too: in the file they stand exchanged in
    // pairs, and the legacy reader reads them back the same way.
    for (size_t offset = 10; offset < 210; offset += 2)
        word(offset);
    // Here the bound is included: the words start at 210, 212 and so on up to 224.
    for (size_t offset = 210; offset <= 224; offset += 2)
        word(offset);
}
} // namespace

void swap_MyGeneralSettings(void* record, bool flag) {
    // Both directions share one routine, so the list of offsets exists once and the two cannot
    // drift apart when the record changes.
    TurnGeneralSettings(record, flag, false);
}
void swapFromHost_MyGeneralSettings(void* record, bool flag) {
    TurnGeneralSettings(record, flag, true);
}
