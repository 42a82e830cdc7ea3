// Windows: the root view of a tree, placed on the screen (its location is the global top-left of its content) and
// drawn into an offscreen image of its own. The application keeps the open windows front to back, floating windows
// in front of the others; the front shown non-floating window is the active one. A window may be posed modally:
// PoseModally serves events until the window is dismissed and answers the identifier of the dismissing control.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

class TDocument;

class TWindow : public TView {
public:
    TWindow();
    // A copy is closed, has no offscreen image and no document.
    TWindow(const TWindow& other);
    ~TWindow() override;
    TWindow* Clone() const override { return new TWindow(*this); }

    void ReadFields(CViewFields_AC& fields) override;
    TWindow* GetWindow() const override { return const_cast<TWindow*>(this); }
    TEventHandler* GetContext(CommandNumber commandNumber) override;

    // Opening and closing
    // Puts the window into the application's list (in front of its layer), shows and selects it.
    virtual void Open();
    // Frees the window when it is to be freed on closing (this object is gone afterwards); otherwise hides it.
    virtual void Close();
    // The operator's close (the close command, a close box): the base closes the window.
    virtual void CloseByUser() { Close(); }
    bool IsOpen() const { return fOpen; }
    void SetFreeOnClosing(bool freeOnClosing) { fFreeOnClosing = freeOnClosing; }
    bool GetFreeOnClosing() const { return fFreeOnClosing; }
    void Show(bool state, bool redraw) override;
    // Brings the window to the front of its layer and makes it the active one.
    virtual void Select();
    bool IsActive() const;
    // The event loop tells the window when it became the active one and when it stopped being it; the window
    // tells its views (HandleActivate).
    virtual void SetActiveState(bool state);
    bool GetActiveState() const { return fActiveState; }
    // Puts the window behind the other one of its layer (behind null: behind every window of its layer); the
    // active window is the front one again afterwards.
    void SendBehind(TWindow* behindWindow);
    // Whether the window can be the active one; a window that hands its clicks on to another answers false.
    virtual bool IsActivatable() const { return true; }
    bool IsFloating() const { return fFloating; }
    void SetFloating(bool floating) { fFloating = floating; }
    bool HasTitleBar() const { return fHasTitleBar; }
    // A window with a grow box: the operator may resize it; the new size comes as Resize, so that the views hear
    // it (SuperViewChangedFrame). Others keep the size the program gives them.
    bool IsResizable() const { return fResizable; }
    void SetResizable(bool resizable) { fResizable = resizable; }

    // Title
    void GetTitle(CStr255_AC& title) const { title = fTitle; }
    void SetTitle(const CStr255_AC& title);

    // Document
    TDocument* GetDocument() const { return fDocument; }
    void SetDocument(TDocument* document);

    // Place on the screen: the content in global coordinates, and with the title bar.
    CLongRect_AC GetContentBounds() const;
    CLongRect_AC GetStructureBounds() const;
    // The display that shows the largest part of the window, with its bounds; null when it is on none.
    GDHandle GetMaxIntersectedDevice(Rect& deviceRect) const;
    // Moving places the content on the screen; a new size gives the window a new offscreen image, all invalid.
    void SetFrame(const CLongRect_AC& frame, bool invalidate) override;
    void Locate(const CLongPoint_AC& location, bool invalidate) override;
    void Resize(const CLongPoint_AC& size, bool invalidate) override;

    // Dragging by the title bar follows the mouse only inside these global bounds (empty: everywhere).
    void SetDragBounds(const CLongRect_AC& bounds) { fDragBounds = bounds; }
    CLongRect_AC GetDragBounds() const { return fDragBounds; }

    // The file the window stands for (its proxy icon, and the path menu of a path-select click). The display
    // presenter shows the file's icon and path with the title and opens the path menu from the title.
    void SetProxyFile(const FSSpec& file);
    // A proxy icon of a kind of file without the file (type 'fldr': a folder): the icon alone, no path and no path
    // menu. Each of the two calls replaces what the other set.
    void SetProxyCreatorAndType(OSType creator, OSType type);
    void RemoveProxy();
    // False when the window has no proxy file.
    bool GetProxyFile(FSSpec& file) const;
    // False when the window's proxy icon is not of a kind alone.
    bool GetProxyCreatorAndType(OSType& creator, OSType& type) const;

