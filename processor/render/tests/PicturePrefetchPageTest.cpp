// Pages whose pictures were decoded ahead on the worker pool against the same pages read the plain way: the same
// pixels, the same step results and the same files handed over for deletion, on one, two and four workers, with
// repeated, missing and damaged pictures; the printer-data files of one and four workers byte for byte; and a job
// reset half-way that releases every picture decoded ahead.
#include "foundation/MPJobs.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

using namespace rendertest;
using processor::TSpoolerPrintView;

namespace {

class PicturePrefetchPageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        MPJobs_Init();
        fSavedThreaded = gThreaded;
        // Opaque JPEG pictures, the kind that is decoded ahead, each its own colours.
        for (int i = 1; i <= 4; ++i) {
            GWorldPtr offscreen = patternPicture(SInt16(1200 - 100 * i), SInt16(800 + 50 * i), UInt8(50 * i));
            const FSSpec spec = specIn(tree() / "Spool/Images", pictureName(i));
            ASSERT_EQ(processor::writeGWorldToImageFile(offscreen, &spec, 3, 72, 90), noErr);
            myDisposeGWorld(offscreen, false);
        }
        // Picture 5 is cut after its first third: its description reads, its decoding fails.
        const std::filesystem::path whole = tree() / "Spool/Images" / pictureName(4),
                                    cut = tree() / "Spool/Images" / pictureName(5);
        const std::string bytes = filetest::readFile(whole);
        filetest::writeFile(cut, bytes.substr(0, bytes.size() / 3));
    }
    void TearDown() override {
        processor::ReleasePrefetchedPictures();
        processor::SetPicturePrefetchLimit(0);
        gThreaded = fSavedThreaded;
        RenderTest::TearDown();
    }

    static std::string pictureName(int i) { return "IMG_" + std::to_string(i) + ".JPG"; }

    // A job of the station's format whose frames show the pictures named (0 names a picture that is not there),
    // side by side in rows of two on a page of 6 × 4 inches.
    static Bytes job(const std::vector<int>& pictures, UInt16 printMode, UInt16 kind = 1) {
        tJobHeader header = settingsHeader(kind, 2, 2);
        header.previewMode = printMode;
        CBufferStream_AC s;
        WriteJobHeader(&s, header);
        WriteNoSubJob(&s);
        WriteJobObjectCount(&s, UInt32(pictures.size()));
        for (size_t i = 0; i < pictures.size(); ++i) {
            ::TImageObject* frame = frameAt(long(18 + (i % 2) * 207), long(18 + (i / 2 % 2) * 126), 189, 108);
            filetest::setName(frame->fImageFile, pictures[i] == 0 ? "GONE.JPG" : pictureName(pictures[i]));
            frame->WriteToNew(&s);
            delete frame;
        }
        WriteJobTrailer(&s, "", header.specialPrintToFile, {});
        return s.GetBuffer();
    }

    // A frame of a job written by framesJob.
    struct Frame {
        int picture;
        long left, top, width, height; // points
        SInt16 resizeMode = 1;         // 1 crop, else fit
        Float32 rotation = 0;
        SInt16 zoom = 0;
        Point shift{0, 0};
        bool colored = false;
    };
    static Bytes framesJob(const tJobHeader& header, const std::vector<Frame>& frames) {
        CBufferStream_AC s;
        WriteJobHeader(&s, header);
        WriteNoSubJob(&s);
        WriteJobObjectCount(&s, UInt32(frames.size()));
        for (const Frame& f : frames) {
            ::TImageObject* frame = frameAt(f.left, f.top, f.width, f.height);
            filetest::setName(frame->fImageFile, pictureName(f.picture));
            frame->fResizeMode = f.resizeMode;
            frame->fRotation = f.rotation;
            frame->fZoom = f.zoom;
            frame->fOffset = f.shift;
            if (f.colored)
                frame->fColorAdjust.red = 20;
            frame->WriteToNew(&s);
            delete frame;
        }
        WriteJobTrailer(&s, "", header.specialPrintToFile, {});
        return s.GetBuffer();
    }

    // What one rendering of a job gave.
    struct Rendering {
        std::vector<SInt16> steps;
        Bytes page;
        std::vector<std::string> deleted;
        int heldAtStart = 0; // pictures decoded ahead once the page began
    };
    // Reads the job and draws object by object until the page is complete or an object fails, as the job state
    // machine does; `workers` 1 is the plain path, more decode that many pictures ahead.
    Rendering render(const Bytes& bytes, int workers) {
        gThreaded = workers > 1;
        processor::SetPicturePrefetchLimit(workers);
        processor::DisposeCurrentImageGWorldPtr();
        fHost = RecordingHost{};
        Rendering r;
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(view.CreateOffscreens(), 0);
        r.heldAtStart = processor::PrefetchedPictureCount();
        for (int guard = 0; guard < 20; ++guard) {
            r.steps.push_back(view.DrawNextObject());
            if (r.steps.back() != processor::kObjectDrawn)
                break;
        }
        r.page = pixelsOf(view.Page());
        r.deleted = fHost.deleted;
        view.ResetJob();
        EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
        return r;
    }

    static Bytes pixelsOf(GWorldPtr page) {
        Bytes bytes;
        if (page == nullptr)
            return bytes;
        const Rect r = boundsOf(page);
        LockedGWorldInfo locked(page);
        for (int v = 0; v < r.bottom; ++v) {
            const auto* row = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, v));
            bytes.insert(bytes.end(), row, row + 4 * r.right);
        }
        return bytes;
    }

    bool fSavedThreaded = false;
};

} // namespace

