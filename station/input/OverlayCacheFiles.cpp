#include "station/input/OverlayCacheFiles.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/Endian.h"
#include "station/picturefiles/ImageFileOutput.h"

#include <cstring>
#include <vector>

namespace {

// Copies the offscreen's rows into `out` (4 bytes a pixel, alpha, red, green, blue) or back; false when its pixels
// cannot be locked.
bool copyPixels(GWorldPtr offscreen, UInt8* bytes, int width, int height, bool intoOffscreen) {
    PixMapHandle pixels = GetGWorldPixMap(offscreen);
    const GWorldFlags state = GetPixelsState(pixels);
    if (!LockPixels(pixels))
        return false;
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
    const std::size_t rowBytes = std::size_t(GetPixRowBytes(pixels));
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        UInt8* line = base + std::size_t(y) * rowBytes;
        if (intoOffscreen)
            std::memcpy(line, bytes + std::size_t(y) * row, row);
        else
            std::memcpy(bytes + std::size_t(y) * row, line, row);
    }
    SetPixelsState(pixels, state);
    return true;
}

// An open data fork, closed when it goes.
class ReadFork {
public:
    explicit ReadFork(const FSSpec& file) {
        if (FSpOpenDF(&file, fsRdPerm, &fRef) != noErr)
            fRef = 0;
        else if (GetEOF(fRef, &fLength) != noErr)
            Close();
    }
    ~ReadFork() { Close(); }
    ReadFork(const ReadFork&) = delete;
    ReadFork& operator=(const ReadFork&) = delete;

    bool IsOpen() const { return fRef != 0; }
    long Length() const { return fLength; }
    // Reads exactly `count` bytes.
    bool Read(void* buffer, std::size_t count) {
        long n = long(count);
        return FSRead(fRef, &n, buffer) == noErr && n == long(count);
    }
    void Close() {
        if (fRef != 0)
            FSClose(fRef);
        fRef = 0;
    }

private:
    SInt16 fRef = 0;
    long fLength = 0;
};

// The picture that follows a header, when its sizes are sound: both sides positive and within a QuickDraw
// rectangle, the pixel count within the limit and the file long enough to hold them. Checked before anything is
// allocated, since the header comes from a file anybody may have written.
GWorldPtr readPixels(ReadFork& fork, std::size_t headerSize, SInt16 width, SInt16 height) {
    if (width <= 0 || height <= 0 || width > kCacheFileMaxSide || height > kCacheFileMaxSide)
        return nullptr;
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    if (pixelCount > kCacheFileMaxPixels)
        return nullptr;
    const std::size_t byteCount = pixelCount * 4;
    if (fork.Length() < 0 || std::size_t(fork.Length()) < headerSize + byteCount)
        return nullptr;
    std::vector<UInt8> bytes(byteCount);
    if (!fork.Read(bytes.data(), byteCount))
        return nullptr;
    const Rect bounds{0, 0, height, width};
    GWorldPtr offscreen = myNewGWorld(&bounds);
    if (offscreen == nullptr)
        return nullptr;
    if (!copyPixels(offscreen, bytes.data(), width, height, true))
        return myDisposeGWorld(offscreen, false);
    protectTheGworld(offscreen);
    return offscreen;
}

} // namespace

bool SaveOffscreen2CacheFileNew(GWorldPtr offscreen, const FSSpec& file, long check1, long check2,
                                CPoint_AC unscaledSize) {
    if (offscreen == nullptr)
        return false;
    const Rect bounds = myGetPortRect(offscreen);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return false;
    std::vector<UInt8> bytes(kCacheFileHeaderSize + std::size_t(width) * std::size_t(height) * 4);
    UInt8* h = bytes.data();
    h[0] = kCacheFileMarker;
    h[1] = kCacheFileMarker;
    StoreUInt16LE(h + 2, UInt16(unscaledSize.v)); // height, then width
    StoreUInt16LE(h + 4, UInt16(unscaledSize.h));
    StoreUInt32LE(h + 6, UInt32(check1));
    StoreUInt32LE(h + 10, UInt32(check2));
    StoreUInt16LE(h + 14, UInt16(width));
    StoreUInt16LE(h + 16, UInt16(height));
    if (!copyPixels(offscreen, h + kCacheFileHeaderSize, width, height, false))
        return false;
    if (!writeFileWithType(file, bytes, kCacheFileType, kCacheFileCreator))
        return false;
    FlushVol(nullptr, file.vRefNum);
    return true;
}

GWorldPtr readOffscreenFromCacheFileNew(const FSSpec& file, long check1, long check2, CPoint_AC& unscaledSize) {
    ReadFork fork(file);
    if (!fork.IsOpen())
        return nullptr;
    UInt8 h[kCacheFileHeaderSize];
    if (!fork.Read(h, 2))
        return nullptr;
    if (h[0] != kCacheFileMarker || h[1] != kCacheFileMarker) {
        // Not a cache file of this layout: it goes, and the caller writes a new one.
        fork.Close();
        FSpDelete(&file);
        return nullptr;
    }
    if (!fork.Read(h + 2, kCacheFileHeaderSize - 2))
        return nullptr;
    unscaledSize.v = SInt16(LoadUInt16LE(h + 2));
    unscaledSize.h = SInt16(LoadUInt16LE(h + 4));
    if (LoadUInt32LE(h + 6) != UInt32(check1) || LoadUInt32LE(h + 10) != UInt32(check2))
        return nullptr; // the graphic changed since: the file stays for the caller to write over
    return readPixels(fork, kCacheFileHeaderSize, SInt16(LoadUInt16LE(h + 14)), SInt16(LoadUInt16LE(h + 16)));
}

GWorldPtr readOffscreenFromCacheFile(const FSSpec& file, long check1, long check2) {
    ReadFork fork(file);
    if (!fork.IsOpen())
        return nullptr;
    UInt8 h[kOldCacheFileHeaderSize];
    if (!fork.Read(h, 8) || LoadUInt32LE(h) != UInt32(check1) || LoadUInt32LE(h + 4) != UInt32(check2))
        return nullptr;
    if (!fork.Read(h + 8, 4))
        return nullptr;
    return readPixels(fork, kOldCacheFileHeaderSize, SInt16(LoadUInt16LE(h + 8)), SInt16(LoadUInt16LE(h + 10)));
}
