// The drop page of the preview window's template modes: made and copied, its frames, texts and graphics built from
// the template, and what the page is asked about them; the composition's classes and calls installed. Paging, texts
// and nodes, interaction, drawing and the foreground compositions have files of their own.
#include "station/composition/TDropView.h"

#include "foundation/Messages.h"
#include "foundation/Rotation.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TPopup.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The table is created on first use, so the registration below can reach it during static
// initialisation whatever the order of the source files.
DropViewNeighbourCalls& dropview::neighbourCalls() {
    static DropViewNeighbourCalls calls;
    return calls;
}

TView* dropview::PlaceFileOverlay(TView* target, TFileOverlayObject& overlay, float scale, CPoint_AC offset,
                                  SInt16 rotation, CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone) {
    // Copied through its mask; a cut-out keeps its own colours whatever the page's tone.
    TOverlayObject::DropPageOptions options;
    options.maskedCopy = true;
    options.tone = !overlay.IsCutOut();
    return overlay.PlaceOnDropPage(target, scale, offset, rotation, nodeSize, colour, mirror, tone, options,
                                   [](TOverlayObject& object) { return object.GetOverlayOffscreenFromRecordNumber(); });
}

namespace {

// Initialising this constant performs the registration; its value is not read, hence the
// attribute.
[[maybe_unused]] const bool kDropViewNeighbourCallsRegistered =
    RegisterHookTable("DropViewNeighbourCalls", dropview::neighbourCalls(),
                      HookMemberOf("setDropView", &DropViewNeighbourCalls::setDropView),
                      HookMemberOf("updatePaletteInfo", &DropViewNeighbourCalls::updatePaletteInfo),
                      HookMemberOf("paletteTool", &DropViewNeighbourCalls::paletteTool),
                      HookMemberOf("showRGBValues", &DropViewNeighbourCalls::showRGBValues),
                      HookMemberOf("overlayOf", &DropViewNeighbourCalls::overlayOf),
                      HookMemberOf("updateRelativeGraphics", &DropViewNeighbourCalls::updateRelativeGraphics),
                      HookMemberOf("drawOverlay", &DropViewNeighbourCalls::drawOverlay),
                      HookMemberOf("pickOverlay", &DropViewNeighbourCalls::pickOverlay),
                      HookMemberOf("doubleClickZoom", &DropViewNeighbourCalls::doubleClickZoom));

} // namespace

// Replaces the whole table: a call left empty in the argument also clears the one installed
// before.
void InstallDropViewNeighbourCalls(DropViewNeighbourCalls calls) {
    dropview::neighbourCalls() = std::move(calls);
}

TDropView::TDropView() = default;

// The print view part is built fresh, so the page sizes are copied by hand in the body. The tool
// palette and the drawing offscreen are not taken over, and they stay with the view copied from.
TDropView::TDropView(const TDropView& other)
    : TView(other), TPrintView(), fFirstDragDone(other.fFirstDragDone), fCurrentPage(other.fCurrentPage),
      fNextMarkedImage(other.fNextMarkedImage), fFactor(other.fFactor), fLastChange(other.fLastChange) {
    fPageHeight = other.fPageHeight;
    fPageWidth = other.fPageWidth;
    fWidthInches = other.fWidthInches;
    fHeightInches = other.fHeightInches;
}

TDropView::~TDropView() {
    if (fToolPalette != nullptr) {
        // Set before Close, because it decides whether closing also frees the window; the pointer
        // is dropped right after.
        fToolPalette->SetFreeOnClosing(true);
        fToolPalette->Close();
        fToolPalette = nullptr;
    }
    if (fDrawOffscreen != nullptr)
        myDisposeGWorld(fDrawOffscreen, true);
    // The frames refer to the layout objects, which the print view frees: they go first.
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        // The loop runs over a copy of the list, since removing a subview changes the list itself.
        RemoveSubView(view);
        delete view;
    }
    ReleaseNodePages();
}

void TDropView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The page follows the input's file list only if the preference asks for it and a list exists
    // at this moment; without a handler or list nothing is registered.
    if (getMyPreviewPrefs()->dropViewFollowsList != 0)
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList())
            handler->GetFileList()->AddDependent(this);
}

// Building

