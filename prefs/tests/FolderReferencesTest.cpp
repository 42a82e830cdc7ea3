// Stored folder references: aliases saved under their keys and found again after a rename, Finder alias files, and
// the e-mail file a picture names, which is read only inside the station's folder tree and never past 1000 bytes.
#include "prefs/FolderReferences.h"
#include "platform/carbon/MacMemory.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/PrefValueStore.h"
#include "prefs/ResourceRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstring>

namespace {

using namespace prefstest;

// The tree has a "Station" folder, which serves as the application folder, and an "outside" folder
// beside it. Tests build references or pictures in this tree, and the e-mail loader installed here
// keeps what it receives in fLoaded, so a test can tell whether a file was read.
class FolderReferences : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        fs::create_directories(tree() / "outside");
        fs::create_directories(tree() / "Station" / "Editor");
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return folderSpec(tree() / "Station"); };
        InstallStationFolderReaders(readers);
        // The image editor is the one helper folder that exists here. Any other kind gives no
        // folder, which the alias file test uses for its camera application case.
        SetHelperFolderReader([this](SInt16 kind) -> std::optional<FSSpec> {
            if (kind == kImageEditorFolder)
                return folderSpec(tree() / "Station" / "Editor");
            return std::nullopt;
        });
        // The range copy keeps all `size` bytes, including zeros. Assigning the buffer as a C
        // string would stop at the first zero and hide the padding that a test checks.
        SetEmailBufferLoader([this](const char* buffer, size_t size) { fLoaded.assign(buffer, buffer + size); });
    }
    void TearDown() override {
        // Both callbacks capture this fixture, so they are removed before it is destroyed.
        SetHelperFolderReader(nullptr);
        SetEmailBufferLoader(nullptr);
        PrefsTest::TearDown();
    }

    // Builds a reference that names `folder` as an entry of its parent directory, with fixed
    // volume and label texts that the tests can recognise after a lookup.
    tFolderFSSpec reference(const fs::path& folder, SInt16 aliasID) {
        tFolderFSSpec f;
        std::memset(&f, 0, sizeof f);
        FSSpec spec = folderSpec(folder.parent_path());
        setName(spec, folder.filename().string());
        // The copy relies on tFolderFSSpec beginning with the same volume, directory and name
        // layout as FSSpec. A field moved ahead of them would break every reference made here.
        std::memcpy(&f, &spec, sizeof spec);
        setPascal(f.volumeName, "Spool", 31);
        setPascal(f.label, "Print Server", 31);
        f.aliasID = aliasID;
        f.optionFlag2 = 1;
        return f;
    }

    // A picture whose resource fork holds 'Pref' 1000 with an alias of `target`.
    FSSpec pictureNaming(const fs::path& target) {
        writeFile(tree() / "Station" / "pic.jpg", "jpeg");
        FSSpec picture = specIn(tree() / "Station", "pic.jpg");
        FSRef ref;
        Boolean isFolder = false;
        // The target must exist at this point, because a reference cannot be made to a missing
        // path. A test that needs a missing target has to remove it after this helper returns.
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(target.c_str()), &ref, &isFolder), noErr);
        AliasHandle alias = nullptr;
        // With no starting file given, the alias is not relative to the picture.
        EXPECT_EQ(FSNewAlias(nullptr, &ref, &alias), noErr);
        FSpCreateResFile(&picture, 0, 0, smSystemScript);
        // Opening the resource file makes it the current one. SaveHandle takes no file argument,
        // so the order of open, save and close decides where the alias is stored.
        SInt16 file = FSpOpenResFile(&picture, fsRdWrPerm);
        EXPECT_NE(file, -1);
        SaveHandle(alias, kPictureEmailAliasID, reinterpret_cast<ConstStr255Param>("\x00"), FOUR_CHAR_CODE("Pref"));
        DisposeHandle(alias);
        CloseResFile(file);
        return picture;
    }

    std::string fLoaded;
};

