// File and folder lookup over the catalog. Catalog failures give the neutral results (0 counts, false, -1 or
// -9999 IDs, empty names); only the creating functions, getXFileInfoStuff and selectedAValidFolder speak to the
// operator.

#include "foundation/FileLookup.h"

#include "foundation/MenuHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "foundation/Volumes.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What GetFolderDirID answers when the catalog has no such item. The walks by name answer -1
// instead, so a caller must test for the value its own function uses.
constexpr SInt32 kUnsetDirID = -9999;
constexpr SInt16 kUnsetVRefNum = -9999;
// The highest index a 16-bit walk reaches.
constexpr SInt16 kLastIndex = 0x7FFF;

// Mac OS Roman lower-case letters with accents and the capitals they become.
constexpr struct {
    unsigned char lower, upper;
} kAccentedCapitals[] = {
    {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83},
    {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84},
    {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
    {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9},
};

// Mac OS Roman capitals with accents and their plain letters.
constexpr struct {
    // The key is the capital, so a byte has to pass upperChar first: 0x8E becomes 0x83 there and
    // 'E' here. Bytes without an entry, such as 0xAE, keep their form.
    unsigned char accented, plain;
} kPlainLetters[] = {
    {0x80, 'A'}, {0x81, 'A'}, {0xE7, 'A'}, {0xCB, 'A'}, {0xE5, 'A'}, {0xCC, 'A'}, {0x82, 'C'}, {0x83, 'E'}, {0xE9, 'E'},
    {0xE6, 'E'}, {0xE8, 'E'}, {0xEA, 'I'}, {0xED, 'I'}, {0xEB, 'I'}, {0xEC, 'I'}, {0x84, 'N'}, {0xEE, 'O'}, {0xF1, 'O'},
    {0xEF, 'O'}, {0x85, 'O'}, {0xCD, 'O'}, {0xAF, 'O'}, {0xF2, 'U'}, {0xF4, 'U'}, {0xF3, 'U'}, {0x86, 'U'}, {0xD9, 'Y'},
};

unsigned char upperChar(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    for (auto& e : kAccentedCapitals) {
        if (e.lower == c)
            return e.upper;
    }
    return c;
}

unsigned char plainUpperChar(unsigned char c) {
    c = upperChar(c);
    for (auto& e : kPlainLetters) {
        if (e.accented == c)
            return e.plain;
    }
    return c;
}

// `capacity` counts characters without the length byte, so dst needs capacity + 1 bytes. A null
// source gives an empty string, and a 40-character name copied with capacity 31 keeps its first
// 31.
void copyPascal(StringPtr dst, ConstStr255Param src, size_t capacity) {
    size_t n = std::min<size_t>(src ? src[0] : 0, capacity);
    dst[0] = UInt8(n);
    if (n)
        std::memcpy(dst + 1, src + 1, n);
}

// The null name reaches the catalog as an empty one, which makes it describe dirID itself. The
// folder bit is tested too, so an ID that answers with a file's record fails.
bool readFolder(SInt16 vRefNum, SInt32 dirID, CInfoPBRec& pb) {
    return myPBGetCatInfoSyncName(vRefNum, dirID, nullptr, &pb) == noErr && IsFolder(pb);
}

// Points the FSSpec's name into the folder (a folder reference) and tells whether it exists there; an empty
// name is left where it was and is not there.
bool existsInFolder(FSSpec& spec, const FSSpec& folderRef) {
    if (spec.name[0] == 0)
        return false;
    // The caller's spec stays pointed into this folder even when the answer is false.
    spec.vRefNum = folderRef.vRefNum;
    spec.parID = folderRef.parID;
    return IsExistingFile(spec);
}

// An unreadable folder and an empty one both give 0, so a walk bounded by this count simply does
// not run.
SInt16 valenceOf(SInt16 vRefNum, SInt32 dirID) {
    CInfoPBRec pb{};
    if (!readFolder(vRefNum, dirID, pb))
        return 0;
    // Kept 16-bit, as every caller stores it.
    return SInt16(pb.dirInfo.ioDrNmFls);
}

// Finds the item of that name in a folder by walking it, comparing both names after `fold`.
SInt32 findByName(const FSSpec& folderRef, ConstStr255Param name, void (*fold)(StringPtr)) {
    // Folding happens on a copy, so the caller's name keeps its letters. Two items that fold alike
    // are not told apart: the one with the lower index wins.
    Str255 wanted;
    copyPascal(wanted, name, 255);
    fold(wanted);
    SInt16 count = valenceOf(folderRef.vRefNum, folderRef.parID);
    for (SInt16 i = 1; i <= count; ++i) {
        Str255 itemName;
        CInfoPBRec pb{};
        // An item that cannot be read is passed over and does not end the search.
        if (myPBGetCatInfoSyncIndex(folderRef.vRefNum, folderRef.parID, i, itemName, &pb) != noErr)
            continue;
        fold(itemName);
        if (pstrcomp(itemName, wanted))
            return pb.dirInfo.ioDrDirID;
    }
    return -1;
}

std::string text(ConstStr255Param p) {
    return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : "";
}

} // namespace

