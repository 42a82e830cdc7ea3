// Taking pictures out of the list on a temporary folder tree: removing leaves the files, the Trash and deleting
// take only the named pictures with their sidecars (the per-image records) and order files, a failure of the
// disk leaves the list and the folder as they were, and the questions are asked as the answers say.
#include "platform/carbon/TextEncoding.h"
#include "station/input/tests/InputHandlerTestSupport.h"

#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using inputtest::HeardChange;
using inputtest::InputHandlerTree;

// Fixture with a.jpg to d.jpg at positions 1 to 4 of the list, stored in a folder of their own.
// The Trash is a folder in the same temporary tree, so the tests can look into it and the user's
// own Trash is not touched.
class RemoveImages : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        // Switched on before the pictures are added, because kAll counts on a sidecar beside each
        // of them.
        setInputKeepImageProperties(1);
        sitting = folder("sitting");
        files::SetSpecialFolderPath(kTrashFolderType, folder("Trash"));
        // Four pictures with their records; the first two with order files of both names.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            add(picture(sitting, name));
        // Order files come under two names, the picture's name followed by .i or by .info, and
        // both must travel with their picture. notes.txt belongs to no picture and has to outlast
        // each removal in these tests.
        filetest::writeFile(sitting / "a.jpg.i", "ORDER");
        filetest::writeFile(sitting / "b.jpg.info", "ORDER");
        filetest::writeFile(sitting / "notes.txt", "NOTES");
        // Adding the pictures may already have told the listener something. It is cleared so that
        // a test compares just the changes it causes itself.
        listener.heard.clear();
    }
    void TearDown() override {
        // The fault hook goes first, in case a test ended early, so that the cleaning up below
        // does not meet an injected error.
        files::SetFaultHook(nullptr);
        files::SetSpecialFolderPath(kTrashFolderType, fs::path());
        InputHandlerTree::TearDown();
    }

    std::vector<std::string> sittingFiles() { return namesIn(sitting); }
    std::vector<std::string> trashFiles() {
        // Makes the folder when nothing has been thrown away yet, so that it can be listed as
        // empty. An existing folder is left as it is.
        fs::create_directories(tree() / "Trash/files");
        return namesIn(tree() / "Trash/files");
    }

    // Every file of the sitting before anything was taken away: the pictures, their sidecars (their records),
    // the order files and the notes.
    const std::vector<std::string> kAll = {"._a.jpg", "._b.jpg",    "._c.jpg", "._d.jpg", "a.jpg",    "a.jpg.i",
                                           "b.jpg",   "b.jpg.info", "c.jpg",   "d.jpg",   "notes.txt"};
    fs::path sitting;
};

TEST_F(RemoveImages, RemovingLeavesTheFilesAndTellsTheList) {
    ASSERT_EQ(sittingFiles(), kAll);
    // Fetched before the removal, since position 2 belongs to c.jpg afterwards. The pointer is
    // later compared but not followed, so it does not matter whether the object still exists.
    TImageFileObject* b = handler.ImageAt(2);
    handler.RemoveImageFromList(2);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg"}));
    // The order matters to listeners: the first message names the picture that is about to go, the
    // second comes with the whole list once it has gone.
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kImageRemoving, b}, {kImagesRemoved, list()}}));
    EXPECT_EQ(sittingFiles(), kAll);
}

TEST_F(RemoveImages, TheTrashTakesOnlyThePictureWithItsRecordsAndOrderFile) {
    TImageFileObject* a = handler.ImageAt(1);
    EXPECT_EQ(handler.MoveImageToTrash(1, false), noErr);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kImageRemoving, a}, {kImagesRemoved, list()}}));
    EXPECT_EQ(sittingFiles(), (std::vector<std::string>{"._b.jpg", "._c.jpg", "._d.jpg", "b.jpg", "b.jpg.info", "c.jpg",
                                                        "d.jpg", "notes.txt"}));
    const std::vector<std::string> trashed = trashFiles();
    EXPECT_NE(std::find(trashed.begin(), trashed.end(), "a.jpg"), trashed.end());
    EXPECT_NE(std::find(trashed.begin(), trashed.end(), "a.jpg.i"), trashed.end());
    // The picture's records went with it.
    tImageProperties record{};
    // Loading through the trashed picture's own name shows that the sidecar arrived next to it
    // under a matching name.
    EXPECT_TRUE(loadPropertiesFromFile(specIn(tree() / "Trash/files", "a.jpg"), &record));
    // The ".info" order file travels too.
    EXPECT_EQ(handler.MoveImageToTrash(1, false), noErr);
    // The second call used position 1 again, but b.jpg had moved up to it, so this time b.jpg went
    // with b.jpg.info.
    EXPECT_EQ(sittingFiles(), (std::vector<std::string>{"._c.jpg", "._d.jpg", "c.jpg", "d.jpg", "notes.txt"}));
}

