// Kept where the keyer's made picture used to lie, for the includes that still name this path.
// FIXME: station/input and processor/render's tests still include it from here; once they include
// station/keyer/testsupport/SyntheticKeyPicture.h, this header goes.
#pragma once

#include "station/keyer/testsupport/SyntheticKeyPicture.h"