// Position 0 is the length byte and is left alone. The null test sits in the loop condition, so a
// null string is a no-op.
void myUpperString(StringPtr s) {
    for (int i = 1; s && i <= s[0]; ++i)
        s[i] = upperChar(s[i]);
}

void myUppercaseStripDiacritics(StringPtr s) {
    for (int i = 1; s && i <= s[0]; ++i)
        s[i] = plainUpperChar(s[i]);
}

// Counting

SInt16 GetNumberOfFilesInDirectory(SInt16 vRefNum, SInt32 dirID) {
    // The folder's own item count, taken without a walk: files and folders, visible and invisible
    // alike.
    return valenceOf(vRefNum, dirID);
}

SInt16 GetNumberOfFilesInDirectory(const FSSpec& folderRef) {
    return valenceOf(folderRef.vRefNum, folderRef.parID);
}

// Walks until the catalog reports an error instead of relying on the folder's item count, and
// counts visible files and folders together. The strict bound ends the loop before ++i could leave
// the 16-bit range.
SInt16 GetSpecialNumberOfFiles(SInt16 vRefNum, SInt32 dirID) {
    SInt16 count = 0;
    for (SInt16 i = 1; i < kLastIndex; ++i) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, i, name, &pb) != noErr)
            break;
        if (IsVisible(pb))
            ++count;
    }
    return count;
}

namespace {

// Unlike the walk above, this one is bounded by the item count and skips unreadable items. With 3
// visible files, 1 invisible file and 2 visible folders it gives 3 for files and 2 for folders,
// where GetSpecialNumberOfFiles gives 5.
SInt16 countFromTheEnd(SInt16 vRefNum, SInt32 dirID, bool wantFolders) {
    SInt16 count = 0;
    for (SInt16 i = valenceOf(vRefNum, dirID); i >= 1; --i) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, i, name, &pb) != noErr)
            continue;
        if (IsVisible(pb) && (wantFolders ? IsFolder(pb) : IsFile(pb)))
            ++count;
    }
    return count;
}

} // namespace

SInt16 GetNumberOfFilesOnly(SInt16 vRefNum, SInt32 dirID) {
    return countFromTheEnd(vRefNum, dirID, false);
}

SInt16 GetNumberOfFolders(SInt16 vRefNum, SInt32 dirID) {
    return countFromTheEnd(vRefNum, dirID, true);
}

OSErr myGetTotalItemsInDirectory(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt16& total, SInt16& files,
                                 SInt16& visibleFiles, SInt16& folders) {
    // Cleared before the first catalog call, so an early return leaves zeros and not the caller's
    // old numbers.
    total = files = visibleFiles = folders = 0;
    CInfoPBRec pb{};
    OSErr err = myPBGetCatInfoSyncName(vRefNum, dirID, name, &pb);
    if (err != noErr)
        return err;
    // The bound comes from the item read, the walk is over the folder given.
    total = IsFolder(pb) ? SInt16(pb.dirInfo.ioDrNmFls) : 0;
    for (SInt16 i = total; i >= 1; --i) {
        Str255 itemName;
        CInfoPBRec item{};
        err = myPBGetCatInfoSyncIndex(vRefNum, dirID, i, itemName, &item);
        if (err != noErr)
            continue;
        // Invisible folders are counted here, unlike in GetNumberOfFolders; only files get a
        // separate visible count.
        if (IsFolder(item)) {
            ++folders;
        } else {
            ++files;
            if (IsVisible(item))
                ++visibleFiles;
        }
    }
    return err;
}

