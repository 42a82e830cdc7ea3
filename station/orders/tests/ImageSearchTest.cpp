// Finding the pictures of an image number in one folder and in a folder tree, handed to an input handler: what is
// offered, what the handler refuses, the limit, the operator's stop and folders that cannot be read.
#include "station/orders/ImageLookup.h"

#include "foundation/NamingSettings.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each test builds real files under "main images", runs `findImage` or `findFileInAllFolders` on
// that folder, and then reads what reached the handler's list and which alerts were shown. The
// list and the alerts build up over the calls of one test, so `ClearFileList` stands between
// searches that are to be judged apart. `findImage` looks in one folder, or in a named sub-folder
// of it, while `findFileInAllFolders` goes down the tree under a limit and answers with a result
// code.
class ImageSearch : public inputtest::InputHandlerTree {
protected:
    // The order part's own order-file rule.
    ImageSearch() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        // The naming preference is shared state: it is copied before the change so that TearDown
        // can put it back, or the mode set here would reach later tests.
        saved = *getBaseNamePrefPtr();
        getBaseNamePrefPtr()->namingMode = 1;
        main = folder("main images");
    }
    void TearDown() override {
        // One test points this global at an indicator on its own stack, which is gone by now, so
        // the pointer must not outlive the test.
        gProgressIndicator = nullptr;
        *getBaseNamePrefPtr() = saved;
        InputHandlerTree::TearDown();
    }

    void files(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            // A name may carry folders, as "S3/deeper/X_3.jpg" does; for a plain name the parent
            // is the main folder, which already exists.
            fs::create_directories((main / name).parent_path());
            filetest::writeFile(main / name, "JPEG");
        }
    }
    // A folder as the searches take it: its parent and its name.
    FSSpec folderSpec(const fs::path& path) { return specIn(path.parent_path(), path.filename().string()); }

    // Sorted so that a comparison does not depend on the order in which a folder is read.
    std::vector<std::string> sortedListNames() {
        std::vector<std::string> names = listNames();
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }

    fs::path main;
    tBaseNameStruct saved{};
};

TEST_F(ImageSearch, OneFolderOffersEveryPlainFileOfTheNumberAndReportsTheRefusedOnes) {
    // Leading zeros do not count: 0012 and 00012 are both number 12, and 0013 is not.
    // "notes_12.txt" carries the number too, but the handler refuses it.
    files({"IMG_0012.jpg", "2026_00012.tif", "IMG_0013.jpg", "notes_12.txt", "Sitting_12/IMG_0012.jpg"});
    EXPECT_TRUE(findImage(folderSpec(main), CStr255_AC(), 12, &handler));
    EXPECT_EQ(sortedListNames(), (std::vector<std::string>{"2026_00012.tif", "IMG_0012.jpg"}))
        << "a folder whose name carries the number is not a picture";
    // Compared with all alerts so far, hence before the second search, which meets the refused
    // file again.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Unable to open image file: notes_12.txt"});
    // Again: the list keeps each file once.
    EXPECT_TRUE(findImage(folderSpec(main), CStr255_AC(), 12, &handler));
    EXPECT_EQ(list()->GetSize(), 2u);
}

TEST_F(ImageSearch, ASubFolderIsFoundWhateverItsLetterCase) {
    files({"Sitting A/IMG_0007.jpg", "Sitting A/IMG_0008.jpg", "IMG_0007.jpg"});
    struct Case {
        const char* subFolder;
        bool readable;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"Sitting A", true, {"IMG_0007.jpg"}},
        {"SITTING a", true, {"IMG_0007.jpg"}},
        {"Sitting B", false, {}},
    };
    for (const Case& c : cases) {
        // A missing sub-folder answers false and does not fall back to its parent, although the
        // parent holds a matching IMG_0007.jpg.
        EXPECT_EQ(findImage(folderSpec(main), CStr255_AC(c.subFolder), 7, &handler), c.readable) << c.subFolder;
        EXPECT_EQ(listNames(), c.listed) << c.subFolder;
        for (const std::string& name : listNames())
            EXPECT_TRUE(fs::exists(main / "Sitting A" / name)) << "found in the sub-folder, not in its parent";
        handler.ClearFileList();
    }
    EXPECT_FALSE(findImage(specIn(tree(), "missing"), CStr255_AC(), 7, &handler));
    EXPECT_EQ(list()->GetSize(), 0u);
}

