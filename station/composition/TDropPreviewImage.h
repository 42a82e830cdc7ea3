// The picture in one image frame of the drop view ('pict'): the input image dropped into or loaded into the frame,
// fitted or cropped into it, zoomed, shifted and turned by the operator, keyed over what lies below it on the page
// in a chroma-key frame, and kept in the frame's drop image that its layout object reads back when it prints or
// writes a job. Pictures move between frames with in-window drags ('drim' packages). It is a preview image view:
// what the frame does not do differently (editing outside the template modes, the plain zoom, the list's other
// change messages, the click of the select tool) is the preview image's. The preview window reaches it as a picture
// view of its page (TPreviewPictureView). Its sources go by role: TDropPreviewImage.cpp (making, loading),
// TDropPreviewImagePlacement, TDropPreviewImageDrawing, TDropPreviewImageInteraction, TDropPreviewImageKeying and
// TDropPreviewImageKeySettings (the keying settings kept in the files); the drag packages are TDropPackages.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/layout/TImageObject.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/TDataPackage.h"
#include "widgets/TFrameDragger.h"

#include <array>
#include <memory>

class TDragHandler;

class TDropPreviewImage : public TPreviewImage, public MFrameDraggable, public TPreviewPictureView {
public:
    TDropPreviewImage();
    // The copy takes the frame's settings and placement but no picture, no offscreen and a keyer of its own, so
    // that no two views dispose the same offscreen or keyer; it belongs to no layout object.
    TDropPreviewImage(const TDropPreviewImage& other);
    TDropPreviewImage& operator=(const TDropPreviewImage&) = delete;
    ~TDropPreviewImage() override;
    TDropPreviewImage* Clone() const override { return new TDropPreviewImage(*this); }

    // Registers the frame as a drop target of pictures dragged from other frames (the preview image's own target
    // takes pictures dragged from the thumbnails).
    void DoPostCreate(TDocument* itsDocument) override;
    void EnsureDropTarget();

    // Shows input image `image` (a position of the current input handler's list, from 1); a position outside the
    // list, or a picture that cannot be read, leaves the frame empty. Both start from no zoom and no shift.
    // PreviewImage is the operator's: the page hears of the drop (its first drop may fill the other frames), and
    // with the option and command keys held the preview window prints at once.
    void LoadImage(SInt16 image, bool redraw) override;
    void PreviewImage(SInt16 image, bool redraw);
    // The same for a picture of the list (a picture outside it empties the frame), drawn again at once; with
    // `progress` the progress window names it while it is read.
    void PreviewImage(TImageFileObject* image, bool progress) override;
    // Draws the frame again where it shows on the page.
    void Redraw();
    // Empties the frame: offscreens, shift, zoom, colour and selection go.
    void ResetView() override;
    // Zoom level 0 and no shift, prepared again; in the template modes stored and announced (change 2022) so that
    // other views of the same picture show it anew.
    void Reset() override;

    bool HasPicture() const { return fOffscreen != nullptr; }
    GWorldPtr GetPicture() const override { return fOffscreen; }
    // The shown picture's file; false when the frame shows none.
    bool GetPictureFile(FSSpec& file) const override {
        if (fOffscreen == nullptr || !fHasFile)
            return false;
        file = fFileSpec;
        return true;
    }
    // The input-list position of the picture shown, 0 for none.
    SInt16 GetImageNumber() const override { return fOffscreen != nullptr ? fImageNumber : 0; }
    // The marked image number the frame's node gives it (0 for none).
    SInt16 GetMarkedImageNumber() const { return fMarkedNumber; }

