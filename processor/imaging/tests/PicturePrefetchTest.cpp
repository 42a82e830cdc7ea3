// The pictures decoded ahead on the pool: the pixels getGWorldFromFileSpec answers, the bound on what is held
// ahead, repeated, missing, damaged and passed-over files, the routes that are not decoded ahead, and a release
// half-way.
#include "processor/imaging/PicturePrefetch.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/testing/TempFileTree.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/imaging/ResizeHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class PicturePrefetchTest : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-prefetch");
        MPJobs_Init();
        fSavedThreaded = gThreaded;
        gThreaded = true;
        processor::SetPicturePrefetchLimit(0);
    }
    void TearDown() override {
        processor::ReleasePrefetchedPictures();
        processor::SetPicturePrefetchLimit(0);
        processor::gApplyEmbedded = false;
        gThreaded = fSavedThreaded;
        removeTree();
    }

    // A JPEG (opaque) picture whose pixels tell it from the others.
    FSSpec picture(const std::string& name, int seed, SInt16 width = 96, SInt16 height = 64) {
        const Rect bounds{0, 0, height, width};
        GWorldPtr offscreen = myNewGWorld(&bounds);
        {
            const LockedGWorldInfo locked(offscreen);
            for (int v = 0; v < height; ++v) {
                auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v));
                for (int h = 0; h < width; ++h) {
                    UInt8* p = row + 4 * h;
                    p[0] = 0xFF;
                    p[1] = UInt8(seed * 40 + 2 * h);
                    p[2] = UInt8(3 * v);
                    p[3] = UInt8(seed * 70 + h + v);
                }
            }
        }
        const FSSpec spec = specIn(tree(), name);
        EXPECT_EQ(processor::writeGWorldToImageFile(offscreen, &spec, 3, 72, 90), noErr);
        myDisposeGWorld(offscreen, false);
        return spec;
    }

    static std::vector<UInt8> pixelsOf(GWorldPtr offscreen) {
        const Rect r = myGetPortRect(offscreen);
        std::vector<UInt8> bytes;
        const LockedGWorldInfo locked(offscreen);
        for (int v = 0; v < r.bottom - r.top; ++v) {
            const auto* row = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, v));
            bytes.insert(bytes.end(), row, row + 4 * (r.right - r.left));
        }
        return bytes;
    }

    // The taken picture holds what the plain read answers; false (with the failure recorded) otherwise.
    static void expectSameAsRead(GWorldPtr taken, const FSSpec& file) {
        ASSERT_NE(taken, nullptr);
        GWorldPtr read = processor::getGWorldFromFileSpec(file);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(pixelsOf(taken), pixelsOf(read));
        myDisposeGWorld(read, false);
        myDisposeGWorld(taken, false);
    }

    ImageFileTestReaders fReaders;
    bool fSavedThreaded = false;
};

} // namespace

// For every limit the first pictures up to the limit are decoded at once, and each one taken holds the pixels of
// the plain read; the next starts as one is taken, so no more than the limit is ever held.
TEST_F(PicturePrefetchTest, TakenPicturesAreThePlainReadsAndTheLimitHolds) {
    std::vector<FSSpec> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(picture("IMG_" + std::to_string(i) + ".JPG", i));
    for (int limit : {1, 2, 4}) {
        SCOPED_TRACE(limit);
        processor::SetPicturePrefetchLimit(limit);
        processor::StartPicturePrefetch(files);
        EXPECT_EQ(processor::PrefetchedPictureCount(), limit);
        for (size_t i = 0; i < files.size(); ++i) {
            expectSameAsRead(processor::TakePrefetchedPicture(files[i]), files[i]);
            EXPECT_LE(processor::PrefetchedPictureCount(), limit);
            EXPECT_EQ(processor::PrefetchedPictureCount(), std::min<int>(limit, int(files.size() - i - 1)));
        }
    }
}

