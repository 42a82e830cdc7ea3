// The pictures of the processor's page of 8 × 10 inches at 300 dpi (2400 × 3000): four 24-megapixel JPEGs decoded,
// each resized into its frame of a page of one background colour, and the page written raw as a printer-data file;
// beside a libvips pipeline doing the same work from the same files in the same run (vipsthumbnail with
// shrink-on-load into the four frames, arrayjoin and embed onto the background, a raw file), each on one core and on
// four. Also the resize alone, one core against its two worker jobs and against four. The text of the page is the
// renderer's and not drawn here. The ratios are printed at the end.
//
// Pin it to four cores for the four-worker figures: taskset -c 2-5 build/bench/nelv_processor_page_bench
#include "bench/BenchSupport.h"
#include "foundation/ImageImportExport.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/printerdata/PrinterDataFile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr int kPageWidth = 2400, kPageHeight = 3000;
constexpr int kFrameWidth = 1100, kFrameHeight = 733;
constexpr int kLeft = 66, kTop = 100, kGap = 68;
constexpr SInt16 kFilter = 2; // resize method 2: linear, box average when reducing
const RGBColor kBackground = {235 * 257, 225 * 257, 200 * 257};

struct BenchFiles {
    fs::path root;
    std::vector<fs::path> pictures;
    FSSpec out{};
};

const BenchFiles& Files() {
    static const BenchFiles files = [] {
        BenchFiles f;
        f.root = fs::temp_directory_path() / ("nelv-bench-page-" + std::to_string(::getpid()));
        fs::create_directories(f.root / "out");
        for (int i = 0; i < 4; ++i) {
            f.pictures.push_back(f.root / ("IMG_000" + std::to_string(i) + ".jpg"));
            bench::WriteDetailedJPEG(f.pictures.back(), kPictureWidth, kPictureHeight);
        }
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(f.root / "out", &v, &id);
        f.out.vRefNum = v;
        f.out.parID = id;
        std::error_code error;
        std::printf("4 pictures of %d x %d (%.1f MB each) into frames of %d x %d on a page of %d x %d\n", kPictureWidth,
                    kPictureHeight, double(fs::file_size(f.pictures[0], error)) / 1e6, kFrameWidth, kFrameHeight,
                    kPageWidth, kPageHeight);
        return f;
    }();
    return files;
}

Rect FrameRect(int i) {
    const int left = kLeft + (i % 2) * (kFrameWidth + kGap), top = kTop + (i / 2) * (kFrameHeight + kGap);
    return Rect{SInt16(top), SInt16(left), SInt16(top + kFrameHeight), SInt16(left + kFrameWidth)};
}

FSSpec SpecOf(const fs::path& file) {
    SInt16 v = 0;
    SInt32 id = 0;
    files::FolderID(file.parent_path(), &v, &id);
    FSSpec spec{};
    Str255 name;
    const std::string text = file.filename().string();
    name[0] = UInt8(text.size());
    std::memcpy(name + 1, text.data(), text.size());
    FSMakeFSSpec(v, id, name, &spec);
    return spec;
}

// The picture decoded reduced by the largest of 1, 2, 4 and 8 that still covers the frame (the JPEG decoder's own
// reduction), as vips's shrink-on-load does.
GWorldPtr DecodeForFrame(const fs::path& file) {
    imaging::ImageFileInfo info;
    if (imaging::ReadImageFileInfo(file, &info) != noErr)
        return nullptr;
    int factor = 1;
    while (factor < 8 && info.width / (factor * 2) >= kFrameWidth && info.height / (factor * 2) >= kFrameHeight)
        factor *= 2;
    const Rect bounds{0, 0, SInt16(info.height / factor), SInt16(info.width / factor)};
    GWorldPtr picture = myNewGWorld(&bounds);
    if (picture != nullptr && imaging::DrawImageFile(file, picture) != noErr)
        picture = myDisposeGWorld(picture, false);
    return picture;
}

// One frame of the page: its picture decoded and resized into it.
bool DrawFrame(GWorldPtr page, int i, bool shrinkOnLoad) {
    const fs::path& file = Files().pictures[size_t(i)];
    GWorldPtr picture = shrinkOnLoad ? DecodeForFrame(file) : processor::getGWorldFromFileSpec(SpecOf(file));
    bool done = picture != nullptr;
    if (done) {
        const Rect from = myGetPortRect(picture), to = FrameRect(i);
        done = processor::betterResizeGworldToGworld(picture, &from, page, &to, kFilter, false);
    }
    myDisposeGWorld(picture, false);
    return done;
}

