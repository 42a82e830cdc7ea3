// The preview-window, one-up, preview-images, graphics and sepia records, each against tables written out here: the
// factory values as (offset, width, value) in memory and in the legacy form, the stream order of the user-defaults
// value, the one-up record cleared before it is read, the validations, a legacy file built by hand and the first
// chroma-key template folder of a fresh station.
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/ResourceRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/files/ResourceHandles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using PvBytes = std::vector<UInt8>;

// One stored value: a number of `width` bytes (8 for a double's bit pattern), or (width 0) a length-prefixed text.
struct PvValue {
    size_t offset;
    size_t width;
    UInt64 number;
    // A non-null text is what makes pvImage write a string; it then ignores width and number.
    const char* text = nullptr;
};

// Copies the bits unchanged, so that pvImage can lay a double out in either byte order like any
// other 8-byte number.
UInt64 pvDoubleBits(double value) {
    UInt64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Bytes that no entry names stay zero, so a table also states which parts of a record must be
// empty. Entries are applied in order and a later one overwrites an earlier one at the same
// offset; the legacy-file test relies on this to change factory values by appending. Texts come
// out the same in both byte orders.
PvBytes pvImage(size_t size, const std::vector<PvValue>& values, bool bigEndian) {
    PvBytes b(size, 0);
    for (const PvValue& v : values) {
        if (v.text != nullptr) {
            b[v.offset] = UInt8(std::strlen(v.text));
            std::memcpy(b.data() + v.offset + 1, v.text, std::strlen(v.text));
            continue;
        }
        // Takes one byte per step, lowest first or highest first. 300 is 0x012C: it becomes 2C 01
        // in memory order and 01 2C in big-endian order.
        for (size_t i = 0; i < v.width; ++i)
            b[v.offset + i] = UInt8(v.number >> (8 * (bigEndian ? v.width - 1 - i : i)));
    }
    return b;
}

// Copies every byte of the record, padding and reserved parts included, so a comparison is only
// meaningful once all of them have been set.
template <class T> PvBytes pvBytesOf(const T& record) {
    const auto* b = reinterpret_cast<const UInt8*>(&record);
    return PvBytes(b, b + sizeof record);
}

// Gives the two's-complement bits of a signed word: -9 becomes 0xFFF7. A bare -9 in a braced table
// entry would not compile, because it narrows to an unsigned number.
UInt64 pvWord(SInt16 v) {
    return UInt16(v);
}

// The two doubles lie at 38 and 46, which are not multiples of 8: the record has no alignment
// padding before them. The word at 110 is printPreviewDpi.
const std::vector<PvValue> kPreviewFactory = {
    {0, 2, 1},
    {2, 2, 1},
    {6, 2, 1},
    {8, 2, 1},
    {10, 2, 1},
    {18, 2, 3},
    {20, 2, 1},
    {36, 2, 2},
    {38, 8, pvDoubleBits(1.0)},
    {46, 8, pvDoubleBits(1.0)},
    {66, 2, 1},
    {74, 2, 1},
    {76, 2, 1},
    {78, 2, 2},
    {80, 2, 1},
    {84, 2, 11},
    {90, 2, 1},
    {110, 2, 300},
};
// The name at 6 has 32 bytes, up to 38, and the one at 38 has 64, up to 102, each with its length
// byte. The 72 at 112 is ckZoomDpi.
const std::vector<PvValue> kOneUpFactory = {
    {2, 2, 2},   {4, 2, 1},    {6, 0, 0, "Default ChromaKey Template"}, {38, 0, 0, "Default ChromaKey Folder"},
    {108, 2, 1}, {112, 2, 72},
};
const std::vector<PvValue> kPreviewImageFactory = {{0, 2, 1}};
const std::vector<PvValue> kGraphicsFactory = {{36, 2, 1}};
// The sepia golden values: red 43, green -9, blue -31, the rest zero.
const std::vector<PvValue> kSepiaFactory = {{0, 2, 43}, {2, 2, pvWord(-9)}, {4, 2, pvWord(-31)}};

class PreviewRecords : public PrefsTest {
protected:
    // The records last as long as the process, so values left by one test would be seen by the
    // next; each is put back to its factory values before the base class takes the folders down.
    void TearDown() override {
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
        setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs());
        setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs());
        setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
        PrefsTest::TearDown();
    }
    // A missing key and a value that is not data both come back as an empty list, so callers check
    // the size before they index into it.
    static PvBytes storedValue(const std::string& key) {
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
        return value && value->isData() ? value->data() : PvBytes();
    }
    // Puts hand-made bytes under a key, so that the read functions can be given values the write
    // functions would not produce, such as shortened ones.
    static void storeValue(const std::string& key, const PvBytes& bytes) {
        WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
    }
};