// A repeated file is decoded once and taken once; a file that is not there, a damaged one and one never named are
// not taken (the caller reads them), and the files after them still are.
TEST_F(PicturePrefetchTest, RepeatedMissingAndDamagedFiles) {
    const FSSpec a = picture("A.JPG", 1), b = picture("B.JPG", 2);
    const FSSpec missing = specIn(tree(), "GONE.JPG");
    // A JPEG cut after its header: described, but its decode fails.
    const FSSpec damaged = picture("CUT.JPG", 3, 400, 300);
    const std::string whole = filetest::readFile(tree() / "CUT.JPG");
    filetest::writeFile(tree() / "CUT.JPG", whole.substr(0, whole.size() / 3));
    ASSERT_EQ(processor::getGWorldFromFileSpec(damaged), nullptr);

    processor::SetPicturePrefetchLimit(4);
    processor::StartPicturePrefetch({a, missing, a, damaged, b});
    // a and b, and the damaged file's decode until it has failed (which may already be the case).
    const int held = processor::PrefetchedPictureCount();
    EXPECT_TRUE(held == 2 || held == 3) << held;
    expectSameAsRead(processor::TakePrefetchedPicture(a), a);
    EXPECT_EQ(processor::TakePrefetchedPicture(a), nullptr);
    EXPECT_EQ(processor::TakePrefetchedPicture(missing), nullptr);
    EXPECT_EQ(processor::TakePrefetchedPicture(damaged), nullptr);
    EXPECT_EQ(processor::TakePrefetchedPicture(specIn(tree(), "OTHER.JPG")), nullptr);
    expectSameAsRead(processor::TakePrefetchedPicture(b), b);
    EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
}

// Taking a later picture releases the ones before it that were not taken.
TEST_F(PicturePrefetchTest, PassedOverPicturesAreReleased) {
    const FSSpec a = picture("A.JPG", 1), b = picture("B.JPG", 2), c = picture("C.JPG", 3);
    processor::SetPicturePrefetchLimit(2);
    processor::StartPicturePrefetch({a, b, c});
    expectSameAsRead(processor::TakePrefetchedPicture(b), b);
    EXPECT_EQ(processor::TakePrefetchedPicture(a), nullptr);
    expectSameAsRead(processor::TakePrefetchedPicture(c), c);
}

// Nothing is decoded ahead on one processor, for pictures read with their embedded profiles, or for pictures with
// alpha (they take the importer's routes, which are not made for workers).
TEST_F(PicturePrefetchTest, RoutesThatAreNotDecodedAhead) {
    const FSSpec a = picture("A.JPG", 1);
    const Rect bounds{0, 0, 8, 8};
    GWorldPtr alpha = myNewGWorld(&bounds);
    const FSSpec png = specIn(tree(), "ALPHA.PNG");
    ASSERT_EQ(processor::writeGWorldToImageFile(alpha, &png, 9, 72), noErr);
    myDisposeGWorld(alpha, false);
    struct Case {
        const char* name;
        bool threaded, embedded;
        FSSpec file;
        int held;
    } cases[] = {
        {"one processor", false, false, a, 0},
        {"embedded profiles", true, true, a, 0},
        {"plain", true, false, a, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gThreaded = c.threaded;
        processor::gApplyEmbedded = c.embedded;
        processor::StartPicturePrefetch({c.file});
        EXPECT_EQ(processor::PrefetchedPictureCount(), c.held);
        GWorldPtr taken = processor::TakePrefetchedPicture(c.file);
        EXPECT_EQ(taken != nullptr, c.held == 1);
        myDisposeGWorld(taken, false);
    }
    processor::gApplyEmbedded = false;
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(tree() / "ALPHA.PNG", &info), noErr);
    if (info.depth == 32) {
        processor::StartPicturePrefetch({png});
        EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
    }
}

