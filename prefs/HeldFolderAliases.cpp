#include "prefs/HeldFolderAliases.h"

#include "prefs/FolderReferences.h"
#include "prefs/PrefValueStore.h"

#include <map>

namespace {
// An empty entry: the alias goes away with the save.
std::map<SInt16, std::optional<FSSpec>>& held() {
    static std::map<SInt16, std::optional<FSSpec>> aliases;
    return aliases;
}
} // namespace

void HoldFolderAlias(const FSSpec& folder, SInt16 aliasID) {
    held()[aliasID] = folder;
}

void HoldFolderAliasRemoval(SInt16 aliasID) {
    held()[aliasID] = std::nullopt;
}

std::optional<FSSpec> HeldFolderAlias(SInt16 aliasID) {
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
    std::map<SInt16, std::optional<FSSpec>> aliases;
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
}
