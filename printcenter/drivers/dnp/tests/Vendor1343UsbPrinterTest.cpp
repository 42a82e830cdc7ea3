// The vendor 0x1343 drivers (CP3800DW, DNP DS40 and DS80) against the simulated USB printer: every request is
// compared with command blocks and bitmap headers written out here from the command tables, and each job ends
// printed, not printed, or not ready (left queued). Jobs run on a thread of their own, as on a queue's printing
// thread; the readiness question of dispatch runs on the test's main thread.
#include "printcenter/drivers/dnp/DNP_UsbPrinters.h"

#include "platform/appkit/NSThread.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "printcenter/drivers/DumpFiles.h"
#include "printcenter/drivers/dnp/tests/Vendor1343TestPrinter.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace dnptest;
using usbrig::OnPrintingThread;
using usbrig::Outcome;
using usbrig::OutcomeName;
using usbrig::Rig;
namespace fs = std::filesystem;

// Drives whole print jobs through a simulated printer and checks the bytes it received, the
// driver's log and the job's outcome. RunJob takes one job along the queue's path: ready check,
// settings, then planes and print start, with a failure armed just before the planes. A scripted
// responder answers the queries, and Road cuts the expected list of requests at the point where
// the job should end. The remaining tests call single driver methods directly for status codes,
// answer lengths, lookup tables, page headers, colour handling and dump files.
enum class Model { CP3800DW, DS40, DS80 };

// A page of varied bytes, so that a plane from the wrong place shows.
Bytes VariedPage(int width, int height) {
    // The width is widened to size_t before the multiplication, so the byte count is not computed
    // in int.
    Bytes page(std::size_t(width) * height * 3);
    // The i / 5 term shifts the pattern as it goes: i * 7 alone would repeat every 256 bytes. Sums
    // wrap at 256, so byte 4 is 28, byte 5 is 35 + 1 = 36, and byte 36 is 252 + 7 = 259, stored as
    // 3.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8(i * 7 + i / 5);
    return page;
}
// The planes of an interleaved page, split here.
Bytes SplitIntoPlanes(const Bytes& page) {
    // n is the pixel count, and the three planes start at 0, n and 2n. On an 8 × 4 page n is 32,
    // so pixel 1 (bytes 3, 4 and 5) lands at 1, 33 and 65. The page length must be a multiple of
    // 3, or the tail is left out.
    const std::size_t n = page.size() / 3;
    Bytes planes(page.size());
    for (std::size_t i = 0; i < n; ++i) {
        planes[i] = page[3 * i];
        planes[n + i] = page[3 * i + 1];
        planes[2 * n + i] = page[3 * i + 2];
    }
    return planes;
}

// Builds a consistent header: dataSize matches width × height × 3, so a test that wants a mismatch
// must overwrite the field afterwards. Media and cut are popup values, not printer codes. A cut of
// 0 has no row in the cut table and so selects the media's default. Mode 1 is 300 dpi and 2 is
// 600.
tPrintInfoStruct JobHeader(short index, int width, int height, UInt32 dataType, int media, int cut, int mode = 1,
                           int quantity = 1) {
    // Value initialisation zeroes the fields not set below. The colour values cannot stay that
    // way, because a saturation of 0 would turn the page grey, so they are set to 1 further down.
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = index;
    header.dataType = dataType;
    header.dataSize = UInt32(width * height * 3);
    header.printQuantity = SInt16(quantity);
    header.media.mediaType = SInt16(media);
    header.media.cutMode = SInt16(cut);
    header.mitsubishiPrinterPrefs.printMode = SInt16(mode);
    myCocoaImageColorAdjustInfo& c = header.cocoaColorAdjustInfo;
    c.values[kCocoaSaturation] = c.values[kCocoaContrast] = c.values[kCocoaRedGain] = c.values[kCocoaGreenGain] =
        c.values[kCocoaBlueGain] = c.values[kCocoaGamma] = 1; // neutral
    return header;
}

// The name given to the rig, which the driver matches to find its printer type. It must be exact:
// a name one letter short gives type 0, as MatchingAndNames shows.
const char* NameOf(Model m) {
    return m == Model::CP3800DW ? "CP3800DW" : m == Model::DS40 ? "DNP DS40" : "DNP DS80";
}

// Runs on a thread of its own, as the queue's printing thread does.
class Vendor1343Test : public usbrig::USBDriverWorld {};

// The failures RunJob can arm. They take effect after the settings have gone out, so the first
// eight requests of the job are undisturbed. Failures in the ready check or the settings come from
// the scripted answers instead.
enum class Trouble { None, StallPlane, HangPlane, UnplugInPlane, StopWhileWaiting, StopBetweenPlanes, RefuseStart };

// A copy of what the rig saw. The big table test destroys its rig before it compares anything, so
// the written bytes and the log have to outlive it.
struct Result {
    // Stays NotReady unless the ready check passes; from there on the job can only end as Printed
    // or NotPrinted.
    Outcome outcome = Outcome::NotReady;
    Bytes written;
    std::vector<std::string> log;
};

