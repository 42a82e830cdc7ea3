// The processor's colour work on a finished page. Matching uses the station's colour worlds; toning and the
// six-value adjustment follow the station's tone curves and lookup tables value for value, so that a page printed
// through the processor looks as the same page printed from the station.
#include "processor/imaging/ColorHelpers.h"

#include "foundation/ColorProfiles.h"
#include "foundation/GrayScale.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PixelBuffers.h"
#include "prefs/PrinterKinds.h"
#include "processor/imaging/ImagingHooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace processor {

namespace {

bool AllZero(const myImageColorAdjustInfo& v) {
    return v.red == 0 && v.green == 0 && v.blue == 0 && v.dark == 0 && v.light == 0 && v.gamma == 0;
}

bool SameName(ConstStr255Param a, ConstStr255Param b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The red, green and blue bytes of the whole offscreen, three a pixel; empty when the offscreen cannot be read or the
// memory is not there.
std::vector<UInt8> ColourBytes(GWorldPtr offscreen) {
    long width = 0, height = 0;
    {
        const LockedGWorldInfo locked(offscreen);
        if (!locked.ok)
            return {};
        width = locked.info.width;
        height = locked.info.height;
    }
    std::vector<UInt8> bytes;
    if (width <= 0 || height <= 0)
        return bytes;
    try {
        bytes.resize(std::size_t(width) * std::size_t(height) * 3);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!convertGWorldToDKC(offscreen, bytes.data(), bytes.size()))
        return {};
    return bytes;
}

// The tone curve of one adjustment v (−1 < v < 1): exponent 1 / (1 + v) above 0, 1 − v otherwise, entry
// i = trunc(0.5 + 256 × (i / 256)^p) held at 255.
std::array<UInt8, 256> ToneCurve(double v) {
    const double exponent = v > 0 ? 1.0 / (1.0 + v) : 1.0 - v;
    std::array<UInt8, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = UInt8(std::min(255.0, std::trunc(0.5 + 256.0 * std::pow(i / 256.0, exponent))));
    return table;
}

// The grey source toned with the tone's red, green and blue in per cent into the destination; false when the tone is
// out of range or the source cannot be read. All six values zero leaves the destination.
bool TonePage(GWorldPtr source, const myImageColorAdjustInfo& tone, GWorldPtr destination) {
    if (AllZero(tone))
        return true;
    const double values[3] = {tone.red / 100.0, tone.green / 100.0, tone.blue / 100.0};
    for (double v : values)
        if (!(std::fabs(v) < 1.0))
            return false;
    std::vector<UInt8> bytes = ColourBytes(source);
    if (bytes.empty())
        return false;
    ProcessorPollEvent();
    const std::array<UInt8, 256> curves[3] = {ToneCurve(values[0]), ToneCurve(values[1]), ToneCurve(values[2])};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = curves[i % 3][bytes[i]];
    ProcessorPollEvent();
    return convertDKCtoGworld4Sepia(bytes.data(), bytes.size(), destination);
}

// One channel's value v with the colour, dark, light and gamma adjustments (each −32 … 32).
UInt8 AdjustedValue(int v, SInt16 channel, SInt16 dark, SInt16 light, SInt16 gamma) {
    const double h = v / 255.0;
    const double g = std::abs(gamma);
    const double curve = gamma > 0 ? h * h : gamma < 0 ? std::sqrt(h) : 0.0;
    const double w = (h * (32 - g) + curve * g) / 32.0;
    double o = (255.0 + 2.0 * (channel + dark + light)) * w - 2.0 * dark;
    if (o > 0)
        o += 0.5;
    return UInt8(std::trunc(std::clamp(o, 0.0, 255.0)));
}

} // namespace

bool FindProfile(OSType profileClass, FSSpec* found, ConstStr255Param name) {
    if (found == nullptr || name == nullptr)
        return false;
    // The class narrows the search: a display profile that shares a printer profile's file name is never taken for
    // it.
    const CMSearchRecord record{0, profileClass, 0, 0, cmMatchProfileClass};
    CMProfileSearchRef search = nullptr;
    UInt32 count = 0;
    if (CMNewProfileSearch(&record, nullptr, &count, &search) != noErr)
        return false;
    bool matched = false;
    for (UInt32 index = 1; index <= count && !matched; ++index) {
        CMProfileRef profile = nullptr;
        if (CMSearchGetIndProfile(search, index, &profile) != noErr)
            continue;
        CMProfileLocation location{};
        const CMError located = CMGetProfileLocation(profile, &location);
        CMCloseProfile(profile);
        if (located == noErr && location.locType == cmFileBasedProfile &&
            SameName(location.u.fileLoc.spec.name, name)) {
            *found = location.u.fileLoc.spec;
            matched = true;
        }
    }
    CMDisposeProfileSearch(search);
    return matched;
}

bool matchInputAndOutput(GWorldPtr page, const tColorSyncPrefs* record, SInt16 printerType) {
    if (!CS2_available() || record == nullptr || page == nullptr)
        return false;
    if (printerType < 0 || printerType >= kColorSyncPrinterEntries)
        return false;
    const tPrinterColorSyncPrefs& printer = record->printers[printerType];
    if (record->useColorSync == 0 || printer.useProfile == 0)
        return false;
    GWorldFlags saved = 0;
    PixMapHandle pixMap = GetPixMapAndLockIt(page, &saved);
    if (pixMap == nullptr)
        return false;
    const CMError result = MyMatchBitmap(pixMap, record->inputProfile, printer.outputProfile);
    mySetPixelsState(pixMap, saved);
    return result == noErr;
}

CMError myCWMatchPixMap(CMWorldRef world, PixMapHandle pixMap) {
    return ::myCWMatchPixMap(world, pixMap);
}

bool ConvertOffscreenToSepiaSpooler(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination, SInt16 kind,
                                    const tOldTimePhotoPrefs& oldTime) {
    if (source == nullptr || destination == nullptr)
        return true;
    if (kind != kToneOldTimeColor) {
        doGrayScaleTheImageInGWorld(source);
        TonePage(source, tone, destination);
        return true;
    }
    GWorldPtr colour = myDuplicateGWorld(source);
    if (colour == nullptr)
        return true;
    doGrayScaleTheImageInGWorld(destination);
    TonePage(destination, oldTime.tone, destination);
    const Rect bounds = myGetPortRect(source);
    GWorldPtr mask = myCreateMaskGWorld(&bounds, OldTimeColourMaskPercent(oldTime));
    if (mask != nullptr)
        myCopyDeepMask(colour, mask, destination, &bounds, &bounds, &bounds, srcCopy, nullptr);
    myDisposeGWorld(mask, false);
    myDisposeGWorld(colour, false);
    return true;
}

bool ApplyColorSettingsToOffscreen(GWorldPtr source, myImageColorAdjustInfo values, GWorldPtr destination) {
    if (AllZero(values))
        return true;
    std::vector<UInt8> bytes = ColourBytes(source);
    if (bytes.empty())
        return false;
    for (SInt16 v : {values.red, values.green, values.blue, values.dark, values.light, values.gamma})
        if (v < -32 || v > 32)
            return true;
    ProcessorPollEvent();
    const SInt16 channels[3] = {values.red, values.green, values.blue};
    UInt8 tables[3][256];
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            tables[k][v] = AdjustedValue(v, channels[k], values.dark, values.light, values.gamma);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = tables[i % 3][bytes[i]];
    ProcessorPollEvent();
    convertDKCtoGworld3(bytes.data(), bytes.size(), destination);
    return true;
}

bool ApplyColorSettingsToOffscreen(GWorldPtr source, const myUpdColorAdjustInfo& values, GWorldPtr destination) {
    const auto low16 = [&](int record) { return SInt16(values.slots[record].value & 0xFFFF); };
    const myImageColorAdjustInfo six{low16(0), low16(1), low16(2), low16(3), low16(4), low16(6)};
    return ApplyColorSettingsToOffscreen(source, six, destination);
}

} // namespace processor
