// Nelv-PrintCenter: with a display the print center shows its main window, without one it runs headless (the
// display layer's choice, see platform/qt/DisplaySession.h). It takes no arguments of its own and reads no setting
// from the environment; a run with simulated printers is the separate demonstration program (printcenter/demo/). Its
// printers are the USB and SCSI units of this machine, found at launch and as they come.
#include "platform/appkit/NSAlert.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/DisplaySession.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterHooks.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/RunPrintCenter.h"

int main(int argc, char** argv) {
    InstallPrintCenterHooks();
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    // A launch while a copy runs is how a person gets its closed window back: that copy brings it forward.
    if (MyApplicationDelegate::AskRunningCopyToReopen())
        return 0;
    // A settings file that could not be read was moved aside or left alone: the operator hears of it once.
    (void)cocoa::NSUserDefaults::standardUserDefaults().persistentDomain();
    for (const std::string& notice : cocoa::TakeUserDefaultsNotices())
        cocoa::NSRunAlertPanel("Settings", UTF8ToMacRoman(notice), "OK", "", "");
    const int status = display ? RunPrintCenterOnDisplay(InstallPrintCenterDelegateHooks)
                               : RunHeadlessPrintCenter(InstallPrintCenterDelegateHooks);
    PrinterList::DisposePrinterList();
    return status;
}
