// The Noritsu QSS driver: the requests and replies of the QSS service and the job built from them.
#include "printcenter/drivers/noritsu/NoritsuQSS_Printer.h"

#include "platform/carbon/Events.h"
#include "platform/tcp/HardwareAddress.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/NetworkDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Both names go into the client record that travels with print data headers, spool orders and
// order status requests. They must stay under 20 characters, because CopyText cuts them to fit
// their 20-byte fields with a closing NUL.
constexpr const char* kUserName = "Nelv User";
constexpr const char* kHostName = "Nelv Host";
// The largest block SendPrintData hands to the connection at once, in bytes (256 KB).
constexpr unsigned long kSendPiece = 262144;
// A reply longer than this beyond its 2,048 data bytes is not read to its end: the connection is dropped instead.
constexpr unsigned long kMaxSkippedBytes = 1024 * 1024;

// Ties a job's media type code to a paper width in tenths of a millimetre, the unit of the
// minilab's own paper records.
struct MediaWidth {
    short mediaType;
    unsigned short width;
};
// These widths are compared for exact equality with the ones the minilab reports, so an entry must
// hold the minilab's rounded figure and not the converted inch size: a 6 inch roll is 1520 here,
// although 6 inches are 1524 tenths of a millimetre.
constexpr MediaWidth kPaperWidths[] = {{1, 890},  {2, 1020}, {3, 1270}, {4, 1520},  {5, 1780},  {6, 2030},
                                       {7, 2540}, {8, 2790}, {9, 3050}, {10, 3560}, {11, 4572}, {12, 9144}};

// The text of a C field of the job header, up to its NUL or the field's end.
std::string FieldText(const char* field, std::size_t size) {
    // strnlen stops at the field's end, so a field filled to its last byte without a NUL is still
    // read within its bounds.
    return std::string(field, strnlen(field, size));
}

// Fills a fixed text field of a wire record. Zeroing it first keeps the bytes after the text 0,
// and copying at most size - 1 bytes leaves room for the NUL: a 200-character text in a 120-byte
// field keeps its first 119. The size must be at least 1, since size - 1 would wrap at 0.
void CopyText(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

// The address and port go straight to the TCP/IP base class; the client record and the first order
// number are set later, by Init.
NoritsuQSS_Printer::NoritsuQSS_Printer(const std::string& address, long port) : GenericTCPIP_Printer(address, port) {}

// Reads a big-endian field of the last reply. The offset counts from the start of the data, not of
// the message header, and must leave four bytes inside the buffer. GetAppData zeroes the buffer
// before it reads, so a field that a short reply does not reach comes out as 0. The const_cast is
// there because the byte helper takes a non-const pointer, though it is used here just to read.
unsigned long NoritsuQSS_Printer::ReplyUInt32(std::size_t offset) const {
    return GetUInt32(const_cast<unsigned char*>(fAppData.data + offset));
}

// Identity

void NoritsuQSS_Printer::Init() {
    // Init has to run before a request that carries the client record, and before
    // GetNextOrderNumber, which counts on from the number set here.
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::Init");
    // The hardware address must be fetched before the client record is filled, as it becomes the
    // ClientId below.
    TestForMACAddress(fMACAddress);
    fClientInfo = _WSQSS_CLIENT_INFO{};
    CopyText(fClientInfo.UserName, sizeof fClientInfo.UserName, kUserName);
    CopyText(fClientInfo.HostName, sizeof fClientInfo.HostName, kHostName);
    std::memcpy(fClientInfo.ClientId, fMACAddress, sizeof fMACAddress);
    // GetNextOrderNumber adds one before it asks, so the first number tried after Init is 151.
    fRunningOrderNumber = 150;
}

// Copies the primary network hardware address to out, which must have room for 6 bytes. When no
// address is found, out is left as it was and the caller gets no sign of it.
void NoritsuQSS_Printer::TestForMACAddress(unsigned char* out) {
    unsigned char address[6];
    if (!tcp::PrimaryHardwareAddress(address)) {
        std::printf("FindEthernetInterfaces returned 0x%08x\n", 5u);
        return;
    }
    std::memcpy(out, address, 6);
    SetErrorMessage(nullptr, FormatMessage("The Primary Mac Address is: %02x:%02x:%02x:%02x:%02x:%02x", address[0],
                                           address[1], address[2], address[3], address[4], address[5]));
    // Six groups of two digits and a colon make 18 characters, and the NUL makes 19.
    char pairs[19];
    std::snprintf(pairs, sizeof pairs, "%02X:%02X:%02X:%02X:%02X:%02X:", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    SetErrorMessage(nullptr, std::string("The Primary Mac Address is: ") + pairs);
}

// Requests

short NoritsuQSS_Printer::SendRequest(unsigned short command, const _WSQSS_CLIENT_INFO* client, const void* data,
                                      unsigned long length) {
    // The common path of the requests below. It lays the message header, the optional client
    // record and the request's data end to end in one buffer and sends them together. It does not
    // wait for an answer: the caller reads that with GetAppData. Without a network device it
    // returns -1. The data pointer may be null when length is 0.
    if (GetNetworkDevice() == nullptr)
        return -1;
    const unsigned long clientLength = client != nullptr ? sizeof *client : 0;
    // The buffer starts out zeroed, which gives the header's reserved bytes their required 0.
    std::vector<unsigned char> message(sizeof(QSSMessageHeader) + clientLength + length, 0);
    auto* header = reinterpret_cast<QSSMessageHeader*>(message.data());
    SetUInt16(kQSSSignature, header->signature);
    SetUInt32(kQSSVersion, header->version);
    SetUInt16(command, header->command);
    // The length field counts what follows the 16-byte header. A spool order has 96 bytes of
    // client record and 64 of order record, so the field says 160 while 176 bytes are sent.
    SetUInt32(clientLength + length, header->dataLength);
    if (client != nullptr)
        std::memcpy(message.data() + sizeof(QSSMessageHeader), client, clientLength);
    if (length > 0)
        std::memcpy(message.data() + sizeof(QSSMessageHeader) + clientLength, data, length);
    return SendOutputData(message.data(), message.size());
}

// Sends the header alone, with a data length of 0; GetRealModelName reads the answer.
short NoritsuQSS_Printer::GetQSSModel() {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetQSSModel");
    return SendRequest(kQSSModelQuery, nullptr, nullptr, 0);
}

// Announces an image. The message length covers the client and frame records (96 + 320 = 416
// bytes) and not the image, whose size is in the frame's DataSize. That many raw bytes must follow
// through SendPrintData before another request is sent.
short NoritsuQSS_Printer::SendPrintDataHeader(_WSQSS_CLIENT_INFO* client, _WSQSS_FRAME_PARAM* frame) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::SendPrintDataHeader");
    return SendRequest(kQSSPrintDataHeader, client, frame, sizeof *frame);
}

// Sends the image bytes with no header of their own, as the continuation of the print data header.
// A null or empty image returns -1 before anything is sent. A failed piece ends the transfer at
// once, so the minilab may by then have received part of the image.
short NoritsuQSS_Printer::SendPrintData(const unsigned char* data, unsigned long length) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::SendPrintData");
    if (data == nullptr || length == 0)
        return -1;
    for (unsigned long sent = 0; sent < length;) {
        // The last piece is whatever remains: 600,000 bytes go out as 262,144, 262,144 and 75,712.
        const unsigned long piece = std::min(kSendPiece, length - sent);
        if (SendOutputData(data + sent, piece) != 0) {
            SetErrorMessage(fOwner, "NoritsuQSS_Printer::SendPrintData  HAS A PROBLEM!!!");
            return -1;
        }
        sent += piece;
    }
    return 0;
}

