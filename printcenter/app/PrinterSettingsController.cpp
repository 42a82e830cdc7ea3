/*
 * Moves a printer's settings between its driver and a dialog whose text fields are bound to
 * properties by key. setContextData picks the queue and, for one display name, the driver;
 * selecting a tab then reads that tab's values through configureTabView. Short exchanges run on
 * the spot inside a DriverUse, and a null driver from idleDriver means they are skipped. The test
 * print, firmware upload and reset go through runLongOperation, which takes the work and a
 * completion that receives its short result. The test image buffer is shared between the print
 * action and its completion, so it is released only at the end of that path.
 */
#include "printcenter/app/PrinterSettingsController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSTextView.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/TLargeMemoryManager.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"
#include "printcenter/drivers/onePlaneStruct.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace kodak8800;

namespace {

// Names the description to load, and is also the text of the alert when loading fails.
constexpr const char* kNibName = "PrinterSettingsDialog";
// The text fields the description shows, by the property each is bound to.
constexpr const char* kBoundFields[][2] = {
    {"ibPrinterName", "PrinterName"},
    {"ibSerialNumber", "SerialNumber"},
    {"ibHeadSerialNumber", "HeadSerialNumber"},
    {"ibStatusMessage", "StatusMessage"},
    {"ibCutterOffset", "cutterOffset"},
    {"ibPageOffset", "pageOffset"},
    {"ibUpdateFirmwarePath", "UpdateFirmwarePath"},
    {"ibUpdateFirmwareStatus", "UpdateFirmwareStatus"},
};

// A free function because its result goes to the base constructor, before this class's own members
// exist. Each name the constructor later passes to control or connectAction is listed here, so a
// new control has to be added in both places; text fields need only a row in kBoundFields, which
// both loops read.
std::vector<cocoa::NSConnection> Connections() {
    std::vector<cocoa::NSConnection> list{
        cocoa::Outlet<cocoa::NSTabView>("tabView"), cocoa::Outlet<cocoa::NSProgressIndicator>("statusIndicator"),
        cocoa::TextViewOutlet("ibProductInfo"), cocoa::TextViewOutlet("ibProductVersions")};
    for (const auto& field : kBoundFields)
        list.push_back(cocoa::Outlet<cocoa::NSTextField>(field[0]));
    for (const char* sender :
         {"updateButton", "restoreButton", "revertButton", "printTestPageButton", "updateFirmwareButton",
          "selectFirmwareFolderButton", "resetPrinterButton", "okButton", "cancelButton"})
        list.push_back(cocoa::ActionSender(sender));
    return list;
}

// Fits only alerts that put Cancel on the first button. offsetAction puts its action there
// instead, and so compares with NSAlertDefaultReturn.
bool Confirmed(int answer) {
    return answer == cocoa::NSAlertAlternateReturn; // "Cancel" is the default, the action the second button
}

std::string Format(const char* format, const std::string& text) {
    // The format's own length plus the text's is enough room for a format with a single %s, since
    // the two characters of %s drop out. "[%s]" with "ab" reserves 6 characters, snprintf writes
    // 4, and the string is cut to 4.
    std::string out(std::strlen(format) + text.size(), '\0');
    const int n = std::snprintf(out.data(), out.size() + 1, format, text.c_str());
    // snprintf returns a negative number on an encoding error; the clamp turns that into an empty
    // string instead of a huge size.
    out.resize(std::size_t(std::max(n, 0)));
    return out;
}

std::string FileName(const std::string& path) {
    // "/a/b.rom" gives "b.rom", a path without a slash comes back whole, and one that ends in a
    // slash gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Appends one line to a text built in a buffer of 2,048 bytes: what does not fit is dropped.
void AppendLine(std::string& text, const char* format, const char* field, std::size_t fieldSize) {
    // The product ID fields are arrays of fixed size that may be filled to the last byte without a
    // terminator, so the scan stops at fieldSize.
    const std::string value(field, strnlen(field, fieldSize));
    text += Format(format, value);
    // 2,047 characters leave one byte of the 2,048 for the terminator. The cut applies to the
    // whole text, so a long line can lose its tail, and lines added after the limit vanish.
    if (text.size() > 2047)
        text.resize(2047);
}

} // namespace

std::shared_ptr<PrinterSettingsController> PrinterSettingsController::controller() {
    try {
        // The constructor loads the description, so a failure arrives as an exception. It is
        // turned into a null pointer here, which callers have to test for.
        return std::make_shared<PrinterSettingsController>();
    } catch (const cocoa::WindowDescriptionError& error) {
        cocoa::NSLog(error.what());
        cocoa::NSRunAlertPanel("Problem With Loading the Default Nib File:", kNibName, "OK", "", "");
        return nullptr;
    }
}

// The keys are exposed first, then the controls are bound to them, then the buttons are connected,
// and awakeFromNib comes last because it uses the loaded controls. StatusMessage and
// UpdateFirmwarePath are bound below but not exposed here, as the base class owns them.
PrinterSettingsController::PrinterSettingsController() : PrintCenterDialogController(kNibName, Connections()) {
    exposeText("PrinterName", ibPrinterName);
    exposeText("SerialNumber", ibSerialNumber);
    exposeText("HeadSerialNumber", ibHeadSerialNumber);
    exposeText("ProductInfo", ibProductInfo);
    exposeText("ProductVersions", ibProductVersions);
    exposeText("UpdateFirmwareStatus", ibUpdateFirmwareStatus);
    // Exposes an int under a key. Reading goes straight to the member, while writing goes through
    // the setter, so a value typed in a field takes the same route as one set from code. A real
    // number is cut toward zero: 3.7 becomes 3.
    const auto number = [this](const char* key, int& member, void (PrinterSettingsController::*set)(int)) {
        exposeProperty(
            key, [&member] { return std::optional<cocoa::PlistValue>(cocoa::PlistValue(member)); },
            [this, set](const cocoa::PlistValue& v) {
                (this->*set)(v.isInteger() ? int(v.integer()) : int(v.real()));
            });
    };
    number("cutterOffset", cutterOffset, &PrinterSettingsController::setCutterOffset);
    number("pageOffset", pageOffset, &PrinterSettingsController::setPageOffset);
    number("originalCutterOffset", originalCutterOffset, &PrinterSettingsController::setOriginalCutterOffset);
    number("originalPageOffset", originalPageOffset, &PrinterSettingsController::setOriginalPageOffset);

    cocoa::NSWindowController& wc = windowController();
    // Each binding refers to a control held by a unique_ptr, so the control stays put when the
    // vector grows. fBindings is declared after the control vectors and is therefore destroyed
    // before them; keep that order.
    for (const auto& field : kBoundFields) {
        fFields.push_back(control<cocoa::NSTextField>(field[0]));
        fBindings.push_back(cocoa::Bind(*fFields.back(), *this, field[1]));
    }
    for (const char* view : {"ibProductInfo", "ibProductVersions"}) {
        fTextViews.push_back(control<cocoa::NSTextView>(view));
        // Skipping the first two characters turns "ibProductInfo" into "ProductInfo", the key
        // exposed above. A view added to this loop must follow the same naming.
        fBindings.push_back(cocoa::Bind(*fTextViews.back(), *this, view + 2));
    }
    wc.connectAction("updateButton", [this] { updateButtonHit(); });
    wc.connectAction("restoreButton", [this] { restoreButtonHit(); });
    wc.connectAction("revertButton", [this] { revertButtonHit(); });
    wc.connectAction("printTestPageButton", [this] { printTestPageButtonHit(); });
    wc.connectAction("updateFirmwareButton", [this] { updateFirmwareButtonHit(); });
    wc.connectAction("selectFirmwareFolderButton", [this] { selectFirmwareFolderButtonHit(); });
    wc.connectAction("resetPrinterButton", [this] { selectResetPrinterButtonHit(); });
    // The argument is the code the sheet is dismissed with: 1 for OK, 0 for Cancel. The reset
    // passes its button's tag instead.
    wc.connectAction("okButton", [this] { dismisserHit(1); });
    wc.connectAction("cancelButton", [this] { dismisserHit(0); });
    awakeFromNib();
}

PrinterSettingsController::~PrinterSettingsController() {
    // The image buffer is a raw pointer from TLargeMemoryManager, so no member destructor would
    // give it back.
    cleanup9810TestImage();
}

void PrinterSettingsController::awakeFromNib() {
    fTabView = control<cocoa::NSTabView>("tabView");
    // No queue is set yet, so a tab selection reported to the delegate here ends at the null check
    // in configureTabView and reads nothing from a printer.
    fTabView->setDelegate(this);
    fTabView->selectTabViewItemAtIndex(kAdjustmentsTab);
    setStatusIndicator(control<cocoa::NSProgressIndicator>("statusIndicator"));
    stopIndicatorWithMessage("");
}

// The context

void PrinterSettingsController::setContextData(void* data) {
    PrintCenterDialogController::setContextData(data);
    printerQueue = static_cast<PrinterQueue*>(data);
    // The old image and driver are dropped before the null test, so a null context leaves neither
    // behind from the previous queue.
    cleanup9810TestImage();
    fPrinterHandler = nullptr;
    if (printerQueue == nullptr)
        return;
    const std::string name = printerQueue->getPrinterDisplayName();
    // Only this display name gets a driver, and the cast still gives null if the queue's printer
    // is of another class. With a null handler driverQueue returns null, and the reads and writes
    // that go through idleDriver are skipped.
    if (name == "Kodak 9810")
        fPrinterHandler = dynamic_cast<Kodak8800Printer*>(printerQueue->getMyPrinter());
    setPrinterName(name);
    setWindowTitleName(name);
    // These texts stay on show when there is no driver or it is not free.
    std::string serial = "UNKNOWN ???";
    std::string headSerial = "UNKNOWN ???";
    {
        // The braces end this use of the driver before the tab code below, which takes a use of
        // its own.
        DriverUse use(*this, driverQueue());
        if (Kodak8800Printer* printer = idleDriver(use)) {
            printer->GetPrinterSerialNumber(serial);
            printer->GetPrintHeadSerialNumber(headSerial);
        }
    }
    setSerialNumber(serial);
    setHeadSerialNumber(headSerial);
    // A change of tab reaches configureTabView through the delegate. When the tab is already in
    // front there is no change to report, so the method is called directly; otherwise the offsets
    // of the previous queue would stay on show.
    if (fTabView->indexOfSelectedTabViewItem() != kAdjustmentsTab)
        fTabView->selectTabViewItemAtIndex(kAdjustmentsTab);
    else
        configureTabView(kAdjustmentsTab);
}

// Tabs

bool PrinterSettingsController::tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    // Returning false vetoes the selection, so these two tabs beep and the current one stays.
    if (item.index == kHistoryTab || item.index == kPrintingTab) {
        cocoa::NSBeep();
        return false;
    }
    return true;
}

