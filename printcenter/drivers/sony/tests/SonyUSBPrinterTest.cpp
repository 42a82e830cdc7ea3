// The six Sony USB models against a simulated Sony printer that answers each command from its state: every command
// and page written is compared with bytes written out here from the command tables, and each job ends printed, not
// printed, or not ready (left queued) with the driver's line naming why.
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/sony/tests/SonyPrinterModel.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace {

using namespace usbrig;
using sonytest::Answer;
using sonytest::SonyState;

// The commands as the printer must receive them: 1B, the 6-byte block (byte 1, byte 2, byte 4), inline bytes.
Bytes Cmd(int op, int b4 = 0, int b2 = 0, int b1 = 0) {
    // The command is always seven bytes. Cmd(0xC0, 5, 3), for example, gives 1B C0 00 03 00 05 00:
    // b4 holds the number of bytes that follow inline or are asked for, and b2 picks the page
    // where a command has several.
    return B({0x1B, op, b1, b2, 0, b4, 0});
}
const Bytes kStatus = Cmd(0xE0, 15);
const Bytes kRemaining = Cmd(0xEF, 6);
// The grey values are read with the same C1 command but page 2 and length 7, so a rule that
// matches on the command byte alone hits both reads.
const Bytes kReadCut = Cmd(0xC1, 5, 3);
const Bytes kReserve = Cmd(0x16);
const Bytes kRelease = Cmd(0x17);
const Bytes kPrintModeSense = Cmd(0xE2, 11);
const Bytes kColorSense = Cmd(0xE6, 9);
// The refusal tests search for these seven bytes to prove that no page was started.
const Bytes kPrint = Cmd(0x0A);
Bytes CutCommand(int mode) {
    // The mode is the last of five inline bytes, which makes the whole write 12 bytes long. The
    // refused-cutter case recognises the command by that length and that last byte.
    return Cmd(0xC0, 5, 3) + B({2, 3, 0, 1, mode});
}
Bytes ModeSelectBytes(unsigned width, unsigned height, int mode = 0x07) {
    // Nine fixed bytes and two big-endian sizes make the 13 bytes announced in the command, 20
    // with the command itself. The mode byte is 0x07 unless the printer is to turn the page.
    return Cmd(0x15, 13) + B({0, 0, 0, 0, mode, 0, 0, 0, 0}) + BE16(width) + BE16(height);
}
Bytes ImageCommand(unsigned long bytes) {
    // This command does not have the seven-byte form: it carries a 32-bit byte count and is 11
    // bytes long. The page data follows as separate writes.
    return B({0x1B, 0xEA, 0, 0, 0, 0}) + BE32(bytes) + B({0});
}
Bytes PrintModeBytes(int lamination, int options, unsigned width, unsigned height) {
    // Seven bytes and two sizes make the announced 11, so the write is 18 bytes long. The options
    // byte combines the lamination pattern, the low-resolution bit and the masking bit.
    return Cmd(0xE1, 11) + B({0, lamination, options, 0, 0, 0, 0}) + BE16(width) + BE16(height);
}
Bytes QuantityBytes(int n) {
    // The count travels in the last byte with a zero before it, so 255 is the largest quantity
    // this form can state.
    return Cmd(0xEE, 2) + B({0, n});
}
Bytes ColorSet(const Bytes& values) {
    return Cmd(0xE5, 9) + values;
}

// The models as the model table gives them.
enum class M { D55, D75, DR150, DR200, CX1, CR10L };
// What the expected conversation needs to know about a model, together with a roll and a job media
// type that agree, so that a plain job passes the readiness check.
struct ModelRow {
    M model;
    const char* name;
    short type;
    // The first flag puts the reserve and release commands around the job; the second adds 0x10 to
    // the options byte of the print mode.
    bool reserve, masking;
    int roll, state; // a loaded roll that fits the job below (status byte 9, byte 5)
    int mediaType;   // a job media type that wants that roll
};
// The rows must stay in the order of M, because the tests pick a row with kModels[int(model)]. A
// new model has to be added at the same place in both.
const ModelRow kModels[] = {
    {M::D55, "UP-D55", 40, false, false, 0x00, 0, 0},    {M::D75, "UP-D75", 34, false, false, 0x00, 0, 4},
    {M::DR150, "UP-DR150", 6, false, false, 0x88, 0, 2}, {M::DR200, "UP-DR200", 82, true, false, 0x88, 0, 2},
    {M::CX1, "UP-CX1", 76, true, true, 0x90, 0, 3},      {M::CR10L, "UP-CR10L", 75, true, true, 0x90, 0, 3},
};

// A driver of the model over a simulated printer with the state.
struct SonyRig {
    // Shared with the responder, so a test can change the printer's state after the rig is built
    // and the next answer follows it.
    std::shared_ptr<SonyState> state = std::make_shared<SonyState>();
    // The driver keeps pointers to the owner and the stop flag. Both are declared before the
    // driver, so they are destroyed after it.
    pctest::RecordingOwner owner;
    std::atomic<bool> stop{false};
    std::shared_ptr<SimulatedUSBPrinter> unit;
    std::unique_ptr<SonyUSBPrinter> driver;

    SonyRig(M model, const std::string& name, UInt8 speed = kUSBDeviceSpeedHigh) {
        state->product = name;
        SimulatedUSBPrinter::Identity identity;
        identity.product = name;
        identity.speed = speed;
        unit = std::make_shared<SimulatedUSBPrinter>(identity);
        // The lambda holds its own reference to the state and answers from it at each write, which
        // is why no test has to install the state again after changing it.
        unit->setResponder([s = state](const Bytes& w) { return Answer(*s, w); });
        std::unique_ptr<USBDevice> device = USBDevice::USBFindInterfaces(unit->makeDeviceInterface());
        // The model constructors take a plain pointer, so the device is released from its
        // unique_ptr here and the rig does not delete it afterwards.
        USBDevice* raw = device.release();
        switch (model) {
        case M::D55:
            driver = std::make_unique<SonyUSB_UPD55Printer>(name, raw);
            break;
        case M::D75:
            driver = std::make_unique<SonyUSB_UPD75Printer>(name, raw);
            break;
        case M::DR150:
            driver = std::make_unique<SonyUSB_UPDR150Printer>(name, raw);
            break;
        case M::DR200:
            driver = std::make_unique<SonyUSB_UPDR200Printer>(name, raw);
            break;
        case M::CX1:
            driver = std::make_unique<SonyUSB_UPCX1Printer>(name, raw);
            break;
        case M::CR10L:
            driver = std::make_unique<SonyUSB_UPCR10LPrinter>(name, raw);
            break;
        }
        // Set by hand to the simulated speed, since the speed decides whether a page is written
        // whole or in pieces.
        driver->fUSBSpeed = speed;
        driver->SetOwner(&owner);
        driver->SetStopRequest(&stop);
        // Matching compares the product name with the model's and sets the printer type; a name of
        // another model leaves the type at 0.
        driver->MatchPrinterDevice();
        // Drops whatever was written while the driver was set up, so a test's expected bytes begin
        // with its own first call.
        forget();
    }
    // Loads the roll and state that fit the row's media type. The other constructor leaves the
    // roll to the test, which must set one before a job can be ready.
    explicit SonyRig(const ModelRow& row) : SonyRig(row.model, row.name) {
        state->roll = row.roll;
        state->state = row.state;
    }

    // What was written since the last call.
    Bytes written() {
        // The simulated printer keeps all its writes from the start; fSeen remembers how many were
        // already handed out. Each call therefore consumes what it returns, and a second call in a
        // row gives nothing.
        const Bytes all = unit->written();
        Bytes recent(all.begin() + long(fSeen), all.end());
        fSeen = all.size();
        return recent;
    }
    void forget() { written(); }
    // The driver ends its lines with a carriage return. It is added here, so callers pass the text
    // without the last one.
    bool logged(const std::string& text) const { return owner.hasError(text + "\r"); }

    // Asks the readiness question alone, without initialising or sending, and hands the driver the
    // job for just that time. The pointer is cleared before returning because the header belongs
    // to the caller and may be gone at the next call.
    bool ready(tPrintInfoStruct& header) {
        driver->fPrintInfo = &header;
        const bool answer = driver->CheckIfPrinterFreeAndReady();
        driver->fPrintInfo = nullptr;
        return answer;
    }
    // As the printer queue runs a job: readiness, initialise, send, release.
    Outcome run(tPrintInfoStruct& header, Bytes& page, const std::function<void()>& beforeSend = {}) {
        // The driver reads the job from fPrintInfo during the readiness check, so this must be set
        // before the check and not only passed to InitializePrinter.
        driver->fPrintInfo = &header;
        // The outcome stays NotReady unless the readiness check passes, which is what leaves a job
        // queued. After that point a failure means NotPrinted.
        Outcome outcome = Outcome::NotReady;
        if (driver->CheckIfPrinterFreeAndReady()) {
            short result = driver->InitializePrinter(&header);
            // A failed initialisation skips the send, but the cleanup below still runs, so a
            // reserved printer is released on both paths.
            if (result == 0) {
                // The hook runs after initialising and before the first byte of the send. Faults
                // it arranges therefore strike the send alone, and byte counts it gives start at
                // the mode select.
                if (beforeSend)
                    beforeSend();
                result = driver->SendJobToPrinter(page.data(), &header);
            }
            // Comes before the release. It writes nothing in a normal job: the expected
            // conversation goes straight from the print command to the release.
            driver->ClearUnitAttention();
            driver->ReleaseUnit();
            // Zero is the one result that counts as printed; the stop and error codes all end as
            // NotPrinted.
            outcome = result == 0 ? Outcome::Printed : Outcome::NotPrinted;
        }
        driver->fPrintInfo = nullptr;
        return outcome;
    }

private:
    std::size_t fSeen = 0;
};

// A colour job at 300 dots per inch that would print on a matching roll. Tests then change one
// field at a time, so a refusal can be put down to that field.
tPrintInfoStruct Job(int width, int height, int mediaType, int quantity = 1, int cut = 0) {
    tPrintInfoStruct header = Header(width, height, mediaType, quantity);
    header.resolution = 300;
    header.colorFlag = 1;
    header.media.cutMode = SInt16(cut);
    return header;
}

// The expected wire mode, kept apart from the driver's own mapping so that an error there cannot
// hide: 1 becomes 2, 2 becomes 3, anything else 0.
int CutModeOf(int cut) {
    return cut == 1 ? 2 : cut == 2 ? 3 : 0;
}

// The whole conversation of a 4 x 2 job on a printer whose printable area is 1844 x 1240, from the tables.
Bytes ExpectedJob(const ModelRow& m, int cut, int quantity, const Bytes& page, bool rollAllowsCut) {
    // These two types read the current cut mode back during the readiness check and are the ones
    // whose job can ask for a cutter there.
    const bool dr = m.type == 6 || m.type == 82;
    Bytes e = kStatus + kStatus;
    if (dr)
        e = e + kReadCut;
    // The UP-DR200 waits for room in its queue before touching the cutter, hence the extra status
    // sense before the command. With a cut wanted and allowed, it sends mode 2.
    if (m.type == 82) {
        e = e + kStatus + CutCommand(CutModeOf(rollAllowsCut && cut != 0 ? 1 : 0));
    } else {
        // The other models send the cutter first and read the status after it. The UP-DR150 sends
        // mode 3 here for any cut; the mode of the job itself follows at initialisation. So cut 1
        // gives mode 3 now and mode 2 later.
        e = e + CutCommand(dr && cut != 0 ? 3 : 0) + kStatus;
    }
    // The media count is read last in the readiness check, once the status has been accepted.
    e = e + kRemaining;
    // Initialise
    if (m.reserve)
        e = e + kReserve;
    // The UP-D55 and UP-D75 send no cutter command at initialisation. The UP-DR200 again senses
    // its status first and then falls through to the same command as the rest.
    switch (m.model) {
    case M::D55:
    case M::D75:
        break;
    case M::DR200:
        e = e + kStatus;
        [[fallthrough]];
    default:
        e = e + CutCommand(rollAllowsCut ? CutModeOf(cut) : 0);
        break;
    }
    e = e + kStatus + kStatus;
    // Send: the printer's print mode (lamination on, pattern 1) is kept
    e = e + ModeSelectBytes(4, 2) + ImageCommand(24) + page + kPrintModeSense +
        PrintModeBytes(0x80, 0x04 | (m.masking ? 0x10 : 0), 4, 2) + QuantityBytes(quantity) + kPrint;
    // The release is the last write, after the print command. The 24 in the image command above is
    // 4 x 2 pixels of three bytes, and masking models turn the options byte from 0x04 into 0x14.
    if (m.reserve)
        e = e + kRelease;
    return e;
}

class SonyJobs : public usbrig::USBDriverWorld {};

// Compares the complete conversation byte for byte, so an added, dropped or reordered command
// fails. Cuts 0 and 1 take both branches of the cutter steps, and two copies show that the
// quantity is really passed on.
TEST_F(SonyJobs, EveryModelsJobOnTheWire) {
    for (const ModelRow& m : kModels) {
        for (int cut : {0, 1}) {
            SCOPED_TRACE(std::string(m.name) + " cut " + std::to_string(cut));
            SonyRig rig(m);
            EXPECT_EQ(rig.driver->GetPrinterType(), m.type);
            tPrintInfoStruct header = Job(4, 2, m.mediaType, 2, cut);
            Bytes page = ConstantPage(4, 2);
            EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
            // True because the rolls loaded from the model table allow a cut on the models that
            // send one at initialisation.
            const Bytes expected = ExpectedJob(m, cut, 2, page, true);
            const Bytes written = rig.written();
            EXPECT_EQ(written, expected) << "written:  " << Hex(written, 400) << "\nexpected: " << Hex(expected, 400);
        }
    }
}

// Each case spoils one thing in a job that would otherwise be ready. The job must then stay
// queued, name its reason in the log, keep its number of copies and write no print command.
TEST_F(SonyJobs, ReadinessRefusals) {
    struct Case {
        const char* what;
        M model;
        // Gets both the printer's state and the job, because some refusals need the two to
        // disagree: a roll of 0xA0 is media code 3, while the UP-DR150 job wants code 2.
        std::function<void(SonyState&, tPrintInfoStruct&)> set;
        const char* line; // the driver's line naming why
    };
    const std::vector<Case> cases = {
        {"paper jam", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.errors = 0x03; }, "==> Paper Jam."},
        {"media mismatch bit", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.errors = 0x01; },
         "==> Media Mismatch."},
        {"wrong roll", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.roll = 0xA0; },
         "Unable to Match media sizes!!\rJob wants media type = [2]\rPrinter has media type = [3] (if 0 = "
         "Ribbon/Media is NOT Installed...)"},
        {"no roll", M::CX1, [](SonyState& s, tPrintInfoStruct&) { s.roll = 0; },
         "\xA5\xA5\xA5\xA5\xA5 upd_CheckRollPaperType: Unknown Media Code is: 0"},
        // The UP-D75's roll bits are the ribbon-error and head-cooling bits of the other models.
        {"UP-D75 letter roll", M::D75, [](SonyState& s, tPrintInfoStruct&) { s.state = 0x08; },
         "upd_CheckIfUSBUpdHasMoreErrors has errors"},
        {"short status", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.shortReply[0xE0] = 10; },
         "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense"},
        {"head cooling", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.state = 0x10; },
         "upd_CheckIfUSBUpdHasMoreErrors has errors"},
        {"buffer full", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.queue = 0x80; },
         "upd_CheckIfUSBUpdHasMoreErrors has errors"},
        {"no printable size", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.width = 0; },
         "Image is Too Large To Print"},
        {"too large", M::DR150, [](SonyState&, tPrintInfoStruct& h) { h.width = 1900; }, "Image is Too Large To Print"},
        {"grey job, colour ribbon", M::DR150,
         [](SonyState& s, tPrintInfoStruct& h) {
             // The roll still fits here. The reported validMedia 0 comes from the ribbon alone,
             // with printingOption 1 set in both ribbon cases.
             s.ribbon = 1;
             h.colorFlag = 0;
             h.printingOption = 1;
         },
         "Printer Status is:0\rPrinterReady 1\rvalidMedia: 0\ralsoOkay 1\rprinterIsPrinting 0\rFound Mecha Active = 0"},
        {"colour job, type 2 ribbon", M::DR150,
         [](SonyState& s, tPrintInfoStruct& h) {
             // The mirror of the case above: the job keeps its colour flag from Job and the ribbon
             // is the other kind.
             s.ribbon = 2;
             h.printingOption = 1;
         },
         "Printer Status is:0\rPrinterReady 1\rvalidMedia: 0\ralsoOkay 1\rprinterIsPrinting 0\rFound Mecha Active = 0"},
        {"printing, no memory rule on UP-CX1", M::CX1, [](SonyState& s, tPrintInfoStruct&) { s.state = 0x80; },
         "Printer Status is:0\rPrinterReady 1\rvalidMedia: 1\ralsoOkay 0\rprinterIsPrinting 1\rFound Mecha Active = 0"},
        {"own control mode", M::CX1, [](SonyState& s, tPrintInfoStruct&) { s.selection = 1; },
         "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => Please MAKE SURE the Printer is set to PC-Mode and "
         "ReBoot..."},
        {"not enough media", M::DR150,
         [](SonyState& s, tPrintInfoStruct& h) {
             // Three prints are left for five copies. The whole job is refused and not cut down to
             // three, which the unchanged quantity checks below.
             s.remaining = 3;
             h.printQuantity = 5;
         },
         "not enough media: 3 left"},
        {"no media left", M::DR150, [](SonyState& s, tPrintInfoStruct&) { s.remaining = 0; },
         "not enough media: 0 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelRow& row = kModels[int(c.model)];
        SonyRig rig(row);
        tPrintInfoStruct header = Job(4, 2, row.mediaType);
        // Must come after the rig and the job are built, so that the case overrides the fitting
        // roll and the default job.
        c.set(*rig.state, header);
        // Taken after the case has changed the job, so that the five copies of the media case are
        // what is compared.
        const SInt16 quantity = header.printQuantity;
        Bytes page = ConstantPage(4, 2);
        EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("not ready"));
        EXPECT_TRUE(rig.logged(c.line)) << c.line;
        EXPECT_EQ(header.printQuantity, quantity) << "never printed with fewer copies";
        // Besides the log line, the driver must leave a status text explaining why the job waits.
        EXPECT_FALSE(rig.driver->fStatusText.empty());
        const Bytes written = rig.written();
        // A search over all the written bytes that ends at end() means the print command does not
        // occur anywhere in them.
        EXPECT_EQ(std::search(written.begin(), written.end(), kPrint.begin(), kPrint.end()), written.end());
    }
}

