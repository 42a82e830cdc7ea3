#include "processor/jobs/TSortedFileList.h"

#include "foundation/DebugLog.h"
#include "foundation/FileLookup.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "prefs/PrintServerPrefs.h"

#include <cstdio>
#include <cstring>
#include <string>

TSortedFileList* gJobFileList = nullptr;
double gLastModDate = 0;

namespace {

bool sameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

// The folder's modification time at full resolution; 0 when it cannot be read.
double folderModificationTime(SInt16 vRefNum, SInt32 dirID) {
    const auto path = files::FolderPath(vRefNum, dirID);
    if (!path)
        return 0;
    const auto dates = files::GetFileDates(*path);
    return dates ? dates->modification : 0;
}

// "All Files" inside the print-jobs folder, made when missing; its folder ID or 0.
SInt32 jobFolderID(SInt16 vRefNum, SInt32 dirID) {
    FSSpec folder{};
    const CStr255_AC name(kJobFolderName);
    createNewFolder(name, vRefNum, dirID, &folder);
    return folder.parID;
}

bool anyVisibleFile(SInt16 vRefNum, SInt32 dirID) {
    return GetSpecialNumberOfFiles(vRefNum, dirID) > 0;
}

// The catalog entry at the index; false for a failed read, a folder or an invisible item.
bool readJobEntry(SInt16 vRefNum, SInt32 dirID, SInt16 index, Str255 name, CInfoPBRec& pb, OSErr& err) {
    pb = CInfoPBRec{};
    err = myPBGetCatInfoSyncIndex(vRefNum, dirID, index, name, &pb);
    if (err != noErr || IsFolder(pb))
        return false;
    return (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) == 0;
}

// The name a file takes in "All Files" when its own is taken there: cut to 22 characters, a blank, the ticks.
CStr255_AC tickName(const CStr255_AC& name) {
    std::string text = name.ToString();
    if (text.size() > 22)
        text.resize(22);
    return CStr255_AC(text + " " + std::to_string(TickCount()));
}

} // namespace

// The list

TSortedFileList::~TSortedFileList() {
    FreeAll();
}

CompareResult_AC TSortedFileList::Compare(const void* item1, const void* item2) const {
    const auto* a = static_cast<const TJobFile*>(item1);
    const auto* b = static_cast<const TJobFile*>(item2);
    if (a->GetCreationDate() != b->GetCreationDate())
        return a->GetCreationDate() < b->GetCreationDate() ? kLessThan_AC : kGreaterThan_AC;
    FSSpec sa{}, sb{};
    a->GetFileSpec(sa);
    b->GetFileSpec(sb);
    const SInt16 order = pstrcomp3(sa.name, sb.name);
    return order < 0 ? kLessThan_AC : order > 0 ? kGreaterThan_AC : kEqual_AC;
}

void TSortedFileList::Insert(TJobFile* file) {
    if (file == nullptr)
        return;
    FSSpec spec{};
    file->GetFileSpec(spec);
    // The job in hand is not taken twice. Another file of the same name (a second job the station named alike) is
    // a job of its own: it waits its turn.
    if (fHasCurrent && sameFile(spec, fCurrentFile)) {
        delete file;
        return;
    }
    for (void* item : fItems) {
        FSSpec queued{};
        static_cast<TJobFile*>(item)->GetFileSpec(queued);
        if (sameFile(queued, spec)) {
            delete file;
            return;
        }
    }
    CSortedList_AC::Insert(file);
}

void TSortedFileList::SetCurrentFile(const FSSpec& file) {
    fCurrentFile = file;
    fHasCurrent = true;
    fCurrentName = CStr255_AC(ConstStr255Param(file.name));
}

void TSortedFileList::ClearCurrentFile() {
    fCurrentFile = FSSpec{};
    fHasCurrent = false;
    fCurrentName = CStr255_AC("");
}

void TSortedFileList::FreeAll() {
    for (void* item : fItems)
        delete static_cast<TJobFile*>(item);
    DeleteAll();
}

// Names

bool IsTemporaryJobName(const CStr255_AC& name) {
    // "TempFile", then nothing or a number of one or two digits without a leading zero.
    const std::string text = name.ToString();
    if (text.rfind("TempFile", 0) != 0)
        return false;
    const std::string number = text.substr(8);
    if (number.empty())
        return true;
    if (number.size() > 2 || number[0] < '1' || number[0] > '9')
        return false;
    return number.size() == 1 || (number[1] >= '0' && number[1] <= '9');
}

CStr255_AC fsSpecToRealName(const FSSpec& file) {
    return CStr255_AC(ConstStr255Param(file.name));
}

GWorldPtr PicHandle2GWorld(Picture** picture) {
    if (picture == nullptr)
        return nullptr;
    GWorldPtr offscreen = PicHandleToOffscreen(picture);
    KillPicture(picture);
    return offscreen;
}

void ForceJobFolderListing() {
    gLastModDate = 0;
}

