// The CP-9000D, CP-9500D and CP-9550D models of the CP-9000 family driver. The first two print the page as it
// comes; the CP-9550D first runs the colour library's colour change, its sharpening and contrast mapping, and then
// an unsharp mask.
#pragma once

#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"
#include "printcenter/drivers/mitsubishi/MitsubishiUsbPrinter.h"

// The colour library's sharpening of a sharpness setting (2 to 8; any other setting sharpens nothing), into the
// parameters' three numbers.
void SetLibrarySharpening(SInt16 setting, CPDParams& params);

class Mitsubishi9000Printer : public MitsubishiUsbPrinter {
public:
    Mitsubishi9000Printer(std::string name, USBDevice* device);
    short MatchPrinterDevice() override { return MitsubishiUsbPrinter::MatchPrinterDevice(); }
};

class Mitsubishi9500Printer : public MitsubishiUsbPrinter {
public:
    Mitsubishi9500Printer(std::string name, USBDevice* device);
    short MatchPrinterDevice() override { return MitsubishiUsbPrinter::MatchPrinterDevice(); }
};

class Mitsubishi9550Printer : public MitsubishiUsbPrinter {
public:
    Mitsubishi9550Printer(std::string name, USBDevice* device);

    // Checks the page against its header, runs the colour steps on it, then the USB job template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short MatchPrinterDevice() override;
    // The unsharp mask at the job's sharpness.
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* header) override;
    // The test picture "mitsu9550_4x6.jpg" (or the grey ramp) as a 4 × 6 job.
    void SendTestImage() override;

    // The colour steps, in place on the interleaved page; their results are only reported (both answer 0).
    short ColorChangeImage(unsigned char* image, tPrintInfoStruct* header);
    short ColorProcessImage(unsigned char* image, tPrintInfoStruct* header);
    // The library's sharpening parameters and contrast table for the header's settings.
    void ChooseColorParameters(const tPrintInfoStruct& header, CPDParams& params);
};
