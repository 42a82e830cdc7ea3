/*
 * Turns an offscreen picture into a file of a chosen format, and recognises or reads back picture
 * files. NewSaveOffscreenToFile settles the target name first, then hands the offscreen to the
 * image exporter or to one of the two writers here, which build the whole file in memory and pass
 * it to writeFileWithType. SaveAsJPEGFile goes to the same exporter by its own shorter path. The
 * own TIFF is a fixed header followed by the same RGB bytes that make up the raw format, so a
 * change to the pixel layout affects both.
 */
#include "station/picturefiles/ImageFileOutput.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Endian.h"
#include "platform/posix/AtomicFile.h"
#include "prefs/PrinterKinds.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>
#include <optional>

namespace {

constexpr OSType kPhotoshopCreator = FOUR_CHAR_CODE("8BIM");
constexpr SInt16 kLoadingImageView = 9003;

SInt16 currentCanvasResolution() {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    return canvas != nullptr ? canvas->resolution : 72;
}

// Fills one 12-byte TIFF directory entry. The last 4 bytes hold the value itself or, when the data
// is longer than that, its offset in the file. A single SHORT of 640 becomes 02 80 00 00, while a
// LONG of 640 becomes 00 00 02 80.
void putEntry(UInt8* at, UInt16 tag, UInt16 type, UInt32 count, UInt32 value) {
    StoreUInt16BE(at, tag);
    StoreUInt16BE(at + 2, type);
    StoreUInt32BE(at + 4, count);
    if (type == 3 && count == 1) {
        // A SHORT sits in the first two bytes of its value field.
        StoreUInt16BE(at + 8, UInt16(value));
        StoreUInt16BE(at + 10, 0);
    } else {
        StoreUInt32BE(at + 8, value);
    }
}

} // namespace

bool writeFileWithType(const FSSpec& file, const std::vector<UInt8>& bytes, OSType type, OSType creator) {
    const std::optional<std::filesystem::path> path = files::SpecPath(file);
    if (!path || !posix::WriteFileAtomically(*path, bytes.data(), bytes.size()))
        return false;
    FInfo info{};
    // Reading the present Finder info first keeps its other fields when the type and creator are
    // put in. Errors from here on do not change the answer, because the bytes are already written.
    FSpGetFInfo(&file, &info);
    info.fdType = type;
    info.fdCreator = creator;
    FSpSetFInfo(&file, &info);
    return true;
}

// Works by fixed offsets: 8 bytes of file header, the entry count at 8, 16 entries of 12 bytes
// from 10 to 202, the next-directory link at 202, and from 206 the values too long for an entry.
// Adding an entry shifts everything behind it, so the table, the stores below and
// kOwnTIFFHeaderSize must change together.
std::vector<UInt8> makeOwnTIFFHeader(UInt16 width, UInt16 height, UInt32 resolution) {
    enum : UInt16 { kShort = 3, kLong = 4, kRational = 5 };
    std::vector<UInt8> h(kOwnTIFFHeaderSize, 0);
    h[0] = 'M';
    h[1] = 'M';
    StoreUInt16BE(&h[2], 42);
    StoreUInt32BE(&h[4], 8);
    StoreUInt16BE(&h[8], 16);
    const UInt32 stripBytes = UInt32(width) * height * 3;
    struct Entry {
        UInt16 tag, type;
        UInt32 count, value;
    };
    // TIFF wants the entries in ascending tag order. The values 206, 212, 218, 226 and 234 are
    // offsets of data stored further down; three SHORTs, for example, take 6 bytes and do not fit
    // in the field. One strip holds the whole picture, so rows per strip equals the height.
    const Entry entries[16] = {
        {254, kLong, 1, 0},
        {256, kShort, 1, width},
        {257, kShort, 1, height},
        {258, kShort, 3, 206},
        {259, kShort, 1, 1},
        {262, kShort, 1, 2},
        {273, kLong, 1, UInt32(kOwnTIFFHeaderSize)},
        {277, kShort, 1, 3},
        {278, kShort, 1, height},
        {279, kLong, 1, stripBytes},
        {280, kShort, 3, 212},
        {281, kShort, 3, 218},
        {282, kRational, 1, 226},
        {283, kRational, 1, 234},
        {284, kShort, 1, 1},
        {296, kShort, 1, 2},
    };
    for (int i = 0; i < 16; ++i)
        putEntry(&h[10 + 12 * i], entries[i].tag, entries[i].type, entries[i].count, entries[i].value);
    StoreUInt32BE(&h[202], 0);
    for (int i = 0; i < 3; ++i) {
        StoreUInt16BE(&h[206 + 2 * i], 8);
        StoreUInt16BE(&h[212 + 2 * i], 0);
        StoreUInt16BE(&h[218 + 2 * i], 255);
    }
    // Each resolution is a fraction of two 32-bit numbers, so 72 is stored as 72 over 1.
    StoreUInt32BE(&h[226], resolution);
    StoreUInt32BE(&h[230], 1);
    StoreUInt32BE(&h[234], resolution);
    StoreUInt32BE(&h[238], 1);
    return h;
}

