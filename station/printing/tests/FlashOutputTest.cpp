// The flash output of printer kind 4: the pictures written into the working folder of the miscellaneous folder
// (the pictures' own files with the keep-original format, the composed page otherwise), copied into the customer
// folder under the day's folder and the student's, and the records found by the canvas's name.
#include "station/printing/FlashOutput.h"
#include "station/printing/CDOutput.h"

#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "foundation/TimeStrings.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/MountedVolumes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/notices/DesktopNotices.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/SettingsRecords.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/RemovableVolumes.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace flashoutput {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FlashOutput : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.flashoutput");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fs::create_directories(tree() / "Misc");
        fs::create_directories(tree() / "Customers");
        fs::create_directories(tree() / "Sitting");
        fKeptFloppy = std::make_unique<tFloppyWritePrefs>(*getMyFloppyWritePrefs());
        fKeptFlash = *getMyFlashCardWritePrefs();
        fKeptCanvases.assign(getThePrinterCanvas(4), getThePrinterCanvas(4) + kCanvasesPerPrinter);
        setPrintImageInfoDoPrintQuantity(1);
        // The image files the clean-out of the working folder takes: here every ".jpg" or ".png" file.
        NamingSettingsReaders naming;
        naming.isPictureFile = [](const CStr255_AC& name) {
            const std::string text = name.ToString();
            return text.size() > 4 && (text.ends_with(".jpg") || text.ends_with(".png"));
        };
        InstallNamingSettingsReaders(naming);
        FlashOutputCalls calls;
        calls.miscellaneousFolder = [this] { return folder(tree() / "Misc"); };
        calls.studentName = [this] { return CStr255_AC(student.c_str()); };
        InstallFlashOutputCalls(calls);
        SaveFSSpecAsAliasHandle(specIn(tree(), "Customers"), kFlashCustomerFolderAliasID);
        tFolderFSSpec& customers = getMyFlashCardWritePrefs()->customerFolder;
        const FSSpec spec = specIn(tree(), "Customers");
        customers.vRefNum = spec.vRefNum;
        customers.parID = spec.parID;
        std::memcpy(customers.name, spec.name, sizeof spec.name);
        customers.aliasID = kFlashCustomerFolderAliasID;
        // Slot 2 of kind 4 is the canvas "Flash"; its record keeps or composes as the test sets it.
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(4);
        filetest::setPascal(list[1].name, "Flash", 31);
        filetest::setPascal(fCanvas.name, "Flash", 31);
        fCanvas.printMode = 1;
        filetest::writeFile(tree() / "Sitting" / "IMG_0042.jpg", "the picture's bytes");
        filetest::writeFile(tree() / "Sitting" / "IMG_0043.jpg", "the other picture");
        ASSERT_TRUE(fInput.AddToList(new TFile(specIn(tree() / "Sitting", "IMG_0042.jpg"))));
        ASSERT_TRUE(fInput.AddToList(new TFile(specIn(tree() / "Sitting", "IMG_0043.jpg"))));
        fInput.SetCurrentFile(1);
        setCurrentInputHandler(&fInput);
    }
    void TearDown() override {
        setCurrentInputHandler(nullptr);
        fInput.ClearFileList();
        setPrintImageInfoDoPrintQuantity(1);
        std::copy(fKeptCanvases.begin(), fKeptCanvases.end(), getThePrinterCanvas(4));
        *getMyFlashCardWritePrefs() = fKeptFlash;
        *getMyFloppyWritePrefs() = *fKeptFloppy;
        ResetFlashOutputCalls();
        ResetNamingSettingsReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PrintingTest::TearDown();
    }
    FSSpec folder(const fs::path& path) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(path, &v, &id);
        FSSpec spec{};
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }
    // Record 2 of the flash-write table.
    void setRecord(SInt16 format, SInt16 naming, const char* base, const char* extension) {
        tSaveFilePref record{};
        setMySaveFilePrefToFactoryDefaults(&record);
        record.fileFormat = format;
        record.namingMode = naming;
        filetest::setPascal(record.baseName, base, 31);
        filetest::setPascal(record.extension, extension, 31);
        std::memcpy(getMyFloppyWritePrefs()->bytes + 2 * sizeof record, &record, sizeof record);
    }
    static Names namesIn(const fs::path& path) {
        Names names;
        if (fs::exists(path))
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.path().filename().string().rfind("._", 0) != 0)
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path working() const { return tree() / "Misc" / "Flash Card Folder \xC6\x92"; }
    std::unique_ptr<TNelvPrintHandler> handler() {
        return std::unique_ptr<TNelvPrintHandler>(CreatePrintHandler(4, &fCanvas));
    }

    ImageFileTestReaders fImageReaders;
    std::string student = "Jane Doe";
    tNewCanvasSizesVersion14 fCanvas{};
    TNELVFileHandler fInput;
    std::unique_ptr<tFloppyWritePrefs> fKeptFloppy;
    tFlashCardWritePrefs fKeptFlash{};
    std::vector<tNewCanvasSizesVersion14> fKeptCanvases;
};

