// The settings codecs (readers, the settings file, the one-time copy), the secret store of the password, the
// message log, the capture dates, and the file operations on the three trees.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/MessageLog.h"
#include "uploader/PictureMetadata.h"
#include "uploader/Preferences.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    // Bytes come back unchanged because of binary mode. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The settings are shared by the whole process, so the fixture points them at a temporary folder
// before a test and detaches them after it. Tests start from the factory file and may change any
// key without touching the real settings of the user or of the next test.
class UploaderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder may itself lie behind a symbolic link. Resolving it here lets tests
        // compare paths as plain strings, as the one on original paths does.
        root = fs::weakly_canonical(folder.path());
        // The folder is switched before the shared instance is reset, so the factory values loaded
        // next belong to this test's config folder.
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
        // settings that were not loaded.
        ASSERT_TRUE(
            setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"));
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the settings have let go of the
        // folder by the time its owner goes.
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }
    // The shared instance is fetched on each call and not kept in a member, because a test may
    // reset it halfway through.
    cocoa::NSUserDefaults& defaults() { return cocoa::NSUserDefaults::standardUserDefaults(); }

    TempFolder folder;
    fs::path root;
};

TEST_F(UploaderSettingsTest, FactoryFileHoldsEveryListKeyAndAnEmptyLogin) {
    for (const std::string& key : initPrefKeyNameArray())
        EXPECT_TRUE(defaults().objectForKey(key)) << key;
    // The count pins the list: a key added to it or dropped from it fails here until the number is
    // changed on purpose.
    EXPECT_EQ(initPrefKeyNameArray().size(), 18u);
    EXPECT_EQ(Preferences::getCurUserLoginName(), "");
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "");
    // No address of a service is built in: the operator names it, and until then no round starts.
    EXPECT_EQ(Preferences::getPrefQelURL(), "");
    EXPECT_EQ(Preferences::getQelFuseAction(), "upload.upload");
    EXPECT_EQ(Preferences::getPrefCheckHiResOrderFuseAction(), "orders.v4check");
    EXPECT_TRUE(Preferences::getPrefUploadHiResOrderFuseAction());
}

TEST_F(UploaderSettingsTest, SecondsBetweenScansOfZeroOrBelowCountAsMissing) {
    struct Case {
        cocoa::PlistValue stored;
        std::optional<double> read;
    } cases[] = {{45, 45.0}, {0, std::nullopt}, {-5, std::nullopt}, {"0", std::nullopt}, {2.5, 2.5}};
    // Both the integer 0 and the text "0" must read as missing, while 2.5 has to come back with
    // its fraction. These numbers are exact in binary, so plain equality is enough.
    for (const Case& c : cases) {
        defaults().setObject(c.stored, kPrefSecondsBetweenScans);
        EXPECT_EQ(Preferences::getPrefSecondsBetweenScans(), c.read);
    }
}

TEST_F(UploaderSettingsTest, BooleanReadersAndDerivedReaders) {
    defaults().setObject("YES", kPrefFormBaseIdFromFileName);
    EXPECT_TRUE(Preferences::getPrefFormBaseIdFromFileName());
    defaults().setObject("no", kPrefFormBaseIdFromFileName);
    EXPECT_FALSE(Preferences::getPrefFormBaseIdFromFileName());
    // With false stored under this key the expected answer is true, so the reader must not be
    // taken for a plain getter of its key.
    defaults().setObject(false, "prefUseEventName");
    EXPECT_TRUE(Preferences::getUseEventName());
    // Without the factory file the key is missing, and the reader stores false under it.
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    // The read has to come before the check of the domain below, since the read is what puts the
    // key there. From here on the factory values are gone, and the rest of the test sets the keys
    // it needs itself.
    EXPECT_FALSE(Preferences::getPrefDeleteEmptyFtpFolders());
    EXPECT_TRUE(defaults().persistentDomain().count("prefDeleteEmptyFtpFolders"));
    // The tag acts as two independent bits: 1 switches on the search of the original path and 2
    // the alternate path. So 3, which is 1 + 2, gives both, and 0 gives neither.
    for (auto [tag, always, alternate] :
         {std::tuple{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}}) {
        defaults().setObject(tag, kPrefSearchPathMethodTag);
        EXPECT_EQ(Preferences::getPrefAlwaysSearchOriginalPath(), always) << tag;
        EXPECT_EQ(Preferences::getPrefDoUseQelHiResAlternatePath1(), alternate) << tag;
    }
    Preferences::setText(kPrefLocalMasterMirrorSiteFolder, "/Photos/Mirror/");
    // The problem folder is a sibling of the mirror folder. The slash at the end of
    // "/Photos/Mirror/" must not count as a level of its own, or the result would land inside
    // Mirror.
    EXPECT_EQ(Preferences::getLocalProblemUploadFolder(), "/Photos/Problem Folder");
}

