// The installed naming readers, and the answers before start-up.

#include "foundation/NamingSettings.h"

#include "foundation/ReaderSlots.h"

namespace {
NamingSettingsReaders gReaders;
}

void InstallNamingSettingsReaders(const NamingSettingsReaders& readers) {
    using R = NamingSettingsReaders;
    InstallEachGiven(gReaders, readers, &R::baseName, &R::locationNumber, &R::currentSittingFolderName,
                     &R::isPictureFile);
}

void ResetNamingSettingsReaders() {
    gReaders = {};
}

const tBaseNameStruct& NamingBaseName() {
    static const tBaseNameStruct kNone{};
    const tBaseNameStruct* record = ReadOr(gReaders.baseName, static_cast<const tBaseNameStruct*>(nullptr));
    return record != nullptr ? *record : kNone;
}

SInt16 NamingLocationNumber() {
    return ReadOr(gReaders.locationNumber, SInt16(0));
}

CStr255_AC NamingSittingFolderName() {
    return ReadOr(gReaders.currentSittingFolderName, CStr255_AC());
}

bool NamingIsPictureFile(const CStr255_AC& fileName) {
    return ReadOr(gReaders.isPictureFile, false, fileName);
}
