// The Noritsu QSS driver against the fake minilab: the request bytes, the replies and series, the paper, frame and
// order records, readiness, and whole jobs with the minilab's faults. The expected bytes are built here from the
// message layouts, not from the driver's encoders. Pauses run on a virtual clock; socket waits are real and bounded
// by a one-second device time-out where a fault makes the driver wait.
#include "printcenter/drivers/noritsu/NoritsuQSS_Printer.h"

#include "platform/carbon/Events.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/NetworkDevice.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/testsupport/FakeMinilab.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

using pctest::FakeMinilab;
using Fault = FakeMinilab::Fault;

// Whether the owner was told the line (each comes with its line break).
bool Logged(const pctest::RecordingOwner& owner, const std::string& line) {
    return owner.hasError(line + "\r");
}

// The condition is polled for about ten seconds at most (2000 sleeps of 5 ms) and tested once more
// after the loop, so a result that arrives during the last sleep still counts. The sleeps are real
// time because the fake minilab must get the chance to work through its socket.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// The fixture holds the fake minilab, the owner that records messages, the stop flag and the
// driver under test. The driver is given pointers to the owner and the flag, so it has to go
// before them.
class NoritsuTest : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        setDefault("deviceTimeOut", cocoa::PlistValue(1));
    }
    void TearDown() override {
        // The driver goes first, while the owner, the stop flag and the base class's world that it
        // was set up with still exist.
        fPrinter.reset();
        PrintCenterWorld::TearDown();
    }

    // Each call replaces the driver, so a reference from an earlier call dangles afterwards. The
    // new driver is built before the old one is destroyed, and it starts with a fresh running
    // order number of 150.
    NoritsuQSS_Printer& connect() {
        fPrinter = std::make_unique<NoritsuQSS_Printer>("127.0.0.1", fLab.port());
        fPrinter->SetOwner(&fOwner);
        fPrinter->SetStopRequest(&fStop);
        fPrinter->Init();
        return *fPrinter;
    }

    // Zero-initialising the record leaves the fields not set here, such as dataSize and
    // resizeMode, at 0 until a test fills them. The sizes are pixels: 1800 by 1200 at 300 per inch
    // is 6 by 4 inches.
    static tPrintInfoStruct Header(SInt16 width, SInt16 height, SInt16 resolution, SInt16 mediaType, SInt16 surface) {
        tPrintInfoStruct header{};
        header.version = kPrintInfoVersion;
        header.width = width;
        header.height = height;
        header.resolution = resolution;
        header.printerIndex = 30;
        header.printQuantity = 2;
        header.dataType = kDataTypeJPEG;
        header.media.mediaType = mediaType;
        header.media.finish = surface;
        std::strcpy(header.jobName, "Smith");
        std::strcpy(header.canvasName, "4x6");
        std::strcpy(header.packageName, "B");
        return header;
    }

    std::string requestOf(std::uint16_t command) const {
        for (const auto& r : fLab.requests())
            if (r.command == command)
                return r.bytes;
        return {};
    }

    ScopedVirtualClock fClock;
    FakeMinilab fLab;
    pctest::RecordingOwner fOwner;
    // The flag is atomic because the stop test sets it from a second thread while the driver is
    // waiting.
    std::atomic<bool> fStop{false};
    // Declared last, so that it is also destroyed first if TearDown has not already reset it.
    std::unique_ptr<NoritsuQSS_Printer> fPrinter;
};

