// Resizing speed of a 24-megapixel camera picture (6000 × 4000, 32-bit) for every filter kind: reduced to a print
// frame (1800 × 1200) and to a thumbnail (300 × 200), and enlarged to 9000 × 6000; on this thread and on the worker
// pool with 2, 4 and all cores' bands. "Mpx/s" counts source pixels; "work_MB" is the most memory the resize held
// beyond the two pictures (plan, windows of rows). Single-threaded runs of the scalar rows show what the vectorised
// rows gain. The compare-resize script beside bench/ runs the same reductions with libvips.
//
// Extra arguments, before Google Benchmark's own:
//   --write-picture=PATH  write the source picture as raw 8-bit, 4 bytes per pixel (for vips rawload) and exit
#include "foundation/MPJobs.h"
#include "foundation/Resampler.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Every allocation of the process is counted, so the resize's working memory can be read off around each run.
namespace {

std::atomic<long long> gHeldBytes{0};
std::atomic<long long> gPeakBytes{0};

void* counted(std::size_t bytes) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p != nullptr) {
        const long long held = gHeldBytes += (long long)malloc_usable_size(p);
        long long peak = gPeakBytes.load();
        while (held > peak && !gPeakBytes.compare_exchange_weak(peak, held)) {
        }
    }
    return p;
}

void uncounted(void* p) {
    if (p != nullptr) {
        gHeldBytes -= (long long)malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

void* operator new(std::size_t bytes) {
    if (void* p = counted(bytes))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) {
    return operator new(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return counted(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return counted(bytes);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

constexpr SInt32 kWidth = 6000;
constexpr SInt32 kHeight = 4000;

struct Target {
    const char* name;
    SInt32 width, height;
};
constexpr Target kTargets[] = {{"1800x1200", 1800, 1200}, {"300x200", 300, 200}, {"9000x6000", 9000, 6000}};
constexpr const char* kKindNames[] = {"none", "nearest", "linear", "lanczos2", "lanczos3"};

// A smooth picture with fine detail, as a camera gives: gradients, a pattern and a little noise.
std::vector<UInt32>& source() {
    static std::vector<UInt32> pixels = [] {
        std::vector<UInt32> p(std::size_t(kWidth) * kHeight);
        UInt32 noise = 12345;
        for (SInt32 y = 0; y < kHeight; ++y)
            for (SInt32 x = 0; x < kWidth; ++x) {
                noise = noise * 1103515245u + 12345u;
                const UInt8 n = UInt8((noise >> 16) & 15);
                const UInt8 bytes[4] = {255, UInt8(x * 255 / kWidth + n), UInt8(y * 255 / kHeight + n),
                                        UInt8(((x / 7) ^ (y / 5)) * 3 + n)};
                std::memcpy(&p[std::size_t(y) * kWidth + x], bytes, 4);
            }
        return p;
    }();
    return pixels;
}

double ProcessCPUSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Resize(benchmark::State& state, Target target, SInt32 kind, int bands, bool vector) {
    std::vector<UInt32>& in = source();
    std::vector<UInt32> out(std::size_t(target.width) * target.height);
    const tResampleImage src{reinterpret_cast<UInt8*>(in.data()), kWidth * 4, kWidth, kHeight};
    const tResampleImage dst{reinterpret_cast<UInt8*>(out.data()), target.width * 4, target.width, target.height};
    setResamplerVectorPath(vector);
    long long work = 0;
    const double cpuBefore = ProcessCPUSeconds();
    for (auto _ : state) {
        const long long before = gHeldBytes.load();
        gPeakBytes = before;
        if (!resampleInBands(src, dst, kind, bands)) {
            state.SkipWithError("the resize failed");
            break;
        }
        work = std::max(work, gPeakBytes.load() - before);
        benchmark::ClobberMemory();
    }
    setResamplerVectorPath(true);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
    state.counters["work_MB"] = double(work) / 1e6;
    // Every thread's processor time per resize: against one band's it shows what the split adds in work, apart
    // from the waits a shared machine adds to the real time.
    if (state.iterations() > 0)
        state.counters["all_cpu_ms"] = (ProcessCPUSeconds() - cpuBefore) * 1000 / double(state.iterations());
}

// The plan alone (made on the calling thread before any band starts): the serial part of a banded resize.
void BM_Plan(benchmark::State& state, Target target, SInt32 kind) {
    for (auto _ : state)
        benchmark::DoNotOptimize(makeResamplePlan(kind, kind, 4, kWidth, target.width, kHeight, target.height));
}

bool writePicture(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const std::vector<UInt32>& p = source();
    bool ok = std::fwrite(p.data(), 4, p.size(), file) == p.size();
    return std::fclose(file) == 0 && ok;
}

void registerAll() {
    const int all = MPJobs_WorkerCount();
    for (const Target& target : kTargets) {
        for (SInt32 kind = kScaleNearest; kind <= kScaleLanczos3; ++kind) {
            const std::string base = std::string("BM_Resize/") + target.name + "/" + kKindNames[kind] + "/";
            benchmark::RegisterBenchmark((std::string("BM_Plan/") + target.name + "/" + kKindNames[kind]).c_str(),
                                         BM_Plan, target, kind)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((base + "scalar/bands:1").c_str(), BM_Resize, target, kind, 1, false)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            std::vector<int> bandCounts = {1, 2, 4};
            if (all > 4)
                bandCounts.push_back(all);
            for (int bands : bandCounts)
                benchmark::RegisterBenchmark((base + "vector/bands:" + std::to_string(bands)).c_str(), BM_Resize,
                                             target, kind, bands, true)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* picturePath = nullptr;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-picture=", 16) == 0)
            picturePath = argv[i] + 16;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (picturePath != nullptr) {
        if (!writePicture(picturePath)) {
            std::fprintf(stderr, "cannot write %s\n", picturePath);
            return 1;
        }
        std::printf("picture %dx%d\n", kWidth, kHeight);
        return 0;
    }
    MPJobs_Init();
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("picture", std::to_string(kWidth) + "x" + std::to_string(kHeight));
    benchmark::AddCustomContext("workers", std::to_string(MPJobs_WorkerCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
