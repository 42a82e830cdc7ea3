// Modal alerts with a title and a message, as AppKit's alert panels, raised from any thread: the calling thread
// is held until the operator answers. They are shown by the alert presenter of Dialogs.h (headless: written to
// standard error and the alert log, answered with the default button), through an alert resource that each
// program using them provides: "ALRT/<kNSAlertPanelID>.plist" whose message holds ^0 (the title) and ^1 (the
// message) and whose buttons are the panel's.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>

namespace cocoa {

constexpr SInt16 kNSAlertPanelID = 2000;

// Texts are Mac OS Roman, "\r" a line break; each is cut to 255 characters. Answers the button chosen (1 for the
// first), or -1 when the program has no such alert resource.
SInt16 NSRunAlertPanel(const std::string& title, const std::string& message);

} // namespace cocoa
