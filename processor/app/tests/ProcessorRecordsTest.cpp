// The processor's own records and file helpers: the print-to-file sets (factory values, validation, the stored form
// byte for byte), the print-to-CD set, the processed-jobs folder, the clean-up walks (which refuse an unset or root
// folder) and the name compare of the job-folder scan.
#include "foundation/FileLookup.h"
#include "platform/files/Files.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/testing/TempFolder.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorFileUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The first byte of a Pascal string is its length and the characters start at the second, so no
// closing zero is needed or looked for.
std::string text(ConstStr255Param field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

TEST(PrintToFileSets, FactoryValuesOfEachSet) {
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set) {
        tSpecialPrintToFilePref record;
        // Each byte is filled with 0x5A first, so a field the factory function leaves alone reads
        // as a wrong value; without the fill, the checks for zero below could pass by luck.
        std::memset(&record, 0x5A, sizeof record);
        ASSERT_TRUE(setMyPrintToFileSetPrefsToFactoryDefaults(&record, set));
        EXPECT_EQ(record.folder.vRefNum, -9999);
        EXPECT_EQ(SInt32(record.folder.parID), -9999);
        // Each set has an alias ID of its own, 4511 for set 1 up to 4514 for set 4, so the stored
        // folder of one set does not replace another's.
        EXPECT_EQ(record.folder.aliasID, 4510 + set);
        EXPECT_EQ(record.folder.optionFlag1, 1);
        EXPECT_EQ(record.wantedOrientation, 1);
        EXPECT_EQ(record.rotateDirection, 2);
        EXPECT_EQ(record.fileFormat, 3);
        EXPECT_EQ(text(record.outputName), "Print");
        EXPECT_EQ(text(record.extension), ".jpg");
        EXPECT_EQ(record.method, 1);
        EXPECT_EQ(record.forceOrientation, 0);
        EXPECT_EQ(record.reserved554, 0);
        EXPECT_EQ(record.reserved684, 0);
        EXPECT_EQ(record.reserved686[39], 0);
    }
    EXPECT_FALSE(setMyPrintToFileSetPrefsToFactoryDefaults(nullptr, 1));
    // Sets are numbered from 1 while the array behind them starts at 0: numbers 0 and 5 lie just
    // outside the range and give null, and set 3 is the element at index 2.
    EXPECT_EQ(getMyPrintToFileSetPrefs(0), nullptr);
    EXPECT_EQ(getMyPrintToFileSetPrefs(5), nullptr);
    EXPECT_EQ(getMyPrintToFileSetPrefs(3), getMyPrintToFileSetPrefsAll() + 2);
}

TEST(PrintToFileSets, AFileTypeOfOneOrLessBecomesJPEG) {
    // The value 2 is the lowest one left alone; 1 and everything tried below it turn into 3, the
    // file type the factory values use.
    const struct { SInt16 stored, valid; } cases[] = {{-1, 3}, {0, 3}, {1, 3}, {2, 2}, {5, 5}};
    for (const auto& c : cases) {
        tSpecialPrintToFilePref record{};
        record.fileFormat = c.stored;
        validatePrintToFileSetPrefs(&record);
        EXPECT_EQ(record.fileFormat, c.valid) << c.stored;
    }
    // There is no result to check here: the call passes by returning, which shows that a null
    // record is tolerated.
    validatePrintToFileSetPrefs(nullptr);
}

