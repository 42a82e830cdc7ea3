// The settings records a background job's header carries, by printer kind: each kind's colour-correction record
// and media record taken from the station's own settings, each cell at its place in the header and in its byte
// order (the cells written out from the records' stored layouts, never from the conversion code), the media
// record of the canvas's slot or entry 0, and the database labels block.
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MediaTables.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/Print2FileSets.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefs/tests/PrinterRecordTables.h"
#include "records/JobFileFormat.h"
#include "station/printing/JobHeaderSettings.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/PredefinedStrings.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace printertables;
using Bytes = std::vector<UInt8>;

// The header begins with the version word, kind, canvas number and printing option (u16 each) and the print
// option byte; the colour-correction record follows at 9, the media record right after it, then the quantity.
constexpr size_t kColorRecordOffset = 9;

// Keeps a record's bytes and puts them back when the test ends.
class KeptRecord {
public:
    template <class T> explicit KeptRecord(T* record) : fRecord(record), fBytes(sizeof(T)) {
        std::memcpy(fBytes.data(), record, sizeof(T));
    }
    ~KeptRecord() {
        if (!fBytes.empty())
            std::memcpy(fRecord, fBytes.data(), fBytes.size());
    }
    KeptRecord(KeptRecord&& other) noexcept : fRecord(other.fRecord), fBytes(std::move(other.fBytes)) {
        other.fBytes.clear();
    }

private:
    void* fRecord;
    Bytes fBytes;
};
// The records kept by one case, put back in the reverse order of keeping (a record kept twice ends as it began).
class Kept {
public:
    ~Kept() {
        while (!fRecords.empty())
            fRecords.pop_back();
    }
    template <class T> T* keep(T* record) {
        fRecords.emplace_back(record);
        return record;
    }

private:
    std::vector<KeptRecord> fRecords;
};

tNewCanvasSizesVersion14 canvasNamed(const char* name) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.name[0] = UInt8(std::strlen(name));
    std::memcpy(canvas.name + 1, name, canvas.name[0]);
    return canvas;
}

Bytes headerBytes(tPrinterType kind, const tNewCanvasSizesVersion14& canvas) {
    tJobHeader header;
    FillJobHeaderSettings(kind, canvas, header);
    CBufferStream_AC stream;
    WriteJobHeader(&stream, header);
    return stream.GetBuffer();
}

