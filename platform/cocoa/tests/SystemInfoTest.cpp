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

} // namespace
