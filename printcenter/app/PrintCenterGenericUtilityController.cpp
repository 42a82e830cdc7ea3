/*
 * Builds and runs the printer utility sheet that the printer-specific sheets derive from. A sheet
 * is made through a maker function, its description is checked and its controls are bound to text
 * properties, and only then is it woken, so overrides in the derived class take effect. Handing it
 * a printer queue fills in the names and selects the information tab, and the tab callbacks then
 * drive the status indicator and the reading from the printer. The firmware path carries naming
 * instructions after a carriage return, and two controls each show one half of that value. The
 * firmware actions here only refuse; derived classes replace them.
 */
#include "printcenter/app/PrintCenterGenericUtilityController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/app/OlmecUtilityController.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/app/Shinko2145UtilityController.h"
#include "printcenter/app/SonyUtilityController.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/sony/SonyFirmware.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kGenericNib = "GenericUtilityDialog";

// Chosen by description name, not by controller class: a Sony sheet running on the generic layout
// must not demand the six expert buttons, because that layout is not expected to hold them and a
// failed check makes the load throw.
std::vector<cocoa::NSConnection> Connections(const std::string& nibName) {
    std::vector<cocoa::NSConnection> list{cocoa::Outlet<cocoa::NSTabView>("ibTabView"),
                                          cocoa::Outlet<cocoa::NSProgressIndicator>("ibStatusIndicator"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibPrinterName"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibStatusMessage"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibUpdateFirmwarePath"),
                                          cocoa::Outlet<cocoa::NSTextField>("ibNewFirmwareVersion"),
                                          cocoa::TextViewOutlet("ibProductInfo"),
                                          cocoa::TextViewOutlet("ibFirmwareInstructions"),
                                          cocoa::ActionSender("updateFirmwareButton"),
                                          cocoa::ActionSender("selectFirmwareFolderButton"),
                                          cocoa::ActionSender("okButton"),
                                          cocoa::ActionSender("cancelButton")};
    // The Sony description has the expert tab's buttons too.
    if (nibName == "SonyUtilityDialog")
        for (const char* name : {"sonyUtilButtonA", "sonyUtilButtonB", "sonyUtilButtonC", "sonyUtilButtonD",
                                 "sonyUtilButtonE", "sonyUtilButtonF"})
            list.push_back(cocoa::ActionSender(name));
    return list;
}

} // namespace

// With no carriage return, find gives npos and substr returns the whole path. "/spool/Firmware
// Folder/\r\r<text>" gives "/spool/Firmware Folder/".
std::string FirmwarePathShown(const std::string& path) {
    return path.substr(0, path.find('\r'));
}

// Skips the whole run of breaks, so "/a/\r\r<text>" gives "<text>". A path without a break, or
// with nothing but breaks after it, gives an empty string. Later single breaks inside the
// instructions are kept.
std::string FirmwareInstructionsShown(const std::string& path) {
    const std::size_t lineBreak = path.find('\r');
    if (lineBreak == std::string::npos)
        return {};
    const std::size_t first = path.find_first_not_of('\r', lineBreak);
    return first == std::string::npos ? std::string() : path.substr(first);
}

// Making the sheets

void PrintCenterGenericUtilityController::alert(const std::string& title, const std::string& message) {
    cocoa::NSRunAlertPanel(title, message, "OK", "", "");
}

// The message may be empty, in which case the title alone carries the refusal.
void PrintCenterGenericUtilityController::notAvailable(const std::string& message) {
    cocoa::NSBeep();
    alert("This Action is NOT Available", message);
}

// Turns a description error into a log entry, an alert and a null result, so callers must test the
// pointer. Only WindowDescriptionError is caught; other exceptions pass through.
std::shared_ptr<PrintCenterGenericUtilityController>
PrintCenterGenericUtilityController::load(const std::string& nibName, const Maker& make) {
    try {
        std::shared_ptr<PrintCenterGenericUtilityController> sheet = make(nibName);
        // Called here and not in the constructor, because a virtual call made during construction
        // would not reach the derived class's override.
        sheet->awakeFromNib();
        return sheet;
    } catch (const cocoa::WindowDescriptionError& error) {
        cocoa::NSLog(error.what());
        alert("Problem With Loading the Nib File:", nibName + ".nib");
        return nullptr;
    }
}

