// The driver of the Mitsubishi CP-9000D, CP-9500D, CP-9550D and CP-9800D on USB, and the base of their model
// classes. A job reads the printer's mode pages, checks that the loaded roll is the page's, writes the job's
// settings into the pages, sends the print header and the page, and starts the print.
//
// A job counts as printed only when every page write, the header, every data block and the print command went
// out; a short or malformed page answer is an error, never a page of zeros. The readiness question that dispatch
// asks on the main thread never spends more than half a second there; the pauses around the print command are
// on the printing thread and end on the queue's stop request.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/mitsubishi/CP9000JobSettings.h"
#include "printcenter/drivers/mitsubishi/CP9000Wire.h"

#include <string>

class MitsubishiUsbPrinter : public GenericUSBPrinter {
public:
    static constexpr short kCP9000DType = 51; // the CP-9000D and the CP-9500D serve one printer kind
    static constexpr short kCP9550DType = 53;
    static constexpr short kMelcoCP9800DType = 55;

    // Results beyond those of the transfers (-1 no device or no data, -102 a failed transfer).
    enum : short {
        kNotPage = -99,         // a page answer with another code or length
        kShortAnswer = -104,    // the printer answered fewer bytes than the command needs
        kPageMismatch = -105,   // the page is not what its header says
        kNoTimeLeft = -106,     // the main thread's half second ran out
        kStopped = -128,        // the queue was stopped during a pause
        kTransferFailed = -200, // a data block did not go out
    };

    // The pages read from the printer, decoded (page 0x23 is kept raw: no operation reads its fields).
    struct ModeData {
        cp9000::DataTransferPage dataTransferCP;
        cp9000::PrintPage printCP;
        cp9000::ColorCoordinatePage colorCoordinateCP;
        cp9000::Page printerInfo{};
        cp9000::MediaPage media;
        cp9000::Print2Page print2CP;
        cp9000::StatusPage status;
    };

    MitsubishiUsbPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    // Checks the page against its header, then runs the USB job template.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;
    void DoDebugTest() override;

    // The job template's stages
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;
    short IssuePrintCommand() override;

    // Media and settings
    virtual short CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type);
    virtual short CheckRollPaperDim(short mediaCode, unsigned short& width, unsigned short& height);
    virtual UInt8 TranslateGammaValue(unsigned char popupValue);
    // A diagnostic print of a grey ramp on the loaded roll, without a job.
    virtual void SendTestImage();

    // The command set
    // Writes the command and, with an answer buffer and a length, reads the answer. 0, the transfer's code, or
    // kShortAnswer when fewer bytes came than asked (answerLength then holds the count that came).
    int ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                 unsigned long& answerLength);
    // Reads the page into the sensed-page buffer (zeroed first).
    int GetControlPage(UInt8 page);
    int SetControlPage(const cp9000::Page& page);
    // Reads the page and decodes it into fModeSenseData; an answer that is not the page asked is kNotPage and
    // leaves the page decoded before in place.
    int ReadModeSense(UInt8 page);
    int DoModeSelectCommand(const cp9000::Page& page);
    // Reads pages 0x20, 0x21, 0x22 and 0x26 and prepares the pages to write for a page of width × lines; the first
    // failure is the result.
    int SetupModeSelectParameter(unsigned short width, unsigned short lines);
    int SetupModeSelectParameter(unsigned short width, unsigned short lines, UInt8 page);
    int PrintHeader(unsigned short xs, unsigned short ys, unsigned short dx, unsigned short dy);
    int SendImageData(unsigned char* data, unsigned long length);
    int PrintCommand();
    // The error code of the status page: 0 ready, a code of the printer's table, cp9000::kUnlistedState, or -1
    // when the status page cannot be read.
    short CheckForPrinterErrors();

    cp9000::mitsuJobInfo fJobInfo;
    UInt8 fPrintCommandByte = cp9000::kPrintByteCP9500;
    SInt16 fBytesPerChannel = 1;
    UInt8 fImageDataTransferDataType = 0;
    cp9000::Page fSensedPage{};
    ModeData fModeSenseData;
    ModeData fModeSelectData;
    SInt16 fPrinter_Width = 0;
    SInt16 fPrinter_Height = 0;

protected:
    // For the model classes: the class name for the log lines.
    MitsubishiUsbPrinter(std::string name, USBDevice* device, std::string className);
    const std::string& ClassName() const { return fClassName; }
    // The models' test print: the test picture of that size from the Desktop, sent as a one-copy job on the media
    // type given when the printer is ready.
    void SendTestPicture(unsigned short width, unsigned short height, UInt8 mediaType);
    // Whether the header describes a page this driver can send from a buffer of its stated size: interleaved 8-bit
    // RGB of width × height × 3 bytes at most the header's data size. Logs the mismatch.
    bool PageMatchesHeader(const tPrintInfoStruct* header);
    // The readiness question's steps after the status: the media page, the roll's size and the page's fit.
    bool CheckMediaAndFit(bool printerTrouble);
    // Prepares and writes the pages of a job for a page of width × lines (as the job and the test print do).
    bool WriteJobPages(unsigned short width, unsigned short lines);
    // After the print command: the frame buffers' state and the printer's errors, reported.
    void ReportAfterPrint();
    // The transfers, bounded by the main thread's budget while one runs.
    short Send(unsigned char* data, unsigned long length);
    short Receive(unsigned char* buffer, unsigned long& length);

private:
    // The job's page writes, in the order the printer takes them.
    enum class SetupStep { PreparePages, WriteTransferPage, ReadStatus, WritePrintPage, WriteQualityPage, Done };

    std::string fClassName = "MitsubishiUsbPrinter";
};
