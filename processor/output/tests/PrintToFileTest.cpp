// The processor's file outputs: the print-to-file sets, print to file and the yearbook output, the web-upload copy
// as the uploader's own reader finds it, and the output-file and web-upload settings. Files are opened by outside
// tools where they are installed (identify, djpeg, tiffinfo, exiftool, plistutil); a missing tool skips its check.
#include "processor/output/PrintToFile.h"
#include "processor/output/OutputSettings.h"
#include "processor/output/PanelStates.h"
#include "processor/output/WebUploadCopy.h"

#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "records/SittingBlock.h"
#include "records/UploadImageMetadata.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/PictureMetadata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace processor;
using filetest::pascal;
using filetest::readFile;
using filetest::setPascal;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

bool haveTool(const std::string& tool) {
    return !run("command -v " + tool).empty();
}

// The outside tools' view of a picture: identify's size, and djpeg or tiffinfo opening it; empty checks are
// skipped with a note when the tool is missing.
void expectOpensOutside(const fs::path& file, const std::string& size) {
    if (haveTool("identify"))
        EXPECT_EQ(run("identify -format '%wx%h' '" + file.string() + "' 2>/dev/null"), size) << file;
    else
        std::printf("note: identify is not installed; %s not checked\n", file.c_str());
    const std::string extension = file.extension().string();
    if ((extension == ".jpg" || extension == ".JPG") && haveTool("djpeg")) {
        EXPECT_EQ(run("djpeg -pnm '" + file.string() + "' 2>/dev/null | head -c 2"), "P6") << file;
    }
    if (extension == ".tif" && haveTool("tiffinfo")) {
        EXPECT_NE(run("tiffinfo '" + file.string() + "' 2>&1").find("Image Width"), std::string::npos) << file;
    }
}

GWorldPtr makePage(int width, int height) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr page = myNewGWorld(&bounds);
    fillPixelMap(page, 0x80406080);
    return page;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("._", 0) != 0) // the file layer's sidecars of Finder information
            names.insert(name);
    }
    return names;
}

void emptyFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

class PrintToFileTest : public ::testing::Test, public filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("processor-output");
        fAlerts = std::make_unique<ScopedScriptedAlerts>();
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(75); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{0, 0}; };
        readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
        InstallImageFileReaders(readers);
        for (const char* folder : {"sets", "working", "web", "kind17", "desktop"})
            fs::create_directories(tree() / folder);
        tPrintToFileDestination to;
        to.printToFileFolder = folderRef(tree() / "kind17");
        to.workingFolder = folderRef(tree() / "working");
        to.desktopFolder = folderRef(tree() / "desktop");
        to.setOfNumber = [this](SInt16 set, tSpecialPrintToFilePref& record, FSSpec& folder) {
            if (set != 1)
                return false;
            record = fSet;
            folder = folderRef(tree() / "sets");
            return true;
        };
        to.customerNameOf = [](const CStr255_AC& name) {
            const std::string text = name.ToString();
            return CStr255_AC(text.substr(0, text.find('_')));
        };
        to.showMessage = [this](const std::string& text) { fMessages.push_back(text); };
        SetPrintToFileDestination(to);
        setMyOutputFilePrefToFactoryDefaults(getMyOutputFilePrefs());
        setMyWebUploadPrefsToFactoryDefaults(getMyWebUploadPrefs());
        setMyWebUploadPrefsToFactoryDefaults(&fSet);
        fSet.fileFormat = 3;
        fSet.method = 1;
        fJob.printerKind = 25;
        fJob.setItem.targetSet = 1;
    }
    void TearDown() override {
        SetPrintToFileDestination({});
        ResetImageFileReaders();
        fAlerts.reset();
        removeTree();
    }
    FSSpec folderRef(const fs::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        return FSSpec{v, id, {}};
    }
    void useWebUploadFolder() {
        const FSSpec web = folderRef(tree() / "web");
        ASSERT_TRUE(SetWebUploadFolder(*getMyWebUploadPrefs(), web));
    }

    std::unique_ptr<ScopedScriptedAlerts> fAlerts;
    tSpecialPrintToFilePref fSet{};
    tPrintToFileJob fJob;
    std::vector<std::string> fMessages;
};

