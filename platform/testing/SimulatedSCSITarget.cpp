// The simulated SCSI target: one lock around its script and its record; a hanging command waits on the process
// clock outside the lock.
#include "platform/testing/SimulatedSCSITarget.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <cstring>

namespace {

// Pre-incremented by each constructor, so the first target gets 0x5C01; being atomic, it gives
// distinct IDs to targets built on different threads.
std::atomic<UInt64> gNextRegistryID{0x5C00};

// Fills exactly `width` bytes: longer text is cut, shorter text is followed by blanks, and no
// terminator is written. "NELVSIM" in a width of 8 gets one blank. The caller must have sized
// `out` to at least offset + width.
void PutPadded(std::vector<UInt8>& out, std::size_t offset, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i)
        out[offset + i] = i < text.size() ? UInt8(text[i]) : UInt8(' ');
}

// Shares ownership of the target, so a caller may keep the interface after the bus has dropped the
// unit; its commands then reach a target that answers kIOReturnNoDevice.
class SimulatedTaskDevice : public SCSITaskDeviceInterface {
public:
    explicit SimulatedTaskDevice(std::shared_ptr<SimulatedSCSITarget> target) : fTarget(std::move(target)) {}
    IOReturn ExecuteTaskSync(const SCSITask& task, SCSITaskResult& result) override {
        return fTarget->execute(task, result);
    }

private:
    std::shared_ptr<SimulatedSCSITarget> fTarget;
};

class SimulatedService : public SCSIService {
public:
    explicit SimulatedService(std::shared_ptr<SimulatedSCSITarget> target) : fTarget(std::move(target)) {}
    std::unique_ptr<SCSITaskDeviceInterface> CreateTaskDeviceInterface(IOReturn& error) override {
        // The open comes first because it can be refused; the caller then gets null and the reason
        // in `error`, and no interface exists that could send commands.
        error = fTarget->open();
        if (error != kIOReturnSuccess)
            return nullptr;
        return std::make_unique<SimulatedTaskDevice>(fTarget);
    }
    UInt64 GetRegistryEntryID() const override { return fTarget->registryEntryID(); }
    std::string GetPath() const override { return "simulated:" + fTarget->identity().product; }

private:
    std::shared_ptr<SimulatedSCSITarget> fTarget;
};

} // namespace

// Replies

SimulatedSCSITarget::Reply SimulatedSCSITarget::Reply::Good(std::vector<UInt8> data) {
    Reply reply;
    reply.data = std::move(data);
    return reply;
}

SimulatedSCSITarget::Reply SimulatedSCSITarget::Reply::CheckCondition(std::vector<UInt8> sense) {
    Reply reply;
    reply.status = kSCSITaskStatus_CHECK_CONDITION;
    reply.sense = std::move(sense);
    return reply;
}