// Existence tests

Boolean IsExistingFileNew(const FSSpec& spec) {
    // The lookup takes a spec it may change, hence the copy. With both flags false nothing is
    // created and no path is built: finding the item is the whole test.
    FSSpec copy = spec;
    return GetValidFileFSSpec(GetFullFileName(spec), copy, false, false) == noErr;
}

Boolean IsExistingFSSpecLow(const FSSpec& spec) {
    return IsExistingFileNew(spec);
}

Boolean IsExistingFile(const FSSpec& spec) {
    // With an empty name the catalog would describe the parent folder itself, and the answer would
    // be true for no file at all.
    if (spec.name[0] == 0)
        return false;
    CInfoPBRec pb{};
    return myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) == noErr;
}

Boolean IsExistingDirectory(const FSSpec& spec) {
    // Without a name, parID is read as the folder's own ID; with one, it is the ID of the parent
    // to look in.
    if (spec.name[0] != 0)
        return IsExistingFile(spec);
    return IsExistingDirectory(spec.vRefNum, spec.parID);
}

Boolean IsExistingDirectory(SInt16 vRefNum, SInt32 dirID) {
    return IsExistingDirectoryLow(vRefNum, dirID);
}

Boolean IsExistingDirectoryLow(SInt16 vRefNum, SInt32 dirID) {
    CInfoPBRec pb{};
    return readFolder(vRefNum, dirID, pb);
}

Boolean IsExistingTemplateFile(FSSpec& spec) {
    return existsInFolder(spec, StationTemplatesFolder());
}

Boolean IsExistingNodeFile(FSSpec& spec) {
    return existsInFolder(spec, StationNodesFolder());
}

Boolean IsExistingTemplateFile2(FSSpec& spec) {
    if (spec.name[0] != 0 && IsExistingFile(spec))
        return true;
    // Reached for an empty name as well, so the name is tested again below. From here on the
    // caller's spec points at the one-up folder, whatever the answer.
    const FSSpec folder = StationOneUpTemplatesFolder();
    spec.vRefNum = folder.vRefNum;
    spec.parID = FindFolderParID(folder, StationOneUpTemplateFolderName());
    return spec.name[0] != 0 && IsExistingFile(spec);
}

// Long names and files

namespace {

// The lookup of GetValidFileFSSpec, answering the item and whether this call created it.
OSErr lookUpFile(const CStr255_AC& longName, const FSSpec& spec, Boolean create, FSRef* item, bool* created) {
    *created = false;
    // The Unicode calls need an FSRef of the enclosing folder, but the spec holds only its ID.
    // GetParIDFromDirID writes the folder's name into this copy and returns its parent: a file in
    // folder 120, named "Jobs" and lying in 45, turns the copy into (45, "Jobs").
    FSSpec folder = spec;
    // A spec whose parent is fsRtParID names a volume's root, which has no enclosing folder to
    // look up, so it is used as it stands.
    if (spec.parID != fsRtParID) {
        SInt32 parent = GetParIDFromDirID(folder);
        if (parent == -1)
            return dirNFErr;
        folder.parID = parent;
    }
    FSRef folderRef;
    OSErr err = FSpMakeFSRef(&folder, &folderRef);
    if (err != noErr)
        return err;
    // A Pascal string holds at most 255 characters, so the text and its closing zero fit exactly.
    char cName[256];
    ptocStrcpy(cName, longName);
    HFSUniStr255 uniName;
    err = ConvertCStringToHFSUniStr(cName, &uniName);
    if (err != noErr)
        return err;
    err = FSMakeFSRefUnicode(&folderRef, uniName.length, uniName.unicode, kTextEncodingUnknown, item);
    // Only a missing name leads to creation; other errors go back unchanged. `created` turns true
    // only for a file made here, which keeps the later clean-up from deleting one that was there
    // before.
    if (create && err == fnfErr) {
        err = FSCreateFileUnicode(&folderRef, uniName.length, uniName.unicode, kFSCatInfoNone, nullptr, item, nullptr);
        *created = err == noErr;
    }
    return err;
}

// The FSSpec of the item from its POSIX path, in a buffer of `size` bytes. A file this call created is
// removed again when that fails, so that a failed create leaves nothing behind.
OSErr specFromItem(const FSRef& item, bool created, size_t size, FSSpec& spec) {
    std::vector<UInt8> path(size);
    // A path that does not fit in `size` bytes makes this call fail, so the caller's size limits
    // how deep an item may lie.
    OSErr err = FSRefMakePath(&item, path.data(), UInt32(size));
    if (err == noErr)
        err = myMakeFSSpecFromPath(reinterpret_cast<const char*>(path.data()), &spec);
    // The result of the deletion is dropped on purpose of the return value: the caller gets the
    // path error that led here.
    if (err != noErr && created)
        FSDeleteObject(&item);
    return err;
}

} // namespace

