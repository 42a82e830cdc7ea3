// The print processor's start-up: after it no hook slot of the folders below is empty. The processor's library is
// linked whole into this test (processor/program/CMakeLists.txt), so every slot it holds is registered and checked.
#include "processor/program/ProcessorHooks.h"

#include "foundation/NamingSettings.h"
#include "foundation/ReaderSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ProcessorHooks, AfterStartUpNoHookSlotIsEmpty) {
    InstallProcessorHooks();
    EXPECT_EQ(UnansweredHookSlots(), std::vector<std::string>{});
    // The processor's, the print center's and the uploader's start-ups leave no stand-in.
    EXPECT_TRUE(HookStandIns().empty());
    EXPECT_TRUE(IsHookStartUpDone());
}

// The processor's picture names are its image handler's, which are the station's.
TEST(ProcessorHooks, PictureNamesAreTheStations) {
    InstallProcessorHooks();
    const std::pair<const char*, bool> names[] = {{"IMG_0001.JPG", true}, {"x.tiff", true}, {"x.png", false}};
    for (const auto& [name, picture] : names)
        EXPECT_EQ(NamingIsPictureFile(CStr255_AC(name)), picture) << name;
}

} // namespace
