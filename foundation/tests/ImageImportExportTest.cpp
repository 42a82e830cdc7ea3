// Picture files in and out: the two import routes and what they give (alpha of pictures without alpha, the
// thumbnail factor, the full size reported), the preview and thumbnail pictures, and the exporter's kinds, with
// the files checked by ImageMagick where it is installed; the export dialog with scripted answers, and the
// embedded profile matched by the colour matching when no reader takes it.
#include "foundation/ImageImportExport.h"

#include "cmake/TestPaths.h"
#include "foundation/ColorProfiles.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/imaging/tests/ImageFileSamples.h"
#include "platform/quickdraw/PictUtils.h"
#include "platform/testing/TempFileTree.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using imagesamples::World;

// What ImageMagick's identify says of the file ("PNG 40 30"), or nothing where it is not installed.
std::optional<std::string> Identify(const fs::path& file) {
    // The shell looks for the tool first, so a missing tool gives no value and callers can skip
    // the check.
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        return std::nullopt;
    // "[0]" asks for the first image only, as a file with several would otherwise print one entry
    // for each. Error output is joined in, so a complaint from the tool appears in the failed
    // comparison. The quotes keep names with spaces in one piece.
    const std::string command = "identify -format '%m %w %h' '" + file.string() + "[0]' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char line[256] = {};
    const bool read = pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr;
    if (pipe != nullptr)
        pclose(pipe);
    // An installed tool that prints nothing gives a text that matches no expected answer, so it
    // fails the test instead of skipping it.
    return read ? std::string(line) : std::string("<nothing>");
}

// Shared ground for the import and export tests: a temporary tree, and image file readers that
// answer from the members below. The readers look at those members on each call, so a test changes
// the quality, the switch or the thumbnail size simply by assigning to them, even between two
// imports.
class ImageImportExportTest : public FoundationTest, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-images");
        ImageFileReaders readers;
        readers.jpegQuality = [this] { return quality; };
        readers.applyEmbeddedProfile = [this] { return applySwitch; };
        readers.thumbnailSize = [this] { return thumbnail; };
        // The profile is recorded and reported as taken care of here; no pixel is changed, so
        // these tests see the decoded picture.
        readers.applyProfile = [this](GWorldPtr, const std::vector<UInt8>& profile) { applied.push_back(profile); };
        InstallImageFileReaders(readers);
    }
    // The readers hold a pointer to this fixture and have to be removed before it is destroyed.
    void TearDown() override {
        ResetImageFileReaders();
        removeTree();
    }

    // A picture file of the size in the tree, written by the layer's writer (JPEG: 300 dpi).
    FSSpec picture(const std::string& name, int width, int height, imaging::ImageFileFormat format,
                   const std::vector<UInt8>& extra = {}) {
        World source(width, height);
        imagesamples::FillGradient(source, false);
        imaging::ImageWriteOptions options;
        options.dpi = 300;
        std::vector<UInt8> data = imaging::EncodeImage(source, format, options);
        // The extra segments are spliced into the finished data and are meaningful only for a JPEG
        // picture.
        if (!extra.empty())
            data = imagesamples::WithJPEGSegments(data, extra);
        filetest::writeFile(tree() / name, std::string(data.begin(), data.end()));
        return specIn(tree(), name);
    }

    // The file has the Finder type and creator of a written picture, reads back at its size, and opens at that size
    // in ImageMagick where it is installed.
    void expectWritten(const fs::path& folder, const std::string& name, OSType type, const char* magick, int width,
                       int height) {
        const FSSpec file = specIn(folder, name);
        // A failed ASSERT in this helper ends the helper only; the calling test goes on, for
        // instance with its next kind.
        FInfo finder{};
        ASSERT_EQ(FSpGetFInfo(&file, &finder), noErr);
        EXPECT_EQ(finder.fdType, type);
        EXPECT_EQ(finder.fdCreator, FOUR_CHAR_CODE("8BIM"));
        CPoint_AC size;
        // Factor 1 reads the picture unreduced, so the size reported must be the size written.
        GWorldPtr back = getGWorldFromFileSpec(file, 1, size);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(size.h, width);
        EXPECT_EQ(size.v, height);
        myDisposeGWorld(back, false);
        if (const auto identified = Identify(folder / name)) {
            EXPECT_EQ(*identified, std::string(magick) + " " + std::to_string(width) + " " + std::to_string(height));
        }
    }

    // Callers read right and bottom as width and height, which holds as long as the bounds start
    // at 0,0.
    static Rect bounds(GWorldPtr w) {
        Rect r;
        GetPixBounds(GetGWorldPixMap(w), &r);
        return r;
    }
    // Stops at the first pixel with another alpha byte.
    static bool everyAlpha(GWorldPtr w, UInt8 value) {
        LockedGWorldInfo locked(w);
        for (int y = 0; y < locked.info.height; ++y)
            for (int x = 0; x < locked.info.width; ++x)
                if (PixelAlpha(GWorldInfoRow(locked.info, y)[x]) != value)
                    return false;
        return true;
    }

    // The JPEG quality of the output settings, from 0 to 100.
    SInt16 quality = 75;
    // Chooses the import route as well as the use of the embedded profile: 1 is the importer
    // route, 0 the picture route.
    SInt16 applySwitch = 1;
    // Height first, then width, as in every Point. 0,0 means no thumbnail size, and the caller's
    // factor then stands.
    Point thumbnail{0, 0};
    // One entry for each time an import handed over a profile, so its size counts the calls.
    std::vector<std::vector<UInt8>> applied;
};

