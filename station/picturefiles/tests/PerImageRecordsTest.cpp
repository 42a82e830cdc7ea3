// The per-image records: the three 'Pref' resources stored big-endian in the picture's resource fork (its
// AppleDouble sidecar, never the data fork), their gates, validation and short resources, and the chroma-key
// template file stored little-endian. Expected bytes are built from offset tables written out here.
#include "station/picturefiles/PerImageRecords.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "prefs/OneUpPrefs.h"
#include "station/input/tests/InputFileTree.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;

using inputtest::floatBits;
using inputtest::storedBytes;
using inputtest::StoredField;

constexpr ResType kPref = FOUR_CHAR_CODE("Pref");

// The three gates are process-wide settings, so SetUp turns them on before each test and TearDown
// puts fixed values back. Without that, the test that clears the gates would make later loads and
// saves answer false.
class PerImageRecords : public inputtest::InputFileTree {
protected:
    void SetUp() override {
        InputFileTree::SetUp();
        setInputKeepImageProperties(1);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        getMyNewOneUpPrefs()->newColorAdjust = 1;
    }
    void TearDown() override {
        setInputKeepImageProperties(0);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        getMyNewOneUpPrefs()->newColorAdjust = 1;
        InputFileTree::TearDown();
    }
};

// Holds a value of its own in nearly every field, with some negative numbers, so a swapped,
// shifted or wrongly signed field shows up in the comparison. All of it also lies within what the
// chroma-key validation accepts, which lets the same head round-trip unchanged in both records.
tImageProperties sampleProperties() {
    tImageProperties p{};
    p.shift = Point{-3, 7};
    p.zoom = 5;
    p.rotation = 90.5f;
    p.cropKind = 4;
    p.hScale = 1.25f;
    p.vScale = 0.5f;
    p.mode = 2;
    p.colorAdjust = myImageColorAdjustInfo{1, -2, 3, -4, 5, 32};
    p.pictureSize = Point{600, 400};
    return p;
}

// The image-properties fields of the sample, stored from `base`.
std::vector<StoredField> samplePropertiesFields(std::size_t base) {
    // Each entry is an offset, a width in bytes and a value. Floats sit on multiples of 4, so the
    // 2-byte zoom at 4 is followed by a gap and rotation starts at 8; cropKind at 12 leaves the
    // same gap before 16. The UInt16 casts keep negative numbers to 16 bits: -3 becomes 0xFFFD.
    return {
        {base + 0, 2, UInt16(-3)},
        {base + 2, 2, 7},
        {base + 4, 2, 5},
        {base + 8, 4, floatBits(90.5f)},
        {base + 12, 2, 4},
        {base + 16, 4, floatBits(1.25f)},
        {base + 20, 4, floatBits(0.5f)},
        {base + 24, 2, 2},
        {base + 26, 2, 1},
        {base + 28, 2, UInt16(-2)},
        {base + 30, 2, 3},
        {base + 32, 2, UInt16(-4)},
        {base + 34, 2, 5},
        {base + 36, 2, 32},
        {base + 38, 2, 600},
        {base + 40, 2, 400},
    };
}

// The record is over 11,000 bytes long, so it is kept on the heap. The numbers set here have to
// agree with the offset table in sampleCKFields; a field changed in one must be changed in the
// other.
std::unique_ptr<tCKImageProperties> sampleCKProperties() {
    auto r = std::make_unique<tCKImageProperties>();
    // Clears the padding between fields as well as the fields. The tests compare whole records
    // with memcmp, where stray padding bytes would count as differences.
    std::memset(r.get(), 0, sizeof *r);
    r->head = sampleProperties();
    r->coefficients.center_r = 2.0f;
    // The two halves of this number differ (0x000F and 0x423F), so turning only one half gives
    // other bytes than turning the whole word.
    r->coefficients.flag = 999999;
    r->coefficients.FGdefocuslevel = -1;
    r->coefficients.maskfilename[0] = 'm';
    r->coefficients.trans.r = 0x1234;
    r->coefficients.l_in[0] = 3.0f;
    r->coefficients.g1xs = 5;
    // The first byte is the length, 2, followed by the two characters it counts.
    r->templateName[0] = 2;
    r->templateName[1] = 'T';
    r->templateName[2] = '1';
    r->garbageMask1 = Rect{1, 2, 3, 4};
    r->garbageMask1Shape = FOUR_CHAR_CODE("oval");
    r->defocus = 6;
    r->inward = 1;
    r->shrink = 0.75f;
    r->garbageMask2 = Rect{5, 6, 7, 8};
    r->garbageMask2Shape = FOUR_CHAR_CODE("rect");
    r->freeRotation1 = 12;
    r->freeRotation2 = 1;
    r->exclusionMask = tJunkMaskStructure{Rect{9, 10, 11, 12}, 0x01020304};
    r->freeFormMask1[0] = Point{13, 14};
    // First and last entries of the mask are filled, so a conversion that stops short of the 25th
    // point is caught.
    r->freeFormMask1[24] = Point{15, 16};
    r->freeFormMask2[24] = Point{17, 18};
    r->reserved[0] = 0xAB;
    r->reserved[1] = 0xCD;
    return r;
}