void TDropView::DrawViews(const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder) {
    FSSpec spec = templateFile;
    const bool exists =
        useOneUpFolder ? (IsExistingFile(spec) || IsExistingTemplateFile2(spec)) : bool(IsExistingTemplateFile(spec));
    // Tested before CleanUp, so a missing template brings a message and leaves the present page
    // standing.
    if (!exists) {
        DisplayNormalMessage(4600, 3);
        return;
    }
    CleanUp();
    // A nonzero result means the objects could not be read. The progress indicator has not been
    // started yet, so there is nothing to stop on this way out.
    if (ReadObjects(spec) != 0)
        return;
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->Start(0, 9003, CStr255_AC("Loading File\xC9"), 0);
        gProgressIndicator->SetText1(CStr255_AC(spec.name));
    }
    BuildViews(area);
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
}

// Looks for the template with the second check only and neither starts nor stops the progress
// indicator. BuildViews still advances an indicator that exists.
void TDropView::DrawViewsNoProgress(const CLongRect_AC& area, const FSSpec& templateFile) {
    FSSpec spec = templateFile;
    if (!IsExistingTemplateFile2(spec)) {
        DisplayNormalMessage(4600, 3);
        return;
    }
    CleanUp();
    if (ReadObjects(spec) != 0)
        return;
    BuildViews(area);
}

// Turns the objects already read into subviews of the page. The old views go first, then the page
// takes its 72-dpi size while the new ones are placed, and its display rectangle is set at the
// end. The objects must stay alive as long as the views, which refer to them.
void TDropView::BuildViews(const CLongRect_AC& area) {
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        RemoveSubView(view);
        delete view;
    }
    // It may point to one of the frames just deleted.
    fLastFilledFrame = nullptr;
    ReleaseNodePages();
    // The page at 72 dpi, and the largest rectangle of its shape centred in the area.
    const long pageWidth = std::lround(72.0 * fWidthInches), pageHeight = std::lround(72.0 * fHeightInches);
    // The views are placed on a page in points: 8 by 10 inches gives 576 by 720.
    SetFrame(CLongRect_AC(0, 0, pageWidth, pageHeight), false);
    // Without a usable page size the whole area is taken and fFactor keeps its earlier value.
    CLongRect_AC shown = area;
    if (pageWidth > 0 && pageHeight > 0) {
        const double aw = double(area.right - area.left), ah = double(area.bottom - area.top);
        // The smaller ratio makes both sides fit. For a 576 by 720 page in an area 400 wide and
        // 360 high the ratios are about 0.69 and 0.5, so the page is shown 288 by 360 with 56 free
        // on its left and right.
        const double scale = std::min(aw / double(pageWidth), ah / double(pageHeight));
        const long w = long(double(pageWidth) * scale), h = long(double(pageHeight) * scale);
        const long left = area.left + long((aw - double(w)) / 2), top = area.top + long((ah - double(h)) / 2);
        shown = CLongRect_AC(left, top, left + w, top + h);
        // Taken from the whole-number width and not from scale, so that the contents match the
        // page width really shown.
        fFactor = float(double(w) / double(pageWidth));
    }
    const UInt8 noName[] = {0};
    const CList_AC& objects = Objects();
    // These lists count from 1, so the last index equals the size.
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(1);
        TLayoutObject* object = dropview::objectAt(objects, i);
        switch (object->fType) {
        case kImageObjectType:
            // Image frames are placed at 72 dpi, whereas the other kinds drawn in this switch
            // receive fFactor.
            static_cast<TImageObject*>(object)->Draw4DragAndDrop(this, 72, CPoint_AC(0, 0), 3, true, false, noName,
                                                                 CPoint_AC(0, 0), 0, 0);
            break;
        case kGroupPhotoObjectType:
            static_cast<TGroupPhotoObject*>(object)->Draw4DragAndDrop(this, fFactor, CPoint_AC(0, 0), 3,
                                                                      CPoint_AC(0, 0), true, false, 0);
            break;
        case kNodeObjectType:
            PlaceNode(*static_cast<TNodeViewObject*>(object));
            break;
        case kTextObjectType:
        case kStampObjectType:
        case kDatabaseObjectType:
        case kEditTextObjectType: {
            auto& text = *static_cast<TBaseTextObject*>(object);
            TDropTextView::Placement placement;
            // The remaining fields keep their defaults, which suit a text directly on the page: no
            // node turn, in colour and not mirrored.
            placement.scale = fFactor;
            placement.extraRotation = degreesToConstant(text.fRotation);
            PlaceTextOnDropPage(this, text, placement, CPoint_AC(0, 0));
            break;
        }
        case kFileOverlayObjectType:
            dropview::PlaceFileOverlay(this, *static_cast<TFileOverlayObject*>(object), fFactor, CPoint_AC(0, 0), 3,
                                       CPoint_AC(0, 0), true, false, 0);
            break;
        case kBackColorObjectType:
            static_cast<TBackColorObject*>(object)->Draw4DragAndDrop(this, fFactor, CPoint_AC(0, 0), 3,
                                                                     CPoint_AC(0, 0));
            break;
        // The overlay base is never stored in a template, and attributes draw nothing.
        case kOverlayObjectType:
        case kAttributeObjectType:
            break;
        default:
            // An unknown type is reported and skipped, so the objects after it are still placed.
            DisplayNormalMessage("Unknown Object!");
            break;
        }
    }
    // Must come after the loop, because the views were added while the page had its 72-dpi frame.
    SetFrame(shown, true);
}

