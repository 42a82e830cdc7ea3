/*
 * Names, pictures and runs the object list that stands beside the layout view. The list and the
 * view come in through SetObjectList as borrowed pointers, and each cell looks its object up by
 * row when it is drawn, with row 1 standing for the last item of the list. Changes in the layout
 * arrive through DoUpdate, which fits the row count and the highlighted rows to them. The other
 * way round, DoMouseCommand changes the view's selection and then opens a settings window, or
 * posts a tracker that ends in SwapObject.
 */
#include "station/editor/EditorNeighbours.h"

#include "foundation/CursorCalls.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TTracker.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/LayoutObjectDrawing.h"
#include "station/editor/SettingsWindows.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"

#include <string>

// Supplies the definition behind the registration call for this class in RegisterEditorClasses.
MA_DEFINE_CLASS(TLayoutObjectListView)

void SetObjectSettings(TLayoutObject& object, TLayoutView& view) {
    OpenObjectSettingsWindow(object, view);
}

// The text starts as the kind's name; a frame or a node adds to it, while a stamp replaces it with
// its own string.
void GetObjectListName(TLayoutView& view, const TLayoutObject& object, CStr255_AC& name) {
    // The letter of an image frame: A for the first of the layout's frames.
    auto letter = [&](const TLayoutObject* frame) {
        // 64 is the code just below 'A', so position 1 gives 65, 'A', and position 3 gives 67,
        // 'C'. A null frame, or one whose position is not above 0, gives "?".
        const SInt16 position = frame != nullptr ? view.GetImageObjectPostion(frame) : 0;
        return position > 0 ? std::string(1, char(64 + position)) : std::string("?");
    };
    std::string text = ObjectKindName(object.fType);
    if (object.fType == FOUR_CHAR_CODE("imag")) {
        text += " " + letter(&object);
    } else if (const auto* stamp = dynamic_cast<const TStampObject*>(&object)) {
        const SInt16 kind = stamp->fStringNumber;
        Str255 kindName;
        // A zero length byte makes the buffer a valid empty string even if the lookup below writes
        // nothing.
        kindName[0] = 0;
        // Kinds 1 to 5 read the string of their own number and any other kind reads string 10:
        // kind 3 gives string 3, kind 7 gives string 10.
        GetIndString(kindName, kStampNameStrings, kind >= 1 && kind <= 5 ? kind : 10);
        // The first byte of a Pascal string is its length, so the characters start one byte
        // further on.
        text.assign(reinterpret_cast<const char*>(kindName + 1), kindName[0]);
        const TWindow* window = view.GetWindow();
        if (kind == TStampObject::kStampFileName && window != nullptr &&
            window->GetIdentifier() == FOUR_CHAR_CODE("tmpd")) {
            // The stamp's place in the list decides which frame lends its letter, so the name can
            // change when objects are reordered. With no frame before it the letter is "?".
            const ArrayIndex_AC index = view.GetLayoutObjects()->GetEqualItemNo(&object);
            text += " " + letter(view.GetImageObjectBeforeThis(SInt16(index)));
        }
    } else if (const auto* node = dynamic_cast<const TNodeViewObject*>(&object); node != nullptr) {
        if (node->fImageNumber != 0)
            text += " (M-" + std::to_string(node->fImageNumber) + ")";
    }
    name = CStr255_AC(text.c_str());
}

namespace {

// Grid columns count from 1 and the widths below stand in the same order, so the two lines must
// change together. The widths add up to 36 + 36 + 118 = 190.
constexpr SInt16 kPictureColumn = 1, kEmptyColumn = 2, kNameColumn = 3;
constexpr SInt16 kColumnWidths[] = {36, 36, 118};

// The picture of each kind; any other kind has 149.
constexpr std::pair<OSType, SInt16> kKindPictures[] = {
    {FOUR_CHAR_CODE("text"), 141}, {FOUR_CHAR_CODE("ovly"), 142}, {FOUR_CHAR_CODE("imag"), 143},
    {FOUR_CHAR_CODE("stmp"), 144}, {FOUR_CHAR_CODE("edtx"), 145}, {FOUR_CHAR_CODE("node"), 146},
    {FOUR_CHAR_CODE("fovl"), 147}, {FOUR_CHAR_CODE("bkco"), 148}, {FOUR_CHAR_CODE("grou"), 1218},
    {FOUR_CHAR_CODE("dtbs"), 152}, {FOUR_CHAR_CODE("attr"), 154},
};
constexpr SInt16 kOtherKindPicture = 149;

} // namespace

