// The Noritsu QSS minilab driver: it prints a job as a net order over the minilab's QSS service. For each job it
// reads the minilab's papers, picks the one of the canvas's width and surface, finds a free order number, sends one
// frame (the job's image file as it is) with its description, waits for the acknowledgement and spools the order.
// The minilab prints the order itself.
//
// Every exchange is bounded: the transport's time-out and the queue's stop request end every read, write and pause;
// the series of replies are read to their announced end (and no further than their first announced count), so no
// surplus reply is left for the next request to meet; the order-number search makes at most one pass over the
// numbers. A job counts as printed only when the frame was acknowledged and the order spooled.
#pragma once

#include "printcenter/drivers/GenericTCPIP_Printer.h"
#include "printcenter/drivers/noritsu/NoritsuQSSMessages.h"

#include <string>

class NoritsuQSS_Printer : public GenericTCPIP_Printer {
public:
    static constexpr short kPrinterType = 70;
    static constexpr unsigned long kInstalledPapers = 5;
    static constexpr unsigned long kRegisteredPapers = 75;
    // The most replies a series reader takes, whatever count the minilab announces.
    static constexpr unsigned long kMaxSeriesReplies = 1024;

    NoritsuQSS_Printer(const std::string& address, long port);

    void Init();
    bool IgnorePrinter() override { return false; }
    void SetIgnorePrinter(bool) override {}
    short InitializePrinter(tPrintInfoStruct* header) override;
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override { return "not really a printer driver"; }
    short UploadFirmware() override { return 0; }

    // Requests (0 sent, -1 no network device; a socket failure passes through as Exception unless said)
    short GetQSSModel();
    short SendPrintDataHeader(_WSQSS_CLIENT_INFO* client, _WSQSS_FRAME_PARAM* frame);
    short SendPrintData(const unsigned char* data, unsigned long length);
    short SpoolOrder(_WSQSS_CLIENT_INFO* client, _WSQSS_ORDER_PARAM* order);
    // Catches the socket failure: -102.
    short GetPaperInfo(unsigned short which);
    short GetErrorActionMessage(unsigned short flag);
    short GetOrderStatus(_WSQSS_CLIENT_INFO* client, unsigned short word, unsigned short orderNo);
    short GetQSSStatus(unsigned short flag);

    // Readers
    // One reply into fAppData: 0, or -1 (no device, or more data than a reply may carry, which is read and
    // dropped so the next reply starts where it should).
    int GetAppData();
    // A series of papers by sequence number; `count` is the capacity on entry and the last sequence number stored
    // on return. -1 when a reply could not be read or the series did not end within its announced count.
    short GetPaperInfo(unsigned char which, _WSQSS_PAPER_INFO* table, unsigned long& count);
    short GetErrorActionMessage(unsigned char which, _WSQSS_ERROR_INFO* table, unsigned long& count);
    short GetQSSStatus(unsigned char flag, WSQSS_PRINTER_STATE* state);

    // Client identity
    void TestForMACAddress(unsigned char* out);

    // The job's steps
    short ResetNetworkPort();
    short GetRealModelName();
    // The next free order number; fOrderNumberFound is false when a whole pass found none (or a stop came).
    unsigned short GetNextOrderNumber();
    short FormSingleJobOneFrame(tPrintInfoStruct* header);
    short SendSingleJobOneFrame(unsigned char* image, tPrintInfoStruct* header);
    short SpoolOrder();
    short GetInstalledPaperIndexFromWidth(unsigned short width, short surface, short& index);
    short GetRegisteredPaperIndexFromWidth(unsigned short width, short surface, short& index);
    // The paper width (tenths of a millimetre) of a media type, 0 for an unknown one.
    static unsigned short GetPaperWidthInTenTimesMMFromNelvMediaType(short mediaType);

    // State (public to the tests, as the driver records are)
    QSSAppData fAppData{};
    std::string fModelName;
    unsigned char fMACAddress[6] = {};
    unsigned short fRunningOrderNumber = 150;
    bool fOrderNumberFound = false;
    _WSQSS_FRAME_PARAM fCurJobFrameInfo{};
    _WSQSS_ORDER_PARAM fCurOrderInfo{};
    _WSQSS_CLIENT_INFO fClientInfo{};
    _WSQSS_PAPER_INFO fInstalledPaperInfo[kInstalledPapers]{};
    _WSQSS_PAPER_INFO fRegisteredPaperInfo[kRegisteredPapers]{};

private:
    // One request: the header, the client record when given, and the data.
    short SendRequest(unsigned short command, const _WSQSS_CLIENT_INFO* client, const void* data, unsigned long length);
    unsigned long ReplyUInt32(std::size_t offset) const;
};