// Queries

OSType TDropView::GetCurrentTool() {
    // The windows are asked in a fixed order and the first that qualifies decides. The 'natw'
    // window counts as soon as it exists, while 'ckto', 'shzo' and the page's own palette must be
    // shown. If a keying or all-tools window is found but paletteTool is not installed, the answer
    // is the pointer and the later windows are not asked.
    const DropViewNeighbourCalls& calls = dropview::neighbourCalls();
    if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto")); keying != nullptr && keying->IsShown())
        return calls.paletteTool ? calls.paletteTool(keying) : kToolPointer;
    if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
        return calls.paletteTool ? calls.paletteTool(allTools) : kToolPointer;
    if (TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("shzo")); window != nullptr && window->IsShown())
        return kToolZoomShift;
    if (fToolPalette != nullptr && fToolPalette->IsShown())
        if (auto* options = dynamic_cast<TPopup*>(fToolPalette->FindSubView(FOUR_CHAR_CODE("opti"))))
            switch (options->GetCurrentItem()) {
            case 2:
                return kToolZoomShift;
            case 3:
                return kToolShift;
            case 4:
                return kToolZoom;
            case 5:
                return kToolColour;
            case 7:
                return kToolKeying;
            // Popup items without a case, such as 1 and 6, mean the pointer.
            default:
                break;
            }
    return kToolPointer;
}

SInt16 TDropView::GetNumberNodes() const {
    SInt16 n = 0;
    for (TView* view : GetSubViews())
        if (view->GetIdentifier() == kFrameIdentifier)
            ++n;
    return n;
}

SInt16 TDropView::GetNumberOfDifferentMarkedImageNumberNodes() const {
    return TPrintView::GetNumberOfDifferentMarkedImageNumberNodes();
}

bool TDropView::HasCertainObject(OSType type) const {
    return GetNumberOfCertainObject(type) > 0;
}

// Counts on the page and one level down in node files: two image objects on the page and three in
// a node's file make five. Each node's file is read from disk on every call, so this is costly to
// ask repeatedly.
SInt16 TDropView::GetNumberOfCertainObject(OSType type) const {
    SInt16 n = 0;
    for (ArrayIndex_AC i = 1; i <= Objects().GetSize(); ++i) {
        const TLayoutObject* object = dropview::objectAt(Objects(), i);
        if (object->fType == type)
            ++n;
        // Reached after the count, so a node is itself counted when nodes are asked for.
        if (object->fType != kNodeObjectType)
            continue;
        // The node's own file counts too (its nodes are not followed further); a query asks nobody for a missing
        // node file.
        FSSpec file = static_cast<const TNodeViewObject*>(object)->fNodeFile;
        // The result is not needed here: a file that cannot be read simply adds nothing below.
        IsExistingNodeFile(file);
        tLayoutPage page;
        CList_AC nested;
        if (ReadLayoutFileObjects(file, page, &nested) == kLayoutFileRead)
            for (ArrayIndex_AC k = 1; k <= nested.GetSize(); ++k)
                if (dropview::objectAt(nested, k)->fType == type)
                    ++n;
        // The nested objects belong to this call alone and are freed whether or not the read
        // succeeded.
        DeleteLayoutObjectList(&nested);
    }
    return n;
}

// If several frames are selected, the first in subview order is given; null means none is.
TDropPreviewImage* TDropView::GetSelectedView() const {
    for (TView* view : GetSubViews())
        if (view->GetIdentifier() == kFrameIdentifier)
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame && frame->IsSelected())
                return frame;
    return nullptr;
}

