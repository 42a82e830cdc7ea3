#include "station/printing/TPrintView.h"

#include "foundation/FileLookup.h"
#include "foundation/HighQualityResize.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "records/LayoutRecords.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

tPageImageSource InputHandlerImageSource() {
    tPageImageSource source;
    auto image = [](SInt16 index) -> TImageFileObject* {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler ? handler->ImageAt(index) : nullptr;
    };
    source.count = [] {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler ? handler->GetNumberOfFiles() : SInt16(0);
    };
    source.isMarked = [image](SInt16 i) {
        TImageFileObject* object = image(i);
        return object && object->IsImageMarked();
    };
    source.isStatic = [image](SInt16 i) {
        TImageFileObject* object = image(i);
        return object && object->IsStaticImage();
    };
    source.file = [image](SInt16 i) {
        FSSpec spec{};
        if (TImageFileObject* object = image(i); object && object->GetFile())
            object->GetFile()->GetFileSpec(spec);
        return spec;
    };
    source.printed = [](SInt16 i) {
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->PostProcessFile(i);
    };
    source.makeCurrent = [](SInt16 i) {
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler && i >= 1 && i <= handler->GetNumberOfFiles())
            handler->SetCurrentFile(i);
    };
    return source;
}

TPrintView::TPrintView() = default;

TPrintView::~TPrintView() {
    DeleteLayoutObjectList(&fObjects);
}

SInt16 TPrintView::ReadObjects(const FSSpec& layoutFile) {
    std::vector<UInt8> bytes;
    const bool read = ReadLayoutFileBytes(layoutFile, bytes);
    SInt16 result = kLayoutFileRejected;
    tLayoutPage page;
    CList_AC objects;
    if (read) {
        try {
            CBufferStream_AC stream(bytes.data(), long(bytes.size()));
            result = ReadLayoutFile(&stream, page, &objects, nullptr);
        } catch (const CException_AC&) {
            result = kLayoutFileRejected;
        }
    }
    if (result != kLayoutFileRead) {
        DeleteLayoutObjectList(&objects);
        if (!read)
            DisplayNormalMessage("Invalid Layout File; probably from a old version!");
        return kLayoutFileRejected;
    }
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        fObjects.InsertLast(objects.At(i));
    fPageHeight = page.pageHeight;
    fPageWidth = page.pageWidth;
    fWidthInches = page.widthInches;
    fHeightInches = page.heightInches;
    return 0;
}

void TPrintView::AddObject(TLayoutObject* object) {
    fObjects.InsertLast(object);
}

SInt16 TPrintView::PrintMode() const {
    return fCanvas ? fCanvas->printMode : 1;
}

SInt16 TPrintView::nextMarked(SInt16& start, SInt16& placed) {
    ++placed;
    const SInt16 n = images();
    auto search = [&](SInt16 from) -> SInt16 {
        for (SInt16 i = from; i >= 1 && i <= n; ++i)
            if (fSource.isMarked && fSource.isMarked(i))
                return i;
        return 0;
    };
    SInt16 found = search(start);
    if (found == 0) {
        if (!repeats())
            return 0;
        found = search(1);
        if (found == 0)
            return -1;
    }
    start = SInt16(found + 1);
    return found;
}

SInt16 TPrintView::GetNextImageFile() {
    const SInt16 mode = PrintMode();
    if (mode == 1)
        return fLastImageTaken = fNextImage;
    if (mode == 2)
        return fLastImageTaken = nextMarked(fMarkedStart, fPlacedImages);
    if (mode != 3)
        return 0;
    ++fPlacedImages;
    if (fNextImage == 0)
        return 0;
    const SInt16 n = images();
    auto isStatic = [&](SInt16 i) { return fSource.isStatic && fSource.isStatic(i); };
    if (fNextImage >= 1 && fNextImage <= n)
        while (fNextImage < n && isStatic(fNextImage))
            ++fNextImage;
    const SInt16 result = fNextImage;
    ++fNextImage;
    if (fNextImage <= n && isStatic(fNextImage))
        ++fNextImage;
    if (fNextImage > n)
        fNextImage = repeats() ? 1 : -1;
    return fLastImageTaken = result;
}

SInt16 TPrintView::GetNextCKImageFile() {
    const SInt16 mode = PrintMode();
    if (mode == 2)
        return nextMarked(fCKMarkedStart, fCKCount);
    if (mode != 3)
        return 0;
    ++fCKCount;
    if (fCKNextImage == 0)
        return 0;
    const SInt16 n = images();
    const SInt16 result = fCKNextImage;
    ++fCKNextImage;
    if (fCKNextImage <= n && fSource.isStatic && fSource.isStatic(fCKNextImage))
        ++fCKNextImage;
    if (fCKNextImage > n)
        fCKNextImage = repeats() ? 1 : -1;
    return result;
}

