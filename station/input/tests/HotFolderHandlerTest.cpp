// The hot-folder and memory-card handler: what one poll takes in, the files it leaves for later (temporary names,
// files still being written, files that are not whole pictures), the deletion after the copy and the trimming of the
// hot folder, and a card that cannot be read.
#include "platform/carbon/DateTime.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "widgets/TMyProgressIndicator.h"

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// A hot-folder handler whose copy of one named file fails and whose folder can be made unreadable.
class ScriptedHotFolderHandler : public TDummyCameraHandler {
public:
    // A copy of the original with this name returns ioErr without reaching the real copy. The
    // comparison uses the original's name in the hot folder, not the name its copy would get from
    // the sitting's naming.
    std::string failCopyOf;
    // While set, the date read reports ioErr, though the folder and its files stay on the disk. A
    // test can therefore check afterwards that the handler left those files alone.
    bool folderUnreadable = false;
    // Where no disk can be filled for real: the copies after this many fail as on a full disk.
    int copiesBeforeFullDisk = -1;

protected:
    // The two scripted failures come before the real copy, so a failed call leaves nothing in the
    // sitting folder. The name is tested first, so a copy refused by name does not use up one of
    // the copies counted before the full disk.
    OSErr SaveCopyInSittingFolder(TFile* original, FSSpec& copy) override {
        if (original->GetName().ToString() == failCopyOf)
            return ioErr;
        // The counter stays at 0 once it gets there, so the disk remains full for the rest of the
        // test. With 12, twelve calls go through and count down to 0, and the thirteenth and later
        // ones return dskFulErr. The default of -1 passes both tests and leaves the copying
        // unlimited.
        if (copiesBeforeFullDisk == 0)
            return dskFulErr;
        if (copiesBeforeFullDisk > 0)
            --copiesBeforeFullDisk;
        return TDummyCameraHandler::SaveCopyInSittingFolder(original, copy);
    }
    // The failure is placed on the date because the poll meets it there before it looks at single
    // files. The cast gives both branches of the conditional the same type.
    OSErr ReadFolderDate(UInt32& date) override {
        return folderUnreadable ? OSErr(ioErr) : TDummyCameraHandler::ReadFolderDate(date);
    }
};

// Encodes a real gray JPEG, so the handler's check for a whole picture has something to decode.
// Tests pass different widths to get pictures with different bytes, which lets a comparison tell
// one picture's copy from another's.
std::vector<UInt8> Picture(int width, int height = 16) {
    const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(width, height);
    return {bytes.begin(), bytes.end()};
}

// The default mode replaces the file, while std::ios::app adds to its end, which is how the tests
// write a picture in slices. The stream closes on return, so the bytes have been handed to the
// file before the next poll looks at it.
void WriteFile(const fs::path& file, const std::vector<UInt8>& bytes, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(file, std::ios::binary | std::ios::out | mode);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator. Tests that compare with a picture's bytes therefore treat a missing
// file and a damaged one alike, as not being that picture.
std::vector<UInt8> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files written before the poll looked: their modification time an hour back.
void MakeOld(const fs::path& file) {
    // An hour puts the file well outside the time in which a fresh file might still be growing, so
    // a test that is not about settling gets its pictures on the first poll. Renaming a file keeps
    // this time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(file, old);
}

// Sets up one handler between a hot folder and a sitting folder on the real disk, with the
// listener attached to that handler's list. The test framework builds a new fixture for each test,
// so lists and scripted failures start fresh, but settings, calls and naming are shared and have
// to be set and put back.
class HotFolderTest : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        // The listener moves from the base fixture's list to the list of this handler, so the
        // codes it hears come from the handler under test. TearDown moves it back before the base
        // fixture takes its own setup apart.
        list()->RemoveDependent(&listener);
        setCurrentInputHandler(&hot);
        hot.GetFileList()->AddDependent(&listener);
        hotFolder = folder("hot");
        sittingFolder = folder("sitting");
        FSSpec spec{};
        SInt32 id = 0;
        // The folder's ID goes through a local variable and is then assigned to parID, because
        // fields of the packed FSSpec cannot in general be bound to a reference. The same spec is
        // filled again for the sitting folder, so both of its parts must be set anew there.
        folderRef(hotFolder, spec.vRefNum, id);
        spec.parID = id;
        hot.SetHotFolderFSSpec(spec);
        folderRef(sittingFolder, spec.vRefNum, id);
        spec.parID = id;
        hot.SetStartSittingFSSpec(spec);
        // These two settings are the starting point for the tests: pictures come from a hot folder
        // and are copied into the sitting. Card tests turn sourceIsHotFolder off again, and the
        // deletion settings are switched on where a test needs them.
        InputHandlerSettings().copyIntoSittingFolder = true;
        InputHandlerSettings().sourceIsHotFolder = true;
        // Starts from an empty set of calls, so what an earlier test hooked in is gone. Just the
        // print count is recorded here; tests that need other calls install a further set, which
        // replaces this one.
        InputHandlerCalls calls;
        calls.addToPrintCount = [this](SInt32 quantity, SInt16 kind, SInt32 a, SInt32 b) {
            printCounts.push_back({quantity, kind, a, b});
        };
        SetInputHandlerCalls(std::move(calls));
        // The copies are named by the sitting's naming: the factory's keeps the names they arrive with.
        savedNaming = *getBaseNamePrefPtr();
        *getBaseNamePrefPtr() = tBaseNameStruct{};
        // Set after the whole record has been reset, since the reset would wipe it. Under this
        // mode IMG_0001.JPG arrives in the sitting as IMG_0001.JPG, which is what lets most tests
        // look a copy up by its original's name.
        getBaseNamePrefPtr()->namingMode = 4;
    }
    void TearDown() override {
        *getBaseNamePrefPtr() = savedNaming;
        // The listener is detached before the list is cleared, so the messages of the clearing do
        // not reach it. It goes back on the base fixture's list before the base TearDown runs,
        // which leaves that fixture as its own SetUp had it.
        hot.GetFileList()->RemoveDependent(&listener);
        hot.ClearFileList();
        list()->AddDependent(&listener);
        InputHandlerTree::TearDown();
    }

    // Leaves out names that begin with a dot, so folder comparisons deal with visible items. Tests
    // about invisible files use fs::exists or namesIn instead. The order is the one namesIn gives,
    // and several tests compare it directly with a list in name order.
    std::vector<std::string> names(const fs::path& where) {
        std::vector<std::string> result;
        for (const std::string& name : namesIn(where))
            if (name.front() != '.')
                result.push_back(name);
        return result;
    }
    // Keeps the order of the list, so a comparison with an expected vector checks the sorting as
    // well as the contents. The entries are held as void pointers, and the cast relies on this
    // list holding TImageFileObject entries.
    std::vector<std::string> hotListNames() {
        std::vector<std::string> result;
        for (void* entry : *hot.GetFileList())
            result.push_back(static_cast<TImageFileObject*>(entry)->GetFileName().ToString());
        return result;
    }
    // Gives the messages in the order they were requested. A test with several alerts from one
    // poll sorts them first when the order is not what it checks.
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }

    ScriptedHotFolderHandler hot;
    fs::path hotFolder;
    fs::path sittingFolder;
    // One entry for each call, in the order quantity, kind and the two remaining arguments, so a
    // single comparison checks both the number of calls and their values.
    std::vector<std::array<SInt32, 4>> printCounts;
    tBaseNameStruct savedNaming{};
};

// Follows one picture through the whole intake: the list, the copy's bytes, the original left in
// place, the messages and the print count. Two more polls then show that a picture already met is
// not taken again.
TEST_F(HotFolderTest, OnePollTakesANewPictureIntoTheSittingWithItsMessagesAndCount) {
    const std::vector<UInt8> bytes = Picture(40);
    WriteFile(hotFolder / "IMG_0001.JPG", bytes);
    MakeOld(hotFolder / "IMG_0001.JPG");
    hot.Check4NewFiles();
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"IMG_0001.JPG"});
    EXPECT_EQ(ReadFile(sittingFolder / "IMG_0001.JPG"), bytes);
    EXPECT_EQ(names(hotFolder), std::vector<std::string>{"IMG_0001.JPG"}) << "kept without 'diim'";
    const std::vector<long> codes = listener.codes();
    // kImageAdded is heard twice for one picture. The check of the last three codes covers the end
    // of the sequence, and this count covers the whole of it, including what was sent earlier.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kImageAdded), 2);
    // Must stop the test when it fails, because the next check steps back three places from the
    // end and would leave the vector if there were fewer codes.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<long>(codes.end() - 3, codes.end()),
              (std::vector<long>{kAcquiringImage, kImageAdded, kNewImageSaved}));
    // One call in all, with quantity 1 and kind 8. A second call for the same picture would make
    // this vector longer and fail the comparison.
    EXPECT_EQ(printCounts, (std::vector<std::array<SInt32, 4>>{{1, 8, 0, 0}}));
    // Nothing new: the next polls take nothing more.
    hot.Check4NewFiles();
    hot.Check4NewFiles();
    EXPECT_EQ(hot.GetNumberOfFiles(), 1);
    EXPECT_EQ(names(sittingFolder), std::vector<std::string>{"IMG_0001.JPG"});
}

// Four kinds of name that are not pictures get three treatments. The temporary file is neither
// taken nor recorded, the hidden file and the text file are recorded so that they count as met,
// and .DS_Store is deleted from the folder.
TEST_F(HotFolderTest, TemporaryNamesWaitInvisibleFilesAreRecordedAndFinderFilesDeleted) {
    WriteFile(hotFolder / "IMG_0001.TMP", Picture(20));
    WriteFile(hotFolder / ".DS_Store", {1, 2, 3});
    WriteFile(hotFolder / ".hidden", {1, 2, 3});
    WriteFile(hotFolder / "notes.txt", {'h', 'i'});
    for (const char* name : {"IMG_0001.TMP", ".hidden", "notes.txt"})
        MakeOld(hotFolder / name);
    // The scan goes by index, so the deleted file's neighbour is met on the next look, which the temporary file
    // asks for; the item that vanished under the count is retried after a wait of the virtual clock.
    ScopedVirtualClock clock;
    hot.Check4NewFiles();
    hot.Check4NewFiles();
    EXPECT_EQ(hot.GetNumberOfFiles(), 0);
    EXPECT_FALSE(fs::exists(hotFolder / ".DS_Store"));
    EXPECT_TRUE(fs::exists(hotFolder / ".hidden"));
    std::vector<std::string> recorded;
    for (void* entry : *hot.GetDummyFileList())
        recorded.push_back(static_cast<TFile*>(entry)->GetName().ToString());
    // Sorted because the order of recording is not what is checked here. IMG_0001.TMP must be
    // missing from the record: if it were remembered as met, the picture could be passed over
    // after its rename.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (std::vector<std::string>{".hidden", "notes.txt"}));
    EXPECT_TRUE(alertTexts().empty()) << "a file that is no picture by its name is passed over quietly";

    // The camera's last step, giving the finished file its real name. The rename keeps the old
    // modification time, so the picture has no settling to wait for and the very next poll takes
    // it.
    fs::rename(hotFolder / "IMG_0001.TMP", hotFolder / "IMG_0001.JPG");
    hot.Check4NewFiles();
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"IMG_0001.JPG"});
}