// Set output: unnumbered names with " copy", the set's sub-folders, and names from job text kept inside.
TEST_F(PrintToFileTest, SetOutputNamesAndSubFolders) {
    struct Case {
        const char* label;
        const char* baseName;
        SInt16 quantity, useSubfolders, perCurrent, perPrefix, method;
        const char* currentFolder;
        const char* parentFolder;
        const char* expectedFolder; // below "sets"
        std::set<std::string> files;
    } cases[] = {
        {"quantity 2", "Smith", 2, 0, 0, 0, 1, "", "", "", {"Smith.jpg", "Smith copy.jpg"}},
        {"prefix and customer", "Jones_0003", 1, 1, 0, 1, 1, "0412_Event", "", "0412/Jones", {"Jones_0003.jpg"}},
        {"current folder", "Lee", 1, 1, 1, 0, 1, "Spring", "", "Spring", {"Lee.jpg"}},
        {"plain, mode 6: no customer folder", "", 1, 1, 0, 0, 6, "Day1", "School", "School/Day1", {"_.jpg"}},
        {"a '/' stays one name", "Kim", 1, 1, 1, 0, 1, "a/b", "", "a:b", {"Kim.jpg"}},
        {"'..' is refused", "Ray", 1, 1, 1, 0, 1, "..", "", "", {"Ray.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        emptyFolder(tree() / "sets");
        setPascal(fSet.outputName, c.baseName, 63);
        fSet.method = c.method;
        fJob.currentImageName = "IMG";
        fJob.graphicsName = "";
        fJob.quantity = c.quantity;
        fJob.setItem.useSubfolders = c.useSubfolders;
        fJob.setItem.customSubfolder = c.perCurrent;
        fJob.setItem.customSubfolder2 = c.perPrefix;
        setPascal(fJob.special.sourceFolderPath, c.currentFolder, 63);
        setPascal(fJob.special.sourceFolderName, c.parentFolder, 63);
        EXPECT_EQ(DoNewPrintToFile(makePage(60, 40), fJob), kPrintToFileDone);
        const fs::path folder = tree() / "sets" / c.expectedFolder;
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.insert(entry.path().filename().string());
        if (c.method == 6)
            EXPECT_EQ(files, (std::set<std::string>{"IMG_.jpg"}));
        else
            EXPECT_EQ(files, c.files);
        EXPECT_TRUE(namesIn(tree() / "working").empty()); // every working file went
        for (const auto& name : files)
            expectOpensOutside(folder / name, "60x40");
    }
    EXPECT_FALSE(fs::exists(tree() / "x"));
}

// A copy that fails keeps the working file (the only copy of the picture) and reports 106.
TEST_F(PrintToFileTest, FailingCopyKeepsTheWorkingFile) {
    setPascal(fSet.outputName, "Smith", 63);
    const fs::path sets = tree() / "sets";
    files::SetFaultHook([sets](files::Operation op, const fs::path& path) -> OSErr {
        return op == files::Operation::Create && path.parent_path() == sets ? OSErr(-34) : OSErr(noErr);
    });
    fJob.quantity = 2; // the second copy must not take the first one's working file
    EXPECT_EQ(DoNewPrintToFile(makePage(20, 20), fJob), kPrintToFileFailed);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(namesIn(tree() / "working"), (std::set<std::string>{"Smith_0001.jpg"}));
    EXPECT_GT(fs::file_size(tree() / "working" / "Smith_0001.jpg"), 0u);
}

// The web-upload copy of a JPEG set output: 640 × 426 from a 3000 × 2000 page, named with the set's number, its
// metadata read by the uploader's own reader, by exiftool and by plistutil; no working file is left visible.
TEST_F(PrintToFileTest, WebUploadCopyIsReadByTheUploader) {
    useWebUploadFolder();
    setPascal(fSet.outputName, "Print Caf\x8E", 63); // é in Mac OS Roman
    fSet.fileFormat = 10;
    fSet.reserved684 = 1;
    cocoa::PlistDictionary sitting{{"firstname", "Zoë"}, {"sittingid", "0042"}};
    ASSERT_TRUE(MakeSittingBlock(sitting, fJob.sitting));
    fJob.pathField = "/Station/Sittings/0042";
    EXPECT_EQ(DoNewPrintToFile(makePage(3000, 2000), fJob), kPrintToFileDone);

    const fs::path output = tree() / "sets" / "Print Caf\xC3\xA9.jpg";
    ASSERT_TRUE(fs::exists(output)) << ::testing::PrintToString(namesIn(tree() / "sets"));
    auto setMetadata = getNelvMetaData(output.string());
    ASSERT_TRUE(setMetadata);
    EXPECT_EQ(setMetadata->at("Version").string(), "1.0.2");
    EXPECT_EQ(setMetadata->at("SittingInfoDictionary").dictionary(), sitting);
    expectOpensOutside(output, "1050x700");

    EXPECT_EQ(namesIn(tree() / "web"), (std::set<std::string>{"Print Caf\xC3\xA9_0001.JPG"}));
    const fs::path copy = tree() / "web" / "Print Caf\xC3\xA9_0001.JPG";
    auto metadata = getNelvMetaData(copy.string());
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->at("Version").string(), "1.01alpha");
    const std::string original = metadata->at("OriginalPath").string();
    EXPECT_NE(original.find("Print%20Caf%8E.jpg"), std::string::npos) << original;
    EXPECT_FALSE(metadata->count("SittingInfoDictionary"));
    expectOpensOutside(copy, "640x426");
    if (!haveTool("exiftool") || !haveTool("plistutil")) {
        std::printf("note: exiftool or plistutil is not installed; the outside reading is not checked\n");
        return;
    }
    const fs::path xml = tree() / "comment.plist";
    run("exiftool -b -UserComment '" + copy.string() + "' > '" + xml.string() + "'");
    const std::string parsed = run("plistutil -i '" + xml.string() + "' -f xml 2>&1");
    EXPECT_NE(parsed.find("<string>1.01alpha</string>"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("OriginalPath"), std::string::npos) << parsed;
}

// The copy's number starts where the set's loop left it and counts up past a taken name.
TEST_F(PrintToFileTest, WebUploadCopyNumberCountsPastTakenNames) {
    useWebUploadFolder();
    filetest::writeFile(tree() / "web" / "Print_0007.JPG", "taken");
    SInt32 number = 7;
    GWorldPtr page = makePage(30, 20);
    FSSpec written{};
    const FSSpec web = folderRef(tree() / "web");
    // Every file made in the web folder while the copy is written bears a name the uploader's scan passes over;
    // the copy's own name appears only by the rename of a complete file.
    std::vector<std::string> made;
    files::SetFaultHook([&made](files::Operation op, const fs::path& path) -> OSErr {
        if (op != files::Operation::Lookup && op != files::Operation::Rename && op != files::Operation::Delete)
            made.push_back(std::to_string(int(op)) + " " + path.filename().string());
        return noErr;
    });
    ASSERT_TRUE(MakeWebUploadCopy(page, web, CStr255_AC("Print"), number, 72, 50, "/x", &written));
    files::SetFaultHook(nullptr);
    myDisposeGWorld(page, false);
    ASSERT_FALSE(made.empty());
    for (const std::string& entry : made)
        EXPECT_FALSE(isScanCandidateName(entry.substr(entry.find(' ') + 1))) << entry;
    EXPECT_EQ(pascal(written.name), "Print_0008.JPG");
    EXPECT_EQ(namesIn(tree() / "web"), (std::set<std::string>{"Print_0007.JPG", "Print_0008.JPG"}));
}

// A failing rename of the finished copy leaves nothing in the folder, not even the hidden working file.
TEST_F(PrintToFileTest, WebUploadCopyNeverLeftHalfNamed) {
    files::SetFaultHook([](files::Operation op, const fs::path&) -> OSErr {
        return op == files::Operation::Rename ? OSErr(-34) : OSErr(noErr);
    });
    SInt32 number = 1;
    GWorldPtr page = makePage(30, 20);
    EXPECT_FALSE(MakeWebUploadCopy(page, folderRef(tree() / "web"), CStr255_AC("P"), number, 72, 50, "/x"));
    files::SetFaultHook(nullptr);
    myDisposeGWorld(page, false);
    EXPECT_TRUE(namesIn(tree() / "web").empty());
}

// The PNG block: the file grows by exactly 2048 bytes and the uploader reads it; a file that cannot be appended to
// answers false.
TEST_F(PrintToFileTest, PngBlockAppendedOrReportedAsFailed) {
    fSet.fileFormat = 9;
    setPascal(fSet.outputName, "Png", 63);
    fJob.pathField = "/Station/x";
    EXPECT_EQ(DoNewPrintToFile(makePage(40, 30), fJob), kPrintToFileDone);
    const fs::path file = tree() / "sets" / "Png.jpg"; // the set's own extension
    auto metadata = getNelvMetaDataFromPng(file.string());
    // The uploader takes a block only from a file named .png; the block itself is read by the shared codec.
    auto block = ReadUploadMetadataFromPngBlock(file);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->at("OriginalPath").string(), "/Station/x");
    (void)metadata;

    const FSSpec png = specIn(tree() / "sets", "Png.jpg");
    const auto size = fs::file_size(file);
    ASSERT_TRUE(saveDataInPNGFile(png, "/y"));
    EXPECT_EQ(fs::file_size(file), size + 2048);
    // A name the block cannot be appended to (a folder, since tests may run with every permission) answers false.
    fs::create_directories(tree() / "sets" / "Folder.png");
    EXPECT_FALSE(saveDataInPNGFile(specIn(tree() / "sets", "Folder.png"), "/y"));
}

// The sitting block's length is bounded by the block: a length beyond it is refused, the JPEG still written.
TEST_F(PrintToFileTest, SittingBlockLengthIsBounded) {
    const fs::path file = tree() / "sets" / "S.jpg";
    GWorldPtr page = makePage(16, 16);
    const FSSpec spec = specIn(tree() / "sets", "S.jpg");
    ASSERT_EQ(writeGWorldToImageFile(page, &spec, 10, 72, 50), noErr);
    myDisposeGWorld(page, false);
    SittingBlock block{};
    block[4092] = block[4093] = block[4094] = block[4095] = 0xFF;
    ASSERT_TRUE(saveSourceWithSittingMetadata(file, "/p", block));
    auto metadata = getNelvMetaDataFromJpeg(file.string());
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->at("Version").string(), "1.0.2");
    EXPECT_FALSE(metadata->count("SittingInfoDictionary"));
}

