/*
 * Fills the file-information window from the values its caller hands in, and finds that window
 * while it is open. SetFileInfo looks up each field by identifier and skips a field that is absent
 * or of another class.
 */
#include "station/preview/TFileInfoWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "widgets/WindowLookup.h"

void TFileInfoWindow::SetFileInfo(const CStr255_AC& fileName, CPoint_AC pixelSize, float rotationDegrees,
                                  std::string_view unicodeName) {
    if (auto* name = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("flnm")))) {
        if (unicodeName.empty())
            name->SetText(fileName, true);
        else
            name->SetUnicodeText(unicodeName, true);
    }
    if (auto* width = dynamic_cast<TNumberText*>(FindSubView(FOUR_CHAR_CODE("wdth"))))
        width->SetValue(pixelSize.h, true);
    if (auto* height = dynamic_cast<TNumberText*>(FindSubView(FOUR_CHAR_CODE("hght"))))
        height->SetValue(pixelSize.v, true);
    const char* turn = nullptr;
    // The turn is cut to whole degrees: 90.7 counts as 90, but 89.9 becomes 89, which has no name.
    // A negative turn is made -1 first, since -0.5 would otherwise be cut to 0 and read as no
    // rotation.
    switch (rotationDegrees < 0 ? -1 : long(rotationDegrees)) {
    case 0:
        turn = "No Rotation";
        break;
    case 90:
        // Byte A1 is the degree sign in Mac OS Roman; the UTF-8 form would show as two characters.
        turn = "90\xA1 CW";
        break;
    case 180:
        turn = "180\xA1";
        break;
    case 270:
        turn = "90\xA1 CCW";
        break;
    default:
        break;
    }
    if (turn != nullptr)
        if (auto* rotation = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("rost"))))
            rotation->SetText(CStr255_AC(turn), true);
}

TFileInfoWindow* openFileInfoWindow() {
    return dynamic_cast<TFileInfoWindow*>(FindWindowWithIdentifier(TFileInfoWindow::kIdentifier));
}

MA_DEFINE_CLASS(TFileInfoWindow)

void RegisterFileInfoWindowClass() {
    RegisterClass_TFileInfoWindow();
}
