// The station as a person meets it, on a real X display (Xvfb) with input from xdotool: its splash while it starts,
// its start window under its menu bar, the about window chosen from the menu bar, the quit, confirmed in alert
// 1000, and the list's pictures saved into the images folder from the preview window's file menu. A screenshot of
// each goes to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TViewServer.h"
#include "platform/processes/Processes.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/ModalScript.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/XvfbDisplay.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/TOutputPreferences.h"
#include "prefspanels/TPreferencesWindow.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SettingsFileCommands.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layoutkeying/ChromaKeyLargePreview.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/TPrintQueueWindow.h"
#include "station/program/StationHooks.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using displaytest::ClickAt;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
// While the start-up runs no command may run yet: only Qt's events are served.
const displaytest::Driver kQtOnly([] { QCoreApplication::processEvents(); });

// The station with a screenshot of its splash at the first status line after the settings are read.
class TShownStation : public TNelv2000Application {
public:
    explicit TShownStation(QtWindowPresenter& presenter) : fPresenter(presenter) {}
    void UpdateSplashScreenMessage(const CStr255_AC& text) override {
        TNelv2000Application::UpdateSplashScreenMessage(text);
        if (fSplashShot || GetSplashWindow() == nullptr || text.ToString() != "Read the Preferences from File\xC9")
            return;
        if (kQtOnly.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter.GetWidget(*GetSplashWindow())); }))
            fSplashShot = displaytest::SaveScreenshot(kOutput / "station-1-splash.png");
    }
    bool fSplashShot = false;

protected:
    // The test's process is no copy of the program: it takes no lock that a test of the lock could meet.
    bool IsAnotherCopyRunning() override { return false; }

private:
    QtWindowPresenter& fPresenter;
};

class StationOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    static void SetUpTestSuite() {
        InstallStationHooks();
        StartSuite("station_program_display_tests",
                   [] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar); });
    }

    StationOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void RegisterClasses() override {
        InstallStationDisplayPanels();
        RegisterMacAppClasses();
    }
    std::unique_ptr<TApplication> MakeApplication() override {
        auto station = std::make_unique<TShownStation>(*fPresenter);
        fStation = station.get();
        return station;
    }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        const fs::path applications = fTemp.path() / "Applications";
        fs::create_directories(applications / "Nelv-X.app/Contents/MacOS");
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X/Info.plist",
                      applications / "Nelv-X.app/Contents/Info.plist");
        // The about window's description and logo, as the bundle holds them.
        fs::create_directories(applications / "Nelv-X.app/Contents/Resources");
        for (const char* file : {"NewAboutBoxController.ui", "aboutLogo.png"})
            fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X" / file,
                          applications / "Nelv-X.app/Contents/Resources" / file);
        cocoa::SetExecutablePath(applications / "Nelv-X.app/Contents/MacOS/Nelv-X");
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.stationdisplay");
        setenv("XDG_DATA_HOME", (fTemp.path() / "data").c_str(), 1);
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        fApp.reset();
        deleteCacheFileHandler();
        delete setCurrentInputHandler(nullptr);
        ClearMenuBar();
        TearDownFramework();
        unsetenv("XDG_DATA_HOME");
        DropOwnDefaults();
        cocoa::SetExecutablePath({});
    }

    // The action of the menu bar's menu whose item's text begins with `text`, its menu open.
    QAction* OpenMenuItem(const char* menuTitle, const char* text) {
        QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
        if (!kDriver.ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }))
            return nullptr;
        QAction* title = nullptr;
        for (QAction* action : bar->actions())
            if (action->text() == QString::fromUtf8(menuTitle))
                title = action;
        if (title == nullptr || !kDriver.RunXdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))) ||
            !kDriver.ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }))
            return nullptr;
        for (QAction* action : title->menu()->actions())
            if (action->text().startsWith(QString::fromUtf8(text)))
                return action;
        return nullptr;
    }
    // xdotool's click in the middle of a view of a shown window.
    std::vector<std::string> ClickView(TWindow& window, const char (&id)[5]) const {
        TView* view = window.FindSubView(FOUR_CHAR_CODE(id));
        EXPECT_NE(view, nullptr) << id;
        if (view == nullptr)
            return {};
        CLongRect_AC extent;
        view->GetExtent(extent);
        return ClickAt(fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint()));
    }
    bool Shown(TWindow* window) const {
        return window != nullptr && window->IsShown() && displaytest::ShownOnDisplay(fPresenter->GetWidget(*window));
    }
    // Plays `input`, then waits until the alert it brings up shows, screenshots it and answers it with Return (its
    // default button), until `done`. The watch runs first: the alert's own loop starts inside the input's event.
    bool AnswerAlertOf(const std::vector<std::string>& input, const char* shot, const std::function<bool()>& done) {
        bool asked = false;
        pid_t answer = -1;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); !asked && dialog != nullptr && dialog->isVisible() &&
                                                                   dialog->windowHandle() != nullptr &&
                                                                   dialog->windowHandle()->isExposed()) {
                    asked = true;
                    dialog->activateWindow();
                    displaytest::SaveScreenshot(kOutput / shot);
                    answer = displaytest::SpawnXdotool(displaytest::KeyArgs("Return"));
                }
        });
        watch.start();
        const pid_t click = displaytest::SpawnXdotool(input);
        const bool ended = kDriver.ServeUntil(done);
        watch.stop();
        for (pid_t pid : {click, answer})
            if (pid > 0)
                waitpid(pid, nullptr, 0);
        return asked && ended;
    }
    // The hot-folder input (made anew) on that folder, copying into a sitting folder named by `customer` without
    // asking; null when the handler is not the hot folder's.
    TDummyCameraHandler* HotFolderInput(const fs::path& hotFolder, const std::string& customer) {
        getMyInputPrefs()->inputType = 14;
        getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("came");
        fStation->DoMenuCommand(cCreateInputHandler);
        auto* hot = dynamic_cast<TDummyCameraHandler*>(getCurrentInputHandler());
        fs::create_directories(hotFolder);
        FSSpec hotSpec{};
        SInt32 dirID = 0;
        if (hot == nullptr || !files::FolderID(hotFolder, &hotSpec.vRefNum, &dirID))
            return nullptr;
        hotSpec.parID = dirID;
        hot->SetHotFolderFSSpec(hotSpec);
        InputHandlerSettings().copyIntoSittingFolder = true;
        InputHandlerSettings().sourceIsHotFolder = true;
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        sitting.sittingFolderMode = 3;
        sitting.folderNameMode = 0;
        sitting.dontPromptForNames = 1;
        sitting.customerNameText[0] = UInt8(customer.size());
        std::copy(customer.begin(), customer.end(), sitting.customerNameText + 1);
        return hot;
    }
    // The sitting button starts the hot folder's sitting; three pictures dropped into the hot folder come into its
    // preview window. The preview window, or null (after a failure) when it did not show them.
    TPreviewImageWindow* SittingOfThreePictures(TWindow& start, const fs::path& hotFolder, TDummyCameraHandler& hot) {
        if (!kDriver.RunXdotool(ClickView(start, "stsi")))
            return nullptr;
        TPreviewImageWindow* preview = nullptr;
        const bool shown = kDriver.ServeUntil([&] {
            preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")));
            return Shown(preview);
        });
        EXPECT_TRUE(shown) << "the sitting did not open the preview window";
        if (!shown)
            return nullptr;
        for (int n = 1; n <= 3; ++n)
            testing_support::WriteBytes(hotFolder / ("IMG_000" + std::to_string(n) + ".JPG"),
                                        testing_support::EncodeGrayJPEG(432, 300));
        const bool taken = kDriver.ServeUntil([&] { return hot.GetNumberOfFiles() == 3; });
        EXPECT_TRUE(taken) << hot.GetNumberOfFiles();
        return taken ? preview : nullptr;
    }
    // The keys end the sitting in the preview window; the question about its pictures (window 'eras', posed inside
    // the key's event, so watched from a timer) is answered by keeping them. True when the keys were typed and
    // `done` came about.
    bool EndTheSittingKeepingThePictures(const std::string& keys, const std::function<bool()>& done) {
        pid_t keep = -1;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (TWindow* ask = FindWindowWithIdentifier(FOUR_CHAR_CODE("eras")); keep < 0 && Shown(ask))
                keep = displaytest::SpawnXdotool(ClickView(*ask, "main"));
        });
        watch.start();
        const bool ended = kDriver.RunXdotool(displaytest::KeyArgs(keys)) && kDriver.ServeUntil(done);
        watch.stop();
        return kDriver.FinishXdotool(keep, {}) && ended;
    }
    // Escape in the preview window goes back to the start window, the sitting's pictures kept.
    bool EscapeKeepingThePictures(TPreviewImageWindow& preview) {
        preview.Select();
        return EndTheSittingKeepingThePictures("Escape", [this] { return Shown(GetStartWindow()); });
    }
    // The thumbnail window's strip of pictures, or null.
    static TN_UPThumbNailView* ThumbnailStrip() {
        TWindow* thumbnails = FindWindowWithIdentifier(FOUR_CHAR_CODE("tnwd"));
        return thumbnails != nullptr
                   ? dynamic_cast<TN_UPThumbNailView*>(thumbnails->FindSubView(FOUR_CHAR_CODE("n_up")))
                   : nullptr;
    }
    bool ClickItem(QAction* item) {
        QMenu* menu = qobject_cast<QMenu*>(item->parent());
        return menu != nullptr && kDriver.RunXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(item).center())));
    }

    // A template of one picture frame on a page of that size in the templates folder, a layout file of the editor's
    // type; its file, unnamed when it could not be made.
    static FSSpec TemplateOfOneFrame(const char* name, SInt32 width, SInt32 height) {
        CList_AC objects;
        objects.InsertLast(TImageObject::New(CLongRect_AC(Long2Fix(10), Long2Fix(10), Long2Fix(290), Long2Fix(422))));
        tLayoutPage page;
        page.pageWidth = width;
        page.pageHeight = height;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        DeleteLayoutObjectList(&objects);
        FSSpec layout{};
        if (FSMakeFSSpec(gTemplateFSSpec.vRefNum, gTemplateFSSpec.parID, CStr255_AC(name), &layout) != fnfErr ||
            FSpCreate(&layout, kLayoutFileCreator, FOUR_CHAR_CODE("tmpl"), 0) != noErr)
            return {};
        const std::optional<fs::path> path = files::SpecPath(layout);
        if (!path)
            return {};
        std::ofstream(*path, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()),
                   std::streamsize(stream.GetBuffer().size()));
        return layout;
    }
    // Packages of one print each on a dye-sublimation printer's canvas 1 with a one-picture template, printed in the
    // background into a spool folder (by default one of the test's own) without questions; the spool folder, empty
    // when it could not be set up.
    fs::path PackagesPrintedIntoASpool(const std::vector<const char*>& names, fs::path spool = {}) {
        const char* templateName = "Portrait template";
        if (TemplateOfOneFrame(templateName, 300, 432).name[0] == 0)
            return {};
        tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(1);
        if (canvases == nullptr || !SpecifyPackageFile())
            return {};
        initializeCanvasStruct(&canvases[0]);
        canvases[0].inUse = 1;
        canvases[0].resolution = 300;
        canvases[0].templateFile.name[0] = UInt8(std::strlen(templateName));
        std::memcpy(canvases[0].templateFile.name + 1, templateName, canvases[0].templateFile.name[0]);
        for (const char* name : names) {
            tPrintPackage package{};
            package.name[0] = UInt8(std::strlen(name));
            std::memcpy(package.name + 1, name, package.name[0]);
            package.itemCount = 1;
            package.items[0].kind = 1;
            package.items[0].slot = 1;
            package.items[0].quantity = 1;
            if (!writePackage(package, SInt16(GetNumberOfPackages() + 1), true))
                return {};
        }
        if (spool.empty())
            spool = fTemp.path() / "spool";
        fs::create_directories(spool);
        FSSpec spoolSpec{};
        SInt32 spoolID = 0;
        if (!files::FolderID(spool, &spoolSpec.vRefNum, &spoolID))
            return {};
        tPrintServerPrefs* server = getMyPrintServerPrefs();
        server->spoolVRefNum = spoolSpec.vRefNum;
        server->spoolDirID = spoolID;
        server->backgroundPrinting = 1;
        server->autoLaunchProcessor = 0;
        if (createImageAndJobFolders() != noErr)
            return {};
        getMyPrintingPrefs()->askQuantity = 0;
        getMyPrintingPrefs()->askPackageNumber = 0;
        return spool;
    }
    // The files of a folder that are whole: no sidecar or other hidden file, none still being written under its
    // temporary name.
    static std::vector<fs::path> WholeFilesIn(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.rfind('.', 0) != 0 && name.rfind("TempFile", 0) != 0 &&
                name.rfind("Tempfile", 0) != 0)
                found.push_back(entry.path());
        }
        return found;
    }
    // The job files in the spool folder's print-jobs folder.
    static int JobCount(const fs::path& spool) {
        return int(WholeFilesIn(spool / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4")).size());
    }
    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    TShownStation* fStation = nullptr; // fApp
};

TEST_F(StationOnTheDisplay, ShowsItsSplashStartWindowMenuBarAndAboutWindowAndQuits) {
    // The splash while it starts.
    fStation->DoInitialState();
    EXPECT_TRUE(fStation->fSplashShot) << "the splash was not shown";

    // The start window under the menu bar.
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        TWindow* start = GetStartWindow();
        return start != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*start));
    })) << "the start window was not shown";
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return bar->isVisible() && bar->actions().size() == 3; }))
        << "the menu bar lacks its menus";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "station-2-start-window.png"));

    // The about window, chosen from the menu bar.
    QAction* about = OpenMenuItem("NELV-X", "About NELV-X");
    ASSERT_NE(about, nullptr) << "the about item was not found";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "station-3-menu.png"));
    ASSERT_TRUE(ClickItem(about));
    QPointer<QWidget> aboutWindow;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "NewAboutBoxController" && displaytest::ShownOnDisplay(widget))
                aboutWindow = widget;
        return aboutWindow != nullptr;
    })) << "the about window was not shown";
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr) << "the classic about window came up";
    EXPECT_EQ(aboutWindow->windowTitle().toStdString(), "About NELV-X (14.0)");
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "station-4-about.png"));
    // Its OK button, clicked, closes it.
    auto* ok = aboutWindow->findChild<QWidget*>("dismissButton");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(ok->mapToGlobal(ok->rect().center()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return aboutWindow.isNull() || !aboutWindow->isVisible(); }))
        << "OK did not close the about window";

    // Quit from the menu bar: alert 1000 asks, Return takes its default button, Quit.
    QAction* quit = OpenMenuItem("NELV-X", "Quit NELV-X");
    ASSERT_NE(quit, nullptr) << "the quit item was not found";
    bool asked = false;
    pid_t answer = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); !asked && dialog != nullptr && dialog->isVisible() &&
                                                               dialog->windowHandle() != nullptr &&
                                                               dialog->windowHandle()->isExposed()) {
                asked = true;
                dialog->activateWindow();
                displaytest::SaveScreenshot(kOutput / "station-5-quit-alert.png");
                answer = displaytest::SpawnXdotool(displaytest::KeyArgs("Return"));
            }
    });
    watch.start();
    ASSERT_TRUE(ClickItem(quit));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fStation->IsDone(); })) << "the quit did not end the loop";
    watch.stop();
    if (answer > 0)
        waitpid(answer, nullptr, 0);
    EXPECT_TRUE(asked) << "alert 1000 did not ask";
}

