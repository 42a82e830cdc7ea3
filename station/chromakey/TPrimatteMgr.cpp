#include "station/chromakey/TPrimatteMgr.h"

#include "foundation/Masks.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacMemory.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPixelView.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/KeyerShaping.h"
#include "station/layout/RotatedDrawing.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int tune_axis[3] = {0, 0, 0};
float tune_contrib[3] = {0, 0, 0};
float tune_core_in[3] = {0, 0, 0};
float tune_core_mid[3] = {0, 0, 0};
float tune_core_out[3] = {0, 0, 0};

namespace {

constexpr SInt16 kNullMapItem = 1;       // of kOffscreenErrorStrings
constexpr SInt16 kNullOffscreenItem = 2; // of kOffscreenErrorStrings
constexpr long kMaxRectangleSamples = 32768;

// An offscreen's pixels, locked for a scope and its pixel state put back; silent when they cannot be reached.
class OffscreenPixels {
public:
    explicit OffscreenPixels(GWorldPtr offscreen) {
        fPixMap = GetGWorldPixMap(offscreen);
        if (fPixMap == nullptr)
            return;
        fState = GetPixelsState(fPixMap);
        if (!LockPixels(fPixMap)) {
            fPixMap = nullptr;
            return;
        }
        Rect bounds{};
        GetPixBounds(fPixMap, &bounds);
        view.baseAddr = reinterpret_cast<UInt8*>(GetPixBaseAddr(fPixMap));
        view.rowBytes = GetPixRowBytes(fPixMap);
        view.width = std::max(0, bounds.right - bounds.left);
        view.height = std::max(0, bounds.bottom - bounds.top);
    }
    ~OffscreenPixels() {
        if (fPixMap != nullptr)
            SetPixelsState(fPixMap, fState);
        checkMyMemError(MemError());
    }
    OffscreenPixels(const OffscreenPixels&) = delete;
    OffscreenPixels& operator=(const OffscreenPixels&) = delete;