SInt16 KindPictureID(OSType type) {
    for (const auto& [kind, picture] : kKindPictures)
        if (kind == type)
            return picture;
    return kOtherKindPicture;
}

void TLayoutObjectListView::DoPostCreate(TDocument* itsDocument) {
    TBaseImportList::DoPostCreate(itsDocument);
    // Rows and columns the grid already has are dropped first; otherwise the three added below
    // would not be columns 1 to 3, which the cell methods count on.
    if (GetNumberOfRows() > 0)
        DelRowFirst(GetNumberOfRows());
    if (GetNumberOfColumns() > 0)
        DelColFirst(GetNumberOfColumns());
    for (SInt16 width : kColumnWidths)
        InsColLast(1, width);
}

// Neither pointer is copied or freed here, so both must stay valid until another call replaces
// them. A null list leaves the grid without rows.
void TLayoutObjectListView::SetObjectList(CList_AC* objects, TLayoutView* view) {
    fObjects = objects;
    fView = view;
    AdjustRows();
    ForceRedraw();
}

// Rows hold no object of their own, so it does not matter which ones go: with 5 rows and 3 objects
// the last two are deleted, and the rest show whatever ObjectIndexOfRow now gives them.
void TLayoutObjectListView::AdjustRows() {
    const SInt16 wanted = fObjects != nullptr ? SInt16(fObjects->GetSize()) : SInt16(0);
    if (GetNumberOfRows() < wanted)
        InsRowLast(SInt16(wanted - GetNumberOfRows()), SInt16(kRowHeight));
    else if (GetNumberOfRows() > wanted)
        DelRowLast(SInt16(GetNumberOfRows() - wanted));
}

PicHandle TLayoutObjectListView::GetPictureHandle(const GridCell& cell) {
    // A row without an object gives index 0, which must not reach At, since the list counts from
    // 1.
    const ArrayIndex_AC index = ObjectIndexOfRow(cell.v);
    if (index == 0)
        return nullptr;
    return GetPictureResource(KindPictureID(static_cast<TLayoutObject*>(fObjects->At(index))->fType));
}

void TLayoutObjectListView::GetText(const GridCell& cell, CStr255_AC& text) {
    const ArrayIndex_AC index = ObjectIndexOfRow(cell.v);
    // Cleared first, so that the other columns and rows without an object return an empty text
    // instead of what the caller passed in.
    text = CStr255_AC();
    if (index != 0 && fView != nullptr && cell.h == kNameColumn)
        GetObjectListName(*fView, *static_cast<TLayoutObject*>(fObjects->At(index)), text);
}

void TLayoutObjectListView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    if (cell.h == kEmptyColumn)
        return;
    if (cell.h != kPictureColumn) {
        TBaseImportList::DrawCell(cell, rect);
        return;
    }
    PicHandle picture = GetPictureHandle(cell);
    if (picture == nullptr)
        return;
    // Scaled down (never up) to the cell, in its proportions, centred.
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    const Rect drawn = PictureRect(ViewToQD(rect), SInt16(frame.right - frame.left), SInt16(frame.bottom - frame.top));
    DrawPicture(picture, &drawn);
    // Each drawing fetches its own copy of the picture, so without this every redraw would leave
    // one behind in memory.
    KillPicture(picture);
}

void TLayoutObjectListView::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                     CDependencySpace_AC* space) {
    // The index is 0 when there is no list, no object, or an object that is not in this list; the
    // cases about a single object then do nothing.
    const ArrayIndex_AC index = fObjects != nullptr && object != nullptr ? fObjects->GetEqualItemNo(object) : 0;
    switch (change) {
    case kLayoutObjectChanged:
        if (index != 0) {
            // A stamp repaints just its name cell: with 5 objects, the one at index 2 is in row 5
            // - 2 + 1 = 4. A node repaints the whole list, and other kinds repaint nothing.
            const auto* changed = static_cast<TLayoutObject*>(object);
            // A stamp's name depends on the frames before it; a node's on its picture number.
            if (changed->fType == FOUR_CHAR_CODE("stmp"))
                InvalidateCell(GridCell(kNameColumn, SInt16(fObjects->GetSize() - index + 1)));
            else if (changed->fType == FOUR_CHAR_CODE("node"))
                ForceRedraw();
        }
        break;
    case kLayoutObjectRemoved:
    case kLayoutListsReplaced:
    case kLayoutObjectAdded:
        // One object more or less can shift many rows: an object added at the end of the list
        // becomes row 1 and pushes the others down. Hence the full redraw after the row count is
        // right.
        AdjustRows();
        ForceRedraw();
        break;
    case kLayoutAllSelected:
        SelectAll(true);
        break;
    case kLayoutAllDeselected:
        SelectAll(false);
        break;
    case kLayoutObjectSelected:
    case kLayoutObjectDeselected:
        if (index != 0)
            SelectObject(index, change == kLayoutObjectSelected);
        break;
    default:
        break;
    }
    // The base class gets every change, including those handled above.
    TBaseImportList::DoUpdate(change, changedObject, object, space);
}

