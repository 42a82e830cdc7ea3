// The overlay browsers and the overlay view. On a composed page every graphic overlay is an overlay view that holds
// the overlay's offscreen and copies it onto the page; the operator exchanges the graphic of an overlay by picking
// another graphic of its category in an overlay browser, a horizontal strip of thumbnails (one 70-pixel column per
// graphic, its name underneath), by a double click, Apply, or by dragging the column onto the overlay view.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TAdorner.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/editor/SettingsWindows.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "widgets/TAlignWindow.h"
#include "widgets/TBaseImportList.h"

#include <vector>

class TDataPackage;
class TDragHandler;

// The category last loaded into a folder overlay list: the lists give it to the graphic they apply. The
// chroma-key template lists load their categories through the same list and share it.
extern Str31 gLastCategory;

inline constexpr OSType kOverlayPackageType = FOUR_CHAR_CODE("ovly");

enum : SInt16 {
    kOverlayBrowserWindowView = 1127,
    kPickOverlayWindowView = 1130,
    kClearOverlayColumn = -99,
};

// Holds an overlay's offscreen (owned) and copies it onto the drop page's drawing offscreen at the view's frame.
class TOverlayView : public TView {
public:
    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("ovly");

    TOverlayView();
    // A copy holds no offscreen, no browser and no drag handler of its own.
    TOverlayView(const TOverlayView& other);
    TOverlayView& operator=(const TOverlayView&) = delete;
    ~TOverlayView() override;
    TOverlayView* Clone() const override { return new TOverlayView(*this); }

    // Takes 'ovly' packages dropped on it (HandleDropOverlay); mode 10.
    void DoPostCreate(TDocument* itsDocument) override;

    // The view owns the offscreen from now on (the old one is freed); the composite frames beside it compose their
    // page background again.
    void SetOffscreen(GWorldPtr offscreen, SInt16 mode);
    void SetNewOffscreen(GWorldPtr offscreen);
    void SetMaskCopy(bool maskCopy) { fMaskCopy = maskCopy; }
    void SetOverlayObject(TOverlayObject* object) { fOverlayObject = object; }
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    TOverlayObject* GetOverlayObject() const { return fOverlayObject; }
    SInt16 GetMode() const { return fMode; }
    bool HasChanged() const { return fChanged; }
    TWindow* GetBrowserWindow() const { return fBrowser; }
    void ForgetBrowserWindow() { fBrowser = nullptr; }

    // A file overlay that follows the current category, or a group photo, reads its graphic again.
    void UpdateRelativeGraphics();
    // Into the drop view's drawing offscreen at the view's frame: modes 5 and 10 through the mask (or
    // transparently), 1 cropped to the frame, any other fitted into it; nothing without an offscreen.
    void Draw(const CLongRect_AC& area) override;
    // Into another offscreen at the rectangle given: through the mask, a group photo (mode 4) fitted into it.
    void DrawWithOffset(GWorldPtr port, const Rect& at) const;
    // With the option key the view becomes the target (its browser opens); otherwise the click is not handled.
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // A text view refuses to become the target.
    bool WantsToBeTarget() override;
    // A file overlay of its own category opens its browser (window 1127) and is framed.
    void BecameTarget() override;
    // The browser closes and the frame goes.
    bool WillingToResignTarget() override;

private:
    void OpenBrowser();
    // The browser closes, its list serving no view any more.
    void CloseBrowser();

    GWorldPtr fOffscreen = nullptr;
    bool fMaskCopy = false;
    TWindow* fBrowser = nullptr; // owned
    // While a browser is being made: loading its category serves events, in which the view may become the target
    // again; that must not make a second browser.
    bool fOpeningBrowser = false;
    bool fChanged = false;
    TDragHandler* fDragHandler = nullptr; // owned
    SInt16 fMode = 10;
    TOverlayObject* fOverlayObject = nullptr; // not owned
};
MA_DECLARE_CLASS(TOverlayView)

// The drop function of overlay views: the package's list applies the column it carries to the view it serves.
void HandleDropOverlay(TView* target, const CLongPoint_AC& where, TDataPackage* package);

// Frames the adorned view with a 2 by 2 pen.
class TDoubleSizeFrameAdorner : public TFrameAdorner {
public:
    TDoubleSizeFrameAdorner() : TFrameAdorner(FOUR_CHAR_CODE("frme")) {}
    TDoubleSizeFrameAdorner* Clone() const override { return new TDoubleSizeFrameAdorner(*this); }
    void Draw(TView* itsView, const CLongRect_AC& area) override;
};

