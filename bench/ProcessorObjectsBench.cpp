// The renderer's page of every object kind (6 × 4 inches at 300 dpi, 1800 × 1200): a background colour, a keyed
// frame of 1200 × 900, a node of 8 pictures in two columns and a file overlay over the whole page, read from the job
// the station writes and drawn object by object on one core, then written raw; against a vips pipeline of the same
// work (the frame keyed by its green's lead over red, the 8 pictures thumbnailed and joined, inserted and the overlay
// composited, a raw file), in this process through libvips's C API on one thread (where libvips-dev is installed)
// and as 14 vips processes writing intermediate .v files. The ratios are printed at the end.
//
// Run it on one core: taskset -c 2 build/bench/nelv_processor_objects_bench
#include "bench/BenchSupport.h"
#include "bench/VipsSupport.h"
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
#include "records/ChromaKeySettingsRecord.h"
#include "records/JobFileFormat.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"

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

// Draws one page from a station job with the processor's own renderer and builds a like page with
// libvips, then prints the ratios of the times. RenderedFiles makes the pictures, the graphics and
// the job once, in the temporary folder that Files creates, and the pipelines take their input
// from there. OursRenderedPage reads the job from memory, draws it and writes raw data; the vips
// variants repeat its geometry and colours as constants, so a change to the layout has to be made
// on both sides. main installs the image hooks before the benchmarks and removes the folder after
// them.
constexpr SInt16 kFilter = 2; // resize method 2: linear, box average when reducing

// root holds everything the benchmark writes. out names the folder root/out by volume and
// directory number, with an empty file name, as WriteDataToFile is given it.
struct BenchFiles {
    fs::path root;
    FSSpec out{};
};

// Built on the first call and kept for the process. The process id in the folder's name keeps two
// runs at the same time apart.
const BenchFiles& Files() {
    static const BenchFiles files = [] {
        BenchFiles f;
        f.root = fs::temp_directory_path() / ("nelv-bench-page-" + std::to_string(::getpid()));
        fs::create_directories(f.root / "out");
        SInt16 v = 0;
        SInt32 id = 0;
        // The folder was created just above, so it exists when its volume and directory numbers
        // are asked for.
        files::FolderID(f.root / "out", &v, &id);
        f.out.vRefNum = v;
        f.out.parID = id;
        return f;
    }();
    return files;
}

// Turns a path into a file spec through its parent folder's numbers. The file itself may still be
// missing, as WritePicture asks for the spec before it writes.
FSSpec SpecOf(const fs::path& file) {
    SInt16 v = 0;
    SInt32 id = 0;
    files::FolderID(file.parent_path(), &v, &id);
    FSSpec spec{};
    Str255 name;
    const std::string text = file.filename().string();
    // A Pascal string: the length byte comes first and there is no closing zero, so KEY.jpg
    // becomes 7 and seven characters. A name may have at most 255 bytes.
    name[0] = UInt8(text.size());
    std::memcpy(name + 1, text.data(), text.size());
    FSMakeFSSpec(v, id, name, &spec);
    return spec;
}

// The renderer's page: a keyed frame, a node of 8 pictures and an overlay.

constexpr int kRenderedWidth = 1800, kRenderedHeight = 1200;
// 0.875 × 300 is 262.5, cut to whole pixels. The vips pipelines use it for their thumbnails; the
// job gives the same cell as 63 points.
constexpr int kNodeCell = 262; // 0.875 inch at 300 dpi

// The view reports its progress to a host; this one drops the reports, so nothing but the page's
// own work is timed.
class NullHost : public TJobPageHost {
public:
    void AddFilesToDelete(const FSSpec&) override {}
    void SetStatus(const std::string&) override {}
    void SetJobFileName(const std::string&) override {}
    void SetPrinterAndTemplate(SInt16, const std::string&, const std::string&) override {}
    void SetImage(GWorldPtr, const std::string&) override {}
    void PollEvent() override {}
    void PollEventOnTicks() override {}
    // Tells the view that processing is still on, so that it has no reason from here to stop
    // before the page is complete.
    bool IsProcessingActive() const override { return true; }
};

