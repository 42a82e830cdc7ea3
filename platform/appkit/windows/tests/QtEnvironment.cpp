// The offscreen QApplication for every test of the program.
#include "platform/appkit/windows/tests/QtTestSupport.h"

namespace {

[[maybe_unused]] testing::Environment* const gQt = testing::AddGlobalTestEnvironment(new OffscreenQtEnvironment);

} // namespace
