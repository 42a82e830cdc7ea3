/*
 * Holds a layout's objects and selection, draws them on the page and turns mouse and key events
 * into commands. Object bounds are Fixed numbers (16.16) in points, fPageSize is in whole points
 * and clicks arrive in view coordinates, so conversions run through the whole class. Edits travel
 * through Changed, which first lets DoUpdate bring the view's own state up to date and then tells
 * the dependents, such as the object list. Deleting, nudging, dragging and resizing are posted to
 * the application as commands. SetLayoutInfo has to come before ReadLayoutFile, which uses the
 * type and resolution it stores.
 */
#include "station/editor/TLayoutView.h"

#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/FixMath.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/ArrangementCommands.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/EditorShell.h"
#include "station/editor/LayoutObjectDrawing.h"
#include "station/editor/LayoutTrackers.h"
#include "station/editor/ToolPalette.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/TLayoutObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TDragHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <cmath>

MA_DEFINE_CLASS(TLayoutView)

namespace {

constexpr OSType kMouseTool = FOUR_CHAR_CODE("mous");
constexpr OSType kResizeTool = FOUR_CHAR_CODE("resi");
constexpr OSType kNodeType = FOUR_CHAR_CODE("node");
constexpr OSType kImageType = FOUR_CHAR_CODE("imag");
constexpr OSType kOverlayType = FOUR_CHAR_CODE("ovly");
constexpr OSType kFileOverlayType = FOUR_CHAR_CODE("fovl");
constexpr OSType kStampType = FOUR_CHAR_CODE("stmp");
constexpr OSType kBackColourType = FOUR_CHAR_CODE("bkco");
constexpr OSType kAttributeType = FOUR_CHAR_CODE("attr");
constexpr unsigned long kTemplate = FOUR_CHAR_CODE("tmpl");
constexpr unsigned long kNode = FOUR_CHAR_CODE("trpr");
constexpr unsigned long kChromaKey = FOUR_CHAR_CODE("tmp2");
constexpr SInt16 kEditorMenu = 10;
constexpr SInt16 kArrangeMenu = 13;
constexpr SInt16 kSelectionXorMode = 10;
constexpr long kDuplicateOffset = 12;
constexpr int kFitZoomSteps = 8;
constexpr long kMaxCoordinateUpdates = 9;
constexpr SInt16 kHorizontalGuideCursor = 511;
constexpr SInt16 kVerticalGuideCursor = 510;
constexpr SInt16 kResizeCursor = 2004;
constexpr UInt32 kDragWait = 10;

// Tells the tools named after an object type, with which a click acts on objects of that type
// alone. For other tools except the mouse tool, DoMouseCommand leaves the click to the base class.
bool IsObjectTool(OSType tool) {
    switch (tool) {
    case FOUR_CHAR_CODE("ovly"):
    case FOUR_CHAR_CODE("stmp"):
    case FOUR_CHAR_CODE("text"):
    case FOUR_CHAR_CODE("node"):
    case FOUR_CHAR_CODE("edtx"):
    case FOUR_CHAR_CODE("fovl"):
    case FOUR_CHAR_CODE("imag"):
    case FOUR_CHAR_CODE("bkco"):
        return true;
    default:
        return false;
    }
}

TLayoutObject* ObjectAt(const CList_AC& list, ArrayIndex_AC index) {
    return static_cast<TLayoutObject*>(list.At(index));
}

// Turns whole points into the Fixed units of the object bounds: 612 points become 612 * 65536 =
// 40108032.
CLongRect_AC PageRect(const CLongPoint_AC& pageSize) {
    return CLongRect_AC(0, 0, Long2Fix(SInt32(pageSize.h)), Long2Fix(SInt32(pageSize.v)));
}

// Takes over the command: it goes to the application, or is deleted when there is none, so callers
// do not free it. A null command is accepted.
void PostToApplication(TCommand* command) {
    if (command != nullptr && gApplication != nullptr)
        gApplication->PostCommand(command);
    else
        delete command;
}

void WaitTicks(UInt32 ticks) {
    UInt32 ended = 0;
    Delay(ticks, &ended);
}

} // namespace

// The rectangle is in Fixed units and the size in points. An edge lying exactly on the page border
// counts as inside.
bool RectInsidePage(const CLongRect_AC& rect, const CLongPoint_AC& size) {
    const CLongRect_AC page = PageRect(size);
    return rect.left >= page.left && rect.top >= page.top && rect.right <= page.right && rect.bottom <= page.bottom;
}

// Shifts the rectangle without resizing it. On a page 100 long, 90 to 120 moves by -20 to 70 to
// 100, and -5 to 20 moves by 5. A length of 120 cannot fit: 10 to 130 ends at 0 to 120, with its
// near edge on the page, so the caller has to test the result with RectInsidePage.
CLongRect_AC MoveInsidePage(const CLongRect_AC& bounds, const CLongPoint_AC& pageSize) {
    const CLongRect_AC page = PageRect(pageSize);
    CLongRect_AC moved = bounds;
    auto along = [](long low, long high, long limit) {
        long delta = 0;
        if (high > limit) {
            delta = limit - high;
            if (low + delta < 0)
                delta = -low;
        }
        if (low + delta < 0)
            delta = -low;
        return delta;
    };
    moved.Offset(
        CLongPoint_AC(along(bounds.left, bounds.right, page.right), along(bounds.top, bounds.bottom, page.bottom)));
    return moved;
}

