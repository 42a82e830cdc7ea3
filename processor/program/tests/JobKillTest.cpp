// Every job printed exactly once across a processor killed at any step of a job's life. Real jobs from the station's
// writer (the station's demonstration prints a package of two canvases into a spool folder); the processor, started
// headless with a preloaded library that kills it with SIGKILL at one file-system call, dies while it reads a job,
// renders it, writes its printer-data file, marks and names it, counts it or cleans it up; started once more, it
// must leave exactly one printer-data file of each job in "Jobs To Be Printed", no half-written file, no job behind
// and no job filed as unknown.
#include "cmake/TestPaths.h"
#include "platform/files/Files.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "processor/program/tests/ProgramRuns.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

UInt32 BigEndian32(const std::string& bytes, size_t at) {
    return UInt32(UInt8(bytes[at])) << 24 | UInt32(UInt8(bytes[at + 1])) << 16 | UInt32(UInt8(bytes[at + 2])) << 8 |
           UInt32(UInt8(bytes[at + 3]));
}

// 32-bit FNV-1a over the page's image data.
UInt32 Checksum(const std::string& bytes, size_t from) {
    UInt32 hash = 2166136261u;
    for (size_t i = from; i < bytes.size(); ++i) {
        hash ^= UInt8(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

using programruns::FileNames;
using programruns::WaitUntil;

// The names that are neither sidecars nor other hidden files.
std::vector<std::string> Visible(const fs::path& folder) {
    std::vector<std::string> names = FileNames(folder);
    std::erase_if(names, [](const std::string& name) { return name.rfind('.', 0) == 0; });
    return names;
}

struct KillStep {
    const char* step;
    const char* at; // NELV_KILL_AT
    // Killed after the page's prints were counted and before the job was marked done, the next run counts them once
    // more: the count and the mark are two files, and a page that may have reached the print center is never left
    // uncounted.
    bool countMayBeDoubled;
};

// The steps, in the order of a job's life.
const KillStep kSteps[] = {
    {"read the job file", "open:All Files/IMG_0001:1", false},
    {"render the pictures", "open:IMAGES FOLDER:1", false},
    {"write the printer-data file", "create:Tempfile_:1", false},
    {"mark the hand-over", "rename:.handover:1", false},
    {"name the file", "link:Jobs To Be Printed/:1", false},
    {"drop the temporary name", "unlink:Tempfile_:1", false},
    {"count the prints", "rename:Nelv-Processor Count:1", false},
    {"mark the job done", "rename:.handover:2", true},
    {"clean up the job file", "unlink:All Files/IMG_0001:1", false},
    {"second job: name the file", "link:Jobs To Be Printed/:2", false},
    {"second job: clean up", "unlink:All Files/001_IMG:1", false},
};

class JobKillTest : public testing::Test {
protected:
    JobKillTest() {
        fs::create_directories(applications());
        fs::copy(nelvTestPath("NELV_PROCESSOR_BUNDLE"), applications() / "Nelv-Processor.app",
                 fs::copy_options::recursive);
        for (const char* folder : {"home", "config", "data", "state", "run", "Pictures"})
            fs::create_directories(fTemp.path() / folder);
        fs::permissions(fTemp.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~JobKillTest() override {
        for (pid_t pid : fRunning)
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                ::waitpid(pid, nullptr, 0);
    }

    fs::path applications() const { return fTemp.path() / "Applications"; }
    fs::path spool() const { return applications() / files::MacNameToDiskName("Nelv-Processor Folder \xC4"); }
    fs::path printJobs() const { return spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4"); }
    fs::path allFiles() const { return printJobs() / "All Files"; }
    fs::path unknown() const { return spool() / files::MacNameToDiskName("UNKNOWN JOBS FOLDER \xC4"); }
    fs::path toBePrinted() const { return applications() / "Nelv-PrintCenter Folder" / "Jobs To Be Printed"; }

    pid_t Start(const std::vector<std::string>& arguments, const fs::path& log, const std::string& killAt = {}) {
        std::vector<std::string> env = programruns::UserEnvironment(fTemp.path());
        // The sanitizer build's runtime would refuse a library preloaded before it.
        env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        if (!killAt.empty()) {
            env.push_back(std::string("LD_PRELOAD=") + nelvTestPath("NELV_KILL_AT_CALL_LIBRARY"));
            env.push_back("NELV_KILL_AT=" + killAt);
        }
        const pid_t pid = programruns::Spawn(arguments, env, log);
        if (pid > 0)
            fRunning.push_back(pid);
        return pid;
    }
    // The status it ended with: the exit code, 128 + the signal, or -1 when it had not ended within the time.
    int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
        const int status = programruns::WaitForExit(pid, limit);
        if (status != -1)
            std::erase(fRunning, pid);
        return status;
    }
    std::string Processor() const {
        return (applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string();
    }

    // The two jobs of the station's package, as its writer leaves them, kept aside to start each run from.
    void MakeStationJobs() {
        const fs::path pictures = fTemp.path() / "Pictures";
        for (int i = 1; i <= 3; ++i) {
            const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(32 + 8 * i, 24);
            const fs::path file = pictures / ("IMG_000" + std::to_string(i) + ".JPG");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        const fs::path log = fTemp.path() / "station.log";
        const pid_t station = Start({nelvTestPath("NELV_STATION_DEMO_EXECUTABLE"), spool().string(), pictures.string(),
                                     (fTemp.path() / "Work").string()},
                                    log);
        ASSERT_GT(station, 0);
        ASSERT_EQ(WaitFor(station, 60s), 0) << ReadAll(log);
        ASSERT_EQ(Visible(printJobs()).size(), 2u) << ReadAll(log);
        fs::copy(spool(), fTemp.path() / "StationSpool", fs::copy_options::recursive);
    }
    void RestoreStationJobs() {
        fs::remove_all(spool());
        fs::remove_all(applications() / "Nelv-PrintCenter Folder");
        fs::copy(fTemp.path() / "StationSpool", spool(), fs::copy_options::recursive);
    }

    // The pages in "Jobs To Be Printed", by their image data's checksum.
    std::map<UInt32, int> Pages() const {
        std::map<UInt32, int> pages;
        for (const std::string& name : Visible(toBePrinted())) {
            const std::string bytes = ReadAll(toBePrinted() / name);
            if (bytes.size() < 12945 || BigEndian32(bytes, 0) != 12940 ||
                bytes.size() != 12945 + BigEndian32(bytes, 4 + 24))
                ++pages[0]; // not a whole printer-data file
            else
                ++pages[Checksum(bytes, 12945)];
        }
        return pages;
    }
    // The printer outputs the processor's cumulative count file holds.
    UInt32 PrinterOutputsCounted() const {
        const std::string bytes = ReadAll(spool() / "Nelv-Processor Count");
        if (bytes.size() < 20)
            return 0;
        return UInt32(UInt8(bytes[16])) | UInt32(UInt8(bytes[17])) << 8 | UInt32(UInt8(bytes[18])) << 16 |
               UInt32(UInt8(bytes[19])) << 24;
    }

    TempFolder fTemp;
    std::vector<pid_t> fRunning;
};

TEST_F(JobKillTest, KilledAtEachStepOfAJobsLifeEveryJobIsPrintedExactlyOnce) {
    ASSERT_NO_FATAL_FAILURE(MakeStationJobs());

    // The jobs' own pages, from a run that is never killed.
    RestoreStationJobs();
    const fs::path cleanLog = fTemp.path() / "clean.log";
    pid_t pid = Start({Processor()}, cleanLog);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return Visible(toBePrinted()).size() == 2 && Visible(allFiles()).empty(); }, 60s))
        << ReadAll(cleanLog);
    ::kill(pid, SIGTERM);
    ASSERT_EQ(WaitFor(pid, 20s), 0) << ReadAll(cleanLog);
    const std::map<UInt32, int> expected = Pages();
    ASSERT_EQ(expected.size(), 2u) << "the two canvases' pages are alike";
    ASSERT_EQ(expected.count(0), 0u);
    const UInt32 countedClean = PrinterOutputsCounted();
    ASSERT_GT(countedClean, 0u);

    std::ostringstream figures;
    for (const KillStep& kill : kSteps) {
        SCOPED_TRACE(kill.step);
        RestoreStationJobs();
        const fs::path log = fTemp.path() / (std::string("run ") + kill.step + ".log");
        pid = Start({Processor()}, log, kill.at);
        ASSERT_GT(pid, 0);
        const int killed = WaitFor(pid, 60s);
        ASSERT_EQ(killed, 128 + SIGKILL) << "never reached the step: " << kill.at << "\n" << ReadAll(log);
        const size_t leftByKill = Visible(toBePrinted()).size();

        pid = Start({Processor()}, log);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return Visible(printJobs()).empty() && Visible(allFiles()).empty() &&
                       Visible(toBePrinted()).size() >= 2;
            },
            60s))
            << ReadAll(log);
        std::this_thread::sleep_for(300ms); // a second page of a job would be written by now
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20s), 0) << ReadAll(log);

        const std::map<UInt32, int> pages = Pages();
        EXPECT_EQ(pages, expected) << "each job's page exactly once\n" << ReadAll(log);
        for (const std::string& name : FileNames(toBePrinted()))
            EXPECT_NE(name.rfind("Tempfile", 0), 0u) << "a half-written file was left: " << name;
        EXPECT_EQ(FileNames(allFiles()), std::vector<std::string>{}) << "a job or its mark was left";
        EXPECT_EQ(Visible(unknown()), std::vector<std::string>{});
        const UInt32 counted = PrinterOutputsCounted();
        if (kill.countMayBeDoubled)
            EXPECT_GE(counted, countedClean);
        else
            EXPECT_EQ(counted, countedClean);
        int files = 0;
        for (const auto& [sum, n] : pages)
            files += n;
        figures << kill.step << ": " << leftByKill << " file(s) when killed, " << files << " file(s) for "
                << expected.size() << " jobs, " << counted << " of " << countedClean << " prints counted\n";
    }
    std::printf("%s", figures.str().c_str());
}

} // namespace