SInt16 TPrintView::GetFirstImageFile() const {
    // In the preview window's template modes the page starts with the picture of the window's own page.
    if (isNewOneUpMode())
        return ReadOr("PrintDispatcherCalls.previewPageFirstImage",
                      InstalledPrintDispatcherCalls().previewPageFirstImage, SInt16(-1));
    const SInt16 mode = PrintMode();
    if (mode == 1 || mode == 3)
        return fNextImage;
    if (mode != 2)
        return 0;
    const SInt16 n = images();
    for (SInt16 i = fMarkedStart; i >= 1 && i <= n; ++i)
        if (fSource.isMarked && fSource.isMarked(i))
            return i;
    return -1;
}

SInt16 TPrintView::CountImageObjects() const {
    SInt16 count = 0;
    for (ArrayIndex_AC i = 1; i <= fObjects.GetSize(); ++i) {
        const OSType type = static_cast<TLayoutObject*>(fObjects.At(i))->fType;
        if (type == kImageObjectType || type == kNodeObjectType)
            ++count;
    }
    return count;
}

namespace {
// The image-number groups of the page's nodes in list order (0 for a node outside any group).
std::vector<SInt16> nodeGroups(const CList_AC& objects) {
    std::vector<SInt16> groups;
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        auto* object = static_cast<TLayoutObject*>(objects.At(i));
        if (object->fType == kNodeObjectType)
            groups.push_back(static_cast<TNodeViewObject*>(object)->fImageNumber);
    }
    return groups;
}
} // namespace

bool TPrintView::IsSpecialMarkedLayout() const {
    const std::vector<SInt16> groups = nodeGroups(fObjects);
    return std::any_of(groups.begin(), groups.end(), [](SInt16 g) { return g != 0; });
}

SInt16 TPrintView::SpecialCountImageObjects() const {
    SInt16 count = 0, previous = 0;
    for (SInt16 group : nodeGroups(fObjects)) {
        if (group != previous)
            ++count;
        previous = group;
    }
    return count;
}

SInt16 TPrintView::GetNumberOfDifferentMarkedImageNumberNodes() const {
    std::set<SInt16> distinct;
    for (SInt16 group : nodeGroups(fObjects))
        if (group != 0)
            distinct.insert(group);
    return SInt16(distinct.size());
}

SInt16 TPrintView::NthMarkedImage(SInt16 n) const {
    const SInt16 count = images();
    for (SInt16 i = 1; n >= 1 && i <= count; ++i)
        if (fSource.isMarked && fSource.isMarked(i) && --n == 0)
            return i;
    return 0;
}

namespace {
SInt16 countMarked(const tPageImageSource& source) {
    SInt16 marked = 0;
    const SInt16 n = source.count ? source.count() : 0;
    for (SInt16 i = 1; i <= n; ++i)
        if (source.isMarked && source.isMarked(i))
            ++marked;
    return marked;
}
} // namespace

SInt16 TPrintView::GetTotalNumberOfPages() const {
    const SInt16 mode = PrintMode();
    if (mode != 2 && mode != 3)
        return 1;
    const SInt16 c = CountImageObjects();
    if (c == 0)
        return 0; // a page without image frames places no pictures
    const SInt16 n = mode == 3 ? images() : countMarked(fSource);
    return SInt16(n / c + 1);
}

SInt16 TPrintView::GetTotalNumberOfPagesNew() const {
    const SInt16 mode = PrintMode();
    const SInt16 c = IsSpecialMarkedLayout() ? GetNumberOfDifferentMarkedImageNumberNodes() : CountImageObjects();
    if (c == 0)
        return 0;
    const SInt16 n = mode == 2 ? countMarked(fSource) : images();
    return SInt16((n + c - 1) / c);
}

