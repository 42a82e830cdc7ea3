#include "station/composition/TDropView.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Rotation.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "records/LayoutRecords.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/FrameKeying.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr OSType kOverlayViewIdentifier = FOUR_CHAR_CODE("ovly");
constexpr OSType kTextViewIdentifier = FOUR_CHAR_CODE("text");

TLayoutObject* objectAt(const CList_AC& list, ArrayIndex_AC i) {
    return static_cast<TLayoutObject*>(list.At(i));
}

bool templateMode(SInt16 mode) {
    return mode == 5 || mode == 6;
}

void beep() {
    SysBeep(1);
}

SInt16 markedCount(TNELVFileHandler* handler) {
    return handler != nullptr ? handler->GetNumberOfMarkedImages() : 0;
}

SInt16 fileCount(TNELVFileHandler* handler) {
    return handler != nullptr ? handler->GetNumberOfFiles() : 0;
}

bool isStaticImage(TNELVFileHandler* handler, SInt16 index) {
    TImageFileObject* image = handler != nullptr ? handler->ImageAt(index) : nullptr;
    return image != nullptr && image->IsStaticImage();
}

// The list position of an image object, 0 when it is not in the current list.
SInt16 positionOf(TNELVFileHandler* handler, const void* image) {
    for (SInt16 i = 1; handler != nullptr && i <= handler->GetNumberOfFiles(); ++i)
        if (handler->ImageAt(i) == image)
            return i;
    return 0;
}

std::string pascalText(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool isTextType(OSType type) {
    return type == kTextObjectType || type == kStampObjectType || type == kDatabaseObjectType ||
           type == kEditTextObjectType;
}

DropViewNeighbourCalls& neighbourCalls() {
    static DropViewNeighbourCalls calls;
    return calls;
}
[[maybe_unused]] const bool kDropViewNeighbourCallsRegistered = RegisterHookTable(
    "DropViewNeighbourCalls", neighbourCalls(), HookMemberOf("setDropView", &DropViewNeighbourCalls::setDropView),
    HookMemberOf("paletteTool", &DropViewNeighbourCalls::paletteTool),
    HookMemberOf("showRGBValues", &DropViewNeighbourCalls::showRGBValues),
    HookMemberOf("overlayOf", &DropViewNeighbourCalls::overlayOf),
    HookMemberOf("updateRelativeGraphics", &DropViewNeighbourCalls::updateRelativeGraphics),
    HookMemberOf("pickOverlay", &DropViewNeighbourCalls::pickOverlay),
    HookMemberOf("doubleClickZoom", &DropViewNeighbourCalls::doubleClickZoom));

// The tone a node gives the graphics of its page: old-time colour wins over sepia.
SInt16 nodeTone(const TNodeViewObject& node) {
    return node.fNodeOldTimeColour != 0 ? SInt16(98) : node.fNodeSepia ? SInt16(99) : SInt16(1);
}

} // namespace

void InstallDropViewNeighbourCalls(DropViewNeighbourCalls calls) {
    neighbourCalls() = std::move(calls);
}

TDropView::TDropView() = default;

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
        fToolPalette->SetFreeOnClosing(true);
        fToolPalette->Close();
        fToolPalette = nullptr;
    }
    if (fDrawOffscreen != nullptr)
        myDisposeGWorld(fDrawOffscreen, true);
    // The frames refer to the layout objects, which the print view frees: they go first.
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        RemoveSubView(view);
        delete view;
    }
    ReleaseNodePages();
}

void TDropView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    if (getMyPreviewPrefs()->dropViewFollowsList != 0)
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList())
            handler->GetFileList()->AddDependent(this);
}

// Building

void TDropView::DrawViews(const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder) {
    FSSpec spec = templateFile;
    const bool exists =
        useOneUpFolder ? (IsExistingFile(spec) || IsExistingTemplateFile2(spec)) : bool(IsExistingTemplateFile(spec));
    if (!exists) {
        DisplayNormalMessage(4600, 3);
        return;
    }
    CleanUp();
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

void TDropView::BuildViews(const CLongRect_AC& area) {
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        RemoveSubView(view);
        delete view;
    }
    fLastFilledFrame = nullptr;
    ReleaseNodePages();
    // The page at 72 dpi, and the largest rectangle of its shape centred in the area.
    const long pageWidth = std::lround(72.0 * fWidthInches), pageHeight = std::lround(72.0 * fHeightInches);
    SetFrame(CLongRect_AC(0, 0, pageWidth, pageHeight), false);
    CLongRect_AC shown = area;
    if (pageWidth > 0 && pageHeight > 0) {
        const double aw = double(area.right - area.left), ah = double(area.bottom - area.top);
        const double scale = std::min(aw / double(pageWidth), ah / double(pageHeight));
        const long w = long(double(pageWidth) * scale), h = long(double(pageHeight) * scale);
        const long left = area.left + long((aw - double(w)) / 2), top = area.top + long((ah - double(h)) / 2);
        shown = CLongRect_AC(left, top, left + w, top + h);
        fFactor = float(double(w) / double(pageWidth));
    }
    const UInt8 noName[] = {0};
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(1);
        TLayoutObject* object = objectAt(objects, i);
        switch (object->fType) {
        case kImageObjectType:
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
            placement.scale = fFactor;
            placement.extraRotation = degreesToConstant(text.fRotation);
            PlaceTextOnDropPage(this, text, placement, CPoint_AC(0, 0));
            break;
        }
        // FIXME: file overlays and background colours make no view on the page until the editor's overlay views
        // are built; they still print.
        case kFileOverlayObjectType:
        case kOverlayObjectType:
        case kBackColorObjectType:
        case kAttributeObjectType:
            break;
        default:
            DisplayNormalMessage("Unknown Object!");
            break;
        }
    }
    SetFrame(shown, true);
}