void GetLayoutNameErrorString(unsigned long layoutType, const CStr255_AC&, CStr255_AC& phrase) {
    if (layoutType == kTemplate)
        phrase = CStr255_AC("This Template");
    else if (layoutType == kNode)
        phrase = CStr255_AC("This Node");
    else
        phrase = CStr255_AC("This Layout");
}

TLayoutView::TLayoutView() : fObjects(new CList_AC), fNumberFormat("###0.00") {
    fOwner.owner = true;
}

TLayoutView::~TLayoutView() {
    InvalidateHandles();
    // Without ownership the destructor leaves the windows, the objects, their list and the drop
    // target alone.
    if (!fOwner.owner)
        return;
    // An application that ends frees every window, the floating ones possibly before this view's: only those
    // still among its windows are closed here.
    for (TWindow* window : {fCoordinatesWindow, fLayoutSizeWindow, fSettingsWindow, fObjectListWindow}) {
        if (window == nullptr || gApplication == nullptr)
            continue;
        const auto& windows = gApplication->GetWindows();
        if (std::find(windows.begin(), windows.end(), window) == windows.end())
            continue;
        window->SetFreeOnClosing(true);
        window->Close();
    }
    FreeAllObjects();
    delete fObjects;
    delete fDropTarget;
}

// Object list and selection

void TLayoutView::AddObject(TLayoutObject* object) {
    if (object == nullptr)
        return;
    CloseSettingsWindow();
    // Draw paints the end of the list last, so a new object lies on top.
    fObjects->InsertLast(object);
    Changed(kLayoutObjectChanged, object);
    Changed(kLayoutObjectAdded, object);
    // From here on, changes that the object itself reports reach DoUpdate.
    object->AddDependent(this);
}

// Takes the object out of the selection and the list but does not free it; that is left to the
// caller, as in ValidateLayoutObjectCoordinates. The object must live until this returns, because
// its type is still read after the removal.
void TLayoutView::DelObject(TLayoutObject* object) {
    if (object == nullptr)
        return;
    SelectObject(object, false, true);
    fObjects->Delete(object);
    object->RemoveDependent(this);
    Changed(kLayoutObjectRemoved, object);
    if (fSettingsWindow != nullptr && fSettingsWindow->GetIdentifier() == IDType(object->fType))
        CloseSettingsWindow();
}

// Reports the change with the old bounds and again with the new, so that dependents can deal with
// both places. The object must not be null.
void TLayoutView::ResizeObject(TLayoutObject* object, const CLongRect_AC& bounds) {
    Changed(kLayoutObjectChanged, object);
    object->fBounds = bounds;
    Changed(kLayoutObjectChanged, object);
}

void TLayoutView::OffsetObjects(const CSortedList_AC* objects, const CLongPoint_AC& delta) {
    if (objects == nullptr)
        return;
    // The list may be the selection itself: its entries do not change while the objects move.
    const std::vector<void*> moving(objects->begin(), objects->end());
    for (void* entry : moving) {
        auto* object = static_cast<TLayoutObject*>(entry);
        Changed(kLayoutObjectChanged, object);
        object->Offset(delta);
        Changed(kLayoutObjectChanged, object);
    }
    // The stored bounds are moved, not recomputed, so the list passed in is expected to be the
    // selection.
    fSelectionBounds.Offset(delta);
    if (moving.size() >= 2)
        SetInfoWindowCoordinates(fSelectionBounds, delta);
}

bool TLayoutView::IsObjectSelected(const TLayoutObject* object) const {
    return fSelection.Search(object) != kEmptyIndex_AC;
}

void TLayoutView::RecomputeSelectionBounds() {
    CLongRect_AC bounds;
    bool first = true;
    for (void* entry : fSelection) {
        const CLongRect_AC& objectBounds = static_cast<TLayoutObject*>(entry)->fBounds;
        // The first object's bounds are taken as they are, so the default rectangle has no part in
        // the union. With nothing selected the default rectangle is the result.
        bounds = first ? objectBounds : bounds | objectBounds;
        first = false;
    }
    fSelectionBounds = bounds;
}

void TLayoutView::DrawSelectionMarks(TLayoutObject*) {
    // The marks are drawn in exclusive-or over the page, so the page is drawn again with the new selection.
    ForceRedraw();
}

// Leaves the selection as it is if the object is already in the wanted state, but still recomputes
// the bounds. The quiet flag holds back just the selected or deselected message; SelectAll uses it
// to send one message for the lot.
void TLayoutView::SelectObject(TLayoutObject* object, bool select, bool quiet) {
    if (object == nullptr)
        return;
    Focus();
    if (IsObjectSelected(object) != select) {
        if (select)
            fSelection.Insert(object);
        else
            fSelection.Delete(object);
        DrawSelectionMarks(object);
        if (object->fType != kOverlayType)
            Changed(kLayoutObjectChanged, object);
        if (!quiet)
            Changed(select ? kLayoutObjectSelected : kLayoutObjectDeselected, object);
    }
    RecomputeSelectionBounds();
    // The change message above may have shown this object's bounds alone; here the bounds of the
    // whole selection replace them, up to nine objects.
    if (select && fSelection.GetSize() <= kMaxCoordinateUpdates)
        SetInfoWindowCoordinates(fSelectionBounds, CLongPoint_AC());
}

// Unlike SelectObject this sends no change message, so the dependents are not told.
void TLayoutView::ToggleSelectObject(TLayoutObject* object) {
    if (object == nullptr)
        return;
    if (IsObjectSelected(object))
        fSelection.Delete(object);
    else
        fSelection.Insert(object);
    RecomputeSelectionBounds();
    DrawSelectionMarks(object);
}

