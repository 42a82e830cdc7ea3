/*
 * Tones and colour-adjusts offscreens by unpacking them into a temporary block of 3-byte pixels,
 * changing the bytes there and writing them back. Sepia toning goes through SCadjustRGB; the
 * six-value adjustment fills myLUT with one 256-entry table per channel and maps each byte through
 * it. ConvertOffscreenToSepiaNew greys the picture before toning and, for the old-time kind, lays
 * the colour copy over the result. myPollEvent runs between the long steps, and since myLUT is
 * shared, the tables must not be refilled while pixels are being mapped.
 */
#include "station/preview/SepiaToning.h"

#include "foundation/GrayScale.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PixelBuffers.h"
#include "platform/carbon/MacMemory.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "station/camera/ToneCurves.h"
#include "widgets/EventPollHooks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

unsigned char myLUT[3 * 256];

tAllocationFailureSeam& SepiaBufferAllocationSeam() {
    static tAllocationFailureSeam seam;
    return seam;
}

namespace {

bool allZero(const myImageColorAdjustInfo& v) {
    return v.red == 0 && v.green == 0 && v.blue == 0 && v.dark == 0 && v.light == 0 && v.gamma == 0;
}

// One block of width × height × 3 bytes for the source's bounds, released with the object.
class WorkingBuffer {
public:
    // Any failure leaves fHandle null, so made() has to be asked before bytes() is used; the
    // source is locked only while its width and height are read.
    explicit WorkingBuffer(GWorldPtr source) {
        long width = 0;
        long height = 0;
        {
            LockedGWorldInfo locked(source);
            if (!locked.ok)
                return;
            width = locked.info.width;
            height = locked.info.height;
        }
        if (width <= 0 || height <= 0 || SepiaBufferAllocationSeam().nextFails())
            return;
        fSize = static_cast<Size>(width * height * 3);
        fHandle = NewHandle(fSize);
        // The block stays locked for its whole life, since bytes() gives out a plain pointer that
        // would go stale if the Memory Manager moved the block.
        if (fHandle)
            HLock(fHandle);
    }
    ~WorkingBuffer() {
        if (fHandle)
            DisposeHandle(fHandle);
    }
    WorkingBuffer(const WorkingBuffer&) = delete;
    WorkingBuffer& operator=(const WorkingBuffer&) = delete;

    bool made() const { return fHandle != nullptr; }
    Handle handle() const { return fHandle; }
    UInt8* bytes() const { return reinterpret_cast<UInt8*>(*fHandle); }
    std::size_t size() const { return static_cast<std::size_t>(fSize); }

private:
    Handle fHandle = nullptr;
    Size fSize = 0;
};

} // namespace

bool ConvertOffscreenToSepia(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination) {
    if (allZero(tone)) {
        DisplayNormalMessage(" ConvertOffscreenToSepia did NOTHING ");
        return true;
    }
    WorkingBuffer buffer(source);
    if (!buffer.made())
        return false;
    myPollEvent();
    if (!convertGWorldToDKC(source, buffer.bytes(), buffer.size()))
        return false;
    myPollEvent();
    // The percentages become fractions, 25 giving 0.25; a nonzero answer stops here, before the
    // destination is written.
    if (SCadjustRGB(buffer.bytes(), static_cast<long>(buffer.size()), tone.red / 100.0, tone.green / 100.0,
                    tone.blue / 100.0) != 0)
        return false;
    myPollEvent();
    const bool written = convertDKCtoGworld4Sepia(buffer.bytes(), buffer.size(), destination);
    myPollEvent();
    return written;
}

