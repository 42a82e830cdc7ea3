// Views: rectangles in a window that draw themselves and take the mouse. A view owns its subviews (freed with it)
// and its adorners (the ones marked to be freed), and its next handler is its superview. Coordinates are long view
// coordinates, origin at the view's top-left; drawing goes into the window's offscreen image, whose 16-bit port
// coordinates are the window's own (ViewToQD converts). Invalidating is cheap and collected per window; drawing
// happens when the window updates.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/quickdraw/TextEdit.h"

#include <vector>

class CViewFields_AC;
class TAdorner;
class TCommand;
struct OpaqueDragRef;
using DragRef = OpaqueDragRef*;
class TDocument;
class TScroller;
class TToolboxEvent;
class TWindow;

using AdornPriority = UInt8;
enum : AdornPriority { kAdornFirst = 0, kAdornLast = 255 };

class TView : public TEventHandler {
public:
    TView();
    // A copy has the view's own settings, copies of its subviews, adorners and behaviours, and no superview.
    TView(const TView& other);
    ~TView() override;
    TView* Clone() const override { return new TView(*this); }

    // Creation from a view description
    // Reads the view's settings; every key it knows is taken, so that the view server can refuse the rest.
    virtual void ReadFields(CViewFields_AC& fields);
    // Called once the whole description was built (on the view before its subviews).
    virtual void DoPostCreate(TDocument* itsDocument);
    void HandlePostCreate(TDocument* itsDocument);

    // Hierarchy
    TView* GetSuperView() const { return fSuperView; }
    const std::vector<TView*>& GetSubViews() const { return fSubViews; }
    // Takes ownership; the view is put last (drawn last, hit first).
    virtual void AddSubView(TView* subView);
    // Takes the subview out without freeing it.
    virtual void RemoveSubView(TView* subView);
    // This view or the first view below it, depth first in view order, with the identifier; null when none.
    TView* FindSubView(IDType identifier);
    // The window the view lies in, or null.
    virtual TWindow* GetWindow() const;
    // The nearest scroller above the view (only the immediate superview when asked), or null.
    TScroller* GetScroller(bool immediateSuperView) const;

