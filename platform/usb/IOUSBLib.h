// The USB side of IOKit as the print center uses it: a unit's device interface (its ids, speed, string indexes and
// requests on the default pipe), the interface interface of one of its interfaces (its class, numbers, pipes and
// transfers), and the bus that reports units arriving and going away. The real bus stands on libusb
// (LibusbBus.h); platform/testing holds a simulated one behind the same classes.
//
// Every transfer is bounded: a time-out in milliseconds and a stop request, which the caller's queue raises to end
// a transfer at once (it then fails with kIOReturnAborted).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using IOReturn = SInt32;

// The result codes, with IOKit's values (the drivers print and compare them).
constexpr IOReturn kIOReturnSuccess = 0;
constexpr IOReturn kIOReturnError = IOReturn(0xE00002BCu);
constexpr IOReturn kIOReturnNoMemory = IOReturn(0xE00002BDu);
constexpr IOReturn kIOReturnNoDevice = IOReturn(0xE00002C0u);
constexpr IOReturn kIOReturnNotPrivileged = IOReturn(0xE00002C1u);
constexpr IOReturn kIOReturnBadArgument = IOReturn(0xE00002C2u);
constexpr IOReturn kIOReturnExclusiveAccess = IOReturn(0xE00002C5u);
constexpr IOReturn kIOReturnUnsupported = IOReturn(0xE00002C7u);
constexpr IOReturn kIOReturnNotOpen = IOReturn(0xE00002CDu);
constexpr IOReturn kIOReturnTimeout = IOReturn(0xE00002D6u);
constexpr IOReturn kIOReturnOverrun = IOReturn(0xE00002E8u);
constexpr IOReturn kIOReturnAborted = IOReturn(0xE00002EBu);
constexpr IOReturn kIOReturnNotFound = IOReturn(0xE00002F0u);
constexpr IOReturn kIOUSBPipeStalled = IOReturn(0xE000404Fu);

// The interest message of a unit that went away.
constexpr UInt32 kIOMessageServiceIsTerminated = 0xE0000010u;

// Device speeds as GetDeviceSpeed answers them.
enum : UInt8 { kUSBDeviceSpeedLow = 0, kUSBDeviceSpeedFull = 1, kUSBDeviceSpeedHigh = 2, kUSBDeviceSpeedSuper = 3 };
// Pipe properties.
enum : UInt8 { kUSBControl = 0, kUSBIsoc = 1, kUSBBulk = 2, kUSBInterrupt = 3 };
enum : UInt8 { kUSBOut = 0, kUSBIn = 1 };
// The printer interface class.
constexpr UInt8 kUSBPrintingClass = 7;

struct IOUSBDevRequest {
    UInt8 bmRequestType = 0;
    UInt8 bRequest = 0;
    UInt16 wValue = 0;
    UInt16 wIndex = 0;
    UInt16 wLength = 0;
    void* pData = nullptr;
    UInt32 wLenDone = 0; // bytes moved
};

// A stop request asked between the slices of a transfer; empty: none.
using USBStopRequest = std::function<bool()>;

// One interface of a unit (IOUSBInterfaceStruct). Pipe 0 is the default control pipe; pipes 1 to
// GetNumEndpoints are the interface's endpoints in descriptor order.
class IOUSBInterfaceInterface {
public:
    virtual ~IOUSBInterfaceInterface() = default;

    // Claims the interface for this process; a kernel printer driver that holds it is detached first and
    // reattached by USBInterfaceClose.
    virtual IOReturn USBInterfaceOpen() = 0;
    virtual IOReturn USBInterfaceClose() = 0;

    // What the interface is
    virtual IOReturn GetInterfaceClass(UInt8* interfaceClass) = 0;
    virtual IOReturn GetInterfaceNumber(UInt8* number) = 0;
    virtual IOReturn GetAlternateSetting(UInt8* setting) = 0;
    virtual IOReturn GetConfigurationValue(UInt8* value) = 0;
    virtual IOReturn GetNumEndpoints(UInt8* count) = 0;
    virtual IOReturn GetPipeProperties(UInt8 pipeRef, UInt8* direction, UInt8* number, UInt8* transferType,
                                       UInt16* maxPacketSize, UInt8* interval) = 0;

    // Transfers
    // A request on the pipe (0: the default pipe).
    virtual IOReturn ControlRequest(UInt8 pipeRef, IOUSBDevRequest& request) = 0;
    // Writes all `size` bytes within the time-out; kIOReturnTimeout when they did not all go.
    virtual IOReturn WritePipeTO(UInt8 pipeRef, const void* buffer, UInt32 size, UInt32 timeoutMs,
                                 const USBStopRequest& stop) = 0;
    // Reads what comes, at most `size` bytes; `size` becomes the count read. kIOReturnTimeout when nothing came.
    virtual IOReturn ReadPipeTO(UInt8 pipeRef, void* buffer, UInt32& size, UInt32 timeoutMs,
                                const USBStopRequest& stop) = 0;
    virtual IOReturn ClearPipeStallBothEnds(UInt8 pipeRef) = 0;
};

// One unit (IOUSBDeviceStruct197).
class IOUSBDeviceInterface {
public:
    virtual ~IOUSBDeviceInterface() = default;

    virtual IOReturn USBDeviceOpen() = 0;
    virtual IOReturn USBDeviceClose() = 0;

    // What the unit is
    // The unit's name in the registry: its product string.
    virtual std::string GetRegistryName() = 0;
    // The registry entry of the unit, as the bus reports its removal.
    virtual UInt64 GetRegistryEntryID() = 0;
    virtual IOReturn GetDeviceVendor(UInt16* vendor) = 0;
    virtual IOReturn GetDeviceProduct(UInt16* product) = 0;
    virtual IOReturn GetDeviceSpeed(UInt8* speed) = 0;
    virtual IOReturn USBGetManufacturerStringIndex(UInt8* index) = 0;
    virtual IOReturn USBGetProductStringIndex(UInt8* index) = 0;
    virtual IOReturn USBGetSerialNumberStringIndex(UInt8* index) = 0;

    // A request on the default pipe.
    virtual IOReturn DeviceRequest(IOUSBDevRequest& request) = 0;
    // The interface interfaces of every interface of the current configuration, in descriptor order.
    virtual std::vector<std::unique_ptr<IOUSBInterfaceInterface>> CreateInterfaceInterfaces() = 0;
};

// The units of the bus, as they come and go. Both callbacks run on the main run loop.
class IOUSBBus {
public:
    using DeviceAdded = std::function<void(std::unique_ptr<IOUSBDeviceInterface>)>;
    using DeviceTerminated = std::function<void(UInt64 registryEntryID, UInt32 message)>;

    virtual ~IOUSBBus() = default;

    // Reports every unit attached now, then every arrival and removal until Stop. False when the bus cannot be
    // watched (no USB on this machine); the reason is logged.
    virtual bool Start(DeviceAdded added, DeviceTerminated terminated) = 0;
    // No callback runs after Stop returns.
    virtual void Stop() = 0;
};
