// A job of each USB dye-sub model through the whole print center: a printer-data file dropped into "Jobs To Be
// Printed", the simulated printer plugged in and given its real driver by the printer list, the job printed and
// kept in "Jobs Printed", and what the printer received checked against its command tables.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/devices/USBDevice.h"

#include "platform/testing/SimulatedUSBPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;
using Bytes = std::vector<UInt8>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Padded(Bytes b, std::size_t n) {
    b.resize(n, 0);
    return b;
}

bool Begins(const Bytes& bytes, const Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The printers' answers to their commands, as the command tables give them.
Bytes ShinkoAnswer(const Bytes& command, int sizeCode, std::size_t mediaLength = 58) {
    const std::size_t at = !command.empty() && command[0] == 0x03 ? 1 : 0;
    if (command.size() < at + 5 || !Begins(Bytes(command.begin() + at, command.end()), {0x1B, 0x43, 0x48, 0x43}))
        return {};
    switch (command[at + 4]) {
    case 0x03: // status: accepted, idle, ready, 100 prints left
    case 0x0A: // the print header's answer
        return Padded({1, 0, 1, 0, 0, 0, 0, 0}, 32) + Bytes{0, 0, 0, 100} + Bytes(15, 0);
    case 0x1A: // media: one medium of the size code, 1844 × 2434
        return Padded({1, 0, 0, 0, 0, 0, 0, 1, UInt8(sizeCode), 0x07, 0x34, 0x09, 0x82}, mediaLength);
    default:
        return {};
    }
}
Bytes Shinko2145Answer(const Bytes& command) {
    if (command == Bytes{1, 0, 0, 0})
        return Padded({1, 0, 0, 0, 0, 0, 0, 0, 41, 0}, 51);
    if (command == Bytes{2, 0, 0, 0})
        return Padded({1, 0, 0, 0, 0, 0, 0, 0, 11, 0, 1, 3, 0x0C, 0x06, 0x5C, 0x08}, 111);
    if (Begins(command, {0x01, 0x40, 0x0A, 0x00}))
        return {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return {};
}
const Bytes kKodakRecord = {0xE4, 0x72, 0x00, 0x00, 0x03, 0, 0, 0};

class USBDriverJobs : public pctest::USBJobWorld {
protected:
    std::shared_ptr<SimulatedUSBPrinter> plugIn(const std::string& name, UInt16 product = 0) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = name;
        identity.productID = product;
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        return unit;
    }
    // A page of one colour (sharpening keeps it), width × height pixels.
    void drop(const std::string& name, short printerIndex, SInt16 width, SInt16 height) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = printerIndex;
        spec.width = width;
        spec.height = height;
        std::string file = pctest::MakeJobFile(spec);
        std::fill(file.begin() + kPrinterDataImageOffset, file.end(), char(0x80));
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
    }
};

