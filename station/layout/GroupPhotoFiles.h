// The group-photo placeholder pictures: a layout names its group photo by number ("Group Photo " and the number),
// and the station makes placeholders for the first numbers at start-up so that those names always exist.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

// "Group Photo " followed by n in decimal.
CStr255_AC GroupPhotoFileName(SInt16 n);

// Makes the placeholder "Group Photo n" in the group-photo folder (a folder reference: its own directory ID in the
// parent field), unless a file of that name is there: a 200 by 200 pixel JPEG at 72 dpi with the name drawn at text
// size 24 in the default font. noErr when the file is there afterwards (made or found), else why it was not made.
OSErr createGroupPhotoFile(SInt16 n, const FSSpec& groupPhotoFolder);
