// The driver of the Kodak XLS 8600, DS 8650, DS 8657, 8660 and 8670 dye-sublimation printers over SCSI: the
// command blocks and status blocks, the write-request handshake, the job header with its media lines and colour
// tables, the ready check and the job sequence (open a session, send the header, send the three planes in granted
// chunks, close the session).
//
// Every wait is on the process clock and ends at once on the queue's stop request; every retry loop has a limit.
// A job counts as sent only when every command and chunk of it went through.
#pragma once

#include "printcenter/drivers/SCSIPrinter.h"
#include "printcenter/drivers/kodak/KodakScsiStatus.h"
#include "printcenter/drivers/onePlaneStruct.h"

#include <memory>
#include <string>
#include <vector>

// The settings from which the job header is built (each a signed 16-bit value). The job's own KodakSettings
// record lends only its laminate word.
struct KodakJobSettings {
    short mode = 1; // 0 dump, 1 planar process, 2 process
    short rotate90 = 0;
    short laminate = 0;
    short copies = 1;
    short center = 1;
    short sharpen = 2; // 0 none, 1 normal, 2 high
    short scaleManual = 0;
    short scaleX = 0;
    short scaleY = 0;
    short fitToMedia = 0;
    short mirror = 0;
    short useColorTable = 1;
};

// The colour-table file: 1065 16-bit values.
constexpr unsigned long kodakLutTableSize = 2130;
constexpr const char* kodakLutTableName1 = "kodak86xxLUTDefault.dat";
constexpr const char* kodakLutTableName2 = "kodak86xxLUTMatte.dat";
constexpr const char* kodakLutTablePath = "Contents/Resources/";
struct kodakTableData {
    unsigned short values[1065];
};
static_assert(sizeof(kodakTableData) == kodakLutTableSize);

// Reads a colour-table file of the bundle into `buffer`: `which` 0x81 the matte table, else the default one.
// 0; -1 null buffer or wrong size; -2 not found.
short GetKodakLutTable(short which, unsigned char* buffer, unsigned long length);
unsigned short kodakSwapBytes(unsigned short value, short isLittleEndian);

class KodakScsiPrinter : public SCSIPrinter {
public:
    static constexpr long kJobBufferSize = 256000;
    static constexpr long kChunkSize = 254976;

    KodakScsiPrinter(std::string name, SCSIDevice* device);
    ~KodakScsiPrinter() override;

    void Init();

    // AbstractPrinter
    bool IgnorePrinter() override { return false; }
    void SetIgnorePrinter(bool) override {}
    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* info) override;
    short ClearUnitAttention() override;
    void ReleaseUnit() override;
    short TestUnitReady() override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;

    // Commands (13.105): each answers the write's result, -1 for a null buffer.
    short SendCommand(unsigned char* data, unsigned long length);
    short Kodak_NoControl(unsigned char* buffer, unsigned long length);
    short Kodak_NewJob(unsigned char* buffer);
    short Kodak_EndJob(unsigned char* buffer);
    short Kodak_CancelJob(unsigned char* buffer);
    short Kodak_WriteRequest(unsigned char* buffer, unsigned long length);

    // Status
    short ReceiveCommand(long& allocationLength);
    short ReceiveCommand();
    short CheckDataFromReceiveCommand();
    // Parses the bytes the last read brought (at most 3000).
    short SIB_TransferSIBInfo(const unsigned char* sib);
    short SIB_CopySMBInfoString(unsigned char* out, short length);
    bool CheckIfPrinterIdle();
    bool CheckIfPrinterBusy();
    bool CheckIfPrinterError();
    bool CheckForExistingHostConnection();
    void DisplayReceiveDataContents(unsigned char* sib);

    // SCSI
    bool TestUnitReadyCommandLoop();
    short CheckForScsiErrors(long flags);
    short CheckSenseData(unsigned char* sense);

    // Printer state
    short CheckForPrinterError(short);
    short CheckForWriteRequestGranted(short);
    bool GetWritePermissionNew(long length);
    // 1 sent, 0 failed, -1 no buffer.
    short TransferData(long length);

    // Job header and tables (13.106)
    static short InitKodakJobHeaderToDefault(KodakJobSettings* settings, MessageOwner* owner = nullptr);
    short FillKodakJobHeaderForPlanar(KodakJobSettings* settings, tPrintInfoStruct* info);
    short BuildHeader2(KodakJobSettings* settings, short height, short width);
    bool GetKodakPaperSizeAndType();
    bool GetKodakPaperSizeAndType8660(const kodakPrinterStatusInfo& pib, short unused);
    short ReadColorTableFromResource(kodakTableData& table);
    short BuildColorTableNew(unsigned char* buffer, short position);

    // Job session (13.107)
    bool TryToOpenSessionNew(short kodakType);
    bool TryToCloseJobSession(short kodakType);
    bool TryToCancelJobSession(short kodakType);
    short SendJobHeaderInfo(KodakJobSettings* settings, short width, short height);
    bool TransferOnePlaneOfData(onePlaneStruct* plane);
    bool CheckForValidPIB();
    bool CheckKodakPrinterPIB2();

    // Tries of the ready check's last status read before the printer counts as not ready.
    static constexpr int kReadyStatusTries = 6;
    // The bytes of the job buffer where the header is built (after the data command's eight bytes).
    long BuildHeaderText(const KodakJobSettings& settings, short height, short width, std::string& text);

    KodakJobSettings fKodakSettings;
    std::unique_ptr<kodakPrinterStatusInfo> fStatusInfo;
    short fKodakXmax = 2400;
    short fKodakYmax = 3000;
    std::string fPaperSizeLine;
    std::string fPaperTypeLine;
    std::vector<unsigned char> fKodakBlockDataHandle;
    short fSurfaceCode = 0;

private:
    void Log(const std::string& text);
    // Logs the command's name, forms its block at the start of `buffer` and writes it with `payload` bytes.
    short SendBlock(const char* name, unsigned char* buffer, unsigned char code, unsigned char subCode,
                    unsigned long lengthField, unsigned long payload);
    // Waits on the process clock; false when the stop request ended the wait.
    bool WaitTicks(long ticks);
    // The write's outcome: 0 when every byte went; the failure's code otherwise.
    short WriteOutcome(unsigned long length);
    void CleanUp();
};