OSErr GetValidFileFSSpec(const CStr255_AC& longName, FSSpec& spec, Boolean create, Boolean returnSpec) {
    FSRef item;
    bool created = false;
    OSErr err = lookUpFile(longName, spec, create, &item, &created);
    // Without returnSpec, success means only that the item exists or was just created; the
    // caller's spec is not touched.
    if (!returnSpec || err != noErr)
        return err;
    // The path is at most 255 bytes, as the callers' records hold it.
    return specFromItem(item, created, 256, spec);
}

OSErr createNewFile(FSSpec& spec) {
    FSRef item;
    bool created = false;
    // The spec gives both the name and the place, and is rewritten from the item's path on
    // success. A file already there is no error: the lookup finds it and `created` stays false.
    OSErr err = lookUpFile(CStr255_AC(spec.name), spec, true, &item, &created);
    if (err != noErr && err != fnfErr) {
        DisplayNormalMessage("WHAT THE HECK!!!");
        // A lookup that failed for another reason than a missing name made no file: say so instead of going on.
        return err;
    }
    if (err != noErr)
        return err;
    return specFromItem(item, created, 1024, spec);
}

Boolean getXFileInfoStuff(const FSSpec& spec, CInfoPBRec& pb) {
    // For items that are expected to exist, as a failure is shown to the operator; IsExistingFile
    // makes the same catalog call silently.
    OSErr err = myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb);
    if (err == noErr)
        return true;
    char message[512];
    std::snprintf(message, sizeof message,
                  "Inside getXFileInfoStuff ->\nError [%i] in getting dir cat...\nvRefNum = [%i]\nioDirID = [%i]\nname "
                  "= [%s] ",
                  int(err), int(spec.vRefNum), int(spec.parID), text(spec.name).c_str());
    DisplayNormalMessage(message);
    return false;
}

OSErr myFSClose(SInt16* refNum) {
    if (refNum == nullptr)
        return noErr;
    // The caller's number is set to 0 even when closing fails, so it cannot be used again through
    // this variable.
    OSErr err = FSClose(*refNum);
    *refNum = 0;
    return err;
}

OSErr SetFolderInfoString(SInt16 vRefNum, SInt32 dirID, ConstStr255Param itemName, ConstStr255Param comment) {
    FSSpec spec;
    // FSMakeFSSpec answers fnfErr for a valid place with nothing in it, and that counts as failure
    // here: a comment needs an existing item.
    OSErr err = FSMakeFSSpec(vRefNum, dirID, itemName, &spec);
    if (err != noErr)
        return err;
    auto path = files::SpecPath(spec);
    if (!path)
        return fnfErr;
    return files::SetItemComment(*path, text(comment));
}

// Folders

SInt32 GetFolderDirID(const FSSpec& spec) {
    // Goes from parent and name to the folder's own ID, as (45, "Jobs") to 120. GetParIDFromDirID
    // goes the other way.
    CInfoPBRec pb{};
    if (myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) != noErr)
        return kUnsetDirID;
    return pb.dirInfo.ioDrDirID;
}

OSErr GetFolderFSSpec(SInt16 vRefNum, SInt32 dirID, FSSpec* spec) {
    if (spec == nullptr)
        return -1;
    Str255 name;
    CInfoPBRec pb;
    // Reading the folder by its own ID yields its name and its parent's ID, the two parts a
    // standard specification needs. Catalog errors all become -1, while the result of FSMakeFSSpec
    // is passed on.
    if (readFolderItself(vRefNum, dirID, name, &pb) != noErr)
        return -1;
    return FSMakeFSSpec(vRefNum, pb.dirInfo.ioDrParID, name, spec);
}