// Sends the order record that refers to a frame by its order number. The overload without
// parameters calls this one with the records built for the current job.
short NoritsuQSS_Printer::SpoolOrder(_WSQSS_CLIENT_INFO* client, _WSQSS_ORDER_PARAM* order) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::SpoolOrder");
    return SendRequest(kQSSSpoolOrder, client, order, sizeof *order);
}

// Asks for a paper list: InitializePrinter uses 0 for the installed papers and 1 for the
// registered ones, and a larger value is sent as 0. This overload just sends; the one that takes a
// table also reads the series of replies. An Exception thrown while sending becomes the result
// -102, so the caller sees an ordinary failure code.
short NoritsuQSS_Printer::GetPaperInfo(unsigned short which) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetPaperInfo");
    unsigned char data[2];
    SetUInt16(which > 1 ? 0 : which, data);
    try {
        return SendRequest(kQSSPaperInfo, nullptr, data, sizeof data);
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "ERROR CAUGHT INSIDE NoritsuQSS_Printer::GetPaperInfo( UInt16 vFlg )");
        return -102;
    }
}

// Sends the request without reading its replies. A flag above 2 goes out as 0, and the log shows
// the value really sent. The logged size of 18 is the 16-byte header plus the 2-byte flag.
short NoritsuQSS_Printer::GetErrorActionMessage(unsigned short flag) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetErrorActionMessage");
    const unsigned short sentFlag = flag > 2 ? 0 : flag;
    unsigned char data[2];
    SetUInt16(sentFlag, data);
    const short result = SendRequest(kQSSErrorActionMessages, nullptr, data, sizeof data);
    SetErrorMessage(
        fOwner, FormatMessage("Sent Out Command[0x%02x] vFlag=[%i] with size=[%i](%i)bytes", 7, int(sentFlag), 18, 18));
    return result;
}

// Asks about one order number. The data is two 16-bit values, with the order number in bytes 2 and
// 3; the reply is left for GetNextOrderNumber to read.
short NoritsuQSS_Printer::GetOrderStatus(_WSQSS_CLIENT_INFO* client, unsigned short word, unsigned short orderNo) {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetOrderStatus");
    unsigned char data[4];
    SetUInt16(word, data);
    SetUInt16(orderNo, data + 2);
    return SendRequest(kQSSOrderStatus, client, data, sizeof data);
}

short NoritsuQSS_Printer::GetQSSStatus(unsigned short flag) {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetQSSStatus");
    // The request has a fixed body of 34 bytes: the flag in the first two, the rest 0. A flag
    // above 1 is sent as 0.
    unsigned char data[34] = {};
    SetUInt16(flag > 1 ? 0 : flag, data);
    const short result = SendRequest(kQSSPrinterState, nullptr, data, sizeof data);
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetQSSStatus => Done");
    return result;
}

// Readers

int NoritsuQSS_Printer::GetAppData() {
    // Reads one whole reply into fAppData, replacing the previous one, so callers must take what
    // they need before the next call. Clearing the buffer first matters because the callers read
    // fixed offsets without comparing them with the reply's length: what a short reply leaves out
    // reads as 0 and not as the last reply's data.
    std::memset(&fAppData, 0, sizeof fAppData);
    NetworkDevice* device = GetNetworkDevice();
    if (device == nullptr)
        return -1;
    // The header and the data are separate transfers, and each is bound to the main thread's time
    // budget on its own.
    const auto read = [this, device](void* buffer, unsigned long length) {
        const BudgetedTransfer<NetworkDevice> bounded(*device, fMainThreadBudget);
        device->Read(buffer, length);
    };
    read(&fAppData.header, sizeof fAppData.header);
    const unsigned long length = GetUInt32(fAppData.header.dataLength);
    // From here on dataLength is at most kQSSMaxReplyData whenever the method returns 0; readers
    // such as GetRealModelName use it as the bound for the data array. A reply with no data also
    // counts as success.
    fAppData.dataLength = length;
    if (length == 0)
        return 0;
    // An oversized reply is refused as a whole, not cut to fit. One of 3,000 bytes is skipped to
    // its end, none of it is stored, and the result is -1.
    if (length > kQSSMaxReplyData) {
        SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::GetAppDataUserData => There are %i bytes to read "
                                              "beyond the expected %i bytes",
                                              int(length - kQSSMaxReplyData), int(length)));
        SetErrorMessage(fOwner, "ERROR in NoritsuQSS_Printer::GetAppDataUserData");
        SetErrorMessage(fOwner, "ERROR in NoritsuQSS_Printer::GetAppDataHeaderData");
        SetErrorMessage(fOwner, "ERROR in NoritsuQSS_Printer::GetAppData");
        // The reply's bytes must not be met by the next read as a reply of their own: read and drop them, or,
        // when there are too many to wait for, drop the connection (the next exchange connects again).
        if (length <= kMaxSkippedBytes) {
            const BudgetedTransfer<NetworkDevice> bounded(*device, fMainThreadBudget);
            device->Skip(length);
        } else {
            device->Close();
        }
        fAppData.dataLength = 0;
        return -1;
    }
    read(fAppData.data, length);
    return 0;
}

