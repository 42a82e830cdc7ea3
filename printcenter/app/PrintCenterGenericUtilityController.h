// The printer utility sheets: the printer's own information text and, where the print center can update the
// firmware, a firmware tab. This generic sheet is the base of the Sony, Olmec/GR700 and Shinko CHC-S2145 sheets,
// which the main window opens by printer type; a type whose own description is missing gets the generic layout with
// its own class's behaviour.
#pragma once

#include "platform/appkit/windows/NSBinding.h"
#include "platform/appkit/windows/NSTabView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSTextView.h"
#include "printcenter/app/PrintCenterDialogController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AbstractPrinter;
class PrinterQueue;

class PrintCenterGenericUtilityController : public PrintCenterDialogController, protected cocoa::NSTabViewDelegate {
public:
    enum Tab { kPrinterInfoTab = 0, kUpdateFirmwareTab = 1 };

    // The generic sheet, after the alert that says so; null (after an alert) when its description is missing or
    // cannot be loaded.
    static std::shared_ptr<PrintCenterGenericUtilityController> controller();
    // The sheet of the printer type's class (Sony, Olmec/GR700, CHC-S2145); null for a type without one.
    static std::shared_ptr<PrintCenterGenericUtilityController> controllerForPrinterType(short type);
    static bool HasUtilitySheet(short type);

    explicit PrintCenterGenericUtilityController(const std::string& nibName);
    ~PrintCenterGenericUtilityController() override;

    // Takes the tabs and the indicator of the loaded description (after construction, by the class operation).
    virtual void awakeFromNib();
    // The queue the sheet is for (a PrinterQueue*).
    void setContextData(void* data) override;

    // Actions
    virtual void updateFirmwareButtonHit();
    virtual void selectFirmwareFolderButtonHit();

    void readProductInfoAndVersions();
    virtual std::string getDefaultFirmwareFolder();
    virtual std::string checkForNewVersion();
    virtual short doUpdateTheFirmware();
    void display();

    const std::string& nibName() const { return fNibName; }
    const std::string& productInfo() const { return ibProductInfo; }
    const std::string& productVersions() const { return ibProductVersions; }
    const std::string& newFirmwareVersion() const { return ibNewFirmwareVersion; }
    const std::string& defaultFirmwarePath() const { return ibDefaultFirmwarePath; }
    cocoa::NSTabView& tabView() { return *ibTabView; }

protected:
    // A controller of the class from the description, its window loaded and awoken; null after the alert that it
    // could not be loaded.
    using Maker = std::function<std::shared_ptr<PrintCenterGenericUtilityController>(const std::string& nibName)>;
    static std::shared_ptr<PrintCenterGenericUtilityController> load(const std::string& nibName, const Maker& make);
    // The class's own description, or, when that file is missing, the generic one (run for the same class).
    static std::shared_ptr<PrintCenterGenericUtilityController> ownOrGeneric(const std::string& nibName,
                                                                             const Maker& make);
    // The generic description for the class, after the alert that says so.
    static std::shared_ptr<PrintCenterGenericUtilityController> generic(const Maker& make);
    static void alert(const std::string& title, const std::string& message);
    // "This Action is NOT Available", after a beep.
    static void notAvailable(const std::string& message = "");

    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewDidSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    virtual void configureTabView(int tab);
    // The firmware path proposed when no valid file is found: the firmware folder followed by this text.
    virtual const char* firmwareInstructions() const;
    void setNewFirmwareVersion(const std::string& text) { setText("NewFirmwareVersion", ibNewFirmwareVersion, text); }

    std::string fNibName;
    std::unique_ptr<cocoa::NSTabView> ibTabView;
    std::vector<std::unique_ptr<cocoa::NSTextField>> fFields;
    std::vector<std::unique_ptr<cocoa::NSTextView>> fTextViews;
    std::vector<std::unique_ptr<cocoa::NSBinding>> fBindings;
    std::string fDefaultNibPath;
    int printerInfoTab = -1, updateFirmwareTab = -1;
    PrinterQueue* printerQueue = nullptr;
    AbstractPrinter* fPrinterHandler = nullptr;
    std::string ibPrinterName, ibSerialNumber, ibDefaultFirmwarePath;
    std::string ibProductInfo, ibProductVersions, ibNewFirmwareVersion;
    bool fSupportsFirmwareTab = false;
};

// The firmware path as its sheet shows it: the one-line field holds the text up to the first line break, the lines
// below it the rest (the default path ends in the instructions for naming the file), without the breaks before it.
std::string FirmwarePathShown(const std::string& path);
std::string FirmwareInstructionsShown(const std::string& path);
