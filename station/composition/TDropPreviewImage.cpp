#include "station/composition/TDropPreviewImage.h"

#include "foundation/GrayScale.h"
#include "foundation/HighQualityResize.h"
#include "foundation/Masks.h"
#include "foundation/MenuHelpers.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/KeyingWindow.h"
#include "station/composition/TDropTextView.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/RotatedDrawing.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDragHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPopupCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool emptyRect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

SInt16 width(const Rect& r) {
    return SInt16(r.right - r.left);
}

SInt16 height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

void disposeWorld(GWorldPtr& world) {
    if (world != nullptr)
        world = myDisposeGWorld(world, true);
}

TImageFileObject* FileOfImage(SInt16 image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr && image >= 1 && image <= handler->GetNumberOfFiles() ? handler->ImageAt(image) : nullptr;
}

SInt16 ImageOfFile(const TImageFileObject* file) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || file == nullptr)
        return 0;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
        if (handler->ImageAt(i) == file)
            return i;
    return 0;
}

void SetControlIn(TWindow* window, IDType id, long value) {
    if (auto* control = dynamic_cast<TCtlMgr*>(window->FindSubView(id)))
        control->SetValue(value, true);
}

void SetNumberIn(TWindow* window, IDType id, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        text->SetText(CStr255_AC(std::to_string(value).c_str()), true);
}

} // namespace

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
    disposeWorld(fViewOffscreen);
    disposeWorld(fCompositeOffscreen);
    disposeWorld(fOverlayOffscreen);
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
    return FileOfImage(fImageNumber);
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
    disposeWorld(fOffscreen);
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
            if (const SInt16 image = ImageOfFile(static_cast<const TImageFileObject*>(object)); image > 0)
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
        tools != nullptr && tools->IsShown() && HasPicture() && FileOfImage(image) != ImageFile()) {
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
        TImageFileObject* file = FileOfImage(image);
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
        if (const SInt16 frameWidth = width(Extent()); frameWidth > 0)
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
}

void TDropPreviewImage::PreviewImage(SInt16 image, bool redraw) {
    Choose(image, redraw, true);
}

void TDropPreviewImage::PreviewImage(TImageFileObject* image, bool progress) {
    const SInt16 number = ImageOfFile(image);
    if (number == 0) {
        ResetView();
        Redraw();
        return;
    }
    Choose(number, true, progress);
}

