/*
 * Looks up a folder's name and its volume's name for display, as Pascal strings in the caller's
 * buffers. A failed lookup gives a placeholder volume name instead of an error.
 */
#include "prefs/PanelHelpers.h"

#include "foundation/FileLookup.h"
#include "foundation/Volumes.h"

#include <algorithm>
#include <cstring>

namespace {

void setUnknownVolume(StringPtr volumeName) {
    static const char kUnknown[] = "Unknown Volume Name!";
    // The size counts the closing zero, so one is taken off: the length is 20.
    volumeName[0] = UInt8(sizeof kUnknown - 1);
    std::memcpy(volumeName + 1, kUnknown, sizeof kUnknown - 1);
}

} // namespace

void getFolderName(SInt16 volume, SInt32 directoryID, StringPtr folderName, StringPtr volumeName) {
    folderName[0] = 0;
    FSSpec folder{};
    // The lookup's result decides: a folder that is not there has no name and no volume to show.
    if (GetFolderFSSpec(volume, directoryID, &folder) != noErr) {
        setUnknownVolume(volumeName);
        return;
    }
    FSSpec reference{};
    reference.vRefNum = volume;
    reference.parID = directoryID;
    ::getFolderName(reference, folderName);
    Str255 name;
    if (GetVolumeNameFromVRefNum(name, volume) == noErr) {
        // The volume buffer needs 64 bytes: a 70-byte name is cut to 63 plus its length byte.
        const UInt8 length = std::min<UInt8>(name[0], 63);
        volumeName[0] = length;
        std::memcpy(volumeName + 1, name + 1, length);
    } else {
        setUnknownVolume(volumeName);
    }
}
