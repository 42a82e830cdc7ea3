// The processor's job queue: the job files the station left in the print-jobs folder, moved into its "All Files"
// sub-folder so that the station's folder only holds jobs not yet seen, and kept oldest first. The job state
// machine takes the front job; the controller shows the list. The print-jobs folder is listed again only when its
// modification time changed (at the file system's full resolution), a temporary name was seen, or the caller asked.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"

struct tPrintServerPrefs;

// The queue folder inside the print-jobs folder.
inline constexpr const char* kJobFolderName = "All Files";

// A queued job file: the file object with the creation date it had when it was listed, by which the queue sorts.
class TJobFile : public TFile {
public:
    TJobFile(const FSSpec& spec, UInt32 creationDate) : TFile(spec), fCreationDate(creationDate) {}
    UInt32 GetCreationDate() const { return fCreationDate; }

private:
    UInt32 fCreationDate;
};

class TSortedFileList : public CSortedList_AC {
public:
    TSortedFileList() = default;
    ~TSortedFileList() override;
    TSortedFileList(const TSortedFileList&) = delete;
    TSortedFileList& operator=(const TSortedFileList&) = delete;

    // Earlier creation date first (unsigned); equal dates by name, case ignored, over the first name's length.
    CompareResult_AC Compare(const void* item1, const void* item2) const override;

    // Takes ownership. The file the state machine works on now is not queued a second time (it is destroyed); any
    // other file is, even one that carries the current job's name: it is taken after the current job.
    void Insert(TJobFile* file);
    // The job the state machine works on, or none (an empty name).
    void SetCurrentFile(const FSSpec& file);
    void ClearCurrentFile();
    const CStr255_AC& GetCurrentFileName() const { return fCurrentName; }
    // The queued file at index 1..size (the list keeps it).
    TJobFile* FileAt(ArrayIndex_AC index) const { return static_cast<TJobFile*>(At(index)); }
    // Removes and frees every entry.
    void FreeAll();

private:
    CStr255_AC fCurrentName;
    FSSpec fCurrentFile{};
    bool fHasCurrent = false;
};

// The one queue, made by the controller's initialisation.
extern TSortedFileList* gJobFileList;
// The print-jobs folder's modification time (seconds since 1970, full resolution) at the last full listing; 0 makes
// the next call list the folder whatever its time.
extern double gLastModDate;
// Makes the next FindNewJobFiles list the print-jobs folder.
void ForceJobFolderListing();

// True for the names the station gives a job file while it writes it: exactly "TempFile" and "TempFile1" to
// "TempFile99", case as written. Any other name (a picture's name that begins so included) is a job.
bool IsTemporaryJobName(const CStr255_AC& name);

// The front job, removed from the queue and made the current file; the caller owns it. Null when the queue is empty.
TJobFile* GetNextNewJobFile(tPrintServerPrefs* prefs);
// Moves the new jobs of the print-jobs folder into "All Files" and queues them; true when the queue is not empty.
bool FindNewJobFiles(tPrintServerPrefs* prefs);
// Queues every job already in "All Files" (left there by a run that ended); true when the queue is not empty.
bool findAllJobFiles(tPrintServerPrefs* prefs);

// The two listings. Both set `count` to 0 and answer the last catalog result (0 when nothing was listed).
OSErr GetAllFilesInDirectory(SInt16 vRefNum, SInt32 dirID, SInt16& count, TSortedFileList* list);
OSErr getAllFilesInNewDirectory(SInt16 vRefNum, SInt32 dirID, SInt16& count, TSortedFileList* list);

// A file's preview picture as a new offscreen (32 bits, white, the picture's own frame), for the status window;
// the picture is released in every case. None for no picture, or when the offscreen cannot be made.
GWorldPtr PicHandle2GWorld(Picture** picture);

// The name a file system stores for the file, as a length-prefixed Mac OS Roman string. Files here have one name.
CStr255_AC fsSpecToRealName(const FSSpec& file);