void TDropPreviewImage::Choose(SInt16 image, bool redraw, bool progress) {
    // The list marks the picture the operator chose, and which pictures a preview shows.
    TImageFileObject* chosen = FileOfImage(image);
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
    // FIXME: the drag-and-drop tool window is not built: its picture information (UpdateInfo) waits for it.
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
    // The page's editable texts show their strings anew for the new picture.
    // FIXME: the customer database lookup of the picture's file name is not built; it fills those strings first
    // when the database preference is on.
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
    disposeWorld(fOffscreen);
    disposeWorld(fScreenCopy);
    disposeWorld(fViewOffscreen);
    disposeWorld(fCompositeOffscreen);
    disposeWorld(fOverlayOffscreen);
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
    SaveCKPropertiesToFile();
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

// Placement

void TDropPreviewImage::SetResizeMode(SInt16 mode) {
    fResizeMode = mode;
    CalculateResizeRects();
    UpdateDropImage();
}

void TDropPreviewImage::SetZoomLevel(SInt16 level) {
    fZoomLevel = level;
    Prepare4Drawing(true);
}

Point TDropPreviewImage::GetOffset() const {
    return fMirrored ? Point{fShift.v, SInt16(-fShift.h)} : fShift;
}

void TDropPreviewImage::SetShift(Point shift) {
    fShift = shift;
    Prepare4Drawing(true);
}

void TDropPreviewImage::SetOffset(Point shift) {
    fShift = shift;
    Prepare4Drawing(true);
    if (!Button())
        Redraw();
}

void TDropPreviewImage::Offset(SInt16 h, SInt16 v) {
    fShift = Point{SInt16(fShift.v + v), SInt16(fShift.h + h)};
    Prepare4Drawing(true);
}

void TDropPreviewImage::SetDoOtherAngle(bool on, SInt16 angle, SInt16 direction, bool redraw) {
    if (!fFirstAngleSet) {
        fFirstAngleSet = true;
        fFirstAngle = angle;
        fFirstAngleDirection = direction;
    }
    fAngleOn = on;
    fAngle = angle;
    fAngleDirection = direction;
    CLongRect_AC frame;
    GetFrame(frame);
    const long w = frame.right - frame.left, h = frame.bottom - frame.top;
    const long diagonal = long(std::sqrt(double(w * w + h * h)));
    const long growH = (diagonal - w) / 2, growV = (diagonal - h) / 2;
    fRotatedSquare = Rect{SInt16(frame.top - growV), SInt16(frame.left - growH), SInt16(frame.bottom + growV),
                          SInt16(frame.right + growH)};
    UpdateDropImage();
    if (redraw)
        Prepare4Drawing(true);
}

void TDropPreviewImage::SetBorderSpecs(bool on, SInt16 width, const RGBColor& colour) {
    fBorder = on;
    fBorderWidth = width;
    fBorderColour = colour;
}

SInt16 TDropPreviewImage::DrawingAngle() const {
    if (!fAngleOn)
        return 0;
    if (fAngleDirection == 1)
        return SInt16(360 - fAngle);
    if (fAngleDirection == 2)
        return fAngle;
    return 0;
}

SInt16 TDropPreviewImage::GetEmptyFrameIconID() const {
    switch (fRotationStart) {
    case 0:
        return 1121;
    case 90:
        return 1122;
    case 180:
        return 1123;
    case 270:
        return 1124;
    default:
        return 1101;
    }
}

void TDropPreviewImage::CalculateResizeRects() {
    if (fOffscreen == nullptr)
        return;
    const Rect picture = myGetPortRect(fOffscreen);
    const Rect extent = Extent();
    // The crop keeps the part the preview settings name, as the print's crop of the same frame does.
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (fResizeMode == 1)
        fCropSource = CropAndResize(picture, extent, prefs != nullptr ? prefs->cropAnchor : 1);
    else
        fFittedDestination = CalculateMaximumRect(extent, picture, true);
}

void TDropPreviewImage::Prepare4Drawing(bool redraw) {
    if (fOffscreen == nullptr)
        return;
    const Rect extent = Extent();
    if (emptyRect(extent))
        return;
    const Rect picture = myGetPortRect(fOffscreen);
    if (fViewOffscreen != nullptr && (width(myGetPortRect(fViewOffscreen)) != width(extent) ||
                                      height(myGetPortRect(fViewOffscreen)) != height(extent)))
        disposeWorld(fViewOffscreen);
    if (fViewOffscreen == nullptr)
        fViewOffscreen = myNewGWorld(&extent);
    if (fViewOffscreen == nullptr)
        return;

    Rect source, destination;
    if (fResizeMode == 1) {
        source = fCropSource;
        destination = extent;
    } else {
        source = picture;
        destination = fFittedDestination;
    }
    if (GetZoomValue() != 0)
        InsetRects(source, destination, picture, extent, GetZoomValue(), fZoomAnchor);
    if (fShift.v != 0 || fShift.h != 0)
        OffsetRects(source, destination, picture, extent, fShift);
    fSource = source;
    fDestination = destination;

    // A chroma-key frame is erased in its backdrop colour, so that what the picture does not cover keys away.
    // The colour the operator picked with the keying tool, else the key's own backdrop colour.
    UInt32 background = 0xFFFFFFFF;
    if (fComposite) {
        if (!fBackdropPicked) {
            const fixcoef block = fKeyer->GetParameterCopy();
            const auto channel = [](float c) { return UInt16(std::clamp(c, 0.0f, 65535.0f)); };
            fPickedBackdrop = RGBColor{channel(block.center_r), channel(block.center_g), channel(block.center_b)};
        }
        background = ARGBPixel(0xFF, UInt8(fPickedBackdrop.red >> 8), UInt8(fPickedBackdrop.green >> 8),
                               UInt8(fPickedBackdrop.blue >> 8));
    }
    fillPixelMap(fViewOffscreen, background);
    source.bottom = std::min(source.bottom, picture.bottom);
    source.right = std::min(source.right, picture.right);

    // The junk (garbage) mask travels in the picture's alpha: the keyer shows the unkeyed picture inside its
    // shapes, as the print does. A moving picture skips it.
    const bool externalMask = fHasFile && hasExternalMask(&fFileSpec);
    fKeyer->SetDoExternalMask(externalMask);
    if (!emptyRect(source) && !emptyRect(destination)) {
        if (fAngleOn && DrawingAngle() != 0) {
            const Rect temporaryBounds{0, 0, height(destination), width(destination)};
            if (GWorldPtr temporary = myNewGWorld(&temporaryBounds)) {
                myCopyBits(fOffscreen, temporary, &source, &temporaryBounds, srcCopy, nullptr);
                myFillOffscreen(temporary);
                DrawRotatedGWorld(DrawingAngle(), fViewOffscreen, temporary, CRect_AC(destination));
                myDisposeGWorld(temporary, true);
            }
            if (externalMask && fComposite && !fDragging)
                TurnedMaskIntoAlpha(source, destination);
        } else if (externalMask && !fDragging) {
            copyJunkMaskToAlphaChannelOffscreen(fOffscreen, &fFileSpec, 1.0f);
            betterResizeGworldToGworld(fOffscreen, &source, fViewOffscreen, &destination, 2, false);
        } else if (externalMask) {
            myCopyBits(fOffscreen, fViewOffscreen, &source, &destination, srcCopy, nullptr);
        } else {
            myNewCopyGWorldToGWorld(fOffscreen, fViewOffscreen, &source, &destination);
        }
    }

    if (fComposite) {
        if (!fCompositeReady) {
            NewPrepareOverlayOffscreen();
            disposeWorld(fCompositeOffscreen);
        }
        if (fCompositeOffscreen == nullptr)
            fCompositeOffscreen = myNewGWorld(&extent);
        if (fOverlayOffscreen == nullptr)
            NewPrepareOverlayOffscreen();
        if (fCompositeOffscreen != nullptr && fOverlayOffscreen != nullptr) {
            if (fDragging) {
                // While the picture moves it is laid over its background without keying.
                myCopyBits(fOverlayOffscreen, fCompositeOffscreen, &extent, &extent, srcCopy, nullptr);
                myCopyBits(fViewOffscreen, fCompositeOffscreen, &extent, &extent, srcCopy, nullptr);
            } else {
                DoChromaKeying(fViewOffscreen, fOverlayOffscreen, fCompositeOffscreen, false);
            }
            fCompositeReady = true;
        }
    } else if (fDragging && fOverlayOffscreen != nullptr && !fAngleOn) {
        // What lies over the frame stays over the picture while it moves.
        myCopyOverlayWithMask(1, fOverlayOffscreen, fViewOffscreen, &extent, &extent);
    }
    UpdateDropImage();
    if (redraw)
        Redraw();
}

void TDropPreviewImage::TurnedMaskIntoAlpha(const Rect& source, const Rect& destination) {
    GWorldPtr mask = getNewJunkMaskOffscreen(fOffscreen, &fFileSpec, 1.0f);
    if (mask == nullptr)
        return;
    const Rect extent = Extent();
    const Rect part{0, 0, height(destination), width(destination)};
    GWorldPtr shown = myNewGWorld(&part);
    GWorldPtr turned = myNewGWorld(&extent);
    if (shown != nullptr && turned != nullptr) {
        // The mask's part under the picture, at the frame's scale, turned as the picture is: black around it.
        myCopyBits(mask, shown, &source, &part, srcCopy, nullptr);
        myFillOffscreen(shown);
        fillPixelMap(turned, ARGBPixel(0xFF, 0, 0, 0));
        DrawRotatedGWorld(DrawingAngle(), turned, shown, CRect_AC(destination));
        myClearOffscreen(fViewOffscreen);
        myCopyMaskGworldToAlphaChannel(fViewOffscreen, turned);
    }
    if (shown != nullptr)
        myDisposeGWorld(shown, false);
    if (turned != nullptr)
        myDisposeGWorld(turned, false);
    myDisposeGWorld(mask, false);
}

// Chroma key

void TDropPreviewImage::SetDoComposite(bool composite) {
    fComposite = composite;
    auto block = std::make_unique<fixcoef>();
    if (getDefaultChromaKeySettings(block.get()))
        fKeyer->SetParameters(*block);
    fCompositeReady = false;
    UpdateDropImage();
}

void TDropPreviewImage::DoChromaKeying(GWorldPtr foreground, GWorldPtr background, GWorldPtr output, bool defaults) {
    fKeyer->SetFGGWorldPtr(foreground);
    fKeyer->SetBGGWorldPtr(background);
    if (fKeyer->Initialize() != 0)
        return;
    fKeyer->SetOutGWorldPtr(output);
    // The mask goes where the picture went: the part of the picture shown, placed in the frame.
    const FSSpec* file = fHasFile ? &fFileSpec : nullptr;
    fKeyer->SetDoExclusionMask(file, fOffscreen, DestRect{fDestination}, SourceRect{fSource}, DrawingAngle(), true,
                               1.0f);
    if (defaults) {
        fKeyer->Reshape(10, 10, true);
        auto block = std::make_unique<fixcoef>();
        if (getDefaultChromaKeySettings(block.get()))
            fKeyer->SetParameters(*block);
    }
    fKeyer->DisplayImage();
}

void TDropPreviewImage::DrawNeighboursInto(GWorldPtr offscreen, NeighbourFrames frames) const {
    TView* canvas = GetSuperView();
    if (canvas == nullptr || offscreen == nullptr)
        return;
    CLongRect_AC mine;
    GetFrame(mine);
    // The texts lie at the canvas's display factor; the frames at the page's 72 pixels per inch.
    const auto* page = dynamic_cast<const TDropView*>(canvas);
    const double factor = page != nullptr && page->GetFactor() > 0 ? double(page->GetFactor()) : 1.0;
    // Later subviews lie on top. The page's texts are drawn wherever they lie, as they are on the printed page,
    // unless only what lies above the frame is asked for.
    // FIXME: the overlay views ('ovly') are not built, so no overlay is drawn yet.
    bool below = true;
    for (TView* view : canvas->GetSubViews()) {
        if (view == this) {
            below = false;
            continue;
        }
        if (auto* text = dynamic_cast<TDropTextView*>(view)) {
            if (frames == NeighbourFrames::above && below)
                continue;
            const Rect& shown = text->GetShownRect();
            const auto at = [&](SInt16 value, long origin) { return SInt16(std::lround(value / factor) - origin); };
            const Rect to{at(shown.top, mine.top), at(shown.left, mine.left), at(shown.bottom, mine.top),
                          at(shown.right, mine.left)};
            text->DrawInto(offscreen, to);
            continue;
        }
        if ((frames == NeighbourFrames::below && !below) || (frames == NeighbourFrames::above && below))
            continue;
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view)) {
            CLongRect_AC theirs;
            frame->GetFrame(theirs);
            GWorldPtr shown =
                frame->fCompositeOffscreen != nullptr ? frame->fCompositeOffscreen : frame->fViewOffscreen;
            if (shown == nullptr)
                continue;
            const Rect from = myGetPortRect(shown);
            const Rect to{SInt16(theirs.top - mine.top), SInt16(theirs.left - mine.left),
                          SInt16(theirs.top - mine.top + height(from)), SInt16(theirs.left - mine.left + width(from))};
            myCopyBits(shown, offscreen, &from, &to, srcCopy, nullptr);
        }
    }
}

