// The whole configuration read and written: start-up in its order (factory values, the older file of the start
// folder, the bundle's factory file, then the stored settings), a value cut short that costs only its own record,
// and a save read by a fresh process and saved again giving the same file.
#include "prefs/AllPreferences.h"
#include "cmake/TestPaths.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsFiles.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/files/ResourceHandles.h"
#include "platform/secrets/PasswordHash.h"
#include "prefs/ResourceRecords.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace prefstest;

std::string nameOf(const tNewCanvasSizesVersion14& c) {
    return std::string(reinterpret_cast<const char*>(c.name + 1), c.name[0]);
}

cocoa::PlistValue data(std::initializer_list<UInt8> bytes) {
    return cocoa::PlistValue(cocoa::PlistData(bytes));
}

class AllPreferences : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        fs::create_directories(tree() / "Resources");
        SetResourcesFolders(
            {tree() / "Resources", fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/common"});
        gPackAppvRefNum = 0;
        gPackAppDirID = 0;
    }
    void TearDown() override {
        gPackAppvRefNum = 0;
        gPackAppDirID = 0;
        PrefsTest::TearDown();
    }

    void factoryFile(const cocoa::PlistDictionary& keys) {
        cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(keys)}};
        ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(tree() / "Resources" / kFactoryDefaultsFileName));
    }

    // "NELV-X v13 Prefs" in a start folder, with one canvas of kind 33 in slot 2.
    void startFolderFile() {
        fs::create_directories(tree() / "start");
        FSSpec folder = folderSpec(tree() / "start");
        gPackAppvRefNum = folder.vRefNum;
        gPackAppDirID = folder.parID;
        FSSpec spec;
        FSMakeFSSpec(folder.vRefNum, folder.parID, v13PrefFileName, &spec);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), 0);
        SInt16 saved = CurResFile();
        SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
        ASSERT_NE(file, -1);
        UInt8 canvas[178] = {};
        canvas[0] = 1;
        const char name[] = "From the start folder";
        canvas[2] = sizeof name - 1;
        std::memcpy(canvas + 3, name, sizeof name - 1);
        canvas[35] = 99; // tone, big-endian
        canvas[98] = 0x01;
        canvas[99] = 0x2C; // 300 dpi
        SaveStruct(canvas, 8101, reinterpret_cast<ConstStr255Param>("\0"), sizeof canvas, kPrefResType);
        CloseResFile(file);
        UseResFile(saved);
    }
};

TEST_F(AllPreferences, StartUpTakesFactoryValuesThenTheStartFolderThenTheFactoryFileThenTheStoredSettings) {
    startFolderFile();
    factoryFile({{"resizePrefs", data({9, 0, 8, 0})}, {"generalDefaultsPref", data({1, 0, 1, 0})}});
    WriteToMyUserDefaults(data({29, 0, 2, 0}), "generalDefaultsPref", false);
    getMyBarcodeAppPrefs()->lookForPictures = 1;
    setMyPrinterType(0);
    getThePrinterCanvas(42)[4].resolution = 999;
    reinterpret_cast<UInt8*>(getMyMitsubishiPrinterPrefs(2))[5] = 0x77;

    ReadPreferences();

    // The Mitsubishi settings of model index 2 are never reset.
    EXPECT_EQ(reinterpret_cast<UInt8*>(getMyMitsubishiPrinterPrefs(2))[5], 0x77);

    // Code defaults: a kind without factory canvases keeps the generic ones.
    Str255 printer;
    GetIndString(printer, kPrinterNameStrings, 42);
    const tNewCanvasSizesVersion14& generic = getThePrinterCanvas(42)[4];
    EXPECT_EQ(nameOf(generic), std::string(reinterpret_cast<const char*>(printer + 1), printer[0]) + " print 5");
    EXPECT_EQ(generic.resolution, 150);
    EXPECT_EQ(getThePrinterCanvas(8)[0].inUse, 1);
    EXPECT_EQ(gCanvasChanged[47], 1);
    // The older file of the start folder over the factory canvases.
    const tNewCanvasSizesVersion14& legacy = getThePrinterCanvas(33)[1];
    EXPECT_EQ(nameOf(legacy), "From the start folder");
    EXPECT_EQ(legacy.tone, 99);
    EXPECT_EQ(legacy.resolution, 300);
    // The factory file fills only what the user defaults lack; a stored value wins.
    EXPECT_EQ(getMyResizePrefs()->fields[0], 9);
    EXPECT_EQ(getMyResizePrefs()->fields[1], 8);
    EXPECT_EQ(getMyPrinterType(), 29);
    EXPECT_EQ(getMyCanvasSize(), 2);
    EXPECT_EQ(ReadFromMyUserDefaults("generalDefaultsPref")->data(), (cocoa::PlistData{29, 0, 2, 0}));
    // The barcode switch never survives.
    EXPECT_EQ(getMyBarcodeAppPrefs()->lookForPictures, 0);
    EXPECT_TRUE(KeysRejectedByLastRead().empty());
}