void PrinterSettingsController::tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    // The message goes up before the switch because the reading follows in
    // tabViewDidSelectTabViewItem, which clears it again once configureTabView returns.
    if (item.index == kIdentificationTab || item.index == kUpdateFirmwareTab)
        startIndicatorWithMessage("Reading Versions/Prodcut Info From Printer...");
    else if (item.index == kAdjustmentsTab)
        startIndicatorWithMessage("Reading Adjustment Values From Printer...");
}

void PrinterSettingsController::tabViewDidSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    configureTabView(item.index);
    stopIndicatorWithMessage("");
}

void PrinterSettingsController::configureTabView(int tab) {
    if (printerQueue == nullptr)
        return;
    if (tab == kIdentificationTab) {
        readProductInfoAndVersions();
    } else if (tab == kAdjustmentsTab) {
        short cutter = kFactoryCutterOffset;
        short page = -2;
        // The use lasts to the end of this branch, so both offsets are read under one hold of the
        // driver.
        DriverUse use(*this, driverQueue());
        if (Kodak8800Printer* printer = idleDriver(use)) {
            printer->GetCutterAlignmentValue(cutter);
            printer->GetRcvrAlignmentValue(page);
        }
        // The same reading fills the shown values, which the user edits, and the originals, which
        // revertButtonHit sends back. Applying new values leaves the originals alone, but coming
        // back to this tab reads again and replaces them.
        setCutterOffset(cutter);
        setOriginalCutterOffset(cutter);
        setPageOffset(page);
        setOriginalPageOffset(page);
    } else if (tab == kUpdateFirmwareTab) {
        // Set before the read so the path appears even when the driver is busy. Each visit to the
        // tab puts the default back over a file chosen earlier.
        setUpdateFirmwarePath(getDefaultFirmwareFolder());
        readProductInfoAndVersions();
    }
}

