// The customer database's text files as the importer reads them: tables of lines (delimiters, quotes, empty fields,
// a last line without its carriage return, very long lines and fields, line ends of other systems, UTF-8), the files
// it refuses with a message, the records' cleaning, and the sorted lists with their key searches checked against a
// sort the test makes itself. Also the school chooser's listing of the database folder and its names.
#include "station/orders/DatabaseRecords.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/TImporter.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/DatabasePrefs.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/tests/SchoolDatabaseTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture gives a test its own folder tree and points the process-wide settings at it: the
// resource folders, the field delimiter in the preferences and the hook that names the database
// folder. TearDown puts the delimiter and the hook back, so a test may change the delimiter
// freely.
class DatabaseFiles : public testing::Test, protected SchoolDatabaseTree {
protected:
    void SetUp() override {
        makeSchoolTree("nelv-db");
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // The delimiter is saved before it is overwritten, because the preferences object outlives
        // the test. Tab is then the starting point, whatever was set before.
        fDelimiter = getMyDatabasePrefs()->fieldSeparator;
        getMyDatabasePrefs()->fieldSeparator = kDatabaseTab;
        CustomerDatabaseCalls calls;
        // The hook captures the fixture itself, so it must be taken out again before the fixture
        // is destroyed.
        calls.schoolDatabaseFolder = [this] { return folderRef(dbFolder()); };
        fCalls = SetCustomerDatabaseCalls(std::move(calls));
    }
    void TearDown() override {
        getMyDatabasePrefs()->fieldSeparator = fDelimiter;
        // The earlier hook returns before the tree is deleted, so the hook never names a folder
        // that is already gone.
        SetCustomerDatabaseCalls(std::move(fCalls));
        removeTree();
        SetResourcesFolders({});
    }
    // Reads the file (written with these bytes) as a school's database: the records, or null when refused.
    std::unique_ptr<TDataList> Import(const std::string& bytes, ScopedScriptedAlerts& alerts) {
        // The file name is always the same, so a second call in one test replaces the earlier
        // file. Callers hand in fresh alerts, since an accepted file must leave their count at
        // zero.
        filetest::writeFile(dbFolder() / "school", bytes);
        TImporter importer;
        if (!importer.SpecifyImportFile(CStr255_AC("school")))
            return nullptr;
        EXPECT_EQ(alerts->count(), 0u) << "an accepted file shows nothing";
        std::unique_ptr<TDataList> list = importer.ReadImportFile();
        EXPECT_NE(list, nullptr);
        return list;
    }
    // Field numbers start at 1. The strings hold the record's own Mac OS Roman bytes, so expected
    // values are written as \x9F and not as UTF-8.
    static std::vector<std::string> Fields(const TRecordObject& record, SInt16 count) {
        std::vector<std::string> out;
        for (SInt16 n = 1; n <= count; ++n)
            out.push_back(record.Get(n).ToString());
        return out;
    }

    UInt8 fDelimiter = 0;
    CustomerDatabaseCalls fCalls;
};