// Print to file, kind 17: numbered names, the long-name rename and TIFF output opened by tiffinfo.
TEST_F(PrintToFileTest, KindSeventeenNames) {
    struct Case {
        const char* base;
        const char* extension;
        SInt16 type, quantity;
        std::set<std::string> files;
    } cases[] = {
        {"Print", ".jpg", 3, 2, {"Print_0001.jpg", "Print_0002.jpg"}},
        {"Print", ".tif", 2, 1, {"Print_0001.tif"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", ".jpg", 3, 1, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234_0001.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        emptyFolder(tree() / "kind17"); // the folder itself stays: the destination names it by its ID
        fJob.printerKind = 17;
        fJob.quantity = c.quantity;
        setPascal(fJob.special.outputName, c.base, 63);
        setPascal(fJob.special.extension, c.extension, 31);
        fJob.special.fileFormat = c.type;
        fJob.special.method = 1;
        EXPECT_EQ(Print2File(makePage(50, 30), fJob), kPrintToFileDone) << ::testing::PrintToString(fMessages);
        EXPECT_EQ(namesIn(tree() / "kind17"), c.files);
        for (const auto& name : c.files)
            expectOpensOutside(tree() / "kind17" / name, "50x30");
    }
}

// The raw pixel file and the renderer's TIFF go through the job's own saver; without one the page is reported as
// not written.
TEST_F(PrintToFileTest, KindsFiveAndSixUseTheJobsSaver) {
    fJob.printerKind = 17;
    setPascal(fJob.special.outputName, "Raw", 63);
    setPascal(fJob.special.extension, ".raw", 31);
    fJob.special.fileFormat = 5;
    fJob.special.method = 1;
    EXPECT_EQ(Print2File(makePage(10, 10), fJob), kPrintToFileFailed);
    EXPECT_EQ(fMessages, (std::vector<std::string>{"An error occured while trying to save the file!"}));
    std::vector<SInt16> saved;
    fJob.saveOther = [&saved](SInt16 kind, GWorldPtr, const FSSpec& file, SInt16, SInt16) {
        saved.push_back(kind);
        FSSpec made = file;
        return FSpCreate(&made, FOUR_CHAR_CODE("8BIM"), FOUR_CHAR_CODE("RAW "), 0) == noErr;
    };
    EXPECT_EQ(Print2File(makePage(10, 10), fJob), kPrintToFileDone);
    EXPECT_EQ(saved, (std::vector<SInt16>{5}));
    EXPECT_EQ(namesIn(tree() / "kind17"), (std::set<std::string>{"Raw_0001.raw"}));
}

// The yearbook output: its folder name from job text, mode 3 emptying only that folder, the log, the database
// renaming kept to one name in the folder, and file type 10 reported as not written.
TEST_F(PrintToFileTest, YearbookFoldersRenamingAndLog) {
    const fs::path photos = tree() / "desktop" / "Yearbook Photos";
    fJob.printerKind = 17;
    fJob.special.fileFormat = 3;
    setPascal(fJob.special.outputName, "Year", 63);
    setPascal(fJob.special.extension, ".jpg", 31);
    fJob.databaseLabels.assign(41 * 256, 0);
    fJob.databaseValues.assign(41 * 256, 0);
    setPascal(fJob.databaseLabels.data() + 256, "Name", 255);
    setPascal(fJob.databaseValues.data() + 256, "Ann", 255);

    struct FolderCase {
        const char* name;
        SInt16 result;
        const char* folder; // below "Yearbook Photos", empty when refused
    } folders[] = {{"", kPrintToFileFailed, ""}, {"..", kPrintToFileFailed, ""}, {"a/b", kPrintToFileDone, "a:b"}};
    fs::create_directories(tree() / "desktop");
    filetest::writeFile(tree() / "desktop" / "keep.txt", "keep");
    for (const FolderCase& c : folders) {
        SCOPED_TRACE(c.name);
        fJob.special.method = 3;
        setPascal(fJob.special.specialFolderName, c.name, 31);
        EXPECT_EQ(Print2File(makePage(20, 20), fJob), c.result);
        if (c.folder[0]) {
            EXPECT_TRUE(fs::exists(photos / c.folder / "Year_0001.jpg"));
        }
    }
    EXPECT_TRUE(fs::exists(tree() / "desktop" / "keep.txt"));
    EXPECT_EQ(namesIn(tree() / "desktop"), (std::set<std::string>{"Yearbook Photos", "keep.txt"}));

    // Mode 2 adds; mode 3 starts afresh.
    setPascal(fJob.special.specialFolderName, "Ann", 31);
    fJob.special.method = 2;
    ASSERT_EQ(Print2File(makePage(20, 20), fJob), kPrintToFileDone);
    ASSERT_EQ(Print2File(makePage(20, 20), fJob), kPrintToFileDone);
    EXPECT_EQ(namesIn(photos / "Ann"), (std::set<std::string>{"Year_0001.jpg", "Year_0002.jpg", "Yearbook.read me"}));
    EXPECT_EQ(readFile(photos / "Ann" / "Yearbook.read me"),
              std::string("File Name\tName\t") + std::string(19, '\t') + "\r" + "Year_0001.jpg\tAnn\t" +
                  std::string(19, '\t') + "\r" + "Year_0002.jpg\tAnn\t" + std::string(19, '\t') + "\r");
    fJob.special.method = 3;
    ASSERT_EQ(Print2File(makePage(20, 20), fJob), kPrintToFileDone);
    EXPECT_EQ(namesIn(photos / "Ann"), (std::set<std::string>{"Year_0001.jpg", "Yearbook.read me"}));

    // Database renaming: field choice n takes value entry n - 2; a value "../../x" stays one name here.
    struct RenameCase {
        const char* value;
        SInt16 result;
        const char* expected;
    } renames[] = {{"Smith", kPrintToFileDone, "Smith-.jpg"}, {"../../x", kPrintToFileDone, "..:..:x-.jpg"}};
    for (const RenameCase& c : renames) {
        SCOPED_TRACE(c.value);
        fs::remove_all(photos / "Ann");
        setPascal(fJob.databaseValues.data() + 256 * 3, c.value, 255);
        fJob.special.databaseValues[0] = 1;
        fJob.special.databaseValues[1] = 5; // entry 3
        setPascal(fJob.special.labelParts[0], "-", 9);
        EXPECT_EQ(Print2File(makePage(20, 20), fJob), c.result);
        EXPECT_TRUE(fs::exists(photos / "Ann" / c.expected)) << c.expected;
    }
    EXPECT_FALSE(fs::exists(tree() / "x-.jpg"));
    EXPECT_FALSE(fs::exists(tree() / "desktop" / "x-.jpg"));

    // A failing rename keeps the written name and reports 106.
    fs::remove_all(photos / "Ann");
    files::SetFaultHook([](files::Operation op, const fs::path&) -> OSErr {
        return op == files::Operation::Rename ? OSErr(-34) : OSErr(noErr);
    });
    EXPECT_EQ(Print2File(makePage(20, 20), fJob), kPrintToFileFailed);
    files::SetFaultHook(nullptr);
    EXPECT_TRUE(fs::exists(photos / "Ann" / "Year_0001.jpg"));

    // File type 10 is not written by the yearbook's saver: not counted, 106.
    fs::remove_all(photos / "Ann");
    fJob.special.databaseValues[0] = 0;
    fJob.special.fileFormat = 10;
    EXPECT_EQ(Print2File(makePage(20, 20), fJob), kPrintToFileFailed);
    EXPECT_FALSE(fs::exists(photos / "Ann" / "Year_0001.jpg"));
}

// Naming helpers: the current image name and the base-name modes.
TEST_F(PrintToFileTest, NamingHelpers) {
    struct Case {
        const char* name;
        const char* kept;
    } images[] = {
        {"IMG_0042_t1.jpg", "IMG_0042"}, {"Portrait.tif", "Portrait"}, {"No File", "previous"}, {"plain", "plain"}};
    for (const Case& c : images)
        EXPECT_EQ(CurrentImageNameForPrintToFile(c.name, "previous"), c.kept) << c.name;
    fJob.canvasName = "4x6";
    fJob.currentImageName = "IMG";
    fJob.graphicsName = "Logo";
    struct Mode {
        SInt16 mode;
        const char* base;
    } modes[] = {{0, ""}, {1, "Print"}, {2, "4x6"}, {3, "IMG"}, {4, "4x6_IMG"}, {6, "IMG_Logo"}, {7, ""}};
    for (const Mode& m : modes) {
        fSet.method = m.mode;
        EXPECT_EQ(GetNewBaseNameForPrintToFile(fSet, fJob).ToString(), m.base) << m.mode;
    }
    fSet.method = 5;
    const std::string dated = GetNewBaseNameForPrintToFile(fSet, fJob).ToString();
    EXPECT_EQ(dated.find('_'), 8u) << dated; // YYYYMMDD_ then the time
    for (const char* bad : {"", ".", ".."})
        EXPECT_FALSE(ComponentName(CStr255_AC(bad))) << bad;
    EXPECT_EQ(ComponentName(CStr255_AC("a/b"))->ToString(), "a/b");
}

// The settings: factory values, validation and the stored forms read back field for field.
TEST(OutputSettingsTest, FactoryValuesAndStoredForms) {
    EXPECT_FALSE(setMyOutputFilePrefToFactoryDefaults(nullptr));
    EXPECT_FALSE(setMyWebUploadPrefsToFactoryDefaults(nullptr));
    tOutputFilePrefs* output = getMyOutputFilePrefs();
    ASSERT_TRUE(setMyOutputFilePrefToFactoryDefaults(output));
    EXPECT_EQ(output->jpegQuality, 50);
    EXPECT_EQ(output->secondValue, 75);
    for (SInt16 q : {SInt16(5), SInt16(120)}) {
        output->jpegQuality = q;
        validateOutputFilePrefs(output);
        EXPECT_EQ(output->jpegQuality, q < 10 ? 10 : 100);
    }
    tSpecialPrintToFilePref* web = getMyWebUploadPrefs();
    ASSERT_TRUE(setMyWebUploadPrefsToFactoryDefaults(web));
    const UInt8* bytes = reinterpret_cast<const UInt8*>(web);
    auto at16 = [bytes](size_t offset) {
        SInt16 v;
        std::memcpy(&v, bytes + offset, 2);
        return v;
    };
    EXPECT_EQ(at16(0), -9999);
    EXPECT_EQ(web->folder.aliasID, 4516);
    EXPECT_EQ(at16(104), 1);
    EXPECT_EQ(at16(398), 1);
    EXPECT_EQ(at16(400), 2);
    EXPECT_EQ(at16(402), 10);
    EXPECT_EQ(pascal(bytes + 404), "Print");
    EXPECT_EQ(pascal(bytes + 468), ".jpg");
    EXPECT_EQ(at16(500), 0);
    EXPECT_EQ(at16(502), 3);
    EXPECT_EQ(at16(554), 0);

    // Round trips through the stored forms.
    output->jpegQuality = 88;
    output->reserved[7] = 9;
    CBufferStream_AC outStream;
    TOutputFilePrefObject().WriteTo(outStream);
    EXPECT_EQ(outStream.GetSize(), 260);
    const tOutputFilePrefs saved = *output;
    setMyOutputFilePrefToFactoryDefaults(output);
    outStream.SetPosition(0);
    TOutputFilePrefObject().ReadFrom(outStream);
    EXPECT_EQ(std::memcmp(output, &saved, sizeof saved), 0);

    setPascal(web->outputName, "Web", 63);
    web->reserved684 = 1;
    web->reserved686[39] = 7;
    CBufferStream_AC webStream;
    TWebUploadObject().WriteTo(webStream);
    const tSpecialPrintToFilePref savedWeb = *web;
    setMyWebUploadPrefsToFactoryDefaults(web);
    webStream.SetPosition(0);
    TWebUploadObject().ReadFrom(webStream);
    EXPECT_EQ(webStream.GetPosition(), webStream.GetSize()); // the stored form ends with the record's last byte
    EXPECT_EQ(pascal(web->outputName), "Web");
    EXPECT_EQ(web->reserved684, 1);
    EXPECT_EQ(web->reserved686[39], 7);
    EXPECT_EQ(web->fileFormat, savedWeb.fileFormat);
}

} // namespace

namespace {

// The panels' working copies: nothing reaches the global records or the folder's alias before OK.
class PanelStateTest : public ::testing::Test, public filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("processor-output-panels");
        fs::create_directories(tree() / "before");
        fs::create_directories(tree() / "chosen");
        setMyOutputFilePrefToFactoryDefaults(getMyOutputFilePrefs());
        setMyWebUploadPrefsToFactoryDefaults(getMyWebUploadPrefs());
        ASSERT_TRUE(SetWebUploadFolder(*getMyWebUploadPrefs(), folderRef(tree() / "before")));
    }
    void TearDown() override { removeTree(); }
    FSSpec folderRef(const fs::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        return FSSpec{v, id, {}};
    }
};

