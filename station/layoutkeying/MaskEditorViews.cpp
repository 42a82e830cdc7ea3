/*
 * Lets an operator draw a picture's mask as rectangles, ovals and free-form polygons, and converts
 * the shapes between picture pixels and view coordinates. Loading, adding and removing change the
 * stored strings in gMasterArray, the drawable objects in fShapes and the shape menu together,
 * because ResetMasks finds a shape in all three by one menu item number. In free-form mode a click
 * adds a vertex to the polygon being built; otherwise it starts a TSelectionTracker, whose DoIt
 * hands the dragged rectangle back to the view. Fit sets the scale and offset, so it runs before
 * shapes are loaded or stored.
 */
#include "station/layoutkeying/MaskEditorViews.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quartz/CGContext.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"

#include <algorithm>
#include <cmath>

namespace {

const Pattern kMaskOutlinePattern = {{0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}};
// This name is written to the file as the first string of a polygon's entry. SetObjects takes a
// name it does not recognise for an oval, so changing it would turn polygons already stored into
// ovals.
constexpr const char* kFreeFormName = "freeForm";

std::vector<MaskShapeStrings> gMasterArray;
std::optional<MaskShapeStrings> gPathArray;
// Stays null until ShapeMenu() creates the menu at first use, so code reads it through that
// function.
MenuHandle gShapeMenu = nullptr;
// Alternates the dash phase of the animated outlines at every stroke.
bool gOddNow = false;

// Items go from the last to the first, because deleting one renumbers those after it; counting
// upward would skip every second item.
void EmptyShapeMenu() {
    MenuHandle menu = maskeditor::ShapeMenu();
    if (menu == nullptr)
        return;
    for (SInt16 n = CountMenuItems(menu); n > 0; --n)
        DeleteMenuItem(menu, n);
}

void AppendShapeItem(const char* name) {
    if (MenuHandle menu = maskeditor::ShapeMenu())
        AppendMenu(menu, CStr255_AC(name).Ptr());
}

// "rectangle" has to match the string SetObjects compares with; any kind other than 'oval' gets
// that name.
const char* KindName(ResType kind) {
    return kind == FOUR_CHAR_CODE("oval") ? "oval" : "rectangle";
}

// Rounds toward zero, so 160.9 gives 160 and -0.5 gives 0.
long Trunc(double value) {
    return long(std::trunc(value));
}

} // namespace

namespace maskeditor {
std::vector<MaskShapeStrings>& MasterArray() {
    return gMasterArray;
}
const std::optional<MaskShapeStrings>& PathArray() {
    return gPathArray;
}
MenuHandle ShapeMenu() {
    if (gShapeMenu == nullptr)
        gShapeMenu = NewMenu(kShapeMenuID, CStr255_AC("").Ptr());
    return gShapeMenu;
}
} // namespace maskeditor

// Drawing

void StrokeMaskPath(TView& view, CGPathRef path, CGFloat width, CGFloat on, CGFloat off, CGFloat red, CGFloat green,
                    CGFloat blue) {
    // Focus also makes the view's port current, which the GetGWorld call below relies on to find
    // the port to draw in.
    if (path == nullptr || CGPathIsEmpty(path) || !view.Focus())
        return;
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    Rect portRect{};
    GetPortBounds(port, &portRect);
    CLongRect_AC extent;
    view.GetExtent(extent);
    const Rect e = view.ViewToQD(extent);
    // On failure nothing has been drawn and there is no context to release.
    CGContextRef context = nullptr;
    if (CreateCGContextForPort(port, &context) != noErr || context == nullptr)
        return;
    // Free-form vertices count upward from the view's bottom edge; the context's origin is the port's bottom-left.
    CGContextTranslateCTM(context, CGFloat(e.left - portRect.left), CGFloat(portRect.bottom - e.bottom));
    // The origin has already moved to the view's bottom-left corner, so the clip starts at 0, 0
    // and keeps strokes from spilling outside the view. With a port bottom of 600 and a view
    // bottom of 580, the move above was 20 upward.
    CGContextClipToRect(context, CGRect{{0, 0}, {CGFloat(e.right - e.left), CGFloat(e.bottom - e.top)}});
    CGContextSetLineWidth(context, width);
    const CGFloat dash[2] = {on, off};
    CGContextSetLineDash(context, 0, dash, 2);
    CGContextSetRGBStrokeColor(context, red, green, blue, 1.0);
    CGContextBeginPath(context);
    CGContextAddPath(context, path);
    CGContextStrokePath(context);
    // The context was created for this one stroke and is released here, before the window is told
    // which area changed.
    CGContextRelease(context);
    if (TWindow* window = view.GetWindow())
        window->NoteDrawnArea(
            CLongRect_AC(view.LocalToWindow(extent.GetTopLeft()), view.LocalToWindow(extent.GetBotRight())));
}

