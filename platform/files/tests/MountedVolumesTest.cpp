// The volume calls over a volume table set by the test: the walk, the kinds of devices, unmounting, and the
// disk-inserted event.

#include "platform/carbon/Events.h"
#include "platform/files/tests/FileTestSupport.h"

namespace {

using namespace filetest;

// Checks the Carbon-style volume calls against a made-up volume table, so the results don't depend
// on what the machine has mounted. SetUp makes real folders under fRoot and hands fVolumes a table
// of five entries. The tests then ask for volumes by index, reference number or name, and change
// the table or the unmount result to see how the calls follow. The base SetUp has to run first,
// because the folders and the table are built on its fRoot and fVolumes. The mount table test
// differs in that it feeds text straight to the parser.
class MountedVolumesTest : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        fs::create_directories(fRoot / "media" / "NO NAME");
        fs::create_directories(fRoot / "media" / "Backup");
        fs::create_directories(fRoot / "net" / "share");
        files::MountedVolume card;
        card.mountPoint = fRoot / "media" / "NO NAME";
        card.name = "NO NAME";
        card.device = "/dev/sdc1";
        card.wholeDisk = "/dev/sdc";
        card.fileSystem = "vfat";
        card.removable = true;
        card.usb = true;
        files::MountedVolume backup;
        backup.mountPoint = fRoot / "media" / "Backup";
        backup.name = "Backup";
        backup.device = "/dev/sdb1";
        backup.usb = true;
        files::MountedVolume share;
        share.mountPoint = fRoot / "net" / "share";
        share.name = "share";
        share.device = "server:/export";
        share.fileSystem = "nfs";
        share.network = true;
        files::MountedVolume proc;
        proc.mountPoint = "/proc";
        proc.name = "proc";
        proc.fileSystem = "proc";
        proc.listed = false;
        // The order here sets the index numbers the tests use as literals. proc is not listed and
        // takes no number, so the start-up volume is 1, Backup 2, share 3 and the card 4.
        fVolumes->setVolumes({startupVolume(), proc, backup, share, card});
        input::Reset();
    }

    // The volume's name is written into the caller's buffer. A failed lookup is recorded but does
    // not stop the test, so the block is returned either way.
    XVolumeParam byIndex(SInt16 index, Str255 name) {
        XVolumeParam pb{};
        pb.ioNamePtr = name;
        pb.ioVolIndex = index;
        EXPECT_EQ(PBXGetVolInfoSync(&pb), noErr) << index;
        return pb;
    }
};

