// The view access the printer settings panels share: number fields with their arrows, check boxes, pop-ups and
// groups found by identifier inside a panel, each call doing nothing (or answering its fallback) when the panel has
// no such view, as a model's layout may lack it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/MacAppTypes.h"

class TView;

namespace printerpanel {

// The arrows 'arrN' that belong to the number field 'numN'.
IDType ArrowOf(IDType field);

// Number fields: the value shown (held to the field's range), the value read, the range, and whether the field and
// its arrows take input (a disabled field is dimmed).
void SetNumber(TView* panel, IDType field, long value);
long GetNumber(TView* panel, IDType field, long fallback);
void SetNumberRange(TView* panel, IDType field, long minimum, long maximum);
void EnableNumber(TView* panel, IDType field, bool fieldEnabled, bool arrowEnabled);

// Check boxes: on for any value but 0; read as 0 or 1.
void SetBox(TView* panel, IDType box, long value);
SInt16 GetBox(TView* panel, IDType box, SInt16 fallback);

// Pop-ups: the current item, and one item of its menu enabled or disabled.
void SetItem(TView* panel, IDType popup, long item);
SInt16 GetItem(TView* panel, IDType popup, SInt16 fallback);
void EnableItem(TView* panel, IDType popup, SInt16 item, bool enable);

// Any view: shown or hidden; enabled or disabled and dimmed.
void ShowView(TView* panel, IDType id, bool shown);
void EnableView(TView* panel, IDType id, bool enable);
bool HasView(TView* panel, IDType id);

// Every control inside the panel (number fields, arrows, check boxes, pop-ups, sliders, buttons) but `kept`
// enabled or disabled and dimmed: a locked panel takes no input but the choice of the model it shows. Labels and
// groups are left alone.
void EnableControls(TView* panel, bool enable, IDType kept);

} // namespace printerpanel
