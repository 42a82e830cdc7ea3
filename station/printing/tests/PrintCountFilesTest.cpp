// The print count files: their names and form, what each event adds, the files of other forms, damaged files left
// alone, the other program's file never written by a read, and two processes counting into one file at once.
#include "station/printcount/PrintCountFiles.h"

#include "platform/carbon/DateTime.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

// Runs the print count calls against real files in the fixture's spool folder and checks both the
// record read back and the raw bytes on disk. Tests either count through addToPrintCount or first
// plant a file with chosen leading bytes, since those bytes decide whether a file is read, started
// again or refused. The exact totals rely on a spool folder that holds no count files when a test
// begins. Which program is running is process-wide state that decides whose file a read may
// rewrite, so TearDown sets it back to the station.
class PrintCountFiles : public PrintingTest {
protected:
    void TearDown() override {
        SetPrintCountProgramIsProcessor(false);
        PrintingTest::TearDown();
    }
    fs::path stationFile() const { return spool() / "Nelv-X Count"; }
    fs::path processorFile() const { return spool() / "Nelv-Processor Count"; }
    // The last argument false picks the cumulative file rather than the day's. A failed read is
    // recorded as a test failure but still returns the record, so the caller's own checks run as
    // well.
    tPrintQuantityInfo read(bool processor) {
        tPrintQuantityInfo record{};
        EXPECT_EQ(getPrintCount(&record, processor, false), 0);
        return record;
    }
};