    // Placement. Resize mode 1 crops the picture to fill the frame, any other value fits it whole.
    void SetResizeMode(SInt16 mode);
    // 2 top or left, 3 bottom or right, any other value the centre.
    void SetZoomAnchor(SInt16 anchor) { fZoomAnchor = anchor; }
    SInt16 GetZoomLevel() const override { return fZoomLevel; }
    void SetZoomLevel(SInt16 level);
    // The zoom value is three times the level (what the print placement insets by).
    SInt16 GetZoomValue() const { return SInt16(fZoomLevel * 3); }
    void SetZoomValue(SInt16 value) { SetZoomLevel(SInt16(value / 3)); }
    void ZoomIn() { SetZoomLevel(SInt16(fZoomLevel + 1)); }
    void ZoomOut() { SetZoomLevel(SInt16(fZoomLevel - 1)); }
    void Zoom(bool in) override { SetZoomLevel(SInt16(fZoomLevel + (in ? 1 : -1))); }
    void ZoomWithValue(long level) override { SetZoomLevel(SInt16(level)); }
    // The fast zoom of the palettes: `amount` levels at once.
    void ZoomFaster(bool in, SInt16 amount) { SetZoomLevel(SInt16(fZoomLevel + (in ? amount : -amount))); }
    void ResetZoom() { SetZoomLevel(0); }
    // The shift in picture pixels (v, h); reported with the horizontal part negated for a mirrored picture.
    Point GetShift() const override { return fShift; }
    Point GetOffset() const;
    void SetShift(Point shift);
    void ResetShift() { SetShift(Point{0, 0}); }
    // The shift set by a palette: prepared, and drawn again at once unless the mouse button is still down.
    void SetOffset(Point shift);
    void SetMirrored(bool mirrored) { fMirrored = mirrored; }
    // How the picture is shown: in colour or grey, mirrored, toned (98 old-time colour, 99 sepia, else not), and
    // the frame's marked image number. They take effect when a picture is next loaded.
    void SetDropImageSpecs(bool colour, bool mirror, SInt16 markedImageNumber, SInt16 conversionType);
    bool IsColor() const { return fColour; }
    bool IsMirror() const { return fMirrored; }
    SInt16 GetConversionType() const { return fConversionType; }
    // The file name of the node the frame lies in (empty outside a node), kept up to 31 characters.
    void SetNodeFileName(ConstStr255Param name);
    // The node's file name always; the picture's file name, pixel size and folder only while it shows one (the
    // arguments are left as they are otherwise).
    void GetNodeAndImageInfo(CStr255_AC& nodeName, CStr255_AC& imageName, CPoint_AC& size,
                             CStr255_AC& folderName) override;
    // Shows the other frame's picture: its list entry and turn, and a copy of its picture (the first drop of a page
    // of one picture); an empty frame leaves this one as it is.
    void TakePictureOf(const TDropPreviewImage& other);
    // The same quarter turn, colour, mirror and tone: the other frame's picture would look the same here.
    bool ShowsPicturesAs(const TDropPreviewImage& other) const {
        return fRotationStart == other.fRotationStart && fColour == other.fColour && fMirrored == other.fMirrored &&
               fConversionType == other.fConversionType;
    }
    // Reads the shown picture again (turned, grey, mirrored and toned as on loading) and prepares it.
    void ReloadImage() override;
    // The rotation commands turn the picture's file by a quarter (1151), a half (1152) or three quarters (1153)
    // and show the picture turned, its colour values applied again; other commands do nothing.
    void Rotate(long command) override;
    // The frame hears the input list: it follows its picture when the list is reordered or loses entries (the
    // frame empties when its own picture leaves), and reads a toned picture again when the tone settings change.
    // A picture shown from the list (a thumbnail's click) comes into a visible frame that is the page's only frame
    // or the selected one; a jump to a picture into every visible frame.
    void DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) override;
    // Moves the shift by (h, v) picture pixels and prepares the picture again.
    void Offset(SInt16 h, SInt16 v);

    // The frame's border: drawn around the frame with a pen of width / 1.3 (truncated) unless the picture moves.
    void SetBorderSpecs(bool on, SInt16 width, const RGBColor& colour);

    // Quarter turn of the frame on the page (0, 90, 180, 270 or -90), which picks the empty frame's icon.
    void SetRotationStartValue(SInt16 value) { fRotationStart = value; }
    SInt16 GetRotationStartValue() const { return fRotationStart; }
    // Any angle: direction 1 turns anticlockwise (drawn at 360 - angle), 2 clockwise, 0 not at all.
    void SetDoOtherAngle(bool on, SInt16 angle, SInt16 direction, bool redraw);
    bool IsOtherAngleOn() const { return fAngleOn; }
    SInt16 GetAngle() const { return fAngle; }
    SInt16 GetAngleDirection() const { return fAngleDirection; }
    SInt16 GetAngle(SInt16& direction) const {
        direction = fAngleDirection;
        return fAngle;
    }
    bool UseAnyAngle() const { return fAngleOn; }
    // Whether the palettes offer the any-angle controls for this frame.
    void EnableAngleView(bool enabled) { fAngleViewEnabled = enabled; }
    bool IsAngleViewEnabled() const { return fAngleViewEnabled; }
    // Image size 2 zooms into the picture's full-screen preview instead of the frame's own picture.
    void SetImageSize(SInt16 size) { fImageSize = size; }
    SInt16 GetImageSize() const { return fImageSize; }
    void DoZoomImage(bool highResolution) override;
    // The frame's size as its layout object gives it, kept for that object.
    void SetImageWidthAndHeight(float width, float height) {
        fImageWidth = width;
        fImageHeight = height;
    }
    SInt16 DrawingAngle() const;
    // The frame grown on each side so that the turned picture fits, in the drop view's coordinates.
    const Rect& GetRotatedFrameSquare() const { return fRotatedSquare; }
    // 1121, 1122, 1123, 1124 for a start value of 0, 90, 180, 270; 1101 for any other.
    SInt16 GetEmptyFrameIconID() const;

    // The crop source (resize mode 1) or the fitted destination (other modes) of the picture in the frame.
    void CalculateResizeRects();
    // The single pipeline every change of picture, zoom, shift, angle or key ends in.
    void Prepare4Drawing(bool redraw);
    // Of the last preparation, in picture and frame pixels.
    const Rect& GetSourceRect() const { return fSource; }
    const Rect& GetDestinationRect() const { return fDestination; }
    GWorldPtr GetViewOffscreen() const { return fViewOffscreen; }
    GWorldPtr GetCompositeOffscreen() const { return fCompositeOffscreen; }
    GWorldPtr GetOverlayOffscreen() const { return fOverlayOffscreen; }
    GWorldPtr GetGraphicsOffscreen() const { return fOverlayOffscreen; }
    // Takes the offscreen over as the frame's background (the old one is freed).
    void SetOverlayOffscreen(GWorldPtr overlay);
    // The shown picture's file, and its list entry's thumbnail; none while the frame shows no picture.
    TFile* GetFile() const;
    GWorldPtr GetThumbNailImage() const;

    // Chroma key. The composite flag makes this a chroma-key frame; the default key of the station is handed to
    // the keyer whatever the flag.
    void SetDoComposite(bool composite);
    bool GetDoComposite() const { return fComposite; }
    TPrimatteMgr2* GetChromaKeyMgr() const { return fKeyer.get(); }
    // Keys the foreground over the background into the output, with the picture's exclusion mask placed like the
    // picture; with `defaults` the keyer starts from the station's default key.
    void DoChromaKeying(GWorldPtr foreground, GWorldPtr background, GWorldPtr output, bool defaults);
    // Masks and matte values. The four junk-mask records, the 25 junk-mask points and the exclusion mask go to the
    // frame's drop image, which the print and the job read; the matte values also go to the keyer.
    void GetJunkMaskData(tJunkMaskStructure* out) const;
    void GetJunkMaskPoints(Point* out) const;
    // The argument is not used.
    tJunkMaskStructure GetExclusionMask(Point* points) const;
    // The points are not used.
    void SetExclusionMask(tJunkMaskStructure mask, Point* points);
    void SetDefocusValues(SInt16 defocus, SInt16 inward, float shrink);
    void GetDefocusValues(SInt16* defocus, SInt16* inward, float* shrink) const;
    // The six colour values the stored record carries.
    const myImageColorAdjustInfo& GetColorValues() const { return fColorAdjust; }
    void GetColorAdjustValues(myImageColorAdjustInfo* values) override {
        if (values != nullptr)
            *values = fColorAdjust;
    }
    void GetColorSettings(myImageColorAdjustInfo* values) { GetColorAdjustValues(values); }
    // Takes the six colour values; with `rebuild` the picture is read again as it first looked and adjusted by
    // them. Prepared and drawn again either way (nothing without a picture).
    void RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool rebuild) override;
    // The picture read afresh, turned, grey, mirrored and toned as on loading but not colour-adjusted; it becomes
    // the frame's picture. None without a picture.
    GWorldPtr GetOriginalPreviewImage() override;

    // The picture's keying and placement settings kept in its file (the one-up setting that stores settings in the
    // pictures gates the record). Loading happens whenever a picture comes into the frame, by window mode (the
    // modal large preview 'mdpv' or the preview window's modes 3, 5 and 6); storing only in the large preview and
    // in modes 5 and 6, never while the all-tools window sets up the template's defaults in mode 6. A picture
    // without a stored record takes the station's defaults.
    void LoadCKPropertiesFromFile();
    void SaveCKPropertiesToFile() override;
    void SaveAllSettingsToImage() override { SaveCKPropertiesToFile(); }
    // Mode 6: the settings (the shift as it is) and the colour values go to the current chroma-key template's
    // companion file (its name and ".ck"); with `compare` nothing is written when the file already holds the same
    // record, and alert 1040 asks when it holds another (item 2 cancels).
    void SaveCKPropertiesWithCKFile(bool compare);
    // Mode 6: the companion file's record is written into the picture's file; the caller reloads the picture.
    void LoadCKPropertiesFromTemplateFile();
    // Mode 6: the companion file's colour record becomes the colour sliders (change 1359 announced).
    void LoadCKColorAdjustPropertiesFromTemplateFile();
    // The stored record goes to the input handler, which asks which pictures and settings take it over.
    void ApplyCKPropertiesToAllFiles() override;
    // After alert 1089 agrees: the picture's shift, zoom and colour values become the one-up defaults.
    void SetSettingsAsDefault() override;

    // Mask files: 1247 the mask alone, 1248 the prepared picture with the mask as its alpha, 1249 the keyed
    // picture with the mask as its alpha (nothing while the keyer shows its mask). Each asks for a file and does
    // nothing without a composite offscreen; other commands do nothing.
    void SaveMask(long command) override;
    // The chroma-key page for a preview, the caller's: kind 1 the current page at the one-up preview resolution,
    // 3 the one-up zoom template's page with this page's pictures (the current page when that template is
    // missing); kind 2 prints a preview through the print handler and answers none; any other kind none. Only with
    // the preview window in mode 5 or 6.
    GWorldPtr CreateCKOffscreen(SInt16 kind);
    // A double click's zoom: kind 0 the preview image's own zoom of the picture; other kinds store every frame's
    // settings and show the page CreateCKOffscreen renders in the print preview. In mode 6 the frame is then
    // selected again, made the target and put into editing.
    void DoZoomImage2(SInt16 kind) override;

    // The frame's background: every other frame below this one and drawn (the page's white elsewhere), in this
    // frame's pixels. Rebuilt on each call.
    void NewPrepareOverlayOffscreen();
    // The background the keying window keys over: only the overlays below the frame. Rebuilt on each call.
    void NewPrepareOverlayOffscreen2();
    // Opens the keying window for the picture at full size, with the keying tool only: from the enter key and the
    // drag-and-drop tool window (the picture deselected first), or from the chroma-key tool window (the all-tools
    // window put away too). Nothing while the progress window shows.
    void GoToZoomChromaKeyMode();
    void GoToZoomChromaKeyMode2();
    // What lies over the frame while its picture moves: the frames and texts above it (with `above`), or every
    // other frame and text, transparent elsewhere. An existing background is kept.
    void PrepareOverlayOffscreen(bool above);
    // Another subview of the canvas is an image frame ('pict').
    bool MoreThanOneImageObject() const;
    // For a picture shown from the list in the preview window: whether the window's template modes take it instead
    // of this frame, the page's single frame showing it, or the partner template of the picture's orientation
    // being opened for it on the next pass of the event loop.
    bool TemplateTookPicture(TImageFileObject* picture);
    // Copies what the frame shows (keyed, else prepared) into the destination at the frame's place.
    void DrawWithOffset(GWorldPtr destination) const;

    // Interaction
    bool IsSelected() const { return fSelected; }
    // The frame draws from its window's offscreen once it is active.
    void Activate(bool activating) override;
    // The large preview keeps its picture as the target: a refusal to resign makes the frame the target again.
    void TargetValidationFailed(long reason) override;
    // Editing in the template modes: the chroma-key tool window (mode 5) or the all-tools window (mode 6) opens
    // for the picture; "Please select an image to edit first" without one. Nothing in the large preview; in the
    // other modes the preview image's editing.
    void StartEdit() override;
    void StopEdit() override { fEditing = false; }
    // True in the template modes; in the drag-and-drop window mode while the shift-and-zoom window shows; in other
    // window modes also for the page's only frame with the kiosk window on.
    bool DoNotUseDragAndDropToolWindow() const;
    // Another image frame of the page overlaps this one.
    bool CheckForIntersection() const;
    // The backdrop colour a chroma-key frame is erased in: picked with the keying tool, else the key's.
    bool IsBackdropPicked() const { return fBackdropPicked; }
    const RGBColor& GetPickedBackdrop() const { return fPickedBackdrop; }
    void SetSelected(bool selected) override;
    // Selected anew even when it was, so that the tool windows follow it.
    void SelectAgain() {
        fSelected = false;
        SetSelected(true);
    }
    // Selected again and edited (after a print in mode 6); false for an empty frame, which is left as it is.
    bool EditPictureAgain() override;
    void SetDragging(bool dragging) override;
    bool IsDragging() const { return fDragging; }
    // The tool windows that show the picture's shift and zoom follow it: the shift-and-zoom window 'shzo', the
    // chroma-key tools 'ckto' and the all-tools window 'natw' (their fast-zoom slider 'fstz' ranging from a
    // seventh of the input picture's larger side below zero to a fourteenth above). Missing windows and controls
    // are skipped.
    void UpdateToolWindowSettings() override;
    // Moves the picture with the mouse: the delta is scaled so that a cropped picture follows the pointer.
    void OffsetRect(CPoint_AC delta) override;
    // Arrow keys shift by 3 picture pixels, '+' and '-' zoom by one level.
    void DoShiftZoom(unsigned char key);
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoKeyUp(TToolboxEvent* event) override;
    // Command-delete moves the picture's file to the trash, without asking.
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    // The rotation commands while the picture is selected.
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber command) override;
    // In the large preview ('mdpv') the picture keeps the target; elsewhere it gives it up deselected, with the
    // tool windows hidden.
    bool WillingToResignTarget() override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    SInt16 GetCursorID() override;
    // The canvas draws its frames, scaled, into its own offscreen (DrawInto): the frame draws nothing itself.
    void Draw(const CLongRect_AC&) override {}
    // The canvas places its frames on the page itself: a change of its frame leaves theirs as they are.
    void SuperViewChangedFrame(const CLongRect_AC&, const CLongRect_AC&, bool) override {}

    // The frame on the page at 72 pixels per inch, in the drop view's page coordinates.
    const Rect& GetPageRect() const { return fPageRect; }
    // Draws what the frame shows into that rectangle of the offscreen (scaled when the rectangle is not the
    // frame's size), with the border and the selection; a thin grey outline for an empty frame.
    void DrawInto(GWorldPtr destination, const Rect& rect) const;

    // Made by the frame's layout object on the page: its rectangle, the object, its marked image number.
    void SetUp(const Rect& pageRect, TImageObject* object, SInt16 markedNumber);
    FrameDropImage* GetDropImage() { return &fDrop; }
    TImageObject* GetObject() const { return fObject; }

    static constexpr long kPictureDraggedBetweenFrames = 1343;
    // Announced on the input list with a view whose picture's settings changed: the preview image views that
    // show the same picture show it anew.
    static constexpr long kOtherViewChanged = 2022;
    // The menu that holds the shown picture's folder path.
    static constexpr SInt16 kFolderPathMenuID = 2017;
    // Asked before the delete or clear key empties the frame; item 1 empties it.
    static constexpr SInt16 kRemovePictureAlertID = 1043;
    // Drawn in an empty frame turned by any angle.
    static constexpr SInt16 kPlaceholderPictureID = 153;
    // Why the large preview's picture refused to give up the target.
    static constexpr long kKeepsTargetInLargePreview = 99;

