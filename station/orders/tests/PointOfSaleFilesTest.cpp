// The point-of-sale exchange files: the order file as the point of sale reads it, and its reply taken back into
// the queue, with the limits and mends a reply from another program needs (unknown pictures, too many entries,
// huge quantities, entries in another order) and the failures that must not pass as success.
#include "station/orders/PointOfSaleFiles.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrintPackages.h"
#include "widgets/FieldFormatting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests turn a print queue into the order text, write it to an exchange folder in a temporary
// tree, and read replies back into session entries. SetUp stores three packages in preferences
// kept inside that tree, since both directions look up products there. `PictureName` and
// `ImageNumber` are passed in as callbacks and stand for the input list, so no pictures are
// needed. Alerts gather in `fAlerts` over a whole test, so it is cleared wherever a count must
// belong to one call.
struct PosPackage {
    const char* upc;
    const char* name;
    Float32 price;
};
// The place in this table plus one is the package number: "123" is 1, "A" is 2, "B" is 3. The
// codes sort in the same order, and the prices are exact in binary, so the expected texts need no
// rounding.
constexpr PosPackage kPosPackages[] = {{"123", "Pkg", 12.5f}, {"A", "Sheet A", 3.0f}, {"B", "Sheet B", 4.25f}};

// Writes a Pascal string: a length byte, then the characters without a closing zero, so "Pkg"
// becomes 3, P, k, g. The text must fit the target field and be at most 255 characters, since
// nothing here checks it.
void SetText(unsigned char* target, const char* text) {
    target[0] = UInt8(std::strlen(text));
    std::memcpy(target + 1, text, target[0]);
}

std::string Text(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class POSFiles : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("nelv-pos-files");
        fs::create_directories(tree() / "exchange");
        // The defaults are pointed into the temporary tree before the package file is opened, so
        // the packages written below do not land in the user's own preferences.
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.posfiles");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        InitUFields();
        ASSERT_TRUE(SpecifyPackageFile());
        SInt16 n = 0;
        for (const PosPackage& p : kPosPackages) {
            tPrintPackage package{};
            SetText(package.name, p.name);
            SetText(package.upc, p.upc);
            package.price = p.price;
            // Numbers start at 1, so the counter is raised before it is used.
            ASSERT_TRUE(writePackage(package, ++n, true));
        }
        // Through locals: the record's fields are packed, not aligned for a pointer.
        SInt16 volume = 0;
        SInt32 id = 0;
        ASSERT_TRUE(files::FolderID(tree() / "exchange", &volume, &id));
        folder.vRefNum = volume;
        folder.parID = id;
    }
    void TearDown() override {
        // Deleted from the last number down, and while the defaults still point into the test
        // tree; the tree itself goes last because the preferences live in it.
        while (GetNumberOfPackages() > 0)
            DeletePackage(GetNumberOfPackages());
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        removeTree();
    }
    // The input list: pictures P1.jpg … P12.jpg.
    static CStr255_AC PictureName(UInt32 image) {
        // Numbers outside 1 to 12, such as 0 or 13, give an empty name.
        return image >= 1 && image <= 12 ? CStr255_AC(("P" + std::to_string(image) + ".jpg").c_str()) : CStr255_AC();
    }
    static SInt16 ImageNumber(const CStr255_AC& name) {
        for (UInt32 i = 1; i <= 12; ++i)
            if (PictureName(i).ToString() == name.ToString())
                return SInt16(i);
        // Stands for an unknown picture. The empty name ends here too, because the loop compares
        // only the twelve real names.
        return -1;
    }
    // `markedCount` tells how many places of `markedImages` hold a value. The marks are copied
    // without a bounds check, so a caller must pass no more than the array takes.
    static tSessionPrintStruct Entry(UInt32 image, SInt16 package, SInt16 quantity, std::vector<SInt16> marks = {}) {
        tSessionPrintStruct entry;
        entry.imageNumber = image;
        entry.packageNumber = package;
        entry.quantity = quantity;
        entry.markedCount = SInt16(marks.size());
        std::copy(marks.begin(), marks.end(), entry.markedImages);
        return entry;
    }
    // Lays out a reply as a head line and one data line, whose fifth tab-separated field is the
    // entry list. Binary mode keeps the carriage returns as they are, an earlier reply is
    // replaced, and the file is closed when the statement ends, so it can be read at once.
    void WriteReply(const std::string& entries) {
        std::ofstream(tree() / "exchange" / kPOSReplyFileName, std::ios::binary)
            << "versNum\torderNumber\torderDate\torderTime\torderList\r"
            << "V1001\t77\t12/28/26\t6:30 AM\t" << entries << "\r";
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }

    ScopedScriptedAlerts fAlerts;
    FSSpec folder{};
};

