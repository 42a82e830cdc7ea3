// The page renderer's offscreen helpers: the one-entry cache of the picture loaded last (so a picture shown in
// several frames of a page is read once), reading a picture file at full size, clearing a rectangle, and fitting a
// finished page to an output rectangle.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"

class TFile;

namespace processor {

// The cache's offscreen (owned by the cache) and its key. A JPEG may be held decoded at fewer eighths of each side
// than 8 (its own size); the bounds it has at its own size, turned as it is held, go with it.
extern GWorldPtr gCurrentGWorld;
extern FSSpec gCurrentImageFSSpec;
extern Float32 gCurrentRotation;
extern myImageColorAdjustInfo gColorSettings;
extern SInt16 gImageSize;
extern SInt16 gCurrentEighths;
extern Rect gCurrentStoredBounds;

// Frees what the cache held and keeps the offscreen under the key, decoded at `eighths` of each side of the
// picture whose bounds at its own size are `stored` (unused for 8: the offscreen's own).
void SetCurrentImageGWorldPtr(GWorldPtr offscreen, const FSSpec& file, Float32 rotation,
                              const myImageColorAdjustInfo& colors, SInt16 size, SInt16 eighths = 8,
                              const Rect& stored = {});
// The cached offscreen when the key matches exactly (name, volume and folder, a rotation that compares equal, the
// six colour values, the size) and it was decoded at `least` eighths of each side or more, so a frame is never
// given fewer pixels than it needs; the cache keeps it. Any difference frees it and answers null.
GWorldPtr GetCurrentImageGWorldPtr(const FSSpec& file, Float32 rotation, const myImageColorAdjustInfo& colors,
                                   SInt16 size, SInt16 least = 8);
// The cached picture's bounds at its own size (its own bounds when decoded at its own size); empty without one.
Rect CurrentImageStoredBounds();
void DisposeCurrentImageGWorldPtr();

// The file's picture at full size, or null; the caller owns it. The file object is closed in every case; the last
// three arguments are not used.
GWorldPtr ReadFile2(TFile* file, SInt16 unused1, Float32 unused2, bool& unused3);

// Paints the rectangle white (message 7 of list 4101 for a missing offscreen, warning 3 when it cannot be locked).
void clearOutGWorld2(GWorldPtr offscreen, const Rect& rect);

// A new offscreen of the rectangle's size holding the page: scaled to fit (mode 2) or cropped to fill (mode 1)
// when the rectangle is narrower or lower than the page, else copied unscaled and centred. The page is released on
// success; null (the page untouched) when the new offscreen cannot be made.
GWorldPtr CropGWorldToNewSize(GWorldPtr page, const Rect& rect, SInt16 mode);
// A new offscreen exactly the size of the largest rectangle of the page's proportions inside the rectangle, holding
// the scaled page; the page is released on success, kept when null is answered.
GWorldPtr ResizeToNewSize(GWorldPtr page, const Rect& rect);

} // namespace processor