void FrameMaskShape(TView& view, const CLongRect_AC& rect, bool oval, bool solidRed) {
    // An empty or inverted rectangle draws nothing, such as the Rect{} of a shape whose stored
    // strings could not be parsed.
    if (rect.right <= rect.left || rect.bottom <= rect.top || !view.Focus())
        return;
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    const RGBColor ink = solidRed ? RGBColor{65535, 0, 0} : RGBColor{0, 0, 0};
    RGBForeColor(&ink);
    if (!solidRed)
        PenPat(&kMaskOutlinePattern);
    const Rect frame = view.ViewToQD(rect);
    if (oval)
        FrameOval(&frame);
    else
        FrameRect(&frame);
    // The pen state holds the pen's size, mode and pattern but not the foreground colour, so the
    // colour is set back to black separately. Without that, a selected shape would leave later
    // QuickDraw drawing in red.
    SetPenState(&saved);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    // The noted area is one pixel larger on each side than the frame, so the outline's edge pixels
    // are included.
    if (TWindow* window = view.GetWindow())
        window->NoteDrawnArea(CLongRect_AC(view.LocalToWindow(rect.GetTopLeft()) - CLongPoint_AC(1, 1),
                                           view.LocalToWindow(rect.GetBotRight()) + CLongPoint_AC(1, 1)));
}

// The answer is 'rect' when there is no window, no cluster, or a choice other than 'oval', so
// callers need not handle a missing control.
ResType ChosenShapeKind(const TView& view) {
    TWindow* window = view.GetWindow();
    auto* cluster = window != nullptr ? dynamic_cast<TCluster*>(window->FindSubView(ID("prim"))) : nullptr;
    return cluster != nullptr && cluster->GetCurrentChoice() == ID("oval") ? FOUR_CHAR_CODE("oval")
                                                                           : FOUR_CHAR_CODE("rect");
}

// TShapeObject

TShapeObject::TShapeObject(CGPathRef path, const Rect& rect, ResType kind)
    : fPath(path != nullptr ? CGPathRetain(path) : nullptr), fRect(rect), fKind(kind) {}

// Each copy holds its own reference to the path. The vector can therefore move its elements about,
// and Draw can work on copies, without the path being released too early.
TShapeObject::TShapeObject(const TShapeObject& other)
    : fPath(other.fPath != nullptr ? CGPathRetain(other.fPath) : nullptr), fRect(other.fRect), fKind(other.fKind),
      fSelected(other.fSelected) {}

TShapeObject& TShapeObject::operator=(const TShapeObject& other) {
    if (this != &other) {
        // The new path is retained before the old one is released, so a path shared by both shapes
        // never loses its last reference in between.
        CGPathRef path = other.fPath != nullptr ? CGPathRetain(other.fPath) : nullptr;
        if (fPath != nullptr)
            CGPathRelease(fPath);
        fPath = path;
        fRect = other.fRect;
        fKind = other.fKind;
        fSelected = other.fSelected;
    }
    return *this;
}

TShapeObject::~TShapeObject() {
    if (fPath != nullptr)
        CGPathRelease(fPath);
}

// Kinds other than 'free' go to DrawRect, which frames an oval for 'oval' and a rectangle for the
// rest.
void TShapeObject::DrawObject(TView& view, bool oddStroke) const {
    if (fKind == FOUR_CHAR_CODE("free"))
        DrawFreeForm(view, oddStroke);
    else
        DrawRect(view);
}

// Both dash patterns repeat every 5 units and differ in how much is drawn: 2 on and 3 off, or 3 on
// and 2 off. A selected polygon is red in either phase, while others switch between white and
// black and so stay visible on dark and light pictures.
void TShapeObject::DrawFreeForm(TView& view, bool oddStroke) const {
    if (fSelected)
        StrokeMaskPath(view, fPath, 1, oddStroke ? 2 : 3, oddStroke ? 3 : 2, 1, 0, 0);
    else if (oddStroke)
        StrokeMaskPath(view, fPath, 1, 2, 3, 1, 1, 1);
    else
        StrokeMaskPath(view, fPath, 1, 3, 2, 0, 0, 0);
}