TEST_F(FlashOutput, TheRecordIsTheCanvasPositionByNameElseTheCurrentNumber) {
    EXPECT_EQ(getFloppyItemNumberFromCanvasName(fCanvas), 2);
    setRecord(1, 3, "Print", ".jpg");
    EXPECT_TRUE(FlashSavesOriginals(fCanvas));
    setRecord(3, 3, "Print", ".jpg");
    EXPECT_FALSE(FlashSavesOriginals(fCanvas));
    const SInt16 keptNumber = getCurrentCanvasNumber();
    setCurrentCanvasNumber(5);
    filetest::setPascal(fCanvas.name, "Not a kind-4 canvas", 31);
    EXPECT_EQ(getFloppyItemNumberFromCanvasName(fCanvas), 5);
    setCurrentCanvasNumber(keptNumber);
    EXPECT_EQ(std::string(PrintHandlerClassName(handler().get())), "TFloppyPrintHandler");
}

// With the keep-original format the selected picture's own file is copied, twice for two copies (the second named
// on), and the finish puts it into the customer folder under the day and the student; a preview writes nothing.
TEST_F(FlashOutput, KeepOriginalCopiesThePicturesFileIntoTheCustomersFolder) {
    setRecord(1, 2, "Print", ".jpg");
    setPrintImageInfoDoPrintQuantity(2);
    Prepare4WriteFloppy();
    EXPECT_EQ(handler()->PrepareForPrint(1, true), nullptr);
    EXPECT_EQ(messages(), Names{"For FlashDrive - Can not preview with 'Keep As Original'-option"});
    EXPECT_TRUE(namesIn(working()).empty());
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    tCanvasPrintJob job{4, &fCanvas, 1, false, false, false, false, {}};
    EXPECT_EQ(calls.copyOriginals(job), 0);
    EXPECT_EQ(namesIn(working()), (Names{"Flash.jpg", "Flash_1.jpg"}));
    EXPECT_EQ(FinishWriteFloppy(), 0);
    const fs::path destination = tree() / "Customers" / getCurrentDateString(0).ToString() / "Jane Doe";
    EXPECT_EQ(namesIn(destination), (Names{"Flash.jpg", "Flash_1.jpg"}));
    EXPECT_EQ(filetest::readFile(destination / "Flash.jpg"), "the picture's bytes");
    // The next print starts with an empty working folder.
    Prepare4WriteFloppy();
    EXPECT_TRUE(namesIn(working()).empty());
    EXPECT_EQ(messages().size(), 1u);
}

// Every picture of a canvas of all the pictures (repeat on), each under its own name; without a student the day's
// folder takes them.
TEST_F(FlashOutput, AllThePicturesAreCopiedUnderTheirOwnNames) {
    setRecord(1, 3, "Print", ".jpg");
    fCanvas.printMode = 3;
    fCanvas.repeat = 1;
    student.clear();
    Prepare4WriteFloppy();
    EXPECT_EQ(static_cast<TFloppyPrintHandler*>(handler().get())->CopyOriginals(1, false), 0);
    EXPECT_EQ(namesIn(working()), (Names{"IMG_0042.jpg", "IMG_0043.jpg"}));
    FinishWriteFloppy();
    EXPECT_EQ(namesIn(tree() / "Customers" / getCurrentDateString(0).ToString()),
              (Names{"IMG_0042.jpg", "IMG_0043.jpg"}));
    EXPECT_TRUE(messages().empty());
}

// A composed page is saved into the working folder in the record's format and under its name, one file a copy.
TEST_F(FlashOutput, AComposedPageIsSavedOneFileACopy) {
    setRecord(9, 1, "Page", ".png");
    setPrintImageInfoDoPrintQuantity(2);
    Prepare4WriteFloppy();
    const Rect bounds{0, 0, 40, 60};
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    EXPECT_EQ(handler()->DoPrint(myNewColoredGWorld(&bounds, &grey), false), 0);
    EXPECT_EQ(namesIn(working()), (Names{"Page.png", "Page_1.png"}));
    EXPECT_EQ(handler()->DoPrint(nullptr, false), -1);
}