std::vector<UInt8> SimulatedSCSITarget::Reply::Sense(UInt8 key, UInt8 asc, UInt8 ascq) {
    std::vector<UInt8> sense(kSenseDefaultSize, 0);
    sense[0] = 0x70;
    sense[2] = key;
    // Additional sense length: 10 more bytes follow byte 7, which makes 18 in all.
    sense[7] = 0x0A;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

SimulatedSCSITarget::Reply SimulatedSCSITarget::Reply::Busy() {
    Reply reply;
    reply.status = kSCSITaskStatus_BUSY;
    return reply;
}

SimulatedSCSITarget::Reply SimulatedSCSITarget::Reply::TimedOut() {
    Reply reply;
    reply.timeOut = true;
    return reply;
}

// Only marks the reply; the waiting is done in execute, since the time-out and the stop request
// belong to the command. TimedOut, by contrast, ends the command without any wait.
SimulatedSCSITarget::Reply SimulatedSCSITarget::Reply::Hang() {
    Reply reply;
    reply.hang = true;
    return reply;
}

// The target

SimulatedSCSITarget::SimulatedSCSITarget(Identity identity)
    : fIdentity(std::move(identity)), fRegistryID(++gNextRegistryID) {}

void SimulatedSCSITarget::queueReply(Reply reply) {
    std::lock_guard lock(fLock);
    fReplies.push_back(std::move(reply));
}

void SimulatedSCSITarget::setResponder(Responder responder) {
    std::lock_guard lock(fLock);
    fResponder = std::move(responder);
}

void SimulatedSCSITarget::failNextOpens(int count) {
    std::lock_guard lock(fLock);
    fFailOpens = count;
}

void SimulatedSCSITarget::vanish() {
    std::function<void()> vanished;
    {
        std::lock_guard lock(fLock);
        if (fGone)
            return;
        fGone = true;
        // The handler is copied under the lock and called after it is released, so it may call
        // back into the target without deadlocking. The fGone test above lets it run at most once,
        // however often vanish is called.
        vanished = fVanished;
    }
    if (vanished)
        vanished();
}

// Replaces the earlier handler. One set after the target has vanished is not called, because
// vanish takes its copy at the moment of removal.
void SimulatedSCSITarget::setVanishHandler(std::function<void()> handler) {
    std::lock_guard lock(fLock);
    fVanished = std::move(handler);
}

std::vector<SimulatedSCSITarget::Command> SimulatedSCSITarget::commands() const {
    std::lock_guard lock(fLock);
    return fCommands;
}

std::vector<UInt8> SimulatedSCSITarget::opcodes() const {
    std::lock_guard lock(fLock);
    std::vector<UInt8> codes;
    for (const Command& command : fCommands)
        codes.push_back(command.cdb.empty() ? 0 : command.cdb[0]);
    return codes;
}

void SimulatedSCSITarget::clearCommands() {
    std::lock_guard lock(fLock);
    fCommands.clear();
}

int SimulatedSCSITarget::openCount() const {
    std::lock_guard lock(fLock);
    return fOpens;
}

bool SimulatedSCSITarget::gone() const {
    std::lock_guard lock(fLock);
    return fGone;
}

// Needs the target to be owned by a shared_ptr already, as shared_from_this throws otherwise.
std::shared_ptr<SCSIService> SimulatedSCSITarget::makeService() {
    return std::make_shared<SimulatedService>(shared_from_this());
}

std::vector<UInt8> SimulatedSCSITarget::inquiryData() const {
    std::vector<UInt8> data(96, 0);
    // The type takes the low five bits; the mask keeps the upper three, the peripheral qualifier,
    // at zero.
    data[0] = fIdentity.peripheralType & 0x1F;
    data[2] = 0x02;
    data[3] = 0x02;
    data[4] = 91; // additional length: 96 bytes in all
    PutPadded(data, 8, 8, fIdentity.vendor);
    PutPadded(data, 16, 16, fIdentity.product);
    PutPadded(data, 32, 4, fIdentity.revision);
    return data;
}

// Removal is tested before the scripted failures, so a vanished target does not use them up. Only
// successful opens raise fOpens.
IOReturn SimulatedSCSITarget::open() {
    std::lock_guard lock(fLock);
    if (fGone)
        return kIOReturnNoDevice;
    if (fFailOpens > 0) {
        --fFailOpens;
        return kIOReturnNotPrivileged;
    }
    ++fOpens;
    return kIOReturnSuccess;
}

// Runs one command in steps: check the arguments, record the command, choose a reply, then turn
// the reply into status, sense data and transferred bytes. The lock covers only the recording and
// the choice, so a slow responder or a hanging command does not block other threads.
IOReturn SimulatedSCSITarget::execute(const SCSITask& task, SCSITaskResult& result) {
    result = {};
    const bool goodLength = task.cdbLength == 6 || task.cdbLength == 10 || task.cdbLength == 12 || task.cdbLength == 16;
    // Malformed tasks are turned away before anything is recorded, so every command in fCommands
    // has a block of 6, 10, 12 or 16 bytes and cdb[0] can be read below.
    if (task.cdb == nullptr || !goodLength || (task.length != 0 && task.data == nullptr))
        return kIOReturnBadArgument;
    Command command;
    command.cdb.assign(task.cdb, task.cdb + task.cdbLength);
    // A task without data counts as having no direction, whatever the caller set, so neither copy
    // branch at the end touches its data pointer.
    command.direction = task.length == 0 ? SCSIDataDirection::None : task.direction;
    command.length = task.length;
    command.timeoutMs = task.timeoutMs;
    if (command.direction == SCSIDataDirection::FromInitiatorToTarget) {
        const UInt8* bytes = static_cast<const UInt8*>(task.data);
        // Copied because the caller's buffer need not outlive the call, while the record does.
        command.written.assign(bytes, bytes + task.length);
    }
    Reply reply;
    Responder responder;
    {
        std::lock_guard lock(fLock);
        if (fGone)
            return kIOReturnNoDevice;
        fCommands.push_back(command);
        // A queued reply wins even over INQUIRY; next comes the built-in INQUIRY answer (opcode
        // 0x12), then the responder. With none of them the default reply stands, which is good
        // status without data.
        if (!fReplies.empty()) {
            reply = std::move(fReplies.front());
            fReplies.pop_front();
        } else if (command.cdb[0] == 0x12) {
            reply = Reply::Good(inquiryData());
        } else {
            responder = fResponder;
        }
    }
    // Called on a copy and without the lock, so a responder may queue replies or read the record
    // of the same target.
    if (responder)
        reply = responder(command);
    if (reply.hang) {
        // Converts milliseconds to ticks of 1/60 second, plus one so that even a short time-out
        // waits: 1000 ms gives 61 ticks, 10 ms gives 1. The product is formed in 64 bits because
        // 32 would wrap above about 71 million ms.
        const UInt32 ticks = UInt32(std::min<UInt64>(UInt64(task.timeoutMs) * 60 / 1000 + 1, UINT32_MAX));
        // An empty stop function counts as never raised. The task status is the same for both
        // endings; only the return code tells a stop from a time-out.
        const bool stopped = CurrentClock().sleepTicksUntil(ticks, [&] { return task.stop && task.stop(); });
        result.taskStatus = kSCSITaskStatus_TaskTimeoutOccurred;
        return stopped ? kIOReturnAborted : kIOReturnTimeout;
    }
    if (reply.timeOut) {
        result.taskStatus = kSCSITaskStatus_TaskTimeoutOccurred;
        return kIOReturnTimeout;
    }
    result.taskStatus = reply.status;
    // The caller's sense buffer must hold kSenseDefaultSize bytes; longer scripted sense data is
    // cut to that.
    if (reply.status == kSCSITaskStatus_CHECK_CONDITION && task.sense != nullptr && !reply.sense.empty())
        std::memcpy(task.sense, reply.sense.data(), std::min<std::size_t>(reply.sense.size(), kSenseDefaultSize));
    // A busy or check condition reply normally returns kIOReturnSuccess here, as the transport
    // itself worked. Callers must therefore look at taskStatus as well as the return code.
    if (reply.ioReturn != kIOReturnSuccess || reply.status != kSCSITaskStatus_GOOD)
        return reply.ioReturn;
    if (command.direction == SCSIDataDirection::FromTargetToInitiator) {
        // The shorter of reply and request is copied: 96 bytes for a request of 36 transfers 36
        // and succeeds, while 4 bytes for 36 transfers 4 and returns kIOReturnUnderrun.
        const UInt64 count = std::min<UInt64>(reply.data.size(), task.length);
        if (count > 0)
            std::memcpy(task.data, reply.data.data(), count);
        result.transferCount = count;
        return count < task.length ? kIOReturnUnderrun : kIOReturnSuccess;
    }
    if (command.direction == SCSIDataDirection::FromInitiatorToTarget) {
        // With `accept` at 512, a write of 1000 bytes reports 512 and an underrun; a value above
        // the length is cut to it.
        result.transferCount = reply.accept ? std::min(*reply.accept, task.length) : task.length;
        return result.transferCount < task.length ? kIOReturnUnderrun : kIOReturnSuccess;
    }
    return kIOReturnSuccess;
}

// The bus

bool SimulatedSCSIBus::Start(DeviceAdded added, DeviceTerminated terminated) {
    fAdded = std::move(added);
    fTerminated = std::move(terminated);
    fRunning->store(true);
    std::vector<std::shared_ptr<SimulatedSCSITarget>> present;
    {
        std::lock_guard lock(fLock);
        // The list is copied so that the handler can plug in or pull out targets while the loop
        // runs, without deadlocking or upsetting the iteration.
        present = fTargets;
    }
    for (const auto& target : present)
        if (fAdded)
            fAdded(target->makeService());
    return true;
}

void SimulatedSCSIBus::Stop() {
    // Callbacks already queued on the main run loop look at this flag when they run and then do
    // nothing. The targets stay attached, so another Start reports them again.
    fRunning->store(false);
}

void SimulatedSCSIBus::plugIn(std::shared_ptr<SimulatedSCSITarget> target) {
    // Weak, because the bus owns the target and the target owns this handler; a strong pointer
    // would close a cycle and keep both alive.
    std::weak_ptr<SimulatedSCSIBus> bus = weak_from_this();
    const UInt64 id = target->registryEntryID();
    std::shared_ptr<std::atomic<bool>> running = fRunning;
    target->setVanishHandler([bus, id, running] {
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [bus, id, running] {
                std::shared_ptr<SimulatedSCSIBus> alive = bus.lock();
                if (alive && running->load() && alive->fTerminated)
                    alive->fTerminated(id, kIOMessageServiceIsTerminated);
            },
            false);
    });
    {
        std::lock_guard lock(fLock);
        fTargets.push_back(target);
    }
    // Before Start there is nobody to tell; Start reports the targets it finds in the list.
    if (!running->load())
        return;
    std::shared_ptr<SimulatedSCSIBus> self = shared_from_this();
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [self, running, target] {
            // Tested again at delivery, since Stop may have been called after this was queued. The
            // captured `self` keeps the bus alive until then.
            if (running->load() && self->fAdded)
                self->fAdded(target->makeService());
        },
        false);
}

void SimulatedSCSIBus::pullOut(const std::shared_ptr<SimulatedSCSITarget>& target) {
    {
        std::lock_guard lock(fLock);
        // Taken off the list before it vanishes, so a later Start does not report it. The removal
        // notice itself comes from the handler that plugIn installed.
        std::erase(fTargets, target);
    }
    target->vanish();
}
