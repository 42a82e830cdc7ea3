// The keyer manager: the pixel maps of one keying job (foreground, background, results), the conversion of
// offscreen images to and from the keyer's 16-bit maps, the operator's clicks routed to the reshaping operation of
// the current mode, the colour-tuning sliders, the exclusion mask placed like the picture, and the pipeline that
// keys, softens and composites the picture to show. Keying windows, the page canvas's frames and the print keying
// each drive their own TPrimatteMgr2; TPrimatteMgr is its base and never used alone.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/PBSetup.h"

// The two rectangles that place the exclusion mask: the part of the picture shown, and the frame it is shown in.
// Distinct types, so that a call with the two swapped does not compile.
struct SourceRect {
    Rect rect;
};
struct DestRect {
    Rect rect;
};

// The 12-byte mask record of the pictures' keying records (the input handlers' tJunkMaskStructure).
struct tKeyerMaskRecord {
    Rect rect;
    UInt32 shape;
};
static_assert(sizeof(tKeyerMaskRecord) == 12);

// Operation modes: what a click on the picture does.
enum : SInt16 {
    kModeSelectBackground = 0,
    kModeCleanBackground = 1,
    kModeCleanForeground = 2,
    kModeCoreColour = 3,
    kModeDecolour = 4,
    kModeMidTone = 5,
    kModeTuneAxis = 6,
};

// The tune registers: the axes and weights of the last tuned colour and the radii of those axes at that moment.
// Process-wide, so only one colour tuning can be under way at a time.
extern int tune_axis[3];
extern float tune_contrib[3];
extern float tune_core_in[3];
extern float tune_core_mid[3];
extern float tune_core_out[3];

class TPrimatteMgr {
public:
    TPrimatteMgr();
    // Frees the maps; a manager may be deleted through its base.
    virtual ~TPrimatteMgr();
    TPrimatteMgr(const TPrimatteMgr&) = delete;
    TPrimatteMgr& operator=(const TPrimatteMgr&) = delete;

    // The offscreens (references; the manager disposes the two inputs only in InitializeNew)
    void SetFGGWorldPtr(GWorldPtr offscreen) { fForegroundWorld = offscreen; }
    void SetBGGWorldPtr(GWorldPtr offscreen) { fBackgroundWorld = offscreen; }
    void SetOutGWorldPtr(GWorldPtr offscreen) { fOutputWorld = offscreen; }
    GWorldPtr GetFGGWorldPtr() const { return fForegroundWorld; }
    GWorldPtr GetBGGWorldPtr() const { return fBackgroundWorld; }
    GWorldPtr GetOutGWorldPtr() const { return fOutputWorld; }

    // Sizes and modes
    void SetImageSizeX(SInt16 width);
    void SetImageSizeY(SInt16 height);
    SInt16 GetImageSizeX() const { return fWidth; }
    SInt16 GetImageSizeY() const { return fHeight; }
    SInt32 GetPixelCount() const { return fPixelCount; }
    void SetOperationMode(SInt16 mode) { fOperationMode = mode; }
    SInt16 GetOperationMode() const { return fOperationMode; }
    void SetDisplayMode(SInt16 mode) { fDisplayMode = mode; }
    SInt16 GetDisplayMode() const { return fDisplayMode; }
    void SetReshaped(UInt16 reshaped) { fReshaped = reshaped; }
    UInt16 GetReshaped() const { return fReshaped; }

    // Maps (owned)
    virtual bool AllocateMemory();
    virtual void CleanMemory();
    virtual bool AllocateMemory3();

    // Conversions: each byte times 256 into the map and back, over the part of the offscreen that the manager's
    // size covers. 0, or -1 (message 4101 item 1 for a null map, item 2 for a null offscreen; silent when the
    // pixels cannot be reached).
    int ConvertGWorldToPIXELMap(GWorldPtr offscreen, pixeli* map);
    int ConvertPIXELMapToGWorld(GWorldPtr offscreen, const pixeli* map);
    int ConvertFGGWorldToPIXELMap() { return ConvertGWorldToPIXELMap(fForegroundWorld, fForegroundMap); }
    int ConvertBGGWorldToPIXELMap() { return ConvertGWorldToPIXELMap(fBackgroundWorld, fBackgroundMap); }
    // The red, green and blue bytes (not scaled) at column h, row v; -1 outside the offscreen or without pixels.
    int GetPixelValueFromGWorld(GWorldPtr offscreen, SInt16 h, SInt16 v, pixeli* pixel);

