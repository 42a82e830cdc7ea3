// File and folder lookup over a temporary folder tree: counts, existence, long names, finding and creating
// folders, stored folders found again after their volume changed, and the default folders.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Menus.h"

namespace {

using namespace filetree;

// Every test of this program keeps its folder IDs in a registry of its own, never in the user's.
class FolderRegistryEnvironment : public ::testing::Environment {
public:
    // The process ID in the folder's name keeps two runs of the program at the same time apart.
    // The folder is made before the registry file is set inside it.
    void SetUp() override {
        fFolder = fs::temp_directory_path() / ("nelv-foundation-ids-" + std::to_string(::getpid()));
        fs::create_directories(fFolder);
        files::SetFolderRegistryFile(fFolder / "folder-ids");
    }
    void TearDown() override {
        // The registry is pointed away from the temporary folder before that folder is deleted, so
        // no later call is left with a path into a folder that is gone.
        files::SetFolderRegistryFile({});
        // With an error code passed in, a failing removal does not throw. A folder left behind in
        // the temporary directory does not count as a test failure.
        std::error_code ec;
        fs::remove_all(fFolder, ec);
    }

private:
    fs::path fFolder;
};

// The variable exists only so that the registration runs while the program is loading, before the
// tests start; nothing reads it afterwards. GoogleTest takes ownership of the environment, so it
// must not be deleted here.
[[maybe_unused]] auto* const kFolderRegistryEnvironment =
    ::testing::AddGlobalTestEnvironment(new FolderRegistryEnvironment);

class FileLookupTest : public FileTreeTest {
protected:
    // Makes six items: two folders and four files, one of the files invisible. The counts expected
    // in CountsOfItems are tied to exactly this set, so an item added here changes the numbers
    // there.
    void makeCountedFolder(const fs::path& folder) {
        fs::create_directories(folder / "Sub A");
        fs::create_directories(folder / "Sub B");
        for (const char* name : {"a.jpg", "b.jpg", "c.txt", "secret.jpg"})
            writeFile(folder / name, name);
        FSSpec secret = specIn(folder, "secret.jpg");
        FInfo info{};
        info.fdFlags = kIsInvisible;
        // ASSERT in a helper leaves only the helper. The calling test goes on, with the failure
        // already recorded.
        ASSERT_EQ(FSpSetFInfo(&secret, &info), noErr);
    }
};

TEST_F(FileLookupTest, CountsOfItems) {
    fs::path folder = tree() / "Counted";
    makeCountedFolder(folder);
    FSSpec ref = folderRef(folder);
    // The folder is named here by volume and folder ID, and in the next call by a whole FSSpec.
    // Both work from folderRef, whose parID is the folder's own ID and not its parent's.
    EXPECT_EQ(GetNumberOfFilesInDirectory(ref.vRefNum, ref.parID), 6);
    EXPECT_EQ(GetNumberOfFilesInDirectory(ref), 6);
    EXPECT_EQ(GetSpecialNumberOfFiles(ref.vRefNum, ref.parID), 5);
    EXPECT_EQ(GetNumberOfFilesOnly(ref.vRefNum, ref.parID), 3);
    EXPECT_EQ(GetNumberOfFolders(ref.vRefNum, ref.parID), 2);
    // One call fills all four counts by reference. They have to agree with each other: 4 files and
    // 2 folders make the total of 6, and the invisible file is what separates 4 files from 3
    // visible ones.
    SInt16 total = 0, allFiles = 0, visibleFiles = 0, folders = 0;
    EXPECT_EQ(myGetTotalItemsInDirectory(ref.vRefNum, ref.parID, reinterpret_cast<ConstStr255Param>(""), total,
                                         allFiles, visibleFiles, folders),
              noErr);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(allFiles, 4);
    EXPECT_EQ(visibleFiles, 3);
    EXPECT_EQ(folders, 2);
    // A folder that cannot be read counts nothing.
    EXPECT_EQ(GetNumberOfFilesInDirectory(ref.vRefNum, 987654), 0);
    // The folder ID is a good one here and the volume reference is the wrong half, the reverse of
    // the call before.
    EXPECT_EQ(GetSpecialNumberOfFiles(-77, ref.parID), 0);
}

TEST_F(FileLookupTest, ExistenceOfFilesAndFolders) {
    fs::create_directories(tree() / "Folder");
    writeFile(tree() / "Folder" / "file.jpg", "x");
    FSSpec emptyName = specIn(tree() / "Folder", "");
    EXPECT_FALSE(IsExistingFile(emptyName));
    EXPECT_TRUE(IsExistingDirectory(emptyName));
    // The file on disk is called file.jpg. The upper-case spelling has to find it even where the
    // host's file system tells the two apart, because Mac file names are compared without regard
    // to case.
    FSSpec file = specIn(tree() / "Folder", "FILE.JPG");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_TRUE(IsExistingFileNew(file));
    EXPECT_TRUE(IsExistingFSSpecLow(file));
    FSSpec folder = specIn(tree(), "Folder");
    EXPECT_TRUE(IsExistingFile(folder)); // a folder of that name counts
    EXPECT_TRUE(IsExistingDirectory(folder));
    FSSpec missing = specIn(tree() / "Folder", "missing.jpg");
    EXPECT_FALSE(IsExistingFile(missing));
    EXPECT_FALSE(IsExistingFileNew(missing));
    FSSpec ref = folderRef(tree() / "Folder");
    EXPECT_TRUE(IsExistingDirectory(ref.vRefNum, ref.parID));
    EXPECT_TRUE(IsExistingDirectoryLow(ref.vRefNum, ref.parID));
    // The volume is right and 987654 is taken as an ID that belongs to no folder, so the answer
    // hangs on the folder ID alone.
    EXPECT_FALSE(IsExistingDirectory(ref.vRefNum, 987654));

    // Portrait lies directly in Templates and Single one level deeper, in One Up. The two template
    // lookups below are told apart by that level.
    fs::create_directories(tree() / "Templates" / "One Up");
    fs::create_directories(tree() / "Nodes");
    writeFile(tree() / "Templates" / "Portrait", "t");
    writeFile(tree() / "Templates" / "One Up" / "Single", "t");
    writeFile(tree() / "Nodes" / "Node 1", "n");
    // The readers installed in SetUp fetch these fields at each call, so setting them now is
    // enough and nothing has to be installed again.
    neighbours.templatesFolder = neighbours.oneUpTemplatesFolder = folderRef(tree() / "Templates");
    neighbours.nodesFolder = folderRef(tree() / "Nodes");
    // Spelled in capitals on purpose: the folder on disk is "One Up", and the lookup has to match
    // it all the same.
    neighbours.oneUpTemplateFolderName = CStr255_AC("ONE UP");
    // Only the name of the probe is filled in. The lookup supplies the place itself and writes it
    // back, which the check of parID after the first call shows.
    FSSpec probe{};
    setPascal(probe.name, "Portrait");
    EXPECT_TRUE(IsExistingTemplateFile(probe));
    // The unary plus makes a copy of the field. FSSpec is packed, and the macro takes its
    // arguments by reference, which cannot be bound to a packed field.
    EXPECT_EQ(+probe.parID, +neighbours.templatesFolder.parID);
    setPascal(probe.name, "Node 1");
    EXPECT_TRUE(IsExistingNodeFile(probe));
    // The same name was just found among the nodes, so this shows that the template lookup does
    // not look there.
    EXPECT_FALSE(IsExistingTemplateFile(probe));
    probe.name[0] = 0;
    EXPECT_FALSE(IsExistingNodeFile(probe));
    // The spec starts in the wrong folder, the root of the tree. The lookup has to find the file
    // in One Up and correct parID to that folder's own ID.
    FSSpec single = specIn(tree(), "Single");
    EXPECT_TRUE(IsExistingTemplateFile2(single));
    EXPECT_EQ(+single.parID, SInt32(folderRef(tree() / "Templates" / "One Up").parID));
}

TEST_F(FileLookupTest, LongNamesAndNewFiles) {
    // Eighty characters are more than the 63 an FSSpec's name can hold, so the name on disk and
    // the name in the spec have to differ.
    std::string longName(80, 'x');
    FSSpec spec = specIn(tree(), "placeholder");
    // The spec brings the parent folder and the call puts a name of its own in place of
    // "placeholder". With both flags true the file exists afterwards, under its full 80-character
    // name.
    ASSERT_EQ(GetValidFileFSSpec(CStr255_AC(std::string_view(longName)), spec, true, true), noErr);
    EXPECT_TRUE(fs::is_regular_file(tree() / longName));
    EXPECT_LE(spec.name[0], 63);
    // The shortened name in the spec must still lead back to the whole name on disk, or a
    // long-named file could not be shown or copied under its real name.
    EXPECT_EQ(GetFullFileName(spec).ToString(), longName);
    EXPECT_TRUE(IsExistingFileNew(spec));

    FSSpec created = specIn(tree(), "new file.jpg");
    ASSERT_EQ(createNewFile(created), noErr);
    EXPECT_TRUE(fs::is_regular_file(tree() / "new file.jpg"));
    EXPECT_EQ(nameOf(created), "new file.jpg");
    EXPECT_EQ(createNewFile(created), noErr); // an existing file is taken as it is
    // Counted after the second createNewFile, so taking an existing file as it is must also stay
    // silent.
    EXPECT_EQ(alerts->count(), 0u);
}

// A path longer than the buffer it is made in fails the create, and the file made on the way is gone again.
TEST_F(FileLookupTest, AFailedCreateLeavesNothing) {
    // The two lengths lie on either side of 1024. GetValidFileFSSpec is expected to fail at both,
    // createNewFile only at the longer one.
    for (size_t length : {300u, 1100u}) {
        fs::path folder = tree();
        // Each step adds a separator and 60 letters, 61 characters in all, so the path ends at the
        // wanted length or at most 60 beyond it: 300 to 360, or 1100 to 1160. The path grows by
        // folders because file systems limit the length of a single name.
        while (folder.string().size() < length)
            folder /= std::string(60, 'd');
        fs::create_directories(folder);
        // The real length of the path goes into each failure message, which tells the two rounds
        // of the loop apart.
        SCOPED_TRACE(folder.string().size());
        FSSpec spec = specIn(folder, "placeholder");
        EXPECT_NE(GetValidFileFSSpec(CStr255_AC(std::string_view("new.jpg")), spec, true, true), noErr);
        EXPECT_FALSE(fs::exists(folder / "new.jpg"));
        FSSpec created = specIn(folder, "other.jpg");
        // The shorter path still works for createNewFile, so its file must really be there. The
        // failure is not simply that of any long path.
        if (length > 1024) {
            EXPECT_NE(createNewFile(created), noErr);
            EXPECT_FALSE(fs::exists(folder / "other.jpg"));
        } else {
            EXPECT_EQ(createNewFile(created), noErr);
            EXPECT_TRUE(fs::is_regular_file(folder / "other.jpg"));
        }
        // A file that was there before stays when the path fails.
        writeFile(folder / "kept.jpg", "kept");
        FSSpec kept = specIn(folder, "placeholder");
        EXPECT_NE(GetValidFileFSSpec(CStr255_AC(std::string_view("kept.jpg")), kept, true, true), noErr);
        // Reading the text back shows more than that the file exists: one that was deleted and
        // made again empty would fail here.
        EXPECT_EQ(readFile(folder / "kept.jpg"), "kept");
    }
}

TEST_F(FileLookupTest, ALookupFailureIsTheResultOfCreateNewFile) {
    // Only the lookup of this one name fails; every other operation gets noErr. ioErr is not the
    // error for a missing file, so createNewFile has to tell "could not look" from "not there" and
    // must not go on to create.
    files::SetFaultHook([](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Lookup && path.filename() == "broken.jpg" ? ioErr : noErr;
    });
    FSSpec spec = specIn(tree(), "broken.jpg");
    EXPECT_EQ(createNewFile(spec), ioErr);
    EXPECT_EQ(alertText(0), "WHAT THE HECK!!!");
    EXPECT_FALSE(fs::exists(tree() / "broken.jpg"));
}

TEST_F(FileLookupTest, CatalogInformationAndFolderFSSpecs) {
    fs::create_directories(tree() / "Parent" / "Child");
    writeFile(tree() / "Parent" / "file", "12345");
    FSSpec file = specIn(tree() / "Parent", "file");
    // The length expected below is that of the data fork, the five characters of "12345".
    CInfoPBRec pb{};
    ASSERT_TRUE(getXFileInfoStuff(file, pb));
    EXPECT_EQ(+pb.hFileInfo.ioFlLgLen, 5);
    EXPECT_TRUE(IsFile(pb) && IsVisible(pb) && !IsFolder(pb));
    // The file does not exist, so the lookup ends in -43, the Mac's file-not-found error. The
    // alert has to carry both that number and the name.
    FSSpec missing = specIn(tree() / "Parent", "gone");
    EXPECT_FALSE(getXFileInfoStuff(missing, pb));
    EXPECT_NE(alertText(0).find("Inside getXFileInfoStuff ->\nError [-43] in getting dir cat..."), std::string::npos);
    EXPECT_NE(alertText(0).find("name = [gone] "), std::string::npos);

    // This spec is in the standard form, the parent's ID with the folder's name, while folderRef
    // gives the folder's own ID. GetFolderDirID leads from the first form to the second, and
    // answers -9999 for a name that is not there.
    FSSpec childStandard = specIn(tree() / "Parent", "Child");
    SInt32 childID = GetFolderDirID(childStandard);
    EXPECT_EQ(childID, SInt32(folderRef(tree() / "Parent" / "Child").parID));
    EXPECT_EQ(GetFolderDirID(missing), -9999);
    // The way back: from the volume and the folder's own ID to the parent's ID and name. The
    // result must equal the spec the round trip began with.
    FSSpec back;
    ASSERT_EQ(GetFolderFSSpec(childStandard.vRefNum, childID, &back), noErr);
    EXPECT_TRUE(compareFSSpec(back, childStandard));
    EXPECT_EQ(GetFolderFSSpec(childStandard.vRefNum, childID, nullptr), -1);
    EXPECT_EQ(GetFolderFSSpec(childStandard.vRefNum, 987654, &back), -1);
    FSSpec ref = folderRef(tree() / "Parent" / "Child");
    // The name is emptied so that "Child" in the check below can only have come from
    // GetParIDFromDirID, which fills it in besides returning the parent's ID.
    ref.name[0] = 0;
    EXPECT_EQ(GetParIDFromDirID(ref), +childStandard.parID);
    EXPECT_EQ(nameOf(ref), "Child");
    EXPECT_EQ(getFolderName(ref).ToString(), "Child");
    // With an unknown ID the two calls fail differently: one returns -1, the other an empty name.
    ref.parID = 987654;
    EXPECT_EQ(GetParIDFromDirID(ref), -1);
    EXPECT_EQ(getFolderName(ref).ToString(), "");
    // No file was opened under this number, so the close fails with rfNumErr. The variable is set
    // to 0 all the same, which keeps a caller from closing the number twice. A null pointer counts
    // as nothing to close.
    SInt16 refNum = 12;
    EXPECT_EQ(myFSClose(nullptr), noErr);
    EXPECT_EQ(myFSClose(&refNum), rfNumErr);
    EXPECT_EQ(refNum, 0);
}

TEST_F(FileLookupTest, FindingSubFoldersByName) {
    fs::path folder = tree() / "Sittings";
    fs::create_directories(folder / "Sitting 1");
    // The literal is cut in two because the "a" after the escape is itself a hexadecimal digit and
    // would be read as part of it. Other literals below are split for the same reason.
    fs::create_directories(folder / "S\xc3\xa9"
                                    "ance");
    FSSpec ref = folderRef(folder);
    SInt32 sitting = folderRef(folder / "Sitting 1").parID;
    // The leading byte is the Pascal length, 9 for "SITTING 1". It has to be changed together with
    // the text.
    EXPECT_EQ(FindFolderParID(ref, reinterpret_cast<ConstStr255Param>("\x09SITTING 1")), sitting);
    EXPECT_EQ(FindFolderParID(ref, reinterpret_cast<ConstStr255Param>("\x09Sitting 1")), sitting);
    EXPECT_EQ(FindFolderParID(ref, reinterpret_cast<ConstStr255Param>("\x07Nothing")), -1);
    // A writable buffer is needed, since findFolder changes the name it is given.
    Str255 name;
    setPascal(name, "sitting 1");
    EXPECT_EQ(findFolder(ref, name), sitting);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "SITTING 1"); // upper-cased in place
    // findFolder finds the accented folder by its plain spelling. FindFolderParID, checked below,
    // does not: it needs the accent in the name, though not the same case.
    setPascal(name, "SEANCE");
    EXPECT_EQ(findFolder(ref, name), SInt32(folderRef(folder / "S\xc3\xa9"
                                                               "ance")
                                                .parID));
    setPascal(name, "S\x8e"
                    "ance"); // 'é' in Mac OS Roman: the framework's upper-casing keeps accents
    EXPECT_NE(FindFolderParID(ref, reinterpret_cast<ConstStr255Param>("\x06SEANCE")),
              SInt32(folderRef(folder / "S\xc3\xa9"
                                        "ance")
                         .parID));
    EXPECT_EQ(FindFolderParID(ref, name), SInt32(folderRef(folder / "S\xc3\xa9"
                                                                    "ance")
                                                     .parID));

