// The processor's readers lean on the station's importer; its writer differs from the station's in two points: the
// JPEG quality is the argument (the station takes its output settings'), and kind 7 is a PICT file.
#include "processor/imaging/ImageFileHelpers.h"

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace processor {

Boolean gApplyEmbedded = false;

namespace {

constexpr std::size_t kMaxGraphicNameLength = 31;
constexpr OSType kCreator = FOUR_CHAR_CODE("8BIM");
constexpr SInt16 kPICTByExporter = 7;
constexpr SInt16 kDefaultQuality = 75;

FSSpec gGraphicsFolder{};
std::atomic<bool> gSmallerJPEGDecodes{true};

std::string_view NameOf(const CStr255_AC& text) {
    return text.View();
}

// A JPEG's description is all in its markers before the first scan, so only the front of the file is read for it:
// the job thread describes each picture of a page before its decoding can start, and reading 10 MB for a few
// kilobytes of markers held that up. Any failure on the front (markers that run past it, a warning, another format)
// reads the whole file as before, so the answer is always the whole file's.
OSErr DescribePicture(const std::filesystem::path& path, imaging::ImageFileInfo* info) {
    constexpr std::size_t kFrontBytes = std::size_t(256) << 10;
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : std::uintmax_t(0);
    if (!error && size > kFrontBytes && size <= imaging::ImageLimits{}.maxFileBytes) {
        std::vector<UInt8> front(kFrontBytes);
        std::ifstream in(path, std::ios::binary);
        imaging::ImageFileInfo found;
        if (in.read(reinterpret_cast<char*>(front.data()), std::streamsize(front.size())) &&
            imaging::ReadImageDataInfo(front.data(), front.size(), &found, {}, path.filename()) == noErr &&
            found.format == imaging::ImageFileFormat::jpeg) {
            *info = std::move(found);
            return noErr;
        }
    }
    return imaging::ReadImageFileInfo(path, info);
}

} // namespace

GWorldPtr getFileOverlayGWorldFromFileSpec(const FSSpec& file) {
    SInt16 resolution = 72;
    return ::getGWorldFromFileSpec(file, &resolution);
}

std::optional<tOpaquePicture> FindOpaquePicture(const FSSpec& file) {
    if (gApplyEmbedded)
        return std::nullopt;
    const auto path = files::SpecPath(file);
    tOpaquePicture picture;
    if (!path || DescribePicture(*path, &picture.info) != noErr || picture.info.depth != 24)
        return std::nullopt;
    picture.path = *path;
    return picture;
}

bool DrawOpaquePicture(const tOpaquePicture& picture, GWorldPtr offscreen) {
    return imaging::DrawImageFile(picture.path, offscreen) == noErr;
}

SInt16 OpaquePictureEighths(const tOpaquePicture& picture, SInt16 eighths) {
    return gSmallerJPEGDecodes && picture.info.format == imaging::ImageFileFormat::jpeg && eighths >= 1 && eighths < 8
               ? eighths
               : 8;
}

void SetSmallerJPEGDecodes(bool on) {
    gSmallerJPEGDecodes = on;
}

bool DrawOpaquePicture(const tOpaquePicture& picture, GWorldPtr offscreen, SInt16 eighths) {
    if (OpaquePictureEighths(picture, eighths) == 8)
        return DrawOpaquePicture(picture, offscreen);
    return imaging::DrawImageFileAtScale(picture.path, eighths, offscreen) == noErr;
}

Rect DecodedBounds(const Rect& stored, SInt16 eighths) {
    return Rect{0, 0, SInt16(imaging::ScaledJPEGSide(stored.bottom - stored.top, eighths)),
                SInt16(imaging::ScaledJPEGSide(stored.right - stored.left, eighths))};
}

Rect DecodedPart(const Rect& part, const Rect& stored, const Rect& decoded) {
    const long long storedWidth = stored.right - stored.left, storedHeight = stored.bottom - stored.top;
    const long long decodedWidth = decoded.right - decoded.left, decodedHeight = decoded.bottom - decoded.top;
    if ((storedWidth == decodedWidth && storedHeight == decodedHeight) || storedWidth <= 0 || storedHeight <= 0)
        return part;
    // The nearest decoded edge, halves rounded up, negative offsets too (the floor of the halved division).
    const auto edge = [](long long offset, long long from, long long to) {
        const long long n = 2 * offset * to + from, d = 2 * from;
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    };
    return Rect{SInt16(decoded.top + edge(part.top - stored.top, storedHeight, decodedHeight)),
                SInt16(decoded.left + edge(part.left - stored.left, storedWidth, decodedWidth)),
                SInt16(decoded.top + edge(part.bottom - stored.top, storedHeight, decodedHeight)),
                SInt16(decoded.left + edge(part.right - stored.left, storedWidth, decodedWidth))};
}

SInt16 LeastDecodeEighths(const Rect& stored, const Rect& from, const Rect& to) {
    // Without a crop the picture is its own crop: the crop's sides cancel out of the comparison.
    return LeastDecodeEighths(stored, stored, stored, from, to);
}

GWorldPtr getGWorldFromFileSpec(const FSSpec& file) {
    if (gApplyEmbedded)
        return getFileOverlayGWorldFromFileSpec(file);
    // An opaque picture is drawn straight into its offscreen: the pixels of the station's picture route (which
    // records the picture and plays it back, every alpha 255) at a fifth of its time for a 24-megapixel JPEG. A
    // picture with alpha takes that route itself.
    if (const auto opaque = FindOpaquePicture(file)) {
        const Rect bounds{0, 0, SInt16(opaque->info.height), SInt16(opaque->info.width)};
        GWorldPtr picture = myNewGWorld(&bounds);
        if (picture != nullptr && !DrawOpaquePicture(*opaque, picture))
            picture = myDisposeGWorld(picture, false);
        return picture;
    }
    CPoint_AC size;
    return getGWorldFromFileSpecWithoutColorsyncProfile(file, 1, size);
}

SInt16 LeastDecodeEighths(const Rect& stored, const Rect& cropFrom, const Rect& cropTo, const Rect& from,
                          const Rect& to) {
    const auto width = [](const Rect& r) { return (long long)(r.right - r.left); };
    const auto height = [](const Rect& r) { return (long long)(r.bottom - r.top); };
    if (width(to) <= 0 || height(to) <= 0 || width(cropTo) <= 0 || height(cropTo) <= 0)
        return 8;
    for (SInt16 eighths = 1; eighths < 8; ++eighths) {
        const Rect decoded = DecodedBounds(stored, eighths);
        const Rect f = DecodedPart(from, stored, decoded), cf = DecodedPart(cropFrom, stored, decoded),
                   ct = DecodedPart(cropTo, stored, decoded);
        if (width(ct) <= 0 || height(ct) <= 0)
            continue;
        if (width(f) >= width(to) && height(f) >= height(to) && width(f) * width(cf) >= width(to) * width(ct) &&
            height(f) * height(cf) >= height(to) * height(ct))
            return eighths;
    }
    return 8;
}

GWorldPtr getGWorldFromFileSpecAtScale(const FSSpec& file, SInt16 eighths, SInt16* decoded) {
    *decoded = 8;
    const std::optional<tOpaquePicture> opaque = eighths < 8 ? FindOpaquePicture(file) : std::nullopt;
    if (!opaque || OpaquePictureEighths(*opaque, eighths) == 8)
        return processor::getGWorldFromFileSpec(file);
    const Rect bounds = DecodedBounds(Rect{0, 0, SInt16(opaque->info.height), SInt16(opaque->info.width)}, eighths);
    GWorldPtr picture = myNewGWorld(&bounds);
    if (picture != nullptr && !DrawOpaquePicture(*opaque, picture, eighths))
        picture = myDisposeGWorld(picture, false);
    if (picture != nullptr)
        *decoded = eighths;
    return picture;
}

void SetProcessorGraphicsFolder(const FSSpec& folder) {
    gGraphicsFolder = folder;
}

FSSpec GetProcessorGraphicsFolder() {
    return gGraphicsFolder;
}

GWorldPtr getGraphicOnOffscreen(const CStr255_AC& name, const CStr255_AC& category, Boolean) {
    if (NameOf(name).size() > kMaxGraphicNameLength || NameOf(category).size() > kMaxGraphicNameLength)
        return nullptr;
    // Names come from job files: each must stay one name inside its folder.
    if (!files::IsValidComponentName(NameOf(name)) || !files::IsValidComponentName(NameOf(category)))
        return nullptr;
    if (gGraphicsFolder.vRefNum == 0)
        return nullptr;
    const auto folder = files::FolderPath(gGraphicsFolder.vRefNum, gGraphicsFolder.parID);
    if (!folder)
        return nullptr;
    SInt16 vRefNum = 0;
    SInt32 categoryID = 0;
    if (!files::FolderID(*folder / files::MacNameToDiskName(NameOf(category)), &vRefNum, &categoryID))
        return nullptr;
    FSSpec graphic{};
    if (FSMakeFSSpec(vRefNum, categoryID, name, &graphic) != noErr)
        return nullptr;
    return getFileOverlayGWorldFromFileSpec(graphic);
}

OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec* file, SInt16 format, SInt16 resolution,
                             SInt16 quality) {
    if (offscreen == nullptr || file == nullptr)
        return paramErr;
    switch (format) {
    case kImageKindTIFF:
    case kImageKindPhotoshop:
    case kImageKindPNG:
        return ::writeGWorldToImageFile(offscreen, *file, format, resolution);
    case kImageKindPICT:
    case kPICTByExporter:
        // The error of the write itself: a PICT that could not be written is never answered as written.
        return ::writeGWorldToImageFile(offscreen, *file, kImageKindPICT, resolution);
    case kImageKindJPEG:
    case kImageKindJPEG2:
        break;
    default:
        return noCodecErr; // no exporter for the format: nothing is written
    }
    const auto path = files::SpecPath(*file);
    if (!path)
        return dirNFErr;
    imaging::ImageWriteOptions options;
    options.dpi = resolution;
    // quality ÷ 100 × 1024 on the codec's scale (75 gives 768), back to the encoder's 1 … 100.
    options.jpegQuality =
        std::clamp(int(std::lround(JPEGCompressionQuality(std::max<SInt16>(quality, 0)) * 100.0 / 1024.0)), 1, 100);
    const OSErr written = imaging::WriteImageFile(*path, offscreen, imaging::ImageFileFormat::jpeg, options);
    if (written == noErr) {
        FInfo finder{};
        FSpGetFInfo(file, &finder);
        finder.fdType = FOUR_CHAR_CODE("JPEG");
        finder.fdCreator = kCreator;
        FSpSetFInfo(file, &finder);
    }
    return written;
}

OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec* file, SInt16 format, SInt16 resolution) {
    return writeGWorldToImageFile(offscreen, file, format, resolution, kDefaultQuality);
}

} // namespace processor
