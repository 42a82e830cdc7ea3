// The Shinko USB command set shared by the CHC-S1245, the CHC-S9045 and the Kodak Photo Printer 6800/6850: it
// decides readiness from the status and media answers, builds every command and sends the page through the common
// USB job path. The model drivers say which medium a job needs and how many pixels each medium has.
//
// A job is printed only when the print header was accepted and every slice of rows went out; a status or media
// answer shorter than asked is taken as it came (its missing bytes stay zero), as the printers have always been read.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/shinko/ShinkoWire.h"

class ShinkoUsbPrinter : public GenericUSBPrinter {
public:
    using ShinkoStatus = shinko::ShinkoStatus;
    using ShinkoMedia = shinko::ShinkoMedia;
    using ShinkoMatteInfo = shinko::ShinkoMatteInfo;

    static constexpr short kShinko1245Type = 62;
    static constexpr short kShinko9045Type = 61;
    static constexpr unsigned kRowsPerSlice = 250;

    ShinkoUsbPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    // Identifies the unit (its ready lamp blinks); no firmware is sent.
    short UploadFirmware() override;
    void DoDebugTest() override;

    // The job path
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;

    // The model's part
    virtual void SendTestImage();
    virtual void FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode);
    virtual void GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo);

    // Commands
    // Sends the command and reads up to answerLength bytes (none when answer is null or the length 0); the count
    // read goes to answerLength. A short answer is logged and is not an error.
    int ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                 unsigned long& answerLength);
    int GetShinkoStatus(ShinkoStatus& status);
    int GetShinkoMediaInfo(ShinkoMedia& media);
    int FlashReadyLED(ShinkoStatus& status);
    // Sends the 17-byte header, the copies coded as the model reads them; 0 only when the printer accepted it (its
    // answer code 1).
    int PrintHeader(ShinkoStatus& answer, unsigned char jobNumber, unsigned short copies, unsigned short width,
                    unsigned short height, unsigned char mediaSize, unsigned char overCoat, unsigned char combo);
    int SetMatteLevel(short level, ShinkoMatteInfo& answer);
    int TestIdentifyPrinter();
    // Logs the classification of a status record already held; sends nothing.
    void CheckShinkoStatus(ShinkoStatus& status);

    // The short command with the pad byte when the model wants it.
    std::vector<unsigned char> ShortCommand(unsigned char code, unsigned char parameter1 = 0,
                                            unsigned char parameter2 = 0) const;

    unsigned short fHPix = 0;
    unsigned short fVPix = 0;
    unsigned char fPrintJobID = 0;
    unsigned char fComboMode = 0;
    unsigned char fOverCoat = 1;
    unsigned char fMediaSize = 6;
    unsigned long fMediaInfoRespLen = 58;
    // The model reads the header's copies as packed BCD (the CHC-S1245, the Kodak 6800/6850); else as a binary count.
    bool fCopiesInPackedBcd = false;

private:
    enum class StatusVerdict { Ready, NotReady };
    // Stages 2 to 4 of the readiness check: the status alone.
    StatusVerdict ClassifyStatus(const ShinkoStatus& status, const std::string& prefix);
    // The media and size checks of a ready printer with a job header.
    bool CheckMediaForJob(const ShinkoStatus& status);
};