    // Frame and coordinates
    CLongPoint_AC GetLocation() const { return fLocation; }
    CLongPoint_AC GetSize() const { return fSize; }
    void GetFrame(CLongRect_AC& frame) const;
    void GetExtent(CLongRect_AC& extent) const;
    // The part of the extent not cut off by the superviews (empty when the view is hidden away).
    void GetVisibleExtent(CLongRect_AC& visible) const;
    virtual void GetAdornExtent(CLongRect_AC& extent) const;
    virtual void SetFrame(const CLongRect_AC& frame, bool invalidate);
    virtual void Locate(const CLongPoint_AC& location, bool invalidate);
    virtual void Resize(const CLongPoint_AC& size, bool invalidate);
    // After a frame change (when the frame differs): every subview hears its superview's change, then the
    // superview hears the view's. The bases do nothing.
    virtual void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate);
    virtual void SubViewChangedFrame(TView* subView, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame,
                                     bool invalidate);
    // The smallest frame that holds the view's contents: the base answers the frame as it is.
    virtual void CalcMinFrame(CLongRect_AC& minFrame);
    // Gives the view the frame CalcMinFrame answers.
    virtual void AdjustFrame();
    // Scrolls the nearest scroller so that the rectangle (view coordinates) comes into its view, at least
    // minToSee of it on each axis (all of it when it fits).
    void RevealRect(const CLongRect_AC& rectToReveal, const CLongPoint_AC& minToSee, bool redraw);
    CLongPoint_AC LocalToSuper(const CLongPoint_AC& p) const;
    CLongPoint_AC SuperToLocal(const CLongPoint_AC& p) const;
    // Window coordinates are the window's port coordinates.
    CLongPoint_AC LocalToWindow(const CLongPoint_AC& p) const;
    CLongPoint_AC WindowToLocal(const CLongPoint_AC& p) const;
    CLongPoint_AC LocalToGlobal(const CLongPoint_AC& p) const;
    CLongPoint_AC GlobalToLocal(const CLongPoint_AC& p) const;
    CRect_AC ViewToQD(const CLongRect_AC& r) const;
    CPoint_AC ViewToQDPt(const CLongPoint_AC& p) const;
    CLongPoint_AC QDToViewPt(const CPoint_AC& p) const;
    // The mouse now, in this view's coordinates.
    CLongPoint_AC GetMouseLocation() const;
    virtual bool ContainsMouse(const CLongPoint_AC& theMouse);

    // Showing, enabling, dimming, highlighting
    virtual void Show(bool state, bool redraw);
    bool IsShown() const { return fShown; }
    // Shown, and every superview too.
    bool IsVisible() const;
    virtual void ViewEnable(bool state, bool redraw);
    bool IsViewEnabled() const { return fViewEnabled; }
    virtual void DimState(bool state, bool redraw);
    bool IsDimmed() const { return fDimmed; }
    // Enabled and not dimmed, and so is every view that holds it: only then does the view take the mouse and keys
    // and draw live. A disabled or dimmed container disables and dims its whole subtree.
    bool IsEnabledInTree() const;
    virtual void HiliteState(bool state, bool redraw);
    bool IsHilited() const { return fHilite; }
    // Visible in a shown window that has its offscreen image.
    bool IsDrawable() const;

    // Drawing
    // Makes the window's port current with the clip set to the visible extent; false when the view cannot draw.
    bool Focus();
    // Forgets the focus, so that the next Focus sets the port up again.
    static void InvalidateFocus();
    static TView* GetFocusedView();
    // The view's own drawing; area is the part to draw, in view coordinates.
    virtual void Draw(const CLongRect_AC& area);
    // Draws the view, its adorners and its subviews now, over what is behind it drawn again.
    void DrawContents();
    // Called after the view, its subviews and its adorners were drawn, with the same area.
    virtual void CompleteDrawing(const CLongRect_AC& area);
    // Printing: what the view prints (its extent by default), and whether it is drawing for a printer now.
    virtual void GetPrintExtent(CLongRect_AC& printExtent) const;
    virtual void SetDrawForPrinting(bool printing) { fDrawForPrinting = printing; }
    bool IsDrawingForPrinting() const { return fDrawForPrinting; }
    // Draws the area (view coordinates) of the view, its subviews and adorners into the page, the area's top-left
    // at `at` of the page, wherever the view lies in its window and whether or not the window shows it: what a print
    // handler puts on a printed page. Views draw through ViewToQD as always; the page is their port meanwhile.
    void DrawIntoPage(CGrafPtr page, const CLongRect_AC& area, const CLongPoint_AC& at);
    // Whether a view tree is being drawn into a page now.
    static bool IsDrawingIntoPage();
    void InvalidateRect(const CLongRect_AC& r);
    void ForceRedraw();
    // Draws what is invalid in the window now.
    void Update();

    // Adorners, drawn after the view in the order of their priority
    void AddAdorner(TAdorner* adorner, AdornPriority priority, bool invalidate);
    // Removes the first adorner with the identifier (freeing it when it is to be freed on deletion).
    void DeleteAdorner(IDType identifier, bool invalidate);
    TAdorner* GetAdorner(IDType identifier) const;
    size_t CountAdorners() const { return fAdorners.size(); }

    // Mouse: HandleMouseDown finds the view under the press (the last subview first) and calls its DoMouseCommand;
    // false when the press is not for this view.
    virtual bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis);
    virtual void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis);

    // Text style
    const TextStyle& GetTextStyle() const { return fTextStyle; }
    void SetTextStyle(const TextStyle& style, bool redraw);
    // Makes the style the current port's.
    void SetPortTextStyle() const;

    // The cursor while the mouse rests over the view (the deepest shown view under the mouse is asked on each
    // pass of the event loop in which the mouse moved or a modifier key changed): a 'CURS' resource id, or
    // kDefaultCursorID for the arrow. The base answers kDefaultCursorID.
    virtual SInt16 GetCursorID();
    static constexpr SInt16 kDefaultCursorID = -1;

    // Records what the view and its subviews draw of their visible part as a colour picture at 72 dpi whose frame
    // is the view's extent in its window's port; the caller frees it with KillPicture. A view with an empty
    // extent raises memFullErr, as an empty picture did; any failure while drawing closes and frees the picture
    // and passes the failure on.
    virtual PicHandle AsPict();

    // Drops of the Drag Manager's drags (files, texts, flavours of other programs): whether the view takes the
    // drag over it (false in the base), and the command a drop on it makes (null in the base: none), done on the
    // next pass. The command number is cDrop.
    virtual bool WillAcceptDrop(DragRef drag);
    virtual TCommand* DoMakeDragDropCommand(CommandNumber itsCommandNumber, DragRef drag);

    // Activation: HandleActivate tells the view and then its subviews that their window became active or not.
    void HandleActivate(bool activating);
    virtual void Activate(bool activating);

    // Whether the view acts on the click that brings its inactive window to the front (key "firstClick"); off
    // by default, so that such a click only activates the window.
    bool WantsFirstClick() const { return fFirstClick; }
    void SetFirstClick(bool firstClick) { fFirstClick = firstClick; }

    // The view's help balloon: a text shown while the mouse rests over the view (on a display, as a tool tip);
    // empty for none. A view without one shows its nearest enclosing view's.
    void SetHelpText(const CStr255_AC& text) { fHelpText = text; }
    const CStr255_AC& GetHelpText() const { return fHelpText; }
    // Help balloons of parts of the view (the cells of a grid): while the mouse rests in the area (view
    // coordinates) its text is shown in place of the view's own. Each is set and taken away by its owner, which
    // it is known by; a copy of the view has none.
    void SetHelpArea(const void* owner, const CLongRect_AC& area, const CStr255_AC& text);
    void RemoveHelpArea(const void* owner);
    // The help text at a point of the view (view coordinates): the first area holding the point, else the view's
    // own text with its extent; false when there is none.
    bool GetHelpAt(const CLongPoint_AC& point, CStr255_AC& text, CLongRect_AC& area) const;

    // The free number of the view description.
    long GetUserArea() const { return fUserArea; }
    void SetUserArea(long userArea) { fUserArea = userArea; }

    // Target
    void BecameTarget() override;

