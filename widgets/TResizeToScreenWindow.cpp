#include "widgets/TResizeToScreenWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"

void TResizeToScreenWindow::DoPostCreate(TDocument* itsDocument) {
    TMyModalWindow::DoPostCreate(itsDocument);
    Rect display;
    // A window on no display keeps the frame of its description.
    if (GetMaxIntersectedDevice(display) != nullptr)
        SetFrame(CLongRect_AC(display), true);
}

MA_DEFINE_CLASS(TResizeToScreenWindow)
