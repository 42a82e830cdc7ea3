// The device of one printer attached by SCSI: one command at a time, built in the device's command record, with a
// 5,120-byte data buffer for the ordinary commands, the standard commands the drivers use, and the decoding of
// completion codes, task status and sense data into result codes and messages. The commands run through `Action`,
// which the task device (SCSITaskDevice.h) implements over the platform's SCSI task interface.
//
// Every command has a time-out: 10 seconds, or what SetScsiTimeoutValue gave for the next command only.
#pragma once

#include "platform/scsi/SCSITaskLib.h"
#include "printcenter/core/devices/AbstractDevice.h"

#include <memory>
#include <string>

struct CDBInfo {
    long cdbLength = 0; // 6, 10, 12 or 16
    unsigned char cdb[16] = {};
};

struct SCSIResults {
    IOReturn returnCode = 0;         // of the task's execution
    unsigned long transferCount = 0; // the bytes actually moved
    unsigned char taskStatus = 0;    // the SCSI status of the task
};

// The standard INQUIRY data as the drivers read it.
struct _SCSIInquiry {
    unsigned char bytes[96];
};
static_assert(sizeof(_SCSIInquiry) == 96);

constexpr unsigned long kSCSIDataBufferSize = 5120;
constexpr unsigned long kSCSIDefaultTimeoutMs = 10000;

class SCSIDevice : public AbstractDevice {
public:
    // Keeps the service; time-out 10,000 ms.
    explicit SCSIDevice(std::shared_ptr<SCSIService> service);
    ~SCSIDevice() override;

    // The product identification of the standard INQUIRY data (bytes 16-31), trailing blanks removed; the data
    // is kept in fInquiry.
    std::string GetDeviceName() override;
    // The photo printers' sense codes: 0 no error, 1 to 27 the known conditions, -99 unknown, -1 no sense.
    virtual short CheckSenseData(unsigned char* sense);
    // Runs the command in `cdb` with `length` bytes of `data` in (write false) or out (write true).
    virtual void Action(CDBInfo* cdb, void* data, unsigned long length, bool write) = 0;

    // Commands. Their outcome is in fResults, fSenseData and fDataBuffer.
    // Clears fCDB, fResults and fDataBuffer.
    void PrepareCDB();
    // fCDB as prepared, fDataLength bytes into or from fDataBuffer; a length beyond the buffer throws LogicError
    // and nothing is sent. Failures to open the unit pass on to the caller.
    void ReadWithDefaults();
    void WriteWithDefaults();
    void Write(CDBInfo* cdb, void* data, unsigned long length);
    // Six bytes: opcode, 0, the 24-bit length, 0; reads the length into fDataBuffer. A length beyond the buffer is
    // refused: logged, no command sent, fResults reports kIOReturnBadArgument.
    void ReadWithDefaults(unsigned char opcode, unsigned long length);
    void ReadWithDefaults(unsigned char opcode, unsigned char length);
    void WriteWithNoParams(unsigned char opcode);
    void TestUnitReady();
    void RequestSense(unsigned char length);
    void Inquiry(unsigned char length);
    void Inquiry(_SCSIInquiry& record);
    void ModeSense(unsigned char length, unsigned char byte1, unsigned char page);
    // Prepares MODE SELECT(6) of `length` bytes; the caller fills fDataBuffer and calls WriteWithDefaults.
    void FormModeSelect(unsigned char length, unsigned char byte1);
    short ReserveUnit();
    void ReleaseUnit();
    // The time-out of the next command only.
    void SetScsiTimeoutValue(unsigned long ms) { fScsiTimeoutValue = ms; }

    // Checks
    // Up to 20 REQUEST SENSE commands while they report a unit attention; 1 when it stays.
    short ClearUnitAttention();
    // The completion code, then the task status, a check condition decoded from the sense data.
    short CheckForScsiErrors(long flags);
    void WriteToErrorLog(int ioReturn, const char* where);

    std::shared_ptr<SCSIService> fService;
    CDBInfo fCDB;
    SCSIResults fResults;
    unsigned char fDataBuffer[kSCSIDataBufferSize] = {};
    unsigned long fDataLength = 0;
    unsigned char fSenseData[kSenseDefaultSize] = {};
    unsigned char fInquiry[96] = {};
    unsigned long fScsiTimeoutValue = kSCSIDefaultTimeoutMs;

private:
    // Runs the command through Action, catching what the command helpers catch: an IOKitError logs "Error Found
    // in <where>", a LogicError its text.
    void RunCaught(const char* where, void* data, unsigned long length, bool write);
    void SetSixByteCDB(unsigned char opcode, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4);
};

// 0 for success or a tolerated code (flags: 1 underrun, 2 overrun, 8 the general error), -100 otherwise; the
// codes of the table raise an alert.
short CheckIOReturnValue(int ioReturn, long flags);
// 0 good, 1 check condition (decode the sense data next), negative otherwise.
short CheckScsiTaskStatus(unsigned char status);
// The status's name as the error log writes it; empty for one without a name.
const char* SCSITaskStatusName(unsigned char status);
