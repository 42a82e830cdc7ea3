// The simulated USB printer: its device and interface interfaces forward to the printer, which keeps the script
// and the record under one lock.
#include "platform/testing/SimulatedUSBPrinter.h"

#include "platform/appkit/NSRunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace {

// NextSimulatedRegistryID() increments before it returns, so the first id handed out is 0x5101.
// Being atomic, it needs no lock when units are made on several threads.
std::atomic<UInt64> gNextRegistryID{0x5100};

// The pipes of the printer interface: 1 bulk OUT, 2 bulk IN (as many as the identity has).
struct Pipe {
    UInt8 direction;
    UInt8 number;
};

class SimulatedInterface : public IOUSBInterfaceInterface {
public:
    // A pipe reference is the place in fPipes plus one, not the endpoint number. With both pipes,
    // reference 1 is IN (number 2) and reference 2 is OUT (number 1); without bulkIn, OUT moves up
    // to reference 1.
    explicit SimulatedInterface(std::shared_ptr<SimulatedUSBPrinter> printer) : fPrinter(std::move(printer)) {
        if (fPrinter->identity().bulkIn)
            fPipes.push_back({kUSBIn, 2});
        if (fPrinter->identity().bulkOut)
            fPipes.push_back({kUSBOut, 1});
    }

    IOReturn USBInterfaceOpen() override { return fPrinter->gone() ? kIOReturnNoDevice : kIOReturnSuccess; }
    IOReturn USBInterfaceClose() override { return kIOReturnSuccess; }
    IOReturn GetInterfaceClass(UInt8* value) override { return Answer(value, fPrinter->identity().interfaceClass); }
    IOReturn GetInterfaceNumber(UInt8* value) override { return Answer(value, 0); }
    IOReturn GetAlternateSetting(UInt8* value) override { return Answer(value, 0); }
    IOReturn GetConfigurationValue(UInt8* value) override { return Answer(value, 1); }
    IOReturn GetNumEndpoints(UInt8* value) override { return Answer(value, UInt8(fPipes.size())); }
    IOReturn GetPipeProperties(UInt8 pipeRef, UInt8* direction, UInt8* number, UInt8* transferType,
                               UInt16* maxPacketSize, UInt8* interval) override {
        if (pipeRef == 0 || pipeRef > fPipes.size())
            return kIOReturnBadArgument;
        *direction = fPipes[pipeRef - 1].direction;
        *number = fPipes[pipeRef - 1].number;
        *transferType = kUSBBulk;
        *maxPacketSize = 512;
        *interval = 0;
        return kIOReturnSuccess;
    }
    // Reference 0 is the default control pipe, which has no entry in fPipes; control requests on
    // the bulk pipes are refused.
    IOReturn ControlRequest(UInt8 pipeRef, IOUSBDevRequest& request) override {
        return pipeRef == 0 ? fPrinter->request(request) : kIOReturnUnsupported;
    }
    IOReturn WritePipeTO(UInt8 pipeRef, const void* buffer, UInt32 size, UInt32 timeoutMs,
                         const USBStopRequest& stop) override {
        if (!IsPipe(pipeRef, kUSBOut))
            return kIOReturnBadArgument;
        return fPrinter->write(buffer, size, timeoutMs, stop);
    }
    IOReturn ReadPipeTO(UInt8 pipeRef, void* buffer, UInt32& size, UInt32 timeoutMs,
                        const USBStopRequest& stop) override {
        if (!IsPipe(pipeRef, kUSBIn)) {
            // size is also the count of bytes read, so it is zeroed here lest the caller take its
            // own buffer length for data received.
            size = 0;
            return kIOReturnBadArgument;
        }
        return fPrinter->read(buffer, size, timeoutMs, stop);
    }
    // The pipe reference is ignored because the printer keeps a single stall flag, which only
    // writes set and check.
    IOReturn ClearPipeStallBothEnds(UInt8) override { return fPrinter->clearStall(); }

private:
    static IOReturn Answer(UInt8* out, UInt8 value) {
        *out = value;
        return kIOReturnSuccess;
    }
    bool IsPipe(UInt8 pipeRef, UInt8 direction) const {
        return pipeRef != 0 && pipeRef <= fPipes.size() && fPipes[pipeRef - 1].direction == direction;
    }

