/*
 * Runs a printer's utility sheet: it picks a window description by printer kind, binds the sheet's
 * text fields to string properties and carries out the button actions on the printer's driver.
 * setContextData must supply the queue first, since the driver comes from it; selecting a tab then
 * fills that tab through configureTabView. Text reaches the fields through setText, which
 * announces the change to the bindings. Firmware starts as a path, gets a version text if the file
 * suits the printer, and is then read whole and given to the driver. Driver calls, file reads and
 * waits block the calling thread, so status messages are repainted at once.
 */
#include "printcenter/app/GenericUtilityController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/SonyFirmware.h"
#include "printcenter/drivers/SonyUSBPrinter.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Stands in the path field as the last path component when no firmware file is found, telling the
// operator how such a file is named. It contains no slash, so joining it to a folder adds exactly
// one component.
constexpr const char* kSonyInstructions = "\rVUPmmmmm_V???.noExtension\rmmmmm = Printer Model (eg. [DR150] for Sony "
                                          "UP-DR150)\r??? = New Firmware Version (eg. [V114] for Sony UP-DR150)";
constexpr const char* kGenericInstructions = "\r\r<Unknown or NOT Implemented!!!>";

// Gives the description's base name without an extension. Generic leaves the switch and shares the
// final return, which also serves a value outside the enumeration.
const char* NibName(GenericUtilityController::Kind kind) {
    switch (kind) {
    case GenericUtilityController::Kind::Sony:
        return "SonyUtilityDialog";
    case GenericUtilityController::Kind::Olmec:
        return "OlmecUtilityDialog";
    case GenericUtilityController::Kind::Shinko2145:
        return "Shinko2145UtilityDialog";
    case GenericUtilityController::Kind::Generic:
        break;
    }
    return "GenericUtilityDialog";
}

void Alert(const std::string& title, const std::string& message) {
    cocoa::NSRunAlertPanel(title, message, "OK", "", "");
}

std::string Bracketed(const std::string& text) {
    return "[" + text + "]";
}

// Wraps a named object of the loaded window in its control class. The cast gives null when the
// object is missing or is another widget type, so the names used here have to match the
// description.
template <class Control> std::unique_ptr<Control> Make(cocoa::NSWindowController& wc, const char* name) {
    return std::make_unique<Control>(qobject_cast<typename Control::Widget*>(wc.findObject(name)));
}

// Lists the outlets and action senders the description is expected to provide. The names are the
// same strings the constructor later looks up or connects, so a renamed control has to change in
// both places.
std::vector<cocoa::NSConnection> Connections(bool sony) {
    std::vector<cocoa::NSConnection> list{cocoa::Outlet<cocoa::NSTabView>("ibTabView"),
                                          cocoa::Outlet<cocoa::NSProgressIndicator>("ibStatusIndicator"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibPrinterName"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibStatusMessage"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibUpdateFirmwarePath"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibNewFirmwareVersion"),
                                          cocoa::TextViewOutlet("ibProductInfo"),
                                          cocoa::ActionSender("updateFirmwareButton"),
                                          cocoa::ActionSender("selectFirmwareFolderButton"),
                                          cocoa::ActionSender("okButton"),
                                          cocoa::ActionSender("cancelButton")};
    // The expert buttons are asked for by layout, not by printer kind: a Sony printer shown in the
    // generic layout does not have them.
    if (sony)
        for (const char* name : {"sonyUtilButtonA", "sonyUtilButtonB", "sonyUtilButtonC", "sonyUtilButtonD",
                                 "sonyUtilButtonE", "sonyUtilButtonF"})
            list.push_back(cocoa::ActionSender(name));
    return list;
}

} // namespace

GenericUtilityController::Kind GenericUtilityController::KindForPrinterType(short type) {
    switch (type) {
    case 1:
    case 6:
    case 24:
    case 34:
    case 75:
    case 76:
    case 82:
        return Kind::Sony;
    case 80:
    case 81:
        return Kind::Olmec;
    case 63:
        return Kind::Shinko2145;
    default:
        return Kind::Generic;
    }
}

