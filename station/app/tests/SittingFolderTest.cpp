// The sitting folder inside the main images folder: its name from every naming mode (typed and barcode customer
// names with separators, dots, non-Mac characters and the longest name a field holds), the date and time texts,
// an existing folder reused, a file of the same name left alone, the operator's cancel, the capture sub-folders and
// the barcode sitting's last stage.
#include "station/app/SittingFolder.h"
#include "cmake/TestPaths.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/ShellGlobals.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/TCopyFilesCommand.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using filetest::setPascal;

// 9:05:03 in the morning of 15 December 2026.
constexpr DateTimeRec kMorning{2026, 12, 15, 9, 5, 3, 3};

// The sitting-folder window answered by the test.
void AnswerFolderName(std::function<OSType(CStr255_AC&)> answer) {
    // Starts from an empty set of dialogs, so an answer installed earlier in the test is replaced
    // as a whole and not added to.
    SittingFolderDialogs dialogs;
    dialogs.askFolderName = std::move(answer);
    SetSittingFolderDialogs(std::move(dialogs));
}

class SittingFolderTest : public ::testing::Test, protected filetest::TempFileTree {
protected:
    // Builds a main images folder and an application folder on disk, then points the process-wide
    // preferences and globals at them. What was there before is saved first, for TearDown to put
    // back.
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("sittingfolder");
        fMain = tree() / "MAIN IMAGES FOLDER";
        fs::create_directories(fMain);
        fs::create_directories(tree() / "Application");
        SInt16 v = 0;
        SInt32 id = 0;
        // The code under test knows folders by volume and directory id, so the path is turned into
        // that pair before it goes into the preferences.
        folderID(fMain, &v, &id);
        fSavedFolders = *getMySittingDirectoryPrefs();
        getMySittingDirectoryPrefs()->mainVRefNum = v;
        getMySittingDirectoryPrefs()->mainDirID = id;
        folderID(tree() / "Application", &appvRefNum, &appDirID);
        fSavedPrefs = *getMyStartSittingPrefs();
        // Factory defaults first, then the test's own choices, so settings left by an earlier test
        // cannot change a folder name.
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        getMyStartSittingPrefs()->folderNameMode = 0;
        // SetClock hands back the clock it replaces, which is kept for TearDown. With the time
        // held at kMorning the dated folder names can be written out as fixed texts.
        fPreviousClock = SetClock(fClock);
        fClock->setLocalDate(kMorning);
        // The handler is the other place where the sitting folder is kept; tests compare it with
        // gSittingFSSpec or ask it where pictures go.
        setCurrentInputHandler(&fHandler);
        gSittingFSSpec = FSSpec{};
        // The application's progress window needs the application object, which these tests do not make: one an
        // earlier test of the process left behind is put aside.
        fSavedIndicator = std::exchange(gProgressIndicator, nullptr);
    }
    void TearDown() override {
        gProgressIndicator = fSavedIndicator;
        SetResourcesFolders({});
        setCurrentInputHandler(nullptr);
        // Some answers hold a test's local variables by reference, so they must be gone once the
        // test body has ended.
        SetSittingFolderDialogs({});
        SetClock(fPreviousClock);
        *getMyStartSittingPrefs() = fSavedPrefs;
        *getMySittingDirectoryPrefs() = fSavedFolders;
        appvRefNum = 0;
        appDirID = 0;
        gSittingFSSpec = FSSpec{};
        removeTree();
    }

    tStartSittingPrefStruct& prefs() { return *getMyStartSittingPrefs(); }
    // Every item below the test's tree, as paths relative to it.
    std::set<std::string> everything() {
        std::set<std::string> items;
        // Names that start with "._" are AppleDouble companions, which hold a file's Mac
        // attributes on volumes that cannot store them. They are left out so the expected sets are
        // the same on any volume.
        for (const auto& entry : fs::recursive_directory_iterator(tree()))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                items.insert(fs::relative(entry.path(), tree()).string());
        return items;
    }
    std::string sittingName() const {
        return std::string(reinterpret_cast<const char*>(gSittingFSSpec.name + 1), gSittingFSSpec.name[0]);
    }
    fs::path sittingPath() const {
        // A reference that leads to no folder gives an empty path, so the comparison in the test
        // fails with a readable message.
        return files::FolderPath(gSittingFSSpec.vRefNum, gSittingFSSpec.parID).value_or(fs::path());
    }

    // The main images folder on disk, which must keep its directory id during a test because the
    // preferences hold that id and not the path.
    fs::path fMain;
    std::shared_ptr<VirtualClock> fClock = std::make_shared<VirtualClock>();
    std::shared_ptr<Clock> fPreviousClock;
    tStartSittingPrefStruct fSavedPrefs{};
    tSittingDirectoryStruct fSavedFolders{};
    TNELVFileHandler fHandler;
    ScopedScriptedAlerts fAlerts;
    TMyProgressIndicator* fSavedIndicator = nullptr;
};