void TDropPreviewImage::DoZoomImage(bool highResolution) {
    if (fImageSize != 2) {
        TPreviewImage::DoZoomImage(highResolution);
        return;
    }
    if (TImageFileObject* file = HasPicture() ? ImageFile() : nullptr)
        file->ShowFullScreenPreview(fImageNumber, highResolution);
}

void TDropPreviewImage::SetOverlayOffscreen(GWorldPtr overlay) {
    if (overlay == fOverlayOffscreen)
        return;
    disposeWorld(fOverlayOffscreen);
    fOverlayOffscreen = overlay;
}

TFile* TDropPreviewImage::GetFile() const {
    TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    return file != nullptr ? file->GetFile() : nullptr;
}

GWorldPtr TDropPreviewImage::GetThumbNailImage() const {
    TImageFileObject* file = HasPicture() ? ImageFile() : nullptr;
    return file != nullptr ? file->GetOffscreen() : nullptr;
}

void TDropPreviewImage::NewPrepareOverlayOffscreen() {
    const Rect extent = Extent();
    disposeWorld(fOverlayOffscreen);
    fOverlayOffscreen = myNewGWorld(&extent);
    if (fOverlayOffscreen == nullptr)
        return;
    fillPixelMap(fOverlayOffscreen, 0xFFFFFFFF);
    DrawNeighboursInto(fOverlayOffscreen, NeighbourFrames::below);
}

void TDropPreviewImage::NewPrepareOverlayOffscreen2() {
    const Rect extent = Extent();
    disposeWorld(fOverlayOffscreen);
    fOverlayOffscreen = myNewGWorld(&extent);
    if (fOverlayOffscreen == nullptr)
        return;
    fillPixelMap(fOverlayOffscreen, 0xFFFFFFFF);
    // FIXME: the overlay views ('ovly') are not built: the overlays below the frame are drawn here once they are.
}

void TDropPreviewImage::GoToZoomChromaKeyMode() {
    OpenKeyingWindow(false);
}

void TDropPreviewImage::GoToZoomChromaKeyMode2() {
    OpenKeyingWindow(true);
}

