// Image file output: the program's own TIFF (its 242-byte header byte for byte, read by libtiff's tiffinfo and
// ImageMagick's identify when they are installed) and raw writers, the save-as types, names of copies, and writers
// that answer false when nothing could be written.
#include "station/picturefiles/ImageFileOutput.h"

#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "prefs/PrinterKinds.h"
#include "station/input/tests/InputFileTree.h"
#include "station/input/tests/OutsideTools.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

namespace fs = std::filesystem;

using inputtest::commandOutput;
using inputtest::installed;
using inputtest::storedBytes;
using inputtest::StoredField;

// A width × height offscreen whose pixel (x, y) is red 10x+1, green 20y+2, blue 3, alpha 0x80.
GWorldPtr patternOffscreen(SInt16 width, SInt16 height) {
    // Each pixel is stored as alpha, red, green, blue, so the RGB writers have to drop the first
    // byte. Values above 255 wrap in the wider pictures.
    return inputtest::makeOffscreen(width, height, [](int x, int y, UInt8* p) {
        p[0] = 0x80;
        p[1] = UInt8(10 * x + 1);
        p[2] = UInt8(20 * y + 2);
        p[3] = 3;
    });
}

// The bytes a writer should produce for patternOffscreen: rows from the top, three bytes a pixel,
// no alpha and no padding, so 3 by 2 gives 18 bytes. The formulas must stay in step with those of
// patternOffscreen.
std::vector<UInt8> patternRGB(int width, int height) {
    std::vector<UInt8> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(UInt8(10 * x + 1));
            rgb.push_back(UInt8(20 * y + 2));
            rgb.push_back(3);
        }
    return rgb;
}

// Gives each test a 3 by 2 pattern, factory naming settings and a canvas at 300 dpi. The naming
// readers and the canvas are shared beyond the test, so TearDown puts both back before the base
// class cleans up.
class ImageFileOutput : public inputtest::InputFileTree {
protected:
    void SetUp() override {
        InputFileTree::SetUp();
        // The start-sitting settings
        NamingSettingsReaders naming;
        naming.baseName = [] {
            // The reader hands out a pointer, so the record is static to outlive the call.
            static const tBaseNameStruct kFactory{};
            return &kFactory;
        };
        InstallNamingSettingsReaders(naming);
        fSavedResolution = getCurrentCanvas()->resolution;
        getCurrentCanvas()->resolution = 300;
        fOffscreen = patternOffscreen(3, 2);
    }
    void TearDown() override {
        myDisposeGWorld(fOffscreen, false);
        getCurrentCanvas()->resolution = fSavedResolution;
        ResetNamingSettingsReaders();
        InputFileTree::TearDown();
    }
    GWorldPtr fOffscreen = nullptr;
    SInt16 fSavedResolution = 0;
    const ImageFileTestReaders fImageFiles;
};

TEST_F(ImageFileOutput, TheOwnTIFFHeaderIsByteForByteTheFixedTemplate) {
    // A resolution of -5 is not usable, and the header is expected to carry 72 in its place.
    ASSERT_TRUE(SaveAsTIFFFile(specIn(tree(), "page.tif"), fOffscreen, -5));
    const std::vector<UInt8> bytes = fileBytes("page.tif");
    // 242 bytes of header and 3 × 2 × 3 = 18 bytes of pixels.
    ASSERT_EQ(bytes.size(), 260u);

    std::vector<StoredField> header = {{0, 1, 'M'}, {1, 1, 'M'}, {2, 2, 42}, {4, 4, 8}, {8, 2, 16}};
    // Tag, type, count and value of each entry; a SHORT value sits in the first two bytes of its field.
    struct Entry {
        UInt16 tag, type;
        UInt32 count, value;
    };
    // A value that does not fit its four-byte field is replaced by an offset: three SHORTs take 6
    // bytes and lie at 206, 212 and 218, and the two resolutions take 8 bytes each, at 226 and
    // 234. Tag 273 points to the pixels at 242, and tag 279 gives their 18 bytes.
    const Entry entries[16] = {
        {254, 4, 1, 0},   {256, 3, 1, 3},   {257, 3, 1, 2}, {258, 3, 3, 206}, {259, 3, 1, 1},   {262, 3, 1, 2},
        {273, 4, 1, 242}, {277, 3, 1, 3},   {278, 3, 1, 2}, {279, 4, 1, 18},  {280, 3, 3, 212}, {281, 3, 3, 218},
        {282, 5, 1, 226}, {283, 5, 1, 234}, {284, 3, 1, 1}, {296, 3, 1, 2},
    };
    for (int i = 0; i < 16; ++i) {
        // Entries follow the two-byte count at 8 and take 12 bytes each, so the last starts at 190
        // and ends at 202. Four bytes for the offset of a next directory bring the first outside
        // value to 206.
        const std::size_t at = 10 + 12 * std::size_t(i);
        header.push_back({at, 2, entries[i].tag});
        header.push_back({at + 2, 2, entries[i].type});
        header.push_back({at + 4, 4, entries[i].count});
        if (entries[i].type == 3 && entries[i].count == 1)
            header.push_back({at + 8, 2, entries[i].value});
        else
            header.push_back({at + 8, 4, entries[i].value});
    }
    for (int i = 0; i < 3; ++i) {
        header.push_back({206 + 2 * std::size_t(i), 2, 8});
        header.push_back({218 + 2 * std::size_t(i), 2, 255});
    }
    // Each resolution is a fraction, numerator then denominator: 72 / 1.
    header.push_back({226, 4, 72});
    header.push_back({230, 4, 1});
    header.push_back({234, 4, 72});
    header.push_back({238, 4, 1});
    std::vector<UInt8> expected = storedBytes(242, header, true);
    const std::vector<UInt8> rgb = patternRGB(3, 2);
    expected.insert(expected.end(), rgb.begin(), rgb.end());
    EXPECT_EQ(bytes, expected) << inputtest::firstDifference(bytes, expected);

    FInfo info{};
    const FSSpec spec = specIn(tree(), "page.tif");
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TIFF"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("8BIM"));
}

