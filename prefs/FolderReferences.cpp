/*
 * Turns folders and files into aliases and back. A saved item goes from FSSpec to FSRef to alias
 * handle, and the handle's bytes land in the user defaults under a key made from the alias id; the
 * way back loads those bytes into a new handle, resolves it and disposes of it. Finder alias files
 * pass through one writer, which two callers feed with a target, a place and a creator. The
 * picture reader compares the resolved path with the station tree before opening the file. Both
 * hooks have to be installed before the functions that use them can do their work.
 */
#include "prefs/FolderReferences.h"

#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/PrefValueStore.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::function<std::optional<FSSpec>(SInt16)> gHelperFolders;
std::function<void(const char*, size_t)> gEmailBufferLoader;
// Exists for its side effect: initialising it registers both slots, each with a test that tells
// whether its hook is installed at the time of asking.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("HelperFolderReader", [] { return bool(gHelperFolders); });
    RegisterHookSlot("EmailBufferLoader", [] { return bool(gEmailBufferLoader); });
    return true;
}();

constexpr OSType kUnknownCreator = FOUR_CHAR_CODE("????");
constexpr ResType kPrefResourceType = FOUR_CHAR_CODE("Pref");

// Resolves a stored alias handle into a file specification (never mounting).
bool resolveInto(Handle alias, FSSpec* found) {
    if (alias == nullptr)
        return false;
    Boolean changed = false;
    // Resolved into a local, so the caller's specification changes only on success.
    FSSpec target{};
    OSErr err = ResolveAlias(nullptr, alias, &target, &changed);
    if (err != noErr)
        return false;
    *found = target;
    return true;
}

std::string nameText(ConstStr255Param name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Below the station's folder tree: the application folder and what lies in it.
std::optional<fs::path> stationTreeRoot() {
    FSSpec app = StationApplicationFolder();
    // Volume and directory both zero count as no application folder.
    if (app.vRefNum == 0 && app.parID == 0)
        return std::nullopt;
    std::optional<fs::path> folder = files::FolderPath(app.vRefNum, app.parID);
    if (!folder)
        return std::nullopt;
    std::error_code ec;
    // Made canonical like the file it is compared with; otherwise a symbolic link in either path
    // would spoil the comparison by components.
    fs::path root = fs::canonical(*folder, ec);
    if (ec)
        return std::nullopt;
    return root;
}

// Compares whole path components, not characters: with root /a/b, the path /a/b/c is below it,
// while /a/bc is not. The root itself does not count either, since nothing of the path is left
// over.
bool isBelow(const fs::path& path, const fs::path& root) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end() && p != path.end();
}

} // namespace

SInt16 BackupFolderAliasID(SInt16 backupNumber) {
    // Number 3 gives 4553; 0, 1 and 6 all give 4551. Without the upper limit, 6 would give 4556,
    // the id of the flash customer folder.
    return SInt16(kBackupFolderAliasBase + (backupNumber >= 2 && backupNumber <= 5 ? backupNumber : 1));
}

std::string AliasHandleKey(SInt16 aliasID) {
    return PrefKeyNumber("AliasHandle ", aliasID);
}

// Must stay field for field in step with ReadFolderFSSpecFrom: the stream carries no field names,
// so a changed order or width would shift everything after it.
void WriteFolderFSSpecTo(CStream_AC& stream, const tFolderFSSpec& f) {
    tFolderFSSpec c = f;
    stream.WriteInteger(c.vRefNum);
    stream.WriteLong(c.parID);
    stream.WriteBytes(c.name, sizeof c.name);
    WritePrefString(stream, c.volumeName, sizeof c.volumeName);
    stream.WriteInteger(c.aliasID);
    stream.WriteInteger(c.optionFlag1);
    stream.WriteInteger(c.optionFlag2);
    WritePrefString(stream, c.label, sizeof c.label);
    stream.WriteBytes(c.reserved, sizeof c.reserved);
}

