// The picture-file readers and writers: round trips of every written kind, what the description says, reduced
// drawing, EXIF orientation, thumbnail and colour profile, the files checked by ImageMagick and djpeg where they
// are installed, and a table of broken files that must each answer an error.
#include "platform/imaging/ImageFiles.h"
#include "cmake/TestPaths.h"

#include "platform/carbon/Endian.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/tests/ImageFileSamples.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using imaging::ImageFileFormat;
using namespace imagesamples;

// The folder is made when missing and never emptied here, so files stay from one run to the next.
// Tests therefore use names of their own (round, tool, eighths), and nothing may leave a none.jpg,
// an x.bin or a folder called missing in it, because other tests count on their absence.
fs::path Folder() {
    const fs::path folder = fs::path(NELV_TEST_HOME) / "image-files";
    fs::create_directories(folder);
    return folder;
}

// One row drives the round trip, the ImageMagick check, the reduced drawing and the completeness
// check, so a new row must hold for all four.
struct Kind {
    ImageFileFormat format;
    // Also makes the file name handed to the decoder with in-memory data, which Targa needs
    // because it is told by its name.
    const char* extension;
    const char* magickType; // what `identify` calls it
    // Sets the tolerance: a lossless kind must come back with a difference of 0, the other may
    // differ by a few levels.
    bool lossless;
    // Where false, a picture written at depth 32 is expected to read back as 24, and its alpha is
    // left out of the comparison.
    bool keepsAlpha;
};

// PICT has no row because writing it answers noCodecErr; its reading is tested from recorded
// pictures instead.
const Kind kKinds[] = {
    {ImageFileFormat::jpeg, "jpg", "JPEG", false, false}, {ImageFileFormat::tiff, "tif", "TIFF", true, true},
    {ImageFileFormat::png, "png", "PNG", true, true},     {ImageFileFormat::photoshop, "psd", "PSD", true, true},
    {ImageFileFormat::targa, "tga", "TGA", true, true},
};

// A tool's first line of output, or nothing when it is not installed or failed.
std::string FirstLineOf(const std::string& command) {
    // The command goes through a shell, so callers must quote paths themselves. The tool's error
    // text is dropped and shows up merely as an empty answer.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[512] = {};
    std::string out = fgets(line, sizeof line, pipe) != nullptr ? line : "";
    // pclose waits for the tool and gives its exit status, so a tool that prints a line and then
    // fails still answers an empty string.
    return pclose(pipe) == 0 ? out : std::string();
}

bool Installed(const char* tool) {
    // The shell's own lookup exits with 0 when it finds the tool, so the tool itself is not
    // started.
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ImageFiles, EveryWrittenKindReadsBackWithItsDescription) {
    for (const Kind& kind : kKinds)
        for (const SInt16 depth : {SInt16(24), SInt16(32)}) {
            SCOPED_TRACE(std::string(kind.extension) + " depth " + std::to_string(depth));
            // Neither side is a multiple of 8, so the JPEG blocks at the right and bottom edges
            // are only partly covered by the picture.
            World source(37, 23);
            // At depth 32 the alpha ramp runs from 40 at the left to 234 in the last column (40 +
            // 36 * 200 / 37), so a lost or constant alpha shows up in the comparison.
            FillGradient(source, depth == 32);
            const fs::path file = Folder() / ("round." + std::string(kind.extension));
            imaging::ImageWriteOptions options;
            options.depth = depth;
            options.dpi = 300;
            options.jpegQuality = 95;
            ASSERT_EQ(imaging::WriteImageFile(file, source, kind.format, options), noErr);
            imaging::ImageFileInfo info;
            ASSERT_EQ(imaging::ReadImageFileInfo(file, &info), noErr);
            EXPECT_EQ(info.format, kind.format);
            EXPECT_EQ(info.width, 37);
            EXPECT_EQ(info.height, 23);
            // Depth 32 needs both the request and a kind that stores alpha: JPEG asked for 32
            // still reads back as 24.
            EXPECT_EQ(info.depth, depth == 32 && kind.keepsAlpha ? 32 : 24);
            if (kind.format != ImageFileFormat::targa) { // Targa keeps no resolution
                // The margin allows for files that keep resolution in other units. PNG counts
                // whole pixels per metre, so 300 dpi becomes 11811, which reads back as about
                // 299.9994.
                EXPECT_NEAR(info.hRes, 300, 0.1);
            }
            World back(37, 23);
            ASSERT_EQ(imaging::DrawImageFile(file, back), noErr);
            // Alpha is compared just where it was asked for and can be stored. Otherwise only the
            // three colours count, with 12 levels allowed for JPEG.
            EXPECT_LE(MaxDifference(source, back, depth == 32 && kind.keepsAlpha), kind.lossless ? 0 : 12);
        }
}

