// The page end to end: a job of 8 × 10 inches at 300 dpi (2400 × 3000) with a background colour, four frames
// showing 24-megapixel JPEGs and a text, every object written with the station's own record writers as the station
// writes them (place constants set, the text in its style), read from its job file by the processor's renderer,
// drawn one object per step (the background filled, the pictures resized into their frames, the text drawn),
// finished and written as a printer-data file (kind 21, which takes the portrait page as it is, raw RGB). Beside it,
// in the same run, libvips doing the same work from the same files: in one process through its C API (each picture
// decoded at the renderer's DCT scale by the JPEG loader's shrink-on-load and resized into its frame with the linear
// kernel, or by vips_thumbnail, which decodes at twice that and reduces with Lanczos 3; arrayjoin and embed onto the
// background, the text rendered and blended onto the page, a raw file; its operation cache off so that every page
// is made anew), and the older comparison of three vips processes writing intermediate .v files, which draws no
// text and pays for the starts and the files. Before the figures it prints how far the page of the smaller decodes
// lies from the page of whole decodes.
//
// Workers: 1 is the one-processor path (every picture read and resized on the job thread); 4 decodes the pictures
// ahead on the pool, each frame's resize in its picture's job (the resize-jobs argument splits the resizes still
// made on the job thread), and converts and writes the printer data in pieces. The pool takes one worker per core
// the process may use, so pin the figures to the cores they are named for (the one-worker path runs on one thread
// wherever it is pinned; the ratios at the end need both in one run):
//   taskset -c 10 build/bench/nelv_processor_page_bench --benchmark_filter='BM_JobPage/1/|BM_VipsPage/1/'
//   taskset -c 10-13 build/bench/nelv_processor_page_bench --benchmark_filter='BM_JobPage/4/'
// NELV_BENCH_DIR=/dev/shm/… leaves the disk's flush of the printer-data file out of the figures.
//
// The station's own template print beside it: 20 pages of a 4 × 6 inch trio (three portrait frames on a landscape
// page, each landscape picture turned for its frame) as the station writes them, in its crop-first print mode 1
// with the factory crop and turn settings, on one worker and on four. Either one picture in every frame (the
// canvas prints the selected picture) or three pictures a page (it prints all of them):
//   taskset -c 10-13 build/bench/nelv_processor_page_bench --benchmark_filter='BM_StationTemplate'

#include "bench/BenchSupport.h"
#include "bench/VipsSupport.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/SpoolerImages.h"
#include "processor/render/TSpoolerPrintView.h"
#include "records/JobFileFormat.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TTextObject.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
constexpr SInt16 kPrinterKind = 21;
// The frames in points (264 × 176 is 1100 × 733 pixels at 300 dpi) and the same in pixels for vips.
constexpr long kLeftPoints = 16, kTopPoints = 24, kFramePointsWide = 264, kFramePointsHigh = 176, kGapPoints = 16;
constexpr int kFrameWidth = 1100, kFrameHeight = 733;
constexpr int kLeft = 66, kTop = 100, kGap = 67;
constexpr UInt16 kResizeMethod = 2; // the resampler, linear or box average when reducing
const RGBColor kBackground = {235 * 257, 225 * 257, 200 * 257};
// The text: 24 points in font 3 (sans serif), dark brown, at (16, 420) points, i.e. (67, 1750) pixels.
constexpr long kTextLeftPoints = 16, kTextTopPoints = 420;
const tTextInfo kTextStyle{48 * 257, 32 * 257, 16 * 257, 24, 3, 0, 0};
constexpr const char* kText = "Nelv print, four frames";

struct BenchFiles {
    fs::path root;
    std::vector<fs::path> pictures; // in the images folder, as the station's copies lie there
    FSSpec job{};
    fs::path printed;
};

