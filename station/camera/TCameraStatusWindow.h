// The floating camera status window (identifier 'cams', view 1211): one line of status text with an icon and, for
// the tethered cameras, a button that releases the shutter. It follows the capture road by listening to the change
// messages of the current input handler's image list and turns each code into a text, a text colour and an icon.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "widgets/TAlignWindow.h"

#include <optional>

class TStaticText;

constexpr SInt16 kCameraStatusWindowView = 1211;
// The icons of the status line: the camera at rest and the camera at work.
constexpr SInt16 kCameraStatusRestIcon = 1210;
constexpr SInt16 kCameraStatusBusyIcon = 1211;

// How the window shows one change code of the image list: red or black text, its icon and its text. Codes whose
// icon and text come from the current input handler have neither here (`fromHandler`).
struct CameraStatusLine {
    bool red = false;
    bool fromHandler = false;
    SInt16 icon = 0;
    const char* text = nullptr;
};
// The line of a change code the window shows; none for every other code.
std::optional<CameraStatusLine> CameraStatusLineForChange(long change);

class TCameraStatusWindow : public TAlignWindow {
public:
    TCameraStatusWindow() = default;
    TCameraStatusWindow(const TCameraStatusWindow&) = default;
    ~TCameraStatusWindow() override = default;
    TCameraStatusWindow* Clone() const override { return new TCameraStatusWindow(*this); }

    // Status from the current input handler; 'grab' only for the camera input types; the station's number in the
    // title on a production station.
    void DoPostCreate(TDocument* itsDocument) override;
    // The first time, the window starts listening to the current input handler's image list; then the handler's
    // status, then the window opens.
    void Open() override;
    // 'grab' releases the current camera's shutter (nothing without a camera handler).
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

    bool IsListening() const { return fDependent; }

private:
    // Colour first, then the icon (when the window has one), then the text.
    void ShowStatus(bool red, SInt16 icon, const CStr255_AC& text);
    void ShowHandlerStatus();

    TStaticText* fStatusText = nullptr;
    bool fDependent = false;
};

MA_DECLARE_CLASS(TCameraStatusWindow)
