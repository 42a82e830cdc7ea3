// The journal append and the no-follow file queries the hot folder's intake stands on: a link, a FIFO or a file
// too large is never taken for a picture, and appended records keep their order with the file's mode.
#include "platform/posix/DurableFiles.h"
#include "platform/posix/NoFollowFile.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks durable appends, exclusive creation and the no-follow queries against real files, links,
// a FIFO and folders made in a temporary folder. This helper reads a file back byte for byte,
// independently of the functions under test; a file that cannot be opened reads as empty. Each
// test sets up its own folder, so none depends on another having run.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DurableFiles, AppendedRecordsFollowEachOtherInAFileMadeWithTheModeAsked) {
    TempFolder temp;
    const fs::path file = temp.path() / "journal";
    ASSERT_TRUE(posix::AppendDurably(file, "one\n", 4, 0600));
    // The second call asks for 0644 on purpose: the mode check below must still find the 0600 of
    // the first.
    ASSERT_TRUE(posix::AppendDurably(file, "two\n", 4, 0644));
    EXPECT_EQ(contents(file), "one\ntwo\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a file that is there keeps its mode";
    EXPECT_FALSE(posix::AppendDurably(temp.path() / "no folder" / "journal", "x", 1));
    posix::SyncFolder(temp.path());
    posix::SyncFolder(temp.path() / "no folder"); // passed over
}

TEST(DurableFiles, ANewFileIsNeverOneThatIsThere) {
    TempFolder temp;
    const fs::path file = temp.path() / "Image001.raw";
    EXPECT_EQ(posix::WriteNewFile(file, "abc", 3, 0644), 0);
    EXPECT_EQ(contents(file), "abc");
    // The result is 0 or an errno value, so the exact reason can be compared.
    EXPECT_EQ(posix::WriteNewFile(file, "xyz", 3), EEXIST);
    EXPECT_EQ(contents(file), "abc") << "the file there stays as it was";
    // The link's target does not exist. A creation that followed the link would make "elsewhere",
    // which the last check would notice.
    fs::create_symlink(temp.path() / "elsewhere", temp.path() / "link");
    EXPECT_EQ(posix::WriteNewFile(temp.path() / "link", "x", 1), EEXIST) << "a link is not followed";
    EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
}

TEST(DurableFiles, OnlyARegularFileIsReadOrMeasuredAndNoLinkIsFollowed) {
    TempFolder temp;
    const fs::path file = temp.path() / "picture";
    std::ofstream(file, std::ios::binary) << "12345";
    fs::create_symlink(file, temp.path() / "link");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo((temp.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(temp.path() / "folder");

    const std::optional<posix::RegularFileFacts> facts = posix::FactsOfRegularFile(file);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->size, 5u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Widened to 64 bits before multiplying; 2 s and 5 ns, for example, make 2000000005.
    EXPECT_EQ(facts->modifiedNanos, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);

    struct Case {
        const char* name;
        bool special;
    };
    // All four names must yield neither facts nor bytes, but only the link and the FIFO count as
    // special: a folder is ordinary, and a missing name is nothing at all.
    for (const Case& c : {Case{"link", true}, Case{"fifo", true}, Case{"folder", false}, Case{"missing", false}}) {
        EXPECT_FALSE(posix::FactsOfRegularFile(temp.path() / c.name).has_value()) << c.name;
        EXPECT_EQ(posix::IsSpecialFile(temp.path() / c.name), c.special) << c.name;
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(posix::ReadRegularFileNoFollow(temp.path() / c.name, 100, bytes)) << c.name;
    }
    EXPECT_FALSE(posix::IsSpecialFile(file));

    std::vector<std::uint8_t> bytes;
    // The limit is inclusive: the file's 5 bytes pass with 5 and are refused with 4.
    ASSERT_TRUE(posix::ReadRegularFileNoFollow(file, 5, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    EXPECT_FALSE(posix::ReadRegularFileNoFollow(file, 4, bytes)) << "larger than allowed";

    // Identity queries do follow links, unlike the reads above, so the link and its target share
    // one device and inode.
    EXPECT_EQ(posix::IdentityOfItem(temp.path() / "link"), posix::IdentityOfItem(file)) << "links followed";
    EXPECT_TRUE(posix::IdentityOfItem(temp.path() / "folder").has_value());
    EXPECT_FALSE(posix::IdentityOfItem(temp.path() / "missing").has_value());
}

} // namespace
