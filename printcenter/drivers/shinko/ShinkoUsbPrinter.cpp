// The Shinko USB command set: readiness, commands, header and rows.
#include "printcenter/drivers/shinko/ShinkoUsbPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/shinko/ShinkoTestImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// ClassifyStatus puts one of these before its messages, so the log shows whether a line came from
// the readiness question or from a bare status check.
constexpr const char* kReadyPrefix = "ShinkoUsbPrinter::CheckIfPrinterFreeAndReady => ";
constexpr const char* kCheckPrefix = "ShinkoUsbPrinter::CheckShinkoStatus => ";

} // namespace

ShinkoUsbPrinter::ShinkoUsbPrinter(std::string name, USBDevice* device) : GenericUSBPrinter(std::move(name), device) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::ShinkoUsbPrinter");
    fDisplayName = "Shinko ????";
}

// Commands

std::vector<unsigned char> ShinkoUsbPrinter::ShortCommand(unsigned char code, unsigned char parameter1,
                                                          unsigned char parameter2) const {
    // The lead byte shifts the whole packet by one. With it the command code sits at index 5 and
    // the parameters at 6 and 7; without it they sit at 4, 5 and 6. Bytes not set below stay zero
    // from the vector's fill.
    const std::size_t at = fPadWithHeaderByte ? 1 : 0;
    std::vector<unsigned char> packet(at + shinko::kShortCommandLength, 0);
    if (fPadWithHeaderByte)
        packet[0] = 0x03;
    std::memcpy(packet.data() + at, shinko::kEscapeCHC, sizeof shinko::kEscapeCHC);
    packet[at + 4] = code;
    packet[at + 5] = parameter1;
    packet[at + 6] = parameter2;
    return packet;
}

// The commands of this class go through here. answerLength goes in as the room in the answer
// buffer; afterwards PrintHeader reads it as the number of bytes that arrived.
int ShinkoUsbPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                               unsigned long& answerLength) {
    return ExchangeCommand(command, length, answer, answerLength);
}

// The answer is received straight into the struct, so the layout of ShinkoStatus is the wire
// format and must not be rearranged. Multi-byte fields stay in the printer's byte order and are
// read through GetUInt32. Pass a cleared record, so that a failed exchange is not mistaken for an
// old answer.
int ShinkoUsbPrinter::GetShinkoStatus(ShinkoStatus& status) {
    std::vector<unsigned char> command = ShortCommand(shinko::kCommandStatus);
    unsigned long length = sizeof status;
    return ProcessCommandAndGetData(command.data(), command.size(), reinterpret_cast<unsigned char*>(&status), length);
}

int ShinkoUsbPrinter::GetShinkoMediaInfo(ShinkoMedia& media) {
    std::vector<unsigned char> command = ShortCommand(shinko::kCommandMedia);
    // The length differs by model and is set when the printer is matched. The minimum keeps a long
    // answer from being written past the end of the record.
    unsigned long length = std::min<unsigned long>(fMediaInfoRespLen, sizeof media);
    return ProcessCommandAndGetData(command.data(), command.size(), reinterpret_cast<unsigned char*>(&media), length);
}

int ShinkoUsbPrinter::FlashReadyLED(ShinkoStatus& status) {
    std::vector<unsigned char> command = ShortCommand(shinko::kCommandFlashLED);
    unsigned long length = sizeof status;
    return ProcessCommandAndGetData(command.data(), command.size(), reinterpret_cast<unsigned char*>(&status), length);
}

