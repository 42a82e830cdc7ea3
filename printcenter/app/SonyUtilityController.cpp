/*
 * Drives the Sony sheet: it checks a firmware file and uploads it through the driver, and reads,
 * writes and resets the gray adjustment or prints patterns. Gray adjustment calls run directly
 * under a DriverUse guard, while uploads and pattern prints go through runLongOperation, whose
 * completion stops the indicator. The gray values travel through the user defaults sonyGrayA and
 * sonyGrayB, which action A fills and action B sends to the printer. The tab methods depend on the
 * expert tab's index, which awakeFromNib sets.
 */
#include "printcenter/app/SonyUtilityController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kExpertButtons[] = {"sonyUtilButtonA", "sonyUtilButtonB", "sonyUtilButtonC",
                                          "sonyUtilButtonD", "sonyUtilButtonE", "sonyUtilButtonF"};
constexpr const char* kNotAvailableHere = "The operation is not available for this printer.";

std::string Bracketed(const std::string& text) {
    return "[" + text + "]";
}

// The whole file, or nothing when it cannot be opened or read in full.
std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path, std::size_t& read) {
    // Reset first, so that a file that cannot be opened also leaves the count at 0.
    read = 0;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file)
        return std::nullopt;
    // Seeking to the end yields the length; the position must then go back to 0, or the read would
    // start at the end.
    const UInt64 length = file->seekToEndOfFile();
    file->seekToFileOffset(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    // After a short read the buffer still has the full file length and only `read` is smaller, so
    // callers must compare the two before they use the bytes.
    read = length == 0 ? 0 : file->readData(bytes.data(), bytes.size());
    file->closeFile();
    return bytes;
}

} // namespace

bool SonyUtilityController::IsSonyType(short type) {
    switch (type) {
    case 1:
    case 6:
    case 24:
    case 34:
    case 75:
    case 76:
    case 82:
        return true;
    default:
        return false;
    }
}

// Works on the bytes in memory and touches no printer, so a file can be refused before an upload
// starts.
bool SonyUtilityController::FirmwareFilePassesChecks(const std::vector<unsigned char>& file) {
    // The header reads below go as far as byte 31, so a file shorter than the header has to be
    // turned away first.
    if (file.size() < 128)
        return false;
    // The length is stored with its high byte first: bytes 00 00 01 00 mean an image of 256 bytes,
    // and the file must then be exactly 384 bytes long.
    const unsigned long imageLength =
        (static_cast<unsigned long>(file[26]) << 24) | (static_cast<unsigned long>(file[27]) << 16) |
        (static_cast<unsigned long>(file[28]) << 8) | static_cast<unsigned long>(file[29]);
    if (file.size() != 128 + static_cast<std::size_t>(imageLength))
        return false;
    // The sum starts from the header's checksum word and takes in the image bytes alone. If the
    // image adds up to 0x0123, the word must be 0xFEDD: together they make 0x10000, whose low 16
    // bits are 0. Overflow of the sum does no harm, since only those low bits count.
    unsigned sum = (unsigned(file[30]) << 8) | file[31];
    for (std::size_t i = 128; i < file.size(); ++i)
        sum += file[i];
    return (sum & 0xFFFF) == 0;
}

// The factory makes this class whichever nib name it is given, which is what the static cast
// relies on.
std::shared_ptr<SonyUtilityController> SonyUtilityController::controller() {
    return std::static_pointer_cast<SonyUtilityController>(ownOrGeneric(
        "SonyUtilityDialog", [](const std::string& nib) { return std::make_shared<SonyUtilityController>(nib); }));
}

SonyUtilityController::SonyUtilityController(const std::string& nibName)
    : PrintCenterGenericUtilityController(nibName) {
    cocoa::NSWindowController& wc = windowController();
    // One button stands for all six: a layout with the first is expected to have the others too.
    if (!wc.hasObject("sonyUtilButtonA"))
        return; // the generic layout: no expert tab
    wc.connectAction("sonyUtilButtonA", [this] { sonyUtilButtonAHit(); });
    wc.connectAction("sonyUtilButtonB", [this] { sonyUtilButtonBHit(); });
    wc.connectAction("sonyUtilButtonC", [this] { sonyUtilButtonCHit(); });
    wc.connectAction("sonyUtilButtonD", [this] { sonyUtilButtonDHit(); });
    wc.connectAction("sonyUtilButtonE", [this] { sonyUtilButtonEHit(); });
    wc.connectAction("sonyUtilButtonF", [this] { sonyUtilButtonFHit(); });
}

