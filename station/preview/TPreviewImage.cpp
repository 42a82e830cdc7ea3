/*
 * Shows one picture of the input handler's list, with its caption, mark box, crop marks, colour
 * values and pop-up commands. PreviewImage chooses the picture; the handler then makes fOffscreen
 * for its current file and rotation, so both are set before GetPreviewImage is called. Draw scales
 * fOffscreen into fScreenCopy and reuses that until DisposeOffscreens drops the two together. The
 * pictures belong to the handler and may vanish, so methods call ForgetUnlistedImage before they
 * touch fImage. User commands arrive through DoEvent and DoMouseCommand, changes made elsewhere
 * through DoUpdate.
 */
#include "station/preview/TPreviewImage.h"

#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefspanels/TPreviewWindowPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TCameraPreviewImage.h"
#include "station/preview/TFileInfoWindow.h"
#include "station/preview/TMyCIFilterColorAdjustView.h"
#include "station/preview/TNoHighLightViews.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewColorAdjustView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TRGBValuesWindow.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TClickStaticText.h"
#include "widgets/TDragHandler.h"
#include "widgets/TFloatText.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPopupCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr IDType kMarkBox = FOUR_CHAR_CODE("mark");
constexpr IDType kImagePopup = FOUR_CHAR_CODE("pop9");
constexpr IDType kCaption = FOUR_CHAR_CODE("file");
constexpr IDType kToolPalette = FOUR_CHAR_CODE("ckto");
constexpr SInt16 kToolPaletteView = 2135;
// Set while a view announces its own turn, which it has drawn already, and while a view shows a turned picture
// again (which may announce changes of its own).
bool gTurningHere = false;
constexpr const char* kLoadingPreview = "Loading Preview Image";
// Compared with the whole modifier word, so Control held together with Shift, Option or Command
// does not count.
constexpr UInt16 kControlOnly = 0x1000, kControlWithCapsLock = 0x1400;
// How far (in pixels, each way) and how long (in ticks, three times) a press must hold still to open the pop-up.
constexpr long kHoldSlack = 3;
// A tick is about a sixtieth of a second, so three waits of 10 ticks come to roughly half a
// second.
constexpr UInt32 kHoldTicks = 10;

// The progress window of one load: started with a title, the file name as its first text line, stopped when the
// load ends however it ends. Without the application's progress indicator it shows nothing.
class LoadProgress {
public:
    // A null fIndicator switches off all the later calls, the destructor's Stop included, so
    // callers need no test of their own.
    LoadProgress(bool show, const char* title) : fIndicator(show ? gProgressIndicator : nullptr) {
        if (fIndicator != nullptr)
            fIndicator->Start(-1, kPreviewProgressView, CStr255_AC(title), 0);
    }
    ~LoadProgress() {
        if (fIndicator != nullptr)
            fIndicator->Stop();
    }
    // A copy would stop the same indicator a second time when it went out of scope.
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;
    void Name(const CStr255_AC& name) {
        if (fIndicator != nullptr) {
            fIndicator->SetText1(name);
            fIndicator->Continue(0);
        }
    }

private:
    // Not owned: the application's indicator, or null when this load shows nothing.
    TMyProgressIndicator* fIndicator;
};

// Null without an input handler; the callers treat that like a list that does not hold the
// picture.
TImageFileList* currentList() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr ? handler->GetFileList() : nullptr;
}

// Positions count from 1, so 0 stands for no list, no picture, or a picture that is not listed.
// ForgetUnlistedImage relies on that 0.
SInt16 positionInList(const TImageFileObject* image) {
    TImageFileList* list = currentList();
    if (list == nullptr || image == nullptr)
        return 0;
    return SInt16(list->GetEqualItemNo(image));
}

void notifyList(long change, void* object) {
    if (TImageFileList* list = currentList())
        list->Changed(change, object);
}

// True when all six sliders stand at 0; DoZoomImage then leaves the full-size picture as it was
// loaded.
bool colorAdjustIsNeutral(const myImageColorAdjustInfo& v) {
    return v.red == 0 && v.green == 0 && v.blue == 0 && v.dark == 0 && v.light == 0 && v.gamma == 0;
}

// The ten colour values in the order of the stored colour record, narrowed to 32 bits.
myCocoaImageColorAdjustInfo currentColorRecord() {
    // Filled from the program-wide colour variables, not from the fColorAdjust of a view. The
    // record has no names for its values, only places, so a changed order here would no longer
    // match records already stored.
    myCocoaImageColorAdjustInfo record{};
    const double values[10] = {mySaturation, myBrightness, myContrast, myRedness,  myGreenness,
                               myBlueness,   mySharpness,  myGamma,    myExposure, myHue};
    for (int i = 0; i < 10; ++i)
        record.values[i] = Float32(values[i]);
    return record;
}

TPreviewImageWindow* previewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

// The preview image view of the window whose address the change message carries; null when it is none (the
// object is compared by address only, never read, since a message may carry anything).
TPreviewImage* previewViewAt(TView* root, const void* object) {
    if (root == nullptr || object == nullptr)
        return nullptr;
    if (static_cast<const void*>(root) == object)
        return dynamic_cast<TPreviewImage*>(root);
    // Searches depth first and stops at the first match. If the address belongs to a view of
    // another class, the cast above gives null and that view's subviews are not searched.
    for (TView* sub : root->GetSubViews())
        if (TPreviewImage* found = previewViewAt(sub, object))
            return found;
    return nullptr;
}

} // namespace

CStr255_AC PreviewCaption(const CStr255_AC& name, CPoint_AC size, float rotation) {
    long width = size.h, height = size.v;
    if (rotation == 90 || rotation == 270)
        std::swap(width, height);
    return CStr255_AC(name.ToString() + "  [W:" + std::to_string(width) + " H:" + std::to_string(height) + "]");
}

