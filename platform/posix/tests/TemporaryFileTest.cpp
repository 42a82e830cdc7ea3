// Temporary files handed to other programs: each call makes a new private file in $TMPDIR, and a missing folder is
// a failure that says so rather than a file made somewhere else.
#include "platform/posix/TemporaryFile.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Points $TMPDIR at a folder for the object's lifetime, then puts back the earlier value. An empty
// optional means the variable was not set, so it is removed again rather than left as an empty
// string.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const fs::path& folder) {
        // The value is copied into a string because setenv() may invalidate the pointer getenv()
        // returned.
        if (const char* old = std::getenv("TMPDIR"))
            fOld = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (fOld)
            ::setenv("TMPDIR", fOld->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> fOld;
};

TEST(TemporaryFile, EachCallMakesANewPrivateFileInTheTemporaryFolder) {
    TempFolder temp;
    // Declared after the folder, so the variable is restored before the folder is removed.
    ScopedTmpDir tmpdir(temp.path());
    const std::optional<fs::path> first = posix::MakeTemporaryFile("nelv-page-");
    const std::optional<fs::path> second = posix::MakeTemporaryFile("nelv-page-");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const fs::path& made : {*first, *second}) {
        EXPECT_EQ(made.parent_path(), temp.path());
        EXPECT_EQ(made.filename().string().rfind("nelv-page-", 0), 0u) << made;
        struct stat info {};
        // lstat() does not follow links, so a symbolic link at the path would fail the regular
        // file check.
        ASSERT_EQ(::lstat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
}

TEST(TemporaryFile, AMissingTemporaryFolderIsAFailure) {
    TempFolder temp;
    // The folder "gone" is not created, so there is nowhere to put the file.
    ScopedTmpDir tmpdir(temp.path() / "gone");
    posix::FileError error;
    EXPECT_FALSE(posix::MakeTemporaryFile("nelv-page-", &error));
    EXPECT_NE(error.code, 0);
    EXPECT_NE(error.message.find("temporary folder"), std::string::npos) << error.message;
}

} // namespace