// Checks the count after every poll, so a picture taken one slice too early fails at the slice
// where it happened. The later polls and the byte comparison then show one copy with all of the
// slices in it.
TEST_F(HotFolderTest, APictureWrittenInSlicesIsTakenOnceWholeOnlyWhenComplete) {
    ScopedVirtualClock clock;
    const std::vector<UInt8> bytes = Picture(300, 200);
    const fs::path file = hotFolder / "slow.jpg";
    const std::size_t slices = 6;
    for (std::size_t i = 0; i < slices; ++i) {
        // Computing both borders from the total makes the slices meet without a gap and the last
        // one end exactly at the size. For 1000 bytes in 6 slices the borders are 0, 166, 333,
        // 500, 666, 833 and 1000, so the remainder of the division is spread out rather than lost.
        const std::size_t from = bytes.size() * i / slices;
        const std::size_t to = bytes.size() * (i + 1) / slices;
        WriteFile(file, std::vector<UInt8>(bytes.begin() + long(from), bytes.begin() + long(to)),
                  i == 0 ? std::ios::trunc : std::ios::app);
        // The writer takes half a second between slices; the station polls meanwhile. Cut short, the picture is
        // never taken; once its last slice is written it reads whole and stands still over the short look, and
        // is taken at once, with no settling time.
        for (int poll = 0; poll < 2; ++poll) {
            hot.Check4NewFiles();
            EXPECT_EQ(hot.GetNumberOfFiles(), i + 1 < slices ? 0 : 1) << "slice " << i;
            // Two polls at 15 ticks each make the 30 ticks, half a second, between slices. The
            // time passes on the virtual clock, so the test does not sleep for it.
            clock.clock().advance(15);
        }
    }
    // Taken only once.
    for (int poll = 0; poll < 8; ++poll) {
        // Eight polls, 30 ticks apart, are 240 ticks or four seconds of virtual time. That gives a
        // second intake of the same file ample chance to show itself.
        hot.Check4NewFiles();
        clock.clock().advance(30);
    }
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"slow.jpg"});
    EXPECT_EQ(ReadFile(sittingFolder / "slow.jpg"), bytes);
    EXPECT_EQ(names(sittingFolder), std::vector<std::string>{"slow.jpg"});
    EXPECT_TRUE(alertTexts().empty());
}

// The same case with a real thread and the real clock, so the short look of the poll can fall in
// the middle of a write. Eight slices with 250 milliseconds after each make the writing last about
// two seconds.
TEST_F(HotFolderTest, ARealSlowWriterIsWaitedForAndItsPictureTakenWhole) {
    const std::vector<UInt8> bytes = Picture(400, 300);
    const fs::path file = hotFolder / "written.jpg";
    // Started before the writer, so the watcher is in place when the file first appears and sees
    // the later slices, which change the file but not the folder's date.
    hot.WatchHotFolder();
    // The thread uses bytes and file by reference, so both must outlive it. That holds because the
    // thread is joined before the test function can return.
    std::thread writer([&] {
        const std::size_t slices = 8;
        for (std::size_t i = 0; i < slices; ++i) {
            const std::size_t from = bytes.size() * i / slices;
            const std::size_t to = bytes.size() * (i + 1) / slices;
            WriteFile(file, std::vector<UInt8>(bytes.begin() + long(from), bytes.begin() + long(to)),
                      i == 0 ? std::ios::trunc : std::ios::app);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    // The station's polls every half second, for at most a minute.
    bool written = false;
    // Uses the steady clock, so a change of the system time cannot lengthen or shorten the limit.
    // The minute is there to end a failing run; a passing one leaves the loop soon after the last
    // slice.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        hot.Check4NewFiles();
        if (hot.GetNumberOfFiles() > 0) {
            written = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Joined before the assertion below, which returns from the test when it fails. Destroying a
    // thread that is still joinable would end the whole test program.
    writer.join();
    ASSERT_TRUE(written);
    for (int poll = 0; poll < 5; ++poll)
        hot.Check4NewFiles();
    EXPECT_EQ(hot.GetNumberOfFiles(), 1);
    EXPECT_EQ(ReadFile(sittingFolder / "written.jpg"), bytes);
}

// The two bad files sort before the good one, so the good one's arrival shows that they do not
// hold up the rest of the scan. The test then follows the bad ones through waiting, a single
// report and, for the cut one, a late completion.
TEST_F(HotFolderTest, AFileThatNeverCompletesIsReportedNotTakenAndTheRestGoesOn) {
    ScopedVirtualClock clock;
    const std::vector<UInt8> bytes = Picture(300, 200);
    WriteFile(hotFolder / "a cut.jpg", std::vector<UInt8>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)));
    WriteFile(hotFolder / "b fake.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    WriteFile(hotFolder / "c good.jpg", bytes);
    MakeOld(hotFolder / "b fake.jpg");
    MakeOld(hotFolder / "c good.jpg");
    // Four polls advance the virtual clock by 120 ticks, two seconds. That is enough for the good
    // picture and too short for giving up on the others, so no alert may have appeared yet.
    for (int poll = 0; poll < 4; ++poll) {
        hot.Check4NewFiles();
        clock.clock().advance(30);
    }
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"c good.jpg"});
    EXPECT_TRUE(alertTexts().empty()) << "waited for before being reported";
    // Given up on after its time: reported once each, never taken.
    for (int poll = 0; poll < 30; ++poll) {
        hot.Check4NewFiles();
        clock.clock().advance(30);
    }
    std::vector<std::string> texts = alertTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Unable to open image file: a cut.jpg",
                                               "Unable to open image file: b fake.jpg"}));
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"c good.jpg"});
    EXPECT_EQ(names(sittingFolder), std::vector<std::string>{"c good.jpg"});
    // Written to its end after all, the cut file is taken: the folder watcher tells of the change in place, which
    // the folder's date does not show.
    WriteFile(hotFolder / "a cut.jpg", bytes);
    // This is a real sleep because the watcher's event comes from the system in real time, which
    // the virtual clock does not move. Without it the six polls could be over before the event
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int poll = 0; poll < 6; ++poll) {
        hot.Check4NewFiles();
        clock.clock().advance(30);
    }
    EXPECT_EQ(ReadFile(sittingFolder / "a cut.jpg"), bytes);
    // The count goes from one to two, so a report does not shut a file out for good. The text file
    // named as a picture stays out of the list.
    EXPECT_EQ(hot.GetNumberOfFiles(), 2);
}

// The file is left with its fresh modification time, so it has to pass the settling rule during
// the test. The four polls cover 120 ticks, and the copy must match byte for byte with no alert
// raised.
TEST_F(HotFolderTest, CameraRawFilesAreTakenOnceTheyStandStill) {
    ScopedVirtualClock clock;
    // Raw data the imaging layer cannot decode: taken by the settling rule alone.
    const std::vector<UInt8> raw{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 2, 3, 4};
    WriteFile(hotFolder / "IMG_0001.CR2", raw);
    for (int poll = 0; poll < 4; ++poll) {
        hot.Check4NewFiles();
        clock.clock().advance(30);
    }
    EXPECT_EQ(ReadFile(sittingFolder / "IMG_0001.CR2"), raw);
    EXPECT_TRUE(alertTexts().empty());
}

