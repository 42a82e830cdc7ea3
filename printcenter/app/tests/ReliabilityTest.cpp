// The print center as a program, killed at random moments: its demonstration program (the application delegate with
// two simulated printers) runs headless on a spool folder of its own, 200 valid and 20 broken jobs arrive in
// batches, and the process is killed with SIGKILL several times and started again. In the end every valid job has
// been printed (some twice, none lost), every broken one lies in "Jobs Not Valid" or is still in the inbox, and
// nothing crashed. Bounded: a fixed seed, five kills, and at most 90 seconds for the last run; the clock runs 40
// times faster than the wall clock.
#include "cmake/TestPaths.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "records/PrintInfo.h"

#include "printcenter/app/tests/ProgramProcess.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using pctest::JobSpec;

constexpr int kValidJobs = 200;
constexpr int kBatches = 4;
constexpr int kKills = 5;
constexpr double kLastRunSeconds = 90;

using pctest::PrintCenterProcess;

class PrintCenterReliability : public ::testing::Test {
protected:
    void SetUp() override {
        fRoot = pctest::MakeTemporaryFolder("nelv-reliability");
        ASSERT_FALSE(fRoot.empty());
        // The program's own copy of the bundle, so that its log and default folders lie in the test's folder.
        const fs::path built = fs::path(NELV_PRINTCENTER_DEMO_EXECUTABLE).parent_path().parent_path().parent_path();
        fBundle = fRoot / "Applications" / built.filename();
        fs::create_directories(fBundle.parent_path());
        fs::copy(built, fBundle, fs::copy_options::recursive);
        fSpool = fRoot / "spool";
        for (const char* folder : {"config", "data", "home"})
            fs::create_directories(fRoot / folder);
        // The settings: our spool folder, printed jobs kept in "Jobs Printed".
        cocoa::PlistDictionary settings;
        settings["spool folder"] = cocoa::PlistValue(fSpool.string());
        settings["deleteJobMode"] = cocoa::PlistValue(1);
        // The run lasts hours on its fast clock: the broken jobs that never become complete stay in the inbox
        // for all of it rather than going to "Jobs Not Valid" once stale, so that where each ends is known.
        settings["incompleteJobTimeOut"] = cocoa::PlistValue(1000000000);
        ASSERT_TRUE(cocoa::PlistValue(settings).writeToFile(fRoot / "config" / "com.nelv.printcenter.demo.plist"));
        fArguments = {"--clock-scale",   "40",
                      "--printers",      "2",
                      "--printer-type",  "1",
                      "--print-seconds", "1.5",
                      "--journal",       (fRoot / "journal.txt").string()};
        fEnvironment = {
            "HOME=" + (fRoot / "home").string(),
            "XDG_CONFIG_HOME=" + (fRoot / "config").string(),
            "XDG_DATA_HOME=" + (fRoot / "data").string(),
        };
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0 || std::strncmp(*e, "UBSAN_OPTIONS=", 14) == 0 ||
                std::strncmp(*e, "PATH=", 5) == 0)
                fEnvironment.emplace_back(*e);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure())
            fs::remove_all(fRoot, ec);
        else
            std::fprintf(stderr, "The run's folder is kept: %s\n", fRoot.c_str());
    }

    fs::path inbox() const { return fSpool / "Jobs To Be Printed"; }

    // Written under a "Tempfile" name and given its final name when complete, as the print processor does: a name
    // that is taken already gets "_" and a number, so that no file in the inbox is ever replaced.
    void drop(const std::string& name, const JobSpec& spec) {
        fs::create_directories(inbox());
        const fs::path temporary = inbox() / ("Tempfile_" + std::to_string(fDropped++));
        pctest::WriteJob(temporary, spec);
        std::string final = name;
        for (int n = 1; ::link(temporary.c_str(), (inbox() / final).c_str()) != 0; ++n) {
            ASSERT_EQ(errno, EEXIST);
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%04d", n);
            final = name + suffix;
        }
        fs::remove(temporary);
    }

    std::unique_ptr<PrintCenterProcess> start() {
        auto process = std::make_unique<PrintCenterProcess>(fBundle / "Contents" / "MacOS" /
                                                                fs::path(NELV_PRINTCENTER_DEMO_EXECUTABLE).filename(),
                                                            fArguments, fEnvironment, fRoot / "output.txt");
        EXPECT_TRUE(process->started());
        return process;
    }

    // label -> checksums printed
    std::map<std::string, std::vector<UInt32>> journal() const {
        std::map<std::string, std::vector<UInt32>> printed;
        std::istringstream lines(pctest::ReadFile(fRoot / "journal.txt"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string unit, label, bytes, checksum;
            std::getline(fields, unit, '\t');
            std::getline(fields, label, '\t');
            std::getline(fields, bytes, '\t');
            std::getline(fields, checksum, '\t');
            if (!checksum.empty())
                printed[label].push_back(UInt32(std::stoul(checksum)));
        }
        return printed;
    }

    fs::path fRoot, fBundle, fSpool;
    std::vector<std::string> fArguments, fEnvironment;
    int fDropped = 0;
};

