/*
 * Fills six pop-ups from what the connected camera allows and sends the choices back to it.
 * DoPostCreate builds each menu through BuildPopup, which also fills the matching value list. From
 * then on menu item n stands for element n-1 of that list, and both DoEvent and SetAsDefault
 * depend on this pairing. A pop-up event sets one property at once, while the defaults button
 * gathers all six values into the saved record. The remaining functions register the camera window
 * classes and pose the window.
 */
#include "station/camera/TMyCanonCameraControlWindow.h"

#include "foundation/MenuHelpers.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecords.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/camera/CanonValueTexts.h"
#include "station/camera/TCameraStatusWindow.h"
#include "station/camera/TKodakUtilWindow.h"
#include "station/camera/TMyCanonCameraHandler.h"
#include "station/camera/TNikonCameraControlWindow.h"
#include "station/camera/kodak/TClickBalanceWindow.h"

MA_DEFINE_CLASS(TMyCanonCameraControlWindow)

namespace {

constexpr IDType kWhiteBalancePopup = ID("whbl");
constexpr IDType kImageQualityPopup = ID("size");
constexpr IDType kAperturePopup = ID("aper");
constexpr IDType kShutterSpeedPopup = ID("shut");
constexpr IDType kISOPopup = ID("isos");
constexpr IDType kExposurePopup = ID("expo");
constexpr IDType kDefaultsButton = ID("defa");

constexpr const char kNotAvailable[] = "N/A...";

// Item 1 is deleted each time because the items behind it move up, so the count alone ends the
// loop.
void emptyMenu(MenuHandle menu) {
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, 1);
}

// The allowed value of the pop-up's current item; the description's first value when the item is none of them
// (a pop-up that shows "N/A..." stores what its empty description holds).
EdsUInt32 chosenValue(const TPopup* popup, const EdsPropertyDesc& desc) {
    // A missing pop-up counts as item 0, which fails the range test below and takes the first
    // value.
    const SInt16 item = popup != nullptr ? popup->GetCurrentItem() : 0;
    // Menu items count from 1 and the list from 0: item 3 is propDesc[2].
    if (item >= 1 && item <= desc.numElements)
        return EdsUInt32(desc.propDesc[item - 1]);
    // BuildPopup zeroes the list of an unavailable setting, so this gives 0. A stored file type of
    // 0 makes the handler's ApplySavedDefaults skip the whole record.
    return EdsUInt32(desc.propDesc[0]);
}

} // namespace

void TMyCanonCameraControlWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fHandler = dynamic_cast<TMyCanonCameraHandler*>(getCurrentCameraHandler());
    // Ties each pop-up to its property, the member that keeps its values and the function that
    // words a value the camera interface cannot name. A new setting also needs a row in DoEvent
    // and a line in SetAsDefault.
    struct Row {
        IDType id;
        EdsPropertyID property;
        EdsPropertyDesc* desc;
        CStr255_AC (*text)(long);
    } rows[] = {
        {kWhiteBalancePopup, kEdsPropID_WhiteBalance, &fWhiteBalanceDesc, getWhiteBalanceStringFromValue},
        {kImageQualityPopup, kEdsPropID_ImageQuality, &fImageQualityDesc, getImageQualityFromValue},
        {kAperturePopup, kEdsPropID_Av, &fApertureDesc, getApertureStringFromValue},
        {kShutterSpeedPopup, kEdsPropID_Tv, &fShutterSpeedDesc, getShutterSpeedStringFromValue},
        {kISOPopup, kEdsPropID_ISOSpeed, &fISODesc, getISOStringFromValue},
        {kExposurePopup, kEdsPropID_ExposureCompensation, &fExposureCompensationDesc, getExposureCompensationFromValue},
    };
    for (const Row& row : rows) {
        auto* popup = dynamic_cast<TPopup*>(FindSubView(row.id));
        // A pop-up absent from the view leaves its value list empty, so the setting is stored as
        // 0.
        if (popup == nullptr)
            continue;
        MenuHandle menu = popup->GetMenu();
        // Only image quality has a second property to try. The second call clears the "N/A..."
        // item the first one left and fills the same list, so later code need not know which
        // property answered.
        if (BuildPopup(popup, menu, row.property, row.desc, row.text) == kCanonPopupNotAvailable &&
            row.id == kImageQualityPopup)
            BuildPopup(popup, menu, kEdsPropID_ImageQualityLegacy, row.desc, row.text);
    }
}