// The sample's stored form; `bigEndian` selects the resource form (with the coefficient block's 16-bit quirk on
// the option and wipe words), else the template file's little-endian form (whole words).
std::vector<StoredField> sampleCKFields(std::size_t base, bool bigEndian) {
    // The head takes the first 144 bytes and the coefficient block follows it, so offsets written
    // with c count from base + 144 while the rest count from base.
    std::vector<StoredField> f = samplePropertiesFields(base);
    const std::size_t c = base + 144;
    f.push_back({c + 0, 4, floatBits(2.0f)});
    // flag 999999 = 0x000F423F: stored big-endian as 42 3F 0F 00 (only its low half turned), little-endian whole.
    if (bigEndian) {
        f.push_back({c + 12, 2, 0x423F});
        // The upper half keeps its little-endian byte order, 0F 00. Since the table is written out
        // big-endian here, the value that yields those bytes is 0x0F00 and not 0x000F.
        f.push_back({c + 14, 2, 0x0F00});
        // All bits are set, so this word looks the same in either byte order and under the
        // half-turned form too.
        f.push_back({c + 16, 4, 0xFFFFFFFF});
        // The value 5 lies in memory as 05 00 00 00. Turning the low half gives 00 05 and the
        // upper half stays 00 00, so only two bytes need an entry.
        f.push_back({c + 10648, 2, 0x0005});
    } else {
        f.push_back({c + 12, 4, 999999});
        f.push_back({c + 16, 4, 0xFFFFFFFF});
        f.push_back({c + 10648, 4, 5});
    }
    f.push_back({c + 24, 1, 'm'});
    f.push_back({c + 536, 2, 0x1234});
    f.push_back({c + 544, 4, floatBits(3.0f)});
    f.push_back({base + 10840, 1, 2});
    f.push_back({base + 10841, 1, 'T'});
    f.push_back({base + 10842, 1, '1'});
    for (int i = 0; i < 4; ++i)
        f.push_back({base + 10904 + 2 * std::size_t(i), 2, std::uint64_t(1 + i)});
    // Four-character codes stay in character order in both forms only when stored big-endian.
    f.push_back({base + 10912, 4, FOUR_CHAR_CODE("oval")});
    f.push_back({base + 10916, 2, 6});
    f.push_back({base + 10918, 2, 1});
    f.push_back({base + 10920, 4, floatBits(0.75f)});
    for (int i = 0; i < 4; ++i)
        f.push_back({base + 10924 + 2 * std::size_t(i), 2, std::uint64_t(5 + i)});
    f.push_back({base + 10932, 4, FOUR_CHAR_CODE("rect")});
    f.push_back({base + 10936, 2, 12});
    f.push_back({base + 10938, 2, 1});
    for (int i = 0; i < 4; ++i)
        f.push_back({base + 10940 + 2 * std::size_t(i), 2, std::uint64_t(9 + i)});
    f.push_back({base + 10948, 4, 0x01020304});
    f.push_back({base + 10952, 2, 13});
    f.push_back({base + 10954, 2, 14});
    // The last point has index 24 and each point takes 4 bytes, hence 96. The whole mask takes 100
    // bytes, which puts the second one at 10952 + 100 = 11052.
    f.push_back({base + 10952 + 96, 2, 15});
    f.push_back({base + 10952 + 98, 2, 16});
    f.push_back({base + 11052 + 96, 2, 17});
    f.push_back({base + 11052 + 98, 2, 18});
    // Reserved bytes are copied as they lie.
    f.push_back({base + 11152, 1, 0xAB});
    f.push_back({base + 11153, 1, 0xCD});
    return f;
}

