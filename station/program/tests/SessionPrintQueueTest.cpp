// The session print queue as the running station keeps it, with a stand-in point of sale on the other side of the
// command interface: package prints asked for in session mode join the palette's queue through the print road's
// real wiring, the order file is what the point of sale reads, and what prints is what the point of sale's reply
// says, each picture with its own marks. A file the point of sale names is taken only inside the exchange folder.
#include "station/app/SessionPrintQueue.h"
#include "foundation/Messages.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/macapp/TEditText.h"
#include "platform/processes/Processes.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/AppleScripts.h"
#include "station/app/HelperApplications.h"
#include "station/app/OrderPropertyList.h"
#include "station/app/ProcessLookup.h"
#include "station/app/ScriptCommands.h"
#include "station/input/TImageFileObject.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/program/tests/StationTestFixture.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

struct SoldPackage {
    const char* upc;
    const char* name;
    Float32 price;
    bool marked; // a canvas of marked pictures
};
// Packages 1 to 4.
constexpr SoldPackage kSold[] = {{"A", "Sheet A", 3.0f, false},
                                 {"B", "Sheet B", 4.25f, false},
                                 {"123", "Pkg", 12.5f, false},
                                 {"M", "Marked", 2.0f, true}};

// One print as the print road got it: picture, package, quantity and the pictures marked at that moment.
struct Printed {
    SInt16 image, package, quantity;
    std::vector<SInt16> marked;
    std::string name; // the picture's file name at the print
    std::string customer;
    bool operator==(const Printed&) const = default;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

class SessionPrintQueue : public StationStartUp {
protected:
    SessionPrintQueue()
        : fRuntime("XDG_RUNTIME_DIR", Private(fTemp.path() / "run").c_str()),
          fConfig("XDG_CONFIG_HOME", (fTemp.path() / "config").c_str()) {}
    ~SessionPrintQueue() override {
        if (fPointOfSale)
            fPointOfSale->stop();
        fStationServer.reset();
        SetStationPrintCall(nullptr);
        SetScriptTextRunner({});
        gSessionPrinting = false;
    }

    static fs::path Private(const fs::path& folder) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        return folder;
    }

    // The station started with `count` pictures P01.JPG … in its list, the packages stored, its command interface
    // serving, and the print road recorded.
    TNELVFileHandler* StartWithPictures(int count) {
        StartUp();
        TNELVFileHandler* handler = getCurrentInputHandler();
        EXPECT_NE(handler, nullptr);
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back(std::string(i < 10 ? "P0" : "P") + std::to_string(i) + ".JPG");
        fPictures = AddPictures(names);
        // The marked pictures' canvas: kind 5, slot 1, at least one picture marked.
        tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(5);
        initializeCanvasStruct(&canvases[0]);
        canvases[0].inUse = 1;
        canvases[0].printMode = kPrintMarked;
        canvases[0].minimumMarked = 1;
        SInt16 n = 0;
        for (const SoldPackage& sold : kSold) {
            tPrintPackage package;
            std::memset(static_cast<void*>(&package), 0,
                        sizeof package); // no media package, nothing set but what follows
            package.name[0] = UInt8(std::strlen(sold.name));
            std::memcpy(package.name + 1, sold.name, package.name[0]);
            package.upc[0] = UInt8(std::strlen(sold.upc));
            std::memcpy(package.upc + 1, sold.upc, package.upc[0]);
            package.price = sold.price;
            package.itemCount = sold.marked ? 1 : 0;
            package.items[0] = tPackageItem{5, 1, 1, {}};
            EXPECT_TRUE(writePackage(package, ++n, true));
        }
        SetScriptTextRunner("true");
        SetStationPrintCall([this](const StationPrintRequest& request) {
            std::vector<SInt16> marked;
            if (TNELVFileHandler* h = getCurrentInputHandler())
                for (SInt16 i = h->FindNextMarkedFile(1); i > 0; i = h->FindNextMarkedFile(SInt16(i + 1)))
                    marked.push_back(i);
            // A canvas print (the consolidated order) names no package: its quantity is the canvas's.
            const TNELVFileHandler* h = getCurrentInputHandler();
            const std::string name =
                h != nullptr && request.imageNumber >= 1 && request.imageNumber <= h->GetNumberOfFiles()
                    ? h->ImageAt(request.imageNumber)->GetFileName().ToString()
                    : std::string();
            printed.push_back({request.imageNumber, request.packageNumber,
                               request.canvas != nullptr ? request.canvasQuantity : request.packageQuantity, marked,
                               name, request.customerID.ToString()});
            return SInt16(0);
        });
        fStationServer = StartScriptCommandServer(StationCommandSocket());
        EXPECT_NE(fStationServer, nullptr);
        return handler;
    }

