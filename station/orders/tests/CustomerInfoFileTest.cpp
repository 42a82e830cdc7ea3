// The customer info file byte for byte (offsets written out here, independently of the codec), the walks over a
// folder's customers, the names that may become a customer file, and the student order file beside a picture,
// which never takes the customer's own file for an order.
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/StudentOrderFiles.h"

#include "platform/carbon/DateTime.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

class CustomerFiles : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-customers");
        fs::create_directories(tree() / "sitting");
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "sitting", &v, &id);
        folder.vRefNum = v;
        folder.parID = id;
    }
    void TearDown() override { removeTree(); }

    fs::path sitting() const { return tree() / "sitting"; }
    FSSpec fileIn(const std::string& name) { return specIn(sitting(), name); }
    void touch(const std::string& name, std::string_view bytes = "x") { filetest::writeFile(sitting() / name, bytes); }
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

    ASSERT_EQ(readCustomerInfo(info, &record), noErr);
    std::string bytes = filetest::readFile(sitting() / "SMITH.info");
    ASSERT_EQ(bytes.size(), 6504u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x1B\x58", 4));
    EXPECT_GE(be32(bytes, 5480), before);
    EXPECT_EQ(record.version, 7000u);
    EXPECT_EQ(record.dateOrdered, be32(bytes, 5480));

    // Fields written through the record land at their offsets, cut to their fields; the numbers stay big-endian.
    record.hasDatabaseFields = 1;
    setCustomerField(record.databaseFields[2], 256, CStr255_AC("Grade 7"));
    setCustomerField(record.databaseName, 64, CStr255_AC("Lincoln High"));
    setCustomerField(record.yearbookPhotoName, 32, CStr255_AC(std::string(40, 'Y').c_str()));
    record.processedFlag = 1;
    record.dateProcessed = 0x01020304;
    ASSERT_EQ(writeCustomerInfo(info, &record), noErr);
    bytes = filetest::readFile(sitting() / "SMITH.info");
    ASSERT_EQ(bytes.size(), 6504u);
    EXPECT_EQ(bytes[260], 1);
    EXPECT_EQ(bytes.substr(262 + 2 * 256, 8), "\x07Grade 7");
    EXPECT_EQ(bytes.substr(5382, 13), "\x0CLincoln High");
    EXPECT_EQ(UInt8(bytes[5446]), 31u);
    EXPECT_EQ(bytes.substr(5447, 31), std::string(31, 'Y'));
    EXPECT_EQ(bytes[5478], 0) << "the yearbook name is cut to 31 characters";
    EXPECT_EQ(be32(bytes, 0), 7000u);
    EXPECT_EQ(be32(bytes, 5484), 0x01020304u);
    EXPECT_EQ(bytes.substr(5488, 2), std::string("\x00\x01", 2));

    tCustOrder again;
    ASSERT_EQ(readCustomerInfo(info, &again), noErr);
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0) << "a round trip is the identity";
}

TEST_F(CustomerFiles, AShortFileReadsWhatIsThereAndZerosAfterIt) {
    touch("SHORT.info", std::string("\x00\x00\x1B\x58", 4));
    tCustOrder record;
    EXPECT_EQ(readCustomerInfo(fileIn("SHORT.info"), &record), eofErr);
    EXPECT_EQ(record.version, 7000u);
    EXPECT_EQ(record.dateOrdered, 0u);
}

TEST_F(CustomerFiles, TheWalksStepThroughTheCustomersInNameOrder) {
    for (const char* name : {"ADAMS.info", "BAKER.info", "CLARK.info", "ADAMS_1.jpg", "ABCinfo", "notes.txt"})
        touch(name);
    // An order file named after its picture is not a customer: BAKER_1.jpg.info beside BAKER_1.jpg.
    touch("BAKER_1.jpg");
    touch("BAKER_1.jpg.info");
    struct Step {
        const char* from;
        const char* next;
        const char* previous;
    };
    for (const Step& step : std::initializer_list<Step>{{"", "AB", ""},
                                                        {"AB", "ADAMS", ""},
                                                        {"ADAMS", "BAKER", "AB"},
                                                        {"BAKER", "CLARK", "ADAMS"},
                                                        {"CLARK", "", "BAKER"}}) {
        SCOPED_TRACE(step.from);
        EXPECT_EQ(getNextCustomerFromInfoFile(CStr255_AC(step.from), folder).ToString(), step.next);
        if (*step.from != 0) {
            EXPECT_EQ(getPreviousCustomerFromInfoFile(CStr255_AC(step.from), folder).ToString(), step.previous);
        }
    }
    std::vector<std::string> all;
    for (const FSSpec& spec : getAllCustomerInfoFiles(folder))
        all.push_back(filetest::nameOf(spec));
    EXPECT_EQ(all, (std::vector<std::string>{"ABCinfo", "ADAMS.info", "BAKER.info", "CLARK.info"}));
}

