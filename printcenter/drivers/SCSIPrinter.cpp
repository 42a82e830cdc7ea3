// The SCSI driver base.
#include "printcenter/drivers/SCSIPrinter.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/drivers/SCSIDevice.h"

SCSIPrinter::SCSIPrinter(std::string name, SCSIDevice* device) : AbstractPrinter(std::move(name), device) {}

SCSIDevice* SCSIPrinter::GetSCSIDevice() const {
    return dynamic_cast<SCSIDevice*>(fDevice);
}

short SCSIPrinter::DoPollEventWithTimeout(long ticks) {
    if (ticks <= 0)
        ticks = 60;
    CurrentClock().sleepTicksUntil(UInt32(ticks), [this] { return StopRequested(); });
    return 0;
}
