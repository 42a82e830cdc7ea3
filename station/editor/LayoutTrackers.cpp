/*
 * Follows the mouse for four gestures in the layout editor: moving the selection, rubber-band
 * selecting, resizing by a corner and dragging a guide. In each, TrackMouse updates the gesture's
 * state, TrackFeedback draws its outline in exclusive-or, and DoIt applies the result to the
 * layout view. The outline must be the same when it is drawn and when it is erased, so it is
 * computed from stored state or from the points passed in. Tracking works in view coordinates,
 * while the objects' bounds are in the layout's real ones. The outline view at the end sizes and
 * centres itself around its subviews.
 */
#include "station/editor/LayoutTrackers.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TTracker.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/ArrangementCommands.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/WalkingAnts.h"
#include "station/layout/TLayoutObject.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

MA_DEFINE_CLASS(TOutlineView)

namespace {

constexpr SInt16 kFeedbackPenMode = 10; // exclusive-or: drawn twice, the outline is gone
// A walk needs more than this many ticks since the last one, so at least 5, about a twelfth of a
// second.
constexpr UInt32 kWalkTicks = 4;

// Puts the edges in order, since a drag up or to the left gives a reversed rectangle: (50, 60, 10,
// 20) becomes (10, 20, 50, 60).
CLongRect_AC Normalised(const CLongRect_AC& r) {
    return CLongRect_AC(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                        std::max(r.top, r.bottom));
}

// Frames the rectangle (view coordinates) with the ants pattern in exclusive-or; the pen is put back after.
void FrameWithAnts(TLayoutView& view, const CLongRect_AC& viewRect, const Pattern& pattern) {
    // Without focus the drawing would go to some other port or origin, so nothing is drawn at all.
    if (!view.Focus())
        return;
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    const RGBColor ink{0, 0, 0};
    RGBForeColor(&ink);
    PenMode(kFeedbackPenMode);
    PenPat(&pattern);
    // FrameRect draws nothing for a reversed rectangle, so the edges are ordered first.
    const CLongRect_AC outline = Normalised(viewRect);
    const CRect_AC rect = view.ViewToQD(outline);
    FrameRect(&rect);
    Pattern black;
    PenPat(GetQDGlobalsBlack(&black));
    SetPenState(&saved);
    // Drawn outside an update: the window is told, so that the tracking loop shows it at once.
    if (TWindow* window = view.GetWindow())
        window->NoteDrawnArea(CLongRect_AC(view.LocalToWindow(outline.GetTopLeft()) - CLongPoint_AC(1, 1),
                                           view.LocalToWindow(outline.GetBotRight()) + CLongPoint_AC(1, 1)));
}

// Converts a copy; the object's own bounds stay in real coordinates.
CLongRect_AC ViewBounds(const TLayoutView& view, const TLayoutObject& object) {
    CLongRect_AC bounds = object.fBounds;
    view.Real2ViewRect(bounds);
    return bounds;
}

// What the trackers share: the layout view they work on (gone when the view is), and the ants that walk while the
// mouse rests.
class TLayoutTracker : public TTracker {
public:
    TLayoutTracker(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point, bool canUndo,
                   bool causesChange)
        : TTracker(command, view.GetContext(command), canUndo, causesChange, view.GetContext(command), &view,
                   view.GetScroller(false), point),
          fLastWalk(TickCount()) {
        // Asks for TrackMouse calls while the mouse is still; without them Walk would never run.
        fTrackNonMovement = true;
    }

protected:
    // Null once the view is gone, so each use has to test the result.
    TLayoutView* LayoutView() const { return dynamic_cast<TLayoutView*>(GetView()); }

    // The coordinates window follows the mouse while it is held (drawn now: no update comes meanwhile); the view is
    // focused again for the feedback.
    void ShowCoordinates(TLayoutView& view, const CLongRect_AC& bounds, const CLongPoint_AC& delta) {
        view.SetInfoWindowCoordinates(bounds, delta);
        if (TWindow* window = view.GetCoordinatesWindow(); window != nullptr && window->IsShown())
            window->Update();
        view.Focus();
    }