// Turns the view's angle and the picture's stored angle by the same step, although the two may
// differ beforehand. A counterclockwise turn adds 270 instead of taking away 90, which keeps the
// values from going negative: 180 becomes 450 and then 90.
void AdvancePreviewRotation(long command, SInt16 defaultOrientation, float& view, float& stored) {
    switch (command) {
    case kRotate90CWCommand:
        view += 90;
        stored += 90;
        break;
    case kRotate180Command:
        view += 180;
        stored += 180;
        break;
    case kRotate90CCWCommand:
        view += 270;
        stored += 270;
        break;
    // Reset goes to the default orientation of the input settings: 1 gives 270, 2 gives 90 and 3
    // gives 0. Another value leaves the view's angle alone, and the stored angle then simply takes
    // that over.
    case kRotateResetCommand:
        if (defaultOrientation == 2)
            view = 90;
        else if (defaultOrientation == 3)
            view = 0;
        else if (defaultOrientation == 1)
            view = 270;
        stored = view;
        break;
    default:
        break;
    }
    // One subtraction is enough as long as both angles came in below 360, since the largest step
    // is 270.
    if (view >= 360)
        view -= 360;
    if (stored >= 360)
        stored -= 360;
}

// Scales position and size alike, unlike FollowSuperViewSize, which keeps margins. When the
// superview goes from 200 to 300 wide, a frame with left 10 and width 100 gets left 15 and right
// 165. Fractions are cut off, so a left of 3 becomes 4. A superview that had no width or height
// gives no factor, and the frame comes back unchanged.
CLongRect_AC ScaledPreviewFrame(const CLongRect_AC& frame, const CLongRect_AC& oldSuper, const CLongRect_AC& newSuper) {
    if (oldSuper.GetWidth() == 0 || oldSuper.GetHeight() == 0)
        return frame;
    const float h = float(newSuper.GetWidth()) / float(oldSuper.GetWidth());
    const float v = float(newSuper.GetHeight()) / float(oldSuper.GetHeight());
    const long left = long(float(frame.left) * h), top = long(float(frame.top) * v);
    return CLongRect_AC(left, top, long(float(left) + float(frame.GetWidth()) * h),
                        long(float(top) + float(frame.GetHeight()) * v));
}

// Construction

TPreviewImage::TPreviewImage() {
    // The view takes its own copies, so a later change of the settings does not by itself alter a
    // view that already exists.
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    fCropKind = prefs->cropMarkKind;
    fCropColor = RGBColor{prefs->cropMarkColor[0], prefs->cropMarkColor[1], prefs->cropMarkColor[2]};
    fCustomCropWidth = prefs->customCropWidth;
    fCustomCropHeight = prefs->customCropHeight;
    fCropAlignment = prefs->cropAnchor;
}

// The offscreens, the picture, the caption and the drag handler are not taken over. The destructor
// frees the offscreens and the drag handler, so sharing them would free them twice; DoPostCreate
// finds a caption and makes a drag handler for the new view.
TPreviewImage::TPreviewImage(const TPreviewImage& other)
    : TView(other), fResizeMode(other.fResizeMode), fRotation(other.fRotation), fCropKind(other.fCropKind),
      fCropColor(other.fCropColor), fCustomCropWidth(other.fCustomCropWidth),
      fCustomCropHeight(other.fCustomCropHeight), fLastChange(other.fLastChange), fCropAlignment(other.fCropAlignment),
      fColorAdjust(other.fColorAdjust), fEditing(other.fEditing) {}

// The picture outlives the view and must not stay flagged as shown. The flag is cleared only if
// the list still holds the picture, because otherwise fImage may point to freed memory.
TPreviewImage::~TPreviewImage() {
    if (ForgetUnlistedImage())
        fImage->SetShown(false);
    DisposeOffscreens();
    delete fDragHandler;
}

void TPreviewImage::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The caption nearest the view first: in the side-by-side mode each picture's container holds its own.
    fCaption = nullptr;
    if (TView* super = GetSuperView()) {
        fCaption = dynamic_cast<TPathClickStaticText*>(super->FindSubView(kCaption));
        if (fCaption == nullptr && super->GetSuperView() != nullptr)
            fCaption = dynamic_cast<TPathClickStaticText*>(super->GetSuperView()->FindSubView(kCaption));
    }
    // Draw cuts the picture to fill the view in mode 1 and fits the whole picture in for other
    // modes. This replaces a mode copied from another view.
    fResizeMode = 2;
    // Frees the handler of an earlier call; deleting null is harmless on the first one.
    delete fDragHandler;
    fDragHandler = NewSimpleDragHandler(this, HandleShowPI, FOUR_CHAR_CODE("prim"));
    fImage = nullptr;
    fRotation = 0;
    // DoUpdate hears of the list's changes only as a dependent. If there is no handler yet,
    // PreviewImage registers the view later.
    if (TImageFileList* list = currentList())
        list->AddDependent(this);
    // As fImage has just been cleared, this only puts "No Image" into an open file info window;
    // the caption keeps its text.
    SetFileSpecs();
}

// Offscreens

void TPreviewImage::DisposeOffscreens() {
    // Both go together because fScreenCopy is a scaled copy of fOffscreen: if it stayed, Draw
    // would go on showing the old picture. The pointers are cleared below, so a second call does
    // nothing.
    if (fOffscreen != nullptr)
        myDisposeGWorld(fOffscreen, false);
    if (fScreenCopy != nullptr)
        myDisposeGWorld(fScreenCopy, false);
    fOffscreen = nullptr;
    fScreenCopy = nullptr;
}

// Tells whether a picture is left, so a caller can clean up and test in one step. Without a
// handler the position is 0 too, and the picture is dropped as well. The offscreens are not
// touched, so what was loaded can still be drawn.
bool TPreviewImage::ForgetUnlistedImage() {
    // The handler frees its pictures when it empties its list without a message for each; a picture no longer
    // listed is gone and is never touched again.
    if (fImage != nullptr && positionInList(fImage) == 0)
        fImage = nullptr;
    return fImage != nullptr;
}

// Marks the view for drawing and then has it drawn at once, instead of leaving it to the next
// update.
void TPreviewImage::Redraw() {
    ForceRedraw();
    Update();
}

