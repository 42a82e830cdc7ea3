// The open state of a device.
#include "printcenter/drivers/AbstractDevice.h"

#include "printcenter/drivers/Exception.h"

void AbstractDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    fIsOpen = true;
}

void AbstractDevice::Close() {
    fIsOpen = false;
}