    // With the mouse at rest, every few ticks the patterns advance and the walk pattern is drawn over the outline
    // (which then shows the advanced pattern, so that the next exclusive-or with it takes it away).
    void Walk(bool shown, const CLongRect_AC& outline, bool selectionPair) {
        // The unsigned subtraction stays right when the tick counter wraps. `shown` must be false
        // until an outline is on screen, as the walk pattern would otherwise draw one that nobody
        // erases.
        if (!shown || TickCount() - fLastWalk <= kWalkTicks)
            return;
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        RotateAnts();
        // The pair must match the pattern the tracker uses in TrackFeedback: false goes with
        // gFeedBackAnts, true with gSelectionAnts. A mismatch would leave traces of the outline
        // behind.
        FrameWithAnts(*view, outline, selectionPair ? gWalkSelectionAnts : gWalkFeedBackAnts);
        fLastWalk = TickCount();
    }

    UInt32 fLastWalk;
};

// Moves the selection; only the clicked object is held inside the page.
class TObjectDragger : public TLayoutTracker {
public:
    TObjectDragger(CommandNumber command, TLayoutView& view, TLayoutObject& clicked, const CLongPoint_AC& point)
        : TLayoutTracker(command, view, point, true, true), fSelection(*view.GetSelection()), fClickedObject(&clicked) {
        CalcSelectionFeedBack(view);
    }

    // Works out the clicked object's view rectangle and the bounds of the whole selection, in view
    // and in real coordinates. The real ones are kept so that the coordinates window can show the
    // object's own numbers without converting them back from the view.
    void CalcSelectionFeedBack(TLayoutView& view) {
        fClicked = ViewBounds(view, *fClickedObject);
        fGroup = fClicked;
        fGroupReal = fClickedObject->fBounds;
        for (void* entry : fSelection) {
            auto* object = static_cast<TLayoutObject*>(entry);
            fGroup = fGroup | ViewBounds(view, *object);
            fGroupReal = fGroupReal | object->fBounds;
        }
    }
    // Shows the full rectangle when the clicked object covers the whole group, otherwise the
    // clicked object's rectangle one unit smaller on each side: 10, 10, 50, 50 within a wider
    // group gives 11, 11, 49, 49. Both rectangles move by the same steps, so the choice cannot
    // change during a drag and the outline can be erased.
    CLongRect_AC Outline() const {
        if (fClicked == fGroup)
            return fGroup;
        CLongRect_AC inset = fClicked;
        inset.Inset(CLongPoint_AC(1, 1));
        return inset;
    }
    // Converts the total movement once, so that rounding does not add up over the single steps.
    CLongPoint_AC GetRealOffset() const {
        CLongPoint_AC offset = fOffset;
        if (TLayoutView* view = LayoutView())
            view->View2RealSize(offset);
        return offset;
    }

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC&, CLongPoint_AC& previous, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return nullptr;
        if (phase == trackBegin) {
            fOffset = CLongPoint_AC();
            fMoved = false;
        } else if (phase == trackContinue && mouseDidMove) {
            fMoved = true;
            const CLongPoint_AC delta = next - previous;
            CLongPoint_AC size;
            view->GetRealSize(size);
            CLongRect_AC page(0, 0, size.h, size.v);
            // The page is brought into view coordinates to be compared with the dragged rectangle.
            view->Real2ViewRect(page);
            CLongRect_AC moved = fClicked;
            moved.Offset(delta);
            // A step is taken whole or not at all. With the page's right edge at 600 and the
            // object's at 590, a step of 15 to the right is dropped together with its vertical
            // part. Rectangles and offset change together, so the outline stays in line with the
            // distance DoIt will apply.
            if (moved.left >= page.left && moved.top >= page.top && moved.right <= page.right &&
                moved.bottom <= page.bottom) {
                fClicked = moved;
                fGroup.Offset(delta);
                fOffset += delta;
            }
        } else if (phase == trackContinue) {
            Walk(fMoved, Outline(), false);
        }
        // A press without movement ends with no tracker, so a plain click moves nothing and leaves
        // nothing to undo.
        if (phase == trackEnd)
            return fMoved ? this : nullptr;
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool mouseDidMove,
                       bool turnItOn) override {
        TLayoutView* view = LayoutView();
        // Nothing has been drawn before the first movement, so there is nothing to erase either.
        if (view == nullptr || !fMoved)
            return;
        FrameWithAnts(*view, Outline(), gFeedBackAnts);
        // Only the call that draws the outline at its new place updates the numbers; the erasing
        // call would show the old ones.
        if (mouseDidMove && turnItOn) {
            const CLongPoint_AC offset = GetRealOffset();
            CLongRect_AC bounds = fGroupReal;
            bounds.Offset(offset);
            ShowCoordinates(*view, bounds, offset);
        }
    }
    void OffsetSelection(const CLongPoint_AC& delta) {
        if (TLayoutView* view = LayoutView()) {
            // fSelection holds bare pointers, and objects may have left the layout by the time of
            // an undo or redo, so only those still present are moved.
            const CSortedList_AC present = ObjectsStillInLayout(*view, fSelection);
            view->OffsetObjects(&present, delta);
        }
    }
    void DoIt() override {
        // The real distance is stored because undo and redo must use the same one, whatever the
        // view's scale is by then. A move of (30, -10) is undone by (-30, 10).
        fRealOffset = GetRealOffset();
        OffsetSelection(fRealOffset);
    }
    void RedoIt() override { OffsetSelection(fRealOffset); }
    void UndoIt() override { OffsetSelection(CLongPoint_AC(-fRealOffset.h, -fRealOffset.v)); }

private:
    CLongPoint_AC fOffset;
    CSortedList_AC fSelection; // the list, not the objects
    TLayoutObject* fClickedObject;
    bool fMoved = false;
    CLongRect_AC fClicked;
    CLongRect_AC fGroup;
    CLongRect_AC fGroupReal;
    CLongPoint_AC fRealOffset;
};

