// The chroma-key template browser and its categories. Chroma-key templates are layout files of type 'tmp2'; each
// category is a sub-folder of the chroma-key templates folder, listed (upper-cased) in menu 2040. The lists show a
// category's templates as thumbnails with their names: a horizontal strip in the floating template palette 2134,
// vertical lists in the categories window, the template list palette 2170 and the selection window 2142 that the
// preview window and the utilities pose to choose one template. The categories window also makes categories,
// moves a template between two of them and deletes one.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TWindow.h"
#include "station/editor/OverlayBrowsers.h"
#include "widgets/TAlignWindow.h"

#include <vector>

// The category that lists the templates of the main templates folder instead of a category folder.
inline constexpr const char* kUseTemplateFolder = "UseTemplateFolder";

enum : SInt16 {
    kCKCategoryMenuID = 2040,
    kCKTemplatePaletteView = 2134,
    kCKTemplateSelectView = 2142,
    kNewCKCategoryDialogView = 2141,
    kCKCategoriesWindowView = 2143,
    kCKTemplateListPaletteView = 2170,
    kDeleteCKTemplateAlert = 1084,
};

// The templates of the category folder in catalogue order, each named by its upper-cased name (the file layer
// finds names regardless of case); empty when the category has no folder or no templates.
std::vector<FSSpec> getCKTemplatesForCategory(const CStr255_AC& category);

// The category's folder as a folder reference (its own directory in parID); a directory of -1 when it has none.
FSSpec CKCategoryFolder(const CStr255_AC& category);

// Menu 2040 emptied and filled with the categories; its item count.
SInt16 FillCKCategoryMenu();

// The horizontal strip: one 70-pixel column per template, its thumbnail above its name, which its hover balloon
// shows too. A double click opens the template in the preview window.
class TCKFolderList : public TFolderOverlayList {
public:
    TCKFolderList() = default;
    // A copy has no balloons of its own.
    TCKFolderList(const TCKFolderList& other) : TFolderOverlayList(other) {}
    ~TCKFolderList() override;
    TCKFolderList* Clone() const override { return new TCKFolderList(*this); }

    // The balloons of the strip's columns go before the category is loaded, and the strip gets one per template.
    void SetCategory(const CStr255_AC& category) override;
    size_t CountBalloons() const { return fBalloons.size(); }
    // The template's file preview; one it lacks is rendered from its layout and stored in it first.
    PicHandle GetPictureHandle(const GridCell& cell) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

protected:
    // The category's templates (the main templates folder's for "UseTemplateFolder", when asked) in the file list;
    // gLastCategory becomes the category unless told otherwise.
    void LoadTemplates(const CStr255_AC& category, bool templatesFolderToo, bool recordCategory);
    // The file preview of the template at that position (column of the strip, row of the lists); without
    // `render` a template that has none shows none.
    PicHandle TemplatePicture(SInt16 position, bool render);
    // The template of that position opened in the preview window; with the
    // palette option set the list's window closes.
    void OpenTemplate(SInt16 position);
    void RemoveBalloons();

private:
    // Added to the application object, which frees any still there when it goes.
    std::vector<CHandlerRef_AC<TBehavior>> fBalloons;
};
MA_DECLARE_CLASS(TCKFolderList)

// The vertical list: one 70-pixel row per template, its thumbnail in column 1 and its upper-cased name in the
// 280-pixel column 2. Clicks do nothing.
class TChromakeyFolderContentsView : public TCKFolderList {
public:
    static constexpr SInt16 kNameColumnWidth = 280;
    static constexpr SInt16 kTwoLineNameWidth = 280;

    TChromakeyFolderContentsView() = default;
    TChromakeyFolderContentsView(const TChromakeyFolderContentsView&) = default;
    TChromakeyFolderContentsView* Clone() const override { return new TChromakeyFolderContentsView(*this); }

    void SetCategory(const CStr255_AC& category) override;
    // No thumbnail is rendered while the main templates folder is listed.
    PicHandle GetPictureHandle(const GridCell& cell) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    SInt16 CountTemplates() const { return CountGraphics(); }
    const FSSpec& TemplateAt(SInt16 row) const { return GraphicAt(row); }
    // The row's entry leaves the file list and the grid.
    void RemoveTemplate(SInt16 row);
    // The text rectangle of a name that wide in the cell, whose row 1 is that high: one line, or two when the name
    // is wider than the name column.
    static Rect NameRect(const Rect& cell, SInt16 textHeight, SInt16 firstRowHeight, SInt16 textWidth);

protected:
    // The grid and the category pop-up after loading, with the width of the name column.
    void LoadCategory(const CStr255_AC& category, SInt16 nameWidth, IDType popupID, bool recordCategory);
};
MA_DECLARE_CLASS(TChromakeyFolderContentsView)

