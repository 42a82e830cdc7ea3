// The all-files handler's readers: which reader reads which file, the sizes they read at (half size, whole, a
// thumbnail of at most 160 pixels) with the file size and scaling factor they record, and what an image file tells
// of its orientation and resolution.
#include "foundation/ColorProfiles.h"
#include "foundation/ImageImportExport.h"
#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/imaging/tests/ImageFileSamples.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "station/input/CImageFile.h"
#include "station/input/ThumbnailResources.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/picturefiles/PerImageRecords.h"

#include <cmath>
#include <cstring>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// The JPEG with an EXIF orientation (0: none).
std::vector<unsigned char> WithOrientation(std::vector<unsigned char> jpeg, UInt16 orientation) {
    if (orientation == 0)
        return jpeg;
    const unsigned char app1[] = {0xFF,
                                  0xE1,
                                  0x00,
                                  34,
                                  'E',
                                  'x',
                                  'i',
                                  'f',
                                  0,
                                  0,
                                  'M',
                                  'M',
                                  0x00,
                                  0x2A,
                                  0,
                                  0,
                                  0,
                                  8,
                                  0,
                                  1,
                                  0x01,
                                  0x12,
                                  0x00,
                                  0x03,
                                  0,
                                  0,
                                  0,
                                  1,
                                  UInt8(orientation >> 8),
                                  UInt8(orientation),
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0};
    jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
    return jpeg;
}

// A grey JPEG with an EXIF orientation (0: none).
std::vector<unsigned char> OrientedJPEG(int width, int height, UInt16 orientation) {
    return WithOrientation(testing_support::EncodeGrayJPEG(width, height), orientation);
}

// A PICT file of a world: the 512-byte header of files, then the picture.
std::vector<unsigned char> PICTFile(int width, int height) {
    imagesamples::World source(width, height);
    imagesamples::FillGradient(source, true);
    std::vector<unsigned char> file(512, 0);
    const std::vector<UInt8> picture = imagesamples::PictureOf(source);
    file.insert(file.end(), picture.begin(), picture.end());
    return file;
}

Point SizeOf(GWorldPtr world) {
    Rect bounds;
    GetPortBounds(world, &bounds);
    return Point{SInt16(bounds.bottom - bounds.top), SInt16(bounds.right - bounds.left)};
}

class AllFilesReaders : public InputHandlerTree {
protected:
    void TearDown() override {
        ResetImageFileReaders();
        InputHandlerTree::TearDown();
    }
    // What the image writers read of the settings.
    static void useImageFileReaders() {
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(90); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{0, 0}; };
        InstallImageFileReaders(readers);
    }
    FSSpec write(const std::string& name, const std::vector<unsigned char>& bytes) {
        testing_support::WriteBytes(tree() / name, bytes);
        return specIn(tree(), name);
    }
    FSSpec writePNG(const std::string& name, int width, int height) {
        const Rect bounds{0, 0, SInt16(height), SInt16(width)};
        GWorldPtr world = myNewGWorld(&bounds);
        EXPECT_EQ(imaging::WriteImageFile(tree() / name, world, imaging::ImageFileFormat::png, {}), noErr);
        DisposeGWorld(world);
        return specIn(tree(), name);
    }
};