void TLayoutView::SelectAll(bool select) {
    Focus();
    // A copy, because the messages sent on the way could alter the list while it is walked.
    const std::vector<void*> objects(fObjects->begin(), fObjects->end());
    for (void* entry : objects)
        SelectObject(static_cast<TLayoutObject*>(entry), select, true);
    if (!select)
        SetInfoWindowCoordinates(CLongRect_AC(), CLongPoint_AC());
    Changed(select ? kLayoutAllSelected : kLayoutAllDeselected, nullptr);
}

// Installs another list, which the view then treats as its own; the former one is neither emptied
// nor deleted here and is left to the caller. The selection is copied entry by entry and should
// hold objects of the new list.
void TLayoutView::SetLayoutObjects(CList_AC* objects, CSortedList_AC* selection, long) {
    if (objects == nullptr)
        return;
    // Once with the old selection and once more below with the new, so that the marks are
    // repainted in both places.
    InvalidateSelection();
    fObjects = objects;
    fSelection.DeleteAll();
    if (selection != nullptr)
        for (void* entry : *selection)
            fSelection.Insert(entry);
    RecomputeSelectionBounds();
    InvalidateSelection();
    if (fObjectListWindow != nullptr) {
        if (auto* list = dynamic_cast<TLayoutObjectListView*>(fObjectListWindow->FindSubView(ID("layo"))))
            list->SetObjectList(fObjects, this);
        Changed(kLayoutListsReplaced, nullptr);
    }
    if (!fSelection.IsEmpty()) {
        // These messages are for the dependents: DoUpdate has no case for either, so the selection
        // just installed is untouched.
        Changed(kLayoutAllDeselected, nullptr);
        Changed(kLayoutObjectSelected, fSelection.First());
    }
}

void TLayoutView::InvalidateObjects(const CList_AC* objects) {
    if (objects == nullptr)
        return;
    for (void* entry : *objects) {
        CLongRect_AC bounds = static_cast<TLayoutObject*>(entry)->fBounds;
        Real2ViewRect(bounds);
        // Grown by 4 because Draw paints handles that reach 3 pixels beyond the corners.
        bounds.Inset(CLongPoint_AC(-4, -4));
        InvalidateRect(bounds);
    }
}

void TLayoutView::InvalidateSelection() {
    InvalidateObjects(&fSelection);
}

void TLayoutView::HandleClearSelection(CommandNumber command) {
    if (IsAnyObjectSelected())
        PostToApplication(MakeClearSelectionCommand(command, *this));
}

void TLayoutView::HandleOffsetSelection(const CLongPoint_AC& delta) {
    if (IsAnyObjectSelected())
        PostToApplication(MakeOffsetObjectsCommand(cLayoutNudge, *this, delta));
}

// Answers null for the types not listed. The offset comes in whole points and is turned into Fixed
// units. The copy is not added to the list: the caller owns it.
TLayoutObject* TLayoutView::DuplicateObject(const TLayoutObject& object, const CLongPoint_AC& offset) const {
    switch (object.fType) {
    case FOUR_CHAR_CODE("imag"):
    case FOUR_CHAR_CODE("edtx"):
    case FOUR_CHAR_CODE("dtbs"):
    case FOUR_CHAR_CODE("ovly"):
    case FOUR_CHAR_CODE("fovl"):
    case FOUR_CHAR_CODE("stmp"):
    case FOUR_CHAR_CODE("text"):
    case FOUR_CHAR_CODE("node"):
        break;
    default:
        return nullptr;
    }
    // The layout objects' copies start without offscreen images of their own and draw them anew, so the copy never
    // shares the original's.
    TLayoutObject* copy = object.Clone();
    copy->Offset(CLongPoint_AC(Long2Fix(SInt32(offset.h)), Long2Fix(SInt32(offset.v))));
    return copy;
}

TLayoutObject* TLayoutView::ImageObjectExists() const {
    for (void* entry : *fObjects)
        if (static_cast<TLayoutObject*>(entry)->fType == kImageType)
            return static_cast<TLayoutObject*>(entry);
    return nullptr;
}

TLayoutObject* TLayoutView::AttributeObjectExists() const {
    for (void* entry : *fObjects)
        if (static_cast<TLayoutObject*>(entry)->fType == kAttributeType)
            return static_cast<TLayoutObject*>(entry);
    return nullptr;
}

// Counts image objects alone, from 1: in a list of text, image, node, image the last one is 2.
// Zero means the object is null, no image or not in the list. Draw passes the number on to the
// drawing of the contents.
SInt16 TLayoutView::GetImageObjectPostion(const TLayoutObject* object) const {
    SInt16 position = 0;
    for (void* entry : *fObjects) {
        if (static_cast<TLayoutObject*>(entry)->fType != kImageType)
            continue;
        ++position;
        if (entry == object)
            return position;
    }
    return 0;
}

void TLayoutView::SetCurrentTool(OSType tool) {
    TWindow* window = GetWindow();
    TView* palette = window != nullptr ? window->FindSubView(kToolPaletteID) : nullptr;
    if (auto* cluster = dynamic_cast<TCluster*>(palette))
        cluster->SetCurrentChoice(IDType(tool), true);
    else if (auto* icons = dynamic_cast<TPaletteIconCluster*>(palette))
        icons->SetCurrentChoice(tool);
}