void PrinterSettingsController::readProductInfoAndVersions() {
    DriverUse use(*this, driverQueue());
    Kodak8800Printer* printer = idleDriver(use);
    // Without the driver both texts keep what they showed before.
    if (printer == nullptr)
        return;
    s8800ProductIDStruct id{};
    // Zero means success. On failure both texts are replaced, so no details of an earlier reading
    // stay beside the message.
    if (printer->GetProductIDStruct(id) != 0) {
        setProductInfo("Problem With Reading Product IDs!");
        setProductVersions("Problem With Reading Printer's Versions!");
        return;
    }
    std::string versions;
    // Lines end in a carriage return, the separator used in the alert texts too; the last line of
    // the second text has none.
    AppendLine(versions, "DSP Version: [%s]\r", id.dspVersion, sizeof id.dspVersion);
    AppendLine(versions, "Engine version: [%s]\r", id.engineVersion, sizeof id.engineVersion);
    AppendLine(versions, "System Interface Version: [%s]\r", id.systemInterfaceModule, sizeof id.systemInterfaceModule);
    AppendLine(versions, "Head Load Controller Version: [%s]\r", id.hlcVersion, sizeof id.hlcVersion);
    AppendLine(versions, "Controller Version: [%s]\r", id.controllerVersion, sizeof id.controllerVersion);
    setProductVersions(versions);
    std::string info;
    // The model comes from the queue's display name, while the other lines come from the structure
    // the printer returned.
    const std::string model = printerQueue->getPrinterDisplayName();
    AppendLine(info, "Vendor Name: [%s]\r", id.vendorName, sizeof id.vendorName);
    AppendLine(info, "Model Name: [%s]\r", model.c_str(), model.size());
    AppendLine(info, "Serial Number: [%s]\r", id.serialNumber, sizeof id.serialNumber);
    AppendLine(info, "FEE Version Number: [%s]", id.versionNumber, sizeof id.versionNumber);
    setProductInfo(info);
}