TView* TDropView::GetFirstViewOfType(IDType identifier) const {
    for (TView* view : GetSubViews())
        if (view->GetIdentifier() == identifier)
            return view;
    return nullptr;
}

// The caller owns the list and must delete it. Frames without a picture add no entry, so it may be
// shorter than the number of frames; it is empty, not null, when no frame has a picture.
CLongintList_AC* TDropView::GetCurrentImagesUsed() const {
    auto* list = new CLongintList_AC;
    for (TView* view : GetSubViews())
        if (view->GetIdentifier() == kFrameIdentifier)
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame && frame->HasPicture())
                list->InsertLast(frame->GetImageNumber());
    return list;
}

void TDropView::SetCurrentImagesUsed(const CLongintList_AC* list) {
    if (list == nullptr || list->IsEmpty())
        return;
    // Image numbers above this count are passed over. With six files and a list of 4 and 9, the
    // first frame shows image 4 and the second keeps what it has.
    const SInt16 files = dropview::fileCount(getCurrentInputHandler());
    ArrayIndex_AC n = 0;
    for (TView* view : GetSubViews()) {
        if (view->GetIdentifier() != kFrameIdentifier)
            continue;
        // Counts each frame by identifier, filled or not, so the list entry is chosen by the
        // frame's place among the frames.
        ++n;
        // Frames beyond the end of the list are left as they are.
        if (n > list->GetSize())
            break;
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame && list->At(n) <= files)
            frame->PreviewImage(SInt16(list->At(n)), true);
    }
}

std::vector<SInt32> TDropView::GetImagesUsed() const {
    std::vector<SInt32> images;
    // Takes over the list that GetCurrentImagesUsed allocates, so it is freed on return.
    const std::unique_ptr<CLongintList_AC> list(GetCurrentImagesUsed());
    for (long image : *list)
        images.push_back(SInt32(image));
    return images;
}

void TDropView::SetImagesUsed(const std::vector<SInt32>& images) {
    CLongintList_AC list;
    for (SInt32 image : images)
        list.InsertLast(image);
    SetCurrentImagesUsed(&list);
}

SInt16 TDropView::GetNumberOfImageObjects() const {
    return GetNumberOfCertainObject(kImageObjectType);
}

TPreviewPictureView* TDropView::FirstPictureView() {
    // The cast gives null both when no such subview exists and when it is of another class.
    return dynamic_cast<TDropPreviewImage*>(FindSubView(kFrameIdentifier));
}

TPreviewPictureView* TDropView::SelectedPictureView() const {
    return GetSelectedView();
}

void TDropView::SaveKeyingSettings() {
    for (TView* view : GetSubViews())
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
            frame->SaveCKPropertiesToFile();
}

// The file passed in is not used: the frame finds the template's companion file itself. Only the
// first frame takes part.
void TDropView::LoadCKPropertiesFromTemplateFile(const FSSpec&) {
    auto* frame = dynamic_cast<TDropPreviewImage*>(GetFirstViewOfType(kFrameIdentifier));
    if (frame == nullptr)
        return;
    // The template's settings go into the picture's file; the picture is shown again with them.
    frame->LoadCKPropertiesFromTemplateFile();
    // Loading the image again must follow the settings, or the picture would still be shown with
    // the old ones.
    if (frame->HasPicture())
        frame->LoadImage(frame->GetImageNumber(), true);
}

// Asks the very first frame even if it is empty; -1 says there are no frames at all.
// GetFirstImageFile instead skips empty frames and answers 0 when none has a picture.
SInt16 TDropView::FirstFrameImage() const {
    const std::vector<TDropPreviewImage*> frames = Frames();
    return frames.empty() ? SInt16(-1) : frames.front()->GetImageNumber();
}

SInt16 TDropView::GetFirstImageFile() const {
    for (TDropPreviewImage* frame : Frames())
        if (frame->HasPicture())
            return frame->GetImageNumber();
    return 0;
}

MA_DEFINE_CLASS(TDropView)
MA_DEFINE_CLASS(TDropPreviewImage)
MA_DEFINE_CLASS(TDropTextView)

void RegisterCompositionClasses() {
    RegisterClass_TDropView();
    RegisterClass_TDropPreviewImage();
    RegisterClass_TDropTextView();
}