namespace {

// A white page of the bounds; with a background to copy, the background's rectangle (all of it when none is given)
// drawn over the whole page. Null when the page cannot be made.
GWorldPtr newPrintPage(const Rect& bounds, GWorldPtr background, const Rect* backgroundRect, bool copyBackground) {
    GWorldPtr page = myNewGWorld(&bounds);
    if (page != nullptr && background != nullptr && copyBackground) {
        const Rect from = backgroundRect != nullptr ? *backgroundRect : myGetPortRect(background);
        const Rect whole = myGetPortRect(page);
        myCopyBits(background, page, &from, &whole, srcCopy, nullptr);
    }
    return page;
}

// Cmd-period or the progress window's Stop: alert 1035, naming what is being done, asks whether to stop (its first
// button). Going on takes the stop request back, so that the next object does not ask again.
bool operatorStopsComposition() {
    TMyProgressIndicator* progress = gProgressIndicator;
    const bool asked = checkForCmdDot(false);
    if (!asked && !(progress != nullptr && progress->WasCancelled()))
        return false;
    if (progress != nullptr)
        progress->StopIdling();
    const CStr255_AC action = progress != nullptr ? progress->GetStatusActionString() : CStr255_AC();
    const unsigned char empty[1] = {0};
    ParamText(action, empty, empty, empty);
    if (MacAppAlert(kStopOperationAlertID) == 1)
        return true;
    if (progress != nullptr) {
        progress->StartIdling();
        progress->ClearCancelled();
    }
    return false;
}

// The handler's current file follows the pictures the frames take, except while the preview window shows a
// template page (modes 5 and 6) that no n-up chroma-key window composes: the operator's picture stays current there.
bool currentFileFollowsImages() {
    return !isNewOneUpMode() || FindWindowWithIdentifier(FOUR_CHAR_CODE("nupc")) != nullptr;
}

// While a page is composed: the drawing port it found is put back, and, for a canvas page, the handler's cached
// current picture is released, however the composition ends.
class CompositionScope {
public:
    explicit CompositionScope(bool releaseImageCache) : fReleaseImageCache(releaseImageCache) {}
    // The port goes back before the cached picture is released.
    ~CompositionScope() {
        fKept.reset();
        if (fReleaseImageCache)
            DisposeCurrentImageGWorldPtr();
    }
    CompositionScope(const CompositionScope&) = delete;
    CompositionScope& operator=(const CompositionScope&) = delete;

private:
    std::optional<KeptGWorld> fKept{std::in_place};
    bool fReleaseImageCache;
};

} // namespace

void TPrintView::MakeLastImageCurrent() const {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr && fLastImageTaken >= 1 && fLastImageTaken <= handler->GetNumberOfFiles())
        handler->SetCurrentFile(fLastImageTaken);
}

bool TPrintView::DrawImageFrame(TImageObject& frame, GWorldPtr page, SInt16 resolution, SInt16 image, bool follows) {
    if (TNELVFileHandler* handler = getCurrentInputHandler(); follows && handler != nullptr) {
        handler->SetCurrentFile(image);
        if (gProgressIndicator != nullptr)
            gProgressIndicator->SetFileName(handler->GetFileName());
    }
    bool drawn = false;
    if (fSource.picture) {
        GWorldPtr picture = fSource.picture(image);
        drawn = picture != nullptr && frame.RenderPicture(page, resolution, picture, TImageObject::PrintPlacement{});
        if (picture != nullptr)
            myDisposeGWorld(picture, false);
    } else {
        drawn = frame.Draw4Printing(page, resolution, this);
    }
    if (drawn && fCanvas != nullptr && gProgressIndicator != nullptr)
        gProgressIndicator->SetImage(page);
    return drawn;
}

namespace {

TPrintView* gComposing = nullptr;

// The page being composed, for the length of one composition (compositions do not nest, but one may run inside
// another's node: the outer one is given back).
class ComposingPage {
public:
    explicit ComposingPage(TPrintView* view) : fPrevious(gComposing) { gComposing = view; }
    ~ComposingPage() { gComposing = fPrevious; }
    ComposingPage(const ComposingPage&) = delete;
    ComposingPage& operator=(const ComposingPage&) = delete;

private:
    TPrintView* fPrevious;
};

} // namespace

TPrintView* TPrintView::Composing() {
    return gComposing;
}

