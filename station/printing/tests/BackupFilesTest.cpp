// The backup of a sitting's pictures: the names the re-saved copies get, the files copied whole and open to
// everyone, a taken name kept unless the record says to replace it, a backup that cannot be written said so, and
// the crop to the record's size.
#include "station/printing/TBackupFilesCommand.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TFile.h"
#include "prefs/BackupFolderPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <csignal>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(BackupFileName, TheExtensionAfterTheLastDotBecomesTheSaveTypes) {
    const struct {
        const char* name;
        SInt16 type;
        const char* backup;
    } cases[] = {{"IMG.jpeg", 3, "IMG.jpg"},          {"IMG", 3, "IMG.jpg"},
                 {"IMG.JPG", 3, "IMG.jpg"},           {"IMG_0042.CR2", 3, "IMG_0042.jpg"},
                 {"Mr.Smith.tif", 2, "Mr.Smith.TIF"}, {"IMG_0042.CR2", 1, "IMG_0042.CR2"},
                 {"photo.png", 5, "photo.pct"},       {"photo.png", 6, "photo.tif"}};
    for (const auto& c : cases)
        EXPECT_EQ(BackupFileName(CStr255_AC(c.name), c.type).ToString(), c.backup) << c.name << " " << c.type;
}

class BackupFiles : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.backupfiles");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fs::create_directories(tree() / "Sitting");
        fs::create_directories(tree() / "Backup");
        fKept = *getMyBackUpPrefs(1);
        tBackupFilesStruct& record = *getMyBackUpPrefs(1);
        record = tBackupFilesStruct{};
        const FSSpec backup = folder(tree() / "Backup");
        record.folderVRefNum = backup.vRefNum;
        record.folderDirID = backup.parID;
        filetest::setPascal(record.folderName, "Backup", 63);
        record.fileType = 1;
        record.whatChoice = 1;
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "IMG_000" + std::to_string(i) + ".jpg";
            std::string bytes(4096 * i, char('a' + i));
            filetest::writeFile(tree() / "Sitting" / name, bytes);
            fPictures.push_back(specIn(tree() / "Sitting", name));
        }
    }
    void TearDown() override {
        *getMyBackUpPrefs(1) = fKept;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PrintingTest::TearDown();
    }
    FSSpec folder(const fs::path& path) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(path, &v, &id);
        return FSSpec{v, id, {}};
    }
    static Names namesIn(const fs::path& path) {
        Names names;
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TBackupFilesCommand backup(const char* sitting = "Sitting 1") {
        return TBackupFilesCommand(getMyBackUpPrefs(1), fPictures, {}, false, 1, CStr255_AC(sitting));
    }

    tBackupFilesStruct fKept{};
    std::vector<FSSpec> fPictures;
};

// The files themselves: every one copied whole (the same bytes), readable and writable by everyone; into the
// sitting's own folder when the record asks for a sub-folder of mode 0.
TEST_F(BackupFiles, TheFilesAreCopiedWholeAndOpenToEveryone) {
    getMyBackUpPrefs(1)->useWhere = 1;
    getMyBackUpPrefs(1)->whereChoice = 0;
    backup().DoIt();
    const fs::path into = tree() / "Backup" / "Sitting 1";
    ASSERT_EQ(namesIn(into), (Names{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}));
    for (const std::string& name : namesIn(into)) {
        EXPECT_EQ(filetest::readFile(into / name), filetest::readFile(tree() / "Sitting" / name)) << name;
        EXPECT_EQ(fs::status(into / name).permissions(), fs::perms::all) << name;
    }
    EXPECT_TRUE(messages().empty());
}