// Filling and paging

std::vector<TDropPreviewImage*> TDropView::Frames() const {
    std::vector<TDropPreviewImage*> frames;
    for (TView* view : GetSubViews()) {
        const IDType id = view->GetIdentifier();
        if (id == kOverlayViewIdentifier || id == kTextViewIdentifier)
            continue;
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
            frames.push_back(frame);
    }
    return frames;
}

bool TDropView::LoadInto(TDropPreviewImage* frame, SInt16 image) {
    if (getAppMode() == 3)
        frame->LoadImage(image, false);
    else
        frame->PreviewImage(image, true);
    return frame->HasPicture();
}

SInt16 TDropView::PrintModeNow() const {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    return canvas != nullptr ? canvas->printMode : 1;
}

void TDropView::FillAsDefault() {
    fCurrentPage = 1;
    fNextMarkedImage = 1;
    LoadPage(1);
    fFirstDragDone = true;
}

void TDropView::LoadPage(SInt16 page) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    const SInt16 mode = canvas != nullptr ? canvas->printMode : 1;
    const bool repeat = canvas != nullptr && canvas->repeat != 0;
    const std::vector<TDropPreviewImage*> frames = Frames();
    const SInt16 perPage = GetNumberNodes();
    const SInt16 files = fileCount(handler);
    const bool dragAndDrop = getAppMode() == 3;
    if (dragAndDrop && gProgressIndicator != nullptr) {
        long total = perPage;
        if (mode == 3 && files < total && !repeat)
            total = files;
        if (mode == 2 && markedCount(handler) < total && !repeat)
            total = markedCount(handler);
        gProgressIndicator->Start(total, 9003, CStr255_AC("Loading Page\xC9"), 0);
    }
    auto stopped = [] { return checkForCmdDot(false) && MacAppAlert(1036) == 1; };
    if (mode == 3) {
        SInt16 i = SInt16(perPage * (page - 1) + 1);
        for (TDropPreviewImage* frame : frames) {
            // Past the end: stop, or wrap to the first file; a static image is skipped once.
            auto bounded = [&] {
                if (i > files) {
                    if (!repeat)
                        return false;
                    i = 1;
                }
                return true;
            };
            if (!bounded())
                break;
            if (isStaticImage(handler, i)) {
                ++i;
                if (!bounded())
                    break;
            }
            if (!LoadInto(frame, i))
                break;
            ++i;
            if (dragAndDrop && gProgressIndicator != nullptr)
                gProgressIndicator->Continue(1);
            if (stopped())
                break;
        }
    } else if (mode == 2) {
        if (markedCount(handler) == 0) {
            beep();
            if (gProgressIndicator != nullptr)
                gProgressIndicator->Stop();
            DisplayNormalMessage("This canvas requires images to be marked\xC9");
            return;
        }
        const SInt16 numbered = GetNumberOfDifferentMarkedImageNumberNodes();
        for (TDropPreviewImage* frame : frames) {
            SInt16 m = 0;
            if (const SInt16 k = frame->GetMarkedImageNumber(); k > 0) {
                const SInt16 nth = SInt16(k + numbered * (page - 1));
                m = nth <= markedCount(handler) ? handler->GetMarkedImageNumber(nth) : SInt16(0);
            } else {
                m = handler->FindNextMarkedFile(fNextMarkedImage);
                if (m <= 0 && repeat)
                    m = handler->FindNextMarkedFile(1);
            }
            if (m > 0) {
                if (!LoadInto(frame, m))
                    break;
                fNextMarkedImage = SInt16(m + 1);
            }
            if (dragAndDrop && gProgressIndicator != nullptr)
                gProgressIndicator->Continue(1);
            if (stopped())
                break;
        }
    }
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->SetTitle(CStr255_AC("Finishing\xC9"));
        gProgressIndicator->Stop();
    }
    // The frames draw through the canvas's offscreen, so the canvas is drawn again.
    ForceRedraw();
}

void TDropView::LoadNextPage() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const SInt16 mode = PrintModeNow();
    if (mode != 2 && mode != 3)
        return;
    const SInt16 total = mode == 3 ? fileCount(handler) : markedCount(handler);
    if (GetNumberNodes() * fCurrentPage < total) {
        ClearTemplate();
        ++fCurrentPage;
        LoadPage(fCurrentPage);
    } else {
        beep();
    }
}

void TDropView::LoadPreviousPage() {
    const SInt16 mode = PrintModeNow();
    if (mode != 2 && mode != 3)
        return;
    if (fCurrentPage < 2) {
        beep();
        return;
    }
    ClearTemplate();
    --fCurrentPage;
    if (mode == 2)
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            if (const SInt16 first = handler->FindFirstMarkedFileForPage(GetNumberNodes(), fCurrentPage); first > 0)
                fNextMarkedImage = first;
    LoadPage(fCurrentPage);
}

