/*
 * Fills floating settings windows from one layout object and writes the user's choices back to it.
 * OpenObjectSettingsWindow picks the window by the object's type, hands it the object through a
 * Set...Object method, which copies the fields into controls and working members, and only then
 * opens it. Events come in by control identifier: Apply copies the controls back to the object,
 * and what a window does not handle goes to its base class. The window and its layout view point
 * at each other from RegisterSettingsWindow until the window's destructor clears the view's side.
 * Objects are borrowed, and a window without one applies nothing to an object.
 */
#include "station/editor/SettingsWindows.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/ColorPicker.h"
#include "station/editor/EditorShell.h"
#include "station/editor/SizeWindows.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TextSettingsWindows.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

MA_DEFINE_CLASS(TSettingsWindow)
MA_DEFINE_CLASS(TAttributeSettingsWindow)
MA_DEFINE_CLASS(TBackColorSettingsWindow)
MA_DEFINE_CLASS(TNodeViewSettingsWindow)
MA_DEFINE_CLASS(TImageSettingsWindow)
MA_DEFINE_CLASS(TGroupPhotoSettingsWindow)
MA_DEFINE_CLASS(TFileOverlaySettingsWindow)

namespace {

constexpr IDType kApply = FOUR_CHAR_CODE("appl");
constexpr IDType kRevert = FOUR_CHAR_CODE("rvrt");
constexpr IDType kSwatch = FOUR_CHAR_CODE("clor");
// The messages of a turn that would take an object off the page.
constexpr SInt16 kRotationMessages = 4600;
// Shown when Apply itself refuses the turn; the next message is for a refusal made while the user
// is still choosing in the pop-up.
constexpr SInt16 kTurnRefusedOnApply = 5;
constexpr SInt16 kTurnRefused = 6;

// An identifier must be a literal of exactly four characters, because the array bound counts its
// terminating zero. The result is null both when no such view exists and when it is of another
// control type, so the helpers below test it once for their callers.
template <class T> T* Control(TView& window, const char (&id)[5]) {
    return dynamic_cast<T*>(window.FindSubView(ID(id)));
}
// A missing check box reads as off, unlike a missing pop-up or number field, for which the caller
// names the value to fall back on.
bool CheckBoxOn(TView& window, const char (&id)[5]) {
    auto* box = Control<TCheckBox>(window, id);
    return box != nullptr && box->IsOn();
}
void SetCheckBox(TView& window, const char (&id)[5], bool on) {
    if (auto* box = Control<TCheckBox>(window, id))
        box->SetState(on, true);
}
// Callers that store the result mostly pass the object's present value as otherwise, so that a
// window without this pop-up leaves the field as it was.
SInt16 PopupItem(TView& window, const char (&id)[5], SInt16 otherwise) {
    auto* popup = Control<TPopup>(window, id);
    return popup != nullptr ? popup->GetCurrentItem() : otherwise;
}
void SetPopupItem(TView& window, const char (&id)[5], SInt16 item) {
    if (auto* popup = Control<TPopup>(window, id))
        popup->SetCurrentItem(item, true);
}

} // namespace

// TSettingsWindow

TSettingsWindow::~TSettingsWindow() {
    // The view is cleared only while it still names this window. If another settings window has
    // been registered with it since, that newer link must survive this one's end.
    if (auto* view = dynamic_cast<TLayoutView*>(fOwnerView); view != nullptr && view->GetObjectSettingsWindow() == this)
        view->SetCurrentObjectSettingsWindow(nullptr);
}

// Keeps the window's size but moves it against the right edge of the screen it overlaps most, 15
// below the top. A window 200 wide on a screen whose right edge is 1024 gets left 824. Without
// such a screen the frame stays as it was.
void TSettingsWindow::DoPostCreate(TDocument* itsDocument) {
    TFloatWindow::DoPostCreate(itsDocument);
    CLongRect_AC frame;
    GetFrame(frame);
    Rect screen{0, 0, 0, 0};
    if (GetMaxIntersectedDevice(screen) != nullptr) {
        const long width = frame.GetWidth(), height = frame.GetHeight();
        frame.right = screen.right;
        frame.left = frame.right - width;
        frame.top = screen.top + 15;
        frame.bottom = frame.top + height;
        SetFrame(frame, false);
    }
    // RegisterSettingsWindow has to run after this step, or the owner view it sets would be lost
    // again.
    fOwnerView = nullptr;
}

// The object itself sends the change, so whatever depends on it is told, not just the owner view.
// Null is accepted and does nothing.
void TSettingsWindow::AnnounceChanged(TLayoutObject* object) {
    if (object != nullptr)
        object->Changed(kLayoutObjectChanged, object);
}

