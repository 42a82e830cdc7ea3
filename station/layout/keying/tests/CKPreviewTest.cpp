// The chroma-key preview of one picture of the list in a frame: the picture cropped to fill the frame and framed,
// the index outside the list that leaves the frame empty (−98, nothing read), no index (−97), and a picture that
// cannot be read.
#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "prefs/OneUpPrefs.h"
#include "station/input/PerImageRecords.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/layout/keying/FrameKeying.h"

#include <cstring>
#include <memory>

namespace ckpreview {

using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

// Pictures of the list: each read as a 300 by 200 picture, green on the left half and red on the right, or
// nothing once told so; it counts the reads.
class PreviewPictures : public TAllFilesHandler {
public:
    GWorldPtr GetFullSizeImage() override {
        ++reads;
        if (unreadable)
            return nullptr;
        const Rect bounds{0, 0, 200, 300};
        GWorldPtr picture = myNewGWorld(&bounds);
        LockedGWorldInfo pixels(picture);
        for (int v = 0; v < 200; ++v)
            for (int h = 0; h < 300; ++h)
                GWorldInfoRow(pixels.info, v)[h] = h < 150 ? ARGBPixel(255, 0, 200, 0) : ARGBPixel(255, 200, 0, 0);
        return picture;
    }
    int reads = 0;
    bool unreadable = false;
};

class CKPreview : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        setCurrentInputHandler(&pictures);
        // The resize's progress calls, as the progress indicator answers them when it is hidden.
        tResizeProgressHooks progress;
        progress.stopIdling = [] {};
        progress.startIdling = [] {};
        progress.idleProgress = [] {};
        progress.statusActionString = [] { return CStr255_AC(); };
        SetResizeProgressHooks(progress);
        const fs::path where = folder("sitting");
        for (const char* name : {"a.jpg", "b.jpg"})
            EXPECT_TRUE(pictures.AddFileToList(new TFile(picture(where, name))));
    }
    void TearDown() override {
        pictures.ClearFileList();
        SetResizeProgressHooks(tResizeProgressHooks{});
        setCurrentInputHandler(&handler);
        InputHandlerTree::TearDown();
    }
    PreviewPictures pictures;
};

TEST_F(CKPreview, APictureOfTheListFillsTheFrameAndAnIndexOutsideTheListLeavesItEmpty) {
    // A 1 by 1 inch frame at 100 dpi: the 200 by 200 centre of the picture, half green and half red.
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    frame.fBorder = 1;
    frame.fBorderSize = 1;
    const Rect bounds{0, 0, 200, 200};
    struct Row {
        SInt16 index;
        SInt16 result;
        int reads;
    } rows[] = {{1, 1, 1}, {2, 1, 1}, {0, -98, 0}, {3, -98, 0}, {-2, -98, 0}, {-1, -97, 0}, {32767, -98, 0}};
    for (const Row& row : rows) {
        GWorldPtr page = myNewGWorld(&bounds);
        pictures.reads = 0;
        EXPECT_EQ(Draw4CKPreview(frame, page, row.index, 100), row.result) << row.index;
        EXPECT_EQ(pictures.reads, row.reads) << row.index;
        {
            LockedGWorldInfo pixels(page);
            const UInt32 left = GWorldInfoRow(pixels.info, 100)[60], right = GWorldInfoRow(pixels.info, 100)[140];
            const UInt32 outside = GWorldInfoRow(pixels.info, 10)[10];
            EXPECT_EQ(outside, GWorldInfoRow(pixels.info, 190)[190]) << row.index; // untouched around the frame
            if (row.result == 1) {
                EXPECT_EQ(PixelGreen(left), 200) << row.index;
                EXPECT_EQ(PixelRed(right), 200) << row.index;
                EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 50)[100]), 0) << "the border at 72";
                EXPECT_EQ(pictures.GetCurrentFile(), row.index);
            } else {
                EXPECT_EQ(left, outside) << row.index; // the frame stays empty
                EXPECT_EQ(right, outside) << row.index;
            }
        }
        myDisposeGWorld(page, false);
    }
    // A picture that cannot be read: −98 and the frame empty.
    pictures.unreadable = true;
    GWorldPtr page = myNewGWorld(&bounds);
    EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), -98);
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelGreen(GWorldInfoRow(pixels.info, 100)[60]), 255);
    }
    myDisposeGWorld(page, false);
}

