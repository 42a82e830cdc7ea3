// The camera side's file filter: the station's own files are never pictures, and a school sitting's list takes only
// its student's pictures, or those created within the school date window.
#include "foundation/DebugLog.h"
#include "platform/files/Files.h"
#include "platform/macapp/TFile.h"
#include "prefs/DatabasePrefs.h"
#include "station/camera/tests/CameraMixInTestSupport.h"
#include "station/input/InputCustomerCalls.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace camerafilter {

using namespace mixintest;

// Seconds between 1904 (the file layer's dates) and 1970.
constexpr double kMacEpochOffset = 2082844800.0;

// Runs the camera side's filter on real files in the hot folder. The preferences, date window,
// database mode query and customer calls that steer it are global, so whatever a test changes here
// has to be undone in TearDown or it would reach the next test.
class CameraFileFilter : public CameraMixIn {
protected:
    void SetUp() override {
        CameraMixIn::SetUp();
        savedDatabase = *getMyDatabasePrefs();
        savedCustomerCalls = GetInputCustomerCalls();
    }
    void TearDown() override {
        // An empty window switches the date rule off, and the null query removes a lambda
        // installed by a test.
        setSchoolDateWindow({});
        setSpecialDatabaseModeQuery(nullptr);
        ResetInputCustomerCalls();
        InstallInputCustomerCalls(savedCustomerCalls);
        *getMyDatabasePrefs() = savedDatabase;
        // The base comes last, since the handler and the folder tree are its own.
        CameraMixIn::TearDown();
    }
    // A file of the hot folder, with the Finder type and creator given (none: a plain file).
    FSSpec fileNamed(const std::string& name, OSType type = 0, OSType creator = 0) {
        FSSpec spec = specIn(tree() / "hot", name);
        const std::optional<fs::path> path = files::SpecPath(spec);
        EXPECT_TRUE(path.has_value()) << name;
        if (path)
            filetest::writeFile(*path, "picture");
        // The Finder information is written only when a type or creator is given, so a plain file
        // really has none.
        if (type != 0 || creator != 0) {
            FInfo info{};
            info.fdType = type;
            info.fdCreator = creator;
            EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr) << name;
        }
        return spec;
    }
    // The camera side's answer (by name a combined handler answers as an input handler).
    TCameraHandler& camera() { return *handler; }
    // The file object is built from the bare reference each time, so the filter has to fetch type
    // and creator itself.
    bool accepts(const FSSpec& spec) {
        TFile file(spec);
        return camera().IsValidFile(&file);
    }
    // Switches school mode on and the acceptance of all files off. A test that wants other values
    // has to set them after this call.
    void schoolSitting(const char* student, bool inSitting = true) {
        getMyInputPrefs()->schoolPhotography = 1;
        getMyInputPrefs()->acceptAllFiles = 0;
        handler->SetStartSitting(inSitting);
        handler->SetCurrentStudent(CStr255_AC(student));
    }

    tDatabasePrefs savedDatabase{};
    InputCustomerCalls savedCustomerCalls;
};

