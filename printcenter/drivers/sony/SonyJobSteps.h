// What the Sony drivers on USB and on SCSI share about a job: the header fields under the drivers' names, the
// check of the page against its header, the quarter turn onto the loaded medium, the print mode, the copy count,
// the check of the page against the printer's paper and of the prints left, and the wait after the print command.
// The transports differ only in how the commands and the page travel.
#pragma once

#include "printcenter/drivers/sony/SonyCommandSet.h"
#include "records/PrintInfo.h"

#include <string>
#include <vector>

class AbstractPrinter;
class MessageOwner;

// The job header as the Sony drivers read it: the writer's fields under the drivers' names.
namespace sonyjob {

// The line that frames a failed job's report in the log.
constexpr const char* kLogRule = "==========================================================";

// Non-zero wants ribbon type 1 (colour), zero type 2 (a grey canvas).
inline short RibbonChoice(const tPrintInfoStruct& h) {
    return short(h.colorFlag);
}
inline short CheckRibbon(const tPrintInfoStruct& h) {
    return h.printingOption;
}
inline bool UseColorSettings(const tPrintInfoStruct& h) {
    return h.useColorSettings != 0;
}
inline short WantedMediaType(const tPrintInfoStruct& h) {
    return h.media.mediaType;
}
inline short CutInHalf(const tPrintInfoStruct& h) {
    return h.media.cutMode;
}
inline UInt8 LaminationType(const tPrintInfoStruct& h) {
    return UInt8(h.colorAdjustInfo.laminationType & 0xFF);
}
// Red, green, blue, dark, light, sharpness and gamma of the printer colour-adjust record.
SonyColorAdjustInfo WantedColors(const tPrintInfoStruct& h);
// The colour values under a title, one a line, as the log shows them.
std::string ColorLine(const char* title, const SonyColorAdjustInfo& v);
// True when the header's page is interleaved RGB of width x height x 3 bytes within the size the header states.
bool PageFitsHeader(const tPrintInfoStruct& h);
// The print mode of a job: lamination and pattern as the printer reported them (`sensed`, the print mode block read
// back, or null: lamination on, pattern 0) unless the job's colour settings choose them; the low-resolution bit at
// 150 dpi or less; the page's size as the printer receives it.
sonyPrintModeSelectData PrintModeFor(const tPrintInfoStruct& h, const UInt8* sensed, UInt16 width, UInt16 height);
// Whether `remaining` prints finish the job: never fewer than it asks for (at least one).
bool EnoughMediaLeft(int remaining, int quantity);

// The page of one job as it goes out.
struct JobPage {
    unsigned char* image = nullptr;
    tPrintInfoStruct* header = nullptr;
    std::vector<unsigned char> turned; // the copy turned a quarter turn, when one was needed
    const unsigned char* page = nullptr;
    unsigned width = 0, height = 0;
    bool printerTurns = false;
    UInt32 startTicks = 0;
};

// Positions of the shared steps in a failed job's report.
constexpr int kPositionNoMemory = 31;
constexpr int kPositionTurnFailed = 32;
constexpr int kPositionPageMismatch = 34;
constexpr int kPositionTooManyCopies = 35;

// Before anything reads the page: 0, kPositionPageMismatch when the page does not fit what the header says the job
// holds, kPositionTooManyCopies when it asks more copies than the printer's one byte takes. `driver` names the
// driver in the log. Takes the page's size.
int CheckHeader(AbstractPrinter& printer, const char* driver, JobPage& job);
// Turns the page a quarter when it does not lie as the medium does (`orientation`: 1 wider than long, else 2), and
// notes when the printer still has to turn it; starts the job's clock. 0, kPositionNoMemory or kPositionTurnFailed.
int TurnOntoMedium(AbstractPrinter& printer, short orientation, JobPage& job);
// The print mode of the page as the printer receives it.
sonyPrintModeSelectData PrintModeOf(const JobPage& job, const UInt8* sensed);
// The copy count to send: logged, and a count below one made one in the header.
UInt8 QuantityToSend(AbstractPrinter& printer, tPrintInfoStruct& header);
// The log line of the time the page took.
void LogPageSent(AbstractPrinter& printer, const JobPage& job);
// The printer's three seconds after the print command, then the log lines of a job sent. Everything went out: a
// stop during the pause no longer unprints the job.
void WaitAfterPrint(AbstractPrinter& printer, const JobPage& job);
// After the printable area was read at initialisation: logs it beside the job's size, and takes the medium's
// orientation from it (1 wider than long, else 2).
void TakePrintableArea(AbstractPrinter& printer, const tPrintInfoStruct& header, short width, short height);
// The job's page against the largest page the printer's status allows for its resolution.
bool CheckPaperSize(AbstractPrinter& printer, const UInt8* status, const tPrintInfoStruct& job, short printerType);

// The job sequence both transports run, one step per call: the header checked, the page turned onto the medium,
// the page sent the transport's way, the print mode, the copy count, the print command and the printer's pause.
// Each step answers the next one; a failed step records the failing result and the position the report names.
struct JobState : JobPage {
    int error = 0;
    int position = 0;
};
enum class JobStep { CheckHeader, Turn, SendPage, PrintMode, Quantity, PrintCommand, WaitForPrint, Done, Failed };

// What differs between the transports: how the page and the commands travel.
class JobTransport {
public:
    // The page itself (on SCSI in bands, on USB as one image command and its data); false with `job.error` and
    // `job.position` set when it failed.
    virtual bool SendJobPage(JobState& job) = 0;
    // The print mode read back from the printer, adjusted as the transport needs and sent: 0 or the result.
    virtual int SelectJobPrintMode(const JobPage& job) = 0;
    virtual int SendJobQuantity(UInt8 quantity) = 0;
    virtual int SendJobPrint() = 0;

protected:
    ~JobTransport() = default;
};

struct JobSequence {
    const char* driver = "";     // names the driver in the log
    int headerMismatchError = 0; // what a page that does not fit its header reports
    short orientation = 2;       // the medium's: 1 wider than long, else 2
};

JobStep RunJobStep(AbstractPrinter& printer, JobTransport& transport, const JobSequence& sequence, JobStep step,
                   JobState& job);
// The whole sequence over the page and its header (neither null) from the header's check until the job is done or
// a step failed; the turned copy is freed at the end. False on a failure, with `job` telling where.
bool RunJob(AbstractPrinter& printer, JobTransport& transport, const JobSequence& sequence, unsigned char* image,
            tPrintInfoStruct* header, JobState& job);

} // namespace sonyjob