    // Shared ownership: the printer stays alive as long as an interface to it does, even after the
    // bus has dropped it.
    std::shared_ptr<SimulatedUSBPrinter> fPrinter;
    std::vector<Pipe> fPipes;
};

class SimulatedDeviceInterface : public IOUSBDeviceInterface {
public:
    explicit SimulatedDeviceInterface(std::shared_ptr<SimulatedUSBPrinter> printer) : fPrinter(std::move(printer)) {}

    IOReturn USBDeviceOpen() override { return fPrinter->open(); }
    IOReturn USBDeviceClose() override { return kIOReturnSuccess; }
    std::string GetRegistryName() override { return fPrinter->identity().product; }
    UInt64 GetRegistryEntryID() override { return fPrinter->registryEntryID(); }
    IOReturn GetDeviceVendor(UInt16* value) override { return Answer(value, fPrinter->identity().vendor); }
    IOReturn GetDeviceProduct(UInt16* value) override { return Answer(value, fPrinter->identity().productID); }
    IOReturn GetDeviceSpeed(UInt8* value) override { return Answer(value, fPrinter->identity().speed); }
    // These three indices must match the cases in SimulatedUSBPrinter::request(). The template
    // argument is spelled out because the literal is an int and deduction would conflict with the
    // UInt8 pointer.
    IOReturn USBGetManufacturerStringIndex(UInt8* value) override { return Answer<UInt8>(value, 1); }
    IOReturn USBGetProductStringIndex(UInt8* value) override { return Answer<UInt8>(value, 2); }
    IOReturn USBGetSerialNumberStringIndex(UInt8* value) override { return Answer<UInt8>(value, 3); }
    IOReturn DeviceRequest(IOUSBDevRequest& request) override { return fPrinter->request(request); }
    // Each call makes a fresh interface object; stalls, replies and the record live in the
    // printer, so all of them see the same state.
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> CreateInterfaceInterfaces() override {
        std::vector<std::unique_ptr<IOUSBInterfaceInterface>> interfaces;
        interfaces.push_back(std::make_unique<SimulatedInterface>(fPrinter));
        return interfaces;
    }

private:
    template <class T> static IOReturn Answer(T* out, T value) {
        *out = value;
        return kIOReturnSuccess;
    }

    std::shared_ptr<SimulatedUSBPrinter> fPrinter;
};

// A string descriptor: length, type 3, the text as UTF-16LE (ASCII here).
std::vector<UInt8> StringDescriptor(const std::string& text) {
    // The length has to fit one byte, so the text is cut at 126 characters: 2 + 2 * 126 = 254.
    // "AB" gives 6, 3, 'A', 0, 'B', 0.
    std::vector<UInt8> bytes{UInt8(std::min<std::size_t>(2 + 2 * text.size(), 254)), 3};
    for (char c : text.substr(0, 126)) {
        bytes.push_back(UInt8(c));
        bytes.push_back(0);
    }
    return bytes;
}

} // namespace

UInt64 NextSimulatedRegistryID() {
    return ++gNextRegistryID;
}

SimulatedUSBPrinter::SimulatedUSBPrinter(Identity identity)
    : fIdentity(std::move(identity)), fRegistryID(NextSimulatedRegistryID()) {}

// No waiting reader is signalled: waitFor() looks at the queue again every 5 ms and finds the
// reply then.
void SimulatedUSBPrinter::queueReply(std::vector<UInt8> bytes) {
    std::lock_guard lock(fLock);
    fReplies.push_back(std::move(bytes));
}

void SimulatedUSBPrinter::setResponder(std::function<std::vector<UInt8>(const std::vector<UInt8>&)> responder) {
    std::lock_guard lock(fLock);
    fResponder = std::move(responder);
}

void SimulatedUSBPrinter::setIdleReply(std::vector<UInt8> bytes) {
    std::lock_guard lock(fLock);
    fIdleReply = std::move(bytes);
}

void SimulatedUSBPrinter::failNextOpens(int count) {
    std::lock_guard lock(fLock);
    fFailOpens = count;
}

void SimulatedUSBPrinter::stallNextWrite() {
    std::lock_guard lock(fLock);
    fStallNext = true;
}