// Requests a paper list and stores its series of replies in the table, each record at the index
// given by its sequence number. On entry count is the number of table entries; afterwards it holds
// the sequence number of the last record stored, or its old value if none was. A return of -1 can
// leave the table partly filled and replies unread, which is why InitializePrinter reconnects
// after a failure.
short NoritsuQSS_Printer::GetPaperInfo(unsigned char which, _WSQSS_PAPER_INFO* table, unsigned long& count) {
    const unsigned long capacity = count;
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetPaperInfo For unsigned char whichInfo, WSQSS_PAPER_INFO "
                            "*info, UInt32 &infoCount");
    SetErrorMessage(fOwner, FormatMessage("Maximum Array Index allowed is [%i]", int(capacity)));
    const short sent = GetPaperInfo(static_cast<unsigned short>(which));
    if (sent != 0)
        return sent;
    if (!PauseTicks(60))
        return -1;
    unsigned long limit = 1;
    for (unsigned long reads = 0;;) {
        // A stop is noticed between replies, so a long series can be abandoned without reading the
        // rest.
        if (StopRequested())
            return -1;
        if (GetAppData() != 0) {
            SetErrorMessage(
                fOwner, "NoritsuQSS_Printer::GetPaperInfo => !!!!!!!!!!!   WHAT - NO BYTES READ BACK???   !!!!!!!!!!");
            return -1;
        }
        // With a total of 3, replies numbered 1, 2 and 3 go to table[1], table[2] and table[3],
        // and the third ends the loop because n reaches t.
        const unsigned long n = ReplyUInt32(kQSSSequenceNoOffset);
        const unsigned long t = ReplyUInt32(kQSSTotalCountOffset);
        // The first reply's total fixes how many replies are read, so later replies cannot extend
        // the loop by raising theirs. A total of 0 still allows one read, and kMaxSeriesReplies
        // caps a huge one.
        if (++reads == 1)
            limit = std::clamp<unsigned long>(t, 1, kMaxSeriesReplies);
        // The sequence number comes from the printer, so it is checked against the caller's
        // capacity before it is used as an index. A record that does not fit is logged and dropped
        // while reading goes on.
        if (n < capacity) {
            std::memcpy(&table[n], fAppData.data + kQSSSeriesRecordOffset, sizeof(_WSQSS_PAPER_INFO));
            count = n;
            SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::GetPaperInfo => PaperWidth[%i]: %04i mm   "
                                                  "SurfaceIndex: %i",
                                                  int(n), int(GetUInt16(table[n].PaperWidth)),
                                                  int(GetUInt16(table[n].SurfaceIndex))));
        } else {
            SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::GetPaperInfo => NOT Saving infoRecord[%i] of "
                                                  "[%i]  [MaxArrayCount is only %i]",
                                                  int(n), int(t), int(capacity)));
        }
        // The series is read to its end, so none of its replies is left for the next request to meet; a series
        // that does not end within the count its first reply announced is broken.
        if (n >= t)
            return 0;
        if (reads >= limit) {
            SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetPaperInfo => the series did not end within its count");
            return -1;
        }
    }
}

// Fetches the error and action messages as a numbered series, like the paper list. The first
// parameter is unused: the request always carries flag 2. The result of sending is not examined; a
// reply that cannot be read is what reports the failure.
short NoritsuQSS_Printer::GetErrorActionMessage(unsigned char, _WSQSS_ERROR_INFO* table, unsigned long& count) {
    // The capacity is kept apart because count may be raised below. Checking indexes against the
    // raised count would let a record be written past the table's end.
    const unsigned long capacity = count;
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetErrorActionMessage(whichInfo,info,infoCount)");
    GetErrorActionMessage(static_cast<unsigned short>(2));
    if (!PauseTicks(30))
        return -1;
    unsigned long limit = 1;
    for (unsigned long reads = 0;;) {
        if (StopRequested())
            return -1;
        SetErrorMessage(fOwner, "GettingAppData()");
        if (GetAppData() != 0) {
            SetErrorMessage(fOwner, "    no bytes");
            return -1;
        }
        SetErrorMessage(fOwner, "Exmaining AppData...");
        const unsigned long n = ReplyUInt32(kQSSSequenceNoOffset);
        const unsigned long t = ReplyUInt32(kQSSTotalCountOffset);
        if (++reads == 1)
            limit = std::clamp<unsigned long>(t, 1, kMaxSeriesReplies);
        // An index beyond the table is not an error in itself: with 20 entries and a total of 25,
        // message 21 is dropped and the series continues. A number above the total, in a series of
        // more than one, ends the call with -1.
        if (n >= capacity) {
            SetErrorMessage(fOwner,
                            "NoritsuQSS_Printer::GetErrorActionMessage => \xA5\xA5\xA5 BOGUS Index \xA5\xA5\xA5");
            if (t > 1 && n > t)
                return -1; // a sequence number beyond the series' own count
        } else {
            std::memcpy(&table[n], fAppData.data + kQSSSeriesRecordOffset, sizeof(_WSQSS_ERROR_INFO));
            SetErrorMessage(
                fOwner, FormatMessage("myInfo.vSequenceNo = %06i out of maxInfoIndex = %06i", int(n), int(capacity)));
            SetErrorMessage(
                fOwner, FormatMessage("myInfo.vSequenceNo = %06i out of myInfo.vTotalCount = %06i", int(n), int(t)));
            SetErrorMessage(fOwner, FormatMessage("Checking myInfo.vTotalCount = %i...", int(t)));
            // count changes just when the series is larger than the table: with room for 20 and a
            // total of 25 it becomes 25, which tells the caller how many there are. Otherwise it
            // keeps the capacity, so it is not the number of records stored.
            if (t > count) {
                count = t;
                SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetErrorActionMessage => More Error/Action messages, "
                                        "but Array too small!!!");
            }
        }
        // A total of 0 or 1 means a single reply, whatever its sequence number says.
        if (t <= 1 || n >= t)
            break;
        if (reads >= limit) {
            SetErrorMessage(fOwner,
                            "NoritsuQSS_Printer::GetErrorActionMessage => the series did not end within its count");
            return -1;
        }
    }
    SetErrorMessage(fOwner, "returning from GetErrorActionMessage(whichInfo,info,infoCount)");
    return 0;
}

