// The station's outputs through the started station's wiring. Printing on a system printer: the preview window gets
// the system printer's print view and handlers; a print command composes the system-print canvas's page and prints
// it on a CUPS server of the test's own with what the print dialog chose (printer, copies, paper), keeps that
// choice in the print-dialog settings file, and a later print of one copy goes without the dialog. A sitting's
// backup entry backs the list's pictures up.
#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TEditText.h"
#include "platform/printing/PrintDialog.h"
#include "platform/testing/PrivateCupsServer.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/ChooserPrefs.h"
#include "station/app/ScriptCommands.h"
#include "station/app/ShellGlobals.h"
#include "station/input/InputHandlerReaders.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/CDOutput.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/SystemPrintHandlers.h"
#include "station/printing/TPrintView.h"
#include "station/program/tests/StationTestFixture.h"

#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The print dialog as an operator answers it: the choice given, or a cancel; each dialog shown is noted.
class ScriptedPrintDialog final : public printing::PrintDialogPresenter {
public:
    bool run(const std::string& name, printing::PrintSettings& settings) override {
        shown.push_back(settings);
        names.push_back(name);
        if (cancel)
            return false;
        settings = choice;
        return true;
    }
    printing::PrintSettings choice;
    bool cancel = false;
    std::vector<printing::PrintSettings> shown;
    std::vector<std::string> names;
};

class StationOutputs : public StationStartUp {
protected:
    StationOutputs() {
        StartUp();
        fSavedTemplates = gTemplateFSSpec;
        fSavedCurrentCanvas = getCurrentCanvas();
        fSavedCanvas = *systemPrintCanvas();
        fSavedKind = getMyPrinterType();
        fSavedChooser = *getMyChooserPrefs();
        fs::create_directories(fTemp.path() / "templates");
        fs::create_directories(fTemp.path() / "pictures");
        gTemplateFSSpec = folderRef(fTemp.path() / "templates");
        fDialog = std::make_shared<ScriptedPrintDialog>();
        printing::SetPrintDialogPresenter(fDialog);
        fAlerts->clear();
    }
    ~StationOutputs() override {
        printing::SetPrintDialogPresenter(nullptr);
        gDidSelectedChooser = false;
        gTemplateFSSpec = fSavedTemplates;
        *systemPrintCanvas() = fSavedCanvas;
        SetCurrentCanvas(fSavedCurrentCanvas);
        *getMyChooserPrefs() = fSavedChooser;
        setMyPrinterType(fSavedKind);
    }

    static FSSpec folderRef(const fs::path& folder) {
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID)) << folder;
        spec.vRefNum = vRefNum;
        spec.parID = dirID;
        return spec;
    }
    static FSSpec fileSpec(const fs::path& file) {
        const FSSpec folder = folderRef(file.parent_path());
        FSSpec spec{};
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(file.filename().string()), &spec);
        return spec;
    }
    // A 6 by 4 inch template of one frame over the whole page, as the system-print canvas's (kind 8, 100 dpi), and
    // one picture in the list.
    void prepareCanvas() {
        CList_AC objects;
        auto* frame = new TImageObject;
        frame->IImageObject(CLongRect_AC(LayoutFixed(0), LayoutFixed(0), LayoutFixed(432), LayoutFixed(288)));
        objects.InsertLast(frame);
        tLayoutPage page;
        page.pageWidth = 432;
        page.pageHeight = 288;
        page.widthInches = 6;
        page.heightInches = 4;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        DeleteLayoutObjectList(&objects);
        std::ofstream(fTemp.path() / "templates/Print 6x4", std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
        // The system printer's first canvas is the current one, as the print toolbar's canvas pop-up makes it
        // again when the preview window opens.
        setMyPrinterType(8);
        setMyCanvasSize(1);
        tNewCanvasSizesVersion14* canvas = systemPrintCanvas();
        SetCurrentCanvas(canvas);
        canvas->templateFile = fileSpec(fTemp.path() / "templates/Print 6x4");
        canvas->resolution = 100;
        canvas->printMode = 1;
        canvas->repeat = 0;
        canvas->color = 1;
        canvas->mirror = 0;
        canvas->tone = 0;
        setMyChooserPrefToFactoryDefaults(getMyChooserPrefs());
        const fs::path picture = fTemp.path() / "pictures/p1.jpg";
        testing_support::WriteBytes(picture, testing_support::EncodeGrayJPEG(60, 40));
        TNELVFileHandler* handler = getCurrentInputHandler();
        handler->RemoveMarkedImages(kRemoveAllCommand);
        ASSERT_TRUE(handler->AddFileToList(fileSpec(picture)));
        handler->SetCurrentFile(1);
    }
    TPreviewImageWindow* openPreview() {
        SetupGlobal4WindowSizes();
        auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
        if (window != nullptr)
            window->Open();
        return window;
    }

    FSSpec fSavedTemplates{};
    static tNewCanvasSizesVersion14* systemPrintCanvas() { return &getThePrinterCanvas(8)[0]; }

    tNewCanvasSizesVersion14* fSavedCurrentCanvas = nullptr;
    tNewCanvasSizesVersion14 fSavedCanvas{};
    tPrinterType fSavedKind = 0;
    tChooserPreferences fSavedChooser{};
    std::shared_ptr<ScriptedPrintDialog> fDialog;
};