void SetName(FSSpec& spec, const std::string& name) {
    spec.name[0] = UInt8(name.size());
    std::memcpy(spec.name + 1, name.data(), name.size());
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

CLongRect_AC PointsRect(long left, long top, long width, long height) {
    return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
}

// A header as the station's writer fills it for a page of those inches at 300 dpi, the resampler both ways, the
// whole picture as the crop, centred.
tJobHeader BenchHeader(const char* canvas, int widthInches, int heightInches) {
    tJobHeader h;
    h.printerKind = kPrinterKind;
    h.canvasNumber = 1;
    const tKindRecordSizes sizes = JobRecordSizesForKind(kPrinterKind);
    h.colorCorrection.assign(size_t(sizes.colorCorrection), 0);
    h.media.assign(size_t(sizes.media), 0);
    h.canvasName = canvas;
    h.pageWidth = SInt32(widthInches * 72);
    h.pageHeight = SInt32(heightInches * 72);
    h.widthInches = Float32(widthInches);
    h.heightInches = Float32(heightInches);
    h.resolution = 300;
    h.resizeOption1 = kResizeMethod;
    h.resizeOption2 = kResizeMethod;
    h.colorSyncPrefs.assign(kColorSyncPrefsSize, 0);
    h.specialPrintToFile.assign(kSpecialPrintToFileSize, 0);
    h.cropWhere = 1;
    h.finalCropWhere = 1;
    h.cropMode = 1;
    h.oldTimePhoto.assign(kOldTimePhotoSize, 0);
    return h;
}

// The job as the station's writer lays it out: header, no sub-job, the page's objects, the trailer.
std::vector<UInt8> PageJob(const std::vector<fs::path>& pictures) {
    tJobHeader h = BenchHeader("8x10", 8, 10);
    h.previewMode = 3; // each picture scaled straight into its frame
    CBufferStream_AC s;
    WriteJobHeader(&s, h);
    WriteNoSubJob(&s);
    std::vector<::TLayoutObject*> objects;
    TBackColorObject* background = TBackColorObject::New(PointsRect(0, 0, h.pageWidth, h.pageHeight));
    background->fColor = kBackground;
    background->SetConstants();
    objects.push_back(background);
    for (size_t i = 0; i < pictures.size(); ++i) {
        ::TImageObject* frame = ::TImageObject::New(
            PointsRect(kLeftPoints + long(i % 2) * (kFramePointsWide + kGapPoints),
                       kTopPoints + long(i / 2) * (kFramePointsHigh + kGapPoints), kFramePointsWide, kFramePointsHigh));
        frame->SetConstants();
        SetName(frame->fImageFile, pictures[i].filename().string());
        objects.push_back(frame);
    }
    TTextObject* text = TTextObject::New(PointsRect(kTextLeftPoints, kTextTopPoints, 540, 60));
    text->fText = CStr255_AC(kText);
    text->fTextInfo = kTextStyle;
    text->SetConstants();
    objects.push_back(text);
    WriteJobObjectCount(&s, UInt32(objects.size()));
    for (::TLayoutObject* object : objects) {
        object->WriteToNew(&s);
        delete object;
    }
    WriteJobTrailer(&s, "", h.specialPrintToFile, {});
    return s.GetBuffer();
}

const BenchFiles& Files() {
    static const BenchFiles files = [] {
        BenchFiles f;
        // NELV_BENCH_DIR names another folder for both pipelines' files (a memory file system leaves the disk's
        // flushes out of the figures).
        const char* chosen = std::getenv("NELV_BENCH_DIR");
        f.root = (chosen != nullptr && *chosen != 0 ? fs::path(chosen) : fs::temp_directory_path()) /
                 ("nelv-bench-page-" + std::to_string(::getpid()));
        for (const char* folder : {"Images", "Jobs", "Printed"})
            fs::create_directories(f.root / folder);
        for (int i = 0; i < 4; ++i) {
            f.pictures.push_back(f.root / "Images" / ("IMG_000" + std::to_string(i) + ".jpg"));
            bench::WriteDetailedJPEG(f.pictures.back(), kPictureWidth, kPictureHeight);
        }
        const std::vector<UInt8> job = PageJob(f.pictures);
        const fs::path jobFile = f.root / "Jobs" / "Page_0001";
        FILE* out = std::fopen(jobFile.c_str(), "wb");
        if (out != nullptr) {
            std::fwrite(job.data(), 1, job.size(), out);
            std::fclose(out);
        }
        f.job = SpecOf(jobFile);
        f.printed = f.root / "Printed";
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(f.root / "Images", &v, &id);
        getMyPrintServerPrefs()->imagesVRefNum = v;
        getMyPrintServerPrefs()->imagesDirID = id;
        processor::tPrinterDataDestination to;
        files::FolderID(f.printed, &v, &id);
        to.folder.vRefNum = v;
        to.folder.parID = id;
        to.applicationFolder = f.root; // no print center there: its launch fails at once
        processor::SetPrinterDataDestination(to);
        std::error_code error;
        std::printf("4 pictures of %d x %d (%.1f MB each) into frames of %d x %d on a page of %d x %d; job %zu bytes\n",
                    kPictureWidth, kPictureHeight, double(fs::file_size(f.pictures[0], error)) / 1e6, kFrameWidth,
                    kFrameHeight, kPageWidth, kPageHeight, job.size());
        return f;
    }();
    return files;
}

// What the job asks of the processor around it: nothing is shown, no file is deleted.
class QuietHost : public TJobPageHost {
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

// One job from its file to its printer-data file, as the job state machine runs it; false when a step failed.
bool JobPage(const FSSpec& job) {
    const BenchFiles& f = Files();
    QuietHost host;
    processor::TSpoolerPrintView view(&host);
    bool done = view.ReadObjects(job) == 0 && view.CreateOffscreens() == 0;
    SInt16 step = processor::kObjectDrawn;
    while (done && step == processor::kObjectDrawn)
        step = view.DrawNextObject();
    done = done && step == processor::kPageComplete && view.FinishJob() == 0;
    view.ResetJob();
    processor::DisposeCurrentImageGWorldPtr();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(f.printed, ignored))
        fs::remove(entry.path(), ignored);
    return done;
}

// The page's pixels (red, green, blue) as the one-worker path draws them, before the printer data is made.
std::vector<UInt8> PagePixels(const FSSpec& job) {
    QuietHost host;
    processor::TSpoolerPrintView view(&host);
    std::vector<UInt8> pixels;
    if (view.ReadObjects(job) == 0 && view.CreateOffscreens() == 0) {
        while (view.DrawNextObject() == processor::kObjectDrawn) {
        }
        const LockedGWorldInfo locked(view.Page());
        for (int y = 0; locked.ok && y < locked.info.height; ++y) {
            const auto* row = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, y));
            for (int x = 0; x < locked.info.width; ++x)
                pixels.insert(pixels.end(), row + x * 4 + 1, row + x * 4 + 4);
        }
    }
    view.ResetJob();
    processor::DisposeCurrentImageGWorldPtr();
    return pixels;
}

