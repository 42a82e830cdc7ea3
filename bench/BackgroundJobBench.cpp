// Writing the background job of a 10-item package page that shows 4 pictures of 24 megapixels (camera JPEGs of
// about 10 MB each): the whole job, and the copying of the pictures into the images folder compared in the same run
// with `cp` of the same files (counter cp_ratio: our copying's speed over cp's; 1 is as fast).
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "platform/posix/ProcessSpawn.h"
#include "station/layout/TImageObject.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/TPrintView.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

// Builds a temporary tree of folders and picture files once, then runs two benchmarks over it. The
// first builds a view and a job context and hands them to WriteBackgroundJob; the second calls
// CopyImageForJob on each picture and then starts cp on the same paths. Both share the one static
// Fixture, and both empty the output folders before each pass, so a pass never meets the files of
// the one before. A failed write or copy aborts the program instead of being timed.
constexpr int kPictures = 4;
constexpr int kItems = 10;
constexpr size_t kPictureBytes = 10u << 20;

// Holds the folder tree, the folder numbers the job writer takes, and each picture twice: as an
// FSSpec for our copying and as a path for cp. The two lists are filled in the same order.
struct Fixture {
    fs::path root;
    std::unique_ptr<files::ScopedFolderRegistry> registry;
    tJobDestination folders;
    std::vector<FSSpec> pictures;
    std::vector<fs::path> picturePaths;

    Fixture() {
        root = fs::temp_directory_path() / ("nelv-job-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* name : {"Pictures", "Jobs", "Images", "Unknown", "cp"})
            fs::create_directories(root / name);
        // canonical needs an existing path, so this follows the creation of the folders. It
        // resolves symbolic links in the temporary path before any folder number is asked for.
        root = fs::canonical(root);
        registry = std::make_unique<files::ScopedFolderRegistry>(root / "state");
        files::MountedVolume volume;
        volume.mountPoint = "/";
        volume.name = "Macintosh HD";
        volume.fileSystem = "ext4";
        files::SetVolumeSource(std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{volume}));
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(root / "Jobs", &v, &id);
        // tJobDestination has one volume number for its three folders, so they must share a
        // volume. The single volume mounted at "/" covers them all.
        folders.vRefNum = v;
        folders.jobsDirID = id;
        files::FolderID(root / "Images", &v, &id);
        folders.imagesDirID = id;
        files::FolderID(root / "Unknown", &v, &id);
        folders.unknownJobsDirID = id;
        // This call must stay the last of the four: v and id now stand for Pictures, and the loop
        // below puts them into every spec.
        files::FolderID(root / "Pictures", &v, &id);
        // The fixed seed gives the same bytes in every run. The generator runs on from file to
        // file, so the four pictures differ from each other.
        std::mt19937_64 random(24);
        std::vector<UInt64> bytes(kPictureBytes / 8);
        for (int i = 1; i <= kPictures; ++i) {
            for (UInt64& word : bytes)
                word = random();
            const std::string name = "IMG_000" + std::to_string(i) + ".JPG";
            const fs::path path = root / "Pictures" / name;
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything reads it.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), kPictureBytes);
            picturePaths.push_back(path);
            FSSpec spec{};
            spec.vRefNum = v;
            spec.parID = id;
            // The name is a Pascal string: a length byte, then the characters. "IMG_0001.JPG"
            // gives 12 followed by its 12 characters.
            spec.name[0] = UInt8(name.size());
            std::memcpy(spec.name + 1, name.data(), name.size());
            pictures.push_back(spec);
        }
    }
    ~Fixture() { fs::remove_all(root); }

    // Empties the three output folders but keeps the folders themselves, since their numbers were
    // taken once in the constructor. Pictures is left out because it holds the input.
    void clear() {
        for (const char* name : {"Jobs", "Images", "cp"})
            for (auto& entry : fs::directory_iterator(root / name))
                fs::remove(entry.path());
    }
};

// Built on the first call, so the cost of writing the pictures falls outside the timed loops,
// which start after it. The tree is removed when the static is destroyed at normal exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

