// Keying a picture for print: the layout model's image object hands over the camera picture resized to the print
// size, the replacement background and an output offscreen, and one complete keying pass runs through a manager
// of its own, with the picture's masks and the matte softening scaled to the canvas's resolution.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/keyer/KeyerCore.h"

// The scale of the exclusion mask's stored coordinates in print (kept: stored masks and their printed positions
// rely on it).
constexpr float kPrintExclusionMaskScale = 2.0f;

// Keys the foreground over the background into the output: true when the output holds the keyed picture. The block
// is copied, not changed. The foreground and background are handed over: the keying disposes each as soon as its
// map is filled and clears the caller's pointer then, on success and on failure alike, so a caller that falls back
// to drawing the unkeyed picture finds out from its pointer whether it still has one. On an allocation failure the
// operator is told, and the result is false; without a foreground or background the result is false, silently.
bool doNewChromaKeying2(GWorldPtr& foreground, GWorldPtr& background, GWorldPtr output, const fixcoef& block,
                        const Rect& junkRect, const FSSpec* imageFile, DestRect destination, SourceRect source,
                        SInt16 angle, GWorldPtr exclusionSource, bool hasJunkMask);

// The stand-alone keying test window (view resource 2120), opened by menu command 1253.
// FIXME: what the keying test window holds is not known, so the station's resources hold no view 2120 and the view
// server reports it missing.
void TestChromaKey();
constexpr SInt16 kKeyingTestViewID = 2120;

// Lets the operator pick a picture file for the keying window: the offscreen passed in is disposed and replaced by
// the picture read from the file chosen, whose reference is returned. 0, or the dialog's error (the offscreen then
// as it was); ioErr when the picture cannot be read, the offscreen passed in then kept.
OSErr PromptAndLoadImage(GWorldPtr& offscreen, FSSpec* file);

// The scaling factor of the matte softening: the templates' resolution over the current canvas's, or over 72 in
// print preview (at least 0.5 once the manager takes it).
float printKeyingScale();

// Whether the current input handler composes a print preview.
// The input handlers lie above this library: the station's start-up installs the answer
// (TNELVFileHandler::IsPrintPreview of the current handler).
using PrintPreviewQuery = bool (*)();
void SetPrintPreviewQuery(PrintPreviewQuery query);