TEST_F(DatabaseFiles, LinesBecomeRecordsFieldByField) {
    struct Row {
        const char* what;
        UInt8 delimiter;
        std::string bytes;
        std::vector<std::vector<std::string>> records; // fields 1 to 4 of each record, in key order
    };
    // The delimiter splits first and the quotes are looked at afterwards: A,"x,y",z gives the
    // pieces "x and y", and neither has a quote at both ends, so both keep theirs. A line feed is
    // dropped as a control character and ends nothing, so a2, line feed, B joins to a2B. A line of
    // empty fields is no record, but a value in field 5 alone makes one. Some literals are broken
    // in two because a hex escape would swallow a following B or d.
    const std::vector<Row> rows = {
        {"tabs",
         kDatabaseTab,
         "B\tb2\tb3\r"
         "A\ta2\ta3\r",
         {{"A", "a2", "a3", ""}, {"B", "b2", "b3", ""}}},
        {"commas", kDatabaseComma, "A,a2,a3\r", {{"A", "a2", "a3", ""}}},
        {"quoted values lose their quotes", kDatabaseComma, "\"A\",\"a 2\",a3\r", {{"A", "a 2", "a3", ""}}},
        {"a quoted comma still splits", kDatabaseComma, "A,\"x,y\",z\r", {{"A", "\"x", "y\"", "z"}}},
        {"a quote inside stays", kDatabaseTab, "A\tsay \"hi\"\r", {{"A", "say \"hi\"", "", ""}}},
        {"empty fields keep their place", kDatabaseTab, "A\t\t\ta4\r", {{"A", "", "", "a4"}}},
        {"a last line without its end", kDatabaseTab, "A\ta2\rB\tb2", {{"A", "a2", "", ""}, {"B", "b2", "", ""}}},
        {"CRLF as CR", kDatabaseTab, "A\ta2\r\nB\tb2\r\n", {{"A", "a2", "", ""}, {"B", "b2", "", ""}}},
        {"LF only is one line", kDatabaseTab, "A\ta2\nB\tb2\n", {{"A", "a2B", "b2", ""}}},
        {"empty lines and the header are no records",
         kDatabaseTab,
         "\r\t\t\rUnique ID List\tx\rA\r",
         {{"A", "", "", ""}}},
        {"a key alone on field 5", kDatabaseTab, "\t\t\t\tfive\r", {{"", "", "", ""}}},
        {"UTF-8 into Mac OS Roman", kDatabaseTab, "M\xC3\xBCller\tJos\xC3\xA9\r", {{"M\x9Fller", "Jos\x8E", "", ""}}},
        {"Mac OS Roman as it is", kDatabaseTab, "M\x9Fller\r", {{"M\x9Fller", "", "", ""}}},
        {"control characters dropped",
         kDatabaseTab,
         "A\x01\x02"
         "B\tc\x1F"
         "d\r",
         {{"AB", "cd", "", ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        getMyDatabasePrefs()->fieldSeparator = row.delimiter;
        // New alerts for each row keep the zero count in Import about this row alone.
        ScopedScriptedAlerts alerts;
        std::unique_ptr<TDataList> list = Import(row.bytes, alerts);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetSize(), long(row.records.size()));
        for (size_t i = 0; i < row.records.size(); ++i)
            EXPECT_EQ(Fields(*list->At(long(i) + 1), 4), row.records[i]) << "record " << i + 1;
    }
}

TEST_F(DatabaseFiles, FieldsBeyondTheFortiethAndCharactersBeyond255AreLeftOut) {
    std::string line = "KEY";
    // KEY is field 1, so the text vN stands in field N and the expected values can be read off
    // directly.
    for (int n = 2; n <= 45; ++n)
        line += "\tv" + std::to_string(n);
    // This is 302 characters with its quotes. Cutting to 255 first would lose the closing quote,
    // and the opening one would then stay in the value.
    const std::string quotedLong = "\"" + std::string(300, 'x') + "\"";
    ScopedScriptedAlerts alerts;
    std::unique_ptr<TDataList> list = Import(line + "\rLONG\t" + quotedLong + "\r", alerts);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSize(), 2);
    const TRecordObject* wide = list->At(1);
    EXPECT_EQ(wide->Get(40).ToString(), "v40");
    // Asking for a field past the fortieth gives an empty value instead of failing.
    EXPECT_TRUE(wide->Get(41).IsEmpty());
    // Both quotes go before the value is cut to what a field holds.
    EXPECT_EQ(list->At(2)->Get(2).ToString(), std::string(255, 'x'));
}

TEST_F(DatabaseFiles, ALongLineIsOneRecordNeverTwo) {
    // Lines of 12,000 characters and of 2 MB after a first line of ordinary length: each is one record.
    for (size_t size : {size_t(12000), size_t(2) << 20}) {
        SCOPED_TRACE(size);
        ScopedScriptedAlerts alerts;
        // The long line comes second because the limit that refuses a file applies to its first
        // line. The three keys are already in alphabetical order, so sorting leaves the records in
        // file order.
        std::unique_ptr<TDataList> list =
            Import("FIRST\tf\rSECOND\t" + std::string(size, 'y') + "\tafter\rTHIRD\r", alerts);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetSize(), 3);
        EXPECT_EQ(list->At(2)->Get(1).ToString(), "SECOND");
        EXPECT_EQ(list->At(2)->Get(2).Length(), 255);
        // Finding this text in field 3 shows that the rest of the overlong field 2 was skipped up
        // to its tab, not carried over into the next field.
        EXPECT_EQ(list->At(2)->Get(3).ToString(), "after");
        EXPECT_EQ(list->At(3)->Get(1).ToString(), "THIRD");
    }
}