TEST_F(CustomerFiles, TheDateWalkSkipsCustomersNotChangedSinceTheCutOff) {
    touch("ADAMS.info");
    touch("BAKER.info");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(sitting() / "ADAMS.info", old);
    UInt32 now = 0;
    GetDateTime(&now);
    EXPECT_EQ(getNextCustomerFromInfoFileWithModDate(CStr255_AC(), folder, now - 3600).ToString(), "BAKER");
    EXPECT_EQ(getNextCustomerFromInfoFileWithModDate(CStr255_AC("BAKER"), folder, now - 3600).ToString(), "");
}

TEST_F(CustomerFiles, ACustomersPicturesLeaveOutItsCustomerAndOrderFiles) {
    for (const char* name :
         {"SMITH_0002.jpg", "SMITH_0001.jpg", "SMITHSON_0002.jpg", "SMITH.info", "SMITH_0001.jpg.i", "JONES_0001.jpg"})
        touch(name);
    std::vector<std::string> names;
    for (const FSSpec& spec : findCustomerAndPutInList(folder, CStr255_AC("SMITH")))
        names.push_back(filetest::nameOf(spec));
    // In the order of the station's name-sorted lists, where "S" comes before "_".
    EXPECT_EQ(names, (std::vector<std::string>{"SMITHSON_0002.jpg", "SMITH_0001.jpg", "SMITH_0002.jpg"}));
}

TEST_F(CustomerFiles, OnlyOnePlainNameBecomesACustomerFile) {
    struct Row {
        const char* name;
        bool usable;
    };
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
        const OSErr err = makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, CStr255_AC(row.name), spec);
        EXPECT_EQ(err == noErr, row.usable);
        if (row.usable) {
            EXPECT_EQ(filetest::nameOf(spec), std::string(row.name) + ".info");
        }
    }
    EXPECT_FALSE(isUsableCustomerName(CStr255_AC(std::string(59, 'A').c_str())));
    EXPECT_TRUE(isUsableCustomerName(CStr255_AC(std::string(58, 'A').c_str())));
    // Nothing was made anywhere in the tree but the sitting folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tree()), fs::directory_iterator()), 1);
}

TEST_F(CustomerFiles, AnOrderIsReadUnderEitherNameButNeverFromTheCustomersFile) {
    std::string order(200, '\0');
    order[2] = 0x01; // entry 1: quantity 256
    order[3] = 0x00;
    touch("IMG_1.JPG");
    touch("IMG_1.JPG.i", order.substr(0, 100));
    tStudentOrderStruct record;
    ASSERT_TRUE(readStudentOrderFile(fileIn("IMG_1.JPG"), &record));
    EXPECT_EQ(record.entries[0].quantity, 256);
    EXPECT_EQ(record.entries[30].package, 31) << "entries the file does not hold keep their preset";
    EXPECT_EQ(record.entries[30].quantity, 0);

    // With both names the current one is used.
    std::string current(200, '\0');
    current[3] = 7;
    touch("IMG_1.JPG.info", current);
    ASSERT_TRUE(readStudentOrderFile(fileIn("IMG_1.JPG"), &record));
    EXPECT_EQ(record.entries[0].quantity, 7);

    // A picture named like its customer: SMITH's customer file is SMITH.info, so the order is SMITH.i.
    touch("SMITH");
    touch("SMITH.info", std::string(6504, '\0'));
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

} // namespace