// The edges where the readiness check must still say yes, several of them one step away from a
// refusal above.
TEST_F(SonyJobs, ReadinessAcceptances) {
    {
        // The image fits turned.
        SonyRig rig(kModels[int(M::DR150)]);
        // A page of 1800 x 1200 is too wide for 1240 x 1844, but turned it is 1200 x 1800 and fits
        // on both sides.
        rig.state->width = 1240;
        rig.state->height = 1844;
        tPrintInfoStruct header = Job(1800, 1200, 2);
        EXPECT_TRUE(rig.ready(header));
    }
    // Exactly as many prints as copies is enough. A quantity of 0 passes and stays 0 here; it
    // becomes 1 later, in the send.
    for (const auto& [remaining, quantity] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{100, 0}}) {
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->remaining = remaining;
        tPrintInfoStruct header = Job(4, 2, 2, quantity);
        EXPECT_TRUE(rig.ready(header)) << remaining << " left, " << quantity << " wanted";
        EXPECT_EQ(header.printQuantity, quantity);
    }
    {
        // A remaining-sense answer without a count leaves the answer as it was.
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->remainingMarker = 9;
        tPrintInfoStruct header = Job(4, 2, 2);
        EXPECT_TRUE(rig.ready(header));
    }
    {
        // The memory-queue rule: a printing UP-DR150 with a free queue takes a job; without the rule it does not.
        SonyRig rig(kModels[int(M::DR150)]);
        // State 0x80 means printing. The UP-DR150 has several buffers, so its free queue decides
        // and the job is accepted.
        rig.state->state = 0x80;
        tPrintInfoStruct header = Job(4, 2, 2);
        EXPECT_TRUE(rig.ready(header));
        EXPECT_TRUE(rig.logged("\rdoCheckForMemoryQueue = TRUE\r"));
        // This setting turns the memory-queue rule off. The same driver then refuses the same job,
        // so the setting is read at each check and not once when the driver is made.
        setDefault("dualBufferMode", 1);
        EXPECT_FALSE(rig.ready(header));
        EXPECT_TRUE(rig.logged("doCheckForMemoryQueue = false"));
    }
    {
        // The UP-CR10L in its own control mode is accepted after the warning.
        SonyRig rig(kModels[int(M::CR10L)]);
        // The same printer answer that makes the UP-CX1 refuse a job in the refusal test.
        rig.state->selection = 1;
        tPrintInfoStruct header = Job(4, 2, 3);
        EXPECT_TRUE(rig.ready(header));
        EXPECT_TRUE(rig.logged("Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => FORCING to Okay Regardless..."));
    }
    {
        // The UP-D55's media test always passes: no roll decode, no media translation.
        SonyRig rig(kModels[int(M::D55)]);
        // Neither this roll nor media type 5 matches anything set up for the UP-D55, and the job
        // is still taken.
        rig.state->roll = 0xF8;
        tPrintInfoStruct header = Job(4, 2, 5);
        EXPECT_TRUE(rig.ready(header));
    }
}

