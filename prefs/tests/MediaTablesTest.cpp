// The media tables and the print-to-file sets: the factory values of all 24 tables and the four sets against tables
// typed here from their description, the canvas lookups by name, the user-defaults forms byte by byte, the legacy
// file's big-endian form with its checks, and the sets' mixed byte order in the legacy file, byte by byte.
#include "prefs/MediaTables.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/Print2FileSets.h"
#include "prefs/ResourceRecords.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/files/ResourceHandles.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// A named namespace: the test files of a folder are compiled together.
namespace mediatablestest {

using namespace prefstest;
using Bytes = std::vector<UInt8>;

// The eight fields of a common entry in their order: rotate, mediaType, cutMode, orientation, finish, ribbonType,
// resizeMode, printMode.
using Fields = std::array<SInt16, 8>;
struct Range {
    int first, last;
    Fields fields;
};
struct FactoryRow {
    tPrinterType kind;
    std::vector<Range> ranges; // empty: the kind has no factory values
};

const std::vector<FactoryRow>& factoryRows() {
    static const std::vector<FactoryRow> rows = {
        {9, {{0, 40, {0, 2}}}},
        {11, {{0, 40, {0, 1}}}},
        {15, {{0, 40, {0, 2, 0, 0, 0, 0, 0, 1}}}},
        {16, {{0, 40, {0, 2}}}},
        {21, {{0, 40, {0, 1}}}},
        {24, {{0, 40, {1, 2}}}},
        {29, {{0, 40, {1, 2}}}},
        {30, {{0, 40, {1, 1, 0, 1, 1}}}},
        {31, {{0, 8, {0, 1}}, {9, 18, {0, 2}}, {19, 26, {0, 3}}, {27, 31, {0, 4}}, {32, 40, {0, 1}}}},
        {32, {{0, 13, {0, 1}}, {14, 32, {0, 3}}, {33, 40, {1, 3}}}},
        {33, {{0, 40, {1, 2, 0, 0, 0, 1}}}},
        {36, {{0, 13, {0, 1}}, {14, 32, {0, 3}}, {33, 40, {1, 3}}}},
        {37, {}},
        {38, {}},
        {39, {}},
        {40, {{0, 40, {0, 2}}}},
        {41, {{0, 40, {1, 1, 0, 1, 2}}}},
        {42, {}},
        {43, {{0, 40, {0, 1}}}},
        {44, {}},
        {45, {}},
        {46, {}},
        {47, {}},
    };
    return rows;
}

Fields fieldsOf(const tMediaTypePref& e) {
    return {e.rotate, e.mediaType, e.cutMode, e.orientation, e.finish, e.ribbonType, e.resizeMode, e.printMode};
}

bool allZero(const UInt8* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

void le16(Bytes& b, size_t at, UInt16 v) {
    b[at] = UInt8(v);
    b[at + 1] = UInt8(v >> 8);
}
void be16(Bytes& b, size_t at, UInt16 v) {
    b[at] = UInt8(v >> 8);
    b[at + 1] = UInt8(v);
}
Bytes bytesOf(const void* p, size_t n) {
    const auto* b = static_cast<const UInt8*>(p);
    return Bytes(b, b + n);
}

class MediaTables : public PrefsTest {
protected:
    void TearDown() override {
        initializeMediaTablesToFactory();
        initializePrint2FileSetsToFactory();
        PrefsTest::TearDown();
    }
    static Bytes Stored(const std::string& key) {
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
        return value && value->isData() ? value->data() : Bytes();
    }
    static void Store(const std::string& key, const Bytes& bytes) {
        WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
    }
    template <class T> static void Scribble(T* record, UInt8 seed) {
        auto* bytes = reinterpret_cast<UInt8*>(record);
        for (size_t i = 0; i < sizeof *record; ++i)
            bytes[i] = UInt8(seed + i * 13);
    }

    // A legacy preference file holding these 'Pref' resources, opened; ReadPrefs or WritePrefs then work on it.
    SInt16 openFile(const std::string& name, const std::map<SInt16, Bytes>& resources) {
        FSSpec folder = folderSpec(tree());
        Str255 p;
        p[0] = UInt8(name.size());
        std::memcpy(p + 1, name.data(), name.size());
        FSSpec spec;
        FSMakeFSSpec(folder.vRefNum, folder.parID, p, &spec);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), kPreferenceFileType, 0);
        fSavedFile = CurResFile();
        SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(file, -1);
        for (const auto& [id, bytes] : resources)
            SaveStruct(bytes.data(), id, reinterpret_cast<ConstStr255Param>("\0"), long(bytes.size()), kPrefResType);
        return file;
    }
    void closeFile(SInt16 file) {
        CloseResFile(file);
        UseResFile(fSavedFile);
    }
    static Bytes resource(SInt16 id, size_t size) {
        Bytes b(size, 0);
        EXPECT_EQ(ReadStruct(b.data(), long(size), kPrefResType, id), 0) << id;
        return b;
    }

