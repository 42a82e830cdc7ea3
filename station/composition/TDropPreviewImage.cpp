// The frame's picture: made and copied, placed on its page by its layout object, and loaded from the input list
// (turned, grey, mirrored and toned as the frame asks), following the list's changes; the layout model's maker of
// frames. Placement, drawing, interaction and keying have files of their own.
#include "station/composition/TDropPreviewImage.h"

#include "foundation/GrayScale.h"
#include "foundation/MenuHelpers.h"
#include "prefs/DatabasePrefs.h"
#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPackages.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/orders/CustomerDatabase.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDragHandler.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

TDropPreviewImage::TDropPreviewImage() : fKeyer(std::make_unique<TPrimatteMgr2>()) {
    // A frame crops its picture to fill it until its layout object says otherwise.
    fResizeMode = 1;
}

// The preview image's copy takes no picture, offscreen or drop target either.
TDropPreviewImage::TDropPreviewImage(const TDropPreviewImage& other)
    : TPreviewImage(other), fKeyer(std::make_unique<TPrimatteMgr2>()), fPageRect(other.fPageRect),
      fMarkedNumber(other.fMarkedNumber), fComposite(other.fComposite), fMirrored(other.fMirrored),
      fColour(other.fColour), fConversionType(other.fConversionType), fZoomAnchor(other.fZoomAnchor),
      fZoomLevel(other.fZoomLevel), fShift(other.fShift), fRotationStart(other.fRotationStart),
      fAngleOn(other.fAngleOn), fAngle(other.fAngle), fAngleDirection(other.fAngleDirection),
      fFirstAngleSet(other.fFirstAngleSet), fFirstAngle(other.fFirstAngle),
      fFirstAngleDirection(other.fFirstAngleDirection), fRotatedSquare(other.fRotatedSquare),
      fJunkMasks(other.fJunkMasks), fJunkMaskPoints(other.fJunkMaskPoints), fExclusionMask(other.fExclusionMask),
      fDefocus(other.fDefocus), fInward(other.fInward), fShrink(other.fShrink) {
    std::memcpy(fNodeFileName, other.fNodeFileName, sizeof fNodeFileName);
    fAngleViewEnabled = other.fAngleViewEnabled;
    fImageSize = other.fImageSize;
    fImageWidth = other.fImageWidth;
    fImageHeight = other.fImageHeight;
    fKeyer->SetParameters(other.fKeyer->GetParameterCopy());
    fKeyer->SetDefocusValues(fDefocus, fInward, fShrink);
}

TDropPreviewImage::~TDropPreviewImage() {
    // Pages composed out of sight for printing show the same pictures as the page on screen: a frame that goes
    // leaves the pictures' shown flags to the views that set them.
    fImage = nullptr;
    dropimage::DisposeWorld(fViewOffscreen);
    dropimage::DisposeWorld(fCompositeOffscreen);
    dropimage::DisposeWorld(fOverlayOffscreen);
    if (fObject != nullptr && fObject->fDropImage == &fDrop) {
        fObject->fDropImage = nullptr;
        fObject->fPageView = nullptr;
    }
}

void TDropPreviewImage::DoPostCreate(TDocument* itsDocument) {
    // The preview image fits its picture after creation; the frame keeps the mode its layout object gave it.
    const SInt16 resizeMode = fResizeMode;
    TPreviewImage::DoPostCreate(itsDocument);
    fResizeMode = resizeMode;
    EnsureDropTarget();
}

void TDropPreviewImage::EnsureDropTarget() {
    // A drop target belongs to the window its view was in when it was set up: frames made before their page was
    // put into a window get one again once it is there.
    if (fFrameDropTarget == nullptr || fFrameDropTarget->GetWindow() != GetWindow())
        fFrameDropTarget = NewSimpleDragHandler(this, handleDragImage, FOUR_CHAR_CODE("drim"));
    // The same for the preview image's target of pictures dragged from the thumbnails.
    if (fDragHandler == nullptr || fDragHandler->GetWindow() != GetWindow()) {
        delete fDragHandler;
        fDragHandler = NewSimpleDragHandler(this, HandleShowPI, FOUR_CHAR_CODE("prim"));
    }
}

