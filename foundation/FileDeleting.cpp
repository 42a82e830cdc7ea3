// Deleting and moving files over the catalog calls.

#include "foundation/FileDeleting.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/files/Files.h"
#include "platform/macapp/TDocument.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The program's own folders (ƒ is Mac OS Roman 0xC4), whose files are never emptied by a folder walk.
const char* const kProtectedFolderNames[] = {
    "NODES FOLDER \xC4",         "TEMPLATES FOLDER \xC4",          "CHROMAKEY TEMPLATES FOLDER \xC4",
    "NELV GRAPHICS FOLDER \xC4", "NELV MISCELLANEOUS FOLDER \xC4", "NELV-SPOOLER FOLDER \xC4",
    "Nelv OS-X SpoolFolder",     "NELV-PROCESSOR FOLDER",
};

// A Pascal string: the leading byte 9 counts the nine characters of ".DS_Store", so a change of
// the name needs a change of that byte too.
const unsigned char kDSStore[] = "\x09.DS_Store";

// Either error concerns the whole volume, not one file: the next delete on it would fail the same
// way, which is why the walks end on it.
bool isVolumeLockError(OSErr err) {
    return err == vLckdErr || err == wPrErr;
}

void show(const char* text) {
    DisplayNormalMessage(text);
}

// `format` must take exactly one int, the error code; text beyond 127 characters is cut.
void showCode(const char* format, OSErr err) {
    char message[128];
    std::snprintf(message, sizeof message, format, int(err));
    DisplayNormalMessage(message);
}

bool isProtectedName(ConstStr255Param name) {
    for (const char* protectedName : kProtectedFolderNames) {
        Str255 p;
        p[0] = 0;
        ctopStrcpy(p, protectedName);
        if (pstrcomp2(name, p))
            return true;
    }
    return false;
}

// The item count of a folder (read with index -1), or the catalog's error.
OSErr folderCount(const FSSpec& folderRef, SInt16* count) {
    CInfoPBRec pb;
    // The null name makes `folderRef.parID` alone pick the folder, so callers may pass a spec
    // whose name is that of a file inside it. A failed read gives a count of 0.
    OSErr err = readFolderItself(folderRef.vRefNum, folderRef.parID, nullptr, &pb);
    *count = err == noErr ? SInt16(pb.dirInfo.ioDrNmFls) : 0;
    return err;
}

// A catalog count of 0 is not taken as final: the folder is counted again by
// GetSpecialNumberOfFiles. That also happens after a failed folderCount, which leaves 0.
SInt16 countOrVisibleCount(const FSSpec& folderRef, SInt16 count) {
    return count == 0 ? GetSpecialNumberOfFiles(folderRef.vRefNum, folderRef.parID) : count;
}

// One entry of a folder walk. The record describes a file or a folder, so IsFolder has to be asked
// before its `dirInfo` fields are used.
struct Item {
    Str255 name;
    CInfoPBRec pb;
};

// Indexes start at 1. False means that nothing could be read there, whether the index is past the
// end or the call failed; callers cannot tell which.
bool readItem(const FSSpec& folderRef, SInt16 index, Item& item) {
    std::memset(&item.pb, 0, sizeof item.pb);
    return myPBGetCatInfoSyncIndex(folderRef.vRefNum, folderRef.parID, index, item.name, &item.pb) == noErr;
}

// The folder reference of a sub-folder read from a walk.
FSSpec subFolderRef(const FSSpec& folderRef, const Item& item) {
    // In a folder reference `parID` is the folder's own ID, not its parent's. An FSSpec name holds
    // 63 characters: of an 80-character name 64 bytes are copied, and the length byte, still 80,
    // is then set to 63.
    FSSpec ref{};
    ref.vRefNum = folderRef.vRefNum;
    ref.parID = item.pb.dirInfo.ioDrDirID;
    std::memcpy(ref.name, item.name, std::min<size_t>(item.name[0], 63) + 1);
    ref.name[0] = std::min<UInt8>(item.name[0], 63);
    return ref;
}

// How much deleteOneFile shows: Full gives result codes and a text for a failed step, ResultsOnly
// just the codes, Silent nothing.
enum class Reporting { Full, ResultsOnly, Silent };

