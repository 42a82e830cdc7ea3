// Saving a finished page into an image file of a kind, as print to file and the yearbook output do: directly at
// the given file, or written first in the processor's working folder and then copied to it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CFSSpec_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

// The processor's working folder ("NELV PREFERENCES FOLDER ƒ"): its volume and its own directory ID in the parent
// field. The processor's start-up names it.
void SetImageSaverWorkingFolder(const FSSpec& folder);
FSSpec GetImageSaverWorkingFolder();

// Writes the page as a file of the kind at the given file: 0 and 1 write nothing, 2, 3, 4, 7, 8 and 9 go through
// the image writer at the resolution and quality, 5 is a raw pixel file, 6 the processor's TIFF with the
// resolution, any other kind writes nothing. True when the file was written or the kind writes nothing; false when
// the writer failed, and for kind 10, which this form does not write (its callers count what it answers true for).
// The page stays the caller's; the bool argument is not used.
bool NewSaveOffscreenToFile(SInt16 kind, GWorldPtr page, CFSSpec_AC file, bool unused, SInt16 resolution,
                            SInt16 quality);
// The same with kind 10 written like 3; with throughWorkingFolder not 0 the file is written under its name in the
// working folder, copied to the given file (an existing file there is not replaced) and deleted. False when the
// write or the copy fails; a working file whose copy failed is kept.
bool NewSaveOffscreenToFile(SInt16 kind, GWorldPtr page, CFSSpec_AC file, bool unused, SInt16 resolution,
                            SInt16 quality, SInt16 throughWorkingFolder);
// Always written under the file's name in the working folder; when written, `file` becomes the working file (its
// copy to the destination and its deletion are the caller's). The last argument is not used.
bool NewSaveOffscreenToFileNew(SInt16 kind, GWorldPtr page, FSSpec& file, bool unused, SInt16 resolution,
                               SInt16 quality, SInt16 unused2);

} // namespace processor
