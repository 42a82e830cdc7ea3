// The CP-9000 family's command set on USB, its ready check, job initialisation, page writes, data transfer and
// print command.
#include "printcenter/drivers/mitsubishi/MitsubishiUsbPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace cp9000;

constexpr long kTicksAroundPrint = 60; // 1 s before and after the print command

} // namespace

MitsubishiUsbPrinter::MitsubishiUsbPrinter(std::string name, USBDevice* device)
    : GenericUSBPrinter(std::move(name), device) {
    fDisplayName = "Mitsubishi ????";
    fSensedPage.fill(0);
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::Init");
}

MitsubishiUsbPrinter::MitsubishiUsbPrinter(std::string name, USBDevice* device, std::string className)
    : MitsubishiUsbPrinter(std::move(name), device) {
    fClassName = std::move(className);
    SetErrorMessage(fOwner, fClassName);
}

// The command set

int MitsubishiUsbPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                                   unsigned long& answerLength) {
    // A page that came short is no page: its missing bytes would read as a ready printer.
    ExchangeRules rules;
    rules.shortAnswer = ShortAnswer::Fails;
    rules.shortResult = kShortAnswer;
    rules.noTimeLeftResult = kNoTimeLeft;
    // The length asked for is kept aside because `answerLength` goes into the exchange by
    // reference and is logged afterwards as the length that came.
    const unsigned long wanted = answerLength;
    ExchangeFailure failure = ExchangeFailure::None;
    const int result = ExchangeCommand(command, length, answer, answerLength, rules, &failure);
    if (failure == ExchangeFailure::ShortAnswer)
        LogShortAnswer(wanted, answerLength);
    return result;
}

// Reads one page into `fSensedPage`, the single buffer that all page reads share. It is zeroed
// first, so a failed or short read leaves no bytes of the page before it. Whoever needs a page
// after the next read must have decoded or copied it by then, as `ReadModeSense` does.
int MitsubishiUsbPrinter::GetControlPage(UInt8 page) {
    fSensedPage.fill(0);
    std::array<UInt8, 4> command = PageReadCommand(page);
    unsigned long length = kPageSize;
    return ProcessCommandAndGetData(command.data(), command.size(), fSensedPage.data(), length);
}

// Writing uses the same exchange as reading, with no answer buffer and a wanted length of 0, so
// the short-answer rule has nothing to measure.
int MitsubishiUsbPrinter::SetControlPage(const Page& page) {
    PageWriteCommand command = MakePageWrite(page);
    unsigned long none = 0;
    return ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&command), sizeof command, nullptr, none);
}