// Works on the caller's colour, which is the window's copy and not the object's field; Apply
// stores it later. The choice goes into a separate variable, so cancelling leaves the colour
// untouched and returns false.
bool TSettingsWindow::PickColor(RGBColor& color) {
    const Point where{100, 100};
    RGBColor picked = color;
    const CStr255_AC prompt("Pick color");
    if (!GetColor(where, prompt.Ptr(), &color, &picked))
        return false;
    color = picked;
    if (TView* swatch = FindSubView(kSwatch))
        swatch->ForceRedraw();
    // The window's own Draw paints the colour through PaintSwatch, so redrawing the swatch view
    // alone would not be enough.
    ForceRedraw();
    return true;
}

// Must be called after the inherited Draw, so that the colour lies on top of what the views have
// drawn.
void TSettingsWindow::PaintSwatch(const RGBColor& color) {
    TView* swatch = FindSubView(kSwatch);
    if (swatch == nullptr)
        return;
    // The swatch may lie inside a panel: its extent in the window's coordinates.
    CLongRect_AC extent;
    swatch->GetExtent(extent);
    const CLongPoint_AC topLeft = swatch->LocalToWindow(CLongPoint_AC(extent.left, extent.top));
    const CLongPoint_AC bottomRight = swatch->LocalToWindow(CLongPoint_AC(extent.right, extent.bottom));
    // A QuickDraw Rect is ordered top, left, bottom, right and holds 16-bit values, hence v before
    // h and the casts.
    const Rect r{SInt16(topLeft.v), SInt16(topLeft.h), SInt16(bottomRight.v), SInt16(bottomRight.h)};
    RGBForeColor(&color);
    PaintRect(&r);
    // Black serves for the frame and is also left behind as the foreground colour, so later
    // drawing does not take on the swatch's colour.
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    FrameRect(&r);
}

// TAttributeSettingsWindow

void TAttributeSettingsWindow::SetAttributeObject(TAttributeObject* object) {
    // The pointer is set before the null test: passing null detaches the window, which keeps
    // showing its old values while Apply does nothing.
    fObject = object;
    if (object == nullptr)
        return;
    SetPopupItem(*this, "rsze", object->fResizeMode);
    SetCheckBox(*this, "asis", object->fAsIsFlag != 0);
    SetCheckBox(*this, "igno", object->fIgnoFlag != 0);
}

void TAttributeSettingsWindow::Apply() {
    if (fObject == nullptr)
        return;
    fObject->fResizeMode = PopupItem(*this, "rsze", fObject->fResizeMode);
    fObject->fAsIsFlag = CheckBoxOn(*this, "asis") ? 1 : 0;
    fObject->fIgnoFlag = CheckBoxOn(*this, "igno") ? 1 : 0;
    AnnounceChanged(fObject);
}

// Apply and Revert both end here, and Revert leaves object and controls alone. Other sources go on
// to the base class.
void TAttributeSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (IdentifierOf(source) == kApply)
        Apply();
    else if (IdentifierOf(source) != kRevert)
        TSettingsWindow::DoEvent(eventNumber, source, event);
}

// TBackColorSettingsWindow

void TBackColorSettingsWindow::SetBackColorObject(TBackColorObject* object) {
    fObject = object;
    // From here on the swatch shows and edits this copy; the object keeps its own colour until
    // Apply.
    if (object != nullptr)
        fColor = object->fColor;
    ForceRedraw();
}

void TBackColorSettingsWindow::Apply() {
    if (fObject == nullptr)
        return;
    fObject->fColor = fColor;
    AnnounceChanged(fObject);
}

void TBackColorSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = IdentifierOf(source);
    if (id == kApply)
        Apply();
    else if (id == kSwatch)
        PickColor(fColor);
    else if (id != kRevert)
        TSettingsWindow::DoEvent(eventNumber, source, event);
}

void TBackColorSettingsWindow::Draw(const CLongRect_AC& area) {
    TSettingsWindow::Draw(area);
    PaintSwatch(fColor);
}

// TImageSettingsWindow

namespace {

// Indexed by the item of the 'rota' pop-up, which counts from 1, so entry 0 is only a filler. Item
// 3 gives 180; item 5, the free angle, gives 0 because its angle is kept in a field of its own.
constexpr Float32 kItemAngles[] = {0, 0, 90, 180, 270, 0};
// The test picture's dialog prompt, and the message of a file that is no picture.
constexpr SInt16 kChooseTestImagePrompt = 1;
constexpr SInt16 kFileMessages = 4001;
constexpr SInt16 kNotAPicture = 12;
constexpr SInt16 kFreeAngleItem = 5;

// The reverse of kItemAngles for items 1 to 4. The comparison is exact: 180 gives item 3, while 0
// or an angle such as 45 gives item 1.
SInt16 ItemFromAngle(Float32 angle) {
    return angle == 90 ? 2 : angle == 180 ? 3 : angle == 270 ? 4 : 1;
}
// The field's value is narrowed to 16 bits, so it has to lie between -32768 and 32767 to arrive
// unchanged.
SInt16 NumberValue(TView& window, const char (&id)[5], SInt16 otherwise) {
    auto* field = Control<TNumberText>(window, id);
    return field != nullptr ? SInt16(field->GetValue()) : otherwise;
}
void SetNumberValue(TView& window, const char (&id)[5], long value) {
    if (auto* field = Control<TNumberText>(window, id))
        field->SetValue(value, true);
}

} // namespace

