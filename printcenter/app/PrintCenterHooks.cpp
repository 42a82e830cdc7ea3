/*
 * Connects the USB and SCSI device layers to this machine's buses, and gives the application
 * delegate its ways of finding printers.
 */
#include "printcenter/app/PrintCenterHooks.h"

#include "foundation/ReaderSlots.h"
#include "platform/scsi/SGBus.h"
#include "platform/usb/LibusbBus.h"
#include "printcenter/app/GenericTCPIP_Device.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/core/devices/USBDevice.h"

// Both buses are set before HookStartUpDone is called; a new hook belongs above that call.
void InstallPrintCenterHooks() {
    USBDevice::SetBus(MakeLibusbBus());
    SCSIDeviceList::SetBus(MakeSGBus());
    HookStartUpDone();
}

void InstallPrintCenterDelegateHooks(MyApplicationDelegate& delegate) {
    delegate.setPrinterDiscovery([] { PrinterList::GetPrinterList(); });
    delegate.setNetworkPrinterScan([] { GenericTCPIP_Device::ScanForDevices(); });
    delegate.setServesReopen(true);
}
