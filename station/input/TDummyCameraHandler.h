// The input handler of a sitting whose pictures appear in a watched folder: a hot folder into which a camera
// program or another machine drops files, or a folder of a memory card. Each poll asks whether the folder changed
// (its modification date, and the change events of the folder watcher, which also see a file written in place);
// when it did, the folder is scanned, every item not met before is recorded, and each new picture that is whole is
// copied into the sitting folder under the sitting's naming and added to the image list.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/macapp/CList_AC.h"
#include "station/input/TCameraInputHandler.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TMyProgressIndicator;

namespace fsevents {
class FSEventStream;
}

// The watched folder's items met so far (file objects the handler owns), 1-based.
class TFileList : public CList_AC {
public:
    TFile* FileAt(ArrayIndex_AC index) const { return static_cast<TFile*>(At(index)); }
    // The position of the entry with the same name (compared as the file system's text order) and folder, or -1.
    SInt32 GetFilePosition(TFile* file) const;
    bool CheckIfFileExistsInList(TFile* file) const { return GetFilePosition(file) != -1; }
};

// How long a file must stay unchanged (size and modification time) before it counts as written to the end.
constexpr UInt32 kFileSettleTicks = 60;
// A picture met while it is fresh is looked at again after this long: unchanged, its writer is taken to be done
// with it (it is still taken only when it reads whole), so a finished picture waits no settling time.
constexpr int kShortLookMilliseconds = 25;
// How long a file that stays unchanged but is not a whole picture is waited for before it is reported.
constexpr UInt32 kIncompleteGiveUpTicks = 600;
// Beyond this many recorded items a poll with the folder unchanged trims the hot folder ('drng'), keeping the last.
constexpr SInt32 kTrimAboveCount = 30;
constexpr SInt32 kTrimKeepCount = 10;
// Folders of more files are read as one list sorted by name at sitting start.
constexpr SInt32 kSortedScanAboveCount = 50;
// The barcode unit's windows: its preparation (left with 'ok  ' to go on) and the wait while its helper matches
// the unit's IDs with the card's pictures.
enum : SInt16 { kBarcodeUnitWindow = 8001, kBarcodeMatchingWindow = 8002 };
// The folder in the application folder the barcode unit's pictures are copied into.
constexpr const char* kBarcodeTemporaryFolderName = "NELV TEMP FOLDER";
// Asks whether the hot folder's files are kept (item 1) or deleted.
constexpr SInt16 kKeepHotFolderFilesAlert = 1054;
// The file beside the sitting's pictures that tells which hot-folder file each copy came from, so that a copy made
// before the station stopped is not made again.
constexpr const char* kIntakeJournalName = ".nelv-intake";

// The sitting folder in the main images folder that the intake of the hot folder was in when the station stopped:
// the newest whose journal took a picture that is still in the hot folder as it was; none when no sitting was
// under way (its pictures gone from the hot folder or never taken).
std::optional<std::filesystem::path> SittingWithPicturesOf(const std::filesystem::path& mainImagesFolder,
                                                           const std::filesystem::path& hotFolder);

// An input handler and, for the input types that have one, the current camera handler at once: its camera side has
// no camera to take a picture with.
class TDummyCameraHandler : public TCameraInputHandler {
public:
    TDummyCameraHandler();
    ~TDummyCameraHandler() override;
    void IDummyCameraHandler();

    // Polling
    bool Check4NewFiles() override;
    bool Check4NewFilesOnly() override;
    void RemoveFromOtherLists(TFile* file) override;
    void ExitToMain() override {}

    // Sitting stages
    // The barcode unit's preparation (sitting mode 5 with files as the source); 0 to go on, -1 to stop.
    SInt16 ProcessFunction1() override;
    // Chooses the watched folder: the card's folder, the one its path names on the card, or the operator's choice;
    // 0, or -1 when there is none.
    SInt16 FindCamera() override;
    SInt16 ProcessFunction5() override { return 0; }
    SInt16 ProcessFunction6() override;
    // The copy at sitting start.
    SInt16 ProcessFunction7() override;
    // What happens to the files already in the hot folder at sitting start.
    SInt16 ProcessFunction8() override;
    SInt16 ProcessFunction11() override;
    void DeleteAllandRestartSitting() override;

    // Status
    // Icon 1217 and "Polling … Hot Folder…" with the card's volume and folder.
    SInt16 GetIconAndStatusText(CStr255_AC& text) override;

    // The temporary capture file
    // Takes the newest whole picture of the hot folder as the temporary capture file (when there is none yet) and
    // answers its full-size or preview picture.
    GWorldPtr GetImageFromCamera(bool deleteAfter, bool fullSize) override;
    void DeleteTempFiles() override;

    // Own operations
    void ClearDummyFileList();
    // The next poll scans the watched folder again, whatever its modification date says.
    void ForgetFolderDate() { fFolderModDate = 0; }
    bool IsValidImageFile(TFile* file);
    // Scans the watched folder by index; the number of pictures added.
    SInt16 AddFilesToList3(bool add, bool progress, bool rescan);
    // The same over the folder's files as one list sorted by name (large folders).
    SInt16 AddFilesToList4(bool add, bool progress, bool rescan);
    // Records the hot folder's new files as a scan does, without taking them; the number of new whole files that
    // can be opened for writing, `spec` naming the last one.
    SInt16 GetNewFileSavedInHotFolder(FSSpec* spec);
    // Scans every visible sub-folder of the folder (its volume and own ID), depth first; 0, or -99 when cancelled.
    // The caller restores the watched location afterwards.
    SInt16 AddAllFilesInSubFoldersToList(const FSSpec& folder);