// Falls back to the mouse tool when there is no window, no palette or no choice, so callers need
// no test for a missing tool.
OSType TLayoutView::GetCurrentTool() const {
    TWindow* window = GetWindow();
    const TView* palette = window != nullptr ? window->FindSubView(kToolPaletteID) : nullptr;
    if (const auto* cluster = dynamic_cast<const TCluster*>(palette)) {
        const IDType choice = cluster->GetCurrentChoice();
        return choice != kNoIdentifier ? OSType(choice) : kMouseTool;
    }
    if (const auto* icons = dynamic_cast<const TPaletteIconCluster*>(palette))
        return icons->GetCurrentChoice() != 0 ? OSType(icons->GetCurrentChoice()) : kMouseTool;
    return kMouseTool;
}

void TLayoutView::CloseSettingsWindow() {
    if (fSettingsWindow == nullptr)
        return;
    TWindow* window = fSettingsWindow;
    // Cleared before Close, so that anything Close sets off finds no settings window here and does
    // not close it a second time.
    fSettingsWindow = nullptr;
    window->SetFreeOnClosing(true);
    window->Close();
}

// Layout information

void TLayoutView::SetViewSize(const CLongPoint_AC& size) {
    fPageSize = size;
    SyncRealSize();
    RealSizeChanged();
}

void TLayoutView::SyncRealSize() {
    CLongPoint_AC real;
    GetRealSize(real);
    TScalableView::SetRealSize(real);
}

void TLayoutView::GetRealSize(CLongPoint_AC& size) {
    size = CLongPoint_AC(Long2Fix(SInt32(fPageSize.h)), Long2Fix(SInt32(fPageSize.v)));
}

// Records what ReadLayoutFile later relies on and marks the layout unchanged, but does not read
// the file. The size window at the end shows fPageSize as it stands at this moment.
void TLayoutView::SetLayoutInfo(bool isNew, const FSSpec& file, unsigned long layoutType, SInt16 resolution) {
    fFile = file;
    fNewFile = isNew;
    fLayoutType = layoutType;
    fResolution = resolution;
    fChanged = false;
    SetName(isNew ? CStr255_AC("Untitled") : CStr255_AC(ConstStr255Param(file.name)));
    SetWindowTitle();
    if (TWindow* window = GetWindow()) {
        window->SetProxyCreatorAndType(kLayoutFileCreator, OSType(layoutType));
        if (!isNew)
            window->SetProxyFile(file);
    }
    ShowLayoutInfo();
}

CStr255_AC TLayoutView::GetWindowTitleText() const {
    std::string title = fLayoutType == kNode        ? "Node Definition: "
                        : fLayoutType == kChromaKey ? "CK Template Definition: "
                                                    : "Template Definition: ";
    const CStr255_AC& name = GetName();
    title.append(reinterpret_cast<const char*>(name.Ptr() + 1), name.Length());
    // The scale is a Fixed number: 0xC000 is 49152 / 65536 = 0.75, shown as [75%].
    title += " [" + std::to_string(std::lround(100.0 * double(GetScale().h) / 65536.0)) + "%]";
    return CStr255_AC(title.c_str());
}

void TLayoutView::SetWindowTitle() {
    if (TWindow* window = GetWindow(); window != nullptr && window != static_cast<TView*>(this))
        window->SetTitle(GetWindowTitleText());
}

// Does nothing when the window or the field is missing, so callers need not test for either.
void TLayoutView::SetWindowText(TWindow* window, IDType id, const CStr255_AC& text) {
    if (window == nullptr)
        return;
    if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        field->SetText(text, true);
}

void TLayoutView::SetInfoWindowCoordinates(const CLongRect_AC& bounds, const CLongPoint_AC& delta) {
    // Points are 72 to the inch, so a bound of 36 points shows as 150 pixels at a resolution of
    // 300, as 0.5 inches or as 1.27 centimetres.
    const double factor = fUnit == kUnitPixels   ? double(fResolution) / 72.0
                          : fUnit == kUnitInches ? 1.0 / 72.0
                                                 : 2.54 / 72.0;
    auto show = [&](IDType id, long fixed) {
        CStr255_AC text;
        Float2String(LayoutFixedToDouble(fixed) * factor, fNumberFormat, text);
        SetWindowText(fCoordinatesWindow, id, text);
    };
    show(ID("left"), bounds.left);
    show(ID("top "), bounds.top);
    show(ID("widt"), std::labs(bounds.GetWidth()));
    show(ID("heig"), std::labs(bounds.GetHeight()));
    show(ID("hdel"), delta.h);
    show(ID("vdel"), delta.v);
}

void TLayoutView::SetFormat4InfoWindow(const CStr255_AC& format) {
    fNumberFormat = format;
    if (fSelection.GetSize() == 1)
        SetInfoWindowCoordinates(static_cast<TLayoutObject*>(fSelection.First())->fBounds, CLongPoint_AC());
    else if (fSelection.GetSize() > 1)
        SetInfoWindowCoordinates(fSelectionBounds, CLongPoint_AC());
}