TEST_F(UploaderSettingsTest, ThePasswordLivesOnlyInTheSecretStore) {
    Preferences::setText(kUserLoginName, "anna");
    // A plain value (an earlier version, a loaded file) is moved into the store and out of the settings.
    defaults().setObject("plain-pw", kUserLoginPassword);
    // Reading the password is what moves it, so the checks that it has left the settings must
    // follow this call.
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "plain-pw");
    EXPECT_FALSE(defaults().persistentDomain().count(kUserLoginPassword));
    // This brings the settings file up to date, so that the search below looks at what is really
    // on disk and not just at the values in memory.
    defaults().synchronize();
    EXPECT_EQ(readFile(defaults().file()).find("plain-pw"), std::string::npos);
    fs::path secrets = root / "config" / (std::string(kLoginPasswordService) + ".secrets.plist");
    struct stat st {};
    ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The settings file leaves the password and every key outside the list out.
    Preferences::setText(kPrefQelURL, "https://other.example.com/");
    // Both values set here differ from those in the file loaded further down. That way a URL that
    // stays and a flag that flips can be told apart from values that were never touched.
    defaults().setObject(true, "prefAutoSynchronize");
    fs::path file = root / settingsFileName("saved");
    EXPECT_EQ(file.filename(), "saved.plist");
    // The extension is added to a bare name such as "saved" but not doubled on one that already
    // has it.
    EXPECT_EQ(settingsFileName("x.plist"), "x.plist");
    ASSERT_TRUE(savePreferencesToFile(file));
    auto saved = cocoa::PlistValue::fromFile(file);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->find(kUserLoginPassword));
    EXPECT_FALSE(saved->find(kPrefQelURL));
    EXPECT_TRUE(saved->find("prefAutoSynchronize"));
    // The lookup above covers one key; searching the raw text also finds the password under any
    // other key.
    EXPECT_EQ(readFile(file).find("plain-pw"), std::string::npos);

    // Loading takes only keys of the list; a password in the file goes into the store.
    cocoa::PlistDictionary incoming{
        {kPrefQelURL, "http://evil.example.com/"}, {"prefAutoSynchronize", false}, {kUserLoginPassword, "loaded-pw"}};
    ASSERT_TRUE(cocoa::PlistValue(incoming).writeToFile(root / "in.plist"));
    ASSERT_TRUE(loadPreferencesFromFile(root / "in.plist"));
    EXPECT_EQ(Preferences::getPrefQelURL(), "https://other.example.com/");
    EXPECT_FALSE(Preferences::getDoAutoSynchronize());
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "loaded-pw");
    EXPECT_FALSE(defaults().persistentDomain().count(kUserLoginPassword));
}

