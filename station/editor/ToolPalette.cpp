/*
 * Runs the editor's tool icons and turns an icon dragged onto a layout into a new layout object.
 * An icon's four-character identifier is its tool code, the key to its label and the type of
 * object made on the drop. Pressing a palette icon selects it and announces a click, on which its
 * cluster deselects the other icons and records the choice. If the button is still held, an object
 * tool starts a drag whose package carries that identifier to the drop handler. Layout rectangles
 * are in Fixed, while page sizes come in whole points and are converted before the two are
 * compared.
 */
#include "station/editor/ToolPalette.h"

#include "station/editor/SettingsWindows.h"

#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/SettingsWindows.h"
#include "station/editor/SizeWindows.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/TDataDragger.h"

#include <algorithm>
#include <cmath>

MA_DEFINE_CLASS(TPaletteIconCluster)
MA_DEFINE_CLASS(TPaletteIcon)
MA_DEFINE_CLASS(TIconRadioChoice)

namespace {

constexpr OSType kMouse = FOUR_CHAR_CODE("mous");
constexpr OSType kZoom = FOUR_CHAR_CODE("zoom");
// The wait, in ticks of 1/60 second, between a press and the test whether the button is still
// down: 10 ticks are about a sixth of a second. A shorter press is a plain click, a longer one may
// start a drag.
constexpr UInt32 kHoldTicks = 10;
constexpr long kNewObjectSide = 100;
constexpr long kSmallest = 10; // points
constexpr SInt16 kLabelFont = 3;
constexpr SInt16 kLabelSize = 9;
constexpr SInt16 kSizeMessagesList = 4600;
constexpr SInt16 kSizeDoesNotFitIndex = 4;

void HoldTicks(UInt32 ticks) {
    UInt32 ended = 0;
    Delay(ticks, &ended);
}

// An application that ends frees every window, an icon's options window possibly before the icon: only one
// still among its windows is closed.
void FreeWindow(TWindow*& window) {
    TWindow* freed = window;
    // The caller's pointer is cleared before the early returns, so it never dangles, whether or
    // not the window gets closed.
    window = nullptr;
    if (freed == nullptr || gApplication == nullptr)
        return;
    const auto& windows = gApplication->GetWindows();
    // The search compares addresses only, so a window that is already gone is not touched.
    if (std::find(windows.begin(), windows.end(), freed) == windows.end())
        return;
    freed->SetFreeOnClosing(true);
    freed->Close();
}

// The 'mous' icon's options window, made the first time it is asked for.
void ShowOptionsWindow(TWindow*& window) {
    if (window == nullptr)
        window = NewEditorWindow(kMouseOptionsWindowView);
    if (window == nullptr)
        return;
    if (!window->IsOpen())
        window->Open();
    // Runs on each call, so a window that is open but hidden or behind others comes back as well.
    window->Show(true, true);
}

} // namespace

// Covers the tools that have a label of their own. Other codes, among them types the drop handler
// accepts such as 'grou' or 'attr', get "Unknown Tool".
void GetToolName(OSType tool, CStr255_AC& name) {
    switch (tool) {
    case FOUR_CHAR_CODE("zoom"):
        name = CStr255_AC("Zoom Tool");
        break;
    case FOUR_CHAR_CODE("mous"):
        name = CStr255_AC("Mouse Tool");
        break;
    case FOUR_CHAR_CODE("text"):
        name = CStr255_AC("Text Object Tool");
        break;
    case FOUR_CHAR_CODE("ovly"):
        name = CStr255_AC("Overlay Object Tool");
        break;
    case FOUR_CHAR_CODE("imag"):
        name = CStr255_AC("Image Object Tool");
        break;
    case FOUR_CHAR_CODE("stmp"):
        name = CStr255_AC("Stamp Object Tool");
        break;
    case FOUR_CHAR_CODE("edtx"):
        name = CStr255_AC("Editable Text Object Tool");
        break;
    case FOUR_CHAR_CODE("node"):
        name = CStr255_AC("Node Object Tool");
        break;
    default:
        name = CStr255_AC("Unknown Tool");
        break;
    }
}