// Reads a page, checks that it is the one asked for, and decodes it into its own member of
// `fModeSenseData`. The result is the exchange's code when the read failed, `kNotPage` when
// another page came, and 0 otherwise. On both failures the member keeps what an earlier read left
// there, so callers must look at the result before they use it.
int MitsubishiUsbPrinter::ReadModeSense(UInt8 page) {
    const int read = GetControlPage(page);
    if (read != 0) {
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::ReadModeSense => reading page [0x%02x] failed "
                                              "[%i]",
                                              unsigned(page), read));
        return read;
    }
    // An exchange that went through does not prove the content: the answer must also identify
    // itself as the requested page. The log line shows its first two bytes, the page code and the
    // length.
    if (!IsPageAnswer(fSensedPage.data(), fSensedPage.size(), page)) {
        MessageLog::LogMessage("Bad Page code or something");
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::ReadModeSense => asked for page [0x%02x], the "
                                              "printer answered page [0x%02x] of length [0x%02x]",
                                              unsigned(page), unsigned(fSensedPage[0]), unsigned(fSensedPage[1])));
        return kNotPage;
    }
    switch (page) {
    case kDataTransferPage: {
        fModeSenseData.dataTransferCP = DecodeDataTransferPage(fSensedPage);
        const DataTransferPage& p = fModeSenseData.dataTransferCP;
        cocoa::NSLog(FormatMessage("horizontalTransmissionPixels = %i  verticalTransmissionPixels = %i  "
                                   "transmissionColor = 0x%02x  horizontalMaxPrintSize = %i  verticalMaxPrintSize = %i "
                                   " totalPrints = %u",
                                   int(p.horizontalTransmissionPixels), int(p.verticalTransmissionPixels),
                                   unsigned(p.transmissionColor), int(p.horizontalMaxPrintSize),
                                   int(p.verticalMaxPrintSize), unsigned(p.totalPrints)));
        break;
    }
    case kPrintPage:
        fModeSenseData.printCP = DecodePrintPage(fSensedPage);
        break;
    case kColorCoordinatePage:
        fModeSenseData.colorCoordinateCP = DecodeColorCoordinatePage(fSensedPage);
        break;
    case kPrinterInfoPage:
        // This page is kept as raw bytes; the other pages listed here go through a decoder.
        fModeSenseData.printerInfo = fSensedPage;
        break;
    case kMediaPage: {
        fModeSenseData.media = DecodeMediaPage(fSensedPage);
        const MediaPage& m = fModeSenseData.media;
        cocoa::NSLog(FormatMessage("media code = %i  ribbonCapacity = %i  ribbonRemaining = %u", int(m.mediaCode),
                                   int(m.ribbonCapacity), unsigned(m.ribbonRemaining)));
        break;
    }
    case kPrint2Page: {
        fModeSenseData.print2CP = DecodePrint2Page(fSensedPage);
        const Print2Page& p = fModeSenseData.print2CP;
        cocoa::NSLog(FormatMessage("mechaBit = %i  resumeBit = %i  ptransBit = %i  mechaValue = %i  jobResumeValue = "
                                   "%i  dataTransferDuringPrint = %i",
                                   int(p.mechaBit), int(p.resumeBit), int(p.ptransBit), int(p.mechaValue),
                                   int(p.jobResumeValue), int(p.dataTransferDuringPrint)));
        break;
    }
    case kStatusPage:
        fModeSenseData.status = DecodeStatusPage(fSensedPage);
        break;
    // A page without a case still counts as read: the result is 0 and its bytes stay in
    // `fSensedPage` until the next read.
    default:
        break;
    }
    return 0;
}

// Writes one finished page and logs a failure under the page's code, which is its first byte. The
// result of the exchange is passed on unchanged, 0 meaning written.
int MitsubishiUsbPrinter::DoModeSelectCommand(const Page& page) {
    const int written = SetControlPage(page);
    if (written != 0)
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::DoModeSelectCommand => writing page [0x%02x] "
                                              "failed [%i]",
                                              unsigned(page[0]), written));
    return written;
}

int MitsubishiUsbPrinter::SetupModeSelectParameter(unsigned short width, unsigned short lines) {
    // The first page that fails ends the loop and its code is returned, so the pages after it are
    // neither read nor prepared.
    for (UInt8 page : {kDataTransferPage, kPrintPage, kColorCoordinatePage, kPrint2Page})
        if (const int result = SetupModeSelectParameter(width, lines, page); result != 0)
            return result;
    return 0;
}

