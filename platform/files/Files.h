// File references as the programs name files: by volume reference number, parent directory ID and Mac OS Roman
// name (FSSpec), by opaque reference to an existing item (FSRef), and by POSIX path; the catalog (item info by
// name and by index), creating, deleting, moving and locking items, their Finder information, both forks of a file,
// and the special folders (Trash, Preferences, colour profiles).
//
// Names are Mac OS Roman here and UTF-8 on disk. A name is always exactly one path component: a '/' in a Mac name
// is a ':' on disk and back, as Mac OS X maps them, a ':' stays one (no call reads it as a path, FSMakeFSSpec and
// the catalog included), and names that are empty, ".", ".." or hold a NUL are refused (bdNamErr). A lookup by
// name that finds no exact match matches without regard to case, as the Mac file system did.
// Volume reference numbers and directory IDs mean the same folder in every process and across restarts (see
// FolderIDs.cpp). The resource fork, the Finder information and the creation date of an item live in its
// AppleDouble sidecar "._name" beside it (AppleDouble.h).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Result codes of the File Manager that MacTypes.h does not carry.
enum : OSErr {
    tmfoErr = -42,    // too many files open
    badMovErr = -122, // a folder cannot move into itself or its own sub-folders
    notAFileErr = -1302,
    diffVolErr = -1303,
};

enum : SInt32 {
    fsRtParID = 1, // the parent of a volume's root folder
    fsRtDirID = 2, // a volume's root folder
};

using ScriptCode = SInt16;
enum : ScriptCode { smSystemScript = -1, smRoman = 0 };

#pragma pack(push, 2)

// Stored in preference records and job files as the Mac laid it out: 70 bytes, 2-byte alignment.
struct FSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
};

// Finder information of a file, as the Finder stores it (big-endian on disk, host order here).
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    UInt16 fdFlags;
    Point fdLocation;
    SInt16 fdFldr;
};

struct FXInfo {
    SInt16 fdIconID;
    SInt16 fdReserved[3];
    SInt8 fdScript;
    SInt8 fdXFlags;
    SInt16 fdComment;
    SInt32 fdPutAway;
};

// Finder information of a folder.
struct DInfo {
    Rect frRect;
    UInt16 frFlags;
    Point frLocation;
    SInt16 frView;
};

struct DXInfo {
    Point frScroll;
    SInt32 frOpenChain;
    SInt8 frScript;
    SInt8 frXFlags;
    SInt16 frComment;
    SInt32 frPutAway;
};

#pragma pack(pop)

static_assert(sizeof(FSSpec) == 70);
static_assert(sizeof(FInfo) == 16 && sizeof(FXInfo) == 16 && sizeof(DInfo) == 16 && sizeof(DXInfo) == 16);

// Finder flags.
enum : UInt16 {
    kIsOnDesk = 0x0001,
    kHasCustomIcon = 0x0400,
    kIsStationery = 0x0800,
    kNameLocked = 0x1000,
    kHasBundle = 0x2000,
    kIsInvisible = 0x4000,
    kIsAlias = 0x8000,
};

// Catalog attribute bits (ioFlAttrib).
enum : SInt8 {
    kioFlAttribLockedMask = 0x01,
    kioFlAttribResOpenMask = 0x04,
    kioFlAttribDataOpenMask = 0x08,
    kioFlAttribDirMask = 0x10,
    ioDirMask = 0x10,
    kioFlAttribFileOpenMask = static_cast<SInt8>(0x80),
};

struct HFSUniStr255 {
    UInt16 length;
    UniChar unicode[255];
};

// An existing item, held by its path.
struct FSRef {
    char path[4096];
};

// The catalog parameter block: one record answers both files and folders; which fields are filled depends on
// the folder bit of ioFlAttrib. Input: ioVRefNum, ioDirID (the folder), ioNamePtr and ioFDirIndex (0: by name,
// the folder itself when the name is empty; n > 0: the n-th item of the folder, its name written to ioNamePtr;
// negative: the folder ioDirID itself, its name written to ioNamePtr).
struct HFileInfo {
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioACUser;
    FInfo ioFlFndrInfo;
    SInt32 ioDirID; // in: the folder; out: the file's own number
    UInt16 ioFlStBlk;
    SInt32 ioFlLgLen;
    SInt32 ioFlPyLen;
    UInt16 ioFlRStBlk;
    SInt32 ioFlRLgLen;
    SInt32 ioFlRPyLen;
    UInt32 ioFlCrDat;
    UInt32 ioFlMdDat;
    UInt32 ioFlBkDat;
    FXInfo ioFlXFndrInfo;
    SInt32 ioFlParID;
    SInt32 ioFlClpSiz;
};

