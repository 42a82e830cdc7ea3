// The layout view's menu commands: saving, closing, clearing, selecting, arranging, units, duplicating, the layout
// size, fitting the zoom and opening a node in its own editor.
#include "foundation/Messages.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/FixMath.h"
#include "station/editor/ArrangementCommands.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/TFloatText.h"
#include "widgets/TPostMenuCommand.h"

#include <cmath>

namespace {

constexpr OSType kCmdNode = FOUR_CHAR_CODE("node");
constexpr OSType kCmdImage = FOUR_CHAR_CODE("imag");
constexpr OSType kCmdOverlay = FOUR_CHAR_CODE("ovly");
constexpr OSType kCmdFileOverlay = FOUR_CHAR_CODE("fovl");
constexpr OSType kCmdBackColour = FOUR_CHAR_CODE("bkco");
constexpr unsigned long kCmdNodeLayout = FOUR_CHAR_CODE("trpr");
constexpr long kWindowHeightMargin = 75;
constexpr long kWindowWidthMargin = 18;
constexpr int kMaxFitZoomSteps = 8;
constexpr long kDuplicateStep = 12;
constexpr SInt16 kLayoutMessagesList = 4600;
constexpr SInt16 kObjectDoesNotFitIndex = 4;

// Takes over the command: with an application it goes to PostCommand, and without one it is
// deleted here, so a caller must not touch it afterwards.
void PostEditorCommand(TCommand* command) {
    if (gApplication != nullptr)
        gApplication->PostCommand(command);
    else
        delete command;
}

// Gives 0 when the window has no such field or the field is not a TFloatText. ChangeLayoutSize
// refuses a side of 0, so a missing field does not by itself shrink the page.
double FieldValue(TWindow& window, IDType id) {
    double value = 0;
    if (auto* field = dynamic_cast<TFloatText*>(window.FindSubView(id)))
        field->GetValue(value);
    return value;
}

} // namespace

// Null both for an empty selection and for several objects, so one null test in a caller covers
// both.
TLayoutObject* TLayoutView::OnlySelected() const {
    return fSelection.GetSize() == 1 ? static_cast<TLayoutObject*>(fSelection.First()) : nullptr;
}

// Compares the type of the single selected object with up to four codes. A first code of 0 accepts
// an object of whatever type.
bool TLayoutView::IsOneSelected(OSType a, OSType b, OSType c, OSType d) const {
    const TLayoutObject* object = OnlySelected();
    if (object == nullptr)
        return false;
    if (a == 0)
        return true;
    return object->fType == a || object->fType == b || object->fType == c || object->fType == d;
}

// The inherited setup runs first, so the settings below have the last word. Several conditions are
// tested again in the methods that do the work, such as Duplicate and FitToPage; change both
// places together.
void TLayoutView::DoSetupMenus() {
    TScalableView::DoSetupMenus();
    const bool selected = IsAnyObjectSelected();
    const TLayoutObject* one = OnlySelected();
    Enable(cLayoutSave, fChanged);
    Enable(cLayoutCloseEditor, true);
    Enable(cLayoutClose, true);
    Enable(cLayoutClear, selected);
    Enable(cLayoutSelectAll, true);
    // Save As needs a layout that already has its file; a new one goes through the plain save.
    Enable(cLayoutSaveAs, !fNewFile);
    // Counts through the arranging commands by number, so their four numbers must stay
    // consecutive, with cLayoutOneForward lowest and cLayoutToBack highest.
    for (CommandNumber command = cLayoutOneForward; command <= cLayoutToBack; ++command)
        Enable(command, selected);
    Enable(cLayoutShowCoordinates, true);
    Enable(cLayoutFitToPage, IsOneSelected(kCmdOverlay, kCmdImage, kCmdFileOverlay, kCmdBackColour));
    Enable(cLayoutObjectSize, one != nullptr && one->fType != kCmdNode);
    EnableCheck(cLayoutUnitPixels, true, fUnit == kUnitPixels);
    EnableCheck(cLayoutUnitInches, true, fUnit == kUnitInches);
    EnableCheck(cLayoutUnitCentimetres, true, fUnit == kUnitCentimetres);
    // In a node's own layout the image cannot be duplicated; in other layouts a single object of
    // any type can.
    Enable(cLayoutDuplicate, one != nullptr && (fLayoutType != kCmdNodeLayout || one->fType != kCmdImage));
    Enable(cLayoutDeselectAll, selected);
    Enable(cLayoutOverlayRealSize, IsOneSelected(kCmdOverlay, kCmdFileOverlay));
    Enable(cLayoutShowLayoutInfo, true);
    Enable(cLayoutChangeSize, true);
    EnableCheck(cLayoutShowGuides, true, fGuidesShown);
}