    // The maps, for the passes and for tests. Whoever writes into the background map other than through the
    // conversions above says so with BackgroundMapChanged, before it writes, so that no keying blends with a stale
    // softened copy and the composite and matte maps of the last keying are made from the background it keyed over.
    pixeli* GetForegroundMap() const { return fForegroundMap; }
    pixeli* GetBackgroundMap() const { return fBackgroundMap; }
    pixeli* GetMatteViewMap() {
        MakeShownMaps();
        return fMatteViewMap;
    }
    pixeli* GetKeyedMap() const { return fKeyedMap; }
    void BackgroundMapChanged() {
        MakeShownMaps();
        fSoftenedBackground.BackgroundChanged();
        fKeptKey.Forget();
    }
    // Whoever writes into the foreground or mask map other than through the conversions says so with this, so that
    // the next keying keys every pixel again.
    void ForegroundMapChanged() { fKeptKey.Forget(); }
    // Whether the background is kept softened, and the last keying kept, between keyings (for tests).
    bool HoldsSoftenedBackground() const { return fSoftenedBackground.Holds(); }
    bool HoldsKeptKeying() const { return fKeptKey.Holds(); }

protected:
    // A keying that drew its composite straight into the output offscreen leaves the composite and matte maps to be
    // made from the keyed map and the background when they are first read (or before either changes); the manager
    // of a keying job makes them here. Maps freed or made again have nothing left to make.
    virtual void MakeShownMaps() {}
    virtual void ForgetShownMaps() {}
    // The maps are freed or made again: nothing softened or still to be made belongs to them.
    void MapsReplaced() {
        ForgetShownMaps();
        fSoftenedBackground.BackgroundChanged();
        fKeptKey.Forget();
    }
    // The manager's size from the offscreen's bounds (negative sizes as 0).
    void TakeSizeFrom(GWorldPtr offscreen);
    void FreeMap(pixeli*& map);
    pixeli* NewMap();
    // A new map filled from the offscreen as ConvertGWorldToPIXELMap fills it (its result in *converted).
    pixeli* NewConvertedMap(GWorldPtr offscreen, int* converted);

    pixeli fBaseSample{};
    fixcoef fParameterCopy;
    SInt16 fWidth = 0;
    SInt16 fHeight = 0;
    SInt32 fPixelCount = 0;
    pixeli* fForegroundMap = nullptr;
    pixeli* fBackgroundMap = nullptr;
    pixeli* fMatteViewMap = nullptr;
    pixeli* fKeyedMap = nullptr;
    // The background map softened for the blend colours, kept while its pixels stay the same.
    KeyerSoftenedBackground fSoftenedBackground;
    // The last keying straight into the output, kept while its maps stay the same, so that the next one redoes only
    // the pixels the changed coefficients can change.
    KeyerKeptKey fKeptKey;
    GWorldPtr fForegroundWorld = nullptr;
    GWorldPtr fBackgroundWorld = nullptr;
    GWorldPtr fOutputWorld = nullptr;
    SInt16 fDisplayMode = 0;
    UInt16 fReshaped = 0;
    SInt16 fOperationMode = 0;
};

class TPrimatteMgr2 : public TPrimatteMgr {
public:
    TPrimatteMgr2();
    ~TPrimatteMgr2() override;

    // Set-up. 0; -1 when a map cannot be allocated; -2 without a foreground or background offscreen.
    // Initialize keeps the offscreens with the caller. InitializeNew takes them over: each is disposed as soon as
    // its map is filled (and its reference cleared), so after any call that got that far the caller must not use it.
    int Initialize();
    int InitializeNew();