// Prepares one page for writing: the printer's current page is read, copied whole into
// `fModeSelectData`, and then only the fields the job decides are changed, so the other settings
// go back as the printer reported them. After a failed read the copy comes from an earlier answer;
// the function still fills it in but returns the read's error, and the caller must not write the
// page then.
int MitsubishiUsbPrinter::SetupModeSelectParameter(unsigned short width, unsigned short lines, UInt8 page) {
    const int read = ReadModeSense(page);
    if (read != 0)
        SysBeep(1);
    switch (page) {
    case kDataTransferPage: {
        DataTransferPage& p = fModeSelectData.dataTransferCP = fModeSenseData.dataTransferCP;
        p.horizontalTransmissionPixels = width;
        p.verticalTransmissionPixels = lines;
        p.transmissionColor = GetPrinterType() == kMelcoCP9800DType ? 0x00 : 0x50;
        break;
    }
    case kPrintPage: {
        PrintPage& p = fModeSelectData.printCP = fModeSenseData.printCP;
        // These fields hold the bit at its place in the byte, not 0 or 1: bit 7 is 0x80, bit 5 is
        // 0x20, bit 3 is 0x08. A new value must be given in the same form.
        p.byte3Bit7 = 0x80;
        p.byte5Bit5 = 0x20;
        p.multiCut1Bit = 0x02;
        p.byte6Bit3 = 0x08;
        p.byte7Bit1 = 0x02;
        p.byte7Bit0 = 0x01;
        // The page's value runs opposite to the job's switch: 0x00 stands for lamination on and
        // 0x40 for off. Every `doOPPrint` other than 1 counts as off.
        if (fJobInfo.doOPPrint == 1) {
            SetErrorMessage(fOwner, "Lamination is ON");
            p.overcoat = 0x00;
        } else {
            SetErrorMessage(fOwner, "Lamination is OFF");
            p.overcoat = 0x40;
        }
        // Quantity, print mode and mirroring come from `fJobInfo`, which `InitializePrinter`
        // fills, so that call has to come before the pages are prepared.
        p.quantity = fJobInfo.printQuantity;
        p.printMode = fJobInfo.printingMode == 2 ? 0x80 : 0x00;
        p.mirror = fJobInfo.mirrorMode == 1 ? 0x10 : 0x00;
        p.byte47Bit0 = 0x01;
        // Any cut mode other than 0 sets the bit; without a print info it is cleared, whatever the
        // printer reported.
        p.multiCut1pos = fPrintInfo != nullptr && fPrintInfo->media.cutMode != 0 ? 0x80 : 0x00;
        break;
    }
    case kColorCoordinatePage: {
        ColorCoordinatePage& p = fModeSelectData.colorCoordinateCP = fModeSenseData.colorCoordinateCP;
        // Without a print info this block is skipped and the page keeps the sharpness and gamma
        // that the printer itself reported.
        if (fPrintInfo != nullptr) {
            const SInt16 setting = fPrintInfo->mitsubishiPrinterPrefs.sharpness;
            // The low byte of the signed setting is sent, while the range test below looks at the
            // whole setting. On models 50 and 51 a setting of 9 becomes 4, 5 stays 5, and -1 is
            // not above 7 and goes out as 255. Model 53 gets 1 whatever the setting is.
            UInt8 sharpness = UInt8(setting & 0xFF);
            if ((fModelCode == 50 || fModelCode == 51) && setting > 7)
                sharpness = 4;
            else if (fModelCode == 53)
                sharpness = 1;
            p.sharpness = sharpness;
            p.sharpnessGiven = 0x80;
            // Only model 53 gets a gamma translated from the density setting; the other models are
            // sent 0.
            p.gamma =
                fModelCode == 53 ? TranslateGammaValue(UInt8(fPrintInfo->mitsubishiPrinterPrefs.density & 0xFF)) : 0;
            p.gammaGiven = 0x40;
            SetErrorMessage(fOwner, FormatMessage("curMitsuSettings.sharpness = %i", int(p.sharpness)));
            SetErrorMessage(fOwner, FormatMessage("curMitsuSettings.gamma = %i", int(p.gamma)));
        }
        break;
    }
    case kPrint2Page:
        fModeSelectData.print2CP = fModeSenseData.print2CP;
        break;
    // A page that has no case here gives -5 even if the printer answered it, because the read
    // above has already been made by then.
    default:
        return -5;
    }
    return read;
}

// Announces the rectangle the following image data fills: `xs` and `ys` are its origin, `dx` and
// `dy` its extent. A whole page is sent as (0, 0, width, lines).
int MitsubishiUsbPrinter::PrintHeader(unsigned short xs, unsigned short ys, unsigned short dx, unsigned short dy) {
    PrintHeaderCommand command = MakePrintHeader(fImageDataTransferDataType, xs, ys, dx, dy);
    unsigned long none = 0;
    return ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&command), sizeof command, nullptr, none);
}