void TDropPreviewImage::OpenKeyingWindow(bool fromKeyingTools) {
    if (gProgressIndicator != nullptr && gProgressIndicator->IsVisible())
        return;
    TDropView* canvas = Canvas();
    if (canvas == nullptr || canvas->GetCurrentTool() != kToolKeying)
        return;
    if (!fromKeyingTools)
        SetSelected(false);
    if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
        tools->Show(false, true);
    if (fromKeyingTools)
        if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
            allTools->Show(false, true);
    if (TWindow* tuning = FindWindowWithIdentifier(FOUR_CHAR_CODE("cotu")))
        tuning->Close();
    TNELVFileHandler* handler = getCurrentInputHandler();
    const bool listed = handler != nullptr && fImageNumber >= 1 && fImageNumber <= handler->GetNumberOfFiles();
    if (listed)
        handler->SetCurrentFile(fImageNumber);
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->Start(0, kPreviewProgressView, CStr255_AC("Loading Image"), 0);
        gProgressIndicator->SetText1(listed ? handler->GetFileName() : CStr255_AC());
    }
    NewPrepareOverlayOffscreen2();
    GWorldPtr fullSize = listed ? handler->GetFullSizeImage() : nullptr;
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    // FIXME: the keying views of the tool windows are not built: the keyer starts in its first operation mode
    // until the window's keying view 'tool' can say which.
    const SInt16 startMode = 0;
    if (fullSize != nullptr)
        TestChromaKey2(fullSize, fOverlayOffscreen, fKeyer.get(), this, startMode);
}

void TDropPreviewImage::PrepareOverlayOffscreen(bool above) {
    if (fOverlayOffscreen != nullptr)
        return;
    const Rect extent = Extent();
    fOverlayOffscreen = myNewGWorld(&extent);
    if (fOverlayOffscreen == nullptr)
        return;
    // A value no drawing leaves marks where nothing lies over the frame.
    fillPixelMap(fOverlayOffscreen, ARGBPixel(0x01, 0x01, 0x02, 0x03));
    UInt32 nothing = 0;
    {
        LockedGWorldInfo pixels(fOverlayOffscreen);
        if (!pixels.ok)
            return;
        nothing = GWorldInfoRow(pixels.info, 0)[0];
    }
    DrawNeighboursInto(fOverlayOffscreen, above ? NeighbourFrames::above : NeighbourFrames::others);
    // The overlay's alpha as its mask reads it: 0 covers the picture, 255 lets it show.
    LockedGWorldInfo pixels(fOverlayOffscreen);
    if (!pixels.ok)
        return;
    for (int v = 0; v < height(extent); ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < width(extent); ++h)
            row[h] = row[h] == nothing ? 0xFFFFFFFF : (row[h] & ~kPixelAlphaMask);
    }
}

bool TDropPreviewImage::MoreThanOneImageObject() const {
    if (TView* canvas = GetSuperView())
        for (TView* view : canvas->GetSubViews())
            if (view != this && view->GetIdentifier() == FOUR_CHAR_CODE("pict"))
                return true;
    return false;
}

void TDropPreviewImage::DrawWithOffset(GWorldPtr destination) const {
    GWorldPtr shown = fCompositeOffscreen != nullptr ? fCompositeOffscreen : fViewOffscreen;
    if (shown == nullptr || destination == nullptr)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    const Rect from = myGetPortRect(shown);
    const Rect to{SInt16(frame.top), SInt16(frame.left), SInt16(frame.top + height(from)),
                  SInt16(frame.left + width(from))};
    myCopyBits(shown, destination, &from, &to, srcCopy, nullptr);
}

// Interaction

void TDropPreviewImage::SetSelected(bool selected) {
    if (selected == fSelected)
        return;
    fSelected = selected;
    Redraw();
    if (selected)
        if (TWindow* shiftAndZoom = FindWindowWithIdentifier(FOUR_CHAR_CODE("shzo"))) {
            SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("hshi"), fShift.h);
            SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("vshi"), fShift.v);
            SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("zmvl"), fZoomLevel);
        }
    // Leaving a frame that shows its key's mask shows the keyed picture again.
    if (!selected && fKeyer->GetDisplayMode() == 1) {
        fKeyer->SetDisplayMode(0);
        fKeyer->DisplayImage();
        Redraw();
    }
}

void TDropPreviewImage::UpdateToolWindowSettings() {
    if (TWindow* shiftAndZoom = FindWindowWithIdentifier(FOUR_CHAR_CODE("shzo"))) {
        SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("hshi"), fShift.h);
        SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("vshi"), fShift.v);
    }
    Point size{0, 0};
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetFileSize(size);
    const long side = std::max(size.h, size.v) > 0 ? long(std::max(size.h, size.v)) : 2000;
    const auto fastZoom = [&](TWindow* window) {
        if (auto* slider = dynamic_cast<TCtlMgr*>(window->FindSubView(FOUR_CHAR_CODE("fstz")))) {
            slider->SetMinimum(-side / 7, false);
            slider->SetMaximum(side / 14, false);
            slider->SetValue(fZoomLevel, true);
        }
    };
    if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"))) {
        SetControlIn(keying, FOUR_CHAR_CODE("hshi"), fShift.h);
        SetControlIn(keying, FOUR_CHAR_CODE("vshi"), fShift.v);
        SetControlIn(keying, FOUR_CHAR_CODE("zmvl"), fZoomLevel);
        SetNumberIn(keying, FOUR_CHAR_CODE("shho"), fShift.h);
        SetNumberIn(keying, FOUR_CHAR_CODE("shve"), fShift.v);
        SetNumberIn(keying, FOUR_CHAR_CODE("zoom"), fZoomLevel);
        fastZoom(keying);
    }
    if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw"))) {
        SetNumberIn(allTools, FOUR_CHAR_CODE("shho"), fShift.h);
        SetNumberIn(allTools, FOUR_CHAR_CODE("shve"), fShift.v);
        SetNumberIn(allTools, FOUR_CHAR_CODE("zoom"), fZoomLevel);
        fastZoom(allTools);
    }
}

void TDropPreviewImage::SetDragging(bool dragging) {
    fDragging = dragging;
    if (dragging) {
        PrepareOverlayOffscreen(true);
        return;
    }
    // A plain frame's lay-over is made anew for each move: the frames above it may show other pictures by then.
    if (!fComposite)
        disposeWorld(fOverlayOffscreen);
    SaveCKPropertiesToFile();
    AnnounceStoredSettings();
    Prepare4Drawing(true);
}

