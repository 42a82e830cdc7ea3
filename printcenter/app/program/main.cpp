// Nelv-PrintCenter: with a display the print center shows its main window, without one it runs headless (the
// display layer's choice, see platform/qt/DisplaySession.h). It takes no arguments of its own and reads no setting
// from the environment; a run with simulated printers is the separate demonstration program (printcenter/demo/). Its
// printers are the USB and SCSI units of this machine, found at launch and as they come.
#include "platform/qt/DisplaySession.h"
#include "printcenter/app/PrintCenterHooks.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/RunPrintCenter.h"

int main(int argc, char** argv) {
    InstallPrintCenterHooks();
    const std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    const int status = display ? RunPrintCenterOnDisplay(InstallPrintCenterDelegateHooks)
                               : RunHeadlessPrintCenter(InstallPrintCenterDelegateHooks);
    PrinterList::DisposePrinterList();
    return status;
}