void TDropView::ClearTemplate() {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Start(0, 9003, CStr255_AC("Clearing Template\xC9"), 0);
    for (TDropPreviewImage* frame : Frames()) {
        frame->ResetView();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(0);
    }
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    ForceRedraw();
    Update();
}

void TDropView::ResetTemplate() {
    if (MacAppAlert(1003) != 1)
        return;
    for (TDropPreviewImage* frame : Frames())
        frame->ResetView();
    fFirstDragDone = false;
    fCurrentPage = 0;
    fNextMarkedImage = 1;
    fLastFilledFrame = nullptr;
    ForceRedraw();
}

void TDropView::DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) {
    if (change == kImageAdded) {
        // Only a picture that has just come from acquisition, and not while a progress window is up.
        if ((gProgressIndicator != nullptr && gProgressIndicator->IsVisible()) || fLastChange != kAcquiringImage)
            return;
        fLastChange = change;
        TWindow* window = GetWindow();
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (window == nullptr || window->GetIdentifier() != FOUR_CHAR_CODE("prev") ||
            getMyPreviewPrefs()->dropViewFollowsList == 0 || handler == nullptr)
            return;
        // FIXME: the preview window's swap to the partner template of the other orientation
        // (loadNewTemplateIfNecessary) is not built; the page is always the one shown.
        auto* image = static_cast<TImageFileObject*>(object);
        const std::vector<TView*>& views = GetSubViews();
        const bool emptyOnly = getMyPreviewPrefs()->fillEmptyFramesFirst != 0;
        size_t at = 0;
        if (TDropPreviewImage* selected = GetSelectedView())
            at = size_t(std::find(views.begin(), views.end(), selected) - views.begin());
        else if (fLastFilledFrame != nullptr)
            at = size_t(std::find(views.begin(), views.end(), fLastFilledFrame) - views.begin()) + 1;
        TDropPreviewImage* found = nullptr;
        // Two wraps past the last subview end the search, so a page without a frame to take cannot hang it.
        for (int wraps = 0; !views.empty();) {
            if (at >= views.size()) {
                at = 0;
                if (++wraps >= 2)
                    break;
            }
            TView* view = views[at];
            const IDType id = view->GetIdentifier();
            if (id != kOverlayViewIdentifier && id != kTextViewIdentifier)
                if (auto* frame = dynamic_cast<TDropPreviewImage*>(view);
                    frame && (!emptyOnly || !frame->HasPicture())) {
                    found = frame;
                    break;
                }
            ++at;
        }
        fLastFilledFrame = found;
        if (found == nullptr) {
            beep();
            beep();
        } else if (window->IsShown() && handler->IsStartSitting()) {
            found->PreviewImage(positionOf(handler, image), true);
        }
        return;
    }
    fLastChange = change;
    if (change == kPageStepBack) {
        if (object == this && fCurrentPage > 0)
            --fCurrentPage;
        return;
    }
    TView::DoUpdate(change, changed, object, space);
}

void TDropView::CheckFirstDrag(TDropPreviewImage* frame) {
    if (fFirstDragDone || templateMode(getAppMode()) || PrintModeNow() != 1 || frame == nullptr)
        return;
    fFirstDragDone = true;
    for (TDropPreviewImage* other : Frames()) {
        if (other == frame)
            continue;
        // A frame that shows pictures as the source does takes a copy of its picture; any other reads it itself.
        if (other->ShowsPicturesAs(*frame)) {
            other->TakePictureOf(*frame);
            continue;
        }
        other->PreviewImage(frame->GetImageNumber(), true);
        if (!other->HasPicture())
            break;
    }
}

// Queries

OSType TDropView::GetCurrentTool() {
    const DropViewNeighbourCalls& calls = neighbourCalls();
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

SInt16 TDropView::GetNumberOfCertainObject(OSType type) const {
    SInt16 n = 0;
    for (ArrayIndex_AC i = 1; i <= Objects().GetSize(); ++i) {
        const TLayoutObject* object = objectAt(Objects(), i);
        if (object->fType == type)
            ++n;
        if (object->fType != kNodeObjectType)
            continue;
        // The node's own file counts too (its nodes are not followed further); a query asks nobody for a missing
        // node file.
        FSSpec file = static_cast<const TNodeViewObject*>(object)->fNodeFile;
        IsExistingNodeFile(file);
        tLayoutPage page;
        CList_AC nested;
        if (ReadLayoutFileObjects(file, page, &nested) == kLayoutFileRead)
            for (ArrayIndex_AC k = 1; k <= nested.GetSize(); ++k)
                if (objectAt(nested, k)->fType == type)
                    ++n;
        DeleteLayoutObjectList(&nested);
    }
    return n;
}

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
    const SInt16 files = fileCount(getCurrentInputHandler());
    ArrayIndex_AC n = 0;
    for (TView* view : GetSubViews()) {
        if (view->GetIdentifier() != kFrameIdentifier)
            continue;
        ++n;
        if (n > list->GetSize())
            break;
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame && list->At(n) <= files)
            frame->PreviewImage(SInt16(list->At(n)), true);
    }
}

