// The CP-9000D, CP-9500D and CP-9550D drivers against the simulated USB printer: a job's whole byte stream is
// compared with one written out here from the command and page tables, and each failure ends printed, not
// printed, or not ready (left queued) with its log line. Jobs run on a thread of their own, as on a queue's
// printing thread.
#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/mitsubishi/tests/MitsubishiTestPrinters.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace mitsutest;
using usbrig::Outcome;
using usbrig::OutcomeName;
using usbrig::Rig;

constexpr int kWidth = 1812, kHeight = 1240; // the page of the 1812 × 1240 roll (media code 1)

// The golden cases fill this by position, and the fields are all int, so changing their order
// would compile and quietly give each number to another setting.
struct Settings {
    int sharpness = 0, density = 0, lamination = 0, mirror = 0, cut = 0, printMode = 0, quantity = 1;
};

tPrintInfoStruct JobHeader(const Settings& s, int width = kWidth, int height = kHeight) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = 31;
    header.resolution = 300;
    header.printQuantity = SInt16(s.quantity);
    header.dataType = kDataTypeRGBInterleaved;
    // 1812 × 1240 × 3 = 6,740,640 bytes. The driver holds the page to this figure: the failure
    // case that lowers it by one must end unprinted.
    header.dataSize = UInt32(width * height * 3);
    header.media.cutMode = SInt16(s.cut);
    tMitsubishiSettings& m = header.mitsubishiPrinterPrefs;
    m.sharpness = SInt16(s.sharpness);
    m.density = SInt16(s.density);
    m.lamination = SInt16(s.lamination);
    m.mirror = SInt16(s.mirror);
    m.printMode = SInt16(s.printMode);
    m.printOption0 = 1; // no contrast table
    return header;
}

class MitsubishiUsbTest : public usbrig::USBDriverWorld {};

// The stream of one job on the script's pages: the readiness reads, the media read of the initialisation, the page
// reads, the three page writes with the status read between, the header, the page, the print command and the two
// status reads after it.
Bytes JobStream(const Bytes& page21, const Bytes& page22, const Bytes& data, UInt8 printByte) {
    // The size goes high byte first: 1812 = 0x0714 gives 07 14 and 1240 = 0x04D8 gives 04 D8. Byte
    // 19 must be 0x50 whatever the printer's own page says; the script holds 0x77 there.
    const Bytes page20 = Page(0x20, {{3, 0x0A},
                                     {4, 0x10},
                                     {12, kWidth >> 8},
                                     {13, kWidth & 0xFF},
                                     {14, kHeight >> 8},
                                     {15, kHeight & 0xFF},
                                     {19, 0x50}});
    // The page follows a single header of type 0 and goes out as it came, interleaved and with 8
    // bits a sample.
    return PageRead(0x30) + PageRead(0x24) + PageRead(0x24) + PageRead(0x20) + PageRead(0x21) + PageRead(0x22) +
           PageRead(0x26) + PageWrite(page20) + PageRead(0x30) + PageWrite(page21) + PageWrite(page22) +
           PrintHeader(kWidth, kHeight) + data + Print(printByte) + PageRead(0x30) + PageRead(0x30);
}

// Cases are written by position, so the order of the members is part of the table below. The int
// members are the bytes expected in the two written pages, not settings.
struct GoldenCase {
    const char* what;
    const char* name;
    Settings settings;
    UInt8 printByte;
    short type;
    // expected page 0x21 bytes 5, 8, 26-27, 30, 36, 46 and page 0x22 bytes 8 and 9
    int byte5, overcoat, quantity, cut, mode, mirror;
    int sharpness, gamma;
};

