// The offscreen operations on a 6000 × 4000 picture (a print page at 300 dpi is of that order): copies,
// quarter and half turns, the mirror and the mask operations, in bytes of picture per second. A plain memcpy
// of the same bytes runs first as the yardstick, and every other line shows its speed as a share of it
// ("of_memcpy").
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Fills offscreen pictures, runs one operation on them in a timed loop and reports the bytes
// handled per second. The benchmarks run in the order they are registered, so BM_Memcpy comes
// first and leaves its rate in gMemcpyRate, by which Measure divides the rate of the operation it
// is given. The pictures are made before the timed loop and disposed of after it, so neither the
// allocation nor the gradient counts. An operation that works in place meets its own earlier
// result from the second run on.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// 6000 × 4000 × 4 = 96,000,000 bytes. The type is 64 bits wide because the value is multiplied by
// the iteration count, and 23 runs already pass the 32-bit signed range.
constexpr int64_t kBytes = int64_t(kWidth) * kHeight * 4;

// Stays 0 when a filter leaves BM_Memcpy out; Measure then omits the share instead of dividing by
// zero.
double gMemcpyRate = 0; // bytes per second, measured by the first benchmark

// The caller owns the returned world and must dispose of it. Without the gradient the pixels stay
// as myNewGWorld leaves them, which is enough for a destination.
GWorldPtr MakePicture(int width, int height, bool gradient) {
    // A Rect is given as top, left, bottom, right, so the height stands before the width; both
    // must fit in 16 bits.
    const Rect r{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr w = myNewGWorld(&r);
    if (gradient) {
        theGworldInfoStruct info;
        initializeMyGworldInfo(&info);
        info.offscreen = w;
        getMyGworldInfo(&info);
        for (int y = 0; y < info.height; ++y) {
            // Rows are stepped by pixelsPerRow and not by the width, since a row may be longer
            // than its visible pixels.
            UInt32* row = info.baseAddr + std::ptrdiff_t(y) * info.pixelsPerRow;
            // The casts keep the low byte, so the pattern repeats: at x = 300, y = 5 the four
            // values are 41, 44, 5 and 49.
            for (int x = 0; x < info.width; ++x)
                row[x] = ARGBPixel(UInt8(x ^ y), UInt8(x), UInt8(y), UInt8(x + y));
        }
        // Gives back the pixel state that getMyGworldInfo saved in info, so this belongs after the
        // last write to the rows.
        mySetPixelsState(info.pixMap, info.savedState);
    }
    return w;
}

// Runs the operation, counting the picture's bytes once per run, and sets the share of memcpy's speed.
template <class Op> void Measure(benchmark::State& state, int64_t bytes, Op&& op) {
    // A clock of its own, because the share is worked out here, before the library has reported
    // its time.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        op();
        // Makes the compiler treat the written pixels as read, so that it cannot drop or postpone
        // the stores.
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * bytes);
    // For example 96,000,000 bytes in 0.010 s are 9.6e9 a second; against a memcpy of 12e9 the
    // share is 0.8.
    if (gMemcpyRate > 0 && seconds > 0)
        state.counters["of_memcpy"] = double(state.iterations() * bytes) / seconds / gMemcpyRate;
}

