// Keying for print: one complete print keying of a 1800 × 2400 picture (a 6 × 8 inch page at 300 dpi) with its
// exclusion mask and a junk rectangle, as the layout model's image object runs it: maps from the offscreens, the
// mask drawn and placed, the keying pass with the background blur, the matte softening, the composite and the final
// mix, back into the output offscreen. On 1, 2 and 4 bands ("bands:N"; run pinned to as many cores, the pool has a
// worker per core). The offscreens handed over are copied outside the timing, as the keying disposes them.
//
// Extra arguments, before Google Benchmark's own:
//   --write-rgba=FOLDER  write foreground.rgba and background.rgba (raw 8-bit RGBA, for FFmpeg) and exit
#include "foundation/MPJobs.h"
#include "platform/files/Files.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/keyer/KeyerBands.h"

#include "bench/chromakey/PrintSizeKeyPicture.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using keybench::kHeight;
using keybench::kWidth;

GWorldPtr worldFromMap(const std::vector<pixeli>& map) {
    return keybench::worldFromMap(map, 0);
}

void copyPixels(GWorldPtr from, GWorldPtr to) {
    PixMapHandle a = GetGWorldPixMap(from), b = GetGWorldPixMap(to);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(GetPixBaseAddr(b) + std::ptrdiff_t(y) * GetPixRowBytes(b),
                    GetPixBaseAddr(a) + std::ptrdiff_t(y) * GetPixRowBytes(a), std::size_t(kWidth) * 4);
}

struct Scene {
    SyntheticKeyPicture picture;
    fixcoef block{};
    GWorldPtr foreground = nullptr, background = nullptr, output = nullptr;
    fs::path folder;
    std::unique_ptr<files::ScopedFolderRegistry> registry;
    FSSpec file{};
};

Scene& scene() {
    static std::unique_ptr<Scene> made = [] {
        auto s = std::make_unique<Scene>();
        s->picture = makeSyntheticKeyPicture(kWidth, kHeight);
        s->block = makeSyntheticKey(s->picture, 0);
        s->foreground = worldFromMap(s->picture.foreground);
        s->background = worldFromMap(s->picture.background);
        const Rect bounds{0, 0, kHeight, kWidth};
        NewGWorld(&s->output, 32, &bounds, nullptr, nullptr, 0);
        // The picture's file, with an exclusion oval around head and chest, in a folder of its own.
        s->folder = fs::temp_directory_path() / ("nelv-print-keying-bench-" + std::to_string(::getpid()));
        fs::create_directories(s->folder / "state");
        s->registry = std::make_unique<files::ScopedFolderRegistry>(s->folder / "state");
        std::ofstream(s->folder / "picture.jpg") << "JPEG DATA";
        SInt16 volume = 0;
        SInt32 folderID = 0;
        files::FolderID(s->folder, &volume, &folderID);
        s->file.vRefNum = volume;
        s->file.parID = folderID;
        s->file.name[0] = 11;
        std::memcpy(s->file.name + 1, "picture.jpg", 11);
        writeMaskShapes(&s->file, kExclusionMaskResourceID, {{"oval", "{{150, 100}, {600, 900}}"}},
                        reinterpret_cast<ConstStr255Param>("\x09Junk mask"));
        gDefocusValue = 5;
        gInwardFlag = 1;
        return s;
    }();
    return *made;
}

void BM_PrintKeying(benchmark::State& state) {
    Scene& s = scene();
    setKeyerBandCount(int(state.range(0)));
    const Rect bounds{0, 0, kHeight, kWidth};
    for (auto _ : state) {
        state.PauseTiming();
        GWorldPtr foreground = nullptr, background = nullptr;
        NewGWorld(&foreground, 32, &bounds, nullptr, nullptr, 0);
        NewGWorld(&background, 32, &bounds, nullptr, nullptr, 0);
        copyPixels(s.foreground, foreground);
        copyPixels(s.background, background);
        state.ResumeTiming();
        const bool keyed = doNewChromaKeying2(foreground, background, s.output, s.block, Rect{10, 10, 20, 20}, &s.file,
                                              DestRect{bounds}, SourceRect{bounds}, 0, s.output, false);
        benchmark::DoNotOptimize(keyed);
        if (!keyed)
            state.SkipWithError("the keying failed");
    }
    setKeyerBandCount(1);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

BENCHMARK(BM_PrintKeying)->ArgName("bands")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Writing the pictures out makes no scene to remove.
    if (const int written = keybench::writeRGBAIfAsked(argc, argv); written >= 0)
        return written;
    const int status = keybench::runKeyBenchmarks(argc, argv);
    std::error_code ec;
    fs::remove_all(scene().folder, ec);
    return status;
}
