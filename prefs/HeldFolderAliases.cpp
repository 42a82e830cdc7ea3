/*
 * Keeps chosen folders and the camera application in memory until they are either saved or
 * dropped. For each alias id the map has three states: no entry means nothing is pending, an entry
 * with a folder is to be stored, and an empty entry is to be removed. Saving empties both holders
 * as it goes, so a second save without new choices does nothing.
 */
#include "prefs/HeldFolderAliases.h"

#include "foundation/FileDeleting.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrefValueStore.h"

#include <map>
#include <utility>

namespace {
// An empty entry: the alias goes away with the save.
std::map<SInt16, std::optional<FSSpec>>& held() {
    static std::map<SInt16, std::optional<FSSpec>> aliases;
    return aliases;
}
std::optional<FSSpec>& heldCameraApplication() {
    static std::optional<FSSpec> application;
    return application;
}
} // namespace

void HoldCameraApplication(std::optional<FSSpec> application) {
    heldCameraApplication() = application;
}

std::optional<FSSpec> HeldCameraApplication() {
    return heldCameraApplication();
}

void HoldFolderAlias(const FSSpec& folder, SInt16 aliasID) {
    held()[aliasID] = folder;
}

void HoldFolderAliasRemoval(SInt16 aliasID) {
    held()[aliasID] = std::nullopt;
}

std::optional<FSSpec> HeldFolderAlias(SInt16 aliasID) {
    // Looked up with find because operator[] would insert an empty entry, which the save takes as
    // a removal.
    auto it = held().find(aliasID);
    if (it == held().end())
        return std::nullopt;
    return it->second;
}

bool FolderAliasRemovalHeld(SInt16 aliasID) {
    auto it = held().find(aliasID);
    return it != held().end() && !it->second.has_value();
}

void ForgetHeldFolderAlias(SInt16 aliasID) {
    held().erase(aliasID);
}

void SaveHeldFolderAliases() {
    // Takes the application out of its holder before the files are touched, so it is no longer
    // held even if writing its alias fails.
    if (std::optional<FSSpec> application = std::exchange(heldCameraApplication(), std::nullopt)) {
        // One alias file in the folder: the one of the application chosen.
        if (std::optional<FSSpec> folder = HelperFolder(kCameraApplicationFolder))
            deleteAllFilesInFolder(*folder);
        writeAliasFile(*application, kCameraApplicationFolder);
    }
    std::map<SInt16, std::optional<FSSpec>> aliases;
    // Works on a swapped-out copy, leaving the shared map empty before the first alias is stored.
    aliases.swap(held());
    for (const auto& [id, folder] : aliases) {
        if (folder)
            SaveFSSpecAsAliasHandle(*folder, id);
        else
            RemoveFromMyUserDefaults(AliasHandleKey(id));
    }
}

void DropHeldFolderAliases() {
    held().clear();
    heldCameraApplication().reset();
}