void TDropPreviewImage::OffsetRect(CPoint_AC delta) {
    const Rect extent = Extent();
    auto factor = [](double crop, double view) {
        if (view <= 0)
            return 1.0;
        return std::round(std::clamp(crop / view, 0.5, 2.0));
    };
    const double fh = fResizeMode == 1 ? factor(width(fCropSource), width(extent)) : 1.0;
    const double fv = fResizeMode == 1 ? factor(height(fCropSource), height(extent)) : 1.0;
    fShift = Point{SInt16(fShift.v + delta.v * fv), SInt16(fShift.h + delta.h * fh)};
    if (fShift.v != 0 || fShift.h != 0) {
        Prepare4Drawing(true);
        UpdateToolWindowSettings();
    }
}

void TDropPreviewImage::DoShiftZoom(unsigned char key) {
    // The settings are stored with each key, as a drag stores them when it ends.
    const struct StoreAfter {
        TDropPreviewImage* frame;
        ~StoreAfter() { frame->SaveCKPropertiesToFile(); }
    } store{this};
    switch (key) {
    case 28:
        Offset(-3, 0);
        break;
    case 29:
        Offset(3, 0);
        break;
    case 30:
        Offset(0, -3);
        break;
    case 31:
        Offset(0, 3);
        break;
    case '+':
        ZoomIn();
        break;
    case '-':
        ZoomOut();
        break;
    default:
        break;
    }
}

void TDropPreviewImage::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char key = event->GetCharacter();
    if (key == 3) {
        GoToZoomChromaKeyMode();
        return;
    }
    if ((key >= 28 && key <= 31) || key == '+' || key == '-') {
        if (fSelected) {
            // The keys move the picture like a drag: cheap preparations until the key comes up.
            fDragging = true;
            DoShiftZoom(key);
        }
        return;
    }
    // Delete, and the clear key: the frame is emptied once the operator agrees; the delete key also puts the
    // all-tools window away. While the chroma-key tool window shows, the keys are its own.
    const bool deleteKey = key == 8;
    if (deleteKey || (key == 27 && event->GetKeyCode() == 71)) {
        if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto")); keying != nullptr && keying->IsShown())
            return;
        if (fSelected && fHasFile && MacAppAlert(kRemovePictureAlertID) == 1) {
            ResetView();
            Redraw();
            if (deleteKey)
                if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
                    allTools->Show(false, true);
        }
        return;
    }
    TPreviewImage::DoKeyEvent(event);
}

void TDropPreviewImage::DoKeyUp(TToolboxEvent* event) {
    const unsigned char key = event->GetCharacter();
    if ((key >= 28 && key <= 31) || key == '+' || key == '-')
        SetDragging(false);
    TPreviewImage::DoKeyUp(event);
}

void TDropPreviewImage::DoCommandKeyEvent(TToolboxEvent* event) {
    if (event->GetCharacter() == 8 && event->GetKeyCode() == 51) {
        // The trash keeps the file, so the operator is not asked.
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && ImageFile() != nullptr)
            handler->MoveImageToTrash(fImageNumber, false);
        SetSelected(true);
        return;
    }
    TPreviewImage::DoCommandKeyEvent(event);
}

void TDropPreviewImage::DoSetupMenus() {
    TPreviewImage::DoSetupMenus();
    for (CommandNumber command = 1150; command <= 1153; ++command)
        Enable(command, fSelected);
}

void TDropPreviewImage::DoMenuCommand(CommandNumber command) {
    if (command == kRotate90CWCommand || command == kRotate180Command || command == kRotate90CCWCommand) {
        Rotate(command);
        return;
    }
    TPreviewImage::DoMenuCommand(command);
}

bool TDropPreviewImage::WillingToResignTarget() {
    TWindow* window = GetWindow();
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv"))
        return RefuseToResignTarget(kKeepsTargetInLargePreview);
    SetSelected(false);
    for (IDType tools : {FOUR_CHAR_CODE("ddtw"), FOUR_CHAR_CODE("ckto"), FOUR_CHAR_CODE("natw")})
        if (TWindow* palette = FindWindowWithIdentifier(tools))
            palette->Show(false, true);
    return TPreviewImage::WillingToResignTarget();
}

void TDropPreviewImage::TargetValidationFailed(long) {
    SetTarget();
}

void TDropPreviewImage::Activate(bool activating) {
    if (activating)
        Focus();
    TPreviewImage::Activate(activating);
}

SInt16 TDropPreviewImage::GetCursorID() {
    if (!fSelected)
        return -1;
    const UInt32 modifiers = GetCurrentKeyModifiers();
    if ((modifiers & cmdKey) != 0)
        return (modifiers & optionKey) != 0 ? 513 : 512;
    TDropView* canvas = Canvas();
    const OSType tool = canvas != nullptr ? canvas->GetCurrentTool() : kToolPointer;
    if (tool == kToolShift || tool == kToolZoomShift)
        return 500;
    if (tool == kToolZoom)
        return (modifiers & optionKey) != 0 ? 2001 : 2002;
    return -1;
}

namespace {

// Whether the button is still down the given ticks after the press (counted from the event, so that a press the
// program comes to late is not held longer); the wait ends at the release, and the display's input keeps coming
// in meanwhile.
bool StillDownAfter(const TToolboxEvent& press, UInt32 ticks) {
    const UInt32 pressed = std::min(press.GetWhen(), TickCount());
    while (StillDown() && TickCount() - pressed < ticks)
        TrackingPause();
    return StillDown() != 0;
}

// Exactly the control key, or the control key with caps lock: the contextual click.
bool IsContextualClick(const TToolboxEvent& event) {
    const UInt16 keys = event.GetModifiers() & UInt16(cmdKey | shiftKey | optionKey | controlKey | alphaLock);
    return keys == controlKey || keys == (controlKey | alphaLock);
}

bool IsShownWindow(IDType identifier) {
    TWindow* window = FindWindowWithIdentifier(identifier);
    return window != nullptr && window->IsShown();
}

} // namespace

