/*
 * Lets the operator correct the colour of a Kodak raw picture in a modal window and see each
 * change rendered. KodakColorBalance asks the family handlers in turn which one opens the file,
 * and that handler's DoNewClickBalance builds the window, gives itself to the picture view and
 * waits for the closing identifier. The window's DoEvent turns a control into a setter call on the
 * handler, whose current image holds the settings, and then has the view render again through
 * ReloadImage. The view owns the rendered offscreen, and its destructor also cleans up the
 * handler, so settings must be saved before the window is closed.
 */
#include "station/camera/kodak/TClickBalanceWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/Kodak760Settings.h"
#include "station/camera/kodak/KodakFineTuning.h"
#include "station/camera/kodak/KodakLookProfiles.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TFloatText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

MA_DEFINE_CLASS(TClickBalanceView)
MA_DEFINE_CLASS(TClickBalanceWindow)
MA_DEFINE_CLASS(TLiveSlider)

namespace {

// These identifiers must match those in the window's view description. They are four characters
// long, so shorter ones are padded with spaces, and a lookup without the padding finds nothing.
constexpr IDType kPicture = ID("pict");
constexpr IDType kPictureFrame = ID("cont");
constexpr IDType kIlluminantPopup = ID("whbl");
constexpr IDType kBalanceCluster = ID("clus");
constexpr IDType kPresetMode = ID("prst");
constexpr IDType kClickMode = ID("clck");
constexpr IDType kCustomMode = ID("cstm");
constexpr IDType kAutoMode = ID("auto");
constexpr IDType kKelvinSlider = ID("klvn");
constexpr IDType kExposureSlider = ID("evva");
constexpr IDType kExposureNumber = ID("evnm");
constexpr IDType kSharpnessPopup = ID("shrp");
constexpr IDType kLookPopup = ID("look");
constexpr IDType kNoisePopup = ID("nois");
constexpr IDType kThresholdGroup = ID("thre");
constexpr IDType kThresholdNumber = ID("thnu");
constexpr IDType kRadiusFields = ID("radi");
constexpr IDType kRadiusValue = ID("ranu");
constexpr IDType kNoiseButton = ID("set ");
constexpr IDType kNoiseRadiusButton = ID("setr");
constexpr IDType kSharpeningButton = ID("sets");
constexpr IDType kFineBalanceButton = ID("setc");
constexpr IDType kToneButton = ID("seto");
constexpr IDType kDefaultsButton = ID("defa");
constexpr IDType kLoadButton = ID("load");
constexpr IDType kOK = ID("ok  ");

// The index is the noise reduction mode: DoEvent passes 0 for "noi1" up to 3 for "noi4" straight
// to the handler.
constexpr IDType kNoiseModes[4] = {ID("noi1"), ID("noi2"), ID("noi3"), ID("noi4")};
// Used in two places: in the main window these name the number fields, in the sharpening dialog
// the groups that each hold a slider and its number.
constexpr IDType kSharpeningNumbers[3] = {ID("sha1"), ID("sha2"), ID("sha3")};
// Same order as the three values of GetColorBalance, as the index is shared.
constexpr IDType kBalanceNumbers[3] = {ID("red0"), ID("gre0"), ID("blu0")};
// Same order as the three values of GetExposureLevelsID, as the index is shared.
constexpr IDType kToneNumbers[3] = {ID("ton1"), ID("ton2"), ID("ton3")};

// The Kelvin settings (minimum, default, maximum) of illuminants 0 to 3.
constexpr short kKelvinSettingIDs[4] = {KPDCDaylightKelvinID, KPDCTungstenKelvinID, KPDCFluorescentKelvinID,
                                        KPDCFlashKelvinID};

// Sent by TLiveSlider while its thumb is dragged. DoEvent does not test for this number; it goes
// by the identifier of the source and by whether the mouse button is still down.
constexpr EventNumber kLiveSliderEvent = 101;

// Narrows the view's 32-bit coordinates to QuickDraw's 16 bits, so the values must lie within
// -32768 to 32767.
Point PointOf(const CLongPoint_AC& p) {
    Point point{};
    point.v = SInt16(p.v);
    point.h = SInt16(p.h);
    return point;
}

TNELVFileHandler* CurrentInput() {
    return getCurrentInputHandler();
}

// A number into a field: a float field in its format, a number field as its value, any other text as text. A
// field drawn now (`now`) or at the window's next update.
void SetNumber(TView* root, IDType id, double value, bool now = true) {
    // A null root or an unknown identifier leaves the view null; the casts then fail and nothing
    // happens, so callers need not check that a field exists.
    TView* view = root != nullptr ? root->FindSubView(id) : nullptr;
    if (auto* floating = dynamic_cast<TFloatText*>(view)) {
        floating->SetValue(value, now);
    } else if (auto* number = dynamic_cast<TNumberText*>(view)) {
        // Number fields hold whole numbers, so 2.6 is shown as 3. This test must come before the
        // one for static text, because a MacApp number field is also a static text.
        number->SetValue(std::lround(value), now);
    } else if (auto* text = dynamic_cast<TStaticText*>(view)) {
        char buffer[32];
        // Whole values are written without a decimal, others with one: 2.0 gives "2" and 2.5 gives
        // "2.5".
        if (value == std::floor(value))
            std::snprintf(buffer, sizeof buffer, "%ld", std::lround(value));
        else
            std::snprintf(buffer, sizeof buffer, "%.1f", value);
        text->SetText(CStr255_AC(buffer), now);
    }
    if (view != nullptr && !now)
        view->ForceRedraw();
}

void ShowSubView(TView* root, IDType id, bool shown) {
    if (TView* view = root != nullptr ? root->FindSubView(id) : nullptr)
        view->Show(shown, true);
}

// Turns the view off and dims it. Nothing in this file enables it again, so it fits only controls
// that do not apply to the opened picture.
void Disable(TView* root, IDType id) {
    if (TView* view = root != nullptr ? root->FindSubView(id) : nullptr) {
        view->ViewEnable(false, false);
        view->DimState(true, true);
    }
}

TPopup* PopupIn(TView* root, IDType id) {
    return dynamic_cast<TPopup*>(root != nullptr ? root->FindSubView(id) : nullptr);
}

TCtlMgr* ControlIn(TView* root, IDType id) {
    return dynamic_cast<TCtlMgr*>(root != nullptr ? root->FindSubView(id) : nullptr);
}

// Reads the field as a number text first, then as a control, and answers `otherwise` when the view
// is absent or is neither of the two.
long NumberIn(TView* root, IDType id, long otherwise) {
    TView* view = root != nullptr ? root->FindSubView(id) : nullptr;
    if (auto* number = dynamic_cast<TNumberText*>(view))
        return number->GetValue();
    if (auto* control = dynamic_cast<TCtlMgr*>(view))
        return control->GetValue();
    return otherwise;
}

// The family readers of the raw files, asked in this order which of them opens a file.
TBaseKodakProCameraHandler* Reader(int n) {
    // The three handlers are made together at the first call and live until the program ends, so
    // the pointer a view keeps outlasts its window. The index is not checked and must be 0 to 2.
    static TKodakPro3SLRCameraHandler threeSLR;
    static TKodakProBackCameraHandler back;
    static TKodakPro4SLRCameraHandler fourSLR;
    TBaseKodakProCameraHandler* readers[3] = {&threeSLR, &back, &fourSLR};
    return readers[n];
}

} // namespace

