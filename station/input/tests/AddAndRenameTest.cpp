// Adding the pictures of a chosen folder or of chosen files, with the frame of messages around it and the summary;
// adding a folder with its sub-folders through the order part's gathering; renaming a picture with its student
// order file, on a temporary folder tree.
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"

#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/tests/InputHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// Answers the file and folder dialogs from queues and records how each was opened, so a test can
// run several rounds without a user. The main images folder of the preferences points into the
// temporary tree.
class AddFromFolders : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        mainImages = folder("main images");
        tSittingDirectoryStruct* folders = getMySittingDirectoryPrefs();
        // The preferences are shared by the whole process, so the old values are kept here and put
        // back in TearDown.
        savedFolders = *folders;
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        folderRef(mainImages, vRefNum, dirID);
        folders->mainVRefNum = vRefNum;
        folders->mainDirID = dirID;
        windows.install();
        InputHandlerDialogs dialogs;
        dialogs.chooseFilesOrFolders = [this](const FSSpec& start, SInt16 prompt, const CStr255_AC& title,
                                              AEDescList& selection) {
            opened.push_back({start, prompt, title.ToString()});
            // An empty queue also answers as a cancel, so a round more than the test planned ends
            // quietly instead of reading past the end.
            if (chosen.empty())
                return false;
            std::optional<std::vector<FSSpec>> next = chosen.front();
            chosen.pop_front();
            if (!next)
                return false;
            selection.items = *next;
            return true;
        };
        dialogs.chooseFolder = [this](const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID) {
            opened.push_back({start, prompt, ""});
            if (chosenFolder.empty())
                return false;
            const std::optional<fs::path> next = chosenFolder.front();
            chosenFolder.pop_front();
            if (!next)
                return false;
            // These are the dialog's own output parameters, which hide the variables of the same
            // names in SetUp.
            folderRef(*next, vRefNum, dirID);
            return true;
        };
        InstallInputHandlerDialogs(dialogs);
    }
    void TearDown() override {
        // The installed dialogs capture this fixture, so they must be gone before it is destroyed.
        ResetInputHandlerDialogs();
        ResetInputOrderCalls();
        *getMySittingDirectoryPrefs() = savedFolders;
        InputHandlerTree::TearDown();
    }

    struct Opened {
        FSSpec start;
        SInt16 prompt;
        std::string title;
    };
    fs::path mainImages;
    tSittingDirectoryStruct savedFolders{};
    inputtest::ScriptedWindows windows;
    // What the dialogs answer in turn; none is a cancel.
    std::deque<std::optional<std::vector<FSSpec>>> chosen;
    std::deque<std::optional<fs::path>> chosenFolder;
    std::vector<Opened> opened;
};

// A folder as a navigation reply names it: its volume and its own directory, no name.
FSSpec folderItem(SInt16 vRefNum, SInt32 dirID) {
    FSSpec item{};
    item.vRefNum = vRefNum;
    item.parID = dirID;
    return item;
}