// Returns the transfer's own error if the exchange failed, -1 if the printer did not accept the
// header, and 0 only after answer code 1. Both SetupDataTransfer and SendTestImage depend on this
// before any rows go out.
int ShinkoUsbPrinter::PrintHeader(ShinkoStatus& answer, unsigned char jobNumber, unsigned short copies,
                                  unsigned short width, unsigned short height, unsigned char mediaSize,
                                  unsigned char overCoat, unsigned char combo) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::PrintHeader");
    shinko::ShinkoPrintHeader header{};
    header.pad = 0x03;
    std::memcpy(header.escape, shinko::kEscapeCHC, sizeof header.escape);
    header.command = shinko::kCommandPrintHeader;
    header.jobNumber = jobNumber;
    // Packed BCD gives each decimal digit four bits, so 25 copies become 0x25 and not the binary
    // 0x19. Sending the wrong form would make the printer read a different count.
    SetUInt16(fCopiesInPackedBcd ? shinko::PackedBcd(copies) : copies, header.copies);
    SetUInt16(width, header.width);
    SetUInt16(height, header.height);
    header.mediaSize = mediaSize;
    header.overCoat = overCoat;
    header.comboMode = combo;
    // Cleared first so that an answer code of 1 left in the caller's record cannot pass for an
    // acceptance.
    std::memset(&answer, 0, sizeof answer);
    unsigned long length = sizeof answer;
    const int result = ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&header), sizeof header,
                                                reinterpret_cast<unsigned char*>(&answer), length);
    if (result != 0)
        return result;
    // The rows may follow only a header the printer took: without its answer code nothing says it did.
    if (length == 0 || answer.answerCode != 1) {
        SetErrorMessage(fOwner, FormatMessage("ShinkoUsbPrinter::PrintHeader => the printer refused the header "
                                              "(answer code [%i], %i bytes)",
                                              int(answer.answerCode), int(length)));
        return -1;
    }
    return 0;
}

int ShinkoUsbPrinter::SetMatteLevel(short level, ShinkoMatteInfo& answer) {
    SetErrorMessage(fOwner, FormatMessage("Inside ShinkoUsbPrinter::SetMatteLevel = [0x%x], [%i]",
                                          unsigned(UInt8(SInt8(level))), int(level)));
    // A level outside -25 to 25 is not cut to the nearest limit but replaced by 0: 30 is sent as
    // 0, not as 25.
    if (level < -25 || level > 25) {
        SetErrorMessage(fOwner, "Inside ShinkoUsbPrinter::SetMatteLevel Out of Range - forcing back to zero");
        level = 0;
    }
    // The level travels as a signed byte in the second parameter, so -5 goes out as 0xFB.
    std::vector<unsigned char> command = ShortCommand(shinko::kCommandMatte, 0, UInt8(SInt8(level)));
    unsigned long length = sizeof answer;
    const int result = ProcessCommandAndGetData(command.data(), command.size(), answer.bytes, length);
    // The pause follows the exchange whether or not it succeeded, and the caller still gets the
    // result of the exchange.
    PauseTicks(30);
    return result;
}

// Readiness