// The preview window's system-print handlers come through the wiring with the window; as it closes, the
// handler's settings are kept for the next window.
TEST_F(StationOutputs, ThePreviewWindowGetsItsPrintHandlersThroughTheWiring) {
    TPreviewImageWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<TChooserPrint*>(window->GetPrintView()), nullptr) << "view 1009";
    ASSERT_NE(window->GetStdPrintHandler(), nullptr);
    EXPECT_EQ(PreviewSystemPrintHandler(), window->GetStdPrintHandler());
    EXPECT_EQ(PreviewSystemPrintHandler()->GetDocName(), "Nelv-2000 Composite Page");
    // The settings the handler holds as the window closes are kept for the next window's.
    PreviewSystemPrintHandler()->SetPrintInfo({"Station_Printer", "media=A6"});
    window->Close();
    EXPECT_EQ(PreviewSystemPrintHandler(), nullptr) << "no preview window, no handler";
    EXPECT_TRUE(messages().empty()) << messages().front();
    TPreviewImageWindow* next = openPreview();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(PreviewSystemPrintHandler(), nullptr);
    EXPECT_EQ(PreviewSystemPrintHandler()->GetPrintInfo().destination, "Station_Printer");
    EXPECT_EQ(PreviewSystemPrintHandler()->GetPrintInfo().options, "media=A6");
    next->Close();
}

