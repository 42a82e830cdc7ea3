/*
 * Maps change codes to status lines through a fixed table and paints them in the window.
 * DoPostCreate finds the text view, Open subscribes to the image list, and DoUpdate then looks up
 * incoming codes and paints either the table's own text or what the current input handler reports.
 * Both routes end in ShowStatus. The input handler is fetched anew for every use, so the window
 * keeps no pointer to it.
 */
#include "station/camera/TCameraStatusWindow.h"

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/InputPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"

#include <cstdio>

MA_DEFINE_CLASS(TCameraStatusWindow)

namespace {

constexpr IDType kStatusText = ID("stat");
constexpr IDType kStatusIcon = ID("icn1");
constexpr IDType kGrabButton = ID("grab");

// The input types whose pictures come from a tethered camera: Kodak, Nikon and Canon.
bool HasShutterButton(SInt16 inputType) {
    return inputType == 7 || inputType == 17 || inputType == 18;
}

// In a row marked fromHandler, DoUpdate reads neither the colour, the icon nor the text.
struct StatusRow {
    long change;
    CameraStatusLine line;
};

// "\xC9" is the one-character ellipsis of the status texts; the texts with three full stops keep them.
const StatusRow kStatusRows[] = {
    {kImageAdded, {false, true, 0, nullptr}},
    {1328, {false, true, 0, nullptr}},
    {kShowStatusText, {false, true, 0, nullptr}},
    {1340, {false, true, 0, nullptr}},
    {kAcquiringImage, {true, false, kCameraStatusBusyIcon, "Acquiring Image From Camera\xC9"}},
    {1329, {true, false, kCameraStatusBusyIcon, "Re-Try Data Transfer\xC9"}},
    {1332, {true, false, kCameraStatusBusyIcon, "New file detected\xC9"}},
    {1337, {false, false, kCameraStatusBusyIcon, "Synchronizing\xC9"}},
    {kCardUnmounted, {false, false, kCameraStatusRestIcon, "PC-Card was unmounted\xC9"}},
    {kCameraDisconnected, {true, false, kCameraStatusBusyIcon, "CAMERA DISCONNECTED!"}},
    {kCameraUpdatingFile, {true, false, kCameraStatusBusyIcon, "CAMERA IS UPDATING IMAGE FILE\xC9"}},
    {1601, {true, false, kCameraStatusRestIcon, "WAITING for System To START..."}},
    {1602, {true, false, kCameraStatusBusyIcon, "SCAN YOUR BARCODE..."}},
    {1603, {true, false, kCameraStatusBusyIcon, "Waiting to Grab Image1..."}},
    {1604, {true, false, kCameraStatusBusyIcon, "Waiting to Grab Image2..."}},
    {1605, {true, false, kCameraStatusBusyIcon, "WAITING for System To Release..."}},
    {1606, {true, false, kCameraStatusBusyIcon, "ERROR: cAccessIOStateForceQuit..."}},
    {1607, {true, false, kCameraStatusBusyIcon, "ERROR: cAccessIOStateHasERROR..."}},
};

} // namespace

// Linear search in which the first match wins, so a second row with the same code would have no
// effect. For example, 1337 gives black text with the busy icon.
std::optional<CameraStatusLine> CameraStatusLineForChange(long change) {
    for (const StatusRow& row : kStatusRows)
        if (row.change == change)
            return row.line;
    return std::nullopt;
}

void TCameraStatusWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    // Null when the view is absent or of another type; ShowStatus then paints nothing. This must
    // precede ShowHandlerStatus, or the first status would be dropped.
    fStatusText = dynamic_cast<TStaticText*>(FindSubView(kStatusText));
    ShowHandlerStatus();
    if (TView* grab = FindSubView(kGrabButton))
        grab->Show(HasShutterButton(getMyInputPrefs()->inputType), false);
    if (const tAdvanced2Prefs* advanced = getMyAdvanced2Prefs(); advanced->productionStation != 0) {
        char title[64];
        std::snprintf(title, sizeof title, "sitting status window #%d", int(advanced->stationNumber));
        SetTitle(CStr255_AC(title));
    }
    // Clone copies this flag with the other members; clearing it makes the next Open subscribe
    // this window.
    fDependent = false;
}

void TCameraStatusWindow::Open() {
    // The flag prevents a second subscription on reopening. It stays false while there is no
    // handler or list, so a later Open tries again.
    if (!fDependent) {
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList()) {
            handler->GetFileList()->AddDependent(this);
            fDependent = true;
        }
    }
    ShowHandlerStatus();
    TAlignWindow::Open();
}

void TCameraStatusWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr && source->GetIdentifier() == kGrabButton && eventNumber == mButtonHit) {
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->GrabImage();
        // The click counts as handled even without a camera, so it does not reach the base class.
        return;
    }
    TAlignWindow::DoEvent(eventNumber, source, event);
}

void TCameraStatusWindow::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                   CDependencySpace_AC* space) {
    const std::optional<CameraStatusLine> line = CameraStatusLineForChange(change);
    if (!line) {
        TAlignWindow::DoUpdate(change, changedObject, object, space);
        return;
    }
    // These rows carry a null text, so they must not reach the string conversion below.
    if (line->fromHandler)
        ShowHandlerStatus();
    else
        ShowStatus(line->red, line->icon, CStr255_AC(line->text));
}

// Without a handler the previous line stays on screen. The handler fills in the text and returns
// the icon, and the colour is always black.
void TCameraStatusWindow::ShowHandlerStatus() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    CStr255_AC text;
    const SInt16 icon = handler->GetIconAndStatusText(text);
    ShowStatus(false, icon, text);
}

void TCameraStatusWindow::ShowStatus(bool red, SInt16 icon, const CStr255_AC& text) {
    if (fStatusText == nullptr)
        return;
    // Starting from the current style changes only the colour and keeps the other attributes.
    TextStyle style = fStatusText->GetTextStyle();
    style.tsColor = red ? RGBColor{65535, 0, 0} : RGBColor{0, 0, 0};
    fStatusText->SetTextStyle(style, true);
    // A missing icon view is skipped, and the text is still set.
    if (auto* iconView = dynamic_cast<TIcon*>(FindSubView(kStatusIcon)))
        iconView->SetIconID(icon, true);
    fStatusText->SetText(text, true);
}
