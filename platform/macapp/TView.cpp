/*
 * Keeps a tree of rectangles that are placed, drawn and offered mouse presses through their
 * superviews. Coordinates climb to the window by adding each view's location and its superview's
 * subview offset; clipping, drawing and invalidation build on that sum. Invalidation passes the
 * visible part of an area to the window, while DrawContents, AsPict and DrawIntoPage draw at once
 * through DrawTree. Two pointers are shared by all views: the focused view, and the page that
 * stands in for the window's port during printing. Several walks use copied lists or handler
 * references because the methods they call may change the tree.
 */
#include "platform/macapp/TView.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TAdorner.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <algorithm>

namespace {
// Not owned. The destructor clears it when that view dies, so GetFocusedView does not answer a
// freed view.
TView* gFocusedView = nullptr;

// While a view tree is drawn into a printed page: the page is the port, the printed view is the top of what clips
// (the window around it, which may show the view nowhere, does not), and port coordinates are window coordinates
// less the origin.
struct PagePort {
    GWorldPtr page = nullptr;
    const TView* printed = nullptr;
    CLongPoint_AC origin;
};
// Points at a local of DrawIntoPage while that call draws, and is null otherwise; being set is
// also what marks printing into a page.
const PagePort* gPagePort = nullptr;

CLongPoint_AC windowToPort(const CLongPoint_AC& p) {
    return gPagePort != nullptr ? p - gPagePort->origin : p;
}

CLongRect_AC windowToPort(const CLongRect_AC& r) {
    return CLongRect_AC(windowToPort(r.GetTopLeft()), windowToPort(r.GetBotRight()));
}
} // namespace

TextStyle DefaultTextStyle() {
    return TextStyle{systemFont, normal, 12, RGBColor{0, 0, 0}};
}

TView::TView() : fTextStyle(DefaultTextStyle()) {}

// The superview, help areas, printing flag and post-created flag are left at their defaults, so a
// copy can be attached and post-created on its own.
TView::TView(const TView& other)
    : TEventHandler(other), fLocation(other.fLocation), fSize(other.fSize), fShown(other.fShown),
      fViewEnabled(other.fViewEnabled), fDimmed(other.fDimmed), fHilite(other.fHilite), fFirstClick(other.fFirstClick),
      fUserArea(other.fUserArea), fTextStyle(other.fTextStyle), fHelpText(other.fHelpText) {
    // Clone is virtual, so each subview keeps its real class in the copy.
    for (TView* sub : other.fSubViews)
        AddSubView(sub->Clone());
    // An adorner that is not freed on deletion belongs to no view, so both views may point at the
    // same one; the others are cloned, or they would be deleted twice.
    for (const AdornerEntry& entry : other.fAdorners)
        fAdorners.push_back(
            AdornerEntry{entry.adorner->FreeOnDeletion() ? entry.adorner->Clone() : entry.adorner, entry.priority});
}

TView::~TView() {
    InvalidateHandles();
    if (gFocusedView == this)
        gFocusedView = nullptr;
    // Leaving the superview's list comes early, so that the superview does not later delete this
    // view a second time.
    if (fSuperView != nullptr)
        fSuperView->RemoveSubView(this);
    // The list is emptied and each link to this view cut before the deletes. Otherwise a subview's
    // destructor would call RemoveSubView here and change the list being walked.
    std::vector<TView*> subViews;
    subViews.swap(fSubViews);
    for (TView* sub : subViews) {
        sub->fSuperView = nullptr;
        delete sub;
    }
    std::vector<AdornerEntry> adorners;
    adorners.swap(fAdorners);
    for (const AdornerEntry& entry : adorners)
        FreeAdorner(entry);
}

// Creation