// One page: decoded, resized into the frames (one after the other, or the four frames at once as jobs of the
// pool), written raw (data type 2); false when a step failed.
bool OursPage(bool shrinkOnLoad, bool framesAtOnce = false) {
    const BenchFiles& f = Files();
    const Rect pageRect{0, 0, kPageHeight, kPageWidth};
    GWorldPtr page = myNewColoredGWorld(&pageRect, &kBackground);
    bool done = page != nullptr;
    if (done && framesAtOnce) {
        std::atomic<int> drawn{0};
        MPJobs_RunBands(4, [&](int i) { drawn += DrawFrame(page, i, shrinkOnLoad) ? 1 : 0; });
        done = drawn == 4;
    }
    for (int i = 0; i < 4 && done && !framesAtOnce; ++i)
        done = DrawFrame(page, i, shrinkOnLoad);
    if (done) {
        tPrintInfoStruct header{};
        header.printerIndex = 2;
        header.resolution = 300;
        header.dataType = kDataTypeRGBInterleaved;
        std::string name;
        done = processor::WriteDataToFile(header, page, f.out, &name) == noErr;
        std::error_code ignored;
        fs::remove(f.root / "out" / name, ignored);
        fs::remove(f.root / "out" / ("._" + name), ignored);
    }
    myDisposeGWorld(page, false);
    return done;
}

// Workers: 1 runs every resize here; otherwise the resize is split into that many jobs of the pool.
void Configure(int workers) {
    gThreaded = workers > 1;
    processor::SetResizeJobCount(workers);
}

void BM_OursPage(benchmark::State& state) {
    Configure(int(state.range(0)));
    for (auto _ : state)
        if (!OursPage(false)) {
            state.SkipWithError("a step of the page failed");
            break;
        }
}

void BM_OursPageShrinkOnLoad(benchmark::State& state) {
    Configure(int(state.range(0)));
    for (auto _ : state)
        if (!OursPage(true)) {
            state.SkipWithError("a step of the page failed");
            break;
        }
}

// Runs the program to its end with its output thrown away; true when it ended well.
// The four frames drawn at once, one job of the pool each (each frame's resize then runs inside its job).
void BM_OursPageFramesAtOnce(benchmark::State& state) {
    Configure(4);
    for (auto _ : state)
        if (!OursPage(state.range(0) != 0, true)) {
            state.SkipWithError("a step of the page failed");
            break;
        }
}

bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started && bench::EndedWell(child);
}

void BM_VipsPage(benchmark::State& state) {
    const BenchFiles& f = Files();
    ::setenv("VIPS_CONCURRENCY", std::to_string(state.range(0)).c_str(), 1);
    const std::string dir = (f.root / "vips").string();
    fs::create_directories(dir);
    std::vector<std::string> thumbnail{"vipsthumbnail"};
    std::string frames;
    for (const fs::path& picture : f.pictures) {
        thumbnail.push_back(picture.string());
        frames += (frames.empty() ? "" : " ") + dir + "/" + picture.stem().string() + "_frame.v";
    }
    const std::string size = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);
    thumbnail.insert(thumbnail.end(), {"--size", size, "-o", dir + "/%s_frame.v"});
    const std::string background = "235 225 200";
    const std::vector<std::string> join{"vips",         "arrayjoin", frames,   dir + "/grid.v",
                                        "--across",     "2",         "--shim", std::to_string(kGap),
                                        "--background", background};
    const std::vector<std::string> embed{"vips",
                                         "embed",
                                         dir + "/grid.v",
                                         dir + "/page.raw",
                                         std::to_string(kLeft),
                                         std::to_string(kTop),
                                         std::to_string(kPageWidth),
                                         std::to_string(kPageHeight),
                                         "--extend",
                                         "background",
                                         "--background",
                                         background};
    for (auto _ : state)
        if (!Run(thumbnail) || !Run(join) || !Run(embed)) {
            state.SkipWithError("vips failed or is not installed (scripts/setup installs libvips-tools)");
            break;
        }
    ::unsetenv("VIPS_CONCURRENCY");
}

