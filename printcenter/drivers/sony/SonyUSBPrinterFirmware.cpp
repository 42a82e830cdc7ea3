// The Sony USB driver's firmware upload.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyFirmware.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>

using sony::Command;
using sony::Transport;

// Firmware

namespace {

// Packs the driver into the set of values and callbacks that the shared firmware code works with.
// The callbacks hold a reference to the printer, so the target must not outlive it; the callers
// below pass it as a temporary for the length of one call.
sony::FirmwareTarget FirmwareTargetOf(SonyUSBPrinter& printer) {
    sony::FirmwareTarget target;
    target.className = "SonyUSBPrinter";
    target.printerType = printer.GetPrinterType();
    // The revision is a fixed-width field that may lack a terminator, so the string is built from
    // its full size and then cut at the first zero byte. With no zero byte, find returns npos and
    // the whole field is kept. The value is as recent as the last KeepInquiry.
    target.currentVersion = std::string(printer.fInquiry.revision, sizeof printer.fInquiry.revision);
    target.currentVersion = target.currentVersion.substr(0, target.currentVersion.find('\0'));
    target.owner = printer.fOwner;
    target.readyForFirmware = [&printer] { return printer.CheckIfPrinterFreeAndReadyForFirmware(); };
    target.requestSense = [&printer] { return printer.RequestSense(); };
    target.sendInfo = [&printer](unsigned char* header, unsigned long length) {
        return printer.VersionUploadInfo(header, length);
    };
    target.sendData = [&printer](unsigned char* body, unsigned long length) {
        return printer.VersionUploadData(body, length);
    };
    return target;
}

} // namespace

// A narrower test than the one before a job: the status must be readable and the printer must not
// be printing. Media, ribbon and cutter play no part, and a printer type other than 6 or 82 is
// logged but not refused.
bool SonyUSBPrinter::CheckIfPrinterFreeAndReadyForFirmware() {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReadyForFirmware");
    if (GetPrinterType() != 6 && GetPrinterType() != 82)
        SetErrorMessage(fOwner, FormatMessage("USB PRINTER TYPE is: %i", int(GetPrinterType())));
    if (StatusSense() != 0) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense");
        return false;
    }
    if (upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
        SetErrorMessage(fOwner, "Printer is Busy Printing");
        return false;
    }
    return true;
}

// The upload header takes two steps: the command announces the fixed header length, then the bytes
// follow as plain output data. If the command fails, its result is returned and no data is sent,
// since the printer would not be expecting any.
int SonyUSBPrinter::VersionUploadInfo(unsigned char* header, unsigned long length) {
    if (header == nullptr || length == 0)
        return -1;
    const int sent = RunCommand("SonyUSBPrinter::VersionUploadInfo", Command::VersionUploadInfo,
                                UInt32(sony::kVersionUploadInfoLength), 0, 0, nullptr, 0, 0, false);
    // A header longer than the announced length is cut to it, so no surplus bytes follow the ones
    // the printer was told of.
    return sent != 0 ? sent : SendOutputData(header, std::min<unsigned long>(length, sony::kVersionUploadInfoLength));
}

// The same two steps for the firmware body, but here the announced length is the caller's own and
// all of it is sent. A null or empty body returns -1 before the printer hears anything.
int SonyUSBPrinter::VersionUploadData(unsigned char* body, unsigned long length) {
    if (body == nullptr || length == 0)
        return -1;
    const int sent = RunCommand("SonyUSBPrinter::VersionUploadData", Command::VersionUploadData, UInt32(length), 0, 0,
                                nullptr, 0, 0, false);
    return sent != 0 ? sent : SendOutputData(body, length);
}

// Leaves the choice of the firmware to the shared dialogue; the overload below takes an image
// already in memory. Both drive the printer through the same callbacks.
short SonyUSBPrinter::UploadFirmware() {
    return sony::UploadFirmwareDialogue(FirmwareTargetOf(*this));
}

short SonyUSBPrinter::UploadFirmware(unsigned char* data, unsigned long length) {
    return sony::UploadFirmwareImage(FirmwareTargetOf(*this), data, length);
}

// Adds only a log line; the upload is that of UploadFirmware with the same image.
short SonyUSBPrinter::UploadFirmwareNew(unsigned char* data, unsigned long length) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::UploadFirmwareNew");
    return UploadFirmware(data, length);
}
