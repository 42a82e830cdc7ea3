// The catalog over a temporary folder tree: names as single path components, lookups, IDs that other processes
// resolve, item information by name and by index, creating, deleting, moving, locking and Finder information.

#include "platform/files/AppleDouble.h"
#include "platform/files/tests/FileTestSupport.h"

#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

namespace {

using namespace filetest;

using FilesTest = TempTree;

// Moves the file into the folder of that ID on its volume through the catalog.
OSErr catMove(FSSpec& file, SInt32 toDirID) {
    CMovePBRec pb{};
    pb.ioNamePtr = file.name;
    pb.ioVRefNum = file.vRefNum;
    pb.ioDirID = file.parID;
    pb.ioNewDirID = toDirID;
    return PBCatMoveSync(&pb);
}

TEST_F(FilesTest, EveryNameIsOnePathComponent) {
    struct Case {
        std::string name;
        OSErr result;
        std::string onDisk; // empty: nothing is made
    };
    const Case cases[] = {
        {"a/b", noErr, "a:b"},
        {"A/B_0001.jpg", noErr, "A:B_0001.jpg"},
        {"../escape", noErr, "..:escape"},
        {"..", bdNamErr, ""},
        {".", bdNamErr, ""},
        {"", bdNamErr, ""},
        {std::string("nul\0name", 8), bdNamErr, ""},
    };
    for (const auto& c : cases) {
        FSSpec spec = specIn(tree(), c.name);
        EXPECT_EQ(FSpCreate(&spec, 0, 0, smSystemScript), c.result) << c.name;
        if (!c.onDisk.empty()) {
            EXPECT_TRUE(fs::is_regular_file(tree() / c.onDisk)) << c.name;
            // The name reads back as it was given.
            FSSpec found;
            Str255 name;
            StringToPascal(c.name, name);
            ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, name, &found), noErr) << c.name;
            EXPECT_EQ(nameOf(found), c.name);
        }
    }
    // Nothing was made outside the folder.
    EXPECT_FALSE(fs::exists(fRoot / "escape"));
    size_t count = 0;
    for (auto& entry : fs::directory_iterator(tree())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 3u);
}

TEST_F(FilesTest, FSSpecsOfExistingAndMissingItems) {
    fs::create_directories(tree() / "Sitting 1" / "Sub");
    writeFile(tree() / "Sitting 1" / "Photo.JPG", "x");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree(), &v, &id);

    FSSpec spec;
    // Another letter case finds the item and answers its own name.
    EXPECT_EQ(FSMakeFSSpec(v, id, reinterpret_cast<ConstStr255Param>("\x09SITTING 1"), &spec), noErr);
    EXPECT_EQ(nameOf(spec), "Sitting 1");
    EXPECT_EQ(+spec.parID, id);
    // A missing item in an existing folder: fnfErr with the name as given.
    EXPECT_EQ(FSMakeFSSpec(v, id, reinterpret_cast<ConstStr255Param>("\x07New.jpg"), &spec), fnfErr);
    EXPECT_EQ(nameOf(spec), "New.jpg");
    EXPECT_EQ(+spec.parID, id);
    // Colons are part of the name, never a path (the Mac's ":folder:file" and "Volume:folder:file"): each of
    // these is one missing item of the folder.
    for (const char* name : {":Sitting 1:photo.jpg", ":None:x.y", "None:x.y", "::Sitting 1", "Macintosh HD:x"}) {
        Str255 pname;
        StringToPascal(name, pname);
        EXPECT_EQ(FSMakeFSSpec(v, id, pname, &spec), fnfErr) << name;
        EXPECT_EQ(nameOf(spec), name);
        EXPECT_EQ(+spec.parID, id) << name;
    }
    // An empty name names the folder itself by its parent and name.
    SInt16 sv = 0;
    SInt32 sid = 0;
    folderID(tree() / "Sitting 1", &sv, &sid);
    EXPECT_EQ(FSMakeFSSpec(sv, sid, reinterpret_cast<ConstStr255Param>(""), &spec), noErr);
    EXPECT_EQ(nameOf(spec), "Sitting 1");
    EXPECT_EQ(+spec.parID, id);
    // Unknown volumes and folders.
    EXPECT_EQ(FSMakeFSSpec(-99, 2, reinterpret_cast<ConstStr255Param>("\x01x"), &spec), nsvErr);
    EXPECT_EQ(FSMakeFSSpec(v, 999999, reinterpret_cast<ConstStr255Param>("\x01x"), &spec), dirNFErr);
    // The root of the volume is named by the volume's name, in the parent of the root.
    EXPECT_EQ(FSMakeFSSpec(v, fsRtDirID, reinterpret_cast<ConstStr255Param>(""), &spec), noErr);
    EXPECT_EQ(+spec.parID, fsRtParID);
    EXPECT_EQ(nameOf(spec), "Macintosh HD");
}

