/*
 * Fills a layout page with copies of a node in a grid of rows and columns. The node comes from a
 * chosen file, or is first designed in an editor of its own, sized to one cell of the grid. For a
 * designed node CreateAutoNode keeps the grid answers in the view's fields, and PlaceAutoNode uses
 * them later, so it relies on them being unchanged in between. Both ways end in CreateN_UP_Page,
 * which takes over the node and either adds it to the page or deletes it.
 */
#include "station/editor/TTemplateView.h"

#include "foundation/Messages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/quickdraw/FixMath.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TDesignWindow.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"

#include <algorithm>
#include <cstring>

MA_DEFINE_CLASS(TTemplateView)

namespace {

constexpr unsigned long kNodeLayout = FOUR_CHAR_CODE("trpr");
constexpr SInt16 kNodeEditorView = 1102;
// The height of the file-name stamp below an automatic node's frame, in points.
constexpr long kStampRow = 20;

// The fallback stands in for a missing field or one of another class, not for an empty entry.
long NumberIn(TWindow& window, IDType id, long otherwise) {
    auto* field = dynamic_cast<TNumberText*>(window.FindSubView(id));
    return field != nullptr ? field->GetValue() : otherwise;
}
bool IsOn(TWindow& window, IDType id) {
    auto* box = dynamic_cast<TCheckBox*>(window.FindSubView(id));
    return box != nullptr && box->IsOn();
}

} // namespace

void TTemplateView::DoPostCreate(TDocument* itsDocument) {
    TLayoutView::DoPostCreate(itsDocument);
    fTransparent = false;
}

void TTemplateView::DoSetupMenus() {
    TLayoutView::DoSetupMenus();
    Enable(cLayoutPlaceNodes, true);
}

void TTemplateView::DoMenuCommand(CommandNumber commandNumber) {
    SetTarget();
    if (commandNumber != cLayoutPlaceNodes) {
        TLayoutView::DoMenuCommand(commandNumber);
        return;
    }
    // The option key goes straight to designing a new node, without the file chooser.
    if ((GetCurrentKeyModifiers() & optionKey) != 0) {
        CreateAutoNode();
        return;
    }
    if (TNodeViewObject* node = GetObjectFromNodeFile())
        CreateNodeLayoutPage(node);
}

TNodeViewObject* TTemplateView::GetObjectFromNodeFile() {
    FSSpec file = StationNodesFolder();
    // Clearing the length byte of the Pascal name leaves just the folder for the chooser to start
    // from.
    file.name[0] = 0;
    const OSErr answer = GetEditorShellCalls().chooseNodeFile(&file, kChooseNodePrompt);
    // The chooser can also ask for a new node. Null is returned then, so that DoMenuCommand does
    // not lay out a second page.
    if (answer == kAutoNodeAsked) {
        CreateAutoNode();
        return nullptr;
    }
    if (answer != noErr)
        return nullptr;
    // The selection is dropped only once a file has been chosen, so backing out leaves it alone.
    SelectAll(false);
    auto* node = new TNodeViewObject;
    node->INodeViewObject(CLongRect_AC(0, 0, 0, 0), file, this);
    return node;
}

// Owns the node from here on: a missing window or a cancel deletes it, otherwise it passes to
// CreateN_UP_Page.
void TTemplateView::CreateNodeLayoutPage(TNodeViewObject* node) {
    TWindow* grid = NewEditorWindow(kNodeGridWindowView);
    if (grid == nullptr) {
        delete node;
        return;
    }
    grid->SetFreeOnClosing(true);
    grid->Open();
    const IDType answer = grid->PoseModally();
    // The fields are read before Close because closing frees the window. Rows and columns are
    // raised to at least 1, so an entry of 0 gives a single cell.
    const long rows = std::max(1L, NumberIn(*grid, ID("rows"), 1));
    const long columns = std::max(1L, NumberIn(*grid, ID("cols"), 1));
    const long imageNumber = NumberIn(*grid, ID("prmi"), 0);
    const bool byColumns = IsOn(*grid, ID("rad2"));
    grid->Close();
    if (answer == ID("canc")) {
        delete node;
        return;
    }
    CreateN_UP_Page(node, SInt16(rows), SInt16(columns), SInt16(imageNumber), byColumns);
}

