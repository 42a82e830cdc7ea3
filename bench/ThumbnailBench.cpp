// Thumbnails of 100 pictures of 24 megapixels made by the thumbnail strip's four workers, beside vipsthumbnail
// over the same files in four parallel processes (25 files each), in the same run. The ratio (ours / theirs) is
// printed at the end; at most 1.0 is the aim.
#include "bench/BenchSupport.h"
#include "platform/imaging/JPEGFiles.h"
#include "station/preview/ThumbnailMaker.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 6000 × 4000 is 24 million pixels; both contenders decode files of this one size.
constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr int kPictures = 100;
// Sets both the strip's worker count and the number of vipsthumbnail processes, so the two sides
// stay equally parallel when it changes.
constexpr int kWorkers = 4;
// The largest cell of the strip.
constexpr SInt16 kThumbnailWidth = 194, kThumbnailHeight = 146;

// Makes the files on the first call and hands out the same list afterwards. One JPEG is encoded
// and copied 99 times, so every file costs the same to decode. The process ID in the folder name
// keeps two runs at once apart.
const std::vector<fs::path>& Pictures() {
    static const std::vector<fs::path> pictures = [] {
        const fs::path root = fs::temp_directory_path() / ("nelv-bench-thumbnails-" + std::to_string(::getpid()));
        fs::create_directories(root);
        const fs::path first = root / "IMG_0000.jpg";
        bench::WriteDetailedJPEG(first, kPictureWidth, kPictureHeight);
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
    // Fetched before the timed loop, so that making the files does not count.
    const std::vector<fs::path>& pictures = Pictures();
    for (auto _ : state) {
        // A new maker for each iteration, so setting it up and tearing it down count in the time,
        // as starting the processes does on the other side.
        ThumbnailMaker maker(kWorkers);
        for (int i = 0; i < kPictures; ++i)
            maker.Request(i, pictures[size_t(i)], kThumbnailWidth, kThumbnailHeight);
        int made = 0;
        while (made < kPictures) {
            for (const ThumbnailMaker::Made& m : maker.TakeFinished()) {
                // A failed picture ends the benchmark: it adds nothing to the count, so the loop
                // would otherwise never reach kPictures.
                if (m.world == nullptr) {
                    state.SkipWithError("a thumbnail failed");
                    return;
                }
                // The finished world belongs to the taker, who disposes of it.
                DisposeGWorld(m.world);
                ++made;
            }
            // Waits half a millisecond between polls, but not after the last picture, where it
            // would only lengthen the measured time.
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
    // vipsthumbnail puts each input's base name in place of %s, so IMG_0001.jpg ends up as
    // vips/IMG_0001.jpg and the processes never share an output file.
    const std::string target = (out / "%s.jpg").string();
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (int p = 0; p < kWorkers; ++p) {
            std::vector<std::string> args{"vipsthumbnail", size, output, target};
            // Deals the files out in turn: process 1 gets 1, 5, 9 up to 97, which is 25 files.
            for (int i = p; i < kPictures; i += kWorkers)
                args.push_back(pictures[size_t(i)].string());
            pid_t child = 0;
            if (!bench::StartProgram(args, child)) {
                state.SkipWithError(bench::kNoVipsthumbnail);
                return;
            }
            children.push_back(child);
        }
        // Waiting starts only once all the processes are running; waiting inside the loop above
        // would run them one after another.
        for (pid_t child : children) {
            if (!bench::EndedWell(child)) {
                state.SkipWithError("vipsthumbnail failed");
                return;
            }
        }
    }
}

// Real time, because the work is done outside the benchmark's own thread, whose processor time
// would miss it.
BENCHMARK(BM_StripWorkers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_VipsthumbnailFourProcesses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_StripWorkers");
    const auto theirs = reporter.times.find("BM_VipsthumbnailFourProcesses");
    if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
        std::printf("strip workers / vipsthumbnail: %.2f\n", ours->second / theirs->second);
    std::error_code ignored;
    // Takes the vips output folder along, as it lies inside the pictures' folder.
    fs::remove_all(Pictures()[0].parent_path(), ignored);
    benchmark::Shutdown();
    return 0;
}