    SInt16 fSavedFile = 0;
};

TEST_F(MediaTables, EveryKindsFactoryTableIsTheTypedOne) {
    for (const FactoryRow& row : factoryRows())
        Scribble(getMyMediaPrefsForKind(row.kind), UInt8(row.kind));
    Scribble(getMyMitsubishiPrefs(), 23);
    initializeMediaTablesToFactory();

    EXPECT_EQ(factoryRows().size() + 1, 24u);
    for (const FactoryRow& row : factoryRows()) {
        SCOPED_TRACE(row.kind);
        tDefaultMediaTypePref* table = getMyMediaPrefsForKind(row.kind);
        ASSERT_NE(table, nullptr);
        if (row.ranges.empty()) {
            // No factory values: the start-up leaves the table as it was, and nothing resets it.
            tDefaultMediaTypePref before = *table;
            EXPECT_FALSE(setMediaTableOfKindToFactoryDefaults(row.kind));
            EXPECT_EQ(std::memcmp(table, &before, sizeof before), 0);
            EXPECT_EQ(table->entries[0].rotate, SInt16(UInt16(row.kind | ((row.kind + 13) << 8))));
            continue;
        }
        int entry = 0;
        for (const Range& r : row.ranges)
            for (; entry <= r.last; ++entry) {
                ASSERT_GE(entry, r.first);
                EXPECT_EQ(fieldsOf(table->entries[entry]), r.fields) << "entry " << entry;
                EXPECT_TRUE(allZero(table->entries[entry].reserved, 118)) << "entry " << entry;
            }
        EXPECT_EQ(entry, 41);
        EXPECT_TRUE(allZero(table->reserved, 256));
    }

    // The Mitsubishi 8000: the four cut patterns 1, the media type by entry range, all else zero.
    const tMitsubishiPref& m = *getMyMitsubishiPrefs();
    for (int i = 0; i < kMediaTableEntries; ++i) {
        SCOPED_TRACE(i);
        const SInt16 type = i <= 8 ? 2 : i <= 18 ? 3 : i <= 26 ? 4 : i <= 31 ? 5 : 2;
        const tMitsubishiMediaPref& e = m.entries[i];
        const std::array<SInt16, 10> want = {0, type, 0, 1, 1, 1, 1, 0, 0, 0};
        EXPECT_EQ((std::array<SInt16, 10>{e.rotate, e.mediaType, e.cut, e.cutX, e.cutL, e.cutM, e.cutW, e.spare[0],
                                          e.spare[1], e.spare[2]}),
                  want);
        EXPECT_TRUE(allZero(e.reserved, 128));
    }
    EXPECT_TRUE(allZero(m.reserved, 256));

    // Null tables are refused.
    EXPECT_FALSE(setSonyDR150MediaTypePrefToFactoryDefaults(static_cast<tDefaultMediaTypePref*>(nullptr)));
    EXPECT_FALSE(setMyMitsubishiPrefToFactoryDefaults(nullptr));
}