bool ConvertOffscreenToSepiaNew(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination, SInt16 kind) {
    if (kind != kToneOldTimeColor) {
        doGrayScaleTheImageInGWorld(source);
        return ConvertOffscreenToSepia(source, tone, destination);
    }
    // The colour copy has to be taken before the greying, because source and destination are the
    // same offscreen for the callers.
    GWorldPtr colour = myDuplicateGWorld(source);
    if (!colour)
        return false;
    const tOldTimePhotoPrefs* oldTime = getMyOldTimePhotoPrefs();
    doGrayScaleTheImageInGWorld(destination);
    bool toned = ConvertOffscreenToSepia(destination, oldTime->tone, destination);
    Rect bounds{};
    {
        LockedGWorldInfo locked(source);
        if (locked.ok)
            bounds = Rect{0, 0, locked.info.height, locked.info.width};
    }
    // An opacity of 30 gives the mask 70. The colour is laid over even when the toning failed, and
    // `toned` still reports that failure.
    GWorldPtr mask = myCreateMaskGWorld(&bounds, static_cast<SInt16>(100 - oldTime->opacity));
    if (mask)
        myCopyDeepMask(colour, mask, destination, &bounds, &bounds, &bounds, srcCopy, nullptr);
    else
        toned = false;
    myDisposeGWorld(mask, false);
    myDisposeGWorld(colour, false);
    return toned;
}

bool ApplyColorSettingsToOffscreen(GWorldPtr source, myImageColorAdjustInfo values, GWorldPtr destination) {
    if (allZero(values))
        return true;
    WorkingBuffer buffer(source);
    if (!buffer.made())
        return false;
    myPollEvent();
    convertGWorldToDKC(source, buffer.bytes(), buffer.size());
    myPollEvent();
    Handle h = buffer.handle();
    upd2500ColorAdjustRGBHandle(h, values.red, values.green, values.blue, values.dark, values.light, values.gamma);
    myPollEvent();
    convertDKCtoGworld3(buffer.bytes(), buffer.size(), destination);
    myPollEvent();
    return true;
}

SInt16 upd2500ColorAdjustRGBHandle(char** buffer, SInt16 red, SInt16 green, SInt16 blue, SInt16 dark, SInt16 light,
                                   SInt16 gamma) {
    return upd2500ColorAdjustRGBHandleLUT(buffer, red, green, blue, dark, light, gamma);
}

SInt16 upd2500ColorAdjustRGBHandleLUT(char** buffer, SInt16 red, SInt16 green, SInt16 blue, SInt16 dark, SInt16 light,
                                      SInt16 gamma) {
    if (!buffer || !*buffer)
        return -1;
    const Size size = GetHandleSize(buffer);
    if (size % 3 != 0)
        return -1;
    for (SInt16 v : {red, green, blue, dark, light, gamma})
        if (!checkColorAdjRange(v))
            return -1;
    myPollEvent();
    const SInt16 channels[3] = {red, green, blue};
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v) {
            unsigned char value = static_cast<unsigned char>(v);
            getNewByteValueLUT(value, channels[k], dark, light, gamma);
            myLUT[k * 256 + v] = value;
        }
    // The handle's lock state is saved and put back, so a block WorkingBuffer had locked stays
    // locked for its owner.
    const SInt8 state = HGetState(buffer);
    HLock(buffer);
    auto* bytes = reinterpret_cast<unsigned char*>(*buffer);
    // The byte's place in its pixel picks the table: byte 4 with value 10 has 4 % 3 = 1 and reads
    // entry 266, in the green table.
    for (Size i = 0; i < size; ++i)
        bytes[i] = myLUT[(i % 3) * 256 + bytes[i]];
    HSetState(buffer, state);
    return 0;
}

// Blends the straight line with a square (gamma above 0, darker middle tones) or a root (below 0,
// lighter ones), fully at 32. The channel, dark and light values then change the slope, and dark
// also lowers the line: value 128 with red 10 gives 275 * 128 / 255 = 138; with dark 10 instead it
// gives 118, while 255 stays 255.
SInt16 getNewByteValueLUT(unsigned char& value, SInt16 channel, SInt16 dark, SInt16 light, SInt16 gamma) {
    const double h = value / 255.0;
    const double g = std::abs(gamma);
    const double curve = gamma > 0 ? h * h : gamma < 0 ? std::sqrt(h) : 0.0;
    const double w = (h * (32 - g) + curve * g) / 32.0;
    double o = (255.0 + 2.0 * (channel + dark + light)) * w - 2.0 * dark;
    if (o > 0)
        o += 0.5;
    if (o < 0)
        o = 0;
    if (o > 255)
        o = 255;
    value = static_cast<unsigned char>(std::trunc(o));
    return 0;
}

bool checkColorAdjRange(SInt16 value) {
    return value >= -32 && value <= 32;
}
