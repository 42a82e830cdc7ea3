// The page canvas of the preview window's template modes (drag and drop 3, template one-up 5, chroma-key template
// 6): one page of one template, its layout objects made into subviews ('pict' frames, overlay and text views), the
// input images loaded into its frames page by page, drawn through its own offscreen, composed in the foreground
// for printing and previews, and written as a background job for the print processor. Its sources go by role:
// TDropView.cpp (building, queries, the composition's start), TDropViewPaging, TDropViewNodes, TDropViewInteraction,
// TDropViewDrawing, TDropViewCompositions and DropViewJob.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"
#include "station/preview/TPreviewPageView.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/TPrintView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStream_AC;
class TDropPreviewImage;
class TDropView;
class TImageObject;
class TNodeViewObject;
class TOverlayObject;
class TWindow;
struct tPrintSettings;

// The four-character codes of the page's tools.
enum : OSType {
    kToolPointer = FOUR_CHAR_CODE("mous"),
    kToolZoomShift = FOUR_CHAR_CODE("zmsh"),
    kToolShift = FOUR_CHAR_CODE("move"),
    kToolZoom = FOUR_CHAR_CODE("zoom"),
    kToolColour = FOUR_CHAR_CODE("clad"),
    kToolKeying = FOUR_CHAR_CODE("keyi"),
};

// What the page asks of the windows and views around it that live elsewhere: the tool palettes, the RGB values
// window, the overlay views and the pick window. A call not installed does nothing (answers none, 0 or false); a
// double click without its call zooms the frame itself (DoZoomImage2).
struct DropViewNeighbourCalls {
    // The drag-and-drop tool palette of view description 1204 takes the page it works on.
    HookSlot<void(TWindow* palette, TDropView* page)> setDropView;
    // The drag-and-drop tool palette shows the picture information of the page's selected frame again.
    HookSlot<void(TWindow* palette)> updatePaletteInfo;
    // The current tool of a palette: the chroma-key tools ('ckto') or the all-tools palette ('natw').
    HookSlot<OSType(TWindow* palette)> paletteTool;
    // The RGB values window's view 'rgbv' shows a pixel's red, green and blue (0 to 255) and where it lies.
    HookSlot<void(TView* values, SInt16 red, SInt16 green, SInt16 blue, SInt16 h, SInt16 v)> showRGBValues;
    // The overlay object an overlay view ('ovly') shows, none for none.
    HookSlot<TOverlayObject*(TView* overlayView)> overlayOf;
    // The overlay view recomputes its graphics that follow the current category.
    HookSlot<void(TView* overlayView)> updateRelativeGraphics;
    // The overlay view's graphic copied into the offscreen at the rectangle (the offscreen's coordinates): through
    // its mask, or for a group photo fitted into the rectangle. A frame composes the overlays around it so.
    HookSlot<void(TView* overlayView, GWorldPtr offscreen, const Rect& at)> drawOverlay;
    // The pick window (view description 1130) posed modally over the overlay views: the 1-based position chosen
    // when it closes with OK, 0 when it is cancelled.
    HookSlot<SInt16(const std::vector<TView*>& overlayViews)> pickOverlay;
    // The frame zooms its picture as a double click asks (the one-up settings' kind 1 or 2); without it the frame's
    // own DoZoomImage2.
    HookSlot<void(TDropPreviewImage* frame, SInt16 zoomKind)> doubleClickZoom;
};
void InstallDropViewNeighbourCalls(DropViewNeighbourCalls calls);

// The preview window reaches the page through TPreviewPageView.
class TDropView : public TView, public TPrintView, public TPreviewPageView {
public:
    TDropView();
    // Copies the paging state, the page size and the display factor; the copy holds no layout object, no
    // offscreen and no tool palette.
    TDropView(const TDropView& other);
    TDropView& operator=(const TDropView&) = delete;
    ~TDropView() override;
    TDropView* Clone() const override { return new TDropView(*this); }

    void DoPostCreate(TDocument* itsDocument) override;