// The eight fields of a media entry big-endian, its reserved bytes as they are.
tMediaTypePref mediaFixture(SInt16 seed) {
    tMediaTypePref e{};
    SInt16* fields[] = {&e.rotate, &e.mediaType,  &e.cutMode,    &e.orientation,
                        &e.finish, &e.ribbonType, &e.resizeMode, &e.printMode};
    for (int i = 0; i < 8; ++i)
        *fields[i] = SInt16(seed * 0x100 + i + 1);
    e.reserved[0] = UInt8(seed);
    e.reserved[117] = UInt8(seed + 1);
    return e;
}
Table mediaTable(const tMediaTypePref& e) {
    const SInt16 fields[] = {e.rotate, e.mediaType,  e.cutMode,    e.orientation,
                             e.finish, e.ribbonType, e.resizeMode, e.printMode};
    Table t;
    for (size_t i = 0; i < 8; ++i)
        t.push_back({2 * i, 2, fields[i], Order::kBig});
    t.push_back({16, 1, e.reserved[0], Order::kRaw});
    t.push_back({133, 1, e.reserved[117], Order::kRaw});
    return t;
}
// The Mitsubishi 8000's entry: ten words big-endian, then its reserved bytes.
tMitsubishiMediaPref mitsubishiMediaFixture(SInt16 seed) {
    tMitsubishiMediaPref e{};
    SInt16* fields[] = {&e.rotate, &e.mediaType, &e.cut,      &e.cutX,     &e.cutL,
                        &e.cutM,   &e.cutW,      &e.spare[0], &e.spare[1], &e.spare[2]};
    for (int i = 0; i < 10; ++i)
        *fields[i] = SInt16(seed * 0x100 + i + 1);
    e.reserved[0] = UInt8(seed);
    e.reserved[127] = UInt8(seed + 2);
    return e;
}
Table mitsubishiMediaTable(const tMitsubishiMediaPref& e) {
    const SInt16 fields[] = {e.rotate, e.mediaType, e.cut,      e.cutX,     e.cutL,
                             e.cutM,   e.cutW,      e.spare[0], e.spare[1], e.spare[2]};
    Table t;
    for (size_t i = 0; i < 10; ++i)
        t.push_back({2 * i, 2, fields[i], Order::kBig});
    t.push_back({20, 1, e.reserved[0], Order::kRaw});
    t.push_back({147, 1, e.reserved[127], Order::kRaw});
    return t;
}
// A print-to-file item: the first three words big-endian, the two sub-folder words low byte first.
tPrint2FileItem print2FileFixture(SInt16 seed) {
    tPrint2FileItem e{};
    e.targetSet = SInt16(seed % 4 + 1);
    e.keepAlpha = SInt16(seed * 0x100 + 2);
    e.useSubfolders = SInt16(seed * 0x100 + 3);
    e.customSubfolder = SInt16(seed * 0x100 + 4);
    e.customSubfolder2 = SInt16(seed * 0x100 + 5);
    e.reserved[0] = UInt8(seed);
    e.reserved[119] = UInt8(seed + 3);
    return e;
}
Table print2FileTable(const tPrint2FileItem& e) {
    return {{0, 2, e.targetSet, Order::kBig},           {2, 2, e.keepAlpha, Order::kBig},
            {4, 2, e.useSubfolders, Order::kBig},       {6, 2, e.customSubfolder, Order::kLittle},
            {8, 2, e.customSubfolder2, Order::kLittle}, {10, 1, e.reserved[0], Order::kRaw},
            {129, 1, e.reserved[119], Order::kRaw}};
}

// The Noritsu and Olmec records: the colour adjustments big-endian, the 512 reserved bytes as they are.
template <class T> T wideFixture(SInt32 seed) {
    T r{};
    FillSlots(r.colorAdjust.slots, 10, seed);
    r.colorAdjust.tailValue = SInt16(0x6000 + seed);
    r.reserved[0] = 0x5C;
    r.reserved[511] = 0xC5;
    return r;
}
template <class T> Table wideTable(const T& r) {
    Table t;
    AddValueRecs(t, 0, r.colorAdjust.slots, 10, Order::kBig);
    t.push_back({120, 2, r.colorAdjust.tailValue, Order::kBig});
    t.push_back({122, 1, r.reserved[0], Order::kRaw});
    t.push_back({633, 1, r.reserved[511], Order::kRaw});
    return t;
}
// The DNP record: two words and ten floats big-endian, the rest as it is.
tDNPPrinterSettings dnpFixture(SInt16 seed) {
    tDNPPrinterSettings r{};
    r.sharpnessMode = SInt16(seed);
    r.resolutionMode = SInt16(seed + 1);
    Float32* factors[] = {&r.saturation, &r.brightness, &r.contrast, &r.red,      &r.green,
                          &r.blue,       &r.sharpen,    &r.gamma,    &r.exposure, &r.hue};
    for (int i = 0; i < 10; ++i)
        *factors[i] = Float32(seed) + 0.25f * Float32(i + 1);
    r.notStored[0] = 0x4E;
    r.reserved[255] = 0xE4;
    return r;
}
Table dnpTable(const tDNPPrinterSettings& r) {
    Table t = {{0, 2, r.sharpnessMode, Order::kBig}, {2, 2, r.resolutionMode, Order::kBig}};
    const Float32 factors[] = {r.saturation, r.brightness, r.contrast, r.red,      r.green,
                               r.blue,       r.sharpen,    r.gamma,    r.exposure, r.hue};
    for (size_t i = 0; i < 10; ++i) {
        UInt32 bits;
        std::memcpy(&bits, &factors[i], 4);
        t.push_back({4 + 4 * i, 4, SInt64(bits), Order::kBig});
    }
    t.push_back({44, 1, r.notStored[0], Order::kRaw});
    t.push_back({1307, 1, r.reserved[255], Order::kRaw});
    return t;
}