void TDropPreviewImage::SetUp(const Rect& pageRect, TImageObject* object, SInt16 markedNumber) {
    fPageRect = pageRect;
    fObject = object;
    fMarkedNumber = markedNumber;
    fKeyerValues.coefficients.fill(0);
    UpdateDropImage();
}

Rect TDropPreviewImage::Extent() const {
    CLongRect_AC extent;
    GetExtent(extent);
    return Rect{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
}

void TDropPreviewImage::Redraw() {
    // The canvas draws its frames scaled into its own offscreen, so the frame's own rectangle is not where it
    // shows: the whole canvas is drawn again.
    if (TView* canvas = GetSuperView())
        canvas->ForceRedraw();
    else
        ForceRedraw();
    // A moving picture is drawn at once: the mouse is being tracked and no update comes until the release.
    if (fDragging)
        if (TWindow* window = GetWindow())
            window->UpdateWindow();
}

TDropView* TDropPreviewImage::Canvas() const {
    return dynamic_cast<TDropView*>(GetSuperView());
}

void TDropPreviewImage::UpdateDropImage() {
    fDrop.offset = GetOffset();
    fDrop.zoom = GetZoomValue();
    fDrop.angle = fAngleOn ? fAngle : 0;
    fDrop.angleDirection = fAngleOn ? fAngleDirection : 0;
    fDrop.resizeMode = fResizeMode;
    // Only a chroma-key frame hands its own key to the print and the job; the others leave the station's default.
    fDrop.keyer = fComposite ? &fKeyerValues : nullptr;
    const fixcoef block = fKeyer->GetParameterCopy();
    static_assert(sizeof block <= sizeof fKeyerValues.coefficients);
    std::memcpy(fKeyerValues.coefficients.data(), &block, sizeof block);
    fKeyerValues.defocus = fDefocus;
    fKeyerValues.inward = fInward;
    fKeyerValues.shrink = fShrink;
    for (size_t i = 0; i < fJunkMasks.size(); ++i)
        fDrop.maskRecords[i] = tChromaKeyMask{fJunkMasks[i].rect, fJunkMasks[i].shape};
    fDrop.exclusionMask = tChromaKeyMask{fExclusionMask.rect, fExclusionMask.shape};
    fDrop.garbagePoints = fJunkMaskPoints;
}

TImageFileObject* TDropPreviewImage::ImageFile() const {
    return dropimage::FileOfImage(fImageNumber);
}

// Loading

GWorldPtr TDropPreviewImage::TurnAndConvert(GWorldPtr picture, long degrees) const {
    if (picture == nullptr)
        return nullptr;
    // Right angles only, as the input handlers turn their pictures.
    if (degrees == 180)
        rotateImage180Degrees(picture);
    else if (degrees == 90 || degrees == 270)
        picture = rotateGWorld90Degrees(degrees == 90 ? 2 : 1, picture);
    if (!fColour)
        doGrayScaleTheImageInGWorld(picture);
    if (fMirrored)
        doMirrorTheImageInGWorld(picture);
    if (fConversionType == kToneSepia || fConversionType == kToneOldTimeColor) {
        const tSepiatonePrefs* sepia = getMySepiatonePrefs();
        ConvertOffscreenToSepiaNew(picture, sepia != nullptr ? sepia->tone : myImageColorAdjustInfo{}, picture,
                                   fConversionType);
    }
    return picture;
}

float TDropPreviewImage::LoadRotation(const TImageFileObject* file) const {
    // The picture turns with its frame: the file's own turn and the frame's quarter turn on the page.
    const float own = file != nullptr && !file->IsStaticImage() ? file->GetRotation() : 0;
    const long total = ((long(own) + long(fRotationStart)) % 360 + 360) % 360;
    return float(total);
}

void TDropPreviewImage::SetDropImageSpecs(bool colour, bool mirror, SInt16 markedImageNumber, SInt16 conversionType) {
    fColour = colour;
    fMirrored = mirror;
    fMarkedNumber = markedImageNumber;
    fConversionType = conversionType;
}

void TDropPreviewImage::SetNodeFileName(ConstStr255Param name) {
    std::memset(fNodeFileName, 0, sizeof fNodeFileName);
    if (name == nullptr)
        return;
    const UInt8 length = std::min<UInt8>(name[0], 31);
    fNodeFileName[0] = length;
    std::memcpy(fNodeFileName + 1, name + 1, length);
}

void TDropPreviewImage::GetNodeAndImageInfo(CStr255_AC& nodeName, CStr255_AC& imageName, CPoint_AC& size,
                                            CStr255_AC& folderName) {
    nodeName = CStr255_AC(fNodeFileName);
    TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    if (file == nullptr)
        return;
    imageName = file->GetFileName();
    file->GetFileSize(size);
    folderName = file->GetFolderName();
}

GWorldPtr TDropPreviewImage::GetOriginalPreviewImage() {
    if (fOffscreen == nullptr || fImageNumber == 0)
        return nullptr;
    GWorldPtr picture = TPreviewImage::LoadListImage(fImageNumber);
    if (picture == nullptr)
        return nullptr;
    dropimage::DisposeWorld(fOffscreen);
    fOffscreen = TurnAndConvert(picture, long(fDrop.rotation));
    return fOffscreen;
}

void TDropPreviewImage::ReloadImage() {
    if (GetOriginalPreviewImage() == nullptr)
        return;
    CalculateResizeRects();
    Prepare4Drawing(true);
}

void TDropPreviewImage::RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool rebuild) {
    if (fOffscreen == nullptr)
        return;
    fColorAdjust = values;
    if (rebuild && GetOriginalPreviewImage() != nullptr)
        ApplyColorSettingsToOffscreen(fOffscreen, fColorAdjust, fOffscreen);
    Prepare4Drawing(true);
}