TEST_F(FilesTest, EveryLookupAgreesOnANameWithAColon) {
    // A customer name or a barcode may hold a colon. Made through the Unicode calls (as the free-name search and
    // the copies make files), the picture must be found by FSMakeFSSpec, the catalog and the forks under the same
    // text, so that a search for a free name never calls it free and a copy never writes into it.
    FSRef folder;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(tree().c_str()), &folder, nullptr), noErr);
    const std::u16string unicode = u"Smith: wedding_0001.jpg";
    ASSERT_EQ(FSCreateFileUnicode(&folder, unicode.size(), reinterpret_cast<const UniChar*>(unicode.data()), 0, nullptr,
                                  nullptr, nullptr),
              noErr);
    ASSERT_TRUE(fs::is_regular_file(tree() / "Smith: wedding_0001.jpg"));
    writeFile(tree() / "Smith: wedding_0001.jpg", "first picture");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree(), &v, &id);
    for (const char* text : {"Smith: wedding_0001.jpg", "Smith/ wedding_0001.jpg", "SMITH: WEDDING_0001.JPG"}) {
        SCOPED_TRACE(text);
        Str255 name;
        StringToPascal(text, name);
        FSSpec spec;
        ASSERT_EQ(FSMakeFSSpec(v, id, name, &spec), noErr);
        EXPECT_EQ(nameOf(spec), "Smith/ wedding_0001.jpg"); // the Mac's spelling of a colon in a name
        CInfoPBRec pb{};
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioVRefNum = v;
        pb.hFileInfo.ioDirID = id;
        ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
        EXPECT_EQ(+pb.hFileInfo.ioFlLgLen, 13);
        FSSpec given = specIn(tree(), text);
        EXPECT_EQ(FSpCreate(&given, 0, 0, smSystemScript), dupFNErr);
        SInt16 refNum = 0;
        ASSERT_EQ(FSpOpenDF(&given, fsRdPerm, &refNum), noErr);
        long size = 0;
        EXPECT_EQ(GetEOF(refNum, &size), noErr);
        EXPECT_EQ(size, 13);
        FSClose(refNum);
    }
    // A folder named with what the Mac read as a full path is made in its folder, under that name.
    Str255 path;
    StringToPascal("Macintosh HD:Elsewhere:New", path);
    FSSpec spec;
    ASSERT_EQ(FSMakeFSSpec(v, id, path, &spec), fnfErr);
    SInt32 newID = 0;
    ASSERT_EQ(FSpDirCreate(&spec, smSystemScript, &newID), noErr);
    EXPECT_TRUE(fs::is_directory(tree() / "Macintosh HD:Elsewhere:New"));
    std::size_t count = 0;
    for (auto& entry : fs::directory_iterator(tree())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

TEST_F(FilesTest, LongNamesHaveAShortenedFormThatFindsThem) {
    std::string longName(80, 'n');
    longName += ".jpg";
    writeFile(tree() / longName, "long");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree(), &v, &id);
    FSRef ref;
    Str255 path;
    StringToPascal((tree() / longName).string(), path);
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((tree() / longName).c_str()), &ref, nullptr), noErr);
    FSSpec spec;
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    std::string shortName = nameOf(spec);
    EXPECT_LE(shortName.size(), 63u);
    EXPECT_NE(shortName.find('#'), std::string::npos);
    EXPECT_EQ(shortName.substr(shortName.size() - 4), ".jpg");
    // The shortened name opens the long-named file.
    SInt16 refNum = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
    char buffer[8];
    long count = sizeof buffer;
    EXPECT_EQ(FSRead(refNum, &count, buffer), eofErr);
    EXPECT_EQ(std::string(buffer, size_t(count)), "long");
    FSClose(refNum);
    // The catalog answers the whole name in Unicode.
    HFSUniStr255 uni;
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &uni, nullptr, nullptr), noErr);
    EXPECT_EQ(uni.length, longName.size());
}

TEST_F(FilesTest, FolderIDsMeanTheSameFolderInAnotherProcess) {
    fs::create_directories(tree() / "Shared" / "Jobs");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other process names the folder first.
        SInt16 v = 0;
        SInt32 id = 0;
        bool ok = files::FolderID(tree() / "Shared" / "Jobs", &v, &id);
        SInt32 message[2] = {ok ? SInt32(v) : 0, ok ? id : 0};
        ssize_t written = ::write(pipeFds[1], message, sizeof message);
        ::_exit(written == sizeof message ? 0 : 1);
    }
    SInt32 message[2] = {};
    ASSERT_EQ(::read(pipeFds[0], message, sizeof message), ssize_t(sizeof message));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ASSERT_NE(message[1], 0);
    // This process never saw the folder and resolves the ID.
    auto path = files::FolderPath(SInt16(message[0]), message[1]);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, tree() / "Shared" / "Jobs");

    // After a restart (nothing kept in memory) the same ID is given again.
    files::SetFolderRegistryFile(files::FolderRegistryFile());
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Shared" / "Jobs", &v, &id);
    EXPECT_EQ(id, message[1]);
    EXPECT_EQ(v, message[0]);
}

TEST_F(FilesTest, ADamagedRegistryIsReadAsFarAsItMakesSense) {
    fs::create_directories(tree() / "Kept");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Kept", &v, &id);
    {
        std::ofstream out(files::FolderRegistryFile(), std::ios::app);
        out << "d\t-1\t99\t1\t0\t../../etc\n" // leaves its volume: ignored
            << "d\t-1\tx\t1\t0\tsomewhere\n"  // no number
            << "v\t5\t/mnt\n"                 // positive volume numbers are not given out
            << "garbage without tabs\n"
            << "d\t-1\t" << id + 1 << "\t1\t0\tpartial"; // no end of line yet: not read
    }
    files::SetFolderRegistryFile(files::FolderRegistryFile());
    EXPECT_EQ(files::FolderPath(v, id), tree() / "Kept");
    EXPECT_FALSE(files::FolderPath(v, 99).has_value());
    EXPECT_FALSE(files::FolderPath(5, fsRtDirID).has_value());
    fs::create_directories(tree() / "Next");
    SInt32 next = 0;
    folderID(tree() / "Next", &v, &next);
    EXPECT_GT(next, id);
}

TEST_F(FilesTest, AMovedFolderKeepsItsID) {
    fs::create_directories(tree() / "Old" / "Sitting");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Old" / "Sitting", &v, &id);
    fs::create_directories(tree() / "New");
    fs::rename(tree() / "Old" / "Sitting", tree() / "New" / "Sitting moved");
    auto path = files::FolderPath(v, id);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, tree() / "New" / "Sitting moved");
    // A folder that is gone gives nothing.
    fs::remove_all(tree() / "New");
    EXPECT_FALSE(files::FolderPath(v, id).has_value());
}

// A deleted folder's inode is given to the next new folder, often within the same second: its ID must name
// nothing then, wherever the new folder was made, and the new folder gets an ID of its own.
TEST_F(FilesTest, AStaleFolderIDNamesNothing) {
    for (bool samePlace : {false, true}) {
        SCOPED_TRACE(samePlace ? "made at the same place" : "made elsewhere");
        fs::path old = tree() / "Gone" / "Sitting";
        fs::create_directories(old);
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(old, &v, &id);
        struct stat st {};
        ASSERT_EQ(::stat(old.c_str(), &st), 0);
        fs::remove(old);
        // New folders until one takes the freed inode (the file system usually gives it to the very next one).
        fs::path made;
        for (int i = 0; i < 50 && made.empty(); ++i) {
            fs::path candidate = samePlace && i == 0 ? old : tree() / "Gone" / ("New " + std::to_string(i));
            fs::create_directories(candidate);
            struct stat now {};
            ASSERT_EQ(::stat(candidate.c_str(), &now), 0);
            if (now.st_ino == st.st_ino)
                made = candidate;
        }
        EXPECT_FALSE(files::FolderPath(v, id).has_value()) << made;
        SInt32 newID = 0;
        if (!made.empty()) {
            folderID(made, &v, &newID);
            EXPECT_NE(newID, id);
            EXPECT_EQ(files::FolderPath(v, newID), made);
        }
        EXPECT_FALSE(files::FolderPath(v, id).has_value());
        fs::remove_all(tree() / "Gone");
    }
}