tNewCanvasSizesVersion14 packageCanvas() {
    tNewCanvasSizesVersion14 canvas{};
    canvas.name[0] = 7;
    std::memcpy(canvas.name + 1, "Package", 7);
    canvas.printMode = 3;
    canvas.repeat = 1;
    canvas.resolution = 300;
    canvas.color = 1;
    canvas.tone = 1;
    return canvas;
}

// Makes a fresh view and context on each call, so their setup is part of the time measured for the
// whole job.
void writeJob(Fixture& f, const tNewCanvasSizesVersion14& canvas) {
    TPrintView view;
    view.SetCanvas(&canvas);
    tPageImageSource source;
    source.count = [] { return SInt16(kPictures); };
    source.isMarked = [](SInt16) { return false; };
    source.isStatic = [](SInt16) { return false; };
    // Image numbers start at 1, the vector at 0: image 4 is pictures[3].
    source.file = [&f](SInt16 i) { return f.pictures[size_t(i - 1)]; };
    view.SetImageSource(source);
    view.fPageWidth = 576;
    view.fPageHeight = 720;
    for (int i = 0; i < kItems; ++i) {
        // Each item is shifted by 50 from the last: the first spans 10 to 50, the tenth 460 to
        // 500, leaving gaps of 10.
        TImageObject* frame = TImageObject::New(
            CLongRect_AC(LayoutFixed(10 + 50 * i), LayoutFixed(10), LayoutFixed(50 + 50 * i), LayoutFixed(60)));
        frame->SetConstants();
        view.AddObject(frame);
    }
    tJobContext context;
    context.folders = f.folders;
    context.header.printerKind = 1;
    context.header.colorCorrection.assign(176, 0);
    context.header.colorSyncPrefs.assign(kColorSyncPrefsSize, 0);
    context.header.specialPrintToFile.assign(kSpecialPrintToFileSize, 0);
    context.header.oldTimePhoto.assign(kOldTimePhotoSize, 0);
    if (WriteBackgroundJob(view, context, 1).result != noErr)
        std::abort();
}

void BM_WritePackageJob(benchmark::State& state) {
    Fixture& f = fixture();
    const tNewCanvasSizesVersion14 canvas = packageCanvas();
    for (auto _ : state) {
        // Deleting the previous job's files is kept out of the measured time.
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        writeJob(f, canvas);
    }
    // Counts picture bytes only, 41,943,040 for each job; what the job file itself adds is not in
    // the rate.
    state.SetBytesProcessed(state.iterations() * kPictures * SInt64(kPictureBytes));
}
BENCHMARK(BM_WritePackageJob)->Unit(benchmark::kMillisecond)->Iterations(5);

// The four copies alone against cp of the same four files, alternating so both see the same cache.
void BM_CopyPicturesAgainstCp(benchmark::State& state) {
    Fixture& f = fixture();
    using clock = std::chrono::steady_clock;
    // The two sums are kept apart because the library's own time for an iteration covers both
    // copies and the clearing. The counters are the figures to read here.
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        f.clear();
        auto start = clock::now();
        for (const FSSpec& picture : f.pictures) {
            FSSpec copy{};
            if (CopyImageForJob(picture, f.folders.vRefNum, f.folders.imagesDirID, &copy) != noErr)
                std::abort();
        }
        ours += std::chrono::duration<double>(clock::now() - start).count();
        posix::SpawnRequest cp;
        cp.program = "cp";
        cp.searchPath = true;
        for (const fs::path& path : f.picturePaths)
            cp.arguments.push_back(path.string());
        cp.arguments.push_back((f.root / "cp").string());
        // The request is built before the clock restarts, so cp is charged for its process start
        // and its copying, but not for the preparation.
        start = clock::now();
        if (posix::RunBounded(cp, 60).exitStatus != 0)
            std::abort();
        theirs += std::chrono::duration<double>(clock::now() - start).count();
    }
    const double megabytes = double(state.iterations()) * kPictures * double(kPictureBytes) / 1e6;
    state.counters["ours_MBps"] = megabytes / ours;
    state.counters["cp_MBps"] = megabytes / theirs;
    // Total times over the same bytes, so the inverse of the speeds: 0.5 s for ours and 0.4 s for
    // cp gives 0.8, meaning cp was faster.
    state.counters["cp_ratio"] = theirs / ours;
}
BENCHMARK(BM_CopyPicturesAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

BENCHMARK_MAIN();
