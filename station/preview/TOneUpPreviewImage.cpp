/*
 * Shows one picture cropped, zoomed and shifted under an overlay graphic, and keeps those settings
 * with the picture. PreviewImage saves the settings of the picture shown so far, lets the base
 * class switch, then reads the new picture's record or scales the defaults. Keys, drags and the
 * zoom slider's value change fShift and fZoom, from which Prepare4Drawing works out the source
 * part and the frame that Draw copies between. Colour changes start again from fUnadjusted, so
 * code that replaces the base offscreen must renew that copy. The overlay chosen last is kept in
 * globals, where the next view finds it.
 */
#include "station/preview/TOneUpPreviewImage.h"
#include "station/input/ImageListChanges.h"

#include "foundation/Masks.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/Rotation.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/InputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TImageDragger.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

CStr255_AC gMyCategory;
CStr255_AC gMyName;
GWorldPtr gCurrentGraphicsGWorld = nullptr;

namespace {

// In units of a 72 dpi picture: OffsetRect multiplies it by Factor before adding it to the shift.
constexpr SInt16 kShiftStep = 3;
constexpr long kPictureSettingsChanged = 1349;
constexpr long kThumbnailChanged = 1331;
constexpr long kColourChanged = 1359;

// Empty until a loader is installed, so it has to be tested before it is called.
OneUpGraphicLoader gGraphicLoader;

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
void disposeOffscreen(GWorldPtr& offscreen) {
    if (offscreen != nullptr)
        DisposeGWorld(offscreen);
    offscreen = nullptr;
}

// The stored shift and zoom were set on a picture of the preference's resolution: on a picture of another
// resolution they are scaled, so that they move the print as much.
double DefaultsRatio(SInt16 pictureDpi);

// Alert 1018 asks whether the settings become the defaults; it holds only buttons, and its second sets them.
constexpr SInt16 kSettingsAsDefaultAlert = 1018;
constexpr SInt16 kSetAsDefaultButton = 2;
// The zoom slider's range for a file whose size is not known.
constexpr long kUnknownFileSide = 2000;
constexpr IDType kToolPalette = FOUR_CHAR_CODE("ckto");

double DefaultsRatio(SInt16 pictureDpi) {
    // With defaults stored at 100 and a picture of 150 the ratio is 1.5, so a stored shift of 10
    // becomes 15. A stored resolution of 0 means it is not known, and the defaults are then used
    // unscaled.
    const SInt16 reference = getMyPreviewPrefs()->oneUpDpi;
    return reference > 0 && reference != pictureDpi ? double(pictureDpi) / reference : 1.0;
}

} // namespace

// After the swap the parameter holds the loader installed before, which is returned so that the
// caller can put it back.
OneUpGraphicLoader SetOneUpGraphicLoader(OneUpGraphicLoader loader) {
    std::swap(gGraphicLoader, loader);
    return loader;
}

void setCurrentGraphicsOffscreen(GWorldPtr graphic) {
    gCurrentGraphicsGWorld = graphic;
}

TOneUpPreviewImage::TOneUpPreviewImage() {
    SetDefaultsFromPrefs();
}

// A copy shows the same picture and overlay: it has offscreens of its own.
TOneUpPreviewImage::TOneUpPreviewImage(const TOneUpPreviewImage& other)
    : TPreviewImage(other), fShift(other.fShift), fZoom(other.fZoom), fCategory(other.fCategory), fName(other.fName) {
    // The destructor disposes both offscreens, so a copy that took over the pointers would have
    // them disposed twice.
    if (other.fGraphic != nullptr)
        fGraphic = myDuplicateGWorld(other.fGraphic);
    if (other.fUnadjusted != nullptr)
        fUnadjusted = myDuplicateGWorld(other.fUnadjusted);
}

TOneUpPreviewImage::~TOneUpPreviewImage() {
    // Must come first, while fImage and the offscreen it takes the picture size from are still
    // there.
    SavePropertiesToFile(fImage);
    // The overlay list was given this view as its owner, so its window must not outlive the view.
    for (IDType id : {FOUR_CHAR_CODE("shzo"), kOneUpOverlayWindowID})
        if (TWindow* window = FindWindowWithIdentifier(id)) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
    // The global only borrows the graphic; it is cleared before the disposal so that it can't
    // point to a freed offscreen.
    if (gCurrentGraphicsGWorld == fGraphic)
        gCurrentGraphicsGWorld = nullptr;
    disposeOffscreen(fGraphic);
    disposeOffscreen(fUnadjusted);
}

