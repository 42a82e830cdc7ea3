// Day folders and processed-photo records over a temporary folder.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/DayFolders.h"

namespace {

using namespace filetree;

// Checks how the working day is derived from the clock and a time shift, how processed-photo
// records are written and read back, and how file dates are changed. The day tests set the
// fixture's clock and compare the month, day and year that come back. The other two work on files
// in the fixture's temporary tree and also read the stored record or the file's dates directly.
class DayFoldersTest : public FileTreeTest {};

TEST_F(DayFoldersTest, TheDayMovesBackByTheShift) {
    struct Case {
        DateTimeRec now;
        SInt16 hours, minutes;
        SInt16 month, day, year;
    };
    // At 02:30 a three-hour shift reaches 23:30 the day before, while 03:00 reaches exactly
    // midnight and keeps its date. The next two rows cross a month end and a year end, and the
    // last shows that a zero shift changes nothing.
    const Case cases[] = {
        {{2009, 5, 15, 2, 30, 0, 1}, 3, 0, 5, 14, 2009}, {{2009, 5, 15, 3, 0, 0, 1}, 3, 0, 5, 15, 2009},
        {{2009, 3, 1, 0, 10, 0, 1}, 3, 0, 2, 28, 2009},  {{2010, 1, 1, 0, 10, 0, 1}, 3, 0, 12, 31, 2009},
        {{2010, 1, 1, 0, 10, 0, 1}, 0, 0, 1, 1, 2010},
    };
    for (const auto& c : cases) {
        clock->setLocalDate(c.now);
        SInt16 month = 0, day = 0, year = 0;
        EXPECT_TRUE(computeCurrentDaysFolderString(c.hours, c.minutes, &month, &day, &year));
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(year, c.year);
    }
}

// The shift is elapsed time: on the nights the clocks change, three hours before 03:30 is not 00:30.
TEST_F(DayFoldersTest, TheShiftIsElapsedTimeAcrossAChangeOfTheClocks) {
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv; after this,
    // previous serves only as a test for null.
    const std::string saved = previous ? previous : "";
    // US Eastern: forward on the second Sunday of March, back on the first Sunday of November, both at 02:00.
    ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    ::tzset();
    struct Case {
        DateTimeRec now;
        SInt16 month, day;
    };
    // Taking three hours off the clock face would give a wrong day in two rows: 03:30 on 8 March
    // would become 00:30 the same day, and 02:30 on 1 November would become 23:30 on 31 October.
    const Case cases[] = {
        {{2009, 3, 8, 3, 30, 0, 1}, 3, 7},    // 03:30 EDT: three hours earlier is 23:30 EST the day before
        {{2009, 3, 8, 4, 30, 0, 1}, 3, 8},    // 04:30 EDT: 00:30 EST
        {{2009, 11, 1, 2, 30, 0, 1}, 11, 1},  // 02:30 EST: 00:30 EDT the same day
        {{2009, 11, 1, 1, 30, 0, 1}, 10, 31}, // 01:30 EDT (its first pass): 22:30 the day before
        {{2009, 5, 15, 2, 30, 0, 1}, 5, 14},
    };
    for (const auto& c : cases) {
        clock->setLocalDate(c.now);
        SInt16 month = 0, day = 0, year = 0;
        EXPECT_TRUE(computeCurrentDaysFolderString(3, 0, &month, &day, &year));
        EXPECT_EQ(month, c.month) << c.now.month << "/" << c.now.day << " " << c.now.hour << ":" << c.now.minute;
        EXPECT_EQ(day, c.day) << c.now.month << "/" << c.now.day << " " << c.now.hour << ":" << c.now.minute;
    }
    // An unset TZ is not the same as an empty one, hence the two branches. The checks above are
    // EXPECTs, which do not return early, so a failed check still reaches this restore.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A record sits in ProcessedInfoFolder beside the picture, named after the picture without its
// extension, and holds one boolean per number: 1 becomes wrotePkg01. Updating with 2 must add its
// key and keep the first.
TEST_F(DayFoldersTest, ProcessedPhotoRecords) {
    fs::create_directories(tree() / "Sitting");
    std::string picture = (tree() / "Sitting" / "IMG_0001.JPG").string();
    writeFile(picture, "x");
    EXPECT_FALSE(processedPhotoFile(1, picture.c_str()));
    ASSERT_TRUE(updateProcessFile(1, picture.c_str()));
    fs::path record = tree() / "Sitting" / "ProcessedInfoFolder" / "IMG_0001.plist";
    ASSERT_TRUE(fs::exists(record));
    EXPECT_TRUE(processedPhotoFile(1, picture.c_str()));
    EXPECT_FALSE(processedPhotoFile(2, picture.c_str()));
    ASSERT_TRUE(updateProcessFile(2, picture.c_str()));
    auto stored = cocoa::PlistValue::fromFile(record);
    ASSERT_TRUE(stored && stored->isDictionary());
    EXPECT_EQ(stored->find("version")->string(), "v1.0.1");
    EXPECT_TRUE(stored->find("wrotePkg01")->boolean());
    EXPECT_TRUE(stored->find("wrotePkg02")->boolean());
    // The other picture of the same name shares the record.
    std::string tiff = (tree() / "Sitting" / "IMG_0001.tif").string();
    // No tif file is written, so the answer comes from the record alone.
    EXPECT_TRUE(processedPhotoFile(2, tiff.c_str()));

    // Keys already in a record are kept; a record that is no dictionary is replaced.
    cocoa::PlistDictionary extra{{"other", cocoa::PlistValue("kept")}};
    std::string xml = cocoa::PlistValue(extra).toXML();
    writeFile(tree() / "Sitting" / "ProcessedInfoFolder" / "B.plist", xml);
    std::string b = (tree() / "Sitting" / "B.jpg").string();
    ASSERT_TRUE(updateProcessFile(3, b.c_str()));
    auto kept = cocoa::PlistValue::fromFile(tree() / "Sitting" / "ProcessedInfoFolder" / "B.plist");
    EXPECT_EQ(kept->find("other")->string(), "kept");
    writeFile(tree() / "Sitting" / "ProcessedInfoFolder" / "C.plist", "not a property list");
    std::string cPath = (tree() / "Sitting" / "C.jpg").string();
    ASSERT_TRUE(updateProcessFile(4, cPath.c_str()));
    EXPECT_TRUE(processedPhotoFile(4, cPath.c_str()));

    // A folder that cannot hold the records gives false.
    writeFile(tree() / "Blocked", "");
    fs::create_directories(tree() / "Other");
    writeFile(tree() / "Other" / "ProcessedInfoFolder", "a file, not a folder");
    std::string blocked = (tree() / "Other" / "pic.jpg").string();
    EXPECT_FALSE(updateProcessFile(1, blocked.c_str()));
    EXPECT_FALSE(updateProcessFile(1, nullptr));
}

TEST_F(DayFoldersTest, ChangingFileDates) {
    writeFile(tree() / "file.jpg", "x");
    std::string path = (tree() / "file.jpg").string();
    cocoa::PlistValue date(cocoa::PlistDate{300000000}); // 2010-07-05 05:20:00 UTC
    EXPECT_TRUE(changeFileAttributes(path.c_str(), "nsfilecreationdate", &date));
    auto dates = files::GetFileDates(path);
    ASSERT_TRUE(dates && dates->creation);
    // Plist dates count from 2001 and file dates from 1970; 978307200 is the seconds between, so
    // 1278307200 is expected.
    EXPECT_DOUBLE_EQ(*dates->creation, 300000000 + 978307200.0);
    EXPECT_TRUE(changeFileAttributes(path.c_str(), NSFileModificationDate, &date));
    EXPECT_DOUBLE_EQ(files::GetFileDates(path)->modification, 300000000 + 978307200.0);

    cocoa::PlistValue text("2010-07-05");
    // Each refusal differs from a working call in one argument: a text value, an unsupported
    // attribute, a null path, a null attribute name, a missing file.
    EXPECT_FALSE(changeFileAttributes(path.c_str(), NSFileCreationDate, &text));
    EXPECT_FALSE(changeFileAttributes(path.c_str(), "NSFileOwnerAccountName", &date));
    EXPECT_FALSE(changeFileAttributes(nullptr, NSFileCreationDate, &date));
    EXPECT_FALSE(changeFileAttributes(path.c_str(), nullptr, &date));
    EXPECT_FALSE(changeFileAttributes((tree() / "missing").c_str(), NSFileCreationDate, &date));
}

} // namespace
