// What the palettes and top bars read of the preview window and its settings, which are built after the widgets:
// the heights of the thumbnail and print-toolbar windows, the preview-window flag of check box 'pwwi', the preview
// window's main preview views and its hiding of the other floating windows. The station's start-up installs these
// for the preview window; a reader missing answers the heights of the factory settings (thumbnail size 2: 162,
// print toolbar 3: 225), the flag off and nothing hidden, and is reported as a read of an empty slot. Without
// previewMainView, main view n is found by its identifier (not a fault: the preview window need not install it).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>

class TView;
class TWindow;

struct PaletteReaders {
    std::function<SInt16()> thumbNailWindowHeight;
    std::function<SInt16()> printToolbarWindowHeight;
    std::function<bool()> previewWindowFlag;
    std::function<TView*(TWindow* preview, SInt16 n)> previewMainView;
    std::function<void(TWindow* preview, bool show, bool keepThumbnails)> showFloatWindows;
};

// The heights of the factory settings (thumbnail size 2, print toolbar 3).
inline constexpr SInt16 kFactoryThumbnailWindowHeight = 162;
inline constexpr SInt16 kFactoryPrintToolbarWindowHeight = 225;

// Installs the readers; answers the ones replaced.
PaletteReaders SetPaletteReaders(PaletteReaders readers);

SInt16 getThumbNailWindowHeight();
SInt16 getPrintToolbarWindowHeight();
bool PreviewWindowFlagIsOn();
// The preview window's main preview view n: 'euv1' for 1, 'euv2' for 2, 'euv3' for 3, 5 and 6, 'euv4' for 4; null
// for any other n or when the window has no such view.
TView* GetPreviewMainView(TWindow* preview, SInt16 n);
void ShowPreviewFloatWindows(TWindow* preview, bool show, bool keepThumbnails);