// The print with the dialog prints on the printer, with the copies and the paper chosen there; the choice is kept
// (the next preview window's handler reads it, and a kind-8 job keeps it), and the next print of one copy goes
// without the dialog. A cancelled dialog prints nothing.
TEST_F(StationOutputs, APrintGoesThroughTheDialogOnceAndPrintsWithItsChoice) {
    PrivateCupsServer server(fTemp.path() / "cups", "Station_Printer");
    if (!server.Running())
        GTEST_SKIP() << "no private CUPS server: " << server.Why();
    prepareCanvas();
    TPreviewImageWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(PreviewSystemPrintHandler(), nullptr);

    fDialog->cancel = true;
    window->DoMenuCommand(cPrintOne);
    EXPECT_EQ(fDialog->shown.size(), 1u) << "no print through the dialog yet: 177 asks too";
    EXPECT_FALSE(gDidSelectedChooser);
    EXPECT_FALSE(server.WaitForJobFile(1, 300ms)) << "a cancelled dialog prints nothing";

    fDialog->cancel = false;
    fDialog->choice = {"Station_Printer", "copies=2 media=A5"};
    window->DoMenuCommand(cPrint);
    ASSERT_EQ(fDialog->shown.size(), 2u);
    EXPECT_EQ(fDialog->names.back(), "Nelv-2000 Composite Page");
    EXPECT_TRUE(gDidSelectedChooser);
    ASSERT_TRUE(server.WaitForJobFile(1, 10s)) << messages().size();
    const std::string options = server.JobOptions(1);
    EXPECT_EQ(options.rfind("copies=2 ", 0), 0u) << options;
    EXPECT_NE(options.find("media=A5"), std::string::npos) << options;
    // A5 at the 72 dpi of the factory page setup (the queue tells no resolution); the 6 × 4 inch page at 100 dpi
    // turned to the paper's portrait and centred at 288 × 432.
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(server.JobFile(1), &info), noErr);
    EXPECT_EQ(info.width, 419);
    EXPECT_EQ(info.height, 595);
    const Rect bounds{0, 0, SInt16(info.height), SInt16(info.width)};
    GWorldPtr printed = myNewGWorld(&bounds);
    ASSERT_EQ(imaging::DrawImageFile(server.JobFile(1), printed, &info), noErr);
    const auto pixel = [&](int x, int y) {
        PixMapHandle pixels = GetGWorldPixMap(printed);
        const UInt8* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + y * GetPixRowBytes(pixels);
        return std::array<int, 3>{row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    };
    const std::array<int, 3> white{255, 255, 255};
    EXPECT_EQ(pixel(60, 80), white) << "left of the page";
    EXPECT_NE(pixel(209, 297), white) << "the picture in the middle";
    myDisposeGWorld(printed, false);

    // The choice is kept for the next window and for the processor's jobs.
    EXPECT_TRUE(messages().empty()) << messages().front();
    FSSpec settingsFile{};
    ASSERT_TRUE(GetChooserPrinterPrefFile(&settingsFile));
    EXPECT_EQ(ReadSavedPrintRecord(settingsFile), PreviewSystemPrintHandler()->GetPrintRecord());
    printing::PrintSettings kept;
    const std::vector<UInt8> record = CurrentSystemPrintRecord();
    ASSERT_TRUE(printing::DecodePrintSettings(record.data(), record.size(), kept));
    EXPECT_EQ(kept.destination, "Station_Printer");
    EXPECT_EQ(kept.options, "copies=2 media=A5");

    window->DoMenuCommand(cPrintOne);
    EXPECT_EQ(fDialog->shown.size(), 2u) << "one copy without the dialog once one went through it";
    ASSERT_TRUE(server.WaitForJobFile(2, 10s));
    EXPECT_NE(server.JobOptions(2).find("media=A5"), std::string::npos) << server.JobOptions(2);
    window->Close();

    TPreviewImageWindow* next = openPreview();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(PreviewSystemPrintHandler(), nullptr);
    EXPECT_EQ(PreviewSystemPrintHandler()->GetPrintInfo().destination, "Station_Printer");
    next->Close();
}

// A template page larger than the paper asks first (alert 1008); its second button cancels before the dialog.
TEST_F(StationOutputs, APageLargerThanThePaperAsksBeforeTheDialog) {
    PrivateCupsServer server(fTemp.path() / "cups", "Station_Printer");
    if (!server.Running())
        GTEST_SKIP() << "no private CUPS server: " << server.Why();
    prepareCanvas();
    TPreviewImageWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(PreviewSystemPrintHandler(), nullptr);
    // A6 (4.1 × 5.8 inches) is smaller than the 6 × 4 inch page however it is turned.
    PreviewSystemPrintHandler()->SetPrintInfo({"Station_Printer", "media=A6"});
    fAlerts->answer(2);
    window->DoMenuCommand(cPrint);
    EXPECT_TRUE(fDialog->shown.empty()) << "cancelled before the dialog";
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{1008});
    EXPECT_FALSE(server.WaitForJobFile(1, 300ms));
    window->Close();
}

