// Aliases are data: these tests make aliases of files and folders in a temporary tree, move, rename and unmount
// what they name, and check what resolution finds, that it finds nothing it should not, and that the stored
// record's bytes keep their layout.
#include "platform/aliases/Aliases.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>

namespace {

using namespace filetest;

// Gives each test a tree with two volumes that differ in how they can be recognised: the card has
// an identity, the share has none and can be matched by name only.
class AliasesTest : public ::testing::Test, protected TempFileTree {
protected:
    // The folders must exist before the table names them as mount points. Copies of both entries
    // are kept so that a test can mount one of them again, changed or alone.
    void SetUp() override {
        makeTree("nelv-aliases");
        fs::create_directories(tree() / "card");
        fs::create_directories(tree() / "share");
        files::MountedVolume card;
        card.mountPoint = tree() / "card";
        card.name = "EOS_DIGITAL";
        card.identity = "1234-ABCD";
        card.device = "/dev/sdc1";
        card.removable = true;
        files::MountedVolume share;
        share.mountPoint = tree() / "share";
        share.name = "Orders";
        share.device = "labserver:/export/orders";
        share.fileSystem = "nfs";
        share.network = true;
        fCard = card;
        fShare = share;
        fVolumes->setVolumes({startupVolume(), card, share});
    }
    void TearDown() override {
        // The fixture owns the handles that aliasOf returns, so tests must not dispose of them.
        for (Handle h : fHandles)
            DisposeHandle(h);
        removeTree();
    }

    // Takes the path through an FSRef, as a caller of the API would. Its checks do not stop the
    // test, so a failure here can hand a null alias on to the next steps.
    AliasHandle aliasOf(const fs::path& path) {
        FSRef ref;
        Boolean isFolder = false;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder), noErr) << path;
        AliasHandle alias = nullptr;
        EXPECT_EQ(FSNewAlias(nullptr, &ref, &alias), noErr) << path;
        fHandles.push_back(alias);
        return alias;
    }

    // Leaves found as it was when resolution fails, so a test must check the error before it looks
    // at the path.
    OSErr resolve(AliasHandle alias, fs::path* found, Boolean* changed = nullptr) {
        FSRef ref;
        Boolean wasChanged = false;
        OSErr err = FSResolveAliasWithMountFlags(nullptr, alias, &ref, &wasChanged, kResolveAliasFileNoUI);
        if (err == noErr)
            *found = ref.path;
        if (changed)
            *changed = wasChanged;
        return err;
    }

    // Only for aliases that decode; refused handles are tested by calling GetAliasInfo directly.
    std::string info(AliasHandle alias, AliasInfoType index) {
        Str63 name;
        EXPECT_EQ(GetAliasInfo(alias, index, name), noErr);
        return pascal(name);
    }

    files::MountedVolume fCard, fShare;
    std::vector<Handle> fHandles;
};

TEST_F(AliasesTest, AFolderIsFoundAtItsPathAfterARenameAndAfterAMove) {
    fs::path folder = tree() / "Spool";
    fs::create_directories(folder);
    AliasHandle alias = aliasOf(folder);
    fs::path found;
    Boolean changed = true;
    ASSERT_EQ(resolve(alias, &found, &changed), noErr);
    EXPECT_EQ(found, folder);
    EXPECT_FALSE(changed);

    // Neither the stored path nor the names below the volume lead anywhere now, so only the
    // folder's ID can find it.
    fs::rename(folder, tree() / "Spool renamed");
    ASSERT_EQ(resolve(alias, &found, &changed), noErr);
    EXPECT_EQ(found, tree() / "Spool renamed");
    EXPECT_TRUE(changed);

    fs::create_directories(tree() / "elsewhere");
    // The old name returns but under another parent, so the ID has to follow the move and not just
    // the rename.
    fs::rename(tree() / "Spool renamed", tree() / "elsewhere" / "Spool");
    ASSERT_EQ(resolve(alias, &found), noErr);
    EXPECT_EQ(found, tree() / "elsewhere" / "Spool");
}