Table shifted(Table t, size_t by) {
    for (Cell& c : t)
        c.offset += by;
    return t;
}

// One printer kind: the records it carries are filled with a fixture; the cells say what the header must hold
// from the colour record's start on.
struct KindRow {
    tPrinterType kind;
    size_t colorSize;
    std::function<Table(Kept&)> fill;
};

template <class T> T* keep(Kept& kept, T* record) {
    return kept.keep(record);
}

Table sony(Kept& kept, myUpdColorAdjustInfo2* record, SInt32 seed) {
    *keep(kept, record) = ColorAdjustInfo2Fixture(seed);
    return ColorAdjustInfo2JobTable(*record);
}
Table mitsubishi(Kept& kept, SInt16 model) {
    tMitsubishiSettings* record = keep(kept, getMyMitsubishiPrinterPrefs(model));
    *record = MitsubishiFixture();
    record->copies = SInt16(model + 10); // a record of another model shows
    return MitsubishiJobTable(*record);
}
Table fuji(Kept& kept, tPrinterType kind) {
    myFujiColorAdjustInfo* record = keep(kept, getMyFujiPrinterPrefs(kind));
    *record = FujiFixture();
    record->printerKind = SInt16(kind);
    return FujiTable(*record, Order::kBig);
}
Table shinko(Kept& kept, tShinkoPrinterSettings* record, SInt16 mode) {
    *keep(kept, record) = ShinkoFixture();
    record->printMode = mode;
    return ShinkoJobTable(*record);
}
Table kodak86xx(Kept& kept) {
    KodakSettings* settings = keep(kept, getMyKodakPrinterPrefs());
    *settings = KodakSettingsFixture();
    Table t = KodakSettingsTable(*settings, true);
    const Table colour = sony(kept, getMyKodak86xxPrinterPrefs(), 86);
    const Table moved = shifted(colour, sizeof(KodakSettings));
    t.insert(t.end(), moved.begin(), moved.end());
    return t;
}