// The operator's road through the shell: the start window, its utilities button (the start window hides), the
// utilities window and the kiosk's windows, Escape back to the start window, its preview button and Command-0 back
// again, and its quit button confirmed in alert 1000.
TEST_F(StationOnTheDisplay, TheStartWindowOpensTheUtilitiesWindowAndQuitsFromItsButton) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()); })) << "the start window was not shown";
    TWindow* start = GetStartWindow();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-1-main-window.png"));

    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "util")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(gUtilitiesWindow); })) << "the utilities window was not shown";
    EXPECT_FALSE(start->IsShown()) << "the start window hides while the utilities window is open";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-2-utilities-window.png"));

    // The kiosk's windows fill the display: the e-mail start window, the folder and number windows over it, and the
    // customer's picture asked about.
    for (auto [view, shot] :
         {std::pair{1256, "shell-2a-email-start-window.png"}, std::pair{1258, "shell-2b-kiosk-folder-window.png"},
          std::pair{1257, "shell-2c-kiosk-number-window.png"}, std::pair{1259, "shell-2d-kiosk-picture-window.png"}}) {
        TWindow* kiosk = gViewServer->NewTemplateWindow(SInt16(view), nullptr);
        ASSERT_NE(kiosk, nullptr) << view;
        if (auto* picture = dynamic_cast<TOffscreenPicture*>(kiosk->FindSubView(FOUR_CHAR_CODE("pict")))) {
            const Rect bounds{0, 0, 300, 400};
            const RGBColor sky{0x6000, 0x9000, 0xE000};
            picture->SetOffscreen(myNewColoredGWorld(&bounds, &sky));
        }
        kiosk->Open();
        ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(kiosk); })) << view << " was not shown";
        kDriver.ServeUntil([] { return false; }, 500ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / shot));
        kiosk->SetFreeOnClosing(true);
        kiosk->Close();
    }
    gUtilitiesWindow->Select();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return gUtilitiesWindow == nullptr && Shown(start); }))
        << "Escape did not return to the start window";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-3-back-to-main-window.png"));

    // The preview button (set to open the preview window without pictures), then the window menu's start window.
    getMyPreviewImagePrefs()->previewImagesChoice = 4;
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "drdr")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"))); }))
        << "the preview window was not shown";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-3a-preview-window.png"));
    // The start window item's key equivalent, Command-0 (Control here).
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+0")));
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        return FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")) == nullptr && Shown(start);
    })) << "Command-0 did not return to the start window";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-3b-back-from-preview.png"));

    EXPECT_TRUE(AnswerAlertOf(ClickView(*start, "quit"), "shell-4-quit-alert.png", [&] { return fStation->IsDone(); }))
        << "the quit button did not ask in alert 1000 and end the loop";
}

// The operator's main road: the start window's sitting button starts a hot-folder sitting named by the customer's
// text, which opens its folder and the preview window; Command-0 ends the sitting and shows the start window again.
TEST_F(StationOnTheDisplay, TheSittingButtonStartsASittingInThePreviewAndCommandZeroEndsIt) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const std::string customer = "Lee Park";
    TDummyCameraHandler* hot = HotFolderInput(fTemp.path() / "hot", customer);
    ASSERT_NE(hot, nullptr);
    kDriver.ServeUntil([] { return false; }, 300ms);

    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "stsi")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"))); }))
        << "the sitting did not open the preview window";
    EXPECT_TRUE(hot->IsStartSitting());
    EXPECT_FALSE(start->IsShown());
    EXPECT_TRUE(fs::is_directory(fTemp.path() / "Applications" / "MAIN IMAGES FOLDER \xC6\x92" / customer))
        << "the sitting folder is named by the customer's text";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-5-sitting-preview.png"));

    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+0")));
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        return FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")) == nullptr && Shown(start);
    })) << "Command-0 did not return to the start window";
    EXPECT_FALSE(hot->IsStartSitting()) << "the sitting ended";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shell-5a-sitting-ended.png"));
}

// The working windows' file menu in the menu bar, put there by the preview window while it shows: its Save All
// Pictures to Images Folder, chosen with the mouse, copies the list's pictures into the main images folder of the
// sitting-folders settings; back at the start window the start's file menu is there again.
TEST_F(StationOnTheDisplay, TheFileMenuSavesTheListsPicturesIntoTheImagesFolder) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    const fs::path pictures = fTemp.path() / "pictures";
    const fs::path images = fTemp.path() / "images";
    fs::create_directories(pictures);
    fs::create_directories(images);
    TNELVFileHandler* handler = getCurrentInputHandler();
    const auto folderOf = [](const fs::path& folder, SInt16& vRefNum, SInt32& dirID) {
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID)) << folder;
    };
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    folderOf(pictures, vRefNum, dirID);
    for (const char* name : {"p1.jpg", "p2.jpg"}) {
        testing_support::WriteBytes(pictures / name, testing_support::EncodeGrayJPEG(8, 6));
        FSSpec spec{};
        ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC(name), &spec), noErr);
        ASSERT_TRUE(handler->AddFileToList(spec)) << name;
    }
    tSittingDirectoryStruct* folders = getMySittingDirectoryPrefs();
    const tSittingDirectoryStruct saved = *folders;
    folderOf(images, folders->mainVRefNum, folders->mainDirID);

    // The preview window on the list puts the working windows' file menu into the bar, over its backdrop.
    ASSERT_TRUE(fStation->DoCreatePreviewImageWindow(handler->GetNumberOfFiles()));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"))); }))
        << "the preview window was not shown";
    // The bar follows the menu list as the loop is served.
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    const auto barHasTheWorkingFileMenu = [&] {
        for (QAction* title : bar->actions())
            if (title->text() == "File" && title->menu() != nullptr)
                for (QAction* item : title->menu()->actions())
                    if (item->text().startsWith("Save All Pictures to Images Folder"))
                        return true;
        return false;
    };
    ASSERT_TRUE(kDriver.ServeUntil(barHasTheWorkingFileMenu)) << "the bar did not take the working windows' file menu";
    QAction* save = OpenMenuItem("File", "Save All Pictures to Images Folder");
    ASSERT_NE(save, nullptr) << "the file menu lacks the item";
    EXPECT_TRUE(save->isEnabled()) << "enabled while the list holds pictures";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "copies-1-file-menu.png"));
    ASSERT_TRUE(ClickItem(save));
    const auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return read(images / "p1.jpg") == read(pictures / "p1.jpg") &&
               read(images / "p2.jpg") == read(pictures / "p2.jpg");
    })) << "the copies did not appear in the images folder";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "copies-2-saved.png"));

    // Back to the start window (Command-0), keeping the pictures when asked (window 'eras', posed inside the key's
    // event, so watched from a timer): the start's file menu is in the bar again.
    EXPECT_TRUE(EndTheSittingKeepingThePictures("ctrl+0", [&] {
        return FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")) == nullptr && Shown(GetStartWindow()) &&
               !barHasTheWorkingFileMenu() && GetMenuHandle(2) != nullptr;
    })) << "the working windows' file menu stayed after the preview window";
    EXPECT_TRUE(fs::exists(pictures / "p1.jpg")) << "kept";
    *folders = saved;
}