TEST_F(ImageFileOutput, TheOwnTIFFIsReadByLibtiffAndImageMagick) {
    // A row of 17 pixels is 51 bytes, so padding left between rows would shift the second row,
    // which the pixel check below reads.
    GWorldPtr larger = patternOffscreen(17, 9);
    ASSERT_TRUE(SaveAsTIFFFile(specIn(tree(), "big.tif"), larger, 300));
    myDisposeGWorld(larger, false);
    const std::string file = (tree() / "big.tif").string();
    if (installed("tiffinfo")) {
        // Error output is merged in, so the search for "Error" also sees what the tool reports
        // there.
        const std::string info = commandOutput("tiffinfo '" + file + "' 2>&1");
        EXPECT_NE(info.find("Image Width: 17 Image Length: 9"), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
        EXPECT_NE(info.find("Samples/Pixel: 3"), std::string::npos) << info;
        EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    } else {
        std::printf("tiffinfo is not installed: its check is skipped\n");
    }
    if (installed("identify")) {
        const std::string info = commandOutput("identify -format '%w %h %m %[pixel:p{1,1}]' '" + file + "' 2>&1");
        // Pixel (1, 1) is 10 + 1 = 11, 20 + 2 = 22 and 3. The whole output is compared, so a
        // warning from the tool fails the test as well.
        EXPECT_EQ(info, "17 9 TIFF srgb(11,22,3)") << info;
    } else {
        std::printf("ImageMagick's identify is not installed: its check is skipped\n");
    }
}

TEST_F(ImageFileOutput, TheRawFileHoldsOnlyThePixels) {
    ASSERT_TRUE(SaveAsRawFile(specIn(tree(), "page.raw"), fOffscreen));
    EXPECT_EQ(fileBytes("page.raw"), patternRGB(3, 2));
    FInfo info{};
    const FSSpec spec = specIn(tree(), "page.raw");
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("RAW "));
}

TEST_F(ImageFileOutput, TypesWithoutAWriterWriteNothingAndReportSuccess) {
    makeFile("A.jpg", "old");
    // Each type is tried once over an existing file and once under a new name, so both a lost
    // original and a stray new file would show.
    for (SInt16 type : {0, 1, 10, 11, -1}) {
        EXPECT_TRUE(NewSaveOffscreenToFile(type, fOffscreen, specIn(tree(), "A.jpg"), true)) << type;
        EXPECT_TRUE(NewSaveOffscreenToFile(type, fOffscreen, specIn(tree(), "B.jpg"), false)) << type;
    }
    EXPECT_EQ(namesInTree(), std::vector<std::string>{"A.jpg"});
    EXPECT_EQ(filetest::readFile(tree() / "A.jpg"), "old");
}

TEST_F(ImageFileOutput, ACopyIsNamedBeforeItsExtensionUnlessReplacing) {
    makeFile("A.jpg", "old");
    ASSERT_TRUE(NewSaveOffscreenToFile(kSaveAsJPEG, fOffscreen, specIn(tree(), "A.jpg"), false));
    EXPECT_EQ(filetest::readFile(tree() / "A.jpg"), "old");
    ASSERT_TRUE(fs::exists(tree() / "A copy.jpg"));
    EXPECT_EQ(fileBytes("A copy.jpg").at(0), 0xFF); // a JPEG

    // The type decides what is written, not the extension: a TIFF goes into A.jpg and replaces the
    // old text.
    ASSERT_TRUE(NewSaveOffscreenToFile(kSaveAsOwnTIFF, fOffscreen, specIn(tree(), "A.jpg"), true));
    EXPECT_EQ(fileBytes("A.jpg").size(), 260u);
    // The own TIFF takes the current canvas's resolution.
    EXPECT_EQ(fileBytes("A.jpg").at(229), 44); // 300 = 0x12C

    // Each type gets a name of its own that is not yet taken, so no copy name comes into play.
    for (SInt16 type : {kSaveAsTIFF, kSaveAsPICT, kSaveAsRaw, kSaveAsTarga, kSaveAsPhotoshop, kSaveAsPNG}) {
        const std::string name = "T" + std::to_string(type);
        EXPECT_TRUE(NewSaveOffscreenToFile(type, fOffscreen, specIn(tree(), name), false)) << type;
        EXPECT_GT(fileBytes(name).size(), 0u) << type;
    }
}

