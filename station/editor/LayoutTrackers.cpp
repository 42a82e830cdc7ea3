// The layout view's trackers in their plain form: moving the selection, the rubber band, resizing an object by a
// handle and dragging a guide follow the mouse with an exclusive-or outline and act at the release.
// FIXME: the trackers' undo and redo and the frame view are not built; a move or a resize is done at once and
// cannot be undone.
#include "platform/macapp/TTracker.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/TLayoutObject.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr SInt16 kFeedbackPenMode = 10; // exclusive-or
constexpr CommandNumber cResizeTracker = 1304;

CLongRect_AC Normalised(const CLongRect_AC& r) {
    return CLongRect_AC(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                        std::max(r.top, r.bottom));
}

void FrameInXor(TLayoutView& view, const CLongRect_AC& viewRect) {
    if (!view.Focus())
        return;
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    PenMode(kFeedbackPenMode);
    const CRect_AC rect = view.ViewToQD(Normalised(viewRect));
    FrameRect(&rect);
    SetPenState(&saved);
}

CLongRect_AC ViewBounds(const TLayoutView& view, const TLayoutObject& object) {
    CLongRect_AC bounds = object.fBounds;
    view.Real2ViewRect(bounds);
    return bounds;
}

// What the trackers share: the layout view they work on, gone when the view is.
class TLayoutTracker : public TTracker {
public:
    TLayoutTracker(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point)
        : TTracker(command, view.GetContext(command), false, false, nullptr, &view, view.GetScroller(false), point) {}

protected:
    TLayoutView* LayoutView() const { return dynamic_cast<TLayoutView*>(GetView()); }
};

// Moves the selection; the clicked object stays on the page.
class TObjectDragger : public TLayoutTracker {
public:
    TObjectDragger(CommandNumber command, TLayoutView& view, TLayoutObject& clicked, const CLongPoint_AC& point)
        : TLayoutTracker(command, view, point), fClicked(ViewBounds(view, clicked)), fGroup(fClicked) {
        for (void* entry : *view.GetSelection()) {
            fSelection.Insert(entry);
            fGroup = fGroup | ViewBounds(view, *static_cast<TLayoutObject*>(entry));
        }
    }

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC&, CLongPoint_AC& previous, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return nullptr;
        if (phase == trackContinue && mouseDidMove) {
            const CLongPoint_AC delta = next - previous;
            CLongRect_AC page(0, 0, 0, 0);
            CLongPoint_AC size;
            view->GetRealSize(size);
            page = CLongRect_AC(0, 0, size.h, size.v);
            view->Real2ViewRect(page);
            CLongRect_AC moved = fClicked;
            moved.Offset(delta);
            if (moved.left >= page.left && moved.top >= page.top && moved.right <= page.right &&
                moved.bottom <= page.bottom) {
                fClicked = moved;
                fGroup.Offset(delta);
                fOffset += delta;
                fMoved = true;
            }
        }
        if (phase == trackEnd)
            return fMoved ? this : nullptr;
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {
        if (TLayoutView* view = LayoutView(); view != nullptr && fMoved)
            FrameInXor(*view, fGroup);
    }
    void DoIt() override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        CLongPoint_AC offset = fOffset;
        view->View2RealSize(offset);
        // Only objects still in the layout move.
        CSortedList_AC moving;
        for (void* entry : fSelection)
            if (view->GetLayoutObjects()->Contains(entry))
                moving.Insert(entry);
        view->OffsetObjects(&moving, offset);
    }

private:
    CSortedList_AC fSelection;
    CLongRect_AC fClicked;
    CLongRect_AC fGroup;
    CLongPoint_AC fOffset;
    bool fMoved = false;
};

// The rubber band: the objects it encloses wholly change their selection.
class TObjectSelector : public TLayoutTracker {
public:
    using TLayoutTracker::TLayoutTracker;

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC&, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackContinue && mouseDidMove) {
            fBand = Normalised(CLongRect_AC(anchor.h, anchor.v, next.h, next.v));
            fDrawn = true;
        }
        if (phase == trackEnd) {
            fBand = Normalised(CLongRect_AC(anchor.h, anchor.v, next.h, next.v));
            return this;
        }
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {
        if (TLayoutView* view = LayoutView(); view != nullptr && fDrawn)
            FrameInXor(*view, fBand);
    }
    void DoIt() override {
        TLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        const std::vector<void*> objects(view->GetLayoutObjects()->begin(), view->GetLayoutObjects()->end());
        for (void* entry : objects) {
            auto* object = static_cast<TLayoutObject*>(entry);
            const CLongRect_AC bounds = ViewBounds(*view, *object);
            if (bounds.left >= fBand.left && bounds.top >= fBand.top && bounds.right <= fBand.right &&
                bounds.bottom <= fBand.bottom)
                view->ToggleSelectObject(object);
        }
    }

