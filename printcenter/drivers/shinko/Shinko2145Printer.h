// The Shinko CHC-S2145 (type 63): its own little-endian command set with two print banks, so the printer takes
// the next job while it still prints the colour passes of the last one. It uses the common USB job path.
//
// The printer counts as ready only when its status data arrived whole and says a bank is free; a status that is
// short, of the wrong length or could not be decoded means not ready. A job is printed only when the printer
// accepted the print command and the page went out.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/shinko/Shinko2145Wire.h"

#include <memory>

// Reads numbers of a given byte order.
class NelvOrderFormatUtils {
public:
    enum NelvByteOrder { Nelv_LittleEndian = 1, Nelv_BigEndian = 2 };

    explicit NelvOrderFormatUtils(NelvByteOrder order);

    unsigned short GetUInt16(unsigned char* p) const;
    unsigned long GetUInt32(unsigned char* p) const;

    NelvByteOrder fByteOrder;
};

class Shinko2145Printer : public GenericUSBPrinter {
public:
    static constexpr short kType = 63;

    struct MediaInfoEntry {
        unsigned char sizeCode = 0;
        unsigned short width = 0;
        unsigned short height = 0;
        unsigned char type = 0;
        unsigned char printType = 0;
    };
    // The decoded answers, numbers in host order.
    struct ShinkoStatus {
        unsigned char answerCode = 0, byte1 = 0, majorErrorCode = 0, minorErrorCode = 0, printerStatus = 0;
        unsigned short returnSize = 0;
        unsigned long counters[5] = {};
        unsigned char byte34 = 0, byte35 = 0;
        unsigned short word36 = 0, word38 = 0, word40 = 0;
        unsigned char bank1Status = 0;
        unsigned short word43 = 0, word45 = 0, word47 = 0;
        unsigned char bank2Status = 0, byte50 = 0;
        // True only when the 41 bytes of status data arrived and were decoded.
        bool statusDataRead = false;
    };
    struct ShinkoMediaInfo {
        unsigned char answerCode = 0, bytes1to3[3] = {}, byte7 = 0;
        unsigned short returnSize = 0;
        unsigned char mediaCount = 0;
        MediaInfoEntry entries[shinko2145::kMaxMediaEntries];
    };

    Shinko2145Printer(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    // Tells the operator whether the unit is ready; no firmware is sent.
    short UploadFirmware() override;
    void DoDebugTest() override {}

    // The job path
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;

    virtual void SendTestImage();
    virtual void GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo);

    // Commands
    int ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                 unsigned long& answerLength);
    int GetShinkoStatus(ShinkoStatus& status);
    void CopyToShinkoStatus(ShinkoStatus& status, unsigned char* answer, unsigned long length);
    void CheckShinkoStatus(ShinkoStatus& status);
    int GetShinkoMediaInfo(ShinkoMediaInfo& media);
    void CopyToShinkoMediaInfo(ShinkoMediaInfo& media, unsigned char* answer, unsigned long length);
    void FillInMediaInfo(ShinkoMediaInfo& media, unsigned char& neededSizeCode);
    // 0 only when the printer accepted the command (answer code 1 in a whole answer header).
    int PrintHeader(ShinkoStatus& answer, unsigned char jobNumber, unsigned short copies, unsigned short width,
                    unsigned short height, unsigned char mediaSize, unsigned char printMode, unsigned char combo);

    unsigned short fHPix = 0;
    unsigned short fVPix = 0;
    unsigned char fPrintJobID = 0;
    unsigned char fComboMode = 0;
    unsigned char fOverCoat = 1;
    unsigned char fMediaSize = 0;
    unsigned long fMediaInfoRespLen = sizeof(shinko2145::MediaAnswer);
    std::unique_ptr<NelvOrderFormatUtils> fByteOrderMgr;

private:
    // The media walk of a ready printer with a job header.
    bool CheckMediaForJob();
};