// The pixels go through the same exchange as the commands, with nothing put in front of them; the
// printer has to know their extent already from the print header.
int MitsubishiUsbPrinter::SendImageData(unsigned char* data, unsigned long length) {
    if (data == nullptr)
        return -1;
    unsigned long none = 0;
    return ProcessCommandAndGetData(data, length, nullptr, none);
}

int MitsubishiUsbPrinter::PrintCommand() {
    // The command's variable byte is the one `MatchPrinterDevice` stored for the model, so the
    // printer must have been matched before anything is printed.
    std::array<UInt8, 4> command = PrintCommandBytes(fPrintCommandByte);
    unsigned long none = 0;
    return ProcessCommandAndGetData(command.data(), command.size(), nullptr, none);
}

// Reads the status page afresh on each call and turns its error bytes into one code. 0 means no
// error; -1 means that the page could not be read, so the printer's state is unknown. A text
// returned for an unlisted error is logged and does not change the code.
short MitsubishiUsbPrinter::CheckForPrinterErrors() {
    cocoa::NSLog("\nMitsubishiUsbPrinter::CheckForPrinterErrors");
    if (ReadModeSense(kStatusPage) != 0)
        return -1;
    std::string unlisted;
    const short code = ErrorCodeFromStatus(fModeSenseData.status.errorBytes, &unlisted);
    if (!unlisted.empty())
        SetErrorMessage(fOwner, unlisted);
    return code;
}

// Media and settings

short MitsubishiUsbPrinter::CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type) {
    return cp9000::CheckRollPaperType(horizontal, vertical, type) ? 1 : 0;
}

short MitsubishiUsbPrinter::CheckRollPaperDim(short mediaCode, unsigned short& width, unsigned short& height) {
    return cp9000::CheckRollPaperDim(mediaCode, width, height) ? 1 : 0;
}

UInt8 MitsubishiUsbPrinter::TranslateGammaValue(unsigned char popupValue) {
    return cp9000::TranslateGammaValue(popupValue, fOwner);
}

// Readiness

bool MitsubishiUsbPrinter::CheckMediaAndFit(bool printerTrouble) {
    // The media page is read even when the caller already knows of trouble, so that the stored
    // paper size follows the loaded roll. A failed read leaves the stored size as it was and
    // overwrites the caller's status text with the general one.
    if (const int read = ReadModeSense(kMediaPage); read != 0) {
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady => the media page "
                                              "could not be read [%i]",
                                              read));
        if (read == kNotPage)
            SetErrorMessage(fOwner, "Error inside MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady\rReadModeSense may "
                                    "have failed!!!");
        fStatusText = "... Printer is NOT Ready...";
        return false;
    }
    unsigned short rollWidth = 0, rollHeight = 0;
    CheckRollPaperDim(fModeSenseData.media.mediaCode, rollWidth, rollHeight);
    fPrinter_Width = SInt16(rollWidth);
    fPrinter_Height = SInt16(rollHeight);
    // This exit must stay below the two assignments: a printer in trouble is not ready, but its
    // paper size is still brought up to date.
    if (printerTrouble)
        return false;
    // With no job to compare, a readable media page is enough; the size checks below need a page.
    if (fPrintInfo == nullptr)
        return true;
    // The correction is made in the job's own print info, so later steps of the job see the 1 as
    // well.
    if (fPrintInfo->printQuantity <= 0) {
        fPrintInfo->printQuantity = 1;
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady ==> Printer is forced to 1");
    }
    short rollType = 0;
    // An unknown roll is only logged. `rollType` is then 0 and the comparison goes on with that
    // value.
    if (!mitsu_CheckRollPaperType(rollWidth, rollHeight, &rollType))
        SetErrorMessage(fOwner, "mitsu_CheckRollPaperType => returned false! Unknown Paper Size");
    const int w = fPrintInfo->width, h = fPrintInfo->height, W = rollWidth, H = rollHeight;
    if (!CheckPageFitsPaper(w, h, W, H))
        return false;
    // The page's own size names its roll type; the two are not swapped, so a page must come in the roll's
    // orientation.
    short pageType = 0;
    // Negative sizes are raised to 0 before the cast, since -1 would otherwise turn into 65535.
    // The returned bool is not needed: an unknown page size shows as type 0.
    mitsu_CheckRollPaperType(UInt16(std::max(w, 0)), UInt16(std::max(h, 0)), &pageType);
    if (pageType == rollType)
        return true;
    SetErrorMessage(fOwner,
                    FormatMessage("Image Size and Paper Size MUST MATCH EXACTLY!!!\rImage Width = %i\rImageHeight "
                                  "= %i\rPaperWidth = %i\rPaperHeight = %i",
                                  w, h, W, H));
    SetErrorMessage(
        fOwner, FormatMessage("imageNeedsMediaType = %i\rmediaSize of Printer is: %i", int(pageType), int(rollType)));
    fStatusText = "Image Size and Paper Size MUST MATCH EXACTLY!!!";
    return false;
}