// Turns the one-based menu item into the handler's sharpness: item 1 and unknown items give 0,
// then 33, 66 and 100.
long SharpnessOfItem(short item) {
    switch (item) {
    case 2:
        return 33;
    case 3:
        return 66;
    case 4:
        return 100;
    default:
        return 0;
    }
}

// Takes a point of the rotated view back to the unrotated picture. In a view 300 high and 200
// wide, the point v 10, h 20 becomes v 179, h 10 at 90 degrees (200 - 20 - 1), v 289, h 179 at
// 180, and v 20, h 289 at 270. The angle is compared exactly, so any other value returns the point
// unchanged. The -1 keeps the last row or column at index 0 instead of 1.
Point ConvertPointForRotation(Point point, Point viewSize, float rotation) {
    // (a, b) and (A, B) in the order of the Mac's points: vertical first.
    const SInt16 a = point.v, b = point.h, A = viewSize.v, B = viewSize.h;
    Point converted = point;
    if (rotation == 90) {
        converted.v = SInt16(B - b - 1);
        converted.h = a;
    } else if (rotation == 180) {
        converted.v = SInt16(A - a - 1);
        converted.h = SInt16(B - b - 1);
    } else if (rotation == 270) {
        converted.v = b;
        converted.h = SInt16(A - a - 1);
    }
    return converted;
}

// The view

TClickBalanceView::TClickBalanceView(const TClickBalanceView& other) : TView(other) {}

// The view owns its offscreen but not the handler. Cleanup releases the handler's current image
// and closes the raw file, so after the view is freed the image can no longer be read or saved.
TClickBalanceView::~TClickBalanceView() {
    if (fPicture != nullptr)
        DisposeGWorld(fPicture);
    if (fHandler != nullptr)
        fHandler->Cleanup();
}

// Gives the float fields their format and fixed limits: -2 to 2 for the exposure fields, -10 to 5
// for the tone fields. The exposure slider gets its range later, from the opened image in
// SetHandler.
void TClickBalanceView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    TWindow* window = GetWindow();
    for (IDType id : {kExposureNumber, ID("min "), ID("max ")})
        if (auto* field = dynamic_cast<TFloatText*>(window != nullptr ? window->FindSubView(id) : nullptr)) {
            field->SetFormat(CStr255_AC("#0.#"), false);
            field->SetMin(-2.0, false);
            field->SetMax(2.0, false);
        }
    for (IDType id : kToneNumbers)
        if (auto* field = dynamic_cast<TFloatText*>(window != nullptr ? window->FindSubView(id) : nullptr)) {
            field->SetFormat(CStr255_AC("#0.#"), false);
            field->SetMin(-10.0, false);
            field->SetMax(5.0, false);
        }
}

// Reads the angle that SetHandler and ReloadImage stored in the input handler just before they
// rotated the picture, so mouse points are converted with the angle of the picture on view.
float TClickBalanceView::CurrentRotation() const {
    return CurrentInput() != nullptr ? CurrentInput()->GetRotation() : 0.0f;
}

void TClickBalanceView::ShowNumber(IDType id, double value) {
    SetNumber(GetWindow(), id, value);
}