    bool ok() const { return fPixMap != nullptr && view.baseAddr != nullptr; }
    KeyerPixelView view{};

private:
    PixMapHandle fPixMap = nullptr;
    GWorldFlags fState = 0;
};

// The rows both the view and a width × height map cover, one view row at a time, in bands on the pool.
// copyRow(row, offset in the map, band).
template <class RowCopy> void copyRowsInBands(const KeyerPixelView& view, int width, int height, RowCopy copyRow) {
    const int rows = std::min(view.height, height);
    const int columns = std::min(view.width, width);
    runKeyerBands(rows, [&](long begin, long end, int band) {
        for (long y = begin; y < end; ++y)
            copyRow(KeyerPixelView{view.baseAddr + y * view.rowBytes, view.rowBytes, columns, 1}, y * long(width),
                    band);
    });
}

Rect boundsOf(GWorldPtr offscreen) {
    Rect bounds{};
    GetPortBounds(offscreen, &bounds);
    return bounds;
}

GWorldPtr newScratch(const Rect& bounds) {
    GWorldPtr scratch = nullptr;
    if (NewGWorld(&scratch, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    return scratch;
}

void eraseWhite(GWorldPtr offscreen) {
    KeptGWorld kept;
    SetGWorld(offscreen, nullptr);
    RGBColor fore, white{0xFFFF, 0xFFFF, 0xFFFF};
    GetForeColor(&fore);
    RGBForeColor(&white);
    const Rect bounds = boundsOf(offscreen);
    PaintRect(&bounds);
    RGBForeColor(&fore);
}

} // namespace

// The manager

TPrimatteMgr::TPrimatteMgr() : fParameterCopy{} {}

TPrimatteMgr::~TPrimatteMgr() {
    MapsReplaced();
    FreeMap(fForegroundMap);
    FreeMap(fBackgroundMap);
    FreeMap(fMatteViewMap);
    FreeMap(fKeyedMap);
    fWidth = fHeight = 0;
    fPixelCount = 0;
}

void TPrimatteMgr::SetImageSizeX(SInt16 width) {
    fWidth = std::max<SInt16>(width, 0);
    fPixelCount = SInt32(fWidth) * fHeight;
}

void TPrimatteMgr::SetImageSizeY(SInt16 height) {
    fHeight = std::max<SInt16>(height, 0);
    fPixelCount = SInt32(fWidth) * fHeight;
}

void TPrimatteMgr::TakeSizeFrom(GWorldPtr offscreen) {
    const Rect bounds = boundsOf(offscreen);
    SetImageSizeX(SInt16(bounds.right - bounds.left));
    SetImageSizeY(SInt16(bounds.bottom - bounds.top));
}

void TPrimatteMgr::FreeMap(pixeli*& map) {
    keyerFree(map);
    map = nullptr;
}

pixeli* TPrimatteMgr::NewMap() {
    return fPixelCount > 0 ? newKeyerMap(fWidth, fHeight, true) : nullptr;
}

pixeli* TPrimatteMgr::NewConvertedMap(GWorldPtr offscreen, int* converted) {
    // An empty picture has no map, and the conversion says so as it always did.
    if (fPixelCount <= 0) {
        *converted = ConvertGWorldToPIXELMap(offscreen, nullptr);
        return nullptr;
    }
    // A map that the conversion fills whole is not cleared first: clearing a print-sized map costs as much as
    // converting it. One that the offscreen covers only in part keeps its zeros outside, as every new map has.
    Rect bounds{};
    GetPixBounds(GetGWorldPixMap(offscreen), &bounds);
    const bool whole = bounds.right - bounds.left >= fWidth && bounds.bottom - bounds.top >= fHeight;
    pixeli* map = newKeyerMap(fWidth, fHeight, !whole);
    if (map == nullptr)
        return nullptr;
    *converted = ConvertGWorldToPIXELMap(offscreen, map);
    // Pixels that could not be reached leave the map as a new one is.
    if (*converted != 0 && whole)
        std::memset(map, 0, std::size_t(fPixelCount) * sizeof(pixeli));
    return map;
}

bool TPrimatteMgr::AllocateMemory() {
    MapsReplaced();
    fForegroundMap = NewMap();
    fBackgroundMap = NewMap();
    fMatteViewMap = NewMap();
    fKeyedMap = NewMap();
    return fPixelCount == 0 || (fForegroundMap && fBackgroundMap && fMatteViewMap && fKeyedMap);
}

void TPrimatteMgr::CleanMemory() {
    MapsReplaced();
    FreeMap(fForegroundMap);
    FreeMap(fBackgroundMap);
    FreeMap(fMatteViewMap);
    FreeMap(fKeyedMap);
}

bool TPrimatteMgr::AllocateMemory3() {
    fMatteViewMap = NewMap();
    fKeyedMap = NewMap();
    return fMatteViewMap && fKeyedMap;
}

int TPrimatteMgr::ConvertGWorldToPIXELMap(GWorldPtr offscreen, pixeli* map) {
    if (map == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, kNullMapItem);
        return -1;
    }
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, kNullOffscreenItem);
        return -1;
    }
    // The composite and matte maps still to be made are made from the maps as the keying left them, before any of
    // those maps (or the two themselves) take new pixels; the foreground plays no part in them.
    if (map == fBackgroundMap)
        BackgroundMapChanged();
    else if (map != fForegroundMap)
        MakeShownMaps();
    // New pixels in any map the keying reads or writes: the next keying keys every pixel.
    fKeptKey.Forget();
    OffscreenPixels pixels(offscreen);
    if (!pixels.ok())
        return -1;
    copyRowsInBands(pixels.view, fWidth, fHeight,
                    [map](const KeyerPixelView& row, long at, int) { copyPixelViewToMap(row, map + at); });
    return 0;
}

int TPrimatteMgr::ConvertPIXELMapToGWorld(GWorldPtr offscreen, const pixeli* map) {
    if (map == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, kNullMapItem);
        return -1;
    }
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, kNullOffscreenItem);
        return -1;
    }
    OffscreenPixels pixels(offscreen);
    if (!pixels.ok())
        return -1;
    copyRowsInBands(pixels.view, fWidth, fHeight,
                    [map](const KeyerPixelView& row, long at, int) { copyMapToPixelView(map + at, row); });
    return 0;
}

