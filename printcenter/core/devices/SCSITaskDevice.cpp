// The task device and the device list. Arrival and removal come on the main run loop; commands run on the printing
// thread of the queue that owns the driver, and on the main thread for the printer list's checks at arrival.
#include "printcenter/core/devices/SCSITaskDevice.h"

#include "foundation/ReaderSlots.h"
#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"

#include <algorithm>
#include <cstring>

namespace {

// Discovery runs on this bus from the first GetDeviceList call: an arrival becomes a
// SCSITaskDevice in the list, and a removal notice finds its device through gLiveDevices.
std::shared_ptr<SCSIBus> gSCSIBus;
// Runs at program start and only registers a check. The lambda reads gSCSIBus when it is called,
// so a bus set later counts.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("SCSIDeviceList.bus", [] { return gSCSIBus != nullptr; });
    return true;
}();
SCSIDeviceList::Listener gListener;
std::mutex gListGuard; // gDeviceList against devices deleted on printing threads
SCSIDeviceList* gDeviceList = nullptr;
bool gScanning = false; // main thread only

std::mutex gLiveLock;
// Registry id and device, because a removal notice carries only the id. The pointers do not own:
// an entry is made at the end of the constructor and goes with the removal notice or the
// destructor, whichever comes first.
std::vector<std::pair<UInt64, SCSITaskDevice*>> gLiveDevices;

} // namespace

// The task device

SCSITaskDevice::SCSITaskDevice(std::shared_ptr<SCSIService> service) : SCSIDevice(std::move(service)) {
    fRegistryEntryID = fService->GetRegistryEntryID();
    // A trial open. If it throws, the constructor ends before the registration below, so no
    // pointer to a half-built device stays in gLiveDevices.
    Open();
    Close();
    std::lock_guard lock(gLiveLock);
    gLiveDevices.emplace_back(fRegistryEntryID, this);
}

SCSITaskDevice::~SCSITaskDevice() {
    {
        std::lock_guard lock(gLiveLock);
        std::erase_if(gLiveDevices, [this](const auto& entry) { return entry.second == this; });
    }
    {
        // gListGuard keeps DisposeDeviceList from deleting the list between the null test and
        // Forget. Forget then takes fLock, so code holding fLock must not ask for gListGuard.
        std::lock_guard lock(gListGuard);
        if (gDeviceList != nullptr)
            gDeviceList->Forget(this);
    }
    if (fIsOpen)
        Close();
}

void SCSITaskDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    IOReturn error = kIOReturnSuccess;
    fTaskDeviceInterface = fService->CreateTaskDeviceInterface(error);
    // A null interface counts as a failure even when the call reported success; kIOReturnError
    // then stands in, so that there is an error to throw.
    if (!fTaskDeviceInterface)
        IOKitError::ThrowIfIOError(error != kIOReturnSuccess ? error : kIOReturnError);
    AbstractDevice::Open();
}

// Unlike Open, closing twice is harmless: a closed device returns at once.
void SCSITaskDevice::Close() {
    if (!fIsOpen)
        return;
    fTaskDeviceInterface.reset();
    AbstractDevice::Close();
}