TEST_F(ImageImportExportTest, TheImporterRouteClearsAlphaReportsTheResolutionAndAppliesTheProfile) {
    const std::vector<UInt8> profile = imagesamples::FakeProfile(400);
    const FSSpec file =
        picture("a.jpg", 40, 30, imaging::ImageFileFormat::jpeg, imagesamples::ProfileSegments(profile));
    SInt16 resolution = 0;
    GWorldPtr w = getGWorldFromFileSpec(file, &resolution);
    ASSERT_NE(w, nullptr);
    // The 300 dpi that picture() writes into its files.
    EXPECT_EQ(resolution, 300);
    EXPECT_EQ(bounds(w).right, 40);
    EXPECT_EQ(bounds(w).bottom, 30);
    // A JPEG has no alpha, and the imported world has 0 throughout, the value that stands for
    // opaque in these offscreens.
    EXPECT_TRUE(everyAlpha(w, 0));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], profile);
    myDisposeGWorld(w, false);

    // Only the form with the resolution applies the profile, and only with the switch on.
    w = getGWorldFromFileSpec(file);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(everyAlpha(w, 0));
    myDisposeGWorld(w, false);
    applySwitch = 0;
    w = getGWorldFromFileSpec(file, &resolution);
    myDisposeGWorld(w, false);
    // Still the one entry from the first import: neither the form without the resolution nor the
    // import with the switch off added another.
    EXPECT_EQ(applied.size(), 1u);
}

// An ordinary frame with alpha as ImageMagick writes it, in PNG and in TIFF: an opaque red border 8 pixels wide
// round a clear middle. Read, each offscreen byte is 255 − the file's alpha, so the masked copy onto a page draws
// the border and leaves the middle; written again (PNG keeps alpha), the file's alpha comes back as it was.
TEST_F(ImageImportExportTest, AnOverlaysAlphaIsReadAsTheOffscreensOverlayByteAndWrittenBack) {
    for (const char* name : {"frame-border-opaque.png", "frame-border-opaque.tif"}) {
        SCOPED_TRACE(name);
        fs::copy_file(fs::path(NELV_TEST_DATA_DIR) / name, tree() / name, fs::copy_options::overwrite_existing);
        GWorldPtr overlay = getGWorldFromFileSpec(specIn(tree(), name));
        ASSERT_NE(overlay, nullptr);
        {
            // Row 2, column 2 lies inside the 8-pixel border and row 15, column 20 in the middle.
            // File alpha 255 becomes 0 in the offscreen, and 0 becomes 255. The block ends the
            // lock before the overlay is copied.
            LockedGWorldInfo locked(overlay);
            EXPECT_EQ(PixelAlpha(GWorldInfoRow(locked.info, 2)[2]), 0) << "the opaque border";
            EXPECT_EQ(PixelRed(GWorldInfoRow(locked.info, 2)[2]), 200);
            EXPECT_EQ(PixelAlpha(GWorldInfoRow(locked.info, 15)[20]), 255) << "the clear middle";
        }
        // A Rect is top, left, bottom, right, so this is 40 wide and 30 high.
        const Rect whole{0, 0, 30, 40};
        // The page starts white, so a middle pixel that is still 255 after the copy was left
        // alone, and a border pixel of 200 and 30 came from the overlay.
        World page(40, 30);
        {
            LockedGWorldInfo locked(page);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    GWorldInfoRow(locked.info, y)[x] = ARGBPixel(255, 255, 255, 255);
        }
        ASSERT_TRUE(myCopyOverlayWithMask(1, overlay, page, &whole, &whole));
        {
            LockedGWorldInfo locked(page);
            const UInt32 border = GWorldInfoRow(locked.info, 2)[2], middle = GWorldInfoRow(locked.info, 15)[20];
            EXPECT_EQ(PixelRed(border), 200) << "the border prints";
            EXPECT_EQ(PixelGreen(border), 30);
            EXPECT_EQ(PixelRed(middle), 255) << "the middle leaves the page";
            EXPECT_EQ(PixelBlue(middle), 255);
        }

        // Back out as PNG, and read by another reader: the border opaque, the middle clear.
        const FSSpec written = specIn(tree(), std::string("again-") + name + ".png");
        ASSERT_EQ(writeGWorldToImageFile(overlay, written, kImageKindPNG, 72, 0), noErr);
        myDisposeGWorld(overlay, false);
        const auto path = files::SpecPath(written);
        ASSERT_TRUE(path);
        std::vector<UInt8> again;
        {
            std::ifstream in(*path, std::ios::binary);
            again.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        World back(40, 30);
        imaging::ImageFileInfo info;
        // The data is drawn directly, not through getGWorldFromFileSpec, so the alpha seen here is
        // the file's own: 255 for opaque, without the turn to the offscreen's byte.
        ASSERT_EQ(imaging::DrawImageData(again.data(), again.size(), back, &info), noErr);
        // Depth 32 means that the file was written with alpha; the opaque worlds in the next test
        // give 24.
        EXPECT_EQ(info.depth, 32);
        LockedGWorldInfo locked(back);
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(locked.info, 2)[2]), 255) << "the file's border is opaque again";
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(locked.info, 15)[20]), 0) << "and its middle clear";
    }
}

