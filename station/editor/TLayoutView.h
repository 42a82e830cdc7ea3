// The layout editor's view: it owns the objects of one layout (a template, a node or a chroma-key template), the
// selection and the guides, knows the page size, the layout's type, file and resolution, draws the page, handles
// the mouse, the keys and the editor's menu commands, and drives the floating windows that show the coordinates,
// the layout size and the object list. Saving the layout is part of it too (SaveChanges).
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/editor/SizeWindows.h"
#include "station/editor/TScalableView.h"

class TDragHandler;
class TLayoutObject;
class TWindow;

// The view's change codes, announced to its dependents (and heard by the view itself).
enum : long {
    kLayoutObjectChanged = 1000,
    kLayoutObjectRemoved = 1006,
    kLayoutListsReplaced = 1008,
    kLayoutAllSelected = 1010,
    kLayoutAllDeselected = 1011,
    kLayoutObjectSelected = 1012,
    kLayoutObjectDeselected = 1013,
    kLayoutObjectAdded = 1014,
};

// The editor's commands.
enum : CommandNumber {
    cLayoutSave = 30,
    cLayoutClose = 36,
    cLayoutClear = 106,
    cLayoutSelectAll = 110,
    cLayoutCloseEditor = 1000,
    cLayoutSaveAs = 1056,
    cLayoutOneForward = 1100,
    cLayoutToFront = 1101,
    cLayoutOneBackward = 1102,
    cLayoutToBack = 1103,
    cLayoutShowCoordinates = 1104,
    cLayoutFitToPage = 1105,
    cLayoutObjectSize = 1106,
    cLayoutPlaceNodes = 1107,
    cLayoutUnitPixels = 1109,
    cLayoutUnitInches = 1110,
    cLayoutUnitCentimetres = 1111,
    cLayoutDuplicate = 1112,
    cLayoutDeselectAll = 1113,
    cLayoutOverlayRealSize = 1114,
    cLayoutShowLayoutInfo = 1115,
    cLayoutChangeSize = 1117,
    cLayoutShowGuides = 1195,
    cLayoutRubberBand = 1300,
    cLayoutNudge = 1301,
    cLayoutMoveObjects = 1302,
    cLayoutResizeObject = 1304,
    cLayoutGuideDrag = 9999,
    cLayoutCloseActiveWindow = 1305,
    cLayoutOpenNode = 1317,
    cLayoutFitZoom = 1334,
    cLayoutReactivate = 7777,
};

// Results of SaveChanges.
enum : SInt16 { kSaveNothingToSave = -1, kSaveNotSaved = -2, kSaveSaved = -3, kSaveCancelled = 0 };

// The view descriptions of the editor's floating windows and dialogs.
constexpr SInt16 kLayoutSizeDialogView = 1101;
constexpr SInt16 kCoordinatesWindowView = 1107;
constexpr SInt16 kLayoutSizeWindowView2 = 1117;
constexpr SInt16 kObjectListWindowView = 1120;
constexpr SInt16 kChromaKeySaveWindowView = 2140;
constexpr SInt16 kNewTemplateCanvasAlert = 1037;
// The pop-up menu of the predefined strings' labels, filled by the view as it is made.
constexpr SInt16 kPredefinedLabelsMenu = 2018;

class TLayoutView : public TScalableView {
public:
    TLayoutView();
    TLayoutView(const TLayoutView& other) = default;
    ~TLayoutView() override;
    TLayoutView* Clone() const override { return new TLayoutView(*this); }

    // Object list and selection
    void AddObject(TLayoutObject* object);
    // The object leaves the layout; the caller owns it from then on.
    void DelObject(TLayoutObject* object);
    void ResizeObject(TLayoutObject* object, const CLongRect_AC& bounds);
    void OffsetObjects(const CSortedList_AC* objects, const CLongPoint_AC& delta);
    void SelectObject(TLayoutObject* object, bool select, bool quiet);
    void ToggleSelectObject(TLayoutObject* object);
    void SelectAll(bool select);
    bool IsObjectSelected(const TLayoutObject* object) const;
    bool IsAnyObjectSelected() const { return !fSelection.IsEmpty(); }
    CSortedList_AC* GetSelection() { return &fSelection; }
    CList_AC* GetLayoutObjects() { return fObjects; }
    CLongRect_AC GetSelectionBounds() const { return fSelectionBounds; }
    // Takes the two lists (the old ones are not freed: their holder keeps them); `change` is not used.
    void SetLayoutObjects(CList_AC* objects, CSortedList_AC* selection, long change);
    void InvalidateObjects(const CList_AC* objects);
    void InvalidateSelection();
    void HandleClearSelection(CommandNumber command);
    void HandleOffsetSelection(const CLongPoint_AC& delta);
    // A copy of the object moved by the offset (whole points), not yet added.
    TLayoutObject* DuplicateObject(const TLayoutObject& object, const CLongPoint_AC& offset) const;
    TLayoutObject* ImageObjectExists() const;
    TLayoutObject* AttributeObjectExists() const;
    SInt16 GetImageObjectPostion(const TLayoutObject* object) const;

