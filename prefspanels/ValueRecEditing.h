// The editing every printer panel shares on its value records: the number fields 'num0' to 'num9', each with its
// arrows 'arr0' to 'arr9' (a TArrowsControl) beside it, and the sliders that show their value in a number view.
#pragma once

#include "platform/macapp/MacAppTypes.h"

class TEventHandler;
class TView;

// Shows `value` in the number field `field` of `panel`, held to the field's range; false when there is no such
// number field.
bool SetValueInRange(TView* panel, IDType field, long value);
// The common editing of the printer panels, run after the framework has had the event: an upper or lower arrow
// 'arrN' (mUpArrowHit, mDownArrowHit) moves its field 'numN' one up or down within the field's range; a changed
// control (event 14) has its value copied into the number view 'valu' of its enclosing view. True when the event
// was one of these.
bool HandleValueRecEvent(EventNumber eventNumber, TEventHandler* source);
