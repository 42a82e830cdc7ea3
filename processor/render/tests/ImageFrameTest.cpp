// The image frames' print drawing and the renderer's steps on jobs made with the station's writer functions: frame
// rectangles, borders, resize methods, the current-picture cache, turns, the frame-first placement and its sub-job
// drawing, the sub-job picture, the renderer's skipping of empty nodes and ignored overlays, and the page fitting.
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TOverlayObject.h"

#include <cmath>
#include <memory>

using namespace rendertest;
using processor::TSpoolerPrintView;

namespace {

class ImageFrameTest : public RenderTest {
protected:
    // A picture file in the images folder, as the station's writer leaves the copies.
    void picture(const std::string& name, SInt16 width, SInt16 height) {
        GWorldPtr offscreen = patternPicture(width, height);
        const FSSpec spec = specIn(tree() / "Spool/Images", name);
        ASSERT_EQ(processor::writeGWorldToImageFile(offscreen, &spec, 9, 72), noErr);
        myDisposeGWorld(offscreen, false);
    }

    // A frame naming a picture, placed in points.
    static ::TImageObject* frame(const std::string& name, long left, long top, long width, long height) {
        ::TImageObject* object = frameAt(left, top, width, height);
        filetest::setName(object->fImageFile, name);
        return object;
    }

    // A job of the station's format: the header, the sub-job when given, the page's objects, the trailer.
    Bytes job(const tJobHeader& header, const std::vector<::TLayoutObject*>& page,
              const std::vector<::TLayoutObject*>& subJob = {}, tSubJobHeader subHead = {}) {
        CBufferStream_AC s;
        WriteJobHeader(&s, header);
        auto objects = [&s](const std::vector<::TLayoutObject*>& list) {
            WriteJobObjectCount(&s, UInt32(list.size()));
            for (::TLayoutObject* object : list) {
                if (object == nullptr) { // an empty node
                    const Bytes record(496, 0);
                    WriteFramedRecord(&s, kNodeObjectType, 1101, record.data(), 496);
                    WriteJobObjectCount(&s, 0);
                    continue;
                }
                object->WriteToNew(&s);
                delete object;
            }
        };
        if (subJob.empty()) {
            WriteNoSubJob(&s);
        } else {
            WriteSubJobHead(&s, subHead);
            objects(subJob);
        }
        objects(page);
        WriteJobTrailer(&s, "", header.specialPrintToFile, {});
        return s.GetBuffer();
    }

    // Reads the job and draws every object; the step results in order.
    std::vector<SInt16> render(TSpoolerPrintView& view, const Bytes& bytes) {
        std::vector<SInt16> steps;
        EXPECT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(view.CreateOffscreens(), 0);
        for (int guard = 0; guard < 50; ++guard) {
            steps.push_back(view.DrawNextObject());
            if (steps.back() != processor::kObjectDrawn && steps.back() != 0)
                break;
        }
        return steps;
    }

    static int countColored(GWorldPtr page, int row, int from, int to) {
        int n = 0;
        for (int h = from; h < to; ++h)
            n += !(pixelAt(page, h, row) == RGB{255, 255, 255});
        return n;
    }
};

} // namespace

TEST_F(ImageFrameTest, FrameRectangleTruncatesEachEdge) {
    processor::TLayoutObject object;
    object.fLeft = 0.5f;
    object.fTop = 0.25f;
    object.fWidth = 4;
    object.fHeight = 6;
    const Rect r = object.GetFrameRect(300);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.right, 1350);
    EXPECT_EQ(r.top, 75);
    EXPECT_EQ(r.bottom, 1875);
}