    // Tools: the current choice of the window's tool palette ('prim'); without a palette setting does nothing and
    // the tool is the mouse tool.
    void SetCurrentTool(OSType tool);
    OSType GetCurrentTool() const;
    // The first image frames of a layout: a frame sized by the operator, laid out as a grid of rows and columns
    // (one frame in a node).
    void DropImageObject();
    // The object size window on the proposed rectangle (whole points) until the operator cancels (false) or enters
    // one that fits the page; the rectangle then in real units.
    bool GetNewObjectSize(CLongRect_AC& rect, bool& keepProportions);
    // Whole points to real units.
    static void GetRealObjectBounds(CLongRect_AC& rect);
    void SetCurrentObjectSettingsWindow(TWindow* window) { fSettingsWindow = window; }
    TWindow* GetObjectSettingsWindow() const { return fSettingsWindow; }
    void CloseSettingsWindow();

    // Layout information
    void SetChanged(bool changed) { fChanged = changed; }
    bool IsChanged() const { return fChanged; }
    unsigned long GetLayoutType() const { return fLayoutType; }
    bool IsAutoNode() const { return fAutoNode; }
    void SetIsAutoNode(bool autoNode) { fAutoNode = autoNode; }
    bool IsNewFile() const { return fNewFile; }
    void SetNewFile(bool newFile) { fNewFile = newFile; }
    const FSSpec& GetFileSpec() const { return fFile; }
    SInt16 GetResolution() const { return fResolution; }
    SInt16 GetUnit() const { return fUnit; }
    // The page size in whole points (h width, v height).
    CLongPoint_AC GetPageSize() const { return fPageSize; }
    void SetViewSize(const CLongPoint_AC& size);
    void SetLayoutInfo(bool isNew, const FSSpec& file, unsigned long layoutType, SInt16 resolution);
    void ShowLayoutInfo();
    void SetInfoWindowCoordinates(const CLongRect_AC& bounds, const CLongPoint_AC& delta);
    void SetFormat4InfoWindow(const CStr255_AC& format);
    const CStr255_AC& GetNumberFormat() const { return fNumberFormat; }
    void SetWindowTitle();
    CStr255_AC GetWindowTitleText() const;
    // Objects outside the page are moved in, or removed when they cannot be; answers how many were removed.
    long ValidateLayoutObjectCoordinates();
    void OffsetGuides(const CPoint_AC& delta, bool horizontal);
    bool GuidesShown() const { return fGuidesShown; }

    // Reading: the objects of the file into the view's list through AddObject; false when it could not be read.
    bool ReadLayoutFile(const FSSpec& file);
    // Empties the selection and frees every object without announcing anything.
    void FreeAllObjects();

    // The layout file in the layout model's format: page size, inches, resolution, then the objects.
    void WriteTo(CStream_AC* stream) const override;

    // Saving
    SInt16 SaveChanges(bool ask, bool saveAs);
    void doSave(const FSSpec& file);
    bool SaveChromaKeyTemplate(FSSpec* file);
    bool FindUnrelatedStampObject() const;
    TLayoutObject* GetImageObjectBeforeThis(SInt16 position) const;

    // The floating windows (null when their description could not be built)
    TWindow* GetCoordinatesWindow() const { return fCoordinatesWindow; }
    TWindow* GetLayoutSizeWindow() const { return fLayoutSizeWindow; }
    TWindow* GetObjectListWindow() const { return fObjectListWindow; }