TEST_F(PerImageRecords, TheThreeRecordsAreStoredBigEndianInTheResourceForkNeverTheDataFork) {
    const FSSpec picture = makeFile("picture.jpg", "JPEG DATA");

    const tImageProperties properties = sampleProperties();
    ASSERT_TRUE(savePropertiesToFile(picture, &properties));
    // The comparison covers all 144 bytes of the resource, so gaps and the reserved tail have to
    // match too, not only the listed fields.
    std::vector<UInt8> expected = storedBytes(144, samplePropertiesFields(0), true);
    auto stored = resourceBytes(picture, kPref, 5000);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, expected) << inputtest::firstDifference(*stored, expected);

    auto ck = sampleCKProperties();
    ASSERT_TRUE(saveCKPropertiesToFile(picture, ck.get()));
    expected = storedBytes(11168, sampleCKFields(0, true), true);
    stored = resourceBytes(picture, kPref, 5001);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, expected) << inputtest::firstDifference(*stored, expected);

    myCocoaImageColorAdjustInfo colour{};
    // Index 7 (1.1) and index 9 (0.5) are inside the ranges that loading accepts. Other numbers
    // there could be replaced on reading and would break the round trip at the end of this test.
    const float values[10] = {1.5f, -0.25f, 1, 0.5f, 2, 1, 0.125f, 1.1f, -1, 0.5f};
    for (int i = 0; i < 10; ++i)
        colour.values[i] = values[i];
    ASSERT_TRUE(saveColorAdjustToFile(picture, &colour));
    std::vector<StoredField> colourFields;
    for (int i = 0; i < 10; ++i)
        colourFields.push_back({std::size_t(4 * i), 4, floatBits(values[i])});
    expected = storedBytes(1048, colourFields, true);
    stored = resourceBytes(picture, kPref, 5002);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, expected) << inputtest::firstDifference(*stored, expected);

    // The picture's own bytes are untouched; the records live in its sidecar.
    EXPECT_EQ(filetest::readFile(tree() / "picture.jpg"), "JPEG DATA");
    EXPECT_TRUE(fs::exists(tree() / "._picture.jpg"));

    // And they read back as written (5001 through its validation, which the sample passes).
    tImageProperties readBack{};
    ASSERT_TRUE(loadPropertiesFromFile(picture, &readBack));
    EXPECT_EQ(std::memcmp(&readBack, &properties, sizeof readBack), 0);
    auto ckBack = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromFile(picture, ckBack.get()));
    // This also shows that saving leaves the caller's record in host order: had the save turned
    // the bytes in place, ck would no longer equal the record read back.
    EXPECT_EQ(std::memcmp(ckBack.get(), ck.get(), sizeof *ck), 0);
    myCocoaImageColorAdjustInfo colourBack{};
    ASSERT_TRUE(loadColorAdjustFromFile(picture, &colourBack));
    EXPECT_EQ(std::memcmp(&colourBack, &colour, sizeof colour), 0);
}

TEST_F(PerImageRecords, OnlyTheChromaKeyRecordIsValidatedOnReading) {
    const FSSpec picture = makeFile("picture.jpg");
    // Four fields get values that the chroma-key validation replaces. The same head is then stored
    // through both records, so a difference on reading can come only from their load functions.
    tImageProperties odd = sampleProperties();
    odd.cropKind = 0;
    odd.hScale = 0;
    odd.vScale = 0;
    odd.mode = 7;
    ASSERT_TRUE(savePropertiesToFile(picture, &odd));
    tImageProperties readBack{};
    ASSERT_TRUE(loadPropertiesFromFile(picture, &readBack));
    EXPECT_EQ(readBack.cropKind, 0);
    EXPECT_EQ(readBack.hScale, 0);
    EXPECT_EQ(readBack.mode, 7);

    auto ck = sampleCKProperties();
    ck->head = odd;
    ASSERT_TRUE(saveCKPropertiesToFile(picture, ck.get()));
    auto ckBack = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromFile(picture, ckBack.get()));
    // Each refused field falls back to 1 by itself, while acceptable neighbours such as the colour
    // values stay.
    EXPECT_EQ(ckBack->head.cropKind, 1);
    EXPECT_EQ(ckBack->head.hScale, 1);
    EXPECT_EQ(ckBack->head.vScale, 1);
    EXPECT_EQ(ckBack->head.mode, 1);
    EXPECT_EQ(ckBack->head.colorAdjust.gamma, 32); // within range: kept

    // One colour value out of range clears all six.
    ck->head.colorAdjust.green = 40;
    ASSERT_TRUE(saveCKPropertiesToFile(picture, ck.get()));
    ASSERT_TRUE(loadCKPropertiesFromFile(picture, ckBack.get()));
    const myImageColorAdjustInfo c = ckBack->head.colorAdjust;
    // Or-ing the values gives zero only if all six are zero, since a single nonzero one, negative
    // or positive, leaves a bit set.
    EXPECT_EQ(c.red | c.green | c.blue | c.dark | c.light | c.gamma, 0);
}

