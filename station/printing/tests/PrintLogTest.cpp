// The print log: the day's file in the log folder, its header line once, a line per canvas and package printed,
// fields separated by tabs and lines ended by carriage returns.
#include "station/printcount/PrintLog.h"

#include "platform/files/Files.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/printing/tests/PrintingTestSupport.h"

#define NELV_PRINT_RECORDER_EXECUTABLE (nelvTestPath("NELV_PRINT_RECORDER_EXECUTABLE"))

#include "platform/carbon/DateTime.h"
#include "station/printcount/PrintCountFiles.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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

// Package prints recorded by a program of their own that is killed with SIGKILL at random moments, over sittings
// on three days, until 500 prints are recorded: every print is in its day's log exactly once (none lost, none
// doubled, the one a kill interrupted completed or dropped whole), the logs read as header and whole lines, and
// the package counts of each day's file, of the range of the three days and of the cumulative file agree with the
// table of prints the test made.
TEST_F(PrintLog, PrintsKilledMidwayAreLoggedAndCountedExactlyOnce) {
    constexpr long kPrints = 500;
    constexpr int kKilledRuns = 12;
    const auto quantityOf = [](long n) { return 1 + n % 3; };
    const std::string registry = files::FolderRegistryFile().string();
    const std::vector<DateTimeRec> days = {
        {2026, 3, 5, 9, 0, 0, 0}, {2026, 3, 6, 9, 0, 0, 0}, {2026, 3, 7, 9, 0, 0, 0}};
    const auto dayText = [](const DateTimeRec& day) {
        UInt32 seconds = 0;
        DateToSeconds(&day, &seconds);
        return PrintCountDateText(seconds).ToString();
    };
    // The package lines of a day's log, checked line by line; their quantities in order.
    const auto loggedQuantities = [&](const std::string& date) {
        std::vector<long> quantities;
        if (!fs::exists(logFile(date)))
            return quantities;
        const std::string text = filetest::readFile(logFile(date));
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_TRUE(text.empty() || text.back() == '\r') << "a line cut short";
        std::istringstream lines(text);
        std::string line;
        bool header = true;
        while (std::getline(lines, line, '\r')) {
            if (header) {
                EXPECT_EQ(line, "RecType\tPrinter\tCanvas\tTime\tQTY");
                header = false;
                continue;
            }
            std::vector<std::string> fields;
            std::istringstream split(line);
            std::string field;
            while (std::getline(split, field, '\t'))
                fields.push_back(field);
            EXPECT_EQ(fields.size(), 5u) << line;
            EXPECT_EQ(fields.front(), "P") << line;
            quantities.push_back(fields.size() == 5 ? std::atol(fields[4].c_str()) : -1);
        }
        return quantities;
    };
    const auto recorded = [&] {
        size_t total = 0;
        for (const DateTimeRec& day : days)
            total += loggedQuantities(dayText(day)).size();
        return long(total);
    };

    std::mt19937 random(113);
    std::map<std::string, std::vector<long>> expected; // the prints of each day, in order
    int kills = 0;
    for (int run = 0; recorded() < kPrints; ++run) {
        ASSERT_LT(run, 200) << "the recorder makes no progress";
        const long first = recorded();
        const DateTimeRec& day = days[size_t(run % 3)];
        UInt32 start = 0;
        DateToSeconds(&day, &start);
        start += UInt32(run * 600);
        std::vector<std::string> arguments = {NELV_PRINT_RECORDER_EXECUTABLE,
                                              registry,
                                              spool().string(),
                                              (tree() / "Logs").string(),
                                              std::to_string(start),
                                              std::to_string(first),
                                              std::to_string(kPrints - first)};
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        int status = 0;
        if (run < kKilledRuns) {
            usleep(useconds_t(std::uniform_int_distribution<int>(20000, 150000)(random)));
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        } else {
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        std::string announced;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            announced.append(buffer, size_t(n));
        close(out[0]);
        long last = first - 1;
        std::istringstream numbers(announced);
        for (long n; numbers >> n;)
            last = n;
        // What a kill left pending is completed, or dropped whole, before anything else is recorded.
        FinishPendingPrintRecord();
        const long now = recorded();
        EXPECT_GT(now, last) << "a print announced as recorded is not in the log";
        EXPECT_LE(now, last + 2) << "more prints logged than were made";
        for (long n = first; n < now; ++n)
            expected[dayText(day)].push_back(quantityOf(n));
    }
    EXPECT_EQ(kills, kKilledRuns);
    EXPECT_EQ(recorded(), kPrints);

    long total = 0;
    UInt32 range = 0;
    for (const DateTimeRec& day : days) {
        const std::string date = dayText(day);
        EXPECT_EQ(loggedQuantities(date), expected[date]) << date;
        long sum = 0;
        for (long q : expected[date])
            sum += q;
        tPrintQuantityInfo record{};
        ASSERT_EQ(getPrintCountForSpecificDay(&record, CStr255_AC(date.c_str()), false), noErr);
        EXPECT_EQ(long(record.packageCounts[3]), sum) << date;
        range += record.packageCounts[3];
        total += sum;
    }
    tPrintQuantityInfo cumulative{};
    ASSERT_EQ(getPrintCount(&cumulative, false, false), noErr);
    EXPECT_EQ(long(cumulative.packageCounts[3]), total);
    EXPECT_EQ(long(range), total) << "the range of the three days";
    EXPECT_FALSE(fs::exists(spool() / ".Nelv-X pending print"));
}

} // namespace printlog