TEST_F(PicturePrefetchPageTest, PagesAreTheSameWithAndWithoutDecodingAhead) {
    struct Case {
        const char* name;
        std::vector<int> pictures;
        UInt16 printMode;
        std::vector<SInt16> steps;
        int distinct;    // distinct pictures that are there
        int damaged = 0; // of them, pictures whose decode fails: no longer held once it has failed, which may be
                         // before the page begins
    } cases[] = {
        {"four pictures, crop first", {1, 2, 3, 4}, 1, {1, 1, 1, 99}, 4},
        {"four pictures, frame first", {4, 3, 2, 1}, 3, {1, 1, 1, 99}, 4},
        // 1 twice in a row comes from the current-picture cache; 1 after 2 is read again the plain way.
        {"repeated pictures", {1, 1, 2, 1}, 1, {1, 1, 1, 99}, 2},
        // The missing picture fails its frame, which ends the page as the job state machine ends it.
        {"a missing picture", {1, 0, 2, 3}, 1, {1, 102}, 3},
        {"a missing picture last", {3, 2, 1, 0}, 3, {1, 1, 1, 102}, 3},
        {"a damaged picture", {1, 5, 2}, 1, {1, 102}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = job(c.pictures, c.printMode);
        const Rendering plain = render(bytes, 1);
        EXPECT_EQ(plain.steps, c.steps);
        ASSERT_FALSE(plain.page.empty());
        for (int workers : {1, 2, 4}) {
            SCOPED_TRACE(workers);
            const Rendering ahead = render(bytes, workers);
            const int started = workers == 1 ? 0 : std::min(workers, c.distinct);
            EXPECT_LE(ahead.heldAtStart, started);
            EXPECT_GE(ahead.heldAtStart, workers == 1 ? 0 : started - c.damaged);
            EXPECT_EQ(ahead.steps, plain.steps);
            EXPECT_TRUE(ahead.page == plain.page) << "the page differs from the plain read's";
            EXPECT_EQ(ahead.deleted, plain.deleted);
        }
    }
}

// Frames whose resizes are done in their pictures' jobs and copied into the page in the frames' order, against the
// same page drawn on one worker: crop and fit, zoom, shift, each turn, a frame over another and one past the page's
// edge, a picture shown again under another turn (read again), and frames that keep the job thread's drawing (a
// colour-adjusted frame, a reduction by a method that is not the resampler's). The same steps, pixels and files.
TEST_F(PicturePrefetchPageTest, FramesResizedAheadGiveTheSamePageOnOneAndFourWorkers) {
    const std::vector<Frame> frames = {
        {1, 10, 10, 150, 100, 1, 0, 40},                    // cropped and zoomed
        {2, 180, 10, 120, 150, 2, 90},                      // fitted, a quarter turn
        {3, 320, 20, 140, 90, 1, 270, 0, Point{12, -20}},   // the other quarter turn, shifted
        {4, 120, 80, 160, 100, 1, 180},                     // a half turn over the first two frames
        {1, 380, 200, 120, 120, 2, 90},                     // the first picture turned: read again
        {2, -30, 200, 120, 90, 1, 0, 0, Point{0, 0}, true}, // past the left edge; colour-adjusted
    };
    const auto jobOf = [&frames](UInt16 reduction) {
        tJobHeader header = settingsHeader(1, reduction, 3);
        header.previewMode = 3;
        return framesJob(header, frames);
    };
    // With the resampler reducing, the four pictures' first frames are resized ahead (the picture read again and
    // the colour-adjusted frame are drawn on the job thread); with the plain copy reducing, none is.
    for (const auto& [reduction, resizedAhead] : {std::pair{UInt16(2), 4}, std::pair{UInt16(1), 0}}) {
        SCOPED_TRACE(reduction);
        const Bytes bytes = jobOf(reduction);
        const Rendering plain = render(bytes, 1);
        EXPECT_EQ(plain.steps, (std::vector<SInt16>{1, 1, 1, 1, 1, 99}));
        EXPECT_EQ(processor::FramesResizedAheadCount(), 0);
        const Rendering ahead = render(bytes, 4);
        EXPECT_EQ(processor::FramesResizedAheadCount(), resizedAhead);
        EXPECT_EQ(ahead.steps, plain.steps);
        EXPECT_TRUE(ahead.page == plain.page) << "the page differs from one worker's";
        EXPECT_EQ(ahead.deleted, plain.deleted);
    }
}

// The crop-first print modes' frames drawn in their pictures' jobs (turned by their rotation and for the print,
// cropped, zoomed, shifted, then cropped or fitted into the frame), the frames of one picture each in a job of its
// own, against the same page drawn on one worker: the same steps, pixels and files, for both turns for the print,
// none, each crop anchor and both resampler filters. The plain copy is never done ahead.
TEST_F(PicturePrefetchPageTest, CropFirstFramesDrawnAheadGiveTheSamePageOnOneAndFourWorkers) {
    const std::vector<Frame> frames = {
        {1, 10, 10, 150, 100},                            // cropped
        {1, 170, 10, 90, 140, 1, 0, 30},                  // the same picture in a portrait frame, zoomed in
        {1, 270, 10, 140, 90, 2, 0, 0, Point{10, -15}},   // the same picture fitted, shifted
        {2, 10, 160, 120, 110, 1, 90},                    // a quarter turn
        {2, 140, 160, 100, 130, 1, 90, -20},              // the same turned picture, zoomed out
        {3, 250, 160, 160, 110, 1, 180},                  // a half turn
        {4, 380, 20, 120, 200, 1, 270, 0, Point{-8, 6}},  // the other quarter turn, shifted
        {3, 420, 200, 60, 60, 1, 0, 0, Point{0, 0}, true} // colour-adjusted and turned otherwise: on the job thread
    };
    struct Case {
        const char* name;
        UInt16 enlargement, matchRotation, direction, where;
        int drawnAhead;
    } cases[] = {
        {"the resampler, turned for the print", 2, 1, 1, 1, 7},
        {"Lanczos, the other turn, kept at the top", 3, 1, 2, 2, 7},
        {"not turned for the print, kept at the bottom", 2, 0, 0, 3, 7},
        {"the plain copy", 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tJobHeader header = settingsHeader(1, 2, c.enlargement);
        header.previewMode = 1;
        header.matchRotation = c.matchRotation;
        header.rotationForPrint = c.direction;
        header.cropWhere = c.where;
        header.finalCropWhere = c.where;
        const Bytes bytes = framesJob(header, frames);
        const Rendering plain = render(bytes, 1);
        EXPECT_EQ(plain.steps, (std::vector<SInt16>{1, 1, 1, 1, 1, 1, 1, 99}));
        EXPECT_EQ(processor::FramesResizedAheadCount(), 0);
        const Rendering ahead = render(bytes, 4);
        EXPECT_EQ(processor::FramesResizedAheadCount(), c.drawnAhead);
        EXPECT_EQ(ahead.steps, plain.steps);
        EXPECT_TRUE(ahead.page == plain.page) << "the page differs from one worker's";
        EXPECT_EQ(ahead.deleted, plain.deleted);
    }
}

// The whole page on one worker and on four (pictures decoded ahead, each resize and the printer data's conversion
// in bands on the pool): the same file, byte for byte, for the interleaved and the planar data.
TEST_F(PicturePrefetchPageTest, PrinterDataFilesAreTheSameOnOneAndFourWorkers) {
    processor::SetPrinterDataDestination(printedDestination());
    const int savedResizeJobs = processor::ResizeJobCount();
    const auto printed = [this](const Bytes& bytes, int workers) {
        gThreaded = workers > 1;
        processor::SetPicturePrefetchLimit(workers);
        processor::SetResizeJobCount(workers);
        processor::DisposeCurrentImageGWorldPtr();
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(view.CreateOffscreens(), 0);
        SInt16 step = processor::kObjectDrawn;
        for (int guard = 0; guard < 20 && step == processor::kObjectDrawn; ++guard)
            step = view.DrawNextObject();
        EXPECT_EQ(step, processor::kPageComplete);
        EXPECT_EQ(view.FinishJob(), 0);
        view.ResetJob();
        std::string file;
        std::vector<std::filesystem::path> written;
        for (const auto& entry : std::filesystem::directory_iterator(tree() / "Printed")) {
            written.push_back(entry.path());
            if (entry.path().filename().string()[0] == '.')
                continue;
            EXPECT_TRUE(file.empty()) << "more than one printer-data file";
            file = filetest::readFile(entry.path());
        }
        for (const auto& path : written)
            std::filesystem::remove(path);
        return file;
    };
    for (UInt16 kind : {1, 32}) { // RGB interleaved; RGB planes
        SCOPED_TRACE(kind);
        const Bytes bytes = job({1, 2, 3, 4, 2}, 3, kind);
        const std::string one = printed(bytes, 1);
        ASSERT_GT(one.size(), size_t(kPrinterDataImageOffset));
        const std::string four = printed(bytes, 4);
        EXPECT_EQ(four.size(), one.size());
        EXPECT_TRUE(four == one) << "the printer-data file of four workers differs from one worker's";
    }
    processor::SetResizeJobCount(savedResizeJobs);
    processor::SetPrinterDataDestination({});
}

// Frames whose JPEG pictures are decoded at the smallest DCT scale that still has their pixels, against the same
// pages with every picture decoded whole: for frames needing 8/8, 4/8, 2/8 and 1/8 of a 2400 x 1600 picture, each
// crop anchor, zoom in and out, a shift, each turn, both kinds of placement and the turn for the print, and one
// picture in a small frame and then a large one (the page's decode is the large frame's). The pages lie within a
// stated tolerance of the whole decodes' in every frame (only the resampler's reduction starts from fewer pixels),
// and four workers give one worker's page exactly.
TEST_F(PicturePrefetchPageTest, FramesOfPicturesDecodedSmallerLieCloseToTheWholeDecodes) {
    for (const auto& [number, width, height] : {std::tuple{6, 2400, 1600}, std::tuple{7, 1000, 700}}) {
        GWorldPtr offscreen = patternPicture(SInt16(width), SInt16(height), UInt8(30 * number));
        const FSSpec spec = specIn(tree() / "Spool/Images", pictureName(number));
        ASSERT_EQ(processor::writeGWorldToImageFile(offscreen, &spec, 3, 72, 90), noErr);
        myDisposeGWorld(offscreen, false);
    }
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        SInt16 eighths; // the page's decode of the first frame's picture
        UInt16 printMode = 3, where = 1, matchRotation = 0;
    } cases[] = {
        // 280 x 187 pixels of a 2400 x 1600 picture: 300 x 200 at 1/8 still has them.
        {"a small frame, 1/8", {{6, 20, 20, 67, 45, 2}}, 1},
        {"a frame of a quarter, 2/8", {{6, 20, 20, 134, 90, 2}}, 2},
        {"a frame of half, 4/8", {{6, 20, 20, 276, 184, 2}}, 4},
        {"a frame nearly the picture's size, 8/8", {{7, 20, 20, 230, 161, 2}}, 8},
        {"cropped to a tall frame, centred", {{6, 40, 10, 90, 150}}, 4},
        {"cropped, kept at the top", {{6, 40, 10, 90, 150}}, 4, 3, 2},
        {"cropped, kept at the bottom", {{6, 40, 10, 90, 150}}, 4, 3, 3},
        {"zoomed in", {{6, 30, 30, 134, 90, 1, 0, 200}}, 3},
        {"zoomed out", {{6, 30, 30, 134, 90, 1, 0, -60}}, 2},
        {"shifted", {{6, 30, 30, 134, 90, 1, 0, 0, Point{150, -90}}}, 2},
        {"a quarter turn", {{6, 30, 30, 90, 134, 1, 90}}, 2},
        {"the other quarter turn, shifted", {{6, 30, 30, 90, 134, 1, 270, 0, Point{-40, 60}}}, 2},
        {"a half turn", {{6, 30, 30, 134, 90, 1, 180}}, 2},
        {"a small frame, then a large one", {{6, 10, 10, 67, 45}, {6, 100, 10, 276, 184}}, 4},
        {"crop first", {{6, 20, 20, 134, 90}}, 2, 1},
        {"crop first, zoomed and shifted", {{6, 20, 20, 134, 90, 1, 0, 120, Point{80, 40}}}, 3, 1},
        {"crop first, turned for the print", {{6, 20, 20, 90, 134}, {6, 200, 20, 90, 134, 1, 90}}, 2, 1, 1, 1},
    };
    const auto framePixels = [](const Rendering& r, const Frame& f) {
        std::vector<int> values;
        const int left = std::max(0, int(f.left * 300 / 72)), top = std::max(0, int(f.top * 300 / 72));
        const int right = std::min(1800, int((f.left + f.width) * 300 / 72));
        const int bottom = std::min(1200, int((f.top + f.height) * 300 / 72));
        for (int v = top; v < bottom; ++v)
            for (int h = left; h < right; ++h)
                for (int c = 1; c < 4; ++c)
                    values.push_back(r.page[(size_t(v) * 1800 + size_t(h)) * 4 + size_t(c)]);
        return values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tJobHeader header = settingsHeader(1, 2, 2);
        header.previewMode = c.printMode;
        header.cropWhere = c.where;
        header.finalCropWhere = c.where;
        header.matchRotation = c.matchRotation;
        header.rotationForPrint = 1;
        const Bytes bytes = framesJob(header, c.frames);
        {
            TSpoolerPrintView view(&fHost);
            gThreaded = false;
            ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
            ASSERT_EQ(view.CreateOffscreens(), 0);
            const int number = c.frames[0].picture;
            EXPECT_EQ(processor::PageDecodeEighths(specIn(tree() / "Spool/Images", pictureName(number)),
                                                   number == 6 ? 2400 : 1000, number == 6 ? 1600 : 700),
                      std::optional<SInt16>(c.eighths));
            view.ResetJob();
        }
        const Rendering scaled = render(bytes, 1);
        processor::SetSmallerJPEGDecodes(false);
        const Rendering whole = render(bytes, 1);
        processor::SetSmallerJPEGDecodes(true);
        EXPECT_EQ(scaled.steps, whole.steps);
        ASSERT_EQ(scaled.page.size(), whole.page.size());
        for (const Frame& f : c.frames) {
            const std::vector<int> a = framePixels(scaled, f), b = framePixels(whole, f);
            ASSERT_FALSE(a.empty());
            double sum = 0;
            int most = 0;
            for (size_t i = 0; i < a.size(); ++i) {
                sum += std::abs(a[i] - b[i]);
                most = std::max(most, std::abs(a[i] - b[i]));
            }
            const double mean = sum / double(a.size());
            EXPECT_LE(mean, c.eighths == 8 ? 0.0 : 1.5);
            EXPECT_LE(most, c.eighths == 8 ? 0 : 10);
            std::printf("%s: mean difference %.3f, largest %d\n", c.name, mean, most);
        }
        const Rendering ahead = render(bytes, 4);
        EXPECT_TRUE(ahead.page == scaled.page) << "four workers' page differs from one worker's";
    }
}

// A job reset after two of four frames releases the pictures decoded ahead and not drawn (the sanitizer build
// checks that none leaks and none is touched once freed); so does a view dropped without a reset.
TEST_F(PicturePrefetchPageTest, AJobResetHalfWayReleasesEverything) {
    gThreaded = true;
    processor::SetPicturePrefetchLimit(4);
    const Bytes bytes = job({1, 2, 3, 4}, 1);
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        {
            TSpoolerPrintView view(&fHost);
            ASSERT_EQ(view.ReadObjectsFromBytes(bytes.data(), bytes.size()), 0);
            ASSERT_EQ(view.CreateOffscreens(), 0);
            EXPECT_EQ(processor::PrefetchedPictureCount(), 4);
            EXPECT_EQ(view.DrawNextObject(), processor::kObjectDrawn);
            EXPECT_EQ(view.DrawNextObject(), processor::kObjectDrawn);
            EXPECT_EQ(processor::PrefetchedPictureCount(), 2);
            if (reset) {
                view.ResetJob();
                EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
            }
        }
        EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
    }
}