    // The stand-in point of sale: when the station starts an order it reads the order file, writes the reply that
    // `answer` makes of the order's entries (each "upc,name,picture,qty,unit,ext") and sends its commands back.
    void StartPointOfSale(std::function<std::vector<std::string>(const std::vector<std::string>&)> answer,
                          std::vector<std::string> commands = {"OrderStarted", "OrderInProgress", "ReleaseOrder"}) {
        const fs::path socket = processes::CommandSocketOf(processes::ProgramNameOfSignature(kPointOfSaleSignature));
        fPointOfSale = std::make_unique<ipc::CommandServer>(
            socket, [this, answer, commands](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
                if (event.eventClass != "NELV" || !event.directObject || event.directObject->text != "StartNewOrder")
                    return std::nullopt;
                const fs::path exchange = fTemp.path() / "config/Nelv/Tarnomyx";
                const std::string order = Slurp(exchange / kPOSOrderFileName);
                {
                    std::lock_guard lock(fLock);
                    fOrderFile = order;
                }
                const std::vector<std::string> lines = Split(order, '\r');
                std::vector<std::string> entries;
                if (lines.size() >= 2) {
                    const std::vector<std::string> head = Split(lines[1], '\t');
                    for (const std::string& entry : Split(head.back(), '~'))
                        if (!entry.empty())
                            entries.push_back(entry);
                }
                std::string reply = "versNum\torderNumber\torderDate\torderTime\torderList\rV1001\t4711\td\tt\t";
                for (const std::string& entry : answer(entries))
                    reply += entry + "~";
                std::ofstream(exchange / kPOSReplyFileName, std::ios::binary) << reply << "\r";
                for (const std::string& command : commands)
                    ipc::PostCommand(
                        StationCommandSocket(),
                        {"FB3a", "dosc", std::nullopt, {{"TEXT", ipc::AEDescriptor::descriptorWithString(command)}}});
                return std::nullopt;
            });
        std::string error;
        ASSERT_TRUE(fPointOfSale->start(&error)) << error;
    }

    std::string OrderFile() {
        std::lock_guard lock(fLock);
        return fOrderFile;
    }