// Chooses the layout in two steps. A kind with its own description uses it, and a failure while
// loading that one ends in null without trying the generic layout. A kind whose description does
// not exist goes on to the generic layout but keeps its kind, so a Sony printer there still
// behaves as Sony. Callers have to handle null.
std::shared_ptr<GenericUtilityController> GenericUtilityController::controller(Kind kind) {
    const std::string own = NibName(kind);
    if (kind != Kind::Generic && std::filesystem::exists(cocoa::NSWindowController::DescriptionPath(own))) {
        try {
            return std::make_shared<GenericUtilityController>(kind, own);
        } catch (const cocoa::WindowDescriptionError& error) {
            cocoa::NSLog(error.what());
            Alert("Problem With Loading the Nib File:", own + ".nib");
            return nullptr;
        }
    }
    if (kind != Kind::Generic)
        Alert("Unable to Find The Required Nib File:", own + ".nib");
    // Reached by the Generic kind directly and by the other kinds after the alert about their
    // missing description, so those show two alerts in a row.
    Alert("Using the Default GenericUtilityDialog.nib:",
          "<Some or all features specific to this printer may be limited or not presented here...>");
    if (!std::filesystem::exists(cocoa::NSWindowController::DescriptionPath("GenericUtilityDialog"))) {
        Alert("Unable to Find The Required Nib File:", "GenericUtilityDialog.nib");
        return nullptr;
    }
    try {
        return std::make_shared<GenericUtilityController>(kind, "GenericUtilityDialog");
    } catch (const cocoa::WindowDescriptionError& error) {
        cocoa::NSLog(error.what());
        Alert("Problem With Loading the Nib File:", "GenericUtilityDialog.nib");
        return nullptr;
    }
}

// Builds the sheet in a fixed order: properties first, then the fields bound to them by key, then
// the button actions, and last the tab view and the indicator. No printer is known yet;
// setContextData brings it.
GenericUtilityController::GenericUtilityController(Kind kind, const std::string& nibName)
    : DialogController(nibName, Connections(nibName == "SonyUtilityDialog")), fKind(kind) {
    // Exposes a plain string property under a key. The getter and setter refer to the member
    // itself, so they are valid only as long as this controller lives, and writes by key go
    // through setText like those made in code.
    const auto text = [this](const char* key, std::string& member) {
        exposeProperty(
            key, [&member] { return std::optional<cocoa::PlistValue>(cocoa::PlistValue(member)); },
            [this, key, &member](const cocoa::PlistValue& v) { setText(key, member, v.string()); });
    };
    text("PrinterName", ibPrinterName);
    text("SerialNumber", ibSerialNumber);
    text("DefaultFirmwarePath", ibDefaultFirmwarePath);
    text("ProductInfo", ibProductInfo);
    text("ProductVersions", ibProductVersions);
    text("NewFirmwareVersion", ibNewFirmwareVersion);
    // These three keys have setters of their own, so a write by key also has the side effect: the
    // window title, the immediate repaint or the derived path bytes.
    exposeProperty(
        "WindowTitleName", [this] { return std::optional<cocoa::PlistValue>(ibWindowTitleName); },
        [this](const cocoa::PlistValue& v) { setWindowTitleName(v.string()); });
    exposeProperty(
        "StatusMessage", [this] { return std::optional<cocoa::PlistValue>(ibStatusMessage); },
        [this](const cocoa::PlistValue& v) { setStatusMessage(v.string()); });
    exposeProperty(
        "UpdateFirmwarePath", [this] { return std::optional<cocoa::PlistValue>(ibUpdateFirmwarePath); },
        [this](const cocoa::PlistValue& v) { setUpdateFirmwarePath(v.string()); });
    // Has a getter and no setter, because the bytes are derived from UpdateFirmwarePath and change
    // only with it.
    exposeProperty("UpdateFirmwarePathData", [this] {
        return std::optional<cocoa::PlistValue>(cocoa::PlistValue(cocoa::PlistData(ibUpdateFirmwarePathData)));
    });

    cocoa::NSWindowController& wc = windowController();
    for (const char* field : {"ibPrinterName", "ibStatusMessage", "ibUpdateFirmwarePath", "ibNewFirmwareVersion"}) {
        fFields.push_back(Make<cocoa::NSTextField>(wc, field));
        // Skipping two characters drops the "ib" prefix, so the outlet "ibPrinterName" is bound to
        // the key "PrinterName". An outlet added to this list needs a property of the matching
        // name above.
        fBindings.push_back(cocoa::Bind(*fFields.back(), *this, field + 2));
    }
    fTextViews.push_back(Make<cocoa::NSTextView>(wc, "ibProductInfo"));
    fBindings.push_back(cocoa::Bind(*fTextViews.back(), *this, "ProductInfo"));
    wc.connectAction("updateFirmwareButton", [this] { updateFirmwareButtonHit(); });
    wc.connectAction("selectFirmwareFolderButton", [this] { selectFirmwareFolderButtonHit(); });
    wc.connectAction("okButton", [this] { dismisserHit(1); });
    wc.connectAction("cancelButton", [this] { dismisserHit(0); });
    // Tests the layout's name, as the connection list did, because the buttons exist only in that
    // description.
    if (nibName == "SonyUtilityDialog") {
        wc.connectAction("sonyUtilButtonA", [this] { sonyUtilButtonAHit(); });
        wc.connectAction("sonyUtilButtonB", [this] { sonyUtilButtonBHit(); });
        wc.connectAction("sonyUtilButtonC", [this] { sonyUtilButtonCHit(); });
        wc.connectAction("sonyUtilButtonD", [this] { sonyUtilButtonDHit(); });
        wc.connectAction("sonyUtilButtonE", [this] { sonyUtilButtonEHit(); });
        wc.connectAction("sonyUtilButtonF", [this] { sonyUtilButtonFHit(); });
    }
    // awakeFromNib
    ibTabView = Make<cocoa::NSTabView>(wc, "ibTabView");
    // Should this selection reach the delegate, configureTabView returns at once because there is
    // no queue yet, and the indicator methods test for null because the indicator is made only
    // after it.
    ibTabView->setDelegate(this);
    ibTabView->selectTabViewItemAtIndex(kPrinterInfoTab);
    ibStatusIndicator = Make<cocoa::NSProgressIndicator>(wc, "ibStatusIndicator");
    setStatusMessage("");
    ibStatusIndicator->stopAnimation();
}

