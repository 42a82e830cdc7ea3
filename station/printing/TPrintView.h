// The page of one canvas: the canvas's layout template read into a list of layout objects, with the counters that
// decide which input image goes into which image frame on which page. The printer handlers compose pages from it
// at printer resolution, and the background job writer takes its objects, counters and page size.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"

#include <functional>

class TImageObject;
class TLayoutObject;

// The input list as a page sees it (1-based indexes). The station's is the input handler's list.
struct tPageImageSource {
    std::function<SInt16()> count;
    std::function<bool(SInt16 index)> isMarked;
    std::function<bool(SInt16 index)> isStatic; // group photos
    std::function<FSSpec(SInt16 index)> file;
    // Tests' stand-in for the input handler's current picture on a foreground page: the picture of an image (the
    // caller frees it), null when it cannot be read. Unset, as the station leaves it, frames draw their print form.
    std::function<GWorldPtr(SInt16 index)> picture;
    // Told of every image a print used, so that the input handler can save, move or delete it afterwards.
    std::function<void(SInt16 index)> printed;
    // The image a job's frame takes becomes the input handler's current file: the page's texts and stamps, written
    // after it, name that picture and its customer.
    std::function<void(SInt16 index)> makeCurrent;
};

// The input handler's current list.
tPageImageSource InputHandlerImageSource();

class TPrintView {
public:
    TPrintView();
    // Frees the objects of the list.
    ~TPrintView();
    TPrintView(const TPrintView&) = delete;
    TPrintView& operator=(const TPrintView&) = delete;

    // Reads the template into the page: 0, or 101 after "Invalid Layout File; probably from a old version!".
    SInt16 ReadObjects(const FSSpec& layoutFile);
    // Appends an object (the page owns it afterwards).
    void AddObject(TLayoutObject* object);
    const CList_AC& Objects() const { return fObjects; }

    void SetImageSource(tPageImageSource source) { fSource = std::move(source); }
    const tPageImageSource& ImageSource() const { return fSource; }
    // The canvas whose print mode and repeat flag the counters follow (borrowed; null: print mode 1).
    void SetCanvas(const tNewCanvasSizesVersion14* canvas) { fCanvas = canvas; }
    const tNewCanvasSizesVersion14* GetCanvas() const { return fCanvas; }
    SInt16 PrintMode() const;

    // Next image for an image frame, by print mode: 1 the next image index itself; 2 the next marked image (0 when
    // none and no repeat, -1 when even a repeated search finds none); 3 the next non-static image (-1 past the
    // end without repeat, 0 once the index is 0).
    SInt16 GetNextImageFile();
    SInt16 GetNextCKImageFile();
    // The page's first image without advancing.
    SInt16 GetFirstImageFile() const;

    // Page statistics. A page without image frames gives 0 pages in print modes 2 and 3.
    SInt16 CountImageObjects() const;
    bool IsSpecialMarkedLayout() const;
    SInt16 SpecialCountImageObjects() const;
    SInt16 GetNumberOfDifferentMarkedImageNumberNodes() const;
    SInt16 GetTotalNumberOfPages() const;
    SInt16 GetTotalNumberOfPagesNew() const;
    // The n-th marked image of the input list; 0 when fewer are marked.
    SInt16 NthMarkedImage(SInt16 n) const;

    // Composes the page at the resolution from the first image on for the page information given (the canvas whose
    // print mode the frames follow; null: print mode 1): a white page of round(resolution × inches) pixels, or the
    // background's rectangle over the whole page when a background is given with copyBackground; then each object
    // in list order, in its print form. An image frame takes the next image, which the input handler's current
    // file follows (except while the preview window shows a template mode and no n-up chroma-key window is open),
    // and draws the handler's current picture; a frame without an image ends the composition. Cmd-period or the
    // progress window's Stop asks (alert 1035) whether to stop. Null when the page cannot be made, an object fails
    // to draw or the operator stops. With page information, the handler's current-image cache is released
    // afterwards. The caller owns the page.
    // The page being composed by Draw4Printing, or none: the template frames take their chroma-key pictures from
    // its counters.
    static TPrintView* Composing();
    GWorldPtr Draw4Printing(SInt16 resolution, SInt16 firstImage, const tNewCanvasSizesVersion14* pageInformation,
                            GWorldPtr background = nullptr, const Rect* backgroundRect = nullptr,
                            bool copyBackground = false);
    // The same for the canvas set with SetCanvas.
    GWorldPtr Draw4Printing(SInt16 resolution, SInt16 firstImage) {
        return Draw4Printing(resolution, firstImage, fCanvas);
    }
    // The preview window's template page as the whole page, for the outputs that save or copy pages (print to file,
    // flash, CD): only while the window shows a template mode (5 or 6) and its page's attribute object asks for
    // the page as it is; null otherwise. The caller owns it.
    GWorldPtr CreateNewOneUpView();
    // The page at 72 dpi: every object in its preview form, file overlays in their thumbnail form. Null when the
    // page cannot be made. The caller owns it.
    GWorldPtr Draw4Preview();
    // The template's thumbnail at 72 dpi (the template looked up as given, then in the one-up templates folder, then
    // in the templates folder): file overlays and group photos in their thumbnail form, everything else in its
    // preview form. Null after message 4600 item 3 when the template is missing, or when it cannot be read or drawn.
    GWorldPtr DrawViewForThumbNail(const FSSpec& templateFile);
    // The page's first attribute object, or none.
    TLayoutObject* AttributeObjectExists() const;

    // Page size
    SInt32 fPageHeight = 0; // points
    SInt32 fPageWidth = 0;
    Float32 fWidthInches = 0;
    Float32 fHeightInches = 0;

    // Counters
    SInt16 fNextImage = 0;
    SInt16 fPlacedImages = 0;
    SInt16 fPageIndex = 1;
    SInt16 fCKNextImage = 0;
    SInt16 fCKCount = 0;
    SInt16 fCKMarkedStart = 1;
    SInt16 fMarkedStart = 1;
    SInt16 fJobCounter = 1;
    SInt16 fFirstImage = 0;
    SInt16 fLastImageTaken = 99; // the current image before the first frame, as the composition always began

private:
    SInt16 nextMarked(SInt16& start, SInt16& placed);
    // The frame with the image it took: the handler's current file follows it when `follows`; drawn in its print
    // form (or from the source's picture when a test gives one). False when it could not be drawn.
    bool DrawImageFrame(TImageObject& frame, GWorldPtr page, SInt16 resolution, SInt16 image, bool follows);
    // The last image taken, when within the list, becomes the handler's current file.
    void MakeLastImageCurrent() const;
    SInt16 images() const { return fSource.count ? fSource.count() : 0; }
    bool repeats() const { return fCanvas && fCanvas->repeat != 0; }

    CList_AC fObjects;
    const tNewCanvasSizesVersion14* fCanvas = nullptr;
    tPageImageSource fSource;
};