// Reads the file directly, so the handler's current file and rotation and this view's own picture
// stay as they are. Positions run from 1 to the size of the list; others, and entries without a
// file, give null.
GWorldPtr TPreviewImage::LoadListImage(SInt16 image) {
    TImageFileList* list = currentList();
    if (list == nullptr || image < 1 || image > SInt16(list->GetSize()))
        return nullptr;
    TImageFileObject* object = list->ImageAt(ArrayIndex_AC(image));
    if (object == nullptr || object->GetFile() == nullptr)
        return nullptr;
    FSSpec spec{};
    object->GetFile()->GetFileSpec(spec);
    return getGWorldFromFileSpec(spec);
}

// Call DisposeOffscreens first: fOffscreen is overwritten here without being freed. The angle is
// the caller's choice and need not be the one stored with the picture. Without a handler or a
// picture fOffscreen is left alone.
void TPreviewImage::LoadDisplayOffscreen(float rotation, bool progress) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || fImage == nullptr)
        return;
    LoadProgress load(progress, kLoadingPreview);
    handler->SetCurrentFile(positionInList(fImage));
    load.Name(handler->GetFileName());
    handler->SetRotationFloat(rotation);
    fOffscreen = handler->GetPreviewImage();
}

// Showing a picture

void TPreviewImage::PreviewImage(SInt16 position, bool progress) {
    // Position 0, a position past the end and a missing list all clear the view instead of leaving
    // the previous picture up.
    TImageFileList* list = currentList();
    TImageFileObject* image =
        list != nullptr && position >= 1 && position <= SInt16(list->GetSize()) ? list->ImageAt(position) : nullptr;
    if (image == nullptr)
        ResetView();
    else
        PreviewImage(image, progress);
}

// Swaps the shown picture in a fixed order: the old one is released while fImage still points to
// it, the offscreens are freed, and only then is the new one loaded and announced to the school
// window. A picture that cannot be shown clears the view.
void TPreviewImage::PreviewImage(TImageFileObject* image, bool progress) {
    // The handler loads a picture by its place in the list: one outside the list cannot be shown.
    if (image == nullptr || positionInList(image) == 0) {
        ResetView();
        return;
    }
    image->MarkAsSelectedImage(true);
    // The school window keeps the order of the picture on screen: the old picture's is put away first.
    if (ForgetUnlistedImage()) {
        if (TSchoolPhotographyView* school = openSchoolPhotographyView())
            school->EndPreview(fImage);
        fImage->SetShown(false);
    }
    // Must follow the SetShown(false) above. DoUpdate shows the same picture again through this
    // method, and in the opposite order it would end up flagged as not shown.
    image->SetShown(true);
    DisposeOffscreens();
    fImage = image;
    // A view made before the handler, or kept across a change of handler, follows the list of what it shows.
    if (TImageFileList* list = currentList())
        list->AddDependent(this);
    {
        TNELVFileHandler* handler = getCurrentInputHandler();
        LoadProgress load(progress, kLoadingPreview);
        if (handler != nullptr) {
            handler->SetCurrentFile(positionInList(fImage));
            load.Name(handler->GetFileName());
            // The view adopts the angle stored with the picture, so a turn left over from the
            // previous picture has no effect on this one.
            const float stored = fImage->GetRotation();
            handler->SetRotationFloat(stored);
            SetRotation(stored);
            fOffscreen = handler->GetPreviewImage();
        }
        // Still inside the block, so the progress window stays until the caption is set.
        SetFileSpecs();
    }
    // The window's proxy icon is set only for a picture that has loaded and has a file.
    if (fOffscreen != nullptr && fImage->GetFile() != nullptr)
        if (TWindow* window = GetWindow()) {
            FSSpec spec{};
            fImage->GetFile()->GetFileSpec(spec);
            window->SetProxyFile(spec);
        }
    if (TSchoolPhotographyView* school = openSchoolPhotographyView())
        school->BeginPreview(fImage);
    if (auto* mark = dynamic_cast<TCheckBox*>(FindSubView(kMarkBox)))
        mark->SetState(fImage->IsImageMarked(), true);
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // fLastChange is set by DoUpdate, so no zoom opens here until a message has said that a
    // picture was picked by hand. DoZoomImage may drop fImage, which is why it is tested again
    // below.
    if (prefs->zoomAfterSelect != 0 && fLastChange == kImagePickedByHand)
        DoZoomImage(prefs->zoomFullResolution != 0);
    // Option and Command held while a picture comes up print it at once, as operators of the station expect.
    if (fImage != nullptr && (GetCurrentKeyModifiers() & (optionKey | cmdKey)) == (optionKey | cmdKey))
        if (TPreviewImageWindow* window = previewWindow())
            window->Print(getAppMode(), false, false, true, false);
    ForceRedraw();
}

// Loads the same picture again with the view's own angle, not the stored one, and without applying
// fColorAdjust, whose values are kept. With no handler or no picture the view ends up empty, as
// the offscreens are already gone.
void TPreviewImage::ReloadImage() {
    ForgetUnlistedImage();
    DisposeOffscreens();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr && fImage != nullptr) {
        LoadProgress load(true, kLoadingPreview);
        handler->SetCurrentFile(positionInList(fImage));
        const CStr255_AC name = handler->GetFileName();
        load.Name(name);
        // The caption keeps the bare name until the next SetFileSpecs.
        if (fCaption != nullptr) {
            fCaption->SetText(name, true);
            fCaption->SetFile(fImage->GetFile());
        }
        handler->SetRotationFloat(fRotation);
        fOffscreen = handler->GetPreviewImage();
    }
    ForceRedraw();
}