    // Serves the station's events until `done` or the wait (five seconds) has passed.
    template <class Done> bool ServeUntil(Done done, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto limit = std::chrono::steady_clock::now() + wait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            // The commands the interface queued run between events, as the idle pass runs them.
            ServePendingScriptCommands(*fStation);
            Serve(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Answers the order confirmation when it is posed, keeping what it showed.
    void ConfirmWhenShown() {
        gApplication->PostCommand(new TWhileModal(
            [this] {
                TWindow* modal = gApplication->GetModalWindow();
                if (modal == nullptr || modal->GetIdentifier() != kOrderConfirmationIdentifier)
                    return false;
                auto* confirmation = dynamic_cast<TSessionPrintWindow*>(modal);
                confirmed = confirmation != nullptr ? confirmation->GetEntryCount() : -1;
                modal->Dismiss(FOUR_CHAR_CODE("ok  "));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    }

    // The pictures' folder as the station's main images folder.
    void UsePicturesAsImagesFolder() {
        SInt16 volume = 0;
        SInt32 directory = 0;
        ASSERT_TRUE(files::FolderID(fPictures, &volume, &directory));
        getMySittingDirectoryPrefs()->mainVRefNum = volume;
        getMySittingDirectoryPrefs()->mainDirID = directory;
    }
    static void Press(TWindow* window, IDType button) {
        TView* control = window->FindSubView(button);
        ASSERT_NE(control, nullptr);
        window->DoEvent(mButtonHit, control, nullptr);
    }

    // A package print of the picture as the preview asks for it.
    static SInt16 PrintPackage(SInt16 image, SInt16 package) {
        TGeneralPrintHandler dispatcher;
        dispatcher.PrintWhat(cPrint_Package, true, false);
        dispatcher.SetPackageNumberToPrint(package);
        dispatcher.SetImageNumberToPrint(image);
        return dispatcher.Print();
    }

    static void Unmark(TNELVFileHandler* handler) {
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            handler->ImageAt(i)->MarkImage(false);
    }

    ScopedEnv fRuntime;
    ScopedEnv fConfig;
    fs::path fPictures;
    std::unique_ptr<ipc::CommandServer> fStationServer;
    std::unique_ptr<ipc::CommandServer> fPointOfSale;
    std::mutex fLock;
    std::string fOrderFile;
    std::vector<Printed> printed;
    SInt16 confirmed = 0;
};

// Twelve package prints queued in session mode; the point of sale answers them reversed, with quantities changed
// (three of them to 0): the order prints in the order of the product codes, as the reply's quantities say, and the
// packages of marked pictures each with the pictures marked when they were queued.
TEST_F(SessionPrintQueue, TheReplyOfThePointOfSaleIsWhatPrints) {
    TNELVFileHandler* handler = StartWithPictures(12);
    ASSERT_NE(handler, nullptr);
    TSessionPrintWindow* palette = OpenSessionPrintWindow();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetIdentifier(), kSessionPaletteIdentifier);
    EXPECT_FALSE(gSessionPrinting) << "session mode starts off";
    Press(palette, FOUR_CHAR_CODE("nwod"));
    ASSERT_TRUE(gSessionPrinting);

    // Picture i with package 1 + (i - 1) % 4; the marked-pictures package (4) on 4, 8 and 12 with their marks.
    const std::map<SInt16, std::vector<SInt16>> marksOf = {{4, {1, 2}}, {8, {5}}, {12, {9, 10, 11}}};
    for (SInt16 i = 1; i <= 12; ++i) {
        Unmark(handler);
        if (auto found = marksOf.find(i); found != marksOf.end())
            for (SInt16 m : found->second)
                handler->ImageAt(m)->MarkImage(true);
        EXPECT_EQ(PrintPackage(i, SInt16(1 + (i - 1) % 4)), kPrintDone) << "queued, not printed: " << i;
    }
    Unmark(handler);
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(palette->GetEntryCount(), 12);

    // The reply: the entries in reverse, picture i with quantity i % 3, picture 1 with 7.
    StartPointOfSale([](const std::vector<std::string>& entries) {
        std::vector<std::string> reply;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            std::vector<std::string> fields = Split(*it, ',');
            const int picture = std::stoi(fields[2].substr(1, 2));
            fields[3] = std::to_string(picture == 1 ? 7 : picture % 3);
            std::string joined;
            for (const std::string& field : fields)
                joined += (joined.empty() ? "" : ",") + field;
            reply.push_back(joined);
        }
        return reply;
    });
    ConfirmWhenShown();
    Press(palette, FOUR_CHAR_CODE("prnt"));
    EXPECT_TRUE(gSessionPrinting) << "session mode is back after the order is sent";
    ASSERT_NE(FindWindowWithIdentifier(kAuthorizationIdentifier), nullptr) << "waiting for the point of sale";
    ASSERT_TRUE(ServeUntil([&] { return FindWindowWithIdentifier(kAuthorizationIdentifier) == nullptr; }))
        << "the release prints and closes the window";

    // The order file the point of sale read: one group per queued print, in queue order.
    const std::vector<std::string> lines = Split(OrderFile(), '\r');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "versNum\torderNumber\torderDate\torderTime\torderList ( upcName, displayName, photoName, qty, "
                        "unitPrice, extPrice)");
    EXPECT_EQ(lines[2], "");
    const std::vector<std::string> head = Split(lines[1], '\t');
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[0], "V1001");
    EXPECT_EQ(head[1], "tarnomyOrderNo");
    const std::vector<std::string> groups = Split(head[4], '~');
    const char* expectedGroups[] = {"A,Sheet A,P01.JPG,1,3.00,3.00",
                                    "B,Sheet B,P02.JPG,1,4.25,4.25",
                                    "123,Pkg,P03.JPG,1,12.50,12.50",
                                    "M,Marked,P04.JPG,1,2.00,2.00",
                                    "A,Sheet A,P05.JPG,1,3.00,3.00",
                                    "B,Sheet B,P06.JPG,1,4.25,4.25",
                                    "123,Pkg,P07.JPG,1,12.50,12.50",
                                    "M,Marked,P08.JPG,1,2.00,2.00",
                                    "A,Sheet A,P09.JPG,1,3.00,3.00",
                                    "B,Sheet B,P10.JPG,1,4.25,4.25",
                                    "123,Pkg,P11.JPG,1,12.50,12.50",
                                    "M,Marked,P12.JPG,1,2.00,2.00",
                                    ""};
    ASSERT_EQ(groups.size(), std::size(expectedGroups));
    for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(groups[g], expectedGroups[g]) << g;

    // What printed, computed from the reply: the product codes ascending, the reply's order within one code
    // (reversed), quantities 0 left out.
    struct Line {
        std::string upc;
        SInt16 image, package, quantity;
    };
    std::vector<Line> reply;
    for (SInt16 i = 12; i >= 1; --i) {
        const SInt16 package = SInt16(1 + (i - 1) % 4);
        reply.push_back({kSold[package - 1].upc, i, package, SInt16(i == 1 ? 7 : i % 3)});
    }
    std::stable_sort(reply.begin(), reply.end(), [](const Line& a, const Line& b) { return a.upc < b.upc; });
    std::vector<Printed> expected;
    for (const Line& line : reply)
        if (line.quantity > 0) {
            auto marks = marksOf.find(line.image);
            expected.push_back({line.image, line.package, line.quantity,
                                marks != marksOf.end() ? marks->second : std::vector<SInt16>{}, "", ""});
        }
    EXPECT_EQ(confirmed, 12) << "the confirmation showed the reply";
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(printed[p].image, expected[p].image);
        EXPECT_EQ(printed[p].package, expected[p].package);
        EXPECT_EQ(printed[p].quantity, expected[p].quantity);
        if (expected[p].package == 4) {
            EXPECT_EQ(printed[p].marked, expected[p].marked);
        }
    }
    EXPECT_EQ(palette->GetEntryCount(), 0) << "every entry done";
}

