// What the keying benchmarks of a print-size picture (1800 × 2400, a 6 × 8 or 8 × 10 inch page at 300 dpi) share:
// the made green-screen picture as offscreens, and its camera picture and background written as raw 8-bit RGBA for
// FFmpeg, which `bench/compare-key` asks of them with --write-rgba=FOLDER before it runs them.
#pragma once

#include "foundation/MPJobs.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace keybench {

constexpr int kWidth = 1800;
constexpr int kHeight = 2400;

// A 32-bit offscreen of the map's high bytes with the alpha byte given.
inline GWorldPtr worldFromMap(const std::vector<pixeli>& map, UInt8 alpha) {
    const Rect bounds{0, 0, kHeight, kWidth};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    PixMapHandle pm = GetGWorldPixMap(world);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + std::ptrdiff_t(y) * GetPixRowBytes(pm));
        for (int x = 0; x < kWidth; ++x) {
            const pixeli& p = map[std::size_t(y) * kWidth + x];
            row[x] = ARGBPixel(alpha, UInt8(p.r >> 8), UInt8(p.g >> 8), UInt8(p.b >> 8));
        }
    }
    return world;
}

inline bool writeRGBA(const std::filesystem::path& path, const std::vector<pixeli>& map) {
    std::ofstream out(path, std::ios::binary);
    std::vector<unsigned char> row(std::size_t(kWidth) * 4);
    for (int y = 0; y < kHeight && out; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const pixeli& p = map[std::size_t(y) * kWidth + x];
            row[4 * x + 0] = static_cast<unsigned char>(p.r >> 8);
            row[4 * x + 1] = static_cast<unsigned char>(p.g >> 8);
            row[4 * x + 2] = static_cast<unsigned char>(p.b >> 8);
            row[4 * x + 3] = 255;
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    return bool(out);
}

// Takes --write-rgba=FOLDER out of the arguments. With it, writes foreground.rgba and background.rgba there, says
// the size and the key colour on standard output and answers the program's exit code; without it answers -1 and
// leaves the other arguments for Google Benchmark.
inline int writeRGBAIfAsked(int& argc, char** argv) {
    const char* folder = nullptr;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-rgba=", 13) == 0)
            folder = argv[i] + 13;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (folder == nullptr)
        return -1;
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(kWidth, kHeight);
    if (!writeRGBA(std::filesystem::path(folder) / "foreground.rgba", picture.foreground) ||
        !writeRGBA(std::filesystem::path(folder) / "background.rgba", picture.background)) {
        std::fprintf(stderr, "cannot write into %s\n", folder);
        return 1;
    }
    std::printf("size %dx%d\nkey colour 0x%02X%02X%02X\n", kWidth, kHeight, picture.backdrop.r >> 8,
                picture.backdrop.g >> 8, picture.backdrop.b >> 8);
    return 0;
}

// The program of a keying benchmark: the pictures written out when asked, else the benchmarks run on the worker
// pool with the picture's size and the worker count in the report's context. The exit code.
inline int runKeyBenchmarks(int argc, char** argv) {
    if (const int written = writeRGBAIfAsked(argc, argv); written >= 0)
        return written;
    MPJobs_Init();
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("picture", std::to_string(kWidth) + "x" + std::to_string(kHeight));
    benchmark::AddCustomContext("workers", std::to_string(MPJobs_WorkerCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace keybench
