// The tool palettes as the rest of the station reaches them: their classes registered by name for the view
// descriptions, and what the page canvas and its frames ask of them.
#pragma once

#include "platform/carbon/MacTypes.h"

class TDropPreviewImage;
class TDropView;
class TPreviewImage;
class TWindow;

void RegisterPaletteClasses();

// The all-tools palette is setting up its template's defaults.
bool PaletteInSetupMode(TWindow* palette);
// The chroma-key or all-tools palette takes the frame being edited: the frame shows its values, the colour
// sliders work on it, the palette serves its page with the key's page offered for a chroma-key frame, and the
// keying view takes it.
void BindPaletteToFrame(TWindow* palette, TDropPreviewImage* frame);
// The chroma-key palette edits a picture of the preview window outside the template pages: its buttons shift and
// zoom it, its colour views adjust it.
void BindPaletteToPicture(TWindow* palette, TPreviewImage* picture);
// The chroma-key or all-tools palette has the picture it edits keep its settings.
void SavePaletteSettings(TWindow* palette);
// The drag-and-drop tool palette acts on that page, and shows the information of its selected frame again.
void SetPalettePage(TWindow* palette, TDropView* page);
void UpdatePaletteInfo(TWindow* palette);
// The tool the page's frames use while the palette shows: the chroma-key palette's page, the all-tools palette's,
// the drag-and-drop palette's option; the pointer for any other window.
OSType PaletteCurrentTool(TWindow* palette);
// A double click's zoom on the page, unless the chroma-key palette shows the key's tab (the click then keys).
void PaletteDoubleClickZoom(TDropPreviewImage* frame, SInt16 zoomKind);
