// The group-photo placeholders: made once as 200 by 200 JPEG pictures named "Group Photo n", never over a file of
// that name that is there already.
#include "station/layout/GroupPhotoFiles.h"

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Creates placeholder pictures in a temporary folder and checks the files on disk: their names,
// their JPEG form, their pixels, and that an existing file survives. The fixture registers the
// temporary folder and turns it into an FSSpec, which the tests hand to createGroupPhotoFile as
// the target folder.
class GroupPhotoFiles : public testing::Test {
protected:
    // An ASSERT macro cannot be used in a constructor, so a folder that gets no number is only
    // recorded as a failure and the test body still runs.
    GroupPhotoFiles() : fRegistry(fTemp.path()) {
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &vRefNum, &dirID));
        fFolder.vRefNum = vRefNum;
        fFolder.parID = dirID;
    }
    // Must be declared before fRegistry, which is constructed from its path; members are built in
    // the order of their declaration.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    FSSpec fFolder{};
    const ImageFileTestReaders fImageFiles;
};

TEST_F(GroupPhotoFiles, APlaceholderIsMadeOnceAndNeverOverwritten) {
    EXPECT_EQ(GroupPhotoFileName(12).ToString(), "Group Photo 12");
    ASSERT_EQ(createGroupPhotoFile(2, fFolder), noErr);
    const fs::path made = fTemp.path() / "Group Photo 2";
    ASSERT_TRUE(fs::is_regular_file(made));
    std::ifstream in(made, std::ios::binary);
    unsigned char magic[3] = {};
    in.read(reinterpret_cast<char*>(magic), 3);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8) << "a JPEG file";
    const auto written = fs::last_write_time(made);
    const auto size = fs::file_size(made);
    EXPECT_GT(size, 200u);

    // Made again: the file that is there stays as it is, as does one the operator put there.
    ASSERT_EQ(createGroupPhotoFile(2, fFolder), noErr);
    EXPECT_EQ(fs::last_write_time(made), written);
    EXPECT_EQ(fs::file_size(made), size);
    const fs::path own = fTemp.path() / "Group Photo 3";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // call. It is no picture at all, so the name alone decides that the file is kept.
    std::ofstream(own) << "the operator's own photo";
    ASSERT_EQ(createGroupPhotoFile(3, fFolder), noErr);
    std::ifstream kept(own);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the operator's own photo");
}

TEST_F(GroupPhotoFiles, ThePlaceholderShowsItsNameOnWhite) {
    ASSERT_EQ(createGroupPhotoFile(1, fFolder), noErr);
    FSSpec file{};
    // The name is a Pascal string: 0x0D is its length, the 13 characters of "Group Photo 1".
    ASSERT_EQ(
        FSMakeFSSpec(fFolder.vRefNum, fFolder.parID, reinterpret_cast<ConstStr255Param>("\x0DGroup Photo 1"), &file),
        noErr);
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(*files::SpecPath(file), &info), noErr);
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.height, 200);

    // White around, dark text in the band from 80 to 120 starting at 10 from the left.
    GWorldPtr picture = getGWorldFromFileSpec(file);
    ASSERT_NE(picture, nullptr);
    theGworldInfoStruct pixels;
    initializeMyGworldInfo(&pixels);
    // The offscreen has to be set after the initialisation and before getMyGworldInfo, which works
    // on the offscreen named in the structure.
    pixels.offscreen = picture;
    ASSERT_TRUE(getMyGworldInfo(&pixels));
    auto grey = [&](int x, int y) { return int((GWorldInfoRow(pixels, y)[x] >> 8) & 0xFF); };
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (grey(x, y) < 100) {
                // The condition picks which counter goes up: a dark pixel at (10, 80) counts as
                // text, one at (9, 80) or (10, 120) as outside.
                ++(y >= 80 && y < 120 && x >= 10 ? dark : darkOutside);
            }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(darkOutside, 0);
    // Not compared with 255, because JPEG compression may change the white slightly.
    EXPECT_GT(grey(5, 5), 240);
    // The saved pixel state is put back while the offscreen still exists, so this comes before the
    // disposal.
    mySetPixelsState(pixels.pixMap, pixels.savedState);
    myDisposeGWorld(picture, false);
}

TEST_F(GroupPhotoFiles, AMissingFolderMakesNoFile) {
    FSSpec gone = fFolder;
    // The volume stays valid and only the folder number is wrong, so the failure comes from the
    // folder.
    gone.parID = 0x7FFF0000;
    EXPECT_NE(createGroupPhotoFile(1, gone), noErr);
}

} // namespace