void TLayoutView::ShowLayoutInfo() {
    if (fLayoutSizeWindow == nullptr)
        return;
    CStr255_AC width, height;
    // A page 612 points wide reads 2550 pixels at a resolution of 300, 8.5 inches, or 612 / 28.35
    // = 21.59 centimetres.
    if (fUnit == kUnitPixels) {
        const double factor = double(fResolution) / 72.0;
        Float2String(double(fPageSize.h) * factor, CStr255_AC("###0"), width);
        Float2String(double(fPageSize.v) * factor, CStr255_AC("###0"), height);
    } else {
        const double divisor = fUnit == kUnitInches ? 72.0 : 72.0 / 2.54;
        Float2String(double(fPageSize.h) / divisor, CStr255_AC("###0.##"), width);
        Float2String(double(fPageSize.v) / divisor, CStr255_AC("###0.##"), height);
    }
    SetWindowText(fLayoutSizeWindow, ID("widt"), width);
    SetWindowText(fLayoutSizeWindow, ID("heig"), height);
    if (!fLayoutSizeWindow->IsOpen())
        fLayoutSizeWindow->Open();
    else
        fLayoutSizeWindow->Show(true, true);
}

// Moves an object that lies partly or wholly off the page back inside, and deletes it if it is
// larger than the page in either direction. Answers the number deleted; the moved ones are not
// counted.
long TLayoutView::ValidateLayoutObjectCoordinates() {
    long removed = 0;
    const std::vector<void*> objects(fObjects->begin(), fObjects->end());
    for (auto entry = objects.rbegin(); entry != objects.rend(); ++entry) {
        auto* object = static_cast<TLayoutObject*>(*entry);
        if (RectInsidePage(object->fBounds, fPageSize))
            continue;
        const CLongRect_AC moved = MoveInsidePage(object->fBounds, fPageSize);
        if (RectInsidePage(moved, fPageSize)) {
            ResizeObject(object, moved);
            continue;
        }
        DelObject(object);
        // Taken out of the layout for good: nothing else holds it.
        delete object;
        ++removed;
    }
    if (removed > 0) {
        ForceRedraw();
        if (removed == 1)
            DisplayNormalMessage("A Node object was deleted because the boundaries did not fit within the layout!");
        else
            DisplayNormalMessage((std::to_string(removed) +
                                  " Node objects were deleted because the boundaries did not fit within the layout!")
                                     .c_str());
    }
    return removed;
}

void TLayoutView::OffsetGuides(const CPoint_AC& delta, bool horizontal) {
    // The bands are kept unscaled and ScaledBand multiplies them, so the mouse distance is divided
    // by the scale: at 0.5 a drag of 10 moves the band by 20, which again shows as 10. A scale of
    // zero or less counts as 1.
    const double scale = GetScalingFactor() > 0 ? GetScalingFactor() : 1.0;
    if (horizontal) {
        const SInt16 dv = SInt16(std::lround(delta.v / scale));
        fHorizontalBand.Offset(0, dv);
    } else {
        const SInt16 dh = SInt16(std::lround(delta.h / scale));
        fVerticalBand.Offset(dh, 0);
    }
    ForceRedraw();
}

CRect_AC TLayoutView::ScaledBand(bool horizontal) const {
    const CRect_AC& band = horizontal ? fHorizontalBand : fVerticalBand;
    const float scale = GetScalingFactor();
    return CRect_AC(SInt16(band.left * scale), SInt16(band.top * scale), SInt16(band.right * scale),
                    SInt16(band.bottom * scale));
}

// Reading

bool TLayoutView::ReadLayoutFile(const FSSpec& file) {
    // Answers false, leaving the page and the objects as they were, for a file that cannot be read
    // or is rejected. On success the objects join those already present, so a caller that wants to
    // replace them calls FreeAllObjects first.
    std::vector<UInt8> bytes;
    const bool read = ReadLayoutFileBytes(file, bytes);
    if (!read) {
        DisplayNormalMessage("Invalid Layout File; probably from a old version!");
        return false;
    }
    tLayoutPage page;
    page.resolution = fResolution;
    CList_AC objects;
    SInt16 result = kLayoutFileRejected;
    const tLayoutFileOrigin origin{file, OSType(fLayoutType)};
    try {
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        result = ::ReadLayoutFile(&stream, page, &objects, &origin);
    } catch (const CException_AC&) {
        result = kLayoutFileRejected;
    }
    if (result != kLayoutFileRead) {
        // An exception may leave some objects already in the local list; the view has not taken
        // them over, so they are freed here.
        for (void* entry : objects)
            delete static_cast<TLayoutObject*>(entry);
        return false;
    }
    fPageSize = CLongPoint_AC(page.pageWidth, page.pageHeight);
    SyncRealSize();
    fWidthInches = page.widthInches;
    fHeightInches = page.heightInches;
    for (void* entry : objects)
        AddObject(static_cast<TLayoutObject*>(entry));
    return true;
}

void TLayoutView::FreeAllObjects() {
    fSelection.DeleteAll();
    fSelectionBounds = CLongRect_AC();
    if (fObjects == nullptr)
        return;
    const std::vector<void*> objects(fObjects->begin(), fObjects->end());
    // Emptied before the first object is freed, so that fObjects holds no dead pointer meanwhile;
    // the selection went first for the same reason.
    fObjects->DeleteAll();
    for (void* entry : objects)
        delete static_cast<TLayoutObject*>(entry);
}

// Dependencies

void TLayoutView::Changed(long change, void* object) {
    // The view updates itself first, so the dependents told by the base class find the selection
    // and the coordinates already current.
    DoUpdate(change, this, object, nullptr);
    TScalableView::Changed(change, object);
}