TEST_F(AliasesTest, AFileIsFollowedWhenRenamedInItsFolderOrWhenItsFolderMoved) {
    fs::create_directories(tree() / "db");
    writeFile(tree() / "db" / "customers.txt", "a\tb\n");
    AliasHandle alias = aliasOf(tree() / "db" / "customers.txt");
    fs::path found;
    // The parent folder stays, so its ID leads there and the inode picks out the renamed file.
    fs::rename(tree() / "db" / "customers.txt", tree() / "db" / "customers 2.txt");
    ASSERT_EQ(resolve(alias, &found), noErr);
    EXPECT_EQ(found, tree() / "db" / "customers 2.txt");

    // Now both the folder and the file have other names than those recorded: the ID finds the
    // folder, then the inode finds the file in it.
    fs::rename(tree() / "db", tree() / "database");
    ASSERT_EQ(resolve(alias, &found), noErr);
    EXPECT_EQ(found, tree() / "database" / "customers 2.txt");

    // Another file made under the old name is not taken for the one the alias names.
    writeFile(tree() / "database" / "customers.txt", "other");
    // The new file has the recorded name in the recorded folder, but another inode, so the search
    // goes on to the renamed file.
    ASSERT_EQ(resolve(alias, &found), noErr);
    EXPECT_EQ(found, tree() / "database" / "customers 2.txt");
    // Nor a sidecar that holds the deleted file's inode.
    fs::create_hard_link(tree() / "database" / "customers 2.txt", tree() / "database" / "._customers.txt");
    // The hard link keeps the inode alive after the real name is gone. The other file goes too, so
    // the sidecar is the only entry that could match, and it must be passed over.
    fs::remove(tree() / "database" / "customers 2.txt");
    fs::remove(tree() / "database" / "customers.txt");
    EXPECT_EQ(resolve(alias, &found), fnfErr) << found;
    writeFile(tree() / "database" / "customers.txt", "other");
    fs::remove(tree() / "database" / "._customers.txt");
    // The folder's ID still leads to it after this rename, but the files made in it are gone. The
    // volume is mounted, so the answer is fnfErr, not nsvErr.
    fs::rename(tree() / "database", tree() / "database 2");
    fs::remove(tree() / "database 2" / "customers.txt");
    EXPECT_EQ(resolve(alias, &found), fnfErr);
}

TEST_F(AliasesTest, AVolumeMountedElsewhereIsFoundByItsIdentityAndTheNamesBelowIt) {
    fs::create_directories(tree() / "card" / "DCIM" / "100EOS");
    AliasHandle alias = aliasOf(tree() / "card" / "DCIM" / "100EOS");
    EXPECT_EQ(info(alias, asiVolumeName), "EOS_DIGITAL");
    EXPECT_EQ(info(alias, asiAliasName), "100EOS");
    EXPECT_EQ(info(alias, asiParentName), "DCIM");
    // Two names were recorded below the volume's root, so index 2 is past the last and gives an
    // empty name without an error.
    EXPECT_EQ(info(alias, 2), "");
    EXPECT_EQ(info(alias, asiServerName), "");

    // Renaming the folder and changing the table together stand for a card mounted at another
    // place. The stored path fails, the identity finds the volume, and "DCIM" and "100EOS" are
    // added to the new mount point.
    fs::rename(tree() / "card", tree() / "card-elsewhere");
    files::MountedVolume moved = fCard;
    moved.mountPoint = tree() / "card-elsewhere";
    fVolumes->setVolumes({startupVolume(), moved, fShare});
    fs::path found;
    ASSERT_EQ(resolve(alias, &found), noErr);
    EXPECT_EQ(found, tree() / "card-elsewhere" / "DCIM" / "100EOS");
}

TEST_F(AliasesTest, AnUnmountedVolumeIsNeitherMountedNorUnmountedAndGivesNsvErr) {
    fs::create_directories(tree() / "share" / "Jobs");
    AliasHandle alias = aliasOf(tree() / "share" / "Jobs");
    // The host is the part of "labserver:/export/orders" before the colon.
    EXPECT_EQ(info(alias, asiServerName), "labserver");
    EXPECT_EQ(info(alias, asiVolumeName), "Orders");

    // The folder still exists under another name, so the stored path fails while a volume missing
    // from the table must not be reached through the folder ID either.
    fs::rename(tree() / "share", tree() / "share-gone");
    fVolumes->setVolumes({startupVolume(), fCard});
    fs::path found;
    EXPECT_EQ(resolve(alias, &found), nsvErr);
    // Resolution may only look: nothing was unmounted, and the missing mount point was not created
    // again.
    EXPECT_TRUE(fVolumes->unmounted().empty());
    EXPECT_FALSE(fs::exists(tree() / "share"));
}

TEST_F(AliasesTest, BytesThatAreNoAliasAreRefused) {
    fs::path found;
    Str63 name;
    EXPECT_EQ(resolve(nullptr, &found), paramErr);
    // One byte is too short for a signature, 64 zeros have the wrong one, and the last has the
    // right signature and version but ends there. Its explicit length is needed because the text
    // contains a zero byte.
    for (std::string bytes : {std::string("x"), std::string(64, '\0'), std::string("1AlN\x01\x00", 6)}) {
        Handle h = nullptr;
        ASSERT_EQ(PtrToHand(bytes.data(), &h, long(bytes.size())), noErr);
        fHandles.push_back(h);
        EXPECT_EQ(resolve(h, &found), paramErr) << bytes.size();
        EXPECT_EQ(GetAliasInfo(h, asiVolumeName, name), paramErr);
    }
    // Every cut of a real alias is refused, never read past its end.
    fs::create_directories(tree() / "x");
    AliasHandle alias = aliasOf(tree() / "x");
    std::vector<UInt8> whole(*alias, *alias + GetHandleSize(alias));
    // The layout ends with the inode and has no optional tail, so losing even one byte must make
    // the record unreadable. Length 0 is covered as well.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(aliases::DecodeAlias(whole.data(), n)) << n;
    EXPECT_TRUE(aliases::DecodeAlias(whole.data(), whole.size()));
    // A name that climbs out of its volume is no alias.
    aliases::AliasRecord climbing;
    // EncodeAlias writes names unchecked, which lets the test build such a record; the refusal has
    // to come from DecodeAlias, at the "..".
    climbing.components = {"..", "etc", "passwd"};
    std::vector<UInt8> bytes = aliases::EncodeAlias(climbing);
    EXPECT_FALSE(aliases::DecodeAlias(bytes.data(), bytes.size()));
}

