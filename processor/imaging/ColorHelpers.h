// The processor's colour entry points: colour matching of a page between the two profiles its job names, the
// installed-profile lookup that refreshes those references, and the sepia, old-time colour and six-value colour
// adjustments of a page with the values its job carries (the processor keeps no toning settings of its own).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/colorsync/ColorSync.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"

namespace processor {

// Colour matching

// The first installed profile, in search order, of class `profileClass` whose file name equals `name` (a Pascal
// string, compared exactly). True and the profile's file in `found`; false with `found` unchanged.
bool FindProfile(OSType profileClass, FSSpec* found, ConstStr255Param name);
// Matches the page in place from the record's input profile to the output profile of printer type `printerType`.
// False, the pixels untouched, without colour matching, when the record's switch or the type's switch is off, for
// a missing page or record, a type outside the record's entries, or when a profile cannot be opened or the match
// fails.
bool matchInputAndOutput(GWorldPtr page, const tColorSyncPrefs* record, SInt16 printerType);
// Matches a pixel map through the world and releases the world, as the station does.
CMError myCWMatchPixMap(CMWorldRef world, PixMapHandle pixMap);

// Toning and colour adjustment (each changes the offscreen in place: callers pass one offscreen as source and
// destination)

// The grey and toned picture of tone 99 (and any kind but 98) with `tone`; kind 98 the old-time colour picture with
// the tone (the first 12 bytes) and opacity of the job's old-time values: the toned page under the kept colour copy
// at opacity per cent. Always true, as callers have relied on; a toning that could not run leaves the page as far
// as it got.
bool ConvertOffscreenToSepiaSpooler(GWorldPtr source, myImageColorAdjustInfo tone, GWorldPtr destination, SInt16 kind,
                                    const tOldTimePhotoPrefs& oldTime);
// The six values red, green, blue, dark, light and gamma taken from the low 16 bits of the first number of value
// records 0, 1, 2, 3, 4 and 6, then the six-value adjustment through the lookup tables. All zero: true, nothing
// changed. False when the working buffer cannot be made; values outside -32 … 32 leave the pixels and answer true.
bool ApplyColorSettingsToOffscreen(GWorldPtr source, const myUpdColorAdjustInfo& values, GWorldPtr destination);
// The six-value adjustment itself (the renderer's Sony and Kodak kinds hand their six values directly).
bool ApplyColorSettingsToOffscreen(GWorldPtr source, myImageColorAdjustInfo values, GWorldPtr destination);

} // namespace processor
