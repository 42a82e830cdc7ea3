// What turns the operator's clicks into changes of a keyer, undoably: picking the key colour at a point, cleaning
// the backdrop or the foreground with a dragged rectangle, and loading the stored default key. Each command keeps
// the keyer's coefficient block from before it (and the rectangle command the block after it), so Undo and Redo
// copy one block instead of keying again. The tool palettes' keying view TChromaKeyTools works the same way on the
// selected picture's own keyer and images.
//
// A command borrows its keyer and the keying view it refreshes. Once that view is gone (its window or palette
// closed), or holds another keyer, the command does nothing any more: Undo and Redo after the close touch nothing.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TTracker.h"
#include "records/ChromaKeySettingsRecord.h"
#include "station/keyer/KeyerCore.h"
#include "station/layoutkeying/KeyingWindow.h"

#include <memory>
#include <optional>

class TPrimatteMgr2;

enum : CommandNumber {
    kReshapeCommandNumber = 4444,
    kReshapeRectCommandNumber = 4445,
    kLoadDefaultCommandNumber = 4446,
};

// What the keying views ask of the picture object of the page whose key they work on (the page's frames lie
// above this library; the station's start-up installs the answers). A call not installed does nothing.
struct KeyedPictureCalls {
    // The picture writes its chroma-key properties into its image file.
    HookSlot<void(TView* picture)> saveKeyProperties;
    // The picture's defocus level, inward flag and shrink; false when it has none.
    HookSlot<bool(TView* picture, SInt16* defocus, SInt16* inward, float* shrink)> matteValues;
    HookSlot<void(TView* picture, SInt16 defocus, SInt16 inward, float shrink)> setMatteValues;
    // The picture takes the rectangle as its exclusion mask, without free-form points.
    HookSlot<void(TView* picture, const tChromaKeyMask& mask)> setExclusionMask;
    // The image file behind the picture; none without one.
    HookSlot<std::optional<FSSpec>(TView* picture)> imageFile;
    // The picture prepares its drawing again (its masks read anew).
    HookSlot<void(TView* picture)> prepareForDrawing;
    // The picture's exclusion mask record; none without one.
    HookSlot<std::optional<tChromaKeyMask>(TView* picture)> exclusionMask;
    // The picture as the frame has prepared it for drawing (the frame's), the image its masks are drawn over.
    HookSlot<GWorldPtr(TView* picture)> preparedImage;
};
void InstallKeyedPictureCalls(KeyedPictureCalls calls);
// The picture takes the three matte values and, when given, the exclusion mask.
void KeyedPictureTakesMatte(TView* picture, SInt16 defocus, SInt16 inward, float shrink, const tChromaKeyMask* mask);

// The keying view and the keyer a command works on, as long as both are still there together.
class KeyCommandTarget {
public:
    KeyCommandTarget(TPrimatteMgr2* keyer, TView* refreshView);
    // The keyer, or null once the keying view is gone or works on another keyer.
    TPrimatteMgr2* Keyer() const;
    TChromaKeyView* View() const;
    // Re-keys and redraws through the view (nothing once it is gone).
    void Refresh() const;
    // The keyer takes the block, is marked reshaped and the view refreshes (nothing once either is gone).
    void Restore(const fixcoef& block) const;

private:
    TPrimatteMgr2* fKeyer;
    CHandlerRef_AC<TView> fView;
};

// A click that picks the key colour (or samples in the keyer's current operation mode) at an image point.
class TReshapeCommand : public TCommand {
public:
    TReshapeCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, CLongPoint_AC imagePoint,
                    TView* refreshView);
    bool IsStillValid() const override;
    void DoIt() override;
    // Samples again from the keyer's images as they are now.
    void RedoIt() override { DoIt(); }
    void UndoIt() override;
    const fixcoef& BlockBefore() const { return *fBefore; }

private:
    KeyCommandTarget fTarget;
    CLongPoint_AC fImagePoint;
    std::unique_ptr<fixcoef> fBefore;
};