void TLayoutView::DoMenuCommand(CommandNumber commandNumber) {
    switch (commandNumber) {
    case cLayoutSave:
        SaveChanges(false, false);
        break;
    case cLayoutClose:
    case cLayoutCloseEditor:
        // The editor window closes itself (with its save question) when the command reaches it.
        if (TWindow* window = GetWindow())
            PostEditorCommand(new TPostWindowMenuCommand(window, cLayoutCloseActiveWindow, 0));
        break;
    case cLayoutClear:
        HandleClearSelection(cLayoutClear);
        break;
    case cLayoutSelectAll:
        SelectAll(true);
        break;
    case cLayoutSaveAs: {
        // Save As is an ordinary save of a layout passed off as new and changed. The old fChanged
        // is kept because a cancelled save must leave both flags as they were; fNewFile can simply
        // go back to false, since the menu offers the command only in that state.
        const bool wasChanged = fChanged;
        fNewFile = true;
        fChanged = true;
        if (SaveChanges(false, true) == kSaveCancelled) {
            fNewFile = false;
            fChanged = wasChanged;
        }
        break;
    }
    case cLayoutOneForward:
    case cLayoutToFront:
    case cLayoutOneBackward:
    case cLayoutToBack:
        // ChangeOrder posts a command rather than reordering at once, so fChanged is set here
        // without waiting for it to run.
        if (IsAnyObjectSelected()) {
            ChangeOrder(commandNumber);
            fChanged = true;
        }
        break;
    case cLayoutShowCoordinates:
        if (fCoordinatesWindow != nullptr) {
            if (!fCoordinatesWindow->IsOpen())
                fCoordinatesWindow->Open();
            fCoordinatesWindow->Show(true, true);
        }
        break;
    case cLayoutFitToPage:
        FitToPage();
        break;
    case cLayoutObjectSize:
        if (TLayoutObject* object = OnlySelected(); object != nullptr && object->fType != kCmdNode)
            SetObjectSize(*object);
        break;
    case cLayoutUnitPixels:
        ChangeUnit(kUnitPixels);
        break;
    case cLayoutUnitInches:
        ChangeUnit(kUnitInches);
        break;
    case cLayoutUnitCentimetres:
        ChangeUnit(kUnitCentimetres);
        break;
    case cLayoutDuplicate:
        Duplicate();
        break;
    case cLayoutDeselectAll:
        SelectAll(false);
        break;
    case cLayoutOverlayRealSize:
        // The cast of a null selection is null too, so no selection, several objects and other
        // types all end here. Changed is called on both sides of RealSize to report the overlay in
        // its old and in its new state.
        if (auto* overlay = dynamic_cast<TOverlayObject*>(OnlySelected())) {
            Changed(kLayoutObjectChanged, overlay);
            overlay->RealSize(fResolution, Float32(fPageSize.h), Float32(fPageSize.v));
            Changed(kLayoutObjectChanged, overlay);
        }
        break;
    case cLayoutShowLayoutInfo:
        ShowLayoutInfo();
        break;
    case cLayoutChangeSize:
        ChangeLayoutSize();
        break;
    case cLayoutShowGuides:
        fGuidesShown = !fGuidesShown;
        ForceRedraw();
        break;
    case cLayoutOpenNode:
        if (TLayoutObject* object = OnlySelected(); object != nullptr && object->fType == kCmdNode)
            OpenNode(object);
        break;
    case cLayoutFitZoom:
        FitZoom();
        break;
    case cLayoutReactivate:
        // Switching the state off first makes the second call a real change even when the window
        // was already active.
        if (TWindow* window = GetWindow()) {
            window->SetActiveState(false);
            window->SetActiveState(true);
        }
        break;
    default:
        TScalableView::DoMenuCommand(commandNumber);
        break;
    }
}

void TLayoutView::SetLabelTexts(TWindow* window, int count, const CStr255_AC& text) {
    // The label IDs differ in their last character alone, so adding i to the code gives unt1, unt2
    // and so on. This holds up to 9; a tenth label would get a colon instead of a digit.
    for (int i = 1; i <= count; ++i)
        SetWindowText(window, IDType(FOUR_CHAR_CODE("unt0") + i), text);
}

// Pixels are shown as whole numbers, inches and centimetres with two decimals. The format and the
// labels are set before ShowLayoutInfo, so that the figures are written again in the new unit.
void TLayoutView::ChangeUnit(SInt16 unit) {
    fUnit = unit;
    SetFormat4InfoWindow(CStr255_AC(unit == kUnitPixels ? "###0" : "###0.00"));
    const CStr255_AC label(unit == kUnitPixels ? "Pixels" : unit == kUnitInches ? "Inches" : "cm");
    SetLabelTexts(fCoordinatesWindow, 6, label);
    SetLabelTexts(fLayoutSizeWindow, 2, label);
    if (fLayoutSizeWindow != nullptr && fLayoutSizeWindow->IsOpen() && fLayoutSizeWindow->IsShown())
        ShowLayoutInfo();
}