TEST_F(SittingFolderTest, DateAndTimeTexts) {
    struct Case {
        DateTimeRec when;
        const char* date;
        const char* time;
    };
    // The month comes first, and month and day take two digits. Hours run on a twelve-hour clock
    // without a leading zero: 23 becomes 11 PM and 12 stays 12 PM, but the hour after midnight is
    // written 0 and not 12.
    const Case cases[] = {
        {kMorning, "12-15-2026", "9;05;03 AM"},
        {{2026, 12, 15, 12, 0, 0, 3}, "12-15-2026", "12;00;00 PM"},
        {{2026, 1, 5, 0, 30, 0, 2}, "01-05-2026", "0;30;00 AM"},
        {{2026, 7, 4, 23, 59, 9, 7}, "07-04-2026", "11;59;09 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDateString(c.when).ToString(), c.date);
        EXPECT_EQ(GetTimeString(c.when).ToString(), c.time);
    }
    // Mode 1 puts the date first and mode 2 the time. Both names end in byte C4, the florin sign
    // in Mac OS Roman, which the next test finds on disk as the UTF-8 pair C6 92.
    prefs().sittingFolderMode = 1;
    EXPECT_EQ(BuildDateTimeString(kMorning).ToString(), "12-15-2026-9;05;03 AM\xC4");
    prefs().sittingFolderMode = 2;
    EXPECT_EQ(BuildDateTimeString(kMorning).ToString(), "9;05;03 AM-12-15-2026\xC4");
    // These two take no date: they read the clock, which SetUp fixed at kMorning.
    EXPECT_EQ(GetSittingDateText().ToString(), "12-15-2026");
    EXPECT_EQ(GetSittingTimeText().ToString(), "9;05;03 AM");
}

// Every naming mode, and customer texts that must stay one folder inside the main images folder.
TEST_F(SittingFolderTest, FolderNamesOfEveryModeStayInsideTheMainImagesFolder) {
    // 31 characters is the limit given to setPascal below, so this text fills the field
    // completely.
    const std::string longest(31, 'x');
    struct Case {
        const char* what;
        SInt16 folderMode;
        SInt16 nameMode;
        std::string customer;
        SInt16 result;
        std::string onDisk; // the folder made in the main images folder; empty when none
    };
    // On disk a slash separates folders, so a slash in a Mac name is stored as a colon:
    // "../../etc" becomes the single name "..:..:etc" and cannot climb out of the main folder. The
    // bare names "." and ".." have no slash to replace and are refused with bdNamErr. Accented
    // letters change from Mac OS Roman to UTF-8, so byte 9F becomes C3 BC.
    const Case cases[] = {
        {"date then time", 1, 0, "", 0, "12-15-2026-9;05;03 AM\xC6\x92"},
        {"time then date", 2, 0, "", 0, "9;05;03 AM-12-15-2026\xC6\x92"},
        {"customer text", 3, 0, "Smith", 0, "Smith"},
        {"custom rule", 3, 1, "ignored", 0, "Studio_12-15-2026"},
        {"date digits", 3, 2, "ignored", 0, "20261215"},
        {"a slash is one name", 3, 0, "A/B", 0, "A:B"},
        {"a colon is kept", 3, 0, "A:B", 0, "A:B"},
        {"parent folder refused", 3, 0, "..", bdNamErr, ""},
        {"this folder refused", 3, 0, ".", bdNamErr, ""},
        {"slashes and dots", 3, 0, "../../etc", 0, "..:..:etc"},
        {"Mac characters", 3, 0, "M\x9Fller \x8A", 0, "M\xC3\xBCller \xC3\xA4"},
        {"longest field", 3, 0, longest, 0, longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied, not made again: the folder keeps its directory id.
        for (const auto& entry : fs::directory_iterator(fMain))
            fs::remove_all(entry.path());
        prefs().sittingFolderMode = c.folderMode;
        prefs().folderNameMode = c.nameMode;
        // Names are taken from the preferences without the window, for which this test installs no
        // answer.
        prefs().dontPromptForNames = 1;
        // These switches shape the custom rule's case: text and date on and location off give
        // "Studio_12-15-2026". The other cases show no trace of them.
        prefs().folderNameUseText = 1;
        prefs().folderNameUseDate = 1;
        prefs().folderNameUseLocation = 0;
        setPascal(prefs().folderNameText, "Studio", 31);
        setPascal(prefs().customerNameText, c.customer, 31);
        // Cleared so that a folder left over from the case before cannot satisfy the path check.
        gSittingFSSpec = FSSpec{};
        EXPECT_EQ(CreateCustomFolder(), c.result);
        // The whole tree is compared and not just the main folder, so a folder made beside it, or
        // an extra one inside it, fails the case. A refused name must leave these two items alone.
        std::set<std::string> expected = {"Application", "MAIN IMAGES FOLDER"};
        if (!c.onDisk.empty()) {
            expected.insert("MAIN IMAGES FOLDER/" + c.onDisk);
            EXPECT_EQ(sittingPath(), fMain / c.onDisk);
            // Packed fields are compared by value.
            const SInt32 handed = fHandler.GetStartSittingFSSpec().parID;
            const SInt32 made = gSittingFSSpec.parID;
            EXPECT_EQ(handed, made);
        }
        EXPECT_EQ(everything(), expected);
    }
}

TEST_F(SittingFolderTest, AnExistingFolderIsReusedAndAFileOfTheNameIsLeftAlone) {
    prefs().sittingFolderMode = 3;
    prefs().dontPromptForNames = 1;
    setPascal(prefs().customerNameText, "Smith", 31);
    fs::create_directories(fMain / "Jones");
    // A plain file holds the wanted name, so the folder has to move on to "Smith 1" and the notes
    // must survive unchanged.
    filetest::writeFile(fMain / "Smith", "a customer's notes");
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(sittingPath(), fMain / "Smith 1");
    EXPECT_EQ(filetest::readFile(fMain / "Smith"), "a customer's notes");
    // The same again: "Smith 1" is a folder now and is reused.
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(sittingPath(), fMain / "Smith 1");
    setPascal(prefs().customerNameText, "Jones", 31);
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(sittingPath(), fMain / "Jones");
    // Three calls leave one new folder: the second took "Smith 1" again and the third took
    // "Jones", so there is no "Smith 2" or "Jones 1".
    EXPECT_EQ(everything(), (std::set<std::string>{"Application", "MAIN IMAGES FOLDER", "MAIN IMAGES FOLDER/Jones",
                                                   "MAIN IMAGES FOLDER/Smith", "MAIN IMAGES FOLDER/Smith 1"}));
}

TEST_F(SittingFolderTest, TheTypedNameWindowAsksAgainUntilANameIsAccepted) {
    prefs().sittingFolderMode = 3;
    prefs().dontPromptForNames = 0;
    setPascal(prefs().customerNameText, "Proposal", 31);
    fs::create_directories(fMain / "Taken");
    struct Answer {
        OSType dismisser;
        const char* text;
    };
    // One entry for each opening of the window: an empty name, which is not accepted, then the
    // existing folder twice.
    std::vector<Answer> answers = {
        {FOUR_CHAR_CODE("ok  "), ""}, {FOUR_CHAR_CODE("ok  "), "Taken"}, {FOUR_CHAR_CODE("ok  "), "Taken"}};
    std::vector<std::string> shown;
    AnswerFolderName([&](CStr255_AC& name) {
        // Recorded before the answer overwrites it, so shown holds the text the window was opened
        // with.
        shown.push_back(name.ToString());
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        name = CStr255_AC(answer.text);
        return answer.dismisser;
    });
    // The existing folder: declined once with alert 1005, then taken.
    fAlerts->answer({1, 2, 1});
    // The scripted alert answers are used in order: 1 dismisses the alert for the empty name, 2
    // declines the existing folder and brings the window back, and 1 accepts it at the third
    // opening.
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(shown.front(), "Proposal");
    EXPECT_EQ(sittingPath(), fMain / "Taken");
    // All three answers were used, so the window came up exactly three times.
    EXPECT_TRUE(answers.empty());
    const std::vector<SInt16> ids = fAlerts->alertIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kExistingSittingFolderAlert), 2);

    // A cancel leaves the current sitting folder as it was and makes nothing.
    const FSSpec before = gSittingFSSpec;
    AnswerFolderName([](CStr255_AC&) { return FOUR_CHAR_CODE("canc"); });
    // A cancel is reported as -99, which tells it apart from success and from the file errors in
    // the other tests.
    EXPECT_EQ(CreateCustomFolder(), -99);
    const SInt32 after = gSittingFSSpec.parID;
    const SInt32 kept = before.parID;
    EXPECT_EQ(after, kept);
    EXPECT_EQ(everything(), (std::set<std::string>{"Application", "MAIN IMAGES FOLDER", "MAIN IMAGES FOLDER/Taken"}));
}