// A reply without entries prints nothing and says so; the queue stays as it was for another try. A point-of-sale
// cancel leaves the queue too.
TEST_F(SessionPrintQueue, AnEmptyReplyPrintsNothingAndSaysSo) {
    TNELVFileHandler* handler = StartWithPictures(3);
    ASSERT_NE(handler, nullptr);
    TSessionPrintWindow* palette = OpenSessionPrintWindow();
    ASSERT_NE(palette, nullptr);
    gSessionPrinting = true;
    for (SInt16 i = 1; i <= 3; ++i)
        ASSERT_EQ(PrintPackage(i, 1), kPrintDone);
    StartPointOfSale([](const std::vector<std::string>&) { return std::vector<std::string>{}; });
    fAlerts->clear();
    Press(palette, FOUR_CHAR_CODE("prnt"));
    ASSERT_TRUE(ServeUntil([&] { return FindWindowWithIdentifier(kAuthorizationIdentifier) == nullptr; }));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(count(messages(), "The point of sale's reply holds no order to print."), 1);
    EXPECT_EQ(palette->GetEntryCount(), 3);

    fPointOfSale->stop();
    StartPointOfSale([](const std::vector<std::string>& entries) { return entries; }, {"CancelOrder"});
    fAlerts->clear();
    Press(palette, FOUR_CHAR_CODE("prnt"));
    ASSERT_TRUE(ServeUntil([&] { return FindWindowWithIdentifier(kAuthorizationIdentifier) == nullptr; }));
    EXPECT_EQ(messages(), std::vector<std::string>{"Tarnomy cancelled the order..."});
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(palette->GetEntryCount(), 3);
}