void SCSITaskDevice::Action(CDBInfo* cdb, void* data, unsigned long length, bool write) {
    fResults = {};
    bool opened = false;
    // A unit the driver already opened stays open across commands; `opened` records that this call
    // did the opening and so must close again below.
    if (!fIsOpen) {
        Open(); // a failure to open leaves with its exception
        opened = true;
    }
    // The last step reached, shown in the alert of the catch block: 6 is the data set-up, 8 covers
    // the execution and the handling of its result.
    int marker = 2;
    try {
        std::memset(fSenseData, 0, sizeof fSenseData);
        marker = 5;
        SCSITask task;
        const long cdbLength = cdb != nullptr ? cdb->cdbLength : 0;
        if (cdbLength != 6 && cdbLength != 10 && cdbLength != 12 && cdbLength != 16)
            SetErrorMessage(fOwner, "*********** ERROR Setting CDB **********");
        task.cdb = cdb != nullptr ? cdb->cdb : nullptr;
        // Held to 0-16 before narrowing to a byte, the size of the CDB array: 300 becomes 16,
        // where a bare cast would give 44.
        task.cdbLength = UInt8(std::clamp(cdbLength, 0l, 16l));
        marker = 6;
        if (length != 0) {
            if (data == nullptr)
                SetErrorMessage(fOwner, "*********** ERROR Setting SG Entries ***********");
            task.data = data;
            task.length = length;
            task.direction =
                write ? SCSIDataDirection::FromInitiatorToTarget : SCSIDataDirection::FromTargetToInitiator;
        }
        marker = 7;
        // A time-out of 0 becomes 1 ms, and a value above 32 bits is held at the maximum instead
        // of wrapping round to a short one.
        task.timeoutMs = UInt32(std::clamp<unsigned long>(fScsiTimeoutValue, 1, UINT32_MAX));
        task.sense = fSenseData;
        // Hands the task a way to ask whether a stop was requested while the command is still
        // running.
        task.stop = [this] { return StopRequested(); };
        marker = 8;
        SCSITaskResult result;
        const IOReturn returnCode = fTaskDeviceInterface->ExecuteTaskSync(task, result);
        if (returnCode != kIOReturnSuccess)
            SetErrorMessage(fOwner, "*********** ERROR Executing Task ***********");
        if (result.taskStatus == kSCSITaskStatus_TaskTimeoutOccurred) {
            SysBeep(1);
            cocoa::NSRunAlertPanel("ALERT from SCSITaskDevice::Action",
                                   "taskStatus == kSCSITaskStatus_TaskTimeoutOccurred");
        }
        fResults.taskStatus = result.taskStatus;
        fResults.returnCode = returnCode;
        fResults.transferCount = (unsigned long)result.transferCount;
        if (result.taskStatus == kSCSITaskStatus_BUSY) {
            // A busy unit reads as "Data Not Transferred" with a not-ready code, which the checks take without an
            // alert.
            SetErrorMessage(fOwner, "*********** Forcing fResults.returnCode = kIOReturnNotReady ***********");
            // Cleared first so that nothing of the unit's own sense data mixes with the made-up
            // record; the 2 in byte 2 is the sense key for "not ready".
            std::memset(fSenseData, 0, sizeof fSenseData);
            fSenseData[0] = 0x70;
            fSenseData[2] = 0x02;
            fSenseData[7] = 0x0B;
            fSenseData[12] = 0x80;
            fSenseData[13] = 0x80;
            // Replaces whatever the task returned, and the log call below then writes this code.
            fResults.returnCode = kIOReturnNotReady;
        }
        marker = 10;
        marker = 11;
        WriteToErrorLog(fResults.returnCode, "ExecuteTaskSync");
    } catch (...) {
        SetErrorMessage(fOwner, "Catch Error inside SCSITaskDevice::Action");
        SysBeep(1);
        SysBeep(1);
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT",
                               FormatMessage("SCSITaskDevice::Action FAILED at %i!\rShould NEVER Get Here!", marker));
    }
    // Reached after a caught failure too, so a special time-out does not leak into the following
    // command.
    fScsiTimeoutValue = kSCSIDefaultTimeoutMs;
    if (opened)
        Close();
}

void SCSITaskDevice::DeviceNotification(UInt64 registryEntryID, UInt32 message) {
    if (message != kIOMessageServiceIsTerminated)
        return;
    SCSITaskDevice* device = nullptr;
    {
        std::lock_guard lock(gLiveLock);
        for (auto& entry : gLiveDevices)
            if (entry.first == registryEntryID) {
                // Copied out before the erase, which invalidates `entry`; for the same reason the
                // loop must break right after it.
                device = entry.second;
                std::erase_if(gLiveDevices, [device](const auto& e) { return e.second == device; });
                break;
            }
    }
    // Called with gLiveLock released: the listener may delete the device, and its destructor takes
    // that same non-recursive lock.
    if (device != nullptr)
        SCSIDeviceList::GetDeviceList()->DeviceRemoved(device);
}

// The device list

SCSIDeviceList::SCSIDeviceList() = default;

SCSIDeviceList::~SCSIDeviceList() = default;

SCSIDeviceList* SCSIDeviceList::GetDeviceList() {
    {
        std::lock_guard lock(gListGuard);
        if (gDeviceList != nullptr)
            return gDeviceList;
        // Set before discovery starts, because the arrival callback drops a unit when it finds no
        // list.
        gDeviceList = new SCSIDeviceList();
    }
    try {
        // Runs outside gListGuard, since an arrival handled during the start may delete a device,
        // whose destructor locks it. A failure here leaves a usable list without discovery.
        gDeviceList->RegisterDeviceCallbackHandler();
    } catch (...) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT SCSIDeviceList::SCSIDeviceList",
                               "RegisterDeviceCallbackHandler() Failed\rWill NOT Find any Firewire-to-Scsi Devices");
    }
    // Units that arrived before this point only wait in fUnclaimed; from here on DeviceAdded
    // offers each arrival to the listener.
    gDeviceList->fNotifyPrinterList = true;
    return gDeviceList;
}

void SCSIDeviceList::SetBus(std::shared_ptr<SCSIBus> bus) {
    // The old bus must be stopped before the pointer is replaced. The new one is not started here
    // but in RegisterDeviceCallbackHandler.
    if (gScanning && gSCSIBus)
        gSCSIBus->Stop();
    gScanning = false;
    gSCSIBus = std::move(bus);
}

