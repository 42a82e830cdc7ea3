// File previews in the image file's resource fork: made on request, a too-small one replaced, a usable one kept,
// and a file without a resource fork left alone unless asked to make one.
#include "station/input/ThumbnailResources.h"

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Endian.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/testing/SamplePictures.h"
#include "station/input/tests/InputFileTree.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

Rect frameOf(PicHandle picture) {
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    return frame;
}

class ThumbnailResources : public inputtest::InputFileTree {
protected:
    FSSpec makePicture(const std::string& name, int width, int height) {
        testing_support::WriteBytes(tree() / name, testing_support::EncodeGrayJPEG(width, height));
        return specIn(tree(), name);
    }

    // Stores a picture of the size as the file's preview, as an older station would have.
    void putPreview(const FSSpec& file, SInt16 width, SInt16 height) {
        const Rect bounds{0, 0, height, width};
        GWorldPtr w = myNewGWorld(&bounds);
        PicHandle picture = Offscreen2PicHandle(w, 72);
        myDisposeGWorld(w, false);
        ASSERT_NE(picture, nullptr);
        FSpCreateResFile(&file, FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("????"), smSystemScript);
        SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
        ASSERT_NE(ref, -1);
        ASSERT_EQ(AddFilePreview(ref, FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(picture)), noErr);
        CloseResFile(ref);
        KillPicture(picture);
    }
};

TEST_F(ThumbnailResources, AFileWithoutResourceForkGainsAPreviewOnlyWhenAsked) {
    const FSSpec file = makePicture("p.jpg", 400, 300);
    TFile object(file);
    EXPECT_FALSE(hasThumbNail(&object));
    EXPECT_EQ(GetThumbnailResourceFromFile(file, false), nullptr);
    EXPECT_FALSE(fs::exists(tree() / "._p.jpg"));

    PicHandle made = GetThumbnailResourceFromFile(file, true);
    ASSERT_NE(made, nullptr);
    const Rect frame = frameOf(made);
    EXPECT_EQ(frame.right - frame.left, 128);
    EXPECT_EQ(frame.bottom - frame.top, 96);
    KillPicture(made);
    EXPECT_TRUE(hasThumbNail(&object));

    // The note: big-endian date, version 0, 'PICT' and the id of a picture that is there.
    auto note = resourceBytes(file, kPreviewNoteType, 0);
    ASSERT_TRUE(note);
    ASSERT_EQ(note->size(), 12u);
    EXPECT_EQ(LoadUInt16BE(note->data() + 4), 0);
    EXPECT_EQ(LoadFourCharCode(note->data() + 6), FOUR_CHAR_CODE("PICT"));
    const SInt16 id = SInt16(LoadUInt16BE(note->data() + 10));
    EXPECT_TRUE(resourceBytes(file, FOUR_CHAR_CODE("PICT"), id));

    // Asked again, the stored preview is the answer and nothing new is added.
    EXPECT_FALSE(createThumbnailResourceForFile(file));
    PicHandle again = GetThumbnailResourceFromFile(file, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(frameOf(again).right, frame.right);
    KillPicture(again);
}

TEST_F(ThumbnailResources, ATooSmallPreviewIsReplacedAUsableOneKept) {
    const FSSpec small = makePicture("small.jpg", 400, 200);
    putPreview(small, 120, 90);
    PicHandle replaced = GetThumbnailResourceFromFile(small, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(frameOf(replaced).right - frameOf(replaced).left, 128);
    EXPECT_EQ(frameOf(replaced).bottom - frameOf(replaced).top, 64);
    KillPicture(replaced);
    // The replacement is stored: read again it is the new one.
    PicHandle stored = GetThumbnailResourceFromFile(small, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(frameOf(stored).right - frameOf(stored).left, 128);
    KillPicture(stored);

    // Replacing a too-small one adds no new preview.
    const FSSpec other = makePicture("other.jpg", 400, 200);
    putPreview(other, 100, 100);
    EXPECT_FALSE(createThumbnailResourceForFile(other));

    const FSSpec kept = makePicture("kept.jpg", 400, 200);
    putPreview(kept, 128, 96);
    PicHandle found = GetThumbnailResourceFromFile(kept, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(frameOf(found).bottom - frameOf(found).top, 96);
    KillPicture(found);

    // A fresh file gets one.
    const FSSpec fresh = makePicture("fresh.jpg", 50, 40);
    EXPECT_TRUE(createThumbnailResourceForFile(fresh));
}

} // namespace
