// The current overlay category: the sub-folder of the overlay folder whose graphics the station offers.
#pragma once

#include "platform/carbon/MacTypes.h"

// Makes the named sub-folder of the overlay folder the current category (the name is cut to 31 characters). The
// category windows, the settings and the print of current-category overlays set it.
void setCurrentCategory(ConstStr255Param name);
// The current category's name; empty until one was set.
void getCurrentCategory(Str31 name);
