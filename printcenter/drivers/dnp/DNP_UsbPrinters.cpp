// The DNP models: matching, information, the DS40's media table and the colour step.
#include "printcenter/drivers/dnp/DNP_UsbPrinters.h"

#include "printcenter/core/ColorAdjustmentManager.h"
#include "printcenter/core/MessageLog.h"

using namespace vendor1343;

DNP_UsbPrinter::DNP_UsbPrinter(std::string name, USBDevice* device, std::string className, std::string modelName,
                               short printerType)
    : Vendor1343UsbPrinter(std::move(name), device, std::move(className), std::move(modelName), printerType) {}

std::string DNP_UsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetPrinterInfo");
    unsigned char answer[kAnswerBufferSize] = {};
    std::string version;
    if (GetPrinterVersion(answer) == 0)
        version.assign(reinterpret_cast<char*>(answer + kAnswerHeaderLength), 12);
    version = version.substr(0, version.find('\0'));
    return "Vendor : [Dai Nippon]\rModel  : [" + fPrinterName + "]\rVersion: [" + version + "]";
}

short DNP_UsbPrinter::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    const std::string step = ClassName() + "::ApplyCoreImageAlgorithms";
    if (fPageIsPlanar) {
        // A page that came in planes cannot take the colour settings; it is sent as it came.
        SetErrorMessage(fOwner, step + " => the page is in planes already; the colour settings are not applied");
        return 0;
    }
    // The colour step makes the page planar even when the settings are off or cannot be applied; a page it could
    // not make planar stays marked so, and the transfer refuses it.
    const short result = ApplyDnpColorStep(owner != nullptr ? owner : fOwner, step, image, info);
    fPageIsPlanar = result == 0;
    return result;
}

DNP_DS40_UsbPrinter::DNP_DS40_UsbPrinter(std::string name, USBDevice* device)
    : DNP_UsbPrinter(std::move(name), device, "DNP_DS40_UsbPrinter", "DNP DS40", kDS40Type) {}

UInt32 DNP_DS40_UsbPrinter::TranslateMediaCode(unsigned char popup) {
    SetErrorMessage(fOwner, "DNP_DS40_UsbPrinter::TranslateMediaCode");
    UInt32 code = kDefaultMedia;
    if (popup >= 1 && popup <= kDS40MediaPopups.size())
        code = kDS40MediaPopups[popup - 1];
    else
        SetErrorMessage(fOwner, "Invalid Paper Media Value - Default Used!");
    const MediaEntry* entry = LookUpMedia(code);
    SetErrorMessage(fOwner, "DNP_DS40_UsbPrinter::TranslateMediaCode => Job Wants Media Code [" +
                                std::string(entry != nullptr ? entry->label : "") + "]");
    return code;
}

DNP_DS80_UsbPrinter::DNP_DS80_UsbPrinter(std::string name, USBDevice* device)
    : DNP_UsbPrinter(std::move(name), device, "DNP_DS80_UsbPrinter", "DNP DS80", kDS80Type) {}
