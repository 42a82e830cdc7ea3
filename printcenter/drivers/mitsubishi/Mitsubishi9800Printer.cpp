/*
 * Prints an 8-bit page on a printer that takes 16-bit planes. SendJobToPrinter sharpens the page
 * in place, converts it into a second buffer of six bytes a pixel, and passes that buffer to
 * SendJobToPrinter2. This sets up the transfer, sends the page through TransferDataInOneShot and
 * issues the print command once all the data is out. Failures of the sharpening or of the contrast
 * table are only logged, but a failed conversion, plane or print command fails the job.
 */
#include "printcenter/drivers/mitsubishi/Mitsubishi9800Printer.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr long kTicksAfterPlane = 3; // 0.05 s

} // namespace

Mitsubishi9800Printer::Mitsubishi9800Printer(std::string name, USBDevice* device)
    : MitsubishiUsbPrinter(std::move(name), device, "Mitsubishi9800Printer") {
    fDisplayName = "Mitsubishi CP9800";
    fPrintCommandByte = cp9000::kPrintByteCP9800;
    // Two bytes a sample, in line with the six bytes a pixel that SendJobToPrinter allocates and
    // TransferDataInOneShot steps through.
    fBytesPerChannel = 2;
    fImageDataTransferDataType = 0x10;
    // TransferDataInOneShot sends print headers only while this type is set; a failed match puts
    // it back to 0.
    SetPrinterType(kMelcoCP9800DType);
    SetTestImageFileName("mitsu9800_5x7.jpg");
}

short Mitsubishi9800Printer::MatchPrinterDevice() {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::MatchPrinterDevice => " + fPrinterName);
    const short type = NameBegins(fPrinterName, "CP9800D") ? kMelcoCP9800DType : 0;
    fModelCode = type;
    return SetPrinterType(type);
}

UInt8 Mitsubishi9800Printer::TranslateGammaValue(unsigned char setting) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::TranslateGammaValue - just returning the popup item...");
    return setting;
}

// Both numbers must match exactly, and in this order: 1572 by 2128 is type 1, 1868 by 1228 is type
// 2, and another pair stores 0 and answers 0. A null type is accepted when only the answer
// matters. These types are not the media codes of CheckRollPaperDim, where code 1 stands for 1572
// by 1076.
short Mitsubishi9800Printer::CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type) {
    short found = 0;
    if (horizontal == 1572 && vertical == 2128)
        found = 1;
    else if (horizontal == 1868 && vertical == 1228)
        found = 2;
    cocoa::NSLog("\nMitsubishi9800Printer::CheckRollPaperType => Unable to Determine Type?????");
    if (type != nullptr)
        *type = found;
    return found != 0 ? 1 : 0;
}

short Mitsubishi9800Printer::CheckRollPaperDim(short mediaCode, unsigned short& width, unsigned short& height) {
    struct Roll {
        short code;
        unsigned short width, height;
    };
    static constexpr Roll kRolls[] = {
        {1, 1572, 1076}, {2, 1868, 1228}, {3, 1868, 1228}, {4, 1572, 2128}, {5, 1868, 2730}};
    // Other codes are cut to their low four bits, so 0x24 becomes 4 and gives 1572 by 2128. The
    // value 17 is 0x11 and would be cut to 1; kept whole, it finds no row and is answered as
    // unknown.
    const short code = mediaCode == 17 ? 17 : short(mediaCode & 0x0F);
    for (const Roll& roll : kRolls)
        if (roll.code == code) {
            width = roll.width;
            height = roll.height;
            return 1;
        }
    // An unknown code zeroes both sizes, so the caller is not left with the values it passed in.
    width = height = 0;
    cocoa::NSLog(
        FormatMessage("\nMitsubishiUsbPrinter::CheckRollPaperDim => Unknown mediaType = [%i]\n", int(mediaCode)));
    return 0;
}

// Setting 1 gives -1, setting 3 gives 258, and the remaining settings, 0 included, give 257. The
// code 1 appears only when there is no header.
SInt16 Mitsubishi9800Printer::GammaCode(const tPrintInfoStruct* header) {
    if (header == nullptr)
        return 1;
    const SInt16 setting = header->mitsubishiPrinterPrefs.gamma;
    return setting == 1 ? -1 : setting == 3 ? 258 : 257;
}