// Opens the picture and fills the whole window from it. The handler must not be null, and the
// opening must come before the getters below, since they read the handler's current image.
void TClickBalanceView::SetHandler(TBaseKodakProCameraHandler* handler, FSSpec* picture) {
    fHandler = handler;
    TWindow* window = GetWindow();
    TNELVFileHandler* files = CurrentInput();
    // The index counts from 1, and 0 means no current picture. It is kept so that ReloadImage
    // looks up the same list entry again.
    fImageIndex = files != nullptr ? files->GetCurrentFile() : 0;
    TImageFileObject* image = files != nullptr && files->GetFileList() != nullptr && fImageIndex > 0
                                  ? files->GetFileList()->ImageAt(ArrayIndex_AC(fImageIndex))
                                  : nullptr;
    handler->SetImageObject(image);
    // The rotation must be stored before RotateImage is called; without a list entry it is reset
    // to 0 so that no earlier picture's angle stays in force.
    if (files != nullptr)
        files->SetRotationFloat(image != nullptr ? image->GetRotation() : 0.0f);
    // Resolution 2 is the quarter size, which keeps rendering after each change short.
    GWorldPtr opened = handler->OpenKodak760Image(picture, 2);
    fPicture = files != nullptr ? files->RotateImage(opened) : opened;

    // The slider holds whole numbers, so exposures are kept in tenths: a limit of 2.0 becomes 20,
    // and position 7 means 0.7. SetSettings and DoEvent use the same factor.
    if (TCtlMgr* exposure = ControlIn(window, kExposureSlider)) {
        exposure->SetMinimum(long(10 * handler->GetMinExposure()), false);
        exposure->SetMaximum(long(10 * handler->GetMaxExposure()), false);
    }
    ShowNumber(ID("min "), handler->GetMinExposure());
    ShowNumber(ID("max "), handler->GetMaxExposure());

    // The record is read before the controls are set, because the balance mode shown further down
    // comes from its value.
    handler->GetMetaData(&fMetaData);
    SetSettings();

    long ids[10] = {};
    // Goes in as the room in the array and comes back as the number of identifiers found.
    unsigned long count = 10;
    if (handler->GetAvailableWhiteBalanceIDs(ids, &count) == 0) {
        if (TPopup* popup = PopupIn(window, kIlluminantPopup); popup != nullptr && popup->GetMenu() != nullptr) {
            // The four illuminants are first disabled, then the ones the image offers are enabled.
            // Identifiers count from 0 and items from 1, so identifiers 0 and 2 enable items 1 and
            // 3.
            for (SInt16 item = 1; item <= 4; ++item)
                DisableMenuItem(popup->GetMenu(), MenuItemIndex(item));
            for (unsigned long i = 0; i < count; ++i)
                EnableMenuItem(popup->GetMenu(), MenuItemIndex(ids[i] + 1));
        }
        // With two illuminants or fewer, the automatic and custom modes are not offered.
        if (count <= 2) {
            Disable(window, kAutoMode);
            Disable(window, kCustomMode);
        }
    }
    if (auto* cluster = dynamic_cast<TCluster*>(window != nullptr ? window->FindSubView(kBalanceCluster) : nullptr)) {
        const IDType modes[4] = {kPresetMode, kClickMode, kCustomMode, kAutoMode};
        // The record keeps the mode as 1 to 4, in the order of the array above and with the
        // numbers DoBalanceChange writes. Any other value leaves the cluster as the window was
        // built.
        const SInt16 mode = fMetaData.value;
        if (mode >= 1 && mode <= 4)
            cluster->SetCurrentChoice(modes[mode - 1], true);
    }
    Place();

    long modes[10] = {};
    unsigned long modeCount = 10;
    // Items 5 and 6 stand for modes 4 and 5, so they are enabled only when the image offers more
    // than four modes.
    if (handler->GetAvailableNoiseReductionModes(modes, &modeCount) == 0)
        if (TPopup* popup = PopupIn(window, kNoisePopup); popup != nullptr && popup->GetMenu() != nullptr)
            for (SInt16 item : {5, 6}) {
                if (modeCount > 4)
                    EnableMenuItem(popup->GetMenu(), MenuItemIndex(item));
                else
                    DisableMenuItem(popup->GetMenu(), MenuItemIndex(item));
            }

    ShowSubView(window, ID("shar"), true);
    long sharpening[3] = {};
    if (handler->GetNewSharpness(sharpening) == 0)
        for (int i = 0; i < 3; ++i)
            ShowNumber(kSharpeningNumbers[i], double(sharpening[i]));

    unsigned short kelvin[3] = {};
    // Must be set before SetKelvinSliders is called, which returns at once while the flag is
    // false. The first of the three values is the illuminant.
    fKelvinEnabled = handler->GetKelvinBalanceID(kelvin) == 0;
    if (!fKelvinEnabled)
        Disable(window, kKelvinSlider);
    else
        SetKelvinSliders(short(kelvin[0]));

    if (TPopup* popup = PopupIn(window, kLookPopup); popup != nullptr && popup->GetMenu() != nullptr) {
        MenuHandle menu = popup->GetMenu();
        // Stops at item 19 or at the end of the menu, whichever comes first. Looks with an
        // available profile get that profile's name; the rest are disabled.
        for (SInt16 item = 1; item <= 19 && item <= CountMenuItems(menu); ++item) {
            unsigned char name[256] = {};
            short volume = 0;
            long folder = 0;
            if (isProfileAvailable(item, name, &volume, &folder)) {
                EnableMenuItem(menu, MenuItemIndex(item));
                SetMenuItemText(menu, item, name);
            } else {
                DisableMenuItem(menu, MenuItemIndex(item));
            }
        }
        CStr255_AC profile;
        // The picture may carry its own look profile, which is offered even if the loop above
        // found none for that item. This must follow the loop, which would otherwise disable the
        // item again.
        const short own = handler->GetLookProfileName(profile);
        if (own != -1 && own >= 1 && own <= CountMenuItems(menu)) {
            EnableMenuItem(menu, MenuItemIndex(own));
            SetMenuItemText(menu, own, ConstStr255Param(profile));
        }
    }
    float levels[3] = {};
    handler->GetExposureLevelsID(levels);
    for (int i = 0; i < 3; ++i)
        ShowNumber(kToneNumbers[i], levels[i]);
}

