// The hot folder's completeness check of a 24-megapixel JPEG at quality 90, in memory as the intake reads it: the
// check (every entropy-coded segment decoded at an eighth of each side, no picture kept) beside the full decode into
// a world of the picture's size, the former check (drawn into a world of an eighth of each side), libjpeg's entropy
// decoding alone into coefficients kept whole (jpeg_read_coefficients: no inverse transform, no colour, but every
// coefficient stored) and djpeg -scale 1/8 (the same library in its own process, output thrown away), all in one run.
// Argument 0 is a picture of fine detail (a checker of 3 pixels over colour bands, the hard case), 1 a camera-like one
// (smooth colours with a little sensor noise). Aim: the check at most 40 ms on one core:
//   taskset -c 10 build/bench/nelv_intake_check_bench
#include "bench/BenchSupport.h"
#include "platform/imaging/ImageFiles.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000;

struct Picture {
    fs::path file;
    std::vector<UInt8> bytes;
};

void WriteCameraLikeJPEG(const fs::path& file) {
    std::vector<UInt8> rgba(std::size_t(kWidth) * kHeight * 4);
    std::mt19937 noise(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            UInt8* p = &rgba[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
            const int n = int(noise() % 4);
            p[0] = UInt8((x * 255 / kWidth + n) & 0xFF);
            p[1] = UInt8((y * 255 / kHeight + n) & 0xFF);
            p[2] = UInt8(((x + y) * 127 / (kWidth + kHeight) + 64 + n) & 0xFF);
            p[3] = 0xFF;
        }
    imaging::WriteJPEGData(file, imaging::EncodeJPEG(rgba.data(), kWidth, kHeight, kWidth * 4, 90));
}

const Picture& TestPicture(int which) {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> made(2);
        for (int i = 0; i < 2; ++i) {
            Picture& p = made[std::size_t(i)];
            p.file = fs::temp_directory_path() /
                     ("nelv-bench-intake-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".jpg");
            if (i == 0)
                bench::WriteDetailedJPEG(p.file, kWidth, kHeight);
            else
                WriteCameraLikeJPEG(p.file);
            std::ifstream in(p.file, std::ios::binary);
            p.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::printf("picture %d (%s): %d x %d, %.1f MB\n", i, i == 0 ? "fine detail" : "camera-like", kWidth,
                        kHeight, double(p.bytes.size()) / 1e6);
        }
        return made;
    }();
    return pictures[std::size_t(which)];
}

void BM_Check(benchmark::State& state) {
    const Picture& p = TestPicture(int(state.range(0)));
    for (auto _ : state)
        if (imaging::CheckImageData(p.bytes.data(), p.bytes.size(), {}, p.file) != noErr) {
            state.SkipWithError("the whole picture was refused");
            break;
        }
}

// Into a world of the given fraction of each side, made before.
void Draw(benchmark::State& state, int divisor) {
    const Picture& p = TestPicture(int(state.range(0)));
    const Rect bounds{0, 0, SInt16(kHeight / divisor), SInt16(kWidth / divisor)};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    for (auto _ : state)
        if (imaging::DrawImageData(p.bytes.data(), p.bytes.size(), world, nullptr, {}, p.file) != noErr) {
            state.SkipWithError("the picture was not drawn");
            break;
        }
    DisposeGWorld(world);
}

void BM_FullDecode(benchmark::State& state) {
    Draw(state, 1);
}

void BM_DrawAtAnEighth(benchmark::State& state) {
    Draw(state, 8);
}

// Every coefficient decoded and kept in the decoder's arrays, nothing transformed.
void BM_EntropyDecodeOnly(benchmark::State& state) {
    const Picture& p = TestPicture(int(state.range(0)));
    for (auto _ : state) {
        jpeg_decompress_struct decoder{};
        jpeg_error_mgr errors{};
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, p.bytes.data(), static_cast<unsigned long>(p.bytes.size()));
        jpeg_read_header(&decoder, TRUE);
        benchmark::DoNotOptimize(jpeg_read_coefficients(&decoder));
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
    }
}

void BM_DjpegEighth(benchmark::State& state) {
    const std::string file = TestPicture(int(state.range(0))).file.string();
    for (auto _ : state)
        if (!bench::RunQuietly({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file})) {
            state.SkipWithError("djpeg failed or is not installed (scripts/setup installs libjpeg-turbo-progs)");
            break;
        }
}

BENCHMARK(BM_Check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DrawAtAnEighth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FullDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_EntropyDecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DjpegEighth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void Ratio(const std::map<std::string, double>& t, const char* what, const std::string& a, const std::string& b) {
    if (t.count(a) && t.count(b))
        std::printf("%-36s %s / %s = %.2f\n", what, a.c_str(), b.c_str(), t.at(a) / t.at(b));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TestPicture(0);
    bench::ArgTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    for (const std::string arg : {"0", "1"}) {
        if (t.count("BM_Check/" + arg))
            std::printf("picture %s: check %.1f ms (aim 40 or less)\n", arg.c_str(), t.at("BM_Check/" + arg) * 1000);
        Ratio(t, "  check / full decode:", "BM_Check/" + arg, "BM_FullDecode/" + arg);
        Ratio(t, "  check / former check:", "BM_Check/" + arg, "BM_DrawAtAnEighth/" + arg);
        Ratio(t, "  check / entropy decoding alone:", "BM_Check/" + arg, "BM_EntropyDecodeOnly/" + arg);
        Ratio(t, "  check / djpeg -scale 1/8:", "BM_Check/" + arg, "BM_DjpegEighth/" + arg);
    }
    std::error_code ignored;
    for (int i = 0; i < 2; ++i)
        fs::remove(TestPicture(i).file, ignored);
    benchmark::Shutdown();
    return 0;
}