// Members are destroyed in reverse order of declaration, so the bindings go before the fields and
// text views they were made on. The queue and the driver are plain pointers and are not deleted
// here.
GenericUtilityController::~GenericUtilityController() = default;

// Changes a bound string between the two notifications, which is how the bindings learn of it. The
// key has to be the one under which that same member is exposed; assigning the member directly
// would leave the field showing the old text.
void GenericUtilityController::setText(const char* key, std::string& member, const std::string& text) {
    willChangeValueForKey(key);
    member = text;
    didChangeValueForKey(key);
}

// Takes the bare printer name and stores the whole title: "X" becomes "X Utility Window". The
// property therefore reads back longer than what was set, and giving that value back would add the
// suffix again.
void GenericUtilityController::setWindowTitleName(const std::string& name) {
    setText("WindowTitleName", ibWindowTitleName, name + " Utility Window");
    window().setTitle(ibWindowTitleName);
}

void GenericUtilityController::setStatusMessage(const std::string& text) {
    setText("StatusMessage", ibStatusMessage, text);
    // Qt's repaint draws immediately instead of waiting for the event loop. The callers go on to
    // block this thread with printer calls or sleeps, and the message would otherwise not show
    // until they were done.
    if (QWidget* widget = window().widget())
        widget->repaint();
}

// Sets the path and rebuilds the UTF-16 copy of it, so that the two properties stay in step. The
// path is taken as MacRoman text.
void GenericUtilityController::setUpdateFirmwarePath(const std::string& path) {
    setText("UpdateFirmwarePath", ibUpdateFirmwarePath, path);
    const std::u16string characters = MacRomanToUTF16(path);
    const std::size_t count = std::min<std::size_t>(characters.size(), 5000);
    willChangeValueForKey("UpdateFirmwarePathData");
    // The count is in 16-bit units and the copy is in bytes, so 12 units give 24 bytes in the
    // machine's own byte order. Longer paths are cut at 5000 units, which is 10000 bytes.
    ibUpdateFirmwarePathData.assign(reinterpret_cast<const unsigned char*>(characters.data()),
                                    reinterpret_cast<const unsigned char*>(characters.data() + count));
    didChangeValueForKey("UpdateFirmwarePathData");
}