TEST_F(PerImageRecords, TheColourRecordIsAlwaysValidated) {
    const FSSpec picture = makeFile("picture.jpg");
    struct Case {
        float gamma, hue;
        float gammaRead, hueRead;
    };
    // The cases sit on the edges: a gamma of 0.1 is kept and 0.05 becomes 1; a hue of 0.999 is
    // kept while 1 and -1 become 0. The third case shows the two are judged separately, as gamma 2
    // stays although the hue beside it is reset.
    const Case cases[] = {
        {0.05f, 1.0f, 1, 0},
        {0.1f, 0.999f, 0.1f, 0.999f},
        {2, -1.0f, 2, 0},
        {0.5f, -0.5f, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        myCocoaImageColorAdjustInfo colour{};
        // Starts from the neutral values so that only entries 7 and 9 differ from one case to the
        // next.
        SetDefaultForMyCocoaImageColorAdjust(&colour);
        colour.values[7] = c.gamma;
        colour.values[9] = c.hue;
        ASSERT_TRUE(saveColorAdjustToFile(picture, &colour));
        myCocoaImageColorAdjustInfo readBack{};
        ASSERT_TRUE(loadColorAdjustFromFile(picture, &readBack));
        EXPECT_EQ(readBack.values[7], c.gammaRead) << c.gamma;
        EXPECT_EQ(readBack.values[9], c.hueRead) << c.hue;
    }
}

TEST_F(PerImageRecords, AGateThatIsOffReadsNothingAndWritesNothing) {
    const FSSpec picture = makeFile("picture.jpg");
    const tImageProperties properties = sampleProperties();
    auto ck = sampleCKProperties();
    myCocoaImageColorAdjustInfo colour{};
    SetDefaultForMyCocoaImageColorAdjust(&colour);
    // The records are stored while the gates are still on. The loads below then fail because of
    // the gates and not because there is nothing to read.
    ASSERT_TRUE(savePropertiesToFile(picture, &properties));
    ASSERT_TRUE(saveCKPropertiesToFile(picture, ck.get()));
    ASSERT_TRUE(saveColorAdjustToFile(picture, &colour));

    setInputKeepImageProperties(0);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
    getMyNewOneUpPrefs()->newColorAdjust = 0;
    tImageProperties p{};
    auto k = std::make_unique<tCKImageProperties>();
    myCocoaImageColorAdjustInfo a{};
    EXPECT_FALSE(loadPropertiesFromFile(picture, &p));
    EXPECT_FALSE(loadCKPropertiesFromFile(picture, k.get()));
    EXPECT_FALSE(loadColorAdjustFromFile(picture, &a));

    // The first picture already has a sidecar, so a fresh one is needed: its missing sidecar
    // proves that the refused saves wrote nothing.
    const FSSpec other = makeFile("other.jpg");
    EXPECT_FALSE(savePropertiesToFile(other, &properties));
    EXPECT_FALSE(saveCKPropertiesToFile(other, ck.get()));
    EXPECT_FALSE(saveColorAdjustToFile(other, &colour));
    EXPECT_FALSE(fs::exists(tree() / "._other.jpg"));

    // Nothing given, nothing done, whatever the gates.
    setInputKeepImageProperties(1);
    // The cast selects the overload that takes a TFile pointer. The gate is back on here, so the
    // false answer comes from the null pointer.
    EXPECT_FALSE(savePropertiesToFile(static_cast<TFile*>(nullptr), &properties));
    EXPECT_FALSE(loadPropertiesFromFile(static_cast<TFile*>(nullptr), &p));
}

TEST_F(PerImageRecords, AShorterResourceFillsTheLeadingPartALargerOneIsRefused) {
    const FSSpec picture = makeFile("picture.jpg");
    // 100 bytes of a stored record: zoom 9 at offset 4, a mode of 3 at 24.
    putResource(picture, kPref, 5000, storedBytes(100, {{4, 2, 9}, {24, 2, 3}}, true));
    // Filled with the sample first, so that what was read can be told from what was left alone:
    // zoom 5 has to turn into 9 and mode 2 into 3.
    tImageProperties readBack = sampleProperties();
    readBack.reserved42[99] = 0x5A; // beyond the stored 100 bytes
    ASSERT_TRUE(loadPropertiesFromFile(picture, &readBack));
    EXPECT_EQ(readBack.zoom, 9);
    EXPECT_EQ(readBack.mode, 3);
    // Rotation lies at offset 8, within the 100 stored bytes, and is zero there, so the sample's
    // 90.5 is overwritten rather than kept.
    EXPECT_EQ(readBack.rotation, 0);
    // The rest of the record is as it was, in host order.
    EXPECT_EQ(readBack.reserved42[99], 0x5A);

    // 200 bytes are more than the 144 of the record. If part of them were copied before the
    // refusal, zoom would read 0x0101, which is 257, instead of 5.
    putResource(picture, kPref, 5000, std::vector<UInt8>(200, 1));
    tImageProperties untouched = sampleProperties();
    EXPECT_FALSE(loadPropertiesFromFile(picture, &untouched));
    EXPECT_EQ(untouched.zoom, 5);

    // A picture without a resource fork has no record.
    const FSSpec bare = makeFile("bare.jpg");
    EXPECT_FALSE(loadPropertiesFromFile(bare, &untouched));
    // A failed read must not create a sidecar as a side effect.
    EXPECT_FALSE(fs::exists(tree() / "._bare.jpg"));
}

TEST_F(PerImageRecords, TheTemplateFileIsStoredLittleEndianAfterItsHead) {
    const FSSpec file = specIn(tree(), "Beach.ck");
    auto ck = sampleCKProperties();
    ASSERT_TRUE(saveCKPropertiesToTemplateFile(file, ck.get()));

    // The file begins with a 528-byte head. Its first word, 19789, is 0x4D4D, so it reads "MM" in
    // either byte order, and the word at offset 12 is the length of the record that follows, 11168
    // bytes.
    std::vector<StoredField> fields = {
        {0, 2, 19789}, {2, 2, 0}, {4, 4, 1100}, {8, 4, 1}, {12, 4, 11168},
    };
    for (StoredField f : sampleCKFields(528, false)) {
        // The four-character codes are 32-bit words like any other: stored least significant byte first.
        fields.push_back(f);
    }
    const std::vector<UInt8> expected = storedBytes(528 + 11168, fields, false);
    const std::vector<UInt8> written = fileBytes("Beach.ck");
    EXPECT_EQ(written, expected) << inputtest::firstDifference(written, expected);
    EXPECT_EQ(written[0], 'M');
    EXPECT_EQ(written[1], 'M');
    // One atomic write: no temporary file stays beside it.
    EXPECT_EQ(namesInTree(), std::vector<std::string>{"Beach.ck"});

    auto readBack = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(file, readBack.get()));
    EXPECT_EQ(std::memcmp(readBack.get(), ck.get(), sizeof *ck), 0);

    // The template's colour record lives in the same file's resource fork and survives the record's rewrite.
    myCocoaImageColorAdjustInfo colour{};
    SetDefaultForMyCocoaImageColorAdjust(&colour);
    colour.values[0] = 0.25f;
    ASSERT_TRUE(saveColorAdjustToFile(file, &colour));
    ASSERT_TRUE(saveCKPropertiesToTemplateFile(file, ck.get()));
    // The colour record goes to the resource fork, so the data bytes must equal the earlier
    // expectation exactly, even after both saves.
    EXPECT_EQ(fileBytes("Beach.ck"), expected);
    myCocoaImageColorAdjustInfo colourBack{};
    ASSERT_TRUE(loadColorAdjustFromFile(file, &colourBack));
    EXPECT_EQ(colourBack.values[0], 0.25f);

    tHeaderInfo header;
    fillHeaderInfo(&header);
    EXPECT_EQ(header.marker, 19789);
    EXPECT_EQ(header.size, 11168u);
}

