// What the page canvas's tool palettes share: the keying view they hold (its calls), finding the selected frame of a
// page, whether a view shows inside its palette, and the palette's own controls (a slider that shows its value and
// drives the colour views live, the any-angle slider, tabs that redraw their window).
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TSmallTabbedView.h"

class TDropPreviewImage;
class TView;
class TWindow;

// The keying view 'tool' of a palette (view 2137), which the keying side of the station provides. A call not
// installed leaves the keying view as it is.
struct PaletteKeyingViewCalls {
    // The view takes the frame's keyer, its prepared, background and keyed pictures and the frame itself, starts
    // in its first modes and shows the key.
    HookSlot<void(TView* keyingView, TDropPreviewImage* frame)> prepare;
    // The view's modes back to their first ones, and the key shown again.
    HookSlot<void(TView* keyingView)> resetModes;
};
void InstallPaletteKeyingViewCalls(PaletteKeyingViewCalls calls);
const PaletteKeyingViewCalls& GetPaletteKeyingViewCalls();

namespace palettes {

// The keying view's description: each palette that keys holds one, built from it when the palette is made.
inline constexpr SInt16 kKeyingViewID = 2137;
inline constexpr IDType kKeyingView = FOUR_CHAR_CODE("tool");
// The tabs of the chroma-key and all-tools palettes, and their any-angle slider.
inline constexpr IDType kTabs = FOUR_CHAR_CODE("stab");
inline constexpr IDType kAngleSlider = FOUR_CHAR_CODE("angl");

// The first subview of the page that reports itself selected; none without a page.
TDropPreviewImage* SelectedFrameOf(TView* page);
// The view and every view around it up to its window are shown (the window itself may be hidden).
bool ShownInWindow(const TView* view);
// Builds the keying view into the view at that place; none when it cannot be built (the keying side's class is
// missing from the program), and the palette then goes without it.
TView* AddKeyingView(TView* into, const CLongPoint_AC& location);
// The keying view of the palette handed the frame, or its modes reset; nothing without a keying view.
void PrepareKeyingView(TWindow* palette, TDropPreviewImage* frame);
void ResetKeyingViewModes(TWindow* palette);
// Shows the value in the window's text or number field of that identifier (decimal); nothing without it.
void ShowNumber(TView* within, IDType id, long value);
// Sets the control of that identifier; nothing without it.
void SetControl(TView* within, IDType id, long value);
// The colour fine-tuning window closed and freed when it is open.
void CloseColourTuning();

} // namespace palettes

// A slider that shows its value in the field 'valu' beside it (in its enclosing view) and keeps the colour view it
// lies in up to date (the window's classic 'clad' and Core Image 'civw' views when it lies in neither): while the
// Command key is held the classic view follows the slider as it moves, otherwise both follow once it is let go.
class TShowValueScrollBar : public TScrollBar {
public:
    TShowValueScrollBar() = default;
    TShowValueScrollBar(const TShowValueScrollBar&) = default;
    ~TShowValueScrollBar() override = default;
    TShowValueScrollBar* Clone() const override { return new TShowValueScrollBar(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void SetValue(long value, bool redraw) override;
    void TrackScrollBar(SInt16 part) override;

    long GetLastShownValue() const { return fLastShown; }

private:
    // The value remembered and shown, and the classic colour view 'clad' recomputed.
    void TakeValue();
    // The colour view of that identifier the slider works: the one it lies in, none when it lies in the other.
    TView* ColourView(IDType id) const;

    long fLastShown = 0;
    bool fTracking = false;
};

// The any-angle slider: the palette's frame moves in its cheap dragging state while the slider is tracked.
class TRotateAnyAngleScrollBar : public TScrollBar {
public:
    TRotateAnyAngleScrollBar() = default;
    TRotateAnyAngleScrollBar(const TRotateAnyAngleScrollBar&) = default;
    ~TRotateAnyAngleScrollBar() override = default;
    TRotateAnyAngleScrollBar* Clone() const override { return new TRotateAnyAngleScrollBar(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// Tabs whose whole window is drawn again after a click, so that the panels around them follow.
class TMySmallTabbedView : public TSmallTabbedView {
public:
    TMySmallTabbedView() = default;
    explicit TMySmallTabbedView(const TextStyle& style) : TSmallTabbedView(style) {}
    TMySmallTabbedView(const TMySmallTabbedView&) = default;
    ~TMySmallTabbedView() override = default;
    TMySmallTabbedView* Clone() const override { return new TMySmallTabbedView(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
