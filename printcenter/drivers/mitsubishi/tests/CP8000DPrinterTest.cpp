// The CP8000D driver against a simulated CP8000D on the simulated SCSI bus that keeps its three mode pages: the job
// on the wire (pages, window writes, synchronize) compared with bytes written out here, the readiness rules, the
// sense decoding, and each failure ending the job as not printed or not ready.
#include "printcenter/drivers/mitsubishi/CP8000DPrinter.h"

#include "platform/testing/SimulatedSCSITarget.h"
#include "printcenter/drivers/tests/SCSIDriverRig.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

using Bytes = std::vector<UInt8>;
using Reply = SimulatedSCSITarget::Reply;
using Command = SimulatedSCSITarget::Command;

// What the simulated printer holds.
struct Model {
    unsigned paperWidth = 1592, paperHeight = 2176;
    bool printing = false;
    int unitAttentions = 0;        // request senses answered with a unit attention
    std::map<UInt8, Reply> refuse; // opcode → the reply instead of the good one
    std::map<UInt8, Bytes> pages;  // the pages as last written
    Bytes transferPage() const {
        Bytes p(48, 0);
        p[0] = 0x20;
        p[1] = 0x2E;
        p[3] = 0x0A;
        p[32] = UInt8(paperWidth >> 8);
        p[33] = UInt8(paperWidth);
        p[34] = UInt8(paperHeight >> 8);
        p[35] = UInt8(paperHeight);
        p[47] = printing ? 0x08 : 0;
        return p;
    }
    Reply answer(const Command& c) {
        const UInt8 op = c.cdb[0];
        if (auto it = refuse.find(op); it != refuse.end())
            return it->second;
        switch (op) {
        case 0x03: {
            Bytes sense = Reply::Sense(unitAttentions > 0 ? 6 : 0, 0, 0);
            if (unitAttentions > 0)
                --unitAttentions;
            sense.resize(18, 0);
            return Reply::Good(sense);
        }
        case 0x1A: {
            const UInt8 page = c.cdb[2];
            if (page == 0x20) {
                Bytes p = transferPage();
                if (pages.count(0x20)) {
                    p[12] = pages[0x20][12], p[13] = pages[0x20][13], p[14] = pages[0x20][14], p[15] = pages[0x20][15];
                }
                return Reply::Good(p);
            }
            if (pages.count(page))
                return Reply::Good(pages[page]);
            Bytes p(48, 0);
            p[0] = page;
            p[1] = 0x2E;
            return Reply::Good(p);
        }
        case 0x15:
            if (c.written.size() >= 48)
                pages[c.written[0]] = Bytes(c.written.begin(), c.written.begin() + 48);
            return Reply::Good();
        default:
            return Reply::Good();
        }
    }
};

// A planar page: plane p, pixel i holds (i * 7 + p * 50).
Bytes PlanarPage(int width, int height) {
    const std::size_t n = std::size_t(width) * std::size_t(height);
    Bytes page(3 * n);
    for (std::size_t p = 0; p < 3; ++p)
        for (std::size_t i = 0; i < n; ++i)
            page[p * n + i] = UInt8(i * 7 + p * 50);
    return page;
}

tPrintInfoStruct Job(int width, int height, int copies = 1, int cut = 0) {
    tPrintInfoStruct h{};
    h.width = SInt16(width);
    h.height = SInt16(height);
    h.printQuantity = SInt16(copies);
    h.dataType = kDataTypeRGBPlanes;
    h.dataSize = UInt32(width * height * 3);
    h.media.cutMode = SInt16(cut);
    return h;
}

class CP8000D : public scsirig::SCSIDriverTest<MitsubishiPrinter, Model> {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        use({"MITSUBIS", "CP8000D", "1.05", 2});
    }
    std::vector<Command> windows() { return withOpcode(0xC0); }
};