// In session mode a package print the queue does not take is a failure, not a print: no palette open.
TEST_F(SessionPrintQueue, WithoutThePaletteASessionPrintFails) {
    ASSERT_NE(StartWithPictures(1), nullptr);
    gSessionPrinting = true;
    EXPECT_NE(PrintPackage(1, 1), kPrintDone);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(messages().size(), 1u);
    // Without the window that waits for the point of sale, a release prints nothing and a status changes nothing.
    for (const char* command : {"OrderStarted", "ReleaseOrder"})
        EXPECT_EQ(DoHandleDoScriptCommandFromTarnomyApp(
                      {"FB3a", "dosc", std::nullopt, {{"TEXT", ipc::AEDescriptor::descriptorWithString(command)}}}),
                  noErr);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(messages().size(), 1u);
}

// The queue holds thirty prints; a line removed in the middle moves the rest up and the total follows. The
// enlarged view shows the queue with the quantities the operator gave, and hands them back when it closes.
TEST_F(SessionPrintQueue, TheQueueHoldsThirtyAndTheEnlargedViewKeepsTheQuantities) {
    ASSERT_NE(StartWithPictures(3), nullptr);
    TSessionPrintWindow* palette = OpenSessionPrintWindow();
    ASSERT_NE(palette, nullptr);
    for (int i = 0; i < kSessionPrintEntries; ++i)
        ASSERT_TRUE(palette->AddItem(1 + i % 3, 1 + i % 3)) << i;
    fAlerts->clear();
    EXPECT_FALSE(palette->AddItem(1, 1)) << "the 31st";
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(palette->GetEntryCount(), kSessionPrintEntries);
    palette->RemoveItemFromQueue(15);
    ASSERT_EQ(palette->GetEntryCount(), kSessionPrintEntries - 1);
    EXPECT_EQ(palette->GetGrid()->GetNumberOfRows(), kSessionPrintEntries - 1);
    EXPECT_EQ(gSessionPrintRecords[14].packageNumber, 1 + 15 % 3) << "the 16th moved up";
    auto total = [] {
        auto* text = dynamic_cast<TStaticText*>(gSessionPrintWindow->FindSubView(FOUR_CHAR_CODE("pric")));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    };
    // Ten of each package, less one of package 3 (line 15): 10 x 3.00 + 10 x 4.25 + 9 x 12.50.
    EXPECT_EQ(total(), "185.00");
    palette->RemoveAllItemFromQueue();
    EXPECT_EQ(total(), "") << "a total of 0 shows nothing";

    for (SInt16 package : {1, 2, 3})
        ASSERT_TRUE(palette->AddItem(package, package));
    gSessionPrintRecords[1].quantity = 4;
    Press(palette, FOUR_CHAR_CODE("zoom"));
    auto* big = dynamic_cast<TBigSessionWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("bsss")));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetEntryCount(), 3);
    EXPECT_EQ(gSessionPrintRecords[1].quantity, 4);
    big->Close();
    Serve();
    ASSERT_EQ(palette->GetEntryCount(), 3);
    const SInt16 quantities[] = {gSessionPrintRecords[0].quantity, gSessionPrintRecords[1].quantity,
                                 gSessionPrintRecords[2].quantity};
    EXPECT_EQ(std::vector<SInt16>(std::begin(quantities), std::end(quantities)), (std::vector<SInt16>{1, 4, 1}));
    EXPECT_EQ(total(), "32.50");
}