void SimulatedUSBPrinter::stallWritesWhere(std::function<bool(const std::vector<UInt8>&)> refuses) {
    std::lock_guard lock(fLock);
    fRefuses = std::move(refuses);
}

// One counter serves both directions: a hung read uses up one of the count just as a hung write
// does.
void SimulatedUSBPrinter::hangTransfers(int count) {
    std::lock_guard lock(fLock);
    fHangTransfers = count;
}

// Zero lifts the limit again.
void SimulatedUSBPrinter::acceptShortWrites(UInt32 bytes) {
    std::lock_guard lock(fLock);
    fShortWrites = bytes;
}

void SimulatedUSBPrinter::failDeviceIDRequest(bool fail) {
    std::lock_guard lock(fLock);
    fFailDeviceID = fail;
}

// The limit is kept as a total over the whole record: with 100 bytes written, a call with 50
// stores 150.
void SimulatedUSBPrinter::vanishAfterBytes(std::size_t bytes) {
    std::lock_guard lock(fLock);
    fVanishAfter = fWritten.size() + bytes;
}

std::vector<UInt8> SimulatedUSBPrinter::written() const {
    std::lock_guard lock(fLock);
    return fWritten;
}

int SimulatedUSBPrinter::openCount() const {
    std::lock_guard lock(fLock);
    return fOpens;
}

bool SimulatedUSBPrinter::gone() const {
    std::lock_guard lock(fLock);
    return fGone;
}

void SimulatedUSBPrinter::setVanishHandler(std::function<void()> handler) {
    std::lock_guard lock(fLock);
    fVanished = std::move(handler);
}

std::unique_ptr<IOUSBDeviceInterface> SimulatedUSBPrinter::makeDeviceInterface() {
    return std::make_unique<SimulatedDeviceInterface>(shared_from_this());
}

// The handler is copied under the lock but called after it is released, so it may call methods
// that lock the printer, such as gone(). The fGone check keeps a second call from reporting the
// removal again.
void SimulatedUSBPrinter::vanish() {
    std::function<void()> vanished;
    {
        std::lock_guard lock(fLock);
        if (fGone)
            return;
        fGone = true;
        vanished = fVanished;
    }
    if (vanished)
        vanished();
}

IOReturn SimulatedUSBPrinter::open() {
    std::lock_guard lock(fLock);
    if (fGone)
        return kIOReturnNoDevice;
    // A scripted failure uses up one of the count and is left out of openCount(), which counts
    // successful opens only.
    if (fFailOpens > 0) {
        --fFailOpens;
        return kIOReturnExclusiveAccess;
    }
    ++fOpens;
    return kIOReturnSuccess;
}

// Polls with the caller's lock held, dropping it only for each sleep, and returns with it held
// again. Both done and stop run under that lock, so neither may call a printer method that takes
// it.
IOReturn SimulatedUSBPrinter::waitFor(const std::function<bool()>& done, UInt32 timeoutMs, const USBStopRequest& stop,
                                      std::unique_lock<std::mutex>& lock) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is asked before the deadline, so a time-out of 0 still succeeds when the
    // result is already there.
    while (!done()) {
        if (fGone)
            return kIOReturnNoDevice;
        if (stop && stop())
            return kIOReturnAborted;
        if (std::chrono::steady_clock::now() >= deadline)
            return kIOReturnTimeout;
        // Other threads need the lock to queue a reply or make the printer vanish; holding it
        // through the sleep would shut out what this loop waits for.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lock.lock();
    }
    return kIOReturnSuccess;
}