TEST_F(NoritsuTest, RequestsAreTheBytesOfTheMessageTable) {
    NoritsuQSS_Printer& printer = connect();
    ASSERT_TRUE(printer.GetDevice()->IsOpen());
    struct Case {
        std::function<short()> send;
        std::uint16_t command;
        std::string data;
    };
    // The explicit length of 2 is needed because the text contains zero bytes; built from the bare
    // literal, each string would end at its first byte and be empty.
    const std::string flagOne("\x00\x01", 2), zero("\x00\x00", 2), two("\x00\x02", 2);
    // The table also covers arguments outside the accepted range, which go out as flag 0: 5 for
    // papers, 3 for error actions and 2 for the state.
    const Case cases[] = {
        {[&] { return printer.GetQSSModel(); }, 0x0100, ""},
        {[&] { return printer.GetPaperInfo(static_cast<unsigned short>(1)); }, 0x0600, flagOne},
        {[&] { return printer.GetPaperInfo(static_cast<unsigned short>(5)); }, 0x0600, zero},
        {[&] { return printer.GetErrorActionMessage(static_cast<unsigned short>(2)); }, 0x0700, two},
        {[&] { return printer.GetErrorActionMessage(static_cast<unsigned short>(3)); }, 0x0700, zero},
        {[&] { return printer.GetQSSStatus(static_cast<unsigned short>(1)); }, 0x0900, flagOne + std::string(32, '\0')},
        {[&] { return printer.GetQSSStatus(static_cast<unsigned short>(2)); }, 0x0900, zero + std::string(32, '\0')},
    };
    for (const Case& c : cases) {
        const std::size_t before = fLab.requests().size();
        EXPECT_EQ(c.send(), 0);
        // A send that returns 0 only means the bytes were written, so the test waits until the
        // minilab has recorded them. The assertion also protects the back() call below from an
        // empty list.
        ASSERT_TRUE(WaitUntil([&] { return fLab.requests().size() > before; }));
        EXPECT_EQ(fLab.requests().back().bytes, FakeMinilab::Message(c.command, c.data)) << std::hex << c.command;
        printer.ResetNetworkPort(); // drops the answer, so the next case starts clean
    }
    // The model query is exactly 16 bytes; the state request 50 bytes.
    EXPECT_EQ(FakeMinilab::Message(0x0100, "").size(), 16u);
    // This checks the fake's own message builder against literal bytes, so the comparisons in the
    // loop do not rest on the builder alone.
    EXPECT_EQ(std::string("\x51\x4E\x01\x00\x03\x04\x01\x00", 8) + std::string(8, '\0'),
              FakeMinilab::Message(0x0100, ""));
    // 16 header bytes, 2 flag bytes and 32 zero bytes make 50.
    EXPECT_EQ(FakeMinilab::Message(0x0900, flagOne + std::string(32, '\0')).size(), 50u);
}

TEST_F(NoritsuTest, TheModelNameMakesTheDisplayNameAndAFailedQueryKeepsThePrevious) {
    fLab.setModel("QSS-3901");
    NoritsuQSS_Printer& printer = connect();
    EXPECT_EQ(printer.MatchPrinterDevice(), 70);
    EXPECT_EQ(printer.GetPrinterType(), 70);
    EXPECT_EQ(printer.fDisplayName, "QSS-3901 @ 127.0.0.1");
    EXPECT_FALSE(printer.GetSupportsFirmwareOption());
    // From here the query gets no answer and runs into the one-second time-out. The type is still
    // returned and the name read earlier is kept, not cleared.
    fLab.setFault(Fault::Silent);
    EXPECT_EQ(printer.MatchPrinterDevice(), 70);
    EXPECT_EQ(printer.fModelName, "QSS-3901");
}

TEST_F(NoritsuTest, AnOversizeReplyFailsAndTheNextReplyIsReadCorrectly) {
    fLab.setFault(Fault::OversizeModel);
    NoritsuQSS_Printer& printer = connect();
    EXPECT_NE(printer.GetRealModelName(), 0);
    // The reply carries 3952 bytes: the 3000 that are accepted and 952 more, which must be read
    // off the connection even though the call fails.
    EXPECT_TRUE(Logged(fOwner, "NoritsuQSS_Printer::GetAppDataUserData => There are 952 bytes to read beyond the "
                               "expected 3000 bytes"));
    fLab.setFault(Fault::None);
    fLab.setState(QSS_STATE_PRINT, 0);
    WSQSS_PRINTER_STATE state{};
    // If the surplus bytes were still waiting, they would be taken for the start of this reply and
    // the state would come out wrong.
    EXPECT_EQ(printer.GetQSSStatus(static_cast<unsigned char>(1), &state), 0);
    EXPECT_EQ(GetUInt16(state.QssState), QSS_STATE_PRINT);
}