// The job is kept as bytes in memory, so a page reads its pictures and graphics from disk but not
// the job itself.
struct RenderedPageFiles {
    fs::path images, graphics;
    std::vector<UInt8> job;
};

// Takes over the object and deletes it on return, so the caller must set its fields before the
// call and not touch it afterwards. The bytes come back as a copy, since the stream ends here too.
std::vector<UInt8> EntryOf(::TLayoutObject* object) {
    std::unique_ptr<::TLayoutObject> owned(object);
    owned->SetConstants();
    CBufferStream_AC stream;
    owned->WriteToNew(&stream);
    return stream.GetBuffer();
}

// Measures are in points, 72 to the inch, and the last two arguments become the right and bottom
// edges. At 300 dpi 36 points are 150 pixels.
CLongRect_AC PointsRect(long left, long top, long width, long height) {
    return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
}

::TImageObject* FrameNamed(const std::string& name, long left, long top, long width, long height) {
    ::TImageObject* frame = ::TImageObject::New(PointsRect(left, top, width, height));
    // Stores the bare file name as a Pascal string; the folder is set in the print server's
    // preferences at the end of RenderedFiles.
    frame->fImageFile.name[0] = UInt8(name.size());
    std::memcpy(frame->fImageFile.name + 1, name.data(), name.size());
    return frame;
}

// The format number must go with the file's extension: the callers here pass 3 for .jpg and 9 for
// .png.
void WritePicture(GWorldPtr picture, const fs::path& file, SInt16 format) {
    const FSSpec out = SpecOf(file);
    processor::writeGWorldToImageFile(picture, &out, format, 72, 90);
}

