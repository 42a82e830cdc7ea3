// The common USB job path and the checked bulk transfers.
#include "printcenter/drivers/GenericUSBPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/imaging/JPEGFiles.h"
#include "platform/posix/XdgFolders.h"
#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/DumpFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

// Sends a page to a USB printer through a fixed run of virtual stages and gives drivers the
// transfers those stages need. SendJobToPrinter calls the stages in order and folds their results
// into one job code. SendOutputData and GetInputData turn a device Exception into log lines and a
// result of -102, and ExchangeCommand pairs them into a command with its answer. Both transfers
// work under fMainThreadBudget, which limits them only while a budget runs. The test picture and
// the hold-off timer stand apart from that path.
USBPrinter::USBPrinter(std::string name, USBDevice* device) : AbstractPrinter(std::move(name), device) {}

USBDevice* USBPrinter::GetUSBDevice() const {
    return dynamic_cast<USBDevice*>(fDevice);
}

GenericUSBPrinter::GenericUSBPrinter(std::string name, USBDevice* device) : USBPrinter(std::move(name), device) {}

GenericUSBPrinter::~GenericUSBPrinter() {
    // To the log file, not the owner: the owner is the queue, which is itself being destroyed when it deletes its
    // driver.
    MessageLog::LogMessage("GenericUSBPrinter::~GenericUSBPrinter");
    delete fMyIgnoreTimer;
}

// The template

short GenericUSBPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::SendJobToPrinter");
    if (ApplyCoreImageAlgorithms(fOwner, image, info) != 0)
        SetErrorMessage(
            fOwner, "GenericUSBPrinter::SendJobToPrinter => error occurred when calling ApplyCoreImageAlgorithms...");
    // Taken after the image processing, so the total logged at the end covers checks, setup,
    // transfer and the closing pause but not the filters.
    const UInt32 start = TickCount();
    SetErrorMessage(fOwner, "GenericUSBPrinter::SendJobToPrinter");
    if (GetUSBDevice() == nullptr || info == nullptr || image == nullptr)
        return -1;
    short orientation = 2;
    if (CheckIfValidImageOrientation(orientation, info) != 0)
        return -1;
    const long width = std::max<long>(0, info->width);
    const long height = std::max<long>(0, info->height);
    onePlaneStruct whole{image, info->width, info->height, width * height, 0, width * height};
    short result = 0;
    if (!SetupDataTransfer(&whole)) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT GenericUSBPrinter::SendJobToPrinter", "Need To CANCEL This JOB!!!!!");
        result = -5;
    } else {
        SetErrorMessage(fOwner, FormatMessage("NEED TO TRANSFER %i Lines", int(height)));
        long sent = 0;
        // One band of the whole page: the band size starts at the full height.
        do {
            // All that is left goes into one band: 1800 by 1200 gives 1200 rows and 1200 * 1800 *
            // 3 = 6480000 bytes, then sent reaches 1200 and the loop ends. The start address
            // assumes interleaved pixels of three bytes.
            const long rows = height - sent;
            onePlaneStruct band{image + sent * width * 3, info->width, short(rows), rows * width * 3, 0, 0x3E400};
            if (TransferDataInOneShot(&band) != 0) {
                result = -5;
                SetErrorMessage(fOwner, FormatMessage("Transferred %i Lines", int(sent)));
                break;
            }
            sent += rows;
            SetErrorMessage(fOwner, FormatMessage("Transferred %i Lines", int(sent)));
        } while (sent < height);
        // A job is printed only when the printer took the print command too.
        if (result == 0 && IssuePrintCommand() != 0) {
            SetErrorMessage(fOwner, "GenericUSBPrinter::SendJobToPrinter => the print command failed");
            result = -5;
        }
    }
    PauseTicks(15);
    // A tick is a sixtieth of a second, so 90 ticks print as 1.50; the unsigned 32-bit subtraction
    // stays right when the tick counter wraps between the two readings.
    SetErrorMessage(fOwner, FormatMessage("Total Time is %5.2f", double(UInt32(TickCount() - start)) / 60.0));
    return result;
}