TEST_F(CameraFileFilter, TheStationsOwnFilesAreNeverPicturesInAnyMode) {
    const FSSpec text = fileNamed("12345_notes.txt", FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("HVKz"));
    const FSSpec adpr = fileNamed("12345_set.adp", FOUR_CHAR_CODE("adpr"), FOUR_CHAR_CODE("????"));
    const FSSpec otherText = fileNamed("12345_other.txt", FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"));
    for (const bool school : {false, true}) {
        SCOPED_TRACE(school ? "school sitting" : "no school mode");
        if (school)
            schoolSitting("12345");
        EXPECT_FALSE(accepts(text));
        EXPECT_FALSE(accepts(adpr));
        EXPECT_TRUE(accepts(otherText)) << "another program's text file is left to the input side's name rules";
        // The file object made from a bare reference, as the folder lists make it, knows nothing of the Finder
        // information: the filter reads it from the file; one that carries it is believed.
        TFile told(text);
        told.SetFileType(FOUR_CHAR_CODE("TEXT"));
        told.SetFileCreator(FOUR_CHAR_CODE("HVKz"));
        EXPECT_FALSE(camera().IsValidFile(&told));
    }
}

TEST_F(CameraFileFilter, ASchoolSittingTakesOnlyItsStudentsPictures) {
    // By default a name passes if it begins with the student's ID, so 123456_001.JPG passes for
    // 12345. With exact matching the part before "_" must equal the ID: "123456" is not "12345". A
    // name without "_" is compared without its extension. The special database mode keeps the
    // filter on even outside a sitting.
    struct Case {
        const char* label;
        bool school, inSitting, specialDb, acceptAll, exact;
        const char* student;
        const char* name;
        bool accepted;
    } cases[] = {
        {"no school mode", false, true, false, false, false, "12345", "54321_001.JPG", true},
        {"the student's", true, true, false, false, false, "12345", "12345_001.JPG", true},
        {"another student's", true, true, false, false, false, "12345", "54321_001.JPG", false},
        {"in any letter case", true, true, false, false, false, "smith", "SMITH_001.JPG", true},
        {"a name that begins with the ID", true, true, false, false, false, "12345", "123456_001.JPG", true},
        {"exact: a longer customer part", true, true, false, false, true, "12345", "123456_001.JPG", false},
        {"exact: the customer part", true, true, false, false, true, "12345", "12345_001.JPG", true},
        {"exact: a name without _", true, true, false, false, true, "SMITH", "smith.jpg", true},
        {"every file accepted", true, true, false, true, false, "12345", "54321_001.JPG", true},
        {"no sitting", true, false, false, false, false, "12345", "54321_001.JPG", true},
        {"special database mode", true, false, true, false, false, "12345", "54321_001.JPG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        schoolSitting(c.student, c.inSitting);
        // These follow schoolSitting on purpose, because it sets both fields itself and would
        // overwrite the row's values.
        getMyInputPrefs()->schoolPhotography = c.school ? 1 : 0;
        getMyInputPrefs()->acceptAllFiles = c.acceptAll ? 1 : 0;
        getMyDatabasePrefs()->exactMatch = c.exact ? 1 : 0;
        // The installed query outlives this round of the loop, so it captures a plain bool by
        // value and not the reference to the row.
        const bool special = c.specialDb;
        setSpecialDatabaseModeQuery([special] { return special; });
        EXPECT_EQ(accepts(fileNamed(c.name)), c.accepted);
        // Several rows use the same file name, so each one starts without the file left by the row
        // before.
        fs::remove(tree() / "hot" / c.name);
    }
}

TEST_F(CameraFileFilter, WithoutAStudentTheFirstFileNamesOne) {
    // In the special database mode, outside a sitting: the customer file of the folder names the student, else the
    // file's own name does; the next files must then be that student's.
    setSpecialDatabaseModeQuery([] { return true; });
    schoolSitting("???", false);
    EXPECT_TRUE(accepts(fileNamed("SMITH_001.JPG")));
    EXPECT_EQ(handler->GetCurrentStudent().ToString(), "SMITH");
    EXPECT_FALSE(accepts(fileNamed("JONES_001.JPG")));

    InputCustomerCalls calls;
    // Answers JONES only for an empty current name with byName set, so the result below also shows
    // that the unknown student reaches this call as an empty name.
    calls.nextCustomer = [](const CStr255_AC& current, const FSSpec&, bool byName, UInt32) {
        return current.IsEmpty() && byName ? CStr255_AC("JONES") : CStr255_AC();
    };
    InstallInputCustomerCalls(calls);
    // The first half left SMITH as the student, so the unknown state has to be restored before the
    // customer file can be asked.
    handler->SetCurrentStudent(CStr255_AC("???"));
    // The file is refused and yet the student changes: the customer file is asked first, and the
    // file is then judged against its answer.
    EXPECT_FALSE(accepts(fileNamed("SMITH_002.JPG"))) << "the customer file names JONES";
    EXPECT_EQ(handler->GetCurrentStudent().ToString(), "JONES");
    EXPECT_TRUE(accepts(fileNamed("JONES_002.JPG")));
}

TEST_F(CameraFileFilter, TheSchoolDateWindowTakesTheFilesCreatedWithinItAndLogsOnlyToTheStationsOwnLog) {
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // Copied at once, because setenv may invalidate the pointer from getenv; later the pointer is
    // only compared with null.
    const std::string savedState = oldState != nullptr ? oldState : "";
    fs::create_directories(tree() / "state");
    setenv("XDG_STATE_HOME", (tree() / "state").c_str(), 1);

    schoolSitting("12345");
    const double begin = 1700000000.0;
    // The window is given in seconds since 1904: 1700000000 + 2082844800 = 3782844800, which fits
    // an unsigned 32-bit number but not a signed one.
    setSchoolDateWindow({true, UInt32(begin + kMacEpochOffset), UInt32(begin + 3600 + kMacEpochOffset)});
    struct Case {
        const char* name;
        double created;
        bool accepted;
    } cases[] = {
        {"54321_early.JPG", begin - 1, false},    {"54321_begin.JPG", begin, true},
        {"54321_within.JPG", begin + 1800, true}, {"54321_end.JPG", begin + 3600, true},
        {"54321_late.JPG", begin + 3601, false},
    };
    // Collects what the filter writes to the standard error stream, so that the test can show no
    // picture name was sent there.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FSSpec spec = fileNamed(c.name);
        ASSERT_EQ(files::SetCreationDate(*files::SpecPath(spec), c.created), noErr);
        EXPECT_EQ(accepts(spec), c.accepted) << "the student's ID does not count while the window is on";
    }
    const std::string systemLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(systemLog.find("54321_"), std::string::npos) << systemLog;
    std::ifstream log(debugLogFilePath());
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string own((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(own.find("54321_begin.JPG"), std::string::npos) << own;

    // A variable that was not set is removed again; setting it to an empty text would not be the
    // same state.
    if (oldState != nullptr)
        setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST_F(CameraFileFilter, TheInputSideAsksTheCurrentCameraHandlerFirst) {
    // The list of a school sitting refuses another student's picture that its name would let in.
    getMyInputPrefs()->inputType = 2;
    schoolSitting("12345");
    // Registers a bare pointer to the fixture's handler for the whole program, so it has to be
    // cleared at the end, before that handler is destroyed.
    setCurrentCameraHandler(handler.get());
    EXPECT_TRUE(handler->AddFileToList(fileNamed("12345_001.JPG")));
    EXPECT_FALSE(handler->AddFileToList(fileNamed("54321_001.JPG")));
    // The refused file must not have been added to the list either, so the count stays at 1.
    EXPECT_EQ(handler->GetNumberOfFiles(), 1);
    setCurrentCameraHandler(nullptr);
}

} // namespace camerafilter
