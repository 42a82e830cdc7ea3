// The customer info file byte for byte (offsets written out here, independently of the codec), the walks over a
// folder's customers, the names that may become a customer file, and the student order file beside a picture,
// which never takes the customer's own file for an order.
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/StudentOrderFiles.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrintPackages.h"
#include "station/input/TAllFilesHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Runs the customer and order file functions on real files in a temporary sitting folder and
// compares the results with literal bytes and offsets. Tests write raw files with touch, call the
// station's functions through specs from fileIn or the folder spec, and read the bytes back.
// Functions that are given only a customer's name take the folder from the current input handler's
// file, so their tests install a handler first and restore the previous one at the end. Fault
// hooks likewise stay in force until they are cleared.
class CustomerFiles : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        // The message alert that reports a damaged or unreadable file.
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("nelv-customers");
        fs::create_directories(tree() / "sitting");
        SInt16 v = 0;
        SInt32 id = 0;
        // The folder's own ID goes into the parent field, so the spec means "the files in here";
        // its name stays empty.
        folderID(tree() / "sitting", &v, &id);
        folder.vRefNum = v;
        folder.parID = id;
    }
    void TearDown() override { removeTree(); }

    fs::path sitting() const { return tree() / "sitting"; }
    FSSpec fileIn(const std::string& name) { return specIn(sitting(), name); }
    // The one-byte default serves the tests that look only at names.
    void touch(const std::string& name, std::string_view bytes = "x") { filetest::writeFile(sitting() / name, bytes); }
    // Each byte goes through UInt8 first, because a signed char of 0x80 or more would otherwise
    // widen with its upper bits set. The bytes 00 00 1B 58 give 0x1B58, which is 7000.
    static UInt32 be32(const std::string& bytes, size_t at) {
        return UInt32(UInt8(bytes[at])) << 24 | UInt32(UInt8(bytes[at + 1])) << 16 | UInt32(UInt8(bytes[at + 2])) << 8 |
               UInt32(UInt8(bytes[at + 3]));
    }

    FSSpec folder{};
};

TEST_F(CustomerFiles, ANewFileIsCreatedByItsFirstReadAndKeepsItsFieldsWhereTheyBelong) {
    UInt32 before = 0;
    GetDateTime(&before);
    const FSSpec info = fileIn("SMITH.info");
    tCustOrder record;
    EXPECT_EQ(readCustomerInfoDoNotCreate(info, &record), -1);
    EXPECT_FALSE(fs::exists(sitting() / "SMITH.info")) << "the do-not-create form creates nothing";

    // The creating form makes the missing file at full size, with the version set and the order
    // date stamped with the current time.
    ASSERT_EQ(readCustomerInfo(info, &record), noErr);
    std::string bytes = filetest::readFile(sitting() / "SMITH.info");
    ASSERT_EQ(bytes.size(), 6504u);
    // The explicit length is needed because the literal begins with zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x1B\x58", 4));
    // The clock was read before the file was made, so the stamp at offset 5480 can be equal or
    // later but not earlier.
    EXPECT_GE(be32(bytes, 5480), before);
    EXPECT_EQ(record.version, 7000u);
    EXPECT_EQ(record.dateOrdered, be32(bytes, 5480));

    // Fields written through the record land at their offsets, cut to their fields; the numbers stay big-endian.
    record.hasDatabaseFields = 1;
    // The size passed is that of the whole field, length byte included. Index 2 lands at 262 + 2 *
    // 256 = 774, where a length byte of 7 is followed by the text.
    setCustomerField(record.databaseFields[2], 256, CStr255_AC("Grade 7"));
    setCustomerField(record.databaseName, 64, CStr255_AC("Lincoln High"));
    // Forty characters go into a 32-byte field: one byte holds the length, so 31 characters
    // remain.
    setCustomerField(record.yearbookPhotoName, 32, CStr255_AC(std::string(40, 'Y').c_str()));
    record.processedFlag = 1;
    // Four different byte values, so that a wrong byte order would show in the file.
    record.dateProcessed = 0x01020304;
    ASSERT_EQ(writeCustomerInfo(info, &record), noErr);
    bytes = filetest::readFile(sitting() / "SMITH.info");
    ASSERT_EQ(bytes.size(), 6504u);
    EXPECT_EQ(bytes[260], 1);
    EXPECT_EQ(bytes.substr(262 + 2 * 256, 8), "\x07Grade 7");
    EXPECT_EQ(bytes.substr(5382, 13), "\x0CLincoln High");
    // The field starts at 5382 + 64 = 5446 and its last character stands at 5477. Byte 5478 is
    // already outside it and must still be 0.
    EXPECT_EQ(UInt8(bytes[5446]), 31u);
    EXPECT_EQ(bytes.substr(5447, 31), std::string(31, 'Y'));
    EXPECT_EQ(bytes[5478], 0) << "the yearbook name is cut to 31 characters";
    EXPECT_EQ(be32(bytes, 0), 7000u);
    EXPECT_EQ(be32(bytes, 5484), 0x01020304u);
    // The processed flag is a two-byte number, so its 1 stands in the second byte.
    EXPECT_EQ(bytes.substr(5488, 2), std::string("\x00\x01", 2));

    tCustOrder again;
    ASSERT_EQ(readCustomerInfo(info, &again), noErr);
    // The comparison covers the whole record, including the parts that this test never sets.
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0) << "a round trip is the identity";
}

