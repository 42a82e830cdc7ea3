// The Kodak 9810 settings sheet: the printer's cutter and page offsets (read, apply, revert, factory restore), its
// identification and version texts and serial numbers, its test print, a firmware upload and a software reset.
// Every printer operation is a diagnostic of the Kodak 8800/9810 driver, used only while the queue holds no job: the
// short reads and writes on the main thread, the test print, the firmware upload and the reset on a thread of their
// own with the queue stopped.
#pragma once

#include "platform/appkit/windows/NSBinding.h"
#include "platform/appkit/windows/NSTabView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSTextView.h"
#include "printcenter/app/PrintCenterDialogController.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Kodak8800Printer;
class PrinterQueue;

class PrinterSettingsController : public PrintCenterDialogController, private cocoa::NSTabViewDelegate {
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

    // Properties (also by key; the window title, status text and firmware path are the base's)
    void setPrinterName(const std::string& name) { setText("PrinterName", ibPrinterName, name); }
    void setSerialNumber(const std::string& text) { setText("SerialNumber", ibSerialNumber, text); }
    void setHeadSerialNumber(const std::string& text) { setText("HeadSerialNumber", ibHeadSerialNumber, text); }
    void setProductInfo(const std::string& text) { setText("ProductInfo", ibProductInfo, text); }
    void setProductVersions(const std::string& text) { setText("ProductVersions", ibProductVersions, text); }
    void setUpdateFirmwareStatus(const std::string& text) {
        setText("UpdateFirmwareStatus", ibUpdateFirmwareStatus, text);
    }
    void setCutterOffset(int value) { setNumber("cutterOffset", cutterOffset, value); }
    void setPageOffset(int value) { setNumber("pageOffset", pageOffset, value); }
    void setOriginalCutterOffset(int value) { setNumber("originalCutterOffset", originalCutterOffset, value); }
    void setOriginalPageOffset(int value) { setNumber("originalPageOffset", originalPageOffset, value); }

    const std::string& printerName() const { return ibPrinterName; }
    const std::string& serialNumber() const { return ibSerialNumber; }
    const std::string& headSerialNumber() const { return ibHeadSerialNumber; }
    const std::string& productInfo() const { return ibProductInfo; }
    const std::string& productVersions() const { return ibProductVersions; }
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
    // The driver while `use` holds it; null without a driver or when it is not free.
    Kodak8800Printer* idleDriver(const DriverUse& use) const { return use ? fPrinterHandler : nullptr; }
    // The queue for a use of the Kodak driver; null (no use) without one.
    PrinterQueue* driverQueue() const { return fPrinterHandler != nullptr ? printerQueue : nullptr; }
    // Uploads the firmware bytes on the operation's thread, then counts down the printer's restart.
    short uploadFirmware(std::vector<unsigned char> bytes);
    bool prepare9810TestImage();
    bool imageIsLoaded() const { return fTestFileOpen && fTestImageData != nullptr; }
    void cleanup9810TestImage();

    std::unique_ptr<cocoa::NSTabView> fTabView;
    std::vector<std::unique_ptr<cocoa::NSTextField>> fFields;
    std::vector<std::unique_ptr<cocoa::NSTextView>> fTextViews;
    std::vector<std::unique_ptr<cocoa::NSBinding>> fBindings;
    PrinterQueue* printerQueue = nullptr;
    Kodak8800Printer* fPrinterHandler = nullptr;
    std::string ibPrinterName, ibSerialNumber, ibHeadSerialNumber;
    int cutterOffset = kFactoryCutterOffset;
    int pageOffset = -2;
    int originalCutterOffset = kFactoryCutterOffset;
    int originalPageOffset = -2;
    bool fTestFileOpen = false;
    unsigned char* fTestImageData = nullptr;
    unsigned long fTestImageDataLength = 0;
    std::string ibProductInfo, ibProductVersions, ibUpdateFirmwareStatus;
};
