// What the benchmarks that race an outside program share: a large test picture with real detail in it, the
// outside program started and waited for, and a reporter that keeps each benchmark's time per iteration so that
// main can print the ratio between ours and theirs.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/imaging/JPEGFiles.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline constexpr const char* kNoVipsthumbnail = "vipsthumbnail is not installed (scripts/setup installs libvips-tools)";

// A JPEG (quality 90) of colour bands over a fine checker, so the decoder has real detail to work through.
inline void WriteDetailedJPEG(const std::filesystem::path& file, int width, int height) {
    std::vector<UInt8> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            UInt8* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const int checker = ((x / 3 + y / 3) & 1) * 24;
            p[0] = UInt8((x * 7 / 40 + checker) & 0xFF);
            p[1] = UInt8((y * 11 / 40 + checker) & 0xFF);
            p[2] = UInt8(((x ^ y) / 16) & 0xFF);
            p[3] = 0xFF;
        }
    imaging::WriteJPEGData(file, imaging::EncodeJPEG(rgba.data(), width, height, width * 4, 90));
}

// Starts args[0], looked up on the PATH, with the rest as its arguments; false where it cannot be started.
inline bool StartProgram(std::vector<std::string> args, pid_t& child) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

// Waits for `child`; true where it exited with status 0.
inline bool EndedWell(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program to its end with its output thrown away; true when it ended well.
inline bool RunQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started && EndedWell(child);
}

// The console report, and each benchmark's real time per iteration in seconds by its name (without arguments).
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] =
                    run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The console report, and each run's real time per iteration in seconds by function and arguments ("BM_Check/0"):
// with --benchmark_repetitions the median of the repetitions, the other aggregates left out.
class ArgTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0 ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            times[run.run_name.function_name + "/" + run.run_name.args] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace bench
