// The two page conversions of the 8-inch dye-sublimation printers on a 2444 × 3044 page (8 × 10 inches at 300 dpi):
// the OP800's anti-smear filter and the GR700's conversion into planes, each on one core, with the megapixels a
// second of processor time as a counter (the printers want each page within half a second; on a shared machine the
// wall-clock time also counts the other programs).
#include "printcenter/drivers/olmec/AntiSmearFilter.h"
#include "printcenter/drivers/olmec/GR700Convert.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr unsigned long kWidth = 2444, kHeight = 3044;

std::vector<UInt8> Page() {
    std::vector<UInt8> page(kWidth * kHeight * 3);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8((i * 2654435761u) >> 24);
    return page;
}

void BM_AntiSmearFilter(benchmark::State& state) {
    const std::vector<UInt8> page = Page();
    std::vector<UInt16> curves(768);
    for (std::size_t i = 0; i < curves.size(); ++i)
        curves[i] = UInt16((255 - i % 256) * 256);
    const SInt32 params[11] = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};
    std::vector<UInt8> working(page.size());
    for (auto _ : state) {
        state.PauseTiming();
        working = page;
        state.ResumeTiming();
        AntiSmearFilter::SmearControlDib(working.data(), curves.data(), kWidth, kHeight, params);
        benchmark::DoNotOptimize(working.data());
    }
    state.counters["megapixels_per_second"] =
        benchmark::Counter(double(kWidth * kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AntiSmearFilter)->Unit(benchmark::kMillisecond);

void BM_GR700Convert(benchmark::State& state) {
    const std::vector<UInt8> page = Page();
    std::vector<UInt8> planes(kWidth * kHeight * 4);
    for (auto _ : state) {
        GR700_Convert(page.data(), planes.data(), int(kWidth), int(kHeight), 1);
        benchmark::DoNotOptimize(planes.data());
    }
    state.counters["megapixels_per_second"] =
        benchmark::Counter(double(kWidth * kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GR700Convert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