// Besides returning the parent's ID it overwrites folderRef.name, which lookUpFile relies on;
// parID itself is left for the caller to replace. The name is cut to the 63 characters an FSSpec
// holds, and a failure changes nothing.
SInt32 GetParIDFromDirID(FSSpec& folderRef) {
    CInfoPBRec pb;
    Str255 name;
    if (readFolderItself(folderRef.vRefNum, folderRef.parID, name, &pb) != noErr)
        return -1;
    copyPascal(folderRef.name, name, 63);
    return pb.dirInfo.ioDrParID;
}

void getFolderName(const FSSpec& folderRef, StringPtr name) {
    // Emptied first, so a failed read leaves an empty name. The buffer must hold 256 bytes, as up
    // to 255 characters are copied.
    name[0] = 0;
    CInfoPBRec pb;
    Str255 found;
    if (readFolderItself(folderRef.vRefNum, folderRef.parID, found, &pb) == noErr)
        copyPascal(name, found, 255);
}

CStr255_AC getFolderName(const FSSpec& folderRef) {
    Str255 name;
    getFolderName(folderRef, name);
    return CStr255_AC(name);
}

// Accents count here, unlike in findFolder: "été" finds "Été" but not "Ete". The search uses at
// most the first 31 characters of `name`, and -1 means no match.
SInt32 FindFolderParID(const FSSpec& folderRef, ConstStr255Param name) {
    Str31 shortName;
    copyPascal(shortName, name, 31);
    return findByName(folderRef, shortName, myUpperString);
}

SInt32 findFolder(const FSSpec& folderRef, StringPtr name) {
    // Callers have always seen their argument upper-cased afterwards.
    myUppercaseStripDiacritics(name);
    return findByName(folderRef, name, myUppercaseStripDiacritics);
}

namespace {

OSErr makeFolder(ConstStr255Param name, SInt16 vRefNum, SInt32 dirID, FSSpec* out, bool asFolderRef) {
    // Returns noErr with `out` unwritten, so success alone does not prove that there is a folder;
    // callers have to check the name themselves.
    if (name == nullptr || name[0] == 0) {
        DisplayNormalMessage("createNewFolder => theName is nil");
        return noErr;
    }
    FSSpec spec;
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    // The good case: the specification is valid and the name still free. `out` is filled only if
    // the folder is then really made.
    if (err == fnfErr) {
        SInt32 newID = 0;
        err = FSpDirCreate(&spec, smSystemScript, &newID);
        displayFileResultCode(err);
        if (err == dupFNErr)
            DisplayNormalMessage(kFolderErrorStrings, 7);
        else if (err != noErr)
            DisplayNormalMessage(kFolderErrorStrings, 8);
        if (err == noErr && out != nullptr) {
            *out = spec;
            // For "Jobs" made in folder 45 with the new ID 120, createNewFolder hands back parID
            // 120 and createNewFolder2 hands back 45.
            if (asFolderRef)
                out->parID = newID;
        }
        return err;
    }
    // The name is taken (or cannot be specified): the folder of that name, if any, is the answer.
    if (out != nullptr) {
        // FindFolderParID gives -1 when no item matches, and the function still returns noErr, so
        // a caller wanting a folder reference must test parID for -1.
        if (asFolderRef || err != noErr) {
            FSSpec folderRef{};
            folderRef.vRefNum = vRefNum;
            folderRef.parID = dirID;
            out->vRefNum = vRefNum;
            out->parID = asFolderRef ? FindFolderParID(folderRef, name) : dirID;
            copyPascal(out->name, name, 63);
        } else {
            *out = spec;
        }
    }
    return noErr;
}

} // namespace

OSErr createNewFolder(ConstStr255Param name, SInt16 vRefNum, SInt32 dirID, FSSpec* folderRef) {
    return makeFolder(name, vRefNum, dirID, folderRef, true);
}

OSErr createNewFolder2(ConstStr255Param name, SInt16 vRefNum, SInt32 dirID, FSSpec* spec) {
    return makeFolder(name, vRefNum, dirID, spec, false);
}