struct DirInfo {
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioACUser;
    DInfo ioDrUsrWds;
    SInt32 ioDrDirID; // in: the folder; out: the folder's own ID
    UInt16 ioDrNmFls; // the folder's item count (valence)
    SInt16 filler3[9];
    UInt32 ioDrCrDat;
    UInt32 ioDrMdDat;
    UInt32 ioDrBkDat;
    DXInfo ioDrFndrInfo;
    SInt32 ioDrParID;
};

union CInfoPBRec {
    HFileInfo hFileInfo;
    DirInfo dirInfo;
};
using CInfoPBPtr = CInfoPBRec*;

// Moves the item ioNamePtr of folder ioDirID into folder ioNewDirID of the same volume (ioNewName unused).
struct CMovePBRec {
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    StringPtr ioNewName;
    SInt32 ioNewDirID;
    SInt32 ioDirID;
};

// FSGetCatalogInfo: which fields to fill.
using FSCatalogInfoBitmap = UInt32;
enum : FSCatalogInfoBitmap {
    kFSCatInfoNone = 0,
    kFSCatInfoNodeFlags = 0x00000002,
    kFSCatInfoVolume = 0x00000004,
    kFSCatInfoParentDirID = 0x00000008,
    kFSCatInfoNodeID = 0x00000010,
    kFSCatInfoCreateDate = 0x00000020,
    kFSCatInfoContentMod = 0x00000040,
    kFSCatInfoFinderInfo = 0x00000800,
    kFSCatInfoFinderXInfo = 0x00001000,
    kFSCatInfoValence = 0x00002000,
    kFSCatInfoDataSizes = 0x00004000,
    kFSCatInfoRsrcSizes = 0x00008000,
    kFSCatInfoGettableInfo = 0x0003FFFF,
};

enum : UInt16 { kFSNodeLockedMask = 0x0001, kFSNodeIsDirectoryMask = 0x0010 };

// Dates of FSCatalogInfo: seconds since 1904-01-01 00:00 UTC with a 16-bit fraction, as the Mac kept them.
struct UTCDateTime {
    UInt16 highSeconds;
    UInt32 lowSeconds;
    UInt16 fraction;
};

struct FSCatalogInfo {
    UInt16 nodeFlags;
    SInt16 volume;
    UInt32 parentDirID;
    UInt32 nodeID;
    UTCDateTime createDate;
    UTCDateTime contentModDate;
    UInt32 valence;
    UInt64 dataLogicalSize;
    UInt64 rsrcLogicalSize;
    UInt8 finderInfo[16];    // FInfo or DInfo, host order
    UInt8 extFinderInfo[16]; // FXInfo or DXInfo, host order
};

enum : TextEncoding { kTextEncodingUnknown = 0xFFFF };

// Naming
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec);
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);
OSErr FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
OSErr FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// The file specification of an existing item, with no other catalog data; paramErr for a null result.
OSErr FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec);
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);
// Only the dates (kFSCatInfoCreateDate, kFSCatInfoContentMod) and the Finder information can be set.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo);
// The item of that Unicode name in the folder (fnfErr when there is none).
OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding textEncodingHint, FSRef* newRef);
// Makes an empty file of that Unicode name in the folder (dupFNErr when the name is taken); the catalog
// information is not used.
OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec);

// The catalog
OSErr PBGetCatInfoSync(CInfoPBPtr paramBlock);
OSErr PBCatMoveSync(CMovePBRec* paramBlock);

// Creating, deleting, locking, Finder information
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
OSErr FSpDirCreate(const FSSpec* spec, ScriptCode scriptTag, SInt32* createdDirID);
// Deletes a file (with its sidecar) or an empty folder: fLckdErr for a locked file, fBsyErr for a folder that
// holds items or a file that is open.
OSErr FSpDelete(const FSSpec* spec);
OSErr FSDeleteObject(const FSRef* ref);
OSErr FSpSetFLock(const FSSpec* spec);
OSErr FSpRstFLock(const FSSpec* spec);
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo);