void TOneUpPreviewImage::DoPostCreate(TDocument* itsDocument) {
    TPreviewImage::DoPostCreate(itsDocument);
    SetGraphicsOffscreen(gMyCategory, gMyName);
}

void TOneUpPreviewImage::SetDefaultsFromPrefs() {
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    fShift = Point{prefs->oneUpOffsetV, prefs->oneUpOffsetH};
    fZoom = prefs->oneUpZoom;
}

// To be called after the base class has put a new picture into fOffscreen. Without a picture the
// old copy is still disposed, so fUnadjusted never shows a picture that is gone.
void TOneUpPreviewImage::KeepUnadjustedCopy() {
    disposeOffscreen(fUnadjusted);
    if (fOffscreen != nullptr)
        fUnadjusted = myDuplicateGWorld(fOffscreen);
}

// Ignored while editing, so the picture being edited can't be replaced under the operator.
void TOneUpPreviewImage::PreviewImage(TImageFileObject* image, bool progress) {
    if (IsEditing())
        return;
    // The shift and zoom members still belong to the old picture here; after the base call fImage
    // is the new one, and they would be written into the wrong record.
    SavePropertiesToFile(fImage);
    TPreviewImage::PreviewImage(image, progress);
    KeepUnadjustedCopy();
    tImageProperties record{};
    if (fImage != nullptr && fImage->GetFile() != nullptr && loadPropertiesFromFile(fImage->GetFile(), &record)) {
        // A mode or crop outside the known range leaves the view's present one in place; shift and
        // zoom are taken as they stand.
        if (record.mode >= 1 && record.mode <= 3)
            SetResizeMode(record.mode);
        if (record.cropKind >= 1 && record.cropKind <= 6)
            SetCropping(record.cropKind, false);
        fShift = record.shift;
        fZoom = record.zoom;
    } else {
        const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
        // The ratio needs the new picture's offscreen, so it can only be worked out after the base
        // class has loaded it.
        const double ratio = fOffscreen != nullptr ? DefaultsRatio(getDPIFromImageRect(myGetPortRect(fOffscreen))) : 1;
        fShift = Point{SInt16(prefs->oneUpOffsetV * ratio), SInt16(prefs->oneUpOffsetH * ratio)};
        fZoom = SInt16(prefs->oneUpZoom * ratio);
        if (prefs->cropMarkKind >= 1 && prefs->cropMarkKind <= 6)
            SetCropping(prefs->cropMarkKind, false);
    }
    // Makes the view the target for keys, so that the arrows and the zoom keys work on the picture
    // just shown.
    SetTarget();
    ForceRedraw();
}

void TOneUpPreviewImage::SavePropertiesToFile(TImageFileObject* image) {
    if (image == nullptr || image->GetFile() == nullptr)
        return;
    tImageProperties record{};
    record.shift = fShift;
    record.zoom = fZoom;
    record.rotation = image->GetRotation();
    record.cropKind = GetCropping();
    record.hScale = 1.0f;
    record.vScale = 1.0f;
    record.mode = GetResizeMode();
    // The offscreen holds fImage only, so for another image the size stays 0 by 0 in the record.
    if (image == fImage && fOffscreen != nullptr) {
        const Rect r = myGetPortRect(fOffscreen);
        record.pictureSize = Point{SInt16(r.bottom - r.top), SInt16(r.right - r.left)};
    }
    savePropertiesToFile(image->GetFile(), &record);
}

void TOneUpPreviewImage::ReloadImage() {
    TPreviewImage::ReloadImage();
    // The base class has loaded the picture again; with the old copy kept, the next colour change
    // would bring back the earlier pixels.
    KeepUnadjustedCopy();
}

void TOneUpPreviewImage::Rotate(long command) {
    TPreviewImage::Rotate(command);
    // The copy has to be turned too, or a colour change after a rotation would show the picture
    // unturned.
    KeepUnadjustedCopy();
}

void TOneUpPreviewImage::ChangeCropping() {
    TPreviewImage::ChangeCropping();
    SavePropertiesToFile(fImage);
}

// Each adjustment is applied to a fresh duplicate of the untouched picture, so successive settings
// replace one another instead of adding up. Without such a copy the values are only stored and the
// view redrawn.
void TOneUpPreviewImage::RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool) {
    fColorAdjust = values;
    if (fUnadjusted == nullptr) {
        ForceRedraw();
        return;
    }
    disposeOffscreen(fOffscreen);
    fOffscreen = myDuplicateGWorld(fUnadjusted);
    if (fOffscreen != nullptr)
        ApplyColorSettingsToOffscreen(fOffscreen, fColorAdjust, fOffscreen);
    ForceRedraw();
}

