// Settings and packages files: which keys an export holds, what a load takes from a file and what it leaves out
// (keys this station does not export, values their readers would refuse, folder references of another station),
// the operator password before a load, write failures, the panels' texts and the customer files.
#include "prefs/SettingsExport.h"

#include "platform/files/MountedVolumes.h"

#include "foundation/StationFolders.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/LegacyPackageImport.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PrintPackages.h"
#include "prefs/ResourceRecords.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using namespace prefstest;

// Stands in for the operator at the save panel: gives a fixed answer and keeps each request for
// the test to examine. An empty answer means that the panel was cancelled.
class ScriptedSavePanel : public cocoa::NSSavePanelPresenter {
public:
    explicit ScriptedSavePanel(std::optional<std::string> answer) : fAnswer(std::move(answer)) {}
    std::optional<std::string> runModal(const cocoa::NSSavePanelRequest& request) override {
        fRequests.push_back(request);
        return fAnswer;
    }
    std::optional<std::string> fAnswer;
    std::vector<cocoa::NSSavePanelRequest> fRequests;
};

// The same for the open panel. An empty list of requests afterwards proves that the panel was
// never shown.
class ScriptedOpenPanel : public cocoa::NSOpenPanelPresenter {
public:
    explicit ScriptedOpenPanel(std::optional<std::string> answer) : fAnswer(std::move(answer)) {}
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        fRequests.push_back(request);
        return fAnswer;
    }
    std::optional<std::string> fAnswer;
    std::vector<cocoa::NSOpenPanelRequest> fRequests;
};

// Makes a value of equal bytes. The tests give the station's own value and the file's value
// different fill bytes, so that one look tells which of the two is stored.
cocoa::PlistValue data(size_t size, UInt8 fill) {
    return cocoa::PlistValue(cocoa::PlistData(size, fill));
}

// Gives each test a home folder inside its own tree, an open password gate and scripted panels.
// Settings files are built by settingsFile and loaded through the same calls that the operator's
// commands use, after which the import report tells what was taken and what was skipped.
class SettingsExport : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        fs::create_directories(prefsFolder());
        const char* home = std::getenv("HOME");
        // Remembers whether HOME was set at all, and not only its text, so that TearDown can
        // remove the variable again where there was none.
        fHome = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        fs::create_directories(tree() / "home");
        setenv("HOME", (tree() / "home").c_str(), 1);
        SetSettingsReplaceGate([] { return true; }); // no operator password in use
    }
    // The presenters, the gate and HOME belong to the whole process and would reach into the next
    // test if they were left. The base class is torn down last because the steps before it belong
    // to this class alone.
    void TearDown() override {
        cocoa::SetSavePanelPresenter(nullptr);
        cocoa::SetOpenPanelPresenter(nullptr);
        SetSettingsReplaceGate({});
        if (fHome)
            setenv("HOME", fHome->c_str(), 1);
        else
            unsetenv("HOME");
        // With an error code the removal does not throw, so a leftover folder cannot keep the base
        // class from being torn down.
        std::error_code ec;
        if (!fOutside.empty())
            fs::remove_all(fOutside, ec);
        PrefsTest::TearDown();
    }

    // The folder's name is kept in Mac Roman and must be converted before it is used as a path.
    fs::path prefsFolder() { return tree() / MacRomanToUTF8(kStationPreferencesFolderName); }

    // A folder outside both the application folder and the home folder.
    fs::path outsideFolder() {
        // The folder is made on the first call and kept for the rest of the test, so every call
        // within a test gives the same path. The pattern is an array because mkdtemp writes the
        // final name into it.
        if (fOutside.empty()) {
            char pattern[] = "/tmp/nelv-outside-XXXXXX";
            fOutside = mkdtemp(pattern);
        }
        return fOutside;
    }

    // The stored value of a folder reference to the folder.
    cocoa::PlistValue aliasOf(const fs::path& folder) {
        // Saves the reference under alias id 4539, takes the value and removes the key again, so
        // the station's own settings are not left changed. A reference already held under that id
        // would be lost. The folder has to exist. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        FSRef ref;
        Boolean isFolder = false;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &ref, &isFolder), noErr);
        SaveFSSpecAsAliasHandle(ref, 4539);
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(AliasHandleKey(4539));
        RemoveFromMyUserDefaults(AliasHandleKey(4539));
        EXPECT_TRUE(value);
        return *value;
    }

    // Reads the file's Finder information first and changes the creator only, so its type and
    // flags are written back as they were.
    void setCreator(const fs::path& path, OSType creator) {
        FSRef ref;
        FSSpec spec;
        Boolean isFolder = false;
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder), noErr);
        ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdCreator = creator;
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }

    // Any failing step gives 0, which then fails the comparison with the expected creator in the
    // calling test.
    OSType creatorOf(const fs::path& path) {
        FSRef ref;
        FSSpec spec;
        Boolean isFolder = false;
        FInfo info{};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder) != noErr ||
            FSRefMakeFSSpec(&ref, &spec) != noErr || FSpGetFInfo(&spec, &info) != noErr)
            return 0;
        return info.fdCreator;
    }

    // Writes a property list with a single top key, the one by which a load recognises its kind of
    // file. The default creator avoids the warning about a foreign file; a test that wants the
    // warning passes another one.
    fs::path settingsFile(const fs::path& path, const std::string& top, const cocoa::PlistDictionary& keys,
                          OSType creator = kSettingsFileCreator) {
        cocoa::PlistDictionary root{{top, cocoa::PlistValue(keys)}};
        EXPECT_TRUE(cocoa::PlistValue(root).writeToFile(path));
        setCreator(path, creator);
        return path;
    }

    // Answers the open panel with the file and runs the real command, so the gate, the panel and
    // the checks of the file are all passed through. The requests are copied out afterwards and
    // replace those of the load before.
    bool loadSettings(const fs::path& file) {
        auto panel = std::make_shared<ScriptedOpenPanel>(file.string());
        cocoa::SetOpenPanelPresenter(panel);
        bool loaded = LoadFromNewPreferencesFile();
        fOpenRequests = panel->fRequests;
        return loaded;
    }
    bool loadPackages(const fs::path& file) {
        auto panel = std::make_shared<ScriptedOpenPanel>(file.string());
        cocoa::SetOpenPanelPresenter(panel);
        bool loaded = LoadFromNewPackagesPreferencesFile();
        fOpenRequests = panel->fRequests;
        return loaded;
    }

    // A second station: a user-defaults domain of its own.
    void becomeAnotherStation() {
        // The domain's name must change before the shared defaults are reset, so that their next
        // use starts with the new domain. The files in the tree and the running records in memory
        // stay as they are; only the stored settings are new.
        cocoa::SetApplicationDomain("com.nelv.tests.prefs.other");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }

    // Writes packages 1 to count, each cleared except for its name, a Pascal string such as a
    // length of 4 and P120. An ASSERT that fails here ends only this helper, and the calling test
    // goes on.
    void storePackages(SInt16 count, const std::string& prefix) {
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= count; ++n) {
            tPrintPackage p;
            std::memset(static_cast<void*>(&p), 0, sizeof p);
            std::string name = prefix + std::to_string(n);
            p.name[0] = UInt8(name.size());
            std::memcpy(p.name + 1, name.data(), name.size());
            ASSERT_TRUE(writePackage(p, n, true));
        }
    }

    std::vector<std::string> skippedKeys() {
        std::vector<std::string> keys;
        for (const SkippedSetting& s : LastSettingsImportReport().skipped)
            keys.push_back(s.key);
        return keys;
    }
    // Gives an empty text for a key that was not skipped, so comparing it with a reason also
    // checks that the key was refused.
    std::string reasonFor(const std::string& key) {
        for (const SkippedSetting& s : LastSettingsImportReport().skipped)
            if (s.key == key)
                return s.reason;
        return {};
    }

    std::optional<std::string> fHome;
    fs::path fOutside;
    std::vector<cocoa::NSOpenPanelRequest> fOpenRequests;
};