bool TPrimatteMgr2::MixIntoGWorld(GWorldPtr offscreen) {
    MakeShownMaps();
    if (fForegroundMap == nullptr || fCompositeMap == nullptr || offscreen == nullptr)
        return fPixelCount == 0;
    OffscreenPixels pixels(offscreen);
    if (!pixels.ok())
        return true;
    // Each band mixes a row into a row buffer of its own and converts it straight into the offscreen, so the mix
    // needs no whole map; the buffers are one block, each a whole number of cache lines apart.
    constexpr long kLine = 64 / long(sizeof(pixeli));
    const long stride = (long(fWidth) + kLine - 1) / kLine * kLine;
    const int bands = keyerBandCount();
    auto* rows = static_cast<pixeli*>(keyerAllocate(sizeof(pixeli) * std::size_t(stride) * std::size_t(bands), false));
    if (rows == nullptr && fPixelCount > 0)
        return false;
    initUInt8ToFloatTable();
    copyRowsInBands(pixels.view, fWidth, fHeight, [&](const KeyerPixelView& row, long at, int band) {
        pixeli* mixed = rows + long(band) * stride;
        finalMixPixels(fForegroundMap + at, fCompositeMap + at, mixed, row.width);
        copyMapToPixelView(mixed, row);
    });
    keyerFree(rows);
    return true;
}

int TPrimatteMgr::GetPixelValueFromGWorld(GWorldPtr offscreen, SInt16 h, SInt16 v, pixeli* pixel) {
    if (offscreen == nullptr || pixel == nullptr)
        return -1;
    OffscreenPixels pixels(offscreen);
    if (!pixels.ok() || h < 0 || v < 0 || h >= pixels.view.width || v >= pixels.view.height)
        return -1;
    const UInt8* p = pixels.view.baseAddr + long(v) * pixels.view.rowBytes + 4L * h;
    pixel->r = p[1];
    pixel->g = p[2];
    pixel->b = p[3];
    return 0;
}

// The manager of a keying job

TPrimatteMgr2::TPrimatteMgr2() : fDefocusValue(gDefocusValue), fInwardFlag(gInwardFlag), fShrinkValue(gShrinkValue) {
    fParameters.get(&fParameterCopy);
}

TPrimatteMgr2::~TPrimatteMgr2() {
    TPrimatteMgr2::CleanMemory();
}

bool TPrimatteMgr2::AllocateMemory() {
    const bool base = TPrimatteMgr::AllocateMemory();
    fMaskMap = NewMap();
    fCompositeMap = NewMap();
    return base && (fPixelCount == 0 || (fMaskMap && fCompositeMap));
}

void TPrimatteMgr2::MakeShownMaps() {
    if (!fShownMapsPending)
        return;
    fShownMapsPending = false;
    fParameters.composite(fKeyedMap, fBackgroundMap, fCompositeMap, fMatteViewMap, fWidth, fHeight);
}

void TPrimatteMgr2::CleanMemory() {
    TPrimatteMgr::CleanMemory();
    FreeMap(fMaskMap);
    FreeMap(fCompositeMap);
}

bool TPrimatteMgr2::AllocateMemory3() {
    const bool shown = TPrimatteMgr::AllocateMemory3();
    fMaskMap = NewMap();
    fCompositeMap = NewMap();
    return shown;
}

int TPrimatteMgr2::Initialize() {
    if (fForegroundWorld == nullptr || fBackgroundWorld == nullptr)
        return -2;
    fOperationMode = 0;
    fDisplayMode = 0;
    fReshaped = 1;
    TakeSizeFrom(fForegroundWorld);
    CleanMemory();
    // Every map is checked: a picture at print resolution may not fit.
    if (!AllocateMemory()) {
        CleanMemory();
        return -1;
    }
    const int foreground = ConvertFGGWorldToPIXELMap();
    const int background = ConvertBGGWorldToPIXELMap();
    return foreground != 0 ? foreground : background;
}