// Ties the sheet to a queue. The untyped pointer has to be a PrinterQueue or null, as the cast
// checks nothing. Null leaves the sheet without queue, driver or name, and the tabs are then not
// filled. The queue and its driver are borrowed and have to outlive their use here.
void GenericUtilityController::setContextData(void* data) {
    DialogController::setContextData(data);
    printerQueue = static_cast<PrinterQueue*>(data);
    fPrinterHandler = printerQueue ? printerQueue->getMyPrinter() : nullptr;
    const std::string name = printerQueue ? printerQueue->getPrinterDisplayName() : std::string();
    setText("PrinterName", ibPrinterName, name);
    setWindowTitleName(name);
    // Set before a tab is selected below, because the delegate consults it when deciding whether
    // the firmware tab may open.
    fSupportsFirmwareTab = fKind == Kind::Sony;
    // Either way the info tab ends up in front and filled: a change of tab fills it through the
    // delegate, and when it is already in front there is no change to do so, hence the direct
    // call.
    if (ibTabView->indexOfSelectedTabViewItem() != kPrinterInfoTab)
        ibTabView->selectTabViewItemAtIndex(kPrinterInfoTab);
    else
        configureTabView(kPrinterInfoTab);
}

// Null has two meanings, no driver at all or a driver of another class. Callers that must tell
// them apart also look at fPrinterHandler.
SonyUSBPrinter* GenericUtilityController::sonyUSB() const {
    return dynamic_cast<SonyUSBPrinter*>(fPrinterHandler);
}

// Tabs

bool GenericUtilityController::tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    // For this kind, asking for the firmware tab is itself the command that starts the driver's
    // upload. It runs before the tab changes, and the change is allowed whatever the upload's
    // result.
    if (fKind == Kind::Shinko2145) {
        if (item.index == kUpdateFirmwareTab && fPrinterHandler != nullptr)
            fPrinterHandler->UploadFirmware();
        return true;
    }
    if (fKind == Kind::Sony && (item.index == kUpdateFirmwareTab || item.index == kExpertTab))
        return true;
    // Sony and Shinko kinds have returned by now, so this refuses the firmware tab to the Olmec
    // and Generic kinds and leaves the current tab in place.
    if (item.index == kUpdateFirmwareTab && !fSupportsFirmwareTab) {
        Alert("Tab Currently NOT Supported!", "<This Tab Cannot Be Selected!>");
        return false;
    }
    return true;
}

// Puts up the message before the tab changes, since the slow reading happens in
// tabViewDidSelectTabViewItem, which clears it again afterwards. The expert tab sets no message.
void GenericUtilityController::tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    if (item.index == kPrinterInfoTab)
        startIndicatorWithMessage("Reading Info from Printer...");
    else if (item.index == kUpdateFirmwareTab)
        startIndicatorWithMessage("Reading Versions/Prodcut Info From Printer...");
}

void GenericUtilityController::tabViewDidSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    configureTabView(item.index);
    stopIndicatorWithMessage("");
}

// Fills the tab just selected with fresh data, so returning to a tab reads the printer again. On
// the firmware tab it also replaces a path the operator had chosen with the default one.
void GenericUtilityController::configureTabView(int tab) {
    if (printerQueue == nullptr)
        return;
    if (tab == kPrinterInfoTab) {
        readProductInfoAndVersions();
    } else if (tab == kUpdateFirmwareTab) {
        if (fKind != Kind::Sony) {
            Alert("This Tab Is NOT Supported by the GenericUtilityController!",
                  "<Must be implemented by the sub printer class!>");
            return;
        }
        // The path has to be set first, because checkForNewVersion examines ibUpdateFirmwarePath
        // and not an argument.
        setUpdateFirmwarePath(getDefaultFirmwareFolder());
        setText("NewFirmwareVersion", ibNewFirmwareVersion, checkForNewVersion());
        readProductInfoAndVersions();
    } else if (tab == kExpertTab && fKind == Kind::Sony) {
        // Opening the expert tab acts like a press of button A, so the stored gray values are
        // those of the printer before the operator edits them.
        sonyUtilButtonAHit();
    }
}

