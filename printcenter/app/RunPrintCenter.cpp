// The headless run: the window keeps what it is told; the application holds the delegate only while it runs.
#include "printcenter/app/RunPrintCenter.h"

#include "platform/appkit/NSApplication.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"

#include <memory>

int RunHeadlessPrintCenter(const std::function<void(MyApplicationDelegate&)>& prepare) {
    auto window = std::make_shared<HeadlessPrintCenterWindow>();
    MyApplicationDelegate delegate(window);
    if (prepare)
        prepare(delegate);
    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    application.installTerminationSignalHandlers();
    application.setDelegate(&delegate);
    const int status = application.run();
    application.setDelegate(nullptr);
    return status;
}
