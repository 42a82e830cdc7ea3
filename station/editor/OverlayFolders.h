// The overlay graphics folders: every sub-folder of the graphics folder is a category of interchangeable graphics
// (any visible file but a cache file), each graphic with a " cache" file beside it that holds it decoded and
// reduced for the screen while the graphic's dates stay the same. Here are the walks over a category, the loading
// of a graphic through its cache, the category pop-up menu, the thumbnails, the copy of a category into the print
// server's graphics folder (each copy written beside under a name of its own and renamed into place only when
// whole, so the print processor never reads part of one), the cache building, and the windows that choose the
// current category: the category pop-up view, the category thumbnails view, the select-overlay-folder window, the
// copy-to-print-server window and the category prompt before printing.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "widgets/TAlignWindow.h"

#include <vector>

class TBehavior;

inline constexpr const char* kOverlayGraphicsFolderName = "NELV GRAPHICS FOLDER \xC4";
inline constexpr const char* kNoGraphicItem = "Don't Use Any Graphic";
inline constexpr const char* kCacheFileSuffix = " cache";

enum : SInt16 {
    kCategoryMenuID = 2034,
    kSelectOverlayFolderWindowView = 1123,
    kSelectOverlayFolderView = 1352,
    kCategoryPromptWindowView = 1124,
    kCategoryPopupView = 1397,
    kCopyToPrintServerWindowView = 1395,
    kReplaceCopyAlert = 1055,
    kReplaceCacheAlert = 1057,
};

// The name (upper-cased) of the next graphic at or after catalogue position `index` of the folder (a folder
// reference: its own directory id in parID), and `index` after it; empty when none is left or the folder cannot
// be read. The chroma-key twin answers only chroma-key template files ('tmp2').
CStr255_AC getFileNameOfNextPictFileInFolder(const FSSpec& folder, short& index);
CStr255_AC getFileNameOfNextCKFileInFolder(const FSSpec& folder, short& index);

// Menu 2034 rebuilt: "Don't Use Any Graphic", then every category; the item count.
short createGraphicsFolderPopup();

// The named graphic of the category at 72 dots per inch (the caller owns it), or null. With `cache` it comes from
// its cache file while that belongs to the graphic's dates, else it is read and the cache file written anew.
GWorldPtr getGraphicOnOffscreen(const CStr255_AC& name, const CStr255_AC& category, bool cache);
// The preview picture of the next graphic of the category from `index`, as a new offscreen; `name` is its name,
// empty when none is left (then null).
GWorldPtr getThumbnailFromFile(const CStr255_AC& category, short& index, CStr255_AC& name);

// Copies every graphic of the category into the print server's graphics folder; false when the operator stopped
// it. With `warn`, a graphic already there is replaced (answer 1) or kept (answer 2) as alert 1055 answers.
bool copyFolderToSpoolerFolder(const CStr255_AC& category, bool warn, TView* progress, TWindow* window);
// Writes the cache file of every graphic of the category; false when the operator stopped it (alert 1057).
bool createCacheFileForGraphicsFolder(const CStr255_AC& category, bool warn, TView* progress, TWindow* window);

// The category prompt (window 1124) before a print of current-category overlays: true when a category was
// confirmed with OK, which then is the current one.
bool promptForOverlayCategoryBeforePrinting();

// The category pop-up 'fold', which also loads the window's overlay list 'smpc'.
class TGraphicsFolderPopupView : public TView {
public:
    TGraphicsFolderPopupView() = default;
    TGraphicsFolderPopupView(const TGraphicsFolderPopupView&) = default;
    TGraphicsFolderPopupView* Clone() const override { return new TGraphicsFolderPopupView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
MA_DECLARE_CLASS(TGraphicsFolderPopupView)

// The category pop-up with a row of thumbnails 'pi01', 'pi02' … and their names 'st01', 'st02' …
class TSelectOverlayFolderView : public TView {
public:
    TSelectOverlayFolderView() = default;
    TSelectOverlayFolderView(const TSelectOverlayFolderView& other) : TView(other) {}
    ~TSelectOverlayFolderView() override;
    TSelectOverlayFolderView* Clone() const override { return new TSelectOverlayFolderView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void CreatePreviewForFolder(const CStr255_AC& category);

private:
    void RemoveBalloons();
    std::vector<TBehavior*> fBalloons;
};
MA_DECLARE_CLASS(TSelectOverlayFolderView)

// Window 1123, opened, with the category thumbnails view 1352 placed in it at (0, 0); null when it cannot be made.
TWindow* CreateSelectOverlayFolderWindow();

// The floating window 1123 ('slow') that holds the category views.
class TSelectOverlayFolderWindow : public TAlignWindow {
public:
    TSelectOverlayFolderWindow() = default;
    TSelectOverlayFolderWindow(const TSelectOverlayFolderWindow&) = default;
    TSelectOverlayFolderWindow* Clone() const override { return new TSelectOverlayFolderWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
MA_DECLARE_CLASS(TSelectOverlayFolderWindow)

class TCopyToSpoolerWindow : public TWindow {
public:
    TCopyToSpoolerWindow() = default;
    TCopyToSpoolerWindow(const TCopyToSpoolerWindow&) = default;
    // The warning box goes back into the overlay-folder settings.
    ~TCopyToSpoolerWindow() override;
    TCopyToSpoolerWindow* Clone() const override { return new TCopyToSpoolerWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // 'coca' copies the chosen category, 'coal' every one; 'crca' and 'cral' build their caches.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
MA_DECLARE_CLASS(TCopyToSpoolerWindow)

void RegisterOverlayFolderClasses();