TEST_F(DatabaseFiles, FilesThatAreNoDatabaseAreRefusedWithAMessage) {
    struct Row {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The second row is 10239 letters plus the carriage return, exactly 10240 bytes. The third has
    // no carriage return at all, so its 12002 bytes count as one first line. The fourth has a
    // carriage return as its fifth byte, so its length is not what refuses it; the explicit 16
    // keeps the zero bytes, where a plain literal would end at the first.
    const std::vector<Row> rows = {
        {"empty", "", "There are no records in the current database"},
        {"a first line of 10240 bytes", std::string(10239, 'a') + "\r", "This appears to be an invalid importfile"},
        {"LF-only and long", std::string(6000, 'a') + "\n" + std::string(6000, 'b') + "\n",
         "This appears to be an invalid importfile"},
        {"not text", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "This appears to be an invalid importfile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedScriptedAlerts alerts;
        filetest::writeFile(dbFolder() / "school", row.bytes);
        TImporter importer;
        EXPECT_FALSE(importer.SpecifyImportFile(CStr255_AC("school")));
        EXPECT_FALSE(importer.HasOpenFile()) << "a refused file is closed";
        // This must stop the test on failure, because the next line reads the first request.
        ASSERT_EQ(alerts->count(), 1u);
        EXPECT_NE(alerts->requests()[0].message.find(row.message), std::string::npos) << alerts->requests()[0].message;
    }
    // One byte short of the limit is accepted.
    ScopedScriptedAlerts alerts;
    filetest::writeFile(dbFolder() / "school", std::string(10238, 'a') + "\r");
    TImporter importer;
    EXPECT_TRUE(importer.SpecifyImportFile(CStr255_AC("school")));
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(DatabaseFiles, TheFirstTenRecordsAndTheirFieldCount) {
    std::string bytes = "Unique ID List\th\r";
    for (int n = 1; n <= 12; ++n) {
        // Starting at 101 keeps the numbers three digits long, so the keys sort in the order they
        // are written.
        std::string line = "K" + std::to_string(100 + n);
        for (int f = 2; f <= 25; ++f)
            line += "\tf";
        bytes += line + "\r";
    }
    filetest::writeFile(dbFolder() / "school", bytes);
    TImporter importer;
    ASSERT_TRUE(importer.SpecifyImportFile(CStr255_AC("school")));
    SInt16 fieldCount = 0;
    // With the header taking one of the ten places, the preview reaches K109.
    std::unique_ptr<TDataList> first = importer.GetFirstTenRecords(fieldCount);
    EXPECT_EQ(first->GetSize(), 10) << "the header is among them";
    // The count is one more than the delimiters met: 24 tabs and the carriage return make 25, plus
    // one.
    EXPECT_EQ(fieldCount, 26) << "25 fields ended by a carriage return";
    // These 45 fields are reported as 41, one above the forty a record keeps, so counting stops
    // there. Without a closing carriage return, as in the next check, the count is the plain
    // number of fields.
    EXPECT_EQ(TImporter::ReadFieldsFromRecord2(std::string(44, '\t') + "x", nullptr, kDatabaseTab), 41);
    EXPECT_EQ(TImporter::ReadFieldsFromRecord2("a\tb\tc", nullptr, kDatabaseTab), 3);
    // The same importer reads again without a new SpecifyImportFile, so the preview must not use
    // up the records it showed.
    std::unique_ptr<TDataList> all = importer.ReadImportFile();
    EXPECT_EQ(all->GetSize(), 12) << "the full import skips the header";
}

TEST_F(DatabaseFiles, ABufferOfRecordsAndThePositionedRead) {
    // This differs from the file import, where a last line without its end still becomes a record.
    std::unique_ptr<TDataList> list =
        TImporter::ReadFieldsFromArrayWithDelimiter("A\ta2\rB\tb2\rtrailing", 13, kDatabaseTab);
    ASSERT_EQ(list->GetSize(), 2) << "text after the last record delimiter is no record";
    EXPECT_EQ(list->At(2)->Get(2).ToString(), "b2");

    filetest::writeFile(dbFolder() / "reply", "skip\rp1\tp2\tp3\tp4\tthe piece\rnext\r");
    TImporter importer;
    auto file = std::make_unique<TFile>(specIn(dbFolder(), "reply"));
    std::vector<char> buffer(static_cast<size_t>(kImportChunkBytes));
    // The result leaves out the first line and the four fields ahead of the piece, keeps the
    // closing carriage return and stops before the next line. The returned length bounds the text
    // in the buffer.
    const long length = importer.NewReadImportFileWithDelimiter(file.get(), 13, 9, buffer.data());
    EXPECT_EQ(std::string(buffer.data(), size_t(length)), "the piece\r");
}

TEST(DatabaseRecordsTest, FilterStringTakesOnePairOfQuotesAndTheControlCharacters) {
    // A pair is removed once, so ""x"" keeps its inner quotes, and a quote at one end stays. A
    // lone quote is the exception and becomes empty. The bytes 7F and FF do not count as control
    // characters.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"\"a\tb\"", "ab"}, {"\"start only", "\"start only"}, {"\"", ""},
        {"\"\"", ""},       {"\"\"x\"\"", "\"x\""},           {"plain", "plain"},
        {"end\"", "end\""}, {"\x7F\xFF", "\x7F\xFF"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(filterString(CStr255_AC(std::string_view(in))).ToString(), out) << in;
}

TEST(DatabaseRecordsTest, SortingAndKeySearchAgreeWithTheTestsOwnSort) {
    // The keys go in unsorted and SortList is not called, yet the searches below answer with
    // positions in key order: ADAMS 1, SMITH 2, TAYLOR 3.
    TDataList list;
    for (const char* key : {"TAYLOR", "ADAMS", "SMITH"}) {
        auto record = std::make_unique<TRecordObject>();
        record->Set(1, CStr255_AC(key));
        list.Insert(std::move(record));
    }
    EXPECT_EQ(list.GetEqualItemNo(CStr255_AC("sm"), 1), 2);
    // A key above all others gives the size plus one, so a caller must check the result against
    // the size before using it.
    EXPECT_EQ(list.GetEqualItemNo(CStr255_AC("zz"), 1), 4);
    EXPECT_EQ(list.GetEqualItemNo(CStr255_AC("smythe"), 1), 3) << "the first key not below it";
    EXPECT_EQ(list.GetEqualItemNoUnique(CStr255_AC("smi"), 1), 2) << "a prefix in any case";
    EXPECT_EQ(list.GetExactItemNo(CStr255_AC("smi"), 1), 4) << "a prefix is not the key";
    EXPECT_EQ(list.GetExactItemNo(CStr255_AC("smith"), 1), 2);

    // Random keys and second fields: the list's order is the test's own (field 3, then the key), and every key is
    // found where the test's sorted keys say.
    std::mt19937 random(7);
    TDataList many;
    std::vector<std::pair<std::string, std::string>> expected;
    for (int n = 0; n < 500; ++n) {
        std::string key;
        for (int k = 0; k < 6; ++k)
            key += char('A' + random() % 26);
        // Three possible values over 500 records make many ties, which is what puts the second
        // sort criterion to the test.
        const std::string third(1, char('a' + random() % 3));
        auto record = std::make_unique<TRecordObject>();
        record->Set(1, CStr255_AC(std::string_view(key)));
        record->Set(3, CStr255_AC(std::string_view(third)));
        many.Insert(std::move(record));
        expected.emplace_back(third, key);
    }
    many.SetSortField(3);
    many.SortList();
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::make_pair(std::string(1, char(std::toupper(a.first[0]))), a.second) <
               std::make_pair(std::string(1, char(std::toupper(b.first[0]))), b.second);
    });
    for (long i = 1; i <= many.GetSize(); ++i) {
        EXPECT_EQ(many.At(i)->Get(3).ToString(), expected[size_t(i - 1)].first) << i;
        EXPECT_EQ(many.At(i)->Get(1).ToString(), expected[size_t(i - 1)].second) << i;
    }
    // The search below is on field 1, so the list has to be in the order of that field again
    // first.
    many.SetSortField(1);
    many.SortList();
    std::vector<std::string> keys;
    for (const auto& e : expected)
        keys.push_back(e.second);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); i += 37) {
        const long found = many.GetEqualItemNo(CStr255_AC(std::string_view(keys[i])), 1);
        // The lower bound is the first of equal keys, so a duplicated key must be found at its
        // first record. The added 1 turns the index into a list position.
        const long first = long(std::lower_bound(keys.begin(), keys.end(), keys[i]) - keys.begin()) + 1;
        EXPECT_EQ(found, first) << keys[i];
    }
}