// Works in view pixels, so the step looks the same at each zoom. The copy goes 12 down and right,
// but turns back on an axis where it would pass the edge: with an extent 800 high, an object from
// 700 to 795 would reach 807, so dv becomes -12. With no room on either side the axis stays at 0,
// and an object filling the view gets its copy exactly on top.
bool TLayoutView::DuplicateOffset(const CLongRect_AC& bounds, CLongPoint_AC& offset) const {
    CLongRect_AC extent;
    GetExtent(extent);
    CLongRect_AC view = bounds;
    Real2ViewRect(view);
    long dh = kDuplicateStep, dv = kDuplicateStep;
    if (view.bottom + kDuplicateStep > extent.bottom)
        dv = view.top >= kDuplicateStep ? -kDuplicateStep : 0;
    if (view.right + kDuplicateStep > extent.right)
        dh = view.left >= kDuplicateStep ? -kDuplicateStep : 0;
    CLongRect_AC moved = view;
    moved.Offset(CLongPoint_AC(dh, dv));
    // Catches what the choice of direction cannot cure, such as an object already partly outside
    // the view. The offset is left unset then, so callers must test the answer first.
    if (moved.left < extent.left || moved.top < extent.top || moved.right > extent.right ||
        moved.bottom > extent.bottom)
        return false;
    offset = CLongPoint_AC(dh, dv);
    return true;
}

void TLayoutView::Duplicate() {
    TLayoutObject* object = OnlySelected();
    if (object == nullptr || (fLayoutType == kCmdNodeLayout && object->fType == kCmdImage))
        return;
    CLongPoint_AC offset;
    if (!DuplicateOffset(object->fBounds, offset))
        return;
    if (TLayoutObject* copy = DuplicateObject(*object, offset))
        AddObject(copy);
}

// Asks for a new page size in inches and takes it only if the objects still lie inside it. Unlike
// SetObjectSize it asks once: a refused size closes the dialog and leaves the page as it was.
void TLayoutView::ChangeLayoutSize() {
    TWindow* dialog = nullptr;
    // A template that cannot be built counts as no dialog, and the command ends quietly.
    try {
        dialog = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kLayoutSizeDialogView, nullptr) : nullptr;
    } catch (const CException_AC&) {
        dialog = nullptr;
    }
    if (dialog == nullptr)
        return;
    // 72 points make an inch, so a page 612 points wide is shown as 8.5. The way back rounds to
    // whole points: 8.27 inches is 595.44, taken as 595.
    if (auto* width = dynamic_cast<TFloatText*>(dialog->FindSubView(ID("hsiz"))))
        width->SetValue(double(fPageSize.h) / 72.0, false);
    if (auto* height = dynamic_cast<TFloatText*>(dialog->FindSubView(ID("vsiz"))))
        height->SetValue(double(fPageSize.v) / 72.0, false);
    dialog->Open();
    if (dialog->PoseModally() == ID("ok  ")) {
        CLongPoint_AC size(std::lround(FieldValue(*dialog, ID("hsiz")) * 72.0),
                           std::lround(FieldValue(*dialog, ID("vsiz")) * 72.0));
        short resolution = 72;
        // A TLayoutSizeWindow gives its own reading of the size, which may replace the one worked
        // out from the fields; the fields serve for a plain window.
        if (auto* sizes = dynamic_cast<TLayoutSizeWindow*>(dialog))
            sizes->GetLayoutSize(size, resolution);
        // The objects are measured in points, like the new size, whatever the zoom.
        bool fits = size.h > 0 && size.v > 0;
        // One object outside the new page is enough to refuse it. An empty layout is held only to
        // sides above zero.
        for (void* entry : *fObjects)
            fits = fits && RectInsidePage(static_cast<TLayoutObject*>(entry)->fBounds, size);
        if (fits) {
            SetViewSize(size);
            SetLayoutInfo(fNewFile, fFile, fLayoutType, fResolution);
            fChanged = true;
            ForceRedraw();
        } else {
            DisplayNormalMessage("Not all object fit within the new bounds!");
        }
    }
    // The window is freed by closing, so its fields must have been read before this point.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}

// Zooms out level by level until the view and its margins fit in the window, and never zooms in. A
// window 600 high, for instance, takes a view of at most 525.
void TLayoutView::FitZoom() {
    TWindow* window = GetWindow();
    if (window == nullptr || window == static_cast<TView*>(this))
        return;
    // Both sizes are read afresh on each pass because DoZoom changes the view's frame. Eight steps
    // lead from level 0 to the lowest level, -8, which bounds the loop when the view still does
    // not fit.
    for (int step = 0; step < kMaxFitZoomSteps; ++step) {
        const CLongPoint_AC windowSize = window->GetSize(), viewSize = GetSize();
        if (windowSize.v >= viewSize.v + kWindowHeightMargin && windowSize.h >= viewSize.h + kWindowWidthMargin)
            break;
        DoZoom(true, CLongPoint_AC(0, 0));
    }
}

