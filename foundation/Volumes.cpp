// Volume walks over the platform's volume calls.

#include "foundation/Volumes.h"

#include "foundation/CursorCalls.h"
#include "foundation/Messages.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/MountedVolumes.h"

#include <cstring>
#include <vector>

Str255 gPCCardName;
SInt16 gPCCardVRefNum = 0;
SInt32 gPCCardDirID = 0;

namespace {

void copyPascal(StringPtr dst, ConstStr255Param src) {
    size_t n = src ? src[0] : 0;
    dst[0] = UInt8(n);
    if (n)
        std::memcpy(dst + 1, src + 1, n);
}

// Reads the volume at a walk index; the platform's result. `counts` tells whether it has a drive number.
OSErr volumeAt(SInt16 index, StringPtr name, SInt16* vRefNum, bool* counts) {
    Str255 scratch;
    XVolumeParam pb{};
    pb.ioNamePtr = name ? name : scratch;
    pb.ioVolIndex = index;
    OSErr err = PBXGetVolInfoSync(&pb);
    if (err == noErr) {
        *vRefNum = pb.ioVRefNum;
        *counts = pb.ioVDrvInfo != 0;
    }
    return err;
}

// Walks the volumes that have a drive number and a kind the platform knows, in the order of the volume list, until
// `visit(name, vRefNum, kind)` answers true or the list ends.
template <class Visit> void walkVolumeKinds(Visit visit) {
    for (SInt16 i = 1; i <= kMaxVolumeIndex; ++i) {
        Str255 volumeName;
        SInt16 ref = 0;
        bool counts = false;
        if (volumeAt(i, volumeName, &ref, &counts) != noErr)
            break;
        if (!counts)
            continue;
        SInt16 type = -1, port = -1;
        if (GetOSVolumeType_IOKit(ref, &type, &port) && visit(ConstStr255Param(volumeName), ref, type))
            return;
    }
}

// The walk by name of FindVolumeByNameNew and FindNewMountedVolume: the platform's error for the first missing
// index; `exhausted` when every index was read.
OSErr findByName(ConstStr255Param name, SInt16* vRefNum, OSErr exhausted) {
    for (SInt16 i = 1; i <= kMaxVolumeIndex; ++i) {
        Str255 volumeName;
        SInt16 ref = 0;
        bool counts = false;
        if (OSErr err = volumeAt(i, volumeName, &ref, &counts); err != noErr)
            return err;
        if (counts && name != nullptr && pstrcomp2(volumeName, name)) {
            if (vRefNum)
                *vRefNum = ref;
            return noErr;
        }
    }
    return exhausted;
}

bool isRemovableKind(SInt16 type) {
    // CD media, USB mass storage and card readers, USB floppies, ZIP drives.
    return type == 100 || type == 101 || type == 102 || type == 106;
}

} // namespace

void initializePCCardVariables() {
    StringToPascal("UNTITLED", gPCCardName);
    gPCCardVRefNum = 0;
    gPCCardDirID = 0;
}

OSErr FindVolumeByNameNew(ConstStr255Param name, SInt16* vRefNum) {
    // Reading every index without a match is no success: the caller's reference was never set.
    return findByName(name, vRefNum, nsvErr);
}

OSErr FindVolumeByName(ConstStr255Param name, SInt16* vRefNum) {
    return FindVolumeByNameNew(name, vRefNum);
}

OSErr FindNewMountedVolume(SInt16* vRefNum, ConstStr255Param name) {
    return findByName(name, vRefNum, -1);
}

OSErr CheckIfVolumeNameAndVRefNumMatch(ConstStr255Param name, SInt16 vRefNum) {
    Str255 volumeName;
    XVolumeParam pb{};
    pb.ioNamePtr = volumeName;
    pb.ioVRefNum = vRefNum;
    if (OSErr err = PBXGetVolInfoSync(&pb); err != noErr)
        return err;
    return name != nullptr && pstrcomp2(volumeName, name) ? OSErr(noErr) : OSErr(-1);
}

OSErr FindVolumeFromNameOrVRefNum(StringPtr name, SInt16* vRefNum, SInt16 mode) {
    if (vRefNum == nullptr)
        return paramErr;
    if (mode == 1)
        return FindVolumeByName(name, vRefNum);
    if (mode == 2) {
        Str255 volumeName;
        XVolumeParam pb{};
        pb.ioNamePtr = volumeName;
        pb.ioVRefNum = *vRefNum;
        OSErr err = PBXGetVolInfoSync(&pb);
        if (err == noErr) {
            *vRefNum = pb.ioVRefNum;
            if (name)
                copyPascal(name, volumeName);
        }
        return err;
    }
    return CheckIfVolumeNameAndVRefNumMatch(name, *vRefNum);
}

OSErr GetVolumeNameFromVRefNum(StringPtr name, SInt16 vRefNum) {
    SInt16 copy = vRefNum;
    return FindVolumeFromNameOrVRefNum(name, &copy, 2);
}

