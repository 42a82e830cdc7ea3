// PICT files, with the 512-byte header of files or without it as in resources: QuickDraw's picture calls check
// the whole picture (GetPictInfo walks it before anything is drawn) and draw it into the world.
#include "platform/carbon/MacMemory.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/quickdraw/PictUtils.h"

#include <cstring>

namespace imaging::codecs {

namespace {

constexpr std::size_t kFileHeaderBytes = 512;

bool IsPictureAt(const UInt8* data, std::size_t size, std::size_t at) {
    if (size < at + 14)
        return false;
    const UInt8* op = data + at + 10;
    return std::memcmp(op, "\x00\x11\x02\xFF", 4) == 0 || (op[0] == 0x11 && op[1] == 0x01);
}

// Where the picture starts: after the file header when there is one.
std::size_t PictureStart(const UInt8* data, std::size_t size) {
    return IsPictureAt(data, size, kFileHeaderBytes) ? kFileHeaderBytes : 0;
}

} // namespace

bool LooksLikePICT(const UInt8* data, std::size_t size) {
    return data != nullptr && (IsPictureAt(data, size, kFileHeaderBytes) || IsPictureAt(data, size, 0));
}

OSErr DecodePICT(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info,
                 GWorldPtr destination) {
    if (!LooksLikePICT(data, size))
        return codecBadDataErr;
    const std::size_t start = PictureStart(data, size);
    Handle bytes = nullptr;
    if (PtrToHand(data + start, &bytes, long(size - start)) != noErr || bytes == nullptr)
        return memFullErr;
    auto picture = reinterpret_cast<PicHandle>(bytes);
    PictInfo pictInfo{};
    OSErr result = GetPictInfo(picture, &pictInfo, 0, 0, 0, 0);
    const int width = pictInfo.sourceRect.right - pictInfo.sourceRect.left;
    const int height = pictInfo.sourceRect.bottom - pictInfo.sourceRect.top;
    if (result != noErr)
        result = codecBadDataErr;
    else if (!WithinLimits(limits, width, height))
        result = codecSizeErr;
    if (result == noErr) {
        info.width = width;
        info.height = height;
        info.depth = 24;
        if (pictInfo.hRes > 0 && pictInfo.vRes > 0) {
            info.hRes = pictInfo.hRes / 65536.0;
            info.vRes = pictInfo.vRes / 65536.0;
        }
    }
    if (result == noErr && destination != nullptr) {
        CGrafPtr savedPort = nullptr;
        GDHandle savedDevice = nullptr;
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(destination, nullptr);
        Rect bounds;
        GetPixBounds(GetGWorldPixMap(destination), &bounds);
        DrawPicture(picture, &bounds);
        if (QDError() != noErr)
            result = codecBadDataErr;
        SetGWorld(savedPort, savedDevice);
    }
    DisposeHandle(bytes);
    return result;
}

} // namespace imaging::codecs