TEST(ImageFiles, WrittenFilesOpenInImageMagickAndDjpeg) {
    if (!Installed("identify") || !Installed("djpeg"))
        GTEST_SKIP() << "ImageMagick's identify or djpeg is not installed (scripts/setup installs both)";
    for (const Kind& kind : kKinds) {
        World source(61, 17);
        FillGradient(source, true);
        const fs::path file = Folder() / ("tool." + std::string(kind.extension));
        imaging::ImageWriteOptions options;
        options.depth = 32;
        ASSERT_EQ(imaging::WriteImageFile(file, source, kind.format, options), noErr);
        // The [0] picks the file's first image, so a file holding several still gives one entry.
        // The format string ends without a line break, which lets the whole output be compared
        // exactly.
        EXPECT_EQ(FirstLineOf("identify -format '%m %w %h' '" + file.string() + "[0]'"),
                  std::string(kind.magickType) + " 61 17");
    }
    // This reads the tool.jpg the loop wrote in its JPEG round, so it has to come after the loop.
    // The decoded picture is thrown away and the exit status alone decides.
    EXPECT_EQ(std::system(("djpeg -outfile /dev/null '" + (Folder() / "tool.jpg").string() + "'").c_str()), 0);
}

TEST(ImageFiles, AWorldWithoutAlphaIsWrittenOpaque) {
    World source(8, 8);
    FillGradient(source, false);
    ClearAlpha(source);
    imaging::ImageWriteOptions options;
    options.depth = 32;
    const std::vector<UInt8> data = imaging::EncodeImage(source, ImageFileFormat::png, options);
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageDataInfo(data.data(), data.size(), &info), noErr);
    // Although depth 32 was asked for, alpha that is 0 in every pixel counts as no alpha at all.
    // Stored as it stands, it would make the whole picture invisible.
    EXPECT_EQ(info.depth, 24);
}

// A PNG of one pixel followed by one chunk whose length field says `declared` while only `data` follows.
std::vector<UInt8> OnePixelPNGWith(const char* type, const std::vector<UInt8>& data, UInt32 declared) {
    // PNG's CRC-32, worked out bit by bit. The term 0 - (c & 1) is all ones when the low bit is
    // set and 0 otherwise, so the polynomial is mixed in only for a set bit.
    const auto crc = [](const UInt8* bytes, std::size_t length) {
        UInt32 c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < length; ++i) {
            c ^= bytes[i];
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<UInt8> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes the length it is told, not the body's size, which is how a chunk can declare more
    // than it holds. The check sum covers the name and the bytes really present, but not the
    // length field.
    const auto chunk = [&](const char* name, const std::vector<UInt8>& body, UInt32 length) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(UInt8(length >> shift));
        const std::size_t start = file.size();
        file.insert(file.end(), name, name + 4);
        file.insert(file.end(), body.begin(), body.end());
        // Taken before its own bytes are appended, since these would change the size and could
        // move the vector's storage.
        const UInt32 sum = crc(file.data() + start, file.size() - start);
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(UInt8(sum >> shift));
    };
    // An honest header of 13 bytes: width 1, height 1, 8 bits a sample, colour type 2 (RGB).
    // Signature and header take 8 + 25 bytes and the next chunk 12 plus its data, so 28 bytes of
    // text make a file of 33 + 40 = 73.
    chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
    chunk(type, data, declared);
    return file;
}

