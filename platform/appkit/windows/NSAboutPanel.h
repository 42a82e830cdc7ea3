// The application's standard About panel (NSApplication's orderFrontStandardAboutPanel:): the program's name,
// version and copyright from its Info.plist, in a modal dialog over the window.
#pragma once

#include "platform/appkit/windows/NSWindow.h"

namespace cocoa {

void OrderFrontStandardAboutPanel(NSWindow* over = nullptr);

} // namespace cocoa