// A world drawn whole (every alpha byte 255, as drawing leaves it) or cleared whole is written opaque, without
// alpha: neither is an overlay with a part to leave out.
TEST_F(ImageImportExportTest, AWorldWithOneAlphaByteEverywhereIsWrittenOpaque) {
    // The two values mean opposite things in an overlay, clear for 255 and opaque for 0, yet a
    // world that has either one everywhere must come out the same.
    for (const UInt8 alpha : {UInt8(0), UInt8(255)}) {
        SCOPED_TRACE(int(alpha));
        World world(8, 6);
        {
            LockedGWorldInfo locked(world);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    GWorldInfoRow(locked.info, y)[x] = ARGBPixel(alpha, 10, 20, 30);
        }
        const FSSpec file = specIn(tree(), "whole-" + std::to_string(alpha) + ".png");
        ASSERT_EQ(writeGWorldToImageFile(world, file, kImageKindPNG, 72, 0), noErr);
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::ReadImageFileInfo(*files::SpecPath(file), &info), noErr);
        EXPECT_EQ(info.depth, 24);
    }
}

TEST_F(ImageImportExportTest, ReducedImportsReportTheFullSizeAndUseTheThumbnailFactor) {
    const FSSpec file = picture("b.jpg", 400, 300, imaging::ImageFileFormat::jpeg);
    struct Case {
        SInt16 applySwitch;
        Point thumbnail; // (height, width)
        SInt16 factor;
        SInt16 width, height;
    };
    // On the importer route a thumbnail size replaces the factor passed in. For 75 high and 100
    // wide, 300/75 and 400/100 are both 4, so the factor is 3 and the result 133 × 100. For 10 ×
    // 10 the factor is 29: 400/29 gives 13 and 300/29 gives 10. Sizes are rounded down, as with
    // 300/8 = 37 on the picture route.
    const Case cases[] = {
        {1, {0, 0}, 2, 200, 150},     {0, {0, 0}, 2, 200, 150},
        {1, {0, 0}, 3, 133, 100},     {1, {75, 100}, 8, 133, 100}, // min(4, 4) − 1 = 3
        {1, {151, 201}, 8, 400, 300},                              // less than twice the thumbnail: factor 1
        {0, {75, 100}, 8, 50, 37},                                 // the picture route passes the factor unchanged
        {1, {10, 10}, 8, 13, 10},                                  // min(40, 30) − 1 = 29
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.applySwitch << " factor " << c.factor << " thumbnail "
                                        << c.thumbnail.h << "x" << c.thumbnail.v);
        applySwitch = c.applySwitch;
        thumbnail = c.thumbnail;
        CPoint_AC size;
        GWorldPtr w = getGWorldFromFileSpec(file, c.factor, size);
        ASSERT_NE(w, nullptr);
        // The reported size is that of the file, whatever the reduction; only the world's bounds
        // shrink.
        EXPECT_EQ(size.h, 400);
        EXPECT_EQ(size.v, 300);
        EXPECT_EQ(bounds(w).right, c.width);
        EXPECT_EQ(bounds(w).bottom, c.height);
        myDisposeGWorld(w, false);
    }
}

