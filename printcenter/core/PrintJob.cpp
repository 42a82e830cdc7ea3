// The job reader. The completeness test is made in 64 bits, so that a huge stated image size never makes a short
// file complete; and a job whose stated size is smaller than its page needs (width × height × 3 for the raw
// layouts) is not valid, so no driver ever walks a page past the end of its buffer. The page image is read from
// the job's own file only: no copy of a customer's page is written anywhere else.
#include "printcenter/core/PrintJob.h"

#include "foundation/PrinterKindTable.h"
#include "foundation/TimeStrings.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/SpoolFolders.h"
#include "printcenter/core/TLargeMemoryManager.h"

#include "platform/carbon/Endian.h"

#include <cinttypes>
#include <map>
#include <mutex>
#include <new>

namespace {

// Files that could not be opened, with their attributes at that moment: each is reported once, then skipped until
// it changes, rather than alerting the operator at every half-second pass.
std::mutex gUnopenableLock;
std::map<std::string, cocoa::NSFileAttributes> gUnopenable;

cocoa::NSFileManager& Files() {
    return cocoa::NSFileManager::defaultManager();
}

// Case-insensitive byte comparison (ASCII letters), as the paths of the waiting list are ordered.
int CompareWithoutCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the item at the job's path is still the one taken in (same device and inode). The spool folder may have
// been moved aside and made again while the job printed, and another copy's job of the same name be at the path
// now: an outcome acts only on the job's own file, and leaves anything else alone with a message.
bool StillAtItsPath(const std::string& path, UInt64 device, UInt64 inode, MessageOwner* owner,
                    const std::string& outcome) {
    const std::optional<cocoa::NSFileAttributes> now = Files().attributesOfItemAtPath(path, false);
    if (now && now->device == device && now->inode == inode)
        return true;
    const std::string text = "Job \"" + EscapedForLog(LastComponent(path)) + "\" is no longer at its path (" +
                             (now ? "another file has its name" : "it is gone") + "): not " + outcome;
    MessageLog::LogMessage(text);
    SetErrorMessage(owner, text);
    return false;
}

void ShowAlert(const std::string& title, const std::string& message) {
    cocoa::NSRunAlertPanel(title, message);
}

} // namespace

std::string JobFileNameForMessages(const std::string& path) {
    std::string name = LastComponent(path);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return name;
}

bool PrintJob::IsKnownUnopenable(const std::string& path) {
    std::lock_guard lock(gUnopenableLock);
    auto it = gUnopenable.find(path);
    if (it == gUnopenable.end())
        return false;
    const std::optional<cocoa::NSFileAttributes> now = Files().attributesOfItemAtPath(path, false);
    if (now && *now == it->second)
        return true;
    gUnopenable.erase(it);
    return false;
}