TEST_F(CustomerFiles, AShortFileReadsWhatIsThereAndZerosAfterIt) {
    touch("SHORT.info", std::string("\x00\x00\x1B\x58", 4));
    tCustOrder record;
    // The error comes with a partly filled record: the version was read, the rest is zero. Unlike
    // a newly created file, a short one gets no order date, so callers have to look at the result
    // before they use or write back the record.
    EXPECT_EQ(readCustomerInfo(fileIn("SHORT.info"), &record), eofErr);
    EXPECT_EQ(record.version, 7000u);
    EXPECT_EQ(record.dateOrdered, 0u);
}

TEST_F(CustomerFiles, TheWalksStepThroughTheCustomersInNameOrder) {
    for (const char* name : {"ADAMS.info", "BAKER.info", "CLARK.info", "ADAMS_1.jpg", "ABCinfo", "notes.txt"})
        touch(name);
    // An order file named after its picture is not a customer: BAKER_1.jpg.info beside BAKER_1.jpg.
    touch("BAKER_1.jpg");
    // It ends in ".info" like a customer's file; the picture of the same name beside it is what
    // marks it as an order.
    touch("BAKER_1.jpg.info");
    // One position of the walk with its two neighbours. An empty name stands for the start when
    // passed in and for "no more" when returned.
    struct Step {
        const char* from;
        const char* next;
        const char* previous;
    };
    // ABCinfo is listed as customer AB: five characters come off the end of the name, the length
    // of ".info", even where there is no dot. ADAMS.info gives ADAMS in the same way.
    for (const Step& step : std::initializer_list<Step>{{"", "AB", ""},
                                                        {"AB", "ADAMS", ""},
                                                        {"ADAMS", "BAKER", "AB"},
                                                        {"BAKER", "CLARK", "ADAMS"},
                                                        {"CLARK", "", "BAKER"}}) {
        SCOPED_TRACE(step.from);
        EXPECT_EQ(getNextCustomerFromInfoFile(CStr255_AC(step.from), folder).ToString(), step.next);
        // The backward walk is not tried from an empty name, so the first row's last value is not
        // used.
        if (*step.from != 0) {
            EXPECT_EQ(getPreviousCustomerFromInfoFile(CStr255_AC(step.from), folder).ToString(), step.previous);
        }
    }
    std::vector<std::string> all;
    for (const FSSpec& spec : getAllCustomerInfoFiles(folder))
        all.push_back(filetest::nameOf(spec));
    // The list holds the files' own names, so ABCinfo appears whole here and not as AB.
    EXPECT_EQ(all, (std::vector<std::string>{"ABCinfo", "ADAMS.info", "BAKER.info", "CLARK.info"}));
}

