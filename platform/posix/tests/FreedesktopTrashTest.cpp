// The freedesktop Trash: where it is, its private folders, and the restore record that comes before every move
// (a record that cannot be written keeps the item where it is; a move that fails takes its record back).
#include "platform/posix/FreedesktopTrash.h"

#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Renames, never replacing what is there, and counts its calls.
struct CountingMove {
    // The count sums over every closure made from this object, so a test can show that a refused
    // item never reached its move: the number stays where it was.
    int calls = 0;
    // The closure keeps a copy of the path but only a pointer to this object, so the CountingMove
    // must outlive the MoveToTrash call it is handed to.
    posix::TrashMove operator()(const fs::path& item) {
        return [this, item](const fs::path& destination, posix::FileError* error) {
            ++calls;
            // rename() silently replaces an existing file, so the destination is looked at first
            // and reported as EEXIST.
            if (fs::exists(destination) || ::rename(item.c_str(), destination.c_str()) != 0)
                return posix::Fail(error, destination, fs::exists(destination) ? EEXIST : errno);
            return true;
        };
    }
};

class FreedesktopTrashTest : public ::testing::Test {
protected:
    // Each test gets a Trash inside its own temporary folder, which keeps test items out of the
    // user's real one; the empty path in TearDown lifts the override again.
    void SetUp() override { posix::SetTrashFolder(trash()); }
    void TearDown() override { posix::SetTrashFolder({}); }

    fs::path trash() const { return fFolder.path() / "Trash"; }
    fs::path item(const std::string& name, const std::string& text = "x") {
        std::ofstream(fFolder.path() / name) << text;
        return fFolder.path() / name;
    }

    TempFolder fFolder;
};

TEST_F(FreedesktopTrashTest, ThePlaceFollowsTheOverrideElseTheDataHome) {
    EXPECT_EQ(posix::TrashFolder(), trash());
    // With the override lifted, the environment decides: first $XDG_DATA_HOME, then
    // $HOME/.local/share.
    posix::SetTrashFolder({});
    ScopedEnv home("HOME", "/h");
    {
        ScopedEnv data("XDG_DATA_HOME", "/d");
        EXPECT_EQ(posix::TrashFolder(), "/d/Trash");
    }
    // A relative value counts as unset, so the answer comes from HOME=/h and not from the working
    // folder.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(posix::TrashFolder(), "/h/.local/share/Trash");
}

TEST_F(FreedesktopTrashTest, FoldersAreMadePrivate) {
    posix::FileError error;
    const std::optional<fs::path> files = posix::TrashFilesFolder(&error);
    ASSERT_TRUE(files) << error.message;
    EXPECT_EQ(*files, trash() / "files");
    // One call for the files folder is expected to make the Trash itself and the info folder as
    // well, each with mode 0700.
    for (const fs::path& folder : {trash(), trash() / "files", trash() / "info"})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
}

TEST_F(FreedesktopTrashTest, TheRecordComesFirstAndHoldsThePlaceAndTime) {
    // The name holds a space and a percent sign to exercise the escaping in the record: they
    // become %20 and %25, while the slashes of the path stay as they are.
    const fs::path old = item("old picture%.jpg", "picture");
    CountingMove move;
    posix::FileError error;
    ASSERT_TRUE(posix::MoveToTrash(old, "old picture%.jpg", move(old), &error)) << error.message;
    EXPECT_EQ(move.calls, 1);
    EXPECT_EQ(ReadText(trash() / "files" / "old picture%.jpg"), "picture");
    const std::string record = ReadText(trash() / "info" / "old picture%.jpg.trashinfo");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the date's value is left open because it changes with each run.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + fFolder.path().string() + "/old%20picture%25.jpg\nDeletionDate=", 0),
              0u)
        << record;
    EXPECT_EQ(fs::status(trash() / "info" / "old picture%.jpg.trashinfo").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FreedesktopTrashTest, AnItemWhoseRecordCannotBeWrittenStaysWhereItIs) {
    // A record of that name is there already (the name is taken).
    const fs::path first = item("job");
    CountingMove move;
    ASSERT_TRUE(posix::MoveToTrash(first, "job", move(first)));
    const std::string firstRecord = ReadText(trash() / "info" / "job.trashinfo");
    // The first "job" has been moved away, so this makes a new file at the same path; only the
    // record's name in the Trash collides.
    const fs::path second = item("job", "second");
    posix::FileError error;
    EXPECT_FALSE(posix::MoveToTrash(second, "job", move(second), &error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_EQ(error.message, (trash() / "info" / "job.trashinfo").string() + ": File exists");
    EXPECT_EQ(move.calls, 1) << "nothing was moved";
    EXPECT_EQ(ReadText(second), "second");
    EXPECT_EQ(ReadText(trash() / "info" / "job.trashinfo"), firstRecord) << "the other item's record is kept";

    // The record cannot be written whole (the disk is full): it is taken back and nothing moves.
    const fs::path third = item("third");
    {
        // The record's first line, "[Trash Info]", already takes 12 bytes, so a limit of 8 stops
        // the write partway with EFBIG. The item itself was written before the limit applied.
        ScopedFileSizeLimit limit(8);
        EXPECT_FALSE(posix::MoveToTrash(third, "third", move(third), &error));
    }
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(move.calls, 1);
    EXPECT_TRUE(fs::exists(third));
    EXPECT_FALSE(fs::exists(trash() / "info" / "third.trashinfo"));

    // The info folder cannot be made.
    fs::remove_all(trash() / "info");
    // A plain file where the folder belongs makes the path below it fail with ENOTDIR.
    std::ofstream(trash() / "info") << "in the way";
    EXPECT_FALSE(posix::MoveToTrash(third, "third", move(third), &error));
    EXPECT_EQ(error.code, ENOTDIR);
    EXPECT_EQ(move.calls, 1);
    EXPECT_TRUE(fs::exists(third));
}

TEST_F(FreedesktopTrashTest, AFailedMoveTakesItsRecordBack) {
    posix::FileError error;
    const fs::path missing = fFolder.path() / "missing";
    CountingMove move;
    EXPECT_FALSE(posix::MoveToTrash(missing, "missing", move(missing), &error));
    // One call shows that the record was written and the move tried; the later check on the info
    // folder then proves a removal, not a record that was never begun.
    EXPECT_EQ(move.calls, 1);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(fs::exists(trash() / "info" / "missing.trashinfo"));
}

TEST_F(FreedesktopTrashTest, NamesAreOnePathComponent) {
    const fs::path old = item("old");
    CountingMove move;
    // An empty name, the two dot names and names with a slash would point at a folder or outside
    // the files folder; they fail with EINVAL before a move is tried.
    for (const char* name : {"", ".", "..", "a/b", "../outside"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(posix::IsTrashName(name));
        posix::FileError error;
        EXPECT_FALSE(posix::MoveToTrash(old, name, move(old), &error));
        EXPECT_EQ(error.code, EINVAL);
    }
    EXPECT_EQ(move.calls, 0);
    EXPECT_TRUE(posix::IsTrashName("my job#1"));
}

} // namespace