SInt16 CountMountedVolumes(SInt16* lastVRefNum) {
    SInt16 count = 0;
    for (SInt16 i = 1; i <= kMaxVolumeIndex; ++i) {
        SInt16 ref = 0;
        bool counts = false;
        if (volumeAt(i, nullptr, &ref, &counts) != noErr)
            break;
        if (!counts)
            continue;
        ++count;
        if (lastVRefNum)
            *lastVRefNum = ref;
    }
    return count;
}

OSErr XGetVInfo(SInt16 vRefNum, StringPtr name, SInt16* actualVRefNum, UInt64* freeBytes, UInt64* totalBytes) {
    Str255 scratch;
    XVolumeParam pb{};
    pb.ioNamePtr = name ? name : scratch;
    pb.ioVRefNum = vRefNum;
    OSErr err = PBXGetVolInfoSync(&pb);
    if (err == noErr) {
        if (actualVRefNum)
            *actualVRefNum = pb.ioVRefNum;
        if (freeBytes)
            *freeBytes = pb.ioVFreeBytes;
        if (totalBytes)
            *totalBytes = pb.ioVTotalBytes;
    }
    return err;
}

SInt16 returnFlashCardVolume(SInt16 volumeType, StringPtr name) {
    SInt16 found = -99;
    walkVolumeKinds([&](ConstStr255Param volumeName, SInt16 ref, SInt16 type) {
        if (type != volumeType && !(volumeType == kVolumeTypeUSBFloppy && type == kVolumeTypeUSBMassStorage))
            return false;
        if (name)
            copyPascal(name, volumeName);
        found = ref;
        return true;
    });
    return found;
}

SInt16 countNumberOfVolumes(SInt16 volumeType, Str255 names[kMaxCountedVolumes + 1],
                            SInt16 vRefNums[kMaxCountedVolumes + 1]) {
    SInt16 found = 0;
    walkVolumeKinds([&](ConstStr255Param volumeName, SInt16 ref, SInt16 type) {
        if (type != volumeType)
            return false;
        ++found;
        if (names)
            copyPascal(names[found], volumeName);
        if (vRefNums)
            vRefNums[found] = ref;
        return found == kMaxCountedVolumes;
    });
    return found;
}

OSErr UnmountAndEject(ConstStr255Param, SInt16 vRefNum) {
    // The callers carry on whatever happened, as they always have.
    FSEjectVolumeSync(vRefNum, 0, nullptr);
    return noErr;
}

OSErr unMountVolumeNew() {
    if (gPCCardVRefNum == StationTemplatesFolder().vRefNum || gPCCardVRefNum == StationSittingDirectoryVolume()) {
        DisplayNormalMessage("Should never eject!");
        return noErr;
    }
    UnmountAndEject(gPCCardName, gPCCardVRefNum);
    return noErr;
}

OSErr unMountVolume() {
    return unMountVolumeNew();
}

OSErr unmountAllVolumes() {
    // The volumes the stored folders live on always stay.
    const std::vector<CStr255_AC> kept = StationFolderVolumes();
    OSErr err = noErr;
    for (SInt16 i = 1; i <= kMaxVolumeIndex; ++i) {
        Str255 name;
        SInt16 ref = 0;
        bool counts = false;
        err = volumeAt(i, name, &ref, &counts);
        if (err != noErr)
            break;
        if (!counts)
            continue;
        bool stays = name[0] >= 3 && pstrcomp2(CStr255_AC(name).Copy(1, 3), CStr255_AC("Mac"));
        for (const CStr255_AC& keptName : kept)
            stays = stays || (!keptName.IsEmpty() && pstrcomp2(name, keptName));
        // Only removable media are ejected: internal disks, network shares and backup disks whose names match
        // none of the stored folders stay mounted.
        SInt16 type = -1, port = -1;
        if (!GetOSVolumeType_IOKit(ref, &type, &port) || !isRemovableKind(type))
            stays = true;
        if (stays)
            continue;
        UnmountAndEject(name, ref);
        // An ejected volume leaves the list and the next one takes its index: read the same index again.
        SInt16 now = 0;
        bool nowCounts = false;
        if (volumeAt(i, nullptr, &now, &nowCounts) == noErr && now != ref)
            --i;
    }
    return err;
}

void DoDiskEvents(UInt32 message) {
    // The low 16 bits hold the drive, the high 16 bits the mount result.
    if (message > 0xFFFF) {
        DisplayNormalMessage("Removed DIBadMount");
        DisplayNormalMessage(kCopyErrorStrings, 7);
    }
}

Boolean myGenericEventFilter(void*, EventRecord* event, SInt16* item) {
    if (event == nullptr || item == nullptr)
        return false;
    switch (event->what) {
    case nullEvent:
        setToArrowCursor();
        *item = 100;
        return true;
    case keyDown:
    case autoKey: {
        unsigned char c = static_cast<unsigned char>(event->message & charCodeMask);
        if (c == 13 || c == 3) {
            *item = 1;
            return true;
        }
        if (c == 27) {
            *item = 2;
            return true;
        }
        return false;
    }
    case updateEvt:
        // Every window is redrawn; the dialog draws itself.
        ShellRedrawAllWindows();
        return false;
    case diskEvt:
        SysBeep(1);
        DoDiskEvents(event->message);
        *item = 101;
        return true;
    default:
        return false;
    }
}