// Unlocks and deletes one file of a folder, reporting each step as the walk asks. `stop` is set when the volume
// is locked or write-protected.
OSErr deleteOneFile(SInt16 vRefNum, SInt32 folderID, ConstStr255Param name, Reporting reporting, bool& stop) {
    stop = false;
    FSSpec spec;
    OSErr err = FSMakeFSSpec(vRefNum, folderID, name, &spec);
    if (reporting != Reporting::Silent)
        displayFileResultCode(err);
    if (err != noErr)
        return err;
    // The file lock is cleared first, since a locked file refuses deletion. A failure here that is
    // not a volume lock does not end the attempt: the delete is still tried and its result is the
    // answer.
    err = FSpRstFLock(&spec);
    if (reporting != Reporting::Silent) {
        displayFileResultCode(err);
        if (err != noErr && reporting == Reporting::Full)
            show("Unable to FSpRstFLock");
    }
    if (isVolumeLockError(err)) {
        if (reporting == Reporting::Full)
            show("err==vLckdErr || err==wPrErr");
        stop = true;
        return err;
    }
    err = FSpDelete(&spec);
    if (reporting != Reporting::Silent) {
        displayFileResultCode(err);
        if (err != noErr && reporting == Reporting::Full)
            show("Unable to FSpDelete");
    }
    return err;
}

// ImageFiles and VisibleFiles pass over invisible files except .DS_Store, which goes silently;
// AllFiles takes invisible files like the others. Sub-folders stay untouched in each case.
enum class Which { ImageFiles, VisibleFiles, AllFiles };

OSErr deleteFilesOfFolder(const FSSpec& folderRef, Which which) {
    SInt16 count = 0;
    OSErr err = folderCount(folderRef, &count);
    if (err != noErr) {
        if (which == Which::AllFiles) {
            show("Inside deleteAllVisAndInvisFilesInFolder!\rUnable to PBGetCatInfoSync on folder FSSpec");
        } else {
            show("Inside deleteAllFilesInFolder!\rUnable to PBGetCatInfoSync on folder FSSpec");
            char message[400];
            // The name is a Pascal string without a terminating zero, so it goes through a
            // std::string built from its length byte before %s may read it.
            std::snprintf(message, sizeof message, "FSSpec MAY NOT Exist for:\rvRefNum: %i\rDirID: %i\rfilename: %s",
                          int(folderRef.vRefNum), int(folderRef.parID),
                          std::string(reinterpret_cast<const char*>(folderRef.name + 1), folderRef.name[0]).c_str());
            show(message);
        }
        return err;
    }
    count = countOrVisibleCount(folderRef, count);
    OSErr result = noErr;
    // The walk runs from the last index down because a delete moves later items up one place.
    // Going upward through A, B, C, deleting A would put B at index 1 while the loop went on to 2
    // and missed it.
    for (SInt16 i = count; i >= 1; --i) {
        Item item;
        if (!readItem(folderRef, i, item) || IsFolder(item.pb))
            continue;
        bool stop = false;
        if (!IsVisible(item.pb) && which != Which::AllFiles) {
            if (pstrcomp2(item.name, kDSStore))
                result = deleteOneFile(folderRef.vRefNum, folderRef.parID, item.name, Reporting::Silent, stop);
            continue;
        }
        if (which == Which::ImageFiles && !NamingIsPictureFile(CStr255_AC(item.name)))
            continue;
        result = deleteOneFile(folderRef.vRefNum, folderRef.parID, item.name, Reporting::Full, stop);
        if (stop)
            break;
    }
    return result;
}

// Names compared as the Mac compared them here: upper-cased, accents removed.
std::string comparable(ConstStr255Param name) {
    // The conversion works in place, so it is done on a copy; the caller's name, later needed for
    // the delete, keeps its spelling.
    Str255 copy;
    std::memcpy(copy, name, size_t(name[0]) + 1);
    myUppercaseStripDiacritics(copy);
    return std::string(reinterpret_cast<const char*>(copy + 1), copy[0]);
}

// The files of a picture: the name itself, or the name followed by an extension.
bool isFileOfPicture(const std::string& itemName, const std::string& pictureName) {
    // Both names must already have gone through `comparable`. An item name shorter than the
    // picture name fails this test, so the index below stays within the string: for "IMG_1.JPG"
    // and "IMG_1" it looks at character 5, the dot.
    if (itemName.compare(0, pictureName.size(), pictureName) != 0)
        return false;
    return itemName.size() == pictureName.size() || itemName[pictureName.size()] == '.';
}