int TPrimatteMgr2::InitializeNew() {
    if (fForegroundWorld == nullptr || fBackgroundWorld == nullptr)
        return -2;
    fOperationMode = 0;
    fDisplayMode = 0;
    fReshaped = 1;
    TakeSizeFrom(fForegroundWorld);
    CleanMemory();

    int foreground = 0;
    fForegroundMap = NewConvertedMap(fForegroundWorld, &foreground);
    if (fForegroundMap == nullptr && fPixelCount > 0)
        return -1;
    DisposeGWorld(fForegroundWorld);
    fForegroundWorld = nullptr;

    int background = 0;
    MapsReplaced();
    fBackgroundMap = NewConvertedMap(fBackgroundWorld, &background);
    if (fBackgroundMap == nullptr && fPixelCount > 0)
        return -1;
    DisposeGWorld(fBackgroundWorld);
    fBackgroundWorld = nullptr;

    if (!AllocateMemory3())
        return -1;
    return foreground == 0 && background == 0 ? 0 : -1;
}

fixcoef TPrimatteMgr2::GetParameters() {
    fParameters.get(&fParameterCopy);
    return fParameterCopy;
}

void TPrimatteMgr2::SetParameters(const fixcoef& block) {
    std::memcpy(&fParameterCopy, &block, sizeof(fixcoef));
    fParameters.set(&fParameterCopy);
}

bool TPrimatteMgr2::RegistTuneaxis(const pixeli& sample) {
    // A colour at the key colour has no triangle: the registers keep the last tuned colour.
    if (getcontrib(&sample, tune_axis, tune_contrib, &fParameterCopy) != 1)
        return false;
    for (int k = 0; k < 3; ++k) {
        tune_core_in[k] = fParameterCopy.l_in[tune_axis[k]];
        tune_core_mid[k] = fParameterCopy.l_mid[tune_axis[k]];
        tune_core_out[k] = fParameterCopy.l_out[tune_axis[k]];
    }
    return true;
}

void TPrimatteMgr2::Reshape(SInt16 h, SInt16 v, bool fromMap) {
    if (fromMap) {
        if (fForegroundMap == nullptr || h < 0 || v < 0 || h >= fWidth || v >= fHeight)
            return;
        const pixeli& p = fForegroundMap[long(v) * fWidth + h];
        fSample.r = p.r;
        fSample.g = p.g;
        fSample.b = p.b;
    }
    switch (fOperationMode) {
    case kModeSelectBackground:
        fParameters.pb_select_bg(&fSample);
        break;
    case kModeCleanBackground:
        fParameters.pb_clean_bg(&fSample, 1);
        break;
    case kModeCleanForeground:
        fParameters.pb_clean_fg(&fSample, 1);
        break;
    case kModeCoreColour:
        if (RegistTuneaxis(fSample)) {
            for (int k = 0; k < 3; ++k)
                fParameterCopy.l_out[tune_axis[k]] =
                    float(double(fParameterCopy.l_out[tune_axis[k]]) * (1.0 + double(tune_contrib[k]) * 0.1));
            remove_inconsistence(2, &fParameterCopy);
        }
        break;
    case kModeDecolour:
        jut_out(&fSample, 1, &fParameterCopy);
        break;
    case kModeMidTone:
        dnt_mid(&fSample, 1, &fParameterCopy);
        remove_inconsistence(1, &fParameterCopy);
        break;
    case kModeTuneAxis:
        RegistTuneaxis(fSample);
        break;
    default:
        break;
    }
    fReshaped = 1;
}

int TPrimatteMgr2::RectangleSampleStep(const Rect& rect) {
    const long count = long(rect.right - rect.left) * long(rect.bottom - rect.top);
    return count <= kMaxRectangleSamples ? 1 : int(count / kMaxRectangleSamples) + 1;
}

void TPrimatteMgr2::Reshape(const Rect& rect) {
    const int step = RectangleSampleStep(rect);
    TMyProgressIndicator* progress = gProgressIndicator;
    if (progress != nullptr) {
        progress->SetTitle(CStr255_AC("Chroma Keying\xC9"));
        progress->Start(-1, 0);
    }
    for (int h = rect.left; h <= rect.right; h += step)
        for (int v = rect.top; v <= rect.bottom; v += step)
            if (h >= 0 && v >= 0 && h < fWidth && v < fHeight)
                Reshape(SInt16(h), SInt16(v), true);
    if (progress != nullptr)
        progress->Stop();
}

