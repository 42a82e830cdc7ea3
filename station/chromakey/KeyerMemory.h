// Kept where a header of the keyer's core used to lie, for the includes that still name this path.
// FIXME: station/input and processor/render's tests still include it from here; once they include
// station/keyer/KeyerMemory.h, this header goes.
#pragma once

#include "station/keyer/KeyerMemory.h"