// A school picture day from the scan to the print: in school photography a sitting's preview window shows the
// school window; a barcode scanner (xdotool typing the ID at 5 ms a key, then Return) names the student, whose
// picture from the hot folder takes the student's ID; a quantity typed into the school window's package field
// shows in the order list, the order prints through the processor's spool folder as a background job, and ending
// the sitting leaves the picture's order file with that quantity.
TEST_F(StationOnTheDisplay, ASchoolPictureDayRunsFromTheScannedCardToThePrintedOrder) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    getMyInputPrefs()->schoolPhotography = 1;
    getMyInputPrefs()->askPackageQuantity = 0;
    getMyInputPrefs()->autoPreview = 1;
    const fs::path hotFolder = fTemp.path() / "hot";
    const std::string school = "Lincoln School";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, school);
    ASSERT_NE(hot, nullptr);

    // Two packages of one print each on a dye-sublimation printer, printed in the background into a spool folder.
    const fs::path spool = PackagesPrintedIntoASpool({"Portrait", "Class Photo"});
    ASSERT_FALSE(spool.empty());
    kDriver.ServeUntil([] { return false; }, 300ms);

    // The sitting opens the preview window with the school window beside it and asks for the student in the
    // student ID window, whose field has the focus: the scanner's run (5 ms a key, then Return) lands there and
    // Return accepts it.
    TCameraHandler* camera = getCurrentCameraHandler();
    ASSERT_NE(camera, nullptr);
    pid_t scanner = -1;
    std::optional<std::chrono::steady_clock::time_point> askedAt;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TWindow* ask = FindWindowWithIdentifier(FOUR_CHAR_CODE("stid"));
        if (scanner >= 0 || !Shown(ask))
            return;
        if (!askedAt) {
            askedAt = std::chrono::steady_clock::now();
            return;
        }
        if (std::chrono::steady_clock::now() - *askedAt < 500ms)
            return;
        displaytest::SaveScreenshot(kOutput / "school-1-student-id-window.png");
        std::vector<std::string> args = ClickView(*ask, "barc");
        const std::vector<std::string> typed = displaytest::TypeArgs("1234567", 5);
        args.insert(args.end(), typed.begin(), typed.end());
        scanner = displaytest::SpawnXdotool(args);
    });
    // The scanner's Return ends its run (a run of xdotool of its own: "type" takes every argument after it).
    pid_t scannerReturn = -1;
    QTimer returnAfterScan;
    returnAfterScan.setInterval(5);
    QObject::connect(&returnAfterScan, &QTimer::timeout, [&] {
        if (scanner > 0 && scannerReturn < 0 && waitpid(scanner, nullptr, WNOHANG) == scanner)
            scannerReturn = displaytest::SpawnXdotool(displaytest::KeyArgs("Return"));
    });
    returnAfterScan.start();
    watch.start();
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "stsi")));
    TWindow* preview = nullptr;
    const bool named = kDriver.ServeUntil([&] {
        preview = FindWindowWithIdentifier(FOUR_CHAR_CODE("prev"));
        return Shown(preview) && Shown(FindWindowWithIdentifier(FOUR_CHAR_CODE("spho"))) &&
               FindWindowWithIdentifier(FOUR_CHAR_CODE("stid")) == nullptr &&
               camera->GetCurrentStudent().ToString() == "1234567";
    });
    watch.stop();
    returnAfterScan.stop();
    if (scannerReturn > 0)
        waitpid(scannerReturn, nullptr, 0);
    else if (scanner > 0)
        waitpid(scanner, nullptr, 0);
    ASSERT_GT(scanner, 0) << "the student ID window was not shown";
    ASSERT_TRUE(named) << "the scan did not name the student: " << camera->GetCurrentStudent().ToString();
    TWindow* schoolWindow = FindWindowWithIdentifier(FOUR_CHAR_CODE("spho"));
    auto* schoolView = dynamic_cast<TSchoolPhotographyView*>(schoolWindow->FindSubView(FOUR_CHAR_CODE("scho")));
    ASSERT_NE(schoolView, nullptr);
    EXPECT_EQ(schoolView->GetCurrentCustomer().ToString(), "1234567");
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "school-2-student-named.png"));

    // The time-range search below ends at a whole minute, the hour's last; a picture made during that minute would lie
    // after it. So the picture is not made in an hour's last minute.
    const auto inLastMinute = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_min == 59;
    };
    if (inLastMinute())
        kDriver.ServeUntil([&] { return !inLastMinute(); }, 65s);
    // The camera's picture arrives in the hot folder and goes to the student.
    testing_support::WriteBytes(hotFolder / "IMG_0001.JPG", testing_support::EncodeGrayJPEG(300, 432));
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        return hot->GetNumberOfFiles() == 1 && schoolView->GetCurrentPicture() != nullptr;
    })) << "the picture did not reach the student's sitting";
    const std::string pictureName = hot->ImageAt(1)->GetFileName().ToString();
    EXPECT_EQ(pictureName.rfind("1234567_", 0), 0u) << pictureName;

    // The operator types a quantity of 2 for the second package into the school window, at a person's pace.
    auto* field = dynamic_cast<TNumberText*>(schoolView->FindSubView(PackageItemID(kPackageQuantityFamily, 2)));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->IsShown());
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*schoolWindow, "qnt2")));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+a")));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("2", 120)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return schoolView->GetCurrentOrder().entries[1].quantity == 2; }))
        << "the typed quantity did not reach the order: " << field->GetText().ToString();
    EXPECT_EQ(camera->GetCurrentStudent().ToString(), "1234567") << "typing in a field is no scan";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "school-3-quantity.png"));

    // The order prints: a background job for the processor in the spool folder's print-jobs folder.
    const auto jobCount = [&] { return JobCount(spool); };
    ASSERT_EQ(jobCount(), 0);
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*schoolWindow, "prpa")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return jobCount() == 1; })) << "the order is one job: " << jobCount();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "school-4-order-printed.png"));

    // The next student's card, scanned with the preview window in front, starts that student's sitting; the
    // picture left has its order file with the quantity.
    preview->Select();
    kDriver.ServeUntil([] { return false; }, 200ms);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("7654321", 5)));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Return")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return camera->GetCurrentStudent().ToString() == "7654321"; }))
        << "the scan into the preview window did not name the next student";
    EXPECT_EQ(hot->GetNumberOfFiles(), 0) << "the next student has no pictures yet";
    const fs::path sittingFolder = fTemp.path() / "Applications" / "MAIN IMAGES FOLDER \xC6\x92" / school;
    std::ifstream order(sittingFolder / (pictureName + ".i"), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(order), {});
    ASSERT_EQ(bytes.size(), 200u) << "the picture's order file";
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x00\x02\x00\x02", 4)) << "package 2, quantity 2";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "school-5-next-student-scanned.png"));

    // The student ID window's time-range search: the pictures made in the last hour, whoever's they are.
    pid_t searcher = -1;
    pid_t typedEnd = -1;
    bool typedDone = false;
    askedAt.reset();
    QTimer search;
    search.setInterval(50);
    QObject::connect(&search, &QTimer::timeout, [&] {
        TWindow* ask = FindWindowWithIdentifier(FOUR_CHAR_CODE("stid"));
        if (searcher >= 0 || !Shown(ask))
            return;
        if (!askedAt) {
            askedAt = std::chrono::steady_clock::now();
            return;
        }
        if (std::chrono::steady_clock::now() - *askedAt < 500ms)
            return;
        // The proposed range ends at this minute; the picture was made within it: the end moves to the hour's
        // last minute, typed into its field, and then the search is chosen.
        if (typedEnd < 0) {
            displaytest::SaveScreenshot(kOutput / "school-6-time-range.png");
            std::vector<std::string> args = ClickView(*ask, "mmm2");
            for (const std::string& arg : displaytest::KeyArgs("ctrl+a"))
                args.push_back(arg);
            for (const std::string& arg : displaytest::TypeArgs("59", 80))
                args.push_back(arg);
            typedEnd = displaytest::SpawnXdotool(args);
        } else if (typedDone || waitpid(typedEnd, nullptr, WNOHANG) == typedEnd) {
            typedDone = true;
            // The keys sent are not yet the field's on a loaded machine: the search waits for the typed minute.
            auto* minute = dynamic_cast<TEditText*>(ask->FindSubView(FOUR_CHAR_CODE("mmm2")));
            if (minute == nullptr || minute->GetText().ToString() == "59")
                searcher = displaytest::SpawnXdotool(ClickView(*ask, "srch"));
        }
    });
    search.start();
    gApplication->PostCommand(new TPostWindowMenuCommand(preview, 1197, 0));
    const bool searched = kDriver.ServeUntil([&] {
        return searcher > 0 && FindWindowWithIdentifier(FOUR_CHAR_CODE("stid")) == nullptr &&
               hot->GetNumberOfFiles() == 1;
    });
    search.stop();
    if (searcher > 0)
        waitpid(searcher, nullptr, 0);
    EXPECT_TRUE(searched) << "the search by time did not list the picture made in the last hour";
    EXPECT_TRUE(getSchoolDateWindow().on);
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "school-7-found-by-time.png"));

    // Ending the sitting closes the school window with the preview window. The question about the sitting's
    // pictures opens under the school palette, which steps aside for it; the camera's copy in the hot folder is
    // gone, as a camera's card is taken out.
    schoolWindow->Show(false, true);
    fs::remove(hotFolder / "IMG_0001.JPG");
    preview->Select();
    EXPECT_TRUE(EndTheSittingKeepingThePictures("ctrl+0", [] {
        return FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")) == nullptr;
    })) << "Command-0 did not end the sitting";
    setSchoolDateWindow({});
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("spho")), nullptr) << "the school window closes with the sitting";
}

} // namespace