// Centres the picture in the frame: with a frame 640 wide and a picture 500 wide, the left edge
// lies 70 in. A picture larger than the frame gives a negative offset and overhangs on both sides.
// ReloadImage does not call this, so it relies on new renderings having the same size.
void TClickBalanceView::Place() {
    TWindow* window = GetWindow();
    TView* frame = window != nullptr ? window->FindSubView(kPictureFrame) : nullptr;
    if (frame == nullptr || fPicture == nullptr)
        return;
    const Rect bounds = myGetPortRect(fPicture);
    const long width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    CLongRect_AC container;
    frame->GetFrame(container);
    const long left = container.left + (container.GetWidth() - width) / 2;
    const long top = container.top + (container.GetHeight() - height) / 2;
    // The frame lies in the same superview as the picture in the window's description.
    SetFrame(CLongRect_AC(left, top, left + width, top + height), true);
}

// Brings the controls in line with the handler's current image. It only reads from the handler, so
// it can follow a change made from anywhere, as in LoadDefaults.
void TClickBalanceView::SetSettings() {
    if (fHandler == nullptr)
        return;
    TWindow* window = GetWindow();
    if (TPopup* popup = PopupIn(window, kIlluminantPopup))
        popup->SetCurrentItem(SInt16(fHandler->GetIlluminant() + 1), true);
    const float exposure = fHandler->GetExposure();
    // -99 stands for an image without an exposure setting; the slider is then disabled and the
    // number left alone.
    if (exposure != -99) {
        if (TCtlMgr* slider = ControlIn(window, kExposureSlider))
            slider->SetValue(std::lround(10 * exposure), true);
        ShowNumber(kExposureNumber, exposure);
    } else {
        Disable(window, kExposureSlider);
    }
    if (TPopup* popup = PopupIn(window, kLookPopup))
        popup->SetCurrentItem(fHandler->GetLook(), true);
    const long mode = fHandler->GetNoiseReductionMode();
    if (TPopup* popup = PopupIn(window, kNoisePopup))
        popup->SetCurrentItem(SInt16(mode + 1), true);
    // Modes above 2 have a threshold and modes above 3 also a radius. Mode 3 is menu item 4 and
    // shows the threshold alone; mode 4 is item 5 and shows both.
    ShowSubView(window, kThresholdGroup, mode > 2);
    ShowSubView(window, kRadiusFields, mode > 3);
    if (mode > 2)
        ShowNumber(kThresholdNumber, double(fHandler->GetNoiseReductionValue()));
    if (mode < 4) {
        ShowSubView(window, kNoiseRadiusButton, false);
    } else {
        ShowNumber(kRadiusValue, double(fHandler->GetNoiseRadius()));
        ShowSubView(window, kNoiseButton, false);
    }
    SetColorBalanceSettings();
}

// When the handler cannot give the balance, the fields keep the numbers they had.
void TClickBalanceView::SetColorBalanceSettings() {
    short balance[3] = {};
    if (fHandler == nullptr || fHandler->GetColorBalance(balance) != 0)
        return;
    for (int i = 0; i < 3; ++i)
        ShowNumber(kBalanceNumbers[i], balance[i]);
}

// Sets the Kelvin range and value for an illuminant from 0 to 3, the only ones with an entry in
// the settings table; for others the slider stays as it is.
void TClickBalanceView::SetKelvinSliders(short illuminant) {
    if (!fKelvinEnabled || fHandler == nullptr || illuminant < 0 || illuminant > 3)
        return;
    TWindow* window = GetWindow();
    unsigned short settings[3] = {};
    if (fHandler->GetKelvinSettings(settings, kKelvinSettingIDs[illuminant]) != 0)
        return;
    TCtlMgr* slider = ControlIn(window, kKelvinSlider);
    if (slider != nullptr) {
        // The limits go in before the value, because a control pins its value to the range it has
        // at that moment.
        slider->SetMinimum(settings[0], false);
        slider->SetMaximum(settings[2], false);
    }
    ShowNumber(ID("mink"), settings[0]);
    ShowNumber(ID("maxk"), settings[2]);
    unsigned short current[3] = {};
    // The image's own Kelvin value counts only if it was set for this illuminant. With illuminant
    // 1 stored at 3000, asking for 1 shows 3000, while asking for 0 shows the default of
    // illuminant 0.
    const unsigned short kelvin =
        fHandler->GetKelvinBalanceID(current) == 0 && current[0] == unsigned(illuminant) ? current[1] : settings[1];
    if (slider != nullptr)
        slider->SetValue(kelvin, true);
    ShowNumber(ID("valk"), kelvin);
}