void TPreviewImage::Rotate(long command) {
    if (!ForgetUnlistedImage())
        return;
    // Works on a copy of the stored angle. The picture receives it only after the load, and before
    // the list is told, so that those who react to the message read the new angle.
    float stored = fImage->GetRotation();
    AdvancePreviewRotation(command, getMyInputPrefs()->rotation, fRotation, stored);
    DisposeOffscreens();
    LoadDisplayOffscreen(fRotation, true);
    fImage->SetRotation(stored);
    // The flag is shared by all views of this file: while it is set, the kImageRotated case of
    // DoUpdate loads nothing, neither here nor in another view with the same picture.
    gTurningHere = true;
    notifyList(kImageRotated, fImage);
    gTurningHere = false;
    SetFileSpecs();
    ForceRedraw();
}

// Folds an angle back by one turn at most, so values from -360 up to just below 720 end within 0
// to 360: 450 becomes 90 and -90 becomes 270.
void TPreviewImage::SetRotation(float rotation) {
    if (rotation >= 360)
        rotation -= 360;
    if (rotation < 0)
        rotation += 360;
    fRotation = rotation;
}

void TPreviewImage::ResetView() {
    // The flag can be cleared only while the list still holds the picture, and before fImage is
    // set to null below.
    if (ForgetUnlistedImage())
        fImage->SetShown(false);
    DisposeOffscreens();
    fImage = nullptr;
    if (fCaption != nullptr)
        fCaption->SetText(CStr255_AC("---"), true);
    if (auto* mark = dynamic_cast<TCheckBox*>(FindSubView(kMarkBox)))
        mark->SetState(false, false);
    Redraw();
}

// Gives -1 for no picture, where GetImageNumber gives 0. Being const, it cannot drop an unlisted
// picture, so it looks the position up and leaves fImage as it is.
SInt16 TPreviewImage::GetImageToPrint() const {
    const SInt16 position = positionInList(fImage);
    return position > 0 ? position : SInt16(-1);
}

SInt16 TPreviewImage::GetImageNumber() const {
    return positionInList(fImage);
}

// Brings the caption and the file info window into line with fImage. With no picture only the info
// window is changed; the caption is left to ResetView.
void TPreviewImage::SetFileSpecs() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (!ForgetUnlistedImage() || handler == nullptr) {
        if (TFileInfoWindow* info = openFileInfoWindow())
            info->SetFileInfo(CStr255_AC("No Image"), CPoint_AC(0, 0), 0.0f);
        return;
    }
    handler->SetCurrentFile(positionInList(fImage));
    const CStr255_AC name = handler->GetFileName();
    CPoint_AC size;
    fImage->GetFileSize(size);
    // A size of 0 by 0 means the picture does not know its own size. The handler is asked instead,
    // and it answers for its current file, which is why SetCurrentFile comes before this.
    if (size.h == 0 && size.v == 0) {
        Point fromHandler{};
        handler->GetFileSize(fromHandler);
        size = CPoint_AC(fromHandler.h, fromHandler.v);
    }
    if (fCaption != nullptr) {
        fCaption->SetText(PreviewCaption(name, size, fImage->GetRotation()), true);
        // A name with letters Mac OS Roman cannot hold is shown as it is on disk (a ':' there is the Mac's '/').
        FSSpec spec{};
        if (fImage->GetFile() != nullptr)
            fImage->GetFile()->GetFileSpec(spec);
        if (const std::optional<std::filesystem::path> path = files::SpecPath(spec)) {
            std::string onDisk = path->filename().string();
            std::replace(onDisk.begin(), onDisk.end(), ':', '/');
            // A name that does not survive the way to Mac Roman and back would be shown with wrong
            // letters, so Unicode text then replaces the caption set above. PreviewCaption with an
            // empty name supplies just the size part that follows it.
            if (MacRomanToUTF8(UTF8ToMacRoman(onDisk)) != onDisk)
                fCaption->SetUnicodeText(
                    onDisk + MacRomanToUTF8(PreviewCaption(CStr255_AC(), size, fImage->GetRotation()).View()), true);
        }
        fCaption->SetFile(fImage->GetFile());
    }
    // The floater shows the file's own size, not turned.
    if (TFileInfoWindow* info = openFileInfoWindow())
        info->SetFileInfo(name, size, fImage->GetRotation());
}

// Crop marks

Rect TPreviewImage::GetCropRect() const {
    // The marks are computed from the bounds of the loaded picture, so without one the result is
    // an empty rectangle.
    if (fOffscreen == nullptr)
        return Rect{};
    return getCropRect(myGetPortRect(fOffscreen), fCropKind, Float32(fCustomCropWidth), Float32(fCustomCropHeight),
                       150);
}

// Kind 1 gives the plain window title, and kind 2 the same followed by " - 8x10 Cropping Mark". A
// kind outside 1 to 6 gives an empty string, which SetCropping takes as a sign to leave the title
// alone.
CStr255_AC TPreviewImage::CropTitle(SInt16 kind, double customWidth, double customHeight) {
    // Indexed by kind. Kind 6 builds its text from the custom sizes and must not get here, since
    // the table ends at 5.
    static const char* const kTitles[] = {
        "", "", " - 8x10 Cropping Mark", " - 10x8 Cropping Mark", " - 5x7 Cropping Mark", " - 7x5 Cropping Mark"};
    if (kind < 1 || kind > 6)
        return CStr255_AC();
    std::string title = kPreviewWindowTitle;
    if (kind == 6) {
        CStr255_AC width, height;
        Float2String(customWidth, CStr255_AC("####.#"), width);
        Float2String(customHeight, CStr255_AC("####.#"), height);
        title += " - " + width.ToString() + " X " + height.ToString() + " Cropping Mark";
    } else {
        title += kTitles[kind];
    }
    return CStr255_AC(title);
}

