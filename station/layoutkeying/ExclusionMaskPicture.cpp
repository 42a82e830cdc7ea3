/*
 * Shows a picture fitted into its view and lets the operator mark rectangles, ovals or a clicked
 * polygon on it. Selections and points are held in view coordinates while editing: loading divides
 * picture pixels by the scale and adds the origin, and reading back does the reverse. Fit sets
 * that scale and origin, so it has to run before a conversion. Clicks go to the polygon during
 * free-form drawing and otherwise start a tracker for the current selection. The window class
 * passes its events and idle time to the shared mask helpers.
 */
#include "station/layoutkeying/ExclusionMaskPicture.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TToolboxEvent.h"
#include "station/layoutkeying/MaskEditorViews.h"

#include <cmath>

// Runs from 1 to 24 while points can be added; 25 means that the list is full.
SInt16 gPointCounter = 1;

namespace {

// A rectangle with its edges crossed counts as empty too, not only one of zero width or height.
bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool IsEndPoint(const Point& p) {
    return p.h == 0 && p.v == 0;
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2.
SInt16 Trunc16(double value) {
    return SInt16(std::trunc(value));
}

} // namespace

// CGPathRetain returns the const path type, hence the cast. Each object holds one reference of its
// own, which its destructor releases.
TCompositeMaskPicture::TCompositeMaskPicture(const TCompositeMaskPicture& other)
    : TOffscreenPicture(other),
      fPath(other.fPath != nullptr ? const_cast<CGMutablePathRef>(CGPathRetain(other.fPath)) : nullptr),
      fFirstPoint(other.fFirstPoint), fFreeForm(other.fFreeForm), fScale(other.fScale), fOrigin(other.fOrigin),
      fCurrent(other.fCurrent), fPictureRect(other.fPictureRect), fRecords(other.fRecords), fPoints(other.fPoints) {}

TCompositeMaskPicture::~TCompositeMaskPicture() {
    if (fPath != nullptr)
        CGPathRelease(fPath);
}

// The scale is picture pixels per view pixel: a picture 1200 wide shown 400 wide gives 3. It is
// taken from the widths and used for both axes. Without a picture the previous scale, origin and
// rectangle stay in force.
void TCompositeMaskPicture::Fit() {
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e{SInt16(extent.top), SInt16(extent.left), SInt16(extent.bottom), SInt16(extent.right)};
    const Rect bounds = myGetPortRect(fOffscreen);
    fPictureRect = ResizeToFit(e, bounds);
    fOrigin = CLongPoint_AC(fPictureRect.left, fPictureRect.top);
    // A fitted rectangle without width would divide by zero; the old scale is kept then.
    if (fPictureRect.right > fPictureRect.left)
        fScale = float(bounds.right - bounds.left) / float(fPictureRect.right - fPictureRect.left);
}

void TCompositeMaskPicture::SetOffscreen(GWorldPtr picture) {
    TOffscreenPicture::SetOffscreen(picture);
    Fit();
}

void TCompositeMaskPicture::SetSelection(const CLongRect_AC& rect) {
    // Only the rectangle changes. The shape flag is carried over, because DoMouseCommand sets it
    // before the drag begins.
    Selection(fCurrent) = tChromaKeyMask{
        Rect{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)}, Selection(fCurrent).flag};
    ForceRedraw();
}

CLongRect_AC TCompositeMaskPicture::GetSelectionRect(int selection) const {
    // Any number other than 2 yields selection 1, so the index stays inside the records.
    const Rect& r = fRecords[std::size_t(selection == 2 ? 2 : 1)].rect;
    return CLongRect_AC(r.left, r.top, r.right, r.bottom);
}

void TCompositeMaskPicture::SetSelection3(const MaskRecords& records, const MaskPoints& points) {
    // The conversions below need the scale and origin of the present view size.
    Fit();
    fPoints = points;
    fRecords = records;
    const double scale = fScale > 0 ? fScale : 1.0;
    for (int n = 1; n <= 2; ++n) {
        Rect& r = Selection(n).rect;
        // With scale 3 and an origin at 20, pixel 300 becomes 300 / 3 + 20 = 120. An unused,
        // all-zero rectangle lands on the origin with no size and so still counts as empty.
        r.top = SInt16(Trunc16(r.top / scale) + fOrigin.v);
        r.left = SInt16(Trunc16(r.left / scale) + fOrigin.h);
        r.bottom = SInt16(Trunc16(r.bottom / scale) + fOrigin.v);
        r.right = SInt16(Trunc16(r.right / scale) + fOrigin.h);
        // Only a mask that starts beyond the picture's bottom or right edge is dropped; one that
        // merely sticks out is kept.
        if (!IsEmpty(r) && (r.top > fPictureRect.bottom || r.left > fPictureRect.right)) {
            DisplayNormalMessage("Original junk mask did not fit in bounds; reset to zero\xC9");
            r = Rect{};
        }
    }
    if (TWindow* window = GetWindow())
        if (auto* cluster = dynamic_cast<TCluster*>(window->FindSubView(ID("prim"))))
            cluster->SetCurrentChoice(Selection(1).flag == FOUR_CHAR_CODE("oval") ? ID("oval") : ID("rect"), true);
    // The loop stops before the (0, 0) end mark. Adding the origin to it would turn the mark into
    // an ordinary point.
    for (int i = 1; i < kMaskPointCount && !IsEndPoint(fPoints[std::size_t(i)]); ++i) {
        Point& p = fPoints[std::size_t(i)];
        p.h = SInt16(Trunc16(p.h / scale) + fOrigin.h);
        p.v = SInt16(Trunc16(p.v / scale) + fOrigin.v);
    }
    CreateShapeFromPoints();
    ForceRedraw();
}