std::vector<SInt32> TDropView::GetImagesUsed() const {
    std::vector<SInt32> images;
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

void TDropView::LoadCKPropertiesFromTemplateFile(const FSSpec&) {
    auto* frame = dynamic_cast<TDropPreviewImage*>(GetFirstViewOfType(kFrameIdentifier));
    if (frame == nullptr)
        return;
    // The template's settings go into the picture's file; the picture is shown again with them.
    frame->LoadCKPropertiesFromTemplateFile();
    if (frame->HasPicture())
        frame->LoadImage(frame->GetImageNumber(), true);
}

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

// Texts and nodes

void TDropView::PlaceNode(TNodeViewObject& node) {
    const CPoint_AC at(SInt16(double(node.fLeft) * 72), SInt16(double(node.fTop) * 72));
    FSSpec file = node.fNodeFile;
    if (!getValidNodeFileSpec(&file))
        return;
    node.fNodeFile = file;
    auto page = std::make_unique<TDropView>();
    if (page->ReadObjects(file) != 0)
        return;
    page->fNodeOwner = this;
    page->Draw4DragAndDrop(this, at, node.fNodeRotation, node.fNodeColour, node.fNodeMirror, file.name,
                           node.fImageNumber, nodeTone(node));
    // The node answers for the page found first for it (GetNodeDropView).
    if (GetNodeDropView(&node) == nullptr)
        node.fNodeDropObjects = &page->Objects();
    fNodePages.emplace_back(&node, std::move(page));
}

void TDropView::ReleaseNodePages() {
    for (const auto& [node, page] : fNodePages)
        if (node->fNodeDropObjects == &page->Objects())
            node->fNodeDropObjects = nullptr;
    fNodePages.clear();
}

TDropView* TDropView::GetNodeDropView(const TNodeViewObject* node) const {
    for (const auto& [object, page] : fNodePages)
        if (object == node)
            return page.get();
    return nullptr;
}

bool TDropView::DrawNodeForPrinting(TNodeViewObject& node, GWorldPtr page, SInt16 resolution) {
    TDropView* nodePage = GetNodeDropView(&node);
    if (nodePage == nullptr)
        return false;
    // A node whose frames do not all show a picture is left out of the print.
    node.fNodeDrawn = true;
    const CList_AC& objects = nodePage->Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        if (objectAt(objects, i)->fType == kImageObjectType &&
            static_cast<TImageObject*>(objectAt(objects, i))->GetImageToPrint() == -1) {
            node.fNodeDrawn = false;
            return true;
        }
    const Rect rect{SInt16(double(node.fTop) * resolution), SInt16(double(node.fLeft) * resolution),
                    SInt16(double(node.fTop + node.fHeight) * resolution),
                    SInt16(double(node.fLeft + node.fWidth) * resolution)};
    GWorldPtr composed = nodePage->Draw4DragAndDropPrinting(page, resolution, CRect_AC(rect), node.fTransparent);
    if (composed == nullptr)
        return false;
    const bool turned = node.ApplySettings(composed);
    const Rect whole = myGetPortRect(composed);
    const Rect to{rect.top, rect.left, SInt16(rect.top + whole.bottom), SInt16(rect.left + whole.right)};
    myCopyBits(composed, page, &whole, &to, srcCopy, nullptr);
    myDisposeGWorld(composed, false);
    return turned;
}

void TDropView::ResetEditText(CPoint_AC offset) {
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        TLayoutObject* object = objectAt(objects, i);
        if (object->fType == kNodeObjectType) {
            auto* node = static_cast<TNodeViewObject*>(object);
            // The node's texts lie on this page at the node's place.
            if (TDropView* nodePage = GetNodeDropView(node))
                nodePage->ResetEditText(CPoint_AC(SInt16(double(node->fLeft) * 72), SInt16(double(node->fTop) * 72)));
            continue;
        }
        if (object->fType != kEditTextObjectType && object->fType != kDatabaseObjectType)
            continue;
        auto* text = static_cast<TBaseTextObject*>(object);
        {
            TPredefinedStringHandler strings;
            strings.SetSaveOnDelete(false);
            strings.GetString(text->fStringNumber, text->fText);
        }
        // The text's view lies on the outer page when this page holds a node's objects.
        TDropView* canvas = fNodeOwner != nullptr ? fNodeOwner : this;
        for (TView* view : canvas->GetSubViews()) {
            auto* textView = dynamic_cast<TDropTextView*>(view);
            if (textView == nullptr || textView->GetObject() != text)
                continue;
            textView->Rerender(offset);
            // A keyed frame keys over what lies below it, the text included.
            for (TDropPreviewImage* frame : canvas->Frames())
                frame->Prepare4Drawing(false);
            const Rect& shown = textView->GetShownRect();
            canvas->MyInvalidate(CLongRect_AC(shown.left, shown.top, shown.right, shown.bottom));
            canvas->Update();
        }
    }
}

void TDropView::UpdateRelativeGraphics() {
    const DropViewNeighbourCalls& calls = neighbourCalls();
    for (TView* view : std::vector<TView*>(GetSubViews()))
        if (view->GetIdentifier() == kOverlayViewIdentifier && calls.updateRelativeGraphics)
            calls.updateRelativeGraphics(view);
}

