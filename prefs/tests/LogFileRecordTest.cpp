// The print-log record against tables written out here: its factory values as (offset, width, value), the stream
// order of the user-defaults value, and the day's log file, whose name the operator types: it is one file in the
// log folder whatever the name holds.
#include "cmake/TestPaths.h"
#include "foundation/TimeStrings.h"
#include "platform/files/Files.h"
#include "prefs/FolderReferences.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PreferenceKeys.h"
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
using LogBytes = std::vector<UInt8>;

LogBytes logRecordBytes(const tLogFilePrefs& r) {
    const UInt8* p = reinterpret_cast<const UInt8*>(&r);
    return LogBytes(p, p + sizeof r);
}

void putLogText(UInt8* field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, std::strlen(text));
}

class LogFileRecord : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
    }
    void TearDown() override {
        setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
        PrefsTest::TearDown();
    }
};

TEST_F(LogFileRecord, FactoryValuesLieWhereTheTableSaysAndTheRestIsZero) {
    tLogFilePrefs r;
    std::memset(&r, 0xEE, sizeof r);
    ASSERT_TRUE(setMyLogFilePrefToFactoryDefaults(&r));
    EXPECT_FALSE(setMyLogFilePrefToFactoryDefaults(nullptr));
    // The legacy form is the record as it lies in memory, so one table serves both.
    const Table cells = {
        {102, 2, kLogFolderAliasID, Order::kLittle}, // alias id 4515
        {362, 1, 10, Order::kRaw},                   // "Location 1"
        {363, 4, 0x61636F4C, Order::kLittle},        // "Loca"
        {367, 4, 0x6E6F6974, Order::kLittle},        // "tion"
        {371, 2, 0x3120, Order::kLittle},            // " 1"
        {394, 2, 0, Order::kLittle},                 // the log is off
    };
    const LogBytes bytes = logRecordBytes(r);
    EXPECT_EQ(CheckCells(bytes.data(), bytes.size(), cells), "");
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (!(at >= 102 && at < 104) && !(at >= 362 && at < 373)) {
            ASSERT_EQ(bytes[at], 0) << at;
        }
    }
    EXPECT_EQ(LogFilePrefsLayout().Check(), "");
    EXPECT_EQ(LogFilePrefsLayout().RecordSize(), 908u);
}

TEST_F(LogFileRecord, TheStoredValueFollowsTheStreamOrderAndReadsBack) {
    tLogFilePrefs& r = *getMyLogFilePrefs();
    r.logFolder.vRefNum = -0x0102;
    r.logFolder.parID = 0x03040506;
    putLogText(r.logFolder.name, "Logs");
    r.logFolder.name[63] = 0x5A; // the file reference's name goes raw, all 64 bytes
    putLogText(r.logFolder.volumeName, "Disk");
    r.logFolder.aliasID = kLogFolderAliasID;
    r.logFolder.optionFlag1 = 0x0708;
    r.logFolder.optionFlag2 = 0x090A;
    putLogText(r.logFolder.label, "LBL");
    r.logFolder.reserved[0] = 0x11;
    r.logFolder.reserved[221] = 0x22;
    putLogText(r.locationName, "Studio 2");
    r.locationName[31] = 0x33; // raw as well
    r.printLogEnabled = 1;
    r.reserved[0] = 0x44;
    r.reserved[511] = 0x55;
    const LogBytes image = logRecordBytes(r);
    myWriteLogFilePref(false);

    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults("logFilePrefs");
    ASSERT_TRUE(value && value->isData());
    const LogBytes stored = value->data();
    // Volume, directory, the name's 64 bytes; the volume name as length and characters; alias id and flags; the
    // label likewise; the folder's 222 reserved bytes; the location's 32 bytes; the switch; the 512 reserved bytes.
    const size_t volumeAt = 70, aliasAt = volumeAt + 5, labelAt = aliasAt + 6, folderReservedAt = labelAt + 4;
    const size_t locationAt = folderReservedAt + 222, switchAt = locationAt + 32, reservedAt = switchAt + 2;
    ASSERT_GE(stored.size(), reservedAt + 512);
    const Table cells = {
        {0, 2, -0x0102, Order::kLittle},
        {2, 4, 0x03040506, Order::kLittle},
        {6, 1, 4, Order::kRaw},
        {7, 4, 0x73676F4C, Order::kLittle}, // "Logs"
        {69, 1, 0x5A, Order::kRaw},
        {volumeAt, 1, 4, Order::kRaw},
        {volumeAt + 1, 4, 0x6B736944, Order::kLittle}, // "Disk"
        {aliasAt, 2, kLogFolderAliasID, Order::kLittle},
        {aliasAt + 2, 2, 0x0708, Order::kLittle},
        {aliasAt + 4, 2, 0x090A, Order::kLittle},
        {labelAt, 1, 3, Order::kRaw},
        {labelAt + 1, 3, 0x4C424C, Order::kLittle}, // "LBL"
        {folderReservedAt, 1, 0x11, Order::kRaw},
        {folderReservedAt + 221, 1, 0x22, Order::kRaw},
        {locationAt, 1, 8, Order::kRaw},
        {locationAt + 1, 4, 0x64757453, Order::kLittle}, // "Stud"
        {locationAt + 31, 1, 0x33, Order::kRaw},
        {switchAt, 2, 1, Order::kLittle},
        {reservedAt, 1, 0x44, Order::kRaw},
        {reservedAt + 511, 1, 0x55, Order::kRaw},
    };
    EXPECT_EQ(CheckCells(stored.data(), stored.size(), cells), "");

    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(myReadLogFilePref(), PrefReadResult::kRead);
    EXPECT_EQ(logRecordBytes(r), image);

    // Cut one byte short of its fields the value is reported short; without a value the record stays as it is.
    const LogBytes cut(stored.begin(), stored.begin() + long(reservedAt + 512 - 1));
    WriteToMyUserDefaults(cocoa::PlistValue(cut), "logFilePrefs", false);
    EXPECT_EQ(myReadLogFilePref(), PrefReadResult::kShort);
    RemoveFromMyUserDefaults("logFilePrefs");
    const LogBytes before = logRecordBytes(r);
    EXPECT_EQ(myReadLogFilePref(), PrefReadResult::kAbsent);
    EXPECT_EQ(logRecordBytes(r), before);
}

