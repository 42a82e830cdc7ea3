// Burning a folder onto libburn's stdio: pseudo-drive (a file standing in for a blank disc): every file is on the
// disc under its own name, read back by an outside tool (xorriso); a disc that holds data already is refused as
// not blank, and an address without a writer as no drive.
#include "platform/discs/DiscBurning.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

TEST(DiscBurning, AFolderIsBurnedWholeAndReadBack) {
    TempFolder temp;
    const fs::path folder = temp.path() / "CD Folder";
    fs::create_directories(folder / "Extra");
    std::ofstream(folder / "Print_1.jpg", std::ios::binary) << std::string(70000, 'a');
    std::ofstream(folder / "A rather long picture name of the customer.jpg", std::ios::binary) << "b";
    std::ofstream(folder / "Extra" / "Print_2.jpg", std::ios::binary) << "c";
    const fs::path disc = temp.path() / "disc.iso";
    std::vector<int> progress;
    std::string why;
    ASSERT_EQ(discs::BurnFolder(
                  folder, "NELV_CD", "stdio:" + disc.string(), [&](int percent) { progress.push_back(percent); }, &why),
              discs::BurnOutcome::kBurned)
        << why;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_GT(fs::file_size(disc), 70000u);

    if (access("/usr/bin/xorriso", X_OK) != 0)
        GTEST_SKIP() << "xorriso is not installed: the disc is not read back";
    const std::string listing =
        commandOutput("/usr/bin/xorriso -indev '" + disc.string() + "' -find / -type f 2>/dev/null");
    for (const char* name :
         {"'/Print_1.jpg'", "'/A rather long picture name of the customer.jpg'", "'/Extra/Print_2.jpg'"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
    // The bytes come back as they went in.
    const fs::path back = temp.path() / "back.jpg";
    commandOutput("/usr/bin/xorriso -osirrox on -indev '" + disc.string() + "' -extract /Print_1.jpg '" +
                  back.string() + "' 2>/dev/null");
    std::ifstream in(back, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(70000, 'a'));
}

TEST(DiscBurning, AWrittenDiscIsNotBlankAndANameWithoutAWriterIsNoDrive) {
    TempFolder temp;
    const fs::path folder = temp.path() / "CD Folder";
    fs::create_directories(folder);
    std::ofstream(folder / "Print_1.jpg") << "a";
    const fs::path disc = temp.path() / "disc.iso";
    std::string why;
    ASSERT_EQ(discs::BurnFolder(folder, "NELV_CD", "stdio:" + disc.string(), {}, &why), discs::BurnOutcome::kBurned)
        << why;
    EXPECT_EQ(discs::BurnFolder(folder, "NELV_CD", "stdio:" + disc.string(), {}, &why), discs::BurnOutcome::kNotBlank);
    EXPECT_EQ(discs::BurnFolder(folder, "NELV_CD", "/dev/no-such-writer", {}, &why), discs::BurnOutcome::kNoDrive);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(discs::BurnFolder(temp.path() / "missing", "NELV_CD", "stdio:" + disc.string(), {}, &why),
              discs::BurnOutcome::kFailed);
}

} // namespace