// Sends the status request and reads its one reply. The state record is filled on success and left
// untouched on failure, so callers should pass a cleared one. With a null state the reply is still
// read, which keeps it from being taken for the answer to the next request.
short NoritsuQSS_Printer::GetQSSStatus(unsigned char flag, WSQSS_PRINTER_STATE* state) {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetQSSStatus 2");
    const short sent = GetQSSStatus(static_cast<unsigned short>(flag));
    if (sent != 0)
        return sent;
    if (!PauseTicks(30))
        return -1;
    short result = 0;
    if (GetAppData() != 0) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetQSSStatus => no bytes");
        result = -1;
    } else if (state != nullptr) {
        std::memcpy(state, fAppData.data + kQSSCommonBlock, sizeof *state);
    }
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetQSSStatus 2 => Done");
    return result;
}

// The job's steps

short NoritsuQSS_Printer::GetRealModelName() {
    // The result of sending is not checked here; the read that follows decides whether there is an
    // answer. fModelName is assigned after that read has succeeded, so a failure keeps the
    // previous name.
    GetQSSModel();
    // Within the main thread's half second the read itself waits for the answer; the pause would spend it all.
    if (fMainThreadBudget.Active() ? StopRequested() : !PauseTicks(30))
        return -1;
    if (GetAppData() != 0) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetRealModelName => no bytes");
        return -1;
    }
    std::string name;
    // The name starts after the 32-byte common block and ends at its NUL or at the end of the
    // reply. A reply with 40 data bytes therefore gives at most 8 characters.
    for (unsigned long i = kQSSCommonBlock; i < fAppData.dataLength && fAppData.data[i] != 0; ++i)
        name.push_back(char(fAppData.data[i]));
    if (name.size() > 254)
        name.resize(254);
    fModelName = name;
    SetErrorMessage(fOwner, "Noritsu Printer Model Name is " + EscapedForLog(fModelName));
    return 0;
}

// Sets up the queue's identity. The model query may fail or throw an Exception without stopping
// this: the printer type is returned either way.
short NoritsuQSS_Printer::MatchPrinterDevice() {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::MatchPrinterDevice");
    try {
        // The queue is made on the main thread: there the query keeps to the half second, and a minilab that
        // answers later keeps the name the search asked for on its own thread.
        const MainThreadBudget::Scope budget(fMainThreadBudget);
        GetRealModelName();
    } catch (const Exception& e) {
        // A minilab that does not answer the model query keeps its previous model name.
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetRealModelName => " + e.GetExceptionText());
    }
    fModelCode = kPrinterType;
    SetPrinterType(kPrinterType);
    // Built after the query, so that it shows the name the minilab has just given, if there was
    // one.
    fDisplayName = fModelName + " @ " + (fDevice != nullptr ? fDevice->GetDeviceName() : std::string());
    SetSupportsFirmwareOption(false);
    return kPrinterType;
}

// Drops the connection and opens a new one, which also discards unread replies. Exceptions from
// closing and opening are turned into codes: -1 for no device, -1001 for a failed close, -1002 for
// a failed open, and -1003 if the device is not open at the end. A failed close does not prevent
// the open, but its -1001 is still returned when the open then succeeds.
short NoritsuQSS_Printer::ResetNetworkPort() {
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::ResetNetworkPort");
    NetworkDevice* device = GetNetworkDevice();
    if (device == nullptr) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::ResetNetworkPort => aDevice- == NULL");
        return -1;
    }
    short result = 0;
    if (device->IsOpen()) {
        try {
            device->Close();
            PauseTicks(90);
        } catch (...) {
            SetErrorMessage(fOwner, "NoritsuQSS_Printer::ResetNetworkPort => failed to aDevice->Close()");
            result = -1001;
        }
    }
    try {
        device->Open();
    } catch (...) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::ResetNetworkPort => failed to aDevice->Open()");
        result = -1002;
    }
    if (!device->IsOpen()) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::ResetNetworkPort => aDevice->Open() = false");
        return -1003;
    }
    return result;
}