TEST_F(ImageImportExportTest, ReducedImportsAverageThePixelsTheyCover) {
    // Fine detail (noise) that keeping every n-th pixel turns into aliasing; each route's reduction is compared with
    // a box filter over the same n × n pixels.
    constexpr int kWidth = 240, kHeight = 180; // both divisible by 2, 3 and 4
    World source(kWidth, kHeight);
    // A fixed seed gives the same noise on every run. The top byte of the state is used because
    // the low bits of such a generator repeat after a short period.
    unsigned state = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixels are stored as alpha, red, green, blue, so the loop over c from 1 to 3 fills
            // the colours and leaves alpha at 255.
            UInt8* p = source.Pixel(x, y);
            p[0] = 255;
            for (int c = 1; c < 4; ++c) {
                state = state * 1103515245u + 12345u;
                p[c] = UInt8(state >> 24);
            }
        }
    imaging::ImageWriteOptions options;
    const std::vector<UInt8> data = imaging::EncodeImage(source, imaging::ImageFileFormat::png, options);
    filetest::writeFile(tree() / "noise.png", std::string(data.begin(), data.end()));
    const FSSpec file = specIn(tree(), "noise.png");
    // Both routes have reduction code to check, the picture route with the switch at 0 and the
    // importer route at 1.
    for (SInt16 route : {SInt16(0), SInt16(1)}) {
        applySwitch = route;
        for (SInt16 factor : {SInt16(2), SInt16(3), SInt16(4)}) {
            SCOPED_TRACE(testing::Message() << "switch " << route << " factor " << factor);
            CPoint_AC size;
            GWorldPtr w = getGWorldFromFileSpec(file, factor, size);
            ASSERT_NE(w, nullptr);
            // Exact, because each factor divides both sides. These are ASSERTs since the loops
            // below index the world by these sizes.
            ASSERT_EQ(bounds(w).right, kWidth / factor);
            ASSERT_EQ(bounds(w).bottom, kHeight / factor);
            PixMapHandle pm = GetGWorldPixMap(w);
            // The pixels have to be locked while their base address is in use, and are unlocked
            // before the world is disposed of.
            ASSERT_TRUE(LockPixels(pm));
            const UInt8* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm));
            double squares = 0;
            long samples = 0;
            for (int y = 0; y < kHeight / factor; ++y)
                for (int x = 0; x < kWidth / factor; ++x)
                    for (int c = 1; c < 4; ++c) {
                        // Averages the source block behind one result pixel. At factor 3, pixel
                        // (1, 0) covers source columns 3 to 5 and rows 0 to 2, nine values per
                        // colour.
                        int sum = 0;
                        for (int j = 0; j < factor; ++j)
                            for (int i = 0; i < factor; ++i)
                                sum += source.Pixel(x * factor + i, y * factor + j)[c];
                        const double box = double(sum) / double(factor * factor);
                        // Rows are stepped by the row bytes, which may be more than width × 4.
                        const double got = base[std::ptrdiff_t(y) * GetPixRowBytes(pm) + x * 4 + c];
                        squares += (got - box) * (got - box);
                        ++samples;
                    }
            UnlockPixels(pm);
            // The usual peak signal-to-noise ratio over 255 levels. An error of half a level in
            // every sample gives 10 · log10(65025 / 0.25), about 54 dB. The small floor avoids a
            // division by zero when the reduction matches exactly.
            const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(squares / double(samples), 1e-9));
            // Rounding alone stays far above 40 dB; every n-th pixel of noise scores about 10 dB.
            EXPECT_GT(psnr, 40.0);
            myDisposeGWorld(w, false);
        }
    }
}

TEST_F(ImageImportExportTest, ScaledPreviewPicturesAndEmbeddedThumbnails) {
    struct Case {
        int width, height;
        SInt16 previewWidth, previewHeight;
    };
    // The longer side becomes 128, and smaller pictures are enlarged to it. The shorter side of a
    // 300 × 200 picture is 200 · 128 / 300 = 85.33, which comes out as 86 for a height but 85 for
    // a width, so changing the rounding of either one breaks a row.
    for (const Case& c : {Case{300, 200, 128, 86}, Case{200, 300, 85, 128}, Case{64, 64, 128, 128}}) {
        PicHandle preview =
            getScaledPicHandleFromFileSpec(picture("p.png", c.width, c.height, imaging::ImageFileFormat::png));
        ASSERT_NE(preview, nullptr);
        Rect frame;
        QDGetPictureBounds(preview, &frame);
        EXPECT_EQ(frame.right - frame.left, c.previewWidth) << c.width << "x" << c.height;
        EXPECT_EQ(frame.bottom - frame.top, c.previewHeight) << c.width << "x" << c.height;
        KillPicture(preview);
    }
    // The embedded thumbnail is 16 × 12 in a picture of 80 × 60. Getting exactly that size back
    // shows that the picture was made from the thumbnail, not from the full image.
    World small(16, 12);
    imagesamples::FillGradient(small, false);
    const std::vector<UInt8> thumbnailData = imaging::EncodeImage(small, imaging::ImageFileFormat::jpeg, {});
    PicHandle thumbnailPicture = getTNGWorldFromFileSpec(
        picture("t.jpg", 80, 60, imaging::ImageFileFormat::jpeg, imagesamples::ExifSegment(1, thumbnailData)));
    ASSERT_NE(thumbnailPicture, nullptr);
    Rect frame;
    QDGetPictureBounds(thumbnailPicture, &frame);
    EXPECT_EQ(frame.right, 16);
    EXPECT_EQ(frame.bottom, 12);
    KillPicture(thumbnailPicture);
    // Without an embedded thumbnail the answer is null; no reduced version of the main picture
    // takes its place.
    EXPECT_EQ(getTNGWorldFromFileSpec(picture("n.jpg", 80, 60, imaging::ImageFileFormat::jpeg)), nullptr);
}