void TView::ReadFields(CViewFields_AC& fields) {
    SetIdentifier(fields.GetIdentifier("id", GetIdentifier()));
    // The four numbers are left, top, width and height, not two corners: 20, 30, 100, 40 gives a
    // right edge at 120 and a bottom at 70. A missing key keeps the present frame.
    std::vector<long> frame = fields.GetIntegers("frame", 4, {fLocation.h, fLocation.v, fSize.h, fSize.v});
    if (frame[2] < 0 || frame[3] < 0)
        fields.Fail("\"frame\" has a negative width or height");
    // Coordinates of 32 bits, as the Mac's views had: a location and a size from a description near the 64-bit
    // limit would overflow every sum made of them.
    for (long coordinate : frame)
        if (coordinate < kMinViewCoordinate || coordinate > kMaxViewCoordinate)
            fields.Fail("\"frame\" holds " + std::to_string(coordinate) + ", beyond 32-bit coordinates");
    fLocation = CLongPoint_AC(frame[0], frame[1]);
    fSize = CLongPoint_AC(frame[2], frame[3]);
    fShown = fields.GetBoolean("shown", fShown);
    fViewEnabled = fields.GetBoolean("enabled", fViewEnabled);
    fHilite = fields.GetBoolean("hilite", fHilite);
    fUserArea = fields.GetInteger("userArea", fUserArea);
    fFirstClick = fields.GetBoolean("firstClick", fFirstClick);
    if (const cocoa::PlistValue* style = fields.Take("textStyle")) {
        if (!style->isDictionary())
            fields.Fail("\"textStyle\" is not a dictionary");
        // Only the keys present change the style, so a dictionary holding just "size" keeps the
        // font, face and colour the view had.
        for (const auto& [key, value] : style->dictionary()) {
            if (key == "font" && value.isString()) {
                Str255 name;
                // The Font Manager looks a font up by a Pascal string in the Mac's own encoding,
                // hence the two conversions of the UTF-8 name.
                StringToPascal(UTF8ToMacRoman(value.string()), name);
                GetFNum(name, &fTextStyle.tsFont);
            } else if (key == "font" && value.isInteger()) {
                fTextStyle.tsFont = SInt16(value.integer());
            } else if (key == "size" && value.isInteger() && value.integer() >= 0 && value.integer() <= 255) {
                fTextStyle.tsSize = SInt16(value.integer());
            } else if (key == "face" && value.isInteger() && value.integer() >= 0 && value.integer() <= 127) {
                // The face is QuickDraw's set of style bits: bold is 1 and italic 2, so 3 asks for
                // bold italic.
                fTextStyle.tsFace = Style(value.integer());
            } else if (key == "color" && value.isArray() && value.array().size() == 3) {
                UInt16 c[3];
                for (size_t i = 0; i < 3; ++i) {
                    const cocoa::PlistValue& part = value.array()[i];
                    if (!part.isInteger() || part.integer() < 0 || part.integer() > 0xFFFF)
                        fields.Fail("\"textStyle\" colour parts must be integers from 0 to 65535");
                    // QuickDraw colours have 16 bits a part: full red is 65535, 0, 0, while 255,
                    // 0, 0 is nearly black. The range test above keeps the cast from losing bits.
                    c[i] = UInt16(part.integer());
                }
                fTextStyle.tsColor = RGBColor{c[0], c[1], c[2]};
            } else {
                fields.Fail("\"textStyle\" has an unknown key or a value of the wrong kind: \"" + key + "\"");
            }
        }
    }
}

void TView::DoPostCreate(TDocument*) {}

void TView::HandlePostCreate(TDocument* itsDocument) {
    // Views a DoPostCreate built from a description were post-created then; they are not again.
    if (fPostCreated)
        return;
    // Set before DoPostCreate runs, so that a call coming back to this view from inside it returns
    // at once.
    fPostCreated = true;
    // Tells afterwards whether DoPostCreate freed this view; if it did, fSubViews may no longer be
    // touched.
    CHandlerRef_AC<TView> self(this);
    DoPostCreate(itsDocument);
    if (!self)
        return;
    // DoPostCreate may add or remove subviews; post-create the ones there now, skipping any freed on the way.
    std::vector<CHandlerRef_AC<TView>> subViews(fSubViews.begin(), fSubViews.end());
    for (auto& sub : subViews)
        if (TView* v = sub.Get())
            v->HandlePostCreate(itsDocument);
}