// The keys of the preview window in a sitting of the real start-up, typed on the display: 'p' and 'l' turn the shown
// picture, Tab hides the palettes and shows them again, F1 prints package 1 in the background, Escape goes back to
// the start window.
TEST_F(StationOnTheDisplay, ThePreviewWindowOfASittingAnswersItsKeys) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const fs::path hotFolder = fTemp.path() / "hot";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, "Key Family");
    ASSERT_NE(hot, nullptr);
    const fs::path spool = PackagesPrintedIntoASpool({"Portrait"});
    ASSERT_FALSE(spool.empty());
    kDriver.ServeUntil([] { return false; }, 300ms);

    // The overlay settings' category "Frames" with one graphic, there before the preview window is made.
    const fs::path frames =
        fTemp.path() / "Applications" / files::MacNameToDiskName(kOverlayGraphicsFolderName) / "Frames";
    fs::create_directories(frames);
    // A red frame with a clear middle, through which the picture shows.
    QImage graphic(432, 300, QImage::Format_ARGB32);
    graphic.fill(Qt::transparent);
    QPainter painter(&graphic);
    painter.setPen(QPen(QColor(200, 30, 30), 40));
    painter.drawRect(20, 20, 392, 260);
    painter.end();
    ASSERT_TRUE(graphic.save(QString::fromStdString((frames / "Red Frame.png").string()), "PNG"));
    // Stored as the category pop-up names it.
    std::memcpy(getMySelectOverlayfolderPrefs()->categoryName,
                "\x06"
                "FRAMES",
                7);

    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "stsi")));
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")));
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")));
        return Shown(preview);
    })) << "the sitting did not open the preview window";
    // The pictures' names have letters Mac OS Roman cannot hold: the "Delete Images" window shows them (below).
    constexpr int kDayPictures = 20;
    const std::string lodz = "\xC5\x81\xC3\xB3\x64\xC5\xBA"; // Łódź
    const auto pictureName = [&](int n) { return lodz + " " + std::to_string(n) + ".JPG"; };
    for (int n = 1; n <= 3; ++n)
        testing_support::WriteBytes(hotFolder / pictureName(n), testing_support::EncodeGrayJPEG(432, 300));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return hot->GetNumberOfFiles() == 3; })) << hot->GetNumberOfFiles();
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
        return view != nullptr && view->GetOffscreen() != nullptr;
    })) << "no picture is shown";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-1-sitting.png"));
    // The caption under the picture shows its name in its own letters.
    const auto caption = [&] {
        auto* text = dynamic_cast<TStaticText*>(preview->FindSubView(FOUR_CHAR_CODE("file")));
        return text != nullptr ? text->GetUnicodeText() : std::string("<no caption>");
    };
    EXPECT_TRUE(kDriver.ServeUntil([&] { return caption().rfind(lodz, 0) == 0; })) << caption();
    const auto portrait = [&] {
        auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
        if (view == nullptr || view->GetOffscreen() == nullptr)
            return false;
        Rect r{};
        GetPortBounds(view->GetOffscreen(), &r);
        return r.bottom - r.top > r.right - r.left;
    };
    ASSERT_FALSE(portrait());

    // A click on the second thumbnail shows its picture.
    TWindow* thumbnails = FindWindowWithIdentifier(FOUR_CHAR_CODE("tnwd"));
    TN_UPThumbNailView* strip = ThumbnailStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_GE(strip->GetCells().size(), 3u);
    // A click on the thumbnail of that picture, and whether the preview then shows it.
    const auto clickedShows = [&](SInt16 picture) {
        TView* cell = strip->GetCells()[size_t(picture - 1)];
        CLongRect_AC extent;
        cell->GetExtent(extent);
        return kDriver.RunXdotool(ClickAt(fPresenter->ToQt(
                   cell->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 3)).ToPoint()))) &&
               kDriver.ServeUntil([&] {
                   auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
                   return view != nullptr && view->GetImageToPrint() == picture;
               });
    };
    EXPECT_TRUE(clickedShows(2)) << "the thumbnail's click did not show its picture";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-1a-second-thumbnail-clicked.png"));

    // The thumbnail's own menu turns its picture, and the big preview shows it turned.
    {
        TView* popup = strip->GetCells()[1]->FindSubView(FOUR_CHAR_CODE("popu"));
        ASSERT_NE(popup, nullptr);
        pid_t chooser = -1;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (chooser >= 0 || menu == nullptr || !menu->isVisible())
                return;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QStringLiteral("Rotate 90\u00B0 Clockwise")))
                    chooser =
                        displaytest::SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
        });
        watch.start();
        CLongRect_AC extent;
        popup->GetExtent(extent);
        ASSERT_TRUE(kDriver.RunXdotool(ClickAt(fPresenter->ToQt(
            popup->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint()))));
        EXPECT_TRUE(kDriver.ServeUntil(portrait)) << "the preview did not show the picture turned from its thumbnail";
        watch.stop();
        if (chooser > 0)
            waitpid(chooser, nullptr, 0);
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-1c-turned-from-its-thumbnail.png"));
        // Back as it came, for the keys below.
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("l")));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return !portrait(); }));
    }

    // The file menu's Color Adjustment… opens the shown picture's colour window.
    QAction* colour = OpenMenuItem("File", "Color Adjustment");
    ASSERT_NE(colour, nullptr) << "the file menu has no Color Adjustment item";
    ASSERT_TRUE(ClickItem(colour));
    TWindow* colours = nullptr;
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        colours = FindWindowWithIdentifier(FOUR_CHAR_CODE("cadj"));
        return Shown(colours);
    })) << "no colour window";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-1b-color-adjustment.png"));
    if (colours != nullptr)
        colours->Close();
    kDriver.ServeUntil([] { return false; }, 200ms);

    preview->Select();
    kDriver.ServeUntil([] { return false; }, 200ms);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("p")));
    EXPECT_TRUE(kDriver.ServeUntil(portrait)) << "'p' turns the picture to portrait";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-2-p-portrait.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("l")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !portrait(); })) << "'l' turns it back to landscape";

    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Tab")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return preview->HasHiddenFloatWindows(); })) << "Tab hides the palettes";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3-tab-palettes-hidden.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Tab")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !preview->HasHiddenFloatWindows(); })) << "Tab shows them again";

    // In the one-up overlay mode a thumbnail's click shows its picture too, and its Edit button leaves the mode
    // pop-up within reach.
    preview->DoModeChange(kPreviewModeOneUpOverlay, true);
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(clickedShows(3)) << "the thumbnail's click did not show its picture in the one-up overlay mode";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3a-one-up-third-thumbnail.png"));
    // The Edit button opens the editing palette on the picture; the palette's Done ends the editing and shows the
    // mode pop-up again.
    if (TView* edit = preview->FindSubView(FOUR_CHAR_CODE("edit")); edit != nullptr && edit->IsShown()) {
        EXPECT_FALSE(edit->IsDimmed());
        ASSERT_TRUE(kDriver.RunXdotool(ClickView(*preview, "edit")));
        TWindow* palette = nullptr;
        EXPECT_TRUE(kDriver.ServeUntil([&] {
            palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"));
            return palette != nullptr && palette->IsShown();
        })) << "the Edit button opens the editing palette";
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3b-one-up-edit.png"));
        TView* mode = preview->FindSubView(FOUR_CHAR_CODE("pmod"));
        ASSERT_NE(mode, nullptr);
        if (palette != nullptr && palette->IsShown()) {
            ASSERT_TRUE(kDriver.RunXdotool(ClickView(*palette, "done")));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return !palette->IsShown(); }));
        }
        EXPECT_TRUE(mode->IsShown()) << "the palette's Done leaves the mode pop-up within reach";
    }
    // Change Graphic opens the overlay list window on the overlay settings' category; a double click on a graphic
    // lays it over the picture, and Done closes the window.
    {
        ASSERT_TRUE(kDriver.RunXdotool(ClickView(*preview, "addg")));
        TWindow* overlays = nullptr;
        ASSERT_TRUE(kDriver.ServeUntil([&] {
            overlays = FindWindowWithIdentifier(kOneUpOverlayWindowID);
            return Shown(overlays);
        })) << "Change Graphic opens no overlay list window";
        auto* list = dynamic_cast<TOneUpOverlayList*>(overlays->FindSubView(FOUR_CHAR_CODE("smpc")));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetNumberOfColumns(), 1);
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3c-one-up-overlay-list.png"));
        CLongRect_AC cell;
        list->GetCellRect(GridCell(1, 1), cell);
        const QPoint column = fPresenter->ToQt(
            list->LocalToGlobal(CLongPoint_AC((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)).ToPoint());
        ASSERT_TRUE(kDriver.RunXdotool(ClickAt(column)));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return list->IsColumnSelected(1); }));
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(column, {"click", "--repeat", "2", "--delay", "80", "1"})));
        auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
        ASSERT_NE(oneUp, nullptr);
        EXPECT_TRUE(kDriver.ServeUntil([&] { return oneUp->GetGraphicsOffscreen() != nullptr; }))
            << "the double click lays no graphic over the picture";
        preview->UpdateWindow();
        kDriver.ServeUntil([] { return false; }, 400ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3d-one-up-graphic-applied.png"));
        ASSERT_TRUE(kDriver.RunXdotool(ClickView(*overlays, "done")));
        EXPECT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(kOneUpOverlayWindowID) == nullptr; }))
            << "Done leaves the overlay list window open";
        // The overlay folders' window (its command, 1215, is on no menu) shows the category's thumbnails.
        preview->DoMenuCommand(1215);
        TWindow* folders = nullptr;
        ASSERT_TRUE(kDriver.ServeUntil([&] {
            folders = FindWindowWithIdentifier(FOUR_CHAR_CODE("slow"));
            return Shown(folders);
        }));
        auto* name = dynamic_cast<TStaticText*>(folders->FindSubView(FOUR_CHAR_CODE("st01")));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText().ToString(), "RED FRAME.PNG");
        kDriver.ServeUntil([] { return false; }, 400ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-3e-overlay-folders.png"));
        folders->Show(false, false);
        getMySelectOverlayfolderPrefs()->categoryName[0] = 0;
    }
    preview->DoModeChange(kPreviewModeSingleImage, true);
    kDriver.ServeUntil([] { return false; }, 300ms);

    const auto jobCount = [&] { return JobCount(spool); };
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("F1")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return jobCount() == 1; })) << "F1 prints package 1: " << jobCount();
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-4-f1-printed.png"));

    // The day's twenty pictures in: the strip follows the newest, goes back a page with First and on by one picture
    // with Next.
    for (int n = 4; n <= kDayPictures; ++n)
        testing_support::WriteBytes(hotFolder / pictureName(n), testing_support::EncodeGrayJPEG(432, 300));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return hot->GetNumberOfFiles() == kDayPictures; })) << hot->GetNumberOfFiles();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-4a-twenty-pictures-in.png"));
    const auto clickPaging = [&](const char(&id)[5]) {
        for (TWindow* window : {thumbnails, static_cast<TWindow*>(preview)})
            if (TView* button = window->FindSubView(FOUR_CHAR_CODE(id)); button != nullptr && button->IsShown())
                return kDriver.RunXdotool(ClickView(*window, id));
        return false;
    };
    const SInt16 newest = strip->GetPaging().firstShown;
    EXPECT_GT(newest, 1) << "the strip does not show the newest pictures";
    ASSERT_TRUE(clickPaging("frst")) << "the strip has no First button";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return strip->GetPaging().firstShown < newest; }))
        << "First did not page the strip back: " << strip->GetPaging().firstShown;
    const SInt16 back = strip->GetPaging().firstShown;
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-4b-strip-a-page-back.png"));
    ASSERT_TRUE(clickPaging("next")) << "the strip has no Next button";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return strip->GetPaging().firstShown == back + 1; }))
        << "Next did not page the strip on: " << strip->GetPaging().firstShown;
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-4c-strip-paged-on.png"));

    // Back at the start the station asks what becomes of the sitting's pictures: they are kept. The originals in
    // the hot folder are gone, as a camera's card is taken out (else it asks about them too).
    for (int n = 1; n <= kDayPictures; ++n)
        fs::remove(hotFolder / pictureName(n));
    pid_t keep = -1;
    std::string erasePath;
    std::optional<std::chrono::steady_clock::time_point> askedAt;
    QTimer erase;
    erase.setInterval(50);
    QObject::connect(&erase, &QTimer::timeout, [&] {
        TWindow* ask = FindWindowWithIdentifier(FOUR_CHAR_CODE("eras"));
        if (keep >= 0 || !Shown(ask))
            return;
        if (!askedAt) {
            askedAt = std::chrono::steady_clock::now();
            if (auto* path = dynamic_cast<TStaticText*>(ask->FindSubView(FOUR_CHAR_CODE("fldr"))))
                erasePath = path->GetUnicodeText();
            return;
        }
        if (std::chrono::steady_clock::now() - *askedAt > 500ms) {
            displaytest::SaveScreenshot(kOutput / "keys-5-escape-asks-about-the-pictures.png");
            keep = displaytest::SpawnXdotool(ClickView(*ask, "main"));
        }
    });
    erase.start();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return Shown(start); })) << "Escape goes back to the start window";
    erase.stop();
    // The path as far as the window's width holds it: cut at the end (…) or whole, with the picture's letters.
    const bool cut = erasePath.size() > 3 && erasePath.compare(erasePath.size() - 3, 3, "\xE2\x80\xA6") == 0;
    EXPECT_FALSE(erasePath.empty());
    EXPECT_TRUE(cut || erasePath.find("/" + lodz + " ") != std::string::npos)
        << "the Delete Images window does not show the picture's path in its letters: " << erasePath;
    EXPECT_EQ(erasePath.find('^'), std::string::npos) << erasePath;
    if (keep > 0)
        waitpid(keep, nullptr, 0);
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "keys-6-escape-start-window.png"));
}

