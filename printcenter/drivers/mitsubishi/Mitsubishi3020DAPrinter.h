// The Mitsubishi 3020DA on the 8x10 family driver: its print settings go out as 48-byte control pages, a status
// that reports a problem brings the 48-byte status information page into the log, and each colour plane goes out
// in chunks behind its plane header, as the colour library leaves it.
//
// A job counts as printed only when both control pages, the transfer page, every plane header and chunk and the
// print command went out and the printer reported no problem before the print command.
#pragma once

#include "printcenter/drivers/mitsubishi/Mitsubishi8x10BaseUSBPrinter.h"

#include <array>

namespace mitsu3020da {

using MitsuPrinterControlPage = std::array<UInt8, 48>;

MitsuPrinterControlPage PrintControlPage(UInt16 copies, bool mirror, bool overcoat);
MitsuPrinterControlPage ImageQualityControlPage(UInt8 gamma);
MitsuPrinterControlPage DataTransferControlPage(UInt16 width, UInt16 height);
// The texts of a status information page, in the order of its fields.
std::vector<std::string> StatusInfoTexts(const MitsuPrinterControlPage& page);

} // namespace mitsu3020da

class Mitsubishi3020DAPrinter : public Mitsubishi8x10BaseUSBPrinter {
public:
    using MitsuPrinterControlPage = mitsu3020da::MitsuPrinterControlPage;

    Mitsubishi3020DAPrinter(std::string name, USBDevice* device);

    // Checks the page against its header, runs the colour change, then the template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) override { return 0; }
    // The family's decoding; a problem also brings the status information page into the log.
    bool CheckPrinterStatusForErrors(MitsuPrinterStatus& status) override;

    short ColorChangeImage(unsigned char* image, tPrintInfoStruct* header);
    short SetControlPage(const MitsuPrinterControlPage& page);
    // Reads the page of the code; kWrongReply for an answer that is not 48 bytes.
    short GetControlPage(MitsuPrinterControlPage& page, UInt8 code);
    short GetStatusInfoPage(MitsuPrinterControlPage& page);
    short ShowStatusInfoPage(const MitsuPrinterControlPage& page);
    short SetupPrintControlPage1(UInt16 copies, bool mirror, bool overcoat);
    short SetupPrintImageQualityControlPage(UInt8 gamma);
    short SetupDataTransferControlPage(const MitsuTransferDataStruct& data);
    short PrintHeader3020DA(const MitsuTransferDataStruct& data);
    // The header, the plane in chunks of 1882 lines (stopping at the first write that fails) and the status after
    // it: 0 only when all went out and the printer reported no error.
    short SendOnePlanarData(const MitsuTransferDataStruct& data, unsigned char* plane);
};