bool TDropPreviewImage::KeyingToolsShown() const {
    const SInt16 appMode = getAppMode();
    const IDType tools = appMode == kPreviewModeTemplateOneUp       ? FOUR_CHAR_CODE("ckto")
                         : appMode == kPreviewModeChromaKeyTemplate ? FOUR_CHAR_CODE("natw")
                                                                    : FOUR_CHAR_CODE("ddtw");
    return IsShownWindow(tools);
}

bool TDropPreviewImage::CheckForIntersection() const {
    TView* canvas = GetSuperView();
    if (canvas == nullptr)
        return false;
    CLongRect_AC mine;
    GetFrame(mine);
    for (TView* view : canvas->GetSubViews()) {
        if (view == this || view->GetIdentifier() != FOUR_CHAR_CODE("pict"))
            continue;
        CLongRect_AC theirs;
        view->GetFrame(theirs);
        if (mine.left < theirs.right && theirs.left < mine.right && mine.top < theirs.bottom &&
            theirs.top < mine.bottom)
            return true;
    }
    return false;
}

void TDropPreviewImage::KeyingToolClick(const CLongPoint_AC& where) {
    // Selecting the background: the picked colour is the prepared picture's under the click.
    if (fKeyer->GetOperationMode() == 0 && fViewOffscreen != nullptr) {
        const Rect bounds = myGetPortRect(fViewOffscreen);
        if (where.h >= bounds.left && where.h < bounds.right && where.v >= bounds.top && where.v < bounds.bottom) {
            LockedGWorldInfo pixels(fViewOffscreen);
            if (pixels.ok) {
                const UInt32 p = GWorldInfoRow(pixels.info, int(where.v))[where.h];
                fPickedBackdrop =
                    RGBColor{UInt16(PixelRed(p) * 257), UInt16(PixelGreen(p) * 257), UInt16(PixelBlue(p) * 257)};
                fBackdropPicked = true;
            }
        }
    }
    // Over another frame the key's background is what lies below now.
    if (CheckForIntersection()) {
        NewPrepareOverlayOffscreen();
        const SInt16 operation = fKeyer->GetOperationMode(), display = fKeyer->GetDisplayMode();
        fKeyer->SetBGGWorldPtr(fOverlayOffscreen);
        fKeyer->Initialize();
        fKeyer->SetOperationMode(operation);
        fKeyer->SetDisplayMode(display);
        const FSSpec* file = fHasFile ? &fFileSpec : nullptr;
        fKeyer->SetDoExclusionMask(file, fOffscreen, DestRect{fDestination}, SourceRect{fSource}, fAngle, true, 1.0f);
    }
    // FIXME: the keying commands of the click (reshaping the key, its tracker, fine tuning at the keyed pixel) wait
    // for the chroma-key tools and their commands.
}

bool TDropPreviewImage::DoNotUseDragAndDropToolWindow() const {
    const SInt16 appMode = getAppMode();
    if (appMode == kPreviewModeTemplateOneUp || appMode == kPreviewModeChromaKeyTemplate)
        return true;
    const bool shiftAndZoom = IsShownWindow(FOUR_CHAR_CODE("shzo"));
    auto* preview = dynamic_cast<TPreviewImageWindow*>(GetWindow());
    if (preview != nullptr && preview->GetMode() == kPreviewModeDragAndDrop)
        return shiftAndZoom;
    const TDropView* canvas = Canvas();
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const bool onlyFrame = canvas != nullptr && canvas->GetNumberOfCertainObject(kImageObjectType) == 1;
    return (onlyFrame && prefs != nullptr && prefs->kioskWindow != 0) || shiftAndZoom;
}

bool TDropPreviewImage::EditPictureAgain() {
    if (!HasPicture())
        return false;
    SelectAgain();
    StartEdit();
    return true;
}

void TDropPreviewImage::StartEdit() {
    TWindow* window = GetWindow();
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv"))
        return;
    const SInt16 appMode = getAppMode();
    if (appMode != kPreviewModeTemplateOneUp && appMode != kPreviewModeChromaKeyTemplate) {
        TPreviewImage::StartEdit();
        return;
    }
    if (fOffscreen == nullptr) {
        DisplayNormalMessage("Please select an image to edit first");
        return;
    }
    const bool allTools = appMode == kPreviewModeChromaKeyTemplate;
    const IDType identifier = allTools ? FOUR_CHAR_CODE("natw") : FOUR_CHAR_CODE("ckto");
    TWindow* tools = FindWindowWithIdentifier(identifier);
    if (tools == nullptr && gViewServer != nullptr) {
        // A tool window the program cannot make is left out.
        try {
            tools = gViewServer->NewTemplateWindow(allTools ? 2139 : 2135, nullptr);
        } catch (const CException_AC&) {
            tools = nullptr;
        }
    }
    if (tools == nullptr)
        return;
    for (IDType button : {FOUR_CHAR_CODE("capa"), FOUR_CHAR_CODE("cmpa"), FOUR_CHAR_CODE("zspa")})
        if (TView* control = tools->FindSubView(button))
            control->DimState(true, false);
    // FIXME: the chroma-key tool window and the all-tools window are not built: binding them to this picture
    // (SetOwnerView, the colour view's owner), giving them the page and the composite flag (SetDropView) and
    // PrepareForChromaKey wait for them.
    if (auto* file = dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("file")))) {
        CStr255_AC name;
        if (fHasFile)
            name = CStr255_AC(fFileSpec.name);
        file->SetText(name, false);
    }
    if (TView* angle = tools->FindSubView(FOUR_CHAR_CODE("anvw")))
        angle->DimState(!fAngleOn, false);
    SetControlIn(tools, FOUR_CHAR_CODE("fstz"), fZoomLevel);
    // The shrink runs from 0 to 1, shown with two decimals.
    if (auto* shrink = dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("shri")))) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", double(std::clamp(fShrink, 0.0f, 1.0f)));
        shrink->SetText(CStr255_AC(text), false);
    }
    SetControlIn(tools, FOUR_CHAR_CODE("inwa"), fInward);
    SetControlIn(tools, FOUR_CHAR_CODE("defo"), fDefocus);
    tools->Open();
    tools->Select();
    fEditing = true;
    if (appMode == kPreviewModeTemplateOneUp && window != nullptr)
        if (TView* modes = window->FindSubView(FOUR_CHAR_CODE("pmod")))
            modes->Show(false, true);
}