// Tries the stored volume first, then a volume of the stored name, then the stored reference under
// any name. `dirID` is both input and result. `foundVRefNum` is written before each folder test,
// so it means something only when the answer is true.
Boolean AttemptToFindFolder(SInt16 storedVRefNum, SInt32& dirID, tmyFSSpec& stored, SInt16& foundVRefNum) {
    if (storedVRefNum == kUnsetVRefNum)
        return false;
    foundVRefNum = storedVRefNum;
    Str255 volumeName;
    copyPascal(volumeName, stored.volumeName, 31);

    // 1. The volume with the stored reference still has the stored name.
    SInt16 ref = storedVRefNum;
    if (FindVolumeFromNameOrVRefNum(volumeName, &ref, 0) == noErr) {
        FSSpec check;
        if (FSMakeFSSpec(stored.spec.vRefNum, stored.spec.parID, stored.spec.name, &check) == noErr) {
            // A folder replaced by another of the same name has a new ID: with 120 stored and 310
            // found, dirID becomes 310. If the ID cannot be read, the old one is kept.
            SInt32 current = GetFolderDirID(stored.spec);
            if (current != kUnsetDirID && current != dirID)
                dirID = current;
            return true;
        }
    }
    // Independently of the name, the stored folder ID on the stored volume counts when it exists.
    if (IsExistingDirectory(storedVRefNum, dirID))
        return true;

    // 2. A volume of the stored name, perhaps mounted again under another reference.
    ref = 0;
    // Filled again because the first lookup was handed this buffer; the stored name itself is
    // never passed.
    copyPascal(volumeName, stored.volumeName, 31);
    if (volumeName[0] != 0 && FindVolumeFromNameOrVRefNum(volumeName, &ref, 1) == noErr) {
        foundVRefNum = ref;
        if (IsExistingDirectory(ref, dirID))
            return true;
    }

    // 3. The volume with the stored reference, perhaps under a new name.
    ref = storedVRefNum;
    Str255 currentName;
    currentName[0] = 0;
    if (FindVolumeFromNameOrVRefNum(currentName, &ref, 2) == noErr) {
        foundVRefNum = ref;
        if (IsExistingDirectory(ref, dirID))
            return true;
    }
    return false;
}

Boolean AttemptToCreateDefaultFolder(Boolean create, SInt16& vRefNum, SInt32& dirID, tmyFSSpec* stored,
                                     ConstStr255Param defaultName, ConstStr255Param description, TView* splash) {
    if (stored == nullptr)
        return false;
    if (create) {
        CStr255_AC status("Creating Folder - ");
        status += CStr255_AC(defaultName);
        ShellSplashStatus(splash, status);
        FSSpec folderRef;
        const FSSpec application = StationApplicationFolder();
        // noErr is not enough below: an empty name also returns it and leaves folderRef unset, so
        // the name is tested before parID is read.
        OSErr err = createNewFolder(defaultName, application.vRefNum, application.parID, &folderRef);
        // A folder that could not be made (or found) leaves the stored folder as it was.
        if (err != noErr || defaultName == nullptr || defaultName[0] == 0 || folderRef.parID == -1)
            return false;
        vRefNum = folderRef.vRefNum;
        dirID = folderRef.parID;
        // The stored form is parent and name, whereas vRefNum and dirID above carry the folder's
        // own ID. AttemptToFindFolder depends on that difference when it looks the folder up
        // again.
        if (FSMakeFSSpec(application.vRefNum, application.parID, defaultName, &stored->spec) != noErr)
            return false;
        Str255 volumeName;
        volumeName[0] = 0;
        GetVolumeNameFromVRefNum(volumeName, vRefNum);
        copyPascal(stored->volumeName, volumeName, 31);
        return true;
    }
    std::string volume = text(stored->volumeName);
    char message[512];
    // The carriage returns are the classic Mac line breaks. This branch creates nothing and only
    // reports the stored folder that was not found.
    std::snprintf(message, sizeof message, "Unable to Find %s:\r  Volume: %s\r  Folder: %s", text(description).c_str(),
                  volume.empty() ? "Desktop" : volume.c_str(), text(stored->spec.name).c_str());
    DisplayNormalMessage(message);
    return false;
}

Boolean selectedAValidFolder(const FSSpec& mainImagesFolder, ConstStr255Param chosenName, Boolean show) {
    FSSpec folderRef = mainImagesFolder;
    // The standard specification becomes a folder reference here, because findFolder walks the
    // folder whose ID is in parID. Only direct sub-items of the main folder are compared.
    folderRef.parID = GetFolderDirID(mainImagesFolder);
    Str255 wanted;
    // findFolder changes the string it is given, so it gets a copy and the caller's name stays as
    // chosen.
    copyPascal(wanted, chosenName, 255);
    if (findFolder(folderRef, wanted) != -1)
        return true;
    if (show)
        DisplayNormalMessage("Please Select a Folder Inside the MAIN IMAGES FOLDER!");
    return false;
}

