// The slide show of the current input list and the slide-style print preview. The behaviour 'ssbh' of the
// application steps the show on idle: in the simple mode it advances the preview window to its next picture, in the
// expert mode it builds pages of rows x columns pictures (the main view 'ssvw' with one picture view per cell) on a
// full-screen slide-show window or on the external monitors, moving older pages along the displays. The control
// windows ('slid', 'slex') start, stop, pause and page it; a click into a page stops it. The print preview shows one
// or two composed pages full screen and waits until the operator dismisses it.
#pragma once

#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/MonitorPrefs.h"
#include "widgets/TAlignWindow.h"

#include <vector>

class TImageFileObject;
class TWindow;

constexpr IDType kSlideShowBehaviorIdentifier = FOUR_CHAR_CODE("ssbh");
constexpr IDType kSlideControlWindowID = FOUR_CHAR_CODE("slid");
constexpr IDType kSlideExpertControlWindowID = FOUR_CHAR_CODE("slex");
constexpr SInt16 kSlideShowMainView = 1030;
constexpr SInt16 kSlideShowPictureView = 1609;
constexpr SInt16 kSlideShowWindowView = 1252;
constexpr SInt16 kSlideSecondControlView = 1253;
constexpr SInt16 kPrintPreviewSlideWindowView = 1032;
constexpr SInt16 kPrintPreviewWindowView = 1027;

// A page is being built; a picture view was clicked (and which).
extern bool gCreatingPage;
extern bool gMouseClicked;
class TSlideShowView;
extern TSlideShowView* gSlideShowView;
extern RGBColor grayColor;

// The stamp texts of one picture by stamp kind (0 unused, 1 date, 2 time, 3 file, 4 folder, 5 package).
struct TSlideShowViewInfo {
    Str255 strings[6]{};
};
// A new zeroed record (null when memory is short).
TSlideShowViewInfo* NewSlideShowViewInfoPtr();
// The record of a picture: the sitting's date, time and folder, the file's name and folder, the package. Null for
// none; the caller frees it.
TSlideShowViewInfo* CreateSlideViewInfo(TImageFileObject* image);
// The list position of the next picture to show after `position` (which may wrap to 1).
SInt16 getNextImageFile(SInt16& position, bool markedOnly);
// Paints the rectangle of the offscreen in the colour; black is the foreground colour afterwards.
void PaintFrame(GWorldPtr offscreen, const Rect& rect, const RGBColor& color);

// The page of a grid of picture views.
class TSlideShowMainView : public TView {
public:
    TSlideShowMainView() = default;
    TSlideShowMainView(const TSlideShowMainView& other);
    TSlideShowMainView& operator=(const TSlideShowMainView&) = delete;
    ~TSlideShowMainView() override;
    TSlideShowMainView* Clone() const override { return new TSlideShowMainView(*this); }

    bool DoIdle(IdlePhase phase) override;
    void DoSetupMenus() override {}
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;

    // Lays out rows x columns picture views 'ima0', 'ima1' … with gaps of 5 pixels.
    void Setup(SInt16 rows, SInt16 columns);
    void SetPreview(bool preview) { fPreview = preview; }
    bool IsPreview() const { return fPreview; }
    void SetCurrentImage(SInt16 position);
    void SetDisposeOffscreen(bool dispose) { fDisposePage = dispose; }
    GWorldPtr GetOffscreen() const { return fPage; }
    // Fills the page picture by picture; the list position reached (0: the page stays as it is).
    SInt16 NextPage();
    // The print preview's pages into 'ima0' and 'ima1'.
    void SetCurrentOffscreen(GWorldPtr first, GWorldPtr second, TImageFileObject* firstImage,
                             TImageFileObject* secondImage);
    SInt16 GetRows() const { return fRows; }
    SInt16 GetColumns() const { return fColumns; }

private:
    SInt16 fIndex = 0;
    bool fMarkedOnly = false;
    SInt16 fRows = 1;
    SInt16 fColumns = 1;
    GWorldPtr fPage = nullptr;
    UInt32 fLastStep = 0;
    bool fPreview = false;
    bool fDisposePage = true;
};

