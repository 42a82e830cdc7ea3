/*
 * Defines three printer models that differ in display name and print command byte, and gives the
 * third a colour path of its own. Its SendJobToPrinter checks the page, lets the colour library
 * change it in place in two steps, and then hands the same buffer to the generic USB job.
 * ChooseColorParameters turns the header's settings into library parameters, which
 * ColorProcessImage passes on. A failed colour step is logged and the page still goes out, whereas
 * a page that does not match its header ends the job before either step reads it.
 */
#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"

#include "platform/appkit/NSLog.h"
#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"
#include "records/PrintInfo.h"

#include <memory>

namespace {

// The library's sharpening of the sharpness settings 2 to 8; any other setting sharpens nothing.
struct Sharpening {
    SInt16 setting;
    // CP95ChangeImage receives the three numbers in this order, after the contrast table.
    double first, second;
    short third;
};
constexpr Sharpening kSharpening[] = {
    {2, 0.5, 0.2, 20}, {3, 0.5, 0.6, 20}, {4, 0.5, 0.8, 20}, {5, 0.5, 1.0, 20},
    {6, 0.4, 1.4, 16}, {7, 0.4, 1.8, 13}, {8, 0.2, 3.0, 2},
};

} // namespace

void SetLibrarySharpening(SInt16 setting, CPDParams& params) {
    // Cleared first because a setting without a row writes nothing: setting 5 gives 0.5, 1.0 and
    // 20, while 1 or 9 leaves three zeros instead of an earlier job's numbers.
    params.first = params.second = 0;
    params.third = 0;
    for (const Sharpening& row : kSharpening)
        if (row.setting == setting) {
            params.first = row.first;
            params.second = row.second;
            params.third = row.third;
        }
}

Mitsubishi9000Printer::Mitsubishi9000Printer(std::string name, USBDevice* device)
    : MitsubishiUsbPrinter(std::move(name), device, "Mitsubishi9000Printer") {
    fDisplayName = "Mitsubishi CP9000";
    fPrintCommandByte = cp9000::kPrintByteCP9000;
}

Mitsubishi9500Printer::Mitsubishi9500Printer(std::string name, USBDevice* device)
    : MitsubishiUsbPrinter(std::move(name), device, "Mitsubishi9500Printer") {
    fDisplayName = "Mitsubishi CP9500";
    fPrintCommandByte = cp9000::kPrintByteCP9500;
}

Mitsubishi9550Printer::Mitsubishi9550Printer(std::string name, USBDevice* device)
    : MitsubishiUsbPrinter(std::move(name), device, "Mitsubishi9550Printer") {
    fDisplayName = "Mitsubishi CP9550";
    fPrintCommandByte = cp9000::kPrintByteCP9550;
    SetTestImageFileName("mitsu9550_4x6.jpg");
}

short Mitsubishi9550Printer::MatchPrinterDevice() {
    if (!NameBegins(fPrinterName, "CP9550D")) {
        // A name that does not match clears the model code as well as the type, so neither keeps a
        // value from an earlier match.
        fModelCode = 0;
        return SetPrinterType(0);
    }
    SetMatchedType(kCP9550DType, true);
    // Set after SetMatchedType, so this model's byte stands whatever that call does to the field.
    fPrintCommandByte = cp9000::kPrintByteCP9550;
    return kCP9550DType;
}

short Mitsubishi9550Printer::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::SendJobToPrinter");
    if (image == nullptr || header == nullptr || GetUSBDevice() == nullptr)
        return -1;
    // The colour steps read the whole page: a header that claims more than the page holds stops here.
    if (!PageMatchesHeader(header))
        return kPageMismatch;
    // Both steps write into the caller's buffer and the second works on the output of the first,
    // so swapping them changes the printed colours.
    ColorChangeImage(image, header);
    ColorProcessImage(image, header);
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::SendJobToPrinter => Start");
    return GenericUSBPrinter::SendJobToPrinter(image, header);
}

short Mitsubishi9550Printer::ColorChangeImage(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::ColorChangeImage");
    tagCPDBandImageParams band = WholePageBand(image, UInt16(header->width), UInt16(header->height));
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = call_CPColorChange(1, &band);
    timer.showTotalElapsedTime(">>>> Total Time to Perform CPColorChange is");
    ShowCPDErrorMessage(fOwner, result, "Mitsubishi9550Printer::ColorChangeImage");
    return 0;
}

void Mitsubishi9550Printer::ChooseColorParameters(const tPrintInfoStruct& header, CPDParams& params) {
    // The reset has to come before the sharpening, whose numbers it would wipe.
    params = CPDParams{};
    SetLibrarySharpening(header.mitsubishiPrinterPrefs.sharpness, params);
    const SInt16 mode = header.mitsubishiPrinterPrefs.printOption0;
    // Only the low byte picks the table: 0x0103 asks for table 3, and 0x0100 counts as index 0 and
    // gets the linear one.
    const UInt8 index = UInt8(header.mitsubishiPrinterPrefs.printOption1 & 0xFF);
    if (mode == 1) {
        SetErrorMessage(fOwner, "Contrast Table NOT Used!");
        return;
    }
    // Mode 2 wins over the index, so a table number left in the header is ignored.
    if (mode == 2 || index == 0) {
        SetErrorMessage(fOwner, "Using Linear Table");
        params.useTable = true;
        ArrangeContrastTable(params, false);
        return;
    }
    SetErrorMessage(fOwner, "Looking for Contrast Table:");
    if (GetContrastTable(index, params.rawTable.data(), kContrastTableSize) == 0) {
        params.useTable = true;
        ArrangeContrastTable(params, true);
    } else {
        // The parameters keep their sharpening, so the page is still processed, only without this
        // table.
        SetErrorMessage(fOwner, "Unable to Get Contrast Table");
    }
}

short Mitsubishi9550Printer::ColorProcessImage(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::ColorProcessImage");
    // Once a table is arranged, params->table points into this same object, so it has to live
    // until the library call returns.
    auto params = std::make_unique<CPDParams>();
    ChooseColorParameters(*header, *params);
    tagCPDBandImageParams band = WholePageBand(image, UInt16(header->width), UInt16(header->height));
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = call_CP95ChangeImage(&band, params.get());
    timer.showTotalElapsedTime(">>>> Total Time to Perform CP95ChangeImage is");
    ShowCPDErrorMessage(fOwner, result, "Mitsubishi9550Printer::ColorProcessImage");
    return 0;
}

short Mitsubishi9550Printer::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image,
                                                      tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::ApplyCoreImageAlgorithms");
    // The mask takes its sharpness from fJobInfo, while the library sharpening reads the header.
    return short(TestCoreImageUnsharpMask(owner, image, header, fJobInfo.sharpness));
}

void Mitsubishi9550Printer::SendTestImage() {
    SetErrorMessage(fOwner, "Mitsubishi9550Printer::SendTestImage");
    SendTestPicture(1240, 1812, 2);
}
