/*
 * Turns a click on one button into a modal clock dialog and, if that is accepted, into a clock
 * setting for up to three Kodak camera families. DoEvent lets the base window handle the event
 * first and then reacts to the button's identifier. The time and date texts are filled in once,
 * before the dialog is posed.
 */
#include "station/camera/TKodakUtilWindow.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "station/camera/kodak/TKodakCameraHandler.h"
#include "station/input/TNELVFileHandler.h"

MA_DEFINE_CLASS(TKodakUtilWindow)

namespace {

constexpr IDType kClockButton = ID("clok");
constexpr IDType kTimeField = ID("time");
constexpr IDType kDateField = ID("date");
constexpr IDType kOK = ID("ok  ");

// A view that is missing or is no static text is skipped silently, as the cast gives null for
// both.
void SetText(TWindow* window, IDType id, const CStr255_AC& text) {
    if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        field->SetText(text, false);
}

} // namespace

void TKodakUtilWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (source != nullptr && source->GetIdentifier() == kClockButton)
        SetCameraClocks();
}

void TKodakUtilWindow::SetCameraClocks() {
    TWindow* dialog = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kKodakClockDialog, nullptr) : nullptr;
    if (dialog == nullptr) {
        SysBeep(1);
        return;
    }
    SetText(dialog, kTimeField, getCurrentTimeString());
    SetText(dialog, kDateField, getCurrentDateString(0));
    // Any other answer, or a current input handler that is not the Kodak one, changes no camera
    // and goes straight to closing.
    if (dialog->PoseModally() == kOK)
        if (auto* kodak = dynamic_cast<TKodakCameraHandler*>(getCurrentInputHandler()))
            for (eKodakCameraFamily family : {kKodak3SLRFamily, kKodakProBackFamily, kKodak4SLRFamily})
                if (TBaseKodakProCameraHandler* handler = kodak->GetFamilyHandler(family);
                    handler != nullptr && handler->HasCamera())
                    handler->SetCameraTimeToThisMacTime();
    // Set before Close, so that closing the dialog also frees it; this path is shared by OK and
    // cancel.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}
