// File operations on the uploader's three trees (source, mirror, problem folder): moving an item to the same
// relative place in another tree, the empty-folder, invisibility and age tests, removing empty folders and old
// pictures, the picture test, and finding an original picture by its recorded path. Nothing here reports failure
// to its caller: what fails is logged and passed over, and the next scan meets the item again.
#pragma once

#include "platform/posix/NoFollowFile.h"

#include <optional>
#include <string>
#include <vector>

class MaintenanceProgress;

class HVK_FileManager {
public:
    // Moves source root + item to destination root + item (the destination root made one level when missing; a
    // folder item only makes the folder there). With overwrite an existing destination is removed first.
    static void moveFileToPath(const std::string& item, const std::string& sourceRoot, const std::string& destRoot,
                               bool overwrite, bool encapsulate);
    // The same into the mirror folder setting; and with overwrite on and no encapsulation folder.
    static void moveFileToPath(const std::string& item, const std::string& sourceRoot, bool overwrite,
                               bool encapsulate);
    static void moveFileToPath(const std::string& item, const std::string& sourceRoot);

    // Removes the empty folders below the root (never the root), one level of a nested chain per call; with
    // `keepImmediateChildren` the folders directly inside the root stay; with a cut-off (seconds since 1970) only
    // folders modified before it go. A folder is removed only while it is still empty (rmdir), so a picture put
    // into it after the test is never lost.
    // Line 2 of the progress window, when there is one, names each folder as it is removed or kept.
    static void deleteFolderIfEmpty(const std::string& root, bool keepImmediateChildren,
                                    std::optional<double> beforeDate = std::nullopt,
                                    MaintenanceProgress* progress = nullptr);
    static void deleteOLDFolderIfEmpty(const std::string& root, bool keepImmediateChildren, short daysOld);

    // The real path (links resolved) of an original picture from the path recorded at the station (percent escapes
    // decoded as Mac OS Roman): the path itself, or the shortest tails of it below each search folder. A path from
    // outside is taken only when its real path is a regular file below the real path of the source, mirror or
    // alternate original folder or of a search folder given here (the first-level sub-folders of the first folder
    // of a list are searched but are no such folder); anything else is refused and logged. `identity`, when
    // given, receives the identity of the file checked, for an open that must find the same file.
    static std::optional<std::string> doResolveOriginalPath(const std::string& recordedPath,
                                                            const std::optional<std::string>& searchFolder,
                                                            std::optional<posix::FileIdentity>* identity = nullptr);
    static std::optional<std::string> doResolveOriginalPath(const std::string& recordedPath,
                                                            const std::optional<std::vector<std::string>>& folders,
                                                            std::optional<posix::FileIdentity>* identity = nullptr);
};

std::optional<std::string> getBaseName1(const std::string& path);
std::string createEncapsulationFolder(const std::string& destRoot, const std::string& item, bool create);
bool isInvisibleFileAtPath2(const std::string& path);
bool isDirectoryEmpty(const std::string& folder);
// Whether the item's date (modification date; with the creation-date key the creation date when set) is strictly
// earlier than the cut-off.
bool itemIsEarlierThan(const std::string& path, double cutOff, const std::string& dateKey = "NSFileModificationDate");
bool IsValidImageObject(const std::optional<std::string>& path);

// The old-photo clean-up of the mirror folder (when its setting is on): pictures older than the age setting (30
// days when unset) are removed, then every empty folder below the mirror folder.
void doSetupDeleteOldPhotosThread();
void deleteOldOldPhotosAndFolderIfEmptyWorks();