// Names the exceptions, not the object tools: a code unknown here counts as draggable, and the
// drop handler ignores it if it has no case for it. 'text' and 'node' give true, 'zoom' gives
// false.
bool ToolDragsObjects(OSType tool) {
    return tool != kMouse && tool != kZoom && tool != FOUR_CHAR_CODE("drag") && tool != FOUR_CHAR_CODE("mark");
}

// The cluster

void TPaletteIconCluster::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The cluster's user area holds the identifier of the icon that is selected at the start.
    SetCurrentChoice(static_cast<unsigned long>(GetUserArea()));
}

// Sets the choice from code: each subview is told to select or deselect itself and no click is
// announced. An identifier that no icon has leaves all of them deselected, yet is still recorded.
void TPaletteIconCluster::SetCurrentChoice(unsigned long choice) {
    for (TView* icon : GetSubViews())
        icon->DoEvent(icon->GetIdentifier() == IDType(choice) ? kPaletteIconSelect : kPaletteIconDeselect, this,
                      nullptr);
    fCurrentChoice = choice;
}

void TPaletteIconCluster::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* icon = dynamic_cast<TView*>(source);
    // Only a click from a direct subview that is not yet the current choice changes anything. The
    // clicked icon has selected itself already, so just the others are told to deselect.
    if (eventNumber == kPaletteIconClicked && icon != nullptr && icon->GetSuperView() == this &&
        static_cast<unsigned long>(icon->GetIdentifier()) != fCurrentChoice) {
        for (TView* other : GetSubViews())
            if (other != icon)
                other->DoEvent(kPaletteIconDeselect, this, nullptr);
        fCurrentChoice = static_cast<unsigned long>(icon->GetIdentifier());
    }
    // Passed on after the choice is recorded, so a handler further up that asks for it gets the
    // new one. A click on the current tool is passed on too.
    TView::DoEvent(eventNumber, source, event);
}

// Removes the label drawn last. Labels reach outside their icon, so redrawing the icon alone would
// leave remains; the rectangle noted by the icon's Draw is redrawn through the window instead.
void TPaletteIconCluster::UpdateInfoForView() {
    if (fUpdateRect.IsEmpty())
        return;
    // The flags must be off before Update, which redraws at once and would otherwise paint the
    // label again.
    for (TView* icon : GetSubViews())
        if (auto* paletteIcon = dynamic_cast<TPaletteIcon*>(icon))
            paletteIcon->SetLabelShown(false);
    if (TWindow* window = GetWindow()) {
        window->InvalidateRect(CLongRect_AC(fUpdateRect.left, fUpdateRect.top, fUpdateRect.right, fUpdateRect.bottom));
        window->Update();
    }
    fUpdateRect = CRect_AC();
}

// The icons

TPaletteIcon::~TPaletteIcon() {
    FreeWindow(fOptionsWindow);
}

void TPaletteIcon::SelectState(bool selected) {
    if (selected == fSelected)
        return;
    fSelected = selected;
    ForceRedraw();
}

void TPaletteIcon::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == kPaletteIconSelect)
        SelectState(true);
    else if (eventNumber == kPaletteIconDeselect)
        SelectState(false);
    else
        TView::DoEvent(eventNumber, source, event);
}