void TLayoutObjectListView::SelectAll(bool select) {
    // An empty grid has no row range to pass, but deselecting still goes through DeselectAll.
    if (GetNumberOfRows() > 0)
        SelectRows(1, GetNumberOfRows(), false, true, select);
    if (!select)
        DeselectAll(true);
}

void TLayoutObjectListView::SelectObject(ArrayIndex_AC index, bool select) {
    const TWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown() || fObjects == nullptr || fView == nullptr)
        return;
    // Selecting every object in the layout goes by 1010, not row by row.
    if (fView->GetSelection()->GetSize() == fObjects->GetSize())
        return;
    // The reverse of ObjectIndexOfRow: with 8 objects, index 8 is row 1 and index 1 is row 8. The
    // check that follows also stops a row the grid does not have yet, when the list has grown
    // before AdjustRows ran.
    const SInt16 row = SInt16(fObjects->GetSize() - index + 1);
    if (row < 1 || row > GetNumberOfRows())
        return;
    SelectRows(row, row, true, true, select);
    // Deselecting does not scroll, so the list stays where it is.
    if (select)
        ScrollSelectionIntoView(true);
}

SInt16 TLayoutObjectListView::RowAt(const CLongPoint_AC& point) const {
    GridCell cell;
    if (fObjects == nullptr || !IdentifyPoint(point, cell))
        return 0;
    // The grid may briefly have more rows than the list has objects; such a row counts as none.
    return cell.v <= SInt16(fObjects->GetSize()) ? cell.v : SInt16(0);
}

ArrayIndex_AC TLayoutObjectListView::ObjectIndexOfRow(SInt16 row) const {
    if (fObjects == nullptr || row < 1 || row > SInt16(fObjects->GetSize()))
        return 0;
    // The list is shown backwards, its last object on top: with 5 objects, row 1 gives index 5 and
    // row 5 gives index 1. Row 6 was already turned away with 0.
    return fObjects->GetSize() - row + 1;
}

CLongRect_AC TLayoutObjectListView::RowRect(SInt16 row) const {
    // Joins the first and last cells of the row, so the rectangle takes in the empty column
    // between them.
    CLongRect_AC first, last;
    GetCellRect(GridCell(kPictureColumn, row), first);
    GetCellRect(GridCell(kNameColumn, row), last);
    return CLongRect_AC(first.left, first.top, last.right, last.bottom);
}

namespace {

// Follows a row held in the object list: a line where it would go (above a row higher up, below one further
// down), and the row's outline following the mouse; at the release on another row inside the list the two rows'
// objects exchange places.
class TCellDragger : public TTracker {
public:
    static constexpr CommandNumber kCommand = 1400;
    static constexpr SInt16 kDragCursor = 2008;

    // The start row is fixed at the press and may be 0 when the point is on no row; the feedback
    // and DoIt both test for that.
    TCellDragger(TLayoutObjectListView* list, const CLongPoint_AC& point)
        : TTracker(kCommand, list, false, true, nullptr, list, nullptr, point), fList(list),
          fStartRow(list->RowAt(point)) {
        mySetCursor(kDragCursor);
    }

    void TrackFeedback(TrackPhase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC& next,
                       bool mouseDidMove, bool) override {
        const SInt16 row = fList->RowAt(next);
        // These tests come before the pen is touched, so leaving here needs no restoring.
        if (!mouseDidMove || !fList->Focus() || row == 0 || fStartRow == 0)
            return;
        PenState saved;
        GetPenState(&saved);
        // In this mode drawing the same figure a second time brings the old pixels back, so the
        // same code both shows and erases the feedback, and the flag that tells the two apart is
        // not used.
        PenMode(patXor);
        PenSize(2, 2);
        const CLongRect_AC target = fList->RowRect(row);
        if (row != fStartRow) {
            const long v = row < fStartRow ? target.top : target.bottom - 2;
            const CPoint_AC from = fList->ViewToQDPt(CLongPoint_AC(target.left, v));
            const CPoint_AC to = fList->ViewToQDPt(CLongPoint_AC(target.right, v));
            MoveTo(from.h, from.v);
            LineTo(to.h, to.v);
        }
        PenSize(1, 1);
        CLongRect_AC dragged = fList->RowRect(fStartRow);
        dragged.Inset(CLongPoint_AC(1, 1));
        // Only the vertical travel counts: a press at 50 followed to 90 moves the outline down by
        // 40, and sideways movement leaves it in place.
        dragged.top += next.v - anchor.v;
        dragged.bottom += next.v - anchor.v;
        const CPoint_AC topLeft = fList->ViewToQDPt(CLongPoint_AC(dragged.left, dragged.top));
        const CPoint_AC bottomRight = fList->ViewToQDPt(CLongPoint_AC(dragged.right, dragged.bottom));
        const Rect outline{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
        FrameRect(&outline);
        // Without this, later drawing in the same port would go on inverting pixels.
        SetPenState(&saved);
    }

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC& previous, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        // DoIt receives no point, so the latest one is kept at every phase; the last call leaves
        // the point of the release.
        fReleasedAt = next;
        return TTracker::TrackMouse(phase, anchor, previous, next, mouseDidMove);
    }