private:
    CLongRect_AC fBand;
    bool fDrawn = false;
};

// Resizing by a corner handle, keeping the proportions when the object asks for it.
class TLayoutObjectResizeTracker : public TLayoutTracker {
public:
    TLayoutObjectResizeTracker(TLayoutView& view, TLayoutObject& object, bool proportional, SInt16 handle,
                               const CLongPoint_AC& point)
        : TLayoutTracker(cResizeTracker, view, point), fObject(&object), fStart(ViewBounds(view, object)),
          fAspect(fStart.GetHeight() != 0 ? double(fStart.GetWidth()) / double(fStart.GetHeight()) : 1.0),
          fProportional(proportional), fHandle(handle) {}

    CLongRect_AC Dragged(const CLongPoint_AC& anchor, const CLongPoint_AC& p) const {
        CLongRect_AC r = fStart;
        const long dh = p.h - anchor.h, dv = p.v - anchor.v;
        const long q = fAspect != 0 ? long(double(SInt16(dh)) / fAspect) : 0;
        switch (fHandle) {
        case 1:
            r.left += dh;
            r.top += fProportional ? q : dv;
            break;
        case 2:
            r.left += dh;
            r.bottom += fProportional ? -q : dv;
            break;
        case 3:
            r.right += dh;
            r.top += fProportional ? -q : dv;
            break;
        default:
            r.right += dh;
            r.bottom += fProportional ? q : dv;
            break;
        }
        return Normalised(r);
    }

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC&, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackBegin)
            fAnchor = anchor;
        if (phase == trackContinue && mouseDidMove)
            fMoved = true;
        fLast = next;
        if (phase == trackEnd)
            return this;
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC& next, bool,
                       bool) override {
        if (TLayoutView* view = LayoutView(); view != nullptr && fMoved)
            FrameInXor(*view, Dragged(anchor, next));
    }
    void DoIt() override {
        TLayoutView* view = LayoutView();
        if (view == nullptr || !view->GetLayoutObjects()->Contains(fObject))
            return;
        CLongRect_AC r = Dragged(fAnchor, fLast);
        CLongRect_AC extent;
        view->GetExtent(extent);
        r.left = std::max(r.left, 0L);
        r.top = std::max(r.top, 0L);
        r.right = std::min(r.right, extent.right);
        r.bottom = std::min(r.bottom, extent.bottom);
        if (r.GetWidth() <= 2 || r.GetHeight() <= 2)
            return;
        view->View2RealRect(r);
        view->ResizeObject(fObject, r);
    }

private:
    TLayoutObject* fObject;
    CLongRect_AC fStart;
    double fAspect;
    bool fProportional;
    SInt16 fHandle;
    bool fMoved = false;
    CLongPoint_AC fAnchor;
    CLongPoint_AC fLast;
};

// Drags a guide; guide moves are not undone.
class TLineDragger : public TLayoutTracker {
public:
    TLineDragger(CommandNumber command, TLayoutView& view, bool horizontal, const CLongPoint_AC& point)
        : TLayoutTracker(command, view, point), fHorizontal(horizontal) {}

    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC&, CLongPoint_AC& previous, CLongPoint_AC& next,
                         bool mouseDidMove) override {
        if (LayoutView() == nullptr)
            return nullptr;
        if (phase == trackContinue && mouseDidMove) {
            fOffset += next - previous;
            fMoved = true;
        }
        if (phase == trackEnd)
            return fMoved ? this : nullptr;
        return this;
    }
    void TrackFeedback(TrackPhase, const CLongPoint_AC& anchor, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {
        TLayoutView* view = LayoutView();
        if (view == nullptr || !fMoved)
            return;
        const CLongPoint_AC size = view->GetSize();
        const CLongRect_AC line = fHorizontal ? CLongRect_AC(0, anchor.v + fOffset.v, size.h, anchor.v + fOffset.v + 1)
                                              : CLongRect_AC(anchor.h + fOffset.h, 0, anchor.h + fOffset.h + 1, size.v);
        FrameInXor(*view, line);
    }
    void DoIt() override {
        if (TLayoutView* view = LayoutView())
            view->OffsetGuides(fOffset.ToPoint(), fHorizontal);
    }

private:
    bool fHorizontal;
    CLongPoint_AC fOffset;
    bool fMoved = false;
};

} // namespace

TCommand* MakeResizeTracker(TLayoutView& view, TLayoutObject& object, bool keepProportions, SInt16 handle,
                            const CLongPoint_AC& point) {
    return new TLayoutObjectResizeTracker(view, object, keepProportions, handle, point);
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
