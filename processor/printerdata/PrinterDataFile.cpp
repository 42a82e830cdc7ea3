// The hand-on of a finished page to the print center: the header of the job, the page fitted and written, the file
// named when complete, and the print center started.
#include "processor/printerdata/PrinterDataFile.h"

#include "foundation/MPJobs.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PixelBuffers.h"
#include "foundation/TimeStrings.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/AppleDouble.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/processes/Processes.h"
#include "processor/imaging/ColorPlanes.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

namespace processor {

namespace fs = std::filesystem;

namespace {

constexpr OSType kFileType = FOUR_CHAR_CODE("RAW ");
constexpr OSType kFileCreator = FOUR_CHAR_CODE("8BIM");
constexpr int kMaxNameNumber = 9999; // four digits
constexpr std::size_t kCanvasPartOfName = 15;
constexpr std::size_t kShortenedName = 25;
constexpr int kJPEGQuality = 100;
constexpr double kJPEGResolution = 72.0;
constexpr OSErr kOutOfMemoryResult = -1;
// The raw data is converted in bands on the pool: a few per worker, so that one slow worker does not hold the rest,
// and none so thin that its start costs more than its rows.
constexpr int kBandsPerWorker = 2;
constexpr int kMinimumBandRows = 64;

// Zero-terminated in its 128-byte field, cut to 127 bytes.
template <std::size_t N> void CopyName(char (&field)[N], const std::string& name) {
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

std::string Numbered(const std::string& base, int n) {
    char number[8];
    std::snprintf(number, sizeof number, "_%04d", n);
    return base + number;
}

std::optional<fs::path> FolderOf(const FSSpec& folder) {
    return files::FolderPath(folder.vRefNum, folder.parID);
}

OSErr SpecIn(const FSSpec& folder, const std::string& name, FSSpec* spec) {
    Str255 pascal;
    pascal[0] = UInt8(std::min<std::size_t>(name.size(), 255));
    std::memcpy(pascal + 1, name.data(), pascal[0]);
    return FSMakeFSSpec(folder.vRefNum, folder.parID, pascal, spec);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The file and its Finder-information sidecar take `to`, only when nothing of that name is there: a second link
// is made (which fails on a taken name, where a rename would replace it), then the first is dropped. A file system
// without links is given a rename after the check.
bool TakeNameWhenFree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) {
        if (ec == std::errc::file_exists || Exists(to))
            return false;
        fs::rename(from, to, ec);
        if (ec)
            return false;
    } else {
        fs::remove(from, ec);
    }
    const fs::path sidecar = files::SidecarPath(from);
    if (Exists(sidecar))
        fs::rename(sidecar, files::SidecarPath(to), ec);
    return true;
}

// The open data fork of the file being written; closed at the end of the scope unless closed before.
class OpenFork {
public:
    explicit OpenFork(SInt16 refNum) : fRefNum(refNum) {}
    ~OpenFork() { Close(); }
    OpenFork(const OpenFork&) = delete;
    OpenFork& operator=(const OpenFork&) = delete;