std::string PrinterSettingsController::getDefaultFirmwareFolder() const {
    // The result is the full path of a file. A spool folder "/spool" gives "/spool/Firmware
    // Folder/9810_Firmware.rom"; with no spool folder set, the executable's own folder takes its
    // place. The empty case is tested first because back() needs at least one character.
    std::string folder = Preferences::getSpoolFolder();
    if (folder.empty())
        folder = cocoa::ExecutablePath().parent_path().string() + "/";
    else if (folder.back() != '/')
        folder += '/';
    return folder + "Firmware Folder/" + "9810_Firmware.rom";
}

// The offsets

void PrinterSettingsController::writeOffsets(short cutter, short page) {
    // One use covers writing and reading back, so the values shown come from the same hold of the
    // driver as the write.
    DriverUse use(*this, driverQueue());
    Kodak8800Printer* printer = idleDriver(use);
    if (printer == nullptr)
        return;
    printer->SetCutterAlignmentValue(cutter);
    printer->SetRcvrAlignmentValue(page);
    short readCutter = 0;
    short readPage = 0;
    printer->GetCutterAlignmentValue(readCutter);
    printer->GetRcvrAlignmentValue(readPage);
    // The fields show what the printer reports after the write, which may differ from what was
    // asked for.
    setCutterOffset(readCutter);
    setPageOffset(readPage);
}

