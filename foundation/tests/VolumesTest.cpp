// The volume walks over a volume table set by the test.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Events.h"

namespace {

using namespace filetree;

// Builds volume tables whose mount points are real folders under the test's root.
class VolumesTest : public FileTreeTest {
protected:
    // A removable volume is also marked as USB. The device text takes the server form only for a
    // network volume, and the mount folder is created here because the table entry alone would
    // point at nothing.
    files::MountedVolume volume(const std::string& folder, const std::string& name, bool removable,
                                bool network = false) {
        files::MountedVolume v;
        v.mountPoint = fRoot / "media" / folder;
        fs::create_directories(v.mountPoint);
        v.name = name;
        v.device = network ? "server:/share" : "/dev/sd" + folder;
        v.fileSystem = network ? "nfs" : "vfat";
        v.removable = removable;
        v.network = network;
        v.usb = removable;
        return v;
    }
    // Looks the reference up by name, since the tests do not fix the numbers given to the volumes
    // they add. A failed lookup fails the test and answers 0.
    SInt16 refOf(const std::string& name) {
        SInt16 ref = 0;
        Str255 p;
        setPascal(p, name);
        EXPECT_EQ(FindVolumeByNameNew(p, &ref), noErr) << name;
        return ref;
    }
    // The first byte of a Pascal string is its length and no zero ends it, so the text is cut by
    // p[0].
    static std::string text(ConstStr255Param p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
};

TEST_F(VolumesTest, FindingVolumesByNameAndReference) {
    fVolumes->setVolumes({startupVolume(), volume("b", "NO NAME", true), volume("c", "Share", false, true)});
    // 1234 is a marker: a lookup that succeeds must replace it, one that fails must leave it.
    SInt16 ref = 1234;
    Str255 name;
    // The volume is called "NO NAME", so this also shows that case does not matter in the match.
    setPascal(name, "no name");
    EXPECT_EQ(FindVolumeByNameNew(name, &ref), noErr);
    EXPECT_NE(ref, 1234);
    SInt16 card = ref;
    EXPECT_EQ(FindVolumeByName(name, &ref), noErr);
    EXPECT_EQ(FindNewMountedVolume(&ref, name), noErr);
    // Volumes without a drive number (network shares) are passed over.
    setPascal(name, "Share");
    ref = 1234;
    EXPECT_EQ(FindVolumeByNameNew(name, &ref), nsvErr);
    EXPECT_EQ(ref, 1234);
    // An unknown name is no success and leaves the reference alone.
    setPascal(name, "Unknown");
    EXPECT_EQ(FindVolumeByNameNew(name, &ref), nsvErr);
    EXPECT_EQ(ref, 1234);

    setPascal(name, "NO NAME");
    // Three answers are told apart: 0 when name and reference belong together, -1 when the
    // reference is another mounted volume (-1 is the startup volume here), and nsvErr when no
    // volume has the reference.
    EXPECT_EQ(CheckIfVolumeNameAndVRefNumMatch(name, card), noErr);
    EXPECT_EQ(CheckIfVolumeNameAndVRefNumMatch(name, -1), -1);
    EXPECT_EQ(CheckIfVolumeNameAndVRefNumMatch(name, -999), nsvErr);
    Str255 found;
    found[0] = 0;
    ref = card;
    // The last argument picks what is looked up: 2 fills the name from the reference, 1 fills the
    // reference from the name, and 0 is passed with both known.
    EXPECT_EQ(FindVolumeFromNameOrVRefNum(found, &ref, 2), noErr);
    EXPECT_EQ(text(found), "NO NAME");
    EXPECT_EQ(GetVolumeNameFromVRefNum(found, -1), noErr);
    EXPECT_EQ(text(found), "Macintosh HD");
    ref = 0;
    EXPECT_EQ(FindVolumeFromNameOrVRefNum(name, &ref, 1), noErr);
    EXPECT_EQ(ref, card);
    EXPECT_EQ(FindVolumeFromNameOrVRefNum(name, &card, 0), noErr);

    SInt16 last = 0;
    // Three volumes are mounted, but the network share is not counted, which leaves the startup
    // volume and the card; the card's reference comes back as the last one.
    EXPECT_EQ(CountMountedVolumes(&last), 2);
    EXPECT_EQ(last, card);
    UInt64 freeBytes = 0, totalBytes = 0;
    SInt16 actual = 0;
    EXPECT_EQ(XGetVInfo(card, found, &actual, &freeBytes, &totalBytes), noErr);
    EXPECT_EQ(actual, card);
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_EQ(XGetVInfo(-999, found, &actual, &freeBytes, &totalBytes), nsvErr);
}

TEST_F(VolumesTest, CardVolumesByKind) {
    // "Backup" is not removable and must not appear among the cards, although it stands before
    // them in the table.
    std::vector<files::MountedVolume> table{startupVolume(), volume("b", "Backup", false)};
    for (int i = 0; i < 8; ++i)
        table.push_back(volume("card" + std::to_string(i), "CARD " + std::to_string(i), true));
    fVolumes->setVolumes(table);
    Str255 names[kMaxCountedVolumes + 1];
    SInt16 refs[kMaxCountedVolumes + 1] = {};
    // Eight cards are mounted, yet the count stops at 6. The arrays are filled from entry 1, so
    // "CARD 0" lands in names[1] and "CARD 5" in names[6]; this is why they have one entry more
    // than the limit.
    EXPECT_EQ(countNumberOfVolumes(kVolumeTypeUSBMassStorage, names, refs), 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(text(names[i]), "CARD " + std::to_string(i - 1));
    EXPECT_EQ(refs[0], 0); // entry 0 stays unused
    Str255 name;
    SInt16 first = returnFlashCardVolume(kVolumeTypeUSBMassStorage, name);
    EXPECT_EQ(text(name), "CARD 0");
    // A request for the floppy kind takes a card reader's volume when no floppy is mounted.
    EXPECT_EQ(returnFlashCardVolume(kVolumeTypeUSBFloppy, name), first);
    // A kind the function does not know answers -99.
    EXPECT_EQ(returnFlashCardVolume(100, name), -99);
}

TEST_F(VolumesTest, UnmountAllTouchesOnlyRemovableVolumes) {
    // Two removable cards must survive: "Spool Card" because its volume is listed in
    // folderVolumes, matched without regard to case, and "Macintosh Card", which differs from the
    // ejected ones only in its folder and name.
    fVolumes->setVolumes({startupVolume(), volume("usb", "USB Backup", false), volume("nfs", "Share", false, true),
                          volume("card", "NO NAME", true), volume("card2", "EOS_DIGITAL", true),
                          volume("mac", "Macintosh Card", true), volume("spool", "Spool Card", true)});
    neighbours.folderVolumes = {CStr255_AC("spool card")};
    // The result is nsvErr even though two volumes are ejected, so the list of unmounted paths is
    // what proves the work.
    EXPECT_EQ(unmountAllVolumes(), nsvErr);
    std::vector<fs::path> ejected = fVolumes->unmounted();
    EXPECT_EQ(ejected, (std::vector<fs::path>{fRoot / "media" / "card", fRoot / "media" / "card2"}));
}

TEST_F(VolumesTest, TheCardVolumeIsEjectedUnlessItHoldsTheProgramsFolders) {
    fVolumes->setVolumes({startupVolume(), volume("card", "NO NAME", true)});
    initializePCCardVariables();
    EXPECT_EQ(text(gPCCardName), "UNTITLED");
    EXPECT_EQ(gPCCardVRefNum, 0);
    gPCCardVRefNum = refOf("NO NAME");
    setPascal(gPCCardName, "NO NAME");
    // While the sitting directory is on the card, unMountVolume shows the alert and ejects
    // nothing, but still returns noErr. Moving that directory to volume -1 lifts the block.
    neighbours.sittingDirectoryVolume = gPCCardVRefNum;
    EXPECT_EQ(unMountVolume(), noErr);
    EXPECT_EQ(alertText(0), "Should never eject!");
    EXPECT_TRUE(fVolumes->unmounted().empty());
    neighbours.sittingDirectoryVolume = -1;
    EXPECT_EQ(unMountVolumeNew(), noErr);
    EXPECT_EQ(fVolumes->unmounted().size(), 1u);
    // The result is 0 whatever happened.
    EXPECT_EQ(UnmountAndEject(gPCCardName, gPCCardVRefNum), noErr);
}

TEST_F(VolumesTest, DiskEventsInModalDialogs) {
    EventRecord evt{};
    SInt16 item = 0;
    evt.what = nullEvent;
    // An idle event counts as handled and reports item 100.
    EXPECT_TRUE(myGenericEventFilter(nullptr, &evt, &item));
    EXPECT_EQ(item, 100);
    struct Key {
        unsigned char c;
        bool handled;
        SInt16 item;
    };
    // Return (13) and Enter (3) choose item 1, Escape (27) item 2. Another key is left to the
    // dialog and must not touch the item, hence the reset to 0 before each call.
    for (const Key& k : {Key{13, true, 1}, Key{3, true, 1}, Key{27, true, 2}, Key{'a', false, 0}}) {
        evt.what = keyDown;
        evt.message = k.c;
        item = 0;
        EXPECT_EQ(myGenericEventFilter(nullptr, &evt, &item), k.handled) << int(k.c);
        EXPECT_EQ(item, k.item);
    }
    int redraws = 0;
    ShellCalls shell;
    shell.redrawAllWindows = [&] { ++redraws; };
    InstallShellCalls(shell);
    evt.what = updateEvt;
    // An update event redraws the windows but is reported as not handled.
    EXPECT_FALSE(myGenericEventFilter(nullptr, &evt, &item));
    EXPECT_EQ(redraws, 1);
    evt.what = diskEvt;
    // The high word of a disk event's message is the mount result and the low word the drive, so
    // 0x00010002 is result 1 on drive 2, while a plain 2 has result 0.
    evt.message = 0x00010002; // drive 2, the mount failed
    EXPECT_TRUE(myGenericEventFilter(nullptr, &evt, &item));
    EXPECT_EQ(item, 101);
    EXPECT_EQ(alertText(0), "Removed DIBadMount");
    EXPECT_EQ(alertText(1), listText(kCopyErrorStrings, 7));
    evt.message = 2; // a good mount says nothing
    EXPECT_TRUE(myGenericEventFilter(nullptr, &evt, &item));
    // Still the two alerts of the failed mount.
    EXPECT_EQ(alerts->count(), 2u);
}

} // namespace