std::vector<TView*> TDropView::ExchangeableOverlayViews(const CLongPoint_AC* where, bool excludeCutOuts) const {
    const DropViewNeighbourCalls& calls = neighbourCalls();
    std::vector<TView*> found;
    const std::vector<TView*>& views = GetSubViews();
    // Front to back: the last subview lies in front.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        TView* view = *it;
        if (view->GetIdentifier() != kOverlayViewIdentifier || !calls.overlayOf)
            continue;
        if (where != nullptr && !view->ContainsMouse(view->SuperToLocal(*where)))
            continue;
        TOverlayObject* overlay = calls.overlayOf(view);
        if (overlay == nullptr || overlay->fType != kFileOverlayObjectType)
            continue;
        auto* file = static_cast<TFileOverlayObject*>(overlay);
        if (file->fOverlayKind != TFileOverlayObject::kOwnCategory || (excludeCutOuts && file->IsCutOut()))
            continue;
        found.push_back(view);
    }
    return found;
}

bool TDropView::TargetOverlay(const std::vector<TView*>& views) {
    if (views.empty())
        return false;
    if (views.size() == 1) {
        views.front()->SetTarget();
        return true;
    }
    const DropViewNeighbourCalls& calls = neighbourCalls();
    const SInt16 chosen = calls.pickOverlay ? calls.pickOverlay(views) : SInt16(0);
    if (chosen >= 1 && size_t(chosen) <= views.size())
        views[size_t(chosen) - 1]->SetTarget();
    return true;
}

void TDropView::GetGraphicToChange() {
    TargetOverlay(ExchangeableOverlayViews(nullptr, true));
}

// Tool palette and mouse

void TDropView::ShowToolWindow() {
    if (fToolPalette == nullptr && gViewServer != nullptr) {
        // A palette the program cannot make is left out: the page works without it.
        try {
            fToolPalette = gViewServer->NewTemplateWindow(1204, nullptr);
        } catch (const CException_AC&) {
            fToolPalette = nullptr;
        }
        if (fToolPalette == nullptr)
            return;
        // The operator's close only hides the palette: it lives as long as the page.
        fToolPalette->SetFreeOnClosing(false);
        if (neighbourCalls().setDropView)
            neighbourCalls().setDropView(fToolPalette, this);
    }
    if (fToolPalette == nullptr)
        return;
    fToolPalette->Open();
    fToolPalette->Select();
}

bool TDropView::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (event != nullptr && event->GetClickCount() == 2 && templateMode(getAppMode())) {
        const SInt16 zoom = getMyNewOneUpPrefs()->ckZoomKind;
        if (zoom == 1 || zoom == 2) {
            TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"));
            TView* tabs =
                keying != nullptr && keying->IsShown() ? keying->FindSubView(FOUR_CHAR_CODE("tabs")) : nullptr;
            auto* tabControl = dynamic_cast<TCtlMgr*>(tabs);
            const bool keyingTab = tabControl != nullptr && tabControl->GetValue() == 1;
            if (!keyingTab)
                if (auto* frame = dynamic_cast<TDropPreviewImage*>(GetFirstViewOfType(kFrameIdentifier))) {
                    if (neighbourCalls().doubleClickZoom)
                        neighbourCalls().doubleClickZoom(frame, zoom);
                    else
                        frame->DoZoomImage2(zoom);
                }
            return true;
        }
    }
    if (event != nullptr && event->IsOptionKeyPressed()) {
        const CLongPoint_AC where = theMouse;
        if (TargetOverlay(ExchangeableOverlayViews(&where, false)))
            return true;
    }
    return TView::HandleMouseDown(theMouse, event, hysteresis);
}

SInt16 TDropView::GetCursorID() {
    TWindow* values = FindWindowWithIdentifier(FOUR_CHAR_CODE("rgbw"));
    if (values != nullptr && Focus()) {
        Point mouse{0, 0};
        GetMouse(&mouse);
        RGBColor pixel{0, 0, 0};
        GetCPixel(mouse.h, mouse.v, &pixel);
        if (neighbourCalls().showRGBValues)
            neighbourCalls().showRGBValues(values->FindSubView(FOUR_CHAR_CODE("rgbv")), SInt16(pixel.red >> 8),
                                           SInt16(pixel.green >> 8), SInt16(pixel.blue >> 8), mouse.h, mouse.v);
    }
    return TView::GetCursorID();
}

// Drawing

void TDropView::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect bounds{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
    if (fDrawOffscreen != nullptr &&
        (myGetPortRect(fDrawOffscreen).right != bounds.right || myGetPortRect(fDrawOffscreen).bottom != bounds.bottom))
        fDrawOffscreen = myDisposeGWorld(fDrawOffscreen, true);
    if (fDrawOffscreen == nullptr)
        fDrawOffscreen = myNewGWorld(&bounds);
    if (fDrawOffscreen == nullptr)
        return;
    fillPixelMap(fDrawOffscreen, 0xFFFFFFFF);
    // The frames and texts draw into the offscreen at the display factor, in the page's order (later objects over
    // earlier ones); the offscreen then goes to the window at once.
    for (TView* view : GetSubViews()) {
        if (auto* text = dynamic_cast<TDropTextView*>(view)) {
            text->DrawInto(fDrawOffscreen);
            continue;
        }
        const IDType id = view->GetIdentifier();
        auto* frame = id != kOverlayViewIdentifier && id != kTextViewIdentifier ? dynamic_cast<TDropPreviewImage*>(view)
                                                                                : nullptr;
        if (frame == nullptr)
            continue;
        const Rect at = frame->GetPageRect();
        const Rect scaled{SInt16(std::lround(at.top * fFactor)), SInt16(std::lround(at.left * fFactor)),
                          SInt16(std::lround(at.bottom * fFactor)), SInt16(std::lround(at.right * fFactor))};
        frame->DrawInto(fDrawOffscreen, scaled);
    }
    if (!Focus() || GetWindow() == nullptr)
        return;
    const Rect shown = ViewToQD(extent);
    CopyWorldBits(fDrawOffscreen, GetWindow()->GetMacWindow(), &shown);
}

