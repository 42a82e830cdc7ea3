// The base of the USB printer drivers: the transport base USBPrinter, and GenericUSBPrinter, which fixes the order
// in which a job goes out (prepare the page, check its orientation, set the transfer up, send the rows, issue the
// print command), gives its drivers checked bulk transfers that clear a stalled pipe, harmless defaults for what a
// model does not need, and the test picture of the drivers' test prints.
//
// A job counts as printed only when every step of the template succeeded, the print command included. Every wait
// of the family is bounded: transfers by the device time-out, pauses by the queue's stop request.
#pragma once

#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/onePlaneStruct.h"

#include <string>

class USBDevice;
class myTimer;

class USBPrinter : public AbstractPrinter {
public:
    USBPrinter(std::string name, USBDevice* device);

    // The device as a USB device; null without one.
    USBDevice* GetUSBDevice() const;
};

class GenericUSBPrinter : public USBPrinter {
public:
    GenericUSBPrinter(std::string name, USBDevice* device);
    ~GenericUSBPrinter() override;

    // AbstractPrinter
    bool IgnorePrinter() override { return false; }
    void SetIgnorePrinter(bool) override {}
    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    // The job template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* info) override;
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    bool CheckIfPrinterFreeAndReady() override { return false; }
    short MatchPrinterDevice() override { return 0; }
    std::string GetPrinterInfo() override { return "not really a printer driver"; }
    short UploadFirmware() override { return 0; }

    // The template's stages
    // 1 when the page is wider than high, else 2; -1 without a device or a header.
    virtual short CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* info);
    // True when the printer is ready to take the rows.
    virtual bool SetupDataTransfer(onePlaneStruct* plane);
    // 0 when the band went out.
    virtual short TransferDataInOneShot(onePlaneStruct* plane);
    // The print-time image processing; a failure only leaves the page as it was.
    virtual short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info);
    // 0 when the printer took the print command.
    virtual short IssuePrintCommand() { return 0; }

    // Transfers
    // 0 sent, -1 no USB device, -102 a failed transfer (the pipe's stall is cleared).
    short SendOutputData(unsigned char* data, unsigned long length);
    // Reads at most `length` bytes and sets `length` to the count read; on failure `length` is unchanged.
    short GetInputData(unsigned char* buffer, unsigned long& length);

    // The exchange: how a family takes an answer shorter than the one asked for.
    enum class ShortAnswer {
        Logged,   // logged, and the exchange succeeds: the caller decides what it needs
        Accepted, // the exchange succeeds without a line: the caller logs what it needs
        Fails,    // the exchange answers the rules' shortResult
        ReadOn,   // read on (after the pause) up to the rules' reads, then as Fails
    };
    struct ExchangeRules {
        ShortAnswer shortAnswer = ShortAnswer::Logged;
        int shortResult = 0;           // the result of an answer that stays short (Fails, ReadOn)
        long ticksBeforeAnswer = 0;    // the printer's time before each read of the answer
        int reads = 1;                 // ReadOn: the reads at the most
        int stoppedResult = -1;        // the stop request ended the pause
        int noTimeLeftResult = 0;      // non-zero: the result when the main thread's half second is spent
        unsigned long bufferLimit = 0; // non-zero: the most bytes the caller's buffer takes
    };
    // Which part of an exchange failed, for a caller that logs it in its own words.
    enum class ExchangeFailure { None, Write, Read, ShortAnswer, Stopped, NoTimeLeft };
    // Sends the command and reads up to answerLength bytes (none when answer is null or the length 0); the count
    // read goes to answerLength. Every transfer is bounded by the device time-out, the main thread's half second
    // and the queue's stop request. 0, the transfer's result, or the rules' result for the failure.
    int ExchangeCommand(unsigned char* command, unsigned long length, unsigned char* answer,
                        unsigned long& answerLength, const ExchangeRules& rules, ExchangeFailure* failure = nullptr);
    // The exchange with the default rules: a short answer is logged and the caller decides what it needs.
    int ExchangeCommand(unsigned char* command, unsigned long length, unsigned char* answer,
                        unsigned long& answerLength);
    // The log lines of an answer shorter than asked for, as the frame writes them.
    void LogShortAnswer(unsigned long wanted, unsigned long received);
    // The operator's alert after a page could not be sent, titled after the driver.
    static void AlertUnableToSendImageData(const std::string& title);

    // Matching
    // Whether the name begins with the pattern (never reading past the name).
    static bool NameBegins(const std::string& name, const char* pattern);
    // Stores the code as model and printer type; `firmwareOption` turns the firmware option on for a match.
    short SetMatchedType(short code, bool firmwareOption);

    // Test picture
    void SetTestImageFileName(std::string name) { fTestImageFileName = std::move(name); }
    // The grey ramp: one level a row, 127 down, the row after level 64 back at 255. Mode 8: three planes;
    // otherwise interleaved. Null when the memory cannot be had; the caller frees it with delete[].
    void CreateTestUSBImage(unsigned char*& buffer, unsigned short width, unsigned short height, short mode);
    // The test picture of width × height pixels: the grey ramp (a picture file on the Desktop is not read yet).
    // 0 with the buffer, -2 with a null buffer when there is no memory.
    short OpenTestUSBImage(unsigned char*& buffer, unsigned short width, unsigned short height, short mode);

    bool fPadWithHeaderByte = true; // derived drivers: whether command packets begin with an extra 0x03
    std::string fTestImageFileName;
    myTimer* fMyIgnoreTimer = nullptr;

protected:
    // Logs the transfer error with its fields.
    void LogTransferError(const char* where, int error, const std::string& text);
    // The hold-off after a not-ready answer, for drivers that keep one: starting it (or ending it) with the
    // driver's own class name in the log lines, and whether it still runs (it ends itself after `seconds`).
    void SetIgnorePeriod(bool ignore, const char* className, double seconds);
    bool InIgnorePeriod(const char* className, double seconds);
};