PrintJob::PrintJob(const std::string& path, MessageOwner* owner) : fHeader{}, fJobPath(path), fOwner(owner) {
    // The item itself, not what a link points to: a link is not a job (it would print any file it names).
    const std::optional<cocoa::NSFileAttributes> attributes = Files().attributesOfItemAtPath(path, false);
    fModDate = attributes ? attributes->modificationDate : 0;
    const std::string name = JobFileNameForMessages(path);

    // Only a regular file is opened, the check made on the open file itself: a link is not followed, and a FIFO or
    // a device, which would wait for a writer for ever, is never waited on.
    std::unique_ptr<cocoa::NSFileHandle> file =
        attributes ? cocoa::NSFileHandle::fileHandleForReadingRegularFileAtPath(path) : nullptr;
    // The item taken in, which the job's outcome acts on: the file opened, else what was at the path.
    if (attributes) {
        fDevice = attributes->device;
        fInode = attributes->inode;
    }
    if (const std::optional<cocoa::NSFileAttributes> opened = file ? file->attributes() : std::nullopt) {
        fDevice = opened->device;
        fInode = opened->inode;
        fModDate = opened->modificationDate;
    }
    if (!file) {
        fValidJob = 0;
        // A folder, or a file that went away since the folder was listed, is nothing to report.
        if (!attributes || attributes->isDirectory)
            return;
        {
            std::lock_guard lock(gUnopenableLock);
            auto it = gUnopenable.find(path);
            if (it != gUnopenable.end() && it->second == *attributes)
                return;
            gUnopenable[path] = *attributes;
        }
        SetErrorMessage(nullptr, "Invalid JOB File at: " + name);
        SysBeep(1);
        SysBeep(1);
        ShowAlert("ALERT PrintJob::PrintJob", "SHOULD NEVER BE HERE\rUnable to Allocate Memory for New Job");
        return;
    }
    {
        std::lock_guard lock(gUnopenableLock);
        gUnopenable.erase(path);
    }

    UInt8 lengthWord[4];
    if (file->readData(lengthWord, 4) != 4) {
        fValidJob = 0; // too short to hold the length word: neither valid nor complete
        return;
    }
    const UInt32 headerLength = LoadUInt32BE(lengthWord);
    fValidJob = 1;
    if (headerLength != kPrintInfoHeaderSize) {
        fValidJob = 0;
        fIncompleteReason =
            FormatMessage("its header length is %u, not %u", unsigned(headerLength), unsigned(kPrintInfoHeaderSize));
        SetErrorMessage(nullptr, "JOB May Be INVALID...");
        SysBeep(1);
        SetErrorMessage(nullptr,
                        FormatMessage("\tStructureHeaderSize = %i = [0x%08x]\r\tReadInHeaderSize = %i = [0x%08x]",
                                      int(kPrintInfoHeaderSize), unsigned(kPrintInfoHeaderSize), int(headerLength),
                                      unsigned(headerLength)));
        return;
    }

    std::vector<UInt8> stored(kPrintInfoHeaderSize);
    if (file->readData(stored.data(), stored.size()) != stored.size()) {
        fValidJob = 0; // too short to hold the whole header
        return;
    }
    ReadPrintInfo(stored.data(), fHeader);
    const UInt64 fileLength = file->seekToEndOfFile();
    if (fHeader.dataSize == 0) {
        fValidJob = 0;
        SetErrorMessage(nullptr, FormatMessage("Job [%s] Has NO DATA SIZE!!!", name.c_str()));
        SysBeep(1);
    }
    fCompleteFile = fileLength >= UInt64(kPrinterDataImageOffset) + UInt64(fHeader.dataSize);
    if (!fCompleteFile)
        fIncompleteReason = FormatMessage("it states %" PRIu32 " bytes of image but holds %" PRIu64, fHeader.dataSize,
                                          fileLength - std::min<UInt64>(fileLength, kPrinterDataImageOffset));
    fHeader.useDualBuffers = Preferences::supportDualBuffers() ? 1 : 0;
    if (fHeader.version != kPrintInfoVersion) {
        fValidJob = 0;
        SetErrorMessage(nullptr, FormatMessage("Invalid JOB File Version:\rExpected Version = [0x%04x]\rFile Job "
                                               "Version = [0x%04x]\rJob File Name: [%s]",
                                               unsigned(kPrintInfoVersion), unsigned(fHeader.version), name.c_str()));
        SysBeep(1);
    }
    if (fValidJob == 1) {
        // A raw page is exactly its width x height x 3 bytes; a compressed one at least a byte and at most the
        // setting's cap. A larger stated size would only make the reader hold memory no printer uses.
        const UInt64 needed = RequiredImageBytes(fHeader);
        const bool compressed = fHeader.dataType == kDataTypeJPEG;
        const UInt64 stated = fHeader.dataSize;
        if (needed == 0 || stated < needed || (!compressed && stated > needed)) {
            fValidJob = 0;
            SetErrorMessage(nullptr,
                            FormatMessage("Job [%s] Has a BAD DATA SIZE: [%" PRIu32 "] bytes for a %i x %i page of "
                                          "data type %" PRIu32 ", which needs [%" PRIu64 "]!!!",
                                          name.c_str(), fHeader.dataSize, int(fHeader.width), int(fHeader.height),
                                          fHeader.dataType, needed));
            SysBeep(1);
        } else if (fHeader.printerIndex == kNoritsuNetOrderKind && fHeader.resolution <= 0) {
            // The minilab's print is sized from the resolution: without one the job has no size on paper.
            fValidJob = 0;
            SetErrorMessage(nullptr, FormatMessage("Job [%s] Has NO RESOLUTION: [%i] dpi!!!", name.c_str(),
                                                   int(fHeader.resolution)));
            SysBeep(1);
        } else if (compressed && stated > Preferences::getMaxCompressedImageSize()) {
            fValidJob = 0;
            SetErrorMessage(nullptr,
                            FormatMessage("Job [%s] Has a TOO LARGE DATA SIZE: [%" PRIu32
                                          "] bytes of compressed page, more than the [%" PRIu64 "] allowed!!!",
                                          name.c_str(), fHeader.dataSize, Preferences::getMaxCompressedImageSize()));
            SysBeep(1);
        }
    }
}

