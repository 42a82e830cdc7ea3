// Arithmetic on 16.16 fixed-point numbers (Fixed), as the layout editor's real coordinates use it.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

// The product and the quotient rounded to the nearest 1/65536 (halves upward). A result beyond the range is
// held at 0x7FFFFFFF or 0x80000000 by its sign, as is a division by zero (0x7FFFFFFF for a zero dividend).
Fixed FixMul(Fixed a, Fixed b);
Fixed FixDiv(Fixed a, Fixed b);