TEST_F(USBDriverJobs, EachModelPrintsAJobFromTheJobFolder) {
    struct Model {
        const char* name;
        UInt16 product;
        short printerIndex, type;
        int sizeCode; // the medium loaded
    };
    const Bytes page(4 * 2 * 3, 0x80);
    for (const Model& m : {Model{"CHC-S1245", 0, 15, 62, 16}, Model{"CHC-S9045", 0, 16, 61, 3},
                           Model{"Photo Printer 6800", 0, 24, 31, 6}, Model{"CHC-S2145    ", 0, 40, 63, 3},
                           Model{"USB PRNT", 0x4020, 29, 32, 0}}) {
        SCOPED_TRACE(m.name);
        auto unit = plugIn(m.name, m.product);
        const std::string model = m.name;
        if (m.type == 63) {
            unit->setResponder(Shinko2145Answer);
        } else if (m.type == 32) {
            unit->setResponder([](const Bytes& w) { return w.size() == 65 ? kKodakRecord : Bytes{}; });
            unit->setIdleReply(kKodakRecord);
        } else {
            const int size = m.sizeCode;
            unit->setResponder([size](const Bytes& w) { return ShinkoAnswer(w, size); });
        }
        fBus->plugIn(unit);
        ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
        EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), m.type);
        const std::string job = std::string("job-") + std::to_string(m.type);
        // The 8500 takes upright pages only.
        const bool upright = m.type == 32;
        drop(job, m.printerIndex, upright ? 2 : 4, upright ? 4 : 2);
        ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", job) || has("Jobs Not Printed", job); }));
        EXPECT_TRUE(has("Jobs Printed", job));
        const Bytes written = unit->written();
        // Each printer received its page after its header, and the header carried the page's size.
        Bytes expectedEnd;
        switch (m.type) {
        case 63:
            expectedEnd = Bytes{0x01, 0x40, 0x0A, 0x00, 0x01, 1, 0, 4, 0, 2, 0, 3, 3, 0} + page;
            break;
        case 32: {
            Bytes header = Padded({0x1B, 0x5A, 0x54, 0, 0, 0, 0, 0, 2, 0, 4}, 65);
            expectedEnd = header + page + Padded({0x1B, 0x50}, 65); // a grey page reads the same as G, R, B
            break;
        }
        case 61:
            expectedEnd = Bytes{0x03, 0x1B, 0x43, 0x48, 0x43, 0x0A, 0x00, 0x01, 0, 1, 0, 4, 0, 2, 3, 1, 0} + page;
            break;
        default:
            expectedEnd =
                Bytes{0x03, 0x1B, 0x43, 0x48, 0x43, 0x0A, 0x00, 0x01, 0, 1, 0, 4, 0, 2, UInt8(m.sizeCode), 1, 0} + page;
            break;
        }
        // (the queue asks for the status again after the job, so more commands may follow)
        EXPECT_NE(std::search(written.begin(), written.end(), expectedEnd.begin(), expectedEnd.end()), written.end());
        fBus->pullOut(unit);
        ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
    }
}

TEST_F(USBDriverJobs, ARefusedPrintHeaderLeavesTheJobNotPrinted) {
    auto unit = plugIn("CHC-S9045");
    unit->setResponder([](const Bytes& w) {
        Bytes answer = ShinkoAnswer(w, 3);
        if (w.size() == 17 && w[5] == 0x0A)
            answer[0] = 2; // refused
        return answer;
    });
    fBus->plugIn(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("refused", 16, 4, 2);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "refused"); }));
    EXPECT_FALSE(has("Jobs Printed", "refused"));
    // Nothing of the page went out: the header is followed by nothing but status commands.
    const Bytes written = unit->written();
    const Bytes header = {0x03, 0x1B, 0x43, 0x48, 0x43, 0x0A};
    const auto at = std::search(written.begin(), written.end(), header.begin(), header.end());
    ASSERT_NE(at, written.end());
    const Bytes status = Padded({0x1B, 0x43, 0x48, 0x43, 0x03}, 15);
    for (auto next = at + 17; next != written.end(); next += 15) {
        ASSERT_GE(written.end() - next, 15);
        EXPECT_TRUE(std::equal(status.begin(), status.end(), next));
    }
}

// A printer that never answers: the printing thread waits in its readiness question, bounded by the device
// time-out, and ends at once when the queue is stopped.
TEST_F(USBDriverJobs, AStopEndsTheWaitOnASilentPrinter) {
    setDefault("deviceTimeOut", 100000);
    auto unit = plugIn("CHC-S9045");
    fBus->plugIn(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    std::shared_ptr<PrinterQueue> queue = fDelegate->getPrinterQueueList()[0];
    // The job is handed to the queue directly, from a folder the intake does not watch.
    pctest::JobSpec spec;
    spec.printerIndex = 16;
    const fs::path file = fRoot / "silent";
    pctest::WriteJob(file, spec);
    queue->queueJob(std::make_unique<PrintJob>(file.string(), nullptr));
    // The thread has asked for the status and waits for the answer.
    ASSERT_TRUE(WaitFor([&] { return unit->written().size() == 15; }));
    const auto start = std::chrono::steady_clock::now();
    queue->stopPrinterThread();
    ASSERT_TRUE(WaitFor([&] { return !queue->isThreadRunning(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(fs::exists(file)) << "the job was neither printed nor failed";
}

} // namespace