// What starting the three vips processes alone costs.
void BM_VipsStarts(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            if (!Run({"vips", "--version"})) {
                state.SkipWithError("vips is not installed");
                return;
            }
}

// One picture read whole: 0 the processor's picture reader (without embedded profiles), 1 the graphics importer.
void BM_Decode(benchmark::State& state) {
    const FSSpec file = SpecOf(Files().pictures[0]);
    for (auto _ : state) {
        GWorldPtr picture = state.range(0) == 0 ? processor::getGWorldFromFileSpec(file)
                                                : processor::getFileOverlayGWorldFromFileSpec(file);
        if (picture == nullptr) {
            state.SkipWithError("the picture could not be read");
            break;
        }
        myDisposeGWorld(picture, false);
    }
}

void BM_Resize(benchmark::State& state) {
    static GWorldPtr picture = processor::getFileOverlayGWorldFromFileSpec(SpecOf(Files().pictures[0]));
    if (picture == nullptr) {
        state.SkipWithError("the picture could not be read");
        return;
    }
    Configure(int(state.range(0)));
    const Rect frame{0, 0, kFrameHeight, kFrameWidth};
    GWorldPtr destination = myNewGWorld(&frame);
    const Rect from = myGetPortRect(picture);
    for (auto _ : state)
        processor::betterResizeGworldToGworld(picture, &from, destination, &frame, kFilter, false);
    myDisposeGWorld(destination, false);
}

BENCHMARK(BM_OursPage)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_OursPageShrinkOnLoad)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_OursPageFramesAtOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsPage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Resize)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Each run's real time per iteration in seconds, by function and argument ("BM_OursPage/1").
class ArgTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.run_name.function_name + "/" + run.run_name.args] =
                    run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void Ratio(const std::map<std::string, double>& t, const char* what, const std::string& a, const std::string& b) {
    if (t.count(a) && t.count(b))
        std::printf("%-44s %s / %s = %.2f\n", what, a.c_str(), b.c_str(), t.at(a) / t.at(b));
}

} // namespace

int main(int argc, char** argv) {
    // The answers the processor's start-up gives the helpers.
    ImageFileReaders readers;
    readers.jpegQuality = [] { return SInt16(75); };
    readers.applyEmbeddedProfile = [] { return SInt16(0); };
    readers.thumbnailSize = [] { return Point{0, 0}; };
    readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
    InstallImageFileReaders(readers);
    processor::InstallProcessorImagingHooks({[] {}, [] {}});
    MPJobs_Init();
    std::printf("worker pool: %d workers\n", MPJobs_WorkerCount());

    benchmark::Initialize(&argc, argv);
    ArgTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    Ratio(t, "page on one core, ours / vips (aim 1.0 or less):", "BM_OursPage/1", "BM_VipsPage/1");
    Ratio(t, "the same with shrink-on-load, ours / vips:", "BM_OursPageShrinkOnLoad/1", "BM_VipsPage/1");
    Ratio(t, "page on four cores, ours / vips:", "BM_OursPageShrinkOnLoad/4", "BM_VipsPage/4");
    Ratio(t, "page, one core / two resize jobs:", "BM_OursPage/1", "BM_OursPage/2");
    Ratio(t, "page, one core / four resize jobs (aim 2.5+):", "BM_OursPage/1", "BM_OursPage/4");
    Ratio(t, "page with shrink-on-load, one core / four:", "BM_OursPageShrinkOnLoad/1", "BM_OursPageShrinkOnLoad/4");
    Ratio(t, "page, one core / four frames at once:", "BM_OursPage/1", "BM_OursPageFramesAtOnce/0");
    Ratio(t, "shrink-on-load, one core / four frames at once:", "BM_OursPageShrinkOnLoad/1",
          "BM_OursPageFramesAtOnce/1");
    Ratio(t, "vips page, one core / four:", "BM_VipsPage/1", "BM_VipsPage/4");
    Ratio(t, "resize, one core / two jobs:", "BM_Resize/1", "BM_Resize/2");
    Ratio(t, "resize, one core / four jobs:", "BM_Resize/1", "BM_Resize/4");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Files().root, ignored);
    return 0;
}