void ReadFolderFSSpecFrom(CStream_AC& stream, tFolderFSSpec& f) {
    f.vRefNum = stream.ReadInteger();
    f.parID = stream.ReadLong();
    stream.ReadBytes(f.name, sizeof f.name);
    stream.ReadString(f.volumeName, sizeof f.volumeName);
    f.aliasID = stream.ReadInteger();
    f.optionFlag1 = stream.ReadInteger();
    f.optionFlag2 = stream.ReadInteger();
    stream.ReadString(f.label, sizeof f.label);
    stream.ReadBytes(f.reserved, sizeof f.reserved);
}

void SaveFSSpecAsAliasHandle(const FSRef& item, SInt16 aliasID) {
    AliasHandle alias = nullptr;
    if (FSNewAlias(nullptr, &item, &alias) != noErr || alias == nullptr) {
        DisplayNormalMessage("SaveFSSpecAsAliasHandle FAILED???");
        return;
    }
    // The bytes have to be taken out before DisposeHandle, because the store call comes after it.
    cocoa::PlistData bytes(reinterpret_cast<const UInt8*>(*alias),
                           reinterpret_cast<const UInt8*>(*alias) + GetHandleSize(alias));
    DisposeHandle(alias);
    WriteToMyUserDefaults(cocoa::PlistValue(std::move(bytes)), AliasHandleKey(aliasID), true);
}

void SaveFSSpecAsAliasHandle(const FSSpec& item, SInt16 aliasID) {
    FSRef ref;
    // An item that yields no FSRef, such as one that no longer exists, ends here without a
    // message, and the alias stored earlier stays.
    if (FSpMakeFSRef(&item, &ref) != noErr)
        return;
    SaveFSSpecAsAliasHandle(ref, aliasID);
}

void SaveFSSpecAsAliasHandle(const tFolderFSSpec& folder) {
    FSSpec spec;
    // Relies on the record beginning with the same 70 bytes as an FSSpec: volume (2), directory
    // (4) and name (64).
    std::memcpy(&spec, &folder, sizeof spec);
    SaveFSSpecAsAliasHandle(spec, folder.aliasID);
}

Handle ReadAliasHandle(SInt16 aliasID) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(AliasHandleKey(aliasID));
    // A missing key and a value that is not data are treated alike, so callers need only test for
    // null.
    if (!value || !value->isData())
        return nullptr;
    Handle h = nullptr;
    if (PtrToHand(value->data().data(), &h, long(value->data().size())) != noErr)
        return nullptr;
    return h;
}

// The handle read here belongs to this function and is disposed of whether or not it resolved; the
// specification is overwritten only on success.
bool validateIfAliasHandle(FSSpec& spec, SInt16 aliasID) {
    Handle alias = ReadAliasHandle(aliasID);
    FSSpec found{};
    bool ok = resolveInto(alias, &found);
    if (alias)
        DisposeHandle(alias);
    if (ok)
        spec = found;
    return ok;
}

bool validateIfAliasHandle(tFolderFSSpec& folder) {
    FSSpec spec;
    // Goes through a separate FSSpec because the alias id lies outside the 70 shared bytes; they
    // are copied back only after a successful resolve.
    std::memcpy(&spec, &folder, sizeof spec);
    if (!validateIfAliasHandle(spec, folder.aliasID))
        return false;
    std::memcpy(&folder, &spec, sizeof spec);
    return true;
}

OSErr getAliasInfo(AliasHandle alias, StringPtr serverName, StringPtr volumeName, StringPtr targetName) {
    if (alias == nullptr)
        return -1;
    // All three names are fetched before one is handed out, so a failure leaves every output
    // untouched. Outputs may be null; the others need room for 64 bytes, as the length byte and up
    // to 63 characters are copied.
    Str63 server, volume, target;
    if (GetAliasInfo(alias, asiServerName, server) != noErr || GetAliasInfo(alias, asiVolumeName, volume) != noErr ||
        GetAliasInfo(alias, asiAliasName, target) != noErr)
        return -1;
    if (serverName)
        std::memcpy(serverName, server, size_t(server[0]) + 1);
    if (volumeName)
        std::memcpy(volumeName, volume, size_t(volume[0]) + 1);
    if (targetName)
        std::memcpy(targetName, target, size_t(target[0]) + 1);
    return noErr;
}

