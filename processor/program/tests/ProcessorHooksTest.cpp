// The print processor's start-up: after it no hook slot of the folders below is empty. The processor's library is
// linked whole into this test (processor/program/CMakeLists.txt), so every slot it holds is registered and checked.
#include "processor/program/ProcessorHooks.h"

#include "foundation/ReaderSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProcessorHooks, AfterStartUpNoHookSlotIsEmpty) {
    InstallProcessorHooks();
    EXPECT_EQ(EmptyHookSlots(), std::vector<std::string>{});
}

} // namespace