void TShapeObject::DrawRect(TView& view) const {
    FrameMaskShape(view, CLongRect_AC(fRect.left, fRect.top, fRect.right, fRect.bottom),
                   fKind == FOUR_CHAR_CODE("oval"), fSelected);
}

// TJunkMaskView

TJunkMaskView::TJunkMaskView() {
    // ShownEditor looks the view up by this identifier. An exclusion-mask view gets it too,
    // through this base constructor, so the window needs no separate case for it.
    SetIdentifier(ID("jmvw"));
    gMasterArray.clear();
    gMasterArray.reserve(3);
    gPathArray.reset();
    EmptyShapeMenu();
}

// Unlike the default constructor, this leaves the process-wide lists and the menu alone. The
// polygon path is not taken over either: fPath starts null, so the two destructors do not release
// one path twice.
TJunkMaskView::TJunkMaskView(const TJunkMaskView& other)
    : TOffscreenPicture(other), fScale(other.fScale), fOffset(other.fOffset), fFitted(other.fFitted),
      fShapes(other.fShapes) {}

TJunkMaskView::~TJunkMaskView() {
    if (fPath != nullptr)
        CGPathRelease(fPath);
}

// Places the picture in the view and derives fScale as picture pixels per view pixel. A picture
// 2000 wide that is fitted into 1000 gives a scale of 2. Without a picture the previous scale and
// offset stay as they were.
void TJunkMaskView::Fit() {
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e{SInt16(extent.top), SInt16(extent.left), SInt16(extent.bottom), SInt16(extent.right)};
    fFitted = ResizeToFit(e, myGetPortRect(fOffscreen));
    fOffset = CLongPoint_AC(fFitted.left, fFitted.top);
    const Rect bounds = myGetPortRect(fOffscreen);
    // An empty fitted rectangle would divide by zero, so the earlier scale is kept.
    if (fFitted.right > fFitted.left)
        fScale = float(bounds.right - bounds.left) / float(fFitted.right - fFitted.left);
}

void TJunkMaskView::SetOffscreen(GWorldPtr picture) {
    TOffscreenPicture::SetOffscreen(picture);
    Fit();
}

TPopup* TJunkMaskView::ShapeList() const {
    TWindow* window = GetWindow();
    return window != nullptr ? dynamic_cast<TPopup*>(window->FindSubView(ID("shap"))) : nullptr;
}

// Items count from 1, so the shape at fShapes[i] is item i + 1; 0 is passed when there are no
// shapes.
void TJunkMaskView::SelectShapeItem(SInt16 item) {
    if (TPopup* list = ShapeList())
        list->SetPopup(maskeditor::ShapeMenu(), item, true);
}

void TJunkMaskView::TitleFreeButton(const char* title) {
    TWindow* window = GetWindow();
    if (auto* button = window != nullptr ? dynamic_cast<TButton*>(window->FindSubView(ID("free"))) : nullptr)
        button->SetTitle(CStr255_AC(title), true);
}