TEST_F(FolderReferences, ASavedFolderIsFoundAgainAfterARename) {
    fs::create_directories(tree() / "Spool");
    tFolderFSSpec f = reference(tree() / "Spool", kPrintServerFolderAliasID);
    SaveFSSpecAsAliasHandle(f);
    // The key is the word "AliasHandle" and the alias id in decimal, here 4506.
    ASSERT_TRUE(ReadFromMyUserDefaults("AliasHandle 4506"));
    fs::rename(tree() / "Spool", tree() / "Spool 2");
    // The reference still says "Spool" although the folder is now "Spool 2". A true result means
    // that the stored alias was resolved and the name updated in place. The label, volume name and
    // option flag are not part of that update.
    ASSERT_TRUE(validateIfAliasHandle(f));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f.name + 1), f.name[0]), "Spool 2");
    EXPECT_EQ(pascal(f.label), "Print Server");
    EXPECT_EQ(pascal(f.volumeName), "Spool");
    EXPECT_EQ(f.optionFlag2, 1);
    Str63 server;
    // A folder that is not on a server gives noErr with an empty name. The -1 further down stands
    // for an id with no stored alias, so callers must check both the result and the length byte.
    EXPECT_EQ(getServerNameFromAliasHandleID(kPrintServerFolderAliasID, server), noErr);
    EXPECT_EQ(server[0], 0);

    tFolderFSSpec untouched = reference(tree() / "Spool 2", 4600);
    tFolderFSSpec before = untouched;
    // Nothing was saved under 4600. The lookup fails and must leave the record as it was, byte for
    // byte.
    EXPECT_FALSE(validateIfAliasHandle(untouched));
    EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
    EXPECT_EQ(getServerNameFromAliasHandleID(4600, server), -1);
    EXPECT_EQ(ReadAliasHandle(4600), nullptr);
}

TEST_F(FolderReferences, AFailedAliasShowsItsMessageAndKeepsTheOldOne) {
    // Three arbitrary bytes stand as the old value. They need not form an alias, because the test
    // looks at their count afterwards to see that the failed save did not replace them.
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData{1, 2, 3}), "AliasHandle 4515", false);
    FSRef ref;
    // The path is written straight into the reference, since FSPathMakeRef would refuse a folder
    // that does not exist.
    std::strcpy(ref.path, (tree() / "no such folder").c_str());
    SaveFSSpecAsAliasHandle(ref, kLogFolderAliasID);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "SaveFSSpecAsAliasHandle FAILED???");
    EXPECT_EQ(ReadFromMyUserDefaults("AliasHandle 4515")->data().size(), 3u);
}

TEST_F(FolderReferences, BackupFolderAliasIDs) {
    // Numbers 1 to 5 lie at 4550 plus the number, as 5 gives 4555. A number beyond them, such as
    // 7, falls back to the id of the first folder.
    EXPECT_EQ(BackupFolderAliasID(1), 4551);
    EXPECT_EQ(BackupFolderAliasID(2), 4552);
    EXPECT_EQ(BackupFolderAliasID(5), 4555);
    EXPECT_EQ(BackupFolderAliasID(7), 4551);
}

TEST_F(FolderReferences, TheStoredFormOfAReferenceInItsOwnersValue) {
    tFolderFSSpec f;
    std::memset(&f, 0, sizeof f);
    f.vRefNum = -2;
    f.parID = 0x01020304;
    setPascal(f.name, "Jobs", 63);
    setPascal(f.volumeName, "V", 31);
    f.aliasID = 4506;
    f.optionFlag1 = 1;
    f.optionFlag2 = 2;
    setPascal(f.label, "L", 31);
    // This is the last reserved byte. It lands at 80 + 221 = 301, the final byte of the 302, so a
    // value that is cut short or shifted shows up.
    f.reserved[221] = 0xAB;
    cocoa::PlistData value = MakePrefValue(0, [&](CStream_AC& s) { WriteFolderFSSpecTo(s, f); });
    // volume 0/2, directory 2/4, name bytes 6/64, shown name 70/2, alias id 72/2, flags 74/2 and 76/2, label 78/2,
    // reserved 80/222.
    ASSERT_EQ(value.size(), 302u);
    // Numbers are stored low byte first: -2 is 0xFFFE and starts with 0xFE, and the directory
    // 0x01020304 runs from 0x04 at offset 2 to 0x01 at offset 5.
    EXPECT_EQ(value[0], 0xFE);
    EXPECT_EQ(value[2], 0x04);
    EXPECT_EQ(value[5], 0x01);
    EXPECT_EQ(value[6], 4);
    EXPECT_EQ(value[70], 1);
    EXPECT_EQ(value[71], 'V');
    // 4506 is 0x119A, so offset 72 holds 0x9A and offset 73 holds 0x11.
    EXPECT_EQ(value[72], 4506 & 0xFF);
    EXPECT_EQ(value[73], 4506 >> 8);
    EXPECT_EQ(value[74], 1);
    EXPECT_EQ(value[76], 2);
    EXPECT_EQ(value[78], 1);
    EXPECT_EQ(value[79], 'L');
    EXPECT_EQ(value[301], 0xAB);
    tFolderFSSpec back;
    // The fill keeps a field that the reader skips from matching by chance, as a zeroed record
    // could.
    std::memset(&back, 0x11, sizeof back);
    ASSERT_EQ(ReadPrefValue(value, [&](CStream_AC& s) { ReadFolderFSSpecFrom(s, back); }), PrefReadResult::kRead);
    SInt32 parID = back.parID; // a packed field, compared through a local
    EXPECT_EQ(parID, 0x01020304);
    EXPECT_EQ(back.aliasID, 4506);
    EXPECT_EQ(pascal(back.label), "L");
}

