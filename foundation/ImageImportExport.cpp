// Picture files in and out over the layer's picture-file readers and writers. Two import routes: through the
// importer (the file drawn into an offscreen of its own size, or reduced by a factor, with its embedded profile)
// and through a QuickDraw picture of the file drawn into an offscreen; the colour settings' switch chooses.
#include "foundation/ImageImportExport.h"
#include "foundation/ColorProfiles.h"

#include "foundation/Masks.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/Resampler.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/PictUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A file's alpha as the offscreens keep it: the overlay byte, 255 − the alpha, which the masked copy takes as the
// part of an overlay to show (0) or to leave out (255). A picture without alpha is opaque: 0 everywhere. The
// export gives the file's alpha back (writeGWorldToImageFile), so a file read and written again is the same file.
void TakeFileAlpha(GWorldPtr offscreen, const imaging::ImageFileInfo& drawn) {
    if (drawn.depth == 24)
        myClearOffscreen(offscreen);
    else
        myInvertOffscreenAlpha(offscreen);
}

ImageFileReaders gReaders;
// applyProfile is no slot of the start-up: without it the colour matching here applies the picture's profile.
using R = ImageFileReaders;
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "ImageFileReaders", gReaders, HookMemberOf("jpegQuality", &R::jpegQuality),
    HookMemberOf("applyEmbeddedProfile", &R::applyEmbeddedProfile), HookMemberOf("thumbnailSize", &R::thumbnailSize));

constexpr long kImageServicesVersion = 0x07600000; // reported as the last QuickTime did
constexpr OSType kCreator = FOUR_CHAR_CODE("8BIM");
constexpr SInt16 kThumbnailFactor = 8;
constexpr SInt16 kPreviewSide = 128;

SInt16 JPEGQualityPercent() {
    return ReadOr("ImageFileReaders.jpegQuality", gReaders.jpegQuality, SInt16(75));
}

bool ApplyEmbeddedProfileSwitch() {
    return ReadOr("ImageFileReaders.applyEmbeddedProfile", gReaders.applyEmbeddedProfile, SInt16(0)) != 0;
}

// What the importer says of the file; nothing when there is no reader for it or it cannot be read.
std::optional<imaging::ImageFileInfo> Describe(const FSSpec& file, std::filesystem::path& path) {
    const auto found = files::SpecPath(file);
    if (!found)
        return std::nullopt;
    path = *found;
    imaging::ImageFileInfo info;
    if (imaging::ReadImageFileInfo(path, &info) != noErr)
        return std::nullopt;
    return info;
}

// A resolution in whole dots per inch, rounded from 16.16 fixed point.
SInt16 WholeDPI(double dpi) {
    const auto fixed = Fixed(std::clamp(dpi, 0.0, 32767.0) * 65536.0);
    return SInt16((fixed + 0x8000) >> 16);
}

// The factor for a thumbnail-sized import: trunc(min(width / thumbnail width, height / thumbnail height) − 1),
// the quotients in single precision, at least 1.
SInt16 ThumbnailFactor(int width, int height) {
    const Point thumbnail = ReadOr("ImageFileReaders.thumbnailSize", gReaders.thumbnailSize, Point{0, 0});
    if (thumbnail.h <= 0 || thumbnail.v <= 0)
        return 1;
    const float across = float(width) / float(thumbnail.h);
    const float down = float(height) / float(thumbnail.v);
    const float factor = std::trunc(std::min(across, down) - 1.0f);
    return factor < 1.0f ? SInt16(1) : SInt16(std::min(factor, 32767.0f));
}

// Matches the picture from its own profile: through the installed reader when there is one, else through the
// colour matching here (which keeps to the colour settings' own switch).
void ApplyEmbeddedProfile(GWorldPtr offscreen, const std::vector<UInt8>& bytes) {
    if (gReaders.applyProfile) {
        gReaders.applyProfile(offscreen, bytes);
        return;
    }
    Handle profile = NewHandle(Size(bytes.size()));
    if (profile == nullptr)
        return;
    std::memcpy(*profile, bytes.data(), bytes.size());
    applyProfile(offscreen, profile);
    DisposeHandle(profile);
}