void InstallDropViewMaker() {
    InstallImageDropViewMaker(MakeDropPreviewImage);
}

void InstallCompositionHooks() {
    InstallDropViewMaker();
    // The print view's template pages of modes 5 and 6 are the preview window's page composed for printing.
    FramePreviewCalls frames = GetFramePreviewCalls();
    frames.composeTemplatePage = []() -> GWorldPtr {
        // The page is looked up at each call, since the window may have been closed or its page
        // replaced in the meantime.
        TDropView* page = PreviewWindowPage();
        return page != nullptr ? page->Draw4Printing(false, false) : nullptr;
    };
    // The one-up mode's placement of the shown picture, for the frames that take it.
    frames.offsetOfPreviewImage = [](Point& offset, SInt16& zoom, Str31 overlayFolder, Str31 graphicName) {
        auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")));
        // Outside the one-up overlay mode the answer is false and the caller's values are
        // untouched.
        if (preview == nullptr || preview->GetMode() != kPreviewModeOneUpOverlay)
            return false;
        CPoint_AC size;
        // The preview window works on these local copies, which already hold the caller's values;
        // they are written back afterwards.
        short zoomed = zoom;
        CStr255_AC category{ConstStr255Param(overlayFolder)}, name{ConstStr255Param(graphicName)};
        offset = preview->GetOffsetOfPreviewImage(size, zoomed, category, name);
        zoom = zoomed;
        // The frame keeps at most 31 characters of each.
        for (auto [text, field] : {std::pair{&category, overlayFolder}, std::pair{&name, graphicName}}) {
            // Each field is a Pascal string of 32 bytes, a length byte and up to 31 characters, so
            // a 40-character name is cut to its first 31 and cannot overrun the field.
            const std::string value = text->ToString().substr(0, 31);
            field[0] = UInt8(value.size());
            std::memcpy(field + 1, value.data(), value.size());
        }
        return true;
    };
    InstallFramePreviewCalls(frames);
}

// Goes from the 'prev' window through its '3vue' view to the 'view' inside. The result is null if
// one of these is absent or the last is not a drop page, so callers must test it.
TDropView* PreviewWindowPage() {
    TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"));
    TView* main = window != nullptr ? window->FindSubView(FOUR_CHAR_CODE("3vue")) : nullptr;
    return main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
}

void InstallDropPagePrinting() {
    PrintDispatcherCalls calls;
    // The page may be null here when no preview window is open, and it is passed on as it is.
    calls.composeOneUpPage = [](TPrintView& view) { return ComposeOneUpPage(PreviewWindowPage(), view); };
    calls.writeTemplateFileSubJob = [](const FSSpec& dropTemplate, CStream_AC* stream, SInt16 imageIndex) {
        return WriteTemplateFileSubJob(dropTemplate, stream, imageIndex);
    };
    calls.writeTemplateSubJob = [](TDropView* page, TPrintView& view, CStream_AC* stream, SInt16 firstImage) {
        return WriteTemplateSubJob(page, view, stream, firstImage);
    };
    // A keyed frame of a print view's page writes its keying as the frames of nodes and drop pages do.
    calls.writeKeyingSettings = [](const TImageObject& frame, CStream_AC* stream, SInt16 canvasResolution) {
        WriteChromaKeySettings(frame, stream, canvasResolution);
    };
    // Image numbers start at 1, so the 0 that GetFirstImageFile gives for a page without pictures
    // reads as false. The page handed in is used without a test and must not be null, as in the
    // other calls below that receive one.
    calls.dropPageShowsPicture = [](TDropView* page) { return page->GetFirstImageFile() > 0; };
    calls.previewPageFirstImage = [] {
        const TDropView* page = PreviewWindowPage();
        // A missing page and a page without frames both give -1, so the caller cannot tell them
        // apart.
        return page != nullptr ? page->FirstFrameImage() : SInt16(-1);
    };
    calls.writeDropPageJob = [](TDropView* page, bool priority) {
        return page->CreateJobFile4BackgroundPrinting(priority);
    };
    calls.composeDropPage = [](TDropView* page, bool preview, bool toFile) {
        return page->Draw4Printing(preview, toFile);
    };
    calls.dropPageToFirstPage = [](TDropView* page) { page->BackToFirstPage(); };
    // Installed last, once the table is filled; none of the calls has run or looked up a page
    // before this.
    InstallPrintDispatcherCalls(calls);
}