void TLayoutView::DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) {
    auto* layoutObject = static_cast<TLayoutObject*>(object);
    switch (change) {
    case kLayoutObjectRemoved:
        if (layoutObject != nullptr && IsObjectSelected(layoutObject)) {
            fSelection.Delete(layoutObject);
            RecomputeSelectionBounds();
            Changed(kLayoutObjectDeselected, layoutObject);
        }
        // A removed object also needs the change handling below: the layout counts as changed and
        // is redrawn.
        [[fallthrough]];
    case kLayoutObjectChanged:
        if (layoutObject != nullptr) {
            layoutObject->SetResolution(fResolution);
            fChanged = true;
            SetInfoWindowCoordinates(layoutObject->fBounds, CLongPoint_AC());
            // The object list is handed a stamp's change directly, which reaches it even when the
            // stamp reported the change itself and not through Changed.
            if (layoutObject->fType == kStampType && fObjectListWindow != nullptr)
                if (TView* list = fObjectListWindow->FindSubView(ID("layo")))
                    list->DoUpdate(kLayoutObjectChanged, this, object, space);
        }
        ForceRedraw();
        break;
    case kLayoutListsReplaced:
        InvalidateSelection();
        fChanged = true;
        break;
    case kLayoutObjectDeselected:
        if (layoutObject != nullptr && IsObjectSelected(layoutObject)) {
            fSelection.Delete(layoutObject);
            RecomputeSelectionBounds();
        }
        break;
    default:
        break;
    }
    TScalableView::DoUpdate(change, changedObject, object, space);
}

// Creation

TWindow* NewEditorWindow(SInt16 viewID) {
    // A description that cannot be built gives null instead of an exception, so the fields for the
    // floating windows may be null and are tested before use.
    try {
        return gViewServer != nullptr ? gViewServer->NewTemplateWindow(viewID, nullptr) : nullptr;
    } catch (const CException_AC&) {
        return nullptr;
    }
}

TWindow* TLayoutView::MakeFloatingWindow(SInt16 viewID) {
    return NewEditorWindow(viewID);
}

void TLayoutView::DoPostCreate(TDocument* itsDocument) {
    TScalableView::DoPostCreate(itsDocument);
    fOwner.owner = true;
    delete fDropTarget;
    fDropTarget = NewSimpleDragHandler(this, HandleDropLayoutObjects, kLayoutDropTarget);
    fChanged = false;
    fUnit = kUnitInches;
    fCoordinatesWindow = MakeFloatingWindow(kCoordinatesWindowView);
    if (fCoordinatesWindow != nullptr)
        fCoordinatesWindow->Open();
    // Not opened here: ShowLayoutInfo does that the first time it has a size to show.
    fLayoutSizeWindow = MakeFloatingWindow(kLayoutSizeWindowView2);
    fSelection.DeleteAll();
    fObjectListWindow = MakeFloatingWindow(kObjectListWindowView);
    if (fObjectListWindow != nullptr) {
        if (auto* list = dynamic_cast<TLayoutObjectListView*>(fObjectListWindow->FindSubView(ID("layo")))) {
            AddDependent(list);
            list->SetObjectList(fObjects, this);
        }
        fObjectListWindow->Open();
    }
    // The editors share these menus, so a menu is read and inserted only when it is not there yet.
    // Inserting before menu 0 puts it at the end of the menu bar.
    for (SInt16 menuID : {kEditorMenu, kArrangeMenu})
        if (GetMenuHandle(menuID) == nullptr)
            if (MenuHandle menu = GetMenu(menuID))
                InsertMenu(menu, 0);
    // The editable texts' settings windows choose their string from the labels of the predefined strings.
    MenuHandle labels = GetMenuHandle(kPredefinedLabelsMenu);
    // With hierMenu the menu is inserted as a submenu, so it does not show in the menu bar.
    if (labels == nullptr && (labels = GetMenu(kPredefinedLabelsMenu)) != nullptr)
        InsertMenu(labels, hierMenu);
    if (labels != nullptr) {
        TPredefinedStringHandler handler;
        handler.SetSaveOnDelete(false);
        handler.CreatePopupMenuFromLabels(kPredefinedLabelsMenu);
    }
    fHorizontalBand = CRect_AC(0, 18, 4000, 22);
    fVerticalBand = CRect_AC(18, 0, 22, 4000);
    PostToApplication(new TPostViewMenuCommand(this, cLayoutFitZoom, 0));
    DoMenuCommand(cLayoutUnitInches);
    SetCurrentTool(kMouseTool);
}

// Does a part of DoPostCreate's work: no drop target, object list, menus, guide bands or first
// tool.
void TLayoutView::PostCreateAsPlainLayout() {
    fOwner.owner = true;
    fChanged = false;
    fUnit = kUnitInches;
    // Both windows are opened (the size window hidden again), so that they are among the application's windows
    // and go with the view, as the editor's do.
    fCoordinatesWindow = MakeFloatingWindow(kCoordinatesWindowView);
    if (fCoordinatesWindow != nullptr)
        fCoordinatesWindow->Open();
    fLayoutSizeWindow = MakeFloatingWindow(kLayoutSizeWindowView2);
    if (fLayoutSizeWindow != nullptr) {
        fLayoutSizeWindow->Open();
        fLayoutSizeWindow->Show(false, false);
    }
    fSelection.DeleteAll();
    DoMenuCommand(cLayoutUnitInches);
}

void TLayoutView::DoZoom(bool out, CLongPoint_AC point) {
    TScalableView::DoZoom(out, point);
    SetWindowTitle();
    const CLongPoint_AC size = GetSize();
    fHorizontalBand.right = SInt16(std::min<long>(size.h, 0x7FFF));
    fVerticalBand.bottom = SInt16(std::min<long>(size.v, 0x7FFF));
}

// Drawing