void TImageSettingsWindow::DoPostCreate(TDocument* itsDocument) {
    TSettingsWindow::DoPostCreate(itsDocument);
    fTestImage.file.reset();
}

// Returns true only when a picture has reached the object. Cancelling, a file that fails
// isValidFile, an unreadable picture or a missing object all give false, and only the invalid file
// brings up a message.
bool TImageSettingsWindow::SelectTestImage() {
    FSSpec chosen = GetEditorShellCalls().testImagesFolder();
    // An empty name leaves just the folder in the record, as the place where the choice starts.
    chosen.name[0] = 0;
    if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("all "), kChooseTestImagePrompt) != noErr)
        return false;
    fTestImage.file = std::make_unique<TFile>(chosen);
    if (!isValidFile(fTestImage.file.get())) {
        DisplayNormalMessage(kFileMessages, kNotAPicture);
        fTestImage.file.reset();
        return false;
    }
    GWorldPtr picture = ReadFileNew(&chosen);
    // The picture is disposed of here when it cannot be handed over. After SetImage this method no
    // longer touches it.
    if (picture == nullptr || fObject == nullptr) {
        myDisposeGWorld(picture, false);
        return false;
    }
    // Only shown: the frame's settings are unchanged, so the layout is not marked changed.
    fObject->SetImage(picture);
    if (fOwnerView != nullptr)
        fOwnerView->ForceRedraw();
    return true;
}

void TImageSettingsWindow::SetImageObject(TImageObject* object) {
    fObject = object;
    if (object == nullptr)
        return;
    if (auto* popup = Control<TPopup>(*this, "rsze"))
        popup->SetCurrentItem(object->fResizeMode, false);
    // This is the only field Revert brings back in this window, so it has to be taken before the
    // user can apply anything.
    fSavedResizeMode = object->fResizeMode;
    // The free angle flag wins over the stored rotation: an object with the flag set shows item 5
    // whatever GetImageRotation returns.
    const SInt16 rotation = object->fFreeAngle != 0 ? kFreeAngleItem : ItemFromAngle(object->GetImageRotation());
    SetPopupItem(*this, "rota", rotation);
    fLastRotationItem = rotation;
    const SInt16 size = object->GetImageSize();
    // Sizes 0, 1 and 2 appear as items 1, 2 and 3, and an unknown size as item 1. Apply uses the
    // reverse mapping, so the two must be changed together.
    SetPopupItem(*this, "size", size == 1 ? 2 : size == 2 ? 3 : 1);
    SetCheckBox(*this, "comp", object->fComposite);
    SetPopupItem(*this, "rotn", object->fAngleDirection);
    SetNumberValue(*this, "angl", object->fAngle);
    SetCheckBox(*this, "brdr", object->fBorder != 0);
    SetNumberValue(*this, "bdsz", object->fBorderSize);
    fColor = object->fBorderColor;
    SetCheckBox(*this, "foor", object->fFoorFlag != 0);
    // The numbering is crossed: a stored 2 shows item 1 and everything else item 2. Apply turns
    // item 1 back into 2 and other items into 1.
    SetPopupItem(*this, "foro", object->fForoChoice == 2 ? 1 : 2);
    PlaceFreeAngleControls(rotation);
}

// The panel is switched by position instead of being hidden: item 5 brings it to (0, 67), other
// items send it to (300, 300). This has to be called whenever the rotation item may have changed.
void TImageSettingsWindow::PlaceFreeAngleControls(SInt16 item) {
    TView* controls = FindSubView(ID("myvw"));
    if (controls == nullptr)
        return;
    controls->Locate(item == kFreeAngleItem ? CLongPoint_AC(0, 67) : CLongPoint_AC(300, 300), true);
    ForceRedraw();
}

void TImageSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = IdentifierOf(source);
    // Without an object even Apply, Revert and the swatch go to the base class, so the branches
    // below may use fObject freely.
    if (fObject == nullptr) {
        TSettingsWindow::DoEvent(eventNumber, source, event);
        return;
    }
    if (id == ID("rota")) {
        const SInt16 item = PopupItem(*this, "rota", 1);
        // The range test keeps an item outside 1 to 5 from reading beyond the table.
        const Float32 angle = item >= 1 && item <= kFreeAngleItem ? kItemAngles[item] : 0;
        auto* view = dynamic_cast<TLayoutView*>(fOwnerView);
        // The choice is only tested here; the object is not turned until Apply. Without a layout
        // view there is no page to test against, and the turn is accepted.
        if (view == nullptr || fObject->CanRotate(angle, view->GetPageSize())) {
            fLastRotationItem = item;
        } else {
            DisplayNormalMessage(kRotationMessages, kTurnRefused);
            SetPopupItem(*this, "rota", fLastRotationItem);
        }
        // The item is read again because a refusal has just put the former one back, and the panel
        // must match what the pop-up now shows.
        PlaceFreeAngleControls(PopupItem(*this, "rota", 1));
    } else if (id == kRevert) {
        fObject->fResizeMode = fSavedResizeMode;
        SetPopupItem(*this, "rsze", fSavedResizeMode);
        AnnounceChanged(fObject);
    } else if (id == kApply) {
        fObject->fResizeMode = PopupItem(*this, "rsze", fObject->fResizeMode);
        const SInt16 item = PopupItem(*this, "rota", 1);
        // Item 5 stores rotation 0 and raises the free angle flag on the next line; items 1 to 4
        // store their angle and clear it. SetImageObject depends on this pair to find the right
        // item again.
        fObject->SetImageRotation(item >= 1 && item < kFreeAngleItem ? kItemAngles[item] : 0);
        fObject->fFreeAngle = item == kFreeAngleItem ? 1 : 0;
        const SInt16 size = PopupItem(*this, "size", 1);
        fObject->SetImageSize(size == 2 ? 1 : size == 3 ? 2 : 0);
        fObject->fComposite = CheckBoxOn(*this, "comp");
        fObject->fAngleDirection = PopupItem(*this, "rotn", fObject->fAngleDirection);
        fObject->fAngle = NumberValue(*this, "angl", fObject->fAngle);
        AnnounceChanged(fObject);
        fObject->fBorder = CheckBoxOn(*this, "brdr") ? 1 : 0;
        fObject->fBorderSize = NumberValue(*this, "bdsz", fObject->fBorderSize);
        fObject->fBorderColor = fColor;
        fObject->fFoorFlag = CheckBoxOn(*this, "foor") ? 1 : 0;
        fObject->fForoChoice = PopupItem(*this, "foro", 2) == 1 ? 2 : 1;
    } else if (id == kSwatch) {
        PickColor(fColor);
    } else if (id == ID("slfi")) {
        SelectTestImage();
    } else {
        TSettingsWindow::DoEvent(eventNumber, source, event);
    }
}

void TImageSettingsWindow::Draw(const CLongRect_AC& area) {
    TSettingsWindow::Draw(area);
    PaintSwatch(fColor);
}

void TImageSettingsWindow::CloseByUser() {
    // The deselection is sent before the inherited close, which may free the window and with it
    // fObject.
    if (fObject != nullptr)
        fObject->Changed(kLayoutObjectDeselected, fObject);
    TSettingsWindow::CloseByUser();
}

// TGroupPhotoSettingsWindow

namespace {

// A file record with this volume number counts as no file; SetSettings then leaves the file and
// folder texts alone.
constexpr SInt16 kNoFileVolume = -999;

// Copies a length-prefixed string and cuts it to fit: with a capacity of 64, a text of 80
// characters is stored as 63 with the length byte set to 63. Capacity counts the length byte and
// must be at least 1. No terminating zero is written.
void CopyPascal(const UInt8* from, UInt8* to, size_t capacity) {
    const size_t length = std::min<size_t>(from[0], capacity - 1);
    to[0] = UInt8(length);
    std::memcpy(to + 1, from + 1, length);
}

} // namespace

// TFileOverlaySettingsWindow

namespace {

constexpr SInt16 kChooseGraphicPrompt = 26;

void ShowText(TView& window, const char (&id)[5], const CStr255_AC& text) {
    if (auto* field = Control<TStaticText>(window, id))
        field->SetText(text, true);
}

} // namespace

void TFileOverlaySettingsWindow::SetFileOverlayObject(TFileOverlayObject* object) {
    fObject = object;
    if (object == nullptr)
        return;
    // The file, category and flags are copied into the window, so a new choice does not reach the
    // object before Apply.
    fFile = object->fOverlayFile;
    CopyPascal(object->fCategory, fCategory, sizeof(fCategory));
    fUseCurrentCategory = object->fUseCurrentCategory;
    fStatic = object->fStaticGraphic;
    fKind = object->fOverlayKind;
    ShowText(*this, "file", CStr255_AC(fFile.name));
    ShowText(*this, "fold", CStr255_AC(fCategory));
    SetCheckBox(*this, "usec", fUseCurrentCategory);
    SetCheckBox(*this, "stat", fStatic);
    // Adding the kind to the identifier changes its last character: kind 2 looks for the radio
    // button 'mod2'. If there is no such button, the cluster stays as it is.
    if (auto* button = dynamic_cast<TRadio*>(FindSubView(ID("mod0") + IDType(fKind))))
        button->SetState(true, true);
}