TEST(ImageFiles, ATinyPNGCannotAskForGigabytes) {
    // A text chunk declaring 1.8 GB in 73 bytes, a suggested-palette chunk declaring 1.3 GB in 131 bytes.
    std::vector<UInt8> text = {'T', 'i', 't', 'l', 'e', 0};
    text.resize(28, 'x');
    std::vector<UInt8> palette = {'p', 'a', 'l', 0, 8};
    for (UInt8 i = 0; palette.size() < 86; ++i)
        palette.push_back(i);
    struct Case {
        const char* type;
        std::vector<UInt8> data;
        UInt32 declared;
        std::size_t fileSize;
    };
    // Both declared lengths lie below PNG's limit of 2^31 - 1, so the number alone does not make
    // the chunk invalid. The file sizes are asserted below to keep the cases as small as they
    // claim to be.
    for (const Case& c : {Case{"tEXt", text, 0x6F000000u, 73}, Case{"sPLT", palette, 0x51000000u, 131}}) {
        SCOPED_TRACE(c.type);
        const std::vector<UInt8> file = OnePixelPNGWith(c.type, c.data, c.declared);
        ASSERT_EQ(file.size(), c.fileSize);
        // Runs once for the description alone, with no raster, and once with a raster for the
        // pixels, since both ways must refuse the file without a large allocation.
        for (bool pixels : {false, true}) {
            imaging::ImageFileInfo info;
            imaging::codecs::Raster raster({}, nullptr, 0, 0, 0);
            EXPECT_NE(imaging::codecs::DecodePNG(file.data(), file.size(), {}, info, pixels ? &raster : nullptr),
                      noErr);
            // Two ceilings are checked: one worked out from the file's size, and a fixed 4 MB that
            // holds even if that first bound were loosened.
            EXPECT_LE(imaging::codecs::LargestPNGAllocation(), imaging::codecs::PNGAllocationBound(file.size()));
            EXPECT_LT(imaging::codecs::LargestPNGAllocation(), std::size_t(4) << 20);
        }
    }
    // A real picture still reads, pixels and all.
    World source(300, 200);
    FillGradient(source, false);
    const std::vector<UInt8> real = imaging::EncodeImage(source, ImageFileFormat::png, {});
    World drawn(300, 200);
    ASSERT_EQ(imaging::DrawImageData(real.data(), real.size(), drawn, nullptr, {}, "real.png"), noErr);
    // Alpha is compared too: the source is opaque, so each pixel must come back with 0xFF.
    EXPECT_EQ(MaxDifference(source, drawn, true), 0);
}

TEST(ImageFiles, ReducedDrawingAveragesAndKeepsAConstantPictureConstant) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.extension);
        World source(400, 300);
        // The average of equal pixels is the same colour whatever the blocks averaged, so any
        // deviation comes from the scaling itself or, for JPEG, from its coding.
        Fill(source, 0xFF, 200, 100, 50);
        imaging::ImageWriteOptions options;
        options.jpegQuality = 100;
        const std::vector<UInt8> data = imaging::EncodeImage(source, kind.format, options);
        ASSERT_FALSE(data.empty());
        for (const int factor : {2, 3, 4, 8}) {
            // Whole-number division makes some ratios inexact: 400 / 3 gives 133 columns, about
            // 3.008 source columns for each, and 300 / 8 gives 37 rows. Source pixels then
            // straddle two target pixels, and their weights must still add up to one.
            World reduced(400 / factor, 300 / factor);
            const fs::path name = std::string("x.") + kind.extension;
            ASSERT_EQ(imaging::DrawImageData(data.data(), data.size(), reduced, nullptr, {}, name), noErr);
            World expected(400 / factor, 300 / factor);
            Fill(expected, 0xFF, 200, 100, 50);
            EXPECT_LE(MaxDifference(expected, reduced, true), kind.lossless ? 0 : 2) << "factor " << factor;
        }
    }
}

