// The processor's forms of the per-image records, the image file and the input handler: records read and written
// whatever the station's settings say, a picture with a colour-adjust record read with its ten values applied, the
// picture-name test, and the handler operations that do nothing in the processor.
#include "processor/render/ProcessorImageFiles.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/ResourceRecords.h"
#include "processor/render/ProcessorImageRecords.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "station/picturefiles/PerImageRecords.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace rendertest;

namespace {

class ProcessorImageFilesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        fSavedOneUp = *getMyNewOneUpPrefs();
        fSavedKeep = getInputKeepImageProperties();
        setStationGates(0); // the processor's forms never ask them
    }
    void TearDown() override {
        *getMyNewOneUpPrefs() = fSavedOneUp;
        setInputKeepImageProperties(fSavedKeep);
        setValues(kNeutral);
        RenderTest::TearDown();
    }
    static void setStationGates(SInt16 on) {
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = on;
        getMyNewOneUpPrefs()->newColorAdjust = on;
        setInputKeepImageProperties(on);
    }
    static void setValues(const double (&values)[10]) {
        double* const targets[10] = {&mySaturation, &myBrightness, &myContrast, &myRedness,  &myGreenness,
                                     &myBlueness,   &mySharpness,  &myGamma,    &myExposure, &myHue};
        for (int i = 0; i < 10; ++i)
            *targets[i] = values[i];
    }
    // A picture file in the images folder.
    FSSpec writePicture(const std::string& name, SInt16 format) {
        GWorldPtr picture = patternPicture(60, 40);
        const FSSpec spec = specIn(tree() / "Spool/Images", name);
        EXPECT_EQ(processor::writeGWorldToImageFile(picture, &spec, format, 72, 100), noErr);
        myDisposeGWorld(picture, false);
        return spec;
    }
    // The station writes the colour-adjust record (its gate on for the write).
    void writeColorRecord(const FSSpec& file, const myCocoaImageColorAdjustInfo& record) {
        setStationGates(1);
        ASSERT_TRUE(saveColorAdjustToFile(file, &record));
        setStationGates(0);
    }

    static constexpr double kNeutral[10] = {1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
    tNewOneUpPrefStruct fSavedOneUp{};
    SInt16 fSavedKeep = 0;
};

myCocoaImageColorAdjustInfo neutralRecord() {
    myCocoaImageColorAdjustInfo record{};
    const float values[10] = {1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
    std::copy(std::begin(values), std::end(values), record.values);
    return record;
}

UInt8 alphaAt(GWorldPtr offscreen, int h, int v) {
    LockedGWorldInfo locked(offscreen);
    return reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, v) + h)[0];
}

} // namespace

