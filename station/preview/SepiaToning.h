// Sepia toning and the six-value colour adjustment of 32-bit offscreens, shared by the preview, the page
// composition, the printer handlers and the layout objects. Every caller passes one offscreen as source and
// destination, so each operation changes it in place.
#pragma once

#include "foundation/AllocationFailureSeam.h"
#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h" // the tone codes kToneSepia and kToneOldTimeColor

// Tones with red, green and blue gamma curves (each value a percentage, magnitude below 100). All six values zero
// shows " ConvertOffscreenToSepia did NOTHING " and answers true with nothing changed. False when the working
// buffer cannot be made or a tone value is out of range (the destination is then not written).
bool ConvertOffscreenToSepia(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination);

// The toning callers use: kind 98 makes an old-time colour picture (the tone of the old-time photo settings, the
// colour copy laid over it by their opacity; `tone` is not used), every other kind a grey picture toned with
// `tone`. False when the toning could not run (no buffer, a tone out of range, no colour copy or mask): the
// caller then tells the operator; the picture may already have been turned grey.
bool ConvertOffscreenToSepiaNew(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination, SInt16 kind);

// The six-value colour adjustment through the lookup tables. All zero: true, nothing changed. False only when
// the working buffer cannot be made; values out of range leave the pixels as they were and still answer true.
bool ApplyColorSettingsToOffscreen(GWorldPtr source, myImageColorAdjustInfo values, GWorldPtr destination);

// Adjusts a handle of 3-byte pixels in place; what upd2500ColorAdjustRGBHandleLUT answers.
SInt16 upd2500ColorAdjustRGBHandle(char** buffer, SInt16 red, SInt16 green, SInt16 blue, SInt16 dark, SInt16 light,
                                   SInt16 gamma);
// 0 when done; -1 with nothing changed for a missing buffer, a size that is no multiple of 3 or a value outside
// -32..32. Rebuilds the three tables of myLUT first.
SInt16 upd2500ColorAdjustRGBHandleLUT(char** buffer, SInt16 red, SInt16 green, SInt16 blue, SInt16 dark, SInt16 light,
                                      SInt16 gamma);
// Replaces `value` by its adjusted value for one channel; always 0.
SInt16 getNewByteValueLUT(unsigned char& value, SInt16 channel, SInt16 dark, SInt16 light, SInt16 gamma);
// True for -32..32.
bool checkColorAdjRange(SInt16 value);

// The process-wide tables, red, green and blue, 256 entries each; two adjustments must not run at once.
extern unsigned char myLUT[3 * 256];

// Makes one working buffer of these operations fail (tests).
tAllocationFailureSeam& SepiaBufferAllocationSeam();