// The scripted faults are tried in a fixed order: gone, stalled, hung, refused, then cut short or
// vanishing. A write that ends in one of the first four leaves nothing in the record.
IOReturn SimulatedUSBPrinter::write(const void* buffer, UInt32 size, UInt32 timeoutMs, const USBStopRequest& stop) {
    std::unique_lock lock(fLock);
    if (fGone)
        return kIOReturnNoDevice;
    if (fStalled)
        return kIOUSBPipeStalled;
    // The one-shot request turns into the lasting stall, so later writes fail as well until
    // clearStall(). If the pipe is already stalled, the check above returns first and the request
    // stays pending.
    if (fStallNext) {
        fStallNext = false;
        fStalled = true;
        return kIOUSBPipeStalled;
    }
    if (fHangTransfers > 0) {
        --fHangTransfers;
        // The condition never holds, so the wait ends only by removal, the stop request or the
        // time-out.
        return waitFor([] { return false; }, timeoutMs, stop, lock);
    }
    const auto* bytes = static_cast<const UInt8*>(buffer);
    // The predicate sees the whole transfer, before any shortening, and runs under the lock, so it
    // must not call the printer's locking methods.
    if (fRefuses && fRefuses(std::vector<UInt8>(bytes, bytes + size))) {
        fStalled = true;
        return kIOUSBPipeStalled;
    }
    UInt32 take = fShortWrites > 0 ? std::min(size, fShortWrites) : size;
    bool vanish = false;
    // With a limit of 150 and 140 bytes recorded, a write of 20 records 10 and the printer
    // vanishes. Reaching the limit exactly counts too: a write of 10 is recorded in full and still
    // returns kIOReturnNoDevice. The default of SIZE_MAX is out of reach.
    if (fWritten.size() + take >= fVanishAfter) {
        take = UInt32(fVanishAfter - std::min(fVanishAfter, fWritten.size()));
        vanish = true;
    }
    fWritten.insert(fWritten.end(), bytes, bytes + take);
    if (vanish) {
        // vanish() would take the lock already held here, so its steps are repeated: mark the
        // printer gone, copy the handler, unlock, then call it.
        fGone = true;
        std::function<void()> vanished = fVanished;
        lock.unlock();
        if (vanished)
            vanished();
        return kIOReturnNoDevice;
    }
    // With a limit of 64, a write of 100 records 64 bytes and times out, and the responder is not
    // asked; a write of 64 or less goes through as usual.
    if (take < size)
        return kIOReturnTimeout;
    // The reply is pushed directly because queueReply() would lock again. It is in the queue
    // before the write returns, so a read that follows can find it at once.
    if (fResponder) {
        std::vector<UInt8> reply = fResponder(std::vector<UInt8>(bytes, bytes + take));
        if (!reply.empty())
            fReplies.push_back(std::move(reply));
    }
    return kIOReturnSuccess;
}

IOReturn SimulatedUSBPrinter::read(void* buffer, UInt32& size, UInt32 timeoutMs, const USBStopRequest& stop) {
    std::unique_lock lock(fLock);
    const UInt32 wanted = size;
    // From here size counts the bytes delivered, so each early return below reports 0.
    size = 0;
    if (fHangTransfers > 0) {
        --fHangTransfers;
        return waitFor([] { return false; }, timeoutMs, stop, lock);
    }
    // The idle reply is queued only when nothing else is waiting, so scripted replies come first.
    // The fGone test keeps a removed printer from answering with it.
    if (fReplies.empty() && !fIdleReply.empty() && !fGone)
        fReplies.push_back(fIdleReply);
    const IOReturn waited = waitFor([this] { return !fReplies.empty(); }, timeoutMs, stop, lock);
    if (waited != kIOReturnSuccess)
        return waited;
    std::vector<UInt8>& reply = fReplies.front();
    size = UInt32(std::min<std::size_t>(wanted, reply.size()));
    if (size > 0) // an empty reply (an answer of no bytes) copies nothing
        std::memcpy(buffer, reply.data(), size);
    // A reply longer than the buffer stays at the front for the next reads, and two replies are
    // never joined: 10 bytes read 4 at a time arrive as 4, 4 and 2.
    reply.erase(reply.begin(), reply.begin() + size);
    if (reply.empty())
        fReplies.pop_front();
    return kIOReturnSuccess;
}

IOReturn SimulatedUSBPrinter::clearStall() {
    std::lock_guard lock(fLock);
    fStalled = false;
    return fGone ? kIOReturnNoDevice : kIOReturnSuccess;
}