// How far the page with the pictures decoded at the smaller DCT scale lies from the page with them decoded whole:
// the mean and the largest difference of a colour value within the four frames.
void CompareWithFullDecodes() {
    const std::vector<UInt8> scaled = PagePixels(Files().job);
    processor::SetSmallerJPEGDecodes(false);
    const std::vector<UInt8> full = PagePixels(Files().job);
    processor::SetSmallerJPEGDecodes(true);
    if (scaled.size() != full.size() || full.size() != std::size_t(kPageWidth) * kPageHeight * 3) {
        std::printf("the pages of the smaller and the whole decodes could not be compared\n");
        return;
    }
    double sum = 0;
    int largest = 0;
    long long values = 0;
    for (int i = 0; i < 4; ++i)
        for (int y = kTop + (i / 2) * (kFrameHeight + kGap); y < kTop + (i / 2) * (kFrameHeight + kGap) + kFrameHeight;
             ++y)
            for (int x = kLeft + (i % 2) * (kFrameWidth + kGap);
                 x < kLeft + (i % 2) * (kFrameWidth + kGap) + kFrameWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const std::size_t at = (std::size_t(y) * kPageWidth + std::size_t(x)) * 3 + std::size_t(c);
                    const int difference = std::abs(int(scaled[at]) - int(full[at]));
                    sum += difference;
                    largest = std::max(largest, difference);
                    ++values;
                }
    std::printf("frames decoded at the smaller DCT scale against whole decodes: mean difference %.2f, largest %d "
                "(of 255)\n",
                sum / double(values), largest);
}

// Workers 1: the one-processor path. Otherwise the pool's path with the resize in `resizeJobs` jobs and the
// pictures decoded ahead (limit 0, as many as workers) or not (−1).
void Configure(int workers, int resizeJobs, int prefetchLimit) {
    gThreaded = workers > 1;
    processor::SetResizeJobCount(resizeJobs);
    processor::SetPicturePrefetchLimit(prefetchLimit);
}