// Hierarchy

void TView::AddSubView(TView* subView) {
    // Null and the view itself are ignored. The caller must not pass a view that holds this one,
    // since the walks up fSuperView would then have no end.
    if (subView == nullptr || subView == this)
        return;
    // A view has one owner at a time. Adding a view again to the superview it already has moves it
    // to the end of the list, in front of its siblings.
    if (subView->fSuperView != nullptr)
        subView->fSuperView->RemoveSubView(subView);
    subView->fSuperView = this;
    subView->SetNextHandler(this);
    fSubViews.push_back(subView);
}

void TView::RemoveSubView(TView* subView) {
    auto it = std::find(fSubViews.begin(), fSubViews.end(), subView);
    if (it == fSubViews.end())
        return;
    // From here the caller owns the subview; a view that is not in the list is left untouched.
    fSubViews.erase(it);
    subView->fSuperView = nullptr;
    subView->SetNextHandler(nullptr);
}

TView* TView::FindSubView(IDType identifier) {
    if (GetIdentifier() == identifier)
        return this;
    for (TView* sub : fSubViews)
        if (TView* found = sub->FindSubView(identifier))
            return found;
    return nullptr;
}

TWindow* TView::GetWindow() const {
    const TView* v = this;
    while (v->fSuperView != nullptr)
        v = v->fSuperView;
    // The topmost view answers through the virtual call. A topmost view that gets here itself
    // would call itself forever, so it answers null; callers that may be the window therefore also
    // try a cast of this.
    return v == this ? nullptr : v->GetWindow();
}

TScroller* TView::GetScroller(bool immediateSuperView) const {
    for (TView* v = fSuperView; v != nullptr; v = v->fSuperView) {
        if (auto* scroller = dynamic_cast<TScroller*>(v))
            return scroller;
        if (immediateSuperView)
            break;
    }
    return nullptr;
}

// Frame and coordinates

void TView::GetFrame(CLongRect_AC& frame) const {
    frame = CLongRect_AC(fLocation, fLocation + fSize);
}

void TView::GetExtent(CLongRect_AC& extent) const {
    extent = CLongRect_AC(CLongPoint_AC(), fSize);
}

void TView::GetAdornExtent(CLongRect_AC& extent) const {
    GetExtent(extent);
}

void TView::SetHelpArea(const void* owner, const CLongRect_AC& area, const CStr255_AC& text) {
    // Each owner has one area. Setting it again replaces it in place, so it keeps its rank when
    // areas overlap and GetHelpAt takes the first match.
    for (HelpArea& help : fHelpAreas)
        if (help.owner == owner) {
            help.area = area;
            help.text = text;
            return;
        }
    fHelpAreas.push_back(HelpArea{owner, area, text});
}

void TView::RemoveHelpArea(const void* owner) {
    std::erase_if(fHelpAreas, [owner](const HelpArea& help) { return help.owner == owner; });
}

bool TView::GetHelpAt(const CLongPoint_AC& point, CStr255_AC& text, CLongRect_AC& area) const {
    // An area with an empty text is passed over, which lets a later area or the view's own text
    // show instead.
    for (const HelpArea& help : fHelpAreas)
        if (help.area.Contains(point) && help.text.Length() != 0) {
            text = help.text;
            area = help.area;
            return true;
        }
    if (fHelpText.Length() == 0)
        return false;
    text = fHelpText;
    GetExtent(area);
    return true;
}

