// The keys of the preference store: their exact spellings, the sizes of their values, what a value cut short does,
// the values composed field by field (bytes built here from the field lists), the per-kind families, the canvas
// lists of one kind cut short, the range check of the current kind and canvas, and Factory Settings by key.
#include "prefs/PreferenceKeys.h"
#include "cmake/TestPaths.h"

#include "prefs/CanvasCodec.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstring>
#include <functional>
#include <numeric>
#include <set>

namespace {

using namespace prefstest;
using Bytes = cocoa::PlistData;

// Shared helpers for the tests below: they put raw bytes under a key, get them back, and give a
// record known contents, so the expected values are bytes rather than the result of the read code
// under test.
class PreferenceKeys : public PrefsTest {
protected:
    // A missing key and a value that is not data both give empty bytes, so a comparison with
    // non-empty bytes or a size check fails instead of reading through an empty optional.
    static Bytes Stored(const std::string& key) {
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
        return value && value->isData() ? value->data() : Bytes();
    }
    // Bypasses the record writers, which lets a test plant a shortened or altered value for a
    // reader to meet.
    static void Store(const std::string& key, const Bytes& bytes) {
        WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
    }
    // Seed 3 gives 3, 10, 17 and so on modulo 256. As 7 is odd, the pattern repeats only after 256
    // bytes, so fields that are swapped or shifted by a few bytes show up. It overwrites the whole
    // record, so single fields must be set after it.
    template <class T> static void Fill(T& record, UInt8 seed) {
        auto* bytes = reinterpret_cast<UInt8*>(&record);
        for (size_t i = 0; i < sizeof record; ++i)
            bytes[i] = UInt8(seed + i * 7);
    }
    // Copies the record as it lies in memory, padding and reserved bytes included, so two images
    // are equal only if nothing at all in the record changed.
    template <class T> static Bytes Image(const T& record) {
        const auto* bytes = reinterpret_cast<const UInt8*>(&record);
        return Bytes(bytes, bytes + sizeof record);
    }
    // Appends the low byte first; negative numbers go out in two's complement, so -3 becomes FD
    // FF.
    static void LE16(Bytes& out, SInt16 v) {
        out.push_back(UInt8(v));
        out.push_back(UInt8(UInt16(v) >> 8));
    }
};

// One row of the single-key table. The record's type is hidden behind the functions, which lets
// records of different types go through the same steps.
struct OneKeyCase {
    const char* key;
    // The least number of bytes the writer must store; the stored value may be longer.
    long initial;
    // Chooses the outcome expected for a short value: kRead with the record unchanged when true,
    // kShort when false.
    bool quiet;
    std::function<void(bool)> write;
    std::function<PrefReadResult()> read;
    std::function<Bytes()> image;    // the record's bytes
    std::function<void(UInt8)> fill; // gives the record distinct bytes
};

// T is deduced from the record getter, so the image and the fill take their size from the record
// itself and follow it if it changes. The getter is called at each use; no record pointer is kept
// in the row.
template <class T>
OneKeyCase Case(const char* key, long initial, bool quiet, void (*write)(bool), PrefReadResult (*read)(),
                T* (*record)()) {
    return {key,
            initial,
            quiet,
            write,
            read,
            [record] {
                const auto* b = reinterpret_cast<const UInt8*>(record());
                return Bytes(b, b + sizeof(T));
            },
            [record](UInt8 seed) {
                // The same pattern as Fill, repeated here because this function stands outside the
                // fixture.
                auto* b = reinterpret_cast<UInt8*>(record());
                for (size_t i = 0; i < sizeof(T); ++i)
                    b[i] = UInt8(seed + i * 7);
            }};
}

// The input, start-sitting, sitting-folder and log-file records stream their fields (strings as their text); their
// keys, sizes and short-value rules are checked with field-valid contents in SittingRecordsTest.cpp and
// LogFileRecordTest.cpp, the one-up and preview-window records' (one cleared before it is read, one keeping what was
// read) in PreviewRecordsTest.cpp, the printing, DNP and second advanced records' in
// PrintingSettingsRecordsTest.cpp, and the database, print-to-file, CD-write, flash-card folder and barcode records'
// in OutputRecordsTest.cpp, the print-server record's in PrintServerPrefsTest.cpp, and the customer-order and
// flash-write records' in GeneralRecordsTest.cpp.
std::vector<OneKeyCase> OneKeyCases() {
    // The keys are literals, odd spellings included. A key that differs by one letter names
    // another value, so settings already stored under the present spelling would no longer be
    // found.
    return {
        Case("resizePrefs", 4, false, myWriteResizePref, myReadResizePref, getMyResizePrefs),
        Case("colorsyncPrefs", 47550, false, myWriteColorSyncPref, myReadColorSyncPref, getMyColorSyncPrefs),
        Case("Nikon Camera Prefs", 264, false, myWriteNikonCameraPref, myReadNikonCameraPref, getMyNikonCameraSettings),
        Case("CanonCameraPrefs", 280, false, myWriteCanonCameraPref, myReadCanonCameraPref, getMyCanonCameraSettings),
        Case("NoritsuNetOrderPrefs", 634, false, myWriteNoritsuPrinterPref, myReadNoritsuPrinterPref,
             getMyNoritsuPrinterPrefs),
        Case("OlmecOP800Prefs", 634, false, myWriteOlmecOP800PrinterPref, myReadOlmecOP800PrinterPref,
             getMyOlmecOP800PrinterPrefs),
        Case("OSPrintCenterPrefs", 142, false, myWriteChooserPref, myReadChooserPrefs, getMyChooserPrefs),
        Case("exernalVideoPrefs", 4, false, myWriteExternalVideoPref, myReadExternalVideoPref, getMyExternalVideoPref),
        Case("slideShowPrefs", 1050, false, myWriteSlideShowPref, myReadSlideShowPref, getMySlideShowPrefs),
        Case("outputFilesPref", 150, false, myWriteOutputFilePref, myReadOutputFilePref, getMyOutputPrefs),
        Case("promptForImagesPref", 136, false, myWritePromptForImagePref, myReadPromptForImagePref,
             getMySelectImagePrefs),
        Case("graphicsPref", 166, false, myWriteSelectGraphicPref, myReadSelectGraphicPref,
             getMySelectOverlayfolderPrefs),
    };
}

// Each row goes through four states in turn: written, read back, read from a shortened value, and
// read with the key removed. Each step uses what the one before it left in the store or the
// record.
TEST_F(PreferenceKeys, EachRecordHasItsKeyItsSizeAndItsShortValueRule) {
    for (const OneKeyCase& c : OneKeyCases()) {
        SCOPED_TRACE(c.key);
        c.fill(3);
        const Bytes written = c.image();
        c.write(false);
        Bytes stored = Stored(c.key);
        ASSERT_GE(stored.size(), size_t(c.initial));
        // Also keeps the slice taken further down inside the stored bytes.
        ASSERT_GE(stored.size(), written.size());

        // Seed 90 differs from seed 3 by 87 in every byte, so a byte the reader failed to restore
        // cannot match by chance.
        c.fill(90);
        ASSERT_EQ(c.read(), PrefReadResult::kRead);
        EXPECT_EQ(c.image(), written) << "round trip";

        // Cut short by one byte: the quiet readers keep what they had, the others report the failure.
        Bytes cut(stored.begin(), stored.begin() + long(written.size()) - 1);
        // The cut is counted from the record's size, not the stored size. A longer stored value
        // less one byte could still hold the whole record; the 4-byte resize value is left with 3
        // bytes.
        Store(c.key, cut);
        c.fill(90);
        const Bytes before = c.image();
        EXPECT_EQ(c.read(), c.quiet ? PrefReadResult::kRead : PrefReadResult::kShort);
        if (c.quiet) {
            EXPECT_EQ(c.image(), before);
        }

        // Taken after the short read, because the loop does not require a failing reader to leave
        // the record alone. A missing key must, whatever state the record is in.
        const Bytes afterShort = c.image();
        RemoveFromMyUserDefaults(c.key);
        EXPECT_EQ(c.read(), PrefReadResult::kAbsent);
        EXPECT_EQ(c.image(), afterShort);
    }
}

// 0x0102 has two different bytes, so a wrong byte order shows; -2 covers a negative number, stored
// as FE FF.
TEST_F(PreferenceKeys, TheResizeValueIsItsTwoFieldsLittleEndian) {
    getMyResizePrefs()->fields[0] = 0x0102;
    getMyResizePrefs()->fields[1] = -2;
    myWriteResizePref(false);
    EXPECT_EQ(Stored("resizePrefs"), (Bytes{0x02, 0x01, 0xFE, 0xFF}));
}

// The expected bytes are put together field by field instead of copied from the record, so the
// order of the fields and the absence of padding between them are checked too.
TEST_F(PreferenceKeys, ComposedValuesAreByteExactAndTheirReservedBytesAreNotReadBack) {
    tPrintCountPrefs* count = getMyPrintCountPrefs();
    Fill(*count, 1);
    // Set after Fill, which would otherwise overwrite them.
    count->fields[0] = 0x1234;
    count->fields[1] = 7;
    myWritePrintCountPref(false);
    Bytes want;
    LE16(want, 0x1234);
    LE16(want, 7);
    // The reserved bytes are written out even though the reader ignores them, so they belong to
    // the stored value and count towards its size.
    want.insert(want.end(), count->reserved, count->reserved + 128);
    EXPECT_EQ(Stored("printCountPref"), want);

    tSepiatonePrefs* sepia = getMySepiatonePrefs();
    Fill(*sepia, 2);
    myWriteSepiaTonePrefs(false);
    want.clear();
    for (SInt16 f :
         {sepia->tone.red, sepia->tone.green, sepia->tone.blue, sepia->tone.dark, sepia->tone.light, sepia->tone.gamma})
        LE16(want, f);
    want.insert(want.end(), sepia->reserved, sepia->reserved + 128);
    EXPECT_EQ(Stored("sepiaTonePref"), want);

    tOldTimePhotoPrefs* old = getMyOldTimePhotoPrefs();
    Fill(*old, 3);
    myWriteOldTimeColorPrefs(false);
    want.clear();
    for (SInt16 f : {old->tone.red, old->tone.green, old->tone.blue, old->tone.dark, old->tone.light, old->tone.gamma,
                     old->opacity})
        LE16(want, f);
    want.insert(want.end(), old->reserved, old->reserved + 128);
    EXPECT_EQ(Stored("oldTimeColorPref"), want);
    // Seven 16-bit fields make 14 bytes, and the 128 reserved bytes bring the value to 142.
    EXPECT_EQ(want.size(), 142u);

    // Changing the stored reserved bytes changes nothing in the records.
    for (const char* key : {"printCountPref", "sepiaTonePref", "oldTimeColorPref"}) {
        Bytes changed = Stored(key);
        // In these three values the reserved part is the last 128 bytes, so the fields before it
        // stay as written.
        std::fill(changed.end() - 128, changed.end(), 0xAB);
        Store(key, changed);
    }
    // The images still hold the reserved bytes from Fill. A reader that took them from the store
    // would bring in 0xAB and change the image.
    const Bytes countBefore = Image(*count), sepiaBefore = Image(*sepia), oldBefore = Image(*old);
    EXPECT_EQ(myReadPrintCountPref(), PrefReadResult::kRead);
    EXPECT_EQ(myReadSepiaTonePref(), PrefReadResult::kRead);
    EXPECT_EQ(myReadOldTimeColorPref(), PrefReadResult::kRead);
    EXPECT_EQ(Image(*count), countBefore);
    EXPECT_EQ(Image(*sepia), sepiaBefore);
    EXPECT_EQ(Image(*old), oldBefore);

    tPreviewImagePrefStruct* preview = getMyPreviewImagePrefs();
    Fill(*preview, 4);
    preview->previewImagesChoice = -3;
    myWritePreviewImagePref(false);
    want.clear();
    LE16(want, -3);
    want.insert(want.end(), preview->reserved, preview->reserved + 128);
    EXPECT_EQ(Stored("previewImagesPref"), want);
    Bytes changed = want;
    // Byte 5 of the value is reserved[3], as the choice takes bytes 0 and 1. Unlike the three
    // records above, this one must pick the change up.
    changed[5] = 0x55;
    Store("previewImagesPref", changed);
    ASSERT_EQ(myReadPreviewImagePref(), PrefReadResult::kRead);
    EXPECT_EQ(preview->reserved[3], 0x55); // both parts are read

    myCocoaImageColorAdjustInfo* colour = getMyCocoaImageColorDefaults();
    Fill(*colour, 5);
    // Multiples of one half are exact in binary floating point, so the value can be compared with
    // plain equality.
    for (int i = 0; i < 10; ++i)
        colour->values[i] = float(i) * 0.5f;
    myWriteCocoaImageColorAdjustDefaults(false);
    Bytes cocoa = Stored("cocoaColorDefaults");
    // Ten 4-byte floats take 40 bytes and the reserved part the other 1008.
    ASSERT_EQ(cocoa.size(), 1048u);
    Float32 third;
    // Offset 8 is the third float, values[2], which was set to 2 * 0.5 = 1.0.
    std::memcpy(&third, &cocoa[8], 4); // the host is little-endian, as the value is
    EXPECT_EQ(third, 1.0f);
    EXPECT_TRUE(std::equal(cocoa.begin() + 40, cocoa.end(), colour->reserved));

    // A value cut short fails the read.
    Store("sepiaTonePref", Bytes(11, 0));
    // The six tone fields need 12 bytes, so with 11 the last one is incomplete.
    EXPECT_EQ(myReadSepiaTonePref(), PrefReadResult::kShort);
}

// Covers both halves of the per-kind choice: which key a kind maps to, and which record and stored
// form its writer and reader use.
TEST_F(PreferenceKeys, FamiliesPickTheirKeyAndRecordByKind) {
    struct KeyCase {
        std::function<std::string(tPrinterType)> key;
        tPrinterType kind;
        const char* expected;
    };
    // An empty key means the kind is not in that family. Kind 46 gives the same key through the
    // DNP look-up and the general one, and the two must stay in agreement, while kind 22 has no
    // settings key at all.
    const KeyCase keys[] = {
        {SonyPrinterPrefKey, 1, "Sony 8800 Prefs"},           {SonyPrinterPrefKey, 7, "Kodak 86xx Prefs"},
        {SonyPrinterPrefKey, 9, "Sony UPDR150 Prefs"},        {SonyPrinterPrefKey, 39, "Sony CR10 Prefs"},
        {SonyPrinterPrefKey, 42, "Sony UPDR200 Prefs"},       {SonyPrinterPrefKey, 3, ""},
        {ShinkoPrinterPrefKey, 40, "Shinko 2145 Prefs"},      {ShinkoPrinterPrefKey, 14, ""},
        {DNPPrinterPrefKey, 45, "DNP DS-40 Prefs"},           {DNPPrinterPrefKey, 46, "DNP DS-80 Prefs"},
        {MitsubishiPrinterPrefKey, 11, "Mitsu90009500Prefs"}, {MitsubishiPrinterPrefKey, 36, "Mitsu3020DAUPrefs"},
        {MitsubishiPrinterPrefKey, 47, "MitsuCPD70DWPrefs"},  {FujiPrinterPrefKey, 20, "FujiPG3500Prefs"},
        {FujiPrinterPrefKey, 12, "FujiPG3000Prefs"},          {PrinterSettingsPrefKey, 46, "DNP DS-80 Prefs"},
        {PrinterSettingsPrefKey, 23, "Mitsu8000Prefs"},       {PrinterSettingsPrefKey, 22, ""},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(c.key(c.kind), c.expected) << c.kind;

    Fill(gCurUpdR150ColorAdjSettings, 9);
    myWriteSonyPrinterPref(9, false);
    // The stored value is the record without its 50 reserved bytes (little-endian, as it lies here).
    const Bytes sonyImage = Image(gCurUpdR150ColorAdjSettings);
    EXPECT_EQ(Stored("Sony UPDR150 Prefs"), Bytes(sonyImage.begin(), sonyImage.begin() + 126));
    Fill(*getMyShinko2145PrinterPrefs(), 10);
    myWriteShinkoPrinterPref(40, false);
    // Far below the size of the other families' values: only the numbers are stored.
    EXPECT_EQ(Stored("Shinko 2145 Prefs").size(), 18u); // nine 16-bit numbers
    Fill(*getMyDNPDS80PrinterPrefs(), 11);
    myWriteDNPPrinterPref(46, false);
    // Two words, ten floats and the 256 reserved bytes (300), then the buffer's padding up to the record's size.
    EXPECT_EQ(Stored("DNP DS-80 Prefs").size(), 1308u);
    Fill(*getMyMitsubishiPrinterPrefs(2), 12); // model 2 is the 3020DAU, kind 36
    myWriteMitsubishiPrinterPref(36, false);
    const Bytes mitsubishiImage = Image(*getMyMitsubishiPrinterPrefs(2));
    const Bytes mitsubishiStored = Stored("Mitsu3020DAUPrefs");
    // The stored form is 20 bytes shorter than the record between its two ends: record offset 186
    // lies at stored offset 10274 - 10108 = 166. Only the first 14 and last 10108 bytes are
    // compared directly, so the 152 stored bytes between them are covered by the total size alone.
    ASSERT_EQ(mitsubishiStored.size(), 10274u);
    EXPECT_EQ(Bytes(mitsubishiStored.begin(), mitsubishiStored.begin() + 14),
              Bytes(mitsubishiImage.begin(), mitsubishiImage.begin() + 14));
    EXPECT_EQ(Bytes(mitsubishiStored.end() - 10108, mitsubishiStored.end()),
              Bytes(mitsubishiImage.begin() + 186, mitsubishiImage.begin() + 10294));
    Fill(*getMyFujiPrinterPrefs(19), 13);
    myWriteFujiPrinterPref(19, false);
    // This family stores the record whole, with nothing left out or added.
    EXPECT_EQ(Stored("FujiNC600Prefs"), Image(*getMyFujiPrinterPrefs(19)));

    // A kind outside the family writes and reads nothing.
    myWriteDNPPrinterPref(45 - 1, false);
    myWriteShinkoPrinterPref(3, false);
    // An unknown kind gives the same result as a key that was never written.
    EXPECT_EQ(myReadFujiPrinterPref(3), PrefReadResult::kAbsent);

    // The Mitsubishi reader stops quietly; the DNP one fails.
    Store("Mitsu3020DAUPrefs", Bytes(100, 1));
    // 100 bytes are far fewer than the 10274 written, yet the result is kRead, so a caller cannot
    // tell from it that the value was short.
    EXPECT_EQ(myReadMitsubishiPrinterPref(36), PrefReadResult::kRead);
    Store("DNP DS-80 Prefs", Bytes(100, 1));
    // The same 100 bytes fall short of the 300 that the DNP fields and reserved bytes need.
    EXPECT_EQ(myReadDNPPrinterPref(46), PrefReadResult::kShort);
}

// The number is part of the key, so its width and the spaces before it matter as much as the
// spelling.
TEST_F(PreferenceKeys, MediaSetsAndBackupsAreStoredUnderNumberedKeys) {
    myWriteMediaPrefs(false);
    myWriteMitsu8000MediaPrefs(false);
    std::set<int> media;
    // Probes every number up to 99 instead of a list of known kinds, so a set stored under an
    // unexpected kind would change the count. The two writers share the prefix, and 24 is their
    // total.
    for (int kind = 0; kind < 100; ++kind)
        if (ReadFromMyUserDefaults("mediaPrefs " + std::to_string(kind)))
            media.insert(kind);
    EXPECT_EQ(media.size(), 24u);
    EXPECT_TRUE(media.count(9) && media.count(23) && media.count(47));
    // Media keys carry the plain number, without the leading zero that the backup and canvas keys
    // have.
    EXPECT_FALSE(ReadFromMyUserDefaults("mediaPrefs 09"));
    EXPECT_EQ(MediaPrefsKey(9), "mediaPrefs 9");
    EXPECT_EQ(Stored("mediaPrefs 9").size(), 5750u);
    EXPECT_EQ(Stored("mediaPrefs 23").size(), 5914u); // 118 of each entry's 128 reserved bytes
    // Both values are in the store at this point. Each reader turns down the other's kinds by the
    // kind itself, not because the key is missing.
    EXPECT_EQ(myReadMediaPrefsForMitsu8000Printer(9), PrefReadResult::kAbsent);
    EXPECT_EQ(myReadMediaPrefsForMitsu8000Printer(23), PrefReadResult::kRead);
    EXPECT_EQ(myReadMediaPrefsForPrinter(23), PrefReadResult::kAbsent); // not a table of the media class

    myWritePrintToFilePrefs(false);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Stored("print2FileSetPrefs " + std::to_string(n)).size(), 5586u) << n;
    EXPECT_FALSE(ReadFromMyUserDefaults("print2FileSetPrefs 5"));

    // The stored bytes of a backup record are checked field by field in SittingRecordsTest.cpp; here any
    // contents whose strings fit their fields.
    auto fitStrings = [](tBackupFilesStruct& record) {
        // Makes each name a length byte of 5, five bytes of text from Fill, and zeros up to byte
        // 32. Fill alone could leave a length larger than the field.
        for (StringPtr field : {record.volumeName, record.subFolderTitle}) {
            std::memset(field + 6, 0, 26);
            field[0] = 5;
        }
    };
    Fill(*getMyBackUpPrefs(3), 14);
    fitStrings(*getMyBackUpPrefs(3));
    myWriteBackupFolderPref(false);
    EXPECT_EQ(BackupFolderKey(3), "BackupFolder  03");
    EXPECT_GE(Stored("BackupFolder  03").size(), 422u);
    EXPECT_TRUE(ReadFromMyUserDefaults("BackupFolder  10"));
    EXPECT_FALSE(ReadFromMyUserDefaults("BackupFolder  00"));
    const Bytes third = Image(*getMyBackUpPrefs(3));
    // Another seed makes the record differ from the saved image, so the equality below can come
    // only from the read.
    Fill(*getMyBackUpPrefs(3), 0);
    fitStrings(*getMyBackUpPrefs(3));
    myReadBackupFolderPref();
    EXPECT_EQ(Image(*getMyBackUpPrefs(3)), third);

    // The forms are not uniform: some numbers are padded to two digits, some are not, and some
    // keys have two spaces before the number.
    EXPECT_EQ(OutputCanvasesKey(5), "OutputCanvases 05");
    EXPECT_EQ(AliasHandleKey(4500), "AliasHandle 4500");
    EXPECT_EQ(PackageKey(7), "Package 7");
    EXPECT_EQ(FloatWindowKey(3), "floatWindow  03");
    EXPECT_EQ(EditableTextKey(20), "Editable Text  20");
}

// Three resolutions tell the outcomes apart: 1 is what the record held before the read, 300 comes
// from the factory canvases, and 1000 plus the kind comes from the store.
TEST_F(PreferenceKeys, AShortCanvasListAffectsOnlyItsOwnKind) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        if (tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
            for (int i = 0; i < kCanvasesPerPrinter; ++i)
                list[i].resolution = SInt16(1000 + kind);
    myWriteOutputCanvases(false);
    cocoa::PlistValue five = *ReadFromMyUserDefaults("OutputCanvases 05");
    five.array().pop_back(); // 39 entries
    // One entry too few makes the list for kind 5 invalid while the lists for the other kinds stay
    // complete.
    WriteToMyUserDefaults(five, "OutputCanvases 05", false);
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        if (tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
            for (int i = 0; i < kCanvasesPerPrinter; ++i)
                list[i].resolution = 1;

    // The result reports that some list failed, not that reading stopped; the checks below show
    // that the other kinds were still loaded.
    EXPECT_FALSE(myReadOutputCanvases());
    // Kind 5 has its factory canvases (300 dpi), none of the stored ones.
    for (int i = 0; i < kCanvasesPerPrinter; ++i)
        EXPECT_EQ(getThePrinterCanvas(5)[i].resolution, 300) << "slot " << i + 1;
    // Kinds after 5 show that the reader went on past the bad list. The first and last slots stand
    // for the whole list.
    for (tPrinterType kind = 6; kind <= kMaxPrinterType; ++kind)
        if (tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind)) {
            EXPECT_EQ(list[0].resolution, 1000 + kind) << kind;
            EXPECT_EQ(list[39].resolution, 1000 + kind) << kind;
        }
    EXPECT_EQ(getThePrinterCanvas(4)[39].resolution, 1004);
}

TEST_F(PreferenceKeys, TheCurrentKindAndCanvasAreRangeCheckedAfterTheRead) {
    struct RangeCase {
        SInt16 storedKind, storedCanvas, kind, canvas;
    };
    // A bad kind resets both numbers, even when the canvas is in range: 99/3 becomes 1/1. A bad
    // canvas resets only itself: 12/41 becomes 12/1. Kind 14 is refused although 12 and 30 are
    // accepted, so comparing with the highest kind is not enough. 47/40 keeps the largest canvas
    // number.
    const RangeCase cases[] = {
        {99, 3, 1, 1},   {14, 3, 1, 1},  {0, 3, 1, 1}, {-5, 3, 1, 1},  {47, 40, 47, 40},
        {12, 41, 12, 1}, {12, 0, 12, 1}, {1, 1, 1, 1}, {30, 7, 30, 7},
    };
    for (const RangeCase& c : cases) {
        Bytes value;
        LE16(value, c.storedKind);
        LE16(value, c.storedCanvas);
        Store("generalDefaultsPref", value);
        // Kind 8 and canvas 2 appear in none of the expected results, so a number the read left
        // alone would be noticed.
        setMyPrinterType(8);
        setMyCanvasSize(2);
        EXPECT_EQ(myReadGeneralDefaultsPref(), PrefReadResult::kRead);
        EXPECT_EQ(getMyPrinterType(), c.kind) << c.storedKind << "/" << c.storedCanvas;
        EXPECT_EQ(getMyCanvasSize(), c.canvas) << c.storedKind << "/" << c.storedCanvas;
        // Whatever was stored, the kind left after the read must have a canvas list, so code that
        // looks the list up gets no null.
        EXPECT_NE(getThePrinterCanvas(getMyPrinterType()), nullptr);
    }
}

// The factory file holds values for several kinds at once, each filled with its own byte, so a
// copy from the wrong key shows in the contents.
TEST_F(PreferenceKeys, FactorySettingsCopyTheRealKeyOfTheKindShown) {
    fs::create_directories(tree() / "Resources");
    // The test's own folder is listed first and holds the factory file that is written below.
    SetResourcesFolders({tree() / "Resources", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    // 300 bytes is the DNP value without its padding: 44 of fields and 256 reserved. It has to be
    // accepted, unlike the 100-byte value in the families test.
    Bytes ds40(300, 0x40), ds80(300, 0x80), sony(176, 0x11);
    cocoa::PlistDictionary keys{{"DNP DS-40 Prefs", cocoa::PlistValue(ds40)},
                                {"DNP DS-80 Prefs", cocoa::PlistValue(ds80)},
                                {"Sony UPDR150 Prefs", cocoa::PlistValue(sony)},
                                {"resizePrefs", cocoa::PlistValue(Bytes{9, 0, 9, 0})}};
    cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(keys)}};
    ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(tree() / "Resources" / kFactoryDefaultsFileName));

