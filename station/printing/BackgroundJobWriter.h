// Writing a page as a background print job: the job file under its temporary name, each input image that a frame
// shows copied once into the print server's images folder, the header, the page's objects and the trailer, then the
// final name that makes the processor see it. A job whose image copy failed is parked under its temporary name in
// the unknown-jobs folder instead.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "records/JobFileFormat.h"

#include <functional>
#include <string>
#include <vector>

class CStream_AC;
class TImageObject;
class TPrintView;

// Where a job goes and what travels with it besides the page.
struct tJobDestination {
    SInt16 vRefNum = 0;
    SInt32 jobsDirID = 0;
    SInt32 imagesDirID = 0;
    SInt32 unknownJobsDirID = 0;
};

// What the sub-job of a job gave its page: whether it was written, and the image copy its page shows last with that
// picture's name ("No File" and empty when it shows none). The page's frames and nodes name that copy; the
// processor draws the sub-job's page into them in its place.
struct tSubJobWritten {
    bool written = false;
    FSSpec picture{};
    std::string pictureName;
    std::string currentPath; // the trailer's path after the sub-job's copies; empty: unchanged
};

struct tJobContext {
    tJobDestination folders;
    // The settings part of the header (kind, records, preference values); the writer fills the page's own fields
    // (canvas name, page size, resolution, mirror, colour, tone) and the job information.
    tJobHeader header;
    std::string currentPath; // trailer: the POSIX path of the image copied last, percent-escaped by its owner
    // Told the source of each image copied; answers the current path for the trailer (the input handler's).
    std::function<std::string(const FSSpec& source)> imageCopied;
    std::vector<UInt8> customerBuffer;
    // The system printer's settings record of a kind-8 job, stored as resource 'PRNT' 128 "PrintRec" of the job
    // file; empty: none (the processor prints with the printer's defaults).
    std::vector<UInt8> printRecord;
    bool priority = false;
    std::function<double()> now; // seconds since 1970; the system clock when empty

    // A job of the preview window's template modes: the drop-view mode (5 or 6, the header's print mode; 0 for
    // none), and the writer of its sub-job (the flag 1, the block and the drag-and-drop page's objects, or nothing
    // when it has no page to write). In those modes every image frame and node of the page takes image 1 and the
    // sub-job's picture; nothing of the page is copied or reported as printed.
    SInt16 dropViewMode = 0;
    // The preview window is open in its template modes: further pages are counted by the sub-jobs' pictures.
    bool newOneUpMode = false;
    std::function<tSubJobWritten(TPrintView& view, CStream_AC* stream, SInt16 firstImage)> writeSubJob;
    // The one-up form: the sub-job is always written (writeSubJob), the page's frames and nodes take image 1 and the
    // sub-job's picture, nothing of the page is copied, and its frames are reported as printed with image 1.
    bool oneUpForm = false;
    // The keying settings block after a keyed frame's record, at the canvas's resolution; zero settings when empty.
    std::function<void(const TImageObject& frame, CStream_AC* stream, SInt16 canvasResolution)> writeKeyingSettings;
};

// What one job writing did.
struct tJobWritten {
    OSErr result = noErr; // noErr named; otherwise the job was skipped, parked or could not be named
    FSSpec job{};         // the final file (or the parked or temporary one)
    bool parked = false;
    // The images folder's copies the page's own frames and nodes made, one per input image (a sub-job's copies
    // are its writer's).
    std::vector<FSSpec> copies;
};

// Writes one job of the classic form (sub-job flag 0) from the page view starting with `firstImage`. The view's
// width and height in inches become its size in points / 72, its counters advance, and its job counter grows by 1
// once the job is named or fails to be. Messages as the station shows them: "Unable to Create Job File - Please
// Check Print Spooler Folder!", "Unable to Create Job File - Destination is Locked or Invalid!", "Job file could not
// be closed…", "SaveJobFile: Unable to write to job file name to disk!!!".
tJobWritten WriteBackgroundJob(TPrintView& view, tJobContext& context, SInt16 firstImage);

// The bytes of a job as WriteBackgroundJob would write them for the page and the copies' references by input
// image (index → copy); used by the writer itself and by the checks of the format.
std::vector<UInt8> ComposeJobBytes(TPrintView& view, tJobContext& context, SInt16 firstImage,
                                   const std::function<bool(SInt16 image, FSSpec& copy)>& copyImage,
                                   std::string* lastPictureName, bool* copyFailed);

constexpr ResType kPrintRecordType = FOUR_CHAR_CODE("PRNT");
constexpr SInt16 kPrintRecordID = 128;
// The saved print record ('PRNT' 128) of a resource file, such as the preference file; empty when the file does
// not open or holds none.
std::vector<UInt8> ReadSavedPrintRecord(const FSSpec& file);
// Stores the record as 'PRNT' 128 "PrintRec" in the file's resources (made with that creator and type when the file
// has none), replacing one stored before; false when it could not be stored.
bool StorePrintRecord(const FSSpec& file, const std::vector<UInt8>& record, OSType creator, OSType type);

// Copies an input image into the images folder under its own name, or a " copy" name when that is taken; a
// taken name is never overwritten, and when no free name is left the copy fails (dupFNErr).
OSErr CopyImageForJob(const FSSpec& source, SInt16 vRefNum, SInt32 imagesDirID, FSSpec* copy);
