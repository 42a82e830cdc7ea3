// The file overlays' display copies: a graphic reduced to what a screen shows, kept in a cache file beside the
// graphic while the graphic's dates stay the same, and the preview drawing that uses it. The cache files are the
// input handlers' (they sit above the layout model).
#pragma once

#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/layout/TOverlayObject.h"

// The mask helpers: every pixel's alpha into its colour channels (a grey picture of the mask; -1 with message 2
// of string list 4101 without an offscreen, with its warning when it cannot be locked); the red channel of
// the source into the destination's alpha (same size only: 0, else -1); and a scaled copy that scales the alpha
// with the colour (0; -1 without an offscreen, -2 when the scaled copy fails).
SInt16 myCopyAlphaChannelToRGB(GWorldPtr offscreen);
SInt16 myCopyRChannelToAlpha(GWorldPtr source, GWorldPtr destination);
SInt16 myResizeAlphaChannel(GWorldPtr source, GWorldPtr destination);
SInt16 myResizeOverlayWithMask(GWorldPtr source, GWorldPtr destination);

// The reduced copy of a graphic for display: fitted (enlarged when smaller) into three quarters of the display
// that holds most of the application's active window (its bottom and right, so a display away from the origin
// keeps its offset), else of 1024 by 768, written as the cache file with the graphic's dates and its size in points.
// The full image is disposed; when the reduced offscreen cannot be made the full image is answered and no cache
// file is written.
GWorldPtr createCacheFileForOffscreen(GWorldPtr image, const FSSpec& cacheFile, UInt32 creation, UInt32 modification,
                                      const Rect& originalSize);
// The display offscreen of a file overlay (owned by the object as its overlay offscreen): from the cache file
// "<graphic> cache" when it belongs to this version of the graphic, else read at full size and reduced into a new
// cache file; originalSize becomes the graphic's size in points. Unless a cut-out, the input handler takes the
// graphic's name. Null when the graphic is missing.
GWorldPtr GetOverlayOffscreenFromRecordNumber(TFileOverlayObject& overlay);
// The resolution of a file overlay's preview form: the preview settings' print-preview resolution while the input
// handler composes a print preview with the high-resolution option on, else 72.
SInt16 FileOverlayPreviewResolution();
// Installs the two above as the file overlays' display (InstallFileOverlayDisplay), so that the print view's
// preview, thumbnail and print-preview pages draw file overlays from their cache files.
void InstallFileOverlayDisplayOfTheStation();
// The file overlay on the drag-and-drop page (TOverlayObject::PlaceOnDropPage): masked copy on, its display
// offscreen from the cache file, toned unless a cut-out, handed over as it is (mode 10).
TView* Draw4DragAndDrop(TFileOverlayObject& overlay, TView* dropView, Float32 scale, CPoint_AC offset,
                        SInt16 nodeRotation, CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone);