TEST_F(AllFilesReaders, EachFileGoesToTheReaderThatTakesItWithItsSizeBookkeeping) {
    struct Case {
        FSSpec file;
        bool picture;   // a preview comes back
        Point preview;  // its size (v, h)
        Point fileSize; // the file size recorded on the handler
        SInt16 scaling; // the scaling factor recorded
    };
    const Case cases[] = {
        // The camera-format reader: half size, twice that as the file size.
        {write("IMG_0001.JPG", OrientedJPEG(4001, 3001, 0)), true, {1500, 2000}, {3000, 4000}, 2},
        // Accepted by its raw name, read as far as the imaging layer reads it (this one holds JPEG data).
        {write("c.cr2", OrientedJPEG(64, 48, 0)), true, {24, 32}, {48, 64}, 2},
        // Other formats: the other reader, reduced by 2; it keeps the full size as its own file size, and only its
        // scaling factor is taken over.
        {writePNG("e.png", 301, 201), true, {100, 150}, {0, 0}, 2},
        // A PICT file with the 512-byte header of files.
        {write("f.pict", PICTFile(60, 40)), true, {20, 30}, {0, 0}, 2},
        // The professional raw files belong to the camera side's readers; none of ours reads them.
        {write("h.dcr", OrientedJPEG(64, 48, 0)), false, {0, 0}, {0, 0}, 1},
        // A picture's name over other data, and a file no reader knows.
        {write("fake.jpg", {'t', 'e', 'x', 't'}), false, {0, 0}, {0, 0}, 1},
        {write("notes.txt", {'t', 'e', 'x', 't'}), false, {0, 0}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        handler.SetFileSize(Point{0, 0});
        handler.SetScalingFactor(1);
        handler.SetCurrentFile(c.file);
        GWorldPtr preview = handler.GetPreviewImage();
        const std::string name = filetest::nameOf(c.file);
        ASSERT_EQ(preview != nullptr, c.picture) << name;
        Point size;
        handler.GetFileSize(size);
        EXPECT_EQ(size.h, c.fileSize.h) << name;
        EXPECT_EQ(size.v, c.fileSize.v) << name;
        EXPECT_EQ(handler.GetScalingFactor(), c.scaling) << name;
        if (preview == nullptr)
            continue;
        EXPECT_EQ(SizeOf(preview).h, c.preview.h) << name;
        EXPECT_EQ(SizeOf(preview).v, c.preview.v) << name;
        DisposeGWorld(preview);
    }
}

TEST_F(AllFilesReaders, FullSizeAndThumbnailsAndTheWorkingRotation) {
    handler.SetCurrentFile(write("IMG_0002.JPG", OrientedJPEG(400, 300, 0)));
    GWorldPtr full = handler.GetFullSizeImage();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(SizeOf(full).h, 400);
    EXPECT_EQ(SizeOf(full).v, 300);
    DisposeGWorld(full);
    Point size;
    handler.GetFileSize(size);
    EXPECT_EQ(size.h, 400);

    GWorldPtr thumbnail = handler.GetThumbnailImage();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(SizeOf(thumbnail).h, 160);
    EXPECT_EQ(SizeOf(thumbnail).v, 120);
    DisposeGWorld(thumbnail);

    // Turned by the working rotation.
    handler.SetRotationFloat(90);
    GWorldPtr turned = handler.GetPreviewImage();
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(SizeOf(turned).h, 150);
    EXPECT_EQ(SizeOf(turned).v, 200);
    DisposeGWorld(turned);
    handler.SetRotationFloat(0);

    // A picture smaller than a thumbnail keeps its size; the other reader's thumbnail is reduced by 8.
    handler.SetCurrentFile(write("small.jpg", OrientedJPEG(100, 50, 0)));
    thumbnail = handler.GetThumbnailImage();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(SizeOf(thumbnail).h, 100);
    DisposeGWorld(thumbnail);
    handler.SetCurrentFile(writePNG("wide.png", 800, 80));
    thumbnail = handler.GetThumbnailImage();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(SizeOf(thumbnail).h, 100);
    EXPECT_EQ(SizeOf(thumbnail).v, 10);
    handler.GetFileSize(size);
    EXPECT_EQ(size.h, 800);
    DisposeGWorld(thumbnail);
}

TEST_F(AllFilesReaders, OrientationResolutionAndTransformOfAnImageFile) {
    struct Case {
        UInt16 tag; // 0: none
        SInt16 orientation;
    };
    const Case cases[] = {{0, -1}, {1, 1}, {6, 6}, {8, 8}, {9, 1}};
    for (const Case& c : cases) {
        const FSSpec spec = write("o" + std::to_string(c.tag) + ".jpg", OrientedJPEG(40, 30, c.tag));
        FSRef ref;
        ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
        CImageFile file(&ref);
        EXPECT_EQ(file.GetOrientation(), c.orientation) << c.tag;
        EXPECT_EQ(file.GetDpiWidth(), 72.0f) << c.tag;
        const Rect rect = file.GetImageRect();
        EXPECT_EQ(rect.right, 40);
        EXPECT_EQ(rect.bottom, 30);
        if (c.orientation == -1) {
            const CGAffineTransform t = file.GetImageTransform();
            EXPECT_EQ(std::vector<double>({t.a, t.b, t.c, t.d, t.tx, t.ty}), std::vector<double>({1, 0, 0, 1, 0, 0}));
        }
    }
    // Without a readable file there is no description.
    const FSSpec broken = write("broken.jpg", {0xFF, 0xD8, 0xFF});
    FSRef ref;
    ASSERT_EQ(FSpMakeFSRef(&broken, &ref), noErr);
    CImageFile file(&ref);
    EXPECT_FALSE(file.HasImage());
    EXPECT_EQ(file.GetOrientation(), -1);
    EXPECT_EQ(file.GetDpiWidth(), 0.0f);
}

// The upright picture is 32 x 16 with a white 8 x 8 block at its top left, a grey one at its top right, black
// elsewhere; each file stores it as its orientation says (blocks counted in eights of the stored picture), and
// every one comes in upright, as a photo program shows it.
TEST_F(AllFilesReaders, EveryExifOrientationComesInUpright) {
    InputHandlerSettings().rotateByMetadata = true;
    struct Case {
        UInt16 orientation;
        int width, height;
        int whiteX, whiteY, greyX, greyY;
    };
    const Case cases[] = {
        {1, 32, 16, 0, 0, 3, 0}, {2, 32, 16, 3, 0, 0, 0}, {3, 32, 16, 3, 1, 0, 1}, {4, 32, 16, 0, 1, 3, 1},
        {5, 16, 32, 0, 0, 0, 3}, {6, 16, 32, 0, 3, 0, 0}, {7, 16, 32, 1, 3, 1, 0}, {8, 16, 32, 1, 0, 1, 3},
    };
    for (const Case& c : cases) {
        imagesamples::World stored(c.width, c.height);
        imagesamples::Fill(stored, 0xFF, 0, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::memset(stored.Pixel(c.whiteX * 8 + x, c.whiteY * 8 + y) + 1, 255, 3);
                std::memset(stored.Pixel(c.greyX * 8 + x, c.greyY * 8 + y) + 1, 128, 3);
            }
        imaging::ImageWriteOptions options;
        options.jpegQuality = 100;
        const std::vector<UInt8> jpeg = imaging::EncodeImage(stored, imaging::ImageFileFormat::jpeg, options);
        const std::string name = "turned" + std::to_string(c.orientation) + ".jpg";
        const FSSpec spec = write(name, WithOrientation({jpeg.begin(), jpeg.end()}, c.orientation));
        TImageFileObject* image = add(spec);
        ASSERT_NE(image, nullptr);
        handler.SetCurrentFile(spec);
        handler.SetRotationFloat(image->GetRotation());
        GWorldPtr upright = handler.GetFullSizeImage();
        ASSERT_NE(upright, nullptr) << name;
        ASSERT_EQ(SizeOf(upright).h, 32) << name;
        ASSERT_EQ(SizeOf(upright).v, 16) << name;
        PixMapHandle pixels = GetGWorldPixMap(upright);
        const auto green = [&](int x, int y) {
            return int(reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels))[y * GetPixRowBytes(pixels) + x * 4 + 2]);
        };
        EXPECT_GT(green(4, 4), 220) << name << ": white at the top left";
        EXPECT_NEAR(green(28, 4), 128, 20) << name << ": grey at the top right";
        EXPECT_LT(green(4, 12), 30) << name << ": black below";
        EXPECT_LT(green(28, 12), 30) << name << ": black below";
        DisposeGWorld(upright);
    }
}

