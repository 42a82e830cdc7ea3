// The external monitors: up to four displays besides the main one, facing the customers. The server covers each
// with a borderless picture window ('vdeo', view 1212) and, for every new picture the preview shows, moves the
// pictures already shown one display along and shows the new one at the end of the row, or asks the operator which
// display gets it (view 1280). Each window draws its picture as large as its display allows, turned by 90 degrees
// when its orientation differs from the display's, with up to four text stamps over it. A display plugged in or
// pulled out while the station runs is taken in or dropped. The stamp geometry and drawing serve the slide show too.
// All settings come from the external-monitor record (prefs/MonitorPrefs.h). Main thread only.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/MonitorPrefs.h"

#include <array>

class TImageFileObject;

constexpr IDType kExternalVideoWindowID = FOUR_CHAR_CODE("vdeo");
constexpr IDType kSlideShowMainViewID = FOUR_CHAR_CODE("ssvw");
constexpr SInt16 kExternalVideoWindowView = 1212;
constexpr SInt16 kDisplayPromptView = 1280;
constexpr SInt16 kMaxExternalDisplays = 4;

// What the monitors ask of the station above them.
struct ExternalMonitorCalls {
    // The sitting's date and time texts and folder name, as the stamps show them.
    HookSlot<void(CStr255_AC& date, CStr255_AC& time, CStr255_AC& folder)> sittingStrings;
    // A message to the operator.
    HookSlot<void(const CStr255_AC& message)> showMessage;
};
// Installs the calls; answers the ones replaced.
ExternalMonitorCalls SetExternalMonitorCalls(ExternalMonitorCalls calls);

// One picture to show and its stamp texts by stamp kind (0 empty, 1 date, 2 time, 3 file name, 4 folder name, 5
// package name). The picture is not the record's.
struct TExternalWindowInfo {
    GWorldPtr picture = nullptr;
    Str255 strings[6]{};
};

// A zeroed record (null when memory fails).
TExternalWindowInfo* NewTExternalWindowInfoPtr();
// The record of a picture: the sitting's date, time and folder, the image's file and folder names when an image is
// given, the current package name. Null for a null picture.
TExternalWindowInfo* CreateDisplayImageInfo(GWorldPtr picture, TImageFileObject* image);

// The stamp bands along a base rectangle: 0 the base, 1 top, 2 bottom, 3 left, 4 right (5 pixels in from the right
// edge), 5 a top band as long as the base is high.
using extVideoRects = std::array<Rect, 6>;
// Bands text size + 5 pixels thick along rects[0] of that width and height; false for null rects.
bool computeExtVideoRects(SInt16 width, SInt16 height, SInt16 textSize, extVideoRects* rects);
// The band a stamp goes in, by its orientation and top field.
Rect getDrawBox(const extVideoRects* rects, const tMonitorStamp* stamp);
// Whether the stamp's text is turned (any orientation other than 3).
bool checkIfNeedDrawBox(const tMonitorStamp* stamp);
// The text word-wrapped in the box in the stamp's style and colour: 0, -1 for a null port, -2 for a null stamp;
// nothing is drawn for an empty text.
SInt16 drawTextInRect(GWorldPtr port, const Rect& box, const CStr255_AC& text, const tMonitorStamp* stamp);
// The file-name stamp's text without its extension: the part before the last ".".
CStr255_AC StampTextWithoutExtension(const CStr255_AC& text);
// Draws one stamp into the current port over a picture shown in `shown` of the window or view's `extent`: along the
// extent when the stamp is relative to the window, else along the picture.
void DrawStampInPort(const tMonitorStamp& stamp, const Rect& extent, const Rect& shown, CStr255_AC text);

class TExternalVideoWindow : public TWindow {
public:
    TExternalVideoWindow() = default;
    TExternalVideoWindow(const TExternalVideoWindow& other);
    TExternalVideoWindow& operator=(const TExternalVideoWindow&) = delete;
    ~TExternalVideoWindow() override;
    TExternalVideoWindow* Clone() const override { return new TExternalVideoWindow(*this); }

    void Draw(const CLongRect_AC& area) override;

