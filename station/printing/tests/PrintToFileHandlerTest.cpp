// The print-to-file handler's own work in the foreground: a composed page saved as numbered files in the
// print-to-file folder, turned to the wanted orientation when the settings ask for it, and the order mode's copy of
// the picture's own file.

#include "foundation/ColorProfiles.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "prefs/FolderReferences.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/tests/OutsideTools.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TPrintToFileHandler.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <cstring>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

void setPascal(unsigned char* field, const std::string& text) {
    field[0] = static_cast<unsigned char>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class PrintToFileHandlerTest : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.printtofilehandler");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fSaved = *getMyPrintToFilePrefs();
        setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
        fs::create_directories(output());
        SaveFSSpecAsAliasHandle(specIn(tree(), "Output"), kPrintToFileFolderAliasID);
        setPascal(fCanvas.name, "5x7");
        setPrintImageInfoDoPrintQuantity(1);
        // Colour management off: the pages are saved as composed.
        ColorSyncReaders colorSync;
        colorSync.colorSyncPrefs = [this] { return fColorSync.data(); };
        colorSync.printerType = [] { return SInt16(17); };
        colorSync.status = [](ConstStr255Param) {};
        InstallColorSyncReaders(colorSync);
    }
    void TearDown() override {
        ResetColorSyncReaders();
        setPrintImageInfoDoPrintQuantity(1);
        *getMyPrintToFilePrefs() = fSaved;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PrintingTest::TearDown();
    }

    fs::path output() const { return tree() / "Output"; }
    Names outputFiles() const {
        Names names;
        for (const auto& entry : fs::directory_iterator(output()))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::unique_ptr<TNelvPrintHandler> handler(SInt16 kind = 17) {
        return std::unique_ptr<TNelvPrintHandler>(CreatePrintHandler(kind, &fCanvas));
    }
    static GWorldPtr page(SInt16 width, SInt16 height) {
        const Rect bounds{0, 0, height, width};
        const RGBColor grey{0x8000, 0x8000, 0x8000};
        return myNewColoredGWorld(&bounds, &grey);
    }
    // Width and height from a PNG's header.
    static std::pair<int, int> pngSize(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        auto big = [&](int at) {
            return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        return {big(16), big(20)};
    }

    tNewCanvasSizesVersion14 fCanvas{};
    tPrintToFilePrefs fSaved{};
    std::vector<UInt8> fColorSync = std::vector<UInt8>(kColorSyncPrefsSize, 0);
    ImageFileTestReaders fImageReaders;
};

// Every print-to-file kind gets the handler, and a set kind is never in the order mode (that is kind 17's).
TEST_F(PrintToFileHandlerTest, EveryPrintToFileKindGetsTheHandler) {
    getMyPrintToFilePrefs()->namingMode = kPrintToFileNameCopyPicture;
    for (SInt16 kind : {17, 25, 26, 27, 28}) {
        auto made = handler(kind);
        auto* toFile = dynamic_cast<TPrintToFileHandler*>(made.get());
        ASSERT_NE(toFile, nullptr) << kind;
        EXPECT_EQ(toFile->IsOrderMode(), kind == 17) << kind;
    }
}

TEST_F(PrintToFileHandlerTest, EachCopyIsSavedUnderTheNextFreeNumber) {
    struct Case {
        const char* name;
        SInt16 quantity;
        Names before;
        Names after;
    } cases[] = {
        {"three copies into an empty folder", 3, {}, {"Print_1.png", "Print_2.png", "Print_3.png"}},
        {"a quantity of 0 saves once", 0, {}, {"Print_1.png"}},
        {"taken numbers are passed over", 2, {"Print_1.png"}, {"Print_1.png", "Print_2.png", "Print_3.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(output());
        fs::create_directories(output());
        for (const std::string& name : c.before)
            filetest::writeFile(output() / name, "taken");
        tPrintToFilePrefs& settings = *getMyPrintToFilePrefs();
        settings.fileFormat = 9;
        setPascal(settings.extension, ".png");
        setPrintImageInfoDoPrintQuantity(c.quantity);
        EXPECT_EQ(handler()->DoPrint(page(30, 20), false), 0);
        EXPECT_EQ(outputFiles(), c.after);
    }
    EXPECT_TRUE(messages().empty());
}

// The files saved open in the outside tools as what their type says, at the page's size.
TEST_F(PrintToFileHandlerTest, TheSavedFilesOpenInOutsideTools) {
    if (!inputtest::installed("identify"))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    const struct {
        SInt16 format;
        const char* extension;
        const char* file;
        const char* identified;
    } cases[] = {{2, ".tif", "Print_1.tif", "30 20 TIFF"},
                 {3, ".jpg", "Print_1.jpg", "30 20 JPEG"},
                 {9, ".png", "Print_1.png", "30 20 PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        fs::remove_all(output());
        fs::create_directories(output());
        tPrintToFilePrefs& settings = *getMyPrintToFilePrefs();
        settings.fileFormat = c.format;
        setPascal(settings.extension, c.extension);
        ASSERT_EQ(handler()->DoPrint(page(30, 20), false), 0);
        const std::string file = (output() / c.file).string();
        EXPECT_EQ(inputtest::commandOutput("identify -format '%w %h %m' '" + file + "' 2>&1"), c.identified);
        if (c.format == 2 && inputtest::installed("tiffinfo")) {
            const std::string info = inputtest::commandOutput("tiffinfo '" + file + "' 2>&1");
            EXPECT_NE(info.find("Image Width: 30 Image Length: 20"), std::string::npos) << info;
        }
    }
}

TEST_F(PrintToFileHandlerTest, APageOfTheOtherOrientationIsTurnedOnlyWhenTheSettingsSaySo) {
    struct Case {
        SInt16 width, height, wanted, rotate;
        std::pair<int, int> saved;
    } cases[] = {
        {60, 40, 2, 1, {40, 60}}, // landscape, portrait wanted: turned
        {60, 40, 2, 0, {60, 40}}, // the flag clear: as composed
        {40, 60, 1, 1, {60, 40}}, // portrait, landscape wanted: turned
        {60, 40, 1, 1, {60, 40}}, // already landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " wanted " << c.wanted);
        fs::remove_all(output());
        fs::create_directories(output());
        tPrintToFilePrefs& settings = *getMyPrintToFilePrefs();
        settings.fileFormat = 9;
        setPascal(settings.extension, ".png");
        settings.wantedOrientation = c.wanted;
        settings.forceOrientation = c.rotate;
        ASSERT_EQ(handler()->DoPrint(page(c.width, c.height), false), 0);
        ASSERT_EQ(outputFiles(), Names{"Print_1.png"});
        EXPECT_EQ(pngSize(output() / "Print_1.png"), c.saved);
    }
}

TEST_F(PrintToFileHandlerTest, NoPageNoFolderOrAFailedSaveIsAFailedPrint) {
    // No page, and a folder whose stored reference finds nothing: -1 without a message.
    EXPECT_EQ(handler()->DoPrint(nullptr, false), -1);
    fs::remove_all(output());
    EXPECT_EQ(handler()->DoPrint(page(10, 10), false), -1);
    EXPECT_TRUE(messages().empty());
    // A folder no file can be written into, whoever runs the test: the message, and the print is not reported as
    // done.
    SaveFSSpecAsAliasHandle(specIn("/", "proc"), kPrintToFileFolderAliasID);
    getMyPrintToFilePrefs()->fileFormat = 9;
    setPascal(getMyPrintToFilePrefs()->extension, ".png");
    EXPECT_EQ(handler()->DoPrint(page(10, 10), false), -1);
    EXPECT_EQ(messages(), Names{"An error occured while trying to save the file!"});
}

// A preview asked of the handler shows the page on screen, which takes it over, and answers what the preview
// answered (102: the operator killed it); nothing is saved. Without a page nothing is shown.
TEST_F(PrintToFileHandlerTest, APreviewShowsThePageOnScreenAndSavesNothing) {
    std::vector<std::pair<int, int>> shown;
    SInt16 answer = 0;
    const PreviewWindowCalls kept = SetPreviewWindowCalls({});
    PreviewWindowCalls withPreview = kept;
    withPreview.printPreviewWithSlideWindow = [&](GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns,
                                                  TImageFileObject*, TImageFileObject*) {
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(rows * columns, 1);
        const Rect bounds = myGetPortRect(first);
        shown.emplace_back(bounds.right - bounds.left, bounds.bottom - bounds.top);
        myDisposeGWorld(first, false);
        return answer;
    };
    SetPreviewWindowCalls(withPreview);
    for (const SInt16 preview : {SInt16(0), SInt16(102)}) {
        answer = preview;
        EXPECT_EQ(handler()->DoPrint(page(30, 20), true), preview);
    }
    EXPECT_EQ(handler()->DoPrint(nullptr, true), 0);
    SetPreviewWindowCalls(kept);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{30, 20}, {30, 20}}));
    EXPECT_TRUE(outputFiles().empty());
    EXPECT_TRUE(messages().empty());
}

// Any handler saves a composed page as the file the operator chose, with the current save-as type, and counts one
// page saved to a file; a file that cannot be made is a failure and nothing is counted.
TEST_F(PrintToFileHandlerTest, TheBaseHandlerSavesAPageAsTheChosenFile) {
    const short savedType = getCurrentSaveAsType();
    setCurrentSaveAsType(9);
    auto savedToFile = [] {
        auto record = std::make_unique<tPrintQuantityInfo>();
        return getPrintCount(record.get(), false, false) == 0 ? record->savedToFileCount : 0u;
    };
    const UInt32 before = savedToFile();
    std::unique_ptr<TNelvPrintHandler> base = handler(11);
    EXPECT_TRUE(base->PrintToFile(page(120, 80), CFSSpec_AC(specIn(output(), "Chosen.png"))));
    EXPECT_EQ(outputFiles(), Names{"Chosen.png"});
    EXPECT_EQ(pngSize(output() / "Chosen.png"), std::make_pair(120, 80));
    EXPECT_EQ(savedToFile(), before + 1);
    // The same name again replaces the file the operator chose.
    EXPECT_TRUE(base->PrintToFile(page(60, 40), CFSSpec_AC(specIn(output(), "Chosen.png"))));
    EXPECT_EQ(outputFiles(), Names{"Chosen.png"});
    EXPECT_EQ(pngSize(output() / "Chosen.png"), std::make_pair(60, 40));
    FSSpec missing = specIn(output(), "Chosen.png");
    missing.parID = 0x7FFF0000; // a folder that does not exist
    EXPECT_FALSE(base->PrintToFile(page(60, 40), CFSSpec_AC(missing)));
    EXPECT_FALSE(base->PrintToFile(nullptr, CFSSpec_AC(specIn(output(), "None.png"))));
    EXPECT_EQ(savedToFile(), before + 2);
    setCurrentSaveAsType(savedType);
}

// A page saved to a file from the dispatcher: the station's save dialog names the file first (the first type of
// its pop-up, no conversion, saves JPEG), and only then is the page composed and saved; a cancelled dialog is a
// print that did not happen, with nothing composed.
TEST_F(PrintToFileHandlerTest, APageSavedToAFileIsNamedFirstThenComposedAndSaved) {
    fs::create_directories(tree() / "Templates");
    StationFolderReaders readers;
    readers.templatesFolder = [this] {
        const FSSpec inside = specIn(tree() / "Templates", "x");
        FSSpec folder{};
        folder.vRefNum = inside.vRefNum;
        folder.parID = inside.parID;
        return folder;
    };
    InstallStationFolderReaders(readers);
    {
        CList_AC objects;
        TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(72)));
        back->fColor = RGBColor{0, 0, 0xFFFF};
        objects.InsertLast(back);
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, tLayoutPage{72, 144, 2, 1, 72}, objects);
        DeleteLayoutObjectList(&objects);
        const std::vector<UInt8>& bytes = stream.GetBuffer();
        filetest::writeFile(tree() / "Templates" / "blue",
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    setPascal(fCanvas.templateFile.name, "blue");
    fCanvas.printMode = 3;
    fCanvas.resolution = 100;
    fCanvas.color = 1;
    getMyOutputPrefs()->saveAsFileType = 1;
    struct Dialog {
        bool confirmed;
        short typeChosen;
        std::vector<std::string> extensions;
    } dialog{false, 1, {}};
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    calls.chooseSaveFile = [&](const CStr255_AC& extension, FSSpec& file) {
        dialog.extensions.push_back(extension.ToString());
        EXPECT_EQ(getCurrentSaveAsType(), 1) << "the dialog opens on the output settings' type";
        setCurrentSaveAsType(dialog.typeChosen);
        file = specIn(output(), "Page.jpg");
        return dialog.confirmed;
    };
    InstallPrintDispatcherCalls(calls);
    tCanvasPrintJob job{};
    job.kind = 11;
    job.canvas = &fCanvas;
    job.imageNumber = 1;
    job.toFile = true;
    EXPECT_EQ(calls.printInForeground(job), -1);
    EXPECT_EQ(outputFiles(), Names{});
    dialog.confirmed = true;
    EXPECT_EQ(calls.printInForeground(job), 0);
    EXPECT_EQ(getCurrentSaveAsType(), 3);
    ASSERT_EQ(outputFiles(), Names{"Page.jpg"});
    EXPECT_EQ(dialog.extensions.size(), 2u);
    EXPECT_TRUE(alerts->requests().empty());
    // The same page composed for a preview: at the preview settings' resolution, or at 72 dpi without 'lowr'.
    tPreviewPrefStruct* preview = getMyPreviewPrefs();
    const tPreviewPrefStruct kept = *preview;
    struct Size {
        SInt16 highRes, dpi;
        bool preview;
        int width, height;
    } sizes[] = {{1, 150, true, 300, 150}, {0, 150, true, 144, 72}, {1, 150, false, 200, 100}};
    for (const Size& size : sizes) {
        preview->highResPrintPreview = size.highRes;
        preview->printPreviewDpi = size.dpi;
        GWorldPtr composed = handler(11)->PrepareForPrint(1, size.preview);
        ASSERT_NE(composed, nullptr);
        const Rect bounds = myGetPortRect(composed);
        EXPECT_EQ(bounds.right - bounds.left, size.width);
        EXPECT_EQ(bounds.bottom - bounds.top, size.height);
        myDisposeGWorld(composed, false);
    }
    // A preview through the dispatcher's foreground road is shown in the print preview, which takes the page:
    // 0, or 102 when the operator killed it; nothing is saved.
    preview->highResPrintPreview = 0;
    std::vector<std::pair<int, int>> shown;
    SInt16 answer = 0;
    const PreviewWindowCalls keptPreview = SetPreviewWindowCalls({});
    PreviewWindowCalls withPreview = keptPreview;
    withPreview.printPreviewWithSlideWindow = [&](GWorldPtr first, GWorldPtr, SInt16, SInt16, TImageFileObject*,
                                                  TImageFileObject*) {
        const Rect bounds = myGetPortRect(first);
        shown.emplace_back(bounds.right - bounds.left, bounds.bottom - bounds.top);
        myDisposeGWorld(first, false);
        return answer;
    };
    SetPreviewWindowCalls(withPreview);
    job.toFile = false;
    job.preview = true;
    EXPECT_EQ(calls.printInForeground(job), 0);
    answer = 102;
    EXPECT_EQ(calls.printInForeground(job), 102);
    SetPreviewWindowCalls(keptPreview);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{144, 72}, {144, 72}}));
    EXPECT_EQ(outputFiles(), Names{"Page.jpg"});
    *preview = kept;
    ResetPrintDispatcherCalls();
    ResetStationFolderReaders();
}