PicHandle TDropView::AsPict() {
    CLongRect_AC extent;
    GetExtent(extent);
    if (extent.IsEmpty())
        throw CException_AC(memFullErr, 0, "the page has nothing to record");
    // The frames and texts draw into the page's own offscreen; the picture records that offscreen over the
    // page's extent.
    Draw(extent);
    if (fDrawOffscreen == nullptr)
        throw CException_AC(memFullErr, 0, "the page could not be drawn");
    const Rect frame{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
    GWorldPtr work = myNewGWorld(&frame);
    if (work == nullptr)
        throw CException_AC(memFullErr, 0, "no room to record the page");
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(work, nullptr);
    OpenCPicParams params{frame, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    if (picture == nullptr) {
        SetGWorld(savedPort, savedDevice);
        myDisposeGWorld(work, false);
        throw CException_AC(memFullErr, 0, "the picture could not be opened");
    }
    try {
        ClipRect(&frame);
        const Rect whole = myGetPortRect(fDrawOffscreen);
        if (!myCopyBits(fDrawOffscreen, work, &whole, &frame, srcCopy, nullptr))
            throw CException_AC(memFullErr, 0, "the page could not be recorded");
        ClosePicture();
    } catch (...) {
        ClosePicture();
        KillPicture(picture);
        SetGWorld(savedPort, savedDevice);
        myDisposeGWorld(work, false);
        TView::InvalidateFocus();
        throw;
    }
    SetGWorld(savedPort, savedDevice);
    myDisposeGWorld(work, false);
    TView::InvalidateFocus();
    return picture;
}

void TDropView::CleanUp() {
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        RemoveSubView(view);
        delete view;
    }
    fLastFilledFrame = nullptr;
    ReleaseNodePages();
    CList_AC& objects = const_cast<CList_AC&>(Objects());
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        delete objectAt(objects, i);
    objects.DeleteAll();
    if (fDrawOffscreen != nullptr)
        fDrawOffscreen = myDisposeGWorld(fDrawOffscreen, true);
}

// Foreground compositions

GWorldPtr TDropView::Draw4Printing(bool preview, bool) {
    return Compose(Composition{preview, 0, ImageDrawing::current, 0, true});
}

GWorldPtr TDropView::Draw4PrintingWithFileToPrint(bool preview, bool, SInt16 imageIndex) {
    return Compose(Composition{preview, 0, ImageDrawing::fileToPrint, imageIndex, true});
}

GWorldPtr TDropView::Draw4CKPrinting(SInt16 resolution) {
    return Compose(Composition{false, resolution, ImageDrawing::current, 0, true});
}

GWorldPtr TDropView::Draw4CKPrintingNew(SInt16 resolution) {
    return Compose(Composition{false, resolution, ImageDrawing::alwaysCurrent, 0, false});
}

GWorldPtr TDropView::Compose(const Composition& how) {
    fStampFileName.clear();
    TNELVFileHandler* handler = getCurrentInputHandler();
    // The canvas the page is composed for: the current one, or for packages and orders the one re-read from the
    // printer's list. Its own mirror, colour and tone finish the page, so that every page of a package with two
    // canvases is finished as its own canvas says.
    tNewCanvasSizesVersion14 canvas{};
    if (const tNewCanvasSizesVersion14* current = getCurrentCanvas())
        canvas = *current;
    SInt16 r = how.resolution;
    if (r == 0) {
        canvas = CanvasBeingPrinted();
        r = canvas.resolution;
        if (how.preview) {
            if (handler != nullptr)
                handler->SetPreview(true);
            r = getMyPreviewPrefs()->highResPrintPreview != 0 ? getMyPreviewPrefs()->printPreviewDpi : SInt16(72);
        }
    }
    GWorldPtr page = nullptr;
    try {
        GWorldPtr savedPort = nullptr;
        GDHandle savedDevice = nullptr;
        GetGWorld(&savedPort, &savedDevice);
        const Rect bounds{0, 0, SInt16(std::lround(double(r) * fHeightInches)),
                          SInt16(std::lround(double(r) * fWidthInches))};
        if (r > 0 && bounds.bottom > 0 && bounds.right > 0)
            page = myNewGWorld(&bounds);
        const CList_AC& objects = Objects();
        // The progress window's Stop is asked about once; answered "go on", it is not asked again.
        bool goOn = false;
        for (ArrayIndex_AC i = 1; page != nullptr && i <= objects.GetSize(); ++i) {
            if (how.abortCheck && (checkForCmdDot(false) ||
                                   (!goOn && gProgressIndicator != nullptr && gProgressIndicator->WasCancelled()))) {
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->StopIdling();
                if (MacAppAlert(1035) == 1) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                goOn = true;
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->StartIdling();
            }
            TLayoutObject* object = objectAt(objects, i);
            if (object->fType == kImageObjectType) {
                auto& frame = *static_cast<TImageObject*>(object);
                Str255 name{0};
                SInt16 drawn = kFrameNotDrawn;
                switch (how.images) {
                case ImageDrawing::current:
                    drawn = ::Draw4DragAndDropPrinting(frame, page, r, name);
                    break;
                case ImageDrawing::fileToPrint:
                    drawn = ::Draw4DragAndDropPrintingWithFileToPrint(frame, page, r, name, how.imageIndex);
                    break;
                case ImageDrawing::alwaysCurrent:
                    drawn = ::Draw4DragAndDropPrintingAlwaysCurrent(frame, page, r, name);
                    break;
                }
                // A picture that cannot be read or resized ends the composition: no page with an empty frame
                // goes to the printer.
                if (drawn == kPictureUnreadable || drawn == kResizeFailed) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                fStampFileName = pascalText(name);
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
                continue;
            }
            if (object->fType == kNodeObjectType) {
                auto& node = *static_cast<TNodeViewObject*>(object);
                if (!DrawNodeForPrinting(node, page, r)) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                if (node.fNodeDrawn && gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
                continue;
            }
            if (object->fType == kStampObjectType) {
                auto& stamp = *static_cast<TStampObject*>(object);
                stamp.SetFileName(CStr255_AC(fStampFileName));
                stamp.Draw4DragAndDropPrinting(page, r);
                continue;
            }
            if (!object->Draw4Printing(page, r, this)) {
                page = myDisposeGWorld(page, false);
                break;
            }
        }
        SetGWorld(savedPort, savedDevice);
        if (handler != nullptr)
            handler->SetPreview(false);
        if (page != nullptr) {
            FinishPage(page, canvas);
            if (gProgressIndicator != nullptr)
                gProgressIndicator->SetImage(page);
        }
        DisposeCurrentImageGWorldPtr();
    } catch (const CException_AC&) {
        if (page != nullptr)
            page = myDisposeGWorld(page, false);
        DisposeCurrentImageGWorldPtr();
        if (handler != nullptr)
            handler->SetPreview(false);
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return nullptr;
    }
    return page;
}

GWorldPtr TDropView::DrawPreviewForCKWithImage(const FSSpec& templateFile, SInt16 imageIndex,
                                               const CStr255_AC& fileName, bool readTemplate, bool highResolution) {
    FSSpec spec = templateFile;
    if (!IsExistingTemplateFile2(spec)) {
        DisplayNormalMessage("Could not find template\xC9");
        return nullptr;
    }
    if (readTemplate) {
        CleanUp();
        if (ReadObjects(spec) != 0)
            return nullptr;
    }
    const SInt16 r = highResolution ? 300 : 72;
    const Rect bounds{0, 0, SInt16(std::lround(double(r) * fHeightInches)),
                      SInt16(std::lround(double(r) * fWidthInches))};
    GWorldPtr page = nullptr;
    try {
        if (bounds.bottom > 0 && bounds.right > 0)
            page = myNewGWorld(&bounds);
        const CList_AC& objects = Objects();
        for (ArrayIndex_AC i = 1; page != nullptr && i <= objects.GetSize(); ++i) {
            TLayoutObject* object = objectAt(objects, i);
            if (object->fType == kStampObjectType) {
                auto& stamp = *static_cast<TStampObject*>(object);
                stamp.SetFileName(fileName);
                stamp.Draw4DragAndDropPrinting(page, r);
            } else if (object->fType == kImageObjectType) {
                ::Draw4CKPreview(*static_cast<TImageObject*>(object), page, imageIndex, r);
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
            } else if (object->fType == kFileOverlayObjectType) {
                if (highResolution)
                    object->Draw4Printing(page, r, nullptr);
                else
                    object->Draw4Preview(page);
            } else if (!object->Draw4Printing(page, r, this)) {
                page = myDisposeGWorld(page, false);
            }
        }
        if (page != nullptr && gProgressIndicator != nullptr)
            gProgressIndicator->SetImage(page);
        DisposeCurrentImageGWorldPtr();
    } catch (const CException_AC&) {
        if (page != nullptr)
            page = myDisposeGWorld(page, false);
        DisposeCurrentImageGWorldPtr();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return nullptr;
    }
    return page;
}

SInt16 TDropView::Draw4DragAndDrop(TView* target, CPoint_AC offset, SInt16 rotation, bool colour, bool mirror,
                                   ConstStr255Param nodeName, SInt16 markedImageNumber, SInt16 tone) {
    const CPoint_AC nodeSize(SInt16(std::lround(72.0 * fWidthInches)), SInt16(std::lround(72.0 * fHeightInches)));
    auto* page = dynamic_cast<TDropView*>(target);
    const float factor = page != nullptr ? page->GetFactor() : 1.0f;
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        TLayoutObject* object = objectAt(objects, i);
        if (object->fType == kImageObjectType)
            static_cast<TImageObject*>(object)->Draw4DragAndDrop(target, 72, offset, rotation, colour, mirror, nodeName,
                                                                 nodeSize, markedImageNumber, tone);
        else if (object->fType == kGroupPhotoObjectType)
            static_cast<TGroupPhotoObject*>(object)->Draw4DragAndDrop(target, factor, offset, rotation, nodeSize,
                                                                      colour, mirror, tone);
        else if (isTextType(object->fType)) {
            auto& text = *static_cast<TBaseTextObject*>(object);
            TDropTextView::Placement placement{factor, rotation, nodeSize,
                                               colour, mirror,   degreesToConstant(text.fRotation)};
            PlaceTextOnDropPage(target, text, placement, offset);
        }
        // FIXME: file overlays, overlays and background colours make no view on a drop page until the editor's
        // overlay views are built.
    }
    return 0;
}

GWorldPtr TDropView::Draw4DragAndDropPrinting(GWorldPtr outer, SInt16 resolution, const CRect_AC& outerRect,
                                              SInt16 copyBackground) {
    GWorldPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    const Rect bounds{0, 0, SInt16(std::lround(double(resolution) * fHeightInches)),
                      SInt16(std::lround(double(resolution) * fWidthInches))};
    GWorldPtr node = bounds.bottom > 0 && bounds.right > 0 ? myNewGWorld(&bounds) : nullptr;
    if (node == nullptr) {
        SetGWorld(savedPort, savedDevice);
        return nullptr;
    }
    if (copyBackground != 0 && outer != nullptr) {
        const Rect from = outerRect;
        myCopyBits(outer, node, &from, &bounds, srcCopy, nullptr);
    }
    std::string fileName;
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; node != nullptr && i <= objects.GetSize(); ++i) {
        TLayoutObject* object = objectAt(objects, i);
        if (object->fType == kImageObjectType) {
            Str255 name{0};
            const SInt16 drawn =
                ::Draw4DragAndDropPrinting(*static_cast<TImageObject*>(object), node, resolution, name);
            if (drawn == kPictureUnreadable || drawn == kResizeFailed) {
                node = myDisposeGWorld(node, false);
                break;
            }
            fileName = drawn == kNoPictureIndex ? std::string("No File")
                       : drawn != 0             ? pascalText(name)
                                                : std::string();
            continue;
        }
        if (object->fType == kStampObjectType) {
            auto& stamp = *static_cast<TStampObject*>(object);
            stamp.SetFileName(CStr255_AC(fileName));
            stamp.Draw4DragAndDropPrinting(node, resolution);
            continue;
        }
        if (!object->Draw4Printing(node, resolution, this))
            node = myDisposeGWorld(node, false);
    }
    fStampFileName = fileName;
    SetGWorld(savedPort, savedDevice);
    return node;
}

