// The machine's primary network hardware (MAC) address, which some printers take as a client's identity: the
// address of the interface that carries the default route, else of the first interface by name that has a
// non-zero address and is not the loopback.
#pragma once

#include <string>

namespace tcp {

// Writes the six bytes to `out` and answers true; false (out untouched) when the machine has no such interface.
// `sysfsRoot` and `routeTable` let tests give a machine of their own.
bool PrimaryHardwareAddress(unsigned char out[6], const std::string& sysfsRoot = "/sys/class/net",
                            const std::string& routeTable = "/proc/net/route");

} // namespace tcp