TEST_F(ImageImportExportTest, EveryKindIsWrittenWithItsTypeAndOpensElsewhere) {
    struct Case {
        SInt16 kind;
        const char* name;
        OSType type;
        const char* magick;
    };
    // Both JPEG kinds give the same Finder type and format; they differ only in the kind number
    // passed to the writer.
    const Case cases[] = {
        {kImageKindTIFF, "w.tif", FOUR_CHAR_CODE("TIFF"), "TIFF"},
        {kImageKindJPEG, "w.jpg", FOUR_CHAR_CODE("JPEG"), "JPEG"},
        {kImageKindJPEG2, "w2.jpg", FOUR_CHAR_CODE("JPEG"), "JPEG"},
        {kImageKindPICT, "w.pict", FOUR_CHAR_CODE("PICT"), "PICT"},
        {kImageKindTarga, "w.tga", FOUR_CHAR_CODE("TPIC"), "TGA"},
        {kImageKindPhotoshop, "w.psd", FOUR_CHAR_CODE("8BPS"), "PSD"},
        {kImageKindPNG, "w.png", FOUR_CHAR_CODE("PNGf"), "PNG"},
    };
    // Only whether there is an answer matters here, so the folder itself will do as the argument.
    // Without the tool the test still checks the Finder type, the creator and the size read back.
    if (!Identify(tree()))
        std::printf("ImageMagick's identify is not installed: the written files are not opened elsewhere\n");
    World source(45, 31);
    imagesamples::FillGradient(source, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FSSpec file = specIn(tree(), c.name);
        ASSERT_EQ(writeGWorldToImageFile(source, file, c.kind, 150), noErr);
        expectWritten(tree(), c.name, c.type, c.magick, 45, 31);
    }
    // A PICT file starts with 512 bytes that come before the picture data, expected here as zeros.
    // The buffer is filled with x first, so a file that is too short fails as well.
    std::ifstream pict(tree() / "w.pict", std::ios::binary);
    std::string header(512, 'x');
    pict.read(header.data(), 512);
    EXPECT_EQ(header, std::string(512, '\0'));
}

TEST_F(ImageImportExportTest, WritingFailsVisiblyWhenNothingCanBeWritten) {
    World source(8, 8);
    // These kind numbers have no writer. Each must give an error and also leave no empty file
    // behind.
    for (const SInt16 kind : {SInt16(0), SInt16(1), SInt16(5), SInt16(6), SInt16(11)}) {
        const FSSpec file = specIn(tree(), "k" + std::to_string(kind));
        EXPECT_NE(writeGWorldToImageFile(source, file, kind, 72), noErr) << kind;
        EXPECT_FALSE(fs::exists(tree() / ("k" + std::to_string(kind)))) << kind;
    }
    // A folder gone before the write, and a name held by a folder that cannot be replaced.
    fs::create_directories(tree() / "gone");
    // The specification has to be made while the folder exists; the folder is removed afterwards,
    // so the write meets a missing parent.
    const FSSpec inGone = specIn(tree() / "gone", "x.pict");
    fs::remove(tree() / "gone");
    // The folder inside keeps held.pict from being empty, so it cannot simply be removed to make
    // room for the file.
    fs::create_directories(tree() / "held.pict" / "inside");
    for (const FSSpec& file : {inGone, specIn(tree(), "held.pict")}) {
        EXPECT_NE(writeGWorldToImageFile(source, file, kImageKindPICT, 72), noErr);
        EXPECT_NE(writeGWorldToImageFile(source, file, kImageKindPNG, 72), noErr);
        EXPECT_FALSE(SaveAsPICTFile(file, source, 72));
    }
    // A null world is refused before a file is created.
    EXPECT_NE(writeGWorldToImageFile(nullptr, specIn(tree(), "none.png"), kImageKindPNG, 72), noErr);
    EXPECT_FALSE(fs::exists(tree() / "none.png"));
}

