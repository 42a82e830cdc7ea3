// The chroma-key tool palette ('ckto', view 2135) of the template one-up mode: a bar across the top of the display
// with three tabs (the key, shift and zoom, colour) that edits the picture being edited on the page (its owner):
// hold buttons shift and zoom it faster the longer they are held, sliders zoom and turn it by any angle, buttons
// reset it, store it, apply its settings to all pictures or open the full-screen keying window. The all-tools
// palette of the chroma-key template mode derives from it.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "station/preview/TColorAdjustView.h"
#include "widgets/TAlignWindow.h"

class TDropPreviewImage;
class TPreviewImage;
class TSmallTabbedView;

// The tab the palette's tabs 'stab' last reported, so that the next palette opens on it.
extern SInt16 gLastTab;

class TNewCKToolWindow : public TTopBarWindow {
public:
    TNewCKToolWindow() = default;
    TNewCKToolWindow(const TNewCKToolWindow&) = default;
    TNewCKToolWindow* Clone() const override { return new TNewCKToolWindow(*this); }

    // The bar's placement, no title, the tabs' panels (the key 2137, shift and zoom 2136, colour 2138) and the
    // sliders' ranges.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Hiding ends the owner's editing: the preview window's mode pop-up shows again, the owner is deselected unless
    // the drag-and-drop tool palette shows, and the palette lets the owner go.
    void Show(bool show, bool redraw) override;

    // Binds the picture being edited: it shows its values in the palette, and the any-angle slider its angle.
    void SetOwnerView(TPreviewImage* owner);
    TPreviewImage* GetViewToAdjust() const { return fOwner.Get(); }
    // The page whose pictures the palette serves, and whether the owner's frame keys: the key's tab is offered
    // only then, and the palette opens on the tab last used where it can.
    void SetDropView(TView* canvas, bool composite);
    TView* GetDropView() const { return fDropView.Get(); }
    bool IsComposite() const { return fComposite; }
    // The page's selected frame, none without a page.
    TDropPreviewImage* GetSelectedView() const;
    // The keying view takes the selected frame (a chroma-key frame only).
    void PrepareForChromaKey();
    // 'zmsh', 'keyi' or 'clad' by the page that shows, '????' when none does.
    OSType GetCurrentTool() const;
    // The owner keeps its settings in its picture's file; a keying view starts again from its first modes.
    void SaveSettings();
    // The owner's cheap dragging state, around the any-angle slider's tracking.
    void DragAction(bool dragging);

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("ckto");
    static constexpr SInt16 kViewID = 2135;

protected:
    // The page and the composite flag kept; the palette's tabs, none without them.
    TSmallTabbedView* TakeDropView(TView* canvas, bool composite);
    // The owner as the page's frame it is (the palettes serve nothing else).
    TDropPreviewImage* OwnerFrame() const;
    // The owner's shift and zoom shown in the palette's sliders and texts.
    void ShowOwnerPlacement();
    // The hold buttons and the other controls of the owner; false for an identifier the palette does not know.
    bool DoOwnerControl(EventNumber eventNumber, IDType id);
    void ResetAngle();

    CHandlerRef_AC<TView> fDropView;
    CHandlerRef_AC<TPreviewImage> fOwner;
    bool fComposite = false;
    SInt32 fAngleAtBinding = 0;
    UInt32 fPressTime = 0;
};

// The palette's colour sliders ('clad'): the six classic values of the palette's owner.
class TNewCKColorAdjustView : public TColorAdjustView {
public:
    TNewCKColorAdjustView() = default;
    TNewCKColorAdjustView(const TNewCKColorAdjustView&) = default;
    TNewCKColorAdjustView* Clone() const override { return new TNewCKColorAdjustView(*this); }
    bool GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) override;
    GWorldPtr GetOriginalImage() override;
    void DrawWithNewSettings() override;
    void ResetValuesForOffscreen() override;

private:
    TPreviewImage* Owner() const;
};
