// The bundle layout around an executable, Info.plist lookup and the application domain taken from it.
#include "platform/cocoa/NSBundle.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/tests/CocoaTestSupport.h"

#include <gtest/gtest.h>

using namespace cocoa;

namespace {

// Each test runs against a bundle tree in a temporary folder, with the library pointed at an
// executable path inside it instead of the running program. SetUp creates the MacOS folder but no
// executable, so the folder checks rest on the path alone. Tests that need an Info.plist write one
// through WriteInfo, and TearDown clears the path because the setting outlives the fixture.
class NSBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fContents = fFolder.path() / "Applications" / "Nelv-X.app" / "Contents";
        std::filesystem::create_directories(fContents / "MacOS");
        SetExecutablePath(fContents / "MacOS" / "Nelv-X");
    }
    void TearDown() override { SetExecutablePath({}); }

    void WriteInfo(const PlistValue& info) { ASSERT_TRUE(info.writeToFile(fContents / "Info.plist")); }

    TempFolder fFolder;
    std::filesystem::path fContents;
};

} // namespace

TEST_F(NSBundleTest, FoldersAroundTheExecutable) {
    EXPECT_EQ(ExecutablePath(), fContents / "MacOS" / "Nelv-X");
    EXPECT_EQ(BundleContentsFolder(), fContents);
    EXPECT_EQ(BundleResourcesFolder(), fContents / "Resources");
    EXPECT_EQ(ApplicationFolder(), fFolder.path() / "Applications");
}

TEST_F(NSBundleTest, RunningExecutableByDefault) {
    // An empty path drops the override from SetUp, which brings back the test binary's own path.
    SetExecutablePath({});
    EXPECT_EQ(ExecutablePath().filename(), "platform_cocoa_tests");
    EXPECT_TRUE(ExecutablePath().is_absolute());
}

TEST_F(NSBundleTest, InfoPlistLookup) {
    EXPECT_FALSE(InfoDictionary());
    EXPECT_FALSE(InfoString("CFBundleIdentifier"));

    WriteInfo(PlistValue(PlistDictionary{{"CFBundleIdentifier", PlistValue("com.example.nelv-x")},
                                         {"CFBundleVersion", PlistValue(14)}}));
    // The lookup has already come back empty once, so this also requires that the earlier miss is
    // not remembered.
    ASSERT_TRUE(InfoDictionary());
    EXPECT_EQ(InfoString("CFBundleIdentifier"), "com.example.nelv-x");
    EXPECT_FALSE(InfoString("CFBundleVersion")); // not a string
    EXPECT_FALSE(InfoString("CFBundleDisplayName"));

    // An Info.plist whose root is no dictionary is no Info.plist.
    WriteInfo(PlistValue(PlistArray{}));
    EXPECT_FALSE(InfoDictionary());
}

TEST_F(NSBundleTest, ApplicationDomainComesFromTheBundle) {
    EXPECT_EQ(ApplicationDomain(), "Nelv-X");
    WriteInfo(PlistValue(PlistDictionary{{"CFBundleIdentifier", PlistValue("com.example.nelv-x")}}));
    EXPECT_EQ(ApplicationDomain(), "com.example.nelv-x");
    SetApplicationDomain("com.example.set");
    EXPECT_EQ(ApplicationDomain(), "com.example.set");
    // The explicit domain outranks the bundle's identifier, so it must be lifted before other
    // tests run.
    SetApplicationDomain({});
}
