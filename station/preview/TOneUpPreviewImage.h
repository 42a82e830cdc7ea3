// The one-up overlay mode's image view ('cpic' of main view '4vue'): one picture cut to the crop of the preview
// settings, shifted and zoomed inside its frame, with the chosen overlay graphic drawn over it through the graphic's
// mask. The operator shifts it with the arrow keys or, while editing, by dragging it, and zooms it with "+", "-" or
// a double click; the amounts follow the picture's resolution, so that a step moves the print the same whatever the
// preview's size. Each picture keeps its shift, zoom and crop in its image-properties record: they are written when
// another picture is shown, when the crop changes and when the view goes away, and read when it is shown again.
// The operator changes the graphic in the overlay list window (view 1128), whose list the layout editor builds.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "station/preview/TPreviewImage.h"

struct tImageProperties;

#include <functional>

// The overlay list window of the one-up view, made from view 1128.
inline constexpr IDType kOneUpOverlayWindowID = FOUR_CHAR_CODE("ouol");
inline constexpr SInt16 kOneUpOverlayWindowView = 1128;

// The list 'smpc' of that window as the one-up view reaches it (the layout editor's one-up overlay list): it serves
// the owner view, which takes the graphic chosen through SetGraphicsOffscreen.
class TOneUpOverlayChooser {
public:
    virtual ~TOneUpOverlayChooser() = default;
    virtual void SetOwnerView(TView* owner) = 0;
    // The category's graphics shown.
    virtual void ShowCategory(const CStr255_AC& category) = 0;
};

class TOneUpPreviewImage : public TPreviewImage {
public:
    TOneUpPreviewImage();
    TOneUpPreviewImage(const TOneUpPreviewImage& other);
    TOneUpPreviewImage& operator=(const TOneUpPreviewImage&) = delete;
    ~TOneUpPreviewImage() override;
    TOneUpPreviewImage* Clone() const override { return new TOneUpPreviewImage(*this); }
    // Takes the overlay chosen last.
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;
    // Arrows shift by 3, "+" and "-" zoom; other keys go on.
    void DoKeyEvent(TToolboxEvent* event) override;
    bool WantsToBeTarget() override { return true; }
    // While editing a press drags the picture, and a double click also zooms (out with the option key).
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // A picture's settings changed elsewhere (1349): the defaults are read again and the picture shown anew.
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

    // Pictures: the settings of the picture shown so far are saved, the new one's read (or the defaults taken).
    using TPreviewImage::PreviewImage;
    void PreviewImage(TImageFileObject* image, bool progress) override;
    void ReloadImage() override;
    void Rotate(long command) override;
    void ChangeCropping() override;
    void SaveAllSettingsToImage() override { SavePropertiesToFile(fImage); }
    // Writes the view's shift, zoom and crop with the picture's rotation into its image-properties record.
    void SavePropertiesToFile(TImageFileObject* image);
    // The shift and zoom of the preview settings.
    void SetDefaultsFromPrefs() override;
    // Asked with alert 1018: the shift, zoom, colours and the picture's resolution become the preview settings'
    // defaults for pictures without settings of their own.
    void SetSettingsAsDefault() override;
    // The tool palette 'ckto', while open, shows the shift and zoom (as on a picture of the defaults' resolution)
    // and the zoom slider's range for the current file.
    void UpdateToolWindowSettings() override;

    // The movement in preview pixels, scaled by the picture's resolution, added to the shift.
    void OffsetRect(CPoint_AC delta) override;
    void Zoom(bool in) override;
    void ZoomWithValue(long value) override;
    void ResetView() override;
    void Reset() override { ResetView(); }
    void SetDragging(bool dragging) override { fDragging = dragging; }
    bool IsDragging() const { return fDragging; }
    Point GetShift() const { return fShift; }
    SInt16 GetZoom() const { return fZoom; }
    // Where the picture's part is drawn and which part: empty when there is no picture.
    void Prepare4Drawing(Rect& part, Rect& frame) const;

    // Colour: applied to a copy of the picture as it was before any adjustment.
    void RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool unused) override;
    GWorldPtr GetUnadjustedOffscreen() const { return fUnadjusted; }

    // The overlay graphic: an empty category keeps the graphic there is.
    void SetGraphicsOffscreen(const CStr255_AC& category, const CStr255_AC& name);
    void GetCategoryAndFilename(CStr255_AC& category, CStr255_AC& name) const;
    // The overlay list window (made when it is not there, serving this view and showing the overlay settings'
    // category) brought to the front.
    void ChangeGraphic();
    GWorldPtr GetGraphicsOffscreen() const { return fGraphic; }
    void DoZoomImage(bool highResolution) override;

private:
    double Factor() const;
    void KeepUnadjustedCopy();

    Point fShift{0, 0};
    SInt16 fZoom = 0;
    bool fDragging = false;
    GWorldPtr fGraphic = nullptr;
    CStr255_AC fCategory;
    CStr255_AC fName;
    GWorldPtr fUnadjusted = nullptr;
};

// The overlay graphic of a category's folder (the caller's), null when there is none; the station's wiring installs
// the overlay folders' reader. Without one no graphic is drawn.
using OneUpGraphicLoader = std::function<GWorldPtr(const CStr255_AC& category, const CStr255_AC& name)>;
OneUpGraphicLoader SetOneUpGraphicLoader(OneUpGraphicLoader loader);
// The overlay chosen last, which every new one-up view takes.
extern CStr255_AC gMyCategory;
extern CStr255_AC gMyName;
// The overlay the full-screen zoom of a one-up view shows (not owned).
extern GWorldPtr gCurrentGraphicsGWorld;
void setCurrentGraphicsOffscreen(GWorldPtr graphic);

// The resolution of a picture of that size in the preview, in percent of the reference width (720 landscape, 576
// portrait), truncated.
SInt16 getDPIFromImageRect(const Rect& r);
// The preview window's mode while it is open, else the default mode of the preview settings.
SInt16 getAppMode();
// A picture's properties as the preview settings give them (crop, shift, zoom, colours; unit scales and the fitted
// resize), turned as the input settings turn new pictures (1: 270 degrees, 2: 90, 4: 180, anything else none).
void getDefaultPropsAndRotation(tImageProperties* record);

void RegisterOneUpPreviewImageClass();
