// The pictures of the processor's page of 8 × 10 inches at 300 dpi (2400 × 3000): four 24-megapixel JPEGs decoded,
// each resized into its frame of a page of one background colour, and the page written raw as a printer-data file;
// beside a libvips pipeline doing the same work from the same files in the same run (vipsthumbnail with
// shrink-on-load into the four frames, arrayjoin and embed onto the background, a raw file), each on one core and on
// four. Also the resize alone, one core against its two worker jobs and against four. The text of the page is the
// renderer's and not drawn here. The ratios are printed at the end.
//
// Beside it the renderer's own page (6 × 4 inches at 300 dpi, 1800 × 1200): a background colour, a keyed frame of
// 1200 × 900, a node of 8 pictures in two columns and a file overlay over the whole page, read from the job the
// station writes and drawn object by object on one core, then written raw; against a vips pipeline of the same work
// (the frame keyed by its green's lead over red, the 8 pictures thumbnailed and joined, inserted and the overlay
// composited, a raw file).
//
// Pin it to four cores for the four-worker figures: taskset -c 2-5 build/bench/nelv_processor_page_bench
#include "bench/BenchSupport.h"
#include "foundation/ImageImportExport.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Endian.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/printerdata/PrinterDataFile.h"
#include "processor/render/SpoolerImages.h"
#include "processor/render/TSpoolerPrintView.h"
#include "station/chromakey/testsupport/SyntheticKeyPicture.h"
#include "station/layout/ChromaKeySettingsRecord.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/printing/JobFileFormat.h"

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

// The renderer's page: a keyed frame, a node of 8 pictures and an overlay.

constexpr int kRenderedWidth = 1800, kRenderedHeight = 1200;
constexpr int kNodeCell = 262; // 0.875 inch at 300 dpi

class NullHost : public TJobPageHost {
public:
    void AddFilesToDelete(const FSSpec&) override {}
    void SetStatus(const std::string&) override {}
    void SetJobFileName(const std::string&) override {}
    void SetPrinterAndTemplate(SInt16, const std::string&, const std::string&) override {}
    void SetImage(GWorldPtr, const std::string&) override {}
    void PollEvent() override {}
    void PollEventOnTicks() override {}
    bool IsProcessingActive() const override { return true; }
};

struct RenderedPageFiles {
    fs::path images, graphics;
    std::vector<UInt8> job;
};

std::vector<UInt8> EntryOf(::TLayoutObject* object) {
    std::unique_ptr<::TLayoutObject> owned(object);
    owned->SetConstants();
    CBufferStream_AC stream;
    owned->WriteToNew(&stream);
    return stream.GetBuffer();
}

CLongRect_AC PointsRect(long left, long top, long width, long height) {
    return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
}

::TImageObject* FrameNamed(const std::string& name, long left, long top, long width, long height) {
    ::TImageObject* frame = ::TImageObject::New(PointsRect(left, top, width, height));
    frame->fImageFile.name[0] = UInt8(name.size());
    std::memcpy(frame->fImageFile.name + 1, name.data(), name.size());
    return frame;
}

void WritePicture(GWorldPtr picture, const fs::path& file, SInt16 format) {
    const FSSpec out = SpecOf(file);
    processor::writeGWorldToImageFile(picture, &out, format, 72, 90);
}