void TOneUpPreviewImage::SetGraphicsOffscreen(const CStr255_AC& category, const CStr255_AC& name) {
    gMyCategory = category;
    gMyName = name;
    fCategory = category;
    fName = name;
    // An empty category leaves the graphic in place although the names above are already stored.
    // With a category the old graphic goes first, so a missing loader, or one that finds nothing,
    // leaves the view without a graphic.
    if (category.Length() != 0) {
        if (gCurrentGraphicsGWorld == fGraphic)
            gCurrentGraphicsGWorld = nullptr;
        disposeOffscreen(fGraphic);
        if (gGraphicLoader)
            fGraphic = gGraphicLoader(category, name);
    }
    ForceRedraw();
}

void TOneUpPreviewImage::GetCategoryAndFilename(CStr255_AC& category, CStr255_AC& name) const {
    category = fCategory;
    name = fName;
}

void TOneUpPreviewImage::ChangeGraphic() {
    TWindow* window = FindWindowWithIdentifier(kOneUpOverlayWindowID);
    if (window == nullptr) {
        if (gViewServer == nullptr)
            return;
        // A failed creation ends like a missing window: nothing opens and the view is unchanged.
        try {
            window = gViewServer->NewTemplateWindow(kOneUpOverlayWindowView, nullptr);
        } catch (const CException_AC&) {
            window = nullptr;
        }
        if (window == nullptr)
            return;
        if (auto* list = dynamic_cast<TOneUpOverlayChooser*>(window->FindSubView(FOUR_CHAR_CODE("smpc")))) {
            list->SetOwnerView(this);
            list->ShowCategory(CStr255_AC(ConstStr255Param(getMySelectOverlayfolderPrefs()->categoryName)));
        }
    }
    window->Select();
    window->Open();
}

void TOneUpPreviewImage::DoZoomImage(bool highResolution) {
    // Set before the base class opens the zoom, and set to null when this view has no graphic, so
    // that no other view's overlay is shown.
    setCurrentGraphicsOffscreen(fGraphic);
    TPreviewImage::DoZoomImage(highResolution);
}

void TOneUpPreviewImage::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (!IsEditing()) {
        TPreviewImage::DoMouseCommand(theMouse, event, hysteresis);
        return;
    }
    // The dragger is posted for a double click's second press as well, so that press can both zoom
    // and drag.
    if (gApplication != nullptr)
        gApplication->PostCommand(new TImageDragger(theMouse, this));
    if (event != nullptr && event->GetClickCount() == 2)
        Zoom(!event->IsOptionKeyPressed());
}

void TOneUpPreviewImage::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                  CDependencySpace_AC* space) {
    if (change == kPictureSettingsChanged) {
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            if (TImageFileList* list = handler->GetFileList())
                list->Changed(kThumbnailChanged, object);
        if (object != nullptr && object == fImage) {
            // The defaults go into the members first because PreviewImage saves them into the
            // picture's record before reading it back; otherwise the old settings would return.
            SetDefaultsFromPrefs();
            PreviewImage(fImage, true);
        }
        return;
    }
    // A thumbnail's click shows its picture here, as in the other picture views.
    if (change == kShowImage && !IsEditing()) {
        if (IsShown() && object != nullptr)
            PreviewImage(static_cast<TImageFileObject*>(object), true);
        return;
    }
    // While the picture is edited only its colour changes reach the view.
    if (IsEditing()) {
        if (change == kColourChanged) {
            // The flag is lowered just for this call, so that the base class handles the colour
            // change as it does outside editing.
            fEditing = false;
            TPreviewImage::DoUpdate(change, changedObject, object, space);
            fEditing = true;
        }
        return;
    }
    TPreviewImage::DoUpdate(change, changedObject, object, space);
}

SInt16 getDPIFromImageRect(const Rect& r) {
    const double reference = isLandscape(r) ? 720.0 : 576.0;
    // A landscape picture 1080 pixels wide gives 1080 / 720 * 100 = 150; a portrait one 576 wide
    // gives 100.
    return SInt16(double(r.right - r.left) / reference * 100.0);
}

SInt16 getAppMode() {
    if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier)))
        return preview->GetMode();
    return getMyPreviewPrefs()->defaultPreviewMode;
}

