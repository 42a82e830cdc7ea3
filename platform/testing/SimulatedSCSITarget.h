// A simulated SCSI target and the simulated bus it sits on, behind the same interfaces as the real bus
// (platform/scsi/SCSITaskLib.h). The target answers INQUIRY from its identity, replays scripted replies (data,
// sense data, busy, check condition, time-out, a unit that hangs until the time-out or the stop request), hands
// every other command to a responder the test sets (a printer's model), and records every command block with the
// data written and the time-out it was given. It can refuse to open and vanish. Its waits are on the process clock,
// bounded by the command's time-out, and end on the caller's stop request. Safe to use from several threads.
#pragma once

#include "platform/scsi/SCSITaskLib.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class SimulatedSCSITarget : public std::enable_shared_from_this<SimulatedSCSITarget> {
public:
    struct Identity {
        std::string vendor = "NELVSIM";    // INQUIRY bytes 8-15, padded with blanks
        std::string product = "SIMULATED"; // bytes 16-31
        std::string revision = "1.00";     // bytes 32-35
        UInt8 peripheralType = 0x02;       // printer
    };

    // What the target answers to one command.
    struct Reply {
        UInt8 status = kSCSITaskStatus_GOOD;
        std::vector<UInt8> data;  // for a read: the bytes answered (cut to the length asked for)
        std::vector<UInt8> sense; // given with a check condition
        IOReturn ioReturn = kIOReturnSuccess;
        bool timeOut = false; // the command ends as the time-out would end it, at once
        bool hang = false;    // the command waits for its whole time-out (or the stop request)
        // For a write: the bytes taken; the rest is residual. Empty: all.
        std::optional<UInt64> accept;

        static Reply Good(std::vector<UInt8> data = {});
        static Reply CheckCondition(std::vector<UInt8> sense);
        // Fixed-format sense data 0x70 with the key byte, the additional sense code and its qualifier.
        static std::vector<UInt8> Sense(UInt8 key, UInt8 asc, UInt8 ascq);
        static Reply Busy();
        static Reply TimedOut();
        static Reply Hang();
    };

    struct Command {
        std::vector<UInt8> cdb;
        SCSIDataDirection direction = SCSIDataDirection::None;
        UInt64 length = 0;
        std::vector<UInt8> written; // the data of a write
        UInt32 timeoutMs = 0;
    };

    using Responder = std::function<Reply(const Command&)>;

    explicit SimulatedSCSITarget(Identity identity);

    const Identity& identity() const { return fIdentity; }

    // Scripting
    // Replies given to the next commands, in order, before the responder is asked (INQUIRY included).
    void queueReply(Reply reply);
    // Answers every command no queued reply takes, except INQUIRY; without one every such command is good and
    // reads answer zeros.
    void setResponder(Responder responder);
    void failNextOpens(int count);
    // From now on every command fails with kIOReturnNoDevice and the bus reports the removal.
    void vanish();

    // What happened
    std::vector<Command> commands() const;
    // The opcodes of the commands so far, in order.
    std::vector<UInt8> opcodes() const;
    void clearCommands();
    int openCount() const;
    bool gone() const;

    // The service, as the bus hands it to the layer above.
    std::shared_ptr<SCSIService> makeService();
    UInt64 registryEntryID() const { return fRegistryID; }

    // Used by the interface
    IOReturn open();
    IOReturn execute(const SCSITask& task, SCSITaskResult& result);
    void setVanishHandler(std::function<void()> handler);

    // The 96-byte standard INQUIRY data of the identity.
    std::vector<UInt8> inquiryData() const;

private:
    const Identity fIdentity;
    const UInt64 fRegistryID;
    mutable std::mutex fLock;
    std::deque<Reply> fReplies;
    Responder fResponder;
    std::vector<Command> fCommands;
    int fFailOpens = 0;
    int fOpens = 0;
    bool fGone = false;
    std::function<void()> fVanished;
};

// The bus of simulated targets: units attached when it starts are reported from Start itself, later ones and
// removals on the main run loop, as the real bus does.
class SimulatedSCSIBus : public SCSIBus, public std::enable_shared_from_this<SimulatedSCSIBus> {
public:
    bool Start(DeviceAdded added, DeviceTerminated terminated) override;
    void Stop() override;

    void plugIn(std::shared_ptr<SimulatedSCSITarget> target);
    void pullOut(const std::shared_ptr<SimulatedSCSITarget>& target);

private:
    std::mutex fLock;
    std::vector<std::shared_ptr<SimulatedSCSITarget>> fTargets;
    DeviceAdded fAdded;
    DeviceTerminated fTerminated;
    std::shared_ptr<std::atomic<bool>> fRunning = std::make_shared<std::atomic<bool>>(false);
};
