// The preview pictures kept in an image file's resource fork (a QuickTime file preview: 'pnot' id 0 pointing to a
// 'PICT'), made from the image scaled so that its longer side is 128 pixels, and the thumbnail embedded in the image
// file itself. Pictures returned belong to the caller, who disposes them (KillPicture).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QuickDraw.h"

// The longer side of a preview picture made here, and the size at or below which (both sides) one is too small.
constexpr SInt16 kPreviewLongSide = 128;
constexpr SInt16 kPreviewTooSmallSide = 127;

// The file preview picture; a too-small one is replaced by a new one first. Without a preview, with `create` a new
// one is made and stored as the file's preview (the file gains a resource fork when it has none); without `create`
// null, and the file is left as it was.
PicHandle GetThumbnailResourceFromFile(const FSSpec& file, bool create);
// Makes sure the file carries a usable preview: true only when a new file preview was added.
bool createThumbnailResourceForFile(const FSSpec& file);
// True when the file carries a 'pnot' resource with id 0.
bool hasThumbNail(TFile* file);
// The thumbnail embedded in the image file itself as a picture, or null.
PicHandle GetThumbnailFromFile(const FSSpec& file);