TEST_F(UploaderSettingsTest, TheOldSettingsAreCopiedOnce) {
    fs::path old = root / "old.plist";
    ASSERT_TRUE(cocoa::PlistValue(cocoa::PlistDictionary{{kUserLoginName, "bob"},
                                                         {kUserLoginPassword, "old-pw"},
                                                         {kPrefQelURL, "http://ignored/"},
                                                         {kPrefDoCopyOldFtpPref, true}})
                    .writeToFile(old));
    // The old file passes the same filter as a loaded one: the login name is taken, the password
    // goes to the secret store and the URL is ignored.
    copyOldPreferencesOnce(old);
    EXPECT_EQ(Preferences::getCurUserLoginName(), "bob");
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "old-pw");
    EXPECT_NE(Preferences::getPrefQelURL(), "http://ignored/");
    EXPECT_FALSE(defaults().persistentDomain().count(kUserLoginPassword));
    Preferences::setText(kUserLoginName, "carol");
    // The old file still holds true under kPrefDoCopyOldFtpPref, yet a second call must change
    // nothing. Otherwise each start would overwrite a login name the user has since edited, here
    // "carol" with "bob".
    copyOldPreferencesOnce(old);
    EXPECT_EQ(Preferences::getCurUserLoginName(), "carol");
}

TEST_F(UploaderSettingsTest, MessageLogLinesAreCutAndTheLogStaysUsableAfterClosing) {
    std::string consoleLines;
    std::mutex lock;
    // Messages can arrive from several writer threads at once, so the sink locks before it
    // appends. It holds references to two local variables and must therefore be removed before
    // this test returns.
    cocoa::SetConsoleSink([&](const std::string& line) {
        std::lock_guard guard(lock);
        consoleLines += line + "\n";
    });
    fs::path log = root / "Log.txt";
    MessageLog::InitLogAt(log);
    MessageLog::LogMessage(std::string(2000, 'x'));
    // The percent signs must reach the log as they are. If the message were used as a format
    // string, %s would read an argument that does not exist.
    MessageLog::LogMessage("100% done %s", false);
    // Writers on other threads while the log closes: each finds it open or closed, never half gone.
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([] {
            for (int n = 0; n < 200; ++n)
                MessageLog::LogMessage("busy");
        });
    // Closing before the joins is what lets the close fall among the 4 x 200 writes; after the
    // joins it would meet no writer at all.
    MessageLog::CloseLog();
    for (auto& w : writers)
        w.join();
    // With the writers joined, no other message can slip between the notice about the closed log
    // and this text, which the last check expects on adjacent lines.
    MessageLog::LogMessage("after", true);
    cocoa::SetConsoleSink({});
    std::ifstream in(log);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The 2000 characters come out as a line of 999, not counting the newline that getline drops.
    // The newline survives the cut, so the next message starts on a line of its own.
    EXPECT_EQ(first.size(), 999u);
    EXPECT_NE(second.find("] ==> 100% done %s"), std::string::npos);
    EXPECT_EQ(readFile(log).find("after"), std::string::npos);
    EXPECT_NE(consoleLines.find("Logfile may be closed already????\nNSLog = after"), std::string::npos);
}

TEST_F(UploaderSettingsTest, OnlyItsOwnerReadsTheMessageLog) {
    const fs::path log = root / "Log.txt";
    // The second pass reuses the log left by the first and widens it to 0644. A mode given at
    // creation has no effect on an existing file, so opening the log must also tighten one that is
    // already there.
    for (const bool earlier : {false, true}) {
        if (earlier)
            fs::permissions(log, fs::perms(0644));
        MessageLog::InitLogAt(log);
        MessageLog::LogMessage("line");
        MessageLog::CloseLog();
        EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << (earlier ? "an earlier run's log" : "a new log");
    }
}

