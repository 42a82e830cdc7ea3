// The mask editors: the window in which the operator draws a picture's garbage (junk) mask or exclusion mask as
// rectangles and ovals dragged out with the mouse and free-form polygons clicked vertex by vertex, shown over the
// picture with dashed outlines, and stored in the picture's file as the keyed archive of shapes the keyer reads
// (GarbageMasks.h). The junk-mask view stores 'Pref' 5011, the exclusion-mask view 5012; both draw the same way.
//
// The shapes being edited, the polygon being built and the shape menu are process-wide, as the shape list control
// shows that one menu: one mask editor works at a time, and constructing a mask view starts the lists afresh.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TTracker.h"
#include "platform/macapp/TWindow.h"
#include "platform/quartz/CGPath.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/keyer/MaskArchive.h"
#include "widgets/TOffscreenPicture.h"

#include <optional>
#include <vector>

class TPopup;

enum : SInt16 {
    kShapeMenuID = 1087,
    kJunkMaskDialogView = 2152,
    kExclusionMaskDialogView = 2158,
};
constexpr CommandNumber kSelectionTrackerCommandNumber = 1000;

// The process-wide editing state: the shapes in their stored form but in view coordinates while the editor is
// open (a rectangle or oval {{left, top}, {width, height}} y downward; free-form vertices {{h, y}, {0, 0}} with y
// upward from the view's bottom edge), the polygon being built (none outside free-form drawing) and menu 1087,
// one item per shape.
namespace maskeditor {
std::vector<MaskShapeStrings>& MasterArray();
const std::optional<MaskShapeStrings>& PathArray();
MenuHandle ShapeMenu();
} // namespace maskeditor

// The mask view's and the selection picture's way of stroking a free-form outline: in a Quartz context over the
// window's port, with the view's bottom-left corner as origin and y upward, the dash (on, off) in the colour.
void StrokeMaskPath(TView& view, CGPathRef path, CGFloat width, CGFloat on, CGFloat off, CGFloat red, CGFloat green,
                    CGFloat blue);
// Frames the rectangle (or the oval inscribed in it) in view coordinates with a dashed pen, or a solid one in red.
void FrameMaskShape(TView& view, const CLongRect_AC& rect, bool oval, bool solidRed);

// One shape of the editor: a rectangle or oval, or a free-form polygon with its path (shared, retained).
class TShapeObject {
public:
    TShapeObject(CGPathRef path, const Rect& rect, ResType kind);
    TShapeObject(const TShapeObject& other);
    TShapeObject& operator=(const TShapeObject& other);
    ~TShapeObject();

    void SetSelected(bool flag) { fSelected = flag; }
    bool IsSelected() const { return fSelected; }
    ResType GetKind() const { return fKind; }
    const Rect& GetRect() const { return fRect; }
    CGPathRef GetPath() const { return fPath; }

    void DrawObject(TView& view, bool oddStroke) const;
    void DrawFreeForm(TView& view, bool oddStroke) const;
    void DrawRect(TView& view) const;

private:
    CGPathRef fPath = nullptr;
    Rect fRect{};
    ResType fKind = 0;
    bool fSelected = false;
};

class TJunkMaskView : public TOffscreenPicture {
public:
    // Starts the process-wide lists afresh.
    TJunkMaskView();
    // A copy copies the shapes; it starts outside free-form drawing, without the polygon being built.
    TJunkMaskView(const TJunkMaskView& other);
    TJunkMaskView& operator=(const TJunkMaskView&) = delete;
    ~TJunkMaskView() override;
    TJunkMaskView* Clone() const override { return new TJunkMaskView(*this); }

    virtual SInt16 GetRsrcID() const { return kJunkMaskResourceID; }

    // Shows the picture and fits it into the view.
    void SetOffscreen(GWorldPtr picture);
    // The file's mask shapes ('Pref' GetRsrcID()) become the shapes being edited, in view coordinates; a file
    // without them leaves the shapes as they are.
    void SetObjects(const FSSpec& file);
    // Stores the shapes, in the picture's pixels, as the file's mask; with no shapes the file's mask is removed.
    // False when the mask could not be written.
    bool GetObjects(const FSSpec& file);