OSErr getServerNameFromAliasHandleID(SInt16 aliasID, StringPtr serverName) {
    // Set to the empty string first, so the caller holds a valid name even when -1 comes back.
    // Unlike in getAliasInfo, the pointer must not be null.
    serverName[0] = 0;
    Handle alias = ReadAliasHandle(aliasID);
    if (alias == nullptr)
        return -1;
    OSErr err = getAliasInfo(alias, serverName, nullptr, nullptr);
    DisposeHandle(alias);
    return err;
}

OSType getCreatorTypeFromFSSpec(const FSSpec& file) {
    FInfo info{};
    if (FSpGetFInfo(&file, &info) != noErr)
        return kUnknownCreator;
    return info.fdCreator;
}

void SetHelperFolderReader(std::function<std::optional<FSSpec>(SInt16)> reader) {
    gHelperFolders = std::move(reader);
}

std::optional<FSSpec> HelperFolder(SInt16 folderKind) {
    return ReadOr("HelperFolderReader", gHelperFolders, std::optional<FSSpec>(), folderKind);
}

bool WriteFinderAliasFile(const FSSpec& target, const FSSpec& aliasFile, OSType creator) {
    // An existing file of that name makes this fail and is never touched.
    if (FSpCreate(&aliasFile, creator, kAliasFileType, smSystemScript) != noErr)
        return false;
    // For use only after FSpCreate has succeeded: the file deleted here is then the one this call
    // made, not one that was there before.
    auto fail = [&] {
        FSpDelete(&aliasFile);
        return false;
    };
    FInfo info{};
    if (FSpGetFInfo(&aliasFile, &info) != noErr)
        return fail();
    info.fdFlags |= kIsAlias;
    if (FSpSetFInfo(&aliasFile, &info) != noErr)
        return fail();
    AliasHandle alias = nullptr;
    if (NewAlias(nullptr, &target, &alias) != noErr || alias == nullptr)
        return fail();
    FSpCreateResFile(&aliasFile, creator, kAliasFileType, smSystemScript);
    SInt16 saved = CurResFile();
    SInt16 ref = FSpOpenResFile(&aliasFile, fsRdWrPerm);
    if (ref == -1) {
        DisposeHandle(alias);
        return fail();
    }
    // On success the open resource file owns the handle and releases it when closed; on failure it
    // is still ours and is disposed of below. Disposing of it in both cases would free it twice.
    AddResource(alias, kAliasResourceType, 0, aliasFile.name);
    OSErr err = ResError();
    if (err != noErr)
        DisposeHandle(alias);
    else
        UpdateResFile(ref);
    // Asks again because UpdateResFile reports its write error only through ResError.
    if (err == noErr)
        err = ResError();
    CloseResFile(ref);
    // Opening the file made it the current resource file, so the earlier one is put back. If both
    // numbers are equal, that file has just been closed and cannot be selected.
    if (saved != -1 && saved != ref)
        UseResFile(saved);
    if (err != noErr)
        return fail();
    FlushVol(nullptr, aliasFile.vRefNum);
    return true;
}

bool writeAliasFile(const FSSpec& target, SInt16 folderKind) {
    std::optional<FSSpec> folder = ReadOr("HelperFolderReader", gHelperFolders, std::optional<FSSpec>(), folderKind);
    if (!folder)
        return false;
    std::string name = nameText(target.name) + " alias";
    // An FSSpec name holds 63 characters and " alias" takes 6, so a target name of up to 57
    // passes; a longer one is refused, not cut.
    if (name.size() > 63)
        return false;
    OSType creator = getCreatorTypeFromFSSpec(target);
    // Without a usable creator the folder kind supplies one; for the remaining kinds the unknown
    // or zero value goes through as it is.
    if (creator == kUnknownCreator || creator == 0) {
        if (folderKind == kImageEditorFolder)
            creator = FOUR_CHAR_CODE("8BIM");
        else if (folderKind == kBackupApplicationFolder)
            creator = FOUR_CHAR_CODE("CDr3");
    }
    FSSpec aliasFile{};
    Str255 pname;
    StringToPascal(name, pname, 63);
    OSErr err = FSMakeFSSpec(folder->vRefNum, folder->parID, pname, &aliasFile);
    // fnfErr is the normal answer here: the specification is filled in for a file still to be
    // created.
    if (err != noErr && err != fnfErr)
        return false;
    return WriteFinderAliasFile(target, aliasFile, creator);
}

