// The layout view of templates and chroma-key templates. Its own command (1107) fills the page with copies of a
// node: a node file chosen by the operator placed N-up in a grid of rows and columns, or an automatic node that
// the editor designs from the grid (a node editor opens with one image frame, and a file-name stamp when asked;
// when it is saved and closed, its copies are placed here).
#pragma once

#include "station/editor/TLayoutView.h"

class TNodeViewObject;

// The node grid window and the automatic node window.
constexpr SInt16 kNodeGridWindowView = 1115;
constexpr SInt16 kAutoNodeWindowView = 1132;
// The node file dialog's prompt (string list 4112), and its answer when the operator asked for an automatic node.
constexpr SInt16 kChooseNodePrompt = 6;
constexpr OSErr kAutoNodeAsked = -5694;

class TTemplateView : public TLayoutView {
public:
    TTemplateView() = default;
    TTemplateView(const TTemplateView&) = default;
    TTemplateView* Clone() const override { return new TTemplateView(*this); }

    // The automatic nodes are drawn opaque until the operator asks otherwise.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoSetupMenus() override;
    // 1107 with the option key down designs an automatic node; without it places a node file chosen by the
    // operator (or, when the dialog's own button asked for it, designs an automatic node).
    void DoMenuCommand(CommandNumber commandNumber) override;

    // The node object of a node file the operator chooses, at (0, 0) in its page's size; none when cancelled or
    // when an automatic node was asked for (which then is designed).
    TNodeViewObject* GetObjectFromNodeFile();
    // Asks for the grid (window 1115) and places the node; a cancelled grid frees it.
    void CreateNodeLayoutPage(TNodeViewObject* node);
    // The node centred in the first cell of the grid over the page and a copy in each other cell, numbered along
    // the rows (or down the columns), each showing picture `imageNumber` (0: the next picture). A node that fits
    // the page only turned is added once, unmoved; one that fits neither way is refused and freed. A grid larger
    // than the page is placed all the same, with a warning.
    void CreateN_UP_Page(TNodeViewObject* node, SInt16 rows, SInt16 columns, SInt16 imageNumber, bool byColumns);
    // Asks for the grid and the gaps (window 1132) and opens a node editor on a node of the cell's size holding an
    // image frame (and a file-name stamp below it); this editor hides until it closes.
    void CreateAutoNode();
    // Places the automatic node saved under that name in the nodes folder, with the grid of CreateAutoNode.
    void PlaceAutoNode(const CStr255_AC& nodeName);

    SInt16 GetRows() const { return fRows; }
    SInt16 GetColumns() const { return fColumns; }
    bool IsTransparent() const { return fTransparent; }
    bool FillsByColumns() const { return fByColumns; }

private:
    SInt16 fRows = 1;
    SInt16 fColumns = 1;
    bool fTransparent = false;
    bool fByColumns = false;
};

// The first selected object of the view takes the largest 7 : 5 rectangle (5 : 7 on a page higher than wide)
// centred on the page, less 20 points at the bottom for a stamp row: the frame of an automatic node.
void ResizeObjectRelativeToNodeSize(TLayoutView& view, bool stampRow);