IOReturn SimulatedUSBPrinter::request(IOUSBDevRequest& request) {
    std::lock_guard lock(fLock);
    request.wLenDone = 0;
    if (fGone)
        return kIOReturnNoDevice;
    std::vector<UInt8> answer;
    // The standard request for a string descriptor: the high byte of wValue is the type (3), the
    // low byte the index, so 0x0302 asks for the product string.
    if (request.bmRequestType == 0x80 && request.bRequest == 6 && (request.wValue >> 8) == 3) {
        switch (request.wValue & 0xFF) {
        case 1:
            answer = StringDescriptor(fIdentity.manufacturer);
            break;
        case 2:
            answer = StringDescriptor(fIdentity.product);
            break;
        case 3:
            answer = StringDescriptor(fIdentity.serialNumber);
            break;
        default:
            return kIOUSBPipeStalled;
        }
    } else if (request.bmRequestType == 0xA1 && request.bRequest == 0) {
        if (fFailDeviceID)
            return kIOUSBPipeStalled;
        // A printer without an id answers the bare length field.
        const std::size_t length = fIdentity.deviceID.size() + 2;
        // The length is big-endian and counts its own two bytes: an id of 300 characters gives
        // 302, sent as 0x01, 0x2E.
        answer = {UInt8(length >> 8), UInt8(length)};
        answer.insert(answer.end(), fIdentity.deviceID.begin(), fIdentity.deviceID.end());
    } else {
        return kIOUSBPipeStalled;
    }
    // The answer is cut to what the caller asked for: a wLength of 2 on the device id yields just
    // its length field.
    request.wLenDone = UInt32(std::min<std::size_t>(answer.size(), request.wLength));
    if (request.pData != nullptr)
        std::memcpy(request.pData, answer.data(), request.wLenDone);
    return kIOReturnSuccess;
}

// The bus

bool SimulatedUSBBus::Start(DeviceAdded added, DeviceTerminated terminated) {
    std::vector<std::shared_ptr<SimulatedUSBUnit>> attached;
    {
        std::lock_guard lock(fLock);
        fAdded = std::move(added);
        fTerminated = std::move(terminated);
        // Set before anything is posted, because the posted blocks check the flag and drop their
        // report when it is false.
        fRunning->store(true);
        attached = fPrinters;
    }
    for (const auto& printer : attached)
        postAdded(printer);
    return true;
}

// Blocks already posted find the flag false and do nothing. The units stay in the list, so another
// Start() reports them again.
void SimulatedUSBBus::Stop() {
    fRunning->store(false);
}

void SimulatedUSBBus::plugIn(std::shared_ptr<SimulatedUSBUnit> printer) {
    std::weak_ptr<SimulatedUSBBus> bus = weak_from_this();
    const UInt64 id = printer->registryEntryID();
    // The bus owns its units, so the handler holds the bus only weakly; a strong reference would
    // keep both alive in a cycle. It is set before the unit is reported, so an early removal is
    // not missed.
    printer->setVanishHandler([bus, id] {
        if (std::shared_ptr<SimulatedUSBBus> alive = bus.lock())
            alive->postTerminated(id);
    });
    {
        std::lock_guard lock(fLock);
        fPrinters.push_back(printer);
    }
    if (fRunning->load())
        postAdded(printer);
}

void SimulatedUSBBus::pullOut(const std::shared_ptr<SimulatedUSBUnit>& printer) {
    {
        std::lock_guard lock(fLock);
        std::erase(fPrinters, printer);
    }
    // The removal report comes from the vanish handler set in plugIn().
    printer->vanish();
}

void SimulatedUSBBus::postAdded(const std::shared_ptr<SimulatedUSBUnit>& printer) {
    std::shared_ptr<std::atomic<bool>> running = fRunning;
    std::shared_ptr<SimulatedUSBBus> self = shared_from_this();
    // The block owns the bus and the unit until it has run. The device interface is made only at
    // delivery, so a bus stopped in the meantime makes none.
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [self, running, printer] {
            if (running->load() && self->fAdded)
                self->fAdded(printer->makeDeviceInterface());
        },
        false);
}

// The removal is told by id alone, the same one the unit's device interface gives as
// GetRegistryEntryID().
void SimulatedUSBBus::postTerminated(UInt64 registryID) {
    std::shared_ptr<std::atomic<bool>> running = fRunning;
    std::shared_ptr<SimulatedUSBBus> self = shared_from_this();
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [self, running, registryID] {
            if (running->load() && self->fTerminated)
                self->fTerminated(registryID, kIOMessageServiceIsTerminated);
        },
        false);
}