const RenderedPageFiles& RenderedFiles() {
    static const RenderedPageFiles files = [] {
        RenderedPageFiles f;
        const BenchFiles& base = Files();
        f.images = base.root / "images";
        f.graphics = base.root / "graphics";
        fs::create_directories(f.images);
        fs::create_directories(f.graphics / "Frames");
        for (int i = 0; i < 8; ++i)
            bench::WriteDetailedJPEG(f.images / ("IMG_10" + std::to_string(i) + ".jpg"), 1200, 800);
        // The keyed picture: a subject over a green backdrop, and the keyer's settings made for it.
        const SyntheticKeyPicture made = makeSyntheticKeyPicture(1200, 900);
        const Rect keyBounds{0, 0, 900, 1200};
        GWorldPtr key = myNewGWorld(&keyBounds);
        {
            LockedGWorldInfo locked(key);
            for (int y = 0; y < 900; ++y)
                for (int x = 0; x < 1200; ++x) {
                    const pixeli& p = made.foreground[size_t(y) * 1200 + size_t(x)];
                    auto* out = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, y) + x);
                    out[0] = 0xFF;
                    out[1] = UInt8(p.r >> 8);
                    out[2] = UInt8(p.g >> 8);
                    out[3] = UInt8(p.b >> 8);
                }
        }
        WritePicture(key, f.images / "KEY.jpg", 3);
        myDisposeGWorld(key, false);
        // The overlay: a black border. The processor's masks take alpha 255 as see-through, vips's composite alpha
        // 0: each gets its own file of the same graphic.
        const Rect pageBounds{0, 0, kRenderedHeight, kRenderedWidth};
        GWorldPtr ring = myNewGWorld(&pageBounds);
        GWorldPtr ringVips = myNewGWorld(&pageBounds);
        {
            LockedGWorldInfo a(ring), b(ringVips);
            for (int y = 0; y < kRenderedHeight; ++y)
                for (int x = 0; x < kRenderedWidth; ++x) {
                    const bool edge = y < 40 || y >= kRenderedHeight - 40 || x < 40 || x >= kRenderedWidth - 40;
                    auto* p = reinterpret_cast<UInt8*>(GWorldInfoRow(a.info, y) + x);
                    auto* q = reinterpret_cast<UInt8*>(GWorldInfoRow(b.info, y) + x);
                    p[0] = edge ? 0 : 0xFF;
                    q[0] = edge ? 0xFF : 0;
                    p[1] = p[2] = p[3] = q[1] = q[2] = q[3] = edge ? 20 : 0xFF;
                }
        }
        WritePicture(ring, f.graphics / "Frames" / "Border.png", 9);
        WritePicture(ringVips, base.root / "border-vips.png", 9);
        myDisposeGWorld(ring, false);
        myDisposeGWorld(ringVips, false);

        // The job as the station writes it, resize method 2 both ways.
        tJobHeader h;
        h.printerKind = 1;
        h.canvasNumber = 1;
        const tKindRecordSizes sizes = JobRecordSizesForKind(1);
        h.colorCorrection.assign(size_t(sizes.colorCorrection), 0);
        h.media.assign(size_t(sizes.media), 0);
        h.quantity = 1;
        h.widthInches = 6;
        h.heightInches = 4;
        h.resolution = 300;
        h.resizeOption1 = h.resizeOption2 = UInt16(kFilter);
        h.colorSyncPrefs.assign(kColorSyncPrefsSize, 0);
        h.specialPrintToFile.assign(kSpecialPrintToFileSize, 0);
        h.cropWhere = h.finalCropWhere = h.cropMode = h.previewMode = 1;
        h.oldTimePhoto.assign(kOldTimePhotoSize, 0);
        std::vector<std::vector<UInt8>> entries;
        ::TBackColorObject* back = ::TBackColorObject::New(PointsRect(0, 0, 432, 288));
        back->fColor = RGBColor{32 * 257, 96 * 257, 192 * 257};
        entries.push_back(EntryOf(back));
        ::TImageObject* keyed = FrameNamed("KEY.jpg", 36, 36, 288, 216);
        keyed->fComposite = true;
        entries.push_back(EntryOf(keyed));
        tChromaKeySettings settings{};
        const fixcoef block = makeSyntheticKey(made, 0);
        std::memcpy(settings.coefficients, &block, sizeof block);
        CBufferStream_AC keyStream;
        WriteChromaKeySettingsStream(&keyStream, settings);
        entries.back().insert(entries.back().end(), keyStream.GetBuffer().begin(), keyStream.GetBuffer().end());
        // The node: 1.75 × 3.5 inches at (4, 0.25), as laid out, its 8 frames in two columns.
        std::vector<UInt8> node(496, 0);
        const Float32 place[4] = {4.0f, 0.25f, 1.75f, 3.5f};
        for (int i = 0; i < 4; ++i) {
            UInt32 bits;
            std::memcpy(&bits, &place[i], 4);
            StoreUInt32BE(node.data() + 16 + 4 * i, bits);
        }
        StoreUInt16BE(node.data() + 230, 3);
        StoreUInt16BE(node.data() + 236, 1);
        CBufferStream_AC nodeStream;
        WriteFramedRecord(&nodeStream, kNodeObjectType, 1101, node.data(), SInt32(node.size()));
        WriteJobObjectCount(&nodeStream, 8);
        for (int i = 0; i < 8; ++i) {
            const std::vector<UInt8> frame =
                EntryOf(FrameNamed("IMG_10" + std::to_string(i) + ".jpg", (i % 2) * 63, (i / 2) * 63, 63, 63));
            nodeStream.WriteBytes(frame.data(), long(frame.size()));
        }
        entries.push_back(nodeStream.GetBuffer());
        ::TFileOverlayObject* overlay = ::TFileOverlayObject::New(PointsRect(0, 0, 432, 288));
        overlay->fOverlayFile.name[0] = 10;
        std::memcpy(overlay->fOverlayFile.name + 1, "Border.png", 10);
        overlay->fCategory[0] = 6;
        std::memcpy(overlay->fCategory + 1, "Frames", 6);
        entries.push_back(EntryOf(overlay));

        CBufferStream_AC job;
        WriteJobHeader(&job, h);
        WriteNoSubJob(&job);
        WriteJobObjectCount(&job, UInt32(entries.size()));
        for (const auto& e : entries)
            job.WriteBytes(e.data(), long(e.size()));
        WriteJobTrailer(&job, "", h.specialPrintToFile, {});
        f.job = job.GetBuffer();

        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(f.images, &v, &id);
        getMyPrintServerPrefs()->imagesVRefNum = v;
        getMyPrintServerPrefs()->imagesDirID = id;
        files::FolderID(f.graphics, &v, &id);
        processor::SetProcessorGraphicsFolder(FSSpec{v, id, {0}});
        return f;
    }();
    return files;
}