const std::vector<KindRow>& kindRows() {
    static const std::vector<KindRow> rows = {
        {0, 0, [](auto&) { return Table{}; }},
        {1, 176, [](auto& k) { return sony(k, &gCurUpd8800ColorAdjSettings, 1); }},
        {10, 176, [](auto& k) { return sony(k, &gCurUpd8800ColorAdjSettings, 10); }},
        {2, 176, [](auto& k) { return sony(k, &gCurUpd5500ColorAdjSettings, 2); }},
        {3, 176, [](auto& k) { return sony(k, &gCurUpd1500ColorAdjSettings, 3); }},
        {4, 0, [](auto&) { return Table{}; }},
        {5, 208, [](auto& k) { return kodak86xx(k); }},
        {6, 208, [](auto& k) { return kodak86xx(k); }},
        {7, 208, [](auto& k) { return kodak86xx(k); }},
        {8, 0, [](auto&) { return Table{}; }},
        {9, 176, [](auto& k) { return sony(k, &gCurUpdR150ColorAdjSettings, 9); }},
        {11, 10296, [](auto& k) { return mitsubishi(k, 4); }},
        {12, 282, [](auto& k) { return fuji(k, 12); }},
        {13, 282, [](auto& k) { return fuji(k, 13); }},
        {19, 282, [](auto& k) { return fuji(k, 19); }},
        {20, 282, [](auto& k) { return fuji(k, 20); }},
        {15, 380, [](auto& k) { return shinko(k, getMyShinko1245PrinterPrefs(), 15); }},
        {16, 380, [](auto& k) { return shinko(k, getMyShinko9045PrinterPrefs(), 16); }},
        {18, 176, [](auto& k) { return sony(k, &gCurUpd50ColorAdjSettings, 18); }},
        {21, 176, [](auto& k) { return sony(k, &gCurUpdR100ColorAdjSettings, 21); }},
        {23, 10296, [](auto& k) { return mitsubishi(k, 5); }},
        {24, 176, [](auto& k) { return sony(k, getMyKodak6800PrinterPrefs(), 24); }},
        {25, 0, [](auto&) { return Table{}; }},
        {28, 0, [](auto&) { return Table{}; }},
        {29, 176, [](auto& k) { return sony(k, getMyKodak8500PrinterPrefs(), 29); }},
        {30, 634,
         [](auto& k) {
             *keep(k, getMyNoritsuPrinterPrefs()) = wideFixture<tNoritsuPrinterSettings>(30);
             return wideTable(*getMyNoritsuPrinterPrefs());
         }},
        {31, 10296, [](auto& k) { return mitsubishi(k, 1); }},
        {32, 10296, [](auto& k) { return mitsubishi(k, 3); }},
        {33, 176, [](auto& k) { return sony(k, getMyKodak9810PrinterPrefs(), 33); }},
        {36, 10296, [](auto& k) { return mitsubishi(k, 2); }},
        {37, 176, [](auto& k) { return sony(k, &gCurUPCX1ColorAdjSettings, 37); }},
        {38, 634,
         [](auto& k) {
             *keep(k, getMyOlmecOP800PrinterPrefs()) = wideFixture<tOlmecOP800PrinterSettings>(38);
             return wideTable(*getMyOlmecOP800PrinterPrefs());
         }},
        {39, 176, [](auto& k) { return sony(k, &gCurUPCR10LColorAdjSettings, 39); }},
        {40, 380, [](auto& k) { return shinko(k, getMyShinko2145PrinterPrefs(), 40); }},
        {41, 176, [](auto& k) { return sony(k, &gCurUPGR700ColorAdjSettings, 41); }},
        {42, 176, [](auto& k) { return sony(k, &gCurUpdR200ColorAdjSettings, 42); }},
        {43, 10296, [](auto& k) { return mitsubishi(k, 6); }},
        {44, 10296, [](auto& k) { return mitsubishi(k, 7); }},
        {45, 1308,
         [](auto& k) {
             *keep(k, getMyDNPDS40PrinterPrefs()) = dnpFixture(45);
             return dnpTable(*getMyDNPDS40PrinterPrefs());
         }},
        {46, 1308,
         [](auto& k) {
             *keep(k, getMyDNPDS80PrinterPrefs()) = dnpFixture(46);
             return dnpTable(*getMyDNPDS80PrinterPrefs());
         }},
        {47, 10296, [](auto& k) { return mitsubishi(k, 8); }},
    };
    return rows;
}

// The media record a kind carries: its size, and the fixture of a table entry with the cells it must show.
struct MediaForm {
    size_t size = 0;
    std::function<Table(Kept&, size_t entry, SInt16 seed)> fill;
};
MediaForm mediaFormOf(tPrinterType kind) {
    if (kind == 23)
        return {148, [](auto& k, size_t entry, SInt16 seed) {
                    tMitsubishiMediaPref* e = &keep(k, getMyMitsubishiPrefs())->entries[entry];
                    *e = mitsubishiMediaFixture(seed);
                    return mitsubishiMediaTable(*e);
                }};
    if (kind >= 25 && kind <= 28)
        return {130, [kind](auto& k, size_t entry, SInt16 seed) {
                    tPrint2FileItem* e = &keep(k, getMyPrint2FileSetPref(kind))->entries[entry];
                    *e = print2FileFixture(seed);
                    return print2FileTable(*e);
                }};
    if (getMyMediaPrefsForKind(kind))
        return {134, [kind](auto& k, size_t entry, SInt16 seed) {
                    tMediaTypePref* e = &keep(k, getMyMediaPrefsForKind(kind))->entries[entry];
                    *e = mediaFixture(seed);
                    return mediaTable(*e);
                }};
    return {};
}

