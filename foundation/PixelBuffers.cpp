// Pixel buffers: row-by-row conversions between offscreens and packed buffers. The offscreen side steps by
// its own stride, so its row padding never reaches a buffer.
#include "foundation/PixelBuffers.h"

#include "foundation/Messages.h"
#include "platform/carbon/MacMemory.h"

#include <cassert>
#include <cstring>

namespace {

// Widening each factor to size_t before multiplying keeps the product out of int arithmetic: a 100
// by 50 image at 3 bytes per pixel needs 15000 bytes. Row padding is not counted, because the
// buffers have none.
std::size_t ImageBytes(const theGworldInfoStruct& info, std::size_t bytesPerPixel) {
    return std::size_t(info.width) * std::size_t(info.height) * bytesPerPixel;
}

// A buffer smaller than the whole image is a mistake of the caller's: it stops a debug build at once and is
// refused, without a byte written, otherwise.
bool Holds(std::size_t byteCount, std::size_t needed) {
    // The assert vanishes when NDEBUG is defined, so the comparison is repeated as the answer the
    // callers act on.
    assert(byteCount >= needed && "pixel buffer smaller than the image");
    return byteCount >= needed;
}

// Writes exactly 3 × width × height bytes with no check of its own, so callers must pass Holds
// with ImageBytes(info, 3) first and keep the image locked meanwhile.
void WriteRGB(const theGworldInfoStruct& info, UInt8* out) {
    for (int y = 0; y < info.height; ++y) {
        const UInt32* row = GWorldInfoRow(info, y);
        for (int x = 0; x < info.width; ++x) {
            *out++ = PixelRed(row[x]);
            *out++ = PixelGreen(row[x]);
            *out++ = PixelBlue(row[x]);
        }
    }
}

// The writers to a handle: bytesPerPixel 4 copies pixels as they are, 3 drops the alpha.
Boolean WriteToHandle(GWorldPtr offscreen, Handle buffer, std::size_t bytesPerPixel) {
    // Both nulls share one message here, while BufferAndImage tells them apart.
    if (offscreen == nullptr || buffer == nullptr) {
        DisplayNormalMessage(kPixelBufferErrorStrings, 1);
        return false;
    }
    Boolean done = false;
    {
        // The inner block ends the lock: its destructor puts the pixel state back before MemError
        // is read below.
        LockedGWorldInfo image(offscreen);
        if (image.ok) {
            const Size size = GetHandleSize(buffer);
            // The sign is tested before the cast, since a negative size turned into size_t would
            // become huge and pass as large enough.
            if (size >= 0 && Holds(std::size_t(size), ImageBytes(image.info, bytesPerPixel))) {
                // The handle's state is saved so that HSetState can restore it exactly: a handle
                // that was already locked stays locked. Locking must precede taking *buffer,
                // because an unlocked block may move.
                const SInt8 handleState = HGetState(buffer);
                HLock(buffer);
                auto* out = reinterpret_cast<UInt8*>(*buffer);
                if (bytesPerPixel == 4) {
                    const std::size_t rowLength = std::size_t(image.info.width) * 4;
                    // Rows are packed at width × 4 bytes on the buffer side but found through
                    // GWorldInfoRow on the image side, so one memcpy of the whole image would be
                    // wrong wherever the stride exceeds the width.
                    for (int y = 0; y < image.info.height; ++y)
                        std::memcpy(out + std::size_t(y) * rowLength, GWorldInfoRow(image.info, y), rowLength);
                } else {
                    WriteRGB(image.info, out);
                }
                HSetState(buffer, handleState);
                done = true;
            }
        }
    }
    // A memory error is reported but leaves the answer alone, which tells only whether the pixels
    // were written.
    if (OSErr err = MemError(); err != noErr)
        checkMyMemError(err);
    return done;
}

// The checks of the readers and of convertGWorldToDKC.
bool BufferAndImage(const void* buffer, GWorldPtr offscreen) {
    // The buffer is tested first, so when both are null only its message appears.
    if (buffer == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 1);
        return false;
    }
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 2);
        return false;
    }
    return true;
}