    Fill(*getMyDNPDS40PrinterPrefs(), 1);
    Fill(*getMyDNPDS80PrinterPrefs(), 2);
    const Bytes ds40Before = Image(*getMyDNPDS40PrinterPrefs());
    // The value's fields land in the record; the 1008 bytes it leaves out keep what the record held.
    Bytes ds80Record = Image(*getMyDNPDS80PrinterPrefs());
    // 44 bytes are the two words and ten floats. With the last 256 they make up the 300 bytes of
    // the value, and the 1008 between them keep the pattern from Fill.
    std::fill(ds80Record.begin(), ds80Record.begin() + 44, 0x80);
    std::fill(ds80Record.end() - 256, ds80Record.end(), 0x80);
    ASSERT_TRUE(CopyPrinterFactorySettings(46));
    EXPECT_EQ(Image(*getMyDNPDS80PrinterPrefs()), ds80Record);
    // The DS-40 value is in the same dictionary, but only the kind asked for may change.
    EXPECT_EQ(Image(*getMyDNPDS40PrinterPrefs()), ds40Before);
    ASSERT_TRUE(CopyPrinterFactorySettings(9));
    // The stream form stops before the 50 reserved bytes, which keep what the record held.
    const Bytes copied = Image(gCurUpdR150ColorAdjSettings);
    EXPECT_EQ(Bytes(copied.begin(), copied.begin() + 126), Bytes(126, 0x11));