bool OursRenderedPage() {
    const RenderedPageFiles& f = RenderedFiles();
    NullHost host;
    processor::TSpoolerPrintView view(&host);
    if (view.ReadObjectsFromBytes(f.job.data(), f.job.size()) != 0 || view.CreateOffscreens() != 0)
        return false;
    SInt16 step = processor::kObjectDrawn;
    while (step == processor::kObjectDrawn || step == 0)
        step = view.DrawNextObject();
    processor::DisposeCurrentImageGWorldPtr();
    if (step != processor::kPageComplete)
        return false;
    tPrintInfoStruct header{};
    header.printerIndex = 2;
    header.resolution = 300;
    header.dataType = kDataTypeRGBInterleaved;
    std::string name;
    const bool done = processor::WriteDataToFile(header, view.Page(), Files().out, &name) == noErr;
    std::error_code ignored;
    fs::remove(Files().root / "out" / name, ignored);
    fs::remove(Files().root / "out" / ("._" + name), ignored);
    return done;
}

void BM_OursRenderedPage(benchmark::State& state) {
    Configure(1);
    for (auto _ : state)
        if (!OursRenderedPage()) {
            state.SkipWithError("a step of the page failed");
            break;
        }
}

std::vector<std::vector<std::string>> VipsRenderedPageSteps() {
    const RenderedPageFiles& f = RenderedFiles();
    const std::string d = (Files().root / "vips-rendered").string() + "/";
    fs::create_directories(d);
    const std::string blue = "32 96 192";
    std::vector<std::string> thumbs{"vipsthumbnail"};
    std::string cells;
    for (int i = 0; i < 8; ++i) {
        thumbs.push_back((f.images / ("IMG_10" + std::to_string(i) + ".jpg")).string());
        cells += (i ? " " : "") + d + "IMG_10" + std::to_string(i) + "_n.v";
    }
    const std::string cell = std::to_string(kNodeCell);
    thumbs.insert(thumbs.end(), {"--size", cell + "x" + cell, "--smartcrop", "centre", "-o", d + "%s_n.v"});
    return {
        {"vips", "thumbnail", (f.images / "KEY.jpg").string(), d + "key.v", "1200", "--height", "900", "--crop",
         "centre"},
        {"vips", "extract_band", d + "key.v", d + "g.v", "1"},
        {"vips", "extract_band", d + "key.v", d + "r.v", "0"},
        {"vips", "subtract", d + "g.v", d + "r.v", d + "lead.v"},
        {"vips", "relational_const", d + "lead.v", d + "mask.v", "more", "40"},
        {"vips", "linear", d + "key.v", d + "bluef.v", "0 0 0", blue},
        {"vips", "cast", d + "bluef.v", d + "blue.v", "uchar"},
        {"vips", "ifthenelse", d + "mask.v", d + "blue.v", d + "key.v", d + "keyedframe.v"},
        {"vips", "embed", d + "keyedframe.v", d + "keyed.v", "150", "150", std::to_string(kRenderedWidth),
         std::to_string(kRenderedHeight), "--extend", "background", "--background", blue},
        thumbs,
        {"vips", "arrayjoin", cells, d + "node.v", "--across", "2"},
        {"vips", "insert", d + "keyed.v", d + "node.v", d + "withnode.v", "1200", "75"},
        {"vips", "composite2", d + "withnode.v", (Files().root / "border-vips.png").string(), d + "composed.v", "over"},
        {"vips", "extract_band", d + "composed.v", d + "page.raw", "0", "--n", "3"},
    };
}