void TPaletteIcon::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    // The user area is the icon's resource number; 0 stands for no picture, and then only the
    // label can be drawn.
    if (GetUserArea() != 0) {
        const RGBColor grey{58980, 58980, 58980};
        RGBBackColor(&grey);
        const CRect_AC rect = ViewToQD(extent);
        PlotIconID(&rect, kAlignAbsoluteCenter, fSelected ? ttSelected : ttNone, SInt16(GetUserArea()));
    }
    TWindow* window = GetWindow();
    if (!fLabelShown || window == nullptr || !window->IsActive())
        return;
    CStr255_AC name;
    GetToolName(OSType(GetIdentifier()), name);
    TextFont(kLabelFont);
    TextSize(kLabelSize);
    TextFace(0);
    FontInfo info{};
    GetFontInfo(&info);
    const SInt16 width = StringWidth(name.Ptr());
    const CRect_AC local = ViewToQD(extent);
    // The label hangs below the icon's top, sized to its text. With ascent 9, descent 2, leading 1
    // and a text 60 wide, the box runs from top + 30 to top + 44 and is 65 wide, with the baseline
    // at top + 40.
    CRect_AC box(local.left, SInt16(local.top + 30), SInt16(local.left + width + 5),
                 SInt16(local.top + info.ascent + info.descent + info.leading + 32));
    if (auto* cluster = dynamic_cast<TPaletteIconCluster*>(GetSuperView())) {
        // The cluster needs the box in its own coordinates to wipe it later, so it is shifted by
        // the icon's origin within the cluster.
        const CLongPoint_AC origin = LocalToSuper(CLongPoint_AC(0, 0));
        CRect_AC inCluster = box;
        inCluster.Offset(SInt16(origin.h), SInt16(origin.v));
        cluster->SetUpdateRect(inCluster);
    }
    EraseRect(&box);
    FrameRect(&box);
    MoveTo(SInt16(box.left + 2), SInt16(box.top + info.ascent + 1));
    DrawString(name.Ptr());
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// Being asked for a cursor is taken as the mouse resting on the icon, which brings up its label.
// The flag keeps repeated calls from redrawing each time.
SInt16 TPaletteIcon::GetCursorID() {
    if (!fLabelShown) {
        if (auto* cluster = dynamic_cast<TPaletteIconCluster*>(GetSuperView()))
            cluster->UpdateInfoForView();
        // Set after UpdateInfoForView, which switches off the label flag of every icon in the
        // cluster, this one included.
        fLabelShown = true;
        ForceRedraw();
    }
    return TView::GetCursorID();
}

bool TPaletteIcon::ContainsMouse(const CLongPoint_AC& theMouse) {
    if (!IsShown() || !TView::ContainsMouse(theMouse))
        return false;
    CLongRect_AC extent;
    GetExtent(extent);
    const CRect_AC rect = ViewToQD(extent);
    // Tests against the shape of the icon, not its rectangle, so a point in a transparent corner
    // does not count.
    return PtInIconID(ViewToQDPt(theMouse), &rect, kAlignAbsoluteCenter, SInt16(GetUserArea()));
}

void TPaletteIcon::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    SelectState(true);
    // Announced before the wait, so the tool is already chosen when a drag begins; the drop
    // handler later goes back to the mouse tool.
    HandleEvent(kPaletteIconClicked, this, nullptr);
    const OSType tool = OSType(GetIdentifier());
    if (tool == kMouse && event != nullptr && event->GetClickCount() >= 2)
        ShowOptionsWindow(fOptionsWindow);
    HoldTicks(kHoldTicks);
    if (StillDown() && ToolDragsObjects(tool))
        StartNewObjectDrag(*this, theMouse);
}

TIconRadioChoice::~TIconRadioChoice() {
    FreeWindow(fOptionsWindow);
}

void TIconRadioChoice::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    const OSType tool = OSType(GetIdentifier());
    if (tool == kMouse && event != nullptr && event->GetClickCount() >= 2)
        ShowOptionsWindow(fOptionsWindow);
    if (ToolDragsObjects(tool)) {
        // Unlike a palette icon, this one tests for a drag before the click is handled. A drag
        // returns early and leaves the radio choice as it was; tools that cannot be dragged skip
        // the wait.
        HoldTicks(kHoldTicks);
        if (StillDown()) {
            StartNewObjectDrag(*this, theMouse);
            return;
        }
    }
    TIconRadio::DoMouseCommand(theMouse, event, hysteresis);
}