TEST_F(PerImageRecords, AShortTemplateFileLeavesTheRestOfTheRecordAsItWas) {
    // The head and the first 6 bytes of a record: shift (-3, 7) and zoom 9, little-endian.
    std::vector<UInt8> bytes =
        storedBytes(528 + 6, {{0, 2, 19789}, {528, 2, UInt16(-3)}, {530, 2, 7}, {532, 2, 9}}, false);
    // The file is 534 bytes long: the full 528-byte head, then shift in four bytes and zoom in
    // two.
    filetest::writeFile(tree() / "Short.ck", std::string(bytes.begin(), bytes.end()));
    auto record = sampleCKProperties();
    record->head.zoom = 1;
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(specIn(tree(), "Short.ck"), record.get()));
    EXPECT_EQ(record->head.shift.v, -3);
    EXPECT_EQ(record->head.shift.h, 7);
    EXPECT_EQ(record->head.zoom, 9);
    // These fields lie past the six bytes read. They must keep their values and also their byte
    // order, so conversion may touch only the part that came from the file.
    EXPECT_EQ(record->head.rotation, 90.5f);
    EXPECT_EQ(record->coefficients.flag, 999999);
    EXPECT_EQ(record->freeFormMask2[24].h, 18);

    // A head cut short reads nothing into the record and still answers true (the head is never checked).
    filetest::writeFile(tree() / "Head.ck", "MM");
    auto untouched = sampleCKProperties();
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(specIn(tree(), "Head.ck"), untouched.get()));
    EXPECT_EQ(std::memcmp(untouched.get(), sampleCKProperties().get(), sizeof(tCKImageProperties)), 0);

    // A file that does not exist is answered with false, unlike the truncated one above.
    EXPECT_FALSE(loadCKPropertiesFromTemplateFile(specIn(tree(), "Missing.ck"), untouched.get()));
}