// A copy that took the folder's extended attributes along (cp -a, rsync -X) is a folder of its own.
TEST_F(FilesTest, ACopiedFolderIsAFolderOfItsOwn) {
    fs::create_directories(tree() / "Original");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Original", &v, &id);
    char token[64];
    ssize_t n = ::getxattr((tree() / "Original").c_str(), "user.nelv.folder-token", token, sizeof token);
    if (n <= 0)
        GTEST_SKIP() << "no extended attributes here";
    fs::create_directories(tree() / "Copy");
    ASSERT_EQ(::setxattr((tree() / "Copy").c_str(), "user.nelv.folder-token", token, size_t(n), 0), 0);
    SInt32 copyID = 0;
    folderID(tree() / "Copy", &v, &copyID);
    EXPECT_NE(copyID, id);
    EXPECT_EQ(files::FolderPath(v, id), tree() / "Original");
    EXPECT_EQ(files::FolderPath(v, copyID), tree() / "Copy");
}

// What the catalog remembers of a folder between calls goes when the folder at that path is another one, or the
// registry is another one.
TEST_F(FilesTest, TheCatalogSeesAFolderReplacedAndARegistryReplaced) {
    auto parentOf = [](const fs::path& file) {
        FSRef ref{};
        std::string path = file.string();
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        FSCatalogInfo info{};
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo, &info, nullptr, nullptr, nullptr), noErr);
        return SInt32(info.parentDirID);
    };
    const fs::path folder = tree() / "Sitting";
    fs::create_directories(folder);
    writeFile(folder / "a.jpg", "a");
    SInt16 v = 0;
    SInt32 first = 0;
    folderID(folder, &v, &first);
    EXPECT_EQ(parentOf(folder / "a.jpg"), first);
    EXPECT_EQ(parentOf(folder / "a.jpg"), first);

    // Another program replaces the folder by a new one of the same name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder / "a.jpg", "a");
    const SInt32 second = parentOf(folder / "a.jpg");
    EXPECT_NE(second, first);
    SInt32 now = 0;
    folderID(folder, &v, &now);
    EXPECT_EQ(second, now);
    EXPECT_FALSE(files::FolderPath(v, first).has_value());

    // A registry that starts anew numbers the folders anew.
    const fs::path previous = files::FolderRegistryFile();
    files::SetFolderRegistryFile(tree() / "other-registry");
    SInt32 earlier = 0;
    for (const char* name : {"Earlier 1", "Earlier 2", "Earlier 3"}) {
        fs::create_directories(tree() / name);
        folderID(tree() / name, &v, &earlier);
    }
    const SInt32 third = parentOf(folder / "a.jpg");
    EXPECT_NE(third, second);
    folderID(folder, &v, &now);
    EXPECT_EQ(third, now);
    EXPECT_GT(third, earlier);
    files::SetFolderRegistryFile(previous);
}