// A JPEG decoded at each of libjpeg's M/8 scales has the sides ScaledJPEGSide gives (rounded up), lands in a world
// of that size without another scaling, and shows the picture: a smooth one within a few levels of the whole
// decode averaged down to that size. A world of another size is scaled from the decoded picture; other kinds are
// drawn as ever.
TEST(ImageFiles, AJPEGIsDecodedAtTheEighthsAskedFor) {
    World source(403, 301);
    FillGradient(source, false);
    imaging::ImageWriteOptions options;
    options.jpegQuality = 95;
    const fs::path file = Folder() / "eighths.jpg";
    ASSERT_EQ(imaging::WriteImageFile(file, source, ImageFileFormat::jpeg, options), noErr);
    const int sides[8][2] = {{51, 38},   {101, 76},  {152, 113}, {202, 151},
                             {252, 189}, {303, 226}, {353, 264}, {403, 301}};
    for (int eighths = 1; eighths <= 8; ++eighths) {
        SCOPED_TRACE(eighths);
        // For example, one eighth of 403 is 50.375 and gives 51, and three eighths of 301 is
        // 112.875 and gives 113.
        const int width = imaging::ScaledJPEGSide(403, eighths), height = imaging::ScaledJPEGSide(301, eighths);
        EXPECT_EQ(width, sides[eighths - 1][0]);
        EXPECT_EQ(height, sides[eighths - 1][1]);
        World scaled(width, height), averaged(width, height);
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::DrawImageFileAtScale(file, eighths, scaled, &info), noErr);
        // The description keeps the sides of the whole picture, not those of the reduced decode.
        EXPECT_EQ(info.width, 403);
        EXPECT_EQ(info.height, 301);
        ASSERT_EQ(imaging::DrawImageFile(file, averaged), noErr);
        EXPECT_LE(MaxDifference(scaled, averaged, false), 4);
    }
    // Two eighths of the picture is 101 by 76, so a world of 100 by 100 cannot take the decoded
    // rows as they are and needs the second scaling.
    World other(100, 100), expected(100, 100);
    ASSERT_EQ(imaging::DrawImageFileAtScale(file, 2, other), noErr);
    ASSERT_EQ(imaging::DrawImageFile(file, expected), noErr);
    EXPECT_LE(MaxDifference(other, expected, false), 4);
    const fs::path png = Folder() / "eighths.png";
    ASSERT_EQ(imaging::WriteImageFile(png, source, ImageFileFormat::png, {}), noErr);
    World whole(403, 301);
    // The two eighths have no effect on a PNG: the world has the full sides and must match the
    // source exactly.
    ASSERT_EQ(imaging::DrawImageFileAtScale(png, 2, whole), noErr);
    EXPECT_EQ(MaxDifference(whole, source, false), 0);
}

TEST(ImageFiles, JPEGExposesOrientationThumbnailAndProfile) {
    World thumbnailSource(16, 12);
    FillGradient(thumbnailSource, false);
    const std::vector<UInt8> thumbnail = imaging::EncodeImage(thumbnailSource, ImageFileFormat::jpeg, {});
    // 70000 bytes split into 65519 and 4481, so the reader has to join two segments to get the
    // profile back byte for byte.
    const std::vector<UInt8> profile = FakeProfile(70000); // spans two markers
    World source(64, 48);
    FillGradient(source, false);
    std::vector<UInt8> jpeg = imaging::EncodeImage(source, ImageFileFormat::jpeg, {});
    jpeg = WithJPEGSegments(jpeg, ExifSegment(6, thumbnail), ProfileSegments(profile));
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageDataInfo(jpeg.data(), jpeg.size(), &info), noErr);
    EXPECT_EQ(info.orientation, 6);
    EXPECT_EQ(info.exifThumbnail, thumbnail);
    EXPECT_EQ(info.iccProfile, profile);
    imaging::ImageLimits small;
    small.maxProfileBytes = 1000;
    // A profile above the limit makes the reader answer an error; it is not dropped quietly while
    // the rest is described.
    EXPECT_EQ(imaging::ReadImageDataInfo(jpeg.data(), jpeg.size(), &info, small), codecSizeErr);
}