// The stored form of a factory set, built from the field list: every text takes its length byte and characters.
std::vector<UInt8> factoryStoredForm(SInt16 set) {
    std::vector<UInt8> bytes;
    // The low byte goes first whatever the machine's own order, to match the little-endian filter
    // on the streams: -9999 is 0xD8F1 and becomes F1 D8.
    auto u16 = [&](SInt16 v) {
        bytes.push_back(UInt8(v & 0xFF));
        bytes.push_back(UInt8((v >> 8) & 0xFF));
    };
    auto u32 = [&](SInt32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(UInt8((v >> (8 * i)) & 0xFF));
    };
    // An empty text still takes one byte, its zero length; "Print" takes six, 05 and the five
    // letters.
    auto str = [&](const std::string& s) {
        bytes.push_back(UInt8(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    };
    u16(-9999);
    u32(-9999);
    // The folder's name is the exception among the texts: its 64 bytes are written whole, with no
    // length-dependent size, so the fields after it start at a fixed distance.
    bytes.insert(bytes.end(), 64, 0);
    str("");
    u16(SInt16(4510 + set));
    u16(1);
    u16(0);
    str("");
    u16(0);                       // withDatabaseRecords
    str("");                      // yearbookFolderName
    for (SInt16 v : {0, 1, 2, 3}) // extraValue, orientation, rotationDirection, fileType
        u16(v);
    str("Print");
    str(".jpg");
    for (SInt16 v : {0, 1, 0, 0, 0, 0, 0}) // rotateToOrientation, namingMode, renameFromDatabase, fields 1 to 4
        u16(v);
    for (int i = 0; i < 4; ++i)
        str("");
    u16(0);
    str("");
    str("");
    u16(0);
    // With these 40 bytes a factory set comes to 164 bytes: 89 up to and including the file type,
    // 11 for the two texts after it, and 64 for the rest.
    bytes.insert(bytes.end(), 40, 0);
    return bytes;
}

TEST(PrintToFileSets, TheStoredFormOfAFactorySetIsShortAndReadsBack) {
    // The sets are shared by the whole program and WriteTo takes its values from them, so they are
    // reset first; otherwise a set changed by another test would alter the bytes compared here.
    setAllPrintToFileSetPrefsToFactoryDefault();
    CBufferStream_AC out;
    out.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    TPrintToFileSetObject().WriteTo(out, 3);
    EXPECT_EQ(out.GetBuffer(), factoryStoredForm(3));

    // Set 2 read from set 3's stored form takes its values; a stored file type 1 reads back as JPEG once validated.
    std::vector<UInt8> stored = factoryStoredForm(3);
    // The sum walks over the fields in stored order, one byte for each empty text, and gives 87.
    // The file type's low byte is there; its high byte, at 88, stays 0, so writing 1 makes the
    // whole value 1.
    const size_t fileTypeAt = 2 + 4 + 64 + 1 + 2 + 2 + 2 + 1 + 2 + 1 + 2 + 2 + 2;
    stored[fileTypeAt] = 1;
    CBufferStream_AC in(stored.data(), long(stored.size()));
    in.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    // A value found in neither the factory set nor the changed bytes, so the 1 expected below can
    // only have come from the read.
    getMyPrintToFileSetPrefs(2)->fileFormat = 7;
    TPrintToFileSetObject().ReadFrom(in, 2);
    // Reading does not validate: the 1 arrives as stored, and turns into 3 only through the
    // separate validation call that follows.
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->fileFormat, 1);
    validateAllPrintToFileSetPrefs();
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->fileFormat, 3);
    // The alias ID is 4513, set 3's, and not 4512: it comes from the stored bytes and is not
    // worked out again from the number of the set being read.
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->folder.aliasID, 4513);
    EXPECT_EQ(text(getMyPrintToFileSetPrefs(2)->outputName), "Print");
}

TEST(PrintToFileSets, ATextLongerThanItsRoomFailsTheRead) {
    std::vector<UInt8> stored = factoryStoredForm(1);
    // The volume name's length byte, after volume, directory and the 64 name bytes: 40 characters for 31 of room.
    stored[2 + 4 + 64] = 40;
    // The 40 characters are really put in, so the stream does not run short and the length alone
    // is what makes the read fail.
    stored.insert(stored.begin() + 2 + 4 + 64 + 1, 40, 'x');
    CBufferStream_AC in(stored.data(), long(stored.size()));
    in.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    try {
        TPrintToFileSetObject().ReadFrom(in, 1);
        FAIL() << "the read did not fail";
    } catch (const CException_AC& failure) {
        // The error code matters as well as the exception, as it tells a refused length from some
        // other failure of the read.
        EXPECT_EQ(failure.GetError(), paramErr);
    }
}

TEST(PrintToCDSet, FactoryValues) {
    tPrintToCDPref record;
    // As with the file sets, the fill makes an untouched field visible, also far into the reserved
    // bytes, where index 255 is checked.
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_TRUE(setMyPrintToCDSetPrefsToFactoryDefaults(&record));
    EXPECT_EQ(record.folder.vRefNum, -9999);
    EXPECT_EQ(record.folder.aliasID, 4529);
    EXPECT_EQ(record.folder.optionFlag1, 1);
    EXPECT_EQ(SInt32(record.secondFolder.parID), -9999);
    // The record holds two folders, and each needs its own alias ID, 4529 and 4530, to be stored
    // apart from the other.
    EXPECT_EQ(record.secondFolder.aliasID, 4530);
    EXPECT_EQ(record.secondFolder.optionFlag1, 1);
    EXPECT_EQ(record.option1, 1);
    EXPECT_EQ(record.option2, 2);
    EXPECT_EQ(record.option3, 3);
    EXPECT_EQ(text(record.baseName), "Print");
    EXPECT_EQ(text(record.extension), ".jpg");
    EXPECT_EQ(record.flag464, 0);
    EXPECT_EQ(record.value466, 3);
    EXPECT_EQ(record.reserved[255], 0);
    EXPECT_FALSE(setMyPrintToCDSetPrefsToFactoryDefaults(nullptr));
}

