// The SCSI driver base.
#include "printcenter/drivers/SCSIPrinter.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/core/devices/SCSIDevice.h"

// Gives SCSI drivers their device access, retry pause, model lookup and INQUIRY text on top of
// AbstractPrinter, which holds the device in fDevice.
SCSIPrinter::SCSIPrinter(std::string name, SCSIDevice* device) : AbstractPrinter(std::move(name), device) {}

SCSIDevice* SCSIPrinter::GetSCSIDevice() const {
    return dynamic_cast<SCSIDevice*>(fDevice);
}

short SCSIPrinter::DoPollEventWithTimeout(long ticks) {
    if (ticks <= 0)
        ticks = 60;
    PauseTicks(ticks);
    return 0;
}

// The first matching row wins, so a longer name must stand before a shorter one that begins it.
short SCSIPrinter::MatchModelByPrefix(std::span<const ModelRow> rows) {
    for (const ModelRow& row : rows)
        if (fPrinterName.rfind(row.name, 0) == 0) {
            fModelCode = row.model;
            return SetPrinterType(row.type);
        }
    fModelCode = 0;
    return SetPrinterType(0);
}

std::string SCSIPrinter::InquiryInfoText() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return {};
    _SCSIInquiry record{};
    device->Inquiry(record);
    const char* bytes = reinterpret_cast<const char*>(record.bytes);
    // Explicit lengths keep padding blanks and zero bytes, since the INQUIRY fields have no
    // terminator.
    return "Vendor : " + std::string(bytes + 8, 8) + "\r" + "Model  : " + std::string(bytes + 16, 16) + "\r" +
           "Version: [" + std::string(bytes + 32, 4) + "]";
}