TEST_F(RemoveImages, DeletingTakesOnlyThePictureWithItsRecordsAndOrderFile) {
    const FSSpec locked = specIn(sitting, "b.jpg");
    ASSERT_EQ(FSpSetFLock(&locked), noErr);
    // Position 2 is deleted before position 1, so the first deletion does not shift the picture
    // meant by the second.
    EXPECT_EQ(handler.DeleteImage(2, false), noErr) << "a locked picture is unlocked first";
    EXPECT_EQ(handler.DeleteImage(1, false), noErr);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"c.jpg", "d.jpg"}));
    EXPECT_EQ(sittingFiles(), (std::vector<std::string>{"._c.jpg", "._d.jpg", "c.jpg", "d.jpg", "notes.txt"}));
    EXPECT_TRUE(trashFiles().empty());
    // Each deletion sends its own pair of messages; two deletions are not gathered into one.
    EXPECT_EQ(listener.codes(), (std::vector<long>{kImageRemoving, kImagesRemoved, kImageRemoving, kImagesRemoved}));
}

// Makes one disk operation fail on one file name and expects everything to be as before. The rows
// share one sitting without rebuilding it, which works only because each of them has to leave the
// pictures, records and order files in place.
TEST_F(RemoveImages, AFailureOfTheDiskLeavesTheListAndTheFolderAsTheyWere) {
    struct Case {
        const char* what;
        files::Operation operation;
        const char* failingName;
        bool trash;
    };
    const Case cases[] = {
        {"delete of the picture", files::Operation::Delete, "a.jpg", false},
        {"copy of the picture into the Trash", files::Operation::Create, "a.jpg", true},
        {"copy of the order file into the Trash", files::Operation::Create, "a.jpg.i", true},
        {"removal of the order file from the sitting", files::Operation::Delete, "a.jpg.i", true},
    };
    for (const Case& c : cases) {
        const std::string failing = c.failingName;
        // Other operations go through, and so does the same operation on other names. The last two
        // rows fail at the order file rather than the picture, so the handler must bring back
        // whatever it had already moved by then.
        files::SetFaultHook([failing, c](files::Operation operation, const fs::path& path) -> OSErr {
            return operation == c.operation && path.filename() == failing ? OSErr(ioErr) : OSErr(noErr);
        });
        listener.heard.clear();
        const OSErr err = c.trash ? handler.MoveImageToTrash(1, false) : handler.DeleteImage(1, false);
        // Taken out before the checks, so that they read the real state of the disk without an
        // injected error.
        files::SetFaultHook(nullptr);
        EXPECT_NE(err, noErr) << c.what;
        EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"})) << c.what;
        EXPECT_EQ(sittingFiles(), kAll) << c.what;
        EXPECT_TRUE(listener.heard.empty()) << c.what;
        // The Trash keeps its restore records apart from the files, in info. The folder is created
        // if needed so that it can be listed; a record left there would point to a picture that is
        // back in the sitting.
        fs::create_directories(tree() / "Trash/info");
        EXPECT_TRUE(namesIn(tree() / "Trash/info").empty()) << c.what << ": no restore record of what came back";
        tImageProperties record{};
        EXPECT_TRUE(loadPropertiesFromFile(specIn(sitting, "a.jpg"), &record)) << c.what;
    }
}

TEST_F(RemoveImages, DeletingTheMarkedPicturesAsksAsTheAnswersSay) {
    struct Case {
        const char* what;
        std::vector<SInt16> answers;
        size_t questions;
        std::vector<std::string> left;
    };
    // The marked pictures are a, b and d, and the questions start from the end of the list. With
    // answers 2 and 1, d is deleted and the question about b is cancelled, leaving a, b and c.
    // With 2, 2 and 1, d and b go and a is kept. Answer 3 takes all three at once, and c, which is
    // not marked, stays.
    const Case cases[] = {
        {"cancel at the first", {1}, 1, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"2 asks again at the next", {2, 1}, 2, {"a.jpg", "b.jpg", "c.jpg"}},
        {"2 then 2 then cancel", {2, 2, 1}, 3, {"a.jpg", "c.jpg"}},
        {"3 deletes all after one question", {3}, 1, {"c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sitting for each case: a, b and d marked.
        handler.ClearFileList();
        // Makes the files anew as well, since an earlier case may have deleted some of them.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            add(picture(sitting, name));
        for (SInt16 i : {1, 2, 4})
            handler.ImageAt(i)->MarkImage(true);
        alerts->clear();
        for (SInt16 answer : c.answers)
            alerts->answer(answer);
        handler.DeleteMarkedImages(kDeleteMarkedCommand);
        EXPECT_EQ(alerts->count(), c.questions);
        // The parentheses build a vector with as many copies of the alert's number as there were
        // questions; braces would make a list of two values.
        EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>(c.questions, kDeleteMarkedAlert));
        EXPECT_EQ(listNames(), c.left);
    }
    // Nothing marked: nothing asked, nothing deleted.
    handler.MarkAllImages(false, false);
    alerts->clear();
    handler.DeleteMarkedImages(kDeleteMarkedCommand);
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"c.jpg"}));
}