// Runs one original through three ways of naming while IMG_0001.JPG is already taken in the
// sitting. In each of them the earlier picture must keep its bytes; what changes is whether a copy
// is made and under which name.
TEST_F(HotFolderTest, TheCopyTakesTheSittingsNamingAndItsRuleForATakenName) {
    // A picture of that name is in the sitting folder already.
    const std::vector<UInt8> earlier = Picture(24);
    WriteFile(sittingFolder / "IMG_0001.JPG", earlier);
    const std::vector<UInt8> bytes = Picture(40);
    WriteFile(hotFolder / "IMG_0001.JPG", bytes);
    MakeOld(hotFolder / "IMG_0001.JPG");
    // The fields namingMode and rule go into the naming record, and taken says whether a copy must
    // appear. With mode 4, rule 0 finds a free name and rule 2 skips the picture. Mode 0 names the
    // copy from the sitting, so the arriving name does not matter.
    struct Case {
        const char* label;
        SInt16 namingMode, rule;
        bool taken;
    } cases[] = {
        {"a free name", 4, 0, true},
        {"skipped", 4, 2, false},
        {"numbered by the sitting", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        getBaseNamePrefPtr()->namingMode = c.namingMode;
        getBaseNamePrefPtr()->existingNameOption = c.rule;
        // The same original has to look new in each case. The image list and the record of files
        // met are emptied, and the folder's date is invalidated because the folder itself has not
        // changed since the case before.
        hot.ClearFileList();
        hot.ClearDummyFileList();
        hot.InvalidateFolderModDate(false);
        hot.Check4NewFiles();
        EXPECT_EQ(ReadFile(sittingFolder / "IMG_0001.JPG"), earlier) << "the picture there stays as it was";
        std::vector<std::string> copies = names(sittingFolder);
        copies.erase(std::find(copies.begin(), copies.end(), "IMG_0001.JPG"));
        // Stops the test when the number is wrong, since the comparison below reads the first
        // copy. The alert texts are printed because a refused copy may have said why.
        ASSERT_EQ(copies.size(), c.taken ? 1u : 0u) << testing::PrintToString(alertTexts());
        EXPECT_EQ(hotListNames(), copies);
        if (c.taken) {
            EXPECT_EQ(ReadFile(sittingFolder / copies.front()), bytes) << copies.front();
        }
        EXPECT_EQ(names(hotFolder), std::vector<std::string>{"IMG_0001.JPG"}) << "the original stays";
        // Takes this case's copy away again, so the next case also starts with just the earlier
        // picture in the sitting. A copy left behind would change the count and the names that are
        // free.
        for (const std::string& copy : copies)
            fs::remove(sittingFolder / copy);
    }
}

// Pictures keep the names they arrive with, letters outside Mac OS Roman and long names included: a second one of
// the same name gets a free one, and a long name keeps its extension.
TEST_F(HotFolderTest, ACopyKeepsTheLettersAndTheExtensionOfItsName) {
    // 70 letters and the extension make a name of 74 bytes. If it has to be shortened, the cut
    // must fall within the letters and leave .JPG at the end.
    const std::string longName = std::string(70, 'a') + ".JPG";
    // One literal is split before its letter d on purpose. A hexadecimal escape takes in as many
    // hexadecimal digits as follow it, so without the split the d would become part of the escape
    // and the name would be a different one.
    const std::vector<std::string> arriving = {"\xE5\x86\x99\xE7\x9C\x9F_1.jpg",
                                               "\xC5\x81\xC3\xB3"
                                               "d\xC5\xBA.JPG",
                                               longName};
    for (size_t i = 0; i < arriving.size(); ++i) {
        // The widths 20, 21 and 22 go with the positions in the list. The later checks rebuild
        // Picture(20 + i) to see that each name holds its own picture.
        WriteFile(hotFolder / arriving[i], Picture(int(20 + i)));
        MakeOld(hotFolder / arriving[i]);
    }
    // One of the same name is in the sitting folder already.
    WriteFile(sittingFolder / arriving[0], Picture(8));
    hot.Check4NewFiles();
    std::vector<std::string> copies = names(sittingFolder);
    std::sort(copies.begin(), copies.end());
    // Three arriving pictures and the one already there make four. A smaller number would mean
    // that a name collided and a picture was refused or written over.
    ASSERT_EQ(copies.size(), 4u) << testing::PrintToString(copies) << testing::PrintToString(alertTexts());
    EXPECT_NE(std::find(copies.begin(), copies.end(), arriving[1]), copies.end()) << testing::PrintToString(copies);
    // Starts at 1 because the first name is the one already taken, which has its own check below.
    // The search before the comparison lets the long name come out in another form, while the
    // second name has been required unchanged just above.
    for (size_t i = 1; i < arriving.size(); ++i)
        if (std::find(copies.begin(), copies.end(), arriving[i]) != copies.end()) {
            EXPECT_EQ(ReadFile(sittingFolder / arriving[i]), Picture(int(20 + i))) << arriving[i];
        }
    for (const std::string& copy : copies) {
        SCOPED_TRACE(copy);
        EXPECT_EQ(copy.find('^'), std::string::npos) << "a letter was dropped";
        // The length is tested first so that taking the last four characters stays within the
        // string. It also refuses a name that is nothing but an extension.
        EXPECT_TRUE(copy.size() > 4 &&
                    (copy.substr(copy.size() - 4) == ".jpg" || copy.substr(copy.size() - 4) == ".JPG"))
            << "the extension was lost";
    }
    EXPECT_EQ(ReadFile(sittingFolder / arriving[0]), Picture(8)) << "the picture there stays as it was";
    EXPECT_EQ(ReadFile(sittingFolder / "\xE5\x86\x99\xE7\x9C\x9F_1_001.jpg"), Picture(20))
        << "the second one's free name";
    // The list names each picture so that its file is found again.
    ASSERT_EQ(hot.GetNumberOfFiles(), 3);
    // ImageAt counts from 1. Each entry is followed back through its FSSpec to a path, which must
    // be a regular file in the sitting folder, so the list points at the copies and not at the
    // originals in the hot folder.
    for (SInt16 n = 1; n <= 3; ++n) {
        FSSpec spec{};
        hot.ImageAt(n)->GetFile()->GetFileSpec(spec);
        const std::optional<fs::path> path = files::SpecPath(spec);
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(fs::is_regular_file(*path)) << *path;
        EXPECT_EQ(path->parent_path(), sittingFolder);
    }
}

// A card poll walks the card's folders again: the pictures met again are neither recorded nor copied twice, and
// the sitting's counter names the new ones on from the last.
TEST_F(HotFolderTest, ACardPollTakesOnlyTheNewPicturesAndTheirNumbersFollowOn) {
    InputHandlerSettings().cardInput = true;
    InputHandlerSettings().sourceIsHotFolder = false;
    tBaseNameStruct& naming = *getBaseNamePrefPtr();
    // With these values the copies are called Card_ and a number of four digits with leading
    // zeros. The fixed width matters below, where the number is cut out by its position.
    naming.namingMode = 0;
    naming.subMode = 1;
    naming.digitCount = 4;
    naming.padWithZeros = 1;
    StringToPascal("Card", naming.baseText, 31);
    // Creates the folders in the name as needed, so one call can open a new card folder or add to
    // an existing one. Making the file old lets a single poll take it.
    const auto arrive = [&](const char* name, int width) {
        fs::create_directories((hotFolder / name).parent_path());
        WriteFile(hotFolder / name, Picture(width));
        MakeOld(hotFolder / name);
    };
    arrive("DCIM/100/DSC_0001.JPG", 20);
    arrive("DCIM/100/DSC_0002.JPG", 21);
    arrive("DCIM/101/DSC_0003.JPG", 22);
    hot.Check4NewFiles();
    const std::vector<std::string> first = names(sittingFolder);
    ASSERT_EQ(first.size(), 3u);
    // Kept as a number for comparison rather than checked against a fixed value. What counts is
    // that walking the card again leaves the record at the same size.
    const std::size_t recorded = hot.GetDummyFileList()->GetSize();
    for (int poll = 0; poll < 2; ++poll) {
        // The card's date has not changed, so without this the polls might not walk the folders at
        // all and the test would show nothing about pictures met twice.
        hot.InvalidateFolderModDate(true);
        hot.Check4NewFiles();
    }
    EXPECT_EQ(names(sittingFolder), first) << "nothing met again is copied again";
    EXPECT_EQ(hot.GetDummyFileList()->GetSize(), recorded) << "nothing met again is recorded twice";
    arrive("DCIM/101/DSC_0004.JPG", 23);
    hot.InvalidateFolderModDate(true);
    hot.Check4NewFiles();
    std::vector<std::string> all = first;
    ASSERT_EQ(names(sittingFolder).size(), 4u);
    ASSERT_EQ(first.back().rfind("Card_", 0), 0u) << testing::PrintToString(first);
    // Card_ fills positions 0 to 4, so the four digits begin at position 5. The number is read
    // from the last copy instead of being assumed, so the test does not depend on where the
    // sitting's counter started.
    const std::string number = first.back().substr(5, 4);
    char next[32];
    // If the last copy was Card_0003.JPG, the digits 0003 read as 3 and the expected name is
    // Card_0004.JPG. std::stoi reads them as decimal, so the leading zeros do no harm.
    std::snprintf(next, sizeof next, "Card_%04d.JPG", std::stoi(number) + 1);
    EXPECT_EQ(names(sittingFolder).back(), next) << testing::PrintToString(first);
    EXPECT_EQ(hot.GetNumberOfFiles(), 4);
}

// Items that are no files sort first: a FIFO, a socket, a link to nothing and a link to a picture outside. Each is
// skipped with one message, no link's target is copied, and the picture after them is taken.
TEST_F(HotFolderTest, ItemsThatAreNoFilesAreSkippedWithOneMessageAndStopNothing) {
    const std::vector<UInt8> outside = Picture(24);
    WriteFile(folder("outside") / "secret.jpg", outside);
    MakeOld(folder("outside") / "secret.jpg");
    // Opening a FIFO for reading can block until something opens its other end. A poll that
    // treated it as an ordinary picture file could hang here, which is why it is among the items.
    ASSERT_EQ(::mkfifo((hotFolder / "A_fifo.jpg").c_str(), 0600), 0);
    // One link's target does not exist and the other's is a good picture outside the hot folder.
    // The second is the stricter case, because following the link would find something that could
    // be copied.
    fs::create_symlink(hotFolder / "missing.jpg", hotFolder / "B_dangling.jpg");
    fs::create_symlink(folder("outside") / "secret.jpg", hotFolder / "C_link.jpg");
    // The socket is bound by its name in the folder: the whole path is longer than a socket address holds.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroing the address first fills the rest of the path field, so the copied name ends
    // properly. Inside this test, listener is the socket's descriptor and hides the fixture's
    // member of that name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "D_socket.jpg");
    // The working folder belongs to the whole process, so it is put back directly after the bind
    // and before the assertion, which would otherwise leave later tests running from the hot
    // folder.
    const fs::path working = fs::current_path();
    fs::current_path(hotFolder);
    const int bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fs::current_path(working);
    ASSERT_EQ(bound, 0);
    const std::vector<UInt8> bytes = Picture(40);
    WriteFile(hotFolder / "IMG_0001.JPG", bytes);
    MakeOld(hotFolder / "IMG_0001.JPG");
    hot.Check4NewFiles();
    hot.Check4NewFiles();
    EXPECT_EQ(names(sittingFolder), std::vector<std::string>{"IMG_0001.JPG"});
    EXPECT_EQ(ReadFile(sittingFolder / "IMG_0001.JPG"), bytes);
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"IMG_0001.JPG"});
    // Counts just the messages that speak of skipping. There must be four after two polls, one for
    // each item, so the second poll did not repeat them.
    std::vector<std::string> skipped;
    for (const std::string& text : alertTexts())
        if (text.find("skipped") != std::string::npos)
            skipped.push_back(text);
    EXPECT_EQ(skipped.size(), 4u) << testing::PrintToString(alertTexts());
    ::close(listener);
}

