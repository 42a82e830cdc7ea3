// The application tests' helpers: a stepped clock for the printing threads and pauses (it moves only while the
// test waits), waiting for a condition within generous real seconds, and simulated printers with drivers.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "platform/testing/SimulatedUSBPrinter.h"
#include "platform/testing/SteppedClock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/drivers/USBDevice.h"
#include "printcenter/simulated/SimulatedPrinter.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <chrono>
#include <functional>
#include <memory>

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

// The application with its printer list on the simulated USB bus: units plugged into fBus get their drivers as in
// the program, and printed jobs stay in "Jobs Printed". Settings a fixture needs before launch go in
// prepareSettings().
class USBJobWorld : public AppWorld {
protected:
    virtual void prepareSettings() {}
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1); // keep printed jobs in "Jobs Printed"
        prepareSettings();
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
        fList = std::make_unique<PrinterList>();
        USBDevice::SetListener(
            {[this](std::unique_ptr<USBDevice> d, unsigned char s) { return fList->DeviceAdded(std::move(d), s); },
             [this](AbstractDevice* d) { fList->DeviceRemoved(d); }});
        USBDevice::SetBus(fBus);
        USBDevice::ScanForDevices();
    }
    void TearDown() override {
        USBDevice::SetBus(nullptr);
        USBDevice::SetListener({});
        fDelegate.reset();
        fList.reset();
        AppWorld::TearDown();
    }

    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::shared_ptr<SimulatedUSBBus> fBus = std::make_shared<SimulatedUSBBus>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    std::unique_ptr<PrinterList> fList;
};

} // namespace pctest