short GenericUSBPrinter::CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::CheckIfValidImageOrientation");
    if (GetUSBDevice() == nullptr || info == nullptr)
        return -1;
    orientation = info->height < info->width ? 1 : 2;
    return 0;
}

bool GenericUSBPrinter::SetupDataTransfer(onePlaneStruct*) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::SendJobToPrinter\rNeeds to be implemented in inherited class!");
    return false;
}

// Answers 0, which SendJobToPrinter reads as a band sent, while the default SetupDataTransfer
// refuses the job. A driver that overrides that stage to succeed therefore needs its own version
// of this one as well.
short GenericUSBPrinter::TransferDataInOneShot(onePlaneStruct*) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::TransferDataInOneShot\rNeeds to be implemented in inherited class!");
    return 0;
}

short GenericUSBPrinter::ApplyCoreImageAlgorithms(MessageOwner*, unsigned char*, tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::ApplyCoreImageAlgorithms");
    return 0;
}

// Transfers

void GenericUSBPrinter::LogTransferError(const char* where, int error, const std::string& text) {
    SetErrorMessage(fOwner, std::string("Error Found in GenericUSBPrinter::") + where);
    SetErrorMessage(fOwner, text);
    int system = 0, subsystem = 0, code = 0;
    IOKitError::SplitIOReturn(error, system, subsystem, code);
    SetErrorMessage(fOwner, FormatMessage("IOKitError returned [%i] = [0x%04x]", error, unsigned(error)));
    SetErrorMessage(fOwner, FormatMessage("IOKitError     system: [%i] = [0x%04x]\n", system, unsigned(system)));
    SetErrorMessage(fOwner, FormatMessage("IOKitError  subSystem: [%i] = [0x%04x]\n", subsystem, unsigned(subsystem)));
    SetErrorMessage(fOwner, FormatMessage("IOKitError       code: [%i] = [0x%04x]\n", code, unsigned(code)));
}

// Answers -102 for a failed write whether or not the stall could be cleared. Clearing readies the
// pipe for a later command; the failed data is not sent again here.
short GenericUSBPrinter::SendOutputData(unsigned char* data, unsigned long length) {
    USBDevice* device = GetUSBDevice();
    if (device == nullptr)
        return -1;
    try {
        // Lives only inside the try block: when WriteBulkOut throws, its destructor lifts the
        // transfer limit before the handler logs and the stall is cleared.
        const BudgetedTransfer<USBDevice> bounded(*device, fMainThreadBudget);
        device->WriteBulkOut(data, length);
        return 0;
    } catch (const Exception& e) {
        LogTransferError("SendOutputData", e.GetExceptionNumber(), e.GetExceptionText());
    }
    IOUSBInterfaceInterface* pipes = device->GetInterfaceInterface();
    if (pipes == nullptr || pipes->ClearPipeStallBothEnds(device->GetBulkOutEndpoint()) != kIOReturnSuccess)
        SetErrorMessage(fOwner, "GenericUSBPrinter::SendOutputData => Unable to ClearPipeStall fBulkOutEndpoint");
    return -102;
}

short GenericUSBPrinter::GetInputData(unsigned char* buffer, unsigned long& length) {
    USBDevice* device = GetUSBDevice();
    if (device == nullptr)
        return -1;
    try {
        const BudgetedTransfer<USBDevice> bounded(*device, fMainThreadBudget);
        length = device->ReadBulkIn(buffer, length);
        return 0;
    } catch (const Exception& e) {
        LogTransferError("GetInputData", e.GetExceptionNumber(), e.GetExceptionText());
    }
    IOUSBInterfaceInterface* pipes = device->GetInterfaceInterface();
    if (pipes == nullptr || pipes->ClearPipeStallBothEnds(device->GetBulkInEndpoint()) != kIOReturnSuccess)
        SetErrorMessage(fOwner, "GenericUSBPrinter::GetInputData => Unable to ClearPipeStall fBulkInEndpoint");
    if (pipes == nullptr || pipes->ClearPipeStallBothEnds(device->GetBulkOutEndpoint()) != kIOReturnSuccess)
        SetErrorMessage(fOwner, "GenericUSBPrinter::GetInputData => Unable to ClearPipeStall fBulkOutEndpoint");
    return -102;
}