// Asks in a fixed order: is there a device, does its status page report an error, does its media
// page suit the waiting job. The answer is the return value, and `fStatusText` carries the reason
// for the cases that set one. It is cleared only when the printer is ready, so a text from a
// failed check stays until a later check succeeds or replaces it.
bool MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady");
    // A printer that is not there is not ready: its jobs stay queued until it is plugged in again.
    if (GetUSBDevice() == nullptr) {
        fStatusText = "... Printer is NOT Ready...";
        return false;
    }
    // Both page reads, status and media, share this one budget. There is no return between here
    // and `End`; one added there would have to end the budget itself, or later transfers would
    // still be measured against it.
    fMainThreadBudget.Start();
    const short code = CheckForPrinterErrors();
    if (code != 0) {
        cocoa::NSLog("MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady => Printer is NOT READY????");
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::CheckIfPrinterFreeAndReady => printer error "
                                              "code [%i]",
                                              int(code)));
        fStatusText = FormatMessage("Printer is NOT READY: error [%i]", int(code));
    }
    // Called even after an error, for the paper size; passing true makes the result false whatever
    // the media page says.
    const bool ready = CheckMediaAndFit(code != 0);
    fMainThreadBudget.End();
    if (ready)
        fStatusText.clear();
    return ready;
}

// The job

short MitsubishiUsbPrinter::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, ClassName() + "::InitializePrinter");
    if (!GetAllJobInfo(fPrintInfo, &fJobInfo, fOwner))
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::InitializePrinter => GetAllJobInfo returned false");
    // The model's own gamma translation, through the virtual.
    if (fPrintInfo != nullptr)
        fJobInfo.gammaValue = TranslateGammaValue(UInt8(fPrintInfo->mitsubishiPrinterPrefs.density & 0xFF));
    if (const int read = ReadModeSense(kMediaPage); read != 0) {
        SetErrorMessage(fOwner,
                        FormatMessage("MitsubishiUsbPrinter::InitializePrinter => ReadModeSense failed [%i]", read));
        return 0;
    }
    unsigned short width = 0, height = 0;
    CheckRollPaperDim(fModeSenseData.media.mediaCode, width, height);
    fPrinter_Width = SInt16(width);
    fPrinter_Height = SInt16(height);
    // 1 when the paper is wider than it is high, otherwise 2; a square counts as 2.
    fOrientation = width > height ? 1 : 2;
    return 0;
}

bool MitsubishiUsbPrinter::PageMatchesHeader(const tPrintInfoStruct* header) {
    return CheckPageFitsHeader(*header, kDataTypeRGBInterleaved, ClassName() + "::SendJobToPrinter");
}

// Two checks stand before the generic sending: a missing image or header gives -1, and a page that
// does not match its header gives `kPageMismatch`. In both cases nothing has been sent to the
// printer yet.
short MitsubishiUsbPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, ClassName() + "::SendJobToPrinter");
    if (image == nullptr || header == nullptr)
        return -1;
    if (!PageMatchesHeader(header))
        return kPageMismatch;
    return GenericUSBPrinter::SendJobToPrinter(image, header);
}