TEST(DatabaseRecordsTest, TheTextComparisonGroupsCaseAndAccentsAndOnlyEqualTextsAreEqual) {
    // Compared byte by byte the result would be the opposite, since a lower-case a has a higher
    // code than B.
    EXPECT_LT(CompareStrings(CStr255_AC("adams"), CStr255_AC("BAKER")), 0);
    // The literal is split because d and a are hex digits and would be read as part of the escape.
    EXPECT_LT(CompareStrings(CStr255_AC("\x81"
                                        "dams"),
                             CStr255_AC("Baker")),
              0)
        << "\xC5 sorts with A";
    // Texts that differ in case alone are grouped together but still have an order, so zero means
    // identical.
    EXPECT_NE(CompareStrings(CStr255_AC("smith"), CStr255_AC("SMITH")), 0);
    EXPECT_EQ(CompareStrings(CStr255_AC("SMITH"), CStr255_AC("SMITH")), 0);
    CStr255_AC text("ab\x8A"
                    "z");
    convertStringToUpper(text);
    EXPECT_EQ(text.ToString(), "AB\x8A"
                               "Z")
        << "only ASCII letters";
}

TEST_F(DatabaseFiles, TheChooserListsOnlyVisibleDatabaseFilesAndNamesStayInTheFolder) {
    const FSSpec folder = folderRef(dbFolder());
    // The assertion returns from the lambda, which must therefore return nothing; the test itself
    // goes on.
    const auto create = [&](const char* name, OSType creator, OSType type) {
        FSSpec spec = specIn(dbFolder(), name);
        ASSERT_EQ(FSpCreate(&spec, creator, type, 0), noErr) << name;
    };
    create("Lincoln High", kDatabaseFileCreator, kDatabaseFileType);
    // This and the next three entries each miss one condition: creator, type, visible name, being
    // a file. Adams Elementary is created last but expected first, so the listing is in name
    // order.
    create("other creator", FOUR_CHAR_CODE("ttxt"), kDatabaseFileType);
    create("labels", kDatabaseFileCreator, FOUR_CHAR_CODE("hvkl"));
    create(".hidden", kDatabaseFileCreator, kDatabaseFileType);
    fs::create_directories(dbFolder() / "a folder");
    create("Adams Elementary", kDatabaseFileCreator, kDatabaseFileType);
    std::vector<std::string> names;
    for (const auto& file : getFilesInFolder(folder))
        names.push_back(file->GetName().ToString());
    EXPECT_EQ(names, (std::vector<std::string>{"Adams Elementary", "Lincoln High"}));

    // A school name is one file in the database folder: '/' stays inside the name, the names that are no file are
    // refused.
    FSSpec spec{};
    ASSERT_EQ(makeSchoolDatabaseFileSpec(CStr255_AC("A/B"), spec), noErr);
    ASSERT_EQ(FSpCreate(&spec, kDatabaseFileCreator, kDatabaseFileType, 0), noErr);
    // On disk the slash is stored as a colon, so no folder named A comes into being.
    EXPECT_TRUE(fs::exists(dbFolder() / "A:B"));
    EXPECT_FALSE(fs::exists(dbFolder() / "A"));
    for (const char* bad : {"", ".", ".."})
        EXPECT_EQ(makeSchoolDatabaseFileSpec(CStr255_AC(bad), spec), bdNamErr) << bad;
    // The explicit length keeps the zero byte inside the name; without it the name would be a
    // plain, acceptable "a".
    EXPECT_EQ(makeSchoolDatabaseFileSpec(CStr255_AC(std::string_view("a\0b", 3)), spec), bdNamErr);
}

} // namespace