// Takes the values from the handler's current image and not from the window's fields, so what is
// stored is what the picture was rendered with.
void TClickBalanceView::SetDefaults() {
    if (fHandler == nullptr)
        return;
    unsigned short balance[3] = {};
    fHandler->GetCurrentWhiteBalance(balance);
    long sharpening[3] = {};
    fHandler->GetNewSharpness(sharpening);
    fHandler->SetAsDefault(fHandler->GetIlluminant(), fHandler->GetLook(), fHandler->GetSharpness(),
                           fHandler->GetExposure(), balance, fHandler->GetNoiseReductionMode(),
                           fHandler->GetNoiseReductionValue(), fHandler->GetNoiseRadius(), sharpening);
}

void TClickBalanceView::LoadDefaults() {
    if (fHandler == nullptr)
        return;
    tKodak760Settings* stored = getMyKodak760Settings();
    // The stored settings are validated before any of them reaches the image.
    validateMyKodak760Settings(stored);
    fHandler->SetNewWhiteBalance(stored->whiteBalance);
    fHandler->SetIlluminant(short(stored->illuminant));
    fHandler->SetLook(&fMetaData, short(stored->look));
    fHandler->SetSharpness(stored->sharpness);
    fHandler->SetExposure(stored->exposure);
    fHandler->SetNoiseReductionMode(stored->noiseReductionMode);
    fHandler->SetNoiseReductionValue(stored->noiseReductionValue);
    fHandler->SetNoiseRadius(stored->noiseRadius);
    const long sharpening[3] = {stored->sharpening[0], stored->sharpening[1], stored->sharpening[2]};
    fHandler->SetNewSharpness(sharpening);
    // The controls are refreshed from the handler after all setters have run, and the picture is
    // rendered once at the end instead of after each value.
    SetSettings();
    ReloadImage();
}

// Renders the current image again with the handler's present settings and replaces the offscreen.
// Each setter call that should become visible needs this afterwards.
void TClickBalanceView::ReloadImage() {
    if (fHandler == nullptr)
        return;
    if (fPicture != nullptr) {
        DisposeGWorld(fPicture);
        // Cleared before rendering, since Draw and GetCursorID test for null. If one of them runs
        // meanwhile, or the rendering yields nothing, they skip the picture instead of using a
        // freed offscreen.
        fPicture = nullptr;
    }
    TNELVFileHandler* files = CurrentInput();
    TImageFileObject* image = files != nullptr && files->GetFileList() != nullptr && fImageIndex > 0
                                  ? files->GetFileList()->ImageAt(ArrayIndex_AC(fImageIndex))
                                  : nullptr;
    if (files != nullptr)
        files->SetRotationFloat(image != nullptr ? image->GetRotation() : 0.0f);
    GWorldPtr rendered = fHandler->GetMyImage();
    fPicture = files != nullptr ? files->RotateImage(rendered) : rendered;
    ForceRedraw();
}

// Sets the mode in the handler and in the image's record, then sets the popup's illuminant again
// under the new mode before rendering.
void TClickBalanceView::DoBalanceChange(IDType mode) {
    if (fHandler == nullptr)
        return;
    // Anything other than the first three identifiers counts as automatic, so callers must pass
    // one of the four modes.
    const SInt16 number = mode == kPresetMode ? 1 : mode == kClickMode ? 2 : mode == kCustomMode ? 3 : 4;
    fHandler->SetBalanceMode(number);
    fMetaData.value = number;
    fHandler->SetMetaData(&fMetaData);
    TPopup* popup = PopupIn(GetWindow(), kIlluminantPopup);
    // Menu items count from 1 and illuminants from 0; without the popup, illuminant 0 is used.
    fHandler->SetIlluminant(short((popup != nullptr ? popup->GetCurrentItem() : 1) - 1));
    ReloadImage();
}

Point TClickBalanceView::ConvertMousePoint(const CLongPoint_AC& point) const {
    return ConvertPointForRotation(PointOf(point), PointOf(GetSize()), CurrentRotation());
}

// A click in the picture switches the cluster to click mode and balances on that point. The
// picture is rendered again only if the handler accepted the point.
void TClickBalanceView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) {
    if (fHandler == nullptr)
        return;
    const Point point = ConvertMousePoint(theMouse);
    if (auto* cluster =
            dynamic_cast<TCluster*>(GetWindow() != nullptr ? GetWindow()->FindSubView(kBalanceCluster) : nullptr))
        cluster->SetCurrentChoice(kClickMode, true);
    if (fHandler->DoClickBalance(point, PointOf(GetSize())) == 0)
        ReloadImage();
}