// Lowest byte first, as the current form stores its version: 9904 is 0x26B0 and gives B0 26 00 00.
std::string bytesOf(UInt32 v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

TEST_F(PrintCountFiles, AMissingFileIsMadeAndReadsAsZerosInTheCurrentForm) {
    const tPrintQuantityInfo record = read(false);
    EXPECT_EQ(record.fileOutputCount, 0u);
    const std::string bytes = filetest::readFile(stationFile());
    ASSERT_EQ(bytes.size(), 16564u);
    // The length is given because the expected bytes contain zeros, which would otherwise end the
    // string early.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xB0\x26\x00\x00", 4));
    EXPECT_EQ(fs::status(stationFile()).permissions() & fs::perms::all, fs::perms::all);
    FSSpec spec = specIn(spool(), "Nelv-X Count");
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKz"));
    EXPECT_TRUE(info.fdFlags & kIsInvisible);
}

TEST_F(PrintCountFiles, FilesOfTheBigEndianFormAndOfTheOldVersionStartAgain) {
    // 0xB0260000 is 9904 with its bytes reversed, so bytesOf lays it down as 00 00 26 B0;
    // 0xAF260000 is likewise 9903 reversed.
    for (UInt32 head : {0xB0260000u, 9903u, 0xAF260000u}) {
        SCOPED_TRACE(head);
        // The filler is not zero, so a total of 0 afterwards shows that the old contents were
        // dropped, not carried over.
        filetest::writeFile(stationFile(), bytesOf(head) + std::string(200, '\x07'));
        const tPrintQuantityInfo record = read(false);
        EXPECT_EQ(record.fileOutputCount, 0u);
        const std::string bytes = filetest::readFile(stationFile());
        ASSERT_EQ(bytes.size(), 16564u);
        EXPECT_EQ(bytes.substr(0, 4), bytesOf(9904));
    }
}

// Kind 9 adds to the package slot given as printer kind, and kind 10 adds to slot 25, so 2 + 1
// gives 3 there. Slot 26 given with kind 9 stays 0. Package events leave the canvas table alone,
// while kinds 1, 4 and 7 also add to their printer and canvas cell.
TEST_F(PrintCountFiles, EachKindAddsToItsTotalAndTheTable) {
    struct Event {
        SInt16 quantity, kind, printerKind, canvas;
    } events[] = {{2, 9, 25, 0}, {1, 10, 0, 0},  {1, 9, 26, 0}, {3, 7, 22, 5}, {4, 1, 8, 2},
                  {5, 3, 17, 1}, {6, 4, 30, 40}, {1, 8, 0, 0},  {9, 11, 0, 0}, {7, 9, 0, 0}};
    for (const Event& e : events)
        EXPECT_EQ(addToPrintCount(e.quantity, e.kind, e.printerKind, e.canvas, 0, 0), 0);
    const tPrintQuantityInfo r = read(false);
    EXPECT_EQ(r.packageCounts[25], 3u);
    EXPECT_EQ(r.packageCounts[0], 7u);
    EXPECT_EQ(r.packageCounts[26], 0u);
    EXPECT_EQ(r.cdImageCount, 3u);
    EXPECT_EQ(r.printerCanvasCounts[22][5], 3u);
    EXPECT_EQ(r.systemPrintCount, 4u);
    EXPECT_EQ(r.printerCanvasCounts[8][2], 4u);
    EXPECT_EQ(r.fileOutputCount, 5u);
    EXPECT_EQ(r.printerOutputCount, 6u);
    EXPECT_EQ(r.printerCanvasCounts[30][40], 6u);
    EXPECT_EQ(r.imagesTakenCount, 1u);
    EXPECT_EQ(r.printerCanvasCounts[25][0] + r.printerCanvasCounts[26][0], 0u);
    EXPECT_EQ(alerts->count(), 0u);
}

// Printer kind 100 and canvas 41 each miss the table, yet both calls return 0 and their quantities
// still reach the total: 3 + 3 = 6.
TEST_F(PrintCountFiles, AnEventOutsideTheTableCountsItsTotalOnlyAndIsReported) {
    EXPECT_EQ(addToPrintCount(3, 3, 100, 5, 0, 0), 0);
    EXPECT_EQ(addToPrintCount(3, 3, 5, 41, 0, 0), 0);
    EXPECT_EQ(read(false).fileOutputCount, 6u);
    EXPECT_EQ(alerts->count(), 2u);
}

// Unlike version 9903, an unknown version is not started again, nor is a file too short for its
// record or even its version. The read and the add each return -99 and raise one alert, hence two
// per case.
TEST_F(PrintCountFiles, ADamagedFileIsReportedAndLeftAsItIs) {
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {{"unknown version", bytesOf(1234) + std::string(16560, '\x01')},
                 {"cut short", bytesOf(9904) + std::string(100, '\x01')},
                 {"three bytes", std::string("\xB0\x26\x00", 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts->clear();
        filetest::writeFile(stationFile(), c.contents);
        tPrintQuantityInfo record{};
        EXPECT_EQ(getPrintCount(&record, false, false), -99);
        EXPECT_EQ(addToPrintCount(1, 3, 0, 0, 0, 0), -99);
        EXPECT_EQ(filetest::readFile(stationFile()), c.contents);
        EXPECT_EQ(alerts->count(), 2u);
    }
}

TEST_F(PrintCountFiles, AFileThatCannotBeReadIsNotCountedFromZero) {
    EXPECT_EQ(addToPrintCount(5, 3, 0, 0, 0, 0), 0);
    const std::string before = filetest::readFile(stationFile());
    for (files::Operation failing : {files::Operation::Open, files::Operation::Read}) {
        // Fails just the chosen operation on the station's file. If the add took that failure for
        // an empty file, it would write 1 over the 5 already counted.
        files::SetFaultHook([&](files::Operation op, const fs::path& path) {
            return op == failing && path.filename() == "Nelv-X Count" ? OSErr(ioErr) : OSErr(noErr);
        });
        alerts->clear();
        EXPECT_NE(addToPrintCount(1, 3, 0, 0, 0, 0), 0);
        tPrintQuantityInfo record{};
        EXPECT_NE(getPrintCount(&record, false, false), 0);
        // The hook comes off before the closing read of the total, which has to open and read the
        // same file.
        files::SetFaultHook(nullptr);
        EXPECT_EQ(filetest::readFile(stationFile()), before);
        EXPECT_GE(alerts->count(), 1u);
    }
    EXPECT_EQ(read(false).fileOutputCount, 5u);
}

TEST_F(PrintCountFiles, ReadingTheOtherProgramsFileNeverWritesIt) {
    const std::string old = bytesOf(9903) + std::string(40, '\x05');
    filetest::writeFile(processorFile(), old);
    tPrintQuantityInfo record{};
    EXPECT_EQ(getPrintCount(&record, true, false), 0);
    EXPECT_EQ(filetest::readFile(processorFile()), old);

    // The processor's own read does bring its file to the current form.
    SetPrintCountProgramIsProcessor(true);
    EXPECT_EQ(getPrintCount(&record, true, false), 0);
    EXPECT_EQ(filetest::readFile(processorFile()).size(), 16564u);
}

// The record takes 16564 bytes, so an add must rewrite that part in place without truncating: with
// the four-byte tail the file stays at 16568.
TEST_F(PrintCountFiles, BytesAfterTheRecordAreKept) {
    addToPrintCount(1, 3, 0, 0, 0, 0);
    filetest::writeFile(stationFile(), filetest::readFile(stationFile()) + "tail");
    addToPrintCount(1, 3, 0, 0, 0, 0);
    const std::string bytes = filetest::readFile(stationFile());
    EXPECT_EQ(bytes.size(), 16568u);
    EXPECT_EQ(bytes.substr(16564), "tail");
    EXPECT_EQ(read(false).fileOutputCount, 2u);
}

TEST_F(PrintCountFiles, TheProgramsCallCountsTheCumulativeAndTheDayFile) {
    DateTimeRec date{2010, 3, 5, 12, 0, 0, 0};
    clock->setLocalDate(date);
    // The four-argument form takes no program or day; one call puts 2 in the cumulative file and 2
    // in the file named after the clock's date.
    EXPECT_EQ(addToPrintCount(2, 1, 8, 1), 0);
    EXPECT_TRUE(fs::exists(spool() / "Nelv-X Count03-05-2010"));
    tPrintQuantityInfo day{};
    EXPECT_EQ(getPrintCountForSpecificDay(&day, CStr255_AC("03-05-2010"), false), 0);
    EXPECT_EQ(day.systemPrintCount, 2u);
    EXPECT_EQ(read(false).systemPrintCount, 2u);
    EXPECT_EQ(PrintCountFileName(true, CStr255_AC("03-07-2010")).ToString(), "Nelv-Processor Count03-07-2010");
    Str255 text;
    myNumToString(-42, text);
    EXPECT_EQ(filetest::pascal(text), "-42");
}

// Reading reports -1, but adding and setting return 0, so a caller cannot tell from their result
// that nothing was stored. A null file gives -1 and a null record -2.
TEST_F(PrintCountFiles, WithoutASpoolFolderNothingIsCounted) {
    getMyPrintServerPrefs()->spoolVRefNum = kUnsetSpoolVolume;
    tPrintQuantityInfo record{};
    EXPECT_EQ(getPrintCount(&record, false, false), -1);
    EXPECT_EQ(addToPrintCount(1, 3, 0, 0, 0, 0), 0);
    EXPECT_EQ(setPrintCount(&record, false, false), 0);
    EXPECT_EQ(getPrintCount(static_cast<const FSSpec*>(nullptr), &record), -1);
    FSSpec spec = specIn(spool(), "Nelv-X Count");
    EXPECT_EQ(getPrintCount(&spec, nullptr), -2);
}

TEST_F(PrintCountFiles, TwoProcessesCountingAtOnceLoseNoCount) {
    constexpr int kEach = 1000;
    // Adding 0 makes the file before the fork, so both processes start from an existing record.
    addToPrintCount(0, 3, 0, 0, 0, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        // Each add has to keep the other process out from its read to its write; otherwise both
        // could read 7 and both write 8, losing a count.
        for (int i = 0; i < kEach; ++i)
            failures += addToPrintCount(1, 3, 0, 0, 0, 0) != 0;
        ::_exit(failures == 0 ? 0 : 1);
    }
    int failures = 0;
    for (int i = 0; i < kEach; ++i)
        failures += addToPrintCount(1, 3, 0, 0, 0, 0) != 0;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(read(false).fileOutputCount, UInt32(2 * kEach));
}

} // namespace