    // Here the main folder is given as parent and name, unlike ref, which holds the folder's own
    // ID.
    FSSpec mainImages = specIn(tree(), "Sittings");
    EXPECT_TRUE(selectedAValidFolder(mainImages, reinterpret_cast<ConstStr255Param>("\x09sitting 1"), true));
    // The last argument decides whether a wrong choice is reported. With false the answer is the
    // same but no alert appears, hence the count of 0 before the call with true.
    EXPECT_FALSE(selectedAValidFolder(mainImages, reinterpret_cast<ConstStr255Param>("\x04Nope"), false));
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_FALSE(selectedAValidFolder(mainImages, reinterpret_cast<ConstStr255Param>("\x04Nope"), true));
    EXPECT_EQ(alertText(0), "Please Select a Folder Inside the MAIN IMAGES FOLDER!");

    MenuHandle menu = NewMenu(300, reinterpret_cast<ConstStr255Param>("\x07"
                                                                      "Folders"));
    // addFoldersToPopup is given only the number 300, so the menu has to be in the menu list to be
    // found by it.
    InsertMenu(menu, 0);
    // A plain file among the folders: the count of two items below shows that it is passed over.
    writeFile(folder / "a file", "x");
    EXPECT_EQ(addFoldersToPopup(ref, 300), noErr);
    // In catalog order: names compared without regard to case, byte by byte.
    ASSERT_EQ(CountMenuItems(menu), 2);
    Str255 item;
    // "Sitting 1" comes before "Séance" because the second letter decides and the bytes of an
    // accented letter are higher than those of plain ones. An alphabetical order would have it the
    // other way round.
    GetMenuItemText(menu, 1, item);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), "SITTING 1");
    GetMenuItemText(menu, 2, item);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), "SEANCE");
    DisposeMenu(menu);
}