// Serves as the window's live readout: it shows the colour and position under the mouse, and the
// cursor itself stays the default one.
SInt16 TClickBalanceView::GetCursorID() {
    TWindow* window = GetWindow();
    if (window == nullptr || fPicture == nullptr)
        return kDefaultCursorID;
    // Asked between the passes of the event loop: the fields are drawn with the window's next update, not here.
    const auto readout = [window](IDType id, double value) { SetNumber(window, id, value, false); };
    const CLongPoint_AC mouse = GetMouseLocation();
    const Rect bounds = myGetPortRect(fPicture);
    if (mouse.h >= 0 && mouse.v >= 0 && mouse.h < bounds.right - bounds.left && mouse.v < bounds.bottom - bounds.top) {
        // The pixel the view shows under the mouse: the picture is drawn 1:1.
        PixMapHandle map = GetGWorldPixMap(fPicture);
        // Relies on 32-bit pixels: the row offset plus four bytes per column. With 2560 bytes a
        // row, the mouse at v 3, h 10 reads at 3 * 2560 + 40 = 7720.
        const auto* p =
            reinterpret_cast<const UInt8*>(GetPixBaseAddr(map)) + mouse.v * GetPixRowBytes(map) + mouse.h * 4;
        // Byte 0 of a 32-bit pixel holds no colour; red, green and blue follow. Outside the
        // picture these fields keep their last values while the position goes on changing.
        readout(ID("red "), p[1]);
        readout(ID("gree"), p[2]);
        readout(ID("blue"), p[3]);
    }
    const CLongPoint_AC inWindow = LocalToWindow(mouse);
    readout(ID("horz"), double(inWindow.h));
    readout(ID("vert"), double(inWindow.v));
    const Point converted = ConvertMousePoint(mouse);
    // Brings the converted point up to the scale of the input: column 25 at factor 4 is shown as
    // 100. A factor below 1 counts as 1, so the position is never zeroed by it.
    const SInt16 scale = CurrentInput() != nullptr ? std::max<SInt16>(1, CurrentInput()->GetScalingFactor()) : 1;
    readout(ID("colx"), double(converted.h) * scale);
    readout(ID("coly"), double(converted.v) * scale);
    return kDefaultCursorID;
}

void TClickBalanceView::Draw(const CLongRect_AC&) {
    if (fPicture == nullptr)
        return;
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // CopyBits tints the copy with the port's foreground and background colours, so they must be
    // black and white for the picture to keep its own.
    RGBForeColor(&black);
    RGBBackColor(&white);
    const Rect source = myGetPortRect(fPicture);
    CLongRect_AC extent;
    GetExtent(extent);
    // The target has the picture's own size and starts at the view's top left corner. GetCursorID
    // depends on this when it takes the mouse position as a pixel index.
    const Rect target = ViewToQD(CLongRect_AC(extent.left, extent.top, extent.left + (source.right - source.left),
                                              extent.top + (source.bottom - source.top)));
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyBits(GetPortBitMapForCopyBits(fPicture), GetPortBitMapForCopyBits(port), &source, &target, srcCopy, nullptr);
}

// The window

TClickBalanceView* TClickBalanceWindow::View() {
    // Null if the view is absent or of another class.
    return dynamic_cast<TClickBalanceView*>(FindSubView(kPicture));
}

// Dispatches by the identifier of the control that sent the event. Until SetHandler has given the
// view its handler, events get no further than the inherited method.
void TClickBalanceWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    TClickBalanceView* view = View();
    TBaseKodakProCameraHandler* handler = view != nullptr ? view->GetHandler() : nullptr;
    if (handler == nullptr || source == nullptr)
        return;
    const IDType id = source->GetIdentifier();
    // While a thumb is dragged, the button is down and TLiveSlider keeps sending events. The
    // slider branches wait for the release, so a drag does not render the picture at each step.
    const bool released = !Button();
    auto* popup = dynamic_cast<TPopup*>(source);
    auto* control = dynamic_cast<TCtlMgr*>(source);
    if (id == kIlluminantPopup && popup != nullptr) {
        if (handler->SetIlluminant(short(popup->GetCurrentItem() - 1)) == 0)
            view->ReloadImage();
        // The Kelvin range belongs to the illuminant, so it follows the popup even if the handler
        // refused the new one.
        view->SetKelvinSliders(short(popup->GetCurrentItem() - 1));
    } else if (id == kKelvinSlider && control != nullptr && released) {
        // A Kelvin value works on a preset illuminant, so the cluster is moved to that mode.
        if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(kBalanceCluster)))
            cluster->SetCurrentChoice(kPresetMode, true);
        TPopup* illuminant = PopupIn(this, kIlluminantPopup);
        handler->SetKelvinSettings(static_cast<unsigned short>(control->GetValue()),
                                   short((illuminant != nullptr ? illuminant->GetCurrentItem() : 1) - 1));
        SetNumber(this, ID("valk"), double(control->GetValue()));
        view->ReloadImage();
    } else if (id == kExposureSlider && control != nullptr && released) {
        if (handler->SetExposure(float(control->GetValue()) / 10.0f) == 0)
            view->ReloadImage();
    } else if (id == kPresetMode || id == kClickMode || id == kCustomMode || id == kAutoMode) {
        if (eventNumber == mRadioHit)
            view->DoBalanceChange(id);
    } else if (id == kSharpnessPopup && popup != nullptr) {
        handler->SetSharpness(SharpnessOfItem(popup->GetCurrentItem()));
        view->ReloadImage();
    } else if (id == kLookPopup && popup != nullptr) {
        tMetaData data = view->GetMetaData();
        handler->SetLook(&data, popup->GetCurrentItem());
        view->ReloadImage();
    } else if (id == kDefaultsButton) {
        // The alert answers the number of the button pressed, and the defaults are overwritten
        // only for button 1.
        if (StopAlert(kStoreKodakDefaultsAlert, nullptr) == 1)
            view->SetDefaults();
    } else if (id == kLoadButton) {
        view->LoadDefaults();
    } else if (id == kNoisePopup && popup != nullptr) {
        // Item 1 is mode 0. Item 5 therefore gives mode 4, which shows threshold and radius and
        // swaps the plain noise button for the one that opens the dialog with both sliders.
        const long mode = popup->GetCurrentItem() - 1;
        handler->SetNoiseReductionMode(mode);
        // The fields are filled from the handler before their groups are shown, so they do not
        // appear with the numbers of an earlier mode.
        if (mode > 2)
            SetNumber(this, kThresholdNumber, double(handler->GetNoiseReductionValue()));
        if (mode > 3)
            SetNumber(this, kRadiusValue, double(handler->GetNoiseRadius()));
        ShowSubView(this, kThresholdGroup, mode > 2);
        ShowSubView(this, kRadiusFields, mode > 3);
        view->ReloadImage();
        ShowSubView(this, kNoiseButton, mode < 4);
        ShowSubView(this, kNoiseRadiusButton, mode > 3);
        if (TView* above = popup->GetSuperView())
            above->ForceRedraw();
    } else if (id == kNoiseButton) {
        OpenNoiseDialog(false);
    } else if (id == kNoiseRadiusButton) {
        OpenNoiseDialog(true);
    } else if (id == kSharpeningButton) {
        OpenSharpeningDialog();
    } else if (id == kFineBalanceButton) {
        OpenFineBalanceDialog();
    } else if (id == kToneButton) {
        OpenToneDialog();
    } else {
        // The radio buttons reach only modes 0 to 3, so the threshold belongs to the last one
        // alone and no radius is involved.
        for (int n = 0; n < 4; ++n)
            if (id == kNoiseModes[n] && eventNumber == mRadioHit) {
                handler->SetNoiseReductionMode(n);
                ShowSubView(this, kThresholdGroup, n == 3);
            }
    }
}