// An order file that cannot be written is reported, and the point of sale is not started on a missing order.
TEST_F(SessionPrintQueue, AnOrderThatCannotBeWrittenStartsNoPointOfSale) {
    ASSERT_NE(StartWithPictures(1), nullptr);
    TSessionPrintWindow* palette = OpenSessionPrintWindow();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->AddItem(1, 1));
    std::atomic<int> starts{0};
    StartPointOfSale([&](const std::vector<std::string>& entries) {
        ++starts;
        return entries;
    });
    // The order file's name taken by a folder: nothing can be written there, whatever the rights.
    ASSERT_NE(getPOSDirectory().vRefNum, 0);
    fs::create_directories(fTemp.path() / "config/Nelv/Tarnomyx" / kPOSOrderFileName / "inside");
    fAlerts->clear();
    Press(palette, FOUR_CHAR_CODE("prnt"));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(FindWindowWithIdentifier(kAuthorizationIdentifier), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(starts.load(), 0);
    EXPECT_EQ(palette->GetEntryCount(), 1);
}

// A reply line of -1 for a picture and canvas that another line prints twice: with the barcode station's
// negative-quantity option one canvas print is left; without it the negative line is skipped and the other prints
// its two packages.
TEST_F(SessionPrintQueue, ANegativeLineCancelsPrintsOfTheSamePictureAndCanvasOnlyWithTheOption) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    const SInt16 saved = getMyBarcodeAppPrefs()->stopOnNegative;
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        getMyBarcodeAppPrefs()->stopOnNegative = option ? 1 : 0;
        printed.clear();
        TSessionPrintWindow* palette = OpenSessionPrintWindow();
        ASSERT_NE(palette, nullptr);
        palette->RemoveAllItemFromQueue();
        // Package 4's one item is canvas 1 of kind 5; a picture is marked so that it can be queued.
        handler->ImageAt(2)->MarkImage(true);
        ASSERT_TRUE(palette->AddItem(1, 4));
        ASSERT_TRUE(palette->AddItem(1, 4));
        handler->ImageAt(2)->MarkImage(false);
        if (fPointOfSale)
            fPointOfSale->stop();
        StartPointOfSale([](const std::vector<std::string>&) {
            return std::vector<std::string>{"M,Marked,P01.JPG,2,2.00,4.00", "M,Marked,P01.JPG,-1,2.00,-2.00"};
        });
        ConfirmWhenShown();
        Press(palette, FOUR_CHAR_CODE("prnt"));
        ASSERT_TRUE(ServeUntil([&] { return FindWindowWithIdentifier(kAuthorizationIdentifier) == nullptr; }));
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].image, 1);
        EXPECT_EQ(printed[0].package, option ? 0 : 4) << "a canvas print, or the package";
        EXPECT_EQ(printed[0].quantity, option ? 1 : 2);
        EXPECT_EQ(palette->GetEntryCount(), 0);
    }
    getMyBarcodeAppPrefs()->stopOnNegative = saved;
}

