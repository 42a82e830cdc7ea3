// The driver of the printers of USB vendor 0x1343 that speak its ASCII command language: the Mitsubishi CP3800DW
// here, and the base of the DNP DS40 and DS80 drivers. It decides whether the printer is free and holds the job's
// media, tells the printer the cut layout and the number of copies, sends the page as three planes of one byte a
// pixel, each wrapped in a bitmap header, and then starts the print.
//
// A job counts as printed only when every command and every plane went out and no status check after a plane found
// the printer in trouble. Every transfer is bounded by the device time-out and ends on the queue's stop request;
// the readiness question that dispatch asks on the main thread never waits there longer than half a second.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/dnp/Vendor1343Wire.h"

#include <string>
#include <vector>

// The page size in pixels of a multi-cut mode at 300 dpi; false (the sizes untouched) for a mode outside 1 to 21.
bool GetExpectedWidthAndHeightFromCutMode(unsigned char mode, unsigned short& width, unsigned short& height);

// The bitmap header of a plane of width × height pixels at the resolution (300 or 600), as 1088 bytes.
std::vector<unsigned char> setBMPHeaderForRasterWidthAndHeight(int width, int height, int resolution);

class Vendor1343UsbPrinter : public GenericUSBPrinter {
public:
    using eMitsu3800MediaSizes = vendor1343::eMitsu3800MediaSizes;

    static constexpr short kCP3800DWType = 56;
    // Results beyond those of the transfers (-1 no device or no data, -102 a failed transfer).
    enum : short {
        kNeedsAttention = 1,    // InitializePrinter: the printer reported a state that needs attention
        kPageMismatch = -105,   // the page is not what its header says
        kPrinterTrouble = -106, // a status check after a plane found the printer in trouble
        kStopped = -128,        // the queue was stopped during a pause
    };

    // The settings of the current job, refilled by every InitializePrinter.
    struct FinalPrintJobInfo {
        UInt16 printQuantity = 1;
        UInt32 paperSize = vendor1343::kDefaultMedia;
        UInt16 px = 0, py = 0;
        UInt16 printingMode = 300;
        UInt8 doCutInHalfMode = vendor1343::kDefaultCutMode;
    };

    Vendor1343UsbPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    // Checks the page against its header, then runs the USB job template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;
    void DoDebugTest() override {}

    // The job template's stages
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    // No colour step: a page that came interleaved is made planar here.
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    // The print start ("CNTRL" "START", no data) after the last plane: without it the printer holds the job.
    short IssuePrintCommand() override;

    // Media and cut modes
    virtual short CheckRollPaperType(unsigned short width, unsigned short height, short* type);
    virtual short CheckRollPaperDim(short type, unsigned short& width, unsigned short& height);
    // The media popup to the size code the job needs.
    virtual UInt32 TranslateMediaCode(unsigned char popup);
    UInt8 TranslateCutInHalfCode(UInt32 sizeCode, unsigned char cutOption);
    UInt16 TranslatePrintingModeValue(unsigned char popup);
    virtual UInt8 TranslateGammaValue(unsigned char popup);

    // The command language
    // Sends the request and, with an answer buffer and an expected size, reads the answer: the 8-digit header,
    // then the data it announces (bounded by the 255-byte buffer). answerLength: the expected total in, the
    // announced total out. 0, or the failed transfer's code.
    int ProcessCommandAndGetData(unsigned char* request, unsigned long requestLength, unsigned char* answer,
                                 unsigned long& answerLength);
    int GetRemainingPrintCount(unsigned char* answer);
    int GetNumberOfFreePrintBuffer(unsigned char* answer);
    int GetPrinterMediaInfo(unsigned char* answer);
    int GetPrinterVersion(unsigned char* answer);
    int GetPrinterStatus(unsigned char* answer);
    // The number of copies of the job ("CNTRL" "QTY"), sent before the planes.
    int SetPrintQuantity(long quantity);
    int SetMultiCut(unsigned long mode);
    int SendDataBlock(unsigned char* block, unsigned long length, char plane);
    int SendCyanDataBlock(unsigned char* block, unsigned long length) { return SendDataBlock(block, length, 'C'); }
    int SendMagentaDataBlock(unsigned char* block, unsigned long length) { return SendDataBlock(block, length, 'M'); }
    int SendYellowDataBlock(unsigned char* block, unsigned long length) { return SendDataBlock(block, length, 'Y'); }
    // Sends the 32-byte block and the data as one write, without answer; -1 without either or without memory.
    int SendColorPlane(unsigned char* block, unsigned long blockLength, unsigned char* data, unsigned long dataLength);
    // True when the printer needs attention, gave a STATUS answer of the wrong form, or cannot be asked.
    bool CheckForPrinterErrors();

    // A test print of the 5 × 7 test file "mitsu1920x1088.raw" of the Desktop (a diagnostic nothing else calls).
    void SendTestImage();

    // The block of a command, argument and data length (negative: no data; the field is spaces).
    static vendor1343::CommandBlock MakeCommandBlock(const char* command, const char* argument, long dataLength);

    FinalPrintJobInfo fFinalPrintJobInfo;
    // The status code of the last STATUS answer decoded (0xFFFFFFFF: none).
    UInt32 fLastStatusCode = 0xFFFFFFFFu;

protected:
    // A model of the family: its class name for the log, the name its unit must begin with (which becomes the
    // display name on a match) and its type code.
    Vendor1343UsbPrinter(std::string name, USBDevice* device, std::string className, std::string modelName,
                         short printerType);
    const std::string& ClassName() const { return fClassName; }
    // Whether the page in the buffer is laid out as three planes (set by SendJobToPrinter from the header's data
    // type and by the colour step).
    bool fPageIsPlanar = false;

private:
    // The ready check's steps, each reading one answer into the snapshot and choosing the next step.
    enum class ReadyStep { Status, Media, RemainingPrints, FreeBuffers, Done };
    struct ReadySnapshot {
        bool askable = true;
        bool needsAttention = false;
        bool mediaMatches = true;
        bool hasEnoughMedia = true;
        bool hasFreeBuffers = true;
    };
    ReadyStep CheckMedia(ReadySnapshot& snapshot);
    ReadyStep CheckRemainingPrints(ReadySnapshot& snapshot);
    ReadyStep CheckFreeBuffers(ReadySnapshot& snapshot);
    // Sends a query of the INFO or STATUS command into the zeroed buffer.
    int Query(const char* command, const char* argument, unsigned char* answer, unsigned long expected);

    std::string fClassName = "Vendor1343UsbPrinter";
    std::string fModelName = "CP3800DW"; // what a unit's name must begin with
    short fModelType = kCP3800DWType;
    unsigned long fLastAnswerBytes = 0; // the bytes actually received by the last exchange, header included
};