// The view's extent is cut by that of each view above it, all in window coordinates, and one
// hidden view on the way makes the result empty. A view 100 wide placed at 80 in a superview 150
// wide covers 80 to 180 and is cut to 80 to 150.
CLongRect_AC TView::VisibleInWindow() const {
    CLongRect_AC extent;
    GetExtent(extent);
    CLongRect_AC visible(LocalToWindow(extent.GetTopLeft()), LocalToWindow(extent.GetBotRight()));
    for (const TView* v = this; v != nullptr; v = v->fSuperView) {
        if (!v->fShown)
            return CLongRect_AC();
        CLongRect_AC e;
        v->GetExtent(e);
        visible = visible & CLongRect_AC(v->LocalToWindow(e.GetTopLeft()), v->LocalToWindow(e.GetBotRight()));
        // The printed view has been applied by now; stopping here keeps the views around it from
        // clipping or hiding the page.
        if (gPagePort != nullptr && v == gPagePort->printed)
            break;
    }
    return visible;
}

void TView::GetVisibleExtent(CLongRect_AC& visible) const {
    visible = VisibleInWindow();
    // Conversion is a plain shift, so subtracting the window position of the view's origin brings
    // the rectangle back to view coordinates.
    if (!visible.IsEmpty())
        visible.Offset(CLongPoint_AC() - LocalToWindow(CLongPoint_AC()));
}

void TView::SetFrame(const CLongRect_AC& frame, bool invalidate) {
    CLongRect_AC oldFrame;
    GetFrame(oldFrame);
    // Redraw is asked for twice: here for the place the view leaves, and after the assignment for
    // the place it takes. Both happen even when the frame turns out the same.
    if (invalidate)
        ForceRedraw();
    fLocation = frame.GetTopLeft();
    // A frame turned inside out gives a size of zero rather than a negative one.
    fSize = CLongPoint_AC(std::max<long>(frame.GetWidth(), 0), std::max<long>(frame.GetHeight(), 0));
    if (invalidate)
        ForceRedraw();
    CLongRect_AC newFrame;
    GetFrame(newFrame);
    // Stopping on an equal frame also ends the chain when views answer each other's changes by
    // setting frames that have settled.
    if (newFrame == oldFrame)
        return;
    // A copy: a subview may move or remove views while it follows.
    const std::vector<TView*> subViews = fSubViews;
    for (TView* sub : subViews)
        sub->SuperViewChangedFrame(oldFrame, newFrame, invalidate);
    if (fSuperView != nullptr)
        fSuperView->SubViewChangedFrame(this, oldFrame, newFrame, invalidate);
}

void TView::SuperViewChangedFrame(const CLongRect_AC&, const CLongRect_AC&, bool) {}

void TView::SubViewChangedFrame(TView*, const CLongRect_AC&, const CLongRect_AC&, bool) {}

void TView::CalcMinFrame(CLongRect_AC& minFrame) {
    GetFrame(minFrame);
}

void TView::AdjustFrame() {
    CLongRect_AC frame, minFrame;
    GetFrame(frame);
    CalcMinFrame(minFrame);
    if (minFrame != frame)
        SetFrame(minFrame, true);
}

void TView::RevealRect(const CLongRect_AC& rectToReveal, const CLongPoint_AC& minToSee, bool redraw) {
    TScroller* scroller = GetScroller(false);
    if (scroller == nullptr)
        return;
    // The rectangle in the scroller's coordinates, and the part of them it shows.
    const CLongPoint_AC topLeft = scroller->GlobalToLocal(LocalToGlobal(rectToReveal.GetTopLeft()));
    const CLongPoint_AC size(rectToReveal.GetWidth(), rectToReveal.GetHeight());
    const CLongPoint_AC shown = scroller->GetSize();
    CLongPoint_AC delta;
    // With a view length of 200, a start of 180 and a length of 50, all 50 are wanted and the
    // answer is 30; if 20 are enough, 180 + 20 fits and it is 0. A start of -15 answers -15.
    // Capping at the view length keeps a long rectangle's start in sight: start 10, length 300
    // answers 10, not 110.
    auto axis = [](long start, long length, long view, long least) {
        const long want = std::min(least > 0 ? std::min(least, length) : length, view);
        if (start < 0)
            return start; // back until its start shows
        if (start + want > view)
            return start + want - view; // on until enough of it shows
        return 0L;
    };
    delta.h = axis(topLeft.h, size.h, shown.h, minToSee.h);
    delta.v = axis(topLeft.v, size.v, shown.v, minToSee.v);
    if (delta.h != 0 || delta.v != 0)
        scroller->ScrollBy(delta, redraw);
}