// Order lists an outside ordering system writes (XML, and binary as plistutil makes it) print their packages, each
// on the picture it orders wherever the list puts it, a media package once for all its pictures; a product the
// station does not sell prints nothing. A damaged list is refused with a message and changes no setting.
TEST_F(SessionPrintQueue, AnOrderListPrintsItsPackagesOnTheOrderedPictures) {
    TNELVFileHandler* handler = StartWithPictures(3);
    ASSERT_NE(handler, nullptr);
    tPrintPackage media;
    std::memset(static_cast<void*>(&media), 0, sizeof media);
    media.name[0] = 2;
    std::memcpy(media.name + 1, "CD", 2);
    media.upc[0] = 2;
    std::memcpy(media.upc + 1, "CD", 2);
    media.mediaPackage = 1;
    ASSERT_TRUE(writePackage(media, 5, true));
    UsePicturesAsImagesFolder();
    ASSERT_NE(getPOSDirectory().vRefNum, 0);
    const fs::path exchange = fTemp.path() / "config/Nelv/Tarnomyx";
    const auto picture = [&](const char* name) { return (fPictures / name).string(); };
    const auto package = [](const std::string& name, const char* code) {
        return "<dict><key>name</key><string>" + name + "</string><key>pkgPLU</key><string>" + code +
               "</string><key>other</key><integer>7</integer></dict>";
    };
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>customerID</key><string>C-9</string><key>listOfImages</key><array><string>" +
                            picture("P01.JPG") + "</string><string>" + picture("P02.JPG") + "</string><string>" +
                            picture("P03.JPG") + "</string></array><key>listOfPackages</key><array>" +
                            package(picture("P03.JPG"), "B") + package(picture("P01.JPG"), "ZZ") +
                            package(picture("P02.JPG"), "CD") + "</array></dict></plist>\n";
    std::ofstream(exchange / "order.xml") << xml;
    std::ofstream(exchange / "damaged.plist") << xml.substr(0, xml.size() / 2);

    getMyInputPrefs()->schoolPhotography = 1;
    getMyPreviewPrefs()->defaultPreviewMode = 2;
    fAlerts->clear();
    EXPECT_FALSE(getDictionary(exchange / "damaged.plist").has_value());
    EXPECT_EQ(messages(), std::vector<std::string>{"The order list could not be read: damaged.plist"});
    EXPECT_EQ(getMyInputPrefs()->schoolPhotography, 1);
    EXPECT_EQ(getMyPreviewPrefs()->defaultPreviewMode, 2);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(handler->GetNumberOfFiles(), 3) << "the operator's list is kept";

    // P03 is in the operator's list already and prints there; the list is emptied after each package, so the
    // media package loads its three pictures anew and prints once, on the first it orders.
    ASSERT_TRUE(getDictionary(exchange / "order.xml").has_value());
    EXPECT_EQ(getMyInputPrefs()->schoolPhotography, 0);
    EXPECT_EQ(getMyPreviewPrefs()->defaultPreviewMode, 4);
    const std::vector<std::pair<std::string, SInt16>> expected = {{"P03.JPG", 2}, {"P01.JPG", 5}};
    std::vector<std::pair<std::string, SInt16>> got;
    for (const Printed& p : printed)
        got.push_back({p.name, p.package});
    EXPECT_EQ(got, expected);
    for (const Printed& p : printed) {
        EXPECT_EQ(p.quantity, 1);
        EXPECT_EQ(p.customer, "C-9") << "every package print is the order's customer's";
    }
    EXPECT_EQ(handler->GetNumberOfFiles(), 0);

    if (std::system("command -v plistutil > /dev/null") != 0)
        GTEST_SKIP() << "plistutil is not installed: the binary list is not checked";
    const std::string convert = "plistutil -i '" + (exchange / "order.xml").string() + "' -o '" +
                                (exchange / "order.bin").string() + "' -f bin";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    printed.clear();
    ASSERT_TRUE(getDictionary(exchange / "order.bin").has_value());
    got.clear();
    for (const Printed& p : printed)
        got.push_back({p.name, p.package});
    EXPECT_EQ(got, expected);
}