PrintJob::~PrintJob() {
    SetErrorMessage(nullptr, "PrintJob::~PrintJob");
    if (imageBuffer != nullptr) {
        releaseImage();
        SetErrorMessage(nullptr, "PrintJob::~PrintJob => Image buffer given back");
    }
}

void PrintJob::releaseImage() {
    if (imageBuffer != nullptr) {
        TLargeMemoryManager::Release(imageBuffer, fImageBufferSize);
        imageBuffer = nullptr;
    }
}

unsigned char* PrintJob::GetmageBuffer() {
    if (imageBuffer == nullptr && fNotValidReason.empty()) {
        std::string reason;
        std::unique_ptr<cocoa::NSFileHandle> file =
            cocoa::NSFileHandle::fileHandleForReadingRegularFileAtPath(fJobPath, &reason);
        const std::optional<cocoa::NSFileAttributes> opened = file ? file->attributes() : std::nullopt;
        if (file && (!opened || opened->device != fDevice || opened->inode != fInode)) {
            file.reset();
            reason = "it is not the file taken in";
        }
        if (!file && Files().attributesOfItemAtPath(fJobPath, false)) {
            // Something else is at the job's path: it is not printed under the job's name.
            fNotValidReason = reason;
            const std::string text = "Job \"" + EscapedForLog(LastComponent(fJobPath)) + "\" is not valid: " + reason;
            MessageLog::LogMessage(text);
            SetErrorMessage(fOwner, text);
            return nullptr;
        }
        if (file) {
            fImageBufferSize = TLargeMemoryManager::AdaptSize(fHeader.dataSize);
            try {
                imageBuffer = static_cast<unsigned char*>(TLargeMemoryManager::Allocate(fImageBufferSize));
            } catch (const std::bad_alloc&) {
                imageBuffer = nullptr;
            }
            if (imageBuffer != nullptr) {
                file->seekToFileOffset(kPrinterDataImageOffset);
                // A file cut short since it was taken in gives no image, rather than a page of stale memory.
                if (file->readData(imageBuffer, fHeader.dataSize) != fHeader.dataSize)
                    releaseImage();
            }
            file->closeFile();
            cocoa::NSLog(FormatMessage("PrintJob::GetmageBuffer => Image Size = [%" PRIu32 "]", fHeader.dataSize));
        }
    }
    if (imageBuffer == nullptr) {
        SysBeep(1);
        SysBeep(1);
        // Shown on the main thread; the printing thread goes on and fails the job.
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [] { ShowAlert("ALERT PrintJob::GetmageBuffer", "SHOULD NEVER BE HERE\rImageBuffer is NULL!"); }, false);
    }
    return imageBuffer;
}