// The values are arbitrary bytes of arbitrary length, because an export copies a listed key's
// value without looking into it. Checking whether a reader can use a value happens on loading.
TEST_F(SettingsExport, AnExportHoldsTheListedKeysTheUserDefaultsHoldAndNeverAStationsOwn) {
    myWriteSepiaTonePrefs(false);
    const std::vector<std::pair<std::string, cocoa::PlistValue>> listed = {
        {"resizePrefs", data(4, 1)},      {"Editable Text  03", data(8, 2)},    {"OutputCanvases 05", data(3, 3)},
        {"mediaPrefs 23", data(9, 4)},    {"print2FileSetPrefs 4", data(5, 5)}, {"AliasHandle 4540", data(6, 6)},
        {"BackupFolder  10", data(7, 7)}, {"chromaKeySettings", data(2, 8)},
    };
    for (const auto& [key, value] : listed)
        WriteToMyUserDefaults(value, key, false);
    // Kept by each station for itself, even when present.
    const char* const own[] = {"floatWindow  00",   "floatWindow  07",       "floatWindow  25",   "CanonCameraPrefs",
                               "DNP DS-40 Prefs",   "DNP DS-80 Prefs",       "MitsuCPD70DWPrefs", "cocoaColorDefaults",
                               "flashCardDefaults", "exclusionMaskSettings", "AliasHandle 4541",  "AliasHandle 4550",
                               kOperatorPasswordKey};
    for (const char* key : own)
        WriteToMyUserDefaults(data(4, 9), key, false);

    std::optional<cocoa::PlistDictionary> root = CopyUserPreferencesToDictionary();
    ASSERT_TRUE(root);
    // The root holds nothing but the settings dictionary; a second top key would fail here.
    ASSERT_EQ(root->size(), 1u);
    const cocoa::PlistDictionary& inner = root->at(kSettingsDictionaryKey).dictionary();
    for (const auto& [key, value] : listed) {
        SCOPED_TRACE(key);
        ASSERT_EQ(inner.count(key), 1u);
        EXPECT_EQ(inner.at(key), value);
    }
    EXPECT_EQ(inner.count("sepiaTonePref"), 1u);
    for (const char* key : own)
        EXPECT_EQ(inner.count(key), 0u) << key;
    // A key the user defaults lack is left out, not written empty.
    EXPECT_EQ(inner.count("oldTimeColorPref"), 0u);
    // One more than the list, for the sepia tone value written at the start. This total catches
    // any key that slipped in and is named in neither list.
    EXPECT_EQ(inner.size(), listed.size() + 1);
}

TEST_F(SettingsExport, EveryPackageUpToTheCountIsExportedAndLoadedOnAnotherStation) {
    // A count of 120 also covers keys with three-digit numbers, and key 121 is added by hand to
    // show that the count decides and not the presence of a key.
    storePackages(120, "P");
    // A key beyond the count, left behind by a delete, is no package.
    WriteToMyUserDefaults(data(91, 1), PackageKey(121), false);
    myWriteOutputCanvases(false);
    myWriteMediaPrefs(false);
    WriteToMyUserDefaults(data(4, 1), "resizePrefs", false);

    std::optional<cocoa::PlistDictionary> settings = CopyUserPreferencesToDictionary();
    ASSERT_TRUE(settings);
    // A settings export carries the packages as well, with the same limit at the count.
    EXPECT_EQ(settings->at(kSettingsDictionaryKey).dictionary().count(PackageKey(120)), 1u);
    EXPECT_EQ(settings->at(kSettingsDictionaryKey).dictionary().count(PackageKey(121)), 0u);

    fs::path file = prefsFolder() / "packs.plist";
    ASSERT_TRUE(SaveToNewPackagePreferencesFile(file));
    EXPECT_EQ(creatorOf(file), kSettingsFileCreator);
    std::optional<cocoa::PlistValue> written = cocoa::PlistValue::fromFile(file);
    ASSERT_TRUE(written);
    const cocoa::PlistDictionary& inner = written->find(kPackagesDictionaryKey)->dictionary();
    // Each count is 0 or 1, so the sum is 3 only if the first, the hundredth and the last package
    // are all there.
    EXPECT_EQ(inner.count(PackageKey(1)) + inner.count(PackageKey(100)) + inner.count(PackageKey(120)), 3u);
    EXPECT_EQ(inner.count(PackageKey(121)), 0u);
    EXPECT_EQ(inner.count("OutputCanvases 01"), 1u);
    // A kind has a media key in the file exactly when it has a media record; for the others an
    // entry would be as wrong as a missing one is here.
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        EXPECT_EQ(inner.count(MediaPrefsKey(kind)), getMyMediaPrefsForKind(kind) != nullptr ? 1u : 0u) << kind;
    EXPECT_EQ(inner.count("resizePrefs"), 0u);

    becomeAnotherStation();
    // The other station starts with five packages and other names, so the count of 120 and the
    // name P1 afterwards show that its own packages were replaced and not added to.
    storePackages(5, "Other");
    WriteToMyUserDefaults(data(4, 7), "resizePrefs", false);
    WriteToMyUserDefaults(data(3, 7), "Editable Text  01", false);
    ASSERT_TRUE(loadPackages(file));
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(GetNumberOfPackages(), 120);
    EXPECT_EQ(GetMyPackageName(1).ToString(), "P1");
    EXPECT_EQ(GetMyPackageName(120).ToString(), "P120");
    EXPECT_EQ(*ReadFromMyUserDefaults("OutputCanvases 01"), inner.at("OutputCanvases 01"));
    // What the file does not hold stays as this station had it.
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 7));
    EXPECT_EQ(ReadFromMyUserDefaults("Editable Text  01")->data(), cocoa::PlistData(3, 7));
    EXPECT_TRUE(LastSettingsImportReport().skipped.empty());
}