template <class D> void CheckGolden(const GoldenCase& c) {
    Rig<D> rig(c.name);
    auto script = std::make_shared<CP9000Script>();
    rig.unit->setResponder(CP9000Responder(script));
    EXPECT_EQ(rig.driver->GetPrinterType(), c.type);
    tPrintInfoStruct header = JobHeader(c.settings);
    Bytes page = usbrig::ConstantPage(kWidth, kHeight);
    // The driver gets a pointer it could write through, so the expected data is copied before the
    // job; if the driver altered the page on its way out, the streams would differ.
    const Bytes sent = page;
    const Job job = RunJob(rig, header, page);
    ASSERT_EQ(job.outcome, Outcome::Printed) << c.what;
    // The quantity is split over bytes 26 and 27, high byte first, so 3 prints give 00 03. Bytes
    // 42 to 44 return what the script's page 0x21 holds, while its byte 7, 0x08, must become 0x0B.
    const Bytes page21 = Page(0x21, {{3, 0x80},
                                     {5, c.byte5},
                                     {6, 0x08},
                                     {7, 0x0B},
                                     {8, c.overcoat},
                                     {26, c.quantity >> 8},
                                     {27, c.quantity & 0xFF},
                                     {30, c.cut},
                                     {36, c.mode},
                                     {42, 0x85},
                                     {43, 0x66},
                                     {44, 0x9F},
                                     {46, c.mirror},
                                     {47, 0x01}});
    // Bytes 10 and 11 are kept from the page read, and byte 3 goes from 0x30 to 0xF0.
    const Bytes page22 = Page(0x22, {{3, 0xF0}, {8, c.sharpness}, {9, c.gamma}, {10, 0x0A}, {11, 0x0B}});
    const Bytes expected = JobStream(page21, page22, sent, c.printByte);
    EXPECT_EQ(job.written.size(), expected.size()) << c.what;
    EXPECT_TRUE(job.written == expected) << c.what << "\n" << usbrig::Hex(job.written, 400);
}

TEST_F(MitsubishiUsbTest, AJobOfEachModelSendsThePagesHeaderDataAndPrintCommandOfTheTables) {
    // Gamma comes from the density setting: density 1 gives 1 on the CP-9550D but 0 on the other
    // two models, and density 2 gives 0 on the CP-9550D. In the CP-9500D case lamination 2 turns
    // byte 8 from 0x40 to 0x00, the cut sets byte 30 to 0x80, print mode 2 sets byte 36 to 0x80
    // and mirror sets byte 46 to 0x10.
    const GoldenCase cases[] = {
        // A plain job: no overcoat, mirror or cut; the CP-9000D turns sharpness 8 into 4 and sends gamma 0.
        {"CP-9000D", "CP9000D", {8, 1, 0, 0, 0, 0, 1}, 0x4D, 51, 0x22, 0x40, 1, 0x00, 0x00, 0x00, 4, 0},
        // Overcoat (lamination 2), mirror, cut, SuperFine and 3 prints.
        {"CP-9500D", "CP9500D", {5, 1, 2, 1, 1, 2, 3}, 0x57, 51, 0x22, 0x00, 3, 0x80, 0x80, 0x10, 5, 0},
        // The CP-9550D always sends sharpness 1 and the gamma code of its setting (1: high contrast).
        {"CP-9550D", "CP9550D", {8, 1, 0, 0, 0, 0, 1}, 0x46, 53, 0x22, 0x40, 1, 0x00, 0x00, 0x00, 1, 1},
        {"CP-9550D photo gamma", "CP9550D", {1, 2, 0, 0, 0, 0, 1}, 0x46, 53, 0x22, 0x40, 1, 0x00, 0x00, 0x00, 1, 0},
    };
    // The driver class is a template argument and cannot come from the table, so these calls must
    // be kept in step with the order of the cases.
    CheckGolden<Mitsubishi9000Printer>(cases[0]);
    CheckGolden<Mitsubishi9500Printer>(cases[1]);
    CheckGolden<Mitsubishi9550Printer>(cases[2]);
    CheckGolden<Mitsubishi9550Printer>(cases[3]);
}

TEST_F(MitsubishiUsbTest, ModelNamesGiveTheirTypesAndPrintBytes) {
    struct Case {
        const char* name;
        short type, model;
        UInt8 printByte;
    };
    // One class is given four names: the type, model code and print byte follow the name and not
    // the class. An unknown name gives type 0 but still has a print byte, the 0x57 of the
    // CP-9500D.
    for (const Case& c : {Case{"CP9000D", 51, 50, 0x4D}, Case{"CP9500D", 51, 51, 0x57}, Case{"CP9550D", 53, 53, 0x46},
                          Case{"CP9999D", 0, 0, 0x57}}) {
        Mitsubishi9500Printer driver(c.name, nullptr);
        EXPECT_EQ(driver.MatchPrinterDevice(), c.type) << c.name;
        EXPECT_EQ(driver.fModelCode, c.model) << c.name;
        EXPECT_EQ(driver.fPrintCommandByte, c.printByte) << c.name;
    }
    // The reverse does not hold: the CP-9550D class gives no type for the CP-9500D's name.
    Mitsubishi9550Printer other("CP9500D", nullptr);
    EXPECT_EQ(other.MatchPrinterDevice(), 0);
}