TEST_F(LogFileRecord, TheDaysFileIsNamedAfterTheLocationAndTheDate) {
    struct NameRow {
        const char* location;
        const char* want;
    };
    for (const NameRow& row : std::vector<NameRow>{
             {"", "12-17-2026.log"},
             {"Studio", "Studio_12-17-2026.log"},
             {"A/B", "A/B_12-17-2026.log"},
         })
        EXPECT_EQ(std::string(PrintLogFileName(CStr255_AC(row.location), CStr255_AC("12-17-2026")).View()), row.want)
            << row.location;
}

TEST_F(LogFileRecord, ATypedLocationNameIsOneFileInTheLogFolder) {
    fs::create_directories(tree() / "logs");
    tLogFilePrefs& r = *getMyLogFilePrefs();
    const FSSpec folder = specIn(tree(), "logs");
    r.logFolder.vRefNum = folder.vRefNum;
    r.logFolder.parID = folder.parID;
    std::memcpy(r.logFolder.name, folder.name, sizeof folder.name);
    const std::string date(getCurrentDateString(kDateStyleMonthDayYear).View());

    struct PlaceRow {
        const char* location;
        const char* onDisk; // the one file made in the log folder
    };
    for (const PlaceRow& row : std::vector<PlaceRow>{
             {"A/B", "A:B_"},
             {"../up", "..:up_"},
             {"Studio", "Studio_"},
         }) {
        SCOPED_TRACE(row.location);
        putLogText(r.locationName, row.location);
        r.printLogEnabled = 1;
        FSSpec file;
        ASSERT_TRUE(GetPrintLogFileFSSpec(&file));
        ASSERT_EQ(FSpCreate(&file, OSType(0x74747874), OSType(0x54455854), 0), noErr);
        std::vector<std::string> made;
        for (const auto& entry : fs::recursive_directory_iterator(tree()))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("._", 0) != 0 &&
                entry.path().parent_path().filename() != "defaults")
                made.push_back(fs::relative(entry.path(), tree()).string());
        EXPECT_EQ(made, std::vector<std::string>{"logs/" + std::string(row.onDisk) + date + ".log"});
        fs::remove_all(tree() / "logs");
        fs::create_directories(tree() / "logs");
    }

    // While the log is off there is no file to write.
    r.printLogEnabled = 0;
    FSSpec file;
    EXPECT_FALSE(GetPrintLogFileFSSpec(&file));
    // A folder that is gone gives none either.
    r.printLogEnabled = 1;
    fs::remove_all(tree() / "logs");
    EXPECT_FALSE(GetPrintLogFileFSSpec(&file));
}

} // namespace
