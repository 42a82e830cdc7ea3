// The driver of the Sony UP-D printers on USB (UP-D55, UP-D75, UP-DR150, UP-DR200, UP-CX1, UP-CR10L): the Sony
// command set in bulk transfers, the readiness check before each job, printer initialisation (cutter, colour
// settings, printable area), the job send and the information and utility operations of the print center's
// windows. The model classes (SonyUSBModels.h) say how their media are coded and when the cutter may be used.
//
// A job is printed only when every command and every transfer of it succeeded. An answer shorter than the command
// asked for is a failure wherever the driver reads the answer; the page is touched only after its size was checked
// against what the header says the file holds. Every wait is bounded and ends at once on the queue's stop request.
// On the main thread no pause is longer than half a second (the UP-DR200's wait for room for its cutter command
// answers not ready there instead) and a command the printer does not answer within a second has failed.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/sony/SonyCommandSet.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"

#include <string>
#include <vector>

// The driver's decisions, apart from the commands that gather what they decide on.
namespace sonyusb {
// The cutter setting that SetCutMode sends for the job's cut: 0 none, 1 half and half, 2 three quarters; any other
// cut sends none (`forced` tells the log so).
eSonyCutMode CutModeFor(short cut, bool* forced = nullptr);
// The cut the readiness check asks for: the UP-DR150 (6) and UP-DR200 (82) cut in half when the job wants it.
short CutterFor(short printerType, bool cutWanted);
// Whether the memory queue, rather than a print in progress, says if the printer takes a job.
bool ChecksMemoryQueue(bool dualBuffersSetting, bool supportsMultiBuffer);
// What the readiness check with a job read from the status.
struct JobStatus {
    bool printing = false;
    bool queueFull = false;
    bool mechaTrouble = false;
    bool ready = false;
    bool checkRibbon = false;
    short ribbon = 0;       // 1 colour, 2 grey, 0 unknown
    short ribbonChoice = 0; // the job's: non-zero colour
    bool checkMemoryQueue = false;
};
struct JobVerdict {
    bool mediaValid = false;
    bool free = false;
    bool ready = false; // the printer takes the job
};
JobVerdict JudgeJobStatus(const JobStatus& status);
// What the readiness check without a job answers from the status, in the order it looks.
enum class IdleVerdict { NotReady, MechaTrouble, Ready, BusyPrinting, MemoryFull, ResetCutter };
IdleVerdict JudgeIdleStatus(bool ready, bool mechaTrouble, bool queueFull, bool printing, bool supportsMultiBuffer);
} // namespace sonyusb

class SonyUSBPrinter : public GenericUSBPrinter, private sonyjob::JobTransport {
public:
    static constexpr std::size_t kCommandBufferSize = 64;
    static constexpr std::size_t kAnswerBufferSize = 512;
    static constexpr std::size_t kStatusCopySize = 24;
    static constexpr std::size_t kRequestSenseCopySize = 29;
    // Results besides the transport's -1 (no device) and -102 (failed transfer)
    static constexpr int kWrongAnswer = -104; // an answer of the wrong form, or shorter than asked
    static constexpr int kWouldWait = -105;   // the main thread may not wait for the printer
    static constexpr int kStopped = -106;     // the queue's stop request ended a wait
    static constexpr int kNoCommand = -107;   // the command does not exist on USB
    // How long the UP-DR200 waits for room for its cutter command (121 polls of half a second).
    static constexpr int kCutModeBusyPolls = 121;
    static constexpr double kIgnoreSeconds = 5.0;
    // On the main thread a command that the printer does not answer within this long counts as failed, so that a
    // silent printer holds the dispatcher, an arrival or a window only briefly.
    static constexpr double kMainThreadTransferSeconds = 1.0;

    SonyUSBPrinter(std::string productName, USBDevice* device);

    // AbstractPrinter
    bool IgnorePrinter() override;
    void SetIgnorePrinter(bool ignore) override;
    short InitializePrinter(tPrintInfoStruct* header) override;
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    void ReleaseUnit() override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;
    short UploadFirmwareNew(unsigned char* image, unsigned long length) override;
    void DoDebugTest() override {}

    // The model's part
    virtual short PatternPrint(unsigned char pattern);
    virtual short TranslateMediaCode(unsigned char mediaType);
    virtual bool xupd_CheckRollPaperType(const UInt8* status, short* code, short log);
    virtual int SetCutModeIfAllowed(short cut);