    // What tests look at
    TFileList* GetDummyFileList() const { return fDummyFileList.get(); }
    // The copies made into the sitting folder (the camera side's saved-file list).
    const std::vector<FSSpec>& GetSavedFiles() const { return fSavedFiles; }
    // Starts watching the hot folder for changes (done by the first poll; tests call it to be sure the watcher
    // runs before they write).
    void WatchHotFolder();

protected:
    // Copies the original into the sitting folder under the sitting's naming (the camera side's road); noErr with
    // the copy's location.
    virtual OSErr SaveCopyInSittingFolder(TFile* original, FSSpec& copy);
    // The copies are made whole or not at all, each noted in the sitting folder's intake journal before it takes
    // its name; a copy noted there by an earlier run is not made again.
    OSErr CopyIntoSittingFolder(const FSSpec& source, FSSpec& destination, bool overwrite) override;
    bool EarlierCopyOf(const FSSpec& source, FSSpec& copy) override;
    // The watched folder's modification date (GetFolderModificationDate of the hot-folder location).
    virtual OSErr ReadFolderDate(UInt32& date);

private:
    // What a scan found of one visible file.
    // ready: whole and settled; beingWritten: changed lately; notWhole: settled but not a whole picture yet;
    // reported: given up on and reported.
    enum class FileState { ready, beingWritten, notWhole, reported };
    FileState LookAtFile(TFile* file);
    // Whether a fresh picture's size and modification time stay as they are over the short look.
    bool StillOverAShortLook(TFile* file, const std::filesystem::path& path, std::uintmax_t size,
                             std::int64_t modified);
    // The barcode unit's copy at sitting start: the pictures go to the temporary folder, its helper matches them
    // with the unit's IDs, and the sitting folder's pictures are listed; 0, or -1 when the copy cannot go on.
    SInt16 BarcodeUnitCopy();
    // Deletes the originals whose copies were added to the list and are found whole beside them, and takes them
    // out of the record; the `keepLast` items recorded last are left alone. Nothing else is ever deleted: an item
    // the station did not take, or whose copy failed or went, is the only copy there is.
    void DeleteCopiedOriginals(SInt32 keepLast = 0);
    void ReportIncomplete(TFile* file);
    // Copies (or with 'copy' off takes) a recorded picture and adds it to the list; false when the list refused it.
    // With a progress window shown, it names the copy and counts the pictures taken.
    bool TakePicture(TFile* file, SInt16& added, TMyProgressIndicator* shown);
    void RecordHere(TFile* file, SInt32& recordedHere);
    // The folder's item count and how many of its items are recorded, once the vanished ones are forgotten.
    void CountItems(SInt16 vRefNum, SInt32 dirID, SInt32& itemCount, SInt32& recordedHere);
    // Forgets the recorded items of the folder that are no longer there under their recorded names.
    void ForgetVanishedItems(SInt16 vRefNum, SInt32 dirID);

    std::unique_ptr<TFileList> fDummyFileList;
    SInt16 fDeferralCount = 0;
    bool fValidityCheck = true;
    bool fForcedScan = false;
    SInt16 fCopiedCount = 0;
    std::vector<FSSpec> fSavedFiles;
    // The recorded originals whose copies joined the list, with each copy's location: only these are deleted.
    std::map<TFile*, FSSpec> fCopiedOriginals;

    // A file's size and modification time when last looked at, and the tick since which they stand.
    struct Look {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        UInt32 since = 0;
        bool reported = false;
    };
    std::map<std::string, Look> fLooks;

    std::unique_ptr<fsevents::FSEventStream> fWatcher;
    std::string fWatchedPath;
    std::shared_ptr<std::atomic<UInt32>> fChangeCount;
    UInt32 fChangeCountSeen = 0;
};

// The modification date of the folder whose directory ID is the location's parent ID (seconds since 1904).
OSErr GetFolderModificationDate(UInt32& date, const FSSpec* location);
// The access an open file was granted, from its control block: 4 write shared with others, 3 write, 1 read only.
// The system checked the volume's access privileges when it granted the open, so a file of a locked (read-only)
// volume never has write access here. The file layer's result (rfNumErr for a file that is not open).
OSErr GetPermission(SInt16 fileRef, SInt16* permission);
// Whether the name marks a camera program's temporary file: upper-cased, it contains "TMP" or "TEMP".
bool isCanonCameraTempFile(const CStr255_AC& name);
// The directory ID of the folder the path names on the current card volume (its folders separated by ':' or '/',
// from the volume's root); -1 when there is none.
SInt32 pathName2DirID(const CStr255_AC& path);
// The prompt of the folder choice when the card's folder is not known.
constexpr SInt16 kChooseCardFolderPrompt = 12;