// A name typed in letters Mac OS Roman cannot hold names the folder on disk in those letters: made, asked about when
// it is there, then reused; a file of the name is left alone.
TEST_F(SittingFolderTest, ATypedNameKeepsItsLettersOnDisk) {
    prefs().sittingFolderMode = 3;
    prefs().dontPromptForNames = 0;
    // The literal is split before the "d" because a hex escape takes in all the hex digits that
    // follow it; written in one piece, B3 and d would be read as one number too large for a char.
    const std::string name = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99\xE7\x9C\x9F"; // Łódź 写真
    SittingFolderDialogs dialogs;
    std::vector<std::string> shown;
    // This answer receives the name as UTF-8 text and not as a Mac string, so letters outside Mac
    // OS Roman reach the disk unchanged.
    dialogs.askFolderNameInLetters = [&](std::string& typed) {
        shown.push_back(typed);
        typed = name;
        return FOUR_CHAR_CODE("ok  ");
    };
    SetSittingFolderDialogs(dialogs);
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(sittingPath(), fMain / name);
    // A new name raises no question; alert 1005 belongs to a folder that is already there.
    EXPECT_TRUE(fAlerts->alertIDs().empty());

    // There now: alert 1005 asks, and the folder is taken.
    fAlerts->answer({1});
    EXPECT_EQ(CreateCustomFolder(), 0);
    EXPECT_EQ(sittingPath(), fMain / name);
    const std::vector<SInt16> ids = fAlerts->alertIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kExistingSittingFolderAlert), 1);

    // A file of a typed name is left alone: the folder takes the first free number.
    const std::string other = "Zo\xC3\xAB \xC5\x81";
    filetest::writeFile(fMain / other, "notes");
    dialogs.askFolderNameInLetters = [&](std::string& typed) {
        typed = other;
        return FOUR_CHAR_CODE("ok  ");
    };
    SetSittingFolderDialogs(dialogs);
    EXPECT_EQ(CreateCustomFolder(), 0);
    // The number is added to the full typed name, with none of its letters lost.
    EXPECT_EQ(sittingPath(), fMain / (other + " 1"));
    EXPECT_EQ(filetest::readFile(fMain / other), "notes");
    EXPECT_EQ(everything(),
              (std::set<std::string>{"Application", "MAIN IMAGES FOLDER", "MAIN IMAGES FOLDER/" + name,
                                     "MAIN IMAGES FOLDER/" + other, "MAIN IMAGES FOLDER/" + other + " 1"}));
}

