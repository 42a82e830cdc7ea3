// Deleting and moving files over a temporary folder tree: which items each walk takes, the program's own
// folders, write-protected media, moves that never lose their source, the Trash and empty folders.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/files/AppleDouble.h"
#include "platform/macapp/TDocument.h"

namespace {

using namespace filetree;

// Builds small folder trees, runs the calls that delete, hide, move or trash files, and compares
// what is left on disk with the result codes and alerts. Fault hooks make a chosen file operation
// fail, to show that a source survives when a step goes wrong. Alerts gather in order from the
// start of a test or the last clear, so the indexes depend on the calls before them, and a
// question takes its answer from those set beforehand. The Trash lies under the fixture's root,
// outside the tree the tests work in.
class FileDeletingTest : public FileTreeTest {
protected:
    void hide(const fs::path& folder, const std::string& name) {
        FSSpec spec = specIn(folder, name);
        // Starts from zeroes instead of the file's present information, so a type or creator set
        // before would be lost.
        FInfo info{};
        info.fdFlags = kIsInvisible;
        // Storing the flag also leaves a "._" sidecar beside the file, which the expected listings
        // have to include. A failed assertion here leaves just this helper, and the calling test
        // goes on.
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    // 'a.jpg', 'b.txt', an invisible 'c.jpg', an invisible '.DS_Store' and a sub-folder.
    fs::path mixedFolder() {
        fs::path folder = tree() / "Mixed";
        fs::create_directories(folder / "Sub");
        for (const char* name : {"a.jpg", "b.txt", "c.jpg", ".DS_Store"})
            writeFile(folder / name, name);
        hide(folder, "c.jpg");
        return folder;
    }
};

TEST_F(FileDeletingTest, WhatEachFolderWalkDeletes) {
    // One folder walk with the names it must leave, in the order namesIn returns them.
    struct Case {
        OSErr (*walk)(const FSSpec&);
        std::vector<std::string> left;
    };
    // The walks take more from row to row: visible pictures, then b.txt as well, then the
    // invisible picture with its sidecar. Sub remains in all three, and .DS_Store in none.
    const Case cases[] = {
        {deleteAllValidImageFilesInFolder, {"._c.jpg", "Sub", "b.txt", "c.jpg"}},
        {deleteAllFilesInFolder, {"._c.jpg", "Sub", "c.jpg"}},
        {deleteAllVisAndInvisFilesInFolder, {"Sub"}},
    };
    for (const auto& c : cases) {
        // Each walk needs the full set of files again, since the one before deleted part of it.
        fs::remove_all(tree() / "Mixed");
        fs::path folder = mixedFolder();
        EXPECT_EQ(c.walk(folderRef(folder)), noErr);
        EXPECT_EQ(namesIn(folder), c.left);
    }
    EXPECT_EQ(alerts->count(), 0u);
    FSSpec gone = folderRef(tree() / "Mixed");
    // A directory number that leads to no folder, so the lookup fails before any file is touched.
    gone.parID = 987654;
    EXPECT_EQ(deleteAllFilesInFolder(gone), dirNFErr);
    EXPECT_EQ(alertText(0), "Inside deleteAllFilesInFolder!\rUnable to PBGetCatInfoSync on folder FSSpec");
    EXPECT_EQ(alertText(1).rfind("FSSpec MAY NOT Exist for:\rvRefNum: ", 0), 0u);
    EXPECT_EQ(deleteAllVisAndInvisFilesInFolder(gone), dirNFErr);
    // The first failing call raised two alerts, at 0 and 1, so the second call's begin at 2.
    EXPECT_EQ(alertText(2), "Inside deleteAllVisAndInvisFilesInFolder!\rUnable to PBGetCatInfoSync on folder FSSpec");
}

TEST_F(FileDeletingTest, TheFilesOfAPictureMatchItsWholeName) {
    fs::path folder = tree() / "Sitting";
    fs::create_directories(folder);
    for (const char* name : {"IMG_1.jpg", "IMG_1.TIF", "img_10.jpg", "IMG_1 copy.jpg", "IMG_1", "IMG_12.jpg"})
        writeFile(folder / name, name);
    // A name without its extension takes "IMG_1", "IMG_1.jpg" and "IMG_1.TIF". "IMG_1 copy",
    // "img_10" and "IMG_12" merely begin the same way and must stay, or deleting one picture would
    // take others with it.
    EXPECT_EQ(deleteFileInFolder(specIn(folder, "IMG_1")), noErr);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"IMG_1 copy.jpg", "IMG_12.jpg", "img_10.jpg"}));
    // Finding the first file that begins with a name.
    FSSpec found = specIn(folder, "img_1");
    // This search is looser than the delete: it ignores case and accepts a beginning, so "img_1"
    // finds "IMG_1 copy.jpg". The name found is written back into the FSSpec.
    EXPECT_TRUE(findFileInFolder(found));
    EXPECT_EQ(nameOf(found), "IMG_1 copy.jpg");
    FSSpec none = specIn(folder, "XYZ");
    EXPECT_FALSE(findFileInFolder(none));
}