// Centres the node in the first cell, then adds clones a whole number of cells away. Sizes are
// compared in Fixed, the unit of the node's bounds.
void TTemplateView::CreateN_UP_Page(TNodeViewObject* node, SInt16 rows, SInt16 columns, SInt16 imageNumber,
                                    bool byColumns) {
    if (node == nullptr)
        return;
    // Repeated here because PlaceAutoNode comes without the dialog's check, and both numbers are
    // divisors below.
    rows = std::max<SInt16>(rows, 1);
    columns = std::max<SInt16>(columns, 1);
    const CLongPoint_AC page = GetPageSize();
    const long pageWidth = Long2Fix(SInt32(page.h)), pageHeight = Long2Fix(SInt32(page.v));
    const long nodeWidth = node->fBounds.right - node->fBounds.left;
    const long nodeHeight = node->fBounds.bottom - node->fBounds.top;
    if (nodeHeight > pageHeight || nodeWidth > pageWidth) {
        if (nodeWidth <= pageHeight && nodeHeight <= pageWidth) {
            // It fits only turned: added once as it is, for the operator to turn.
            AddObject(node);
            return;
        }
        DisplayNormalMessage("Node object doesn't fit within layout bounds\xC9");
        delete node;
        return;
    }
    // Overlapping is allowed and only reported at the end. Three columns of a node 250 wide need
    // 750, more than a page of 612, yet all three are placed.
    const bool overlap = rows * nodeHeight > pageHeight || columns * nodeWidth > pageWidth;
    const long cellWidth = pageWidth / columns, cellHeight = pageHeight / rows;
    // Half the spare room goes before the node: 150 wide in a cell of 204 moves it by 27. A node
    // larger than its cell is not moved, as a negative offset would push it off the page.
    node->Offset(CLongPoint_AC(nodeWidth < cellWidth ? (cellWidth - nodeWidth) / 2 : 0,
                               nodeHeight < cellHeight ? (cellHeight - nodeHeight) / 2 : 0));
    // Must come before the loop, since the copies are cloned from this node.
    node->fImageNumber = imageNumber;
    AddObject(node);
    for (long copy = 2; copy <= long(rows) * columns; ++copy) {
        // Along the rows: the column advances first; down the columns: the row does.
        const long index = copy - 1;
        // With 2 rows and 3 columns, index 3 is row 1, column 0 along the rows, but row 1, column
        // 1 down the columns.
        const long row = byColumns ? index % rows : index / columns;
        const long column = byColumns ? index / rows : index % columns;
        TLayoutObject* duplicate = node->Clone();
        // The clone already has the first cell's centring, so whole cells are enough.
        duplicate->Offset(CLongPoint_AC(column * cellWidth, row * cellHeight));
        AddObject(duplicate);
    }
    if (overlap)
        DisplayNormalMessage("Objects do overlap!");
}