// The move of myTFileMoveFile, answering where the file went.
OSErr moveFile(TFile* file, SInt16 vRefNum, SInt32 dirID, bool withResourceFork, FSSpec* moved,
               const std::string* nameThere = nullptr) {
    if (file == nullptr)
        return paramErr;
    FSSpec source;
    file->GetFileSpec(source);
    FSSpec destination = source;
    destination.vRefNum = vRefNum;
    destination.parID = dirID;
    if (nameThere != nullptr) {
        destination.name[0] = UInt8(std::min<size_t>(nameThere->size(), 63));
        std::memcpy(destination.name + 1, nameThere->data(), destination.name[0]);
    }
    flushOneVolume(source.vRefNum);
    ShellServeEventsOnce();
    flushOneVolume(source.vRefNum);
    // Without replace, a taken name turns into a free " copy" name and `destination` is updated to
    // it. The later steps must therefore use `destination` as it comes back, not the name asked
    // for.
    OSErr err = copyTheFile(source, destination, false);
    flushOneVolume(destination.vRefNum);
    if (err == noErr && withResourceFork) {
        err = myNewCopyResourceFork(source, destination);
        // The source is kept whole: its copy goes, as it lacks the resource fork.
        if (err != noErr)
            FSpDelete(&destination);
    }
    if (err != noErr) {
        showCode("Cannot Copy and Move File!\rError Code = %i", err);
        return err;
    }
    // The source goes only after its copy is complete. If this delete fails, both files exist:
    // `moved` still names the copy, but the error is returned, so a caller must check the result
    // before treating the move as done.
    err = FSpDelete(&source);
    if (err != noErr)
        showCode("Problem with aFile->DeleteCFile!\rError Code = %i", err);
    flushOneVolume(source.vRefNum);
    if (moved)
        *moved = destination;
    return err;
}

} // namespace

// Unlike deleteOneFile, this does not clear the file lock first, so a locked file comes back as an
// error.
OSErr myFSpDelete(const FSSpec& spec) {
    OSErr err = FSpDelete(&spec);
    displayFileResultCode(err);
    if (err == dupFNErr) {
        DisplayNormalMessage(kFileErrorStrings, 12);
        showCode("Problem with FSpDelete! Error Code = %i", err);
    } else if (err != noErr) {
        showCode("Problem with FSpDelete! Error Code = %i", err);
    }
    return err;
}

// Empties a folder and, by calling itself, its sub-folders, but leaves the folders themselves
// standing. The name check and the volume question are repeated at every level. A refusal gives
// -1, which is no volume error, so the walk one level up goes on with its next item.
OSErr specialDeleteAllFilesInFolder(const FSSpec& folderRef) {
    // The check goes by name alone, so the caller must fill in `folderRef.name` as well as the ID.
    if (isProtectedName(folderRef.name)) {
        show("Attempting to delete files from a folder created by NELV-2000; this in NOT allowed, please call "
             "Quendrel!!!");
        return -1;
    }
    if (folderRef.vRefNum == StationTemplatesFolder().vRefNum || folderRef.vRefNum == StationSittingDirectoryVolume()) {
        const unsigned char empty[1] = {0};
        // Puts the folder's name into the alert text; the other three places get an empty Pascal
        // string. Answer 1 leaves the folder as it is.
        ParamText(folderRef.name, empty, empty, empty);
        if (MacAppAlert(kConfirmDeleteOnProgramVolumeAlert) == 1)
            return -1;
    }
    SInt16 count = 0;
    OSErr result = folderCount(folderRef, &count);
    count = countOrVisibleCount(folderRef, count);
    for (SInt16 i = count; i >= 1; --i) {
        Item item;
        if (!readItem(folderRef, i, item))
            continue;
        if (IsFolder(item.pb)) {
            result = specialDeleteAllFilesInFolder(subFolderRef(folderRef, item));
            // A locked volume found deep down travels up as the result and ends the walk at each
            // level.
            if (isVolumeLockError(result))
                break;
            continue;
        }
        if (!IsVisible(item.pb))
            continue;
        bool stop = false;
        result = deleteOneFile(folderRef.vRefNum, folderRef.parID, item.name, Reporting::ResultsOnly, stop);
        if (stop)
            break;
    }
    return result;
}

OSErr deleteAllFilesInSubFolders(const FSSpec& folderRef) {
    SInt16 count = 0;
    OSErr result = folderCount(folderRef, &count);
    count = countOrVisibleCount(folderRef, count);
    // Counting upward works here because the sub-folders themselves are not removed, so their
    // indexes do not shift.
    for (SInt16 i = 1; i <= count; ++i) {
        Item item;
        if (!readItem(folderRef, i, item) || !IsFolder(item.pb) || !IsVisible(item.pb))
            continue;
        FSSpec standard;
        FSMakeFSSpec(folderRef.vRefNum, folderRef.parID, item.name, &standard);
        FSSpec sub = standard;
        // FSMakeFSSpec answers the parent's ID, while the emptying call expects the folder's own,
        // so `parID` is swapped. The name stays for the protected-name check.
        sub.parID = GetFolderDirID(standard);
        result = specialDeleteAllFilesInFolder(sub);
    }
    return result;
}

