// The internet-upload record against a table written out here: its factory values as (offset, width, value), the
// validation of the location id, its formatted text, and a legacy file built by hand whose record is read as it
// lies and validated.
#include "cmake/TestPaths.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/ResourceRecords.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefs/tests/PrinterRecordTables.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using printertables::CheckCells;
using printertables::Order;
using printertables::Table;
using UploadBytes = std::vector<UInt8>;

// Copies the record's whole memory image, padding included, so that two records can be compared
// byte for byte with one vector comparison instead of field by field.
UploadBytes uploadRecordBytes(const tInternetUploadPrefs& r) {
    const UInt8* p = reinterpret_cast<const UInt8*>(&r);
    return UploadBytes(p, p + sizeof r);
}

// The factory cells; every other byte is zero.
const Table kUploadFactoryCells = {
    {0, 2, -9999, Order::kLittle},  {2, 4, -9999, Order::kLittle},
    {102, 2, 4500, Order::kLittle}, {104, 2, 1, Order::kLittle},
    {396, 1, 3, Order::kRaw},       {397, 3, 0x6B7668, Order::kLittle},   // "hvk"
    {428, 1, 4, Order::kRaw},       {429, 4, 0x39393939, Order::kLittle}, // "9999"
    {460, 2, 9999, Order::kLittle}, {464, 2, 480, Order::kLittle},
    {466, 2, 640, Order::kLittle},
};

class InternetUploadRecord : public PrefsTest {
protected:
    // The tests write into the shared record that getMyInternetUploadPrefs returns. It goes back
    // to its factory values here, before the base class tears down, so that no location or marker
    // text reaches the next test.
    void TearDown() override {
        setMyInternetUploadPrefToFactoryDefaults(getMyInternetUploadPrefs());
        PrefsTest::TearDown();
    }
};

TEST_F(InternetUploadRecord, FactoryValuesLieWhereTheTableSaysAndTheRestIsZero) {
    tInternetUploadPrefs r;
    // The fill value is neither zero nor a factory value, so a byte the factory setter skipped
    // would still hold 0xEE and show up in the comparison with zeros below.
    std::memset(&r, 0xEE, sizeof r);
    ASSERT_TRUE(setMyInternetUploadPrefToFactoryDefaults(&r));
    EXPECT_FALSE(setMyInternetUploadPrefToFactoryDefaults(nullptr));
    UploadBytes bytes = uploadRecordBytes(r);
    // CheckCells answers with text; an empty string means that every cell of the table matched.
    EXPECT_EQ(CheckCells(bytes.data(), bytes.size(), kUploadFactoryCells), "");
    // Once a cell has been checked it is cleared. What is left must then be zero over the whole
    // record, which proves that the setter writes nothing outside the table.
    for (const auto& c : kUploadFactoryCells)
        std::memset(bytes.data() + c.offset, 0, c.width);
    std::memset(bytes.data() + 397, 0, 3);
    std::memset(bytes.data() + 429, 0, 4);
    EXPECT_EQ(bytes, UploadBytes(sizeof r, 0));

    // The store sets them at every start: the record has no stored value of its own.
    std::memset(getMyInternetUploadPrefs(), 0, sizeof(tInternetUploadPrefs));
    // The shared record is zeroed first, so equality with r can only come from setAllMyDefaults
    // having filled it.
    setAllMyDefaults();
    EXPECT_EQ(uploadRecordBytes(*getMyInternetUploadPrefs()), uploadRecordBytes(r));
}

// The printed id is padded to four characters, the sign counted among them: 7 gives "0007" and -5
// gives "-005". A longer id such as 12345 is not cut. The prefixed form only puts an L in front.
TEST_F(InternetUploadRecord, OnlyALocationOfZeroIsValidatedAndTheIdIsPrintedWhole) {
    struct LocationRow {
        SInt16 stored;
        SInt16 validated;
        const char* plain;
        const char* prefixed;
    };
    for (const LocationRow& row : std::vector<LocationRow>{
             {0, 9999, "9999", "L9999"},
             {7, 7, "0007", "L0007"},
             {-5, -5, "-005", "L-005"},
             {12345, 12345, "12345", "L12345"},
         }) {
        SCOPED_TRACE(row.stored);
        // getLocationIDString takes no record, so each row has to be set up in the shared one.
        tInternetUploadPrefs& r = *getMyInternetUploadPrefs();
        setMyInternetUploadPrefToFactoryDefaults(&r);
        r.locationID = row.stored;
        // A Pascal string of length 1, "x", serves as a marker. Validation rewrites the text only
        // when the stored id is 0, so the other rows must still show "x", even though it does not
        // match their id.
        r.locationIDText[0] = 1;
        r.locationIDText[1] = 'x';
        validateInternetUploadPrefs(&r);
        EXPECT_EQ(r.locationID, row.validated);
        EXPECT_EQ(std::string(CStr255_AC(ConstStr255Param(r.locationIDText)).View()), row.stored == 0 ? "9999" : "x");
        EXPECT_EQ(std::string(getLocationIDString(false).View()), row.plain);
        EXPECT_EQ(std::string(getLocationIDString(true).View()), row.prefixed);
    }
}

// A preference file of an earlier version, made by hand: the record as it lies, a location of 0 in it.
TEST_F(InternetUploadRecord, ALegacyRecordIsReadAsItLiesAndValidated) {
    // The values are prepared in a separate local record, so they can reach the shared one only by
    // way of the file.
    tInternetUploadPrefs stored;
    setMyInternetUploadPrefToFactoryDefaults(&stored);
    stored.locationID = 0;
    stored.resizeForUpload = 1;
    // The two bytes differ, so a swap on reading would show as 0x0201.
    stored.uploadSize.v = 0x0102;
    stored.reserved[751] = 0x5A;
    UInt8 version[38] = {};
    // The version is a big-endian word at 32, of which only the low byte is set here; that
    // suffices while the version is below 256.
    version[33] = UInt8(kCurrentPrefVersion);

    FSSpec folder = folderSpec(tree());
    FSSpec spec;
    // The leading \x10 is the Pascal length byte: the name has 16 characters.
    FSMakeFSSpec(folder.vRefNum, folder.parID, reinterpret_cast<ConstStr255Param>("\x10NELV-X v13 Prefs"), &spec);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), kPreferenceFileType, 0);
    // Opening a resource file changes the current one, so the number is kept and put back once the
    // reading is done.
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    SaveStruct(version, kVersionResourceID, reinterpret_cast<ConstStr255Param>("\0"), long(sizeof version),
               kPrefResType);
    SaveStruct(&stored, 5029, reinterpret_cast<ConstStr255Param>("\0"), long(sizeof stored), kPrefResType);
    CloseResFile(file);
    file = OpenLegacyPrefFile(&spec);
    ASSERT_NE(file, -1);
    // ReadFrom gets no stream. The records come from the resource file opened just before, which
    // therefore must stay open until the call returns.
    TNelv1000Preferences preferences;
    preferences.ReadFrom(nullptr);
    CloseResFile(file);
    UseResFile(saved);

    const tInternetUploadPrefs& r = *getMyInternetUploadPrefs();
    EXPECT_EQ(r.locationID, 9999);
    EXPECT_EQ(r.resizeForUpload, 1);
    EXPECT_EQ(r.uploadSize.v, 0x0102); // in memory order, never swapped
    EXPECT_EQ(r.reserved[751], 0x5A);
    EXPECT_EQ(std::string(CStr255_AC(ConstStr255Param(r.locationIDText)).View()), "9999");
}

} // namespace
