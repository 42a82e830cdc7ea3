// The print log: the day's file in the log folder, its header line once, a line per canvas and package printed,
// fields separated by tabs and lines ended by carriage returns.
#include "station/printcount/PrintLog.h"

#include "platform/files/Files.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <cstring>

namespace printlog {

namespace fs = std::filesystem;

class PrintLog : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fKept = *getMyLogFilePrefs();
        fs::create_directories(tree() / "Logs");
        tLogFilePrefs& log = *getMyLogFilePrefs();
        const FSSpec folder = specIn(tree(), "Logs");
        log.logFolder.vRefNum = folder.vRefNum;
        log.logFolder.parID = folder.parID;
        std::memcpy(log.logFolder.name, folder.name, sizeof folder.name);
        filetest::setPascal(log.locationName, "Booth", 31);
        log.printLogEnabled = 1;
        fCanvases = getThePrinterCanvas(kKind);
        fKeptCanvas = fCanvases[1];
        filetest::setPascal(fCanvases[1].name, "5x7", 31);
    }
    void TearDown() override {
        fCanvases[1] = fKeptCanvas;
        *getMyLogFilePrefs() = fKept;
        PrintingTest::TearDown();
    }
    fs::path logFile(const std::string& date, const char* location = "Booth_") const {
        return tree() / "Logs" / (std::string(location) + date + ".log");
    }
    static constexpr tPrinterType kKind = 1;
    tLogFilePrefs fKept{};
    tNewCanvasSizesVersion14* fCanvases = nullptr;
    tNewCanvasSizesVersion14 fKeptCanvas{};
};

TEST_F(PrintLog, ANewDaysFileStartsWithTheHeaderAndLinesAreAppended) {
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 14, 5, 9, 0});
    EXPECT_EQ(writeLog(kPrintLogCanvasLine, kKind, 2, 0, 6), 1);
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 0, 7, 30, 0});
    EXPECT_EQ(writeLog(kPrintLogPackageLine, 0, 0, 99, 2), 1);
    const std::string printer = getStringFromPrinterType(kKind).ToString();
    ASSERT_FALSE(printer.empty());
    const std::string package = GetMyPackageName(99).ToString();
    EXPECT_EQ(filetest::readFile(logFile("03-05-2026")), "RecType\tPrinter\tCanvas\tTime\tQTY\r"
                                                         "C\t" +
                                                             printer +
                                                             "\t5x7\t2:05:09PM\t6\r"
                                                             "P\t" +
                                                             package + "\t\t0:07:30AM\t2\r");
    // The next day has a file of its own; without a location the date alone names it. A canvas the caller names
    // is logged by that name.
    filetest::setPascal(getMyLogFilePrefs()->locationName, "", 31);
    clock->setLocalDate(DateTimeRec{2026, 3, 6, 9, 0, 0, 0});
    const CStr255_AC printed("8x10 printed");
    EXPECT_EQ(writeLog(kPrintLogCanvasLine, kKind, 2, 0, 1, &printed), 1);
    EXPECT_EQ(filetest::readFile(logFile("03-06-2026", "")),
              "RecType\tPrinter\tCanvas\tTime\tQTY\rC\t" + printer + "\t8x10 printed\t9:00:00AM\t1\r");
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintLog, AnOffLogWritesNothingAndAMissingFolderIsReported) {
    getMyLogFilePrefs()->printLogEnabled = 0;
    EXPECT_EQ(writeLog(kPrintLogCanvasLine, kKind, 2, 0, 1), 0);
    EXPECT_TRUE(fs::is_empty(tree() / "Logs"));
    EXPECT_TRUE(messages().empty());
    getMyLogFilePrefs()->printLogEnabled = 1;
    fs::remove_all(tree() / "Logs");
    EXPECT_EQ(writeLog(kPrintLogCanvasLine, kKind, 2, 0, 1), 1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Please point to a valid directory to save the log-file\xE2\x80\xA6"});
}

} // namespace printlog
