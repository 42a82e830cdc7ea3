// The Kodak 8800/9810 (type 33): an "RTP1" block protocol over the USB bulk pipes, each block answered by a 20-byte
// header that echoes it, carrying a job of Rosetta page commands (lamination, page size, image size and position,
// sharpening, copies, cut list) and the three colour planes in chunks sized by the printer's free input buffer.
//
// A job counts as printed only when every command, check and transfer of it succeeded; any failure once the job is
// open cancels it on the printer and ends it as not printed. The wait for room in the printer's buffer ends on the
// queue's stop request and when the printer has made no room for the device time-out. A readiness check on the
// main thread keeps within half a second: it skips the pacing pauses and bounds its transfers by what is left.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/kodak/Kodak8800Wire.h"

#include <functional>
#include <memory>
#include <string>

class Rosetta;

class Kodak8800Printer : public GenericUSBPrinter {
public:
    static constexpr short kType = 33;
    static constexpr unsigned long kPageWidth = 2464;
    static constexpr unsigned long kPageHeight = 3024;
    static constexpr unsigned long kTallPageHeight = 3624;
    static constexpr unsigned long kBufferMargin = 128;
    static constexpr double kIgnoreSeconds = 5.0;
    // The result of a job abandoned on the printer: never counts as printed.
    static constexpr short kJobCancelled = -128;
    // An exchange refused before it was sent: its data does not fit behind the block.
    static constexpr int kTooMuchData = -50;
    // A readiness check on the main thread that spent its half second.
    static constexpr int kNoTimeLeft = -112;

    using e8800ReadStatusType = kodak8800::e8800ReadStatusType;
    using e8800ReadProductIDType = kodak8800::e8800ReadProductIDType;
    using e8800ResetDeviceType = kodak8800::e8800ResetDeviceType;
    using sError = kodak8800::sError;
    using sResponseHeader = kodak8800::sResponseHeader;
    using sReadStatusResponse_SensorStatus = kodak8800::sReadStatusResponse_SensorStatus;
    using sReadStatusResponse_CmdStatus = kodak8800::sReadStatusResponse_CmdStatus;
    using sReadStatusResponse_WithJobID = kodak8800::sReadStatusResponse_WithJobID;
    using sReadStatusResponse_MediaStatus = kodak8800::sReadStatusResponse_MediaStatus;
    using s8800ProductIDStruct = kodak8800::s8800ProductIDStruct;
    using sKodakDiagCmdStruct = kodak8800::sKodakDiagCmdStruct;
    using sKodakDiagCmdStruct2 = kodak8800::sKodakDiagCmdStruct2;

    Kodak8800Printer(std::string name, USBDevice* device);
    ~Kodak8800Printer() override;

    // AbstractPrinter
    void SetOwner(MessageOwner* owner) override;
    bool IgnorePrinter() override;
    void SetIgnorePrinter(bool ignore) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    void DoDebugTest() override {}

    // The job path: the page is three planes of pixelsPerLine × lineCount bytes, one after the other.
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    // 0 only when the whole job went out; kJobCancelled when it was abandoned on the printer; -1 before anything
    // is sent (no page, or a page that is not what the header says).
    short TransferDataInOneShot(onePlaneStruct* page) override;

    // RTP exchanges (0 success; transport codes as they come, -104 an answer that does not echo its block)
    int ProcessCommandAndGetData(unsigned char* block, unsigned long blockLength, unsigned char* answer,
                                 unsigned long& answerLength);
    bool IsValidResponseHeader(unsigned char* answerHeader, unsigned char* block);
    bool TranslateBufferToResponseHeaderStruct(unsigned char* answerHeader, sResponseHeader* out);
    int CheckSErrorStruct(sError error);
    int RTP_WriteData(unsigned char* data, unsigned long length);
    int RTP_WriteDataForDataBlock(unsigned char* commands, unsigned long commandLength, unsigned char* image,
                                  unsigned long imageLength);
    int RTP_GetInputBufferSize(unsigned long& size);
    // The job number stays as it was when the printer answers a number of the wrong length (result 0).
    int RTP_OpenJob(unsigned long& jobNumber);
    int RTP_CloseJob();
    int RTP_CancelJob(char kind, unsigned long jobNumber);
    int RTP_ResetDevice(e8800ResetDeviceType type);
    int RTP_ReadProductID(e8800ReadProductIDType type);
    // `out` must hold 512 bytes; null drops the answer.
    int RTP_ReadStatus(e8800ReadStatusType type, void* out, unsigned long jobNumber);
    int RTP_ReadStatus(sResponseHeader& out);
    int RTP_ReadStatus(sReadStatusResponse_WithJobID& out);
    int RTP_ReadStatus(sReadStatusResponse_CmdStatus& out);
    int RTP_ReadStatus(sReadStatusResponse_MediaStatus& out);
    int RTP_ReadStatus(sReadStatusResponse_SensorStatus& out);
    int CheckRTPJob(unsigned long jobNumber);
    int CheckStatusTest();
    int DiagnosticSet(sKodakDiagCmdStruct* record);
    int DiagnosticGet(sKodakDiagCmdStruct* record);
    int DiagnosticSet(sKodakDiagCmdStruct2* record);