// The importer route. A factor of 1 is the full size; `size`, when given, receives the full size, and
// `resolution` with `withProfile` make the form that reports the resolution and applies the embedded profile.
GWorldPtr ImportThroughImporter(const FSSpec& file, SInt16 factor, CPoint_AC* size, SInt16* resolution,
                                bool withProfile) {
    std::filesystem::path path;
    const auto info = Describe(file, path);
    if (!info)
        return nullptr;
    if (resolution != nullptr)
        *resolution = WholeDPI(info->hRes);
    if (factor == kThumbnailFactor)
        factor = ThumbnailFactor(info->width, info->height);
    if (factor < 1)
        factor = 1; // a factor of 0 or less would divide by zero
    if (size != nullptr) {
        size->v = SInt16(info->height);
        size->h = SInt16(info->width);
    }
    Rect bounds{0, 0, SInt16(info->height / factor), SInt16(info->width / factor)};
    GWorldPtr offscreen = myNewGWorld(&bounds);
    if (offscreen == nullptr)
        return nullptr;
    protectTheGworld(offscreen);
    imaging::ImageFileInfo drawn;
    if (imaging::DrawImageFile(path, offscreen, &drawn) != noErr)
        return myDisposeGWorld(offscreen, false);
    TakeFileAlpha(offscreen, drawn);
    if (withProfile && ApplyEmbeddedProfileSwitch() && !drawn.iccProfile.empty())
        ApplyEmbeddedProfile(offscreen, drawn.iccProfile);
    return offscreen;
}

// A reduced import: the picture drawn at its full size, then each pixel of the offscreen the area average of the
// pixels it covers. Drawing the picture straight into the small offscreen would keep every n-th pixel only, and
// thumbnails and previews would alias.
bool DrawReduced(GWorldPtr offscreen, PicHandle picture, const Rect& full) {
    GWorldPtr whole = myNewGWorld(&full);
    if (whole == nullptr)
        return false;
    myDrawPicture(whole, picture, &full);
    PixMapHandle from = GetGWorldPixMap(whole), to = GetGWorldPixMap(offscreen);
    const GWorldFlags state = GetPixelsState(to);
    const bool locked = LockPixels(from) && LockPixels(to);
    Rect fromBounds, toBounds;
    GetPixBounds(from, &fromBounds);
    GetPixBounds(to, &toBounds);
    const tResampleImage source{reinterpret_cast<UInt8*>(GetPixBaseAddr(from)), SInt32(GetPixRowBytes(from)),
                                fromBounds.right - fromBounds.left, fromBounds.bottom - fromBounds.top};
    const tResampleImage destination{reinterpret_cast<UInt8*>(GetPixBaseAddr(to)), SInt32(GetPixRowBytes(to)),
                                     toBounds.right - toBounds.left, toBounds.bottom - toBounds.top};
    const bool made = locked && source.pixels != nullptr && destination.pixels != nullptr &&
                      resampleInBands(source, destination, kScaleLinear, 1);
    SetPixelsState(to, state);
    myDisposeGWorld(whole, false);
    return made;
}

// The picture route.
GWorldPtr ImportThroughPicture(const FSSpec& file, SInt16 factor, CPoint_AC* size) {
    PicHandle picture = getPicHandleFromFileSpec(file);
    if (picture == nullptr)
        return nullptr;
    PictInfo info{};
    Rect rect{0, 0, 0, 0};
    if (GetPictInfo(picture, &info, 0, 0, 0, 0) == noErr)
        rect = info.sourceRect;
    if (size != nullptr) {
        size->v = SInt16(rect.bottom - rect.top);
        size->h = SInt16(rect.right - rect.left);
    }
    if (factor < 1)
        factor = 1; // a factor of 0 or less would divide by zero
    const Rect full = rect;
    rect.bottom = SInt16(rect.bottom / factor);
    rect.right = SInt16(rect.right / factor);
    GWorldPtr offscreen = myNewGWorld(&rect);
    if (offscreen != nullptr) {
        if (factor == 1)
            myDrawPicture(offscreen, picture, &rect);
        else if (!DrawReduced(offscreen, picture, full))
            offscreen = myDisposeGWorld(offscreen, false);
    }
    KillPicture(picture);
    return offscreen;
}