TEST_F(ImageImportExportTest, TheOutputSettingsQualityIsUsedNotTheArgument) {
    // The 0 to 100 scale is mapped onto 0 to 1024, so 75 gives 75 · 1024 / 100 = 768. Negative
    // values count as 0.
    EXPECT_EQ(JPEGCompressionQuality(100), 1024u);
    EXPECT_EQ(JPEGCompressionQuality(75), 768u);
    EXPECT_EQ(JPEGCompressionQuality(0), 0u);
    EXPECT_EQ(JPEGCompressionQuality(-5), 0u);
    World source(64, 64);
    imagesamples::FillGradient(source, false);
    // Writes the same gradient with the given quality argument and returns the file size, which
    // stands in for the quality actually used.
    auto written = [&](const char* name, SInt16 argument) {
        EXPECT_EQ(writeGWorldToImageFile(source, specIn(tree(), name), kImageKindJPEG, 72, argument), noErr);
        return fs::file_size(tree() / name);
    };
    quality = 10;
    // With the setting at 10, arguments of 100 and 1 give files of equal size. With the setting at
    // 100, an argument of 1 still gives a larger file, so only the setting has an effect.
    const auto low = written("low1.jpg", 100);
    EXPECT_EQ(written("low2.jpg", 1), low);
    quality = 100;
    EXPECT_GT(written("high.jpg", 1), low);
}

TEST_F(ImageImportExportTest, FilesWithoutAReaderAreNotPictures) {
    // The name says JPEG but the content is text, so a reader has to be found by looking at the
    // data.
    filetest::writeFile(tree() / "text.jpg", "hello");
    const FSSpec file = specIn(tree(), "text.jpg");
    EXPECT_FALSE(isValidQTFile(file));
    EXPECT_TRUE(isValidQTFile(picture("ok.tga", 4, 4, imaging::ImageFileFormat::targa)));
    CPoint_AC size;
    EXPECT_EQ(getGWorldFromFileSpec(file, 1, size), nullptr);
    EXPECT_EQ(getPicHandleFromFileSpec(file), nullptr);
    // Starts at 0, so a value other than 0 must have been written by the call.
    long version = 0;
    EXPECT_TRUE(IsQuickTimeAvail(&version));
    EXPECT_NE(version, 0);
}