// Taking and listing

TJobFile* GetNextNewJobFile(tPrintServerPrefs*) {
    if (gJobFileList == nullptr || gJobFileList->IsEmpty())
        return nullptr;
    auto* file = gJobFileList->FileAt(1);
    gJobFileList->AtDelete(1);
    FSSpec spec{};
    file->GetFileSpec(spec);
    gJobFileList->SetCurrentFile(spec);
    return file;
}

bool FindNewJobFiles(tPrintServerPrefs* prefs) {
    if (prefs == nullptr || gJobFileList == nullptr)
        return false;
    SInt16 count = 0;
    GetAllFilesInDirectory(prefs->printJobsVRefNum, prefs->printJobsDirID, count, gJobFileList);
    return !gJobFileList->IsEmpty();
}

bool findAllJobFiles(tPrintServerPrefs* prefs) {
    if (prefs == nullptr || gJobFileList == nullptr)
        return false;
    SInt16 count = 0;
    getAllFilesInNewDirectory(prefs->printJobsVRefNum, prefs->printJobsDirID, count, gJobFileList);
    return !gJobFileList->IsEmpty();
}

OSErr GetAllFilesInDirectory(SInt16 vRefNum, SInt32 dirID, SInt16& count, TSortedFileList* list) {
    count = 0;
    // "All Files" first: made now, it is one of the entries counted.
    const SInt32 allFilesID = jobFolderID(vRefNum, dirID);
    CInfoPBRec folder{};
    OSErr err = readFolderItself(vRefNum, dirID, nullptr, &folder);
    const SInt16 entries = SInt16(folder.dirInfo.ioDrNmFls);
    if (err != noErr || allFilesID == 0 || list == nullptr)
        return noErr;
    // The time is taken before the listing: a job renamed into place while the folder is listed changes it again,
    // so the next call lists once more instead of missing the job.
    const double modified = folderModificationTime(vRefNum, dirID);
    if (modified != 0 && modified == gLastModDate)
        return noErr;
    gLastModDate = modified;
    if (anyVisibleFile(vRefNum, allFilesID))
        writeToDebugLogFile("GetAllFilesInDirectory->before loop to get new files");
    for (SInt16 index = entries; index >= 1; --index) {
        Str255 name{};
        CInfoPBRec pb{};
        if (!readJobEntry(vRefNum, dirID, index, name, pb, err))
            continue;
        const CStr255_AC fileName{ConstStr255Param(name)};
        if (IsTemporaryJobName(fileName)) {
            // The station is still writing it: the folder is listed again on the next call.
            gLastModDate = 0;
            continue;
        }
        FSSpec source{};
        if (FSMakeFSSpec(vRefNum, dirID, name, &source) != noErr)
            continue;
        FSSpec there{};
        CStr255_AC destinationName = fileName;
        if (FSMakeFSSpec(vRefNum, allFilesID, name, &there) == noErr) {
            // Taken in "All Files": the file is first renamed in place (one rename, its sidecar with it).
            destinationName = tickName(fileName);
            FSSpec renamed{};
            if (FSMakeFSSpec(vRefNum, dirID, destinationName, &renamed) != fnfErr ||
                files::ReplaceFile(source, renamed) != noErr)
                continue;
            source = renamed;
        }
        // One rename into "All Files": the job is in one folder or the other, never in both or neither.
        CMovePBRec move{};
        move.ioNamePtr = source.name;
        move.ioVRefNum = vRefNum;
        move.ioDirID = dirID;
        move.ioNewDirID = allFilesID;
        if (PBCatMoveSync(&move) != noErr)
            continue;
        FSSpec moved{};
        FSMakeFSSpec(vRefNum, allFilesID, destinationName, &moved);
        list->Insert(new TJobFile(moved, pb.hFileInfo.ioFlCrDat));
    }
    if (anyVisibleFile(vRefNum, allFilesID))
        writeToDebugLogFile("GetAllFilesInDirectory->after loop to get new files");
    return err;
}

OSErr getAllFilesInNewDirectory(SInt16 vRefNum, SInt32 dirID, SInt16& count, TSortedFileList* list) {
    count = 0;
    const SInt32 allFilesID = jobFolderID(vRefNum, dirID);
    CInfoPBRec folder{};
    OSErr err = readFolderItself(vRefNum, allFilesID, nullptr, &folder);
    if (err != noErr || allFilesID == 0 || list == nullptr)
        return noErr;
    for (SInt16 index = SInt16(folder.dirInfo.ioDrNmFls); index >= 1; --index) {
        Str255 name{};
        CInfoPBRec pb{};
        if (!readJobEntry(vRefNum, allFilesID, index, name, pb, err))
            continue;
        FSSpec spec{};
        if (FSMakeFSSpec(vRefNum, allFilesID, name, &spec) == noErr)
            list->Insert(new TJobFile(spec, pb.hFileInfo.ioFlCrDat));
    }
    return err;
}
