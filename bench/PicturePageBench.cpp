// Rendering a print page of pictures: an 8 by 10 inch page at 300 dpi with a picture cropped into a frame turned
// by a free angle, a graphic overlay with soft alpha over the whole page and a group photo, the frame's picture
// already decoded (the graphic and the group photo are read from their files, as each print reads them). A plain
// copy of the page's pixels runs first as the yardstick; the page's line shows how many such copies one page
// costs ("copies_per_page"). Run it on one core (taskset -c N).
#include "foundation/OffscreenImages.h"
#include "station/layout/tests/PicturePage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

double gCopySeconds = 0; // one plain copy of the page's pixels

void PlainCopyOfThePage(benchmark::State& state) {
    const size_t bytes = size_t(picturepage::kPageWidth) * picturepage::kPageHeight * 4;
    std::vector<UInt8> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void CopyYardstick(benchmark::State& state) {
    PlainCopyOfThePage(state);
}

void PicturePageAt300Dpi(benchmark::State& state) {
    picturepage::PicturePage page;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GWorldPtr rendered = page.Render();
        if (rendered == nullptr) {
            state.SkipWithError("the page could not be rendered");
            break;
        }
        benchmark::DoNotOptimize(rendered);
        myDisposeGWorld(rendered, false);
    }
    const double perPage =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["copies_per_page"] = perPage / gCopySeconds;
}

// Each object alone on a fresh page, to see where the page's time goes.
void OneObjectOfThePage(benchmark::State& state) {
    picturepage::PicturePage page;
    const Rect bounds{0, 0, picturepage::kPageHeight, picturepage::kPageWidth};
    for (auto _ : state) {
        GWorldPtr rendered = myNewGWorld(&bounds);
        switch (state.range(0)) {
        case 0:
            break;
        case 1:
            page.fFrame->RenderPicture(rendered, picturepage::kPageResolution, page.fPicture, page.fPlacement);
            break;
        case 2:
            page.fOverlay->Draw4Printing(rendered, picturepage::kPageResolution, nullptr);
            break;
        default:
            page.fGroupPhoto->Draw4Printing(rendered, picturepage::kPageResolution, nullptr);
            break;
        }
        benchmark::DoNotOptimize(rendered);
        myDisposeGWorld(rendered, false);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The yardstick first, timed by hand so that the page's line can be given as a multiple of it.
    {
        const size_t bytes = size_t(picturepage::kPageWidth) * picturepage::kPageHeight * 4;
        std::vector<UInt8> from(bytes, 0x5A), to(bytes);
        std::memcpy(to.data(), from.data(), bytes); // the first touch of the pages is not the copy's
        const int rounds = 50;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        gCopySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }
    benchmark::RegisterBenchmark("PlainCopyOfThePage", CopyYardstick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PicturePageAt300Dpi", PicturePageAt300Dpi)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // 0 the white page alone, 1 the framed picture, 2 the overlay, 3 the group photo.
    benchmark::RegisterBenchmark("OneObjectOfThePage", OneObjectOfThePage)
        ->DenseRange(0, 3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