// Visible files and sub-folders with their contents are copied; invisible files are not.
TEST_F(FlashOutput, AFolderIsCopiedWithItsSubFoldersButNotItsInvisibleFiles) {
    fs::create_directories(tree() / "From" / "Inner");
    fs::create_directories(tree() / "To");
    filetest::writeFile(tree() / "From" / "a.jpg", "a");
    filetest::writeFile(tree() / "From" / "Inner" / "b.jpg", "b");
    filetest::writeFile(tree() / "From" / "hidden.jpg", "h");
    FSSpec hidden = specIn(tree() / "From", "hidden.jpg");
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&hidden, &info), noErr);
    info.fdFlags |= kIsInvisible;
    ASSERT_EQ(FSpSetFInfo(&hidden, &info), noErr);
    EXPECT_EQ(copyAllItemsInSrcDirectoryToDestination(folder(tree() / "From"), folder(tree() / "To")), noErr);
    EXPECT_EQ(namesIn(tree() / "To"), (Names{"Inner", "a.jpg"}));
    EXPECT_EQ(filetest::readFile(tree() / "To" / "Inner" / "b.jpg"), "b");
}

// The customer's own files are never replaced: a taken name on the medium gets a free " copy" name and the
// customer's file stays as it was.
TEST_F(FlashOutput, AFileOfTheSameNameOnTheMediumIsKept) {
    fs::create_directories(tree() / "From");
    fs::create_directories(tree() / "Stick");
    filetest::writeFile(tree() / "From" / "IMG_0001.jpg", "the new picture");
    filetest::writeFile(tree() / "Stick" / "IMG_0001.jpg", "the customer's picture");
    EXPECT_EQ(copyAllItemsInSrcDirectoryToDestination(folder(tree() / "From"), folder(tree() / "Stick")), noErr);
    EXPECT_EQ(namesIn(tree() / "Stick"), (Names{"IMG_0001 copy.jpg", "IMG_0001.jpg"}));
    EXPECT_EQ(filetest::readFile(tree() / "Stick" / "IMG_0001.jpg"), "the customer's picture");
    EXPECT_EQ(filetest::readFile(tree() / "Stick" / "IMG_0001 copy.jpg"), "the new picture");
}

// A student's name is one folder of the day's folder whatever it holds: a '/' is kept as ':' (as the Mac's names
// were), and a name that is no folder's name ("..") writes nothing outside the customer folder.
TEST_F(FlashOutput, AStudentsNameIsOneFolder) {
    setRecord(1, 2, "Print", ".jpg");
    const fs::path day = tree() / "Customers" / getCurrentDateString(0).ToString();
    const struct {
        const char* student;
        Names inDay;
        bool failed;
    } cases[] = {{"A/B", {"A:B"}, false}, {"..", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.student);
        fs::remove_all(tree() / "Customers");
        fs::create_directories(tree() / "Customers");
        alerts->clear();
        student = c.student;
        Prepare4WriteFloppy();
        PrintDispatcherCalls calls;
        InstallPrinterHandlerCalls(calls);
        tCanvasPrintJob job{4, &fCanvas, 1, false, false, false, false, {}};
        EXPECT_EQ(calls.copyOriginals(job), 0);
        EXPECT_EQ(FinishWriteFloppy(), 0);
        EXPECT_EQ(namesIn(day), c.inDay);
        if (!c.inDay.empty()) {
            EXPECT_EQ(namesIn(day / c.inDay.front()), Names{"Flash.jpg"});
        }
        EXPECT_EQ(namesIn(tree()), (Names{"Customers", "Misc", "Sitting", "Spool", "defaults"}));
        EXPECT_EQ(!messages().empty(), c.failed);
    }
}

// The notices the flash output posts, kept instead of shown.
class RecordedNotices final : public notices::NoticePresenter {
public:
    bool post(const notices::Notice& notice) override {
        posted.push_back(notice);
        return true;
    }
    std::vector<notices::Notice> posted;
};