// The save panel of the export dialog: records what it was asked and answers the path queued (nothing: Cancel).
class ScriptedSavePanel final : public cocoa::NSSavePanelPresenter {
public:
    // The request is recorded even when the answer is Cancel, so a test can tell a cancelled panel
    // from one that was never shown. The same answer is given again until the test changes it.
    std::optional<std::string> runModal(const cocoa::NSSavePanelRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<cocoa::NSSavePanelRequest> requests;
};

// Adds the scripted save panel to the image fixture; the kind alert before it is answered through
// the alerts of the base.
class ExportDialogTest : public ImageImportExportTest {
protected:
    void SetUp() override {
        ImageImportExportTest::SetUp();
        // Installing a presenter returns the one it replaces, which is kept so that TearDown can
        // put it back.
        fPrevious = cocoa::SetSavePanelPresenter(panel);
    }
    void TearDown() override {
        cocoa::SetSavePanelPresenter(fPrevious);
        ImageImportExportTest::TearDown();
    }
    // The names in the tree, sorted.
    std::vector<std::string> names() {
        // The order of a directory listing is unspecified, so the names are sorted for comparison.
        // Folders are listed too, but not what is in them.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(tree()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Shared with the dialog code while installed, so the test can still set the answer and read
    // the requests.
    std::shared_ptr<ScriptedSavePanel> panel = std::make_shared<ScriptedSavePanel>();
    std::shared_ptr<cocoa::NSSavePanelPresenter> fPrevious;
};

TEST_F(ExportDialogTest, TheKindAndPlaceChosenAreWritten) {
    struct Case {
        SInt16 button; // in the kind alert, 1 first
        const char* proposed;
        OSType type;
        const char* magick;
    };
    // The button picks the kind, and the proposed name is the source's base with that kind's
    // extension, so "source.jpg" is proposed as "source.tif" for button 1.
    const Case cases[] = {
        {1, "source.tif", FOUR_CHAR_CODE("TIFF"), "TIFF"}, {2, "source.jpg", FOUR_CHAR_CODE("JPEG"), "JPEG"},
        {3, "source.png", FOUR_CHAR_CODE("PNGf"), "PNG"},  {4, "source.pict", FOUR_CHAR_CODE("PICT"), "PICT"},
        {5, "source.tga", FOUR_CHAR_CODE("TPIC"), "TGA"},  {6, "source.psd", FOUR_CHAR_CODE("8BPS"), "PSD"},
    };
    const FSSpec source = picture("source.jpg", 40, 30, imaging::ImageFileFormat::jpeg);
    fs::create_directories(tree() / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        // Alerts and requests are cleared in each round, so the counts of 1 and the entries at
        // index 0 belong to this kind only.
        alerts->clear();
        panel->requests.clear();
        // The answers must be in place before saveFileWithQT runs, because it asks for both within
        // the one call.
        alerts->answer(c.button);
        const fs::path written = tree() / "out" / (std::string("exported ") + c.proposed);
        panel->answer = written.string();
        saveFileWithQT(source);

        ASSERT_EQ(alerts->count(), 1u);
        const AlertRequest kindAlert = alerts->requests()[0];
        EXPECT_EQ(kindAlert.buttons,
                  (std::vector<std::string>{"TIFF", "JPEG", "PNG", "PICT", "Targa", "Photoshop", "Cancel"}));
        // Item numbers start at 1, so 7 is the Cancel button at the end of the list.
        EXPECT_EQ(kindAlert.cancelItem, 7);
        ASSERT_EQ(panel->requests.size(), 1u);
        EXPECT_EQ(panel->requests[0].nameFieldStringValue, c.proposed);
        // The panel opens in the source's folder, while the answer names "out"; the file is then
        // looked for in "out", where the user chose to put it.
        EXPECT_EQ(fs::path(panel->requests[0].directory), tree());

        expectWritten(tree() / "out", written.filename().string(), c.type, c.magick, 40, 30);
    }
}

TEST_F(ExportDialogTest, CancelAtEitherStepOrNoOneToAnswerWritesNothing) {
    const FSSpec source = picture("source.png", 20, 10, imaging::ImageFileFormat::png);
    // A usable path is ready although the panel should not appear. If it were shown after all, the
    // file would be written and the list of names at the end would differ.
    panel->answer = (tree() / "never.png").string();
    // Cancel in the kind alert: the save panel is not shown.
    alerts->answer(7);
    saveFileWithQT(source);
    EXPECT_TRUE(panel->requests.empty());
    // PNG, then Cancel in the save panel.
    panel->answer.reset();
    alerts->answer(3);
    saveFileWithQT(source);
    // One request in total: this call made it, and the first call made none.
    EXPECT_EQ(panel->requests.size(), 1u);
    // Headless: the alert answers its default button, the save panel Cancel.
    cocoa::SetSavePanelPresenter(nullptr);
    // No alert answer is queued here either, so the alert takes its default button and the missing
    // presenter then ends the export.
    saveFileWithQT(source);
    EXPECT_EQ(names(), std::vector<std::string>{"source.png"});
    // Each of the three calls showed the kind alert once and nothing else; a cancelled export
    // raises no message.
    EXPECT_EQ(alerts->count(), 3u);
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{2000, 2000, 2000}));
}

TEST_F(ExportDialogTest, AnUnreadablePictureOrAFailedWriteIsReported) {
    filetest::writeFile(tree() / "text.jpg", "hello");
    // A path is ready here too, so an export that went on after the failed read would leave a file
    // or a panel request behind.
    panel->answer = (tree() / "never.png").string();
    for (const char* name : {"text.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        alerts->clear();
        saveFileWithQT(specIn(tree(), name));
        // The only alert is the read failure, so the picture is read before the kind is asked for.
        // This holds for a file that is not a picture and for one that does not exist.
        ASSERT_EQ(alerts->count(), 1u);
        EXPECT_EQ(alertText(0), std::string("Unable to Read the Image:\r") + name);
    }
    EXPECT_TRUE(panel->requests.empty());
    EXPECT_EQ(names(), std::vector<std::string>{"text.jpg"});

    // A destination whose folder is gone: nothing written, and the write's failure said.
    const FSSpec source = picture("source.png", 20, 10, imaging::ImageFileFormat::png);
    alerts->clear();
    alerts->answer(3);
    panel->answer = (tree() / "gone" / "out.png").string();
    saveFileWithQT(source);
    // The kind alert comes first and the failure second, hence index 1 below.
    ASSERT_EQ(alerts->count(), 2u);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves the error number open.
    EXPECT_EQ(alertText(1).rfind("Unable to Export the Image:\rout.png (error ", 0), 0u) << alertText(1);
    // The export must not create the missing folder to make the write succeed.
    EXPECT_FALSE(fs::exists(tree() / "gone"));
}

// The import hands the picture's own profile to the colour matching when no reader takes it: the display match
// from that profile, under the colour settings' one embedded-profile switch.
class EmbeddedProfileTest : public FoundationTest, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-embedded");
        // The colour settings are a plain block of bytes, all zero at first, so the
        // embedded-profile switch starts off.
        fPrefs.assign(kColorSyncPrefsSize, 0);
        ColorSyncReaders colour;
        // Hands out a pointer into fPrefs, so the vector must keep its size while the readers are
        // installed; SetSwitch writes in place.
        colour.colorSyncPrefs = [this] { return fPrefs.data(); };
        colour.status = [](ConstStr255Param) {};
        InstallColorSyncReaders(colour);
        ImageFileReaders readers;
        // Reads the switch from the same bytes that the colour matching sees, so one change
        // reaches both. The copy through memcpy works at any offset. No applyProfile reader is
        // set, which is what sends the profile on to the colour matching.
        readers.applyEmbeddedProfile = [this] {
            SInt16 on = 0;
            std::memcpy(&on, &fPrefs[kColorSyncEmbeddedFlagOffset], sizeof on);
            return on;
        };
        InstallImageFileReaders(readers);
    }
    // Both sets of readers point into this fixture and must be gone before it is.
    void TearDown() override {
        ResetImageFileReaders();
        ResetColorSyncReaders();
        removeTree();
    }
    void SetSwitch(SInt16 on) { std::memcpy(&fPrefs[kColorSyncEmbeddedFlagOffset], &on, sizeof on); }

    // Red, green and blue of every pixel, rows top down.
    static std::vector<UInt8> RGB(GWorldPtr w) {
        Rect r;
        PixMapHandle pm = GetGWorldPixMap(w);
        GetPixBounds(pm, &r);
        std::vector<UInt8> out;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) {
                const UInt8* p =
                    reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)) + std::ptrdiff_t(y) * GetPixRowBytes(pm) + x * 4;
                out.insert(out.end(), p + 1, p + 4);
            }
        return out;
    }
    // Uses the form with the resolution, since only that one applies the profile. The pixels are
    // copied out before the world is disposed of, and a failed import gives an empty list.
    std::vector<UInt8> Imported(const FSSpec& file) {
        SInt16 resolution = 0;
        GWorldPtr w = getGWorldFromFileSpec(file, &resolution);
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return {};
        std::vector<UInt8> pixels = RGB(w);
        myDisposeGWorld(w, false);
        return pixels;
    }

    std::vector<UInt8> fPrefs;
};