void PrinterSettingsController::offsetAction(const std::string& title, int cutter, int page, const std::string& confirm,
                                             const std::string& progress, bool restore) {
    // The fixed text takes 53 characters and each int at most 11, so the longest message is 75 and
    // fits with its terminator.
    char message[128];
    std::snprintf(message, sizeof message, "Cutter Offset Value is: [%i]\r  Page Offset Value is: [%i]", cutter, page);
    // The action is the first button here, so the Return key applies it. Nothing has been sent or
    // shown before this point, and Cancel has nothing to undo.
    if (cocoa::NSRunAlertPanel(title, message, confirm, "Cancel", "") != cocoa::NSAlertDefaultReturn)
        return;
    startIndicatorWithMessage(progress);
    if (fPrinterHandler != nullptr) {
        writeOffsets(short(cutter), short(page));
        // Only the factory restore moves the originals. They are taken from the members, not from
        // the arguments, because writeOffsets refreshes those with the printer's own answer. A
        // later revert then goes back to the restored values.
        if (restore) {
            setOriginalCutterOffset(cutterOffset);
            setOriginalPageOffset(pageOffset);
        }
    }
    stopIndicatorWithMessage("");
}

void PrinterSettingsController::updateButtonHit() {
    // Sends the values now in the fields; the originals stay, so revertButtonHit can still undo
    // this.
    offsetAction("Apply the New Values:", cutterOffset, pageOffset, "Apply", "Setting New Adjustment Values...", false);
}

void PrinterSettingsController::revertButtonHit() {
    offsetAction("Revert to the Original Values:", originalCutterOffset, originalPageOffset, "Revert",
                 "Reverting Back to Original Adjustment Values...", false);
}

void PrinterSettingsController::restoreButtonHit() {
    offsetAction("Restore To Factory Default Values:", kFactoryCutterOffset, kFactoryPageOffset,
                 "Restore To Factory Defaults", "Restoring to Factory Adjustment Values...", true);
}

// The test print

bool PrinterSettingsController::prepare9810TestImage() {
    std::string path = Preferences::getSpoolFolder();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "Test Folder/9810 BGR TestFile.raw";
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file) {
        cocoa::NSRunAlertPanel("UNABLE to Locate the Test Image File:", Format("[%s]", path), "OK", "", "");
        return false;
    }
    fTestFileOpen = true;
    // The length is found by seeking to the end, so the handle has to be rewound before the read
    // or there would be nothing left to read.
    const UInt64 length = file->seekToEndOfFile();
    file->seekToFileOffset(0);
    // The printer always takes the whole image: a shorter file is read to its end and the rest left black (zeros),
    // a longer one read only as far as the image goes.
    fTestImageDataLength = TLargeMemoryManager::AdaptSize(kTestImageBytes);
    // The adjusted size is kept in a member because Release needs it along with the pointer. The
    // image itself is 2464 x 3024 pixels of 3 bytes, 22,353,408 bytes, and the read below never
    // asks for more.
    fTestImageData = static_cast<unsigned char*>(TLargeMemoryManager::Allocate(fTestImageDataLength));
    if (fTestImageData != nullptr) {
        std::memset(fTestImageData, 0, fTestImageDataLength);
        file->readData(fTestImageData, std::size_t(std::min<UInt64>(length, kTestImageBytes)));
    }
    file->closeFile();
    // False here means the buffer could not be allocated; a missing file has already returned
    // above, after its own alert.
    return imageIsLoaded();
}

void PrinterSettingsController::cleanup9810TestImage() {
    // Clearing the members afterwards makes a second call do nothing, which matters because the
    // destructor, a change of context and the print action all call this. It must not run while
    // the send is still reading the buffer.
    if (fTestImageData != nullptr)
        TLargeMemoryManager::Release(fTestImageData, fTestImageDataLength);
    fTestImageData = nullptr;
    fTestImageDataLength = 0;
    fTestFileOpen = false;
}