    // Building the page
    // Reads the template (with useOneUpFolder: at the reference given, else in the one-up templates folder;
    // without it in the templates folder) and makes one subview per object, scaled into the area.
    void DrawViews(const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder) override;
    void DrawViewsNoProgress(const CLongRect_AC& area, const FSSpec& templateFile);
    // The subviews of the objects already in the list, the canvas sized to the page's displayed rectangle in area.
    void BuildViews(const CLongRect_AC& area);

    // Filling and paging
    void FillAsDefault() override;
    void LoadPage(SInt16 page);
    void LoadNextPage() override;
    void LoadPreviousPage() override;
    void ClearTemplate() override;
    void ResetTemplate() override;
    void CheckFirstDrag(TDropPreviewImage* frame);
    void DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) override;

    // Queries
    OSType GetCurrentTool() override;
    SInt16 GetNumberNodes() const;
    SInt16 GetNumberOfDifferentMarkedImageNumberNodes() const;
    bool HasCertainObject(OSType type) const;
    SInt16 GetNumberOfCertainObject(OSType type) const;
    TDropPreviewImage* GetSelectedView() const;
    TView* GetFirstViewOfType(IDType identifier) const;
    // The input-list positions of the frames' pictures in frame order (the caller frees the list).
    CLongintList_AC* GetCurrentImagesUsed() const;
    void SetCurrentImagesUsed(const CLongintList_AC* list);
    // The same as numbers, for the preview window.
    std::vector<SInt32> GetImagesUsed() const override;
    void SetImagesUsed(const std::vector<SInt32>& images) override;
    SInt16 GetNumberOfImageObjects() const override;
    // The first view of the page called 'pict' when it is a frame, and the selected frame.
    TPreviewPictureView* FirstPictureView() override;
    TPreviewPictureView* SelectedPictureView() const override;
    // The position of the picture of the first frame that shows one; 0 for none.
    SInt16 GetFirstImageFile() const;
    // The picture of the first frame (0 when it is empty); -1 when the page has no frame.
    SInt16 FirstFrameImage() const;
    float GetFactor() const { return fFactor; }
    GWorldPtr GetDrawOffscreen() const override { return fDrawOffscreen; }
    SInt16 GetCurrentPage() const { return fCurrentPage; }
    SInt16 GetNextMarkedImage() const { return fNextMarkedImage; }
    bool IsFirstDragDone() const { return fFirstDragDone; }
    // After a print the page counts from its first page again (page number 1, page index 0); the frames keep
    // what they show.
    void BackToFirstPage() {
        fCurrentPage = 1;
        fPageIndex = 0;
    }
    void SetFirstDragDone(bool done) override { fFirstDragDone = done; }

    // Texts and nodes
    // Redraws the page's editable texts and database fields with their strings now (the texts inside nodes
    // included), the outer page's at the offset.
    void ResetEditText(CPoint_AC offset);
    // The overlay views recompute their graphics that follow the current category.
    void UpdateRelativeGraphics() override;
    // Chooses the exchangeable graphic the operator wants to change and makes its view the target.
    void GetGraphicToChange() override;
    // The page that holds a node's objects on this page, none when the node is not on it.
    TDropView* GetNodeDropView(const TNodeViewObject* node) const;

    // Tool palette: made from view description 1204 on first use, then opened in front.
    void ShowToolWindow();
    TWindow* GetToolWindow() const { return fToolPalette; }

    // Mouse: a double click zooms in template modes, an option click picks a graphic, anything else goes the
    // ordinary way.
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // Shows the pixel under the mouse in the RGB values window, when it is open; the ordinary cursor.
    SInt16 GetCursorID() override;
    // The page as a picture at 72 dpi over the canvas's extent (the caller frees it with KillPicture); an empty
    // canvas raises memFullErr.
    PicHandle AsPict() override;

    // Drawing
    void Draw(const CLongRect_AC& area) override;
    // Deletes the layout objects and the draw offscreen (a hidden carrier of a layout).
    void CleanUp();

    // Foreground compositions: a new offscreen of the page (the caller's), or null after the message. The second
    // bool has no effect.
    GWorldPtr Draw4Printing(bool preview, bool);
    GWorldPtr Draw4PrintingWithFileToPrint(bool preview, bool, SInt16 imageIndex);
    GWorldPtr Draw4CKPrinting(SInt16 resolution);
    GWorldPtr Draw4CKPrintingNew(SInt16 resolution) override;

    // Keying
    // Every frame of the page keeps its keying settings in its picture's file.
    void SaveKeyingSettings() override;
    // The first frame's picture takes the current chroma-key template's settings from its companion file (the
    // template the preview window names is that one) and is shown again with them.
    void LoadCKPropertiesFromTemplateFile(const FSSpec& templateFile) override;

    // Chroma-key preview of picture imageIndex in the template at 300 dpi (highResolution) or 72: a new offscreen,
    // or null when the template is missing or unreadable (readTemplate reads it into the list first).
    GWorldPtr DrawPreviewForCKWithImage(const FSSpec& templateFile, SInt16 imageIndex, const CStr255_AC& fileName,
                                        bool readTemplate, bool highResolution);

    // A node's layout, held by this hidden canvas: its objects made on the target page (always 0), and its
    // objects composed into a new offscreen of the node page at the resolution, over what outerRect of the outer
    // page shows when copyBackground is non-zero (null when an image cannot be drawn or an object fails).
    SInt16 Draw4DragAndDrop(TView* target, CPoint_AC offset, SInt16 rotation, bool colour, bool mirror,
                            ConstStr255Param nodeName, SInt16 markedImageNumber, SInt16 tone);
    GWorldPtr Draw4DragAndDropPrinting(GWorldPtr outer, SInt16 resolution, const CRect_AC& outerRect,
                                       SInt16 copyBackground);

    // Erases the rectangle in the draw offscreen, then invalidates it.
    void MyInvalidate(const CLongRect_AC& rect);

    // Background job
    bool CreateJobFile4BackgroundPrinting(bool priority);
    // False when no job was left for the processor (no free temporary name, a file that cannot be made or
    // written, an image that cannot be copied); nothing half-written stays behind then.
    bool FillInImageFSSpec4BGPrinting(tNewCanvasSizesVersion14* canvas, tPrintSettings* settings, bool priority);
    // The object list with its image copies; answers the image index reached.
    SInt16 WriteViewObjects(CStream_AC* stream, SInt16 imageIndex);
    SInt16 WriteViewObjectsNew(CStream_AC* stream, SInt16 imageIndex);
    // The page as the sub-job of the page view's job in the template modes (5 and 6): the sub-job flag and block
    // with the size of this page (or of its orientation twin) and the one-up settings, then the objects with the
    // pictures they show. The picture is the print's own for packages and orders (from the first image), the
    // frames' own for a canvas of the selected picture, else the page view's next chroma-key picture.
    tSubJobWritten WriteAsSubJob(CStream_AC* stream, TPrintView& page, SInt16 firstImage);
    // The page as the sub-job of a job of the one-up form: every frame and node with picture imageIndex.
    tSubJobWritten WriteAsSubJobNew(CStream_AC* stream, SInt16 imageIndex);

    static constexpr IDType kFrameIdentifier = FOUR_CHAR_CODE("pict");
    static constexpr long kPageStepBack = 1350;