// The first call makes all the input and also points the process-wide preferences at its folders;
// later calls return the same object. A page must therefore not be read before this has run.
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
        // Top, left, bottom, right: 900 rows of 1200 pixels, the size of the synthetic picture
        // whose foreground is copied in.
        const Rect keyBounds{0, 0, 900, 1200};
        GWorldPtr key = myNewGWorld(&keyBounds);
        {
            // The inner block ends the lock before the picture is written to a file and disposed
            // of.
            LockedGWorldInfo locked(key);
            for (int y = 0; y < 900; ++y)
                for (int x = 0; x < 1200; ++x) {
                    // The components have 16 bits and the high byte is kept, so 0xABCD becomes
                    // 0xAB.
                    const pixeli& p = made.foreground[size_t(y) * 1200 + size_t(x)];
                    // Written byte by byte as alpha, red, green, blue, so the order in memory does
                    // not depend on the machine's byte order.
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
                    // The border is 40 pixels wide: columns 0 to 39 and 1760 to 1799, rows 0 to 39
                    // and 1160 to 1199.
                    const bool edge = y < 40 || y >= kRenderedHeight - 40 || x < 40 || x >= kRenderedWidth - 40;
                    auto* p = reinterpret_cast<UInt8*>(GWorldInfoRow(a.info, y) + x);
                    auto* q = reinterpret_cast<UInt8*>(GWorldInfoRow(b.info, y) + x);
                    // The two alphas are exact opposites, while the colours are the same: 20 in
                    // the border and white inside.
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
        // The lengths of these blocks depend on the printer kind, so they are asked for the same
        // kind 1 as the header carries. The blocks themselves are all zero.
        const tKindRecordSizes sizes = JobRecordSizesForKind(1);
        h.colorCorrection.assign(size_t(sizes.colorCorrection), 0);
        h.media.assign(size_t(sizes.media), 0);
        h.quantity = 1;
        // 6 × 4 inches at 300 dpi give 1800 × 1200 pixels. This must agree with kRenderedWidth and
        // kRenderedHeight, from which the border and the vips page are made.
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
        // Multiplying by 257 spreads 8 bits over 16: 32 becomes 8224, or 0x2020. The vips
        // pipelines use the same 32, 96, 192.
        back->fColor = RGBColor{32 * 257, 96 * 257, 192 * 257};
        entries.push_back(EntryOf(back));
        ::TImageObject* keyed = FrameNamed("KEY.jpg", 36, 36, 288, 216);
        // Marks the frame as keyed, which is why key settings follow its entry. At 300 dpi the
        // frame lies at (150, 150) and measures 1200 × 900 pixels, as in the vips embed step.
        keyed->fComposite = true;
        entries.push_back(EntryOf(keyed));
        tChromaKeySettings settings{};
        // Coefficients computed for this very picture, then copied bytewise into the settings
        // record.
        const fixcoef block = makeSyntheticKey(made, 0);
        std::memcpy(settings.coefficients, &block, sizeof block);
        CBufferStream_AC keyStream;
        WriteChromaKeySettingsStream(&keyStream, settings);
        // The settings go straight behind the keyed frame, in the same entry. As an entry of their
        // own they would raise the object count written below.
        entries.back().insert(entries.back().end(), keyStream.GetBuffer().begin(), keyStream.GetBuffer().end());
        // The node: 1.75 × 3.5 inches at (4, 0.25), as laid out, its 8 frames in two columns.
        std::vector<UInt8> node(496, 0);
        // At 300 dpi the corner is at (1200, 75), where the vips pipelines insert their node, and
        // the size is 525 × 1050 pixels, room for two columns and four rows of cells.
        const Float32 place[4] = {4.0f, 0.25f, 1.75f, 3.5f};
        for (int i = 0; i < 4; ++i) {
            UInt32 bits;
            // The float's bits are copied unchanged and then stored high byte first: 4.0 is
            // 0x40800000 and goes to offset 16 as 40 80 00 00, and 0.25 follows at offset 20.
            std::memcpy(&bits, &place[i], 4);
            StoreUInt32BE(node.data() + 16 + 4 * i, bits);
        }
        StoreUInt16BE(node.data() + 230, 3);
        StoreUInt16BE(node.data() + 236, 1);
        CBufferStream_AC nodeStream;
        WriteFramedRecord(&nodeStream, kNodeObjectType, 1101, node.data(), SInt32(node.size()));
        // The node carries its own count, and its eight frames follow inside its entry, so the
        // page counts the whole node as one object.
        WriteJobObjectCount(&nodeStream, 8);
        for (int i = 0; i < 8; ++i) {
            // Positions start from zero at the node's corner and fill row by row: frame 5 lies at
            // 63 points across and 126 down.
            const std::vector<UInt8> frame =
                EntryOf(FrameNamed("IMG_10" + std::to_string(i) + ".jpg", (i % 2) * 63, (i / 2) * 63, 63, 63));
            nodeStream.WriteBytes(frame.data(), long(frame.size()));
        }
        entries.push_back(nodeStream.GetBuffer());
        ::TFileOverlayObject* overlay = ::TFileOverlayObject::New(PointsRect(0, 0, 432, 288));
        // The length bytes 10 and 6 must match the texts copied after them. The category is the
        // subfolder of the graphics folder into which Border.png was written above.
        overlay->fOverlayFile.name[0] = 10;
        std::memcpy(overlay->fOverlayFile.name + 1, "Border.png", 10);
        overlay->fCategory[0] = 6;
        std::memcpy(overlay->fCategory + 1, "Frames", 6);
        entries.push_back(EntryOf(overlay));

        CBufferStream_AC job;
        WriteJobHeader(&job, h);
        WriteNoSubJob(&job);
        // Four entries: the background, the keyed frame with its settings, the node with its
        // frames, and the overlay. They are also in drawing order, with the overlay on top.
        WriteJobObjectCount(&job, UInt32(entries.size()));
        for (const auto& e : entries)
            job.WriteBytes(e.data(), long(e.size()));
        WriteJobTrailer(&job, "", h.specialPrintToFile, {});
        f.job = job.GetBuffer();

        // The job names its pictures and graphics without a path, so both folders are registered
        // here for the renderer to find them.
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

// One whole page from job bytes to raw file, with a fresh view each time. False means that
// reading, drawing or writing did not succeed.
bool OursRenderedPage() {
    const RenderedPageFiles& f = RenderedFiles();
    NullHost host;
    processor::TSpoolerPrintView view(&host);
    // Both calls return 0 on success, and the offscreens are made only once the objects have been
    // read.
    if (view.ReadObjectsFromBytes(f.job.data(), f.job.size()) != 0 || view.CreateOffscreens() != 0)
        return false;
    // DrawNextObject does one step per call. The loop goes on while the result is kObjectDrawn or
    // 0; any other value ends it, and only kPageComplete counts as a finished page.
    SInt16 step = processor::kObjectDrawn;
    while (step == processor::kObjectDrawn || step == 0)
        step = view.DrawNextObject();
    // Comes before the check of the result, so the current image is released after a failed page
    // as well.
    processor::DisposeCurrentImageGWorldPtr();
    if (step != processor::kPageComplete)
        return false;
    tPrintInfoStruct header{};
    header.printerIndex = 2;
    header.resolution = 300;
    header.dataType = kDataTypeRGBInterleaved;
    std::string name;
    const bool done = processor::WriteDataToFile(header, view.Page(), Files().out, &name) == noErr;
    // The output and its companion with the ._ prefix are removed, so repeated pages do not pile
    // up. The errors are ignored because the companion need not exist.
    std::error_code ignored;
    fs::remove(Files().root / "out" / name, ignored);
    fs::remove(Files().root / "out" / ("._" + name), ignored);
    return done;
}

void BM_OursRenderedPage(benchmark::State& state) {
    // One core: every resize made here.
    gThreaded = false;
    // Neither this nor gThreaded is set back, so both hold for the rest of the process.
    processor::SetResizeJobCount(1);
    for (auto _ : state)
        if (!OursRenderedPage()) {
            state.SkipWithError("a step of the page failed");
            break;
        }
}

// Returns the fourteen commands in the order they must run, since later steps read the .v files of
// earlier ones. Nothing is started here; the folder for the results is created.
std::vector<std::vector<std::string>> VipsRenderedPageSteps() {
    const RenderedPageFiles& f = RenderedFiles();
    const std::string d = (Files().root / "vips-rendered").string() + "/";
    fs::create_directories(d);
    const std::string blue = "32 96 192";
    std::vector<std::string> thumbs{"vipsthumbnail"};
    std::string cells;
    for (int i = 0; i < 8; ++i) {
        thumbs.push_back((f.images / ("IMG_10" + std::to_string(i) + ".jpg")).string());
        // The cells form one argument, their paths separated by spaces. The names must match what
        // the %s_n.v pattern below makes: IMG_100.jpg becomes IMG_100_n.v.
        cells += (i ? " " : "") + d + "IMG_10" + std::to_string(i) + "_n.v";
    }
    const std::string cell = std::to_string(kNodeCell);
    thumbs.insert(thumbs.end(), {"--size", cell + "x" + cell, "--smartcrop", "centre", "-o", d + "%s_n.v"});
    // The key is green less red: 200 − 60 = 140 is above 40 and turns blue, while 120 − 150 = −30
    // keeps the picture. Multiplying by zero and adding the blue makes a plain blue image of the
    // key's size, cast back to bytes because the sum is a float. The last step drops the alpha,
    // leaving three bytes a pixel.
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
    // Built before the timed loop, so preparing the commands does not count, and the input files
    // exist even when the other benchmarks are filtered out.
    const auto steps = VipsRenderedPageSteps();
    for (auto _ : state)
        for (const auto& step : steps)
            if (!bench::RunQuietly(step)) {
                // The second word of a command names the operation; for vipsthumbnail it is the
                // first picture's path.
                state.SkipWithError(("vips failed: " + step[1]).c_str());
                ::unsetenv("VIPS_CONCURRENCY");
                return;
            }
    ::unsetenv("VIPS_CONCURRENCY");
    // The pipeline made the whole page.
    std::error_code error;
    // A raw file has no header, so its size alone shows whether the page is whole: 1800 × 1200 × 3
    // = 6,480,000 bytes.
    const auto size = fs::file_size(Files().root / "vips-rendered" / "page.raw", error);
    if (error || size != std::uintmax_t(kRenderedWidth) * kRenderedHeight * 3)
        state.SkipWithError("vips made no page of the page's size");
}

#if NELV_BENCH_VIPS
// The same page in this process through libvips's C API, the same operations without the intermediate files.
bool VipsRenderedPageInProcess(const std::string& out) {
    // Returns false as soon as an operation fails; the error text then waits in libvips's own
    // buffer for the caller.
    const RenderedPageFiles& f = RenderedFiles();
    double blue[3] = {32, 96, 192};
    double none[3] = {0, 0, 0};
    // A counted reference owned by this function; it is released at the end whether or not the
    // page was made.
    VipsArrayDouble* background = vips_array_double_new(blue, 3);
    bench::VipsImages images;
    VipsImage** key = images.Next();
    VipsImage** g = images.Next();
    VipsImage** r = images.Next();
    VipsImage** lead = images.Next();
    VipsImage** mask = images.Next();
    VipsImage** blueFloat = images.Next();
    VipsImage** blueImage = images.Next();
    VipsImage** keyedFrame = images.Next();
    VipsImage** keyed = images.Next();
    // libvips returns 0 on success, and the && chain keeps a later operation from using an image
    // that was not made. Most of these calls only set up the work; the pixels are computed when
    // vips_rawsave asks for them, so the images must live until then.
    bool made = vips_thumbnail((f.images / "KEY.jpg").c_str(), key, 1200, "height", 900, "crop",
                               VIPS_INTERESTING_CENTRE, nullptr) == 0 &&
                vips_extract_band(*key, g, 1, nullptr) == 0 && vips_extract_band(*key, r, 0, nullptr) == 0 &&
                vips_subtract(*g, *r, lead, nullptr) == 0 && vips_more_const1(*lead, mask, 40, nullptr) == 0 &&
                vips_linear(*key, blueFloat, none, blue, 3, nullptr) == 0 &&
                vips_cast(*blueFloat, blueImage, VIPS_FORMAT_UCHAR, nullptr) == 0 &&
                vips_ifthenelse(*mask, *blueImage, *key, keyedFrame, nullptr) == 0 &&
                vips_embed(*keyedFrame, keyed, 150, 150, kRenderedWidth, kRenderedHeight, "extend",
                           VIPS_EXTEND_BACKGROUND, "background", background, nullptr) == 0;
    std::vector<VipsImage*> cells;
    // Stops at the first thumbnail that fails; the short list is then not joined, because made is
    // false.
    for (int i = 0; i < 8 && made; ++i) {
        VipsImage** cell = images.Next();
        made = vips_thumbnail((f.images / ("IMG_10" + std::to_string(i) + ".jpg")).c_str(), cell, kNodeCell, "height",
                              kNodeCell, "crop", VIPS_INTERESTING_CENTRE, nullptr) == 0;
        cells.push_back(*cell);
    }
    VipsImage** node = images.Next();
    VipsImage** withNode = images.Next();
    VipsImage** border = images.Next();
    VipsImage** composed = images.Next();
    VipsImage** page = images.Next();
    made = made && vips_arrayjoin(cells.data(), node, int(cells.size()), "across", 2, nullptr) == 0 &&
           vips_insert(*keyed, *node, withNode, 1200, 75, nullptr) == 0 &&
           (*border = vips_image_new_from_file((Files().root / "border-vips.png").c_str(), nullptr)) != nullptr &&
           vips_composite2(*withNode, *border, composed, VIPS_BLEND_MODE_OVER, nullptr) == 0 &&
           vips_extract_band(*composed, page, 0, "n", 3, nullptr) == 0 &&
           vips_rawsave(*page, out.c_str(), nullptr) == 0;
    vips_area_unref(VIPS_AREA(background));
    return made;
}

void BM_VipsRenderedPageInProcess(benchmark::State& state) {
    // One thread, to match the single core given to the renderer; the 0 after the loop brings back
    // the library's default.
    vips_concurrency_set(1);
    const std::string out = (Files().root / "vips-page.raw").string();
    for (auto _ : state)
        if (!VipsRenderedPageInProcess(out)) {
            // The message is handed over before the buffer is cleared, as clearing wipes the text
            // it points to.
            state.SkipWithError(vips_error_buffer());
            vips_error_clear();
            break;
        }
    vips_concurrency_set(0);
    std::error_code error;
    if (fs::file_size(out, error) != std::uintmax_t(kRenderedWidth) * kRenderedHeight * 3 || error)
        state.SkipWithError("vips made no page of the page's size");
}
#endif

// What starting the pipeline's processes alone costs.
void BM_VipsRenderedPageStarts(benchmark::State& state) {
    // Takes the number of steps from the pipeline itself, so the count of starts follows when a
    // step is added.
    const size_t count = VipsRenderedPageSteps().size();
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
            if (!bench::RunQuietly({"vips", "--version"})) {
                state.SkipWithError("vips is not installed");
                return;
            }
}

// At least three seconds of runs, by the wall clock, which also covers the time spent in the child
// processes of the vips pipeline.
BENCHMARK(BM_OursRenderedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
#if NELV_BENCH_VIPS
BENCHMARK(BM_VipsRenderedPageInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
#endif
BENCHMARK(BM_VipsRenderedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_VipsRenderedPageStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// Prints a / b, so a value below 1 means that a was faster: 60 ms against 120 ms gives 0.50. When
// a filter left either of them out, the line is skipped, as at() would throw.
void Ratio(const std::map<std::string, double>& t, const char* what, const std::string& a, const std::string& b) {
    if (t.count(a) && t.count(b))
        std::printf("%-44s %s / %s = %.2f\n", what, a.c_str(), b.c_str(), t.at(a) / t.at(b));
}

} // namespace

int main(int argc, char** argv) {
    // The answers the processor's start-up gives the helpers.
    ImageFileReaders readers;
    // Fixed answers instead of the user's settings, so the reading of images does not vary with a
    // machine's preferences.
    readers.jpegQuality = [] { return SInt16(75); };
    readers.applyEmbeddedProfile = [] { return SInt16(0); };
    readers.thumbnailSize = [] { return Point{0, 0}; };
    readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
    InstallImageFileReaders(readers);
    processor::InstallProcessorImagingHooks({[] {}, [] {}});
    // Must come before the worker count is printed and before a benchmark can use the pool.
    MPJobs_Init();
#if NELV_BENCH_VIPS
    bench::StartVips(argv[0]);
#endif
    std::printf("worker pool: %d workers\n", MPJobs_WorkerCount());

    benchmark::Initialize(&argc, argv);
    bench::ArgTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    // The keys must match the reporter's entries exactly, closing slash included; otherwise the
    // line is left out.
    Ratio(t, "keyed, node and overlay page, ours / vips in one process:", "BM_OursRenderedPage/",
          "BM_VipsRenderedPageInProcess/");
    Ratio(t, "the same, ours / 14 vips processes:", "BM_OursRenderedPage/", "BM_VipsRenderedPage/");
    Ratio(t, "the same, vips's process starts / vips:", "BM_VipsRenderedPageStarts/", "BM_VipsRenderedPage/");
    // Takes the bare process starts off the pipeline's time: with 100 ms for ours, 500 for vips
    // and 100 for the starts, the line shows 100 / 400 = 0.25.
    if (t.count("BM_OursRenderedPage/") && t.count("BM_VipsRenderedPage/") && t.count("BM_VipsRenderedPageStarts/"))
        std::printf("%-44s %.2f\n", "the same, vips's work less its starts:",
                    t.at("BM_OursRenderedPage/") / (t.at("BM_VipsRenderedPage/") - t.at("BM_VipsRenderedPageStarts/")));
    benchmark::Shutdown();
    std::error_code ignored;
    // The last step, since the benchmarks share this folder. An error is ignored, so a leftover
    // file does not change the exit code.
    fs::remove_all(Files().root, ignored);
    return 0;
}
