// The image views of the preview window ('cpic' of the single-image mode, the two 'pvim' of the side-by-side
// mode): one picture of the current input list at preview resolution, fitted into the view under a crop-mark
// frame or filling it, with its display rotation, its caption, the image pop-up menu, the mark check box, the
// high-resolution zoom and the six-value colour adjustment. The view is a dependent of the input list and follows
// its change messages. Several virtual operations do nothing here: they are hooks of the subclasses (the camera
// view, the one-up overlay view).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/input/TImageFileObject.h"
#include "station/preview/TPreviewContainer.h"

class TDragHandler;
class TPathClickStaticText;

// The window titles of the crop-mark kinds.
constexpr const char* kPreviewWindowTitle = "Image Preview Window";
// The progress window of a load.
constexpr SInt16 kPreviewProgressView = 9003;
// The crop-mark window.
constexpr SInt16 kCroppingMarkWindowView = 1215;

class TPreviewImage : public TView {
public:
    // The crop marks (kind, colour, custom ratio, alignment) come from the preview settings.
    TPreviewImage();
    // The copy has the view's settings but no picture, no offscreens and no drag handler, so that no two views
    // free the same offscreen; it is set up again by DoPostCreate.
    TPreviewImage(const TPreviewImage& other);
    TPreviewImage& operator=(const TPreviewImage&) = delete;
    ~TPreviewImage() override;
    TPreviewImage* Clone() const override { return new TPreviewImage(*this); }

    // Creation: the caption 'file' two levels up, the drop target for 'prim' pictures, the list dependency.
    void DoPostCreate(TDocument* itsDocument) override;

    // Showing a picture
    virtual void PreviewImage(TImageFileObject* image, bool progress);
    // The picture at that position of the current input list (from 1); a position outside the list empties the
    // view.
    void PreviewImage(SInt16 position, bool progress);
    virtual void Rotate(long command);
    virtual void ReloadImage();
    virtual void ResetView();
    virtual void DoZoomImage(bool highResolution);
    // The zoom of a picture in a page's frame: kind 0 is the plain zoom; the page's picture frames show their keyed
    // page for the other kinds (nothing here).
    virtual void DoZoomImage2(SInt16 kind);
    virtual void ChangeCropping();

    // Hooks of the subclasses
    virtual void OffsetRect(CPoint_AC) {}
    virtual void Reset() {}
    virtual void SetSettingsAsDefault() {}
    virtual void Zoom(bool) {}
    virtual void ZoomWithValue(long) {}
    virtual void StartEdit();
    virtual void StopEdit() {}
    virtual void SetDragging(bool) {}
    virtual void SaveAllSettingsToImage() {}