void TDropView::MyInvalidate(const CLongRect_AC& rect) {
    if (fDrawOffscreen != nullptr) {
        // The offscreen holds the canvas's extent from its top-left corner.
        const Rect erase{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)};
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        GWorldPtr savedPort = nullptr;
        GDHandle savedDevice = nullptr;
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(fDrawOffscreen, nullptr);
        RGBForeColor(&white);
        PaintRect(&erase);
        SetGWorld(savedPort, savedDevice);
    }
    InvalidateRect(rect);
}

tNewCanvasSizesVersion14 TDropView::CanvasBeingPrinted() {
    tNewCanvasSizesVersion14 canvas{};
    if (const tNewCanvasSizesVersion14* current = getCurrentCanvas())
        canvas = *current;
    const tPrinterType kind = getMyPrinterType();
    if (gCurrentPrintHandler != nullptr && gCurrentPrintHandler->WhatIsBeingPrinted() > 0)
        if (const tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
            getCanvasFromMasterList(kind, SlotOfCanvasNumber(list, getCurrentCanvasNumber()), &canvas);
    return canvas;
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
        TDropView* page = PreviewWindowPage();
        return page != nullptr ? page->Draw4Printing(false, false) : nullptr;
    };
    // The one-up mode's placement of the shown picture, for the frames that take it.
    frames.offsetOfPreviewImage = [](Point& offset, SInt16& zoom, Str31 overlayFolder, Str31 graphicName) {
        auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")));
        if (preview == nullptr || preview->GetMode() != kPreviewModeOneUpOverlay)
            return false;
        CPoint_AC size;
        short zoomed = zoom;
        CStr255_AC category{ConstStr255Param(overlayFolder)}, name{ConstStr255Param(graphicName)};
        offset = preview->GetOffsetOfPreviewImage(size, zoomed, category, name);
        zoom = zoomed;
        // The frame keeps at most 31 characters of each.
        for (auto [text, field] : {std::pair{&category, overlayFolder}, std::pair{&name, graphicName}}) {
            const std::string value = text->ToString().substr(0, 31);
            field[0] = UInt8(value.size());
            std::memcpy(field + 1, value.data(), value.size());
        }
        return true;
    };
    InstallFramePreviewCalls(frames);
}

TDropView* PreviewWindowPage() {
    TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"));
    TView* main = window != nullptr ? window->FindSubView(FOUR_CHAR_CODE("3vue")) : nullptr;
    return main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
}

void InstallDropPagePrinting() {
    PrintDispatcherCalls calls;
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
    calls.dropPageShowsPicture = [](TDropView* page) { return page->GetFirstImageFile() > 0; };
    calls.previewPageFirstImage = [] {
        const TDropView* page = PreviewWindowPage();
        return page != nullptr ? page->FirstFrameImage() : SInt16(-1);
    };
    calls.writeDropPageJob = [](TDropView* page, bool priority) {
        return page->CreateJobFile4BackgroundPrinting(priority);
    };
    calls.composeDropPage = [](TDropView* page, bool preview, bool toFile) {
        return page->Draw4Printing(preview, toFile);
    };
    calls.dropPageToFirstPage = [](TDropView* page) { page->BackToFirstPage(); };
    InstallPrintDispatcherCalls(calls);
}