void TDropPreviewImage::Rotate(long command) {
    TImageFileObject* file = ImageFile();
    if (fOffscreen == nullptr || file == nullptr)
        return;
    if (command != kRotate90CWCommand && command != kRotate180Command && command != kRotate90CCWCommand)
        return;
    float shown = 0;
    float stored = file->GetRotation();
    const tInputPrefs* input = getMyInputPrefs();
    AdvancePreviewRotation(command, input != nullptr ? input->rotation : SInt16(3), shown, stored);
    file->SetRotation(float(((long(stored) % 360) + 360) % 360));
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList() != nullptr)
        handler->GetFileList()->Changed(kImageRotated, file);
    // The print and the job take the picture's new turn from the drop image.
    fDrop.rotation = LoadRotation(file);
    SetRotation(fDrop.rotation);
    if (GetOriginalPreviewImage() == nullptr)
        return;
    const myImageColorAdjustInfo none{};
    if (std::memcmp(&fColorAdjust, &none, sizeof none) != 0)
        ApplyColorSettingsToOffscreen(fOffscreen, fColorAdjust, fOffscreen);
    CalculateResizeRects();
    Prepare4Drawing(true);
}

void TDropPreviewImage::DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) {
    switch (change) {
    case kImageRemoving:
        if (fOffscreen != nullptr && object != nullptr && object == fImage) {
            ResetView();
            Redraw();
        }
        return;
    case kImagesRemoved:
    case kManyMarksChanged:
    case kListResorted:
    case kImageMovedToTop:
    case kImageMovedToBottom:
        // The frame keeps a list position, which the print and the job read: it moves with its picture.
        if (fOffscreen != nullptr && fImage != nullptr) {
            TNELVFileHandler* handler = getCurrentInputHandler();
            fImageNumber = 0;
            for (SInt16 i = 1; handler != nullptr && i <= handler->GetNumberOfFiles(); ++i)
                if (handler->ImageAt(i) == fImage)
                    fImageNumber = i;
            if (fImageNumber == 0) {
                ResetView();
                Redraw();
            } else {
                fDrop.pictureToPrint = fImageNumber;
            }
        }
        return;
    case kShowImage:
    case kJumpToImage:
        // Only the page the operator sees: the pages composed out of sight for printing keep their pictures.
        if (object == nullptr || GetWindow() == nullptr || !IsVisible())
            return;
        if (change == kShowImage && TemplateTookPicture(static_cast<TImageFileObject*>(object)))
            return;
        if (change == kJumpToImage || fSelected || !MoreThanOneImageObject())
            if (const SInt16 image = dropimage::ImageOfFile(static_cast<const TImageFileObject*>(object)); image > 0)
                PreviewImage(image, true);
        return;
    case kToneSettingsChanged:
        if (fConversionType == kToneSepia || fConversionType == kToneOldTimeColor)
            ReloadImage();
        return;
    default:
        TPreviewImage::DoUpdate(change, changed, object, space);
    }
}