// Answer 1 at the first question cancels: no second question follows and the files stay. Answer 2
// has to be given to both questions before the picture is deleted.
TEST_F(RemoveImages, APictureShownInAPreviewIsAskedAboutTwice) {
    handler.ImageAt(1)->SetShown(true);
    alerts->answer(1);
    EXPECT_EQ(handler.DeleteImage(1, true), userCanceledErr);
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kShownImageDeleteAlert}));
    EXPECT_EQ(sittingFiles(), kAll);
    alerts->clear();
    alerts->answer({2, 2});
    EXPECT_EQ(handler.DeleteImage(1, true), noErr);
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kShownImageDeleteAlert, kDeleteImageAlert}));
    // The second question names the picture, so the user can see which file is about to go.
    EXPECT_NE(alerts->requests()[1].message.find("a.jpg"), std::string::npos);
    EXPECT_EQ(handler.CheckIfDelete(9, kDeleteImageAlert), 1) << "a position beyond the list answers cancel";
}

// With b and c marked, the unmarked a and d are at positions 1 and 4. Taking d first leaves a at
// 1; starting from the front, removing a would move d to 3, and a walk by the old positions would
// miss it.
TEST_F(RemoveImages, RemovingByMarkWalksFromTheEnd) {
    handler.ImageAt(2)->MarkImage(true);
    handler.ImageAt(3)->MarkImage(true);
    handler.RemoveMarkedImages(kRemoveUnmarkedCommand);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    // Removing all pays no attention to marks: the two pictures still in the list are both marked
    // and go too.
    handler.RemoveMarkedImages(kRemoveAllCommand);
    EXPECT_EQ(handler.GetNumberOfFiles(), 0);
    EXPECT_EQ(sittingFiles(), kAll);
}

// Goes through the ways out of the erase windows. In the first window 'main' returns normally with
// the pictures kept, while 'stop' leaves by an exception. In a later check 'main' throws as well,
// because the erase had already been begun.
TEST_F(RemoveImages, LeavingThePreviewOffersTheEraseOnlyWithPictures) {
    inputtest::ScriptedWindows windows;
    windows.install();
    tChoiceAnswer keep;
    keep.dismisser = FOUR_CHAR_CODE("main");
    windows.answers = {keep};
    handler.CheckIfDeleteAllImages();
    EXPECT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(sittingFiles(), kAll);

    tChoiceAnswer stop;
    stop.dismisser = FOUR_CHAR_CODE("stop");
    windows.answers = {stop};
    EXPECT_THROW(handler.CheckIfDeleteAllImages(), CException_AC);

    tChoiceAnswer erase;
    erase.dismisser = FOUR_CHAR_CODE("dele");
    windows.answers = {erase, keep};
    EXPECT_THROW(handler.CheckIfDeleteAllImages(), CException_AC) << "'main' in the double check abandons";
    EXPECT_EQ(sittingFiles(), kAll);

    // Keeping the pictures at the end ('wabd' unchecked) offers nothing, and erases nothing.
    InputHandlerSettings().keepImagesAtEnd = true;
    windows.asked.clear();
    // No window opens in the next call, so none of these three answers is used up. They are still
    // waiting for the call further down that does erase.
    windows.answers = {erase, erase, erase};
    handler.CheckIfDeleteAllImages();
    EXPECT_EQ(windows.asked.size(), 0u);
    EXPECT_EQ(sittingFiles(), kAll);

    // Offered, the erase is asked about twice more before it goes ahead.
    InputHandlerSettings().keepImagesAtEnd = false;
    handler.CheckIfDeleteAllImages();
    EXPECT_EQ(windows.asked.size(), 3u);
    // The pictures and their sidecars are gone, but the order files stay, unlike after
    // DeleteImage, which takes the order file with its picture.
    EXPECT_EQ(sittingFiles(), (std::vector<std::string>{"a.jpg.i", "b.jpg.info", "notes.txt"}));

    // An empty list asks nothing; an empty sitting folder goes when the settings say so.
    handler.ClearFileList();
    const fs::path empty = folder("empty sitting");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(empty, v, id);
    FSSpec ref = specIn(tree(), "empty sitting");
    // specIn describes the folder by its name within the tree. Its parID is replaced by the
    // folder's own directory id, which folderRef supplied.
    ref.parID = id;
    handler.SetStartSittingFSSpec(ref);
    handler.SetStartSitting(true);
    InputHandlerSettings().deleteEmptySittingFolder = true;
    windows.asked.clear();
    handler.CheckIfDeleteAllImages();
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_FALSE(fs::exists(empty));
}

