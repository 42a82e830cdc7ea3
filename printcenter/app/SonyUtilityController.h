// The Sony utility sheet (types 1, 6, 24, 34, 75, 76, 82): the generic sheet with a firmware tab that proposes and
// checks a Sony firmware file and uploads it, and an expert tab with the printer's gray adjustment and its test
// patterns. Only the Sony USB drivers have the expert operations: on the SCSI types (1 and 24) and on any other
// driver the expert controls are disabled and the actions say the operation is not available.
#pragma once

#include "printcenter/app/PrintCenterGenericUtilityController.h"

#include <vector>

class SonyUSBPrinter;

class SonyUtilityController : public PrintCenterGenericUtilityController {
public:
    static bool IsSonyType(short type);
    // The Sony SCSI types, whose drivers have no gray adjustment, reserve or pattern print.
    static bool IsSCSIType(short type) { return type == 1 || type == 24; }
    // The whole file's own checks: its length is the 128-byte header plus the image length the header gives, and
    // the 16-bit sum of the image bytes and the header's checksum word is 0.
    static bool FirmwareFilePassesChecks(const std::vector<unsigned char>& file);

    // From "SonyUtilityDialog", or the generic layout when that is missing.
    static std::shared_ptr<SonyUtilityController> controller();
    explicit SonyUtilityController(const std::string& nibName);

    void awakeFromNib() override;
    void setContextData(void* data) override;

    void updateFirmwareButtonHit() override;
    void selectFirmwareFolderButtonHit() override;
    std::string getDefaultFirmwareFolder() override;
    std::string checkForNewVersion() override;
    short doUpdateTheFirmware() override;

    // The expert actions: A reads the gray adjustment, B writes the stored one, C, D and E print patterns 0, 1 and
    // the reserved 2, F resets the gray adjustment.
    void sonyUtilButtonAHit();
    void sonyUtilButtonBHit();
    void sonyUtilButtonCHit();
    void sonyUtilButtonDHit();
    void sonyUtilButtonEHit();
    void sonyUtilButtonFHit();

    int expertInfoTab() const { return ibExpertInfoTab; }
    // Whether the expert operations reach the driver (a Sony USB driver).
    bool hasExpertOperations() const { return expertDriver() != nullptr; }

protected:
    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    void configureTabView(int tab) override;
    const char* firmwareInstructions() const override;

private:
    // The Sony USB driver, or null: no driver, a SCSI Sony type (not cast at all) or another class.
    SonyUSBPrinter* expertDriver() const;
    // The driver for an expert action; null, after the note that the operation is not available, when there is a
    // driver without the operation.
    SonyUSBPrinter* expertDriverOrNote() const;
    // Runs a pattern print on the operation's thread.
    void patternPrint(unsigned char pattern, bool reserve);

    int ibExpertInfoTab = -1;
};
