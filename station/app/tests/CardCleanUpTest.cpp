// The memory card after a sitting: its pictures deleted only after the operator's yes, without a further question
// only on a volume that is a memory card, the emptied folders removed, the card ejected; a plain folder standing in
// for a card (on the start-up disk or another fixed disk) is emptied only after the second question.
#include "station/app/CardCleanUp.h"
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/TNELVFileHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CardCleanUpTest : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("cardcleanup");
        fCardRoot = tree() / "media" / "EOS_DIGITAL";
        fs::create_directories(fCardRoot);
        files::MountedVolume card;
        card.mountPoint = fCardRoot;
        card.name = "EOS_DIGITAL";
        card.device = "/dev/sdc1";
        card.wholeDisk = "/dev/sdc";
        card.fileSystem = "vfat";
        card.removable = true;
        card.usb = true;
        fFixedRoot = tree() / "media" / "Archive";
        fs::create_directories(fFixedRoot);
        files::MountedVolume fixed;
        fixed.mountPoint = fFixedRoot;
        fixed.name = "Archive";
        fixed.device = "/dev/sdb1";
        fixed.fileSystem = "ext4";
        fVolumes->setVolumes({filetest::startupVolume(), card, fixed});
        // The templates and the main images folder live on the start-up disk.
        SInt16 startup = 0;
        SInt32 id = 0;
        folderID(tree(), &startup, &id);
        StationFolderReaders readers;
        readers.templatesFolder = [startup] {
            FSSpec folder{};
            folder.vRefNum = startup;
            return folder;
        };
        readers.sittingDirectoryVolume = [startup] { return startup; };
        InstallStationFolderReaders(readers);
        fSavedPrefs = *getMyStartSittingPrefs();
        fSavedInput = *getMyInputPrefs();
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        getMyStartSittingPrefs()->sittingFolderMode = 1;
        getMyStartSittingPrefs()->deleteCardImages = 1;
        getMyStartSittingPrefs()->deleteCardFolders = 1;
        getMyStartSittingPrefs()->searchSubFolders = 1;
        getMyStartSittingPrefs()->copyImages.unmountCard = 0;
        getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("file");
        getMyInputPrefs()->memoryCardInput = 0;
        setCurrentInputHandler(&fHandler);
    }
    void TearDown() override {
        SetResourcesFolders({});
        setCurrentInputHandler(nullptr);
        ResetStationFolderReaders();
        *getMyStartSittingPrefs() = fSavedPrefs;
        *getMyInputPrefs() = fSavedInput;
        removeTree();
    }

    // A folder of pictures with one sub-folder of pictures, made the input handler's current folder.
    void FillAndUse(const fs::path& folder) {
        fs::create_directories(folder / "100CANON");
        filetest::writeFile(folder / "IMG_0001.JPG", "one");
        filetest::writeFile(folder / "100CANON" / "IMG_0002.JPG", "two");
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(folder, &v, &id);
        FSSpec current{};
        current.vRefNum = v;
        current.parID = id;
        fHandler.SetCurrentFile(current);
    }
    static std::set<std::string> Items(const fs::path& folder) {
        std::set<std::string> items;
        if (fs::exists(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.path().filename().string().rfind("._", 0) != 0)
                    items.insert(fs::relative(entry.path(), folder).string());
        return items;
    }

    fs::path fCardRoot;
    fs::path fFixedRoot;
    tStartSittingPrefStruct fSavedPrefs{};
    tInputPrefs fSavedInput{};
    TNELVFileHandler fHandler;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(CardCleanUpTest, WhereAndAfterWhichAnswersPicturesAreDeleted) {
    const std::set<std::string> full = {"100CANON", "100CANON/IMG_0002.JPG", "IMG_0001.JPG"};
    struct Case {
        const char* what;
        int where; // 0 the card, 1 the start-up disk, 2 another fixed disk
        SInt16 deleteImages;
        std::vector<SInt16> answers;
        std::vector<SInt16> asked;
        bool deleted;
    };
    const Case cases[] = {
        {"card, yes", 0, 1, {1}, {kDeleteCardImagesAlert}, true},
        {"card, no", 0, 1, {2}, {kDeleteCardImagesAlert}, false},
        {"card, option off", 0, 0, {}, {}, false},
        // The sub-folder's deletion asks for itself, then the folder's own files are asked about.
        {"start-up disk, yes then confirmed", 1, 1, {1, 2, 2}, {kDeleteCardImagesAlert, 1061, 1061}, true},
        {"start-up disk, yes then declined", 1, 1, {1, 1, 1}, {kDeleteCardImagesAlert, 1061, 1061}, false},
        {"start-up disk, no", 1, 1, {2}, {kDeleteCardImagesAlert}, false},
        {"fixed disk, yes then confirmed", 2, 1, {1, 2}, {kDeleteCardImagesAlert, 1061}, true},
        {"fixed disk, yes then declined", 2, 1, {1, 1}, {kDeleteCardImagesAlert, 1061}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path base = c.where == 0 ? fCardRoot : c.where == 1 ? tree() / "Pictures" : fFixedRoot;
        const fs::path folder = base / "Chosen";
        fs::remove_all(folder);
        FillAndUse(folder);
        getMyStartSittingPrefs()->deleteCardImages = c.deleteImages;
        fAlerts->clear();
        for (SInt16 answer : c.answers)
            fAlerts->answer(answer);
        DeletePCCardAndUnmount();
        EXPECT_EQ(fAlerts->alertIDs(), c.asked);
        // Deleted: the files go, and with 'defo' the emptied folders too.
        EXPECT_EQ(Items(folder), c.deleted ? std::set<std::string>{} : full);
        EXPECT_EQ(fs::exists(folder), !c.deleted);
        EXPECT_TRUE(fs::exists(base));
    }
    EXPECT_TRUE(fVolumes->unmounted().empty()) << "nothing ejected without 'unmt'";
}

TEST_F(CardCleanUpTest, OnlyTheCardFolderAndItsSubFoldersAreTouched) {
    const fs::path folder = fCardRoot / "DCIM";
    FillAndUse(folder);
    filetest::writeFile(fCardRoot / "MISC.TXT", "beside");
    filetest::writeFile(tree() / "elsewhere.jpg", "elsewhere");
    getMyStartSittingPrefs()->deleteCardFolders = 0;
    getMyStartSittingPrefs()->searchSubFolders = 0;
    fAlerts->answer(1);
    DeletePCCardAndUnmount();
    // Without sub-folders only the folder's own files go; its folders stay without 'defo'.
    EXPECT_EQ(Items(folder), (std::set<std::string>{"100CANON", "100CANON/IMG_0002.JPG"}));
    EXPECT_EQ(filetest::readFile(fCardRoot / "MISC.TXT"), "beside");
    EXPECT_EQ(filetest::readFile(tree() / "elsewhere.jpg"), "elsewhere");
}

// Making the sitting folder makes it the handler's current folder: the card is the watched folder, and the
// sitting's own pictures are never deleted as the card's.
TEST_F(CardCleanUpTest, TheSittingFolderIsNeverTakenForTheCard) {
    const fs::path sitting = tree() / "MAIN IMAGES FOLDER" / "Smith";
    FillAndUse(sitting);
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(sitting, &v, &id);
    FSSpec sittingRef{};
    sittingRef.vRefNum = v;
    sittingRef.parID = id;
    fHandler.SetStartSittingFSSpec(sittingRef);
    fAlerts->answer({1, 2, 2});
    DeletePCCardAndUnmount();
    EXPECT_EQ(Items(sitting).size(), 3u) << "the sitting folder as the only folder known";
    EXPECT_TRUE(fAlerts->alertIDs().empty());

    const fs::path card = fCardRoot / "DCIM";
    FillAndUse(card);
    fHandler.SetStartSittingFSSpec(sittingRef);
    folderID(card, &v, &id);
    FSSpec cardRef{};
    cardRef.vRefNum = v;
    cardRef.parID = id;
    fHandler.SetHotFolderFSSpec(cardRef);
    fAlerts->answer(1);
    DeletePCCardAndUnmount();
    EXPECT_FALSE(fs::exists(card));
    EXPECT_EQ(Items(sitting).size(), 3u);
}

TEST_F(CardCleanUpTest, TheCardIsEjectedWhenAskedEvenWithNothingDeleted) {
    FillAndUse(fCardRoot / "DCIM");
    getMyStartSittingPrefs()->deleteCardImages = 0;
    getMyStartSittingPrefs()->copyImages.unmountCard = 1;
    // The card in use is the one the card search found.
    Str255 name;
    filetest::setPascal(name, "EOS_DIGITAL");
    SInt16 ref = 0;
    ASSERT_EQ(FindVolumeByNameNew(name, &ref), noErr);
    std::copy(name, name + name[0] + 1, gPCCardName);
    gPCCardVRefNum = ref;
    DeletePCCardAndUnmount();
    EXPECT_EQ(fVolumes->unmounted(), std::vector<fs::path>{fCardRoot});
    EXPECT_EQ(Items(fCardRoot / "DCIM").size(), 3u);
    initializePCCardVariables();
}

} // namespace