    // The unit step of the arrow keys, in real units.
    CLongPoint_AC ArrowStep() const;
    // The duplicate's offset for an object's bounds (real units) in the view's extent; false when it cannot be
    // placed.
    bool DuplicateOffset(const CLongRect_AC& bounds, CLongPoint_AC& offset) const;

    // The view announces to its dependents and hears its own announcements first.
    void Changed(long change, void* object) override;
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

    // TView and the handler chain
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    SInt16 GetCursorID() override;
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    void DoSetupMenus() override;
    bool WantsToBeTarget() override { return true; }
    void GetRealSize(CLongPoint_AC& size) override;
    void DoZoom(bool out, CLongPoint_AC point) override;

    // The mouse with a tool (tests call it with the modifiers and the click count of a press).
    void MouseWithTool(const CLongPoint_AC& viewPoint, bool shift, bool option, SInt16 clicks, bool buttonHeld);
    // The guide bands scaled to the view.
    CRect_AC ScaledBand(bool horizontal) const;

protected:
    // What a layout view used only as a drawing surface (no editor around it) takes of the post-create: owns its
    // objects, starts unchanged with an empty selection, makes its coordinates and layout-size windows and measures
    // in inches.
    void PostCreateAsPlainLayout();

private:
    // The scalable view's real size is the page's.
    void SyncRealSize();
    // The page size in inches, as the file header holds it.
    void RefreshInches();
    // Whether the layout's file holds exactly what saving would write now.
    bool IsSameAsFile();
    void ChangeUnit(SInt16 unit);
    void Duplicate();
    void ChangeLayoutSize();
    void FitZoom();
    void FitToPage();
    // The object size window on the object until the operator cancels or enters bounds that fit the page.
    void SetObjectSize(TLayoutObject& object);
    void OpenNode(TLayoutObject* node);
    void ChangeOrder(CommandNumber command);
    void ClearSelection();
    bool IsOneSelected(OSType a = 0, OSType b = 0, OSType c = 0, OSType d = 0) const;
    TLayoutObject* OnlySelected() const;
    void RecomputeSelectionBounds();
    void DrawSelectionMarks(TLayoutObject* object);
    void SetLabelTexts(TWindow* window, int count, const CStr255_AC& text);
    void SetWindowText(TWindow* window, IDType id, const CStr255_AC& text);
    TWindow* MakeFloatingWindow(SInt16 viewID);

    CSortedList_AC fSelection;
    CLongRect_AC fSelectionBounds;
    CList_AC* fObjects = nullptr;
    TWindow* fCoordinatesWindow = nullptr;
    TWindow* fLayoutSizeWindow = nullptr;
    CLongPoint_AC fPageSize;
    bool fNewFile = true;
    FSSpec fFile{};
    SInt16 fResolution = 72;
    TWindow* fObjectListWindow = nullptr;
    TWindow* fSettingsWindow = nullptr;
    Float32 fWidthInches = 0;
    Float32 fHeightInches = 0;
    CStr255_AC fNumberFormat;
    bool fChanged = false;
    unsigned long fLayoutType = FOUR_CHAR_CODE("tmpl");
    SInt16 fUnit = kUnitInches;
    bool fGuidesShown = false;
    CRect_AC fHorizontalBand{0, 18, 4000, 22};
    CRect_AC fVerticalBand{18, 0, 22, 4000};
    bool fAutoNode = false;
    TDragHandler* fDropTarget = nullptr;
    // Only the view made from the description owns its windows and lists; a copy points to the same ones.
    struct OwnerFlag {
        bool owner = false;
        OwnerFlag() = default;
        OwnerFlag(const OwnerFlag&) {}
        OwnerFlag& operator=(const OwnerFlag&) { return *this; }
    };
    OwnerFlag fOwner;
};

// The editor's window of that view description, or none when it cannot be built.
TWindow* NewEditorWindow(SInt16 viewID);
// Whether the rectangle lies inside (0, 0) to the size.
bool RectInsidePage(const CLongRect_AC& rect, const CLongPoint_AC& size);
// The phrase that names a layout of that type in the editor's warnings.
void GetLayoutNameErrorString(unsigned long layoutType, const CStr255_AC& name, CStr255_AC& phrase);
// The bounds of an object outside the page brought inside it (real units; the page in whole points).
CLongRect_AC MoveInsidePage(const CLongRect_AC& bounds, const CLongPoint_AC& pageSize);