// JPEG data made by libjpeg itself: `components` samples a pixel in `space`, the layout set by `configure`, each row
// filled by `fill`.
std::vector<UInt8> LibjpegData(int width, int height, int components, J_COLOR_SPACE space,
                               const std::function<void(jpeg_compress_struct&)>& configure,
                               const std::function<void(unsigned y, std::vector<UInt8>& row)>& fill) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which already reports
    // through it.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself and grows it as needed.
    // The memory then belongs to this function, which releases it with free.
    jpeg_mem_dest(&encoder, &out, &size);
    encoder.image_width = JDIMENSION(width);
    encoder.image_height = JDIMENSION(height);
    encoder.input_components = components;
    encoder.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first. The configure callback runs
    // afterwards, or its settings would be overwritten, and before jpeg_start_compress, which
    // fixes them.
    jpeg_set_defaults(&encoder);
    configure(encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<UInt8> row(std::size_t(width) * std::size_t(components));
    // jpeg_write_scanlines moves next_scanline on, which is what ends the loop; fill gets the
    // number of the row about to be written.
    while (encoder.next_scanline < encoder.image_height) {
        fill(encoder.next_scanline, row);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&encoder, &line, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // Copied only after jpeg_finish_compress, which flushes the last data and the end mark and
    // sets the final pointer and size.
    std::vector<UInt8> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// A CMYK (or YCCK) JPEG of four stripes of 8 pixels, each pixel's inks given as amounts (255 full); with Adobe's
// marker the file stores them inverted, as Photoshop writes them.
std::vector<UInt8> CMYKJPEG(J_COLOR_SPACE stored, bool adobe, const std::vector<std::array<UInt8, 4>>& stripes) {
    // The width follows the number of stripes: six stripes make 48 by 8 pixels, so each stripe
    // fills one 8 by 8 block of its own.
    return LibjpegData(
        int(8 * stripes.size()), 8, 4, JCS_CMYK,
        [&](jpeg_compress_struct& encoder) {
            jpeg_set_colorspace(&encoder, stored);
            jpeg_set_quality(&encoder, 100, TRUE);
            // Must come after jpeg_set_colorspace, which sets this flag itself for CMYK and YCCK
            // and would undo the choice.
            encoder.write_Adobe_marker = adobe ? TRUE : FALSE;
        },
        [&](unsigned, std::vector<UInt8>& row) {
            // Each row is the same. With the marker an ink of 255 is stored as 0 and one of 0 as
            // 255; without it the amounts go in unchanged.
            std::size_t i = 0;
            for (const auto& inks : stripes)
                for (int x = 0; x < 8; ++x)
                    for (UInt8 ink : inks)
                        row[i++] = adobe ? UInt8(255 - ink) : ink;
        });
}

TEST(ImageFiles, CMYKAndYCCKJPEGsAreDrawnInRGB) {
    // No ink is white, full cyan is (0, 255, 255), magenta and yellow (255, 0, 255) and (255, 255, 0), full black
    // is black whatever else.
    const std::vector<std::array<UInt8, 4>> stripes = {{0, 0, 0, 0},   {255, 0, 0, 0}, {0, 255, 0, 0},
                                                       {0, 0, 255, 0}, {0, 0, 0, 255}, {255, 255, 0, 255}};
    const std::array<UInt8, 3> rgb[] = {{255, 255, 255}, {0, 255, 255}, {255, 0, 255},
                                        {255, 255, 0},   {0, 0, 0},     {0, 0, 0}};
    // YCCK is tried only with Adobe's marker, because without it libjpeg takes four components to
    // be plain CMYK.
    struct Case {
        const char* what;
        J_COLOR_SPACE stored;
        bool adobe;
    } cases[] = {{"CMYK", JCS_CMYK, false}, {"Adobe CMYK", JCS_CMYK, true}, {"Adobe YCCK", JCS_YCCK, true}};
    for (const Case& c : cases) {
        const std::vector<UInt8> jpeg = CMYKJPEG(c.stored, c.adobe, stripes);
        imagesamples::World drawn(int(8 * stripes.size()), 8);
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::DrawImageData(jpeg.data(), jpeg.size(), drawn, &info, {}, "cmyk.jpg"), noErr) << c.what;
        for (std::size_t i = 0; i < stripes.size(); ++i) {
            // The middle of the stripe is read, away from the edges where chroma shared with the
            // neighbouring stripe could tint the pixel.
            const UInt8* p = drawn.Pixel(int(i * 8 + 4), 4);
            EXPECT_EQ(p[0], 0xFF) << c.what;
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(p[1 + channel], rgb[i][std::size_t(channel)], 6) << c.what << " stripe " << i;
        }
    }
}

// A CMYK printer profile whose inks print other colours than their names: cyan prints red, magenta green, yellow
// blue (black stays black), so a picture matched through it tells itself from one matched by the plain complement.
std::vector<UInt8> SwappedInksProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // A version 2 Lab profile and the matching TYPE_LabV2_16 are used because the printer profile
    // is version 2.1, whose 16-bit Lab encoding differs from that of version 4.
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_LabV2_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    // Two grid points for each of the four inks give 2^4 = 16 nodes, one for each combination of
    // no ink and full ink. Amounts in between are interpolated.
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
    cmsStageSampleCLut16bit(
        grid,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
            // Full black makes k 0 and with it all three colours. With cyan alone, c is 1 and the
            // others 0, which gives (65535, 0, 0), red, where the plain complement would give (0,
            // 65535, 65535).
            const double k = 1.0 - in[3] / 65535.0;
            // Cyan takes the green and blue away (leaving red), magenta red and blue, yellow red and green.
            const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0;
            const cmsUInt16Number rgb[3] = {cmsUInt16Number(65535 * k * (1 - m) * (1 - y)),
                                            cmsUInt16Number(65535 * k * (1 - c) * (1 - y)),
                                            cmsUInt16Number(65535 * k * (1 - c) * (1 - m))};
            // The cargo is the toLab transform passed below. It turns the node's RGB into the Lab
            // value the table stores, so it must stay alive until the sampling is done.
            cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, out, 1);
            return TRUE;
        },
        toLab, 0);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // The pipeline owns the grid from here on, so the grid is not freed separately. Writing the
    // tag stores a copy, which is why the pipeline can be freed before the profile is saved.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, grid);
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only reports the size; the second one fills the vector.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<UInt8> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