// A flash card (a folder standing in for a removable volume): every file of the working folder is written onto it,
// the card's files are kept, the volume is released and the safe-to-remove notice is posted. A card pulled out
// before the write reports the failure, posts no notice and loses nothing of the working folder.
TEST_F(FlashOutput, AFlashCardGetsTheFilesIsReleasedAndTheNoticeIsPosted) {
    const fs::path card = tree() / "Card";
    fs::create_directories(card);
    filetest::writeFile(card / "Flash.jpg", "the customer's own");
    files::MountedVolume volume;
    volume.mountPoint = fs::canonical(card);
    volume.name = "CARD";
    volume.device = "/dev/sdz1";
    volume.fileSystem = "vfat";
    volume.removable = true;
    volume.usb = true;
    files::MountedVolume system;
    system.mountPoint = "/";
    system.name = "System";
    system.device = "/dev/sda1";
    system.fileSystem = "ext4";
    const std::vector<files::MountedVolume> both{system, volume};
    auto mounts = std::make_shared<files::StaticVolumeSource>(both);
    const std::shared_ptr<files::VolumeSource> previous = files::SetVolumeSource(mounts);
    auto recorded = std::make_shared<RecordedNotices>();
    const std::shared_ptr<notices::NoticePresenter> previousNotices = notices::SetNoticePresenter(recorded);

    setRecord(1, 2, "Print", ".jpg");
    setPrintImageInfoDoPrintQuantity(2);
    Prepare4WriteFloppy();
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    tCanvasPrintJob job{4, &fCanvas, 1, false, false, false, false, {}};
    EXPECT_EQ(calls.copyOriginals(job), 0);
    SInt16 vRefNum = 0;
    files::MountedVolume found;
    ASSERT_TRUE(files::VolumeOfPath(fs::canonical(card), &vRefNum, &found));
    SInt16 type = -1, port = -1;
    EXPECT_TRUE(GetOSVolumeType_IOKit(vRefNum, &type, &port));
    EXPECT_EQ(std::pair(type, port), std::pair(SInt16(101), SInt16(103))) << "a USB card reader";

    EXPECT_EQ(FinishWriteFlashCard2(vRefNum), 0);
    EXPECT_EQ(namesIn(card), (Names{"Flash copy.jpg", "Flash.jpg", "Flash_1.jpg"}));
    EXPECT_EQ(filetest::readFile(card / "Flash.jpg"), "the customer's own");
    EXPECT_EQ(filetest::readFile(card / "Flash copy.jpg"), "the picture's bytes");
    EXPECT_EQ(mounts->unmounted(), std::vector<fs::path>{fs::canonical(card)});
    ASSERT_EQ(recorded->posted.size(), 1u);
    EXPECT_EQ(recorded->posted[0].title, "Alert");
    EXPECT_EQ(recorded->posted[0].text, "Safe to remove Flash Card\xE2\x80\xA6");
    EXPECT_EQ(recorded->posted[0].name, "New Tweet");
    EXPECT_TRUE(recorded->posted[0].sticky);
    EXPECT_TRUE(messages().empty());

    // Pulled out: the card's folder is gone when the write begins.
    mounts->setVolumes(both);
    SInt16 pulled = 0;
    fs::create_directories(card);
    ASSERT_TRUE(files::VolumeOfPath(fs::canonical(card), &pulled, &found));
    fs::remove_all(card);
    EXPECT_EQ(FinishWriteFlashCard2(pulled), 0);
    // The file layer's own message on the missing folder comes first; the write error ends it.
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("An ERROR Occurred While Trying to Write"), std::string::npos);
    EXPECT_EQ(recorded->posted.size(), 1u) << "no notice for a failed write";
    EXPECT_EQ(namesIn(working()), (Names{"Flash.jpg", "Flash_1.jpg"})) << "nothing of the working folder is lost";

    notices::SetNoticePresenter(previousNotices);
    files::SetVolumeSource(previous);
}