TEST_F(MediaTables, TheEntryHelpersSetTheirThreeValuesAfterTheDefaults) {
    tMediaTypePref e;
    std::memset(&e, 0x5A, sizeof e);
    setMyNoritsuMediaTypePrefToFactoryDefaults(&e, 0, 7, 1);
    EXPECT_EQ(fieldsOf(e), (Fields{0, 7, 1, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(allZero(e.reserved, sizeof e.reserved));
    tMitsubishiMediaPref m;
    std::memset(&m, 0x5A, sizeof m);
    setMyMitsubishi8000MediaTypePrefToFactoryDefaults(&m, 1, 4, 1);
    EXPECT_EQ(m.rotate, 1);
    EXPECT_EQ(m.mediaType, 4);
    EXPECT_EQ(m.cut, 1);
    EXPECT_EQ(m.cutW, 1);
    EXPECT_EQ(m.spare[2], 0);
}

TEST_F(MediaTables, OnlyTheKindsWithATableAreStored) {
    std::vector<tPrinterType> common;
    for (tPrinterType kind = -1; kind <= 48; ++kind) {
        tMyMediaWriteClass media;
        tMitsu8000WriteClass mitsubishi;
        if (media.SetPrinter(kind))
            common.push_back(kind);
        EXPECT_EQ(mitsubishi.SetPrinter(kind), kind == 23) << kind;
    }
    std::vector<tPrinterType> typed;
    for (const FactoryRow& row : factoryRows())
        typed.push_back(row.kind);
    EXPECT_EQ(common, typed);
    myWriteMediaPrefs(false);
    myWriteMitsu8000MediaPrefs(false);
    for (tPrinterType kind : {8, 25, 22})
        EXPECT_FALSE(ReadFromMyUserDefaults(MediaPrefsKey(kind)).has_value()) << kind;
    for (SInt16 set : {0, 5, 25}) {
        tPrintToFileWriteClass sets;
        EXPECT_FALSE(sets.SetPrinter(set)) << set;
    }
}

// The user-defaults forms built here from the layout: each field low byte first, the reserved bytes raw.
TEST_F(MediaTables, TheUserDefaultsFormsLieFieldByField) {
    // The factory UP-DR150 table: 41 times 0, 2, 0, 0, 0, 0, 0, 0 and 118 zero bytes, then 256 zero bytes.
    initializeMediaTablesToFactory();
    myWriteMediaPrefs(false);
    Bytes dr150(5750, 0);
    for (size_t e = 0; e < 41; ++e)
        le16(dr150, e * 134 + 2, 2);
    EXPECT_EQ(Stored("mediaPrefs 9"), dr150);

    // A common table with every field and reserved byte distinct.
    tDefaultMediaTypePref& t = *getMyMediaPrefsForKind(33);
    Scribble(&t, 3);
    Bytes want(5750, 0);
    for (size_t e = 0; e < 41; ++e) {
        const Fields f = fieldsOf(t.entries[e]);
        for (size_t i = 0; i < 8; ++i)
            le16(want, e * 134 + 2 * i, UInt16(f[i]));
        std::memcpy(want.data() + e * 134 + 16, t.entries[e].reserved, 118);
    }
    std::memcpy(want.data() + 41 * 134, t.reserved, 256);
    myWriteMediaPrefs(false);
    EXPECT_EQ(Stored("mediaPrefs 33"), want);
    const tDefaultMediaTypePref written = t;
    std::memset(&t, 0, sizeof t);
    EXPECT_EQ(myReadMediaPrefsForPrinter(33), PrefReadResult::kRead);
    EXPECT_EQ(std::memcmp(&t, &written, sizeof t), 0);

    // The Mitsubishi 8000: ten fields and 118 of the 128 reserved bytes per entry, then 256 (5914 bytes).
    tMitsubishiPref& m = *getMyMitsubishiPrefs();
    Scribble(&m, 9);
    Bytes mwant(5914, 0);
    for (size_t e = 0; e < 41; ++e) {
        const tMitsubishiMediaPref& x = m.entries[e];
        const SInt16 f[10] = {x.rotate, x.mediaType, x.cut,      x.cutX,     x.cutL,
                              x.cutM,   x.cutW,      x.spare[0], x.spare[1], x.spare[2]};
        for (size_t i = 0; i < 10; ++i)
            le16(mwant, e * 138 + 2 * i, UInt16(f[i]));
        std::memcpy(mwant.data() + e * 138 + 20, x.reserved, 118);
    }
    std::memcpy(mwant.data() + 41 * 138, m.reserved, 256);
    myWriteMitsu8000MediaPrefs(false);
    EXPECT_EQ(Stored("mediaPrefs 23"), mwant);
    // Read back over a scribbled table: every entry's last 10 reserved bytes are zero, the rest as written.
    const tMitsubishiPref mwritten = m;
    Scribble(&m, 77);
    EXPECT_EQ(myReadMediaPrefsForMitsu8000Printer(23), PrefReadResult::kRead);
    for (size_t e = 0; e < 41; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(std::memcmp(&m.entries[e], &mwritten.entries[e], 20 + 118), 0);
        EXPECT_TRUE(allZero(m.entries[e].reserved + 118, 10));
    }
    EXPECT_EQ(std::memcmp(m.reserved, mwritten.reserved, 256), 0);
}

TEST_F(MediaTables, ThePrintToFileSetsUserDefaultsForm) {
    tPrint2FileSetPref& s = *getMyPrint2FileSetPref(26);
    Scribble(&s, 5);
    Bytes want(5586, 0);
    for (size_t e = 0; e < 41; ++e) {
        const tPrint2FileItem& i = s.entries[e];
        const SInt16 f[5] = {i.targetSet, i.keepAlpha, i.useSubfolders, i.customSubfolder, i.customSubfolder2};
        for (size_t k = 0; k < 5; ++k)
            le16(want, e * 130 + 2 * k, UInt16(f[k]));
        std::memcpy(want.data() + e * 130 + 10, i.reserved, 120);
    }
    std::memcpy(want.data() + 41 * 130, s.reserved, 256);
    myWritePrintToFilePrefs(false);
    EXPECT_EQ(Stored("print2FileSetPrefs 2"), want);
    const tPrint2FileSetPref written = s;
    std::memset(&s, 0, sizeof s);
    myReadPrintToFilePrefs();
    EXPECT_EQ(std::memcmp(&s, &written, sizeof s), 0);
}

TEST_F(MediaTables, TheFactorySetsAimAtTheirOwnDestination) {
    for (tPrinterType kind = 25; kind <= 28; ++kind)
        Scribble(getMyPrint2FileSetPref(kind), UInt8(kind));
    initializePrint2FileSetsToFactory();
    for (tPrinterType kind = 25; kind <= 28; ++kind) {
        SCOPED_TRACE(kind);
        Bytes want(5586, 0);
        for (size_t e = 0; e < 41; ++e)
            want[e * 130] = UInt8(kind - 24); // targetSet, in this (little-endian) processor's order
        EXPECT_EQ(bytesOf(getMyPrint2FileSetPref(kind), 5586), want);
    }
    EXPECT_EQ(getMyPrint2FileSetPref(27)->entries[40].targetSet, 3);
    EXPECT_FALSE(setMyPrint2FileSetPrefToFactoryDefaults(nullptr, 25));
}

// Every lookup, the sets' too: the first slot of the name, used or not; a renamed canvas answers to its new name.
TEST_F(MediaTables, CanvasLookupsFindTheLowerSlotOfAName) {
    struct Lookup {
        tPrinterType kind;
        SInt16 (*find)(ConstStr255Param);
    };
    const Lookup lookups[] = {
        {9, findCanvasNameInUPDR150List},
        {11, findCanvasNameInMitsubishi9000List},
        {15, findCanvasNameInCHCS1245MediaList},
        {16, findCanvasNameInCHCS9045MediaList},
        {21, findCanvasNameInUPDR100List},
        {23, findCanvasNameInMitsubishiList},
        {24, findCanvasNameInKodak6800MediaList},
        {29, findCanvasNameInKodak8500MediaList},
        {30, findCanvasNameInNoritsuMediaList},
        {31, findCanvasNameInMitsubishi9550List},
        {32, findCanvasNameInMitsubishi3020List},
        {33, findCanvasNameInKodak9810MediaList},
        {36, findCanvasNameInMitsubishi3020DAUList},
        {37, findCanvasNameInUPCX1List},
        {38, findCanvasNameInOlmecOP800MediaList},
        {39, findCanvasNameInUPCR10LList},
        {40, findCanvasNameInCHCS2145MediaList},
        {41, findCanvasNameInUPGR700List},
        {42, findCanvasNameInUPDR200List},
        {43, findCanvasNameInMitsubishi9800List},
        {44, findCanvasNameInMitsubishi3800List},
        {45, findCanvasNameInDNPDS40List},
        {46, findCanvasNameInDNPDS80List},
        {47, findCanvasNameInMitsubishiCPD70DWList},
        {25, [](ConstStr255Param n) { return findCanvasNameInPrint2FileSetList(n, 25); }},
        {26, [](ConstStr255Param n) { return findCanvasNameInPrint2FileSetList(n, 26); }},
        {27, [](ConstStr255Param n) { return findCanvasNameInPrint2FileSetList(n, 27); }},
        {28, [](ConstStr255Param n) { return findCanvasNameInPrint2FileSetList(n, 28); }},
    };
    auto name = [](const char* text) {
        static Str255 p;
        p[0] = UInt8(std::strlen(text));
        std::memcpy(p + 1, text, p[0]);
        return ConstStr255Param(p);
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.kind);
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(l.kind);
        ASSERT_NE(list, nullptr);
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
            setPascal(list[slot].name, "Slot " + std::to_string(slot + 1), 31);
        setPascal(list[4].name, "Twin", 31);
        setPascal(list[8].name, "Twin", 31);
        setPascal(list[39].name, "Last", 31);
        list[39].inUse = 0; // a slot not in use takes part like any other
        EXPECT_EQ(l.find(name("Twin")), 5);
        EXPECT_EQ(l.find(name("Last")), 40);
        EXPECT_EQ(l.find(name("twin")), 0);
        EXPECT_EQ(l.find(name("Missing")), 0);
        setPascal(list[4].name, "Renamed", 31);
        EXPECT_EQ(l.find(name("Twin")), 9);
        EXPECT_EQ(l.find(name("Renamed")), 5);
        EXPECT_EQ(findCanvasNameInPrinterList(l.kind, name("Slot 2")), 2);
    }
    // A set's lookup answers only for the four sets, whatever the other kinds' lists hold.
    setPascal(getThePrinterCanvas(24)[0].name, "Only in 24", 31);
    EXPECT_EQ(findCanvasNameInPrint2FileSetList(name("Only in 24"), 24), 0);
    EXPECT_EQ(findCanvasNameInPrinterList(0, name("Slot 2")), 0);
}

// The legacy file: big-endian fields, the checks applied after reading, never after a user-defaults read.
TEST_F(MediaTables, ALegacyTableIsCheckedAfterReadingTheUserDefaultsOneIsNot) {
    struct Check {
        SInt16 resource;
        tPrinterType kind;
        int field; // index of Fields
        SInt16 stored;
        SInt16 read;
    };
    const Check checks[] = {
        {5068, 9, 1, 1, 2},  // UP-DR150 media type 1
        {5070, 15, 7, 0, 1}, // CHC-S1245 print mode 0
        {5079, 30, 4, 0, 1}, // Noritsu surface 0
        {5079, 30, 6, 0, 1}, // Noritsu resize 0
        {5076, 32, 1, 0, 1}, // Mitsubishi 3020 media type 0
        {5091, 36, 1, 0, 1}, // 3020DAU
        {5086, 33, 5, 0, 1}, // Kodak 9810 ribbon 0
        {5053, 21, 1, 1, 1}, // UP-DR100: no check
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.resource);
        Bytes table(5750, 0);
        for (size_t e = 0; e < 41; ++e) {
            for (size_t f = 0; f < 8; ++f)
                be16(table, e * 134 + 2 * f, 7);
            be16(table, e * 134 + 2 * size_t(c.field), UInt16(c.stored));
            table[e * 134 + 16] = UInt8(e); // reserved bytes as they are
        }
        SInt16 file =
            openFile("legacy " + std::to_string(c.resource) + "-" + std::to_string(c.field), {{c.resource, table}});
        ReadPrefs();
        closeFile(file);
        const tDefaultMediaTypePref& t = *getMyMediaPrefsForKind(c.kind);
        for (size_t e = 0; e < 41; e += 20) {
            EXPECT_EQ(fieldsOf(t.entries[e])[size_t(c.field)], c.read) << e;
            EXPECT_EQ(fieldsOf(t.entries[e])[c.field == 0 ? 1 : 0], 7) << e;
            EXPECT_EQ(t.entries[e].reserved[0], UInt8(e));
        }

        // The same values through the user defaults stay as they are.
        tDefaultMediaTypePref& live = *getMyMediaPrefsForKind(c.kind);
        for (tMediaTypePref& e : live.entries) {
            SInt16* f[8] = {&e.rotate, &e.mediaType,  &e.cutMode,    &e.orientation,
                            &e.finish, &e.ribbonType, &e.resizeMode, &e.printMode};
            *f[c.field] = c.stored;
        }
        myWriteMediaPrefs(false);
        std::memset(&live, 0, sizeof live);
        myReadMediaPrefsForPrinter(c.kind);
        EXPECT_EQ(fieldsOf(live.entries[3])[size_t(c.field)], c.stored);
    }

    // The Mitsubishi 8000 table: media type 1 becomes 2.
    Bytes m(6324, 0);
    for (size_t e = 0; e < 41; ++e) {
        be16(m, e * 148 + 2, 1);
        be16(m, e * 148 + 8, 3); // cutL
    }
    SInt16 file = openFile("legacy 5054", {{5054, m}});
    ReadPrefs();
    closeFile(file);
    EXPECT_EQ(getMyMitsubishiPrefs()->entries[40].mediaType, 2);
    EXPECT_EQ(getMyMitsubishiPrefs()->entries[40].cutL, 3);
}

// Only the first three fields of an item are big-endian in the legacy file and the job; the two sub-folder flags lie
// low byte first, as the Intel writers of these files left them.
TEST_F(MediaTables, TheSetsMixedByteOrderByteByByte) {
    tPrint2FileSetPref& s = *getMyPrint2FileSetPref(25);
    setMyPrint2FileSetPrefToFactoryDefaults(&s, 25);
    tPrint2FileItem item = s.entries[7];
    item.targetSet = 2;
    item.keepAlpha = 1;
    item.useSubfolders = 0x0102;
    item.customSubfolder = 1;
    item.customSubfolder2 = 0x0304;
    item.reserved[0] = 0xAA;

    tPrint2FileItem job = item;
    Print2FileItemToStored(job);
    EXPECT_EQ(bytesOf(&job, 11), (Bytes{0x00, 0x02, 0x00, 0x01, 0x01, 0x02, 0x01, 0x00, 0x04, 0x03, 0xAA}));
    Print2FileItemFromStored(job);
    EXPECT_EQ(std::memcmp(&job, &item, sizeof job), 0);

    // Written to the legacy file: 5057 "Print To File Set 1 Pref", the item as above.
    initializePrint2FileSetsToFactory();
    s.entries[7] = item;
    s.reserved[255] = 0xBB;
    SInt16 file = openFile("written sets", {});
    WritePrefs();
    const Bytes stored = resource(5057, 5586);
    EXPECT_EQ(Bytes(stored.begin() + 7 * 130, stored.begin() + 7 * 130 + 11),
              (Bytes{0x00, 0x02, 0x00, 0x01, 0x01, 0x02, 0x01, 0x00, 0x04, 0x03, 0xAA}));
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 10), (Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored[5585], 0xBB);
    const char* names[] = {"Print To File Set 1 Pref", "Print To File Set 2 Pref", "Print To File Set 3 Pref",
                           "Print To File Set 4 Prefs"};
    for (SInt16 id = 5057; id <= 5060; ++id) {
        Handle h = Get1Resource(kPrefResType, id);
        ASSERT_NE(h, nullptr) << id;
        Str255 name;
        SInt16 readID = 0;
        ResType type = 0;
        GetResInfo(h, &readID, &type, name);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), names[id - 5057]);
        ReleaseResource(h);
    }
    closeFile(file);

    // Read from a file written the other way round (the flag 1 high byte first): it reads as 256, still set. A set
    // the file does not hold gets its factory values, not what the station held.
    Bytes other(5586, 0);
    be16(other, 3 * 130 + 0, 4);
    be16(other, 3 * 130 + 6, 1);
    Scribble(getMyPrint2FileSetPref(28), 1);
    file = openFile("other order", {{5057, other}});
    ReadPrefs();
    closeFile(file);
    EXPECT_EQ(s.entries[3].targetSet, 4);
    EXPECT_EQ(s.entries[3].customSubfolder, 256);
    EXPECT_EQ(s.entries[3].customSubfolder2, 0);
    for (const tPrint2FileItem& i : getMyPrint2FileSetPref(28)->entries)
        EXPECT_EQ(bytesOf(&i, 130), [] {
            Bytes b(130, 0);
            b[0] = 4; // targetSet 4, in this processor's order
            return b;
        }());
}

} // namespace mediatablestest