TEST_F(FilesTest, CatalogByNameByIndexAndTheFolderItself) {
    fs::path folder = tree() / "Counted";
    fs::create_directories(folder / "Sub A");
    fs::create_directories(folder / "Sub B");
    writeFile(folder / "a.jpg", "12345");
    writeFile(folder / "b.jpg", "");
    writeFile(folder / "c.txt", "");
    writeFile(folder / ".hidden", "");
    // A sidecar belongs to its file and is not an item of its own.
    FSSpec a = specIn(folder, "a.jpg");
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("JPEG");
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    ASSERT_EQ(FSpSetFInfo(&a, &info), noErr);
    ASSERT_TRUE(fs::exists(folder / "._a.jpg"));

    SInt16 v = 0;
    SInt32 id = 0;
    folderID(folder, &v, &id);
    CInfoPBRec pb{};
    Str255 name;
    name[0] = 0;
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioVRefNum = v;
    pb.dirInfo.ioDrDirID = id;
    pb.dirInfo.ioFDirIndex = -1;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_TRUE(pb.dirInfo.ioFlAttrib & ioDirMask);
    EXPECT_EQ(pb.dirInfo.ioDrNmFls, 6);
    EXPECT_EQ(pb.dirInfo.ioDrDirID, id);
    EXPECT_EQ(pascal(name), "Counted");

    std::vector<std::string> names;
    std::vector<bool> folders, invisible;
    for (SInt16 index = 1;; ++index) {
        CInfoPBRec item{};
        item.hFileInfo.ioNamePtr = name;
        item.hFileInfo.ioVRefNum = v;
        item.hFileInfo.ioDirID = id;
        item.hFileInfo.ioFDirIndex = index;
        if (PBGetCatInfoSync(&item) != noErr)
            break;
        names.push_back(pascal(name));
        folders.push_back(item.hFileInfo.ioFlAttrib & ioDirMask);
        invisible.push_back(!folders.back() && (item.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible));
    }
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.jpg", "b.jpg", "c.txt", "Sub A", "Sub B"}));
    EXPECT_EQ(folders, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(invisible, (std::vector<bool>{true, false, false, false, false, false}));

    CInfoPBRec byName{};
    StringToPascal("A.JPG", name);
    byName.hFileInfo.ioNamePtr = name;
    byName.hFileInfo.ioVRefNum = v;
    byName.hFileInfo.ioDirID = id;
    ASSERT_EQ(PBGetCatInfoSync(&byName), noErr);
    EXPECT_EQ(+byName.hFileInfo.ioFlLgLen, 5);
    EXPECT_EQ(+byName.hFileInfo.ioFlFndrInfo.fdType, FOUR_CHAR_CODE("JPEG"));
    EXPECT_EQ(+byName.hFileInfo.ioFlFndrInfo.fdCreator, FOUR_CHAR_CODE("HVKz"));
    EXPECT_EQ(+byName.hFileInfo.ioFlParID, id);
    // The call answers the file's own number in ioDirID: the folder is given again.
    StringToPascal("missing", name);
    byName.hFileInfo.ioDirID = id;
    EXPECT_EQ(PBGetCatInfoSync(&byName), fnfErr);
}

// What an index read answers for each item of a folder, and the same from the bulk read of the folder.
struct IndexedItem {
    std::string name;
    bool folder = false;
    SInt32 dirID = 0;
    UInt16 flags = 0;
    OSType type = 0;
    bool operator==(const IndexedItem&) const = default;
};
std::ostream& operator<<(std::ostream& out, const IndexedItem& item) {
    return out << item.name << (item.folder ? "/" : "") << " " << item.dirID << " " << item.flags << " " << item.type;
}

std::vector<IndexedItem> readByIndex(SInt16 v, SInt32 id, std::vector<SInt32>* sizes = nullptr) {
    std::vector<IndexedItem> items;
    for (SInt16 index = 1; index < 100; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioVRefNum = v;
        pb.hFileInfo.ioDirID = id;
        pb.hFileInfo.ioFDirIndex = index;
        const OSErr err = PBGetCatInfoSync(&pb);
        if (err == fnfErr && index > 20)
            break;
        if (err != noErr)
            continue;
        IndexedItem item;
        item.name = pascal(name);
        item.folder = (pb.hFileInfo.ioFlAttrib & ioDirMask) != 0;
        item.dirID = item.folder ? pb.dirInfo.ioDrDirID : 0;
        item.flags = item.folder ? pb.dirInfo.ioDrUsrWds.frFlags : pb.hFileInfo.ioFlFndrInfo.fdFlags;
        item.type = item.folder ? 0 : pb.hFileInfo.ioFlFndrInfo.fdType;
        items.push_back(item);
        if (sizes != nullptr)
            sizes->push_back(item.folder ? -1 : pb.hFileInfo.ioFlLgLen);
    }
    return items;
}

std::vector<IndexedItem> readInBulk(SInt16 v, SInt32 id) {
    std::vector<files::CatalogEntry> entries;
    EXPECT_EQ(files::ReadCatalogEntries(v, id, &entries), noErr);
    std::vector<IndexedItem> items;
    for (const files::CatalogEntry& entry : entries)
        items.push_back({pascal(entry.name), entry.isFolder, entry.isFolder ? entry.dirID : 0,
                         UInt16(entry.finderInfo.fdFlags), entry.isFolder ? 0 : OSType(entry.finderInfo.fdType)});
    return items;
}

// A folder read in bulk gives the items its index reads give, in their order: files with and without Finder
// information, an invisible one by flag and by name, folders with their IDs, a link to a folder, a dangling link, a
// name too long for an FSSpec (its shortened form) and one outside Mac OS Roman.
TEST_F(FilesTest, TheBulkReadOfAFolderAgreesWithItsIndexReads) {
    const fs::path folder = tree() / "Walked";
    fs::create_directories(folder / "Sub");
    fs::create_directories(folder / ".Hidden folder");
    fs::create_directories(tree() / "Elsewhere");
    for (const char* name : {"b.jpg", "A.jpg", ".dot", "\xE5\x86\x99\xE7\x9C\x9F.jpg"})
        writeFile(folder / name, "x");
    writeFile(folder / (std::string(70, 'n') + ".jpg"), "x");
    fs::create_directory_symlink(tree() / "Elsewhere", folder / "Link");
    fs::create_symlink(tree() / "gone", folder / "Dangling");
    FSSpec typed = specIn(folder, "b.jpg");
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("JPEG");
    info.fdFlags = kIsInvisible;
    ASSERT_EQ(FSpSetFInfo(&typed, &info), noErr);
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(folder, &v, &id);
    const std::vector<IndexedItem> byIndex = readByIndex(v, id);
    EXPECT_EQ(byIndex.size(), 9u) << testing::PrintToString(byIndex);
    EXPECT_EQ(readInBulk(v, id), byIndex);
    std::vector<files::CatalogEntry> entries;
    EXPECT_EQ(files::ReadCatalogEntries(v, 0x7FFF0000, &entries), dirNFErr);
    EXPECT_TRUE(entries.empty());
}

// Index reads of one folder after the other stay true to the folder: a file that grows, a file added or removed
// between two reads, the folder renamed away with another put at its place, and another registry whose IDs name
// other folders.
TEST_F(FilesTest, IndexReadsFollowChangesBetweenThem) {
    const fs::path folder = tree() / "Read";
    fs::create_directories(folder);
    writeFile(folder / "a.jpg", "1");
    writeFile(folder / "b.jpg", "1");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(folder, &v, &id);
    std::vector<SInt32> sizes;
    ASSERT_EQ(readByIndex(v, id, &sizes).size(), 2u);
    writeFile(folder / "a.jpg", "12345");
    sizes.clear();
    readByIndex(v, id, &sizes);
    EXPECT_EQ(sizes, (std::vector<SInt32>{5, 1})) << "the grown file's length";
    writeFile(folder / "c.jpg", "1");
    fs::remove(folder / "a.jpg");
    std::vector<std::string> names;
    for (const IndexedItem& item : readByIndex(v, id))
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.jpg", "c.jpg"}));

    // Renamed away, another folder in its place: the ID keeps naming the folder it named.
    fs::rename(folder, tree() / "Moved");
    fs::create_directories(folder);
    writeFile(folder / "new.jpg", "1");
    names.clear();
    for (const IndexedItem& item : readByIndex(v, id))
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.jpg", "c.jpg"}));
    SInt16 v2 = 0;
    SInt32 newID = 0;
    folderID(folder, &v2, &newID);
    EXPECT_NE(newID, id);

    // Another registry: the IDs it gives name its folders, whatever this process read before.
    fs::create_directories(tree() / "Other");
    writeFile(tree() / "Other" / "other.jpg", "1");
    {
        files::ScopedFolderRegistry other(tree() / "other-registry");
        SInt32 otherID = 0;
        folderID(tree() / "Other", &v2, &otherID);
        names.clear();
        for (const IndexedItem& item : readByIndex(v2, otherID))
            names.push_back(item.name);
        EXPECT_EQ(names, (std::vector<std::string>{"other.jpg"}));
        if (otherID == id) {
            names.clear();
            for (const IndexedItem& item : readByIndex(v, id))
                names.push_back(item.name);
            EXPECT_EQ(names, (std::vector<std::string>{"other.jpg"}));
        }
    }
}

TEST_F(FilesTest, FinderInformationIsStoredBigEndianInTheSidecar) {
    writeFile(tree() / "job", "data");
    FSSpec spec = specIn(tree(), "job");
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("TEXT");
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    info.fdFlags = kIsInvisible;
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    std::string sidecar = readFile(tree() / "._job");
    auto parsed = files::ParseAppleDouble(reinterpret_cast<const UInt8*>(sidecar.data()), sidecar.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parsed->finderInfo.data()), 8), "TEXTHVKz");
    EXPECT_EQ(parsed->finderInfo[8], 0x40);
    FInfo back{};
    ASSERT_EQ(FSpGetFInfo(&spec, &back), noErr);
    EXPECT_EQ(+back.fdType, +info.fdType);
    EXPECT_EQ(+back.fdCreator, +info.fdCreator);
    EXPECT_EQ(+back.fdFlags, kIsInvisible);
    // Created with a type and creator, a file carries them from the start.
    FSSpec created = specIn(tree(), "created");
    ASSERT_EQ(FSpCreate(&created, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), smSystemScript), noErr);
    ASSERT_EQ(FSpGetFInfo(&created, &back), noErr);
    EXPECT_EQ(+back.fdType, FOUR_CHAR_CODE("pref"));
    EXPECT_EQ(FSpCreate(&created, 0, 0, smSystemScript), dupFNErr);
}