TEST_F(ImageFileOutput, AWriteThatFailsIsReportedAndLeavesNoFile) {
    // A folder nobody may write into: every create in it fails as on a locked volume.
    fs::create_directories(tree() / "locked");
    const fs::path locked = tree() / "locked";
    // Only creates directly inside the locked folder are refused; other file operations go on as
    // usual.
    files::SetFaultHook([locked](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Create && path.parent_path() == locked ? wPrErr : noErr;
    });
    for (SInt16 type : {kSaveAsTIFF, kSaveAsJPEG, kSaveAsPNG, kSaveAsRaw, kSaveAsOwnTIFF})
        EXPECT_FALSE(NewSaveOffscreenToFile(type, fOffscreen, specIn(locked, "out.jpg"), true)) << type;
    // Taken off before the next part, so that the failures there come from the size limit alone.
    files::SetFaultHook(nullptr);
    EXPECT_TRUE(fs::is_empty(locked));

    // The exporter itself fails part way (the disk is full): false, and the empty file made for it goes again.
    GWorldPtr big = patternOffscreen(300, 200);
    {
        ScopedFileSizeLimit limit(64);
        for (SInt16 type : {kSaveAsTIFF, kSaveAsJPEG, kSaveAsPNG, kSaveAsOwnTIFF, kSaveAsRaw})
            EXPECT_FALSE(NewSaveOffscreenToFile(type, big, specIn(tree(), "full.tif"), true)) << type;
        FSSpec folder = specIn(tree(), "");
        // A Pascal string: the length 8, then the characters. The literal is split because the f
        // of "full" is a hex digit and would otherwise be read as part of the escape.
        const UInt8 name[] = "\x08"
                             "full.jpg";
        // sizeof counts the length byte, the 8 characters and the closing zero, 10 bytes in all.
        std::memcpy(folder.name, name, sizeof name);
        EXPECT_FALSE(SaveAsJPEGFile(name, big, folder, true));
    }
    myDisposeGWorld(big, false);
    // Neither full.tif nor full.jpg may remain, so each failed save has to remove what it had
    // begun.
    EXPECT_EQ(namesInTree(), std::vector<std::string>{"locked"});
}

TEST_F(ImageFileOutput, ANamedJPEGCountsUpItsNumberUnlessReplacing) {
    makeFile("Smith_0001.jpg", "old");
    FSSpec spec = specIn(tree(), "");
    const UInt8 name[] = "\x0E"
                         "Smith_0001.jpg";
    ASSERT_TRUE(SaveAsJPEGFile(name, fOffscreen, spec, false));
    EXPECT_EQ(filetest::readFile(tree() / "Smith_0001.jpg"), "old");
    // The save puts the name it used into spec. The test asks only that it differs from the taken
    // one, not which number was chosen.
    const std::string written = filetest::nameOf(spec);
    EXPECT_NE(written, "Smith_0001.jpg");
    EXPECT_EQ(fileBytes(written).at(0), 0xFF);

    FSSpec again = specIn(tree(), "");
    ASSERT_TRUE(SaveAsJPEGFile(name, fOffscreen, again, true));
    EXPECT_EQ(filetest::nameOf(again), "Smith_0001.jpg");
    // The old text began with "o", so 0xFF shows that the file was really replaced.
    EXPECT_EQ(fileBytes("Smith_0001.jpg").at(0), 0xFF);
}

TEST_F(ImageFileOutput, APictureFileReadsBackAtFullSize) {
    testing_support::WriteBytes(tree() / "p.jpg", testing_support::EncodeGrayJPEG(3, 2));
    const FSSpec spec = specIn(tree(), "p.jpg");
    TFile file(spec);
    EXPECT_TRUE(isValidFile(&file));
    GWorldPtr read = ReadFileNew(&spec);
    ASSERT_NE(read, nullptr);
    const Rect r = myGetPortRect(read);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
    myDisposeGWorld(read, false);

    const FSSpec text = makeFile("notes.txt", "hello");
    TFile notes(text);
    EXPECT_FALSE(isValidFile(&notes));
    EXPECT_EQ(ReadFileNew(&text), nullptr);
    EXPECT_FALSE(CheckIfJPEGFile(&text)) << "a JPEG file is known by its signature";
    EXPECT_TRUE(CheckIfJPEGFile(&spec));
    testing_support::WriteBytes(tree() / "p.png", testing_support::TinyPNG());
    const FSSpec png = specIn(tree(), "p.png");
    EXPECT_FALSE(CheckIfJPEGFile(&png));
    // The two bytes that open a JPEG are not enough by themselves, and the .jpg name does not
    // help.
    const FSSpec two = makeFile("two.jpg", "\xFF\xD8");
    EXPECT_FALSE(CheckIfJPEGFile(&two));
}

} // namespace