bool TDropPreviewImage::TemplateTookPicture(TImageFileObject* picture) {
    TWindow* window = GetWindow();
    if (window == nullptr || window->GetIdentifier() != TPreviewImageWindow::kIdentifier)
        return false;
    // A switch frees this frame with the old page: TakePictureIntoTemplate leaves it for the next pass of the event
    // loop.
    return TakePictureIntoTemplate(picture);
}

void TDropPreviewImage::Show(SInt16 image, bool redraw, bool progress) {
    // A different picture starts from no zoom and no shift unless the drag-and-drop tool window's check boxes keep
    // them ('mtzo' the zoom, 'mtsh' the shift).
    const SInt16 zoomBefore = fZoomLevel;
    const Point shiftBefore = fShift;
    bool keepZoom = false, keepShift = false;
    if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw"));
        tools != nullptr && tools->IsShown() && HasPicture() && dropimage::FileOfImage(image) != ImageFile()) {
        const auto checked = [tools](IDType id) {
            auto* box = dynamic_cast<TCtlMgr*>(tools->FindSubView(id));
            return box != nullptr && box->GetValue() != 0;
        };
        keepZoom = checked(FOUR_CHAR_CODE("mtzo"));
        keepShift = checked(FOUR_CHAR_CODE("mtsh"));
    }
    ResetView();
    if (keepZoom)
        fZoomLevel = zoomBefore;
    if (keepShift)
        fShift = shiftBefore;
    // The picture becomes the input handler's current one; its name shows in the page's 'file' text and, while
    // the operator waits, in the progress window.
    CStr255_AC name;
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr && image >= 1 && image <= handler->GetNumberOfFiles()) {
        handler->SetCurrentFile(image);
        name = handler->GetFileName();
    }
    const bool showProgress = progress && gProgressIndicator != nullptr && !gProgressIndicator->IsVisible();
    if (showProgress) {
        gProgressIndicator->Start(0, 9003, CStr255_AC("Loading Preview Image"), 0);
        gProgressIndicator->SetText1(name);
    }
    if (TView* canvas = GetSuperView())
        if (auto* fileText = dynamic_cast<TStaticText*>(canvas->FindSubView(FOUR_CHAR_CODE("file"))))
            fileText->SetText(name, true);
    fOffscreen = TPreviewImage::LoadListImage(image);
    if (showProgress)
        gProgressIndicator->Stop();
    if (fOffscreen != nullptr) {
        fImageNumber = image;
        fDrop.pictureToPrint = image;
        fDrop.boundToPicture = true;
        TImageFileObject* file = dropimage::FileOfImage(image);
        fImage = file;
        fDrop.rotation = LoadRotation(file);
        SetRotation(fDrop.rotation);
        fOffscreen = TurnAndConvert(fOffscreen, long(fDrop.rotation));
        if (file != nullptr && file->GetFile() != nullptr) {
            file->GetFile()->GetFileSpec(fFileSpec);
            fHasFile = true;
        }
        // The picture's own settings place and key it before it is first prepared.
        LoadCKPropertiesFromFile();
        CalculateResizeRects();
        // The keyer's edge settings are in file pixels: it scales them by how many file pixels make one of the
        // frame's (a file that reports no size takes the input handler's).
        CPoint_AC fileSize(0, 0);
        if (file != nullptr)
            file->GetFileSize(fileSize);
        if (fileSize.h == 0 && fileSize.v == 0 && handler != nullptr) {
            Point size{0, 0};
            handler->GetFileSize(size);
            fileSize = CPoint_AC(size.h, size.v);
        }
        if (const SInt16 frameWidth = dropimage::Width(Extent()); frameWidth > 0)
            fKeyer->SetScalingFactor(float(fileSize.h / frameWidth));
        Prepare4Drawing(false);
    }
    // The caption and the file-information window name the picture now shown ("No Image" for none).
    SetFileSpecs();
    if (redraw)
        Redraw();
}