GWorldPtr TPrintView::Draw4Printing(SInt16 resolution, SInt16 firstImage,
                                    const tNewCanvasSizesVersion14* pageInformation, GWorldPtr background,
                                    const Rect* backgroundRect, bool copyBackground) {
    fNextImage = firstImage;
    fCKNextImage = firstImage;
    fCanvas = pageInformation;
    // The outputs that save or copy pages take the preview window's template page as it is when it asks so.
    const SInt16 kind = getMyPrinterType();
    if (SavesPagesAsFiles(kind))
        if (GWorldPtr page = CreateNewOneUpView())
            return page;
    CompositionScope scope(pageInformation != nullptr);
    const ComposingPage composing(this);
    const bool follows = currentFileFollowsImages();
    fLastImageTaken = 99;
    Rect bounds{0, 0, SInt16(std::lround(double(resolution) * fHeightInches)),
                SInt16(std::lround(double(resolution) * fWidthInches))};
    GWorldPtr page = newPrintPage(bounds, background, backgroundRect, copyBackground);
    if (!page)
        return nullptr;
    const TNELVFileHandler* input = getCurrentInputHandler();
    const bool inputPreview = input != nullptr && input->IsPrintPreview();
    for (ArrayIndex_AC i = 1; i <= fObjects.GetSize(); ++i) {
        if (operatorStopsComposition()) {
            myDisposeGWorld(page, false);
            return nullptr;
        }
        auto* object = static_cast<TLayoutObject*>(fObjects.At(i));
        if (object->fType == kNodeObjectType && fNextImage == -1)
            continue;
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(1);
        // Objects after a frame see the picture it took; before the first frame, picture 99 when there is one, as
        // the composition always began.
        if (object->fType != kImageObjectType && follows)
            MakeLastImageCurrent();
        if (object->fType == kImageObjectType) {
            const SInt16 image = GetNextImageFile();
            if (image < 1)
                break;
            const bool drawn = DrawImageFrame(*static_cast<TImageObject*>(object), page, resolution, image, follows);
            if (!drawn) {
                myDisposeGWorld(page, false);
                return nullptr;
            }
            continue;
        }
        // A print preview shows file overlays from their display copies rather than reading each graphic whole;
        // a cut-out graphic, which the print leaves out, is left out of its preview too.
        if (object->fType == kFileOverlayObjectType && inputPreview) {
            if (auto* overlay = static_cast<TFileOverlayObject*>(object); !overlay->IsCutOut())
                overlay->Draw4Preview(page);
            continue;
        }
        if (!object->Draw4Printing(page, resolution, this)) {
            myDisposeGWorld(page, false);
            return nullptr;
        }
        if (object->fType == kNodeObjectType && gProgressIndicator != nullptr)
            gProgressIndicator->SetImage(page);
    }
    return page;
}

GWorldPtr TPrintView::CreateNewOneUpView() {
    if (!isNewOneUpMode())
        return nullptr;
    return ReadOr("PrintDispatcherCalls.composeOneUpPage", InstalledPrintDispatcherCalls().composeOneUpPage,
                  GWorldPtr(nullptr), *this);
}

TLayoutObject* TPrintView::AttributeObjectExists() const {
    for (ArrayIndex_AC i = 1; i <= fObjects.GetSize(); ++i)
        if (auto* object = static_cast<TLayoutObject*>(fObjects.At(i)); object->fType == kAttributeObjectType)
            return object;
    return nullptr;
}

namespace {

// A white 72-dpi page of the view's size in inches, locked; null when it cannot be made.
GWorldPtr newPreviewPage(const TPrintView& view) {
    const Rect bounds{0, 0, SInt16(std::lround(72.0 * view.fHeightInches)),
                      SInt16(std::lround(72.0 * view.fWidthInches))};
    if (bounds.bottom <= 0 || bounds.right <= 0)
        return nullptr;
    GWorldPtr page = myNewGWorld(&bounds);
    if (page != nullptr)
        protectAndLockGworld(page);
    return page;
}

// Every object of the list on the page: file overlays (and group photos when asked) in their thumbnail form,
// everything else in its preview form, the drawing port kept.
void drawPreviewObjects(const CList_AC& objects, GWorldPtr page, bool groupPhotoThumbnails) {
    KeptGWorld kept;
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        auto* object = static_cast<TLayoutObject*>(objects.At(i));
        if (object->fType == kFileOverlayObjectType)
            static_cast<TFileOverlayObject*>(object)->Draw4Thumbnail(page);
        else if (groupPhotoThumbnails && object->fType == kGroupPhotoObjectType)
            static_cast<TGroupPhotoObject*>(object)->Draw4Thumbnail(page);
        else
            object->Draw4Preview(page);
    }
}

} // namespace

GWorldPtr TPrintView::Draw4Preview() {
    GWorldPtr page = newPreviewPage(*this);
    if (page != nullptr)
        drawPreviewObjects(fObjects, page, false);
    return page;
}

GWorldPtr TPrintView::DrawViewForThumbNail(const FSSpec& templateFile) {
    FSSpec spec = templateFile;
    if (!IsExistingFile(spec) && !IsExistingTemplateFile2(spec) && !IsExistingTemplateFile(spec)) {
        DisplayNormalMessage(4600, 3);
        return nullptr;
    }
    if (ReadObjects(spec) != 0)
        return nullptr;
    GWorldPtr page = newPreviewPage(*this);
    if (page != nullptr)
        drawPreviewObjects(fObjects, page, true);
    return page;
}
