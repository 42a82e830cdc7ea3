// The open state of a device.
#include "printcenter/core/devices/AbstractDevice.h"

#include "printcenter/core/devices/Exception.h"

void AbstractDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    fIsOpen = true;
}

void AbstractDevice::Close() {
    fIsOpen = false;
}