OSErr deleteAllValidImageFilesInFolder(const FSSpec& folderRef) {
    return deleteFilesOfFolder(folderRef, Which::ImageFiles);
}

OSErr deleteAllFilesInFolder(const FSSpec& folderRef) {
    return deleteFilesOfFolder(folderRef, Which::VisibleFiles);
}

OSErr deleteAllVisAndInvisFilesInFolder(const FSSpec& folderRef) {
    return deleteFilesOfFolder(folderRef, Which::AllFiles);
}

// `spec` holds the folder's ID and a picture's base name. "IMG_1" deletes "IMG_1", "img_1.jpg" and
// "IMG_1.tif" alike; when no file matches, the result of the folder count is returned.
OSErr deleteFileInFolder(const FSSpec& spec) {
    FSSpec folderRef = spec;
    SInt16 count = 0;
    OSErr result = folderCount(folderRef, &count);
    count = countOrVisibleCount(folderRef, count);
    std::string picture = comparable(spec.name);
    for (SInt16 i = count; i >= 1; --i) {
        Item item;
        if (!readItem(folderRef, i, item) || IsFolder(item.pb) || !IsVisible(item.pb))
            continue;
        // The whole base name must match: "IMG_1" names neither "IMG_10.jpg" nor "IMG_1 copy.jpg".
        if (!isFileOfPicture(comparable(item.name), picture))
            continue;
        bool stop = false;
        result = deleteOneFile(spec.vRefNum, spec.parID, item.name, Reporting::Full, stop);
        if (stop)
            break;
    }
    return result;
}

// Matches by prefix, more loosely than deleteFileInFolder: "IMG_1" also finds "IMG_10.jpg". The
// first match in index order wins and `spec` is rewritten to it; without a match `spec` is
// unchanged.
Boolean findFileInFolder(FSSpec& spec) {
    FSSpec folderRef = spec;
    SInt16 count = 0;
    folderCount(folderRef, &count);
    count = countOrVisibleCount(folderRef, count);
    std::string wanted = comparable(spec.name);
    for (SInt16 i = 1; i <= count; ++i) {
        Item item;
        if (!readItem(folderRef, i, item) || IsFolder(item.pb) || !IsVisible(item.pb))
            continue;
        if (comparable(item.name).compare(0, wanted.size(), wanted) == 0) {
            FSMakeFSSpec(spec.vRefNum, spec.parID, item.name, &spec);
            return true;
        }
    }
    return false;
}

Boolean myFSSpecIsTempFSSpec(const FInfo& info) {
    return info.fdType == FOUR_CHAR_CODE("tmp?") && info.fdCreator == FOUR_CHAR_CODE("tmp?");
}

OSErr myFSShowHideFile(const FSSpec* spec, Boolean show) {
    if (spec == nullptr)
        return noErr;
    // The Finder info is read, changed in one flag and written back, so type, creator and the
    // other flags survive.
    FInfo info;
    OSErr err = FSpGetFInfo(spec, &info);
    if (err != noErr)
        return err;
    if (show)
        info.fdFlags &= UInt16(~kIsInvisible);
    else
        info.fdFlags |= kIsInvisible;
    err = FSpSetFInfo(spec, &info);
    flushOneVolume(spec->vRefNum);
    return err;
}

OSErr myTFileMoveFile(TFile* file, SInt32 dirID) {
    // Tested here as well as in moveFile, because the file is asked for its volume before moveFile
    // is called.
    if (file == nullptr)
        return paramErr;
    FSSpec spec{};
    file->GetFileSpec(spec);
    return moveFile(file, spec.vRefNum, dirID, false, nullptr);
}

// Carries the resource fork along, which the overload taking just a folder ID does not.
OSErr myTFileMoveFile(TFile* file, SInt16 vRefNum, SInt32 dirID) {
    return moveFile(file, vRefNum, dirID, true, nullptr);
}