// The title is set even if the kind stays the same, because the custom sizes may have changed. A
// redraw is asked for only when the kind changes; a caller that changed just the sizes has to
// redraw by itself, as ChangeCropping does.
void TPreviewImage::SetCropping(SInt16 kind, bool storeAsDefault) {
    if (kind != fCropKind) {
        fCropKind = kind;
        ForceRedraw();
    }
    const CStr255_AC title = CropTitle(fCropKind, fCustomCropWidth, fCustomCropHeight);
    if (!title.IsEmpty())
        if (TWindow* window = GetWindow())
            window->SetTitle(title);
    if (storeAsDefault) {
        tPreviewPrefStruct* prefs = getMyPreviewPrefs();
        prefs->cropMarkKind = fCropKind;
        // The custom sizes go into the settings only with kind 6, so choosing a fixed ratio keeps
        // the custom ratio stored earlier.
        if (fCropKind == 6) {
            prefs->customCropWidth = fCustomCropWidth;
            prefs->customCropHeight = fCustomCropHeight;
        }
    }
}

// Fills a modal window from the view's crop settings and reads it back if it ends with OK; another
// answer changes nothing. The window is closed in both cases. Each control is tested for null, so
// a window description without one of them still works.
void TPreviewImage::ChangeCropping() {
    auto* window = dynamic_cast<TCroppingMarkWindow*>(gViewServer->NewTemplateWindow(kCroppingMarkWindowView, nullptr));
    if (window == nullptr)
        return;
    window->SetCropMarkColor(CRGBColor_AC(fCropColor));
    auto* cluster = dynamic_cast<TCluster*>(window->FindSubView(FOUR_CHAR_CODE("prim")));
    if (cluster != nullptr) {
        // Kinds 3 and 5 have no radio of their own: the cluster stays as the description has it.
        if (fCropKind == 1)
            cluster->SetCurrentChoice(FOUR_CHAR_CODE("off "));
        else if (fCropKind == 2)
            cluster->SetCurrentChoice(FOUR_CHAR_CODE("8x10"));
        else if (fCropKind == 4)
            cluster->SetCurrentChoice(FOUR_CHAR_CODE("5x7 "));
        else if (fCropKind == 6) {
            cluster->SetCurrentChoice(FOUR_CHAR_CODE("othr"));
            if (TView* ratios = window->FindSubView(FOUR_CHAR_CODE("clu2")))
                ratios->Show(true, true);
        }
    }
    auto* first = dynamic_cast<TFloatText*>(window->FindSubView(FOUR_CHAR_CODE("rat1")));
    auto* second = dynamic_cast<TFloatText*>(window->FindSubView(FOUR_CHAR_CODE("rat2")));
    if (first != nullptr)
        first->SetValue(fCustomCropWidth, true);
    if (second != nullptr)
        second->SetValue(fCustomCropHeight, true);
    auto* alignment = dynamic_cast<TPopup*>(window->FindSubView(FOUR_CHAR_CODE("crwh")));
    if (alignment != nullptr)
        alignment->SetCurrentItem(fCropAlignment, true);
    window->Select();
    if (window->PoseModally() == FOUR_CHAR_CODE("ok  ")) {
        // The sizes are read before SetCropping is called, since it puts them into the title and,
        // for kind 6, into the settings.
        if (first != nullptr)
            first->GetValue(fCustomCropWidth);
        if (second != nullptr)
            second->GetValue(fCustomCropHeight);
        const IDType choice = cluster != nullptr ? cluster->GetCurrentChoice() : kNoIdentifier;
        if (choice == FOUR_CHAR_CODE("8x10"))
            SetCropping(2, true);
        else if (choice == FOUR_CHAR_CODE("off "))
            SetCropping(1, true);
        else if (choice == FOUR_CHAR_CODE("othr"))
            SetCropping(6, true);
        else if (choice == FOUR_CHAR_CODE("5x7 "))
            SetCropping(4, true);
        // The view's colour only: the settings keep theirs.
        const CRGBColor_AC colour = window->GetCropMarkColor();
        fCropColor = RGBColor{colour.red, colour.green, colour.blue};
        if (alignment != nullptr) {
            fCropAlignment = alignment->GetCurrentItem();
            getMyPreviewPrefs()->cropAnchor = fCropAlignment;
            myWritePreviewPref(true);
        }
        // SetCropping redraws only for a new kind, so a change of sizes, colour or alignment alone
        // becomes visible through this call.
        Redraw();
    }
    window->Close();
}

// Gives a rectangle with the proportions of the crop, turned to lie the way the picture does. For
// a picture of 3000 by 2000, kind 2 turns from 8x10 into 10x8 and gives a rectangle 10000 wide and
// 8000 high. Kinds 2 and 3 therefore have the same result here, as do 4 and 5.
Rect TPreviewImage::CropShape(const Rect& picture) const {
    double width = 0, height = 0;
    switch (fCropKind) {
    case 2:
        width = 8, height = 10;
        break;
    case 3:
        width = 10, height = 8;
        break;
    case 4:
        width = 5, height = 7;
        break;
    case 5:
        width = 7, height = 5;
        break;
    case 6:
        width = fCustomCropWidth, height = fCustomCropHeight;
        break;
    default:
        break;
    }
    // Without marks, or with a custom size of zero or less, the picture's own rectangle serves as
    // the shape, which also avoids a division by zero below.
    if (width <= 0 || height <= 0)
        return picture;
    const double pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    // A square picture counts as upright, so a crop wider than high is turned for it.
    if ((pw > ph) != (width > height))
        std::swap(width, height);
    // Only the shape counts: the longer side is made 10000 so that any custom ratio fits the rectangle.
    const double scale = 10000.0 / std::max(width, height);
    // The lower limit of 1 keeps a very narrow ratio from giving an empty rectangle: 1 by 20000
    // would make the short side 0.5, cut to 0.
    return Rect{0, 0, SInt16(std::max(1.0, height * scale)), SInt16(std::max(1.0, width * scale))};
}

// Zoom and editing

GWorldPtr TPreviewImage::GetHighResImage() {
    // Asks the handler for the full size at the view's own angle and leaves fOffscreen alone. The
    // caller has to dispose of the result or pass it on; null means there is no picture, no
    // handler, or nothing was loaded.
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (!ForgetUnlistedImage() || handler == nullptr)
        return nullptr;
    LoadProgress load(true, "Loading High Res Image\xC9");
    handler->SetCurrentFile(positionInList(fImage));
    load.Name(handler->GetFileName());
    handler->SetRotationFloat(fRotation);
    return handler->GetFullSizeImage();
}

