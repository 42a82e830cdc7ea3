// Capture dates from a JPEG with real EXIF metadata (tests/data/capture-2009-05-17.jpg, made with libjpeg and an
// EXIF block holding DateTimeOriginal "2009:05:17 14:22:31"), the file-date fallbacks and the date copy.

#include "cmake/TestPaths.h"
#include "foundation/tests/FileTreeSupport.h"

#include "foundation/CaptureDates.h"
#include "foundation/DayFolders.h"

#include <cstdlib>
#include <ctime>

namespace {

using namespace filetree;

constexpr double kSeconds1970To2001 = 978307200.0;

// Runs the test under a time zone and puts the one before back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            fPrevious = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (fPrevious)
            ::setenv("TZ", fPrevious->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> fPrevious;
};

class CaptureDatesTest : public FileTreeTest {
protected:
    // The fixture with its capture date text replaced (the same length, so the EXIF block stays valid).
    fs::path pictureTakenAt(const std::string& dateTime, const std::string& name) {
        std::string bytes = readFile(fs::path(NELV_TEST_DATA_DIR) / "capture-2009-05-17.jpg");
        size_t at = bytes.find("2009:05:17 14:22:31");
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, dateTime.size(), dateTime);
        fs::path file = tree() / name;
        writeFile(file, bytes);
        return file;
    }
    static double unixSeconds(const cocoa::PlistDate& d) { return d.secondsSince2001 + kSeconds1970To2001; }
};

TEST_F(CaptureDatesTest, TheCaptureDateIsTheCameraClockInTheZoneOfTheCaptureDay) {
    ScopedTimeZone zone("America/New_York");
    fs::path may = pictureTakenAt("2009:05:17 14:22:31", "may.jpg");
    auto date = GetInternalExifPictureCaptureDate(may.c_str(), false);
    ASSERT_TRUE(date.has_value());
    EXPECT_DOUBLE_EQ(unixSeconds(*date), 1242584551.0); // 18:22:31 UTC: summer time, UTC-4
    EXPECT_EQ(GetInternalPictureCaptureDate(may.c_str(), true), date);
    EXPECT_EQ(GetInternalPictureCaptureDate(may.c_str(), "{Exif}", "DateTimeOriginal", false), date);

    // A July picture read while it is January here keeps the summer offset of its own day.
    clock->setLocalDate(DateTimeRec{2010, 1, 15, 12, 0, 0, 6});
    fs::path july = pictureTakenAt("2009:07:17 14:22:31", "july.jpg");
    EXPECT_DOUBLE_EQ(unixSeconds(*GetInternalExifPictureCaptureDate(july.c_str(), false)), 1247854951.0);
    fs::path january = pictureTakenAt("2010:01:17 14:22:31", "january.jpg");
    EXPECT_DOUBLE_EQ(unixSeconds(*GetInternalExifPictureCaptureDate(january.c_str(), false)), 1263756151.0);

    fs::path broken = pictureTakenAt("2009:13:17 14:22:31", "broken.jpg");
    EXPECT_FALSE(GetInternalExifPictureCaptureDate(broken.c_str(), false).has_value());
    EXPECT_FALSE(GetInternalPictureCaptureDate(may.c_str(), "{Exif}", "Missing", false).has_value());
}