void TLayoutView::Draw(const CLongRect_AC& area) {
    CLongRect_AC page = PageRect(fPageSize);
    Real2ViewRect(page);
    const CRect_AC paper = ViewToQD(page);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0}, border{0x9000, 0x9000, 0x9000};
    RGBForeColor(&white);
    PaintRect(&paper);
    GWorldPtr port = GetWindow() != nullptr ? GetWindow()->GetOffscreen() : nullptr;
    // List order is painting order, so later objects cover earlier ones; the hit tests go through
    // the list from the end for that reason. Objects outside the area are skipped.
    for (void* entry : *fObjects) {
        auto* object = static_cast<TLayoutObject*>(entry);
        CLongRect_AC bounds = object->fBounds;
        Real2ViewRect(bounds);
        if (!bounds.Intersects(area))
            continue;
        DrawLayoutObjectContent(*object, port, ViewToQD(bounds), GetScalingFactor(), GetImageObjectPostion(object));
        // Drawing the contents can leave another port, pen or colour set, so the view's own are
        // restored before the border is drawn.
        Focus();
        PenNormal();
        RGBForeColor(&border);
        FrameVRect(object->fBounds);
    }
    RGBForeColor(&black);
    PenNormal();
    // With black this inverts the pixels, so the marks stand out on light and dark contents alike.
    // The pen is reset afterwards, or the guides would be inverted too.
    PenMode(kSelectionXorMode);
    for (void* entry : fSelection) {
        CLongRect_AC bounds = static_cast<TLayoutObject*>(entry)->fBounds;
        Real2ViewRect(bounds);
        const CRect_AC frame = ViewToQD(bounds);
        FrameRect(&frame);
        for (const CPoint_AC corner : {frame.GetTopLeft(), CPoint_AC(frame.right, frame.top), frame.GetBotRight(),
                                       CPoint_AC(frame.left, frame.bottom)}) {
            const CRect_AC handle(SInt16(corner.h - 3), SInt16(corner.v - 3), SInt16(corner.h + 3),
                                  SInt16(corner.v + 3));
            PaintRect(&handle);
        }
    }
    PenNormal();
    if (fGuidesShown) {
        const RGBColor guide{46000, 39000, 65535};
        RGBForeColor(&guide);
        const CLongPoint_AC size = GetSize();
        const CRect_AC vertical = ScaledBand(false), horizontal = ScaledBand(true);
        // The line runs through the middle of its band: at scale 1 the band from 18 to 22 gives
        // 20. The full width of the band is what the mouse catches.
        const CPoint_AC top = ViewToQDPt(CLongPoint_AC((vertical.left + vertical.right) / 2, 0));
        const CPoint_AC bottom = ViewToQDPt(CLongPoint_AC((vertical.left + vertical.right) / 2, size.v));
        MoveTo(top.h, top.v);
        LineTo(bottom.h, bottom.v);
        const CPoint_AC left = ViewToQDPt(CLongPoint_AC(0, (horizontal.top + horizontal.bottom) / 2));
        const CPoint_AC right = ViewToQDPt(CLongPoint_AC(size.h, (horizontal.top + horizontal.bottom) / 2));
        MoveTo(left.h, left.v);
        LineTo(right.h, right.v);
    }
    RGBForeColor(&black);
}

// Mouse and cursor

void TLayoutView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    const bool shift = event != nullptr ? event->IsShiftKeyPressed() : false;
    const bool option = event != nullptr ? event->IsOptionKeyPressed() : false;
    const SInt16 clicks = event != nullptr ? event->GetClickCount() : 1;
    const OSType tool = GetCurrentTool();
    if (tool != kMouseTool && !IsObjectTool(tool)) {
        // With a tool of the base class a guide can still be caught: MouseWithTool returns right
        // after its guide test for such tools.
        if (fGuidesShown)
            MouseWithTool(theMouse, shift, option, clicks, false);
        TScalableView::DoMouseCommand(theMouse, event, hysteresis);
        return;
    }
    MouseWithTool(theMouse, shift, option, clicks, StillDown());
}