// Only kind 0 zooms here. The kinds 1 and 2 that DoEvent sends for items 23 and 24 have no effect
// in this method.
void TPreviewImage::DoZoomImage2(SInt16 kind) {
    if (kind == 0)
        DoZoomImage(getMyPreviewPrefs()->zoomFullResolution != 0);
}

// Hands a picture of its own to the zoom: either the full size, loaded now, or a copy of the
// preview. fOffscreen itself is not passed on, because this view still draws it and frees it
// later.
void TPreviewImage::DoZoomImage(bool highResolution) {
    ForgetUnlistedImage();
    GWorldPtr picture = nullptr;
    if (highResolution) {
        // The full size comes straight from the handler, so the colour values have to be applied
        // to it here. The preview is copied as it stands, with whatever adjustment was already
        // made in it.
        picture = GetHighResImage();
        if (picture != nullptr && !colorAdjustIsNeutral(fColorAdjust))
            ApplyColorSettingsToOffscreen(picture, fColorAdjust, picture);
        // The progress window went away when GetHighResImage returned, so the preview window is
        // drawn again before the zoom comes up.
        if (TWindow* window = GetWindow())
            window->Update();
    } else if (fOffscreen != nullptr) {
        picture = myDuplicateGWorld(fOffscreen);
    }
    if (picture == nullptr)
        return;
    const CStr255_AC title = fImage != nullptr ? fImage->GetFileName() : CStr255_AC();
    ForceLockGWorld(picture);
    // True means the picture has been taken over; on false it still belongs to this method and has
    // to be freed.
    if (!InputDoPrintPreview(picture, title, fImage))
        myDisposeGWorld(picture, false);
}

// Needs a loaded picture, otherwise a message is shown and nothing changes.
void TPreviewImage::StartEdit() {
    if (fOffscreen == nullptr) {
        DisplayNormalMessage("Please select an image to edit first");
        return;
    }
    // The editing palette 'ckto' is found or made, works on this picture and comes to the front; hiding it ends
    // the editing. A palette the program cannot make is left out (the preview window then dims its Edit button).
    TWindow* palette = FindWindowWithIdentifier(kToolPalette);
    if (palette == nullptr && gViewServer != nullptr) {
        // Making the window can throw, and the exception must not end the command: the palette
        // then counts as missing.
        try {
            palette = gViewServer->NewTemplateWindow(kToolPaletteView, nullptr);
        } catch (const CException_AC&) {
            palette = nullptr;
        }
    }
    if (palette != nullptr) {
        const PreviewWindowCalls& calls = previewwindow::Calls();
        // An installed hook does the binding; without one the palette's 'civw' view is given this
        // view directly. Either way this happens before Open, so the palette already has its
        // picture when it appears.
        if (calls.bindEditingPalette)
            calls.bindEditingPalette(palette, this);
        else if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(palette->FindSubView(FOUR_CHAR_CODE("civw"))))
            colours->SetOwnerView(this);
        palette->Open();
        palette->Select();
    }
    // Reached without a palette too: the view then still counts as editing and the 'pmod' view is
    // hidden.
    fEditing = true;
    if (TWindow* window = GetWindow())
        if (TView* mode = window->FindSubView(FOUR_CHAR_CODE("pmod")))
            mode->Show(false, true);
}

// Colour adjustment

void TPreviewImage::GetColorAdjustValues(myImageColorAdjustInfo* values) {
    if (values != nullptr)
        *values = fColorAdjust;
}

// Loads the picture afresh for each change, because the adjustment is written into fOffscreen
// itself. Applied to the last result, the settings would pile up: red 10 followed by red 20 would
// be added to a picture already reddened.
void TPreviewImage::RedrawImageWithNewColorSettings(myImageColorAdjustInfo values, bool) {
    fColorAdjust = values;
    DisposeOffscreens();
    if (ForgetUnlistedImage())
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            handler->SetCurrentFile(positionInList(fImage));
            const float stored = fImage->GetRotation();
            handler->SetRotationFloat(stored);
            // The angle stored with the picture wins here, so a different angle held by the view
            // is given up.
            SetRotation(stored);
            fOffscreen = handler->GetPreviewImage();
            if (fOffscreen != nullptr)
                ApplyColorSettingsToOffscreen(fOffscreen, fColorAdjust, fOffscreen);
        }
    ForceRedraw();
}

// Copies fOffscreen as it stands, so adjustments that RedrawImageWithNewColorSettings wrote into
// it are included. Null without a picture.
GWorldPtr TPreviewImage::GetOriginalPreviewImage() {
    return fOffscreen != nullptr ? myDuplicateGWorld(fOffscreen) : nullptr;
}

// The first argument is not filled in, and without a picture none of them is, so the caller should
// set them beforehand.
void TPreviewImage::GetNodeAndImageInfo(CStr255_AC&, CStr255_AC& imageName, CPoint_AC& size, CStr255_AC& folderName) {
    if (!ForgetUnlistedImage())
        return;
    imageName = fImage->GetFileName();
    fImage->GetFileSize(size);
    folderName = fImage->GetFolderName();
}

// Drawing

