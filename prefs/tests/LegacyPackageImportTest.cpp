// Packages brought in from an older resource preference file, and the command that chooses such a file.
#include "prefs/LegacyPackageImport.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrintPackages.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/ResourceRecords.h"

#include <array>
#include <cstring>
#include <map>

namespace {

using namespace prefstest;

// The type of the records in a package file. The directory record has the number 7000, and package
// n has 7000 + n.
constexpr ResType kPref = FOUR_CHAR_CODE("Pref");

// Writes the length byte and the characters and nothing after them. The field needs room for one
// byte more than the text, and the text must not exceed 255 characters for its length to fit.
void pascal(UInt8* field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// Returns the string by value in a zeroed buffer. P(...).data() may be passed directly to a call,
// since the temporary lives until the end of that statement, but the pointer must not be kept.
std::array<UInt8, 256> P(const std::string& text) {
    std::array<UInt8, 256> p{};
    pascal(p.data(), text);
    return p;
}

// A package as the resource files keep it: big-endian numbers.
tPrintPackage legacyPackage(const std::string& name, SInt16 items, SInt16 kind) {
    tPrintPackage p;
    // Zeroing the whole structure gives its unused bytes a fixed value before they are written to
    // a file as they lie.
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    pascal(p.name, name);
    p.itemCount = EndianS16_NtoB(items);
    // All the items are filled whatever count was asked for, so a count of 12 still describes a
    // record of ten items. The slots run from 1, so items[2] has slot 3.
    for (int i = 0; i < kMaxPackageItems; ++i) {
        p.items[i].kind = EndianS16_NtoB(kind);
        p.items[i].slot = EndianS16_NtoB(SInt16(1 + i));
        p.items[i].quantity = EndianS16_NtoB(2);
    }
    UInt32 price;
    // The price is swapped as an integer holding the float's bits, because a byte-swapped float is
    // not a meaningful number to hold or copy as a Float32. 7.25 is 0x40E80000 and goes into the
    // record as 40 E8 00 00.
    Float32 host = 7.25f;
    std::memcpy(&price, &host, sizeof price);
    price = EndianU32_NtoB(price);
    std::memcpy(&p.price, &price, sizeof price);
    pascal(p.upc, "4006381333931");
    return p;
}

class LegacyPackages : public PrefsTest {
protected:
    // A file in the tree with the given creator and type whose resource fork holds the directory record (when
    // count is 0 or more) and the packages of the given numbers.
    FSSpec makeFile(const std::string& name, OSType type, SInt16 count,
                    const std::map<SInt16, tPrintPackage>& packages) {
        // The file is only named at first: FSMakeFSSpec fills the spec for a file that does not
        // exist yet, and FSpCreateResFile then creates it with a resource fork.
        FSSpec folder = folderSpec(tree());
        FSSpec spec;
        Str255 pname;
        pascal(pname, name);
        FSMakeFSSpec(folder.vRefNum, folder.parID, pname, &spec);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), type, 0);
        // The current resource file is remembered and restored at the end, so that building a
        // fixture does not redirect later resource calls to a closed file.
        SInt16 saved = CurResFile();
        SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(file, -1);
        if (count >= 0) {
            // The count fills the last two bytes, high byte first: 3 is stored as 00 03.
            UInt8 directory[8] = {0x22, 0xC6, 'p', 'a', 'c', 'k', UInt8(count >> 8), UInt8(count & 0xFF)};
            SaveStruct(directory, 7000, P("").data(), sizeof directory, kPref);
        }
        // The map key becomes the record number, so a package left out of the map is a gap in the
        // file.
        for (const auto& [number, package] : packages)
            SaveStruct(&package, SInt16(7000 + number), P("").data(), sizeof package, kPref);
        CloseResFile(file);
        UseResFile(saved);
        return spec;
    }

    // The current settings with packages named Old1 ... OldN.
    void storeOldPackages(SInt16 n) {
        // Goes through writePackage, so the packages stand where the import has to replace them. A
        // failing ASSERT leaves only this helper, not the test that called it.
        for (SInt16 i = 1; i <= n; ++i) {
            tPrintPackage p;
            std::memset(static_cast<void*>(&p), 0, sizeof p);
            pascal(p.name, "Old" + std::to_string(i));
            ASSERT_TRUE(writePackage(p, i, true));
        }
    }