    bool AllocateMemory() override;
    void CleanMemory() override;
    bool AllocateMemory3() override;

    // The coefficients: the parameter copy after the parameter block's, and both set from a block.
    fixcoef GetParameters();
    void SetParameters(const fixcoef& block);
    PBSetup& GetParameterBlock() { return fParameters; }
    const fixcoef& GetParameterCopy() const { return fParameterCopy; }

    // Reshaping
    // A click at column h, row v (the sample taken from the foreground map when fromMap), by operation mode.
    void Reshape(SInt16 h, SInt16 v, bool fromMap);
    // Every position of the rectangle at a step that keeps the samples at about 32768.
    void Reshape(const Rect& rect);
    // The step in both directions over a dragged rectangle: 1 up to 32768 pixels, else trunc(count / 32768) + 1.
    static int RectangleSampleStep(const Rect& rect);
    void SetSamplePixel(const pixeli& pixel) { fSample = pixel; }
    pixeli GetSamplePixel() const { return fSample; }
    void SpillPlus();
    void SpillMinus();
    void MattePlus();
    void MatteMinus();
    void DetailPlus();
    void DetailMinus();
    // The sliders of the colour tuning on the outer, middle and inner radii of the tuned axes.
    void Reshape_for_spill_slider(float x);
    void Reshape_for_trans_slider(float x);
    void Reshape_for_detail_slider(float x);

    // Matte values and scale
    void SetDefocusValues(SInt16 defocus, SInt16 inward, float shrink);
    void GetDefocusValues(SInt16* defocus, SInt16* inward, float* shrink) const;
    // Copies the three values to the process-wide ones.
    void GetDefocusValues() const;
    // At least 0.5.
    void SetScalingFactor(float factor);
    float GetScalingFactor() const { return fScalingFactor; }

    // Masks
    void SetDoExternalMask(bool on) { fExternalMask = on ? 1 : 0; }
    SInt16 GetDoExternalMask() const { return fExternalMask; }
    SInt16 GetDoExclusionMask() const { return fExclusionMask; }
    // The picture file's exclusion mask, drawn at the scale, cut to the source rectangle and placed (turned by
    // the angle) in the destination rectangle of an output-sized map.
    void SetDoExclusionMask(const FSSpec* file, GWorldPtr source, DestRect destination, SourceRect sourceRect,
                            SInt16 angle, bool keepPosition, float scale);
    tKeyerMaskRecord GetExclusionMask() const { return fExclusionMaskRecord; }
    int RedoExternalMask(const Rect&, SInt16) { return 1; }
    pixeli* GetMaskMap() const { return fMaskMap; }
    pixeli* GetCompositeMap() {
        MakeShownMaps();
        return fCompositeMap;
    }

    // The pipeline: non-zero when the output offscreen received a picture.
    int DisplayImage();

protected:
    void MakeShownMaps() override;
    void ForgetShownMaps() override { fShownMapsPending = false; }

private:
    bool RegistTuneaxis(const pixeli& sample);
    void SliderReshape(float* radii, const float* core, float x, int mode);
    // The final mix of the foreground and composite maps written into the offscreen; false without memory for it.
    bool MixIntoGWorld(GWorldPtr offscreen);
    // The keying with its composite written straight into the output offscreen, the composite and matte maps left to
    // be made; false (nothing done) without those maps or without the output's pixels.
    bool KeyStraightIntoOutput();

    PBSetup fParameters;
    pixeli fSample{};
    pixeli* fMaskMap = nullptr;
    pixeli* fCompositeMap = nullptr;
    SInt16 fExternalMask = 0;
    SInt16 fExclusionMask = 0;
    float fScalingFactor = 1.0f;
    SInt16 fDefocusValue = 0;
    SInt16 fInwardFlag = 0;
    float fShrinkValue = 0.0f;
    tKeyerMaskRecord fExclusionMaskRecord{};
    // The last keying went straight into the output: the composite and matte maps are still to be made.
    bool fShownMapsPending = false;
};
