// A 14-megapixel Kodak raw picture (4500 x 3000, made here) developed at full size as the station develops it:
// decoded, coloured through its look profile into Lab, sharpened and turned into the output RGB, into an
// offscreen; beside it dcraw_emu (LibRaw's sample program) decoding the same file to 16 bits, in the same run. Run
// it on one core (OMP_NUM_THREADS=1 taskset -c N; main sets the variable for dcraw_emu too): the aim is at most 1.5
// times dcraw_emu; the
// ratio is printed at the end.
#include "bench/BenchSupport.h"
#include "platform/camerasdk/KPDC.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/testing/SampleProfiles.h"
#include "platform/testing/SyntheticRawFiles.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4500, kHeight = 3000;

struct BenchFiles {
    BenchFiles() {
        folder = fs::temp_directory_path() / ("nelv-kodak-bench-" + std::to_string(getpid()));
        fs::create_directories(folder / "profiles");
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, folder / "profiles");
        testing_support::WriteKodakProfiles(folder / "profiles");
        // A picture with detail everywhere: a gradient under a fine pattern, as shot.
        testing_support::SyntheticRaw raw;
        raw.width = kWidth;
        raw.height = kHeight;
        raw.sample = [&](int x, int y, int c) {
            const double level = 0.1 + 0.6 * x / kWidth + 0.15 * (((x / 3) ^ (y / 5)) & 1);
            return unsigned(std::min(1.0, level * raw.asShotNeutral[c]) * 65535);
        };
        testing_support::WriteSyntheticRaw(picture(), raw);
        // Its sharpening values, as the station keeps them in the file.
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(folder, &v, &id);
        FSMakeFSSpec(v, id, reinterpret_cast<ConstStr255Param>("\x09PRO14.DCR"), &spec);
        TKodakPro4SLRCameraHandler handler;
        if (handler.OpenFileAndDoAllocation(&spec) == 0) {
            const long sharpening[3] = {2, 60, 2};
            handler.SetNewSharpness(sharpening);
            KPDCSavePersistentAttributes(handler.GetCurrentImage());
            handler.Cleanup();
        }
    }
    ~BenchFiles() {
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path picture() const { return folder / "PRO14.DCR"; }
    fs::path folder;
    FSSpec spec{};
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void BM_StationDevelopsTheFullSize(benchmark::State& state) {
    FSSpec spec = Files().spec;
    TKodakPro4SLRCameraHandler handler;
    for (auto _ : state) {
        bool unused = false;
        GWorldPtr image = handler.GetImage(&spec, 0, unused);
        if (image == nullptr) {
            state.SkipWithError("the raw file was not developed");
            return;
        }
        DisposeGWorld(image);
    }
}

void BM_DcrawEmuDecodesTo16Bits(benchmark::State& state) {
    const std::string out = (Files().folder / "dcraw_emu.ppm").string();
    const std::string in = Files().picture().string();
    for (auto _ : state) {
        pid_t child = 0;
        if (!bench::StartProgram({"dcraw_emu", "-6", "-W", "-Z", out, in}, child)) {
            state.SkipWithError("dcraw_emu is not installed (scripts/setup --bench installs libraw-bin)");
            return;
        }
        if (!bench::EndedWell(child)) {
            state.SkipWithError("dcraw_emu failed");
            return;
        }
    }
}

BENCHMARK(BM_StationDevelopsTheFullSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DcrawEmuDecodesTo16Bits)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char** argv) {
    // LibRaw's own threads, here and in dcraw_emu: one core for both.
    setenv("OMP_NUM_THREADS", "1", 1);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_StationDevelopsTheFullSize");
    const auto theirs = reporter.times.find("BM_DcrawEmuDecodesTo16Bits");
    if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
        std::printf("BM_StationDevelopsTheFullSize / dcraw_emu: %.2f\n", ours->second / theirs->second);
    benchmark::Shutdown();
    return 0;
}
