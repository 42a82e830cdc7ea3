// The device of one printer attached by USB: it finds printers as the bus reports them, opens the printer-class
// interface, moves data over its bulk pipes, reads string descriptors and the IEEE-1284 device id, and tells the
// printer list when a printer arrives or goes away. Device errors travel as IOKitError and LogicError.
//
// Every bulk transfer is bounded by the device time-out setting and ends at once on the stop request of the queue
// that owns the driver; either ends the transfer with an IOKitError, so a job is never taken as sent.
#pragma once

#include "platform/usb/IOUSBLib.h"
#include "printcenter/core/devices/AbstractDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class USBDevice : public AbstractDevice {
public:
    // Keeps both interfaces and reads the unit's registry name; registers the device for its removal notice.
    USBDevice(std::unique_ptr<IOUSBDeviceInterface> device, std::unique_ptr<IOUSBInterfaceInterface> interface);
    // Releases the interfaces and the removal registration; does not close the device.
    ~USBDevice() override;

    std::string GetDeviceName() override { return fDeviceName; }
    // Opens the device and the interface and finds the pipes. The device counts as open only when all of it
    // succeeded; a failure closes what was opened, so a later Open can try again.
    void Open() override;
    void Close() override;
    virtual std::string GetSerialNumber();
    virtual std::string GetManufacturer();
    virtual std::string GetProduct();

    // The interfaces
    IOUSBDeviceInterface* GetDeviceInterface() const { return fDeviceInterface.get(); }
    IOUSBInterfaceInterface* GetInterfaceInterface() const { return fInterfaceInterface.get(); }

    // Requests
    // The request on the default pipe; throws IOKitError when it fails; answers 0.
    int DeviceRequest(IOUSBDevRequest& request);
    // String descriptor `index` in US English.
    std::string GetDescriptor(int index);
    // The IEEE-1284 device id. Stores it in `result` when the printer answered one; a printer that answers a
    // length of 2 or less stores nothing. Throws IOKitError when a request fails.
    void GetDeviceID(std::string* result);

    // Transfers (on the printing thread)
    void WriteBulkOut(void* data, unsigned long length);
    // Answers the number of bytes read.
    unsigned long ReadBulkIn(void* buffer, unsigned long length);
    // Clears a stall of both bulk pipes (the transfer helpers do so after a failed transfer).
    void ClearPipeStalls();
    // A bound, below the device time-out setting, on the transfers that follow (0: none), for a caller that may
    // not wait long (the main thread).
    void SetTimeOutLimit(double seconds) { fTimeOutLimit = seconds; }
    UInt8 GetBulkOutEndpoint() const { return fBulkOutEndpoint; }
    UInt8 GetBulkInEndpoint() const { return fBulkInEndpoint; }
    UInt8 GetControlEndpoint() const { return fControlEndpoint; }

    // Discovery
    // Starts discovery on the bus: every unit attached now, then every arrival and removal, on the main run loop.
    // Called once, by the printer list, after the list is in place. Without a bus (none was set) nothing is found.
    static void ScanForDevices();
    // The bus discovery watches; set by the program before the printer list is made.
    static void SetBus(std::shared_ptr<IOUSBBus> bus);
    // Ends discovery (the end of the program, and tests).
    static void StopScanning();
    // The arrival callback: finds the printer interface and hands the device to the printer list. An exception
    // while the list handles the unit is logged and the device freed; it never leaves the callback.
    static void USBDeviceAdded(std::unique_ptr<IOUSBDeviceInterface> device);
    // The printer-class interface of a new unit (the last one when it has several) made into a USBDevice, or null.
    static std::unique_ptr<USBDevice> USBFindInterfaces(std::unique_ptr<IOUSBDeviceInterface> device);
    // The removal callback: a terminated unit is reported to the printer list once; other messages are ignored.
    static void USBDeviceNotification(UInt64 registryEntryID, UInt32 message);

    // Where arrivals and removals go (the printer list; tests put their own).
    struct Listener {
        std::function<bool(std::unique_ptr<USBDevice>, unsigned char speed)> added;
        std::function<void(AbstractDevice*)> removed;
    };
    static void SetListener(Listener listener);

private:
    void CloseInterfaces(bool interfaceOpen, bool deviceOpen);
    UInt32 TimeOutMs() const;

    std::unique_ptr<IOUSBDeviceInterface> fDeviceInterface;
    std::unique_ptr<IOUSBInterfaceInterface> fInterfaceInterface;
    std::string fDeviceName;
    UInt64 fRegistryEntryID = 0;
    UInt8 fBulkOutEndpoint = 0;
    UInt8 fBulkInEndpoint = 0;
    UInt8 fControlEndpoint = 0;
    double fTimeOutLimit = 0;
};