// Converts from picture pixels to view coordinates by dividing by the scale and adding the offset.
// With scale 2 and a horizontal offset of 10, a stored x of 300 becomes 300 / 2 + 10 = 160.
// GetObjects does the reverse.
void TJunkMaskView::SetObjects(const FSSpec& file) {
    Fit();
    std::optional<std::vector<MaskShapeStrings>> stored = readMaskShapes(&file, GetRsrcID());
    if (!stored) {
        // Without a stored mask the current shapes remain, and the last of them is selected.
        SelectShapeItem(SInt16(fShapes.size()));
        return;
    }
    gMasterArray = std::move(*stored);
    fShapes.clear();
    EmptyShapeMenu();
    const double scale = fScale > 0 ? fScale : 1.0;
    const double offsetH = double(fOffset.h), offsetV = double(fOffset.v);
    // Taken by reference because the strings are rewritten in place: from here on gMasterArray
    // holds view coordinates, as GetObjects expects.
    for (MaskShapeStrings& shape : gMasterArray) {
        if (shape.empty())
            continue;
        if (shape[0] == kFreeFormName) {
            CGMutablePathRef path = CGPathCreateMutable();
            bool first = true;
            for (std::size_t i = 1; i < shape.size(); ++i) {
                MaskRectValues vertex;
                // A string that does not parse is left unconverted and adds no vertex. The flag,
                // rather than the index, decides which vertex starts the path, so a bad first
                // string does not leave the path without a starting point.
                if (!ParseMaskRectString(shape[i], &vertex))
                    continue;
                const double x = vertex.x / scale + offsetH, y = vertex.y / scale + offsetV;
                if (first)
                    CGPathMoveToPoint(path, nullptr, CGFloat(x), CGFloat(y));
                else
                    CGPathAddLineToPoint(path, nullptr, CGFloat(x), CGFloat(y));
                first = false;
                // The string keeps whole view pixels while the path keeps the fraction: 301 at
                // scale 2 and offset 10 is 160.5 in the path and 160 in the string.
                shape[i] = MaskRectString(double(Trunc(x)), double(Trunc(y)), 0, 0);
            }
            CGPathCloseSubpath(path);
            fShapes.emplace_back(path, Rect{}, FOUR_CHAR_CODE("free"));
            // The shape has retained the path, so this gives up the local reference and leaves the
            // shape as its owner.
            CGPathRelease(path);
        } else {
            // Should an entry hold several rectangles, each is converted in the strings but the
            // last one parsed is the one drawn; with none the rectangle stays empty.
            Rect rect{};
            for (std::size_t i = 1; i < shape.size(); ++i) {
                MaskRectValues stored;
                if (!ParseMaskRectString(shape[i], &stored))
                    continue;
                const double x = stored.x / scale + offsetH, y = stored.y / scale + offsetV;
                const double w = stored.w / scale, h = stored.h / scale;
                shape[i] = MaskRectString(x, y, w, h);
                // The far edges are truncated after adding, not before. With y 10.5 and h 20.7 the
                // bottom is 31, whereas truncating both first would give 30.
                rect = Rect{SInt16(Trunc(y)), SInt16(Trunc(x)), SInt16(Trunc(y + h)), SInt16(Trunc(x + w))};
            }
            fShapes.emplace_back(nullptr, rect,
                                 shape[0] == "rectangle" ? FOUR_CHAR_CODE("rect") : FOUR_CHAR_CODE("oval"));
        }
        AppendShapeItem(shape[0].c_str());
    }
    SelectShapeItem(fShapes.empty() ? 0 : 1);
    ForceRedraw();
}

// Converts by subtracting the offset and multiplying by the scale: a view x of 160 with offset 10
// and scale 2 goes back to 300. The initial Fit makes sure the conversion uses the view's present
// size.
bool TJunkMaskView::GetObjects(const FSSpec& file) {
    Fit();
    // An empty list removes the mask from the file rather than storing an empty one, and counts as
    // success.
    if (gMasterArray.empty()) {
        removeObjectResource(&file, GetRsrcID());
        return true;
    }
    // The shapes stay in view coordinates, so that the editor could go on; what is stored is a converted copy.
    std::vector<MaskShapeStrings> stored = gMasterArray;
    const double scale = fScale;
    const double offsetH = double(fOffset.h), offsetV = double(fOffset.v);
    for (MaskShapeStrings& shape : stored) {
        if (shape.empty())
            continue;
        const bool freeForm = shape[0] == kFreeFormName;
        for (std::size_t i = 1; i < shape.size(); ++i) {
            MaskRectValues v;
            if (!ParseMaskRectString(shape[i], &v))
                continue;
            // Polygon vertices are truncated before and after scaling, so they are stored as whole
            // picture pixels; rectangles and ovals keep their fractions. At offset 10 and scale
            // 1.5, x 161 gives 226 for a vertex and 226.5 for a rectangle.
            if (freeForm)
                shape[i] = MaskRectString(double(Trunc((double(Trunc(v.x)) - offsetH) * scale)),
                                          double(Trunc((double(Trunc(v.y)) - offsetV) * scale)), 0, 0);
            else
                shape[i] = MaskRectString((v.x - offsetH) * scale, (v.y - offsetV) * scale, v.w * scale, v.h * scale);
            cocoa::NSLog("message:\n[" + shape[i] + "]");
        }
    }
    return writeMaskShapes(&file, GetRsrcID(), stored, CStr255_AC("Junk mask").Ptr());
}