short Mitsubishi9800Printer::ColorProcessImage(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::ColorProcessImage");
    // The parameters get sharpening numbers but no table, because SendJobToPrinter gives the
    // contrast table to the 16-bit conversion instead.
    auto params = std::make_unique<CPDParams>();
    SetLibrarySharpening(header->mitsubishiPrinterPrefs.sharpness, *params);
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::ColorProcessImage => Contrast Table NOT Used!");
    tagCPDBandImageParams band = WholePageBand(image, UInt16(header->width), UInt16(header->height));
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = call_CP95ChangeImage(&band, params.get());
    timer.showTotalElapsedTime(">>>> Total Time to Perform CP95ChangeImage is");
    ShowCPDErrorMessage(fOwner, result, "Mitsubishi9800Printer::ColorProcessImage");
    return 0;
}

short Mitsubishi9800Printer::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter");
    if (image == nullptr || header == nullptr || GetUSBDevice() == nullptr)
        return -1;
    // The conversion reads the whole 8-bit page: a header that claims more than the page holds stops here.
    if (!PageMatchesHeader(header))
        return kPageMismatch;
    // Each pixel becomes three samples of two bytes: 1572 by 2128 is 3,345,216 pixels and needs
    // 20,071,296 bytes.
    const std::size_t pixels = std::size_t(header->width) * std::size_t(header->height);
    // With nothrow a failed allocation yields null, so the job ends with -1 instead of an
    // exception.
    std::unique_ptr<unsigned char[]> output(new (std::nothrow) unsigned char[pixels * 6]);
    if (!output) {
        SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter - UNABLE to allocate for 16bit buffer!");
        return -1;
    }
    cpd::CP98ParamBlock block{};
    block.kind = 102;
    block.field6 = -1;
    block.field16 = 6;
    // The gamma is read from fPrintInfo, not from the header argument that supplies the other
    // settings; a null fPrintInfo gives code 1.
    block.gammaCode = GammaCode(fPrintInfo);
    SetErrorMessage(fOwner, FormatMessage("piep.gamma = [%i] = [0x%04x]\n", int(block.gammaCode),
                                          unsigned(UInt16(block.gammaCode))));
    // Must run before the conversion, which reads the sharpened 8-bit page. The caller's image
    // stays changed afterwards.
    ColorProcessImage(image, header);
    // The block only borrows a pointer into this object, so it has to outlive the call to
    // CP98ChangeImage.
    auto table = std::make_unique<CPDParams>();
    const SInt16 mode = header->mitsubishiPrinterPrefs.printOption0;
    UInt8 index = UInt8(header->mitsubishiPrinterPrefs.printOption1 & 0xFF);
    if (mode == 1) {
        SetErrorMessage(fOwner, "User passed => No Conversion...");
        SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter => Contrast Table NOT Used!");
    } else {
        if (mode == 2) {
            SetErrorMessage(fOwner, "User passed => Use Linear Table");
            // Index 0 leads into the linear branch below, whatever table number the header holds.
            index = 0;
        } else {
            SetErrorMessage(fOwner, "User passed => Use Selected Conversion Table");
        }
        if (index == 0) {
            SetErrorMessage(fOwner, "Using Linear Table");
            ArrangeContrastTable(*table, false);
            block.contrastTable = table->table;
        } else {
            SetErrorMessage(fOwner, "Looking for Contrast Table:");
            // The index has done its work by now: GetContrastTable2 ignores it and reads one fixed
            // file, so index 2 and index 5 load the same table.
            if (GetContrastTable2(index, table->rawTable.data(), kCP9800ContrastFileSize) == 0) {
                SetErrorMessage(fOwner, "Loading Contrast Table");
                ArrangeContrastTable(*table, true);
                block.contrastTable = table->table;
            } else {
                // The conversion still runs, with block.contrastTable left as it was initialised.
                SetErrorMessage(fOwner, "Unable to Get Contrast Table");
            }
        }
    }
    tagCPDBandImageParams band = WholePageBand(image, UInt16(header->width), UInt16(header->height));
    // The width goes into the upper 16 bits and the height into the lower: 1572 by 2128 becomes
    // 0x06240850. Without the casts to UInt16 a negative height would spill into the width.
    const std::uint32_t size = (std::uint32_t(UInt16(header->width)) << 16) | UInt16(header->height);
    // Planes the library could not convert would print as whatever the buffer held.
    if (const short converted = cpd::CP98ChangeImage(&band, &block, size, output.get(), pixels * 6); converted != 0) {
        SetErrorMessage(fOwner, FormatMessage("Mitsubishi9800Printer::SendJobToPrinter => CP98ChangeImage failed [%i]",
                                              int(converted)));
        return -5;
    }
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter => Start");
    // The output buffer is freed when this method returns, so the sender has to be finished with
    // it by then.
    return SendJobToPrinter2(output.get(), header);
}

