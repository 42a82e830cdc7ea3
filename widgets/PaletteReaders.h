// What the palettes and top bars read of the preview window and its settings, which are built after the widgets:
// the heights of the thumbnail and print-toolbar windows, the preview-window flag of check box 'pwwi', the preview
// window's main preview views and its hiding of the other floating windows. The preview window installs these at
// start-up; until then the heights are those of the factory settings (thumbnail size 2: 162, print toolbar 3: 225),
// the flag is off, main view n is found by its identifier and nothing is hidden.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>

class TView;
class TWindow;

// FIXME: the preview window and its settings do not install their readers yet; the preview window does at start-up
// once it is built (getThumbNailWindowHeight, getPrintToolbarWindowHeight, the 'pwwi' flag of getMyPreviewPrefs,
// TPreviewImageWindow::GetPreviewMainView and ShowFloatWindows, which also keeps the list of the windows it hid).
struct PaletteReaders {
    std::function<SInt16()> thumbNailWindowHeight;
    std::function<SInt16()> printToolbarWindowHeight;
    std::function<bool()> previewWindowFlag;
    std::function<TView*(TWindow* preview, SInt16 n)> previewMainView;
    std::function<void(TWindow* preview, bool show, bool keepThumbnails)> showFloatWindows;
};

// Installs the readers (an empty function keeps the default answer); answers the ones replaced.
PaletteReaders SetPaletteReaders(PaletteReaders readers);

SInt16 getThumbNailWindowHeight();
SInt16 getPrintToolbarWindowHeight();
bool PreviewWindowFlagIsOn();
// The preview window's main preview view n: 'euv1' for 1, 'euv2' for 2, 'euv3' for 3, 5 and 6, 'euv4' for 4; null
// for any other n or when the window has no such view.
TView* GetPreviewMainView(TWindow* preview, SInt16 n);
void ShowPreviewFloatWindows(TWindow* preview, bool show, bool keepThumbnails);