// The rubber band: the objects it encloses wholly change their selection. Not undoable.
class TObjectSelector : public TLayoutTracker {
public:
    TObjectSelector(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point)
        : TLayoutTracker(command, view, point, false, false) {}

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC&, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackBegin)
            fDrawn = false;
        // The band spans from the anchor to the current point, in either direction. It is also set
        // at the end of the drag, so DoIt has a valid, empty band after a press without movement.
        if ((phase == trackContinue && mouseDidMove) || phase == trackEnd) {
            // Set only by a movement, so the feedback does not draw a band for a mere click.
            fDrawn = fDrawn || phase == trackContinue;
            fBand = Normalised(CLongRect_AC(anchor.h, anchor.v, next.h, next.v));
        } else if (phase == trackContinue) {
            Walk(fDrawn, fBand, true);
        }
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC& next,
                       bool mouseDidMove, bool) override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        if (fDrawn) {
            FrameWithAnts(*view, fBand, gSelectionAnts);
            // Restarts the wait, so the ants do not walk straight after the band was redrawn by a
            // movement.
            if (mouseDidMove)
                fLastWalk = TickCount();
        }
        // The two corners are converted and shown as they are, not ordered, so the difference
        // keeps the direction of the drag.
        CLongPoint_AC from = anchor, to = next;
        view->View2RealPt(from);
        view->View2RealPt(to);
        ShowCoordinates(*view, CLongRect_AC(from.h, from.v, to.h, to.v), to - from);
    }
    void DoIt() override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        // The loop runs over a copy, so that selecting cannot disturb it by changing the view's
        // list.
        const std::vector<void*> objects(view->GetLayoutObjects()->begin(), view->GetLayoutObjects()->end());
        for (void* entry : objects) {
            auto* object = static_cast<TLayoutObject*>(entry);
            const CLongRect_AC bounds = ViewBounds(*view, *object);
            // Touching edges count as enclosed: a band from 10 to 100 takes an object from 10 to
            // 100 but not one from 9. Since the selection is toggled, an enclosed object that was
            // selected becomes unselected.
            if (bounds.left >= fBand.left && bounds.top >= fBand.top && bounds.right <= fBand.right &&
                bounds.bottom <= fBand.bottom)
                view->ToggleSelectObject(object);
        }
    }

private:
    CLongRect_AC fBand;
    bool fDrawn = false;
};

// Resizing by a corner handle, keeping the proportions when the object asks for it; Undo restores the exact
// bounds of the start.
class TLayoutObjectResizeTracker : public TLayoutTracker {
public:
    TLayoutObjectResizeTracker(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point,
                               TLayoutObject& object, bool proportional, SInt16 handle)
        : TLayoutTracker(command, view, point, true, true), fStartView(ViewBounds(view, object)), fObject(&object),
          fStart(object.fBounds),
          fAspect(fStartView.GetHeight() != 0 ? double(fStartView.GetWidth()) / double(fStartView.GetHeight()) : 1.0),
          fProportional(proportional), fHandle(handle) {}

