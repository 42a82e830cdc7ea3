// Keying an image frame's picture onto what the print page already shows behind the frame: the picture is resized
// to the frame's place, the page behind it is taken as the background and the keyer puts the two together.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/chromakey/KeyerCore.h"
#include "station/input/TNELVFileHandler.h"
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

// Results of the renderings: drawn; nothing drawn; no picture index; the picture could not be read; the
// high-quality resize failed.
enum : SInt16 {
    kFrameDrawn = 1,
    kFrameNotDrawn = 0,
    kNoPictureIndex = -97,
    kPictureUnreadable = -98,
    kResizeFailed = -99
};

// The chroma-key preview of one picture of the current input handler's list in the frame: the picture becomes the
// current one, is read at the frame's rotation, cropped to fill the frame (centred), zoomed and shifted by the
// frame's own zoom and offset, drawn (keyed for a composite frame, turned for a free angle) and framed at 72. An
// index outside the list (below 1 or above the count, −1 aside) leaves the frame empty and answers −98, as a
// picture that cannot be read does. The picture read is freed on every path.
// FIXME: the picture's stored chroma-key properties, its external mask and the handler's post-processing, and the
// resize settings' qualities and the preview settings' crop position (the one-up and preview settings are not
// built), are left out: quality 1 for enlargements and 2 for reductions, the crop centred. A composite frame keys
// with the frame's own coefficients and draws unkeyed without them (the default keying settings are not built).
SInt16 Draw4CKPreview(TImageObject& frame, GWorldPtr destination, SInt16 pictureIndex, SInt16 resolution,
                      TNELVFileHandler* handler = getCurrentInputHandler());
