// The framework's question for the system version: the Gestalt system version code (0x104B for 10.4.11), which
// the programs compare with the level a service first came with.
#pragma once

#include "platform/cocoa/SystemInfo.h"

inline long GetSystemVersion_AC() {
    return cocoa::SystemVersionCode();
}