    // Computed from the starting rectangle each time rather than step by step, so no rounding
    // builds up. The result may be reversed when a corner is pulled past its opposite one.
    CLongRect_AC Dragged(const CLongPoint_AC& anchor, const CLongPoint_AC& p) const {
        return ResizedRect(fStartView, fHandle, fProportional, fAspect, anchor, p);
    }

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC&, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackBegin) {
            fMoved = false;
            fAnchor = anchor;
        } else if (phase == trackContinue && mouseDidMove) {
            fMoved = true;
        } else if (phase == trackContinue) {
            Walk(fMoved, Dragged(anchor, next), true);
        }
        // Kept with fAnchor because DoIt and RedoIt are given no points and work the rectangle out
        // again from these two.
        fLast = next;
        return this;
    }
    void TrackFeedback(TrackPhase phase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC& next,
                       bool mouseDidMove, bool turnItOn) override {
        TLayoutView* view = LayoutView();
        if (view == nullptr || !fMoved)
            return;
        // Computed from the same inputs as the outline passed to Walk, so either one erases what
        // the other drew.
        const CLongRect_AC dragged = Normalised(Dragged(anchor, next));
        FrameWithAnts(*view, dragged, gSelectionAnts);
        if (mouseDidMove && turnItOn && phase != trackBegin) {
            CLongRect_AC real = dragged;
            view->View2RealRect(real);
            CLongPoint_AC delta(dragged.right - fStartView.right, dragged.bottom - fStartView.bottom);
            view->View2RealSize(delta);
            ShowCoordinates(*view, real, delta);
        }
    }
    void DoIt() override {
        TLayoutView* view = LayoutView();
        // fObject is a bare pointer, and the object may have been removed before a redo; it is
        // only used while the layout still lists it.
        if (view == nullptr || !view->GetLayoutObjects()->Contains(fObject))
            return;
        CLongRect_AC r = Normalised(Dragged(fAnchor, fLast));
        CLongRect_AC extent;
        view->GetExtent(extent);
        // The limits are applied before the size test because they can shrink the rectangle: from
        // -20 to 1 becomes 0 to 1, a width of 1, and the resize is dropped. The smallest size
        // accepted is 3 by 3 in view units.
        r.left = std::max(r.left, 0L);
        r.top = std::max(r.top, 0L);
        r.right = std::min(r.right, extent.right);
        r.bottom = std::min(r.bottom, extent.bottom);
        if (r.GetWidth() <= 2 || r.GetHeight() <= 2)
            return;
        // Converted only after the checks, which are in view coordinates.
        view->View2RealRect(r);
        view->ResizeObject(fObject, r);
    }
    void RedoIt() override { DoIt(); }
    void UndoIt() override {
        if (TLayoutView* view = LayoutView(); view != nullptr && view->GetLayoutObjects()->Contains(fObject))
            view->ResizeObject(fObject, fStart);
    }

private:
    bool fMoved = false;
    // Must stay declared before fAspect, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    CLongRect_AC fStartView;
    TLayoutObject* fObject;
    CLongRect_AC fStart;
    // Width divided by height at the start: 200 by 100 gives 2.0. A height of zero gives 1.0
    // instead of a division by zero.
    double fAspect;
    bool fProportional;
    SInt16 fHandle;
    CLongPoint_AC fAnchor;
    CLongPoint_AC fLast;
};

// Drags a guide; guide moves are not undone (its Undo and Redo do nothing).
class TLineDragger : public TLayoutTracker {
public:
    TLineDragger(CommandNumber command, TLayoutView& view, bool horizontal, const CLongPoint_AC& point)
        : TLayoutTracker(command, view, point, true, false), fHorizontal(horizontal) {}

    // A strip one unit thick across the whole view, moved along one axis only. A horizontal guide
    // pressed at 120 and dragged by 5 lies from 125 to 126, whatever the sideways movement.
    CLongRect_AC Line(const CLongPoint_AC& anchor) const {
        const CLongPoint_AC size = LayoutView() != nullptr ? LayoutView()->GetSize() : CLongPoint_AC();
        return fHorizontal ? CLongRect_AC(0, anchor.v + fOffset.v, size.h, anchor.v + fOffset.v + 1)
                           : CLongRect_AC(anchor.h + fOffset.h, 0, anchor.h + fOffset.h + 1, size.v);
    }
    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC& previous, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackBegin) {
            fOffset = CLongPoint_AC();
            fMoved = false;
        } else if (phase == trackContinue && mouseDidMove) {
            fMoved = true;
            // Both directions are summed; fHorizontal decides later which one counts.
            fOffset += next - previous;
        } else if (phase == trackContinue) {
            Walk(fMoved, Line(anchor), false);
        }
        if (phase == trackEnd)
            return fMoved ? this : nullptr;
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {
        if (TLayoutView* view = LayoutView(); view != nullptr && fMoved)
            FrameWithAnts(*view, Line(anchor), gFeedBackAnts);
    }
    void DoIt() override {
        if (TLayoutView* view = LayoutView())
            view->OffsetGuides(fOffset.ToPoint(), fHorizontal);
    }
    void UndoIt() override {}
    void RedoIt() override {}

