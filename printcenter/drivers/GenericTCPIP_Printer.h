// The bases of the network printer drivers: NetworkPrinter makes the driver's NetworkDevice from an address and a
// port (the printer's name is the address), and GenericTCPIP_Printer gives every driver operation a harmless
// default and the one send helper the drivers use.
#pragma once

#include "printcenter/drivers/AbstractPrinter.h"

class NetworkDevice;

class NetworkPrinter : public AbstractPrinter {
public:
    // Makes the device (which looks the address up) and, through AbstractPrinter, connects at once; a printer that
    // does not answer leaves a driver with a closed device.
    NetworkPrinter(const std::string& address, long port);

    NetworkDevice* GetNetworkDevice() const;
    // A network printer's question reconnects and paces its requests, seconds in all.
    bool ReadinessFitsTheMainThread() const override { return false; }
};

class GenericTCPIP_Printer : public NetworkPrinter {
public:
    GenericTCPIP_Printer(const std::string& address, long port) : NetworkPrinter(address, port) {}

    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    short SendJobToPrinter(unsigned char*, tPrintInfoStruct*) override { return 0; }
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    bool CheckIfPrinterFreeAndReady() override { return false; }
    short MatchPrinterDevice() override { return 0; }
    std::string GetPrinterInfo() override { return "not really a printer driver"; }
    short UploadFirmware() override { return 0; }

    // -1 without a network device; else sends all the bytes and answers 0. A socket failure passes through as the
    // device's Exception.
    short SendOutputData(const unsigned char* data, unsigned long length);
};
