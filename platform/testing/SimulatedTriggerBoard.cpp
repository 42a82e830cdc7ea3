/*
 * Simulates a USB input/output board as a small array of bytes that control requests read or write
 * as a whole. The device interface it hands out shares ownership of the board and forwards
 * requests to it, while a test works on the same board from the other side, setting inputs,
 * scripting failures and removing it. One lock guards the bytes, the counters and the record of
 * writes, so both sides may run on different threads. Levels are inverted: a cleared bit means on,
 * and since the bytes start at 0xFF, everything begins off.
 */
#include "platform/testing/SimulatedTriggerBoard.h"

#include <cstring>

namespace {

// Index of the byte that holds the inputs. Written data does not change it, and a board with fewer
// than three bytes has no inputs.
constexpr UInt8 kInputByte = 2;

class BoardDeviceInterface : public IOUSBDeviceInterface {
public:
    explicit BoardDeviceInterface(std::shared_ptr<SimulatedTriggerBoard> board) : fBoard(std::move(board)) {}

    IOReturn USBDeviceOpen() override { return fBoard->gone() ? kIOReturnNoDevice : kIOReturnSuccess; }
    IOReturn USBDeviceClose() override { return kIOReturnSuccess; }
    std::string GetRegistryName() override { return "USB-DIO board"; }
    UInt64 GetRegistryEntryID() override { return fBoard->registryEntryID(); }
    IOReturn GetDeviceVendor(UInt16* value) override { return Answer<UInt16>(value, 0x1605); }
    IOReturn GetDeviceProduct(UInt16* value) override { return Answer(value, fBoard->productID()); }
    IOReturn GetDeviceSpeed(UInt8* value) override { return Answer<UInt8>(value, kUSBDeviceSpeedFull); }
    // In USB a string index of 0 means that the device has no such string.
    IOReturn USBGetManufacturerStringIndex(UInt8* value) override { return Answer<UInt8>(value, 0); }
    IOReturn USBGetProductStringIndex(UInt8* value) override { return Answer<UInt8>(value, 0); }
    IOReturn USBGetSerialNumberStringIndex(UInt8* value) override { return Answer<UInt8>(value, 0); }
    IOReturn DeviceRequest(IOUSBDevRequest& request) override { return fBoard->request(request); }
    // Empty, as the board is driven through DeviceRequest alone.
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> CreateInterfaceInterfaces() override { return {}; }

private:
    template <class T> static IOReturn Answer(T* out, T value) {
        *out = value;
        return kIOReturnSuccess;
    }

    std::shared_ptr<SimulatedTriggerBoard> fBoard;
};

} // namespace

SimulatedTriggerBoard::SimulatedTriggerBoard(UInt16 productID, UInt8 bytes)
    : fProductID(productID), fRegistryID(NextSimulatedRegistryID()), fBytes(bytes, 0xFF) {}

void SimulatedTriggerBoard::setInput(UInt8 bit, bool on) {
    std::lock_guard lock(fLock);
    if (kInputByte >= fBytes.size())
        return;
    const UInt8 mask = UInt8(1u << (bit % 8));
    // Bit 3 gives the mask 0x08: switching it on turns 0xFF into 0xF7, and switching it off
    // restores 0xFF.
    fBytes[kInputByte] = on ? UInt8(fBytes[kInputByte] & ~mask) : UInt8(fBytes[kInputByte] | mask);
}

// Can set any byte, the input byte included, and leaves no entry in the record of writes.
void SimulatedTriggerBoard::setByte(UInt8 index, UInt8 value) {
    std::lock_guard lock(fLock);
    if (index < fBytes.size())
        fBytes[index] = value;
}

UInt8 SimulatedTriggerBoard::byte(UInt8 index) const {
    std::lock_guard lock(fLock);
    return index < fBytes.size() ? fBytes[index] : UInt8(0);
}

bool SimulatedTriggerBoard::outputOn(UInt8 bit) const {
    // Goes through byte(), which takes the lock; holding fLock here as well would deadlock.
    return (byte(0) & (1u << (bit % 8))) == 0;
}

std::vector<std::vector<UInt8>> SimulatedTriggerBoard::writes() const {
    std::lock_guard lock(fLock);
    return fWrites;
}

int SimulatedTriggerBoard::requestCount() const {
    std::lock_guard lock(fLock);
    return fRequests;
}

void SimulatedTriggerBoard::failNextRequests(int count) {
    std::lock_guard lock(fLock);
    fFailRequests = count;
}

bool SimulatedTriggerBoard::gone() const {
    std::lock_guard lock(fLock);
    return fGone;
}

IOReturn SimulatedTriggerBoard::request(IOUSBDevRequest& request) {
    std::lock_guard lock(fLock);
    // Counts every request, refused ones too. A board that is gone answers before the scripted
    // failures are looked at, so it does not use them up.
    ++fRequests;
    request.wLenDone = 0;
    if (fGone)
        return kIOReturnNoDevice;
    if (fFailRequests > 0) {
        --fFailRequests;
        return kIOUSBPipeStalled;
    }
    // Partial transfers are not supported: on a board of 4 bytes, wLength must be exactly 4, with
    // wValue and wIndex zero.
    const bool whole = request.wValue == 0 && request.wIndex == 0 && request.wLength == fBytes.size();
    // 0xC0 is a vendor request from device to host and 0x40 one from host to device; other
    // combinations stall, with wLenDone left at 0.
    if (request.bmRequestType == 0xC0 && request.bRequest == 0x11 && whole && request.pData != nullptr) {
        std::memcpy(request.pData, fBytes.data(), fBytes.size());
    } else if (request.bmRequestType == 0x40 && request.bRequest == 0x10 && whole && request.pData != nullptr) {
        const auto* data = static_cast<const UInt8*>(request.pData);
        std::vector<UInt8> written(data, data + fBytes.size());
        // The input byte reads the inputs, whatever was written to it.
        for (size_t i = 0; i < fBytes.size(); ++i)
            if (i != kInputByte)
                fBytes[i] = written[i];
        // Recorded as sent, so the entry shows the input byte the caller wrote even though the
        // board ignored it.
        fWrites.push_back(std::move(written));
    } else {
        return kIOUSBPipeStalled;
    }
    request.wLenDone = request.wLength;
    return kIOReturnSuccess;
}

std::unique_ptr<IOUSBDeviceInterface> SimulatedTriggerBoard::makeDeviceInterface() {
    // The board must already be owned by a shared_ptr, or shared_from_this throws.
    return std::make_unique<BoardDeviceInterface>(shared_from_this());
}

void SimulatedTriggerBoard::setVanishHandler(std::function<void()> handler) {
    std::lock_guard lock(fLock);
    fVanished = std::move(handler);
}

void SimulatedTriggerBoard::vanish() {
    std::function<void()> vanished;
    {
        std::lock_guard lock(fLock);
        if (fGone)
            return;
        fGone = true;
        // Copied here and called after the lock is released, so the handler can query the board,
        // for instance with gone(), without deadlocking.
        vanished = fVanished;
    }
    if (vanished)
        vanished();
}
