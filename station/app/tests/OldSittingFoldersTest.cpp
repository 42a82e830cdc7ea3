// Old sitting folders cleared from the main images folder: the cut-off (23 hours and the present minutes of the day
// days + 1 back), only visible folders older than it, asked about one by one when the operator chose the folder,
// silently for the station's own main images folder.
#include "station/app/OldSittingFolders.h"
#include "cmake/TestPaths.h"

#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/DateTime.h"
#include "platform/files/Files.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/StationClasses.h"
#include "station/input/TAllFilesHandler.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kDay = 86400;
constexpr UInt32 kHour = 3600;

// Each test gets two candidate main images folders, one under the application folder the station
// reader reports and one elsewhere, plus a fixed clock, so the age of an item can be worked out to
// the second.
class OldSittingFolders : public FrameworkFixture {
protected:
    OldSittingFolders() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterMacAppClasses();
        fs::create_directories(fOwnMain);
        fs::create_directories(fChosenMain);
        SInt32 parent = 0;
        // The ID is that of "Applications" itself, so a spec with it as parent names things inside
        // that folder. The folder must exist by now; creating fOwnMain made it.
        EXPECT_TRUE(files::FolderID(fTemp.path() / "Applications", &fApplication.vRefNum, &parent));
        fApplication.parID = parent;
        StationFolderReaders readers;
        // The reader captures this fixture, so it must be reset before the fixture is gone.
        readers.applicationFolder = [this] { return fApplication; };
        InstallStationFolderReaders(readers);
        // Copied before a test can point the shared record at its own folders; the destructor
        // writes it back for the tests that follow.
        fSaved = *getMySittingDirectoryPrefs();
        // Today is 18 December 2026, 14:35:20.
        DateTimeRec now{};
        now.year = 2026;
        now.month = 12;
        now.day = 18;
        now.hour = 14;
        now.minute = 35;
        now.second = 20;
        fClock->setLocalDate(now);
        // Read after the clock is set, so that fNow is the fixed date and the ages counted back
        // from it match what the code under test sees.
        GetDateTime(&fNow);
    }
    ~OldSittingFolders() override {
        *getMySittingDirectoryPrefs() = fSaved;
        ResetStationFolderReaders();
    }
    // Changes just the volume and directory ID in the shared record. It has to be called again
    // when the folder is recreated.
    void UseMainImagesFolder(const fs::path& folder) {
        tSittingDirectoryStruct& record = *getMySittingDirectoryPrefs();
        EXPECT_TRUE(files::FolderID(folder, &record.mainVRefNum, &record.mainDirID));
    }
    // An item of the main images folder created at that local time (seconds since 1904).
    void MakeItem(const fs::path& folder, const std::string& name, UInt32 created, bool isFolder = true) {
        const fs::path item = folder / name;
        if (isFolder) {
            fs::create_directories(item);
            // The file inside makes the folder non-empty, so a deletion has to deal with contents
            // too. It is written before the creation date is set.
            std::ofstream(item / "IMG_0001.JPG") << "x";
        } else {
            std::ofstream(item) << "x";
        }
        // The catalog's dates are local: the difference to the set date tells the offset.
        constexpr double kProbe = 1.7e9;
        ASSERT_EQ(files::SetCreationDate(item, kProbe), noErr);
        // Both dates become double before the subtraction: an item wanted earlier than the probe
        // gives a negative difference, where UInt32 would wrap. If the catalog reads the probe as
        // 500 seconds later than wanted, the date is set to kProbe - 500.
        ASSERT_EQ(files::SetCreationDate(item, kProbe + (double(created) - double(Created(folder, name)))), noErr);
        // The read-back confirms that the offset measured at the probe date also holds at the
        // final date. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(Created(folder, name), created) << name;
    }
    // Folders and files keep their creation date in different members of the catalog record, so
    // the kind is checked before reading.
    static UInt32 Created(const fs::path& folder, const std::string& name) {
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID));
        CInfoPBRec pb{};
        EXPECT_EQ(myPBGetCatInfoSyncName(vRefNum, dirID, CStr255_AC(std::string_view(name)), &pb), noErr);
        return IsFolder(pb) ? pb.dirInfo.ioDrCrDat : pb.hFileInfo.ioFlCrDat;
    }
    // Entries starting with "._" are left out, but other dot names stay in, which lets a test see
    // that a hidden folder survived. A set makes the directory's order irrelevant.
    static std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.insert(entry.path().filename().string());
        return names;
    }

    // Declared first because the initializers below use its path; it is also destroyed after them.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry{fTemp.path() / "registry"};
    fs::path fOwnMain = fTemp.path() / "Applications" / "MAIN IMAGES FOLDER \xC6\x92";
    fs::path fChosenMain = fTemp.path() / "Elsewhere" / "Sittings";
    FSSpec fApplication{};
    tSittingDirectoryStruct fSaved{};
    UInt32 fNow = 0;
};

