// A simulated USB digital-I/O board of vendor 0x1605, to plug into a SimulatedUSBBus (SimulatedUSBPrinter.h): it
// answers the board's vendor requests on the default pipe (0x11 reads all its digital-I/O bytes, 0x40/0x10 writes
// them), keeps a record of the bytes written, and its inputs can be worked as a push button and a light barrier
// would: the input byte reads a 0 bit for an input that is on (active low). A unit pulled out fails every request.
// Safe to use from several threads.
#pragma once

#include "platform/testing/SimulatedUSBPrinter.h"

#include <mutex>

class SimulatedTriggerBoard : public SimulatedUSBUnit, public std::enable_shared_from_this<SimulatedTriggerBoard> {
public:
    // A board of that product id with that many digital-I/O bytes (the USB-DIO-32 has 4); every byte reads 0xFF
    // (all inputs off, all outputs off).
    explicit SimulatedTriggerBoard(UInt16 productID = 0x8001, UInt8 bytes = 4);

    // Input `bit` (0 to 7) of the input byte (byte 2) on or off.
    void setInput(UInt8 bit, bool on);
    // A whole byte as the board reads it.
    void setByte(UInt8 index, UInt8 value);
    UInt8 byte(UInt8 index) const;
    // Whether output `bit` of byte 0 is on (its bit cleared).
    bool outputOn(UInt8 bit) const;
    // Every whole-board write, in order.
    std::vector<std::vector<UInt8>> writes() const;
    int requestCount() const;
    // The next `count` requests fail (the board stalls its control pipe).
    void failNextRequests(int count);
    bool gone() const;

    IOReturn request(IOUSBDevRequest& request);
    UInt16 productID() const { return fProductID; }

    std::unique_ptr<IOUSBDeviceInterface> makeDeviceInterface() override;
    UInt64 registryEntryID() const override { return fRegistryID; }
    void setVanishHandler(std::function<void()> handler) override;
    void vanish() override;

private:
    const UInt16 fProductID;
    const UInt64 fRegistryID;
    mutable std::mutex fLock;
    std::vector<UInt8> fBytes;
    std::vector<std::vector<UInt8>> fWrites;
    int fRequests = 0;
    int fFailRequests = 0;
    bool fGone = false;
    std::function<void()> fVanished;
};
