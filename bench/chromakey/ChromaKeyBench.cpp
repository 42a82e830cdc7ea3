// Keying speed: the per-pixel key over a 6000 × 4000 picture, each post-processing pass, and the whole chain (keying
// pass with the background blur for the blend colours, matte softening, composite over the background). The
// per-pixel key and the chain run in 1, 2 and 4 bands and one per core on the worker pool ("bands:N"); the other
// passes on one band. The picture is made here: a subject with soft edges and hair-like strands over an unevenly lit
// green backdrop.
//
// Extra arguments, before Google Benchmark's own:
//   --size=WxH         picture size (default 6000x4000)
//   --write-rgba=PATH  write the camera picture as raw 8-bit RGBA (for FFmpeg) and exit
#include "foundation/MPJobs.h"
#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerPostProcessing.h"

#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int gWidth = 6000;
int gHeight = 4000;

// Matte settings of a typical print key: defocus 5 at 300 dpi, pulled in a little, no shrink.
constexpr int kMatteRadius = 5;
constexpr int kMatteInward = 1;
constexpr float kMatteShrink = 0.0f;

struct Scene {
    SyntheticKeyPicture picture;
    fixcoef block{};           // blend colours from the blurred background (flags 0x2 and 0x10 clear)
    std::vector<pixeli> blend; // the blurred background, as the keying pass makes it
    std::vector<pixeli> keyed, softened, composite, matte;
};

Scene& scene() {
    static std::unique_ptr<Scene> made = [] {
        auto s = std::make_unique<Scene>();
        s->picture = makeSyntheticKeyPicture(gWidth, gHeight);
        s->block = makeSyntheticKey(s->picture, 0);
        const std::size_t count = s->picture.foreground.size();
        s->blend = s->picture.background;
        doDefocus(s->blend.data(), gWidth, gHeight, kBackgroundBlurRadius);
        s->keyed.resize(count);
        s->composite.resize(count);
        s->matte.resize(count);
        doPrimProc(s->picture.foreground.data(), s->keyed.data(), s->picture.background.data(), nullptr, gWidth,
                   gHeight, &s->block);
        s->softened = s->keyed;
        return s;
    }();
    return *made;
}

void countPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t(gWidth) * gHeight);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * gWidth * gHeight / 1e6, benchmark::Counter::kIsRate);
}

// The per-pixel key alone: primproc over the picture with its blend colours.
void BM_KeyPixelPass(benchmark::State& state) {
    Scene& s = scene();
    setKeyerBandCount(int(state.range(0)));
    for (auto _ : state) {
        primproc(s.picture.foreground.data(), s.blend.data(), nullptr, s.keyed.data(), long(s.keyed.size()), &s.block);
        benchmark::ClobberMemory();
    }
    setKeyerBandCount(1);
    countPixels(state);
}

// The keying pass: blend map (copy and blur of the background), key, transparent pixels filled.
void BM_KeyingPass(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        doPrimProc(s.picture.foreground.data(), s.keyed.data(), s.picture.background.data(), nullptr, gWidth, gHeight,
                   &s.block);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}

void BM_BackgroundBlur(benchmark::State& state) {
    Scene& s = scene();
    setKeyerVectorPath(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        s.blend = s.picture.background;
        state.ResumeTiming();
        doDefocus(s.blend.data(), gWidth, gHeight, kBackgroundBlurRadius);
        benchmark::ClobberMemory();
    }
    setKeyerVectorPath(true);
    countPixels(state);
}

void BM_MatteSoftening(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.softened = s.keyed;
        state.ResumeTiming();
        doDefocusMask(s.softened.data(), gWidth, gHeight, kMatteRadius, kMatteInward, kMatteShrink);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}

void BM_Composite(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        doComposite(s.softened.data(), s.picture.background.data(), s.composite.data(), s.matte.data(), gWidth,
                    gHeight);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}

// Keying pass, matte softening and composite, as one keying of a print.
void BM_FullChain(benchmark::State& state) {
    Scene& s = scene();
    setKeyerBandCount(int(state.range(0)));
    for (auto _ : state) {
        doPrimProc(s.picture.foreground.data(), s.keyed.data(), s.picture.background.data(), nullptr, gWidth, gHeight,
                   &s.block);
        doDefocusMask(s.keyed.data(), gWidth, gHeight, kMatteRadius, kMatteInward, kMatteShrink);
        doComposite(s.keyed.data(), s.picture.background.data(), s.composite.data(), s.matte.data(), gWidth, gHeight);
        benchmark::ClobberMemory();
    }
    setKeyerBandCount(1);
    countPixels(state);
}

// Band counts: 1, 2, 4 and one per core.
void bandCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("bands");
    for (int bands : {1, 2, 4})
        b->Arg(bands);
    if (MPProcessorsScheduled() > 4)
        b->Arg(long(MPProcessorsScheduled()));
}

BENCHMARK(BM_KeyPixelPass)->Apply(bandCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeyingPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackgroundBlur)->Arg(1)->Arg(0)->ArgName("vector")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatteSoftening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Composite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullChain)->Apply(bandCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

bool writeRGBA(const char* path) {
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(gWidth, gHeight);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> row(std::size_t(gWidth) * 4);
    bool ok = true;
    for (int y = 0; y < gHeight && ok; ++y) {
        for (int x = 0; x < gWidth; ++x) {
            const pixeli& p = picture.foreground[std::size_t(y) * gWidth + x];
            row[4 * x + 0] = static_cast<unsigned char>(p.r >> 8);
            row[4 * x + 1] = static_cast<unsigned char>(p.g >> 8);
            row[4 * x + 2] = static_cast<unsigned char>(p.b >> 8);
            row[4 * x + 3] = 255;
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    ok = std::fclose(file) == 0 && ok;
    std::printf("key colour 0x%02X%02X%02X\n", picture.backdrop.r >> 8, picture.backdrop.g >> 8,
                picture.backdrop.b >> 8);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const char* rgbaPath = nullptr;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size=", 7) == 0) {
            if (std::sscanf(argv[i] + 7, "%dx%d", &gWidth, &gHeight) != 2 || gWidth <= 0 || gHeight <= 0) {
                std::fprintf(stderr, "bad size: %s\n", argv[i] + 7);
                return 2;
            }
        } else if (std::strncmp(argv[i], "--write-rgba=", 13) == 0) {
            rgbaPath = argv[i] + 13;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (rgbaPath != nullptr) {
        if (!writeRGBA(rgbaPath)) {
            std::fprintf(stderr, "cannot write %s\n", rgbaPath);
            return 1;
        }
        return 0;
    }
    MPJobs_Init();
    setKeyerBandCount(1); // the passes without a band argument run on one
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("picture", std::to_string(gWidth) + "x" + std::to_string(gHeight));
    benchmark::AddCustomContext("workers", std::to_string(MPJobs_WorkerCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