// Sends first, then reads until the answer is full, the rules allow no further read, or a step
// fails. A result of 0 does not prove a full answer: under Logged and Accepted the caller must
// compare answerLength with what it needs.
int GenericUSBPrinter::ExchangeCommand(unsigned char* command, unsigned long length, unsigned char* answer,
                                       unsigned long& answerLength, const ExchangeRules& rules,
                                       ExchangeFailure* failure) {
    const auto fail = [failure](ExchangeFailure what, int result) {
        if (failure != nullptr)
            *failure = what;
        return result;
    };
    fail(ExchangeFailure::None, 0);
    const bool budgeted = rules.noTimeLeftResult != 0;
    // Without a device the budget is not consulted, so the caller gets SendOutputData's -1 and
    // ExchangeFailure::Write instead of the no-time result.
    if (budgeted && GetUSBDevice() != nullptr && fMainThreadBudget.Spent())
        return fail(ExchangeFailure::NoTimeLeft, rules.noTimeLeftResult);
    if (const short sent = SendOutputData(command, length); sent != 0)
        return fail(ExchangeFailure::Write, sent);
    if (answer == nullptr || answerLength == 0)
        return 0;
    // Caps the request to the buffer: answerLength 512 with a bufferLimit of 64 asks for 64, and
    // 64 bytes then count as a full answer.
    const unsigned long wanted = rules.bufferLimit != 0 ? std::min(answerLength, rules.bufferLimit) : answerLength;
    unsigned long total = 0;
    // Under ReadOn with reads 3 and 64 bytes wanted, counts of 20, 30 and 14 fill the answer on
    // the third read; counts of 20, 30 and 4 stop at 54 and end in shortResult. The other rules
    // leave after one read.
    for (int read = 1;; ++read) {
        if (rules.ticksBeforeAnswer > 0 && !PauseTicks(rules.ticksBeforeAnswer))
            return fail(ExchangeFailure::Stopped, rules.stoppedResult);
        // Checked again because the pause itself may have used up what was left.
        if (budgeted && fMainThreadBudget.Spent())
            return fail(ExchangeFailure::NoTimeLeft, rules.noTimeLeftResult);
        unsigned long count = wanted - total;
        if (const short got = GetInputData(answer + total, count); got != 0)
            return fail(ExchangeFailure::Read, got);
        // The clamp keeps total from passing wanted; otherwise wanted - total, being unsigned,
        // would wrap to a huge read size on the next pass.
        total += std::min(count, wanted - total);
        if (total == wanted || rules.shortAnswer != ShortAnswer::ReadOn || read >= rules.reads)
            break;
    }
    // Reached only when every read succeeded. After a stop, a spent budget or a failed read,
    // answerLength still holds the requested size and not the bytes already received.
    answerLength = total;
    if (total == wanted)
        return 0;
    switch (rules.shortAnswer) {
    case ShortAnswer::Logged:
        LogShortAnswer(wanted, total);
        return 0;
    case ShortAnswer::Accepted:
        // Reports the short answer through failure while the result stays 0, so the caller can
        // tell it from a full one.
        fail(ExchangeFailure::ShortAnswer, 0);
        return 0;
    case ShortAnswer::Fails:
    case ShortAnswer::ReadOn:
        break;
    }
    return fail(ExchangeFailure::ShortAnswer, rules.shortResult);
}

int GenericUSBPrinter::ExchangeCommand(unsigned char* command, unsigned long length, unsigned char* answer,
                                       unsigned long& answerLength) {
    return ExchangeCommand(command, length, answer, answerLength, ExchangeRules{});
}

void GenericUSBPrinter::LogShortAnswer(unsigned long wanted, unsigned long received) {
    SetErrorMessage(nullptr, "ProcessCommandAndGetData failed for " + fPrinterName);
    SetErrorMessage(fOwner, FormatMessage("Wanted respLen = %i\rInstead gotDataSize = %i", int(wanted), int(received)));
}

void GenericUSBPrinter::AlertUnableToSendImageData(const std::string& title) {
    cocoa::NSRunAlertPanel(title, "Please Do The Following:\r1. Check USB and/or Power Cable(s)...\r2. Power Printer "
                                  "OFF and then Back ON!\r3. Quit and Re-Launch This App!");
}