// The rectangle dragged over a picture in the cleaning modes; at the release it posts the rectangle command.
class TReshapeTracker : public TTracker {
public:
    TReshapeTracker(CommandNumber number, TPrimatteMgr2* keyer, TView* picture, CLongPoint_AC mouse, TView* refreshView,
                    float zoom);
    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    void TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint, const CLongPoint_AC& previousPoint,
                       const CLongPoint_AC& nextPoint, bool mouseDidMove, bool turnItOn) override;
    void DoIt() override;
    // The picture rectangle in image pixels: each edge divided by the zoom, truncated toward zero.
    static CRect_AC ImageRectangle(const CLongRect_AC& pictureRect, float zoom);
    const CLongRect_AC& GetRectangle() const { return fRectangle; }

private:
    void FrameFeedback(const CLongRect_AC& rect);

    CLongRect_AC fRectangle;
    bool fMoved = false;
    bool fDrawn = false;
    CLongRect_AC fDrawnRect;
    TPrimatteMgr2* fKeyer;
    TView* fRefreshView;
    float fZoom;
};

// The rectangle's colours clean the backdrop or the foreground; redo puts back the block after, without sampling.
class TReshapeRectCommand : public TCommand {
public:
    TReshapeRectCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, CRect_AC rectangle,
                        TView* refreshView);
    bool IsStillValid() const override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;
    const CRect_AC& GetRectangle() const { return fRectangle; }

private:
    CRect_AC fRectangle;
    KeyCommandTarget fTarget;
    std::unique_ptr<fixcoef> fBefore;
    std::unique_ptr<fixcoef> fAfter;
};

// The stored default key (with its matte values and exclusion mask) loaded into the keyer. Undo returns only the
// coefficient block: the matte values and the mask copied into the picture's file stay as loaded.
class TLoadDefaultCommand : public TCommand {
public:
    TLoadDefaultCommand(CommandNumber number, TPrimatteMgr2* keyer, TView* context, TView* refreshView);
    bool IsStillValid() const override;
    void DoIt() override;
    void RedoIt() override { DoIt(); }
    void UndoIt() override;

private:
    KeyCommandTarget fTarget;
    std::unique_ptr<fixcoef> fBefore;
};

// The operation-mode buttons: refused, with a beep and a word, while a colour is being tuned.
class TMyIconRadio : public TIconRadio {
public:
    TMyIconRadio() = default;
    TMyIconRadio(const TMyIconRadio&) = default;
    TMyIconRadio* Clone() const override { return new TMyIconRadio(*this); }
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// A scroll bar that also takes the click that brings its window to the front.
class TMyScrollbar : public TScrollBar {
public:
    TMyScrollbar() { SetFirstClick(true); }
    TMyScrollbar(const TMyScrollbar&) = default;
    TMyScrollbar* Clone() const override { return new TMyScrollbar(*this); }
};

// The keying view of the page's tool palettes: it borrows the selected picture's keyer, images and picture object,
// so every change lands on that picture at once and is saved with it.
class TChromaKeyTools : public TChromaKeyView {
public:
    TChromaKeyTools() = default;
    TChromaKeyTools(const TChromaKeyTools& other) : TChromaKeyView(other) {}
    // Lets go of the borrowed keyer and images before the base would free them.
    ~TChromaKeyTools() override;
    TChromaKeyTools* Clone() const override { return new TChromaKeyTools(*this); }

    // No keyer of its own: the modes take effect once a picture's keyer is handed over.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Re-keys the picture, redraws it and saves its key into its file.
    void Refresh(bool unused) override;
    void SetWorkingEnvironMent(TPrimatteMgr2* keyer, GWorldPtr foreground, GWorldPtr background, GWorldPtr output,
                               TView* dropImage);
    bool HoldsKeyer(const TPrimatteMgr2* keyer) const override;
    // The picture handed over, or null once it is gone.
    TView* GetPicture() const { return fPicture.Get(); }

private:
    void DefocusDialog();
    // The mask editor of the dialog view (2152 junk mask, 2158 exclusion mask) over the picture.
    void MaskEditor(SInt16 dialogView);
    // The exclusion rectangle and free-form outline dialog over the picture.
    void ExclusionOutlineDialog();
    // After a mask dialog: the palette's neighbours come forward and, unless it is the drag-and-drop palette, the
    // palette closes.
    void AfterMaskDialog();

    CHandlerRef_AC<TView> fPicture;
};

MA_DECLARE_CLASS(TMyIconRadio)
MA_DECLARE_CLASS(TMyScrollbar)
MA_DECLARE_CLASS(TChromaKeyTools)
void RegisterKeyCommandClasses();