private:
    bool fHorizontal;
    CLongPoint_AC fOffset;
    bool fMoved = false;
};

} // namespace

// Moves the two edges that meet at the handle: 1 is top left, 2 bottom left, 3 top right, and any
// other value bottom right. When proportional, the horizontal movement alone decides and the
// vertical one is ignored. From 0, 0, 200, 100 with aspect 2, handle 4 moved by 30 gives a
// vertical step of 15 and the result 230 by 115.
CLongRect_AC ResizedRect(const CLongRect_AC& start, SInt16 handle, bool proportional, double aspect,
                         const CLongPoint_AC& anchor, const CLongPoint_AC& p) {
    CLongRect_AC r = start;
    const SInt16 dh = SInt16(p.h - anchor.h);
    const long dv = p.v - anchor.v;
    const SInt16 q = aspect != 0 ? SInt16(long(double(dh) / aspect)) : 0;
    switch (handle) {
    case 1:
        r.left += dh;
        r.top += proportional ? q : dv;
        break;
    case 2:
        r.left += dh;
        // At corners 2 and 3 the edges grow in opposite directions, hence the minus sign. Moving
        // the left edge by -30 at aspect 2 gives a step of -15, and the bottom goes down by 15.
        r.bottom += proportional ? -q : dv;
        break;
    case 3:
        r.right += dh;
        r.top += proportional ? -q : dv;
        break;
    default:
        r.right += dh;
        r.bottom += proportional ? q : dv;
        break;
    }
    return r;
}

// This and the three makers below are the only way to the tracker classes, which are local to this
// file. Each returns a newly allocated object that the receiver has to take over.
TCommand* MakeResizeTracker(TLayoutView& view, TLayoutObject& object, bool keepProportions, SInt16 handle,
                            const CLongPoint_AC& point) {
    return new TLayoutObjectResizeTracker(cLayoutResizeObject, view, point, object, keepProportions, handle);
}

TCommand* MakeObjectDragger(CommandNumber command, TLayoutView& view, TLayoutObject& object,
                            const CLongPoint_AC& point) {
    return new TObjectDragger(command, view, object, point);
}

TCommand* MakeObjectSelector(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point) {
    return new TObjectSelector(command, view, point);
}

TCommand* MakeLineDragger(CommandNumber command, TLayoutView& view, bool horizontal, const CLongPoint_AC& point) {
    return new TLineDragger(command, view, horizontal, point);
}

// The frame view

void TOutlineView::ComputeFrame(CLongRect_AC& frame) const {
    // Takes the largest width and height among the subviews, centres that in the superview and
    // adds a border. A subview of 400 by 300 in a superview of 600 by 500 gives 100, 100, 500,
    // 400, and with the border 99, 99, 502, 402.
    frame = CLongRect_AC(0, 0, 0, 0);
    for (const TView* sub : GetSubViews()) {
        const CLongPoint_AC size = sub->GetSize();
        frame.right = std::max(frame.right, size.h);
        frame.bottom = std::max(frame.bottom, size.v);
    }
    if (const TView* super = GetSuperView()) {
        const CLongPoint_AC size = super->GetSize();
        // The offset never goes below zero, so content larger than the superview starts at its
        // top-left corner instead of being pushed out of reach.
        frame.Offset(CLongPoint_AC(std::max<long>(0, (size.h - frame.right) / 2),
                                   std::max<long>(0, (size.v - frame.bottom) / 2)));
    }
    frame.left -= 1;
    frame.top -= 1;
    frame.right += 2;
    frame.bottom += 2;
}

void TOutlineView::SubViewChangedFrame(TView* subView, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame,
                                       bool invalidate) {
    TView::SubViewChangedFrame(subView, oldFrame, newFrame, invalidate);
    // The frame depends on the subviews' sizes, so it is adjusted after each change to one of
    // them; otherwise the border would stay at the old size.
    AdjustFrame();
}
