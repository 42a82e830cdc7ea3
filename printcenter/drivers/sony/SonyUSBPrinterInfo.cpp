// The Sony USB driver's information and utility operations, for the print center's windows.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyStatus.h"

using sony::Command;
using sony::Transport;

// Information and utilities

int SonyUSBPrinter::GetMediaRemains(short quantity, short& remains, short& ribbonRemains, short& paperRemains) {
    // Asks how many prints the media still allows. The ribbon and paper figures are not obtained
    // here and stay at -1; only remains receives a count. The quantity serves the log alone, so
    // too little media is not an error: CheckWithJob is what holds a job back for that.
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetMediaRemains");
    remains = 0;
    ribbonRemains = -1;
    paperRemains = -1;
    const short type = GetPrinterType();
    // Other models are only noted in the log, and the question is sent to them all the same.
    if (type != 6 && type != 75 && type != 76 && type != 82)
        SetErrorMessage(fOwner, "SonyUSBPrinter::GetMediaRemains => Possible Unsupported Printer Model...");
    const int result = RemainingSense(sony::RemainingSenseLength(Transport::USB));
    if (result != 0) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetMediaRemains => error in RemainingSense???");
        return result;
    }
    const int count = sony::RemainingPrints(Transport::USB, fAnswer, fAnswerLength);
    // A negative count means the answer could not be interpreted. The method still returns 0, with
    // remains at 0, so the result tells only whether the command went through.
    if (count < 0) {
        SetErrorMessage(fOwner,
                        "SonyUSBPrinter::GetMediaRemains => Remaining Sense Returned Bad allocationLength-1???");
        return 0;
    }
    // The count is capped before it is narrowed to a short: 40000 becomes 32767, where a plain
    // cast would wrap to a negative number.
    remains = short(std::min(count, 32767));
    SetErrorMessage(fOwner,
                    FormatMessage("Media Remains is: %i\rDesired Print Quantity is: %i", int(remains), int(quantity)));
    if (remains < quantity)
        SetErrorMessage(fOwner, "Media Remains is: LESS than desired Print Quantity");
    return 0;
}

// Takes the printable size from a new status. If the status cannot be read, the three outputs keep
// the caller's values.
int SonyUSBPrinter::GetCurrentPrintableInfo(short& width, short& height, short& resolution) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetCurrentPrintableInfo");
    const int result = StatusSense();
    if (result != 0)
        return result;
    // The job's resolution is used when one is set, and 300 otherwise. It must be settled before
    // the next call, which takes it to work out the width and height.
    resolution = fPrintInfo != nullptr ? fPrintInfo->resolution : 300;
    upd_CheckMaxPrinterSize(fStatusCopy, &width, &height, resolution, GetPrinterType());
    return 0;
}

// Reads the grey page and returns the three values behind its four-byte prefix. The outputs are
// assigned only after the exchange, the length and the prefix have all passed.
int SonyUSBPrinter::GetGrayAdjustValues(unsigned char& a, unsigned char& b, unsigned char& c) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetGrayAdjustValues");
    const int result = GetProductUniqueMode(sony::kGrayAdjustPage);
    if (result != 0) {
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetGrayAdjustValues => GetProductUniqueMode "
                                              "Failed => returned [%i]...",
                                              result));
        return result;
    }
    // The grey page is checked against its own length: the prefix and the three values.
    if (fAnswerLength < sizeof(sony::GrayAdjustPage) ||
        !std::equal(sony::kGrayAdjustPrefix, sony::kGrayAdjustPrefix + 4, fAnswer)) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetGrayAdjustValues => Got Back BAD or UNRecognized param...");
        return kWrongAnswer;
    }
    for (int i = 4; i <= 6; ++i)
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetGrayAdjustValues => GetProductUniqueMode[%i] "
                                              "= [0x%02x]...",
                                              i, unsigned(fAnswer[i])));
    // Bytes 0 to 3 are the prefix checked above, so the values start at index 4.
    a = fAnswer[4];
    b = fAnswer[5];
    c = fAnswer[6];
    return 0;
}