// Accepts a file by the name of the folder it lies in: that name must be found in the overlay
// graphics folder, where -1 means not found. A refusal shows the message itself, so callers need
// not report it.
bool TFileOverlaySettingsWindow::validateFSSpec(const FSSpec& file) {
    Str255 name;
    getFolderName(FSSpec{file.vRefNum, file.parID, {0}}, name);
    if (findFolder(GetOverlayGraphicsFolder(), name) != -1)
        return true;
    DisplayNormalMessagePascal(CStr255_AC("Please select a file from a folder in the '"
                                          "NELV GRAPHICS FOLDER \xC4"
                                          "'")
                                   .Ptr());
    return false;
}

bool TFileOverlaySettingsWindow::SelectOverlayFile() {
    const FSSpec graphics = GetOverlayGraphicsFolder();
    // Cache files are hidden only while the user chooses. There must be no early return before the
    // matching call at the end, or they would stay hidden.
    showHideCacheFilesInFolder(graphics, false);
    FSSpec chosen{graphics.vRefNum, graphics.parID, {0}};
    bool taken = false;
    // The test order matters: after a cancelled choice validateFSSpec is not called, so no message
    // about the folder appears.
    if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("all "), kChooseGraphicPrompt) == noErr && validateFSSpec(chosen)) {
        // The full name replaces the chosen one in place. Its temporary string lives until the end
        // of this statement, long enough for the copy.
        CopyPascal(GetFullFileName(chosen).Ptr(), chosen.name, sizeof(chosen.name));
        fFile = chosen;
        // SetSettings goes first because it derives fCategory from the new file's folder, and
        // Apply then copies that category to the object.
        SetSettings();
        Apply();
        taken = true;
    }
    showHideCacheFilesInFolder(graphics, true);
    return taken;
}

void TFileOverlaySettingsWindow::SetSettings() {
    // Apply reads the check box and not the member, so the box must show the member's state before
    // Apply runs.
    SetCheckBox(*this, "usec", fUseCurrentCategory);
    if (fFile.vRefNum == kNoFileVolume)
        return;
    ShowText(*this, "file", CStr255_AC(fFile.name));
    const CStr255_AC folder = getFolderName(FSSpec{fFile.vRefNum, fFile.parID, {0}});
    ShowText(*this, "fold", folder);
    CopyPascal(folder.Ptr(), fCategory, sizeof(fCategory));
}

void TFileOverlaySettingsWindow::Apply() {
    if (fObject == nullptr)
        return;
    fObject->fUseCurrentCategory = CheckBoxOn(*this, "usec");
    fObject->fStaticGraphic = CheckBoxOn(*this, "stat");
    // ReportCurrent gives the identifier of the radio button that is on. Only 'mod1' to 'mod3'
    // count, giving kinds 1 to 3; with none of them on, the object keeps its kind.
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("clus"))))
        if (const IDType on = cluster->ReportCurrent(); on > ID("mod0") && on <= ID("mod0") + 3)
            fObject->fOverlayKind = SInt16(on - ID("mod0"));
    // The same file with its image already loaded needs no loading and no new bounds; the flags
    // and the kind have been stored above.
    if (compareFSSpec(fFile, fObject->fOverlayFile) && fObject->fOverlayOffscreen != nullptr)
        return;
    fObject->fOverlayFile = fFile;
    CopyPascal(fCategory, fObject->fCategory, sizeof(fObject->fCategory));
    // The new file and category must be in the object before this call. When no image comes back,
    // the bounds stay as they were.
    if (fObject->GetOverlayOffscreenFromRecordNumber() == nullptr)
        return;
    auto* view = dynamic_cast<TScalableView*>(fOwnerView);
    if (view == nullptr)
        return;
    CLongRect_AC bounds;
    fObject->GetBounds(bounds);
    // The fitting is done in view coordinates and converted back afterwards. Only the width and
    // height of the fitted rectangle are used and the top left corner stays: bounds starting at
    // (10, 20) with a result 100 wide and 50 high become 10, 20, 110, 70.
    view->Real2ViewRect(bounds);
    const Rect frame{SInt16(bounds.top), SInt16(bounds.left), SInt16(bounds.bottom), SInt16(bounds.right)};
    const Rect largest = CalculateMaximumRect(frame, fObject->fOriginalSize, true);
    CLongRect_AC refitted(bounds.left, bounds.top, bounds.left + (largest.right - largest.left),
                          bounds.top + (largest.bottom - largest.top));
    view->View2RealRect(refitted);
    // Announced once with the old bounds and once with the new ones, so that dependents can deal
    // with both the area being left and the area now covered.
    AnnounceChanged(fObject);
    fObject->fBounds = refitted;
    AnnounceChanged(fObject);
}

void TFileOverlaySettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = IdentifierOf(source);
    if (id == kApply)
        Apply();
    else if (id == ID("slfi"))
        SelectOverlayFile();
    else if (id == ID("usec"))
        fUseCurrentCategory = CheckBoxOn(*this, "usec");
    else if (id != kRevert)
        TSettingsWindow::DoEvent(eventNumber, source, event);
}

// Reads one or two digits from position 12, after the 11 letters of the prefix and one separator.
// "Group Photo 7" gives 7 and "Group Photo 12" gives 12. A name that is too short, has another
// prefix or holds no positive number gives 1.
SInt16 TGroupPhotoSettingsWindow::NumberFromFileName(const CStr255_AC& name) {
    std::string text = name.ToString();
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (text.compare(0, 11, "GROUP PHOTO") != 0 || text.size() < 13)
        return 1;
    // The length is tested first, so position 13 is read only when it exists. A blank there marks
    // a single digit; another non-digit may be taken along, because atoi stops at it.
    const std::string digits = text.size() < 14 || text[13] == ' ' ? text.substr(12, 1) : text.substr(12, 2);
    const int number = std::atoi(digits.c_str());
    return number > 0 ? SInt16(number) : SInt16(1);
}

void TGroupPhotoSettingsWindow::SetGroupPhotoObject(TGroupPhotoObject* object) {
    fObject = object;
    if (object == nullptr)
        return;
    fFile = object->fOverlayFile;
    CopyPascal(object->fCategory, fCategory, sizeof(fCategory));
    SetPopupItem(*this, "numb",
                 fFile.vRefNum == kNoFileVolume ? SInt16(1) : NumberFromFileName(CStr255_AC(fFile.name)));
    SetSettings();
    // Applied as soon as the object is set: its file and number follow the pop-up from the start,
    // without waiting for the Apply button.
    Apply();
}

void TGroupPhotoSettingsWindow::SetSettings() {
    if (fFile.vRefNum == kNoFileVolume)
        return;
    if (auto* file = Control<TStaticText>(*this, "file"))
        file->SetText(CStr255_AC(fFile.name), true);
    const CStr255_AC folder = getFolderName(FSSpec{fFile.vRefNum, fFile.parID, {0}});
    if (auto* fold = Control<TStaticText>(*this, "fold"))
        fold->SetText(folder, true);
    CopyPascal(folder.Ptr(), fCategory, sizeof(fCategory));
}

// The file is not chosen but built from the pop-up's number: item 3 becomes "Group Photo 3" in the
// folder GROUP PHOTO FILES. The name must keep the form that NumberFromFileName reads back.
void TGroupPhotoSettingsWindow::Apply() {
    const FSSpec graphics = GetOverlayGraphicsFolder();
    Str255 folderName;
    CopyPascal(CStr255_AC("GROUP PHOTO FILES").Ptr(), folderName, sizeof(folderName));
    const SInt32 folder = findFolder(graphics, folderName);
    const SInt16 number = PopupItem(*this, "numb", 1);
    const CStr255_AC name(("Group Photo " + std::to_string(number)).c_str());
    fFile = FSSpec{graphics.vRefNum, folder, {0}};
    CopyPascal(name.Ptr(), fFile.name, sizeof(fFile.name));
    // Runs after fFile is complete, since the texts and the category are taken from it, and also
    // without an object, so the window always shows the file it has built.
    SetSettings();
    if (fObject != nullptr) {
        fObject->fOverlayFile = fFile;
        fObject->fGroupPhotoNumber = number;
    }
}

void TGroupPhotoSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = IdentifierOf(source);
    if (id == kApply)
        Apply();
    else if (id != kRevert)
        TSettingsWindow::DoEvent(eventNumber, source, event);
}

// TNodeViewSettingsWindow

namespace {

// The 'torn' item of a rotation code; 0 for a code the pop-up has no item for.
SInt16 ItemFromRotation(SInt16 code) {
    // The reverse of GetRotationFromIndex for items 1 to 4; the two tables must be kept in step.
    switch (code) {
    case 3:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 1:
        return 4;
    default:
        return 0;
    }
}
// Codes 1 and 2 exchange width and height; 3 and 4 keep them.
bool IsQuarterTurn(SInt16 code) {
    return code == 1 || code == 2;
}

} // namespace

// Item 1 and unknown items give code 3, so the result is always one of the four codes that
// ItemFromRotation knows.
SInt16 TNodeViewSettingsWindow::GetRotationFromIndex(SInt16 item) {
    switch (item) {
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 1;
    default:
        return 3;
    }
}