private:
    enum class ImageDrawing { current, fileToPrint, alwaysCurrent };
    struct Composition {
        bool preview = false;
        SInt16 resolution = 0; // 0: the canvas's
        ImageDrawing images = ImageDrawing::current;
        SInt16 imageIndex = 0;
        bool abortCheck = true;
    };
    GWorldPtr Compose(const Composition& how);
    SInt16 WriteObjects(CStream_AC* stream, SInt16 imageIndex, bool settleIndex);
    // The sub-job flag and block of this page and its objects (WriteObjects), with what the page's frames take.
    tSubJobWritten WriteSubJob(CStream_AC* stream, SInt16 image, bool settleIndex,
                               const tNewCanvasSizesVersion14& canvas);
    std::vector<TDropPreviewImage*> Frames() const;
    // The node's objects placed on this page through a page of their own.
    void PlaceNode(TNodeViewObject& node);
    // The node pages go; their nodes no longer refer to the objects they held.
    void ReleaseNodePages();
    // The node composed at its place of the page; false when it could not be composed.
    bool DrawNodeForPrinting(TNodeViewObject& node, GWorldPtr page, SInt16 resolution);
    // The node's record and the objects of its page, filled in for the image copy, written into a job.
    void WriteNodeForDragAndDrop(TNodeViewObject& node, const FSSpec& reference, CStream_AC* stream, SInt16 index);
    // The file overlays of kind 1 under the point (all of them without one), front to back, whose category is not
    // the excluded one.
    std::vector<TView*> ExchangeableOverlayViews(const CLongPoint_AC* where, bool excludeCutOuts) const;
    // The view becomes the target; with several the pick window chooses. False when there is none.
    bool TargetOverlay(const std::vector<TView*>& views);
    bool LoadInto(TDropPreviewImage* frame, SInt16 image);
    SInt16 PrintModeNow() const;
    // The canvas a print composes or writes the page for: the current one, or for packages, orders and the other
    // prints above 0 the one re-read from the printer's list at the current canvas number.
    static tNewCanvasSizesVersion14 CanvasBeingPrinted();

    bool fFirstDragDone = false;
    SInt16 fCurrentPage = 0;
    SInt16 fNextMarkedImage = 1;
    GWorldPtr fDrawOffscreen = nullptr; // owned
    float fFactor = 1;
    long fLastChange = 0;
    TDropPreviewImage* fLastFilledFrame = nullptr;
    TWindow* fToolPalette = nullptr; // owned
    // The pages that hold the nodes' objects, one per node placed (their frames and texts are this page's views).
    std::vector<std::pair<TNodeViewObject*, std::unique_ptr<TDropView>>> fNodePages;
    // For a page that holds a node's objects: the page that shows them.
    TDropView* fNodeOwner = nullptr;
    tNewCanvasSizesVersion14 fCanvasCopy{};
    // The job's image copies: input-list index and the copy's reference, in copy order.
    std::vector<std::pair<SInt16, FSSpec>> fCopies;
    std::string fStampFileName;
    std::string fLastPictureName;
    FSSpec fLastReference{};
};