// Pixels of this picture for one pixel at 72 dpi: a resolution of 150 gives about 2.08. Without a
// picture steps are taken unscaled.
double TOneUpPreviewImage::Factor() const {
    if (fOffscreen == nullptr)
        return 1.0;
    return getDPIFromImageRect(myGetPortRect(fOffscreen)) / 72.0;
}

void TOneUpPreviewImage::OffsetRect(CPoint_AC delta) {
    const double factor = Factor();
    // The scaled step is cut to whole pixels before it is added: an arrow's 3 at a factor of 2.08
    // moves the shift by 6, and the opposite arrow takes back exactly 6.
    fShift.h = SInt16(fShift.h + SInt16(delta.h * factor));
    fShift.v = SInt16(fShift.v + SInt16(delta.v * factor));
    UpdateToolWindowSettings();
    ForceRedraw();
}

void TOneUpPreviewImage::Zoom(bool in) {
    const SInt16 step = SInt16(3 * Factor());
    fZoom = SInt16(in ? fZoom + step : fZoom - step);
    UpdateToolWindowSettings();
    ForceRedraw();
}

void TOneUpPreviewImage::SetSettingsAsDefault() {
    if (previewwindow::Alert(kSettingsAsDefaultAlert) != kSetAsDefaultButton)
        return;
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    prefs->oneUpOffsetV = fShift.v;
    prefs->oneUpOffsetH = fShift.h;
    prefs->oneUpZoom = fZoom;
    // Stored with the shift and zoom so that DefaultsRatio can scale them later; 0 without a
    // picture turns the scaling off.
    prefs->oneUpDpi = fOffscreen != nullptr ? getDPIFromImageRect(myGetPortRect(fOffscreen)) : SInt16(0);
    // The colour values are copied as raw bytes, so both sides must stay the same size.
    static_assert(sizeof prefs->oneUpValues == sizeof fColorAdjust);
    std::memcpy(prefs->oneUpValues, &fColorAdjust, sizeof prefs->oneUpValues);
    myWritePreviewPref(true);
}

void TOneUpPreviewImage::UpdateToolWindowSettings() {
    TWindow* tools = FindWindowWithIdentifier(kToolPalette);
    if (tools == nullptr)
        return;
    // The palette shows the settings as they would be on a picture of the defaults' resolution.
    const double ratio = fOffscreen != nullptr ? DefaultsRatio(getDPIFromImageRect(myGetPortRect(fOffscreen))) : 1.0;
    // Dividing undoes the scaling: a zoom of 30 on a picture at twice the defaults' resolution is
    // shown as 15.
    const std::pair<IDType, double> shown[] = {{FOUR_CHAR_CODE("shho"), fShift.h / ratio},
                                               {FOUR_CHAR_CODE("shve"), fShift.v / ratio},
                                               {FOUR_CHAR_CODE("zoom"), fZoom / ratio}};
    for (auto [id, value] : shown)
        if (auto* text = dynamic_cast<TStaticText*>(tools->FindSubView(id)))
            text->SetText(CStr255_AC(std::to_string(long(value))), true);
    if (auto* slider = dynamic_cast<TCtlMgr*>(tools->FindSubView(FOUR_CHAR_CODE("fstz")))) {
        Point size{0, 0};
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->GetFileSize(size);
        long longest = std::max<long>(size.h, size.v);
        if (longest == 0)
            longest = kUnknownFileSide;
        // The range is set before the value, and follows the file's longer side: 2000 pixels give
        // -500 to 250. Unlike the text fields, the slider takes the zoom unscaled.
        slider->SetMinimum(-longest / 4, false);
        slider->SetMaximum(longest / 8, false);
        slider->SetValue(fZoom, true);
    }
}

// The value is already in the picture's own pixels, so it replaces the zoom without Factor; it has
// to fit 16 bits.
void TOneUpPreviewImage::ZoomWithValue(long value) {
    fZoom = SInt16(value);
    ForceRedraw();
}

void TOneUpPreviewImage::ResetView() {
    fZoom = 0;
    fShift = Point{0, 0};
    ForceRedraw();
}

void TOneUpPreviewImage::DoKeyEvent(TToolboxEvent* event) {
    switch (event->GetCharacter()) {
    case chLeft:
        // A Point lists the vertical part first, so left and right change the second number.
        OffsetRect(Point{0, SInt16(-kShiftStep)});
        return;
    case chRight:
        OffsetRect(Point{0, kShiftStep});
        return;
    case chUp:
        OffsetRect(Point{SInt16(-kShiftStep), 0});
        return;
    case chDown:
        OffsetRect(Point{kShiftStep, 0});
        return;
    case '+':
        Zoom(true);
        return;
    case '-':
        Zoom(false);
        return;
    default:
        TPreviewImage::DoKeyEvent(event);
    }
}