// Runs a program by path to its end: whether it succeeded.
bool runProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), nullptr) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A real vfat file system (a loop-mounted image; only where the test may mount one): the card gets every file,
// the customer's file of the same name is kept, and the card is unmounted; mounted again, the files are there.
TEST_F(FlashOutput, ARealVfatCardIsWrittenAndReleased) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a vfat image needs root";
    const std::string mkfs = fs::exists("/usr/sbin/mkfs.vfat") ? "/usr/sbin/mkfs.vfat" : "/sbin/mkfs.vfat";
    if (!fs::exists(mkfs) || !fs::exists("/usr/bin/mount") || !fs::exists("/usr/bin/umount"))
        GTEST_SKIP() << "mkfs.vfat (dosfstools), mount or umount is missing";
    const fs::path image = tree() / "card.img";
    const fs::path card = tree() / "Card";
    fs::create_directories(card);
    if (!runProgram({mkfs, "-C", image.string(), "8192"}) ||
        !runProgram({"/usr/bin/mount", "-o", "loop", image.string(), card.string()}))
        GTEST_SKIP() << "no vfat image could be loop-mounted here";
    filetest::writeFile(card / "Flash.jpg", "the customer's own");
    setRecord(1, 2, "Print", ".jpg");
    Prepare4WriteFloppy();
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    tCanvasPrintJob job{4, &fCanvas, 1, false, false, false, false, {}};
    EXPECT_EQ(calls.copyOriginals(job), 0);
    SInt16 vRefNum = 0;
    files::MountedVolume found;
    const bool mounted = files::VolumeOfPath(fs::canonical(card), &vRefNum, &found);
    EXPECT_TRUE(mounted);
    if (mounted) {
        EXPECT_EQ(found.fileSystem, "vfat");
        EXPECT_EQ(FinishWriteFlashCard2(vRefNum), 0);
    }
    const bool released = !files::VolumeOfPath(fs::canonical(card), &vRefNum, &found) || found.fileSystem != "vfat";
    if (!released)
        runProgram({"/usr/bin/umount", card.string()});
    EXPECT_TRUE(released) << "the card is still mounted";
    ASSERT_TRUE(runProgram({"/usr/bin/mount", "-o", "loop", image.string(), card.string()}));
    // vfat keeps no case of its own for short names: the names are looked for as written.
    EXPECT_EQ(filetest::readFile(card / "Flash.jpg"), "the customer's own");
    EXPECT_EQ(filetest::readFile(card / "Flash copy.jpg"), "the picture's bytes");
    runProgram({"/usr/bin/umount", card.string()});
}