// The file drawn into a new offscreen of the rectangle, its alpha taken as overlay bytes; null when it could
// not be made or read (an out-of-memory result shown with `memoryMessage`).
GWorldPtr DrawnInto(const std::filesystem::path& path, const Rect& rect, bool memoryMessage) {
    GWorldPtr offscreen = myNewGWorld(&rect);
    if (offscreen == nullptr)
        return nullptr;
    protectAndLockGworld(offscreen);
    imaging::ImageFileInfo info;
    const OSErr drawn = imaging::DrawImageFile(path, offscreen, &info);
    if (drawn != noErr) {
        if (drawn == memFullErr && memoryMessage)
            DisplayNormalMessage("Not enough memory available to load image\xC9");
        return myDisposeGWorld(offscreen, false);
    }
    TakeFileAlpha(offscreen, info);
    return offscreen;
}

struct PICTWrite {
    OSErr error = noErr;
    bool created = false;
};

// The PICT file: any file of the name deleted, created as 'PICT' by '8BIM', 512 zero bytes and the picture.
PICTWrite WritePICTFile(const FSSpec& file, GWorldPtr offscreen, SInt16 dpi) {
    PICTWrite result;
    PicHandle picture = Offscreen2PicHandle(offscreen, dpi);
    if (picture == nullptr) {
        result.error = memFullErr;
        return result;
    }
    TFile out(file);
    out.SetFileType(FOUR_CHAR_CODE("PICT"));
    out.SetFileCreator(kCreator);
    out.SetPermissions(fsRdWrPerm);
    out.DeleteFile();
    result.error = out.CreateFile();
    if (result.error == noErr) {
        result.created = true;
        result.error = out.OpenFile();
        if (result.error == noErr) {
            static const UInt8 kHeader[512] = {};
            long count = sizeof kHeader;
            result.error = out.WriteData(kHeader, count);
            if (result.error == noErr) {
                count = long(GetHandleSize(reinterpret_cast<Handle>(picture)));
                result.error = out.WriteData(*picture, count);
            }
            const OSErr closed = out.CloseFile();
            if (result.error == noErr)
                result.error = closed;
        }
    }
    KillPicture(picture);
    return result;
}

imaging::ImageFileFormat FormatOfKind(SInt16 kind, SInt16& depth, OSType& fileType) {
    switch (kind) {
    case kImageKindTIFF:
        fileType = FOUR_CHAR_CODE("TIFF");
        return imaging::ImageFileFormat::tiff;
    case kImageKindJPEG:
    case kImageKindJPEG2:
        fileType = FOUR_CHAR_CODE("JPEG");
        return imaging::ImageFileFormat::jpeg;
    case kImageKindTarga:
        depth = 24;
        fileType = FOUR_CHAR_CODE("TPIC");
        return imaging::ImageFileFormat::targa;
    case kImageKindPhotoshop:
        depth = 32;
        fileType = FOUR_CHAR_CODE("8BPS");
        return imaging::ImageFileFormat::photoshop;
    case kImageKindPNG:
        depth = 32;
        fileType = FOUR_CHAR_CODE("PNGf");
        return imaging::ImageFileFormat::png;
    default:
        return imaging::ImageFileFormat::unknown;
    }
}

// The kinds the export dialog offers, in its order, with the extension of the name it proposes.
struct ExportKind {
    const char* title;
    SInt16 kind;
    const char* extension;
};
constexpr ExportKind kExportKinds[] = {
    {"TIFF", kImageKindTIFF, ".tif"},  {"JPEG", kImageKindJPEG, ".jpg"},   {"PNG", kImageKindPNG, ".png"},
    {"PICT", kImageKindPICT, ".pict"}, {"Targa", kImageKindTarga, ".tga"}, {"Photoshop", kImageKindPhotoshop, ".psd"},
};

std::string MacNameOf(const FSSpec& file) {
    return PascalToString(file.name);
}