void SCSIDeviceList::SetListener(Listener listener) {
    gListener = std::move(listener);
}

void SCSIDeviceList::DisposeDeviceList() {
    if (gScanning && gSCSIBus)
        gSCSIBus->Stop();
    gScanning = false;
    std::vector<SCSIDevice*> unclaimed;
    {
        std::lock_guard lock(gListGuard);
        if (gDeviceList == nullptr)
            return;
        // The devices a driver owns stay with it; the rest were never given to anyone.
        unclaimed = gDeviceList->fUnclaimed;
        delete gDeviceList;
        gDeviceList = nullptr;
    }
    // Deleted after gListGuard is released, because each destructor locks it again; finding
    // gDeviceList null, it skips Forget.
    for (SCSIDevice* device : unclaimed)
        delete device;
}

void SCSIDeviceList::RegisterDeviceCallbackHandler() {
    if (!gSCSIBus) {
        ReportEmptyHookSlot("SCSIDeviceList.bus");
        SetErrorMessage(nullptr, "SCSIDeviceList::RegisterDeviceCallbackHandler => no SCSI bus on this machine");
        // A machine without a bus is no error: the slot is reported and logged, and GetDeviceList
        // shows no alert. A bus that fails to start throws below and does.
        return;
    }
    gScanning = gSCSIBus->Start([](std::shared_ptr<SCSIService> service) { AppearedNotificationHandler(service); },
                                [](UInt64 id, UInt32 message) { SCSITaskDevice::DeviceNotification(id, message); });
    if (!gScanning)
        throw LogicError("IONotificationPortCreate failed");
}

void SCSIDeviceList::AppearedNotificationHandler(std::shared_ptr<SCSIService> service) {
    if (!service)
        return;
    SCSITaskDevice* device = nullptr;
    try {
        device = new SCSITaskDevice(std::move(service));
    } catch (...) {
        return; // a unit that cannot be opened is not taken
    }
    SCSIDeviceList* list = gDeviceList;
    if (list == nullptr) {
        delete device;
        return;
    }
    list->DeviceAdded(device);
}

std::vector<SCSIDevice*> SCSIDeviceList::Devices() {
    // The caller gets a copy, so it can walk the units while others are added or removed.
    std::lock_guard lock(fLock);
    return fDevices;
}

std::vector<SCSIDevice*> SCSIDeviceList::UnclaimedDevices() {
    // A copy here as well, so DeviceTaken and DeviceRefused can be called during the walk.
    std::lock_guard lock(fLock);
    return fUnclaimed;
}

void SCSIDeviceList::DeviceAdded(SCSIDevice* device) {
    {
        std::lock_guard lock(fLock);
        fDevices.push_back(device);
        fUnclaimed.push_back(device);
    }
    if (!fNotifyPrinterList)
        return;
    bool taken = false;
    // A failure while the printer list examines a later arrival is dropped with the unit.
    try {
        // fLock is free during the call, so the listener may use the list. Without a listener, or
        // after an exception, `taken` stays false and the unit is freed.
        taken = gListener.added && gListener.added(device);
    } catch (const Exception& e) {
        SetErrorMessage(nullptr, "SCSIDeviceList::DeviceAdded => the unit is left out: " + e.GetExceptionText());
    } catch (const std::exception& e) {
        SetErrorMessage(nullptr, std::string("SCSIDeviceList::DeviceAdded => the unit is left out: ") + e.what());
    }
    if (taken)
        DeviceTaken(device);
    else
        DeviceRefused(device);
}

void SCSIDeviceList::DeviceTaken(SCSIDevice* device) {
    std::lock_guard lock(fLock);
    std::erase(fUnclaimed, device);
}

void SCSIDeviceList::DeviceRemoved(SCSIDevice* device) {
    // The listener comes first and may delete the device. After that the pointer is only compared,
    // not followed, and a device that already left through Forget is simply not found.
    if (fNotifyPrinterList && gListener.removed)
        gListener.removed(device);
    std::lock_guard lock(fLock);
    const auto found = std::find(fDevices.begin(), fDevices.end(), device);
    if (found != fDevices.end())
        fDevices.erase(found);
}

void SCSIDeviceList::DeviceRefused(SCSIDevice* device) {
    {
        std::lock_guard lock(fLock);
        // Only an unclaimed device may be freed here. One that a driver took, or that was refused
        // before, is no longer in fUnclaimed, which prevents a second delete.
        if (std::find(fUnclaimed.begin(), fUnclaimed.end(), device) == fUnclaimed.end())
            return;
    }
    delete device; // its destructor takes it out of both lists
}

void SCSIDeviceList::Forget(SCSIDevice* device) {
    std::lock_guard lock(fLock);
    std::erase(fDevices, device);
    std::erase(fUnclaimed, device);
}