// A sitting's backup entry runs the backup command over the current list: the pictures' files land in the
// entry's backup folder, whole.
TEST_F(StationOutputs, ABackupEntryBacksTheListsPicturesUp) {
    prepareCanvas();
    const auto& runBackup = GetInputHandlerCalls().runBackup;
    ASSERT_TRUE(runBackup);
    fs::create_directories(fTemp.path() / "backup");
    const tBackupFilesStruct kept = *getMyBackUpPrefs(2);
    tBackupFilesStruct& record = *getMyBackUpPrefs(2);
    record = tBackupFilesStruct{};
    const FSSpec folder = folderRef(fTemp.path() / "backup");
    record.folderVRefNum = folder.vRefNum;
    record.folderDirID = folder.parID;
    record.folderName[0] = 6;
    std::memcpy(record.folderName + 1, "backup", 6);
    record.fileType = 1;
    record.whatChoice = 1;
    runBackup(2, false);
    *getMyBackUpPrefs(2) = kept;
    ASSERT_TRUE(fs::exists(fTemp.path() / "backup/p1.jpg"));
    std::ifstream a(fTemp.path() / "backup/p1.jpg", std::ios::binary),
        b(fTemp.path() / "pictures/p1.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

// Template printing asks the page being composed for each frame's chroma-key picture; outside a composition there
// is none.
TEST_F(StationOutputs, TheChromaKeyPictureComesFromThePageBeingComposed) {
    const auto& next = GetFramePreviewCalls().nextChromaKeyPicture;
    ASSERT_TRUE(next);
    EXPECT_EQ(TPrintView::Composing(), nullptr);
    EXPECT_EQ(next(false), -1);
}

// A CD print's end through the wiring: the CD folder goes to the real disc-burning helper, launched from the
// application folder, which burns it onto a file standing in for a disc and tells the station; the statuses reach
// the burn-status window, which ends with the CD ready.
TEST_F(StationOutputs, ACDFolderIsBurnedByTheHelperAndItsStatusesShow) {
    const fs::path runtime = fTemp.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* keptRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = keptRuntime != nullptr ? keptRuntime : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const fs::path disc = fTemp.path() / "disc.iso";
    setenv("NELV_DATABURN_DRIVE", ("stdio:" + disc.string()).c_str(), 1);
    fs::create_directory_symlink(nelvTestPath("NELV_DATABURN_BUNDLE"), fApplicationFolder / "Nelv-DataBurn.app");
    const tCDWritePrefs keptCD = *getMyCDWritePrefs();
    getMyCDWritePrefs()->cdName[0] = 7;
    std::memcpy(getMyCDWritePrefs()->cdName + 1, "CD Test", 7);
    {
        const std::unique_ptr<ipc::CommandServer> server = StartScriptCommandServer(StationCommandSocket());
        ASSERT_NE(server, nullptr);
        const auto& prepare = InstalledPrintDispatcherCalls().prepareCD;
        const auto& finish = InstalledPrintDispatcherCalls().finishCD;
        ASSERT_TRUE(prepare && finish);
        prepare();
        const FSSpec folder = CDWorkingFolder();
        ASSERT_NE(folder.vRefNum, 0);
        const std::optional<fs::path> path = files::SpecPath(folder);
        ASSERT_TRUE(path);
        std::ofstream(*path / "Flash_1.jpg", std::ios::binary) << std::string(50000, 'c');
        EXPECT_EQ(finish(), 0);
        // The statuses are carried out between events, as the application's idle step does.
        std::string text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            ServePendingScriptCommands(*fStation);
            if (TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw")))
                if (auto* shown = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("sta0"))))
                    text = shown->GetText().ToString();
            if (text == BurnStatusText(1801))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(text, BurnStatusText(1801)) << "messages: " << messages().size();
        EXPECT_GT(fs::exists(disc) ? fs::file_size(disc) : 0, 50000u);
    }
    *getMyCDWritePrefs() = keptCD;
    unsetenv("NELV_DATABURN_DRIVE");
    if (kept.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

} // namespace