    // A kind without its own settings record copies nothing.
    getMyResizePrefs()->fields[0] = 5;
    // Both kinds have no settings key: 22 gives an empty one in the table above, and 3 is outside
    // the families tried there.
    EXPECT_FALSE(CopyPrinterFactorySettings(22));
    EXPECT_FALSE(CopyPrinterFactorySettings(3));
    // The factory dictionary does hold this key, with 9 in both fields. It must reach neither the
    // store nor the record, which keeps its 5.
    EXPECT_FALSE(ReadFromMyUserDefaults("resizePrefs"));
    EXPECT_EQ(getMyResizePrefs()->fields[0], 5);
}

// The first four bytes are turned as one 32-bit word and the bytes from 4 up to 226 as 111 pairs.
// A false flag leaves the record as it is.
TEST_F(PreferenceKeys, TheGeneralSettingsTurnTheirWordsAndThePrinterFlagsInPairs) {
    std::vector<UInt8> record(kGeneralSettingsSize);
    // Neighbouring bytes always differ, even where the count wraps at 256, so a pair that was not
    // turned cannot pass as turned.
    std::iota(record.begin(), record.end(), UInt8(0));
    const std::vector<UInt8> original = record;
    swapFromHost_MyGeneralSettings(record.data(), true);
    EXPECT_EQ((std::vector<UInt8>(record.begin(), record.begin() + 4)), (std::vector<UInt8>{3, 2, 1, 0}));
    for (size_t at = 4; at < 226; at += 2) {
        EXPECT_EQ(record[at], original[at + 1]) << at;
        EXPECT_EQ(record[at + 1], original[at]) << at;
    }
    // Turning the same bytes again undoes the first turn, so the two functions must cover exactly
    // the same words. This compares the whole record, not only the part checked by the loop.
    swap_MyGeneralSettings(record.data(), true);
    EXPECT_EQ(record, original);
    swapFromHost_MyGeneralSettings(record.data(), false);
    EXPECT_EQ(record, original);
}

} // namespace