// Reconnects, asks for the printer's state and decides whether a job may start. For the refusals
// that the operator can act on, fStatusText gets the text to show; a failed status query leaves it
// as it was.
bool NoritsuQSS_Printer::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::CheckIfPrinterFreeAndReady");
    if (ResetNetworkPort() != 0) {
        SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => "
                                "NoritsuQSS_Printer::ResetNetworkPort returned false!");
        fStatusText = "Printer Not Responding...";
        return false;
    }
    WSQSS_PRINTER_STATE state{};
    const short status = GetQSSStatus(1, &state);
    if (status != 0) {
        PauseTicks(30);
        SetErrorMessage(fOwner,
                        FormatMessage("NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => status code = %i", status));
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => Done");
        return false;
    }
    // The mode is tested before the state, so a printer not set for net orders is refused even
    // when it is idle.
    if (GetUInt16(state.QssMode) == 1) {
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => Please Set for NET ORDER MODE!");
        fStatusText = "Please Set for NET ORDER MODE!";
        SysBeep(1);
        return false;
    }
    // Setup is the one state that refuses the job. Idle, printing, alert and values not listed
    // here all go on to the pause and return true.
    switch (GetUInt16(state.QssState)) {
    case QSS_STATE_SETUP:
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => info.QssState == QSS_STATE_SETUP!");
        fStatusText = "Printer is in SETUP mode...";
        return false;
    case QSS_STATE_IDLE:
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => info.QssState == QSS_STATE_IDLE!");
        break;
    case QSS_STATE_PRINT:
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => info.QssState == QSS_STATE_PRINT!");
        break;
    case QSS_STATE_ALERT:
        SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => info.QssState == QSS_STATE_ALERT!");
        break;
    default:
        break;
    }
    if (!PauseTicks(30))
        return false;
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::CheckIfPrinterFreeAndReady => Done");
    return true;
}

// Opens a fresh connection and loads both paper tables, which FormSingleJobOneFrame searches
// later. The header is tested for null and not otherwise used.
short NoritsuQSS_Printer::InitializePrinter(tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r    NoritsuQSS_Printer::InitializePrinter\r");
    if (header == nullptr)
        return -1;
    if (NetworkDevice* device = GetNetworkDevice()) {
        if (device->IsOpen()) {
            device->Close();
            if (!PauseTicks(90))
                return -1;
        }
        device->Open(); // a minilab that does not answer fails the job here
    }
    // Cleared first so that papers from an earlier job cannot match. An entry that stays zero has
    // width 0, which is never searched for, because a job with an unknown media type is turned
    // away before the lookup.
    std::memset(fInstalledPaperInfo, 0, sizeof fInstalledPaperInfo);
    std::memset(fRegisteredPaperInfo, 0, sizeof fRegisteredPaperInfo);
    // Unlike a failed open above, trouble with the paper queries does not fail the job here. The
    // tables may stay empty and the method still returns 0; a job whose paper is in neither table
    // is then refused by FormSingleJobOneFrame. An Exception in the first query also skips the
    // second.
    try {
        SetErrorMessage(fOwner, "\rNoritsuQSS_Printer::InitializePrinter => Get INSTALLED Paper Info...");
        // A series that broke off may leave replies on the connection: connect again before the next request.
        unsigned long installed = kInstalledPapers;
        if (GetPaperInfo(0, fInstalledPaperInfo, installed) != 0)
            ResetNetworkPort();
        SetErrorMessage(fOwner, "\rNoritsuQSS_Printer::InitializePrinter => Get REGISTERED Paper Info...");
        unsigned long registered = kRegisteredPapers;
        if (GetPaperInfo(1, fRegisteredPaperInfo, registered) != 0)
            ResetNetworkPort();
        SetErrorMessage(fOwner, "\r\r");
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "\xA5\xA5\xA5\xA5 CRAPPED OUT in NoritsuQSS_Printer::InitializePrinter\r");
    }
    SetErrorMessage(fOwner, "    Done with NoritsuQSS_Printer::InitializePrinter\r");
    return 0;
}

// Returns 0 for a media type not in the table; callers must treat that as an error, not as a
// width.
unsigned short NoritsuQSS_Printer::GetPaperWidthInTenTimesMMFromNelvMediaType(short mediaType) {
    for (const MediaWidth& entry : kPaperWidths)
        if (entry.mediaType == mediaType)
            return entry.width;
    return 0;
}

// Returns the first entry whose width and surface both match exactly, or -1. The surface is
// compared as a signed 16-bit value, to agree with the job's signed finish code.
static short FindPaper(const _WSQSS_PAPER_INFO* table, unsigned long size, unsigned short width, short surface) {
    for (unsigned long i = 0; i < size; ++i) {
        auto* entry = const_cast<_WSQSS_PAPER_INFO*>(&table[i]);
        if (GetUInt16(entry->PaperWidth) == width && short(GetUInt16(entry->SurfaceIndex)) == surface)
            return short(i);
    }
    return -1;
}

// The return value is 0 whether or not a paper is found; the answer is in index, which is -1 when
// there is no match.
short NoritsuQSS_Printer::GetInstalledPaperIndexFromWidth(unsigned short width, short surface, short& index) {
    SetErrorMessage(fOwner, FormatMessage("Inside NoritsuQSS_Printer::GetInstalledPaperIndexFromWidth =>  "
                                          "lookForThisPaperWidth=[%i], lookForThisSurface=[%i]",
                                          int(width), int(surface)));
    index = FindPaper(fInstalledPaperInfo, kInstalledPapers, width, surface);
    return 0;
}

// Works like the installed lookup, on the registered table: test index, not the return value.
short NoritsuQSS_Printer::GetRegisteredPaperIndexFromWidth(unsigned short width, short surface, short& index) {
    SetErrorMessage(fOwner, FormatMessage("Inside NoritsuQSS_Printer::GetRegisteredPaperIndexFromWidth =>  "
                                          "lookForThisPaperWidth=[%i], lookForThisSurface=[%i]",
                                          int(width), int(surface)));
    index = FindPaper(fRegisteredPaperInfo, kRegisteredPapers, width, surface);
    return 0;
}