void SonyUtilityController::awakeFromNib() {
    cocoa::NSTabView tabs = windowController().outlet<cocoa::NSTabView>("ibTabView");
    // Tab indexes start at 0, so a third tab is index 2; with two tabs or fewer, -1 marks the
    // expert tab as absent. This is set before the base method runs, so that anything it calls
    // already sees the right index.
    ibExpertInfoTab = tabs.numberOfTabViewItems() > 2 ? 2 : -1;
    PrintCenterGenericUtilityController::awakeFromNib();
}

void SonyUtilityController::setContextData(void* data) {
    PrintCenterGenericUtilityController::setContextData(data);
    fSupportsFirmwareTab = true;
    // Fills the first tab for the new context; configureTabView does nothing when there is no
    // queue.
    configureTabView(printerInfoTab);
    // The expert controls only where the driver has their operations.
    const bool expert = hasExpertOperations();
    for (const char* name : kExpertButtons)
        if (windowController().hasObject(name))
            cocoa::NSView(windowController().findObject(name, cocoa::NSButton::Kind())).setEnabled(expert);
    // The note is for a driver without the operations. With no driver at all the buttons are
    // disabled but the note stays empty.
    if (windowController().hasObject("expertNote"))
        windowController().setStringValue("expertNote", expert || fPrinterHandler == nullptr ? "" : kNotAvailableHere);
}

SonyUSBPrinter* SonyUtilityController::expertDriver() const {
    // The type is tested before the cast, so a driver reporting a SCSI type is refused whatever
    // its class.
    if (fPrinterHandler == nullptr || IsSCSIType(fPrinterHandler->GetPrinterType()))
        return nullptr;
    return dynamic_cast<SonyUSBPrinter*>(fPrinterHandler);
}

SonyUSBPrinter* SonyUtilityController::expertDriverOrNote() const {
    SonyUSBPrinter* printer = expertDriver();
    if (printer == nullptr && fPrinterHandler != nullptr)
        notAvailable(kNotAvailableHere);
    return printer;
}

// Tabs

bool SonyUtilityController::tabViewShouldSelectTabViewItem(cocoa::NSTabView& tabs, const cocoa::NSTabViewItem& item) {
    // These two tabs are allowed without asking the base class, which decides for the others. The
    // test for 0 or more keeps the absent tab's -1 from matching an item's index.
    if (item.index == updateFirmwareTab || (ibExpertInfoTab >= 0 && item.index == ibExpertInfoTab))
        return true;
    return PrintCenterGenericUtilityController::tabViewShouldSelectTabViewItem(tabs, item);
}

// Handles its tabs entirely here and does not call the base method; a tab index it does not know
// changes nothing.
void SonyUtilityController::configureTabView(int tab) {
    if (printerQueue == nullptr)
        return;
    if (tab == printerInfoTab) {
        readProductInfoAndVersions();
    } else if (tab == updateFirmwareTab) {
        setUpdateFirmwarePath(getDefaultFirmwareFolder());
        setNewFirmwareVersion(checkForNewVersion());
        readProductInfoAndVersions();
    } else if (ibExpertInfoTab >= 0 && tab == ibExpertInfoTab) {
        // Opening the expert tab does the same as pressing button A, so the stored gray values are
        // refreshed from the printer, or the operator is told that the operation is not available.
        sonyUtilButtonAHit();
    }
}

const char* SonyUtilityController::firmwareInstructions() const {
    return "\rVUPmmmmm_V???.noExtension\rmmmmm = Printer Model (eg. [DR150] for Sony UP-DR150)\r??? = New Firmware "
           "Version (eg. [V114] for Sony UP-DR150)";
}

std::string SonyUtilityController::getDefaultFirmwareFolder() {
    return PrintCenterGenericUtilityController::getDefaultFirmwareFolder();
}

std::string SonyUtilityController::checkForNewVersion() {
    return PrintCenterGenericUtilityController::checkForNewVersion();
}

// The firmware

void SonyUtilityController::selectFirmwareFolderButtonHit() {
    cocoa::NSOpenPanelRequest request;
    request.message = "Choose a Firmware File";
    request.directory = (std::filesystem::path(Preferences::getSpoolFolder()) / "Firmware Folder").string() + "/";
    // Cancelling the panel leaves the present path and version as they were.
    if (std::optional<std::string> chosen = cocoa::RunOpenPanel(request)) {
        setUpdateFirmwarePath(*chosen);
        setNewFirmwareVersion(checkForNewVersion());
    }
}