ShinkoUsbPrinter::StatusVerdict ShinkoUsbPrinter::ClassifyStatus(const ShinkoStatus& status,
                                                                 const std::string& prefix) {
    // Four outcomes are told apart here, though the caller only learns ready or not ready. Error
    // and Wait exist to choose which explanation is logged further down.
    enum class Next { Ready, Error, Wait, NotReady };
    Next next = Next::NotReady;
    // Machine states 1, 2 and 3 decide by themselves. Any other state is ready only if the caller
    // lets a printing buffer count.
    auto byMachineState = [&](bool printingCounts) {
        switch (status.machineState) {
        case 1:
            return Next::Ready;
        case 2:
            SetErrorMessage(fOwner, prefix + "Error Occurred...");
            return Next::Error;
        case 3:
            SetErrorMessage(fOwner, prefix + "Need to Wait...");
            return Next::Wait;
        default:
            return printingCounts ? Next::Ready : Next::NotReady;
        }
    };
    if (status.answerCode == 1) {
        const bool printing = status.printState == 1 && status.machineState != 2;
        if (printing)
            SetErrorMessage(fOwner, prefix + "Buffer is Printing But Ready");
        // A unit that is printing can take the next job: print state 1 with machine state 0 gives
        // Ready. Printing does not override machine states 2 and 3, which still give Error and
        // Wait.
        next = byMachineState(status.printState == 1);
    } else {
        if (status.answerCode == 2 && status.printState == 1)
            SetErrorMessage(fOwner, prefix + "Buffer is Full");
        // Without answer code 1 the result is never Ready, not even with machine state 1. Error
        // and wait states are still recognised so that their reason reaches the log.
        next = status.machineState == 2 ? Next::Error : status.machineState == 3 ? Next::Wait : Next::NotReady;
    }
    // The same four bytes are read in two ways: as a set of flags after an error, and as one
    // single code while waiting.
    const UInt32 detail = GetUInt32(const_cast<UInt8*>(status.stateDetail));
    if (next == Next::Error) {
        // Several flags can be set at once, so the loop does not stop at the first match and logs
        // a line for each.
        for (const shinko::ErrorFlag& flag : shinko::kErrorFlags) {
            if ((detail & flag.flag) == 0)
                continue;
            SetErrorMessage(fOwner, prefix + std::string(flag.text));
            // The meaning of errorLocation depends on the flag: a jam position to print as a
            // number, or a key into the temperature or sensor table. A key that is not in the
            // table logs an empty line.
            switch (flag.detail) {
            case shinko::DetailTable::JamLocation:
                SetErrorMessage(fOwner,
                                FormatMessage("=======> Paper Jam in Location [%03i]", int(status.errorLocation)));
                break;
            case shinko::DetailTable::Temperature:
                SetErrorMessage(fOwner,
                                std::string(shinko::LookUp(shinko::kTemperatureDetails, status.errorLocation, "")));
                break;
            case shinko::DetailTable::Sensor:
                SetErrorMessage(fOwner, std::string(shinko::LookUp(shinko::kSensorDetails, status.errorLocation, "")));
                break;
            case shinko::DetailTable::None:
                break;
            }
        }
    } else if (next == Next::Wait) {
        // Here the whole value has to equal a table key; it is not tested bit by bit.
        SetErrorMessage(fOwner,
                        prefix + std::string(shinko::LookUp(shinko::kWaitReasons, detail, "Wait: Unknown Error")));
    }
    return next == Next::Ready ? StatusVerdict::Ready : StatusVerdict::NotReady;
}

// Called for its log lines only; the verdict is dropped.
void ShinkoUsbPrinter::CheckShinkoStatus(ShinkoStatus& status) {
    ClassifyStatus(status, kCheckPrefix);
}

// Needs a job: fPrintInfo is used without a check, and CheckIfPrinterFreeAndReady makes sure it is
// set. On success it leaves fMediaSize, fOrientation and, through FillInMediaInfo, the combination
// and pixel size behind for the print header and the page check.
bool ShinkoUsbPrinter::CheckMediaForJob(const ShinkoStatus& status) {
    const std::string prefix = kReadyPrefix;
    const UInt32 remaining = GetUInt32(const_cast<UInt8*>(status.remainingPrints));
    // Going through UInt16 first stops sign extension: a quantity of -1 compares as 65535 and not
    // as 4294967295. Too few remaining prints only cause a warning; the job is not refused for it.
    if (remaining < UInt32(UInt16(fPrintInfo->printQuantity)))
        SetErrorMessage(fOwner, prefix + "WILL NEED TO RELOAD NEW PAPER/RIBBON!!");
    ShinkoMedia media{};
    GetShinkoMediaInfo(media);
    // On this path FillInMediaInfo is not called, so fMediaSize, fComboMode and the pixel size
    // keep the values they had before.
    if (media.answerCode != 1 || media.mediaCount == 0) {
        // The job goes on with the medium as it is: the printer may still take it.
        SetErrorMessage(fOwner, prefix + "GetShinkoMediaInfo FAILED!!");
        SetErrorMessage(fOwner, prefix + "Will try with existing media anyway - BUT Printer May FAIL!!");
        SetErrorMessage(fOwner, prefix + "Please CONTACT Tech Support!!");
        return true;
    }
    // Saved before the call below, which receives the record by non-const reference and could
    // change it.
    const unsigned char found = media.sizeCode;
    unsigned char needed = 0;
    FillInMediaInfo(media, needed);
    if (found != needed) {
        SetErrorMessage(fOwner, prefix + "WRONG MEDIA LOADED!!");
        SetErrorMessage(fOwner, prefix + FormatMessage(" Need Printer Media Type = [%02i]\rFound Printer Media Type = "
                                                       "[%02i]",
                                                       int(needed), int(found)));
        return false;
    }
    fMediaSize = found;
    // Orientation 1 is a page wider than it is long, such as 1844 by 1240; 1844 by 2740 gives 2,
    // and so does a square.
    fOrientation = fHPix > fVPix ? 1 : 2;
    // The Shinko drivers log a page that is too large but leave the queue's status text as it was.
    return CheckPageFitsPaper(fPrintInfo->width, fPrintInfo->height, fHPix, fVPix, false);
}

