// The installed folder readers, and the answers before start-up.

#include "foundation/StationFolders.h"

#include "foundation/ReaderSlots.h"

namespace {
StationFolderReaders gReaders;
}

void InstallStationFolderReaders(const StationFolderReaders& readers) {
    using R = StationFolderReaders;
    InstallEachGiven(gReaders, readers, &R::applicationFolder, &R::templatesFolder, &R::oneUpTemplatesFolder,
                     &R::nodesFolder, &R::oneUpTemplateFolderName, &R::sittingDirectoryVolume, &R::folderVolumes);
}

void ResetStationFolderReaders() {
    gReaders = {};
}

FSSpec StationApplicationFolder() {
    return ReadOr(gReaders.applicationFolder, FSSpec{});
}

FSSpec StationTemplatesFolder() {
    return ReadOr(gReaders.templatesFolder, FSSpec{});
}

FSSpec StationOneUpTemplatesFolder() {
    return ReadOr(gReaders.oneUpTemplatesFolder, FSSpec{});
}

FSSpec StationNodesFolder() {
    return ReadOr(gReaders.nodesFolder, FSSpec{});
}

CStr255_AC StationOneUpTemplateFolderName() {
    return ReadOr(gReaders.oneUpTemplateFolderName, CStr255_AC());
}

SInt16 StationSittingDirectoryVolume() {
    return ReadOr(gReaders.sittingDirectoryVolume, SInt16(0));
}

std::vector<CStr255_AC> StationFolderVolumes() {
    return ReadOr(gReaders.folderVolumes, std::vector<CStr255_AC>());
}
