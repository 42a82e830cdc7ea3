// The driver of the Mitsubishi CW-D70D on USB: a wake-up, a status page, a memory check for the page size, a
// 512-byte transfer header, and the page as three inverted 16-bit planes (yellow, magenta, cyan), each padded to
// 512-byte units. The page comes as three 8-bit planes (red, green, blue); the colour library takes it interleaved
// and gives it back as planes again.
//
// A job counts as printed only when the wake-up, the transfer header and all three planes went out. The readiness
// question that dispatch asks on the main thread never spends more than half a second there.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"

#include <array>
#include <string>

namespace cwd70d {

constexpr std::size_t kStatusPageSize = 192;
constexpr std::size_t kMemoryAnswerSize = 6;
constexpr std::size_t kTransferHeaderSize = 512;

struct PageSize {
    short width, height;
};
// The page sizes the printer takes.
constexpr PageSize kPageSizes[] = {{1568, 1076}, {1864, 1228}, {1568, 2128}, {1864, 2422}};

// The pad bytes after a plane of width × height 16-bit samples up to the next 512-byte unit.
unsigned long GetPadBytes(short width, short height);
// The text of a status page's error bytes 131 to 133 (the byte-131 table, or the three-byte line).
std::string StatusErrorText(UInt8 b131, UInt8 b132, UInt8 b133);
// The 512-byte transfer header.
std::array<UInt8, kTransferHeaderSize> MakeTransferHeader(short index, short width, short height, UInt8 lamination);

} // namespace cwd70d

class MitsuCWD70DPrinter : public GenericUSBPrinter {
public:
    static constexpr short kCWD70DType = 57;

    enum : short {
        kPageMismatch = -105, // the page is not what its header says
        kNoTimeLeft = -106,   // the main thread's half second ran out
        kStopped = -128,      // the queue was stopped between planes
    };

    MitsuCWD70DPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    void DoDebugTest() override {}
    // A line-block sender the job road does not use (the job sender replaces the template).
    short TransferDataInOneShot(onePlaneStruct* plane) override;

    // Writes the request and, with an answer buffer and a length, reads up to that length; a different count is
    // logged and becomes the answer length. 0, or the failed transfer's code.
    int ProcessCommandAndGetData(unsigned char* request, unsigned long requestLength, unsigned char* answer,
                                 unsigned long& answerLength);
    int WakeUp();
    int PrinterStatus();
    int MemoryStatus(short width, short height);
    int SetupAndSendTransferHeader(short index, short width, short height, unsigned char lamination);
    int SendImageData(unsigned char* data, unsigned long length);

    // 0 free of errors; the error byte 131, or -1 for an answer that is no status page (or none).
    short CheckPrinterStatus(bool report);
    // 0 the page can be taken; 1 memory full or the size refused; -1 a size the printer does not take.
    short CheckMemoryStatus(short width, short height, bool report);
    // The colour library on the planar page, always 0.
    short ColorProcessImage(unsigned char* page, tPrintInfoStruct* header);
    // The job: colour step, conversion, header and the three planes.
    short SendJobToPrinterPlanar(unsigned char* page, tPrintInfoStruct* header);

    // The console's hex dump of a buffer, with a title.
    static std::string echoBufferData(const char* title, const unsigned char* data, long length);

    std::array<UInt8, 2048> fAnswer{};
    UInt32 fAnswerLength = 0;
    SInt16 fBytesPerChannel = 2;
    std::array<UInt8, cwd70d::kStatusPageSize> fStatusCopy{};
    std::array<UInt8, cwd70d::kMemoryAnswerSize> fMemoryCopy{};
    SInt16 fTransferIndex = 0;

private:
    int Request(const std::array<UInt8, 4>& bytes, std::size_t answerLength);
};