bool ShinkoUsbPrinter::CheckIfPrinterFreeAndReady() {
    // On the main thread the whole question keeps within half a second: pauses and transfers are cut to what is
    // left, so a silent printer answers "not ready" in time.
    const MainThreadBudget::Scope budget(fMainThreadBudget);
    const std::string prefix = kReadyPrefix;
    ShinkoStatus status{};
    // A status that cannot be read stays cleared: answer code 0, not ready.
    GetShinkoStatus(status);
    bool ready = ClassifyStatus(status, prefix) == StatusVerdict::Ready;
    // Without a job the status alone decides. The media query costs another exchange, so it is
    // made only once the status says ready.
    if (ready && fPrintInfo != nullptr)
        ready = CheckMediaForJob(status);
    if (ready) {
        SetErrorMessage(fOwner, prefix + "READY");
        return true;
    }
    SetErrorMessage(fOwner, prefix + "NOT READY");
    // Only the negative answer pauses, which spaces out the questions of a caller that keeps
    // asking.
    PauseTicks(15);
    return false;
}

// Matching and the small operations

short ShinkoUsbPrinter::MatchPrinterDevice() {
    return SetMatchedType(NameBegins(fPrinterName, "Shinko  CHC-S1245") ? kShinko1245Type : 0, true);
}

short ShinkoUsbPrinter::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::InitializePrinter");
    // TransferDataInOneShot raises the number once per slice, so a job can leave it above 20. It
    // is brought back to 1 here, before the next job, and a number still within 1 to 20 is kept.
    if (fPrintJobID < 1 || fPrintJobID > 20)
        fPrintJobID = 1;
    return 0;
}

void ShinkoUsbPrinter::DoDebugTest() {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::DoDebugTest => Disabled");
}

short ShinkoUsbPrinter::ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::ApplyCoreImageAlgorithms => SHOULD NOT BE HERE!!!!");
    return 0;
}

// The base knows no media table. neededSizeCode is left as the caller set it, so a model has to
// override this for the comparison in CheckMediaForJob to mean anything.
void ShinkoUsbPrinter::FillInMediaInfo(ShinkoMedia&, unsigned char&) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::FillInMediaInfo => SHOULD NOT BE HERE!!!!");
}

void ShinkoUsbPrinter::GetPixelSizeFromMediaAndComboCodes(unsigned char, unsigned char) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::GetPixelSizeFromMediaAndComboCodes => SHOULD NOT BE HERE!!!!");
}

// The job path