// Falls back to the generic layout only when the file is absent. A file that exists but fails to
// load gives null from load, with no second attempt on the generic layout.
std::shared_ptr<PrintCenterGenericUtilityController>
PrintCenterGenericUtilityController::ownOrGeneric(const std::string& nibName, const Maker& make) {
    if (cocoa::NSFileManager::defaultManager().fileExistsAtPath(
            cocoa::NSWindowController::DescriptionPath(nibName).string()))
        return load(nibName, make);
    alert("Unable to Find The Required Nib File:", nibName + ".nib");
    return generic(make);
}

// The operator is told about the reduced layout before its file is looked for, so a missing
// generic file produces two alerts in a row and then null.
std::shared_ptr<PrintCenterGenericUtilityController> PrintCenterGenericUtilityController::generic(const Maker& make) {
    alert("Using the Default GenericUtilityDialog.nib:",
          "<Some or all features specific to this printer may be limited or not presented here...>");
    if (!cocoa::NSFileManager::defaultManager().fileExistsAtPath(
            cocoa::NSWindowController::DescriptionPath(kGenericNib).string())) {
        alert("Unable to Find The Required Nib File:", std::string(kGenericNib) + ".nib");
        return nullptr;
    }
    return load(kGenericNib, make);
}

std::shared_ptr<PrintCenterGenericUtilityController> PrintCenterGenericUtilityController::controller() {
    return generic([](const std::string& nib) { return std::make_shared<PrintCenterGenericUtilityController>(nib); });
}

// Must accept the same types as controllerForPrinterType: a type added to one and not the other
// would be offered a sheet that comes back null, or never be offered its sheet.
bool PrintCenterGenericUtilityController::HasUtilitySheet(short type) {
    return SonyUtilityController::IsSonyType(type) || OlmecUtilityController::IsOlmecType(type) ||
           type == Shinko2145UtilityController::kPrinterType;
}

std::shared_ptr<PrintCenterGenericUtilityController>
PrintCenterGenericUtilityController::controllerForPrinterType(short type) {
    if (SonyUtilityController::IsSonyType(type))
        return SonyUtilityController::controller();
    if (OlmecUtilityController::IsOlmecType(type))
        return OlmecUtilityController::controller();
    if (type == Shinko2145UtilityController::kPrinterType)
        return Shinko2145UtilityController::controller();
    return nullptr;
}

// The properties are exposed before the controls are bound to them by key. The work here relies
// only on the loaded description; the tab view and the indicator are picked up later in
// awakeFromNib.
PrintCenterGenericUtilityController::PrintCenterGenericUtilityController(const std::string& nibName)
    : PrintCenterDialogController(nibName, Connections(nibName)), fNibName(nibName) {
    exposeText("PrinterName", ibPrinterName);
    exposeText("SerialNumber", ibSerialNumber);
    exposeText("DefaultFirmwarePath", ibDefaultFirmwarePath);
    exposeText("ProductInfo", ibProductInfo);
    exposeText("ProductVersions", ibProductVersions);
    exposeText("NewFirmwareVersion", ibNewFirmwareVersion);
    for (const char* field : {"ibPrinterName", "ibStatusMessage", "ibNewFirmwareVersion"}) {
        fFields.push_back(control<cocoa::NSTextField>(field));
        // Adding 2 to the pointer skips the "ib" prefix, so the control "ibPrinterName" is bound
        // to the key "PrinterName". Names added to this list must keep that two-letter prefix and
        // match an exposed key.
        fBindings.push_back(cocoa::Bind(*fFields.back(), *this, field + 2));
    }
    // The firmware path's default ends in the instructions for naming the file, lines of their own: the path's
    // one-line field shows the folder, the lines below it the instructions.
    cocoa::NSBindingOptions pathLine;
    // An absent value or one that is not a string is shown as an empty path.
    pathLine.valueTransformer = [](const std::optional<cocoa::PlistValue>& value) {
        return FirmwarePathShown(value && value->isString() ? value->string() : std::string());
    };
    fFields.push_back(control<cocoa::NSTextField>("ibUpdateFirmwarePath"));
    fBindings.push_back(cocoa::Bind(*fFields.back(), *this, "UpdateFirmwarePath", pathLine));
    // Shown through a transformer, the field is written back by hand: a path typed in takes the place of the value.
    fFields.back()->setAction([this](cocoa::NSTextField& field) {
        const std::string typed = field.stringValue();
        // The field shows only the part before the break. Without this test, leaving the field
        // unchanged would store that shortened text and lose the instructions held behind it.
        if (typed != FirmwarePathShown(ibUpdateFirmwarePath))
            setUpdateFirmwarePath(typed);
    });
    fTextViews.push_back(control<cocoa::NSTextView>("ibProductInfo"));
    fBindings.push_back(cocoa::Bind(*fTextViews.back(), *this, "ProductInfo"));
    cocoa::NSBindingOptions instructionLines;
    instructionLines.valueTransformer = [](const std::optional<cocoa::PlistValue>& value) {
        return FirmwareInstructionsShown(value && value->isString() ? value->string() : std::string());
    };
    fTextViews.push_back(control<cocoa::NSTextView>("ibFirmwareInstructions"));
    // Bound to the same key as the path field, so one call of setUpdateFirmwarePath refreshes both
    // the folder line and the instructions.
    fBindings.push_back(cocoa::Bind(*fTextViews.back(), *this, "UpdateFirmwarePath", instructionLines));
    cocoa::NSWindowController& wc = windowController();
    // The lambdas call virtual methods when the button is pressed, long after construction, so a
    // derived sheet's override runs without connecting the button again.
    wc.connectAction("updateFirmwareButton", [this] { updateFirmwareButtonHit(); });
    wc.connectAction("selectFirmwareFolderButton", [this] { selectFirmwareFolderButtonHit(); });
    wc.connectAction("okButton", [this] { dismisserHit(1); });
    wc.connectAction("cancelButton", [this] { dismisserHit(0); });
}

