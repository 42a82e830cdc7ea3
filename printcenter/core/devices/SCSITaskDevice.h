// The SCSI device over the platform's SCSI task interface, and the list of attached SCSI units with their arrival
// and removal notices. A task device is closed between commands unless a driver opened it: every command opens the
// unit, runs and closes it again.
#pragma once

#include "printcenter/core/devices/SCSIDevice.h"

#include <functional>
#include <mutex>
#include <vector>

class SCSITaskDevice : public SCSIDevice {
public:
    // Opens and closes the unit once (an exception leaves the constructor: the unit is not taken) and registers
    // for the unit's removal notice.
    explicit SCSITaskDevice(std::shared_ptr<SCSIService> service);
    // Closes the unit when open and forgets the removal registration.
    ~SCSITaskDevice() override;

    // Throws LogicError "device already open" when open, IOKitError when the unit cannot be opened. Exclusive
    // access to the unit is not requested.
    void Open() override;
    void Close() override;
    // One command; once the unit is open every failure shows up in fResults, fSenseData, the log and alerts.
    void Action(CDBInfo* cdb, void* data, unsigned long length, bool write) override;

    // The removal callback: a terminated unit is reported to the device list once; other messages are ignored.
    static void DeviceNotification(UInt64 registryEntryID, UInt32 message);

    std::unique_ptr<SCSITaskDeviceInterface> fTaskDeviceInterface; // null while closed
    UInt64 fRegistryEntryID = 0;
};

class SCSIDeviceList {
public:
    // Where units that arrive after start-up and units that go away are reported (the printer list). `added`
    // answers true when it took the device (a driver now owns it); a device it did not take is freed.
    struct Listener {
        std::function<bool(SCSIDevice*)> added;
        std::function<void(AbstractDevice*)> removed;
    };

    // The one list, made on the first call, which starts discovery on the bus set with SetBus.
    static SCSIDeviceList* GetDeviceList();
    // The bus discovery watches; set by the program before the printer list is made. Without one, no SCSI unit is
    // found.
    static void SetBus(std::shared_ptr<SCSIBus> bus);
    static void SetListener(Listener listener);
    // Stops discovery and forgets the list; the devices that no driver took are freed.
    static void DisposeDeviceList();

    // The units attached, in order of arrival.
    std::vector<SCSIDevice*> Devices();
    // The units attached that no driver owns yet (those of start-up, for the printer list's walk).
    std::vector<SCSIDevice*> UnclaimedDevices();
    // Appends the unit; after start-up passes it to the listener and frees it when not taken.
    void DeviceAdded(SCSIDevice* device);
    // Passes the removal on (after start-up) and forgets the unit.
    void DeviceRemoved(SCSIDevice* device);
    // The printer list made a driver for the unit, which now owns it.
    void DeviceTaken(SCSIDevice* device);
    // The printer list made no driver for the unit: it is forgotten and freed.
    void DeviceRefused(SCSIDevice* device);
    // A device that is being deleted leaves the list.
    void Forget(SCSIDevice* device);
    // The arrival callback: a unit that cannot be opened is dropped without a message.
    static void AppearedNotificationHandler(std::shared_ptr<SCSIService> service);
    void RegisterDeviceCallbackHandler();

    bool fNotifyPrinterList = false;

private:
    SCSIDeviceList();
    ~SCSIDeviceList();

    std::mutex fLock; // fDevices: a driver deletes its device on the thread that ends its queue
    std::vector<SCSIDevice*> fDevices;
    std::vector<SCSIDevice*> fUnclaimed; // owned by the list until a driver takes them
};
