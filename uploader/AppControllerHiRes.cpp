// The application controller's high-resolution order check: one check per thread, showing the maintenance window
// while it runs; when a check ends, the next one is scheduled on the main run loop while the setting stays on.
#include "uploader/AppController.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "uploader/HttpHiResController.h"
#include "uploader/MaintenanceWindowController.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

// The high-resolution order check

void AppController::setupQueryAndUploadHiResProcess() {
    if (!Preferences::getPrefDoCheckOrders())
        return;
    if (fHiResTimer)
        fHiResTimer->invalidate();
    std::weak_ptr<int> alive = fAlive;
    fHiResTimer =
        cocoa::NSRunLoop::mainRunLoop().scheduledTimer(HiResCheckInterval(), false, [this, alive](cocoa::NSTimer&) {
            if (alive.lock())
                doQueryAndUploadHiResInThread();
        });
}

void AppController::doQueryAndUploadHiResInThread() {
    cocoa::DetachNewThread([this] { doQueryAndUploadHiResProcess(); });
}

void AppController::doQueryAndUploadHiResProcess() {
    if (!Preferences::getPrefDoCheckOrders()) {
        cocoa::NSLog("doQueryAndUploadHiResProcess - checking for orders is turned off...");
        return;
    }
    // One step, so two checks started at once run one.
    if (fRunningQueryAndUploadHiResThread.exchange(true)) {
        cocoa::NSLog("Already running a thread for doQueryAndUploadHiResProcess...");
        return;
    }
    std::unique_ptr<maintenanceWindowController> window = MakeMaintenanceWindow("");
    if (window) {
        window->ibSetWindowTitle("Check Orders for Hi Res Photos");
        window->ibUpdateLine1TextField("Checking For Orders Requiring Hi Res Photos...", true);
        window->ibUpdateLine2TextField("Sending Query...", true);
        window->ibUpdateProgressBar(std::string("YES"));
    }
    cocoa::SleepForTimeInterval(fHiResCheckPause);
    {
        HttpHiResController controller;
        controller.setProgressDelegate(window.get());
        controller.doQueryAndUploadHiResWithInfo({{kEdUser, Preferences::getCurUserLoginName().value_or("")},
                                                  {kEdPasswd, Preferences::getCurUserLoginPassword().value_or("")}});
    }
    if (window) {
        window->close();
        window.reset();
    }
    std::weak_ptr<int> alive = fAlive;
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [this, alive] {
            if (alive.lock())
                setupQueryAndUploadHiResProcess();
        },
        false);
    ++fCompletedHiResChecks;
    fRunningQueryAndUploadHiResThread = false;
}
