// The Olmec OP800, an 8-inch dye-sublimation printer with 8x10 and 8x12 ribbons, over USB: escape-prefixed command
// blocks on the bulk pipes, answers read by polling, status sense decoding, the anti-smear filter on every page and
// the page sent as three planes of the ribbon's whole canvas. The Sony GR700 speaks the same protocol and derives
// from this driver.
//
// A job counts as printed only when every command and the whole page went out: a refused command, an answer that
// did not arrive whole, a page that could not be prepared or a stop ends it as not printed. Every wait is bounded by
// the device time-out and a poll limit and ends on the queue's stop request; the readiness question that dispatch
// asks on the main thread never spends more than half a second there.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/olmec/AntiSmearFilter.h"
#include "printcenter/drivers/olmec/OlmecWire.h"

#include <memory>
#include <string>
#include <vector>

class OlmecUsbPrinter : public GenericUSBPrinter {
public:
    static constexpr short kOP800Type = 80;
    static constexpr short kGR700Type = 81;
    // Results beyond those of the transfers (-1 no device or no data, -102 a failed transfer).
    enum : short {
        kIncompleteAnswer = -104, // the answer did not arrive whole within 5 seconds
        kPageMismatch = -105,     // the page is not what its header says, or does not fit the canvas
        kPageNotPrepared = -106,  // the page could not be filtered or converted
        kNoTimeLeft = -107,       // the main thread's half second ran out
        kStopped = -128,          // the queue was stopped during a wait
        kNoHeader = -200,
        kSendFailed = -200,
        kNoImage = -201,
    };

    // The status answer, decoded.
    struct statusStruct {
        UInt8 errorCode = 0;
        UInt8 printingColor = 0;
        UInt8 byte3 = 0;
        UInt8 status1 = 0;
        UInt8 status2 = 0;
        UInt8 commStatus = 0;
        UInt8 byte7 = 0;
        UInt8 ribbonType = 0;
        UInt8 paperType = 0;
        UInt16 maxPrintPixelsH = 0;
        UInt16 maxPrintPixelsV = 0;
    };

    OlmecUsbPrinter(std::string name, USBDevice* device);
    ~OlmecUsbPrinter() override;

    // Makes the anti-smear filter afresh (which loads its table).
    void Init();

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    // Checks the page against its header and the canvas, then runs the USB job template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;
    void DoDebugTest() override {}

    // The job template's stages
    // Sharpens, places the page on the canvas, filters it and keeps the planes to send.
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    // False when the page was not prepared.
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    // Sends the prepared colour planes.
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short IssuePrintCommand() override;
    // Sends one plane of one byte a pixel.
    short TransferOnePlaneOfData(onePlaneStruct* plane);

    // Commands
    // Writes the command and reads the expected answer (none when `answer` is null or the length 0), polling every
    // 0.1 s for at most 5 s; 0, the transfer's error, kIncompleteAnswer or kStopped.
    int ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                 unsigned long& answerLength);
    int PrintQuantity(unsigned char count);
    int StatusSense(unsigned char* buffer, unsigned long size);
    int StatusSense(statusStruct& status);
    int PrintModeSense(unsigned char* buffer, unsigned long size);
    int DataModeSense(unsigned char* buffer, unsigned long size);
    int Inquiry(unsigned char* buffer, unsigned long size);
    virtual int PrintModeSelect(unsigned short width, unsigned short height);
    int PrintModeSelect(unsigned char* page, unsigned char length);
    int DataModeSelect(unsigned char mode, unsigned short width, unsigned short height);
    int DataModeSelect(unsigned char* page, unsigned char length);
    int PrintCommand();
    int SendImageDataHeader(unsigned long byteCount);

    // Status decoding: 0 when the printer can take a job, else the code of the first problem.
    int CheckForPrinterErrors();
    // The status check between the job's commands: what it finds is reported only, but a status command that
    // could not be sent or answered fails the job (its result).
    int CheckStatusDuringJob();
    int CheckForPrinterErrors_errorCode(unsigned char code);
    int CheckForPrinterErrors_printingColor(unsigned char color);
    int CheckForPrinterErrors_status1(unsigned char status);
    int CheckForPrinterErrors_status2(unsigned char status);
    virtual int CheckForPrinterErrors_commStatus(unsigned char status);
    int CheckForPrinterErrors_paperType(unsigned char type);
    int CheckForPrinterErrors_ribbonType(unsigned char type);
    // Senses the status and sets the canvas from the loaded ribbon.
    short GetCurrentCanvasSize();
    virtual short GetCurrentCanvasSize(unsigned char ribbonType, unsigned short& width, unsigned short& height);

    unsigned short fCanvasWidth = olmec::kCanvasWidth;
    unsigned short fCanvasHeight = olmec::kCanvasHeight8x10;
    std::unique_ptr<AntiSmearFilter> fSmearFilter;
    bool fAllowMultiBuffer = true; // the printer may take the next job while it prints
    bool fPrintWithMatte = false;  // a fourth (matte) plane follows the colour planes
    unsigned char fCutMode = 0;    // 0 none, 5 cut in half, 6 cut in thirds

protected:
    // The ready check's steps after the device test, within the main thread's half second when asked there.
    virtual bool CheckReadiness();
    // The cut code for the job's cut mode (0 none, 1 half, 2 thirds), with its log line.
    void SetCutModeFromJob(const tPrintInfoStruct& header);
    // The page placed on the canvas as interleaved RGB (white around it; a page that fits only turned is turned),
    // rows of canvas width × 3 bytes; empty when the memory cannot be had.
    std::vector<unsigned char> PageOnCanvas(const unsigned char* image, const tPrintInfoStruct& header) const;
    // Sends `count` bytes from `data` in blocks of `blockBytes`; 0 or kSendFailed (with the operator's alert).
    short SendBlocks(const unsigned char* data, std::size_t count, std::size_t blockBytes, const char* where);

    // The planes the job sends, made by the colour step: 3 × canvas width × canvas height bytes; empty when no page
    // is ready.
    std::vector<unsigned char> fPlanes;
    unsigned short fPlanesWidth = 0;
    unsigned short fPlanesHeight = 0;
    statusStruct fLastStatus;
    int fLastSenseResult = 0; // the result of the last status command

private:
    int SimpleCommand(UInt8 operation, UInt8 parameter1, UInt8 length, const unsigned char* data,
                      std::size_t dataLength, unsigned char* answer, unsigned long answerLength);
};