void TOneUpPreviewImage::Prepare4Drawing(Rect& part, Rect& frame) const {
    part = Rect{};
    frame = Rect{};
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extentLong;
    GetExtent(extentLong);
    const Rect extent = ViewToQD(extentLong);
    const Rect source = myGetPortRect(fOffscreen);
    frame = ResizeToFit(extent, CropShape(source));
    // The zoom and the shift both alter frame, so the fitted frame is kept aside as the bounds
    // they work within. The zoom comes first, and the shift then moves the zoomed part.
    const Rect frameBounds = frame;
    part = CropAndResize(source, frame, 1);
    if (fZoom != 0)
        InsetRects(part, frame, source, frameBounds, fZoom, 1);
    if (fShift.h != 0 || fShift.v != 0)
        OffsetRects(part, frame, source, frameBounds, fShift);
}

void TOneUpPreviewImage::Draw(const CLongRect_AC& area) {
    if (!Focus())
        return;
    CLongRect_AC extentLong;
    GetExtent(extentLong);
    const Rect extent = ViewToQD(extentLong);
    const RGBColor backdrop{0x3000, 0x3000, 0x3000};
    RGBForeColor(&backdrop);
    PaintRect(&extent);
    (void)area;
    if (fOffscreen == nullptr)
        return;
    Rect part{}, frame{};
    Prepare4Drawing(part, frame);
    // Too large a shift or zoom can leave no part of the picture to copy, so the operator is told
    // how to get back.
    if (part.right <= part.left || part.bottom <= part.top) {
        DisplayNormalMessage("Images might be shifted over too far; choose Adjust and Reset!");
        return;
    }
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // CopyBits tints the copy with the port's colours, so black on white must be set after the
    // dark backdrop or the picture would come out discoloured.
    RGBForeColor(&black);
    RGBBackColor(&white);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyBits(GetPortBitMapForCopyBits(fOffscreen), GetPortBitMapForCopyBits(port), &part, &frame, srcCopy, nullptr);
    if (fGraphic != nullptr) {
        // The graphic's opaque parts cover the picture; its frame is the crop's frame in the view.
        const Rect graphicRect = myGetPortRect(fGraphic);
        // Worked out again without zoom or shift, so the graphic stays put while the picture moves
        // beneath it.
        const Rect cropFrame = ResizeToFit(extent, CropShape(myGetPortRect(fOffscreen)));
        myCopyOverlayWithMask(1, fGraphic, port, &graphicRect, &cropFrame);
        RGBForeColor(&black);
        FrameRect(&frame);
        return;
    }
    // Without a graphic a white border shows where the print ends.
    RGBForeColor(&white);
    // A sixteenth of the frame's width but at least 4: a frame of 480 gets a border of 30, one of
    // 40 gets 4.
    const SInt16 border = SInt16(std::max(4, (frame.right - frame.left) / 16));
    PenSize(border, border);
    FrameRect(&frame);
    PenNormal();
}

MA_DEFINE_CLASS(TOneUpPreviewImage)

void RegisterOneUpPreviewImageClass() {
    RegisterClass_TOneUpPreviewImage();
}

// The shift and zoom are handed over as stored, not scaled to a picture's resolution, and the
// picture size stays 0 by 0. A null record is ignored.
void getDefaultPropsAndRotation(tImageProperties* record) {
    // The picture fitted under its crop marks, as a new image view shows it.
    constexpr SInt16 kDefaultResizeMode = 2;
    if (record == nullptr)
        return;
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    *record = tImageProperties{};
    record->shift = Point{prefs->oneUpOffsetV, prefs->oneUpOffsetH};
    record->zoom = prefs->oneUpZoom;
    record->cropKind = prefs->cropMarkKind;
    record->hScale = 1.0f;
    record->vScale = 1.0f;
    record->mode = kDefaultResizeMode;
    static_assert(sizeof prefs->oneUpValues == sizeof record->colorAdjust);
    std::memcpy(&record->colorAdjust, prefs->oneUpValues, sizeof record->colorAdjust);
    switch (getMyInputPrefs()->rotation) {
    case 1:
        record->rotation = 270.0f;
        break;
    case 2:
        record->rotation = 90.0f;
        break;
    case 4:
        record->rotation = 180.0f;
        break;
    default:
        record->rotation = 0.0f;
        break;
    }
}