void TLayoutView::MouseWithTool(const CLongPoint_AC& viewPoint, bool shift, bool option, SInt16 clicks,
                                bool buttonHeld) {
    CLongPoint_AC real = viewPoint;
    View2RealPt(real);
    const CPoint_AC qdPoint = viewPoint.ToPoint();
    if (fGuidesShown && clicks == 1) {
        if (ScaledBand(true).Contains(qdPoint))
            PostToApplication(MakeLineDragger(9999, *this, true, viewPoint));
        else if (ScaledBand(false).Contains(qdPoint))
            PostToApplication(MakeLineDragger(9999, *this, false, viewPoint));
    }
    const OSType tool = GetCurrentTool();
    const bool objectTool = IsObjectTool(tool);
    if (tool != kMouseTool && !objectTool)
        return;
    // With an object tool just the objects of that type can be hit; the mouse tool makes no such
    // difference.
    auto counts = [&](const TLayoutObject* object) { return !objectTool || object->fType == tool; };
    // Option-click is kept for nodes: a double click opens the topmost node at the point, and in
    // no case does the click select or drag an object.
    if (tool == kMouseTool && option) {
        // Lists count from 1, and going backwards finds the topmost object first.
        for (ArrayIndex_AC i = fObjects->GetSize(); i >= 1; --i) {
            TLayoutObject* object = ObjectAt(*fObjects, i);
            if (object->fType == kNodeType && object->ContainsPoint(real)) {
                if (clicks >= 2)
                    OpenNode(object);
                return;
            }
        }
        return;
    }
    TLayoutObject* hit = nullptr;
    bool hitSelected = false;
    // Handles of selected objects are tried before bodies, since they stick out beyond the bounds
    // and may lie over another object.
    for (ArrayIndex_AC i = fSelection.GetSize(); i >= 1 && hit == nullptr; --i) {
        TLayoutObject* object = ObjectAt(fSelection, i);
        if (!counts(object))
            continue;
        const SInt16 handle = object->HandleContainsPoint(real);
        if (handle == 0)
            continue;
        if (object->fType != kNodeType) {
            // Grabbing a handle starts the resizing at once and leaves the selection and the
            // settings window as they are.
            PostToApplication(MakeResizeTracker(*this, *object, object->IsProportional(), handle, viewPoint));
            return;
        }
        hit = object; // a node is never resized by its handles: it counts as hit, not selected
    }
    if (hit == nullptr) {
        for (ArrayIndex_AC i = fObjects->GetSize(); i >= 1; --i) {
            TLayoutObject* object = ObjectAt(*fObjects, i);
            if (counts(object) && object->ContainsPoint(real)) {
                hit = object;
                hitSelected = IsObjectSelected(object);
                break;
            }
        }
    }
    // The settings window stays open if the click lands on an object that was already selected;
    // for another object it is closed and opened anew. A click on nothing closes it with the mouse
    // tool, while an object tool leaves it open here.
    if (!objectTool) {
        if (hit == nullptr || !hitSelected)
            CloseSettingsWindow();
        if (hit != nullptr && (!hitSelected || fSettingsWindow == nullptr))
            SetObjectSettings(*hit, *this);
    } else if (hit != nullptr) {
        if (!hitSelected) {
            CloseSettingsWindow();
            SetObjectSettings(*hit, *this);
        } else if (fSettingsWindow == nullptr) {
            SetObjectSettings(*hit, *this);
        }
    }
    if (hit != nullptr) {
        if (shift) {
            // Toggles the object. A node caught by its handle has hitSelected false, so it stays
            // selected.
            SelectObject(hit, !hitSelected, false);
        } else if (!hitSelected) {
            // A click on an object that was already selected skips this and keeps the whole
            // selection, so that several can be dragged together.
            SelectAll(false);
            SelectObject(hit, true, false);
        }
        // An object tool starts the drag at once. The mouse tool waits ten ticks, about a sixth of
        // a second, and asks for the button again, so that a short click moves nothing.
        if (objectTool) {
            PostToApplication(MakeObjectDragger(1302, *this, *hit, viewPoint));
        } else if (buttonHeld) {
            WaitTicks(kDragWait);
            if (StillDown())
                PostToApplication(MakeObjectDragger(1302, *this, *hit, viewPoint));
        }
        return;
    }
    if (!shift)
        SelectAll(false);
    if (!objectTool && buttonHeld) {
        WaitTicks(kDragWait);
        if (StillDown())
            PostToApplication(MakeObjectSelector(1300, *this, viewPoint));
    }
}

// Tests in the order of MouseWithTool, so that the cursor tells what a click would do: guides
// first, then the handles of selected objects.
SInt16 TLayoutView::GetCursorID() {
    const CLongPoint_AC mouse = GetMouseLocation();
    if (fGuidesShown) {
        if (ScaledBand(true).Contains(mouse.ToPoint()))
            return kHorizontalGuideCursor;
        if (ScaledBand(false).Contains(mouse.ToPoint()))
            return kVerticalGuideCursor;
    }
    const OSType tool = GetCurrentTool();
    if (tool == kResizeTool)
        return kResizeCursor;
    if (tool == kNodeType)
        return kDefaultCursorID;
    if (tool == kMouseTool || IsObjectTool(tool)) {
        CLongPoint_AC real = mouse;
        View2RealPt(real);
        for (void* entry : fSelection) {
            auto* object = static_cast<TLayoutObject*>(entry);
            if (object->fType == kNodeType || (tool != kMouseTool && object->fType != tool))
                continue;
            if (object->HandleContainsPoint(real) != 0)
                return kResizeCursor;
        }
        return kDefaultCursorID;
    }
    return TScalableView::GetCursorID();
}

// Keys

CLongPoint_AC TLayoutView::ArrowStep() const {
    // One view unit turned into page units, so a key press moves the selection equally far on the
    // screen at any zoom.
    CLongPoint_AC step(1, 1);
    View2RealSize(step);
    return step;
}

void TLayoutView::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char character = event != nullptr ? event->GetCharacter() : 0;
    const CLongPoint_AC step = ArrowStep();
    CLongPoint_AC delta;
    switch (character) {
    // Character codes of the Mac keyboard: 8 is backspace, and 28 to 31 are the left, right, up
    // and down arrows.
    case 8:
        HandleClearSelection(cLayoutClear);
        return;
    case 28:
        delta = CLongPoint_AC(-step.h, 0);
        break;
    case 29:
        delta = CLongPoint_AC(step.h, 0);
        break;
    case 30:
        delta = CLongPoint_AC(0, -step.v);
        break;
    case 31:
        delta = CLongPoint_AC(0, step.v);
        break;
    default:
        TScalableView::DoKeyEvent(event);
        return;
    }
    // The move is tried on the bounds of the whole selection; if one edge would leave the page
    // nothing moves, so the objects keep their distances from each other.
    CLongRect_AC moved = fSelectionBounds;
    moved.Offset(delta);
    if (IsAnyObjectSelected() && RectInsidePage(moved, fPageSize))
        HandleOffsetSelection(delta);
}