TEST(ImageFiles, ACMYKJPEGIsMatchedThroughTheProfileItCarries) {
    const std::vector<std::array<UInt8, 4>> stripes = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}};
    const std::array<UInt8, 3> rgb[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const std::vector<UInt8> profile = SwappedInksProfile();
    // An ICC header alone takes 128 bytes, so a longer result shows that the profile was saved
    // with something in it.
    ASSERT_GT(profile.size(), 128u);
    const std::vector<UInt8> jpeg =
        imagesamples::WithJPEGSegments(CMYKJPEG(JCS_YCCK, true, stripes), imagesamples::ProfileSegments(profile));
    imagesamples::World drawn(int(8 * stripes.size()), 8);
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::DrawImageData(jpeg.data(), jpeg.size(), drawn, &info, {}, "cmyk.jpg"), noErr);
    EXPECT_FALSE(info.iccProfile.empty());
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        const UInt8* p = drawn.Pixel(int(i * 8 + 4), 4);
        // A reader that ignored the profile would draw the first stripe as (0, 255, 255) instead
        // of (255, 0, 0), far outside the 12 levels allowed.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(p[1 + channel], rgb[i][std::size_t(channel)], 12) << "stripe " << i;
    }
}

TEST(ImageFiles, PICTFilesWithAndWithoutTheirHeaderAreDrawn) {
    World source(30, 20);
    FillGradient(source, false);
    const std::vector<UInt8> picture = PictureOf(source);
    for (const bool header : {true, false}) {
        std::vector<UInt8> data(header ? 512 : 0, 0);
        data.insert(data.end(), picture.begin(), picture.end());
        imaging::ImageFileInfo info;
        World back(30, 20);
        // No name is given, so the reader must know a PICT by its contents, both behind 512 zero
        // bytes and starting at the first byte.
        ASSERT_EQ(imaging::DrawImageData(data.data(), data.size(), back, &info), noErr);
        EXPECT_EQ(info.format, ImageFileFormat::pict);
        EXPECT_EQ(info.width, 30);
        EXPECT_LE(MaxDifference(source, back, false), 0);
    }
}