TEST_F(PerImageRecords, ColourDefaultsNeutralValuesAndTheApplicationsDefaults) {
    myCocoaImageColorAdjustInfo record;
    // Fills the record with a nonzero pattern first, so an entry or reserved byte that the
    // function forgets to set is noticed.
    std::memset(&record, 0x7F, sizeof record);
    SetDefaultForMyCocoaImageColorAdjust(&record);
    const float neutral[10] = {1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.values[i], neutral[i]) << i;
    for (std::size_t i = 0; i < sizeof record.reserved; ++i)
        ASSERT_EQ(record.reserved[i], 0) << i;

    myCocoaImageColorAdjustInfo* defaults = getMyCocoaImageColorDefaults();
    // The defaults are shared by the whole process. This copy is put back at the end so that later
    // tests do not see the values written here.
    const myCocoaImageColorAdjustInfo saved = *defaults;
    // Quarters are exact in a float, so the comparisons below need no tolerance: entry 1 gives
    // 0.25 and entry 9 gives 2.25.
    for (int i = 0; i < 10; ++i)
        defaults->values[i] = float(i) / 4;
    SetDefaultFromPrefs();
    EXPECT_EQ(mySaturation, 0);
    EXPECT_EQ(myBrightness, 0.25);
    EXPECT_EQ(myHue, 2.25);
    // RestoreDefaults takes its values from tmpColorSettings, so changing entry 0 there shows up
    // in mySaturation.
    tmpColorSettings[0] = 0.5;
    RestoreDefaults();
    EXPECT_EQ(mySaturation, 0.5);
    // Never stored (all zeros): the neutral values, or every picture read through them would be blanked.
    std::memset(static_cast<void*>(defaults), 0, sizeof *defaults);
    SetDefaultForMyCocoaImageColorAdjustFromPrefs(&record);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.values[i], neutral[i]) << i;

    fs::create_directories(tree() / "defaults");
    // Sends the stored defaults to a folder in the test's own tree, so the real settings are not
    // written. The shared object is reset after the folder and domain are set, so that the next
    // use starts from them.
    cocoa::SetUserDefaultsFolder(tree() / "defaults");
    cocoa::SetApplicationDomain("com.nelv.tests.input");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    myGamma = 1.75;
    // With false the current colour globals are stored without asking, and myGamma arrives in
    // entry 7.
    SetNewColorDefaults(false);
    EXPECT_EQ(defaults->values[7], 1.75f);
    // Without its alert's answer 5 nothing is stored (the headless answer is no confirmation).
    myGamma = 0.5;
    SetNewColorDefaults(true);
    EXPECT_EQ(defaults->values[7], 1.75f);
    *defaults = saved;
    // Undoes the redirection, so tests that run later do not go on using this test's folder and
    // domain.
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    cocoa::SetUserDefaultsFolder({});
    cocoa::SetApplicationDomain({});
}

} // namespace
