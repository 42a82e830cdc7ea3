// The flash output of printer kind 4: the pictures written into the working folder of the miscellaneous folder
// (the pictures' own files with the keep-original format, the composed page otherwise), copied into the customer
// folder under the day's folder and the student's, and the records found by the canvas's name.
#include "station/printing/FlashOutput.h"

#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "foundation/TimeStrings.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TFile.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/SettingsRecords.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

} // namespace flashoutput