// The expected value is now - hour hours - (days + 1) days + 23 hours, so minutes and seconds
// carry over. Day 100 at 14:35 with 7 days goes to day 100 at 00:35, then day 92 at 00:35, then
// day 92 at 23:35.
TEST_F(OldSittingFolders, TheCutOffIsTwentyThreeHoursOfTheDayDaysPlusOneBack) {
    struct Case {
        UInt32 now;
        SInt16 hour;
        SInt16 days;
        UInt32 cutOff;
    } cases[] = {
        {100 * kDay + 14 * kHour + 35 * 60, 14, 7, 92 * kDay + 23 * kHour + 35 * 60},
        {100 * kDay, 0, 2, 97 * kDay + 23 * kHour},
        {100 * kDay + 23 * kHour, 23, 90, 9 * kDay + 23 * kHour},
        // Unsigned: a cut-off before 1904 wraps as the stored dates would.
        {kDay, 0, 2, UInt32(kDay - 2 * kDay - kHour)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldSittingFolderCutOff(c.now, c.hour, c.days), c.cutOff) << c.now << " " << c.days;
}

TEST_F(OldSittingFolders, OnlyVisibleFoldersOlderThanTheCutOffGoFromTheOwnFolderWithoutAQuestion) {
    UseMainImagesFolder(fOwnMain);
    EXPECT_TRUE(IsDefaultMainImagesFolder());
    // At 14:35 with 7 days: 8 days ago at 22:00 is older than the cut-off (23:35 that day), 7 days ago at 10:00
    // is not.
    const UInt32 today = fNow - (14 * kHour + 35 * 60 + 20);
    MakeItem(fOwnMain, "8 days 22h", today - 8 * kDay + 22 * kHour);
    MakeItem(fOwnMain, "7 days 10h", today - 7 * kDay + 10 * kHour);
    MakeItem(fOwnMain, "a year", today - 365 * kDay);
    // This file and the hidden folder below are as old as "a year", which is deleted, so age can't
    // be what keeps them.
    MakeItem(fOwnMain, "old file.jpg", today - 365 * kDay, false);
    MakeItem(fOwnMain, ".hidden old", today - 365 * kDay);
    deleteOldSittingFolders(7, false);
    EXPECT_TRUE(fAlerts->requests().empty());
    EXPECT_EQ(Names(fOwnMain), (std::set<std::string>{"7 days 10h", "old file.jpg", ".hidden old"}));
}

TEST_F(OldSittingFolders, AChosenFolderAsksAboutEachOldFolderAndTheStopEndsTheWalk) {
    UseMainImagesFolder(fChosenMain);
    EXPECT_FALSE(IsDefaultMainImagesFolder());
    // 40 days is past the 30-day limit used below, while "recent" at one day is not and raises no
    // question.
    const UInt32 old = fNow - 40 * kDay;
    struct Case {
        const char* what;
        std::vector<SInt16> answers;
        std::set<std::string> left;
        size_t asked;
    } cases[] = {
        // The walk goes from the last item to the first: "c", "b", "a" in name order.
        {"delete all", {1, 1, 1}, {"recent"}, 3},
        {"keep the second", {1, 2, 1}, {"b", "recent"}, 3},
        {"stop at the second", {1, 3}, {"a", "b", "recent"}, 2},
    };
    // Answer 1 deletes, 2 keeps and 3 ends the walk. With {1, 3}, "c" is deleted, "b" stops the
    // walk and "a" is not asked about, so two alerts appear and "a" and "b" remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(fChosenMain);
        fs::create_directories(fChosenMain);
        // The recreated folder may have a new directory ID, so the record must be pointed at it
        // again.
        UseMainImagesFolder(fChosenMain);
        for (const char* name : {"a", "b", "c"})
            MakeItem(fChosenMain, name, old);
        MakeItem(fChosenMain, "recent", fNow - kDay);
        fAlerts->clear();
        for (SInt16 answer : c.answers)
            fAlerts->answer(answer);
        deleteOldSittingFolders(30, true);
        EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>(c.asked, kDeleteOldSittingFolderAlert));
        EXPECT_EQ(Names(fChosenMain), c.left);
    }
}