// The dialog's first question: the kind to write, or nothing when the operator cancels.
std::optional<SInt16> AskExportKind(const FSSpec& file) {
    cocoa::NSAlert alert;
    alert.setAlertStyle(cocoa::NSInformationalAlertStyle);
    alert.setMessageText("Export Image");
    alert.setInformativeText("Choose the kind of file to write \xD2" + MacNameOf(file) + "\xD3 as:");
    for (const ExportKind& kind : kExportKinds)
        alert.addButtonWithTitle(kind.title);
    alert.addButtonWithTitle("Cancel");
    const long chosen = long(alert.runModal() - cocoa::NSAlertFirstButtonReturn);
    if (chosen < 0 || chosen >= long(std::size(kExportKinds)))
        return std::nullopt;
    return kExportKinds[chosen].kind;
}

// The second: where to write it, proposed beside the picture under its own name with the kind's extension; the
// path chosen, or nothing when the operator cancels.
std::optional<std::filesystem::path> AskExportDestination(const std::filesystem::path& source, SInt16 kind) {
    const char* extension = "";
    for (const ExportKind& offered : kExportKinds)
        if (offered.kind == kind)
            extension = offered.extension;
    cocoa::NSSavePanelRequest request;
    request.title = "Export Image";
    request.message = "Save the exported image as:";
    request.prompt = "Export";
    request.directory = source.parent_path().string();
    request.nameFieldStringValue = source.stem().string() + extension; // a name on disk, as the panel answers paths
    const std::optional<std::string> chosen = cocoa::RunSavePanel(request);
    if (!chosen)
        return std::nullopt;
    return std::filesystem::path(*chosen);
}

// The file specification of a path the save panel answered (a file that need not exist yet).
OSErr SpecOfPath(const std::filesystem::path& path, FSSpec* spec) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!files::FolderID(path.parent_path(), &vRefNum, &dirID))
        return dirNFErr;
    Str255 name;
    StringToPascal(files::DiskNameToMacName(path.filename().string()), name);
    const OSErr made = FSMakeFSSpec(vRefNum, dirID, name, spec);
    return made == fnfErr ? OSErr(noErr) : made;
}

// The whole picture of the file in a new offscreen, its alpha taken as overlay bytes; null when it cannot be
// read, with the reason shown (out of memory as the picture route shows it, anything else as unreadable).
GWorldPtr ReadForExport(const FSSpec& file, std::filesystem::path& path, SInt16& dpi) {
    const auto info = Describe(file, path);
    if (info) {
        dpi = WholeDPI(info->hRes);
        const Rect bounds{0, 0, SInt16(info->height), SInt16(info->width)};
        GWorldPtr picture = myNewGWorld(&bounds);
        if (picture == nullptr)
            return nullptr; // the offscreen's own message has been shown
        protectAndLockGworld(picture);
        imaging::ImageFileInfo drawn;
        const OSErr read = imaging::DrawImageFile(path, picture, &drawn);
        if (read == noErr) {
            TakeFileAlpha(picture, drawn);
            return picture;
        }
        myDisposeGWorld(picture, false);
        if (read == memFullErr) {
            DisplayNormalMessage("Not enough memory available to load image\xC9");
            return nullptr;
        }
    }
    DisplayNormalMessage(("Unable to Read the Image:\r" + MacNameOf(file)).c_str());
    return nullptr;
}

} // namespace

void InstallImageFileReaders(const ImageFileReaders& readers) {
    InstallEachGiven(gReaders, readers, &ImageFileReaders::jpegQuality, &ImageFileReaders::applyEmbeddedProfile,
                     &ImageFileReaders::thumbnailSize, &ImageFileReaders::applyProfile);
}

void ResetImageFileReaders() {
    gReaders = ImageFileReaders();
}

Boolean IsQuickTimeAvail(long* version) {
    if (version != nullptr)
        *version = kImageServicesVersion;
    return true;
}

void CheckIfQuickTimeInstalled() {
    if (IsQuickTimeAvail(nullptr))
        return;
    SysBeep(1);
    SysBeep(1);
    DisplayNormalMessage("Warning: QuickTime is NOT Installed\xC9\r\rNOT All Features Will Work Properly!");
}

