// The root of the devices: one attached unit reached over one transport. Transports override Open and Close and
// call these versions.
#pragma once

#include <atomic>
#include <string>

class MessageOwner;

class AbstractDevice {
public:
    AbstractDevice() = default;
    virtual ~AbstractDevice() = default;
    AbstractDevice(const AbstractDevice&) = delete;
    AbstractDevice& operator=(const AbstractDevice&) = delete;

    // Every transport names its unit itself.
    virtual std::string GetDeviceName() = 0;
    // Throws LogicError "device already open" when open already.
    virtual void Open();
    virtual void Close();

    void SetOwner(MessageOwner* owner) { fOwner = owner; }
    MessageOwner* GetOwner() const { return fOwner; }
    bool IsOpen() const { return fIsOpen; }
    // The stop request of the queue that owns the driver (set through the driver); a transfer ends on it.
    void SetStopRequest(const std::atomic<bool>* stopRequest) { fStopRequest = stopRequest; }
    bool StopRequested() const { return fStopRequest != nullptr && fStopRequest->load(); }

protected:
    MessageOwner* fOwner = nullptr; // the queue whose log the device writes to
    bool fIsOpen = false;
    const std::atomic<bool>* fStopRequest = nullptr;
};