// The print toolbar's printer tab, clicked, shows the printer and canvas pop-ups with the thumbnail of the current
// canvas's template; a canvas chosen from its pop-up's menu becomes the current one and its template's thumbnail
// shows on the screen.
TEST_F(StationOnTheDisplay, TheToolbarsPrinterTabShowsTheThumbnailOfTheCanvasChosenInIt) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const fs::path hotFolder = fTemp.path() / "hot";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, "Canvas Family");
    ASSERT_NE(hot, nullptr);
    // Printer kind 1's canvases "Wallet" (an orange template) and "Portrait" (a blue one), the first current.
    const fs::path templates = fTemp.path() / "Applications" / "TEMPLATES FOLDER \xC6\x92";
    const QColor orange(255, 128, 0);
    const QColor blue(0, 128, 255);
    setupwindowstest::WriteColouredTemplate(templates, "Wallet Layout", {0xFFFF, 0x8080, 0});
    setupwindowstest::WriteColouredTemplate(templates, "Portrait Layout", {0, 0x8080, 0xFFFF});
    tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(1);
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
        canvases[slot].inUse = 0;
    for (int slot = 0; slot < 2; ++slot) {
        initializeCanvasStruct(&canvases[slot]);
        canvases[slot].inUse = 1;
        setupwindowstest::SetPascal(canvases[slot].name, slot == 0 ? "Wallet" : "Portrait");
        setupwindowstest::SetPascal(canvases[slot].templateFile.name, slot == 0 ? "Wallet Layout" : "Portrait Layout");
    }
    gUsePrinter[1] = 1;
    setMyPrinterType(1);
    setMyCanvasSize(1);
    GetCurrentCanvas(1, 1);
    kDriver.ServeUntil([] { return false; }, 300ms);

    TPreviewImageWindow* preview = SittingOfThreePictures(*start, hotFolder, *hot);
    ASSERT_NE(preview, nullptr);
    TWindow* toolbar = preview->GetPrintToolbar();
    ASSERT_TRUE(Shown(toolbar)) << "the print toolbar is not shown";
    auto* tabs = dynamic_cast<TSmallTabbedView*>(toolbar->FindSubView(FOUR_CHAR_CODE("tab1")));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->CountTabs(), 3) << "no printer tab";
    TView* view = toolbar->FindSubView(FOUR_CHAR_CODE("layo"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsShown()) << "the canvas tab is the one open";
    auto* picture = dynamic_cast<TOffscreenPicture*>(view->FindSubView(FOUR_CHAR_CODE("pict")));
    auto* sizes = dynamic_cast<TPopup*>(view->FindSubView(FOUR_CHAR_CODE("size")));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(sizes, nullptr);
    // The colour the screen shows in the middle of the thumbnail.
    const auto thumbnailShows = [&](const QColor& colour) {
        CLongRect_AC extent;
        picture->GetExtent(extent);
        const QPoint at = fPresenter->ToQt(
            picture->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
        const QColor shown =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
        return std::abs(shown.red() - colour.red()) < 24 && std::abs(shown.green() - colour.green()) < 24 &&
               std::abs(shown.blue() - colour.blue()) < 24;
    };

    const CLongRect_AC tab = tabs->GetTabRect(3);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(fPresenter->ToQt(
        tabs->LocalToGlobal(CLongPoint_AC((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2)).ToPoint()))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return tabs->GetCurrentTab() == 3 && view->IsShown(); }))
        << "the click did not open the printer tab";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return thumbnailShows(orange); })) << "the first canvas's template";
    EXPECT_FALSE(preview->GetPackageMode());
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "printer-tab-1-wallet.png"));

    CLongRect_AC extent;
    sizes->GetExtent(extent);
    ASSERT_TRUE(kDriver.ChooseFromPopup(
        fPresenter->ToQt(sizes->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint()),
        "Portrait"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return getCurrentCanvas() == &canvases[1]; }))
        << "the chosen canvas is not the current one";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return thumbnailShows(blue); })) << "the chosen canvas's template";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "printer-tab-2-portrait.png"));
}

// Export Settings… asks for its file with the save panel on the display; Escape cancels it and writes nothing.
TEST_F(StationOnTheDisplay, ExportSettingsAsksForItsFileWithTheSavePanel) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()); }));
    QPointer<QWidget> panel;
    pid_t escape = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (escape < 0 && widget->objectName() == "NSSavePanel" && widget->isVisible() &&
                widget->windowHandle() != nullptr && widget->windowHandle()->isExposed()) {
                panel = widget;
                widget->activateWindow();
                kDriver.ServeUntil([] { return false; }, 300ms);
                displaytest::SaveScreenshot(kOutput / "settings-export-save-panel.png");
                escape = displaytest::SpawnXdotool(displaytest::KeyArgs("Escape"));
            }
    });
    watch.start();
    fStation->PostCommand(new TPostMenuCommand(cSaveSettingsFile, 0));
    const bool ended = kDriver.ServeUntil([&] { return escape > 0 && (panel.isNull() || !panel->isVisible()); });
    watch.stop();
    if (escape > 0)
        waitpid(escape, nullptr, 0);
    EXPECT_GT(escape, 0) << "no save panel was shown";
    EXPECT_TRUE(ended) << "Escape did not cancel the save panel";
}

// The print queue as the operator uses it: the print toolbar's queue button adds the shown picture and opens the
// queue's window; three pictures chosen from the thumbnails are listed; a double click on the first row asks for its
// copies in window 1028, where 3 is typed; the second row is chosen and removed; Start prints the rest one after the
// other at idle time (the print road below the dispatcher records them) and the list empties. A screenshot of each
// step; the window is closed at the end.
TEST_F(StationOnTheDisplay, ThePrintQueueCollectsPicturesFromTheToolbarAndPrintsThemInTurn) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const fs::path hotFolder = fTemp.path() / "hot";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, "Queue Family");
    ASSERT_NE(hot, nullptr);
    ASSERT_FALSE(PackagesPrintedIntoASpool({}).empty());
    getThePrinterCanvas(1)[0].printMode = kPrintSelected;
    setMyPrinterType(1);
    GetCurrentCanvas(1, 1);
    std::vector<std::pair<SInt16, SInt16>> printed; // picture and copies
    const auto getPrintQuantity = [] {
        SInt16 copies = 0;
        getPrintImageInfoDoPrintQuantity(&copies);
        return copies;
    };
    // The road's own calls come back however the test ends.
    struct KeptCalls {
        PrintDispatcherCalls calls = InstalledPrintDispatcherCalls();
        ~KeptCalls() { InstallPrintDispatcherCalls(calls); }
    } kept;
    PrintDispatcherCalls recording;
    const auto record = [&](const tCanvasPrintJob&) { return SInt16(0); };
    recording.printInForeground = [&](const tCanvasPrintJob& job) {
        printed.emplace_back(job.imageNumber, getPrintQuantity());
        return record(job);
    };
    recording.writeBackgroundJob = [&](const tCanvasPrintJob& job) {
        printed.emplace_back(job.imageNumber, getPrintQuantity());
        return OSErr(record(job));
    };
    InstallPrintDispatcherCalls(recording);
    kDriver.ServeUntil([] { return false; }, 300ms);

    TPreviewImageWindow* preview = SittingOfThreePictures(*start, hotFolder, *hot);
    ASSERT_NE(preview, nullptr);
    TN_UPThumbNailView* strip = ThumbnailStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return strip->GetCells().size() >= 3; }));
    TWindow* toolbar = preview->GetPrintToolbar();
    ASSERT_TRUE(Shown(toolbar)) << "the print toolbar is not shown";
    // Shows the picture by a click on its thumbnail, then queues it with the toolbar's button.
    const auto queuePicture = [&](SInt16 picture, size_t rows) {
        TView* cell = strip->GetCells()[size_t(picture - 1)];
        CLongRect_AC extent;
        cell->GetExtent(extent);
        auto* queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
        return kDriver.RunXdotool(ClickAt(fPresenter->ToQt(
                   cell->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 3)).ToPoint()))) &&
               kDriver.ServeUntil([&] {
                   auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
                   return view != nullptr && view->GetImageToPrint() == picture;
               }) &&
               kDriver.RunXdotool(ClickView(*toolbar, "addq")) && kDriver.ServeUntil([&] {
                   queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
                   return Shown(queue) && size_t(queue->GetQueue()->Count()) == rows;
               });
    };
    ASSERT_TRUE(queuePicture(1, 1)) << "the toolbar's button did not queue the first picture";
    auto* queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "queue-1-first-request.png"));
    ASSERT_TRUE(queuePicture(3, 2));
    ASSERT_TRUE(queuePicture(2, 3));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "queue-2-three-requests.png"));

    // The middle of a row's cell of the list, on the screen.
    TGridView* list = queue->GetList();
    ASSERT_NE(list, nullptr);
    const auto rowPoint = [&](SInt16 row) {
        CLongRect_AC cell;
        list->GetCellRect(GridCell(3, row), cell);
        return fPresenter->ToQt(list->LocalToGlobal(CLongPoint_AC(cell.left + 10, cell.top + 16)).ToPoint());
    };
    // A double click on row 1 poses window 1028 while the click's xdotool is still being served: it is watched from
    // a timer, photographed, and answered with 3 and Return.
    {
        pid_t typist = -1;
        QTimer watch;
        watch.setInterval(50);
        int shown = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TWindow* asked = gApplication->GetModalWindow();
            if (typist >= 0 || asked == nullptr || asked->GetIdentifier() != FOUR_CHAR_CODE("qnty") || !Shown(asked))
                return;
            if (++shown < 6) {
                asked->UpdateWindow();
                return;
            }
            displaytest::SaveScreenshot(kOutput / "queue-3-copies-asked.png");
            // A click into the window's content first gives it the keys.
            const CLongRect_AC content = asked->GetContentBounds();
            std::vector<std::string> args =
                ClickAt(fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)}));
            for (const char* more : {"key", "3", "Return"})
                args.push_back(more);
            typist = displaytest::SpawnXdotool(args);
        });
        watch.start();
        ASSERT_TRUE(
            kDriver.RunXdotool(displaytest::MoveTo(rowPoint(1), {"click", "--repeat", "2", "--delay", "80", "1"})));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return queue->GetQueue()->Row(1).quantity == 3; }))
            << "the copies typed did not reach the request";
        watch.stop();
        if (typist > 0)
            waitpid(typist, nullptr, 0);
    }
    // Row 2 (the third picture) chosen and removed.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(rowPoint(2))));
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        return list->IsRowSelected(2) && queue->FindSubView(ID("rmve"))->IsViewEnabled();
    })) << "the click did not choose the row";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "queue-4-row-chosen.png"));
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*queue, "rmve")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return queue->GetQueue()->Count() == 2 && list->GetNumberOfRows() == 2; }));
    EXPECT_EQ(printed.size(), 0u) << "nothing prints before Start";

    // Start: the idle calls print the requests in turn, and the queue stops by itself when the list is empty.
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*queue, "strt")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return queue->GetQueue()->Count() == 0 && !queue->IsRunning(); }, 20s))
        << "the queue did not print its requests";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "queue-5-printed.png"));
    EXPECT_EQ(printed, (std::vector<std::pair<SInt16, SInt16>>{{1, 3}, {2, 1}}));
    for (IDType id : {ID("strt"), ID("rmve"), ID("aj2s")})
        EXPECT_TRUE(queue->FindSubView(id)->IsDimmed()) << "nothing left to act on";
    queue->Close();
    EXPECT_FALSE(queue->IsShown());
    EXPECT_EQ(gPrintQueueWindow, queue) << "kept for the rest of the run";
}