// The pen is trunc(width × resolution / 72) square and lies inside the rectangle; a width of 0 draws nothing.
TEST_F(ImageFrameTest, BorderWidthFollowsTheResolution) {
    struct Case {
        SInt16 width, resolution, pixels;
    } cases[] = {{1, 72, 1}, {1, 300, 4}, {3, 300, 12}, {0, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        const Rect bounds{0, 0, 100, 100};
        GWorldPtr page = myNewGWorld(&bounds);
        processor::TImageObject object;
        object.fBorder = 1;
        object.fBorderWidth = c.width;
        object.fBorderColor = RGBColor{0xFFFF, 0, 0};
        object.DrawBorder(page, Rect{10, 10, 90, 90}, c.resolution);
        EXPECT_EQ(countColored(page, 50, 0, 50), c.pixels);
        if (c.pixels > 0) {
            EXPECT_EQ(pixelAt(page, 10, 50), (RGB{255, 0, 0}));
        }
        myDisposeGWorld(page, false);
    }
}

// Resize methods 0 and 5 draw nothing and the job goes on; 1 to 4 draw the picture.
TEST_F(ImageFrameTest, UnknownResizeMethodsDrawNothingAndTheJobGoesOn) {
    picture("IMG_0001.PNG", 300, 200);
    for (UInt16 method : {0, 5, 1, 2, 3, 4}) {
        SCOPED_TRACE(method);
        processor::DisposeCurrentImageGWorldPtr();
        TSpoolerPrintView view(&fHost);
        const auto steps =
            render(view, job(settingsHeader(1, method, method), {frame("IMG_0001.PNG", 36, 36, 144, 144)}));
        EXPECT_EQ(steps, std::vector<SInt16>{processor::kPageComplete});
        const bool drawn = countColored(view.Page(), 300, 0, 1800) > 0;
        EXPECT_EQ(drawn, method >= 1 && method <= 4);
    }
}

// A job's picture that is a link in the images folder, to a picture elsewhere or to nothing, is neither read nor
// printed: the frame fails, the page stays white, and nothing outside the folder is marked to be deleted.
TEST_F(ImageFrameTest, APictureThatIsALinkIsNotPrinted) {
    picture("IMG_0001.PNG", 300, 200);
    std::filesystem::rename(tree() / "Spool/Images/IMG_0001.PNG", tree() / "Pictures/IMG_0001.PNG");
    std::filesystem::create_symlink(tree() / "Pictures/IMG_0001.PNG", tree() / "Spool/Images/IMG_0001.PNG");
    std::filesystem::create_symlink(tree() / "Pictures/missing.PNG", tree() / "Spool/Images/IMG_0002.PNG");
    for (const char* name : {"IMG_0001.PNG", "IMG_0002.PNG"}) {
        SCOPED_TRACE(name);
        processor::DisposeCurrentImageGWorldPtr();
        TSpoolerPrintView view(&fHost);
        const auto steps = render(view, job(settingsHeader(1, 1, 1), {frame(name, 36, 36, 144, 144)}));
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_NE(steps.back(), processor::kPageComplete);
        EXPECT_EQ(countColored(view.Page(), 300, 0, 1800), 0);
        EXPECT_TRUE(fHost.deleted.empty());
    }
    EXPECT_TRUE(std::filesystem::exists(tree() / "Pictures/IMG_0001.PNG"));
}

// One picture in two frames is read once; the same picture turned by 90 degrees is read again.
TEST_F(ImageFrameTest, CurrentPictureCacheReadsEachPictureOnce) {
    picture("IMG_0001.PNG", 300, 200);
    ::TImageObject* turned = frame("IMG_0001.PNG", 300, 36, 72, 108);
    turned->fRotation = 90;
    TSpoolerPrintView view(&fHost);
    const auto steps = render(view, job(settingsHeader(1, 1, 1), {frame("IMG_0001.PNG", 36, 36, 72, 72),
                                                                  frame("IMG_0001.PNG", 144, 36, 72, 72), turned}));
    EXPECT_EQ(steps, (std::vector<SInt16>{1, 1, 99}));
    EXPECT_EQ(fHost.deleted, (std::vector<std::string>{"IMG_0001.PNG", "IMG_0001.PNG"}));
    EXPECT_EQ(view.FilesToDelete().size(), 2u);
    savePage(view.Page(), "cache-and-quarter-turn");

    // The key: a rotation that does not compare equal (NaN) never matches.
    const Rect bounds{0, 0, 4, 4};
    FSSpec file{};
    filetest::setName(file, "IMG_0001.PNG");
    processor::SetCurrentImageGWorldPtr(myNewGWorld(&bounds), file, NAN, {}, 0);
    EXPECT_EQ(processor::GetCurrentImageGWorldPtr(file, NAN, {}, 0), nullptr);
    EXPECT_EQ(processor::gCurrentGWorld, nullptr); // a miss frees what the cache held
}

// A picture the cache holds decoded at fewer eighths of each side is never given to a frame that needs more: the
// frame's read frees it and decodes anew. One that needs as many or fewer takes it, with the bounds the picture
// has at its own size.
TEST_F(ImageFrameTest, APictureCachedSmallerIsNeverGivenToAFrameNeedingMore) {
    FSSpec file{};
    filetest::setName(file, "IMG_0001.JPG");
    const Rect decoded{0, 0, 100, 150}, stored{0, 0, 400, 600};
    for (SInt16 least : {1, 2, 3, 8}) {
        SCOPED_TRACE(least);
        GWorldPtr picture = myNewGWorld(&decoded);
        processor::SetCurrentImageGWorldPtr(picture, file, 0, {}, 0, 2, stored);
        EXPECT_EQ(processor::GetCurrentImageGWorldPtr(file, 0, {}, 0, least), least <= 2 ? picture : nullptr);
        EXPECT_EQ(processor::gCurrentGWorld, least <= 2 ? picture : nullptr);
        const Rect held = processor::CurrentImageStoredBounds();
        EXPECT_EQ(held.right, least <= 2 ? 600 : 0);
        EXPECT_EQ(held.bottom, least <= 2 ? 400 : 0);
        processor::DisposeCurrentImageGWorldPtr();
    }
    // At its own size, its own bounds.
    processor::SetCurrentImageGWorldPtr(myNewGWorld(&decoded), file, 0, {}, 0);
    EXPECT_NE(processor::GetCurrentImageGWorldPtr(file, 0, {}, 0), nullptr);
    EXPECT_EQ(processor::CurrentImageStoredBounds().right, 150);
    processor::DisposeCurrentImageGWorldPtr();
}

// Any rotation but 0, 90 and 270 is a half turn: 45 degrees shows the picture upside down.
TEST_F(ImageFrameTest, OtherRotationsAreHalfTurns) {
    picture("IMG_0001.PNG", 300, 200);
    for (Float32 rotation : {0.0f, 45.0f, 180.0f}) {
        SCOPED_TRACE(rotation);
        processor::DisposeCurrentImageGWorldPtr();
        ::TImageObject* f = frame("IMG_0001.PNG", 36, 36, 72 * 3, 72 * 2); // the picture's own shape
        f->fRotation = rotation;
        TSpoolerPrintView view(&fHost);
        render(view, job(settingsHeader(1, 1, 1), {f}));
        const RGB topLeft = pixelAt(view.Page(), 150 + 5, 150 + 5);
        // The pattern's top left is dark red and green; the bottom right light in both.
        EXPECT_EQ(topLeft.r > 150 && topLeft.g > 150, rotation != 0.0f) << int(topLeft.r) << " " << int(topLeft.g);
    }
}

// The frame-first placement (print modes other than 0, 1, 2 and 4): a part at least as large as the frame in both
// directions uses the reduction method, a smaller one the enlargement method (here 0, which draws nothing).
TEST_F(ImageFrameTest, FrameFirstPlacementChoosesReductionOrEnlargement) {
    picture("IMG_0001.PNG", 300, 200);
    struct Case {
        long width, height;
        bool drawn;
    } cases[] = {{36, 24, true}, {144, 96, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        processor::DisposeCurrentImageGWorldPtr();
        tJobHeader header = settingsHeader(1, 1, 0);
        header.previewMode = 3;
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(render(view, job(header, {frame("IMG_0001.PNG", 36, 36, c.width, c.height)})),
                  std::vector<SInt16>{99});
        EXPECT_EQ(countColored(view.Page(), 150 + 10, 0, 1800) > 0, c.drawn);
    }
}

// A graphic with a name but no category draws no graphic: the border then follows the picture's drawn rectangle
// (a fitted picture inside a wider frame), not the frame.
TEST_F(ImageFrameTest, BorderFollowsThePictureWithoutAGraphic) {
    picture("IMG_0001.PNG", 200, 200);
    ::TImageObject* f = frame("IMG_0001.PNG", 0, 0, 144, 72); // 600 × 300 at 300 dpi; the square fits 300 × 300
    f->fResizeMode = 2;
    f->fBorder = 1;
    f->fBorderSize = 3;
    f->fBorderColor = RGBColor{0, 0, 0xFFFF};
    filetest::setPascal(f->fGraphicName, "Gold", 31);
    TSpoolerPrintView view(&fHost);
    render(view, job(settingsHeader(1, 1, 1), {f}));
    EXPECT_EQ(pixelAt(view.Page(), 150, 150), (RGB{0, 0, 255}));   // the fitted picture's left edge
    EXPECT_EQ(pixelAt(view.Page(), 2, 150), (RGB{255, 255, 255})); // the frame's left edge stays white
}

// Empty nodes are skipped; a page of only empty nodes is complete after one step. File overlays are skipped when
// the job ignores overlays, and the last one skipped completes the page.
TEST_F(ImageFrameTest, EmptyNodesAndIgnoredOverlaysAreSkipped) {
    {
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(render(view, job(settingsHeader(1, 1, 1), {nullptr, nullptr, nullptr})), std::vector<SInt16>{99});
        EXPECT_EQ(countColored(view.Page(), 600, 0, 1800), 0);
    }
    picture("IMG_0001.PNG", 300, 200);
    ::TAttributeObject* attribute = ::TAttributeObject::New(CLongRect_AC(0, 0, LayoutFixed(1), LayoutFixed(1)));
    attribute->fIgnoFlag = 1;
    ::TFileOverlayObject* overlay = ::TFileOverlayObject::New(CLongRect_AC(0, 0, LayoutFixed(432), LayoutFixed(288)));
    TSpoolerPrintView view(&fHost);
    EXPECT_EQ(render(view, job(settingsHeader(1, 1, 1), {attribute, frame("IMG_0001.PNG", 36, 36, 72, 72), overlay})),
              (std::vector<SInt16>{1, 1, 99}));
}

// The sub-job: drawn first into its own page, then placed into the main page's frame by the frame-first placement;
// a pause during the sub-job answers 103 after the object; a picture that cannot be read answers 102.
TEST_F(ImageFrameTest, SubJobIsDrawnAndPlacedIntoThePage) {
    picture("IMG_0001.PNG", 300, 200);
    tJobHeader header = settingsHeader(1, 1, 1);
    header.previewMode = 5;
    const tSubJobHeader head{2.0f, 3.0f, 1, 2, 2};
    {
        TSpoolerPrintView view(&fHost);
        const Bytes bytes =
            job(header, {frame("page.png", 36, 36, 144, 216)}, {frame("IMG_0001.PNG", 0, 0, 144, 216)}, head);
        ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
        ASSERT_EQ(view.CreateOffscreens(), 0);
        ASSERT_EQ(view.DrawSubJob(), 0);
        ASSERT_NE(view.GetSubJobOffscreen(), nullptr);
        EXPECT_EQ(boundsOf(view.GetSubJobOffscreen()).right, 600);
        EXPECT_EQ(boundsOf(view.GetSubJobOffscreen()).bottom, 900);
        EXPECT_EQ(view.DrawNextObject(), 99);
        // The page's frame shows the sub-job page (its picture name "page.png" is never read).
        EXPECT_GT(countColored(view.Page(), 150 + 450, 0, 1800), 0);
        EXPECT_EQ(fHost.deleted, std::vector<std::string>{"IMG_0001.PNG"});
        EXPECT_EQ(view.CurrentImageName(), "IMG_0001.PNG"); // mode 5 with a pending sub-job keeps the name
        savePage(view.Page(), "sub-job-placed");
    }
    {
        fHost.active = false;
        TSpoolerPrintView view(&fHost);
        const Bytes bytes = job(header, {frame("page.png", 36, 36, 144, 216)},
                                {frame("IMG_0001.PNG", 0, 0, 144, 216), frame("IMG_0001.PNG", 0, 0, 72, 72)}, head);
        ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(view.DrawSubJob(), processor::kProcessingSwitchedOff);
        EXPECT_EQ(view.GetSubJobOffscreen(), nullptr);
        fHost.active = true;
    }
    TSpoolerPrintView view(&fHost);
    const Bytes bytes =
        job(header, {frame("page.png", 36, 36, 144, 216)}, {frame("missing.png", 0, 0, 144, 216)}, head);
    ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(view.DrawSubJob(), processor::kSubJobObjectFailed);
    EXPECT_EQ(view.GetSubJobOffscreen(), nullptr);
}

// The special job: the sub-job's first picture fitted into 640 × 640 (3000 × 2000 gives 640 × 426), which then
// becomes the page.
TEST_F(ImageFrameTest, SpecialJobFitsTheFirstPictureInto640) {
    picture("IMG_0001.PNG", 3000, 2000);
    const Bytes bytes = job(settingsHeader(1, 1, 1), {frame("IMG_0002.PNG", 0, 0, 72, 72)},
                            {nullptr, frame("IMG_0001.PNG", 0, 0, 144, 216)}, tSubJobHeader{2.0f, 3.0f, 1, 2, 2});
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(view.DrawSpecialJob(), 0);
    ASSERT_NE(view.GetSubJobOffscreen(), nullptr);
    EXPECT_EQ(boundsOf(view.GetSubJobOffscreen()).right, 640);
    EXPECT_EQ(boundsOf(view.GetSubJobOffscreen()).bottom, 426);
    view.ProcessSubAsOutput();
    ASSERT_NE(view.Page(), nullptr);
    EXPECT_EQ(boundsOf(view.Page()).right, 640);
}

// Fitting a page: larger than the rectangle in one direction, scaled to fit with its proportions; smaller in both,
// centred unscaled. The source is released on success.
TEST_F(ImageFrameTest, PageFittingScalesOrCentres) {
    struct Case {
        SInt16 width, height;
        Rect target;
        RGB corner;        // the result's top-left pixel
        SInt16 coloredTop; // first coloured row at the middle column
    } cases[] = {{1000, 500, Rect{0, 0, 500, 500}, RGB{255, 255, 255}, 125},
                 {100, 50, Rect{0, 0, 500, 500}, RGB{255, 255, 255}, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GWorldPtr page = patternPicture(c.width, c.height);
        GWorldPtr fitted = processor::CropGWorldToNewSize(page, c.target, 2);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(boundsOf(fitted).right, 500);
        EXPECT_EQ(pixelAt(fitted, 0, 0), c.corner);
        EXPECT_EQ(pixelAt(fitted, 250, c.coloredTop - 1), (RGB{255, 255, 255}));
        EXPECT_FALSE(pixelAt(fitted, 250, c.coloredTop) == (RGB{255, 255, 255}));
        myDisposeGWorld(fitted, false);
    }
    GWorldPtr page = patternPicture(1000, 500);
    GWorldPtr resized = processor::ResizeToNewSize(page, Rect{0, 0, 500, 500});
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(boundsOf(resized).right, 500);
    EXPECT_EQ(boundsOf(resized).bottom, 250);
    processor::clearOutGWorld2(resized, Rect{0, 0, 10, 10});
    EXPECT_EQ(pixelAt(resized, 5, 5), (RGB{255, 255, 255}));
    myDisposeGWorld(resized, false);
}

// A frame with a graphic: the graphic of the category's folder is drawn over the frame through its own mask, and the
// border then frames the whole frame.
TEST_F(ImageFrameTest, GraphicIsDrawnOverTheFrame) {
    picture("IMG_0001.PNG", 300, 200);
    std::filesystem::create_directories(tree() / "Graphics/Frames");
    const Rect bounds{0, 0, 100, 100};
    GWorldPtr graphic = myNewGWorld(&bounds);
    {
        LockedGWorldInfo locked(graphic);
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 100; ++h) {
                auto* p = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v) + h);
                const bool opaque = h < 50;
                p[0] = opaque ? 0xFF : 0; // alpha
                p[1] = opaque ? 0xFF : 0;
                p[2] = 0;
                p[3] = 0;
            }
    }
    const FSSpec spec = specIn(tree() / "Graphics/Frames", "Gold.png");
    ASSERT_EQ(processor::writeGWorldToImageFile(graphic, &spec, 9, 72), noErr);
    myDisposeGWorld(graphic, false);
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Graphics", &v, &id);
    processor::SetProcessorGraphicsFolder(FSSpec{v, id, {0}});
    ::TImageObject* f = frame("IMG_0001.PNG", 0, 0, 72, 72); // 300 × 300 pixels
    filetest::setPascal(f->fGraphicName, "Gold.png", 31);
    filetest::setPascal(f->fOverlayFolder, "Frames", 31);
    TSpoolerPrintView view(&fHost);
    render(view, job(settingsHeader(1, 1, 1), {f}));
    processor::SetProcessorGraphicsFolder(FSSpec{});
    savePage(view.Page(), "graphic-over-frame");
    // The mask is made from the graphic's alpha as the station makes it: where the alpha byte is 0 the graphic is
    // copied, where it is 255 the picture shows through.
    EXPECT_EQ(pixelAt(view.Page(), 250, 150), (RGB{0, 0, 0}));
    EXPECT_FALSE(pixelAt(view.Page(), 50, 150) == (RGB{255, 0, 0}));
    EXPECT_FALSE(pixelAt(view.Page(), 50, 150) == (RGB{0, 0, 0}));
}