TEST_F(CustomerFiles, TheDateWalkSkipsCustomersNotChangedSinceTheCutOff) {
    touch("ADAMS.info");
    touch("BAKER.info");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // ADAMS becomes 48 hours old while BAKER has just been written. With the cut-off one hour
    // (3600 seconds) back, the walk passes over ADAMS and then ends after BAKER.
    fs::last_write_time(sitting() / "ADAMS.info", old);
    UInt32 now = 0;
    GetDateTime(&now);
    EXPECT_EQ(getNextCustomerFromInfoFileWithModDate(CStr255_AC(), folder, now - 3600).ToString(), "BAKER");
    EXPECT_EQ(getNextCustomerFromInfoFileWithModDate(CStr255_AC("BAKER"), folder, now - 3600).ToString(), "");
}

TEST_F(CustomerFiles, ACustomersPicturesAreHisAloneWithoutItsCustomerAndOrderFiles) {
    // The names are created out of order, so the expected order has to come from the search.
    // SMITH.jpg counts as a picture of SMITH although it has no underscore.
    for (const char* name : {"SMITH_0002.jpg", "SMITH_0001.jpg", "SMITHSON_0002.jpg", "SMITH.info", "SMITH_0001.jpg.i",
                             "JONES_0001.jpg", "SMITH.jpg", "smith_0003.jpg"})
        touch(name);
    std::vector<std::string> names;
    for (const FSSpec& spec : findCustomerAndPutInList(folder, CStr255_AC("SMITH")))
        names.push_back(filetest::nameOf(spec));
    // SMITHSON_0002.jpg belongs to SMITHSON; names compare without regard to case, in the name-sorted lists' order.
    EXPECT_EQ(names, (std::vector<std::string>{"SMITH.jpg", "SMITH_0001.jpg", "SMITH_0002.jpg", "smith_0003.jpg"}));
}

