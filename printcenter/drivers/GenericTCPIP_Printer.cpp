// The network driver bases.
#include "printcenter/drivers/GenericTCPIP_Printer.h"

#include "printcenter/core/devices/NetworkDevice.h"

// Gives each network driver its device at construction and sends data through that device, found
// again by a dynamic cast.
NetworkPrinter::NetworkPrinter(const std::string& address, long port)
    : AbstractPrinter(address, new NetworkDevice(address, port)) {}

NetworkDevice* NetworkPrinter::GetNetworkDevice() const {
    return dynamic_cast<NetworkDevice*>(fDevice);
}

short GenericTCPIP_Printer::SendOutputData(const unsigned char* data, unsigned long length) {
    NetworkDevice* device = GetNetworkDevice();
    if (device == nullptr)
        return -1;
    // Must live through the Write: its destructor lifts the limit again, also when Write throws.
    const BudgetedTransfer<NetworkDevice> bounded(*device, fMainThreadBudget);
    device->Write(data, length);
    return 0;
}