TEST_F(MitsubishiUsbTest, WithoutADeviceThePrinterIsNotReadyAndTheJobStaysQueued) {
    Mitsubishi9550Printer driver("CP9550D", nullptr);
    tPrintInfoStruct header = JobHeader({});
    // Readiness compares the page with the roll, so the header is set before the check, as RunJob
    // does. It is cleared at the end because the header is destroyed before the driver.
    driver.fPrintInfo = &header;
    EXPECT_FALSE(driver.CheckIfPrinterFreeAndReady());
    Bytes page = usbrig::ConstantPage(kWidth, kHeight);
    // Sending without a successful readiness check must return an error, not touch the absent
    // device.
    EXPECT_EQ(driver.SendJobToPrinter(page.data(), &header), -1);
    driver.fPrintInfo = nullptr;
}

// Faults that come from outside the printer's script. The refusals, the stall and the unplugging
// are armed on the simulated unit; Stop and HeaderLies act on the rig and the job header, and None
// leaves the trouble to the script's pages.
enum class Trouble {
    None,
    RefusePrintPage,
    RefusePrintCommand,
    RefuseHeader,
    StallData,
    UnplugInData,
    Stop,
    HeaderLies,
};

// The script function edits the printer's pages before the job starts. The line is looked for as a
// part of a logged line, so it need not be the whole message.
struct FailureCase {
    const char* what;
    std::function<void(CP9000Script&)> script;
    Trouble trouble;
    int width = kWidth, height = kHeight;
    Outcome outcome;
    const char* line;
};

