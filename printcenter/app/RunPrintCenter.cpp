// The headless run keeps what the window is told; the run on a display shows the main window. The application
// holds the delegate only while it runs, and the window lets go of the delegate before the delegate ends.
#include "printcenter/app/RunPrintCenter.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrintCenterWindow.h"

#include <memory>

namespace {

int Run(MyApplicationDelegate& delegate, const std::function<void(MyApplicationDelegate&)>& prepare) {
    if (prepare)
        prepare(delegate);
    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    application.installTerminationSignalHandlers();
    application.setDelegate(&delegate);
    const int status = application.run();
    application.setDelegate(nullptr);
    return status;
}

} // namespace

int RunHeadlessPrintCenter(const std::function<void(MyApplicationDelegate&)>& prepare) {
    auto window = std::make_shared<HeadlessPrintCenterWindow>();
    MyApplicationDelegate delegate(window);
    return Run(delegate, prepare);
}

int RunPrintCenterOnDisplay(const std::function<void(MyApplicationDelegate&)>& prepare) {
    // The alerts and file panels show on the display too, for as long as the QApplication is sure to live.
    cocoa::InstallQtPanelPresenters();
    std::shared_ptr<PrintCenterMainWindow> window;
    try {
        window = std::make_shared<PrintCenterMainWindow>();
    } catch (const cocoa::WindowDescriptionError& e) {
        cocoa::NSLog(std::string(e.what()) + ": the print center runs without its window");
        const int status = RunHeadlessPrintCenter(prepare);
        cocoa::RestoreHeadlessPanelPresenters();
        return status;
    }
    cocoa::ConnectRunLoopToDisplay();
    int status = 0;
    {
        MyApplicationDelegate delegate(window);
        window->setDelegate(&delegate);
        status = Run(delegate, prepare);
        window->setDelegate(nullptr);
    }
    cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    cocoa::RestoreHeadlessPanelPresenters();
    return status;
}
