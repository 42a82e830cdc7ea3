// The processor's about window (window 1701): its name and version, posed modally until OK.
#pragma once

#include "platform/carbon/MacTypes.h"

constexpr SInt16 kProcessorAboutWindowView = 1701;

namespace processor {

// The about command and the status window's about button.
void showAboutBox();
// Makes window 1701, shows the bundle's short version in 'vers' ("Ver: " and the version), poses it modally and
// then closes and frees it; one beep when the window cannot be made.
void showAboutBoxNew2();

} // namespace processor