// A customer file that is there but damaged or unreadable is reported and never rewritten from a cleared record.
TEST_F(CustomerFiles, AnUnreadableOrCutShortCustomerFileIsReportedAndLeftAsItIs) {
    TAllFilesHandler handler;
    // The operations below get only the name ANN; the folder comes from this handler's current
    // file, set to ANN_001.JPG.
    TNELVFileHandler* previous = setCurrentInputHandler(&handler);
    touch("ANN_001.JPG");
    handler.SetCurrentFile(fileIn("ANN_001.JPG"));
    // 100 bytes instead of 6504, beginning with a valid version, so only the length tells that the
    // file is damaged. The filler is not zero, so a rewrite from a cleared record would be
    // noticed.
    const std::string shortFile = std::string("\x00\x00\x1B\x58", 4) + std::string(96, 'K');
    struct Row {
        const char* what;
        std::function<OSErr()> operation;
    };
    // Each operation reads the record, changes a field and writes it back, so going on after a
    // failed read would destroy the customer's data.
    const Row rows[] = {
        {"the date ordered", [] { return updateDateOrdered(CStr255_AC("ANN")); }},
        {"the yearbook photo",
         [&] { return setYearbookPhotoFileName(fileIn("ANN_001.JPG"), CStr255_AC("ANN_001.JPG")); }},
        {"the processed mark", [] { return markAsProcessed(CStr255_AC("ANN"), true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        touch("ANN.info", shortFile);
        // Made anew for each row, so that the count below covers a single operation.
        ScopedScriptedAlerts alerts;
        EXPECT_EQ(row.operation(), -1);
        EXPECT_EQ(filetest::readFile(sitting() / "ANN.info"), shortFile) << "not rewritten at full size with zeros";
        // ASSERT rather than EXPECT, because the next line indexes the first message.
        ASSERT_EQ(alerts->count(), 1u);
        EXPECT_NE(alerts->requests()[0].message.find("ANN.info"), std::string::npos);
    }

    // A file that cannot be opened answers its error, for reading and for writing.
    touch("ANN.info", std::string(6504, 'K'));
    // Returning noErr lets an operation go ahead. Only opening ANN.info fails here; the file
    // itself is whole, so the error cannot come from its length.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) -> OSErr {
        return operation == files::Operation::Open && path.filename() == "ANN.info" ? OSErr(ioErr) : OSErr(noErr);
    });
    ScopedScriptedAlerts alerts;
    tCustOrder record;
    EXPECT_EQ(readCustomerInfo(fileIn("ANN.info"), &record), ioErr);
    EXPECT_EQ(writeCustomerInfo(fileIn("ANN.info"), &record), ioErr);
    EXPECT_EQ(updateDateOrdered(CStr255_AC("ANN")), -1);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(filetest::readFile(sitting() / "ANN.info"), std::string(6504, 'K'));
    // The direct read, the direct write and the read inside updateDateOrdered make three.
    EXPECT_EQ(alerts->count(), 3u) << "each failed open says so";
    // The handler is a local of this test, so the current handler must not go on pointing at it.
    setCurrentInputHandler(previous);
}

TEST_F(CustomerFiles, OnlyOnePlainNameBecomesACustomerFile) {
    struct Row {
        const char* name;
        bool usable;
    };
    // The refused names are path steps, an empty name, names holding either separator ("/" or ":")
    // and one with a control character. A space is allowed.
    for (const Row& row : std::initializer_list<Row>{{"1234567", true},
                                                     {"Anna Smith", true},
                                                     {"../x", false},
                                                     {"..", false},
                                                     {".", false},
                                                     {"", false},
                                                     {"a/b", false},
                                                     {"a:b", false},
                                                     {"tab\there", false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isUsableCustomerName(CStr255_AC(row.name)), row.usable);
        FSSpec spec{};
        // The spec maker must apply the same rule as the check above, so a refused name yields an
        // error instead of a spec.
        const OSErr err = makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, CStr255_AC(row.name), spec);
        EXPECT_EQ(err == noErr, row.usable);
        if (row.usable) {
            EXPECT_EQ(filetest::nameOf(spec), std::string(row.name) + ".info");
        }
    }
    // With ".info" added, 58 characters make 63, the longest name an FSSpec holds; 59 would make
    // 64.
    EXPECT_FALSE(isUsableCustomerName(CStr255_AC(std::string(59, 'A').c_str())));
    EXPECT_TRUE(isUsableCustomerName(CStr255_AC(std::string(58, 'A').c_str())));
    // Nothing was made anywhere in the tree but the sitting folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tree()), fs::directory_iterator()), 1);
}

TEST_F(CustomerFiles, AnOrderIsReadUnderEitherNameButNeverFromTheCustomersFile) {
    // 200 bytes are 50 entries of four bytes, a two-byte package and a two-byte quantity. Byte 2
    // is the high byte of the first quantity, so 01 00 reads as 256 and would read as 1 in the
    // wrong order.
    std::string order(200, '\0');
    order[2] = 0x01; // entry 1: quantity 256
    order[3] = 0x00;
    touch("IMG_1.JPG");
    // Half the file holds entries 1 to 25, so index 30, package 31, lies beyond its end.
    touch("IMG_1.JPG.i", order.substr(0, 100));
    tStudentOrderStruct record;
    ASSERT_TRUE(readStudentOrderFile(fileIn("IMG_1.JPG"), &record));
    EXPECT_EQ(record.entries[0].quantity, 256);
    EXPECT_EQ(record.entries[30].package, 31) << "entries the file does not hold keep their preset";
    EXPECT_EQ(record.entries[30].quantity, 0);

    // With both names the current one is used.
    std::string current(200, '\0');
    // Byte 3 is the low byte of the first quantity. The older file still says 256, so reading 7
    // shows that ".info" was chosen.
    current[3] = 7;
    touch("IMG_1.JPG.info", current);
    ASSERT_TRUE(readStudentOrderFile(fileIn("IMG_1.JPG"), &record));
    EXPECT_EQ(record.entries[0].quantity, 7);

    // A picture named like its customer: SMITH's customer file is SMITH.info, so the order is SMITH.i.
    touch("SMITH");
    touch("SMITH.info", std::string(6504, '\0'));
    // The check rewrites the spec to the order file's name even when it answers false, so each
    // further call needs a fresh spec of the picture.
    FSSpec spec = fileIn("SMITH");
    EXPECT_FALSE(doesStudentOrderFileExistNew(spec));
    EXPECT_EQ(filetest::nameOf(spec), "SMITH.i");
    EXPECT_FALSE(readStudentOrderFile(fileIn("SMITH"), &record));
    touch("SMITH.i", current);
    spec = fileIn("SMITH");
    EXPECT_TRUE(doesStudentOrderFileExistNew(spec));
    EXPECT_EQ(filetest::nameOf(spec), "SMITH.i");
    EXPECT_FALSE(readStudentOrderFile(fileIn("NOBODY.jpg"), &record));
}

// The order record with quantity `quantities[k]` for package k + 1.
tStudentOrderStruct OrderOf(std::initializer_list<SInt16> quantities) {
    tStudentOrderStruct record;
    // All packages are numbered and set to 0 first, so those the list does not reach stay at 0.
    // The list may hold at most kOrderEntries values.
    for (int k = 0; k < kOrderEntries; ++k)
        record.entries[k] = {SInt16(k + 1), 0};
    int k = 0;
    for (SInt16 q : quantities)
        record.entries[k++].quantity = q;
    return record;
}

TEST_F(CustomerFiles, AnOrderIsWrittenUnderTheNameItHasAndANewOneUnderTheOldName) {
    touch("IMG_1.JPG");
    // The quantities cover a zero, a negative number (-1 is written as FF FF) and one that needs
    // the high byte (256 is 01 00).
    tStudentOrderStruct record = OrderOf({2, 0, -1, 256});
    writeStudentOrderFile(fileIn("IMG_1.JPG"), &record);
    EXPECT_FALSE(fs::exists(sitting() / "IMG_1.JPG.info"));
    const std::string bytes = filetest::readFile(sitting() / "IMG_1.JPG.i");
    ASSERT_EQ(bytes.size(), 200u);
    // Entry k at 4(k-1): package, then quantity, both big-endian.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x00\x01\x00\x02"
                                               "\x00\x02\x00\x00"
                                               "\x00\x03\xFF\xFF"
                                               "\x00\x04\x01\x00",
                                               16));
    // Offset 196 is 4 * 49, the fiftieth and last entry; 0x32 is 50.
    EXPECT_EQ(bytes.substr(196, 4), std::string("\x00\x32\x00\x00", 4));
    FInfo info{};
    const FSSpec written = fileIn("IMG_1.JPG.i");
    ASSERT_EQ(FSpGetFInfo(&written, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKz"));
    tStudentOrderStruct read;
    ASSERT_TRUE(readStudentOrderFile(fileIn("IMG_1.JPG"), &read));
    EXPECT_EQ(std::memcmp(&read, &record, sizeof record), 0) << "a round trip is the identity";

    // A file under the current name is the one written; a longer one keeps its tail.
    touch("IMG_2.JPG");
    touch("IMG_2.JPG.info", std::string(210, 'T'));
    touch("IMG_2.JPG.i", std::string(200, 'O'));
    // With both names present only the ".info" file may change. Its first 200 bytes are replaced
    // and the last ten T's stay, so the file is not truncated on writing.
    writeStudentOrderFile(fileIn("IMG_2.JPG"), &record);
    const std::string current = filetest::readFile(sitting() / "IMG_2.JPG.info");
    EXPECT_EQ(current.substr(0, 200), bytes);
    EXPECT_EQ(current.substr(200), std::string(10, 'T'));
    EXPECT_EQ(filetest::readFile(sitting() / "IMG_2.JPG.i"), std::string(200, 'O'));

    // A picture named like its customer never has its customer's file written over.
    touch("SMITH");
    touch("SMITH.info", std::string(6504, '\0'));
    // SMITH.info is the customer's file here, so the order has to go to SMITH.i and the 6504 bytes
    // must keep their size.
    writeStudentOrderFile(fileIn("SMITH"), &record);
    EXPECT_EQ(filetest::readFile(sitting() / "SMITH.i"), bytes);
    EXPECT_EQ(filetest::readFile(sitting() / "SMITH.info").size(), 6504u);

    // A null record writes nothing.
    touch("IMG_3.JPG");
    writeStudentOrderFile(fileIn("IMG_3.JPG"), nullptr);
    EXPECT_FALSE(fs::exists(sitting() / "IMG_3.JPG.i"));
}

TEST_F(CustomerFiles, WritingAnOrderSetsTheCustomersDateOrderedAlsoWithoutQuantities) {
    touch("DOE_001.JPG");
    tCustOrder customer{};
    ASSERT_EQ(readCustomerInfo(fileIn("DOE.info"), &customer), noErr);
    // Creating the file has already stamped the date. It is cleared so that the check at the end
    // can only pass through the order writer's own stamp.
    customer.dateOrdered = 0;
    ASSERT_EQ(writeCustomerInfo(fileIn("DOE.info"), &customer), noErr);
    UInt32 before = 0;
    GetDateTime(&before);
    const tStudentOrderStruct none = OrderOf({});
    // The customer is the part of the picture's name before the underscore, DOE. The order is all
    // zeros and still counts as written.
    writeStudentOrderFile(fileIn("DOE_001.JPG"), &none);
    ASSERT_EQ(readCustomerInfoDoNotCreate(fileIn("DOE.info"), &customer), noErr);
    EXPECT_GE(customer.dateOrdered, before);

    // A customer without a file gets none from an order.
    touch("ROE_001.JPG");
    writeStudentOrderFile(fileIn("ROE_001.JPG"), &none);
    // The order file is written all the same; only the customer's date has nowhere to go.
    EXPECT_FALSE(fs::exists(sitting() / "ROE.info"));
    EXPECT_TRUE(fs::exists(sitting() / "ROE_001.JPG.i"));
}

// An order file that is cut inside an entry or empty is refused with a message, never read as an empty order; one
// that reads or opens with an error is no order either.
TEST_F(CustomerFiles, ADamagedOrderFileIsRefusedWithAMessage) {
    // Package 1 with quantity 3.
    std::string entry1 = std::string("\x00\x01\x00\x03", 4);
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        size_t messages;
    };
    // Whole entries are accepted at any length: 200 bytes, 8 bytes, and 304, where the surplus is
    // ignored. Seven bytes end inside the second entry and zero bytes hold none, so both are
    // refused.
    const Case cases[] = {
        {"whole.jpg", entry1 + std::string(196, '\0'), true, 0},        {"entries.jpg", entry1 + entry1, true, 0},
        {"cut.jpg", entry1 + std::string("\x00\x02\x00", 3), false, 1}, {"empty.jpg", "", false, 1},
        {"long.jpg", entry1 + std::string(300, '\0'), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touch(c.name);
        touch(std::string(c.name) + ".i", c.bytes);
        ScopedScriptedAlerts alerts;
        tStudentOrderStruct record;
        EXPECT_EQ(readStudentOrderFile(fileIn(c.name), &record), c.read);
        if (c.read) {
            EXPECT_EQ(record.entries[0].quantity, 3);
        }
        EXPECT_EQ(doesStudentHaveOrders(fileIn(c.name)), c.read);
        // Both calls above read the file, so a damaged one is reported twice.
        EXPECT_EQ(alerts->count(), 2 * c.messages);
    }
    // A failing read is no order.
    touch("fails.jpg");
    touch("fails.jpg.i", entry1 + std::string(196, '\0'));
    // Here the file opens normally and only reading it fails, although its bytes are a valid
    // order.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) -> OSErr {
        return operation == files::Operation::Read && path.filename() == "fails.jpg.i" ? OSErr(ioErr) : OSErr(noErr);
    });
    tStudentOrderStruct record;
    EXPECT_FALSE(readStudentOrderFile(fileIn("fails.jpg"), &record));
    EXPECT_FALSE(doesStudentHaveOrders(fileIn("fails.jpg")));
    files::SetFaultHook(nullptr);
}