// The round trip of everything: all records written, exported, loaded into an empty domain and
// compared key by key. A value that an export holds but its own reader refuses would show up as a
// skipped key.
TEST_F(SettingsExport, AWholeExportOfThisStationIsLoadedWholeOnAnother) {
    myNewWritePrefs();
    storePackages(3, "P");
    // The folder must exist and lie inside the station's tree, otherwise the load would refuse the
    // reference and the report would not be empty.
    fs::create_directories(tree() / "Main Images");
    FSRef ref;
    Boolean isFolder = false;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((tree() / "Main Images").c_str()), &ref, &isFolder), noErr);
    SaveFSSpecAsAliasHandle(ref, kMainImagesFolderAliasID);
    fs::path file = prefsFolder() / "all.plist";
    ASSERT_TRUE(SaveToNewPreferencesFile(file));
    // Copied and not held by reference, because the property list it is taken from is a temporary
    // that ends with this statement.
    const cocoa::PlistDictionary exported =
        cocoa::PlistValue::fromFile(file)->find(kSettingsDictionaryKey)->dictionary();
    // Guards the comparisons below: with an empty or nearly empty export they would all pass
    // without testing anything.
    EXPECT_GT(exported.size(), 100u);

    becomeAnotherStation();
    ASSERT_TRUE(loadSettings(file));
    EXPECT_EQ(skippedKeys(), std::vector<std::string>{});
    EXPECT_EQ(LastSettingsImportReport().loaded.size(), exported.size());
    for (const auto& [key, value] : exported)
        EXPECT_EQ(ReadFromMyUserDefaults(key), value) << key;
    EXPECT_TRUE(messages().empty());
}

// The held dictionary differs from the live packages on purpose. Its directory counts one package
// although keys for two are present, so the result shows both that it is preferred to the live
// ones and that its own count is respected.
TEST_F(SettingsExport, APackagesDictionaryHeldInTheUserDefaultsIsTheSourceOfThePackagesExport) {
    storePackages(2, "Live");
    // The directory is marker, type and a count of 1. Package 2 lies beyond that count and
    // resizePrefs is no package setting, so two of the four held keys drop out.
    tPackageIdStruct one{kPackageDirectoryMarker, kPackageDirectoryType, 1};
    cocoa::PlistData directory = MakePrefValue(8, [&](CStream_AC& s) { TPackage().WriteID(s, one); });
    cocoa::PlistDictionary held{{kPackageIDInfoKey, cocoa::PlistValue(directory)},
                                {PackageKey(1), data(91, 5)},
                                {PackageKey(2), data(91, 6)},
                                {"resizePrefs", data(4, 6)}};
    WriteToMyUserDefaults(cocoa::PlistValue(held), kPackagesDictionaryKey, false);
    std::optional<cocoa::PlistDictionary> root = CopyPackagePreferencesToDictionary();
    ASSERT_TRUE(root);
    const cocoa::PlistDictionary& inner = root->at(kPackagesDictionaryKey).dictionary();
    EXPECT_EQ(inner.size(), 2u); // the directory and its one package
    EXPECT_EQ(inner.at(PackageKey(1)).data(), cocoa::PlistData(91, 5));
}

TEST_F(SettingsExport, PythonsPlistlibReadsAnExport) {
    // The shell's status is not 0 where the program is absent, and the test is then skipped and
    // does not fail.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    myWriteSepiaTonePrefs(false);
    myWriteResizePref(false);
    // A key that each station keeps for itself; it must not appear in the list that the script
    // prints.
    WriteToMyUserDefaults(data(4, 9), "floatWindow  00", false);
    fs::path file = tree() / "export 100%.plist";
    ASSERT_TRUE(SaveToNewPreferencesFile(file));
    std::string script = "import plistlib,sys\n"
                         "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                         "print(list(d.keys()))\n"
                         "print(sorted(d['Nelv-X v14 Prefs Dictionary'].keys()))\n"
                         "print(len(d['Nelv-X v14 Prefs Dictionary']['sepiaTonePref']))\n";
    fs::path scriptFile = tree() / "read.py";
    writeFile(scriptFile, script);
    // The single quotes carry the blank and the percent sign of the file's name through the shell
    // unchanged. They would not hold for a path that itself contains a single quote.
    std::string command = "python3 '" + scriptFile.string() + "' '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    // Takes the output in pieces of at most 255 characters until the program closes its end, and
    // only then asks for its exit status.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    ASSERT_EQ(pclose(pipe), 0) << out;
    // The outer dictionary has one key and the inner one two, sorted. The last line is the length
    // of the sepia tone value, 140 bytes, which shows that the data was decoded and not just its
    // key found.
    EXPECT_EQ(out, "['Nelv-X v14 Prefs Dictionary']\n['resizePrefs', 'sepiaTonePref']\n140\n");
}