TEST(ImageFiles, WritingFailsWithoutAFolderAndForKindsWithoutAWriter) {
    World source(4, 4);
    EXPECT_NE(imaging::WriteImageFile(Folder() / "missing" / "x.png", source, ImageFileFormat::png, {}), noErr);
    EXPECT_EQ(imaging::WriteImageFile(Folder() / "x.pict", source, ImageFileFormat::pict, {}), OSErr(noCodecErr));
    EXPECT_EQ(imaging::WriteImageFile(Folder() / "x.bin", nullptr, ImageFileFormat::png, {}), codecErr);
    // The refused write must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(Folder() / "x.bin"));
}

TEST(ImageFiles, BrokenFilesGiveAnErrorNeverAPicture) {
    for (const BrokenFile& broken : BrokenFiles()) {
        SCOPED_TRACE(broken.what);
        World world(32, 32);
        imaging::ImageLimits limits;
        // About 67 million pixels. The JPEG changed to 65000 by 65000 claims over 4.2 billion, so
        // its sides alone put it beyond the limit.
        limits.maxPixels = std::size_t(64) << 20;
        imaging::ImageFileInfo info;
        const OSErr drawn =
            imaging::DrawImageData(broken.data.data(), broken.data.size(), world, &info, limits, broken.name);
        EXPECT_NE(drawn, noErr);
        // The check runs separately from the drawing and must refuse the same files under the same
        // limits.
        EXPECT_NE(imaging::CheckImageData(broken.data.data(), broken.data.size(), limits, broken.name), noErr);
    }
}

// A JPEG of the given layout with detail in every block, so that its entropy-coded data is most of the file.
std::vector<UInt8> DetailedJPEG(bool progressive, int restartRows, bool grey) {
    return LibjpegData(
        240, 160, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB,
        [&](jpeg_compress_struct& encoder) {
            jpeg_set_quality(&encoder, 90, TRUE);
            // Counted in rows of coded blocks; 0 writes no restart markers.
            encoder.restart_in_rows = restartRows;
            if (progressive)
                jpeg_simple_progression(&encoder);
        },
        [](unsigned y, std::vector<UInt8>& row) {
            // A slanting ramp plus a checker of 3 by 3 samples, wrapped at 256. In row 0, sample 2
            // is 14 and sample 3 is 21 + 40 = 61, and such jumps leave every block with much to
            // code.
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = UInt8((i * 7 + y * 13 + ((i / 3 + y / 3) & 1) * 40) & 0xFF);
        });
}