PrintCenterGenericUtilityController::~PrintCenterGenericUtilityController() = default;

// The tab indexes start at -1 and are set before the delegate is attached, since the tab callbacks
// compare against them. No queue is known yet, so configureTabView returns without touching a
// printer.
void PrintCenterGenericUtilityController::awakeFromNib() {
    ibTabView = control<cocoa::NSTabView>("ibTabView");
    printerInfoTab = kPrinterInfoTab;
    updateFirmwareTab = kUpdateFirmwareTab;
    ibTabView->setDelegate(this);
    ibTabView->selectTabViewItemAtIndex(printerInfoTab);
    setStatusIndicator(control<cocoa::NSProgressIndicator>("ibStatusIndicator"));
    stopIndicatorWithMessage("");
}

// The data must really be a PrinterQueue pointer, as the cast checks nothing. Queue and printer
// are stored before the tab is selected, because that selection already reads from the printer.
// With null data the names become empty and nothing is read.
void PrintCenterGenericUtilityController::setContextData(void* data) {
    PrintCenterDialogController::setContextData(data);
    printerQueue = static_cast<PrinterQueue*>(data);
    fPrinterHandler = printerQueue ? printerQueue->getMyPrinter() : nullptr;
    const std::string name = printerQueue ? printerQueue->getPrinterDisplayName() : std::string();
    setText("PrinterName", ibPrinterName, name);
    setWindowTitleName(name);
    // Selecting the tab that is already in front would be no change and so might not reach the
    // delegate; the direct call makes sure the new queue's information is read in that case too.
    if (ibTabView->indexOfSelectedTabViewItem() != printerInfoTab)
        ibTabView->selectTabViewItemAtIndex(printerInfoTab);
    else
        configureTabView(printerInfoTab);
    // Cleared last, so a derived sheet that offers the firmware tab has to raise the flag after
    // calling this method; raised earlier, it would be lost and the tab refused.
    fSupportsFirmwareTab = false;
}

void PrintCenterGenericUtilityController::display() {
    window().display();
}

// Tabs

bool PrintCenterGenericUtilityController::tabViewShouldSelectTabViewItem(cocoa::NSTabView&,
                                                                         const cocoa::NSTabViewItem& item) {
    // Refusing here stops the change before the indicator starts, so the current tab and its
    // status text stay as they are.
    if (item.index == updateFirmwareTab && !fSupportsFirmwareTab) {
        alert("Tab Currently NOT Supported!", "<This Tab Cannot Be Selected!>");
        return false;
    }
    return true;
}

// Starts the indicator before the change; the matching stop is in tabViewDidSelectTabViewItem,
// after the reading is done.
void PrintCenterGenericUtilityController::tabViewWillSelectTabViewItem(cocoa::NSTabView&,
                                                                       const cocoa::NSTabViewItem& item) {
    if (item.index == printerInfoTab)
        startIndicatorWithMessage("Reading Info from Printer...");
    else if (item.index == updateFirmwareTab)
        startIndicatorWithMessage("Reading Versions/Prodcut Info From Printer...");
}