TEST_F(CP8000D, AJobOnTheWire) {
    EXPECT_EQ(fPrinter->GetPrinterType(), 30);
    tPrintInfoStruct header = Job(1592, 2176, 2, 1);
    Bytes page = PlanarPage(1592, 2176);
    ASSERT_EQ(run(header, page), 0);
    // The print page of two copies with one cut at 896 on paper code 1.
    ASSERT_TRUE(fModel->pages.count(0x21));
    const Bytes& print = fModel->pages[0x21];
    EXPECT_EQ(print[26], 2);
    EXPECT_EQ(print[30], 0x83);
    EXPECT_EQ(print[31], 0x80);
    EXPECT_EQ(Bytes(print.begin() + 32, print.begin() + 36), Bytes(4, 0));
    const Bytes& transfer = fModel->pages[0x20];
    EXPECT_EQ(Bytes(transfer.begin() + 12, transfer.begin() + 16), Bytes({0x06, 0x38, 0x08, 0x80}));
    // Three windows of one plane each, then the synchronize.
    const std::vector<Command> w = windows();
    ASSERT_EQ(w.size(), 3u);
    const std::size_t n = 1592u * 2176u;
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(Bytes(w[p].cdb.begin(), w[p].cdb.begin() + 12),
                  Bytes({0xC0, 0, 0, 0, 0x06, 0x38, 0, 0, 0x08, 0x80, 0, 0}));
        EXPECT_TRUE(w[p].written == Bytes(page.begin() + long(p * n), page.begin() + long((p + 1) * n))) << p;
    }
    const std::vector<UInt8> ops = fTarget->opcodes();
    EXPECT_EQ(ops.back(), 0x10);
    EXPECT_NE(std::find(ops.begin(), ops.end(), 0x19), ops.end()) << "the buffer was cleared";
}

TEST_F(CP8000D, ReadinessRules) {
    struct Case {
        const char* what;
        unsigned paperWidth, paperHeight;
        bool printing;
        int width, height;
        bool ready;
        const char* line;
    };
    const Case cases[] = {
        {"matching paper", 1592, 2176, false, 1592, 2176, true, "MitsubishiPrinter::CheckIfPrinterFreeAndReady"},
        {"other paper", 1892, 2788, false, 1592, 2176, false,
         "Image Size and Paper Size MUST MATCH EXACTLY!!!\rImage "
         "Width = 1592\rImageHeight = 2176\rPaperWidth = "
         "1892\rPaperHeight = 2788"},
        {"too large", 1592, 2176, false, 2000, 3000, false, "Image is Too Large To Print"},
        {"printing", 1592, 2176, true, 1592, 2176, false,
         "MitsubishiPrinter::CheckIfPrinterFreeAndReady ==> Printer is PRINTING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fModel->paperWidth = c.paperWidth;
        fModel->paperHeight = c.paperHeight;
        fModel->printing = c.printing;
        tPrintInfoStruct header = Job(c.width, c.height, 0);
        fPrinter->fPrintInfo = &header;
        EXPECT_EQ(fPrinter->CheckIfPrinterFreeAndReady(), c.ready);
        fPrinter->fPrintInfo = nullptr;
        EXPECT_TRUE(logged(c.line));
        if (c.ready) {
            EXPECT_EQ(header.printQuantity, 1) << "0 copies print once";
        }
    }
    // A page that does not begin 20 2E: not ready, without a text.
    fModel->refuse[0x1A] = Reply::Good(Bytes(48, 0x21));
    fModel->printing = false;
    tPrintInfoStruct header = Job(1592, 2176);
    fPrinter->fPrintInfo = &header;
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    fPrinter->fPrintInfo = nullptr;
}

TEST_F(CP8000D, SenseDecoding) {
    struct Case {
        std::array<UInt8, 3> start;
        UInt8 asc;
        short result;
    };
    for (Case c : {Case{{0x70, 0, 6}, 0, 1}, Case{{0x70, 0, 0}, 0, 0}, Case{{0x70, 0, 0}, 4, -99},
                   Case{{0x70, 0, 3}, 0, -99}, Case{{0x70, 0, 1}, 0, 512}, Case{{0xF0, 0, 5}, 0, 515},
                   Case{{0x70, 0, 11}, 0, 520}, Case{{0x71, 0, 0}, 0, -100}}) {
        unsigned char sense[18] = {c.start[0], c.start[1], c.start[2]};
        sense[12] = c.asc;
        EXPECT_EQ(fPrinter->CheckSenseData(sense), c.result) << int(c.start[0]) << "/" << int(c.start[2]);
    }
    EXPECT_EQ(fAlerts->count(), 1u) << "the unknown response code raises the alert";
}

TEST_F(CP8000D, AUnitAttentionThatStays) {
    fModel->unitAttentions = 1000;
    EXPECT_EQ(fPrinter->ClearUnitAttention(), 1);
    const std::vector<UInt8> ops = fTarget->opcodes();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x03), 20);
    EXPECT_TRUE(logged("Unable to Clear Unit Attention!"));
}