void TView::CompleteDrawing(const CLongRect_AC&) {}

void TView::GetPrintExtent(CLongRect_AC& printExtent) const {
    GetExtent(printExtent);
}

void TView::DrawIntoPage(CGrafPtr page, const CLongRect_AC& area, const CLongPoint_AC& at) {
    // A call made while a page is already being drawn does nothing, as there is one page port at a
    // time.
    if (page == nullptr || area.IsEmpty() || gPagePort != nullptr)
        return;
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    // The origin is chosen so that the area's top-left lands on `at`: an area at (100,50) in the
    // window, wanted at (20,10), gives (80,40), and windowToPort then takes (100,50) to (20,10).
    const PagePort port{page, this, LocalToWindow(area.GetTopLeft()) - at};
    gPagePort = &port;
    InvalidateFocus();
    // Drawn as an update draws, with the printed view as the top of the tree and only the area asked for.
    DrawTree(CLongRect_AC(LocalToWindow(area.GetTopLeft()), LocalToWindow(area.GetBotRight())));
    // Must be cleared before the local it points at goes out of scope, and before other views draw
    // to their window again.
    gPagePort = nullptr;
    InvalidateFocus();
    SetGWorld(savedPort, savedDevice);
}

bool TView::IsDrawingIntoPage() {
    return gPagePort != nullptr;
}

void TView::HandleActivate(bool activating) {
    Activate(activating);
    const std::vector<TView*> subViews = fSubViews;
    for (TView* sub : subViews)
        sub->HandleActivate(activating);
}

void TView::Activate(bool) {}

SInt16 TView::GetCursorID() {
    return kDefaultCursorID;
}

bool TView::WillAcceptDrop(DragRef) {
    return false;
}

TCommand* TView::DoMakeDragDropCommand(CommandNumber, DragRef) {
    return nullptr;
}

