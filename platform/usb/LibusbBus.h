// The USB bus on libusb: units found at start and through libusb's hotplug events, each reported on the main run
// loop, and the device and interface interfaces over a libusb handle.
#pragma once

#include "platform/usb/IOUSBLib.h"

// The machine's USB bus. Start logs and answers false when libusb cannot be initialised.
std::shared_ptr<IOUSBBus> MakeLibusbBus();
