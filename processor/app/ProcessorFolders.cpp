/*
 * Finds the folders the processor works in, and makes the missing ones where the settings permit
 * it. Stored folders are first sought through their aliases; a record whose alias fails may fall
 * back to a folder of fixed name in the application folder, so FindApplicationFolder has to fill
 * appvRefNum and appDirID before the set-up functions run. The results go back into the shared
 * preference records, which the other functions here then read. The spool folder carries its own
 * working folders and a lock file, and LockSpoolFolder keeps the lock it took for the life of the
 * program or until another folder's lock replaces it.
 */
#include "processor/app/ProcessorFolders.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "foundation/Volumes.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/Files.h"
#include "platform/posix/FileLock.h"
#include "platform/posix/NoFollowFile.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"

#include "processor/output/OutputSettings.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace processor {

// Both stay 0 until FindApplicationFolder succeeds. The default folders below are looked up and
// made relative to this pair.
SInt16 appvRefNum = 0;
SInt32 appDirID = 0;
FSSpec gNelvPrefsFSSpec{};

namespace {

// In a record's volume field this value says that no folder is stored. It is tested before the
// disk is asked about the directory.
constexpr SInt16 kUnset = -9999;

// A folder as its own volume and id: a folder that is a mount point is the root of its own volume, not a folder of
// the volume it is mounted on.
struct OwnFolder {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
};

// The folder of that name inside the folder (volume, own id), made when missing; its own volume and id, or none.
std::optional<OwnFolder> folderInside(const char* name, SInt16 vRefNum, SInt32 dirID) {
    FSSpec folder{};
    if (createNewFolder(CStr255_AC(name), vRefNum, dirID, &folder) != noErr || folder.parID <= 0)
        return std::nullopt;
    // An FSSpec names a folder by its parent's volume and ID plus a name, which is not enough for
    // a caller that wants to make items inside it. The spec is therefore turned into a path and
    // FolderID asked for the folder's own pair. With a disk mounted on the folder, that pair
    // belongs to the mounted disk, not to vRefNum.
    FSSpec item{};
    const std::optional<std::filesystem::path> path =
        FSMakeFSSpec(vRefNum, dirID, CStr255_AC(name), &item) == noErr ? files::SpecPath(item) : std::nullopt;
    OwnFolder own;
    if (!path || !files::FolderID(*path, &own.vRefNum, &own.dirID) || own.dirID <= 0)
        return std::nullopt;
    return own;
}

bool existingFolder(const tFolderFSSpec& folder) {
    FSSpec spec{};
    // Relies on tFolderFSSpec beginning with the fields of an FSSpec in the same layout; a field
    // put in front of them would break this copy and the others like it.
    std::memcpy(&spec, &folder, sizeof spec);
    return folder.vRefNum != kUnset && IsExistingDirectory(spec);
}

// A stored folder found through its alias; else, with its default flag on, the default folder of that name in the
// application folder, made when missing, and its alias stored. True when the record names an existing folder.
bool resolveOrMakeDefault(tFolderFSSpec& folder, const char* defaultName) {
    // The alias alone does not settle it: what it leads to must also be a directory that exists
    // now.
    if (validateIfAliasHandle(folder) && existingFolder(folder))
        return true;
    if (folder.optionFlag1 == 0)
        return false;
    // Called for making the folder; its own ID is not needed, because the record stores the folder
    // as parent, volume and name, which the spec below supplies.
    if (!folderInside(defaultName, appvRefNum, appDirID))
        return false;
    FSSpec spec{};
    if (FSMakeFSSpec(appvRefNum, appDirID, CStr255_AC(defaultName), &spec) != noErr)
        return false;
    std::memcpy(&folder, &spec, sizeof spec);
    // The copy above covers just the FSSpec part of the record, so the volume name is set
    // separately. The alias is saved last, when the record describes the new folder completely.
    GetVolumeNameFromVRefNum(folder.volumeName, appvRefNum);
    SaveFSSpecAsAliasHandle(folder);
    return true;
}

// Takes a Pascal string: byte 0 is the length and the text starts at byte 1. "Nelv-Old" passes,
// since its first four letters in capitals are NELV; "Nel" has length 3 and fails before any
// letter is read.
bool beginsWithNelv(ConstStr255Param name) {
    if (name[0] < 4)
        return false;
    const char* nelv = "NELV";
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(name[1 + i])) != nelv[i])
            return false;
    return true;
}

} // namespace