bool ShinkoUsbPrinter::SetupDataTransfer(onePlaneStruct* plane) {
    // The order matters: the quantity is clamped, a matte level is sent if one is needed, and the
    // print header goes last. False at any point means the header was not accepted or not sent, so
    // no rows may follow.
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr || fPrintInfo == nullptr)
        return false;
    // The header keeps the clamped count: the job record shows what was sent.
    fPrintInfo->printQuantity = std::clamp<SInt16>(fPrintInfo->printQuantity, 1, 255);
    // Only this type takes its overcoat from the job's print mode; other types send fOverCoat as
    // it stands.
    if (GetPrinterType() == kShinko1245Type) {
        const SInt16 mode = fPrintInfo->media.printMode;
        // A mode outside 1 to 5 falls back to 1, so 0 or 9 is sent as 1.
        fOverCoat = mode >= 1 && mode <= 5 ? UInt8(mode) : 1;
        // Modes 4 and 5 use the matte level, which is a command of its own and has to reach the
        // printer before the header. If it fails, the job stops here with no header sent.
        if (fOverCoat == 4 || fOverCoat == 5) {
            const short level = fPrintInfo->shinkoPrinterSettings.matteLevel;
            ShinkoMatteInfo matte{};
            if (SetMatteLevel(level, matte) != 0) {
                SetErrorMessage(fOwner, "ShinkoUsbPrinter::SetupDataTransfer => the matte level was not sent");
                return false;
            }
            SetErrorMessage(fOwner, FormatMessage("ShinkoUsbPrinter::SetupDataTransfer = > Setting Matte Level to: "
                                                  "[%i]",
                                                  int(level)));
        }
    }
    SetErrorMessage(fOwner, FormatMessage("ShinkoUsbPrinter::SetupDataTransfer => fMediaSize = [%i], fOverCoat = "
                                          "[%i], fComboMode = [%i]",
                                          int(fMediaSize), int(fOverCoat), int(fComboMode)));
    ShinkoStatus answer{};
    return PrintHeader(answer, fPrintJobID, UInt16(fPrintInfo->printQuantity), UInt16(plane->pixelsPerLine),
                       UInt16(plane->lineCount), fMediaSize, fOverCoat, fComboMode) == 0;
}

short ShinkoUsbPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::TransferDataInOneShot");
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr)
        return -1;
    // A slower connection is only noted in the log; the transfer goes ahead.
    if (fUSBSpeed != kUSBDeviceSpeedHigh)
        SetErrorMessage(fOwner, "ShinkoUsbPrinter::TransferDataInOneShot => NOT Connected to USB 2.x Port...");
    // Negative counts become 0 before the conversion to unsigned, where they would otherwise turn
    // into huge sizes. A plane with no rows sends nothing and returns 0.
    const unsigned long rows = std::max<short>(0, plane->lineCount);
    const unsigned long rowBytes = std::max<short>(0, plane->pixelsPerLine) * 3ul;
    unsigned long sent = 0;
    while (sent < rows) {
        // The last slice carries only the rows that remain, so nothing is read past the end of the
        // plane.
        const unsigned long n = std::min<unsigned long>(kRowsPerSlice, rows - sent);
        if (SendOutputData(plane->buffer + sent * rowBytes, n * rowBytes) != 0) {
            SetErrorMessage(fOwner, "ShinkoUsbPrinter::TransferDataInOneShot\rUnable to Send Image Data!");
            AlertUnableToSendImageData("ShinkoUsbPrinter: Unable to Send Image Data");
            return -200;
        }
        ++fPrintJobID;
        sent += n;
        SetErrorMessage(fOwner, FormatMessage("ShinkoUsbPrinter::SendOutputData => Total Lines Sent = %i", int(sent)));
        // The printer wants a pause after each slice; a stop ends the job before the next one.
        if (!PauseTicks(10) && sent < rows)
            return -200;
    }
    // Also reached when a stop arrives during the pause after the last slice, because by then
    // every row has been sent.
    return 0;
}

// Identify, information and the test image

