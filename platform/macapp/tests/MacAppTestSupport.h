// What the framework's own tests share: the shared fixture over the fixture resources of this folder.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

class MacAppTest : public FrameworkFixture {
protected:
    MacAppTest() : FrameworkFixture(NELV_TEST_DATA_DIR) {}

    // The controls window of description 100, open.
    TRecordingWindow* OpenControlsWindow() { return OpenWindow(100); }
};