void TDropPreviewImage::LoadImage(SInt16 image, bool redraw) {
    Show(image, redraw, false);
    // The page's texts show the new picture's customer once the customer database knows the customer.
    if (LookUpCustomer())
        if (TDropView* canvas = Canvas())
            canvas->ResetEditText(CPoint_AC(0, 0));
}

bool TDropPreviewImage::LookUpCustomer() const {
    if (getMyDatabasePrefs()->useDatabase == 0)
        return false;
    const TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    return file != nullptr && file->GetFile() != nullptr &&
           findStringAndCopyToDatabaseStructure(file->GetFile()->GetName());
}

void TDropPreviewImage::PreviewImage(SInt16 image, bool redraw) {
    Choose(image, redraw, true);
}

void TDropPreviewImage::PreviewImage(TImageFileObject* image, bool progress) {
    const SInt16 number = dropimage::ImageOfFile(image);
    if (number == 0) {
        ResetView();
        Redraw();
        return;
    }
    Choose(number, true, progress);
}

void TDropPreviewImage::Choose(SInt16 image, bool redraw, bool progress) {
    // The list marks the picture the operator chose, and which pictures a preview shows.
    TImageFileObject* chosen = dropimage::FileOfImage(image);
    if (chosen != nullptr)
        chosen->MarkAsSelectedImage(true);
    TImageFileObject* before = ImageFile();
    // A new picture in a selected frame leaves the frame selected.
    const bool wasSelected = fSelected;
    Show(image, redraw, progress);
    if (wasSelected && HasPicture())
        fSelected = true;
    if (before != nullptr && before != chosen)
        before->SetShown(false);
    if (chosen != nullptr && HasPicture())
        chosen->SetShown(true);
    TDropView* canvas = Canvas();
    if (canvas != nullptr)
        canvas->CheckFirstDrag(this);
    // The drag-and-drop tool palette shows the new picture's information.
    if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")); tools != nullptr && canvas != nullptr)
        if (const DropViewNeighbourCalls& calls = dropview::neighbourCalls(); calls.updatePaletteInfo)
            calls.updatePaletteInfo(tools);
    // Selected again, so that the colour tool's windows follow the new picture.
    if (canvas != nullptr && canvas->GetCurrentTool() == kToolColour && fSelected)
        SelectAgain();
    // In the chroma-key template mode the new picture is edited at once, the palette buttons in front.
    SInt16 mode = 0;
    if (KeyingWindow(&mode) == TPreviewImageWindow::kIdentifier && mode == kPreviewModeChromaKeyTemplate) {
        if (TWindow* buttons = FindWindowWithIdentifier(FOUR_CHAR_CODE("pabu")))
            buttons->Select();
        SelectAgain();
        SetTarget();
        StartEdit();
    }
    // The page's texts show their strings anew for the new picture, its database fields the customer's record.
    LookUpCustomer();
    if (canvas != nullptr)
        canvas->ResetEditText(CPoint_AC(0, 0));
    const UInt32 modifiers = GetCurrentKeyModifiers();
    if ((modifiers & optionKey) != 0 && (modifiers & cmdKey) != 0)
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(GetWindow()))
            preview->Print(getAppMode(), false, false, true, false);
    // The window's folder text names the picture's folder, and the folder menu holds its path.
    TWindow* window = GetWindow();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (window != nullptr && handler != nullptr && HasPicture())
        if (auto* folderText = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("fold")))) {
            CStr255_AC folder, path;
            Str63 volume{0};
            handler->GetFolderInfo(folder, volume);
            folderText->SetText(folder, true);
            handler->GetPathName(path);
            PathToMenu(path, kFolderPathMenuID);
        }
}

