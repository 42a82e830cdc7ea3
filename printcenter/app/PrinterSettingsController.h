// The Kodak 9810 settings sheet: the printer's cutter and page offsets (read, apply, revert, factory restore), its
// identification and version texts and serial numbers, its test print, a firmware upload and a software reset.
// Every printer operation is a diagnostic of the Kodak 8800/9810 driver, run on the main thread while the sheet is
// up, and only while the queue's printing thread is not using the driver.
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

class Kodak8800Printer;
class PrinterQueue;

class PrinterSettingsController : public DialogController, private cocoa::NSTabViewDelegate {
public:
    // The tabs, items 0 to 4 of the tab view.
    enum Tab { kHistoryTab = 0, kIdentificationTab, kAdjustmentsTab, kPrintingTab, kUpdateFirmwareTab };
    static constexpr short kFactoryCutterOffset = -14;
    static constexpr short kFactoryPageOffset = 2;
    static constexpr unsigned long kTestImagePixels = 2464;
    static constexpr unsigned long kTestImageLines = 3024;
    static constexpr unsigned long kTestImageBytes = kTestImagePixels * kTestImageLines * 3;

    // A loaded controller, or null after the alert that the description could not be loaded.
    static std::shared_ptr<PrinterSettingsController> controller();
    PrinterSettingsController();
    ~PrinterSettingsController() override;

    // The queue the sheet is for (a PrinterQueue*).
    void setContextData(void* data) override;

    // Actions
    void updateButtonHit();
    void restoreButtonHit();
    void revertButtonHit();
    void printTestPageButtonHit();
    void updateFirmwareButtonHit();
    void selectFirmwareFolderButtonHit();
    void selectResetPrinterButtonHit();
    void sonyUtilButtonAHit();
    void sonyUtilButtonBHit();

    // Helpers
    void readProductInfoAndVersions();
    std::string getDefaultFirmwareFolder() const;
    void startIndicatorWithMessage(const std::string& text);
    void stopIndicatorWithMessage(const std::string& text);

    // Properties (also by key)
    void setWindowTitleName(const std::string& name);
    void setPrinterName(const std::string& name) { setText("PrinterName", ibPrinterName, name); }
    void setSerialNumber(const std::string& text) { setText("SerialNumber", ibSerialNumber, text); }
    void setHeadSerialNumber(const std::string& text) { setText("HeadSerialNumber", ibHeadSerialNumber, text); }
    void setStatusMessage(const std::string& text);
    void setProductInfo(const std::string& text) { setText("ProductInfo", ibProductInfo, text); }
    void setProductVersions(const std::string& text) { setText("ProductVersions", ibProductVersions, text); }
    void setUpdateFirmwarePath(const std::string& path);
    void setUpdateFirmwareStatus(const std::string& text) {
        setText("UpdateFirmwareStatus", ibUpdateFirmwareStatus, text);
    }
    void setCutterOffset(int value) { setNumber("cutterOffset", cutterOffset, value); }
    void setPageOffset(int value) { setNumber("pageOffset", pageOffset, value); }
    void setOriginalCutterOffset(int value) { setNumber("originalCutterOffset", originalCutterOffset, value); }
    void setOriginalPageOffset(int value) { setNumber("originalPageOffset", originalPageOffset, value); }

    const std::string& windowTitleName() const { return ibWindowTitleName; }
    const std::string& printerName() const { return ibPrinterName; }
    const std::string& serialNumber() const { return ibSerialNumber; }
    const std::string& headSerialNumber() const { return ibHeadSerialNumber; }
    const std::string& statusMessage() const { return ibStatusMessage; }
    const std::string& productInfo() const { return ibProductInfo; }
    const std::string& productVersions() const { return ibProductVersions; }
    const std::string& updateFirmwarePath() const { return ibUpdateFirmwarePath; }
    const std::vector<unsigned char>& updateFirmwarePathData() const { return ibUpdateFirmwarePathData; }
    int getCutterOffset() const { return cutterOffset; }
    int getPageOffset() const { return pageOffset; }
    int getOriginalCutterOffset() const { return originalCutterOffset; }
    int getOriginalPageOffset() const { return originalPageOffset; }
    Kodak8800Printer* printerHandler() const { return fPrinterHandler; }
    cocoa::NSTabView& tabView() { return *fTabView; }

private:
    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void tabViewDidSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void awakeFromNib();
    void configureTabView(int tab);
    // Sends the two offsets, then reads both back into the shown values.
    void writeOffsets(short cutter, short page);
    void offsetAction(const std::string& title, int cutter, int page, const std::string& confirm,
                      const std::string& progress, bool restore);
    // The driver while the printing thread leaves it alone; null otherwise (after telling the operator).
    Kodak8800Printer* idleDriver();
    bool prepare9810TestImage();
    bool imageIsLoaded() const { return fTestFileOpen && fTestImageData != nullptr; }
    void cleanup9810TestImage();
    void setText(const char* key, std::string& member, const std::string& text);
    void setNumber(const char* key, int& member, int value);

    std::unique_ptr<cocoa::NSTabView> fTabView;
    std::unique_ptr<cocoa::NSProgressIndicator> fStatusIndicator;
    std::vector<std::unique_ptr<cocoa::NSTextField>> fFields;
    std::vector<std::unique_ptr<cocoa::NSTextView>> fTextViews;
    std::vector<std::unique_ptr<cocoa::NSBinding>> fBindings;
    PrinterQueue* printerQueue = nullptr;
    Kodak8800Printer* fPrinterHandler = nullptr;
    std::string ibPrinterName, ibWindowTitleName, ibSerialNumber, ibHeadSerialNumber, ibStatusMessage;
    int cutterOffset = kFactoryCutterOffset;
    int pageOffset = -2;
    int originalCutterOffset = kFactoryCutterOffset;
    int originalPageOffset = -2;
    bool fTestFileOpen = false;
    unsigned char* fTestImageData = nullptr;
    unsigned long fTestImageDataLength = 0;
    std::string ibProductInfo, ibProductVersions, ibUpdateFirmwarePath, ibUpdateFirmwareStatus;
    std::vector<unsigned char> ibUpdateFirmwarePathData;
};