// One file mixes two good values with nine that must be refused for different reasons. The test
// then looks at all the places where a refused value could leave a trace: the report, the user
// defaults, the running records and the message to the operator.
TEST_F(SettingsExport, ALoadTakesOnlyListedKeysWhoseReadersTakeTheirValues) {
    // What the station has before the load.
    getMyResizePrefs()->fields[0] = 11;
    myWriteResizePref(false);
    WriteToMyUserDefaults(data(4, 9), "floatWindow  00", false);
    SaveFSSpecAsAliasHandle(folderSpec(tree()), kPrintServerFolderAliasID);
    const cocoa::PlistValue ownAlias = *ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID));
    // Keeps the running record's bytes, since the load reads values on trial and must not leave
    // the trial in the record.
    std::vector<UInt8> resizeBefore(4);
    std::memcpy(resizeBefore.data(), getMyResizePrefs(), 4);

    // Good values of another station.
    getMySepiatonePrefs()->tone.red = 42;
    myWriteSepiaTonePrefs(false);
    const cocoa::PlistValue sepia = *ReadFromMyUserDefaults("sepiaTonePref");
    getMySepiatonePrefs()->tone.red = 0;
    RemoveFromMyUserDefaults("sepiaTonePref");
    // The folder has to be there before a reference to it can be made.
    fs::create_directories(tree() / "Main Images");
    const cocoa::PlistValue inside = aliasOf(tree() / "Main Images");

    fs::path file = settingsFile(prefsFolder() / "other.plist", kSettingsDictionaryKey,
                                 {
                                     {"sepiaTonePref", sepia},
                                     {AliasHandleKey(kMainImagesFolderAliasID), inside},
                                     {"resizePrefs", data(2, 5)}, // the reader needs 4 bytes
                                     {"someOtherProgramsKey", data(4, 5)},
                                     {kOperatorPasswordKey, cocoa::PlistValue("$argon2id$forged")},
                                     {"floatWindow  00", data(4, 5)},
                                     {"CanonCameraPrefs", data(280, 5)},
                                     {AliasHandleKey(kPrintServerFolderAliasID), aliasOf(outsideFolder())},
                                     {AliasHandleKey(4501), data(12, 5)},
                                     {PackageKey(1), data(91, 5)}, // this station has no packages
                                     {"Editable Text  02", data(525, 5)},
                                 });
    ASSERT_TRUE(loadSettings(file));

    // The loaded keys are listed in byte order, where the capital A comes before the small s.
    EXPECT_EQ(LastSettingsImportReport().loaded,
              (std::vector<std::string>{AliasHandleKey(kMainImagesFolderAliasID), "sepiaTonePref"}));
    // Named first so that the set is built from the two ends of one and the same vector; two calls
    // of skippedKeys would give iterators into different ones. As a set, the comparison does not
    // depend on the order of the report.
    const std::vector<std::string> skippedList = skippedKeys();
    std::set<std::string> skipped(skippedList.begin(), skippedList.end());
    EXPECT_EQ(skipped,
              (std::set<std::string>{"resizePrefs", "someOtherProgramsKey", kOperatorPasswordKey, "floatWindow  00",
                                     "CanonCameraPrefs", AliasHandleKey(kPrintServerFolderAliasID),
                                     AliasHandleKey(4501), PackageKey(1), "Editable Text  02"}));
    EXPECT_EQ(reasonFor("resizePrefs"), "ends before its record's last field");
    EXPECT_EQ(reasonFor("someOtherProgramsKey"), "not a setting this station exports");
    EXPECT_EQ(reasonFor(AliasHandleKey(kPrintServerFolderAliasID)), "names a folder outside the station's folders");
    EXPECT_EQ(reasonFor(AliasHandleKey(4501)), "not a folder reference");
    EXPECT_EQ(reasonFor(PackageKey(1)), "beyond the package count");

    // Nothing refused reached the user defaults; what the station had stays.
    EXPECT_EQ(ReadFromMyUserDefaults("sepiaTonePref"), sepia);
    EXPECT_EQ(ReadFromMyUserDefaults(AliasHandleKey(kMainImagesFolderAliasID)), inside);
    // The station's own value has four bytes and the refused one two, so the size tells them
    // apart.
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data().size(), 4u);
    EXPECT_EQ(ReadFromMyUserDefaults("floatWindow  00")->data(), cocoa::PlistData(4, 9));
    EXPECT_EQ(ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID)), ownAlias);
    for (const char* key : {"someOtherProgramsKey", kOperatorPasswordKey, "CanonCameraPrefs", "AliasHandle 4501",
                            "Package 1", "Editable Text  02"})
        EXPECT_FALSE(ReadFromMyUserDefaults(key)) << key;
    // The running records stay as they were until the next read of everything.
    EXPECT_EQ(std::memcmp(getMyResizePrefs(), resizeBefore.data(), 4), 0);
    EXPECT_EQ(getMySepiatonePrefs()->tone.red, 0);
    // And the loaded values are on the disk for the next start.
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(ReadFromMyUserDefaults("sepiaTonePref"), sepia);

    // The operator is told, in the message alert.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("not loaded"), std::string::npos);
    EXPECT_NE(messages()[0].find("resizePrefs"), std::string::npos);
    EXPECT_NE(messages()[0].find("someOtherProgramsKey"), std::string::npos);
}

// Each Mitsubishi kind's reader fills its own model's record (the model index is not the kind's place in kind
// order); the load's trial read must keep exactly that record as it was. (The CP-D70DW's, kind 47, is not among
// the exported settings.)
TEST_F(SettingsExport, ALoadLeavesEveryMitsubishiModelsRunningRecordAsItWas) {
    constexpr tPrinterType kKinds[] = {11, 23, 31, 32, 36, 43, 44};
    cocoa::PlistDictionary values;
    for (tPrinterType kind : kKinds) {
        // Each kind gets a number of its own, 40 plus the kind: 51 for kind 11 and 84 for kind 44.
        // A value stored under the wrong kind's key would therefore be noticed.
        getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind))->copies = SInt16(40 + kind);
        myWriteMitsubishiPrinterPref(kind, false);
        values[MitsubishiPrinterPrefKey(kind)] = *ReadFromMyUserDefaults(MitsubishiPrinterPrefKey(kind));
        RemoveFromMyUserDefaults(MitsubishiPrinterPrefKey(kind));
    }
    // Set only after all values have been taken out of the records. As 7 is none of the stored
    // numbers, a trial read that is not undone, even in another model's record, changes the 7 to
    // something else.
    for (SInt16 model = 1; model <= kMitsubishiModelCount; ++model)
        getMyMitsubishiPrinterPrefs(model)->copies = 7;

    ASSERT_TRUE(loadSettings(settingsFile(prefsFolder() / "mitsubishi.plist", kSettingsDictionaryKey, values)));

    EXPECT_EQ(skippedKeys(), std::vector<std::string>{});
    for (const auto& [key, value] : values)
        EXPECT_EQ(ReadFromMyUserDefaults(key), value) << key;
    for (SInt16 model = 1; model <= kMitsubishiModelCount; ++model)
        EXPECT_EQ(getMyMitsubishiPrinterPrefs(model)->copies, 7) << "model " << model;
}

