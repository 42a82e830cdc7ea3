// Nelv-FTPUploader: the console log redirect and the factory settings first, then the application object runs
// the controller (headless until the windows exist) until it is asked to quit.
#include "platform/appkit/NSApplication.h"
#include "uploader/AppController.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"

int main() {
    RedirectConsoleToLogFile();
    setupFactoryDefaults();
    copyOldPreferencesOnce(oldPreferencesFile());
    AppController controller;
    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    application.setDelegate(&controller);
    application.installTerminationSignalHandlers();
    return application.run();
}
