// The print center's start-up: after it no hook slot of the folders below is empty. The application's library is
// linked whole into this test (printcenter/app/CMakeLists.txt), so every slot it reaches is registered and checked.
#include "printcenter/app/PrintCenterHooks.h"

#include "foundation/ReaderSlots.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/core/devices/USBDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(PrintCenterHooks, AfterStartUpNoHookSlotIsEmpty) {
    InstallPrintCenterHooks();
    EXPECT_EQ(UnansweredHookSlots(), std::vector<std::string>{});
    // The processor's, the print center's and the uploader's start-ups leave no stand-in.
    EXPECT_TRUE(HookStandIns().empty());
    EXPECT_TRUE(IsHookStartUpDone());

    const std::vector<std::string> registered = RegisteredHookSlots();
    for (const char* slot : {"USBDevice.bus", "SCSIDeviceList.bus"})
        EXPECT_NE(std::find(registered.begin(), registered.end(), slot), registered.end()) << slot;
    USBDevice::SetBus(nullptr);
    SCSIDeviceList::SetBus(nullptr);
}

} // namespace