// With 'usth' (and thumbnails not of the large size) the other reader's thumbnail is the file's own picture: its
// preview picture, made and stored the first time; otherwise the picture read reduced by 8.
TEST_F(AllFilesReaders, TheOtherFormatsThumbnailIsTheFilesOwnPictureWhenTheSettingsSaySo) {
    useImageFileReaders();
    struct Reset {
        ~Reset() { InputHandlerSettings().useFileThumbnails = false; }
    } reset;
    struct Case {
        bool useFileThumbnails;
        SInt16 width, height;
        bool previewStored;
    } cases[] = {{false, 100, 50, false}, {true, kPreviewLongSide, kPreviewLongSide / 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useFileThumbnails);
        const std::string name = c.useFileThumbnails ? "own.png" : "reduced.png";
        const FSSpec spec = writePNG(name, 800, 400);
        InputHandlerSettings().useFileThumbnails = c.useFileThumbnails;
        handler.SetCurrentFile(spec);
        GWorldPtr thumbnail = handler.GetThumbnailImage();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(SizeOf(thumbnail).h, c.width);
        EXPECT_EQ(SizeOf(thumbnail).v, c.height);
        DisposeGWorld(thumbnail);
        TFile file(spec);
        EXPECT_EQ(hasThumbNail(&file), c.previewStored);
    }
}