// The failing picture lies between two good ones, which shows that the failure neither ends the
// scan nor spoils the deletion of its neighbours. After the poll a.jpg and c.jpg exist in the
// sitting, and b.jpg still exists in the hot folder.
TEST_F(HotFolderTest, DeleteAfterCopyDeletesOnlyTheOriginalsWhoseCopyWasAdded) {
    InputHandlerSettings().deleteAfterCopy = true;
    hot.failCopyOf = "b.jpg";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        WriteFile(hotFolder / name, Picture(30 + int(std::strlen(name))));
        MakeOld(hotFolder / name);
    }
    hot.Check4NewFiles();
    EXPECT_EQ(hotListNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(names(hotFolder), std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(names(sittingFolder), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    // The deleted originals are no longer recorded, while b.jpg is, as a file that was met. FileAt
    // counts from 1, so this is the one entry left.
    ASSERT_EQ(hot.GetDummyFileList()->GetSize(), 1u);
    EXPECT_EQ(hot.GetDummyFileList()->FileAt(1)->GetName().ToString(), "b.jpg");
}

// The first poll takes two pictures and releases the card; then the card's date can no longer be
// read. The files must stay, the record is emptied, and the list's listeners hear that the card
// has gone.
TEST_F(HotFolderTest, ACardThatCannotBeReadLosesNoFile) {
    InputHandlerSettings().cardInput = true;
    InputHandlerSettings().sourceIsHotFolder = false;
    int released = 0;
    // This set replaces the one from SetUp, so print counts are not recorded in this test. The
    // counter is captured by reference and belongs to the test function.
    InputHandlerCalls calls;
    calls.releaseCard = [&] { ++released; };
    SetInputHandlerCalls(std::move(calls));
    // A card keeps its pictures in sub-folders, which is where the poll looks.
    const fs::path pictures = hotFolder / "DCIM" / "100NCD70";
    fs::create_directories(pictures);
    for (const char* name : {"DSC_0001.JPG", "DSC_0002.JPG"}) {
        WriteFile(pictures / name, Picture(20));
        MakeOld(pictures / name);
    }
    SetInputPollingFlag(true);
    hot.Check4NewFiles();
    EXPECT_EQ(hot.GetNumberOfFiles(), 2);
    EXPECT_EQ(released, 1);
    hot.folderUnreadable = true;
    // Drops the messages of the first poll, so the comparison below sees what the failed poll sent
    // and nothing else: a single kCardUnmounted.
    listener.heard.clear();
    hot.Check4NewFiles();
    EXPECT_EQ(names(pictures), (std::vector<std::string>{"DSC_0001.JPG", "DSC_0002.JPG"}));
    EXPECT_EQ(hot.GetDummyFileList()->GetSize(), 0u);
    EXPECT_EQ(listener.codes(), std::vector<long>{kCardUnmounted});
    EXPECT_FALSE(InputPollingFlag());
}

// The counterpart of the card that cannot be read. A hot folder that has gone is reported to the
// operator with an alert, where the card sends a message to the list's listeners; in both cases
// polling is switched off.
TEST_F(HotFolderTest, AHotFolderThatGoesAwayStopsPollingWithItsMessage) {
    SetInputPollingFlag(true);
    hot.folderUnreadable = true;
    hot.Check4NewFiles();
    EXPECT_FALSE(InputPollingFlag());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Hot Folder no longer exists"});
}

TEST_F(HotFolderTest, TrimmingKeepsTheTenFilesRecordedLast) {
    InputHandlerSettings().trimHotFolder = true;
    // The numbers run from 0000 to 0031. Keeping the last ten recorded must therefore leave 0022
    // to 0031, which the check of the first remaining name relies on.
    for (int i = 0; i < 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        WriteFile(hotFolder / name, Picture(16 + i));
        MakeOld(hotFolder / name);
    }
    hot.Check4NewFiles();
    ASSERT_EQ(hot.GetNumberOfFiles(), 32);
    // The folder unchanged: the next poll trims.
    for (int poll = 0; poll < 3; ++poll)
        hot.Check4NewFiles();
    EXPECT_EQ(hot.GetDummyFileList()->GetSize(), 10u);
    const std::vector<std::string> left = names(hotFolder);
    ASSERT_EQ(left.size(), 10u);
    EXPECT_EQ(left.front(), "IMG_0022.JPG");
    // The trim removes originals from the hot folder. All 32 copies must still be in the sitting,
    // so no picture is lost by it.
    EXPECT_EQ(names(sittingFolder).size(), 32u);
}

// Files the station never takes and a picture whose copy failed lie among 32 pictures: the trim and the end of the
// sitting delete only originals whose copy is in the sitting, whole.
TEST_F(HotFolderTest, TheTrimAndTheEndOfTheSittingDeleteOnlyOriginalsWhoseCopyIsWhole) {
    InputHandlerSettings().trimHotFolder = true;
    InputHandlerSettings().deleteAtEnd = true;
    hot.failCopyOf = "IMG_0003.JPG";
    // Holds the bytes of everything that arrives, under its name. After all the deleting, the last
    // loop uses it to find each item whole in one folder or the other.
    std::map<std::string, std::vector<UInt8>> arrived;
    for (int i = 0; i < 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        arrived[name] = Picture(16 + i);
    }
    arrived["LOGO.PNG"] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    arrived["LAYOUT.PSD"] = {'8', 'B', 'P', 'S', 4, 5, 6};
    arrived["notes.txt"] = {'h', 'i'};
    for (const auto& [name, bytes] : arrived) {
        WriteFile(hotFolder / name, bytes);
        MakeOld(hotFolder / name);
    }
    hot.Check4NewFiles();
    // 32 pictures less the one whose copy fails make 31. The two other image files and the text
    // file do not join the list.
    ASSERT_EQ(hot.GetNumberOfFiles(), 31);
    // A copy spoilt in the sitting after it was taken counts as no copy.
    WriteFile(sittingFolder / "IMG_0007.JPG", {1, 2, 3});
    for (int poll = 0; poll < 3; ++poll)
        hot.Check4NewFiles();
    const std::vector<std::string> kept = names(hotFolder);
    for (const char* name : {"LOGO.PNG", "LAYOUT.PSD", "notes.txt", "IMG_0003.JPG", "IMG_0007.JPG"})
        EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name << " was deleted by the trim";
    // With deleteAtEnd on, the end of the sitting deletes the remaining originals without asking.
    // That makes it the harder test of the same rule: what is left afterwards is exactly the files
    // without a whole copy.
    hot.ProcessFunction11();
    const std::vector<std::string> left = names(hotFolder);
    EXPECT_EQ(left, (std::vector<std::string>{"IMG_0003.JPG", "IMG_0007.JPG", "LAYOUT.PSD", "LOGO.PNG", "notes.txt"}));
    for (const auto& [name, bytes] : arrived)
        EXPECT_TRUE(ReadFile(hotFolder / name) == bytes || ReadFile(sittingFolder / name) == bytes) << name;
}

// The sitting folder's disk fills while 60 pictures arrive, with delete-after-copy, the trim and the deletion at the
// end all on: every picture is still there, in the hot folder or as its whole copy in the sitting.
TEST_F(HotFolderTest, AFullSittingDiskLosesNoPicture) {
    // A small disk of its own over the sitting folder where the test may mount one.
    const bool mounted = ::mount("tmpfs", sittingFolder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    struct Unmount {
        fs::path where;
        bool mounted;
        // Runs on every way out of the test, including an assertion that returns early, and before
        // the fixture's TearDown. MNT_DETACH takes the mount out of the tree at once even if
        // something still has a file open on it.
        ~Unmount() {
            if (mounted)
                ::umount2(where.c_str(), MNT_DETACH);
        }
    } unmount{sittingFolder, mounted};
    if (mounted) {
        // The mount places another directory at the same path, so the reference made in SetUp
        // belongs to the directory now covered. It is made again so that the handler copies onto
        // the small disk.
        FSSpec spec{};
        SInt32 id = 0;
        folderRef(sittingFolder, spec.vRefNum, id);
        spec.parID = id;
        hot.SetStartSittingFSSpec(spec);
    } else {
        std::printf("No disk could be mounted here: a stand-in fills after 12 copies.\n");
        hot.copiesBeforeFullDisk = 12;
    }
    InputHandlerSettings().deleteAfterCopy = true;
    InputHandlerSettings().trimHotFolder = true;
    InputHandlerSettings().deleteAtEnd = true;
    std::map<std::string, std::vector<UInt8>> arrived;
    for (int i = 0; i < 60; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        std::vector<UInt8> bytes = Picture(16 + i, 16);
        // Each a few pages big (a comment segment after the start marker), so that the small disk fills part way.
        std::vector<UInt8> comment{0xFF, 0xFE, UInt8(5002 >> 8), UInt8(5002 & 0xFF)};
        // The segment's length field counts its own two bytes as well as the 5000 that follow,
        // hence 5002, stored with the high byte first as 0x13 and 0x8A. A wrong length would stop
        // the picture from reading as whole.
        comment.insert(comment.end(), 5000, UInt8('a' + i % 26));
        // Position 2 is directly after the two bytes of the start marker. With pages of 4096 bytes
        // each file then needs at least two, so no more than 8 of the 60 fit on a disk of 64
        // kilobytes.
        bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
        arrived[name] = bytes;
    }
    int polls = 0;
    for (const auto& [name, bytes] : arrived) {
        WriteFile(hotFolder / name, bytes);
        MakeOld(hotFolder / name);
        // A poll after every seventh file makes 8 polls while the pictures arrive, so the disk
        // fills in the middle of the work. The date is invalidated first, since files arriving
        // within one second may leave the folder's date unchanged.
        if (++polls % 7 == 0) {
            hot.InvalidateFolderModDate(true);
            hot.Check4NewFiles();
        }
    }
    for (int poll = 0; poll < 4; ++poll) {
        // Alternates the argument over four polls, so both forms of invalidating are used once the
        // disk is full.
        hot.InvalidateFolderModDate(poll % 2 == 0);
        hot.Check4NewFiles();
    }
    // Counted before the end of the sitting and used again in the last check, which therefore also
    // fails if the deletion at the end touched the sitting's copies or removed an original without
    // one.
    const std::size_t copies = names(sittingFolder).size();
    EXPECT_GT(copies, 0u);
    EXPECT_LT(copies, 60u) << "the disk never filled";
    hot.ProcessFunction11();
    std::size_t lost = 0;
    for (const auto& [name, bytes] : arrived)
        if (ReadFile(hotFolder / name) != bytes && ReadFile(sittingFolder / name) != bytes) {
            ++lost;
            ADD_FAILURE() << name << " is lost";
        }
    EXPECT_EQ(lost, 0u);
    // The originals left and the copies add up to 60, so each picture is in one of the two
    // folders: originals with a whole copy were deleted, and a failed copy left no partial file
    // behind.
    EXPECT_EQ(names(hotFolder).size() + copies, 60u);
}

TEST_F(HotFolderTest, AnImageTakenOutOfTheListIsMetAgainByTheNextPoll) {
    WriteFile(hotFolder / "a.jpg", Picture(20));
    MakeOld(hotFolder / "a.jpg");
    hot.Check4NewFiles();
    ASSERT_EQ(hot.GetDummyFileList()->GetSize(), 1u);
    // A separate TFile for the same file on the disk, not the object in the record. The entry is
    // nevertheless removed, so it is matched by the file it names and not by its address.
    TFile original(specIn(hotFolder, "a.jpg"));
    hot.RemoveFromOtherLists(&original);
    EXPECT_EQ(hot.GetDummyFileList()->GetSize(), 0u);
}

TEST_F(HotFolderTest, APictureWrittenUnderAHiddenNameAndRenamedIntoPlaceIsTaken) {
    WriteFile(hotFolder / "IMG_0001.JPG", Picture(30));
    MakeOld(hotFolder / "IMG_0001.JPG");
    const std::vector<UInt8> bytes = Picture(34);
    WriteFile(hotFolder / ".IMG_0002.JPG", bytes);
    hot.Check4NewFiles();
    ASSERT_EQ(hotListNames(), std::vector<std::string>{"IMG_0001.JPG"});
    // The count of two is what makes the case hard. After the rename the folder also holds two
    // items, so comparing the number of items with the number recorded would show no change.
    ASSERT_EQ(hot.GetDummyFileList()->GetSize(), 2u) << "the hidden file is recorded";
    // Renamed into place: as many items as recorded, but one of them under a new name.
    fs::rename(hotFolder / ".IMG_0002.JPG", hotFolder / "IMG_0002.JPG");
    MakeOld(hotFolder / "IMG_0002.JPG");
    // The rename may fall in the second of the folder's last date: the watcher's change event tells of it.
    for (int poll = 0; poll < 100 && hot.GetNumberOfFiles() < 2; ++poll) {
        hot.Check4NewFiles();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(hotListNames(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(ReadFile(sittingFolder / "IMG_0002.JPG"), bytes);
}

// The cases show that tmp and temp are found in upper or lower case, in the extension or at the
// start of the name. TM_P does not match, because the letters have to stand together.
TEST(HotFolderNames, CameraTemporaryNames) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"IMG_0001.TMP", true}, {"x.temp", true}, {"Tempo.jpg", true}, {"IMG_0001.JPG", false}, {"TM_P.jpg", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isCanonCameraTempFile(CStr255_AC(c.name)), c.temporary) << c.name;
}

} // namespace

namespace {

using HotFolderStart = HotFolderTest;

// Each case writes the old file again, as the one before may have deleted it. With the setting on,
// no question is asked. Otherwise one alert is shown, and answer 1 keeps the files while answer 2
// deletes them.
TEST_F(HotFolderStart, FilesAlreadyInTheHotFolderAreDeletedOrKeptAsTheSettingOrTheOperatorSays) {
    struct Case {
        bool deleteWithoutAsking; // 'strt'
        std::vector<SInt16> answers;
        bool kept;
        std::size_t alertsShown;
    };
    const Case cases[] = {{true, {}, false, 0}, {false, {1}, true, 1}, {false, {2}, false, 1}};
    for (const Case& c : cases) {
        WriteFile(hotFolder / "old.jpg", Picture(20));
        alerts->clear();
        for (SInt16 answer : c.answers)
            alerts->answer(answer);
        InputHandlerSettings().deleteOldAtStart = c.deleteWithoutAsking;
        EXPECT_EQ(hot.ProcessFunction8(), 0);
        EXPECT_EQ(fs::exists(hotFolder / "old.jpg"), c.kept) << c.deleteWithoutAsking;
        EXPECT_EQ(alerts->count(), c.alertsShown);
        // UInt32(0) - 1 wraps round to 4294967295, the largest value of the type.
        EXPECT_EQ(hot.InvalidateFolderModDate(true), UInt32(0) - 1) << "the first poll scans the folder";
    }
}

TEST_F(HotFolderStart, AtTheSittingsEndTheTakenOriginalsAreDeletedOrKeptAsTheSettingOrTheOperatorSays) {
    struct Case {
        bool deleteWithoutAsking; // 'rtrn'
        std::vector<SInt16> answers;
        bool kept;
        std::size_t alertsShown;
    };
    // As at the start of a sitting, 1 keeps and 2 deletes. The last case adds the answer -1, which
    // must keep the files, so an alert that gives no ordinary answer does not lead to a deletion.
    const Case cases[] = {{true, {}, false, 0}, {false, {1}, true, 1}, {false, {2}, false, 1}, {false, {-1}, true, 1}};
    int sitting = 0;
    for (const Case& c : cases) {
        ++sitting;
        // The folder's entries are first collected in a vector and removed from there, because it
        // is not specified whether a directory iterator notices files deleted while it runs.
        for (fs::path& left : std::vector<fs::path>(fs::directory_iterator(hotFolder), {}))
            fs::remove(left);
        // The number in front keeps the names of one sitting apart from those of the next, such as
        // 1a.jpg and 2a.jpg. The sitting folder is not emptied between cases, so equal names would
        // meet the rule for taken names.
        const std::string names2[] = {std::to_string(sitting) + "a.jpg", std::to_string(sitting) + "b.jpg"};
        for (const std::string& name : names2) {
            WriteFile(hotFolder / name, Picture(40));
            MakeOld(hotFolder / name);
        }
        // Each sitting within the same second of the folder's date: its first poll scans the folder.
        hot.InvalidateFolderModDate(true);
        hot.Check4NewFiles();
        ASSERT_EQ(hot.GetDummyFileList()->GetSize(), 2u) << sitting;
        alerts->clear();
        for (SInt16 answer : c.answers)
            alerts->answer(answer);
        InputHandlerSettings().deleteAtEnd = c.deleteWithoutAsking;
        EXPECT_EQ(hot.ProcessFunction11(), 0);
        EXPECT_EQ(names(hotFolder).size(), c.kept ? 2u : 0u) << sitting;
        EXPECT_EQ(alerts->count(), c.alertsShown) << sitting;
        EXPECT_EQ(hot.GetDummyFileList()->GetSize(), 0u) << "the recorded items are forgotten";
        // The copies pile up over the four cases to 2, 4, 6 and 8. Whatever happens to the
        // originals, the number in the sitting must not fall.
        EXPECT_EQ(names(sittingFolder).size(), 2u * std::size_t(sitting)) << "the sitting's copies stay";
    }
}

TEST_F(HotFolderStart, AFolderOfMoreThanFiftyPicturesIsCopiedInNameOrder) {
    std::vector<std::string> expected;
    // The files are created from 51 down to 1, the reverse of the order expected, so a copy that
    // followed the order of creation would fail. Each name goes in at the front of the expected
    // list, which leaves that list ascending.
    for (int i = 51; i >= 1; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "DSC_%04d.JPG", i);
        WriteFile(hotFolder / name, Picture(16 + i));
        MakeOld(hotFolder / name);
        expected.insert(expected.begin(), name);
    }
    EXPECT_EQ(hot.ProcessFunction7(), 0);
    EXPECT_EQ(hotListNames(), expected);
    EXPECT_EQ(names(sittingFolder), expected);
}

} // namespace

namespace {

// The station reads the hot-folder settings from the preference store's records.
class HotFolderRecords : public HotFolderTest {
protected:
    // The records get their factory values before the reader is installed, so the first settings
    // read do not come from what an earlier test stored. From then on the records decide, and the
    // fields set directly by the base fixture no longer count.
    void SetUp() override {
        HotFolderTest::SetUp();
        FactoryRecords();
        SetInputHandlerSettingsReader(ReadInputHandlerSettingsFromPrefs);
    }
    // The reader is removed first, so later tests can again set the fields directly. Then the
    // shared records are reset, and last the base fixture takes down its part.
    void TearDown() override {
        SetInputHandlerSettingsReader({});
        FactoryRecords();
        HotFolderTest::TearDown();
    }
    static void FactoryRecords() {
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
        setMyPrintingPrefToFactoryDefaults(getMyPrintingPrefs());
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
    }
};

// A table pairs each record field with the setting that must follow it. store writes the record
// and read looks at the settings, so a field connected to the wrong record shows up under its own
// name.
TEST_F(HotFolderRecords, EachFieldFollowsItsRecord) {
    tInputPrefs& input = *getMyInputPrefs();
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    struct Case {
        const char* name;
        std::function<void(SInt16)> store;
        std::function<bool(const tInputHandlerSettings&)> read;
    };
    // Most entries are plain switches. For those with values, on and off are two chosen ones:
    // camera or file as the source, a delay of 2.5 or 0, and a sitting mode of 5 or 3. The 2.5 is
    // exact in a float, so comparing with == is sound.
    const Case cases[] = {
        {"sourceKind", [&](SInt16 on) { input.sourceKind = on ? kCameraSourceKind : kFileSourceKind; },
         [](const tInputHandlerSettings& s) { return s.sourceIsHotFolder; }},
        {"memoryCardInput", [&](SInt16 on) { input.memoryCardInput = on; },
         [](const tInputHandlerSettings& s) { return s.cardInput; }},
        {"dlay", [&](SInt16 on) { input.hotFolderDelay = on ? 2.5f : 0; },
         [](const tInputHandlerSettings& s) { return s.takeDelaySeconds == 2.5f; }},
        {"strt", [&](SInt16 on) { input.clearHotFolderAtStart = on; },
         [](const tInputHandlerSettings& s) { return s.deleteOldAtStart; }},
        {"rtrn", [&](SInt16 on) { input.clearHotFolderAtEnd = on; },
         [](const tInputHandlerSettings& s) { return s.deleteAtEnd; }},
        {"drng", [&](SInt16 on) { input.restartAfter30 = on; },
         [](const tInputHandlerSettings& s) { return s.trimHotFolder; }},
        {"diim", [&](SInt16 on) { input.deleteAfterTakeIn = on; },
         [](const tInputHandlerSettings& s) { return s.deleteAfterCopy; }},
        {"como", [&](SInt16 on) { input.schoolPhotography = on; },
         [](const tInputHandlerSettings& s) { return s.schoolPhotography; }},
        {"auma", [&](SInt16 on) { input.autoMark = on; },
         [](const tInputHandlerSettings& s) { return s.markNewImages; }},
        {"stsi", [&](SInt16 on) { sitting.sittingFolderMode = on ? 5 : 3; },
         [](const tInputHandlerSettings& s) { return s.sittingMode == 5; }},
        {"sesu", [&](SInt16 on) { sitting.searchSubFolders = on; },
         [](const tInputHandlerSettings& s) { return s.scanWholeFolder; }},
        {"dfol", [&](SInt16 on) { sitting.deleteEmptySittingFolder = on; },
         [](const tInputHandlerSettings& s) { return s.deleteEmptySittingFolder; }},
        {"copy", [&](SInt16 on) { sitting.copyImages.copyToSittingFolder = on; },
         [](const tInputHandlerSettings& s) { return s.copyIntoSittingFolder; }},
        {"cpnw", [&](SInt16 on) { sitting.copyImages.onlyNewPictures = on; },
         [](const tInputHandlerSettings& s) { return s.onlyNewPictures; }},
        {"crsf", [&](SInt16 on) { sitting.copyImages.createSubFolders = on; },
         [](const tInputHandlerSettings& s) { return s.makeSubFolders; }},
    };
    for (const Case& c : cases)
        for (SInt16 on : {1, 0, 1}) {
            // Stored as 1, then 0, then 1, so both directions of change are seen and a setting
            // stuck at either value fails. The settings are asked for again after each store,
            // because that is when the reader brings them up to date.
            c.store(on);
            EXPECT_EQ(c.read(InputHandlerSettings()), on != 0) << c.name << " " << on;
        }
    // Without the reader the fields keep what was set, whatever the records say.
    SetInputHandlerSettingsReader({});
    // The loop left a 1 in the record for this field. The field set to false here must stay false,
    // which shows that without a reader the record has no influence.
    InputHandlerSettings().deleteAfterCopy = false;
    EXPECT_FALSE(InputHandlerSettings().deleteAfterCopy);
}

// Extends the table to fields that hold numbers. Everything is read as a double, so switches,
// codes, offsets and scales share one comparison, and each case brings its own list of values.
TEST_F(HotFolderRecords, RotationOneUpPrintingNamingBackupAndPreviewFieldsFollowTheirRecords) {
    tInputPrefs& input = *getMyInputPrefs();
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    tPreviewPrefStruct& preview = *getMyPreviewPrefs();
    struct Case {
        const char* name;
        std::function<void(SInt16)> store;
        std::function<double(const tInputHandlerSettings&)> read;
        std::vector<SInt16> values; // each stored value is read back as it is
    };
    // Turns a switch into 1 or 0, so it can be compared with the value that was stored.
    const auto flag = [](bool on) { return on ? 1.0 : 0.0; };
    const std::vector<SInt16> onOff{1, 0, 1};
    // The two crop scales store a quarter of the value and multiply by 4 when reading: 5 is stored
    // as 1.25 and comes back as 5. Quarters are exact in binary, so the equality check needs no
    // tolerance.
    const Case cases[] = {
        {"rota",
         [&](SInt16 v) { input.rotation = v; },
         [](const tInputHandlerSettings& s) { return double(s.rotationCode); },
         {1, 2, 4, 3}},
        {"meta", [&](SInt16 v) { input.rotateByMetadata = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.rotateByMetadata); }, onOff},
        {"rdon", [&](SInt16 v) { getMyNewOneUpPrefs()->ckPropertiesReadOnly = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.ckReadOnly); }, onOff},
        {"ausa", [&](SInt16 v) { getMyPrintingPrefs()->saveToSitting = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.savePrintedIntoSitting); }, onOff},
        {"ask1", [&](SInt16 v) { sitting.copyImages.askOption1 = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.askPhotographerID); }, onOff},
        {"ask2", [&](SInt16 v) { sitting.copyImages.askOption2 = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.askCardID); }, onOff},
        {"dnpr", [&](SInt16 v) { sitting.dontPromptForNames = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.useStoredBaseName); }, onOff},
        {"number option",
         [&](SInt16 v) { sitting.copyImages.baseName.subMode = v; },
         [](const tInputHandlerSettings& s) { return double(s.numberingMode); },
         {2, 1, 0, 3}},
        {"ento", [&](SInt16 v) { sitting.copyImages.entoOption = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.backupEnto); }, onOff},
        {"wabd", [&](SInt16 v) { preview.keepImagesAtEnd = v; },
         [&](const tInputHandlerSettings& s) { return flag(s.keepImagesAtEnd); }, onOff},
        // The file's own thumbnails: 'usth' with small or medium thumbnails, never with the large ones (3).
        {"usth",
         [&](SInt16 v) {
             // The thumbnail size is fixed at medium here, so the result depends on the switch
             // alone. The following entry does the opposite and leaves the switch on while the
             // size changes.
             input.useThumbnails = v;
             preview.thumbnailSize = 2;
         },
         [&](const tInputHandlerSettings& s) { return flag(s.useFileThumbnails); }, onOff},
        {"thsi",
         [&](SInt16 v) {
             // With the switch on, 1 stands for small thumbnails and must give true, and 0 is
             // stored as the large size, 3, and must give false.
             input.useThumbnails = 1;
             preview.thumbnailSize = v == 1 ? 1 : 3;
         },
         [&](const tInputHandlerSettings& s) { return flag(s.useFileThumbnails); }, onOff},
        {"one-up offset v",
         [&](SInt16 v) { preview.oneUpOffsetV = v; },
         [](const tInputHandlerSettings& s) { return double(s.defaultShift.v); },
         {-12, 40, 0}},
        {"one-up offset h",
         [&](SInt16 v) { preview.oneUpOffsetH = v; },
         [](const tInputHandlerSettings& s) { return double(s.defaultShift.h); },
         {25, -3, 0}},
        {"one-up zoom",
         [&](SInt16 v) { preview.oneUpZoom = v; },
         [](const tInputHandlerSettings& s) { return double(s.defaultZoom); },
         {6, -2, 0}},
        {"crop-mark kind",
         [&](SInt16 v) { preview.cropMarkKind = v; },
         [](const tInputHandlerSettings& s) { return double(s.defaultCropKind); },
         {6, 2, 1}},
        {"rat1",
         [&](SInt16 v) { preview.customCropWidth = v / 4.0; },
         [](const tInputHandlerSettings& s) { return s.defaultHScale * 4; },
         {5, 3, 4}},
        {"rat2",
         [&](SInt16 v) { preview.customCropHeight = v / 4.0; },
         [](const tInputHandlerSettings& s) { return s.defaultVScale * 4; },
         {7, 2, 4}},
        {"crwh",
         [&](SInt16 v) { preview.cropAnchor = v; },
         [](const tInputHandlerSettings& s) { return double(s.defaultMode); },
         {3, 2, 1}},
    };
    for (const Case& c : cases)
        for (SInt16 v : c.values) {
            c.store(v);
            EXPECT_EQ(c.read(InputHandlerSettings()), double(v)) << c.name << " " << v;
        }
    // A backup entry is on only while its word holds 5500 plus its own number; any other word reads as off.
    struct Backup {
        SInt32 words[5];
        SInt16 read[5];
    };
    // Entry 1 accepts 5501, entry 2 accepts 5502, and so on. The second row has near misses, among
    // them 5504 + 65536 in entry 4: its low 16 bits are 5504, so cutting the word to 16 bits
    // before the test would wrongly switch it on.
    const Backup backups[] = {
        {{5501, 0, 5503, 0, 5505}, {5501, 0, 5503, 0, 5505}},
        {{5502, 5501, 5500, 5504 + 65536, 5501}, {0, 0, 0, 0, 0}},
        {{0, 5502, 0, 5504, 0}, {0, 5502, 0, 5504, 0}},
    };
    for (const Backup& b : backups) {
        // The record's entries are counted from 1 and those of the settings from 0, so entry n + 1
        // of one goes with entry n of the other.
        for (int n = 0; n < 5; ++n)
            sitting.backupChoice[n + 1] = b.words[n];
        const tInputHandlerSettings& s = InputHandlerSettings();
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(s.backupEntries[n], b.read[n]) << "entry " << n + 1 << " word " << b.words[n];
    }
}