// Registers the page composition's classes by name (view descriptions name "TDropView" and "TDropPreviewImage"; the
// page makes its text views, "TDropTextView", itself).
void RegisterCompositionClasses();
// Installs the layout model's frame-view maker, so that the image objects of a page become frames of this canvas.
void InstallDropViewMaker();
// The station's start-up: the frame-view maker and the frames' calls to the preview window (its page composed for
// printing, the one-up mode's placement).
void InstallCompositionHooks();
// The print dispatcher's calls to the preview window's drag-and-drop page: whether a frame shows a picture, the
// page's background job, its foreground composition and its return to the first page after a print.
void InstallDropPagePrinting();
// The preview window's drag-and-drop page ('view' in its main view '3vue'); none when the window is closed.
TDropView* PreviewWindowPage();
// The sub-job of a print view's job in the template modes: the page given, else the preview window's page when the
// window shows a template mode, else a page of the print view's own template.
tSubJobWritten WriteTemplateSubJob(TDropView* page, TPrintView& view, CStream_AC* stream, SInt16 firstImage);
// The twin of the drop template for the orientation of picture `image` (a "_LANDSCAPE" name for a landscape
// picture, "_PORTRAIT" for a portrait one, upper case), looked up beside the template and then in the one-up
// templates folder, loaded into a new page; none when the one-up settings do not match templates to the picture's
// orientation, there is no drop template, it already fits or no twin exists.
std::unique_ptr<TDropView> SwapViewsIfNecessary(const FSSpec& dropTemplate, SInt16 image);
// The sub-job of a job of the one-up form: the template file (at the reference given, else in the one-up
// templates folder) on a page of its own, every frame with picture imageIndex. A template that cannot be read
// raises fnfErr after its message.
tSubJobWritten WriteTemplateFileSubJob(const FSSpec& dropTemplate, CStream_AC* stream, SInt16 imageIndex);
// The page composed as it is for the page view, when its attribute object asks so (its as-is option; null
// otherwise): the page itself for a canvas of the selected picture, else with the page view's next chroma-key
// picture in every frame (on the page's orientation twin when the one-up settings ask for one). The placed-image
// count of the page view becomes at least 1. The caller owns the composition.
GWorldPtr ComposeOneUpPage(TDropView* page, TPrintView& view);
