// Special folders: the Mac's places mapped to their Linux places (the freedesktop Trash, the user-defaults folder,
// the colour-profile folders), and the Trash's restore records for items put there. The Trash is the one of
// platform/posix/FreedesktopTrash.h, which the file manager (NSFileManager) uses too.
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/FilesInternal.h"
#include "platform/posix/FreedesktopTrash.h"
#include "platform/posix/XdgFolders.h"

#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace files {

namespace {

std::mutex gSpecialLock;
std::map<OSType, fs::path> gSpecialPaths;

std::optional<fs::path> specialPathOverride(OSType type) {
    std::lock_guard guard(gSpecialLock);
    auto it = gSpecialPaths.find(type);
    if (it == gSpecialPaths.end())
        return std::nullopt;
    return it->second;
}

} // namespace

namespace detail {

bool IsTrashFilesFolder(const fs::path& folder) {
    const fs::path trash = posix::TrashFolder();
    return !trash.empty() && folder == trash / "files";
}

OSErr MoveIntoTrash(const fs::path& item, const std::string& nameInTrash,
                    const std::function<OSErr(const fs::path& destination)>& move) {
    OSErr moveErr = noErr;
    posix::FileError failure;
    const bool moved = posix::MoveToTrash(
        item, nameInTrash,
        [&](const fs::path& destination, posix::FileError*) {
            moveErr = move(destination);
            return moveErr == noErr;
        },
        &failure);
    if (moved)
        return noErr;
    // The move's own code, or the reason the restore record could not be written (nothing was moved then).
    return moveErr != noErr ? moveErr : ErrnoToOSErr(failure.code);
}

} // namespace detail

void SetSpecialFolderPath(OSType folderType, const fs::path& path) {
    // The Trash has one override, which the file manager's Trash follows as well.
    if (folderType == kTrashFolderType) {
        posix::SetTrashFolder(path);
        return;
    }
    std::lock_guard guard(gSpecialLock);
    if (path.empty())
        gSpecialPaths.erase(folderType);
    else
        gSpecialPaths[folderType] = path;
}

OSErr RecordTrashedItem(const FSSpec& trashed, const fs::path& originalPath) {
    auto path = SpecPath(trashed);
    if (!path)
        return fnfErr;
    if (!detail::IsTrashFilesFolder(path->parent_path()))
        return paramErr;
    posix::FileError failure;
    if (!posix::WriteTrashInfo(path->filename().string(), originalPath, &failure))
        return ErrnoToOSErr(failure.code);
    return noErr;
}

std::string FreeNameInTrash(std::string_view macName) {
    std::optional<fs::path> files = posix::TrashFilesFolder();
    if (!files || macName.empty())
        return {};
    const fs::path info = files->parent_path() / "info";
    const std::string name(macName);
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string base = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    constexpr int kMaxTries = 10000;
    for (int n = 1; n <= kMaxTries; ++n) {
        std::string candidate = name;
        if (n > 1) {
            const std::string suffix = " " + std::to_string(n);
            if (suffix.size() + extension.size() >= 63)
                return {};
            candidate = base.substr(0, 63 - suffix.size() - extension.size()) + suffix + extension;
        }
        if (candidate.size() > 63)
            continue;
        const std::string disk = MacNameToDiskName(candidate);
        if (!detail::ItemExists(*files / disk) && !detail::ItemExists(info / (disk + ".trashinfo")))
            return candidate;
    }
    return {};
}

} // namespace files

// Special folders

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID) {
    fs::path folder;
    switch (folderType) {
    case kTrashFolderType:
    case kWhereToEmptyTrashFolderType: {
        // The Mac's system disk always had its Trash; the freedesktop one is made when it is first needed.
        std::optional<fs::path> files = posix::TrashFilesFolder();
        if (!files)
            return fnfErr;
        folder = *files;
        break;
    }
    case kPreferencesFolderType:
        folder = files::specialPathOverride(folderType).value_or(cocoa::UserDefaultsFolder());
        break;
    case kDesktopFolderType:
        // The user's desktop ($HOME/Desktop), as a Mac always had one.
        if (auto set = files::specialPathOverride(folderType))
            folder = *set;
        else if (const fs::path home = posix::HomeFolder(); !home.empty())
            folder = home / "Desktop";
        break;
    case kColorSyncProfilesFolderType:
        if (auto set = files::specialPathOverride(folderType))
            folder = *set;
        else if (vRefNum == kUserDomain)
            folder = posix::DataHome().empty() ? fs::path() : posix::DataHome() / "icc";
        else
            folder = "/usr/share/color/icc";
        break;
    default:
        return fnfErr;
    }
    if (folder.empty())
        return fnfErr;
    if (createFolder && !files::IsFolderPath(folder)) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(folder, &v, &id))
        return fnfErr;
    if (foundVRefNum)
        *foundVRefNum = v;
    if (foundDirID)
        *foundDirID = id;
    return noErr;
}