TEST_F(PrintToFileHandlerTest, TheOrderModeCopiesThePicturesOwnFile) {
    fs::create_directories(tree() / "Sitting");
    filetest::writeFile(tree() / "Sitting" / "IMG_0042.jpg", "the picture's bytes");
    TNELVFileHandler input;
    setCurrentInputHandler(&input);
    ASSERT_TRUE(input.AddToList(new TFile(specIn(tree() / "Sitting", "IMG_0042.jpg"))));
    input.SetCurrentFile(1);
    getMyPrintToFilePrefs()->namingMode = kPrintToFileNameCopyPicture;
    setPrintImageInfoDoPrintQuantity(2);

    // A preview shows that it cannot be done and copies nothing.
    EXPECT_EQ(handler()->PrepareForPrint(1, true), nullptr);
    EXPECT_EQ(messages(), Names{"Can not do a preview!"});
    EXPECT_TRUE(outputFiles().empty());
    // Each order of the picture is its own copy, numbered on; nothing is composed and DoPrint has nothing to do.
    for (int order = 0; order < 2; ++order) {
        auto made = handler();
        EXPECT_EQ(made->PrepareForPrint(1, false), nullptr);
        EXPECT_EQ(made->DoPrint(nullptr, false), 0);
    }
    EXPECT_EQ(outputFiles(), (Names{"5x7_2_IMG_0042_1.jpg", "5x7_2_IMG_0042_2.jpg"}));
    std::ifstream in(output() / "5x7_2_IMG_0042_1.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the picture's bytes");
    // The dispatcher's road to it: an order-file canvas's originals go through the handler.
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    ASSERT_TRUE(calls.copyOriginals);
    tCanvasPrintJob job{17, &fCanvas, 1, false, false, true, false, {}};
    EXPECT_EQ(calls.copyOriginals(job), 0);
    EXPECT_EQ(outputFiles().size(), 3u);
    job.kind = 25; // a set's canvas has no order mode
    EXPECT_EQ(calls.copyOriginals(job), -1);
    input.ClearFileList();
    setCurrentInputHandler(nullptr);
}

} // namespace