int SonyUSBPrinter::SetGrayAdjustValues(unsigned char a, unsigned char b, unsigned char) {
    // A value above kMaxGrayAdjust is replaced by 0, not by the maximum, so a caller that wants
    // the strongest setting has to stay within the range.
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetGrayAdjustValues");
    // The third value is accepted for the callers and not sent: the printer takes two.
    sony::GrayAdjustPage page =
        sony::MakeGrayAdjustPage(a > sony::kMaxGrayAdjust ? 0 : a, b > sony::kMaxGrayAdjust ? 0 : b);
    return SendProductUniqueMode(sony::kGrayAdjustPage, reinterpret_cast<UInt8*>(&page), sizeof page);
}

// Reads the cutter page and takes the mode from the byte behind the prefix. It overwrites fAnswer
// but leaves fStatusCopy alone, so a readiness check can call it between two uses of the status.
int SonyUSBPrinter::GetCutMode(eSonyCutMode& mode) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetCutMode");
    // Set before the question, so a caller that ignores the result, as CheckWithJob does, still
    // finds a defined mode.
    mode = eSonyCutMode_Off;
    const int result = GetProductUniqueMode(sony::kCutModePageNumber);
    if (result != 0) {
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetCutMode => GetProductUniqueMode Failed => "
                                              "returned [%i]...",
                                              result));
        return result;
    }
    if (!std::equal(sony::kCutModePrefix, sony::kCutModePrefix + 4, fAnswer)) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetCutMode => Got Back BAD or UNRecognized param...");
        return kWrongAnswer;
    }
    mode = eSonyCutMode(fAnswer[4]);
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetCutMode => GetProductUniqueMode[4] = [0x%02x]...",
                                          unsigned(fAnswer[4])));
    return 0;
}

// Builds the text for the window from several separate questions. Each part has its own fallback,
// so a printer that fails one of them still gets the rest of the report. Each answer is used
// before the next command replaces fAnswer.
std::string SonyUSBPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetPrinterInfo");
    std::string text = "Unable To Get Printer Inquiry Info...";
    if (Inquiry() == 0) {
        KeepInquiry();
        // The lengths are given explicitly because the inquiry fields carry no terminator.
        text = "Vendor : " + std::string(fInquiry.vendor, 8) + "\r" + "Model  : " + std::string(fInquiry.product, 16) +
               "\r" + "Version: [" + std::string(fInquiry.revision, 4) + "]";
    }
    // A counter whose query fails stays at 0 and is shown that way.
    long counters[2] = {0, 0};
    const UInt8 items[2] = {sony::kServiceHeadCount, sony::kServiceHeadLife};
    for (int i = 0; i < 2; ++i)
        if (GetServiceInfo(items[i], 7) == 0)
            counters[i] = sony::ServiceCounter(fAnswer, fAnswerLength, items[i]);
    text += "\r" + FormatMessage("ThermalHeadInfo (Current/Life): %li/%li", counters[0], counters[1]);
    short remains = 0, ribbon = 0, paper = 0;
    if (GetMediaRemains(1, remains, ribbon, paper) != 0) {
        text += "\r\rMedia Remains = [ERROR In Trying To Read RemainingSense???]";
    } else {
        const std::string line = FormatMessage("\r\rMedia Remains = %i", int(remains));
        SetErrorMessage(fOwner, line);
        text += line;
        // The hint appears for a count of 0 or 1, which includes the 0 left behind when the
        // remaining count could not be interpreted.
        if (remains <= 1)
            text += " [Please Double Check PRINTER!!!]";
    }
    if (StatusSense() == 0) {
        short code = 0;
        std::string media = "Unable To Get Media Type Info...";
        // Codes 1 to 8 have a text; any other is shown in hexadecimal. The cast to UInt16 keeps a
        // negative code at four digits, so -1 prints as 0xffff.
        if (xupd_CheckRollPaperType(fStatusCopy, &code, 1))
            media = code >= 1 && code <= 8 ? sony::MediaSizeText(code)
                                           : FormatMessage("Unknown Value = [0x%02x]", unsigned(UInt16(code)));
        text += "\rMedia Type = [" + media + "]";
    }
    return text;
}
