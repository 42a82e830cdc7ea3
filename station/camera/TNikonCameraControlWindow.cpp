/*
 * Runs the two modal windows in which the operator changes a connected Nikon camera's settings.
 * The control window fills its menus from the camera and passes each choice on at once, while its
 * defaults button copies the controls into the stored settings record and saves that. The
 * fine-tune window, opened from it, works from the record: a moved slider goes both to the camera
 * and to the record in memory. Both windows take the current model when they are created and still
 * open without one, though nothing then reaches a camera.
 */
#include "station/camera/TNikonCameraControlWindow.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecords.h"
#include "station/camera/TNikonCameraHandler.h"

#include <cmath>
#include <cstdio>

MA_DEFINE_CLASS(TNikonCameraControlWindow)
MA_DEFINE_CLASS(TFineTuneWindow)

namespace {

constexpr IDType kFileTypePopup = ID("type");
constexpr IDType kWhiteBalancePopup = ID("whba");
constexpr IDType kExposureModePopup = ID("expo");
constexpr IDType kExposureSlider = ID("exco");
constexpr IDType kExposureText = ID("rslt");
constexpr IDType kImageSizePopup = ID("imsz");
constexpr IDType kShutterSpeedPopup = ID("shsp");
constexpr IDType kAperturePopup = ID("aper");
constexpr IDType kSensitivityPopup = ID("isos");
constexpr IDType kDefaultsButton = ID("defa");
constexpr IDType kFineTuneButton = ID("fine");

// The 31 slider positions run from -5 to +5 EV in steps of a third, with 0 EV at position 15. The
// index is the slider value, so both tables must keep the same length and order.
const double kForward[31] = {-5,    -4.66, -4.33, -4,    -3.66, -3.33, -3,   -2.66, -2.33, -2,   -1.66,
                             -1.33, -1,    -0.66, -0.33, 0,     0.34,  0.67, 1,     1.34,  1.67, 2,
                             2.34,  2.67,  3,     3.34,  3.67,  4,     4.34, 4.67,  5};
// Kept as it was: the reverse's positive side differs from the forward table's (.33/.66 against .34/.67).
const double kReverse[31] = {-5,    -4.66, -4.33, -4,    -3.66, -3.33, -3,   -2.66, -2.33, -2,   -1.66,
                             -1.33, -1,    -0.66, -0.33, 0,     0.33,  0.66, 1,     1.33,  1.66, 2,
                             2.33,  2.66,  3,     3.33,  3.66,  4,     4.33, 4.66,  5};

struct Tune {
    IDType slider;
    IDType number;
    int offset;
};
// Ties a slider to the text beside it and to its stored field. The slider identifiers are the ones
// FineTuneWhiteBalance switches on, so a new row needs a case there and one in tuneField.
const Tune kTunes[6] = {
    {ID("disu"), ID("rsl1"), kNikonTuneSunnyOffset},       {ID("shad"), ID("rsl2"), kNikonTuneShadeOffset},
    {ID("clou"), ID("rsl3"), kNikonTuneCloudyOffset},      {ID("inca"), ID("rsl4"), kNikonTuneIncandescentOffset},
    {ID("fluo"), ID("rsl5"), kNikonTuneFluorescentOffset}, {ID("flas"), ID("rsl6"), kNikonTuneFlashOffset},
};

// The offset serves only as a key to pick the member. Returning a reference lets the same function
// read a value for display and store a changed one. Any offset without a case of its own means the
// flash field.
SInt16& tuneField(NikonCameraDefaults& d, int offset) {
    switch (offset) {
    case kNikonTuneSunnyOffset:
        return d.tuneSunny;
    case kNikonTuneShadeOffset:
        return d.tuneShade;
    case kNikonTuneCloudyOffset:
        return d.tuneCloudy;
    case kNikonTuneIncandescentOffset:
        return d.tuneIncandescent;
    case kNikonTuneFluorescentOffset:
        return d.tuneFluorescent;
    default:
        return d.tuneFlash;
    }
}

TNikonBaseCameraHandler* currentModel() {
    TNikonCameraHandler* handler = currentNikonHandler();
    return handler != nullptr ? handler->GetModel() : nullptr;
}

// A view that is missing from the template or is no static text is passed over without a message.
void setText(TWindow* window, IDType id, const CStr255_AC& text) {
    if (auto* view = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        view->SetText(text, true);
}

} // namespace

double getExposureFloatValue(short position) {
    // Position 30 falls to the constant, which equals the table's last entry. Any position outside
    // the table, negative ones included, gives 5.0 as well, so the table is never read out of
    // bounds.
    return position >= 0 && position < 30 ? kForward[position] : 5.0;
}

short getExposureShortValue2(double ev) {
    // The comparison is exact, so the value must already be cut to two decimals as SetSettings
    // does: 0.33 gives position 16, but 0.3333 matches nothing and gives
    // kNikonExposureOutsideTable.
    for (short i = 0; i < 31; ++i)
        if (ev == kReverse[i])
            return i;
    return kNikonExposureOutsideTable;
}

CStr255_AC ExposureText(short position) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f EV", getExposureFloatValue(position));
    return CStr255_AC(text);
}