void TCompositeMaskPicture::CreateShapeFromPoints() {
    if (fPath != nullptr)
        CGPathRelease(fPath);
    // A new path is made even when there are no points, so the outline of an earlier polygon never
    // remains.
    fPath = CGPathCreateMutable();
    if (fPoints[1].h == 0 || fPoints[1].v == 0)
        return;
    CGPathMoveToPoint(fPath, nullptr, fPoints[1].h, fPoints[1].v);
    for (int i = 2; i <= kMaxMaskVertices; ++i) {
        const Point& p = fPoints[std::size_t(i)];
        if (p.h == 0 || p.v == 0)
            break;
        CGPathAddLineToPoint(fPath, nullptr, p.h, p.v);
    }
    CGPathCloseSubpath(fPath);
}

void TCompositeMaskPicture::GetSelectionData2(MaskRecords& records) {
    // The results are written back into the view's own records, so this is for the end of an edit:
    // a second call would scale pixel values again. With scale 3 and an origin at 20, view
    // position 120 gives 300.
    for (int n = 1; n <= 2; ++n) {
        Rect& r = Selection(n).rect;
        if (IsEmpty(r))
            continue;
        r.top = Trunc16((r.top - fOrigin.v) * double(fScale));
        r.left = Trunc16((r.left - fOrigin.h) * double(fScale));
        r.bottom = Trunc16((r.bottom - fOrigin.v) * double(fScale));
        r.right = Trunc16((r.right - fOrigin.h) * double(fScale));
    }
    records = fRecords;
}

void TCompositeMaskPicture::GetMaskPoints(MaskPoints& points) {
    Fit();
    // The whole list is copied first so that the end mark comes along; the loop then converts only
    // the points before it. The view's own points stay as they are, so repeated calls give the
    // same result.
    points = fPoints;
    for (int i = 1; i <= kMaxMaskVertices && !IsEndPoint(fPoints[std::size_t(i)]); ++i) {
        const Point& p = fPoints[std::size_t(i)];
        points[std::size_t(i)].h = Trunc16(double(fScale) * (p.h - fPictureRect.left));
        points[std::size_t(i)].v = Trunc16(double(fScale) * (p.v - fPictureRect.top));
    }
}

void TCompositeMaskPicture::TitleFreeButton(const char* title) {
    TWindow* window = GetWindow();
    if (auto* button = window != nullptr ? dynamic_cast<TButton*>(window->FindSubView(ID("free"))) : nullptr)
        button->SetTitle(CStr255_AC(title), true);
}

void TCompositeMaskPicture::ResetMasks() {
    fCurrent = 1;
    Selection(1).rect = Rect{};
    Selection(2).rect = Rect{};
    if (fPath != nullptr)
        CGPathRelease(fPath);
    fPath = nullptr;
    fFirstPoint = true;
    fPoints = MaskPoints{};
    gPointCounter = 1;
    // With the polygon released, free-form drawing ends too: a click would have no path to add to.
    if (fFreeForm) {
        fFreeForm = false;
        TitleFreeButton("Start Free Form");
    }
    ForceRedraw();
}

void TCompositeMaskPicture::StartFreeForm() {
    if (fFreeForm) {
        EndFreeForm();
        return;
    }
    if (fPath != nullptr)
        CGPathRelease(fPath);
    fPath = CGPathCreateMutable();
    // These four belong together: the first click must open a subpath and be stored in entry 1 of
    // an empty list.
    fFirstPoint = true;
    fFreeForm = true;
    fPoints = MaskPoints{};
    gPointCounter = 1;
    TitleFreeButton("End Free Form");
    ForceRedraw();
}

void TCompositeMaskPicture::EndFreeForm() {
    // Without a click the path has no subpath to close. The finished path is kept, so Draw goes on
    // showing it.
    if (fPath != nullptr && !CGPathIsEmpty(fPath))
        CGPathCloseSubpath(fPath);
    fFreeForm = false;
    ForceRedraw();
    TitleFreeButton("Start Free Form");
}