TEST_F(FileLookupTest, CreatingFolders) {
    fs::create_directories(tree() / "Existing");
    FSSpec parent = folderRef(tree());
    FSSpec out{};
    ASSERT_EQ(createNewFolder(reinterpret_cast<ConstStr255Param>("\x08"
                                                                 "Existing"),
                              parent.vRefNum, parent.parID, &out),
              noErr);
    // An existing folder is not an error: the call gives its ID, as it does for a new one. The
    // parID in out is the folder's own ID.
    EXPECT_EQ(+out.parID, SInt32(folderRef(tree() / "Existing").parID));
    ASSERT_EQ(createNewFolder(reinterpret_cast<ConstStr255Param>("\x03New"), parent.vRefNum, parent.parID, &out),
              noErr);
    EXPECT_TRUE(fs::is_directory(tree() / "New"));
    EXPECT_EQ(+out.parID, SInt32(folderRef(tree() / "New").parID));
    FSSpec standard{};
    ASSERT_EQ(createNewFolder2(reinterpret_cast<ConstStr255Param>("\x04New2"), parent.vRefNum, parent.parID, &standard),
              noErr);
    // createNewFolder2 answers in the other form: the parent's ID together with the new folder's
    // name.
    EXPECT_EQ(+standard.parID, +parent.parID);
    EXPECT_EQ(nameOf(standard), "New2");
    // A name that reads like a Mac full path is one folder of the parent, never one made elsewhere.
    ASSERT_EQ(createNewFolder(reinterpret_cast<ConstStr255Param>("\x16Macintosh HD:Elsewhere"), parent.vRefNum,
                              parent.parID, &out),
              noErr);
    // The colon stays in the name on disk. Were the text read as a path, "Elsewhere" would have
    // been made on the volume instead.
    EXPECT_TRUE(fs::is_directory(tree() / "Macintosh HD:Elsewhere"));
    EXPECT_EQ(+out.parID, SInt32(folderRef(tree() / "Macintosh HD:Elsewhere").parID));
    EXPECT_EQ(alerts->count(), 0u);

    FSSpec untouched{};
    // 4242 is a marker. The call returns noErr but only shows an alert, so the marker must still
    // be there: a caller cannot take noErr alone as proof that the record was filled.
    untouched.parID = 4242;
    EXPECT_EQ(createNewFolder(reinterpret_cast<ConstStr255Param>(""), parent.vRefNum, parent.parID, &untouched), noErr);
    EXPECT_EQ(+untouched.parID, 4242);
    EXPECT_EQ(alertText(0), "createNewFolder => theName is nil");

    // A folder that cannot be made (the disk refuses it, as a read-only folder does) reports it.
    files::SetFaultHook([](files::Operation op, const fs::path&) -> OSErr {
        // Only creating fails; lookups still work, so the call gets as far as trying to make the
        // folder. The casts give both branches the same type.
        return op == files::Operation::Create ? OSErr(afpAccessDenied) : OSErr(noErr);
    });
    EXPECT_NE(createNewFolder(reinterpret_cast<ConstStr255Param>("\x04Nope"), parent.vRefNum, parent.parID, &out),
              noErr);
    // Alert 0 belongs to the earlier call, so the refusal's two messages are numbers 1 and 2.
    EXPECT_EQ(alertText(1), listText(kFileErrorStrings, 14));
    EXPECT_EQ(alertText(2), listText(kFolderErrorStrings, 8));
}

