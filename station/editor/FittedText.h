// A text cut with an ellipsis at its end so that it fits a width in the current port's font.
#pragma once

#include "platform/macapp/CStr255_AC.h"

CStr255_AC FittedToWidth(const CStr255_AC& text, SInt16 width);