    void DoIt() override {
        CLongRect_AC inside(CLongPoint_AC(0, 0), fList->GetSize());
        // A release within 2 pixels of the view's edge, or outside it, counts as no row and leaves
        // the order alone.
        inside.Inset(CLongPoint_AC(2, 2));
        const SInt16 row = inside.Contains(fReleasedAt) ? fList->RowAt(fReleasedAt) : SInt16(0);
        if (row != 0 && fStartRow != 0 && row != fStartRow)
            fList->SwapObject(fStartRow, row);
        // Both views are redrawn even when nothing was exchanged, which also clears any outline or
        // line still on the screen.
        fList->ForceRedraw();
        if (TLayoutView* view = fList->GetLayoutView())
            view->ForceRedraw();
    }

private:
    TLayoutObjectListView* fList;
    SInt16 fStartRow;
    CLongPoint_AC fReleasedAt;
};

} // namespace

void TLayoutObjectListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    const ArrayIndex_AC index = ObjectIndexOfRow(RowAt(theMouse));
    if (index == 0 || fView == nullptr) {
        TView::DoMouseCommand(theMouse, event, hysteresis);
        return;
    }
    auto* object = static_cast<TLayoutObject*>(fObjects->At(index));
    // A tick is a sixtieth of a second, so the waits of 5 and 10 make 15 ticks, a quarter of a
    // second. A button already up after the first wait skips the second, which keeps a quick click
    // quick.
    UInt32 ticks = 0;
    Delay(5, &ticks);
    if (StillDown())
        Delay(10, &ticks);
    if (StillDown()) {
        // The held object becomes the only selected one before the drag starts, whatever keys are
        // down.
        fView->SelectAll(false);
        fView->SelectObject(object, true, false);
        ForceRedraw();
        // The tracker is created only when there is an application to post it to; without one the
        // press ends with the selection alone.
        if (gApplication != nullptr)
            gApplication->PostCommand(NewRowDragger(theMouse));
        return;
    }
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    if (!shift)
        fView->SelectAll(false);
    if (command && fView->IsObjectSelected(object))
        fView->SelectObject(object, false, false);
    else
        fView->SelectObject(object, true, false);
    // Closed before the new one is opened, so that the settings of the previous object do not stay
    // up beside it.
    fView->CloseSettingsWindow();
    SetObjectSettings(*object, *fView);
    ForceRedraw();
}

// The caller takes over the new tracker; DoMouseCommand passes it straight to the application.
TTracker* TLayoutObjectListView::NewRowDragger(const CLongPoint_AC& point) {
    return new TCellDragger(this, point);
}

// This is an exchange, not an insertion: with 5 objects, rows 1 and 4 swap the items at indexes 5
// and 2, and those between keep their places. Rows without an object, or the same row twice,
// change nothing.
void TLayoutObjectListView::SwapObject(SInt16 rowA, SInt16 rowB) {
    const ArrayIndex_AC a = ObjectIndexOfRow(rowA), b = ObjectIndexOfRow(rowB);
    if (a == 0 || b == 0 || a == b || fView == nullptr)
        return;
    // Kept aside because the next line overwrites its slot. The pointer still names the right
    // object after the exchange, so it also serves for the selection below.
    void* dragged = fObjects->At(a);
    fObjects->AtPut(a, fObjects->At(b));
    fObjects->AtPut(b, dragged);
    fView->SelectAll(false);
    fView->SelectObject(static_cast<TLayoutObject*>(dragged), true, false);
    fView->SetChanged(true);
    fView->ForceRedraw();
    ForceRedraw();
}
