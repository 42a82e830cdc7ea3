// What the parts of the file layer share among themselves: folder listings in catalog order, name lookup with the
// case-insensitive and shortened-name fallbacks, time conversions, the open-fork table and the fault seam.
// The parts: FileNames.cpp (names and lookups), FolderListings.cpp, CatalogInfo.cpp (item information),
// FileItems.cpp (creating, deleting, moving, locking), SpecialFolders.cpp, FileErrors.cpp (result codes and the
// fault seam), Forks.cpp, AppleDouble.cpp, ResourceHandles.cpp, FolderIDs.cpp and MountedVolumes.cpp.
#pragma once

#include "platform/files/AppleDouble.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files::detail {

namespace fs = std::filesystem;

// One catalog call's view of the mount table and the folder registry: inside it (on this thread) the mount table
// is polled once and the registry read once, as if the whole call happened at the instant it began.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};
bool InCallScope();
// The registry read in this scope already (FolderIDs.cpp notes it).
bool& RegistryReadInScope();
// The status of the item at `path` itself (a link is not followed): basic fields and the birth time, taken once per
// path in a scope (the last path asked for is kept). False with errno set when there is none.
bool ItemStatus(const fs::path& path, struct statx* status);

// The fault seam's answer for an operation on `path` (noErr when no hook is set).
OSErr CheckFault(Operation operation, const fs::path& path);

// Names (FileNames.cpp)
std::string LowerASCII(std::string_view s);
// Whether anything is at the path, a dangling link included.
bool ItemExists(const fs::path& p);
// The item's status, following a link; a dangling link is seen as itself.
bool StatItem(const fs::path& p, struct stat* st);
// A Pascal string's text, and a text into a Pascal string of at most `capacity` characters.
std::string MacName(ConstStr255Param p);
void SetName(StringPtr dst, std::string_view name, size_t capacity);
// True when the path is the mount point of a volume (giving its number and table entry).
bool IsMountRoot(const fs::path& path, SInt16* vRefNum, MountedVolume* volume);
// The folder a catalog call means by (vRefNum, dirID): 0 stands for the root, as the volume's default folder.
std::optional<fs::path> FolderOf(SInt16 vRefNum, SInt32 dirID);
// The file specification of an existing item (or of one that would be at `path`, whose folder exists).
// `linkStatus`, when given, is what lstat answered for `path` just before.
OSErr SpecForPath(const fs::path& path, FSSpec* spec, const struct stat* linkStatus = nullptr);
// The item a catalog Unicode name names in the folder of `parentRef` (which need not exist): bdNamErr for a name
// that cannot be one on-disk component, dirNFErr when the parent is no folder.
OSErr UnicodeItemPath(const FSRef* parentRef, UniCharCount length, const UniChar* name, fs::path* item);

// Sidecars: "._name" beside the item "name".
inline constexpr std::string_view kSidecarPrefix = "._";
bool IsSidecarName(std::string_view diskName);
fs::path SidecarPathFor(const fs::path& item);

struct ListedItem {
    std::string diskName;
    bool isFolder = false;
    bool hasSidecar = false; // "._diskName" was in the folder too
};
using Listing = std::shared_ptr<const std::vector<ListedItem>>;
// The items of a folder in catalog order (names compared without regard to case), leaving out the sidecars of
// items that exist; null when the folder cannot be read. The listing is shared with the cache: calls by index
// look at it without copying it.
Listing ListFolder(const fs::path& folder);
// Drops what is known of a folder's items; every change made through this layer calls it.
void ForgetListing(const fs::path& folder);
// The same for the folder an item lies in.
void ForgetListingOf(const fs::path& item);

// The number the catalog gives a file (its inode, held to 31 bits).
UInt32 FileNumber(const struct stat& st);
// The Mac name of an on-disk item: its name, or for names longer than 63 characters or not expressible in Mac OS
// Roman the shortened form "<start>#<file number in hex><extension>" that the Mac gave such names.
std::string MacNameOf(const fs::path& folder, const std::string& diskName);

