// System queries from uname.
#include "platform/cocoa/SystemInfo.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace cocoa {

namespace {

std::atomic<long> gVersionOverride{-1};
std::atomic<long> gArchitectureOverride{-1};

} // namespace

SystemVersionNumbers RunningSystemVersion() {
    SystemVersionNumbers numbers;
    struct utsname name {};
    if (::uname(&name) == 0)
        std::sscanf(name.release, "%d.%d.%d", &numbers.major, &numbers.minor, &numbers.patch);
    return numbers;
}

long SystemVersionCode() {
    const long code = gVersionOverride;
    return code >= 0 ? code : kLayerSystemVersionCode;
}

long NativeArchitectureCode() {
    if (const long code = gArchitectureOverride; code >= 0)
        return code;
    struct utsname name {};
    if (::uname(&name) != 0)
        return 0;
    const char* machine = name.machine;
    if (std::strcmp(machine, "x86_64") == 0 || (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0))
        return gestaltIntel;
    if (std::strncmp(machine, "ppc", 3) == 0)
        return gestaltPowerPC;
    if (std::strcmp(machine, "m68k") == 0)
        return gestalt68k;
    return 0;
}

int ProcessRunsNatively() {
    return 1;
}

void SetSystemVersionCodeForTesting(long code) {
    gVersionOverride = code;
}
void SetNativeArchitectureCodeForTesting(long code) {
    gArchitectureOverride = code;
}

} // namespace cocoa