// The creator is a hint and no condition: the message is shown, and the load goes on and returns
// true. The test also checks what the open panel was asked for, a single file and no folder,
// starting in the preferences folder.
TEST_F(SettingsExport, AFileOfAnotherCreatorIsLoadedAfterTheWarning) {
    // Writes the record once to get a value that its reader accepts, then removes the key so that
    // the load has something to bring back.
    myWriteResizePref(false);
    const cocoa::PlistValue resize = *ReadFromMyUserDefaults("resizePrefs");
    RemoveFromMyUserDefaults("resizePrefs");
    fs::path file = settingsFile(prefsFolder() / "foreign.plist", kSettingsDictionaryKey, {{"resizePrefs", resize}},
                                 FOUR_CHAR_CODE("ttxt"));
    ASSERT_TRUE(loadSettings(file));
    EXPECT_EQ(messages(), (std::vector<std::string>{"This Preference File Was NOT Created with this App???"}));
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs"), resize);
    ASSERT_EQ(fOpenRequests.size(), 1u);
    EXPECT_EQ(fOpenRequests[0].message, kLoadSettingsMessage);
    EXPECT_EQ(fs::path(fOpenRequests[0].directory), prefsFolder());
    EXPECT_FALSE(fOpenRequests[0].allowsMultipleSelection);
    EXPECT_FALSE(fOpenRequests[0].canChooseDirectories);
}

TEST_F(SettingsExport, WhatASettingsLoadRefusesWhole) {
    // The station holds bytes of 1 while the files hold bytes of 2, so anything taken from a
    // refused file would be seen.
    WriteToMyUserDefaults(data(4, 1), "resizePrefs", false);
    writeFile(tree() / "not a plist.plist", "not a property list");
    // The last case has the right dictionary and differs only in its name, so there it is the
    // ending alone that causes the refusal. The missing file stands for one removed between the
    // choice and the load.
    struct Case {
        const char* what;
        fs::path file;
    } cases[] = {
        {"a packages file",
         settingsFile(tree() / "packs.plist", kPackagesDictionaryKey, {{"resizePrefs", data(4, 2)}})},
        {"no property list", tree() / "not a plist.plist"},
        {"gone since it was chosen", tree() / "gone.plist"},
        {"not named as a property list",
         settingsFile(tree() / "settings.txt", kSettingsDictionaryKey, {{"resizePrefs", data(4, 2)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(loadSettings(c.file));
        EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 1));
    }
    // An empty answer is a cancelled panel, which counts as not loaded.
    cocoa::SetOpenPanelPresenter(std::make_shared<ScriptedOpenPanel>(std::nullopt));
    EXPECT_FALSE(LoadFromNewPreferencesFile());
}

// A packages load is narrower than a settings load: of the settings used here it takes the
// canvases but neither resizePrefs nor a folder reference, even though a settings load may take
// both. One refused key does not stop the others.
TEST_F(SettingsExport, APackagesFileBringsOnlyItsOwnKinds) {
    myWriteOutputCanvases(false);
    const cocoa::PlistValue canvases = *ReadFromMyUserDefaults("OutputCanvases 01");
    // Key 01 is removed so that its return proves the load, while key 02 stays so that the refused
    // value can be compared with the station's own.
    RemoveFromMyUserDefaults("OutputCanvases 01");
    const cocoa::PlistValue ownCanvases = *ReadFromMyUserDefaults("OutputCanvases 02");
    SaveFSSpecAsAliasHandle(folderSpec(tree()), kPrintServerFolderAliasID);
    const cocoa::PlistValue ownAlias = *ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID));
    // The second canvases value is an array of three entries, fewer than its reader needs, and the
    // package directory has three bytes in place of eight. The others are whole values of a kind
    // that this file may not bring.
    fs::path file = settingsFile(prefsFolder() / "packs.plist", kPackagesDictionaryKey,
                                 {{"OutputCanvases 01", canvases},
                                  {"OutputCanvases 02", cocoa::PlistValue(cocoa::PlistArray(3, data(4, 1)))},
                                  {AliasHandleKey(kPrintServerFolderAliasID), aliasOf(tree() / "Templates")},
                                  {"resizePrefs", data(4, 3)},
                                  {"unknown", data(4, 3)},
                                  {kPackageIDInfoKey, data(3, 0)}});
    ASSERT_TRUE(loadPackages(file));
    EXPECT_EQ(LastSettingsImportReport().loaded, (std::vector<std::string>{"OutputCanvases 01"}));
    EXPECT_EQ(ReadFromMyUserDefaults("OutputCanvases 01"), canvases);
    EXPECT_EQ(ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID)), ownAlias);
    EXPECT_EQ(ReadFromMyUserDefaults("OutputCanvases 02"), ownCanvases);
    for (const char* key : {"resizePrefs", "unknown", "packageIDInfo"})
        EXPECT_FALSE(ReadFromMyUserDefaults(key)) << key;
    EXPECT_EQ(reasonFor("OutputCanvases 02"), "ends before its record's last field");
    EXPECT_EQ(reasonFor(kPackageIDInfoKey), "not a package directory");
    EXPECT_EQ(reasonFor(AliasHandleKey(kPrintServerFolderAliasID)), "not a setting this station exports");
    // The one request is from the load above, since each load replaces the list.
    ASSERT_EQ(fOpenRequests.size(), 1u);
    EXPECT_EQ(fOpenRequests[0].message, kLoadPackagesMessage);

    // A property list without the packages dictionary loads nothing.
    fs::path settings =
        settingsFile(prefsFolder() / "set.plist", kSettingsDictionaryKey, {{"resizePrefs", data(4, 3)}});
    // The keys are looked for only under the packages dictionary, so a settings file given to this
    // command has nothing to load.
    EXPECT_FALSE(loadPackages(settings));
    EXPECT_FALSE(ReadFromMyUserDefaults("resizePrefs"));
    EXPECT_FALSE(loadPackages(prefsFolder() / "gone"));
}