// Forks. Permissions as the Mac's: read, write, read and write; one writer per fork in this process (opWrErr).
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };
enum : UInt16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
// The resource fork of an existing file; a file without one opens an empty fork, which a write creates.
OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
// Reads up to *count bytes; eofErr with *count the bytes read when the end came first.
OSErr FSRead(SInt16 refNum, long* count, void* buffPtr);
OSErr FSWrite(SInt16 refNum, long* count, const void* buffPtr);
OSErr GetEOF(SInt16 refNum, long* logEOF);
OSErr SetEOF(SInt16 refNum, long logEOF);
OSErr GetFPos(SInt16 refNum, long* filePos);
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff);
// Closes the fork; a resource fork that was written is stored in the sidecar then (complete, or not at all).
OSErr FSClose(SInt16 refNum);

// What an open fork's control block tells (PBGetFCBInfoSync, by reference number: ioFCBIndx 0 only, paramErr
// otherwise; rfNumErr for a fork that is not open): in ioFCBFlags whether the fork may write (the access its
// descriptor was granted), was opened for shared writing, and is a resource fork; the volume and folder of its
// file; its name when ioNamePtr is given (at most 63 characters).
enum : UInt16 { kioFCBWriteMask = 0x0100, kioFCBResourceMask = 0x0200, kioFCBSharedWriteMask = 0x1000 };
struct FCBPBRec {
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioRefNum;
    SInt16 ioFCBIndx;
    UInt16 ioFCBFlags;
    SInt16 ioFCBVRefNum;
    SInt32 ioFCBParID;
};
OSErr PBGetFCBInfoSync(FCBPBRec* paramBlock);

// Writes what this process wrote on the volume to its disk; nsvErr for an unknown volume.
OSErr FlushVol(ConstStringPtr volName, SInt16 vRefNum);
// Asks the disk to start writing a range of an open data fork now, without waiting for it (a hint: FlushVol still
// waits for every byte); rfNumErr for a reference that is not open, noErr otherwise, also where the system
// cannot start it early.
OSErr StartWritingForkRange(SInt16 refNum, SInt64 offset, SInt64 length);

// Special folders. The Mac places map to their Linux places: the Trash to the freedesktop Trash of the user
// (platform/posix/FreedesktopTrash.h: $XDG_DATA_HOME/Trash, its "files" folder; an item moved there through the
// catalog gets its .trashinfo record first, and stays where it was when the record cannot be written), Preferences to
// the folder of the user-defaults files, colour profiles to the user's or the system's ICC profile folder. The Trash is
// made when it is missing, as the Mac's system disk always had one.
enum : SInt16 {
    kOnSystemDisk = -32768,
    kOnAppropriateDisk = -32767,
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kNetworkDomain = -32764,
    kUserDomain = -32763,
};
enum : Boolean { kDontCreateFolder = 0, kCreateFolder = 1 };
enum : OSType {
    kTrashFolderType = FOUR_CHAR_CODE("trsh"),
    kWhereToEmptyTrashFolderType = FOUR_CHAR_CODE("empt"),
    kPreferencesFolderType = FOUR_CHAR_CODE("pref"),
    kColorSyncProfilesFolderType = FOUR_CHAR_CODE("prof"),
    kDesktopFolderType = FOUR_CHAR_CODE("desk"),
};
OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID);