// Runs the page exchange as a chain of steps: prepare, write the transfer page, read the status,
// write the print page, write the quality page. Any failed read or write ends it with false, and
// pages already written are not taken back. The job goes on to its header and image data only
// after true.
bool MitsubishiUsbPrinter::WriteJobPages(unsigned short width, unsigned short lines) {
    SetupStep step = SetupStep::PreparePages;
    while (step != SetupStep::Done) {
        switch (step) {
        case SetupStep::PreparePages:
            // Pages built from a read that failed would carry stale settings: the job stops here.
            if (const int prepared = SetupModeSelectParameter(width, lines); prepared != 0) {
                SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::SetupDataTransfer => the printer's pages "
                                                      "could not be read [%i]",
                                                      prepared));
                return false;
            }
            // Page 0x26 is read with the others but has no builder; it is not written back.
            step = SetupStep::WriteTransferPage;
            break;
        case SetupStep::WriteTransferPage:
            if (DoModeSelectCommand(BuildDataTransferPage(fModeSelectData.dataTransferCP)) != 0)
                return false;
            step = SetupStep::ReadStatus;
            break;
        case SetupStep::ReadStatus:
            if (ReadModeSense(kStatusPage) != 0) {
                SetErrorMessage(fOwner, "ReadModeSense failed inside MitsubishiUsbPrinter::SetupDataTransfer");
                return false;
            }
            // A set receive flag at this point is only reported; the chain goes on. Only a failed
            // read of the status page stops it.
            if (fModeSenseData.status.dataReceiveEnabled())
                SetErrorMessage(fOwner,
                                "MitsubishiUsbPrinter::SetupDataTransfer => DataRcvEna is ONE - what happpened!");
            step = SetupStep::WritePrintPage;
            break;
        case SetupStep::WritePrintPage:
            if (DoModeSelectCommand(BuildPrintPage(fModeSelectData.printCP)) != 0)
                return false;
            step = SetupStep::WriteQualityPage;
            break;
        case SetupStep::WriteQualityPage:
            if (DoModeSelectCommand(BuildColorCoordinatePage(fModeSelectData.colorCoordinateCP)) != 0)
                return false;
            step = SetupStep::Done;
            break;
        // Not reached, because the loop ends as soon as the step is `Done`; it keeps the switch
        // complete.
        case SetupStep::Done:
            break;
        }
        // Asked after each completed step, the last one included, so a stop that arrives during
        // the final write still keeps the image from being sent.
        if (StopRequested())
            return false;
    }
    return true;
}

// Brings the printer to the point where it expects pixels: first the pages, then the print header
// with the same width and line count, so that both describe one image. False means that no image
// data may follow.
bool MitsubishiUsbPrinter::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    if (fPrintInfo != nullptr)
        fPrintInfo->printQuantity = std::clamp<SInt16>(fPrintInfo->printQuantity, 1, 255);
    // A negative size becomes 0 here instead of wrapping to a large unsigned number.
    const auto width = UInt16(std::max<int>(plane->pixelsPerLine, 0));
    const auto lines = UInt16(std::max<int>(plane->lineCount, 0));
    if (!WriteJobPages(width, lines))
        return false;
    // The CP-9800D sends a header before each of its planes instead.
    if (GetPrinterType() != kMelcoCP9800DType && PrintHeader(0, 0, width, lines) != 0) {
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::SetupDataTransfer => the print header did not go out");
        return false;
    }
    return true;
}

short MitsubishiUsbPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot");
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr)
        return -1;
    const unsigned long pixels = std::max<long>(plane->pixelsPerLine, 0);
    const unsigned long lines = std::max<long>(plane->lineCount, 0);
    // Bytes of the whole image with three channels: 1800 pixels by 1200 lines at one byte per
    // channel give 6480000. A `fBytesPerChannel` of 0 or less counts as 1, so an unset depth does
    // not make the block empty.
    const unsigned long block = lines * pixels * std::max<long>(fBytesPerChannel, 1) * 3;
    // The stop is asked first, so a stopped job sends nothing at all. It is asked again before the
    // alert because it may also have arrived during the transfer, and a user who stopped the job
    // needs no alert about it.
    if (StopRequested() || SendOutputData(plane->buffer, block) != 0) {
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot => Error Occurred During Transfer???");
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::TransferDataInOneShot => Unable to Send Image Data!");
        if (!StopRequested())
            AlertUnableToSendImageData("MitsubishiUsbPrinter: Unable to Send Image Data");
        return kTransferFailed;
    }
    return 0;
}

// Only writes to the log; it returns nothing, so it cannot change the outcome of a print. The
// status page is read twice, once here for the frame buffers and once more inside
// `CheckForPrinterErrors`.
void MitsubishiUsbPrinter::ReportAfterPrint() {
    if (ReadModeSense(kStatusPage) != 0) {
        SetErrorMessage(fOwner, "ReadModeSense failed");
        return;
    }
    SetErrorMessage(fOwner, fModeSenseData.status.frameBufferHoldsImage() ? "Frame Buffer has image!"
                                                                          : "Frame buffers are both empty");
    if (const short code = CheckForPrinterErrors(); code != 0)
        SetErrorMessage(fOwner, FormatMessage("An Error Occurred: %i", int(code)));
}

short MitsubishiUsbPrinter::IssuePrintCommand() {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::IssuePrintCommand");
    // A stop during this first pause ends the job before the command goes out. The result of the
    // second pause is ignored, since by then the print has been ordered.
    if (!PauseTicks(kTicksAroundPrint))
        return kStopped;
    // A print command the printer did not take means nothing was printed.
    if (const int sent = PrintCommand(); sent != 0) {
        SetErrorMessage(fOwner, FormatMessage("MitsubishiUsbPrinter::IssuePrintCommand => the print command did not "
                                              "go out [%i]",
                                              sent));
        return short(sent);
    }
    // The print command went out: the page is printed whatever the state read after it says (a printer in trouble
    // is found by the next readiness check).
    PauseTicks(kTicksAroundPrint);
    ReportAfterPrint();
    return 0;
}

// Matching, information, firmware and diagnostics

short MitsubishiUsbPrinter::MatchPrinterDevice() {
    struct Model {
        const char* name;
        short type, model;
        UInt8 printByte;
    };
    static constexpr Model kModels[] = {
        {"CP9500D", kCP9000DType, 51, kPrintByteCP9500},
        {"CP9000D", kCP9000DType, 50, kPrintByteCP9000},
        {"CP9550D", kCP9550DType, 53, kPrintByteCP9550},
    };
    for (const Model& m : kModels)
        if (NameBegins(fPrinterName, m.name)) {
            SetMatchedType(m.type, true);
            fModelCode = m.model;
            fPrintCommandByte = m.printByte;
            return m.type;
        }
    fModelCode = 0;
    return SetPrinterType(0);
}

// Built from the stored name alone; the printer is not asked, so this also works without a device.
std::string MitsubishiUsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::GetPrinterInfo");
    return "Vendor : [Mitsubishi]\rModel  : [" + fPrinterName + "]\rVersion: [???]";
}

// Sends no firmware. The readiness check only chooses between the two panels and the result: 0
// when the printer is ready, -1 when it is not.
short MitsubishiUsbPrinter::UploadFirmware() {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::UploadFirmware");
    SysBeep(1);
    if (CheckIfPrinterFreeAndReady()) {
        cocoa::NSRunAlertPanel("Printer Is Ready", "Firmware Uploading is NOT supported at this time...", "OK", "", "");
        return 0;
    }
    cocoa::NSRunAlertPanel("Printer Is Busy Printing, Not Ready, or Offline", "Please Check Printer...", "OK", "", "");
    return -1;
}

void MitsubishiUsbPrinter::DoDebugTest() {
    SetErrorMessage(fOwner, "MitsubishiUsbPrinter::DoDebugTest");
}