// The kinds of the format's table that carry a media record.
constexpr tPrinterType kMediaKinds[] = {9,  11, 15, 16, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                        32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};

class JobHeaderRecords : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        std::filesystem::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.jobheader");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PrintingTest::TearDown();
    }
};

TEST_F(JobHeaderRecords, EachKindCarriesItsOwnColourRecordAtItsPlace) {
    const tNewCanvasSizesVersion14 canvas = canvasNamed("No Slot Has This Name");
    for (const KindRow& row : kindRows()) {
        Kept kept;
        const Table cells = row.fill(kept);
        const MediaForm media = mediaFormOf(row.kind);
        ASSERT_EQ(size_t(JobRecordSizesForKind(UInt16(row.kind)).colorCorrection), row.colorSize) << row.kind;
        ASSERT_EQ(size_t(JobRecordSizesForKind(UInt16(row.kind)).media), media.size) << row.kind;
        const Bytes bytes = headerBytes(row.kind, canvas);
        EXPECT_EQ(CheckCells(bytes.data(), bytes.size(), cells, kColorRecordOffset), "") << "kind " << row.kind;
        // The quantity (1) right after both records: nothing more and nothing less was written.
        const size_t quantity = kColorRecordOffset + row.colorSize + media.size;
        ASSERT_GT(bytes.size(), quantity + 1);
        EXPECT_EQ(bytes[quantity], 0) << row.kind;
        EXPECT_EQ(bytes[quantity + 1], 1) << row.kind;
    }
}

// The media record is the entry of the canvas's slot in its model's table, found by the canvas's name; a name of no
// slot takes entry 0, and the record is there all the same.
TEST_F(JobHeaderRecords, TheMediaRecordIsTheCanvasSlotsEntryOrEntryZero) {
    constexpr int kSlot = 7;
    for (tPrinterType kind : kMediaKinds) {
        Kept kept;
        const MediaForm media = mediaFormOf(kind);
        ASSERT_GT(media.size, 0u) << kind;
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        keep(kept, &list[kSlot - 1]);
        const tNewCanvasSizesVersion14 named = canvasNamed("Slot Seven 5x7");
        std::memcpy(list[kSlot - 1].name, named.name, sizeof named.name);
        const Table entryZero = media.fill(kept, 0, 0x21);
        const Table entrySeven = media.fill(kept, kSlot, 0x37);
        const size_t at = kColorRecordOffset + size_t(JobRecordSizesForKind(UInt16(kind)).colorCorrection);

        const Bytes slot = headerBytes(kind, named);
        EXPECT_EQ(CheckCells(slot.data(), slot.size(), entrySeven, at), "") << "kind " << kind << ", slot 7";
        const Bytes none = headerBytes(kind, canvasNamed("Slot Seven"));
        EXPECT_EQ(CheckCells(none.data(), none.size(), entryZero, at), "") << "kind " << kind << ", no slot";
        EXPECT_EQ(slot.size(), none.size());
    }
}

// The settings themselves are never turned: only the copy in the header is.
TEST_F(JobHeaderRecords, WritingAJobLeavesTheSettingsAsTheyWere) {
    Kept kept;
    tMitsubishiSettings* record = keep(kept, getMyMitsubishiPrinterPrefs(4));
    *record = MitsubishiFixture();
    tShinkoPrinterSettings* shinko = keep(kept, getMyShinko1245PrinterPrefs());
    *shinko = ShinkoFixture();
    const auto mitsubishiBefore = std::make_unique<tMitsubishiSettings>(*record);
    const tShinkoPrinterSettings shinkoBefore = *shinko;
    headerBytes(11, canvasNamed("4x6"));
    headerBytes(15, canvasNamed("4x6"));
    EXPECT_EQ(std::memcmp(record, mitsubishiBefore.get(), sizeof *record), 0);
    EXPECT_EQ(std::memcmp(shinko, &shinkoBefore, sizeof *shinko), 0);
}

