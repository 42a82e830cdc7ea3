// The processor's image helpers that the page renderer and the image frames call: colour adjustment, the overlay
// graphic, the sepia and old-time tone, colour matching and the profile search.
// FIXME: these forward to the processor's image helpers (processor/imaging), which land separately; until then
// each answers that it changed nothing.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

bool ApplyColorAdjustment(GWorldPtr picture, const myImageColorAdjustInfo& colors);
GWorldPtr GraphicOnOffscreen(ConstStr255Param name, ConstStr255Param category);

} // namespace processor

#include "platform/files/Files.h"
#include "prefs/OldTimePhotoPrefs.h"

namespace processor {

// The page toned with the sepia colour (tone 99) or the old-time photo values (tone 98).
bool ConvertPageTone(GWorldPtr page, const myImageColorAdjustInfo& sepia, SInt16 tone,
                     const tOldTimePhotoPrefs& oldTime);
// The installed profile of the class that the stored reference names; false when there is none.
bool FindPageProfile(const FSSpec& stored, OSType profileClass, FSSpec& found);
// The page matched from the input profile to the output profile in place.
bool MatchPage(GWorldPtr page, const FSSpec& input, const FSSpec& output);
// A printer's 122-byte colour adjustment applied to the page in place.
bool ApplyPrinterColorAdjustment(GWorldPtr page, const myUpdColorAdjustInfo& colors);

} // namespace processor
