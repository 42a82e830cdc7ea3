// The preview window's geometry: the thumbnail sizes it is laid out around, and the rules that place the window
// below the thumbnail strip, keep a palette column free at its right while the main view is narrow enough, and
// centre the main view. Rectangles are QuickDraw's (top, left, bottom, right); the rules are free functions so
// that they can be checked without a window.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"

// The thumbnail sizes kept for the thumbnail strip and the window rules: the width of one thumbnail and the height
// of the thumbnail window (the factory settings' size 2 until they are set).
void setThumbnailWidth(SInt16 width);
SInt16 getThumbnailWidth();
void setThumbNailWindowHeight(SInt16 height);
SInt16 getKeptThumbNailWindowHeight();
// The size of the picture of the last thumbnail cell built (zero before the first); an import of a picture to
// thumbnail size reads it.
void setThumbnailSize(CPoint_AC size);
CPoint_AC getThumbnailSize();

// The thumbnail window height for a setting of the thumbnail-size pop-up: 162 for 2, 220 for 3, 106 for any other.
// (The widgets' getThumbNailWindowHeight asks the station for this through its palette readers.)
SInt16 ThumbNailWindowHeightForSize(SInt16 thumbnailSize);
// Sets the thumbnail width and window height from the preview settings' thumbnail size (1 to 3); any other value
// leaves both as they are. The application calls it before it makes the preview window.
void SetupGlobal4WindowSizes();

// The width of the palette column kept free at the window's right, and the one a centred view leaves for it.
constexpr SInt16 kPaletteColumnWidth = 282;
constexpr SInt16 kCenteringPaletteWidth = 280;
// The main view sits this far below the window's top (the mode bar) and this far in from its other edges.
constexpr SInt16 kMainViewTopInset = 29;
constexpr SInt16 kMainViewInset = 5;
// The chroma-key template palette's column at the left in mode 6.
constexpr SInt16 kTemplatePaletteWidth = 246;

// The window's width for a main view: the window's width less the palette column when asked to keep it and the
// view still fits beside it; otherwise the window's width (negative widths count as 0).
SInt16 ComputeMaxWindowWidth(CRect_AC window, CRect_AC view, bool reserve);
// Where a view of that size sits centred in the window (the palette's width left out when asked); never negative.
CPoint_AC CenterPreviewImageView(CRect_AC window, CRect_AC view, bool reserve);

// The default frame of the preview window on a display (global coordinates) in a mode, before it is located.
CRect_AC PreviewDefaultFrame(const Rect& display, SInt16 thumbNailWindowHeight, SInt16 mode);
// Where the window's top-left goes: below the thumbnail window, at the display's left edge (in mode 6 after the
// frame's own left edge).
CPoint_AC PreviewDefaultLocation(const Rect& display, SInt16 thumbNailWindowHeight, SInt16 mode, SInt16 frameLeft);
