// The page canvas of the preview window's template modes (drag and drop 3, template one-up 5, chroma-key template
// 6): one page of one template, its layout objects made into subviews ('pict' frames, overlay and text views), the
// input images loaded into its frames page by page, drawn through its own offscreen, composed in the foreground
// for printing and previews, and written as a background job for the print processor.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"
#include "station/printing/TPrintView.h"

#include <string>
#include <vector>

class CStream_AC;
class TDropPreviewImage;
class TImageObject;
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

class TDropView : public TView, public TPrintView {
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
    void DrawViews(const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder);
    void DrawViewsNoProgress(const CLongRect_AC& area, const FSSpec& templateFile);
    // The subviews of the objects already in the list, the canvas sized to the page's displayed rectangle in area.
    void BuildViews(const CLongRect_AC& area);

    // Filling and paging
    void FillAsDefault();
    void LoadPage(SInt16 page);
    void LoadNextPage();
    void LoadPreviousPage();
    void ClearTemplate();
    void ResetTemplate();
    void CheckFirstDrag(TDropPreviewImage* frame);
    void DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) override;

    // Queries
    OSType GetCurrentTool();
    SInt16 GetNumberNodes() const;
    SInt16 GetNumberOfDifferentMarkedImageNumberNodes() const;
    bool HasCertainObject(OSType type) const;
    SInt16 GetNumberOfCertainObject(OSType type) const;
    TDropPreviewImage* GetSelectedView() const;
    TView* GetFirstViewOfType(IDType identifier) const;
    // The input-list positions of the frames' pictures in frame order (the caller frees the list).
    CLongintList_AC* GetCurrentImagesUsed() const;
    void SetCurrentImagesUsed(const CLongintList_AC* list);
    // The position of the picture of the first frame that shows one; 0 for none.
    SInt16 GetFirstImageFile() const;
    float GetFactor() const { return fFactor; }
    GWorldPtr GetDrawOffscreen() const { return fDrawOffscreen; }
    SInt16 GetCurrentPage() const { return fCurrentPage; }
    SInt16 GetNextMarkedImage() const { return fNextMarkedImage; }
    bool IsFirstDragDone() const { return fFirstDragDone; }
    // After a print the page counts from its first page again (page number 1, page index 0); the frames keep
    // what they show.
    void BackToFirstPage() {
        fCurrentPage = 1;
        fPageIndex = 0;
    }
    void SetFirstDragDone(bool done) { fFirstDragDone = done; }

    // Drawing
    void Draw(const CLongRect_AC& area) override;
    // Deletes the layout objects and the draw offscreen (a hidden carrier of a layout).
    void CleanUp();

    // Foreground compositions: a new offscreen of the page (the caller's), or null after the message. The second
    // bool has no effect.
    GWorldPtr Draw4Printing(bool preview, bool);
    GWorldPtr Draw4PrintingWithFileToPrint(bool preview, bool, SInt16 imageIndex);
    GWorldPtr Draw4CKPrinting(SInt16 resolution);
    GWorldPtr Draw4CKPrintingNew(SInt16 resolution);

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
    std::vector<TDropPreviewImage*> Frames() const;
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
    tNewCanvasSizesVersion14 fCanvasCopy{};
    // The job's image copies: input-list index and the copy's reference, in copy order.
    std::vector<std::pair<SInt16, FSSpec>> fCopies;
    std::string fStampFileName;
    std::string fLastPictureName;
    FSSpec fLastReference{};
};

// Registers the page composition's classes by name (view descriptions name "TDropView" and "TDropPreviewImage").
void RegisterCompositionClasses();
// Installs the layout model's frame-view maker, so that the image objects of a page become frames of this canvas.
void InstallDropViewMaker();
// The station's start-up: the frame-view maker and the preview window's calls to its page view.
void InstallCompositionHooks();
// The print dispatcher's calls to the preview window's drag-and-drop page: whether a frame shows a picture, the
// page's background job, its foreground composition and its return to the first page after a print.
void InstallDropPagePrinting();