// The point of sale's commands come only from the operator's own programs: a command of another user is refused
// by the command interface and never carried out, whatever the folder's and the socket's rights; the operator's
// own is served.
TEST_F(SessionPrintQueue, ACommandOfAnotherUserIsRefusedAndNothingRuns) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr || nobody->pw_uid == 0)
        GTEST_SKIP() << "switching to the user nobody needs root and a user nobody";
    ASSERT_NE(StartWithPictures(1), nullptr);
    ASSERT_NE(fStationServer, nullptr);
    const fs::path socket = StationCommandSocket();
    // The folders and the socket opened to the other user: only the peer check stands in its way.
    for (const fs::path& folder : {fTemp.path(), socket.parent_path()})
        ::chmod(folder.c_str(), 0711);
    ::chmod(socket.c_str(), 0666);
    const ipc::AppleEvent cancel{
        "FB3a", "dosc", std::nullopt, {{"TEXT", ipc::AEDescriptor::descriptorWithString("CancelOrder")}}};
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    fAlerts->clear();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
        ::_exit(ipc::PostCommand(socket, cancel, 2).delivered ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 99) << "the child could not become nobody";
    EXPECT_TRUE(ServeUntil([&] { return fStationServer->refusedCount() == 1; }));
    ServeUntil([] { return false; }, std::chrono::milliseconds(300)); // anything queued has run by now
    EXPECT_TRUE(messages().empty()) << messages().front();

    ASSERT_TRUE(ipc::PostCommand(socket, cancel, 2).delivered);
    EXPECT_TRUE(ServeUntil([&] { return !messages().empty(); }));
    EXPECT_EQ(messages(), std::vector<std::string>{"Tarnomy cancelled the order..."});
}

// The exchange folder is the operator's own; a point-of-sale command names a file there or nothing is read.
TEST_F(SessionPrintQueue, AFileTheCommandNamesIsTakenOnlyInsideTheExchangeFolder) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    const FSSpec folder = getPOSDirectory();
    ASSERT_NE(folder.vRefNum, 0);
    const fs::path exchange = fTemp.path() / "config/Nelv/Tarnomyx";
    struct stat info {};
    ASSERT_EQ(::stat(exchange.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The pictures lie in the station's main images folder; the order names the second and a file outside.
    UsePicturesAsImagesFolder();
    auto writeOrder = [](const fs::path& file, const std::string& picture) {
        cocoa::PlistDictionary package{{"name", picture}, {"pkgPLU", "B"}};
        cocoa::PlistDictionary order{{"customerID", "C-17"},
                                     {"listOfImages", cocoa::PlistArray{picture}},
                                     {"listOfPackages", cocoa::PlistArray{package}}};
        ASSERT_TRUE(cocoa::PlistValue(order).writeToFile(file));
    };
    writeOrder(exchange / "order.plist", (fPictures / "P02.JPG").string());
    writeOrder(fTemp.path() / "outside.plist", (fPictures / "P02.JPG").string());
    writeOrder(exchange / "foreign-picture.plist", "/etc/passwd");
    fs::create_symlink(fTemp.path() / "outside.plist", exchange / "link.plist");

    const auto command = [](const std::string& path) {
        return ipc::AppleEvent{
            "FB3a", "dosc",
            ipc::AEDescriptor::listDescriptor({ipc::AEDescriptor::descriptorWithString("TestVeskelOrder"),
                                               ipc::AEDescriptor::descriptorWithString(""),
                                               ipc::AEDescriptor::descriptorWithString(path)})};
    };
    struct Case {
        std::string path;
        size_t prints;
    } cases[] = {
        {"/etc/passwd", 0},
        {"root/../../x", 0},
        {(exchange / "../../../outside.plist").string(), 0},
        {(exchange / "link.plist").string(), 0},
        {(exchange / "foreign-picture.plist").string(), 0},
        {(exchange / "order.plist").string(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        printed.clear();
        EXPECT_EQ(DoHandleDoScriptCommandFromTarnomyApp(command(c.path)), noErr);
        ASSERT_EQ(printed.size(), c.prints);
    }
    // The ordered picture printed with its package, wherever it lies in the list; the list is emptied after.
    EXPECT_EQ(printed[0].package, 2);
    EXPECT_EQ(printed[0].quantity, 1);
    EXPECT_EQ(printed[0].customer, "C-17");
    EXPECT_EQ(handler->GetNumberOfFiles(), 0);
    // A direct parameter that is not a list of three texts is the event's error.
    EXPECT_NE(DoHandleDoScriptCommandFromTarnomyApp(
                  {"FB3a", "dosc", ipc::AEDescriptor::listDescriptor({ipc::AEDescriptor::descriptorWithString("x")})}),
              noErr);
}

} // namespace
