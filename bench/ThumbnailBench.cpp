// Thumbnails of 100 pictures of 24 megapixels made by the thumbnail strip's four workers, beside vipsthumbnail
// over the same files in four parallel processes (25 files each), in the same run. The ratio (ours / theirs) is
// printed at the end; at most 1.0 is the aim.
#include "platform/imaging/JPEGFiles.h"
#include "station/preview/ThumbnailMaker.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr int kPictures = 100;
constexpr int kWorkers = 4;
// The largest cell of the strip.
constexpr SInt16 kThumbnailWidth = 194, kThumbnailHeight = 146;

const std::vector<fs::path>& Pictures() {
    static const std::vector<fs::path> pictures = [] {
        const fs::path root = fs::temp_directory_path() / ("nelv-bench-thumbnails-" + std::to_string(::getpid()));
        fs::create_directories(root);
        // Colour bands over a fine checker, so the decoder has real detail to work through.
        std::vector<UInt8> rgba(std::size_t(kPictureWidth) * kPictureHeight * 4);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) {
                UInt8* p = &rgba[(std::size_t(y) * kPictureWidth + std::size_t(x)) * 4];
                const int checker = ((x / 3 + y / 3) & 1) * 24;
                p[0] = UInt8((x * 7 / 40 + checker) & 0xFF);
                p[1] = UInt8((y * 11 / 40 + checker) & 0xFF);
                p[2] = UInt8(((x ^ y) / 16) & 0xFF);
                p[3] = 0xFF;
            }
        const fs::path first = root / "IMG_0000.jpg";
        imaging::WriteJPEGData(first,
                               imaging::EncodeJPEG(rgba.data(), kPictureWidth, kPictureHeight, kPictureWidth * 4, 90));
        std::vector<fs::path> all{first};
        for (int i = 1; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            fs::copy_file(first, root / name, fs::copy_options::overwrite_existing);
            all.push_back(root / name);
        }
        std::error_code error;
        std::printf("%d pictures of %d x %d, %.1f MB each; thumbnails %d x %d\n", kPictures, kPictureWidth,
                    kPictureHeight, double(fs::file_size(first, error)) / 1e6, kThumbnailWidth, kThumbnailHeight);
        return all;
    }();
    return pictures;
}

void BM_StripWorkers(benchmark::State& state) {
    const std::vector<fs::path>& pictures = Pictures();
    for (auto _ : state) {
        ThumbnailMaker maker(kWorkers);
        for (int i = 0; i < kPictures; ++i)
            maker.Request(i, pictures[size_t(i)], kThumbnailWidth, kThumbnailHeight);
        int made = 0;
        while (made < kPictures) {
            for (const ThumbnailMaker::Made& m : maker.TakeFinished()) {
                if (m.world == nullptr) {
                    state.SkipWithError("a thumbnail failed");
                    return;
                }
                DisposeGWorld(m.world);
                ++made;
            }
            if (made < kPictures)
                usleep(500);
        }
    }
}

void BM_VipsthumbnailFourProcesses(benchmark::State& state) {
    const std::vector<fs::path>& pictures = Pictures();
    const fs::path out = pictures[0].parent_path() / "vips";
    fs::create_directories(out);
    const std::string size = "--size=" + std::to_string(kThumbnailWidth) + "x" + std::to_string(kThumbnailHeight);
    const std::string output = "-o";
    const std::string target = (out / "%s.jpg").string();
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (int p = 0; p < kWorkers; ++p) {
            std::vector<std::string> args{"vipsthumbnail", size, output, target};
            for (int i = p; i < kPictures; i += kWorkers)
                args.push_back(pictures[size_t(i)].string());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t child = 0;
            if (posix_spawnp(&child, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) {
                state.SkipWithError("vipsthumbnail is not installed (scripts/setup installs libvips-tools)");
                return;
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("vipsthumbnail failed");
                return;
            }
        }
    }
}

BENCHMARK(BM_StripWorkers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_VipsthumbnailFourProcesses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_StripWorkers");
    const auto theirs = reporter.times.find("BM_VipsthumbnailFourProcesses");
    if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
        std::printf("strip workers / vipsthumbnail: %.2f\n", ours->second / theirs->second);
    std::error_code ignored;
    fs::remove_all(Pictures()[0].parent_path(), ignored);
    benchmark::Shutdown();
    return 0;
}