void GenericUtilityController::readProductInfoAndVersions() {
    if (fPrinterHandler == nullptr) {
        setText("ProductInfo", ibProductInfo, "Not Reading the Product Info Yet");
        setText("ProductVersions", ibProductVersions, "Not Reading the Versions Yet");
        return;
    }
    // One request to the printer serves both properties, so they hold the same text.
    const std::string info = fPrinterHandler->GetPrinterInfo();
    setText("ProductInfo", ibProductInfo, info);
    setText("ProductVersions", ibProductVersions, info);
}

// Returns the path of a firmware file found for this printer type, or else a folder followed by
// the naming instructions. That second form names no real file; it is meant to be read in the path
// field. The result is also kept as DefaultFirmwarePath.
std::string GenericUtilityController::getDefaultFirmwareFolder() {
    std::optional<std::string> found;
    std::string path;
    if (fPrinterHandler != nullptr && autoFindValidFirmwareFile(found, fPrinterHandler->GetPrinterType()) && found) {
        path = *found;
    } else {
        const std::string spool = Preferences::getSpoolFolder();
        // With a spool folder "/Spool" the base is "/Spool/Firmware Folder"; with none set it is
        // the folder of the program itself.
        std::filesystem::path folder =
            spool.empty() ? cocoa::ExecutablePath().parent_path() : std::filesystem::path(spool) / "Firmware Folder";
        path = (folder / (fKind == Kind::Sony ? kSonyInstructions : kGenericInstructions)).string();
    }
    setText("DefaultFirmwarePath", ibDefaultFirmwarePath, path);
    return path;
}

// Returns either a version or a message in angle brackets, both meant for display, so the result
// cannot be used as a success flag. The file is checked against the driver's printer type.
std::string GenericUtilityController::checkForNewVersion() {
    if (fPrinterHandler == nullptr)
        return "<FAILED inside checkForNewVersion>";
    sonyFirmwareStruct info{};
    if (!IsValidFirmwareFile(ibUpdateFirmwarePath, fPrinterHandler->GetPrinterType(), &info))
        return "<Unknown or Invalid Firmware File For This Printer>";
    char text[32];
    // The minor number is padded to two digits: 1 and 5 give "[v1.05]", 1 and 14 give "[v1.14]".
    std::snprintf(text, sizeof text, "[v%i.%02i]", info.versionMajor, info.versionMinor);
    return text;
}

void GenericUtilityController::startIndicatorWithMessage(const std::string& text) {
    if (ibStatusIndicator)
        ibStatusIndicator->startAnimation();
    setStatusMessage(text);
}

void GenericUtilityController::stopIndicatorWithMessage(const std::string& text) {
    if (ibStatusIndicator)
        ibStatusIndicator->stopAnimation();
    setStatusMessage(text);
}

// The firmware

void GenericUtilityController::selectFirmwareFolderButtonHit() {
    if (fKind != Kind::Sony) {
        cocoa::NSBeep();
        Alert("This Action is NOT Available", "");
        return;
    }
    cocoa::NSOpenPanelRequest request;
    request.message = "Choose a Firmware File";
    request.directory = (std::filesystem::path(Preferences::getSpoolFolder()) / "Firmware Folder").string() + "/";
    // Cancelling the panel leaves path and version as they were. After a choice the path is set
    // first, since the version check reads it.
    if (std::optional<std::string> chosen = cocoa::RunOpenPanel(request)) {
        setUpdateFirmwarePath(*chosen);
        setText("NewFirmwareVersion", ibNewFirmwareVersion, checkForNewVersion());
    }
}