// With the database flag of the special print-to-file record set (a yearbook run), the labels block holds the
// predefined strings' labels in entries 1 to 20, cut to 31 characters; entry 0 and entries 21 to 40 stay zero.
TEST_F(JobHeaderRecords, TheDatabaseLabelsBlockHoldsThePredefinedLabels) {
    {
        TPredefinedStringHandler strings;
        strings.SetLabel(3, CStr255_AC("A label longer than thirty-one characters"));
    }
    tSpecialPrintToFilePref yearbook{};
    yearbook.yearbookMode = 1;
    setMySpecialPrintToFilePref(&yearbook);
    setMySpecialPrintToFileMethod(kPrintToFileMethodYearbookNext);
    tJobHeader header;
    FillJobHeaderSettings(1, canvasNamed("4x6"), header);
    setMySpecialPrintToFileMethod(kPrintToFileMethodOrdinary);
    ASSERT_TRUE(JobDatabaseFlag(header.specialPrintToFile));
    ASSERT_EQ(header.databaseLabels.size(), size_t(kRecordStructSize));
    auto entry = [&](size_t n) {
        const UInt8* e = header.databaseLabels.data() + 256 * n;
        return std::string(reinterpret_cast<const char*>(e + 1), e[0]);
    };
    EXPECT_EQ(entry(1), "Label 1");
    EXPECT_EQ(entry(3), std::string("A label longer than thirty-one characters").substr(0, 31));
    EXPECT_EQ(entry(20), "Label 20");
    for (size_t n : {size_t(0), size_t(21), size_t(40)})
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(header.databaseLabels[256 * n + i], 0) << "entry " << n;
    // Behind the record's flag, both blocks are in the file.
    CBufferStream_AC stream;
    WriteJobHeader(&stream, header);
    tJobHeader plain;
    FillJobHeaderSettings(1, canvasNamed("4x6"), plain);
    CBufferStream_AC plainStream;
    WriteJobHeader(&plainStream, plain);
    EXPECT_EQ(stream.GetBuffer().size(), plainStream.GetBuffer().size() + 2 * size_t(kRecordStructSize));
}

// The processor crops and turns the pictures into their frames by the header's preview settings, as the station's
// own pages do: crop mark kind and proportions, the crop positions, and the turn to match the frame. Without the
// preview window the print mode is 1.
TEST_F(JobHeaderRecords, TheHeaderCarriesTheCropAndRotationOfThePreviewSettings) {
    tPreviewPrefStruct* preview = getMyPreviewPrefs();
    const tPreviewPrefStruct kept = *preview;
    preview->matchOrientation = 1;
    preview->rotateDirection = 2;
    preview->cropAnchor = 3;
    preview->printCropAnchor = 2;
    preview->cropMarkKind = 6;
    preview->customCropWidth = 4.5;
    preview->customCropHeight = 6.25;
    tJobHeader header;
    header.previewMode = 0;
    FillJobHeaderSettings(1, canvasNamed("4x6"), header);
    *preview = kept;
    EXPECT_EQ(header.matchRotation, 1);
    EXPECT_EQ(header.rotationForPrint, 2);
    EXPECT_EQ(header.cropWhere, 3);
    EXPECT_EQ(header.previewMode, 1);
    EXPECT_EQ(header.cropMode, 6);
    EXPECT_EQ(header.cropWidth, 4.5f);
    EXPECT_EQ(header.cropHeight, 6.25f);
    EXPECT_EQ(header.finalCropWhere, 2);
}

} // namespace