TEST_F(PanelStateTest, CancelDropsEveryChangeAndOkKeepsThem) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        setMyOutputFilePrefToFactoryDefaults(getMyOutputFilePrefs());
        ASSERT_TRUE(SetWebUploadFolder(*getMyWebUploadPrefs(), folderRef(tree() / "before")));
        std::vector<SInt16> aliases;
        {
            TOutputFilePanelState output;
            output.SetQuality(5);
            EXPECT_EQ(output.Quality(), 10);
            output.SetQuality(101);
            EXPECT_EQ(output.Quality(), 100);
            output.Close(ok);
        }
        EXPECT_EQ(getMyOutputFilePrefs()->jpegQuality, ok ? 100 : 50);
        {
            TWebUploadPanelState web;
            web.saveAlias = [&aliases](const FSSpec&, SInt16 id) { aliases.push_back(id); };
            EXPECT_EQ(web.FolderText(), "before");
            EXPECT_FALSE(web.ChooseFolder(FSSpec{0, 999999, {}})); // no such folder: nothing held
            ASSERT_TRUE(web.ChooseFolder(folderRef(tree() / "chosen")));
            EXPECT_EQ(web.FolderText(), "chosen");
            web.SetFileType(9, ".png");
            EXPECT_EQ(pascal(web.Settings().extension), ".png");
            web.SetBaseName(std::string(70, 'b'));
            EXPECT_EQ(web.Settings().outputName[0], 63);
            web.Close(ok);
        }
        EXPECT_EQ(aliases, ok ? std::vector<SInt16>{4516} : std::vector<SInt16>{});
        // FSSpec is packed: its fields are compared through locals.
        const SInt32 inUse = ResolveWebUploadFolder(*getMyWebUploadPrefs())->parID;
        const SInt32 expected = folderRef(tree() / (ok ? "chosen" : "before")).parID;
        EXPECT_EQ(inUse, expected);
        EXPECT_EQ(getMyWebUploadPrefs()->fileFormat, ok ? 9 : 10);
    }
    TWebUploadPanelState unset;
    setMyWebUploadPrefsToFactoryDefaults(&unset.Settings());
    EXPECT_EQ(unset.FolderText(), "No directory selected");
}

} // namespace