TEST_F(FileLookupTest, DefaultFolders) {
    fs::create_directories(tree() / "App");
    FSSpec app = folderRef(tree() / "App");
    neighbours.applicationFolder = app;
    tmyFSSpec stored{};
    // -9999 marks a volume and a folder ID that have not been found yet.
    SInt16 v = -9999;
    SInt32 d = -9999;
    // Without a record to store the folder in, the call has to refuse. The next call differs only
    // in that argument.
    EXPECT_FALSE(AttemptToCreateDefaultFolder(true, v, d, nullptr, reinterpret_cast<ConstStr255Param>("\x04Logs"),
                                              reinterpret_cast<ConstStr255Param>("\x08Log file"), nullptr));
    ASSERT_TRUE(AttemptToCreateDefaultFolder(true, v, d, &stored, reinterpret_cast<ConstStr255Param>("\x04Logs"),
                                             reinterpret_cast<ConstStr255Param>("\x08Log file"), nullptr));
    EXPECT_TRUE(fs::is_directory(tree() / "App" / "Logs"));
    // Two forms come back at once: v and d name the new folder by its own ID, while the stored
    // spec keeps the application folder's ID with the name "Logs".
    EXPECT_EQ(v, app.vRefNum);
    EXPECT_EQ(d, SInt32(folderRef(tree() / "App" / "Logs").parID));
    EXPECT_EQ(nameOf(stored.spec), "Logs");
    EXPECT_EQ(+stored.spec.parID, +app.parID);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored.volumeName + 1), stored.volumeName[0]), "Macintosh HD");

    tmyFSSpec unknown{};
    setPascal(unknown.spec.name, "Prints", 63);
    EXPECT_FALSE(AttemptToCreateDefaultFolder(false, v, d, &unknown, reinterpret_cast<ConstStr255Param>("\x06Prints"),
                                              reinterpret_cast<ConstStr255Param>("\x0CPrint folder"), nullptr));
    EXPECT_EQ(alertText(0), "Unable to Find Print folder:\r  Volume: Desktop\r  Folder: Prints");

    // An application folder that takes no new folder (read-only) gives false and leaves the IDs as they were.
    files::SetFaultHook([](files::Operation op, const fs::path&) -> OSErr {
        return op == files::Operation::Create ? OSErr(afpAccessDenied) : OSErr(noErr);
    });
    // v and d still hold the Logs folder from above. They go back to the marker so that a value
    // written by the failing call would show.
    v = -9999;
    d = -9999;
    tmyFSSpec readOnly{};
    EXPECT_FALSE(AttemptToCreateDefaultFolder(true, v, d, &readOnly, reinterpret_cast<ConstStr255Param>("\x05Other"),
                                              reinterpret_cast<ConstStr255Param>("\x05Other"), nullptr));
    EXPECT_EQ(v, -9999);
    EXPECT_EQ(d, -9999);
    EXPECT_EQ(readOnly.spec.name[0], 0);
}

