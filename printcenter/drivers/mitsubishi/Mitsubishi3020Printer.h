// The Mitsubishi 3020D on the 8x10 family driver: the page comes as three planes (red, green, blue), goes through
// the colour library, becomes cyan, magenta and yellow, and is sent plane by plane, each behind its own plane
// header and padded to 64-byte units, in large chunks; then the print command.
//
// A job counts as printed only when every setting, every header, every chunk and the print command went out and
// the printer reported no error during the planes or before the print command.
#pragma once

#include "printcenter/drivers/mitsubishi/Mitsubishi8x10BaseUSBPrinter.h"

class Mitsubishi3020Printer : public Mitsubishi8x10BaseUSBPrinter {
public:
    // The most bytes handed to the device in one write.
    static constexpr unsigned long kChunkSize = 4720056; // 2508 × 1882

    Mitsubishi3020Printer(std::string name, USBDevice* device);

    // Checks the page against its header, runs the colour change and the plane conversion, then the template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) override { return 0; }

    short ColorChangeImage(unsigned char* image, tPrintInfoStruct* header);
    short PrintHeaderCyan(MitsuPrinterStatus& status, const MitsuTransferDataStruct& data);
    short PrintHeaderMagenta(MitsuPrinterStatus& status, const MitsuTransferDataStruct& data);
    short PrintHeaderYellow(MitsuPrinterStatus& status, const MitsuTransferDataStruct& data);
    // Sends the data in chunks of at most kChunkSize, stopping at the first write that fails (its result).
    short SendOutputDataInChunks(unsigned char* data, unsigned long length);

private:
    short PlaneHeader(UInt8 letter, const MitsuTransferDataStruct& data);
};
