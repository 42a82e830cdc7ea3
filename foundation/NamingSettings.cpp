// The installed naming readers, and the answers when a reader is missing.

#include "foundation/NamingSettings.h"

#include "foundation/ReaderSlots.h"

namespace {
// Holds the only copy of the installed readers; the four read functions below consult it on each
// call, so a newly installed reader takes effect at the next read.
NamingSettingsReaders gReaders;
using R = NamingSettingsReaders;
[[maybe_unused]] const bool kRegistered =
    RegisterHookTable("NamingSettingsReaders", gReaders, HookMemberOf("baseName", &R::baseName),
                      HookMemberOf("locationNumber", &R::locationNumber),
                      HookMemberOf("currentSittingFolderName", &R::currentSittingFolderName),
                      HookMemberOf("isPictureFile", &R::isPictureFile));
} // namespace

void InstallNamingSettingsReaders(const NamingSettingsReaders& readers) {
    InstallEachGiven(gReaders, readers, &R::baseName, &R::locationNumber, &R::currentSittingFolderName,
                     &R::isPictureFile);
}

void ResetNamingSettingsReaders() {
    // Assigning an empty table clears the four slots together, which InstallNamingSettingsReaders
    // cannot do because it passes over empty ones.
    gReaders = {};
}

// The zero record answers both for a missing reader and for a reader that returns null. It is
// static, so the reference outlives the call; otherwise the reference is to the reader's own
// record.
const tBaseNameStruct& NamingBaseName() {
    static const tBaseNameStruct kNone{};
    const tBaseNameStruct* record =
        ReadOr("NamingSettingsReaders.baseName", gReaders.baseName, static_cast<const tBaseNameStruct*>(nullptr));
    return record != nullptr ? *record : kNone;
}

SInt16 NamingLocationNumber() {
    return ReadOr("NamingSettingsReaders.locationNumber", gReaders.locationNumber, SInt16(0));
}

CStr255_AC NamingSittingFolderName() {
    return ReadOr("NamingSettingsReaders.currentSittingFolderName", gReaders.currentSittingFolderName, CStr255_AC());
}

bool NamingIsPictureFile(const CStr255_AC& fileName) {
    return ReadOr("NamingSettingsReaders.isPictureFile", gReaders.isPictureFile, false, fileName);
}