void TTemplateView::CreateAutoNode() {
    TWindow* grid = NewEditorWindow(kAutoNodeWindowView);
    if (grid == nullptr)
        return;
    grid->SetFreeOnClosing(true);
    grid->Open();
    const IDType answer = grid->PoseModally();
    fRows = SInt16(std::max(1L, NumberIn(*grid, ID("rows"), fRows)));
    fColumns = SInt16(std::max(1L, NumberIn(*grid, ID("cols"), fColumns)));
    const long vGap = NumberIn(*grid, ID("prow"), 0), hGap = NumberIn(*grid, ID("pcol"), 0);
    const bool fileNameStamp = IsOn(*grid, ID("addf"));
    fTransparent = IsOn(*grid, ID("tran"));
    fByColumns = IsOn(*grid, ID("rad2"));
    grid->Close();
    if (answer == ID("canc"))
        return;
    const CLongPoint_AC page = GetPageSize();
    // The gaps also run along both outer edges, hence one more than the columns: 612 wide with 3
    // columns and a gap of 12 leaves (612 - 48) / 3 = 188.
    const long width = (page.h - (fColumns + 1) * hGap) / fColumns;
    const long height = (page.v - (fRows + 1) * vGap) / fRows;
    if (width <= 0 || height <= 0) {
        // Gaps wider than the page leave no node to design.
        DisplayNormalMessage("Node object doesn't fit within layout bounds\xC9");
        return;
    }
    TDesignWindow* editor = OpenNewLayoutEditor(kNodeLayout, kNodeEditorView, width, height, 72);
    if (editor == nullptr)
        return;
    // The new editor must know which window to bring back before this one is hidden.
    editor->SetWindowToShowOnReturn(GetWindow());
    if (GetWindow() != nullptr)
        GetWindow()->Show(false, true);
    TLayoutView* nodeView = editor->GetLayoutView();
    if (nodeView == nullptr)
        return;
    TImageObject* frame = TImageObject::New(CLongRect_AC(0, 0, Long2Fix(SInt32(width)), Long2Fix(SInt32(height))));
    nodeView->AddObject(frame);
    // The fit command and the resizing below both act on the selection, so the frame has to be
    // selected first.
    nodeView->SelectObject(frame, true, false);
    nodeView->SetIsAutoNode(true);
    nodeView->DoMenuCommand(cLayoutFitToPage);
    // Runs after the fit to the page and sets the final size, leaving the bottom row free when a
    // stamp is wanted.
    ResizeObjectRelativeToNodeSize(*nodeView, fileNameStamp);
    if (fileNameStamp) {
        // Takes the full width of the 20 points that the frame has just been kept out of.
        TStampObject* stamp = TStampObject::New(
            CLongRect_AC(0, Long2Fix(SInt32(height - kStampRow)), Long2Fix(SInt32(width)), Long2Fix(SInt32(height))));
        stamp->fStringNumber = TStampObject::kStampFileName;
        stamp->fTextInfo.justification = 1;
        nodeView->AddObject(stamp);
    }
    // Shown last, when its contents are in place.
    editor->Show(true, true);
}

void TTemplateView::PlaceAutoNode(const CStr255_AC& nodeName) {
    FSSpec file = StationNodesFolder();
    // Cut to what the file name can hold beside its length byte. The copy starts at the second
    // byte on both sides, because the first is the length.
    const size_t length = std::min<size_t>(size_t(nodeName.Length()), sizeof(file.name) - 1);
    file.name[0] = UInt8(length);
    std::memcpy(file.name + 1, nodeName.Ptr() + 1, length);
    auto* node = new TNodeViewObject;
    node->INodeViewObject(CLongRect_AC(0, 0, 0, 0), file, this);
    // Set before the page is built, so that the node is already in this state when it is cloned.
    node->SetTransparent(fTransparent);
    CreateN_UP_Page(node, fRows, fColumns, 0, fByColumns);
}

// Resizes the first selected object to a frame of photo-like proportions, 250 to 350, and does
// nothing when the selection is empty.
void ResizeObjectRelativeToNodeSize(TLayoutView& view, bool stampRow) {
    CSortedList_AC* selection = view.GetSelection();
    if (selection == nullptr || selection->IsEmpty())
        return;
    auto* object = static_cast<TLayoutObject*>(selection->First());
    // The page in points: the node editor's view at its own scale.
    const CLongPoint_AC page = view.GetPageSize();
    // A Rect lists top, left, bottom, right, so the third value is the height, less the stamp's
    // row, and the fourth the width.
    const Rect extent{0, 0, SInt16(page.v - (stampRow ? kStampRow : 0)), SInt16(page.h)};
    // A page wider than high gets the lying shape; a square one gets the upright shape, like a
    // tall page.
    const Rect shape = page.h > page.v ? Rect{0, 0, 250, 350} : Rect{0, 0, 350, 250};
    const Rect frame = CalculateMaximumRect(extent, shape, true);
    view.ResizeObject(
        object, CLongRect_AC(Long2Fix(frame.left), Long2Fix(frame.top), Long2Fix(frame.right), Long2Fix(frame.bottom)));
}