// Dragging and dropping

void TNewObjectPackage::INewObjectPackage(TView* source, const CLongPoint_AC& point, IDType target,
                                          const CLongRect_AC& rect, OSType objectType, long userArea) {
    ILayoutObjectPackage(source, point, OSType(target), rect, nullptr, 0);
    fObjectType = objectType;
    fUserArea = userArea;
}

void StartNewObjectDrag(TView& icon, const CLongPoint_AC& point) {
    auto* package = new TNewObjectPackage;
    package->INewObjectPackage(&icon, point, kLayoutDropTarget,
                               CLongRect_AC(point.h, point.v, point.h + kNewObjectSide, point.v + kNewObjectSide),
                               OSType(icon.GetIdentifier()), icon.GetUserArea());
    TDataDragger* dragger = NewDataDragger(package);
    // The posted command runs the drag later, from the application; with no application to take
    // it, it is deleted here.
    if (gApplication != nullptr)
        gApplication->PostCommand(dragger);
    else
        delete dragger;
}

namespace {

// The new object's rectangle brought onto the page: cut at the page's right and bottom, moved to 0 at the left
// and top, and grown back to the left or upwards when cut to less than 10 points.
CLongRect_AC CutToPage(CLongRect_AC rect, const CLongPoint_AC& pageSize) {
    const long width = Long2Fix(SInt32(pageSize.h)), height = Long2Fix(SInt32(pageSize.v));
    rect.right = std::min(rect.right, width);
    rect.bottom = std::min(rect.bottom, height);
    rect.left = std::max(rect.left, 0L);
    rect.top = std::max(rect.top, 0L);
    // Comes after the cuts, since only they show how little is left. On a page 600 points wide, a
    // rectangle from 595 to 695 is cut to 5 points, so its left edge moves to 585 and it ends 15
    // wide.
    if (rect.GetWidth() < Long2Fix(kSmallest))
        rect.left -= Long2Fix(kSmallest);
    if (rect.GetHeight() < Long2Fix(kSmallest))
        rect.top -= Long2Fix(kSmallest);
    return rect;
}

} // namespace