// The base of the browser lists: the current file and category (upper-cased); no pictures, texts or graphics.
class TOverlayListView : public TBaseImportList {
public:
    TOverlayListView() = default;
    TOverlayListView(const TOverlayListView&) = default;
    TOverlayListView* Clone() const override { return new TOverlayListView(*this); }

    PicHandle GetPictureHandle(const GridCell& cell) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    // A row is selected; a double click is a click on the window's Apply.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    virtual void SetCategory(const CStr255_AC& category);
    virtual void SetNewOverlaySettings(SInt16 column);
    void SetCurrentFile(ConstStr255Param fileName, ConstStr255Param category);
    CStr255_AC GetCurrentFile() const { return CStr255_AC(ConstStr255Param(fCurrentFile)); }
    CStr255_AC GetCurrentCategory() const { return CStr255_AC(ConstStr255Param(fCurrentCategory)); }

protected:
    Str31 fCurrentFile{0};
    Str31 fCurrentCategory{0};
};
MA_DECLARE_CLASS(TOverlayListView)

// The thumbnails of one category's graphics, serving one overlay view.
class TFolderOverlayList : public TOverlayListView {
public:
    static constexpr SInt16 kPictureRowHeight = 70;
    static constexpr SInt16 kNameRowHeight = 12;
    static constexpr SInt16 kColumnWidth = 70;

    TFolderOverlayList() = default;
    // A copy serves no view and holds no graphics or balloons of its own.
    TFolderOverlayList(const TFolderOverlayList& other) : TOverlayListView(other) {}
    TFolderOverlayList& operator=(const TFolderOverlayList&) = delete;
    ~TFolderOverlayList() override;
    TFolderOverlayList* Clone() const override { return new TFolderOverlayList(*this); }

    // The category's graphics, one column each with its name's hover balloon; missing preview pictures are made
    // first. The category becomes gLastCategory.
    void SetCategory(const CStr255_AC& category) override;
    // The column's graphic becomes the served overlay's; -99 clears it.
    void SetNewOverlaySettings(SInt16 column) override;
    void SetOverlayView(TOverlayView* view) { fOverlayView = view; }
    TOverlayView* GetOverlayView() const { return fOverlayView; }
    // Enables or dims the window's 'appl' and 'clea'.
    void CheckIfChanged(SInt16 column);
    SInt16 CountGraphics() const { return SInt16(fGraphics.size()); }
    const std::vector<TBehavior*>& GetBalloons() const { return fBalloons; }
    const FSSpec& GraphicAt(SInt16 column) const { return fGraphics[size_t(column) - 1]; }

    PicHandle GetPictureHandle(const GridCell& cell) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    // In the browser windows ('horo', 'ouol') only: a click on the selected column drags its graphic, elsewhere it
    // selects the column; a double click applies it.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

protected:
    bool HasGraphic(SInt16 column) const { return column >= 1 && column <= CountGraphics(); }
    const std::vector<FSSpec>& Graphics() const { return fGraphics; }
    void SetGraphics(std::vector<FSSpec> graphics) { fGraphics = std::move(graphics); }
    // The window's category pop-up of that identifier shows the category (its upper-cased item), when it has one.
    void ShowCategoryInPopup(IDType popupID, const CStr255_AC& category);

private:
    TOverlayView* fOverlayView = nullptr; // not owned
    std::vector<FSSpec> fGraphics;
    std::vector<TBehavior*> fBalloons; // owned, and the application's while they are there
};
MA_DECLARE_CLASS(TFolderOverlayList)

// The list of the one-up view's overlay window (view 1128): the graphic chosen goes to the one-up preview image.
class TOneUpOverlayList : public TFolderOverlayList, public TOneUpOverlayChooser {
public:
    TOneUpOverlayList() = default;
    // A copy serves no view.
    TOneUpOverlayList(const TOneUpOverlayList& other) : TFolderOverlayList(other), TOneUpOverlayChooser() {}
    TOneUpOverlayList* Clone() const override { return new TOneUpOverlayList(*this); }

    void SetOwnerView(TView* owner) override { fOwnerView = owner; }
    TView* GetOwnerView() const { return fOwnerView; }
    void ShowCategory(const CStr255_AC& category) override { SetCategory(category); }
    // The column's graphic of the category loaded last becomes the one-up view's (only with a selected cell);
    // -99 leaves it none.
    void SetNewOverlaySettings(SInt16 column) override;

private:
    TView* fOwnerView = nullptr; // not owned
};
MA_DECLARE_CLASS(TOneUpOverlayList)