TEST_F(MitsubishiUsbTest, EachFailureEndsInTheRightPlaceWithItsLogLine) {
    // NotReady means that the readiness check failed, so neither the initialisation nor the send
    // ran and the job can stay queued. NotPrinted means that one of those two returned an error.
    // Once the print command is accepted the result is Printed, even if the status that follows is
    // bad.
    const FailureCase cases[] = {
        {"status byte 10 = 0x01",
         [](CP9000Script& s) {
             s.pages[0x30] = Page(0x30, {{10, 0x01}});
         },
         Trouble::None, kWidth, kHeight, Outcome::NotReady, "printer error code [5]"},
        {"unlisted status 0x08 with byte 11 set",
         [](CP9000Script& s) {
             // Byte 10 alone decides the first case; here it holds an unlisted value, and the
             // printer is still treated as not ready instead of as free.
             s.pages[0x30] = Page(0x30, {{10, 8}, {11, 4}});
         },
         Trouble::None, kWidth, kHeight, Outcome::NotReady, "Unknown printer state"},
        {"status bytes 14/15 = 01 50",
         [](CP9000Script& s) {
             s.pages[0x30] = Page(0x30, {{14, 1}, {15, 0x50}});
         },
         Trouble::None, kWidth, kHeight, Outcome::NotReady, "printer error code [38]"},
        {"status bytes 14/15 = 01 51 (unlisted pair)",
         [](CP9000Script& s) {
             // One more than the listed pair 01 50, which stops the job with code 38. A pair that
             // is not listed does not hold the job back, unlike an unlisted byte 10.
             s.pages[0x30] = Page(0x30, {{14, 1}, {15, 0x51}});
         },
         Trouble::None, kWidth, kHeight, Outcome::Printed, "Frame buffers are both empty"},
        {"short status answer", [](CP9000Script& s) { s.pages[0x30].resize(20); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Instead gotDataSize = 20"},
        {"media page of another code", [](CP9000Script& s) { s.pages[0x24][0] = 0x23; }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "ReadModeSense may have failed!!!"},
        {"roll of another type", [](CP9000Script& s) { s.pages[0x24][14] = 4; }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Image Size and Paper Size MUST MATCH EXACTLY!!!"},
        {"page turned on its roll", [](CP9000Script& s) { s.pages[0x24][14] = 4; }, Trouble::None, 2452, 1812,
         Outcome::NotReady, "Image Size and Paper Size MUST MATCH EXACTLY!!!"},
        {"page larger than the roll", [](CP9000Script&) {}, Trouble::None, 2152, 1416, Outcome::NotReady,
         "Image is Too Large To Print"},
        {"unknown media code", [](CP9000Script& s) { s.pages[0x24][14] = 9; }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Image is Too Large To Print"},
        // the media byte's flags (high nibble) do not change its code
        {"media code 1 without flags", [](CP9000Script& s) { s.pages[0x24][14] = 0x01; }, Trouble::None, kWidth,
         kHeight, Outcome::Printed, ""},
        {"flagged roll of another type", [](CP9000Script& s) { s.pages[0x24][14] = 0x44; }, Trouble::None, kWidth,
         kHeight, Outcome::NotReady, "Image Size and Paper Size MUST MATCH EXACTLY!!!"},
        {"flagged unknown media code", [](CP9000Script& s) { s.pages[0x24][14] = 0x49; }, Trouble::None, kWidth,
         kHeight, Outcome::NotReady, "Image is Too Large To Print"},
        {"page 0x21 never answered (time-out)", [](CP9000Script& s) { s.pages.erase(0x21); }, Trouble::None, kWidth,
         kHeight, Outcome::NotPrinted, "the printer's pages could not be read"},
        {"page 0x21 write refused", [](CP9000Script&) {}, Trouble::RefusePrintPage, kWidth, kHeight,
         Outcome::NotPrinted, "writing page [0x21] failed"},
        {"print header refused", [](CP9000Script&) {}, Trouble::RefuseHeader, kWidth, kHeight, Outcome::NotPrinted,
         "the print header did not go out"},
        {"data stalls", [](CP9000Script&) {}, Trouble::StallData, kWidth, kHeight, Outcome::NotPrinted,
         "Unable to Send Image Data!"},
        {"unplugged in the data", [](CP9000Script&) {}, Trouble::UnplugInData, kWidth, kHeight, Outcome::NotPrinted,
         "Unable to Send Image Data!"},
        {"print command refused", [](CP9000Script&) {}, Trouble::RefusePrintCommand, kWidth, kHeight,
         Outcome::NotPrinted, "the print command did not go out"},
        {"status unreadable after the print (the page went out)",
         [](CP9000Script& s) { s.statusAfterPrint = Bytes(10, 0); }, Trouble::None, kWidth, kHeight, Outcome::Printed,
         "ReadModeSense failed"},
        {"error after the print is only reported",
         [](CP9000Script& s) {
             // The responder gives this page only after it has seen the print command, so the
             // status reads before it still find the normal page and the job gets that far.
             s.statusAfterPrint = Page(0x30, {{13, 0x80}});
         },
         Trouble::None, kWidth, kHeight, Outcome::Printed, "An Error Occurred: 13"},
        {"stopped", [](CP9000Script&) {}, Trouble::Stop, kWidth, kHeight, Outcome::NotPrinted,
         "MitsubishiUsbPrinter::SetupDataTransfer"},
        {"header states fewer bytes than the page needs", [](CP9000Script&) {}, Trouble::HeaderLies, kWidth, kHeight,
         Outcome::NotPrinted, "the page does not match its header"},
    };
    // The unit, script and stop flag are made anew for each case, so a stall or an edited page
    // cannot reach the next one.
    for (const FailureCase& c : cases) {
        Rig<Mitsubishi9550Printer> rig("CP9550D");
        auto script = std::make_shared<CP9000Script>();
        c.script(*script);
        rig.unit->setResponder(CP9000Responder(script));
        // Before the image go eight 4-byte reads, three page writes of 2 command bytes and 48 page
        // bytes, and the 12-byte header: 32 + 150 + 12 = 194. A request added to the job's opening
        // changes this sum.
        const std::size_t beforeData = 8 * 4 + 3 * 50 + 12; // reads, page writes, header
        switch (c.trouble) {
        case Trouble::RefusePrintPage:
            // The size is tested first, which keeps the indexing in range. Byte 2 is the page's
            // own code, right after the two command bytes, so the writes of pages 0x20 and 0x22
            // still pass.
            rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 50 && w[1] == 0x57 && w[2] == 0x21; });
            break;
        case Trouble::RefusePrintCommand:
            // Page reads are 4 bytes long as well; the second byte, 0x50 and not 0x56, singles out
            // the print command.
            rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 4 && w[1] == 0x50; });
            break;
        case Trouble::RefuseHeader:
            rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 12 && w[1] == 0x5A; });
            break;
        case Trouble::StallData:
            // The longest other write is a 50-byte page, so the limit of 1000 catches image data
            // alone.
            rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() > 1000; });
            break;
        case Trouble::UnplugInData:
            // The device goes after 194 + 100 = 294 bytes, which is 100 bytes into the image.
            rig.unit->vanishAfterBytes(beforeData + 100);
            break;
        default:
            break;
        }
        tPrintInfoStruct header = JobHeader({}, c.width, c.height);
        if (c.trouble == Trouble::HeaderLies)
            header.dataSize -= 1;
        Bytes page = usbrig::ConstantPage(c.width, c.height);
        // The hook runs after the initialisation has succeeded and before the send. Set earlier,
        // the stop could end the job at another step; here it must be noticed by the transfer
        // set-up named in the expected line.
        const Job job = RunJob(rig, header, page, [&] {
            if (c.trouble == Trouble::Stop)
                rig.stop = true;
        });
        EXPECT_EQ(job.outcome, c.outcome) << c.what << ": " << OutcomeName(job.outcome);
        EXPECT_TRUE(Logged(rig.owner, c.line)) << c.what << ": no line \"" << c.line << "\"";
        // 0x46 is the CP-9550D's print byte. The refused print command is left out because there
        // the driver does issue it, and the refusal is the fault under test.
        if (c.outcome != Outcome::Printed && c.trouble != Trouble::RefusePrintCommand) {
            EXPECT_FALSE(Holds(job.written, Print(0x46))) << c.what << ": the print command went out";
        }
    }
}