protected:
    // Where the subviews' locations are measured from: scrollers move their subviews by their translation.
    virtual CLongPoint_AC GetSubViewOffset() const { return CLongPoint_AC(); }
    // The window's invalid area grows by the rectangle (window coordinates).
    virtual void InvalidateWindowArea(const CLongRect_AC& areaInWindow);

private:
    friend class TWindow;
    struct AdornerEntry {
        TAdorner* adorner;
        AdornPriority priority;
    };
    struct HelpArea {
        const void* owner;
        CLongRect_AC area;
        CStr255_AC text;
    };
    // Draws this view and its subviews where they meet the area (window coordinates).
    void DrawTree(const CLongRect_AC& areaInWindow);
    // The visible extent in window coordinates.
    CLongRect_AC VisibleInWindow() const;
    void FreeAdorner(const AdornerEntry& entry);

    TView* fSuperView = nullptr;
    std::vector<TView*> fSubViews;
    std::vector<AdornerEntry> fAdorners;
    CLongPoint_AC fLocation;
    CLongPoint_AC fSize;
    bool fShown = true;
    bool fViewEnabled = true;
    bool fDimmed = false;
    bool fHilite = false;
    bool fDrawForPrinting = false;
    bool fPostCreated = false;
    bool fFirstClick = false;
    long fUserArea = 0;
    TextStyle fTextStyle;
    CStr255_AC fHelpText;
    std::vector<HelpArea> fHelpAreas;
};

// The framework's default text style: the application font, 12 points, plain, black.
TextStyle DefaultTextStyle();