TEST_F(NoritsuTest, PaperSeriesAreStoredBySequenceNumberAndReadToTheirEnd) {
    fLab.setInstalled({{890, 1}, {1270, 2}, {1520, 2}});
    fLab.setRegistered({{1020, 1}, {1270, 1}, {1520, 1}, {1780, 1}, {2030, 1}, {2540, 1}, {2790, 1}});
    NoritsuQSS_Printer& printer = connect();
    _WSQSS_PAPER_INFO table[5] = {};
    // The argument goes in as the table's capacity and comes back as the last sequence number
    // stored. Sequence numbers start at 1, so a table of five has room for papers 1 to 4.
    unsigned long count = 5;
    EXPECT_EQ(printer.GetPaperInfo(static_cast<unsigned char>(0), table, count), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(GetUInt16(table[0].PaperWidth), 0); // entry 0 stays as it was
    EXPECT_EQ(GetUInt16(table[1].PaperWidth), 890);
    EXPECT_EQ(GetUInt16(table[3].PaperWidth), 1520);
    EXPECT_EQ(GetUInt16(table[3].SurfaceIndex), 2);
    // Seven registered papers in a table of five: 5, 6 and 7 are dropped, and none is left on the connection.
    _WSQSS_PAPER_INFO small[5] = {};
    // The capacity must be set again, since the previous call left 3 in the variable.
    count = 5;
    EXPECT_EQ(printer.GetPaperInfo(static_cast<unsigned char>(1), small, count), 0);
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(Logged(
        fOwner, "NoritsuQSS_Printer::GetPaperInfo => NOT Saving infoRecord[7] of [7]  [MaxArrayCount is only 5]"));
    WSQSS_PRINTER_STATE state{};
    EXPECT_EQ(printer.GetQSSStatus(static_cast<unsigned char>(1), &state), 0) << "the next reply is the state";
}

TEST_F(NoritsuTest, ErrorActionSeriesEndAndABogusIndexEndsWithAnError) {
    NoritsuQSS_Printer& printer = connect();
    _WSQSS_ERROR_INFO table[20] = {};
    unsigned long count = 20;
    EXPECT_EQ(printer.GetErrorActionMessage(static_cast<unsigned char>(2), table, count), 0);
    EXPECT_EQ(table[1].bytes[0], 'e');
    fLab.setFault(Fault::BogusIndex);
    // Again the capacity is restored, because the successful call above has overwritten it.
    count = 20;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(printer.GetErrorActionMessage(static_cast<unsigned char>(2), table, count), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The space after the last \xA5 matters: a hex escape takes every hex digit that follows, so
    // without it the B of BOGUS would become part of the escape.
    EXPECT_TRUE(Logged(fOwner, "NoritsuQSS_Printer::GetErrorActionMessage => \xA5\xA5\xA5 BOGUS Index \xA5\xA5\xA5"));
}

// The search begins one above the running number: 150 leads to 151, which is taken, and then to
// 152. The second call goes on from 152 although no order was spooled, and accepts 153 because
// status 4 counts as free.
TEST_F(NoritsuTest, OrderNumbersSkipTakenOnesAndGrowFromJobToJob) {
    fLab.setOrderStatus(151, 1);
    fLab.setOrderStatus(153, 4); // free
    NoritsuQSS_Printer& printer = connect();
    EXPECT_EQ(printer.GetNextOrderNumber(), 152);
    EXPECT_TRUE(printer.fOrderNumberFound);
    EXPECT_TRUE(Logged(fOwner, "NoritsuQSS_Printer::GetNextOrderNumber => OrderNumber [00000151] Already Taken"));
    EXPECT_EQ(printer.GetNextOrderNumber(), 153);
}

TEST_F(NoritsuTest, AReplyForAnotherNumberBeepsAndAsksTheNext) {
    fLab.setFault(Fault::WrongOrderNumber);
    NoritsuQSS_Printer& printer = connect();
    // The count is cleared first, so that only beeps from this search are measured.
    input::ResetBeepCount();
    // The answer names 1151 where 151 was asked, so nothing is known about 151 and it is passed
    // over rather than used. The single beep shows that 152 was answered properly.
    EXPECT_EQ(printer.GetNextOrderNumber(), 152);
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_TRUE(Logged(fOwner, "NoritsuQSS_Printer::GetNextOrderNumber => newInfo.OrderNo(1151) != "
                               "fRunningOrderNumber(151)"));
}

TEST_F(NoritsuTest, AMinilabCallingEveryNumberTakenGivesNoOrderAfterOnePass) {
    fLab.setFault(Fault::AllOrdersTaken);
    NoritsuQSS_Printer& printer = connect();
    // The returned number is ignored because it means nothing when the search fails; callers have
    // to look at fOrderNumberFound.
    printer.GetNextOrderNumber();
    EXPECT_FALSE(printer.fOrderNumberFound);
    EXPECT_EQ(printer.fRunningOrderNumber, 150); // a whole pass, back where it began
    // One request for each 16-bit value: 151 to 65535 is 65385 numbers, and after the wrap 0 to
    // 150 adds 151, which makes 65536.
    EXPECT_EQ(fLab.requests().size(), 65536u);
}

TEST_F(NoritsuTest, FrameAndOrderRecordsFollowThePaperAndTheImage) {
    struct Case {
        std::uint16_t paperWidth;
        SInt16 mediaType;
        SInt16 resize;
        std::uint16_t length;
        std::uint16_t fitting;
    };
    // At 300 pixels per inch, 1800 pixels are 6 inches or 1524 tenths of a millimetre, and 1200
    // are 1016. The paper width plus 5 is compared with the long side: 1270 becomes 1275, less
    // than 1524, so the short side goes across and the length is 1524. The last column is the
    // fitting code expected for the resize mode: 2 gives 0, 3 gives 1 and 0 gives 2.
    const Case cases[] = {
        {1520, 4, 2, 1016, 0}, // 1525 is not less than 1524: the long side goes across
        {1270, 3, 3, 1524, 1}, // the short side goes across
        {2030, 6, 0, 1016, 2}, // counted as 2035: the long side goes across
    };
    for (const Case& c : cases) {
        fLab.setInstalled({{c.paperWidth, 2}});
        NoritsuQSS_Printer& printer = connect();
        tPrintInfoStruct header = Header(1800, 1200, 300, c.mediaType, 2);
        header.media.resizeMode = c.resize;
        header.dataSize = 4321;
        printer.fPrintInfo = &header;
        ASSERT_EQ(printer.InitializePrinter(&header), 0);
        ASSERT_EQ(printer.FormSingleJobOneFrame(&header), 0) << c.paperWidth;
        // The record is compared as raw memory, so fields that are not set and the space behind
        // the names must be zero as well.
        std::string frame(reinterpret_cast<const char*>(&printer.fCurJobFrameInfo), 320);
        std::string expected(320, '\0');
        // The number is 151 in every case because connect() builds a new driver each time.
        FakeMinilab::Put16(expected, 0, 151);
        FakeMinilab::Put16(expected, 2, 1);
        FakeMinilab::Put16(expected, 4, 1);
        std::memcpy(expected.data() + 6, "testImage.jpg", 13);
        FakeMinilab::Put32(expected, 24, 4321);
        FakeMinilab::Put32(expected, 28, 1);
        FakeMinilab::Put16(expected, 34, 2);
        // The length counts the characters of "Name:[Smith]" without a terminator.
        FakeMinilab::Put16(expected, 36, 12);
        std::memcpy(expected.data() + 38, "Name:[Smith]", 12);
        std::memcpy(expected.data() + 158, "Canvas:[4x6]PKG:[B]", 19);
        EXPECT_EQ(frame, expected);
        std::string order(reinterpret_cast<const char*>(&printer.fCurOrderInfo), 64);
        std::string expectedOrder(64, '\0');
        FakeMinilab::Put16(expectedOrder, 0, 151);
        FakeMinilab::Put16(expectedOrder, 2, 1);
        FakeMinilab::Put16(expectedOrder, 4, c.paperWidth);
        for (std::size_t at : {6u, 8u, 10u})
            FakeMinilab::Put16(expectedOrder, at, c.length);
        FakeMinilab::Put16(expectedOrder, 12, 2);
        FakeMinilab::Put16(expectedOrder, 22, c.fitting);
        FakeMinilab::Put16(expectedOrder, 24, c.paperWidth);
        FakeMinilab::Put16(expectedOrder, 26, 2);
        FakeMinilab::Put16(expectedOrder, 28, 1);
        EXPECT_EQ(order, expectedOrder) << c.paperWidth;
        // The header ends with this pass of the loop but the driver lives on until the next
        // connect() or TearDown, so the pointer must not stay behind.
        printer.fPrintInfo = nullptr;
    }
}

TEST_F(NoritsuTest, LongNamesAreCutAndBadJobsMakeNoFrame) {
    NoritsuQSS_Printer& printer = connect();
    tPrintInfoStruct header = Header(1800, 1200, 300, 4, 2);
    std::memset(header.jobName, 'J', 127);
    std::memset(header.canvasName, 'C', 127);
    ASSERT_EQ(printer.InitializePrinter(&header), 0);
    ASSERT_EQ(printer.FormSingleJobOneFrame(&header), 0);
    const std::string cvp1(printer.fCurJobFrameInfo.CvpString1);
    // The text is cut at 119 characters: 6 for "Name:[" and 113 of the name, which loses the
    // closing bracket.
    EXPECT_EQ(cvp1, "Name:[" + std::string(113, 'J'));
    EXPECT_EQ(GetUInt16(printer.fCurJobFrameInfo.CvpString1Length), 119);
    // Here the canvas part is shortened so that the package part stays whole: 8 + 104 + 7 is again
    // 119 characters.
    EXPECT_EQ(std::string(printer.fCurJobFrameInfo.CvpString2), "Canvas:[" + std::string(104, 'C') + "PKG:[B]");
    struct Bad {
        SInt16 resolution, mediaType, surface;
    };
    // The first two jobs have a resolution that gives no usable print size, the third a media type
    // without a matching paper, and the last a surface that the minilab does not hold.
    for (const Bad& bad : {Bad{0, 4, 2}, Bad{-300, 4, 2}, Bad{300, 13, 2}, Bad{300, 4, 7}}) {
        tPrintInfoStruct job = Header(1800, 1200, bad.resolution, bad.mediaType, bad.surface);
        EXPECT_EQ(printer.FormSingleJobOneFrame(&job), -1) << bad.resolution << " " << bad.mediaType;
    }
    EXPECT_TRUE(Logged(fOwner, "Paper Is NOT Installed OR NOT Registered... Please Check Your Canvas Setup in Nelv-X"));
}

TEST_F(NoritsuTest, ReadinessFollowsTheStateAndTheMode) {
    struct Case {
        std::uint16_t state, mode;
        bool ready;
        int beeps;
    };
    // In these cases state 2 refuses the job silently, while mode 1 refuses it with a beep even in
    // state 1, which is otherwise ready. State 7 counts as ready too.
    for (const Case& c : {Case{0, 0, true, 0}, Case{1, 0, true, 0}, Case{3, 0, true, 0}, Case{2, 0, false, 0},
                          Case{1, 1, false, 1}, Case{7, 0, true, 0}}) {
        fLab.setState(c.state, c.mode);
        NoritsuQSS_Printer& printer = connect();
        input::ResetBeepCount();
        EXPECT_EQ(printer.CheckIfPrinterFreeAndReady(), c.ready) << c.state << " " << c.mode;
        EXPECT_EQ(input::BeepCount(), c.beeps);
    }
}

// A whole job: model, small job, the bytes the minilab must receive, and whether the job counts as printed.
TEST_F(NoritsuTest, JobsAndTheMinilabsFaults) {
    struct Case {
        const char* name;
        Fault fault;
        std::uint32_t ack;
        bool printed;
        bool spooled;
    };
    const Case cases[] = {
        {"normal", Fault::None, 0, true, true},
        {"slow", Fault::Slow, 0, true, true},
        {"refused frame", Fault::None, 5, false, false},
        {"silent", Fault::Silent, 0, false, false},
        {"cut during the image", Fault::CutDuringImage, 0, false, false},
    };
    std::string image(300000, '\0');
    // Since 13 is odd, the pattern runs through all 256 byte values before it repeats, so zero
    // bytes and bytes above 127 are sent as well.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = char(i * 13);
    for (const Case& c : cases) {
        // Each case has its own minilab, so the recorded commands, the image and the spool count
        // start empty. It is declared before the driver and therefore outlives it.
        FakeMinilab lab;
        lab.setAckCode(c.ack);
        auto printer = std::make_unique<NoritsuQSS_Printer>("127.0.0.1", lab.port());
        printer->SetOwner(&fOwner);
        printer->SetStopRequest(&fStop);
        printer->Init();
        tPrintInfoStruct header = Header(1800, 1200, 300, 4, 2);
        header.dataSize = UInt32(image.size());
        short result = -1;
        // Readiness is asked before the fault is switched on, so that the fault strikes the job
        // itself and not this query.
        ASSERT_TRUE(printer->CheckIfPrinterFreeAndReady()) << c.name;
        lab.setFault(c.fault);
        const auto start = std::chrono::steady_clock::now();
        // A fault may show up as a return code or as an Exception from the socket; both count as a
        // job not printed.
        try {
            result = printer->InitializePrinter(&header);
            if (result == 0)
                result = printer->SendJobToPrinter(reinterpret_cast<unsigned char*>(image.data()), &header);
        } catch (const Exception&) {
            result = -1;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << c.name;
        EXPECT_EQ(result == 0, c.printed) << c.name;
        if (c.spooled) // the spool order has no answer: wait until the minilab has read it
            EXPECT_TRUE(WaitUntil([&] { return lab.spooledOrders() == 1; })) << c.name;
        else
            EXPECT_EQ(lab.spooledOrders(), 0) << c.name;
        if (c.printed) {
            // The image is compared only after the wait for the spooled order, which the minilab
            // reads after the image.
            EXPECT_EQ(lab.image(), image) << c.name;
            // The comparison is exact, so an added, missing or reordered request fails the test.
            // The first 0x0900 comes from the readiness check above, and the two 0x0600 requests
            // fetch the two paper lists.
            const std::vector<std::uint16_t> expected = {0x0900, 0x0600, 0x0600, 0x0700,
                                                         0x0900, 0x0800, 0x0200, 0x0300};
            EXPECT_EQ(lab.commands(), expected) << c.name;
        }
    }
}

TEST_F(NoritsuTest, AStopEndsAWaitForASilentMinilabAtOnce) {
    // With a time-out of 600 seconds, a return within the 60 allowed below can only come from the
    // stop request.
    setDefault("deviceTimeOut", cocoa::PlistValue(600));
    fLab.setFault(Fault::Silent);
    NoritsuQSS_Printer& printer = connect();
    std::thread stopper([this] {
        // The pause gives the main thread time to be waiting in its read when the stop arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fStop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    bool threw = false;
    try {
        printer.GetRealModelName();
    } catch (const Exception& e) {
        threw = true;
        EXPECT_EQ(e.GetExceptionText(), "127.0.0.1: server not responding (read failed).");
    }
    stopper.join();
    EXPECT_TRUE(threw);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(NoritsuTest, NoMinilabAtTheAddressLeavesAClosedDevice) {
    int port = 0;
    {
        // The fake lends its port number and is destroyed at the end of the block, leaving a port
        // where nothing listens and a connection is refused.
        FakeMinilab gone;
        port = gone.port();
    }
    NoritsuQSS_Printer printer("127.0.0.1", port);
    // The constructor does not throw when the connection fails; the closed device is the sign of
    // it, and ResetNetworkPort reports it as -1003.
    EXPECT_FALSE(printer.GetDevice()->IsOpen());
    EXPECT_EQ(printer.ResetNetworkPort(), -1003);
    try {
        // An explicit Open does throw, with the system's own error number in the Exception.
        printer.GetDevice()->Open();
        ADD_FAILURE() << "no throw";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetExceptionText(), "127.0.0.1: server not responding (connect failed).");
        EXPECT_EQ(e.GetExceptionNumber(), ECONNREFUSED);
    }
}

} // namespace
