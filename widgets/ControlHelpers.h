// Enabling, dimming, showing and hiding controls in one call, the framework alert with the drawing port set aside,
// and the inset of a floating window's rectangle.
#pragma once

#include "platform/carbon/MacTypes.h"

class TButton;
class TView;

// Nothing for a null view; otherwise enables or disables it without redrawing and dims it when disabled (undims
// when enabled), redrawing. Answers `enable`.
bool EnableControl(TView* view, bool enable);
void EnableButton(TButton* button, bool enable);
// Shows or hides the view without redrawing, then EnableControl(view, enable).
bool EnableControl(TView* view, bool enable, bool show);
// EnableControl on each direct subview.
void EnableSubViews(TView* view, bool enable);
// Enabling: EnableControl(view, true). Disabling: the view gives up the target and is disabled, redrawn, not
// dimmed.
void EnableText(TView* view, bool enable);

// The framework's alert with no port current while it shows; the port and device are put back afterwards.
SInt16 myMacAppAlert(SInt16 alertID, void* filter);

// left + 5, right - 5, bottom - 5, top + 15 (0 with the flat flag) + 20 more with the title flag.
Rect FitFloatingWindowToScreen(const Rect& rectangle, bool titleFlag, bool flatFlag);