// The records round-trip through the picture's resource fork with every station gate off, big-endian as stored,
// and the file keeps its type and creator; a file that is not there gets nothing (and is not made).
TEST_F(ProcessorImageFilesTest, RecordsAreReadAndWrittenWithTheStationsGatesOff) {
    const FSSpec file = writePicture("IMG_0001.JPG", 3);
    FInfo before{};
    ASSERT_EQ(FSpGetFInfo(&file, &before), noErr);

    tImageProperties properties{};
    properties.shift = Point{3, -4};
    properties.zoom = 120;
    properties.rotation = 90.0f;
    properties.cropKind = 2;
    properties.hScale = 1.5f;
    properties.vScale = 0.5f;
    properties.mode = 3;
    ASSERT_TRUE(processor::savePropertiesToFile(file, &properties));
    auto keyed = std::make_unique<tCKImageProperties>();
    keyed->head = properties;
    keyed->defocus = 7;
    ASSERT_TRUE(processor::saveCKPropertiesToFile(file, keyed.get()));

    tImageProperties back{};
    ASSERT_TRUE(processor::loadPropertiesFromFile(file, &back));
    EXPECT_EQ(std::memcmp(&back, &properties, sizeof back), 0);
    TFile object(file);
    tImageProperties backByObject{};
    ASSERT_TRUE(processor::loadPropertiesFromFile(&object, &backByObject));
    EXPECT_EQ(backByObject.zoom, 120);

    // As stored: the zoom (offset 4) big-endian; the chroma-key record's defocus (offset 10916) too.
    SInt16 fork = FSpOpenResFile(&file, fsRdPerm);
    ASSERT_NE(fork, -1);
    UInt8 stored[144] = {};
    EXPECT_EQ(ReadStruct2(stored, sizeof stored, FOUR_CHAR_CODE("Pref"), 5000), 0);
    EXPECT_EQ(stored[4], 0);
    EXPECT_EQ(stored[5], 120);
    auto storedKeyed = std::make_unique<std::array<UInt8, 11168>>();
    EXPECT_EQ(ReadStruct2(storedKeyed->data(), 11168, FOUR_CHAR_CODE("Pref"), 5001), 0);
    EXPECT_EQ((*storedKeyed)[10916], 0);
    EXPECT_EQ((*storedKeyed)[10917], 7);
    CloseResFile(fork);

    FInfo after{};
    ASSERT_EQ(FSpGetFInfo(&file, &after), noErr);
    EXPECT_EQ(after.fdType, before.fdType);
    EXPECT_EQ(after.fdCreator, before.fdCreator);

    const FSSpec missing = specIn(tree() / "Spool/Images", "gone.jpg");
    EXPECT_FALSE(processor::savePropertiesToFile(missing, &properties));
    EXPECT_FALSE(processor::saveCKPropertiesToFile(missing, keyed.get()));
    EXPECT_FALSE(std::filesystem::exists(tree() / "Spool/Images" / "gone.jpg"));
    tImageProperties none{};
    EXPECT_FALSE(processor::loadPropertiesFromFile(missing, &none));
}

// The colour-adjust record the station wrote is read with its gate off, turned to host order and validated.
TEST_F(ProcessorImageFilesTest, TheColourAdjustRecordIsReadAndValidated) {
    const FSSpec file = writePicture("IMG_0002.JPG", 3);
    myCocoaImageColorAdjustInfo record{};
    EXPECT_FALSE(processor::loadColorAdjustFromFile(file, &record)); // none yet
    myCocoaImageColorAdjustInfo written = neutralRecord();
    written.values[1] = 0.25f;         // brightness
    written.values[7] = std::nanf(""); // a gamma that is no number
    writeColorRecord(file, written);
    ASSERT_TRUE(processor::loadColorAdjustFromFile(file, &record));
    EXPECT_FLOAT_EQ(record.values[1], 0.25f);
    EXPECT_FLOAT_EQ(record.values[7], 1.0f);
}

// A picture without a colour-adjust record is read plain, with the importer's pixels; one with a record is read
// with the record's ten values loaded and applied, its alpha bytes left as they were; the preview is the plain
// picture at half size.
TEST_F(ProcessorImageFilesTest, AFullSizeImageIsColourCorrectedOnlyByItsOwnRecord) {
    const FSSpec plainFile = writePicture("IMG_0003.JPG", 3);
    const FSSpec adjustedFile = writePicture("IMG_0004.JPG", 3);
    myCocoaImageColorAdjustInfo record = neutralRecord();
    record.values[1] = 0.2f; // brightness
    writeColorRecord(adjustedFile, record);

    using processor::WorkOffscreen;
    const WorkOffscreen imported(processor::getGWorldFromFileSpec(plainFile));
    processor::TNewAllFilesHandler handler;
    handler.SetCurrentFile(plainFile);
    ASSERT_TRUE(handler.IsValidFile());
    const WorkOffscreen plain(handler.GetFullSizeImage());
    ASSERT_NE(plain.get(), nullptr);
    EXPECT_EQ(comparePages(imported.get(), plain.get()).largest, 0);
    EXPECT_DOUBLE_EQ(myBrightness, 0.0); // the values were not touched

    const WorkOffscreen expected(processor::getGWorldFromFileSpec(adjustedFile));
    const RGB before = pixelAt(expected.get(), 5, 5);
    handler.SetCurrentFile(adjustedFile);
    const WorkOffscreen adjusted(handler.GetFullSizeImage());
    ASSERT_NE(adjusted.get(), nullptr);
    EXPECT_NEAR(myBrightness, 0.2, 1e-6); // loaded from the record
    EXPECT_GT(pixelAt(adjusted.get(), 5, 5).g, before.g);
    ASSERT_TRUE(processor::ApplyColorValues(expected.get()));
    EXPECT_EQ(comparePages(expected.get(), adjusted.get()).largest, 0);
    EXPECT_EQ(alphaAt(adjusted.get(), 5, 5), alphaAt(imported.get(), 5, 5));

    const WorkOffscreen preview(handler.GetPreviewImage());
    ASSERT_NE(preview.get(), nullptr);
    EXPECT_EQ(boundsOf(preview.get()).right, 30);
    EXPECT_EQ(boundsOf(preview.get()).bottom, 20);
}