// The variants of the date text the metadata libraries give are read; days a month does not have are refused.
TEST_F(CaptureDatesTest, DateTextVariantsAndImpossibleDays) {
    ScopedTimeZone zone("UTC");
    struct Case {
        std::string text; // 19 bytes: the length of the fixture's text
        double expected;  // 0: no date
    };
    const Case cases[] = {
        {"2009:05:17 14:22:31", 1242570151.0},
        {"2009-05-17T14:22:31", 1242570151.0},
        {std::string("2009:05:17 14:22\0\0\0", 19), 1242570120.0}, // no seconds
        {"2009:05:17 14:22Z  ", 1242570120.0},
        {"2009:02:30 10:00:00", 0},
        {"2009:02:29 10:00:00", 0},
        {"2008:02:29 10:00:00", 1204279200.0},
        {"2009:04:31 10:00:00", 0},
        {"2009:05:17 14:2231 ", 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        fs::path picture = pictureTakenAt(c.text, "variant" + std::to_string(i++) + ".jpg");
        auto date = GetInternalExifPictureCaptureDate(picture.c_str(), false);
        if (c.expected == 0) {
            EXPECT_FALSE(date.has_value());
        } else {
            ASSERT_TRUE(date.has_value());
            EXPECT_DOUBLE_EQ(unixSeconds(*date), c.expected);
        }
    }
}

TEST_F(CaptureDatesTest, FileDatesStandInForMissingMetadata) {
    writeFile(tree() / "plain.jpg", "no metadata");
    std::string plain = (tree() / "plain.jpg").string();
    ASSERT_EQ(files::SetModificationDate(plain, 1300000000), noErr);
    // The Mac's 1904 zero date cannot be kept in a sidecar (its dates run from 1931); the 1970 one can.
    EXPECT_EQ(files::SetCreationDate(plain, -2082844800.0), paramErr);
    ASSERT_EQ(files::SetCreationDate(plain, 0), noErr); // the 1970 zero date
    EXPECT_DOUBLE_EQ(unixSeconds(*GetFileCreationDate(plain.c_str())), 1300000000);
    ASSERT_EQ(files::SetCreationDate(plain, 1200000000), noErr);
    EXPECT_DOUBLE_EQ(unixSeconds(*GetFileCreationDate(plain.c_str())), 1200000000);
    EXPECT_FALSE(GetFileCreationDate((tree() / "missing.jpg").c_str()).has_value());
    fs::path picture = pictureTakenAt("2009:05:17 14:22:31", "pic.jpg");
    ScopedTimeZone zone("UTC");
    EXPECT_DOUBLE_EQ(unixSeconds(*GetFileCreationDate(picture.c_str())), 1242570151.0);
}

TEST_F(CaptureDatesTest, CopyingTheDateOntoACopy) {
    ScopedTimeZone zone("UTC");
    fs::path picture = pictureTakenAt("2009:05:17 14:22:31", "source.jpg");
    writeFile(tree() / "copy.jpg", "copy");
    FSSpec source = specIn(tree(), "source.jpg");
    FSSpec copy = specIn(tree(), "copy.jpg");
    EXPECT_EQ(copyDateFromSourceToDestination(source, copy), noErr);
    EXPECT_DOUBLE_EQ(*files::GetFileDates(tree() / "copy.jpg")->creation, 1242570151.0);

    // Onto itself: nothing changes.
    EXPECT_EQ(copyDateFromSourceToDestination(source, source), noErr);
    EXPECT_FALSE(fs::exists(tree() / "._source.jpg"));
    // A destination that does not exist is left alone, without a message.
    FSSpec missing = specIn(tree(), "missing.jpg");
    EXPECT_EQ(copyDateFromSourceToDestination(source, missing), fnfErr);
    EXPECT_FALSE(fs::exists(tree() / "missing.jpg"));
    // A locked destination refuses the date, and the caller hears of it.
    writeFile(tree() / "locked.jpg", "locked");
    FSSpec locked = specIn(tree(), "locked.jpg");
    ASSERT_EQ(FSpSetFLock(&locked), noErr);
    EXPECT_NE(copyDateFromSourceToDestination(source, locked), noErr);
    EXPECT_FALSE(files::GetFileDates(tree() / "locked.jpg")->creation == 1242570151.0);
    // A folder neither gives nor takes a date.
    fs::create_directories(tree() / "Folder");
    FSSpec folder = specIn(tree(), "Folder");
    EXPECT_NE(copyDateFromSourceToDestination(source, folder), noErr);
    EXPECT_FALSE(fs::exists(tree() / "._Folder"));
    EXPECT_NE(copyDateFromSourceToDestination(folder, copy), noErr);
    EXPECT_EQ(alerts->count(), 0u);
}

// Through a symbolic link the creation date is the target's.
TEST_F(CaptureDatesTest, TheCreationDateThroughALinkIsTheTargets) {
    writeFile(tree() / "target.jpg", "t");
    ASSERT_EQ(files::SetCreationDate((tree() / "target.jpg").string(), 1200000000), noErr);
    fs::create_symlink(tree() / "target.jpg", tree() / "link.jpg");
    EXPECT_DOUBLE_EQ(*files::GetFileDates(tree() / "link.jpg")->creation, 1200000000.0);
    EXPECT_DOUBLE_EQ(unixSeconds(*GetFileCreationDate((tree() / "link.jpg").c_str())), 1200000000.0);
}

} // namespace
