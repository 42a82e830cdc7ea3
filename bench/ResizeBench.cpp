// Resizing speed of a 24-megapixel camera picture (6000 × 4000, 32-bit) for every filter kind: reduced to a print
// frame (1800 × 1200) and to a thumbnail (300 × 200), and enlarged to 9000 × 6000; on this thread and on the worker
// pool with 2, 4 and all cores' bands. "Mpx/s" counts source pixels; "work_MB" is the most memory the resize held
// beyond the two pictures (windows of rows, and the plan where the resize made one). The resizes of a run share the
// plan of their geometry, as a series of pictures of one size does; "new-plan" rows make it anew every time, as the
// first picture of a size does. Single-threaded runs of the scalar rows show what the vectorised rows gain;
// "fixed-bands" splits the rows as the bands did before they balanced themselves, "BM_Plan" is the making of a plan
// (the serial part of a first picture, before any band starts). The compare-resize script beside bench/ runs the same
// reductions with libvips from the command line; BM_Vips is vips_resize in this process (Lanczos 3 to 1800 x 1200 from
// the same pixels in memory, into memory, its operation cache off) on 1 and 4 threads. Four bands against one, pinned:
//   taskset -c 10-13 build/bench/nelv_resize_bench --benchmark_filter='1800x1200/lanczos3/vector|Vips'
//   (with --benchmark_repetitions=5)
//
// Extra arguments, before Google Benchmark's own:
//   --write-picture=PATH  write the source picture as raw 8-bit, 4 bytes per pixel (for vips rawload) and exit
#include "bench/VipsSupport.h"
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

// `newPlans`: every resize makes its plan anew, as the first picture of its size does; otherwise the plan made for
// the first run serves the rest, as for a series of pictures of one size.
void BM_Resize(benchmark::State& state, Target target, SInt32 kind, int bands, bool vector, bool newPlans) {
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
        if (newPlans)
            forgetResamplePlans();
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

// The bands as they were split before they balanced themselves: band b makes rows b × H / count up to
// (b + 1) × H / count and nothing else, so the picture waits for its slowest band (the same run shows the gain).
bool resampleInFixedBands(const tResampleImage& source, const tResampleImage& destination, SInt32 kind, int bands) {
    std::shared_ptr<const tResamplePlan> plan =
        resamplePlanFor(kind, kind, 4, source.width, destination.width, source.height, destination.height);
    if (!plan)
        return false;
    const auto bandStart = [&](int band) { return SInt32(SInt64(band) * destination.height / bands); };
    std::vector<scale*> records(std::size_t(bands), nullptr);
    for (int b = 0; b < bands; ++b)
        records[std::size_t(b)] = initScaleAt(plan, bandStart(b));
    std::atomic<bool> done{true};
    MPJobs_RunBands(bands, [&](int b) {
        if (records[std::size_t(b)] == nullptr ||
            !runScaleRows(records[std::size_t(b)], source, destination, bandStart(b + 1), nullptr, nullptr))
            done = false;
    });
    for (scale* record : records)
        finishScale(record);
    return done;
}

void BM_FixedBands(benchmark::State& state, Target target, SInt32 kind, int bands) {
    std::vector<UInt32>& in = source();
    std::vector<UInt32> out(std::size_t(target.width) * target.height);
    const tResampleImage src{reinterpret_cast<UInt8*>(in.data()), kWidth * 4, kWidth, kHeight};
    const tResampleImage dst{reinterpret_cast<UInt8*>(out.data()), target.width * 4, target.width, target.height};
    for (auto _ : state) {
        if (!resampleInFixedBands(src, dst, kind, bands)) {
            state.SkipWithError("the resize failed");
            break;
        }
        benchmark::ClobberMemory();
    }
}

#if NELV_BENCH_VIPS
// vips_resize of the same picture to 1800 x 1200 with Lanczos 3 on `threads` threads, from memory into memory.
void BM_Vips(benchmark::State& state) {
    std::vector<UInt32>& in = source();
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* picture =
            vips_image_new_from_memory(in.data(), in.size() * 4, kWidth, kHeight, 4, VIPS_FORMAT_UCHAR);
        VipsImage* resized = nullptr;
        VipsImage* memory = vips_image_new_memory();
        const bool made = picture != nullptr && memory != nullptr &&
                          vips_resize(picture, &resized, 0.3, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) == 0 &&
                          vips_image_write(resized, memory) == 0;
        for (VipsImage* image : {picture, resized, memory})
            if (image != nullptr)
                g_object_unref(image);
        if (!made) {
            state.SkipWithError(vips_error_buffer());
            vips_error_clear();
            break;
        }
    }
    vips_concurrency_set(0);
}
BENCHMARK(BM_Vips)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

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
            benchmark::RegisterBenchmark((base + "scalar/bands:1").c_str(), BM_Resize, target, kind, 1, false, false)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            std::vector<int> bandCounts = {1, 2, 4};
            if (all > 4)
                bandCounts.push_back(all);
            benchmark::RegisterBenchmark((base + "vector/fixed-bands:4").c_str(), BM_FixedBands, target, kind, 4)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            for (int bands : bandCounts)
                benchmark::RegisterBenchmark((base + "vector/bands:" + std::to_string(bands)).c_str(), BM_Resize,
                                             target, kind, bands, true, false)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            for (int bands : {1, 4})
                benchmark::RegisterBenchmark((base + "vector/new-plan/bands:" + std::to_string(bands)).c_str(),
                                             BM_Resize, target, kind, bands, true, true)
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
#if NELV_BENCH_VIPS
    bench::StartVips(argv[0]);
#endif
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("picture", std::to_string(kWidth) + "x" + std::to_string(kHeight));
    benchmark::AddCustomContext("workers", std::to_string(MPJobs_WorkerCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#if NELV_BENCH_VIPS
    vips_shutdown();
#endif
    return 0;
}
