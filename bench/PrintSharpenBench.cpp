// The print center's sharpening of a 6 × 8-inch page at 300 dpi (1800 × 2400, three channels), beside a plain copy
// of the same buffer; the ratio of the two is printed as a counter.
#include "printcenter/core/CoreImageFilters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Times the sharpening on a page of repeatable pseudo-random bytes and divides its mean time by
// that of a memcpy of the same buffer. BM_PageSharpen adds up its own clock readings and calls
// CopySeconds after its loop, so the yardstick does not count as sharpening time. BM_PageCopy
// shows the plain copy on a line of its own.
constexpr int kWidth = 1800, kHeight = 2400;

std::vector<UInt8> Page() {
    std::vector<UInt8> page(std::size_t(kWidth) * kHeight * 3);
    // Keeps bits 24 to 31 of the product: index 1 gives 158, index 2 gives 60. Neighbouring bytes
    // differ, and each run gets the same page.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8((i * 2654435761u) >> 24);
    return page;
}

double CopySeconds(const std::vector<UInt8>& page) {
    std::vector<UInt8> copy(page.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        std::memcpy(copy.data(), page.data(), page.size());
        benchmark::DoNotOptimize(copy.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
}

void BM_PageCopy(benchmark::State& state) {
    std::vector<UInt8> page = Page(), copy(page.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), page.data(), page.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMillisecond);

void BM_PageSharpen(benchmark::State& state) {
    std::vector<UInt8> page = Page();
    tPrintInfoStruct header{};
    header.width = kWidth;
    header.height = kHeight;
    header.dataType = 2;
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The same buffer goes in again on each iteration, without being refilled.
        TestCoreImageAlgorithm2(nullptr, page.data(), &header);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["ratio_to_copy"] = (seconds / runs) / CopySeconds(page);
}
BENCHMARK(BM_PageSharpen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
