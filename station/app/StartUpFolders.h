// The stored folders of the settings records that start-up checks: each is found again through its stored alias, or
// replaced by the station's own folder of its kind beside the applications when its record allows it.
#pragma once

#include "foundation/StoredRecords.h"

// When the alias stored under the record's alias id no longer finds the folder and the record's first flag is on,
// the folder of `defaultName` in the application folder (made when missing) is copied into the record's location
// and its alias stored. With the flag off the record stays as it was and `missingMessage` is shown (nothing is said
// for none). A folder the alias finds is written back into the record.
void ValidateFolderRecord(tFolderFSSpec& folder, const char* defaultName, const char* missingMessage);