    // Page commands: each builds one command, sends it as write data and answers the send's result.
    int RosettaLangID();
    int BgnJob();
    int SrtJbDef();
    int JbLam(const char* text);
    int StpJbDef();
    int SetLPage(unsigned long width, unsigned long height);
    int BgnLPage(unsigned long value);
    int ImSpec_Size(unsigned long a, unsigned long b, unsigned long c, unsigned long d);
    int ImPositn(unsigned long x, unsigned long y);
    // 0, 18 and 25 go as they are; any other level as 18.
    int ImSharp(unsigned char level);
    int PgCopies(unsigned char copies);
    // -102 for a count of 0 or above 36.
    int CutList16(unsigned short* values);
    int EndLPage();
    int EndJob();
    int DataBlock_Image2(unsigned long chunkLength, unsigned char* image, unsigned long planeLength);

    // Status helpers
    unsigned GetMinimumPageRemains(sReadStatusResponse_MediaStatus media);
    bool CheckIfMediaTypeMatches(sReadStatusResponse_MediaStatus media, unsigned short ribbonType,
                                 unsigned short paperType);

    // Diagnostics (the settings sheet)
    int SetCutterAlignmentValue(short& value);
    int SetRcvrAlignmentValue(short& value);
    // Leaves the value as it was when the read fails.
    void GetCutterAlignmentValue(short& value);
    // 0 when the read fails.
    void GetRcvrAlignmentValue(short& value);
    int DiagnosticSetCutterRegistration(sKodakDiagCmdStruct& record, short value);
    int DiagnosticSetHeadRcvrAlignment(sKodakDiagCmdStruct& record, short value);
    int DiagnosticGetCutterRegistration(sKodakDiagCmdStruct& record);
    int DiagnosticGetHeadRcvrAlignment(sKodakDiagCmdStruct& record);
    int DiagnosticGetSerialNumber(sKodakDiagCmdStruct& record, unsigned char which);
    void GetPrinterSerialNumber(std::string& out);
    void GetPrintHeadSerialNumber(std::string& out);
    int GetProductIDStruct(s8800ProductIDStruct& out);
    int DiagnosticSetUpdateFirmware(sKodakDiagCmdStruct2& record, unsigned char* image, unsigned long length);

    const sResponseHeader& LastResponseHeader() const { return fLastResponseHeader; }
    Rosetta* GetRosetta() const { return fRosetta.get(); }
    // Drops the builder (a driver without one refuses jobs).
    void DropRosetta();

private:
    struct JobSettings {
        const char* lamination;
        unsigned char sharpLevel;
        bool cutInHalf;
        unsigned char copies;
    };
    JobSettings SettingsFromHeader();
    // The pacing pause; skipped by a readiness check on the main thread. False when the queue asked to stop.
    bool Pace(long ticks);
    // Transfers within the main thread's half second while a readiness check runs there.
    int Send(unsigned char* data, unsigned long length);
    int Receive(unsigned char* buffer, unsigned long& length);
    int WithinDeadline(const std::function<int()>& transfer);
    // The second half of an exchange: the answer header that must echo the block, then any answer data.
    int ReadAnswer(unsigned char* block, unsigned char* answer, unsigned long& answerLength);
    // The open job; `numberRead` says whether the printer answered a whole job number.
    int OpenJob(unsigned long& jobNumber, bool& numberRead);
    int SendPageCommand(const char* name, bool textLength = false);
    int ShortDiagnostic(UInt8 command, sKodakDiagCmdStruct* record);
    int SendPlane(int index, unsigned char* plane, unsigned long length, unsigned long job);
    // Cancels the open job on the printer and answers kJobCancelled.
    short CancelJob();
    bool ReadyVerdict();
    void LogHeaderStates(const sResponseHeader& header);
    // The serial number text of the printer (0) or the print head (1), or "Unable to Read Serial Number".
    int ReadSerial(sKodakDiagCmdStruct& record, unsigned char which, std::string& out);

    UInt8 fStatusBuffer[kodak8800::kStatusBufferLength] = {};
    std::unique_ptr<Rosetta> fRosetta;
    UInt8 fCommandBuffer[kodak8800::kCommandBufferLength] = {};
    sResponseHeader fLastResponseHeader{};
    s8800ProductIDStruct fProductID{};
    // While a readiness check runs on the main thread: the tick by which it must be done; 0 otherwise.
};