// Reads the whole file at ibUpdateFirmwarePath and hands it to the driver, returning the driver's
// result. Everything that stops it earlier, such as a missing driver or an empty file, gives -1;
// the caller takes 0 as success. It opens the file itself and does not rely on the caller's
// handle.
short GenericUtilityController::doUpdateTheFirmware() {
    if (fKind != Kind::Sony) {
        cocoa::NSBeep();
        Alert("This Action is NOT Available", "");
        return -1;
    }
    if (fPrinterHandler == nullptr)
        return -1;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(ibUpdateFirmwarePath);
    if (!file)
        return -1;
    const UInt64 length = file->seekToEndOfFile();
    if (length == 0)
        return -1;
    // Seeking to the end was only a way to learn the length, so the position has to go back before
    // reading.
    file->seekToFileOffset(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    const std::size_t read = file->readData(bytes.data(), bytes.size());
    file->closeFile();
    // A short read stops here, so that part of a firmware image is not sent to the printer.
    if (read != bytes.size()) {
        cocoa::NSBeep();
        char text[96];
        std::snprintf(text, sizeof text, "Bytes Read = %i\rByte Wanted: %i", int(read), int(length));
        Alert("Unable to Read Firmware File Successfully", text);
        return -1;
    }
    return fPrinterHandler->UploadFirmwareNew(bytes.data(), bytes.size());
}

// Confirms with the operator, checks that the file can be read in full, uploads, and closes the
// sheet on success. Failures after the confirmation show an alert and run on to the shared cleanup
// at the end.
void GenericUtilityController::updateFirmwareButtonHit() {
    if (fKind != Kind::Sony) {
        cocoa::NSBeep();
        Alert("This Action is NOT Available", "");
        return;
    }
    const std::string path = ibUpdateFirmwarePath;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file) {
        Alert("UNABLE to Find the File:", Bracketed(path));
        return;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    // Cancel is the default button and the upload is the alternate one, so only the alternate
    // result goes on; any other answer sends nothing.
    if (cocoa::NSRunAlertPanel(
            "Continue With Uploading The Firmware:", "This may take a Several MINUTES!!!)\r" + Bracketed(name),
            "Cancel", "Upload Firmware", "") != cocoa::NSAlertAlternateReturn ||
        fPrinterHandler == nullptr)
        return;
    startIndicatorWithMessage("Loading Firmware File...");
    const UInt64 length = file->seekToEndOfFile();
    file->seekToFileOffset(0);
    // This buffer only proves that the file reads completely. The bytes sent are read again by
    // doUpdateTheFirmware.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    if (length == 0) {
        Alert("Unable to get to end of file:", "fileLength = 0???");
    } else if (file->readData(bytes.data(), bytes.size()) != bytes.size()) {
        Alert("Unable to Read the Firmware File:", "bytesRead != fileLength");
    } else {
        startIndicatorWithMessage("Uploading Firmware to the Printer in Progress...");
        if (doUpdateTheFirmware() != 0) {
            Alert("Invalid Firmware File or Transfer Corrupted:",
                  "Unable to upload the firmware data to the printer...\rOR Printer Has An Error...");
        } else {
            // Starts after the upload call has returned and holds the sheet for about five
            // seconds, showing 00:05 down to 00:01. setStatusMessage repaints itself, so each step
            // is visible despite the sleep.
            for (int left = 5; left > 0; --left) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "PLEASE BE VERY PATIENT - Uploading Firmware [Approx Time Left: %02i:%02i]", left / 60,
                              left % 60);
                setStatusMessage(text);
                cocoa::SleepForTimeInterval(1.0);
            }
            stopIndicatorWithMessage("");
            cocoa::NSRunAlertPanel(
                "Firmware Uploaded Successfully...",
                "Please Click on the [Close] Button and\rFollow Instructions on Printer's LCD Panel...", "Close", "",
                "");
            // The lines after this still use the file and the indicator, so the controller has to
            // outlive the closing of its window.
            window().close();
        }
    }
    file->closeFile();
    stopIndicatorWithMessage("");
}

// The Sony expert actions: only a USB Sony driver has them; on any other driver (the SCSI Sony types) they are
// refused with a note instead of reaching operations the driver does not have.

