// Nelv-FTPUploader: the hook tables, the console log redirect and the factory settings first, then the application
// object runs the controller until it is asked to quit. With a display the maintenance windows show while the clean-up
// and the order check run (the display layer's choice, see platform/qt/DisplaySession.h); without one it runs headless.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/DisplaySession.h"
#include "uploader/AppController.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/program/UploaderHooks.h"

int main(int argc, char** argv) {
    InstallUploaderHooks();
    RedirectConsoleToLogFile();
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    if (display) {
        cocoa::ConnectRunLoopToDisplay();
        // The alerts and the file panels (the folder choosers, the settings files) show on the display too.
        cocoa::InstallQtPanelPresenters();
    }
    // One uploader works on the folders: a launch while one runs brings that one's window forward and ends.
    if (AppController::askRunningCopyToReopen())
        return 0;
    setupFactoryDefaults();
    copyOldPreferencesOnce(oldPreferencesFile());
    // A settings file that could not be read was moved aside or left alone: the operator hears of it once.
    (void)cocoa::NSUserDefaults::standardUserDefaults().persistentDomain();
    for (const std::string& notice : cocoa::TakeUserDefaultsNotices())
        cocoa::NSRunAlertPanel("Settings", UTF8ToMacRoman(notice), "OK", "", "");
    int status = 0;
    {
        AppController controller;
        cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
        application.setDelegate(&controller);
        application.installTerminationSignalHandlers();
        status = application.run();
    }
    cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    return status;
}