void BM_Memcpy(benchmark::State& state) {
    // Filling both buffers touches their memory before the clock starts, so first-use page faults
    // stay out of the yardstick.
    std::vector<UInt8> a(kBytes, 1), b(kBytes, 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), std::size_t(kBytes));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gMemcpyRate = double(state.iterations() * kBytes) / seconds;
    state.SetBytesProcessed(state.iterations() * kBytes);
}
// Wall-clock time, to agree with the steady clock from which the share is computed.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBitsSameSize(benchmark::State& state) {
    GWorldPtr src = MakePicture(kWidth, kHeight, true), dst = MakePicture(kWidth, kHeight, false);
    const Rect r = myGetPortRect(src);
    Measure(state, kBytes, [&] { copyGWorldToGWorld(src, dst, &r, &r); });
    myDisposeGWorld(src, false);
    myDisposeGWorld(dst, false);
}
BENCHMARK(BM_CopyBitsSameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBitsHalfSize(benchmark::State& state) {
    GWorldPtr src = MakePicture(kWidth, kHeight, true), dst = MakePicture(kWidth / 2, kHeight / 2, false);
    const Rect from = myGetPortRect(src), to = myGetPortRect(dst);
    // The target is 3000 × 2000 pixels, so a run counts 24,000,000 bytes, although the source
    // rectangle covers four times as many.
    Measure(state, kBytes / 4, [&] { copyGWorldToGWorld(src, dst, &from, &to); }); // bytes written
    myDisposeGWorld(src, false);
    myDisposeGWorld(dst, false);
}
BENCHMARK(BM_CopyBitsHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBitsTransparent(benchmark::State& state) {
    GWorldPtr src = MakePicture(kWidth, kHeight, true), dst = MakePicture(kWidth, kHeight, false);
    const Rect r = myGetPortRect(src);
    Measure(state, kBytes, [&] { myCopyBits(src, dst, &r, &r, transparent, nullptr); });
    myDisposeGWorld(src, false);
    myDisposeGWorld(dst, false);
}
BENCHMARK(BM_CopyBitsTransparent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuarterTurn(benchmark::State& state) {
    const SInt16 direction = SInt16(state.range(0));
    // The target's sides are swapped, 4000 wide and 6000 high, to take the turned picture.
    GWorldPtr src = MakePicture(kWidth, kHeight, true), dst = MakePicture(kHeight, kWidth, false);
    Measure(state, kBytes, [&] { rotateImage90Degrees(direction, src, dst); });
    myDisposeGWorld(src, false);
    myDisposeGWorld(dst, false);
}
// The two arguments are handed on as the direction and give a result line each.
BENCHMARK(BM_QuarterTurn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HalfTurn(benchmark::State& state) {
    GWorldPtr w = MakePicture(kWidth, kHeight, true);
    Measure(state, kBytes, [&] { rotateImage180Degrees(w); });
    myDisposeGWorld(w, false);
}
BENCHMARK(BM_HalfTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Mirror(benchmark::State& state) {
    GWorldPtr w = MakePicture(kWidth, kHeight, true);
    Measure(state, kBytes, [&] { doMirrorTheImageInGWorld(w); });
    myDisposeGWorld(w, false);
}
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearAlpha(benchmark::State& state) {
    GWorldPtr w = MakePicture(kWidth, kHeight, true);
    Measure(state, kBytes, [&] { myClearOffscreen(w); });
    myDisposeGWorld(w, false);
}
BENCHMARK(BM_ClearAlpha)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskFromAlpha(benchmark::State& state) {
    GWorldPtr w = MakePicture(kWidth, kHeight, true), mask = MakePicture(kWidth, kHeight, false);
    Measure(state, kBytes, [&] { myCreateMaskBits(w, mask); });
    myDisposeGWorld(w, false);
    myDisposeGWorld(mask, false);
}
BENCHMARK(BM_MaskFromAlpha)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskToAlpha(benchmark::State& state) {
    // Here the mask is an input, so it gets the gradient too; in BM_MaskFromAlpha it is the result
    // and starts without one.
    GWorldPtr w = MakePicture(kWidth, kHeight, true), mask = MakePicture(kWidth, kHeight, true);
    Measure(state, kBytes, [&] { myCopyMaskGworldToAlphaChannel(w, mask); });
    myDisposeGWorld(w, false);
    myDisposeGWorld(mask, false);
}
BENCHMARK(BM_MaskToAlpha)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeepMaskCopy(benchmark::State& state) {
    GWorldPtr src = MakePicture(kWidth, kHeight, true), mask = MakePicture(kWidth, kHeight, true),
              dst = MakePicture(kWidth, kHeight, false);
    const Rect r = myGetPortRect(src);
    Measure(state, kBytes, [&] { myCopyDeepMask(src, mask, dst, &r, &r, &r, srcCopy, nullptr); });
    myDisposeGWorld(src, false);
    myDisposeGWorld(mask, false);
    myDisposeGWorld(dst, false);
}
BENCHMARK(BM_DeepMaskCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyColourCopy(benchmark::State& state) {
    GWorldPtr src = MakePicture(kWidth, kHeight, true), dst = MakePicture(kWidth, kHeight, false);
    const Rect r = myGetPortRect(src);
    const RGBColor black{0, 0, 0};
    // The gradient is exactly black only where x and y are both multiples of 256, 24 × 16 = 384
    // pixels, so nearly the whole picture differs from the key colour.
    Measure(state, kBytes, [&] { myCopyGWorldToGWorldPixelByPixel2(src, dst, &r, &black); });
    myDisposeGWorld(src, false);
    myDisposeGWorld(dst, false);
}
BENCHMARK(BM_KeyColourCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