void HandleDropLayoutObjects(TView* target, const CLongPoint_AC& point, TDataPackage* dropped) {
    auto* view = dynamic_cast<TLayoutView*>(target);
    auto* package = dynamic_cast<TNewObjectPackage*>(dropped);
    // Drops on other views, or of other kinds of package, are ignored.
    if (view == nullptr || package == nullptr)
        return;
    CLongRect_AC rect(point.h, point.v, point.h + kNewObjectSide, point.v + kNewObjectSide);
    view->View2RealRect(rect);
    // Clears the old selection, so that the new object ends up as the only one selected.
    view->SelectAll(false);
    const OSType type = package->GetObjectType();
    TLayoutObject* object = nullptr;
    switch (type) {
    case FOUR_CHAR_CODE("grou"):
        object = TGroupPhotoObject::New(rect);
        break;
    case FOUR_CHAR_CODE("ovly"): {
        auto* overlay = new TOverlayObject;
        overlay->IOverlayObject(rect);
        object = overlay;
        break;
    }
    case FOUR_CHAR_CODE("stmp"):
        object = TStampObject::New(rect);
        break;
    case FOUR_CHAR_CODE("text"):
        object = TTextObject::New(rect);
        break;
    case FOUR_CHAR_CODE("dtbs"):
        object = TDatabaseObject::New(rect);
        break;
    case FOUR_CHAR_CODE("edtx"):
        object = TEditTextObject::New(rect);
        break;
    case FOUR_CHAR_CODE("fovl"):
        object = TFileOverlayObject::New(rect);
        break;
    case FOUR_CHAR_CODE("node"):
        // Nodes are placed by the template view's own command; a node layout has none.
        view->DoMenuCommand(cLayoutPlaceNodes);
        view->SetCurrentTool(kMouse);
        return;
    case FOUR_CHAR_CODE("imag"):
        // Three outcomes: a 'trpr' layout that has a frame just gets it selected, another layout
        // with a frame gets one more at the drop point, and a layout without any goes through the
        // size and grid dialogs, which ignore the drop point.
        if (TLayoutObject* frame = view->ImageObjectExists()) {
            if (view->GetLayoutType() == FOUR_CHAR_CODE("trpr")) {
                // A node holds one image frame.
                view->SelectObject(frame, true, false);
                view->SetCurrentTool(kMouse);
                return;
            }
            object = TImageObject::New(rect);
            break;
        }
        view->SelectAll(false);
        view->DropImageObject();
        view->SetCurrentTool(kMouse);
        return;
    case FOUR_CHAR_CODE("attr"):
        if (TLayoutObject* attributes = view->AttributeObjectExists()) {
            view->SelectObject(attributes, true, false);
            view->SetCurrentTool(kMouse);
            return;
        }
        object = TAttributeObject::New(rect);
        break;
    case FOUR_CHAR_CODE("bkco"):
        object = TBackColorObject::New(rect);
        // Added and selected ahead of the two menu commands, because they are given no object and
        // have to find it through the view.
        view->AddObject(object);
        view->SelectObject(object, true, false);
        view->DoMenuCommand(cLayoutFitToPage);
        view->DoMenuCommand(cLayoutToBack);
        // Read back after the fitting, so the page check below sees the object's real bounds and
        // not the square at the drop point.
        rect = object->fBounds;
        break;
    default:
        return;
    }
    // A background colour was added in its case above and must not enter the layout twice.
    if (type != FOUR_CHAR_CODE("bkco"))
        view->AddObject(object);
    view->SelectObject(object, true, false);
    view->SetCurrentTool(kMouse);
    if (!RectInsidePage(rect, view->GetPageSize()))
        view->ResizeObject(object, CutToPage(rect, view->GetPageSize()));
    SetObjectSettings(*object, *view);
    // A dropped file overlay is given its graphic at once, and goes again when none is chosen.
    if (type == FOUR_CHAR_CODE("fovl"))
        if (auto* window = dynamic_cast<TFileOverlaySettingsWindow*>(view->GetObjectSettingsWindow())) {
            window->Update();
            if (!window->SelectOverlayFile()) {
                view->DelObject(object);
                // Taken out of the layout for good: nothing else holds it.
                delete object;
            }
        }
}

// The first image frames

void TLayoutView::GetRealObjectBounds(CLongRect_AC& rect) {
    rect = CLongRect_AC(Long2Fix(SInt32(rect.left)), Long2Fix(SInt32(rect.top)), Long2Fix(SInt32(rect.right)),
                        Long2Fix(SInt32(rect.bottom)));
}

// Takes the proposed size in whole points and, on true, hands back the chosen one in Fixed. On
// false the rectangle is still in points, perhaps cut to the page, and must not be used as a
// layout rectangle.
bool TLayoutView::GetNewObjectSize(CLongRect_AC& rect, bool& keepProportions) {
    rect.bottom = std::min<long>(rect.bottom, GetPageSize().v);
    rect.right = std::min<long>(rect.right, GetPageSize().h);
    auto* window = dynamic_cast<TObjectSizeWindow*>(NewEditorWindow(kObjectSizeWindowView));
    if (window == nullptr)
        return false;
    window->SetObject(nullptr, false, GetUnit(), rect, GetResolution());
    window->Open();
    bool entered = false;
    // Asks again after a size that does not fit the page; any answer other than 'ok  ' ends the
    // loop with nothing entered.
    while (window->PoseModally() == ID("ok  ")) {
        CLongRect_AC chosen;
        short resolution = 72;
        window->GetLayoutSize(chosen, resolution);
        // Converted first, as the page check expects Fixed: 200 points become 200 * 65536 =
        // 13107200.
        GetRealObjectBounds(chosen);
        keepProportions = window->IsProportional();
        if (RectInsidePage(chosen, GetPageSize())) {
            rect = chosen;
            entered = true;
            break;
        }
        DisplayNormalMessage(kSizeMessagesList, kSizeDoesNotFitIndex);
    }
    window->SetFreeOnClosing(true);
    window->Close();
    return entered;
}

