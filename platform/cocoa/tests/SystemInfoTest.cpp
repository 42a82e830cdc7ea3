// The system queries answer for this machine, and tests can replace the version code and the processor family.
#include "platform/cocoa/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace cocoa;

TEST(SystemQueries, AnswerForThisMachine) {
    EXPECT_EQ(SystemVersionCode(), kLayerSystemVersionCode);
    EXPECT_GT(RunningSystemVersion().major, 0);
    EXPECT_EQ(ProcessRunsNatively(), 1);
    SetSystemVersionCodeForTesting(0x1039);
    EXPECT_EQ(SystemVersionCode(), 0x1039);
    SetSystemVersionCodeForTesting(-1);
    SetNativeArchitectureCodeForTesting(gestaltPowerPC);
    EXPECT_EQ(NativeArchitectureCode(), gestaltPowerPC);
    SetNativeArchitectureCodeForTesting(-1);
}

// The name a person reads: os-release's NAME and VERSION_ID, else PRETTY_NAME or NAME, else the kernel's; values lose
// their quotes, escapes and control characters and are bounded.
TEST(SystemQueries, TheSystemsOwnName) {
    const struct {
        const char* osRelease;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12"},
        {"PRETTY_NAME=\"Gentoo Linux\"\nNAME=Gentoo\n", "Gentoo Linux"},
        {"NAME=Fedora\nVERSION_ID=40\n", "Fedora 40"},
        {"# a comment\nNAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\x07\"\n", "Say \"hi\""},
        {"PRETTY_NAME=\"\"\nID=debian\n", "Linux 6.18.44"},
        {"", "Linux 6.18.44"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemNameFrom(c.osRelease, "Linux 6.18.44"), c.name) << c.osRelease;
    EXPECT_EQ(SystemNameFrom("PRETTY_NAME=" + std::string(500, 'x'), "k").size(), 100u);
    EXPECT_FALSE(RunningSystemName().empty());
    EXPECT_EQ(RunningSystemName().find("Mac OS"), std::string::npos);
}

} // namespace
