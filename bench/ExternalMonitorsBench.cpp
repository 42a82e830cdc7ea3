// A new picture of 24 megapixels, as the preview holds it, put on four external monitors of 1920 x 1080 (each
// window's fitted copy made and the window drawn) on one core; beside it the same with the JPEG decoded first, and
// vipsthumbnail making a picture of the display's size from the same file, in the same run. The aim is at most 150
// ms for the monitors once the preview has the picture; the ratios are printed at the end.
#include "bench/BenchSupport.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Resources.h"
#include "platform/imaging/JPEGFiles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "station/preview/ExternalMonitors.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr SInt16 kDisplayWidth = 1920, kDisplayHeight = 1080;
constexpr int kMonitors = 4;

// The main display and four monitors beside it, with nothing on a screen behind them.
class BenchDisplays : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override {
        std::vector<DisplayInfo> displays{{Rect{0, 0, 1080, 1920}, true}};
        for (int i = 1; i <= kMonitors; ++i)
            displays.push_back(
                {Rect{0, SInt16(i * kDisplayWidth), kDisplayHeight, SInt16((i + 1) * kDisplayWidth)}, false});
        return displays;
    }
};

const fs::path& BenchPicture() {
    static const fs::path file = [] {
        const fs::path root = fs::temp_directory_path() / ("nelv-bench-monitors-" + std::to_string(::getpid()));
        fs::create_directories(root);
        const fs::path jpeg = root / "IMG_0001.jpg";
        bench::WriteDetailedJPEG(jpeg, kPictureWidth, kPictureHeight);
        return jpeg;
    }();
    return file;
}

// The picture as the preview holds it: a 32-bit offscreen.
GWorldPtr Decode(const fs::path& file) {
    imaging::RGBAPicture rgba;
    if (imaging::ReadJPEGFile(file, std::size_t(1) << 30, rgba) != imaging::PictureRead::read)
        return nullptr;
    const Rect bounds{0, 0, SInt16(rgba.height), SInt16(rgba.width)};
    GWorldPtr world = myNewGWorld(&bounds);
    if (world == nullptr)
        return nullptr;
    LockedGWorldInfo lock(world);
    for (int y = 0; y < rgba.height; ++y) {
        UInt32* row = GWorldInfoRow(lock.info, y);
        const UInt8* p = &rgba.pixels[std::size_t(y) * std::size_t(rgba.width) * 4];
        for (int x = 0; x < rgba.width; ++x, p += 4)
            row[x] = 0xFF000000u | (UInt32(p[0]) << 16) | (UInt32(p[1]) << 8) | p[2];
    }
    return world;
}

// The station's monitor server over the four monitors, its windows drawn offscreen.
struct Monitors {
    Monitors() {
        SetResourcesFolders({fs::path(NELV_BENCH_SOURCE_DIR) / "resources/Nelv-X"});
        SetWindowPresenter(std::make_shared<BenchDisplays>());
        app = std::make_unique<TApplication>();
        RefreshDisplays();
        RegisterFrameworkClasses();
        RegisterExternalMonitorClasses();
        tExternalVideoPrefStruct& settings = *getMyExternalVideoPref();
        setMyExternalVideoPrefToFactoryDefaults(&settings);
        settings.mode = 2;
        settings.stamps[1].inUse = 1; // the date
        settings.stamps[3].inUse = 1; // the file name
        server = std::make_unique<TExternalVideoWindowServer>();
        server->DoInit();
    }
    // One new picture to every monitor, each window drawn.
    bool Show(GWorldPtr picture) {
        TExternalWindowInfo* info = NewTExternalWindowInfoPtr();
        info->picture = picture;
        std::memcpy(info->strings[kStampFileName], "\x0CIMG_0001.JPG", 13);
        if (server->DisplayImage(info) != 0)
            return false;
        for (SInt16 n = 1; n <= server->GetNumberOfExternalDevices(); ++n)
            server->GetWindow(n)->UpdateWindow();
        return server->GetNumberOfExternalDevices() == kMonitors;
    }
    std::unique_ptr<TApplication> app;
    std::unique_ptr<TExternalVideoWindowServer> server;
};

Monitors& TheMonitors() {
    static Monitors monitors;
    return monitors;
}

void BM_MonitorsFromThePreviewsPicture(benchmark::State& state) {
    GWorldPtr picture = Decode(BenchPicture());
    Monitors& monitors = TheMonitors();
    for (auto _ : state)
        if (!monitors.Show(picture)) {
            state.SkipWithError("the monitors did not take the picture");
            break;
        }
    DisposeGWorld(picture);
}

void BM_MonitorsFromTheFile(benchmark::State& state) {
    Monitors& monitors = TheMonitors();
    for (auto _ : state) {
        GWorldPtr picture = Decode(BenchPicture());
        if (picture == nullptr || !monitors.Show(picture)) {
            state.SkipWithError("the picture was not shown");
            break;
        }
        DisposeGWorld(picture);
    }
}

void BM_VipsthumbnailDisplaySize(benchmark::State& state) {
    const fs::path out = BenchPicture().parent_path() / "vips.jpg";
    const std::string size = "--size=" + std::to_string(kDisplayWidth) + "x" + std::to_string(kDisplayHeight);
    for (auto _ : state) {
        pid_t child = 0;
        if (!bench::StartProgram({"vipsthumbnail", size, "-o", out.string(), BenchPicture().string()}, child)) {
            state.SkipWithError(bench::kNoVipsthumbnail);
            return;
        }
        if (!bench::EndedWell(child)) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
    }
}

BENCHMARK(BM_MonitorsFromThePreviewsPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MonitorsFromTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_VipsthumbnailDisplaySize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto theirs = reporter.times.find("BM_VipsthumbnailDisplaySize");
    for (const char* ours : {"BM_MonitorsFromThePreviewsPicture", "BM_MonitorsFromTheFile"}) {
        const auto found = reporter.times.find(ours);
        if (found != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
            std::printf("%s / vipsthumbnail: %.2f\n", ours, found->second / theirs->second);
    }
    std::error_code ignored;
    fs::remove_all(BenchPicture().parent_path(), ignored);
    benchmark::Shutdown();
    return 0;
}