    // Prepares a copy of the picture fitted to the display (turned when asked and needed) and holds it, freeing
    // the one held; opens and shows the window. Answers the copy (null for none).
    GWorldPtr SetDrawOffscreen(GWorldPtr source);
    // Frees the held picture and takes this one as it is (the slide show's page).
    void SetDrawOffscreenNew(GWorldPtr picture);
    GWorldPtr GetDrawOffscreen() const { return fPicture; }
    // Forgets the held picture without freeing it (another took it over).
    void ForgetDrawOffscreen() { fPicture = nullptr; }
    void SetDrawInfo(const TExternalWindowInfo* info);
    const TExternalWindowInfo& GetDrawInfo() const { return fInfo; }
    void SetWindowRect(const Rect& display) { fDisplay = display; }
    const Rect& GetWindowRect() const { return fDisplay; }
    void SetMatchOrientation(bool match) { fMatch = match; }
    void SetRotation(SInt16 rotation) { fRotation = rotation; }
    void SetShowPicture(bool show) { fShowPicture = show; }
    bool GetShowPicture() const { return fShowPicture; }
    // Frames the window on its display exactly and redraws it.
    void AdjustWindowRect();
    void DoInvalidateRect() { ForceRedraw(); }
    // The stamps of the settings that are in use, over the picture.
    void DrawString(const Rect& picture, const tExternalVideoPrefStruct* settings);
    void DrawStamp(const tMonitorStamp* stamp, const Rect& picture, const CStr255_AC& text);

private:
    GWorldPtr fPicture = nullptr;
    Rect fDisplay{};
    bool fMatch = true;
    SInt16 fRotation = 2;
    TExternalWindowInfo fInfo;
    bool fShowPicture = false;
};

class TExternalVideoWindowServer {
public:
    // Reads the settings and becomes the global server.
    TExternalVideoWindowServer();
    ~TExternalVideoWindowServer();
    TExternalVideoWindowServer(const TExternalVideoWindowServer&) = delete;
    TExternalVideoWindowServer& operator=(const TExternalVideoWindowServer&) = delete;

    void ReadPreferences();
    // Covers every extra display with a window (with the use flag on and no display in use yet).
    void DoInit();
    bool GetDoUseExternalWindows() const { return fUse; }
    void SetDoUseExternalWindows(bool use) { fUse = use; }
    SInt16 GetShiftImagesDirection() const { return fMode; }
    SInt16 GetNumberOfExternalDevices() const { return fCount; }
    // Display n's window (1 to the count), or null.
    TExternalVideoWindow* GetWindow(SInt16 n) const;

    // Takes the record over and frees it: 0, -1 for none.
    SInt16 DisplayImage(TExternalWindowInfo* info);
    SInt16 ShiftImages(TExternalWindowInfo* info);
    SInt16 ShiftImagesLeft(TExternalWindowInfo* info);
    SInt16 ShiftImagesRight(TExternalWindowInfo* info);
    SInt16 PromptAndDisplayImage(TExternalWindowInfo* info);
    // Display n (above the count: the last) takes the picture; -3 for n below 1.
    SInt16 SetImageToMonitor(TExternalWindowInfo* info, SInt16 display);
    SInt16 SetImage(TExternalVideoWindow* window, TExternalWindowInfo* info);
    void SetFileName(const CStr255_AC& name) { fFileName = name; }

private:
    // After a display came or went: windows on displays still there stay, the others close, new displays get
    // windows.
    void TakeDisplays();
    TExternalVideoWindow* MakeWindow(const Rect& display);
    // Every window loses a slide-show page it holds and shows its picture again.
    void ShowPicturesAgain();
    void Prepare(TExternalVideoWindow* window) const;

    std::array<TExternalVideoWindow*, kMaxExternalDisplays + 1> fWindows{};
    SInt16 fCount = 0;
    SInt16 fMode = 1;
    bool fUse = false;
    bool fMatch = true;
    SInt16 fRotation = 2;
    CStr255_AC fFileName;
    long fDisplayHandler = 0;
};

TExternalVideoWindowServer* getTExternalVideoWindowServer();
TExternalVideoWindowServer* setTExternalVideoWindowServer(TExternalVideoWindowServer* server);
// The server exists, the settings' use field is on and at least one extra display is in use.
bool useExternalVideoMonitors();

void RegisterExternalMonitorClasses();