// A floating overlay tool window over the preview window: its list 'smpc' with the category pop-up 'fold', Apply,
// Clear and Done (view 1128 holds the one-up view's).
class TDropOverlayWindow : public TTopBarWindow {
public:
    TDropOverlayWindow() = default;
    TDropOverlayWindow(const TDropOverlayWindow&) = default;
    TDropOverlayWindow* Clone() const override { return new TDropOverlayWindow(*this); }
    // The tool window's place; the pop-up 'fold' lists the categories.
    void DoPostCreate(TDocument* itsDocument) override;
    // 'clea' clears the graphic, 'done' closes the window, 'fold' and 'cate' load the category chosen ("Don't Use
    // Any Graphic" also clears it), 'appl' applies the last selected column.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The list's graphic cleared and every cell deselected.
    void ClearGraphic();

private:
    TOverlayListView* List();
};
MA_DECLARE_CLASS(TDropOverlayWindow)

// A placeholder strip: no pictures, texts, categories or graphics; clicks select as in any grid.
class THorizontalOverlayList : public TOverlayListView {
public:
    THorizontalOverlayList() = default;
    THorizontalOverlayList(const THorizontalOverlayList&) = default;
    THorizontalOverlayList* Clone() const override { return new THorizontalOverlayList(*this); }

    PicHandle GetPictureHandle(const GridCell& cell) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    void SetCategory(const CStr255_AC& category) override;
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void SetNewOverlaySettings(SInt16 column) override;
    // The grid's own selection; a double click applies the last selected column (which changes nothing).
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
MA_DECLARE_CLASS(THorizontalOverlayList)

// The floating window of an overlay list, with an overlay settings record of its own (empty names and rectangle),
// copied with the window; its events take the standard window handling.
class TOverlayWindow : public TSettingsWindow {
public:
    TOverlayWindow() = default;
    TOverlayWindow(const TOverlayWindow&) = default;
    TOverlayWindow* Clone() const override { return new TOverlayWindow(*this); }
    const tNewOverlaySettings& GetOverlaySettings() const { return fOverlaySettings; }

protected:
    // Across the screen that holds most of the window, 4 pixels in on the left and 3 on the right, its height kept:
    // the top 15 pixels below that screen's top, or the bottom 4 pixels above its bottom.
    enum class Dock { kTop, kBottom };
    void DockToScreen(Dock where);

private:
    tNewOverlaySettings fOverlaySettings;
};
MA_DECLARE_CLASS(TOverlayWindow)

// The placeholder strip's window, docked to the top of the screen that holds most of it.
class THorizontalOverlayWindow : public TOverlayWindow {
public:
    THorizontalOverlayWindow() = default;
    THorizontalOverlayWindow(const THorizontalOverlayWindow&) = default;
    THorizontalOverlayWindow* Clone() const override { return new THorizontalOverlayWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
};
MA_DECLARE_CLASS(THorizontalOverlayWindow)

// Window 1127, the overlay browser an overlay view opens: docked to the bottom of the screen that holds most of
// it, with the category pop-up and the list 'smpc'.
class TFolderOverlayWindow : public TOverlayWindow {
public:
    TFolderOverlayWindow() = default;
    TFolderOverlayWindow(const TFolderOverlayWindow&) = default;
    TFolderOverlayWindow* Clone() const override { return new TFolderOverlayWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
};
MA_DECLARE_CLASS(TFolderOverlayWindow)

// Window 1130: which of several exchangeable overlays of the page to change.
class TPickOverlayWindow : public TWindow {
public:
    TPickOverlayWindow() = default;
    TPickOverlayWindow(const TPickOverlayWindow&) = default;
    TPickOverlayWindow* Clone() const override { return new TPickOverlayWindow(*this); }
    // Pop-up 'pick' names each view's graphic; picture 'pict' shows the first view's.
    void SetAttributes(const std::vector<TView*>& overlayViews);
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    void ShowChosen();
    std::vector<TView*> fViews; // not owned
};
MA_DECLARE_CLASS(TPickOverlayWindow)

// The pick window posed over the views: the position chosen with OK (1 upwards), 0 when cancelled or not made.
SInt16 PickOverlayOf(const std::vector<TView*>& overlayViews);

// A new overlay view on the drop view at the frame, showing the object.
TView* NewOverlayViewOnPage(TView* dropView, const Rect& frame, bool maskCopy, TOverlayObject* object);

void RegisterOverlayBrowserClasses();
