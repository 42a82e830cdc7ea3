// The job file's sitting block: the archive from the first byte, its length big-endian at 4092, a dictionary too
// large to fit left out whole, and the keyed archive read back by Python's plistlib, an outside reader.
#include "records/SittingBlock.h"

#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace processor;

cocoa::PlistDictionary sampleSitting() {
    return {{"firstname", "Zoë"}, {"lastname", "O'Hara"}, {"sittingid", "0123"}, {"age", 7}};
}

std::uint32_t lengthField(const SittingBlock& block) {
    return std::uint32_t(block[4092]) << 24 | std::uint32_t(block[4093]) << 16 | std::uint32_t(block[4094]) << 8 |
           block[4095];
}

TEST(SittingBlockTest, TheArchiveSitsAtTheStartAndItsLengthBigEndianAt4092) {
    SittingBlock block;
    block.fill(0xEE);
    std::string error;
    ASSERT_TRUE(MakeSittingBlock(sampleSitting(), block, &error)) << error;
    std::uint32_t length = lengthField(block);
    ASSERT_GT(length, 8u);
    ASSERT_LE(length, 4092u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "bplist00");
    for (std::size_t i = length; i < 4092; ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    EXPECT_EQ(ReadSittingBlock(block), sampleSitting());

    // Little-endian order, as a reader on the wrong assumption would store it, names no archive.
    std::swap(block[4092], block[4095]);
    std::swap(block[4093], block[4094]);
    EXPECT_FALSE(ReadSittingBlock(block));
}

TEST(SittingBlockTest, ADictionaryTooLargeForTheBlockIsNotStoredAtAll) {
    SittingBlock block;
    block.fill(0xEE);
    std::string error;
    EXPECT_FALSE(MakeSittingBlock({{"notes", std::string(5000, 'x')}}, block, &error));
    EXPECT_NE(error.find("4092"), std::string::npos);
    for (std::uint8_t byte : block)
        ASSERT_EQ(byte, 0);
    EXPECT_FALSE(ReadSittingBlock(block));
    block[4095] = 200; // a length with no archive behind it
    EXPECT_FALSE(ReadSittingBlock(block));
    block[4094] = 0x20; // 8392: past the block's archive room
    EXPECT_FALSE(ReadSittingBlock(block));
}

TEST(SittingBlockTest, PythonsPlistlibReadsTheKeyedArchive) {
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    TempFolder folder;
    SittingBlock block;
    ASSERT_TRUE(MakeSittingBlock(sampleSitting(), block));
    std::vector<std::uint8_t> archive(block.begin(), block.begin() + lengthField(block));
    auto file = folder.path() / "sitting.bplist";
    testing_support::WriteBytes(file, archive);
    // A small unarchiver of the outside reader's own: follow the UIDs from $top's root.
    std::string script = "import plistlib,sys\n"
                         "a=plistlib.load(open(sys.argv[1],'rb'))\n"
                         "o=a['$objects']\n"
                         "assert a['$archiver']=='NSKeyedArchiver'\n"
                         "r=o[a['$top']['root'].data]\n"
                         "assert o[r['$class'].data]['$classname']=='NSDictionary'\n"
                         "d={o[k.data]:o[v.data] for k,v in zip(r['NS.keys'],r['NS.objects'])}\n"
                         "print(sorted(d.items()))\n";
    auto scriptFile = folder.path() / "read.py";
    testing_support::WriteBytes(scriptFile, std::vector<std::uint8_t>(script.begin(), script.end()));
    std::string command = "python3 '" + scriptFile.string() + "' '" + file.string() + "'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1024];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        ::pclose(pipe);
    }
    EXPECT_EQ(out, "[('age', 7), ('firstname', 'Zoë'), ('lastname', \"O'Hara\"), ('sittingid', '0123')]\n");
}

} // namespace
