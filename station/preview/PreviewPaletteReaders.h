// The preview window's answers to what the widgets' palettes and top bars read of it: the thumbnail window's height
// for the thumbnail-size setting, the print toolbar's height, the palettes-over-preview flag ('pwwi'), the main view
// of a mode and the hiding and showing of the floating windows. The station's start-up installs them in place of
// the factory answers.
#pragma once

#include "widgets/PaletteReaders.h"

PaletteReaders PreviewPaletteReaders();
// Installs them (SetPaletteReaders); answers the readers replaced.
PaletteReaders InstallPreviewPaletteReaders();