// Prints a grey pattern the size of the loaded roll without going through `SendJobToPrinter`: it
// reads the media page, builds the image, then writes pages, header, data and print command
// itself. `InitializePrinter` is not called, so the pages take their job settings from whatever
// `fJobInfo` holds at the time.
void MitsubishiUsbPrinter::SendTestImage() {
    SetErrorMessage(fOwner, ClassName() + "::SendTestImage");
    if (ReadModeSense(kMediaPage) != 0)
        return;
    unsigned short width = 0, height = 0;
    CheckRollPaperDim(fModeSenseData.media.mediaCode, width, height);
    fPrinter_Width = SInt16(width);
    fPrinter_Height = SInt16(height);
    fOrientation = width > height ? 1 : 2;
    const std::size_t size = std::size_t(width) * height * 3;
    // At least one byte is asked for, so a null pointer means that memory ran out and not that the
    // size was 0. The `nothrow` form reports this as null instead of an exception.
    std::unique_ptr<unsigned char[]> image(new (std::nothrow) unsigned char[std::max<std::size_t>(size, 1)]);
    if (!image) {
        SetErrorMessage(fOwner, "MitsubishiUsbPrinter::SendTestImage => Unable to create data");
    } else {
        // Each row is one grey, the same value in all its bytes. The level falls by one per row
        // from 255 to 192 and then starts again, so the pattern repeats every 64 rows: row 63 is
        // 192 and row 64 is 255.
        int level = 255;
        for (std::size_t row = 0; row < height; ++row) {
            std::fill_n(image.get() + row * width * 3, std::size_t(width) * 3, UInt8(level));
            level = level == 255 - 63 ? 255 : level - 1;
        }
    }
    if (!WriteJobPages(width, height) || PrintHeader(0, 0, width, height) != 0 || !image)
        return;
    myTimer timer;
    timer.fOwner = fOwner;
    const int sent = SendImageData(image.get(), size);
    timer.showTotalElapsedTime(">>>> Total Time to Send Test Image is");
    // The order of the conditions matters: the print command is sent only when the data went out
    // and the pause was not stopped.
    if (sent != 0 || !PauseTicks(kTicksAroundPrint) || PrintCommand() != 0)
        return;
    PauseTicks(kTicksAroundPrint);
    ReportAfterPrint();
}

// Sends a test picture along the normal path of a job: it makes up a header, hangs it in as the
// current print info, and lets the readiness check and `SendJobToPrinter` treat it like any other
// page.
void MitsubishiUsbPrinter::SendTestPicture(unsigned short width, unsigned short height, UInt8 mediaType) {
    unsigned char* buffer = nullptr;
    if (OpenTestUSBImage(buffer, width, height, 0) != 0 || buffer == nullptr)
        return;
    // From here the buffer belongs to the pointer and is released with `delete[]` on every way
    // out, so it has to come from `new[]`.
    std::unique_ptr<unsigned char[]> image(buffer);
    auto header = std::make_unique<tPrintInfoStruct>();
    header->width = width;
    header->height = height;
    header->printerIndex = 40;
    header->resolution = 300;
    header->printQuantity = 1;
    header->dataType = kDataTypeRGBInterleaved;
    header->dataSize = UInt32(width) * height * 3;
    header->mitsubishiPrinterPrefs.copies = 1;
    header->mitsubishiPrinterPrefs.density = 1;
    header->mitsubishiPrinterPrefs.sharpness = -1;
    header->mitsubishiPrinterPrefs.printMode = 0;
    header->media.rotate = 1;
    header->media.mediaType = mediaType;
    // The readiness check compares the paper with `fPrintInfo`, so the header must be in place
    // before it runs.
    fPrintInfo = header.get();
    if (CheckIfPrinterFreeAndReady())
        SendJobToPrinter(image.get(), header.get());
    else
        SetErrorMessage(fOwner, ClassName() + "::SendTestImage => Printer Was NOT Ready...");
    // The header is freed when this function returns; without the reset the member would point to
    // released memory at the next readiness check.
    fPrintInfo = nullptr;
}