    // A dragged rectangle ('rect') or oval ('oval'), in view coordinates; nothing unless wider and taller than 3.
    void AddSelectionMask(const CLongRect_AC& rect, ResType kind);
    // The 'free' button: starts a polygon, or ends the one being drawn.
    void StartFreeForm();
    void EndFreeForm();
    // The 'clma' button: removes the shape selected in the shape list.
    void ResetMasks();
    // The outline animation of the polygon being drawn (the window's idle).
    void DrawPath();

    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    bool IsFreeForm() const { return fFreeForm; }
    const std::vector<TShapeObject>& GetShapes() const { return fShapes; }
    float GetScale() const { return fScale; }
    CLongPoint_AC GetOffset() const { return fOffset; }
    const Rect& GetFittedRect() const { return fFitted; }

protected:
    void Fit();
    TPopup* ShapeList() const;
    void SelectShapeItem(SInt16 item);
    void TitleFreeButton(const char* title);

    CGMutablePathRef fPath = nullptr;
    bool fFirstVertex = true;
    bool fFreeForm = false;
    float fScale = 1.0f;
    CLongPoint_AC fOffset;
    Rect fFitted{};
    std::vector<TShapeObject> fShapes;
};

class TExclusionMaskView : public TJunkMaskView {
public:
    TExclusionMaskView() = default;
    TExclusionMaskView(const TExclusionMaskView&) = default;
    TExclusionMaskView* Clone() const override { return new TExclusionMaskView(*this); }
    SInt16 GetRsrcID() const override { return kExclusionMaskResourceID; }
};

// The mask dialogs' window: it fills the screen that holds most of it, sends 'clma' and 'free' to its mask view
// and animates the free-form outline at idle. The junk-mask and exclusion-mask dialogs hold both the mask editor
// view 'jmvw' and the selection picture 'view' (ExclusionMaskPicture.h); the dialog that opens the window hides
// the one it does not use, and the window works on the one shown.
class TJunkMaskWindow : public TWindow {
public:
    TJunkMaskWindow() = default;
    TJunkMaskWindow(const TJunkMaskWindow&) = default;
    TJunkMaskWindow* Clone() const override { return new TJunkMaskWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    bool DoIdle(IdlePhase phase) override;
};

// The drag of a rectangle or oval in a mask view, with a dashed outline while the mouse moves; at the release the
// mask editor view adds the shape, the selection picture takes it as its current selection.
class TSelectionTracker : public TTracker {
public:
    TSelectionTracker(CommandNumber number, TView* view, const CLongPoint_AC& start, ResType kind);
    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    void TrackFeedback(TrackPhase phase, const CLongPoint_AC& anchorPoint, const CLongPoint_AC& previousPoint,
                       const CLongPoint_AC& nextPoint, bool mouseDidMove, bool turnItOn) override;
    void DoIt() override;
    const CLongRect_AC& GetRect() const { return fRect; }

private:
    void Outline();

    CHandlerRef_AC<TView> fMaskView;
    CLongRect_AC fRect;
    bool fMoved = false;
    UInt32 fLastOutline = 0;
    ResType fKind;
    bool fDrawn = false;
    CLongRect_AC fDrawnRect;
};

MA_DECLARE_CLASS(TJunkMaskView)
MA_DECLARE_CLASS(TExclusionMaskView)
MA_DECLARE_CLASS(TJunkMaskWindow)

// What both mask windows do: fill the screen that holds most of the window, its bottom 12 pixels up; send 'clma'
// and 'free' to the mask view shown (true when one took it); animate its free-form outline in the continuing idle.
void FillMostOfItsScreen(TWindow& window);
bool RouteMaskWindowEvent(TWindow& window, TEventHandler* source);
void AnimateMaskWindow(TWindow& window, IdlePhase phase);

// The kind the shape cluster 'prim' of the view's window chooses: 'oval' or 'rect'.
ResType ChosenShapeKind(const TView& view);

// The mask editors' and the selection picture's classes, for the view descriptions.
void RegisterMaskEditorClasses();