void TLayoutView::DropImageObject() {
    CLongRect_AC frame(0, 0, 200, 200);
    bool keepProportions = false;
    if (!GetNewObjectSize(frame, keepProportions))
        return;
    long rows = 1, columns = 1;
    if (GetLayoutType() != FOUR_CHAR_CODE("trpr")) {
        TWindow* grid = NewEditorWindow(kDuplicateImageWindowView);
        if (grid == nullptr)
            return;
        grid->SetFreeOnClosing(true);
        grid->SetTitle(CStr255_AC("Duplicate Image Object"));
        if (TView* field = grid->FindSubView(ID("prmi"))) {
            field->ViewEnable(false, false);
            field->DimState(true, false);
        }
        grid->Open();
        const IDType answer = grid->PoseModally();
        auto count = [&](IDType id) {
            auto* field = dynamic_cast<TNumberText*>(grid->FindSubView(id));
            // A missing field, 0 or a negative number counts as 1, so there is at least one row
            // and one column.
            return field != nullptr ? std::max(1L, field->GetValue()) : 1L;
        };
        rows = count(ID("rows"));
        columns = count(ID("cols"));
        // The window is freed on closing, so both counts are read before this, even when the
        // answer turns out to be a cancel.
        grid->Close();
        if (answer != ID("ok  "))
            return;
    }
    const CLongPoint_AC page = GetPageSize();
    const long pageWidth = Long2Fix(SInt32(page.h)), pageHeight = Long2Fix(SInt32(page.v));
    // Right and bottom serve as width and height here, which relies on the frame starting at 0, 0.
    // An exact fit passes and gives gaps of 0.
    if (columns * frame.right > pageWidth || rows * frame.bottom > pageHeight) {
        DisplayNormalMessage("Does not fit!");
        return;
    }
    // The gaps share the free room equally around the frames; Fixed, so that no point of it is lost.
    const long hGap = (pageWidth - columns * frame.right) / (columns + 1);
    const long vGap = (pageHeight - rows * frame.bottom) / (rows + 1);
    // From one frame's left edge to the next. On a page 600 points wide, two frames of 200 leave
    // three gaps of about 66.7, so the pitch is about 266.7 and the second frame runs from about
    // 333.3 to 533.3.
    const long hPitch = frame.right + hGap, vPitch = frame.bottom + vGap;
    frame.Offset(CLongPoint_AC(hGap, vGap));
    TImageObject* first = TImageObject::New(frame);
    AddObject(first);
    first->SetProportional(keepProportions);
    // Only a single frame is selected and gets its settings window; a grid is added without
    // either.
    if (rows * columns == 1) {
        SelectObject(first, true, false);
        CloseSettingsWindow();
        SetObjectSettings(*first, *this);
        return;
    }
    for (long row = 1; row <= rows; ++row)
        for (long column = 1; column <= columns; ++column) {
            if (row == 1 && column == 1)
                continue;
            TLayoutObject* copy = DuplicateObject(*first, CLongPoint_AC());
            // Moves are measured from the first frame, which already stands one gap in from the
            // page's left and top, so row 1, column 1 is that frame itself and is skipped.
            copy->Offset(CLongPoint_AC((column - 1) * hPitch, (row - 1) * vPitch));
            AddObject(copy);
        }
}