// A frame's resize done in its picture's job: the picture turned as the frame's drawing turns it, and the part
// that, copied into a page, gives the page the bytes the resize into the page gives, for each turn, both filters,
// a reduction and an enlargement, and parts cut to the page. A plan that gives nothing leaves the picture to the
// plain taking; a picture turned half round in place is no longer given as stored.
TEST_F(PicturePrefetchTest, FramesResizedAheadAreTheResizesIntoThePage) {
    processor::InstallProcessorImagingHooks({[] {}, [] {}}); // the resize's progress and event poll
    const FSSpec file = picture("A.JPG", 1, 96, 64);
    const Rect pageBounds{0, 0, 150, 200};
    struct Case {
        const char* name;
        Float32 rotation;
        Rect from, to; // in the turned picture and on the page, not yet cut
        SInt16 filter;
    } cases[] = {
        {"reduced, as stored", 0, {0, 0, 64, 96}, {10, 20, 42, 68}, 2},
        {"enlarged part, quarter turn", 90, {10, 5, 70, 50}, {0, 0, 140, 110}, 3},
        {"other quarter turn, past the page", 270, {0, 0, 96, 64}, {100, 150, 240, 260}, 2},
        {"half turn, cut part", 180, {-8, -8, 40, 60}, {-20, 30, 90, 130}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool quarter = c.rotation == 90 || c.rotation == 270;
        processor::tFrameResize resize{c.rotation, c.from, c.to, c.filter};
        const Rect turnedBounds{0, 0, SInt16(quarter ? 96 : 64), SInt16(quarter ? 64 : 96)};
        ASSERT_TRUE(processor::HoldResizeParts(turnedBounds, pageBounds, resize.from, resize.to));
        processor::StartPicturePrefetch({{file,
                                          [resize](SInt32 width, SInt32 height) {
                                              EXPECT_EQ(width, 96);
                                              EXPECT_EQ(height, 64);
                                              return std::optional<processor::tFrameResize>(resize);
                                          },
                                          {}}});
        std::optional<processor::tPrefetchedFrame> made = processor::TakePrefetchedFrame(file);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(processor::TakeFrameMadeAhead(file, processor::tFrameResize{c.rotation, {}, {}, c.filter}), nullptr);
        GWorldPtr frame = processor::TakeFrameMadeAhead(file, resize);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(processor::FramesResizedAheadCount(), 1);

        // The plain way: the picture read, turned, resized into the page.
        GWorldPtr read = processor::getGWorldFromFileSpec(file);
        ASSERT_NE(read, nullptr);
        if (quarter)
            read = rotateGWorld90Degrees(c.rotation == 90 ? 2 : 1, read);
        else if (c.rotation != 0)
            rotateImage180Degrees(read);
        EXPECT_EQ(pixelsOf(made->picture), pixelsOf(read));
        GWorldPtr plain = myNewGWorld(&pageBounds), ahead = myNewGWorld(&pageBounds);
        ASSERT_TRUE(processor::betterResizeGworldToGworld(read, &c.from, plain, &c.to, c.filter, false));
        ASSERT_TRUE(processor::CopyResizedPart(frame, ahead, resize.to));
        EXPECT_TRUE(pixelsOf(ahead) == pixelsOf(plain)) << "the page differs from the resize into it";
        for (GWorldPtr offscreen : {read, plain, ahead, made->picture, frame})
            myDisposeGWorld(offscreen, false);
    }

    // Without a resize from the plan the picture is taken as ever; with a half turn it is no longer as stored.
    processor::StartPicturePrefetch(
        {{file, [](SInt32, SInt32) { return std::optional<processor::tFrameResize>(); }, {}}});
    EXPECT_FALSE(processor::TakePrefetchedFrame(file).has_value());
    expectSameAsRead(processor::TakePrefetchedPicture(file), file);
    const processor::tFrameResize half{180, {0, 0, 64, 96}, {0, 0, 32, 48}, 2};
    processor::StartPicturePrefetch({{file, [half](SInt32, SInt32) { return std::optional(half); }, {}}});
    EXPECT_EQ(processor::TakePrefetchedPicture(file), nullptr);
    EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
    processor::ResetProcessorImagingHooks();
}

// A release half-way (the job reset) waits for the decodes that run, skips those not begun and frees every picture
// not taken; a new page releases the last one's the same way. The sanitizer build checks that nothing leaks or is
// touched after it is freed.
// A rectangle's edges (top, left, bottom, right), for comparing and printing.
static std::string edges(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// The parts of a picture decoded smaller: worked out on the picture as stored, each edge taken to the decoded
// picture to the nearest pixel (the whole picture stays whole, cutting to the picture before or after gives one
// part), and the fewest eighths whose part still has the pixels of the part it is resized into.
TEST(DecodedParts, PartsAreTakenToTheDecodedPictureAndTheScaleKeepsTheFramesPixels) {
    const Rect stored{0, 0, 4000, 6000};
    EXPECT_EQ(edges(processor::DecodedBounds(stored, 2)), edges(Rect{0, 0, 1000, 1500}));
    EXPECT_EQ(edges(processor::DecodedBounds(Rect{0, 0, 301, 403}, 3)), edges(Rect{0, 0, 113, 152}));
    struct Case {
        const char* name;
        Rect from, to;
        SInt16 eighths;
        Rect decodedPart; // at that scale
    } cases[] = {
        {"the whole picture needing 8/8", stored, {0, 0, 3900, 5900}, 8, stored},
        {"the whole picture needing 4/8", stored, {0, 0, 2000, 3000}, 4, {0, 0, 2000, 3000}},
        {"a frame of 1100 x 733 needing 2/8", stored, {100, 66, 833, 1166}, 2, {0, 0, 1000, 1500}},
        {"a small frame needing 1/8", stored, {0, 0, 400, 600}, 1, {0, 0, 500, 750}},
        {"a crop of the middle, zoomed", {1001, 1503, 2999, 4497}, {0, 0, 700, 1100}, 3, {375, 564, 1125, 1686}},
        {"an enlarged part", {10, 10, 110, 160}, {0, 0, 200, 300}, 8, {10, 10, 110, 160}},
        {"an odd part rounded to the nearest edge", {7, 3, 1003, 1509}, {0, 0, 249, 376}, 2, {2, 1, 251, 377}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(processor::LeastDecodeEighths(stored, c.from, c.to), c.eighths);
        const Rect decoded = processor::DecodedBounds(stored, c.eighths);
        const Rect part = processor::DecodedPart(c.from, stored, decoded);
        EXPECT_EQ(edges(part), edges(c.decodedPart));
        if (c.eighths < 8) {
            EXPECT_GE(part.right - part.left, c.to.right - c.to.left);
            EXPECT_GE(part.bottom - part.top, c.to.bottom - c.to.top);
        }
    }
    // Shifted past the picture's edges: cut before or after the taking, the same part.
    const Rect decoded = processor::DecodedBounds(stored, 3);
    for (const Rect& shifted : {Rect{-301, -77, 3000, 5000}, Rect{2000, 3001, 4133, 6411}}) {
        Rect cutFirst = shifted;
        SectRect(&cutFirst, &stored, &cutFirst);
        Rect cutAfter = processor::DecodedPart(shifted, stored, decoded);
        SectRect(&cutAfter, &decoded, &cutAfter);
        EXPECT_EQ(edges(processor::DecodedPart(cutFirst, stored, decoded)), edges(cutAfter));
    }
    // Decoded at its own size, a part is itself.
    EXPECT_EQ(edges(processor::DecodedPart(Rect{-5, 3, 70, 80}, stored, stored)), edges(Rect{-5, 3, 70, 80}));
}

// A picture decoded ahead at the page's scale for it, the most its frames need: answered only to a reader that
// needs no more, with the scale it has; a reader of the whole picture reads it itself.
TEST_F(PicturePrefetchTest, APictureDecodedSmallerIsNeverGivenToAReaderNeedingMore) {
    const FSSpec file = picture("A.JPG", 1, 640, 480), other = picture("B.JPG", 2, 640, 480);
    const auto scale = [](SInt16 eighths) {
        return [eighths](SInt32 width, SInt32 height) {
            EXPECT_EQ(width, 640);
            EXPECT_EQ(height, 480);
            return eighths;
        };
    };
    const auto start = [&](std::vector<processor::DecodeScale> scales) {
        std::vector<processor::tPictureRequest> requests;
        for (const processor::DecodeScale& s : scales)
            requests.push_back(processor::tPictureRequest{file, {}, s});
        processor::StartPicturePrefetch(requests);
    };
    start({scale(2), scale(3)});
    EXPECT_EQ(processor::PageDecodeEighths(file, 640, 480), std::optional<SInt16>(3));
    EXPECT_EQ(processor::PageDecodeEighths(other, 640, 480), std::nullopt);
    SInt16 eighths = 0;
    GWorldPtr taken = processor::TakePrefetchedPicture(file, 3, &eighths);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(eighths, 3);
    EXPECT_EQ(edges(myGetPortRect(taken)), edges(Rect{0, 0, 180, 240}));
    SInt16 read = 0;
    GWorldPtr plain = processor::getGWorldFromFileSpecAtScale(file, 3, &read);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(pixelsOf(taken), pixelsOf(plain));
    myDisposeGWorld(taken, false);
    myDisposeGWorld(plain, false);

    start({scale(2)});
    EXPECT_EQ(processor::TakePrefetchedPicture(file), nullptr);
    EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
    start({scale(2)});
    EXPECT_EQ(processor::TakePrefetchedPicture(file, 4), nullptr);
    // A request without a scale needs the whole picture, and so does the page.
    start({scale(1), {}});
    EXPECT_EQ(processor::PageDecodeEighths(file, 640, 480), std::optional<SInt16>(8));
    expectSameAsRead(processor::TakePrefetchedPicture(file), file);
    // Without the pool nothing is decoded ahead, but the page keeps its scales.
    gThreaded = false;
    start({scale(5)});
    EXPECT_EQ(processor::PageDecodeEighths(file, 640, 480), std::optional<SInt16>(5));
    EXPECT_EQ(processor::TakePrefetchedPicture(file, 5), nullptr);
    processor::ReleasePrefetchedPictures();
    EXPECT_EQ(processor::PageDecodeEighths(file, 640, 480), std::nullopt);
}

TEST_F(PicturePrefetchTest, ReleaseHalfWayFreesEverything) {
    std::vector<FSSpec> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(picture("IMG_" + std::to_string(i) + ".JPG", i, 640, 480));
    processor::SetPicturePrefetchLimit(4);
    for (int round = 0; round < 3; ++round) {
        processor::StartPicturePrefetch(files);
        expectSameAsRead(processor::TakePrefetchedPicture(files[0]), files[0]);
        if (round == 1)
            continue; // the next start releases this page
        processor::ReleasePrefetchedPictures();
        EXPECT_EQ(processor::PrefetchedPictureCount(), 0);
        EXPECT_EQ(processor::TakePrefetchedPicture(files[1]), nullptr);
    }
}

// A large JPEG is described from the front of its file; markers that run past that front, or a profile in many
// segments, still give the whole file's description, as does a body cut short.
TEST_F(PicturePrefetchTest, LargePicturesAreDescribedAsTheWholeFileDescribesThem) {
    // A noisy picture, so that its JPEG is well over the front that is read.
    const SInt16 width = 1200, height = 900;
    const Rect bounds{0, 0, height, width};
    GWorldPtr noisy = myNewGWorld(&bounds);
    {
        const LockedGWorldInfo locked(noisy);
        UInt32 state = 12345;
        for (int v = 0; v < height; ++v) {
            auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v));
            for (int h = 0; h < 4 * width; ++h) {
                state = state * 1103515245u + 12345u;
                row[h] = h % 4 == 0 ? 0xFF : UInt8(state >> 16);
            }
        }
    }
    const FSSpec plainSpec = specIn(tree(), "PLAIN.JPG");
    ASSERT_EQ(processor::writeGWorldToImageFile(noisy, &plainSpec, 3, 300, 95), noErr);
    myDisposeGWorld(noisy, false);
    const std::string plain = filetest::readFile(tree() / "PLAIN.JPG");
    ASSERT_GT(plain.size(), size_t(512) << 10);
    // Marker segments put in behind the start of image.
    const auto segment = [](UInt8 marker, const std::string& body) {
        const size_t length = body.size() + 2;
        return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + body;
    };
    std::string skipped, profile, profileSegments;
    for (int i = 0; i < 6; ++i)
        skipped += segment(0xEF, std::string(60000, char('a' + i)));
    for (int i = 0; i < 300000; ++i)
        profile += char(i * 7 % 251);
    const int parts = 6;
    for (int i = 0; i < parts; ++i)
        profileSegments += segment(0xE2, std::string("ICC_PROFILE\0", 12) + char(i + 1) + char(parts) +
                                             profile.substr(size_t(i) * 50000, 50000));
    struct Case {
        const char* name;
        std::string bytes;
        size_t profileBytes;
    } cases[] = {
        {"plain", plain, 0},
        {"markers past the front", plain.substr(0, 2) + skipped + plain.substr(2), 0},
        {"a profile past the front", plain.substr(0, 2) + profileSegments + plain.substr(2), profile.size()},
        {"a body cut short", plain.substr(0, plain.size() * 2 / 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filetest::writeFile(tree() / "CASE.JPG", c.bytes);
        imaging::ImageFileInfo whole;
        ASSERT_EQ(imaging::ReadImageFileInfo(tree() / "CASE.JPG", &whole), noErr);
        const auto found = processor::FindOpaquePicture(specIn(tree(), "CASE.JPG"));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->info.format, imaging::ImageFileFormat::jpeg);
        EXPECT_EQ(found->info.width, width);
        EXPECT_EQ(found->info.height, height);
        EXPECT_EQ(found->info.depth, whole.depth);
        EXPECT_EQ(found->info.hRes, whole.hRes);
        EXPECT_EQ(found->info.vRes, whole.vRes);
        EXPECT_EQ(found->info.orientation, whole.orientation);
        EXPECT_EQ(found->info.orientationTagged, whole.orientationTagged);
        EXPECT_EQ(found->info.iccProfile.size(), c.profileBytes);
        EXPECT_TRUE(found->info.iccProfile == whole.iccProfile);
        EXPECT_TRUE(found->info.exifThumbnail == whole.exifThumbnail);
    }
}