// Arguments: workers, resize jobs, decoding ahead (1) or not (0).
void BM_JobPage(benchmark::State& state) {
    Configure(int(state.range(0)), int(state.range(1)), state.range(2) != 0 ? 0 : -1);
    for (auto _ : state)
        if (!JobPage(Files().job)) {
            state.SkipWithError("a step of the job failed");
            break;
        }
    Configure(1, 2, 0);
}

constexpr int kTemplatePages = 20;

// A page of the station's 4 × 6 trio as the station writes it for its preview window's print mode 1: three
// portrait frames of 2 × 3.5 inches on a landscape page, the factory preview settings (the whole picture as the
// crop, centred, turned to the frame's orientation), the resampler both ways.
std::vector<UInt8> StationTemplateJob(const std::vector<fs::path>& pictures) {
    tJobHeader h = BenchHeader("4x6 Trio", 6, 4);
    h.matchRotation = 1;
    h.rotationForPrint = 2;
    h.previewMode = 1;
    CBufferStream_AC s;
    WriteJobHeader(&s, h);
    WriteNoSubJob(&s);
    WriteJobObjectCount(&s, UInt32(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        ::TImageObject* frame = ::TImageObject::New(PointsRect(9 + long(i) * 141, 18, 144, 252));
        frame->SetConstants();
        SetName(frame->fImageFile, pictures[i].filename().string());
        frame->WriteToNew(&s);
        delete frame;
    }
    WriteJobTrailer(&s, "", h.specialPrintToFile, {});
    return s.GetBuffer();
}

// The 20 pages' jobs with one picture in every frame (1) or three pictures a page (3), the four pictures taken in
// turn.
const std::vector<FSSpec>& StationTemplateJobs(int picturesAPage) {
    static std::map<int, std::vector<FSSpec>> made;
    std::vector<FSSpec>& jobs = made[picturesAPage];
    if (!jobs.empty())
        return jobs;
    const BenchFiles& f = Files();
    for (int page = 0; page < kTemplatePages; ++page) {
        std::vector<fs::path> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back(f.pictures[size_t(picturesAPage == 1 ? page : page * 3 + i) % f.pictures.size()]);
        const std::vector<UInt8> job = StationTemplateJob(frames);
        const fs::path file = f.root / "Jobs" / ("Trio_" + std::to_string(picturesAPage) + "_" + std::to_string(page));
        FILE* out = std::fopen(file.c_str(), "wb");
        if (out != nullptr) {
            std::fwrite(job.data(), 1, job.size(), out);
            std::fclose(out);
        }
        jobs.push_back(SpecOf(file));
    }
    return jobs;
}

// Arguments: workers (1 the one-processor path, 4 the pool's), pictures a page. One iteration prints the 20 pages.
void BM_StationTemplate(benchmark::State& state) {
    const std::vector<FSSpec>& jobs = StationTemplateJobs(int(state.range(1)));
    Configure(int(state.range(0)), 2, 0);
    for (auto _ : state)
        for (const FSSpec& job : jobs)
            if (!JobPage(job)) {
                state.SkipWithError("a step of the job failed");
                Configure(1, 2, 0);
                return;
            }
    Configure(1, 2, 0);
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
        if (!bench::RunQuietly(thumbnail) || !bench::RunQuietly(join) || !bench::RunQuietly(embed)) {
            state.SkipWithError("vips failed or is not installed (scripts/setup installs libvips-tools)");
            break;
        }
    ::unsetenv("VIPS_CONCURRENCY");
}

#if NELV_BENCH_VIPS
// The JPEG shrink-on-load factor vips is given for the same decode as ours: the largest of 1, 2, 4 and 8 whose
// picture still has the frame's pixels (4 for these pictures and frames, the 2/8 scale the renderer takes).
int SameShrink() {
    int shrink = 1;
    for (int s = 2; s <= 8; s *= 2)
        if ((kPictureWidth + s - 1) / s >= kFrameWidth && (kPictureHeight + s - 1) / s >= kFrameHeight)
            shrink = s;
    return shrink;
}

// One picture into its frame. vips_thumbnail picks its own shrink-on-load, leaving at least a factor of 2 for its
// Lanczos-3 reduce that follows: these pictures are decoded at 1/2 (3000 × 2000) and reduced by 0.3665 with a
// 17-point mask, more work than the renderer does. The same operations as ours instead: decoded at our scale by
// the JPEG loader's shrink, read in sequence as the thumbnail reads, then resized to the frame's size exactly with
// the linear kernel (our resampler's linear, averaging when it reduces).
bool VipsFrame(const fs::path& picture, VipsImage** frame, bench::VipsImages& images, bool thumbnail) {
    if (thumbnail)
        return vips_thumbnail(picture.c_str(), frame, kFrameWidth, "height", kFrameHeight, nullptr) == 0;
    VipsImage** loaded = images.Next();
    if (vips_jpegload(picture.c_str(), loaded, "shrink", SameShrink(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr) != 0)
        return false;
    const double across = double(kFrameWidth) / (*loaded)->Xsize, down = double(kFrameHeight) / (*loaded)->Ysize;
    return vips_resize(*loaded, frame, across, "vscale", down, "kernel", VIPS_KERNEL_LINEAR, nullptr) == 0;
}

// The page in this process through libvips's C API: each picture shrunk on load and resized into its frame (by
// vips_thumbnail, or by the same operations as ours), the four joined with the gaps on the background, placed on
// the page, the text rendered at 300 dpi and blended onto the page in its colour, the page written raw.
bool VipsPage(const BenchFiles& f, const std::string& out, bool thumbnail) {
    double background[3] = {235, 225, 200};
    double ink[3] = {48, 32, 16};
    double one[3] = {1, 1, 1};
    VipsArrayDouble* back = vips_array_double_new(background, 3);
    bench::VipsImages images;
    bool made = true;
    std::vector<VipsImage*> frames;
    for (const fs::path& picture : f.pictures) {
        VipsImage** frame = images.Next();
        made = made && VipsFrame(picture, frame, images, thumbnail);
        frames.push_back(*frame);
    }
    VipsImage** grid = images.Next();
    VipsImage** page = images.Next();
    VipsImage** text = images.Next();
    made = made &&
           vips_arrayjoin(frames.data(), grid, int(frames.size()), "across", 2, "shim", kGap, "background", back,
                          nullptr) == 0 &&
           vips_embed(*grid, page, kLeft, kTop, kPageWidth, kPageHeight, "extend", VIPS_EXTEND_BACKGROUND, "background",
                      back, nullptr) == 0 &&
           vips_text(text, kText, "font", "sans 24", "dpi", 300, nullptr) == 0;
    const int textLeft = int(kTextLeftPoints * 300 / 72), textTop = int(kTextTopPoints * 300 / 72);
    VipsImage** black = images.Next();
    VipsImage** inkFloat = images.Next();
    VipsImage** inkImage = images.Next();
    VipsImage** under = images.Next();
    VipsImage** drawn = images.Next();
    VipsImage** done = images.Next();
    made = made && vips_black(black, (*text)->Xsize, (*text)->Ysize, "bands", 3, nullptr) == 0 &&
           vips_linear(*black, inkFloat, one, ink, 3, nullptr) == 0 &&
           vips_cast(*inkFloat, inkImage, VIPS_FORMAT_UCHAR, nullptr) == 0 &&
           vips_extract_area(*page, under, textLeft, textTop, (*text)->Xsize, (*text)->Ysize, nullptr) == 0 &&
           vips_ifthenelse(*text, *inkImage, *under, drawn, "blend", TRUE, nullptr) == 0 &&
           vips_insert(*page, *drawn, done, textLeft, textTop, nullptr) == 0 &&
           vips_rawsave(*done, out.c_str(), nullptr) == 0;
    vips_area_unref(VIPS_AREA(back));
    return made;
}

// Arguments: vips's worker threads; the frames by the same operations as ours (0) or by vips_thumbnail (1).
void BM_VipsOneProcess(benchmark::State& state) {
    const BenchFiles& f = Files();
    vips_concurrency_set(int(state.range(0)));
    const std::string out = (f.root / "vips-page.raw").string();
    for (auto _ : state)
        if (!VipsPage(f, out, state.range(1) != 0)) {
            state.SkipWithError(vips_error_buffer());
            vips_error_clear();
            break;
        }
    vips_concurrency_set(0);
}

// One picture into its frame on one vips thread, made into memory: by the same operations as ours (0) or by
// vips_thumbnail (1), as the page makes them.
void BM_VipsFrame(benchmark::State& state) {
    const BenchFiles& f = Files();
    vips_concurrency_set(1);
    for (auto _ : state) {
        bench::VipsImages images;
        VipsImage** frame = images.Next();
        VipsImage** memory = images.Next();
        if (!VipsFrame(f.pictures[0], frame, images, state.range(0) != 0) ||
            (*memory = vips_image_copy_memory(*frame)) == nullptr) {
            state.SkipWithError(vips_error_buffer());
            vips_error_clear();
            break;
        }
    }
    vips_concurrency_set(0);
}

#endif

// What starting the three vips processes alone costs.
void BM_VipsStarts(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            if (!bench::RunQuietly({"vips", "--version"})) {
                state.SkipWithError("vips is not installed");
                return;
            }
}

// One picture read whole by the processor's picture reader.
void BM_Decode(benchmark::State& state) {
    const FSSpec file = SpecOf(Files().pictures[0]);
    for (auto _ : state) {
        GWorldPtr picture = processor::getGWorldFromFileSpec(file);
        if (picture == nullptr) {
            state.SkipWithError("the picture could not be read");
            break;
        }
        myDisposeGWorld(picture, false);
    }
}

BENCHMARK(BM_JobPage)
    ->Args({1, 1, 0})
    ->Args({4, 2, 0})
    ->Args({4, 2, 1})
    ->Args({4, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_StationTemplate)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, 3})
    ->Args({4, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
#if NELV_BENCH_VIPS
BENCHMARK(BM_VipsOneProcess)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_VipsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
#endif
BENCHMARK(BM_VipsPage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void Ratio(const std::map<std::string, double>& t, const char* what, const std::string& a, const std::string& b) {
    if (t.count(a) && t.count(b))
        std::printf("%-44s %s / %s = %.2f\n", what, a.c_str(), b.c_str(), t.at(a) / t.at(b));
}

} // namespace

int main(int argc, char** argv) {
    // The answers the processor's start-up gives the helpers.
    const ImageFileTestReaders readers;
#if NELV_BENCH_VIPS
    bench::StartVips(argv[0]);
#endif
    processor::InstallProcessorImagingHooks({[] {}, [] {}});
    MPJobs_Init();
    std::printf("worker pool: %d workers\n", MPJobs_WorkerCount());

    benchmark::Initialize(&argc, argv);
    // The pictures and the job are made before any figure is taken: made inside the first page's timing, they were
    // counted in the one-core figure whenever that first run alone took longer than its minimum time.
    Files();
    CompareWithFullDecodes();
    bench::ArgTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    Ratio(t,
          "page on one core, ours / vips in one process, the same operations (aim 0.85 or less):", "BM_JobPage/1/1/0",
          "BM_VipsOneProcess/1/0");
    Ratio(t, "page on one core, ours / vips in one process by vips_thumbnail:", "BM_JobPage/1/1/0",
          "BM_VipsOneProcess/1/1");
    Ratio(t, "page on one core, ours / three vips processes:", "BM_JobPage/1/1/0", "BM_VipsPage/1");
    Ratio(t, "page, one core / four workers (aim 2.5+):", "BM_JobPage/1/1/0", "BM_JobPage/4/2/1");
    Ratio(t, "the same with the resize in four jobs:", "BM_JobPage/1/1/0", "BM_JobPage/4/4/1");
    Ratio(t, "one core / four workers, nothing decoded ahead:", "BM_JobPage/1/1/0", "BM_JobPage/4/2/0");
    Ratio(t, "page on four workers, ours / vips in one process:", "BM_JobPage/4/2/1", "BM_VipsOneProcess/4/0");
    Ratio(t, "page on four workers, ours / three vips processes:", "BM_JobPage/4/2/1", "BM_VipsPage/4");
    Ratio(t, "station's trio, one picture a page, one core / four workers (aim 3.0+):", "BM_StationTemplate/1/1",
          "BM_StationTemplate/4/1");
    Ratio(t, "station's trio, three pictures a page, one core / four workers (aim 3.0+):", "BM_StationTemplate/1/3",
          "BM_StationTemplate/4/3");
    Ratio(t, "vips in one process, one core / four:", "BM_VipsOneProcess/1/0", "BM_VipsOneProcess/4/0");
    Ratio(t, "vips page, one core / four:", "BM_VipsPage/1", "BM_VipsPage/4");
    benchmark::Shutdown();
#if NELV_BENCH_VIPS
    vips_shutdown();
#endif
    std::error_code ignored;
    fs::remove_all(Files().root, ignored);
    return 0;
}
