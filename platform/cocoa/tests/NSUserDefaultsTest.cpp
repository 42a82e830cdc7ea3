// The user-defaults database in a temporary folder: values persist across objects only through synchronize,
// registered defaults sit beneath stored values, and damaged or failed files lose nothing.
#include "platform/cocoa/NSUserDefaults.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/tests/CocoaTestSupport.h"
#include "platform/testing/ScopedProcessSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

using namespace cocoa;

namespace {

class NSUserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserDefaultsFolder(fFolder.path()); }
    void TearDown() override {
        SetUserDefaultsFolder({});
        SetApplicationDomain({});
        NSUserDefaults::resetStandardUserDefaults();
    }

    TempFolder fFolder;
};

} // namespace

TEST_F(NSUserDefaultsTest, ValuesPersistAcrossObjectsAfterSynchronize) {
    NSUserDefaults writer("com.example.station");
    writer.setObject(PlistValue(PlistData{5, 0, 3, 0}), "generalDefaultsPref");
    writer.setObject(PlistValue(PlistArray{PlistValue(PlistData{1})}), "OutputCanvases 05");
    // Read back at once, before anything is on disk.
    EXPECT_EQ(writer.objectForKey("generalDefaultsPref"), PlistValue(PlistData{5, 0, 3, 0}));
    EXPECT_FALSE(NSUserDefaults("com.example.station").objectForKey("generalDefaultsPref"));

    ASSERT_TRUE(writer.synchronize());
    NSUserDefaults reader("com.example.station");
    EXPECT_EQ(reader.persistentDomain(), writer.persistentDomain());
    EXPECT_EQ(reader.file(), fFolder.path() / "com.example.station.plist");
    EXPECT_EQ(ReadText(reader.file()).rfind("<?xml", 0), 0u);
    // Only the domain's file, no temporary file beside it.
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.station.plist"});

    reader.removeObjectForKey("generalDefaultsPref");
    ASSERT_TRUE(reader.synchronize());
    EXPECT_FALSE(NSUserDefaults("com.example.station").objectForKey("generalDefaultsPref"));
    EXPECT_TRUE(NSUserDefaults("com.example.station").objectForKey("OutputCanvases 05"));
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.station.plist"});
}

TEST_F(NSUserDefaultsTest, RegisteredDefaultsSitBeneathStoredValues) {
    NSUserDefaults defaults("com.example.defaults");
    defaults.registerDefaults({{"a", PlistValue(1)}, {"b", PlistValue(2)}});
    defaults.setObject(PlistValue(5), "a");
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(5));
    EXPECT_EQ(defaults.objectForKey("b"), PlistValue(2));
    EXPECT_FALSE(defaults.objectForKey("c"));
    EXPECT_EQ(defaults.dictionaryRepresentation(), (PlistDictionary{{"a", PlistValue(5)}, {"b", PlistValue(2)}}));
    EXPECT_EQ(defaults.persistentDomain(), (PlistDictionary{{"a", PlistValue(5)}}));

    // Registered defaults are never written.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults("com.example.defaults").persistentDomain(), (PlistDictionary{{"a", PlistValue(5)}}));

    // Removing the stored value uncovers the default; registering again replaces a default.
    defaults.removeObjectForKey("a");
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(1));
    defaults.registerDefaults({{"a", PlistValue(9)}});
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(9));
}

TEST_F(NSUserDefaultsTest, DamagedFileReadsAsEmptyAndStaysUntilSomethingIsSet) {
    NSUserDefaults probe("com.example.damaged");
    std::ofstream(probe.file()) << "<plist><dict><key>half";
    NSUserDefaults defaults("com.example.damaged");
    EXPECT_TRUE(defaults.persistentDomain().empty());
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(ReadText(defaults.file()), "<plist><dict><key>half");

    defaults.setObject(PlistValue("fresh"), "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults("com.example.damaged").objectForKey("key"), PlistValue("fresh"));

    // A property list whose root is no dictionary counts as damaged too.
    std::ofstream(probe.file(), std::ios::trunc) << "<plist><array/></plist>";
    EXPECT_TRUE(NSUserDefaults("com.example.damaged").persistentDomain().empty());
}

TEST_F(NSUserDefaultsTest, FailedWriteReportsFalseAndKeepsTheChange) {
    // The defaults folder is a file, so it cannot be made.
    std::ofstream(fFolder.path() / "blocked") << "x";
    SetUserDefaultsFolder(fFolder.path() / "blocked");
    NSUserDefaults defaults("com.example.blocked");
    defaults.setObject(PlistValue(1), "key");
    EXPECT_FALSE(defaults.synchronize());

    SetUserDefaultsFolder(fFolder.path() / "new folder");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults("com.example.blocked").objectForKey("key"), PlistValue(1));
}