// The three rounds share one handler and its list, which is why choosing the same folder a second
// time adds nothing.
TEST_F(AddFromFolders, ChosenFilesOrFoldersAreAnnouncedAddedOnceAndSummarised) {
    const fs::path sitting = folder("main images/Sitting 1");
    // Written in the order b, a so that the sorted list checked at the end cannot come from
    // creation order.
    picture(sitting, "b.jpg");
    picture(sitting, "a.jpg");
    const FSSpec loose = picture(mainImages, "c.jpg");
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    folderRef(sitting, vRefNum, dirID);
    chosen = {std::vector<FSSpec>{folderItem(vRefNum, dirID), loose}, std::vector<FSSpec>{folderItem(vRefNum, dirID)},
              std::nullopt};
    struct Step {
        const char* what;
        std::vector<long> heard;
        size_t messages; // "No files were added to the list…" shown so far
        size_t summaries;
    };
    // A cancel is announced with the same codes as a choice that added nothing, but shows no
    // message: the message count stays at 1 in the last round. Neither of these rounds poses a
    // summary.
    const Step steps[] = {
        {"three pictures added",
         {kAddingFolderBegins, kImageAdded, kImageAdded, kImageAdded, kAddingFolderBegins, kAddingFolderAdded},
         0,
         1},
        {"the same folder again", {kAddingFolderBegins, kAddingFolderBegins, kAddingFolderNothingAdded}, 1, 1},
        {"cancelled", {kAddingFolderBegins, kAddingFolderBegins, kAddingFolderNothingAdded}, 1, 1},
    };
    for (const Step& step : steps) {
        // Only the heard codes start afresh each round; alerts and windows keep adding up, so the
        // table gives running totals for them.
        listener.heard.clear();
        handler.AddFilesFromOtherFolder(true);
        EXPECT_EQ(listener.codes(), step.heard) << step.what;
        EXPECT_EQ(alerts->requests().size(), step.messages) << step.what;
        EXPECT_EQ(windows.asked.size(), step.summaries) << step.what;
    }
    // In name order, whatever order the folder lists them in.
    EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // The dialog opens once a round, the cancelled one included.
    ASSERT_EQ(opened.size(), 3u);
    SInt16 mainVRefNum = 0;
    SInt32 mainDirID = 0;
    folderRef(mainImages, mainVRefNum, mainDirID);
    EXPECT_EQ(opened[0].start.vRefNum, mainVRefNum);
    EXPECT_EQ(SInt32(opened[0].start.parID), mainDirID);
    EXPECT_EQ(opened[0].prompt, kChooseFolderOrFilesPrompt);
    // 0xC9 is the ellipsis in Mac Roman, the encoding of the title's bytes.
    EXPECT_EQ(opened[0].title, "Choose a folder or file(s)\xC9");
    ASSERT_FALSE(alerts->requests().empty());
    EXPECT_NE(alerts->requests()[0].message.find("No files were added to the list"), std::string::npos);
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(windows.asked[0].first, kAddedFilesSummaryWindow);
    // Just the first round got a summary. Its second number is the three pictures added, and the
    // third equals the first less the second: 0 - 3 = -3.
    EXPECT_EQ(windows.asked[0].second.number1, 0);
    EXPECT_EQ(windows.asked[0].second.number2, 3);
    EXPECT_EQ(windows.asked[0].second.number3, -3);
}

TEST_F(AddFromFolders, WithoutSummaryNoWindowIsPosed) {
    // A single loose file is enough here: it must still reach the list although no summary is
    // wanted.
    chosen = {std::vector<FSSpec>{picture(mainImages, "a.jpg")}};
    handler.AddFilesFromOtherFolder(false);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_TRUE(windows.asked.empty());
}