namespace {

// The environment of the programs the station or the test starts beside it, set for the test and put back after:
// one home, one runtime folder (their locks and command sockets) and one folder registry (the folder numbers the
// job files name) with the test.
class SiblingEnvironment {
public:
    explicit SiblingEnvironment(const fs::path& root) {
        for (const char* folder : {"home", "config", "state", "run"})
            fs::create_directories(root / folder);
        fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
        Set("HOME", root / "home");
        Set("XDG_CONFIG_HOME", root / "config");
        Set("XDG_STATE_HOME", root / "state");
        Set("XDG_RUNTIME_DIR", root / "run");
        Set("NELV_FOLDER_REGISTRY", root / "registry" / "folder-ids");
    }
    ~SiblingEnvironment() {
        for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }
    SiblingEnvironment(const SiblingEnvironment&) = delete;
    SiblingEnvironment& operator=(const SiblingEnvironment&) = delete;

private:
    void Set(const char* name, const fs::path& value) {
        const char* before = getenv(name);
        fSaved.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

// The print processor the station launched and the print center's demonstration the test started, ended however
// the test ends: the processor by its quit command, the demonstration by SIGTERM.
struct SiblingPrograms {
    pid_t center = -1;
    bool End(const displaytest::Driver& driver) {
        const std::string processor = processes::ProgramNameOfSignature(kProcessorSignature);
        if (processes::IsProgramRunning(processor))
            ipc::SendCommand(processes::CommandSocketOf(processor), ipc::AppleEvent{"aevt", "quit", std::nullopt}, 5);
        if (center > 0)
            kill(center, SIGTERM);
        int status = 0;
        const bool ended = driver.ServeUntil([&] {
            if (center > 0 && waitpid(center, &status, WNOHANG) == center)
                center = -1;
            return center < 0 && !processes::IsProgramRunning(processor);
        });
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~SiblingPrograms() {
        if (center > 0) {
            kill(center, SIGKILL);
            waitpid(center, nullptr, 0);
        }
    }
};

// True once `condition` has held for a moment on end, so that what it shows has been drawn.
std::function<bool()> HeldFor(std::function<bool()> condition, std::chrono::milliseconds hold = 400ms) {
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [condition = std::move(condition), since, hold] {
        if (!condition()) {
            since->reset();
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!*since)
            *since = now;
        return now - **since >= hold;
    };
}

// The navigation dialog on the screen, or null.
QFileDialog* ShownFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog != nullptr && dialog->objectName() == "NavDialog" && displaytest::ShownOnDisplay(dialog))
            return dialog;
    return nullptr;
}

// The middle of a file's row in the dialog's shown list, on the screen; none while the list lacks it.
std::optional<QPoint> FileRowInDialog(QFileDialog* dialog, const QString& name) {
    for (const char* viewName : {"treeView", "listView"}) {
        auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(viewName));
        if (view == nullptr || !view->isVisible())
            continue;
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            if (const QModelIndex index = model->index(row, 0, root); model->data(index).toString() == name)
                return view->viewport()->mapToGlobal(view->visualRect(index).center());
    }
    return std::nullopt;
}

} // namespace

