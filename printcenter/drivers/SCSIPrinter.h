// The base of the SCSI printer drivers: the driver reaches its unit through GetSCSIDevice and waits between
// retries with DoPollEventWithTimeout, which ends at once on the queue's stop request.
#pragma once

#include "printcenter/drivers/AbstractPrinter.h"

#include <span>

class SCSIDevice;

class SCSIPrinter : public AbstractPrinter {
public:
    SCSIPrinter(std::string name, SCSIDevice* device);

    // fDevice as a SCSI device, or null.
    SCSIDevice* GetSCSIDevice() const;
    // Waits `ticks` sixtieths of a second (60 when ticks is 0 or less) on the process clock, or until the stop
    // request is raised; 0.
    short DoPollEventWithTimeout(long ticks);

    // What the SCSI drivers share
    struct ModelRow {
        const char* name; // matched as a prefix of the printer name
        short type;
        short model;
    };
    // The first row whose name begins fPrinterName sets fModelCode and the type code (0 and 0 without one).
    short MatchModelByPrefix(std::span<const ModelRow> rows);
    // "Vendor : …\rModel  : …\rVersion: […]" from the standard INQUIRY data, the fields as they stand.
    std::string InquiryInfoText();
};