void PrinterSettingsController::printTestPageButtonHit() {
    if (fPrinterHandler == nullptr) {
        cocoa::NSRunAlertPanel("printTestPageButtonHit:(id)sender", "", "OK", "", "");
        return;
    }
    if (!driverIsFree(printerQueue))
        return;
    startIndicatorWithMessage("Preparing Test Image...");
    prepare9810TestImage();
    // Every way out after the image is prepared goes through this: not loaded, cancelled, sent or
    // failed, and not started. It captures only the controller, so the completion can hold a copy
    // after this method has returned.
    const auto cleanUp = [this] {
        startIndicatorWithMessage("Cleaning Up Test Image...");
        cleanup9810TestImage();
        stopIndicatorWithMessage("");
    };
    // The result of prepare9810TestImage can be ignored because this asks the same question of the
    // members.
    if (!imageIsLoaded()) {
        cocoa::NSRunAlertPanel("Kodak 9810 Test Image is NOT Loaded.",
                               "Image file may be missing or misspelled or misplaced in the wrong path!!!", "OK", "",
                               "");
        cleanUp();
        return;
    }
    stopIndicatorWithMessage("");
    if (!Confirmed(cocoa::NSRunAlertPanel("Kodak 9810 Test Image is LOADED!",
                                          "Sending Test Image May Take Some Time...", "Cancel", "Send the Test Image",
                                          ""))) {
        cleanUp();
        return;
    }
    // The image is sent on the operation's thread; the buffer stays until it is done.
    Kodak8800Printer* printer = fPrinterHandler;
    // The work on the other thread gets copies of the two pointers and does not read the
    // controller's members.
    unsigned char* image = fTestImageData;
    // The method returns while the image is still being sent. The plane is built inside the work,
    // so its address is valid for the whole transfer call; 2464 and 3024 both fit a short.
    const bool started = runLongOperation(
        printerQueue, "Sending Test Image to the Printer...",
        [printer, image] {
            onePlaneStruct plane{image, short(kTestImagePixels), short(kTestImageLines), long(kTestImageBytes),
                                 0,     long(kTestImageBytes)};
            return printer->TransferDataInOneShot(&plane);
        },
        [cleanUp](short result) {
            // Any result but zero is an error code and is shown, but the image is released either
            // way.
            if (result != 0) {
                char message[64];
                std::snprintf(message, sizeof message, "Returned Error Code: [%i]", result);
                cocoa::NSRunAlertPanel("Printer's Test Image May NOT Have Been Loaded Successfully.", message, "OK", "",
                                       "");
            }
            cleanUp();
        });
    // When the operation does not start, its completion cannot be relied on to release the image,
    // so that happens here.
    if (!started)
        cleanUp();
}

// The firmware

void PrinterSettingsController::selectFirmwareFolderButtonHit() {
    cocoa::NSOpenPanelRequest request;
    request.message = "Choose a Firmware File";
    std::string folder = Preferences::getSpoolFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    request.directory = folder + "Firmware Folder/";
    // An empty result leaves the present path as it is.
    if (std::optional<std::string> chosen = cocoa::RunOpenPanel(request))
        setUpdateFirmwarePath(*chosen);
}