TEST_F(FilesTest, DeletingLockingAndFolders) {
    FSSpec folder = specIn(tree(), "Folder");
    SInt32 newID = 0;
    ASSERT_EQ(FSpDirCreate(&folder, smSystemScript, &newID), noErr);
    EXPECT_GE(newID, 16);
    EXPECT_EQ(FSpDirCreate(&folder, smSystemScript, &newID), dupFNErr);
    FSSpec file = specIn(tree() / "Folder", "locked.jpg");
    ASSERT_EQ(FSpCreate(&file, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("JPEG"), smSystemScript), noErr);
    ASSERT_EQ(FSpSetFLock(&file), noErr);
    CInfoPBRec pb{};
    pb.hFileInfo.ioNamePtr = file.name;
    pb.hFileInfo.ioVRefNum = file.vRefNum;
    pb.hFileInfo.ioDirID = file.parID;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_TRUE(pb.hFileInfo.ioFlAttrib & kioFlAttribLockedMask);
    EXPECT_EQ(FSpDelete(&file), fLckdErr);
    SInt16 refNum = 0;
    EXPECT_EQ(FSpOpenDF(&file, fsRdWrPerm, &refNum), permErr);
    // A folder that holds items is not deleted.
    EXPECT_EQ(FSpDelete(&folder), fBsyErr);
    ASSERT_EQ(FSpRstFLock(&file), noErr);
    ASSERT_EQ(FSpDelete(&file), noErr);
    EXPECT_FALSE(fs::exists(tree() / "Folder" / "locked.jpg"));
    EXPECT_FALSE(fs::exists(tree() / "Folder" / "._locked.jpg"));
    EXPECT_EQ(FSpDelete(&file), fnfErr);
    EXPECT_EQ(FSpDelete(&folder), noErr);
    EXPECT_FALSE(fs::exists(tree() / "Folder"));
}

TEST_F(FilesTest, MovingTakesTheSidecarAlong) {
    fs::create_directories(tree() / "From");
    fs::create_directories(tree() / "To");
    FSSpec file = specIn(tree() / "From", "pic.jpg");
    ASSERT_EQ(FSpCreate(&file, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("JPEG"), smSystemScript), noErr);
    SInt16 v = 0;
    SInt32 to = 0;
    folderID(tree() / "To", &v, &to);
    CMovePBRec pb{};
    pb.ioNamePtr = file.name;
    pb.ioVRefNum = file.vRefNum;
    pb.ioDirID = file.parID;
    pb.ioNewDirID = to;
    ASSERT_EQ(PBCatMoveSync(&pb), noErr);
    EXPECT_TRUE(fs::exists(tree() / "To" / "pic.jpg"));
    EXPECT_TRUE(fs::exists(tree() / "To" / "._pic.jpg"));
    EXPECT_FALSE(fs::exists(tree() / "From" / "._pic.jpg"));
    // The destination name is taken: nothing moves.
    FSSpec again = specIn(tree() / "From", "pic.jpg");
    ASSERT_EQ(FSpCreate(&again, 0, 0, smSystemScript), noErr);
    EXPECT_EQ(PBCatMoveSync(&pb), dupFNErr);
    EXPECT_TRUE(fs::exists(tree() / "From" / "pic.jpg"));
    // A folder cannot move into itself.
    SInt16 fv = 0;
    SInt32 fromID = 0;
    folderID(tree() / "From", &fv, &fromID);
    fs::create_directories(tree() / "From" / "Inner");
    SInt32 inner = 0;
    folderID(tree() / "From" / "Inner", &fv, &inner);
    CMovePBRec self{};
    Str255 name;
    StringToPascal("From", name);
    SInt32 treeID = 0;
    folderID(tree(), &fv, &treeID);
    self.ioNamePtr = name;
    self.ioVRefNum = fv;
    self.ioDirID = treeID;
    self.ioNewDirID = inner;
    EXPECT_EQ(PBCatMoveSync(&self), badMovErr);
}

TEST_F(FilesTest, DataAndResourceForks) {
    FSSpec spec = specIn(tree(), "forks");
    ASSERT_EQ(FSpCreate(&spec, 0, 0, smSystemScript), noErr);
    SInt16 data = 0, rsrc = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &data), noErr);
    // One writer per fork.
    SInt16 second = 0;
    EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &second), opWrErr);
    long count = 10;
    ASSERT_EQ(FSWrite(data, &count, "0123456789"), noErr);
    long eof = 0;
    ASSERT_EQ(GetEOF(data, &eof), noErr);
    EXPECT_EQ(eof, 10);
    ASSERT_EQ(SetFPos(data, fsFromLEOF, -4), noErr);
    char buffer[16] = {};
    count = 8;
    EXPECT_EQ(FSRead(data, &count, buffer), eofErr);
    EXPECT_EQ(std::string(buffer, size_t(count)), "6789");
    EXPECT_EQ(SetFPos(data, fsFromStart, 20), eofErr);
    long mark = 0;
    GetFPos(data, &mark);
    EXPECT_EQ(mark, 10);
    EXPECT_EQ(SetFPos(data, fsFromStart, -1), posErr);
    // Starting the disk's writing early is a hint: it changes nothing of the fork.
    EXPECT_EQ(StartWritingForkRange(data, 0, 10), noErr);
    ASSERT_EQ(GetEOF(data, &eof), noErr);
    EXPECT_EQ(eof, 10);
    ASSERT_EQ(SetEOF(data, 3), noErr);
    EXPECT_EQ(FSpDelete(&spec), fBsyErr);
    ASSERT_EQ(FSClose(data), noErr);
    EXPECT_EQ(readFile(tree() / "forks"), "012");
    EXPECT_EQ(FSClose(data), rfNumErr);
    EXPECT_EQ(StartWritingForkRange(data, 0, 3), rfNumErr);

    ASSERT_EQ(FSpOpenRF(&spec, fsRdWrPerm, &rsrc), noErr);
    count = 5;
    ASSERT_EQ(FSWrite(rsrc, &count, "fork!"), noErr);
    EXPECT_FALSE(fs::exists(tree() / "._forks")); // stored when closed
    ASSERT_EQ(FSClose(rsrc), noErr);
    files::AppleDoubleContents sidecar = files::ReadSidecar(tree() / "forks");
    EXPECT_EQ(std::string(sidecar.resourceFork.begin(), sidecar.resourceFork.end()), "fork!");
    // Read-only forks refuse writes.
    ASSERT_EQ(FSpOpenRF(&spec, fsRdPerm, &rsrc), noErr);
    count = 1;
    EXPECT_EQ(FSWrite(rsrc, &count, "x"), wrPermErr);
    FSClose(rsrc);
}

