// The layout editor's tool palette and the drop of its objects: icon buttons that choose the tool and, pressed
// and held, drag a new object of their kind onto the layout view, which makes the object where it lands (the first
// image frames of a layout as a grid the operator sizes).
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TView.h"
#include "widgets/TDataPackage.h"

class TDataPackage;
class TWindow;

constexpr IDType kToolPaletteID = FOUR_CHAR_CODE("prim");
constexpr IDType kLayoutDropTarget = FOUR_CHAR_CODE("layo");
constexpr SInt16 kMouseOptionsWindowView = 1108;
constexpr SInt16 kDuplicateImageWindowView = 1115;
constexpr EventNumber kPaletteIconClicked = 1000;
constexpr EventNumber kPaletteIconSelect = 1001;
constexpr EventNumber kPaletteIconDeselect = 1002;

// The name of a tool ("Image Object Tool"), "Unknown Tool" for a code that is none.
void GetToolName(OSType tool, CStr255_AC& name);
// Whether a press held on the icon of that tool drags a new object (not for 'mous', 'zoom', 'drag', 'mark').
bool ToolDragsObjects(OSType tool);

// A palette of plain icon views; its current choice is the code of the selected icon.
class TPaletteIconCluster : public TView {
public:
    TPaletteIconCluster() = default;
    TPaletteIconCluster(const TPaletteIconCluster&) = default;
    TPaletteIconCluster* Clone() const override { return new TPaletteIconCluster(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetCurrentChoice(unsigned long choice);
    unsigned long GetCurrentChoice() const { return fCurrentChoice; }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetUpdateRect(const CRect_AC& rect) { fUpdateRect = rect; }
    // Erases the last tool-name label drawn under an icon.
    void UpdateInfoForView();
    static void GetStringFromID(unsigned long id, CStr255_AC& name) { GetToolName(OSType(id), name); }

private:
    unsigned long fCurrentChoice = 0;
    CRect_AC fUpdateRect;
};

// An icon of the palette (its icon resource number is its user-area value): selected or not, with the tool's name
// under it while the mouse is over it.
class TPaletteIcon : public TView {
public:
    TPaletteIcon() = default;
    TPaletteIcon(const TPaletteIcon& other) : TView(other), fSelected(other.fSelected) {}
    ~TPaletteIcon() override;
    TPaletteIcon* Clone() const override { return new TPaletteIcon(*this); }

    void SelectState(bool selected);
    bool IsSelected() const { return fSelected; }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Draw(const CLongRect_AC& area) override;
    SInt16 GetCursorID() override;
    bool ContainsMouse(const CLongPoint_AC& theMouse) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    bool IsLabelShown() const { return fLabelShown; }
    void SetLabelShown(bool shown) { fLabelShown = shown; }

private:
    bool fSelected = false;
    TWindow* fOptionsWindow = nullptr;
    bool fLabelShown = false;
};

// The editor's palette button: a radio button with an icon, inside the cluster 'prim'.
class TIconRadioChoice : public TIconRadio {
public:
    TIconRadioChoice() = default;
    TIconRadioChoice(const TIconRadioChoice& other) : TIconRadio(other) {}
    ~TIconRadioChoice() override;
    TIconRadioChoice* Clone() const override { return new TIconRadioChoice(*this); }

    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    TWindow* GetOptionsWindow() const { return fOptionsWindow; }

private:
    TWindow* fOptionsWindow = nullptr;
};

// The package of a new object dragged from the palette: addressed to the layout views ('layo'), with the kind of
// object to make and the icon's user-area value.
class TNewObjectPackage : public TLayoutObjectPackage {
public:
    void INewObjectPackage(TView* source, const CLongPoint_AC& point, IDType target, const CLongRect_AC& rect,
                           OSType objectType, long userArea);
    OSType GetObjectType() const { return fObjectType; }
    long GetUserArea() const { return fUserArea; }

private:
    OSType fObjectType = 0;
    long fUserArea = 0;
};

// Posts the drag of a new object of the icon's kind from the point (the icon's coordinates).
void StartNewObjectDrag(TView& icon, const CLongPoint_AC& point);

// The drop function of the layout views: makes the dragged kind of object at the drop point.
void HandleDropLayoutObjects(TView* view, const CLongPoint_AC& point, TDataPackage* package);