// Pins the bytes, because aliases are stored and must still be read later. A failure here means
// that the layout changed and needs a new version number, not new expected bytes.
TEST_F(AliasesTest, TheRecordKeepsItsLittleEndianLayout) {
    aliases::AliasRecord record;
    record.isFolder = true;
    record.path = "/v/a";
    record.volumeName = "V";
    record.volumeIdentity = "U";
    record.serverName = "";
    record.components = {"a"};
    record.vRefNum = -2;
    record.folderID = 0x01020304;
    // All eight bytes differ, so swapped halves or a wrong byte order would show. The small inode
    // shows that the high half is written even when it is zero.
    record.device = 0x1122334455667788ULL;
    record.inode = 0x99;
    // (offset, width) of each field, written out: signature 0/4, version 4/2, kind 6/2, path 8/2+4, volume name
    // 14/2+1, identity 17/2+1, server 20/2+0, count 22/2, component 24/2+1, vRefNum 27/2, folder ID 29/4,
    // device 33/8, inode 41/8.
    const std::vector<UInt8> expected = {
        0x31, 0x41, 0x6C, 0x4E, 0x01, 0x00, 0x01, 0x00,  // signature, version, folder
        0x04, 0x00, '/',  'v',  '/',  'a',               // path
        0x01, 0x00, 'V',  0x01, 0x00, 'U',  0x00, 0x00,  // volume name, identity, server
        0x01, 0x00, 0x01, 0x00, 'a',                     // one component
        0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01,              // vRefNum, folder ID
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // device
        0x99, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}; // inode
    EXPECT_EQ(aliases::EncodeAlias(record), expected);
    // Decodes the written-out bytes and not the encoder's result, so the same mistake in both
    // functions cannot cancel out.
    std::optional<aliases::AliasRecord> back = aliases::DecodeAlias(expected.data(), expected.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, "/v/a");
    EXPECT_EQ(back->folderID, 0x01020304);
    EXPECT_EQ(back->device, record.device);
    EXPECT_EQ(back->vRefNum, -2);
}

// Builds an alias file by hand: an empty resource file, the alias bit in its Finder flags, then
// the alias as resource 'alis' 0. ResolveAliasFile needs all three.
TEST_F(AliasesTest, AFinderAliasFileResolvesToItsTarget) {
    fs::create_directories(tree() / "Editor");
    writeFile(tree() / "photo.jpg", "jpeg");
    FSSpec target = specIn(tree(), "photo.jpg");
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    FSSpec file = specIn(tree() / "Editor", "photo.jpg alias");
    FSpCreateResFile(&file, FOUR_CHAR_CODE("8BIM"), kAliasFileType, smSystemScript);
    ASSERT_EQ(ResError(), noErr);
    FInfo finfo{};
    ASSERT_EQ(FSpGetFInfo(&file, &finfo), noErr);
    // The flags are read, changed and written back, so the file type set at creation is kept.
    finfo.fdFlags |= kIsAlias;
    ASSERT_EQ(FSpSetFInfo(&file, &finfo), noErr);
    SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
    ASSERT_NE(ref, -1);
    // AddResource hands the handle over to the resource file, which is why it is not put into
    // fHandles. The leading \x0F is the length of the 15 characters of the name.
    AddResource(alias, kAliasResourceType, 0, reinterpret_cast<ConstStr255Param>("\x0Fphoto.jpg alias"));
    ASSERT_EQ(ResError(), noErr);
    // Closing writes the resource out; the call under test opens the file again by itself.
    CloseResFile(ref);

    FSSpec spec = file;
    // Both start with the opposite of the expected answer, so a value left unset would fail the
    // test.
    Boolean isFolder = true, wasAliased = false;
    ASSERT_EQ(ResolveAliasFile(&spec, true, &isFolder, &wasAliased), noErr);
    EXPECT_TRUE(wasAliased);
    EXPECT_FALSE(isFolder);
    EXPECT_EQ(nameOf(spec), "photo.jpg");
    // A plain file is its own target.
    FSSpec plain = target;
    // wasAliased is still true from the call before, so this also shows that it is reset for a
    // file that is no alias.
    ASSERT_EQ(ResolveAliasFile(&plain, true, &isFolder, &wasAliased), noErr);
    EXPECT_FALSE(wasAliased);
    EXPECT_EQ(nameOf(plain), "photo.jpg");
}

} // namespace