TEST_F(FileDeletingTest, TheProgramsOwnFoldersAreRefusedOrConfirmed) {
    fs::path folder = tree() / "templates folder \xc6\x92";
    fs::create_directories(folder);
    writeFile(folder / "Portrait", "t");
    // Refused outright with one alert and no question, and the file inside stays.
    EXPECT_EQ(specialDeleteAllFilesInFolder(folderRef(folder)), -1);
    EXPECT_EQ(alertText(0), "Attempting to delete files from a folder created by NELV-2000; this in NOT allowed, "
                            "please call Quendrel!!!");
    EXPECT_TRUE(fs::exists(folder / "Portrait"));

    // A folder on the volume of the sitting directory asks first; item 1 cancels.
    fs::path sitting = tree() / "Old Sitting";
    fs::create_directories(sitting / "Sub");
    writeFile(sitting / "a.jpg", "a");
    writeFile(sitting / "Sub" / "b.jpg", "b");
    writeFile(sitting / ".hidden", "h");
    // Giving the folder's own volume as that of the sitting directory is what brings up the
    // question.
    neighbours.sittingDirectoryVolume = folderRef(sitting).vRefNum;
    alerts->answer(1);
    EXPECT_EQ(specialDeleteAllFilesInFolder(folderRef(sitting)), -1);
    // One alert is left from the refusal above; the second is the question.
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].alertID, kConfirmDeleteOnProgramVolumeAlert);
    EXPECT_NE(alerts->requests()[1].message.find("Old Sitting"), std::string::npos);
    EXPECT_TRUE(fs::exists(sitting / "a.jpg"));
    alerts->answer({2, 2});
    EXPECT_EQ(specialDeleteAllFilesInFolder(folderRef(sitting)), noErr);
    // The walk goes down into Sub and empties it but keeps the folder itself, and the file with a
    // leading dot is passed over.
    EXPECT_EQ(namesIn(sitting), (std::vector<std::string>{".hidden", "Sub"}));
    EXPECT_TRUE(namesIn(sitting / "Sub").empty());
}

TEST_F(FileDeletingTest, AWriteProtectedCardStopsTheWalkAtOnce) {
    fs::path card = tree() / "Card";
    fs::create_directories(card);
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writeFile(card / name, name);
    // Deleting first clears a file's lock, which counts as a SetInfo operation. On a protected
    // card the failure therefore comes at that step, as the second alert says.
    files::SetFaultHook(
        [](files::Operation op, const fs::path&) -> OSErr { return op == files::Operation::SetInfo ? wPrErr : noErr; });
    EXPECT_EQ(deleteAllFilesInFolder(folderRef(card)), wPrErr);
    EXPECT_EQ(alertText(0), listText(kFileErrorStrings, 30));
    EXPECT_EQ(alertText(1), "Unable to FSpRstFLock");
    EXPECT_EQ(alertText(2), "err==vLckdErr || err==wPrErr");
    // Three alerts in all, not three for each file: the walk gave up at the first of the three
    // pictures.
    EXPECT_EQ(alerts->count(), 3u);
    EXPECT_EQ(namesIn(card).size(), 3u);
}

