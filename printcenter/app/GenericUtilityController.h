// The printer utility sheets: the printer's own information text and, where the print center can update the
// firmware, a firmware tab; the Sony sheet adds an expert tab with the gray adjustment and the test patterns.
// Opened by printer type from the main window (Sony, Olmec/GR700, Shinko CHC-S2145); a type whose own description
// is missing gets the generic layout with its own behaviour.
#pragma once

#include "platform/appkit/NSBinding.h"
#include "platform/appkit/NSProgressIndicator.h"
#include "platform/appkit/NSTabView.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NSTextView.h"
#include "printcenter/app/DialogController.h"

#include <memory>
#include <string>
#include <vector>

class AbstractPrinter;
class PrinterQueue;

class GenericUtilityController : public DialogController, protected cocoa::NSTabViewDelegate {
public:
    enum Tab { kPrinterInfoTab = 0, kUpdateFirmwareTab = 1, kExpertTab = 2 };
    enum class Kind { Generic, Sony, Olmec, Shinko2145 };

    // The sheet of that kind from its own description, else (after the alerts that say so) from the generic one;
    // null when no description can be loaded.
    static std::shared_ptr<GenericUtilityController> controller(Kind kind);
    // The sheet's kind for a printer type; Generic for a type without a utility sheet.
    static Kind KindForPrinterType(short type);

    GenericUtilityController(Kind kind, const std::string& nibName);
    ~GenericUtilityController() override;

    void setContextData(void* data) override;

    // Actions
    void updateFirmwareButtonHit();
    void selectFirmwareFolderButtonHit();
    void sonyUtilButtonAHit();
    void sonyUtilButtonBHit();
    void sonyUtilButtonCHit();
    void sonyUtilButtonDHit();
    void sonyUtilButtonEHit();
    void sonyUtilButtonFHit();

    void readProductInfoAndVersions();
    std::string getDefaultFirmwareFolder();
    std::string checkForNewVersion();
    short doUpdateTheFirmware();
    void startIndicatorWithMessage(const std::string& text);
    void stopIndicatorWithMessage(const std::string& text);

    void setText(const char* key, std::string& member, const std::string& text);
    void setWindowTitleName(const std::string& name);
    void setStatusMessage(const std::string& text);
    void setUpdateFirmwarePath(const std::string& path);

    Kind kind() const { return fKind; }
    const std::string& productInfo() const { return ibProductInfo; }
    const std::string& productVersions() const { return ibProductVersions; }
    const std::string& updateFirmwarePath() const { return ibUpdateFirmwarePath; }
    const std::string& newFirmwareVersion() const { return ibNewFirmwareVersion; }
    const std::string& windowTitleName() const { return ibWindowTitleName; }
    cocoa::NSTabView& tabView() { return *ibTabView; }

protected:
    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewDidSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void configureTabView(int tab);
    // The Sony USB operations, or null (a SCSI Sony, or another driver): those have no gray adjustment, reserve
    // or pattern print.
    class SonyUSBPrinter* sonyUSB() const;

    Kind fKind;
    std::unique_ptr<cocoa::NSTabView> ibTabView;
    std::unique_ptr<cocoa::NSProgressIndicator> ibStatusIndicator;
    std::vector<std::unique_ptr<cocoa::NSTextField>> fFields;
    std::vector<std::unique_ptr<cocoa::NSTextView>> fTextViews;
    std::vector<std::unique_ptr<cocoa::NSBinding>> fBindings;
    PrinterQueue* printerQueue = nullptr;
    AbstractPrinter* fPrinterHandler = nullptr;
    std::string ibPrinterName, ibWindowTitleName, ibSerialNumber, ibStatusMessage, ibDefaultFirmwarePath;
    std::string ibProductInfo, ibProductVersions, ibUpdateFirmwarePath, ibNewFirmwareVersion;
    std::vector<unsigned char> ibUpdateFirmwarePathData;
    bool fSupportsFirmwareTab = false;
};