void PrintCenterGenericUtilityController::tabViewDidSelectTabViewItem(cocoa::NSTabView&,
                                                                      const cocoa::NSTabViewItem& item) {
    configureTabView(item.index);
    // Configuring a tab may have started a long operation on its own thread. That operation then
    // owns the indicator and its message, so neither is reset here.
    if (!isOperationRunning())
        stopIndicatorWithMessage("");
}

// Does nothing until a queue is set. A derived sheet with a firmware tab overrides this, otherwise
// selecting that tab ends in the alert below.
void PrintCenterGenericUtilityController::configureTabView(int tab) {
    if (printerQueue == nullptr)
        return;
    if (tab == printerInfoTab)
        readProductInfoAndVersions();
    else if (tab == updateFirmwareTab)
        alert("This Tab Is NOT Supported by the GenericUtilityController!",
              "<Must be implemented by the sub printer class!>");
}

// Passing a null queue when there is no printer makes the DriverUse empty without a beep or
// message. When the driver is busy the operator has been told by then, and both texts get a
// placeholder so that no older printer's data stays visible.
void PrintCenterGenericUtilityController::readProductInfoAndVersions() {
    DriverUse use(*this, fPrinterHandler != nullptr ? printerQueue : nullptr);
    if (!use) {
        setText("ProductInfo", ibProductInfo, "Not Reading the Product Info Yet");
        setText("ProductVersions", ibProductVersions, "Not Reading the Versions Yet");
        return;
    }
    // Read while `use` is alive, since it holds the driver's lock until the method returns. The
    // generic sheet has one text from the printer and puts it in both properties.
    const std::string info = fPrinterHandler->GetPrinterInfo();
    setText("ProductInfo", ibProductInfo, info);
    setText("ProductVersions", ibProductVersions, info);
}

// The leading breaks separate the folder from the instructions; an override needs at least one, or
// the text would appear as part of the path.
const char* PrintCenterGenericUtilityController::firmwareInstructions() const {
    return "\r\r<Unknown or NOT Implemented!!!>";
}

// Needs both a true result and a filled `found` to use the file. Otherwise it proposes a folder: a
// spool folder "/spool" gives "/spool/Firmware Folder/" followed by the instructions, and an empty
// setting uses the program's own folder. It sets only DefaultFirmwarePath; putting the result into
// the sheet's firmware path is left to the caller.
std::string PrintCenterGenericUtilityController::getDefaultFirmwareFolder() {
    std::optional<std::string> found;
    std::string path;
    if (fPrinterHandler != nullptr && autoFindValidFirmwareFile(found, fPrinterHandler->GetPrinterType()) && found) {
        path = *found;
    } else {
        const std::string spool = Preferences::getSpoolFolder();
        std::filesystem::path folder =
            spool.empty() ? cocoa::ExecutablePath().parent_path() : std::filesystem::path(spool) / "Firmware Folder";
        path = (folder / firmwareInstructions()).string();
    }
    setText("DefaultFirmwarePath", ibDefaultFirmwarePath, path);
    return path;
}

// Failures come back as text in angle brackets in place of a version, so the result is for display
// and not a success test. The file checked is the current firmware path, including any
// instructions still attached to it.
std::string PrintCenterGenericUtilityController::checkForNewVersion() {
    if (fPrinterHandler == nullptr)
        return "<FAILED inside checkForNewVersion>";
    sonyFirmwareStruct info{};
    if (!IsValidFirmwareFile(ibUpdateFirmwarePath, fPrinterHandler->GetPrinterType(), &info))
        return "<Unknown or Invalid Firmware File For This Printer>";
    char text[32];
    // The minor number is padded to two digits: major 1 and minor 5 give "[v1.05]".
    std::snprintf(text, sizeof text, "[v%i.%02i]", info.versionMajor, info.versionMinor);
    return text;
}

// The firmware: not offered by the generic sheet

void PrintCenterGenericUtilityController::updateFirmwareButtonHit() {
    notAvailable();
}

void PrintCenterGenericUtilityController::selectFirmwareFolderButtonHit() {
    notAvailable();
}

// The refusal is also reported as -1, for callers that look at the result and not the alert.
short PrintCenterGenericUtilityController::doUpdateTheFirmware() {
    notAvailable();
    return -1;
}