// The completeness check takes every whole picture and refuses a JPEG cut anywhere, in its headers, in any scan of
// its entropy-coded data or just before its end mark, whatever its layout: it must decode every segment.
TEST(ImageFiles, TheCompletenessCheckTakesWholePicturesAndRefusesJPEGsCutAnywhere) {
    World source(64, 40);
    FillGradient(source, true);
    for (const Kind& kind : kKinds) {
        const std::vector<UInt8> data = imaging::EncodeImage(source, kind.format, {});
        EXPECT_EQ(imaging::CheckImageData(data.data(), data.size(), {}, std::string("x.") + kind.extension), noErr)
            << kind.extension;
    }
    std::vector<UInt8> pict(512, 0);
    const std::vector<UInt8> picture = PictureOf(source);
    pict.insert(pict.end(), picture.begin(), picture.end());
    EXPECT_EQ(imaging::CheckImageData(pict.data(), pict.size(), {}, "x.pict"), noErr);
    const std::vector<UInt8> cmyk = CMYKJPEG(JCS_YCCK, true, {{0, 0, 0, 0}, {255, 0, 0, 0}});
    EXPECT_EQ(imaging::CheckImageData(cmyk.data(), cmyk.size(), {}, "cmyk.jpg"), noErr);

    struct Layout {
        const char* what;
        std::vector<UInt8> jpeg;
    } layouts[] = {{"baseline", DetailedJPEG(false, 0, false)},
                   {"progressive", DetailedJPEG(true, 0, false)},
                   {"restart markers every row of blocks", DetailedJPEG(false, 1, false)},
                   {"grey", DetailedJPEG(false, 0, true)}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::vector<UInt8>& jpeg = layout.jpeg;
        ASSERT_EQ(imaging::CheckImageData(jpeg.data(), jpeg.size(), {}, "x.jpg"), noErr);
        // The end mark is two bytes long, so these two cuts lose all of it and its second half
        // while the picture data stays whole. The loop below adds 31 cuts spread evenly over the
        // file.
        std::vector<std::size_t> keeps = {jpeg.size() - 2, jpeg.size() - 1};
        for (std::size_t part = 1; part < 32; ++part)
            keeps.push_back(jpeg.size() * part / 32);
        for (const std::size_t keep : keeps) {
            const std::vector<UInt8> cut = Cut(jpeg, keep);
            EXPECT_EQ(imaging::CheckImageData(cut.data(), cut.size(), {}, "x.jpg"), codecBadDataErr)
                << keep << " of " << jpeg.size() << " bytes";
        }
    }
}

TEST(ImageFiles, MissingAndUnknownFiles) {
    imaging::ImageFileInfo info;
    EXPECT_EQ(imaging::ReadImageFileInfo(Folder() / "none.jpg", &info), fnfErr);
    const fs::path text = Folder() / "text.jpg";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(text) << "not a picture";
    // The .jpg in the name does not help: the contents match no kind, which is a different error
    // from a missing file.
    EXPECT_EQ(imaging::ReadImageFileInfo(text, &info), noCodecErr);
}

} // namespace

namespace {

// The fuzz targets' seeds were written by ImageMagick: pictures of other programs, each read whole. Seeds named
// "refused-…" are hostile files a reader must turn down.
TEST(ImageFiles, FilesOfOtherProgramsAreRead) {
    const fs::path seeds = fs::path(NELV_SOURCE_DIR) / "platform/imaging/tests/fuzz/seeds";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(seeds)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        imaging::ImageFileInfo info;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. Such seeds are not counted below.
        if (entry.path().filename().string().rfind("refused-", 0) == 0) {
            EXPECT_NE(imaging::ReadImageFileInfo(entry.path(), &info), noErr);
            continue;
        }
        // Leaves the test on failure, because the world below takes its sides from info.
        ASSERT_EQ(imaging::ReadImageFileInfo(entry.path(), &info), noErr);
        World world(info.width, info.height);
        EXPECT_EQ(imaging::DrawImageFile(entry.path(), world), noErr);
        // Every seed is a gradient from top to bottom (ImageMagick's Targa files say bottom-up and store the top
        // row first, so which end is which is not checked).
        EXPECT_NE(std::memcmp(world.Pixel(0, 0), world.Pixel(0, info.height - 1), 4), 0);
        ++count;
    }
    // Without a minimum the test would pass on a folder with no readable seeds, having checked
    // nothing.
    EXPECT_GE(count, 6);
}

} // namespace
