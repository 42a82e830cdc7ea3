// What the SCSI driver tests share: a driver made over a simulated SCSI target whose replies a model of the printer
// gives, on the virtual clock so the drivers' pauses pass at once, a job run as the printer queue runs one, and the
// commands the driver sent.
#pragma once

#include "platform/testing/SimulatedSCSITarget.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace scsirig {

// `Model` answers the target's commands (Reply answer(const Command&)); the target holds it weakly, so a command
// that comes after the model went answers good. Public, so that a table's cases can set the model up.
template <class Driver, class Model> class SCSIDriverTest : public pctest::PrintCenterWorld {
public:
    using Reply = SimulatedSCSITarget::Reply;
    using Command = SimulatedSCSITarget::Command;

    void TearDown() override {
        fPrinter.reset();
        PrintCenterWorld::TearDown();
    }

    // A new printer of that identity with a new model and owner, matched, its commands so far forgotten.
    void use(const SimulatedSCSITarget::Identity& identity) {
        fPrinter.reset();
        fModel = std::make_shared<Model>();
        fOwner = std::make_unique<pctest::RecordingOwner>();
        fTarget = std::make_shared<SimulatedSCSITarget>(identity);
        std::weak_ptr<Model> model = fModel;
        fTarget->setResponder([model](const Command& c) {
            if (auto m = model.lock())
                return m->answer(c);
            return Reply::Good();
        });
        fPrinter = std::make_unique<Driver>(identity.product, new SCSITaskDevice(fTarget->makeService()));
        fPrinter->SetOwner(fOwner.get());
        fPrinter->SetStopRequest(&fStop);
        fPrinter->MatchPrinterDevice();
        fTarget->clearCommands();
    }

    // As the queue runs a job: 0 printed, 1 not ready, 2 not printed. `afterJob` runs before the job's header is
    // taken back (a driver that holds its unit lets it go there).
    int run(tPrintInfoStruct& header, std::vector<UInt8>& page) {
        fPrinter->fPrintInfo = &header;
        int outcome = 1;
        if (fPrinter->CheckIfPrinterFreeAndReady()) {
            short result = fPrinter->InitializePrinter(&header);
            if (result == 0)
                result = fPrinter->SendJobToPrinter(page.data(), &header);
            outcome = result == 0 ? 0 : 2;
        }
        afterJob();
        fPrinter->fPrintInfo = nullptr;
        return outcome;
    }
    virtual void afterJob() {}

    // A line the driver wrote to its owner (each ends in a line break).
    bool logged(const std::string& line) const { return fOwner->hasError(line + "\r"); }
    // The commands sent with that operation code, in order.
    std::vector<Command> withOpcode(UInt8 op) const {
        std::vector<Command> out;
        for (const Command& c : fTarget->commands())
            if (c.cdb[0] == op)
                out.push_back(c);
        return out;
    }

    ScopedVirtualClock fClock;
    std::unique_ptr<pctest::RecordingOwner> fOwner;
    std::atomic<bool> fStop{false};
    std::shared_ptr<Model> fModel;
    std::shared_ptr<SimulatedSCSITarget> fTarget;
    std::unique_ptr<Driver> fPrinter;
};

} // namespace scsirig