    // Package numbers run from 1 to GetNumberOfPackages inclusive, so a wrong count shows as
    // missing or surplus names.
    std::vector<std::string> packageNames() {
        std::vector<std::string> names;
        for (SInt16 n = 1; n <= GetNumberOfPackages(); ++n)
            names.push_back(GetMyPackageName(n).ToString());
        return names;
    }
};

// The file holds packages 1, 2 and 4, which are renumbered 1, 2 and 3 as they are read. The
// directory's count then limits how many are visible: a count of 2 hides D, a count of 4 still
// gives three, and with no directory record none is counted.
TEST_F(LegacyPackages, TheFilesPackagesReplaceTheCurrentOnesGapsIncluded) {
    struct Case {
        const char* what;
        SInt16 directoryCount; // -1: no directory record in the file
        std::vector<std::string> names;
    } cases[] = {
        {"a package after a gap is read too, numbered after the ones before it", 3, {"A", "B", "D"}},
        {"a count beyond the packages read brings back no deleted package", 4, {"A", "B", "D"}},
        {"the file's count below the packages read", 2, {"A", "B"}},
        {"a smaller count", 1, {"A"}},
        {"no directory record", -1, {}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five old packages are more than any of the files brings, so one that survived the import
        // would appear in the list of names.
        storeOldPackages(5);
        FSSpec spec =
            makeFile("old" + std::to_string(i++), kPackagesFileType, c.directoryCount,
                     {{1, legacyPackage("A", 3, 1)}, {2, legacyPackage("B", 1, 9)}, {4, legacyPackage("D", 1, 1)}});
        EXPECT_TRUE(copyPackageResourceFromFile2File(&spec));
        EXPECT_EQ(packageNames(), c.names);
    }
    // The last case ended with no counted package, yet package 1 can be read and holds A's values,
    // not Old1's. The import writes the records even where the count then leaves them out.
    tPrintPackage read;
    ASSERT_TRUE(GetPackage(1, read));
    EXPECT_EQ(read.itemCount, 3);
    EXPECT_EQ(read.items[2].kind, 1);
    EXPECT_EQ(read.items[2].slot, 3);
    EXPECT_EQ(read.items[2].quantity, 2);
    EXPECT_FLOAT_EQ(GetPackagePrice(1), 7.25f);
    EXPECT_EQ(GetMyPackageUPC(1).ToString(), "4006381333931");
}

TEST_F(LegacyPackages, ACountAboveTenIsHeldToTheTenItemsOfTheRecord) {
    FSSpec spec = makeFile("twelve", kPackagesFileType, 1, {{1, legacyPackage("Twelve", 12, 1)}});
    ASSERT_TRUE(copyPackageResourceFromFile2File(&spec));
    tPrintPackage read;
    ASSERT_TRUE(GetPackage(1, read));
    EXPECT_EQ(read.itemCount, kMaxPackageItems);
}

// A missing file, a null spec and a file without a readable resource fork must all fail before the
// current packages are touched.
TEST_F(LegacyPackages, AMissingOrUnreadableFileIsFalseAndChangesNothing) {
    storeOldPackages(2);
    FSSpec folder = folderSpec(tree());
    FSSpec missing;
    FSMakeFSSpec(folder.vRefNum, folder.parID, P("missing").data(), &missing);
    EXPECT_FALSE(copyPackageResourceFromFile2File(&missing));
    EXPECT_FALSE(copyPackageResourceFromFile2File(nullptr));
    FSSpec plain;
    FSMakeFSSpec(folder.vRefNum, folder.parID, P("plain").data(), &plain);
    // FSpCreate makes the file without a resource fork, unlike FSpCreateResFile. Creator and type
    // are right, so only the missing fork can be the reason for the refusal.
    ASSERT_EQ(FSpCreate(&plain, FOUR_CHAR_CODE("HVKz"), kPackagesFileType, 0), noErr);
    // A file that cannot be read as a resource file is a failure, and the current packages stay.
    EXPECT_FALSE(copyPackageResourceFromFile2File(&plain));
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"Old1", "Old2"}));
}