// A folder that cannot be read is reported and stops the caller: no file object, no order file.
TEST_F(CustomerFiles, ACatalogErrorStopsTheFileObjectAndTheOrderWriter) {
    touch("IMG_9.JPG");
    files::SetFaultHook([](files::Operation operation, const fs::path& path) -> OSErr {
        // Only the look-up of the order file's name fails; the picture can still be found.
        return operation == files::Operation::Lookup && path.filename() == "IMG_9.JPG.i" ? OSErr(ioErr) : OSErr(noErr);
    });
    ScopedScriptedAlerts alerts;
    FSSpec file = fileIn("IMG_9.JPG");
    file.name[0] = 0;
    const std::string name = "IMG_9.JPG.i";
    // The name is a Pascal string: the length, here 11, in byte 0 and the text from byte 1. The
    // volume and folder stay those of the picture.
    file.name[0] = UInt8(name.size());
    std::memcpy(file.name + 1, name.data(), name.size());
    OSErr err = noErr;
    EXPECT_EQ(createFileObject(file, &err), nullptr);
    // The file object's maker answers null and hands the reason out through err, so a caller can
    // tell a failed look-up from a file that is merely new.
    EXPECT_EQ(err, ioErr);
    const tStudentOrderStruct record = {};
    // The writer has to report the failure and leave no file behind, which is checked once the
    // hook is gone.
    EXPECT_FALSE(writeStudentOrderFile(fileIn("IMG_9.JPG"), &record));
    files::SetFaultHook(nullptr);
    EXPECT_FALSE(fs::exists(sitting() / "IMG_9.JPG.i"));
    ASSERT_GE(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "WHAT THE HECK!!!");

    // Without the fault the object is made for a new file, which it creates as the station's text file.
    std::unique_ptr<TFile> object(createFileObject(file, &err));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(err, noErr);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKz"));
}