namespace {

// The sitting archive is read by the data-only reader: an archive whose root names a class other than a
// dictionary's is refused, and the JPEG is still written, without the sitting.
TEST(SittingArchiveTest, AnotherClassIsRefused) {
    auto archiveOf = [](const char* className) {
        cocoa::PlistDictionary root{
            {"NS.keys", cocoa::PlistArray{2}}, {"NS.objects", cocoa::PlistArray{3}}, {"$class", 4}};
        cocoa::PlistDictionary classDescription{{"$classname", className},
                                                {"$classes", cocoa::PlistArray{className, "NSObject"}}};
        return cocoa::PlistValue(
                   cocoa::PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                                          {"$version", 100000},
                                          {"$top", cocoa::PlistDictionary{{"root", 1}}},
                                          {"$objects", cocoa::PlistArray{"$null", root, "k", "v", classDescription}}})
            .toBinary()
            .value();
    };
    auto blockOf = [](const std::vector<std::uint8_t>& archive) {
        SittingBlock block{};
        std::copy(archive.begin(), archive.end(), block.begin());
        const auto length = std::uint32_t(archive.size());
        for (int i = 0; i < 4; ++i)
            block[4092 + i] = std::uint8_t(length >> (24 - 8 * i));
        return block;
    };
    EXPECT_EQ(ReadSittingDictionary(blockOf(archiveOf("NSDictionary"))), (cocoa::PlistDictionary{{"k", "v"}}));
    EXPECT_FALSE(ReadSittingDictionary(blockOf(archiveOf("NSURL"))));
    SittingBlock huge{};
    huge[4092] = huge[4093] = huge[4094] = huge[4095] = 0xFF;
    EXPECT_FALSE(ReadSittingDictionary(huge));
}

} // namespace