void TPrimatteMgr2::SpillPlus() {
    fParameters.pb_spill_plus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::SpillMinus() {
    fParameters.pb_spill_minus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::MattePlus() {
    fParameters.pb_matte_plus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::MatteMinus() {
    fParameters.pb_matte_minus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::DetailPlus() {
    fParameters.pb_detail_plus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::DetailMinus() {
    fParameters.pb_detail_minus(&fSample);
    fReshaped = 1;
}

void TPrimatteMgr2::SliderReshape(float* radii, const float* core, float x, int mode) {
    for (int k = 0; k < 3; ++k)
        radii[tune_axis[k]] = core[k] + tune_contrib[k] * x;
    for (int k = 0; k < 3; ++k)
        if (!(radii[tune_axis[k]] > 1.0f))
            radii[tune_axis[k]] = 1.0f;
    remove_inconsistence(mode, &fParameterCopy);
    fParameters.set(&fParameterCopy);
    fReshaped = 1;
}

void TPrimatteMgr2::Reshape_for_spill_slider(float x) {
    SliderReshape(fParameterCopy.l_out, tune_core_out, x, 2);
}

void TPrimatteMgr2::Reshape_for_trans_slider(float x) {
    SliderReshape(fParameterCopy.l_mid, tune_core_mid, x, 1);
}

void TPrimatteMgr2::Reshape_for_detail_slider(float x) {
    SliderReshape(fParameterCopy.l_in, tune_core_in, x, 0);
}

void TPrimatteMgr2::SetDefocusValues(SInt16 defocus, SInt16 inward, float shrink) {
    fDefocusValue = defocus;
    fInwardFlag = inward;
    fShrinkValue = shrink;
    fReshaped = 1;
}

void TPrimatteMgr2::GetDefocusValues(SInt16* defocus, SInt16* inward, float* shrink) const {
    *defocus = fDefocusValue;
    *inward = fInwardFlag;
    *shrink = fShrinkValue;
}

void TPrimatteMgr2::GetDefocusValues() const {
    gDefocusValue = fDefocusValue;
    gInwardFlag = fInwardFlag;
    gShrinkValue = fShrinkValue;
}

void TPrimatteMgr2::SetScalingFactor(float factor) {
    fScalingFactor = factor < 0.5f ? 0.5f : factor;
}

void TPrimatteMgr2::SetDoExclusionMask(const FSSpec* file, GWorldPtr source, DestRect destination,
                                       SourceRect sourceRect, SInt16 angle, bool keepPosition, float scale) {
    fExclusionMask = hasExclusionMask(file) ? 1 : 0;
    ForegroundMapChanged();
    if (fExclusionMask == 0) {
        if (fMaskMap != nullptr)
            std::memset(fMaskMap, 0, std::size_t(fPixelCount) * sizeof(pixeli));
        return;
    }
    // Without a mask map (before Initialize) there is nothing to place the mask in.
    if (source == nullptr || fOutputWorld == nullptr || fMaskMap == nullptr)
        return;
    GWorldPtr drawn = newScratch(boundsOf(source));
    if (drawn == nullptr)
        return;
    // Erased to white and the shapes painted black.
    copyExclusionMaskToOffscreen(drawn, file, scale);

    Rect target = destination.rect;
    if (!keepPosition)
        OffsetRect(&target, SInt16(-target.left), SInt16(-target.top));
    // A drawing the size of the output, placed whole and unturned over it, is already the placed mask: it goes
    // into the map in bands without a copy through a second offscreen.
    const Rect drawnBounds = boundsOf(drawn), outputBounds = boundsOf(fOutputWorld);
    if (angle == 0 && EqualRect(&drawnBounds, &outputBounds) && EqualRect(&sourceRect.rect, &drawnBounds) &&
        EqualRect(&target, &outputBounds)) {
        ConvertGWorldToPIXELMap(drawn, fMaskMap);
        DisposeGWorld(drawn);
        return;
    }

    GWorldPtr placed = newScratch(outputBounds);
    if (placed == nullptr) {
        DisposeGWorld(drawn);
        return;
    }
    // Outside the placed picture nothing is inside a shape.
    const Rect placedBounds = boundsOf(placed);
    const bool covered = angle == 0 && target.left <= placedBounds.left && target.top <= placedBounds.top &&
                         target.right >= placedBounds.right && target.bottom >= placedBounds.bottom;
    if (!covered)
        eraseWhite(placed);
    if (angle != 0) {
        const Rect turnedBounds{0, 0, SInt16(target.bottom - target.top), SInt16(target.right - target.left)};
        if (GWorldPtr turned = newScratch(turnedBounds)) {
            copyGWorldToGWorld(drawn, turned, &sourceRect.rect, &turnedBounds);
            // Opaque, so that the turned drawing replaces the white behind it everywhere it lands.
            myFillOffscreen(turned);
            DrawRotatedGWorld(angle, placed, turned, CRect_AC(target));
            DisposeGWorld(turned);
        }
    } else {
        copyGWorldToGWorld(drawn, placed, &sourceRect.rect, &target);
    }
    ConvertGWorldToPIXELMap(placed, fMaskMap);
    DisposeGWorld(drawn);
    DisposeGWorld(placed);
}

bool TPrimatteMgr2::KeyStraightIntoOutput() {
    // The maps are made later from the keyed map and the background, so they must be there to be made.
    if (fCompositeMap == nullptr || fMatteViewMap == nullptr)
        return false;
    OffscreenPixels pixels(fOutputWorld);
    if (!pixels.ok())
        return false;
    fParameters.pixelprocIntoView(fForegroundMap, fKeyedMap, fBackgroundMap, fMaskMap, pixels.view, fWidth, fHeight,
                                  &fSoftenedBackground, &fKeptKey);
    fShownMapsPending = true;
    return true;
}

int TPrimatteMgr2::DisplayImage() {
    if (fDefocusValue < 0 || fDefocusValue > 50) {
        char text[64];
        std::snprintf(text, sizeof text, "fDefocusValue is out of range %i", int(fDefocusValue));
        DisplayNormalMessage(text);
        fDefocusValue = 0;
    }
    if (!(fShrinkValue >= 0.0f && fShrinkValue <= 1.0f)) {
        char text[64];
        std::snprintf(text, sizeof text, "fShrinkValue is %f", double(fShrinkValue));
        DisplayNormalMessage(text);
        fShrinkValue = 0.0f;
    }
    if (fOutputWorld == nullptr || fKeyedMap == nullptr)
        return 0;
    bool shown = false; // the keying wrote the output itself
    if (fReshaped) {
        fParameters.extmsk(fExclusionMask);
        if (gUseDefocus) {
            fParameters.defocus(SInt32(float(fDefocusValue) / fScalingFactor));
            fParameters.inward_flag(fInwardFlag);
            fParameters.shrink_val(fShrinkValue);
        } else {
            fParameters.defocus(0);
            fParameters.inward_flag(0);
            fParameters.shrink_val(0.0f);
        }
        fParameters.translate();
        // The maps of the last keying are all made again now. Only a keying straight into the output keeps what it
        // did for the next.
        ForgetShownMaps();
        const bool straight = fParameters.maskppChangesNothing() && fDisplayMode == 0 && fExternalMask == 0;
        if (!fParameters.maskppChangesNothing()) {
            fKeptKey.Forget();
            fParameters.pixelproc(fForegroundMap, fKeyedMap, fBackgroundMap, fMaskMap, fWidth, fHeight,
                                  &fSoftenedBackground);
            fParameters.maskpp(fKeyedMap, fWidth, fHeight);
            fParameters.composite(fKeyedMap, fBackgroundMap, fCompositeMap, fMatteViewMap, fWidth, fHeight);
        } else if (straight && KeyStraightIntoOutput()) {
            shown = true;
        } else {
            fKeptKey.Forget();
            // Without a matte pass between them, each piece of the picture is composited as soon as it is keyed.
            fParameters.pixelprocAndComposite(fForegroundMap, fKeyedMap, fBackgroundMap, fMaskMap, fCompositeMap,
                                              fMatteViewMap, fWidth, fHeight, &fSoftenedBackground);
        }
    }
    if (shown) {
        // The output holds the composite already.
    } else if (fDisplayMode != 0) {
        MakeShownMaps();
        ConvertPIXELMapToGWorld(fOutputWorld, fMatteViewMap);
    } else if (fExternalMask != 0) {
        if (!MixIntoGWorld(fOutputWorld))
            return 0;
    } else {
        MakeShownMaps();
        ConvertPIXELMapToGWorld(fOutputWorld, fCompositeMap);
    }
    fReshaped = 0;
    return 1;
}
