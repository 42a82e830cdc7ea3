// What the preview image views hand off: the list actions of the image pop-up menu 'pop9' and the drop of a
// picture ('prim' package) on a view.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"

class TDataPackage;
class TView;

// Performs the pop-up menu's list action for the picture at the 1-based list position; true when the item was
// handled here. The view's own items (turning, zooms, side by side, crop marks) and every item with a position
// outside the list answer false, so that the view acts on them.
bool DoImagePopupMenuChoice(short item, short position);

// The drop of a picture on a preview image view: the view shows it, announced as picked by hand (1343).
void HandleShowPI(TView* view, const CLongPoint_AC& point, TDataPackage* package);

// The partner template a picture of that orientation (1 landscape, 2 portrait) asks for in the template modes: the
// template's name in upper case up to its "_PORTRAIT" (or "_LANDSCAPE") marker, everything after the marker
// dropped, followed by the picture's own marker. False when the name already carries the picture's marker or the
// orientation is neither.
bool PartnerTemplateName(const CStr255_AC& templateName, SInt16 orientation, CStr255_AC& partner);