// The control window

void TNikonCameraControlWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The model is looked up once, here, and used for as long as the window is open. Without one
    // the controls stay as the template made them, and DoEvent then handles only the buttons.
    fModel = currentModel();
    if (fModel == nullptr)
        return;
    // These menus are rebuilt because their choices come from the camera. White balance and
    // exposure mode keep the menus of the template, and SetSettings just selects their current
    // item.
    const std::pair<IDType, UInt32> rows[] = {
        {kImageSizePopup, kNkMAIDCapability_ImageSize},  {kShutterSpeedPopup, kNkMAIDCapability_ShutterSpeed},
        {kAperturePopup, kNkMAIDCapability_Aperture},    {kSensitivityPopup, kNkMAIDCapability_Sensitivity},
        {kFileTypePopup, kNkMAIDCapability_RawJpegType},
    };
    for (auto [id, capability] : rows) {
        auto* popup = dynamic_cast<TPopup*>(FindSubView(id));
        if (popup == nullptr)
            continue;
        MenuHandle menu = popup->GetMenu();
        const short current = fModel->CreateCameraSettingPopup(capability, menu);
        // The first three calls hold back drawing, and the last one draws once the menu, its range
        // and the current item agree. Without a menu the maximum is 0.
        popup->SetPopup(menu, current, false);
        popup->SetMinimum(1, false);
        popup->SetMaximum(menu != nullptr ? CountMenuItems(menu) : 0, false);
        popup->SetCurrentItem(current, true);
    }
    SetSettings();
}

void TNikonCameraControlWindow::SetSettings() {
    if (fModel == nullptr)
        return;
    // Truncation, not rounding, brings the camera's thirds to the table's spelling: -0.6667
    // becomes -66.67, then -66, then -0.66, which is position 13. Rounding would give -0.67, which
    // is not in the table.
    const double ev = std::trunc(double(fModel->GetExposureCompensation()) * 100.0) / 100.0;
    const short position = getExposureShortValue2(ev);
    if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kExposureSlider)))
        slider->SetValue(position, true);
    setText(this, kExposureText, ExposureText(position));
    if (auto* popup = dynamic_cast<TPopup*>(FindSubView(kWhiteBalancePopup)))
        popup->SetCurrentItem(fModel->GetCameraSetting(kNkMAIDCapability_WBMode), true);
    if (auto* popup = dynamic_cast<TPopup*>(FindSubView(kExposureModePopup)))
        popup->SetCurrentItem(fModel->GetCameraSetting(kNkMAIDCapability_ExposureMode), true);
}

// Settings are handled first, then the two buttons, and the framework gets the event last in all
// cases. The buttons lie outside the model check, so the defaults can be saved and the fine-tune
// window opened without a camera.
void TNikonCameraControlWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    auto* popup = dynamic_cast<TPopup*>(source);
    if (fModel != nullptr) {
        if (id == kExposureSlider) {
            if (auto* slider = dynamic_cast<TCtlMgr*>(source)) {
                const short position = short(slider->GetValue());
                setText(this, kExposureText, ExposureText(position));
                // While the mouse button is held only the text follows the slider. The camera gets
                // the value from an event that arrives with the button up, which spares it the
                // positions passed during a drag.
                if (!Button())
                    fModel->SetExposureCompensation(float(getExposureFloatValue(position)));
            }
        } else if (id == kFileTypePopup && popup != nullptr) {
            const short item = popup->GetCurrentItem();
            Str255 text{};
            if (MenuHandle menu = popup->GetMenu())
                GetMenuItemText(menu, item, text);
            // The menu text is a Pascal string: byte 0 is the length and the characters start at
            // byte 1. The length test keeps shorter names from matching, and without a menu the
            // empty text counts as not raw.
            const bool raw = text[0] >= 3 && std::memcmp(text + 1, "RAW", 3) == 0;
            fModel->ChangeFileType(item, short(raw ? 1 : 0));
            // The image sizes on offer can depend on the file type, so that menu is read from the
            // camera again after the change; its old item numbers may no longer fit.
            if (auto* size = dynamic_cast<TPopup*>(FindSubView(kImageSizePopup))) {
                MenuHandle menu = size->GetMenu();
                const short current = fModel->CreateCameraSettingPopup(kNkMAIDCapability_ImageSize, menu);
                size->SetPopup(menu, current, false);
                size->SetMinimum(1, false);
                size->SetMaximum(menu != nullptr ? CountMenuItems(menu) : 0, false);
                size->SetCurrentItem(current, true);
            }
        } else if (popup != nullptr) {
            // The file type is absent here because it has its own branch above, which also sets
            // the extension. A pop-up with an identifier not listed changes nothing.
            const std::pair<IDType, UInt32> rows[] = {
                {kWhiteBalancePopup, kNkMAIDCapability_WBMode}, {kExposureModePopup, kNkMAIDCapability_ExposureMode},
                {kImageSizePopup, kNkMAIDCapability_ImageSize}, {kShutterSpeedPopup, kNkMAIDCapability_ShutterSpeed},
                {kAperturePopup, kNkMAIDCapability_Aperture},   {kSensitivityPopup, kNkMAIDCapability_Sensitivity},
            };
            for (auto [row, capability] : rows)
                if (row == id)
                    fModel->ChangeCameraSetting(capability, popup->GetCurrentItem());
        }
    }
    if (id == kDefaultsButton)
        SetAsDefault();
    if (id == kFineTuneButton)
        GoToFineTuneWindow();
    TWindow::DoEvent(eventNumber, source, event);
}