// Builds a package file in the resource form, resource 7000 holding the directory and 7001 the
// first package, and loads it with the same command as a property list. The station's three
// packages must give way to the one in the file.
TEST_F(SettingsExport, AnOlderResourceFileGivesItsPackagesToTheStation) {
    storePackages(3, "Old");
    FSSpec folder = folderSpec(tree());
    FSSpec spec;
    // A Pascal string: 0x0b is the length, 11, of the text after it.
    Str255 name = "\x0bolder prefs";
    // The answer that the file was not found is the wanted one here. The call still fills in the
    // FSSpec, which is then used to create the file.
    ASSERT_EQ(FSMakeFSSpec(folder.vRefNum, folder.parID, name, &spec), fnfErr);
    FSpCreateResFile(&spec, kSettingsFileCreator, kPackagesFileType, 0);
    // The current resource file is remembered because opening another one makes that one current.
    // It is put back after the new file is closed.
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    // The directory is written out by hand in big-endian form: a two-byte marker, the four letters
    // of the type and the count, here 0 and 1 for one package.
    UInt8 directory[8] = {0x22, 0xC6, 'p', 'a', 'c', 'k', 0, 1};
    Str255 empty = "";
    SaveStruct(directory, 7000, empty, sizeof directory, FOUR_CHAR_CODE("Pref"));
    tPrintPackage package;
    std::memset(static_cast<void*>(&package), 0, sizeof package);
    // Six bytes: the length 5 and the five letters. The rest of the record is already cleared.
    std::memcpy(package.name, "\x05Older", 6);
    SaveStruct(&package, 7001, empty, sizeof package, FOUR_CHAR_CODE("Pref"));
    CloseResFile(file);
    UseResFile(saved);

    ASSERT_TRUE(loadPackages(tree() / "older prefs"));
    ASSERT_EQ(GetNumberOfPackages(), 1);
    EXPECT_EQ(GetMyPackageName(1).ToString(), "Older");
    EXPECT_TRUE(messages().empty());
}

TEST_F(SettingsExport, TheOperatorPasswordIsAskedBeforeEitherLoad) {
    WriteToMyUserDefaults(data(4, 1), "resizePrefs", false);
    fs::path settings =
        settingsFile(prefsFolder() / "set.plist", kSettingsDictionaryKey, {{"resizePrefs", data(4, 2)}});
    fs::path packages = settingsFile(prefsFolder() / "packs.plist", kPackagesDictionaryKey,
                                     {{"OutputCanvases 01", cocoa::PlistValue(cocoa::PlistArray(40, data(200, 0)))}});
    // The gate refers to these two locals, so setting granted later changes its answer without
    // installing it again. TearDown removes the gate before another test could call it.
    int asked = 0;
    bool granted = false;
    SetSettingsReplaceGate([&] {
        ++asked;
        return granted;
    });
    // A wrong password: no panel, nothing loaded.
    EXPECT_FALSE(loadSettings(settings));
    // Being refused must come before the panel, so no request may have been made.
    EXPECT_TRUE(fOpenRequests.empty());
    EXPECT_FALSE(loadPackages(packages));
    EXPECT_TRUE(fOpenRequests.empty());
    // Once for each command; a load that asked twice, or not at all, would change the number.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 1));
    EXPECT_FALSE(ReadFromMyUserDefaults("OutputCanvases 01"));
    granted = true;
    EXPECT_TRUE(loadSettings(settings));
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 2));
}