TEST_F(FileDeletingTest, DeletingOneFileReportsItsResult) {
    writeFile(tree() / "doomed", "x");
    EXPECT_EQ(myFSpDelete(specIn(tree(), "doomed")), noErr);
    EXPECT_FALSE(fs::exists(tree() / "doomed"));
    // The file is already gone, so the second delete returns fnfErr, which is -43, the number in
    // the alert.
    EXPECT_EQ(myFSpDelete(specIn(tree(), "doomed")), fnfErr);
    EXPECT_EQ(alertText(1), "Problem with FSpDelete! Error Code = -43");
    // Starts the alert indexes at 0 again for the second half.
    alerts->clear();
    writeFile(tree() / "busy", "x");
    // Fails the delete alone, with dupFNErr. Its value, -48, must be both returned and shown.
    files::SetFaultHook([](files::Operation op, const fs::path&) -> OSErr {
        return op == files::Operation::Delete ? dupFNErr : noErr;
    });
    EXPECT_EQ(myFSpDelete(specIn(tree(), "busy")), dupFNErr);
    ASSERT_EQ(alerts->count(), 3u);
    EXPECT_EQ(alertText(1), listText(kFileErrorStrings, 12));
    // The second alert holds the delete's own result.
    EXPECT_EQ(alertText(2), "Problem with FSpDelete! Error Code = -48");
}

TEST_F(FileDeletingTest, HidingShowingAndTemporaryFiles) {
    writeFile(tree() / "pic.jpg", "x");
    FSSpec spec = specIn(tree(), "pic.jpg");
    // A null FSSpec is accepted and does nothing.
    EXPECT_EQ(myFSShowHideFile(nullptr, true), noErr);
    // The second argument means "show": false sets the invisible flag and true clears it.
    ASSERT_EQ(myFSShowHideFile(&spec, false), noErr);
    FInfo info{};
    FSpGetFInfo(&spec, &info);
    EXPECT_TRUE(info.fdFlags & kIsInvisible);
    ASSERT_EQ(myFSShowHideFile(&spec, true), noErr);
    FSpGetFInfo(&spec, &info);
    EXPECT_FALSE(info.fdFlags & kIsInvisible);
    // Type and creator must both be 'tmp?' for a temporary file. Changing the creator alone, as
    // below, is enough to make the answer false.
    info.fdType = info.fdCreator = FOUR_CHAR_CODE("tmp?");
    EXPECT_TRUE(myFSSpecIsTempFSSpec(info));
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    EXPECT_FALSE(myFSSpecIsTempFSSpec(info));
}

TEST_F(FileDeletingTest, MovesKeepTheirSourceUntilTheCopyIsWhole) {
    fs::create_directories(tree() / "From");
    fs::create_directories(tree() / "To");
    writeFile(tree() / "From" / "pic.jpg", "picture");
    FSSpec source = specIn(tree() / "From", "pic.jpg");
    SInt16 rsrc = 0;
    // Gives the picture a resource fork of five bytes, so that a complete move has two forks to
    // carry.
    ASSERT_EQ(FSpOpenRF(&source, fsRdWrPerm, &rsrc), noErr);
    long count = 5;
    FSWrite(rsrc, &count, "props");
    FSClose(rsrc);
    FSSpec to = folderRef(tree() / "To");

    // An unreadable source stays where it is, and the failure is shown.
    files::SetFaultHook([](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Read && path.filename() == "pic.jpg" ? ioErr : noErr;
    });
    // The same object serves for all three attempts, so a failed move must leave it fit for
    // another.
    TFile file(source);
    EXPECT_NE(myTFileMoveFile(&file, to.vRefNum, to.parID), noErr);
    EXPECT_TRUE(fs::exists(tree() / "From" / "pic.jpg"));
    EXPECT_TRUE(namesIn(tree() / "To").empty());
    // The final alert is looked up from the end, because the number of alerts before it is not
    // fixed here.
    EXPECT_NE(alertText(alerts->count() - 1).find("Cannot Copy and Move File!\rError Code = "), std::string::npos);

    // A resource fork that cannot be copied keeps the source too.
    files::SetFaultHook([&](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Write && path.filename() == "._pic.jpg" ? dskFulErr : noErr;
    });
    EXPECT_NE(myTFileMoveFile(&file, to.vRefNum, to.parID), noErr);
    EXPECT_TRUE(fs::exists(tree() / "From" / "pic.jpg"));
    EXPECT_TRUE(namesIn(tree() / "To").empty());

    files::SetFaultHook(nullptr);
    // Drops the alerts of the failed attempts, so the zero count below speaks for the successful
    // move alone.
    alerts->clear();
    ASSERT_EQ(myTFileMoveFile(&file, to.vRefNum, to.parID), noErr);
    EXPECT_FALSE(fs::exists(tree() / "From" / "pic.jpg"));
    EXPECT_EQ(readFile(tree() / "To" / "pic.jpg"), "picture");
    files::AppleDoubleContents moved = files::ReadSidecar(tree() / "To" / "pic.jpg");
    EXPECT_EQ(std::string(moved.resourceFork.begin(), moved.resourceFork.end()), "props");
    EXPECT_EQ(alerts->count(), 0u);

    // The same-volume move takes the data fork.
    writeFile(tree() / "From" / "two.jpg", "two");
    TFile second(specIn(tree() / "From", "two.jpg"));
    // This overload takes no volume, just the number of the destination folder.
    ASSERT_EQ(myTFileMoveFile(&second, to.parID), noErr);
    EXPECT_EQ(readFile(tree() / "To" / "two.jpg"), "two");
    EXPECT_FALSE(fs::exists(tree() / "From" / "two.jpg"));
}