TEST_F(FileLookupTest, StoredFoldersFoundAgainAfterTheirVolumeChanged) {
    fs::create_directories(fRoot / "media" / "Card" / "DCIM");
    files::MountedVolume card;
    card.mountPoint = fRoot / "media" / "Card";
    card.name = "Card";
    card.device = "/dev/sdc1";
    card.removable = true;
    // setVolumes is given the whole table, so the start-up volume is listed again each time. The
    // card has to be in the table before folderRef asks for its folder.
    fVolumes->setVolumes({startupVolume(), card});
    FSSpec dcim = folderRef(fRoot / "media" / "Card" / "DCIM");
    tmyFSSpec stored{};
    // The stored record keeps what a settings file would: the parent's ID, the folder's name and
    // the volume's name. The volume reference and the folder's own ID are passed beside it.
    stored.spec = specIn(fRoot / "media" / "Card", "DCIM");
    setPascal(stored.volumeName, "Card", 31);

    SInt16 found = 0;
    SInt32 d = -9999;
    // With neither volume nor folder ID known the search fails, although the record itself names
    // an existing folder, and found keeps its 0.
    EXPECT_FALSE(AttemptToFindFolder(-9999, d, stored, found));
    EXPECT_EQ(found, 0);

    d = dcim.parID;
    EXPECT_TRUE(AttemptToFindFolder(dcim.vRefNum, d, stored, found));
    EXPECT_EQ(found, dcim.vRefNum);

    // The volume got a new name: found by its reference.
    card.name = "Renamed";
    fVolumes->setVolumes({startupVolume(), card});
    // The record still says "Card", a name no volume has now. The mount point and device are
    // unchanged, and the old reference is expected to hold.
    EXPECT_TRUE(AttemptToFindFolder(dcim.vRefNum, d, stored, found));
    EXPECT_EQ(found, dcim.vRefNum);

    // The stored reference is stale (mounted again under another one): found by the volume's name.
    card.name = "Card";
    fVolumes->setVolumes({startupVolume(), card});
    EXPECT_TRUE(AttemptToFindFolder(-77, d, stored, found));
    // The answer is the volume's present reference and not the stale -77 passed in, so a caller
    // can replace its stored one.
    EXPECT_EQ(found, dcim.vRefNum);

    // Nothing of that name or reference: not found.
    fVolumes->setVolumes({startupVolume()});
    EXPECT_FALSE(AttemptToFindFolder(dcim.vRefNum, d, stored, found));
}

} // namespace