bool FindApplicationFolder() {
    return files::FolderID(cocoa::ApplicationFolder(), &appvRefNum, &appDirID);
}

// Works from the spool volume and directory ID in the print-server record, so both must be up to
// date before the call. A folder that fails does not stop the rest: the later ones are still
// tried, and the result tells of the failure afterwards.
OSErr createImageAndJobFolders() {
    tPrintServerPrefs& f = *getMyPrintServerPrefs();
    const SInt16 volume = f.spoolVRefNum;
    const SInt32 spool = f.spoolDirID;
    OSErr result = noErr;
    // Each folder with its own volume: one of them may be a mount point of its own. The record is packed (its
    // directory IDs lie at odd offsets), so the place found is handed back by value and stored member by member,
    // never through a reference into the record. A folder not found keeps its stored directory ID.
    auto make = [&](const char* name) {
        if (const std::optional<OwnFolder> own = folderInside(name, volume, spool))
            return std::pair<SInt16, SInt32>(own->vRefNum, own->dirID);
        if (result == noErr)
            result = dirNFErr;
        // Directory ID 0 is the mark for "not found" that the callers below test; folderInside
        // does not return an ID of 0 or less.
        return std::pair<SInt16, SInt32>(volume, 0);
    };
    std::pair<SInt16, SInt32> found = make(kProcessorImagesFolderName);
    f.imagesVRefNum = found.first;
    if (found.second != 0)
        f.imagesDirID = found.second;
    found = make(kProcessorPrintJobsFolderName);
    f.printJobsVRefNum = found.first;
    if (found.second != 0)
        f.printJobsDirID = found.second;
    found = make(kProcessorFinishedJobsFolderName);
    f.finishedJobsVRefNum = found.first;
    if (found.second != 0)
        f.finishedJobsDirID = found.second;
    found = make(kProcessorUnknownJobsFolderName);
    f.unknownJobsVRefNum = found.first;
    if (found.second != 0)
        f.unknownJobsDirID = found.second;
    found = make(kProcessorDatabaseFolderName);
    f.databaseVRefNum = found.first;
    if (found.second != 0)
        f.databaseDirID = found.second;
    // This folder has no field in the record, so its place is dropped; a failure still counts
    // towards the result.
    make(kProcessorGraphicsFolderName);
    return result;
}

bool SpoolFolderExists() {
    const tPrintServerPrefs& f = *getMyPrintServerPrefs();
    return f.spoolVRefNum != kUnset && IsExistingDirectory(f.spoolVRefNum, f.spoolDirID);
}

// The lock and the identity of its folder are static, so a repeated call for the same folder
// returns at once. On any failure the lock held before stays held, and heldFolder still describes
// it. The text in why is set when taking the lock fails, not when there is no folder.
SpoolFolderLock LockSpoolFolder(std::string* why) {
    static std::unique_ptr<posix::FileLock> held;
    static posix::FileIdentity heldFolder{};
    const tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    const std::optional<std::filesystem::path> folder =
        SpoolFolderExists() ? files::FolderPath(prefs.spoolVRefNum, prefs.spoolDirID) : std::nullopt;
    const std::optional<posix::FileIdentity> identity = folder ? posix::IdentityOfItem(*folder) : std::nullopt;
    if (!identity)
        return SpoolFolderLock::kNoFolder;
    // The folder is compared by identity, not by path, so another folder put at the same path
    // counts as a change. The lock file must also still be at its path: a lock on a file that was
    // removed or replaced would not keep out a program that opens the new one.
    if (held && heldFolder == *identity && held->IsStillAtPath())
        return SpoolFolderLock::kLocked;
    posix::FileError error;
    bool heldElsewhere = false;
    // A moment's wait: a program that only looks whether the folder is in use holds the lock for an instant.
    std::unique_ptr<posix::FileLock> lock = posix::FileLock::TryLockFor(
        *folder / kSpoolFolderLockFile, std::chrono::milliseconds(500), &error, &heldElsewhere);
    if (!lock) {
        if (why != nullptr)
            *why = error.message;
        return heldElsewhere ? SpoolFolderLock::kHeldElsewhere : SpoolFolderLock::kFailed;
    }
    // The assignment releases the previous lock only now, with the new one already in hand, so
    // there is no moment without a lock during a change of folder.
    held = std::move(lock);
    heldFolder = *identity;
    return SpoolFolderLock::kLocked;
}

