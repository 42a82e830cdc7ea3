// The open state of a device.
#include "AbstractDevice.h"

#include "Exception.h"

void AbstractDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    fIsOpen = true;
}

void AbstractDevice::Close() { fIsOpen = false; }