TEST_F(FilesTest, AForksControlBlockTellsTheAccessItWasGranted) {
    FSSpec spec = specIn(tree(), "access");
    ASSERT_EQ(FSpCreate(&spec, 0, 0, smSystemScript), noErr);
    FSSpec locked = specIn(tree(), "locked");
    ASSERT_EQ(FSpCreate(&locked, 0, 0, smSystemScript), noErr);
    ASSERT_EQ(FSpSetFLock(&locked), noErr);
    struct Case {
        const char* label;
        const FSSpec* file;
        bool resource;
        SInt8 permission;
        UInt16 flags;
    } cases[] = {
        {"read", &spec, false, fsRdPerm, 0},
        {"read and write", &spec, false, fsRdWrPerm, kioFCBWriteMask},
        {"shared write", &spec, false, fsRdWrShPerm, kioFCBWriteMask | kioFCBSharedWriteMask},
        {"what the file allows", &spec, false, fsCurPerm, kioFCBWriteMask},
        {"what a locked file allows", &locked, false, fsCurPerm, 0},
        {"resource fork", &spec, true, fsRdWrPerm, kioFCBWriteMask | kioFCBResourceMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SInt16 refNum = 0;
        ASSERT_EQ(c.resource ? FSpOpenRF(c.file, c.permission, &refNum) : FSpOpenDF(c.file, c.permission, &refNum),
                  noErr);
        FCBPBRec pb{};
        pb.ioRefNum = refNum;
        ASSERT_EQ(PBGetFCBInfoSync(&pb), noErr);
        EXPECT_EQ(pb.ioFCBFlags, c.flags);
        EXPECT_EQ(pb.ioFCBVRefNum, c.file->vRefNum);
        EXPECT_EQ(pb.ioFCBParID, SInt32(c.file->parID)); // a copy: FSSpec is packed
        pb.ioFCBIndx = 1;
        EXPECT_EQ(PBGetFCBInfoSync(&pb), paramErr) << "only by reference number";
        ASSERT_EQ(FSClose(refNum), noErr);
        pb.ioFCBIndx = 0;
        EXPECT_EQ(PBGetFCBInfoSync(&pb), rfNumErr) << "a closed fork";
    }
    FSpRstFLock(&locked);
}

TEST_F(FilesTest, AFailedResourceForkWriteLeavesTheOldFork) {
    FSSpec spec = specIn(tree(), "kept");
    ASSERT_EQ(FSpCreate(&spec, 0, 0, smSystemScript), noErr);
    SInt16 rsrc = 0;
    ASSERT_EQ(FSpOpenRF(&spec, fsRdWrPerm, &rsrc), noErr);
    long count = 3;
    FSWrite(rsrc, &count, "old");
    ASSERT_EQ(FSClose(rsrc), noErr);
    std::string before = readFile(tree() / "._kept");

    ASSERT_EQ(FSpOpenRF(&spec, fsRdWrPerm, &rsrc), noErr);
    count = 3;
    FSWrite(rsrc, &count, "new");
    files::SetFaultHook([](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Write && path.filename() == "._kept" ? dskFulErr : noErr;
    });
    EXPECT_EQ(FSClose(rsrc), dskFulErr);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(readFile(tree() / "._kept"), before);
    for (auto& entry : fs::directory_iterator(tree()))
        EXPECT_EQ(entry.path().filename().string().find("TempFile"), std::string::npos) << entry.path();
}

TEST_F(FilesTest, ReplacingAFileIsOneRename) {
    FSSpec target = specIn(tree(), "target.jpg");
    ASSERT_EQ(FSpCreate(&target, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("JPEG"), smSystemScript), noErr);
    writeFile(tree() / "target.jpg", "old");
    writeFile(tree() / "TempFile-1", "new");
    FSSpec replacement = specIn(tree(), "TempFile-1");
    ASSERT_EQ(files::ReplaceFile(replacement, target), noErr);
    EXPECT_EQ(readFile(tree() / "target.jpg"), "new");
    EXPECT_FALSE(fs::exists(tree() / "TempFile-1"));
    // The replaced file keeps its type and creator: the new data came without any.
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&target, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("JPEG"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKz"));
}

// What the writer of the replacement gave wins; what it left out is the replaced file's, field by field.
TEST_F(FilesTest, AReplacedFileKeepsWhatItsReplacementDoesNotGive) {
    struct Case {
        const char* what;
        OSType newType;    // 0: the replacement has no Finder information
        bool newResources; // the replacement brings a resource fork of its own
        OSType wantType;
        const char* wantResources;
    } cases[] = {
        {"data only", 0, false, FOUR_CHAR_CODE("tmpl"), "old resources"},
        {"a new type", FOUR_CHAR_CODE("tmp2"), false, FOUR_CHAR_CODE("tmp2"), "old resources"},
        {"new resources", 0, true, FOUR_CHAR_CODE("tmpl"), "new resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FSSpec target = specIn(tree(), "layout");
        FSpDelete(&target);
        ASSERT_EQ(FSpCreate(&target, FOUR_CHAR_CODE("NELV"), FOUR_CHAR_CODE("tmpl"), smSystemScript), noErr);
        writeFile(tree() / "layout", "old");
        files::AppleDoubleContents old = files::ReadSidecar(tree() / "layout");
        old.resourceFork.assign({'o', 'l', 'd', ' ', 'r', 'e', 's', 'o', 'u', 'r', 'c', 'e', 's'});
        ASSERT_EQ(files::WriteSidecar(tree() / "layout", old), noErr);

        FSSpec replacement = specIn(tree(), "TempFile-2");
        FSpDelete(&replacement);
        if (c.newType != 0) {
            ASSERT_EQ(FSpCreate(&replacement, FOUR_CHAR_CODE("NELV"), c.newType, smSystemScript), noErr);
        }
        writeFile(tree() / "TempFile-2", "new");
        if (c.newResources) {
            files::AppleDoubleContents given = files::ReadSidecar(tree() / "TempFile-2");
            given.resourceFork.assign({'n', 'e', 'w', ' ', 'r', 'e', 's', 'o', 'u', 'r', 'c', 'e', 's'});
            ASSERT_EQ(files::WriteSidecar(tree() / "TempFile-2", given), noErr);
        }
        ASSERT_EQ(files::ReplaceFile(replacement, target), noErr);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&target, &info), noErr);
        EXPECT_EQ(info.fdType, c.wantType);
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("NELV"));
        const files::AppleDoubleContents now = files::ReadSidecar(tree() / "layout");
        EXPECT_EQ(std::string(now.resourceFork.begin(), now.resourceFork.end()), c.wantResources);
        EXPECT_FALSE(fs::exists(tree() / "._TempFile-2"));
        EXPECT_EQ(readFile(tree() / "layout"), "new");
    }
}