TEST_F(FolderReferences, AliasFilesAreMadeOnceAndTheDatabaseAliasIsReplaced) {
    writeFile(tree() / "photo.psd", "psd");
    FSSpec target = specIn(tree(), "photo.psd");
    ASSERT_TRUE(writeAliasFile(target, kImageEditorFolder));
    FSSpec made = specIn(tree() / "Station" / "Editor", "photo.psd alias");
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&made, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("adrp"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("8BIM"));
    EXPECT_TRUE(info.fdFlags & kIsAlias);
    // ResolveAliasFile replaces the spec it is given with the target's, so it works on a copy and
    // `made` still names the alias file for the check below.
    FSSpec resolved = made;
    Boolean isFolder = false, wasAliased = false;
    ASSERT_EQ(ResolveAliasFile(&resolved, true, &isFolder, &wasAliased), noErr);
    EXPECT_TRUE(wasAliased);
    EXPECT_EQ(nameOf(resolved), "photo.psd");
    // The name "photo.psd alias" is already taken, so the second call returns false and leaves the
    // file in place.
    EXPECT_FALSE(writeAliasFile(target, kImageEditorFolder)); // the first one stays
    EXPECT_EQ(FSpGetFInfo(&made, &info), noErr);
    EXPECT_FALSE(writeAliasFile(target, kCameraApplicationFolder)); // no such folder installed

    fs::create_directories(tree() / "Station" / "Database");
    FSSpec folder = folderSpec(tree() / "Station" / "Database");
    ASSERT_TRUE(writeAliasFileForDatabase(target, folder));
    // Here a second call succeeds, and the count of 1 below shows that it replaced the first alias
    // instead of adding another or giving up.
    ASSERT_TRUE(writeAliasFileForDatabase(target, folder));
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(tree() / "Station" / "Database"))
        count += entry.path().filename() == "Database File Alias";
    EXPECT_EQ(count, 1u);
}

// Each case stores an alias in a picture and asks for the file it names. Acceptance needs both a
// true result and the loaded bytes; refusal needs false and an fLoaded that stays empty.
TEST_F(FolderReferences, APicturesEmailFileIsReadOnlyInsideTheStationTree) {
    // Inside: a 10-byte file fills 10 bytes of a zeroed 1000-byte buffer.
    writeFile(tree() / "Station" / "emails.txt", "0123456789");
    ASSERT_TRUE(checkIfFileIsAlreadSaved(pictureNaming(tree() / "Station" / "emails.txt")));
    ASSERT_EQ(fLoaded.size(), 1000u);
    EXPECT_EQ(fLoaded.substr(0, 10), "0123456789");
    // The search starts at byte 10 and finds nothing when bytes 10 to 999 are all zero.
    EXPECT_EQ(fLoaded.find_first_not_of('\0', 10), std::string::npos);

    struct Case {
        const char* name;
        fs::path target;
    };
    // The link lies in the station folder but its target does not, so a check of the link's own
    // path would accept it. The target itself has to be tested.
    fs::create_symlink("/etc/passwd", tree() / "Station" / "link");
    writeFile(tree() / "outside" / "emails.txt", "secret");
    for (const Case& c :
         {Case{"/etc/passwd", "/etc/passwd"}, Case{"a file beside the tree", tree() / "outside" / "emails.txt"},
          Case{"a link out of the tree", tree() / "Station" / "link"},
          Case{"a folder", tree() / "Station" / "Editor"}}) {
        // The accepted file above left 1000 bytes here, so the text is cleared before each case
        // and an empty one afterwards means nothing was loaded.
        fLoaded.clear();
        EXPECT_FALSE(checkIfFileIsAlreadSaved(pictureNaming(c.target))) << c.name;
        EXPECT_TRUE(fLoaded.empty()) << c.name;
    }

    // A file on a server volume that is not mounted: nothing is mounted and nothing read.
    fs::create_directories(tree() / "server");
    writeFile(tree() / "server" / "emails.txt", "x");
    files::MountedVolume share;
    share.mountPoint = tree() / "server";
    share.name = "Share";
    share.device = "lab:/share";
    share.network = true;
    // The share must be mounted while the alias is made, so that the alias records a file on it.
    // Renaming the folder and dropping the volume afterwards leaves an alias whose target can no
    // longer be reached.
    fVolumes->setVolumes({startupVolume(), share});
    FSSpec picture = pictureNaming(tree() / "server" / "emails.txt");
    fs::rename(tree() / "server", tree() / "server-away");
    fVolumes->setVolumes({startupVolume()});
    fLoaded.clear();
    EXPECT_FALSE(checkIfFileIsAlreadSaved(picture));
    EXPECT_TRUE(fLoaded.empty());
    EXPECT_TRUE(fVolumes->unmounted().empty());
}