void TCompositeMaskPicture::DrawPath() {
    // Shared by all pictures and flipped on each call, so successive calls stroke the outline in
    // two alternating patterns.
    static bool odd = false;
    odd = !odd;
    if (odd)
        StrokeMaskPath(*this, fPath, 1, 2, 3, 1, 1, 1);
    else
        StrokeMaskPath(*this, fPath, 1, 3, 2, 0, 0, 0);
}

void TCompositeMaskPicture::Draw(const CLongRect_AC&) {
    // Refits on each draw, so that a resized view is followed. The picture is copied first and the
    // shapes are stroked over it.
    Fit();
    TWindow* window = GetWindow();
    if (fOffscreen != nullptr && window != nullptr && Focus()) {
        const Rect d =
            ViewToQD(CLongRect_AC(fPictureRect.left, fPictureRect.top, fPictureRect.right, fPictureRect.bottom));
        CopyWorldBits(fOffscreen, window->GetMacWindow(), &d);
    }
    for (int n = 1; n <= 2; ++n) {
        const tChromaKeyMask& selection = Selection(n);
        if (!IsEmpty(selection.rect))
            FrameMaskShape(*this, GetSelectionRect(n), selection.flag == FOUR_CHAR_CODE("oval"), false);
    }
    static bool odd = false;
    odd = !odd;
    if (odd)
        StrokeMaskPath(*this, fPath, 2, 2, 3, 0.2, 0.2, 0.2);
    else
        StrokeMaskPath(*this, fPath, 2, 3, 2, 0, 0, 0);
}

void TCompositeMaskPicture::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (fFreeForm && fPath != nullptr) {
        CLongRect_AC extent;
        GetExtent(extent);
        // The height is counted up from the view's bottom edge: in a view 400 high, a click at 100
        // is stored as 300.
        const SInt16 h = SInt16(theMouse.h), v = SInt16((extent.bottom - extent.top) - theMouse.v);
        // The counter is global and indexes the point list, so it is checked before each use.
        if (gPointCounter < 1 || gPointCounter > kMaxMaskVertices) {
            EndFreeForm();
            return;
        }
        if (fFirstPoint) {
            CGPathMoveToPoint(fPath, nullptr, h, v);
            fFirstPoint = false;
        } else {
            CGPathAddLineToPoint(fPath, nullptr, h, v);
        }
        fPoints[std::size_t(gPointCounter)] = Point{v, h};
        ++gPointCounter;
        ForceRedraw();
        // The 24th point raises the counter to 25 and closes the shape. The list then has no end
        // mark, which is why loops over it also check the index.
        if (gPointCounter == kMaskPointCount) {
            DisplayNormalMessage("You have reached the maximum number of points; closing shape\xC9");
            EndFreeForm();
        }
        return;
    }
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const Rect& first = Selection(1).rect;
    // A plain click starts over with selection 1. With shift, a click fills whichever selection is
    // empty, the first one before the second; when both exist, a click inside the first redraws
    // that one and a click elsewhere redraws the second.
    if (!shift) {
        fCurrent = 1;
        Selection(1).rect = Rect{};
        Selection(2).rect = Rect{};
    } else if (!IsEmpty(first) && !IsEmpty(Selection(2).rect)) {
        const bool inside = theMouse.h >= first.left && theMouse.h < first.right && theMouse.v >= first.top &&
                            theMouse.v < first.bottom;
        fCurrent = inside ? 1 : 2;
    } else {
        fCurrent = IsEmpty(first) ? 1 : 2;
    }
    ForceRedraw();
    const ResType kind = ChosenShapeKind(*this);
    // Set before the tracker starts, since SetSelection keeps whatever flag it finds.
    Selection(fCurrent).flag = kind;
    if (gApplication != nullptr)
        gApplication->PostCommand(new TSelectionTracker(kSelectionTrackerCommandNumber, this, theMouse, kind));
}

SInt16 TCompositeMaskPicture::GetCursorID() {
    return (GetCurrentKeyModifiers() & shiftKey) != 0 ? kMaskShiftCursor : kMaskCursor;
}

// TExclusionMaskWindow

void TExclusionMaskWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    FillMostOfItsScreen(*this);
}

void TExclusionMaskWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // Only events that the mask routing does not handle reach the base class.
    if (!RouteMaskWindowEvent(*this, source))
        TWindow::DoEvent(eventNumber, source, event);
}

bool TExclusionMaskWindow::DoIdle(IdlePhase phase) {
    AnimateMaskWindow(*this, phase);
    return TWindow::DoIdle(phase);
}

MA_DEFINE_CLASS(TCompositeMaskPicture)
MA_DEFINE_CLASS(TExclusionMaskWindow)

void RegisterExclusionMaskClasses() {
    RegisterClass_TCompositeMaskPicture();
    RegisterClass_TExclusionMaskWindow();
}
