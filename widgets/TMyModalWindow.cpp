#include "widgets/TMyModalWindow.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"

void TMyModalWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (eventNumber != kStandForKeyEvent || source == nullptr)
        return;
    // Into the system queue, so that the dialog reacts exactly as to the key.
    if (source->GetIdentifier() == ID("aaaa"))
        PostEvent(keyDown, chEscape);
    else if (source->GetIdentifier() == ID("bbbb"))
        PostEvent(keyDown, chReturn);
}

MA_DEFINE_CLASS(TMyModalWindow)
