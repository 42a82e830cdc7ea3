// The internet-upload settings: the upload folder, the station's location number and how pictures are prepared for
// upload.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

// FIXME: only the location number; the whole 1224-byte record (stored without conversion), its factory defaults
// and validation are not built yet.
struct tInternetUploadPrefs {
    SInt16 locationNumber;
};

tInternetUploadPrefs* getMyInternetUploadPrefs();
// The location number printed "%04i", or "L%04i" for the prefixed form (31 characters at most).
CStr255_AC getLocationIDString(Boolean prefixed);