// The copy for the image editor: a JPEG stays a JPEG, a raw file becomes a TIFF ending in ".TIF", each named with
// " copy" (and a number when that is taken) before the extension, turned as shown unless the turn is ignored.
TEST_F(AllFilesReaders, ConvertFileWritesTheEditorsCopyBesideThePicture) {
    struct Case {
        const char* name;
        bool ignoreRotation;
        const char* copy;
        imaging::ImageFileFormat format;
        SInt16 width, height; // of the copy
    } cases[] = {
        {"IMG_0001.JPG", false, "IMG_0001 copy.JPG", imaging::ImageFileFormat::jpeg, 30, 40},
        {"IMG_0001.JPG", true, "IMG_0001 copy 1.JPG", imaging::ImageFileFormat::jpeg, 40, 30},
        {"IMG_0001.CR2", true, "IMG_0001 copy.TIF", imaging::ImageFileFormat::tiff, 40, 30},
    };
    useImageFileReaders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!fs::exists(tree() / c.name))
            write(c.name, OrientedJPEG(40, 30, 0));
        FSSpec file = specIn(tree(), c.name);
        handler.SetRotationFloat(90);
        ASSERT_TRUE(handler.ConvertFile(&file, c.ignoreRotation));
        EXPECT_EQ(filetest::nameOf(file), c.copy);
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::ReadImageFileInfo(tree() / c.copy, &info), noErr);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(handler.GetRotation(), 90) << "the working rotation is kept";
    }
    FSSpec unreadable = write("broken.jpg", {0xFF, 0xD8, 0xFF});
    EXPECT_FALSE(handler.ConvertFile(&unreadable, false));
    EXPECT_EQ(filetest::nameOf(unreadable), "broken.jpg");
}

// sRGB's pure green written as Adobe RGB values with that profile: read with the colour settings' 'apem' on it
// is sRGB's green again, with it off the values as stored.
TEST_F(AllFilesReaders, AnEmbeddedProfileIsAppliedWhenTheColourSettingsSaySo) {
    // The wide-gamut working space of 1998: Adobe RGB's primaries and gamma.
    const std::vector<char> wide = testprofiles::WideRGBBytes();
    const std::vector<UInt8> AdobeRGBProfile(wide.begin(), wide.end());
    imagesamples::World stored(16, 16);
    imagesamples::Fill(stored, 0xFF, 144, 255, 60);
    imaging::ImageWriteOptions options;
    options.jpegQuality = 100;
    const std::vector<UInt8> jpeg =
        imagesamples::WithJPEGSegments(imaging::EncodeImage(stored, imaging::ImageFileFormat::jpeg, options),
                                       imagesamples::ProfileSegments(AdobeRGBProfile));
    const FSSpec spec = write("adobe.jpg", {jpeg.begin(), jpeg.end()});
    std::vector<UInt8> colourSettings(sizeof(tColorSyncPrefs), 0);
    ColorSyncReaders readers;
    readers.colorSyncPrefs = [&] { return colourSettings.data(); };
    readers.printerType = [] { return SInt16(17); };
    readers.status = [](ConstStr255Param) {};
    InstallColorSyncReaders(readers);
    struct Case {
        SInt16 apply;
        int red, green, blue;
    } cases[] = {{1, 0, 255, 1}, {0, 144, 255, 60}};
    for (const Case& c : cases) {
        reinterpret_cast<tColorSyncPrefs*>(colourSettings.data())->applyEmbeddedProfiles = c.apply;
        handler.SetCurrentFile(spec);
        GWorldPtr full = handler.GetFullSizeImage();
        ASSERT_NE(full, nullptr);
        PixMapHandle pixels = GetGWorldPixMap(full);
        const UInt8* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + 8 * GetPixRowBytes(pixels) + 8 * 4;
        EXPECT_NEAR(p[1], c.red, 8) << "apem " << c.apply;
        EXPECT_NEAR(p[2], c.green, 8) << "apem " << c.apply;
        EXPECT_NEAR(p[3], c.blue, 8) << "apem " << c.apply;
        DisposeGWorld(full);
    }
    ResetColorSyncReaders();
}