namespace {

// Makes the dialog of that view, lets `fill` set it up, poses it modally, lets `confirmed` read it when it ended
// with OK, and closes and frees it in every case. False when the dialog could not be made.
template <class Dialog, class Fill, class Confirmed>
bool PoseFineTuning(SInt16 viewID, Fill fill, Confirmed confirmed) {
    // The view server may be absent, or the window may not be of the expected class; both end in a
    // beep and false, and neither `fill` nor `confirmed` is called.
    auto* dialog =
        dynamic_cast<Dialog*>(gViewServer != nullptr ? gViewServer->NewTemplateWindow(viewID, nullptr) : nullptr);
    if (dialog == nullptr) {
        SysBeep(1);
        return false;
    }
    fill(*dialog);
    const bool ok = dialog->PoseModally() == kOK;
    // The dialog's fields must be read before Close, which frees them together with the dialog.
    if (ok)
        confirmed(*dialog);
    dialog->SetFreeOnClosing(true);
    dialog->Close();
    return ok;
}

} // namespace

// Poses the dialog with the threshold alone or with threshold and radius. DoEvent has already
// checked the view and its handler, so they are not tested again here.
void TClickBalanceWindow::OpenNoiseDialog(bool withRadius) {
    TClickBalanceView* view = View();
    TBaseKodakProCameraHandler* handler = view->GetHandler();
    const long noise = handler->GetNoiseReductionValue();
    if (!withRadius) {
        PoseFineTuning<TNoiseThresholdWindow>(
            kNoiseThresholdView,
            [&](TNoiseThresholdWindow& dialog) {
                dialog.SetHandler(handler);
                SetSliderAndNumber(&dialog, kNoIdentifier, ID("numb"), ID("nois"), noise);
            },
            [&](TNoiseThresholdWindow& dialog) {
                // If the number field is not found, the threshold read before the dialog opened is
                // kept.
                const long value = NumberIn(&dialog, ID("numb"), noise);
                handler->SetNoiseReductionValue(value);
                SetNumber(this, kThresholdNumber, double(value));
                view->ReloadImage();
            });
        return;
    }
    PoseFineTuning<TNoiseThresholdWindow>(
        kNoiseThresholdRadiusView,
        [&](TNoiseThresholdWindow& dialog) {
            dialog.SetHandler(handler);
            // This dialog has two sliders, so each pair is looked up inside its own group, "stre"
            // for the threshold and "radi" for the radius.
            SetSliderAndNumber(&dialog, ID("stre"), ID("numb"), ID("nois"), noise);
            SetSliderAndNumber(&dialog, ID("radi"), ID("nmbr"), ID("sldr"), handler->GetNoiseRadius());
        },
        [&](TNoiseThresholdWindow& dialog) {
            const long value = NumberInGroup(&dialog, ID("stre"), ID("numb"));
            handler->SetNoiseReductionValue(value);
            SetNumber(this, kThresholdNumber, double(value));
            const long radius = NumberInGroup(&dialog, ID("radi"), ID("nmbr"));
            handler->SetNoiseRadius(radius);
            SetNumber(this, kRadiusValue, double(radius));
            view->ReloadImage();
        });
}

void TClickBalanceWindow::OpenSharpeningDialog() {
    TClickBalanceView* view = View();
    TBaseKodakProCameraHandler* handler = view->GetHandler();
    PoseFineTuning<TSharpeningWindow>(
        kSharpeningView,
        [&](TSharpeningWindow& dialog) {
            dialog.SetHandler(handler);
            long values[3] = {};
            if (handler->GetNewSharpness(values) == 0)
                for (int i = 0; i < 3; ++i)
                    SetSliderAndNumber(&dialog, kSharpeningNumbers[i], ID("numb"), ID("nois"), values[i]);
        },
        [&](TSharpeningWindow& dialog) {
            long values[3] = {};
            for (int i = 0; i < 3; ++i) {
                values[i] = NumberInGroup(&dialog, kSharpeningNumbers[i], ID("numb"));
                SetNumber(this, kSharpeningNumbers[i], double(values[i]));
            }
            // All three values are set in one call after the loop, so the picture is rendered
            // once.
            handler->SetNewSharpness(values);
            view->ReloadImage();
        });
}