TEST_F(POSFiles, TheOrderFileHoldsOneGroupPerQueuedPrintInQueueOrder) {
    // One print of two pieces at 12.50 gives an extended price of 25.00.
    std::vector<tSessionPrintStruct> queue = {Entry(1, 1, 2)};
    EXPECT_EQ(FormatPOSOrderFile(queue.data(), 1, CStr255_AC("12/28/26"), CStr255_AC("6:30 AM"), PictureName),
              "versNum\torderNumber\torderDate\torderTime\torderList ( upcName, displayName, photoName, qty, "
              "unitPrice, extPrice)\rV1001\ttarnomyOrderNo\t12/28/26\t6:30 AM\t123,Pkg,P1.jpg,2,12.50,25.00~\r");

    // Twelve package prints, one per picture: twelve groups, the queue's order, each its own picture.
    queue.clear();
    // The package is 1 + i % 3, so pictures 1, 2 and 3 get packages 2, 3 and 1. The codes then run
    // A, B, 123, and a file sorted by code instead of by queue would fail below.
    for (UInt32 i = 1; i <= 12; ++i)
        queue.push_back(Entry(i, SInt16(1 + i % 3), 1));
    const std::string text = FormatPOSOrderFile(queue.data(), 12, CStr255_AC("d"), CStr255_AC("t"), PictureName);
    ASSERT_TRUE(WritePOSOrderFile(folder, text));
    std::ifstream in(tree() / "exchange" / kPOSOrderFileName, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, text);
    // The head line ends at the first carriage return; the groups are counted after it.
    const std::string line2 = written.substr(written.find('\r') + 1);
    EXPECT_EQ(std::count(line2.begin(), line2.end(), '~'), 12);
    // The leading tab shows that picture 1's group opens the list field.
    EXPECT_NE(line2.find("\tA,Sheet A,P1.jpg,1,3.00,3.00~B,Sheet B,P2.jpg,1,4.25,4.25~123,Pkg,P3.jpg,1,12.50,12.50~"),
              std::string::npos);
}

TEST_F(POSFiles, AnOrderFileThatCannotBeWrittenIsReportedNotPassedOver) {
    // The order file's name taken by a folder: nothing can be written there.
    fs::create_directories(tree() / "exchange" / kPOSOrderFileName / "inside");
    EXPECT_FALSE(WritePOSOrderFile(folder, "order"));
    EXPECT_EQ(fAlerts->count(), 1u);
    fAlerts->clear();
    // `folder` still holds the volume and folder number of the exchange folder, which now lead
    // nowhere.
    fs::remove_all(tree() / "exchange");
    EXPECT_FALSE(WritePOSOrderFile(folder, "order")) << "no exchange folder";
    EXPECT_EQ(fAlerts->count(), 1u);
}