// Reads the file at ibUpdateFirmwarePath itself instead of taking bytes from the caller. It
// answers -1 when there is no driver or the file is missing, empty or cut short, and otherwise the
// driver's own result, where 0 means success.
short SonyUtilityController::doUpdateTheFirmware() {
    if (fPrinterHandler == nullptr)
        return -1;
    std::size_t read = 0;
    std::optional<std::vector<unsigned char>> bytes = ReadWholeFile(ibUpdateFirmwarePath, read);
    if (!bytes || bytes->empty())
        return -1;
    if (read != bytes->size()) {
        cocoa::NSBeep();
        char text[96];
        std::snprintf(text, sizeof text, "Bytes Read = %i\rByte Wanted: %i", int(read), int(bytes->size()));
        alert("Unable to Read Firmware File Successfully", text);
        return -1;
    }
    return fPrinterHandler->UploadFirmwareNew(bytes->data(), bytes->size());
}

// Goes from the cheapest test to the costliest: the file opens, the driver supports updates, the
// operator agrees, the contents pass their checks, and only then does the upload start. Each
// failure ends the attempt with its own message.
void SonyUtilityController::updateFirmwareButtonHit() {
    const std::string path = ibUpdateFirmwarePath;
    if (!cocoa::NSFileHandle::fileHandleForReadingAtPath(path)) {
        alert("UNABLE to Find the File:", Bracketed(path));
        return;
    }
    // A driver that cannot update its printer's firmware is not asked to.
    if (fPrinterHandler != nullptr && !fPrinterHandler->GetSupportsFirmwareOption()) {
        notAvailable(kNotAvailableHere);
        return;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    // Cancel is the default button and the upload is the alternate one, so pressing Return does
    // not start it; any answer but the alternate stops here.
    if (cocoa::NSRunAlertPanel(
            "Continue With Uploading The Firmware:", "This may take a Several MINUTES!!!)\r" + Bracketed(name),
            "Cancel", "Upload Firmware", "") != cocoa::NSAlertAlternateReturn ||
        fPrinterHandler == nullptr)
        return;
    // From here the indicator runs, and each way out has to stop it: the refusals fall through to
    // the end of the method, while a started upload leaves that to its completion.
    startIndicatorWithMessage("Loading Firmware File...");
    std::size_t read = 0;
    const std::optional<std::vector<unsigned char>> bytes = ReadWholeFile(path, read);
    if (!bytes) {
        alert("Unable to Open the file:", Bracketed(name));
    } else if (bytes->empty()) {
        alert("Unable to get to end of file:", "fileLength = 0???");
    } else if (read != bytes->size()) {
        alert("Unable to Read the Firmware File:", "bytesRead != fileLength");
    } else if (!FirmwareFilePassesChecks(*bytes)) {
        // Refused here, before anything reaches the printer: a damaged file would leave it without firmware.
        cocoa::NSBeep();
        alert("Invalid Firmware File or Transfer Corrupted:",
              "The file's length or checksum does not match its header; nothing was sent to the printer.\r" +
                  Bracketed(name));
    } else {
        // The work reads the file and talks to the printer away from the sheet's own event
        // handling; the completion then receives its result. When the operation cannot be started,
        // the answer is false and the method falls through to stop the indicator.
        const bool started = runLongOperation(
            printerQueue, "Uploading Firmware to the Printer in Progress...",
            [this] {
                const short result = doUpdateTheFirmware();
                // After a successful upload the operation is held open for five more seconds, with
                // the message counting from 00:05 down to 00:01. A failed upload skips this, so
                // its alert comes at once.
                if (result == 0)
                    for (int left = 5; left > 0; --left) {
                        char text[96];
                        std::snprintf(text, sizeof text,
                                      "PLEASE BE VERY PATIENT - Uploading Firmware [Approx Time Left: %02i:%02i]",
                                      left / 60, left % 60);
                        postStatusMessage(text);
                        cocoa::SleepForTimeInterval(1.0);
                    }
                return result;
            },
            [this](short result) {
                stopIndicatorWithMessage("");
                // Covers the driver's errors as well as the -1 for an unreadable file, and returns
                // early so that the sheet stays up for another try.
                if (result != 0) {
                    alert("Invalid Firmware File or Transfer Corrupted:",
                          "Unable to upload the firmware data to the printer...\rOR Printer Has An Error...");
                    return;
                }
                cocoa::NSRunAlertPanel(
                    "Firmware Uploaded Successfully...",
                    "Please Click on the [Close] Button and\rFollow Instructions on Printer's LCD Panel...", "Close",
                    "", "");
                // Comes after the alert has been answered, so the operator has seen the
                // instructions before the sheet is dismissed.
                dismisserHit(0);
            });
        if (started)
            return;
    }
    stopIndicatorWithMessage("");
}

// The expert actions

void SonyUtilityController::sonyUtilButtonAHit() {
    cocoa::NSLog("sonyUtilButtonAHit");
    SonyUSBPrinter* printer = expertDriverOrNote();
    if (printer == nullptr)
        return;
    // Holds the driver for this action until the method returns; when the guard is refused, the
    // printer is not asked and the stored values stay unchanged.
    DriverUse use(*this, printerQueue);
    if (!use)
        return;
    unsigned char a = 0, b = 0, c = 0;
    if (printer->GetGrayAdjustValues(a, b, c) != 0) {
        cocoa::NSLog("Error with GetGrayAdjustValues");
        return;
    }
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    // Each value is capped at 88 before it is stored, so a reading of 120 is kept as 88 and one of
    // 40 as 40. The third value is read because the call requires it, but it is not kept.
    defaults.setObject(cocoa::PlistValue(std::min<int>(a, 88)), "sonyGrayA");
    defaults.setObject(cocoa::PlistValue(std::min<int>(b, 88)), "sonyGrayB");
}

void SonyUtilityController::sonyUtilButtonBHit() {
    cocoa::NSLog("sonyUtilButtonBHit");
    SonyUSBPrinter* printer = expertDriverOrNote();
    if (printer == nullptr)
        return;
    {
        // The guard lives in a block of its own so that it is released before button A's action,
        // called below, takes another one.
        DriverUse use(*this, printerQueue);
        if (!use)
            return;
        cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
        // A missing setting, or one that is not an integer, counts as 0, so B works before A has
        // ever stored anything.
        const auto stored = [&defaults](const char* key) {
            const std::optional<cocoa::PlistValue> value = defaults.objectForKey(key);
            return UInt8(value && value->isInteger() ? value->integer() : 0);
        };
        if (printer->SetGrayAdjustValues(stored("sonyGrayA"), stored("sonyGrayB"), 0) != 0)
            cocoa::NSLog("Error with SetGrayAdjustValues");
    }
    // Reads the values back even when the write failed, so the settings follow what the printer
    // reports and not what was sent.
    sonyUtilButtonAHit();
}

// Shared by actions C, D and E. Failures along the way are only logged: the completion ignores the
// result and just stops the indicator.
void SonyUtilityController::patternPrint(unsigned char pattern, bool reserve) {
    SonyUSBPrinter* printer = expertDriverOrNote();
    if (printer == nullptr)
        return;
    // Pattern 0 waits half a second before and a second after the print, as the printer wants.
    const bool waits = pattern == 0;
    runLongOperation(
        printerQueue, "", // the sheet's controls, the sender with them, stay disabled until it has ended
        [printer, pattern, reserve, waits] {
            if (waits)
                cocoa::SleepForTimeInterval(0.5);
            // A failed reservation does not stop the print.
            if (reserve && printer->ReserveUnit() != 0)
                cocoa::NSLog("Error in sending ReserveUnit");
            const int result = printer->PatternPrint(pattern);
            if (result != 0)
                cocoa::NSLog("Error in sending PatternPrint");
            // Comes after the print whatever its result, so an error in printing does not leave
            // the unit reserved.
            if (reserve)
                printer->ReleaseUnit2();
            if (waits)
                cocoa::SleepForTimeInterval(1.0);
            return short(result);
        },
        [this](short) { stopIndicatorWithMessage(""); });
}

void SonyUtilityController::sonyUtilButtonCHit() {
    cocoa::NSLog("sonyUtilButtonCHit");
    patternPrint(0, false);
}

void SonyUtilityController::sonyUtilButtonDHit() {
    cocoa::NSLog("sonyUtilButtonDHit");
    patternPrint(1, false);
}

void SonyUtilityController::sonyUtilButtonEHit() {
    cocoa::NSLog("sonyUtilButtonEHit");
    // The one pattern that is printed with the unit reserved around it.
    patternPrint(2, true);
}

void SonyUtilityController::sonyUtilButtonFHit() {
    cocoa::NSLog("sonyUtilButtonFHit");
    SonyUSBPrinter* printer = expertDriverOrNote();
    if (printer == nullptr)
        return;
    {
        // As in button B's action, the block ends the guard before the values are read again.
        DriverUse use(*this, printerQueue);
        if (!use)
            return;
        if (printer->SetGrayAdjustValues(0, 0, 0) != 0)
            cocoa::NSLog("Error with SetGrayAdjustValues");
    }
    // The reset itself does not touch the settings; this read replaces the stored pair with what
    // the printer now reports.
    sonyUtilButtonAHit();
}
