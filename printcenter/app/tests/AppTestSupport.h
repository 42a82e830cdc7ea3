// The application tests' helpers: a fast clock for the printing threads and pauses, waiting for a condition on the
// real clock, and simulated printers with drivers.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/testing/ScaledClock.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "printcenter/core/tests/PrintCenterTestSupport.h"
#include "printcenter/drivers/SimulatedPrinter.h"

#include <chrono>
#include <functional>
#include <thread>

namespace pctest {

// Asks `done` until it answers true or the real seconds have passed (running the main run loop meanwhile, so
// that work posted to the main thread is done); answers done().
inline bool WaitFor(const std::function<bool()>& done, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A world whose clock runs 50 times faster than the wall clock: the 2-second pause takes 40 ms.
class AppWorld : public PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        makeJobFolders();
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::NSApplication::sharedApplication().reset();
    }
    void TearDown() override {
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(30)) << "a thread of the test did not end";
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::NSApplication::sharedApplication().reset();
        PrintCenterWorld::TearDown();
    }

    std::shared_ptr<SimulatedPrinterDevice> makeUnit(const std::string& name) {
        auto unit = std::make_shared<SimulatedPrinterDevice>(name);
        unit->setPrintSeconds(0.2);
        return unit;
    }

    ScopedScaledClock fClock{50};
};

} // namespace pctest