// The item a Mac name stands for in a folder: exact, then without regard to case, then by its shortened form.
// bdNamErr when the name cannot be one path component. When nothing matches, `path` is where an item of that name
// would be and `exists` is false.
struct Resolved {
    fs::path path;
    bool exists = false;
};
OSErr ResolveName(const fs::path& folder, std::string_view macName, Resolved* out);

// The on-disk item a file specification names (its folder itself for an empty name).
OSErr ResolveSpec(const FSSpec& spec, Resolved* out);

// Time: Mac local seconds since 1904, UTC seconds since 1904 and Unix seconds.
UInt32 UnixToMacLocal(double unixSeconds);
double MacLocalToUnix(UInt32 macSeconds);
constexpr double kSeconds1904To1970 = 2082844800.0;
double ModificationSeconds(const struct stat& st);
// The creation date of an item in Unix seconds: the one set in its sidecar, else the file system's birth time.
std::optional<double> CreationSeconds(const fs::path& path, const AppleDoubleContents& sidecar);

// Finder information between host records and the big-endian bytes of a sidecar (CatalogInfo.cpp).
void FInfoToBytes(const FInfo& f, UInt8* b);
FInfo FInfoFromBytes(const UInt8* b);

// The Trash (SpecialFolders.cpp): whether a folder is the Trash's files/ folder, and a move into it under
// `nameInTrash` by `move` with the restore record written first (nothing moves when it cannot be written).
bool IsTrashFilesFolder(const fs::path& folder);
OSErr MoveIntoTrash(const fs::path& item, const std::string& nameInTrash,
                    const std::function<OSErr(const fs::path& destination)>& move);

// A locked file is one whose owner may not write it.
bool IsLockedMode(mode_t mode);
// Opens a file that may come from outside (`flags`: O_RDONLY or O_RDWR) without following a link at its name and
// without waiting (a FIFO's open would wait for a writer), and keeps it only when it is a regular file, whose
// descriptor then reads and writes waiting as usual. -1 otherwise, with `err` notAFileErr for a link, a FIFO, a
// socket, a device or a folder, else the system's error.
int OpenRegularFile(const fs::path& file, int flags, OSErr* err);
// True while this process has a fork of the file open.
bool IsOpenInProcess(const fs::path& file);
// Notes a data fork written by this process, and writes the noted files below `root` (with their folders) to the
// disk; ioErr when the system failed to.
void NoteWrittenFile(const fs::path& file);
OSErr FlushWrittenFiles(const fs::path& root);

// Folder IDs (FolderIDs.cpp): the reference number of a volume (given one when new), and the key of the volume
// a reference number stands for: "uuid:<identity>" or the mount point.
std::string VolumeKey(const MountedVolume& volume);
SInt16 VRefNumForVolume(const MountedVolume& volume);
std::optional<std::string> VolumeKeyForVRefNum(SInt16 vRefNum);
// FolderID of a path that is canonical already.
bool FolderIDOfCanonical(const fs::path& canonical, SInt16* vRefNum, SInt32* dirID);
// What FolderID last found for a folder path (its canonical form and ID), when the same folder is still there and
// neither the registry nor the mount table changed since; RememberFolderID notes it. Only folders with a token and
// a birth time are noted: for them nothing else can tell the answer apart.
bool RecalledFolderID(const fs::path& folder, fs::path* canonical, SInt16* vRefNum, SInt32* dirID);
void RememberFolderID(const fs::path& folder, const fs::path& canonical, SInt16 vRefNum, SInt32 dirID);
// A new number whenever the mount table changed (MountedVolumes.cpp).
UInt64 MountTableGeneration();
// A new number whenever the folder registry read a line or started anew (what others added since the last read is
// not read for it).
UInt64 FolderRegistryGeneration();

} // namespace files::detail
