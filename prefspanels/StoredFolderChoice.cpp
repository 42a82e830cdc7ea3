/*
 * Turns a stored folder record into a file reference, a directory id or a display text, and
 * replaces the record through the shell's chooser. The directory id is looked up from the record
 * at each use and not kept, so the answers follow the disk as it is now.
 */
#include "prefspanels/StoredFolderChoice.h"

#include "foundation/FileLookup.h"
#include "prefs/FolderReferences.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>

FSSpec FileReferenceOf(const tFolderFSSpec& folder) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    std::memcpy(spec.name, folder.name, sizeof spec.name);
    return spec;
}

SInt32 StoredFolderDirectory(const tFolderFSSpec& folder) {
    return GetFolderDirID(FileReferenceOf(folder));
}

bool ChooseStoredFolder(tFolderFSSpec& folder, SInt16 prompt) {
    SInt16 volume = folder.vRefNum;
    SInt32 directory = StoredFolderDirectory(folder);
    // The volume and directory go in as the starting place and come back as the choice.
    if (!ChooseFolderWithShell(volume, directory, true, prompt))
        return false;
    Str255 name;
    Str255 volumeName;
    getFolderName(volume, directory, name, volumeName);
    FSSpec chosen{};
    chosen.vRefNum = kUnsetFolderValue;
    chosen.parID = kUnsetFolderValue;
    if (GetFolderFSSpec(volume, directory, &chosen) != noErr)
        return false;
    // The record is first touched here, after both early returns, so a cancelled or failed choice
    // cannot leave it half changed. Its aliasID keeps its value.
    panelviews::CopyToField(CStr255_AC(ConstStr255Param(volumeName)), folder.volumeName, sizeof folder.volumeName);
    folder.vRefNum = chosen.vRefNum;
    folder.parID = chosen.parID;
    std::memcpy(folder.name, chosen.name, sizeof folder.name);
    return true;
}

CStr255_AC StoredFolderText(const tFolderFSSpec& folder, CStr255_AC* volumeName) {
    const SInt32 directory = StoredFolderDirectory(folder);
    // A parent that is set while the directory is not found means a lost folder; an unset parent
    // means none was chosen. This return leaves volumeName untouched.
    if (directory == kUnsetFolderValue)
        return CStr255_AC(folder.parID != kUnsetFolderValue ? "[Can not find directory]" : "No directory selected");
    Str255 name;
    Str255 volume;
    getFolderName(folder.vRefNum, directory, name, volume);
    const CStr255_AC text{ConstStr255Param(name)};
    const CStr255_AC volumeText{ConstStr255Param(volume)};
    if (volumeName != nullptr)
        *volumeName = volumeText;
    // Equal texts are taken as the root, since a root directory carries its volume's name.
    return text == volumeText ? CStr255_AC("<Root>") : text;
}