TEST(ImageFileTransforms, EveryOrientationOfAPictureW5H3) {
    const double w = 5, h = 3;
    const std::vector<std::vector<double>> expected = {
        {1, 0, 0, 1, 0, 0},   {-1, 0, 0, 1, w, 0}, {-1, 0, 0, -1, w, h}, {1, 0, 0, -1, 0, h},
        {0, -1, -1, 0, h, w}, {0, -1, 1, 0, 0, w}, {0, 1, 1, 0, 0, 0},   {0, 1, -1, 0, h, 0},
    };
    for (SInt16 orientation = 1; orientation <= 8; ++orientation) {
        const CGAffineTransform t = ImageTransformForOrientation(orientation, w, h);
        EXPECT_EQ(std::vector<double>({t.a, t.b, t.c, t.d, t.tx, t.ty}), expected[size_t(orientation - 1)])
            << orientation;
    }
}

} // namespace

namespace {

// The mean of the red, green and blue samples of an offscreen.
double MeanLevel(GWorldPtr world) {
    const imaging::PixelBuffer pixels = imaging::OffscreenBuffer(world);
    double sum = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const std::ptrdiff_t at = y * pixels.rowBytes + x * pixels.pixelStep;
            sum += pixels.red[at] + pixels.green[at] + pixels.blue[at];
        }
    return sum / (3.0 * pixels.width * pixels.height);
}

TEST_F(AllFilesReaders, APictureIsReadThroughItsOwnColourAdjustment) {
    const FSSpec plain = write("plain.jpg", testing_support::EncodeGrayJPEG(48, 32));
    const FSSpec brighter = write("brighter.jpg", testing_support::EncodeGrayJPEG(48, 32));
    myCocoaImageColorAdjustInfo record{};
    SetDefaultForMyCocoaImageColorAdjust(&record);
    record.values[1] += 0.25f; // brightness
    ASSERT_TRUE(saveColorAdjustToFile(brighter, &record));

    struct Level {
        double full, preview, thumbnail;
    };
    const auto levels = [this](const FSSpec& file) {
        handler.SetCurrentFile(file);
        Level level{};
        for (auto [read, out] : {std::pair{&TNELVFileHandler::GetFullSizeImage, &level.full},
                                 {&TNELVFileHandler::GetPreviewImage, &level.preview},
                                 {&TNELVFileHandler::GetThumbnailImage, &level.thumbnail}}) {
            GWorldPtr world = (handler.*read)();
            EXPECT_NE(world, nullptr) << filetest::nameOf(file);
            if (world == nullptr)
                continue;
            *out = MeanLevel(world);
            DisposeGWorld(world);
        }
        return level;
    };
    getMyNewOneUpPrefs()->newColorAdjust = 0;
    const Level asRead = levels(brighter);
    EXPECT_EQ(levels(plain).full, asRead.full) << "without the setting the record is not applied";

    getMyNewOneUpPrefs()->newColorAdjust = 1;
    const Level neutral = levels(plain);
    EXPECT_EQ(neutral.full, asRead.full) << "a picture without a record is read with the neutral defaults";
    EXPECT_EQ(neutral.preview, asRead.preview);
    const Level adjusted = levels(brighter);
    EXPECT_GT(adjusted.full, asRead.full + 20);
    EXPECT_GT(adjusted.preview, asRead.preview + 20);
    EXPECT_GT(adjusted.thumbnail, asRead.thumbnail + 20);
}

} // namespace