// Nothing is set on the settings directly here. The three values go into the records, and one poll
// must take the picture in, copy it and delete the original, which shows that the handler itself
// reads through them.
TEST_F(HotFolderRecords, ThePollTakesInAndDeletesAsTheRecordsSay) {
    getMyInputPrefs()->sourceKind = kCameraSourceKind;
    getMyInputPrefs()->deleteAfterTakeIn = 1;
    getMyStartSittingPrefs()->copyImages.copyToSittingFolder = 1;
    const std::vector<UInt8> bytes = Picture(24);
    WriteFile(hotFolder / "IMG_0007.JPG", bytes);
    MakeOld(hotFolder / "IMG_0007.JPG");
    hot.Check4NewFiles();
    EXPECT_EQ(hotListNames(), std::vector<std::string>{"IMG_0007.JPG"});
    EXPECT_EQ(ReadFile(sittingFolder / "IMG_0007.JPG"), bytes);
    EXPECT_TRUE(names(hotFolder).empty()) << "'diim' of the input record";
}

TEST_F(HotFolderRecords, ANewPictureTakesTheDefaultTurnOfTheInputRecord) {
    getMyInputPrefs()->sourceKind = kCameraSourceKind;
    // Each pair is a rotation code and the degrees expected: 2 turns by 90, 1 by 270 and 3 leaves
    // the picture upright.
    const std::pair<SInt16, float> turns[] = {{2, 90}, {1, 270}, {3, 0}};
    int number = 1;
    for (const auto& [code, degrees] : turns) {
        getMyInputPrefs()->rotation = code;
        const std::string name = "IMG_000" + std::to_string(number++) + ".JPG";
        WriteFile(hotFolder / name, Picture(24));
        MakeOld(hotFolder / name);
        // The pictures arrive within moments of each other and the folder's date counts in
        // seconds. Without this the second or third could go unnoticed by its poll.
        hot.InvalidateFolderModDate(false);
        hot.Check4NewFiles();
        // The list grows by one picture per round, so the new one is looked up by name rather than
        // by position. The pointer stays null when it was not taken, and the assertion stops the
        // test before it is used.
        TImageFileObject* image = nullptr;
        for (void* entry : *hot.GetFileList())
            if (static_cast<TImageFileObject*>(entry)->GetFileName().ToString() == name)
                image = static_cast<TImageFileObject*>(entry);
        ASSERT_NE(image, nullptr) << name << " was not taken in";
        EXPECT_EQ(image->GetRotation(), degrees) << "rotation code " << code;
    }
}