    // The application calls it, front window last, when the application is active again after another program
    // was: the base draws the window whole again.
    virtual void RegainControl();

    // A click in the title bar with the command key held shows the path menu of the proxy file (the file, then
    // its folders up to the root); answers whether the click was taken so (then it does not drag the window).
    // The base answers false for any other click and for a failure other than a cancelled menu.
    virtual bool HandlePathSelect(TToolboxEvent* event);

    // The help balloon at a point of the window (window coordinates): the help text of the deepest shown view
    // there that has one, or of its nearest enclosing view that has; false when none has. `area` is that view's
    // visible part, in window coordinates, while which the balloon stays.
    bool GetHelpBalloonAt(const CLongPoint_AC& inWindow, CStr255_AC& text, CLongRect_AC& area);
    // The deepest shown view at a point of the window (window coordinates), the last subview first; the window
    // itself where no subview is there, null outside the window.
    TView* DeepestViewAt(const CLongPoint_AC& inWindow);

    // Modal posing
    IDType PoseModally();
    void Dismiss(IDType dismisser);
    bool IsModal() const { return fModal; }
    IDType GetDefaultItem() const { return fDefaultItem; }
    IDType GetCancelItem() const { return fCancelItem; }

    // Events
    // The activation question for a click (kEventWindowGetClickActivation) and other window events; the base
    // activates an inactive window without handling the click and handles clicks in the active or a floating one.
    virtual OSStatus HandleWindowEvent(EventHandlerCallRef call, EventRef event);
    virtual void DoInitForCarbonEvents();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Tab moves the target to the next field, Return and Enter press the default item, Escape the cancel item.
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    // The handler in this window that gets the keys while it is active.
    TEventHandler* GetWindowTarget() const;
    // Moves the target to the next (or previous) view that wants it, in view order; false when none does.
    bool SelectNextTarget(bool backwards);

    // Drawing
    void Draw(const CLongRect_AC& area) override;
    WindowRef GetMacWindow() { return &fRecord; }
    // The offscreen image the window is drawn into (null before it was first shown).
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    // Draws the invalid area now and hands it to the presenter.
    void UpdateWindow();
    bool HasInvalidArea() const { return !fInvalid.IsEmpty(); }
    CLongRect_AC GetInvalidArea() const { return fInvalid; }
    // Drawing done outside an update (DrawContents, feedback) that the presenter has not been given yet.
    void NoteDrawnArea(const CLongRect_AC& areaInWindow);
    // Hands that drawing to the presenter now (while the mouse is tracked, between updates).
    void PresentDrawnArea();

protected:
    void InvalidateWindowArea(const CLongRect_AC& areaInWindow) override;

private:
    // Presses the control of that identifier when it is shown, enabled and not dimmed.
    bool PressItem(IDType item, TToolboxEvent* event);
    friend class TView;
    friend class TApplication;
    void MakeOffscreen();
    void FreeOffscreen();

    MacAppWindowRecord fRecord;
    GWorldPtr fOffscreen = nullptr;
    CStr255_AC fTitle;
    TDocument* fDocument = nullptr;
    bool fFreeOnClosing = true;
    bool fFloating = false;
    bool fActiveState = false;
    CLongRect_AC fDragBounds;
    bool fHasProxy = false;
    FSSpec fProxyFile{};
    bool fHasProxyKind = false;
    OSType fProxyCreator = 0, fProxyType = 0;
    bool fHasTitleBar = true;
    bool fResizable = false;
    bool fOpen = false;
    bool fModal = false;
    bool fDismissed = false;
    IDType fDismisser = kNoIdentifier;
    IDType fDefaultItem = ID("ok  ");
    IDType fCancelItem = ID("cncl");
    CHandlerRef_AC<TEventHandler> fWindowTarget;
    CLongRect_AC fInvalid;      // window coordinates
    CLongRect_AC fDrawnPending; // window coordinates
};

// Height of the title bar above the content of a titled window, and of a floating window.
constexpr SInt16 kTitleBarHeight = 22;
constexpr SInt16 kFloatingTitleBarHeight = 16;