TEST_F(CP8000D, FailuresLeaveTheJobNotPrinted) {
    struct Case {
        const char* what;
        UInt8 op;
        int outcome;
        const char* line;
    };
    const Reply refused = Reply::CheckCondition(Reply::Sense(5, 0x20, 0));
    const Case cases[] = {
        {"window write refused", 0xC0, 2, "MitsubishiPrinter::TransferDataInOneShot\r Unable to Send WindowDataWrite!"},
        {"mode select refused", 0x15, 2,
         "MitsubishiPrinter::SetupDataTransfer => mode page 0x20 was not written [515]"},
        {"clear buffer refused", 0x19, 2, "MitsubishiPrinter::InitializePrinter\r ClearBuffer failed"},
        {"synchronize refused", 0x10, 2, "Transferred 2176 Lines"},
        {"test unit ready refused", 0x00, 1,
         "MitsubishiPrinter::CheckIfPrinterFreeAndReady\rTestUnitReadyCommand Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fModel->refuse.clear();
        fModel->refuse[c.op] = refused;
        tPrintInfoStruct header = Job(1592, 2176);
        Bytes page = PlanarPage(1592, 2176);
        EXPECT_EQ(run(header, page), c.outcome);
        // A print that was not started never reports its lines as sent.
        EXPECT_EQ(logged(c.line), c.op != 0x10);
    }
    // A header that lies is refused before the page is read.
    fModel->refuse.clear();
    tPrintInfoStruct lying = Job(1592, 2176);
    lying.dataSize = 100;
    Bytes page(100);
    EXPECT_EQ(fPrinter->SendJobToPrinter(page.data(), &lying), MitsubishiPrinter::kPageMismatch);
}

TEST_F(CP8000D, TheWaitForMatchingPaperEndsOnStop) {
    // The paper was changed after the readiness check: the job waits, and a stop ends it as not printed.
    tPrintInfoStruct header = Job(1592, 2176);
    Bytes page = PlanarPage(1592, 2176);
    fPrinter->fPrintInfo = &header;
    ASSERT_EQ(fPrinter->InitializePrinter(&header), 0);
    fModel->paperWidth = 1892;
    fModel->paperHeight = 2788;
    fStop = true;
    EXPECT_EQ(fPrinter->SendJobToPrinter(page.data(), &header), -5);
    EXPECT_TRUE(logged("MitsubishiPrinter => stopped while waiting for the printer"));
    // Without a stop the wait gives up after its time limit.
    fStop = false;
    EXPECT_EQ(fPrinter->SendJobToPrinter(page.data(), &header), -5);
    EXPECT_TRUE(logged("MitsubishiPrinter => the printer did not become ready in time"));
    fPrinter->fPrintInfo = nullptr;
    EXPECT_TRUE(windows().empty());
}

TEST_F(CP8000D, APlanarPageIsTurnedPlaneByPlane) {
    // A wide page for upright paper: each plane turned as the RGB picture would be.
    const int w = 2176, h = 1592;
    tPrintInfoStruct wide = Job(w, h), upright = Job(h, w);
    Bytes page = PlanarPage(w, h);
    fPrinter->fPrintInfo = &upright;
    ASSERT_EQ(fPrinter->InitializePrinter(&upright), 0);
    EXPECT_EQ(fPrinter->SendJobToPrinter(page.data(), &wide), 0);
    fPrinter->fPrintInfo = nullptr;
    const std::vector<Command> written = windows();
    ASSERT_EQ(written.size(), 3u);
    const std::size_t n = std::size_t(w) * h;
    for (std::size_t p = 0; p < 3; ++p) {
        // Counter-clockwise: source column x, row y goes to column y, row w - 1 - x.
        Bytes turned(n);
        for (std::size_t y = 0; y < std::size_t(h); ++y)
            for (std::size_t x = 0; x < std::size_t(w); ++x)
                turned[(std::size_t(w) - 1 - x) * std::size_t(h) + y] = page[p * n + y * std::size_t(w) + x];
        EXPECT_TRUE(written[p].written == turned) << "plane " << p;
    }
}

TEST_F(CP8000D, Information) {
    EXPECT_EQ(fPrinter->GetPrinterInfo(), "Vendor : [MITSUBIS]\rModel  : [CP8000D         ]\rVersion: [1.05]");
    MitsubishiPrinter other("CP8000", nullptr);
    EXPECT_EQ(other.MatchPrinterDevice(), 0);
    EXPECT_FALSE(other.CheckIfPrinterFreeAndReady());
}

} // namespace