// The operator's day on from the preview's keys: a sitting's package printed with F1 goes through the print
// processor, which the station launches from its application folder, to the print center's demonstration, whose
// simulated printer receives the page the processor rendered; back at the start window a settings panel is changed
// and kept, a template chosen in the utilities' template chooser is changed and saved in the layout editor and is
// still offered by the chooser after, and the station quits. A screenshot of each step.
TEST_F(StationOnTheDisplay, TheOperatorsDayPrintsThroughTheProcessorChangesASettingSavesATemplateAndQuits) {
    const SiblingEnvironment environment(fTemp.path());
    SiblingPrograms siblings;
    const fs::path applications = fTemp.path() / "Applications";
    fs::copy(nelvTestPath("NELV_PROCESSOR_BUNDLE"), applications / "Nelv-Processor.app", fs::copy_options::recursive);
    const fs::path processorFolder = applications / files::MacNameToDiskName("Nelv-Processor Folder \xC4");
    const fs::path centerFolder = applications / "Nelv-PrintCenter Folder";

    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const fs::path hotFolder = fTemp.path() / "hot";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, "Day Family");
    ASSERT_NE(hot, nullptr);
    ASSERT_FALSE(PackagesPrintedIntoASpool({"Portrait"}, processorFolder).empty());
    getMyPrintServerPrefs()->autoLaunchProcessor = 1;
    // The day's template, a layout file of the editor's type.
    FSSpec layout{};
    ASSERT_EQ(FSMakeFSSpec(gTemplateFSSpec.vRefNum, gTemplateFSSpec.parID, CStr255_AC("Portrait template"), &layout),
              noErr);
    FInfo info{};

    // F1 prints package 1: the station launches the processor, which renders the job for the print center.
    TPreviewImageWindow* preview = SittingOfThreePictures(*start, hotFolder, *hot);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
        return view != nullptr && view->GetOffscreen() != nullptr;
    })) << "no picture is shown";
    preview->Select();
    const std::string processor = processes::ProgramNameOfSignature(kProcessorSignature);
    ASSERT_FALSE(processes::IsProgramRunning(processor));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("F1")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return processes::IsProgramRunning(processor); }))
        << "the print did not launch the processor";
    const fs::path toBePrinted = centerFolder / "Jobs To Be Printed";
    ASSERT_TRUE(kDriver.ServeUntil([&] { return WholeFilesIn(toBePrinted).size() == 1; }))
        << "the processor did not render the job";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return JobCount(processorFolder) == 0; })) << "the job stayed in the spool";
    EXPECT_TRUE(WholeFilesIn(processorFolder / files::MacNameToDiskName("UNKNOWN JOBS FOLDER \xC4")).empty());
    const fs::path page = WholeFilesIn(toBePrinted).front();
    const auto pageBytes = fs::file_size(page);
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "day-1-rendered-by-the-processor.png"));

    // The print center's demonstration prints it on a simulated printer of the station's printer kind.
    std::ofstream(fTemp.path() / "config" / "com.nelv.printcenter.demo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>spool folder</key>\n\t<string>"
        << centerFolder.string()
        << "</string>\n\t<key>deleteJobMode</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";
    const fs::path journal = fTemp.path() / "journal.txt";
    siblings.center = SpawnProgram({nelvTestPath("NELV_PRINTCENTER_DEMO_EXECUTABLE"), "--printers", "1",
                                    "--printer-type", "1", "--print-seconds", "0.5", "--journal", journal.string()});
    ASSERT_GT(siblings.center, 0);
    const auto journalText = [&] {
        std::ifstream in(journal, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(kDriver.ServeUntil([&] { return WholeFilesIn(centerFolder / "Jobs Printed").size() == 1; }))
        << "the print center did not print the page: " << journalText();
    // The page's image data (after the header's length, the header and one byte) is what the printer received; the
    // journal's line may come a moment after the page was moved.
    const std::string received = "\t" + std::to_string(pageBytes - 12945) + "\t";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return journalText().find(received) != std::string::npos; }))
        << page << " " << pageBytes << ": " << journalText();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "day-2-printed-by-the-print-center.png"));
    EXPECT_TRUE(siblings.End(kDriver)) << "the processor or the print center did not end";

    // Back at the start window, keeping the sitting's pictures (the camera's copies are gone from the hot folder).
    for (int n = 1; n <= 3; ++n)
        fs::remove(hotFolder / ("IMG_000" + std::to_string(n) + ".JPG"));
    ASSERT_TRUE(EscapeKeepingThePictures(*preview)) << "Escape did not go back to the start window";

    // NELV-X ▸ Settings…: the output-files panel chosen in the list, its crop width typed, OK keeps it.
    {
        using Step = displaytest::ModalScript::Step;
        const auto settings = [] { return dynamic_cast<TPreferencesWindow*>(FindWindowWithIdentifier(ID("pref"))); };
        const auto width = [&] { return dynamic_cast<TNumberText*>(settings()->FindSubView(ID("hsiz"))); };
        displaytest::ModalScript script(
            {Step{HeldFor([&] { return Shown(settings()); }),
                  [&] {
                      TPreferencesListView* list = settings()->GetList();
                      const SInt16 row = list->FindItem("Output Files");
                      return ClickAt(
                          fPresenter->ToQt(list->LocalToGlobal(CLongPoint_AC(20, (row - 1) * list->GetRowHeight(1) +
                                                                                     list->GetRowHeight(1) / 2))
                                               .ToPoint()));
                  },
                  [] { displaytest::SaveScreenshot(kOutput / "day-3-settings.png"); }},
             Step{HeldFor([&] { return dynamic_cast<TOutputPreferences*>(settings()->GetShownPanel()) != nullptr; }),
                  [&] { return ClickView(*settings(), "hsiz"); },
                  {}},
             Step{[&] { return width() != nullptr && width()->IsTarget(); },
                  [] {
                      std::vector<std::string> args = displaytest::KeyArgs("ctrl+a");
                      for (const std::string& arg : displaytest::TypeArgs("1234", 80))
                          args.push_back(arg);
                      return args;
                  },
                  {}},
             Step{HeldFor([&] { return width()->GetText().ToString() == "1234"; }),
                  [&] { return ClickView(*settings(), "ok  "); },
                  [] { displaytest::SaveScreenshot(kOutput / "day-4-settings-width-typed.png"); }}},
            kOutput / "day-settings-stuck.png", [&] {
                if (TWindow* posed = gApplication->GetModalWindow())
                    posed->Dismiss(posed->GetCancelItem());
            });
        QAction* item = OpenMenuItem("NELV-X", "Settings");
        ASSERT_NE(item, nullptr) << "the menu has no Settings item";
        ASSERT_TRUE(ClickItem(item));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return script.finished() && settings() == nullptr; }))
            << "the settings window stayed at step " << script.step();
        EXPECT_FALSE(script.failed);
    }
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, 1234) << "OK did not keep the typed width";

    // Utilities ▸ Templates…: "Open an Existing Template" offers the day's template, which opens in the editor.
    using Step = displaytest::ModalScript::Step;
    const auto chooser = [] { return FindWindowWithIdentifier(FOUR_CHAR_CODE("tmpw")); };
    const auto openTemplateSteps = [&](const char* shot, std::vector<std::string> (*onTheRow)(QPoint)) {
        return std::vector<Step>{
            Step{HeldFor([&] { return Shown(chooser()); }), [&] { return ClickView(*chooser(), "opex"); }, {}},
            Step{HeldFor([] {
                     QFileDialog* dialog = ShownFileDialog();
                     return dialog != nullptr && FileRowInDialog(dialog, "Portrait template").has_value();
                 }),
                 [onTheRow] { return onTheRow(*FileRowInDialog(ShownFileDialog(), "Portrait template")); },
                 [shot] { displaytest::SaveScreenshot(kOutput / shot); }}};
    };
    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "util")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(gUtilitiesWindow); })) << "the utilities window was not shown";
    TDesignWindow* editor = nullptr;
    {
        displaytest::ModalScript script(
            openTemplateSteps("day-5-template-offered.png",
                              [](QPoint row) {
                                  return displaytest::MoveTo(row, {"click", "--repeat", "2", "--delay", "80", "1"});
                              }),
            kOutput / "day-template-stuck.png");
        ASSERT_TRUE(kDriver.RunXdotool(ClickView(*gUtilitiesWindow, "tmpl")));
        EXPECT_TRUE(kDriver.ServeUntil([&] {
            editor = dynamic_cast<TDesignWindow*>(FindWindowWithIdentifier(kTemplateEditorID));
            return script.finished() && Shown(editor);
        })) << "the template did not open in the editor, step "
            << script.step();
    }
    ASSERT_NE(editor, nullptr);
    TLayoutView* view = editor->GetLayoutView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetLayoutObjects()->GetSize(), 1);
    auto* frame = static_cast<TLayoutObject*>(view->GetLayoutObjects()->First());
    // A click on the frame chooses it, the right arrow moves it a step, Layout ▸ Save saves it.
    CLongPoint_AC middle(Long2Fix(150), Long2Fix(216));
    view->Real2ViewPt(middle);
    ASSERT_TRUE(kDriver.ServeUntil(HeldFor([&] { return Shown(editor); })));
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(fPresenter->ToQt(view->LocalToGlobal(middle).ToPoint()))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return view->IsObjectSelected(frame); })) << "the click chose no frame";
    const long left = frame->fBounds.left;
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Right")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frame->fBounds.left > left; })) << "the arrow did not move the frame";
    const long moved = frame->fBounds.left;
    QAction* save = OpenMenuItem("Layout", "Save");
    ASSERT_NE(save, nullptr) << "the menu bar has no Layout menu with Save";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "day-6-editor-save.png"));
    ASSERT_TRUE(ClickItem(save));
    const auto savedLeft = [&] {
        CList_AC saved;
        long savedAt = 0;
        if (ReadLayoutObjectsFromFileToList(layout, &saved) && saved.GetSize() == 1)
            savedAt = static_cast<TLayoutObject*>(saved.First())->fBounds.left;
        DeleteLayoutObjectList(&saved);
        return savedAt;
    };
    EXPECT_TRUE(kDriver.ServeUntil([&] { return savedLeft() == moved; })) << "the moved frame was not saved";
    ASSERT_EQ(FSpGetFInfo(&layout, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("tmpl")) << "the saved template lost its type";
    EXPECT_EQ(info.fdCreator, kLayoutFileCreator);
    // Saved, it closes without a question and the utilities window comes back.
    QAction* close = OpenMenuItem("Layout", "Close Editor");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(ClickItem(close));
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return FindWindowWithIdentifier(kTemplateEditorID) == nullptr && Shown(gUtilitiesWindow);
    })) << "the editor did not close back to the utilities window";
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr) << "a saved template was asked about";

    // The chooser offers the saved template still; the dialog is cancelled.
    {
        displaytest::ModalScript script(
            openTemplateSteps("day-7-saved-template-still-offered.png",
                              [](QPoint) {
                                  QPushButton* cancel = nullptr;
                                  if (auto* box = ShownFileDialog()->findChild<QDialogButtonBox*>("buttonBox"))
                                      cancel = box->button(QDialogButtonBox::Cancel);
                                  return cancel != nullptr ? ClickAt(cancel->mapToGlobal(cancel->rect().center()))
                                                           : displaytest::KeyArgs("Escape");
                              }),
            kOutput / "day-template-listed-stuck.png");
        ASSERT_TRUE(kDriver.RunXdotool(ClickView(*gUtilitiesWindow, "tmpl")));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return script.finished() && ShownFileDialog() == nullptr; }))
            << "the saved template was not offered, step " << script.step();
        EXPECT_FALSE(script.failed);
    }
    EXPECT_EQ(FindWindowWithIdentifier(kTemplateEditorID), nullptr) << "the cancelled dialog opened nothing";

    // Escape back to the start window, and its quit button, confirmed in alert 1000, ends the day.
    // Without a window manager no window takes the keys after the dialog: a click into the utilities window gives
    // it them.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(gUtilitiesWindow); }));
    const CLongRect_AC content = gUtilitiesWindow->GetContentBounds();
    ASSERT_TRUE(
        kDriver.RunXdotool(ClickAt(fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)}))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return gUtilitiesWindow == nullptr && Shown(start); }))
        << "Escape did not return to the start window";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "day-8-start-window.png"));
    EXPECT_TRUE(AnswerAlertOf(ClickView(*start, "quit"), "day-9-quit-alert.png", [&] { return fStation->IsDone(); }))
        << "the quit button did not ask in alert 1000 and end the loop";
}

namespace {

// The station on a laptop's screen of 1366 by 768.
class StationOnASmallScreen : public StationOnTheDisplay {
protected:
    static void SetUpTestSuite() {
        InstallStationHooks();
        StartSuite(
            "station_program_display_tests", [] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar); },
            "1366x768x24");
    }

    // The shown windows that do not lie wholly on the screen, below the menu bar unless they carry it or fill the
    // screen: the framework's frames, title bars included, and the windows Qt shows for them.
    std::vector<std::string> WindowsOffTheScreen() const {
        std::vector<std::string> off;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
        QWidget* barWindow = bar != nullptr && bar->isVisible() ? bar->window() : nullptr;
        const auto allowed = [&](const QWidget* window) {
            if (window->isFullScreen() || window == barWindow || barWindow == nullptr ||
                !barWindow->geometry().intersects(screen))
                return screen;
            return screen.adjusted(0, barWindow->geometry().bottom() + 1 - screen.top(), 0, 0);
        };
        const auto text = [](const QRect& r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height());
        };
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            if (!widget->isVisible() || widget == barWindow || type == Qt::Popup || type == Qt::ToolTip)
                continue;
            if (!allowed(widget).contains(widget->frameGeometry()))
                off.push_back(widget->objectName().toStdString() + " '" + widget->windowTitle().toStdString() +
                              "' at " + text(widget->frameGeometry()));
        }
        for (TWindow* window : gApplication->GetWindows()) {
            QWidget* widget = fPresenter->GetWidget(*window);
            if (!window->IsShown() || widget == nullptr || !widget->isVisible())
                continue;
            const CLongRect_AC frame = window->GetStructureBounds();
            const QRect global(fPresenter->ToQt(Point{SInt16(frame.top), SInt16(frame.left)}),
                               QSize(int(frame.GetWidth()), int(frame.GetHeight())));
            // A menu bar the window carries lies above its frame.
            if (!allowed(widget).contains(widget == barWindow ? global.adjusted(0, -bar->height(), 0, 0) : global))
                off.push_back("framework window '" + IDToString(window->GetIdentifier()) + "' at " + text(global));
        }
        return off;
    }
    static std::string IDToString(IDType id) { return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)}; }
};

} // namespace