TEST_F(SittingFolderTest, AMissingMainImagesFolderIsReported) {
    prefs().sittingFolderMode = 1;
    // The preferences still hold the ids of the folder removed here, as they would if a disk or
    // folder went away between sittings.
    fs::remove_all(fMain);
    EXPECT_EQ(CreateCustomFolder(), dirNFErr);
    // The missing folder is not made again, and no sitting folder turns up elsewhere in the tree.
    EXPECT_EQ(everything(), std::set<std::string>{"Application"});
}

TEST_F(SittingFolderTest, PicturesGoIntoTheLowestSubFolderSwitchedOn) {
    prefs().sittingFolderMode = 3;
    prefs().dontPromptForNames = 1;
    setPascal(prefs().customerNameText, "Smith", 31);
    ASSERT_EQ(CreateCustomFolder(), 0);
    // With all the sub-folders switched on there is a real choice to make, and the first of them
    // must win.
    for (SInt16& on : prefs().copyImages.subFolderOn)
        on = 1;
    FSSpec folder = gSittingFSSpec;
    CreateAllInFolders(folder);
    for (const char* name : {"Raw Image Folder", "Folder 2", "Folder 3", "Folder 4", "Folder 5"})
        EXPECT_TRUE(fs::is_directory(fMain / "Smith" / name)) << name;
    // The handler is asked because it decides where captured pictures go: after the sub-folders
    // are made it must point at one of them and no longer at "Smith" itself.
    const FSSpec capture = fHandler.GetStartSittingFSSpec();
    EXPECT_EQ(files::FolderPath(capture.vRefNum, capture.parID), fMain / "Smith" / "Raw Image Folder");
}