// One cell of the page: one picture with its stamps.
class TSlideShowView : public TView {
public:
    TSlideShowView* Clone() const override { return new TSlideShowView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    const TSlideShowViewInfo& GetDrawInfo() const { return fInfo; }
    void SetDrawInfo(const TSlideShowViewInfo* info);
    SInt16 GetPosition() const { return fPosition; }
    // Draws the picture at that list position into the page; the rectangle of the page drawn.
    Rect DisplayImage(SInt16 position, GWorldPtr page);
    // Draws the picture (which the view takes over and frees) fitted into the cell of the page.
    Rect DrawImage(GWorldPtr picture, GWorldPtr page);
    void DrawStamp(const tMonitorStamp* stamp, const Rect& picture, const CStr255_AC& text);
    // Stops the show, closes its window and shows the clicked picture in the preview when the settings ask.
    void CloseAndJumpToImageNumber();

private:
    TSlideShowMainView* MainView() const;

    SInt16 fPosition = 0;
    TSlideShowViewInfo fInfo;
};

// The control windows: 'slid' starts, stops, closes, sets up and pages the simple show; 'slex' pauses and pages
// the expert show.
class TSlideControlWindow : public TAlignWindow {
public:
    TSlideControlWindow* Clone() const override { return new TSlideControlWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TSlideShowWindow : public TAlignWindow {
public:
    TSlideShowWindow* Clone() const override { return new TSlideShowWindow(*this); }
};

// The print preview's slide window: the whole display it overlaps most, its buttons centred along the bottom.
class TShowPreviewWindow : public TSlideShowWindow {
public:
    TShowPreviewWindow* Clone() const override { return new TShowPreviewWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
};

class TSlideShowBehavior : public TBehavior {
public:
    explicit TSlideShowBehavior(IDType identifier = kSlideShowBehaviorIdentifier);
    TSlideShowBehavior(const TSlideShowBehavior& other);
    ~TSlideShowBehavior() override;
    TSlideShowBehavior* Clone() const override { return new TSlideShowBehavior(*this); }

    bool DoIdle(IdlePhase phase) override;
    void DoKeyEvent(TToolboxEvent* event) override;

    void UseExternalVideoMonitors(bool use) { fUseMonitors = use; }
    void SetDoIdle(bool idle) { fIdling = idle; }
    void SetDelay(SInt16 ticks) { fDelay = ticks; }
    void SetExpertMode(bool expert) { fExpert = expert; }
    void SetRowsAndColumns(SInt16 rows, SInt16 columns) {
        fRows = rows;
        fColumns = columns;
    }
    void SetIndex(SInt16 index) { fIndex = index; }
    SInt16 GetIndex() const { return fIndex; }
    bool IsActive() const { return fActive; }
    const std::vector<TWindow*>& GetWindowList() const { return fWindows; }

    void StartSlideShow(bool start);
    // Pauses (off) or resumes (on) without touching the window list.
    void Activate(bool on);
    void SetWindowList();
    void NextPage();
    void PreviousPage();
    void ShowNextPage();
    void SetStatus(const CStr255_AC& text);

private:
    void FreeUnopenedWindow();

    bool fActive = false;
    SInt16 fWindowCount = 0;
    std::vector<TWindow*> fWindows;
    UInt32 fLastStep = 0;
    SInt16 fIndex = 0;
    TWindow* fSecondControl = nullptr;
    // The full-screen window the running show made for itself (none on the monitors).
    TWindow* fMadeWindow = nullptr;
    bool fIdling = false;
    bool fUseMonitors = false;
    bool fExpert = false;
    SInt16 fRows = 1;
    SInt16 fColumns = 1;
    SInt16 fDelay = 240;
    bool fEnabled = false;
};

// The application's behaviour 'ssbh', or null.
TSlideShowBehavior* GetSlideShowBehavior();
// Starts the show with the slide-show settings, or stops it.
void startSlideShow(bool start);
bool isSlideShowActive();

// The print preview. The pages belong to the preview from the call on.
// One page, or two side by side: 0, or 102 when the operator killed a single page's preview or the slide show
// refused it.
SInt16 DoPrintPreviewWithSlideWindow(GWorldPtr page, GWorldPtr secondPage, SInt16 rows, SInt16 columns,
                                     TImageFileObject* file, TImageFileObject* secondFile);
// The page full screen in the window of that view: 102 when dismissed with 'kill', else 0.
SInt16 DoPrintPreview2(GWorldPtr page, SInt16 viewID, bool actualSize, const CStr255_AC& title);
SInt16 DoPrintPreviewNew(GWorldPtr page, SInt16, bool, const CStr255_AC&);
SInt16 DebugOutputToScreen(GWorldPtr page);

void RegisterSlideShowClasses();