// The erase window shows the picture's path in its own letters, not its UTF-8 bytes read as Mac OS Roman, and
// letters Mac OS Roman cannot hold too.
TEST_F(RemoveImages, TheEraseWindowShowsThePathInItsOwnLetters) {
    // The literal is split before the letter d because d is also a hexadecimal digit; written
    // together, it would be read as part of the escape in front of it.
    const std::string name = "Zo\xC3\xAB M\xC3\xBCller \xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99\xE7\x9C\x9F";
    const fs::path family = folder(name);
    handler.ClearFileList();
    add(picture(family, "a.jpg"));
    inputtest::ScriptedWindows windows;
    windows.install();
    tChoiceAnswer keep;
    keep.dismisser = FOUR_CHAR_CODE("main");
    windows.answers = {keep};
    handler.CheckIfDeleteAllImages();
    ASSERT_EQ(windows.asked.size(), 1u);
    // The window's text is Mac OS Roman and is turned back into UTF-8 for the comparison. Just the
    // first two words are looked for, since the later ones hold letters that encoding lacks.
    const std::string shown = MacRomanToUTF8(windows.asked[0].second.text.ToString());
    EXPECT_NE(shown.find("Zo\xC3\xAB M\xC3\xBCller"), std::string::npos) << shown;
    // The folder's name as far as the window's width holds it (the test's folder is a long one).
    const std::string whole = windows.asked[0].second.unicodeText;
    // The search leaves out the last word of the name, which may be cut off by the window's width.
    EXPECT_NE(whole.find("Zo\xC3\xAB M\xC3\xBCller \xC5\x81\xC3\xB3"
                         "d\xC5\xBA"),
              std::string::npos)
        << whole;
}

TEST_F(RemoveImages, TheEraseWindowsShowTheFirstPictureTheFolderAndTheCount) {
    inputtest::ScriptedWindows windows;
    windows.install();
    tChoiceAnswer erase;
    erase.dismisser = FOUR_CHAR_CODE("dele");
    tChoiceAnswer keep;
    keep.dismisser = FOUR_CHAR_CODE("main");
    // Two agreements lead to the third window, and refusing there must still leave all files in
    // place.
    windows.answers = {erase, erase, keep};
    EXPECT_THROW(handler.CheckIfDeleteAllImages(), CException_AC) << "'main' in the second check abandons";
    EXPECT_EQ(sittingFiles(), kAll);
    ASSERT_EQ(windows.asked.size(), 3u);
    EXPECT_EQ(windows.asked[0].first, kEraseWindow);
    // The first picture's path, cut at the end to the window's 680 pixels (the test's folder is a long one).
    const std::string shown = windows.asked[0].second.text.ToString();
    const std::string path = (sitting / "a.jpg").string();
    ASSERT_FALSE(shown.empty());
    // The path may fit whole, depending on where the temporary tree lies. If it was cut, the last
    // byte is the Mac OS Roman ellipsis and everything before it must match the start of the real
    // path.
    if (shown != path) {
        EXPECT_EQ(shown.back(), '\xC9');
        EXPECT_EQ(path.compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0) << shown;
    }
    for (size_t check : {1u, 2u}) {
        SCOPED_TRACE(check);
        EXPECT_EQ(windows.asked[check].first, check == 1 ? kEraseDoubleCheckWindow : kEraseTripleCheckWindow);
        const std::string volume = windows.asked[check].second.text.ToString();
        // More than two characters means that there is a volume name between the opening and
        // closing Mac OS Roman quotation marks checked next.
        ASSERT_GT(volume.size(), 2u);
        EXPECT_EQ(volume.front(), '\xD2');
        EXPECT_EQ(volume.back(), '\xD3');
        EXPECT_EQ(windows.titles[check], "\xD2::sitting\xD3");
        // Both checks state how many pictures would go: the four in the list, without the order
        // files or the notes.
        EXPECT_EQ(windows.asked[check].second.number1, 4);
    }
}

} // namespace
