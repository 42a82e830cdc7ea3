// The root of the devices: one attached unit reached over one transport. Transports override Open and Close and
// call these versions.
#pragma once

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

protected:
    MessageOwner* fOwner = nullptr; // the queue whose log the device writes to
    bool fIsOpen = false;
};