void TDropPreviewImage::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TDropView* canvas = Canvas();
    TWindow* window = GetWindow();
    // The large preview: a selected picture moves at once, an unselected one is selected first.
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv")) {
        if (fSelected) {
            if (gApplication != nullptr)
                gApplication->PostCommand(new TFrameDragger(this, theMouse));
        } else {
            SetSelected(true);
            SetTarget();
            Redraw();
        }
        return;
    }
    // An option-click on an overlay lying over the picture is the overlay's.
    if (event->IsOptionKeyPressed() && canvas != nullptr) {
        CLongRect_AC mine;
        GetFrame(mine);
        const CLongPoint_AC onPage(theMouse.h + mine.left, theMouse.v + mine.top);
        for (TView* view : canvas->GetSubViews()) {
            if (view->GetIdentifier() != FOUR_CHAR_CODE("ovly"))
                continue;
            CLongRect_AC theirs;
            view->GetFrame(theirs);
            if (onPage.h >= theirs.left && onPage.h < theirs.right && onPage.v >= theirs.top &&
                onPage.v < theirs.bottom) {
                view->SetTarget();
                return;
            }
        }
    }
    // Mode 6: the first click on a picture starts its editing in the all-tools window; the contextual click opens
    // the picture's pop-up.
    auto* preview = dynamic_cast<TPreviewImageWindow*>(window);
    if (preview != nullptr && preview->GetMode() == kPreviewModeChromaKeyTemplate && fHasFile) {
        const bool contextual = IsContextualClick(*event);
        if (!IsShownWindow(FOUR_CHAR_CODE("natw"))) {
            fSelected = false;
            SetSelected(true);
            SetTarget();
            StartEdit();
            if (contextual && gApplication != nullptr)
                gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
            return;
        }
        if (contextual) {
            if (gApplication != nullptr)
                gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
            return;
        }
    }
    const OSType tool = canvas != nullptr ? canvas->GetCurrentTool() : kToolPointer;
    if (fComposite && tool == kToolKeying && KeyingToolsShown())
        KeyingToolClick(theMouse);
    // A command-drag of a selected picture carries it to another frame once the button is held a moment.
    if (fSelected && event->IsCommandKeyPressed() && event->GetClickCount() <= 1 && StillDownAfter(*event, 15)) {
        if (TImageFileObject* file = FileOfImage(fImageNumber); file != nullptr && fOffscreen != nullptr) {
            CLongRect_AC extent;
            GetExtent(extent);
            if (canvas != nullptr)
                for (TView* view : canvas->GetSubViews())
                    if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
                        frame->EnsureDropTarget();

            auto* package = new TPIPackage;
            package->IPIPackage(this, theMouse, FOUR_CHAR_CODE("drim"), extent, file);
            // The framework tracks the mouse with the dragger and hands the package to the frame it is let go on.
            if (gApplication != nullptr)
                gApplication->PostCommand(NewDataDragger(package));
            else
                delete package;
            return;
        }
    }
    const bool doubleClick = event->GetClickCount() >= 2;
    if (fSelected && ((tool == kToolPointer && !event->IsShiftKeyPressed()) || doubleClick)) {
        if (IsShownWindow(FOUR_CHAR_CODE("cotu")))
            return;
        if (doubleClick) {
            if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"));
                keying != nullptr && keying->IsShown())
                if (auto* tabs = dynamic_cast<TCtlMgr*>(keying->FindSubView(FOUR_CHAR_CODE("stab")));
                    tabs != nullptr && tabs->GetValue() == 1)
                    return;
            const SInt16 appMode = getAppMode();
            if (appMode == kPreviewModeTemplateOneUp || appMode == kPreviewModeChromaKeyTemplate) {
                const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
                DoZoomImage2(oneUp != nullptr ? oneUp->ckZoomKind : SInt16(0));
                return;
            }
        }
        TPreviewImage::DoMouseCommand(theMouse, event, hysteresis);
        return;
    }
    if (fSelected && event->IsShiftKeyPressed()) {
        SetSelected(false);
        if (TWindow* palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
            palette->Show(false, true);
        Redraw();
        return;
    }
    const bool newlySelected = !fSelected;
    if (tool != kToolColour && canvas != nullptr)
        for (TView* view : canvas->GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame != nullptr && frame != this)
                frame->SetSelected(false);
    SetSelected(true);
    // The keys that shift and zoom come to the selected picture.
    SetTarget();
    if (canvas != nullptr && window != nullptr && window->IsActive() && !DoNotUseDragAndDropToolWindow()) {
        canvas->ShowToolWindow();
        if (TWindow* palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw"))) {
            // FIXME: the drag-and-drop tool window is not built: its options pop-up switching its page (event 11)
            // waits for it.
            SetControlIn(palette, FOUR_CHAR_CODE("opti"), fOffscreen != nullptr ? 2 : 1);
            palette->ForceRedraw();
        }
    }
    if (newlySelected)
        return;
    if (tool == kToolZoom) {
        if (event->IsOptionKeyPressed())
            ZoomOut();
        else
            ZoomIn();
        return;
    }
    if ((tool == kToolShift || tool == kToolZoomShift) && StillDownAfter(*event, 10)) {
        // The picture follows the mouse until the release; what the drag left in the queue is not a click.
        if (gApplication != nullptr)
            gApplication->PerformCommand(new TFrameDragger(this, theMouse));
        FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    }
}

// Drawing

