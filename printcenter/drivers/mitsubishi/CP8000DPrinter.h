// The Mitsubishi CP8000D over SCSI: the page, three planes of red, green and blue, must match the loaded paper
// exactly; the job's parameters go into the printer's three mode pages, the buffer is cleared, each plane is written
// as one window and a synchronize starts the print.
//
// A job counts as printed only when every command and all three planes went out. The waits for the printer inside
// the job end on the queue's stop request and after a time limit, and then end the job as not printed.
#pragma once

#include "printcenter/core/devices/SCSIDevice.h"
#include "printcenter/drivers/SCSIPrinter.h"
#include "printcenter/drivers/mitsubishi/CP8000DModePages.h"
#include "printcenter/drivers/onePlaneStruct.h"

#include <string>

class MitsubishiPrinter : public SCSIPrinter {
public:
    static constexpr short kCP8000DType = 30;
    // How long the job waits for the printer to be ready before it is given up, and how often it asks.
    static constexpr double kReadyWaitSeconds = 120.0;
    static constexpr double kReadyPollSeconds = 0.5;
    enum : short { kPageMismatch = -105, kStopped = -128, kTimedOut = -129 };

    MitsubishiPrinter(std::string name, SCSIDevice* device);

    void Init();

    // AbstractPrinter
    bool IgnorePrinter() override { return false; }
    void SetIgnorePrinter(bool) override {}
    short InitializePrinter(tPrintInfoStruct* header) override;
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short ClearUnitAttention() override;
    void ReleaseUnit() override;
    short TestUnitReady() override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;

    // The job's stages
    bool SetupDataTransfer(onePlaneStruct* plane);
    short TransferDataInOneShot(onePlaneStruct* plane);

    // Outcome of a command
    short CheckSenseData(unsigned char* sense);
    short CheckForScsiErrors(long flags);

    // Commands
    short RequestSense();
    short ClearBuffer();
    short Synchronize();
    short ModeSenseCommand(unsigned char page);
    short ReadModeSense(unsigned char page);
    short DoModeSelectCommand(unsigned char* page, unsigned char length);
    short WindowDataWrite(unsigned char* data, unsigned short x, unsigned short width, unsigned short y,
                          unsigned short height, unsigned long count);

    // Mode pages
    short SetupModeSelectParameter(unsigned short width, unsigned short height, unsigned short, unsigned short,
                                   unsigned char page);
    short SetupModeSelectParameter(unsigned short width, unsigned short height, unsigned short, unsigned short);
    short CompareModeSenseAndModeSelect(unsigned char page);

    SInt16 fPaperWidth = 0;
    SInt16 fPaperHeight = 0;
    UInt8 fSenseLength = 18;
    mitsuModeData fModeSenseData{};
    mitsuModeData fModeSelectData{};
    UInt8 fTransferPageByte19 = 0;
    UInt8 fPaperCode = 0;

private:
    // Asks the readiness check until it answers true, the stop request is raised or the time limit passes.
    short WaitUntilReady();
    short WindowDataWriteLowLevel(unsigned char* data, const CDBInfo& cdb, unsigned long count);
};
