// Building the image list of a sitting folder of 2,000 pictures (names, creation dates and marks read through the
// catalog; nothing decoded), beside find printing the same fields of the same folder (run as a child process,
// timed here). The ratio of the two is printed at the end.
#include "foundation/ShellCalls.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "platform/macapp/TFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 2000;

// The sitting folder, made once: small files named as a camera names them, with a creation date each.
struct Sitting {
    fs::path root;
    fs::path folder;
    std::unique_ptr<files::ScopedFolderRegistry> registry;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;

    Sitting() {
        root = fs::temp_directory_path() / ("nelv-bench-sitting-" + std::to_string(::getpid()));
        folder = root / "Sitting 1";
        fs::create_directories(folder);
        registry = std::make_unique<files::ScopedFolderRegistry>(root / "state");
        for (int i = 1; i <= kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
            std::ofstream(folder / name, std::ios::binary) << "JPEG";
            files::SetCreationDate(folder / name, 1.6e9 + i);
        }
        files::FolderID(folder, &vRefNum, &dirID);
        // The file layer trusts its cached listing of a folder only once the folder has not changed for two
        // seconds; a sitting folder being listed has been written before.
        ::sleep(3);
    }
    ~Sitting() {
        registry.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Sitting& TheSitting() {
    static Sitting sitting;
    return sitting;
}

// Arg 0: the volumes as the system mounts them, read by the file layer on every catalog call; arg 1: a fixed
// table of the one volume, which shows what the list itself costs beside the file layer's mount lookups.
void BM_BuildSittingList(benchmark::State& state) {
    Sitting& sitting = TheSitting();
    std::shared_ptr<files::VolumeSource> previous;
    if (state.range(0) == 1) {
        files::MountedVolume root;
        root.mountPoint = "/";
        root.name = "Macintosh HD";
        root.fileSystem = "ext4";
        previous = files::SetVolumeSource(
            std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{root}));
    }
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    files::FolderID(sitting.folder, &vRefNum, &dirID);
    // Listing only: the per-image records are not kept in the files here.
    setInputKeepImageProperties(0);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
    ShellCalls shell;
    shell.serveEventsOnce = [] {};
    shell.redrawAllWindows = [] {};
    InstallShellCalls(shell);
    for (auto _ : state) {
        TAllFilesHandler handler;
        setCurrentInputHandler(&handler);
        if (handler.PutFilesInList(vRefNum, dirID, false) != kPictures)
            state.SkipWithError("the list does not hold every picture");
        // The names, creation dates and marks of every listed picture, as a sitting's first order reads them.
        unsigned long sum = 0;
        TImageFileList* list = handler.GetFileList();
        for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i) {
            TImageFileObject* image = list->ImageAt(i);
            sum += image->GetFileName().Length() + (image->IsImageMarked() ? 1 : 0) + image->GetCreationDate();
        }
        benchmark::DoNotOptimize(sum);
        setCurrentInputHandler(nullptr);
    }
    if (previous)
        files::SetVolumeSource(previous);
}

// The file layer's catalog read of every item of the folder by index, without the list: what the list costs
// beyond its reads.
void BM_CatalogWalk(benchmark::State& state) {
    Sitting& sitting = TheSitting();
    for (auto _ : state) {
        unsigned long sum = 0;
        for (SInt16 n = 1;; ++n) {
            Str255 name;
            CInfoPBRec pb{};
            pb.hFileInfo.ioNamePtr = name;
            pb.hFileInfo.ioVRefNum = sitting.vRefNum;
            pb.hFileInfo.ioDirID = sitting.dirID;
            pb.hFileInfo.ioFDirIndex = n;
            if (PBGetCatInfoSync(&pb) != noErr)
                break;
            sum += name[0] + pb.hFileInfo.ioFlCrDat + pb.hFileInfo.ioFlFndrInfo.fdFlags;
        }
        benchmark::DoNotOptimize(sum);
    }
}

double ChildrenCPUSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double gFindCPUSeconds = 0;

// find printing each picture's name, birth (creation) time and mode, to /dev/null.
void BM_FindPrintf(benchmark::State& state) {
    const double childrenBefore = ChildrenCPUSeconds();
    std::string folder = TheSitting().folder.string();
    char find[] = "find", maxdepth[] = "-maxdepth", one[] = "1", type[] = "-type", f[] = "f", printf[] = "-printf";
    char format[] = "%f %B@ %m\\n";
    char* argv[] = {find, folder.data(), maxdepth, one, type, f, printf, format, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "find", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("find is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("find failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (state.iterations() > 0) {
        gFindCPUSeconds = (ChildrenCPUSeconds() - childrenBefore) / double(state.iterations());
        state.counters["find_cpu_ms"] = gFindCPUSeconds * 1000;
    }
}

BENCHMARK(BM_BuildSittingList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_CatalogWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Keeps each run's real and processor time per iteration, to print the ratio after the table.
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
    const auto find = reporter.times.find("BM_FindPrintf/min_time:2.000/real_time");
    for (const char* variant : {"0", "1"}) {
        const auto list =
            reporter.times.find(std::string("BM_BuildSittingList/") + variant + "/min_time:2.000/real_time");
        if (list != reporter.times.end() && find != reporter.times.end())
            std::printf("sitting list of %d pictures (%s) / find -printf: %.2f real time, %.2f processor time "
                        "(target 3 or less)\n",
                        kPictures, *variant == '0' ? "system mount table" : "fixed mount table",
                        list->second / find->second,
                        gFindCPUSeconds > 0 ? reporter.cpu[list->first] / gFindCPUSeconds : 0.0);
    }
    const auto walk = reporter.times.find("BM_CatalogWalk/min_time:2.000/real_time");
    const auto system = reporter.times.find("BM_BuildSittingList/0/min_time:2.000/real_time");
    if (walk != reporter.times.end() && find != reporter.times.end())
        std::printf("the file layer's catalog walk alone / find -printf: %.2f real time\n",
                    walk->second / find->second);
    if (walk != reporter.times.end() && system != reporter.times.end())
        std::printf("sitting list / the catalog walk alone: %.2f real time\n", system->second / walk->second);
    benchmark::Shutdown();
    return 0;
}