TEST_F(MountedVolumesTest, TheWalkShowsListedVolumesWithStableNumbers) {
    Str255 name;
    std::vector<std::string> names;
    std::vector<SInt16> drives;
    // The loop has no upper bound and relies on the call failing past the last volume: indexes 1
    // to 4 succeed and 5 gives nsvErr.
    for (SInt16 i = 1;; ++i) {
        XVolumeParam pb{};
        pb.ioNamePtr = name;
        pb.ioVolIndex = i;
        if (PBXGetVolInfoSync(&pb) != noErr) {
            EXPECT_EQ(pb.ioResult, nsvErr);
            break;
        }
        names.push_back(pascal(name));
        drives.push_back(pb.ioVDrvInfo);
        EXPECT_GT(pb.ioVTotalBytes, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Macintosh HD", "Backup", "share", "NO NAME"}));
    // The network share has no drive number.
    EXPECT_NE(drives[0], 0);
    EXPECT_NE(drives[1], 0);
    EXPECT_EQ(drives[2], 0);
    EXPECT_NE(drives[3], 0);

    XVolumeParam root = byIndex(1, name);
    EXPECT_EQ(root.ioVRefNum, -1);
    XVolumeParam card = byIndex(4, name);
    // By reference and by name.
    XVolumeParam pb{};
    // ioVolIndex stays zero here, which selects the volume by its reference number; the name
    // buffer is then output only.
    pb.ioVRefNum = card.ioVRefNum;
    pb.ioNamePtr = name;
    ASSERT_EQ(PBXGetVolInfoSync(&pb), noErr);
    EXPECT_EQ(pascal(name), "NO NAME");
    XVolumeParam byName{};
    Str255 wanted;
    StringToPascal("NO NAME", wanted);
    byName.ioNamePtr = wanted;
    // A negative index turns the name into input, so the volume is looked up by what the buffer
    // holds.
    byName.ioVolIndex = -1;
    ASSERT_EQ(PBXGetVolInfoSync(&byName), noErr);
    EXPECT_EQ(byName.ioVRefNum, card.ioVRefNum);

    // A folder on the card belongs to the card's volume, and keeps its number after a restart.
    fs::create_directories(fRoot / "media" / "NO NAME" / "DCIM");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(fRoot / "media" / "NO NAME" / "DCIM", &v, &id);
    EXPECT_EQ(v, card.ioVRefNum);
    // Setting the registry file again stands in for the restart; the v and id obtained before it
    // must still lead to the folder.
    files::SetFolderRegistryFile(files::FolderRegistryFile());
    EXPECT_EQ(files::FolderPath(v, id), fRoot / "media" / "NO NAME" / "DCIM");
}

TEST_F(MountedVolumesTest, KindsOfDevices) {
    Str255 name;
    struct Case {
        SInt16 index;
        Boolean found;
        SInt16 type;
    };
    // Backup and the card are both marked usb yet expect 103 and 101, so that flag alone does not
    // decide the type. The share is expected not to be found, and its -1 is never compared.
    const Case cases[] = {{1, true, 103}, {2, true, 103}, {3, false, -1}, {4, true, 101}};
    for (const auto& c : cases) {
        XVolumeParam pb = byIndex(c.index, name);
        // No row expects -7, so a type the call left unwritten would fail the comparison.
        SInt16 type = -7, port = -7;
        EXPECT_EQ(GetOSVolumeType_IOKit(pb.ioVRefNum, &type, &port), c.found) << c.index;
        if (c.found) {
            EXPECT_EQ(type, c.type) << c.index;
        }
    }
    EXPECT_FALSE(GetOSVolumeType_IOKit(-999, nullptr, nullptr));
}

TEST_F(MountedVolumesTest, EjectingGoesThroughTheSource) {
    Str255 name;
    XVolumeParam card = byIndex(4, name);
    // Starts at 1 so that the zero checked below must have been written by the call.
    int dissenter = 1;
    EXPECT_EQ(FSEjectVolumeSync(card.ioVRefNum, 0, &dissenter), noErr);
    EXPECT_EQ(dissenter, 0);
    ASSERT_EQ(fVolumes->unmounted().size(), 1u);
    EXPECT_EQ(fVolumes->unmounted()[0], fRoot / "media" / "NO NAME");
    // The first eject took the card out of the table, so the same reference number no longer names
    // a volume.
    EXPECT_EQ(FSEjectVolumeSync(card.ioVRefNum, 0, nullptr), nsvErr);
    // The start-up volume is never unmounted; a refusal is reported.
    EXPECT_EQ(FSUnmountVolumeSync(-1, 0, nullptr), fBsyErr);
    // Backup is still index 2, because the ejected card came after it.
    XVolumeParam backup = byIndex(2, name);
    fVolumes->setUnmountResult(EBUSY);
    EXPECT_EQ(FSUnmountVolumeSync(backup.ioVRefNum, 0, nullptr), fBsyErr);
}

TEST_F(MountedVolumesTest, ANewVolumePostsADiskEvent) {
    files::PostDiskEventsForNewVolumes();
    EventRecord evt;
    EXPECT_FALSE(GetNextEvent(diskMask, &evt)); // the first call notes what is there
    auto volumes = fVolumes->mounts();
    fs::create_directories(fRoot / "media" / "CARD 2");
    // The copy keeps the card's device and differs only in mount point and name, so the device
    // alone cannot be what marks a volume as new.
    files::MountedVolume second = volumes.back();
    second.mountPoint = fRoot / "media" / "CARD 2";
    second.name = "CARD 2";
    volumes.push_back(second);
    fVolumes->setVolumes(volumes);
    files::PostDiskEventsForNewVolumes();
    ASSERT_TRUE(GetNextEvent(diskMask, &evt));
    EXPECT_EQ(evt.what, diskEvt);
    Str255 name;
    XVolumeParam pb = byIndex(5, name);
    // The low word carries the drive number. Going through UInt16 prevents sign extension: -1
    // would otherwise widen to 0xFFFFFFFF and never equal the masked 0xFFFF.
    EXPECT_EQ(evt.message & 0xFFFF, UInt32(UInt16(pb.ioVDrvInfo)));
    EXPECT_EQ(evt.message >> 16, 0u);
    // With the table unchanged since the last call, no second event may be posted for the same
    // volume.
    files::PostDiskEventsForNewVolumes();
    EXPECT_FALSE(GetNextEvent(diskMask, &evt));
}

TEST_F(MountedVolumesTest, TheSystemsMountTable) {
    fs::create_directories(fRoot / "media" / "NO NAME");
    // In each well-formed line the fifth field is the mount point, and the file system type and
    // device follow the lone dash. Spaces separate fields, so a space inside a path is written as
    // octal 040, which is 32.
    std::string text = "22 1 0:21 / / rw,relatime - overlay overlay rw\n"
                       "23 22 0:22 / /proc rw,nosuid - proc proc rw\n"
                       "24 22 0:23 / " +
                       (fRoot / "media").string() +
                       "/NO\\040NAME ro,relatime - vfat /dev/sdz1 ro\n"
                       "25 22 0:24 / /net/share rw - nfs4 server:/export rw\n"
                       "broken line\n";
    std::vector<files::MountedVolume> mounts = files::ParseMountInfo(text);
    // Five lines give four entries: the malformed one is dropped, while unlisted mounts are kept
    // and only flagged.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_TRUE(mounts[0].listed);
    EXPECT_EQ(mounts[0].name, "Startup Disk");
    EXPECT_FALSE(mounts[1].listed); // /proc holds no storage
    EXPECT_EQ(mounts[2].mountPoint, fRoot / "media" / "NO NAME");
    EXPECT_EQ(mounts[2].name, "NO NAME");
    EXPECT_TRUE(mounts[2].readOnly);
    EXPECT_TRUE(mounts[2].listed);
    EXPECT_TRUE(mounts[3].network);
    EXPECT_FALSE(mounts[3].listed); // its mount point is no folder here
}

TEST_F(MountedVolumesTest, AVolumeWithAnIdentityKeepsItsNumbersWhereverItIsMounted) {
    fs::create_directories(fRoot / "media" / "first" / "DCIM");
    files::MountedVolume card;
    card.mountPoint = fRoot / "media" / "first";
    card.name = "CARD";
    card.device = "/dev/sdd1";
    card.identity = "1234-ABCD";
    card.removable = true;
    fVolumes->setVolumes({startupVolume(), card});
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(fRoot / "media" / "first" / "DCIM", &v, &id);
    // The same card, mounted at another place.
    fs::rename(fRoot / "media" / "first", fRoot / "media" / "second");
    // Only the mount point changes; the identity stays, and the numbers taken at the old place
    // must now resolve under the new one.
    card.mountPoint = fRoot / "media" / "second";
    fVolumes->setVolumes({startupVolume(), card});
    EXPECT_EQ(files::FolderPath(v, id), fRoot / "media" / "second" / "DCIM");
    SInt16 again = 0;
    SInt32 sameID = 0;
    // The opposite direction: looking the folder up afresh must find the existing numbers and not
    // hand out new ones.
    folderID(fRoot / "media" / "second" / "DCIM", &again, &sameID);
    EXPECT_EQ(again, v);
    EXPECT_EQ(sameID, id);
}

} // namespace