TEST_F(HotFolderRecords, WithMarkingOnANewPictureIsMarkedButNotThoseOfTheSittingFolderAtStart) {
    getMyInputPrefs()->autoMark = 1;
    getMyInputPrefs()->sourceKind = kCameraSourceKind;
    getMyStartSittingPrefs()->copyImages.copyToSittingFolder = 1;
    WriteFile(sittingFolder / "earlier.jpg", Picture(28));
    // Lists the pictures already in the sitting folder. Marking is switched on in the record at
    // this moment, so the unmarked result shows that it is held back for this step, and the check
    // after it shows that the record has its value again.
    EXPECT_EQ(hot.ProcessFunction6(), 0);
    ASSERT_EQ(hot.GetNumberOfFiles(), 1);
    EXPECT_FALSE(hot.ImageAt(1)->IsImageMarked()) << "there before the sitting";
    EXPECT_EQ(getMyInputPrefs()->autoMark, 1) << "the record's marking is put back";
    WriteFile(hotFolder / "IMG_0008.JPG", Picture(24));
    MakeOld(hotFolder / "IMG_0008.JPG");
    hot.Check4NewFiles();
    ASSERT_EQ(hot.GetNumberOfFiles(), 2);
    bool newOneMarked = false;
    // Finds the new picture by name, since its position in the list depends on the sorting. If it
    // is not there at all, the flag stays false and the test fails.
    for (SInt16 n = 1; n <= 2; ++n)
        if (hot.ImageAt(n)->GetFileName().ToString() == "IMG_0008.JPG")
            newOneMarked = hot.ImageAt(n)->IsImageMarked();
    EXPECT_TRUE(newOneMarked) << "'auma' of the input record";
}