    // Colour adjustment
    virtual void GetColorAdjustValues(myImageColorAdjustInfo* values);
    virtual void RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool unused);
    // A copy of the display offscreen (the caller frees it); null without one.
    virtual GWorldPtr GetOriginalPreviewImage();
    virtual void GetNodeAndImageInfo(CStr255_AC& nodeName, CStr255_AC& imageName, CPoint_AC& size,
                                     CStr255_AC& folderName);
    virtual void UpdateToolWindowSettings() {}
    virtual void SetDefaultsFromPrefs() {}
    virtual void RotateCoreImage(short) {}

    // State
    TImageFileObject* GetImage() const { return fImage; }
    // The list position of the shown picture (from 1), -1 when none is shown.
    SInt16 GetImageToPrint() const;
    // The same, 0 when none is shown.
    SInt16 GetImageNumber() const;
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    GWorldPtr GetScreenCopy() const { return fScreenCopy; }
    // 0 up to 360: 360 or more loses 360 once, then a negative value gains 360 once.
    void SetRotation(float rotation);
    float GetRotation() const { return fRotation; }
    // 1 fills the whole view; any other value fits the picture under its crop marks.
    void SetResizeMode(SInt16 mode) { fResizeMode = mode; }
    SInt16 GetResizeMode() const { return fResizeMode; }
    bool IsEditing() const { return fEditing; }
    // The edit flag, which the tool palettes clear as they are put away.
    void SetEditing(bool editing) { fEditing = editing; }
    long GetLastChangeCode() const { return fLastChange; }
    TPathClickStaticText* GetCaption() const { return fCaption; }

    // Crop marks: the crop in display-offscreen pixels, the kind (1 none, 2 8x10, 3 10x8, 4 5x7, 5 7x5, 6 the
    // custom ratio) with the window title it gives, stored as the default when asked.
    Rect GetCropRect() const;
    void SetCropping(SInt16 kind, bool storeAsDefault);
    SInt16 GetCropping() const { return fCropKind; }
    RGBColor GetCropMarkColor() const { return fCropColor; }
    SInt16 GetCropAlignment() const { return fCropAlignment; }
    // The window title of a crop kind; empty for a kind outside 1 to 6.
    static CStr255_AC CropTitle(SInt16 kind, double customWidth, double customHeight);

    // The caption ("name  [W:w H:h]") and the file-information floater.
    void SetFileSpecs();
    // The full-size picture with the view's rotation (the caller frees it); null without a picture or on failure.
    GWorldPtr GetHighResImage();

    // Framework
    void Draw(const CLongRect_AC& area) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) override;
    SInt16 GetCursorID() override;

    // The picture at that position of the current input handler's list, read whole (the caller frees it); null
    // when there is no such picture or it cannot be read.
    static GWorldPtr LoadListImage(SInt16 image);

protected:
    // Frees the display offscreen and the screen copy.
    void DisposeOffscreens();
    // The shape of the crop kind, turned with the picture (the picture's own shape without a crop).
    Rect CropShape(const Rect& picture) const;
    // Forgets a picture that is no longer in the current input list; true while a listed picture is shown.
    bool ForgetUnlistedImage();
    // Forces a redraw and draws now.
    void Redraw();
    // The caption's text, redrawn (nothing without a caption).
    void SetCaptionText(const CStr255_AC& text);

    // The display offscreen: the picture at preview resolution as the handler delivers it, adjusted.
    GWorldPtr fOffscreen = nullptr;
    GWorldPtr fScreenCopy = nullptr;
    TDragHandler* fDragHandler = nullptr;
    TImageFileObject* fImage = nullptr;
    SInt16 fResizeMode = 2;
    float fRotation = 0;
    TPathClickStaticText* fCaption = nullptr;
    SInt16 fCropKind = 1;
    RGBColor fCropColor{0, 0, 0};
    double fCustomCropWidth = 0;
    double fCustomCropHeight = 0;
    long fLastChange = 0;
    SInt16 fCropAlignment = 1;
    myImageColorAdjustInfo fColorAdjust{};
    bool fEditing = false;

private:
    // Loads the display offscreen of the shown picture from the handler with the rotation, behind the progress
    // window titled "Loading Preview Image".
    void LoadDisplayOffscreen(float rotation, bool progress);
};

// The caption text of a picture: its name and pixel size, width and height exchanged at a stored rotation of
// exactly 90 or 270.
CStr255_AC PreviewCaption(const CStr255_AC& name, CPoint_AC size, float rotation);
// The two angles after a rotation command: the view's and the picture's stored rotation, advanced separately
// (the reset takes the view's from the input settings' default orientation), each 360 or more losing 360 once.
void AdvancePreviewRotation(long command, SInt16 defaultOrientation, float& view, float& stored);
// The frame of the view after its superview's frame changed: scaled by the factors of the superview's change.
CLongRect_AC ScaledPreviewFrame(const CLongRect_AC& frame, const CLongRect_AC& oldSuper, const CLongRect_AC& newSuper);

// The preview window's folder text 'fold' (a static text) shows the name, redrawn; nothing without one.
void SetPreviewFolderText(TWindow* window, const CStr255_AC& name);
// Fills the path menu with the current input handler's picture, then its folders (nothing when there is none).
void FillPathMenuWithCurrentPicture(SInt16 menuID);

void RegisterPreviewImageClasses();
