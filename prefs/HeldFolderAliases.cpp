#include "prefs/HeldFolderAliases.h"

#include "prefs/FolderReferences.h"

#include <map>

namespace {
std::map<SInt16, FSSpec>& held() {
    static std::map<SInt16, FSSpec> aliases;
    return aliases;
}
} // namespace

void HoldFolderAlias(const FSSpec& folder, SInt16 aliasID) {
    held()[aliasID] = folder;
}

std::optional<FSSpec> HeldFolderAlias(SInt16 aliasID) {
    auto it = held().find(aliasID);
    if (it == held().end())
        return std::nullopt;
    return it->second;
}

void ForgetHeldFolderAlias(SInt16 aliasID) {
    held().erase(aliasID);
}

void SaveHeldFolderAliases() {
    std::map<SInt16, FSSpec> aliases;
    aliases.swap(held());
    for (const auto& [id, folder] : aliases)
        SaveFSSpecAsAliasHandle(folder, id);
}

void DropHeldFolderAliases() {
    held().clear();
}