// Runs the same folder twice and then a cancel, with a scripted gathering in place of the real
// walk through sub-folders.
TEST_F(AddFromFolders, AFolderWithItsSubFoldersGoesThroughTheOrderPartsGathering) {
    const fs::path sitting = folder("main images/Sitting 2");
    std::vector<FSSpec> gathered;
    InputOrderCalls calls;
    // The gathering adds what it finds to the current list; here, the two pictures of the chosen folder.
    calls.getAllFilesInFolder = [&](const FSSpec& folderSpec) {
        // Each call is recorded before anything is added, so the test can tell a gathering that
        // found only known pictures from one that never ran.
        gathered.push_back(folderSpec);
        getCurrentInputHandler()->AddFileToList(new TFile(specIn(sitting, "x.jpg")));
        getCurrentInputHandler()->AddFileToList(new TFile(specIn(sitting, "y.jpg")));
        // Returns 0 although it added two pictures, yet the summary below must say 2: the count
        // cannot come from this result.
        return SInt16(0);
    };
    InstallInputOrderCalls(calls);
    picture(sitting, "x.jpg");
    picture(sitting, "y.jpg");
    chosenFolder = {sitting, sitting, std::nullopt};
    const std::vector<long> added = {kAddingFolderBegins, kImageAdded, kImageAdded, kAddingFolderBegins,
                                     kAddingFolderAdded};
    const std::vector<long> nothing = {kAddingFolderBegins, kAddingFolderBegins, kAddingFolderNothingAdded};
    // The second round offers pictures already listed and the third is a cancel; both must be
    // heard as the same codes.
    for (const std::vector<long>* heard : {&added, &nothing, &nothing}) {
        listener.heard.clear();
        handler.AddFilesFromFolderAndSubFolder(true);
        EXPECT_EQ(listener.codes(), *heard);
    }
    EXPECT_EQ(listNames(), (std::vector<std::string>{"x.jpg", "y.jpg"}));
    ASSERT_EQ(gathered.size(), 2u) << "the cancelled choice gathers nothing";
    // The walk is given the folder by its parent and its name.
    EXPECT_EQ(filetest::nameOf(gathered[0]), "Sitting 2");
    // This way of adding uses the folder dialog with its own prompt, not the one for files or
    // folders.
    EXPECT_EQ(opened[0].prompt, kChooseFolderAndSubFoldersPrompt);
    EXPECT_EQ(alerts->requests().size(), 1u) << "only the choice that added nothing tells so";
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(windows.asked[0].second.number2, 2);
}

// Scripts the rename window: each test queues the answers it is left with, and the windows posed
// are recorded with what they showed.
class RenamePicture : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        sitting = folder("sitting");
        windows.install();
    }

    // An answer confirmed with 'ok  '. The frame is where the window was left, which matters only
    // to the test of its position.
    tChoiceAnswer typed(const std::string& name, Rect frame = Rect{0, 0, 0, 0}) {
        tChoiceAnswer answer;
        answer.dismisser = FOUR_CHAR_CODE("ok  ");
        answer.text = CStr255_AC(name);
        answer.frame = frame;
        return answer;
    }
    // A default answer has no typed name and stands for leaving the window without renaming.
    tChoiceAnswer cancel() { return tChoiceAnswer{}; }

    fs::path sitting;
    inputtest::ScriptedWindows windows;
};