TEST_F(PreviewRecords, FactoryValuesMatchTheTablesInMemoryAndInTheLegacyForm) {
    {
        tPreviewPrefStruct r;
        // The 0xA5 fill shows any byte the factory function leaves alone: the whole record is
        // compared, and the table expects zero wherever it lists nothing. The blocks below do the
        // same.
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyPreviewPrefToFactoryDefaults(&r));
        EXPECT_EQ(pvBytesOf(r), pvImage(170, kPreviewFactory, false));
        swapFromHost_MyPreviewPrefStruct(r, true);
        EXPECT_EQ(pvBytesOf(r), pvImage(170, kPreviewFactory, true));
        // Swapping twice gives back the memory form, so the field can be read as a number again.
        swapFromHost_MyPreviewPrefStruct(r, true);
        EXPECT_EQ(double(r.customCropHeight), 1.0); // by value: the record is packed as stored
        EXPECT_FALSE(setMyPreviewPrefToFactoryDefaults(nullptr));
    }
    {
        // Kept raw in the legacy form: the memory image is the stored image.
        tNewOneUpPrefStruct r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyNewOneUpPrefToFactoryDefaults(&r));
        EXPECT_EQ(pvBytesOf(r), pvImage(166, kOneUpFactory, false));
        EXPECT_FALSE(setMyNewOneUpPrefToFactoryDefaults(nullptr));
    }
    {
        tPreviewImagePrefStruct r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyPreviewImagePrefToFactoryDefaults(&r));
        EXPECT_EQ(pvBytesOf(r), pvImage(130, kPreviewImageFactory, false));
        EXPECT_FALSE(setMyPreviewImagePrefToFactoryDefaults(nullptr));
        EXPECT_FALSE(validateMyPreviewImagePrefs(nullptr));
    }
    {
        tSelectOverlayfolderPrefStruct r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMySelectOverlayfolderPrefToFactoryDefaults(&r));
        EXPECT_EQ(pvBytesOf(r), pvImage(166, kGraphicsFactory, false));
        EXPECT_FALSE(setMySelectOverlayfolderPrefToFactoryDefaults(nullptr));
    }
    {
        tSepiatonePrefs r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMySepiatonePrefToFactoryDefaults(&r));
        EXPECT_EQ(pvBytesOf(r), pvImage(140, kSepiaFactory, false));
        // Reading through the named fields ties them to the table, which knows only offsets 0, 2
        // and 4.
        EXPECT_EQ(r.tone.red, 43);
        EXPECT_EQ(r.tone.green, -9);
        EXPECT_EQ(r.tone.blue, -31);
        EXPECT_FALSE(setMySepiatonePrefToFactoryDefaults(nullptr));
        // Validation changes nothing.
        const PvBytes before = pvBytesOf(r);
        EXPECT_TRUE(validateMySepiatonePref(&r));
        EXPECT_EQ(pvBytesOf(r), before);
        EXPECT_FALSE(validateMySepiatonePref(nullptr));
    }
    // The reset before every read of all settings gives these values too.
    std::memset(getMySepiatonePrefs(), 0, sizeof(tSepiatonePrefs));
    std::memset(getMyPreviewPrefs(), 0, sizeof(tPreviewPrefStruct));
    // Both records were zeroed just before, so a match can only come from this call.
    setAllMyDefaults();
    EXPECT_EQ(pvBytesOf(*getMySepiatonePrefs()), pvImage(140, kSepiaFactory, false));
    EXPECT_EQ(pvBytesOf(*getMyPreviewPrefs()), pvImage(170, kPreviewFactory, false));
}

