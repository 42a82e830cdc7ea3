#include "station/app/TMainWindow.h"

#include "platform/macapp/TEditText.h"
#include "station/app/StartUpSplash.h"

MA_DEFINE_CLASS(TMainWindow)

void TMainWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (auto* version = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("vers")))) {
        Str255 text;
        GetSoftwareVersion(text);
        version->SetText(CStr255_AC(text), false);
    }
}

void TMainWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == FOUR_CHAR_CODE("abou")) {
        showAboutBox();
        return;
    }
    TWindow::DoEvent(eventNumber, source, event);
}