void BM_VipsRenderedPage(benchmark::State& state) {
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    const auto steps = VipsRenderedPageSteps();
    for (auto _ : state)
        for (const auto& step : steps)
            if (!Run(step)) {
                state.SkipWithError(("vips failed: " + step[1]).c_str());
                ::unsetenv("VIPS_CONCURRENCY");
                return;
            }
    ::unsetenv("VIPS_CONCURRENCY");
    // The pipeline made the whole page.
    std::error_code error;
    const auto size = fs::file_size(Files().root / "vips-rendered" / "page.raw", error);
    if (error || size != std::uintmax_t(kRenderedWidth) * kRenderedHeight * 3)
        state.SkipWithError("vips made no page of the page's size");
}

// What starting the pipeline's processes alone costs.
void BM_VipsRenderedPageStarts(benchmark::State& state) {
    const size_t count = VipsRenderedPageSteps().size();
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
            if (!Run({"vips", "--version"})) {
                state.SkipWithError("vips is not installed");
                return;
            }
}

BENCHMARK(BM_OursPage)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_OursPageShrinkOnLoad)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_OursPageFramesAtOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsPage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_OursRenderedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsRenderedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsRenderedPageStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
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
    Ratio(t, "keyed, node and overlay page, ours / vips (aim 1.0):", "BM_OursRenderedPage/", "BM_VipsRenderedPage/");
    Ratio(t, "the same, vips's process starts / vips:", "BM_VipsRenderedPageStarts/", "BM_VipsRenderedPage/");
    if (t.count("BM_OursRenderedPage/") && t.count("BM_VipsRenderedPage/") && t.count("BM_VipsRenderedPageStarts/"))
        std::printf("%-44s %.2f\n", "the same, vips's work less its starts:",
                    t.at("BM_OursRenderedPage/") / (t.at("BM_VipsRenderedPage/") - t.at("BM_VipsRenderedPageStarts/")));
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