void TNodeViewSettingsWindow::SetNodeViewObject(TNodeViewObject* object) {
    fObject = object;
    if (object == nullptr)
        return;
    if (auto* file = Control<TStaticText>(*this, "file"))
        file->SetText(CStr255_AC(object->fNodeFile.name), true);
    if (auto* number = Control<TNumberText>(*this, "prmi"))
        number->SetValue(object->fImageNumber, true);
    // For a code without an item the pop-up is left as it stands.
    if (const SInt16 item = ItemFromRotation(object->fNodeRotation); item != 0)
        SetPopupItem(*this, "torn", item);
    SetCheckBox(*this, "mirr", object->fNodeMirror);
    SetCheckBox(*this, "colr", object->fNodeColour);
    SetCheckBox(*this, "cpia", object->fNodeSepia);
    SetCheckBox(*this, "otph", object->fNodeOldTimeColour != 0);
    SetCheckBox(*this, "trsp", object->fTransparent != 0);
    // What Revert returns to. Apply does not renew these values, so Revert goes back to the state
    // at the time the object was set, even after several Applies.
    fSavedRotation = object->fNodeRotation;
    fSavedImageNumber = object->fImageNumber;
    fSavedMirror = object->fNodeMirror;
    fSavedColour = object->fNodeColour;
    fSavedSepia = object->fNodeSepia;
    fSavedOtherPhoto = object->fNodeOldTimeColour != 0 ? 1 : 0;
    fSavedTransparent = object->fTransparent;
    // Taken from the pop-up and not from the object, so that it names the item really shown even
    // if the code had none.
    fLastRotationItem = PopupItem(*this, "torn", 1);
}

// Tells whether the node would stay on the page with the turn now shown in the pop-up; nothing in
// the object changes. Bounds of 300 by 200 at the origin fit a page of 400 by 250, but a quarter
// turn makes them 200 by 300 and the bottom passes 250. Without an object or a layout view the
// answer is true.
bool TNodeViewSettingsWindow::Check4Boundaries() {
    auto* view = dynamic_cast<TLayoutView*>(fOwnerView);
    if (fObject == nullptr || view == nullptr)
        return true;
    CLongPoint_AC size;
    view->GetRealSize(size);
    const CLongRect_AC page(0, 0, size.h, size.v);
    // The bounds hold the node as it is turned now (the last accepted item): a quarter turn exchanged them.
    CLongRect_AC unturned;
    fObject->GetBounds(unturned);
    // Exchanges width and height about the fixed top left corner; doing it twice gives the first
    // rectangle again, which is why it also undoes a turn.
    const auto exchanged = [](const CLongRect_AC& r) {
        return CLongRect_AC(r.left, r.top, r.left + (r.bottom - r.top), r.top + (r.right - r.left));
    };
    if (IsQuarterTurn(GetRotationFromIndex(fLastRotationItem)))
        unturned = exchanged(unturned);
    fBoundsScratch = IsQuarterTurn(GetRotationFromIndex(PopupItem(*this, "torn", 1))) ? exchanged(unturned) : unturned;
    // Edges that touch the page border still count as inside.
    return fBoundsScratch.left >= page.left && fBoundsScratch.top >= page.top && fBoundsScratch.right <= page.right &&
           fBoundsScratch.bottom <= page.bottom;
}

// Sets object and pop-up together, so that after a refused turn both show the same rotation.
void TNodeViewSettingsWindow::SetRotationItem(SInt16 item) {
    if (fObject != nullptr)
        fObject->fNodeRotation = GetRotationFromIndex(item);
    SetPopupItem(*this, "torn", item);
}

void TNodeViewSettingsWindow::Rerender() {
    if (fObject == nullptr)
        return;
    // The pointers are passed by address because they must be cleared after disposal; otherwise
    // the object would keep pointing at freed images.
    for (GWorldPtr* preview : {&fObject->fNodePreview, &fObject->fNodePreview90, &fObject->fNodePreview180}) {
        myDisposeGWorld(*preview, false);
        *preview = nullptr;
    }
    AnnounceChanged(fObject);
}

void TNodeViewSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* number = Control<TNumberText>(*this, "prmi");
    // The window's plus and minus buttons step the number as the events do.
    if (IdentifierOf(source) == ID("ipup") || IdentifierOf(source) == ID("ipdn")) {
        // The button's hit is sent round again as a step event with the window as source, so the
        // branch below handles both ways of stepping. Other events from these two buttons end
        // here.
        if (eventNumber == mButtonHit)
            DoEvent(IdentifierOf(source) == ID("ipup") ? kImageNumberUp : kImageNumberDown, this, event);
        return;
    }
    if (eventNumber == kImageNumberUp || eventNumber == kImageNumberDown) {
        // Only the field changes; the object gets the number at Apply.
        if (number != nullptr)
            number->SetValue(number->GetValue() + (eventNumber == kImageNumberUp ? 1 : -1), true);
        return;
    }
    const IDType id = IdentifierOf(source);
    // The selected node opened in its own editor by the template editor's layout view, after this event.
    if (id == ID("edit")) {
        TWindow* editor = FindWindowWithIdentifier(kTemplateEditorID);
        TView* layout = editor != nullptr ? editor->FindSubView(ID("layo")) : nullptr;
        // Without an open template editor or its layout view the button does nothing.
        if (layout != nullptr && gApplication != nullptr)
            gApplication->PostCommand(new TPostViewMenuCommand(layout, cLayoutOpenNode, 30));
        return;
    }
    if (fObject == nullptr || (id != kApply && id != kRevert && id != ID("torn"))) {
        TSettingsWindow::DoEvent(eventNumber, source, event);
        return;
    }
    if (id == ID("torn")) {
        // An accepted turn stores nothing yet. fLastRotationItem stays too, because the bounds
        // still belong to the former turn until Apply.
        if (!Check4Boundaries()) {
            DisplayNormalMessage(kRotationMessages, kTurnRefused);
            SetRotationItem(fLastRotationItem);
        }
    } else if (id == kApply) {
        // Tested again, since the bounds may have changed after the item was chosen. A refusal
        // stores none of the settings, not even those that have nothing to do with the turn.
        if (Check4Boundaries()) {
            if (number != nullptr)
                fObject->fImageNumber = SInt16(number->GetValue());
            fObject->fNodeRotation = GetRotationFromIndex(PopupItem(*this, "torn", 1));
            fObject->fNodeMirror = CheckBoxOn(*this, "mirr");
            fObject->fNodeColour = CheckBoxOn(*this, "colr");
            fObject->fNodeSepia = CheckBoxOn(*this, "cpia");
            fObject->fTransparent = CheckBoxOn(*this, "trsp") ? 1 : 0;
            fObject->fNodeOldTimeColour = CheckBoxOn(*this, "otph") ? 1 : 0;
        } else {
            DisplayNormalMessage(kRotationMessages, kTurnRefusedOnApply);
            SetRotationItem(fLastRotationItem);
        }
        // Whichever way it went, this is now the turn that Check4Boundaries assumes for the
        // object's bounds.
        fLastRotationItem = PopupItem(*this, "torn", 1);
        Rerender();
    } else {
        fObject->fImageNumber = fSavedImageNumber;
        fObject->fNodeRotation = fSavedRotation;
        fObject->fNodeMirror = fSavedMirror;
        fObject->fNodeColour = fSavedColour;
        fObject->fNodeSepia = fSavedSepia;
        fObject->fNodeOldTimeColour = fSavedOtherPhoto;
        fObject->fTransparent = fSavedTransparent;
        // Brings the controls back into line with the restored fields; it saves the same values
        // again, so a second Revert gives the same result.
        SetNodeViewObject(fObject);
        Rerender();
    }
}

// Opening

TWindow* NewSettingsWindowOfView(SInt16 viewID) {
    return NewEditorWindow(viewID);
}

// Links both ways: the view learns its current settings window only if it is a layout view, while
// the window gets its owner in either case.
void RegisterSettingsWindow(TSettingsWindow& window, TView& layoutView) {
    if (auto* view = dynamic_cast<TLayoutView*>(&layoutView))
        view->SetCurrentObjectSettingsWindow(&window);
    window.SetOwnerView(&layoutView);
}

void OpenObjectSettingsWindow(TLayoutObject& object, TView& layoutView) {
    // Text objects are offered first; true means they have been dealt with and no window is needed
    // here.
    if (OpenTextSettingsWindow(object, layoutView))
        return;
    TSettingsWindow* opened = nullptr;
    // The first matching type wins, so a class derived from another one in this chain has to be
    // tested before its base. Objects of no listed type open nothing.
    if (auto* attribute = dynamic_cast<TAttributeObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TAttributeSettingsWindow>(kAttributeSettingsView, layoutView)) {
            window->SetAttributeObject(attribute);
            opened = window;
        }
    } else if (auto* colour = dynamic_cast<TBackColorObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TBackColorSettingsWindow>(kBackColorSettingsView, layoutView)) {
            window->SetBackColorObject(colour);
            opened = window;
        }
    } else if (auto* overlay = dynamic_cast<TFileOverlayObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TFileOverlaySettingsWindow>(kFileOverlaySettingsView, layoutView)) {
            window->SetFileOverlayObject(overlay);
            opened = window;
        }
    } else if (auto* group = dynamic_cast<TGroupPhotoObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TGroupPhotoSettingsWindow>(kGroupPhotoSettingsView, layoutView)) {
            window->SetGroupPhotoObject(group);
            opened = window;
        }
    } else if (auto* image = dynamic_cast<TImageObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TImageSettingsWindow>(kImageSettingsView, layoutView)) {
            window->SetImageObject(image);
            opened = window;
        }
    } else if (auto* node = dynamic_cast<TNodeViewObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TNodeViewSettingsWindow>(kNodeViewSettingsView, layoutView)) {
            window->SetNodeViewObject(node);
            opened = window;
        }
    }
    // Opened only after its controls are filled, so the object's values are there when it appears.
    // If the window could not be made, the pointer is still null.
    if (opened != nullptr)
        opened->Open();
}