TEST_F(HotFolderRecords, TheSittingFoldersPicturesAreListedAtStartUnlessSchoolPhotographyOrOnlyNewOnes) {
    WriteFile(sittingFolder / "earlier.jpg", Picture(28));
    struct Case {
        SInt16 school;  // 'como'
        SInt16 onlyNew; // 'cpnw'
        SInt16 listed;
    };
    // With both switches off the earlier picture is listed; either one alone is enough to leave
    // the list empty. The list is cleared before each case, so the count belongs to that case.
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        hot.ClearFileList();
        getMyInputPrefs()->schoolPhotography = c.school;
        getMyStartSittingPrefs()->copyImages.onlyNewPictures = c.onlyNew;
        EXPECT_EQ(hot.ProcessFunction6(), 0);
        EXPECT_EQ(hot.GetNumberOfFiles(), c.listed) << c.school << c.onlyNew;
    }
}

} // namespace

namespace {

using HotFolderCapture = HotFolderTest;

// Writes a Pascal string: the length in the first byte, then the characters, with no zero at the
// end. The text may have at most 255 characters, and the field needs room for one byte more than
// the text.
void SetPascal(unsigned char* field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

TEST_F(HotFolderCapture, TheStatusTextNamesTheCameraAndTheCardFolder) {
    tInputPrefs* input = getMyInputPrefs();
    tStartSittingPrefStruct* sitting = getMyStartSittingPrefs();
    // Whole copies of both records are taken, because the names written below are in shared
    // preferences that later tests also read.
    const tInputPrefs savedInput = *input;
    const tStartSittingPrefStruct savedSitting = *sitting;
    SetPascal(input->cameraName, "EOS");
    SetPascal(sitting->cardVolumeName, "CARD");
    SetPascal(sitting->cardFolderName, "DCIM");
    struct Case {
        bool hotFolder;
        const char* text;
    };
    // The two texts differ just in the camera's name, which appears when the source is a hot
    // folder. The byte C9 is the ellipsis of Mac OS Roman and \r is its line break, so the text
    // has two lines.
    const Case cases[] = {{true, "Polling EOS Hot Folder\xC9\r\"CARD/\xC9/DCIM\""},
                          {false, "Polling Hot Folder\xC9\r\"CARD/\xC9/DCIM\""}};
    for (const Case& c : cases) {
        InputHandlerSettings().sourceIsHotFolder = c.hotFolder;
        CStr255_AC text;
        EXPECT_EQ(hot.GetIconAndStatusText(text), 1217);
        EXPECT_EQ(text.ToString(), c.text);
    }
    *input = savedInput;
    *sitting = savedSitting;
}

// Follows a single capture picture from an empty folder through a half-written file to a whole
// one, and then to the next. The picture is copied into the miscellaneous folder, from where it is
// shown, and the handler's list stays empty throughout.
TEST_F(HotFolderCapture, TheNewestWholePictureBecomesTheCaptureFileAndIsShown) {
    const fs::path misc = folder("misc");
    FSSpec miscFolder{};
    SInt32 id = 0;
    folderRef(misc, miscFolder.vRefNum, id);
    miscFolder.parID = id;
    // Put back however the test ends.
    struct Restore {
        FSSpec misc = getCameraMiscellaneousFolder();
        TNELVFileHandler* handler;
        // Puts back the folder and the current handler even when an assertion ends the test early.
        // Otherwise the current handler would go on pointing at the local camera handler after it
        // has been destroyed.
        ~Restore() {
            setCameraMiscellaneousFolder(misc);
            setCurrentInputHandler(handler);
        }
    } restore{getCameraMiscellaneousFolder(), &hot};
    setCameraMiscellaneousFolder(miscFolder);
    // A handler of its own, watching the same hot folder. The fixture's handler keeps its lists
    // untouched, and what has been met is counted for this one from nothing.
    ScriptedHotFolderHandler camera;
    camera.SetHotFolderFSSpec(hot.GetHotFolderFSSpec());
    setCurrentInputHandler(&camera);
    ScopedVirtualClock clock;

    EXPECT_EQ(camera.GetImageFromCamera(false, true), nullptr) << "nothing has arrived";
    // A picture still being written (cut short) is not taken.
    const std::vector<UInt8> first = Picture(40, 24);
    WriteFile(hotFolder / "IMG_0001.JPG", {first.begin(), first.begin() + long(first.size() / 2)});
    EXPECT_EQ(camera.GetImageFromCamera(false, true), nullptr);
    EXPECT_TRUE(names(misc).empty());

    // Written to its end it is, at once: it reads whole and stands still over the short look.
    WriteFile(hotFolder / "IMG_0001.JPG", first);
    // The second argument decides what happens to the capture file after it has been read. With
    // true it stays in the miscellaneous folder, as checked below; the later call with false
    // deletes it.
    GWorldPtr full = camera.GetImageFromCamera(false, true);
    ASSERT_NE(full, nullptr);
    Rect bounds{};
    GetPortBounds(full, &bounds);
    // The picture is wider than it is high, so exchanged sides would be noticed. The caller owns
    // the returned graphics world and disposes of it.
    EXPECT_EQ(bounds.right - bounds.left, 40);
    EXPECT_EQ(bounds.bottom - bounds.top, 24);
    DisposeGWorld(full);
    EXPECT_EQ(names(misc), std::vector<std::string>{"IMG_0001.JPG"});
    EXPECT_EQ(names(hotFolder), std::vector<std::string>{"IMG_0001.JPG"}) << "the original stays";
    EXPECT_EQ(camera.GetNumberOfFiles(), 0) << "nothing joins the list";

    // The capture file is shown until it is deleted; then the next new picture takes its place.
    WriteFile(hotFolder / "IMG_0002.JPG", Picture(20, 20));
    MakeOld(hotFolder / "IMG_0002.JPG");
    // The second picture is already waiting, but the capture file still exists and is shown first.
    // It is deleted after this read, which is what lets the next call move on to IMG_0002.JPG.
    GWorldPtr preview = camera.GetImageFromCamera(true, false);
    ASSERT_NE(preview, nullptr);
    DisposeGWorld(preview);
    EXPECT_TRUE(names(misc).empty()) << "deleted after the read";
    GWorldPtr next = camera.GetImageFromCamera(false, true);
    ASSERT_NE(next, nullptr);
    DisposeGWorld(next);
    EXPECT_EQ(names(misc), std::vector<std::string>{"IMG_0002.JPG"});
    camera.DeleteTempFiles();
    EXPECT_TRUE(names(misc).empty());
    // Both pictures have been met by now, so deleting the capture file does not bring either back,
    // though their originals are still in the hot folder.
    EXPECT_EQ(camera.GetImageFromCamera(false, true), nullptr) << "every file of the hot folder was met";
}

TEST_F(HotFolderCapture, AFileOpenForWritingElsewhereWaitsAndKeepsItsOpenPath) {
    const fs::path misc = folder("misc");
    FSSpec miscFolder{};
    SInt32 id = 0;
    folderRef(misc, miscFolder.vRefNum, id);
    miscFolder.parID = id;
    struct Restore {
        FSSpec misc = getCameraMiscellaneousFolder();
        TNELVFileHandler* handler;
        ~Restore() {
            setCameraMiscellaneousFolder(misc);
            setCurrentInputHandler(handler);
        }
    } restore{getCameraMiscellaneousFolder(), &hot};
    setCameraMiscellaneousFolder(miscFolder);
    ScriptedHotFolderHandler camera;
    camera.SetHotFolderFSSpec(hot.GetHotFolderFSSpec());
    setCurrentInputHandler(&camera);
    ScopedVirtualClock clock;

    WriteFile(hotFolder / "IMG_0001.JPG", Picture(20, 20));
    MakeOld(hotFolder / "IMG_0001.JPG");
    // Lets the settling time pass before the file is held open. The poll's refusal below is then
    // due to the open writer and not to the file being new.
    clock.clock().advance(kFileSettleTicks);
    const FSSpec held = specIn(hotFolder, "IMG_0001.JPG");
    // Each way of opening is paired with the permission that must be reported for its path: 1 for
    // reading, 3 for reading and writing, and 4 for shared reading and writing.
    struct Case {
        SInt8 asked;
        SInt16 permission;
    } cases[] = {{fsRdPerm, 1}, {fsRdWrPerm, 3}, {fsRdWrShPerm, 4}};
    for (const Case& c : cases) {
        SInt16 refNum = 0;
        ASSERT_EQ(FSpOpenDF(&held, c.asked, &refNum), noErr) << int(c.asked);
        SInt16 permission = 0;
        EXPECT_EQ(GetPermission(refNum, &permission), noErr);
        EXPECT_EQ(permission, c.permission) << int(c.asked);
        FSClose(refNum);
        // A closed path's number is no longer valid and must be answered with an error, not with
        // the permission it had before.
        EXPECT_EQ(GetPermission(refNum, &permission), rfNumErr) << "closed";
    }

    // Held by a writer of its own (as the camera program's copy would be): the poll leaves it for later, and the
    // writer's path stays its own.
    SInt16 writer = 0;
    ASSERT_EQ(FSpOpenDF(&held, fsRdWrPerm, &writer), noErr);
    EXPECT_EQ(camera.GetImageFromCamera(false, true), nullptr);
    long count = 1;
    // The poll has to find out that another path is open without closing it. The one byte written
    // here succeeds, so the writer was not disturbed. FSWrite takes its count by address, which is
    // why it is a variable.
    EXPECT_EQ(FSWrite(writer, &count, "x"), noErr) << "the writer's own path stays open";
    ASSERT_EQ(FSClose(writer), noErr);
    // The byte written above changed the file, so the whole picture is written again and given its
    // age and settling time. The next call can then take it, which shows that the refusal ended
    // when the writer closed.
    WriteFile(hotFolder / "IMG_0001.JPG", Picture(20, 20));
    MakeOld(hotFolder / "IMG_0001.JPG");
    clock.clock().advance(kFileSettleTicks);
    GWorldPtr taken = camera.GetImageFromCamera(false, true);
    ASSERT_NE(taken, nullptr) << "taken once it is let go";
    DisposeGWorld(taken);
    camera.DeleteTempFiles();
}

// A progress indicator that notes the windows asked for, without opening them (the descriptions are the
// widgets' tests' to build).
class ProgressWindowsStarted : public TMyProgressIndicator {
public:
    // Does not call the base class, so no window is opened. The number and title are noted as a
    // pair, and the tests compare the whole list, which also catches a window started twice.
    void Start(long, SInt16 windowID, const CStr255_AC& title, UInt32) override {
        started.emplace_back(windowID, title.ToString());
    }
    std::vector<std::pair<SInt16, std::string>> started;
};

TEST_F(HotFolderCapture, TheCardCopyShowsItsProgressAndTheOperatorCanStopIt) {
    InputHandlerSettings().cardInput = true;
    InputHandlerSettings().sourceIsHotFolder = false;
    for (const char* name : {"DCIM/100/DSC_0001.JPG", "DCIM/101/DSC_0002.JPG"}) {
        fs::create_directories((hotFolder / name).parent_path());
        WriteFile(hotFolder / name, Picture(20));
        MakeOld(hotFolder / name);
    }
    ProgressWindowsStarted progress;
    // The handler reaches the indicator through this global pointer. The object is local to the
    // test, so the pointer is set to null again before the test ends.
    gProgressIndicator = &progress;
    EXPECT_EQ(hot.ProcessFunction7(), 0);
    EXPECT_EQ(progress.started, (std::vector<std::pair<SInt16, std::string>>{{9016, "Getting Files\xC9"}}));
    EXPECT_EQ(hot.GetNumberOfFiles(), 2);

    // Stopped: the walk ends with its stop result; what was taken stays.
    hot.ClearFileList();
    // Both lists are emptied so the two card pictures count as new. If they were still recorded, a
    // low count after the stop would show nothing.
    hot.ClearDummyFileList();
    progress.SetCancelled();
    EXPECT_EQ(hot.AddAllFilesInSubFoldersToList(hot.GetHotFolderFSSpec()), -99);
    // The stop may be noticed before the first picture or just after it, so none or one is
    // allowed. Two would mean that the walk ignored it.
    EXPECT_LE(hot.GetNumberOfFiles(), 1);
    gProgressIndicator = nullptr;

    // A hot folder's copy at sitting start shows its own window.
    InputHandlerSettings().cardInput = false;
    InputHandlerSettings().sourceIsHotFolder = true;
    // A new indicator, because the first has been cancelled and would stop this copy as well. Its
    // empty list also keeps the windows of the two copies apart.
    ProgressWindowsStarted copying;
    gProgressIndicator = &copying;
    EXPECT_EQ(hot.ProcessFunction7(), 0);
    EXPECT_EQ(copying.started, (std::vector<std::pair<SInt16, std::string>>{{9003, "Copying Files"}}));
    gProgressIndicator = nullptr;
}

} // namespace

namespace {

// The barcode unit's sitting: its preparation and its copy at sitting start, with the helper and the application's
// last step scripted.
class BarcodeUnitSitting : public HotFolderTest {
protected:
    // Sitting mode 5 together with a source that is not a hot folder makes this the barcode unit's
    // sitting. The base fixture sets the source to a hot folder, so its SetUp has to run first.
    void SetUp() override {
        HotFolderTest::SetUp();
        InputHandlerSettings().sittingMode = 5;
        InputHandlerSettings().sourceIsHotFolder = false;
        temporary = tree() / "app" / kBarcodeTemporaryFolderName;
        // Starts from the calls already installed and adds to them, so the print counts of the
        // base fixture keep being recorded.
        InputHandlerCalls calls = GetInputHandlerCalls();
        // The calls read the fixture's members at the time they are made, not at the time they are
        // installed. A test can therefore change the answers between two steps without installing
        // the calls again.
        calls.barcodeHelperRunning = [this] { return helperRunning; };
        // The folder is noted even when the helper is reported missing. An empty list of opened
        // folders thus means that the handler did not get as far as asking for the helper.
        calls.openWithBarcodeHelper = [this](const FSSpec& folder) {
            opened.push_back(files::FolderPath(folder.vRefNum, folder.parID).value_or(fs::path()));
            return helperFound ? OSErr(noErr) : OSErr(fnfErr);
        };
        calls.clearBarcodeFlags = [this](bool done, bool abort) { cleared.emplace_back(done, abort); };
        calls.barcodeAborted = [this] { return aborted; };
        calls.doFinalStep = [this] {
            ++finalSteps;
            return finalStepResult;
        };
        calls.poseWindow = [this](SInt16 view, const tChoiceAnswer&, const CStr255_AC&) {
            posed.push_back(view);
            tChoiceAnswer answer;
            // Just the unit's own window gets the answer chosen by the test. The others are
            // confirmed, so a cancel in the preparation does not carry over to the matching
            // window.
            answer.dismisser = view == kBarcodeUnitWindow ? unitAnswer : FOUR_CHAR_CODE("ok  ");
            return answer;
        };
        SetInputHandlerCalls(std::move(calls));
    }
    void TearDown() override {
        InputHandlerSettings().sittingMode = 0;
        HotFolderTest::TearDown();
    }
    // The start hands the temporary folder to the handler as the sitting folder; the copy fills it.
    void sittingInTemporaryFolder() {
        fs::create_directories(temporary);
        FSSpec sitting{};
        SInt32 id = 0;
        folderRef(temporary, sitting.vRefNum, id);
        sitting.parID = id;
        hot.SetStartSittingFSSpec(sitting);
    }