// What the reply gives the queue, against what the queue held: the entries in the order of their product codes,
// each with the quantity the point of sale set and the marked pictures of its own queued print.
TEST_F(POSFiles, TheReplyReplacesTheQueueEntryByEntry) {
    // Each print pairs a picture with another package, so marks that end up on the wrong entry
    // show. In the first case "B" for P1.jpg comes first in the reply but last in the result, and
    // gets marks 1 and 2 from the print of picture 1 with package 3.
    const std::vector<tSessionPrintStruct> queue = {Entry(1, 3, 1, {1, 2}), Entry(2, 2, 1, {5}), Entry(3, 1, 1)};
    struct Expected {
        UInt32 image;
        SInt16 package, quantity;
        std::vector<SInt16> marks;
        std::string upc;
    };
    // `messages` is the number of alerts the reply must raise: an unknown picture raises one,
    // while a quantity of 70000 is cut to 32767 without any. A quantity of 0 keeps its entry.
    struct Case {
        const char* name;
        std::string reply;
        std::vector<Expected> expected;
        size_t messages;
    } cases[] = {
        {"reordered, quantities changed",
         "B,Sheet B,P1.jpg,3,4.25,12.75~123,Pkg,P3.jpg,2,12.50,25.00~A,Sheet A,P2.jpg,0,3.00,0.00~",
         {{3, 1, 2, {}, "123"}, {2, 2, 0, {5}, "A"}, {1, 3, 3, {1, 2}, "B"}},
         0},
        {"unknown picture left out",
         "A,Sheet A,P2.jpg,1,3.00,3.00~B,Sheet B,NOPE.jpg,1,4.25,4.25~",
         {{2, 2, 1, {5}, "A"}},
         1},
        {"quantity held in range",
         "A,Sheet A,P2.jpg,70000,3.00,3.00~B,Sheet B,P1.jpg,-70000,4.25,4.25~",
         {{2, 2, 32767, {5}, "A"}, {1, 3, -32768, {1, 2}, "B"}},
         0},
        {"a product the station does not sell stays without package",
         "ZZ,Gift card,,1,5.00,5.00~",
         {{0, -1, 1, {}, "ZZ"}},
         0},
        {"text after the last entry is no entry", "A,Sheet A,P2.jpg,1,3.00,3.00~B,Sheet", {{2, 2, 1, {5}, "A"}}, 0},
        {"empty", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fAlerts->clear();
        tSessionPrintStruct entries[kSessionPrintEntries];
        const SInt16 n = InterpretPOSReply(c.reply, queue.data(), SInt16(queue.size()), ImageNumber, entries);
        // Must stop the test on a mismatch, because the loop below uses the returned count to
        // index the expected entries.
        ASSERT_EQ(size_t(n), c.expected.size());
        for (SInt16 i = 0; i < n; ++i) {
            const Expected& e = c.expected[size_t(i)];
            EXPECT_EQ(entries[i].imageNumber, e.image) << i;
            EXPECT_EQ(entries[i].packageNumber, e.package) << i;
            EXPECT_EQ(entries[i].quantity, e.quantity) << i;
            EXPECT_EQ(Text(entries[i].upcText), e.upc) << i;
            // Only the first `markedCount` places are compared; the rest of the array has no
            // meaning.
            EXPECT_EQ(std::vector<SInt16>(entries[i].markedImages, entries[i].markedImages + entries[i].markedCount),
                      e.marks)
                << i;
        }
        EXPECT_EQ(fAlerts->count(), c.messages);
    }
}

TEST_F(POSFiles, AReplyOfMoreEntriesThanTheQueueHoldsKeepsTheFirstThirty) {
    std::string reply;
    // The quantity is the entry's place in the reply. All codes are equal, so sorting must leave
    // the order of arrival, and the last kept entry has quantity 30. The picture numbers stay
    // within 1 to 12, so no alert comes from an unknown picture.
    for (int i = 1; i <= 40; ++i)
        reply += "A,Sheet A,P" + std::to_string(1 + i % 12) + ".jpg," + std::to_string(i) + ",3.00,3.00~";
    tSessionPrintStruct entries[kSessionPrintEntries];
    // An empty queue may be passed as null with a count of 0.
    EXPECT_EQ(InterpretPOSReply(reply, nullptr, 0, ImageNumber, entries), kSessionPrintEntries);
    EXPECT_EQ(entries[kSessionPrintEntries - 1].quantity, 30);
    // One alert covers all ten entries left out.
    EXPECT_EQ(fAlerts->count(), 1u);
}

// The reply file: its fields, after the head line and the four head fields, or nothing to print.
TEST_F(POSFiles, TheReplyFileIsReadOrNothingPrints) {
    const std::vector<tSessionPrintStruct> queue = {Entry(1, 2, 1, {4})};
    tSessionPrintStruct entries[kSessionPrintEntries];
    // No reply has been written yet: the call answers 0 and the alert names the file it looked
    // for.
    EXPECT_EQ(ReadPOSReplyFile(folder, queue.data(), 1, ImageNumber, entries), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("tarnomyReplyOrderFile"), std::string::npos);

    WriteReply("A,Sheet A,P1.jpg,4,3.00,12.00~");
    fAlerts->clear();
    ASSERT_EQ(ReadPOSReplyFile(folder, queue.data(), 1, ImageNumber, entries), 1);
    EXPECT_EQ(entries[0].quantity, 4);
    // The price text comes from the reply's own last field, while the mark checked next comes from
    // the queued print.
    EXPECT_EQ(Text(entries[0].extPriceText), "12.00");
    EXPECT_EQ(entries[0].markedCount, 1);
    EXPECT_EQ(fAlerts->count(), 0u);

    // `InterpretPOSReply` takes an empty list without an alert, as the "empty" case above shows;
    // the file reader does raise one.
    WriteReply("");
    EXPECT_EQ(ReadPOSReplyFile(folder, queue.data(), 1, ImageNumber, entries), 0) << "an empty reply prints nothing";
    EXPECT_EQ(fAlerts->count(), 1u);
}

} // namespace