bool SetUpSpoolFolder() {
    tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    // The print-server record keeps its folder in another type, so a tFolderFSSpec is put together
    // from it, with the fixed alias ID, to go through the same alias check as the other folders.
    tFolderFSSpec stored{};
    std::memcpy(&stored, &prefs.spoolFolderSpec.spec, sizeof(FSSpec));
    std::memcpy(stored.volumeName, prefs.spoolFolderSpec.volumeName, sizeof stored.volumeName);
    stored.aliasID = kPrintServerFolderAliasID;
    if (validateIfAliasHandle(stored) && existingFolder(stored)) {
        FSSpec spec{};
        std::memcpy(&spec, &stored, sizeof spec);
        const CStr255_AC defaultName(kProcessorSpoolFolderName);
        // Only a folder the processor or the station named as its own takes the default name.
        if (beginsWithNelv(spec.name) && CStr255_AC(ConstStr255Param(spec.name)) != defaultName) {
            FSSpec renamed{};
            // Renames only if nothing has the default name yet: fnfErr means that the parent
            // exists and the name is free. If the name is taken or the rename fails, spec keeps
            // the old name and the set-up goes on with it.
            if (FSMakeFSSpec(spec.vRefNum, spec.parID, defaultName, &renamed) == fnfErr &&
                files::ReplaceFile(spec, renamed) == noErr) {
                spec = renamed;
                // The alias is stored again because the folder now has a new name.
                SaveFSSpecAsAliasHandle(spec, kPrintServerFolderAliasID);
            }
        }
        prefs.spoolFolderSpec.spec = spec;
        prefs.spoolVRefNum = spec.vRefNum;
        // The spec's parID is the parent's ID, while spoolDirID must hold the folder's own. The
        // working folders are made with it on the next step, so the order matters.
        prefs.spoolDirID = GetFolderDirID(spec);
        createImageAndJobFolders();
        return SpoolFolderExists();
    }
    if (prefs.createMissingSpoolFolder == 0)
        return false;
    // The search and the creation work on local copies; if both fail, the function returns with
    // the record as it was.
    tmyFSSpec spoolSpec = prefs.spoolFolderSpec;
    SInt16 volume = prefs.spoolVRefNum;
    SInt32 dirID = prefs.spoolDirID;
    SInt16 found = volume;
    bool have = AttemptToFindFolder(prefs.spoolVRefNum, dirID, spoolSpec, found);
    if (have) {
        // A search that succeeds may have found the folder on another volume than the stored one,
        // and this is the volume to keep.
        volume = found;
    } else {
        have = AttemptToCreateDefaultFolder(true, volume, dirID, &spoolSpec, CStr255_AC(kProcessorSpoolFolderName),
                                            CStr255_AC("SPOOLER FOLDER"), nullptr);
    }
    if (!have)
        return false;
    prefs.spoolFolderSpec = spoolSpec;
    prefs.spoolVRefNum = volume;
    prefs.spoolDirID = dirID;
    SaveFSSpecAsAliasHandle(spoolSpec.spec, kPrintServerFolderAliasID);
    // Checked through the record just written, so that no working folders are made from a place
    // that does not exist.
    if (SpoolFolderExists())
        createImageAndJobFolders();
    return SpoolFolderExists();
}

void SetUpPrintToFileFolder() {
    tPrintToFilePrefs* prefs = getMyPrintToFilePrefs();
    // Works on a copy, which goes back whether or not a folder was found. The caller gets no
    // result and has to look at the record.
    tFolderFSSpec folder = prefs->folder;
    resolveOrMakeDefault(folder, kProcessorPrintToFileFolderName);
    prefs->folder = folder;
}