// Works in place under the lock; the early return after a failed size check still restores the
// pixel state through the destructor.
Boolean ReadRGB(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen) {
    if (!BufferAndImage(buffer, offscreen))
        return false;
    LockedGWorldInfo image(offscreen);
    if (!image.ok || !Holds(byteCount, ImageBytes(image.info, 3)))
        return false;
    const UInt8* in = buffer;
    for (int y = 0; y < image.info.height; ++y) {
        UInt32* row = GWorldInfoRow(image.info, y);
        // ARGBPixel gets alpha 0 so that the OR leaves the alpha masked out of the old pixel as it
        // was.
        for (int x = 0; x < image.info.width; ++x, in += 3)
            row[x] = (row[x] & kPixelAlphaMask) | ARGBPixel(0, in[0], in[1], in[2]);
    }
    return true;
}

} // namespace

Boolean convertGWorldToDotSeqHandle4Channels(GWorldPtr offscreen, Handle buffer) {
    return WriteToHandle(offscreen, buffer, 4);
}

Boolean convertDotSeqBuffer4ChannelsToGworld(const UInt32* pixels, std::size_t byteCount, GWorldPtr offscreen) {
    if (!BufferAndImage(pixels, offscreen))
        return false;
    LockedGWorldInfo image(offscreen);
    if (!image.ok || !Holds(byteCount, ImageBytes(image.info, 4)))
        return false;
    // The source index counts pixels, as the pointer is to UInt32, while memcpy's length counts
    // bytes. Whole pixels are copied, so alpha is replaced too, unlike in ReadRGB.
    for (int y = 0; y < image.info.height; ++y)
        std::memcpy(GWorldInfoRow(image.info, y), pixels + std::size_t(y) * std::size_t(image.info.width),
                    std::size_t(image.info.width) * 4);
    return true;
}

Boolean convertGWorldToDotSeqHandle(GWorldPtr offscreen, Handle buffer) {
    return WriteToHandle(offscreen, buffer, 3);
}

Boolean convertGWorldToDKC(GWorldPtr offscreen, UInt8* buffer, std::size_t byteCount) {
    if (!BufferAndImage(buffer, offscreen))
        return false;
    LockedGWorldInfo image(offscreen);
    if (!image.ok || !Holds(byteCount, ImageBytes(image.info, 3)))
        return false;
    WriteRGB(image.info, buffer);
    return true;
}

Boolean convertDKCtoGworld2(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen) {
    return ReadRGB(buffer, byteCount, offscreen);
}

Boolean convertDKCtoGworld3(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen) {
    return ReadRGB(buffer, byteCount, offscreen);
}

Boolean convertDKCtoGworld4Sepia(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen) {
    return ReadRGB(buffer, byteCount, offscreen);
}

SInt16 myConvert16bitBufferToGWorld(GWorldPtr& offscreen, UInt8* buffer, std::size_t byteCount, long width,
                                    long height) {
    if (buffer == nullptr || width <= 0 || height <= 0)
        return -1;
    // One sample per colour, two bytes each: a 2 by 1 image has 6 samples and needs 12 bytes.
    const std::size_t samples = std::size_t(width) * std::size_t(height) * 3;
    if (!Holds(byteCount, samples * 2))
        return -1;
    // The reduction below is safe in place only in rising order: sample n is read from byte 2n,
    // never behind the byte n being written. It also means the 16-bit data is lost even if the
    // offscreen cannot be made.
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    // Each 16-bit sample keeps its most significant byte, written over the front of the caller's buffer.
    for (std::size_t n = 0; n < samples; ++n)
        buffer[n] = buffer[2 * n];
    // Earlier failures leave the caller's pointer untouched; from here on a failure sets it to
    // null.
    offscreen = nullptr;
    if (NewGWorld(&offscreen, 32, &bounds, nullptr, nullptr, 0) != noErr || offscreen == nullptr) {
        offscreen = nullptr;
        return -1;
    }
    protectTheGworld(offscreen);
    // After the reduction each sample is one byte, so the sample count is also the byte count.
    convertDKCtoGworld2(buffer, samples, offscreen);
    return 0;
}
