// The launch search for the network printer: the one Noritsu minilab named by the settings "networkPrinter",
// "networkPrinterAddress" and "networkPrinterPort". It runs on the scan thread the application starts at launch;
// the printer it finds is handed to the main thread, which gives it its queue (the main thread owns the list of
// queues, so no other thread may change it).
#pragma once

namespace GenericTCPIP_Device {

constexpr long kDefaultPort = 5001;

// Looks for the printer and announces it when it answers; every message goes to the general log.
void ScanForDevices();

} // namespace GenericTCPIP_Device