bool writeAliasFileForDatabase(const FSSpec& target, const FSSpec& folder) {
    FSSpec aliasFile{};
    // \x13 is the length byte, 19 characters. The literal is split after it because a hex escape
    // takes in every hex digit that follows, and the name starts with D and a.
    OSErr err = FSMakeFSSpec(folder.vRefNum, folder.parID,
                             reinterpret_cast<ConstStr255Param>("\x13"
                                                                "Database File Alias"),
                             &aliasFile);
    if (err != noErr && err != fnfErr)
        return false;
    // It replaces an older alias of the same name; nothing is reported when that fails.
    if (err == noErr)
        FSpDelete(&aliasFile);
    return WriteFinderAliasFile(target, aliasFile, getCreatorTypeFromFSSpec(target));
}

void SetEmailBufferLoader(std::function<void(const char*, size_t)> loader) {
    gEmailBufferLoader = std::move(loader);
}

bool checkIfFileIsAlreadSaved(const FSSpec& picture) {
    SInt16 saved = CurResFile();
    SInt16 ref = FSpOpenResFile(&picture, fsRdPerm);
    if (ref == -1)
        return false;
    Handle alias = Get1Resource(kPrefResourceType, kPictureEmailAliasID);
    // Detached so that the handle outlives CloseResFile, which releases the resources still
    // attached to the file; from here on it must be disposed of.
    if (alias != nullptr)
        DetachResource(alias);
    CloseResFile(ref);
    if (saved != -1 && saved != ref)
        UseResFile(saved);
    if (alias == nullptr)
        return false;
    FSRef found;
    Boolean changed = false;
    OSErr err = FSResolveAliasWithMountFlags(nullptr, alias, &found, &changed, kResolveAliasFileNoUI);
    DisposeHandle(alias);
    if (err != noErr)
        return false;
    // The picture and its alias come from outside: only a regular file inside the station's folder tree is read.
    std::error_code ec;
    fs::path file = fs::canonical(fs::path(found.path), ec);
    std::optional<fs::path> root = stationTreeRoot();
    if (ec || !root || !isBelow(file, *root) || !fs::is_regular_file(file, ec)) {
        std::string message = "The e-mail file of a picture lies outside the station's folders and is not read: " +
                              std::string(found.path);
        writeToDebugLogFile(message.c_str());
        return false;
    }
    // The reference is built again from the canonical path, so the file opened is named by the
    // path that was checked above.
    FSRef fileRef;
    FSSpec spec;
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &fileRef, &isFolder) != noErr ||
        FSRefMakeFSSpec(&fileRef, &spec) != noErr)
        return false;
    SInt16 fork = 0;
    if (FSpOpenDF(&spec, fsRdPerm, &fork) != noErr)
        return false;
    // Zeroed first: a short file leaves the rest of the fixed-width fields empty.
    char buffer[kEmailBufferSize] = {};
    long count = long(kEmailBufferSize);
    err = FSRead(fork, &count, buffer);
    FSClose(fork);
    // eofErr only means that the file is shorter than the buffer: with 200 bytes, the other 800
    // stay zero, and the loader still gets all 1000.
    if (err != noErr && err != eofErr)
        return false;
    CallIfInstalled("EmailBufferLoader", gEmailBufferLoader, buffer, kEmailBufferSize);
    return true;
}