TEST_F(PrintCenterReliability, NoJobIsLostWhenTheProgramIsKilled) {
    std::mt19937 random(20261216);
    std::map<std::string, UInt32> expected; // valid job label -> checksum of its page
    std::set<std::string> notValid, staysInInbox, broken;

    // The batches: valid jobs with some names used again by a later batch (the earlier job may still wait in
    // "Jobs In Spool"), and five broken jobs of each kind.
    std::vector<std::vector<std::pair<std::string, JobSpec>>> batches(kBatches);
    for (int i = 0; i < kValidJobs; ++i) {
        JobSpec spec;
        spec.width = SInt16(4 + i % 5);
        spec.height = SInt16(3 + i % 3);
        spec.jobName = "valid-" + std::to_string(i);
        spec.fill = UInt8(i);
        const std::string bytes = pctest::MakeJobFile(spec);
        expected[spec.jobName] =
            SimulatedPrinterDevice::Checksum(reinterpret_cast<const UInt8*>(bytes.data()) + kPrinterDataImageOffset,
                                             std::size_t(spec.width) * std::size_t(spec.height) * 3);
        const int batch = i % kBatches;
        const std::string name = "20261216_12000" + std::to_string(i % 50) + "_Canvas"; // reused across batches
        batches[std::size_t(batch)].emplace_back(name, spec);
    }
    for (int i = 0; i < 20; ++i) {
        JobSpec spec;
        spec.jobName = "broken-" + std::to_string(i);
        const std::string name = "broken_" + std::to_string(i);
        switch (i % 4) {
        case 0: // short: the image is cut off
            spec.fileLength = kPrinterDataImageOffset + 10;
            staysInInbox.insert(name);
            break;
        case 1: // a wrong header length
            spec.headerLength = 12941;
            staysInInbox.insert(name);
            break;
        case 2: // a wrong version
            spec.version = 49944;
            notValid.insert(name);
            break;
        default: // a huge stated size
            spec.dataSize = 0xFFFFFFF0u;
            spec.fileLength = kPrinterDataImageOffset + 64;
            staysInInbox.insert(name);
            break;
        }
        broken.insert(spec.jobName);
        batches[std::size_t(i % kBatches)].emplace_back(name, spec);
    }

    std::uniform_real_distribution<double> killAfter(0.2, 2.0);
    for (int run = 0; run < kKills; ++run) {
        if (run < kBatches)
            for (const auto& [name, spec] : batches[std::size_t(run)])
                drop(name, spec);
        auto process = start();
        std::this_thread::sleep_for(std::chrono::duration<double>(killAfter(random)));
        EXPECT_TRUE(process->running()) << "run " << run << " ended before it was killed, status " << process->status();
        process->kill(SIGKILL);
        process->wait(10);
    }
    for (int batch = kKills; batch < kBatches; ++batch)
        for (const auto& [name, spec] : batches[std::size_t(batch)])
            drop(name, spec);

    // The last run, until every valid job is printed and nothing waits.
    auto process = start();
    auto allDone = [&] {
        const auto printed = journal();
        for (const auto& [label, checksum] : expected)
            if (!printed.count(label))
                return false;
        return pctest::Names(fSpool / "Jobs In Spool").empty() && pctest::Names(inbox()).size() == staysInInbox.size();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLastRunSeconds);
    while (!allDone() && process->running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(process->running()) << "the last run ended on its own, status " << process->status();
    process->kill(SIGTERM);
    EXPECT_EQ(process->wait(30), 0) << "an orderly end on SIGTERM";

    const auto printed = journal();
    int duplicates = 0;
    for (const auto& [label, checksum] : expected) {
        const auto found = printed.find(label);
        ASSERT_NE(found, printed.end()) << label << " was never printed";
        for (UInt32 sum : found->second)
            EXPECT_EQ(sum, checksum) << label << " printed with the wrong page";
        duplicates += int(found->second.size()) - 1;
    }
    for (const std::string& label : broken)
        EXPECT_EQ(printed.count(label), 0u) << label << " was printed";
    EXPECT_EQ(pctest::Names(fSpool / "Jobs In Spool"), std::vector<std::string>{});
    EXPECT_EQ(pctest::Names(fSpool / "Jobs Not Printed"), std::vector<std::string>{});
    const std::vector<std::string> inInbox = pctest::Names(inbox());
    EXPECT_EQ(std::set<std::string>(inInbox.begin(), inInbox.end()), staysInInbox);
    const std::vector<std::string> invalid = pctest::Names(fSpool / "Jobs Not Valid");
    EXPECT_EQ(std::set<std::string>(invalid.begin(), invalid.end()), notValid);
    const std::string output = pctest::ReadFile(fRoot / "output.txt");
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos);
    EXPECT_EQ(output.find("runtime error"), std::string::npos);
    EXPECT_EQ(output.find("ThreadSanitizer"), std::string::npos);
    EXPECT_EQ(output.find("was read while empty"), std::string::npos) << "a hook slot the start-up left empty";
    std::printf("%d valid jobs printed, %d of them a second time after a kill\n", kValidJobs, duplicates);
}

} // namespace

namespace {

// The demonstration is one copy a settings folder, as the print center is: a second launch with the same settings
// brings the running copy's window forward and ends at once with status 0, and the running copy goes on.
TEST_F(PrintCenterReliability, ASecondLaunchOfTheDemonstrationBringsTheRunningCopyForward) {
    const fs::path runtime = fRoot / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    fEnvironment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    const std::unique_ptr<PrintCenterProcess> first = start();
    const fs::path socket = runtime / "nelv-com.nelv.printcenter.demo.sock";
    ASSERT_TRUE(pctest::WaitFor([&] { return fs::exists(socket) || !first->running(); }, 60));
    ASSERT_TRUE(first->running()) << pctest::ReadFile(fRoot / "output.txt");
    const std::unique_ptr<PrintCenterProcess> second = start();
    EXPECT_EQ(second->wait(30), 0) << pctest::ReadFile(fRoot / "output.txt");
    EXPECT_TRUE(first->running()) << "the running copy ended";
    EXPECT_TRUE(pctest::WaitFor([&] {
        return pctest::ReadFile(fRoot / "output.txt").find("its window was brought to the front") != std::string::npos;
    }));
    first->kill(SIGTERM);
    EXPECT_EQ(first->wait(60), 0);
}

} // namespace