TEST_F(CustomerFiles, AStudentHasOrdersWhenADefinedPackageHasAQuantity) {
    ASSERT_EQ(GetNumberOfPackages(), 0) << "no packages are defined here: entry 1 alone is looked at";
    struct Case {
        const char* name;
        std::string bytes;
        bool orders;
    };
    // "many" holds 01 00, so its low byte alone would read as none. "negative" is -2, which is no
    // order. "second" has quantity 5 only for package 2, which is not looked at here. "short" ends
    // inside its first entry, while "quarter" holds just that entry and is enough.
    const Case cases[] = {
        {"one.jpg", std::string("\x00\x01\x00\x01", 4) + std::string(196, '\0'), true},
        {"many.jpg", std::string("\x00\x01\x01\x00", 4) + std::string(196, '\0'), true},
        {"none.jpg", std::string(200, '\0'), false},
        {"negative.jpg", std::string("\x00\x01\xFF\xFE", 4) + std::string(196, '\0'), false},
        {"second.jpg", std::string("\x00\x01\x00\x00\x00\x02\x00\x05", 8) + std::string(192, '\0'), false},
        {"short.jpg", std::string("\x00\x01", 2), false},
        {"quarter.jpg", std::string("\x00\x01\x00\x02", 4), true},
    };
    for (const Case& c : cases) {
        touch(c.name);
        touch(std::string(c.name) + ".info", c.bytes);
        EXPECT_EQ(doesStudentHaveOrders(fileIn(c.name)), c.orders) << c.name;
    }
    touch("without.jpg");
    EXPECT_FALSE(doesStudentHaveOrders(fileIn("without.jpg")));
}