TEST_F(PreviewRecords, EachLayoutCoversItsRecord) {
    EXPECT_EQ(PreviewPrefsLayout().Check(), "");
    EXPECT_EQ(NewOneUpPrefsLayout().Check(), "");
    EXPECT_EQ(SelectOverlayfolderPrefsLayout().Check(), "");
    // These sizes are the ones the images and record cases in this file are built with; a field
    // added to a record has to be followed here and in the tables.
    EXPECT_EQ(PreviewPrefsLayout().RecordSize(), 170u);
    EXPECT_EQ(NewOneUpPrefsLayout().RecordSize(), 166u);
    EXPECT_EQ(SelectOverlayfolderPrefsLayout().RecordSize(), 166u);
}

// One step of a stream order: `width` bytes as they lie in memory, or (width 0) a string as its text.
struct PvStep {
    size_t offset;
    size_t width;
};
// Builds the expected front of a stored value. A string adds its length byte and its text, not its
// whole field: a three-letter name in a 32-byte field adds 4 bytes. The result can therefore be
// much shorter than the record.
PvBytes pvStreamOf(const UInt8* record, const std::vector<PvStep>& order) {
    PvBytes out;
    for (const PvStep& s : order) {
        const size_t n = s.width != 0 ? s.width : size_t(record[s.offset]) + 1;
        out.insert(out.end(), record + s.offset, record + s.offset + n);
    }
    return out;
}
// Adds consecutive 2-byte steps: from 92 with a count of 9 gives 92, 94 and so on up to 108.
void pvWords(std::vector<PvStep>& order, size_t from, int count) {
    for (int i = 0; i < count; ++i)
        order.push_back({from + 2 * size_t(i), 2});
}
// Nearly memory order, with two exceptions: the word at 58 goes before the one at 56, and the word
// at 90 is held back until after 108. The steps add up to 170 bytes, the whole record, so a wrong
// order would change the contents but not the length.
std::vector<PvStep> pvPreviewStream() {
    std::vector<PvStep> o;
    pvWords(o, 0, 19);
    o.insert(o.end(), {{38, 8}, {46, 8}, {54, 2}, {58, 2}, {56, 2}});
    pvWords(o, 60, 15);
    pvWords(o, 92, 9);
    o.insert(o.end(), {{90, 2}, {110, 2}, {112, 58}});
    return o;
}
// The word at 104 goes before the one at 102, and the three names go as text. With the
// three-letter names from pvFill the stream is 50 bytes, against 166 for the record.
std::vector<PvStep> pvOneUpStream() {
    std::vector<PvStep> o;
    pvWords(o, 0, 3);
    o.insert(o.end(), {{6, 0}, {38, 0}, {104, 2}, {102, 2}});
    pvWords(o, 106, 4);
    o.push_back({114, 0});
    pvWords(o, 146, 10);
    return o;
}
// The name at the front goes as its full 32 bytes, not as text as in the one-up stream, so all 166
// bytes are stored.
std::vector<PvStep> pvGraphicsStream() {
    return {{0, 32}, {32, 2}, {34, 2}, {36, 2}, {38, 128}};
}

// Distinct bytes everywhere, every string a short text with nothing after it.
void pvFill(UInt8* record, size_t size, const std::vector<PvStep>& order, UInt8 seed) {
    // Steps of 7, taken modulo 256, repeat only after 256 bytes. Records here have at most 170, so
    // no two bytes of the fill are alike and a moved field shows.
    for (size_t i = 0; i < size; ++i)
        record[i] = UInt8(seed + i * 7);
    for (const PvStep& s : order)
        if (s.width == 0) {
            // Offset 38 is the 64-byte folder name of the one-up record; its other strings, at 6
            // and 114, have 32 bytes.
            const size_t capacity = s.offset == 38 ? 64 : 32;
            std::memset(record + s.offset, 0, capacity);
            record[s.offset] = 3;
            record[s.offset + 1] = 'T';
            // The letter depends on the offset, so exchanged names are noticed: 6 gives 'g', 38
            // gives 'm' and 114 gives 'k'.
            record[s.offset + 2] = UInt8('a' + s.offset % 26);
            record[s.offset + 3] = seed;
        }
}