void TJunkMaskView::AddSelectionMask(const CLongRect_AC& rect, ResType kind) {
    const long width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A click without a drag arrives here as a rectangle of no size and is dropped; the smallest
    // shape accepted is 4 by 4.
    if (width <= 3 || height <= 3)
        return;
    const char* name = KindName(kind);
    gMasterArray.push_back({name, MaskRectString(double(rect.left), double(rect.top), double(width), double(height))});
    fShapes.emplace_back(nullptr, Rect{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)},
                         kind == FOUR_CHAR_CODE("oval") ? FOUR_CHAR_CODE("oval") : FOUR_CHAR_CODE("rect"));
    AppendShapeItem(name);
    // The new shape is the last, so the count of shapes is also its menu item number.
    SelectShapeItem(SInt16(fShapes.size()));
    ForceRedraw();
}

void TJunkMaskView::StartFreeForm() {
    // The same button starts and ends a polygon, so a second press finishes the one being drawn.
    if (fFreeForm) {
        EndFreeForm();
        return;
    }
    if (fPath != nullptr)
        CGPathRelease(fPath);
    fPath = CGPathCreateMutable();
    // The polygon's array is made here, not at its first click, so that ending it before any click finds an
    // array of its own and stores nothing.
    gPathArray = MaskShapeStrings{kFreeFormName};
    // A path has to begin with a move before lines can be added, and this makes the first click do
    // that.
    fFirstVertex = true;
    fFreeForm = true;
    TitleFreeButton("End Free Form");
    ForceRedraw();
}

void TJunkMaskView::EndFreeForm() {
    // The array's first string is the name, so a size above 1 means at least one vertex was
    // clicked. A polygon without vertices is discarded and leaves the shape list and menu
    // unchanged.
    const bool hasVertex = gPathArray && gPathArray->size() > 1 && fPath != nullptr;
    if (hasVertex) {
        CGPathCloseSubpath(fPath);
        // The new shape retains the path, so the release below drops the view's own reference and
        // the outline lives on in the shape.
        fShapes.emplace_back(fPath, Rect{}, FOUR_CHAR_CODE("free"));
        gMasterArray.push_back(*gPathArray);
        AppendShapeItem(kFreeFormName);
    }
    if (fPath != nullptr)
        CGPathRelease(fPath);
    fPath = nullptr;
    gPathArray.reset();
    fFreeForm = false;
    ForceRedraw();
    TitleFreeButton("Start Free Form");
    if (hasVertex)
        SelectShapeItem(SInt16(fShapes.size()));
}

void TJunkMaskView::ResetMasks() {
    TPopup* list = ShapeList();
    const SInt16 n = list != nullptr ? list->GetCurrentItem() : 0;
    // Rejects "nothing selected" and an item beyond the shapes before n - 1 is used as an index.
    if (n < 1 || std::size_t(n) > fShapes.size())
        return;
    fShapes.erase(fShapes.begin() + (n - 1));
    if (MenuHandle menu = maskeditor::ShapeMenu(); menu != nullptr && n <= CountMenuItems(menu))
        DeleteMenuItem(menu, n);
    if (std::size_t(n) <= gMasterArray.size())
        gMasterArray.erase(gMasterArray.begin() + (n - 1));
    ForceRedraw();
    // The shape that followed the removed one takes over its number and is selected. Removing item
    // 2 of 3 selects item 2 again; removing item 3 of 3 selects 2, and removing the last remaining
    // shape selects 0.
    SelectShapeItem(std::min<SInt16>(n, SInt16(fShapes.size())));
}

// Strokes over what is already on screen without redrawing the picture. The white pass covers
// units 0 to 2 of each dash and the black pass 0 to 3, so the first two units blink while the
// third stays black.
void TJunkMaskView::DrawPath() {
    if (fPath == nullptr)
        return;
    gOddNow = !gOddNow;
    if (gOddNow)
        StrokeMaskPath(*this, fPath, 1, 2, 3, 1, 1, 1);
    else
        StrokeMaskPath(*this, fPath, 1, 3, 2, 0, 0, 0);
}