// With no job set, the check reads the status and judges it as an idle printer. A ready printer
// without several buffers also gets its cutter switched off and its status read again.
TEST_F(SonyJobs, ReadinessWithoutAJob) {
    struct Case {
        M model;
        int errors, state, queue;
        bool ready;
        const char* line;
        // Empty for the UP-DR150 because a multi-buffer printer is left alone, and empty for the
        // refused rows because they stop at the first status.
        Bytes extra; // after the status sense
    };
    for (const Case& c :
         {Case{M::DR150,
               0,
               0,
               0,
               true,
               "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => NO JOB Has Been Set...",
               {}},
          Case{M::DR150, 0x08, 0, 0, false, "upd_CheckIfUpdReady is false", {}},
          Case{M::D55, 0, 0x80, 0, false, "Printer is Busy Printing", {}},
          Case{M::D55, 0, 0, 0, true, "upd_CheckRollPaperType Returned: 5x7 media size", CutCommand(0) + kStatus},
          Case{M::CX1, 0, 0, 0, true, "upd_CheckRollPaperType Returned: 4x8 media size", CutCommand(0) + kStatus}}) {
        const ModelRow& row = kModels[int(c.model)];
        SCOPED_TRACE(row.name);
        SonyRig rig(row);
        rig.state->errors = c.errors;
        rig.state->state = c.state;
        rig.state->queue = c.queue;
        // Called directly, not through the rig's ready(), so that fPrintInfo stays null; that is
        // what makes it the question without a job.
        EXPECT_EQ(rig.driver->CheckIfPrinterFreeAndReady(), c.ready);
        // The UP-D55 has no roll decode, so the roll line is not looked for in its ready row. Its
        // refused row is checked like the others.
        if (c.model != M::D55 || !c.ready) {
            EXPECT_TRUE(rig.logged(c.line)) << c.line;
        }
        EXPECT_EQ(rig.written(), kStatus + c.extra);
    }
}