bool GenericUSBPrinter::NameBegins(const std::string& name, const char* pattern) {
    const std::size_t length = std::strlen(pattern);
    return name.size() >= length && printcenter::matchTwoStrings(name.c_str(), pattern, short(length));
}

short GenericUSBPrinter::SetMatchedType(short code, bool firmwareOption) {
    fModelCode = code;
    SetPrinterType(code);
    // Code 0 counts as no match: it is still stored, replacing an earlier match, but the firmware
    // option is not touched. Nothing here turns that option off again.
    if (code != 0 && firmwareOption)
        SetSupportsFirmwareOption(true);
    return code;
}

// Test picture

void GenericUSBPrinter::CreateTestUSBImage(unsigned char*& buffer, unsigned short width, unsigned short height,
                                           short mode) {
    SetErrorMessage(nullptr, "GenericUSBPrinter::CreateTestUSBImage");
    SetErrorMessage(nullptr,
                    FormatMessage("Dummy Data Width is: %i\rDummyData Height is: %i", int(width), int(height)));
    const std::size_t plane = std::size_t(width) * height;
    buffer = new (std::nothrow) unsigned char[std::max<std::size_t>(1, plane * 3)];
    if (buffer == nullptr) {
        SetErrorMessage(nullptr, "GenericUSBPrinter::CreateTestUSBImage => Unable to create data");
        return;
    }
    int level = 127;
    for (std::size_t row = 0; row < height; ++row) {
        if (mode == 8) {
            for (std::size_t p = 0; p < 3; ++p)
                std::fill_n(buffer + p * plane + row * width, width, UInt8(level));
        } else {
            std::fill_n(buffer + row * width * 3, std::size_t(width) * 3, UInt8(level));
        }
        // Row 63 gets 64 and row 64 gets 255; from there the ramp repeats every 192 rows, so no
        // row is darker than 64.
        level = level == 64 ? 255 : level - 1;
    }
}

// Lays the grey ramp down first and copies the picture over it, so an unreadable file still
// answers 0 with the ramp in the buffer. Later failures go through fail, which frees the buffer
// and nulls the caller's pointer, so a non-zero result leaves nothing to free.
short GenericUSBPrinter::OpenTestUSBImage(unsigned char*& buffer, unsigned short width, unsigned short height,
                                          short mode) {
    SetErrorMessage(fOwner, "GenericUSBPrinter::OpenTestUSBImage => Try to find an open default test image...");
    myTimer timer;
    timer.fOwner = fOwner;
    CreateTestUSBImage(buffer, width, height, mode);
    timer.showTotalElapsedTime(">>>> Total Time to CreateTestImage...");
    if (buffer == nullptr) {
        SetErrorMessage(fOwner, "GenericUSBPrinter::OpenTestUSBImage => Unable to create data");
        return -2;
    }
    const auto fail = [&buffer](short result) {
        delete[] buffer;
        buffer = nullptr;
        return result;
    };
    const short wanted = height < width ? 1 : 2;
    const std::filesystem::path desktop = posix::DesktopFolder();
    const std::filesystem::path path = desktop.empty() ? desktop : desktop / fTestImageFileName;
    const std::string unableToOpen = "Unable to Open the source sample image file:  [" + path.string() + "]";
    if (desktop.empty()) { // no home folder: there is no path to the picture
        SetErrorMessage(fOwner, unableToOpen);
        return fail(-1);
    }
    imaging::RGBAPicture picture;
    const std::size_t pixels = std::size_t(width) * height;
    const imaging::PictureRead read = imaging::ReadJPEGFile(path, pixels, picture);
    if (read == imaging::PictureRead::unreadable) {
        SetErrorMessage(fOwner, unableToOpen);
        SetErrorMessage(fOwner, "===> Creating Default GrayScale Sample Image...");
        return 0;
    }
    SetErrorMessage(fOwner, "myCIImage is good");
    if (read == imaging::PictureRead::tooLarge) {
        SetErrorMessage(fOwner, "Source Sample File is LARGER than allocated buffer!!!");
        return fail(-1);
    }
    Image image;
    try {
        auto bitmap = std::make_shared<NSBitmapImageRep>();
        bitmap->width = picture.width;
        bitmap->height = picture.height;
        // Moves the pixels and not the whole picture, whose width and height are still read below
        // to choose the rotation.
        bitmap->pixels = std::move(picture.pixels);
        image = Image(std::move(bitmap));
    } catch (const std::bad_alloc&) {
        SetErrorMessage(fOwner, "Unable to instantiate new Image class!!!");
        return fail(-1);
    }
    // Squares count as 2 for picture and target alike. A 1500 by 1000 picture gives 1, so for a
    // 1200 by 1800 target, where wanted is 2, it is turned.
    const short orientation = picture.width > picture.height ? 1 : 2;
    if (orientation != wanted) {
        SetErrorMessage(fOwner, "NEED TO ROTATE IMAGE!!!");
        AffineFilter turn(1, 90);
        image = turn.FilterImage(image);
    }
    timer.showTotalElapsedTime(">>>> Total Time to Open and Rotate(if needed) Test Image...");
    // The bitmap is 32 bits a pixel: its red, green and blue go into the buffer, never more than either holds.
    if (const NSBitmapImageRep* bitmap = image.BitmapImageRep()) {
        // Counts whole pixels, four bytes each in the source and three in the buffer: 1000 pixels
        // copied into a buffer for 1500 leave the ramp in the remaining 500.
        const std::size_t copied = std::min(pixels, bitmap->pixels.size() / 4);
        for (std::size_t i = 0; i < copied; ++i)
            std::memcpy(buffer + i * 3, bitmap->pixels.data() + i * 4, 3);
    }
    timer.showTotalElapsedTime(">>>> Total Time Copy Image to myImageData 3 Channel Buffer...");
    // A copy for a technician only when dumps are asked for, and then in the print center's own folder.
    if (const std::filesystem::path dump = DumpFilePath("FilteredOutput2.jpg"); !dump.empty())
        SaveAsJPEG(fOwner, image, dump);
    return 0;
}