    fs::path temporary;
    bool helperRunning = false;
    bool helperFound = true;
    bool aborted = false;
    SInt16 finalStepResult = 0;
    int finalSteps = 0;
    OSType unitAnswer = FOUR_CHAR_CODE("ok  ");
    std::vector<fs::path> opened;
    std::vector<std::pair<bool, bool>> cleared;
    std::vector<SInt16> posed;
};

TEST_F(BarcodeUnitSitting, ThePreparationEmptiesTheTemporaryFolderAndAsksTheUnitsWindow) {
    struct Case {
        bool running;
        OSType answer;
        SInt16 result;
        std::vector<SInt16> posed;
        std::vector<std::string> messages;
    };
    // Cancelling and a helper that is already running both end in -1. In the second case the
    // window is not shown and an alert asks the operator to quit the helper.
    const Case cases[] = {
        {false, FOUR_CHAR_CODE("ok  "), 0, {kBarcodeUnitWindow}, {}},
        {false, FOUR_CHAR_CODE("canc"), -1, {kBarcodeUnitWindow}, {}},
        {true, FOUR_CHAR_CODE("ok  "), -1, {}, {"Barcode App is running; please quit it!"}},
    };
    for (const Case& c : cases) {
        fs::create_directories(temporary);
        // A visible and an invisible file are left in each round, because namesIn lists both and
        // the folder must be completely empty afterwards. This holds for the refused rounds too,
        // so the emptying does not wait for the outcome.
        WriteFile(temporary / "left over.jpg", Picture(16));
        WriteFile(temporary / ".hidden", Picture(16));
        helperRunning = c.running;
        unitAnswer = c.answer;
        posed.clear();
        cleared.clear();
        alerts->clear();
        EXPECT_EQ(hot.ProcessFunction1(), c.result);
        EXPECT_TRUE(namesIn(temporary).empty()) << "emptied, invisible files too";
        EXPECT_EQ(cleared, (std::vector<std::pair<bool, bool>>{{true, true}}));
        EXPECT_EQ(posed, c.posed);
        EXPECT_EQ(alertTexts(), c.messages);
    }
    // Other sittings are not the unit's.
    InputHandlerSettings().sourceIsHotFolder = true;
    posed.clear();
    // With a hot folder as the source the step returns 0 without showing a window, although the
    // sitting mode is still 5.
    EXPECT_EQ(hot.ProcessFunction1(), 0);
    EXPECT_TRUE(posed.empty());
}

// Checks the results of one full run: the pictures are copied, the folder goes to the helper, the
// matching window and the last step follow, and the sitting is listed in name order. The files are
// created in reverse order so that the sorting has something to do.
TEST_F(BarcodeUnitSitting, TheCopyHandsTheTemporaryFolderToTheHelperThenListsTheSitting) {
    sittingInTemporaryFolder();
    for (const char* name : {"DSC_0002.JPG", "DSC_0001.JPG"}) {
        WriteFile(hotFolder / name, Picture(20));
        MakeOld(hotFolder / name);
    }
    const FSSpec watched = hot.GetHotFolderFSSpec();
    SetInputPollingFlag(true);
    EXPECT_EQ(hot.ProcessFunction7(), 0);
    EXPECT_EQ(names(temporary), (std::vector<std::string>{"DSC_0001.JPG", "DSC_0002.JPG"}));
    EXPECT_EQ(opened, std::vector<fs::path>{temporary});
    // Here the flags are cleared with done true and abort false, whereas the preparation clears
    // both.
    EXPECT_EQ(cleared, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(posed, std::vector<SInt16>{kBarcodeMatchingWindow});
    EXPECT_EQ(finalSteps, 1);
    EXPECT_EQ(hot.GetDummyFileList()->GetSize(), 0u) << "the recorded items are forgotten";
    EXPECT_EQ(hotListNames(), (std::vector<std::string>{"DSC_0001.JPG", "DSC_0002.JPG"})) << "listed and sorted";
    EXPECT_FALSE(InputPollingFlag());
    // The conversions make plain values of the fields, because the check takes its arguments by
    // reference and a packed field cannot be bound to one. The watched folder must be the same
    // after the copy as before it.
    EXPECT_EQ(SInt32(hot.GetHotFolderFSSpec().parID), SInt32(watched.parID)); // packed fields, copied
}

// Three runs on one fixture, each getting further than the last: no pictures, then pictures but no
// helper, then a helper whose matching was aborted. The first two return -1 with one message, and
// the abort returns 0.
TEST_F(BarcodeUnitSitting, TheCopyStopsWithoutPicturesOrHelperAndAnAbortKeepsTheList) {
    sittingInTemporaryFolder();
    EXPECT_EQ(hot.ProcessFunction7(), -1) << "an empty card";
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"No Images Found on this PC-Card!!!\r\rPlease make sure You are "
                                                     "using the Correct Combination of PC-Card and Zebex Barcode "
                                                     "Unit?"});
    EXPECT_TRUE(opened.empty());

    WriteFile(hotFolder / "DSC_0001.JPG", Picture(20));
    MakeOld(hotFolder / "DSC_0001.JPG");
    helperFound = false;
    alerts->clear();
    EXPECT_EQ(hot.ProcessFunction7(), -1);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Could not find Barcode App!"});
    EXPECT_TRUE(posed.empty());

    helperFound = true;
    aborted = true;
    // Taken just before the aborted run, so the check compares with whatever the failed runs left
    // in the list and not with a fixed number.
    const SInt16 listed = hot.GetNumberOfFiles();
    EXPECT_EQ(hot.ProcessFunction7(), 0);
    EXPECT_EQ(finalSteps, 0) << "aborted: no last step";
    EXPECT_EQ(hot.GetNumberOfFiles(), listed);
}

} // namespace