// Holds what the loop below needs for one record, so that all three go through the same steps. The
// record is reached as raw bytes, since the three types have nothing else in common.
struct PvRecordCase {
    const char* key;
    size_t size;
    UInt8* (*record)();
    std::vector<PvStep> (*order)();
    void (*write)(bool);
    PrefReadResult (*read)();
};

TEST_F(PreviewRecords, TheStoredValueFollowsTheStreamOrderAndReadsBack) {
    const PvRecordCase cases[] = {
        {"previewWindowPref", 170, [] { return reinterpret_cast<UInt8*>(getMyPreviewPrefs()); }, pvPreviewStream,
         myWritePreviewPref, myReadPreviewPref},
        {"chromaKeyModePref", 166, [] { return reinterpret_cast<UInt8*>(getMyNewOneUpPrefs()); }, pvOneUpStream,
         myWriteChromaKeyPrefs, myReadChromaKeyPrefs},
        {"graphicsPref", 166, [] { return reinterpret_cast<UInt8*>(getMySelectOverlayfolderPrefs()); },
         pvGraphicsStream, myWriteSelectGraphicPref, myReadSelectGraphicPref},
    };
    for (const PvRecordCase& c : cases) {
        SCOPED_TRACE(c.key);
        UInt8* record = c.record();
        pvFill(record, c.size, c.order(), 5);
        // Kept because the record itself is overwritten before the read; the expected result is
        // built from this copy.
        const PvBytes image(record, record + c.size);
        c.write(false);
        // The value is at least the record's size; the stream order fills it from the front.
        const PvBytes value = storedValue(c.key);
        const PvBytes want = pvStreamOf(record, c.order());
        // The one-up stream needs only 50 bytes, yet its value must still have 166. Only the front
        // is compared below, and nothing is claimed about the bytes after it.
        ASSERT_GE(value.size(), std::max(want.size(), c.size));
        EXPECT_EQ(PvBytes(value.begin(), value.begin() + long(want.size())), want);
        // The 0x33 fill marks what the read does not touch.
        std::memset(record, 0x33, c.size);
        ASSERT_EQ(c.read(), PrefReadResult::kRead);
        // Expected record: fields in the stream come from the saved image and the rest keeps the
        // marker. The marker cannot be mistaken for filled data: with seed 5 the pattern first
        // reaches 0x33 at index 226, past the end of each record.
        PvBytes back(c.size, 0x33);
        for (const PvStep& s : c.order()) {
            const size_t n = s.width != 0 ? s.width : size_t(image[s.offset]) + 1;
            std::copy_n(image.begin() + long(s.offset), n, back.begin() + long(s.offset));
        }
        // The one-up record is cleared before it is read: what the value leaves out (after a name) is zero.
        if (std::string(c.key) == "chromaKeyModePref")
            for (size_t i = 0; i < c.size; ++i)
                if (back[i] == 0x33)
                    back[i] = 0;
        EXPECT_EQ(PvBytes(record, record + c.size), back);
    }
}

