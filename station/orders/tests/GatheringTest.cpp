// Gathering a folder tree into the current input list, with what it leaves out and the operator's stop; the input
// handler's addition of a folder with its sub-folders and its search for an image number, through the rules the
// start-up installs from here.
#include "station/orders/InputCalls.h"
#include "station/orders/OrderLogCompilation.h"

#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class Gathering : public inputtest::InputHandlerTree {
protected:
    // The order part's own order-file rule.
    Gathering() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        top = folder("main images/Sitting");
        for (const char* name : {"a.jpg", "notes.txt", "a.jpg.i", "b.jpg.info", "sub/c.jpg", "sub/deeper/d.tif",
                                 "Log 12-01-2026/e.jpg", "sub/Logbook/f.jpg", "sub/hidden.jpg"}) {
            fs::create_directories((top / name).parent_path());
            filetest::writeFile(top / name, "JPEG");
        }
        FInfo info{};
        const FSSpec hidden = specIn(top / "sub", "hidden.jpg");
        FSpGetFInfo(&hidden, &info);
        info.fdFlags |= kIsInvisible;
        FSpSetFInfo(&hidden, &info);
        before = tree_listing();
    }
    void TearDown() override {
        gProgressIndicator = nullptr;
        ResetInputOrderCalls();
        ResetInputHandlerDialogs();
        InputHandlerTree::TearDown();
    }

    // The folder as the walk takes it: its parent and its name.
    FSSpec topSpec() { return specIn(top.parent_path(), top.filename().string()); }

    std::vector<std::string> tree_listing() {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(tree()))
            names.push_back(fs::relative(entry.path(), tree()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> sortedListNames() {
        std::vector<std::string> names = listNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path top;
    std::vector<std::string> before;
};

TEST_F(Gathering, EveryPictureOfTheTreeButLogFoldersOrderFilesAndInvisibleFiles) {
    EXPECT_EQ(getAllFilesInFolder(topSpec()), 0);
    // notes.txt is offered and refused by the handler; "Logbook" begins with "Log" too.
    EXPECT_EQ(sortedListNames(), (std::vector<std::string>{"a.jpg", "c.jpg", "d.tif"}));
    EXPECT_EQ(tree_listing(), before) << "the walk changes nothing on disk";
    // Again: nothing is listed twice.
    EXPECT_EQ(getAllFilesInFolder(topSpec()), 0);
    EXPECT_EQ(list()->GetSize(), 3u);
}

// A handler that takes every file it is offered, so that only the walk decides what comes in.
class TakesEveryFile : public TAllFilesHandler {
public:
    bool IsValidFile(TFile*) override { return true; }
};

TEST_F(Gathering, TheWalkItselfLeavesOutOrderFilesWhateverTheHandlerTakes) {
    TakesEveryFile everything;
    setCurrentInputHandler(&everything);
    EXPECT_EQ(getAllFilesInFolder(topSpec()), 0);
    std::vector<std::string> names;
    for (void* entry : *everything.GetFileList())
        names.push_back(static_cast<TImageFileObject*>(entry)->GetFileName().ToString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "c.jpg", "d.tif", "notes.txt"}));
    everything.ClearFileList();
    setCurrentInputHandler(&handler);
}

TEST_F(Gathering, AFolderLinkedBackIntoItsOwnTreeIsWalkedOnce) {
    fs::create_directory_symlink(top, top / "sub" / "back to the top");
    fs::create_directory_symlink(top / "sub", top / "sub" / "deeper" / "back to sub");
    EXPECT_EQ(getAllFilesInFolder(topSpec()), 0);
    EXPECT_EQ(sortedListNames(), (std::vector<std::string>{"a.jpg", "c.jpg", "d.tif"}));
}

TEST_F(Gathering, AFolderThatCannotBeReadGivesNothing) {
    EXPECT_EQ(getAllFilesInFolder(specIn(tree(), "missing")), 0);
    EXPECT_EQ(getAllFilesInFolder(specIn(top, "a.jpg")), 0) << "a file is not a folder";
    EXPECT_EQ(list()->GetSize(), 0u);
}

TEST_F(Gathering, TheOperatorsStopEndsEveryLevelAndKeepsWhatWasAdded) {
    TMyProgressIndicator progress;
    progress.SetCancelled();
    gProgressIndicator = &progress;
    EXPECT_EQ(getAllFilesInFolder(topSpec()), kGatheringStopped);
    // The stop is seen after the first item read.
    EXPECT_LE(list()->GetSize(), 1u);
}

TEST_F(Gathering, TheHandlersFolderAdditionWalksTheChosenTree) {
    InstallOrderInputCalls();
    tSittingDirectoryStruct* folders = getMySittingDirectoryPrefs();
    const tSittingDirectoryStruct saved = *folders;
    InputHandlerDialogs dialogs;
    dialogs.chooseFolder = [this](const FSSpec&, SInt16, SInt16& vRefNum, SInt32& dirID) {
        folderRef(top, vRefNum, dirID);
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    handler.AddFilesFromFolderAndSubFolder(false);
    EXPECT_EQ(sortedListNames(), (std::vector<std::string>{"a.jpg", "c.jpg", "d.tif"}));
    EXPECT_EQ(listener.codes().back(), kAddingFolderAdded);
    *folders = saved;
}

TEST_F(Gathering, TheHandlerFindsTheFirstPictureCarryingANumber) {
    InstallOrderInputCalls();
    tBaseNameStruct* naming = getBaseNamePrefPtr();
    const tBaseNameStruct saved = *naming;
    naming->namingMode = 1;
    const fs::path sitting = folder("numbers");
    for (const char* name : {"IMG_0007.jpg", "IMG_0012.jpg", "B_12.jpg", "123456.jpg"})
        add(picture(sitting, name));
    struct Case {
        long number;
        SInt16 position;
    };
    const Case cases[] = {{7, 1}, {12, 2}, {23456, 4}, {123456, 4}, {99, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(handler.FindImageSpecialNumber(c.number), c.position) << c.number;
    *naming = saved;
}

} // namespace
