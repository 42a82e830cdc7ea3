#include "prefs/PanelHelpers.h"

#include "foundation/FileLookup.h"
#include "foundation/Volumes.h"

#include <algorithm>
#include <cstring>

void getFolderName(SInt16 volume, SInt32 directoryID, StringPtr folderName, StringPtr volumeName) {
    FSSpec folder{};
    folder.vRefNum = volume;
    folder.parID = directoryID;
    folderName[0] = 0;
    ::getFolderName(folder, folderName);
    Str255 name;
    if (GetVolumeNameFromVRefNum(name, volume) == noErr) {
        const UInt8 length = std::min<UInt8>(name[0], 63);
        volumeName[0] = length;
        std::memcpy(volumeName + 1, name + 1, length);
    } else {
        static const char kUnknown[] = "Unknown Volume Name!";
        volumeName[0] = UInt8(sizeof kUnknown - 1);
        std::memcpy(volumeName + 1, kUnknown, sizeof kUnknown - 1);
    }
}