TEST_F(PreviewRecords, TheFactoryPreviewValueIsItsGoldenForm) {
    setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
    myWritePreviewPref(false);
    const PvBytes value = storedValue("previewWindowPref");
    ASSERT_EQ(value.size(), 170u);
    const SInt16 firstWords[] = {1, 1, 0, 1, 1, 1, 0, 0, 0, 3, 1};
    // Words are stored low byte first. The first eleven are in memory order, so word 9 is at bytes
    // 18 and 19 and holds the 3 listed at offset 18 of the factory table.
    for (size_t i = 0; i < std::size(firstWords); ++i)
        EXPECT_EQ(SInt16(value[2 * i] | value[2 * i + 1] << 8), firstWords[i]) << i;
    // Holding back the word at 90 moves the words from 92 to 108 forward by two bytes, but 110 is
    // in its own place again: 44 + 1 * 256 = 300.
    EXPECT_EQ(value[110] | value[111] << 8, 300); // the word before the 58 reserved bytes
    const PvBytes before = pvBytesOf(*getMyPreviewPrefs());
    std::memset(getMyPreviewPrefs(), 0, sizeof(tPreviewPrefStruct));
    ASSERT_EQ(myReadPreviewPref(), PrefReadResult::kRead);
    EXPECT_EQ(pvBytesOf(*getMyPreviewPrefs()), before);

    // Cut short: what was read is kept, the rest stays as it was.
    storeValue("previewWindowPref", PvBytes(value.begin(), value.begin() + 5));
    std::memset(getMyPreviewPrefs(), 0x11, sizeof(tPreviewPrefStruct));
    // A shortened preview value still counts as read; the caller is not told that fields were left
    // out.
    EXPECT_EQ(myReadPreviewPref(), PrefReadResult::kRead);
    EXPECT_EQ(getMyPreviewPrefs()->defaultPreviewMode, 1);
    EXPECT_EQ(getMyPreviewPrefs()->highResPrintPreview, 1);
    // Not reached by the value, so it still has the 0x11 fill in both bytes.
    EXPECT_EQ(getMyPreviewPrefs()->zoomFullResolution, 0x1111);
}

TEST_F(PreviewRecords, AOneUpValueCutShortLeavesTheRestZeroAndValidationRepairsIt) {
    setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
    // The factory value is 0, the same as a cleared field, so it is set to 1 to show that the
    // first word is really read.
    getMyNewOneUpPrefs()->matchOrientation = 1;
    myWriteChromaKeyPrefs(false);
    const PvBytes value = storedValue("chromaKeyModePref");
    // Six bytes are exactly three words, with the values 1, 2 and 1.
    storeValue("chromaKeyModePref", PvBytes(value.begin(), value.begin() + 6));
    // A fill that is not zero, so that the zeros expected below prove the clearing.
    std::memset(getMyNewOneUpPrefs(), 0x22, sizeof(tNewOneUpPrefStruct));
    EXPECT_EQ(myReadChromaKeyPrefs(), PrefReadResult::kRead);
    tNewOneUpPrefStruct& r = *getMyNewOneUpPrefs();
    EXPECT_EQ(r.matchOrientation, 1);
    EXPECT_EQ(r.defaultResizeMode, 1);
    EXPECT_EQ(pvBytesOf(r), [] {
        PvBytes b(166, 0);
        b[0] = 1;
        b[2] = 2;
        b[4] = 1;
        return b;
    }());
    // Reading does not repair: the zeros stay until this call, which turns a zoom of 0 into 72 and
    // a colour adjustment of 0 into 1.
    validatetMyNewOneUpPrefs(&r);
    EXPECT_EQ(r.ckZoomDpi, 72);
    EXPECT_EQ(r.newColorAdjust, 1);
}

