// Nelv-PrintCenter: the print center runs headless here (its window comes with a display presenter). It takes no
// arguments and reads no setting from the environment; a run with simulated printers is the separate demonstration
// program (printcenter/demo/). Its printers are the USB and SCSI units of this machine, found at launch and as they
// come.
#include "platform/scsi/SGBus.h"
#include "platform/usb/LibusbBus.h"
#include "printcenter/app/GenericTCPIP_Device.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/RunPrintCenter.h"
#include "printcenter/drivers/SCSITaskDevice.h"
#include "printcenter/drivers/USBDevice.h"

int main(int, char**) {
    USBDevice::SetBus(MakeLibusbBus());
    SCSIDeviceList::SetBus(MakeSGBus());
    const int status = RunHeadlessPrintCenter([](MyApplicationDelegate& delegate) {
        delegate.setPrinterDiscovery([] { PrinterList::GetPrinterList(); });
        delegate.setNetworkPrinterScan([] { GenericTCPIP_Device::ScanForDevices(); });
    });
    PrinterList::DisposePrinterList();
    return status;
}