Boolean isValidQTFile(const FSSpec& file) {
    std::filesystem::path path;
    return IsQuickTimeAvail(nullptr) && Describe(file, path).has_value();
}

GWorldPtr getGWorldFromFileSpec(const FSSpec& file, SInt16* resolution) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    SInt16 ignored = 0;
    return ImportThroughImporter(file, 1, nullptr, resolution != nullptr ? resolution : &ignored, true);
}

GWorldPtr getGWorldFromFileSpec(const FSSpec& file) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    if (ApplyEmbeddedProfileSwitch())
        return ImportThroughImporter(file, 1, nullptr, nullptr, false);
    return ImportThroughPicture(file, 1, nullptr);
}

GWorldPtr getGWorldFromFileSpec(const FSSpec& file, SInt16 factor, CPoint_AC& size) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    if (ApplyEmbeddedProfileSwitch())
        return ImportThroughImporter(file, factor, &size, nullptr, false);
    return getGWorldFromFileSpecWithoutColorsyncProfile(file, factor, size);
}

GWorldPtr getGWorldFromFileSpecWithoutColorsyncProfile(const FSSpec& file, SInt16 factor, CPoint_AC& size) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    return ImportThroughPicture(file, factor, &size);
}

PicHandle getPicHandleFromFileSpec(const FSSpec& file) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    std::filesystem::path path;
    const auto info = Describe(file, path);
    if (!info)
        return nullptr;
    // The picture holds the image's pixels at its own resolution (every picture here records pixels).
    const Rect bounds{0, 0, SInt16(info->height), SInt16(info->width)};
    GWorldPtr offscreen = DrawnInto(path, bounds, true);
    if (offscreen == nullptr)
        return nullptr;
    PicHandle picture = Offscreen2PicHandle(offscreen, WholeDPI(info->hRes));
    myDisposeGWorld(offscreen, false);
    if (picture == nullptr)
        DisplayNormalMessage("Not enough memory available to load image\xC9");
    return picture;
}

PicHandle getScaledPicHandleFromFileSpec(const FSSpec& file) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    std::filesystem::path path;
    const auto info = Describe(file, path);
    if (!info)
        return nullptr;
    const float ratio = float(info->width) / float(info->height);
    Rect rect{0, 0, 0, 0};
    if (info->width > info->height) {
        rect.right = kPreviewSide;
        rect.bottom = SInt16(std::trunc(float(kPreviewSide) / ratio));
        if (rect.bottom % 2 != 0)
            ++rect.bottom;
    } else {
        rect.right = SInt16(std::trunc(float(kPreviewSide) * ratio));
        rect.bottom = kPreviewSide;
    }
    GWorldPtr offscreen = DrawnInto(path, rect, false);
    if (offscreen == nullptr)
        return nullptr;
    PicHandle picture = Offscreen2PicHandle(offscreen, 72);
    myDisposeGWorld(offscreen, false);
    return picture;
}

PicHandle getTNGWorldFromFileSpec(const FSSpec& file) {
    if (!IsQuickTimeAvail(nullptr))
        return nullptr;
    std::filesystem::path path;
    const auto info = Describe(file, path);
    if (!info || info->exifThumbnail.empty())
        return nullptr;
    imaging::ImageFileInfo thumbnail;
    const std::vector<UInt8>& data = info->exifThumbnail;
    if (imaging::ReadImageDataInfo(data.data(), data.size(), &thumbnail) != noErr)
        return nullptr;
    const Rect bounds{0, 0, SInt16(thumbnail.height), SInt16(thumbnail.width)};
    GWorldPtr offscreen = myNewGWorld(&bounds);
    if (offscreen == nullptr)
        return nullptr;
    PicHandle picture = nullptr;
    if (imaging::DrawImageData(data.data(), data.size(), offscreen) == noErr)
        picture = Offscreen2PicHandle(offscreen, 72);
    myDisposeGWorld(offscreen, false);
    return picture;
}