// Finds an order number by asking the minilab about one number after another. The returned number
// is valid only if fOrderNumberFound is true, since the failing paths return the current number as
// well. The position is kept between calls, so the next job goes on from the last number tried.
unsigned short NoritsuQSS_Printer::GetNextOrderNumber() {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::GetNextOrderNumber");
    fOrderNumberFound = false;
    // With no device there is nobody to ask, so the current number is accepted without being
    // advanced.
    if (GetNetworkDevice() == nullptr) {
        fOrderNumberFound = true;
        return fRunningOrderNumber;
    }
    // One pass over the numbers at most: a minilab that calls every number taken gets no order.
    for (unsigned long tries = 0; tries < 65536; ++tries) {
        if (StopRequested())
            return fRunningOrderNumber;
        // The cast makes 65535 roll over to 0, so the 65,536 tries cover each 16-bit number once.
        fRunningOrderNumber = static_cast<unsigned short>(fRunningOrderNumber + 1);
        GetOrderStatus(&fClientInfo, 0, fRunningOrderNumber);
        if (!PauseTicks(18))
            return fRunningOrderNumber;
        // A number whose reply cannot be read is passed over, not asked about again.
        if (GetAppData() != 0)
            continue;
        // The order record starts at byte 40 of the data (32 + 8), with the order number in its
        // first two bytes and the status in the next two.
        const unsigned char* record = fAppData.data + kQSSCommonBlock + 8;
        const unsigned short orderNo = GetUInt16(const_cast<unsigned char*>(record));
        const unsigned short status = GetUInt16(const_cast<unsigned char*>(record + 2));
        // The number in the reply must be the one asked for, otherwise the status belongs to
        // another order and cannot be used. Statuses 0, 4, 7 and 9 count as free, and other values
        // count as taken.
        if (orderNo == fRunningOrderNumber) {
            if (status == 0 || status == 4 || status == 7 || status == 9) {
                fOrderNumberFound = true;
                return fRunningOrderNumber;
            }
            SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::GetNextOrderNumber => OrderNumber [%08i] "
                                                  "Already Taken",
                                                  int(fRunningOrderNumber)));
        } else {
            SysBeep(1);
            SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::GetNextOrderNumber => newInfo.OrderNo(%i) != "
                                                  "fRunningOrderNumber(%i)",
                                                  int(orderNo), int(fRunningOrderNumber)));
        }
    }
    SetErrorMessage(fOwner, "NoritsuQSS_Printer::GetNextOrderNumber => No free order number");
    return fRunningOrderNumber;
}