private:
    // With `progress` the progress window shows the picture's name while it is read.
    void Show(SInt16 image, bool redraw, bool progress);
    // The operator's choice of a picture (PreviewImage).
    void Choose(SInt16 image, bool redraw, bool progress);
    // With the customer database in use, the frame's picture's customer record becomes the one the page's database
    // fields show (none when the database holds no such customer): true when it was found.
    bool LookUpCustomer() const;
    // Change 2022 on the input list after the settings were stored, in the template modes.
    void AnnounceStoredSettings();
    // A move, zoom or reset is stored in the picture's file at once, except in the large preview: there only its
    // OK stores the settings, so that its Cancel leaves the file as it was.
    void StoreChangedSettings();
    // The keyed page of a zoom kind other than 0 in the print preview, every frame's settings stored first.
    void ShowKeyedPageZoom(SInt16 kind);
    // The turn a picture is loaded with (the file's own and the frame's quarter turn), in degrees 0 to 359.
    float LoadRotation(const TImageFileObject* file) const;
    // The picture turned by the right angle given, then made grey, mirrored and toned as the frame asks; the
    // result replaces the picture (a turn by a quarter makes a new offscreen).
    GWorldPtr TurnAndConvert(GWorldPtr picture, long degrees) const;
    // A turned keyed frame: the picture's junk mask, placed and turned as the picture was drawn, becomes the
    // alpha of the prepared picture (nothing else shows through the key).
    void TurnedMaskIntoAlpha(const Rect& source, const Rect& destination);
    // The window the frame keys in: 'mdpv', or 'prev' with its mode (0 for any other window).
    OSType KeyingWindow(SInt16* mode) const;
    // The record the picture's settings make (the shift turned back by the frame's quarter turn when asked).
    void FillCKProperties(tCKImageProperties* record, bool turnShift);
    // The stored record's placement, key, masks, matte values and colour values; the defaults without one.
    void TakeStoredKeying(const tCKImageProperties* stored);
    TImageFileObject* ImageFile() const;
    bool SwitchToMask();
    void SwitchBack(bool switched);
    // The frame's size as a rectangle at the origin.
    Rect Extent() const;
    // The drop image the frame's layout object prints from follows the placement.
    void UpdateDropImage();
    class TDropView* Canvas() const;
    // Draws the page's texts and the other frames (those below this one, those above it, or all) into an
    // offscreen of the frame's size, each at its place.
    enum class NeighbourFrames { below, above, others };
    void DrawNeighboursInto(GWorldPtr offscreen, NeighbourFrames frames) const;
    // The placeholder picture turned by the frame's angle into that rectangle; false when it cannot be drawn.
    bool DrawTurnedPlaceholder(GWorldPtr destination, const Rect& rect) const;
    // The keying tool's window of the mode shows (the drag-and-drop, chroma-key or all-tools window).
    bool KeyingToolsShown() const;
    // Both ways into the keying window; `fromKeyingTools` for the chroma-key tool window's.
    void OpenKeyingWindow(bool fromKeyingTools);
    // The keying tool's click on a chroma-key frame, in the frame's coordinates: it picks the backdrop and, on a
    // single click, posts the keying view's command of the keyer's operation mode (or opens its fine tuning).
    void KeyingToolClick(const CLongPoint_AC& where, bool singleClick);

    FrameDropImage fDrop;
    GWorldPtr fViewOffscreen = nullptr;      // owned: the prepared picture at the frame's size
    GWorldPtr fCompositeOffscreen = nullptr; // owned: the keyed picture
    GWorldPtr fOverlayOffscreen = nullptr;   // owned: what the picture is keyed over
    std::unique_ptr<TPrimatteMgr2> fKeyer;
    // The list position of the picture shown; the preview image's fImage is its list entry.
    SInt16 fImageNumber = 0;
    Rect fPageRect{};
    TImageObject* fObject = nullptr; // not owned
    SInt16 fMarkedNumber = 0;
    bool fSelected = false;
    bool fDragging = false;
    bool fBackdropPicked = false;
    RGBColor fPickedBackdrop{0, 0, 0};
    bool fComposite = false;
    bool fCompositeReady = false;
    bool fMirrored = false;
    bool fColour = true;
    SInt16 fConversionType = 0;
    SInt16 fZoomAnchor = 1;
    SInt16 fZoomLevel = 0;
    Point fShift{0, 0};
    Rect fCropSource{};
    Rect fFittedDestination{};
    Rect fSource{};
    Rect fDestination{};
    SInt16 fRotationStart = 0;
    bool fBorder = false;
    SInt16 fBorderWidth = 1;
    RGBColor fBorderColour{0, 0, 0};
    bool fAngleOn = false;
    SInt16 fAngle = 0;
    SInt16 fAngleDirection = 0;
    bool fFirstAngleSet = false;
    SInt16 fFirstAngle = 0;
    SInt16 fFirstAngleDirection = 0;
    Rect fRotatedSquare{};
    FrameDropImage::Keyer fKeyerValues;
    std::array<tJunkMaskStructure, 4> fJunkMasks{};
    std::array<Point, 25> fJunkMaskPoints{};
    tJunkMaskStructure fExclusionMask{};
    SInt16 fDefocus = 0;
    SInt16 fInward = 0;
    float fShrink = 0;
    TDragHandler* fFrameDropTarget = nullptr; // the view frees it
    // The picture's file, where its masks are kept.
    FSSpec fFileSpec{};
    bool fHasFile = false;
    Str31 fNodeFileName{0};
    bool fAngleViewEnabled = false;
    SInt16 fImageSize = 1;
    float fImageWidth = 0;
    float fImageHeight = 0;
};

// The layout model's maker of frame views on a drop page: installed by the composition's start (InstallDropViewMaker).
FrameDropImage* MakeDropPreviewImage(TView* page, const Rect& frame, const TImageObject& object, bool flag1, bool flag2,
                                     SInt16 number1, SInt16 number2, Float32 startRotation);