TEST_F(OldSittingFolders, AMainImagesFolderThatCannotBeReadDeletesNothing) {
    UseMainImagesFolder(fChosenMain);
    MakeItem(fChosenMain, "old", fNow - 400 * kDay);
    // The volume stays valid and the folder on disk is untouched. Its item is old enough to go
    // with 2 days, so its survival comes from the directory ID that can't be resolved.
    getMySittingDirectoryPrefs()->mainDirID = 0x7FFFFF00;
    deleteOldSittingFolders(2, true);
    EXPECT_TRUE(fAlerts->requests().empty());
    EXPECT_EQ(Names(fChosenMain), std::set<std::string>{"old"});
}

TEST_F(OldSittingFolders, ALinkToAnOldFolderElsewhereIsNeverFollowed) {
    UseMainImagesFolder(fOwnMain);
    const UInt32 today = fNow - (14 * kHour + 35 * 60 + 20);
    const fs::path elsewhere = fTemp.path() / "Elsewhere";
    MakeItem(elsewhere, "Archive", today - 365 * kDay);
    fs::create_directory_symlink(elsewhere / "Archive", fOwnMain / "Archive link");
    MakeItem(fOwnMain, "a year", today - 365 * kDay);
    deleteOldSittingFolders(7, false);
    // "a year" being gone shows that the walk did run and passed over the link.
    EXPECT_EQ(Names(fOwnMain), std::set<std::string>{"Archive link"});
    // Deleting through the link could empty the target yet leave both names in place, so the
    // contents are checked as well.
    EXPECT_EQ(Names(elsewhere / "Archive"), std::set<std::string>{"IMG_0001.JPG"});
}

TEST_F(OldSittingFolders, TheFolderOfTheSittingInProgressStaysHoweverOld) {
    UseMainImagesFolder(fOwnMain);
    const UInt32 today = fNow - (14 * kHour + 35 * 60 + 20);
    MakeItem(fOwnMain, "in progress", today - 365 * kDay);
    MakeItem(fOwnMain, "a year", today - 365 * kDay);
    TAllFilesHandler handler;
    FSSpec sitting{};
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(fOwnMain / "in progress", &vRefNum, &dirID));
    sitting.vRefNum = vRefNum;
    // The sitting folder's own ID goes in as the parent and the name stays empty, so the folder is
    // recognised by its directory ID.
    sitting.parID = dirID;
    handler.SetStartSittingFSSpec(sitting);
    handler.SetStartSitting(true);
    TNELVFileHandler* previous = setCurrentInputHandler(&handler);
    deleteOldSittingFolders(7, false);
    // The handler is a local object, so the previous one must be put back before the test ends, or
    // the current handler would dangle.
    setCurrentInputHandler(previous);
    handler.SetStartSitting(false);
    EXPECT_EQ(Names(fOwnMain), std::set<std::string>{"in progress"});
    EXPECT_EQ(Names(fOwnMain / "in progress"), std::set<std::string>{"IMG_0001.JPG"});
}

} // namespace