std::vector<UInt8> offscreenRGBBytes(GWorldPtr offscreen) {
    std::vector<UInt8> rgb;
    if (offscreen == nullptr)
        return rgb;
    const Rect bounds = myGetPortRect(offscreen);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    PixMapHandle pixels = GetGWorldPixMap(offscreen);
    // Read before locking, so that restoring it at the end leaves the pixel map locked or unlocked
    // as the caller had it.
    const GWorldFlags state = GetPixelsState(pixels);
    if (width <= 0 || height <= 0 || !LockPixels(pixels))
        return rgb;
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
    // Rows in memory may be longer than 4 bytes times the width, so row starts come from this
    // value, while the output is packed without gaps: 2 by 2 pixels give 12 bytes.
    const std::size_t rowBytes = std::size_t(GetPixRowBytes(pixels));
    rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    UInt8* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const UInt8* row = base + std::size_t(y) * rowBytes;
        for (int x = 0; x < width; ++x, out += 3)
            std::memcpy(out, row + 4 * x + 1, 3); // alpha, red, green, blue: the alpha byte is dropped
    }
    SetPixelsState(pixels, state);
    return rgb;
}

bool SaveAsTIFFFile(CFSSpec_AC file, GWorldPtr offscreen, long resolution) {
    if (offscreen == nullptr)
        return false;
    if (resolution < 0)
        resolution = 72;
    const Rect bounds = myGetPortRect(offscreen);
    std::vector<UInt8> bytes =
        makeOwnTIFFHeader(UInt16(bounds.right - bounds.left), UInt16(bounds.bottom - bounds.top), UInt32(resolution));
    const std::vector<UInt8> rgb = offscreenRGBBytes(offscreen);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return writeFileWithType(file, bytes, FOUR_CHAR_CODE("TIFF"), kPhotoshopCreator);
}

bool SaveAsRawFile(CFSSpec_AC file, GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return false;
    return writeFileWithType(file, offscreenRGBBytes(offscreen), FOUR_CHAR_CODE("RAW "), kPhotoshopCreator);
}

bool NewSaveOffscreenToFile(SInt16 saveAsType, GWorldPtr offscreen, CFSSpec_AC file, bool replace) {
    const bool exporter = saveAsType == kSaveAsTIFF || saveAsType == kSaveAsJPEG || saveAsType == kSaveAsPICT ||
                          saveAsType == kSaveAsTarga || saveAsType == kSaveAsPhotoshop || saveAsType == kSaveAsPNG;
    // A type without a writer writes nothing, so it leaves the target (and any file of its name) alone.
    if (!exporter && saveAsType != kSaveAsRaw && saveAsType != kSaveAsOwnTIFF)
        return true;
    CStr255_AC longName = GetFullFileName(file);
    if (IsExistingFile(file)) {
        if (replace) {
            GetValidFileFSSpec(longName, file, false, true);
            FSpDelete(&file);
        } else {
            getUniqueNameWithCopyBeforeExtForLongNames(file, longName);
        }
    }
    // Tested after the old file was dealt with and before the next call can make a new one, so the
    // cleanup at the end removes only a file that was not there before.
    const bool existed = IsExistingFile(file);
    if (GetValidFileFSSpec(longName, file, true, true) != noErr)
        return false;
    bool written = false;
    if (exporter)
        written = writeGWorldToImageFile(offscreen, file, saveAsType, currentCanvasResolution()) == noErr;
    else if (saveAsType == kSaveAsRaw)
        written = SaveAsRawFile(file, offscreen);
    else
        written = SaveAsTIFFFile(file, offscreen, currentCanvasResolution());
    // The empty file made for the name is no picture: it goes again when nothing could be written into it.
    if (!written && !existed)
        FSpDelete(&file);
    return written;
}

bool SaveAsJPEGFile(ConstStr255Param fileName, GWorldPtr offscreen, FSSpec& spec, bool replace) {
    FSSpec target{};
    // The answer is noErr when the file exists and fnfErr when the name is still free in a valid
    // folder. Both leave a usable target; any other error returns with spec untouched.
    OSErr err = FSMakeFSSpec(spec.vRefNum, spec.parID, fileName, &target);
    if (err == noErr) {
        if (replace) {
            // A locked file cannot be deleted, so the lock is cleared first.
            FSpRstFLock(&target);
            FSpDelete(&target);
        } else {
            Boolean isFree = true;
            getUniqueNameFromExisting(target, isFree);
            if (!isFree)
                return false;
        }
    } else if (err != fnfErr) {
        return false;
    }
    // Set before the export, so the caller's spec names the target even when the write then fails.
    spec = target;
    return writeGWorldToImageFile(offscreen, target, kImageKindJPEG, 72) == noErr;
}

bool CheckIfJPEGFile(const FSSpec* file) {
    // The start-of-image marker and the lead byte of the next marker open every JPEG file, whatever its name or type.
    if (file == nullptr)
        return false;
    SInt16 ref = 0;
    if (FSpOpenDF(file, fsRdPerm, &ref) != noErr)
        return false;
    UInt8 head[3] = {};
    long count = sizeof head;
    // FSRead replaces count with the number of bytes it really read, so a file shorter than three
    // bytes fails the test below.
    const OSErr err = FSRead(ref, &count, head);
    FSClose(ref);
    return err == noErr && count == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

GWorldPtr ReadFileNew(const FSSpec* file) {
    if (file == nullptr)
        return nullptr;
    // Held in a local so that Stop reaches the same indicator as Start; it also runs when no
    // picture could be read.
    TMyProgressIndicator* progress = gProgressIndicator;
    if (progress != nullptr) {
        progress->Start(-1, kLoadingImageView, CStr255_AC("Loading Image\xC9"), 0);
        progress->SetText1(CStr255_AC(ConstStr255Param(file->name)));
    }
    GWorldPtr offscreen = getGWorldFromFileSpec(*file);
    if (progress != nullptr)
        progress->Stop();
    if (offscreen != nullptr)
        protectTheGworld(offscreen);
    return offscreen;
}

bool isValidFile(TFile* file) {
    if (file == nullptr)
        return false;
    FSSpec spec{};
    file->GetFileSpec(spec);
    return isValidQTFile(spec);
}
