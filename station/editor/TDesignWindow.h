// The layout editor's window: one layout view ('layo') inside a scroller, the editor's pop-ups and tool icons. It
// places itself on the screen, shows and hides the view's floating windows with itself, and keeps the chain of
// editors: a template editor that opens a node in a second editor is hidden until that editor closes, and then
// reads its template again (or places the new automatic node).
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TWindow.h"

class TLayoutView;

constexpr IDType kTemplateEditorID = FOUR_CHAR_CODE("tmpd");
constexpr SInt16 kToolBalloonStrings = 4113;

// Set only while a closing editor shows its return window (an editor window reads it; the station's reload flag
// of the preview window follows it through the editor's shell calls).
bool IsReloadingTemplate();

class TDesignWindow : public TWindow {
public:
    TDesignWindow() = default;
    TDesignWindow(const TDesignWindow&) = default;
    ~TDesignWindow() override;
    TDesignWindow* Clone() const override { return new TDesignWindow(*this); }

    void SetWindowToShowOnReturn(TWindow* window) { fReturnWindow = CHandlerRef_AC<TWindow>(window); }
    TWindow* GetWindowToShowOnReturn() const { return fReturnWindow.Get(); }
    void SetNewFileName(const CStr255_AC& name) { fNewFileName = name; }
    const CStr255_AC& GetNewFileName() const { return fNewFileName; }
    // A hover balloon from the string list on the sub-view with that identifier, when there is one.
    void AddABehavior(IDType viewID, SInt16 stringList, SInt16 index);
    TLayoutView* GetLayoutView();

    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    void Show(bool state, bool redraw) override;
    // The path menu of the layout file; a folder chosen from it brings the file manager to the front.
    bool HandlePathSelect(TToolboxEvent* event) override;
    // Asks to save first; a cancelled question keeps the window open (a silent failure).
    void Close() override;

private:
    CHandlerRef_AC<TWindow> fReturnWindow;
    CStr255_AC fNewFileName;
};

// The scroller of the editor window: its scroll range follows the layout view's size, two scroll bars along its
// right and bottom edges scroll it (the horizontal one starts 120 pixels in, leaving the corner to the window's
// view 'info' when it has one), and a click beside the page deselects the page's objects.
class TInfoScroller : public TScroller {
public:
    TInfoScroller() = default;
    TInfoScroller(const TInfoScroller&) = default;
    TInfoScroller* Clone() const override { return new TInfoScroller(*this); }

    void SubViewChangedFrame(TView* subView, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame,
                             bool invalidate) override;
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // Grey around the page.
    void Draw(const CLongRect_AC& area) override;
    // The scroll range for the layout view's present size.
    void AdjustScrollLimit();
    // Lays the scroll bars out beside the scroller (making them the first time) and gives them its range.
    void AdjustScrollBars(bool redraw);
    void ScrollTo(const CLongPoint_AC& position, bool redraw) override;

    static constexpr long kScrollBarWidth = 16;
    static constexpr long kInfoWidth = 120;
};

// Opening editors. The window of description `editorView` (1112 for templates and chroma-key templates, 1102 for
// nodes), empty, on a new layout of that size in points: answers the window, opened, or none when it cannot be
// made.
TDesignWindow* OpenNewLayoutEditor(unsigned long layoutType, SInt16 editorView, long width, long height,
                                   SInt16 resolution);
// The layout file (found and checked by the caller) read into a new editor that shows `returnWindow` again when
// it closes.
TDesignWindow* OpenLayoutFileEditor(unsigned long layoutType, SInt16 editorView, const FSSpec& file,
                                    TWindow* returnWindow);
