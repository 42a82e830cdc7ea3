// The wire records of the Noritsu minilab's QSS service: the message header and the records carried in requests
// and replies. Every multi-byte field is big-endian and is read and written through the byte helpers
// (DriverBytes.h); texts are 8-bit and NUL-terminated inside their fields; bytes no field names are 0.
#pragma once

#include <cstddef>

constexpr unsigned short kQSSSignature = 0x514E;
constexpr unsigned long kQSSVersion = 0x01000304;
constexpr unsigned long kQSSMaxReplyData = 2048; // a reply carries at most this many data bytes

enum : unsigned short {
    kQSSModelQuery = 0x0100,
    kQSSPrintDataHeader = 0x0200,
    kQSSSpoolOrder = 0x0300,
    kQSSPaperInfo = 0x0600,
    kQSSErrorActionMessages = 0x0700,
    kQSSOrderStatus = 0x0800,
    kQSSPrinterState = 0x0900,
};

enum : unsigned short { QSS_STATE_IDLE = 0, QSS_STATE_PRINT = 1, QSS_STATE_SETUP = 2, QSS_STATE_ALERT = 3 };
enum : unsigned short { QSS_PF_CUT = 0, QSS_PF_WHOLE = 1, QSS_PF_SAME = 2 };

// Offsets in a reply's data: the common block, then (for the replies of a series) the count, the sequence number
// and the record.
constexpr std::size_t kQSSCommonBlock = 32;
constexpr std::size_t kQSSTotalCountOffset = 32;
constexpr std::size_t kQSSSequenceNoOffset = 36;
constexpr std::size_t kQSSSeriesRecordOffset = 40;

struct QSSMessageHeader {
    unsigned char signature[2];
    unsigned char version[4];
    unsigned char command[2];
    unsigned char dataLength[4];
    unsigned char reserved[4];
};
static_assert(sizeof(QSSMessageHeader) == 16);

struct _WSQSS_CLIENT_INFO {
    char UserName[20];
    char HostName[20];
    unsigned char ClientId[6]; // the machine's primary network hardware address
    unsigned char reserved[50];
};
static_assert(sizeof(_WSQSS_CLIENT_INFO) == 96);

struct _WSQSS_FRAME_PARAM {
    unsigned char OrderNo[2];
    unsigned char One2[2];
    unsigned char One4[2];
    char ImageName[18];
    unsigned char DataSize[4];
    unsigned char One28[4];
    unsigned char Zero32[2];
    unsigned char PrintQuantity[2];
    unsigned char CvpString1Length[2];
    char CvpString1[120];
    char CvpString2[120];
    unsigned char reserved[42];
};
static_assert(sizeof(_WSQSS_FRAME_PARAM) == 320);

struct _WSQSS_ORDER_PARAM {
    unsigned char OrderNo[2];
    unsigned char One2[2];
    unsigned char PaperWidth[2];
    unsigned char PrintLength[3][2];
    unsigned char SurfaceIndex[2];
    unsigned char Zero14[8];
    unsigned char PaperFittingFlg[2];
    unsigned char PaperWidth2[2];
    unsigned char SurfaceIndex2[2];
    unsigned char One28[2];
    unsigned char reserved[34];
};
static_assert(sizeof(_WSQSS_ORDER_PARAM) == 64);

struct _WSQSS_PAPER_INFO {
    unsigned char PaperWidth[2]; // tenths of a millimetre
    unsigned char bytes2[8];
    unsigned char SurfaceIndex[2];
    unsigned char rest[52];
};
static_assert(sizeof(_WSQSS_PAPER_INFO) == 64);

struct _WSQSS_ERROR_INFO {
    unsigned char bytes[544];
};
static_assert(sizeof(_WSQSS_ERROR_INFO) == 544);

struct WSQSS_PRINTER_STATE {
    unsigned char QssState[2];
    unsigned char QssMode[2]; // 1: the printer is not set for net orders
    unsigned char rest[188];
};
static_assert(sizeof(WSQSS_PRINTER_STATE) == 192);

// The last reply read: its header, its data length and up to kQSSMaxReplyData bytes of data.
struct QSSAppData {
    QSSMessageHeader header;
    unsigned long dataLength;
    unsigned char data[kQSSMaxReplyData];
};
