// Keying an image frame's picture onto what the print page already shows behind the frame: the picture is resized
// to the frame's place, the page behind it is taken as the background and the keyer puts the two together.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/chromakey/KeyerCore.h"
#include "station/layout/TImageObject.h"

// Resizes sourceRect of the foreground (with the high-quality resize of the quality given) to destinationRect's
// size, keys it with the coefficients over what destinationRect of the destination holds, and copies the keyed
// picture there; when the keyer fails, the unkeyed resized picture goes there instead. The frame gives its free
// angle, picture file, last rendering's rectangles and garbage-mask record 2. The image cache is emptied afterwards
// and the work offscreens are freed on every path. False when the work offscreens cannot be made or the resize
// fails (nothing is drawn then). No copy of the customer's picture is ever written anywhere (whatever keys are
// held).
// FIXME: the keying values of a drop image's keyer and of the picture's stored chroma-key properties need the
// page-composition view and the input handler's picture records; the coefficients are the caller's here.
bool DoChromaKeying(TImageObject& frame, GWorldPtr foreground, GWorldPtr destination, const Rect& sourceRect,
                    const Rect& destinationRect, SInt16 quality, const fixcoef& coefficients);