    OSErr Write(const void* bytes, std::size_t count) {
        long n = long(count);
        const OSErr err = FSWrite(fRefNum, &n, bytes);
        return err != noErr ? err : (std::size_t(n) == count ? OSErr(noErr) : OSErr(ioErr));
    }
    SInt16 RefNum() const { return fRefNum; }
    OSErr Close() {
        if (fRefNum == 0)
            return noErr;
        const OSErr err = FSClose(fRefNum);
        fRefNum = 0;
        return err;
    }

private:
    SInt16 fRefNum;
};

// The three planes of a planar type in their order; false for a type that is not raw.
bool PlanesOf(UInt32 dataType, SInt16 (&planes)[3]) {
    planes[0] = planes[1] = planes[2] = 0;
    switch (dataType) {
    case kDataTypeRGBInterleaved:
        return true;
    case kDataTypeRGBPlanes:
        planes[0] = kPlaneRed, planes[1] = kPlaneGreen, planes[2] = kPlaneBlue;
        return true;
    case kDataTypeCMYPlanes:
        planes[0] = kPlaneCyan, planes[1] = kPlaneMagenta, planes[2] = kPlaneYellow;
        return true;
    case kDataTypeYMCPlanes:
        planes[0] = kPlaneYellow, planes[1] = kPlaneMagenta, planes[2] = kPlaneCyan;
        return true;
    case kDataTypeBGRPlanes:
        planes[0] = kPlaneBlue, planes[1] = kPlaneGreen, planes[2] = kPlaneRed;
        return true;
    default:
        return false;
    }
}

// The rows of one band of the page, as an offscreen of its own over the page's pixels.
struct PageBand {
    int firstRow = 0;
    GWorldPtr rows = nullptr;
};

// The page cut into bands of rows for the pool, each a world over the locked page's own pixels (made here, on the
// calling thread, as every world is); one band, the page itself, without a pool.
std::vector<PageBand> BandsOf(GWorldPtr page, const theGworldInfoStruct& info) {
    const int workers = gThreaded ? MPJobs_WorkerCount() : 0;
    const int count = std::clamp(workers * kBandsPerWorker, 1, std::max(1, info.height / kMinimumBandRows));
    std::vector<PageBand> bands;
    if (count == 1) {
        bands.push_back(PageBand{0, page});
        return bands;
    }
    for (int band = 0; band < count; ++band) {
        const int first = info.height * band / count, end = info.height * (band + 1) / count;
        const Rect bounds{0, 0, SInt16(end - first), SInt16(info.width)};
        PageBand b{first, nullptr};
        if (NewGWorldFromPtr(&b.rows, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                             reinterpret_cast<Ptr>(GWorldInfoRow(info, first)), info.rowBytes) != noErr) {
            for (PageBand& made : bands)
                DisposeGWorld(made.rows);
            bands.assign(1, PageBand{0, page});
            return bands;
        }
        bands.push_back(b);
    }
    return bands;
}

// One piece of the raw image data: the rows of one band, of the interleaved data or of one plane (`plane` 0 to
// 2), into their place in `out` (three bytes a pixel). `pixels` is the page's width times its height.
struct PagePiece {
    const PageBand* band = nullptr;
    int plane = 0;
    std::size_t offset = 0; // into the image data
    std::size_t size = 0;
};

// The pieces in the order of the data: for the interleaved type each band; for a planar one each band of the
// first plane, then of the second and the third.
std::vector<PagePiece> PiecesOf(UInt32 dataType, const std::vector<PageBand>& bands, std::size_t width,
                                std::size_t pixels) {
    std::vector<PagePiece> pieces;
    const int planes = dataType == kDataTypeRGBInterleaved ? 1 : 3;
    const std::size_t perPixel = planes == 1 ? 3 : 1;
    for (int p = 0; p < planes; ++p) {
        for (const PageBand& band : bands) {
            const std::size_t rows = std::size_t(myGetPortRect(band.rows).bottom - myGetPortRect(band.rows).top);
            const std::size_t first = std::size_t(band.firstRow) * width;
            pieces.push_back(
                PagePiece{&band, p, perPixel * (pixels * std::size_t(p) + first), perPixel * rows * width});
        }
    }
    return pieces;
}

bool ConvertPiece(UInt32 dataType, const SInt16 (&planes)[3], const PagePiece& piece, UInt8* out) {
    if (dataType == kDataTypeRGBInterleaved)
        return convertGWorldToDKC(piece.band->rows, out + piece.offset, piece.size);
    char* at = reinterpret_cast<char*>(out + piece.offset);
    return getOneChannelFromGWorldToOneHandleNew(planes[piece.plane], piece.band->rows, &at, 0);
}

using PieceWriter = std::function<OSErr(const UInt8* bytes, std::size_t offset, std::size_t size)>;

// The pieces of one page converted by jobs of the pool, each marked under the lock when made.
struct PieceRun {
    UInt32 dataType = 0;
    const SInt16* planes = nullptr;
    const std::vector<PagePiece>* pieces = nullptr;
    UInt8* out = nullptr;
    std::mutex lock;
    std::condition_variable marked;
    std::vector<char> made; // 1 made, 2 failed
};

void ConvertPieceJob(void* parameter, void* index) {
    auto* run = static_cast<PieceRun*>(parameter);
    const std::size_t i = std::size_t(reinterpret_cast<std::uintptr_t>(index));
    const SInt16 planes[3] = {run->planes[0], run->planes[1], run->planes[2]};
    const bool done = ConvertPiece(run->dataType, planes, (*run->pieces)[i], run->out);
    const std::lock_guard<std::mutex> held(run->lock);
    run->made[i] = done ? 1 : 2;
    run->marked.notify_all();
}

// The pieces as jobs, each handed to `written` in the data's order as soon as it and the ones before it are made,
// while the later ones are still converted. Every job has marked its piece before this returns (they use `run`).
OSErr ConvertAndHandOn(PieceRun& run, const PieceWriter& written) {
    const std::size_t count = run.pieces->size();
    run.made.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        if (MPJobs_Submit(ConvertPieceJob, &run, reinterpret_cast<void*>(std::uintptr_t(i))) != noErr)
            ConvertPieceJob(&run, reinterpret_cast<void*>(std::uintptr_t(i))); // a piece the queue refused
    OSErr result = noErr;
    bool failed = false;
    for (std::size_t i = 0; i < count; ++i) {
        char state = 0;
        {
            std::unique_lock<std::mutex> held(run.lock);
            run.marked.wait(held, [&] { return run.made[i] != 0; });
            state = run.made[i];
        }
        failed = failed || state != 1;
        if (!failed && result == noErr) {
            const PagePiece& piece = (*run.pieces)[i];
            result = written(run.out + piece.offset, piece.offset, piece.size);
        }
    }
    return failed ? OSErr(paramErr) : result;
}

// The image data of a raw type into `out` (three bytes a pixel), the bands of rows converted on the pool when there
// is one: each piece writes only its own rows of the interleaved data or of a plane, so the bytes are those of one
// pass over the page. With `written`, each piece is handed to it in the data's order once made (on the pool, while
// the later pieces are still converted); the first piece it refuses ends the handing on with its result.
OSErr ConvertPage(UInt32 dataType, GWorldPtr page, UInt8* out, const PieceWriter& written = {}) {
    SInt16 planes[3];
    if (!PlanesOf(dataType, planes)) {
        DisplayNormalMessage("Please specify a dataType!");
        return paramErr;
    }
    const LockedGWorldInfo locked(page);
    if (!locked.ok)
        return paramErr;
    const std::size_t width = std::size_t(locked.info.width);
    const std::vector<PageBand> bands = BandsOf(page, locked.info);
    const std::vector<PagePiece> pieces = PiecesOf(dataType, bands, width, width * std::size_t(locked.info.height));
    OSErr result = noErr;
    if (written && bands.size() > 1) {
        PieceRun run;
        run.dataType = dataType;
        run.planes = planes;
        run.pieces = &pieces;
        run.out = out;
        result = ConvertAndHandOn(run, written);
    } else {
        std::atomic<bool> failed{false};
        const auto convert = [&](int index) {
            if (!ConvertPiece(dataType, planes, pieces[size_t(index)], out))
                failed = true;
        };
        // One band is the page itself, without a pool: its planes one after the other here.
        if (bands.size() > 1) {
            MPJobs_RunBands(int(pieces.size()), convert);
        } else {
            for (std::size_t i = 0; i < pieces.size(); ++i)
                convert(int(i));
        }
        result = failed ? OSErr(paramErr) : OSErr(noErr);
        for (std::size_t i = 0; i < pieces.size() && written && result == noErr; ++i)
            result = written(out + pieces[i].offset, pieces[i].offset, pieces[i].size);
    }
    for (const PageBand& band : bands)
        if (band.rows != page)
            DisposeGWorld(band.rows);
    return result;
}

// The raw image data is made into a buffer that is not cleared first: every byte of it is written by the
// conversion, and clearing 20 MB would only add to the page's time on the job thread. Each piece is written as soon
// as it and those before it are made, and its writing to the disk is started at once (a hint only: the flush of
// the volume after the file is closed still waits for every byte), so that the
// writes and most of the disk's work run beside the conversion instead of after it.
OSErr WriteImageData(OpenFork& fork, UInt32 dataType, GWorldPtr page, const std::vector<UInt8>& jpeg) {
    if (dataType == kDataTypeJPEG)
        return fork.Write(jpeg.data(), jpeg.size());
    const Rect bounds = myGetPortRect(page);
    const std::size_t size = std::size_t(bounds.right - bounds.left) * std::size_t(bounds.bottom - bounds.top) * 3;
    std::unique_ptr<UInt8[]> data(new (std::nothrow) UInt8[size]);
    if (data == nullptr) {
        DisplayNormalMessage("Out of Memory!");
        return kOutOfMemoryResult;
    }
    const OSErr made = ConvertPage(dataType, page, data.get(), [&](const UInt8* bytes, std::size_t at, std::size_t n) {
        const OSErr err = fork.Write(bytes, n);
        if (err == noErr)
            StartWritingForkRange(fork.RefNum(), SInt64(kPrinterDataImageOffset + at), SInt64(n));
        return err;
    });
    return made;
}

} // namespace

SInt16 PrintCountKindFor(SInt16 printerKind) {
    switch (PrinterKindOutput(printerKind)) {
    case tKindOutput::printToFile:
        return kCountPrintToFile;
    case tKindOutput::systemPrinter:
        return kCountSystemPrinter;
    default:
        return kCountPrinter;
    }
}

UInt32 DataTypeForPrinterKind(SInt16 printerKind) {
    switch (PrinterKindInfo(printerKind).dataLayout) {
    case tKindDataLayout::bgrPlanes:
        return kDataTypeBGRPlanes;
    case tKindDataLayout::rgbPlanes:
        return kDataTypeRGBPlanes;
    case tKindDataLayout::jpeg:
        return kDataTypeJPEG;
    case tKindDataLayout::rgbInterleaved:
        break;
    }
    return kDataTypeRGBInterleaved;
}

tPrintInfoStruct FillPrinterDataHeader(const tPrinterDataRequest& request) {
    tPrintInfoStruct header{};
    const SInt16 kind = request.printerKind;
    header.version = kPrintInfoVersion;
    header.printerIndex = kind;
    header.resolution = request.resolution;
    header.mirrorFlag = request.mirror;
    header.colorFlag = request.color;
    header.printingOption = request.printingOption;
    header.useColorSettings = request.printOptionByte;
    header.printQuantity = request.quantity;
    header.useDualBuffers = request.dualMode;
    header.colorAdjustInfo = request.sonyColor;
    const tPrinterKindInfo& row = PrinterKindInfo(kind);
    if (row.pageColor == tKindPageColor::kodak)
        header.colorAdjustInfo2 = request.kodakColor;
    header.kodakSettings = request.kodakSettings;
    if (row.settings == tKindSettingsRecord::kodak86xx) // the Kodak record's value at its byte 88 (value record 7)
        header.kodakSettings.laminate = SInt16(request.kodakColor.slots[7].value & 0xFFFF);
    header.fujiColorAdjustInfo = request.fujiColor;
    header.media = request.media;
    if (row.media == tKindMediaRecord::mitsubishiMedia) {
        header.media = tMediaTypePref{};
        header.media.cutMode = request.mitsubishiMedia.cut; // offset 702: the record's word at its byte 4
    } else if (row.family == tPrinterFamily::kodak && row.media == tKindMediaRecord::mediaTable) {
        header.media.mediaType = request.kodakMedia.mediaType; // 700
        if (kind == kKodak9810Kind) {
            header.media.ribbonType = request.kodakMedia.ribbonType; // 708: the record's word at its byte 10
            header.media.cutMode = request.kodakMedia.cutMode;       // 702: its word at byte 4
        }
    }
    header.mitsubishiPrinterPrefs = request.mitsubishiSettings;
    if (row.settings == tKindSettingsRecord::dnp) {
        header.mitsubishiPrinterPrefs.sharpness = request.dnpSettings.sharpnessMode;  // 836
        header.mitsubishiPrinterPrefs.printMode = request.dnpSettings.resolutionMode; // 842
        static_assert(sizeof(myCocoaImageColorAdjustInfo) ==
                      offsetof(tDNPPrinterSettings, reserved) - offsetof(tDNPPrinterSettings, saturation));
        std::memcpy(&header.cocoaColorAdjustInfo, &request.dnpSettings.saturation, sizeof header.cocoaColorAdjustInfo);
    }
    header.shinkoPrinterSettings = request.shinkoSettings;
    CopyName(header.canvasName, request.canvasName);
    CopyName(header.jobName, request.imageName);
    CopyName(header.packageName, request.packageName);
    return header;
}

OSErr MakePrinterDataImage(UInt32 dataType, GWorldPtr page, std::vector<UInt8>& data) {
    data.clear();
    SInt16 planes[3];
    if (!PlanesOf(dataType, planes)) {
        DisplayNormalMessage("Please specify a dataType!");
        return paramErr;
    }
    if (page == nullptr)
        return ConvertPage(dataType, page, nullptr); // shows why the page cannot be read
    const Rect bounds = myGetPortRect(page);
    try {
        data.resize(std::size_t(bounds.right - bounds.left) * std::size_t(bounds.bottom - bounds.top) * 3);
    } catch (const std::bad_alloc&) {
        data = {};
        DisplayNormalMessage("Out of Memory!");
        return kOutOfMemoryResult;
    }
    const OSErr made = ConvertPage(dataType, page, data.data());
    if (made != noErr)
        data.clear();
    return made;
}

OSErr WriteDataToFile(tPrintInfoStruct& header, GWorldPtr page, const FSSpec& folder, std::string* finalName,
                      const std::function<bool(const fs::path&)>& beforeNaming) {
    if (page == nullptr)
        return paramErr;
    const std::optional<fs::path> folderPath = FolderOf(folder);
    if (!folderPath)
        return dirNFErr;
    const Rect bounds = myGetPortRect(page);
    header.version = kPrintInfoVersion;
    header.width = SInt16(bounds.right - bounds.left);
    header.height = SInt16(bounds.bottom - bounds.top);

    std::vector<UInt8> jpeg;
    if (header.dataType == kDataTypeJPEG) {
        imaging::ImageWriteOptions options;
        options.dpi = kJPEGResolution;
        options.jpegQuality = kJPEGQuality;
        jpeg = imaging::EncodeImage(page, imaging::ImageFileFormat::jpeg, options);
        if (jpeg.empty()) {
            DisplayNormalMessage("An error occured while saving JPEG data!");
            return codecErr;
        }
        header.dataSize = UInt32(jpeg.size());
    } else {
        header.dataSize = UInt32(header.width) * UInt32(header.height) * 3;
    }

    // The file is made under the first free temporary name, which the print center never takes.
    std::string temporary;
    for (int n = 1; n <= kMaxNameNumber && temporary.empty(); ++n)
        if (!Exists(*folderPath / Numbered(kPrinterDataTemporaryBase, n)))
            temporary = Numbered(kPrinterDataTemporaryBase, n);
    if (temporary.empty())
        return dupFNErr;
    FSSpec file{};
    OSErr err = SpecIn(folder, temporary, &file);
    if (err != noErr && err != fnfErr)
        return err;
    if ((err = FSpCreate(&file, kFileCreator, kFileType, 0)) != noErr)
        return err;
    SInt16 refNum = 0;
    if ((err = FSpOpenDF(&file, fsRdWrPerm, &refNum)) != noErr) {
        FSpDelete(&file);
        return err;
    }
    {
        OpenFork fork(refNum);
        std::vector<UInt8> start(kPrinterDataImageOffset);
        WritePrinterDataFileStart(header, start.data());
        err = fork.Write(start.data(), start.size());
        if (err == noErr)
            err = WriteImageData(fork, header.dataType, page, jpeg);
        const OSErr closed = fork.Close();
        if (err == noErr)
            err = closed;
    }
    // A file the disk may not hold yet is not handed over: the job fails and can be printed again, rather than the
    // print center taking a page that a power cut would lose after the job was counted as done.
    if (err == noErr)
        err = FlushVol(nullptr, file.vRefNum);
    if (err != noErr) {
        // Nothing of a failed write stays behind: the print center would skip its temporary name for ever.
        FSpDelete(&file);
        return err;
    }
    // A file that cannot be opened again is not one the print center could read: the job fails and is not counted.
    if (const OSErr reopened = FSpOpenDF(&file, fsRdPerm, &refNum); reopened == noErr) {
        FSClose(refNum);
    } else {
        DisplayNormalMessage("Something's wrong");
        FSpDelete(&file);
        return reopened;
    }
    const fs::path temporaryPath = *folderPath / temporary;
    if (beforeNaming && !beforeNaming(temporaryPath)) {
        FSpDelete(&file);
        return ioErr;
    }

    // The final name: the date, the time and the canvas, or that cut to 25 with the first free number.
    const std::string canvas(header.canvasName, strnlen(header.canvasName, sizeof header.canvasName));
    std::string name = getCurrentDateString(kDateStyleCompact).ToString() + "_" + getCurrentTimeString().ToString() +
                       "_" + canvas.substr(0, kCanvasPartOfName);
    const auto onDisk = [&](const std::string& macName) { return *folderPath / files::MacNameToDiskName(macName); };
    bool named = files::IsValidComponentName(name) && TakeNameWhenFree(temporaryPath, onDisk(name));
    if (!named) {
        std::string base = name.substr(0, kShortenedName);
        if (!base.empty() && base.back() == '_')
            base.pop_back();
        for (int n = 1; n <= kMaxNameNumber && !named; ++n) {
            const std::string candidate = Numbered(base, n);
            if (!Exists(onDisk(candidate)) && TakeNameWhenFree(temporaryPath, onDisk(candidate))) {
                name = candidate;
                named = true;
            }
        }
    }
    if (!named) {
        FSpDelete(&file);
        return dupFNErr;
    }
    if (finalName != nullptr)
        *finalName = name;
    return noErr;
}

SInt16 WritePrinterDataFileForJob(tPrinterDataRequest& request) {
    const SInt16 kind = request.printerKind;
    tPrintInfoStruct header = FillPrinterDataHeader(request);
    header.dataType = DataTypeForPrinterKind(kind);
    GWorldPtr page = FitPageToPrinter(request, header);
    const OSErr written = page != nullptr ? WriteDataToFile(header, page, request.folder, nullptr, request.beforeNaming)
                                          : OSErr(memFullErr);
    request.page = myDisposeGWorld(request.page, false);
    if (written != noErr)
        return kCouldNotWritePrinterFile;
    const fs::path applications =
        request.applicationFolder.empty() ? cocoa::ApplicationFolder() : request.applicationFolder;
    processes::LaunchBundle(applications / kPrintCenterBundleName, false); // whatever it does, the job succeeded
    // Counted once the page is with the print center (a page that was never written is no print), as the last
    // thing before the job is marked done: a run that ends in between counts the page at its next start.
    if (request.addToPrintCount)
        request.addToPrintCount(request.quantity, PrintCountKindFor(kind), kind, request.canvasNumber);
    return 0;
}

} // namespace processor