void TNikonCameraControlWindow::SetAsDefault() {
    tNikonCameraSettings* record = getMyNikonCameraSettings();
    // Starting from the stored values keeps the six fine-tune fields, which have no control in
    // this window. Writing a fresh NikonCameraDefaults instead would reset them to 0.
    NikonCameraDefaults d = ReadNikonCameraDefaults(*record);
    // Answers the item selected in the pop-up, or the stored value when the window has no such
    // pop-up.
    auto item = [this](IDType id, SInt16 keep) {
        auto* popup = dynamic_cast<TPopup*>(FindSubView(id));
        return popup != nullptr ? SInt16(popup->GetCurrentItem()) : keep;
    };
    d.fileType = item(kFileTypePopup, d.fileType);
    d.whiteBalance = item(kWhiteBalancePopup, d.whiteBalance);
    d.exposureMode = item(kExposureModePopup, d.exposureMode);
    d.imageSize = item(kImageSizePopup, d.imageSize);
    d.shutterSpeed = item(kShutterSpeedPopup, d.shutterSpeed);
    d.aperture = item(kAperturePopup, d.aperture);
    d.sensitivity = item(kSensitivityPopup, d.sensitivity);
    // The value is stored in EV, not as a slider position: position 16 is kept as 0.34.
    if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kExposureSlider)))
        d.exposureCompensation = float(getExposureFloatValue(short(slider->GetValue())));
    WriteNikonCameraDefaults(*record, d);
    // Saves the whole record, and with it any fine-tune values changed in memory since the last
    // save.
    myWriteNikonCameraPref(true);
}

void TNikonCameraControlWindow::GoToFineTuneWindow() {
    TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kNikonFineTuneView, nullptr) : nullptr;
    if (window == nullptr) {
        SysBeep(1);
        SysBeep(1);
        return;
    }
    // The call returns once the operator has dismissed the window. Freeing on close is switched on
    // only then, so the window must not be used after Close.
    window->PoseModally();
    window->SetFreeOnClosing(true);
    window->Close();
}

// The fine-tune window

void TFineTuneWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fModel = currentModel();
    // The range is set before SetSettings places the values, so that they meet the limits of -3 to
    // 3 and not those of the template. Unlike the control window, this one goes on without a
    // model, since its values come from the record.
    for (const Tune& t : kTunes)
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(t.slider))) {
            slider->SetMinimum(-3, false);
            slider->SetMaximum(3, false);
        }
    SetSettings();
}

void TFineTuneWindow::SetSettings() {
    // Shows the stored tuning, not what the camera currently reports; the model is not asked here.
    NikonCameraDefaults d = ReadNikonCameraDefaults(*getMyNikonCameraSettings());
    for (const Tune& t : kTunes) {
        const SInt16 value = tuneField(d, t.offset);
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(t.slider)))
            slider->SetValue(value, true);
        setText(this, t.number, CStr255_AC(std::to_string(value)));
    }
}

void TFineTuneWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // Only the row whose identifier matches the source acts; events from other controls pass
    // through to the framework. There is no test of the mouse button, so each event from a slider
    // sends its value.
    for (const Tune& t : kTunes) {
        auto* slider = dynamic_cast<TCtlMgr*>(source);
        if (t.slider != id || slider == nullptr)
            continue;
        const SInt16 value = SInt16(slider->GetValue());
        setText(this, t.number, CStr255_AC(std::to_string(value)));
        if (fModel != nullptr)
            fModel->FineTuneWhiteBalance(id, value);
        // Kept in memory; stored with the control window's next 'defa'.
        tNikonCameraSettings* record = getMyNikonCameraSettings();
        // The whole record is read, one field replaced and everything written back, so the other
        // settings in it stay as they were.
        NikonCameraDefaults d = ReadNikonCameraDefaults(*record);
        tuneField(d, t.offset) = value;
        WriteNikonCameraDefaults(*record, d);
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void RegisterNikonCameraClasses() {
    RegisterClass_TNikonCameraControlWindow();
    RegisterClass_TFineTuneWindow();
}

IDType OpenNikonCameraControlWindow() {
    TWindow* window =
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kNikonCameraControlView, nullptr) : nullptr;
    if (window == nullptr)
        return kNoIdentifier;
    // The answer has to be taken before Close, which frees the window. When the window cannot be
    // created the caller gets kNoIdentifier instead.
    const IDType answer = window->PoseModally();
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}