// The handler reads by name: a full name longer than three characters with one of the station's picture
// extensions; the picture reader takes every other picture file through the importer.
TEST_F(ProcessorImageFilesTest, PicturesAreTakenByNameAndEveryOtherFileByTheImporter) {
    const std::pair<const char*, bool> names[] = {{"IMG_0001.JPG", true}, {"a.jpeg", true}, {"b.Tif", true},
                                                  {"c.cr2", true},        {"d.NEF", true},  {"e.png", false},
                                                  {"g", false},           {"h.dcr", false}};
    processor::TNewAllFilesHandler handler;
    for (const auto& [name, accepted] : names) {
        const FSSpec spec = specIn(tree() / "Spool/Images", name);
        TFile file(spec);
        EXPECT_EQ(handler.IsValidFile(&file), accepted) << name;
        handler.SetCurrentFile(spec);
        EXPECT_EQ(handler.IsValidFile(), accepted) << name;
    }
    // A PNG with a colour-adjust record: not the handler's, so it is read plain.
    const FSSpec png = writePicture("IMG_0005.png", 9);
    myCocoaImageColorAdjustInfo record = neutralRecord();
    record.values[1] = 0.2f;
    writeColorRecord(png, record);
    TFile pngFile(png);
    bool unused = false;
    const processor::WorkOffscreen read(processor::ReadFile2(&pngFile, 0, 0, unused));
    const processor::WorkOffscreen imported(processor::getGWorldFromFileSpec(png));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(comparePages(read.get(), imported.get()).largest, 0);
    // A JPEG with one: the handler's, read corrected.
    const FSSpec jpeg = writePicture("IMG_0006.JPG", 3);
    writeColorRecord(jpeg, record);
    TFile jpegFile(jpeg);
    const processor::WorkOffscreen corrected(processor::ReadFile2(&jpegFile, 0, 0, unused));
    const processor::WorkOffscreen plain(processor::getGWorldFromFileSpec(jpeg));
    ASSERT_NE(corrected.get(), nullptr);
    EXPECT_GT(comparePages(corrected.get(), plain.get()).largest, 0);
}

// What the processor's handler does instead of the station's: no list, no saving, its own icon, and the current
// file as the folder reference whatever the sitting says.
TEST_F(ProcessorImageFilesTest, TheHandlersListAndSavingDoNothing) {
    processor::TNELVFileHandler handler;
    const FSSpec current = specIn(tree() / "Spool/Images", "IMG_0007.JPG");
    handler.SetCurrentFile(current);
    TFile file(current);
    EXPECT_FALSE(handler.AddToList(&file));
    EXPECT_EQ(handler.GetNumberOfFiles(), 0);
    handler.SetStartSitting(true);
    FSSpec folder{};
    handler.GetCurrentFolderFSSpec(folder);
    EXPECT_EQ(std::memcmp(&folder, &current, sizeof folder), 0);
    EXPECT_TRUE(handler.IsStartSitting());
    handler.SetStartSitting(false);
    EXPECT_FALSE(handler.IsStartSitting());
    EXPECT_EQ(handler.GetStartSittingHandler(), nullptr);
    FSSpec saved{};
    EXPECT_FALSE(handler.SaveAndReturnSavedFSSpec(current.vRefNum, current.parID, 1, &saved));
    handler.SaveToFolder(current.vRefNum, current.parID, 1, true);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree() / "Spool/Images"),
                            std::filesystem::directory_iterator()),
              0);
    CStr255_AC text("unchanged");
    EXPECT_EQ(handler.GetIconAndStatusText(text), 1210);
    EXPECT_EQ(text.ToString(), "unchanged");
}