void TDropPreviewImage::DrawInto(GWorldPtr destination, const Rect& rect) const {
    if (destination == nullptr)
        return;
    GWorldPtr saved = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&saved, &device);
    GWorldPtr shown = fCompositeOffscreen != nullptr ? fCompositeOffscreen : fViewOffscreen;
    if ((fOffscreen == nullptr || shown == nullptr) && fViewOffscreen == nullptr && fAngleOn && fAngle != 0 &&
        DrawTurnedPlaceholder(destination, rect)) {
        // An empty turned frame: the placeholder picture, turned as its picture will be.
        SetGWorld(destination, nullptr);
    } else if (fOffscreen == nullptr || shown == nullptr) {
        // An empty frame: its outline and, in its middle, the icon that shows which way its picture will stand.
        const RGBColor grey{0xA000, 0xA000, 0xA000};
        SetGWorld(destination, nullptr);
        RGBForeColor(&grey);
        FrameRect(&rect);
        const SInt16 side = std::min<SInt16>({32, SInt16(width(rect) - 2), SInt16(height(rect) - 2)});
        if (side >= 8) {
            const SInt16 top = SInt16(rect.top + (height(rect) - side) / 2);
            const SInt16 left = SInt16(rect.left + (width(rect) - side) / 2);
            const Rect icon{top, left, SInt16(top + side), SInt16(left + side)};
            PlotIconID(&icon, kAlignAbsoluteCenter, ttNone, GetEmptyFrameIconID());
        }
    } else {
        // The prepared picture is already turned; it goes to the frame's place at the canvas's scale.
        const Rect from = myGetPortRect(shown);
        myCopyBits(shown, destination, &from, &rect, srcCopy, nullptr);
        SetGWorld(destination, nullptr);
    }
    const RGBColor black{0, 0, 0};
    if (!fDragging && fBorder) {
        const SInt16 pen = SInt16(fBorderWidth / 1.3);
        RGBForeColor(&fBorderColour);
        PenSize(pen, pen);
        FrameRect(&rect);
    }
    if (!fDragging && fSelected) {
        RGBForeColor(&black);
        PenSize(2, 2);
        Rect inset = rect;
        InsetRect(&inset, 1, 1);
        FrameRect(&inset);
    }
    RGBForeColor(&black);
    PenSize(1, 1);
    SetGWorld(saved, device);
}

bool TDropPreviewImage::DrawTurnedPlaceholder(GWorldPtr destination, const Rect& rect) const {
    PicHandle placeholder = GetPictureResource(kPlaceholderPictureID);
    if (placeholder == nullptr)
        return false;
    const Rect extent = Extent();
    GWorldPtr flat = emptyRect(extent) ? nullptr : myNewGWorld(&extent);
    GWorldPtr turned = flat != nullptr ? myNewGWorld(&extent) : nullptr;
    const bool drawn = turned != nullptr;
    if (drawn) {
        GWorldPtr saved = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&saved, &device);
        fillPixelMap(flat, 0xFFFFFFFF);
        SetGWorld(flat, nullptr);
        DrawPicture(placeholder, &extent);
        SetGWorld(saved, device);
        myFillOffscreen(flat);
        fillPixelMap(turned, 0xFFFFFFFF);
        DrawRotatedGWorld(DrawingAngle(), turned, flat, CRect_AC(extent));
        myCopyBits(turned, destination, &extent, &rect, srcCopy, nullptr);
    }
    if (flat != nullptr)
        myDisposeGWorld(flat, false);
    if (turned != nullptr)
        myDisposeGWorld(turned, false);
    KillPicture(placeholder);
    return drawn;
}

// Drag packages

void TPIPackage::IPIPackage(TView* source, const CLongPoint_AC& click, OSType dataType, const CLongRect_AC& frame,
                            TImageFileObject* file) {
    IDataPackage(source, click, dataType);
    const CLongPoint_AC topLeft = ViewToGlobalPt(source, CLongPoint_AC(frame.left, frame.top));
    const CLongPoint_AC bottomRight = ViewToGlobalPt(source, CLongPoint_AC(frame.right, frame.bottom));
    fOutline = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    fFile = file;
}

void TPIPackage::Offset(const CLongPoint_AC& delta) {
    fOutline.left += delta.h;
    fOutline.right += delta.h;
    fOutline.top += delta.v;
    fOutline.bottom += delta.v;
}

void TPIPackage::Draw() {
    const Rect r{SInt16(fOutline.top), SInt16(fOutline.left), SInt16(fOutline.bottom), SInt16(fOutline.right)};
    FrameRect(&r);
}

void TOverlayPackage::IOverlayPackage(TView* source, const CLongPoint_AC& click, OSType dataType,
                                      const CLongRect_AC& cell, SInt16 row) {
    IDataPackage(source, click, dataType);
    const CLongPoint_AC topLeft = ViewToGlobalPt(source, CLongPoint_AC(cell.left, cell.top));
    const CLongPoint_AC bottomRight = ViewToGlobalPt(source, CLongPoint_AC(cell.right, cell.bottom));
    fOutline = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    fRow = row;
}

void TOverlayPackage::Offset(const CLongPoint_AC& delta) {
    fOutline.left += delta.h;
    fOutline.right += delta.h;
    fOutline.top += delta.v;
    fOutline.bottom += delta.v;
}

void TOverlayPackage::Draw() {
    const Rect r{SInt16(fOutline.top), SInt16(fOutline.left), SInt16(fOutline.bottom), SInt16(fOutline.right)};
    FrameRect(&r);
}

void handleDragImage(TView* target, const CLongPoint_AC&, TDataPackage* package) {
    auto* picture = dynamic_cast<TPIPackage*>(package);
    auto* frame = dynamic_cast<TDropPreviewImage*>(target);
    if (picture == nullptr || frame == nullptr || target == package->GetSourceView())
        return;
    if (auto* source = dynamic_cast<TDropPreviewImage*>(package->GetSourceView())) {
        if ((GetCurrentKeyModifiers() & optionKey) != 0) {
            source->SetSelected(false);
            if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
                tools->Show(false, true);
        } else {
            source->ResetView();
        }
        source->Redraw();
    }
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList() != nullptr)
        handler->GetFileList()->Changed(kImagePickedByHand, nullptr);
    frame->PreviewImage(ImageOfFile(picture->GetImageFileObject()), true);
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