// On a screen of 1366 by 768 the station's main windows open wholly on it: the start window, the utilities window,
// a sitting's preview window with its thumbnail strip and palettes, the settings window and the layout editor;
// the editor's window, which has a grow box, takes the size the operator gives it. A screenshot of each.
TEST_F(StationOnASmallScreen, TheMainWindowsLieWhollyOnTheScreenAndTheEditorResizes) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }))
        << "the start window or the input handler is missing";
    TWindow* start = GetStartWindow();
    const auto allOnTheScreen = [&](const char* shot) {
        kDriver.ServeUntil([] { return false; }, 400ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / shot));
        const std::vector<std::string> off = WindowsOffTheScreen();
        std::string list;
        for (const std::string& window : off)
            list += "\n  " + window;
        EXPECT_TRUE(off.empty()) << shot << ":" << list;
    };
    allOnTheScreen("small-1-start-window.png");

    ASSERT_TRUE(kDriver.RunXdotool(ClickView(*start, "util")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(gUtilitiesWindow); })) << "the utilities window was not shown";
    allOnTheScreen("small-2-utilities-window.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return gUtilitiesWindow == nullptr && Shown(start); }));

    // The settings window, posed: looked at once it shows, then cancelled.
    {
        const auto settings = [] { return FindWindowWithIdentifier(ID("pref")); };
        std::vector<std::string> off;
        displaytest::ModalScript script({displaytest::ModalScript::Step{HeldFor([&] { return Shown(settings()); }),
                                                                        [&] { return ClickView(*settings(), "canc"); },
                                                                        [&] {
                                                                            displaytest::SaveScreenshot(
                                                                                kOutput / "small-3-settings.png");
                                                                            off = WindowsOffTheScreen();
                                                                        }}},
                                        kOutput / "small-settings-stuck.png", [&] {
                                            if (TWindow* posed = gApplication->GetModalWindow())
                                                posed->Dismiss(posed->GetCancelItem());
                                        });
        QAction* item = OpenMenuItem("NELV-X", "Settings");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(ClickItem(item));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return script.finished() && settings() == nullptr; }));
        EXPECT_EQ(off, std::vector<std::string>{}) << "the settings window";
    }

    // A sitting's preview window with its thumbnail strip, print toolbar and palettes, the pictures' names under
    // their thumbnails: a fourth one's in letters Mac OS Roman cannot hold, shown in them.
    getMyPreviewPrefs()->showFileNames = 1;
    const fs::path hotFolder = fTemp.path() / "hot";
    TDummyCameraHandler* hot = HotFolderInput(hotFolder, "Small Family");
    ASSERT_NE(hot, nullptr);
    TPreviewImageWindow* preview = SittingOfThreePictures(*start, hotFolder, *hot);
    ASSERT_NE(preview, nullptr);
    const std::string fourth = "\xC5\x81\xC3\xB3"
                               "d\xC5\xBA.JPG"; // Łódź.JPG
    testing_support::WriteBytes(hotFolder / fourth, testing_support::EncodeGrayJPEG(432, 300));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return hot->GetNumberOfFiles() == 4; })) << hot->GetNumberOfFiles();
    const auto nameUnder = [&](size_t cell) {
        TN_UPThumbNailView* strip = ThumbnailStrip();
        TStaticText* name =
            strip != nullptr && strip->GetCells().size() > cell
                ? dynamic_cast<TStaticText*>(strip->GetCells()[cell]->FindSubView(FOUR_CHAR_CODE("file")))
                : nullptr;
        return name != nullptr ? name->GetUnicodeText() : std::string("<none>");
    };
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        auto* view = dynamic_cast<TPreviewImage*>(preview->FindSubView(FOUR_CHAR_CODE("cpic")));
        return view != nullptr && view->GetOffscreen() != nullptr && Shown(preview->GetPrintToolbar()) &&
               Shown(FindWindowWithIdentifier(FOUR_CHAR_CODE("tnwd"))) && nameUnder(3).rfind("\xC5\x81", 0) == 0;
    })) << "the preview window, its picture, thumbnails or print toolbar are missing; the fourth name: "
        << nameUnder(3);
    EXPECT_EQ(nameUnder(3).find('^'), std::string::npos) << nameUnder(3);
    allOnTheScreen("small-4-preview-window.png");
    // Back at the start window, the camera's copies gone from the hot folder.
    for (int n = 1; n <= 3; ++n)
        fs::remove(hotFolder / ("IMG_000" + std::to_string(n) + ".JPG"));
    fs::remove(hotFolder / fourth);
    ASSERT_TRUE(EscapeKeepingThePictures(*preview));

    // The layout editor on a template of the templates folder.
    const FSSpec layout = TemplateOfOneFrame("Small template", 1500, 1000);
    ASSERT_NE(layout.name[0], 0);
    gotoTemplateEditor(FOUR_CHAR_CODE("tmpl"), layout, nullptr);
    TWindow* editor = nullptr;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        editor = FindWindowWithIdentifier(kTemplateEditorID);
        return Shown(editor);
    })) << "the editor did not open";
    allOnTheScreen("small-5-layout-editor.png");
    // The operator makes it smaller, as the window manager's grow box does.
    ASSERT_TRUE(editor->IsResizable());
    QWidget* widget = fPresenter->GetWidget(*editor);
    const CLongPoint_AC before = editor->GetSize();
    const CLongPoint_AC smaller(before.h - 200, before.v - 100);
    ASSERT_TRUE(kDriver.RunXdotool({"windowsize", "--sync", std::to_string(widget->winId()),
                                    std::to_string(widget->width() - 200), std::to_string(widget->height() - 100)}));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return editor->GetSize() == smaller; }))
        << "the editor is " << editor->GetSize().h << " x " << editor->GetSize().v;
    allOnTheScreen("small-6-layout-editor-resized.png");
}

// A keyed result of the chroma-key order window edited in the large preview with the mouse: a double click on the
// result poses the preview over the result's template; holding the right-arrow button moves the picture, holding
// the zoom-in button zooms it, and OK stores the new placement in the picture's file and composes the result anew.
// Screenshots: large-preview-0-result.png, large-preview-1-posed.png, large-preview-2-moved-and-zoomed.png,
// large-preview-3-result-rebuilt.png.
TEST_F(StationOnTheDisplay, AKeyedResultIsMovedAndZoomedInTheLargePreview) {
    fStation->DoInitialState();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(GetStartWindow()) && getCurrentInputHandler() != nullptr; }));
    TNELVFileHandler* handler = getCurrentInputHandler();
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    const fs::path pictures = fTemp.path() / "pictures";
    fs::create_directories(pictures);
    SInt16 volume = 0;
    SInt32 folderID = 0;
    ASSERT_TRUE(files::FolderID(pictures, &volume, &folderID));
    FSSpec picture{};
    ASSERT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC("forest.jpg"), &picture), fnfErr) << "not written yet";
    GWorldPtr scene = previewtest::sceneImage(previewtest::kScenes[1], 400, 600);
    ASSERT_EQ(writeGWorldToImageFile(scene, picture, kImageKindJPEG, 72), noErr);
    myDisposeGWorld(scene, false);
    ASSERT_TRUE(handler->AddFileToList(picture));
    // A chroma-key template of 4 by 6 inches, one frame over the middle of the page.
    FSSpec chromaKeyTemplate{};
    {
        CList_AC objects;
        objects.InsertLast(TImageObject::New(CLongRect_AC(Long2Fix(36), Long2Fix(36), Long2Fix(252), Long2Fix(396))));
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, tLayoutPage{432, 288, 4, 6, 72}, objects);
        DeleteLayoutObjectList(&objects);
        std::ofstream(pictures / "Portrait CK", std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
        ASSERT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC("Portrait CK"), &chromaKeyTemplate), noErr);
    }
    // The order window with one result, its picture composed on the template.
    auto* orders = new T_NUPCKViewWindow;
    orders->SetFrame(CLongRect_AC(40, 60, 360, 480), false);
    auto* result = new TCKView;
    result->SetFrame(CLongRect_AC(10, 10, 310, 410), false);
    result->SetTemplate(chromaKeyTemplate);
    result->SetPictureNumber(1);
    orders->AddSubView(result);
    auto* shown = new TOffscreenPicture;
    shown->SetIdentifier(ResultPictureID(1));
    shown->SetFrame(CLongRect_AC(0, 0, 300, 400), false);
    result->AddSubView(shown);
    auto* drop = new TDropView;
    drop->SetIdentifier(ID("drop"));
    drop->SetFrame(CLongRect_AC(0, 0, 1, 1), false);
    orders->AddSubView(drop);
    orders->Open();
    result->Rebuild();
    ASSERT_NE(shown->GetOffscreen(), nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(orders); }));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "large-preview-0-result.png"));

    const auto posed = [] { return dynamic_cast<TModalPreviewImageWindow*>(gApplication->GetModalWindow()); };
    const auto frame = [&]() -> TDropPreviewImage* {
        TModalPreviewImageWindow* preview = posed();
        const std::vector<TPreviewImage*> frames =
            preview != nullptr ? preview->Frames() : std::vector<TPreviewImage*>{};
        return frames.empty() ? nullptr : dynamic_cast<TDropPreviewImage*>(frames.back());
    };
    // Held a second on a tools' button, then let go.
    const auto hold = [&](const char(&id)[5]) {
        std::vector<std::string> args = ClickView(*posed(), id);
        args.erase(args.end() - 2, args.end()); // the click
        for (const char* step : {"mousedown", "1", "sleep", "1.0", "mouseup", "1"})
            args.emplace_back(step);
        return args;
    };
    Point moved{0, 0};
    displaytest::ModalScript script(
        {{[&] { return posed() != nullptr && Shown(posed()) && frame() != nullptr && frame()->HasPicture(); },
          [&] { return hold("righ"); },
          [&] {
              kDriver.ServeUntil([] { return false; }, 300ms);
              EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "large-preview-1-posed.png"));
          }},
         {[&] { return frame() != nullptr && frame()->GetShift().h > 0 && !frame()->IsDragging(); },
          [&] { return hold("zmin"); },
          {}},
         {[&] { return frame() != nullptr && frame()->GetZoomLevel() > 0 && !frame()->IsDragging(); },
          [&] { return ClickView(*posed(), "ok  "); },
          [&] {
              moved = frame()->GetShift();
              EXPECT_EQ(dynamic_cast<TStaticText*>(posed()->FindSubView(ID("hshi")))->GetText().ToString(),
                        std::to_string(moved.h));
              EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "large-preview-2-moved-and-zoomed.png"));
          }}},
        kOutput / "large-preview-timed-out.png", [&] {
            if (TWindow* modal = gApplication->GetModalWindow())
                modal->Dismiss(ID("cncl"));
        });
    GWorldPtr before = shown->GetOffscreen();
    // The double click: the preview is posed while its second click is handled, and the script works it.
    const pid_t doubleClick = displaytest::SpawnXdotool(
        displaytest::MoveTo(fPresenter->ToQt(shown->LocalToGlobal(CLongPoint_AC(150, 200)).ToPoint()),
                            {"click", "--repeat", "2", "--delay", "120", "1"}));
    ASSERT_GT(doubleClick, 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return script.finished() && gApplication->GetModalWindow() == nullptr; }));
    EXPECT_TRUE(kDriver.FinishXdotool(doubleClick, {"click", "1"}));
    EXPECT_FALSE(script.failed);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return result->WasEdited(); }));
    EXPECT_GT(moved.h, 0);
    tCKImageProperties stored{};
    ASSERT_TRUE(loadCKPropertiesFromFile(picture, &stored));
    EXPECT_EQ(stored.head.shift.h, moved.h);
    EXPECT_GT(stored.head.zoom, 0);
    EXPECT_NE(shown->GetOffscreen(), before) << "composed anew";
    orders->ForceRedraw();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "large-preview-3-result-rebuilt.png"));
    orders->SetFreeOnClosing(true);
    orders->Close();
}
