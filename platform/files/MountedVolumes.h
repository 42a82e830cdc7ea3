// The mounted volumes as the File Manager showed them: walked by index or found by reference number, with their
// names, sizes and drive numbers; what kind of device holds each one (the removable flag of its block device);
// unmounting and ejecting; and the disk-inserted event for a volume that appeared.
//
// The table of mounts comes from a source: the system's (/proc/self/mountinfo with the block devices' sysfs
// attributes, unmounting through udisks2 where present, else umount) or one set for tests, which never unmount
// anything real.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace files {

struct MountedVolume {
    std::filesystem::path mountPoint;
    std::string name;       // UTF-8: the file system's label, else the mount point's last component
    std::string device;     // the block device ("/dev/sdb1"), or the source of a network mount
    std::string wholeDisk;  // the disk the device is a partition of ("/dev/sdb"), for ejecting; may be empty
    std::string fileSystem; // "vfat", "ext4", "nfs" …
    std::string identity;   // the file system's UUID where it has one: the same volume mounted elsewhere keeps
                            // its reference number and folder IDs
    bool listed = true;     // real storage, shown in the volume walk; pseudo file systems only carry folder IDs
    bool removable = false; // the block device's removable flag: memory cards, card readers, sticks
    bool usb = false;       // the device hangs on a USB bus
    bool optical = false;   // CD or DVD media
    bool network = false;   // a network share: has no drive number
    bool readOnly = false;
};

class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // Every mount; a later entry with the same mount point hides an earlier one.
    virtual std::vector<MountedVolume> mounts() = 0;
    // Unmounts the volume (and powers its disk off when eject is set); 0 or an errno value.
    virtual int unmount(const MountedVolume& volume, bool eject) = 0;
    // The mounts as one shared table: the same table for as long as nothing changed, so that what was worked out
    // from it can be kept. The default builds a new table from mounts() at every call.
    virtual std::shared_ptr<const std::vector<MountedVolume>> snapshot();
};

// Installs the source for the whole process (null restores the system's); returns the one it replaced.
std::shared_ptr<VolumeSource> SetVolumeSource(std::shared_ptr<VolumeSource> source);
VolumeSource& CurrentVolumeSource();

// A fixed table that records what it was asked to unmount, for tests.
class StaticVolumeSource : public VolumeSource {
public:
    explicit StaticVolumeSource(std::vector<MountedVolume> volumes) : fVolumes(std::move(volumes)) {}
    std::vector<MountedVolume> mounts() override { return fVolumes; }
    int unmount(const MountedVolume& volume, bool eject) override;
    std::shared_ptr<const std::vector<MountedVolume>> snapshot() override;

    void setVolumes(std::vector<MountedVolume> volumes) {
        fVolumes = std::move(volumes);
        fSnapshot.reset();
    }
    // Mount points asked to unmount, in order; an unmounted volume leaves the table.
    const std::vector<std::filesystem::path>& unmounted() const { return fUnmounted; }
    void setUnmountResult(int error) { fUnmountResult = error; }

private:
    std::vector<MountedVolume> fVolumes;
    std::vector<std::filesystem::path> fUnmounted;
    int fUnmountResult = 0;
    std::shared_ptr<const std::vector<MountedVolume>> fSnapshot;
};

// The mounts described by the text of /proc/self/mountinfo (what the system's source reads), with the block
// devices' sysfs attributes looked up.
std::vector<MountedVolume> ParseMountInfo(std::string_view text);

// The mounted volume a reference number stands for (listed or not), or nothing.
std::unique_ptr<MountedVolume> VolumeByRefNum(SInt16 vRefNum);
// The volume reference number of the mount that holds `path`, with that mount; false when none holds it.
bool VolumeOfPath(const std::filesystem::path& canonicalPath, SInt16* vRefNum, MountedVolume* volume);

// Posts a disk-inserted event (diskEvt, the drive number in the low 16 bits, mount result 0 in the high ones) for
// each listed volume with a drive number that was not there at the previous call; the first call only notes what
// is mounted. The application's idle work calls it.
void PostDiskEventsForNewVolumes();

} // namespace files

// The Mac's volume parameter block, as PBXGetVolInfoSync answers it.
struct XVolumeParam {
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr; // out: the volume's name (Mac OS Roman, up to 27 characters); in: the name, by name
    SInt16 ioVRefNum;    // in: the volume, by reference; out: its reference number
    SInt16 ioVolIndex;   // > 0: the n-th listed volume; 0: by ioVRefNum; < 0: by ioNamePtr
    UInt32 ioVCrDate;
    UInt32 ioVLsMod;
    SInt16 ioVAtrb; // bit 7: locked by hardware (read-only medium), bit 15: locked by software
    UInt16 ioVNmFls;
    UInt16 ioVBitMap;
    UInt16 ioAllocPtr;
    UInt16 ioVNmAlBlks;
    UInt32 ioVAlBlkSiz;
    UInt32 ioVClpSiz;
    UInt16 ioAlBlSt;
    UInt32 ioVNxtCNID;
    UInt16 ioVFrBlk;
    UInt16 ioVSigWord;
    SInt16 ioVDrvInfo; // the drive number; 0 for a network volume
    SInt16 ioVDRefNum;
    SInt16 ioVFSID;
    UInt32 ioVBkUp;
    UInt16 ioVSeqNum;
    UInt32 ioVWrCnt;
    UInt32 ioVFilCnt;
    UInt32 ioVDirCnt;
    SInt32 ioVFndrInfo[8];
    UInt64 ioVTotalBytes;
    UInt64 ioVFreeBytes;
};

enum : SInt16 { kHFSVolumeHardwareLockMask = 0x0080, kHFSVolumeSoftwareLockMask = SInt16(0x8000) };

// nsvErr when the index or reference names no volume.
OSErr PBXGetVolInfoSync(XVolumeParam* paramBlock);

// Which kind of device holds a volume, in the codes the programs test: 100 CD media, 101 a USB mass-storage or
// direct-access device (card readers, sticks: every removable disk), 103 a fixed disk; port 103 for USB, 101 for
// a fixed disk; -1 when unknown. False for network volumes and unknown references.
Boolean GetOSVolumeType_IOKit(SInt16 vRefNum, SInt16* volumeType, SInt16* portType);

// Unmounts (and, for the eject form, powers off the disk of) the volume; nsvErr for an unknown one, fBsyErr or
// another code when the system refused.
OSErr FSUnmountVolumeSync(SInt16 vRefNum, UInt32 flags, int* dissenter);
OSErr FSEjectVolumeSync(SInt16 vRefNum, UInt32 flags, int* dissenter);