// The permission setter opens a shared file to everyone and leaves a missing path alone.
TEST_F(FlashOutput, PermissionsAreOpenedOnlyOnWhatExists) {
    filetest::writeFile(tree() / "shared.txt", "x");
    fs::permissions(tree() / "shared.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(setPermission((tree() / "shared.txt").c_str(), 0777));
    EXPECT_EQ(fs::status(tree() / "shared.txt").permissions(), fs::perms::all);
    EXPECT_TRUE(fs::is_regular_file(tree() / "shared.txt"));
    EXPECT_FALSE(setPermission((tree() / "missing.txt").c_str(), 0777));
    EXPECT_FALSE(fs::exists(tree() / "missing.txt"));
}

// The CD output: the working folder named by the CD-write settings, each copy numbered from 1, every picture
// counted as a CD image, and the first page of the CD kept for the burn-status window.
class CDOutput : public FlashOutput {
protected:
    void SetUp() override {
        FlashOutput::SetUp();
        fKeptCD = std::make_unique<tCDWritePrefs>(*getMyCDWritePrefs());
        fKeptCDCanvases.assign(getThePrinterCanvas(22), getThePrinterCanvas(22) + kCanvasesPerPrinter);
        filetest::setPascal(getMyCDWritePrefs()->cdName, "CD Folder", 31);
        filetest::setPascal(getThePrinterCanvas(22)[1].name, "Flash", 31);
        CDOutputCalls calls;
        calls.burnFolder = [this](const FSSpec& folder) {
            burned.push_back(folder);
            return OSErr(noErr);
        };
        InstallCDOutputCalls(std::move(calls));
    }
    void TearDown() override {
        setCDOffscreen(nullptr);
        std::copy(fKeptCDCanvases.begin(), fKeptCDCanvases.end(), getThePrinterCanvas(22));
        *getMyCDWritePrefs() = *fKeptCD;
        FlashOutput::TearDown();
    }
    void setCDRecord(SInt16 format, const char* extension) {
        tSaveFilePref& record = getMyCDWritePrefs()->entries[2];
        setMySaveFilePrefToFactoryDefaults(&record);
        record.fileFormat = format;
        record.namingMode = 2;
        filetest::setPascal(record.baseName, "Print", 31);
        filetest::setPascal(record.extension, extension, 31);
    }
    std::unique_ptr<TNelvPrintHandler> cdHandler() {
        return std::unique_ptr<TNelvPrintHandler>(CreatePrintHandler(22, &fCanvas));
    }
    fs::path cdFolder() const { return tree() / "Misc" / "CD Folder"; }
    static UInt32 cdImages() {
        tPrintQuantityInfo counts{};
        getPrintCount(&counts, false, false);
        return counts.cdImageCount;
    }

    std::unique_ptr<tCDWritePrefs> fKeptCD;
    std::vector<tNewCanvasSizesVersion14> fKeptCDCanvases;
    std::vector<FSSpec> burned;
};

TEST_F(CDOutput, TwoCopiesOfAKeptOriginalAreNumberedFromOne) {
    setCDRecord(1, ".jpg");
    setPrintImageInfoDoPrintQuantity(2);
    Prepare4WriteCD();
    EXPECT_EQ(std::string(PrintHandlerClassName(cdHandler().get())), "TCDPrintHandler");
    EXPECT_EQ(cdHandler()->PrepareForPrint(1, true), nullptr);
    EXPECT_EQ(messages(), Names{"Can not do a preview!"});
    EXPECT_TRUE(namesIn(cdFolder()).empty());
    const UInt32 before = cdImages();
    EXPECT_EQ(cdHandler()->PrepareForPrint(1, false), nullptr);
    EXPECT_EQ(namesIn(cdFolder()), (Names{"Flash_1.jpg", "Flash_2.jpg"}));
    EXPECT_EQ(filetest::readFile(cdFolder() / "Flash_1.jpg"), "the picture's bytes");
    EXPECT_EQ(cdImages(), before + 2);
    EXPECT_EQ(FinishWriteCD(), 0);
    ASSERT_EQ(burned.size(), 1u);
    EXPECT_EQ(files::SpecPath(burned[0]).value_or(fs::path()), fs::canonical(cdFolder()));
}

// A composed page is saved a file a copy; the first page of the CD is kept, a second one of the same print does
// not replace it; the next CD print starts over.
TEST_F(CDOutput, TheFirstPageIsKeptForTheStatusWindow) {
    setCDRecord(9, ".png");
    Prepare4WriteCD();
    const Rect bounds{0, 0, 40, 60};
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    GWorldPtr first = myNewColoredGWorld(&bounds, &grey);
    EXPECT_EQ(cdHandler()->DoPrint(first, false), 0);
    EXPECT_EQ(getCDOffscreen(), first);
    EXPECT_EQ(cdHandler()->DoPrint(myNewColoredGWorld(&bounds, &grey), false), 0);
    EXPECT_EQ(getCDOffscreen(), first);
    EXPECT_EQ(namesIn(cdFolder()), (Names{"Flash_1.png", "Flash_2.png"}));
    Prepare4WriteCD();
    EXPECT_EQ(getCDOffscreen(), nullptr);
    EXPECT_TRUE(namesIn(cdFolder()).empty());
}

// The burn-status window shows each status's text with the success or the failure picture in front and a copy of
// the CD's first page; 1801 counts one CD, the others nothing; "Try Again" burns the folder again.
TEST_F(CDOutput, TheBurnStatusWindowShowsEachStatus) {
    // The station's resources are the test's already; the window needs an application.
    auto application = std::make_unique<TApplication>();
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterClass_TShowBurnedImageWindow();
    const Rect bounds{0, 0, 40, 60};
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    Prepare4WriteCD();
    setCDOffscreen(myNewColoredGWorld(&bounds, &grey));
    const struct {
        SInt16 status;
        bool failureInFront;
        UInt32 discs;
    } cases[] = {{1804, true, 0}, {1802, true, 0}, {1806, false, 0}, {1801, false, 1}, {1808, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        tPrintQuantityInfo before{};
        getPrintCount(&before, false, false);
        showCDImageThatWasBurned(c.status);
        TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw"));
        ASSERT_NE(window, nullptr);
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("sta0")));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText().ToString(), BurnStatusText(c.status));
        const TView* seen = window->FindSubView(c.failureInFront ? FOUR_CHAR_CODE("fail") : FOUR_CHAR_CODE("succ"));
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->GetLocation().v, 126);
        auto* picture = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("view")));
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->GetOffscreen(), nullptr);
        EXPECT_NE(picture->GetOffscreen(), getCDOffscreen()) << "a copy of its own";
        tPrintQuantityInfo after{};
        getPrintCount(&after, false, false);
        EXPECT_EQ(after.discsBurnedCount - before.discsBurnedCount, c.discs);
    }
    TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw"));
    window->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("trya")), nullptr);
    EXPECT_EQ(burned.size(), 1u);
    EXPECT_FALSE(window->IsShown());
    application.reset();
}

} // namespace flashoutput
