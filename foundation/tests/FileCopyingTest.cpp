// File copies over a temporary folder: chunk sizes, free " copy" names, replacing without ever losing the old
// file, failures that leave no partial copy, and the resource-fork copies.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/files/AppleDouble.h"
#include "platform/macapp/TDocument.h"

namespace {

using namespace filetree;

// Copies files from one folder of a temporary tree to another and compares the bytes on disk, the
// folder listings, the returned errors and the alerts. A test writes its files, describes both
// ends as FSSpecs and calls a copy; where a failure is wanted, a fault hook sees the file
// operations and returns an error for the chosen one. The copy calls write the name really used
// back into the destination FSSpec, so tests describe the destination afresh before using it
// again. Alert texts are looked up by their position since the test began.
class FileCopyingTest : public FileTreeTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because both folders are made inside its tree.
        FileTreeTest::SetUp();
        fs::create_directories(tree() / "From");
        fs::create_directories(tree() / "To");
    }
};

TEST_F(FileCopyingTest, AChunkedCopyMovesQuarterMegabytesAtATime) {
    std::string data(600000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    writeFile(tree() / "From" / "big.jpg", data);
    std::vector<OSErr> unused;
    int writes = 0;
    // Writes are counted by folder, not by file name, so a write under a temporary name in To
    // would count too. Returning noErr lets the operation go ahead.
    files::SetFaultHook([&](files::Operation op, const fs::path& path) -> OSErr {
        if (op == files::Operation::Write && path.parent_path() == tree() / "To")
            ++writes;
        return noErr;
    });
    FSSpec source = specIn(tree() / "From", "big.jpg");
    FSSpec destination = specIn(tree() / "To", "big.jpg");
    ASSERT_EQ(doCopyTheFileInChunks(source, destination, false), noErr);
    EXPECT_EQ(writes, 3); // 262,144 + 262,144 + 75,712 bytes
    EXPECT_EQ(readFile(tree() / "To" / "big.jpg"), data);
    // With no file of that name in To, the name comes back unchanged.
    EXPECT_EQ(nameOf(destination), "big.jpg");

    // An empty source has no bytes to move, but its copy must still come into being.
    writeFile(tree() / "From" / "empty.jpg", "");
    FSSpec emptySource = specIn(tree() / "From", "empty.jpg");
    FSSpec emptyDestination = specIn(tree() / "To", "empty.jpg");
    ASSERT_EQ(doCopyTheFile(emptySource, emptyDestination, false), noErr);
    EXPECT_EQ(fs::file_size(tree() / "To" / "empty.jpg"), 0u);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(FileCopyingTest, TakenNamesGetAFreeCopyNameOrAreReplacedWhole) {
    writeFile(tree() / "From" / "IMG_0001.jpg", "new picture");
    writeFile(tree() / "To" / "IMG_0001.jpg", "old picture, longer than the new one");
    FSSpec source = specIn(tree() / "From", "IMG_0001.jpg");
    FSSpec destination = specIn(tree() / "To", "IMG_0001.jpg");
    // With the last argument false a taken name is left alone and the copy moves to a free one.
    ASSERT_EQ(doCopyTheFileInChunks(source, destination, false), noErr);
    EXPECT_EQ(nameOf(destination), "IMG_0001 copy.jpg");
    EXPECT_EQ(readFile(tree() / "To" / "IMG_0001 copy.jpg"), "new picture");
    EXPECT_EQ(readFile(tree() / "To" / "IMG_0001.jpg"), "old picture, longer than the new one");

    // The call before changed destination to the " copy" name, so it has to be set back to the
    // taken one.
    destination = specIn(tree() / "To", "IMG_0001.jpg");
    ASSERT_EQ(doCopyTheFileInChunks(source, destination, true), noErr);
    EXPECT_EQ(nameOf(destination), "IMG_0001.jpg");
    // The new text has 11 characters and the old one 36, so a replacement that wrote over the old
    // bytes without shortening the file would leave a tail here.
    EXPECT_EQ(readFile(tree() / "To" / "IMG_0001.jpg"), "new picture");
    // The full listing also shows that replacing left no temporary file in the folder.
    EXPECT_EQ(namesIn(tree() / "To"), (std::vector<std::string>{"IMG_0001 copy.jpg", "IMG_0001.jpg"}));

    // The whole-file copy keeps type and creator; a taken name gets the short " copy" name.
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("JPEG");
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    ASSERT_EQ(FSpSetFInfo(&source, &info), noErr);
    destination = specIn(tree() / "To", "IMG_0001.jpg");
    ASSERT_EQ(copyTheFile(source, destination, false), noErr);
    // Both the plain name and " copy" are taken by now, so the search goes on to " copy 1".
    EXPECT_EQ(nameOf(destination), "IMG_0001 copy 1.jpg");
    FInfo copied{};
    ASSERT_EQ(FSpGetFInfo(&destination, &copied), noErr);
    // The unary plus passes the field's value to the macro instead of a reference into the struct.
    EXPECT_EQ(+copied.fdType, FOUR_CHAR_CODE("JPEG"));
    EXPECT_EQ(+copied.fdCreator, FOUR_CHAR_CODE("HVKz"));
    destination = specIn(tree() / "To", "IMG_0001.jpg");
    ASSERT_EQ(copyTheFile(source, destination, true), noErr);
    // Cleared first, so that the values read from the previous copy cannot satisfy the checks
    // below.
    copied = FInfo{};
    ASSERT_EQ(FSpGetFInfo(&destination, &copied), noErr);
    EXPECT_EQ(+copied.fdType, FOUR_CHAR_CODE("JPEG"));
    EXPECT_EQ(+copied.fdCreator, FOUR_CHAR_CODE("HVKz"));
    // The chunked copy carries no type or creator.
    FSSpec chunked = specIn(tree() / "To", "chunked.jpg");
    ASSERT_EQ(doCopyTheFileInChunks(source, chunked, false), noErr);
    // copied still holds JPEG from the check above, so the zero type expected next must come from
    // this call.
    ASSERT_EQ(FSpGetFInfo(&chunked, &copied), noErr);
    EXPECT_EQ(+copied.fdType, 0u);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(FileCopyingTest, ANameWithAColonIsTakenWhenItsFileExists) {
    // A customer name "Smith: wedding" made the picture's name. Both copies, and the existence test the free-name
    // search asks, must see the picture already there: the copy gets a free " copy" name and the old picture stays
    // whole (it once held the new picture's bytes over its own).
    writeFile(tree() / "From" / "new.jpg", "new");
    writeFile(tree() / "To" / "Smith: wedding_0001.jpg", "old picture, longer than the new one");
    FSSpec taken = specIn(tree() / "To", "Smith: wedding_0001.jpg");
    EXPECT_TRUE(IsExistingFile(taken));
    EXPECT_TRUE(IsExistingFileNew(taken));
    FSSpec source = specIn(tree() / "From", "new.jpg");
    // Each pass needs a free name of its own, because the first pass's copy is still there in the
    // second.
    for (bool chunked : {true, false}) {
        FSSpec destination = specIn(tree() / "To", "Smith: wedding_0001.jpg");
        ASSERT_EQ(chunked ? doCopyTheFileInChunks(source, destination, false) : copyTheFile(source, destination, false),
                  noErr);
        EXPECT_NE(nameOf(destination).find(" copy"), std::string::npos) << nameOf(destination);
        EXPECT_EQ(readFile(tree() / "To" / "Smith: wedding_0001.jpg"), "old picture, longer than the new one");
    }
    // The old picture and one copy from each pass.
    EXPECT_EQ(namesIn(tree() / "To").size(), 3u);
}

TEST_F(FileCopyingTest, CopyingAFileOntoItself) {
    writeFile(tree() / "From" / "self.jpg", "self");
    FSSpec source = specIn(tree() / "From", "self.jpg");
    FSSpec destination = source;
    // Replacing a file with itself is refused before it can harm the contents, which are checked
    // below.
    EXPECT_EQ(doCopyTheFileInChunks(source, destination, true), -1);
    EXPECT_EQ(alertText(0), "Source directory is the same as destination directory");
    EXPECT_EQ(readFile(tree() / "From" / "self.jpg"), "self");
    // Without replacing, the same folder is no obstacle: the name counts as taken and the copy
    // gets a free one.
    ASSERT_EQ(doCopyTheFileInChunks(source, destination, false), noErr);
    EXPECT_EQ(nameOf(destination), "self copy.jpg");
}

TEST_F(FileCopyingTest, AnUnreadableSourceIsAFailure) {
    FSSpec missing = specIn(tree() / "From", "missing.jpg");
    FSSpec destination = specIn(tree() / "To", "missing.jpg");
    EXPECT_EQ(doCopyTheFileInChunks(missing, destination, false), fnfErr);
    // The missing source raises more than one alert; the second carries the text from the list.
    EXPECT_EQ(alertText(1), listText(kCopyErrorStrings, 10));
    EXPECT_EQ(copyTheFile(missing, destination, false), fnfErr);
    writeFile(tree() / "From" / "unreadable.jpg", "secret");
    // The file exists and can be looked up, but reading it fails. This reaches a later step than
    // the missing file above.
    files::SetFaultHook([](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Read && path.filename() == "unreadable.jpg" ? ioErr : noErr;
    });
    FSSpec source = specIn(tree() / "From", "unreadable.jpg");
    destination = specIn(tree() / "To", "unreadable.jpg");
    EXPECT_NE(doCopyTheFileInChunks(source, destination, false), noErr);
    EXPECT_NE(copyTheFile(source, destination, false), noErr);
    // Neither failed copy may leave an empty or partial file under the destination's name.
    EXPECT_TRUE(namesIn(tree() / "To").empty());
}

TEST_F(FileCopyingTest, AFailureMidCopyLeavesTheOldDestinationAndNoPartialCopy) {
    // 300,000 bytes need two chunks, 262,144 and 37,856, so a failure at the second write comes
    // when part of the copy is already on disk.
    std::string data(300000, 'n');
    writeFile(tree() / "From" / "pic.jpg", data);
    writeFile(tree() / "To" / "pic.jpg", "the old file");
    int writes = 0;
    files::SetFaultHook([&](files::Operation op, const fs::path& path) -> OSErr {
        // The counter stands last in the condition, so it moves just for writes into To, and the
        // second of them alone fails.
        if (op == files::Operation::Write && path.parent_path() == tree() / "To" && ++writes == 2)
            return dskFulErr;
        return noErr;
    });
    FSSpec source = specIn(tree() / "From", "pic.jpg");
    FSSpec destination = specIn(tree() / "To", "pic.jpg");
    // The caller gets -1, not dskFulErr; the full disk is named in the alert.
    EXPECT_EQ(doCopyTheFileInChunks(source, destination, true), -1);
    EXPECT_EQ(alertText(0), "Disk is full!");
    EXPECT_EQ(nameOf(destination), "pic.jpg");
    EXPECT_EQ(readFile(tree() / "To" / "pic.jpg"), "the old file");
    EXPECT_EQ(namesIn(tree() / "To"), (std::vector<std::string>{"pic.jpg"}));

    // Without replacing, a copy that stops part way leaves nothing behind either.
    writes = 0;
    destination = specIn(tree() / "To", "other.jpg");
    EXPECT_EQ(doCopyTheFileInChunks(source, destination, false), -1);
    EXPECT_EQ(namesIn(tree() / "To"), (std::vector<std::string>{"pic.jpg"}));

    // The whole-file copy the same way.
    files::SetFaultHook([&](files::Operation op, const fs::path& path) -> OSErr {
        // Here each write into To fails, from the first one on, so the test does not depend on how
        // many writes the whole-file copy makes.
        return op == files::Operation::Write && path.parent_path() == tree() / "To" ? ioErr : noErr;
    });
    destination = specIn(tree() / "To", "pic.jpg");
    EXPECT_EQ(copyTheFile(source, destination, true), -1);
    EXPECT_EQ(readFile(tree() / "To" / "pic.jpg"), "the old file");
    EXPECT_EQ(namesIn(tree() / "To"), (std::vector<std::string>{"pic.jpg"}));
}

TEST_F(FileCopyingTest, ACopyWithNoFreeNameWritesNothing) {
    // With limits this low, the three " copy" names written below are enough to exhaust the
    // search.
    setFreeNameSearchLimits(3, 3);
    writeFile(tree() / "From" / "Photo.jpg", "new");
    // Each file holds its own name as its contents, so an overwritten one can be told at once.
    for (const char* name : {"Photo.jpg", "Photo copy.jpg", "Photo copy 1.jpg", "Photo copy 2.jpg"})
        writeFile(tree() / "To" / name, name);
    FSSpec source = specIn(tree() / "From", "Photo.jpg");
    FSSpec destination = specIn(tree() / "To", "Photo.jpg");
    EXPECT_EQ(doCopyTheFileInChunks(source, destination, false), dupFNErr);
    destination = specIn(tree() / "To", "Photo.jpg");
    EXPECT_EQ(copyTheFile(source, destination, false), dupFNErr);
    // This is the first alert, raised by the chunked copy.
    EXPECT_EQ(alertText(0), listText(kCopyErrorStrings, 50));
    for (const char* name : {"Photo.jpg", "Photo copy.jpg", "Photo copy 1.jpg", "Photo copy 2.jpg"})
        EXPECT_EQ(readFile(tree() / "To" / name), name);
}

TEST_F(FileCopyingTest, ResourceForksAreCopiedExactly) {
    writeFile(tree() / "From" / "pic.jpg", "data");
    FSSpec source = specIn(tree() / "From", "pic.jpg");
    SInt16 rsrc = 0;
    ASSERT_EQ(FSpOpenRF(&source, fsRdWrPerm, &rsrc), noErr);
    std::string fork(10000, 'r');
    // FSWrite takes the byte count through a pointer, so it needs a variable of its own.
    long count = long(fork.size());
    ASSERT_EQ(FSWrite(rsrc, &count, fork.data()), noErr);
    ASSERT_EQ(FSClose(rsrc), noErr);
    // The resource-fork copy is given a destination whose data file is already there.
    writeFile(tree() / "To" / "pic.jpg", "data");
    FSSpec destination = specIn(tree() / "To", "pic.jpg");
    ASSERT_EQ(myNewCopyResourceFork(source, destination), noErr);
    // The fork is kept in a sidecar beside the picture, named with a leading "._"; the call takes
    // the picture's own path.
    files::AppleDoubleContents copied = files::ReadSidecar(tree() / "To" / "pic.jpg");
    EXPECT_EQ(std::string(copied.resourceFork.begin(), copied.resourceFork.end()), fork);

    // A source without a resource fork gives its copy no sidecar.
    writeFile(tree() / "From" / "plain.jpg", "plain");
    writeFile(tree() / "To" / "plain.jpg", "plain");
    // Having no resource fork is not an error: the call succeeds and writes nothing beside the
    // copy.
    ASSERT_EQ(myNewCopyResourceFork(specIn(tree() / "From", "plain.jpg"), specIn(tree() / "To", "plain.jpg")), noErr);
    EXPECT_FALSE(fs::exists(tree() / "To" / "._plain.jpg"));

    // Both forks between file objects.
    writeFile(tree() / "To" / "both.jpg", "longer old contents");
    TFile from(source);
    TFile to(specIn(tree() / "To", "both.jpg"));
    ASSERT_EQ(myNewCopyDataAndResourceFork(&from, &to), noErr);
    EXPECT_EQ(readFile(tree() / "To" / "both.jpg"), "data");
    copied = files::ReadSidecar(tree() / "To" / "both.jpg");
    EXPECT_EQ(copied.resourceFork.size(), fork.size());
    // The destination is left open for the caller, who goes on with it; the source is closed.
    ASSERT_TRUE(to.IsOpen());
    EXPECT_FALSE(from.IsOpen());
    long more = 4;
    // Moves to the end of the file, so the four bytes follow "data". The write shows that the
    // reference number left open can still be used for writing.
    ASSERT_EQ(SetFPos(to.GetDataRefNum(), fsFromLEOF, 0), noErr);
    ASSERT_EQ(FSWrite(to.GetDataRefNum(), &more, "more"), noErr);
    EXPECT_EQ(to.CloseFile(), noErr);
    EXPECT_EQ(readFile(tree() / "To" / "both.jpg"), "datamore");
}

} // namespace