TEST_F(MitsubishiUsbTest, HeaderQuantityIsHeldToTheFamilysLimits) {
    struct Case {
        int quantity;
        int sent;        // in page 0x21
        int headerAfter; // left in the header by the transfer set-up
    };
    // Two limits apply: the page takes up to 680 and the header is left with at most 255, while 0
    // becomes 1 in both. For 300 the page still carries 300 although the header ends at 255, so
    // the page's quantity has to be taken before the header is lowered.
    for (const Case& c : {Case{0, 1, 1}, Case{300, 300, 255}, Case{700, 680, 255}}) {
        Rig<Mitsubishi9550Printer> rig("CP9550D");
        rig.unit->setResponder(CP9000Responder(std::make_shared<CP9000Script>()));
        Settings s;
        s.quantity = c.quantity;
        tPrintInfoStruct header = JobHeader(s);
        Bytes page = usbrig::ConstantPage(kWidth, kHeight);
        const Job job = RunJob(rig, header, page);
        ASSERT_EQ(job.outcome, Outcome::Printed) << c.quantity;
        const Bytes write21 = PageWrite(Page(0x21, {{3, 0x80}}));
        // Just the first three bytes, 1B 57 21, are searched for, since the rest of the page
        // varies with the job.
        const auto at = std::search(job.written.begin(), job.written.end(), write21.begin(), write21.begin() + 3);
        ASSERT_NE(at, job.written.end());
        // The 2 skips the command bytes, so these are page bytes 26 and 27. For 300 they are 01
        // 2C, and 1 × 256 + 44 = 300; for 680 they are 02 A8.
        EXPECT_EQ(int(at[2 + 26]) << 8 | at[2 + 27], c.sent) << c.quantity;
        // The driver works on the caller's header through a pointer, so the lowered quantity is
        // still there after the job.
        EXPECT_EQ(header.printQuantity, c.headerAfter) << c.quantity;
    }
}

} // namespace