    // Commands (0 success; the answer stays in the answer buffer)
    // One command exchange; a short answer is logged and its count stored in answerLength.
    int ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                 unsigned long& answerLength);
    int StatusSense();
    // The decoded sense code of the request sense answer, or the transport's error.
    int RequestSense();
    int Inquiry();
    int InquiryPrinterSpecific();
    int ModeSelect(sonyModeSelectData* data);
    int PrintModeSelect(sonyPrintModeSelectData* data);
    // Fills the record only from a valid answer (11 bytes, byte 0 = 10); answers 0 for any answer that came.
    int PrintModeSense(sonyPrintModeSelectData* data);
    int ColorAdjust(short red, short green, short blue, short dark, short light, short sharpness, short gamma);
    int ColorAdjustSense();
    int ColorAdjustSense(SonyColorAdjustInfo* values);
    // Only the command block: the image bytes follow as separate writes.
    int SendImageData(unsigned char* data, unsigned long length);
    int PrintQuantity(unsigned char quantity);
    int RemainingSense(unsigned char allocation);
    int Print();
    int ReserveUnit();
    int ReleaseUnit2();
    int GetServiceInfo(unsigned char item, unsigned char length);
    int GetProductUniqueMode(unsigned char page);
    int SendProductUniqueMode(unsigned char page, unsigned char* block, unsigned char length);
    int SendPatternPrintCommand(unsigned char pattern);
    int CheckRequestSenseData(const UInt8* sense);

    // Information and utilities
    int GetMediaRemains(short quantity, short& remains, short& ribbonRemains, short& paperRemains);
    int GetCurrentPrintableInfo(short& width, short& height, short& resolution);
    int GetGrayAdjustValues(unsigned char& a, unsigned char& b, unsigned char& c);
    int SetGrayAdjustValues(unsigned char a, unsigned char b, unsigned char c);
    int GetCutMode(eSonyCutMode& mode);

    // Firmware
    // True when the printer answers its status and is not printing.
    bool CheckIfPrinterFreeAndReadyForFirmware();
    // Checks the image in memory and sends it: 0 uploaded, -1 a bad image (nothing sent), else the command's result.
    short UploadFirmware(unsigned char* data, unsigned long length);
    // The command block, then the 128 header bytes (or the body) as one write each.
    int VersionUploadInfo(unsigned char* header, unsigned long length);
    int VersionUploadData(unsigned char* body, unsigned long length);

    // The cutter
    int SetCutMode(short cut);
    int SetSonyCutMode(eSonyCutMode mode);

    // Readiness
    bool CheckIfMediaMatches(const UInt8* status, bool log);

    // What the driver keeps
    const UInt8* Answer() const { return fAnswer; }
    unsigned long AnswerLength() const { return fAnswerLength; }
    const UInt8* StatusCopy() const { return fStatusCopy; }

    struct InquiryCopy {
        UInt8 deviceType = 0;
        char vendor[8] = {};
        char product[16] = {};
        char revision[4] = {};
    };
    InquiryCopy fInquiry;
    UInt8 fRequestSenseCopy[kRequestSenseCopySize] = {};
    short fRollMediaCode = sony::kRoll_Unknown;
    // The model flags, set by the constructors.
    bool fLogSizes = false;
    bool fSupportsMultiBuffer = true;
    bool fMaskingThrough = false;
    bool fReserveFlag = false;
    bool fSelectionCheck = false;

protected:
    // Sends the command of `command` with its inline parameters; reads `answerLength` bytes when it is non-zero.
    // `wholeAnswer`: an answer shorter than asked is kWrongAnswer.
    int RunCommand(const char* trace, sony::Command command, UInt32 length, UInt8 byte1, UInt8 byte2,
                   const UInt8* parameters, std::size_t count, unsigned long answerLength, bool wholeAnswer);
    // Stores the matched type (0: not this model) and switches the firmware option on.
    short MatchModel(const char* modelName, short typeCode);
    // Copies the inquiry answer into fInquiry.
    void KeepInquiry();
    // The cutter wait of the UP-DR200: until the status sense succeeds with a memory queue that is not full.
    int WaitUntilPrinterTakesCommands();

private:
    // The job send's USB side (the sequence is sonyjob's): the page as the mode select, the image command and its
    // data (in two pieces below high speed); the print mode as sensed, with the masking-through bit as set.
    bool SendJobPage(sonyjob::JobState& job) override;
    int SelectJobPrintMode(const sonyjob::JobPage& job) override;
    int SendJobQuantity(UInt8 quantity) override;
    int SendJobPrint() override;
    // The colour-settings step of InitializePrinter: 0, or the failing command's result and its position.
    int ApplyColorSettings(tPrintInfoStruct& header, int& position);
    bool CheckWithJob(const std::string& prefix, bool checkRibbon, bool checkMemoryQueue);
    bool CheckWithoutJob(const std::string& prefix);

    UInt8 fCommand[kCommandBufferSize] = {};
    UInt8 fAnswer[kAnswerBufferSize] = {};
    unsigned long fAnswerLength = 0;
    UInt8 fStatusCopy[kStatusCopySize] = {};
};