TEST_F(SittingFolderTest, TheBarcodeSittingsLastStageCopiesTheMatchedPicturesAndKeepsTheMode) {
    prefs().sittingFolderMode = 5;
    prefs().folderNameMode = 0;
    prefs().dontPromptForNames = 1;
    setPascal(prefs().customerNameText, "Barcode 7", 31);
    // The pictures wait in a temporary folder inside the application folder, which the code finds
    // through the ids SetUp put into appvRefNum and appDirID.
    fs::create_directories(tree() / "Application" / kTemporarySittingFolderName);
    filetest::writeFile(tree() / "Application" / kTemporarySittingFolderName / "IMG_1.JPG", "picture");
    filetest::writeFile(tree() / "Application" / kTemporarySittingFolderName / "IMG_2.JPG", "not matched");
    // An entry is a file name, a tab, the number and a carriage return. The 7 comes back as 0007
    // at the front of the copy's name, "0007_001.JPG".
    filetest::writeFile(tree() / "Application" / kTemporarySittingFolderName / kBarcodeMatchedListName,
                        "IMG_1.JPG\t7\r");
    EXPECT_EQ(DoFinalStep(), 0);
    // The mode must still be 5 afterwards, or the next sitting would not start as a barcode
    // sitting.
    EXPECT_EQ(prefs().sittingFolderMode, 5);
    EXPECT_EQ(filetest::readFile(fMain / "Barcode 7" / "0007_001.JPG"), "picture");
    EXPECT_FALSE(fs::exists(fMain / "Barcode 7" / "IMG_2.JPG")) << "only what the barcode helper matched";
    AnswerFolderName([](CStr255_AC&) { return FOUR_CHAR_CODE("canc"); });
    // Prompting goes back on so that the window's cancel is reached. The last stage passes on the
    // -99 and, on this early way out too, leaves the mode at 5.
    prefs().dontPromptForNames = 0;
    EXPECT_EQ(DoFinalStep(), -99);
    EXPECT_EQ(prefs().sittingFolderMode, 5);
}

} // namespace