OSErr moveFileToTrash(const FSSpec& spec) {
    SInt16 trashVRefNum = 0;
    SInt32 trashDirID = 0;
    // Without a Trash the file stays where it is, and the caller hears so.
    if (OSErr err = FindFolder(kOnSystemDisk, kTrashFolderType, kDontCreateFolder, &trashVRefNum, &trashDirID);
        err != noErr)
        return err;
    // Taken before the move, while the file is still at its old place. Without a path the move
    // still goes ahead, but no record is made.
    auto original = files::SpecPath(spec);
    // A second file of the same name goes in beside the first under a free name.
    const std::string nameThere =
        files::FreeNameInTrash(std::string_view(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]));
    if (nameThere.empty())
        return dupFNErr;
    TFile file(spec);
    FSSpec moved{};
    OSErr err = moveFile(&file, trashVRefNum, trashDirID, true, &moved, &nameThere);
    // Recorded only after a complete move, and with `moved`, as the copy may have ended under
    // another name than the one asked for.
    if (err == noErr && original)
        files::RecordTrashedItem(moved, *original);
    return err;
}

OSErr moveAllFilesInFoldertoDestFolder(const FSSpec& sourceFolderRef, const FSSpec& destinationFolderRef) {
    // Every file is already where it should go; a move within the folder would leave it at its index for ever.
    if (sourceFolderRef.vRefNum == destinationFolderRef.vRefNum && sourceFolderRef.parID == destinationFolderRef.parID)
        return noErr;
    OSErr result = noErr;
    // The index advances only past items that stay. With file A, folder F and file B: A moves, F
    // becomes item 1 and is passed, B moves from index 2, and the next read there fails and ends
    // the loop. The bound keeps the SInt16 from overflowing.
    SInt16 i = 1;
    while (i < 0x7FFF) {
        Item item;
        if (!readItem(sourceFolderRef, i, item))
            break;
        if (IsFolder(item.pb) || !IsVisible(item.pb)) {
            ++i;
            continue;
        }
        CMovePBRec pb{};
        pb.ioNamePtr = item.name;
        pb.ioVRefNum = sourceFolderRef.vRefNum;
        pb.ioDirID = sourceFolderRef.parID;
        // Only the folder ID of the destination is handed over, and a catalog move works within
        // one volume, so both folders must be on the same one.
        pb.ioNewDirID = destinationFolderRef.parID;
        result = PBCatMoveSync(&pb);
        // After a move the next item takes this index; a file that stayed is passed over.
        if (result != noErr)
            ++i;
    }
    return result;
}

OSErr DeleteFolderIfEmpty(const FSSpec& folderRef) {
    SInt16 count = 0;
    OSErr err = folderCount(folderRef, &count);
    // A folder that still holds items is left alone and gives noErr, so noErr does not prove that
    // the folder is gone.
    if (err != noErr || count != 0)
        return err;
    FSSpec self{};
    self.vRefNum = folderRef.vRefNum;
    self.parID = folderRef.parID; // an empty name inside its own ID names the folder itself
    FSpRstFLock(&self);
    return FSpDelete(&self);
}

// Deletes the visible files and .DS_Store directly in the folder, then the folder. Sub-folders and
// other invisible files are not touched; with any of them left, FSpDelete refuses the folder and
// that error is the answer.
OSErr DeleteFolderAndContents(const FSSpec& folderRef) {
    SInt16 count = 0;
    folderCount(folderRef, &count);
    for (SInt16 i = count; i >= 1; --i) {
        Item item;
        if (!readItem(folderRef, i, item) || IsFolder(item.pb))
            continue;
        if (!IsVisible(item.pb) && !pstrcomp2(item.name, kDSStore))
            continue;
        bool stop = false;
        deleteOneFile(folderRef.vRefNum, folderRef.parID, item.name, Reporting::Silent, stop);
    }
    FSSpec self{};
    self.vRefNum = folderRef.vRefNum;
    self.parID = folderRef.parID;
    FSpRstFLock(&self);
    return FSpDelete(&self);
}

// Works from the inside out: if A holds only an empty B, the inner call removes B, and A, now
// empty, goes next. The folder passed in is itself kept.
OSErr DeleteEmptyFoldersInFolder(const FSSpec& folderRef) {
    SInt16 count = 0;
    folderCount(folderRef, &count);
    OSErr result = noErr;
    for (SInt16 i = count; i >= 1; --i) {
        Item item;
        if (!readItem(folderRef, i, item))
            break;
        if (!IsFolder(item.pb) || !IsVisible(item.pb))
            continue;
        FSSpec sub = subFolderRef(folderRef, item);
        if (item.pb.dirInfo.ioDrNmFls != 0)
            DeleteEmptyFoldersInFolder(sub);
        FSSpec self{};
        self.vRefNum = sub.vRefNum;
        self.parID = sub.parID;
        FSpRstFLock(&self);
        // Tried on every visible sub-folder without counting again: one that still holds items is
        // refused by FSpDelete and stays, so an error here can simply mean that a folder was not
        // empty.
        result = FSpDelete(&self);
    }
    return result;
}