// Answers -1 when there is no device or header or the page lies the wrong way, and -5 when the
// setup, a plane or the print command fails.
short Mitsubishi9800Printer::SendJobToPrinter2(unsigned char* data, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter2");
    const UInt32 start = TickCount();
    if (GetUSBDevice() == nullptr || header == nullptr)
        return -1;
    short orientation = 2;
    if (CheckIfValidImageOrientation(orientation, header) != 0) {
        SetErrorMessage(fOwner,
                        "Mitsubishi9800Printer::SendJobToPrinter2 => Image NEEDS to Be Rotated BUT DID NOT!!!!!");
        return -1;
    }
    // Negative sizes count as 0, which keeps the byte counts below from going negative.
    const long width = std::max<long>(0, header->width);
    const long height = std::max<long>(0, header->height);
    onePlaneStruct whole{data, header->width, header->height, width * height * 6, 0, width * height * 6};
    short result = 0;
    if (!SetupDataTransfer(&whole)) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT GenericUSBPrinter::SendJobToPrinter", "Need To CANCEL This JOB!!!!!", "OK", "",
                               "");
        result = -5;
    } else {
        SetErrorMessage(fOwner, FormatMessage("Mitsubishi9800Printer::SendJobToPrinter2 => NEED TO TRANSFER %i Lines",
                                              int(height)));
        long sent = 0;
        while (sent < height) {
            // Takes all the lines that are left, so the first pass sends the whole page. That
            // matters because the buffer holds three full-page planes one after the other:
            // TransferDataInOneShot finds the next plane by stepping over the band's lines, and
            // with a shorter band it would read its second plane from inside the first.
            const long rows = height - sent;
            onePlaneStruct band{data + sent * width * 2 * 3, header->width, short(rows), rows * width * 6, 0, 0};
            if (TransferDataInOneShot(&band) != 0) {
                result = -5;
                break;
            }
            sent += rows;
            SetErrorMessage(fOwner, FormatMessage("Transferred %i Lines", int(sent)));
        }
        // The print command goes out only after a complete transfer, so a broken page is not
        // started.
        if (result == 0 && IssuePrintCommand() != 0) {
            SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendJobToPrinter2 => the print command failed");
            result = -5;
        }
    }
    PauseTicks(15);
    // Ticks are sixtieths of a second. The unsigned difference stays right even if the counter
    // wraps during the job.
    SetErrorMessage(fOwner, FormatMessage("Total Time is %5.2f", double(UInt32(TickCount() - start)) / 60.0));
    return result;
}

short Mitsubishi9800Printer::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::TransferDataInOneShot");
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr)
        return -1;
    const unsigned long pixels = std::max<long>(plane->pixelsPerLine, 0);
    const unsigned long lines = std::max<long>(plane->lineCount, 0);
    // For 1572 by 2128 a plane is 6,690,432 bytes, a third of the converted page.
    const unsigned long planeBytes = lines * pixels * 2;
    unsigned char* at = plane->buffer;
    for (int p = 0; p < 3; ++p) {
        // A plane that did not go out spoils the page: the rest of it is not sent.
        bool sent = !StopRequested();
        // A requested stop is seen between planes, not within one. For another printer type the
        // header is left out but the plane is still sent.
        if (sent && GetPrinterType() == kMelcoCP9800DType) {
            SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot => Sending PrintHeader...");
            sent = PrintHeader(0, 0, UInt16(pixels), UInt16(lines)) == 0;
        } else if (sent) {
            SetErrorMessage(fOwner,
                            "MitsubishiUsbPrinter::TransferDataInOneShot => WHY NOT Sending PrintHeader?????????");
        }
        if (sent)
            sent = SendOutputData(at, planeBytes) == 0;
        if (!sent) {
            SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot => Error Occurred During Transfer???");
            SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot => Unable to Send Image Data!");
            // A stopped job takes the same failure path, but the user who asked for the stop gets
            // no alert.
            if (!StopRequested())
                AlertUnableToSendImageData("MitsubishiUsbPrinter: Unable to Send Image Data");
            return kTransferFailed;
        }
        at += planeBytes;
        PauseTicks(kTicksAfterPlane);
    }
    return 0;
}

short Mitsubishi9800Printer::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image,
                                                      tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::ApplyCoreImageAlgorithms");
    return short(TestCoreImageUnsharpMask(owner, image, header, fJobInfo.sharpness));
}

void Mitsubishi9800Printer::SendTestImage() {
    SetErrorMessage(fOwner, "Mitsubishi9800Printer::SendTestImage");
    // The size is the pair that CheckRollPaperType knows as type 1.
    SendTestPicture(1572, 2128, 1);
}
