// The keying window: the operator's full-screen workbench for one keyed picture of the page. It shows the
// foreground, the background and the keyed result, teaches its own keyer by clicks and drags in the pictures,
// switches the operation and display modes, zooms the result, softens the matte, loads and stores the default key
// and key-parameter files, and on accept hands its coefficient block back to the picture's keyer. It works on
// reduced copies of the two pictures, so nothing of the picture changes until the operator accepts.
//
// The keying view TChromaKeyView is also the base of the tool palettes' keying view (KeyCommands.h), which works
// on the selected picture's keyer and images instead of its own.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/KeyerCore.h"

#include <optional>
#include <vector>

class TBehavior;
class TPrimatteMgr2;
class TStaticText;

// The view descriptions and string lists of the keying windows.
enum : SInt16 {
    kChromaKeyWindowView = 2122,
    kColorTuningWindowView = 2123,
    kDefocusDialogView = 2148,
    kKeyingModeNames = 4116, // items 1 to 4 the operation modes 0 to 3, 5 and 6 the display modes 0 and 1
    kKeyFilePromptList = 4112,
    kKeyFilePromptItem = 30,
};

// What the keying window asks of the station around it: the chroma-key items folder its key-parameter dialogs
// start in (none: the dialogs start where the file system puts them).
struct KeyingWindowCalls {
    HookSlot<std::optional<FSSpec>()> keyItemsFolder;
};
void InstallKeyingWindowCalls(KeyingWindowCalls calls);

// Opens the keying window for the picture `foreground` (taken over: disposed here once copied) over `background`
// (the caller's), working on a copy of `keyer`'s coefficients; the caller's keyer and `callerView` hear of the
// result only when the window is accepted. Returns at once: the window is not modal.
void TestChromaKey2(GWorldPtr foreground, GWorldPtr background, TPrimatteMgr2* keyer, TView* callerView,
                    SInt16 operationMode);

// The defocus dialog (view 2148) posed over the three matte values; true, with the values read back, when it ends
// with OK.
bool PoseDefocusDialog(SInt16& defocus, SInt16& inward, float& shrink);

class TChromaKeyView : public TView {
public:
    TChromaKeyView() = default;
    // A copy shares nothing: it holds no image, keyer or balloon of the original.
    TChromaKeyView(const TChromaKeyView& other);
    TChromaKeyView& operator=(const TChromaKeyView&) = delete;
    ~TChromaKeyView() override;
    TChromaKeyView* Clone() const override { return new TChromaKeyView(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Makes the view's own keyer, then the balloons and the modes.
    void DoPostCreate(TDocument* itsDocument) override;
    // A press on one of the three pictures is the view's, not the picture's.
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // Re-keys into the output image and shows it at once (the argument has no effect).
    virtual void Refresh(bool unused);

    // Images (taken over): with both present, `replace` converts just the new one, else the keyer starts over.
    void SetFGImagePtr(GWorldPtr image, bool replace);
    void SetBGImagePtr(GWorldPtr image, bool replace);
    GWorldPtr GetFGImagePtr() const { return fForeground; }
    GWorldPtr GetBGImagePtr() const { return fBackground; }
    GWorldPtr GetOutputImagePtr() const { return fOutput; }
    TPrimatteMgr2* GetKeyer() const { return fKeyer; }
    TView* GetDropImage() const { return fDropImage; }
    // Whether the view still works on that keyer (the tool palettes' view: and its picture is still there).
    virtual bool HoldsKeyer(const TPrimatteMgr2* keyer) const { return keyer != nullptr && fKeyer == keyer; }
    float GetZoom() const { return fZoom; }

    // Modes: shown in the controls only; the keyer's display mode and shown; the keyer's operation mode with the
    // display mode it goes with; both back to 0.
    void SetOperationMode(SInt16 mode);
    void SetDisplayMode(SInt16 mode);
    void SwitchDisplayMode(SInt16 mode);
    void SetModes(SInt16 operationMode);
    void InitializeModes();

    // Whether the point (this view's coordinates) lies on the sub-view, with the point in its coordinates.
    bool PointInSubView(TView* view, CLongPoint_AC point, IDType identifier, CLongPoint_AC& local);
    // The image point under a picture point: divided by the zoom and held inside the keyer's foreground, so that
    // no click reads outside the image.
    CLongPoint_AC ImagePointOf(const CLongPoint_AC& picturePoint) const;
    // Opens (or reuses) the colour tuning window for the colour sampled at the image point.
    void GotoFineTuneMode(pixeli* colour, CLongPoint_AC point);

    // The three matte values shown in the window's 'shri', 'inwa' and 'defo' (nothing without a window).
    static void ShowMatteValues(TWindow* window, SInt16 defocus, SInt16 inward, float shrink);

    void AddABehavior(IDType identifier, SInt16 list, SInt16 item);
    void InitializeBalloonBehavior();

protected:
    // Beeps and says so when the colour tuning window is open; true when it is.
    static bool RefusedForTuning();
    void ShowNumber(IDType identifier, long value);
    void ShowModeName(IDType cluster, IDType radioBase, SInt16 item, SInt16 index);
    // The keying window's own controls.
    void ZoomStep(bool out);
    void LoadKeyParameters();
    void SaveKeyParameters(bool asText);
    void DefocusDialog();
    // The junk-mask rectangle over the result (view 2152).
    void JunkMaskDialog();
    bool BothImagesOrSay() const;

    GWorldPtr fForeground = nullptr;
    GWorldPtr fBackground = nullptr;
    GWorldPtr fOutput = nullptr;
    TPrimatteMgr2* fKeyer = nullptr;
    TView* fDropImage = nullptr;
    float fZoom = 1.0f;
    std::vector<TBehavior*> fBalloons;
};

class TChromaKeyWindow : public TWindow {
public:
    TChromaKeyWindow();
    // A copy holds none of the original's hidden windows, caller or accept.
    TChromaKeyWindow(const TChromaKeyWindow& other);
    TChromaKeyWindow& operator=(const TChromaKeyWindow&) = delete;
    ~TChromaKeyWindow() override;
    TChromaKeyWindow* Clone() const override { return new TChromaKeyWindow(*this); }

    void SetVariables(TPrimatteMgr2* keyer, TView* view);
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The keying window enables no menu command of its own.
    void DoSetupMenus() override;
    bool IsAccepted() const { return fAccepted; }

private:
    bool fAccepted = false;
    TPrimatteMgr2* fCallerKeyer = nullptr;
    CHandlerRef_AC<TView> fCallerView;
    std::vector<CHandlerRef_AC<TWindow>> fHiddenFloats;
};

MA_DECLARE_CLASS(TChromaKeyWindow)
MA_DECLARE_CLASS(TChromaKeyView)

// The keying window's classes, for the view descriptions.
void RegisterKeyingWindowClasses();