TEST_F(FilesTest, SpecialFoldersAndTheTrash) {
    files::SetSpecialFolderPath(kTrashFolderType, fRoot / "Trash");
    SInt16 v = 0;
    SInt32 id = 0;
    // The Trash is there whenever it is asked for, as the Mac's always was.
    ASSERT_EQ(FindFolder(kOnSystemDisk, kTrashFolderType, kDontCreateFolder, &v, &id), noErr);
    EXPECT_EQ(files::FolderPath(v, id), fRoot / "Trash" / "files");
    EXPECT_TRUE(fs::is_directory(fRoot / "Trash" / "info"));
    writeFile(tree() / "old picture.jpg", "x");
    FSSpec file = specIn(tree(), "old picture.jpg");
    ASSERT_EQ(catMove(file, id), noErr);
    std::string info = readFile(fRoot / "Trash" / "info" / "old picture.jpg.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(info.find("old%20picture.jpg\nDeletionDate="), std::string::npos);
    files::SetSpecialFolderPath(kTrashFolderType, {});

    files::SetSpecialFolderPath(kPreferencesFolderType, fRoot / "Preferences");
    ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &v, &id), noErr);
    EXPECT_EQ(files::FolderPath(v, id), fRoot / "Preferences");
    files::SetSpecialFolderPath(kPreferencesFolderType, {});
    // The desktop is made when it is asked for and missing.
    files::SetSpecialFolderPath(kDesktopFolderType, fRoot / "home" / "Desktop");
    EXPECT_EQ(FindFolder(kUserDomain, kDesktopFolderType, kDontCreateFolder, &v, &id), fnfErr);
    ASSERT_EQ(FindFolder(kUserDomain, kDesktopFolderType, kCreateFolder, &v, &id), noErr);
    EXPECT_EQ(files::FolderPath(v, id), fRoot / "home" / "Desktop");
    files::SetSpecialFolderPath(kDesktopFolderType, {});
    EXPECT_EQ(FindFolder(kOnSystemDisk, FOUR_CHAR_CODE("none"), kDontCreateFolder, &v, &id), fnfErr);
}

TEST_F(FilesTest, AnItemWhoseTrashRecordCannotBeWrittenStaysWhereItIs) {
    files::SetSpecialFolderPath(kTrashFolderType, fRoot / "Trash");
    SInt16 v = 0;
    SInt32 id = 0;
    ASSERT_EQ(FindFolder(kOnSystemDisk, kTrashFolderType, kDontCreateFolder, &v, &id), noErr);
    for (const fs::path& folder : {fRoot / "Trash", fRoot / "Trash" / "files", fRoot / "Trash" / "info"})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    // A record of that name is there already, left by an item of the same name that was emptied without it.
    writeFile(fRoot / "Trash" / "info" / "job.jpg.trashinfo", "[Trash Info]\nPath=/elsewhere/job.jpg\n");
    writeFile(tree() / "job.jpg", "job");
    FSSpec file = specIn(tree(), "job.jpg");
    EXPECT_EQ(catMove(file, id), dupFNErr);
    EXPECT_EQ(readFile(tree() / "job.jpg"), "job");
    EXPECT_FALSE(fs::exists(fRoot / "Trash" / "files" / "job.jpg"));
    // A record made after the item was put there by other means is refused the same way.
    writeFile(fRoot / "Trash" / "files" / "job.jpg", "copied");
    EXPECT_EQ(files::RecordTrashedItem(specIn(fRoot / "Trash" / "files", "job.jpg"), tree() / "job.jpg"), dupFNErr);

    // A move that fails takes its record back.
    fs::remove(fRoot / "Trash" / "info" / "job.jpg.trashinfo");
    fs::remove(fRoot / "Trash" / "files" / "job.jpg");
    files::SetFaultHook([](files::Operation operation, const fs::path&) {
        return operation == files::Operation::Rename ? OSErr(ioErr) : OSErr(noErr);
    });
    EXPECT_EQ(catMove(file, id), ioErr);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(readFile(tree() / "job.jpg"), "job");
    EXPECT_FALSE(fs::exists(fRoot / "Trash" / "info" / "job.jpg.trashinfo"));
    files::SetSpecialFolderPath(kTrashFolderType, {});
}

TEST_F(FilesTest, DatesOfItems) {
    writeFile(tree() / "dated", "x");
    const double may2009 = 1242570151; // 2009-05-17 14:22:31 UTC
    ASSERT_EQ(files::SetCreationDate(tree() / "dated", may2009), noErr);
    ASSERT_EQ(files::SetModificationDate(tree() / "dated", may2009 + 60), noErr);
    auto dates = files::GetFileDates(tree() / "dated");
    ASSERT_TRUE(dates.has_value());
    ASSERT_TRUE(dates->creation.has_value());
    EXPECT_DOUBLE_EQ(*dates->creation, may2009);
    EXPECT_DOUBLE_EQ(dates->modification, may2009 + 60);
    EXPECT_FALSE(files::GetFileDates(tree() / "missing").has_value());
    EXPECT_EQ(files::SetCreationDate(tree() / "missing", may2009), fnfErr);
    // A locked file keeps its dates.
    FSSpec spec = specIn(tree(), "dated");
    ASSERT_EQ(FSpSetFLock(&spec), noErr);
    EXPECT_EQ(files::SetCreationDate(tree() / "dated", 0), fLckdErr);
}

