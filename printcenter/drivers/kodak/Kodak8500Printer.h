// The Kodak 8500 (type 32): fixed 65-byte command packets that begin with ESC, each answered by an 8-byte status
// record, sent through the common USB job path with one bulk transfer of the whole page, its pixels reordered to
// green, red, blue.
//
// A command counts as done only when its transfer succeeded and the printer answered it with a valid status record
// that reports no paper, cover or mechanism error; readiness reads the status the printer holds within the device
// time-out, and a printer that says nothing is not ready.
#pragma once

#include "printcenter/drivers/GenericUSBPrinter.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace kodak8500 {

#pragma pack(push, 1)
// The status record, as the printer sends it.
struct KodakPrinterStatus {
    UInt8 signature[5]; // E4 72 00 00 03
    UInt8 statusClass;  // 0 normal, 2 paper and cover errors, 4 and 11 mechanism conditions
    UInt8 statusCode;
    UInt8 statusDetail;
};
#pragma pack(pop)
static_assert(sizeof(KodakPrinterStatus) == 8);

constexpr UInt8 kSignature[5] = {0xE4, 0x72, 0x00, 0x00, 0x03};
constexpr std::size_t kPacketLength = 65;
constexpr std::size_t kReadLength = 64;

struct StatusText {
    UInt8 statusClass, statusCode, statusDetail;
    std::string_view text;
};
constexpr std::array<StatusText, 15> kStatusTexts{{
    {0, 0x50, 0x30, "GetPrinterStatus => Paper feeding"},
    {0, 0x50, 0x59, "GetPrinterStatus => Printing Yellow"},
    {0, 0x50, 0x4D, "GetPrinterStatus => Printing Magenta"},
    {0, 0x50, 0x43, "GetPrinterStatus => Printing Cyan"},
    {0, 0x50, 0x50, "GetPrinterStatus => Printing Lamination"},
    {0, 0x50, 0x31, "GetPrinterStatus => Ejecting Paper"},
    {2, 0x90, 0x00, "GetPrinterStatus => Paper Jam"},
    {2, 0x90, 0x05, "GetPrinterStatus => Pick Position Error"},
    {2, 0x91, 0x01, "GetPrinterStatus => Paper Cassette Missing or Empty"},
    {2, 0x91, 0x04, "GetPrinterStatus => Paper Size Does NOT Match Image Size"},
    {2, 0x92, 0x02, "GetPrinterStatus => Out Of Paper"},
    {2, 0x92, 0x09, "GetPrinterStatus => Paper Is Illegal Size"},
    {2, 0x95, 0x01, "GetPrinterStatus => Door Is Open"},
    {4, 0x08, 0x00, "GetPrinterStatus => Mecha Problem"},
    {11, 0x94, 0x02, "GetPrinterStatus => Mecha Reset"},
}};

} // namespace kodak8500

class Kodak8500Printer : public GenericUSBPrinter {
public:
    static constexpr short kType = 32;
    using KodakPrinterStatus = kodak8500::KodakPrinterStatus;

    enum eKodakPaperSizes { kKodak8500_Letter = 1, kKodak8500_8x12 = 2, kKodak8500_A4 = 3 };
    enum { k8500_OPType_Glossy = 0, k8500_OPType_Matte = 1, k8500_OPType_None = 2 };

    struct KodakTransferDataStruct {
        short x = 0, y = 0, width = 0, height = 0;
        unsigned char* data = nullptr;
    };

    Kodak8500Printer(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    void DoDebugTest() override {}

    // The job path
    // 0 for a portrait page (orientation 2); -1 for a landscape one, which this printer does not take.
    short CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* info) override;
    bool SetupDataTransfer(onePlaneStruct* plane) override;
    short TransferDataInOneShot(onePlaneStruct* plane) override;

    // Commands: each sends its packet and reads the status answer; 0 only when the printer answered it well.
    short ResetAll(KodakPrinterStatus& status);
    short SetTransferFormat(KodakPrinterStatus& status, unsigned char format);
    short SetPrintQuantity(KodakPrinterStatus& status, unsigned char count);
    short SetPrintSize(KodakPrinterStatus& status, unsigned short px, unsigned short py);
    short SetSharpness(KodakPrinterStatus& status, signed char value);
    short SetLaminationType(KodakPrinterStatus& status, unsigned char type, signed char level);
    short SelectContrastTable(KodakPrinterStatus& status, unsigned char table);
    short PrintHeader(KodakPrinterStatus& status, KodakTransferDataStruct* geometry);
    short SendPrintCommand(KodakPrinterStatus& status);
    short ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* reply,
                                   unsigned long& replyLength);

    // Status
    // Reads the status the printer holds (no command is sent); 0 unless the read failed.
    short GetPrinterStatus(KodakPrinterStatus& status);
    short GetPrinterStatus2(KodakPrinterStatus& status);
    // True when the printer is busy or in error (or the record is not a valid one).
    bool CheckPrinterStatusForErrors(const KodakPrinterStatus* status);

    // Helpers
    static eKodakPaperSizes TranslateMediaCode(unsigned char code, MessageOwner* owner);
    static unsigned char TranslateLaminationValue(unsigned char value, MessageOwner* owner);
    static void ConvertImageBufferFromRGBToGRB(unsigned char* image, unsigned short width, unsigned short height);

private:
    // The packet with the command bytes at its start (after the pad byte when the flag is set).
    std::array<unsigned char, kodak8500::kPacketLength> Packet(std::initializer_list<unsigned char> bytes) const;
    short Exchange(const char* name, std::array<unsigned char, kodak8500::kPacketLength>& packet,
                   KodakPrinterStatus& status);
};