long TMyCanonCameraControlWindow::BuildPopup(TPopup* popup, MenuHandle& menu, EdsPropertyID property,
                                             EdsPropertyDesc* desc, CStr255_AC (*text)(long)) {
    // Looked up again on each call, so the pop-up is built for the handler that is current now;
    // DoEvent and SetAsDefault later use this same pointer.
    fHandler = dynamic_cast<TMyCanonCameraHandler*>(getCurrentCameraHandler());
    if (popup == nullptr || desc == nullptr)
        return kCanonPopupNotAvailable;
    // The caller's handle is filled in when it is null, which lets a second call for the same
    // pop-up reuse it.
    if (menu == nullptr)
        menu = popup->GetMenu();
    if (menu == nullptr)
        return kCanonPopupNotAvailable;
    *desc = EdsPropertyDesc{};
    // Having no handler is turned into an error here, so the code after the failure branch can use
    // fHandler without testing it.
    const EdsError error =
        fHandler != nullptr ? fHandler->GetPropertyItems(property, desc) : EdsError(EDS_ERR_DEVICE_NOT_FOUND);
    emptyMenu(menu);
    // Success with an empty list counts as unavailable too. The list is zeroed again because a
    // failed call may have written part of it, and numElements of 0 is what keeps DoEvent from
    // sending anything.
    if (error != EDS_ERR_OK || desc->numElements <= 0) {
        *desc = EdsPropertyDesc{};
        myAppendMenu(menu, CStr255_AC(kNotAvailable), false);
        DisableMenuItem(menu, 1);
        popup->SetPopup(menu, 1, true);
        popup->DimState(true, true);
        return kCanonPopupNotAvailable;
    }
    // A value the camera interface has no name for is shown as the camera names it.
    for (EdsInt32 i = 0; i < desc->numElements; ++i) {
        CStr255_AC name;
        if (fHandler->GetPropertyValueName(property, EdsUInt32(desc->propDesc[i]), name) != EDS_ERR_OK)
            name = text(desc->propDesc[i]);
        myAppendMenu(menu, name, false);
    }
    // Starts at item 1, so the menu has a valid selection even if the current value cannot be read
    // or is not among the allowed ones. With the values 8, 16, 32 and a current value of 16, the
    // match at index 1 selects item 2.
    EdsUInt32 current = 0;
    SInt16 selected = 1;
    if (fHandler->GetProperty(property, sizeof current, &current) == EDS_ERR_OK)
        for (EdsInt32 i = 0; i < desc->numElements; ++i)
            if (EdsUInt32(desc->propDesc[i]) == current) {
                selected = SInt16(i + 1);
                break;
            }
    popup->SetPopup(menu, selected, true);
    popup->DimState(false, true);
    return 0;
}

void TMyCanonCameraControlWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // A null source gets kNoIdentifier and a null pop-up, so it falls through to the base class.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    auto* popup = dynamic_cast<TPopup*>(source);
    struct Row {
        IDType id;
        const EdsPropertyDesc* desc;
        EdsError (TMyCanonCameraHandler::*set)(EdsUInt32);
    } rows[] = {
        {kWhiteBalancePopup, &fWhiteBalanceDesc, &TMyCanonCameraHandler::SetWhiteBalance},
        {kImageQualityPopup, &fImageQualityDesc, &TMyCanonCameraHandler::SetImageQuality},
        {kAperturePopup, &fApertureDesc, &TMyCanonCameraHandler::SetAperture},
        {kShutterSpeedPopup, &fShutterSpeedDesc, &TMyCanonCameraHandler::SetShutterSpeed},
        {kISOPopup, &fISODesc, &TMyCanonCameraHandler::SetISO},
        {kExposurePopup, &fExposureCompensationDesc, &TMyCanonCameraHandler::SetExposureCompensation},
    };
    if (popup != nullptr && fHandler != nullptr) {
        for (const Row& row : rows) {
            // The range test also covers a pop-up showing "N/A...": its item is 1 but its
            // numElements is 0, so nothing is sent.
            const SInt16 item = popup->GetCurrentItem();
            // The camera's answer is not shown: a value it refuses leaves it as it was.
            if (row.id == id && item >= 1 && item <= row.desc->numElements)
                (fHandler->*row.set)(EdsUInt32(row.desc->propDesc[item - 1]));
        }
    }
    // Outside the handler test, so defaults can be stored without a Canon handler.
    if (id == kDefaultsButton)
        SetAsDefault();
    // The base class runs last, after the camera or the record has taken the choice, and sees the
    // event whether or not it was used above.
    TWindow::DoEvent(eventNumber, source, event);
}

void TMyCanonCameraControlWindow::SetAsDefault() {
    auto popup = [this](IDType id) { return dynamic_cast<TPopup*>(FindSubView(id)); };
    tCanonCameraSettings* record = getMyCanonCameraSettings();
    // Starts from the stored record, so whatever is not assigned below keeps its value. That
    // includes the legacy marker when there is no handler.
    CanonCameraDefaults d = ReadCanonCameraDefaults(*record);
    d.fileType = chosenValue(popup(kImageQualityPopup), fImageQualityDesc);
    d.whiteBalance = chosenValue(popup(kWhiteBalancePopup), fWhiteBalanceDesc);
    d.EVValue = chosenValue(popup(kExposurePopup), fExposureCompensationDesc);
    d.shutterSpeed = chosenValue(popup(kShutterSpeedPopup), fShutterSpeedDesc);
    d.aperture = chosenValue(popup(kAperturePopup), fApertureDesc);
    d.ISO = chosenValue(popup(kISOPopup), fISODesc);
    // Image quality values differ between legacy and newer cameras. The marker records which kind
    // these came from, and ApplySavedDefaults compares it before sending the quality.
    if (fHandler != nullptr)
        d.legacyMarker = fHandler->IsLegacyCamera() ? kCanonLegacyMarker : 0;
    WriteCanonCameraDefaults(*record, d);
    myWriteCanonCameraPref(true);
}

void RegisterCameraClasses() {
    RegisterClass_TMyCanonCameraControlWindow();
    RegisterClass_TCameraStatusWindow();
    RegisterNikonCameraClasses();
    RegisterKodakColorWindowClasses();
    RegisterClass_TKodakUtilWindow();
}

IDType OpenCanonCameraControlWindow() {
    TWindow* window = gViewServer->NewTemplateWindow(kCanonCameraControlView, nullptr);
    if (window == nullptr)
        return kNoIdentifier;
    // The answer is kept in a local because the window is freed by the Close that follows; it must
    // not be touched after that.
    const IDType answer = window->PoseModally();
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}
