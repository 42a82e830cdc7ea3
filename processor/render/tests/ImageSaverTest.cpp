// Saving a page into an image file by kind: which kinds write what, kind 10 in the six-argument form, and the
// write through the working folder whose copy decides the result.
#include "processor/render/SpoolerImageSavers.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "station/picturefiles/ImageFileOutput.h"

using namespace rendertest;

namespace {

class ImageSaverTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::create_directories(tree() / "Working");
        std::filesystem::create_directories(tree() / "Output");
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Working", &v, &id);
        processor::SetImageSaverWorkingFolder(FSSpec{v, id, {0}});
        fPage = patternPicture(40, 30);
    }
    void TearDown() override {
        myDisposeGWorld(fPage, false);
        processor::SetImageSaverWorkingFolder(FSSpec{});
        RenderTest::TearDown();
    }
    CFSSpec_AC output(const std::string& name) { return CFSSpec_AC(specIn(tree() / "Output", name)); }
    std::uintmax_t sizeOf(const std::filesystem::path& file) {
        return std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    }

    GWorldPtr fPage = nullptr;
};

} // namespace

TEST_F(ImageSaverTest, EachKindWritesItsFileOrNothing) {
    struct Case {
        SInt16 kind;
        bool result;
        std::uintmax_t size; // 0: no file; 1: some file
    } cases[] = {
        {0, true, 0}, {1, true, 0}, {5, true, 40 * 30 * 3}, {6, true, kOwnTIFFHeaderSize + 40 * 30 * 3},
        {9, true, 1}, {3, true, 1}, {10, false, 0}, // the six-argument form does not write kind 10, and says so
        {11, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string name = "page" + std::to_string(c.kind);
        EXPECT_EQ(processor::NewSaveOffscreenToFile(c.kind, fPage, output(name), false, 300, 90), c.result);
        const std::uintmax_t size = sizeOf(tree() / "Output" / name);
        if (c.size == 1) {
            EXPECT_GT(size, 0u);
        } else {
            EXPECT_EQ(size, c.size);
        }
    }
    // The seven-argument form writes kind 10 as a JPEG.
    EXPECT_TRUE(processor::NewSaveOffscreenToFile(10, fPage, output("page10b"), false, 300, 90, 0));
    EXPECT_GT(sizeOf(tree() / "Output/page10b"), 0u);
}

// Through the working folder the copy decides: copied, the working file is gone; a copy that fails (its
// destination folder went away) answers false and keeps the working file. A taken name is never replaced.
TEST_F(ImageSaverTest, ThroughTheWorkingFolderTheCopyDecides) {
    EXPECT_TRUE(processor::NewSaveOffscreenToFile(5, fPage, output("raw"), false, 300, 90, 1));
    EXPECT_EQ(sizeOf(tree() / "Output/raw"), 40u * 30u * 3u);
    EXPECT_FALSE(std::filesystem::exists(tree() / "Working/raw"));

    filetest::writeFile(tree() / "Output/taken", "earlier");
    processor::NewSaveOffscreenToFile(5, fPage, output("taken"), false, 300, 90, 1);
    EXPECT_EQ(filetest::readFile(tree() / "Output/taken"), "earlier");

    std::filesystem::create_directories(tree() / "Gone");
    const CFSSpec_AC gone(specIn(tree() / "Gone", "page"));
    std::filesystem::remove_all(tree() / "Gone");
    EXPECT_FALSE(processor::NewSaveOffscreenToFile(5, fPage, gone, false, 300, 90, 1));
    EXPECT_EQ(sizeOf(tree() / "Working/page"), 40u * 30u * 3u);
}

// The working-folder form hands back the working file; a failing writer leaves the caller's reference unchanged.
TEST_F(ImageSaverTest, WorkingFolderFormHandsBackTheWorkingFile) {
    FSSpec file = output("page.png");
    ASSERT_TRUE(processor::NewSaveOffscreenToFileNew(9, fPage, file, false, 300, 90, 0));
    // Compared as plain values: the record is packed, its folder ID unaligned.
    const SInt32 folder = file.parID, working = processor::GetImageSaverWorkingFolder().parID;
    EXPECT_EQ(folder, working);
    EXPECT_TRUE(std::filesystem::exists(tree() / "Working/page.png"));

    std::filesystem::remove_all(tree() / "Working");
    FSSpec failing = output("other.png");
    const FSSpec before = failing;
    EXPECT_FALSE(processor::NewSaveOffscreenToFileNew(9, fPage, failing, false, 300, 90, 0));
    const SInt32 kept = failing.parID, given = before.parID;
    EXPECT_EQ(kept, given);
    EXPECT_EQ(filetest::nameOf(failing), "other.png");
}
