// The installed folder readers, and the answers when a reader is missing.

#include "foundation/StationFolders.h"

#include "foundation/ReaderSlots.h"

namespace {
// The one table behind every function here. It stands above the registration because objects in
// one file are initialised in order of definition, so the table is built before its address or
// members are used.
StationFolderReaders gReaders;
using R = StationFolderReaders;
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "StationFolderReaders", gReaders, HookMemberOf("applicationFolder", &R::applicationFolder),
    HookMemberOf("templatesFolder", &R::templatesFolder),
    HookMemberOf("oneUpTemplatesFolder", &R::oneUpTemplatesFolder), HookMemberOf("nodesFolder", &R::nodesFolder),
    HookMemberOf("oneUpTemplateFolderName", &R::oneUpTemplateFolderName),
    HookMemberOf("sittingDirectoryVolume", &R::sittingDirectoryVolume),
    HookMemberOf("folderVolumes", &R::folderVolumes));
} // namespace

void InstallStationFolderReaders(const StationFolderReaders& readers) {
    // Each call touches just the members named in this list, so the shell and the preference store
    // can install their own readers separately without clearing the other's. A reader added to the
    // struct must be added here too.
    InstallEachGiven(gReaders, readers, &R::applicationFolder, &R::templatesFolder, &R::oneUpTemplatesFolder,
                     &R::nodesFolder, &R::oneUpTemplateFolderName, &R::sittingDirectoryVolume, &R::folderVolumes);
}

void ResetStationFolderReaders() {
    // Empties the members in place; the table stays the same object that was registered at
    // start-up.
    gReaders = {};
}

FSSpec StationApplicationFolder() {
    // The fallback FSSpec{} is value-initialised, which gives the all-zero reference. The quoted
    // name repeats the table and member names used at registration, so keep the two spellings in
    // step.
    return ReadOr("StationFolderReaders.applicationFolder", gReaders.applicationFolder, FSSpec{});
}

FSSpec StationTemplatesFolder() {
    return ReadOr("StationFolderReaders.templatesFolder", gReaders.templatesFolder, FSSpec{});
}

FSSpec StationOneUpTemplatesFolder() {
    return ReadOr("StationFolderReaders.oneUpTemplatesFolder", gReaders.oneUpTemplatesFolder, FSSpec{});
}

FSSpec StationNodesFolder() {
    return ReadOr("StationFolderReaders.nodesFolder", gReaders.nodesFolder, FSSpec{});
}

CStr255_AC StationOneUpTemplateFolderName() {
    return ReadOr("StationFolderReaders.oneUpTemplateFolderName", gReaders.oneUpTemplateFolderName, CStr255_AC());
}

SInt16 StationSittingDirectoryVolume() {
    return ReadOr("StationFolderReaders.sittingDirectoryVolume", gReaders.sittingDirectoryVolume, SInt16(0));
}

std::vector<CStr255_AC> StationFolderVolumes() {
    return ReadOr("StationFolderReaders.folderVolumes", gReaders.folderVolumes, std::vector<CStr255_AC>());
}