// All of these jobs pass the readiness check and then break, during initialisation or during the
// send. They must end as not printed, with the line telling where.
TEST_F(SonyJobs, FailuresDuringTheJobLeaveItNotPrinted) {
    struct Case {
        const char* what;
        std::function<void(SonyRig&, tPrintInfoStruct&)> arrange; // before the job
        std::function<void(SonyRig&)> beforeSend;                 // after initialising
        const char* line;
    };
    // Stalls just the writes that begin with 1B and the given command, leaving the rest of the
    // traffic alone. The size test has to come first, since a page piece can be a single byte.
    const auto refuse = [](SonyRig& rig, int op) {
        rig.unit->stallWritesWhere([op](const Bytes& w) { return w.size() >= 2 && w[0] == 0x1B && w[1] == op; });
    };
    // The logged ffffff9a is -102 in hexadecimal. The error position tells the step: 1 mode
    // select, 5 print mode, 6 quantity, 7 print. Failures inside the page data report sense error
    // 0 at position 0, and pages refused for their size or layout report position 34.
    const std::vector<Case> cases = {
        {"mode select refused",
         {},
         [&](SonyRig& r) { refuse(r, 0x15); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: ffffff9a\rErrorPosition is: 1\r\r"},
        {"image command refused", {}, [&](SonyRig& r) { refuse(r, 0xEA); }, "SendImageData Failed!"},
        {"print mode refused",
         {},
         [&](SonyRig& r) { refuse(r, 0xE1); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: ffffff9a\rErrorPosition is: 5\r\r"},
        {"quantity refused",
         {},
         [&](SonyRig& r) { refuse(r, 0xEE); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: ffffff9a\rErrorPosition is: 6\r\r"},
        {"print refused",
         {},
         [&](SonyRig& r) { refuse(r, 0x0A); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: ffffff9a\rErrorPosition is: 7\r\r"},
        {"stall in the page",
         {},
         [](SonyRig& r) { r.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 24; }); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: 0\rErrorPosition is: 0\r\r"},
        {"time-out",
         {},
         [](SonyRig& r) { r.unit->hangTransfers(1); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: ffffff9a\rErrorPosition is: 1\r\r"},
        {"unplugged in the page",
         {},
         [](SonyRig& r) { r.unit->vanishAfterBytes(20 + 11 + 10); },
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: 0\rErrorPosition is: 0\r\r"},
        {"stopped",
         {},
         [](SonyRig& r) {
             // The same hang as in the time-out case, but with the stop flag raised. The driver
             // then logs a retry in place of an error position.
             r.unit->hangTransfers(1);
             r.stop = true;
         },
         "Need To ReTry Job Again!"},
        {"cutter refused at initialise",
         [](SonyRig& r, tPrintInfoStruct& h) {
             // The readiness check's cutter (mode 3) is taken; the initialisation's (mode 2) is refused.
             h.media.cutMode = 1;
             // Seven command bytes and five inline ones make 12, and the last byte is the mode.
             // The readiness check's command ends in 3 and gets through.
             r.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 12 && w[1] == 0xC0 && w.back() == 2; });
         },
         {},
         "BOOBOO - Sense Error = [-102] at position = [9]; Job is in the Jobs Not Printed Folder..."},
        {"short colour answer",
         [](SonyRig& r, tPrintInfoStruct& h) {
             // Without this flag the job would not ask for the colour values, and the short answer
             // would never be met.
             h.useColorSettings = 1;
             // Five bytes are fewer than the 8 the colour sense needs.
             r.state->shortReply[0xE6] = 5;
         },
         {},
         "BOOBOO - Sense Error = [-104] at position = [3]; Job is in the Jobs Not Printed Folder..."},
        {"header states fewer bytes",
         [](SonyRig&, tPrintInfoStruct& h) { h.dataSize = 23; },
         {},
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: 0\rErrorPosition is: 34\r\r"},
        {"planar page",
         [](SonyRig&, tPrintInfoStruct& h) { h.dataType = kDataTypeRGBPlanes; },
         {},
         "BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: 0\rErrorPosition is: 34\r\r"},
        {"more copies than a byte",
         [](SonyRig&, tPrintInfoStruct& h) { h.printQuantity = 300; },
         {},
         "SonyUSBPrinter::SendJobToPrinter => a quantity of 300 is more than the printer takes (255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SonyRig rig(kModels[int(M::DR150)]);
        // Enough for the 300-copy job to pass the media count, so that its refusal comes from the
        // send and not from the readiness check.
        rig.state->remaining = 1000;
        tPrintInfoStruct header = Job(4, 2, 2);
        // Most cases leave one of the two hooks empty, and calling an empty std::function throws.
        if (c.arrange)
            c.arrange(rig, header);
        // This page is 24 bytes long. The case that states 23 in the header is therefore one byte
        // short of the picture size.
        Bytes page = ConstantPage(4, 2);
        // The hook is wrapped only when the case has one; otherwise an empty function is passed,
        // which run() tests for before calling.
        EXPECT_EQ(
            OutcomeName(rig.run(header, page, c.beforeSend ? [&] { c.beforeSend(rig); } : std::function<void()>{})),
            std::string("not printed"));
        EXPECT_TRUE(rig.logged(c.line)) << c.line;
    }
}

// Unplugs the printer in the middle of each write of the send in turn, the final print command
// included. None of them may be reported as printed.
TEST_F(SonyJobs, EachWriteOfTheSendFailingInTurnNeverPrints) {
    // The writes of the job send: mode select, image command, page, print mode sense, print mode, quantity, print.
    const Bytes page = ConstantPage(4, 2);
    // The lengths are a command plus its inline bytes: 7 + 13, the 11-byte image command, the
    // page, 7, 7 + 11, 7 + 2 and 7. They have to follow the send's order, because they are summed
    // to find where each write begins.
    const std::vector<std::size_t> writes = {20, 11, page.size(), 7, 18, 9, 7};
    std::size_t before = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        SonyRig rig(kModels[int(M::DR150)]);
        tPrintInfoStruct header = Job(4, 2, 2);
        // The send takes a writable pointer, so each round gets a fresh copy of the page.
        Bytes copy = page;
        // The bytes before write i. Adding one lets a single byte of that write through: for the
        // page, 20 + 11 = 31, so the printer disappears after byte 32.
        const std::size_t at = before;
        EXPECT_EQ(OutcomeName(rig.run(header, copy, [&] { rig.unit->vanishAfterBytes(at + 1); })),
                  std::string("not printed"));
        before += writes[i];
    }
}

// The simulated printer is wider than high here, so an upright page must be turned before sending.
// The later parts check how the job and the printer's own answer combine into the print mode.
TEST_F(SonyJobs, TurningAndPrintModes) {
    // A 2 x 3 page on a landscape printer is turned a quarter turn anticlockwise and sent as 3 x 2.
    {
        SonyRig rig(kModels[int(M::DR150)]);
        tPrintInfoStruct header = Job(2, 3, 2);
        Bytes page;
        // Each pixel is filled with its own index y * 2 + x, so its place in the turned page shows
        // where it came from.
        for (int i = 0; i < 6; ++i)
            page.insert(page.end(), {UInt8(i), UInt8(i), UInt8(i)});
        ASSERT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        // Source pixel (column x, row y) goes to column y, row 1 - x.
        Bytes turned;
        // Builds the expected page from the rule above: the first row takes the right-hand column,
        // 1 3 5, and the second row the left-hand one, 0 2 4.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                const int x = 1 - row, y = column;
                const UInt8 v = UInt8(y * 2 + x);
                turned.insert(turned.end(), {v, v, v});
            }
        // After turning, the sizes are swapped to 3 x 2 while the mode byte stays 0x07, so the
        // printer itself turns nothing. The 18 bytes are 6 pixels of three.
        const Bytes expected = ModeSelectBytes(3, 2) + ImageCommand(18) + turned;
        const Bytes written = rig.written();
        EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end())
            << Hex(written, 400);
        EXPECT_TRUE(rig.logged("\rIMAGE NEEDS TO BE ROTATED\xC9\r"));
    }
    // A square page is turned and then the printer turns it: mode byte A7.
    {
        SonyRig rig(kModels[int(M::DR150)]);
        tPrintInfoStruct header = Job(2, 2, 2);
        Bytes page = ConstantPage(2, 2);
        ASSERT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        // Sizes alone cannot show that a square page was turned, so the mode byte is what is
        // checked.
        const Bytes expected = ModeSelectBytes(2, 2, 0xA7);
        const Bytes written = rig.written();
        EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
        EXPECT_TRUE(rig.logged("Printer Will Rotate DATA\xC9"));
    }
    // Lamination from the job's colour settings, the low-resolution bit, quantity 0 printed once.
    struct Case {
        int lamination, resolution, quantity;
        // Chosen to disagree with the job, so that a wrong preference for the printer's own values
        // would show in the bytes sent.
        Bytes printMode; // the printer's print mode sense answer
        int byte1, byte2, sentQuantity;
    };
    // Lamination 7 switches lamination on with 0x0C though the printer reports none. Lamination 1
    // switches it off though the printer reports 0x80 and 0x0C. Lamination 3 gives 0x04, and the
    // resolution of 150 adds 0x01, making 0x05.
    for (const Case& c : {Case{7, 300, 1, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x80, 0x0C, 1},
                          Case{1, 300, 0, {10, 0x80, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0}, 0x00, 0x00, 1},
                          Case{3, 150, 4, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x80, 0x05, 4}}) {
        SCOPED_TRACE(c.lamination);
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->printMode = c.printMode;
        tPrintInfoStruct header = Job(4, 2, 2, c.quantity);
        header.resolution = SInt16(c.resolution);
        header.useColorSettings = 1;
        // The lamination choice is in the low byte; 0x0100 is set in all three cases.
        header.colorAdjustInfo.laminationType = SInt16(0x0100 | c.lamination);
        Bytes page = ConstantPage(4, 2);
        ASSERT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        // Searched for as one run of bytes, so the quantity must directly follow the print mode,
        // and the print command the quantity.
        const Bytes expected = PrintModeBytes(c.byte1, c.byte2, 4, 2) + QuantityBytes(c.sentQuantity) + kPrint;
        const Bytes written = rig.written();
        EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end())
            << Hex(written, 400);
        // The send writes the quantity it used back into the job: a 0 has become 1.
        EXPECT_EQ(header.printQuantity, c.sentQuantity);
    }
    // An invalid print mode answer (not 11 bytes with byte 0 = 10) leaves lamination on, pattern 0.
    {
        SonyRig rig(kModels[int(M::DR150)]);
        // The length is right but the first byte is 0 and not 10, so it is the content check that
        // turns the answer down.
        rig.state->printMode = Bytes(11, 0);
        tPrintInfoStruct header = Job(4, 2, 2);
        Bytes page = ConstantPage(4, 2);
        ASSERT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        const Bytes expected = PrintModeBytes(0x80, 0x00, 4, 2);
        const Bytes written = rig.written();
        EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
    }
}

// A page of 3 x 3 pixels is 27 bytes. At high speed it goes out in one write, at full speed as 13,
// 13 and 1.
TEST_F(SonyJobs, PageWritesByBusSpeed) {
    for (const auto& [speed, pieces] : {std::pair{kUSBDeviceSpeedHigh, std::vector<std::size_t>{27}},
                                        std::pair{kUSBDeviceSpeedFull, std::vector<std::size_t>{13, 13, 1}}}) {
        // Built by name because the constructor from a row has no speed; the roll for media type 2
        // must then be loaded by hand.
        SonyRig rig(M::DR150, "UP-DR150", speed);
        rig.state->roll = 0x88;
        tPrintInfoStruct header = Job(3, 3, 2);
        rig.state->width = 1240; // portrait: a square page goes unturned to the printer
        rig.state->height = 1844;
        Bytes page = ConstantPage(3, 3);
        // Forgets the writes made while the rig was set up, so the search below sees this job's
        // writes alone.
        rig.state->writeSizes.clear();
        ASSERT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        const std::vector<std::size_t>& sizes = rig.state->writeSizes;
        const Bytes image = ImageCommand(27);
        // The image command is the first 11-byte write of the job; the status, cutter and mode
        // select writes before it are 7, 12 and 20 bytes. The page pieces come directly after it.
        const auto at = std::find(sizes.begin(), sizes.end(), image.size());
        // Has to stop the test, since the next check steps on from this position.
        ASSERT_NE(at, sizes.end());
        EXPECT_EQ(std::vector<std::size_t>(at + 1, at + 1 + long(pieces.size())), pieces);
        EXPECT_EQ(rig.logged("SendImageData In Chunks - Slower USB1 Speed Detected!"), speed != kUSBDeviceSpeedHigh);
    }
}

// Colour values are read first and sent only when they differ, then read back where the model does
// so. A printer that ignores them costs a log line and not the job.
TEST_F(SonyJobs, ColourSettingsAtInitialisation) {
    // A leading 0, the seven values as signed bytes and a closing 0 make nine: -2 becomes 0xFE and
    // -1 becomes 0xFF.
    const Bytes wanted = {0, 3, 0xFE, 1, 0, 0, 2, 0xFF, 0};
    const auto job = [] {
        tPrintInfoStruct header = Job(4, 2, 2);
        header.useColorSettings = 1;
        const int values[7] = {3, -2, 1, 0, 0, 2, -1};
        for (int i = 0; i < 7; ++i)
            header.colorAdjustInfo.slots[i].value = values[i];
        return header;
    };
    {
        // Different values are sent and read back.
        SonyRig rig(kModels[int(M::DR150)]);
        tPrintInfoStruct header = job();
        // InitializePrinter is called without run() here, so the test sets and clears the job
        // pointer itself.
        rig.driver->fPrintInfo = &header;
        ASSERT_EQ(rig.driver->InitializePrinter(&header), 0);
        // The first status tells whether the printer is busy; a job without colour settings does
        // not have it. Then come read, set and read back, and the closing status that ends each
        // initialisation.
        const Bytes expected = kStatus + kColorSense + ColorSet(wanted) + kColorSense + kStatus;
        EXPECT_EQ(rig.written(), CutCommand(0) + kStatus + expected);
        EXPECT_TRUE(rig.logged("Success in changing the color settings"));
        // Equal values are not sent again.
        ASSERT_EQ(rig.driver->InitializePrinter(&header), 0);
        // The simulated printer kept the values from the first call, so the second finds them
        // equal and skips the set command.
        EXPECT_TRUE(rig.logged("NO NEED To Send Color Adjust Data - Printer Has Desired Setting"));
        rig.driver->fPrintInfo = nullptr;
    }
    {
        // A printer that keeps its values still prints: the line says so.
        SonyRig rig(kModels[int(M::DR150)]);
        // The set command is accepted but the values read back are the old ones. Initialisation
        // still answers 0.
        rig.state->keepsColors = true;
        tPrintInfoStruct header = job();
        EXPECT_EQ(rig.driver->InitializePrinter(&header), 0);
        EXPECT_TRUE(rig.logged("\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5 FAILED in changing the color settings "
                               "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5"));
    }
    {
        // The UP-D75 does not read them back; a printing UP-DR150 is left alone.
        SonyRig d75(kModels[int(M::D75)]);
        tPrintInfoStruct header = job();
        EXPECT_EQ(d75.driver->InitializePrinter(&header), 0);
        // No cutter command in front and no second colour sense after the set, unlike the
        // UP-DR150.
        EXPECT_EQ(d75.written(), kStatus + kColorSense + ColorSet(wanted) + kStatus);
        SonyRig dr(kModels[int(M::DR150)]);
        dr.state->state = 0x80;
        EXPECT_EQ(dr.driver->InitializePrinter(&header), 0);
        EXPECT_TRUE(dr.logged("printInfoPtr->useColorSettings = true; BUT printer is busy!"));
        // The status sense in the middle finds the printer printing, so the colour sense and set
        // are both skipped and just the closing status follows.
        EXPECT_EQ(dr.written(), CutCommand(0) + kStatus + kStatus + kStatus);
    }
}

// The colour-adjust sense answers 8 bytes (byte 0, then red, green, blue, dark, light, sharpness, gamma) to a
// command that asks for 9; the grey page answers its 7 bytes. Each answer is checked against its own length.
TEST_F(SonyJobs, TheColourAndGreySensesTakeAnswersOfTheirOwnLength) {
    struct Row {
        const char* what;
        std::size_t colourBytes, greyBytes; // what the printer answers
        int colourResult, greyResult;
    };
    // One byte short gives -104 for both senses. A byte too many is accepted and left out of the
    // values.
    for (const Row& row : {Row{"whole answers", 8, 7, 0, 0}, Row{"one byte short", 7, 6, -104, -104},
                           Row{"a byte over is not read", 9, 8, 0, 0}}) {
        SCOPED_TRACE(row.what);
        SonyRig rig(kModels[int(M::DR150)]);
        // The last byte is the one too many. It is handed out just in the nine-byte row and must
        // not reach the values.
        const Bytes colours = {0x00, 0x03, 0xFE, 0x01, 0x00, 0x00, 0x02, 0xFF, 0x55};
        // Replaces the rig's usual responder, so the answer's length is set by the row and not by
        // the state.
        rig.unit->setResponder([&row, &colours](const Bytes& w) -> Bytes {
            if (w.size() >= 2 && w[1] == 0xE6)
                return Bytes(colours.begin(), colours.begin() + long(row.colourBytes));
            return {};
        });
        SonyColorAdjustInfo values;
        EXPECT_EQ(rig.driver->ColorAdjustSense(&values), row.colourResult);
        // The command asks for 9 even though 8 are enough.
        EXPECT_EQ(rig.written(), B({0x1B, 0xE6, 0, 0, 0, 9, 0}));
        if (row.colourResult == 0) {
            // The bytes are read as signed: 0xFE is -2 and 0xFF is -1.
            EXPECT_EQ(values, (SonyColorAdjustInfo{3, -2, 1, 0, 0, 2, -1}));
        }
        SonyRig grey(kModels[int(M::DR150)]);
        // Four header bytes, the three values 11, 22 and 33, and one byte too many.
        const Bytes page = {0x02, 0x02, 0x00, 0x03, 11, 22, 33, 44};
        grey.unit->setResponder([&row, &page](const Bytes& w) -> Bytes {
            if (w.size() >= 2 && w[1] == 0xC1)
                return Bytes(page.begin(), page.begin() + long(row.greyBytes));
            return {};
        });
        // Start values that differ from the answer, so values left unwritten would show.
        unsigned char a = 1, b = 2, c = 3;
        EXPECT_EQ(grey.driver->GetGrayAdjustValues(a, b, c), row.greyResult);
        EXPECT_EQ(grey.written(), B({0x1B, 0xC1, 0, 2, 0, 7, 0}));
        if (row.greyResult == 0) {
            EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({11, 22, 33}));
        }
    }
}

// The fixed facts about each model: which names it accepts, its flags, its media codes and what
// its cutter may do. A new or changed model has to be entered in each of these tables.
TEST_F(SonyJobs, ModelsMatchingMediaAndCutters) {
    struct Name {
        M model;
        const char* name;
        short type;
    };
    // The product name has to begin with the model's full name: "UP-DR150 Extra" matches,
    // "UP-DR15" does not. A driver given another model's name gets type 0, yet still supports the
    // firmware option.
    for (const Name& n :
         {Name{M::DR150, "UP-DR150", 6}, Name{M::DR150, "UP-DR150 Extra", 6}, Name{M::DR150, "UP-DR15", 0},
          Name{M::D55, "UP-D55", 40}, Name{M::D75, "UP-D75", 34}, Name{M::DR200, "UP-DR200", 82},
          Name{M::CX1, "UP-CX1", 76}, Name{M::CR10L, "UP-CR10L", 75}, Name{M::CR10L, "UP-CX1", 0}}) {
        SCOPED_TRACE(n.name);
        SonyRig rig(n.model, n.name);
        EXPECT_EQ(rig.driver->GetPrinterType(), n.type);
        EXPECT_TRUE(rig.driver->GetSupportsFirmwareOption());
    }
    const struct {
        M model;
        const char* display;
        bool multi, reserve, masking, selection, logSizes;
        const char* testImage;
    } flags[] = {
        {M::D55, "Sony UP-D55", false, false, false, false, false, "NoTestImageFileName Defined"},
        {M::D75, "Sony UP-D75", true, false, false, false, false, "NoTestImageFileName Defined"},
        {M::DR150, "Sony UP-DR150", true, false, false, false, false, "NoTestImageFileName Defined"},
        {M::DR200, "Sony UP-DR200", true, true, false, false, false, "sonyTestImage.jpg"},
        {M::CX1, "Sony UP-CX1", false, true, true, true, true, "UPCX1_4x8LS.jpg"},
        {M::CR10L, "Sony UP-CR10L SnapLab", false, true, true, true, true, "UPCX1_4x8LS.jpg"},
    };
    // The models without several buffers are those whose cutter is reset when idle, and the
    // reserve and masking flags must agree with kModels, from which the expected jobs are built.
    for (const auto& f : flags) {
        SonyRig rig(kModels[int(f.model)]);
        EXPECT_EQ(rig.driver->fDisplayName, f.display);
        EXPECT_EQ(rig.driver->fSupportsMultiBuffer, f.multi) << f.display;
        EXPECT_EQ(rig.driver->fReserveFlag, f.reserve) << f.display;
        EXPECT_EQ(rig.driver->fMaskingThrough, f.masking) << f.display;
        EXPECT_EQ(rig.driver->fSelectionCheck, f.selection) << f.display;
        EXPECT_EQ(rig.driver->fLogSizes, f.logSizes) << f.display;
        EXPECT_EQ(rig.driver->fTestImageFileName, f.testImage) << f.display;
        // The vendor field is eight characters padded with spaces, so it is compared by length and
        // not as a terminated string.
        EXPECT_EQ(std::string(rig.driver->fInquiry.vendor, 8), "SONY    ");
    }
    // Job media type → media size code.
    const int dr[] = {2, 0, 2, 3, 1, 4, 2, 2}, cx[] = {0, 2, 3, 5, 1, 0, 0, 0};
    // One media type can mean different codes by model: type 3 is code 3 on the UP-DR150 and code
    // 5 on the UP-CX1. The UP-D75 and UP-D55 give one fixed code for all eight types tried.
    for (int media = 0; media < 8; ++media) {
        SCOPED_TRACE(media);
        EXPECT_EQ(SonyRig(kModels[int(M::DR150)]).driver->TranslateMediaCode(UInt8(media)), dr[media]);
        EXPECT_EQ(SonyRig(kModels[int(M::DR200)]).driver->TranslateMediaCode(UInt8(media)), dr[media]);
        EXPECT_EQ(SonyRig(kModels[int(M::CX1)]).driver->TranslateMediaCode(UInt8(media)), cx[media]);
        EXPECT_EQ(SonyRig(kModels[int(M::CR10L)]).driver->TranslateMediaCode(UInt8(media)), cx[media]);
        EXPECT_EQ(SonyRig(kModels[int(M::D75)]).driver->TranslateMediaCode(UInt8(media)), 7);
        EXPECT_EQ(SonyRig(kModels[int(M::D55)]).driver->TranslateMediaCode(UInt8(media)), 0);
    }
    // The loaded roll → media size code (status byte 9 bits 3-7; the UP-D75's byte 5 bits 3-4).
    struct Roll {
        M model;
        int byte9, byte5;
        short code;
        bool known;
    };
    // The low three bits of byte 9 do not count, so 0x80 and 0x87 are both code 1. The same roll
    // may be known to one family only: 0xA8 is code 4 on the UP-DR150 and unknown on the UP-CX1,
    // and 0x90 the other way round.
    for (const Roll& r :
         {Roll{M::DR150, 0x80, 0, 1, true}, Roll{M::DR150, 0x87, 0, 1, true}, Roll{M::DR150, 0x88, 0, 2, true},
          Roll{M::DR150, 0xA0, 0, 3, true}, Roll{M::DR150, 0xA8, 0, 4, true}, Roll{M::DR150, 0x90, 0, 0, false},
          Roll{M::DR200, 0xA8, 0, 4, true}, Roll{M::CX1, 0x90, 0, 5, true}, Roll{M::CX1, 0xA0, 0, 3, true},
          Roll{M::CR10L, 0x88, 0, 2, true}, Roll{M::CX1, 0xA8, 0, 0, false}, Roll{M::D75, 0, 0x00, 7, true},
          Roll{M::D75, 0, 0x08, 6, true}, Roll{M::D75, 0, 0x18, 8, true}, Roll{M::D75, 0, 0x10, 0, false}}) {
        SCOPED_TRACE(std::to_string(r.byte9) + "/" + std::to_string(r.byte5));
        SonyRig rig(kModels[int(r.model)]);
        // Fifteen bytes like a real status answer, with the two roll bytes at positions 5 and 9.
        const Bytes status = B({14, 0, 0, 0, 0, r.byte5, 0, 0, 1, r.byte9}) + Zeros(5);
        // An unlikely start value, to show that an unknown roll sets the code to 0 and does not
        // leave it untouched.
        short code = 99;
        EXPECT_EQ(rig.driver->xupd_CheckRollPaperType(status.data(), &code, 1), r.known);
        EXPECT_EQ(code, r.code);
        // The driver also keeps the code for itself, because the cutter rule later depends on the
        // roll and is not given it.
        EXPECT_EQ(rig.driver->fRollMediaCode, r.code);
    }
    // A UP-DR150 job for 3.5x5 media matches status byte 9 of 0x80 to 0x87.
    for (int byte9 : {0x80, 0x83, 0x87}) {
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->roll = byte9;
        tPrintInfoStruct header = Job(4, 2, 4);
        EXPECT_TRUE(rig.ready(header)) << byte9;
    }
    // The base model decodes nothing and leaves the code as it was.
    {
        SonyRig rig(kModels[int(M::D55)]);
        short code = 5;
        // The temporary bytes live until the end of the whole statement, which is long enough for
        // this call.
        EXPECT_FALSE(rig.driver->xupd_CheckRollPaperType(Zeros(15).data(), &code, 1));
        EXPECT_EQ(code, 5);
    }
    // Cutter rules: the roll decides.
    struct Cut {
        M model;
        int roll, cut, sent; // sent: the cut mode written, -1 none
    };
    // A roll that allows no cut still gets a command, with mode 0, so an earlier setting does not
    // remain. Roll 0x88 allows a cut on the UP-DR150 but not on the UP-CX1. The UP-D55 and UP-D75
    // write nothing.
    for (const Cut& c :
         {Cut{M::DR150, 0xA0, 1, 0}, Cut{M::DR150, 0x88, 1, 2}, Cut{M::DR150, 0xA8, 2, 3}, Cut{M::CX1, 0x90, 2, 3},
          Cut{M::CX1, 0x88, 2, 0}, Cut{M::CR10L, 0x90, 1, 2}, Cut{M::D55, 0x88, 1, -1}, Cut{M::D75, 0x88, 2, -1}}) {
        SCOPED_TRACE(std::to_string(c.roll) + " cut " + std::to_string(c.cut));
        SonyRig rig(kModels[int(c.model)]);
        const Bytes status = B({14, 0, 0, 0, 0, 0, 0, 0, 1, c.roll}) + Zeros(5);
        short code = 0;
        // Needed before the cutter call: SetCutModeIfAllowed takes only the cut and relies on the
        // roll decoded last.
        rig.driver->xupd_CheckRollPaperType(status.data(), &code, 0);
        EXPECT_EQ(rig.driver->SetCutModeIfAllowed(short(c.cut)), 0);
        EXPECT_EQ(rig.written(), c.sent < 0 ? Bytes{} : CutCommand(c.sent));
    }
    // SetCutMode: 1 → 2, 2 → 3, anything else off.
    SonyRig rig(kModels[int(M::DR150)]);
    for (const auto& [cut, mode] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{2, 3}, std::pair{7, 0}}) {
        EXPECT_EQ(rig.driver->SetCutMode(short(cut)), 0);
        EXPECT_EQ(rig.written(), CutCommand(mode)) << cut;
    }
    // Comes from the last pair in the loop, where the unknown cut 7 was turned into no cut.
    EXPECT_TRUE(rig.logged("Inside SonyUSBPrinter::SetCutMode => FORCED to NO CUT!!"));
    // The lower call, which takes a wire mode directly, also turns an unknown mode into 0.
    EXPECT_EQ(rig.driver->SetSonyCutMode(eSonyCutMode(9)), 0);
    EXPECT_EQ(rig.written(), CutCommand(0));
}

// The wait depends on the calling thread: refused at once on the main thread, and on another
// thread repeated until the queue is free, the attempts run out or a stop is asked for.
TEST_F(SonyJobs, TheUPDR200CutterWaitsOnlyOnThePrintingThread) {
    const ModelRow& row = kModels[int(M::DR200)];
    {
        // The dispatcher's question on the main thread: a full queue answers not ready at once.
        SonyRig rig(row);
        tPrintInfoStruct header = Job(4, 2, 2);
        // Full only at the cutter's wait: the third status answer of the check.
        rig.unit->setResponder([s = rig.state, n = 0](const Bytes& w) mutable {
            // The counter moves on status senses alone, because the test for the command comes
            // first. The state is made busy before the answer is built, so the third status itself
            // already reports a full queue.
            if (w.size() == 7 && w[1] == 0xE0 && ++n == 3)
                s->busyStatuses = 1;
            return Answer(*s, w);
        });
        const UInt64 start = fClock->ticks();
        EXPECT_FALSE(rig.ready(header));
        // The clock runs at 60 ticks a second, so 30 ticks are one half-second wait.
        EXPECT_LE(fClock->ticks() - start, 30u) << "never more than half a second on the main thread";
        EXPECT_TRUE(rig.logged("Inside SonyUSBPrinter::SetCutMode => the printer is busy: asked again later"));
    }
    {
        // On the printing thread it waits, half a second a time, until the queue frees.
        SonyRig rig(row);
        rig.state->busyStatuses = 5;
        int result = 1;
        // A separate thread is what makes the driver take this for printing work. It is joined at
        // once, so the captured locals outlive it and nothing is read while it runs.
        std::thread printing([&] { result = rig.driver->SetCutModeIfAllowed(1); });
        printing.join();
        EXPECT_EQ(result, 0);
        const Bytes written = rig.written();
        // Five busy answers and a sixth free one, then the cutter. The mode is 0 although a cut of
        // 1 was asked for, because this driver has not decoded a roll yet.
        EXPECT_EQ(written, kStatus + kStatus + kStatus + kStatus + kStatus + kStatus + CutCommand(0));
    }
    {
        // A queue that stays full: given up after 121 half-second waits with -102, the cutter untouched.
        SonyRig rig(row);
        // More busy answers than the driver will ever ask for, so the wait can only end by giving
        // up.
        rig.state->busyStatuses = 1000;
        const UInt64 start = fClock->ticks();
        int result = 1;
        std::thread printing([&] { result = rig.driver->SetCutModeIfAllowed(1); });
        printing.join();
        EXPECT_EQ(result, -102);
        // Each status sense uses up one busy answer, so the 879 left prove that exactly 121 were
        // asked.
        EXPECT_EQ(rig.state->busyStatuses, 1000 - 121);
        // 121 waits of 30 ticks are 3630 ticks, a little over a minute.
        EXPECT_GE(fClock->ticks() - start, 121u * 30u);
        EXPECT_TRUE(
            rig.logged("Inside SonyUSBPrinter::SetCutMode => TIMED OUT WAITING to send the cut mode command!!"));
        EXPECT_EQ(rig.written().size(), 121u * kStatus.size()) << "status senses only, no cutter command";
    }
    {
        // A stop ends the wait.
        SonyRig rig(row);
        rig.state->busyStatuses = 1000;
        // Raised before the thread starts. The wait must then end with the stop code and not run
        // on to the time-out's -102.
        rig.stop = true;
        int result = 1;
        std::thread printing([&] { result = rig.driver->SetCutModeIfAllowed(0); });
        printing.join();
        EXPECT_EQ(result, SonyUSBPrinter::kStopped);
    }
}

// After a not-ready answer the printer is left alone for five seconds. The clock is moved by hand,
// so the test meets the limit to the tick.
TEST_F(SonyJobs, TheHoldOffAfterANotReadyAnswer) {
    SonyRig rig(kModels[int(M::DR150)]);
    EXPECT_FALSE(rig.driver->IgnorePrinter());
    rig.driver->SetIgnorePrinter(true);
    EXPECT_TRUE(rig.logged("SonyUSBPrinter::SetIgnorePrinter => Waiting for 5.0 sec before checking printer again..."));
    EXPECT_TRUE(rig.driver->IgnorePrinter());
    fClock->advance(4 * 60);
    // At this point four of the five seconds are over. If this call started the timer again, the
    // hold-off would last until the ninth second and the check after the next steps would fail.
    rig.driver->SetIgnorePrinter(true); // a running timer is kept
    // Exactly 300 ticks have now passed, and the hold-off still applies; it ends once the time is
    // exceeded.
    fClock->advance(60);
    EXPECT_TRUE(rig.driver->IgnorePrinter());
    fClock->advance(2);
    // This question notices that the time is over, ends the hold-off and logs the line checked
    // next.
    EXPECT_FALSE(rig.driver->IgnorePrinter());
    EXPECT_TRUE(rig.logged("SonyUSBPrinter::SetIgnorePrinter => Okay to Poll Printer Again..."));
    // Asking again after the end gives the same answer, so the hold-off does not come back by
    // itself.
    EXPECT_FALSE(rig.driver->IgnorePrinter());
}

// The calls outside a job: printer information, grey values, cut mode, reservation, test pattern,
// printable area and sense data. They check what is answered, what is written and what happens to
// the caller's variables on failure.
TEST_F(SonyJobs, InformationAndUtilities) {
    {
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->remaining = 42;
        EXPECT_EQ(rig.driver->GetPrinterInfo(), "Vendor : SONY    \rModel  : UP-DR150        \rVersion: [1.10]\r"
                                                "ThermalHeadInfo (Current/Life): 74565/773615\r\rMedia Remains = "
                                                "42\rMedia Type = [kRoll_2L_Size = 5x7]");
        // The inquiry comes first, then the two F3 senses, the media count and the status, in the
        // order in which the text lists them.
        EXPECT_EQ(rig.written(),
                  B({0x1B, 0x12, 0, 0, 0, 36, 0}) + Cmd(0xF3, 7, 1) + Cmd(0xF3, 7, 9) + kRemaining + kStatus);
    }
    {
        // A remaining answer without a count: 0, and the operator is asked to look.
        SonyRig rig(kModels[int(M::DR150)]);
        rig.state->remainingMarker = 9;
        // The 7 has to be replaced by 0: an answer without a count still succeeds, but must not
        // leave an old number standing. Ribbon and paper come back as -1.
        short remains = 7, ribbon = 0, paper = 0;
        EXPECT_EQ(rig.driver->GetMediaRemains(1, remains, ribbon, paper), 0);
        EXPECT_EQ(remains, 0);
        EXPECT_EQ(ribbon, -1);
        EXPECT_EQ(paper, -1);
        const std::string info = rig.driver->GetPrinterInfo();
        EXPECT_NE(info.find("\r\rMedia Remains = 0 [Please Double Check PRINTER!!!]"), std::string::npos) << info;
    }
    {
        // The UP-D55 has no roll decode; a failing remaining sense is named in the text.
        SonyRig rig(kModels[int(M::D55)]);
        // A reply too short to read is an error and gets its own text, unlike the complete reply
        // without a count above.
        rig.state->shortReply[0xEF] = 3;
        const std::string info = rig.driver->GetPrinterInfo();
        EXPECT_NE(info.find("\r\rMedia Remains = [ERROR In Trying To Read RemainingSense???]"), std::string::npos);
        const std::string end = "\rMedia Type = [Unable To Get Media Type Info...]";
        // Must stop the test when the text is too short, because the subtraction in the next line
        // would wrap around.
        ASSERT_GE(info.size(), end.size());
        EXPECT_EQ(info.substr(info.size() - end.size()), end);
        EXPECT_TRUE(rig.logged("SonyUSBPrinter::GetMediaRemains => Possible Unsupported Printer Model..."));
    }
    {
        // Grey adjust: above 88 goes out as 0; the third value is not sent.
        SonyRig rig(kModels[int(M::DR150)]);
        EXPECT_EQ(rig.driver->SetGrayAdjustValues(90, 40, 7), 0);
        // 90 is over the limit and goes out as 0, 40 goes out as 0x28, and the place of the third
        // value holds 0 in spite of the 7.
        EXPECT_EQ(rig.written(), Cmd(0xC0, 7, 2) + B({0x02, 0x02, 0x00, 0x03, 0x00, 0x28, 0x00}));
        unsigned char a = 1, b = 2, c = 3;
        EXPECT_EQ(rig.driver->GetGrayAdjustValues(a, b, c), 0);
        EXPECT_EQ(rig.written(), Cmd(0xC1, 7, 2));
        // The simulated printer answers from its own grey page, so these are not the values just
        // set.
        EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({11, 22, 33}));
        // The fourth byte is 4 where the accepted page has 3. The answer is refused as a whole,
        // and the caller's three values stay as they were.
        rig.state->grayPage = {2, 2, 0, 4, 50, 60, 70};
        a = 1;
        b = 2;
        c = 3;
        EXPECT_EQ(rig.driver->GetGrayAdjustValues(a, b, c), -104);
        EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 2, 3}));
        EXPECT_TRUE(rig.logged("Inside SonyUSBPrinter::GetGrayAdjustValues => Got Back BAD or UNRecognized param..."));
        rig.state->shortReply[0xC1] = 6;
        EXPECT_EQ(rig.driver->GetGrayAdjustValues(a, b, c), -104);
        // The cut mode.
        rig.state->cutMode = 3;
        eSonyCutMode mode = eSonyCutMode_Off;
        // The cut mode is read with the same C1 command as the grey page, so the short reply
        // arranged above would spoil this read too.
        rig.state->shortReply.clear();
        EXPECT_EQ(rig.driver->GetCutMode(mode), 0);
        EXPECT_EQ(mode, eSonyCutMode_ThreeQuarters);
    }
    {
        // Reserve and release only where the model knows them; the test pattern only on the UP-DR150 and UP-DR200.
        SonyRig d75(kModels[int(M::D75)]);
        // A model without reservation answers success and writes nothing, so the job sequence can
        // call reserve and release on all models alike.
        EXPECT_EQ(d75.driver->ReserveUnit(), 0);
        d75.driver->ReleaseUnit();
        EXPECT_EQ(d75.driver->PatternPrint(1), 0);
        EXPECT_EQ(d75.written(), Bytes{});
        EXPECT_TRUE(d75.logged("SonyUSBPrinter::PatternPrint => NOT Supported!!!"));
        SonyRig dr200(kModels[int(M::DR200)]);
        EXPECT_EQ(dr200.driver->ReserveUnit(), 0);
        EXPECT_EQ(dr200.driver->PatternPrint(2), 0);
        dr200.driver->ReleaseUnit();
        EXPECT_EQ(dr200.written(), kReserve + Cmd(0xF5, 2) + B({0, 2}) + kRelease);
    }
    {
        // Printable area: the job's resolution; the caller's values without a valid size.
        SonyRig rig(kModels[int(M::DR150)]);
        short w = 3000, h = 2400, res = 0;
        EXPECT_EQ(rig.driver->GetCurrentPrintableInfo(w, h, res), 0);
        // The printer's area replaces larger values from the caller, and the resolution of 0 is
        // filled in as well.
        EXPECT_EQ(std::vector<int>({w, h, res}), std::vector<int>({1844, 1240, 300}));
        rig.state->width = 0;
        w = 3000;
        EXPECT_EQ(rig.driver->GetCurrentPrintableInfo(w, h, res), 0);
        // A width of 0 from the printer is not a usable size, so the caller's 3000 stays and the
        // call still succeeds.
        EXPECT_EQ(w, 3000);
        // One byte less than a full status. Unlike a missing size, this is an error.
        rig.state->shortReply[0xE0] = 14;
        EXPECT_EQ(rig.driver->GetCurrentPrintableInfo(w, h, res), -104);
    }
    {
        // Request sense decodes the answer's rows; a firmware upload without a firmware file, whose file panel is
        // cancelled, stops before anything is uploaded (the upload itself: SonyFirmwareUploadTest).
        SonyRig rig(kModels[int(M::DR150)]);
        // All zero apart from the four bytes set below, so those alone decide what is decoded.
        Bytes sense(19, 0);
        sense[0] = 0x70;
        sense[2] = 0x42;
        sense[12] = 0x81;
        sense[13] = 0x80;
        EXPECT_EQ(rig.driver->CheckRequestSenseData(sense.data()), 13);
        EXPECT_TRUE(rig.logged("Sense Error Detected!!\rOut of Paper\r"));
        EXPECT_EQ(rig.driver->UploadFirmware(), -3);
    }
}

// A status answer that is too short must not leave part of a status behind for later decisions to
// read.
TEST_F(SonyJobs, AShortAnswerIsLoggedAndFailsWhereItIsRead) {
    SonyRig rig(kModels[int(M::DR150)]);
    rig.state->shortReply[0xE0] = 9;
    EXPECT_EQ(rig.driver->StatusSense(), SonyUSBPrinter::kWrongAnswer);
    EXPECT_TRUE(rig.logged("Wanted respLen = 15\rInstead gotDataSize = 9"));
    const Bytes cleared(SonyUSBPrinter::kStatusCopySize, 0);
    // After the failed sense the driver's own copy of the status is all zeros over its full
    // length.
    EXPECT_EQ(Bytes(rig.driver->StatusCopy(), rig.driver->StatusCopy() + cleared.size()), cleared);
    // A print mode answer may be short: the printer's defaults are used.
    rig.state->shortReply[0xE2] = 4;
    sonyPrintModeSelectData mode;
    EXPECT_EQ(rig.driver->PrintModeSense(&mode), SonyUSBPrinter::kWrongAnswer);
}

} // namespace
