// The DNP DS40 (6-inch media) and DS80 (8-inch media): the vendor 0x1343 driver with their own names, type codes
// and printer information, the DS40's media table, and a colour step that applies the job's colour settings to
// the interleaved page and leaves it as the three planes the transfer sends.
#pragma once

#include "printcenter/drivers/dnp/Vendor1343UsbPrinter.h"

// The colour step of both models; a page it could not make planar is never sent.
class DNP_UsbPrinter : public Vendor1343UsbPrinter {
public:
    DNP_UsbPrinter(std::string name, USBDevice* device, std::string className, std::string modelName,
                   short printerType);

    std::string GetPrinterInfo() override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
};

class DNP_DS40_UsbPrinter : public DNP_UsbPrinter {
public:
    static constexpr short kDS40Type = 90;
    DNP_DS40_UsbPrinter(std::string name, USBDevice* device);
    // 6-inch media only: popups 1 to 5; any other popup means 8 × 10, which the DS40 never holds.
    UInt32 TranslateMediaCode(unsigned char popup) override;
};

class DNP_DS80_UsbPrinter : public DNP_UsbPrinter {
public:
    static constexpr short kDS80Type = 91;
    DNP_DS80_UsbPrinter(std::string name, USBDevice* device);
};