// Each case is tried in three ways: once with a path given directly, which must hand back an error
// text, and then through both save panels, which must tell the operator.
TEST_F(SettingsExport, AFailedWriteIsReportedAndNeverFollowedByTheSavedAlert) {
    fs::create_directories(tree() / "a folder.plist");
    writeFile(tree() / "a file", "x");
    fs::create_directories(tree() / "locked");
    // Reading and entering are allowed but writing is not, so the folder can be looked into while
    // a new file cannot be made in it.
    fs::permissions(tree() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        fs::path path;
    } cases[] = {
        {"a folder stands where the file goes", tree() / "a folder.plist"},
        {"the folder is a file", tree() / "a file" / "x.plist"},
        {"a read-only folder", tree() / "locked" / "x.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only an unprivileged user is held back by the folder's permissions.
        if (c.path.parent_path() == tree() / "locked" && geteuid() == 0)
            continue;
        // The alerts are cleared for each case, so the count below belongs to this path alone.
        fAlerts->clear();
        std::string error;
        EXPECT_FALSE(SaveToNewPreferencesFile(c.path, &error));
        EXPECT_FALSE(error.empty());
        cocoa::SetSavePanelPresenter(std::make_shared<ScriptedSavePanel>(c.path.string()));
        EXPECT_FALSE(SaveToNewPreferencesFile());
        EXPECT_FALSE(SaveToNewPackagePreferencesFile());
        // Two messages from three attempts: the save with a given path reports through its error
        // text and shows no alert.
        ASSERT_EQ(messages().size(), 2u);
        for (const std::string& m : messages()) {
            EXPECT_EQ(m.find(kFileSavedTitle), std::string::npos);
            EXPECT_NE(m.find("could not be saved"), std::string::npos);
        }
    }
    // The rights are given back so that the tree with this folder can be removed afterwards.
    fs::permissions(tree() / "locked", fs::perms::owner_all);
}

TEST_F(SettingsExport, TheSavePanelsAndTheSavedAlert) {
    myWriteResizePref(false);
    // The functions in save are lambdas without captures, which convert to plain function pointers
    // and pick the form of each save that takes no path.
    struct Case {
        const char* what;
        bool (*save)();
        const char* title;
        const char* message;
        const char* top;
        const char* namePrefix;
    } cases[] = {
        {"settings", [] { return SaveToNewPreferencesFile(); }, kSaveSettingsTitle, kSaveSettingsMessage,
         kSettingsDictionaryKey, "Nelv-X v14 Pref on "},
        {"packages", [] { return SaveToNewPackagePreferencesFile(); }, kSavePackagesTitle, kSavePackagesMessage,
         kPackagesDictionaryKey, "Nelv v14 Packages on "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        // A "%" in the path is shown as it stands; the name gets its ".plist".
        fs::path chosen = prefsFolder() / (std::string(c.what) + " 100%d %@");
        // Kept in a local as well as handed over, so that its recorded request can be read after
        // the save.
        auto panel = std::make_shared<ScriptedSavePanel>(chosen.string());
        cocoa::SetSavePanelPresenter(panel);
        ASSERT_TRUE(c.save());
        fs::path written = chosen.string() + ".plist";
        ASSERT_TRUE(fs::exists(written));
        EXPECT_EQ(creatorOf(written), kSettingsFileCreator);
        EXPECT_TRUE(cocoa::PlistValue::fromFile(written)->find(c.top));
        // The whole text is compared, so a percent sign that was treated as a format would fail
        // here, and so would a second message.
        EXPECT_EQ(messages(), (std::vector<std::string>{std::string(kFileSavedTitle) + "\n" + written.string()}));
        ASSERT_EQ(panel->fRequests.size(), 1u);
        const cocoa::NSSavePanelRequest& r = panel->fRequests[0];
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(fs::path(r.directory), prefsFolder());
        // Finding the prefix at position 0 means that the name starts with it; the rest is today's
        // date, which this test does not fix.
        EXPECT_EQ(r.nameFieldStringValue.rfind(c.namePrefix, 0), 0u) << r.nameFieldStringValue;
        ASSERT_TRUE(r.userEnteredFilename);
        // The ending is added only where it is missing, so a name that already has it does not get
        // it twice.
        EXPECT_EQ(r.userEnteredFilename("mine"), "mine.plist");
        EXPECT_EQ(r.userEnteredFilename("mine.plist"), "mine.plist");
    }
    // Cancelled: nothing written, nothing shown.
    fAlerts->clear();
    cocoa::SetSavePanelPresenter(std::make_shared<ScriptedSavePanel>(std::nullopt));
    EXPECT_FALSE(SaveToNewPreferencesFile());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SettingsExport, TheProposedNamesEndWithTheLocalDate) {
    // The structure counts years from 1900 and months from 0, so month 6 is July. Noon lies far
    // enough from midnight that an hour of summer time cannot move the date, and -1 leaves it to
    // mktime to find out whether summer time applies.
    std::tm day{};
    day.tm_year = 2010 - 1900;
    day.tm_mon = 6;
    day.tm_mday = 30;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    std::time_t noon = std::mktime(&day);
    // Without an application bundle both names fall back to fixed texts with the date.
    EXPECT_EQ(DefaultSettingsFileName(noon), "Nelv-X v14 Pref on 2010-07-30");
    EXPECT_EQ(DefaultPackagesFileName(noon), "Nelv v14 Packages on 2010-07-30");
    // A small bundle with its Info.plist. It is written before the executable path is set, so the
    // information is there when the name is first asked for.
    fs::path contents = tree() / "Nelv-X.app" / "Contents";
    fs::create_directories(contents / "MacOS");
    cocoa::PlistDictionary info{{"CFBundleExecutable", cocoa::PlistValue("Nelv-X")},
                                {"CFBundleShortVersionString", cocoa::PlistValue("14.2")}};
    ASSERT_TRUE(cocoa::PlistValue(info).writeToFile(contents / "Info.plist"));
    cocoa::SetExecutablePath(contents / "MacOS" / "Nelv-X");
    // With a bundle, the settings name is made from the program's name and version. No display
    // name is given yet, so the name of the executable stands in.
    EXPECT_EQ(DefaultSettingsFileName(noon), "Nelv-X 14.2 On 2010-07-30");
    // The display name goes before the executable's name as soon as there is one. The new file is
    // picked up although the executable path is not set again.
    info["CFBundleDisplayName"] = cocoa::PlistValue("NELV-X");
    ASSERT_TRUE(cocoa::PlistValue(info).writeToFile(contents / "Info.plist"));
    EXPECT_EQ(DefaultSettingsFileName(noon), "NELV-X 14.2 On 2010-07-30");
    // The packages name does not depend on the bundle and is the same as before.
    EXPECT_EQ(DefaultPackagesFileName(noon), "Nelv v14 Packages on 2010-07-30");
    // The path is shared by the whole process and is cleared so that later tests run without this
    // bundle.
    cocoa::SetExecutablePath({});
}

// Choice 0 names the first customer, and every other number tried, -1 included, falls to the
// second. The flag picks the production file in place of the capture file.
TEST_F(SettingsExport, TheCustomerFilesByChoice) {
    struct Case {
        SInt16 choice;
        const char* capture;
        const char* production;
    } cases[] = {
        {0, "Borels Capture Prefs.plist", "Borels Prod Prefs.plist"},
        {1, "Wyns Capture Prefs.plist", "Wyns Prod Prefs.plist"},
        {2, "Wyns Capture Prefs.plist", "Wyns Prod Prefs.plist"},
        {-1, "Wyns Capture Prefs.plist", "Wyns Prod Prefs.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(CustomerSettingsFilePath(c.choice, false), prefsFolder() / c.capture);
        EXPECT_EQ(CustomerSettingsFilePath(c.choice, true), prefsFolder() / c.production);
    }
    // The file is loaded whole and every record read again, so the running settings are the file's.
    getMyResizePrefs()->fields[0] = 77;
    myWriteResizePref(false);
    fs::path file = prefsFolder() / "Wyns Prod Prefs.plist";
    settingsFile(file, kSettingsDictionaryKey, {{"resizePrefs", *ReadFromMyUserDefaults("resizePrefs")}});
    getMyResizePrefs()->fields[0] = 3;
    myWriteResizePref(false);
    // Choice 5 stands for the second customer, and the preview form takes the production file, the
    // one written above.
    EXPECT_TRUE(LoadFromNewBorelsOrWynPreferencesFileForPreview(5));
    EXPECT_EQ(getMyResizePrefs()->fields[0], 77);
    // A missing file loads nothing, and the preferences are read again all the same.
    getMyResizePrefs()->fields[0] = 9;
    // The 9 was set in memory only and never written. That it turns back into the stored 77 shows
    // that the records were read again although no file was found.
    EXPECT_FALSE(LoadFromNewBorelsOrWynPreferencesFile(0));
    EXPECT_EQ(getMyResizePrefs()->fields[0], 77);
}

// A customer file passes the same list of allowed keys as a file chosen by the operator. The
// operator password kept by this station must stay, whatever the file holds under that key.
TEST_F(SettingsExport, ACustomerFileTakesOnlyTheSettingsAStationExports) {
    WriteToMyUserDefaults(cocoa::PlistValue(std::string("own hash")), "operatorPasswordHash", false);
    getMyResizePrefs()->fields[0] = 55;
    myWriteResizePref(false);
    fs::path file = prefsFolder() / "Borels Capture Prefs.plist";
    settingsFile(file, kSettingsDictionaryKey,
                 {{"resizePrefs", *ReadFromMyUserDefaults("resizePrefs")},
                  {"operatorPasswordHash", cocoa::PlistValue(std::string("the file's hash"))},
                  {"no such setting", cocoa::PlistValue(std::string("x"))}});
    // After the file has been made the station goes to 3, so the 55 checked below can only have
    // come from the file.
    getMyResizePrefs()->fields[0] = 3;
    myWriteResizePref(false);
    fAlerts->clear();
    EXPECT_TRUE(LoadFromNewBorelsOrWynPreferencesFile(0));
    EXPECT_EQ(getMyResizePrefs()->fields[0], 55);
    EXPECT_EQ(ReadFromMyUserDefaults("operatorPasswordHash")->string(), "own hash");
    EXPECT_FALSE(ReadFromMyUserDefaults("no such setting"));
    // The password key and the unknown key; the third one, resizePrefs, was loaded.
    EXPECT_EQ(LastSettingsImportReport().skipped.size(), 2u);
    // Loaded unasked at a sitting's start: what it skips is logged, not put in front of the operator.
    EXPECT_EQ(fAlerts->count(), 0u);
}

// A folder counts by where it really lies and not by how its path is spelt, and a folder that does
// not exist is never inside.
TEST_F(SettingsExport, TheStationsFolders) {
    fs::create_directories(tree() / "Print Server");
    fs::create_directories(tree() / "home" / "Pictures");
    // The link stands in the station's tree but leads out of it, so the check has to resolve the
    // path before comparing.
    fs::create_symlink(outsideFolder(), tree() / "link out");
    EXPECT_TRUE(IsInsideStationFolders(tree()));
    EXPECT_TRUE(IsInsideStationFolders(tree() / "Print Server"));
    EXPECT_TRUE(IsInsideStationFolders(tree() / "home" / "Pictures"));
    EXPECT_FALSE(IsInsideStationFolders(outsideFolder()));
    EXPECT_FALSE(IsInsideStationFolders(tree() / "link out"));
    EXPECT_FALSE(IsInsideStationFolders("/etc"));
    EXPECT_FALSE(IsInsideStationFolders(tree() / "missing"));
    // A home folder at the root of the disk must not turn every path into a station folder.
    setenv("HOME", "/", 1);
    EXPECT_FALSE(IsInsideStationFolders(outsideFolder()));
}

TEST_F(SettingsExport, AFolderElsewhereOnlyOnARemovableOrNetworkVolume) {
    // The home folder lies outside the station's folders here, as on a station whose programs live elsewhere.
    const fs::path outside = fs::canonical(outsideFolder());
    setenv("HOME", outside.c_str(), 1);
    for (const char* name : {".ssh", "card/DCIM", "share", "disk", "stick", "disc"})
        fs::create_directories(outside / name);
    // Fills in what the volumes have in common. The flags that decide the outcome, removable,
    // network, usb and optical, are set afterwards by index, so the order of the list and those
    // lines must be changed together.
    const auto volume = [](fs::path mountPoint, std::string fileSystem) {
        files::MountedVolume v;
        v.mountPoint = std::move(mountPoint);
        v.name = v.mountPoint.filename().string();
        v.device = "/dev/sdz1";
        v.fileSystem = std::move(fileSystem);
        return v;
    };
    std::vector<files::MountedVolume> mounts = {volume("/", "ext4"),
                                                volume(outside / "card", "vfat"),
                                                volume(outside / "share", "nfs"),
                                                volume(outside / "disk", "ext4"),
                                                volume(outside / "stick", "exfat"),
                                                volume(outside / "disc", "iso9660")};
    mounts[0].removable = true; // the system itself on a stick still lets nothing in
    mounts[1].removable = true;
    mounts[2].network = true;
    mounts[2].device = "server:/export";
    // The stick is marked as usb only and the disc below as optical only, so each flag has to be
    // enough by itself without removable.
    mounts[4].usb = true;
    mounts[5].optical = true;
    // The volume source is shared by the whole process, so the earlier one is kept and put back at
    // the end. The checks in between are EXPECTs, which do not leave the test before that happens.
    const std::shared_ptr<files::VolumeSource> previous =
        files::SetVolumeSource(std::make_shared<files::StaticVolumeSource>(mounts));
    // The home folder and .ssh lie on the system volume and are refused even though it is marked
    // removable. The disk has a mount point of its own but no flag, so it is refused too. A folder
    // below the card's mount point counts like the card, and the station's tree is taken without
    // any such volume.
    const struct {
        fs::path folder;
        bool taken;
    } cases[] = {
        {outside / ".ssh", false},     {outside, false},          {outside / "card", true},
        {outside / "card/DCIM", true}, {outside / "share", true}, {outside / "disk", false},
        {outside / "stick", true},     {outside / "disc", true},  {tree(), true},
    };
    // Either condition is enough for a folder to be taken, which is why the two are joined here.
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideStationFolders(c.folder) || IsOnRemovableOrNetworkVolume(c.folder), c.taken) << c.folder;

    // Through a loaded file: the reference to ~/.ssh is refused with the reason, the card's is taken.
    const fs::path file = settingsFile(prefsFolder() / "ssh.plist", kSettingsDictionaryKey,
                                       {{AliasHandleKey(kPrintServerFolderAliasID), aliasOf(outside / ".ssh")},
                                        {AliasHandleKey(kMainImagesFolderAliasID), aliasOf(outside / "card/DCIM")}});
    // The load succeeds as a whole although one of its two references is refused.
    EXPECT_TRUE(loadSettings(file));
    EXPECT_EQ(reasonFor(AliasHandleKey(kPrintServerFolderAliasID)), "names a folder outside the station's folders");
    EXPECT_EQ(LastSettingsImportReport().loaded, std::vector<std::string>{AliasHandleKey(kMainImagesFolderAliasID)});
    files::SetVolumeSource(previous);
}

} // namespace
