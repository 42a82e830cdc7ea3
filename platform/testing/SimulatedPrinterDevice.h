// A simulated printer unit, the far end of a simulated transport: it answers status queries, takes pages and
// records what it printed. Tests (and the print center's demonstration program) script it: busy for a number of
// queries or seconds, not ready until told otherwise, failing the next pages, or not answering at all for a while.
// Every wait it makes is on the process clock, is bounded by the caller's time-out and ends at once when the
// caller's stop request is raised. Safe to use from several threads.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class SimulatedPrinterDevice {
public:
    enum class Status { Ready, Busy, NotReady, NoAnswer };
    enum class PrintResult { Printed, Failed, TimedOut, Stopped, NotOpen };

    struct PrintedPage {
        std::string label;     // what the driver named the page (the job's name)
        std::size_t byteCount; // bytes taken
        UInt32 checksum;       // FNV-1a of the bytes
    };

    explicit SimulatedPrinterDevice(std::string name);

    const std::string& name() const { return fName; }

    // Scripting
    // Not ready (out of paper, door open) until set ready again.
    void setReady(bool ready);
    // Busy for the next `queries` status queries.
    void setBusyForQueries(int queries);
    // Busy for the seconds after each printed page (the printer finishing it).
    void setBusyAfterPrint(double seconds);
    // Seconds a page takes to print.
    void setPrintSeconds(double seconds);
    // The next `count` pages fail (the printer reports an error).
    void failNextPages(int count);
    // The unit stops answering for the seconds (status queries and pages alike); a negative time: for ever.
    void hangFor(double seconds);
    // The next `count` pages are taken but never finish: the unit answers no more about them, until the caller
    // gives up. Status queries are answered.
    void hangNextPages(int count);
    // The next `count` opens fail (the transport cannot reach the unit).
    void failNextOpens(int count);
    // Appends one line per printed page, "<unit>\t<label>\t<bytes>\t<checksum>\n", to the file, in one write so
    // that lines of several units and processes never mix.
    void setJournal(const std::filesystem::path& file);

    // The transport side
    // False, the unit left closed, while failNextOpens has opens to fail.
    bool open();
    void close();
    bool isOpen() const;
    // The unit's answer within the time-out; NoAnswer when it is hung past it or the stop request is raised.
    Status queryStatus(double timeoutSeconds, const std::function<bool()>& stopRequested);
    // Sends one page and waits for the print to end, at most the time-out.
    PrintResult printPage(const std::string& label, const UInt8* bytes, std::size_t count, double timeoutSeconds,
                          const std::function<bool()>& stopRequested);

    // What happened
    std::vector<PrintedPage> printedPages() const;
    int statusQueries() const;
    int pagesRefused() const;

    static UInt32 Checksum(const UInt8* bytes, std::size_t count);

private:
    // Waits on the process clock until `until` ticks (or for ever with UINT64_MAX), the time-out or the stop
    // request; true when `until` was reached.
    bool waitUntilTick(UInt64 until, double timeoutSeconds, const std::function<bool()>& stopRequested);
    UInt64 hungUntil() const;
    // One field of the script or the record, set or read under the lock.
    template <class Field, class Value> void setLocked(Field& field, const Value& value) {
        std::lock_guard lock(fLock);
        field = value;
    }
    template <class Field> Field readLocked(const Field& field) const {
        std::lock_guard lock(fLock);
        return field;
    }

    std::string fName;
    mutable std::mutex fLock;
    bool fOpen = false;
    int fFailOpens = 0;
    bool fReady = true;
    int fBusyQueries = 0;
    double fBusyAfterPrint = 0;
    double fPrintSeconds = 0;
    int fFailPages = 0;
    int fHangPages = 0;
    UInt64 fHungUntil = 0; // ticks; UINT64_MAX for ever
    UInt64 fBusyUntil = 0; // ticks
    bool fPrinting = false;
    std::filesystem::path fJournal;
    std::vector<PrintedPage> fPrinted;
    int fQueries = 0;
    int fRefused = 0;
};