// Runs one job in the order the queue uses: ready check, InitializePrinter, SendJobToPrinter. Each
// step runs only if the one before succeeded, and a nonzero code from either of the last two means
// NotPrinted. The page is passed by reference because the driver may split it into planes in
// place, and some tests compare it afterwards.
template <class D> Result RunJob(Rig<D>& rig, tPrintInfoStruct& header, Bytes& page, Trouble trouble) {
    Result result;
    OnPrintingThread([&] {
        // The ready check reads the job from here. Without it only STATUS would be asked, and the
        // media, remaining prints and buffer queries would be left out.
        rig.driver->fPrintInfo = &header;
        if (rig.driver->CheckIfPrinterFreeAndReady()) {
            short code = rig.driver->InitializePrinter(&header);
            if (code == 0) {
                switch (trouble) {
                case Trouble::StallPlane:
                    // The next write is the C plane, since InitializePrinter has finished. The
                    // stalled write leaves no request in the record, so such a job shows eight
                    // requests.
                    rig.unit->stallNextWrite();
                    break;
                case Trouble::HangPlane:
                    rig.unit->hangTransfers(1);
                    break;
                case Trouble::UnplugInPlane:
                    // The count covers the C plane's command block (32), its bitmap header (1088)
                    // and 10 bytes of pixels. The printer thus disappears inside the plane data,
                    // and the cut-off request still counts as the ninth, because Requests shortens
                    // its data to what arrived.
                    rig.unit->vanishAfterBytes(32 + 1088 + 10);
                    break;
                case Trouble::StopWhileWaiting:
                    // The hanging transfer keeps the driver waiting in the C plane, and the stop
                    // flag must end that wait. With the flag alone, as in StopBetweenPlanes, the C
                    // plane goes out completely and the job ends before the next STATUS.
                    rig.unit->hangTransfers(1);
                    rig.stop = true;
                    break;
                case Trouble::StopBetweenPlanes:
                    rig.stop = true;
                    break;
                case Trouble::RefuseStart:
                    // A filter is used here rather than stallNextWrite because the planes must
                    // pass first. Bytes 2 to 12 hold the 6-character command "CNTRL " followed by
                    // "START". The size test comes first, so shorter writes are never indexed and
                    // plane writes are passed over.
                    rig.unit->stallWritesWhere([](const Bytes& w) {
                        return w.size() == 32 && std::string(w.begin() + 2, w.begin() + 13) == "CNTRL START";
                    });
                    break;
                case Trouble::None:
                    break;
                }
                code = rig.driver->SendJobToPrinter(page.data(), &header);
            }
            result.outcome = code == 0 ? Outcome::Printed : Outcome::NotPrinted;
        }
        // The header belongs to the caller and may be destroyed before the driver, as in the 600
        // dpi test where the rig is declared first. Clearing the pointer keeps the driver from
        // holding a dead one.
        rig.driver->fPrintInfo = nullptr;
    });
    result.written = rig.unit->written();
    result.log = rig.owner.errors();
    return result;
}

// The first steps requests of a complete job. Values run from 1 (STATUS alone) to 15 (through
// CNTRL START); 8 ends with the status after the quantity, and 10 with the status after the C
// plane. More than 15 would add empty names.
std::vector<std::string> Road(std::size_t steps) {
    std::vector<std::string> road = JobRoad();
    road.resize(steps);
    return road;
}

// One row of the job table: the printer's scripted answers, the failure to arm, and what should be
// seen on the wire, in the outcome and in the log.
struct JobCase {
    const char* what;
    Model model;
    // Popup values, whose meaning depends on the model: 4 × 6 is popup 2 on the DS40 but 6 on the
    // DS80 and CP3800DW.
    int media, cut;
    std::vector<std::string> statuses;
    Bytes mediaAnswer;
    Bytes remaining;
    Bytes freeBuffers;
    Trouble trouble;
    // expected
    std::size_t road; // how many requests of the job's road went out
    Outcome outcome;
    std::string line; // a line the log holds ("": none asked for)
};