PicHandle Offscreen2PicHandle(GWorldPtr offscreen, SInt16 dpi) {
    if (offscreen == nullptr)
        return nullptr;
    KeptGWorld kept;
    SetGWorld(offscreen, nullptr);
    GWorldFlags savedState = 0;
    PixMapHandle pixMap = GetPixMapAndLockIt(offscreen, &savedState);
    Rect portRect;
    GetPortBounds(offscreen, &portRect);
    const OpenCPicParams header{portRect, Fixed(dpi) << 16, Fixed(dpi) << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&header);
    if (picture != nullptr) {
        const BitMap* bits = GetPortBitMapForCopyBits(offscreen);
        CopyBits(bits, bits, &portRect, &portRect, srcCopy, nullptr);
        ClosePicture();
    }
    if (pixMap != nullptr)
        mySetPixelsState(pixMap, savedState);
    return picture;
}

Boolean SaveAsPICTFile(const FSSpec& file, GWorldPtr offscreen, SInt16 dpi) {
    const PICTWrite written = WritePICTFile(file, offscreen, dpi);
    if (!written.created)
        return false;
    FailOSErr(written.error, "writing the PICT file");
    return true;
}

OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec& file, SInt16 kind, SInt16 dpi, SInt16 /*quality*/) {
    if (!IsQuickTimeAvail(nullptr))
        return -1;
    if (kind == kImageKindPICT)
        // The error of the create or the write, where the exporter used to answer success whatever happened.
        return WritePICTFile(file, offscreen, dpi).error;
    SInt16 depth = 0;
    OSType fileType = 0;
    const imaging::ImageFileFormat format = FormatOfKind(kind, depth, fileType);
    if (format == imaging::ImageFileFormat::unknown)
        return noCodecErr; // no exporter for the kind: nothing is written
    const auto path = files::SpecPath(file);
    if (!path)
        return dirNFErr;
    imaging::ImageWriteOptions options;
    options.depth = depth;
    options.dpi = dpi;
    options.overlayAlpha = true; // the offscreens keep 255 − the file's alpha (TakeFileAlpha)
    // The output settings' quality, never the argument: callers pass whatever they hold and rely on that.
    options.jpegQuality =
        std::clamp(int(std::lround(JPEGCompressionQuality(JPEGQualityPercent()) * 100.0 / 1024.0)), 1, 100);
    const OSErr written = imaging::WriteImageFile(*path, offscreen, format, options);
    if (written == noErr) {
        FInfo finder{};
        FSpGetFInfo(&file, &finder); // the results of the setting calls are not examined
        finder.fdType = fileType;
        finder.fdCreator = kCreator;
        FSpSetFInfo(&file, &finder);
    }
    return written;
}

OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec& file, SInt16 kind, SInt16 dpi) {
    if (!IsQuickTimeAvail(nullptr))
        return -1;
    return writeGWorldToImageFile(offscreen, file, kind, dpi, JPEGQualityPercent());
}

void saveFileWithQT(const FSSpec& file) {
    if (!IsQuickTimeAvail(nullptr))
        return;
    // The picture is read before anything is asked, so that a file that is no picture asks nothing, and whole, so
    // that the export may replace the file it came from.
    std::filesystem::path source;
    SInt16 dpi = 72;
    GWorldPtr picture = ReadForExport(file, source, dpi);
    if (picture == nullptr)
        return;
    const std::optional<SInt16> kind = AskExportKind(file);
    const auto destination = kind ? AskExportDestination(source, *kind) : std::nullopt;
    if (destination) {
        FSSpec spec{};
        OSErr written = SpecOfPath(*destination, &spec);
        if (written == noErr)
            written = writeGWorldToImageFile(picture, spec, *kind, dpi);
        if (written != noErr)
            DisplayNormalMessage(("Unable to Export the Image:\r" +
                                  files::DiskNameToMacName(destination->filename().string()) + " (error " +
                                  std::to_string(written) + ")")
                                     .c_str());
    }
    myDisposeGWorld(picture, false);
}

UInt32 JPEGCompressionQuality(SInt16 percent) {
    const double quality = std::trunc(double(percent) / 100.0 * 1024.0);
    return quality <= 0 ? 0 : quality >= 4294967295.0 ? 4294967295u : UInt32(quality);
}