TEST_F(FilesTest, CommentsOfItems) {
    writeFile(tree() / "commented", "x");
    OSErr err = files::SetItemComment(tree() / "commented", "A comment \x8e");
    if (err == paramErr || err == ioErr)
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_EQ(err, noErr);
    char value[64] = {};
    ssize_t n = ::getxattr((tree() / "commented").c_str(), "user.xdg.comment", value, sizeof value);
    EXPECT_EQ(std::string(value, size_t(std::max<ssize_t>(n, 0))), "A comment \xc3\xa9");
    EXPECT_EQ(files::SetItemComment(tree() / "missing", "x"), fnfErr);
}

TEST_F(FilesTest, UnicodeNamesInAFolder) {
    FSRef folder;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(tree().c_str()), &folder, nullptr), noErr);
    std::u16string name = u"Caf\u00e9/Bar.jpg";
    FSRef created;
    FSSpec spec;
    ASSERT_EQ(FSCreateFileUnicode(&folder, name.size(), reinterpret_cast<const UniChar*>(name.data()), 0, nullptr,
                                  &created, &spec),
              noErr);
    EXPECT_TRUE(fs::exists(tree() / "Caf\xc3\xa9:Bar.jpg"));
    EXPECT_EQ(nameOf(spec), "Caf\x8e/Bar.jpg");
    EXPECT_EQ(FSCreateFileUnicode(&folder, name.size(), reinterpret_cast<const UniChar*>(name.data()), 0, nullptr,
                                  nullptr, nullptr),
              dupFNErr);
    std::u16string upper = u"CAF\u00e9/BAR.JPG";
    FSRef found;
    EXPECT_EQ(FSMakeFSRefUnicode(&folder, upper.size(), reinterpret_cast<const UniChar*>(upper.data()),
                                 kTextEncodingUnknown, &found),
              noErr);
    std::u16string dots = u"..";
    EXPECT_EQ(FSMakeFSRefUnicode(&folder, dots.size(), reinterpret_cast<const UniChar*>(dots.data()),
                                 kTextEncodingUnknown, &found),
              bdNamErr);
}

// A link is told as a link whatever it points at; what it points at, and a missing item, are not links.
TEST_F(FilesTest, ALinkIsToldWithoutFollowingIt) {
    fs::create_directories(tree() / "folder");
    writeFile(tree() / "file", "x");
    fs::create_directory_symlink(tree() / "folder", tree() / "to folder");
    fs::create_symlink(tree() / "file", tree() / "to file");
    fs::create_symlink(tree() / "gone", tree() / "dangling");
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"to folder", true}, {"to file", true}, {"dangling", true},
                 {"folder", false},   {"file", false},   {"missing", false}};
    for (const auto& c : cases)
        EXPECT_EQ(files::IsLinkPath(tree() / c.name), c.link) << c.name;
}

} // namespace

namespace {

// Runs the open on a thread of its own: an open that waits (on a FIFO without a writer) is released by a writer
// after a few seconds and fails the test instead of hanging it.
OSErr openWithin(const fs::path& fifoToRelease, const std::function<OSErr()>& open) {
    auto done = std::async(std::launch::async, open);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return done.get();
    ADD_FAILURE() << "the open waited";
    // A writer that comes and goes: the open returns, and a read after it ends at once.
    const int writer = ::open(fifoToRelease.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    return done.get();
}

} // namespace

// Items from outside that are not regular files (a FIFO, a socket, links to a file or to nothing) are refused by
// every open at once, never waited on; a FIFO planted at a picture's sidecar name is not read as its fork.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndNothingIsWaitedOn) {
    const fs::path folder = tree();
    writeFile(folder / "plain.jpg", "JPEG");
    ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
    fs::create_symlink(folder / "plain.jpg", folder / "link.jpg");
    fs::create_symlink(folder / "missing.jpg", folder / "dangling.jpg");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket.jpg").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const fs::path fifo = folder / "fifo.jpg";
    struct Open {
        const char* what;
        std::function<OSErr(const FSSpec&)> open;
    } opens[] = {
        {"data fork to read",
         [](const FSSpec& s) {
             SInt16 n = 0;
             return FSpOpenDF(&s, fsRdPerm, &n);
         }},
        {"data fork to write",
         [](const FSSpec& s) {
             SInt16 n = 0;
             return FSpOpenDF(&s, fsRdWrPerm, &n);
         }},
        {"resource fork",
         [](const FSSpec& s) {
             SInt16 n = 0;
             return FSpOpenRF(&s, fsRdPerm, &n);
         }},
        {"resource file",
         [](const FSSpec& s) { return FSpOpenResFile(&s, fsRdPerm) == -1 ? ResError() : OSErr(noErr); }},
        {"data fork resource file",
         [](const FSSpec& s) { return FSpOpenDataForkResFile(&s) == -1 ? ResError() : OSErr(noErr); }},
    };
    for (const char* name : {"fifo.jpg", "socket.jpg", "link.jpg", "dangling.jpg"})
        for (const Open& o : opens) {
            SCOPED_TRACE(std::string(name) + ", " + o.what);
            const FSSpec spec = specIn(folder, name);
            EXPECT_NE(openWithin(fifo, [&] { return o.open(spec); }), noErr);
        }
    // The plain file opens; its sidecar's name holds a FIFO, which is no fork.
    ASSERT_EQ(::mkfifo((folder / "._plain.jpg").c_str(), 0600), 0);
    const FSSpec plain = specIn(folder, "plain.jpg");
    SInt16 data = 0, resource = 0;
    EXPECT_EQ(openWithin(folder / "._plain.jpg", [&] { return FSpOpenDF(&plain, fsRdPerm, &data); }), noErr);
    EXPECT_EQ(openWithin(folder / "._plain.jpg", [&] { return FSpOpenRF(&plain, fsRdPerm, &resource); }), noErr);
    long length = -1;
    EXPECT_EQ(GetEOF(resource, &length), noErr);
    EXPECT_EQ(length, 0);
    FSClose(data);
    FSClose(resource);
    ::close(listener);
}