TEST_F(UploaderSettingsTest, ConsoleLogNamesUseTheWeekBasedYear) {
    ScopedEnv zone("TZ", "UTC");
    // The C library may keep the zone it read earlier, so tzset makes it take up the new TZ before
    // any date is formatted.
    tzset();
    // 2024-12-30 is in week 1 of 2025; 2021-01-01 in week 53 of 2020; 2026-06-15 in its own year.
    EXPECT_EQ(ConsoleLogFileFor("/D", 1735516800).filename(), "myConsole_2025-12-30.log");
    // Just the year is taken from the week; month and day stay those of the calendar. So 1 January
    // 2021 is named 2020-01-01, not 2020-12-31.
    EXPECT_EQ(ConsoleLogFileFor("/D", 1609459200).filename(), "myConsole_2020-01-01.log");
    EXPECT_EQ(ConsoleLogFileFor("/D", 1781481600).filename(), "myConsole_2026-06-15.log");
}

// In a child process, so the test's own standard error stays as it is.
TEST_F(UploaderSettingsTest, TheConsoleLogIsMadeWhereverItCanBeAndStandardErrorIsNeverLeftClosed) {
    struct Case {
        const char* what;
        bool documentsIsAFile;  // something other than a folder stands at ~/Documents
        bool stateIsAFile;      // ... and at the state folder
        bool stderrClosed;      // the program was started with standard error closed
        const char* expectedIn; // the folder of the console log below the home, or "" for none
    } cases[] = {
        {"a fresh home", false, false, false, "Documents"},
        {"started with standard error closed", false, false, true, "Documents"},
        {"Documents cannot be made", true, false, false, ".local/state/Nelv-FTPUploader"},
        {"no place for the log", true, true, false, ""},
        {"no place, standard error closed", true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A home for each case keeps the logs and the blocking files of one case out of the next,
        // which the exact comparison of the log text relies on.
        const fs::path home = root / "home" / c.what;
        fs::create_directories(home);
        if (c.documentsIsAFile)
            testing_support::WriteBytes(home / "Documents", {1});
        // A plain file at .local blocks the state folder from above, since no folder can be made
        // below a file.
        if (c.stateIsAFile)
            testing_support::WriteBytes(home / ".local", {1});
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_DOCUMENTS_DIR");
            ::unsetenv("XDG_STATE_HOME");
            if (c.stderrClosed)
                ::close(2);
            const fs::path used = RedirectConsoleToLogFile();
            std::fputs("a console line\n", stderr);
            // _exit does not flush the stdio buffers, so the line is pushed out by hand before the
            // child ends.
            std::fflush(stderr);
            // The next descriptor opened must not be standard error's (a display connection took it).
            const int next = ::open("/dev/null", O_RDONLY);
            if (next == 2)
                ::_exit(3);
            ::_exit(used.empty() == (c.expectedIn[0] == '\0') ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // An EXPECT in the child would be recorded in the child's copy of the test state and lost,
        // so the result travels in the exit status: 3 means descriptor 2 was free, 4 that the
        // returned path was empty when a log was expected, or the reverse.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (c.expectedIn[0] == '\0')
            continue;
        // The path the child received stays in the child's memory, so the parent works out the
        // name again from the home folder and the current time.
        const fs::path log = ConsoleLogFileFor(home / c.expectedIn, double(std::time(nullptr)));
        EXPECT_EQ(readFile(log), "a console line\n");
        struct stat st {};
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(UploaderSettingsTest, ExifCaptureDateIsReadWithTheOffsetOfItsOwnDate) {
    if (::system("command -v exiftool > /dev/null") != 0)
        GTEST_SKIP() << "exiftool is not installed";
    ScopedEnv zone("TZ", "Europe/Berlin");
    tzset();
    fs::path file = root / "july.jpg";
    testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(8, 8));
    ASSERT_EQ(
        ::system(("exiftool -q -overwrite_original '-DateTimeOriginal=2009:07:17 14:22:01' '" + file.string() + "'")
                     .c_str()),
        0);
    // Summer time: 14:22:01 +0200 is 12:22:01 UTC, whatever the offset on the day of reading.
    EXPECT_EQ(GetInternalPictureCaptureDate(file.string(), "{Exif}", "DateTimeOriginal"), 1247833321.0);
    EXPECT_EQ(GetAndUpdateFileCreationDate(file.string(), true), 1247833321.0);
    // With false the date of the file itself is returned, and the file was written moments ago.
    // The 120 seconds leave room for a slow run.
    auto fileDate = GetAndUpdateFileCreationDate(file.string(), false);
    ASSERT_TRUE(fileDate);
    EXPECT_NEAR(*fileDate, double(std::time(nullptr)), 120);
    // Formatting goes back through the same summer offset, so 12:22:01 UTC shows again as the
    // 14:22:01 written into the picture.
    EXPECT_EQ(FormatLocalDate(1247833321), "2009-07-17 14:22:01");
    unsetenv("TZ");
}

TEST_F(UploaderSettingsTest, EmptyFoldersGoOneLevelPerWalkAndOnlyWhileEmpty) {
    fs::path source = root / "Source";
    fs::create_directories(source / "A/B");
    fs::create_directories(source / "Keep");
    testing_support::WriteBytes(source / "Keep/pic.jpg", {1});
    fs::create_directories(source / "Store");
    testing_support::WriteBytes(source / "Store/.DS_Store", {1});
    fs::create_directories(source / "Hidden");
    testing_support::WriteBytes(source / "Hidden/.other", {1});
    // A still holds B when the walk judges it, so the first walk removes B and the second removes
    // A. A lone .DS_Store does not keep a folder alive, but another hidden file such as .other
    // does.
    HVK_FileManager::deleteFolderIfEmpty(source.string(), false);
    EXPECT_TRUE(fs::exists(source / "A"));
    EXPECT_FALSE(fs::exists(source / "A/B"));
    EXPECT_FALSE(fs::exists(source / "Store"));
    EXPECT_TRUE(fs::exists(source / "Hidden"));
    EXPECT_TRUE(fs::exists(source / "Keep/pic.jpg"));
    HVK_FileManager::deleteFolderIfEmpty(source.string(), false);
    EXPECT_FALSE(fs::exists(source / "A"));
    EXPECT_TRUE(fs::exists(source));

    // With the keep flag an empty folder directly inside the root stays, one two levels down goes.
    fs::create_directories(source / "C/D");
    fs::create_directories(source / "E");
    // E lies directly inside the root and is kept by the flag; D is one level further down and is
    // removed.
    HVK_FileManager::deleteFolderIfEmpty(source.string(), true);
    EXPECT_TRUE(fs::exists(source / "E"));
    EXPECT_FALSE(fs::exists(source / "C/D"));
    // The removal itself refuses a folder that is no longer empty.
    EXPECT_FALSE(cocoa::NSFileManager::defaultManager().removeEmptyDirectoryAtPath((source / "Keep").string()));
    EXPECT_TRUE(fs::exists(source / "Keep/pic.jpg"));
}

TEST_F(UploaderSettingsTest, MovesKeepTheRelativePathAndNeverLoseAFile) {
    fs::path src = root / "S", dst = root / "M";
    // The single byte in each file tells the copies apart later: 2 is the photo from the source
    // and 9 the one already at the destination.
    testing_support::WriteBytes(src / "Event A/12345_001.jpg", {1});
    testing_support::WriteBytes(src / "Event A/photo.jpg", {2});
    testing_support::WriteBytes(dst / "Event A/photo.jpg", {9});
    // The last flag adds a folder named after the part of the file name before the underscore, so
    // 12345_001.jpg lands in Event A/12345.
    HVK_FileManager::moveFileToPath("Event A/12345_001.jpg", src.string(), dst.string(), true, true);
    EXPECT_TRUE(fs::exists(dst / "Event A/12345/12345_001.jpg"));
    // The first flag decides what happens when the target exists. With false nothing moves and
    // both files stay as they were; with true, below, the source replaces the target and then is
    // gone.
    HVK_FileManager::moveFileToPath("Event A/photo.jpg", src.string(), dst.string(), false, false);
    EXPECT_TRUE(fs::exists(src / "Event A/photo.jpg"));
    EXPECT_EQ(readFile(dst / "Event A/photo.jpg"), std::string(1, '\x09'));
    HVK_FileManager::moveFileToPath("Event A/photo.jpg", src.string(), dst.string(), true, false);
    EXPECT_FALSE(fs::exists(src / "Event A/photo.jpg"));
    EXPECT_EQ(readFile(dst / "Event A/photo.jpg"), std::string(1, '\x02'));
}

TEST_F(UploaderSettingsTest, OriginalPathsFromOutsideAreConfinedToThePictureFolders) {
    fs::path originals = root / "Originals";
    testing_support::WriteBytes(originals / "Sitting 7/12345_001.jpg", {1});
    testing_support::WriteBytes(originals / "direct.jpg", {1});
    testing_support::WriteBytes(root / "Outside/secret.jpg", {1});
    fs::create_directories(originals / "Links");
    // The link lies inside the search folder but its target does not, so the path has to be judged
    // after links are resolved.
    fs::create_symlink(root / "Outside/secret.jpg", originals / "Links/secret.jpg");
    Preferences::setText(kPrefLocalSourceUploadFolder, (root / "Source").string());
    defaults().setObject(1, kPrefSearchPathMethodTag);
    struct Case {
        std::string recorded;
        std::optional<std::string> found;
    } cases[] = {
        {"/Volumes/Station/Event%20A/Sitting%207/12345_001.jpg", (originals / "Sitting 7/12345_001.jpg").string()},
        {(originals / "Sitting 7/12345_001.jpg").string(), (originals / "Sitting 7/12345_001.jpg").string()},
        {"/etc/passwd", std::nullopt},
        {"root/../../x", std::nullopt},
        {"/a/../../Outside/secret.jpg", std::nullopt},
        {(originals / "Links/secret.jpg").string(), std::nullopt},
        {"/Station/direct.jpg", std::nullopt}, // the file name alone inside the search folder is never tried
    };
    // The first case matches once %20 and %7-style escapes are decoded and the tail "Sitting
    // 7/12345_001.jpg" is looked up below Originals. In the "/a/../.." case the tail
    // "../Outside/secret.jpg" would reach a file that does exist, so the empty result must come
    // from the confinement and not from a missing file.
    for (const Case& c : cases)
        EXPECT_EQ(HVK_FileManager::doResolveOriginalPath(c.recorded, std::optional<std::string>(originals.string())),
                  c.found)
            << c.recorded;
}

TEST_F(UploaderSettingsTest, NameHelpers) {
    // The ID ends at an underscore, a space or the dot, and a space in front is skipped. It stays
    // text, so the leading zero of 0123 is kept.
    for (const char* name : {"0123_ab.jpg", "0123 ab.jpg", "0123.jpg", " 0123 .jpg"})
        EXPECT_EQ(getBaseIDFromFileName(std::string("/x/") + name), "0123") << name;
    EXPECT_TRUE(isRootVolume("/"));
    EXPECT_FALSE(isRootVolume(root.string()));
    EXPECT_FALSE(isRootVolume("/nonexistent"));
    // With nothing before the underscore the result is no value at all, not an empty string.
    EXPECT_EQ(getBaseName1("Event A/_001.jpg"), std::nullopt);
    EXPECT_EQ(getBaseName1("Event A/12345_001.jpg"), "12345");
    // /dev has no leading dot, so being invisible does not depend on the name's first character
    // alone.
    EXPECT_TRUE(isInvisibleFileAtPath2("/dev"));
    EXPECT_TRUE(isInvisibleFileAtPath2("/x/.hidden"));
    EXPECT_FALSE(isInvisibleFileAtPath2("/x/shown"));
}

} // namespace
