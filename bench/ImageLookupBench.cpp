// Finding a picture by its image number in a main images folder of 200 sitting folders holding 20,000 pictures
// (findFileInAllFolders walking the whole tree, as for a number that only the last sitting carries), warm and on
// one core, beside find -name doing the same search of the same tree in the same run. The walk reads each folder's
// items in bulk from its listing (files::ReadCatalogEntries), as find reads the directories.
#include "bench/BenchSupport.h"
#include "platform/files/Files.h"
#include "station/input/TAllFilesHandler.h"
#include "station/orders/ImageLookup.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSittings = 200;
constexpr int kPicturesPerSitting = 100;
// Only the last picture of the last sitting carries it: the search reads the whole tree.
constexpr long kWanted = long(kSittings) * kPicturesPerSitting;

char gWantedPattern[32];

// The main images folder, made once: sitting folders of small files named as a camera names them, numbered
// through the tree.
struct MainImages {
    fs::path root;
    fs::path main;
    std::unique_ptr<files::ScopedFolderRegistry> registry;
    FSSpec folder{};

    MainImages() {
        root = fs::temp_directory_path() / ("nelv-bench-lookup-" + std::to_string(::getpid()));
        main = root / "Main Images";
        registry = std::make_unique<files::ScopedFolderRegistry>(root / "state");
        long number = 0;
        for (int s = 1; s <= kSittings; ++s) {
            const fs::path sitting = main / ("Sitting " + std::to_string(s));
            fs::create_directories(sitting);
            for (int i = 1; i <= kPicturesPerSitting; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "IMG_%05ld.JPG", ++number);
                std::ofstream(sitting / name, std::ios::binary) << "JPEG";
            }
        }
        std::snprintf(gWantedPattern, sizeof gWantedPattern, "*_%05ld.JPG", kWanted);
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(root, &v, &id);
        folder.vRefNum = v;
        folder.parID = id;
        folder.name[0] = UInt8(std::string("Main Images").size());
        std::memcpy(folder.name + 1, "Main Images", folder.name[0]);
        // The file layer trusts its cached listing of a folder only once the folder has not changed for two
        // seconds; a main images folder being searched was written before.
        ::sleep(3);
    }
    ~MainImages() {
        registry.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

MainImages& TheMainImages() {
    static MainImages images;
    return images;
}

void PinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

void BM_FindFileInAllFolders(benchmark::State& state) {
    MainImages& images = TheMainImages();
    TAllFilesHandler handler;
    // Warm: the tree was read once before the timing.
    findFileInAllFolders(images.folder, kWanted, &handler, 1);
    handler.ClearFileList();
    for (auto _ : state) {
        findFileInAllFolders(images.folder, kWanted, &handler, 1);
        if (handler.GetNumberOfFiles() != 1) {
            state.SkipWithError("the picture was not found");
            break;
        }
        state.PauseTiming();
        handler.ClearFileList();
        state.ResumeTiming();
    }
}

void BM_FindName(benchmark::State& state) {
    MainImages& images = TheMainImages();
    const std::string main = images.main.string();
    bench::RunQuietly({"find", main, "-name", gWantedPattern});
    for (auto _ : state)
        if (!bench::RunQuietly({"find", main, "-name", gWantedPattern})) {
            state.SkipWithError("find failed or is not installed");
            break;
        }
}

BENCHMARK(BM_FindFileInAllFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    PinToOneCore();
    benchmark::Initialize(&argc, argv);
    TheMainImages();
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_FindFileInAllFolders");
    const auto find = reporter.times.find("BM_FindName");
    if (ours != reporter.times.end())
        std::printf("look-up by number in %d sitting folders of %d pictures: %.1f ms (target 50 ms or less)\n",
                    kSittings, kSittings * kPicturesPerSitting, ours->second * 1000);
    if (ours != reporter.times.end() && find != reporter.times.end())
        std::printf("look-up by number / find -name: %.2f real time\n", ours->second / find->second);
    return 0;
}