// Each case renames one picture in a freshly made folder and then compares the disk, the list, the
// messages, the announcements and the number of windows posed.
TEST_F(RenamePicture, OnlyThePictureAndItsOrderFileTakeTheNewNameAndTheListKnowsIt) {
    struct Case {
        const char* what;
        std::string picture;                // in the list, first of the sitting
        std::vector<std::string> others;    // other files of the sitting
        std::vector<tChoiceAnswer> answers; // what the window is left with, in turn
        std::vector<std::string> folder;    // the sitting's files afterwards
        std::string listed;                 // the picture's name in the list afterwards
        std::vector<std::string> messages;  // the messages shown
        bool announced;                     // 1341 for the picture
    };
    // An order file is the picture's full name plus .info or .i, and keeps that suffix:
    // old.jpg.info becomes new.jpg.info. With both present only .info moves. A taken name, for the
    // picture or for its order file, stops both moves and asks again. Typing the identical name
    // counts as taken, while OLD.JPG for old.jpg is a real rename.
    const Case cases[] = {
        {"a plain rename", "old.jpg", {"other.jpg"}, {typed("new.jpg")}, {"new.jpg", "other.jpg"}, "new.jpg", {}, true},
        {"the order file follows with its own suffix",
         "old.jpg",
         {"old.jpg.info", "x.jpg.i"},
         {typed("new.jpg")},
         {"new.jpg", "new.jpg.info", "x.jpg.i"},
         "new.jpg",
         {},
         true},
        {"with both names the current one is the order file",
         "old.jpg",
         {"old.jpg.info", "old.jpg.i"},
         {typed("new.jpg")},
         {"new.jpg", "new.jpg.info", "old.jpg.i"},
         "new.jpg",
         {},
         true},
        {"a taken name asks again, then a cancel keeps everything",
         "old.jpg",
         {"other.jpg"},
         {typed("other.jpg"), cancel()},
         {"old.jpg", "other.jpg"},
         "old.jpg",
         {"Duplicate File Name"},
         false},
        {"the order file's new name is taken: neither file moves",
         "old.jpg",
         {"old.jpg.i", "new.jpg.i"},
         {typed("new.jpg"), cancel()},
         {"new.jpg.i", "old.jpg", "old.jpg.i"},
         "old.jpg",
         {"Duplicate File Name"},
         false},
        {"a name that cannot be a file's, then a good one",
         "old.jpg",
         {},
         {typed(".."), typed(""), typed("fine.jpg")},
         {"fine.jpg"},
         "fine.jpg",
         {"An error occurred while renaming the file", "An error occurred while renaming the file"},
         true},
        {"a name with a slash stays in the sitting folder",
         "old.jpg",
         {},
         {typed("../up.jpg")},
         {"..:up.jpg"},
         "../up.jpg",
         {},
         true},
        {"a Kodak raw picture takes the raw extension",
         "IMG_1.DCR",
         {},
         {typed("Smith")},
         {"Smith.DCR"},
         "Smith.DCR",
         {},
         true},
        {"unless it is typed in any case", "IMG_1.dcr", {}, {typed("Smith.dcr")}, {"Smith.dcr"}, "Smith.dcr", {}, true},
        {"a cancel", "old.jpg", {}, {cancel()}, {"old.jpg"}, "old.jpg", {}, false},
        {"a change of letter case alone, with the order file",
         "old.jpg",
         {"old.jpg.i"},
         {typed("OLD.JPG")},
         {"OLD.JPG", "OLD.JPG.i"},
         "OLD.JPG",
         {},
         true},
        {"the very same name is taken",
         "old.jpg",
         {},
         {typed("old.jpg"), cancel()},
         {"old.jpg"},
         "old.jpg",
         {"Duplicate File Name"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sitting);
        fs::create_directories(sitting);
        // The handler is shared by all cases, so the picture of the case before must leave the
        // list, or ImageAt(1) would return that one.
        handler.ClearFileList();
        // Taken as it is: the least handler does not take raw files.
        ASSERT_TRUE(handler.AddToList(new TFile(picture(sitting, c.picture))));
        TImageFileObject* image = list()->ImageAt(1);
        // Written straight to the folder and never added to the list, so they can only matter
        // through the disk.
        for (const std::string& other : c.others)
            filetest::writeFile(sitting / other, "OTHER");
        // Assigning replaces whatever an earlier case left unused, so a failing case does not feed
        // its answers to the next.
        windows.answers.assign(c.answers.begin(), c.answers.end());
        windows.asked.clear();
        alerts->clear();
        listener.heard.clear();
        image->RenameFile();
        // A slash in a typed name is a colon on disk: ../up.jpg becomes the single name ..:up.jpg
        // inside the sitting folder, while the list shows the slash as typed.
        EXPECT_EQ(namesIn(sitting), c.folder);
        EXPECT_EQ(listNames(), std::vector<std::string>{c.listed});
        // Must stop the test on a mismatch, because the loop below indexes the requests by the
        // expected count.
        ASSERT_EQ(alerts->requests().size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_NE(alerts->requests()[i].message.find(c.messages[i]), std::string::npos) << i;
        // Exactly one announcement for a rename that happened, even after refused names; none when
        // the picture kept its name.
        EXPECT_EQ(listener.heard.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            EXPECT_EQ(listener.heard[0], (inputtest::HeardChange{kImageMarkChanged, image}));
        }
        // Every queued answer is used and no window follows a success: two bad names and a good
        // one make three windows.
        EXPECT_EQ(windows.asked.size(), c.answers.size());
        for (const auto& [view, preset] : windows.asked) {
            EXPECT_EQ(view, kRenameWindow);
            // Holds for repeated windows too: after other.jpg was refused, the next window starts
            // again from old.jpg, not from the refused text.
            EXPECT_EQ(preset.text.ToString(), c.picture) << "the window shows the current name";
        }
    }
}

// The rename must reach what the handler remembers about a file, not only its name on disk: the
// current file and the test for duplicates.
TEST_F(RenamePicture, TheDuplicateTestAndTheCurrentFileFollowTheRename) {
    TImageFileObject* image = add(picture(sitting, "old.jpg"));
    // Positions in the list start at 1, so this is the picture just added.
    handler.SetCurrentFile(1);
    windows.answers = {typed("new.jpg")};
    image->RenameFile();
    const FSSpec renamed = specIn(sitting, "new.jpg");
    FSSpec current{};
    handler.GetCurrentFile(&current);
    EXPECT_EQ(filetest::nameOf(current), "new.jpg") << "the current file follows the rename";
    TFile renamedFile(renamed);
    EXPECT_TRUE(list()->CheckIfFileExistsInList(&renamedFile));
    // A new file under the old name is another picture.
    const FSSpec again = picture(sitting, "old.jpg");
    EXPECT_TRUE(handler.AddFileToList(new TFile(again)));
    // The renamed file is already in the list under its new name, so adding it again is refused,
    // while the file now at the old name was accepted.
    EXPECT_FALSE(handler.AddFileToList(new TFile(renamed)));
    EXPECT_EQ(listNames(), (std::vector<std::string>{"new.jpg", "old.jpg"}));
}

TEST_F(RenamePicture, AnOrderFileThatCannotMoveBringsThePictureBack) {
    TImageFileObject* image = add(picture(sitting, "old.jpg"));
    filetest::writeFile(sitting / "old.jpg.i", "ORDER");
    // Fails only a rename whose path ends in new.jpg.i. Moving the picture there and back passes,
    // so the test reaches the point where the picture has to be restored.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) {
        return operation == files::Operation::Rename && path.filename() == "new.jpg.i" ? OSErr(ioErr) : OSErr(noErr);
    });
    // After the error the window is posed again, so a cancel is queued to end the rename.
    windows.answers = {typed("new.jpg"), cancel()};
    listener.heard.clear();
    image->RenameFile();
    // The hook is global; it is removed before the checks so that no later file operation or test
    // meets the fault.
    files::SetFaultHook(nullptr);
    EXPECT_EQ(namesIn(sitting), (std::vector<std::string>{"old.jpg", "old.jpg.i"}));
    EXPECT_EQ(listNames(), (std::vector<std::string>{"old.jpg"}));
    // The content shows that the picture itself is back under its old name, not the order file,
    // which holds ORDER.
    EXPECT_EQ(filetest::readFile(sitting / "old.jpg"), "JPEG");
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("An error occurred while renaming the file"), std::string::npos);
    // A rename that was undone is not announced.
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(RenamePicture, TheWindowOpensWhereTheLastOneWasLeft) {
    TImageFileObject* image = add(picture(sitting, "a.jpg"));
    // The frame is a global that outlives a test, so it is zeroed here for a known start and again
    // at the end for the tests that follow.
    gRenameWindowFrame = Rect{0, 0, 0, 0};
    const Rect movedTo{40, 50, 240, 450};
    windows.answers = {typed("b.jpg", movedTo)};
    image->RenameFile();
    // The second window is only opened to see its frame, so it is cancelled.
    windows.answers = {cancel()};
    image->RenameFile();
    ASSERT_EQ(windows.asked.size(), 2u);
    EXPECT_EQ(windows.asked[0].second.frame.top, 0);
    // Rect lists top, left, bottom, right, so the frame left at {40, 50, 240, 450} must return
    // with top 40 and right 450.
    EXPECT_EQ(windows.asked[1].second.frame.top, 40);
    EXPECT_EQ(windows.asked[1].second.frame.right, 450);
    gRenameWindowFrame = Rect{0, 0, 0, 0};
}

} // namespace
