// The application tests' helpers: a stepped clock for the printing threads and pauses (it moves only while the
// test waits), waiting for a condition within generous real seconds, and simulated printers with drivers.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "platform/testing/SteppedClock.h"
#include "printcenter/simulated/SimulatedPrinter.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <chrono>
#include <functional>

namespace pctest {

// Asks `done` until it answers true or the real seconds have passed, running the main run loop (so that work posted
// to the main thread is done) and moving the process clock a tick between the questions (with a stepped clock,
// the test's waits are what moves time); answers done().
inline bool WaitFor(const std::function<bool()>& done, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        CurrentClock().sleepTicks(1);
    }
    return true;
}

// A world on a stepped clock: the other threads' sleeps last until the test has moved the clock past them.
class AppWorld : public PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        makeJobFolders();
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::NSApplication::sharedApplication().reset();
    }
    void TearDown() override {
        EXPECT_TRUE(WaitFor([] { return cocoa::DetachedThreadCount() == 0; }, 30))
            << "a thread of the test did not end";
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::NSApplication::sharedApplication().reset();
        PrintCenterWorld::TearDown();
    }

    std::shared_ptr<SimulatedPrinterDevice> makeUnit(const std::string& name) {
        auto unit = std::make_shared<SimulatedPrinterDevice>(name);
        unit->setPrintSeconds(0.2);
        return unit;
    }

    ScopedSteppedClock fClock;
};

} // namespace pctest