// Turns the job header into the frame and order records that SendSingleJobOneFrame and SpoolOrder
// send. InitializePrinter must have loaded the paper tables. On -1 the two records still hold
// whatever an earlier job left there, so they must not be sent.
short NoritsuQSS_Printer::FormSingleJobOneFrame(tPrintInfoStruct* header) {
    const std::string me = "Inside NoritsuQSS_Printer::FormSingleJobOneFrame";
    SetErrorMessage(fOwner, me);
    if (header == nullptr)
        return -1;
    const short mediaType = header->media.mediaType;
    const unsigned short paperWidth = GetPaperWidthInTenTimesMMFromNelvMediaType(mediaType);
    if (paperWidth == 0) {
        SetErrorMessage(fOwner, me + " => GetPaperWidthInTenTimesMMFromNelvMediaType: Unknown Media Size!!!!");
        return -1;
    }
    const short surface = header->media.finish;
    SetErrorMessage(fOwner, me + FormatMessage(" =>  usePaperIndex=[%i], lookForThisPaperWidth=[%i]", int(mediaType),
                                               int(paperWidth)));
    short installedIndex = -1;
    short registeredIndex = -1;
    GetInstalledPaperIndexFromWidth(paperWidth, surface, installedIndex);
    GetRegisteredPaperIndexFromWidth(paperWidth, surface, registeredIndex);
    // One match is enough: the job is refused when the paper is in neither table. If it is in
    // both, the installed entry is used.
    if (registeredIndex == -1 && installedIndex == -1) {
        SetErrorMessage(fOwner, me + " =>  registeredIndex==-1 && installedIndex==-1 ");
        SetErrorMessage(fOwner, "Paper Is NOT Installed OR NOT Registered... Please Check Your Canvas Setup in Nelv-X");
        return -1;
    }
    if (registeredIndex != -1)
        SetErrorMessage(fOwner, me + " =>  usePaperInfoPtr==fRegisteredPaperInfo[registeredIndex] ");
    if (installedIndex != -1)
        SetErrorMessage(fOwner, me + " =>  usePaperInfoPtr==fInstalledPaperInfo[installedIndex] ");
    _WSQSS_PAPER_INFO* paper =
        installedIndex != -1 ? &fInstalledPaperInfo[installedIndex] : &fRegisteredPaperInfo[registeredIndex];
    const short paperIndex = installedIndex != -1 ? installedIndex : registeredIndex;
    if (header->height == header->width)
        SetErrorMessage(fOwner, me + " => IMAGE Is SQUARE");
    else if (header->height < header->width)
        SetErrorMessage(fOwner, me + " => IMAGE Is LANDSCAPE");
    else
        SetErrorMessage(fOwner, me + " => IMAGE Is PORTRAIT");
    SetErrorMessage(fOwner, me + FormatMessage(" => printInfoPtr->resolution: %3.2f  <====================",
                                               double(header->resolution)));
    // A job without a resolution has no size on paper (the division would overflow the 16-bit sides).
    if (header->resolution <= 0) {
        SetErrorMessage(fOwner, me + FormatMessage(" => Invalid resolution [%i]", int(header->resolution)));
        return -1;
    }
    const float resolution = float(header->resolution);
    // Despite the names, the sides are in tenths of a millimetre: pixels divided by pixels per
    // inch, times 254. An image of 1200 by 1800 at 300 gives 1016 and 1524. The cast drops any
    // fraction.
    const auto heightInMM = static_cast<short>(static_cast<float>(header->height) / resolution * 254.0f);
    const auto widthInMM = static_cast<short>(static_cast<float>(header->width) / resolution * 254.0f);
    const short maxSide = std::max(heightInMM, widthInMM);
    const short minSide = std::min(heightInMM, widthInMM);
    const unsigned short recordWidth = GetUInt16(paper->PaperWidth);
    SetErrorMessage(fOwner, me + FormatMessage(" => Width of Roll Paper is: %3.2f  <====================",
                                               double(recordWidth) / 254.0));
    SetErrorMessage(fOwner, FormatMessage(" => printInfoPtr->height: %04i", int(header->height)));
    SetErrorMessage(fOwner, FormatMessage(" => printInfoPtr->width: %04i", int(header->width)));
    SetErrorMessage(fOwner, FormatMessage(" => heightInMM = %04i", int(heightInMM)));
    SetErrorMessage(fOwner, FormatMessage(" => widthInMM = %04i", int(widthInMM)));
    SetErrorMessage(fOwner, FormatMessage(" => maxImageSideInMM = %04i", int(maxSide)));
    SetErrorMessage(fOwner, FormatMessage(" => minImageSideInMM = %04i", int(minSide)));
    SetErrorMessage(fOwner, FormatMessage(" => useLengthInMM = %04i", int(maxSide)));
    // The minilab's 1520 and 2030 are slightly less than 6 and 8 inches (1524 and 2032). Without
    // this allowance, a side of exactly 6 inches would count as wider than its own roll. The
    // adjusted width serves this comparison alone; the order carries the reported one.
    int countedWidth = recordWidth;
    if (countedWidth == 1520)
        countedWidth = 1525;
    else if (countedWidth == 2030)
        countedWidth = 2035;
    // If the longer side fits across the roll, the shorter one is the length of paper used;
    // otherwise the longer side runs along it. A 1016 by 1524 print on the 1520 roll compares 1525
    // with 1524 and takes 1016. A 2032 by 3048 print on the 2030 roll takes 3048.
    const short printLength = countedWidth < maxSide ? maxSide : minSide;
    SetErrorMessage(fOwner, me + FormatMessage(" => Length of Paper will be: %3.2f  <====================",
                                               double(printLength) / 254.0));
    SetErrorMessage(fOwner, "\r\xA5\xA5 Going to use following paper info:");
    SetErrorMessage(fOwner, FormatMessage("  PaperIndex = %i\r  PaperWidth = %i\r   Surface = %i\r", int(paperIndex),
                                          int(recordWidth), int(GetUInt16(paper->SurfaceIndex))));
    // Asked for after the media, paper and resolution checks, so a job they refuse uses up no
    // order number.
    const unsigned short orderNo = GetNextOrderNumber();
    if (!fOrderNumberFound)
        return -1;

    // The same order number goes into the frame and the order record, which is what links the
    // image to its order. Starting from an empty record keeps the fields not set below at 0.
    fCurJobFrameInfo = _WSQSS_FRAME_PARAM{};
    SetUInt16(orderNo, fCurJobFrameInfo.OrderNo);
    SetUInt16(1, fCurJobFrameInfo.One2);
    SetUInt16(1, fCurJobFrameInfo.One4);
    CopyText(fCurJobFrameInfo.ImageName, sizeof fCurJobFrameInfo.ImageName, "testImage.jpg");
    // SendSingleJobOneFrame reads the size back from this field, so the announced size and the
    // number of bytes sent cannot differ.
    SetUInt32(header->dataSize, fCurJobFrameInfo.DataSize);
    SetUInt32(1, fCurJobFrameInfo.One28);
    SetUInt16(0, fCurJobFrameInfo.Zero32);
    SetUInt16(static_cast<unsigned short>(header->printQuantity), fCurJobFrameInfo.PrintQuantity);
    const std::string jobName = FieldText(header->jobName, sizeof header->jobName);
    // Both texts are limited to 119 characters, as their fields have 120 bytes including the NUL.
    std::string cvp1 = "Name:[" + jobName + "]";
    if (cvp1.size() > 119)
        cvp1.resize(119);
    const std::string package = "PKG:[" + FieldText(header->packageName, sizeof header->packageName) + "]";
    std::string canvas = "Canvas:[" + FieldText(header->canvasName, sizeof header->canvasName) + "]";
    std::string cvp2;
    // The package tag has priority over the canvas tag. With 30 characters of package and 100 of
    // canvas, the canvas is cut to 89 and the package stays whole, 119 in all. When the package
    // alone has 119 or more, the joined text is simply cut at 119.
    if (package.size() >= 119) {
        cvp2 = (canvas + package).substr(0, 119);
    } else {
        if (canvas.size() + package.size() > 119)
            canvas.resize(119 - package.size());
        cvp2 = canvas + package;
    }
    CopyText(fCurJobFrameInfo.CvpString1, sizeof fCurJobFrameInfo.CvpString1, cvp1);
    CopyText(fCurJobFrameInfo.CvpString2, sizeof fCurJobFrameInfo.CvpString2, cvp2);
    // Taken after the text was shortened, so it matches what the field holds; the NUL is not
    // counted.
    SetUInt16(static_cast<unsigned short>(cvp1.size()), fCurJobFrameInfo.CvpString1Length);
    SetErrorMessage(fOwner, "Name:[" + EscapedForLog(jobName) + "]");
    SetErrorMessage(fOwner, "fCurJobFrameInfo.CvpString1 => " + EscapedForLog(cvp1));
    SetErrorMessage(fOwner, "fCurJobFrameInfo.CvpString2 => " + EscapedForLog(cvp2));

    // The fitting comes from the driver's own fPrintInfo, not from the header passed in. Without
    // it, or with a resize mode other than 2 or 3, the image is sent as QSS_PF_SAME.
    unsigned short fitting = QSS_PF_SAME;
    if (fPrintInfo != nullptr) {
        if (fPrintInfo->media.resizeMode == 2)
            fitting = QSS_PF_CUT;
        else if (fPrintInfo->media.resizeMode == 3)
            fitting = QSS_PF_WHOLE;
    }
    fCurOrderInfo = _WSQSS_ORDER_PARAM{};
    SetUInt16(orderNo, fCurOrderInfo.OrderNo);
    SetUInt16(1, fCurOrderInfo.One2);
    // The order gives the width exactly as the paper record has it (1520, not 1525), and the three
    // print lengths all get the same value.
    SetUInt16(recordWidth, fCurOrderInfo.PaperWidth);
    for (auto& length : fCurOrderInfo.PrintLength)
        SetUInt16(static_cast<unsigned short>(printLength), length);
    SetUInt16(GetUInt16(paper->SurfaceIndex), fCurOrderInfo.SurfaceIndex);
    SetUInt16(fitting, fCurOrderInfo.PaperFittingFlg);
    SetUInt16(recordWidth, fCurOrderInfo.PaperWidth2);
    SetUInt16(GetUInt16(paper->SurfaceIndex), fCurOrderInfo.SurfaceIndex2);
    SetUInt16(1, fCurOrderInfo.One28);
    // Indexed by the fitting value, so the names must stay in the order of the QSS_PF constants.
    static constexpr const char* kFittingNames[] = {"QSS_PF_CUT", "QSS_PF_WHOLE", "QSS_PF_SAME"};
    SetErrorMessage(fOwner,
                    FormatMessage("fCurOrderInfo.PaperFittingFlg is [%i] = %s", int(fitting), kFittingNames[fitting]));
    return 0;
}