// Unlike the other folders, the default here is a folder inside a folder: the print center's
// folder is made first, then its job folders, and the record is pointed at one of those. Each
// early return after the alias check leaves the record untouched.
void SetUpPrintCenterFolders() {
    tProcessedJobsPrefs* prefs = getMyProcessedJobsPrefs();
    tFolderFSSpec folder = prefs->folder;
    if (validateIfAliasHandle(folder) && existingFolder(folder)) {
        prefs->folder = folder;
        return;
    }
    if (folder.optionFlag1 == 0)
        return;
    // The print center's folder may be a mount point: its folders are made on its own volume.
    const std::optional<OwnFolder> center = folderInside(kPrintCenterFolderName, appvRefNum, appDirID);
    if (!center)
        return;
    // Failures are not looked at here. The one folder that matters to the record is checked by the
    // FSMakeFSSpec call that follows.
    for (const char* name : kPrintCenterJobFolderNames)
        folderInside(name, center->vRefNum, center->dirID);
    FSSpec toBePrinted{};
    // Index 5 is the sixth name, "Jobs To Be Printed"; reordering the array would send the
    // processed jobs to another folder.
    if (FSMakeFSSpec(center->vRefNum, center->dirID, CStr255_AC(kPrintCenterJobFolderNames[5]), &toBePrinted) != noErr)
        return;
    std::memcpy(&folder, &toBePrinted, sizeof toBePrinted);
    GetVolumeNameFromVRefNum(folder.volumeName, center->vRefNum);
    SaveFSSpecAsAliasHandle(folder);
    prefs->folder = folder;
}

int RemoveLeftoverPrinterDataFiles() {
    FSSpec folder{};
    std::memcpy(&folder, &getMyProcessedJobsPrefs()->folder, sizeof folder);
    const SInt32 dirID = GetFolderDirID(folder);
    // A directory ID of 0 is taken as no folder, and nothing is removed.
    const auto path = dirID != 0 ? files::FolderPath(folder.vRefNum, dirID) : std::nullopt;
    if (!path)
        return 0;
    // The names are gathered first and removed afterwards, because it is unspecified whether a
    // directory iterator sees changes made while it runs.
    std::vector<std::filesystem::path> leftovers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*path, ec))
        if (IsPrinterDataTemporaryName(entry.path().filename().string()))
            leftovers.push_back(entry.path());
    int removed = 0;
    for (const std::filesystem::path& file : leftovers) {
        // Counts the data files that were really deleted. The sidecar is removed too, but neither
        // its removal nor its absence changes the number.
        if (std::filesystem::remove(file, ec))
            ++removed;
        std::filesystem::remove(files::SidecarPath(file), ec);
    }
    return removed;
}

void SetUpPrintToFileSetFolders() {
    // Sets are numbered from 1. They share one default name, so all sets that fall back to the
    // default end up in the same folder.
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set) {
        tSpecialPrintToFilePref* record = getMyPrintToFileSetPrefs(set);
        tFolderFSSpec folder = record->folder;
        resolveOrMakeDefault(folder, kPrintToFileSetFolderName);
        record->folder = folder;
    }
}

void SetUpPrintToCDSetFolder() {
    tPrintToCDPref* record = getMyPrintToCDSetPrefs();
    tFolderFSSpec folder = record->folder;
    resolveOrMakeDefault(folder, kPrintToCDSetFolderName);
    record->folder = folder;
}

void SetUpWebUploadFolder() {
    tSpecialPrintToFilePref* record = getMyWebUploadPrefs();
    tFolderFSSpec folder = record->folder;
    // The record is written only on success, so a folder on a volume that is not there now keeps
    // its stored place.
    if (validateIfAliasHandle(folder))
        record->folder = folder;
}

void ResolveStoredFolders() {
    tProcessedJobsPrefs* processed = getMyProcessedJobsPrefs();
    tFolderFSSpec folder = processed->folder;
    if (validateIfAliasHandle(folder))
        processed->folder = folder;
    tPrintToFilePrefs* printToFile = getMyPrintToFilePrefs();
    folder = printToFile->folder;
    if (validateIfAliasHandle(folder))
        printToFile->folder = folder;
    SetUpWebUploadFolder();
    tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    FSSpec spool{};
    // Volume, ID and spec are replaced together, and only when the alias leads to an existing
    // directory; otherwise the record keeps its previous spool folder. The working folders depend
    // on these fields and come last.
    if (validateIfAliasHandle(spool, kPrintServerFolderAliasID) && IsExistingDirectory(spool)) {
        prefs.spoolFolderSpec.spec = spool;
        prefs.spoolVRefNum = spool.vRefNum;
        prefs.spoolDirID = GetFolderDirID(spool);
        createImageAndJobFolders();
    }
}

void SetUpPreferencesFolder() {
    // The result is not needed: the spec below is built from parent and name, not from the
    // folder's own ID.
    folderInside(kProcessorPreferencesFolderName, appvRefNum, appDirID);
    FSMakeFSSpec(appvRefNum, appDirID, CStr255_AC(kProcessorPreferencesFolderName), &gNelvPrefsFSSpec);
}

} // namespace processor