TEST_F(FileDeletingTest, MovingIntoTheTrashAndBetweenFolders) {
    writeFile(tree() / "old.jpg", "old");
    ASSERT_EQ(moveFileToTrash(specIn(tree(), "old.jpg")), noErr);
    EXPECT_FALSE(fs::exists(tree() / "old.jpg"));
    // The Trash keeps the file under files and a record under info, whose Path entry tells where
    // the file came from.
    EXPECT_EQ(readFile(fRoot / "Trash" / "files" / "old.jpg"), "old");
    std::string info = readFile(fRoot / "Trash" / "info" / "old.jpg.trashinfo");
    EXPECT_NE(info.find("Path=" + (tree() / "old.jpg").string()), std::string::npos);

    fs::create_directories(tree() / "A" / "Sub");
    fs::create_directories(tree() / "B");
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "hidden.jpg"})
        writeFile(tree() / "A" / name, name);
    hide(tree() / "A", "hidden.jpg");
    EXPECT_EQ(moveAllFilesInFoldertoDestFolder(folderRef(tree() / "A"), folderRef(tree() / "B")), noErr);
    // The invisible picture, its sidecar and the sub-folder stay behind in A.
    EXPECT_EQ(namesIn(tree() / "B"), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg"}));
    EXPECT_EQ(namesIn(tree() / "A"), (std::vector<std::string>{"._hidden.jpg", "Sub", "hidden.jpg"}));
    // Into the folder they are in: nothing moves, and the walk ends.
    EXPECT_EQ(moveAllFilesInFoldertoDestFolder(folderRef(tree() / "B"), folderRef(tree() / "B")), noErr);
    EXPECT_EQ(namesIn(tree() / "B"), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg"}));
}

TEST_F(FileDeletingTest, TheTrashTakesFilesOfTheSameNameAndIsNeededForAMove) {
    // Names the Trash holds already, as files or as restore records, are passed over.
    struct Case {
        std::string name;
        std::string nameInTrash;
    };
    // The rows build on one another, since the Trash is not emptied between them. The number
    // begins at 2 and goes before the extension, or at the end of a name that has none.
    const Case cases[] = {
        {"old.jpg", "old.jpg"}, {"old.jpg", "old 2.jpg"}, {"old.jpg", "old 3.jpg"},
        {"notes", "notes"},     {"notes", "notes 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameInTrash);
        // The contents are the name expected in the Trash, so the file found there can be told
        // from the earlier ones.
        writeFile(tree() / c.name, c.nameInTrash);
        ASSERT_EQ(moveFileToTrash(specIn(tree(), c.name)), noErr);
        EXPECT_FALSE(fs::exists(tree() / c.name));
        EXPECT_EQ(readFile(fRoot / "Trash" / "files" / c.nameInTrash), c.nameInTrash);
        const std::string info = readFile(fRoot / "Trash" / "info" / (c.nameInTrash + ".trashinfo"));
        // The record gives the original name, not the numbered one, so that "old 3.jpg" can go
        // back as "old.jpg".
        EXPECT_NE(info.find("Path=" + (tree() / c.name).string()), std::string::npos);
    }
    // A record without its file keeps its name too.
    writeFile(fRoot / "Trash" / "info" / "left.jpg.trashinfo", "[Trash Info]\n");
    writeFile(tree() / "left.jpg", "left");
    ASSERT_EQ(moveFileToTrash(specIn(tree(), "left.jpg")), noErr);
    EXPECT_EQ(readFile(fRoot / "Trash" / "files" / "left 2.jpg"), "left");

    // Where no Trash can be made the file stays, and the move is a failure.
    writeFile(fRoot / "not a folder", "x");
    files::SetSpecialFolderPath(kTrashFolderType, fRoot / "not a folder" / "Trash");
    writeFile(tree() / "kept.jpg", "kept");
    EXPECT_NE(moveFileToTrash(specIn(tree(), "kept.jpg")), noErr);
    EXPECT_EQ(readFile(tree() / "kept.jpg"), "kept");
}

TEST_F(FileDeletingTest, EmptyFolders) {
    fs::create_directories(tree() / "A" / "B" / "C");
    fs::create_directories(tree() / "A" / "Full");
    writeFile(tree() / "A" / "Full" / "keep.jpg", "k");
    // B holds nothing but the empty C, so it can go once C is gone; the folders must be handled
    // from the deepest up. A itself stays, as Full still holds a file.
    EXPECT_EQ(DeleteEmptyFoldersInFolder(folderRef(tree() / "A")), noErr);
    EXPECT_EQ(namesIn(tree() / "A"), (std::vector<std::string>{"Full"}));

    // A folder with something in it is left alone, and this counts as success.
    EXPECT_EQ(DeleteFolderIfEmpty(folderRef(tree() / "A" / "Full")), noErr);
    EXPECT_TRUE(fs::exists(tree() / "A" / "Full"));
    fs::create_directories(tree() / "Empty");
    EXPECT_EQ(DeleteFolderIfEmpty(folderRef(tree() / "Empty")), noErr);
    EXPECT_FALSE(fs::exists(tree() / "Empty"));

    fs::create_directories(tree() / "Whole" / "Sub");
    writeFile(tree() / "Whole" / "a.jpg", "a");
    writeFile(tree() / "Whole" / ".DS_Store", "d");
    // The call is not all or nothing: the files are already deleted when removing the folder fails
    // with fBsyErr.
    EXPECT_EQ(DeleteFolderAndContents(folderRef(tree() / "Whole")), fBsyErr); // the sub-folder stays in it
    EXPECT_EQ(namesIn(tree() / "Whole"), (std::vector<std::string>{"Sub"}));
    // With the sub-folder taken away by hand, the same call now gets rid of the folder as well.
    fs::remove(tree() / "Whole" / "Sub");
    writeFile(tree() / "Whole" / "b.jpg", "b");
    EXPECT_EQ(DeleteFolderAndContents(folderRef(tree() / "Whole")), noErr);
    EXPECT_FALSE(fs::exists(tree() / "Whole"));

    // Emptying the sub-folders leaves the folder's own files.
    fs::create_directories(tree() / "Top" / "S1");
    writeFile(tree() / "Top" / "own.jpg", "o");
    writeFile(tree() / "Top" / "S1" / "x.jpg", "x");
    // The files of S1 go, while those lying directly in Top are not touched.
    EXPECT_EQ(deleteAllFilesInSubFolders(folderRef(tree() / "Top")), noErr);
    EXPECT_TRUE(fs::exists(tree() / "Top" / "own.jpg"));
    EXPECT_FALSE(fs::exists(tree() / "Top" / "S1" / "x.jpg"));
}

} // namespace