void TPreviewImage::Draw(const CLongRect_AC&) {
    if (!Focus() || fOffscreen == nullptr)
        return;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // Making and filling fScreenCopy can change the current port and device. They are remembered
    // here and set again before the drawing to the screen.
    GetGWorld(&savedPort, &savedDevice);
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect area = ViewToQD(extent);
    const Rect bounds = myGetPortRect(fOffscreen);
    if (fResizeMode == 1) {
        // The alignment of the settings as they are now, not the view's own.
        const Rect part = CropAndResize(bounds, area, getMyPreviewPrefs()->cropAnchor);
        // The call may hand back a world, which then takes the place of fOffscreen; on null the
        // present one stays.
        if (GWorldPtr drawn = copyGWorldToScreen(fOffscreen, &part, &area, false))
            fOffscreen = drawn;
        return;
    }
    const Rect crop = GetCropRect();
    // The rectangle is relative to the area's corner, which is why it is moved by the area's left
    // and top afterwards.
    Rect image = CalculateMaximumRect(area, bounds, true);
    ::OffsetRect(&image, area.left, area.top);
    // The resize is done on the first drawing only, and later ones reuse the copy until
    // DisposeOffscreens clears it. simpleDraw maps the copy onto the image rectangle, so the two
    // need not be the same size.
    if (fScreenCopy == nullptr) {
        const Rect copyBounds{0, 0, SInt16(image.bottom - image.top), SInt16(image.right - image.left)};
        fScreenCopy = myNewGWorld(&copyBounds);
        if (fScreenCopy != nullptr) {
            ForceLockGWorld(fScreenCopy);
            betterResizeGworldToGworld(fOffscreen, &bounds, fScreenCopy, &copyBounds, 2, false);
        }
    }
    SetGWorld(savedPort, savedDevice);
    if (fScreenCopy == nullptr)
        return;
    const Rect copyBounds = myGetPortRect(fScreenCopy);
    simpleDraw(fScreenCopy, &copyBounds, &image);
    // Kind 1 means no marks. For the others CropAndResize finds the part of the image with the
    // crop's shape, placed by the view's own alignment and relative to the image's corner, so it
    // is moved there before it is framed.
    if (fCropKind != 1) {
        Rect frame = CropAndResize(image, crop, fCropAlignment);
        ::OffsetRect(&frame, image.left, image.top);
        RGBForeColor(&fCropColor);
        PenNormal();
        FrameRect(&frame);
        // The colour belongs to the port, so it goes back to black; otherwise what is drawn next
        // would come out in the crop colour.
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
    }
}

// Events

void TPreviewImage::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    ForgetUnlistedImage();
    if (eventNumber == mPopupHit && source != nullptr && source->GetIdentifier() == kImagePopup)
        if (auto* popup = dynamic_cast<TPopup*>(source)) {
            const SInt16 item = popup->GetCurrentItem();
            // The shared image commands get the first chance, and only an item they do not handle
            // reaches the switch. Its numbers are item positions in the pop-up, so a changed menu
            // order must be followed here.
            if (!DoImagePopupMenuChoice(item, GetImageToPrint())) {
                switch (item) {
                case 7:
                    Rotate(kRotate90CWCommand);
                    break;
                case 8:
                    Rotate(kRotate180Command);
                    break;
                case 9:
                    Rotate(kRotate90CCWCommand);
                    break;
                case 10:
                    Rotate(kRotateResetCommand);
                    break;
                case 21:
                    DoZoomImage(false);
                    break;
                case 22:
                    DoZoomImage(true);
                    break;
                case 25:
                    if (fImage != nullptr)
                        fImage->ShowOne2OnePreview();
                    break;
                case 29:
                    ChangeCropping();
                    break;
                // The page-image zoom of a page's picture frame.
                case 23:
                    DoZoomImage2(1);
                    break;
                case 24:
                    DoZoomImage2(2);
                    break;
                case 26:
                case 27:
                    if (TPreviewImageWindow* window = previewWindow())
                        window->ShowTwoSideBySide(true);
                    break;
                default:
                    break;
                }
            }
            // Also applies to items that DoImagePopupMenuChoice has handled.
            if (item != 1)
                Redraw();
        }
    if (source != nullptr && source->GetIdentifier() == kMarkBox)
        if (auto* mark = dynamic_cast<TCheckBox*>(source)) {
            if (fImage != nullptr) {
                fImage->MarkImage(mark->IsOn());
                // Announced through the list, so other views of the picture can follow; this
                // view's DoUpdate hears it too and sets the box again.
                notifyList(kImageMarkChanged, fImage);
            } else {
                // The box has already switched itself when the event arrives, so without a picture
                // to mark it is switched back.
                mark->SetState(!mark->IsOn(), true);
            }
        }
    TView::DoEvent(eventNumber, source, event);
}

void TPreviewImage::DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) {
    ForgetUnlistedImage();
    // True when the message is about this view's picture. Only the addresses are compared, because
    // object can be of another type, depending on the change.
    const bool shown = fImage != nullptr && object == fImage;
    switch (change) {
    case kImageSettingsChanged:
        if (shown) {
            Update();
            ReloadImage();
        }
        return;
    case 1326:
        if (fOffscreen != nullptr)
            ReloadImage();
        return;
    // The message has to come while the picture is still listed: ForgetUnlistedImage would
    // otherwise have dropped it above, shown would be false, and the view would not be cleared.
    case kImageRemoving:
        if (shown)
            ResetView();
        return;
    case kImageMarkChanged:
        if (shown)
            if (auto* mark = dynamic_cast<TCheckBox*>(FindSubView(kMarkBox)))
                mark->SetState(fImage->IsImageMarked(), true);
        // Runs for a mark on another picture as well, and again names this view's own picture to
        // the school window.
        if (ForgetUnlistedImage())
            if (TSchoolPhotographyView* school = openSchoolPhotographyView())
                school->BeginPreview(fImage);
        return;
    case kNewImageSaved:
        // Each new picture also faces the customers when the input settings ask for it.
        if (getMyInputPrefs()->previewOnExternal != 0)
            if (TExternalVideoWindowServer* server = getTExternalVideoWindowServer())
                server->DisplayImage(CreateDisplayImageInfo(fOffscreen, fImage));
        return;
    case kImagePickedByHand:
        // Kept for PreviewImage, which opens the zoom after a choice by hand if the settings ask
        // for it.
        fLastChange = kImagePickedByHand;
        return;
    case kImageRotated:
        // Turned elsewhere (its thumbnail's menu): shown again with its new turn.
        if (shown && !gTurningHere && IsShown()) {
            gTurningHere = true;
            PreviewImage(fImage, false);
            gTurningHere = false;
        }
        return;
    case kShownColorAdjustChanged:
        if (fImage != nullptr) {
            const myCocoaImageColorAdjustInfo record = currentColorRecord();
            // The record is saved before the picture is loaded again, so that the load can find
            // the new values.
            saveColorAdjustToFile(fImage->GetFile(), &record);
            // Held in a local variable because PreviewImage can leave fImage null, and the message
            // below still has to name the picture.
            TImageFileObject* image = fImage;
            PreviewImage(image, false);
            notifyList(kSettingsApplied, image);
        }
        return;
    case kEnsureColorRecord:
        if (fImage != nullptr) {
            myCocoaImageColorAdjustInfo stored{};
            // Only a file without a record gets the present values; an existing record is left as
            // it is, and what was read from it is not used.
            if (!loadColorAdjustFromFile(fImage->GetFile(), &stored)) {
                const myCocoaImageColorAdjustInfo record = currentColorRecord();
                saveColorAdjustToFile(fImage->GetFile(), &record);
            }
        }
        return;
    case 2022:
        // The message names another preview view by its address. It is looked for in this view's
        // window before it is used, so an address that no longer belongs to a view is not
        // followed. Only a view with the same picture leads to a reload.
        if (TPreviewImage* other = previewViewAt(GetWindow(), object);
            other != nullptr && other != this && fImage != nullptr && other->GetImage() == fImage)
            PreviewImage(fImage, false);
        return;
    default:
        TView::DoUpdate(change, changedObject, object, space);
    }
}