// The dialog gets the handler and the view, so it can change the balance and show it while open.
// Nothing is left to read on OK; on any other end, the balance saved beforehand is put back and
// rendered.
void TClickBalanceWindow::OpenFineBalanceDialog() {
    TClickBalanceView* view = View();
    TBaseKodakProCameraHandler* handler = view->GetHandler();
    short saved[3] = {};
    handler->GetColorBalance(saved);
    const bool ok = PoseFineTuning<TFineBalanceWindow>(
        kFineBalanceView, [&](TFineBalanceWindow& dialog) { dialog.SetHandler(handler, view); },
        [](TFineBalanceWindow&) {});
    if (ok) {
        view->ReloadImage();
        view->SetColorBalanceSettings();
    } else {
        handler->SetColorBalance(saved);
        view->ReloadImage();
    }
}

// Works like the fine balance dialog: the levels are saved first and restored unless the dialog
// ends with OK. On OK, only the window's number fields are brought up to date here.
void TClickBalanceWindow::OpenToneDialog() {
    TClickBalanceView* view = View();
    TBaseKodakProCameraHandler* handler = view->GetHandler();
    float saved[3] = {};
    handler->GetExposureLevelsID(saved);
    const bool ok = PoseFineTuning<TToneSliderWindow>(
        kToneLevelsView, [&](TToneSliderWindow& dialog) { dialog.SetHandler(handler, view); },
        [](TToneSliderWindow&) {});
    if (ok) {
        float levels[3] = {};
        handler->GetExposureLevelsID(levels);
        for (int i = 0; i < 3; ++i)
            SetNumber(this, kToneNumbers[i], levels[i]);
    } else {
        handler->SetExposureLevelsID(saved);
        view->ReloadImage();
    }
}

// The exposure slider

void TLiveSlider::DoControlAction(SInt16 part) {
    TSlider::DoControlAction(part);
    // Only a drag of the thumb is followed live; clicks on other parts are left to the inherited
    // method.
    if (part != kControlIndicatorPart)
        return;
    TWindow* window = GetWindow();
    SetNumber(window, kExposureNumber, double(GetValue()) / 10.0);
    // Serving the event loop lets the new number be drawn during the drag. It may also change the
    // drawing port, so Focus restores the slider's before going on.
    myApplicationPollEvent();
    Focus();
    if (window != nullptr)
        window->DoEvent(kLiveSliderEvent, this, nullptr);
    myApplicationPollEvent();
}

// The handler's side

OSType TBaseKodakProCameraHandler::DoNewClickBalance(FSSpec file) {
    TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kClickBalanceView, nullptr) : nullptr;
    auto* view = window != nullptr ? dynamic_cast<TClickBalanceView*>(window->FindSubView(kPicture)) : nullptr;
    if (view == nullptr) {
        if (window != nullptr) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
        return FOUR_CHAR_CODE("canc");
    }
    // Must precede the posing: this opens the raw file, makes it the current image and fills the
    // controls.
    view->SetHandler(this, &file);
    const IDType answer = window->PoseModally();
    // The image is null if the file could not be opened. Identifiers other than the three tested
    // here write nothing, so the changes are dropped with the image.
    if (answer == FOUR_CHAR_CODE("done") && fImage != nullptr)
        KPDCSavePersistentAttributes(fImage);
    else if (answer == FOUR_CHAR_CODE("all "))
        ApplySettingsToOtherImages(false);
    else if (answer == FOUR_CHAR_CODE("mrkd"))
        ApplySettingsToOtherImages(true);
    // Closing frees the window and its view, whose destructor closes the raw file. Saving and
    // applying to other pictures need the open image and so come first.
    window->SetFreeOnClosing(true);
    window->Close();
    return OSType(answer);
}

// Answers 'unkn' when the name is not that of a raw file or no family opens it, so a caller can
// tell this from 'canc'.
OSType KodakColorBalance(const FSSpec& file) {
    if (!isKodakProImageFile(file))
        return FOUR_CHAR_CODE("unkn");
    for (int n = 0; n < 3; ++n) {
        TBaseKodakProCameraHandler* reader = Reader(n);
        const KPDCError answer = reader->CanHandleFile(file);
        if (answer == 0)
            return reader->DoNewClickBalance(file);
        // A refused access would be the same for each family, so the search ends with a message.
        // Other errors only mean that the next handler is asked.
        if (answer == permErr || answer == wrPermErr || answer == afpAccessDenied) {
            DisplayNormalMessage("File is write protected!");
            return FOUR_CHAR_CODE("canc");
        }
    }
    return FOUR_CHAR_CODE("unkn");
}

// Must run before the first window is made: the view server creates views by the class named in
// their description and needs the class registered.
void RegisterKodakColorWindowClasses() {
    RegisterClass_TClickBalanceView();
    RegisterClass_TClickBalanceWindow();
    RegisterClass_TLiveSlider();
    RegisterKodakFineTuningClasses();
}