void TLayoutView::SetObjectSize(TLayoutObject& object) {
    TWindow* made = nullptr;
    try {
        made = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kObjectSizeWindowView, nullptr) : nullptr;
    } catch (const CException_AC&) {
        made = nullptr;
    }
    auto* window = dynamic_cast<TObjectSizeWindow*>(made);
    // Covers both a window that was not made and one of the wrong class; the latter belongs to
    // nobody else and is deleted here.
    if (window == nullptr) {
        delete made;
        return;
    }
    // The object's bounds are Fixed, while the window works in whole points; the entered values
    // are turned back into Fixed before the check against the page.
    CLongRect_AC points(Fix2Long(Fixed(object.fBounds.left)), Fix2Long(Fixed(object.fBounds.top)),
                        Fix2Long(Fixed(object.fBounds.right)), Fix2Long(Fixed(object.fBounds.bottom)));
    window->SetObject(&object, object.IsProportional(), fUnit, points, fResolution);
    window->Open();
    // The window stays open after a refused size, so the operator can correct the entry. The loop
    // ends with a size that fits or with an answer other than ok.
    while (window->PoseModally() == ID("ok  ")) {
        object.SetProportional(window->IsProportional());
        CLongRect_AC entered;
        short resolution = 72;
        window->GetLayoutSize(entered, resolution);
        const CLongRect_AC bounds(Long2Fix(SInt32(entered.left)), Long2Fix(SInt32(entered.top)),
                                  Long2Fix(SInt32(entered.right)), Long2Fix(SInt32(entered.bottom)));
        if (RectInsidePage(bounds, fPageSize)) {
            ResizeObject(&object, bounds);
            break;
        }
        DisplayNormalMessage(kLayoutMessagesList, kObjectDoesNotFitIndex);
    }
    window->SetFreeOnClosing(true);
    window->Close();
}

// Puts the object at the page's top left corner and fills the page, except that a proportional
// overlay of type ovly keeps its shape.
void TLayoutView::FitToPage() {
    TLayoutObject* object = OnlySelected();
    if (object == nullptr)
        return;
    const OSType type = object->fType;
    if (type != kCmdOverlay && type != kCmdImage && type != kCmdFileOverlay && type != kCmdBackColour)
        return;
    CLongRect_AC bounds(0, 0, Long2Fix(SInt32(fPageSize.h)), Long2Fix(SInt32(fPageSize.v)));
    // The sides must be above zero because the ratio divides by the height and the new height
    // divides by the ratio.
    if (type == kCmdOverlay && object->IsProportional() && object->fBounds.GetWidth() > 0 &&
        object->fBounds.GetHeight() > 0) {
        const double ratio = double(object->fBounds.GetWidth()) / double(object->fBounds.GetHeight());
        // Tries the full width first and falls back to the full height. On a page of 612 by 792, a
        // ratio of 2 gives 612 by 306; a ratio of 0.5 would need a height of 1224, so it becomes
        // 396 by 792. Rounding down keeps the result inside the page.
        double width = double(fPageSize.h), height = width / ratio;
        if (height > double(fPageSize.v)) {
            height = double(fPageSize.v);
            width = height * ratio;
        }
        bounds = CLongRect_AC(0, 0, Long2Fix(SInt32(std::floor(width))), Long2Fix(SInt32(std::floor(height))));
    }
    ResizeObject(object, bounds);
}

void TLayoutView::OpenNode(TLayoutObject* node) {
    auto* nodeObject = dynamic_cast<TNodeViewObject*>(node);
    if (nodeObject == nullptr)
        return;
    // Read before SaveChanges, so that the test below rests on the state before the save. Leaving
    // the changes unsaved is accepted for a layout that had a file, but a new one stays open here,
    // as does one whose save was cancelled.
    const bool hadFile = !fNewFile;
    const SInt16 result = SaveChanges(true, false);
    if (result == kSaveCancelled || (result == kSaveNotSaved && !hadFile))
        return;
    fChanged = true;
    TWindow* window = GetWindow();
    // The shell is handed this window along with the node's file, and the window is hidden only
    // after that call.
    GetEditorShellCalls().openLayoutFile(kCmdNodeLayout, nodeObject->fNodeFile, window);
    if (window != nullptr)
        window->Show(false, true);
}

// Posts the command and returns, so the order need not have changed yet when the caller goes on.
// No command made means nothing to do.
void TLayoutView::ChangeOrder(CommandNumber command) {
    if (TChangeOrderCommand* arrange = NewChangeOrderCommand(command, *this))
        PostEditorCommand(arrange);
}
