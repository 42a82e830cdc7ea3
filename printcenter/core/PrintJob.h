// One printer-data file as the print center sees it: the header is read and checked when the object is made and
// kept in host order for the queue and the drivers, the page image is loaded only when the printing thread asks
// for it, and one of four outcomes moves the file on (printed, failed, not valid, cancelled). A job is held by one
// owner at a time (the delegate's waiting list, then one queue), so its members need no lock.
#pragma once

#include "records/PrintInfo.h"

#include <string>

class MessageOwner;

class PrintJob {
public:
    // Reads and checks the file; never fails as an object: the checks are kept in IsValidJob and IsCompleteFile.
    PrintJob(const std::string& path, MessageOwner* owner);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool IsValidJob() const { return fValidJob == 1; }
    bool IsCompleteFile() const { return fCompleteFile; }
    // Why the file, as it is now, can never count as complete (its header length is not the header's, or it states
    // more image than it holds); empty when it is complete or too short to tell. A file still being written gives
    // the second reason too, until it is whole.
    const std::string& IncompleteReason() const { return fIncompleteReason; }
    const std::string& GetJobPath() const { return fJobPath; }
    double GetModificationDate() const { return fModDate; }

    // The page image, loaded on first use; null when it cannot be loaded (the operator is told). It is read only
    // from the file taken in: when the path holds anything else now (a link, a FIFO, another file), there is no
    // image and NotValidReason says why.
    unsigned char* GetmageBuffer();
    // Why the file at the job's path is no longer the job taken in; empty while it is.
    const std::string& NotValidReason() const { return fNotValidReason; }
    // The file was moved (renamed, so it is still the same file) to `path`.
    void MovedTo(const std::string& path) { fJobPath = path; }
    unsigned long GetImageBufferSize() const { return fImageBufferSize; }

    // -1, 0 or 1: older modification date first, equal dates by the paths without regard to case.
    int Compare(const PrintJob* other) const;

    // Outcomes: each gives the image back and moves (or deletes) the file, under a free name in the outcome folder
    // (never replacing another job); a move or deletion that fails is logged with the reason and leaves the file
    // where it was. The holder then deletes the object.
    void PrintingSucceeded();
    void PrintingFailed();
    void BadJobFile();
    void CanceledJob();

    // Whether the file at the path could not be opened when last looked at and has not changed since (its date,
    // size, permissions and status are the same): the intake skips such a file, which was reported once.
    static bool IsKnownUnopenable(const std::string& path);

    tPrintInfoStruct fHeader; // public to the queue and the drivers

private:
    void releaseImage();
    bool moveToOutcomeFolder(const char* folderName);

    std::string fJobPath;
    unsigned char* imageBuffer = nullptr;
    unsigned long fImageBufferSize = 0;
    MessageOwner* fOwner;
    short fValidJob = 0;
    double fModDate = 0;
    bool fCompleteFile = false;
    // The file opened when the job was read (its device and inode): the one its page is read from.
    UInt64 fDevice = 0;
    UInt64 fInode = 0;
    std::string fNotValidReason;
    std::string fIncompleteReason;
};

// Moves the file into the user's Trash, with the local date and time appended to its name when the Trash holds
// one of that name already; answers 0, or the error of finding the Trash (nothing is moved then).
short moveFileToUserTrash(const std::string& path);

// The last path component with every byte outside printable ASCII replaced by '?', as messages show file names.
std::string JobFileNameForMessages(const std::string& path);