TEST_F(ImageSearch, TheSearchIntoTheCurrentListStopsAtTheFirstPicture) {
    files({"A_5.jpg", "B_5.jpg", "C_5.jpg"});
    // Without a handler argument the picture still lands in the fixture's list. Three files match
    // and one is taken; which one is left open.
    EXPECT_TRUE(findImage(folderSpec(main), CStr255_AC(), 5));
    EXPECT_EQ(list()->GetSize(), 1u);
    handler.ClearFileList();
    EXPECT_FALSE(findImage(folderSpec(main), CStr255_AC(), 6)) << "no picture of that number";
    EXPECT_EQ(list()->GetSize(), 0u);
}

TEST_F(ImageSearch, TheTreeSearchStopsAtTheLimitAndPassesOverInvisibleAndRefusedFiles) {
    files({"S1/X_3.jpg", "S2/X_3.jpg", "S3/deeper/X_3.jpg", "S4/X_3.jpg", "S4/X_4.jpg"});
    // Four files match number 3 and the limit is 3. Reaching the limit answers 0, as a search that
    // ran to its end does. The pictures share one name, so the list tells them apart by folder.
    EXPECT_EQ(findFileInAllFolders(folderSpec(main), 3, &handler, 3), 0);
    EXPECT_EQ(list()->GetSize(), 3u) << "the fourth folder's picture is not searched for";
    handler.ClearFileList();

    files({"S5/hidden_9.jpg", "S5/notes_9.txt", "S5/deep/er/Y_9.jpg"});
    const FSSpec hidden = specIn(main / "S5", "hidden_9.jpg");
    FInfo info{};
    // Read first, so that setting the invisible bit leaves the other Finder flags as they were.
    FSpGetFInfo(&hidden, &info);
    info.fdFlags |= kIsInvisible;
    FSpSetFInfo(&hidden, &info);
    EXPECT_EQ(findFileInAllFolders(folderSpec(main), 9, &handler, 10), 0);
    EXPECT_EQ(listNames(), std::vector<std::string>{"Y_9.jpg"});
    EXPECT_TRUE(alertTexts().empty()) << "the tree search drops a refused file silently";

    // A missing top folder also answers 0 here, where `findImage` answers false.
    EXPECT_EQ(findFileInAllFolders(specIn(tree(), "missing"), 9, &handler, 10), 0);
}

TEST_F(ImageSearch, TheOperatorsStopEndsEveryLevelAndKeepsWhatWasAdded) {
    files({"S1/a/b/X_3.jpg", "S2/X_3.jpg"});
    TMyProgressIndicator progress;
    // Cancelled before the search starts, so the stop is already there at the first look at the
    // indicator.
    progress.SetCancelled();
    gProgressIndicator = &progress;
    EXPECT_EQ(findFileInAllFolders(folderSpec(main), 3, &handler, 10), kImageSearchStopped);
    // One picture may be added before the stop is noticed, so both 0 and 1 are accepted.
    EXPECT_LE(list()->GetSize(), 1u);
}

TEST_F(ImageSearch, AFolderLinkedBackIntoItsOwnTreeIsSearchedOnce) {
    files({"S1/X_3.jpg", "S1/sub/X_3.tif"});
    // Followed blindly, the link leads from S1/sub to the top and down to S1/sub again without
    // end. The limit of 100 is far above the two real pictures, so a second round would show as
    // extra entries.
    fs::create_directory_symlink(main, main / "S1" / "sub" / "back to the top");
    EXPECT_EQ(findFileInAllFolders(folderSpec(main), 3, &handler, 100), 0);
    EXPECT_EQ(sortedListNames(), (std::vector<std::string>{"X_3.jpg", "X_3.tif"}));
}

} // namespace
