// A simulated USB printer and the simulated bus it is plugged into, behind the same interfaces as the real bus
// (platform/usb/IOUSBLib.h). The printer has one printer-class interface with a bulk OUT and a bulk IN pipe (the
// pipes can be scripted away), answers the string descriptors and the IEEE-1284 device id, replays scripted replies
// on its IN pipe, records every byte written, and can stall, time out, answer short, refuse to open, fail its device id
// request, or vanish mid-job. Its waits are on the wall clock, bounded by the caller's time-out, and end on the
// caller's stop request. Safe to use from several threads.
#pragma once

#include "platform/usb/IOUSBLib.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// What a simulated bus asks of the units plugged into it (printers, trigger boards).
class SimulatedUSBUnit {
public:
    virtual ~SimulatedUSBUnit() = default;
    // The interfaces, as the bus hands them to the layer above.
    virtual std::unique_ptr<IOUSBDeviceInterface> makeDeviceInterface() = 0;
    virtual UInt64 registryEntryID() const = 0;
    // Called once when the unit vanishes.
    virtual void setVanishHandler(std::function<void()> handler) = 0;
    // The unit vanishes now: every later call fails with kIOReturnNoDevice.
    virtual void vanish() = 0;
};
// A registry entry id no other simulated unit of the run has.
UInt64 NextSimulatedRegistryID();

class SimulatedUSBPrinter : public SimulatedUSBUnit, public std::enable_shared_from_this<SimulatedUSBPrinter> {
public:
    struct Identity {
        std::string product; // the registry name and product string
        UInt16 vendor = 0;
        UInt16 productID = 0;
        UInt8 speed = kUSBDeviceSpeedHigh;
        std::string manufacturer;
        std::string serialNumber;
        std::string deviceID; // the IEEE-1284 id text; empty: the printer answers a length of 2 (no id)
        UInt8 interfaceClass = kUSBPrintingClass;
        bool bulkOut = true;
        bool bulkIn = true;
    };

    explicit SimulatedUSBPrinter(Identity identity);

    const Identity& identity() const { return fIdentity; }

    // Scripting
    // A reply the printer gives on its IN pipe, in the order queued.
    void queueReply(std::vector<UInt8> bytes);
    // Answers each write as it arrives: the bytes it returns are queued as the reply to that write (none when
    // empty); it runs under the printer's lock and must not call the printer. Reads with no reply queued answer the
    // idle reply when one is set, else wait as without a script.
    void setResponder(std::function<std::vector<UInt8>(const std::vector<UInt8>& written)> responder);
    void setIdleReply(std::vector<UInt8> bytes);
    // The next `count` opens of the unit fail.
    void failNextOpens(int count);
    // The OUT pipe stalls for the next write (cleared by ClearPipeStallBothEnds).
    void stallNextWrite();
    // The OUT pipe stalls for each write the test picks (as a printer refuses a command), from then on as above.
    void stallWritesWhere(std::function<bool(const std::vector<UInt8>& written)> refuses);
    // Writes take nothing and reads answer nothing until the time-out (or for the next `count` transfers).
    void hangTransfers(int count);
    // Writes take only this many bytes of each transfer and then fail with a time-out.
    void acceptShortWrites(UInt32 bytes);
    // The device id request fails (the printer stalls its control pipe), so the layer above throws.
    void failDeviceIDRequest(bool fail);
    // After `bytes` more bytes written, the unit vanishes: every later call fails with kIOReturnNoDevice, and the
    // bus it is plugged into reports its removal.
    void vanishAfterBytes(std::size_t bytes);
    // The unit vanishes now.
    void vanish() override;

    // What happened
    std::vector<UInt8> written() const;
    int openCount() const;
    bool gone() const;

    // The interfaces, as the bus hands them to the layer above.
    std::unique_ptr<IOUSBDeviceInterface> makeDeviceInterface() override;

    // Used by the interfaces
    IOReturn open();
    IOReturn write(const void* buffer, UInt32 size, UInt32 timeoutMs, const USBStopRequest& stop);
    IOReturn read(void* buffer, UInt32& size, UInt32 timeoutMs, const USBStopRequest& stop);
    IOReturn request(IOUSBDevRequest& request);
    IOReturn clearStall();
    void setVanishHandler(std::function<void()> handler) override;
    UInt64 registryEntryID() const override { return fRegistryID; }

private:
    // Waits until `done` answers true, the time-out passes or the stop request is raised.
    IOReturn waitFor(const std::function<bool()>& done, UInt32 timeoutMs, const USBStopRequest& stop,
                     std::unique_lock<std::mutex>& lock);

    const Identity fIdentity;
    const UInt64 fRegistryID;
    mutable std::mutex fLock;
    std::deque<std::vector<UInt8>> fReplies;
    std::vector<UInt8> fWritten;
    int fFailOpens = 0;
    int fOpens = 0;
    int fHangTransfers = 0;
    bool fStalled = false;
    bool fStallNext = false;
    UInt32 fShortWrites = 0;
    bool fFailDeviceID = false;
    std::size_t fVanishAfter = SIZE_MAX;
    bool fGone = false;
    std::function<void()> fVanished;
    std::function<std::vector<UInt8>(const std::vector<UInt8>&)> fResponder;
    std::vector<UInt8> fIdleReply;
    std::function<bool(const std::vector<UInt8>&)> fRefuses;
};

// The bus of simulated units: plugging one in or pulling it out is reported on the main run loop, as the real
// bus does.
class SimulatedUSBBus : public IOUSBBus, public std::enable_shared_from_this<SimulatedUSBBus> {
public:
    bool Start(DeviceAdded added, DeviceTerminated terminated) override;
    void Stop() override;

    // Plugs the unit in; reported at once when the bus has started, else at Start.
    void plugIn(std::shared_ptr<SimulatedUSBUnit> unit);
    // Pulls the unit out (it fails every later call) and reports it.
    void pullOut(const std::shared_ptr<SimulatedUSBUnit>& unit);

private:
    void postAdded(const std::shared_ptr<SimulatedUSBUnit>& unit);
    void postTerminated(UInt64 registryID);

    std::mutex fLock;
    std::vector<std::shared_ptr<SimulatedUSBUnit>> fPrinters;
    DeviceAdded fAdded;
    DeviceTerminated fTerminated;
    std::shared_ptr<std::atomic<bool>> fRunning = std::make_shared<std::atomic<bool>>(false);
};