TEST_F(PreviewRecords, ValidationRepairsWhatItShould) {
    // Names the field by a pointer to member, so that one loop can store a bad value in any of the
    // word fields, validate and look at the same field.
    struct PvRepair {
        SInt16 tPreviewPrefStruct::*field;
        SInt16 stored;
        SInt16 want;
    };
    // The rows sit on both sides of each limit. A resolution from 1 to 300 is kept and others
    // become 300; an action from 1 to 4 is kept and others become 1; a days code of 2 is kept,
    // while 1 and 12 become 11.
    const PvRepair previewCases[] = {
        {&tPreviewPrefStruct::printPreviewDpi, 299, 299},
        {&tPreviewPrefStruct::printPreviewDpi, 1, 1},
        {&tPreviewPrefStruct::printPreviewDpi, 300, 300},
        {&tPreviewPrefStruct::printPreviewDpi, 301, 300},
        {&tPreviewPrefStruct::printPreviewDpi, 0, 300},
        {&tPreviewPrefStruct::printPreviewDpi, -4, 300},
        {&tPreviewPrefStruct::previewImagesAction, 4, 4},
        {&tPreviewPrefStruct::previewImagesAction, 5, 1},
        {&tPreviewPrefStruct::previewImagesAction, 0, 1},
        // A negative action is repaired as 0 is: it would index the choices below their first.
        {&tPreviewPrefStruct::previewImagesAction, -1, 1},
        {&tPreviewPrefStruct::previewImagesAction, -32768, 1},
        {&tPreviewPrefStruct::daysToDeleteSittingFolders, 1, 11},
        {&tPreviewPrefStruct::daysToDeleteSittingFolders, 2, 2},
        {&tPreviewPrefStruct::daysToDeleteSittingFolders, 12, 11},
        {&tPreviewPrefStruct::cropAnchor, 0, 1},
        {&tPreviewPrefStruct::cropAnchor, 3, 3},
        {&tPreviewPrefStruct::cropAnchor, 4, 1},
        {&tPreviewPrefStruct::printCropAnchor, 4, 1},
        {&tPreviewPrefStruct::printCropAnchor, 2, 2},
        {&tPreviewPrefStruct::rotateDirection, 1, 1},
        {&tPreviewPrefStruct::rotateDirection, 3, 2},
        {&tPreviewPrefStruct::rotateDirection, 0, 2},
    };
    for (const PvRepair& c : previewCases) {
        tPreviewPrefStruct r;
        // Every row starts from a full factory record, so the stored value is the only one out of
        // place.
        setMyPreviewPrefToFactoryDefaults(&r);
        r.*c.field = c.stored;
        validatePreviewPrefs(&r);
        EXPECT_EQ(r.*c.field, c.want) << c.stored;
    }
    // A null record must be accepted without a crash; there is no result to check.
    validatePreviewPrefs(nullptr);

    struct PvOneUpRepair {
        SInt16 tNewOneUpPrefStruct::*field;
        SInt16 stored;
        SInt16 want;
    };
    // The fallback differs by field: a zoom of 0 becomes 72, a negative zoom kind and a read-only
    // flag of 7 become 0, and a colour adjustment of 0 or 5 becomes 1.
    const PvOneUpRepair oneUpCases[] = {
        {&tNewOneUpPrefStruct::ckZoomDpi, 0, 72},           {&tNewOneUpPrefStruct::ckZoomDpi, 150, 150},
        {&tNewOneUpPrefStruct::ckZoomKind, -2, 0},          {&tNewOneUpPrefStruct::ckZoomKind, 3, 3},
        {&tNewOneUpPrefStruct::ckPropertiesReadOnly, 7, 0}, {&tNewOneUpPrefStruct::ckPropertiesReadOnly, 1, 1},
        {&tNewOneUpPrefStruct::newColorAdjust, 0, 1},       {&tNewOneUpPrefStruct::newColorAdjust, 5, 1},
    };
    for (const PvOneUpRepair& c : oneUpCases) {
        tNewOneUpPrefStruct r;
        setMyNewOneUpPrefToFactoryDefaults(&r);
        r.*c.field = c.stored;
        validatetMyNewOneUpPrefs(&r);
        EXPECT_EQ(r.*c.field, c.want) << c.stored;
    }

    // Only 3 is replaced. This is not a range check, since 4 and 7 pass unchanged.
    for (const auto& [stored, want] : std::vector<std::pair<SInt16, SInt16>>{{3, 1}, {2, 2}, {4, 4}, {7, 7}}) {
        tPreviewImagePrefStruct r{};
        r.previewImagesChoice = stored;
        EXPECT_TRUE(validateMyPreviewImagePrefs(&r));
        EXPECT_EQ(r.previewImagesChoice, want);
    }
}