TEST_F(EmbeddedProfileTest, ATaggedPictureIsMatchedFromItsOwnProfileOnlyWithTheSwitchOn) {
    const std::vector<char> wide = testprofiles::WideRGBBytes();
    World source(24, 16);
    imagesamples::FillGradient(source, false);
    // The profile's bytes are put into the JPEG data as segments after encoding, so the encoded
    // pixels are the same as without it.
    const std::vector<UInt8> jpeg =
        imagesamples::WithJPEGSegments(imaging::EncodeImage(source, imaging::ImageFileFormat::jpeg, {}),
                                       imagesamples::ProfileSegments(std::vector<UInt8>(wide.begin(), wide.end())));
    filetest::writeFile(tree() / "wide.jpg", std::string(jpeg.begin(), jpeg.end()));
    const FSSpec file = specIn(tree(), "wide.jpg");

    // Off: the decoded pixels as they are.
    SetSwitch(0);
    const std::vector<UInt8> untouched = Imported(file);
    // The same data decoded without the import gives the reference: with the switch off, the
    // import must not alter a single colour byte.
    World decoded(24, 16);
    ASSERT_EQ(imaging::DrawImageData(jpeg.data(), jpeg.size(), decoded), noErr);
    EXPECT_EQ(untouched, RGB(decoded));

    // On: the same pixels through LittleCMS from the wide profile to the sRGB display, within one level.
    SetSwitch(1);
    const std::vector<UInt8> matched = Imported(file);
    // Must hold before the loop below, which uses one index for all three lists.
    ASSERT_EQ(matched.size(), untouched.size());
    // The expected colours are computed here separately, starting from the pixels imported with
    // the switch off, so decoding differences cannot enter the comparison.
    cmsHPROFILE from = cmsOpenProfileFromMem(wide.data(), cmsUInt32Number(wide.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::vector<UInt8> expected(untouched.size());
    // The count is in pixels, not bytes: 24 × 16 = 384 pixels from 1152 bytes.
    cmsDoTransform(transform, untouched.data(), expected.data(), cmsUInt32Number(untouched.size() / 3));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    // worst is the largest distance from the expected colours and moved the largest change from
    // the unmatched ones, both for a single colour byte.
    int worst = 0;
    int moved = 0;
    for (size_t i = 0; i < matched.size(); ++i) {
        worst = std::max(worst, std::abs(int(matched[i]) - int(expected[i])));
        moved = std::max(moved, std::abs(int(matched[i]) - int(untouched[i])));
    }
    // One level allows for rounding. The second check is needed because a profile that hardly
    // changed the colours would let an import without any matching pass the first.
    EXPECT_LE(worst, 1);
    EXPECT_GT(moved, 8) << "the wide profile should move the gradient's colours";
}

} // namespace
