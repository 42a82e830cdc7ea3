// The application tests' helpers: a stepped clock for the printing threads and pauses (it moves only while the
// test waits), waiting for a condition within generous real seconds, simulated printers with drivers, and the main
// window with its printer sheets over the simulated USB bus.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "platform/testing/SimulatedSCSITarget.h"
#include "platform/testing/SimulatedUSBPrinter.h"
#include "platform/testing/SteppedClock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/simulated/SimulatedPrinter.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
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
        // This machine's SCSI bus, as the start-up installs it: here one with no unit on it (a test plugs its own).
        SCSIDeviceList::SetBus(std::make_shared<SimulatedSCSIBus>());
    }
    void TearDown() override {
        EXPECT_TRUE(WaitFor([] { return cocoa::DetachedThreadCount() == 0; }, 30))
            << "a thread of the test did not end";
        SCSIDeviceList::SetBus(nullptr);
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
        fWindow = makeWindow();
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        windowHasDelegate();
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

    // The window the delegate is made with, and what it needs once the delegate is there.
    virtual std::shared_ptr<PrintCenterWindow> makeWindow() { return std::make_shared<HeadlessPrintCenterWindow>(); }
    virtual void windowHasDelegate() {}

    // Runs the delegate's idle pass, as its timer would, until `done` answers true or the time is up.
    bool passUntil(const std::function<bool()>& done, double seconds = 30.0) {
        return WaitFor(
            [&] {
                if (!fDelegate->isRunningWaitThread())
                    fDelegate->doIdle();
                return done();
            },
            seconds);
    }
    bool has(const char* folder, const std::string& name) const {
        return std::filesystem::exists(jobFolder(folder) / name);
    }

    std::shared_ptr<PrintCenterWindow> fWindow;
    std::shared_ptr<SimulatedUSBBus> fBus = std::make_shared<SimulatedUSBBus>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    std::unique_ptr<PrinterList> fList;
};

// Qt's offscreen platform for the window tests, made once for the process (a display test makes its own).
inline void UseOffscreenQt() {
    if (QApplication::instance() != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "printcenter_app_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The main window over the USB job world: the printer sheets open from its Utility item, their alerts answered by
// the headless presenters (a test scripts them). Needs a QApplication (UseOffscreenQt, or a display test's).
class SheetWorld : public USBJobWorld {
protected:
    void SetUp() override {
        cocoa::RestoreHeadlessPanelPresenters(); // alerts answered by the script, whatever ran before
        USBJobWorld::SetUp();
    }
    void TearDown() override {
        // A sheet's operation ends first (its controls come back then), so that no queue starts again later.
        if (QWidget* sheet = shownSheet())
            if (auto* cancel = sheet->findChild<QPushButton*>("cancelButton")) {
                WaitFor([cancel] { return cancel->isEnabled(); }, 60);
                cancel->click();
            }
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        fMainWindow->setDelegate(nullptr);
        WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        USBJobWorld::TearDown();
        fMainWindow.reset();
    }
    std::shared_ptr<PrintCenterWindow> makeWindow() override {
        fMainWindow = std::make_shared<PrintCenterMainWindow>();
        return fMainWindow;
    }
    void windowHasDelegate() override { fMainWindow->setDelegate(fDelegate.get()); }

    // The Utility item for the printer in the row: the sheet shown over the main window, or null.
    QWidget* openSheet(int row = 0) {
        fMainWindow->printerTable().selectRowIndexes({row}, false);
        fDelegate->printerInfo();
        return shownSheet();
    }
    // The sheet up over the main window, or null.
    QWidget* shownSheet() const {
        if (!fMainWindow)
            return nullptr;
        for (QWidget* child :
             cocoa::QtWidget(fMainWindow->sheetWindow()->object())->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible() && child->findChild<QPushButton*>("cancelButton"))
                return child;
        return nullptr;
    }
    PrinterQueue& queue(int row = 0) { return *fDelegate->getPrinterQueueList()[std::size_t(row)]; }
    static std::string text(QWidget* sheet, const char* field) {
        return sheet->findChild<QLineEdit*>(field)->text().toStdString();
    }
    static void click(QWidget* sheet, const char* button) { sheet->findChild<QPushButton*>(button)->click(); }

    std::shared_ptr<PrintCenterMainWindow> fMainWindow;
};

} // namespace pctest