// Codes up to 7 are the days themselves, but never fewer than 2. From 8 on they pick longer
// periods, and from 11 on the answer stays at 90. So 11, the value validation falls back to for
// daysToDeleteSittingFolders, stands for 90 days.
TEST_F(PreviewRecords, TheAgeLimitOfOldSittingFolders) {
    const std::pair<SInt16, SInt16> cases[] = {{-3, 2}, {1, 2},   {2, 2},   {7, 7},  {8, 14},
                                               {9, 30}, {10, 60}, {11, 90}, {20, 90}};
    for (const auto& [code, days] : cases)
        EXPECT_EQ(DaysToDeleteSittingFolders(code), days) << code;
}

// A preference file of an earlier version, made by hand: the preview record big-endian, the one-up, preview-images
// and graphics records raw, the sepia tone's first 12 bytes big-endian; validation runs as each is read, and only
// there does the preview-images choice 3 become 1.
TEST_F(PreviewRecords, ALegacyFileBuiltByHandIsReadAndValidated) {
    std::map<SInt16, PvBytes> resources;
    PvBytes version(38, 0);
    // The version constant goes into a single byte, so this holds for numbers up to 255.
    version[33] = UInt8(kCurrentPrefVersion);
    resources[kVersionResourceID] = version;
    std::vector<PvValue> preview = kPreviewFactory;
    // The entries from here on override the copied factory ones. The -1 and the 0 are out of range
    // and must be repaired, while 3, 2.5 and 17 must come through. The 17 also tests the byte
    // order: read without swapping it would be 4352.
    preview.push_back({0, 2, 3});
    preview.push_back({38, 8, pvDoubleBits(2.5)});
    preview.push_back({90, 2, pvWord(-1)});
    preview.push_back({110, 2, 0});
    preview.push_back({58, 2, 17});
    resources[5024] = pvImage(170, preview, true);
    std::vector<PvValue> oneUp = kOneUpFactory;
    oneUp.push_back({112, 2, 0});
    oneUp.push_back({164, 2, 7});
    // Shorter than the factory name it overwrites, so the end of the old text remains behind it.
    // Only the length byte, 8, marks where the name stops.
    oneUp.push_back({38, 0, 0, "Weddings"});
    resources[5044] = pvImage(166, oneUp, false);
    resources[5042] = pvImage(130, {{0, 2, 3}}, false);
    resources[5043] = pvImage(166, {{0, 0, 0, "Borders"}, {34, 2, 1}, {36, 2, 0}}, false);
    resources[5051] = pvImage(140, {{0, 2, 20}, {4, 2, pvWord(-7)}, {10, 2, 2}}, true);

    FSSpec folder = folderSpec(tree());
    FSSpec spec;
    // The leading \x10 is the Pascal length byte, 16 for the 16 characters that follow. A hex
    // escape takes in every hex digit after it, so a name starting with a digit or a letter from A
    // to F would need the literal split.
    FSMakeFSSpec(folder.vRefNum, folder.parID, reinterpret_cast<ConstStr255Param>("\x10NELV-X v13 Prefs"), &spec);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), kPreferenceFileType, 0);
    // Opening a resource file makes it the current one, so the earlier choice is remembered and
    // restored at the end.
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    // SaveStruct is given no file: the records go to the current resource file, which is the one
    // just opened.
    for (const auto& [id, bytes] : resources)
        SaveStruct(bytes.data(), id, reinterpret_cast<ConstStr255Param>("\0"), long(bytes.size()), kPrefResType);
    // Closed and opened again through the store's own function, so the read below starts from what
    // was saved.
    CloseResFile(file);
    file = OpenLegacyPrefFile(&spec);
    ASSERT_NE(file, -1);
    TNelv1000Preferences preferences;
    // No file is passed, so the legacy file has to stay open until this returns.
    preferences.ReadFrom(nullptr);
    CloseResFile(file);
    UseResFile(saved);

    const tPreviewPrefStruct& p = *getMyPreviewPrefs();
    EXPECT_EQ(p.defaultPreviewMode, 3);
    EXPECT_EQ(double(p.customCropWidth), 2.5);
    EXPECT_EQ(double(p.customCropHeight), 1.0);
    EXPECT_EQ(p.oneUpOffsetH, 17);
    // Stored as -1 and repaired during the read; printPreviewDpi, stored as 0, is repaired in the
    // same way.
    EXPECT_EQ(p.previewImagesAction, 1);
    EXPECT_EQ(p.printPreviewDpi, 300);
    EXPECT_EQ(p.printToolbarKind, 3);
    const tNewOneUpPrefStruct& o = *getMyNewOneUpPrefs();
    EXPECT_EQ(o.ckZoomDpi, 72);
    EXPECT_EQ(o.ckPropertiesReadOnly, 0);
    EXPECT_EQ(o.newColorAdjust, 1);
    EXPECT_EQ(FieldText(o.ckFolderName, 63).ToString(), "Weddings");
    EXPECT_EQ(getMyPreviewImagePrefs()->previewImagesChoice, 1);
    const tSelectOverlayfolderPrefStruct& g = *getMySelectOverlayfolderPrefs();
    EXPECT_EQ(FieldText(g.categoryName, 31).ToString(), "Borders");
    EXPECT_EQ(g.openOverlayWindow, 1);
    EXPECT_EQ(g.spoolerWarning, 0);
    const myImageColorAdjustInfo& t = getMySepiatonePrefs()->tone;
    EXPECT_EQ(t.red, 20);
    EXPECT_EQ(t.blue, -7);
    // Stored at offset 10, the last of the six words that are swapped.
    EXPECT_EQ(t.gamma, 2);

    // Read from the user defaults, the retired choice 3 stays.
    getMyPreviewImagePrefs()->previewImagesChoice = 3;
    myWritePreviewImagePref(false);
    // Overwritten between the write and the read, so the 3 found afterwards comes from the store.
    getMyPreviewImagePrefs()->previewImagesChoice = 0;
    ASSERT_EQ(myReadPreviewImagePref(), PrefReadResult::kRead);
    EXPECT_EQ(getMyPreviewImagePrefs()->previewImagesChoice, 3);
}

