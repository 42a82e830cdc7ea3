// The modal mask dialogs of the keying window and the tool palettes' keying view: the floating windows around them
// hidden while they are up, the junk-mask rectangle of the keying window, and the mask editor that draws a
// picture's junk or exclusion mask and stores it in the picture's file.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"

#include <vector>

// Every visible floating window, those other than 'vdeo', 'slwd' and 'show' hidden; the list holds them all, so
// that ShowFloatWindowsAgain shows each again (the ones left visible too, which changes nothing for them).
std::vector<CHandlerRef_AC<TWindow>> getAndHideAllFloatWindows();
void ShowFloatWindowsAgain(const std::vector<CHandlerRef_AC<TWindow>>& windows);

// The junk-mask dialog (view 2152) over the image (the caller's), starting from the rectangle as its selection;
// true with the rectangle (view coordinates, the next dialog's start) when it ends with OK.
bool PoseJunkMaskRectangleDialog(GWorldPtr image, Rect& rectangle);

// The mask editor of the dialog view (2152 the junk mask, 2158 the exclusion mask) over the image (the caller's),
// loaded with the mask stored in the file; on OK the shapes drawn are stored there. True when it ended with OK.
bool PoseMaskEditorDialog(SInt16 dialogView, GWorldPtr image, const FSSpec& file);

// The exclusion dialog (view 2158) over the image (the caller's): the records' selections and the points, in the
// image's pixels, are shown and read back whatever the answer; true when it ended with OK.
bool PoseExclusionOutlineDialog(GWorldPtr image, MaskRecords& records, MaskPoints& points);