TEST(ProcessedJobsPrefs, FactoryValues) {
    tProcessedJobsPrefs record;
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_TRUE(setMyProcessedJobsPrefToFactoryDefaults(&record));
    EXPECT_EQ(record.folder.vRefNum, -9999);
    EXPECT_EQ(SInt32(record.folder.parID), -9999);
    // Only the length byte is checked, since a length of 0 makes the name empty whatever
    // characters follow it.
    EXPECT_EQ(record.folder.name[0], 0);
    EXPECT_EQ(record.folder.volumeName[0], 0);
    EXPECT_EQ(record.folder.aliasID, 4502);
    EXPECT_EQ(record.folder.optionFlag1, 1);
    EXPECT_EQ(record.reserved[255], 0);
    EXPECT_FALSE(setMyProcessedJobsPrefToFactoryDefaults(nullptr));
}

TEST(ProcessorFileUtilities, TheNameCompareOfTheJobScanKeepsCase) {
    // The number is how many characters count: "TempFile1" and "TempFile2" differ only in the
    // ninth, so they are equal over 8. A name that ends before the count is reached, such as
    // "Temp" against "TempFile", is not equal.
    const struct {
        const char *a, *b;
        SInt16 n;
        bool equal;
    } cases[] = {{"TempFile1", "TempFile2", 8, true}, {"TempFile", "tempFile", 8, false},
                 {"TempFile", "TempFilE", 8, false},  {"TempFile", "TempFile", 8, true},
                 {"Temp", "TempFile", 8, false},      {"abc", "abd", 2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(myStringCompare(CStr255_AC(c.a), CStr255_AC(c.b), c.n), c.equal) << c.a << " " << c.b;
}

// Gives each test a fresh graphics folder with files at three depths, one of them hidden, and a
// folder registry of its own. The registry lies beside the graphics folder, so a walk through that
// folder does not meet it.
class CleanUpTest : public testing::Test {
protected:
    void SetUp() override {
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        fGraphics = fTemp.path() / "graphics";
        for (const char* sub : {"GROUP PHOTO FILES", "Overlays", "Overlays/deeper"})
            fs::create_directories(fGraphics / sub);
        // Each file's content is its own relative path, which lets the copy test recognise the
        // data by reading one line.
        for (const char* file : {"own file.jpg", "GROUP PHOTO FILES/group.jpg", "GROUP PHOTO FILES/.hidden",
                                 "Overlays/o.png", "Overlays/deeper/d.png"})
            std::ofstream(fGraphics / file) << file;
    }
    // The reference carries the folder's own ID in the parent field and an empty name, the form
    // the clean-up calls are given here.
    FSSpec folderRef(const fs::path& folder) {
        SInt16 volume = 0;
        SInt32 id = 0;
        files::FolderID(folder, &volume, &id);
        return FSSpec{volume, id, {}};
    }
    // Declared before the registry, and so destroyed after it: the registry's folder lies inside
    // this one and must outlast it.
    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    fs::path fGraphics;
};

TEST_F(CleanUpTest, ClearingTheGraphicsFolderEmptiesItsSubFoldersAndLeavesTheRest) {
    // The walk goes down through all levels below the given folder but deletes only visible files:
    // the folders themselves, the hidden file and the files directly in the given folder stay.
    EXPECT_EQ(processor::deleteAllFilesInSubFolders(folderRef(fGraphics)), noErr);
    EXPECT_TRUE(fs::exists(fGraphics / "own file.jpg"));
    EXPECT_TRUE(fs::exists(fGraphics / "GROUP PHOTO FILES/.hidden"));
    EXPECT_TRUE(fs::is_directory(fGraphics / "Overlays/deeper"));
    for (const char* gone : {"GROUP PHOTO FILES/group.jpg", "Overlays/o.png", "Overlays/deeper/d.png"})
        EXPECT_FALSE(fs::exists(fGraphics / gone)) << gone;
}

TEST_F(CleanUpTest, AnUnsetOrRootFolderIsRefusedAndNothingIsDeleted) {
    SInt16 volume = 0;
    SInt32 id = 0;
    // A real volume and directory are needed for the table, so that some entries are wrong in one
    // half only: a valid directory on volume -9999 must be refused just like a valid volume with
    // directory 0.
    ASSERT_TRUE(files::FolderID(fGraphics, &volume, &id));
    const FSSpec refused[] = {FSSpec{0, 0, {}},        FSSpec{-9999, -9999, {}}, FSSpec{volume, -9999, {}},
                              FSSpec{volume, 0, {}},   FSSpec{-9999, id, {}},    FSSpec{volume, fsRtDirID, {}},
                              folderRef(fs::path("/"))};
    for (const FSSpec& ref : refused) {
        EXPECT_EQ(processor::specialDeleteAllFilesInFolder2(ref), paramErr) << ref.vRefNum << " " << ref.parID;
        EXPECT_EQ(processor::deleteAllFilesInSubFolders(ref), paramErr) << ref.vRefNum << " " << ref.parID;
    }
    // One file at the top and one at the deepest level are checked after all the calls, so a
    // deletion at either end of the tree would show.
    EXPECT_TRUE(fs::exists(fGraphics / "own file.jpg"));
    EXPECT_TRUE(fs::exists(fGraphics / "Overlays/deeper/d.png"));
}

TEST_F(CleanUpTest, AFolderReferenceNamesItsFolderTheUsualWay) {
    FSSpec ref = folderRef(fGraphics / "Overlays");
    SInt16 volume = 0;
    SInt32 parent = 0;
    ASSERT_TRUE(files::FolderID(fGraphics, &volume, &parent));
    // The reference is rewritten in place: the folder's own ID gives way to its parent's, and the
    // empty name to the folder's name.
    ASSERT_EQ(GetParFSSpecInfoFromFSSpec(ref), noErr);
    EXPECT_EQ(SInt32(ref.parID), parent);
    EXPECT_EQ(text(ref.name), "Overlays");
}

// The file copy into a folder under a given name: data and sidecar copied; a taken name, a name that is no single
// path component, a missing source or folder give false and leave the folder as it was.
TEST_F(CleanUpTest, TheFileCopyIntoAFolderUnderAName) {
    const fs::path into = fTemp.path() / "into";
    fs::create_directories(into);
    std::ofstream(fGraphics / "._own file.jpg") << "sidecar";
    std::ofstream(into / "taken.jpg") << "old";
    SInt16 volume = 0;
    SInt32 graphics = 0, parent = 0;
    ASSERT_TRUE(files::FolderID(fGraphics, &volume, &graphics));
    ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &parent));
    FSSpec source{}, folder{}, missing{};
    ASSERT_EQ(FSMakeFSSpec(volume, graphics, CStr255_AC("own file.jpg"), &source), noErr);
    ASSERT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC("into"), &folder), noErr);
    // The result is not checked because the file does not exist; the call is there to fill in a
    // reference that names it.
    FSMakeFSSpec(volume, graphics, CStr255_AC("none.jpg"), &missing);
    // A slash in a given name is part of the name and appears on disk as a colon, as macOS does
    // it, so "a/b.jpg" makes one file and no subfolder. A null onDisk marks the cases that must
    // copy nothing.
    const struct {
        const FSSpec* source;
        const char* name;
        bool copied;
        const char* onDisk;
    } cases[] = {
        {&source, "copy.jpg", true, "copy.jpg"}, {&source, "a/b.jpg", true, "a:b.jpg"},
        {&source, "taken.jpg", false, nullptr},  {&source, "..", false, nullptr},
        {&source, "", false, nullptr},           {&missing, "m.jpg", false, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processor::doNSCopyTheFile(c.source, &folder, c.name, false), c.copied) << c.name;
        if (c.onDisk != nullptr) {
            // A file that was not made cannot be opened and leaves its line empty, so a missing
            // copy or sidecar fails the comparisons below.
            std::ifstream data(into / c.onDisk), sidecar(into / ("._" + std::string(c.onDisk)));
            std::string a, b;
            std::getline(data, a);
            std::getline(sidecar, b);
            EXPECT_EQ(a, "own file.jpg") << c.name;
            EXPECT_EQ(b, "sidecar") << c.name;
        }
    }
    std::ifstream old(into / "taken.jpg");
    std::string kept;
    std::getline(old, kept);
    EXPECT_EQ(kept, "old");
    EXPECT_FALSE(fs::exists(into / "m.jpg"));
    EXPECT_FALSE(processor::doNSCopyTheFile(&source, nullptr, "x.jpg", false));
    // Counting everything in the folder also catches leftovers under unexpected names, such as a
    // partial copy from one of the refused calls.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(into))
        ++count;
    EXPECT_EQ(count, 5u); // taken.jpg, copy.jpg and a:b.jpg with their two sidecars
}

} // namespace
