// The CP-9800D model of the CP-9000 family driver: the page is sharpened by the colour library, converted into
// three planes of 16-bit samples, and sent plane by plane, each behind its own print header.
//
// A job counts as printed only when the conversion worked and every plane, every header and the print command went
// out; the first plane that fails ends the job.
#pragma once

#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"

class Mitsubishi9800Printer : public MitsubishiUsbPrinter {
public:
    Mitsubishi9800Printer(std::string name, USBDevice* device);

    // The colour steps and the conversion, then the plane sender.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short MatchPrinterDevice() override;
    void DoDebugTest() override {}
    // The band's three planes, each behind its print header.
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* header) override;
    short CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type) override;
    short CheckRollPaperDim(short mediaCode, unsigned short& width, unsigned short& height) override;
    // The setting itself: the printer takes the menu's value.
    UInt8 TranslateGammaValue(unsigned char setting) override;
    void SendTestImage() override;

    // The library's sharpening of the 8-bit page in place, without contrast table; always 0.
    short ColorProcessImage(unsigned char* image, tPrintInfoStruct* header);
    // The template without the image step, on the converted planes.
    short SendJobToPrinter2(unsigned char* data, tPrintInfoStruct* header);
    // The conversion's gamma code of the header's CP-9800D gamma setting (1 without a header).
    static SInt16 GammaCode(const tPrintInfoStruct* header);
};