TEST_F(PreviewRecords, AFreshStationGetsItsFirstChromaKeyTemplateFolderOnce) {
    const fs::path templates = tree() / "CK Templates";
    fs::create_directories(templates);
    for (const char* name : {"Beach", "Studio"})
        std::ofstream(templates / name) << name;
    StationFolderReaders readers;
    // Captures the path by value, because the reader is called later through the installed copy.
    readers.oneUpTemplatesFolder = [this, templates] { return folderSpec(templates); };
    InstallStationFolderReaders(readers);
    // No folder of this name exists among the templates, so the setup has to replace it.
    ctopStrcpy(getMyNewOneUpPrefs()->ckFolderName, "Gone");

    setupNewCKFolder();
    const fs::path made = templates / kDefaultChromaKeyFolderName;
    ASSERT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::exists(made / "Beach"));
    EXPECT_TRUE(fs::exists(made / "Studio"));
    // The loose templates are moved into the new folder, not copied.
    EXPECT_FALSE(fs::exists(templates / "Beach"));
    EXPECT_EQ(FieldText(getMyNewOneUpPrefs()->ckFolderName, 63).ToString(), kDefaultChromaKeyFolderName);
    EXPECT_FALSE(storedValue("chromaKeyModePref").empty()); // the settings were saved

    // A second start changes nothing.
    std::ofstream(templates / "Late") << "x";
    // This name has no folder either, yet it stays: once the first folder has been made, a name
    // that matches nothing no longer triggers the setup.
    ctopStrcpy(getMyNewOneUpPrefs()->ckFolderName, "Kept");
    setupNewCKFolder();
    EXPECT_TRUE(fs::exists(templates / "Late"));
    EXPECT_EQ(FieldText(getMyNewOneUpPrefs()->ckFolderName, 63).ToString(), "Kept");
    // Counts folders only, so the loose file added above does not matter; the one expected is the
    // folder from the first call.
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(templates))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1);
}

} // namespace