// Sends the frame record and the image, then waits for the acknowledgement. FormSingleJobOneFrame
// must have filled the frame record for this job, and image must point to at least as many bytes
// as its DataSize says.
short NoritsuQSS_Printer::SendSingleJobOneFrame(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Inside NoritsuQSS_Printer::SendSingleJobOneFrame");
    if (header == nullptr || image == nullptr)
        return -1;
    myTimer timer;
    timer.fOwner = fOwner;
    const unsigned long dataSize = GetUInt32(fCurJobFrameInfo.DataSize);
    // The acknowledgement is only waited for when the header and every byte of the image went out.
    if (SendPrintDataHeader(&fClientInfo, &fCurJobFrameInfo) != 0 || SendPrintData(image, dataSize) != 0)
        return -1;
    const double seconds = timer.getTotalElapsedSeconds2(false);
    timer.showTotalElapsedTime("   >>>>  TOTAL TIME TO SEND IMAGE DATA ==> ");
    // Bytes per second over a million: 25,000,000 bytes in 5 seconds show as 5.00. An elapsed time
    // of 0 prints 0.00 instead of dividing by it.
    SetErrorMessage(fOwner, ">>>>>> Through Put Rate of Transmission is: " +
                                FormatMessage("%5.2f", seconds > 0 ? double(dataSize) / seconds / 1000000.0 : 0.0) +
                                "  MBytes/Sec");
    if (GetNetworkDevice() == nullptr)
        return -1;
    short result = -1;
    if (GetAppData() == 0) {
        // The result code is the first four bytes of the reply; 0 means success, and any other
        // value fails the job. A reply with fewer than four bytes carries no code and is taken as
        // 0.
        const long code = fAppData.dataLength >= 4 ? long(GetUInt32(fAppData.data)) : 0;
        SetErrorMessage(fOwner, FormatMessage("NoritsuQSS_Printer::SendPrintData ==> Result Code is: %i", int(code)));
        result = code == 0 ? 0 : -1;
    }
    timer.showTotalElapsedTime("   >>>>  TOTAL TIME TO GET ACK ==> ");
    return result;
}

// Sends the order for the frame already transferred. The result says whether the request went out;
// no reply is read here.
short NoritsuQSS_Printer::SpoolOrder() {
    const short result = SpoolOrder(&fClientInfo, &fCurOrderInfo);
    if (result != 0)
        SetErrorMessage(fOwner, "printer->SpoolOrder RETURNED AN ERROR");
    if (!PauseTicks(30))
        return -1; // stopped before the spool order was surely taken: not counted as printed
    return result;
}

// Runs one job: read the printer's messages, query its state, build the records, send the image,
// then spool the order. The order of the last three matters: sending uses the records just built,
// and the order must not be spooled unless its image was acknowledged.
short NoritsuQSS_Printer::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r START SENDING JOB TO PRINTER \r");
    myTimer timer;
    timer.fOwner = fOwner;
    // The messages and the state read below are fetched, but do not decide whether the job goes
    // on. Just a failed read of the messages has an effect: it forces a new connection and skips
    // the state query.
    _WSQSS_ERROR_INFO messages[20];
    unsigned long count = 20;
    const short read = GetErrorActionMessage(2, messages, count);
    // A series that broke off may leave replies on the connection: connect again before the next request.
    if (read != 0 && ResetNetworkPort() != 0)
        return -1;
    PauseTicks(6);
    if (read == 0) {
        WSQSS_PRINTER_STATE state{};
        GetQSSStatus(1, &state);
    }
    PauseTicks(6);
    short result = FormSingleJobOneFrame(header);
    if (result == 0)
        result = SendSingleJobOneFrame(image, header);
    // A stop requested by now cancels the job before the order is spooled, even though the image
    // has already been sent.
    if (!PauseTicks(12))
        result = -1;
    if (result == 0)
        result = SpoolOrder();
    SetErrorMessage(fOwner, timer.formTotalElapsedTime("Total Time to SendJobToPrinter is: "));
    SetErrorMessage(fOwner, "\r  DONE SENDING JOB TO PRINTER  \r");
    return result;
}