void TDropPreviewImage::TakePictureOf(const TDropPreviewImage& other) {
    if (other.fOffscreen == nullptr)
        return;
    GWorldPtr copy = myDuplicateGWorld(other.fOffscreen);
    if (copy == nullptr)
        return;
    ResetView();
    fOffscreen = copy;
    fImageNumber = other.fImageNumber;
    fImage = other.fImage;
    SetRotation(other.GetRotation());
    fFileSpec = other.fFileSpec;
    fHasFile = other.fHasFile;
    fDrop.pictureToPrint = other.fDrop.pictureToPrint;
    fDrop.boundToPicture = other.fDrop.boundToPicture;
    fDrop.rotation = other.fDrop.rotation;
    CalculateResizeRects();
    Prepare4Drawing(true);
}

void TDropPreviewImage::ResetView() {
    dropimage::DisposeWorld(fOffscreen);
    dropimage::DisposeWorld(fScreenCopy);
    dropimage::DisposeWorld(fViewOffscreen);
    dropimage::DisposeWorld(fCompositeOffscreen);
    dropimage::DisposeWorld(fOverlayOffscreen);
    fCompositeReady = false;
    fColorAdjust = myImageColorAdjustInfo{};
    fShift = Point{0, 0};
    fZoomLevel = 0;
    fSelected = false;
    fImageNumber = 0;
    fImage = nullptr;
    fHasFile = false;
    fDrop.pictureToPrint = -1;
    fDrop.boundToPicture = false;
    UpdateDropImage();
}

void TDropPreviewImage::Reset() {
    fZoomLevel = 0;
    fShift = Point{0, 0};
    Prepare4Drawing(true);
    StoreChangedSettings();
    AnnounceStoredSettings();
}

void TDropPreviewImage::AnnounceStoredSettings() {
    // In the template modes the settings just stored are the picture's: the other views that show it read it
    // again. The message carries the view, which they compare by address.
    const SInt16 appMode = getAppMode();
    if (appMode != kPreviewModeTemplateOneUp && appMode != kPreviewModeChromaKeyTemplate)
        return;
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList() != nullptr)
        handler->GetFileList()->Changed(kOtherViewChanged, static_cast<TView*>(this));
}

void TDropPreviewImage::DoZoomImage(bool highResolution) {
    if (fImageSize != 2) {
        TPreviewImage::DoZoomImage(highResolution);
        return;
    }
    if (TImageFileObject* file = HasPicture() ? ImageFile() : nullptr)
        file->ShowFullScreenPreview(fImageNumber, highResolution);
}

TFile* TDropPreviewImage::GetFile() const {
    TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    return file != nullptr ? file->GetFile() : nullptr;
}

GWorldPtr TDropPreviewImage::GetThumbNailImage() const {
    TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    return file != nullptr ? file->GetOffscreen() : nullptr;
}

bool TDropPreviewImage::MoreThanOneImageObject() const {
    if (TView* canvas = GetSuperView())
        for (TView* view : canvas->GetSubViews())
            if (view != this && view->GetIdentifier() == FOUR_CHAR_CODE("pict"))
                return true;
    return false;
}

FrameDropImage* MakeDropPreviewImage(TView* page, const Rect& frame, const TImageObject& object, bool flag1, bool flag2,
                                     SInt16 number1, SInt16 number2, Float32 startRotation) {
    if (page == nullptr)
        return nullptr;
    auto* view = new TDropPreviewImage;
    view->SetIdentifier(FOUR_CHAR_CODE("pict"));
    CLongRect_AC viewFrame(frame.left, frame.top, frame.right, frame.bottom);
    view->SetFrame(viewFrame, false);
    view->SetUp(frame, const_cast<TImageObject*>(&object), number1);
    view->SetNodeFileName(object.fNodeFileName);
    view->SetImageWidthAndHeight(object.fWidth, object.fHeight);
    view->SetImageSize(object.fImageSize);
    // A frame inside a node shows its picture as the node prints: grey, mirrored or toned with it.
    view->SetDropImageSpecs(flag1, flag2, number1, number2);
    view->SetRotationStartValue(SInt16(startRotation));
    view->SetResizeMode(object.fResizeMode);
    view->SetDoComposite(object.fComposite);
    view->SetBorderSpecs(object.fBorder != 0, object.fBorderSize, object.fBorderColor);
    if (object.fFreeAngle != 0)
        view->SetDoOtherAngle(true, object.fAngle, object.fAngleDirection, false);
    page->AddSubView(view);
    view->HandlePostCreate(nullptr);
    return view->GetDropImage();
}
