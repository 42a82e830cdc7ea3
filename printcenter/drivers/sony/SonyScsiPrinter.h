// The driver of the Sony UP-D printers on SCSI (UP-D70A, UP-D7000, UP-D8800, PLD8800, UP-D5500, UP-D2600S, UP-D50,
// UP-DR100): the Sony command set as SCSI command blocks, the readiness check before each job, printer
// initialisation (reserve, cutter, colour settings, printable area), the job send in bands of 50 lines each placed by
// its own mode select, and the firmware upload of the models that take one. The type code from the inquiry product
// name selects the few model differences.
//
// A job is printed only when every command of it succeeded. A band is sent only when the printer read back the
// placement it was given, byte for byte. An answer shorter than the driver reads is a failure, and the page is
// touched only after its size was checked against what the header says the file holds. Every command has its
// time-out (shorter on the main thread, so that a silent unit holds the dispatcher only briefly), and the band loop
// ends at once on the queue's stop request.
#pragma once

#include "printcenter/core/devices/SCSIDevice.h"
#include "printcenter/drivers/SCSIPrinter.h"
#include "printcenter/drivers/sony/SonyCommandSet.h"
#include "printcenter/drivers/sony/SonyFirmware.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"

#include <string>
#include <vector>

class SonyScsiPrinter : public SCSIPrinter, private sonyjob::JobTransport {
public:
    // The type codes of the model table.
    enum : short {
        kUPD70AType = 1, // UP-D8800, UP-D70A, PLD8800
        kUPD5500Type = 2,
        kUPD7000Type = 3,
        kUPD2600Type = 7,
        kUPD50Type = 8,
        kUPDR100Type = 24,
    };
    // Results besides -1 (no device or argument), -102 (the device layer failed) and the decoded sense codes
    static constexpr short kWrongAnswer = -104; // an answer of the wrong form, or shorter than the driver reads
    static constexpr short kPageMismatch = -105;
    static constexpr short kStopped = -106; // the queue's stop request ended the job
    static constexpr int kBandLines = 50;
    // On the main thread a command the unit does not answer within this long has failed.
    static constexpr unsigned long kMainThreadTimeoutMs = 400;

    SonyScsiPrinter(std::string productName, SCSIDevice* device);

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
    short UploadFirmwareNew(unsigned char* image, unsigned long length) override;
    void DoDebugTest() override {}

    // The outcome of the last command: the completion code checked with `flags`, a check condition decoded from the
    // sense data; a failed task wins.
    short CheckForScsiErrors(long flags);

    // Commands (0 success; an answer stays in the device's data buffer)
    short RequestSense();
    // The status block of `length` bytes (6 or 14), kept in the status copy; kWrongAnswer when it is short or its
    // byte 0 is not 13.
    short StatusSense(UInt8 length);
    short PrintModeSelect(const sonyPrintModeSelectData& data);
    short PrintModeSense(UInt8 length);
    short ColorAdjSet(const SonyColorAdjustInfo& values, UInt8 length);
    short ColorAdjSense(SonyColorAdjustInfo* values, UInt8 length);
    short SendImageData(const unsigned char* data, unsigned long length);
    short SetPrintQuantity(UInt8 quantity);
    // The remaining prints of the loaded media, or -1 when the answer carries no count.
    short RemainingSense(UInt8 length, int& remaining);
    short Print();
    short QuitTransferData();
    short AnalogModeSelect(UInt8 a, UInt8 b, UInt8 c, UInt8 d);
    short ModeSelect(const sonyModeSelectData& data);
    // Reads the mode block back; kWrongAnswer when it is short or does not begin 0C 00 00 00.
    short ModeSense(sonyModeSelectData* data);
    short ReserveUnit();
    short SendProductUniqueMode(UInt8 length, const UInt8* block);
    short SetCutMode(short cut);
    short VersionUploadInfo(unsigned char* header, unsigned long length);
    short VersionUploadData(unsigned char* body, unsigned long length);

    // The printable area of the status block (3000 x 2400 when it gives none) and the resolution of the job (300
    // when it gives none).
    short GetCurrentPrintableInfo(short& width, short& height, short& resolution);

    // Firmware
    bool CheckIfPrinterFreeAndReadyForFirmware();
    short UploadFirmware(unsigned char* data, unsigned long length);

    const UInt8* StatusCopy() const { return fStatus; }
    UInt8 StatusLength() const { return GetPrinterType() == kUPD7000Type ? 6 : 14; }

    UInt8 fInquiry[96] = {}; // the last inquiry answer; bytes 32-35 are the firmware revision

private:
    // One command: the block of `command` with `length`, `parameters` as its data out (or `length` bytes read into
    // the data buffer), or `bulk` written straight from the caller's memory.
    short Run(const char* name, sony::Command command, UInt32 length, long flags, const UInt8* parameters = nullptr,
              bool write = false, UInt8 byte2 = 0, const unsigned char* bulk = nullptr, unsigned long timeoutMs = 0);
    void LimitTimeout(SCSIDevice& device, unsigned long timeoutMs);

    // The job send's SCSI side (the sequence is sonyjob's): the page in bands, each checked for a stop first; the
    // print mode as sensed, without the masking-through bit.
    bool SendJobPage(sonyjob::JobState& job) override;
    int SelectJobPrintMode(const sonyjob::JobPage& job) override;
    int SendJobQuantity(UInt8 quantity) override;
    int SendJobPrint() override;
    // One band of `lines` lines from `first`: placed, read back, sent; 0 or the failing position.
    int SendBand(sonyjob::JobState& job, unsigned first, unsigned lines);
    int ApplyColorSettings(const tPrintInfoStruct& header, int& position);
    bool CheckRollMedia(const tPrintInfoStruct& job);
    sony::FirmwareTarget FirmwareTarget();

    UInt8 fStatus[14] = {};
};