TEST_F(AllPreferences, TheResetGivesEveryAreaWithFactoryValuesThoseValues) {
    // Each area whose record has a factory procedure: the record, its size, and the procedure.
    struct Area {
        const char* name;
        void* record;
        std::size_t size;
        std::function<bool(void*)> factory;
    };
    const Area areas[] = {
        {"output", getMyOutputPrefs(), sizeof(tOutputPrefStruct),
         [](void* r) { return setMyOutputPrefToFactoryDefaults(static_cast<tOutputPrefStruct*>(r)); }},
        {"ColorSync", getMyColorSyncPrefs(), sizeof(tColorSyncPrefs),
         [](void* r) { return setMyColorSyncPrefToFactoryDefaults(static_cast<tColorSyncPrefs*>(r)); }},
        {"resize", getMyResizePrefs(), sizeof(tResizePrefStruct),
         [](void* r) { return setMyResizePrefToFactoryDefaults(static_cast<tResizePrefStruct*>(r)); }},
    };
    for (const Area& area : areas)
        std::memset(area.record, 0xA5, area.size);
    setAllMyDefaults();
    for (const Area& area : areas) {
        std::vector<UInt8> expected(area.size, 0xA5);
        ASSERT_TRUE(area.factory(expected.data()));
        EXPECT_EQ(std::memcmp(area.record, expected.data(), area.size), 0) << area.name;
    }
    // A fresh store reads the output settings' factory values, not zeros.
    myNewReadPrefs();
    EXPECT_EQ(getMyOutputPrefs()->jpegQuality, 75);
    EXPECT_EQ(getMyOutputPrefs()->saveAllFileType, 1);
    EXPECT_EQ(getMyOutputPrefs()->printToFileType, 3);
    // ... and the resampler for both resize methods, which every background job carries.
    EXPECT_EQ(getMyResizePrefs()->fields[0], 2);
    EXPECT_EQ(getMyResizePrefs()->fields[1], 2);
}

TEST_F(AllPreferences, ABundleFactoryFileThatIsASettingsFile) {
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    fs::path path;
    ASSERT_TRUE(GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &path));
    EXPECT_TRUE(LoadFromNELVXv14PreferencesFile());
    EXPECT_TRUE(ReadFromMyUserDefaults("generalDefaultsPref"));
}

TEST_F(AllPreferences, AValueCutShortKeepsItsRecordsFactoryValuesAndEveryOtherRecordIsRead) {
    WriteToMyUserDefaults(data({5, 0}), "resizePrefs", false); // two bytes of four
    cocoa::PlistData advanced(876, 0);
    advanced[0] = 0x5A;
    WriteToMyUserDefaults(cocoa::PlistValue(advanced), "advanced2Prefs", false);
    cocoa::PlistData colour(47550, 0);
    colour[47549] = 0x33;
    WriteToMyUserDefaults(cocoa::PlistValue(colour), "colorsyncPrefs", false);
    getMyResizePrefs()->fields[0] = 7;
    getMyResizePrefs()->fields[1] = 7;

    ReadPreferences();

    // The record's factory values (the resampler for both), not the 5 of a half read.
    EXPECT_EQ(getMyResizePrefs()->fields[0], 2);
    EXPECT_EQ(getMyResizePrefs()->fields[1], 2);
    EXPECT_EQ(getMyColorSyncPrefs()->reserved[1021], 0x33);
    EXPECT_EQ(getMyAdvanced2Prefs()->printAllCKTemplates, 0x5A);
    EXPECT_EQ(KeysRejectedByLastRead(), std::vector<std::string>{"resizePrefs"});

    // A printer record cut short keeps its factory values too.
    cocoa::PlistData fuji(10, 0x11);
    WriteToMyUserDefaults(cocoa::PlistValue(fuji), FujiPrinterPrefKey(13), false);
    reinterpret_cast<UInt8*>(getMyFujiPrinterPrefs(13))[0] = 0x22;
    ReadPreferences();
    myFujiColorAdjustInfo factory{};
    initializePictrography4000SettingToFactory(&factory);
    EXPECT_EQ(std::memcmp(getMyFujiPrinterPrefs(13), &factory, sizeof factory), 0);
    EXPECT_EQ(KeysRejectedByLastRead(), (std::vector<std::string>{"resizePrefs", "Fuji printer"}));
}

// A Sony or Kodak record cut short is not read in part: the kind's record stays whole at its factory values, and
// the read names the key that was damaged.
TEST_F(AllPreferences, ASonyOrKodakRecordCutShortKeepsItsFactoryValuesWhole) {
    for (tPrinterType kind : {tPrinterType(1), tPrinterType(7)}) {
        SCOPED_TRACE(kind);
        const std::string key = SonyPrinterPrefKey(kind);
        ReadPreferences();
        std::vector<UInt8> factory(sizeof(myUpdColorAdjustInfo2));
        std::memcpy(factory.data(), SonyPrinterPrefRecord(kind), factory.size());
        WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(10, 0x11)), key, false);
        ReadPreferences();
        EXPECT_EQ(std::memcmp(SonyPrinterPrefRecord(kind), factory.data(), factory.size()), 0)
            << "the first fields came from the damaged value";
        EXPECT_EQ(KeysRejectedByLastRead(), std::vector<std::string>{key});
        RemoveFromMyUserDefaults(key);
    }
}

