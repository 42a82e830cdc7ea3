// The common driver of the Mitsubishi 8x10-inch USB printers (the 3020D, and the 3020DA when built): the command
// packets and their exchange, the command set, the status reply and its decoding, the readiness question, the
// device match and the job settings. The models send the page.
//
// A command the printer does not take, and a reply of another length than the command's, are failures of the
// command: a job counts as printed only when every command went out. A command this printer type has no use for
// (the reset, the sharpness, the contrast table and the family print header on type 65) is not sent and succeeds.
// The readiness question that dispatch asks on the main thread never spends more than half a second there.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsu8x10JobSettings.h"
#include "printcenter/drivers/mitsubishi/Mitsu8x10Wire.h"

#include <string>
#include <vector>

class Mitsubishi8x10BaseUSBPrinter : public GenericUSBPrinter {
public:
    using MitsuPrinterStatus = mitsu8x10::MitsuPrinterStatus;
    using MitsuTransferDataStruct = mitsu8x10::MitsuTransferDataStruct;

    enum : short {
        kWrongReply = -104,     // a reply of another length than the command's
        kPageMismatch = -105,   // the page is not what its header says
        kNoTimeLeft = -106,     // the main thread's half second ran out
        kPrinterTrouble = -107, // the printer reported an error during the job
        kStopped = -128,
    };

    Mitsubishi8x10BaseUSBPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    void DoDebugTest() override {}
    // Upright pages only: 0, or -1 for a page wider than high.
    short CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* header) override;

    // The exchange: sends the packet and, for a command with a reply, reads it. 0, the transfer's code, or
    // kWrongReply when the reply was not of the length asked (replyLength then holds what came).
    short ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* reply,
                                   unsigned long& replyLength);
    // The commands; each answers the exchange's result (0 for a command not sent on this type).
    short GetPrinterStatus(MitsuPrinterStatus& status);
    short ResetAll();
    short SetPrintQuantity(MitsuPrinterStatus& status, UInt8 quantity);
    short SetTransferFormat(MitsuPrinterStatus& status, UInt8 format);
    short SetLaminationType(MitsuPrinterStatus& status, UInt8 type, int level);
    short SetGamma(MitsuPrinterStatus& status, UInt8 gamma);
    short SetSharpness(MitsuPrinterStatus& status, SInt8 sharpness);
    short SelectContrastTable(MitsuPrinterStatus& status, UInt8 table);
    short SetPrintSize(MitsuPrinterStatus& status, mitsu8x10::eMitsuPaperSizes size);
    short PrintHeader(MitsuPrinterStatus& status, const MitsuTransferDataStruct& data);
    short SendPrintCommand();
    // True when the printer is not idle or reports an error (or the reply is no status); logs the state.
    virtual bool CheckPrinterStatusForErrors(MitsuPrinterStatus& status);

    UInt8 fTransferFormat = 1;
    mitsu8x10::mitsuJobInfo fJobInfo;

protected:
    // False, with the log line naming `caller`, unless the page is three planes of width × height bytes within the
    // data size its header states: a header that claims more, or another layout, fails the job before anything
    // reads the page.
    bool PlanarPageFitsHeader(const tPrintInfoStruct* header, const char* caller);
    // The colour library takes interleaved pixels while these printers' pages come in planes: the page is
    // interleaved for the call and split into planes again after it. The library's answer is only reported; a page
    // that cannot be copied for the call goes out as it is.
    void ColorChangePlanarPage(unsigned char* image, const tPrintInfoStruct* header, short mode, const char* caller);
    // Sends the command as a block (65 bytes) or exact packet, reading the 8-byte reply when `status` is given.
    short Command(const std::vector<UInt8>& bytes, bool block, MitsuPrinterStatus* status);
};