namespace files {

// Folder IDs (FolderIDs.cpp)

// The folder a volume reference number and directory ID stand for, or nothing when unknown.
std::optional<std::filesystem::path> FolderPath(SInt16 vRefNum, SInt32 dirID);
// The volume reference number and directory ID of an existing folder.
bool FolderID(const std::filesystem::path& folder, SInt16* vRefNum, SInt32* dirID);
// The root folder of a volume, or nothing when no such volume is mounted.
std::optional<std::filesystem::path> VolumeRoot(SInt16 vRefNum);
// The file that keeps the IDs for every process of the user: $NELV_FOLDER_REGISTRY, else
// $XDG_STATE_HOME/nelv/folder-ids, else ~/.local/state/nelv/folder-ids, unless set (tests set a temporary one).
// Setting it drops what this process had read.
void SetFolderRegistryFile(const std::filesystem::path& file);
std::filesystem::path FolderRegistryFile();

// Uses a fresh registry file in `folder` for as long as it lives, then restores the one before (tests).
class ScopedFolderRegistry {
public:
    explicit ScopedFolderRegistry(const std::filesystem::path& folder);
    ~ScopedFolderRegistry();
    ScopedFolderRegistry(const ScopedFolderRegistry&) = delete;
    ScopedFolderRegistry& operator=(const ScopedFolderRegistry&) = delete;

private:
    std::filesystem::path fPrevious;
};

// The catalog in bulk

// One item of a folder as a walk through the folder sees it, read from the folder's listing without a status call
// for the item: its name as PBGetCatInfoSync answers it by index, whether it is a folder (and then its own ID), and
// its Finder information (for a folder its flags in fdFlags), with the invisible flag of a name beginning with '.'.
struct CatalogEntry {
    Str63 name{};
    bool isFolder = false;
    SInt32 dirID = 0; // a folder's own ID
    FInfo finderInfo{};
};
// The items of the folder (volume, its own ID) in the order of PBGetCatInfoSync's indexes 1, 2, … (the folder's
// listing is read once); an item whose name cannot be answered in an FSSpec, or a folder without an ID, is left
// out, as its index read would fail. noErr, or the catalog's error for the folder (nsvErr, dirNFErr).
OSErr ReadCatalogEntries(SInt16 vRefNum, SInt32 dirID, std::vector<CatalogEntry>* entries);

// Paths

// The on-disk path of a file specification (which need not exist); nothing when its folder is unknown or its name
// cannot be one path component.
std::optional<std::filesystem::path> SpecPath(const FSSpec& spec);
// One Mac OS Roman name as one on-disk component ('/' becomes ':', a ':' stays), and back (':' becomes '/').
std::string MacNameToDiskName(std::string_view macRomanName);
std::string DiskNameToMacName(std::string_view diskName);
// True when the Mac name can be one path component: not empty, not "." or "..", no NUL.
bool IsValidComponentName(std::string_view macRomanName);

// Path-based attributes, for the parts of the programs that work with POSIX paths

struct FileDates {
    // Seconds since 1970-01-01 00:00 UTC.
    std::optional<double> creation;
    double modification = 0;
};
// The dates of an item (following a symbolic link); the creation date is the one set through this layer, else
// the file system's birth time where it keeps one.
std::optional<FileDates> GetFileDates(const std::filesystem::path& path);
// Sets either date; noErr or the platform code (fnfErr for a missing item).
OSErr SetCreationDate(const std::filesystem::path& path, double secondsSince1970);
OSErr SetModificationDate(const std::filesystem::path& path, double secondsSince1970);
bool IsFolderPath(const std::filesystem::path& path);
bool ItemExistsAtPath(const std::filesystem::path& path);
// Whether the item itself is a symbolic link (not followed).
bool IsLinkPath(const std::filesystem::path& path);
// Creates one folder; noErr, dupFNErr when something of that name exists, or the platform code.
OSErr CreateFolderAtPath(const std::filesystem::path& path);

// The comment of an item (the Finder comment of the Mac), kept in the item's "user.xdg.comment" attribute.
OSErr SetItemComment(const std::filesystem::path& path, std::string_view macRomanComment);
// The comment of an item in Mac OS Roman; none when the item has none or it cannot be read.
std::optional<std::string> GetItemComment(const std::filesystem::path& path);

// Records a file that was just put into the Trash's "files" folder by other means than the catalog: writes its
// .trashinfo record with the place it came from and the time, as the freedesktop Trash keeps them. paramErr for an
// item outside the Trash, dupFNErr when the Trash holds a record of that name, else the write's result code.
OSErr RecordTrashedItem(const FSSpec& trashed, const std::filesystem::path& originalPath);
// A name (Mac OS Roman, at most 63 characters) under which an item called `macName` can go into the Trash: the name
// itself when neither the Trash's "files" folder nor its records hold it, else "name 2.ext", "name 3.ext" … as
// desktops name a second item of the same name; empty when no Trash can be found or no free name was found.
std::string FreeNameInTrash(std::string_view macName);

// Replaces `target` (which may not exist) by `replacement`, a file of the same folder, in one rename: the data
// fork and the sidecar of the replacement take the place of the target's, so a reader sees the old file or the
// new one, never a part. The replacement's name is gone afterwards.
OSErr ReplaceFile(const FSSpec& replacement, const FSSpec& target);

// The place a special folder type maps to is taken from the system unless set here (tests, or a program with a
// fixed layout); an empty path restores the system's.
void SetSpecialFolderPath(OSType folderType, const std::filesystem::path& path);

// The platform's errno as a File Manager result code.
OSErr ErrnoToOSErr(int error);

// Test seam: asked before each operation of the kinds below on an item's path; a non-zero answer makes the
// operation fail with that code, as if the disk had answered it. Null removes it.
enum class Operation { Lookup, Create, Delete, Open, Read, Write, Rename, SetInfo };
using FaultHook = std::function<OSErr(Operation operation, const std::filesystem::path& path)>;
void SetFaultHook(FaultHook hook);

} // namespace files
