// The Kodak 8600-series wire formats: the eight-byte command block that the host writes and the status
// information block (SIB) that it reads back, with its parser into the status record. The parser takes the number
// of bytes the read actually brought and refuses a block whose parts would run past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The command block: "G", 6, code, sub-code, length (32 bits, most significant first), then the payload.
constexpr std::size_t kKodakCommandHeaderSize = 8;
enum : unsigned char {
    kKodakCommandData = 0x00,
    kKodakCommandNewJob = 0x01,
    kKodakCommandEndJob = 0x02,
    kKodakCommandCancelJob = 0x03,
    kKodakCommandWriteRequest = 0x05,
};
// Writes the eight header bytes at the start of `buffer`.
void FormKodakCommandBlock(unsigned char* buffer, unsigned char code, unsigned char subCode, std::uint32_t length);

// The fixed 3000-byte status read.
constexpr long kKodakReceiveMaxBlockSize = 3000;
// The SIB's fixed header: 8 leading bytes, version, the four block lengths and the DB length.
constexpr std::size_t kKodakSIBHeaderSize = 17;

// Port status bits of the CIB.
enum : unsigned char {
    kKodakPortWriteGranted = 0x04,
    kKodakPortParseError = 0x08,
    kKodakPortProcessError = 0x10,
    kKodakPortJobCancelled = 0x20,
};

constexpr short kKodakMajorPrinterError = 20;
constexpr short kKodakPrinterMediaError = 30;

struct kodakPrinterStatusInfo {
    unsigned char header[8] = {};
    unsigned char statusVersion = 0;
    unsigned char cibLength = 0, pibLength = 0, smbLength = 0, embLength = 0;
    std::uint32_t dataLength = 0;
    unsigned char activePort = 0;
    unsigned char portStatus[8] = {};
    unsigned char ncopies = 0, mediaType = 0, mediaSize = 0, jobsToPrint = 0, memorySize = 0, donorType = 0,
                  surfaceType = 0;
    std::vector<unsigned char> smb, emb, db; // made anew by every parse
};

// The steps of a parse, for its log line.
enum class KodakSIBStep { Done, NoSIB, NoRecord, Truncated, CIB, PIB };
struct KodakSIBParse {
    short result = 0; // 0 parsed; -1 no SIB or a block past the bytes read; -2 no record; -4 CIB; -5 PIB
    KodakSIBStep step = KodakSIBStep::Done;
    bool dbCut = false; // the DB was longer than what was read (or than 3000 bytes) and was cut
};
// Parses `available` bytes of a SIB into the record. A failing step leaves the fields filled before it.
KodakSIBParse ParseKodakSIB(const unsigned char* sib, std::size_t available, kodakPrinterStatusInfo* record);

// Copies the printable characters (32 to 126) of `text` before the first ";" into `field` (at most 254 of them,
// then a NUL; `field` holds 255 bytes) and stores in `length` the number of characters scanned before the ";" or
// the end of the `available` bytes. Answers 1.
short getAKodakStatusField(const char* text, std::size_t available, char* field, short* length);