// The vertical list with row selection.
class TChromakeyFolderContentsView2 : public TChromakeyFolderContentsView {
public:
    TChromakeyFolderContentsView2() = default;
    TChromakeyFolderContentsView2(const TChromakeyFolderContentsView2&) = default;
    TChromakeyFolderContentsView2* Clone() const override { return new TChromakeyFolderContentsView2(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The upper-cased file name of the template in the last selected row; empty when no row is selected.
    CStr255_AC GetFileNameOfSelectedCell() const;
};
MA_DECLARE_CLASS(TChromakeyFolderContentsView2)

// The destination pane of the categories window, tied to the pop-up 'fld2'; it leaves gLastCategory alone.
class TChromakeyFolderContentsView3 : public TChromakeyFolderContentsView {
public:
    TChromakeyFolderContentsView3() = default;
    TChromakeyFolderContentsView3(const TChromakeyFolderContentsView3&) = default;
    TChromakeyFolderContentsView3* Clone() const override { return new TChromakeyFolderContentsView3(*this); }
    void SetCategory(const CStr255_AC& category) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
MA_DECLARE_CLASS(TChromakeyFolderContentsView3)

// The vertical list of the template list palette: a 135-pixel name column; a double click opens the template.
class TVerticalCKFolderList : public TChromakeyFolderContentsView2 {
public:
    static constexpr SInt16 kNarrowNameColumnWidth = 135;

    TVerticalCKFolderList() = default;
    TVerticalCKFolderList(const TVerticalCKFolderList&) = default;
    TVerticalCKFolderList* Clone() const override { return new TVerticalCKFolderList(*this); }
    void SetCategory(const CStr255_AC& category) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
MA_DECLARE_CLASS(TVerticalCKFolderList)

// The floating template palette 2134: pop-up 'fold', strip 'smpc', buttons 'done', 'setp' and 'appl'.
class TCKFolderWindow : public TTopBarWindow {
public:
    TCKFolderWindow() = default;
    TCKFolderWindow(const TCKFolderWindow&) = default;
    TCKFolderWindow* Clone() const override { return new TCKFolderWindow(*this); }
    // The categories into 'fold', and the default category into 'smpc'.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    SInt16 GetLastItem() const { return fLastItem; }
    void SetLastItem(SInt16 item) { fLastItem = item; }

private:
    SInt16 fLastItem = 1;
};
MA_DECLARE_CLASS(TCKFolderWindow)

// The categories window: the source pane 'layo' of the category in 'fold', optionally the destination pane 'lay0'
// of the category in 'fld2'; New Category, Move, Delete and Done, and the radio buttons 'ckte' and 'temp' that
// list the categories or the main templates folder.
class TChromakeyFolderWindow : public TWindow {
public:
    TChromakeyFolderWindow() = default;
    TChromakeyFolderWindow(const TChromakeyFolderWindow&) = default;
    TChromakeyFolderWindow* Clone() const override { return new TChromakeyFolderWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Asks for a name (dialog 2141) until a new one is given or the operator cancels, and makes the category.
    void NewCategory();
    // Moves the source pane's selected template into the destination pane's category.
    void MoveCKTemplate();
    // After alert 1084, deletes the source pane's selected template.
    void DeleteCKTemplate();

private:
    void LoadPane(IDType paneID, const CStr255_AC& category);
    // The entry leaves the source pane, and the destination pane too when it shows the same category.
    void RemoveFromPanes(SInt16 row);

    SInt16 fLastSourceItem = 1;
    SInt16 fLastDestinationItem = 1;
};
MA_DECLARE_CLASS(TChromakeyFolderWindow)

// The selection window 2142, posed modally: placed below the thumbnail window on the screen that holds most of it,
// down to that screen's bottom, and not to be moved.
class TChromakeyTemplateSelectWindow : public TChromakeyFolderWindow {
public:
    TChromakeyTemplateSelectWindow() = default;
    TChromakeyTemplateSelectWindow(const TChromakeyTemplateSelectWindow&) = default;
    TChromakeyTemplateSelectWindow* Clone() const override { return new TChromakeyTemplateSelectWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // A press in the title bar is swallowed.
    bool HandlePathSelect(TToolboxEvent* event) override;
};
MA_DECLARE_CLASS(TChromakeyTemplateSelectWindow)

// The selection window's list 'layo': its selected template's name, empty when none is selected.
CStr255_AC SelectedCKTemplateOf(TWindow& window);
// Poses the selection window once: its dismisser, with the category shown in 'fold' and the template selected in
// 'layo'; 'canc' when the window cannot be made.
OSType PoseCKTemplateSelection(CStr255_AC& category, CStr255_AC& name);

void RegisterChromaKeyTemplateListClasses();
void RegisterChromaKeyTemplateClasses();