OSErr addFoldersToPopup(const FSSpec& folderRef, SInt16 menuID) {
    OSErr err = noErr;
    MenuHandle menu = GetMenuHandle(menuID);
    SInt16 count = valenceOf(folderRef.vRefNum, folderRef.parID);
    for (SInt16 i = 1; i <= count; ++i) {
        Str255 name;
        CInfoPBRec pb{};
        err = myPBGetCatInfoSyncIndex(folderRef.vRefNum, folderRef.parID, i, name, &pb);
        if (err != noErr || !IsFolder(pb))
            continue;
        // The menu shows plain capitals, "ETE" for "Été". findFolder folds names in the same way,
        // so a chosen menu text can be matched to its folder again.
        myUppercaseStripDiacritics(name);
        if (menu != nullptr)
            myAppendMenu(menu, CStr255_AC(name), false);
    }
    return err;
}

// Catalog helpers

Boolean IsFolder(const CInfoPBRec& pb) {
    // Files and folders share the leading fields of the record, so the attribute byte can be read
    // through hFileInfo before the kind is known.
    return (pb.hFileInfo.ioFlAttrib & ioDirMask) != 0;
}

Boolean IsFile(const CInfoPBRec& pb) {
    return !IsFolder(pb);
}

Boolean IsVisible(const CInfoPBRec& pb) {
    // The Finder flags are named separately for folders and files, so the kind has to be settled
    // before the invisible bit is read.
    UInt16 flags = IsFolder(pb) ? pb.dirInfo.ioDrUsrWds.frFlags : pb.hFileInfo.ioFlFndrInfo.fdFlags;
    return (flags & kIsInvisible) == 0;
}

OSErr myPBGetCatInfoSyncName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, CInfoPBRec* pb) {
    if (pb == nullptr)
        return -1;
    // The parameter block wants a writable name, and the caller's is const. A null name becomes an
    // empty string here.
    Str255 copy;
    copyPascal(copy, name, 255);
    std::memset(pb, 0, sizeof *pb);
    pb->hFileInfo.ioNamePtr = copy;
    pb->hFileInfo.ioVRefNum = vRefNum;
    pb->hFileInfo.ioDirID = dirID;
    // Index 0 selects the lookup by name within dirID; a positive index would select by position
    // and -1 the folder itself.
    pb->hFileInfo.ioFDirIndex = 0;
    OSErr err = PBGetCatInfoSync(pb);
    pb->hFileInfo.ioNamePtr = nullptr; // the name buffer was this call's own
    return err;
}

OSErr readFolderItself(SInt16 vRefNum, SInt32 dirID, StringPtr name, CInfoPBRec* pb) {
    return myPBGetCatInfoSyncIndex(vRefNum, dirID, -1, name, pb);
}

OSErr myPBGetCatInfoSyncIndex(SInt16 vRefNum, SInt32 dirID, SInt16 index, StringPtr name, CInfoPBRec* pb) {
    if (pb == nullptr)
        return -1;
    Str255 scratch;
    std::memset(pb, 0, sizeof *pb);
    // The catalog gets a buffer for the name even when the caller wants none. That scratch is gone
    // after the return, so its pointer is cleared below, while a caller's own buffer stays
    // referenced by the record.
    pb->hFileInfo.ioNamePtr = name ? name : scratch;
    pb->hFileInfo.ioVRefNum = vRefNum;
    pb->hFileInfo.ioDirID = dirID;
    pb->hFileInfo.ioFDirIndex = index;
    OSErr err = PBGetCatInfoSync(pb);
    if (name == nullptr)
        pb->hFileInfo.ioNamePtr = nullptr;
    return err;
}

Boolean compareFSSpec(const FSSpec& a, const FSSpec& b) {
    // Both specs must be of the same form: (45, "Jobs") and the folder reference (120, "Jobs")
    // differ, even if they mean one folder.
    return a.vRefNum == b.vRefNum && a.parID == b.parID && pstrcomp(a.name, b.name);
}
