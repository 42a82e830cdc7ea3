// The offscreen QApplication for every test of the program.
#include "platform/appkit/tests/QtTestSupport.h"

namespace {

[[maybe_unused]] testing::Environment* const gQt = testing::AddGlobalTestEnvironment(new OffscreenQtEnvironment);

} // namespace