// Answers the open panel with a path, or cancels; keeps the request it was shown.
class ScriptedOpenPanel : public cocoa::NSOpenPanelPresenter {
public:
    explicit ScriptedOpenPanel(std::optional<std::string> answer) : fAnswer(std::move(answer)) {}
    // Keeps a copy of the request, so that the test can examine it after the panel has returned,
    // and gives the same answer however often it is asked.
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        fRequests.push_back(request);
        return fAnswer;
    }
    std::optional<std::string> fAnswer;
    std::vector<cocoa::NSOpenPanelRequest> fRequests;
};

TEST_F(LegacyPackages, TheCommandImportsOnlyAChosenPackagesFile) {
    // The panel is expected to open in this folder. It must exist before the check below, since
    // fs::canonical fails on a missing path. The name is given in Mac Roman and converted for the
    // file system.
    fs::create_directories(tree() / MacRomanToUTF8("NELV PREFERENCES FOLDER \xC4"));
    makeFile("packs", kPackagesFileType, 1, {{1, legacyPackage("Imported", 1, 1)}});
    // The file holds a well-formed package, so only its type can cause it to be turned down.
    makeFile("prefs", FOUR_CHAR_CODE("pref"), 1, {{1, legacyPackage("Wrong", 1, 1)}});
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        bool result;
        std::vector<std::string> names;
    } cases[] = {
        {"cancelled", std::nullopt, false, {"Old1"}},
        {"a file of another type", (tree() / "prefs").string(), false, {"Old1"}},
        {"a folder", tree().string(), false, {"Old1"}},
        {"a packages file", (tree() / "packs").string(), true, {"Imported"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the single package Old1 for every case, so a result cannot be left over from
        // the case before.
        storeOldPackages(1);
        auto panel = std::make_shared<ScriptedOpenPanel>(c.answer);
        auto previous = cocoa::SetOpenPanelPresenter(panel);
        EXPECT_EQ(myLoadOtherPackageFile(), c.result);
        // The former presenter goes back before the checks, so a failing ASSERT cannot leave the
        // scripted panel installed for other tests.
        cocoa::SetOpenPanelPresenter(previous);
        EXPECT_EQ(packageNames(), c.names);
        ASSERT_EQ(panel->fRequests.size(), 1u);
        EXPECT_EQ(panel->fRequests[0].message, "Choose a packages file");
        EXPECT_EQ(fs::path(panel->fRequests[0].directory),
                  fs::canonical(tree() / MacRomanToUTF8("NELV PREFERENCES FOLDER \xC4")));
        EXPECT_FALSE(panel->fRequests[0].canChooseDirectories);
        EXPECT_FALSE(panel->fRequests[0].allowsMultipleSelection);
    }
}

TEST_F(LegacyPackages, TheShellsDialogIsAskedForAPackagesFileWithItsPrompt) {
    FSSpec spec = makeFile("packs", kPackagesFileType, 1, {{1, legacyPackage("Imported", 1, 1)}});
    std::vector<std::pair<OSType, SInt16>> asked;
    bool choose = false;
    // The chooser fills in the spec on both calls and returns what choose holds at that moment.
    // The first call must fail although a valid file was named: the return value decides, not the
    // spec.
    SetStationFileChooser([&](FSSpec* chosen, OSType type, SInt16 prompt) {
        asked.emplace_back(type, prompt);
        *chosen = spec;
        return choose;
    });
    EXPECT_FALSE(myLoadOtherPackageFile());
    choose = true;
    EXPECT_TRUE(myLoadOtherPackageFile());
    // The chooser refers to locals of this test and has to be removed before they go out of scope.
    SetStationFileChooser({});
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"Imported"}));
    EXPECT_EQ(asked, (std::vector<std::pair<OSType, SInt16>>(2, {kPackagesFileType, kPackagesFilePrompt})));
}

// The gate is consulted before the file is chosen. When it refuses, the operator is not asked for
// a file at all, which is why the count of questions stays 0.
TEST_F(LegacyPackages, TheGateSaysNoAndNoPackageIsImported) {
    storeOldPackages(2);
    FSSpec spec = makeFile("gated", kPackagesFileType, 1, {{1, legacyPackage("Imported", 1, 1)}});
    int asked = 0;
    SetStationFileChooser([&](FSSpec* chosen, OSType, SInt16) {
        ++asked;
        *chosen = spec;
        return true;
    });
    SetSettingsReplaceGate([] { return false; });
    EXPECT_FALSE(myLoadOtherPackageFile());
    SetSettingsReplaceGate({});
    SetStationFileChooser({});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"Old1", "Old2"}));
}

} // namespace