namespace {

// The driver has the operation; otherwise (a driver but not a USB Sony) the operator hears it is not available.
SonyUSBPrinter* ExpertDriver(SonyUSBPrinter* printer, bool hasDriver) {
    // Speaks up only when there is a driver of the wrong class. With no driver at all it returns
    // null silently, and the actions then do nothing.
    if (printer == nullptr && hasDriver)
        Alert("This Action is NOT Available", "The operation is not available for this printer.");
    return printer;
}

} // namespace

// Copies the printer's gray values to the user defaults. If the read fails, the stored values stay
// as they were.
void GenericUtilityController::sonyUtilButtonAHit() {
    cocoa::NSLog("sonyUtilButtonAHit");
    SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr);
    if (printer == nullptr)
        return;
    unsigned char a = 0, b = 0, c = 0;
    if (printer->GetGrayAdjustValues(a, b, c) != 0) {
        cocoa::NSLog("Error with GetGrayAdjustValues");
        return;
    }
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    // Values above 88 are stored as 88, so 120 becomes 88 while 40 stays 40. The third value is
    // read but not stored.
    defaults.setObject(cocoa::PlistValue(std::min<int>(a, 88)), "sonyGrayA");
    defaults.setObject(cocoa::PlistValue(std::min<int>(b, 88)), "sonyGrayB");
}

// Sends the stored gray values to the printer, then reads them back through button A's action,
// even after an error, so the defaults follow what the printer reports.
void GenericUtilityController::sonyUtilButtonBHit() {
    cocoa::NSLog("sonyUtilButtonBHit");
    SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr);
    if (printer == nullptr)
        return;
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    const auto stored = [&defaults](const char* key) {
        const std::optional<cocoa::PlistValue> value = defaults.objectForKey(key);
        // A missing or non-integer entry counts as 0. Stored numbers should lie within 0 to 255,
        // because the cast keeps only the low eight bits: 300 would go out as 44.
        return UInt8(value && value->isInteger() ? value->integer() : 0);
    };
    if (printer->SetGrayAdjustValues(stored("sonyGrayA"), stored("sonyGrayB"), 0) != 0)
        cocoa::NSLog("Error with SetGrayAdjustValues");
    sonyUtilButtonAHit();
}

void GenericUtilityController::sonyUtilButtonCHit() {
    cocoa::NSLog("sonyUtilButtonCHit");
    SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr);
    if (printer == nullptr)
        return;
    cocoa::NSButton sender(qobject_cast<QAbstractButton*>(windowController().findObject("sonyUtilButtonC")));
    // The button stays disabled through the print and the second after it, and is enabled again
    // even if the print failed, since an error is only logged.
    sender.setEnabled(false);
    cocoa::SleepForTimeInterval(0.5);
    if (printer->PatternPrint(0) != 0)
        cocoa::NSLog("Error in sending PatternPrint");
    cocoa::SleepForTimeInterval(1.0);
    sender.setEnabled(true);
}

void GenericUtilityController::sonyUtilButtonDHit() {
    cocoa::NSLog("sonyUtilButtonDHit");
    if (SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr))
        if (printer->PatternPrint(1) != 0)
            cocoa::NSLog("Error in sending PatternPrint");
}

void GenericUtilityController::sonyUtilButtonEHit() {
    cocoa::NSLog("sonyUtilButtonEHit");
    SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr);
    if (printer == nullptr)
        return;
    // A failed reservation is logged and does not stop the sequence; the pattern is still
    // requested and the release still follows.
    if (printer->ReserveUnit() != 0)
        cocoa::NSLog("Error in sending ReserveUnit");
    if (printer->PatternPrint(2) != 0)
        cocoa::NSLog("Error in sending PatternPrint");
    printer->ReleaseUnit2();
}

void GenericUtilityController::sonyUtilButtonFHit() {
    cocoa::NSLog("sonyUtilButtonFHit");
    SonyUSBPrinter* printer = ExpertDriver(sonyUSB(), fPrinterHandler != nullptr);
    if (printer == nullptr)
        return;
    // Sets the adjustment to zero on the printer first; the read-back below then replaces the
    // stored values too.
    if (printer->SetGrayAdjustValues(0, 0, 0) != 0)
        cocoa::NSLog("Error with SetGrayAdjustValues");
    sonyUtilButtonAHit();
}