// Runs every row with a fresh script and rig, then compares the request names with the expected
// part of the road. Rows that got as far as the quantity command also have their settings checked,
// and printed rows their planes and closing command as well.
TEST_F(Vendor1343Test, EachModelsJobAndEachFailureOnTheWire) {
    const Bytes m4x6 = MediaAnswer("00301");
    const Bytes plenty = RemainingAnswer(100);
    const Bytes free3 = FreeBufferAnswer(3);
    // The status list follows the STATUS requests in order: the ready check, after MULTICUT, after
    // QTY, then after each plane, the last entry repeating. A fourth entry of 01300 therefore
    // arrives after the C plane and ends the job at request 10. A 00500 in the same place is only
    // logged, and the job prints.
    const std::vector<JobCase> cases = {
        {"DS40 printed", Model::DS40, 2, 0, {"00000"}, m4x6, plenty, free3, Trouble::None, 15, Outcome::Printed, ""},
        {"DS80 printed", Model::DS80, 6, 0, {"00000"}, m4x6, plenty, free3, Trouble::None, 15, Outcome::Printed, ""},
        {"CP3800DW printed",
         Model::CP3800DW,
         6,
         0,
         {"00001"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Printing..."},
        // an answer without its recognition text does not hold the job back
        {"media answer of another form",
         Model::DS40,
         2,
         0,
         {"00000"},
         Text("00000004XXXX"),
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         ""},
        {"head cooling after a plane",
         Model::DS40,
         2,
         0,
         {"00000", "00000", "00000", "00500"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Head Cooling Down..."},
        // standby: the job wakes the printer
        {"standby",
         Model::DS80,
         6,
         0,
         {"00900"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Standby Mode"},
        // media codes with the marker bit 0: 4 x 6 reported as 0x300, 5 x 7 as 0x211, 6 x 9 as 0x401
        {"4 x 6 without bit 0",
         Model::DS40,
         2,
         0,
         {"00000"},
         MediaAnswer("00300"),
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Found PC-Size Media = 6x4"},
        {"5 x 7 with bit 0",
         Model::DS40,
         3,
         0,
         {"00000"},
         MediaAnswer("00211"),
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Found 2L-Size Media = 5x7"},
        {"6 x 9 with bit 0",
         Model::DS80,
         3,
         0,
         {"00000"},
         MediaAnswer("00401"),
         plenty,
         free3,
         Trouble::None,
         15,
         Outcome::Printed,
         "Found A5W-Size Media = 6x9"},
        {"8 x 10 with bit 0 for a 6 x 9 job",
         Model::DS80,
         3,
         0,
         {"00000"},
         MediaAnswer("00501"),
         plenty,
         free3,
         Trouble::None,
         4,
         Outcome::NotReady,
         "====> Media Type Does NOT MATCH...."},
        {"cover open",
         Model::DS40,
         2,
         0,
         {"01000"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         1,
         Outcome::NotReady,
         "COVER is OPEN..."},
        {"unknown status", Model::DS40, 2, 0, {"00600"}, m4x6, plenty, free3, Trouble::None, 1, Outcome::NotReady, ""},
        {"media mismatch",
         Model::DS40,
         3,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         4,
         Outcome::NotReady,
         "====> Media Type Does NOT MATCH...."},
        {"unknown media",
         Model::DS40,
         2,
         0,
         {"00000"},
         MediaAnswer("00999"),
         plenty,
         free3,
         Trouble::None,
         4,
         Outcome::NotReady,
         "UNKNOWN Media Type [0x00999]"},
        {"no prints left",
         Model::DS80,
         6,
         0,
         {"00000"},
         m4x6,
         RemainingAnswer(0),
         free3,
         Trouble::None,
         4,
         Outcome::NotReady,
         "May NOT have enough media remaining..."},
        {"no free buffer",
         Model::CP3800DW,
         6,
         0,
         {"00000"},
         m4x6,
         plenty,
         FreeBufferAnswer(0),
         Trouble::None,
         4,
         Outcome::NotReady,
         ""},
        // the printer refuses the settings: its status after the quantity command needs attention
        {"refused quantity",
         Model::DS40,
         2,
         0,
         {"00000", "00000", "01600"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         8,
         Outcome::NotPrinted,
         "Parameter Data Error..."},
        {"jam after the C plane",
         Model::DS40,
         2,
         0,
         {"00000", "00000", "00000", "01300"},
         m4x6,
         plenty,
         free3,
         Trouble::None,
         10,
         Outcome::NotPrinted,
         "Paper Jam..."},
        {"stalled C plane",
         Model::DS40,
         2,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::StallPlane,
         8,
         Outcome::NotPrinted,
         "Error Found in GenericUSBPrinter::SendOutputData"},
        {"time-out in the C plane",
         Model::DS80,
         6,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::HangPlane,
         8,
         Outcome::NotPrinted,
         "ProcessCommandAndGetData FAILED while sending the command?????? for DNP DS80"},
        {"unplugged in the C plane",
         Model::CP3800DW,
         6,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::UnplugInPlane,
         9,
         Outcome::NotPrinted,
         ""},
        {"stopped while waiting",
         Model::DS40,
         2,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::StopWhileWaiting,
         8,
         Outcome::NotPrinted,
         ""},
        // the planes went out but the printer refused the print start: nothing prints
        {"print start refused",
         Model::DS40,
         2,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::RefuseStart,
         14,
         Outcome::NotPrinted,
         "Vendor1343UsbPrinter::IssuePrintCommand => sending the print start [CNTRL START]"},
        {"stopped between planes",
         Model::DS40,
         2,
         0,
         {"00000"},
         m4x6,
         plenty,
         free3,
         Trouble::StopBetweenPlanes,
         9,
         Outcome::NotPrinted,
         ""},
    };
    // Small enough to compare whole planes: 32 bytes each. The width is a multiple of 4, so the
    // header's file size is simply 1088 + 32 = 1120; the rounding of other widths is tested
    // separately.
    const int width = 8, height = 4;
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Data type 4 is a page already in planes, 2 an interleaved one. The two DNP models
        // therefore go through the split in this test, while the CP3800DW sends its page as it
        // came.
        const bool planar = c.model == Model::CP3800DW;
        const short index = c.model == Model::CP3800DW ? 44 : c.model == Model::DS40 ? 45 : 46;
        tPrintInfoStruct header = JobHeader(index, width, height, planar ? 4 : 2, c.media, c.cut);
        // The untouched copy from which the expected planes are made. The driver splits an
        // interleaved page in place, so page itself is no reference after the job.
        const Bytes original = VariedPage(width, height);
        Bytes page = original;
        // A new script for each row, because it counts the statuses asked, planes received and
        // prints started. It is shared with the responder, so the counters can still be read after
        // the rig is gone.
        auto script = std::make_shared<Script>();
        script->statuses = c.statuses;
        script->media = c.mediaAnswer;
        script->remaining = c.remaining;
        script->freeBuffers = c.freeBuffers;
        Result result;
        // A generic lambda, because each driver class gives its rig a different type. It copies
        // the result out before the branch below ends and destroys the rig.
        auto run = [&](auto& rig) {
            rig.unit->setResponder(Responder(script));
            result = RunJob(rig, header, page, c.trouble);
        };
        if (c.model == Model::DS40) {
            Rig<DNP_DS40_UsbPrinter> rig(NameOf(c.model));
            run(rig);
        } else if (c.model == Model::DS80) {
            Rig<DNP_DS80_UsbPrinter> rig(NameOf(c.model));
            run(rig);
        } else {
            Rig<Vendor1343UsbPrinter> rig(NameOf(c.model));
            run(rig);
        }
        EXPECT_EQ(OutcomeName(result.outcome), std::string(OutcomeName(c.outcome)));
        const std::vector<Request> requests = Requests(result.written);
        EXPECT_EQ(Names(requests), Road(c.road));
        if (!c.line.empty()) {
            // The log keeps the carriage return that ends a line, so the whole line including "\r"
            // must match. A line that merely contains the text does not count.
            EXPECT_NE(std::find(result.log.begin(), result.log.end(), c.line + "\r"), result.log.end()) << c.line;
        }
        // The settings went out as the tables say, no cut option: 4 × 6 media mode 2, 5 × 7 mode 6, 6 × 9 mode 5.
        // The copies go as "CNTRL" "QTY" with 8 bytes of data, the quantity in 7 digits and a carriage return.
        if (c.road >= 7) {
            // The rows use three sizes: 4 × 6, 5 × 7 on the DS40 and 6 × 9 on the DS80, so a DS40
            // job that is not 4 × 6 must be 5 × 7. With cut 0 each takes the table's default row,
            // giving modes 2, 6 and 5.
            const bool fourBySix = c.model == Model::DS40 ? c.media == 2 : c.media == 6;
            EXPECT_EQ(requests[4].data, Text(fourBySix                ? "00000002"
                                             : c.model == Model::DS40 ? "00000006"
                                                                      : "00000005"));
            // The quantity request starts at byte 200: four bare blocks of the ready check (128),
            // MULTICUT with its 8 data bytes (40) and a STATUS (32). It is 40 bytes long, 32 of
            // block and 8 of data.
            EXPECT_EQ(Bytes(result.written.begin() + 200, result.written.begin() + 240),
                      Text("\x1bPCNTRL QTY             000000080000001\r"));
        }
        // The script counts a print start only after three planes have arrived. This shows that a
        // failed job did not start the printer, which the driver's return code alone would not.
        EXPECT_EQ(script->printsStarted, c.outcome == Outcome::Printed ? 1u : 0u);
        if (c.outcome != Outcome::Printed)
            continue;
        // The job ends with the print start: ESC P, "CNTRL", "START", the length field blank.
        ASSERT_GE(result.written.size(), 32u);
        EXPECT_EQ(Bytes(result.written.end() - 32, result.written.end()), Text("\x1bPCNTRL START                   "));
        // Each plane behind its bitmap header: red as C, green as M, blue as Y.
        const Bytes planes = planar ? original : SplitIntoPlanes(original);
        const std::size_t n = std::size_t(width) * height;
        for (std::size_t p = 0; p < 3; ++p) {
            // The planes are requests 8, 10 and 12, with a STATUS after each one.
            const Request& r = requests[8 + 2 * p];
            const Bytes expected = BitmapHeader(width, height, false) +
                                   Bytes(planes.begin() + long(p * n), planes.begin() + long((p + 1) * n));
            EXPECT_EQ(r.data, expected) << "plane " << p;
        }
        // The whole C request is one block and its data, in one write.
        const Bytes cBlock = Block("IMAGE", "CPLANE", 1088 + long(n));
        EXPECT_TRUE(std::search(result.written.begin(), result.written.end(), cBlock.begin(), cBlock.end()) !=
                    result.written.end());
    }
}

// Each code is sent as the answer to a single STATUS question. The busy codes, 00500 and 00510,
// count as needing attention here, although a job that has begun sending planes carries on through
// them.
TEST_F(Vendor1343Test, StatusCodesFromTheTable) {
    struct Row {
        const char* code;
        const char* text; // "": no text
        bool attention;
    };
    const std::vector<Row> rows = {
        {"00000", "Idling...", false},
        {"00001", "Printing...", false},
        {"00900", "Standby Mode", false},
        {"00500", "Head Cooling Down...", true},
        {"00510", "Cooling the Paper Winding Motor...", true},
        {"01000", "COVER is OPEN...", true},
        {"01010", "No Scrap Box...", true},
        {"01100", "Paper End...", true},
        {"01200", "Ribbon End...", true},
        {"01300", "Paper Jam...", true},
        {"01400", "Ribbon Error...", true},
        {"01500", "Paper Definition Error / Media MISMATCH...", true},
        {"01600", "Parameter Data Error...", true},
        {"02000", "Head Voltage Error...", true},
        {"02100", "Head Position Error...", true},
        {"02200", "Power Supply Fan Error...", true},
        {"02300", "Cutter Error...", true},
        {"02400", "Pinch Roller Position Error...", true},
        {"02500", "Abnormal head temperature...", true},
        {"02600", "Abnormal media temperature...", true},
        {"02610", "Abnormal Temperature of paper winding motor...", true},
        {"02700", "Ribbon Tension Error...", true},
        {"02800", "RF-ID Error...", true},
        {"03000", "System Error - BAD!!!!...", true},
        {"00600", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // A new rig for each row, so that the written bytes and the log belong to this code alone.
        Rig<Vendor1343UsbPrinter> rig("CP3800DW");
        rig.unit->queueReply(StatusAnswer(row.code));
        EXPECT_EQ(rig.driver->CheckForPrinterErrors(), row.attention);
        EXPECT_EQ(rig.unit->written(), Block("STATUS", ""));
        // 00600 is outside the table: it needs attention but has no text to look for.
        if (*row.text != 0) {
            EXPECT_TRUE(rig.logged(row.text));
            // The status text is compared only for codes that need attention; for the ready codes
            // the test looks at the log alone.
            if (row.attention) {
                EXPECT_EQ(rig.driver->fStatusText, row.text);
            }
        }
    }
    // An answer of the wrong form says nothing about the printer: it needs attention (it was taken as ready).
    for (const Bytes& answer : {Text("0000000500000"), Text("0000001600000000 00000000"), Text("0000"), Text(""),
                                Text("00000008XYZ00   "), Text("0000000800")}) {
        SCOPED_TRACE(std::string(answer.begin(), answer.end()));
        Rig<Vendor1343UsbPrinter> rig("CP3800DW");
        // The replies fail in different ways: a length of 5 or 16 where a status carries 8, fewer
        // bytes than the length header itself, nothing at all, letters that are not hexadecimal in
        // an answer of the right size, and an announced 8 bytes of which 2 arrive.
        rig.unit->queueReply(answer);
        EXPECT_TRUE(rig.driver->CheckForPrinterErrors());
    }
    // A printer that is gone cannot be asked: attention, and the failure line names the printer.
    Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
    rig.unit->vanish();
    EXPECT_TRUE(rig.driver->CheckForPrinterErrors());
    EXPECT_TRUE(rig.logged("ProcessCommandAndGetData FAILED while sending the command?????? for DNP DS40"));
    EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
}

// Exercises single exchanges without a job. ProcessCommandAndGetData takes the expected answer
// length and hands back the length the answer announced, header included, through the same
// variable.
TEST_F(Vendor1343Test, RequestsAndAnswersOfTheExchange) {
    Rig<Vendor1343UsbPrinter> rig("CP3800DW");
    // MULTICUT mode 6: one 40-byte write.
    EXPECT_EQ(rig.driver->SetMultiCut(6), 0);
    EXPECT_EQ(rig.unit->written(), Block("IMAGE", "MULTICUT", 8) + Text("00000006"));
    // MQTY announcing 10 data bytes where 12 were expected: read as 10, the total is 18.
    Rig<Vendor1343UsbPrinter> mqty("CP3800DW");
    mqty.unit->queueReply(Text("00000010MQTY00042x"));
    // The buffer is zeroed because the answer carries no terminator: the text comparison below
    // relies on the zeros after byte 18.
    unsigned char answer[255] = {};
    const Bytes request = Block("INFO", "MQTY");
    unsigned long length = 20;
    EXPECT_EQ(mqty.driver->ProcessCommandAndGetData(const_cast<unsigned char*>(request.data()), 32, answer, length), 0);
    EXPECT_EQ(length, 18u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer)), "00000010MQTY00042x");
    // An answer that announces more than the buffer holds is cut at the buffer, which stays a terminated text.
    Rig<Vendor1343UsbPrinter> big("CP3800DW");
    big.unit->queueReply(Text("00000999") + Bytes(400, 'A'));
    unsigned char bounded[255];
    std::memset(bounded, 0, sizeof bounded);
    length = 20;
    EXPECT_EQ(big.driver->ProcessCommandAndGetData(const_cast<unsigned char*>(request.data()), 32, bounded, length), 0);
    // The length is the announced one, 8 + 999 = 1007, not the number of bytes stored. It can
    // exceed the 255-byte buffer, so it must not be used to index the answer without a bound.
    EXPECT_EQ(length, 1007u);
    EXPECT_EQ(bounded[254], 0);
    // A plane block of 1088 + 1920 × 1240 bytes carries the length field 02381888.
    Rig<Vendor1343UsbPrinter> plane("CP3800DW");
    Bytes block(1088 + 1920 * 1240, 0x11);
    EXPECT_EQ(plane.driver->SendCyanDataBlock(block.data(), block.size()), 0);
    const Bytes written = plane.unit->written();
    ASSERT_EQ(written.size(), 32 + block.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 32), Block("IMAGE", "CPLANE", 2381888));
    EXPECT_TRUE(plane.logged("Vendor1343UsbPrinter::SendDataBlock for Color Plane = [C]"));
    // A null plane is refused with -1 even when a length is given.
    EXPECT_EQ(plane.driver->SendDataBlock(nullptr, 10, 'M'), -1);
    // The printer's information.
    Rig<Vendor1343UsbPrinter> info("CP3800DW");
    info.unit->queueReply(VersionAnswer("1.20"));
    // The version field is 12 characters wide and its padding is kept: "1.20" is followed by 8
    // spaces before the bracket.
    EXPECT_EQ(info.driver->GetPrinterInfo(), "Vendor : [Mitsubishi]\rModel  : [Photo Printer CP3800DW]\rVersion: [1.20"
                                             "        ]");
    Rig<DNP_DS80_UsbPrinter> ds80("DNP DS80");
    ds80.unit->queueReply(VersionAnswer("DS80 V2"));
    EXPECT_EQ(ds80.driver->GetPrinterInfo(), "Vendor : [Dai Nippon]\rModel  : [DNP DS80]\rVersion: [DS80 V2     ]");
}

// The ready check asks different things depending on its caller: STATUS alone when there is no job
// or when it runs on the main thread, and media, remaining prints and free buffers as well on the
// printing thread with a job set.
TEST_F(Vendor1343Test, ReadinessWithoutAJobAndOnTheMainThread) {
    // Without a job header only the status is asked.
    {
        Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        bool ready = false;
        OnPrintingThread([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
        EXPECT_TRUE(ready);
        EXPECT_EQ(Names(Requests(rig.unit->written())), Road(1));
    }
    // Dispatch asks on the main thread: the status alone, within half a second of pauses; media is asked later,
    // on the printing thread, before any data goes out.
    {
        Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
        auto script = std::make_shared<Script>();
        script->media = MediaAnswer("00210"); // not what the job wants
        rig.unit->setResponder(Responder(script));
        tPrintInfoStruct header = JobHeader(45, 8, 4, 2, 2, 0);
        rig.driver->fPrintInfo = &header;
        const UInt64 start = CurrentClock().ticks();
        EXPECT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
        // Clock ticks run at 60 a second, so 30 of them are the half second allowed on the main
        // thread.
        EXPECT_LE(CurrentClock().ticks() - start, 30u);
        EXPECT_EQ(Names(Requests(rig.unit->written())), Road(1));
        bool ready = true;
        OnPrintingThread([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
        // The same driver, header and printer now give the opposite answer, because the printing
        // thread also asks for the media. The job's popup 2 wants 0x301 and the printer reports
        // 0x210.
        EXPECT_FALSE(ready);
        EXPECT_EQ(rig.driver->fStatusText, "====> Media Type Does NOT MATCH....");
        rig.driver->fPrintInfo = nullptr;
    }
    // A printer that never answers holds the main thread about half a second, not the device time-out.
    {
        setDefault("deviceTimeOut", 60);
        Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
        const auto start = std::chrono::steady_clock::now();
        // No responder or reply was set on this rig, so the STATUS question is left without an
        // answer.
        EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // On the printing thread the same printer is waited for up to the time-out, and a stop ends that at once.
        rig.stop = true;
        bool ready = true;
        OnPrintingThread([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
        EXPECT_FALSE(ready);
        // The time is still counted from before the main-thread check, so the 20 seconds cover
        // both checks together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

// Pairs each driver class with matching and non-matching device names. A type of 0 means the
// device is not this driver's. The DNP classes keep their display name even then, while the
// CP3800DW class falls back to "Mitsubishi 3800".
TEST_F(Vendor1343Test, MatchingAndNames) {
    struct Name {
        Model model;
        const char* name;
        short type;
    };
    for (const Name& n : {Name{Model::DS40, "DNP DS40", 90}, Name{Model::DS80, "DNP DS40", 0},
                          Name{Model::DS80, "DNP DS80", 91}, Name{Model::DS40, "DNP DS8", 0},
                          Name{Model::CP3800DW, "CP3800DW", 56}, Name{Model::CP3800DW, "CP3800D", 0}}) {
        SCOPED_TRACE(n.name);
        if (n.model == Model::DS40) {
            Rig<DNP_DS40_UsbPrinter> rig(n.name);
            EXPECT_EQ(rig.driver->GetPrinterType(), n.type);
            EXPECT_EQ(rig.driver->fDisplayName, "DNP DS40");
            EXPECT_FALSE(rig.driver->GetSupportsFirmwareOption());
        } else if (n.model == Model::DS80) {
            Rig<DNP_DS80_UsbPrinter> rig(n.name);
            EXPECT_EQ(rig.driver->GetPrinterType(), n.type);
            EXPECT_EQ(rig.driver->fDisplayName, "DNP DS80");
        } else {
            Rig<Vendor1343UsbPrinter> rig(n.name);
            EXPECT_EQ(rig.driver->GetPrinterType(), n.type);
            EXPECT_EQ(rig.driver->fDisplayName, n.type != 0 ? "CP3800DW" : "Mitsubishi 3800");
            EXPECT_FALSE(rig.driver->IgnorePrinter());
            EXPECT_EQ(rig.driver->UploadFirmware(), 0);
            EXPECT_TRUE(rig.unit->written().empty()) << "no firmware is sent";
        }
    }
}

// The expected codes and sizes are written out by hand rather than taken from the driver's tables,
// so a changed table entry shows up here. The three drivers are kept throughout and their logs
// accumulate: a logged line may come from any earlier call on the same driver.
TEST_F(Vendor1343Test, MediaCutAndModeTables) {
    Rig<Vendor1343UsbPrinter> cp("CP3800DW");
    Rig<DNP_DS40_UsbPrinter> ds40("DNP DS40");
    Rig<DNP_DS80_UsbPrinter> ds80("DNP DS80");
    // Popups 0 and 8 lie outside the valid 1 to 7 and give the default 0x500.
    const UInt32 base[] = {0x500, 0x500, 0x510, 0x400, 0x310, 0x210, 0x301, 0x200, 0x500}; // popups 0 to 8
    // The DS40 has five popups in a different order. Its out-of-range values, 0 and 6, also give
    // 0x500, although that is an 8-inch size the DS40 popup does not offer.
    const UInt32 six[] = {0x500, 0x200, 0x301, 0x210, 0x310, 0x400, 0x500};                // popups 0 to 6
    for (int popup = 0; popup <= 8; ++popup) {
        EXPECT_EQ(cp.driver->TranslateMediaCode(UInt8(popup)), base[popup]) << popup;
        EXPECT_EQ(ds80.driver->TranslateMediaCode(UInt8(popup)), base[popup]) << popup;
        // The DS40 list ends at popup 6, while the loop runs to 8 for the other two models.
        if (popup <= 6) {
            EXPECT_EQ(ds40.driver->TranslateMediaCode(UInt8(popup)), six[popup]) << popup;
        }
    }
    EXPECT_TRUE(cp.logged("Invalid Paper Media Value - Default Used!"));
    EXPECT_TRUE(cp.logged("Vendor1343UsbPrinter::TranslateMediaCode => Job Wants Media Code [kMitsu_W_8x10] - "
                          "Default"));
    EXPECT_TRUE(ds40.logged("DNP_DS40_UsbPrinter::TranslateMediaCode => Job Wants Media Code [kMitsu_W_8x10]"));
    EXPECT_TRUE(ds40.logged("Invalid Paper Media Value - Default Used!"));

    struct Cut {
        UInt32 size;
        int option, mode, width, height;
    };
    // The rows cover listed options, defaults and an unknown size. 0x210 with option 2 gives mode
    // 1, whose page is 1920 × 1088. 0x510 with option 16 has no row of its own and takes that
    // media's default, mode 7. Size 0x999 matches nothing and takes the overall default, mode 6.
    for (const Cut& c : {Cut{0x210, 2, 1, 1920, 1088}, Cut{0x500, 0, 6, 2560, 3036}, Cut{0x510, 16, 7, 2560, 3636},
                         Cut{0x210, 3, 6, 2560, 3036}, Cut{0x210, 1, 3, 1920, 2138}, Cut{0x200, 9, 1, 1920, 1088},
                         Cut{0x301, 0, 2, 1920, 1240}, Cut{0x310, 1, 4, 1920, 2436}, Cut{0x400, 2, 12, 1920, 2498},
                         Cut{0x400, 4, 2, 1920, 1240}, Cut{0x400, 9, 5, 1920, 2740}, Cut{0x500, 4, 17, 2560, 3102},
                         Cut{0x500, 6, 11, 2560, 2436}, Cut{0x510, 5, 20, 2560, 3768}, Cut{0x510, 10, 19, 2560, 3702},
                         Cut{0x510, 12, 21, 2560, 3544}, Cut{0x510, 13, 8, 2560, 1236}, Cut{0x510, 15, 10, 2560, 1836},
                         Cut{0x999, 1, 6, 2560, 3036}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.size << " " << c.option);
        const UInt8 mode = cp.driver->TranslateCutInHalfCode(c.size, UInt8(c.option));
        EXPECT_EQ(mode, c.mode);
        unsigned short w = 0, h = 0;
        // The mode returned above goes straight into the size lookup, so each row checks the two
        // tables together, as a chain from media and cut to page pixels.
        EXPECT_TRUE(GetExpectedWidthAndHeightFromCutMode(mode, w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    EXPECT_TRUE(cp.logged("Vendor1343UsbPrinter::TranslateCutInHalfCode => [1-3x5.5 on kMitsu_X_5x7] and the "
                          "multiCutMode is [01]"));
    // Modes outside 1 to 21 give no size and leave the old one.
    for (int mode : {0, 22}) {
        unsigned short w = 7, h = 9;
        EXPECT_FALSE(GetExpectedWidthAndHeightFromCutMode(UInt8(mode), w, h));
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 9);
    }
    // Only 2 selects 600 dpi. The value 3 is outside the popup and falls back to 300, which is
    // logged.
    EXPECT_EQ(cp.driver->TranslatePrintingModeValue(1), 300);
    EXPECT_EQ(cp.driver->TranslatePrintingModeValue(2), 600);
    EXPECT_EQ(cp.driver->TranslatePrintingModeValue(3), 300);
    EXPECT_TRUE(cp.logged("Invalid PrintingMode Value - Default Used!"));
    EXPECT_TRUE(cp.logged("PrintingMode Value is [600 dpi]"));
    EXPECT_EQ(cp.driver->TranslateGammaValue(1), 1);
    EXPECT_EQ(cp.driver->TranslateGammaValue(2), 0);
    EXPECT_EQ(cp.driver->TranslateGammaValue(7), 0);
    EXPECT_TRUE(cp.logged("Vendor1343UsbPrinter::TranslateGammaValue passed popup value of: [7]"));
    short type = 0;
    // A round trip: the type found for 1920 × 1240 must lead back to the same dimensions. The
    // type's own value is not checked, only that both calls return 0.
    EXPECT_EQ(cp.driver->CheckRollPaperType(1920, 1240, &type), 0);
    unsigned short w = 0, h = 0;
    EXPECT_EQ(cp.driver->CheckRollPaperDim(type, w, h), 0);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1240);
}

TEST_F(Vendor1343Test, JobSettingsQuantityAndTheSixHundredMode) {
    // Quantity 0 orders one print; printing mode 2: 600, the height doubled, the header's vertical resolution.
    Rig<Vendor1343UsbPrinter> rig("CP3800DW");
    rig.unit->setResponder(Responder(std::make_shared<Script>()));
    tPrintInfoStruct header = JobHeader(44, 8, 8, 4, 6, 0, 2, 0);
    Bytes page = VariedPage(8, 8);
    const Result result = RunJob(rig, header, page, Trouble::None);
    EXPECT_EQ(result.outcome, Outcome::Printed);
    EXPECT_EQ(rig.driver->fFinalPrintJobInfo.printQuantity, 1);
    EXPECT_EQ(rig.driver->fFinalPrintJobInfo.printingMode, 600);
    EXPECT_EQ(rig.driver->fFinalPrintJobInfo.px, 1920);
    // Mode 2 is 1920 × 1240 at 300 dpi, and the 600 dpi mode doubles the height alone: 2 × 1240 =
    // 2480.
    EXPECT_EQ(rig.driver->fFinalPrintJobInfo.py, 2480);
    const std::vector<Request> requests = Requests(result.written);
    // An assertion that ends the test, because the fixed indexes 6 and 8 below are valid only when
    // the whole list of requests is there.
    ASSERT_EQ(Names(requests), JobRoad());
    EXPECT_EQ(requests[6].data, Text("0000001\r"));
    // Twelve copies: "CNTRL" "QTY", data length 8, "0000012" and a carriage return, before the planes.
    Rig<DNP_DS80_UsbPrinter> twelve("DNP DS80");
    twelve.unit->setResponder(Responder(std::make_shared<Script>()));
    tPrintInfoStruct copies = JobHeader(46, 8, 4, 2, 6, 0, 1, 12);
    Bytes copiesPage = VariedPage(8, 4);
    ASSERT_EQ(RunJob(twelve, copies, copiesPage, Trouble::None).outcome, Outcome::Printed);
    const Bytes sent = twelve.unit->written();
    ASSERT_GE(sent.size(), 240u);
    EXPECT_EQ(Bytes(sent.begin() + 200, sent.begin() + 240), Text("\x1bPCNTRL QTY             000000080000012\r"));
    EXPECT_EQ(Names(Requests(sent)), JobRoad());
    // Height 8 is the page's own row count, not doubled. Only the vertical resolution field marks
    // the 600 dpi mode, with 23616 instead of 11808.
    EXPECT_EQ(Bytes(requests[8].data.begin(), requests[8].data.begin() + 1088), BitmapHeader(8, 8, true));
    // A page 1918 pixels wide: the size field counts rows of 1920 bytes; the plane follows unpadded.
    const std::vector<unsigned char> wide = setBMPHeaderForRasterWidthAndHeight(1918, 2, 300);
    EXPECT_EQ(Bytes(wide.begin(), wide.end()), BitmapHeader(1918, 2, false));
    // Rows of 1918 bytes round up to 1920, so the size is 1088 + 3840 = 4928, or 0x1340. It is
    // stored low byte first as 0x40, 0x13, 0, and three bytes are enough to read it back.
    EXPECT_EQ(wide[2] | (wide[3] << 8) | (wide[4] << 16), 1088 + 2 * 1920);
}

// SendJobToPrinter is called directly, without the ready check or the settings, so anything
// written could only come from it. It must return kPageMismatch before it sends a byte or changes
// the page.
TEST_F(Vendor1343Test, AHeaderThatLiesFailsTheJobBeforeThePageIsRead) {
    struct Lie {
        const char* what;
        int width, height;
        UInt32 dataType, dataSize;
    };
    // An 8 × 4 page needs 96 bytes. The first row claims 95, the next two have the right size but
    // data types 1 and 8, and the last claims 96 bytes for a page of no rows.
    for (const Lie& lie : {Lie{"size one byte short", 8, 4, 2, 8 * 4 * 3 - 1}, Lie{"JPEG page", 8, 4, 1, 96},
                           Lie{"CMY planes", 8, 4, 8, 96}, Lie{"no height", 8, 0, 2, 96}}) {
        SCOPED_TRACE(lie.what);
        Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        tPrintInfoStruct header = JobHeader(45, lie.width, lie.height, lie.dataType, 2, 0);
        header.dataSize = lie.dataSize;
        // The buffer is exactly as long as the header claims, so in the first row a driver that
        // trusted width × height would read past its end. The minimum of 1 keeps the page pointer
        // usable for a size of 0.
        Bytes page(std::max<std::size_t>(1, lie.dataSize), 0x42);
        const Bytes before = page;
        short code = 0;
        OnPrintingThread([&] { code = rig.driver->SendJobToPrinter(page.data(), &header); });
        EXPECT_EQ(code, Vendor1343UsbPrinter::kPageMismatch);
        EXPECT_EQ(page, before) << "the page was not touched";
        EXPECT_TRUE(rig.unit->written().empty());
    }
}

TEST_F(Vendor1343Test, TheDnpColourStepLeavesThreePlanes) {
    const int width = 6, height = 3;
    const Bytes original = VariedPage(width, height);
    struct Step {
        const char* what;
        bool preferenceOff; // "prefs_doNotUseDnpSettings"
        float saturation;
    };
    // In the second row a saturation of 0 would make the page grey if it were applied. Getting the
    // plain split back shows that the setting kept the colour values out, which neutral values
    // could not show.
    for (const Step& s : {Step{"neutral settings", false, 1}, Step{"preference on, settings ignored", true, 0}}) {
        SCOPED_TRACE(s.what);
        // Set in both directions on each pass, so the second row does not depend on what the first
        // one left.
        setDefault("prefs_doNotUseDnpSettings", s.preferenceOff);
        Rig<DNP_DS40_UsbPrinter> rig("DNP DS40");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        tPrintInfoStruct header = JobHeader(45, width, height, 2, 2, 0);
        header.cocoaColorAdjustInfo.values[kCocoaSaturation] = s.saturation; // 0 would make the page grey
        Bytes page = original;
        const Result result = RunJob(rig, header, page, Trouble::None);
        EXPECT_EQ(result.outcome, Outcome::Printed);
        EXPECT_EQ(page, SplitIntoPlanes(original)) << "the planes equal a split made here";
        EXPECT_TRUE(rig.logged("DNP_DS40_UsbPrinter::ApplyCoreImageAlgorithms"));
    }
    // A DNP page that came in planes is sent as it came: the colour settings work on interleaved pages only.
    {
        Rig<DNP_DS80_UsbPrinter> rig("DNP DS80");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        tPrintInfoStruct header = JobHeader(46, width, height, 4, 6, 0);
        Bytes page = original;
        EXPECT_EQ(RunJob(rig, header, page, Trouble::None).outcome, Outcome::Printed);
        EXPECT_EQ(page, original);
        EXPECT_TRUE(rig.logged("DNP_DS80_UsbPrinter::ApplyCoreImageAlgorithms => the page is in planes already; the "
                               "colour settings are not applied"));
    }
    // The CP3800DW has no colour step: a planar page goes as it came; an interleaved one is split first.
    for (UInt32 dataType : {4u, 2u}) {
        Rig<Vendor1343UsbPrinter> rig("CP3800DW");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        tPrintInfoStruct header = JobHeader(44, width, height, dataType, 6, 0);
        Bytes page = original;
        EXPECT_EQ(RunJob(rig, header, page, Trouble::None).outcome, Outcome::Printed);
        // Type 4 comes back byte for byte, while type 2 is left as planes in the caller's own
        // buffer.
        EXPECT_EQ(page, dataType == 4 ? original : SplitIntoPlanes(original));
        EXPECT_TRUE(rig.logged("GenericUSBPrinter::ApplyCoreImageAlgorithms"));
    }
}

TEST_F(Vendor1343Test, ASavedPlaneBlockIsABitmapThatOpens) {
    // The shell returns a nonzero status when the tool is absent, and the test is then skipped
    // rather than failed.
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    Rig<DNP_DS80_UsbPrinter> rig("DNP DS80");
    rig.unit->setResponder(Responder(std::make_shared<Script>()));
    const int width = 16, height = 8;
    tPrintInfoStruct header = JobHeader(46, width, height, 2, 6, 0);
    Bytes page = VariedPage(width, height);
    ASSERT_EQ(RunJob(rig, header, page, Trouble::None).outcome, Outcome::Printed);
    const std::vector<Request> requests = Requests(rig.unit->written());
    ASSERT_EQ(Names(requests), JobRoad());
    const fs::path file = fRoot / "yplane.bmp";
    // Request 12 is the Y plane. Its data starts with the bitmap header and goes straight on with
    // the pixels, so it can be saved as a bitmap file without change.
    pctest::WriteFile(file, std::string(requests[12].data.begin(), requests[12].data.end()));
    const std::string command = "identify -format '%w %h %m' '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // One byte less than the buffer is read, which leaves a terminating zero. The output must be
    // read before pclose, which closes the pipe and returns the command's exit status.
    const std::size_t read = std::fread(line, 1, sizeof line - 1, pipe);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << std::string(line, read);
    // ImageMagick names the format of a bitmap with a 40-byte information header "BMP3".
    EXPECT_EQ(std::string(line, read).substr(0, 8), "16 8 BMP") << std::string(line, read);
}

TEST_F(Vendor1343Test, RawDumpsOnlyBehindTheSettingInTheLogFolder) {
    // With the setting off the path is empty, which is how a caller learns that no dump is wanted.
    EXPECT_TRUE(DumpFilePath("SaveTheTestImageFile.raw").empty()) << "off by default";
    setDefault("savePrintDataDumps", true);
    const fs::path path = DumpFilePath("SaveTheTestImageFile.raw");
    EXPECT_EQ(path.parent_path(), fs::path(MessageLog::LogFilePath()).parent_path());
    // A null buffer makes no file.
    pctest::RecordingOwner owner;
    SaveAsRaw(&owner, nullptr, 10, path);
    EXPECT_FALSE(fs::exists(path));
    // 1000 bytes over a 1500-byte file: exactly the 1000 bytes, readable by the user only.
    pctest::WriteFile(path, std::string(1500, 'x'));
    const std::string data(1000, 'd');
    SaveAsRaw(&owner, data.data(), data.size(), path);
    EXPECT_EQ(pctest::ReadFile(path), data);
    // The permissions are checked on a file that did not exist before, because the one above was
    // created by the test's own WriteFile and not by SaveAsRaw.
    const fs::path fresh = path.parent_path() / "fresh.raw";
    SaveAsRaw(&owner, data.data(), data.size(), fresh);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The missing folder is not created: the save fails and is reported to the owner. The message
    // carries the fixed name rawBuffer.raw, not the path that was asked for.
    SaveAsRaw(&owner, data.data(), data.size(), path.parent_path() / "missing" / "x.raw");
    EXPECT_TRUE(owner.hasError("Unable to create/write to file rawBuffer.raw\r"));
}

// The CP3800DW's test print: the raw test page from the Desktop, its copy only behind the dump setting, in the
// print center's own folder.
TEST_F(Vendor1343Test, TheTestPrintSendsTheDesktopTestFile) {
    // The home folder is moved into the test's own directory and the two XDG variables are
    // cleared, so that the user's real Desktop is neither found nor used.
    ScopedEnv home("HOME", (fRoot / "home").c_str());
    ScopedEnv desktopDir("XDG_DESKTOP_DIR", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const fs::path desktop = fRoot / "home" / "Desktop";
    fs::create_directories(desktop);
    const fs::path dump = applicationFolder() / "SaveTheTestImageFile.raw";
    {
        // A file of the wrong length prints nothing.
        pctest::WriteFile(desktop / "mitsu1920x1088.raw", std::string(100, 'x'));
        Rig<Vendor1343UsbPrinter> rig("CP3800DW");
        rig.unit->setResponder(Responder(std::make_shared<Script>()));
        OnPrintingThread([&] { rig.driver->SendTestImage(); });
        EXPECT_TRUE(rig.unit->written().empty());
    }
    const std::size_t n = 1920 * 1088;
    std::string file(n * 3, '\0');
    // The file is already in planes of n = 2,088,960 bytes, filled with 1, 2 and 3. One byte of a
    // sent plane is then enough to tell which plane it came from.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = char(i / n + 1); // plane 1, 2, 3
    pctest::WriteFile(desktop / "mitsu1920x1088.raw", file);
    // The order matters: the pass without dumps runs first, while no dump file exists. After the
    // other pass the file would still be there, and the check for its absence would fail.
    for (bool dumps : {false, true}) {
        SCOPED_TRACE(dumps);
        setDefault("savePrintDataDumps", dumps);
        Rig<Vendor1343UsbPrinter> rig("CP3800DW");
        auto script = std::make_shared<Script>();
        script->media = MediaAnswer("00210"); // 5 × 7, as the test print asks
        rig.unit->setResponder(Responder(script));
        OnPrintingThread([&] { rig.driver->SendTestImage(); });
        const std::vector<Request> requests = Requests(rig.unit->written());
        ASSERT_EQ(Names(requests), JobRoad());
        EXPECT_EQ(requests[4].data, Text("00000001")); // 5 × 7 media, cut option 2: mode 1
        for (std::size_t p = 0; p < 3; ++p) {
            ASSERT_EQ(requests[8 + 2 * p].data.size(), 1088 + n);
            // Byte 1088 is the first pixel after the bitmap header, so C, M and Y must begin with
            // 1, 2 and 3.
            EXPECT_EQ(requests[8 + 2 * p].data[1088], p + 1);
        }
        EXPECT_EQ(fs::exists(dump), dumps);
        if (dumps) {
            EXPECT_EQ(pctest::ReadFile(dump), file);
        }
        EXPECT_FALSE(fs::exists("/SaveTheTestImageFile.raw"));
    }
}

} // namespace