TEST_F(CKPreview, ThePrintViewRendersTheCurrentPictureAndReadsItOnceForTheSameTurn) {
    DisposeCurrentImageGWorldPtr();
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr page = myNewGWorld(&bounds);
    // No current picture: nothing drawn, nothing read.
    pictures.SetCurrentFile(0);
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 0);
    EXPECT_EQ(pictures.reads, 0);
    pictures.SetCurrentFile(3);
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 0);
    EXPECT_EQ(pictures.reads, 0);
    struct Row {
        SInt16 index;
        Float32 rotation;
        int reads; // in all, afterwards
    } rows[] = {{1, 0, 1}, {1, 0, 1}, {1, 90, 2}, {2, 90, 3}, {2, 90, 3}};
    for (const Row& row : rows) {
        pictures.SetCurrentFile(row.index);
        frame.fRotation = row.rotation;
        EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 1);
        EXPECT_EQ(pictures.reads, row.reads) << row.index << " at " << row.rotation;
    }
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelGreen(GWorldInfoRow(pixels.info, 100)[60]), 200);
        EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 100)[140]), 200);
    }
    myDisposeGWorld(page, false);
    DisposeCurrentImageGWorldPtr();
}

TEST_F(CKPreview, BindingAPictureTakesItsTurnAndClearsTheCutOutFolder) {
    struct Row {
        SInt16 current;          // the handler's current picture
        Float32 pictureRotation; // of that picture
        SInt16 defaultCode;      // the input settings' default rotation
        Float32 frameRotation, rotation;
    } rows[] = {{0, 0, 1, 0, 270},  {0, 0, 2, 180, 90},   {0, 0, 3, 90, 0},    {1, 90, 1, 0, 90},
                {1, 90, 3, 270, 0}, {2, 180, 3, 270, 90}, {1, 0, 3, 45.7f, 45}};
    for (const Row& row : rows) {
        InputHandlerSettings().rotationCode = row.defaultCode;
        pictures.SetCurrentFile(row.current);
        if (row.current >= 1)
            pictures.ImageAt(row.current)->SetRotation(row.pictureRotation);
        TImageObject frame;
        frame.fRotation = row.frameRotation;
        frame.fZoom = 5;
        frame.fOffset = Point{3, 4};
        frame.fColorAdjust = myImageColorAdjustInfo{1, 2, 3, 4, 5, 6};
        std::memcpy(frame.fOverlayFolder,
                    "\x0D"
                    "CUT-OUT FILES",
                    14);
        FSSpec file{-1, 42, {0}};
        std::memcpy(file.name,
                    "\x05"
                    "a.jpg",
                    6);
        SetImageFSSpec(frame, file, &pictures);
        EXPECT_EQ(frame.fRotation, row.rotation) << row.current << " " << row.defaultCode << " " << row.frameRotation;
        EXPECT_EQ(SInt32(frame.fImageFile.parID), 42);
        EXPECT_EQ(frame.fZoom, 0);
        EXPECT_EQ(frame.fOffset.h, 0);
        EXPECT_EQ(frame.fColorAdjust.gamma, 0);
        EXPECT_EQ(frame.fOverlayFolder[0], 0);
    }
    // Another folder stays.
    TImageObject frame;
    std::memcpy(frame.fOverlayFolder,
                "\x07"
                "Borders",
                8);
    SetImageFSSpec(frame, FSSpec{}, &pictures);
    EXPECT_EQ(frame.fOverlayFolder[0], 7);
}

// A picture with stored chroma-key settings is previewed by them: shifted by their offset (at the full-size
// picture's scale) and turned by their rotation before it is read.
TEST_F(CKPreview, APicturesStoredSettingsPlaceItInThePreview) {
    const SInt16 savedKeep = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    FSSpec first{};
    pictures.ImageAt(1)->GetFile()->GetFileSpec(first);
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    stored->head.shift = Point{0, 40};
    stored->head.rotation = 0;
    stored->defocus = 2;
    ASSERT_TRUE(saveCKPropertiesToFile(first, stored.get()));
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    frame.fScalingFactor = 1;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr page = myNewGWorld(&bounds);
    EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), 1);
    EXPECT_EQ(frame.fOffset.h, 40);
    EXPECT_TRUE(frame.fOwnKeying);
    EXPECT_EQ(frame.fDefocus, 2);
    // The crop moved 40 pixels to the right: the boundary between green and red moves left in the frame.
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 100)[120]), 200);
    }
    myDisposeGWorld(page, false);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = savedKeep;
}

} // namespace ckpreview
