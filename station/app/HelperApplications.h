// The helper programs the station hands work to and the events it sends them: the disc burner, the barcode helper,
// the backup application, the point-of-sale application, the camera helper and camera application, the image
// editor chosen by the user, and the Finder. The events go over the helpers' command sockets (platform/ipc); each
// wait is bounded and a helper that cannot be reached simply does not get its event.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <string>

// The Finder
// Opens `count` files with the desktop's programs for them. paramErr when `count` is 0 or `items` null, else the
// first error met (fnfErr for a file that is not there, connectionInvalid when the desktop cannot be told).
OSErr FinderLaunch(long count, const FSSpec* items);
// The desktop's opener the Finder stands for ("xdg-open" on PATH unless set; tests set their own).
void SetDesktopOpener(const std::string& opener);
