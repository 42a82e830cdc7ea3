// The uploader's start-up: after it no hook slot of the folders below is empty. The uploader's libraries are linked
// whole into this test (uploader/CMakeLists.txt), so every slot they hold is registered and checked.
#include "uploader/program/UploaderHooks.h"

#include "foundation/ReaderSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UploaderHooks, AfterStartUpNoHookSlotIsEmpty) {
    InstallUploaderHooks();
    EXPECT_EQ(UnansweredHookSlots(), std::vector<std::string>{});
    // The processor's, the print center's and the uploader's start-ups leave no stand-in.
    EXPECT_TRUE(HookStandIns().empty());
    EXPECT_TRUE(IsHookStartUpDone());
}

} // namespace