int ShinkoUsbPrinter::TestIdentifyPrinter() {
    // The panel holds the program until it is dismissed, so the LED command goes out after the
    // operator has been told what to look for.
    cocoa::NSRunAlertPanel("IdentifyPrinter ", "Look For BLINKING Ready LED on Printer...");
    ShinkoStatus status{};
    FlashReadyLED(status);
    return 0;
}

short ShinkoUsbPrinter::UploadFirmware() {
    // With a job set, this question includes the media check, so a wrong medium also leads to the
    // busy panel.
    if (!CheckIfPrinterFreeAndReady()) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Printer Is Busy Printing, Not Ready, or Offline", "Please Check Printer...");
        return -1;
    }
    SysBeep(1);
    cocoa::NSRunAlertPanel("Printer Is Ready", "Firmware Uploading is NOT supported at this time...");
    return short(TestIdentifyPrinter());
}

std::string ShinkoUsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::GetPrinterInfo");
    USBDevice* device = GetUSBDevice();
    // An empty text tells the caller that there was no open device to ask.
    if (device == nullptr || device->GetDeviceInterface() == nullptr)
        return {};
    struct Probe {
        UInt8 type, request;
        UInt16 length;
    };
    // The answers are not kept: the probe only shows (by the beeps) whether the unit answers its requests.
    for (const Probe& probe :
         {Probe{0xA1, 0, 1024}, Probe{0xC0, 1, 2}, Probe{0xC0, 2, 2}, Probe{0xC0, 3, 1}, Probe{0x80, 6, 1024}}) {
        // Filled with 0xFF so that a zero in the first byte can only have come from the device;
        // that zero is what triggers the beep.
        std::vector<UInt8> answer(probe.length, 0xFF);
        IOUSBDevRequest request;
        // All the probe types have the top bit set, which in USB means that data flows from the
        // device to the host, here into the answer buffer.
        request.bmRequestType = probe.type;
        request.bRequest = probe.request;
        request.wLength = probe.length;
        request.pData = answer.data();
        // Each request has its own try block, so a unit that rejects one of them is still asked
        // the rest.
        try {
            device->DeviceRequest(request);
            if (answer[0] == 0)
                SysBeep(1);
        } catch (const Exception&) {
        }
    }
    return "Vendor : [Shinko???]\rModel  : [???]\rVersion: [???]";
}

void ShinkoUsbPrinter::SendTestImage() {
    SetErrorMessage(fOwner, "ShinkoUsbPrinter::SendTestImage");
    ShinkoMedia media{};
    GetShinkoMediaInfo(media);
    GetPixelSizeFromMediaAndComboCodes(media.sizeCode, 3);
    SetErrorMessage(fOwner, FormatMessage("\rCreating Dummy Data Buffer\rMedia Code = %i\rCombo Print = %i\rhPix = "
                                          "%i\rvPix = %i\r",
                                          int(media.sizeCode), 3, int(fHPix), int(fVPix)));
    const std::size_t rowBytes = std::size_t(fHPix) * 3;
    // Asks for at least one byte, since the pixel size can still be zero when no model has filled
    // it in.
    unsigned char* buffer = new (std::nothrow) unsigned char[std::max<std::size_t>(1, rowBytes * fVPix)];
    if (buffer == nullptr) {
        SetErrorMessage(nullptr, "ShinkoUsbPrinter::ShinkoUsbPrinter => Unable to create data");
        return;
    }
    FillShinkoGreyRamp(buffer, fHPix, fVPix);
    ShinkoStatus answer{};
    // The ramp goes out only after an accepted header, in a single transfer and not in slices. The
    // header asks for job 1, one copy, overcoat 1 and combination 3, the same combination used for
    // the pixel size above.
    if (PrintHeader(answer, 1, 1, fHPix, fVPix, media.sizeCode, 1, 3) == 0)
        SendOutputData(buffer, rowBytes * fVPix);
    delete[] buffer;
}