void TJunkMaskView::Draw(const CLongRect_AC&) {
    // Fitting at every draw makes the picture follow a change in the view's size.
    Fit();
    TWindow* window = GetWindow();
    if (fOffscreen != nullptr && window != nullptr && Focus()) {
        const Rect d = ViewToQD(CLongRect_AC(fFitted.left, fFitted.top, fFitted.right, fFitted.bottom));
        CopyWorldBits(fOffscreen, window->GetMacWindow(), &d);
    }
    // The phase flips once per redraw, so all free-form outlines in one pass use the same dash.
    gOddNow = !gOddNow;
    if (fPath != nullptr) {
        if (gOddNow)
            StrokeMaskPath(*this, fPath, 2, 2, 3, 0.2, 0.2, 0.2);
        else
            StrokeMaskPath(*this, fPath, 2, 3, 2, 0, 0, 0);
    }
    TPopup* list = ShapeList();
    const SInt16 selected = list != nullptr ? list->GetCurrentItem() : 0;
    for (std::size_t i = 0; i < fShapes.size(); ++i) {
        // The selection mark is set on a copy, because the shape list control decides what is
        // selected; the flags in fShapes are not updated.
        TShapeObject shape = fShapes[i];
        shape.SetSelected(SInt16(i + 1) == selected);
        shape.DrawObject(*this, gOddNow);
    }
}

void TJunkMaskView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) {
    if (fFreeForm) {
        if (fPath == nullptr || !gPathArray)
            return;
        CLongRect_AC extent;
        GetExtent(extent);
        // Mouse positions count downward and polygon vertices upward from the bottom edge. In a
        // view 600 high, a click at v 100 becomes y 500.
        const long h = theMouse.h, y = (extent.bottom - extent.top) - theMouse.v;
        if (fFirstVertex) {
            CGPathMoveToPoint(fPath, nullptr, CGFloat(h), CGFloat(y));
            fFirstVertex = false;
        } else {
            CGPathAddLineToPoint(fPath, nullptr, CGFloat(h), CGFloat(y));
        }
        // The string is added beside the path vertex, since EndFreeForm needs both: the path to
        // draw and the strings to store.
        gPathArray->push_back(MaskRectString(double(h), double(y), 0, 0));
        ForceRedraw();
        return;
    }
    // Outside free-form mode the shape kind is read at mouse-down, so changing the cluster later
    // does not affect this drag.
    if (gApplication != nullptr)
        gApplication->PostCommand(
            new TSelectionTracker(kSelectionTrackerCommandNumber, this, theMouse, ChosenShapeKind(*this)));
}

// TJunkMaskWindow

namespace {

// The mask view the window works on: the editor view when shown, else the selection picture.
TJunkMaskView* ShownEditor(TWindow& window) {
    auto* view = dynamic_cast<TJunkMaskView*>(window.FindSubView(ID("jmvw")));
    return view != nullptr && view->IsShown() ? view : nullptr;
}

TCompositeMaskPicture* ShownPicture(TWindow& window) {
    auto* view = dynamic_cast<TCompositeMaskPicture*>(window.FindSubView(ID("view")));
    return view != nullptr && view->IsShown() ? view : nullptr;
}

} // namespace

void FillMostOfItsScreen(TWindow& window) {
    Rect screen{};
    // When the window touches no screen its frame is left as it is. A screen with a bottom of 1080
    // gives a window bottom of 1068.
    if (window.GetMaxIntersectedDevice(screen) != nullptr)
        window.SetFrame(CLongRect_AC(screen.left, screen.top, screen.right, screen.bottom - 12), true);
}

bool RouteMaskWindowEvent(TWindow& window, TEventHandler* source) {
    const auto* control = dynamic_cast<const TView*>(source);
    // A source that is not a view gets kNoIdentifier, fails the test below and goes on to the
    // window's normal handling.
    const IDType identifier = control != nullptr ? control->GetIdentifier() : kNoIdentifier;
    if (identifier != ID("clma") && identifier != ID("free"))
        return false;
    // The editor view is tried first, so it takes the event if both views happen to be shown.
    if (TJunkMaskView* editor = ShownEditor(window)) {
        if (identifier == ID("clma"))
            editor->ResetMasks();
        else
            editor->StartFreeForm();
        return true;
    }
    if (TCompositeMaskPicture* picture = ShownPicture(window)) {
        if (identifier == ID("clma"))
            picture->ResetMasks();
        else
            picture->StartFreeForm();
        return true;
    }
    return false;
}

void AnimateMaskWindow(TWindow& window, IdlePhase phase) {
    // The other idle phases are ignored, so the outline changes phase only on continuing idle
    // calls.
    if (phase != idleContinue)
        return;
    if (TJunkMaskView* editor = ShownEditor(window))
        editor->DrawPath();
    else if (TCompositeMaskPicture* picture = ShownPicture(window))
        picture->DrawPath();
}

void TJunkMaskWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    FillMostOfItsScreen(*this);
}

void TJunkMaskWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event the mask view took is not passed on to TWindow, so a button press is handled once.
    if (!RouteMaskWindowEvent(*this, source))
        TWindow::DoEvent(eventNumber, source, event);
}

bool TJunkMaskWindow::DoIdle(IdlePhase phase) {
    AnimateMaskWindow(*this, phase);
    return TWindow::DoIdle(phase);
}

// TSelectionTracker

TSelectionTracker::TSelectionTracker(CommandNumber number, TView* view, const CLongPoint_AC& start, ResType kind)
    : TTracker(number, view, false, false, nullptr, view, nullptr, start), fMaskView(view),
      fRect(start.h, start.v, start.h, start.v), fLastOutline(TickCount()), fKind(kind) {}

TTracker* TSelectionTracker::TrackMouse(TrackPhase phase, CLongPoint_AC& anchorPoint, CLongPoint_AC&,
                                        CLongPoint_AC& nextPoint, bool mouseDidMove) {
    if (phase == trackBegin)
        fMoved = false;
    else if (mouseDidMove) {
        fMoved = true;
        // The corners are sorted so that a drag in any direction gives a proper rectangle. From
        // anchor (50, 80) to (20, 30) the result is left 20, top 30, right 50, bottom 80.
        fRect = CLongRect_AC(std::min(anchorPoint.h, nextPoint.h), std::min(anchorPoint.v, nextPoint.v),
                             std::max(anchorPoint.h, nextPoint.h), std::max(anchorPoint.v, nextPoint.v));
    }
    return this;
}

void TSelectionTracker::Outline() {
    if (TView* view = fMaskView.Get()) {
        // Drawn in exclusive-or, so that drawing it again takes it away.
        if (!view->Focus())
            return;
        PenState saved;
        GetPenState(&saved);
        PenNormal();
        PenMode(patXor);
        PenPat(&kMaskOutlinePattern);
        // Uses fDrawnRect, not fRect: by the time the outline is taken away fRect may have moved
        // on, and exclusive-or erases only when the same pixels are drawn again.
        const Rect frame = view->ViewToQD(fDrawnRect);
        if (fKind == FOUR_CHAR_CODE("oval"))
            FrameOval(&frame);
        else
            FrameRect(&frame);
        SetPenState(&saved);
        if (TWindow* window = view->GetWindow())
            window->NoteDrawnArea(CLongRect_AC(view->LocalToWindow(fDrawnRect.GetTopLeft()) - CLongPoint_AC(1, 1),
                                               view->LocalToWindow(fDrawnRect.GetBotRight()) + CLongPoint_AC(1, 1)));
    }
}

void TSelectionTracker::TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&,
                                      bool, bool turnItOn) {
    // Before the first movement there is no outline, so a plain click does not flicker.
    if (!fMoved)
        return;
    // The old outline goes before the new one is drawn, and fDrawn records whether one is on
    // screen. Losing that order would leave stray outlines behind.
    if (fDrawn)
        Outline();
    fDrawn = false;
    if (!turnItOn)
        return;
    fDrawnRect = fRect;
    Outline();
    fDrawn = true;
    fLastOutline = TickCount();
}

void TSelectionTracker::DoIt() {
    // An outline still showing is removed first, before the view redraws with the new shape; drawn
    // after that redraw, the exclusive-or would add an outline instead of erasing one.
    if (fDrawn) {
        Outline();
        fDrawn = false;
    }
    // If the view is gone both casts give null and the drag ends without effect. The editor
    // receives the shape's kind and applies its own minimum size, while the picture receives just
    // the rectangle.
    TView* view = fMaskView.Get();
    if (auto* editor = dynamic_cast<TJunkMaskView*>(view))
        editor->AddSelectionMask(fRect, fKind);
    else if (auto* picture = dynamic_cast<TCompositeMaskPicture*>(view))
        picture->SetSelection(fRect);
}

MA_DEFINE_CLASS(TJunkMaskView)
MA_DEFINE_CLASS(TExclusionMaskView)
MA_DEFINE_CLASS(TJunkMaskWindow)

void RegisterMaskEditorClasses() {
    RegisterClass_TJunkMaskView();
    RegisterClass_TExclusionMaskView();
    RegisterClass_TJunkMaskWindow();
    RegisterExclusionMaskClasses();
}