TEST_F(NSUserDefaultsTest, FailedWriteGivesTheFileAndTheReason) {
    std::ofstream(fFolder.path() / "blocked") << "x";
    SetUserDefaultsFolder(fFolder.path() / "blocked");
    NSUserDefaults blocked("com.example.blocked");
    blocked.setObject(PlistValue(1), "key");
    std::string error;
    EXPECT_FALSE(blocked.synchronize(&error));
    EXPECT_EQ(error, (fFolder.path() / "blocked").string() + ": Not a directory");

    // A write that stops part way (as on a full disk) leaves the old file whole and says why.
    SetUserDefaultsFolder(fFolder.path());
    NSUserDefaults defaults("com.example.full");
    defaults.setObject(PlistValue("old"), "key");
    ASSERT_TRUE(defaults.synchronize());
    const std::string before = ReadText(defaults.file());
    defaults.setObject(PlistValue(std::string(4096, 'x')), "key");
    {
        ScopedFileSizeLimit limit(before.size() + 16);
        EXPECT_FALSE(defaults.synchronize(&error));
    }
    EXPECT_EQ(error, defaults.file().string() + ": File too large");
    EXPECT_EQ(ReadText(defaults.file()), before);
    EXPECT_EQ(fFolder.names(), (std::vector<std::string>{"blocked", "com.example.full.plist"}));
    ASSERT_TRUE(defaults.synchronize(&error));
}

TEST_F(NSUserDefaultsTest, NoHomeFolderMeansNoFileRatherThanOneInTheWorkingFolder) {
    SetUserDefaultsFolder({});
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "relative-home");
    // The user database still knows a home folder for the user running the test, so only the shape is checked.
    EXPECT_TRUE(UserDefaultsFolder().empty() || UserDefaultsFolder().is_absolute()) << UserDefaultsFolder();
    EXPECT_NE(UserDefaultsFolder(), "relative-home/.config");
}

TEST_F(NSUserDefaultsTest, DomainNamesAFileInsideTheFolder) {
    NSUserDefaults defaults("../outside/domain");
    EXPECT_EQ(defaults.file().parent_path(), fFolder.path());
    defaults.setObject(PlistValue(1), "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{".._outside_domain.plist"});
}

TEST_F(NSUserDefaultsTest, FolderFollowsTheXDGRules) {
    SetUserDefaultsFolder({});
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/xdg-config");
        EXPECT_EQ(UserDefaultsFolder(), "/tmp/xdg-config");
    }
    ScopedEnv home("HOME", "/tmp/some-home");
    for (const char* config : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        ScopedEnv ignored("XDG_CONFIG_HOME", config);
        EXPECT_EQ(UserDefaultsFolder(), "/tmp/some-home/.config");
    }
    SetUserDefaultsFolder(fFolder.path());
    EXPECT_EQ(UserDefaultsFolder(), fFolder.path());
}

TEST_F(NSUserDefaultsTest, StandardDefaultsUseTheApplicationDomain) {
    SetApplicationDomain("com.example.standard");
    NSUserDefaults::resetStandardUserDefaults();
    NSUserDefaults& standard = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(standard.domain(), "com.example.standard");
    EXPECT_EQ(&NSUserDefaults::standardUserDefaults(), &standard);
    standard.setObject(PlistValue(3), "key");

    SetApplicationDomain("com.example.other");
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().domain(), "com.example.other");
    // The object handed out before the reset is still usable.
    EXPECT_EQ(standard.objectForKey("key"), PlistValue(3));
    EXPECT_TRUE(standard.synchronize());
}

TEST_F(NSUserDefaultsTest, ThreadsReadAndWriteTogether) {
    NSUserDefaults defaults("com.example.threads");
    defaults.registerDefaults({{"shared", PlistValue(0)}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 200; ++i) {
                defaults.setObject(PlistValue(i), "thread " + std::to_string(t));
                (void)defaults.objectForKey("shared");
                (void)defaults.dictionaryRepresentation();
                if (i % 50 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults.synchronize());
    NSUserDefaults reader("com.example.threads");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(reader.objectForKey("thread " + std::to_string(t)), PlistValue(199));
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.threads.plist"});
}
