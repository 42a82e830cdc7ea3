// A 24-megapixel JPEG from the hot folder to an offscreen of a preview's size: the reader alone (the decoder
// reduces the picture itself), the handler's preview read, and the whole road from the rename into the hot folder
// through the poll's intake into the sitting folder to the offscreen; beside vipsthumbnail making a picture of the
// same size from the same file (run as a child process, timed here). The ratios are printed at the end.
#include "bench/BenchSupport.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "platform/files/Files.h"
#include "platform/imaging/JPEGFiles.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/CImageFile.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
// The offscreen of a preview window on a common screen.
constexpr int kPreviewWidth = 1200, kPreviewHeight = 800;

struct BenchFolders {
    fs::path root, hot, sitting, picture;
};

const BenchFolders& Folders() {
    static const BenchFolders folders = [] {
        BenchFolders f;
        f.root = fs::temp_directory_path() / ("nelv-bench-hotfolder-" + std::to_string(::getpid()));
        f.hot = f.root / "hot";
        f.sitting = f.root / "sitting";
        fs::create_directories(f.hot);
        fs::create_directories(f.sitting);
        files::SetFolderRegistryFile(f.root / "folder-ids");
        f.picture = f.root / "camera.jpg";
        bench::WriteDetailedJPEG(f.picture, kPictureWidth, kPictureHeight);
        std::error_code error;
        std::printf("picture: %d x %d, %.1f MB; preview %d x %d\n", kPictureWidth, kPictureHeight,
                    double(fs::file_size(f.picture, error)) / 1e6, kPreviewWidth, kPreviewHeight);
        return f;
    }();
    return folders;
}

GWorldPtr ReadToPreview(const fs::path& file) {
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) != noErr)
        return nullptr;
    CImageFile image(&ref, CImageFile::FitIn{kPreviewWidth, kPreviewHeight});
    return image.TakeImage();
}

void BM_ReadToPreviewSize(benchmark::State& state) {
    const fs::path& file = Folders().picture;
    for (auto _ : state) {
        GWorldPtr world = ReadToPreview(file);
        if (world == nullptr)
            state.SkipWithError("the read failed");
        else
            DisposeGWorld(world);
    }
}

// The all-files handler's preview read: half the picture's size.
void BM_HandlerHalfSizePreview(benchmark::State& state) {
    TAllFilesHandler handler;
    setCurrentInputHandler(&handler);
    FSSpec spec{};
    FSRef ref;
    FSPathMakeRef(reinterpret_cast<const UInt8*>(Folders().picture.c_str()), &ref, nullptr);
    FSRefMakeFSSpec(&ref, &spec);
    handler.SetCurrentFile(spec);
    for (auto _ : state) {
        GWorldPtr world = handler.GetPreviewImage();
        if (world == nullptr)
            state.SkipWithError("the read failed");
        else
            DisposeGWorld(world);
    }
    setCurrentInputHandler(nullptr);
}

// Rename into the hot folder, one poll (the picture checked whole, copied into the sitting folder and listed), and
// the copy read to the preview's size.
void BM_RenameToPreviewSize(benchmark::State& state) {
    const BenchFolders& f = Folders();
    ShellCalls shell;
    shell.serveEventsOnce = [] {};
    shell.redrawAllWindows = [] {};
    InstallShellCalls(shell);
    // The copy is named by the sitting's naming; the factory's keeps the name the picture arrives with.
    NamingSettingsReaders naming;
    naming.baseName = [] { return getBaseNamePrefPtr(); };
    naming.locationNumber = [] { return SInt16(0); };
    InstallNamingSettingsReaders(naming);
    getBaseNamePrefPtr()->namingMode = 4;
    InputHandlerSettings().copyIntoSittingFolder = true;
    InputHandlerSettings().sourceIsHotFolder = true;
    InputHandlerSettings().deleteAfterCopy = true;
    TDummyCameraHandler handler;
    setCurrentInputHandler(&handler);
    FSSpec hot{};
    FSSpec sitting{};
    SInt32 id = 0;
    files::FolderID(f.hot, &hot.vRefNum, &id);
    hot.parID = id;
    files::FolderID(f.sitting, &sitting.vRefNum, &id);
    sitting.parID = id;
    handler.SetHotFolderFSSpec(hot);
    handler.SetStartSittingFSSpec(sitting);
    handler.Check4NewFiles();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A camera program writes beside the folder and renames the finished picture in: the live road, the file
        // just written (no settling time passed).
        const fs::path staged = f.root / "staged.jpg";
        fs::copy_file(f.picture, staged, fs::copy_options::overwrite_existing);
        fs::last_write_time(staged, fs::file_time_type::clock::now());
        const std::string name = "IMG_" + std::to_string(++n) + ".JPG";
        state.ResumeTiming();
        fs::rename(staged, f.hot / name);
        const SInt16 before = handler.GetNumberOfFiles();
        handler.Check4NewFiles();
        if (handler.GetNumberOfFiles() != before + 1) {
            state.SkipWithError("the picture was not taken in");
            break;
        }
        GWorldPtr world = ReadToPreview(f.sitting / name);
        if (world == nullptr) {
            state.SkipWithError("the read failed");
            break;
        }
        DisposeGWorld(world);
        state.PauseTiming();
        std::error_code ignored;
        fs::remove(f.sitting / name, ignored);
        state.ResumeTiming();
    }
    handler.ClearFileList();
    setCurrentInputHandler(nullptr);
}

void BM_Vipsthumbnail(benchmark::State& state) {
    const BenchFolders& f = Folders();
    const std::vector<std::string> args{"vipsthumbnail", f.picture.string(),
                                        "--size=" + std::to_string(kPreviewWidth) + "x" +
                                            std::to_string(kPreviewHeight),
                                        "-o", (f.root / "thumbnail.v").string()};
    for (auto _ : state) {
        pid_t child = 0;
        if (!bench::StartProgram(args, child)) {
            state.SkipWithError(bench::kNoVipsthumbnail);
            break;
        }
        if (!bench::EndedWell(child)) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
    }
}

BENCHMARK(BM_ReadToPreviewSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HandlerHalfSizePreview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_RenameToPreviewSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto vips = reporter.times.find("BM_Vipsthumbnail");
    for (const char* name : {"BM_ReadToPreviewSize", "BM_RenameToPreviewSize"}) {
        const auto run = reporter.times.find(name);
        if (run != reporter.times.end() && vips != reporter.times.end())
            std::printf("%s / vipsthumbnail: %.2f (target 1.2 or less); %.0f ms (target 300 ms or less)\n", name,
                        run->second / vips->second, run->second * 1000);
    }
    std::error_code ignored;
    fs::remove_all(Folders().root, ignored);
    benchmark::Shutdown();
    return 0;
}