TEST_F(FolderReferences, ResourceRecordsAreReplacedAndReadWithinTheirCapacity) {
    writeFile(tree() / "prefs", "");
    FSSpec file = specIn(tree(), "prefs");
    FSpCreateResFile(&file, 0, 0, smSystemScript);
    SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
    ASSERT_NE(ref, -1);
    const ResType type = FOUR_CHAR_CODE("Pref");
    UInt8 forty[40], thirty[30];
    std::memset(forty, 4, sizeof forty);
    std::memset(thirty, 3, sizeof thirty);
    SaveStruct(forty, 128, reinterpret_cast<ConstStr255Param>("\x03one"), 40, type);
    // Same type and id as the line before, but shorter and with another name. The count of 1 and
    // the name "two" show that the new record replaces the old one, name included.
    SaveStruct(thirty, 128, reinterpret_cast<ConstStr255Param>("\x03two"), 30, type);
    EXPECT_EQ(Count1Resources(type), 1);
    Handle h = Get1Resource(type, 128);
    Str255 name;
    SInt16 id;
    ResType t;
    GetResInfo(h, &id, &t, name);
    EXPECT_EQ(pascal(name), "two");
    ReleaseResource(h);

    UInt8 dest[38];
    std::memset(dest, 9, sizeof dest);
    // The record has 30 bytes and the buffer 38. Bytes 0 to 29 are copied, the rest keep the fill
    // value 9, and the result is 0.
    EXPECT_EQ(ReadStruct2(dest, 38, type, 128), 0);
    EXPECT_EQ(dest[29], 3);
    EXPECT_EQ(dest[30], 9);
    SaveStruct(forty, 129, nullptr, 40, type);
    std::memset(dest, 9, sizeof dest);
    // A record of 40 bytes does not fit into 38. It is refused with -2 and nothing is copied, not
    // even the part that would fit.
    EXPECT_EQ(ReadStruct2(dest, 38, type, 129), -2);
    EXPECT_EQ(dest[0], 9);
    SaveStruct(forty, 130, nullptr, 0, type);
    // A record of length zero exists but cannot be read, which gives -2. An id with no record
    // gives -1.
    EXPECT_EQ(ReadStruct(dest, 38, type, 130), -2);
    EXPECT_EQ(ReadStruct(dest, 38, type, 131), -1);
    // Saving a null handle removes the record: 129 held 40 bytes a moment ago and now reads as
    // missing.
    SaveHandle(nullptr, 129, nullptr, type);
    EXPECT_EQ(ReadStruct(dest, 38, type, 129), -1);

    Handle read = NewHandle(4);
    // The 4-byte handle comes back with the record's 30 bytes. The result has to be kept in place
    // of the argument, because it is null when no such record exists.
    read = ReadHandle(read, type, 128);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GetHandleSize(read), 30);
    DisposeHandle(read);
    Handle none = nullptr;
    EXPECT_EQ(ReadHandle(none, type, 999), nullptr);
    CloseResFile(ref);
}

} // namespace
