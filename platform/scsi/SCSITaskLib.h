// The SCSI task side of IOKit as the print center uses it: the service of one SCSI unit, the task device interface
// made from it (one command at a time: a command block of 6, 10, 12 or 16 bytes, at most one data buffer in or out,
// a time-out, the sense data, the task status and the bytes moved) and the bus that reports units arriving and
// going away. The real bus stands on the kernel's SCSI generic nodes (SGBus.h); platform/testing holds a simulated
// target behind the same classes.
#pragma once

#include "platform/usb/IOUSBLib.h"

#include <functional>
#include <memory>
#include <string>

// The SCSI status of a task, with IOKit's values; kSCSITaskStatus_TaskTimeoutOccurred stands for a command that
// the time-out ended (no status came from the unit).
enum : UInt8 {
    kSCSITaskStatus_GOOD = 0x00,
    kSCSITaskStatus_TaskTimeoutOccurred = 0x01,
    kSCSITaskStatus_CHECK_CONDITION = 0x02,
    kSCSITaskStatus_CONDITION_MET = 0x04,
    kSCSITaskStatus_BUSY = 0x08,
    kSCSITaskStatus_INTERMEDIATE = 0x10,
    kSCSITaskStatus_INTERMEDIATE_CONDITION_MET = 0x14,
    kSCSITaskStatus_RESERVATION_CONFLICT = 0x18,
    kSCSITaskStatus_TASK_SET_FULL = 0x28,
    kSCSITaskStatus_ACA_ACTIVE = 0x30,
    kSCSITaskStatus_No_Status = 0xFF,
};

enum class SCSIDataDirection { None, FromInitiatorToTarget, FromTargetToInitiator };

// The IOKit return codes of the SCSI side beyond those the USB side names.
constexpr IOReturn kIOReturnNotReady = IOReturn(0xE00002D8u);
constexpr IOReturn kIOReturnUnderrun = IOReturn(0xE00002E7u);
constexpr IOReturn kIOReturnDeviceError = IOReturn(0xE00002E9u);
constexpr IOReturn kIOReturnNotResponding = IOReturn(0xE00002EDu);

// The fixed-format sense data a task returns (SCSI_Sense_Data).
constexpr UInt32 kSenseDefaultSize = 18;

// One command as handed to the unit.
struct SCSITask {
    const UInt8* cdb = nullptr;
    UInt8 cdbLength = 0; // 6, 10, 12 or 16
    void* data = nullptr;
    UInt64 length = 0; // 0: no data phase
    SCSIDataDirection direction = SCSIDataDirection::None;
    UInt32 timeoutMs = 10000;
    UInt8* sense = nullptr; // kSenseDefaultSize bytes, filled on a check condition
    // Asked while the command waits on the simulated target; the kernel's generic driver cannot end a command it
    // has taken, so there the time-out is the bound.
    USBStopRequest stop;
};

struct SCSITaskResult {
    UInt8 taskStatus = kSCSITaskStatus_GOOD;
    UInt64 transferCount = 0; // the bytes actually moved
};

// The task device interface of one unit, made open and closed by its destruction.
class SCSITaskDeviceInterface {
public:
    virtual ~SCSITaskDeviceInterface() = default;
    // Runs one command synchronously. Answers kIOReturnBadArgument (nothing sent) for a command block that is not
    // 6, 10, 12 or 16 bytes long or a data length without a buffer, kIOReturnTimeout (and the time-out status)
    // when the time-out ended it, kIOReturnNoDevice when the unit has gone.
    virtual IOReturn ExecuteTaskSync(const SCSITask& task, SCSITaskResult& result) = 0;
};

// One unit as the bus reports it (io_service_t).
class SCSIService {
public:
    virtual ~SCSIService() = default;
    // Opens the unit; throws nothing: null with the reason in `error` when it cannot be opened.
    virtual std::unique_ptr<SCSITaskDeviceInterface> CreateTaskDeviceInterface(IOReturn& error) = 0;
    // The entry that its removal is reported with.
    virtual UInt64 GetRegistryEntryID() const = 0;
    // Where the unit lives (the node's path), for log lines.
    virtual std::string GetPath() const = 0;
};

// The SCSI units, as they come and go. Both callbacks run on the main run loop.
class SCSIBus {
public:
    using DeviceAdded = std::function<void(std::shared_ptr<SCSIService>)>;
    using DeviceTerminated = std::function<void(UInt64 registryEntryID, UInt32 message)>;

    virtual ~SCSIBus() = default;

    // Reports every unit attached now (before it answers), then every arrival and removal until Stop. False when
    // the units cannot be watched; the reason is logged.
    virtual bool Start(DeviceAdded added, DeviceTerminated terminated) = 0;
    // No callback runs after Stop returns.
    virtual void Stop() = 0;
};