// The flag and the timer change together, both set at the start and both cleared at the end. The
// seconds are only logged here; InIgnorePeriod measures against its own argument, so a driver
// should pass the same value to both.
void GenericUSBPrinter::SetIgnorePeriod(bool ignore, const char* className, double seconds) {
    if (!ignore) {
        delete fMyIgnoreTimer;
        fMyIgnoreTimer = nullptr;
        fIgnorePrinter = false;
        return;
    }
    // A hold-off that already runs is left alone, so repeated not-ready answers do not lengthen
    // it.
    if (fMyIgnoreTimer != nullptr)
        return;
    fMyIgnoreTimer = new (std::nothrow) myTimer();
    // Without a timer the flag stays false and InIgnorePeriod keeps answering false, since a
    // hold-off that cannot be timed would not end by itself.
    if (fMyIgnoreTimer == nullptr) {
        SetErrorMessage(fOwner, std::string(className) + "::SetIgnorePrinter => UNABLE to create fMyIgnoreTimer");
        return;
    }
    fMyIgnoreTimer->fOwner = fOwner;
    SetErrorMessage(fOwner, std::string(className) +
                                FormatMessage("::SetIgnorePrinter => Waiting for %2.1f sec before checking printer "
                                              "again...",
                                              seconds));
    fIgnorePrinter = true;
}

bool GenericUSBPrinter::InIgnorePeriod(const char* className, double seconds) {
    if (!fIgnorePrinter)
        return false;
    if (fMyIgnoreTimer == nullptr) {
        SetErrorMessage(fOwner, std::string(className) + "::IgnorePrinter => fMyIgnoreTimer is NIL");
        return true;
    }
    // Ends the hold-off from inside the query: with seconds 5, an elapsed 5.0 still answers true,
    // while 5.1 clears timer and flag and answers false.
    if (fMyIgnoreTimer->getTotalElapsedSeconds2(false) > seconds) {
        SetIgnorePeriod(false, className, seconds);
        SetErrorMessage(fOwner, std::string(className) + "::SetIgnorePrinter => Okay to Poll Printer Again...");
        return false;
    }
    return true;
}