TEST_F(AllPreferences, TheCanvasFactoryButtonReplacesTheKindsCanvasesAndMediaEvenWhenStored) {
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(33);
    setPascal(list[0].name, "Factory canvas", 31);
    reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[10] = 6;
    myWriteOutputCanvasesForPrinter(33, false);
    myWriteMediaPrefs(false);
    cocoa::PlistValue canvases = *ReadFromMyUserDefaults(OutputCanvasesKey(33));
    cocoa::PlistValue media = *ReadFromMyUserDefaults(MediaPrefsKey(33));
    factoryFile({{OutputCanvasesKey(33), canvases}, {MediaPrefsKey(33), media}});
    setPascal(list[0].name, "Operator's canvas", 31);
    reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[10] = 1;
    myWriteOutputCanvasesForPrinter(33, false);
    myWriteMediaPrefs(false);

    EXPECT_TRUE(CopyPrinterCanvasesFromDefaultPrefFile(33));
    EXPECT_EQ(nameOf(list[0]), "Factory canvas");
    EXPECT_EQ(reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[10], 6);
    EXPECT_TRUE(*ReadFromMyUserDefaults(OutputCanvasesKey(33)) == canvases);
    // Without the factory file nothing is copied.
    std::filesystem::remove(tree() / "Resources" / kFactoryDefaultsFileName);
    EXPECT_FALSE(CopyPrinterCanvasesFromDefaultPrefFile(33));
}

TEST_F(AllPreferences, TheStoredPasswordHashStandsOverTheDefault) {
    ASSERT_TRUE(SetOperatorPasswordFromClearText(reinterpret_cast<ConstStr255Param>("\x05Hello"), false));
    std::string hash(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]);
    std::memcpy(gPassword,
                "\x07"
                "default",
                8);
    ReadPreferences();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]), hash);
    EXPECT_TRUE(cocoa::VerifyPassword(hash, "HELLO"));
}

fs::path defaultsFile(const fs::path& folder) {
    return folder / "com.nelv.tests.prefs.plist";
}

// Run by the test below in processes of their own, so that what earlier tests left in memory (bytes of a record
// that a read does not take back) cannot reach the files: either saves changed settings into a folder, or reads all
// settings from one folder and saves them into the other.
TEST_F(AllPreferences, Child) {
    const char* first = std::getenv("NELV_ALLPREFS_FIRST");
    const char* from = std::getenv("NELV_ALLPREFS_FROM");
    const char* to = std::getenv("NELV_ALLPREFS_TO");
    if (first != nullptr) {
        cocoa::SetUserDefaultsFolder(first);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ReadPreferences();
        // Records changed away from the factory state, as an operator would.
        getMyResizePrefs()->fields[0] = 640;
        getMyInputPrefs()->fileSource.source = SInt16(0x0303);
        getMyColorSyncPrefs()->reserved[472] = 9;
        getMyAdvanced2Prefs()->reserved[249] = 1;
        getThePrinterCanvas(12)[3].tone = kToneSepia;
        setPascal(getThePrinterCanvas(30)[39].name, "Last slot", 31);
        reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[100] = 4;
        setMyPrinterType(30);
        setMyCanvasSize(1);
        SavePreferences();
        return;
    }
    if (from == nullptr || to == nullptr)
        GTEST_SKIP() << "run by ASaveReadByAFreshProcessAndSavedAgainGivesTheSameFile";
    cocoa::SetUserDefaultsFolder(from);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    ReadPreferences();
    ASSERT_TRUE(KeysRejectedByLastRead().empty());
    cocoa::SetUserDefaultsFolder(to);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    SavePreferences();
}

TEST_F(AllPreferences, ASaveReadByAFreshProcessAndSavedAgainGivesTheSameFile) {
    fs::create_directories(tree() / "first");
    fs::create_directories(tree() / "second");
    ASSERT_TRUE(RunInFreshProcess("AllPreferences.Child", {"NELV_ALLPREFS_FIRST=" + (tree() / "first").string()}));
    ASSERT_TRUE(RunInFreshProcess("AllPreferences.Child", {"NELV_ALLPREFS_FROM=" + (tree() / "first").string(),
                                                           "NELV_ALLPREFS_TO=" + (tree() / "second").string()}));

    std::string first = readFile(defaultsFile(tree() / "first"));
    std::string second = readFile(defaultsFile(tree() / "second"));
    EXPECT_GT(first.size(), 47550u);
    EXPECT_TRUE(first == second) << "the settings saved again differ";
}

} // namespace