// Mouse

void TPreviewImage::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // A press on the view also refreshes the caption and the file info window, so with several
    // previews open the info follows the one clicked.
    SetFileSpecs();
    // The first of the three waits, and it applies to every press, a plain click included. The
    // mouse is read afterwards, so the test below sees how far it has moved meanwhile.
    Delay(kHoldTicks, nullptr);
    Focus();
    CLongPoint_AC mouse = GetMouseLocation();
    const UInt16 modifiers = event != nullptr ? event->GetModifiers() : 0;
    // A Control-click opens the pop-up without the hold test and even without a picture.
    if (modifiers == kControlOnly || modifiers == kControlWithCapsLock) {
        gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
        return;
    }
    // Measured from where the press began: 3 pixels to a side still count as still, 4 do not.
    const auto stillHeld = [&] {
        return StillDown() && std::labs(theMouse.h - mouse.h) <= kHoldSlack &&
               std::labs(theMouse.v - mouse.v) <= kHoldSlack;
    };
    if (fOffscreen != nullptr && stillHeld() && FindSubView(kImagePopup) != nullptr) {
        bool held = true;
        // Two more waits complete the hold. A release or a larger movement in between ends the
        // loop, and the press can still count as a double-click below.
        for (int i = 0; i < 2 && held; ++i) {
            Delay(kHoldTicks, nullptr);
            mouse = GetMouseLocation();
            held = stillHeld();
        }
        if (held) {
            gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
            return;
        }
    }
    if (event != nullptr && event->GetClickCount() == 2 && fOffscreen != nullptr) {
        const bool highResolution = getMyPreviewPrefs()->zoomFullResolution != 0;
        TPreviewImageWindow* window = previewWindow();
        // Option with a double-click opens both pictures, but only in the side-by-side mode; in
        // other cases just this view's picture is zoomed.
        if (window != nullptr && window->GetMode() == kPreviewModeSideBySide && event->IsOptionKeyPressed()) {
            window->ShowTwoSideBySide(highResolution);
        } else {
            DoZoomImage(highResolution);
        }
    }
    (void)hysteresis;
}

void TPreviewImage::SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) {
    if (oldFrame == newFrame)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    const CLongRect_AC scaled = ScaledPreviewFrame(frame, oldFrame, newFrame);
    // A superview that only moved gives factors of 1, so the frame comes out the same and is not
    // set again.
    if (scaled != frame)
        SetFrame(scaled, invalidate);
}

// Uses the moment when the cursor is asked for to report the pixel; the cursor itself stays the
// default one. Focus must succeed first, because GetMouse and GetCPixel work in the coordinates of
// the current port.
SInt16 TPreviewImage::GetCursorID() {
    // The RGB values palette, while open, follows the screen pixel under the pointer.
    if (TRGBValuesView* values = openRGBValuesView(); values != nullptr && Focus()) {
        Point mouse{0, 0};
        GetMouse(&mouse);
        RGBColor pixel{0, 0, 0};
        GetCPixel(mouse.h, mouse.v, &pixel);
        // QuickDraw's colour parts have 16 bits and the palette gets the upper 8, so 0xFFFF
        // becomes 255 and 0x8000 becomes 128.
        values->SetRGBValues(CPoint_AC(mouse.h, mouse.v), pixel.red >> 8, pixel.green >> 8, pixel.blue >> 8);
    }
    return kDefaultCursorID;
}

// Lasts only until the caption is next written; with a picture shown, a press on the view is
// enough, as DoMouseCommand calls SetFileSpecs.
void TPreviewImage::SetCaptionText(const CStr255_AC& text) {
    if (fCaption != nullptr)
        fCaption->SetText(text, true);
}

// Does nothing if the window is null or has no static text 'fold'.
void SetPreviewFolderText(TWindow* window, const CStr255_AC& name) {
    if (window != nullptr)
        if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("fold"))))
            text->SetText(name, true);
}

MA_DEFINE_CLASS(TPreviewImage)

void RegisterPreviewImageClasses() {
    // Run this before a window that contains these views is made from its description, since the
    // descriptions refer to classes by their registered names.
    RegisterClass_TPreviewImage();
    RegisterCameraPreviewImageClass();
    // The camera preview's colour window.
    RegisterColorAdjustViewClass();
    RegisterPreviewColorAdjustViewClass();
    // The stand-alone Core Image colour view.
    RegisterMyCIFilterColorAdjustViewClass();
    RegisterFileInfoWindowClass();
    RegisterRGBValuesClasses();
    // The plain control and picture of the same view descriptions.
    RegisterNoHighLightClasses();
}