// A file of that name in the backup is kept (the copy takes a free " copy" name) unless the record says to replace.
TEST_F(BackupFiles, ATakenNameIsReplacedOnlyWhenTheRecordSaysSo) {
    filetest::writeFile(tree() / "Backup" / "IMG_0001.jpg", "kept");
    backup().DoIt();
    EXPECT_EQ(filetest::readFile(tree() / "Backup" / "IMG_0001.jpg"), "kept");
    EXPECT_EQ(namesIn(tree() / "Backup"), (Names{"IMG_0001 copy.jpg", "IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}));
    fs::remove_all(tree() / "Backup");
    fs::create_directories(tree() / "Backup");
    filetest::writeFile(tree() / "Backup" / "IMG_0001.jpg", "replaced");
    getMyBackUpPrefs(1)->overwriteFiles = 1;
    // The folder was made anew: its record follows it.
    const FSSpec again = folder(tree() / "Backup");
    getMyBackUpPrefs(1)->folderVRefNum = again.vRefNum;
    getMyBackUpPrefs(1)->folderDirID = again.parID;
    backup().DoIt();
    EXPECT_EQ(filetest::readFile(tree() / "Backup" / "IMG_0001.jpg"),
              filetest::readFile(tree() / "Sitting" / "IMG_0001.jpg"));
    EXPECT_EQ(namesIn(tree() / "Backup"), (Names{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}));
}

// A backup the disk cannot hold (here: a file-size limit of 6000 bytes stands in for a full disk) says so and
// stops; the files backed up before it stay whole.
TEST_F(BackupFiles, ABackupThatCannotBeWrittenSaysSo) {
    struct rlimit kept {};
    getrlimit(RLIMIT_FSIZE, &kept);
    struct rlimit small = kept;
    small.rlim_cur = 6000;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TBackupFilesCommand command = backup();
    command.DoIt();
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "The backup of \"IMG_0002.jpg\" could not be written");
    EXPECT_EQ(command.Failure(), messages().back());
    EXPECT_EQ(namesIn(tree() / "Backup"), Names{"IMG_0001.jpg"}) << "nothing half-written stays";
    EXPECT_EQ(filetest::readFile(tree() / "Backup" / "IMG_0001.jpg"),
              filetest::readFile(tree() / "Sitting" / "IMG_0001.jpg"));
}

// The folder is asked for when the record says so or its folder is gone: a cancel ends the backup before
// anything is copied, a chosen folder takes the pictures.
TEST_F(BackupFiles, TheDestinationIsAskedForWhenTheRecordSaysSo) {
    fs::create_directories(tree() / "Chosen");
    std::vector<bool> answers = {false, true};
    size_t asked = 0;
    InputHandlerDialogs dialogs;
    dialogs.chooseFolder = [&](const FSSpec&, SInt16, SInt16& vRefNum, SInt32& dirID) {
        const bool confirmed = answers.at(asked++);
        const FSSpec chosen = folder(tree() / "Chosen");
        vRefNum = chosen.vRefNum;
        dirID = chosen.parID;
        return confirmed;
    };
    InstallInputHandlerDialogs(dialogs);
    getMyBackUpPrefs(1)->showDestination = 1;
    backup().DoIt();
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(namesIn(tree() / "Chosen"), Names{});
    EXPECT_EQ(namesIn(tree() / "Backup"), Names{});
    backup().DoIt();
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(namesIn(tree() / "Chosen"), (Names{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}));
    ResetInputHandlerDialogs();
}

// A zero target size crops and resizes to 768 × 512, or 512 × 768 for a portrait picture with the match-orientation
// flag.
TEST_F(BackupFiles, AZeroTargetSizeCropsTo768By512) {
    const struct {
        SInt16 width, height;
        bool match;
        SInt16 wantWidth, wantHeight;
    } cases[] = {{1200, 900, false, 768, 512}, {900, 1200, false, 768, 512}, {900, 1200, true, 512, 768}};
    tResizeProgressHooks quiet;
    quiet.stopIdling = [] {};
    quiet.startIdling = [] {};
    quiet.idleProgress = [] {};
    quiet.statusActionString = [] { return CStr255_AC(); };
    SetResizeProgressHooks(quiet);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.match ? " matched" : ""));
        getMyBackUpPrefs(1)->matchOrientation = c.match ? 1 : 0;
        getMyBackUpPrefs(1)->sizeH = 0;
        getMyBackUpPrefs(1)->sizeV = 0;
        const Rect bounds{0, 0, c.height, c.width};
        const RGBColor grey{0x8000, 0x8000, 0x8000};
        GWorldPtr image = myNewColoredGWorld(&bounds, &grey);
        TBackupFilesCommand command = backup();
        GWorldPtr cropped = command.CropGWorldToNewSize(image);
        ASSERT_NE(cropped, nullptr);
        const Rect r = myGetPortRect(cropped);
        EXPECT_EQ(r.right - r.left, c.wantWidth);
        EXPECT_EQ(r.bottom - r.top, c.wantHeight);
        myDisposeGWorld(cropped, false);
    }
    SetResizeProgressHooks({});
}

} // namespace