TEST_F(CustomerFiles, TheCustomerOperationsFindTheFileAndNeverCreateIt) {
    // The current folder is that of the current input handler's current file.
    TAllFilesHandler handler;
    TNELVFileHandler* previous = setCurrentInputHandler(&handler);
    touch("LEE_004.JPG");
    handler.SetCurrentFile(fileIn("LEE_004.JPG"));

    // A missing file is an error, not a reason to create one, in contrast to readCustomerInfo,
    // which is used further down to make it.
    EXPECT_EQ(updateDateOrdered(CStr255_AC("LEE")), fnfErr);
    EXPECT_EQ(markAsProcessed(CStr255_AC("LEE"), true), fnfErr);
    EXPECT_TRUE(wasCustomerProcessed(CStr255_AC("LEE"))) << "a customer without a file counts as processed";
    // A name that cannot be a customer's gets its own error, different from that of a missing
    // file.
    EXPECT_EQ(updateDateOrdered(CStr255_AC("../LEE")), bdNamErr);
    EXPECT_FALSE(fs::exists(sitting() / "LEE.info"));

    tCustOrder record;
    ASSERT_EQ(readCustomerInfo(fileIn("LEE.info"), &record), noErr);
    // A newly created file has the processed mark off, so the answer changes from true to false
    // once the file exists.
    EXPECT_FALSE(wasCustomerProcessed(CStr255_AC("lee")));
    EXPECT_EQ(markAsProcessed(CStr255_AC("lee"), true), noErr) << "names are found without regard to case";
    EXPECT_TRUE(wasCustomerProcessed(CStr255_AC("LEE")));
    ASSERT_EQ(readCustomerInfoDoNotCreate(fileIn("LEE.info"), &record), noErr);
    EXPECT_EQ(record.processedFlag, 1);
    EXPECT_NE(record.dateProcessed, 0u);
    // The same function takes the mark away again when given false.
    EXPECT_EQ(markAsProcessed(CStr255_AC("LEE"), false), noErr);
    EXPECT_FALSE(wasCustomerProcessed(CStr255_AC("LEE")));

    // The yearbook photo of a picture's customer, in the picture's folder.
    EXPECT_TRUE(getYearbookPhotoFileName(CStr255_AC("LEE")).IsEmpty());
    // The customer LEE is derived from the picture's name, and both forms of the getter, by
    // picture and by customer name, must then find the same entry.
    EXPECT_EQ(setYearbookPhotoFileName(fileIn("LEE_004.JPG"), CStr255_AC("LEE_004.JPG")), noErr);
    EXPECT_EQ(getYearbookPhotoFileName(fileIn("LEE_004.JPG")).ToString(), "LEE_004.JPG");
    EXPECT_EQ(getYearbookPhotoFileName(CStr255_AC("LEE")).ToString(), "LEE_004.JPG");
    EXPECT_TRUE(getYearbookPhotoFileName(CStr255_AC("KIM")).IsEmpty());
    EXPECT_FALSE(fs::exists(sitting() / "KIM.info")) << "the name form creates nothing";
    setCurrentInputHandler(previous);
}

} // namespace
