// The driver of the Fuji Pictrography 3500 and 4000 over SCSI (it also knows the names of the Pictrography 3000,
// the NC-600 and the NC-660): its command blocks, the five vendor mode pages with which it configures a print, the
// vendor status command, its sense decoding and readiness check (FujiScsiPrinter2.cpp), and the job: paper
// selection, frame set-up and the image sent as dot-sequential RGB in bands of 20 lines (FujiScsiJob.cpp).
//
// Every wait for the printer polls with a pause, is bounded by the device time-out setting and ends at once on the
// queue's stop request.
#pragma once

#include "printcenter/drivers/SCSIPrinter.h"
#include "printcenter/drivers/onePlaneStruct.h"

#include <array>
#include <string>

// The pages as the driver keeps them: the page bytes, without the 4-byte mode parameter header.
struct FujiModeData2 {
    std::array<unsigned char, 13> header{};      // page 0x20
    std::array<unsigned char, 25> input{};       // page 0x21
    std::array<unsigned char, 23> output{};      // page 0x22
    std::array<unsigned char, 22> gradation{};   // page 0x23
    std::array<unsigned char, 7> fmCoordinate{}; // page 0x25 (the 4000 only)
};

struct FujiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Sets the factory record: all zero, version 0x1002 and the twelve value records. 1; 0 for a null record.
short initializePictrographySettingToFactory(myFujiColorAdjustInfo* info);

class FujiScsiPrinter2 : public SCSIPrinter {
public:
    static constexpr long kBandLines = 20;

    FujiScsiPrinter2(std::string name, SCSIDevice* device);

    short Init();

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

    // Commands: 0 success, -1 without a device.
    short ModeSenseCommand(unsigned char page);
    short DoModeSelectCommand(const unsigned char* buffer, unsigned char length);
    short GetInformation(unsigned char type, unsigned char selector, short value);
    short FrameMemoryClearCommand(unsigned char c);
    short FrameMemoryClearCommand(unsigned char a, unsigned char b, unsigned char c);
    short PrintCommand(unsigned char* data, unsigned long length);
    short CheckSenseData(unsigned char* sense);
    short CheckForScsiErrors(long flags);

    // Pages
    short ReadFujiModeSense(unsigned char page);
    short ReadFujiModeSense();
    short SetupModeSelectParameter(short width, short height, short xOffset, short yOffset, short useQuantity,
                                   unsigned char inputByte3, unsigned char inputByte4, unsigned char page);
    short SetupModeSelectParameter(short width, short height, short xOffset, short yOffset, short useQuantity,
                                   unsigned char inputByte3, unsigned char inputByte4);
    short CopyModeSelectParamToBuffer(const FujiModeData2* modeData, unsigned char* buffer, unsigned char page);
    // MODE SELECT of one page of fModeData.
    short SendModePage(unsigned char page);

    // The job
    bool GetFujiPaperSizeLoop(char paperCode);
    bool GetFujiPaperSize4000Loop(char paperCode);
    bool GetFujiPaperSize3500Loop(char paperCode);
    short GetFujiPaperSize4000ByPaperSizeCode(short paperSizeCode);
    bool CheckIfImageFitsOnPaper(FujiRect rect, bool& rotate);
    bool SetupForRGBDotSequentialDataTransfer(onePlaneStruct* plane);
    short TransferDotSequentialDataInChunks(onePlaneStruct* plane);
    // Waits, polling the readiness check with a pause, until the printer is ready, the time-out passes or the
    // stop request is raised; true when ready.
    bool WaitUntilReady();

    // The page's bytes (without the mode header) and its MODE SENSE length; null and 0 for an unknown page.
    static unsigned char PageSize(unsigned char page);
    unsigned char* SensePage(unsigned char page);
    unsigned char* ModePage(FujiModeData2& data, unsigned char page);

    short fPaperWidth = 0;
    short fPaperHeight = 0;
    short fResolutionCode = 1;
    FujiRect fImageRect;
    unsigned char fGradationDefault = 4;
    myFujiColorAdjustInfo fFujiColorAdjustInfo{};
    FujiModeData2 fSensePages;
    FujiModeData2 fModeData;

private:
    void Log(const std::string& text);
    bool ColorRecordApplies() const;
    // The frame memory clear with command bytes 2 to 5; `name` is its trace line.
    short FrameMemoryClear(const char* name, unsigned char b2, unsigned char b3, unsigned char b4, unsigned char b5);
};