PicHandle TView::AsPict() {
    CLongRect_AC extent;
    GetExtent(extent);
    if (extent.IsEmpty())
        throw CException_AC(memFullErr, 0, "the view has nothing to record");
    TWindow* window = GetWindow();
    // A window may get null from GetWindow for itself, so the view is also tried as the window.
    if (window == nullptr)
        window = dynamic_cast<TWindow*>(this);
    if (window == nullptr)
        throw CException_AC(paramErr, 0, "only a view in a window can be recorded");
    if (window->GetOffscreen() == nullptr)
        window->MakeOffscreen();
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(window->GetOffscreen(), nullptr);
    const CRect_AC frame = ViewToQD(extent);
    // The resolutions are 16.16 fixed-point numbers, so 72 << 16 is 72.0 in each direction.
    OpenCPicParams params{frame, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    if (picture == nullptr) {
        SetGWorld(savedPort, savedDevice);
        throw CException_AC(memFullErr, 0, "the picture could not be opened");
    }
    try {
        ClipRect(&frame);
        // While the picture is open the drawing goes into it; the window's image stays as it was.
        DrawTree(VisibleInWindow());
        // QuickDraw closes the picture of the current port, and drawing may have left another port
        // current.
        SetGWorld(window->GetOffscreen(), nullptr);
        ClosePicture();
    } catch (...) {
        // On failure the picture is closed before it is freed, and the caller's port is restored
        // before the exception goes on.
        SetGWorld(window->GetOffscreen(), nullptr);
        ClosePicture();
        KillPicture(picture);
        SetGWorld(savedPort, savedDevice);
        InvalidateFocus();
        throw;
    }
    SetGWorld(savedPort, savedDevice);
    // The caller's port is current again, so the view focused during the recording no longer has
    // its port and clip set up.
    InvalidateFocus();
    return picture;
}

void TView::Locate(const CLongPoint_AC& location, bool invalidate) {
    // Locate and Resize both go through SetFrame, so an override of it sees these changes too and
    // the neighbours are notified.
    CLongRect_AC frame(location, location + fSize);
    SetFrame(frame, invalidate);
}

void TView::Resize(const CLongPoint_AC& size, bool invalidate) {
    CLongRect_AC frame(fLocation, fLocation + size);
    SetFrame(frame, invalidate);
}

CLongPoint_AC TView::LocalToSuper(const CLongPoint_AC& p) const {
    // Local 10 in a view located at 40, under a superview whose offset is -25, becomes 10 + 40 -
    // 25 = 25.
    CLongPoint_AC q = p + fLocation;
    if (fSuperView != nullptr)
        q += fSuperView->GetSubViewOffset();
    return q;
}

CLongPoint_AC TView::SuperToLocal(const CLongPoint_AC& p) const {
    CLongPoint_AC q = p - fLocation;
    if (fSuperView != nullptr)
        q -= fSuperView->GetSubViewOffset();
    return q;
}

CLongPoint_AC TView::LocalToWindow(const CLongPoint_AC& p) const {
    CLongPoint_AC q = p;
    // The loop stops below the topmost view and leaves out its location, which is its place on the
    // screen; LocalToGlobal adds that.
    for (const TView* v = this; v->fSuperView != nullptr; v = v->fSuperView)
        q = v->LocalToSuper(q);
    return q;
}

CLongPoint_AC TView::WindowToLocal(const CLongPoint_AC& p) const {
    // With the view's origin at (60,20) in the window, window point (75,50) is local (15,30).
    return p - LocalToWindow(CLongPoint_AC());
}

CLongPoint_AC TView::LocalToGlobal(const CLongPoint_AC& p) const {
    const TView* root = this;
    while (root->fSuperView != nullptr)
        root = root->fSuperView;
    return LocalToWindow(p) + root->fLocation;
}

CLongPoint_AC TView::GlobalToLocal(const CLongPoint_AC& p) const {
    return p - LocalToGlobal(CLongPoint_AC());
}

CRect_AC TView::ViewToQD(const CLongRect_AC& r) const {
    return windowToPort(CLongRect_AC(LocalToWindow(r.GetTopLeft()), LocalToWindow(r.GetBotRight()))).ToRect();
}

CPoint_AC TView::ViewToQDPt(const CLongPoint_AC& p) const {
    return windowToPort(LocalToWindow(p)).ToPoint();
}

CLongPoint_AC TView::QDToViewPt(const CPoint_AC& p) const {
    const CLongPoint_AC port(p);
    // Undoes windowToPort: the origin subtracted for the page is added back before the point goes
    // to view coordinates.
    return WindowToLocal(gPagePort != nullptr ? port + gPagePort->origin : port);
}

CLongPoint_AC TView::GetMouseLocation() const {
    Point global;
    GetMouse(&global);
    return GlobalToLocal(CLongPoint_AC(global));
}

bool TView::ContainsMouse(const CLongPoint_AC& theMouse) {
    CLongRect_AC extent;
    GetExtent(extent);
    return extent.Contains(theMouse);
}

// Showing, enabling, dimming, highlighting

void TView::Show(bool state, bool redraw) {
    if (state == fShown)
        return;
    // A hidden view has no visible area to invalidate, so hiding asks for the redraw before the
    // flag changes and showing asks after it.
    if (!state && redraw)
        ForceRedraw();
    fShown = state;
    if (state && redraw)
        ForceRedraw();
}

bool TView::IsEnabledInTree() const {
    for (const TView* v = this; v != nullptr; v = v->fSuperView)
        if (!v->fViewEnabled || v->fDimmed)
            return false;
    return true;
}

bool TView::IsVisible() const {
    for (const TView* v = this; v != nullptr; v = v->fSuperView)
        if (!v->fShown)
            return false;
    return true;
}

void TView::ViewEnable(bool state, bool redraw) {
    if (state == fViewEnabled)
        return;
    fViewEnabled = state;
    if (redraw)
        ForceRedraw();
}

void TView::DimState(bool state, bool redraw) {
    if (state == fDimmed)
        return;
    fDimmed = state;
    if (redraw)
        ForceRedraw();
}

void TView::HiliteState(bool state, bool redraw) {
    if (state == fHilite)
        return;
    fHilite = state;
    // Unlike the enabled and dimmed states, a highlight is drawn at once instead of waiting for
    // the next update.
    if (redraw)
        DrawContents();
}

bool TView::IsDrawable() const {
    TWindow* window = GetWindow();
    if (window == nullptr)
        window = dynamic_cast<TWindow*>(const_cast<TView*>(this));
    return window != nullptr && window->GetOffscreen() != nullptr && IsVisible();
}

// Drawing

bool TView::Focus() {
    // The page comes first because it needs neither a window nor an offscreen image.
    if (gPagePort != nullptr) {
        SetGWorld(gPagePort->page, nullptr);
        CRect_AC clip = windowToPort(VisibleInWindow()).ToRect();
        ClipRect(&clip);
        gFocusedView = this;
        return true;
    }
    TWindow* window = GetWindow();
    if (window == nullptr || window->GetOffscreen() == nullptr)
        return false;
    SetGWorld(window->GetOffscreen(), nullptr);
    CRect_AC clip = VisibleInWindow().ToRect();
    ClipRect(&clip);
    gFocusedView = this;
    return true;
}

void TView::InvalidateFocus() {
    gFocusedView = nullptr;
}

TView* TView::GetFocusedView() {
    return gFocusedView;
}

void TView::Draw(const CLongRect_AC&) {}

void TView::DrawTree(const CLongRect_AC& areaInWindow) {
    if (!fShown)
        return;
    // An empty meeting ends the whole branch: subviews are clipped to this view, so they could
    // show nothing there either.
    CLongRect_AC visible = VisibleInWindow() & areaInWindow;
    if (visible.IsEmpty())
        return;
    CLongRect_AC area = visible;
    area.Offset(CLongPoint_AC() - LocalToWindow(CLongPoint_AC()));
    // Runs again before each stage, because Draw, the subviews and each adorner may leave another
    // port, clip, pen or colour behind.
    auto prepare = [&] {
        Focus();
        // Narrows the clip Focus has just set, so that drawing stays within the area asked for.
        CRect_AC clip = windowToPort(visible).ToRect();
        ClipRect(&clip);
        PenNormal();
        ForeColor(blackColor);
        BackColor(whiteColor);
        // Comes after ForeColor because it sets the foreground to the text colour, which is what
        // Draw starts with.
        SetPortTextStyle();
    };
    prepare();
    Draw(area);
    // First to last, so later subviews cover earlier ones; HandleMouseDown goes the other way to
    // hit the one on top.
    for (TView* sub : fSubViews)
        sub->DrawTree(areaInWindow);
    if (!fAdorners.empty()) {
        // Sorting a copy leaves the stored order alone. Low priorities are drawn first and end up
        // underneath, and the stable sort keeps equal ones in the order they were added.
        std::vector<AdornerEntry> adorners = fAdorners;
        std::stable_sort(adorners.begin(), adorners.end(),
                         [](const AdornerEntry& a, const AdornerEntry& b) { return a.priority < b.priority; });
        for (const AdornerEntry& entry : adorners) {
            prepare();
            entry.adorner->Draw(this, area);
        }
    }
    prepare();
    CompleteDrawing(area);
}

void TView::DrawContents() {
    if (!IsDrawable())
        return;
    TWindow* window = GetWindow();
    if (window == nullptr)
        window = dynamic_cast<TWindow*>(this);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    // From the window down, so that what is behind the view (the window's background, the superviews) is drawn
    // again first: a view draws over what the image holds and would otherwise keep the traces of its last look,
    // such as an inverted highlight.
    CLongRect_AC area = VisibleInWindow();
    window->DrawTree(area);
    SetGWorld(savedPort, savedDevice);
    InvalidateFocus();
    window->NoteDrawnArea(area);
}

void TView::InvalidateWindowArea(const CLongRect_AC& areaInWindow) {
    if (TWindow* window = GetWindow())
        window->InvalidateWindowArea(areaInWindow);
}

void TView::InvalidateRect(const CLongRect_AC& r) {
    CLongRect_AC inWindow(LocalToWindow(r.GetTopLeft()), LocalToWindow(r.GetBotRight()));
    // Parts cut off by superviews are dropped, and a hidden view invalidates nothing.
    CLongRect_AC area = inWindow & VisibleInWindow();
    if (!area.IsEmpty())
        InvalidateWindowArea(area);
}

void TView::ForceRedraw() {
    CLongRect_AC extent;
    GetExtent(extent);
    InvalidateRect(extent);
}

void TView::Update() {
    TWindow* window = GetWindow();
    if (window == nullptr)
        window = dynamic_cast<TWindow*>(this);
    if (window != nullptr)
        window->UpdateWindow();
}

// Adorners

void TView::AddAdorner(TAdorner* adorner, AdornPriority priority, bool invalidate) {
    if (adorner == nullptr)
        return;
    fAdorners.push_back(AdornerEntry{adorner, priority});
    if (invalidate)
        ForceRedraw();
}

void TView::DeleteAdorner(IDType identifier, bool invalidate) {
    auto it = std::find_if(fAdorners.begin(), fAdorners.end(),
                           [identifier](const AdornerEntry& e) { return e.adorner->GetIdentifier() == identifier; });
    if (it == fAdorners.end())
        return;
    // Copied because erasing makes the iterator invalid, while the adorner is still needed for
    // freeing at the end.
    AdornerEntry entry = *it;
    fAdorners.erase(it);
    if (invalidate)
        ForceRedraw();
    FreeAdorner(entry);
}

TAdorner* TView::GetAdorner(IDType identifier) const {
    for (const AdornerEntry& entry : fAdorners)
        if (entry.adorner->GetIdentifier() == identifier)
            return entry.adorner;
    return nullptr;
}

void TView::FreeAdorner(const AdornerEntry& entry) {
    // FreeOnDeletion decides ownership; an adorner answering false must be freed by someone else,
    // after the views using it are done with it.
    if (entry.adorner->FreeOnDeletion())
        delete entry.adorner;
}

// Mouse

bool TView::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (!fShown || !ContainsMouse(theMouse))
        return false;
    // What a disabled or dimmed view holds is disabled with it: the press goes to none of it.
    if (!fViewEnabled || fDimmed)
        return false;
    CHandlerRef_AC<TView> self(this);
    // Reversed, so the subview drawn last is asked first. Handler references are used because
    // handling the press may free any of these views.
    std::vector<CHandlerRef_AC<TView>> subViews(fSubViews.rbegin(), fSubViews.rend());
    for (auto& ref : subViews) {
        TView* sub = ref.Get();
        if (sub != nullptr && sub->HandleMouseDown(sub->SuperToLocal(theMouse), event, hysteresis))
            return true;
        // The subview declined the press, yet this view was freed meanwhile; answering true ends
        // the search without touching its members.
        if (!self)
            return true;
    }
    // DoMouseCommand may change the point it is given, so it gets a copy.
    CLongPoint_AC where = theMouse;
    DoMouseCommand(where, event, hysteresis);
    return true;
}

void TView::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {}

// Text style

void TView::SetTextStyle(const TextStyle& style, bool redraw) {
    fTextStyle = style;
    if (redraw)
        ForceRedraw();
}

void TView::SetPortTextStyle() const {
    TextFont(fTextStyle.tsFont);
    TextSize(fTextStyle.tsSize);
    TextFace(fTextStyle.tsFace);
    RGBForeColor(&fTextStyle.tsColor);
}

// Target

void TView::BecameTarget() {
    // Without a window there is nowhere to record the target and nothing happens.
    if (TWindow* window = GetWindow())
        window->fWindowTarget = CHandlerRef_AC<TEventHandler>(this);
}

MA_DEFINE_CLASS(TView)
