// Importing a 24-megapixel JPEG into an offscreen world, full size and reduced to a quarter of each side, beside
// djpeg decoding the same file to a PPM (run as a child process, timed here). The decoder is the same library,
// so what the full import adds is our copying; the reduced import lets libjpeg skip most of the work. The ratios
// are printed at the end.
#include "platform/imaging/ImageFiles.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000;

// A camera-like picture: smooth colours with a little sensor noise, at quality 90, made once.
const fs::path& TestPicture() {
    static const fs::path file = [] {
        const fs::path path = fs::temp_directory_path() / ("nelv-bench-24mp-" + std::to_string(::getpid()) + ".jpg");
        const Rect bounds{0, 0, kHeight, kWidth};
        GWorldPtr world = nullptr;
        NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
        PixMapHandle pm = GetGWorldPixMap(world);
        std::mt19937 noise(7);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)) + std::ptrdiff_t(y) * GetPixRowBytes(pm);
            for (int x = 0; x < kWidth; ++x) {
                const int n = int(noise() % 4);
                row[x * 4 + 0] = 0xFF;
                row[x * 4 + 1] = UInt8((x * 255 / kWidth + n) & 0xFF);
                row[x * 4 + 2] = UInt8((y * 255 / kHeight + n) & 0xFF);
                row[x * 4 + 3] = UInt8(((x + y) * 127 / (kWidth + kHeight) + 64 + n) & 0xFF);
            }
        }
        imaging::ImageWriteOptions options;
        options.jpegQuality = 90;
        if (imaging::WriteImageFile(path, world, imaging::ImageFileFormat::jpeg, options) != noErr)
            std::fprintf(stderr, "could not write %s\n", path.c_str());
        DisposeGWorld(world);
        std::error_code error;
        std::printf("picture: %d x %d, %.1f MB\n", kWidth, kHeight, double(fs::file_size(path, error)) / 1e6);
        return path;
    }();
    return file;
}

void Import(benchmark::State& state, int divisor) {
    const fs::path& file = TestPicture();
    const Rect bounds{0, 0, SInt16(kHeight / divisor), SInt16(kWidth / divisor)};
    for (auto _ : state) {
        GWorldPtr world = nullptr;
        NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
        if (imaging::DrawImageFile(file, world) != noErr)
            state.SkipWithError("the import failed");
        DisposeGWorld(world);
    }
}

void BM_ImportFull(benchmark::State& state) {
    Import(state, 1);
}

// The same into one world made before: what the import costs without the first touch of fresh pixel memory.
void BM_ImportFullIntoAWorldMadeBefore(benchmark::State& state) {
    const fs::path& file = TestPicture();
    const Rect bounds{0, 0, kHeight, kWidth};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    for (auto _ : state)
        if (imaging::DrawImageFile(file, world) != noErr)
            state.SkipWithError("the import failed");
    DisposeGWorld(world);
}
void BM_ImportQuarter(benchmark::State& state) {
    Import(state, 4);
}

double ChildrenCPUSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// djpeg's own processor time per decode (the machine may be shared, so real times can mislead), at full size
// and scaled to a quarter: the second shows how much of the quarter import's gain the library itself allows.
double gDjpegCPUSeconds = 0;
double gDjpegQuarterCPUSeconds = 0;

void BM_DjpegToPPM(benchmark::State& state) {
    const bool quarter = state.range(0) == 4;
    const double childrenBefore = ChildrenCPUSeconds();
    const std::string file = TestPicture().string();
    char djpeg[] = "djpeg";
    char outfile[] = "-outfile";
    char devnull[] = "/dev/null";
    std::string input = file;
    char scaleOption[] = "-scale";
    char scale[] = "1/4";
    char* fullArgv[] = {djpeg, outfile, devnull, input.data(), nullptr};
    char* quarterArgv[] = {djpeg, scaleOption, scale, outfile, devnull, input.data(), nullptr};
    char** argv = quarter ? quarterArgv : fullArgv;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("djpeg is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("djpeg failed");
            break;
        }
    }
    if (state.iterations() > 0) {
        const double perDecode = (ChildrenCPUSeconds() - childrenBefore) / double(state.iterations());
        (quarter ? gDjpegQuarterCPUSeconds : gDjpegCPUSeconds) = perDecode;
        state.counters["djpeg_cpu_ms"] = perDecode * 1000;
    }
}

BENCHMARK(BM_ImportFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ImportFullIntoAWorldMadeBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DjpegToPPM)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ImportQuarter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Keeps each run's real time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) {
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
                cpu[run.benchmark_name()] = run.cpu_accumulated_time / double(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto full = reporter.times.find("BM_ImportFull/min_time:3.000/real_time");
    const auto djpeg = reporter.times.find("BM_DjpegToPPM/1/min_time:3.000/real_time");
    const auto quarter = reporter.times.find("BM_ImportQuarter/min_time:3.000/real_time");
    if (full != reporter.times.end() && djpeg != reporter.times.end())
        std::printf("full import / djpeg to PPM: %.2f real time, %.2f processor time (target 1.2 or less)\n",
                    full->second / djpeg->second, reporter.cpu[full->first] / gDjpegCPUSeconds);
    const auto before = reporter.times.find("BM_ImportFullIntoAWorldMadeBefore/min_time:3.000/real_time");
    if (before != reporter.times.end() && djpeg != reporter.times.end())
        std::printf("full import into a world made before / djpeg to PPM: %.2f real time, %.2f processor time\n",
                    before->second / djpeg->second, reporter.cpu[before->first] / gDjpegCPUSeconds);
    if (full != reporter.times.end() && quarter != reporter.times.end())
        std::printf("full import / quarter import: %.2f real time, %.2f processor time (target 3 or more)\n",
                    full->second / quarter->second, reporter.cpu[full->first] / reporter.cpu[quarter->first]);
    const auto djpegQuarter = reporter.times.find("BM_DjpegToPPM/4/min_time:3.000/real_time");
    if (djpeg != reporter.times.end() && djpegQuarter != reporter.times.end() && gDjpegQuarterCPUSeconds > 0)
        std::printf("djpeg full / djpeg -scale 1/4 (the library's own gain): %.2f real time, %.2f processor time\n",
                    djpeg->second / djpegQuarter->second, gDjpegCPUSeconds / gDjpegQuarterCPUSeconds);
    std::error_code ignored;
    fs::remove(TestPicture(), ignored);
    benchmark::Shutdown();
    return 0;
}
