// The root of the printer drivers: a driver knows one printer family's command set, owns the device of its unit and
// turns a job into commands. The printer queue owns the driver, gives it its owner (the queue, to which every
// message of the driver goes) and its stop request, and calls the virtual operations on its printing thread. Result
// codes: 0 success, negative failure (-1 no device, no job header or an argument missing).
#pragma once

#include "printcenter/drivers/MainThreadBudget.h"
#include "records/PrintInfo.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class AbstractDevice;
class MessageOwner;
class PrintJob;

// The printer type code of a driver that has not been matched yet ("??").
constexpr short kUnmatchedPrinterType = 16191;

class AbstractPrinter {
public:
    // Takes ownership of the device and opens it; a unit that cannot be opened leaves a driver with a closed device.
    AbstractPrinter(std::string name, AbstractDevice* device);
    // Closes the device (ignoring what Close throws) and deletes it.
    virtual ~AbstractPrinter();
    AbstractPrinter(const AbstractPrinter&) = delete;
    AbstractPrinter& operator=(const AbstractPrinter&) = delete;

    // Owner and state
    virtual void SetOwner(MessageOwner* owner);
    virtual bool IgnorePrinter() { return fIgnorePrinter; }
    virtual void SetIgnorePrinter(bool ignore) { fIgnorePrinter = ignore; }

    // The job
    virtual short InitializePrinter(tPrintInfoStruct* header) = 0;
    virtual short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) = 0;
    virtual short ClearUnitAttention() = 0;
    virtual void ReleaseUnit() = 0;
    virtual short TestUnitReady() = 0;
    // True when the printer is free and ready.
    virtual bool CheckIfPrinterFreeAndReady() = 0;
    // Whether dispatch may ask CheckIfPrinterFreeAndReady on the main thread, because the question keeps within
    // the main thread's half second. A driver whose question takes longer by its nature (its own pauses) answers
    // false, and its queue asks the question on its printing thread instead.
    virtual bool ReadinessFitsTheMainThread() const { return true; }
    // The type code for the unit's name (0 when it is not one of this driver's models); stores it.
    virtual short MatchPrinterDevice() = 0;
    virtual std::string GetPrinterInfo() = 0;
    virtual short UploadFirmware() = 0;
    virtual short DoUtility();
    virtual void DoDebugTest();
    virtual short UploadFirmwareNew(unsigned char* image, unsigned long length);

    short GetPrinterType() const { return fPrinterType; }
    // Stores the type code, logs it and answers it.
    short SetPrinterType(short type);
    bool GetSupportsFirmwareOption() const { return fSupportsFirmwareOption; }
    void SetSupportsFirmwareOption(bool supports) { fSupportsFirmwareOption = supports; }
    void SetPrintJobPtr(PrintJob* job) { fPrintJob = job; }
    AbstractDevice* GetDevice() const { return fDevice; }

    // Bounded waits
    // The queue's stop request, which every wait or poll loop of a driver looks at.
    // The device's transfers look at it too.
    void SetStopRequest(const std::atomic<bool>* stopRequest);
    bool StopRequested() const { return fStopRequest != nullptr && fStopRequest->load(); }
    // The longest a transfer or a wait for the device may take (the "deviceTimeOut" setting), in seconds.
    static double DeviceTimeOut();
    enum class WaitResult { Ready, TimedOut, Stopped };
    // Asks `ready` every `pollSeconds` (on the process clock) until it answers true, the seconds have passed or
    // the stop request is raised. A time-out or a stop ends a job as not printed, never as printed.
    WaitResult PollUntil(const std::function<bool()>& ready, double timeoutSeconds, double pollSeconds);
    // Sleeps for `ticks` sixtieths of a second on the process clock, ending at once on the stop request; false when
    // stopped. Within the main thread's budget the pause is cut to what is left. Every pause of a driver goes
    // through here.
    bool PauseTicks(long ticks);
    // The main thread's half second for a readiness question; the drivers that keep one start and end it.
    MainThreadBudget fMainThreadBudget;

    // Page size
    // Whether a page of width × height fits paper of paperWidth × paperHeight, as it lies or turned a quarter.
    static bool PageFitsPaper(int width, int height, int paperWidth, int paperHeight);
    // The same, and a page that does not fit logs "Image is Too Large To Print" with both sizes; `showStatus` gives
    // the queue that text too.
    bool CheckPageFitsPaper(int width, int height, int paperWidth, int paperHeight, bool showStatus = true);
    // Whether the header's page is width × height × 3 bytes laid out as `dataType` (interleaved RGB or three planes)
    // within the size the header states. No driver reads a page before this answered true.
    static bool PageFitsHeader(const tPrintInfoStruct& header, UInt32 dataType);
    // The same, and a page that does not fit logs "<where> => the page does not match its header: …".
    bool CheckPageFitsHeader(const tPrintInfoStruct& header, UInt32 dataType, const std::string& where);

    // The lock that the queue (and a sheet) holds around every use of the driver, so that a readiness question on
    // the main thread never meets a job on the printing thread.
    std::mutex& GetOperationLock() { return fOperationLock; }

    AbstractDevice* fDevice;
    std::string fPrinterName; // the name the driver was made with; drivers match their models against it
    std::string fDisplayName; // the name shown to the operator
    short fPrinterType;       // the printer type code, kUnmatchedPrinterType until matched
    short fModelCode = 0;     // a finer model number beside the type
    short fOrientation = 2;   // 1 when the loaded medium is wider than long, else 2
    bool fSupportsFirmwareOption;
    bool fIgnorePrinter;         // set by dispatch when the printer was found not ready
    unsigned char fUSBSpeed = 0; // 0 low, 1 full, 2 high
    std::string fStatusText;     // why the printer is not ready; the queue shows it
    MessageOwner* fOwner = nullptr;
    tPrintInfoStruct* fPrintInfo = nullptr; // the header the queue is checking or printing
    PrintJob* fPrintJob = nullptr;

private:
    const std::atomic<bool>* fStopRequest = nullptr;
    std::mutex fOperationLock;
};