int PrintJob::Compare(const PrintJob* other) const {
    if (fModDate < other->fModDate)
        return -1;
    if (fModDate > other->fModDate)
        return 1;
    return CompareWithoutCase(fJobPath, other->fJobPath);
}

// A file of the same name in the outcome folder is another job (one that failed may never have been printed), so
// the job takes a free numbered name beside it. A failed move leaves the file where it is and is logged once, with
// the reason; nothing claims it was moved.
bool PrintJob::moveToOutcomeFolder(const char* folderName) {
    if (!StillAtItsPath(fJobPath, fDevice, fInode, fOwner, std::string("moved to \"") + folderName + "\""))
        return false;
    const std::string folder = SpoolSubfolder(folderName);
    std::string movedName;
    std::string reason;
    if (MoveToFreeName(fJobPath, folder, LastComponent(fJobPath), &movedName, &reason)) {
        MessageLog::LogMessage("Moved job \"" + EscapedForLog(LastComponent(fJobPath)) + "\" to \"" + folderName +
                               "\" as \"" + EscapedForLog(movedName) + "\"");
        fJobPath = folder + "/" + movedName;
        return true;
    }
    const std::string text = "Could not move job \"" + EscapedForLog(LastComponent(fJobPath)) + "\" to \"" +
                             folderName + "\": " + EscapedForLog(reason);
    MessageLog::LogMessage(text);
    SetErrorMessage(fOwner, text);
    return false;
}

void PrintJob::PrintingSucceeded() {
    releaseImage();
    if (Preferences::getDeleteJobMode() != kDeleteOnPrint) {
        moveToOutcomeFolder(sSpoolerJobsPrintedFolder);
        return;
    }
    std::string reason;
    if (!StillAtItsPath(fJobPath, fDevice, fInode, fOwner, "deleted"))
        return;
    if (!Files().removeItemAtPath(fJobPath, &reason)) {
        const std::string text =
            "Could not delete printed job \"" + EscapedForLog(LastComponent(fJobPath)) + "\": " + EscapedForLog(reason);
        MessageLog::LogMessage(text);
        SetErrorMessage(fOwner, text);
    }
}

void PrintJob::PrintingFailed() {
    SetStatusMessage(fOwner, "Print Failed");
    SetStatusMessage(fOwner, "Print Job Failed - Moving job to sSpoolerJobsNotPrintedFolder");
    releaseImage();
    moveToOutcomeFolder(sSpoolerJobsNotPrintedFolder);
}

void PrintJob::BadJobFile() {
    SetStatusMessage(nullptr, "Bad Job File");
    SetErrorMessage(nullptr, "Bad Job File - Moving Job to sSpoolerJobsNotValidFolder...");
    releaseImage();
    moveToOutcomeFolder(sSpoolerJobsNotValidFolder);
}

void PrintJob::CanceledJob() {
    SetStatusMessage(fOwner, "Job Canceled by User");
    releaseImage();
    SetErrorMessage(fOwner, "Moving Job to Trash...");
    if (StillAtItsPath(fJobPath, fDevice, fInode, fOwner, "moved to the Trash"))
        moveFileToUserTrash(fJobPath);
}

short moveFileToUserTrash(const std::string& path) {
    std::string error;
    const std::optional<std::string> trash = Files().userTrashFolder(&error);
    if (!trash)
        return dirNFErr;
    std::string name = LastComponent(path);
    if (Files().attributesOfItemAtPath(*trash + "/" + name, false)) {
        char stamp[80];
        if (getStdCDateTime(stamp, " %Y%m%d_%H%M%S"))
            name += stamp;
    }
    if (!Files().trashItemAtPath(path, name, &error))
        cocoa::NSLog("moveFileToUserTrash -> Move operation did not succeed! for [" + *trash + "/" + name + "]");
    return 0;
}