void PrinterSettingsController::updateFirmwareButtonHit() {
    const std::string path = ibUpdateFirmwarePath;
    // The temporary handle only tests that the file can be opened; it is gone at the end of the
    // condition, and the file is opened again after the question.
    if (!cocoa::NSFileHandle::fileHandleForReadingAtPath(path)) {
        cocoa::NSRunAlertPanel("UNABLE to Find the File:", Format("[%s]", path), "OK", "", "");
        return;
    }
    const std::string name = FileName(path);
    if (!Confirmed(cocoa::NSRunAlertPanel(
            "Continue With Uploading The Firmware:", Format("This may take a LONG time (5-8 MINUTES!!!)\r[%s]", name),
            "Cancel", "Upload Firmware", "")) ||
        fPrinterHandler == nullptr)
        return;
    startIndicatorWithMessage("Loading Firmware File...");
    // The file may have changed or gone while the alert was up, so the second opening has its own
    // failure case.
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    std::vector<unsigned char> bytes;
    bool loaded = false;
    if (!file) {
        cocoa::NSRunAlertPanel("Unable to Open the file:", Format("[%s]", name), "OK", "", "");
    } else if (const UInt64 length = file->seekToEndOfFile(); length == 0) {
        cocoa::NSRunAlertPanel("Unable to get to end of file:", "fileLength = 0???", "OK", "", "");
    } else {
        file->seekToFileOffset(0);
        // The length from the condition above is still in scope in this branch, and is known not
        // to be zero.
        bytes.resize(std::size_t(length));
        // A partial read counts as a failure, so a truncated image is never handed to the printer.
        loaded = file->readData(bytes.data(), bytes.size()) == bytes.size();
        if (!loaded)
            cocoa::NSRunAlertPanel("Unable to Read the Firmware File:", "bytesRead != fileLength", "OK", "", "");
    }
    if (file)
        file->closeFile();
    // The upload starts only if the file was read whole; if it was not, or the operation does not
    // start, the indicator is stopped here instead of in the completion. The bytes are moved into
    // the work and out again when it runs, which avoids copying them but means the work can run
    // only once.
    if (!loaded || !runLongOperation(
                       printerQueue, "Uploading Firmware to the Printer in Progress...",
                       [this, bytes = std::move(bytes)]() mutable { return uploadFirmware(std::move(bytes)); },
                       [this](short result) {
                           if (result != 0)
                               cocoa::NSRunAlertPanel(
                                   "Invalid Firmware File or Transfer Corrupted:",
                                   "Unable to upload the firmware data to the printer...\rOR Printer Has An Error...",
                                   "OK", "", "");
                           stopIndicatorWithMessage("");
                       }))
        stopIndicatorWithMessage("");
}

short PrinterSettingsController::uploadFirmware(std::vector<unsigned char> bytes) {
    // Starting from a zeroed record keeps the delete[] below valid when the exchange fails before
    // it has set a buffer. The delete stands before the result test so that a failure frees it
    // too.
    sKodakDiagCmdStruct2 record{};
    const int result = fPrinterHandler->DiagnosticSetUpdateFirmware(record, bytes.data(), bytes.size());
    delete[] record.workBuffer; // the exchange's answer buffer, which the sheet does not read
    if (result != 0)
        return short(result);
    // The printer takes its new firmware in; the countdown is only to be patient.
    for (int left = 10; left > 0; --left) {
        char text[96];
        std::snprintf(text, sizeof text, "PLEASE BE VERY PATIENT - Uploading Firmware [Approx Time Left: %02i:%02i]",
                      left / 60, left % 60);
        postStatusMessage(text);
        cocoa::SleepForTimeInterval(1.0);
    }
    return 0;
}

// The reset

void PrinterSettingsController::selectResetPrinterButtonHit() {
    if (!Confirmed(cocoa::NSRunAlertPanel("Do a Software Reset?",
                                          "This may take about a MINUTE to re-initialize the printer...", "Cancel",
                                          "Reset Printer", "")) ||
        fPrinterHandler == nullptr)
        return;
    // Copied so that the work holds the driver itself and not the controller.
    Kodak8800Printer* printer = fPrinterHandler;
    runLongOperation(
        printerQueue, "Please Wait - Resetting the Printer...",
        [printer] {
            const int result = printer->RTP_ResetDevice(e8800ResetDevice_Type1);
            // The wait is part of the work, so the operation stays in progress for ten more
            // seconds while the printer restarts.
            cocoa::SleepForTimeInterval(10.0);
            return short(result);
        },
        [this](short) {
            // The result is not looked at: the closing message appears and the sheet is dismissed
            // whether or not the reset reported an error. The code passed on is the button's tag
            // from the description.
            stopIndicatorWithMessage("===>  Please Close This Window  <===");
            dismisserHit(int(windowController().tag("resetPrinterButton")));
        });
}

void PrinterSettingsController::sonyUtilButtonAHit() {
    cocoa::NSLog("sonyUtilButtonAHit");
}

void PrinterSettingsController::sonyUtilButtonBHit() {
    cocoa::NSLog("sonyUtilButtonBHit");
}
